// The file-type report view: population, toolbar commands, context menu and saved layout.
#include "filetypes/FileTypesReportView.h"

#include <QAction>
#include <QDataStream>
#include <QHeaderView>
#include <QIODevice>
#include <QMenu>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "engine/AppException.h"
#include "engine/NotifyHub.h"
#include "filetypes/IResultsViewActions.h"
#include "reports/FileTypeStatsCsv.h"
#include "ui/PrinterSettings.h"
#include "ui/UserPrompts.h"
#include "ui/WaitCursor.h"

namespace {

// Magic number and format version at the start of the saved layout; LoadReportState rejects any
// blob whose values differ.
constexpr quint32 kStateMagic = 0x474D5446;  // "GMTF"
constexpr qint32 kStateVersion = 1;

}  // namespace

CFileTypesReportView::CFileTypesReportView(QWidget* parent, CFileTypeStats& stats)
    : QWidget(parent),
      m_stats(stats),
      m_toolBar(new QToolBar(this)),
      m_tree(new QTreeView(this)),
      m_model(new CFileTypesReportModel(this)) {
  // The model's filter starts from the saved show-all preference before any records arrive.
  m_model->SetShowAll(m_showAll.Get());

  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_printAction = m_toolBar->addAction(QIcon::fromTheme("document-print"), QStringLiteral("打印"));
  m_saveAction = m_toolBar->addAction(QIcon::fromTheme("document-save"), QStringLiteral("保存"));
  m_toolBar->addSeparator();
  m_showAllAction = m_toolBar->addAction(QIcon::fromTheme("view-list-details"), QStringLiteral("显示全部"));
  // Each action carries its command id as data.
  m_printAction->setData(ID_TYPEREPORT_PRINT);
  m_saveAction->setData(ID_TYPEREPORT_SAVE_CSV);
  m_showAllAction->setData(ID_TYPEREPORT_SHOW_ALL);
  m_showAllAction->setCheckable(true);
  m_showAllAction->setChecked(m_showAll.Get());
  connect(m_printAction, &QAction::triggered, this, &CFileTypesReportView::OnPrint);
  connect(m_saveAction, &QAction::triggered, this, &CFileTypesReportView::OnSaveCsv);
  connect(m_showAllAction, &QAction::triggered, this, &CFileTypesReportView::OnShowAll);

  m_tree->setModel(m_model);
  m_tree->setRootIsDecorated(false);
  m_tree->setUniformRowHeights(true);
  m_tree->setAllColumnsShowFocus(true);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_tree, &QWidget::customContextMenuRequested, this, &CFileTypesReportView::OnContextMenuRequested);
  // Columns are set up after setModel, because the header only has sections once a model is
  // attached.
  CreateColumns();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  layout->addWidget(m_tree, 1);

  // Restoring comes after CreateColumns so saved widths and order override the defaults.
  // UpdateCommands then disables print and save while the model is still empty.
  LoadReportState();
  UpdateCommands();
  CNotifyHub& hub = CNotifyHub::GetInstance();
  // The view subscribes last, so a notification never reaches a half-built view.
  hub.Subscribe(this, WM_OPERATION_FINISHED);
  hub.Subscribe(this, WM_OPERATION_STARTED);
}

CFileTypesReportView::~CFileTypesReportView() {
  // Leaving the hub first means no message arrives while the layout is being saved during
  // teardown.
  CNotifyHub::GetInstance().Unsubscribe(this);
  SaveReportState();
}

void CFileTypesReportView::CreateColumns() {
  QHeaderView* columns = m_tree->header();
  columns->setSectionsMovable(true);
  columns->setSectionsClickable(true);
  columns->setSortIndicatorShown(true);
  // An indicator of -1 marks no column, matching the model's initial store order.
  columns->setSortIndicator(-1, Qt::AscendingOrder);
  columns->setStretchLastSection(false);
  for (int column = 0; column < CFileTypesReportModel::kColumnCount; ++column) {
    columns->resizeSection(column, CFileTypesReportModel::ColumnWidth(column));
  }
  columns->setSectionResizeMode(CFileTypesReportModel::kIconColumn, QHeaderView::Fixed);
  connect(columns, &QHeaderView::sectionClicked, this, &CFileTypesReportView::OnHeaderClicked);
}

