// The results view: columns, options, saved layout, population from the engine and row drawing.
#include "results/PairhoundView.h"

#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdint>

#include "engine/DupList.h"
#include "engine/FolderEnumThread.h"
#include "engine/GeneralSettings.h"
#include "engine/NotifyHub.h"
#include "engine/ProjectSettings.h"
#include "results/BackgroundTask.h"
#include "results/ColumnWidthFit.h"
#include "results/FieldChooser.h"
#include "results/ResultColumns.h"
#include "results/ResultViewCommands.h"
#include "results/SessionComboHistory.h"
#include "settings/SizeDisplaySettings.h"
#include "ui/SystemImageList.h"
#include "ui/WaitCursor.h"

namespace {
constexpr quint32 kStateMagic = 0x474D5253;  // "GMRS"
// 1: header, grouping and sorting; 2: also whether the widths were settled (by the user or the first results).
constexpr qint32 kStateVersion = 2;
constexpr int kHeadingButtonWidth = 20;
// The rows measured when the columns are sized to their texts (and when the user asks a column to fit its texts):
// every row of most scans, so that no long name is missed, and few enough that a million rows do not hold up the
// window.
constexpr int kMeasuredRows = 5000;

/** Makes every row as tall as the paint manager says the report's fonts need. */
class CRowHeightDelegate : public QStyledItemDelegate {
 public:
  CRowHeightDelegate(const CDupReportPaintManager& paint, QObject* parent) : QStyledItemDelegate(parent), m_paint(paint) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), m_paint.RowHeight()));
    return size;
  }

 private:
  const CDupReportPaintManager& m_paint;
};

QIcon CheckBoxPicture(const QWidget* widget) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QStyleOptionButton option;
  option.rect = QRect(1, 1, 14, 14);
  option.state = QStyle::State_On | QStyle::State_Enabled;
  widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
  return QIcon(pixmap);
}
}  // namespace

CPairhoundView::CPairhoundView(QWidget* parent, CDupList* list)
    : QTreeView(parent), m_list(list != nullptr ? list : &CDupList::GetInstance()), m_model(new CResultsModel(this)) {
  m_paint.SetShadeGroupHeadings(m_shadeGroupHeadings.Get());
  m_paint.SetGridStyle(CDupReportPaintManager::GridStyleFromStored(m_gridStyle.Get()));
  m_paint.RefreshMetrics(font(), palette());

  m_model->SetBoldFont(m_paint.BoldTextFont());
  m_model->SetIconProvider([](const std::string& extension) {
    CSystemImageList& icons = CSystemImageList::GetInstance();
    return icons.GetIcon(icons.GetIconIndexByExt(extension.c_str()));
  });
  m_model->SetHeaderIcons(QFileIconProvider().icon(QFileIconProvider::File), CheckBoxPicture(this));

  setModel(m_model);
  setItemDelegate(new CRowHeightDelegate(m_paint, this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  CreateColumns();

  m_runDialog = [](QDialog& dialog) { return dialog.exec(); };
  m_isScanning = [] { return CFolderEnumThread::GetInstance().IsScanning(); };
  m_groupBox = new QLabel(this);
  m_groupBox->setFrameShape(QFrame::StyledPanel);
  m_groupBox->setContentsMargins(4, 0, 4, 0);
  m_groupBox->hide();

  connect(header(), &QHeaderView::sectionClicked, this, &CPairhoundView::OnHeaderClicked);
  // A width the user drags is one the first results must not change. A width set other than by filling the view (a
  // drag, a best fit, a column shown again, a restored layout) is the one that column fills the view from; a column
  // being hidden is not. The column the user sizes keeps its width while the others make room for it.
  header()->viewport()->installEventFilter(this);
  connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
    if (m_sizingColumns || newSize == 0) return;
    m_referenceWidths[static_cast<size_t>(column)] = newSize;
    if (!m_headerPressed) return;
    m_widthsSettled = true;
    m_heldColumn = column;
    ApplyAutoColumnSizing();
  });
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header(), &QHeaderView::customContextMenuRequested, this, &CPairhoundView::OnHeaderRClick);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CPairhoundView::OnReportSelChanged);
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ++m_rowsGeneration; });
  connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { ++m_rowsGeneration; });
  connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { ++m_rowsGeneration; });

  GroupByShownColumn(kColName);
  LoadReportState();
  UpdateSortIndicator();

  CNotifyHub& hub = CNotifyHub::GetInstance();
  hub.Subscribe(this, WM_DUP_GROUP_FOUND);
  hub.Subscribe(this, WM_OPERATION_STARTED);
  hub.Subscribe(this, WM_OPERATION_FINISHED);

  m_commands = new CResultViewCommands(*this);
  connect(this, &CPairhoundView::populated, this, &CPairhoundView::UpdateCommandStates);
  connect(this, &CPairhoundView::populated, this, &CPairhoundView::UpdateGroupBoxText);
}

