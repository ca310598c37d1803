// Turns the elements of an XML duplicate report into duplicate groups, and records what the parser reports.
#include "reports/XmlImportHandler.h"

#include <xercesc/sax/SAXParseException.hpp>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/ScanErrorLog.h"
#include "reports/ImportErrorFile.h"
#include "reports/Utf8Text.h"
#include "reports/XmlChars.h"

namespace {

// Sizes above this are taken as damage, so group totals cannot overflow.
constexpr int64_t kMaxFileSize = int64_t{1} << 56;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view TrimLeft(std::u16string_view text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

std::u16string_view TrimRight(std::u16string_view text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

// ASCII letters compared without regard to case.
bool SameName(const XMLCh* name, std::string_view expected) {
  size_t i = 0;
  for (; name[i] != 0; ++i) {
    if (i >= expected.size()) return false;
    char16_t c = name[i];
    char e = expected[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (e >= 'A' && e <= 'Z') e = static_cast<char>(e - 'A' + 'a');
    if (c != static_cast<char16_t>(e)) return false;
  }
  return i == expected.size();
}

// The C library's reading of a decimal number: sign, digits up to the first other character, 0 without digits.
struct ParsedNumber {
  int64_t value = 0;
  bool overflow = false;
};

ParsedNumber ParseNumber(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return {static_cast<int64_t>(value), errno == ERANGE};
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

CXmlImportHandler::CXmlImportHandler(CDupList& list, CFileTypeStats& stats, CScanErrorLog& log,
                                     const CImportErrorFile& errorFile, const std::atomic<bool>& cancel)
    : m_list(list), m_stats(stats), m_log(log), m_errorFile(errorFile), m_cancel(cancel) {}

CXmlImportHandler::~CXmlImportHandler() = default;

CXmlImportHandler::EElement CXmlImportHandler::Classify(const XMLCh* localname) {
  static const std::pair<std::string_view, EElement> kElements[] = {
      {"DuplicateGroup", EElement::Group}, {"Duplicate", EElement::Duplicate}, {"FileName", EElement::FileName},
      {"Folder", EElement::Folder},        {"Size", EElement::Size},           {"LastMod", EElement::LastMod},
      {"FileHash", EElement::FileHash},    {"Owner", EElement::Owner},
  };
  for (const auto& [name, element] : kElements)
    if (SameName(localname, name)) return element;
  return EElement::Other;
}

void CXmlImportHandler::ResetText() {
  m_text.clear();
  m_firstCDataStart = std::u16string::npos;
  m_lastCDataEnd = 0;
}

std::string CXmlImportHandler::TakeText() {
  const std::u16string_view text = m_text;
  std::u16string joined;
  if (m_firstCDataStart == std::u16string::npos) {
    joined = TrimRight(TrimLeft(text));
  } else {
    joined = TrimLeft(text.substr(0, m_firstCDataStart));
    joined += text.substr(m_firstCDataStart, m_lastCDataEnd - m_firstCDataStart);
    joined += TrimRight(text.substr(m_lastCDataEnd));
  }
  ResetText();
  return Utf8FromXml(joined.data(), joined.size());
}

void CXmlImportHandler::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                                     const xercesc::Attributes&) {
  if (m_cancel.load()) throw Stop{true};
  ResetText();
  switch (Classify(localname)) {
    case EElement::Group:
      if (m_group || m_record) Fail("重复文件组不能嵌套在另一个组或文件记录内。");
      m_group = std::make_unique<CDupGroup>();
      break;
    case EElement::Duplicate:
      if (m_record) Fail("文件记录不能嵌套在另一个文件记录内。");
      m_record = std::make_unique<PendingRecord>();
      break;
    default: break;
  }
}

void CXmlImportHandler::endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) {
  const EElement element = Classify(localname);
  std::string text = TakeText();
  if (element == EElement::Group) return EndGroup();
  if (element == EElement::Duplicate) return EndRecord();
  if (!m_record) return;
  switch (element) {
    case EElement::FileName: m_record->name = std::move(text); break;
    case EElement::Folder: m_record->folder = std::move(text); break;
    case EElement::Size: m_record->sizeText = std::move(text); break;
    case EElement::LastMod: m_record->lastModText = std::move(text); break;
    case EElement::FileHash: m_record->hash = std::move(text); break;
    case EElement::Owner: m_record->owner = std::move(text); break;
    default: break;
  }
}

void CXmlImportHandler::EndRecord() {
  if (!m_record) return;
  const std::unique_ptr<PendingRecord> record = std::move(m_record);
  if (!m_group) {
    Report("Warning", "文件记录 " + Quoted(record->name) + " 不在重复文件组内，已忽略。");
    return;
  }
  if (record->name.empty() || record->name == "." || record->name == ".." ||
      record->name.find('/') != std::string::npos) {
    Report("Warning", "文件名 " + Quoted(record->name) + " 无效，这个文件记录已忽略。");
    return;
  }
  const ParsedNumber size = ParseNumber(record->sizeText);
  if (size.overflow || size.value < 0 || size.value > kMaxFileSize) {
    Report("Warning", "文件 " + Quoted(record->name) + " 的大小 " + Quoted(record->sizeText) + " 无效，这个文件记录已忽略。");
    return;
  }
  const ParsedNumber lastMod = ParseNumber(record->lastModText);
  CDupFileInfo file(record->name, record->folder, size.value, lastMod.overflow ? 0 : lastMod.value);
  if (record->hash != "unknown") file.SetContentHash(record->hash);
  if (!record->owner.empty() && record->owner != "unknown") file.SetOwner(record->owner);
  if ((record->name + record->folder).find(kReplacementChar) != std::string::npos)
    Report("Warning", "文件 " + Quoted(file.GetFullPath()) + " 的路径含有报告无法保存的字符，它不指向原来的文件。");
  m_group->AddFile(file);
}

void CXmlImportHandler::EndGroup() {
  if (!m_group) return;
  std::unique_ptr<CDupGroup> group = std::move(m_group);
  if (group->GetFileCount() < 2) {
    Report("Warning", "重复文件组只有 " + std::to_string(group->GetFileCount()) + " 个文件，已忽略。");
    return;
  }
  for (const CDupFileInfo& file : group->GetFiles()) m_stats.AddFile(file.GetName(), file.GetSize());
  m_list.AppendGroup(std::move(group));
  ++m_groupCount;
  if (m_groupAppended) m_groupAppended(m_list.GetGroupCount() - 1);
}

void CXmlImportHandler::characters(const XMLCh* const chars, const XMLSize_t length) {
  if (m_cancel.load()) throw Stop{true};
  if (length > kMaxTextUnits - m_text.size()) Fail("元素的文本超过 " + std::to_string(kMaxTextUnits) + " 个字符。");
  m_text.append(chars, length);
}

void CXmlImportHandler::startCDATA() {
  if (m_firstCDataStart == std::u16string::npos) m_firstCDataStart = m_text.size();
}

void CXmlImportHandler::endCDATA() { m_lastCDataEnd = m_text.size(); }

void CXmlImportHandler::startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) {
  Fail("报告含有文档类型声明 (DOCTYPE)；为安全起见，这样的报告不予读取。");
}

void CXmlImportHandler::warning(const xercesc::SAXParseException& exc) {
  Report("Warning", Utf8FromXml(exc.getSystemId()), exc.getLineNumber(), exc.getColumnNumber(),
         Utf8FromXml(exc.getMessage()));
}

void CXmlImportHandler::error(const xercesc::SAXParseException& exc) {
  Report("Error", Utf8FromXml(exc.getSystemId()), exc.getLineNumber(), exc.getColumnNumber(),
         Utf8FromXml(exc.getMessage()));
}

void CXmlImportHandler::fatalError(const xercesc::SAXParseException& exc) {
  Report("Fatal error", Utf8FromXml(exc.getSystemId()), exc.getLineNumber(), exc.getColumnNumber(),
         Utf8FromXml(exc.getMessage()));
}

void CXmlImportHandler::ReportFailure(const std::string& path, const std::string& text) {
  Report("Fatal error", path, 0, 0, text);
}

void CXmlImportHandler::Report(const char* kind, const std::string& text) {
  if (m_locator == nullptr) return Report(kind, {}, 0, 0, text);
  Report(kind, Utf8FromXml(m_locator->getSystemId()), m_locator->getLineNumber(), m_locator->getColumnNumber(),
         text);
}

void CXmlImportHandler::Report(const char* kind, const std::string& systemId, uint64_t line, uint64_t column,
                               const std::string& text) {
  std::string message = std::string(kind) + " 在文件 " + systemId;
  if (line != 0) message += "; 行 " + std::to_string(line) + "; 字符 " + std::to_string(column);
  message += " - " + text;
  const bool isError = std::string_view(kind) != "Warning";
  if (isError && !m_failed) {
    m_failed = true;
    m_firstError = message;
  }
  if (m_loggedMessages >= kMaxLoggedMessages) return;
  ++m_loggedMessages;
  m_errorFile.Append(message);
  m_log.Add(message, isError ? CScanErrorEntry::kError : CScanErrorEntry::kWarning, 0, false);
}

void CXmlImportHandler::Fail(const std::string& text) {
  Report("Fatal error", text);
  throw Stop{false};
}
