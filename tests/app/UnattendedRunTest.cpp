// The command line as the program acts on it: what is refused, what is unattended, which report is written.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/UnattendedRun.h"
#include "tests/support/TestNames.h"

namespace {

using Args = std::vector<std::string>;

// 22 August 2005, noon, local time.
std::time_t FixedNoon() {
  // tm_year counts from 1900 and tm_mon from 0, so 105 and 7 give 2005 and August; tm_isdst of -1
  // lets mktime settle daylight saving itself.
  std::tm tm{};
  tm.tm_year = 105;
  tm.tm_mon = 7;
  tm.tm_mday = 22;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// `accepted` means CheckCommandLine returns an empty string; `unattended` is what IsUnattended
// answers for the same line.
struct CheckCase {
  Args args;
  bool accepted;
  bool unattended;
};

class CommandLineCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CommandLineCheck, AcceptsOrRefusesTheLine) {
  const CheckCase& c = GetParam();
  const CCmdLineParser parser(c.args);
  const CUnattendedRun run(parser);
  // The second call only supplies the refusal text for the failure message.
  EXPECT_EQ(run.CheckCommandLine().empty(), c.accepted) << run.CheckCommandLine();
  EXPECT_EQ(run.IsUnattended(), c.unattended);
}

// These cases show option names matching in any letter case, "-project" without ":path" being
// accepted but not unattended, and a pathless format accepted beside one with a path yet refused
// on its own; "-project", "/p.gmr" is refused because the path must follow the colon.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineCheck,
    ::testing::Values(
        CheckCase{{}, true, false}, CheckCase{{"/home/u/p.gmr"}, true, false},
        CheckCase{{"-project:/p.gmr"}, true, false}, CheckCase{{"-project:/p.gmr", "-exit"}, true, true},
        CheckCase{{"-project:/p.gmr", "-csv:/o.csv"}, true, true},
        CheckCase{{"-Project:/p.gmr", "-HTML:/o.html", "-Date", "-EXIT"}, true, true},
        CheckCase{{"-project:/p.gmr", "-html", "-csv:/o.csv"}, true, true}, CheckCase{{"-project"}, true, false},
        // a project without a file: the window stays for the user, whose first scan the actions follow
        CheckCase{{"-project", "-exit"}, true, false}, CheckCase{{"-project", "-csv:/o.csv"}, true, false},
        // refused: options that only act with a project, a project named after a blank,
        // a report without a file, options nobody knows
        CheckCase{{"-exit"}, false, false}, CheckCase{{"-csv:/o.csv"}, false, false},
        CheckCase{{"-date", "/p.gmr"}, false, false}, CheckCase{{"-project", "/p.gmr", "-exit"}, false, false},
        CheckCase{{"-project", "/p.gmr", "-csv:/o.csv"}, false, false},
        CheckCase{{"-project:/p.gmr", "-csv", "-exit"}, false, true},
        CheckCase{{"-project:/p.gmr", "-report:/o.csv"}, false, false},
        CheckCase{{"-project:/p.gmr", "-exti"}, false, false}),
    [](const ::testing::TestParamInfo<CheckCase>& info) {
      // Each argument is followed by a space, so a non-empty line ends with one; the empty
      // argument list gets a readable label instead.
      std::string line;
      for (const std::string& arg : info.param.args) line += arg + " ";
      return IndexedTestName(info.index, line.empty() ? "no arguments" : line);
    });

// "-project" sets the flag even with no path, so GetProjectPath is empty; clearing acts on this
// one object, and a bare file name never sets it.
TEST(UnattendedRun, ProjectFlagFollowsTheOptionAndIsClearedOnce) {
  const CCmdLineParser withProject(Args{"-project"});
  CUnattendedRun run(withProject);
  EXPECT_TRUE(run.HasProjectFlag());
  EXPECT_EQ(run.GetProjectPath(), "");
  run.ClearProjectFlag();
  EXPECT_FALSE(run.HasProjectFlag());

  const CCmdLineParser without(Args{"/p.gmr"});
  EXPECT_FALSE(CUnattendedRun(without).HasProjectFlag());
}

// `format` and `path` are checked only when `hasReport` is true.
struct ReportCase {
  Args args;
  bool hasReport;
  EReportFormat format;
  std::string path;
};

class ReportChoice : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportChoice, TakesTheFirstFormatWithAPath) {
  const ReportCase& c = GetParam();
  const CCmdLineParser parser(c.args);
  // A fixed time makes the "-date" suffix the same on every run and machine.
  const auto request = CUnattendedRun(parser).GetReportRequest(FixedNoon());
  ASSERT_EQ(request.has_value(), c.hasReport);
  if (!c.hasReport) return;
  EXPECT_EQ(request->format, c.format);
  EXPECT_EQ(request->path, c.path);
}

// HTML is preferred to CSV and CSV to XML whatever the argument order, and a format without a path
// is passed over. "-date", before or after the format, puts "_MM-DD-YY" before the extension, so
// "/out/r.txt" becomes "/out/r_08-22-05.txt"; a path with no extension gets the suffix at its end.
INSTANTIATE_TEST_SUITE_P(
    Options, ReportChoice,
    ::testing::Values(ReportCase{{"-project:/p", "-exit"}, false, EReportFormat::Html, ""},
                      ReportCase{{"-project:/p", "-xml:/o/r.xml", "-csv:/o/r.csv", "-html:/o/r.html"}, true,
                                 EReportFormat::Html, "/o/r.html"},
                      ReportCase{{"-project:/p", "-xml:/o/r.xml", "-csv:/o/r.csv"}, true, EReportFormat::Csv,
                                 "/o/r.csv"},
                      ReportCase{{"-project:/p", "-html", "-csv:/o/r.csv"}, true, EReportFormat::Csv, "/o/r.csv"},
                      ReportCase{{"-project:/p", "-xml:/o/r.xml"}, true, EReportFormat::Xml, "/o/r.xml"},
                      ReportCase{{"-project:/p", "-csv:/out/r.txt", "-date"}, true, EReportFormat::Csv,
                                 "/out/r_08-22-05.txt"},
                      ReportCase{{"-project:/p", "-date", "-html:/o/report"}, true, EReportFormat::Html,
                                 "/o/report_08-22-05"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) {
      // Same labelling as for the command-line cases, including the label for an empty argument
      // list.
      std::string line;
      for (const std::string& arg : info.param.args) line += arg + " ";
      return IndexedTestName(info.index, line.empty() ? "no arguments" : line);
    });

// The status starts as Done; after ScanFailed, a later ReportNotWritten does not replace it.
TEST(UnattendedRun, KeepsTheFirstFailureAsTheExitStatus) {
  const CCmdLineParser parser(Args{"-project:/p", "-exit"});
  CUnattendedRun run(parser);
  EXPECT_EQ(run.GetExitStatus(), EExitStatus::Done);
  run.SetExitStatus(EExitStatus::ScanFailed);
  run.SetExitStatus(EExitStatus::ReportNotWritten);
  EXPECT_EQ(run.GetExitStatus(), EExitStatus::ScanFailed);
}

}  // namespace
