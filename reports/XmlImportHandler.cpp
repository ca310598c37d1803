// Turns the elements of an XML duplicate report into duplicate groups, and records what the parser reports.
#include "reports/XmlImportHandler.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/ScanErrorLog.h"
#include "platform/AsciiText.h"
#include "platform/Utf8Text.h"
#include "reports/ImportErrorFile.h"
#include "reports/XmlChars.h"

namespace {

// Sizes above this are taken as damage, so group totals cannot overflow.
constexpr int64_t kMaxFileSize = int64_t{1} << 56;

// Converts a view of UTF-16 units and appends them, with the same surrogate handling as
// AppendUtf8FromXml.
void AppendUtf8(std::string& out, std::u16string_view text) { AppendUtf8FromXml(out, text.data(), text.size()); }

// The C library's reading of a decimal number: sign, digits up to the first other character, 0 without digits.
struct ParsedNumber {
  // The value strtoll returned; on overflow it is clamped to the long long range.
  int64_t value = 0;
  // True when strtoll set ERANGE.
  bool overflow = false;
};

// errno is cleared first because strtoll only sets it on overflow. Leading whitespace is skipped
// and parsing stops at the first non-digit: "12abc" gives 12, and "" or "abc" give 0 without
// overflow.
ParsedNumber ParseNumber(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return {static_cast<int64_t>(value), errno == ERANGE};
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A folder without its one trailing slash: "/a/b/" is the folder "/a/b"; "/" stays the root and "/a//" keeps its
// empty name.
std::string_view WithoutTrailingSlash(std::string_view folder) {
  // "/a/b/" becomes "/a/b". "/" is only one character and stays as it is. "/a//" keeps both
  // slashes, so IsNormalAbsoluteFolder later finds its empty name and refuses it.
  if (folder.size() > 1 && folder.ends_with('/') && !folder.ends_with("//")) folder.remove_suffix(1);
  return folder;
}

// True for a folder as a scan names it: absolute, with a name between every two slashes and none of them "." or "..".
bool IsNormalAbsoluteFolder(std::string_view folder) {
  // Walks each name between slashes. Because `start` may equal the size, a trailing slash yields
  // an empty last name and is refused; "/a/./b" is refused at ".".
  if (folder.empty() || folder.front() != '/') return false;
  if (folder.size() == 1) return true;
  for (size_t start = 1; start <= folder.size();) {
    const size_t end = std::min(folder.find('/', start), folder.size());
    const std::string_view name = folder.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

// "第 12 行，第 5 列": where in the report a message belongs.
std::string Position(uint64_t line, uint64_t column) {
  // Builds the position text from line and column in decimal.
  return "第 " + std::to_string(line) + " 行，第 " + std::to_string(column) + " 列";
}

// The parser's own message (English, as the library words it) behind a sentence in the user's language.
std::string ParserMessageText(uint64_t line, uint64_t column, const std::string& detail) {
  if (line == 0) return "XML 报告格式错误：" + detail;
  return "XML 报告格式错误（" + Position(line, column) + "）：" + detail;
}

}  // namespace

CXmlImportHandler::CXmlImportHandler(CDupList& list, CFileTypeStats& stats, CScanErrorLog& log,
                                     const CImportErrorFile& errorFile, const CCancelToken& cancel)
    : m_list(list), m_stats(stats), m_log(log), m_errorFile(errorFile), m_cancel(cancel) {}

CXmlImportHandler::~CXmlImportHandler() = default;

// Only the part after the last colon counts, so "r:Report" is Report. Counting stops at 16 units,
// so a longer name falls to Other without being walked to its end. An empty local name has length
// 0 and is Other.
CXmlImportHandler::EElement CXmlImportHandler::Classify(const char16_t* qname) {
  // The parser reads without namespaces: the local name is what follows a prefix.
  const char16_t* localname = qname;
  for (const char16_t* c = qname; *c != 0; ++c)
    if (*c == u':') localname = c + 1;
  // The names the import knows differ in length or in their first letter, so one of each is compared.
  size_t length = 0;
  while (localname[length] != 0 && length < 16) ++length;
  const std::u16string_view name(localname, length);
  const char16_t first = FoldAscii(localname[0]);
  switch (length) {
    case 4: return first == u's' && EqualsNoCase(name, "Size") ? EElement::Size : EElement::Other;
    case 5: return first == u'o' && EqualsNoCase(name, "Owner") ? EElement::Owner : EElement::Other;
    case 6:
      if (first == u'r' && EqualsNoCase(name, "Report")) return EElement::Report;
      return first == u'f' && EqualsNoCase(name, "Folder") ? EElement::Folder : EElement::Other;
    case 7: return first == u'l' && EqualsNoCase(name, "LastMod") ? EElement::LastMod : EElement::Other;
    case 8:
      if (first == u'f' && EqualsNoCase(name, "FileName")) return EElement::FileName;
      return first == u'f' && EqualsNoCase(name, "FileHash") ? EElement::FileHash : EElement::Other;
    case 9: return first == u'd' && EqualsNoCase(name, "Duplicate") ? EElement::Duplicate : EElement::Other;
    case 14: return first == u'd' && EqualsNoCase(name, "DuplicateGroup") ? EElement::Group : EElement::Other;
    default: return EElement::Other;
  }
}

// Values are collected only while a record is open; the same element outside a Duplicate has no
// buffer.
std::string* CXmlImportHandler::ValueBuffer(EElement element) {
  if (!m_record.open) return nullptr;
  switch (element) {
    case EElement::FileName: return &m_record.name;
    case EElement::Folder: return &m_record.folder;
    case EElement::Size: return &m_record.sizeText;
    case EElement::LastMod: return &m_record.lastModText;
    case EElement::FileHash: return &m_record.hash;
    case EElement::Owner: return &m_record.owner;
    default: return nullptr;
  }
}

// npos marks that no CDATA section has been seen in the current text.
void CXmlImportHandler::ResetText() {
  m_text.clear();
  m_firstCDataStart = std::u16string::npos;
  m_lastCDataEnd = 0;
}

// Without CDATA the whole text is trimmed. With CDATA, only the text before the first section and
// after the last one is trimmed, so "  <![CDATA[ a ]]>  " keeps " a ".
void CXmlImportHandler::TakeText(std::string& out) {
  const std::u16string_view text = m_text;
  out.clear();
  if (m_firstCDataStart == std::u16string::npos) {
    AppendUtf8(out, Trim(text, kWhiteSpace));
  } else {
    AppendUtf8(out, TrimLeft(text.substr(0, m_firstCDataStart), kWhiteSpace));
    AppendUtf8(out, text.substr(m_firstCDataStart, m_lastCDataEnd - m_firstCDataStart));
    AppendUtf8(out, TrimRight(text.substr(m_lastCDataEnd), kWhiteSpace));
  }
  ResetText();
}

void CXmlImportHandler::StartElement(const char16_t* qname) {
  // Stop{true} marks a cancel, as distinct from Stop{false}, which Fail throws.
  if (m_cancel.IsCancelled()) throw Stop{true};
  const EElement element = Classify(qname);
  // Fail throws, so m_isReport is set only when the root element is Report.
  if (m_depth == 0) {
    if (element != EElement::Report)
      Fail("这个文件不是重复文件报告：它的根元素是 <" + Utf8FromXml(qname).substr(0, 64) +
           ">，报告的根元素是 <Report>。");
    m_isReport = true;
  }
  // Checking depth before the write keeps every m_open index below kMaxDepth.
  if (m_depth >= kMaxDepth) {
    // No report nests this deep: the document is not one, and nothing of it stands for a scan.
    m_isReport = false;
    Fail("元素嵌套超过 " + std::to_string(kMaxDepth) + " 层，重复文件报告没有这么深。");
  }
  m_open[m_depth++] = element;
  // Text gathered before a child element is dropped when the child starts.
  ResetText();
  switch (element) {
    case EElement::Group:
      // A group inside a group or inside a record ends the whole import.
      if (m_group || m_record.open) Fail("重复文件组不能嵌套在另一个组或文件记录内。");
      m_group = std::make_unique<CDupGroup>();
      break;
    case EElement::Duplicate:
      if (m_record.open) Fail("文件记录不能嵌套在另一个文件记录内。");
      // Each record starts with empty fields, so a missing element never inherits the previous
      // record's value.
      m_record.name.clear();
      m_record.folder.clear();
      m_record.sizeText.clear();
      m_record.lastModText.clear();
      m_record.hash.clear();
      m_record.owner.clear();
      m_record.open = true;
      break;
    default: break;
  }
  // Collecting is on only for the six value elements inside an open record.
  m_collecting = ValueBuffer(element) != nullptr;
}

void CXmlImportHandler::EndElement() {
  // An end without a matching start, at depth 0, is treated as Other and closes nothing.
  const EElement element = m_depth > 0 ? m_open[--m_depth] : EElement::Other;
  if (element == EElement::Group) {
    EndGroup();
  } else if (element == EElement::Duplicate) {
    EndRecord();
  } else if (std::string* value = m_collecting ? ValueBuffer(element) : nullptr) {
    TakeText(*value);
  }
  ResetText();
  // After a child ends, collecting resumes when the enclosing element is a value element.
  m_collecting = m_depth > 0 && ValueBuffer(m_open[m_depth - 1]) != nullptr;
}

void CXmlImportHandler::EndRecord() {
  // The record is closed first, so every early return below still leaves no record open.
  if (!m_record.open) return;
  m_record.open = false;
  const PendingRecord& record = m_record;
  // Each check below only warns and drops this record; the import goes on.
  if (!m_group) {
    Report("Warning", "文件记录 " + Quoted(record.name) + " 不在重复文件组内，已忽略。");
    return;
  }
  if (record.name.empty() || record.name == "." || record.name == ".." ||
      record.name.find('/') != std::string::npos) {
    Report("Warning", "文件名 " + Quoted(record.name) + " 无效，这个文件记录已忽略。");
    return;
  }
  // A file action on a record resolves its folder: a relative one would act in the program's working folder.
  const std::string_view folder = WithoutTrailingSlash(record.folder);
  // A relative folder, or one containing an empty name, "." or "..", is refused.
  if (!IsNormalAbsoluteFolder(folder)) {
    Report("Warning", "文件 " + Quoted(record.name) + " 的文件夹 " + Quoted(record.folder) +
                          " 不是以 / 开头、不含空名、. 和 .. 的绝对路径，这个文件记录已忽略。");
    return;
  }
  // A size that is not a number, such as "abc", parses as 0 and is accepted. Negative sizes,
  // overflowing sizes and sizes above 2^56 are refused.
  const ParsedNumber size = ParseNumber(record.sizeText);
  if (size.overflow || size.value < 0 || size.value > kMaxFileSize) {
    Report("Warning", "文件 " + Quoted(record.name) + " 的大小 " + Quoted(record.sizeText) + " 无效，这个文件记录已忽略。");
    return;
  }
  const ParsedNumber lastMod = ParseNumber(record.lastModText);
  // An overflowing last-modified value becomes 0. The folder is interned without its trailing
  // slash.
  CDupFileInfo file(record.name, m_list.InternText(folder), size.value, lastMod.overflow ? 0 : lastMod.value);
  // "unknown" leaves the hash unset. An empty owner or "unknown" leaves the owner unset.
  if (record.hash != "unknown") file.SetContentHash(record.hash);
  if (!record.owner.empty() && record.owner != "unknown") file.SetOwner(m_list.InternText(record.owner));
  // Such a record still joins the group; the warning only says its path names a different file.
  if (record.name.find(kReplacementChar) != std::string::npos ||
      record.folder.find(kReplacementChar) != std::string::npos)
    Report("Warning", "文件 " + Quoted(file.GetFullPath()) + " 的路径含有报告无法保存的字符，它不指向原来的文件。");
  m_group->AddFile(std::move(file));
}

void CXmlImportHandler::EndGroup() {
  if (!m_group) return;
  // The group is moved out first, so a new group can start even when this one is dropped.
  std::unique_ptr<CDupGroup> group = std::move(m_group);
  if (group->GetFileCount() < 2) {
    Report("Warning", "重复文件组只有 " + std::to_string(group->GetFileCount()) + " 个文件，已忽略。");
    return;
  }
  // File type statistics count only files of groups that are kept.
  for (const CDupFileInfo& file : group->GetFiles()) m_stats.AddFile(file.GetName(), file.GetSize());
  m_list.AppendGroup(std::move(group));
  ++m_groupCount;
  // The callback gets the index of the group just appended.
  if (m_groupAppended) m_groupAppended(m_list.GetGroupCount() - 1);
}

void CXmlImportHandler::Characters(const char16_t* chars, size_t length) {
  if (m_cancel.IsCancelled()) throw Stop{true};
  if (!m_collecting) return;
  // Written as `length > max - size` so the sum cannot overflow; the size never passes the maximum
  // because appending happens only after the check.
  if (length > kMaxTextUnits - m_text.size()) Fail("元素的文本超过 " + std::to_string(kMaxTextUnits) + " 个字符。");
  m_text.append(chars, length);
}

void CXmlImportHandler::StartCData() {
  // Only the first CDATA start is kept, while EndCData moves the end to each later section.
  if (m_firstCDataStart == std::u16string::npos) m_firstCDataStart = m_text.size();
}

void CXmlImportHandler::EndCData() { m_lastCDataEnd = m_text.size(); }

// Any document type declaration ends the import.
void CXmlImportHandler::StartDtd() { Fail("报告含有文档类型声明 (DOCTYPE)；为安全起见，这样的报告不予读取。"); }

void CXmlImportHandler::Message(EXmlMessage kind, const char16_t* systemId, uint64_t line, uint64_t column,
                                const char16_t* text) {
  // Any kind other than Warning or Error is reported as "Fatal error".
  const char* kindText = kind == EXmlMessage::Warning ? "Warning"
                         : kind == EXmlMessage::Error ? "Error"
                                                      : "Fatal error";
  const std::string detail = Utf8FromXml(text);
  Report(kindText, Utf8FromXml(systemId), line, column, detail, ParserMessageText(line, column, detail));
}

void CXmlImportHandler::ReportFailure(const std::string& path, const std::string& text) {
  Report("Fatal error", path, 0, 0, text, text);
}

void CXmlImportHandler::ReportFormatError(const std::string& path, uint64_t line, uint64_t column,
                                          const std::string& text) {
  Report("Fatal error", path, line, column, text, ParserMessageText(line, column, text));
}

void CXmlImportHandler::ReportLibraryException(const std::string& path, const std::string& message) {
  Report("Fatal error", path, 0, 0, "Caught XML exception: " + message, "XML 解析器出错：" + message);
}

void CXmlImportHandler::Report(const char* kind, const std::string& text) {
  // Without a locator the message has no position. With one, a nonzero line is put in front of the
  // user's text.
  if (m_locator == nullptr) return Report(kind, {}, 0, 0, text, text);
  const uint64_t line = m_locator->Line();
  const uint64_t column = m_locator->Column();
  Report(kind, Utf8FromXml(m_locator->SystemId()), line, column, text,
         line != 0 ? Position(line, column) + "：" + text : text);
}

void CXmlImportHandler::Report(const char* kind, const std::string& systemId, uint64_t line, uint64_t column,
                               const std::string& text, const std::string& userText) {
  // The log form names the kind, the system id and the position.
  std::string message = std::string(kind) + " 在文件 " + systemId;
  if (line != 0) message += "; 行 " + std::to_string(line) + "; 字符 " + std::to_string(column);
  message += " - " + text;
  // Every kind except "Warning" counts as an error, and only the first error is kept as
  // m_firstError.
  const bool isError = std::string_view(kind) != "Warning";
  if (isError && !m_failed) {
    m_failed = true;
    m_firstError = message;
    m_firstErrorText = userText;
  }
  // Once the cap is reached, messages are no longer logged, but m_failed and the first error are
  // still recorded.
  if (m_loggedMessages >= kMaxLoggedMessages) return;
  ++m_loggedMessages;
  m_errorFile.Append(message);
  m_log.Add(message, isError ? CScanErrorEntry::kError : CScanErrorEntry::kWarning, 0, false);
}

void CXmlImportHandler::Fail(const std::string& text) {
  // Reports, then throws Stop{false} to end the parse as a failure.
  Report("Fatal error", text);
  throw Stop{false};
}
