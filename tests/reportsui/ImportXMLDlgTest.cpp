// The import dialog: its path memory, the end of a read, failures shown, Escape during a read.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "engine/FileTypeStats.h"
#include "engine/NotifyHub.h"
#include "engine/ScanErrorLog.h"
#include "platform/FileUtil.h"
#include "platform/SystemError.h"
#include "platform/WinEvent.h"
#include "platform/WinRegistry.h"
#include "reports/XmlParser.h"
#include "reports/XmlParserModule.h"
#include "reportsui/ImportXMLDlg.h"
#include "tests/support/BareProgramFolder.h"
#include "tests/support/BusyAnimation.h"
#include "tests/support/EventPump.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/ImportTestSupport.h"
#include "tests/support/MessageText.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TempDir.h"
#include "ui/BusyProgressCtrl.h"

namespace {

class ImportXMLDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetReportEnvironment();
    CFileTypeStats::GetInstance().Clear();
  }

  void TearDown() override { m_release.Set(); }

  /** A dialog on the process-wide model; with `holdAtGroup` its worker waits after that group for m_release. */
  std::unique_ptr<CImportXMLDlg> MakeDialog(int holdAtGroup = -1) {
    auto worker = std::make_unique<CXmlImportThread>();
    worker->SetErrorFilePath(m_dir / "errs.txt");
    if (holdAtGroup >= 0)
      worker->SetGroupRead([this, holdAtGroup](size_t index) {
        if (index != static_cast<size_t>(holdAtGroup)) return;
        m_reached.Set();
        m_release.Wait(INFINITE);
      });
    return std::make_unique<CImportXMLDlg>(nullptr, std::move(worker), CDupList::GetInstance(),
                                           CFileTypeStats::GetInstance());
  }
  /** A report of `groups` groups of two files each, in the test's folder. */
  std::string MakeReport(int groups) { return WritePairsReport(groups, m_dir / "report.xml"); }
  /** Imports the report at `path` and waits for the end of the read, for at most `guardMs`. */
  void RunImport(CImportXMLDlg& dialog, const std::string& path, int guardMs = kPumpGuardMs) {
    dialog.PathEdit()->setText(QString::fromStdString(path));
    dialog.ImportButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsImporting(); }, guardMs));
  }

  TempDir m_dir;
  CFakePrompts m_prompts;
  CWinEvent m_reached{true, false};
  CWinEvent m_release{true, false};
};

TEST_F(ImportXMLDlgTest, ACompleteImportAddsTheDuplicatesAndAnnouncesTheEnd) {
  const std::string report = MakeReport(4);
  HubListener finished({WM_OPERATION_FINISHED});
  auto dialog = MakeDialog();
  ASSERT_TRUE(dialog->IsWorkerReady());
  EXPECT_FALSE(dialog->CancelButton()->isEnabled());

  RunImport(*dialog, report);

  ASSERT_EQ(finished.messages.size(), 1u);
  EXPECT_EQ(finished.messages[0].Operation(), EOperation::Import);
  EXPECT_EQ(finished.messages[0].Outcome(), EScanOutcome::Completed);
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 4u);
  const CFileTypeInfo* info = CFileTypeStats::GetInstance().Lookup(".txt");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetFileCount(), 8);
  EXPECT_EQ(info->GetDupCount(), 8);
  EXPECT_TRUE(m_prompts.messages.empty());
  EXPECT_TRUE(dialog->ImportButton()->isEnabled());
  EXPECT_TRUE(dialog->CloseButton()->isEnabled());
  EXPECT_FALSE(dialog->CancelButton()->isEnabled());
  EXPECT_FALSE(IsAnimating(*dialog->BusyAnimation()));
}

// What keeps running in a window by itself: its active timers and running animations (a style's among them).
std::vector<std::string> RunningTimersAndAnimations(const QWidget& window) {
  std::vector<std::string> running;
  for (const QTimer* timer : window.findChildren<QTimer*>())
    if (timer->isActive()) running.push_back(std::string("timer of ") + timer->parent()->metaObject()->className());
  for (const QAbstractAnimation* animation : window.findChildren<QAbstractAnimation*>())
    if (animation->state() == QAbstractAnimation::Running)
      running.push_back(std::string(animation->metaObject()->className()) + " of " +
                        animation->parent()->metaObject()->className());
  return running;
}

