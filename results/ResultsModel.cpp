// The flat item model of the results report.
#include "results/ResultsModel.h"

#include <QColor>
#include <algorithm>
#include <numeric>
#include <optional>

#include "engine/DupList.h"
#include "results/BackgroundTask.h"
#include "results/ResultColumns.h"
#include "results/ResultSortKeys.h"
#include "settings/AppearanceSettings.h"

namespace {
/** Fewer records than this are filtered and looked up on the calling thread alone. */
constexpr size_t kSharedWorkRecords = 1024;
}  // namespace

// Every column starts left-aligned until SetColumnAlignment changes it.
CResultsModel::CResultsModel(QObject* parent) : QAbstractItemModel(parent) {
  std::fill(std::begin(m_alignments), std::end(m_alignments), Qt::AlignLeft);
}

// One record is made per file of each non-null group. Its group index is the group's slot in
// GetGroups, null slots included. A negative duplicate count reserves nothing.
void CResultsModel::LoadRecords(const CDupList& list, bool imported) {
  beginResetModel();
  m_rows.clear();
  m_headings.clear();
  m_order.clear();
  m_records.clear();
  m_records.reserve(static_cast<size_t>(std::max(0, list.GetDuplicateCount())));
  const auto& groups = list.GetGroups();
  for (size_t g = 0; g < groups.size(); ++g) {
    if (!groups[g]) continue;
    for (CDupFileInfo& file : groups[g]->GetFiles()) m_records.emplace_back(&file, static_cast<uint32_t>(g), imported);
  }
  // Keys reuses cached keys whenever their count equals the record count. A new load with the same
  // number of records would otherwise reuse stale keys.
  ForgetSortKeys();
  // The rows stay empty until Populate or ShowArranged. The current settings count as shown, and
  // any pending arrangement is dropped because its indices refer to the old records.
  m_shown = m_settings;
  m_arranged = {};
  endResetModel();
}

// shrink_to_fit also returns the memory, not only the contents.
void CResultsModel::ForgetSortKeys() {
  for (auto& byColumn : m_keys)
    for (std::vector<uint64_t>& keys : byColumn) {
      keys.clear();
      keys.shrink_to_fit();
    }
  m_markKeys.clear();
  m_markKeys.shrink_to_fit();
}

// Mark keys are not lasting because marks change by hand, so they are recomputed on every call
// into m_markKeys. The cache is valid only until the next such call.
const std::vector<uint64_t>& CResultsModel::Keys(int column, bool forHeadings) {
  if (!CResultSortKeys::IsLasting(column)) {
    m_markKeys = CResultSortKeys::Compute(m_records, column, forHeadings);
    return m_markKeys;
  }
  // Only the name column has keys of its own for headings (the lower-cased name).
  std::vector<uint64_t>& keys = m_keys[forHeadings && column == kColName ? 1 : 0][column];
  // The cache is judged only by size. For example, 500 records and 500 cached size keys means no
  // recomputation.
  if (keys.size() != m_records.size()) keys = CResultSortKeys::Compute(m_records, column, forHeadings);
  return keys;
}

// Same reset as LoadRecords but with no records, and every vector also gives back its memory.
void CResultsModel::ClearRecords() {
  beginResetModel();
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_headings.clear();
  m_headings.shrink_to_fit();
  m_order.clear();
  m_order.shrink_to_fit();
  m_records.clear();
  m_records.shrink_to_fit();
  ForgetSortKeys();
  m_shown = m_settings;
  m_arranged = {};
  endResetModel();
}

void CResultsModel::SetTextFilter(const QString& text, bool nameOnly) {
  // An empty text stores no filter at all. Only the pending settings change; the view shows the
  // new filter after Arrange and ShowArranged.
  m_settings.filter = text.isEmpty() ? nullptr : std::make_shared<const CResultTextFilter>(text, nameOnly);
}

void CResultsModel::Populate() {
  // Runs the whole arrangement on the calling thread with no progress and no way to stop, then
  // shows it.
  Arrange();
  ShowArranged();
}

