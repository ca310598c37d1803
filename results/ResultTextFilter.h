// The text filter of the results view: which records show for a given text.
#pragma once

#include <QString>
#include <string>

class CDupFileRecord;

/**
 * Shows a record when its name (or, unless `nameOnly`, any cell text as the report shows it) contains the
 * filter text, letter case ignored. An empty filter shows every record.
 */
class CResultTextFilter {
 public:
  CResultTextFilter(const QString& filter, bool nameOnly);

  /** True when the record is hidden. */
  bool IsFiltered(const CDupFileRecord& record) const;

 private:
  bool Contains(const std::string& caption) const;

  std::string m_lowerFilter;
  bool m_nameOnly;
};
