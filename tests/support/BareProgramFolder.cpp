// Running a test in a program folder that lacks the files a build lays out beside the binary.
#include "tests/support/BareProgramFolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SystemError.h"
#include "tests/support/TempDir.h"

namespace {

// Set in the copy's environment: names the file by which the copy shows that it reached the test.
constexpr const char* kReachedMark = "GEMINOR_BARE_PROGRAM_MARK";

}  // namespace

bool RunFromBareProgramFolder() {
  if (const char* mark = std::getenv(kReachedMark)) {
    ::close(::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    return false;
  }
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (test == nullptr || error) {
    ADD_FAILURE() << "cannot name the test program to run again";
    return true;
  }
  const TempDir folder;
  const std::string copy = folder / self.filename().string();
  if (!std::filesystem::copy_file(self, copy, error)) {
    ADD_FAILURE() << "cannot copy the test program: " << GetErrnoText(error.value());
    return true;
  }
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const std::string mark = folder / "reached";
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return true;
  }
  if (child == 0) {
    ::setenv(kReachedMark, mark.c_str(), 1);
    ::execl(copy.c_str(), copy.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    ADD_FAILURE() << "the run in a bare program folder did not end normally";
    return true;
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the test failed in a bare program folder";
  EXPECT_EQ(::access(mark.c_str(), F_OK), 0) << "the run in a bare program folder did not reach the test";
  return true;
}
