/*
 * Builds size texts, tests whether paths exist, finds the program's and the user's folders and
 * keeps the process-wide cluster size. Size texts do their arithmetic in 128-bit integers, so an
 * int64_t times 20 or 100 cannot overflow, and ToDigits prints those values because std::to_string
 * does not take them. GetUserDataFilePath relies on GetUserDataFolder, GetAppFilePath and
 * FileExists to make the folder and to fill a missing file from the program's copy.
 * InitClusterSize or SetClusterSize sets the cluster size once, and GetClusterSize reads it back
 * for callers of SizeOnDisk.
 */
#include "platform/FileUtil.h"

#include <QStandardPaths>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/FileTypeName.h"
#include "platform/NumberFormatter.h"
#include "platform/PathParts.h"
#include "platform/RegularFile.h"
#include "platform/SessionFolders.h"
#include "platform/SystemError.h"

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

std::string ToDigits(Int128 value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  std::string digits;
  // Negating value + 1 before adding 1 in unsigned form means even the most negative value is
  // never negated directly.
  UInt128 magnitude = negative ? static_cast<UInt128>(-(value + 1)) + 1 : value;
  while (magnitude > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  }
  return negative ? "-" + digits : digits;
}

// bytes / unit with one decimal, halves rounded away from zero, grouped.
std::string OneDecimal(int64_t bytes, int64_t unit, const char* suffix) {
  // Computes bytes * 10 / unit rounded: adding one unit to bytes * 20 and dividing by two units
  // rounds halves, and the sign-matched addend together with division toward zero sends them away
  // from zero. For example, 256 bytes in KB gives (5120 + 1024) / 2048 = 3, so "0.3 KB"; -256
  // gives -6144 / 2048 = -3, so "-0.3 KB".
  const Int128 scaled = static_cast<Int128>(bytes) * 20;
  Int128 tenths = (scaled + (bytes < 0 ? -unit : unit)) / (2 * static_cast<Int128>(unit));
  const bool negative = tenths < 0;
  if (negative) tenths = -tenths;
  const std::string whole = GroupDigits(ToDigits(tenths / 10));
  return (negative ? "-" : "") + whole + "." + static_cast<char>('0' + static_cast<int>(tenths % 10)) + suffix;
}

// About three significant digits, the unit chosen by magnitude, digits cut (not rounded).
std::string AutomaticSize(int64_t bytes) {
  // Negative sizes also take this branch and print as whole bytes.
  if (bytes < 1024) return ToDigits(bytes) + " 字节";
  static const char* const kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB"};
  Int128 unit = 1024;
  size_t index = 0;
  // The unit grows until the whole part is under 1000, stopping at EB. For example, 1,000,000
  // bytes is below 1024 * 1000, so it stays in KB as 976.
  while (index + 1 < std::size(kUnits) && static_cast<Int128>(bytes) >= unit * 1000) {
    unit *= 1024;
    ++index;
  }
  // The number of hundredths sets the decimals: under 10 keeps two, under 100 keeps one, and
  // larger keeps none. For example, 1536 bytes gives 150 hundredths, "1.50 KB", and 1535 gives 149
  // (cut, not rounded), "1.49 KB".
  const Int128 hundredths = static_cast<Int128>(bytes) * 100 / unit;
  std::string number;
  if (hundredths < 1000) {
    const int rest = static_cast<int>(hundredths % 100);
    number = ToDigits(hundredths / 100) + "." + static_cast<char>('0' + rest / 10) + static_cast<char>('0' + rest % 10);
  } else if (hundredths < 10000) {
    number = ToDigits(hundredths / 100) + "." + static_cast<char>('0' + static_cast<int>(hundredths / 10 % 10));
  } else {
    number = ToDigits(hundredths / 100);
  }
  return number + kUnits[index];
}

std::atomic<uint32_t> g_clusterSize{0};
std::atomic<bool> g_clusterSizeRead{false};

}  // namespace

std::string CFileUtil::FormatSizeAs(int64_t bytes, ESizeDisplay unit) {
  switch (unit) {
    case ESizeDisplay::Gigabytes: return OneDecimal(bytes, 1073741824, " GB");
    case ESizeDisplay::Megabytes: return OneDecimal(bytes, 1048576, " MB");
    case ESizeDisplay::Kilobytes: return OneDecimal(bytes, 1024, " KB");
    case ESizeDisplay::Bytes: return CNumberFormatter::GetInstance().Format(bytes) + " 字节";
    case ESizeDisplay::Automatic: break;
  }
  // A stored number that names no enumerator matches no case and also ends here.
  return AutomaticSize(bytes);
}

bool CFileUtil::FileExists(const std::string& path) {
  struct stat st {};
  const int err = StatPath(path, st, false);
  // Unreachable hosts and networks count with the missing paths, so an offline share reads as
  // absent.
  return !(err == ENOENT || err == ENOTDIR || err == EHOSTUNREACH || err == ENETUNREACH);
}

std::string CFileUtil::GetAppFolder() {
  std::error_code ec;
  // The link to the running binary; on failure the empty result makes GetAppFilePath answer empty
  // too.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return exe.parent_path().string() + "/";
}

