// Work posted from other threads runs on the receiving object's thread, in order, and never after it has gone.
#include "platform/QueuedCalls.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/support/EventPump.h"

namespace {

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

}  // namespace
