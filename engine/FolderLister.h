// Reads folders (names, types and status of their entries), on the walk's thread or ahead of it on helpers.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CancelToken.h"
#include "engine/WorkerPool.h"

class CScanContext;

/** One folder's entries as read, "." and ".." left out, in the order the system gave them. */
class CFolderListing {
 public:
  /** One entry: its name, its type from the listing and, when asked for, its status (links not followed). */
  struct Entry {
    size_t nameOffset = 0;
    unsigned char type = DT_UNKNOWN;
    /** 0 when `st` holds the status; the errno of a failed status call; -1 when none was asked for. */
    int statError = -1;
    struct stat st {};
  };

  CFolderListing() = default;
  ~CFolderListing();
  CFolderListing(const CFolderListing&) = delete;
  CFolderListing& operator=(const CFolderListing&) = delete;

  /** Reads the open folder `fd` (taken over); `needsStatus` tells which entries get a status call. */
  void Read(int fd, const std::function<bool(std::string_view name, unsigned char type)>& needsStatus,
            const CCancelToken& cancel);

  /** The folder's descriptor while the listing holds it (for opening its entries); -1 when it could not be read
   *  or was closed. */
  int Fd() const { return m_fd; }
  /** Closes the folder and keeps what was read of it (a walk short of descriptors opens it again when needed). */
  void CloseFolder();
  const std::vector<Entry>& Entries() const { return m_entries; }
  /** The name of an entry, as a C string. */
  const char* Name(const Entry& entry) const { return m_names.data() + entry.nameOffset; }
  /** errno when the folder could not be read at all; 0 otherwise. */
  int OpenError() const { return m_openError; }
  /** errno when reading stopped part-way (after the entries listed); 0 otherwise. */
  int ReadError() const { return m_readError; }

 private:
  int m_fd = -1;
  std::vector<Entry> m_entries;
  /** Every name with its terminating zero, one after another. */
  std::string m_names;
  int m_openError = 0;
  int m_readError = 0;
};

/**
 * Lists subfolders ahead of a walk on helpers (a job on a worker pool), so that the walk itself finds their entries
 * read and their status taken. The walk asks for a subfolder's listing when it enters it (Take): ready, being made (it
 * waits), or not begun (it reads it itself). Listings made ahead are bounded in number and size, and the descriptors
 * the helpers hold (folders being read, listed ahead and not yet taken, handed back for closing) stay within the budget
 * they are given: a folder listed with another is closed once its own subfolders are listed (the walk opens it again if
 * it must). A request the walk no longer needs is abandoned. Helpers read the deepest requests first, and of one depth
 * the earliest, as a depth-first walk needs them, and stop at the scan's pause gate and cancel token.
 */
class CFolderLister {
 public:
  /** Listings made ahead and not yet taken: at most this many, holding at most kMaxAheadEntries entries. */
  static constexpr size_t kMaxAheadListings = 256;
  static constexpr size_t kMaxAheadEntries = 1 << 16;

  /** A request lists its folder's subfolders (same device) with it, up to this many entries and folders in all. */
  static constexpr size_t kBundleEntries = 4096;
  static constexpr size_t kBundleFolders = 64;
  /** Listings handed over for closing wake a helper when this many wait. */
  static constexpr size_t kDisposeBatch = 32;

  using NeedsStatus = std::function<bool(std::string_view name, unsigned char type)>;
  /** Which entries of the folder at a path need their status. */
  using NeedsStatusIn = std::function<NeedsStatus(const std::string& folder)>;

  /** The outcome of opening and listing one subfolder. */
  struct Result {
    /** The subfolder's name in its parent. */
    std::string name;
    /** errno when the subfolder could not be opened; 0 otherwise. */
    int openError = 0;
    /** The opened folder's status (its identity). */
    struct stat st {};
    std::unique_ptr<CFolderListing> listing;
    /** Subfolders listed with it, in the order of its entries (a small subtree comes in one piece), their
     *  folders closed. */
    std::vector<Result> children;
  };
  class Request;