// A build keeps the program's read-only files beside the binary; an installed program finds them in the
// data folder of its prefix (bin/../share/geminor).
std::string CFileUtil::GetAppFilePath(const std::string& name) {
  const std::string folder = GetAppFolder();
  if (folder.empty()) return std::string();
  const std::string beside = folder + name;
  if (FileExists(beside)) return beside;
  // lexically_normal folds the "..": "/usr/bin/" with "../share/geminor/x" becomes
  // "/usr/share/geminor/x".
  const std::string installed =
      std::filesystem::path(folder + "../share/geminor/" + name).lexically_normal().string();
  return FileExists(installed) ? installed : beside;
}

std::string CFileUtil::GetUserDataFolder() {
  // An empty GEMINOR_HOME counts as unset.
  if (const char* folder = std::getenv("GEMINOR_HOME"); folder && *folder) return folder;
  if (HomeFolder().empty()) return std::string();
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
         "/Velquist Software/Geminor";
}

std::string CFileUtil::GetUserDataFilePath(const std::string& name, std::string* folderError, std::string* seedError) {
  // Both outputs are emptied first, so every return, the early empty one included, leaves them
  // describing only this call.
  if (folderError != nullptr) folderError->clear();
  if (seedError != nullptr) seedError->clear();
  const std::string folder = GetUserDataFolder();
  if (folder.empty()) return std::string();
  const std::string path = folder + "/" + name;
  // A folder that cannot be made (a read-only home, a file in its place) is the real cause of every later
  // failure to write there, which by itself would only say that the file's folder is missing.
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec) {
    if (folderError != nullptr)
      *folderError =
          "无法建立数据文件夹：" + parent.string() + ": " + GetSystemErrorText(WinErrorFromErrno(ec.value()));
    // The path is still returned, so the caller's write fails and it can show folderError instead.
    return path;
  }
  // Only a missing file is filled, so the user's copy is never replaced. When the program has no
  // copy or it cannot be read, nothing is reported, and only a failed write sets seedError.
  if (!FileExists(path)) {
    const std::string seed = GetAppFilePath(name);
    std::string data;
    std::string error;
    if (!seed.empty() && ReadWholeFile(seed, data, nullptr) &&
        !WriteFileAtomically(path, data, BackupMode::None, &error) && seedError != nullptr)
      *seedError = "无法把程序的 " + name + " 复制到数据文件夹：" + error;
  }
  return path;
}

std::string CFileUtil::GetFileTypeName(const std::string& path) {
  return FileTypeNameOfExtension(CPathParts(path).GetExt());
}

void CFileUtil::MakeDatedFileName(std::string& path, std::time_t now) {
  struct tm tm {};
  localtime_r(&now, &tm);
  char date[16];
  std::strftime(date, sizeof date, "%m-%d-%y", &tm);
  // Dots in the folder part are ignored: for "/a.d/file" the date goes at the end. A name that
  // begins with a dot gets the date before that dot.
  const size_t nameStart = GetFolderPart(path).size();
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) dot = path.size();
  path.insert(dot, std::string("_") + date);
}

bool CFileUtil::GetSpecialFolderPath(int csidl, std::string& path) {
  path.clear();
  std::string candidate;
  switch (csidl) {
    case CSIDL_PROFILE: candidate = HomeFolder(); break;
    case CSIDL_PERSONAL:
      candidate = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
      break;
    case CSIDL_DESKTOPDIRECTORY:
      candidate = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
      break;
    case CSIDL_APPDATA:
      candidate = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
      break;
    case CSIDL_INTERNET_CACHE:
      candidate = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString();
      break;
    case CSIDL_WINDOWS: candidate = "/usr"; break;
    case CSIDL_SYSTEM: candidate = "/etc"; break;
    case CSIDL_PROGRAM_FILES: candidate = "/opt"; break;
    default: return false;
  }
  struct stat st {};
  // A mapped folder that is missing or is not a directory gives false, with `path` left empty by
  // the clear above.
  if (candidate.empty() || ::stat(candidate.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  path = candidate;
  return true;
}

std::string CFileUtil::GetFolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CFileUtil::GetFileNamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CDriveRoot::SetRoot(const std::string& path) {
  // A refused path leaves the earlier root in place.
  if (path.empty() || path.front() != '/') return false;
  m_root = path;
  return true;
}

uint32_t CDriveRoot::GetClusterSize() const {
  if (m_root.empty()) return 0;
  struct statvfs vfs {};
  if (::statvfs(m_root.c_str(), &vfs) != 0) return 0;
  // Uses f_bsize of the file system that holds the root.
  return static_cast<uint32_t>(vfs.f_bsize);
}

void InitClusterSize() {
  // Through exchange, only the first call on any thread does the read. Because SetClusterSize sets
  // the flag too, a value it set is not overwritten by a later InitClusterSize.
  if (g_clusterSizeRead.exchange(true)) return;
  CDriveRoot root;
  root.SetRoot("/");
  g_clusterSize.store(root.GetClusterSize());
}

uint32_t GetClusterSize() { return g_clusterSize.load(); }

void SetClusterSize(uint32_t size) {
  g_clusterSizeRead.store(true);
  g_clusterSize.store(size);
}

int64_t SizeOnDisk(int64_t size, uint32_t clusterSize) {
  if (clusterSize == 0) return size;
  if (size <= 0) return clusterSize;
  // Rounds up by clusters: 5000 bytes with 4096-byte clusters is 1 + 1 = 2 clusters, so 8192.
  // Sizes of zero or below took one cluster above.
  const int64_t clusters = size / clusterSize + (size % clusterSize != 0 ? 1 : 0);
  return clusters * static_cast<int64_t>(clusterSize);
}
