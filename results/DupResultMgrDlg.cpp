// The result manager: the dialog through which the marked files are moved, deleted or zipped.
#include "results/DupResultMgrDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <sys/stat.h>

#include "fileops/DeleteMarkedAction.h"
#include "fileops/LastCopyGuard.h"
#include "fileops/MoveMarkedAction.h"
#include "fileops/ProtectionChecks.h"
#include "fileops/ScannedFileCheck.h"
#include "platform/NumberFormatter.h"
#include "platform/PathText.h"
#include "platform/WriteTarget.h"
#include "results/BackgroundTask.h"
#include "results/ResultFileListModel.h"
#include "results/ShellHelpers.h"
#include "results/ZipMarkedAction.h"
#include "settings/ProtectionSettings.h"
#include "ui/UserPrompts.h"
#include "ui/WaitCursor.h"

namespace {

// How many failures the outcome message lists by path; any further ones are counted on a single
// line.
constexpr size_t kFailuresShown = 20;
/** Room beside the text of a cell of the file list: the cell's margins and a little space. */
constexpr int kFlagTextMargins = 16;

// One help handler shared by every dialog of this class. While it is empty, the help button does
// nothing.
std::function<void(int)>& HelpHandler() {
  static std::function<void(int)> handler;
  return handler;
}

// The dialog's texts are UTF-8 std::strings; this turns them into QStrings for the widgets.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// Every message goes through CUserPrompts, and a single OK button is the default.
QMessageBox::StandardButton Message(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  return CUserPrompts::Show(parent, icon, Text(text), buttons, defaultButton);
}

// The field's text with leading and trailing white space removed, turned into a path string.
std::string Trimmed(const QLineEdit* edit) { return TextToPath(edit->text().trimmed()); }

// Focuses the field and selects all of its text, so typing replaces it.
void SelectWhole(QLineEdit* edit) {
  edit->setFocus();
  edit->selectAll();
}

}  // namespace

// The order matters. The controls must exist before the stored targets and checkboxes are filled
// in. The list and total are filled next. SetMode comes last so that focus lands in the chosen
// mode's target field.
CDupResultMgrDlg::CDupResultMgrDlg(EResultMgrMode mode, std::vector<CMarkedFile> files, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_files(std::move(files)) {
  setWindowTitle(QStringLiteral("重复结果管理器"));
  CreateControls();
  m_moveTarget->setText(Text(m_storedMoveTarget.Get()));
  m_zipTarget->setText(Text(m_storedZipTarget.Get()));
  m_recycle->setChecked(m_storedRecycle.Get());
  m_zipDeleteOriginals->setChecked(m_storedZipDeleteOriginals.Get());
  RefreshFileList();
  SetMode(mode);
}

void CDupResultMgrDlg::SetHelpHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }

