// Turns the elements of an XML duplicate report into duplicate groups, and records what the parser reports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/CancelToken.h"
#include "engine/DupGroup.h"
#include "reports/XmlParser.h"

class CDupList;
class CFileTypeStats;
class CImportErrorFile;
class CScanErrorLog;

/**
 * The SAX handler of the report import: content, lexical events and the parser's messages. The root element must be a
 * report's (Report); each DuplicateGroup element becomes a group appended to the duplicate list when
 * its end tag is read (a group of fewer than two files is left out with a warning); each Duplicate
 * element inside it becomes one record. A record that cannot stand for a file is left out with a warning: one
 * without a usable name, with a size that is no size, or with a folder that is not absolute and normal (a name
 * between every two slashes, none of them "." or ".."; one trailing slash is dropped). Sizes within a group may
 * differ: a scan that matched names and not sizes or contents makes such groups. An element's text is every piece of
 * character data inside it joined (the writer splits CDATA sections and writes CR and LF as references between them);
 * white space is trimmed only outside the CDATA sections. Only the texts of the values a record keeps are collected,
 * into buffers reused from record to record.
 *
 * The parse ends at once, by throwing CXmlImportHandler::Stop, when the cancel token is seen, when the
 * root element is not a report's or elements nest deeper than a report's (kMaxDepth) - such a
 * document is no report, and IsReport answers false -, when the report has a document type
 * declaration (nothing of a DTD is ever read), when one element's text is longer than
 * kMaxTextUnits, or when groups or records are nested. Every message, the parser's own included,
 * goes to the error file and the scan event log; an error or fatal error marks the import
 * failed. A group still open when the parse ends is never appended.
 */
class CXmlImportHandler final : public IXmlContentHandler {
 public:
  /** Thrown from a callback to end the parse. */
  struct Stop {
    bool cancelled = false;
  };
  using GroupAppendedFn = std::function<void(size_t groupIndex)>;

  /** The longest text of one element, in UTF-16 units. */
  static constexpr size_t kMaxTextUnits = 1024 * 1024;
  /** At most this many messages of one import go to the error file and the event log. */
  static constexpr int kMaxLoggedMessages = 200;
  /** The deepest nesting of a report: Report, DuplicateGroup, Duplicate and one value. */
  static constexpr int kMaxDepth = 4;

  CXmlImportHandler(CDupList& list, CFileTypeStats& stats, CScanErrorLog& log, const CImportErrorFile& errorFile,
                    const CCancelToken& cancel);
  ~CXmlImportHandler();

  /** Called on the parsing thread after each group is appended, with its index in the list. */
  void SetGroupAppended(GroupAppendedFn handler) { m_groupAppended = std::move(handler); }

  /** Groups appended so far. */
  size_t GetGroupCount() const { return m_groupCount; }
  /** True once the root element was found to be a report's: what was read may stand for a scan. */
  bool IsReport() const { return m_isReport; }
  /** True when an error or fatal error was reported. */
  bool HasFailed() const { return m_failed; }
  /** The first error or fatal error message, as written to the error file. */
  const std::string& GetFirstError() const { return m_firstError; }
  /**
   * The same error in the user's words: a sentence in the program's language with the position in the
   * report, the parser's own message (which the library words in English) after it.
   */
  const std::string& GetFirstErrorText() const { return m_firstErrorText; }
  /** Records a failure of the file at `path` found outside the callbacks (an open or read error), in the
   *  user's words. */
  void ReportFailure(const std::string& path, const std::string& text);
  /** Records the XML library's exception that ended the read of the file at `path`, with its message. */
  void ReportLibraryException(const std::string& path, const std::string& message);
  /**
   * Records a fault of the form of the report at `path` that ended the read, at the line and column given, as the
   * parser's own faults are recorded ("XML 报告格式错误" with the position for the user).
   */
  void ReportFormatError(const std::string& path, uint64_t line, uint64_t column, const std::string& text);

  void SetLocator(const IXmlLocator* locator) override { m_locator = locator; }
  void StartElement(const char16_t* qname) override;
  void EndElement() override;
  void Characters(const char16_t* chars, size_t length) override;
  void StartCData() override;
  void EndCData() override;
  void StartDtd() override;
  /** Records a warning, error or fatal error of the parser; an error or fatal error marks the import failed. */
  void Message(EXmlMessage kind, const char16_t* systemId, uint64_t line, uint64_t column,
               const char16_t* text) override;

 private:
  enum class EElement : uint8_t { Other, Report, Group, Duplicate, FileName, Folder, Size, LastMod, FileHash, Owner };
  /** The values of the record being read; the buffers keep their room from record to record. */
  struct PendingRecord {
    std::string name;
    std::string folder;
    std::string sizeText;
    std::string lastModText;
    std::string hash;
    std::string owner;
    bool open = false;
  };

  static EElement Classify(const char16_t* qname);
  /** The buffer a value element's text goes to; null for elements whose text is not kept. */
  std::string* ValueBuffer(EElement element);
  /** Puts the text of the element that ends now, trimmed outside its CDATA sections, into `out`. */
  void TakeText(std::string& out);
  void ResetText();
  void EndRecord();
  void EndGroup();
  /**
   * Writes "<kind> 在文件 <file>; 行 <line>; 字符 <column> - <text>" (the position left out when the
   * line is 0) for the kinds "Warning", "Error" and "Fatal error", the first at the parser's position;
   * `userText` is the same message as the user is shown it.
   */
  void Report(const char* kind, const std::string& text);
  void Report(const char* kind, const std::string& systemId, uint64_t line, uint64_t column, const std::string& text,
              const std::string& userText);
  /** Reports a fatal error at the parser's position and ends the parse. */
  [[noreturn]] void Fail(const std::string& text);

  CDupList& m_list;
  CFileTypeStats& m_stats;
  CScanErrorLog& m_log;
  const CImportErrorFile& m_errorFile;
  const CCancelToken& m_cancel;
  GroupAppendedFn m_groupAppended;
  const IXmlLocator* m_locator = nullptr;

  std::unique_ptr<CDupGroup> m_group;
  PendingRecord m_record;
  EElement m_open[kMaxDepth + 1] = {};  // the open elements, outermost first
  int m_depth = 0;
  bool m_collecting = false;  // the innermost open element is a value of an open record
  std::u16string m_text;
  size_t m_firstCDataStart = std::u16string::npos;
  size_t m_lastCDataEnd = 0;

  size_t m_groupCount = 0;
  int m_loggedMessages = 0;
  bool m_isReport = false;
  bool m_failed = false;
  std::string m_firstError;
  std::string m_firstErrorText;
};
