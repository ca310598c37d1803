// The real program run unattended on awkward trees and projects: names that are not UTF-8, exclusions
// reached through other spellings, paths beyond the system's limit, byte-order marks, runs that scan nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/DeepTree.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kSame = "the same bytes\n";

class AwkwardTreesTest : public ::testing::Test {
 protected:
  // Writes the project, runs it with a CSV report and -exit, and answers how the run ended.
  ProgramResult RunProject(const std::string& projectText) {
    const std::string project = m_dir.WriteFile("scan.gmr", projectText);
    std::filesystem::remove(m_dir / "out.csv");
    return m_run.Run({"-project:" + project, "-csv:" + (m_dir / "out.csv"), "-exit"});
  }

  // The report's rows (the header left out).
  std::vector<std::string> ReportRows() const {
    const std::string report = TempDir::ReadFile(m_dir / "out.csv");
    std::vector<std::string> rows;
    size_t pos = report.find('\n');
    while (pos != std::string::npos && pos + 1 < report.size()) {
      const size_t end = report.find('\n', pos + 1);
      rows.push_back(report.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1));
      pos = end;
    }
    return rows;
  }

  // True when some row of the report holds `text`.
  bool Reports(const std::string& text) const {
    const std::vector<std::string> rows = ReportRows();
    return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.find(text) != std::string::npos; });
  }

  TempDir m_dir;
  CProgramRun m_run{m_dir.Path()};
};

TEST_F(AwkwardTreesTest, FolderNamesThatAreNotUtf8ReachTheScanAsTheyAre) {
  m_dir.WriteFile("t/bad\xff/dup.txt", kSame);
  m_dir.WriteFile("t/bad\xff/again/dup.txt", kSame);
  m_dir.WriteFile("t/x/dup.txt", kSame);
  m_dir.WriteFile("t/y/dup.txt", kSame);
  // An excluded folder with such a name stays out of the results.
  ProgramResult result = RunProject(ProjectText({m_dir / "t"}, {m_dir / "t/bad\xff"}));
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_EQ(ReportRows().size(), 2u);
  EXPECT_TRUE(Reports(m_dir / "t/x"));
  EXPECT_TRUE(Reports(m_dir / "t/y"));
  EXPECT_FALSE(Reports("bad"));

  // A scan folder with such a name is scanned.
  result = RunProject(ProjectText({m_dir / "t/bad\xff"}, {}));
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_EQ(ReportRows().size(), 2u);
  EXPECT_TRUE(Reports("dup.txt"));
  EXPECT_EQ(result.errorText.find("时发生错误"), std::string::npos) << result.errorText;
}

TEST_F(AwkwardTreesTest, FileNamesThatAreNotUtf8StayApartInTheCsvReportAndNameTheirFiles) {
  // One group: a name for every byte that cannot stand alone in UTF-8, a name that is U+FFFD itself, a
  // truncated sequence and a Chinese name.
  std::vector<std::string> names = {"b\xEF\xBF\xBD", "b\xE4\xB8", "b文"};
  for (int byte = 0x80; byte <= 0xFF; ++byte) names.push_back(std::string{'b', static_cast<char>(byte)});
  for (const std::string& name : names) m_dir.WriteFile("n/" + name, kSame);
  const ProgramResult result = RunProject(ProjectText({m_dir / "n"}, {}, "[FileMatchOptions]\nMatchFileNames=0\n"));
  ASSERT_EQ(result.exitStatus, 0) << result.errorText;

  std::vector<std::string> reported;
  for (const std::string& row : ReportRows()) {
    // None of these names holds a quote or a comma: the name is the first cell, the folder the last.
    ASSERT_GE(row.size(), 4u);
    const std::string cells = row.substr(1, row.size() - (row.back() == '\r' ? 3 : 2));
    const std::string name = cells.substr(0, cells.find("\",\""));
    const std::string folder = cells.substr(cells.rfind("\",\"") + 3);
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << folder + "/" + name;
    reported.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, names);
}

TEST_F(AwkwardTreesTest, AnExcludedFolderStaysOutWhateverPathLeadsToIt) {
  m_dir.WriteFile("a/ft/usr/dup.txt", kSame);
  m_dir.WriteFile("a/ft/p/dup.txt", kSame);
  m_dir.WriteFile("a/ft/q/dup.txt", kSame);
  std::filesystem::create_directory_symlink(m_dir / "a/ft", m_dir / "link");
  for (const std::string& scanPath : {m_dir / "a/./ft", m_dir / "a//ft/", m_dir / "link", m_dir / "a/ft"}) {
    SCOPED_TRACE(scanPath);
    const ProgramResult result = RunProject(ProjectText({scanPath}, {m_dir / "a/ft/usr"}));
    EXPECT_EQ(result.exitStatus, 0) << result.errorText;
    EXPECT_EQ(ReportRows().size(), 2u);
    EXPECT_FALSE(Reports("usr"));
  }
}

