// Reads one XML duplicate report into the duplicate list with a hardened SAX2 parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/CancelToken.h"

class CDupList;
class CFileTypeStats;
class CScanErrorLog;

/** How one import ended. */
enum class EImportStatus {
  Completed,  ///< the whole report was read
  Cancelled,  ///< the cancel token ended the read; the groups read before stay
  Failed,     ///< the report could not be read to its end; the groups completed before stay
};

/** The end of one import. */
struct XmlImportOutcome {
  EImportStatus status = EImportStatus::Failed;
  /** Groups appended to the list. */
  size_t groupCount = 0;
  /** True when the document's root element is a report's: what was read may stand in place of a scan. */
  bool isReport = false;
  /** True when the XML parser could not be loaded or started: nothing of the file was read (userErrorText says why). */
  bool parserUnavailable = false;
  /** The first error, as written to the error file; empty unless the status is Failed. */
  std::string errorText;
  /** The same error as the user is shown it: a sentence in the program's language (the parser's detail after it). */
  std::string userErrorText;
};

/**
 * Parses a report and appends its groups to the list (which it never empties), counting each
 * appended file in the file-type statistics. The parser loads nothing from outside the file: no
 * DTD (a report with a document type declaration is refused), no external entity, and entity
 * expansion is limited; a document whose root is not a report's, or that nests deeper than a report,
 * is refused at once, and so is a token longer than any report holds (kMaxTokenBytes) and a document for which the
 * parser would hold more than any report needs (XmlParserMemoryBudget of kMaxTokenBytes: ever new element names, a
 * tag of very many attributes), so that no file makes the parser's memory grow without bound; elements a report
 * does not hold are skipped and leave nothing behind. Messages go to the error file and the scan event log.
 */
class CXmlReportReader {
 public:
  using GroupAppendedFn = std::function<void(size_t groupIndex)>;

  /**
   * The longest token of a report (a text, a CDATA section, a comment, a tag with its attributes, a processing
   * instruction) in bytes of the file, as the parser measures it (IXmlParser::Parse): a longer one ends the read
   * as a fault of the report's form, the parser never handed more than kXmlReadAheadBytes of it beyond the bound.
   * Room for a value the handler keeps whole (CXmlImportHandler::kMaxTextUnits characters, at most 3 bytes each in
   * UTF-8) and its markup; what the parser holds of a token stays some tens of MiB at most.
   */
  static constexpr uint64_t kMaxTokenBytes = 4 * 1024 * 1024;

  CXmlReportReader(CDupList& list, CFileTypeStats& stats, CScanErrorLog& log);

  /** Where the messages go (default: XMLParseErrs.txt in the per-user data folder; empty for nowhere). */
  void SetErrorFilePath(std::string path) { m_errorFilePath = std::move(path); }
  const std::string& GetErrorFilePath() const { return m_errorFilePath; }
  /** Called on the reading thread after each group is appended, with its index in the list. */
  void SetGroupAppended(GroupAppendedFn handler) { m_groupAppended = std::move(handler); }
  /** The longest token read, and with it what the parser may hold (default kMaxTokenBytes; tests lower or raise it). */
  void SetMaxTokenBytes(uint64_t bytes) { m_maxTokenBytes = bytes; }

  /**
   * Reads the report at `path` (raw bytes); `cancel` is polled at every start tag and piece of text, and before
   * every read of the file, so a cancel ends the read also in the middle of a long token.
   */
  XmlImportOutcome Read(const std::string& path, const CCancelToken& cancel);

 private:
  CDupList& m_list;
  CFileTypeStats& m_stats;
  CScanErrorLog& m_log;
  std::string m_errorFilePath;
  GroupAppendedFn m_groupAppended;
  uint64_t m_maxTokenBytes = kMaxTokenBytes;
};