// The busy animation runs while the worker reads; once the read has ended, nothing in the dialog runs by itself, so
// a dialog left open after an import takes no processor time (a busy bar's style animation ran on for good).
TEST_F(ImportXMLDlgTest, AnOpenDialogRunsNothingOnceTheImportHasEnded) {
  const std::string report = MakeReport(4);
  auto dialog = MakeDialog(1);
  dialog->show();
  dialog->PathEdit()->setText(QString::fromStdString(report));
  dialog->ImportButton()->click();
  ASSERT_TRUE(m_reached.Wait(20000));
  dialog->repaint();  // a style starts its animations as it paints
  EXPECT_TRUE(IsAnimating(*dialog->BusyAnimation()));

  m_release.Set();
  ASSERT_TRUE(PumpUntil([&] { return !dialog->IsImporting(); }));
  dialog->repaint();

  EXPECT_FALSE(IsAnimating(*dialog->BusyAnimation()));
  EXPECT_EQ(RunningTimersAndAnimations(*dialog), std::vector<std::string>());
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 4u);
}

// A dialog whose worker the system would not make says so, with the system's reason; an import asked for then tries
// the worker again and, still without one, says so again instead of waiting for ever. Once a thread can be made, the
// import runs.
TEST_F(ImportXMLDlgTest, WithoutAWorkerAnImportSaysSoAndNeverWaits) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  const std::string report = MakeReport(2);
  const QString failed = QStringLiteral("错误 - 导入线程初始化失败。无法创建线程：%1\r\n请报告这个事件给技术支持。")
                             .arg(QString::fromStdString(GetErrnoText(EAGAIN)));
  std::unique_ptr<CImportXMLDlg> dialog;
  {
    const CNoNewThreads noThreads;
    ASSERT_TRUE(noThreads.IsSet());
    dialog = MakeDialog();
    EXPECT_FALSE(dialog->IsWorkerReady());
    dialog->PathEdit()->setText(QString::fromStdString(report));
    dialog->ImportButton()->click();
    EXPECT_FALSE(dialog->IsImporting());
    EXPECT_TRUE(dialog->CloseButton()->isEnabled());
  }
  ASSERT_EQ(m_prompts.messages.size(), 2u);
  for (const CFakePrompts::Message& message : m_prompts.messages) EXPECT_EQ(message.text, failed);
  // The read itself is the parser's (this copy of the test program may have no parser module beside it): what
  // counts is that the worker runs it to its end.
  RunImport(*dialog, report);
  EXPECT_TRUE(dialog->IsWorkerReady());
  for (size_t i = 2; i < m_prompts.messages.size(); ++i) EXPECT_NE(m_prompts.messages[i].text, failed);
}

TEST_F(ImportXMLDlgTest, ABrokenReportIsShownAsAFailureWithItsFirstError) {
  const std::string good = GroupXml({DuplicateXml("a.txt"), DuplicateXml("b.txt")});
  const std::string whole = ReportText(good + good);
  const std::string path = m_dir.WriteFile("broken.xml", whole.substr(0, whole.rfind("a.txt")));
  HubListener finished({WM_OPERATION_FINISHED});
  auto dialog = MakeDialog();

  RunImport(*dialog, path);

  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(m_prompts.messages[0].text.startsWith("错误：导入处理失败。"))
      << m_prompts.messages[0].text.toStdString();
  EXPECT_TRUE(m_prompts.messages[0].text.contains("broken.xml"));
  EXPECT_TRUE(m_prompts.messages[0].text.contains(" 1 个完整的重复文件组"));
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 1u);
  ASSERT_EQ(finished.messages.size(), 1u);
  EXPECT_EQ(finished.messages[0].Outcome(), EScanOutcome::Failed);
  const CFileTypeInfo* info = CFileTypeStats::GetInstance().Lookup(".txt");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetFileCount(), 2);
  EXPECT_EQ(info->GetDupCount(), 2) << "the statistics count the group that was kept";
}

