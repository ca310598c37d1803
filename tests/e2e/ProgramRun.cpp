// Runs the real program headless, as a script or cron job would, in a folder a test made.
#include "tests/e2e/ProgramRun.h"

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

constexpr int kLongestRunMs = 120000;
constexpr int kLongestCommandMs = 300000;

std::string ProgramPath() {
  const char* dir = std::getenv("GEMINOR_BIN_DIR");
  const std::string folder = dir != nullptr && *dir != '\0' ? dir : QCoreApplication::applicationDirPath().toStdString();
  return folder + "/geminor";
}

QString Text(const std::string& bytes) { return QString::fromStdString(bytes); }

}  // namespace

CProgramRun::CProgramRun(const std::string& folder)
    : m_folder(folder), m_tempFolder(folder + "/tmp"), m_env(QProcessEnvironment::systemEnvironment()) {
  for (const char* sub : {"/tmp", "/config", "/home"}) ::mkdir((folder + sub).c_str(), 0700);
  m_env.insert("TMPDIR", Text(m_tempFolder));
  m_env.insert("QT_QPA_PLATFORM", "offscreen");
  m_env.insert("GEMINOR_CONFIG_DIR", Text(folder + "/config"));
  m_env.insert("GEMINOR_HOME", Text(folder + "/home"));
  m_env.insert("XDG_RUNTIME_DIR", Text(folder + "/home"));
  m_env.remove("GEMINOR_DEBUG_SCAN_END");
  m_env.remove("GEMINOR_DEBUG_HOLD_SCAN");
}

void CProgramRun::SetProcessors(const std::vector<int>& processors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int processor : processors) CPU_SET(processor, &set);
  m_processors = set;
}

bool CProgramRun::CanCountOwnProcessesOnly() {
  // Tried in a child of its own: a process with more than one thread can make no user namespace.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CProgramRun::SetEnv(const std::string& name, const std::string& value) { m_env.insert(Text(name), Text(value)); }

void CProgramRun::SetDescriptorLimit(rlim_t soft, rlim_t hard) { SetLimitPair(RLIMIT_NOFILE, rlimit{soft, hard}); }

void CProgramRun::SetLimit(int resource, rlim_t value) {
  SetLimitPair(resource, rlimit{value, value});
  SetLimitPair(RLIMIT_CORE, rlimit{0, 0});
}

void CProgramRun::SetLimitPair(int resource, const rlimit& limit) {
  // A later limit replaces an earlier one of the same resource: an ordinary user could not raise it again.
  std::erase_if(m_limits, [resource](const auto& entry) { return entry.first == resource; });
  m_limits.emplace_back(resource, limit);
}

void CProgramRun::SetFileSizeLimit(rlim_t bytes) { SetLimitPair(RLIMIT_FSIZE, rlimit{bytes, bytes}); }

void CProgramRun::UnsetEnv(const std::string& name) { m_env.remove(Text(name)); }

ProgramResult CProgramRun::Run(const std::vector<std::string>& args) {
  Start(args);
  return Finish();
}

void CProgramRun::Start(const std::vector<std::string>& args) {
  // Set in the child between fork and exec, as taskset and ulimit do: the program starts with them, and this
  // process keeps its own.
  m_process.setChildProcessModifier([processors = m_processors, limits = m_limits, own = m_ownUserNamespace] {
    // Before the limits: the namespace's own count of processes starts from this one alone.
    if (own && ::unshare(CLONE_NEWUSER) != 0) ::_exit(127);
    if (processors && ::sched_setaffinity(0, sizeof *processors, &*processors) != 0) ::_exit(127);
    // Whatever this test program did with SIGXFSZ, the program starts with it as from a shell.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    if (::sigaction(SIGXFSZ, &byDefault, nullptr) != 0) ::_exit(127);
    for (const auto& [resource, limit] : limits)
      if (::setrlimit(static_cast<__rlimit_resource_t>(resource), &limit) != 0) ::_exit(127);
  });
  m_process.setProcessEnvironment(m_env);
  m_process.setWorkingDirectory(Text(m_folder));
  QStringList arguments;
  for (const std::string& arg : args) arguments << Text(arg);
  m_errorText.clear();
  m_process.start(Text(ProgramPath()), arguments);
  EXPECT_TRUE(m_process.waitForStarted(kLongestRunMs)) << "the program did not start";
}

bool CProgramRun::WaitForErrorText(const std::string& text) {
  QElapsedTimer timer;
  timer.start();
  while (m_errorText.find(text) == std::string::npos) {
    if (m_process.state() == QProcess::NotRunning || timer.elapsed() > kLongestRunMs) return false;
    m_process.waitForReadyRead(100);
    m_errorText += m_process.readAllStandardError().toStdString();
  }
  return true;
}

std::vector<std::string> CProgramRun::ThreadNames() const {
  std::vector<std::string> names;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(m_process.processId()) + "/task";
  for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (std::getline(comm, name)) names.push_back(name);
  }
  return names;
}

