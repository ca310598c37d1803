// The XML report: paths, totals and every duplicate group, in a form the import reads back.
#pragma once

#include "reports/ReportExporter.h"

/**
 * Writes the XML report, UTF-8 and declared so, tab-indented, CR LF line ends. Texts from outside
 * the program stand in CDATA sections that are split where needed (see AppendXmlCData), so no
 * file name can end an element or add one.
 */
class CXmlReportExporter : public CReportExporter {
 public:
  using CReportExporter::CReportExporter;

 protected:
  bool WriteHeader() override;
  bool WriteGroup(const CDupGroup& group) override;
  bool WriteFooter() override;

 private:
  void AppendPathList(const char* listElement, const char* itemElement, const CPathList& paths,
                      bool alwaysWritten);
  void AppendDuplicate(const CDupFileInfo& file);
};