void CDupResultMgrDlg::CreateControls() {
  // The model is built over m_files. Whenever m_files changes, RefreshFileList tells the model to
  // rebuild.
  m_model = new CResultFileListModel(m_files, this);
  m_list = new QTableView(this);
  m_list->setModel(m_model);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->verticalHeader()->hide();
  m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
  m_list->setColumnWidth(0, 415);
  // The flag columns are wide enough for the longest text they show, that of a file that is gone.
  const QString goneText = QString::fromStdString(ScannedFileStateText(EScannedFileState::Missing));
  // Whichever is wider: 70 pixels, or the missing-file text plus its margins in the list's own
  // font.
  const int flagWidth = std::max(70, m_list->fontMetrics().horizontalAdvance(goneText) + kFlagTextMargins);
  m_list->setColumnWidth(1, flagWidth);
  m_list->setColumnWidth(2, flagWidth);
  m_list->setWordWrap(false);
  // A path too long for its column keeps its start and the file's name, the part the user checks before acting.
  m_list->setTextElideMode(Qt::ElideMiddle);

  auto* remove = new QPushButton(QStringLiteral("从列表移除选定文件(&R)"), this);
  m_total = new QLabel(this);
  auto* listBox = new QGroupBox(QStringLiteral("结果文件"), this);
  auto* listLayout = new QVBoxLayout(listBox);
  listLayout->addWidget(m_list);
  auto* listFoot = new QHBoxLayout;
  listFoot->addWidget(remove);
  listFoot->addStretch(1);
  listFoot->addWidget(new QLabel(QStringLiteral("文件合计："), this));
  listFoot->addWidget(m_total);
  listLayout->addLayout(listFoot);

  auto* moveRadio = new QRadioButton(QStringLiteral("移动文件(&M)"), this);
  auto* zipRadio = new QRadioButton(QStringLiteral("&Zip 文件"), this);
  auto* deleteRadio = new QRadioButton(QStringLiteral("删除文件(&D)"), this);
  m_modes = new QButtonGroup(this);
  // The button ids are the mode values, so the idClicked id converts straight back into a mode for
  // SetMode.
  m_modes->addButton(moveRadio, static_cast<int>(EResultMgrMode::Move));
  m_modes->addButton(deleteRadio, static_cast<int>(EResultMgrMode::Delete));
  m_modes->addButton(zipRadio, static_cast<int>(EResultMgrMode::Zip));
  m_moveTarget = new QLineEdit(this);
  m_zipTarget = new QLineEdit(this);
  m_moveBrowse = new QPushButton(QStringLiteral("..."), this);
  m_zipBrowse = new QPushButton(QStringLiteral("..."), this);
  m_zipDeleteOriginals = new QCheckBox(QStringLiteral("在压缩后删除原始文件(&O)"), this);
  m_recycle = new QCheckBox(QStringLiteral("删除到回收站(强烈推荐)(&D)"), this);

  auto* options = new QGridLayout;
  options->addWidget(moveRadio, 0, 0, 1, 3);
  options->addWidget(new QLabel(QStringLiteral("目标："), this), 1, 0);
  options->addWidget(m_moveTarget, 1, 1);
  options->addWidget(m_moveBrowse, 1, 2);
  options->addWidget(zipRadio, 2, 0, 1, 3);
  options->addWidget(new QLabel(QStringLiteral("目标："), this), 3, 0);
  options->addWidget(m_zipTarget, 3, 1);
  options->addWidget(m_zipBrowse, 3, 2);
  options->addWidget(m_zipDeleteOriginals, 4, 1, 1, 2);
  options->addWidget(deleteRadio, 5, 0, 1, 3);
  options->addWidget(m_recycle, 6, 1, 1, 2);

  auto* go = new QPushButton(QStringLiteral("转到"), this);
  go->setDefault(true);
  auto* help = new QPushButton(QStringLiteral("帮助(&H)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(go);
  buttons->addWidget(cancel);
  buttons->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listBox, 1);
  layout->addLayout(options);
  layout->addLayout(buttons);
  resize(620, 520);

  connect(remove, &QPushButton::clicked, this, &CDupResultMgrDlg::OnRemoveSelected);
  connect(go, &QPushButton::clicked, this, &CDupResultMgrDlg::OnGo);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The handler is looked up at click time, so a handler set after the dialog was built is still
  // used.
  connect(help, &QPushButton::clicked, this, [] {
    if (HelpHandler()) HelpHandler()(kHelpContextId);
  });
  connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { SetMode(static_cast<EResultMgrMode>(id)); });
  connect(m_moveBrowse, &QPushButton::clicked, this, &CDupResultMgrDlg::BrowseMoveTarget);
  connect(m_zipBrowse, &QPushButton::clicked, this, &CDupResultMgrDlg::BrowseZipTarget);
}

// The folder picker starts at the current target. A cancelled pick leaves the field as it was.
void CDupResultMgrDlg::BrowseMoveTarget() {
  std::string folder;
  if (BrowseForFolder(folder, this, TextToPath(m_moveTarget->text())))
    m_moveTarget->setText(PathToText(folder));
}

// An empty field offers a default archive name. A cancelled save dialog returns an empty name,
// which leaves the field unchanged.
void CDupResultMgrDlg::BrowseZipTarget() {
  QString start = m_zipTarget->text();
  if (start.isEmpty()) start = QStringLiteral("duplicates.zip");
  // Replacing an existing archive is asked when the run starts, not here.
  const QString file =
      CUserPrompts::AskSaveFileName(this, QString(), start, QStringLiteral("ZIP 文件 (*.zip)"), QString(), false);
  if (!file.isEmpty()) m_zipTarget->setText(file);
}

// Also checks the matching radio button, so a mode set in code and a mode clicked by the user end
// in the same state.
void CDupResultMgrDlg::SetMode(EResultMgrMode mode) {
  m_mode = mode;
  if (QAbstractButton* button = m_modes->button(static_cast<int>(mode))) button->setChecked(true);
  UpdateControls();
}

// Only the chosen mode's controls are enabled. Delete has no target field, so its focus is not
// moved.
void CDupResultMgrDlg::UpdateControls() {
  const bool move = m_mode == EResultMgrMode::Move;
  const bool zip = m_mode == EResultMgrMode::Zip;
  m_moveTarget->setEnabled(move);
  m_moveBrowse->setEnabled(move);
  m_zipTarget->setEnabled(zip);
  m_zipBrowse->setEnabled(zip);
  m_zipDeleteOriginals->setEnabled(zip);
  m_recycle->setEnabled(m_mode == EResultMgrMode::Delete);
  if (move) SelectWhole(m_moveTarget);
  if (zip) SelectWhole(m_zipTarget);
}

