// Running a test with an ordinary user's rights, also when the tests run as the super-user.
#include "tests/support/OrdinaryUser.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
// Names the file by which the run as an ordinary user shows that it reached the test.
constexpr const char* kReachedMark = "GEMINOR_ORDINARY_USER_MARK";
// Names the folder of the program that the end-to-end tests start, and that program.
constexpr const char* kProgramFolderVariable = "GEMINOR_BIN_DIR";
constexpr const char* kProgramName = "geminor";
constexpr int kCannotDropRights = 90;
constexpr int kCannotStart = 91;

// Records a skip for the running test (GTEST_SKIP returns from this function only).
void SkipTest(const std::string& reason) { GTEST_SKIP() << reason; }

// True when the ordinary user may pass through every folder from the root down to `folder` (itself too) and
// start programs on the file system it lies on. A clone in a private home folder or in a `mktemp -d` folder
// lies beyond what that user may enter, so the run does not start from there.
bool OrdinaryUserCanEnter(const fs::path& folder) {
  std::error_code error;
  const fs::path real = fs::canonical(folder, error);
  struct statvfs volume {};
  if (error || ::statvfs(real.c_str(), &volume) != 0 || (volume.f_flag & ST_NOEXEC) != 0) return false;
  fs::path step;
  for (const fs::path& part : real) {
    step /= part;
    struct stat st {};
    if (::stat(step.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const mode_t search = st.st_uid == kNobody ? S_IXUSR : st.st_gid == kNobody ? S_IXGRP : S_IXOTH;
    if ((st.st_mode & search) == 0) return false;
  }
  return true;
}

}  // namespace

std::string OrdinaryUserTemporaryFolder() {
  std::vector<fs::path> candidates;
  std::error_code error;
  const fs::path own = fs::temp_directory_path(error);
  if (!error) candidates.push_back(own);
  for (const char* folder : {"/tmp", "/var/tmp"}) candidates.emplace_back(folder);
  for (const fs::path& candidate : candidates)
    if (OrdinaryUserCanEnter(candidate)) return candidate.string();
  return std::string();
}

namespace {

// True for a regular file that someone may run.
bool IsRunnable(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  constexpr fs::perms kRun = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return !error && fs::is_regular_file(status) && (status.permissions() & kRun) != fs::perms::none;
}

// Copies a file, or a folder with everything in it, so that every user may read the copy and run what was
// runnable, whatever the umask of the build made of the original.
bool CopyForEveryone(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (fs::is_directory(from, error)) {
    fs::create_directory(to, error);
    fs::permissions(to, fs::perms(0755), error);
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error))
      if (!CopyForEveryone(entry.path(), to / entry.path().filename())) return false;
    return !error;
  }
  const bool runnable = IsRunnable(from);
  if (!fs::copy_file(from, to, error)) return false;
  fs::permissions(to, fs::perms(runnable ? 0755 : 0644), error);
  return !error;
}

// Copies what the run needs into `folder`: the test program itself, and from the program folder the program
// the end-to-end tests start with the read-only files it finds beside itself (every other program there, the
// other test programs among them, stays behind). Answers the path of the test program's copy, or an empty
// text when something could not be copied.
std::string CopyPrograms(const fs::path& testProgram, const fs::path& folder) {
  const char* named = std::getenv(kProgramFolderVariable);
  const fs::path programFolder = named != nullptr && *named != '\0' ? fs::path(named) : testProgram.parent_path();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(programFolder, error)) {
    const fs::path name = entry.path().filename();
    if (IsRunnable(entry.path()) && name != kProgramName) continue;
    if (!CopyForEveryone(entry.path(), folder / name)) return std::string();
  }
  const fs::path copy = folder / testProgram.filename();
  if (error || (!fs::exists(copy) && !CopyForEveryone(testProgram, copy))) return std::string();
  return copy.string();
}

// A sanitizer's options may name a suppressions file beyond the ordinary user's reach, and the sanitizer ends
// the run that cannot read it. Answers the environment entry with that file copied into `folder` and the
// option naming the copy; any other entry as it is.
std::string WithSuppressionsIn(const std::string& entry, const fs::path& folder) {
  const size_t equals = entry.find('=');
  const std::string name = entry.substr(0, equals);
  const std::string suffix = "SAN_OPTIONS";
  if (equals == std::string::npos || name.size() < suffix.size() ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return entry;
  const std::string key = "suppressions=";
  const char* const separators = ": ,\t";
  for (size_t start = equals + 1; start < entry.size();) {
    const size_t end = std::min(entry.find_first_of(separators, start), entry.size());
    if (entry.compare(start, key.size(), key) == 0 && end > start + key.size()) {
      const fs::path file = entry.substr(start + key.size(), end - start - key.size());
      const fs::path copy = folder / (name + ".supp");
      if (!CopyForEveryone(file, copy)) return entry;
      return entry.substr(0, start + key.size()) + copy.string() + entry.substr(end);
    }
    start = end + 1;
  }
  return entry;
}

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
  // The tests may have been built in a folder the ordinary user cannot enter: the run starts from copies in
  // a folder that user can reach, and keeps its own files in a folder of its own inside it.
  const std::string base = OrdinaryUserTemporaryFolder();
  if (base.empty()) {
    ADD_FAILURE() << "no temporary folder that user " << kNobody << " can enter";
    return true;
  }
  const TempDir reachable(base);
  const std::string programs = reachable / "bin";
  const std::string own = reachable / "tmp";
  ::chmod(reachable.Path().c_str(), 0755);
  if (::mkdir(programs.c_str(), 0755) != 0 || ::mkdir(own.c_str(), 0700) != 0 ||
      ::chown(own.c_str(), kNobody, kNobody) != 0) {
    ADD_FAILURE() << "cannot make the folders of the run as user " << kNobody << " in " << reachable.Path();
    return true;
  }
  std::string copy = CopyPrograms(program, programs);
  if (copy.empty()) {
    ADD_FAILURE() << "cannot copy the programs into " << programs;
    return true;
  }
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  const std::vector<std::string> replaced{
      "TMPDIR=", "HOME=", "XDG_RUNTIME_DIR=", kProgramFolderVariable + std::string("=")};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool keep = true;
    for (const std::string& name : replaced) keep = keep && text.rfind(name, 0) != 0;
    if (keep) environment.push_back(WithSuppressionsIn(text, programs));
  }
  for (const char* name : {"TMPDIR=", "HOME=", "XDG_RUNTIME_DIR="}) environment.push_back(name + own);
  environment.push_back(std::string(kProgramFolderVariable) + "=" + programs);
  const std::string mark = own + "/reached";
  environment.push_back(std::string(kReachedMark) + "=" + mark);
  std::vector<char*> argv{copy.data(), const_cast<char*>(filter.c_str()), nullptr};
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
    if (::chdir(own.c_str()) != 0) ::_exit(kCannotStart);
    ::execve(copy.c_str(), argv.data(), envp.data());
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
  EXPECT_NE(WEXITSTATUS(status), kCannotStart) << "user " << kNobody << " cannot start " << copy;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the test failed when run as user " << kNobody;
  EXPECT_EQ(::access(mark.c_str(), F_OK), 0) << "the run as user " << kNobody << " did not reach the test";
  return true;
}

int PlantLinkAsOrdinaryUser(const std::string& folder, const std::string& name, const std::string& target) {
  const int folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(folderFd);
    return error;
  }
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(EPERM);
    ::_exit(::symlinkat(target.c_str(), folderFd, name.c_str()) == 0 ? 0 : errno);
  }
  ::close(folderFd);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return ECHILD;
  return WEXITSTATUS(status);
}
