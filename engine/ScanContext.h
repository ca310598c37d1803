// What every stage of one scan shares: its settings, its cancel token, its pause gate and where it reports.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/CancelToken.h"
#include "engine/DescriptorShares.h"
#include "engine/EngineSeams.h"
#include "engine/MatchOptions.h"
#include "engine/PauseGate.h"

class CFileTypeStats;
class CNotifyHub;
class CScanErrorLog;
class CWorkerPool;
class HubMessage;

/** How the content comparison reads and hashes; the defaults suit a scan, tests replace parts. */
struct ContentCheckOptions {
  /** The user's hash; empty for CContentHash::Make. */
  ContentHashFactory hashFactory;
  /** Watches every open and read; empty for none. */
  ContentReadHook readHook;
  /** Threads of the scan's pool (they list folders ahead of the walk and read contents), the scan's own
   *  included; 0 for the machine's CWorkerPool::DefaultSize(). */
  unsigned threads = 0;
  /** Candidate files held open at once between stages; 0 for what the scan's content share of descriptors
   *  leaves besides the files its threads are opening. */
  size_t maxOpenFiles = 0;
  /** Bytes of last blocks kept aside for the hash, all files together; 0 for 64 MiB. Beyond it a last block
   *  is read a second time, for the hash alone. */
  size_t maxRetainedTailBytes = 0;
  /** Files of the blocks gathered into one batch compared at once; 0 for CDupComparer::kContentBatchFiles. */
  size_t batchFiles = 0;
};

/** What one scan matches and how it goes about it; set before the scan starts. */
struct ScanSettings {
  MatchOptions match;
  ContentCheckOptions content;
  /** The folder for temporary runs; empty for the system's temporary folder. */
  std::string tempFolder;
  /** Comparison progress goes out every this many compared lines; a step below 1 counts as 1. */
  int32_t progressStep = 5;
  /** Keys written to one sorted run; 0 for CKeySorter::kRunKeys. */
  size_t runKeys = 0;
  /** The descriptors each stage may hold, shares of those the process could open when the settings were made. */
  DescriptorShares descriptors = DescriptorShares::OfThisProcess();
};

/**
 * The one context that a scan passes through its stages (walk, sorted runs and merge, comparison): the
 * settings, the scan's single cancel token, the cooperative pause gate, the hub that reaches the windows,
 * the event log and the file-type statistics. No stage reaches for a process-wide object: the scan thread
 * builds the context on the process-wide ones, a test on its own. A stage that cannot go on in a way that
 * would leave the results wrong (a temporary run that cannot be written, no descriptor left) fails the scan
 * here, the one way a scan fails.
 */
class CScanContext {
 public:
  CScanContext(CNotifyHub& hub, CScanErrorLog& events, CFileTypeStats& stats);
  ~CScanContext();
  CScanContext(const CScanContext&) = delete;
  CScanContext& operator=(const CScanContext&) = delete;

  /** The settings of the scan. */
  ScanSettings settings;

  /** The scan's cancel token: set to stop every stage at its next look. */
  CCancelToken& CancelToken() { return m_cancel; }
  const CCancelToken& CancelToken() const { return m_cancel; }
  /** True once the scan was asked to stop, or failed. */
  bool IsCancelled() const { return m_cancel.IsCancelled(); }
  /**
   * Fails the scan, from any stage and any thread: the first failure's reason (`text` and the Windows error
   * code behind it) goes to the event log as an error, and every stage stops at its next look at the cancel
   * token. The scan then ends as failed, not as cancelled. Throws nothing: the scan has failed before its reason
   * is copied into the log, and when there is no memory for that copy, kOutOfMemoryText stands in for it (see
   * GetUnloggedReason).
   */
  void Fail(std::string text, int errorCode) noexcept;
  /**
   * Fails the scan for want of memory, from any stage and any thread, and needs no memory to do so: the reason,
   * kOutOfMemoryText, goes to the event log, or stands in until there is room for it there (see
   * GetUnloggedReason).
   */
  void FailOutOfMemory() noexcept;
  /** The reason of a scan that ran out of memory. */
  static constexpr const char* kOutOfMemoryText = "内存不足，扫描无法完成。";
  /** True once a stage failed the scan. */
  bool HasFailed() const { return m_failed.load(); }
  /**
   * The reason of a failure that found no memory to put its reason in the event log: kOutOfMemoryText, a text
   * that takes no memory. Null when the log holds the failure's reason, or the scan has not failed.
   */
  const char* GetUnloggedReason() const { return m_reasonUnlogged.load() ? kOutOfMemoryText : nullptr; }
  /**
   * Puts the reason that stands in for a failure's lost one in the event log, now that there may be room for it
   * (the scan thread does so as the scan ends, when its stages have freed what they held). Throws nothing:
   * without room the reason stands in as before.
   */
  void LogUnloggedReason() noexcept;
  /** Clears the cancel token and the failure before the next scan. */
  void Reset();
  /** The gate that Pause closes (the progress dialog's Pause). */
  CPauseGate& PauseGate() { return m_pause; }
  /**
   * Passes the pause gate, waiting there while it is closed; a stage calls it where it holds no lock. Answers
   * false when the scan was cancelled.
   */
  bool PassPauseGate() { return m_pause.WaitWhilePaused(m_cancel); }

  /** Sends a message to every window that subscribed to it, through the hub. */
  void Send(const HubMessage& message) const;
  /**
   * Sends a message only to the window that subscribed to it first (the results view for a finished group),
   * so a later subscriber never appends the same group a second time.
   */
  void SendToFirst(const HubMessage& message) const;
  /** Delivers to the windows of the calling thread, at once, what was sent to them and still waits in their queue. */
  void DeliverQueued() const;
  /** Adds an event to the scan event log. */
  void AddEvent(const ScanEvent& event) const;
  /** The scan event log. */
  CScanErrorLog& Events() const { return m_events; }
  /** The file-type statistics that the scan fills. */
  CFileTypeStats& Stats() const { return m_stats; }
  /** The threads every stage of the scan shares out its work on, sized by settings.content.threads (made on
   *  first use, and again when that count changed between scans; fewer when the system could not make them all).
   *  Asked for on the scan's own thread. */
  CWorkerPool& Pool();
  /** Ends the pool's threads when the scan is over; the next scan's first Pool() makes them again. */
  void ReleasePool();

 private:
  CNotifyHub& m_hub;
  CScanErrorLog& m_events;
  CFileTypeStats& m_stats;
  /** Sets the failed flag and the cancel token; true for the scan's first failure. */
  bool MarkFailed() noexcept;

  CCancelToken m_cancel;
  std::atomic<bool> m_failed{false};
  /** Set while kOutOfMemoryText stands in for the failure's reason, which found no room in the event log. */
  std::atomic<bool> m_reasonUnlogged{false};
  CPauseGate m_pause;
  std::unique_ptr<CWorkerPool> m_pool;
  /** The threads asked of the pool when it was made. */
  unsigned m_poolThreads = 0;
};
