// The ten columns of the results report.
#include "results/ResultColumns.h"

#include <array>
#include <cstddef>

namespace {
// The name, size and folder of a file are what a user reads to decide; the hash and owner matter least.
constexpr std::array<ResultColumnInfo, kResultColumnCount> kColumns = {{
    {"", 18, false, false, true, 0},
    {"", 18, false, false, true, 0},
    {"名称", 100, true, true, true, 2},
    {"大小", 65, true, true, true, 2},
    {"已分配", 65, true, true, true, 1},
    {"已修改", 100, true, true, true, 1},
    {"Hash", 65, true, true, true, 0},
    {"属主", 70, true, true, true, 0},
    {"类型", 70, true, true, false, 0},
    {"文件夹", 200, true, true, true, 2},
}};
}  // namespace

const ResultColumnInfo& GetResultColumnInfo(int column) { return kColumns.at(static_cast<std::size_t>(column)); }

bool IsMatchableColumn(int column) {
  return column == kColName || column == kColSize || column == kColModified || column == kColHash;
}
