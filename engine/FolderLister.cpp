// Reads folders, on the walk's thread or ahead of it on helpers.
#include "engine/FolderLister.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "engine/ScanContext.h"

namespace {
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
/** Entries read between two looks at the cancel token. */
constexpr size_t kCancelCheckEntries = 256;
/** Bytes of entries asked of the system at a time (what the C library's directory stream asks for). */
constexpr size_t kListingBatchBytes = 32768;
}  // namespace

CFolderListing::~CFolderListing() { CloseFolder(); }

void CFolderListing::CloseFolder() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void CFolderListing::Read(int fd, const std::function<bool(std::string_view, unsigned char)>& needsStatus,
                          const CCancelToken& cancel) {
  // The entries come straight from the system in large batches: the directory stream of the C library would
  // cost two more system calls and a buffer of its own for every folder.
  m_fd = fd;
  alignas(dirent64) char batch[kListingBatchBytes];
  for (bool first = true;; first = false) {
    const ssize_t got = ::getdents64(m_fd, batch, sizeof batch);
    if (got <= 0) {
      if (got == 0) return;
      // Not a folder at all: nothing could be read, as when it cannot be opened.
      if (first && (errno == ENOTDIR || errno == EBADF)) {
        m_openError = errno;
        CloseFolder();
      } else {
        m_readError = errno;
      }
      return;
    }
    for (ssize_t at = 0; at < got;) {
      if (m_entries.size() % kCancelCheckEntries == 0 && cancel.IsCancelled()) return;
      const auto* found = reinterpret_cast<const dirent64*>(batch + at);
      at += found->d_reclen;
      const char* name = found->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      Entry& entry = m_entries.emplace_back();
      entry.nameOffset = m_names.size();
      entry.type = found->d_type;
      const std::string_view nameView(name);
      m_names.append(nameView);
      m_names.push_back('\0');
      if (needsStatus(nameView, entry.type))
        entry.statError = ::fstatat(m_fd, name, &entry.st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
  }
}

class CFolderLister::Request {
 public:
  enum class State { Queued, Running, Done, Taken };

  Request(int parentFd, std::string name, std::string path, size_t depth, uint64_t sequence)
      : parentFd(parentFd), name(std::move(name)), path(std::move(path)), depth(depth), sequence(sequence) {}

  /** True when this request is needed by the walk before `other`. */
  bool Before(const Request& other) const {
    return depth != other.depth ? depth > other.depth : sequence < other.sequence;
  }

  const int parentFd;
  const std::string name;
  const std::string path;
  const size_t depth;
  const uint64_t sequence;
  State state = State::Queued;
  Result result;
};

CFolderLister::CFolderLister(CWorkerPool& pool, size_t descriptors, NeedsStatusIn needsStatusIn, CScanContext& scan)
    : m_needsStatusIn(std::move(needsStatusIn)), m_budget(descriptors), m_scan(scan), m_helperCount(pool.Size() - 1) {
  m_helping = pool.Start(m_helperCount, [this](size_t) { Help(); });
}

CFolderLister::~CFolderLister() {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  // The helpers end as their job, the last member, goes first.
  m_work.notify_all();
}

CFolderLister::Result CFolderLister::OpenAndList(int parentFd, const std::string& name, const std::string& path,
                                                 const NeedsStatusIn& needsStatusIn, const CCancelToken& cancel) {
  Result result;
  result.name = name;
  // Made before the folder is opened, which the listing then owns: no memory for them leaves nothing open.
  auto listing = std::make_unique<CFolderListing>();
  const NeedsStatus needsStatus = needsStatusIn(path);
  const int fd = ::openat(parentFd, name.c_str(), kFolderOpenFlags);
  if (fd < 0) {
    result.openError = errno;
    return result;
  }
  // A folder whose status cannot be taken keeps a zero identity, which no listed folder has.
  if (::fstat(fd, &result.st) != 0) result.st = {};
  result.listing = std::move(listing);
  result.listing->Read(fd, needsStatus, cancel);
  return result;
}

bool CFolderLister::TakeDescriptor() {
  size_t held = m_descriptors.load(std::memory_order_relaxed);
  do {
    if (held >= m_budget) return false;
  } while (!m_descriptors.compare_exchange_weak(held, held + 1, std::memory_order_relaxed));
  return true;
}

bool CFolderLister::GiveDescriptors(size_t count) {
  return m_descriptors.fetch_sub(count, std::memory_order_relaxed) >= m_budget;
}

void CFolderLister::WakeForRoom() {
  // Taken before the wake: a helper that saw the budget full is then asleep, not about to sleep.
  std::lock_guard lock(m_mutex);
  m_work.notify_one();
}

bool CFolderLister::Blocked() const {
  return m_aheadListings >= kMaxAheadListings || m_aheadEntries >= kMaxAheadEntries ||
         m_descriptors.load(std::memory_order_relaxed) >= m_budget;
}

size_t CFolderLister::DescriptorsOf(const Result& result) {
  return result.listing && result.listing->Fd() >= 0 ? 1 : 0;
}

void CFolderLister::ListChildren(Result& result, const std::string& path) {
  if (DescriptorsOf(result) == 0) return;
  // The folders being listed, from `result` down, each with the length of its path and the next entry to look
  // at; `childPath` is the path of the innermost one.
  struct Level {
    Result* folder;
    size_t pathLength;
    size_t next;
  };
  std::string childPath = path;
  std::vector<Level> levels{{&result, childPath.size(), 0}};
  size_t entries = result.listing->Entries().size();
  size_t folders = 0;
  bool full = false;
  while (!levels.empty()) {
    Level& level = levels.back();
    Result& folder = *level.folder;
    const CFolderListing& listing = *folder.listing;
    Result* child = nullptr;
    while (!full && child == nullptr && level.next < listing.Entries().size()) {
      if (entries >= kBundleEntries || folders >= kBundleFolders || m_scan.IsCancelled()) {
        full = true;
        break;
      }
      const CFolderListing::Entry& entry = listing.Entries()[level.next++];
      if (entry.statError != 0 || !S_ISDIR(entry.st.st_mode) || entry.st.st_dev != folder.st.st_dev) continue;
      if (!TakeDescriptor()) {
        full = true;
        break;
      }
      const std::string name = listing.Name(entry);
      childPath.resize(level.pathLength);
      if (childPath.back() != '/') childPath.push_back('/');
      childPath += name;
      ++folders;
      folder.children.push_back(OpenAndList(listing.Fd(), name, childPath, m_needsStatusIn, m_scan.CancelToken()));
      if (DescriptorsOf(folder.children.back()) == 0) {
        if (GiveDescriptors(1)) WakeForRoom();
        continue;
      }
      child = &folder.children.back();
      entries += child->listing->Entries().size();
    }
    if (child != nullptr) {
      levels.push_back({child, childPath.size(), 0});
      continue;
    }
    // Its subfolders are listed as far as the bundle went: a folder listed with another gives its descriptor
    // back (the request's own folder stays open for the walk).
    if (levels.size() > 1) {
      folder.listing->CloseFolder();
      if (GiveDescriptors(1)) WakeForRoom();
    }
    levels.pop_back();
  }
}

std::vector<std::shared_ptr<CFolderLister::Request>> CFolderLister::Prefetch(int parentFd, std::vector<Ask> asks,
                                                                             size_t depth) {
  std::vector<std::shared_ptr<Request>> requests;
  if (m_helperCount == 0 || asks.empty()) return requests;
  requests.reserve(asks.size());
  bool blocked = false;
  {
    std::lock_guard lock(m_mutex);
    for (Ask& ask : asks) {
      requests.push_back(
          std::make_shared<Request>(parentFd, std::move(ask.name), std::move(ask.path), depth, m_nextSequence++));
      m_queue.push_back(requests.back());
    }
    blocked = Blocked();
  }
  // A helper that cannot begin one is woken when there is room again.
  if (blocked) return requests;
  if (requests.size() >= m_helperCount)
    m_work.notify_all();
  else
    for (size_t i = 0; i < requests.size(); ++i) m_work.notify_one();
  return requests;
}

void CFolderLister::Help() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_work.wait(lock, [this] {
      // Listings handed back are closed a few at a time, or at once when they keep the budget full.
      return m_quit || m_disposed.size() >= kDisposeBatch ||
             (!m_disposed.empty() && m_descriptors.load(std::memory_order_relaxed) >= m_budget) ||
             (!m_queue.empty() && !Blocked());
    });
    if (m_quit) return;
    if (!m_disposed.empty()) {
      std::vector<std::unique_ptr<CFolderListing>> closing;
      closing.swap(m_disposed);
      const size_t closed = closing.size();
      lock.unlock();
      closing.clear();
      lock.lock();
      if (GiveDescriptors(closed)) m_work.notify_all();
      continue;
    }
    // The queue holds a few requests per level of the walk: the one needed first is found by looking.
    auto first = m_queue.begin();
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
      if ((*it)->Before(**first)) first = it;
    const std::shared_ptr<Request> request = std::move(*first);
    *first = std::move(m_queue.back());
    m_queue.pop_back();
    // Taken over by the walk, or abandoned, meanwhile.
    if (request->state != Request::State::Queued) continue;
    // A bundle being listed took the last room meanwhile: the request waits for room again.
    if (!TakeDescriptor()) {
      m_queue.push_back(request);
      continue;
    }
    request->state = Request::State::Running;
    lock.unlock();
    m_scan.PassPauseGate();
    Result result;
    try {
      result = OpenAndList(request->parentFd, request->name, request->path, m_needsStatusIn, m_scan.CancelToken());
      ListChildren(result, request->path);
    } catch (const std::bad_alloc&) {
      // No memory to list it: the scan fails, and the walk, which may be waiting for it, takes it as not opened.
      m_scan.FailOutOfMemory();
      result = Result();
      result.openError = ENOMEM;
    }
    lock.lock();
    if (DescriptorsOf(result) == 0 && GiveDescriptors(1)) m_work.notify_one();
    request->result = std::move(result);
    request->state = Request::State::Done;
    ++m_aheadListings;
    if (request->result.listing) m_aheadEntries += request->result.listing->Entries().size();
    m_done.notify_all();
  }
}

