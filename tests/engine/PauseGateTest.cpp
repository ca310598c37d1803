/*
 * Checks a pause gate shared between a controlling thread and a worker. WaitWhilePaused returns
 * true at once while the gate is open. While the gate is paused it holds the worker until Resume,
 * and it releases the worker with false when the cancel token fires, which leaves the gate paused.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/PauseGate.h"
#include "tests/support/EventPump.h"

namespace {

TEST(PauseGate, OpenGateLetsTheWorkerThrough) {
  CPauseGate gate;
  const CCancelToken cancel;
  EXPECT_FALSE(gate.IsPaused());
  EXPECT_TRUE(gate.WaitWhilePaused(cancel));
}

TEST(PauseGate, ClosedGateHoldsTheWorkerUntilResumed) {
  CPauseGate gate;
  const CCancelToken cancel;
  gate.Pause();
  EXPECT_TRUE(gate.IsPaused());
  std::atomic<bool> passed{false};
  std::atomic<bool> answer{false};
  std::thread worker([&] {
    answer = gate.WaitWhilePaused(cancel);
    passed = true;
  });
  // PumpUntil waits until IsHolding is true, so the worker is known to be blocked inside the wait
  // before Resume; resuming earlier would not test the hold.
  ASSERT_TRUE(PumpUntil([&] { return gate.IsHolding(); }));
  EXPECT_FALSE(passed.load());

  gate.Resume();
  worker.join();
  EXPECT_TRUE(passed.load());
  EXPECT_TRUE(answer.load());
  EXPECT_FALSE(gate.IsPaused());
  EXPECT_FALSE(gate.IsHolding());
}

TEST(PauseGate, CancelReleasesAHeldWorkerWithFalse) {
  CPauseGate gate;
  CCancelToken cancel;
  gate.Pause();
  std::atomic<bool> answer{true};
  std::thread worker([&] { answer = gate.WaitWhilePaused(cancel); });
  ASSERT_TRUE(PumpUntil([&] { return gate.IsHolding(); }));
  cancel.Cancel();
  worker.join();
  EXPECT_FALSE(answer.load());
  EXPECT_TRUE(gate.IsPaused()) << "a cancel does not open the gate for the next operation";
}

}  // namespace