CPairhoundView::~CPairhoundView() {
  CNotifyHub::GetInstance().Unsubscribe(this);
  SaveReportState();
}

void CPairhoundView::CreateColumns() {
  QHeaderView* columns = header();
  columns->setSectionsMovable(true);
  columns->setSectionsClickable(true);
  columns->setStretchLastSection(false);
  columns->setSortIndicatorShown(true);
  columns->setMinimumSectionSize(18);
  columns->setResizeContentsPrecision(kMeasuredRows);
  for (int c = 0; c < kResultColumnCount; ++c) {
    const ResultColumnInfo& info = GetResultColumnInfo(c);
    columns->resizeSection(c, info.width);
    columns->setSectionResizeMode(c, info.autoSize ? QHeaderView::Interactive : QHeaderView::Fixed);
    setColumnHidden(c, !info.visible);
    m_referenceWidths[static_cast<size_t>(c)] = info.width;
  }
}

void CPairhoundView::ReleaseRecords() {
  m_model->ClearRecords();
  emit populated();
}

void CPairhoundView::ReloadRecords() { m_model->LoadRecords(*m_list, m_imported); }

bool CPairhoundView::RefreshReport() { return ArrangeRows(true); }

void CPairhoundView::Populate() {
  ReloadRecords();
  ArrangeRows(false);
}

bool CPairhoundView::ArrangeRows(bool stoppable) {
  ApplyTextFilter();
  m_model->SetLongCaptionColumn(GetAutoGroupColumn());
  if (const size_t steps = m_model->SlowSteps(); steps == 0) {
    const CWaitCursor wait;
    m_model->Arrange();
  } else {
    bool arranged = false;
    const bool completed = RunInBackground(
        this, QStringLiteral("正在整理结果…"), steps,
        [&](CTaskProgress& progress) { arranged = m_model->Arrange(&progress); }, stoppable);
    if (!completed || !arranged) {
      m_model->RestoreShownSettings();
      m_textFilter = m_shownTextFilter;
      UpdateSortIndicator();
      return false;
    }
  }
  const CWaitCursor wait;
  m_shownTextFilter = m_textFilter;
  m_model->ShowArranged();
  FitColumnsWhenDue();
  UpdateSortIndicator();
  emit populated();
  return true;
}

int CPairhoundView::GetAutoGroupColumn() {
  const CFileMatchOptions& options = CProjectSettings::GetInstance().MatchOptions;
  if (options.MatchFileNames != 0) return kColName;
  if (options.MatchContents != 0) return kColHash;
  if (options.MatchFileSizes != 0) return kColSize;
  if (options.MatchLastMod != 0) return kColModified;
  return -1;
}

void CPairhoundView::GroupByShownColumn(int column) {
  if (column < 0 || column >= kResultColumnCount || isColumnHidden(column)) return;
  m_model->SetGroupColumn(column);
  m_model->SetGroupOrder(Qt::AscendingOrder);
  UpdateSortIndicator();
}

void CPairhoundView::SortByColumn(int column, Qt::SortOrder order) {
  m_model->SetSortColumn(column >= 0 && column < kResultColumnCount ? column : -1, order);
  RefreshReport();
}

void CPairhoundView::SortByHeaderMenu(int column, Qt::SortOrder order) {
  if (!m_groupBySortedCol.Get()) {
    SortByColumn(column, order);
    return;
  }
  m_model->SetGroupColumn(column);
  m_model->SetGroupOrder(order);
  RefreshReport();
}

