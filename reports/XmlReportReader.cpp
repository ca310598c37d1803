// Reads one XML duplicate report into the duplicate list with a hardened SAX2 parser.
#include "reports/XmlReportReader.h"

#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <new>

#include "engine/ScanErrorLog.h"
#include "platform/RegularFile.h"
#include "reports/FileInputSource.h"
#include "reports/ImportErrorFile.h"
#include "reports/XercesPlatform.h"
#include "reports/XmlChars.h"
#include "reports/XmlImportHandler.h"

namespace {

// Entity expansions allowed in one document; a report of ours uses none.
constexpr XMLSize_t kEntityExpansionLimit = 1000;

std::unique_ptr<xercesc::SAX2XMLReader> MakeHardenedReader(xercesc::SecurityManager& security) {
  std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
  reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
  reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
  reader->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
  reader->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
  // A report uses no namespaces; elements are told apart by their names alone.
  reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, false);
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  reader->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
  return reader;
}

}  // namespace

CXmlReportReader::CXmlReportReader(CDupList& list, CFileTypeStats& stats, CScanErrorLog& log)
    : m_list(list), m_stats(stats), m_log(log), m_errorFilePath(CImportErrorFile::DefaultPath()) {}

XmlImportOutcome CXmlReportReader::Read(const std::string& path, const CCancelToken& cancel) {
  const CImportErrorFile errorFile(m_errorFilePath);
  CXmlImportHandler handler(m_list, m_stats, m_log, errorFile, cancel);
  handler.SetGroupAppended(m_groupAppended);
  XmlImportOutcome outcome;

  if (!EnsureXercesPlatform()) {
    handler.ReportFailure(path, "XML 解析器无法初始化。");
    outcome.errorText = handler.GetFirstError();
    outcome.userErrorText = handler.GetFirstErrorText();
    return outcome;
  }
  CFileInputSource source(path);
  if (!source.IsOpen()) {
    handler.ReportFailure(path, "无法打开文件：" + source.OpenErrorText());
    outcome.errorText = handler.GetFirstError();
    outcome.userErrorText = handler.GetFirstErrorText();
    return outcome;
  }

  bool cancelled = false;
  try {
    xercesc::SecurityManager security;
    const std::unique_ptr<xercesc::SAX2XMLReader> reader = MakeHardenedReader(security);
    reader->setContentHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->setLexicalHandler(&handler);
    reader->setEntityResolver(&handler);
    try {
      reader->parse(source);
    } catch (const CXmlImportHandler::Stop& stop) {
      cancelled = stop.cancelled;
    } catch (const xercesc::OutOfMemoryException&) {
      handler.ReportFailure(path, "内存不足，无法读完报告。");
    } catch (const xercesc::XMLException& exc) {
      handler.ReportLibraryException(path, Utf8FromXml(exc.getMessage()));
    } catch (const std::bad_alloc&) {
      handler.ReportFailure(path, "内存不足，无法读完报告。");
    }
  } catch (const xercesc::XMLException& exc) {
    handler.ReportLibraryException(path, Utf8FromXml(exc.getMessage()));
  }
  if (source.ReadError() != 0) handler.ReportFailure(path, "读取文件时出错：" + RegularFileErrorText(source.ReadError()));

  outcome.groupCount = handler.GetGroupCount();
  outcome.isReport = handler.IsReport();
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
