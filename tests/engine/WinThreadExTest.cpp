/*
 * Tests a worker-thread base class through GatedWorker, whose jobs can be held at an event, made
 * uncancellable, or made to throw bad_alloc. Each test asks for jobs with StartWork, then pumps
 * this thread's queued messages until the recorder has seen the expected number of done messages.
 * It then checks each job's result and cancel flag, the idle event and the thread counters.
 * Failures to create a thread are forced with a limit on new threads, which only binds an ordinary
 * user.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <cerrno>
#include <memory>
#include <new>
#include <thread>

#include "engine/NotifyHub.h"
#include "engine/WinThreadEx.h"
#include "platform/WinEvent.h"
#include "tests/support/EventPump.h"
#include "tests/support/HubRecorder.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"

namespace {

// A worker whose jobs can be held at a gate until released or cancelled.
class GatedWorker : public CWinThreadEx {
 public:
  explicit GatedWorker(CNotifyHub& hub) : CWinThreadEx(hub) {}
  // Stopping here, before the derived members are destroyed, keeps the thread from touching events
  // and counters that no longer exist once the base destructor runs.
  ~GatedWorker() override { Stop(); }

  std::atomic<bool> holdJobs{false};
  std::atomic<bool> uncancellable{false};
  std::atomic<bool> runOutOfMemory{false};
  std::atomic<int> jobs{0};
  std::atomic<int> threadStarts{0};
  std::atomic<int> threadStops{0};
  CWinEvent jobStarted{false, false};
  CWinEvent release{true, false};

 protected:
  // Jobs are numbered from 1 and return number * 10, so the third job reports 30. jobStarted is
  // set before any throw or hold, so a test that sees it knows the job is under way. A held job
  // polls release every 5 ms and leaves early once its token is cancelled; it still returns number
  // * 10, because cancellation is reported separately in the done message.
  int64_t RunJob() override {
    const int number = ++jobs;
    // This runs before jobStarted is set, so once a test sees the job start, Cancel is already
    // refused.
    if (uncancellable) SetCancellable(false);
    jobStarted.Set();
    if (runOutOfMemory) throw std::bad_alloc();
    if (holdJobs) {
      while (!release.Wait(5))
        if (CancelToken().IsCancelled()) break;
    }
    return number * 10;
  }
  uint32_t DoneMessageId() const override { return WM_EXPORT_DONE; }
  // Returns the job count negated, so a first job that throws bad_alloc reports -1.
  int64_t OnJobOutOfMemory() override { return -jobs; }
  void OnThreadStart() override { ++threadStarts; }
  void OnThreadStop() override { ++threadStops; }
};

struct WorkerFixture : ::testing::Test {
  CNotifyHub hub;
  ObjectRecorder done;
  // Declared after hub and done, so it is destroyed first and its Stop runs while both still
  // exist.
  GatedWorker worker{hub};

  // Subscribing before any test body starts work ensures no done message is missed.
  void SetUp() override { hub.Subscribe(&done, WM_EXPORT_DONE); }
  // Uses >= so that extra messages never keep the pump waiting.
  bool PumpUntilDone(size_t count) {
    return PumpUntil([&] { return done.messages.size() >= count; });
  }
};

TEST_F(WorkerFixture, OneJobPerStartSignalAndIdleBetweenJobs) {
  worker.StartWork();
  ASSERT_TRUE(PumpUntilDone(1));
  ASSERT_TRUE(worker.IdleEvent().Wait(10000));
  EXPECT_FALSE(worker.IsBusy());
  EXPECT_EQ(worker.jobs.load(), 1);

  // Two requests in a row give two jobs, not one; results 20 and 30 follow 10 in order.
  worker.StartWork();
  worker.StartWork();
  ASSERT_TRUE(PumpUntilDone(3));
  ASSERT_TRUE(worker.IdleEvent().Wait(10000));
  EXPECT_EQ(worker.jobs.load(), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(done.messages[i].JobCancelled()) << i;
    EXPECT_EQ(done.messages[i].JobResult(), static_cast<int64_t>(i + 1) * 10) << i;
  }
}

TEST_F(WorkerFixture, AJobThatFindsNoMemoryEndsAsItsClassEndsItAndTheNextOneRuns) {
  worker.runOutOfMemory = true;
  worker.StartWork();
  ASSERT_TRUE(PumpUntilDone(1));
  EXPECT_EQ(done.messages[0].JobResult(), -1);
  EXPECT_FALSE(done.messages[0].JobCancelled());
  worker.runOutOfMemory = false;
  worker.StartWork();
  ASSERT_TRUE(PumpUntilDone(2));
  EXPECT_EQ(done.messages[1].JobResult(), 20);
  ASSERT_TRUE(worker.IdleEvent().Wait(10000));
  // One thread start shows the bad_alloc ended only the job, and the same thread ran job 2 (result
  // 20).
  EXPECT_EQ(worker.threadStarts.load(), 1);
}

TEST_F(WorkerFixture, AThreadThatCannotBeMadeIsNeverIdle) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  const CNoNewThreads noThreads;
  ASSERT_TRUE(noThreads.IsSet());
  // Its owner learns it as from a thread that never started: the idle event stays clear.
  EXPECT_FALSE(worker.CreateThread());
  // The failed creation leaves EAGAIN in GetThreadError; a later StartWork neither makes a thread
  // nor runs a job.
  EXPECT_EQ(worker.GetThreadError(), EAGAIN);
  EXPECT_FALSE(worker.IdleEvent().Wait(100));
  worker.StartWork();
  EXPECT_EQ(worker.GetThreadError(), EAGAIN);
  EXPECT_FALSE(worker.IdleEvent().Wait(100));
  EXPECT_EQ(worker.jobs.load(), 0);
}

TEST_F(WorkerFixture, StartDuringAJobIsKeptAndIdleStaysClearUntilItRan) {
  worker.holdJobs = true;
  worker.StartWork();
  ASSERT_TRUE(worker.jobStarted.Wait(10000));
  EXPECT_TRUE(worker.IsBusy());
  // Asked for while job 1 is held: it is kept and runs after release, giving a second done
  // message.
  worker.StartWork();
  worker.release.Set();
  ASSERT_TRUE(PumpUntilDone(2));
  ASSERT_TRUE(worker.IdleEvent().Wait(10000));
  EXPECT_EQ(worker.jobs.load(), 2);
}

TEST_F(WorkerFixture, CancelStopsTheRunningJobAndTheJobsAlreadyAskedFor) {
  worker.holdJobs = true;
  worker.StartWork();
  ASSERT_TRUE(worker.jobStarted.Wait(10000));
  worker.StartWork();  // asked for before the cancel: cancelled too
  // The held loop sees the cancelled token and breaks; the queued request is reported cancelled
  // too, while the request at 135 runs as job 3 and gives 30.
  EXPECT_TRUE(worker.Cancel());
  ASSERT_TRUE(PumpUntilDone(2));
  EXPECT_TRUE(done.messages[0].JobCancelled());
  EXPECT_TRUE(done.messages[1].JobCancelled());

  worker.holdJobs = false;
  worker.StartWork();
  ASSERT_TRUE(PumpUntilDone(3));
  EXPECT_FALSE(done.messages[2].JobCancelled()) << "a job started after a cancelled one runs normally";
  EXPECT_EQ(done.messages[2].JobResult(), 30);
}

TEST_F(WorkerFixture, CancelOutsideAJobDoesNotReachTheNextJob) {
  worker.CreateThread();
  ASSERT_TRUE(worker.IdleEvent().Wait(10000));
  // Cancel succeeds while idle, yet the flag does not carry over to the next job.
  EXPECT_TRUE(worker.Cancel());
  worker.StartWork();
  ASSERT_TRUE(PumpUntilDone(1));
  EXPECT_FALSE(done.messages[0].JobCancelled());
}

TEST_F(WorkerFixture, CancelIsRefusedWhileTheJobIsNotCancellable) {
  worker.holdJobs = true;
  worker.uncancellable = true;
  worker.StartWork();
  ASSERT_TRUE(worker.jobStarted.Wait(10000));
  EXPECT_FALSE(worker.Cancel());
  EXPECT_FALSE(worker.IsCancelled());
  worker.release.Set();
  ASSERT_TRUE(PumpUntilDone(1));
  EXPECT_FALSE(done.messages[0].JobCancelled());
}

TEST_F(WorkerFixture, StopWhileWaitingEndsTheThreadWithoutADoneMessage) {
  worker.CreateThread();
  ASSERT_TRUE(worker.IdleEvent().Wait(10000));
  worker.Stop();
  // Flushes anything already posted, so an empty list means Stop sent no done message.
  QCoreApplication::processEvents();
  EXPECT_TRUE(done.messages.empty());
  EXPECT_EQ(worker.jobs.load(), 0);
  EXPECT_EQ(worker.threadStarts.load(), 1);
  EXPECT_EQ(worker.threadStops.load(), 1);
}

TEST(WinThreadExStopWithin, AJobLeftToEndOnItsOwnKeepsItsWorkerUntilItHasEnded) {
  CNotifyHub hub;
  ObjectRecorder done;
  hub.Subscribe(&done, WM_EXPORT_DONE);
  auto worker = std::make_shared<GatedWorker>(hub);
  const std::weak_ptr<GatedWorker> watched = worker;
  worker->holdJobs = true;
  // Passing the shared_ptr lets the thread hold its own reference to the worker.
  ASSERT_TRUE(worker->CreateThread(worker));
  worker->StartWork();
  ASSERT_TRUE(worker->jobStarted.Wait(10000));
  // The job is held: the wait gives up, and the thread is left to end on its own.
  EXPECT_FALSE(worker->StopWithin(10));
  EXPECT_FALSE(worker->IsRunning());
  // Taken before reset, because worker is null afterwards while the object lives on inside the
  // thread.
  CWinEvent& release = worker->release;
  worker.reset();
  EXPECT_FALSE(watched.expired()) << "the thread still holds its worker";
  release.Set();
  // The job ends as any job does, and the thread lets go of the worker as it ends.
  EXPECT_TRUE(PumpUntil([&] { return done.messages.size() == 1 && watched.expired(); }));
  ASSERT_EQ(done.messages.size(), 1u);
  EXPECT_EQ(done.messages[0].JobResult(), 10);

  // A thread that ends in time is waited for.
  auto idle = std::make_shared<GatedWorker>(hub);
  ASSERT_TRUE(idle->CreateThread(idle));
  ASSERT_TRUE(idle->IdleEvent().Wait(10000));
  EXPECT_TRUE(idle->StopWithin(10000));
  EXPECT_EQ(idle->threadStops.load(), 1);
  // A count of 1 shows the thread let go of its reference once it was waited for.
  EXPECT_EQ(idle.use_count(), 1);
}

// A thread made without an owner holds nothing that keeps its worker alive, so it is never left to end on its own:
// the stop waits for its job to end, however short the wait asked for.
TEST(WinThreadExStopWithin, AThreadWithoutAnOwnerIsWaitedForUntilItsJobHasEnded) {
  CNotifyHub hub;
  ObjectRecorder done;
  hub.Subscribe(&done, WM_EXPORT_DONE);
  GatedWorker worker(hub);
  worker.holdJobs = true;
  ASSERT_TRUE(worker.CreateThread());
  worker.StartWork();
  ASSERT_TRUE(worker.jobStarted.Wait(10000));
  std::atomic<bool> answer{false};
  CWinEvent stopped{true, false};
  // StopWithin runs on its own thread because it blocks; the 200 ms wait at 221 shows it has not
  // returned while the job is held.
  std::thread stopper([&] {
    answer = worker.StopWithin(1);
    stopped.Set();
  });
  EXPECT_FALSE(stopped.Wait(200)) << "the stop gave up on a job that still runs";
  EXPECT_TRUE(worker.IsBusy());
  worker.release.Set();
  stopper.join();
  EXPECT_TRUE(answer.load());
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.threadStops.load(), 1);
  EXPECT_TRUE(PumpUntil([&] { return !done.messages.empty(); }));
  ASSERT_EQ(done.messages.size(), 1u);
  EXPECT_EQ(done.messages[0].JobResult(), 10);
}

TEST(PumpWaitingMessages, DispatchesWhatIsQueuedForTheCallingThread) {
  bool ran = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
  // Runs the lambda queued above and returns true.
  EXPECT_TRUE(PumpWaitingMessages());
  EXPECT_TRUE(ran);
}

}  // namespace
