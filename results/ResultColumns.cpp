// The ten columns of the results report.
#include "results/ResultColumns.h"

#include <array>
#include <cstddef>

namespace {
constexpr std::array<ResultColumnInfo, kResultColumnCount> kColumns = {{
    {"", 18, false, false, true},
    {"", 18, false, false, true},
    {"名称", 100, true, true, true},
    {"大小", 65, true, true, true},
    {"已分配", 65, true, true, true},
    {"已修改", 100, true, true, true},
    {"Hash", 65, true, true, true},
    {"属主", 70, true, true, true},
    {"类型", 70, true, true, false},
    {"文件夹", 200, true, true, true},
}};
}  // namespace

const ResultColumnInfo& GetResultColumnInfo(int column) { return kColumns.at(static_cast<std::size_t>(column)); }

bool IsMatchableColumn(int column) {
  return column == kColName || column == kColSize || column == kColModified || column == kColHash;
}
