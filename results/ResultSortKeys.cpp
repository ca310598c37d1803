// Sort and heading keys of the report rows.
#include "results/ResultSortKeys.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/DupFileInfo.h"
#include "results/ResultColumns.h"

namespace {
/** Gives each row the rank of its text among all texts; equal texts share a rank. */
void RankTexts(const std::vector<uint32_t>& rows, const std::vector<std::string_view>& texts,
               std::vector<int64_t>& keys) {
  std::vector<uint32_t> order(rows.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return texts[a] < texts[b]; });
  int64_t rank = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && texts[order[i]] != texts[order[i - 1]]) ++rank;
    keys[rows[order[i]]] = rank;
  }
}
}  // namespace

std::vector<int64_t> CResultSortKeys::Compute(const std::vector<CDupFileRecord>& records,
                                              const std::vector<uint32_t>& rows, int column, bool forHeadings) {
  std::vector<int64_t> keys(records.size(), 0);
  auto fill = [&](auto valueOf) {
    for (const uint32_t row : rows) keys[row] = valueOf(*records[row].GetFile());
  };
  switch (column) {
    case kColMark: fill([](const CDupFileInfo& f) { return int64_t{f.GetMark() != 0}; }); return keys;
    case kColSize: fill([](const CDupFileInfo& f) { return f.GetSize(); }); return keys;
    case kColAllocated: fill([](const CDupFileInfo& f) { return f.GetSizeOnDisk(); }); return keys;
    case kColModified: fill([](const CDupFileInfo& f) { return f.GetLastWriteTime(); }); return keys;
    default: break;
  }

  std::vector<std::string> owned;
  std::vector<std::string_view> texts(rows.size());
  const bool borrowed = column == kColFolder || column == kColOwner || (column == kColName && !forHeadings);
  if (!borrowed) owned.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const CDupFileRecord& record = records[rows[i]];
    const CDupFileInfo& file = *record.GetFile();
    switch (column) {
      case kColName:
        if (forHeadings)
          owned[i] = record.GetLowerCaseName();
        else
          texts[i] = file.GetName();
        break;
      case kColFolder: texts[i] = file.GetFolder(); break;
      case kColOwner: texts[i] = file.GetOwner(); break;
      case kColIcon: owned[i] = file.GetExtension(); break;
      default: owned[i] = record.GetCaption(column); break;
    }
    if (!borrowed) texts[i] = owned[i];
  }
  RankTexts(rows, texts, keys);
  return keys;
}