// The parser words its messages in English: the user reads them behind a sentence of the program's, with the
// position in the report, and the file once; the kind of message is the error file's, not the user's.
TEST_F(ImportXMLDlgTest, AReportTheParserRefusesIsToldInAChineseSentenceWithTheParsersDetail) {
  const std::string good = GroupXml({DuplicateXml("a.txt"), DuplicateXml("b.txt")});
  const std::string path = m_dir.WriteFile("mismatched.xml", ReportText(good + "<DuplicateGroup></Duplicate>"));
  auto dialog = MakeDialog();

  RunImport(*dialog, path);

  ASSERT_EQ(m_prompts.messages.size(), 1u);
  const std::string text = m_prompts.messages[0].text.toStdString();
  std::smatch detail;
  ASSERT_TRUE(std::regex_search(text, detail, std::regex("XML 报告格式错误（第 [0-9]+ 行，第 [0-9]+ 列）：(.+)")))
      << text;
  EXPECT_NE(detail[1].str().find("DuplicateGroup"), std::string::npos) << text;
  EXPECT_EQ(Occurrences(text, path), 1u) << text;
  EXPECT_EQ(LatinWords(text, {path, detail[1].str()}), "XML") << text;
}

// A folder is no report: one message that says so in the program's words and names the folder once.
TEST_F(ImportXMLDlgTest, AFolderGivenAsTheReportIsRefusedInOneMessageThatNamesItOnce) {
  const std::string folder = m_dir / "reports.xml";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  auto dialog = MakeDialog();

  dialog->PathEdit()->setText(QString::fromStdString(folder));
  dialog->ImportButton()->click();

  EXPECT_FALSE(dialog->IsImporting());
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  const std::string text = m_prompts.messages[0].text.toStdString();
  EXPECT_NE(text.find("不是普通文件（文件夹）"), std::string::npos) << text;
  EXPECT_EQ(Occurrences(text, folder), 1u) << text;
  EXPECT_EQ(LatinWords(text, {folder}), "") << text;
}

TEST_F(ImportXMLDlgTest, AnUnreadablePathIsShownAndTheOldResultsStay) {
  AddModelGroup(CDupList::GetInstance(), {{"old", "/o", 1, 1, "", ""}, {"old2", "/o", 1, 1, "", ""}});
  HubListener finished({WM_OPERATION_FINISHED});
  auto dialog = MakeDialog();

  dialog->PathEdit()->setText(QString::fromStdString(m_dir / "nowhere.xml"));
  dialog->ImportButton()->click();

  EXPECT_FALSE(dialog->IsImporting());
  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_TRUE(m_prompts.messages[0].text.contains("nowhere.xml"));
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 1u);
  QCoreApplication::processEvents();
  EXPECT_TRUE(finished.messages.empty());
}

TEST_F(ImportXMLDlgTest, ThePathIsRememberedOnlyWhenTheEditHoldsOne) {
  {
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->PathEdit()->text(), "");
    dialog->PathEdit()->setText("  /reports/上次.xml  ");
    dialog->accept();
  }
  {
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->PathEdit()->text(), "/reports/上次.xml");
    dialog->PathEdit()->clear();
    dialog->reject();
  }
  EXPECT_EQ(CWinRegistry().GetRegString(HKEY_CURRENT_USER, kAppRegKey, "LastImportPath", ""), "/reports/上次.xml");
}

TEST_F(ImportXMLDlgTest, EscapeDuringAnImportReturnsOnlyAfterTheWorkerHasStopped) {
  const std::string report = MakeReport(20000);
  HubListener finished({WM_OPERATION_FINISHED});
  auto dialog = MakeDialog(2);
  dialog->PathEdit()->setText(QString::fromStdString(report));
  dialog->ImportButton()->click();
  ASSERT_TRUE(dialog->IsImporting());
  EXPECT_FALSE(dialog->CloseButton()->isEnabled());
  EXPECT_TRUE(dialog->CancelButton()->isEnabled());
  ASSERT_TRUE(m_reached.Wait(20000));
  m_release.Set();

  dialog->reject();

  EXPECT_FALSE(dialog->IsImporting());
  EXPECT_TRUE(m_prompts.messages.empty());
  ASSERT_EQ(finished.messages.size(), 1u) << "the groups read before the cancel are the results";
  EXPECT_EQ(finished.messages[0].Operation(), EOperation::Import);
  const size_t groups = CDupList::GetInstance().GetGroupCount();
  EXPECT_GE(groups, 3u);
  if (finished.messages[0].Outcome() == EScanOutcome::Cancelled) {
    EXPECT_LT(groups, 20000u);
  }
  const CFileTypeInfo* info = CFileTypeStats::GetInstance().Lookup(".txt");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetDupCount(), static_cast<int32_t>(2 * groups));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(finished.messages.size(), 1u) << "the worker's own end message must not finish the import twice";
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), groups);
}