TEST_F(AwkwardTreesTest, FilesBeyondThePathLimitAreDatedByTheirBirth) {
  const std::string deep = MakeDeepFolder(m_dir.Path(), PATH_MAX + 200);
  WriteFileAt(deep, "dup.txt", kSame);
  m_dir.WriteFile("dup.txt", kSame);
  struct statx deepBirth {}, shallowBirth {};
  ASSERT_EQ(StatxPath(deep + "/dup.txt", STATX_BTIME, deepBirth), 0);
  ASSERT_EQ(StatxPath(m_dir / "dup.txt", STATX_BTIME, shallowBirth), 0);
  if (!(deepBirth.stx_mask & STATX_BTIME)) GTEST_SKIP() << "the file system keeps no birth times";
  // The files' change times move past their birth: only the birth time lies in the range.
  const int64_t born = std::max(deepBirth.stx_btime.tv_sec, shallowBirth.stx_btime.tv_sec);
  const int64_t first = std::min(deepBirth.stx_btime.tv_sec, shallowBirth.stx_btime.tv_sec);
  for (const std::string& file : {deep + "/dup.txt", m_dir / "dup.txt"}) {
    const CPathAt at(file);
    struct statx now {};
    for (mode_t mode = 0640; StatxPath(file, STATX_CTIME, now) == 0 && now.stx_ctime.tv_sec <= born; mode ^= 0040) {
      ::usleep(20000);
      ASSERT_EQ(::fchmodat(at.Folder(), at.Name(), mode, 0), 0);
    }
    ASSERT_GT(now.stx_ctime.tv_sec, born);
  }

  const std::string range = "[FilterCriteria]\nDateMatchType=5\nFromTime=" + std::to_string(first) +
                            "\nToTime=" + std::to_string(born) + "\n[FileMatchOptions]\nMatchContents=0\n";
  const ProgramResult result = RunProject(ProjectText({m_dir.Path()}, {}, range));
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  ASSERT_EQ(ReportRows().size(), 2u) << TempDir::ReadFile(m_dir / "out.csv");
  EXPECT_TRUE(Reports(deep));
}