bool CResultsModel::WantsOwners() const {
  // A filter that reads every cell needs every record's owner.
  if (m_settings.filter && m_settings.filter->ReadsEveryCell()) return true;
  if (m_settings.groupColumn != kColOwner && m_settings.sortColumn != kColOwner) return false;
  // Cached owner keys of full size mean the owner texts were already read, so no lookup is needed.
  if (m_keys[0][kColOwner].size() == m_records.size()) return false;
  return std::any_of(m_records.begin(), m_records.end(),
                     [](const CDupFileRecord& record) { return !record.GetFile()->HasOwner(); });
}

size_t CResultsModel::SlowSteps() const {
  // The steps count the same units the done counter receives: one per record for the owner lookup,
  // and one per record for the filter only when it reads every cell.
  size_t steps = WantsOwners() ? m_records.size() : 0;
  if (m_settings.filter && m_settings.filter->ReadsEveryCell()) steps += m_records.size();
  return steps;
}

bool CResultsModel::Arrange(CTaskProgress* progress) {
  // Cleared first so that an arrangement that stops partway leaves nothing for ShowArranged to
  // show.
  m_arranged = {};
  const CCancelToken* stop = progress != nullptr ? &progress->stop : nullptr;
  std::atomic<size_t>* done = progress != nullptr ? &progress->done : nullptr;
  // Between the passes the progress is told how far the work got, which also asks whether to go on.
  const auto stopped = [progress] { return progress != nullptr && !progress->Advance(progress->done.load()); };
  // Threads for the look-ups and the filter: a few records are left to this one.
  const unsigned threads = m_records.size() >= kSharedWorkRecords ? FileCheckThreads() : 1;

  Arrangement arranged;
  arranged.settings = m_settings;
  const CResultTextFilter* filter = arranged.settings.filter.get();
  // Owners are looked up before filtering and sorting, because both can read owner texts.
  if (WantsOwners()) {
    std::vector<const CDupFileInfo*> files(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) files[i] = m_records[i].GetFile();
    CDupFileInfo::LookUpOwners(files, threads, stop, done);
    if (stopped()) return false;
  }
  std::vector<uint32_t>& order = arranged.order;
  if (filter != nullptr && !filter->ShowsAll()) {
    std::vector<uint8_t> shown;
    // The filter adds to done only when it reads every cell, matching SlowSteps. A false answer
    // means it was stopped, and the unfinished arrangement is discarded.
    if (!filter->Apply(m_records, shown, threads, stop, filter->ReadsEveryCell() ? done : nullptr)) return false;
    order.reserve(m_records.size());
    // Filtered indices are pushed in ascending order, so the order starts in list order either
    // way.
    for (uint32_t i = 0; i < shown.size(); ++i)
      if (shown[i] != 0) order.push_back(i);
  } else {
    order.resize(m_records.size());
    std::iota(order.begin(), order.end(), 0u);
  }
  // SortRows may compute and cache keys through Keys, which is why Arrange is not const.
  SortRows(arranged.settings, order, arranged.headings);
  if (stopped()) return false;
  arranged.ready = true;
  m_arranged = std::move(arranged);
  return true;
}

// Does nothing unless an Arrange has finished. The arrangement's settings become the shown ones
// that HeadingCaption reads.
void CResultsModel::ShowArranged() {
  if (!m_arranged.ready) return;
  beginResetModel();
  m_order = std::move(m_arranged.order);
  m_headings = std::move(m_arranged.headings);
  m_shown = std::move(m_arranged.settings);
  m_arranged = {};
  BuildDisplayRows();
  endResetModel();
}

void CResultsModel::RestoreShownSettings() {
  // Drops pending settings and any unshown arrangement, returning to what is on screen.
  m_settings = m_shown;
  m_arranged = {};
}

