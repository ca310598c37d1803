// Runs the real program headless, as a script or cron job would, in a folder a test made.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/** How a run of the program ended. */
struct ProgramResult {
  int exitStatus = -1;
  bool normalExit = false;
  std::string errorText;  ///< everything it wrote to standard error
};

/**
 * One run of the `geminor` program beside the test binary, offscreen, with its settings, data and temporary
 * folders inside `folder` (the temporary folder, `folder`/tmp, is made here and starts empty).
 */
class CProgramRun {
 public:
  explicit CProgramRun(const std::string& folder);

  /** Sets an environment variable of the run. */
  void SetEnv(const std::string& name, const std::string& value);
  /** Starts the program with these soft and hard limits on open descriptors (a soft one it may raise up to the
   *  hard one, which it cannot pass). */
  void SetDescriptorLimit(rlim_t soft, rlim_t hard);
  /** Starts the program with this limit on the size of the files it writes (soft and hard, as `prlimit --fsize`
   *  sets it), and SIGXFSZ as a shell leaves it: a write past the limit kills a program that does not ignore it. */
  void SetFileSizeLimit(rlim_t bytes);
  /** Starts the program with the limit `resource` (RLIMIT_AS, RLIMIT_NPROC, ...) set to `value`, soft and hard, as
   *  prlimit or ulimit sets it; no core file is written whatever the program does. */
  void SetLimit(int resource, rlim_t value);
  /** Leaves an environment variable out of the run's environment. */
  void UnsetEnv(const std::string& name);
  /** Lets the run use only the processors numbered `processors` (its affinity mask, as taskset sets it). */
  void SetProcessors(const std::vector<int>& processors);
  /**
   * Starts the program in a user namespace of its own (as `unshare -U` does), so that a limit on processes
   * (SetLimit with RLIMIT_NPROC) counts the program's own threads, not those its user runs elsewhere, this test
   * program's among them. Only where this process may make user namespaces (CanCountOwnProcessesOnly).
   */
  void CountOwnProcessesOnly() { m_ownUserNamespace = true; }
  /** True when a process started from here may make a user namespace of its own (the system allows it). */
  static bool CanCountOwnProcessesOnly();
  /** The run's temporary folder ($TMPDIR). */
  const std::string& TempFolder() const { return m_tempFolder; }

  /** Runs the program with `args` to its end (at most two minutes). */
  ProgramResult Run(const std::vector<std::string>& args);

  /** Starts the program with `args` and returns at once. */
  void Start(const std::vector<std::string>& args);
  /** Waits until the program has written `text` to standard error; false when it ended or two minutes passed. */
  bool WaitForErrorText(const std::string& text);
  /** The names of the started program's threads (from /proc), the main thread's included. */
  std::vector<std::string> ThreadNames() const;
  /** The files mapped into the started program's memory (from /proc): the program and the libraries it loaded. */
  std::vector<std::string> MappedFiles() const;
  /** Sends a signal to the started program. */
  void Signal(int signalNumber);
  /** The started program's process id. */
  pid_t ProcessId() const { return static_cast<pid_t>(m_process.processId()); }
  /** Waits for the started program to end (at most two minutes). */
  ProgramResult Finish();

  /** The names in the run's temporary folder. */
  std::vector<std::string> TempFolderEntries() const;

 private:
  /** Sets one limit of the child, in place of any earlier one of `resource`. */
  void SetLimitPair(int resource, const rlimit& limit);

  std::string m_folder;
  std::string m_tempFolder;
  QProcessEnvironment m_env;
  QProcess m_process;
  std::string m_errorText;
  /** What the child takes on before the program starts, when asked for. */
  std::optional<cpu_set_t> m_processors;
  std::vector<std::pair<int, rlimit>> m_limits;  ///< the limits the child sets: resource and value
  bool m_ownUserNamespace = false;
};

/** How a run of another program (a build tool, a script) ended, with what it wrote. */
struct CommandResult {
  int exitStatus = -1;    ///< -1 when it did not end normally
  std::string output;     ///< everything it wrote to standard output
  std::string errorText;  ///< everything it wrote to standard error
};

/**
 * Runs `program` (a path, or a name looked up in PATH) with `args` in `folder` and the environment `env` to its
 * end (at most five minutes: a run that does not end is killed and fails the test). Unless `env` names a temporary
 * folder of its own, the command gets a new one (TMPDIR), removed when it ends with whatever it left there.
 */
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

/** A project file's text with one line per scan path and excluded path, each enabled, and the given extra lines. */
std::string ProjectText(const std::vector<std::string>& scanPaths, const std::vector<std::string>& excludedPaths,
                        const std::string& extraSections = std::string());
