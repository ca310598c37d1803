// Walks the folders of a scan path.
#include "engine/FolderWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/ScanContext.h"
#include "engine/WorkerPool.h"
#include "platform/FileAttributes.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

namespace {
/** Subfolders of one folder listed ahead of the walk at a time, per helper thread. */
constexpr size_t kListAheadPerHelper = 8;
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
/** A folder opened again only to open its subfolders (its listing is kept). */
constexpr int kReopenFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
/** Descriptors the walk needs besides the folders it keeps: a subfolder being opened, a step of opening again. */
constexpr size_t kFoldersInPassing = 2;
constexpr size_t kNone = SIZE_MAX;

/** Adds a name to a folder's path ("/" between them unless the folder ends in one). */
void AppendName(std::string& path, std::string_view name) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path = folder;
  AppendName(path, name);
  return path;
}
}  // namespace

struct CFolderWalker::Frame {
  std::unique_ptr<CFolderListing> listing;
  /** The folder's identity, to know it again when it is opened anew. */
  dev_t device = 0;
  ino_t inode = 0;
  /** The length of the walk's path up to the end of this folder's name, and of that name (0 for a scan path). */
  size_t pathLength = 0;
  size_t nameLength = 0;
  bool systemTree = false;
  bool isRoot = false;
  /** Subfolders listed with this folder, in entry order, and for each entry the one that is its (kNone when
   *  none; empty when nothing came with it). */
  std::vector<CFolderLister::Result> bundled;
  std::vector<size_t> withIt;
  /** Entries of subfolders the walk will likely enter, listed ahead in order: those before `reached` were come
   *  to, those before `scheduled` asked for; `ahead` holds the requests, in the same order. */
  std::vector<size_t> subfolders;
  std::vector<std::shared_ptr<CFolderLister::Request>> ahead;
  size_t scheduled = 0;
  size_t reached = 0;
  /** The entry to look at next. */
  size_t next = 0;
  /** The last entry of a subfolder that must be opened here (it did not come with the listing); kNone if none. */
  size_t lastToOpen = kNone;
  /** The folder opened again after its listing's descriptor was closed; -1 when not. */
  int reopened = -1;

  int Fd() const { return listing->Fd() >= 0 ? listing->Fd() : reopened; }
};

CFolderWalker::CFolderWalker(CScanContext& scan, const WalkOptions& options, Hooks hooks)
    : m_scan(&scan), m_options(options), m_hooks(std::move(hooks)) {
  const DescriptorShares& shares = scan.settings.descriptors;
  m_keptFolders = std::max<size_t>(shares.folders, DescriptorShares::kFewestFolders) - kFoldersInPassing;
  if (!options.recurse || shares.ahead == 0) return;
  CWorkerPool& pool = scan.Pool();
  if (pool.Size() > 1)
    m_lister = std::make_unique<CFolderLister>(
        pool, shares.ahead, [options](const std::string& folder) { return NeedsStatusFor(options, folder); }, scan);
}

CFolderWalker::~CFolderWalker() = default;
CFolderWalker::CFolderWalker(CFolderWalker&&) noexcept = default;

bool CFolderWalker::IsCancelled() const { return m_scan->IsCancelled(); }

void CFolderWalker::Skip(SkipReason reason, const std::string& folder, std::string_view name) const {
  if (m_hooks.onSkipped) m_hooks.onSkipped(reason, folder, name);
}

void CFolderWalker::ReportError(int16_t severity, int err, const std::string& folder, std::string_view name) const {
  std::string text = "当扫描路径 " + folder + " 时发生错误。";
  if (!name.empty()) {
    text += '/';
    text += name;
  }
  // Without a descriptor or memory the folder is not unreadable: passing it over would leave its files out unseen.
  if (IsOutOfResources(err)) {
    m_scan->Fail(std::move(text), WinErrorFromErrno(err));
    return;
  }
  m_scan->AddEvent({std::move(text), severity, WinErrorFromErrno(err), true});
}

