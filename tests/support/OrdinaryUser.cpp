// Running a test with an ordinary user's rights, also when the tests run as the super-user.
#include "tests/support/OrdinaryUser.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

constexpr uid_t kNobody = 65534;
// Names the file by which the run as an ordinary user shows that it reached the test.
constexpr const char* kReachedMark = "GEMINOR_ORDINARY_USER_MARK";
constexpr int kCannotDropRights = 90;
constexpr int kCannotStart = 91;

// Records a skip for the running test (GTEST_SKIP returns from this function only).
void SkipTest(const std::string& reason) { GTEST_SKIP() << reason; }

}  // namespace

bool RunAsOrdinaryUser() {
  if (::geteuid() != 0) {
    if (const char* mark = std::getenv(kReachedMark)) ::close(::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    return false;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  char program[PATH_MAX] = {};
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (test == nullptr || length <= 0) {
    ADD_FAILURE() << "cannot name the test program to run again";
    return true;
  }
  // The child's temporary files go into a folder of its own.
  const TempDir temporary;
  if (::chown(temporary.Path().c_str(), kNobody, kNobody) != 0) {
    ADD_FAILURE() << "cannot hand a temporary folder to the ordinary user";
    return true;
  }
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("TMPDIR=", 0) != 0 && text.rfind("HOME=", 0) != 0 && text.rfind("XDG_RUNTIME_DIR=", 0) != 0)
      environment.push_back(text);
  }
  for (const char* name : {"TMPDIR=", "HOME=", "XDG_RUNTIME_DIR="}) environment.push_back(name + temporary.Path());
  const std::string mark = temporary / "reached";
  environment.push_back(std::string(kReachedMark) + "=" + mark);
  std::vector<char*> argv{program, const_cast<char*>(filter.c_str()), nullptr};
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);

  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return true;
  }
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kCannotDropRights);
    ::execve(program, argv.data(), envp.data());
    ::_exit(kCannotStart);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    ADD_FAILURE() << "the run as an ordinary user did not end normally";
    return true;
  }
  if (WEXITSTATUS(status) == kCannotDropRights) {
    SkipTest("the super-user cannot become an ordinary user here");
    return true;
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the test failed when run as user " << kNobody;
  EXPECT_EQ(::access(mark.c_str(), F_OK), 0) << "the run as user " << kNobody << " did not reach the test";
  return true;
}