TEST_F(ImportXMLDlgTest, TheCancelButtonKeepsTheGroupsReadSoFarAndCountsThem) {
  const std::string report = MakeReport(20000);
  HubListener finished({WM_OPERATION_FINISHED});
  auto dialog = MakeDialog(2);
  dialog->PathEdit()->setText(QString::fromStdString(report));
  dialog->ImportButton()->click();
  ASSERT_TRUE(m_reached.Wait(20000));
  dialog->CancelButton()->click();
  m_release.Set();
  ASSERT_TRUE(PumpUntil([&] { return !dialog->IsImporting(); }));
  ASSERT_EQ(finished.messages.size(), 1u);
  EXPECT_EQ(finished.messages[0].Outcome(), EScanOutcome::Cancelled);
  EXPECT_TRUE(m_prompts.messages.empty());
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 3u);
  const CFileTypeInfo* info = CFileTypeStats::GetInstance().Lookup(".txt");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetFileCount(), 6);
  EXPECT_EQ(info->GetDupCount(), 6) << "the statistics agree with the groups kept";
}

TEST_F(ImportXMLDlgTest, ADocumentThatIsNoReportIsRefusedAndTheOldResultsStay) {
  // A web page, and a report that nests deeper than any report can (a value inside a value).
  std::string deep = "<Report>";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  const struct {
    const char* name;
    std::string text;
    const char* detail;
  } cases[] = {
      {"page.xml", "<?xml version=\"1.0\"?>\n<html><body><p>hello</p></body></html>", "<html>"},
      {"deep.xml", deep, "嵌套超过 4 层"},
      {"value.xml", ReportText("<DuplicateGroup><Duplicate><FileName><x>a</x></FileName></Duplicate></DuplicateGroup>"),
       "嵌套超过 4 层"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDupList::GetInstance().Reset();
    CFileTypeStats::GetInstance().Clear();
    AddModelGroup(CDupList::GetInstance(), {{"old", "/o", 1, 1, "", ""}, {"old2", "/o", 1, 1, "", ""}});
    CFileTypeStats::GetInstance().AddFile("old", 1);
    m_prompts.messages.clear();
    HubListener finished({WM_OPERATION_FINISHED});
    auto dialog = MakeDialog();
    RunImport(*dialog, m_dir.WriteFile(c.name, c.text));
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(m_prompts.messages[0].text.startsWith("错误：所选文件不是重复文件报告"))
        << m_prompts.messages[0].text.toStdString();
    EXPECT_TRUE(m_prompts.messages[0].text.contains(QString::fromUtf8(c.detail)))
        << m_prompts.messages[0].text.toStdString();
    ASSERT_EQ(CDupList::GetInstance().GetGroupCount(), 1u);
    EXPECT_EQ(CDupList::GetInstance().GetGroups()[0]->GetFiles()[0].GetName(), "old");
    EXPECT_NE(CFileTypeStats::GetInstance().Lookup(""), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.messages.empty());
  }
}

// A number that /proc gives in `file` after "`name`:" (0 when it is not there).
uint64_t ProcNumber(const std::string& file, const std::string& name) {
  const std::string text = TempDir::ReadFile(file);
  const size_t at = text.find(name + ":");
  return at == std::string::npos ? 0 : std::strtoull(text.c_str() + at + name.size() + 1, nullptr, 10);
}

// Writes to `path` a report with one long token: `text` with its "%" replaced by `mebibytes` MiB of "x".
// Answers the path.
std::string WriteLongTokenReport(const std::string& path, const std::string& text, int mebibytes) {
  std::ofstream out(path, std::ios::binary);
  out << text.substr(0, text.find('%'));
  const std::string mebibyte(1024 * 1024, 'x');
  for (int i = 0; i < mebibytes; ++i) out << mebibyte;
  out << text.substr(text.find('%') + 1);
  EXPECT_TRUE(out.good()) << path;
  return path;
}

// A cancel ends the read at the parser's next read of the file, also in the middle of a token that the parser
// reads to its end before it reports anything: a long comment right after the group at which the cancel comes.
// (The bound on tokens is raised above the comment here, so that only the cancel can end the read.)
TEST_F(ImportXMLDlgTest, ACancelEndsTheReadInTheMiddleOfALongToken) {
  const std::string group = GroupXml({DuplicateXml("a.txt"), DuplicateXml("b.txt")});
  const std::string report = WriteLongTokenReport(
      m_dir / "long.xml",
      "<?xml version=\"1.0\"?><Report>" + group.substr(0, group.find_last_not_of("\r\n") + 1) + "<!--%--></Report>",
      32);
  HubListener finished({WM_OPERATION_FINISHED});
  auto dialog = MakeDialog();
  dialog->Worker().SetMaxTokenBytes(uint64_t{1} << 30);
  std::string workerIo;  // the worker's own read count, in /proc
  uint64_t readBeforeCancel = 0;
  dialog->Worker().SetGroupRead([&](size_t index) {
    if (index != 0) return;
    workerIo = "/proc/self/task/" + std::to_string(::gettid()) + "/io";
    readBeforeCancel = ProcNumber(workerIo, "rchar");
    m_reached.Set();
    m_release.Wait(INFINITE);
  });
  dialog->PathEdit()->setText(QString::fromStdString(report));
  dialog->ImportButton()->click();
  ASSERT_TRUE(m_reached.Wait(20000));

  dialog->CancelButton()->click();
  m_release.Set();

  ASSERT_TRUE(PumpUntil([&] { return !dialog->IsImporting(); }));
  const uint64_t readAfterCancel = ProcNumber(workerIo, "rchar") - readBeforeCancel;
  EXPECT_LT(readAfterCancel, 1024u * 1024u) << "the parser read on through the token after the cancel";
  ASSERT_EQ(finished.messages.size(), 1u);
  EXPECT_EQ(finished.messages[0].Outcome(), EScanOutcome::Cancelled);
  EXPECT_TRUE(m_prompts.messages.empty());
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 1u);
}