// A scan that runs out of descriptors as it reads a file's birth time fails with that reason (status 4): it never
// takes the change time instead, by which the date filter would drop the file. The limits tried go down from the
// least one that lets the run through, until one runs short exactly at that read; a file beyond the path limit is
// looked at through its folder, which takes descriptors.
TEST_F(AwkwardTreesTest, RunningOutOfDescriptorsAtABirthTimeFailsTheScanAndDropsNoFile) {
#ifdef GEMINOR_SANITIZED
  GTEST_SKIP() << "a sanitizer's runtime takes descriptors of its own, so no limit falls at a birth time";
#endif
  if (RunAsOrdinaryUser()) return;  // the limit as a user's session sets it
  ASSERT_TRUE(std::filesystem::create_directory(m_dir / "t"));
  const std::string deep = MakeDeepFolder(m_dir / "t", PATH_MAX + 200);
  int64_t first = INT64_MAX;
  int64_t born = 0;
  for (const char* name : {"a.txt", "b.txt"}) {
    WriteFileAt(deep, name, kSame);
    struct statx birth {};
    ASSERT_EQ(StatxPath(deep + "/" + name, STATX_BTIME, birth), 0);
    if (!(birth.stx_mask & STATX_BTIME)) GTEST_SKIP() << "the file system keeps no birth times";
    first = std::min<int64_t>(first, birth.stx_btime.tv_sec);
    born = std::max<int64_t>(born, birth.stx_btime.tv_sec);
  }
  // The files' change times move past their birth: only the birth time lies in the range.
  for (const char* name : {"a.txt", "b.txt"}) {
    const std::string file = deep + "/" + name;
    const CPathAt at(file);
    struct statx now {};
    for (mode_t mode = 0640; StatxPath(file, STATX_CTIME, now) == 0 && now.stx_ctime.tv_sec <= born; mode ^= 0040) {
      ::usleep(20000);
      ASSERT_EQ(::fchmodat(at.Folder(), at.Name(), mode, 0), 0);
    }
    ASSERT_GT(now.stx_ctime.tv_sec, born);
  }
  const std::string project =
      ProjectText({m_dir / "t"}, {},
                  "[FilterCriteria]\nDateMatchType=5\nFromTime=" + std::to_string(first) +
                      "\nToTime=" + std::to_string(born) + "\n[FileMatchOptions]\nMatchFileNames=0\nMatchContents=0\n");
  const auto runWith = [&](rlim_t descriptors) {
    m_run.SetDescriptorLimit(descriptors, descriptors);
    return RunProject(project);
  };
  const std::string tooMany = GetSystemErrorText(ERROR_TOO_MANY_OPEN_FILES);

  // The least limit at which the run ends well (fewer than three leave it no standard streams); every run that
  // ends well reports both files.
  rlim_t tooFew = 3;
  rlim_t enough = 64;
  ProgramResult result = runWith(enough);
  ASSERT_EQ(result.exitStatus, 0) << result.errorText;
  ASSERT_EQ(ReportRows().size(), 2u);
  while (enough - tooFew > 1) {
    const rlim_t middle = tooFew + (enough - tooFew) / 2;
    result = runWith(middle);
    if (!result.normalExit || result.exitStatus != 0) {
      tooFew = middle;
      continue;
    }
    enough = middle;
    EXPECT_EQ(ReportRows().size(), 2u) << "limit " << middle << ": a file was dropped";
  }

  // Below it each run fails for want of descriptors, without a report, until one runs short at a birth time.
  bool shortAtBirth = false;
  for (rlim_t descriptors = enough - 1; descriptors > 3 && !shortAtBirth; --descriptors) {
    SCOPED_TRACE(descriptors);
    result = runWith(descriptors);
    // Fewer still, and the run cannot read its project or start at all.
    if (!result.normalExit || (result.exitStatus != 4 && result.exitStatus != 5)) break;
    EXPECT_NE(result.errorText.find(tooMany), std::string::npos) << result.errorText;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.csv"));
    for (const char* name : {"a.txt", "b.txt"})
      shortAtBirth = shortAtBirth || (result.exitStatus == 4 &&
                                      result.errorText.find(deep + " 时发生错误。/" + name) != std::string::npos);
  }
  EXPECT_TRUE(shortAtBirth) << "no limit ran short at a birth time; the least that sufficed was " << enough;
}

TEST_F(AwkwardTreesTest, AChainDeeperThanTheDescriptorLimitFindsItsGroup) {
  // 1,100 nested folders at the usual limit of 1,024 descriptors, which the run cannot raise.
  m_dir.WriteFile("t/dup.txt", kSame);
  const std::string bottom = MakeFolderChain(m_dir / "t", 1100);
  WriteFileAt(bottom, "dup.txt", kSame);
  m_run.SetDescriptorLimit(1024, 1024);
  const ProgramResult result = RunProject(ProjectText({m_dir / "t"}, {}));
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_EQ(ReportRows().size(), 2u);
  EXPECT_TRUE(Reports(bottom));
}

TEST_F(AwkwardTreesTest, ManyDeepChainsAtSixtyFourDescriptorsGiveEveryGroupOrFail) {
  // Forty chains of forty folders, each with its own pair of equal files at its top and bottom.
  for (int chain = 0; chain < 40; ++chain) {
    const std::string folder = "t/c" + std::to_string(chain);
    const std::string name = "dup" + std::to_string(chain) + ".txt";
    m_dir.WriteFile(folder + "/" + name, name);
    WriteFileAt(MakeFolderChain(m_dir / folder, 40), name, name);
  }
  m_run.SetDescriptorLimit(64, 64);
  const ProgramResult result = RunProject(ProjectText({m_dir / "t"}, {}));
  ASSERT_TRUE(result.normalExit) << result.errorText;
  if (result.exitStatus == 0) {
    EXPECT_EQ(ReportRows().size(), 80u);
    for (int chain = 0; chain < 40; ++chain) EXPECT_TRUE(Reports("dup" + std::to_string(chain) + ".txt")) << chain;
  } else {
    // A scan that ran short fails with its reason, and no report.
    EXPECT_EQ(result.exitStatus, 4) << result.errorText;
    EXPECT_NE(result.errorText.find(GetSystemErrorText(ERROR_TOO_MANY_OPEN_FILES)), std::string::npos)
        << result.errorText;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.csv"));
  }
}

