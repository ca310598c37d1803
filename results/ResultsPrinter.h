// The printed form of the results report: its shown rows as a table that repeats its header on every page.
#pragma once

#include <vector>

class CResultsModel;
class QPrinter;

/**
 * Prints the report's shown rows in the given columns: on every page the header row, then heading rows
 * across the page and file rows in columns sized to the page (CResultsPrintLayout), and the page number at
 * the foot. A heading is never left alone at the foot of a page. The printer's page range, copies and page
 * order are honoured.
 */
class CResultsPrinter {
 public:
  /** `columns` are the column indices to print, in order. */
  CResultsPrinter(const CResultsModel& model, std::vector<int> columns);

  /** Prints the report on the printer; answers the number of pages of the report (0 when printing could not start). */
  int Print(QPrinter& printer) const;

 private:
  const CResultsModel& m_model;
  std::vector<int> m_columns;
};