// The shown total, as last formatted by RefreshFileList.
QString CDupResultMgrDlg::TotalText() const { return m_total->text(); }

void CDupResultMgrDlg::RefreshFileList() {
  // The wait cursor shows for as long as the model rebuilds.
  const CWaitCursor wait;
  m_model->Refresh();
  // The total is the number of files in the list, formatted by the shared number formatter.
  m_total->setText(Text(CNumberFormatter::GetInstance().Format(static_cast<int64_t>(m_files.size()))));
}

void CDupResultMgrDlg::OnRemoveSelected() {
  std::set<int> rows;
  // Collected into a set, so each selected row counts once and can be looked up quickly while
  // copying.
  for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) rows.insert(index.row());
  if (rows.empty()) return;
  std::vector<CMarkedFile> kept;
  kept.reserve(m_files.size() - rows.size());
  // Kept files are moved out in their original order. For example, five files with rows 1 and 3
  // selected leave files 0, 2 and 4.
  for (size_t i = 0; i < m_files.size(); ++i) {
    if (rows.count(static_cast<int>(i)) == 0) kept.push_back(std::move(m_files[i]));
  }
  m_files = std::move(kept);
  // The selection is cleared before the refresh so no row index from the old list stays selected.
  m_list->clearSelection();
  RefreshFileList();
}

// The trimmed path from the chosen mode's field. Delete has no field and gets an empty string.
std::string CDupResultMgrDlg::TargetText() const {
  if (m_mode == EResultMgrMode::Move) return Trimmed(m_moveTarget);
  if (m_mode == EResultMgrMode::Zip) return Trimmed(m_zipTarget);
  return {};
}

