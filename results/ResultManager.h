// What the results view's move, delete and ZIP commands call: the result manager dialog, then the purge.
#pragma once

#include <functional>
#include <vector>

#include "fileops/MarkedFile.h"
#include "results/ResultMgrMode.h"

class CDupList;
class QWidget;

/**
 * Runs the result manager on the marked files and, when it ended after an action, drops every file that
 * no longer exists (and every group left with fewer than two) from the duplicate list. The views hold
 * rows that point into the list: the before-purge hook must let go of them, the after-purge hook rebuilds
 * them and refreshes the counters.
 */
class CResultManager {
 public:
  explicit CResultManager(CDupList& list);
  virtual ~CResultManager() = default;

  /** Called on the GUI thread right before the purge (the view calls ReleaseRecords). */
  void SetBeforePurge(std::function<void()> hook) { m_beforePurge = std::move(hook); }
  /** Called right after the purge (the view populates again, the frame updates its counters). */
  void SetAfterPurge(std::function<void()> hook) { m_afterPurge = std::move(hook); }

  /**
   * The commands' entry, in a mode, with the marked files in display order:
   * nothing marked gives the error message and 0; otherwise the dialog runs, the purge follows when
   * it ended Accepted, and the answer is 1.
   */
  int RunMarkedFilesAction(EResultMgrMode mode, const std::vector<CMarkedFile>& files, QWidget* parent = nullptr);
  /** The before hook, CDupList::PurgeMissingFiles, the after hook; answers the files dropped. */
  size_t PurgeVanishedFiles();

 protected:
  /** Runs the dialog modally and answers its result (tests replace it). */
  virtual int RunDialog(EResultMgrMode mode, const std::vector<CMarkedFile>& files, QWidget* parent);

 private:
  CDupList& m_list;
  std::function<void()> m_beforePurge;
  std::function<void()> m_afterPurge;
};