void CFileTypesReportView::OnHeaderClicked(int column) {
  QHeaderView* columns = m_tree->header();
  // Clicking a section may move the header's indicator; for the icon column it is put back on the
  // model's current sort, which stays unchanged.
  if (column == CFileTypesReportModel::kIconColumn) {
    columns->setSortIndicator(m_model->SortColumn(), m_model->SortOrder());
    return;
  }
  Qt::SortOrder order = Qt::AscendingOrder;
  // A new column always starts ascending, and a repeat click on an ascending column turns it
  // descending. For example, Files, Files, Files gives ascending, descending, ascending.
  if (m_model->SortColumn() == column && m_model->SortOrder() == Qt::AscendingOrder) order = Qt::DescendingOrder;
  m_model->sort(column, order);
  columns->setSortIndicator(column, order);
}

void CFileTypesReportView::OnHubMessage(const HubMessage& message) {
  if (message.Id() == WM_OPERATION_STARTED) {
    Clear();
  } else if (message.Id() == WM_OPERATION_FINISHED) {
    Populate();
  }
}

void CFileTypesReportView::Populate() {
  CWaitCursor wait;
  std::vector<SFileTypeReportRow> rows;
  rows.reserve(m_stats.GetCount());
  m_stats.MoveFirst();
  while (CFileTypeInfo* info = m_stats.GetNext()) rows.push_back(SFileTypeReportRow::FromInfo(*info));
  // Show-all is applied before the records, so SetRecords builds the shown rows once with the
  // right filter.
  m_model->SetShowAll(m_showAll.Get());
  m_model->SetRecords(std::move(rows));
  UpdateCommands();
}

void CFileTypesReportView::Clear() {
  m_model->Clear();
  UpdateCommands();
}

void CFileTypesReportView::UpdateCommands() {
  // Enablement follows the record count, not the shown rows, so print and save stay enabled even
  // when the filter shows no row.
  const bool hasRecords = m_model->RecordCount() > 0;
  m_printAction->setEnabled(hasRecords);
  m_saveAction->setEnabled(hasRecords);
  m_showAllAction->setChecked(m_showAll.Get());
}

void CFileTypesReportView::OnShowAll() {
  // The inverted value is written to the preference, then the rows are rebuilt from the current
  // statistics.
  m_showAll.Set(!m_showAll.Get());
  Populate();
}

void CFileTypesReportView::ShowError(const QString& text) { CUserPrompts::Show(this, QMessageBox::Critical, text); }

