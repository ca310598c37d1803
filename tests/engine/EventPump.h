// Test helpers for code that delivers to the GUI thread: pump its events until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

/** Runs the calling thread's events until `done` holds; false when it still does not after a long guard time. */
inline bool PumpUntil(const std::function<bool()>& done, int guardMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > guardMs) return false;
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  return true;
}
