// The results view: its command actions, the three context menus, the group box and printing.
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <memory>

#include "engine/DupFileInfo.h"
#include "engine/NotifyHub.h"
#include "results/IResultActions.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "results/ResultCommandIds.h"
#include "results/ResultContextMenus.h"
#include "results/ResultViewCommands.h"
#include "results/ResultsPrinter.h"
#include "results/ShellHelpers.h"
#include "ui/PrinterSettings.h"
#include "ui/UserPrompts.h"

namespace {
// Extra pixels added to the group box label's own height hint, so its text has room above and
// below.
constexpr int kGroupBoxPadding = 6;
}  // namespace

// Until the command set exists, every id answers null, as an id the view does not own does.
QAction* CPairhoundView::Action(int id) const { return m_commands != nullptr ? m_commands->Action(id) : nullptr; }

void CPairhoundView::UpdateCommandStates() {
  if (m_commands != nullptr) m_commands->UpdateStates();
}

QMenu* CPairhoundView::CreateFileRowMenu(QWidget* parent) const { return CResultContextMenus::FileRowMenu(parent); }

QMenu* CPairhoundView::CreateGroupRowMenu(QWidget* parent) const { return CResultContextMenus::GroupRowMenu(parent); }

// Takes a snapshot of the view's state for the menu to show. Any index outside the columns, such
// as -1 from a click beyond the last column, becomes -1 and is never sortable. Visibility is read
// for every column so that each column's toggle item shows its checked state.
QMenu* CPairhoundView::CreateHeaderMenu(int column, QWidget* parent) const {
  HeaderMenuState state;
  const bool valid = column >= 0 && column < kResultColumnCount;
  state.column = valid ? column : -1;
  state.sortable = valid && GetResultColumnInfo(column).sortable;
  for (int c = 0; c < kResultColumnCount; ++c) state.columnVisible[c] = IsColumnVisible(c);
  state.groupBoxVisible = m_groupBoxVisible;
  state.alignment = m_model->ColumnAlignment(column);
  return CResultContextMenus::HeaderMenu(state, parent);
}

void CPairhoundView::contextMenuEvent(QContextMenuEvent* event) {
  OnReportRClick(indexAt(event->pos()).row(), event->globalPos());
}

// A click on no row (-1) shows no menu. The row generation is read before the menu opens because
// exec runs its own event loop, in which queued hub messages can rebuild the rows. When the
// generation has changed by the time a command comes back, `row` may name a different row, so the
// command is dropped. File rows whose record is missing or has an empty path get no menu.
void CPairhoundView::OnReportRClick(int row, const QPoint& globalPos) {
  if (row < 0) return;
  const uint64_t generation = m_rowsGeneration;
  if (m_model->IsHeadingRow(row)) {
    const std::unique_ptr<QMenu> menu(CreateGroupRowMenu(this));
    const int id = CResultContextMenus::CommandOf(menu->exec(globalPos));
    if (generation == m_rowsGeneration) RunGroupRowCommand(id, row);
    return;
  }
  const CDupFileRecord* record = m_model->RecordAt(row);
  if (record == nullptr || record->GetFile()->GetFullPath().empty()) return;
  const std::unique_ptr<QMenu> menu(CreateFileRowMenu(this));
  const int id = CResultContextMenus::CommandOf(menu->exec(globalPos));
  if (generation == m_rowsGeneration) RunFileRowCommand(id, row);
}

void CPairhoundView::OpenFileRow(int row) {
  const CDupFileRecord* record = m_model->RecordAt(row);
  if (record == nullptr || m_actions == nullptr) return;
  const std::string path = record->GetFile()->GetFullPath();
  if (!path.empty()) m_actions->OpenFile(path);
}

