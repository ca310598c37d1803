// The hash calculator: hashes one file the user names with the hash type the user picks.
#include "app/FileHashDlg.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/WinThreadEx.h"
#include "platform/PathText.h"
#include "platform/SystemError.h"
#include "ui/UserPrompts.h"

namespace {

// Each choice pairs a control id with the HashType that serves as its button-group id, so
// OnCalculate can cast checkedId straight back to the type.
struct TypeChoice {
  int controlId;
  HashType hashType;
  const char* text;
};

// Top to bottom as the dialog shows them.
constexpr TypeChoice kChoices[] = {
    {CFileHashDlg::IDC_RADIO_CRC32, HASH_CRC32, "CRC32 - 快速校验和 (32 位)"},
    {CFileHashDlg::IDC_RADIO_ADLER32, HASH_ADLER32, "ADLER32 - 快速校验和 (32 位)"},
    {CFileHashDlg::IDC_RADIO_MD5, HASH_MD5, "MD5 - 强大，校验和缓慢 (128 位)"},
    {CFileHashDlg::IDC_RADIO_SHA1, HASH_SHA1, "SHA1 - 更强大，校验和缓慢 (160 位)"},
};

}  // namespace

/** The calculator's worker: hashes the file of one job per start and hands the outcome to the dialog. */
class CFileHashDlg::CHashWorker final : public CWinThreadEx {
 public:
  /** Called on the worker thread with the job's number and outcome; it must only hand them on. */
  using Done = std::function<void(uint64_t number, const HashOutcome& outcome)>;

  explicit CHashWorker(Done done) : m_done(std::move(done)) {}
  // Stop runs in this destructor body, before the callback and job fields are destroyed.
  ~CHashWorker() override { Stop(); }

  /** The file, hash type and number of the next job; set while no job runs, then StartWork. */
  void SetJob(std::string path, HashType hashType, uint64_t number) {
    // Set only while no job runs, because RunJob reads these fields on the worker thread.
    m_path = std::move(path);
    m_hashType = hashType;
    m_number = number;
  }

 protected:
  int64_t RunJob() override {
    // The cancel token lets Cancel end the hashing early. The outcome is stored for OnJobDone
    // rather than returned.
    m_outcome = CFileHasher::HashFile(m_path, m_hashType, &CancelToken());
    return 0;
  }
  int64_t OnJobOutOfMemory() override {
    // Running out of memory becomes a FileError outcome with ENOMEM, with the path prefixed to the
    // message, so the dialog reports it as a read error.
    m_outcome = HashOutcome{HashStatus::FileError, std::string(), ENOMEM, m_path + ": " + GetErrnoText(ENOMEM)};
    return 0;
  }
  // The job number travels with the outcome so that the dialog can drop results from superseded or
  // stopped jobs.
  void OnJobDone(bool, int64_t) override { m_done(m_number, m_outcome); }

 private:
  const Done m_done;
  std::string m_path;
  HashType m_hashType = HASH_CRC32;
  uint64_t m_number = 0;
  HashOutcome m_outcome;
};

CFileHashDlg::CFileHashDlg(QWidget* parent)
    : QDialog(parent), m_worker(std::make_unique<CHashWorker>([this](uint64_t number, const HashOutcome& outcome) {
        // The worker-thread callback only posts OnHashDone through m_calls. The lambda captures
        // outcome by value, so the posted call owns its own copy.
        m_calls->Post([this, number, outcome] { OnHashDone(number, outcome); });
      })) {
  setWindowTitle(QStringLiteral("文件 Hash 计算器"));

  auto* typeBox = new QGroupBox(QStringLiteral("Hash 类型"), this);
  auto* typeLayout = new QVBoxLayout(typeBox);
  m_types = new QButtonGroup(this);
  for (const TypeChoice& choice : kChoices) {
    auto* radio = new QRadioButton(QString::fromUtf8(choice.text), typeBox);
    m_types->addButton(radio, choice.hashType);
    typeLayout->addWidget(radio);
    m_controls[choice.controlId] = radio;
  }
  // CRC32 is preselected, so a type is checked from the start.
  m_types->button(HASH_CRC32)->setChecked(true);

  auto* pathBox = new QGroupBox(QStringLiteral("文件路径"), this);
  auto* pathLayout = new QHBoxLayout(pathBox);
  m_path = new QLineEdit(pathBox);
  auto* browse = new QToolButton(pathBox);
  browse->setText(QStringLiteral("..."));
  pathLayout->addWidget(m_path, 1);
  pathLayout->addWidget(browse);
  m_controls[IDC_EDIT_PATH] = m_path;
  connect(browse, &QToolButton::clicked, this, &CFileHashDlg::OnBrowse);

  auto* resultBox = new QGroupBox(QStringLiteral("结果"), this);
  auto* resultLayout = new QVBoxLayout(resultBox);
  m_result = new QPlainTextEdit(resultBox);
  m_result->setReadOnly(true);
  // A block count of zero sets no limit on the result text.
  m_result->setMaximumBlockCount(0);
  resultLayout->addWidget(m_result);
  m_controls[IDC_EDIT_RESULT] = m_result;

  m_calculate = new QPushButton(QStringLiteral("计算 Hash(&C)"), this);
  auto* finish = new QPushButton(QStringLiteral("完成(&D)"), this);
  finish->setDefault(true);
  m_controls[IDC_BUTTON_CALC] = m_calculate;
  m_controls[IDC_BUTTON_DONE] = finish;
  connect(m_calculate, &QPushButton::clicked, this, &CFileHashDlg::OnCalculate);
  connect(finish, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_calculate);
  buttons->addWidget(finish);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(typeBox);
  layout->addWidget(pathBox);
  layout->addWidget(resultBox, 1);
  layout->addLayout(buttons);

  if (!m_storedPath.Get().empty()) m_path->setText(QString::fromStdString(m_storedPath.Get()));
}

