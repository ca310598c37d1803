// A writer of a kept file stopped in the middle of its write.
#include "tests/support/InterruptedWriter.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

CInterruptedWriter::CInterruptedWriter(const WriteFn& write, uid_t user) {
  int pipeFds[2];
  // If the pipe cannot be made, no child is forked: m_child stays -1 and TempPath stays empty.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
  m_child = ::fork();
  if (m_child == 0) {
    ::close(pipeFds[0]);
    // Supplementary groups, then group, then user are dropped, in that order; any failure exits,
    // and the parent reads nothing.
    if (user != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(1);
    write([&](const std::string& tempPath) {
      if (::write(pipeFds[1], tempPath.data(), tempPath.size()) == static_cast<ssize_t>(tempPath.size())) {
        ::close(pipeFds[1]);
        // Closing the write end ends the parent's read; the child then sleeps until it is killed.
        for (;;) ::pause();
      }
      ::_exit(1);
    });
    ::_exit(1);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
  ssize_t got = 0;
  // Reads until end of file, retrying on EINTR, so it gets the whole path, or nothing if the child
  // exits first.
  while (m_child > 0 && (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    m_tempPath.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeFds[0]);
}

CInterruptedWriter::~CInterruptedWriter() { Kill(); }

void CInterruptedWriter::Kill() {
  if (m_child <= 0) return;
  ::kill(m_child, SIGKILL);
  int status = 0;
  // waitpid is retried on EINTR until the child is reaped.
  while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
  }
  m_child = -1;
}