CFolderLister::Result CFolderLister::Take(const std::shared_ptr<Request>& request) {
  std::unique_lock lock(m_mutex);
  if (request->state == Request::State::Queued) {
    request->state = Request::State::Taken;
    std::erase(m_queue, request);
    lock.unlock();
    return OpenAndList(request->parentFd, request->name, request->path, m_needsStatusIn, m_scan.CancelToken());
  }
  m_done.wait(lock, [&] { return request->state != Request::State::Running; });
  request->state = Request::State::Taken;
  // Helpers wait only while they cannot begin a request: the room made here matters only if there was none.
  const bool wasBlocked = Blocked();
  --m_aheadListings;
  if (request->result.listing) m_aheadEntries -= request->result.listing->Entries().size();
  Result result = std::move(request->result);
  if (DescriptorsOf(result) != 0) GiveDescriptors(1);
  const bool wake = wasBlocked && !m_queue.empty();
  lock.unlock();
  if (wake) m_work.notify_one();
  return result;
}

void CFolderLister::Dispose(std::unique_ptr<CFolderListing> listing) {
  // Without room in the budget it is closed here and now.
  if (!listing || m_helperCount == 0 || listing->Fd() < 0 || !TakeDescriptor()) return;
  m_handedBack.push_back(std::move(listing));
  // A full budget passes them on at once: helpers may be waiting for those descriptors to close.
  if (m_handedBack.size() < kDisposeBatch && m_descriptors.load(std::memory_order_relaxed) < m_budget) return;
  {
    std::lock_guard lock(m_mutex);
    if (m_disposed.empty())
      m_disposed.swap(m_handedBack);
    else
      for (auto& handed : m_handedBack) m_disposed.push_back(std::move(handed));
  }
  m_handedBack.clear();
  m_work.notify_one();
}

void CFolderLister::Abandon(const std::shared_ptr<Request>& request) {
  if (!request) return;
  Result dropped;
  bool wasBlocked = false;
  {
    std::unique_lock lock(m_mutex);
    if (request->state == Request::State::Taken) return;
    if (request->state == Request::State::Queued) {
      request->state = Request::State::Taken;
      std::erase(m_queue, request);
      return;
    }
    m_done.wait(lock, [&] { return request->state != Request::State::Running; });
    request->state = Request::State::Taken;
    wasBlocked = Blocked();
    --m_aheadListings;
    if (request->result.listing) m_aheadEntries -= request->result.listing->Entries().size();
    dropped = std::move(request->result);
  }
  // Closed before its descriptor is counted free.
  const size_t descriptors = DescriptorsOf(dropped);
  dropped = Result();
  if ((descriptors != 0 && GiveDescriptors(1)) || wasBlocked) WakeForRoom();
}