void CPairhoundView::SetGroupBySortedCol(bool on) {
  if (m_groupBySortedCol.Get() == on) return;
  m_groupBySortedCol.Set(on);
  if (!on) return;
  m_model->SetGroupColumn(m_model->SortColumn());
  m_model->SetGroupOrder(m_model->SortOrder());
  m_model->SetSortColumn(-1, Qt::AscendingOrder);
  if (!RefreshReport()) m_groupBySortedCol.Set(false);
}

void CPairhoundView::SetAutoColumnSizing(bool on) {
  m_autoColumnSizing.Set(on);
  ApplyAutoColumnSizing();
}

void CPairhoundView::SetShadeGroupHeadings(bool on) {
  m_paint.SetShadeGroupHeadings(on);
  m_shadeGroupHeadings.Set(on);
  viewport()->update();
}

void CPairhoundView::SetReportGridStyle(EGridStyle style) {
  m_paint.SetGridStyle(style);
  m_gridStyle.Set(static_cast<int32_t>(m_paint.GridStyle()));
  viewport()->update();
}

void CPairhoundView::SetFileSizeDisplayType(ESizeDisplay unit) {
  CSizeDisplaySettings::GetInstance().SetFileSizeDisplayType(unit);
  m_model->RefreshTexts();
}

ESizeDisplay CPairhoundView::FileSizeDisplayType() const {
  return CSizeDisplaySettings::GetInstance().FileSizeDisplayType();
}

void CPairhoundView::SetColumnVisible(int column, bool visible) {
  if (column < 0 || column >= kResultColumnCount || IsColumnVisible(column) == visible) return;
  setColumnHidden(column, !visible);
  ApplyAutoColumnSizing();
  emit columnsChanged();
}

CFieldChooser* CPairhoundView::CreateFieldChooser(QWidget* parent) { return new CFieldChooser(this, parent); }

void CPairhoundView::SaveReportState() {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kStateMagic << kStateVersion << header()->saveState() << qint32(m_model->GroupColumn())
      << qint32(m_model->GroupOrder()) << qint32(m_model->SortColumn()) << qint32(m_model->SortOrder())
      << m_widthsSettled;
  m_state.Set(bytes);
}

bool CPairhoundView::LoadReportState() {
  const QByteArray& bytes = m_state.Get();
  if (bytes.isEmpty()) return false;
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint32 version = 0, groupColumn = -1, groupOrder = 0, sortColumn = -1, sortOrder = 0;
  QByteArray headerState;
  // A layout saved before the flag was kept has the widths its user left.
  bool widthsSettled = true;
  in >> magic >> version >> headerState >> groupColumn >> groupOrder >> sortColumn >> sortOrder;
  if (version >= 2) in >> widthsSettled;
  const auto validColumn = [](qint32 c) { return c >= -1 && c < kResultColumnCount; };
  const auto validOrder = [](qint32 o) { return o == Qt::AscendingOrder || o == Qt::DescendingOrder; };
  if (in.status() != QDataStream::Ok || magic != kStateMagic || version < 1 || version > kStateVersion ||
      !validColumn(groupColumn) || !validColumn(sortColumn) || !validOrder(groupOrder) || !validOrder(sortOrder))
    return false;
  const QByteArray previous = header()->saveState();
  if (!header()->restoreState(headerState) || header()->count() != kResultColumnCount) {
    header()->restoreState(previous);
    return false;
  }
  // The columns fill the view from the widths restored.
  for (int c = 0; c < kResultColumnCount; ++c)
    if (!isColumnHidden(c)) m_referenceWidths[static_cast<size_t>(c)] = columnWidth(c);
  m_model->SetGroupColumn(groupColumn);
  m_model->SetGroupOrder(static_cast<Qt::SortOrder>(groupOrder));
  m_model->SetSortColumn(sortColumn, static_cast<Qt::SortOrder>(sortOrder));
  UpdateSortIndicator();
  m_widthsSettled = widthsSettled;
  emit columnsChanged();
  return true;
}