// Groups first by the group column's heading keys, then sorts inside each heading by the sort
// column. Out-of-range columns turn either step off.
void CResultsModel::SortRows(const Settings& settings, std::vector<uint32_t>& order, std::vector<Heading>& headings) {
  headings.clear();
  const bool grouped = settings.groupColumn >= 0 && settings.groupColumn < kResultColumnCount;
  const bool sorted = settings.sortColumn >= 0 && settings.sortColumn < kResultColumnCount;
  if (!grouped && !sorted) return;

  // Sorts positions [begin, end) of the order by the key, the record's position in the list breaking ties.
  struct Item {
    uint64_t key;
    uint32_t record;
  };
  std::vector<Item> items;
  std::vector<uint32_t> counts;
  const auto sortRange = [&](size_t begin, size_t end, const std::vector<uint64_t>& keys, bool ascending) {
    if (end - begin < 2) return;
    // Keys that are ranks (texts) or marks are small numbers: a counting sort keeps list order in one pass.
    uint64_t largest = 0;
    for (size_t i = begin; i < end; ++i) largest = std::max(largest, keys[order[i]]);
    // Small keys use a counting sort. For example, keys 2, 0, 2 give largest 2 < 12, so counts are
    // [0,1,0,2], prefix sums give [0,1,1,3], and the records are placed in slots 1, 0, 2. Equal
    // keys keep their incoming order.
    if (largest < 4 * (end - begin)) {
      // The extra slot shifts counts by one, so after the prefix sums counts[k] is the first slot
      // for key k. Descending order uses largest - key, which puts the largest key in slot 0.
      counts.assign(largest + 2, 0);
      for (size_t i = begin; i < end; ++i) ++counts[(ascending ? keys[order[i]] : largest - keys[order[i]]) + 1];
      for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
      items.resize(end - begin);
      for (size_t i = begin; i < end; ++i) {
        const uint32_t record = order[i];
        items[counts[ascending ? keys[record] : largest - keys[record]]++].record = record;
      }
      for (size_t i = begin; i < end; ++i) order[i] = items[i - begin].record;
      return;
    }
    items.resize(end - begin);
    for (size_t i = begin; i < end; ++i) {
      const uint32_t record = order[i];
      // Bitwise NOT reverses unsigned order for descending sorts. Ties still go to the lower
      // record index in both directions.
      items[i - begin] = {ascending ? keys[record] : ~keys[record], record};
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.record < b.record; });
    for (size_t i = begin; i < end; ++i) order[i] = items[i - begin].record;
  };

  if (grouped) {
    const std::vector<uint64_t>& headingKeys = Keys(settings.groupColumn, true);
    // Records of one group follow each other in the list, so ties broken by position keep each group together.
    sortRange(0, order.size(), headingKeys, settings.groupOrder == Qt::AscendingOrder);
    // For columns that IsMatchableColumn accepts, headings also split where the group index
    // changes.
    FormHeadings(order, headingKeys, IsMatchableColumn(settings.groupColumn), headings);
  }
  if (sorted) {
    const std::vector<uint64_t>& sortKeys = Keys(settings.sortColumn, false);
    const bool ascending = settings.sortOrder == Qt::AscendingOrder;
    // With no headings (not grouped, or nothing shown) the whole order is sorted. Otherwise each
    // heading's range is sorted in place, so the headings keep their order.
    if (headings.empty()) sortRange(0, order.size(), sortKeys, ascending);
    for (const Heading& heading : headings)
      sortRange(heading.first, heading.first + heading.count, sortKeys, ascending);
  }
}

// A heading starts at position 0 and wherever the key changes, or, with perGroup, where the group
// changes. For example, keys 5, 5, 7 with groups 0, 1, 1 give headings {0,1}, {1,1}, {2,1};
// without perGroup they give {0,2}, {2,1}.
void CResultsModel::FormHeadings(const std::vector<uint32_t>& order, const std::vector<uint64_t>& headingKeys,
                                 bool perGroup, std::vector<Heading>& headings) const {
  headings.clear();
  for (uint32_t i = 0; i < order.size(); ++i) {
    const uint32_t record = order[i];
    bool starts = i == 0;
    if (!starts) {
      const uint32_t previous = order[i - 1];
      starts = headingKeys[record] != headingKeys[previous] ||
               (perGroup && m_records[record].GetGroupIndex() != m_records[previous].GetGroupIndex());
    }
    // New headings start expanded with a count of 0, and the next line counts the record that
    // opened them.
    if (starts) headings.push_back({i, 0, true});
    ++headings.back().count;
  }
}

