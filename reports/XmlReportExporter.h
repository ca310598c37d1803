// The XML report: paths, totals and every duplicate group, in a form the import reads back.
#pragma once

#include <string>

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
  /**
   * The element text made from a value, escaped, kept for the next file: the files of a group mostly
   * share their values.
   */
  template <typename Value>
  struct LastText {
    bool known = false;
    Value value{};
    std::string text;
  };

  void AppendPathList(const char* listElement, const char* itemElement, const CPathList& paths,
                      bool alwaysWritten);
  void AppendDuplicate(const CDupFileInfo& file);
  /** The escaped size text of `bytes`, made again only when the value changed. */
  const std::string& SizeTextOf(LastText<int64_t>& last, int64_t bytes);

  LastText<int64_t> m_size;
  LastText<int64_t> m_sizeOnDisk;
  LastText<int64_t> m_time;
  LastText<std::string> m_type;
};