void CPairhoundView::OnHubMessage(const HubMessage& message) {
  switch (message.Id()) {
    case WM_OPERATION_STARTED: OnScanReset(message.Operation()); break;
    case WM_DUP_GROUP_FOUND: m_imported = message.Operation() == EOperation::Import; break;
    case WM_OPERATION_FINISHED: OnScanComplete(); break;
    default: break;
  }
}

void CPairhoundView::OnScanReset(EOperation operation) {
  m_textFilter.clear();
  m_shownTextFilter.clear();
  m_awaitingResults = true;
  m_imported = operation == EOperation::Import;
  ReleaseRecords();
}

void CPairhoundView::OnScanComplete() {
  m_awaitingResults = false;
  if (CGeneralSettings::GetInstance().AutoGroupResults() != 0) GroupByShownColumn(GetAutoGroupColumn());
  Populate();
}

void CPairhoundView::OnHeaderClicked(int column) {
  if (column < 0 || column >= kResultColumnCount || !GetResultColumnInfo(column).sortable) {
    UpdateSortIndicator();
    return;
  }
  if (m_groupBySortedCol.Get()) {
    const bool same = m_model->GroupColumn() == column;
    m_model->SetGroupColumn(column);
    m_model->SetGroupOrder(same && m_model->GroupOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                : Qt::AscendingOrder);
  } else {
    const bool same = m_model->SortColumn() == column;
    m_model->SetSortColumn(column, same && m_model->SortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                      : Qt::AscendingOrder);
  }
  RefreshReport();
}

void CPairhoundView::UpdateSortIndicator() {
  const bool byGroup = m_groupBySortedCol.Get() || m_model->SortColumn() < 0;
  const int column = byGroup ? m_model->GroupColumn() : m_model->SortColumn();
  const Qt::SortOrder order = byGroup ? m_model->GroupOrder() : m_model->SortOrder();
  header()->setSortIndicator(column, order);
}

void CPairhoundView::OnReportSelChanged() {
  int first = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom() && (first < 0 || row < first); ++row) {
      if (!m_model->IsHeadingRow(row)) {
        first = row;
        break;
      }
    }
  }
  const CDupFileRecord* record = m_model->RecordAt(first);
  if (record == nullptr) return;
  const std::string path = record->GetFile()->GetFullPath();
  if (path.empty()) return;
  CNotifyHub::GetInstance().Broadcast(HubMessage::ResultFileSelected(path));
}

void CPairhoundView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect row(0, option.rect.y(), viewport()->width(), option.rect.height());
  if (m_model->IsHeadingRow(index.row())) {
    const bool selected = selectionModel()->isSelected(m_model->index(index.row(), 0));
    m_paint.DrawGroupRow(*painter, row, m_model->HeadingCaption(index.row()), m_model->IsHeadingExpanded(index.row()),
                         selected, hasFocus(), false);
    return;
  }
  QTreeView::drawRow(painter, option, index);
  m_paint.DrawHorizontalGridLine(*painter, row);
}

void CPairhoundView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && m_model->IsHeadingRow(index.row()) && event->button() == Qt::LeftButton &&
      event->position().x() < kHeadingButtonWidth) {
    m_model->SetHeadingExpanded(index.row(), !m_model->IsHeadingExpanded(index.row()));
    return;
  }
  QTreeView::mousePressEvent(event);
}

void CPairhoundView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && m_model->IsHeadingRow(index.row())) {
    m_model->SetHeadingExpanded(index.row(), !m_model->IsHeadingExpanded(index.row()));
    return;
  }
  if (index.isValid() && index.column() != kColMark && event->button() == Qt::LeftButton) {
    OpenFileRow(index.row());
    return;
  }
  QTreeView::mouseDoubleClickEvent(event);
}

void CPairhoundView::keyPressEvent(QKeyEvent* event) {
  const int row = currentIndex().row();
  if (m_model->IsHeadingRow(row) && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    m_model->SetHeadingExpanded(row, event->key() == Qt::Key_Right);
    return;
  }
  QTreeView::keyPressEvent(event);
}

void CPairhoundView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  FitColumnsWhenDue();
  ApplyAutoColumnSizing();
}

void CPairhoundView::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  FitColumnsWhenDue();
}

