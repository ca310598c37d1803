// Reads one XML duplicate report into the duplicate list with a hardened SAX2 parser.
#include "reports/XmlReportReader.h"

#include <new>

#include "engine/ScanErrorLog.h"
#include "platform/RegularFile.h"
#include "reports/ImportErrorFile.h"
#include "reports/XmlChars.h"
#include "reports/XmlFileInput.h"
#include "reports/XmlImportHandler.h"
#include "reports/XmlParser.h"
#include "reports/XmlParserModule.h"

// The error file starts at its default path; SetErrorFilePath can change it before Read.
CXmlReportReader::CXmlReportReader(CDupList& list, CFileTypeStats& stats, CScanErrorLog& log)
    : m_list(list), m_stats(stats), m_log(log), m_errorFilePath(CImportErrorFile::DefaultPath()) {}

XmlImportOutcome CXmlReportReader::Read(const std::string& path, const CCancelToken& cancel) {
  // The error file and the handler are made again for each Read, so the group count, the report
  // flag and the first error in the outcome belong to this read alone.
  const CImportErrorFile errorFile(m_errorFilePath);
  CXmlImportHandler handler(m_list, m_stats, m_log, errorFile, cancel);
  handler.SetGroupAppended(m_groupAppended);
  XmlImportOutcome outcome;

  std::string moduleError;
  IXmlParser* parser = CXmlParserModule::Parser(moduleError);
  // A null or unstartable parser leaves the status Failed and sets parserUnavailable; the module's
  // error text is added after the sentence only when it is not empty.
  if (parser == nullptr || !parser->Start()) {
    handler.ReportFailure(
        path, moduleError.empty() ? std::string("XML 解析器无法初始化。") : "XML 解析器无法初始化：" + moduleError);
    outcome.errorText = handler.GetFirstError();
    outcome.userErrorText = handler.GetFirstErrorText();
    outcome.parserUnavailable = true;
    return outcome;
  }
  CXmlFileInput input(path, cancel);
  // An unopenable file also ends as Failed, but parserUnavailable stays false because the parser
  // itself was ready.
  if (!input.IsOpen()) {
    handler.ReportFailure(path, "无法打开文件：" + input.OpenErrorText());
    outcome.errorText = handler.GetFirstError();
    outcome.userErrorText = handler.GetFirstErrorText();
    return outcome;
  }

  // Set only by a cancel. A Stop the handler throws for its own failure leaves this false, and
  // that failure is already recorded in the handler.
  bool cancelled = false;
  try {
    const XmlParseResult parsed = parser->Parse(input, handler, m_maxTokenBytes);
    // Each abnormal end of the parse is recorded as one failure. Any other end adds nothing here,
    // and faults the parser found in the document have already reached the handler as messages.
    if (parsed.end == EXmlParseEnd::OutOfMemory)
      handler.ReportFailure(path, "内存不足，无法读完报告。");
    else if (parsed.end == EXmlParseEnd::Exception)
      handler.ReportLibraryException(path, Utf8FromXml(parsed.exceptionText.c_str()));
    else if (parsed.end == EXmlParseEnd::TooLong)
      handler.ReportFormatError(path, parsed.line, parsed.column,
                                "从这里起的一段文本、注释或标记超过 " + std::to_string(m_maxTokenBytes) +
                                    " 字节，重复文件报告中没有这么长的内容。");
    else if (parsed.end == EXmlParseEnd::TooMuchHeld)
      handler.ReportFormatError(path, parsed.line, parsed.column,
                                "读到这里，XML 解析器为这个文件的元素名和属性占用的内存超过 " +
                                    std::to_string(XmlParserMemoryBudget(m_maxTokenBytes)) +
                                    " 字节，重复文件报告用不了这么多。");
  } catch (const CXmlImportHandler::Stop& stop) {
    cancelled = stop.cancelled;
  } catch (const CXmlFileInput::Cancelled&) {
    cancelled = true;
  } catch (const std::bad_alloc&) {
    handler.ReportFailure(path, "内存不足，无法读完报告。");
  }
  // Checked after every way the parse can end, a cancel included; the error it records is dropped
  // from the outcome when the read was cancelled.
  if (input.ReadError() != 0) handler.ReportFailure(path, "读取文件时出错：" + RegularFileErrorText(input.ReadError()));

  // These two are filled in whatever the status, so a failed or cancelled read still tells how
  // many groups it kept.
  outcome.groupCount = handler.GetGroupCount();
  outcome.isReport = handler.IsReport();
  // A cancel outranks any recorded failure: a cancelled outcome carries no error text.
  if (cancelled) {
    outcome.status = EImportStatus::Cancelled;
  } else if (handler.HasFailed()) {
    outcome.errorText = handler.GetFirstError();
    outcome.userErrorText = handler.GetFirstErrorText();
  } else {
    outcome.status = EImportStatus::Completed;
  }
  return outcome;
}
