// Shared pieces of the import tests: writing a report of a model and reading one into a list.
#include "tests/support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include "engine/FileTypeStats.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "reports/XmlReportExporter.h"
#include "tests/support/ReportTestSupport.h"

bool WriteXmlReport(const CDupList& list, const std::string& path, ReportColumnMask mask) {
  // The exporter reads the process-wide project settings, so what they hold at the call shapes the
  // report along with `mask`.
  CXmlReportExporter exporter(list, CProjectSettings::GetInstance());
  exporter.SetTargetPath(path);
  exporter.SetColumnMask(mask);
  return exporter.Run();
}

std::string WritePairsReport(int groups, const std::string& path) {
  CDupList model;
  for (int i = 0; i < groups; ++i) {
    std::string name("f");
    name.append(std::to_string(i)).append(".txt");
    AddModelGroup(model, {{name, "/a", 10, 1, "", ""}, {name, "/b", 10, 1, "", ""}});
  }
  // EXPECT rather than ASSERT: a failed write is recorded against the calling test, and the path
  // is still answered.
  EXPECT_TRUE(WriteXmlReport(model, path)) << path;
  return path;
}

XmlImportOutcome ImportReport(CDupList& list, const std::string& path, const std::string& errorFile,
                              uint64_t maxTokenBytes) {
  CXmlReportReader reader(list, CFileTypeStats::GetInstance(), CScanErrorLog::GetInstance());
  reader.SetErrorFilePath(errorFile);
  reader.SetMaxTokenBytes(maxTokenBytes);
  // A fresh token that nothing cancels, so the read runs to its end or to its own stop.
  const CCancelToken cancel;
  return reader.Read(path, cancel);
}

std::string ReportText(const std::string& groups, const std::string& encoding) {
  // Every line ends in CRLF; e.g. a body G gives the declaration line, "<Report>", G, then
  // "</Report>".
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<Report>\r\n" + groups + "</Report>\r\n";
}

std::string GroupXml(std::initializer_list<std::string> duplicates) {
  // GroupCount is the number of Duplicate elements given, e.g. 3 for three files.
  std::string xml = "<DuplicateGroup><GroupCount>" + std::to_string(duplicates.size()) + "</GroupCount>";
  for (const std::string& duplicate : duplicates) xml += "<Duplicate>" + duplicate + "</Duplicate>";
  return xml + "</DuplicateGroup>\r\n";
}

std::string DuplicateXml(const std::string& name, const std::string& folder, const std::string& size) {
  // Name and folder go into CDATA sections so markup characters in them stay text; the size goes
  // in as given, so a test can pass a non-number.
  return "<FileName><![CDATA[" + name + "]]></FileName><Size>" + size + "</Size><Folder><![CDATA[" + folder +
         "]]></Folder>";
}
