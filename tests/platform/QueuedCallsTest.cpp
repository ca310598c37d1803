// Work posted from other threads runs on the receiving object's thread, in order, and never after it has gone.
#include "platform/QueuedCalls.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EventPump.h"

namespace {

/** Counts the wake-ups an object receives: the events of the program's own types sent to it. */
class WakeCounter : public QObject {
 public:
  // Counts each event whose type lies in Qt's user range. The event is still passed on unchanged,
  // so counting does not change what the object receives.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) ++wakeUps;
    return QObject::eventFilter(watched, event);
  }
  int wakeUps = 0;
};

/** Posts `work` from a thread of its own and waits until it was posted. */
void PostFromWorker(CQueuedCalls& calls, std::function<void()> work, bool promptly = false) {
  // Capturing work by reference holds only because join waits for the thread before work goes out
  // of scope. promptly is copied.
  std::thread([&calls, &work, promptly] { calls.Post(std::move(work), promptly); }).join();
}

// The worker has finished before anything runs, so all 200 calls wait in Pending until the main
// thread pumps events, and then they run in posting order. Each payload is written on the worker
// and read on the object's thread, so a wrong hand-over would show as a wrong value.
TEST(QueuedCallsTest, WorkFromAWorkerRunsOnTheObjectsThreadInOrderAndSeesWhatTheWorkerWrote) {
  CQueuedCalls calls;
  constexpr int kCount = 200;
  std::vector<int> ran;
  std::vector<bool> onOwnThread;
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) {
      auto payload = std::make_shared<std::vector<int>>(3, i);  // written here, read there
      calls.Post([&ran, &onOwnThread, &calls, payload] {
        ran.push_back(payload->at(2));
        onOwnThread.push_back(QThread::currentThread() == calls.thread());
      });
    }
  });
  worker.join();
  EXPECT_EQ(calls.Pending(), static_cast<size_t>(kCount));
  ASSERT_TRUE(PumpUntil([&] { return ran.size() == static_cast<size_t>(kCount); }));
  EXPECT_EQ(calls.Pending(), 0u);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_TRUE(onOwnThread[static_cast<size_t>(i)]);
  }
}

// The object is destroyed while its call is still queued. After pumping, the call must not have
// run, and the shared_ptr it captured must be freed, which the expired weak_ptr shows. The worker
// resets its own copy so the queued call holds the last reference.
TEST(QueuedCallsTest, WorkStillQueuedWhenTheObjectGoesIsDroppedAndReleased) {
  bool ran = false;
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  {
    CQueuedCalls calls;
    std::thread worker([&calls, &ran, held = std::move(held)]() mutable {
      calls.Post([&ran, held] { ran = true; });
      held.reset();
    });
    worker.join();
  }
  PumpFor(50);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watch.expired()) << "the dropped work still holds what it captured";
}

// Runs once with no rest and once with 20 ms. The 500 posts made before any pumping must need
// exactly one wake-up and still run in order.
TEST(QueuedCallsTest, WorkPostedWhileAWakeUpIsOnItsWayRunsWithItInOneWakeUp) {
  for (const int restMs : {0, 20}) {
    CQueuedCalls calls(nullptr, restMs);
    WakeCounter counter;
    calls.installEventFilter(&counter);
    constexpr int kCount = 500;
    std::vector<int> ran;
    std::thread worker([&] {
      for (int i = 0; i < kCount; ++i) calls.Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == static_cast<size_t>(kCount); })) << "rest " << restMs;
    EXPECT_EQ(counter.wakeUps, 1) << "rest " << restMs;
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  }
}

// After the first batch the queue rests, so a second post waits without a second wake-up, and
// Pending shows 1. A prompt post ends the rest: one more wake-up runs both, the waiting one first.
TEST(QueuedCallsTest, WorkPostedWithinARestWaitsForItsEndUnlessPostedPromptlyAndOrderHolds) {
  // A rest far longer than the test: what waits for its end is seen waiting.
  CQueuedCalls calls(nullptr, 600000);
  WakeCounter counter;
  calls.installEventFilter(&counter);
  std::vector<std::string> ran;
  PostFromWorker(calls, [&ran] { ran.push_back("first"); });
  ASSERT_TRUE(PumpUntil([&] { return ran.size() == 1; }));

  PostFromWorker(calls, [&ran] { ran.push_back("within the rest"); });
  PumpFor(50);
  EXPECT_EQ(ran.size(), 1u) << "work posted within the rest ran before the rest ended";
  EXPECT_EQ(counter.wakeUps, 1);
  EXPECT_EQ(calls.Pending(), 1u);

  PostFromWorker(
      calls, [&ran] { ran.push_back("promptly"); }, true);
  ASSERT_TRUE(PumpUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "within the rest", "promptly"}));
  EXPECT_EQ(counter.wakeUps, 2);
}

// With a 10 ms rest, each post falls within the rest after the previous batch and runs when it
// ends; all five run in order.
TEST(QueuedCallsTest, WorkWithinARestRunsWhenTheRestEnds) {
  CQueuedCalls calls(nullptr, 10);
  std::vector<int> ran;
  for (int i = 0; i < 5; ++i) {
    PostFromWorker(calls, [&ran, i] { ran.push_back(i); });
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == static_cast<size_t>(i + 1); })) << i;
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

// The first call destroys the object. The second, in the same batch, must be dropped and its
// capture freed.
TEST(QueuedCallsTest, WorkThatDestroysTheObjectEndsTheBatchAndDropsTheRest) {
  auto calls = std::make_unique<CQueuedCalls>(nullptr, 20);
  bool later = false;
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  std::thread worker([&calls, &later, held = std::move(held)]() mutable {
    calls->Post([&calls] { calls.reset(); });
    calls->Post([&later, held] { later = true; });
    held.reset();
  });
  worker.join();
  // Pumping stops once the object is gone. The extra 50 ms gives a dropped call time to run if it
  // were still queued.
  ASSERT_TRUE(PumpUntil([&] { return calls == nullptr; }));
  PumpFor(50);
  EXPECT_FALSE(later);
  EXPECT_TRUE(watch.expired()) << "the dropped work still holds what it captured";
}

}  // namespace
