// The scan events dialog: how events read in the list and in ScanErrs.txt, selection, saving and its failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "app/ScanErrorDlg.h"
#include "app/ScanEventText.h"
#include "engine/ScanErrorLog.h"
#include "platform/SystemError.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/TempDir.h"

namespace {

// One expected event: its severity, whether it carries a code, the code, the text expected in the
// list, the severity word and the image.
struct EventCase {
  // Severities 0, 1 and 2 read as information, warning and error; any other value, such as 9,
  // reads as unknown but takes the error image.
  int16_t severity;
  // When this is false the code, such as 7 in the third case, is never shown in the text.
  bool hasCode;
  uint32_t code;
  std::string listText;
  const char* severityText;
  CScanEventText::EImage image;
};

// The reason the system gives for access denied, as an event carries it beside its code.
const std::string kAccessDenied = "(Win32 错误代码：5，" + GetSystemErrorText(ERROR_ACCESS_DENIED) + ")";

// Each event is added with the text "无法列出 /data/x".
const EventCase kCases[] = {
    {2, true, 5, "无法列出 /data/x " + kAccessDenied, "错误", CScanEventText::kImageError},
    {1, true, 0, "无法列出 /data/x", "警告", CScanEventText::kImageWarning},
    {0, false, 7, "无法列出 /data/x", "信息", CScanEventText::kImageInformation},
    {9, false, 0, "无法列出 /data/x", "未知", CScanEventText::kImageError},
    // A failure Windows has no code for shows the system's own number.
    {2, true, static_cast<uint32_t>(WinErrorFromErrno(EFBIG)),
     "无法列出 /data/x (系统错误代码：" + std::to_string(EFBIG) + "，" + GetErrnoText(EFBIG) + ")", "错误",
     CScanEventText::kImageError},
};

// The log is a shared singleton that every dialog reads, so it is cleared before and after each
// test.
class ScanErrorDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { Log().Clear(); }
  void TearDown() override { Log().Clear(); }
  static CScanErrorLog& Log() { return CScanErrorLog::GetInstance(); }
  // Every case gets the same description, so only severity and code vary between rows.
  static void AddCases() {
    for (const EventCase& c : kCases) Log().Add("无法列出 /data/x", c.severity, c.code, c.hasCode);
  }
  // qobject_cast yields null if the control behind the id is not a QTreeWidget.
  static QTreeWidget* List(const CScanErrorDlg& dlg) {
    return qobject_cast<QTreeWidget*>(dlg.GetDlgItem(CScanErrorDlg::IDC_LIST_EVENTS));
  }
  static QString Details(const CScanErrorDlg& dlg) {
    return qobject_cast<QPlainTextEdit*>(dlg.GetDlgItem(CScanErrorDlg::IDC_EDIT_DETAILS))->toPlainText();
  }
  TempDir m_dir;
};

TEST_F(ScanErrorDlgTest, ListsEveryEventWithItsSeverityAndCode) {
  AddCases();
  CScanErrorDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("重复扫描事件日志"));
  QTreeWidget* list = List(dlg);
  // One row per event, in the order the events were added.
  ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(std::size(kCases)));
  EXPECT_EQ(list->headerItem()->text(0), "Description");
  EXPECT_EQ(list->headerItem()->text(1), "Severity");
  for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) {
    SCOPED_TRACE(i);
    const EventCase& c = kCases[i];
    // The entry built from the same values checks FileLine directly: the severity word, " - ",
    // then the list text.
    const CScanErrorEntry entry{"无法列出 /data/x", c.severity, c.code, c.hasCode};
    EXPECT_EQ(list->topLevelItem(i)->text(0), QString::fromStdString(c.listText));
    EXPECT_EQ(list->topLevelItem(i)->text(1), QString::fromUtf8(c.severityText));
    EXPECT_EQ(CScanEventText::SeverityImage(c.severity), c.image);
    EXPECT_EQ(CScanEventText::FileLine(entry), std::string(c.severityText) + " - " + c.listText);
  }
}

