// Long work over many files run off the GUI thread, behind a progress dialog with a Stop button.
#include "results/BackgroundTask.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "platform/ProcessorCount.h"
#include "platform/QueuedCalls.h"
#include "platform/SystemError.h"
#include "ui/UserPrompts.h"

namespace {
constexpr int kPollMs = 25;
constexpr int kShowAfterMs = 400;
constexpr int kScale = 1000;  // the dialog counts in thousandths, whatever the total
constexpr int kWorkEnded = 0;    // how the wait for the work ends: the work is done
constexpr int kDialogShown = 1;  // or the dialog has appeared
}  // namespace

namespace {
std::function<bool(size_t)>& StopCheck() {
  static std::function<bool(size_t)> check;
  return check;
}
}  // namespace

bool CTaskProgress::Advance(size_t itemsDone) {
  done.store(itemsDone, std::memory_order_relaxed);
  if (StopCheck() && StopCheck()(itemsDone)) stop.Cancel();
  return !stop.IsCancelled();
}

void CTaskProgress::SetStopCheck(std::function<bool(size_t)> check) { StopCheck() = std::move(check); }

unsigned FileCheckThreads() { return std::min(UsableProcessorCount(), 4u); }

bool RunInBackground(QWidget* parent, const QString& label, size_t total,
                     const std::function<void(CTaskProgress& progress)>& work, bool stoppable) {
  CTaskProgress progress;
  std::atomic<bool> finished{false};
  std::atomic<bool> outOfMemory{false};
  QEventLoop loop;
  CQueuedCalls wake;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        work(progress);
      } catch (const std::bad_alloc&) {
        // What the work did so far stands, as after a stop; the user learns why it ended.
        outOfMemory.store(true);
        progress.stop.Cancel();
      }
      finished.store(true, std::memory_order_release);
      // Ends the wait at once rather than at the next poll (dropped unrun when the wait never began); without
      // memory for it the next poll ends the wait.
      try {
        wake.Post([&loop] { loop.exit(kWorkEnded); });
      } catch (const std::bad_alloc&) {
      }
    });
  } catch (const std::system_error& error) {
    // No room for another thread: its limit on processes, or no memory for its stack. Nothing was done.
    CUserPrompts::Show(parent, QMessageBox::Critical,
                       QStringLiteral("无法创建线程：") + QString::fromStdString(GetErrnoText(error.code().value())));
    return false;
  }

  QProgressDialog dialog(label, stoppable ? QStringLiteral("停止") : QString(), 0, kScale, parent);
  if (!stoppable) dialog.setCancelButton(nullptr);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(kShowAfterMs);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  QObject::connect(&dialog, &QProgressDialog::canceled, [&progress] { progress.stop.Cancel(); });

  bool dialogShown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (finished.load(std::memory_order_acquire)) {
      loop.exit(kWorkEnded);
      return;
    }
    if (dialog.wasCanceled()) progress.stop.Cancel();
    const size_t done = std::min(progress.done.load(std::memory_order_relaxed), total);
    const int value = total == 0 ? 0 : static_cast<int>(done * kScale / total);
    // QProgressDialog shows itself on a setValue once the minimum duration has passed.
    dialog.setValue(std::min(value, kScale - 1));
    if (!dialogShown && dialog.isVisible()) {
      dialogShown = true;
      loop.exit(kDialogShown);
    }
  });
  poll.start(kPollMs);
  // The work reads what the windows show: until the dialog blocks them, the user's clicks and keys wait,
  // so that no command changes that data meanwhile. Once it shows, its Stop button needs them.
  if (!finished.load(std::memory_order_acquire) && loop.exec(QEventLoop::ExcludeUserInputEvents) == kDialogShown &&
      !finished.load(std::memory_order_acquire))
    loop.exec();
  poll.stop();
  // The loop also ends when the whole program is told to end: the work is then stopped, not awaited to its end.
  if (!finished.load(std::memory_order_acquire)) progress.stop.Cancel();
  worker.join();
  dialog.reset();
  if (outOfMemory.load()) CUserPrompts::Show(parent, QMessageBox::Critical, QStringLiteral("内存不足，操作没有完成。"));
  return !progress.stop.IsCancelled();
}
