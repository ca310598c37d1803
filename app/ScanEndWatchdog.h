// Heals a window that still shows a scan in progress after the scan thread has ended and gone idle.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

/**
 * Watches, while a scan runs, for the state in which the scan thread has finished and waits for work but the
 * window still shows the scan (the end of the scan not handled, or handled and not drawn). Once that state
 * has lasted kStaleMs, it delivers the events posted to the window's thread and repaints; when the window
 * still shows the scan after that, it delivers the end of the scan itself. Each step goes to the scan-end
 * log (GEMINOR_DEBUG_SCAN_END).
 */
class CScanEndWatchdog : public QObject {
  Q_OBJECT

 public:
  /** What the watchdog asks and does; all called on the window's thread. */
  struct Probes {
    std::function<bool()> workerIdle;     ///< the scan thread has ended its scan and waits for work
    std::function<bool()> showsScanning;  ///< the window still shows a scan in progress
    std::function<void()> repaint;        ///< draws the window again at once
    std::function<void()> deliverEnd;     ///< hands the end of the scan to the windows
  };

  /** How often the state is looked at while armed. */
  static constexpr int kCheckIntervalMs = 250;
  /** How long the window may show a scan that has ended before it is healed. */
  static constexpr int kStaleMs = 1000;

  CScanEndWatchdog(Probes probes, QObject* parent = nullptr);

  /** Starts watching (a scan began). */
  void Arm();
  /** Stops watching (the end of the scan was handled). */
  void Disarm();
  bool IsArmed() const { return m_timer.isActive(); }

 signals:
  /** The window was healed: by the flush and repaint alone, or by delivering the end (`delivered`). */
  void healed(bool delivered);

 private:
  void Check();
  void Heal();

  Probes m_probes;
  QTimer m_timer;
  QElapsedTimer m_staleFor;
};
