// The run of an export: failures reported, earlier reports kept whole on failure and cancel.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <climits>
#include <csignal>
#include <memory>
#include <new>

#include "engine/DupGroup.h"
#include "platform/FileOwner.h"
#include "reports/CsvReportExporter.h"
#include "reports/HtmlReportExporter.h"
#include "reports/XmlReportExporter.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/DeepTree.h"
#include "tests/support/TempDir.h"

namespace {

// kOldReport ends in CRLF like the reports. Comparing the target's bytes to it shows an earlier
// report survived whole.
const std::string kOldReport = "an earlier report\r\n";

// An XML writer that cancels itself while it writes the group with the given index.
class SelfCancellingExporter : public CXmlReportExporter {
 public:
  // cancelAt is the zero-based index of the group during which Cancel is called.
  explicit SelfCancellingExporter(size_t cancelAt) : m_cancelAt(cancelAt) {}
  size_t groupsWritten = 0;

 protected:
  // Cancel comes before the group is passed on, so that group is still written. With cancelAt 1,
  // groupsWritten ends at 2 and no third group is written.
  bool WriteGroup(const CDupGroup& group) override {
    if (groupsWritten++ == m_cancelAt) {
      // Cancel must return true because the run is still going.
      EXPECT_TRUE(Cancel());
    }
    return CXmlReportExporter::WriteGroup(group);
  }

 private:
  size_t m_cancelAt;
};

// An XML writer that finds no memory while it writes the group with the given index.
class OutOfMemoryExporter : public CXmlReportExporter {
 public:
  explicit OutOfMemoryExporter(size_t failAt) : m_failAt(failAt) {}

 protected:
  bool WriteGroup(const CDupGroup& group) override {
    // The exception leaves WriteGroup partway through a run, and the run must end as a failure
    // with the memory message.
    if (m_groupsWritten++ == m_failAt) throw std::bad_alloc();
    return CXmlReportExporter::WriteGroup(group);
  }

 private:
  size_t m_failAt;
  size_t m_groupsWritten = 0;
};

void AddGroups(int count) {
  for (int i = 0; i < count; ++i) {
    // Each group has two files of one name, in /a and /b, and only the first has a hash and an
    // owner. Three groups give a CSV of a header plus six rows.
    const std::string name = "file-" + std::to_string(i) + ".qqz";
    AddModelGroup(CDupList::GetInstance(), {{name, "/a", 100, 1000, "ABCDEF01", "u"}, {name, "/b", 100, 1000, "", ""}});
  }
}

class ExportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetReportEnvironment();
    AddGroups(3);
  }
  TempDir dir;
};

// The error text must hold the full target path, and dir must stay empty, with no temporary file
// left.
TEST_F(ExportRunTest, TargetInAMissingFolderFailsWithItsReasonAndCreatesNothing) {
  CCsvReportExporter exporter;
  exporter.SetTargetPath(dir / "missing/r.csv");
  exporter.SetColumnMask(kAllReportColumns);
  EXPECT_FALSE(exporter.Run());
  EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Failed);
  EXPECT_NE(exporter.GetErrorText().find(dir / "missing/r.csv"), std::string::npos) << exporter.GetErrorText();
  EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

TEST_F(ExportRunTest, TargetsThatCannotTakeAReportFailAndStayAsTheyWere) {
  dir.WriteFile("plain", "not a folder");
  ::mkdir((dir / "folder").c_str(), 0755);
  // The targets are a path below a regular file, an existing folder and the empty string. Each
  // must fail with a text and change nothing.
  for (const std::string& target : {dir / "plain/r.xml", dir / "folder", std::string()}) {
    CXmlReportExporter exporter;
    exporter.SetTargetPath(target);
    EXPECT_FALSE(exporter.Run()) << target;
    EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Failed) << target;
    EXPECT_FALSE(exporter.GetErrorText().empty()) << target;
  }
  EXPECT_EQ(ReadBytes(dir / "plain"), "not a folder");
  EXPECT_TRUE(FolderEntries(dir / "folder").empty());
  EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(ExportRunTest, DiskFullIsAFailureNotASuccess) {
  // The file size limit makes every write past 10 bytes fail (EFBIG), as a full disk would; the small
  // report goes out in one write when it is put in place.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored above, so going past the limit makes write return EFBIG instead of ending
  // the test process.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit tiny = old;
  tiny.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  CXmlReportExporter exporter;
  exporter.SetTargetPath(dir / "r.xml");
  exporter.SetColumnMask(kAllReportColumns);
  // The old limit is restored right after Run and before any assertion, so a failing check cannot
  // leave it in place for later tests.
  const bool ran = exporter.Run();
  ::setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_FALSE(ran);
  EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Failed);
  EXPECT_NE(exporter.GetErrorText().find(dir / "r.xml"), std::string::npos) << exporter.GetErrorText();
  // dir must end empty, with no partial report and no temporary file.
  EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

