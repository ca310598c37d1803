// SIGINT, SIGTERM and SIGHUP turned into a Qt signal on the GUI thread.
#pragma once

#include <QObject>

class QSocketNotifier;

/**
 * While it lives, SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, the end of the session) no longer end the
 * process at once: the handler only writes the signal's number into a pipe (async-signal-safe), and
 * terminationRequested is emitted on the thread that made this object, where the program can stop its
 * work in order. The handler puts the previous handlers back as it runs, so any further signal ends the
 * process the usual way. A signal that was ignored when the object was made (nohup) stays ignored. The
 * previous handlers come back when it is destroyed. One object at a time.
 */
class CTerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit CTerminationSignals(QObject* parent = nullptr);
  ~CTerminationSignals() override;

  /** False when the pipe or a handler could not be installed (the signals then act as they did). */
  bool IsActive() const { return m_active; }

 signals:
  /** SIGINT, SIGTERM or SIGHUP arrived. */
  void terminationRequested(int signalNumber);

 private:
  void OnReadable();

  int m_pipe[2] = {-1, -1};
  QSocketNotifier* m_notifier = nullptr;
  bool m_active = false;
};
