// Work run off the GUI thread: the GUI thread keeps handling events, and Stop in the dialog ends the work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <new>

#include "platform/SystemError.h"
#include "results/BackgroundTask.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/OrdinaryUser.h"

namespace {

// Caps every wait inside the work at 20 seconds. A RunInBackground that blocks the GUI thread or
// ignores Stop then fails the test instead of hanging it.
constexpr qint64 kPatienceMs = 20000;

// Returns the first top-level QProgressDialog, or nullptr when there is none. Tests use nullptr
// afterwards to show the dialog closed along with the work.
QProgressDialog* FindProgressDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QProgressDialog*>(widget)) return dialog;
  return nullptr;
}

TEST(BackgroundTask, TheGuiThreadHandlesEventsWhileTheWorkRuns) {
  std::atomic<int> ticks{0};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  // Fires every millisecond on the GUI thread. ticks is atomic because the work thread reads it.
  timer.start(1);
  Qt::HANDLE workThread = nullptr;
  bool sawTicks = false;
  const bool completed = RunInBackground(nullptr, QStringLiteral("work"), 10, [&](CTaskProgress& progress) {
    workThread = QThread::currentThreadId();
    QElapsedTimer waited;
    waited.start();
    // The work waits for the GUI thread's timer: it ends only when that thread handles events meanwhile.
    while (ticks.load() < 5 && waited.elapsed() < kPatienceMs) QThread::msleep(1);
    sawTicks = ticks.load() >= 5;
    progress.Advance(10);
  });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(sawTicks);
  // Shows the work ran on a thread other than the caller's.
  EXPECT_NE(workThread, QThread::currentThreadId());
}

TEST(BackgroundTask, StopInTheDialogEndsTheWorkAndTellsTheCaller) {
  QTimer pressStop;
  // Every 5 ms this clicks the progress dialog's first push button, taken as Stop. Before the
  // dialog exists it finds nothing and waits for the next tick.
  QObject::connect(&pressStop, &QTimer::timeout, [] {
    QProgressDialog* dialog = FindProgressDialog();
    if (auto* stop = dialog != nullptr ? dialog->findChild<QPushButton*>() : nullptr) stop->click();
  });
  pressStop.start(5);
  bool sawStop = false;
  const bool completed = RunInBackground(nullptr, QStringLiteral("work"), 100, [&](CTaskProgress& progress) {
    QElapsedTimer waited;
    waited.start();
    // item % 100 keeps each count inside the total of 100. The loop ends only when Advance returns
    // false after Stop, or at kPatienceMs.
    for (size_t item = 0; progress.Advance(item % 100) && waited.elapsed() < kPatienceMs; ++item) QThread::msleep(1);
    sawStop = progress.stop.IsCancelled();
  });
  EXPECT_FALSE(completed);
  EXPECT_TRUE(sawStop);
  EXPECT_EQ(FindProgressDialog(), nullptr) << "the dialog goes with the work";
}

TEST(BackgroundTask, TheProgramToldToEndStopsTheWork) {
  // Inside the program's own event loop, as in the program, the whole program is told to end mid-work.
  bool completed = true;
  bool sawStop = false;
  // The outer single shot runs RunInBackground from inside exec. The inner one is queued, so
  // exit(0) reaches whatever event loop RunInBackground spins while the work is still going.
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    completed = RunInBackground(nullptr, QStringLiteral("work"), 100, [&](CTaskProgress& progress) {
      QElapsedTimer waited;
      waited.start();
      for (size_t item = 0; progress.Advance(item % 100) && waited.elapsed() < kPatienceMs; ++item) QThread::msleep(1);
      sawStop = progress.stop.IsCancelled();
    });
  });
  // exec returns the code given to exit, here 0, once the outer callback has returned.
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(sawStop) << "the work was stopped, not awaited to its end";
}

TEST(BackgroundTask, TheStopCheckStopsAtTheChosenItem) {
  // The static stop check sees each count passed to Advance. Advance(0) to Advance(6) return true
  // and Advance(7) returns false, so reached ends at 7. It is cleared afterwards so it cannot stop
  // later tests.
  CTaskProgress::SetStopCheck([](size_t done) { return done >= 7; });
  size_t reached = 0;
  const bool completed = RunInBackground(nullptr, QStringLiteral("work"), 100, [&](CTaskProgress& progress) {
    while (progress.Advance(reached)) ++reached;
  });
  CTaskProgress::SetStopCheck({});
  EXPECT_FALSE(completed);
  EXPECT_EQ(reached, 7u);
}

TEST(BackgroundTask, WorkThatFindsNoMemoryEndsAsStoppedAndSaysWhy) {
  CFakePrompts prompts;
  size_t reached = 0;
  const bool completed = RunInBackground(nullptr, QStringLiteral("work"), 100, [&](CTaskProgress& progress) {
    while (progress.Advance(reached)) {
      // The seventh item throws. RunInBackground must catch bad_alloc from the work thread, return
      // false, show exactly one critical message and close the dialog.
      if (++reached == 7) throw std::bad_alloc();
    }
  });
  EXPECT_FALSE(completed);
  EXPECT_EQ(reached, 7u);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("内存不足，操作没有完成。"));
  EXPECT_EQ(FindProgressDialog(), nullptr);
}

TEST(BackgroundTask, WorkWithoutAThreadIsNotRunAndTheMessageSaysWhy) {
  if (RunAsOrdinaryUser()) return;  // the limit on processes does not bind the super-user
  CFakePrompts prompts;
  bool ran = false;
  bool completed = true;
  {
    // The thread limit lasts only for this block, so it is lifted before the checks below.
    const CNoNewThreads noThreads;
    ASSERT_TRUE(noThreads.IsSet());
    completed = RunInBackground(nullptr, QStringLiteral("work"), 1, [&](CTaskProgress&) { ran = true; });
  }
  EXPECT_FALSE(completed);
  EXPECT_FALSE(ran);
  ASSERT_EQ(prompts.messages.size(), 1u);
  // The expected text is the fixed prefix followed by the errno text for EAGAIN.
  EXPECT_EQ(prompts.messages[0].text, QStringLiteral("无法创建线程：") + QString::fromStdString(GetErrnoText(EAGAIN)));
}

}  // namespace