// Cleared first so that a replacement agreed to in an earlier attempt does not carry over to a new
// target or mode.
bool CDupResultMgrDlg::ValidateTarget() {
  m_replaceExistingZip = false;
  const std::string target = TargetText();
  if (m_mode == EResultMgrMode::Move) {
    if (target.empty()) {
      Message(this, QMessageBox::Critical, "请提供有效的文件夹路径。");
      m_moveTarget->setFocus();
      return false;
    }
    struct stat st {};
    // A missing path, or one that runs through something that is not a folder, is refused. Other
    // stat failures are not refused here.
    if (::stat(target.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
      Message(this, QMessageBox::Critical, "指定文件夹不存在，请提供有效文件夹路径。");
      SelectWhole(m_moveTarget);
      return false;
    }
    // Something that exists but is not a folder, such as a file, is refused.
    if (::stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      Message(this, QMessageBox::Critical, "目标不是文件夹，请提供有效文件夹路径。");
      SelectWhole(m_moveTarget);
      return false;
    }
    return true;
  }
  if (m_mode == EResultMgrMode::Zip) {
    // The archive path must be absolute: an empty path, or one not starting with '/', is refused.
    if (target.empty() || target.front() != '/') {
      Message(this, QMessageBox::Critical, "请提供有效的 ZIP 文件目标路径。");
      SelectWhole(m_zipTarget);
      return false;
    }
    // Looked at as the archive's writer will: what stands there, and a link only where it may be followed.
    const CWriteTarget written = CheckWriteTarget(target);
    // Any nonzero error from CheckWriteTarget refuses the target, and the message shows its reason
    // together with the path.
    if (written.error != 0) {
      Message(this, QMessageBox::Critical, "ZIP 目标" + written.reason + "：" + target);
      SelectWhole(m_zipTarget);
      return false;
    }
    // A target that does not exist yet needs no further checks. An existing one might be one of
    // the sources, or might need consent to replace it.
    if (!written.exists) return true;
    const struct stat& st = written.existing;
    for (const CMarkedFile& file : m_files) {
      struct stat source {};
      // Files with a known inode are matched by device and inode; the others are stat'ed now.
      // Either way, a hard link or a different path to the archive is caught, not only an
      // identical path string.
      const bool sameFile = file.HasInode() ? file.device == static_cast<uint64_t>(st.st_dev) && file.inode == st.st_ino
                                            : ::stat(file.path.c_str(), &source) == 0 && source.st_dev == st.st_dev &&
                                                  source.st_ino == st.st_ino;
      if (file.path == target || sameFile) {
        Message(this, QMessageBox::Critical, "ZIP 目标文件是要压缩的文件之一，请提供其他 ZIP 文件目标路径。");
        SelectWhole(m_zipTarget);
        return false;
      }
    }
    // Replacement is asked here, with No as the default. Yes sets m_replaceExistingZip, which is
    // passed to the zip action.
    const std::string question =
        "ZIP 目标文件已存在：\n" + target + "\n\n要在新的 ZIP 文件写好并检查无误后替换它吗？";
    if (Message(this, QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
        QMessageBox::Yes) {
      SelectWhole(m_zipTarget);
      return false;
    }
    m_replaceExistingZip = true;
  }
  return true;
}

// Move and Delete always take files away. Zip does so only when originals are deleted after
// compression.
bool CDupResultMgrDlg::RemovesFiles() const {
  return m_mode == EResultMgrMode::Move || m_mode == EResultMgrMode::Delete ||
         (m_mode == EResultMgrMode::Zip && m_zipDeleteOriginals->isChecked());
}

// Builds one warning with a line for each enabled check that applies; with no lines there is no
// question. The deletion line covers only Delete and Zip with deletion, while the protected and
// read-only lines also cover moves.
bool CDupResultMgrDlg::ConfirmWarnings(const CProtectionFindings& findings) {
  const CProtectionSettings& protection = CProtectionSettings::GetInstance();
  const bool deletes =
      m_mode == EResultMgrMode::Delete || (m_mode == EResultMgrMode::Zip && m_zipDeleteOriginals->isChecked());
  std::string lines;
  if (protection.WarnFileDeletion() != 0 && deletes) lines += "- 你将删除一个或多个文件。\n";
  if (RemovesFiles()) {
    if (protection.WarnMoveDeleteProgSystemFiles() != 0 && findings.anyProtected)
      lines += "- 你将移动或删除一个或多个 程序/系统 文件。\n";
    if (protection.WarnMoveDeleteReadonlyFiles() != 0 && findings.anyReadOnly)
      lines += "- 你将 移动或删除 一个或多个 只读文件。\n";
  }
  if (lines.empty()) return true;
  const std::string text = "警告：\n\n" + lines + "\n你真的希望处理吗？";
  return Message(this, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Yes keeps every file. Any answer other than Yes or No stops. No puts the list without the
// endangered files into `files`, and if that list is empty the run stops with a message. After
// Yes, `files` stays empty.
bool CDupResultMgrDlg::ConfirmLastCopies(const CEndangeredFiles& endangered, std::vector<CMarkedFile>& files) {
  if (endangered.Empty()) return true;
  const QMessageBox::StandardButton answer =
      Message(this, QMessageBox::Warning, LastCopyWarningText(m_files, endangered),
              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
  if (answer == QMessageBox::Yes) return true;
  if (answer != QMessageBox::No) return false;
  files = WithoutEndangered(m_files, endangered);
  if (files.empty()) {
    Message(this, QMessageBox::Critical, "没有结果文件要处理。");
    return false;
  }
  return true;
}

// The steps run in order: refuse an empty list, check the target, scan in the background, confirm
// warnings and last copies, build the action for the mode, run it, report, then close.
void CDupResultMgrDlg::OnGo() {
  if (m_files.empty()) {
    Message(this, QMessageBox::Critical, "没有结果文件要处理。");
    return;
  }
  if (!ValidateTarget()) return;

  // One pass over the files for the protection tests and the last-copy guard, off the GUI thread.
  const CProtectionSettings& protection = CProtectionSettings::GetInstance();
  const bool removes = RemovesFiles();
  const bool wantProtected = removes && protection.WarnMoveDeleteProgSystemFiles() != 0;
  const bool wantReadOnly = removes && protection.WarnMoveDeleteReadonlyFiles() != 0;
  CProtectionFindings findings;
  CEndangeredFiles endangered;
  // Progress counts two steps per file. The protection pass fills the first half and is then
  // pinned at m_files.size(). The last-copy pass, run only when files go away, fills the second
  // half. If the check is stopped, nothing is done.
  const bool checked = RunInBackground(this, QStringLiteral("正在检查文件…"), 2 * m_files.size(), [&](CTaskProgress& progress) {
    findings = FindProtectedFiles(m_files, wantProtected, wantReadOnly, FileCheckThreads(), &progress.stop, &progress.done);
    progress.done.store(m_files.size());
    if (removes) endangered = FindEndangeredFiles(m_files, FileCheckThreads(), &progress.stop, &progress.done);
  });
  if (!checked) return;

  if (!ConfirmWarnings(findings)) return;
  std::vector<CMarkedFile> reduced;
  if (!ConfirmLastCopies(endangered, reduced)) return;
  // `reduced` is non-empty only when the user chose to skip endangered files; otherwise the whole
  // list goes on.
  const std::vector<CMarkedFile>& files = reduced.empty() ? m_files : reduced;

  std::unique_ptr<CMarkedFilesAction> action;
  if (m_mode == EResultMgrMode::Move) action = std::make_unique<CMoveMarkedAction>();
  if (m_mode == EResultMgrMode::Delete) action = std::make_unique<CDeleteMarkedAction>(m_recycle->isChecked());
  if (m_mode == EResultMgrMode::Zip)
    action = std::make_unique<CZipMarkedAction>(m_zipDeleteOriginals->isChecked(), m_replaceExistingZip);
  if (!action) return;

  // A failed run shows the action's refusal text, if there is one, and keeps the dialog open.
  if (!RunAction(*action, files)) {
    if (!action->GetRefusal().empty()) Message(this, QMessageBox::Critical, action->GetRefusal());
    return;
  }
  ReportOutcome(*action, files.size());
  // The dialog closes as Rejected only when the run was aborted before anything started; otherwise
  // it closes as Accepted.
  done(action->GetAborted() != 0 && action->GetStarted() == 0 ? QDialog::Rejected : QDialog::Accepted);
}

bool CDupResultMgrDlg::RunAction(CMarkedFilesAction& action, const std::vector<CMarkedFile>& files) {
  const std::string target = TargetText();
  // Zip runs execute on the calling thread without the progress dialog. The other actions run in
  // the background and report progress by file index.
  if (m_mode == EResultMgrMode::Zip) return action.Execute(files, target);
  bool ran = false;
  RunInBackground(this, QStringLiteral("正在处理文件…"), files.size(), [&](CTaskProgress& progress) {
    action.SetProgressHandler([&progress](size_t index, size_t, const std::string&) { return progress.Advance(index); });
    ran = action.Execute(files, target);
  });
  return ran;
}

void CDupResultMgrDlg::ReportOutcome(const CMarkedFilesAction& action, size_t listed) {
  const std::vector<CFileOpFailure>& failures = action.GetFailures();
  // A ZIP run stopped before its archive took its name changed nothing: that is a stop, not an error.
  const bool zipStopped = m_mode == EResultMgrMode::Zip && action.GetAborted() != 0 && action.GetStarted() == 0;
  std::string text = "文件操作完成。";
  QMessageBox::Icon icon = QMessageBox::Information;
  if (zipStopped) {
    text += " 一些操作已终止。\n\nZIP 压缩已停止：没有写出 ZIP 文件，原始文件均未改动。";
    icon = QMessageBox::Warning;
  } else if (action.GetStarted() == 0 || action.GetResult() > 0) {
    text += " 在重复处理时发生一个或多个错误。";
    icon = QMessageBox::Critical;
  } else if (action.GetAborted() != 0) {
    text += " 一些操作已终止。";
    icon = QMessageBox::Warning;
  }
  // Only for stopped move or delete runs. Files done is attempted minus failures, and files left
  // is listed minus attempted, both floored at 0. For example, 10 listed, 6 attempted and 1
  // failure give 5 done and 4 left.
  if (action.GetAborted() != 0 && action.GetStarted() != 0 && m_mode != EResultMgrMode::Zip) {
    const size_t attempted = action.GetAttempted();
    text += "\n\n停止之前处理了 " + std::to_string(attempted - std::min(attempted, failures.size())) + " 个文件，其余 " +
            std::to_string(listed - std::min(listed, attempted)) + " 个文件未处理。";
  }
  if (!failures.empty()) {
    text += "\n\n下列 " + std::to_string(failures.size()) + " 个文件未处理或未完成：\n";
    // At most twenty failures are named. For example, 23 failures give 20 lines plus one line
    // counting the other 3.
    for (size_t i = 0; i < failures.size() && i < kFailuresShown; ++i) {
      text += failures[i].path + " - " + failures[i].reason + "\n";
    }
    if (failures.size() > kFailuresShown) {
      text += "…以及另外 " + std::to_string(failures.size() - kFailuresShown) + " 个文件\n";
    }
  }
  Message(this, icon, text);
}

// Every close, whether through Go or Cancel, stores the targets and checkboxes so the dialog opens
// with them next time.
void CDupResultMgrDlg::done(int result) {
  m_storedMoveTarget.Set(m_moveTarget->text().toStdString());
  m_storedZipTarget.Set(m_zipTarget->text().toStdString());
  m_storedZipDeleteOriginals.Set(m_zipDeleteOriginals->isChecked());
  m_storedRecycle.Set(m_recycle->isChecked());
  QDialog::done(result);
}
