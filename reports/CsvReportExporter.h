// The CSV report: a header row and one row per duplicate file, for spreadsheets.
#pragma once

#include "reports/ReportExporter.h"

/**
 * Writes the CSV report: UTF-8 with a byte-order mark (so spreadsheets read it as UTF-8), CR LF
 * after each record, every cell quoted as RFC 4180 asks (quotes doubled; separators and line
 * ends inside a value stay inside its quotes). Cells are joined with the separator. A name or
 * folder that is not UTF-8 is written as its own bytes, so that every file keeps a row of its own.
 */
class CCsvReportExporter : public CReportExporter {
 public:
  /** The UTF-8 byte-order mark that starts the file. */
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

  using CReportExporter::CReportExporter;

  char GetSeparator() const { return m_separator; }

 protected:
  bool WriteHeader() override;
  bool WriteGroup(const CDupGroup& group) override;

 private:
  void AppendCell(std::string_view text);

  char m_separator = ',';
  bool m_rowHasCells = false;
};
