// Test helpers for code that delivers to the GUI thread: run its events until a condition holds, or for a while.
#pragma once

#include <functional>

/** How long a test waits for a condition before it gives up: generous, for a machine under load. */
inline constexpr int kPumpGuardMs = 20000;

/**
 * Runs the calling thread's events, deferred deletions included (as an event loop does), until `done` holds;
 * false when it still does not after `guardMs`.
 */
bool PumpUntil(const std::function<bool()>& done, int guardMs = kPumpGuardMs);
/** Runs the calling thread's events, deferred deletions included, for `ms` milliseconds. */
void PumpFor(int ms);
