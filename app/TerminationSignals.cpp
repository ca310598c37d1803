// SIGINT, SIGTERM and SIGHUP turned into a Qt signal on the GUI thread.
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kWatchedCount = std::size(kWatched);

// Read by the handler: the write end of the pipe, and the handlers this one replaced.
volatile sig_atomic_t g_writeEnd = -1;
volatile sig_atomic_t g_installed[kWatchedCount] = {};
struct sigaction g_previous[kWatchedCount];

void RestorePreviousHandlers() {
  for (size_t i = 0; i < kWatchedCount; ++i) {
    if (g_installed[i] == 0) continue;
    ::sigaction(kWatched[i], &g_previous[i], nullptr);
    g_installed[i] = 0;
  }
}

void OnTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
  // The program now ends in order; a further signal of any of the kinds ends it at once.
  RestorePreviousHandlers();
  const unsigned char number = static_cast<unsigned char>(signalNumber);
  if (g_writeEnd >= 0) [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &number, 1);
  errno = savedErrno;
}

}  // namespace

CTerminationSignals::CTerminationSignals(QObject* parent) : QObject(parent) {
  if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &CTerminationSignals::OnReadable);
  g_writeEnd = m_pipe[1];
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (const int watched : kWatched) sigaddset(&action.sa_mask, watched);
  action.sa_flags = SA_RESTART;
  m_active = true;
  for (size_t i = 0; i < kWatchedCount; ++i) {
    struct sigaction previous {};
    if (::sigaction(kWatched[i], nullptr, &previous) != 0) {
      m_active = false;
      continue;
    }
    if (previous.sa_handler == SIG_IGN) continue;
    g_previous[i] = previous;
    g_installed[i] = 1;
    if (::sigaction(kWatched[i], &action, nullptr) != 0) {
      g_installed[i] = 0;
      m_active = false;
    }
  }
}

CTerminationSignals::~CTerminationSignals() {
  RestorePreviousHandlers();
  g_writeEnd = -1;
  delete m_notifier;
  for (int fd : m_pipe)
    if (fd >= 0) ::close(fd);
}

void CTerminationSignals::OnReadable() {
  unsigned char number = 0;
  while (::read(m_pipe[0], &number, 1) == 1) emit terminationRequested(number);
}