QString CFileTypesReportView::BuildPrintHtml() const {
  QString html = QStringLiteral(
      "<html><head><meta charset=\"utf-8\"></head><body>"
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
      "<thead><tr>");
  const QHeaderView* columns = m_tree->header();
  std::vector<int> order;
  // Columns are walked in visual order, skipping the icon column and hidden sections, so a column
  // the user dragged elsewhere prints in its on-screen place.
  for (int visual = 0; visual < columns->count(); ++visual) {
    const int column = columns->logicalIndex(visual);
    if (column != CFileTypesReportModel::kIconColumn && !columns->isSectionHidden(column)) order.push_back(column);
  }
  for (int column : order) {
    html += QStringLiteral("<th>%1</th>").arg(CFileTypesReportModel::ColumnCaption(column).toHtmlEscaped());
  }
  // A header row in the table's head is repeated at the top of every printed page.
  html += QStringLiteral("</tr></thead>");
  for (int row = 0; row < m_model->rowCount(); ++row) {
    html += QStringLiteral("<tr>");
    for (int column : order) {
      // The display text is used, so the printout matches the screen, sizes and shares included.
      const QString text = m_model->data(m_model->index(row, column)).toString();
      // Numeric columns are right-aligned by the same enum-order rule the model uses.
      const bool number = column >= CFileTypesReportModel::kFilesColumn;
      html += QStringLiteral("<td%1>%2</td>").arg(number ? QStringLiteral(" align=\"right\"") : QString(),
                                                  text.toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table></body></html>");
  return html;
}

void CFileTypesReportView::OnPrint() {
  if (m_model->RecordCount() == 0) return;
  // Named after the pane, so that it is told apart from the results' print, which bears the project's title.
  QPrinter& printer = CPrinterSettings::GetInstance().BeginJob(QStringLiteral("文件类型"));
  CUserPrompts::Print(this, printer, [this](QPrinter& target) {
    // An invalid printer gets an error message instead of an attempt to print.
    if (!target.isValid()) {
      ShowError(QStringLiteral("不能打印报告：打印机不可用。"));
      return;
    }
    QTextDocument document;
    document.setHtml(BuildPrintHtml());
    document.print(&target);
  });
}

void CFileTypesReportView::OnSaveCsv() {
  if (m_model->RecordCount() == 0) return;
  // Suggests the file name and a CSV filter with a default suffix.
  const QString path = CUserPrompts::AskSaveFileName(this, QString(), QStringLiteral("filetypes.csv"),
                                                     QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv"));
  // An empty or blank path, as after a cancel, writes nothing.
  if (path.trimmed().isEmpty()) return;
  try {
    // The export reads the statistics directly, not the model, so the file follows neither the
    // table's sort nor its column order.
    CFileTypeStatsCsv(m_stats).ExportFileTypeStatsCsv(path.toStdString(), !m_showAll.Get());
  } catch (const CAppException& error) {
    // A failed export is reported with the exception's full text.
    ShowError(QString::fromStdString(error.FullText()));
  }
}

std::unique_ptr<QMenu> CFileTypesReportView::CreateContextMenu(const QModelIndex& index) {
  const SFileTypeReportRow* record = index.isValid() ? m_model->RowAt(index.row()) : nullptr;
  // Without a results view or a record under the cursor there is no menu, and
  // OnContextMenuRequested shows nothing.
  if (!record || !m_results) return nullptr;
  // Only the row number is captured; the handlers look the record up again when triggered.
  const int row = index.row();
  auto menu = std::make_unique<QMenu>(QStringLiteral("FileTypeReport"), this);
  QAction* mark = menu->addAction(QStringLiteral("标记这个类型的报告项目(&M)"));
  QAction* filter = menu->addAction(QStringLiteral("过滤这个类型的报告容器(&F)"));
  mark->setData(ID_TYPEREPORT_MARK_TYPE);
  filter->setData(ID_TYPEREPORT_FILTER_TYPE);
  const bool hasDuplicates = record->dupCount != 0;
  mark->setEnabled(hasDuplicates);
  filter->setEnabled(hasDuplicates);
  connect(mark, &QAction::triggered, this, [this, row] { MarkFileType(row); });
  connect(filter, &QAction::triggered, this, [this, row] { FilterFileType(row); });
  return menu;
}

void CFileTypesReportView::OnContextMenuRequested(const QPoint& position) {
  const QModelIndex index = m_tree->indexAt(position);
  if (std::unique_ptr<QMenu> menu = CreateContextMenu(index)) menu->exec(m_tree->viewport()->mapToGlobal(position));
}

void CFileTypesReportView::MarkFileType(int row) {
  const SFileTypeReportRow* record = m_model->RowAt(row);
  // The same conditions that enabled the menu item are checked again before acting.
  if (record && m_results && record->dupCount != 0) m_results->MarkFileType(QString::fromStdString(record->extension));
}

void CFileTypesReportView::FilterFileType(int row) {
  const SFileTypeReportRow* record = m_model->RowAt(row);
  if (record && m_results && record->dupCount != 0) m_results->SetTextFilter(QString::fromStdString(record->extension));
}

void CFileTypesReportView::SaveReportState() {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Writing and reading use the same fixed stream version, so the encoding matches.
  out.setVersion(QDataStream::Qt_6_0);
  // The field order here must match the read order in LoadReportState.
  out << kStateMagic << kStateVersion << m_tree->header()->saveState() << qint32(m_model->SortColumn())
      << qint32(m_model->SortOrder());
  m_state.Set(bytes);
}

bool CFileTypesReportView::LoadReportState() {
  const QByteArray& bytes = m_state.Get();
  // An empty value means nothing has been saved, so the default layout stays.
  if (bytes.isEmpty()) return false;
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint32 version = 0, sortColumn = -1, sortOrder = 0;
  QByteArray headerState;
  in >> magic >> version >> headerState >> sortColumn >> sortOrder;
  // Everything is accepted only if the stream read cleanly, the magic and version match, the sort
  // column is -1 or a sortable column, and the order is one of the two values.
  if (in.status() != QDataStream::Ok || magic != kStateMagic || version != kStateVersion ||
      sortColumn < -1 || sortColumn >= CFileTypesReportModel::kColumnCount ||
      sortColumn == CFileTypesReportModel::kIconColumn || (sortOrder != Qt::AscendingOrder && sortOrder != Qt::DescendingOrder)) {
    return false;
  }
  QHeaderView* columns = m_tree->header();
  // The current header state is kept so a failed restore, or one with a different column count,
  // can be rolled back.
  const QByteArray previous = columns->saveState();
  if (!columns->restoreState(headerState) || columns->count() != CFileTypesReportModel::kColumnCount) {
    columns->restoreState(previous);
    return false;
  }
  // Every section is shown, so a column hidden in the saved state becomes visible again.
  for (int column = 0; column < CFileTypesReportModel::kColumnCount; ++column) columns->showSection(column);
  const auto order = static_cast<Qt::SortOrder>(sortOrder);
  // A saved -1 leaves the records in store order, but the indicator is still set, which clears it.
  if (sortColumn >= 0) m_model->sort(sortColumn, order);
  columns->setSortIndicator(sortColumn, order);
  return true;
}