// The first row is selected on opening and the details show its full text with code and reason;
// clearing the selection keeps the last shown text instead of blanking it.
TEST_F(ScanErrorDlgTest, TheSelectedEventShowsInFullAndNoSelectionKeepsTheText) {
  Log().Add("first", 2, 13, true);
  Log().Add("second", 1, 0, false);
  CScanErrorDlg dlg;
  QTreeWidget* list = List(dlg);
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
  // Example: code 13 with hasCode set shows as a Win32 code followed by the system's text for 13.
  EXPECT_EQ(Details(dlg), QString::fromStdString("first (Win32 错误代码：13，" + GetSystemErrorText(13) + ")"));
  list->setCurrentItem(list->topLevelItem(1));
  EXPECT_EQ(Details(dlg), "second");
  list->clearSelection();
  EXPECT_EQ(Details(dlg), "second");
}

TEST_F(ScanErrorDlgTest, AnEmptyLogOpensAnEmptyList) {
  CScanErrorDlg dlg;
  EXPECT_EQ(List(dlg)->topLevelItemCount(), 0);
  EXPECT_EQ(Details(dlg), "");
}

// A 4000-byte older file is replaced, not appended to: afterwards it holds only the event lines,
// each ending in CR LF.
TEST_F(ScanErrorDlgTest, SavesTheEventsLineByLineReplacingAnOlderFile) {
  const std::string path = m_dir.WriteFile("ScanErrs.txt", std::string(4000, 'o'));
  AddCases();
  CFakePrompts prompts;
  prompts.savePath = QString::fromStdString(path);
  CScanErrorDlg dlg;
  dlg.OnSave();
  EXPECT_TRUE(prompts.messages.empty());
  // The save prompt is offered the bare file name, not a full path.
  EXPECT_EQ(prompts.suggestedSavePaths, std::vector<QString>{QStringLiteral("ScanErrs.txt")});
  std::string expected;
  for (const EventCase& c : kCases) expected += std::string(c.severityText) + " - " + c.listText + "\r\n";
  EXPECT_EQ(TempDir::ReadFile(path), expected);
}

// With an empty log the file is still created, with size zero; the error text is only printed if
// writing fails.
TEST_F(ScanErrorDlgTest, AnEmptyLogGivesAnEmptyFile) {
  const std::string path = m_dir / "empty.txt";
  std::string error;
  ASSERT_TRUE(CScanErrorDlg::WriteEventFile(path, &error)) << error;
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);
}

TEST_F(ScanErrorDlgTest, ACancelledChoiceWritesNothing) {
  AddCases();
  CFakePrompts prompts;
  CScanErrorDlg dlg;
  dlg.OnSave();
  EXPECT_EQ(prompts.suggestedSavePaths.size(), 1u);
  EXPECT_TRUE(prompts.messages.empty());
  struct stat info {};
  EXPECT_NE(stat((m_dir / "ScanErrs.txt").c_str(), &info), 0);
}

// Two targets that cannot be written: one inside a missing folder, one whose folder is an ordinary
// file; each must give exactly one message.
TEST_F(ScanErrorDlgTest, AFileThatCannotBeWrittenIsReportedWithItsPath) {
  AddCases();
  const std::string folderAsFile = m_dir.WriteFile("blocker", "a file, not a folder");
  CFakePrompts prompts;
  CScanErrorDlg dlg;
  for (const std::string& target : {m_dir / "missing/ScanErrs.txt", folderAsFile + "/ScanErrs.txt"}) {
    SCOPED_TRACE(target);
    prompts.messages.clear();
    prompts.savePath = QString::fromStdString(target);
    dlg.OnSave();
    ASSERT_EQ(prompts.messages.size(), 1u);
    // section('/', 0, -2) drops the last path part; example: for m_dir/missing/ScanErrs.txt the
    // message must contain m_dir/missing.
    EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromStdString(target).section('/', 0, -2)));
  }
}

}  // namespace