CFileHashDlg::~CFileHashDlg() {
  // The hash is stopped before the untrimmed path text is stored.
  StopHashing();
  m_storedPath.Set(m_path->text().toStdString());
}

QWidget* CFileHashDlg::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

void CFileHashDlg::OnBrowse() {
  // The chooser opens in the folder of the current text. Because absolutePath resolves a relative
  // or empty text against the current directory, it always has a starting folder.
  const QString start = QFileInfo(m_path->text().trimmed()).absolutePath();
  const QString chosen = CUserPrompts::AskOpenFileName(this, QString(), start, QString());
  if (!chosen.isEmpty()) m_path->setText(chosen);
}

void CFileHashDlg::OnCalculate() {
  // Ignored while a hash runs or the path is empty. With no type checked, the result is cleared
  // instead.
  if (IsHashing()) return;
  const QString path = m_path->text().trimmed();
  if (path.isEmpty()) return;
  const int checked = m_types->checkedId();
  if (checked < 0) {
    m_result->setPlainText(QString());
    return;
  }
  const auto hashType = static_cast<HashType>(checked);
  // Each wait cursor pushed here is popped exactly once: in the thread-failure branch below, in
  // OnHashDone or in StopHashing.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  m_calculate->setEnabled(false);
  // The thread is created on the first calculation and reused by every later one.
  if (!m_worker->IsRunning() && !m_worker->CreateThread()) {
    // No room for another thread: its limit on processes, or no memory for its stack.
    QGuiApplication::restoreOverrideCursor();
    m_calculate->setEnabled(true);
    CUserPrompts::Show(
        this, QMessageBox::Critical,
        QStringLiteral("无法创建线程：") + QString::fromStdString(GetErrnoText(m_worker->GetThreadError())));
    return;
  }
  // Each start gets a fresh number. For example, the third calculation carries 3, and a late
  // outcome numbered 2 is dropped by OnHashDone.
  m_worker->SetJob(TextToPath(path), hashType, ++m_hashNumber);
  // m_hashing is set before StartWork so that the posted outcome finds it true.
  m_hashing = true;
  m_worker->StartWork();
}

void CFileHashDlg::OnHashDone(uint64_t number, const HashOutcome& outcome) {
  // A hash stopped by the window's closing has ended and its cursor is restored already.
  if (number != m_hashNumber || !m_hashing) return;
  m_hashing = false;
  QGuiApplication::restoreOverrideCursor();
  m_calculate->setEnabled(true);
  switch (outcome.status) {
    case HashStatus::Done:
      m_result->setPlainText(QString::fromStdString(outcome.hash));
      break;
    case HashStatus::FileError:
      CUserPrompts::Show(this, QMessageBox::Critical,
                         QStringLiteral("无法读取文件：") + QString::fromStdString(outcome.errorText));
      m_result->setPlainText(QStringLiteral("在校验和时文件错误"));
      break;
    case HashStatus::Cancelled:
    // A cancelled hash and an unknown type both leave the result empty.
    case HashStatus::BadType:
      m_result->setPlainText(QString());
      break;
  }
  // The signal follows the display update, so a listener sees the final text.
  emit hashFinished();
}

void CFileHashDlg::StopHashing() {
  // Cancel ends the hashing early and Stop waits for the thread. Clearing m_hashing makes
  // OnHashDone drop the outcome still posted for this job.
  if (!m_hashing) return;
  m_worker->Cancel();
  m_worker->Stop();
  m_hashing = false;
  QGuiApplication::restoreOverrideCursor();
  m_calculate->setEnabled(true);
}

void CFileHashDlg::done(int result) {
  // Every way of closing, the Done button or Escape among them, stops a running hash before the
  // dialog goes.
  StopHashing();
  QDialog::done(result);
}
