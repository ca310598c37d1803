// The flat item model of the results report: heading rows and file rows over the engine's duplicate list.
#pragma once

#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "results/DupFileRecord.h"
#include "results/ResultColumns.h"
#include "results/ResultTextFilter.h"

class CDupList;
struct CTaskProgress;

/**
 * One flat list of display rows: when grouped, a heading row before the file rows of each heading. Cell
 * texts are computed in data() from the engine's records; the model holds only pointers and row indices.
 * Populate() filters, sorts on raw-value keys and forms the headings in one pass. Headings of the
 * matchable columns (name, size, modified, hash) are per duplicate group, so two groups with equal heading
 * texts keep a heading each. The keys of a column are built once per load of the records and reused by
 * every later grouping and sorting (the mark column's, which change by hand, are built each time).
 *
 * Populate is two steps, so that work that asks the file system (owners) or reads every cell of a million
 * rows can run off the GUI thread: Arrange works out the new rows from the settings set since, and
 * ShowArranged shows them. Until then the rows shown, and their headings' texts, stay as they were; a
 * stopped Arrange leaves them so, and RestoreShownSettings puts the settings back to theirs.
 */
class CResultsModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  /** Data role answering true on heading rows. */
  static constexpr int kHeadingRole = Qt::UserRole + 1;
  /** Data role answering whether a heading row is expanded. */
  static constexpr int kExpandedRole = Qt::UserRole + 2;

  using IconProvider = std::function<QIcon(const std::string& extension)>;

  explicit CResultsModel(QObject* parent = nullptr);

  /** Builds one record per file of every group of `list`, in list order (null groups skipped); not populated. */
  void LoadRecords(const CDupList& list, bool imported);
  /** Drops every record and row; afterwards the model touches no file record. */
  void ClearRecords();
  /** Filters, sorts and groups the records into display rows (a model reset): Arrange, then ShowArranged. */
  void Populate();
  /**
   * The steps of the slow part of the next Arrange, for a progress count: the records whose owners it
   * looks up (for the owner column's keys, or for a filter on every cell) and the records a filter on every
   * cell reads. 0 when it asks nothing of the file system and reads names only.
   */
  size_t SlowSteps() const;
  /**
   * Works out the rows of the settings made since the last one shown: filter, keys, sort and headings,
   * sharing the slow parts among threads. What the views see does not change, so it may run on a worker
   * thread while the GUI thread paints, as long as no one loads, clears or sorts the records meanwhile.
   * `progress`, when given, counts the SlowSteps done and stops the work when asked; the answer is then
   * false and nothing is kept. Owners looked up stay with their files.
   */
  bool Arrange(CTaskProgress* progress = nullptr);
  /** Shows the rows the last completed Arrange worked out (a model reset); nothing when there are none. */
  void ShowArranged();
  /** Sets the grouping, sorting and filter back to those of the rows shown, and drops an arrangement not shown. */
  void RestoreShownSettings();

  const std::vector<CDupFileRecord>& Records() const { return m_records; }

  /** Groups by a column (-1: not grouped); takes effect at the next Populate. */
  void SetGroupColumn(int column) { m_settings.groupColumn = column; }
  int GroupColumn() const { return m_settings.groupColumn; }
  void SetGroupOrder(Qt::SortOrder order) { m_settings.groupOrder = order; }
  Qt::SortOrder GroupOrder() const { return m_settings.groupOrder; }
  /** Sorts the rows of each heading by a column (-1: list order); takes effect at the next Populate. */
  void SetSortColumn(int column, Qt::SortOrder order) {
    m_settings.sortColumn = column;
    m_settings.sortOrder = order;
  }
  int SortColumn() const { return m_settings.sortColumn; }
  Qt::SortOrder SortOrder() const { return m_settings.sortOrder; }
  /** The column whose headings use the long form (count and total of the group); -1 for none. */
  void SetLongCaptionColumn(int column) { m_settings.longCaptionColumn = column; }
  int LongCaptionColumn() const { return m_settings.longCaptionColumn; }
  /**
   * From the next Populate, shows only the records that contain `text` in their name or, unless `nameOnly`,
   * in any cell (letter case ignored); an empty text shows every record.
   */
  void SetTextFilter(const QString& text, bool nameOnly);
  /** The small icon of a file row's extension. */
  void SetIconProvider(IconProvider provider) { m_iconProvider = std::move(provider); }
  /** The font of a marked file's name when marked names are bold. */
  void SetBoldFont(const QFont& font) { m_boldFont = font; }
  /** Header pictures of the icon and mark columns. */
  void SetHeaderIcons(const QIcon& iconColumn, const QIcon& markColumn);

  /** True when the display row is a heading. */
  bool IsHeadingRow(int row) const;
  /** The record of a file row; null for heading rows and rows out of range. */
  const CDupFileRecord* RecordAt(int row) const;
  /** The text of a heading row. */
  QString HeadingCaption(int row) const;
  bool IsHeadingExpanded(int row) const;
  /** Expands or collapses a heading row. */
  void SetHeadingExpanded(int row, bool expanded);
  /** Expands or collapses every heading at once. */
  void SetAllHeadingsExpanded(bool expanded);
  /** The records (indices into Records()) under a heading row, also when it is collapsed; empty for other rows. */
  std::span<const uint32_t> HeadingRecords(int row) const;
  /** The display row of the heading above a file row; -1 when the row has none (not grouped, or not a file row). */
  int HeadingRowOf(int row) const;
  /** The alignment of a column's texts (left unless set). */
  Qt::Alignment ColumnAlignment(int column) const;
  /** Aligns a column's texts left, right or centred. */
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  /** The number of headings (0 when not grouped). */
  int HeadingCount() const { return static_cast<int>(m_headings.size()); }
  /** The number of records that passed the filter. */
  int DisplayedRecordCount() const { return static_cast<int>(m_order.size()); }
  /** Records that passed the filter, in display order (also those under collapsed headings). */
  const std::vector<uint32_t>& DisplayOrder() const { return m_order; }
  /** Tells the views that the texts of every row may have changed (size unit, marks). */
  void RefreshTexts();
  /** Forgets the built sort and heading keys (a file was renamed); the next Populate builds them again. */
  void ForgetSortKeys();

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  struct Heading {
    uint32_t first = 0;  ///< position of its first record in m_order
    uint32_t count = 0;
    bool expanded = true;
  };
  /** What the rows follow: grouping, sorting, the headings' form and the filter. */
  struct Settings {
    int groupColumn = -1;
    Qt::SortOrder groupOrder = Qt::AscendingOrder;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    int longCaptionColumn = -1;
    std::shared_ptr<const CResultTextFilter> filter;  ///< null: every record shows
  };
  /** Rows worked out by Arrange and not yet shown. */
  struct Arrangement {
    bool ready = false;
    Settings settings;
    std::vector<uint32_t> order;
    std::vector<Heading> headings;
  };
  static constexpr uint32_t kHeadingBit = 0x80000000u;

  /** True when Arrange looks up owners: for the owner column's keys, or for a filter on every cell. */
  bool WantsOwners() const;
  /** Filtered, sorted records and their headings for `settings`. */
  void SortRows(const Settings& settings, std::vector<uint32_t>& order, std::vector<Heading>& headings);
  /** The keys of a column for every record, built on first use after a load. */
  const std::vector<uint64_t>& Keys(int column, bool forHeadings);
  void FormHeadings(const std::vector<uint32_t>& order, const std::vector<uint64_t>& headingKeys, bool perGroup,
                    std::vector<Heading>& headings) const;
  void BuildDisplayRows();
  QVariant FileData(const CDupFileRecord& record, int column, int role) const;

  std::vector<CDupFileRecord> m_records;
  std::vector<uint32_t> m_order;
  std::vector<Heading> m_headings;
  std::vector<uint32_t> m_rows;
  std::vector<uint64_t> m_keys[2][kResultColumnCount];  // [for headings][column], empty until built
  std::vector<uint64_t> m_markKeys;
  Settings m_settings;  // of the next arrangement
  Settings m_shown;     // of the rows shown
  Arrangement m_arranged;
  IconProvider m_iconProvider;
  QFont m_boldFont;
  QIcon m_headerIcons[2];
  Qt::Alignment m_alignments[kResultColumnCount];
};
