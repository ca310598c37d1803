// The data of the open project (scan and excluded folders, filter, match options) and its .gmr file.
#include "engine/ProjectSettings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

#include "engine/ContentHash.h"
#include "engine/IniSectionLines.h"
#include "engine/ProjectFileError.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace {

// Section names that Read, Write and IsKnownSection share; Write stores kVersion under General as
// "Version".
constexpr const char* kGeneral = "General";
constexpr const char* kScanPaths = "ScanPaths";
constexpr const char* kExcludedPaths = "ExcludedPaths";
constexpr const char* kFilterCriteria = "FilterCriteria";
constexpr const char* kFileMatchOptions = "FileMatchOptions";
constexpr const char* kVersion = "1.0";

// A function-local static, so the one notifier of the process exists on first use and is shared by
// every CProjectSettings.
std::function<void(bool)>& ModifiedNotifier() {
  static std::function<void(bool)> notifier;
  return notifier;
}

/** Leading blanks, an optional sign and the digits that follow, as atoi reads them; clamped. */
int64_t ParseLeadingInt64(std::string_view text) {
  // Traced: " -12abc" gives -12; "abc" and "+-5" give 0, because from_chars for an unsigned type
  // reads no sign; "99999999999999999999" gives INT64_MAX.
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude);
  if (stop == text.data()) return 0;
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // "-9223372036854775808" has magnitude kMax + 1 and clamps to INT64_MIN, which is exactly its
  // value.
  if (error == std::errc::result_out_of_range || magnitude > kMax)
    return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  // Negating is safe here because magnitude is at most kMax.
  return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

// Out-of-range numbers stick to the nearer limit, e.g. 5000000000 becomes 2147483647.
int32_t ClampToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

/** The mask list on one line: a line end separates masks as ";" does. */
std::string MaskListValue(const std::string& masks) {
  // Keeps the mask list on one INI line: "*.txt\r\n*.doc" becomes "*.txt;;*.doc", where the empty
  // mask between the two separators is harmless to nothing but the reader.
  std::string value = masks;
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ';';
  return value;
}

/** The field `Member` of the part `Part` (the filter or the match options) of the settings. */
template <auto Part, auto Member>
auto& FieldOf(CProjectSettings& settings) {
  // Applies two pointers to members in turn: first the part of the settings, then the field inside
  // it.
  return (settings.*Part).*Member;
}

// Each instantiation is a plain function pointer returning a reference to one field, so fields of
// four types fit one variant in the table.
template <auto Member>
constexpr auto FilterField = &FieldOf<&CProjectSettings::Filter, Member>;
template <auto Member>
constexpr auto MatchField = &FieldOf<&CProjectSettings::MatchOptions, Member>;

/** One value of the project file besides the folder lists: its section and key, and the field it holds. */
struct SProjectValue {
  // Read and Write walk the same table, so a key added here is both read and written.
  const char* section;
  const char* key;
  std::variant<std::string& (*)(CProjectSettings&), int32_t& (*)(CProjectSettings&),
               uint16_t& (*)(CProjectSettings&), int64_t& (*)(CProjectSettings&)>
      field;
};

// Write puts them out in this order; Read takes each one the file holds.
const SProjectValue kProjectValues[] = {
    {kFilterCriteria, "SearchMask", FilterField<&CFilterCriteria::SearchMask>},
    {kFilterCriteria, "MasksCaseSensitive", FilterField<&CFilterCriteria::MasksCaseSensitive>},
    {kFilterCriteria, "SearchSystemFolders", FilterField<&CFilterCriteria::SearchSystemFolders>},
    {kFilterCriteria, "SearchHiddenFilesFolders", FilterField<&CFilterCriteria::SearchHiddenFilesFolders>},
    {kFilterCriteria, "SkipZeroLengthFiles", FilterField<&CFilterCriteria::SkipZeroLengthFiles>},
    {kFilterCriteria, "SearchSubFolders", FilterField<&CFilterCriteria::SearchSubFolders>},
    {kFilterCriteria, "SizeMatchType", FilterField<&CFilterCriteria::SizeMatchType>},
    {kFilterCriteria, "FileSizeKb", FilterField<&CFilterCriteria::FileSizeKb>},
    {kFilterCriteria, "DateMatchType", FilterField<&CFilterCriteria::DateMatchType>},
    {kFilterCriteria, "FromTime", FilterField<&CFilterCriteria::FromTime>},
    {kFilterCriteria, "ToTime", FilterField<&CFilterCriteria::ToTime>},
    {kFileMatchOptions, "MatchFileNames", MatchField<&CFileMatchOptions::MatchFileNames>},
    {kFileMatchOptions, "MatchFileSizes", MatchField<&CFileMatchOptions::MatchFileSizes>},
    {kFileMatchOptions, "MatchLastMod", MatchField<&CFileMatchOptions::MatchLastMod>},
    {kFileMatchOptions, "MatchContents", MatchField<&CFileMatchOptions::MatchContents>},
    {kFileMatchOptions, "MatchHashType", MatchField<&CFileMatchOptions::MatchHashType>},
};