bool CFolderWalker::Walk(const std::string& scanPath) {
  if (IsCancelled()) return false;
  const int fd = OpenPath(scanPath, kFolderOpenFlags);
  if (fd < 0) {
    ReportError(kScanEventWarning, errno, scanPath, "");
    return !IsCancelled();
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ReportError(kScanEventWarning, errno, scanPath, "");
    ::close(fd);
    return !IsCancelled();
  }
  if (m_virtual.IsVirtualDevice(st.st_dev) || CVirtualFileSystems::IsVirtualFolder(fd)) {
    ::close(fd);
    ++m_virtualScanPaths;
    m_scan->AddEvent({"扫描路径 " + scanPath + " 位于虚拟文件系统上，没有扫描。", kScanEventWarning, 0, false});
    Skip(SkipReason::VirtualFileSystem, scanPath, "");
    return true;
  }
  ++m_scanPathsWalked;
  if (!m_walked.emplace(st.st_dev, st.st_ino).second) {
    ::close(fd);
    Skip(SkipReason::AlreadyWalked, scanPath, "");
    return true;
  }
  auto listing = std::make_unique<CFolderListing>();
  listing->Read(fd, NeedsStatusFor(m_options, scanPath), m_scan->CancelToken());
  m_path = scanPath;
  // Depth first, one folder at a time: the innermost folder's entries until it enters a subfolder or is done.
  if (Enter(std::move(listing), st.st_dev, st.st_ino, 0, {}))
    while (!m_frames.empty())
      if (!WalkEntries()) Leave();
  m_path.clear();
  return !IsCancelled();
}

CFolderLister::NeedsStatus CFolderWalker::NeedsStatusFor(const WalkOptions& options, const std::string& folder) {
  // The entries the walk looks at beyond their name and type (the others it skips as listed).
  return [options, systemTree = IsSystemPath(folder), root = folder == "/"](std::string_view name,
                                                                            unsigned char type) {
    if (type == DT_LNK || (name.front() == '.' && !options.includeHidden)) return false;
    return options.includeSystem || !(systemTree || (root && IsSystemPath(JoinPath("/", name))));
  };
}

bool CFolderWalker::Enter(std::unique_ptr<CFolderListing> listing, dev_t device, ino_t inode, size_t nameLength,
                          std::vector<CFolderLister::Result> bundled) {
  if (listing->OpenError() != 0) {
    ReportError(kScanEventWarning, listing->OpenError(), m_path, "");
    return false;
  }
  Frame frame;
  frame.listing = std::move(listing);
  frame.device = device;
  frame.inode = inode;
  frame.pathLength = m_path.size();
  frame.nameLength = nameLength;
  frame.systemTree = IsSystemPath(m_path);
  frame.isRoot = m_path == "/";
  frame.bundled = std::move(bundled);
  const std::vector<CFolderListing::Entry>& entries = frame.listing->Entries();
  // Subfolders read with this folder come with it, in entry order; those the walk will likely enter besides
  // are listed ahead on the helpers, a few at a time in their order.
  if (!frame.bundled.empty()) frame.withIt.assign(entries.size(), kNone);
  size_t nextBundled = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const CFolderListing::Entry& entry = entries[i];
    if (entry.statError != 0 || !S_ISDIR(entry.st.st_mode)) continue;
    if (nextBundled < frame.bundled.size() && frame.bundled[nextBundled].name == frame.listing->Name(entry)) {
      frame.withIt[i] = nextBundled++;
      continue;
    }
    frame.lastToOpen = i;
    if (m_options.recurse && m_lister && entry.st.st_dev == device &&
        m_walked.count({entry.st.st_dev, entry.st.st_ino}) == 0 &&
        m_excluded.count({entry.st.st_dev, entry.st.st_ino}) == 0)
      frame.subfolders.push_back(i);
  }
  frame.ahead.resize(frame.subfolders.size());
  const bool open = frame.listing->Fd() >= 0;
  m_frames.push_back(std::move(frame));
  if (open) Opened(m_frames.size() - 1);
  ListAhead();
  return true;
}