std::vector<std::string> CProgramRun::MappedFiles() const {
  std::vector<std::string> files;
  std::ifstream maps("/proc/" + std::to_string(m_process.processId()) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // address, permissions, offset, device, inode, then the path of a mapped file
    const size_t path = line.find('/');
    if (path != std::string::npos && std::find(files.begin(), files.end(), line.substr(path)) == files.end())
      files.push_back(line.substr(path));
  }
  return files;
}

void CProgramRun::Signal(int signalNumber) {
  ASSERT_NE(m_process.processId(), 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(m_process.processId()), signalNumber), 0);
}

ProgramResult CProgramRun::Finish() {
  ProgramResult result;
  if (!m_process.waitForFinished(kLongestRunMs)) {
    m_process.kill();
    m_process.waitForFinished();
    ADD_FAILURE() << "the program did not end";
  }
  result.normalExit = m_process.exitStatus() == QProcess::NormalExit;
  result.exitStatus = m_process.exitCode();
  m_errorText += m_process.readAllStandardError().toStdString();
  result.errorText = m_errorText;
  return result;
}

std::vector<std::string> CProgramRun::TempFolderEntries() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(m_tempFolder, error))
    names.push_back(entry.path().filename().string());
  return names;
}

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                         const QProcessEnvironment& env) {
  // The command's temporary files go into a folder of its own, removed with whatever it left there (lintian
  // leaves one in every run), unless the caller chose its temporary folder.
  const TempDir commandTemp;
  QProcessEnvironment commandEnv = env;
  if (commandEnv.value(QStringLiteral("TMPDIR")) == QProcessEnvironment::systemEnvironment().value(QStringLiteral("TMPDIR")))
    commandEnv.insert(QStringLiteral("TMPDIR"), Text(commandTemp.Path()));
  QProcess process;
  process.setProcessEnvironment(commandEnv);
  process.setWorkingDirectory(Text(folder));
  QStringList arguments;
  for (const std::string& arg : args) arguments << Text(arg);
  process.start(Text(program), arguments);
  CommandResult result;
  if (!process.waitForFinished(kLongestCommandMs)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program << " did not end: " << process.errorString().toStdString();
    return result;
  }
  result.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = process.readAllStandardOutput().toStdString();
  result.errorText = process.readAllStandardError().toStdString();
  return result;
}

std::string ProjectText(const std::vector<std::string>& scanPaths, const std::vector<std::string>& excludedPaths,
                        const std::string& extraSections) {
  std::string text = "[General]\nVersion=1.0\n[ScanPaths]\n";
  for (size_t i = 0; i < scanPaths.size(); ++i) text += "ScanPath" + std::to_string(i) + "=" + scanPaths[i] + "?1\n";
  text += "[ExcludedPaths]\n";
  for (size_t i = 0; i < excludedPaths.size(); ++i)
    text += "ScanPath" + std::to_string(i) + "=" + excludedPaths[i] + "?1\n";
  return text + extraSections;
}
