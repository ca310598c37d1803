// The results view: marking by hand, by position, by type and by time, and the text filter.
#include <QMessageBox>
#include <algorithm>
#include <unordered_set>

#include "engine/DupList.h"
#include "engine/GeneralSettings.h"
#include "fileops/SmartMarking.h"
#include "results/BackgroundTask.h"
#include "results/FindInResultsDlg.h"
#include "results/IResultActions.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "results/ResultNotices.h"
#include "results/SessionComboHistory.h"
#include "ui/UserPrompts.h"
#include "ui/WaitCursor.h"

namespace {

// The files of the list flagged 1, one flag per file of every group in list order (as CDupList::FindMissingFiles
// gives them). Their groups are left out: the purge may delete them.
std::vector<CMarkedFile> FlaggedFiles(const CDupList& list, const std::vector<uint8_t>& flags) {
  // The flag index runs over every file of every group, so flags[k] belongs to the k-th file in
  // list order. A flags vector shorter than the file count leaves the remaining files unflagged.
  // Example: groups of 2 and 3 files with flags {0,1,0,0,1} give the second file of the first
  // group and the third file of the second group.
  std::vector<CMarkedFile> files;
  size_t flag = 0;
  for (const auto& group : list.GetGroups())
    for (const CDupFileInfo& file : group->GetFiles()) {
      if (flag < flags.size() && flags[flag] != 0) {
        files.push_back(CMarkedFile::FromRecord(file));
        files.back().group = nullptr;
      }
      ++flag;
    }
  return files;
}

}  // namespace

// m_isScanning is tested before it is called, so an unset callback counts as not scanning.
bool CPairhoundView::IsBusy() const { return m_awaitingResults || (m_isScanning && m_isScanning()); }

// Both queries answer false while busy. HasResults counts groups, while CanFilter counts duplicate
// files.
bool CPairhoundView::HasResults() const { return !IsBusy() && m_list->GetGroupCount() > 0; }

bool CPairhoundView::CanFilter() const { return !IsBusy() && m_list->GetDuplicateCount() > 0; }

int CPairhoundView::RunDialog(QDialog& dialog) const { return m_runDialog(dialog); }

// When the mark column neither groups nor sorts the view, marks cannot change the row order, so
// only the texts are redrawn. Otherwise the report is rebuilt, and the texts are refreshed as a
// fallback when RefreshReport answers false.
void CPairhoundView::RefreshAfterMarks() {
  if ((m_model->GroupColumn() != kColMark && m_model->SortColumn() != kColMark) || !RefreshReport())
    m_model->RefreshTexts();
}

void CPairhoundView::MarkAllRows(bool marked) {
  const CWaitCursor wait;
  // Only records in the model's display order are touched; any record outside it keeps its mark.
  for (uint32_t record : m_model->DisplayOrder()) m_model->Records()[record].SetMarked(marked);
  RefreshAfterMarks();
}

void CPairhoundView::MarkByPosition(bool first) {
  std::unordered_set<uint32_t> groupsSeen;
  for (uint32_t index : m_model->DisplayOrder()) {
    const CDupFileRecord& record = m_model->Records()[index];
    // insert().second is true only for the first record of each group met in display order, so
    // "first" follows the current sort. Example: groups 7,7,3,7 give true,false,true,false. With
    // first=true rows 1 and 3 are marked; with first=false rows 2 and 4 are marked.
    const bool isFirst = groupsSeen.insert(record.GetGroupIndex()).second;
    record.SetMarked(first == isFirst);
  }
  RefreshAfterMarks();
}

void CPairhoundView::MarkFirstInGroups() { MarkByPosition(true); }

void CPairhoundView::MarkAllButFirstInGroups() { MarkByPosition(false); }

void CPairhoundView::MarkGroupRows(int headingRow, bool marked) {
  // A row that is not a heading is ignored and nothing is refreshed.
  if (!m_model->IsHeadingRow(headingRow)) return;
  for (uint32_t record : m_model->HeadingRecords(headingRow)) m_model->Records()[record].SetMarked(marked);
  RefreshAfterMarks();
}

void CPairhoundView::MarkFileRow(int row) {
  const CDupFileRecord* record = m_model->RecordAt(row);
  // A row with no file record is ignored. This command only ever sets a mark and never clears one.
  if (record == nullptr) return;
  record->SetMarked(true);
  RefreshAfterMarks();
}

void CPairhoundView::MarkFileType(const std::string& extension) {
  if (IsBusy()) return;
  // The extension marking works on the whole list, not just the rows shown. The focus then moves
  // to the first shown row of that type.
  MarkFilesByExtension(*m_list, extension);
  RefreshAfterMarks();
  FocusFirstRowOfType(extension);
}

void CPairhoundView::SmartMark(bool keepOldest) {
  if (IsBusy()) return;
  // The tie flag is set by the smart marking when it had to choose between equal files.
  bool tie = false;
  {
    const CWaitCursor wait;
    if (keepOldest)
      SmartMarkAllGroupsKeepOldest(*m_list, tie);
    else
      SmartMarkAllGroups(*m_list, tie, false);
    RefreshAfterMarks();
  }
  // The notice is shown only after the wait cursor's scope has ended, so the normal cursor is back
  // while the dialog is open.
  if (tie) ShowSmartMarkingNotice();
}

void CPairhoundView::ShowSmartMarkingNotice() {
  if (CNoticeDlg::IsSuppressed(kSmartMarkingNotice)) return;
  CNoticeDlg notice(kSmartMarkingNotice, this);
  RunDialog(notice);
}