TEST_F(ExportRunTest, AWriteThatFailsMidwayLeavesTheEarlierReportWholeAndNoTemporaryFile) {
  // 2000 more groups make the HTML report far larger than the 16 KiB limit, so the write fails
  // partway through.
  AddGroups(2000);
  const std::string target = dir.WriteFile("r.html", kOldReport);
  // The file size limit makes writes past 16 KiB fail (EFBIG), as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  CHtmlReportExporter exporter;
  exporter.SetStyleSheetSource("/nonexistent/style.css");
  exporter.SetTargetPath(target);
  exporter.SetColumnMask(kAllReportColumns);
  const bool ran = exporter.Run();
  ::setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_FALSE(ran);
  EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Failed);
  EXPECT_FALSE(exporter.GetErrorText().empty());
  EXPECT_EQ(ReadBytes(target), kOldReport);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"r.html"});
}

TEST_F(ExportRunTest, AReportThatFindsNoMemoryFailsWithTheReasonAndLeavesNoTemporaryFile) {
  const std::string target = dir.WriteFile("r.xml", kOldReport);
  // With failAt 1, the first group is written and the second throws.
  OutOfMemoryExporter exporter(1);
  exporter.SetTargetPath(target);
  exporter.SetColumnMask(kAllReportColumns);
  EXPECT_FALSE(exporter.Run());
  EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Failed);
  // The text is the target path followed by the out-of-memory message, exactly.
  EXPECT_EQ(exporter.GetErrorText(), target + ": 内存不足，报告未能写完");
  EXPECT_EQ(ReadBytes(target), kOldReport);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"r.xml"});
}

TEST_F(ExportRunTest, CancelDuringTheRunKeepsTheEarlierReportAndLeavesNoTemporaryFile) {
  const std::string target = dir.WriteFile("r.xml", kOldReport);
  SelfCancellingExporter exporter(1);
  exporter.SetTargetPath(target);
  exporter.SetColumnMask(kAllReportColumns);
  EXPECT_FALSE(exporter.Run());
  EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Cancelled);
  // Cancelling is not a failure: the outcome is Cancelled and the error text stays empty.
  EXPECT_TRUE(exporter.GetErrorText().empty());
  EXPECT_EQ(exporter.groupsWritten, 2u);
  EXPECT_EQ(ReadBytes(target), kOldReport);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"r.xml"});
}

TEST_F(ExportRunTest, CancelWithoutAnEarlierReportLeavesNoFile) {
  // cancelAt 0 cancels during the first group. With no earlier file there, the folder must end
  // empty.
  SelfCancellingExporter exporter(0);
  exporter.SetTargetPath(dir / "r.xml");
  EXPECT_FALSE(exporter.Run());
  EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

TEST_F(ExportRunTest, CancelBeforeTheRunWritesNothing) {
  const std::string target = dir.WriteFile("r.csv", kOldReport);
  CCsvReportExporter exporter;
  exporter.SetTargetPath(target);
  // Cancel before Run returns true, and Run then writes nothing.
  EXPECT_TRUE(exporter.Cancel());
  EXPECT_FALSE(exporter.Run());
  EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Cancelled);
  EXPECT_EQ(ReadBytes(target), kOldReport);
}