#ifndef GEMINOR_SANITIZED
// The part of the process's memory that its data limit counts (VmData), in bytes.
uint64_t DataSize() { return ProcNumber("/proc/self/status", "VmData") * 1024; }
#endif

// A report with a 64 MiB token (a CDATA section) is refused as a fault of its form while the program has no more
// than 64 MiB of memory to spare: the parser never holds the token whole (it held twice its size and more, and a
// long enough one brought the out-of-memory killer). Runs in a copy of this test program, under that data limit.
TEST_F(ImportXMLDlgTest, AHugeTokenIsRefusedWithTheMemoryThereIs) {
  if (RunFromBareProgramFolder([](const std::string& folder) {
        std::filesystem::copy_file(CXmlParserModule::SearchPaths().front(), folder + "/" + kXmlParserModuleName);
      }))
    return;
  // The file name's CDATA section begins on the report's fourth line, at column 64.
  const std::string report = WriteLongTokenReport(m_dir / "huge.xml",
                                                  ReportText(GroupXml({DuplicateXml("a.txt"), DuplicateXml("b.txt")}) +
                                                             GroupXml({DuplicateXml("%"), DuplicateXml("c.txt")})),
                                                  64);
  auto dialog = MakeDialog();
#ifndef GEMINOR_SANITIZED  // a sanitizer's shadow memory and quarantine are its own, not the import's
  constexpr uint64_t kSpare = 64 * 1024 * 1024;
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_DATA, &limit), 0);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, DataSize() + kSpare);
  ASSERT_EQ(::setrlimit(RLIMIT_DATA, &limit), 0);
#endif

  RunImport(*dialog, report);

  ASSERT_EQ(m_prompts.messages.size(), 1u);
  const std::string text = m_prompts.messages[0].text.toStdString();
  EXPECT_NE(text.find("XML 报告格式错误（第 4 行，第 64 列）"), std::string::npos) << text;
  EXPECT_NE(text.find("超过 4194304 字节"), std::string::npos) << text;
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 1u) << "the group before the token stays";
}

