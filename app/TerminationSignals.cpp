// SIGINT and SIGTERM turned into a Qt signal on the GUI thread.
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

// The write end of the pipe, read by the handler.
volatile sig_atomic_t g_writeEnd = -1;

void OnTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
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
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  const bool interrupt = ::sigaction(SIGINT, &action, &m_oldInterrupt) == 0;
  const bool terminate = ::sigaction(SIGTERM, &action, &m_oldTerminate) == 0;
  m_active = interrupt && terminate;
}

CTerminationSignals::~CTerminationSignals() {
  if (m_notifier != nullptr) {
    ::sigaction(SIGINT, &m_oldInterrupt, nullptr);
    ::sigaction(SIGTERM, &m_oldTerminate, nullptr);
  }
  g_writeEnd = -1;
  delete m_notifier;
  for (int fd : m_pipe)
    if (fd >= 0) ::close(fd);
}

void CTerminationSignals::OnReadable() {
  unsigned char number = 0;
  while (::read(m_pipe[0], &number, 1) == 1) emit terminationRequested(number);
}