// Each command acts on the record behind the row. It does nothing when there is no record or its
// path is empty. `path` is read once before the switch.
void CPairhoundView::RunFileRowCommand(int id, int row) {
  const CDupFileRecord* record = m_model->RecordAt(row);
  if (record == nullptr) return;
  CDupFileInfo& file = *record->GetFile();
  const std::string path = file.GetFullPath();
  if (path.empty()) return;
  switch (id) {
    case ID_RESULTS_OPEN_FILE: OpenFileRow(row); break;
    case ID_RESULTS_RENAME_FILE:
      // A rename changes the path, so the cached sort keys are dropped and the row texts are
      // redrawn. The broadcast reads the path again to send the new name, and only when this row
      // is selected.
      if (m_actions != nullptr && m_actions->RenameFile(file)) {
        m_model->ForgetSortKeys();
        m_model->RefreshTexts();
        if (selectionModel()->isRowSelected(row, QModelIndex()))
          CNotifyHub::GetInstance().Broadcast(HubMessage::ResultFileSelected(file.GetFullPath()));
      }
      break;
    case ID_RESULTS_EXPLORE_FOLDER:
      if (m_actions != nullptr) m_actions->ExploreFolder(path);
      break;
    case ID_RESULTS_MARK_FILE: MarkFileRow(row); break;
    case ID_RESULTS_MARK_GROUP:
    // From a file row, marking works through the group's heading row; no heading (-1) does
    // nothing.
    case ID_RESULTS_UNMARK_GROUP: {
      const int heading = m_model->HeadingRowOf(row);
      if (heading >= 0) MarkGroupRows(heading, id == ID_RESULTS_MARK_GROUP);
      break;
    }
    case ID_RESULTS_MOVE_MARKED: RunMarkedFilesAction(EResultMgrMode::Move); break;
    case ID_RESULTS_DELETE_MARKED: RunMarkedFilesAction(EResultMgrMode::Delete); break;
    case ID_RESULTS_ZIP_MARKED: RunMarkedFilesAction(EResultMgrMode::Zip); break;
    case ID_RESULTS_COMMAND_PROMPT:
      if (m_actions != nullptr) m_actions->OpenCommandPrompt(file.GetFolder());
      break;
    case ID_RESULTS_COPY_PATH: CopyTextToClipboard(path); break;
    case ID_RESULTS_COPY_MARKED_PATHS: {
      std::vector<std::string> paths;
      CollectMarkedPaths(paths);
      if (!paths.empty()) CopyStringsToClipboard(paths);
      break;
    }
    case ID_RESULTS_PROPERTIES:
      if (m_actions != nullptr) m_actions->ShowProperties(path);
      break;
    default: break;
  }
}

// Only heading rows take group commands, so a stale or file row index does nothing.
void CPairhoundView::RunGroupRowCommand(int id, int row) {
  if (!m_model->IsHeadingRow(row)) return;
  switch (id) {
    case ID_GROUP_COLLAPSE_ALL: SetAllGroupsExpanded(false); break;
    case ID_GROUP_EXPAND_ALL: SetAllGroupsExpanded(true); break;
    case ID_RESULTS_MARK_GROUP: MarkGroupRows(row, true); break;
    case ID_GROUP_UNMARK_FILES: MarkGroupRows(row, false); break;
    default: break;
  }
}

// `column` may be -1 when the click lies beyond the last column. It is passed through so that
// RunHeaderCommand can still handle the commands that need no column.
void CPairhoundView::OnHeaderRClick(const QPoint& position) {
  const int column = header()->logicalIndexAt(position);
  const std::unique_ptr<QMenu> menu(CreateHeaderMenu(column, this));
  RunHeaderCommand(CResultContextMenus::CommandOf(menu->exec(header()->mapToGlobal(position))), column);
}

