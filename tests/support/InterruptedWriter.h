// A writer of a kept file stopped in the middle of its write, as a program that is killed or still running.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

/**
 * A child process of this test that has begun writing a kept file and holds there, its temporary file open beside
 * the target, until it is killed: then its temporary file stays, as after `kill -9` or a power cut.
 */
class CInterruptedWriter {
 public:
  /** Called by the write once its temporary file `tempPath` is there; never returns. */
  using HoldFn = std::function<void(const std::string& tempPath)>;
  /** Begins a write through the program's own writer and calls `hold` once the temporary file is made. */
  using WriteFn = std::function<void(const HoldFn& hold)>;

  /**
   * Forks the child, which runs `write` with the rights of `user` (its own group, no supplementary groups) unless
   * that is this process's user, and waits until it holds. TempPath is empty when the write ended or failed before
   * it held.
   */
  CInterruptedWriter(const WriteFn& write, uid_t user);
  /** Kills the child when it still runs. */
  ~CInterruptedWriter();
  CInterruptedWriter(const CInterruptedWriter&) = delete;
  CInterruptedWriter& operator=(const CInterruptedWriter&) = delete;

  /** The temporary file the child holds (or held when it was killed). */
  const std::string& TempPath() const { return m_tempPath; }
  /** Kills the child (SIGKILL) and waits for its end: its temporary file stays, and its process id is free. */
  void Kill();

 private:
  pid_t m_child = -1;
  std::string m_tempPath;
};