TEST_F(ExportRunTest, CancelAfterTheReportIsCompleteChangesNothing) {
  const std::string target = dir.WriteFile("r.csv", kOldReport);
  {
    CCsvReportExporter exporter;
    exporter.SetTargetPath(target);
    exporter.SetColumnMask(kAllReportColumns);
    ASSERT_TRUE(exporter.Run());
    // Once the run is Done, Cancel returns false and does not mark the exporter cancelled.
    EXPECT_FALSE(exporter.Cancel());
    EXPECT_FALSE(exporter.IsCancelled());
    EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Done);
  }
  const auto records = ReadCsv(ReadBytes(target).value_or(""));
  ASSERT_TRUE(records.has_value());
  // Seven records: the header and two files for each of the three groups.
  EXPECT_EQ(records->size(), 7u);
}

TEST_F(ExportRunTest, AReplacedReportKeepsItsPermissionsAndASymbolicLinkStays) {
  const std::string real = dir.WriteFile("real.xml", kOldReport);
  ::chmod(real.c_str(), 0600);
  ASSERT_EQ(::symlink("real.xml", (dir / "link.xml").c_str()), 0);
  CXmlReportExporter exporter;
  exporter.SetTargetPath(dir / "link.xml");
  // Writing through link.xml must put the new report into real.xml, while link.xml stays a link
  // and real.xml keeps 0600.
  ASSERT_TRUE(exporter.Run()) << exporter.GetErrorText();
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "link.xml").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(ReadBytes(real).value_or("").find("<Report>"), std::string::npos);
}

TEST_F(ExportRunTest, AnExporterRunsOnce) {
  CXmlReportExporter exporter;
  exporter.SetTargetPath(dir / "r.xml");
  ASSERT_TRUE(exporter.Run());
  // A second Run fails and leaves the outcome of the first run, Done.
  EXPECT_FALSE(exporter.Run());
  EXPECT_EQ(exporter.GetOutcome(), ExportOutcome::Done);
}

TEST_F(ExportRunTest, TargetFolderIsTheFolderPartWithItsSlash) {
  CXmlReportExporter exporter;
  exporter.SetTargetPath("/out/reports/r.xml");
  // The folder part keeps its trailing slash, and a bare file name gives an empty folder.
  EXPECT_EQ(exporter.GetTargetFolder(), "/out/reports/");
  exporter.SetTargetPath("r.xml");
  EXPECT_EQ(exporter.GetTargetFolder(), "");
}

}  // namespace

TEST(ReportOwnerTest, AFileBeyondThePathLimitHasItsOwnerInTheReport) {
  ResetReportEnvironment();
  CDupFileInfo::SetOwnerLookup(nullptr);  // the file system's own answer, as in the program
  TempDir dir;
  // The folder is asked for a path length of PATH_MAX + 300, so the deep file's full path cannot
  // be passed to calls limited to PATH_MAX.
  const std::string deep = MakeDeepFolder(dir.Path(), PATH_MAX + 300);
  WriteFileAt(deep, "deep.txt", "same");
  const std::string shallow = dir.WriteFile("shallow.txt", "same");
  // The test made both files: they have one owner, which the shorter path shows.
  const std::string owner = GetFileOwnerText(shallow, false);
  // The test needs a real owner text to compare with, so it stops if the shallow file's owner
  // comes back as "unknown".
  ASSERT_NE(owner, "unknown");
  auto group = std::make_unique<CDupGroup>();
  group->AddFile(CDupFileInfo("deep.txt", deep, 4, 0));
  group->AddFile(CDupFileInfo("shallow.txt", dir.Path(), 4, 0));
  CDupList::GetInstance().AppendGroup(std::move(group));

  CCsvReportExporter exporter;
  exporter.SetTargetPath(dir / "r.csv");
  // With Owner|Folder as the mask, the CSV has exactly these two columns, owner first.
  exporter.SetColumnMask(static_cast<uint32_t>(ReportColumn::Owner) | static_cast<uint32_t>(ReportColumn::Folder));
  const bool ran = exporter.Run();
  const auto records = ReadCsv(ReadBytes(dir / "r.csv").value_or(""));
  // The shared list is reset before any assertion, so the deep group does not stay behind if a
  // check stops the test.
  ResetReportEnvironment();
  ASSERT_TRUE(ran) << exporter.GetErrorText();
  ASSERT_TRUE(records.has_value());
  // Both rows must show the same owner, with the folders deep and dir respectively.
  EXPECT_EQ(*records, (std::vector<std::vector<std::string>>{{"属主", "文件夹"}, {owner, deep}, {owner, dir.Path()}}));
}
