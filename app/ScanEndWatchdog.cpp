// Heals a window that still shows a scan in progress after the scan thread has ended and gone idle.
#include "app/ScanEndWatchdog.h"

#include <QCoreApplication>

#include "engine/ScanEndLog.h"

CScanEndWatchdog::CScanEndWatchdog(Probes probes, QObject* parent) : QObject(parent), m_probes(std::move(probes)) {
  m_timer.setInterval(kCheckIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, &CScanEndWatchdog::Check);
}

// Clearing the stale clock gives each new scan the full kStaleMs before any heal.
void CScanEndWatchdog::Arm() {
  m_staleFor.invalidate();
  m_timer.start();
}

void CScanEndWatchdog::Disarm() {
  m_timer.stop();
  m_staleFor.invalidate();
}

void CScanEndWatchdog::Check() {
  if (!m_probes.showsScanning()) {
    Disarm();
    return;
  }
  // A busy worker resets the clock, so only an unbroken idle stretch counts as stale.
  if (!m_probes.workerIdle()) {
    m_staleFor.invalidate();
    return;
  }
  // The first stale check only starts the clock. With 250 ms checks, Heal comes on the first check
  // at or past 1000 ms.
  if (!m_staleFor.isValid()) {
    m_staleFor.start();
    return;
  }
  if (m_staleFor.elapsed() >= kStaleMs) Heal();
}

void CScanEndWatchdog::Heal() {
  // Disarming first makes Heal run once per arming. sendPostedEvents then flushes events already
  // posted to this thread before the window is asked again.
  Disarm();
  LogScanEnd("watchdog: the scan thread is idle, the window still shows the scan; flushing and repainting");
  QCoreApplication::sendPostedEvents();
  m_probes.repaint();
  if (!m_probes.showsScanning()) {
    LogScanEnd("watchdog: the window caught up");
    emit healed(false);
    return;
  }
  LogScanEnd("watchdog: delivering the end of the scan");
  m_probes.deliverEnd();
  emit healed(true);
}
