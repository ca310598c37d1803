// Long work over many files run off the GUI thread, behind a progress dialog with a Stop button.
#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>

#include "engine/CancelToken.h"

class QWidget;

/** What the work and the GUI thread share: how far the work got, and whether the user asked it to stop. */
struct CTaskProgress {
  std::atomic<size_t> done{0};
  CCancelToken stop;

  /** Records how many items are done; answers false once a stop was asked. */
  bool Advance(size_t itemsDone);
  /**
   * Installs a check that Advance makes on the working thread (tests stop a run at a chosen item with it);
   * true from it asks for a stop. An empty one removes it.
   */
  static void SetStopCheck(std::function<bool(size_t itemsDone)> check);
};

/**
 * Runs `work` on a worker thread while the calling (GUI) thread keeps handling its events, so that the
 * windows keep painting. When the work lasts longer than a moment, a window-modal progress dialog over
 * `parent` shows `label` and how many of `total` items are done, with a Stop button when `stoppable`
 * (it sets CTaskProgress::stop; the work ends at its next check). Every event loop ending (the program is
 * told to end) stops the work too. Returns when the work has ended; true unless it was stopped. Work that runs
 * out of memory (std::bad_alloc) ends as a stopped one does, and a message box says why; when no
 * thread can be made for it, a message box says so and nothing runs (false).
 */
bool RunInBackground(QWidget* parent, const QString& label, size_t total,
                     const std::function<void(CTaskProgress& progress)>& work, bool stoppable = true);

/** How many worker threads a pass of file look-ups (stat and the like) uses: the processors this process may
 *  use, at most 4. */
unsigned FileCheckThreads();