/**
 * Takes a value of the file into its field; an empty value leaves the field as it was (a new project's), so a
 * project saved with the mask box cleared matches every name. A text is otherwise taken as it stands: a mask list
 * of separators only stays, and the scan refuses it. A number is read as atoi reads it (16-bit fields keep the low
 * 16 bits).
 */
void ReadValue(const std::string& text, const SProjectValue& value, CProjectSettings& settings) {
  if (text.empty()) return;
  std::visit(
      [&](auto field) {
        using Field = std::remove_reference_t<decltype(field(settings))>;
        if constexpr (std::is_same_v<Field, std::string>) {
          field(settings) = text;
        } else {
          // Every number is parsed as int64 first. 32-bit fields clamp ("5000000000" gives
          // 2147483647); 16-bit fields keep the low bits of the clamped value ("65537" gives 1,
          // "-1" gives 65535).
          const int64_t number = ParseLeadingInt64(text);
          if constexpr (std::is_same_v<Field, int64_t>)
            field(settings) = number;
          else if constexpr (std::is_same_v<Field, uint16_t>)
            field(settings) = static_cast<uint16_t>(ClampToInt32(number) & 0xFFFF);
          else
            field(settings) = ClampToInt32(number);
        }
      },
      value.field);
}

/** The text of a field as the file holds it: a number in decimal, a text on one line. */
std::string ValueText(const SProjectValue& value, CProjectSettings& settings) {
  return std::visit(
      [&](auto field) {
        // Text goes through MaskListValue so it stays on one line; every number, the 16-bit ones
        // included, is written in decimal.
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(field(settings))>, std::string>)
          return MaskListValue(field(settings));
        else
          return std::to_string(field(settings));
      },
      value.field);
}

// The list is emptied first, so a missing section leaves it empty. Lines come from the raw text,
// not the parsed document, and each one is added with its path and flag.
void ReadPathSection(std::string_view text, const char* section, CPathList& list) {
  list.RemoveAll();
  for (const std::string& line : ReadRawSectionLines(text, section)) {
    std::string path;
    uint32_t flag = 1;
    CProjectSettings::ParsePathLine(line, path, flag);
    list.Add(path, flag);
  }
}

// Keys are numbered by list index, so skipped blank entries leave gaps: entries "" and "/a" give
// only ScanPath1. Both sections use the "ScanPath" key name, the trimmed path is stored, and the
// flag is written as 0 or 1 after '?'.
std::vector<CIniDocument::KeyValue> PathSectionKeys(const CPathList& list) {
  std::vector<CIniDocument::KeyValue> keys;
  for (size_t i = 0; i < list.GetSize(); ++i) {
    const std::string_view path = Trim(list.Paths()[i]);
    if (path.empty()) continue;
    keys.emplace_back("ScanPath" + std::to_string(i),
                      CProjectSettings::EncodePathValue(path) + "?" + std::to_string(list.Flags()[i] != 0 ? 1 : 0));
  }
  return keys;
}

// The text counts as a project when it holds at least one of these five sections.
bool IsKnownSection(const CIniDocument& doc) {
  for (const char* section : {kGeneral, kScanPaths, kExcludedPaths, kFilterCriteria, kFileMatchOptions})
    if (doc.HasSection(section)) return true;
  return false;
}

// Answers -1 for a character that is not a hex digit, which DecodePathValue uses to leave the '%'
// as it stands.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

CProjectSettings& CProjectSettings::GetInstance() {
  static CProjectSettings instance;
  return instance;
}