// A row entry is either a record index or kHeadingBit OR'd with a heading index. A collapsed
// heading contributes only its own row.
void CResultsModel::BuildDisplayRows() {
  m_rows.clear();
  if (m_headings.empty()) {
    m_rows = m_order;
    return;
  }
  m_rows.reserve(m_order.size() + m_headings.size());
  for (uint32_t h = 0; h < m_headings.size(); ++h) {
    m_rows.push_back(kHeadingBit | h);
    if (m_headings[h].expanded)
      m_rows.insert(m_rows.end(), m_order.begin() + m_headings[h].first,
                    m_order.begin() + m_headings[h].first + m_headings[h].count);
  }
}

void CResultsModel::SetHeaderIcons(const QIcon& iconColumn, const QIcon& markColumn) {
  m_headerIcons[0] = iconColumn;
  m_headerIcons[1] = markColumn;
  // One change signal covers the sections from the icon column to the mark column.
  emit headerDataChanged(Qt::Horizontal, kColIcon, kColMark);
}

// Out-of-range rows answer false rather than failing.
bool CResultsModel::IsHeadingRow(int row) const {
  return row >= 0 && static_cast<size_t>(row) < m_rows.size() && (m_rows[static_cast<size_t>(row)] & kHeadingBit) != 0;
}

// Answers null for heading rows and out-of-range rows, so callers can tell file rows apart.
const CDupFileRecord* CResultsModel::RecordAt(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return nullptr;
  const uint32_t entry = m_rows[static_cast<size_t>(row)];
  return (entry & kHeadingBit) != 0 ? nullptr : &m_records[entry];
}

// The caption is taken from the heading's first record, using the shown settings rather than
// pending ones. The long form is used when the group column is the long-caption column.
QString CResultsModel::HeadingCaption(int row) const {
  if (!IsHeadingRow(row)) return {};
  const Heading& heading = m_headings[m_rows[static_cast<size_t>(row)] & ~kHeadingBit];
  const CDupFileRecord& first = m_records[m_order[heading.first]];
  return QString::fromStdString(
      first.GetGroupCaption(m_shown.groupColumn, m_shown.groupColumn == m_shown.longCaptionColumn));
}

bool CResultsModel::IsHeadingExpanded(int row) const {
  return IsHeadingRow(row) && m_headings[m_rows[static_cast<size_t>(row)] & ~kHeadingBit].expanded;
}

void CResultsModel::SetHeadingExpanded(int row, bool expanded) {
  if (!IsHeadingRow(row)) return;
  Heading& heading = m_headings[m_rows[static_cast<size_t>(row)] & ~kHeadingBit];
  // Nothing changes when the state already matches or the heading has no records.
  if (heading.expanded == expanded || heading.count == 0) return;
  const auto at = m_rows.begin() + row + 1;
  const int last = row + static_cast<int>(heading.count);
  // Inserts or removes exactly the heading's records directly below it. For example, a heading at
  // row 3 with count 4 adds or drops rows 4 to 7. The begin and end calls keep attached views in
  // step.
  if (expanded) {
    beginInsertRows(QModelIndex(), row + 1, last);
    m_rows.insert(at, m_order.begin() + heading.first, m_order.begin() + heading.first + heading.count);
    heading.expanded = true;
    endInsertRows();
  } else {
    beginRemoveRows(QModelIndex(), row + 1, last);
    m_rows.erase(at, at + heading.count);
    heading.expanded = false;
    endRemoveRows();
  }
  const QModelIndex headingIndex = index(row, 0);
  emit dataChanged(headingIndex, headingIndex, {kExpandedRole});
}

void CResultsModel::SetAllHeadingsExpanded(bool expanded) {
  if (m_headings.empty()) return;
  // A single reset replaces many separate insert and remove notices.
  beginResetModel();
  for (Heading& heading : m_headings) heading.expanded = expanded;
  BuildDisplayRows();
  endResetModel();
}

std::span<const uint32_t> CResultsModel::HeadingRecords(int row) const {
  if (!IsHeadingRow(row)) return {};
  const Heading& heading = m_headings[m_rows[static_cast<size_t>(row)] & ~kHeadingBit];
  // The records come in display order even while the heading is collapsed.
  return std::span<const uint32_t>(m_order).subspan(heading.first, heading.count);
}

