// The real program run unattended on hand-edited projects whose values lie outside what the window can show:
// it scans them as the window would, after its panes have shown them (the rows, messages and exit statuses
// below are those of a run that went through the panes).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

constexpr time_t kYear2000 = 946684800;
constexpr time_t kYear2010 = 1262304000;
constexpr time_t kYear2100 = 4102444800;

struct HandEditedCase {
  const char* name;
  std::string scanSection;  ///< the [ScanPaths] lines, "<t>" for the tree; empty for its folders "a" and "b"
  std::string filter;       ///< the [FilterCriteria] lines
  int exitStatus;
  size_t rows;            ///< report rows; unused when the run fails
  std::string errorText;  ///< all of standard error
};

class HandEditedProjectTest : public ::testing::TestWithParam<HandEditedCase> {
 protected:
  // Pairs of equal files in "a" and "b" (and below them), each dated far from now so that a date range ending or
  // starting now decides the same at whatever moment the test runs; hidden and empty pairs too.
  void SetUp() override {
    for (const std::string side : {"a", "b"}) {
      WriteDated(side + "/small.txt", "small same\n", kYear2000);
      WriteDated(side + "/mid.bin", std::string(200 * 1024, 'm'), kYear2010);
      WriteDated(side + "/big.bin", std::string(2 * 1024 * 1024, 'B'), kYear2100);
      WriteDated(side + "/empty.txt", "", kYear2000);
      WriteDated(side + "/.hidden.txt", "hidden same\n", kYear2010);
      WriteDated(side + "/sub/deep.txt", "deep same\n", kYear2100);
    }
    for (const std::string side : {"c", "d"}) {
      WriteDated(side +
                     "/\xff"
                     "odd.txt",
                 "odd same\n", kYear2010);
      WriteDated(side + "/plain.txt", "plain same\n", kYear2010);
    }
  }

  void WriteDated(const std::string& name, const std::string& content, time_t time) {
    const std::string path = m_dir.WriteFile("t/" + name, content);
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  }

  // The scan lines of a case, "<t>" standing for the tree's folder; the folders "a" and "b" when it gives none.
  std::string ScanSection(std::string lines) const {
    if (lines.empty()) lines = "ScanPath0=<t>/a?1\nScanPath1=<t>/b?1\n";
    for (size_t at = lines.find("<t>"); at != std::string::npos; at = lines.find("<t>"))
      lines.replace(at, 3, m_dir / "t");
    return lines;
  }

  // The report's rows, the header left out.
  size_t ReportRows() const {
    const std::string report = TempDir::ReadFile(m_dir / "out.csv");
    size_t lines = 0;
    for (const char c : report) lines += c == '\n' ? 1 : 0;
    return lines > 0 ? lines - 1 : 0;
  }

  TempDir m_dir;
  CProgramRun m_run{m_dir.Path()};
};

TEST_P(HandEditedProjectTest, ScansWhatTheWindowWouldScan) {
  const HandEditedCase& c = GetParam();
  const std::string text =
      "[General]\nVersion=1.0\n[ScanPaths]\n" + ScanSection(c.scanSection) + "[FilterCriteria]\n" + c.filter;
  const std::string project = m_dir.WriteFile("p.gmr", text);

  const ProgramResult result = m_run.Run({"-project:" + project, "-csv:" + (m_dir / "out.csv"), "-exit"});
  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.errorText;
  EXPECT_EQ(result.errorText, c.errorText);
  if (c.exitStatus == 0) {
    EXPECT_EQ(ReportRows(), c.rows) << TempDir::ReadFile(m_dir / "out.csv");
  }
  EXPECT_EQ(TempDir::ReadFile(project), text) << "opening a project leaves its file as it is";
}

const std::string kNoMasks =
    "geminor: 扫描初始化进程失败。请检查工程设置是否正确。\ngeminor: 文件名掩码为空：没有文件可以匹配。\n";
const std::string kNoScanPaths =
    "geminor: 扫描初始化进程失败。请检查工程设置是否正确。\ngeminor: 工程中没有扫描路径。\n";

INSTANTIATE_TEST_SUITE_P(
    Projects, HandEditedProjectTest,
    ::testing::Values(
        // An "at most" limit below zero is zero: only the files under 1 KB.
        HandEditedCase{"AtMostANegativeSize", "", "SizeMatchType=5\nFileSizeKb=-5\n", 0, 4, ""},
        HandEditedCase{"AtLeastANegativeSize", "", "SizeMatchType=4\nFileSizeKb=-100\n", 0, 8, ""},
        HandEditedCase{"UnknownSizeClass", "", "SizeMatchType=9\nFileSizeKb=5\n", 0, 8, ""},
        HandEditedCase{"MediumWithANegativeLimit", "", "SizeMatchType=2\nFileSizeKb=-5\n", 0, 6, ""},
        // An unknown date class takes every date, whatever range is stored.
        HandEditedCase{"UnknownDateClass", "", "DateMatchType=9\nFromTime=0\nToTime=0\n", 0, 8, ""},
        HandEditedCase{"RangeBeyondTheCalendar", "",
                       "DateMatchType=4\nFromTime=-99999999999999\nToTime=99999999999999\n", 0, 8, ""},
        // A time without a date ends or starts the range now.
        HandEditedCase{"RangeEndingAtTheLargestTime", "", "DateMatchType=4\nFromTime=0\nToTime=9223372036854775807\n",
                       0, 4, ""},
        HandEditedCase{"RangeFrom2099ToTheLargestTime", "",
                       "DateMatchType=4\nFromTime=4070908800\nToTime=9223372036854775807\n", 0, 0, ""},
        HandEditedCase{"RangeFromTheSmallestTime", "",
                       "DateMatchType=4\nFromTime=-9223372036854775808\nToTime=4102444800\n", 0, 4, ""},
        HandEditedCase{
            "SwitchesOtherThanOneOrZero", "",
            "SearchSubFolders=7\nSkipZeroLengthFiles=-1\nSearchHiddenFilesFolders=2\nSearchSystemFolders=-4\n", 0, 10,
            ""},
        HandEditedCase{"CaseSwitchOfMinusThree", "", "SearchMask=*.TXT\nMasksCaseSensitive=-3\n", 0, 0, ""},
        // A mask box saved empty leaves a new project's masks: every name.
        HandEditedCase{"EmptyMaskList", "", "SearchMask=\n", 0, 8, ""},
        // A byte that is not UTF-8 matches no name once the mask list has been text.
        HandEditedCase{"MaskThatIsNotUtf8", "ScanPath0=<t>/c?1\nScanPath1=<t>/d?1\n", "SearchMask=\xff*\n", 0, 0, ""},
        // The mask list is cut where an edit field ends: here every mask lies beyond it.
        HandEditedCase{"MasksBeyondTheLongestList", "", "SearchMask=" + std::string(32767, ';') + "*.txt\n", 4, 0,
                       kNoMasks},
        HandEditedCase{"MasksBeforeALongTail", "", "SearchMask=*.txt" + std::string(40000, ';') + "\n", 0, 4, ""},
        HandEditedCase{"EmptyEntriesAndOddFlags", "ScanPath0=?1\nScanPath1=<t>/a?2\nScanPath2=\nScanPath3=<t>/b?1\n",
                       "", 0, 8, ""},
        HandEditedCase{"OnlyAnEmptyEntry", "ScanPath0=?1\n", "", 4, 0, kNoScanPaths}),
    [](const ::testing::TestParamInfo<HandEditedCase>& info) { return std::string(info.param.name); });

}  // namespace
