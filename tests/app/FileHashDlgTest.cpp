// The hash calculator offscreen: its texts, computing a hash, errors, the kept path and closing mid-hash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "app/FileHashDlg.h"
#include "engine/FileHasher.h"
#include "engine/FolderEnumThread.h"
#include "platform/SystemError.h"
#include "platform/WinRegistry.h"
#include "tests/support/DeepTree.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/MessageText.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

// Tries a button, then a single-line edit, then the result box, and returns the text of the first
// that matches; any other widget, or a null one, gives an empty string.
QString TextOf(const CFileHashDlg& dlg, int id) {
  QWidget* w = dlg.GetDlgItem(id);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* result = qobject_cast<QPlainTextEdit*>(w)) return result->toPlainText();
  return QString();
}

// Sets the text exactly as given, surrounding spaces included, so any trimming is left to the
// dialog.
void SetPath(CFileHashDlg& dlg, const QString& path) {
  qobject_cast<QLineEdit*>(dlg.GetDlgItem(CFileHashDlg::IDC_EDIT_PATH))->setText(path);
}

/** Runs the event loop until the running hash has ended (a guard ends a hang). */
void WaitForHash(CFileHashDlg& dlg) {
  // This early return matters: if the hash has already ended, hashFinished was sent before the
  // connect, and the loop would otherwise sit out the whole guard.
  if (!dlg.IsHashing()) return;
  QEventLoop loop;
  QObject::connect(&dlg, &CFileHashDlg::hashFinished, &loop, &QEventLoop::quit);
  // After 30000 ms the loop quits anyway, so a hash that never ends fails the checks that follow
  // instead of hanging the run.
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
}

// The default "-" comes back when the value is absent, which keeps a missing entry apart from a
// stored empty path.
std::string StoredPath() { return CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, "FileHashDlgPath", "-"); }

TEST(FileHashDlg, ShowsItsTextsWithCrc32Checked) {
  CFileHashDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("文件 Hash 计算器"));
  QStringList boxes;
  for (const QGroupBox* box : dlg.findChildren<QGroupBox*>()) boxes << box->title();
  EXPECT_EQ(boxes, (QStringList{"Hash 类型", "文件路径", "结果"}));
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_RADIO_CRC32), QStringLiteral("CRC32 - 快速校验和 (32 位)"));
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_RADIO_ADLER32), QStringLiteral("ADLER32 - 快速校验和 (32 位)"));
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_RADIO_MD5), QStringLiteral("MD5 - 强大，校验和缓慢 (128 位)"));
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_RADIO_SHA1), QStringLiteral("SHA1 - 更强大，校验和缓慢 (160 位)"));
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_BUTTON_CALC), QStringLiteral("计算 Hash(&C)"));
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_BUTTON_DONE), QStringLiteral("完成(&D)"));
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(dlg.GetDlgItem(CFileHashDlg::IDC_RADIO_CRC32))->isChecked());
  EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(CFileHashDlg::IDC_EDIT_RESULT))->isReadOnly());
  dlg.show();
  // Positions are read only after show(), when the layout has placed the radios; the checks
  // require CRC32, ADLER32 and MD5 stacked from top to bottom.
  const int crcTop = dlg.GetDlgItem(CFileHashDlg::IDC_RADIO_CRC32)->y();
  const int adlerTop = dlg.GetDlgItem(CFileHashDlg::IDC_RADIO_ADLER32)->y();
  const int md5Top = dlg.GetDlgItem(CFileHashDlg::IDC_RADIO_MD5)->y();
  EXPECT_LT(crcTop, adlerTop);
  EXPECT_LT(adlerTop, md5Top);
}

// The path carries two spaces on each side; the hash must still find the file, while the stored
// and restored path keeps those spaces.
TEST(FileHashDlg, ComputesTheCheckedTypeOfTheTrimmedPathAndKeepsThePathAsTyped) {
  TempDir dir;
  const QString path = QString::fromStdString(dir.WriteFile("abc.bin", "abc"));
  const QString typed = "  " + path + "  ";
  {
    CFileHashDlg dlg;
    SetPath(dlg, typed);
    dlg.OnCalculate();
    WaitForHash(dlg);
    // C2412435 is the CRC32 of the three bytes "abc" in upper-case hex, and the MD5 below is that
    // of the same bytes.
    EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_RESULT), "C2412435");
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(CFileHashDlg::IDC_RADIO_MD5))->setChecked(true);
    dlg.OnCalculate();
    WaitForHash(dlg);
    EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_RESULT), "900150983CD24FB0D6963F7D28E17F72");
    // A finished hash must leave no override cursor behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  // The block above has already destroyed the first dialog, and a second dialog must load the same
  // text back from the stored value.
  EXPECT_EQ(StoredPath(), typed.toStdString());
  CFileHashDlg reopened;
  EXPECT_EQ(TextOf(reopened, CFileHashDlg::IDC_EDIT_PATH), typed);
}

TEST(FileHashDlg, HashesAFileBeyondThePathLimit) {
  TempDir dir;
  // The folder chain is made 100 bytes longer than PATH_MAX, so the full path is over the system's
  // path-length limit and must still be hashed.
  const std::string deep = MakeDeepFolder(dir.Path(), PATH_MAX + 100);
  WriteFileAt(deep, "abc.bin", "abc");
  CFileHashDlg dlg;
  SetPath(dlg, QString::fromStdString(deep + "/abc.bin"));
  dlg.OnCalculate();
  WaitForHash(dlg);
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_RESULT), "C2412435");
}

// A path of only spaces trims to empty, so no hash starts and the result box stays blank.
TEST(FileHashDlg, BlankPathDoesNothing) {
  CFileHashDlg dlg;
  SetPath(dlg, "   ");
  dlg.OnCalculate();
  EXPECT_FALSE(dlg.IsHashing());
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_RESULT), "");
}