TEST_F(AwkwardTreesTest, TheSoftDescriptorLimitIsRaisedToTheHardOne) {
  m_dir.WriteFile("t/a/dup.txt", kSame);
  m_dir.WriteFile("t/b/dup.txt", kSame);
  const std::string project = m_dir.WriteFile("scan.gmr", ProjectText({m_dir / "t"}, {}));
  m_run.SetDescriptorLimit(64, 4096);
  m_run.SetEnv("GEMINOR_DEBUG_HOLD_SCAN", "1");
  m_run.Start({"-project:" + project, "-csv:" + (m_dir / "out.csv"), "-exit"});
  ASSERT_TRUE(m_run.WaitForErrorText("扫描在 1 个文件后暂停。"));
  // The limits of the scanning program, as the system keeps them.
  const std::string limits = TempDir::ReadFile("/proc/" + std::to_string(m_run.ProcessId()) + "/limits");
  m_run.Signal(SIGTERM);
  m_run.Finish();
  std::istringstream lines(limits);
  std::string line;
  while (std::getline(lines, line) && line.rfind("Max open files", 0) != 0) {
  }
  std::istringstream values(line.substr(std::string("Max open files").size()));
  std::string soft, hard;
  values >> soft >> hard;
  EXPECT_EQ(soft, "4096") << limits;
  EXPECT_EQ(hard, "4096") << limits;
}

TEST_F(AwkwardTreesTest, AStoredDateRangeIsAppliedToTheSecond) {
  // A range that starts at noon: a file written 1,000 s before noon is out of it, though of the same day.
  const int64_t from = QDateTime(QDate(2024, 3, 12), QTime(12, 0)).toSecsSinceEpoch();
  const struct {
    const char* name;
    int64_t written;
  } files[] = {{"t/x/dup.txt", from + 10}, {"t/y/dup.txt", from + 20}, {"t/early/dup.txt", from - 1000}};
  for (const auto& file : files) {
    const std::string path = m_dir.WriteFile(file.name, kSame);
    const struct timespec times[2] = {{file.written, 0}, {file.written, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  const std::string range = "[FilterCriteria]\nDateMatchType=4\nFromTime=" + std::to_string(from) +
                            "\nToTime=" + std::to_string(from + 3600) + "\n";
  const ProgramResult result = RunProject(ProjectText({m_dir / "t"}, {}, range));
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_EQ(ReportRows().size(), 2u);
  EXPECT_FALSE(Reports("early"));
}

TEST_F(AwkwardTreesTest, AByteOrderMarkBeforeTheFirstSectionIsReadPast) {
  m_dir.WriteFile("t/x/dup.txt", kSame);
  m_dir.WriteFile("t/y/dup.txt", kSame);
  // The scan paths come first: a section that could not be read would leave the project without any.
  const ProgramResult result = RunProject("\xEF\xBB\xBF[ScanPaths]\nScanPath0=" + (m_dir / "t") + "?1\n");
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  EXPECT_EQ(ReportRows().size(), 2u);
}

TEST_F(AwkwardTreesTest, ARunThatCouldWalkNoScanFolderFailsWithTheReason) {
  m_dir.WriteFile("a-file", kSame);
  struct Case {
    std::string scanPath;
    int error;
  };
  for (const Case& c : {Case{m_dir / "missing", ENOENT}, Case{m_dir / "a-file", ENOTDIR}}) {
    SCOPED_TRACE(c.scanPath);
    const ProgramResult result = RunProject(ProjectText({c.scanPath}, {}));
    EXPECT_EQ(result.exitStatus, 4) << result.errorText;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.csv"));
    EXPECT_NE(result.errorText.find("没有扫描任何文件夹"), std::string::npos) << result.errorText;
    // The event names the folder, joined with "/" and nothing stray, and gives the system's reason.
    const std::string event = "当扫描路径 " + c.scanPath + " 时发生错误。 (Win32 错误代码：" +
                              std::to_string(WinErrorFromErrno(c.error)) + "，" +
                              GetSystemErrorText(WinErrorFromErrno(c.error)) + ")";
    EXPECT_NE(result.errorText.find(event), std::string::npos) << result.errorText;
    EXPECT_EQ(result.errorText.find('\\'), std::string::npos) << result.errorText;
  }
  const ProgramResult disabled =
      RunProject("[ScanPaths]\nScanPath0=" + (m_dir / "t") + "?0\n");
  EXPECT_EQ(disabled.exitStatus, 4) << disabled.errorText;
}

TEST_F(AwkwardTreesTest, AScanFolderThatCannotBeOpenedIsNothingScanned) {
  if (RunAsOrdinaryUser()) return;  // the super-user opens every folder
  m_dir.WriteFile("locked/dup.txt", kSame);
  ASSERT_EQ(::chmod((m_dir / "locked").c_str(), 0), 0);
  const ProgramResult result = RunProject(ProjectText({m_dir / "locked"}, {}));
  EXPECT_EQ(result.exitStatus, 4) << result.errorText;
  EXPECT_NE(result.errorText.find(GetSystemErrorText(ERROR_ACCESS_DENIED)), std::string::npos) << result.errorText;
}

/** The type of the file system mounted at `mountPoint` (the last mount there), as /proc/self/mountinfo gives it. */
std::string MountedType(const std::string& mountPoint) {
  std::ifstream table("/proc/self/mountinfo");
  std::string line, type;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point, field;
    fields >> id >> parent >> device >> root >> point;
    while (fields >> field && field != "-") {
    }
    if (point == mountPoint) fields >> type;
  }
  return type;
}

TEST_F(AwkwardTreesTest, AScanFolderOnAVirtualFileSystemIsLeftOutWithThatReason) {
  m_dir.WriteFile("t/x/dup.txt", kSame);
  m_dir.WriteFile("t/y/dup.txt", kSame);
  std::vector<std::string> virtualFolders = {"/proc", "/sys"};
  if (MountedType("/dev") == "devtmpfs") virtualFolders.push_back("/dev");
  const auto leftOut = [](const std::string& folder) {
    return "扫描路径 " + folder + " 位于虚拟文件系统上，没有扫描。";
  };
  struct Case {
    std::vector<std::string> scanPaths;
    int exitStatus;
    const char* endText;  ///< the last line's reason; none for a run that scanned
  };
  std::vector<Case> cases;
  for (const std::string& folder : virtualFolders)
    cases.push_back({{folder}, 4, "没有扫描任何文件夹：扫描路径位于虚拟文件系统上，没有扫描。"});
  cases.push_back({{"/proc", m_dir / "missing"}, 4, "没有扫描任何文件夹：扫描路径位于虚拟文件系统上或者无法打开。"});
  cases.push_back({{"/sys", m_dir / "t"}, 0, nullptr});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scanPaths.front() + (c.scanPaths.size() > 1 ? " and " + c.scanPaths.back() : ""));
    const ProgramResult result = RunProject(ProjectText(c.scanPaths, {}));
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.errorText;
    EXPECT_NE(result.errorText.find(leftOut(c.scanPaths.front())), std::string::npos) << result.errorText;
    EXPECT_EQ(result.errorText.find("没有启用的扫描路径可以打开"), std::string::npos) << result.errorText;
    if (c.endText != nullptr) {
      EXPECT_NE(result.errorText.find(c.endText), std::string::npos) << result.errorText;
      EXPECT_FALSE(std::filesystem::exists(m_dir / "out.csv"));
    } else {
      EXPECT_EQ(ReportRows().size(), 2u) << result.errorText;
    }
  }
}