bool CFolderWalker::WalkEntries() {
  Frame& frame = m_frames.back();
  const CFolderListing& listing = *frame.listing;
  const std::vector<CFolderListing::Entry>& entries = listing.Entries();
  while (frame.next < entries.size() && !IsCancelled()) {
    if (!m_scan->PassPauseGate()) break;
    const size_t i = frame.next++;
    const CFolderListing::Entry& entry = entries[i];
    const char* name = listing.Name(entry);
    const std::string_view nameView(name);
    if (entry.type == DT_LNK) {
      Skip(SkipReason::SymbolicLink, m_path, nameView);
      continue;
    }
    const bool hidden = name[0] == '.';
    if (hidden && !m_options.includeHidden) {
      Skip(SkipReason::Hidden, m_path, nameView);
      continue;
    }
    const bool system = frame.systemTree || (frame.isRoot && IsSystemPath(JoinPath(m_path, nameView)));
    if (system && !m_options.includeSystem) {
      Skip(SkipReason::System, m_path, nameView);
      continue;
    }
    if (entry.statError != 0) {
      // An entry that vanished since the listing is simply gone.
      if (entry.statError != ENOENT) ReportError(kScanEventWarning, entry.statError, m_path, nameView);
      continue;
    }
    const struct stat& st = entry.st;
    if (S_ISLNK(st.st_mode)) {
      Skip(SkipReason::SymbolicLink, m_path, nameView);
    } else if (S_ISDIR(st.st_mode)) {
      if (frame.reached < frame.subfolders.size() && frame.subfolders[frame.reached] == i) {
        ++frame.reached;
        ListAhead();
      }
      // Entered: the walk goes on in the subfolder (this frame may have moved on the stack).
      if (EnterSubfolder(i)) return true;
    } else if (S_ISREG(st.st_mode)) {
      if (!m_hooks.onFile) continue;
      uint32_t attributes = 0;
      if (IsReadOnlyMode(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
      if (hidden) attributes |= FILE_ATTRIBUTE_HIDDEN;
      if (system) attributes |= FILE_ATTRIBUTE_SYSTEM;
      m_hooks.onFile(m_path, nameView, st, attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes);
    } else {
      Skip(SkipReason::SpecialFile, m_path, nameView);
    }
  }
  return false;
}

bool CFolderWalker::EnterSubfolder(size_t index) {
  Frame& frame = m_frames.back();
  const CFolderListing::Entry& entry = frame.listing->Entries()[index];
  const char* name = frame.listing->Name(entry);
  const struct stat& st = entry.st;
  if (m_walked.count({st.st_dev, st.st_ino}) != 0) {
    Skip(SkipReason::AlreadyWalked, m_path, name);
    return false;
  }
  // The walk's path names the subfolder while it is looked at, and stays so when it is entered.
  const size_t parentLength = m_path.size();
  AppendName(m_path, name);
  const size_t nameLength = std::strlen(name);
  const auto back = [this, parentLength] { m_path.resize(parentLength); };
  if ((!m_excluded.empty() && m_excluded.count({st.st_dev, st.st_ino}) != 0) ||
      (m_hooks.isExcluded && m_hooks.isExcluded(m_path))) {
    back();
    Skip(SkipReason::Excluded, m_path, name);
    return false;
  }
  if (m_virtual.IsVirtualDevice(st.st_dev)) {
    back();
    Skip(SkipReason::VirtualFileSystem, m_path, name);
    return false;
  }
  int fd = -1;
  int error = 0;
  if (st.st_dev != frame.device) {
    // A mount point: its file-system type decides whether it is entered at all.
    const int parentFd = FolderFd(error);
    if (parentFd >= 0) fd = ::openat(parentFd, name, kFolderOpenFlags | O_NOFOLLOW);
    if (fd >= 0 && CVirtualFileSystems::IsVirtualFolder(fd)) {
      ::close(fd);
      back();
      Skip(SkipReason::VirtualFileSystem, m_path, name);
      return false;
    }
  }
  if (m_hooks.onFolder) m_hooks.onFolder(m_path);
  if (!m_options.recurse || IsCancelled()) {
    if (fd >= 0) ::close(fd);
    back();
    return false;
  }
  const bool listedAhead =
      frame.reached > 0 && frame.subfolders[frame.reached - 1] == index && frame.ahead[frame.reached - 1];
  CFolderLister::Result opened;
  if (fd >= 0) {
    if (::fstat(fd, &opened.st) != 0) opened.st = {};
    opened.listing = std::make_unique<CFolderListing>();
    opened.listing->Read(fd, NeedsStatusFor(m_options, m_path), m_scan->CancelToken());
  } else if (!frame.withIt.empty() && frame.withIt[index] != kNone) {
    opened = std::move(frame.bundled[frame.withIt[index]]);
  } else if (listedAhead) {
    opened = m_lister->Take(frame.ahead[frame.reached - 1]);
    frame.ahead[frame.reached - 1].reset();
  } else {
    const int parentFd = FolderFd(error);
    if (parentFd < 0)
      opened.openError = error;
    else
      opened = CFolderLister::OpenAndList(
          parentFd, name, m_path, [this](const std::string& f) { return NeedsStatusFor(m_options, f); },
          m_scan->CancelToken());
  }
  if (opened.openError != 0) {
    back();
    ReportError(kScanEventWarning, opened.openError, m_path, name);
    return false;
  }
  if (opened.st.st_dev != st.st_dev || opened.st.st_ino != st.st_ino ||
      !m_walked.emplace(opened.st.st_dev, opened.st.st_ino).second) {
    // Replaced since it was listed, or reached meanwhile through another way: not walked twice.
    back();
    return false;
  }
  if (!Enter(std::move(opened.listing), st.st_dev, st.st_ino, nameLength, std::move(opened.children))) {
    back();
    return false;
  }
  return true;
}

void CFolderWalker::Leave() {
  Frame& frame = m_frames.back();
  const CFolderListing& listing = *frame.listing;
  // A listing that failed part-way is reported once and the folder ends there.
  if (!IsCancelled() && listing.ReadError() != 0)
    ReportError(kScanEventError, listing.ReadError(), m_path,
                listing.Entries().empty() ? "" : listing.Name(listing.Entries().back()));
  // What was read ahead of it and not needed is let go before the folder closes.
  for (std::shared_ptr<CFolderLister::Request>& request : frame.ahead)
    if (request) m_lister->Abandon(request);
  // The folder the walk goes back to may have been closed and still have subfolders to open: it is one step
  // up from here (the same folder, as its identity shows, or else it is opened again when needed).
  int parentFd = -1;
  if (m_frames.size() >= 2 && frame.Fd() >= 0 && !IsCancelled()) {
    const Frame& parent = m_frames[m_frames.size() - 2];
    if (parent.Fd() < 0 && parent.lastToOpen != kNone && parent.next <= parent.lastToOpen) {
      parentFd = ::openat(frame.Fd(), "..", kReopenFlags);
      struct stat st {};
      if (parentFd >= 0 && (::fstat(parentFd, &st) != 0 || st.st_dev != parent.device || st.st_ino != parent.inode)) {
        ::close(parentFd);
        parentFd = -1;
      }
    }
  }
  if (frame.reopened >= 0) {
    ::close(frame.reopened);
    --m_openFolders;
  }
  if (frame.listing->Fd() >= 0) {
    --m_openFolders;
    // Closing a folder costs the walk more than handing it over.
    if (m_lister) m_lister->Dispose(std::move(frame.listing));
  }
  m_frames.pop_back();
  m_lowestOpen = std::min(m_lowestOpen, m_frames.size());
  m_path.resize(m_frames.empty() ? 0 : m_frames.back().pathLength);
  if (parentFd >= 0) {
    m_frames.back().reopened = parentFd;
    Opened(m_frames.size() - 1);
  }
}

void CFolderWalker::ListAhead() {
  if (!m_lister) return;
  Frame& frame = m_frames.back();
  const size_t window =
      std::min(frame.subfolders.size(), frame.reached + kListAheadPerHelper * m_lister->HelperCount());
  if (frame.scheduled >= window) return;
  int error = 0;
  // A folder that cannot be opened again lists nothing ahead: the walk meets the failure on entering it.
  const int fd = FolderFd(error);
  if (fd < 0) return;
  std::vector<CFolderLister::Ask> asks;
  asks.reserve(window - frame.scheduled);
  for (size_t i = frame.scheduled; i < window; ++i) {
    const char* name = frame.listing->Name(frame.listing->Entries()[frame.subfolders[i]]);
    asks.push_back({name, JoinPath(m_path, name)});
  }
  std::vector<std::shared_ptr<CFolderLister::Request>> requests =
      m_lister->Prefetch(fd, std::move(asks), m_frames.size());
  for (std::shared_ptr<CFolderLister::Request>& request : requests) frame.ahead[frame.scheduled++] = std::move(request);
}

int CFolderWalker::FolderFd(int& error) {
  Frame& frame = m_frames.back();
  if (frame.Fd() >= 0) return frame.Fd();
  const int fd = Reopen(m_frames.size() - 1, error);
  if (fd < 0) return -1;
  frame.reopened = fd;
  Opened(m_frames.size() - 1);
  return fd;
}

int CFolderWalker::Reopen(size_t index, int& error) {
  // The folders from the nearest open one below `index` (or the scan path) are opened one name at a time,
  // each step holding at most two descriptors, so that no path limit applies.
  size_t first = index;
  while (first > 0 && m_frames[first - 1].Fd() < 0) --first;
  int folder = -1;
  bool owned = false;
  if (first == 0) {
    folder = OpenPath(m_path.substr(0, m_frames[0].pathLength), kReopenFlags);
    if (folder < 0) {
      error = errno;
      return -1;
    }
    owned = true;
    first = 1;
  } else {
    folder = m_frames[first - 1].Fd();
  }
  for (size_t k = first; k <= index; ++k) {
    const Frame& step = m_frames[k];
    const std::string name = m_path.substr(step.pathLength - step.nameLength, step.nameLength);
    const int next = ::openat(folder, name.c_str(), kReopenFlags | O_NOFOLLOW);
    const int openError = errno;
    if (owned) ::close(folder);
    if (next < 0) {
      error = openError;
      return -1;
    }
    folder = next;
    owned = true;
  }
  // Another folder put in its place meanwhile is not the one listed.
  struct stat st {};
  if (::fstat(folder, &st) != 0 || st.st_dev != m_frames[index].device || st.st_ino != m_frames[index].inode) {
    ::close(folder);
    error = ENOENT;
    return -1;
  }
  return folder;
}

void CFolderWalker::Opened(size_t index) {
  ++m_openFolders;
  m_lowestOpen = std::min(m_lowestOpen, index);
  // The outermost folders close first: the walk comes back to them last.
  while (m_openFolders > m_keptFolders) {
    while (m_lowestOpen < index && m_frames[m_lowestOpen].Fd() < 0) ++m_lowestOpen;
    if (m_lowestOpen >= index) break;
    CloseFolder(m_frames[m_lowestOpen]);
  }
  m_mostFoldersOpen = std::max(m_mostFoldersOpen, m_openFolders);
}

void CFolderWalker::CloseFolder(Frame& frame) {
  // Requests for its subfolders name it by its descriptor: they go with it, and the walk lists those itself.
  for (std::shared_ptr<CFolderLister::Request>& request : frame.ahead)
    if (request) {
      m_lister->Abandon(request);
      request.reset();
    }
  frame.scheduled = frame.reached;
  if (frame.listing->Fd() >= 0) {
    frame.listing->CloseFolder();
    --m_openFolders;
  }
  if (frame.reopened >= 0) {
    ::close(frame.reopened);
    frame.reopened = -1;
    --m_openFolders;
  }
}