// The column toggles form one range of ids, one per column. For example, ID_HEADER_COLUMN_FIRST +
// 3 toggles column 3. These toggles, the group box and the field chooser work without a clicked
// column. The remaining commands need a valid one.
void CPairhoundView::RunHeaderCommand(int id, int column) {
  if (id >= ID_HEADER_COLUMN_FIRST && id < int(ID_HEADER_COLUMN_FIRST) + int(kResultColumnCount)) {
    const int chosen = id - ID_HEADER_COLUMN_FIRST;
    SetColumnVisible(chosen, !IsColumnVisible(chosen));
    return;
  }
  if (id == ID_HEADER_GROUP_BOX) {
    SetGroupBoxVisible(!m_groupBoxVisible);
    return;
  }
  if (id == ID_HEADER_FIELD_CHOOSER) {
    if (m_actions != nullptr) m_actions->ToggleFieldChooser();
    return;
  }
  if (column < 0 || column >= kResultColumnCount) return;
  switch (id) {
    case ID_HEADER_SORT_ASCENDING:
    case ID_HEADER_SORT_DESCENDING:
      // A sort is asked of sortable columns only, matching the menu's state.
      if (GetResultColumnInfo(column).sortable)
        SortByHeaderMenu(column, id == ID_HEADER_SORT_ASCENDING ? Qt::AscendingOrder : Qt::DescendingOrder);
      break;
    case ID_HEADER_REMOVE_COLUMN:
      SetColumnVisible(column, false);
      RefreshReport();
      break;
    case ID_HEADER_BEST_FIT:
      // Marks the widths as settled before the fit, so the fitted width counts as chosen rather
      // than as a first automatic sizing.
      m_widthsSettled = true;
      resizeColumnToContents(column);
      break;
    case ID_HEADER_ALIGN_LEFT: m_model->SetColumnAlignment(column, Qt::AlignLeft); break;
    case ID_HEADER_ALIGN_RIGHT: m_model->SetColumnAlignment(column, Qt::AlignRight); break;
    case ID_HEADER_ALIGN_CENTER: m_model->SetColumnAlignment(column, Qt::AlignHCenter); break;
    default: break;
  }
}

void CPairhoundView::SetAllGroupsExpanded(bool expanded) { m_model->SetAllHeadingsExpanded(expanded); }

// The flag is set before the geometry update, which places the box only while it is visible.
// Refreshing the command states updates the checked state of the box's action.
void CPairhoundView::SetGroupBoxVisible(bool visible) {
  m_groupBoxVisible = visible;
  m_groupBox->setVisible(visible);
  UpdateGroupBoxText();
  updateGeometries();
  UpdateCommandStates();
}

void CPairhoundView::UpdateGroupBoxText() {
  const int column = m_model->GroupColumn();
  m_groupBox->setText(column >= 0 ? QString::fromUtf8(GetResultColumnInfo(column).caption) : QString());
}

// setViewportMargins triggers this method again, and m_placingGroupBox stops that inner call. The
// top margin holds the header and the box, with the header placed just above the viewport and the
// box above the header. For example, a 24-pixel header and an 18-pixel hint give a 24-pixel box
// and a 48-pixel margin. With the header hidden, the box sits directly on the viewport.
void CPairhoundView::updateGeometries() {
  if (m_placingGroupBox) return;
  QTreeView::updateGeometries();
  if (!m_groupBoxVisible || m_groupBox == nullptr) return;
  m_placingGroupBox = true;
  const int headerHeight = header()->isHidden() ? 0 : header()->height();
  const int boxHeight = m_groupBox->sizeHint().height() + kGroupBoxPadding;
  setViewportMargins(0, headerHeight + boxHeight, 0, 0);
  const QRect area = viewport()->geometry();
  if (headerHeight > 0) header()->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
  m_groupBox->setGeometry(area.left(), area.top() - headerHeight - boxHeight, area.width(), boxHeight);
  m_placingGroupBox = false;
}

// Columns are taken in their on-screen order, leaving out hidden columns and the icon column.
void CPairhoundView::PrintReport(QPrinter& printer) const {
  std::vector<int> columns;
  for (int visual = 0; visual < header()->count(); ++visual) {
    const int column = header()->logicalIndex(visual);
    if (column != kColIcon && IsColumnVisible(column)) columns.push_back(column);
  }
  CResultsPrinter(*m_model, std::move(columns)).Print(printer);
}

// Without a frame or a project title, a fixed default name is used.
QString CPairhoundView::PrintJobName() const {
  const QString title = m_actions != nullptr ? m_actions->DocumentTitle() : QString();
  return title.isEmpty() ? QStringLiteral("重复文件") : title;
}

// The shared printer settings start a job under the report's name. The prompt then calls
// PrintReport with the printer the user chose.
void CPairhoundView::OnFilePrint() {
  QPrinter& printer = CPrinterSettings::GetInstance().BeginJob(PrintJobName());
  CUserPrompts::Print(this, printer, [this](QPrinter& target) { PrintReport(target); });
}

// Same job set-up as printing; the preview renders through the same PrintReport callback.
void CPairhoundView::OnFilePrintPreview() {
  QPrinter& printer = CPrinterSettings::GetInstance().BeginJob(PrintJobName());
  CUserPrompts::PreviewPrint(this, printer, [this](QPrinter& target) { PrintReport(target); });
}
