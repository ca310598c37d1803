// Printing one report after another to PDF files from the main window: each print job has its own name and
// offers a file named after it, and no print writes over the file of an earlier one. Every print to a file keeps
// the rules of every file the user keeps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "filetypes/FileTypesGraphViewCount.h"
#include "filetypes/FileTypesGraphViewSize.h"
#include "filetypes/FileTypesReportView.h"
#include "reportsui/SummaryReportDlg.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/KeptFileChecks.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TempDir.h"
#include "ui/PrinterSettings.h"

namespace {

class PrintJobsTest : public CFrameFixture {
 protected:
  void SetUp() override {
    CFrameFixture::SetUp();

    // The user printed to a PDF file in this folder before: the prints that follow offer files there.
    QPrinter& printer = CPrinterSettings::GetInstance().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(m_dir / "prints/earlier.pdf"));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    m_dir.WriteFile("prints/earlier.pdf", "%PDF- an earlier print");
    m_prompts.printToOfferedFile = true;
  }

  /**
   * Opens the summary and prints it as a user does: the print button, then, in the preview, printing to the
   * printer as it is offered. Answers the job the preview was offered.
   */
  CFakePrompts::Job PrintSummary() {
    QTimer answerer;
    answerer.setInterval(10);
    QObject::connect(&answerer, &QTimer::timeout, [] {
      if (auto* summary = qobject_cast<CSummaryReportDlg*>(QApplication::activeModalWidget())) {
        if (summary->property("printed").toBool()) {
          summary->accept();
        } else {
          summary->setProperty("printed", true);
          // Clicked from the event loop: the preview it opens must not block this answerer.
          QMetaObject::invokeMethod(summary->PrintButton(), &QPushButton::click, Qt::QueuedConnection);
        }
      }
    });
    answerer.start();
    const int previews = m_prompts.previews;
    const size_t jobs = m_prompts.jobsOffered.size();
    Frame().GetAction(ID_RESULTS_SUMMARY_REPORT)->trigger();
    EXPECT_EQ(m_prompts.previews, previews + 1);
    if (m_prompts.jobsOffered.size() != jobs + 1) {
      ADD_FAILURE() << "the summary offered no print job";
      return {};
    }
    return m_prompts.jobsOffered.back();
  }

  /** Every print the window offers, each started as a user starts it. */
  std::vector<std::pair<const char*, std::function<void()>>> EveryPrint() {
    return {
        {"results", [this] { Frame().GetAction(ID_FILE_PRINT)->trigger(); }},
        {"results preview", [this] { Frame().GetAction(ID_FILE_PRINT_PREVIEW)->trigger(); }},
        {"summary", [this] { PrintSummary(); }},
        {"file types", [this] { Frame().FileTypesReport()->PrintAction()->trigger(); }},
        {"chart by count", [this] { Frame().FileTypesChartByCount()->PrintAction()->trigger(); }},
        {"chart by size", [this] { Frame().FileTypesChartBySize()->PrintAction()->trigger(); }},
    };
  }

  /**
   * Prints with `print` to `path`, which the printer chooser picks. Answers false, with the message box's text in
   * `error`, when a failure was told.
   */
  bool PrintTo(const std::function<void()>& print, const std::string& path, std::string& error) {
    m_prompts.printToOfferedFile = false;
    m_prompts.printToFile = QString::fromStdString(path);
    const size_t shown = m_prompts.messages.size();
    print();
    if (m_prompts.messages.size() == shown) return true;
    error = m_prompts.messages.back().text.toStdString();
    return false;
  }
};