// Copies the four data parts; m_path and PanesLoaded keep their values.
void CProjectSettings::Copy(const CProjectSettings& other) {
  ScanPaths = other.ScanPaths;
  ExcludedPaths = other.ExcludedPaths;
  Filter = other.Filter;
  MatchOptions = other.MatchOptions;
}

void CProjectSettings::SetDefaults() {
  Filter = CFilterCriteria();
  MatchOptions = CFileMatchOptions();
  ScanPaths.RemoveAll();
  ExcludedPaths.RemoveAll();
}

void CProjectSettings::AddDefaultExcludedPaths(const CProjectDefaults& defaults) {
  // Each pair pairs a switch with the folder it excludes. A folder is added, enabled, only when
  // its switch is on and GetSpecialFolderPath resolves it.
  const std::pair<int32_t, int> folders[] = {{defaults.ExcludeWinDir, CSIDL_WINDOWS},
                                             {defaults.ExcludeProgFilesDir, CSIDL_PROGRAM_FILES},
                                             {defaults.ExcludeWinSysDir, CSIDL_SYSTEM},
                                             {defaults.ExcludeTempInetDir, CSIDL_INTERNET_CACHE}};
  for (const auto& [on, csidl] : folders) {
    std::string path;
    if (on != 0 && CFileUtil::GetSpecialFolderPath(csidl, path)) ExcludedPaths.Add(path, 1);
  }
}

// Gathers the home folder and the mount table, then lets the overload below make the choice from
// them.
void CProjectSettings::AddDefaultScanPaths(const CProjectDefaults& defaults) {
  std::string home;
  CFileUtil::GetSpecialFolderPath(CSIDL_PROFILE, home);
  AddDefaultScanPaths(defaults, home, ReadMountTable());
}

void CProjectSettings::AddDefaultScanPaths(const CProjectDefaults& defaults, const std::string& home,
                                           const std::vector<CMountEntry>& mounts) {
  // The home folder stands in for the system drive; file systems holding it or held in it add nothing. Without
  // a home the system drive adds nothing either: a new project never scans the whole file system by default.
  if (defaults.AddFixedDrives != 0 && !home.empty()) ScanPaths.Add(home, 1);
  // Remembers the mount points already added, so a mount point listed twice in the table is added
  // once.
  std::vector<std::string> added;
  for (const CMountEntry& mount : mounts) {
    // With home "/home/u", the mounts "/" and "/home" (which hold it) and "/home/u/data" (held in
    // it) are skipped. With no home, only the root mount is skipped.
    if (home.empty() ? IsSameOrBelow("/", mount.mountPoint)
                     : IsSameOrBelow(home, mount.mountPoint) || IsSameOrBelow(mount.mountPoint, home))
      continue;
    bool wanted = false;
    switch (DriveTypeOf(mount)) {
      case EDriveType::Fixed: wanted = defaults.AddFixedDrives != 0; break;
      case EDriveType::Removable: wanted = defaults.AddRemovableDrives != 0; break;
      case EDriveType::Remote: wanted = defaults.AddRemoteDrives != 0; break;
      case EDriveType::Other: break;
    }
    // File systems of other kinds are never added, and a mount point already taken is skipped.
    if (!wanted || std::find(added.begin(), added.end(), mount.mountPoint) != added.end()) continue;
    added.push_back(mount.mountPoint);
    ScanPaths.Add(mount.mountPoint, 1);
  }
}

void CProjectSettings::Read(const std::string& path) {
  // An empty name fails before anything is read, so nothing is touched.
  if (path.empty())
    throw CProjectFileError(CProjectFileError::badPath, path, "没有给出工程文件名。");
  std::string text;
  std::string error;
  bool missing = false;
  // The missing flag tells an absent file (fileNotFound) from any other read failure (generic).
  if (!ReadWholeFile(path, text, &error, &missing)) {
    if (missing)
      throw CProjectFileError(CProjectFileError::fileNotFound, path, "工程文件 " + path + " 不存在。");
    throw CProjectFileError(CProjectFileError::generic, path, "无法读取工程文件：" + error);
  }
  CIniDocument doc;
  doc.Parse(text);
  // A NUL byte, or a text without any known section (say, only "[Other]"), is refused as
  // invalidFile.
  if (text.find('\0') != std::string::npos || !IsKnownSection(doc))
    throw CProjectFileError(CProjectFileError::invalidFile, path,
                            "文件 " + path + " 不是工程文件，或者已经损坏。");

  // Everything is read into a fresh object and copied in only at the end, so a throw leaves this
  // object's settings as they were. Keys absent from the file keep the fresh object's defaults.
  CProjectSettings read;
  ReadPathSection(text, kScanPaths, read.ScanPaths);
  ReadPathSection(text, kExcludedPaths, read.ExcludedPaths);

  // Each key of the table that the file holds is read into the fresh object.
  for (const SProjectValue& value : kProjectValues)
    if (const auto text = doc.Value(value.section, value.key)) ReadValue(*text, value, read);
  // An unknown hash type would leave every content hash empty and make all same-size files equal.
  CFileMatchOptions& m = read.MatchOptions;
  if (!IsKnownHashType(m.MatchHashType)) m.MatchHashType = HASH_CRC32;

  Copy(read);
  // The project path changes only after a successful read.
  m_path = path;
}

