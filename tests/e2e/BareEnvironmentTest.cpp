// The real program started where a desktop session's environment is missing or stale: a cron job, an ssh session
// with a DISPLAY that is gone, a shell without HOME. An unattended run still ends with its report and says nothing
// on standard error; a window session without a display says why it cannot start instead of crashing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileOwner.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace {

// A display name that no X server answers: the first whose socket does not exist.
std::string DeadDisplay() {
  for (int number = 99;; ++number) {
    const std::string digits = std::to_string(number);
    if (!std::filesystem::exists(std::filesystem::path("/tmp/.X11-unix") / ("X" + digits))) return ":" + digits;
  }
}

// The run's environment differs from a desktop session's in these variables.
struct BareEnvironment {
  const char* name;
  std::vector<std::pair<std::string, std::string>> set;
  std::vector<std::string> unset;
};

void PrintTo(const BareEnvironment& environment, std::ostream* out) { *out << environment.name; }

class BareEnvironmentTest : public ::testing::TestWithParam<BareEnvironment> {
 protected:
  void SetUp() override {
    m_dir.WriteFile("tree/a/photo.jpg", "same bytes\n");
    m_dir.WriteFile("tree/b/photo.jpg", "same bytes\n");
    m_project = m_dir.WriteFile("scan.gmr", ProjectText({m_dir / "tree"}, {}));
  }

  void Apply(const BareEnvironment& environment) {
    for (const auto& [name, value] : environment.set)
      m_run.SetEnv(name, value == "<dead display>" ? DeadDisplay() : value);
    for (const std::string& name : environment.unset) m_run.UnsetEnv(name);
  }

  TempDir m_dir;
  CProgramRun m_run{m_dir.Path()};
  std::string m_project;
};

const BareEnvironment kEnvironments[] = {
    {"StaleDisplay", {{"DISPLAY", "<dead display>"}}, {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}},
    {"StaleDisplayAndAPlatformAskedFor", {{"DISPLAY", "<dead display>"}, {"QT_QPA_PLATFORM", "xcb"}}, {}},
    {"NoRuntimeFolder", {}, {"XDG_RUNTIME_DIR"}},
    {"NoHome", {}, {"HOME"}},
    {"Cron", {{"DISPLAY", "<dead display>"}}, {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "HOME"}},
};

TEST_P(BareEnvironmentTest, AnUnattendedRunWritesItsReportAndSaysNothing) {
  const BareEnvironment& environment = GetParam();
  Apply(environment);
  const bool rootHadConfig = std::filesystem::exists("/.config") || std::filesystem::exists("/.local");

  const ProgramResult result = m_run.Run({"-project:" + m_project, "-csv:" + (m_dir / "out.csv"), "-exit"});
  EXPECT_TRUE(result.normalExit);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorText, "");
  const std::string report = TempDir::ReadFile(m_dir / "out.csv");
  EXPECT_NE(report.find(m_dir / "tree/a"), std::string::npos) << report;
  EXPECT_NE(report.find(m_dir / "tree/b"), std::string::npos) << report;
  if (!rootHadConfig) {
    EXPECT_FALSE(std::filesystem::exists("/.config"));
    EXPECT_FALSE(std::filesystem::exists("/.local"));
  }

  // Without a runtime folder the run made the one Qt would use, in its temporary folder and private to the user.
  const std::vector<std::string> entries = m_run.TempFolderEntries();
  if (std::find(environment.unset.begin(), environment.unset.end(), "XDG_RUNTIME_DIR") == environment.unset.end()) {
    EXPECT_TRUE(entries.empty());
    return;
  }
  std::string user;
  ASSERT_TRUE(GetLoggedOnUserName(user));
  const std::string folder = std::string("runtime-").append(user);
  ASSERT_EQ(entries, std::vector<std::string>{folder});
  struct stat st {};
  ASSERT_EQ(::lstat((std::filesystem::path(m_run.TempFolder()) / folder).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

INSTANTIATE_TEST_SUITE_P(Environments, BareEnvironmentTest, ::testing::ValuesIn(kEnvironments),
                         [](const ::testing::TestParamInfo<BareEnvironment>& info) {
                           return std::string(info.param.name);
                         });

TEST(BareEnvironment, AWindowSessionWithoutADisplaySaysSoAndEnds) {
  TempDir dir;
  CProgramRun run(dir.Path());
  run.SetEnv("DISPLAY", DeadDisplay());
  run.UnsetEnv("QT_QPA_PLATFORM");
  run.UnsetEnv("WAYLAND_DISPLAY");
  const ProgramResult result = run.Run({});
  EXPECT_TRUE(result.normalExit);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.errorText.find("geminor: 无法连接到图形显示 “" + DeadDisplay() + "”，程序窗口无法打开。"),
            std::string::npos)
      << result.errorText;
}

// Whatever its options, a session that shows its window and finds no display to show it on says so and ends: none
// lingers unseen, not even one asked for a report (only -exit runs without a window). Nothing is scanned.
TEST(BareEnvironment, AWindowSessionWithoutADisplayEndsWhateverItsOptions) {
  const BareEnvironment environments[] = {
      {"no display", {}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
      {"a stale DISPLAY", {{"DISPLAY", "<dead display>"}}, {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
      {"a stale WAYLAND_DISPLAY", {{"WAYLAND_DISPLAY", "wayland-gone"}}, {"DISPLAY", "QT_QPA_PLATFORM"}},
  };
  // -project without a project and -exit: the user, who must run the scan, needs the window.
  const std::vector<std::vector<std::string>> commandLines = {
      {}, {"-project:<project>"}, {"-project:<project>", "-csv:<report>"}, {"-project", "-exit"}};
  for (const BareEnvironment& environment : environments) {
    for (const std::vector<std::string>& line : commandLines) {
      TempDir dir;
      dir.WriteFile("tree/a/photo.jpg", "same bytes\n");
      dir.WriteFile("tree/b/photo.jpg", "same bytes\n");
      const std::string project = dir.WriteFile("scan.gmr", ProjectText({dir / "tree"}, {}));
      std::vector<std::string> args;
      for (const std::string& arg : line)
        args.push_back(arg == "-project:<project>" ? "-project:" + project
                       : arg == "-csv:<report>"    ? "-csv:" + (dir / "out.csv")
                                                   : arg);
      SCOPED_TRACE(environment.name + std::string(", options: ") + std::to_string(args.size()));
      CProgramRun run(dir.Path());
      for (const auto& [name, value] : environment.set)
        run.SetEnv(name, value == "<dead display>" ? DeadDisplay() : value);
      for (const std::string& name : environment.unset) run.UnsetEnv(name);
      run.SetEnv("GEMINOR_DEBUG_SCAN_END", "1");
      const ProgramResult result = run.Run(args);
      EXPECT_TRUE(result.normalExit) << result.errorText;
      EXPECT_EQ(result.exitStatus, 1) << result.errorText;
      EXPECT_NE(result.errorText.find("，程序窗口无法打开。"), std::string::npos) << result.errorText;
      EXPECT_EQ(result.errorText.find("scan end"), std::string::npos) << result.errorText;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
    }
  }
}

}  // namespace
