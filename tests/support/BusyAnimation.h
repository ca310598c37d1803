// Whether a busy animation steps, as its timer shows.
#pragma once

#include <QTimer>

#include "ui/BusyProgressCtrl.h"

/** True while the animation's timer runs, stepping it. */
inline bool IsAnimating(const CBusyProgressCtrl& animation) {
  const QTimer* timer = animation.findChild<QTimer*>();
  return timer != nullptr && timer->isActive();
}