int CResultsModel::HeadingRowOf(int row) const {
  // Walks upward to the nearest heading row. It answers -1 for heading rows, for invalid rows and
  // when no heading lies above.
  if (RecordAt(row) == nullptr) return -1;
  for (int above = row - 1; above >= 0; --above)
    if (IsHeadingRow(above)) return above;
  return -1;
}

Qt::Alignment CResultsModel::ColumnAlignment(int column) const {
  return column >= 0 && column < kResultColumnCount ? m_alignments[column] : Qt::Alignment(Qt::AlignLeft);
}

void CResultsModel::SetColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= kResultColumnCount || m_alignments[column] == alignment) return;
  m_alignments[column] = alignment;
  emit headerDataChanged(Qt::Horizontal, column, column);
  if (!m_rows.empty()) emit dataChanged(index(0, column), index(static_cast<int>(m_rows.size()) - 1, column));
}

void CResultsModel::RefreshTexts() {
  // Marks every cell changed, for instance after the size display unit changes.
  if (!m_rows.empty()) emit dataChanged(index(0, 0), index(static_cast<int>(m_rows.size()) - 1, kResultColumnCount - 1));
}

// The model is flat: no index has a parent and none has children.
QModelIndex CResultsModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || column >= kResultColumnCount ||
      static_cast<size_t>(row) >= m_rows.size())
    return {};
  return createIndex(row, column);
}

QModelIndex CResultsModel::parent(const QModelIndex&) const { return {}; }

int CResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kResultColumnCount; }

QVariant CResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row();
  // Heading rows answer only the heading role, the expanded role and a caption in column 0.
  if (IsHeadingRow(row)) {
    if (role == kHeadingRole) return true;
    if (role == kExpandedRole) return IsHeadingExpanded(row);
    if (role == Qt::DisplayRole && index.column() == 0) return HeadingCaption(row);
    return {};
  }
  const CDupFileRecord* record = RecordAt(row);
  if (record == nullptr) return {};
  if (role == kHeadingRole) return false;
  return FileData(*record, index.column(), role);
}

QVariant CResultsModel::FileData(const CDupFileRecord& record, int column, int role) const {
  switch (role) {
    case Qt::DisplayRole:
      if (column == kColIcon || column == kColMark) return {};
      return QString::fromStdString(record.GetCaption(column));
    case Qt::DecorationRole:
      if (column == kColIcon && m_iconProvider) return m_iconProvider(record.GetFile()->GetExtension());
      return {};
    // The column is within range here because index() creates no index outside the columns.
    case Qt::TextAlignmentRole: return QVariant::fromValue(m_alignments[column] | Qt::AlignVCenter);
    case Qt::CheckStateRole:
      if (column == kColMark) return record.IsMarked() ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::ForegroundRole: {
      const std::optional<COLORREF> color = record.GetTextColor();
      if (!color) return {};
      return QColor(GetRValue(*color), GetGValue(*color), GetBValue(*color));
    }
    case Qt::FontRole:
      // A marked file's name is shown bold only while the appearance setting is non-zero.
      if (column == kColName && record.IsMarked() && CAppearanceSettings::GetInstance().ReportShowMarkedBold() != 0)
        return m_boldFont;
      return {};
    default: return {};
  }
}

bool CResultsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the check state of the mark cell can be edited.
  if (!index.isValid() || index.column() != kColMark || role != Qt::CheckStateRole) return false;
  const CDupFileRecord* record = RecordAt(index.row());
  if (record == nullptr) return false;
  record->SetMarked(value.toInt() == Qt::Checked);
  // The change spans the mark and name cells, because the name's font depends on the mark. Mark
  // keys are not cached, so no key needs to be forgotten.
  emit dataChanged(this->index(index.row(), kColMark), this->index(index.row(), kColName));
  return true;
}

Qt::ItemFlags CResultsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only file rows get a checkbox, and only in the mark column.
  if (index.column() == kColMark && !IsHeadingRow(index.row())) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant CResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kResultColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(GetResultColumnInfo(section).caption);
  // Header icons are answered only for sections up to the mark column.
  if (role == Qt::DecorationRole && section <= kColMark) return m_headerIcons[section];
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(m_alignments[section] | Qt::AlignVCenter);
  return {};
}
