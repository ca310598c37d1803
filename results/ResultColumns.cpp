// The ten columns of the results report.
#include "results/ResultColumns.h"

#include <array>
#include <cstddef>

namespace {
// The name, size and folder of a file are what a user reads to decide; the hash and owner matter least. Names and
// folders may be longer than any view: they give way before a size or a time is cut.
constexpr std::array<ResultColumnInfo, kResultColumnCount> kColumns = {{
    {"", 18, false, false, true, EColumnGiving::Never},
    {"", 18, false, false, true, EColumnGiving::Never},
    {"名称", 100, true, true, true, EColumnGiving::ToMadeWidth},
    {"大小", 65, true, true, true, EColumnGiving::Never},
    {"已分配", 65, true, true, true, EColumnGiving::Never},
    {"已修改", 100, true, true, true, EColumnGiving::Never},
    {"Hash", 65, true, true, true, EColumnGiving::ToCaption},
    {"属主", 70, true, true, true, EColumnGiving::ToCaption},
    {"类型", 70, true, true, false, EColumnGiving::ToCaption},
    {"文件夹", 200, true, true, true, EColumnGiving::ToMadeWidth},
}};
}  // namespace

const ResultColumnInfo& GetResultColumnInfo(int column) { return kColumns.at(static_cast<std::size_t>(column)); }

bool IsMatchableColumn(int column) {
  return column == kColName || column == kColSize || column == kColModified || column == kColHash;
}