TEST_F(PrintJobsTest, EveryPrintOffersAFileOfItsOwnAndLeavesTheEarlierOnesAlone) {
  ScanTree();
  const std::string folder = m_dir / "prints";
  std::map<std::string, std::string> written = {{folder + "/earlier.pdf", "%PDF- an earlier print"}};
  // Every file printed so far still holds what it held.
  const auto expectWrittenKept = [&written](const std::string& step) {
    for (const auto& [path, bytes] : written)
      EXPECT_TRUE(TempDir::ReadFile(path) == bytes) << step << " wrote over " << path;
  };

  Frame().GetAction(ID_FILE_PRINT)->trigger();
  ASSERT_EQ(m_prompts.jobsOffered.size(), 1u);
  const CFakePrompts::Job results = m_prompts.jobsOffered.back();
  EXPECT_EQ(results.docName.toStdString(), "无标题");
  EXPECT_EQ(results.outputFile.toStdString(), folder + "/无标题.pdf");
  expectWrittenKept("results");
  written[results.outputFile.toStdString()] = TempDir::ReadFile(results.outputFile.toStdString());
  EXPECT_TRUE(PdfPages(results.outputFile).Text(1).contains(QStringLiteral("x.txt")));

  const CFakePrompts::Job summary = PrintSummary();
  EXPECT_EQ(summary.docName.toStdString(), "Duplicate File Report");
  EXPECT_EQ(summary.outputFile.toStdString(), folder + "/Duplicate File Report.pdf");
  expectWrittenKept("summary");
  written[summary.outputFile.toStdString()] = TempDir::ReadFile(summary.outputFile.toStdString());
  EXPECT_TRUE(PdfPages(summary.outputFile).Text(1).contains(QStringLiteral("重复文件摘要报告")));

  const std::pair<const char*, std::function<void()>> others[] = {
      {"file types", [this] { Frame().FileTypesReport()->PrintAction()->trigger(); }},
      {"chart by count", [this] { Frame().FileTypesChartByCount()->PrintAction()->trigger(); }},
      {"chart by size", [this] { Frame().FileTypesChartBySize()->PrintAction()->trigger(); }},
      {"results again", [this] { Frame().GetAction(ID_FILE_PRINT)->trigger(); }},
      {"results preview", [this] { Frame().GetAction(ID_FILE_PRINT_PREVIEW)->trigger(); }},
  };
  for (const auto& [name, print] : others) {
    const size_t before = m_prompts.jobsOffered.size();
    print();
    ASSERT_EQ(m_prompts.jobsOffered.size(), before + 1) << name;
    const std::string file = m_prompts.jobsOffered.back().outputFile.toStdString();
    EXPECT_EQ(written.count(file), 0u) << name << " offered " << file;
    EXPECT_EQ(file.rfind(folder + "/", 0), 0u) << name << " offered " << file;
    expectWrittenKept(name);
    const std::string bytes = TempDir::ReadFile(file);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-") << name;
    written[file] = bytes;
  }
  const size_t jobs = m_prompts.jobsOffered.size();
  EXPECT_EQ(m_prompts.jobsOffered[jobs - 2].outputFile.toStdString(), folder + "/无标题 (2).pdf");
  EXPECT_EQ(m_prompts.jobsOffered[jobs - 1].outputFile.toStdString(), folder + "/无标题 (3).pdf");
  EXPECT_TRUE(PdfPages(m_prompts.jobsOffered[jobs - 1].outputFile).Text(1).contains(QStringLiteral("x.txt")));
}

TEST_F(PrintJobsTest, EveryPrintToAFileKeepsTheRulesOfAKeptFile) {
  ScanTree();
  for (const auto& [name, print] : EveryPrint()) {
    SCOPED_TRACE(name);
    // The printer chooser picks the file; a failure is told in a message box.
    const KeptFileWriter write = [this, print = print](const std::string& path, std::string& error) {
      return PrintTo(print, path, error);
    };
    // A print that fails for a full disk comes first: the prints after it on the same printer must come out whole.
    ExpectFailedWritesLeaveNothingBehind(write, "print.pdf");
    ExpectNonRegularTargetsRefused(write, "print.pdf");
    ExpectModesOfNewAndReplacedFiles(write, "print.pdf");
  }
}

// The user's own read-only file (0444) is replaced by a print as by every other kept file, and keeps its mode: the
// printer opens the temporary file by its name, which took over that mode. No mode stops the super-user, so the test
// runs as an ordinary user.
TEST_F(PrintJobsTest, EveryPrintReplacesTheUsersOwnReadOnlyFile) {
  if (RunAsOrdinaryUser()) return;
  ScanTree();
  for (const auto& [name, print] : EveryPrint()) {
    SCOPED_TRACE(name);
    const std::string folder = m_dir / name;
    const std::string path = m_dir.WriteFile(std::string(name) + "/print.pdf", "%PDF- an earlier print");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    std::string error;
    EXPECT_TRUE(PrintTo(print, path, error)) << error;
    const std::string bytes = TempDir::ReadFile(path);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_NE(bytes, "%PDF- an earlier print");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"print.pdf"});
  }
}

}  // namespace