// A report of 64 MiB of ever new element names (<e0/><e1/>...) is refused as a fault of its form while the program
// has no more memory to spare than the parser's budget for a report and some room: what the parser keeps of the names
// is bounded (it held 2.2 GB and read the file as a report without groups). Runs in a copy of this test program, under
// that data limit.
TEST_F(ImportXMLDlgTest, ManyDistinctElementNamesAreRefusedWithTheMemoryThereIs) {
  if (RunFromBareProgramFolder([](const std::string& folder) {
        std::filesystem::copy_file(CXmlParserModule::SearchPaths().front(), folder + "/" + kXmlParserModuleName);
      }))
    return;
  const std::string report = m_dir / "names.xml";
  {
    std::ofstream out(report, std::ios::binary);
    const std::string text = ReportText(GroupXml({DuplicateXml("a.txt"), DuplicateXml("b.txt")}));
    out << text.substr(0, text.find("</Report>"));
    std::string names;
    for (uint64_t i = 0, written = 0; written < 64 * 1024 * 1024; ++i) {
      names += "<e" + std::to_string(i) + "/>";
      if (names.size() < 1024 * 1024) continue;
      out << names;
      written += names.size();
      names.clear();
    }
    out << "</Report>\r\n";
    ASSERT_TRUE(out.good()) << report;
  }
  auto dialog = MakeDialog();
#ifndef GEMINOR_SANITIZED  // a sanitizer's shadow memory and quarantine are its own, not the import's
  constexpr uint64_t kSpare = XmlParserMemoryBudget(CXmlReportReader::kMaxTokenBytes) + 32 * 1024 * 1024;
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_DATA, &limit), 0);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, DataSize() + kSpare);
  ASSERT_EQ(::setrlimit(RLIMIT_DATA, &limit), 0);
#endif

  // Some hundred thousand names are read before the budget is reached: slow under a sanitizer on a busy machine.
  RunImport(*dialog, report, 4 * kPumpGuardMs);

  ASSERT_EQ(m_prompts.messages.size(), 1u);
  const std::string text = m_prompts.messages[0].text.toStdString();
  EXPECT_NE(text.find("XML 报告格式错误（第 4 行，第 "), std::string::npos) << text;
  EXPECT_NE(text.find("元素名和属性占用的内存超过 69206016 字节"), std::string::npos) << text;
  EXPECT_EQ(CDupList::GetInstance().GetGroupCount(), 1u) << "the group before the names stays";
}

// The XML parser module missing or broken beside the program, as a broken copy or installation leaves it: what
// stands where the module belongs, and what the message says of it.
struct BrokenModule {
  const char* name;
  std::function<void(const std::string& module)> make;  // puts it in place of the module; null: none there
  const char* reason;
};

void PrintTo(const BrokenModule& module, std::ostream* out) { *out << module.name; }

// The module the build puts beside the programs, its first `bytes` bytes (all but the last `bytes` when negative).
std::function<void(const std::string&)> TruncatedModule(int64_t bytes) {
  return [bytes](const std::string& module) {
    const std::string whole = TempDir::ReadFile(CXmlParserModule::SearchPaths().front());
    ASSERT_GT(whole.size(), 40000u);
    const size_t kept = static_cast<size_t>(bytes >= 0 ? bytes : static_cast<int64_t>(whole.size()) + bytes);
    std::ofstream(module, std::ios::binary) << whole.substr(0, kept);
  };
}

class ImportXMLDlgBrokenModuleTest : public ImportXMLDlgTest, public ::testing::WithParamInterface<BrokenModule> {};