// Appends to paths without clearing them, in display order.
void CPairhoundView::CollectMarkedPaths(std::vector<std::string>& paths) const {
  for (uint32_t index : m_model->DisplayOrder()) {
    const CDupFileRecord& record = m_model->Records()[index];
    if (record.IsMarked()) paths.push_back(record.GetFile()->GetFullPath());
  }
}

void CPairhoundView::FocusFirstRowOfType(const std::string& extension) {
  // Rows are scanned top down, and rows without a file record are skipped. The first match becomes
  // current in the name column and is scrolled into view. If no row matches, nothing happens.
  for (int row = 0; row < m_model->rowCount(); ++row) {
    const CDupFileRecord* record = m_model->RecordAt(row);
    if (record == nullptr || !SameExtension(record->GetFile()->GetExtension(), extension)) continue;
    const QModelIndex index = m_model->index(row, kColName);
    setCurrentIndex(index);
    scrollTo(index);
    return;
  }
}

void CPairhoundView::CollectMarkedFiles(std::vector<CMarkedFile>& files) const {
  // The marked rows are picked in one pass, then taken over in display order. Rows lie in display order
  // far apart in memory: the rows and then their file records ahead are fetched while one is looked at.
  constexpr size_t kAhead = 16;
  const std::vector<CDupFileRecord>& records = m_model->Records();
  const auto walk = [&records](const std::vector<uint32_t>& rows, const auto& visit) {
    for (size_t i = 0; i < rows.size(); ++i) {
      // A record is prefetched 32 rows ahead, and its file info 16 rows ahead. By the time GetFile
      // is read for a row, that row's record was prefetched 16 steps earlier.
      if (i + 2 * kAhead < rows.size()) __builtin_prefetch(&records[rows[i + 2 * kAhead]]);
      if (i + kAhead < rows.size()) __builtin_prefetch(records[rows[i + kAhead]].GetFile());
      visit(records[rows[i]]);
    }
  };
  std::vector<uint32_t> marked;
  walk(m_model->DisplayOrder(), [&](const CDupFileRecord& record) {
    // The record's index is recovered by subtracting records.data() from the address of the
    // referenced element.
    if (record.IsMarked()) marked.push_back(static_cast<uint32_t>(&record - records.data()));
  });
  // Reserves room on top of whatever files already holds, since the new files are appended.
  files.reserve(files.size() + marked.size());
  walk(marked, [&](const CDupFileRecord& record) { files.push_back(CMarkedFile::FromRecord(*record.GetFile())); });
}

// Returns 0 when nothing is marked (after an error message) or when there is no action handler.
// Otherwise it returns 1, whatever the result manager answered.
int CPairhoundView::RunMarkedFilesAction(EResultMgrMode mode) {
  std::vector<CMarkedFile> files;
  CollectMarkedFiles(files);
  if (files.empty()) {
    CUserPrompts::Show(this, QMessageBox::Critical, QStringLiteral("请在处理前标记一个或多个重复文件路径。"));
    return 0;
  }
  if (m_actions == nullptr) return 0;
  // The list is purged of vanished files only when the result manager reports true.
  if (m_actions->RunResultManager(mode, std::move(files))) PurgeMissingFiles();
  return 1;
}

void CPairhoundView::PurgeMissingFiles() {
  std::vector<uint8_t> gone;
  // A negative duplicate count is clamped to 0 so it can serve as the progress total.
  const size_t total = static_cast<size_t>(std::max(0, m_list->GetDuplicateCount()));
  RunInBackground(
      this, QStringLiteral("正在查找已不存在的文件…"), total,
      [&](CTaskProgress& progress) { gone = m_list->FindMissingFiles(FileCheckThreads(), nullptr, &progress.done); },
      false);
  // Order matters here. The records are released first, then the vanished files are taken from the
  // flags, which index the list as it was before PurgeFiles changes it. Populate rebuilds the view
  // last.
  ReleaseRecords();
  const std::vector<CMarkedFile> vanished = FlaggedFiles(*m_list, gone);
  m_list->PurgeFiles(gone);
  Populate();
  // Listeners receive the purged files, whose group pointers were cleared.
  emit filesChanged(vanished);
}

void CPairhoundView::ApplyTextFilter() {
  // A nonzero FilterFilenameOnly setting limits the match to file names.
  m_model->SetTextFilter(m_textFilter, CGeneralSettings::GetInstance().FilterFilenameOnly() != 0);
}

// Stores the text and rebuilds the report, answering RefreshReport's result.
bool CPairhoundView::SetFilterText(const QString& text) {
  m_textFilter = text;
  return RefreshReport();
}

void CPairhoundView::SetTextFilter(const QString& text) {
  // Empty text is ignored here rather than clearing the filter. The notice appears only when the
  // refresh succeeded, the notice is not suppressed and an action handler exists.
  if (text.isEmpty() || !SetFilterText(text)) return;
  if (!CNoticeDlg::IsSuppressed(kFilterNotice) && m_actions != nullptr) m_actions->ShowFilterNotice();
}

// The edit box sets the filter without the notice.
void CPairhoundView::OnFilterEditExecute(const QString& text) { SetFilterText(text); }

void CPairhoundView::ShowFindDialog() {
  // The session history is created once, and only when no shared history is set; it is then reused
  // by later calls.
  if (m_history == nullptr && !m_sessionHistory) m_sessionHistory = std::make_unique<CSessionComboHistory>();
  IComboHistory& history = m_history != nullptr ? *m_history : *m_sessionHistory;
  CFindInResultsDlg dialog(m_textFilter, history, this);
  // Cancelling leaves the filter unchanged.
  if (RunDialog(dialog) == QDialog::Accepted) SetFilterText(dialog.Filter());
}

// Passing an empty string clears the filter, because SetFilterText has no empty check, unlike
// SetTextFilter.
void CPairhoundView::ClearTextFilter() { SetFilterText(QString()); }
