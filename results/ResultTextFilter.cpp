// The text filter of the results view: which records show for a given text.
#include "results/ResultTextFilter.h"

#include "results/DupFileRecord.h"
#include "results/ResultColumns.h"

CResultTextFilter::CResultTextFilter(const QString& filter, bool nameOnly)
    : m_lowerFilter(LowerCaseUtf8(filter.toStdString())), m_nameOnly(nameOnly) {}

bool CResultTextFilter::Contains(const std::string& caption) const {
  return LowerCaseUtf8(caption).find(m_lowerFilter) != std::string::npos;
}

bool CResultTextFilter::IsFiltered(const CDupFileRecord& record) const {
  if (m_lowerFilter.empty()) return false;
  if (m_nameOnly) return !Contains(record.GetCaption(kColName));
  for (int column = 0; column < kResultColumnCount; ++column) {
    if (column == kColIcon || column == kColMark) continue;
    if (Contains(record.GetCaption(column))) return false;
  }
  return true;
}
