// The printed form of the results report: its shown rows as an HTML table.
#pragma once

#include <QString>
#include <vector>

class CResultsModel;
class QPrinter;

/** Lays the report out as a table of the given columns: each heading row across the page, then its files. */
class CResultsPrinter {
 public:
  /** `columns` are the column indices to print, in order. */
  CResultsPrinter(const CResultsModel& model, std::vector<int> columns);

  /** The HTML of the report. */
  QString BuildHtml() const;
  /** Prints the report on the printer. */
  void Print(QPrinter& printer) const;

 private:
  const CResultsModel& m_model;
  std::vector<int> m_columns;
};
