// Long work over many files run off the GUI thread, behind a progress dialog with a Stop button.
#include "results/BackgroundTask.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <new>

#include "engine/WinThreadEx.h"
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

/** The worker of one RunInBackground: runs the work once and ends the GUI thread's wait when it has ended. */
class CBackgroundWorker final : public CWinThreadEx {
 public:
  CBackgroundWorker(const std::function<void(CTaskProgress& progress)>& work, CTaskProgress& progress, QEventLoop& loop)
      : m_work(work), m_progress(progress), m_loop(loop) {}
  ~CBackgroundWorker() override { Stop(); }

  /** True once the work has ended. */
  bool HasFinished() const { return m_finished.load(std::memory_order_acquire); }
  /** True when the work ended for want of memory. */
  bool RanOutOfMemory() const { return m_outOfMemory.load(); }

 protected:
  int64_t RunJob() override {
    m_work(m_progress);
    return 0;
  }
  int64_t OnJobOutOfMemory() override {
    // What the work did so far stands, as after a stop; the user learns why it ended.
    m_outOfMemory.store(true);
    m_progress.stop.Cancel();
    return 0;
  }
  void OnJobDone(bool, int64_t) override {
    m_finished.store(true, std::memory_order_release);
    // Ends the wait at once rather than at the next poll (dropped unrun when the wait never began); without
    // memory for it the next poll ends the wait.
    try {
      m_wake.Post([&loop = m_loop] { loop.exit(kWorkEnded); });
    } catch (const std::bad_alloc&) {
    }
  }

 private:
  const std::function<void(CTaskProgress& progress)>& m_work;
  CTaskProgress& m_progress;
  QEventLoop& m_loop;
  CQueuedCalls m_wake;
  std::atomic<bool> m_finished{false};
  std::atomic<bool> m_outOfMemory{false};
};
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
  QEventLoop loop;
  CBackgroundWorker worker(work, progress, loop);
  if (!worker.CreateThread()) {
    // No room for another thread: its limit on processes, or no memory for its stack. Nothing was done.
    CUserPrompts::Show(
        parent, QMessageBox::Critical,
        QStringLiteral("无法创建线程：") + QString::fromStdString(GetErrnoText(worker.GetThreadError())));
    return false;
  }
  worker.StartWork();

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
    if (worker.HasFinished()) {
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
  if (!worker.HasFinished() && loop.exec(QEventLoop::ExcludeUserInputEvents) == kDialogShown && !worker.HasFinished())
    loop.exec();
  poll.stop();
  // The loop also ends when the whole program is told to end: the work is then stopped, not awaited to its end.
  if (!worker.HasFinished()) progress.stop.Cancel();
  worker.IdleEvent().Wait();
  worker.Stop();
  dialog.reset();
  if (worker.RanOutOfMemory())
    CUserPrompts::Show(parent, QMessageBox::Critical, QStringLiteral("内存不足，操作没有完成。"));
  return !progress.stop.IsCancelled();
}