  /** Helpers on every thread of `pool` but the walk's (none for a pool of one: every listing is made on the
   *  walk's thread) working for the scan `scan`, holding at most `descriptors` descriptors at once. A helper
   *  that finds no free pool thread never begins; the walk then lists what it needs itself. */
  CFolderLister(CWorkerPool& pool, size_t descriptors, NeedsStatusIn needsStatusIn, CScanContext& scan);
  /** Ends the helpers; requests still queued are dropped. */
  ~CFolderLister();
  CFolderLister(const CFolderLister&) = delete;
  CFolderLister& operator=(const CFolderLister&) = delete;

  /** Opens `name` (at `path`) in the folder `parentFd` (no link followed) and lists it. */
  static Result OpenAndList(int parentFd, const std::string& name, const std::string& path,
                            const NeedsStatusIn& needsStatusIn, const CCancelToken& cancel);

  /** A subfolder to list ahead: its name in its parent and its path. */
  struct Ask {
    std::string name;
    std::string path;
  };
  /** Asks for each of `asks`, subfolders of `parentFd` `depth` levels below the scan path, to be listed ahead
   *  with its subfolders as far as a bundle goes, in that order; the parent must stay open until every request
   *  is taken or abandoned. One request per ask, in order; none when there are no helpers. */
  std::vector<std::shared_ptr<Request>> Prefetch(int parentFd, std::vector<Ask> asks, size_t depth);
  /** Whether requests can be listed ahead at all (there are helpers). */
  bool HasHelpers() const { return m_helperCount != 0; }
  /** Helpers asked for (each runs on a pool thread once one is free). */
  size_t HelperCount() const { return m_helperCount; }
  /** The result of a request: made here when no helper began it, else waited for. The descriptor of its
   *  listing passes to the caller. */
  Result Take(const std::shared_ptr<Request>& request);
  /** Drops a request the walk no longer needs (waiting while a helper still reads it). */
  void Abandon(const std::shared_ptr<Request>& request);
  /** Takes over a listing the walk is done with: a helper closes it, a few at a time (now, without helpers or
   *  when the budget has no room for it). Called on the walk's thread only. */
  void Dispose(std::unique_ptr<CFolderListing> listing);

 private:
  void Help();
  /** Lists the subfolders of `result` (at `path`) into its children, depth first, as far as a bundle goes. */
  void ListChildren(Result& result, const std::string& path);
  /** Counts one more descriptor held; false when the budget has no room. */
  bool TakeDescriptor();
  /** Counts `count` descriptors closed or handed over; true when the budget was full, so that a helper may be
   *  waiting for the room (the caller then wakes one, under the lock or after taking it). */
  bool GiveDescriptors(size_t count);
  /** Wakes a helper that waits for room in the budget (takes the lock). */
  void WakeForRoom();
  /** Whether helpers may not begin a queued request for want of room ahead or descriptors (under the lock). */
  bool Blocked() const;
  /** The descriptors a result holds: its listing's, or none. */
  static size_t DescriptorsOf(const Result& result);

  NeedsStatusIn m_needsStatusIn;
  const size_t m_budget;
  CScanContext& m_scan;
  std::mutex m_mutex;
  /** Helpers wait on it for work and for room ahead; the walk waits on it for a listing being made. */
  std::condition_variable m_work;
  std::condition_variable m_done;
  std::vector<std::shared_ptr<Request>> m_queue;
  uint64_t m_nextSequence = 0;
  size_t m_aheadListings = 0;
  size_t m_aheadEntries = 0;
  /** Listings the walk is done with, waiting for a helper to close them. */
  std::vector<std::unique_ptr<CFolderListing>> m_disposed;
  /** Descriptors the helpers hold: folders being read, listed ahead and not yet taken, handed back for closing.
   *  Counted without the lock; a count that leaves a full budget wakes a helper under it, so none waits on a
   *  budget that has room. */
  std::atomic<size_t> m_descriptors{0};
  /** Listings the walk handed back, passed on to the helpers kDisposeBatch at a time (the walk's thread only). */
  std::vector<std::unique_ptr<CFolderListing>> m_handedBack;
  bool m_quit = false;
  const size_t m_helperCount;
  /** The helpers, each an item of one job on the pool; started last, ended first. */
  CWorkerPool::Job m_helping;
};
