// SIGINT and SIGTERM turned into a Qt signal on the GUI thread.
#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

/**
 * While it lives, SIGINT and SIGTERM no longer end the process at once: the handler only writes the signal's
 * number into a pipe (async-signal-safe), and terminationRequested is emitted on the thread that made this
 * object, where the program can stop its work in order. The handler resets itself as it runs, so a second
 * signal of the same kind ends the process the usual way. The previous handlers come back when it is
 * destroyed. One object at a time.
 */
class CTerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit CTerminationSignals(QObject* parent = nullptr);
  ~CTerminationSignals() override;

  /** False when the pipe or a handler could not be installed (the signals then act as they did). */
  bool IsActive() const { return m_active; }

 signals:
  /** SIGINT or SIGTERM arrived. */
  void terminationRequested(int signalNumber);

 private:
  void OnReadable();

  int m_pipe[2] = {-1, -1};
  QSocketNotifier* m_notifier = nullptr;
  struct sigaction m_oldInterrupt {};
  struct sigaction m_oldTerminate {};
  bool m_active = false;
};
