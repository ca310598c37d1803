// The hash calculator: hashes one file the user names with the hash type the user picks.
#include "app/FileHashDlg.h"

#include <QButtonGroup>
#include <QFile>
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

#include "platform/SystemError.h"
#include "ui/UserPrompts.h"

namespace {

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

CFileHashDlg::CFileHashDlg(QWidget* parent) : QDialog(parent) {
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
  StopHashing();
  m_storedPath.Set(m_path->text().toStdString());
}

QWidget* CFileHashDlg::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

void CFileHashDlg::OnBrowse() {
  const QString start = QFileInfo(m_path->text().trimmed()).absolutePath();
  const QString chosen = CUserPrompts::AskOpenFileName(this, QString(), start, QString());
  if (!chosen.isEmpty()) m_path->setText(chosen);
}

void CFileHashDlg::OnCalculate() {
  if (IsHashing()) return;
  const QString path = m_path->text().trimmed();
  if (path.isEmpty()) return;
  const int checked = m_types->checkedId();
  if (checked < 0) {
    m_result->setPlainText(QString());
    return;
  }
  const auto hashType = static_cast<HashType>(checked);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  m_calculate->setEnabled(false);
  m_cancel.Reset();
  const uint64_t number = ++m_hashNumber;
  const std::string rawPath = QFile::encodeName(path).toStdString();
  try {
    m_worker = std::thread([this, rawPath, hashType, number] {
      HashOutcome outcome;
      try {
        outcome = CFileHasher::Hash(rawPath, hashType, &m_cancel);
      } catch (const std::bad_alloc&) {
        outcome = HashOutcome{HashStatus::FileError, std::string(), ENOMEM, rawPath + ": " + GetErrnoText(ENOMEM)};
      }
      m_calls->Post([this, outcome, number] { OnHashDone(number, outcome); });
    });
  } catch (const std::system_error& error) {
    // No room for another thread: its limit on processes, or no memory for its stack.
    QGuiApplication::restoreOverrideCursor();
    m_calculate->setEnabled(true);
    CUserPrompts::Show(this, QMessageBox::Critical,
                       QStringLiteral("无法创建线程：") + QString::fromStdString(GetErrnoText(error.code().value())));
  }
}

void CFileHashDlg::OnHashDone(uint64_t number, const HashOutcome& outcome) {
  // A hash stopped by the window's closing has been joined and its cursor restored already.
  if (number != m_hashNumber || !m_worker.joinable()) return;
  m_worker.join();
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
    case HashStatus::BadType:
      m_result->setPlainText(QString());
      break;
  }
  emit hashFinished();
}

void CFileHashDlg::StopHashing() {
  if (!m_worker.joinable()) return;
  m_cancel.Cancel();
  m_worker.join();
  QGuiApplication::restoreOverrideCursor();
  m_calculate->setEnabled(true);
}

void CFileHashDlg::done(int result) {
  StopHashing();
  QDialog::done(result);
}
