/*
 * Exercises CWinEvent, constructed as (manual reset, initially set), through Wait with a timeout
 * in milliseconds and WaitAny, which answers the index of a set event in its list or
 * WAIT_TIMEOUT_INDEX.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/WinEvent.h"

namespace {

TEST(WinEvent, ManualResetStaysSetUntilReset) {
  CWinEvent event(true, false);
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  event.Reset();
  EXPECT_FALSE(event.Wait(10));
}

TEST(WinEvent, AutomaticResetLetsOneWaiterThroughPerSet) {
  CWinEvent event(false, true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(WinEvent, WaitAnyAnswersTheIndexOfTheSetEvent) {
  CWinEvent quit(true, false), start(false, false);
  EXPECT_EQ(CWinEvent::WaitAny({&quit, &start}, 5), WAIT_TIMEOUT_INDEX);
  std::thread setter([&] { start.Set(); });
  EXPECT_EQ(CWinEvent::WaitAny({&quit, &start}, INFINITE), 1);
  setter.join();
  quit.Set();
  start.Set();
  // With both set, quit, listed first, is answered.
  EXPECT_EQ(CWinEvent::WaitAny({&quit, &start}, 0), 0);
}

TEST(WinEvent, EverySetWakesExactlyOneWorkerOfAnAutomaticEvent) {
  CWinEvent work(false, false), quit(true, false);
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&] {
      while (CWinEvent::WaitAny({&quit, &work}) == 1) ++done;
    });
  // Each Set waits for done to move before the next, so sets cannot merge; a total of exactly 200
  // shows no Set woke two workers or none.
  for (int i = 0; i < 200; ++i) {
    const int before = done.load();
    work.Set();
    while (done.load() == before) std::this_thread::yield();
  }
  quit.Set();
  for (auto& t : workers) t.join();
  EXPECT_EQ(done.load(), 200);
}

}  // namespace