void CProjectSettings::Write(const std::string& path) {
  if (path.empty())
    throw CProjectFileError(CProjectFileError::badPath, path, "没有给出工程文件名。");
  CIniDocument doc;
  // The document is built from scratch, so keys of an earlier file that are not in the table are
  // not carried over.
  doc.SetValue(kGeneral, "Version", kVersion);
  for (const auto& [section, list] : {std::pair{kScanPaths, &ScanPaths}, std::pair{kExcludedPaths, &ExcludedPaths}}) {
    const auto keys = PathSectionKeys(*list);
    // An empty list writes no section; reading that file back still gives an empty list, since
    // ReadPathSection empties it first.
    if (!keys.empty()) doc.ReplaceSection(section, keys);
  }
  // Every table value is written, in table order, whether or not it differs from the default.
  for (const SProjectValue& value : kProjectValues) doc.SetValue(value.section, value.key, ValueText(value, *this));

  CIniFile file(path);
  // When the save fails, the exception leaves m_path as it was.
  if (!file.Save(doc, true))
    throw CProjectFileError(CProjectFileError::generic, path, "无法写入工程文件：" + file.LastError());
  m_path = path;
}

void CProjectSettings::SetModifiedNotifier(std::function<void(bool)> notifier) {
  ModifiedNotifier() = std::move(notifier);
}

void CProjectSettings::MarkDocumentModified(bool modified) const {
  // The change is passed on only once the panes are loaded and a notifier is set; otherwise it is
  // dropped.
  if (PanesLoaded != 0 && ModifiedNotifier()) ModifiedNotifier()(modified);
}

// Only '%', CR and LF are escaped, so "a%b" becomes "a%25b". A '?' stays as it is, because
// ParsePathLine looks only at the last '?'.
std::string CProjectSettings::EncodePathValue(std::string_view path) {
  std::string value;
  value.reserve(path.size());
  for (char c : path) {
    switch (c) {
      case '%': value += "%25"; break;
      case '\r': value += "%0D"; break;
      case '\n': value += "%0A"; break;
      default: value += c; break;
    }
  }
  return value;
}

std::string CProjectSettings::DecodePathValue(std::string_view value) {
  std::string path;
  path.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    // "%25", "%0D" and "%0A" decode in either hex case. Any other escape, such as "%41", and a '%'
    // in the last two places are copied unchanged, as EncodePathValue left them.
    if (value[i] == '%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 && HexDigit(value[i + 2]) >= 0) {
      const char decoded = static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
      if (decoded == '%' || decoded == '\r' || decoded == '\n') {
        path += decoded;
        i += 2;
        continue;
      }
    }
    path += value[i];
  }
  return path;
}

// Examples: "/x?a?0" gives path "/x?a", flag 0; "/a?007" gives flag 1; "/a?" and "/a?x" keep the
// whole text as the path, with flag 1.
void CProjectSettings::ParsePathLine(std::string_view line, std::string& path, uint32_t& flag) {
  std::string_view value = ValueOfSectionLine(line);
  flag = 1;
  const size_t mark = value.rfind('?');
  if (mark != std::string_view::npos && mark + 1 < value.size() &&
      value.find_first_not_of("0123456789", mark + 1) == std::string_view::npos) {
    flag = value.find_first_not_of('0', mark + 1) == std::string_view::npos ? 0 : 1;
    value = value.substr(0, mark);
  }
  path = DecodePathValue(value);
}