// A missing file ends the hash with one critical message that names the file, plus a fixed error
// text in the result box instead of a value.
TEST(FileHashDlg, FileErrorIsReportedAndShownAsSuch) {
  TempDir dir;
  CFakePrompts prompts;
  CFileHashDlg dlg;
  SetPath(dlg, QString::fromStdString(dir / "missing.bin"));
  dlg.OnCalculate();
  WaitForHash(dlg);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains("missing.bin"));
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_RESULT), QStringLiteral("在校验和时文件错误"));
}

TEST(FileHashDlg, AHashWithoutAThreadIsRefusedWithTheReasonAndTheDialogStaysUsable) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  TempDir dir;
  CFakePrompts prompts;
  CFileHashDlg dlg;
  SetPath(dlg, QString::fromStdString(dir.WriteFile("abc.bin", "abc")));
  {
    // While this guard lives, no new thread can start; the block closes it before the checks, so
    // the retry below runs with threads available again.
    const CNoNewThreads noThreads;
    ASSERT_TRUE(noThreads.IsSet());
    dlg.OnCalculate();
  }
  EXPECT_FALSE(dlg.IsHashing());
  ASSERT_EQ(prompts.messages.size(), 1u);
  // The refusal text is the fixed prefix followed by the system's wording for EAGAIN.
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("无法创建线程：") + QString::fromStdString(GetErrnoText(EAGAIN)));
  // The calculate button must be enabled again after the refusal, so the same dialog can try
  // again.
  EXPECT_TRUE(dlg.GetDlgItem(CFileHashDlg::IDC_BUTTON_CALC)->isEnabled());
  // With threads to be had again, the same dialog hashes.
  dlg.OnCalculate();
  WaitForHash(dlg);
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_RESULT), "C2412435");
}

TEST(FileHashDlg, AFolderIsRefusedInTheProgramsWordsNamedOnce) {
  TempDir dir;
  const std::string folder = dir / "folder.bin";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  CFakePrompts prompts;
  CFileHashDlg dlg;
  SetPath(dlg, QString::fromStdString(folder));
  dlg.OnCalculate();
  WaitForHash(dlg);
  ASSERT_EQ(prompts.messages.size(), 1u);
  const std::string text = prompts.messages[0].text.toStdString();
  // The whole message is a fixed prefix, the folder path and a reason in the program's own words.
  EXPECT_EQ(text, "无法读取文件：" + folder + ": 不是普通文件（文件夹）");
  // With the folder path excluded, no Latin-script word may remain in the text.
  EXPECT_EQ(LatinWords(text, {folder}), "");
}

TEST(FileHashDlg, ScanCancelNeitherStopsTheCalculatorNorIsCleared) {
  TempDir dir;
  // The scanner singleton gets a cancel request before the hash starts; the calculator must ignore
  // that request and leave it set.
  CFolderEnumThread& scan = CFolderEnumThread::GetInstance();
  scan.CancelScan();
  CFileHashDlg dlg;
  SetPath(dlg, QString::fromStdString(dir.WriteFile("abc", "abc")));
  dlg.OnCalculate();
  WaitForHash(dlg);
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_RESULT), "C2412435");
  EXPECT_TRUE(scan.IsCancelRequested());
}

TEST(FileHashDlg, ClosingWhileHashingStopsTheHash) {
  TempDir dir;
  const std::string big = dir / "big.bin";
  const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // Extends the empty file to 4 << 30 = 4294967296 bytes of zeros without writing them, so a SHA1
  // over it is still running when the dialog closes.
  ASSERT_EQ(::ftruncate(fd, off_t{4} << 30), 0);
  ::close(fd);
  CFileHashDlg dlg;
  qobject_cast<QAbstractButton*>(dlg.GetDlgItem(CFileHashDlg::IDC_RADIO_SHA1))->setChecked(true);
  SetPath(dlg, QString::fromStdString(big));
  dlg.OnCalculate();
  ASSERT_TRUE(dlg.IsHashing());
  // reject() must end the hash before it returns: no hashing and no override cursor right away,
  // none after pending events run, and no result written.
  dlg.reject();
  EXPECT_FALSE(dlg.IsHashing());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_RESULT), "");
}

// The "..." button beside the path.
QToolButton* BrowseButton(const QWidget& dialog) {
  // Finds the button by its "..." text among all tool buttons; returns null when none has that
  // text.
  for (QToolButton* button : dialog.findChildren<QToolButton*>())
    if (button->text() == QStringLiteral("...")) return button;
  return nullptr;
}

// The first click counts as a cancel and leaves the typed path alone; once openPath is set, the
// next click puts that choice in the path field.
TEST(FileHashDlg, BrowseAsksForAFileInTheTypedPathsFolderAndTakesTheChoice) {
  CFakePrompts prompts;
  TempDir dir;
  CFileHashDlg dlg;
  const QString typed = QString::fromStdString(dir / "sub/x.bin");
  SetPath(dlg, typed);
  ASSERT_NE(BrowseButton(dlg), nullptr);
  BrowseButton(dlg)->click();  // cancelled
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_PATH), typed);
  prompts.openPath = QString::fromStdString(dir / "chosen.iso");
  BrowseButton(dlg)->click();
  EXPECT_EQ(TextOf(dlg, CFileHashDlg::IDC_EDIT_PATH), prompts.openPath);
  // Both requests start in dir/sub, the folder part of the typed path, even though that folder was
  // never created.
  EXPECT_EQ(prompts.openStarts, (std::vector<QString>(2, QString::fromStdString(dir / "sub"))));
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
