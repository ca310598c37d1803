// One row of the results report and the texts, headings and comparisons of its cells.
#include "results/DupFileRecord.h"

#include <cstdio>

#include "engine/DupFileInfo.h"
#include "engine/DupGroup.h"
#include "platform/FileAttributes.h"
#include "platform/FileTime.h"
#include "platform/FileUtil.h"
#include "results/LowerCase.h"
#include "results/ResultColumns.h"
#include "settings/FileAttribColors.h"
#include "settings/SizeDisplaySettings.h"

namespace {
// Three-way comparison that uses only `operator<`, so any type with a less-than works. Equal
// values fail both tests and give 0. For example, Order(3, 5) gives -1 and Order(5, 3) gives 1.
template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Fills a pattern that has one %s. The first snprintf, given a null buffer, only measures. The
// string is then sized to that length and written, and the terminator lands in the extra byte
// std::string keeps after its data.
std::string Printf(const char* format, const std::string& value) {
  const int length = std::snprintf(nullptr, 0, format, value.c_str());
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value.c_str());
  return text;
}

// Works like Printf, but the pattern takes the value, then the group's file count for %d, then its
// total size as formatted by the size display settings. Without a group, the count is 1 and the
// total is the formatting of 0.
std::string LongForm(const char* format, const std::string& value, const CDupGroup* group) {
  const int count = group != nullptr ? static_cast<int>(group->GetFileCount()) : 1;
  const std::string total =
      CSizeDisplaySettings::GetInstance().FormatSize(group != nullptr ? group->GetTotalSize() : 0);
  const int length = std::snprintf(nullptr, 0, format, value.c_str(), count, total.c_str());
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value.c_str(), count, total.c_str());
  return text;
}
}  // namespace

// The imported flag sits in the top bit of m_color, so a row stays a pointer plus two 32-bit
// words. The colour itself is left unknown until GetTextColor first asks for it.
CDupFileRecord::CDupFileRecord(CDupFileInfo* file, uint32_t groupIndex, bool imported)
    : m_file(file), m_groupIndex(groupIndex), m_color(imported ? kImported : 0) {}

// Each call builds the text again from the file's current data. Sizes pass through the shared size
// display settings, so a change there shows at the next paint. Columns not listed, such as icon
// and mark, give an empty text.
std::string CDupFileRecord::GetCaption(int column) const {
  switch (column) {
    case kColName: return std::string(m_file->GetName());
    case kColSize: return CSizeDisplaySettings::GetInstance().FormatSize(m_file->GetSize());
    case kColAllocated: return CSizeDisplaySettings::GetInstance().FormatSize(m_file->GetSizeOnDisk());
    case kColModified: return FormatFileTime(m_file->GetLastWriteTime());
    case kColHash: return m_file->GetContentHash();
    case kColOwner: return m_file->GetOwner();
    case kColType: return m_file->GetFileTypeName();
    case kColFolder: return m_file->GetFolder();
    default: return {};
  }
}

std::string CDupFileRecord::GetLowerCaseName() const { return LowerCaseUtf8(m_file->GetName()); }

// Name, size, time and hash headings have a long form that adds the group's count and total.
// Allocated size and type have only the short form. The icon heading is the bare extension. Any
// other column joins its caption from the column table with the cell text.
std::string CDupFileRecord::GetGroupCaption(int column, bool longForm) const {
  const CDupGroup* group = m_file->GetGroup();
  switch (column) {
    case kColName:
      // The name heading uses the lower-cased name, so files whose names differ only in case show
      // the same heading text.
      return longForm ? LongForm("名称：%s - %d 项，合计 %s", GetLowerCaseName(), group)
                      : Printf("名称：%s", GetLowerCaseName());
    case kColSize:
      return longForm ? LongForm("大小：%s - %d 项，合计 %s", GetCaption(column), group)
                      : Printf("大小：%s", GetCaption(column));
    case kColModified:
      return longForm ? LongForm("已修改：%s - %d 项，合计 %s", GetCaption(column), group)
                      : Printf("已修改：%s", GetCaption(column));
    case kColHash:
      return longForm ? LongForm("文件 hash: %s - %d 项，合计 %s", GetCaption(column), group)
                      : Printf("文件 hash: %s", GetCaption(column));
    case kColAllocated: return Printf("分配：%s", GetCaption(column));
    case kColType: return Printf("文件类型：%s", GetCaption(column));
    case kColIcon: return m_file->GetExtension();
    default: return std::string(GetResultColumnInfo(column).caption) + "：" + GetCaption(column);
  }
}

// Where it can, this sorts on raw values rather than shown texts. Sizes order as numbers (9 before
// 10), times in time order, and unmarked rows before marked ones. Columns not listed compare their
// cell texts byte by byte.
int CDupFileRecord::Compare(int column, const CDupFileRecord& a, const CDupFileRecord& b) {
  const CDupFileInfo& x = *a.m_file;
  const CDupFileInfo& y = *b.m_file;
  switch (column) {
    case kColMark: return Order(x.GetMark() != 0, y.GetMark() != 0);
    case kColName: return Order(x.GetName(), y.GetName());
    case kColSize: return Order(x.GetSize(), y.GetSize());
    case kColAllocated: return Order(x.GetSizeOnDisk(), y.GetSizeOnDisk());
    case kColModified: return Order(x.GetLastWriteTime(), y.GetLastWriteTime());
    case kColFolder: return Order(x.GetFolder(), y.GetFolder());
    case kColOwner: return Order(x.GetOwner(), y.GetOwner());
    case kColIcon: return Order(x.GetExtension(), y.GetExtension());
    default: return Order(a.GetCaption(column), b.GetCaption(column));
  }
}

// Imported rows answer none without touching the disk. Other rows read the file's attributes on
// the first call only. The colour is then kept in the low 24 bits with kColorKnown set, which
// m_color being mutable allows in a const method. Later attribute changes are not seen.
std::optional<COLORREF> CDupFileRecord::GetTextColor() const {
  if (IsImported()) return std::nullopt;
  if ((m_color & kColorKnown) == 0) {
    const uint32_t attributes = GetFileAttributesOf(m_file->GetFullPath());
    m_color = (CFileAttribColors::GetInstance().ColorOf(attributes) & 0xFFFFFFu) | kColorKnown;
  }
  return m_color & 0xFFFFFFu;
}

// Any nonzero mark counts as marked.
bool CDupFileRecord::IsMarked() const { return m_file->GetMark() != 0; }

// Const because the mark is stored in the engine's file record, not in the row.
void CDupFileRecord::SetMarked(bool marked) const { m_file->SetMark(marked ? 1 : 0); }