TEST_F(AwkwardTreesTest, AProjectThatCanMatchNothingIsRefusedAsTheWindowRefusesIt) {
  m_dir.WriteFile("t/x/dup.txt", kSame);
  m_dir.WriteFile("t/y/dup.txt", kSame);
  struct Case {
    const char* name;
    std::string sections;
    const char* reason;
  };
  const Case cases[] = {
      {"blank mask list", "[FilterCriteria]\nSearchMask= ;, \n", "文件名掩码为空"},
      {"no match criterion",
       "[FileMatchOptions]\nMatchFileNames=0\nMatchFileSizes=0\nMatchContents=0\nMatchLastMod=0\n", "没有选择匹配条件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult result = RunProject(ProjectText({m_dir / "t"}, {}, c.sections));
    EXPECT_EQ(result.exitStatus, 4) << result.errorText;
    EXPECT_NE(result.errorText.find("扫描初始化进程失败"), std::string::npos) << result.errorText;
    EXPECT_NE(result.errorText.find(c.reason), std::string::npos) << result.errorText;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.csv"));
  }
}

TEST_F(AwkwardTreesTest, TheEndOfEachScanIsLoggedWhenAsked) {
  m_dir.WriteFile("t/x/dup.txt", kSame);
  m_dir.WriteFile("t/y/dup.txt", kSame);
  m_run.SetEnv("GEMINOR_DEBUG_SCAN_END", "1");
  const ProgramResult result = RunProject(ProjectText({m_dir / "t"}, {}));
  EXPECT_EQ(result.exitStatus, 0) << result.errorText;
  // A run that ends by itself has no window: what drives its scan and report hears the end.
  EXPECT_NE(result.errorText.find("geminor: scan end: posted to CUnattendedScan"), std::string::npos)
      << result.errorText;
  EXPECT_NE(result.errorText.find("geminor: scan end: handled by CUnattendedScan"), std::string::npos)
      << result.errorText;
}

}  // namespace
