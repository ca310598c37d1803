// The real program limited to fewer processors than the machine has (as taskset or a container's cpuset
// limits it) starts threads for the processors it may use, and finds the same groups.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProcessorCount.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kContentMatch =
    "[FileMatchOptions]\nMatchFileNames=0\nMatchFileSizes=1\nMatchLastMod=0\nMatchContents=1\n";

/** The first processor this test may run on. */
int FirstAllowedProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  for (int processor = 0; processor < CPU_SETSIZE; ++processor)
    if (CPU_ISSET(processor, &set)) return processor;
  return 0;
}

/** Threads of the program's own (named after it), held mid-walk; Qt's pooled threads are named otherwise. */
size_t OwnThreadsOfAHeldScan(const std::optional<int> onlyProcessor) {
  TempDir dir;
  for (int i = 0; i < 3000; ++i) dir.WriteFile("tree/f" + std::to_string(i % 50) + "/" + std::to_string(i), "x");
  const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}));
  CProgramRun run(dir.Path());
  if (onlyProcessor) run.SetProcessors({*onlyProcessor});
  run.SetEnv("GEMINOR_DEBUG_HOLD_SCAN", "2000");
  run.Start({"-project:" + project, "-csv:" + (dir / "out.csv"), "-exit"});
  EXPECT_TRUE(run.WaitForErrorText("扫描在 2000 个文件后暂停。"));
  const std::vector<std::string> names = run.ThreadNames();
  run.Signal(SIGINT);
  const ProgramResult result = run.Finish();
  EXPECT_EQ(result.exitStatus, 4) << result.errorText;
  return static_cast<size_t>(std::count(names.begin(), names.end(), std::string("geminor")));
}

TEST(ProcessorLimit, ARunOnOneProcessorStartsFewerThreadsThanOneOnAll) {
  if (UsableProcessorCount() < 2) GTEST_SKIP() << "this test may use one processor only";
  const size_t onOne = OwnThreadsOfAHeldScan(FirstAllowedProcessor());
  const size_t onAll = OwnThreadsOfAHeldScan(std::nullopt);
  EXPECT_GE(onOne, 1u);
  EXPECT_LT(onOne, onAll) << "threads with one processor: " << onOne << ", with all: " << onAll;
}

TEST(ProcessorLimit, ARunOnOneProcessorReportsTheGroupsOfARunOnAll) {
  TempDir dir;
  // Files of a few sizes whose contents pair up across folders, and unique files of the same sizes.
  for (int i = 0; i < 400; ++i) {
    const int content = i < 300 ? i % 150 : i;
    dir.WriteFile("tree/d" + std::to_string(i % 7) + "/f" + std::to_string(i),
                  std::string(static_cast<size_t>(100 + content % 5), 'a') + std::to_string(1000 + content));
  }
  const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}, kContentMatch));
  std::vector<std::string> reports;
  for (const bool pinned : {true, false}) {
    CProgramRun run(dir.Path());
    if (pinned) run.SetProcessors({FirstAllowedProcessor()});
    const std::string report = dir / (pinned ? "one.csv" : "all.csv");
    const ProgramResult result = run.Run({"-project:" + project, "-csv:" + report, "-exit"});
    ASSERT_EQ(result.exitStatus, 0) << result.errorText;
    reports.push_back(TempDir::ReadFile(report));
  }
  EXPECT_NE(reports[0].find("\"f149\""), std::string::npos) << "a paired file is in the report";
  EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace
