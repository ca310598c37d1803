// Running a test in a program folder that lacks the files a build lays out beside the binary.
#include "tests/support/BareProgramFolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/SystemError.h"
#include "tests/support/TempDir.h"

namespace {

// Set in the copy's environment: names the file by which the copy shows that it reached the test.
constexpr const char* kReachedMark = "GEMINOR_BARE_PROGRAM_MARK";
// How long the copy may run before it counts as hung: generous, for a machine under load.
constexpr std::chrono::minutes kRunGuard{2};

// Waits for the child to end; false when it has not ended within the guard (it is killed then). `status` is
// its wait status.
bool WaitForChild(pid_t child, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + kRunGuard;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) return true;
    if (ended < 0 && errno != EINTR) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return false;
}

}  // namespace

bool RunFromBareProgramFolder(const ProgramFolderLayout& layOut) {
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
  const std::string programs = folder / "bin";
  const std::string copy = programs + "/" + self.filename().string();
  if (!std::filesystem::create_directory(programs, error) || !std::filesystem::copy_file(self, copy, error)) {
    ADD_FAILURE() << "cannot copy the test program: " << GetErrnoText(error.value());
    return true;
  }
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  if (layOut) layOut(programs);
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const std::string mark = folder / "reached";
  // The run makes its temporary folders in this one, so that a run that crashes leaves none behind.
  const std::string temporary = folder / "tmp";
  if (!std::filesystem::create_directory(temporary, error)) {
    ADD_FAILURE() << "cannot make the temporary folder of the run: " << GetErrnoText(error.value());
    return true;
  }
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return true;
  }
  if (child == 0) {
    ::setenv(kReachedMark, mark.c_str(), 1);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    ::execl(copy.c_str(), copy.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (!WaitForChild(child, status)) {
    ADD_FAILURE() << "the run in a bare program folder hung: it had not ended after two minutes";
    return true;
  }
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "the run in a bare program folder did not end normally"
                  << (WIFSIGNALED(status) ? std::string(": signal ") + ::strsignal(WTERMSIG(status)) : std::string());
    return true;
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the test failed in a bare program folder";
  EXPECT_EQ(::access(mark.c_str(), F_OK), 0) << "the run in a bare program folder did not reach the test";
  return true;
}