// A report read with the parser module missing or broken: one message, the module's own, that names its file and
// says what to do; the old results stay, and the program lives on (a truncated module crashed it in the loader,
// a FIFO held the import for good). Each case runs in a copy of this test program with its own module.
TEST_P(ImportXMLDlgBrokenModuleTest, TheModulesMessageAloneIsShownAndTheProgramLivesOn) {
  if (RunFromBareProgramFolder([](const std::string& folder) {
        if (GetParam().make) GetParam().make(folder + "/" + kXmlParserModuleName);
      }))
    return;
  const std::string module = CXmlParserModule::SearchPaths().front();
  ASSERT_EQ(std::filesystem::path(module).parent_path(),
            std::filesystem::path(CFileUtil::GetAppFolder()).parent_path());
  const std::string report = MakeReport(2);
  AddModelGroup(CDupList::GetInstance(), {{"old", "/o", 1, 1, "", ""}, {"old2", "/o", 1, 1, "", ""}});
  HubListener finished({WM_OPERATION_FINISHED});
  auto dialog = MakeDialog();

  RunImport(*dialog, report);

  ASSERT_EQ(m_prompts.messages.size(), 1u);
  EXPECT_EQ(m_prompts.messages[0].icon, QMessageBox::Critical);
  const std::string text = m_prompts.messages[0].text.toStdString();
  EXPECT_EQ(text.rfind("XML 解析器无法初始化：", 0), 0u) << text;
  EXPECT_NE(text.find(module), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
  EXPECT_NE(text.find("请重新安装本程序"), std::string::npos) << text;
  EXPECT_EQ(text.find(report), std::string::npos) << "the report is not what failed: " << text;
  EXPECT_EQ(text.find("不是重复文件报告"), std::string::npos) << text;
  ASSERT_EQ(CDupList::GetInstance().GetGroupCount(), 1u);
  EXPECT_EQ(CDupList::GetInstance().GetGroups()[0]->GetFiles()[0].GetName(), "old");
  QCoreApplication::processEvents();
  EXPECT_TRUE(finished.messages.empty());
  EXPECT_TRUE(dialog->ImportButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportXMLDlgBrokenModuleTest,
    ::testing::Values(
        BrokenModule{"Missing", nullptr, "找不到 XML 解析模块 libgeminor_xmlparser.so"},
        BrokenModule{"Truncated1000", TruncatedModule(1000), "文件不完整"},
        BrokenModule{"Truncated4096", TruncatedModule(4096), "文件不完整"},
        BrokenModule{"Truncated20000", TruncatedModule(20000), "文件不完整"},
        BrokenModule{"Truncated36000", TruncatedModule(36000), "文件不完整"},
        BrokenModule{"LastPageMissing", TruncatedModule(-4096), "文件不完整"},
        BrokenModule{"Empty", TruncatedModule(0), "文件不完整"},
        BrokenModule{"Fifo", [](const std::string& module) { ASSERT_EQ(::mkfifo(module.c_str(), 0644), 0); },
                     "不是普通文件（命名管道）"},
        BrokenModule{"Folder",
                     [](const std::string& module) { ASSERT_TRUE(std::filesystem::create_directory(module)); },
                     "不是普通文件（文件夹）"},
        BrokenModule{"NoLibrary", [](const std::string& module) { std::ofstream(module) << "not a library\n"; },
                     "不是这台电脑能用的共享库"}),
    [](const ::testing::TestParamInfo<BrokenModule>& info) { return std::string(info.param.name); });

}  // namespace

TEST_F(ImportXMLDlgTest, BrowseAsksForAnXmlReportStartingAtTheTypedPathAndTakesTheChoice) {
  auto dialog = MakeDialog();
  QToolButton* browse = nullptr;
  for (QToolButton* button : dialog->findChildren<QToolButton*>())
    if (button->text() == QStringLiteral("...")) browse = button;
  ASSERT_NE(browse, nullptr);
  dialog->PathEdit()->setText(QString::fromStdString("  " + (m_dir / "old.xml") + "  "));
  browse->click();  // cancelled
  EXPECT_EQ(dialog->PathEdit()->text().trimmed().toStdString(), m_dir / "old.xml");
  m_prompts.openPath = QString::fromStdString(m_dir / "new.xml");
  browse->click();
  EXPECT_EQ(dialog->PathEdit()->text(), m_prompts.openPath);
  EXPECT_EQ(m_prompts.openStarts, (std::vector<QString>(2, QString::fromStdString(m_dir / "old.xml"))));
  EXPECT_EQ(m_prompts.openFilters, (std::vector<QString>(2, QStringLiteral("XML 文件 (*.xml)"))));
  EXPECT_FALSE(dialog->IsImporting());
}
