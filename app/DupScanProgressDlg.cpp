// The scan progress window: hub handlers, counters, the comparison bar and the pause gate.
#include "app/DupScanProgressDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/FolderEnumThread.h"
#include "engine/GeneralSettings.h"
#include "engine/HubMessage.h"
#include "engine/NotifyHub.h"
#include "ui/BusyProgressCtrl.h"

namespace {

// Each timeout flips the Pause button's look, so while paused the button spends 500 ms highlighted
// and 500 ms plain, a full cycle of one second.
constexpr int kBlinkIntervalMs = 500;
constexpr int kAnimationBlocks = 10;

// The hub messages of a scan, in the order the window subscribes to them.
constexpr uint32_t kSubscriptions[] = {WM_OPERATION_STARTED, WM_SCAN_COMPARE_STARTED, WM_OPERATION_FINISHED,
                                       WM_SCAN_FOLDER,       WM_SCAN_ENUM_DONE,       WM_SCAN_COMPARE_PROGRESS};

// OnPause puts the resume text on the button and ResumeScan puts the pause text back, so the
// button always names the action a click would take.
const char* const kPauseText = "暂停扫描";
const char* const kResumeText = "恢复扫描";
// SetBlink applies this sheet for the highlighted half of the blink; an empty sheet gives the
// button its normal look again.
const char* const kBlinkStyle = "QPushButton { background-color: palette(highlight); color: palette(highlighted-text); }";

// The count fields start at "0", the same value ResetForScan writes back before each scan.
QLineEdit* MakeCountEdit(QWidget* parent) {
  auto* edit = new QLineEdit(QStringLiteral("0"), parent);
  edit->setReadOnly(true);
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

}  // namespace

CDupScanProgressDlg::CDupScanProgressDlg(QWidget* parent)
    : CDupScanProgressDlg(CFolderEnumThread::GetInstance(), parent) {}

CDupScanProgressDlg::CDupScanProgressDlg(CFolderEnumThread& scanThread, QWidget* parent)
    : QDialog(parent), m_scanThread(scanThread) {
  setWindowTitle(QStringLiteral("重复扫描进度"));
  // The window is modeless, so the frame stays usable while the scan runs and this window only
  // reports on it.
  setModal(false);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // Without auto-fill the white palette set above would not be painted as the background.
  setAutoFillBackground(true);
  BuildControls();

  // Both timers are only set up here: the refresh timer starts in ResetForScan and stops in
  // OnOperationFinished, and the blink timer runs only between OnPause and ResumeScan.
  m_blinkTimer.setInterval(kBlinkIntervalMs);
  connect(&m_blinkTimer, &QTimer::timeout, this, &CDupScanProgressDlg::OnBlinkTimer);
  m_refreshTimer.setInterval(kRefreshIntervalMs);
  connect(&m_refreshTimer, &QTimer::timeout, this, &CDupScanProgressDlg::ShowNoted);

  CNotifyHub& hub = CNotifyHub::GetInstance();
  // Only WM_OPERATION_FINISHED is subscribed with the flag set, which makes the window a priority
  // receiver of the scan's end.
  for (uint32_t id : kSubscriptions) hub.Subscribe(this, id, id == WM_OPERATION_FINISHED);
}

CDupScanProgressDlg::~CDupScanProgressDlg() {
  // Leaving the hub first means no message reaches the window while it is being destroyed;
  // ResumeScan then opens the gate in case this window was holding the scan thread paused.
  CNotifyHub::GetInstance().Unsubscribe(this);
  ResumeScan();
}

void CDupScanProgressDlg::BuildControls() {
  struct CountRow {
    int labelId;
    const char* label;
    int editId;
    // A pointer to member lets one loop create every count field and store it in its own member
    // through this->*r.edit.
    QLineEdit* CDupScanProgressDlg::*edit;
  };
  const CountRow rows[] = {
      {IDC_LABEL_FOLDERS, "已扫描文件夹：", IDC_EDIT_FOLDERS, &CDupScanProgressDlg::m_folders},
      {IDC_LABEL_SKIPPED_FOLDERS, "跳过文件夹：", IDC_EDIT_SKIPPED_FOLDERS, &CDupScanProgressDlg::m_skippedFolders},
      {IDC_LABEL_FILES, "已扫描文件：", IDC_EDIT_FILES, &CDupScanProgressDlg::m_files},
      {IDC_LABEL_FILTERED, "跳过文件：", IDC_EDIT_FILTERED, &CDupScanProgressDlg::m_filtered},
      {IDC_LABEL_DUPLICATES, "找到重复：", IDC_EDIT_DUPLICATES, &CDupScanProgressDlg::m_duplicates},
  };
  auto* counts = new QGridLayout;
  int row = 0;
  for (const CountRow& r : rows) {
    auto* label = new QLabel(QString::fromUtf8(r.label), this);
    QLineEdit* edit = MakeCountEdit(this);
    this->*r.edit = edit;
    counts->addWidget(label, row, 0);
    counts->addWidget(edit, row, 1);
    // The label and the field are also registered by id, so GetDlgItem can find them.
    m_controls[r.labelId] = label;
    m_controls[r.editId] = edit;
    ++row;
  }

  auto* statusBox = new QGroupBox(QStringLiteral("状态"), this);
  m_status = new QLabel(QStringLiteral("正在扫描符合条件的文件..."), statusBox);
  m_animation = new CBusyProgressCtrl(kAnimationBlocks, 0, statusBox);
  m_animation->setMinimumHeight(16);
  m_caption = new QLabel(QStringLiteral("当前文件夹"), statusBox);
  m_current = new QPlainTextEdit(QStringLiteral("正在搜索..."), statusBox);
  m_current->setReadOnly(true);
  // The field is fixed at three text lines plus 8 pixels, so a long path wraps inside it instead
  // of resizing the window.
  m_current->setFixedHeight(m_current->fontMetrics().lineSpacing() * 3 + 8);
  m_progress = new QProgressBar(statusBox);
  m_progress->setTextVisible(false);
  m_progress->hide();
  auto* statusLayout = new QVBoxLayout(statusBox);
  statusLayout->addWidget(m_status);
  statusLayout->addWidget(m_animation);
  statusLayout->addWidget(m_caption);
  statusLayout->addWidget(m_current);
  statusLayout->addWidget(m_progress);

  m_pause = new QPushButton(QStringLiteral("暂停扫描(&P)"), this);
  m_pause->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  m_stop = new QPushButton(QStringLiteral("停止扫描(&S)"), this);
  m_stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  // With auto-default off, neither button becomes the dialog's default, so Enter does not pause or
  // stop the scan.
  m_pause->setAutoDefault(false);
  m_stop->setAutoDefault(false);
  connect(m_pause, &QPushButton::clicked, this, &CDupScanProgressDlg::OnPause);
  connect(m_stop, &QPushButton::clicked, this, &CDupScanProgressDlg::OnStop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_pause);
  buttons->addWidget(m_stop);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(counts);
  layout->addWidget(statusBox, 1);
  layout->addLayout(buttons);

  m_controls[IDC_STATUS_GROUP] = statusBox;
  m_controls[IDC_STATUS] = m_status;
  m_controls[IDC_ANIMATE] = m_animation;
  m_controls[IDC_CAPTION] = m_caption;
  m_controls[IDC_EDIT_CURRENT] = m_current;
  m_controls[IDC_PROGRESS] = m_progress;
  m_controls[IDC_BUTTON_PAUSE] = m_pause;
  m_controls[IDC_BUTTON_STOP] = m_stop;
}

// Returns null for any id that BuildControls did not register.
QWidget* CDupScanProgressDlg::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

// Clearing the three noted flags drops anything left over from the previous scan, so the first
// refresh shows only what the new scan reports.
void CDupScanProgressDlg::ResetForScan() {
  m_status->setText(QStringLiteral("正在搜索符合文件..."));
  m_finished = false;
  m_current->clear();
  m_current->show();
  m_progress->hide();
  m_progress->setRange(0, 0);
  m_progress->setValue(0);
  m_caption->setText(QStringLiteral("当前文件夹"));
  for (QLineEdit* edit : {m_folders, m_skippedFolders, m_files, m_filtered, m_duplicates})
    edit->setText(QStringLiteral("0"));
  m_countersNoted = m_folderNoted = m_progressNoted = false;
  m_refreshTimer.start();
  PlayAnimation(CBusyProgressCtrl::kKindBlock);
  SetPhase(EScanPhase::Walking);
}

void CDupScanProgressDlg::OnHubMessage(const HubMessage& message) {
  switch (message.Id()) {
    case WM_OPERATION_STARTED:
      ResetForScan();
      break;
    case WM_SCAN_FOLDER:
      OnScanFolder(message);
      break;
    case WM_SCAN_ENUM_DONE:
      OnEnumDone();
      break;
    case WM_SCAN_COMPARE_STARTED:
      OnCompareStarted(message.AcceptedFiles());
      break;
    case WM_SCAN_COMPARE_PROGRESS:
      OnCompareProgress(message.DuplicateFiles());
      break;
    case WM_OPERATION_FINISHED:
      OnOperationFinished();
      break;
    default:
      break;
  }
}

// A message with an empty path keeps the last folder shown, but still marks the counters, because
// the thread's counts may have moved anyway.
void CDupScanProgressDlg::OnScanFolder(const HubMessage& message) {
  if (!message.Path().empty()) {
    m_notedFolder = message.Path();
    m_folderNoted = true;
  }
  m_countersNoted = true;
}

// Many messages between two ticks cost one repaint: for example, 50 folder messages in 100 ms lead
// to one setPlainText with the last path.
void CDupScanProgressDlg::ShowNoted() {
  if (m_folderNoted) m_current->setPlainText(QString::fromStdString(m_notedFolder));
  if (m_countersNoted) ShowCounters();
  if (m_progressNoted) m_duplicates->setText(QString::number(m_notedDuplicates));
  m_countersNoted = m_folderNoted = m_progressNoted = false;
}

// The counts are read from the scan thread at draw time, not taken from the messages, so they are
// as fresh as the moment of the refresh.
void CDupScanProgressDlg::ShowCounters() {
  m_folders->setText(QString::number(m_scanThread.GetFolderCount()));
  m_skippedFolders->setText(QString::number(m_scanThread.GetSkippedCount()));
  m_files->setText(QString::number(m_scanThread.GetFileCount()));
  m_filtered->setText(QString::number(m_scanThread.GetFilteredCount()));
}

void CDupScanProgressDlg::OnEnumDone() {
  // The walk is over: the counters as they ended, also when the last folder was not announced.
  m_folderNoted = false;
  ShowNoted();
  ShowCounters();
  m_status->setText(QStringLiteral("比较重复文件..."));
  m_current->setPlainText(QStringLiteral("正在处理重复文件信息，请稍等..."));
  PlayAnimation(CBusyProgressCtrl::kKindBar);
  SetPhase(EScanPhase::Sorting);
}

void CDupScanProgressDlg::OnCompareStarted(int32_t files) {
  // A negative file count is clamped to 0, and the step to at least 1; with a step setting of 0,
  // each progress message still moves the bar by one.
  const int maximum = std::max(files, 0);
  m_progress->setRange(0, maximum);
  m_progress->setValue(0);
  m_progressStep = std::max(1, CGeneralSettings::GetInstance().ScanProgressStep());
  m_status->setText(QStringLiteral("比较处理"));
  m_current->hide();
  m_progress->show();
  SetPhase(EScanPhase::Comparing);
}

void CDupScanProgressDlg::OnCompareProgress(int32_t duplicates) {
  // A bar value only moves the bar's own paint; the text waits for the next refresh.
  const int64_t next = static_cast<int64_t>(m_progress->value()) + m_progressStep;
  m_progress->setValue(static_cast<int>(std::min<int64_t>(next, m_progress->maximum())));
  m_notedDuplicates = duplicates;
  m_progressNoted = true;
}

void CDupScanProgressDlg::OnOperationFinished() {
  // The timer stops first so no refresh runs after the final flush that ShowNoted does here.
  m_refreshTimer.stop();
  m_folderNoted = false;
  ShowNoted();
  // m_finished is set before ResumeScan so that releasing a pause does not start the animation
  // again.
  m_finished = true;
  // A scan may end after its last safe point while the gate is closed; the next one starts open.
  ResumeScan();
  m_animation->Stop();
  hide();
  SetPhase(EScanPhase::Finished);
  // The frame under the window is drawn again before the other subscribers take their time.
  if (QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible()) owner->repaint();
}

void CDupScanProgressDlg::OnPause() {
  if (m_paused) {
    ResumeScan();
    return;
  }
  m_scanThread.PauseGate().Pause();
  m_animation->Stop();
  m_paused = true;
  m_pause->setText(QString::fromUtf8(kResumeText));
  m_pause->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  m_blinkTimer.start();
}

// Until it is first shown the window keeps the size it was made with; showing sizes it from its layout, unless
// it was given a size, so that size is fixed here first. The window manager's frame is known only once a window
// was shown; it frames the owner alike.
void CDupScanProgressDlg::CentreOn(const QWidget& owner) {
  if (!testAttribute(Qt::WA_Resized)) adjustSize();
  // The owner's frame size minus its client size gives the window manager's border, assumed to
  // match this window's: with an owner frame of 820x640 at (100,100) and a 400x300 window, the
  // placed rect of 420x340 is centred at (509,419), so it starts at (300,250).
  const QSize decoration = owner.frameGeometry().size() - owner.geometry().size();
  QRect placed(QPoint(), size() + decoration);
  placed.moveCenter(owner.frameGeometry().center());
  move(placed.topLeft());
}

void CDupScanProgressDlg::ResumeScan() {
  // The early return means this method can be called from the destructor, OnStop, OnPause and
  // OnOperationFinished without acting twice.
  if (!m_paused) return;
  m_scanThread.PauseGate().Resume();
  m_paused = false;
  m_blinkTimer.stop();
  // The highlight is cleared explicitly because the timer may have stopped during an "on" half of
  // the blink.
  SetBlink(false);
  if (!m_finished) m_animation->Start();
  m_pause->setText(QString::fromUtf8(kPauseText));
  m_pause->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
}

void CDupScanProgressDlg::OnStop() {
  // Cancel first: a gate opened before the cancel would let the walk run on into the comparison.
  m_scanThread.CancelScan();
  ResumeScan();
}

// QDialog::reject is not called, so Esc never hides the window while a scan runs.
void CDupScanProgressDlg::reject() { OnStop(); }

void CDupScanProgressDlg::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open; it hides itself when the finish message arrives.
  event->ignore();
  OnStop();
}

void CDupScanProgressDlg::OnBlinkTimer() { SetBlink(!m_blinkOn); }

void CDupScanProgressDlg::SetBlink(bool on) {
  m_blinkOn = on;
  m_pause->setStyleSheet(on ? QString::fromUtf8(kBlinkStyle) : QString());
}

void CDupScanProgressDlg::PlayAnimation(CBusyProgressCtrl::Kind kind) {
  // The animation is stopped before its kind changes and restarted only if not paused, so a phase
  // change during a pause stays still until ResumeScan starts it.
  m_animation->Stop();
  m_animation->SetKind(kind);
  if (!m_paused) m_animation->Start();
}

void CDupScanProgressDlg::SetPhase(EScanPhase phase) {
  // phaseChanged fires only on a real change, so repeated calls with the same phase emit nothing.
  if (m_phase == phase) return;
  m_phase = phase;
  emit phaseChanged(phase);
}