bool CPairhoundView::eventFilter(QObject* watched, QEvent* event) {
  const bool leftButton = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
                           event->type() == QEvent::MouseButtonRelease) &&
                          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  if (watched == header()->viewport() && leftButton) m_headerPressed = event->type() != QEvent::MouseButtonRelease;
  return QTreeView::eventFilter(watched, event);
}

void CPairhoundView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
    m_paint.RefreshMetrics(font(), palette());
    m_model->SetBoldFont(m_paint.BoldTextFont());
    scheduleDelayedItemsLayout();
  }
}

// The first results shown decide the columns' widths, unless the user or a saved layout did: they are measured
// in the room the view has once it is on the screen.
void CPairhoundView::FitColumnsWhenDue() {
  if (!m_widthsSettled && isVisible() && m_model->rowCount() > 0) FitColumnsToContents();
}

// Each column gets the width of its texts. Where they do not all fit the view, the hash and owner give way first,
// down to their captions; then, while the columns fill the view, the name and folder, down to the widths they are
// made with. Sizes and times are short: they read whole.
void CPairhoundView::FitColumnsToContents() {
  m_widthsSettled = true;
  m_heldColumn = -1;
  for (int c = 0; c < kResultColumnCount; ++c) {
    if (isColumnHidden(c) || !GetResultColumnInfo(c).autoSize) continue;
    m_referenceWidths[static_cast<size_t>(c)] = std::max(ContentWidth(c), header()->sectionSizeHint(c));
  }
  // Measured after the rows were laid out, with the scroll bars they need: the view shows or hides its scroll bars
  // only when the event loop next runs, unless a layout request makes it do so now.
  QEvent layoutRequest(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(this, &layoutRequest);
  ShareRoom(m_autoColumnSizing.Get());
}

// The widest cell of a column as the view draws it, over the first rows: every row of most scans. The texts are
// measured in the view's font, and the cells of the widest few as the view's items size themselves (a marked name
// in bold among them).
int CPairhoundView::ContentWidth(int column) const {
  constexpr size_t kCandidates = 8;
  const QFontMetricsF metrics(font());
  std::vector<std::pair<qreal, int>> widest;  // the widest texts and their rows, widest first
  const int rows = std::min(m_model->rowCount(), kMeasuredRows);
  for (int row = 0; row < rows; ++row) {
    if (m_model->IsHeadingRow(row)) continue;
    const qreal width = metrics.horizontalAdvance(m_model->index(row, column).data().toString());
    if (widest.size() == kCandidates && width <= widest.back().first) continue;
    if (widest.size() == kCandidates) widest.pop_back();
    widest.insert(std::upper_bound(widest.begin(), widest.end(), std::make_pair(width, row),
                                   [](const auto& a, const auto& b) { return a.first > b.first; }),
                  {width, row});
  }
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int content = 0;
  for (const auto& [width, row] : widest)
    content = std::max(content, itemDelegate()->sizeHint(option, m_model->index(row, column)).width());
  return content;
}

// Every refit of the columns to the view's width, the first results' included, follows one rule: the hash and owner
// give way first, then the name and folder; sizes and times read whole while another column has room to give.
void CPairhoundView::ApplyAutoColumnSizing() {
  if (m_autoColumnSizing.Get()) ShareRoom(true);
}

void CPairhoundView::ShareRoom(bool fillRoom) {
  if (m_sizingColumns) return;
  int room = viewport()->width();
  std::vector<int> sizable;
  std::vector<ColumnShare> shares;
  for (int c = 0; c < kResultColumnCount; ++c) {
    if (isColumnHidden(c)) continue;
    const ResultColumnInfo& info = GetResultColumnInfo(c);
    if (!info.autoSize) {
      room -= columnWidth(c);
      continue;
    }
    sizable.push_back(c);
    shares.push_back({m_referenceWidths[static_cast<size_t>(c)], info.giving, info.width, header()->sectionSizeHint(c),
                      c == m_heldColumn});
  }
  if (room <= 0 || shares.empty()) return;
  const std::vector<int> widths = ShareColumnWidths(shares, room, header()->minimumSectionSize(), fillRoom);
  m_sizingColumns = true;
  for (size_t i = 0; i < sizable.size(); ++i) setColumnWidth(sizable[i], widths[i]);
  m_sizingColumns = false;
}
