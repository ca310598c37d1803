// Walks the folders of a scan path.
#include "engine/FolderWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/ScanContext.h"
#include "engine/WorkerPool.h"
#include "platform/FileAttributes.h"
#include "platform/SystemError.h"

namespace {
/** Subfolders of one folder listed ahead of the walk at a time, per helper thread. */
constexpr size_t kListAheadPerHelper = 8;
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
  return path;
}
}  // namespace

CFolderWalker::CFolderWalker(CScanContext& scan, const WalkOptions& options, Hooks hooks)
    : m_scan(&scan), m_options(options), m_hooks(std::move(hooks)) {
  const unsigned threads = options.threads != 0 ? options.threads : CWorkerPool::DefaultSize();
  if (threads > 1 && options.recurse)
    m_lister = std::make_unique<CFolderLister>(
        threads - 1, [options](const std::string& folder) { return NeedsStatusFor(options, folder); }, scan);
}

CFolderWalker::~CFolderWalker() = default;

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
  m_scan->AddEvent({std::move(text), severity, WinErrorFromErrno(err), true});
}

bool CFolderWalker::Walk(const std::string& scanPath) {
  if (IsCancelled()) return false;
  const int fd = ::open(scanPath.c_str(), kFolderOpenFlags);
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
  WalkFolder(std::move(listing), scanPath, st.st_dev, 0, {});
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

void CFolderWalker::WalkFolder(std::unique_ptr<CFolderListing> listing, const std::string& folder, dev_t device,
                               size_t depth, std::vector<CFolderLister::Result> bundled) {
  if (listing->OpenError() != 0) {
    ReportError(kScanEventWarning, listing->OpenError(), folder, "");
    return;
  }
  const std::vector<CFolderListing::Entry>& entries = listing->Entries();
  // Subfolders read with this folder come with it, in entry order; those the walk will likely enter besides
  // are listed ahead on the helpers, a few at a time in their order.
  std::vector<CFolderLister::Result*> withIt(entries.size(), nullptr);
  size_t nextBundled = 0;
  std::vector<size_t> subfolders;
  for (size_t i = 0; i < entries.size(); ++i) {
    const CFolderListing::Entry& entry = entries[i];
    if (entry.statError != 0 || !S_ISDIR(entry.st.st_mode)) continue;
    if (nextBundled < bundled.size() && bundled[nextBundled].name == listing->Name(entry)) {
      withIt[i] = &bundled[nextBundled++];
      continue;
    }
    if (m_options.recurse && m_lister && entry.st.st_dev == device &&
        m_walked.count({entry.st.st_dev, entry.st.st_ino}) == 0 &&
        m_excluded.count({entry.st.st_dev, entry.st.st_ino}) == 0)
      subfolders.push_back(i);
  }
  std::vector<std::shared_ptr<CFolderLister::Request>> ahead(entries.size());
  size_t scheduled = 0;
  size_t reached = 0;
  const auto listAhead = [&] {
    const size_t window = reached + kListAheadPerHelper * (m_lister ? m_lister->HelperCount() : 0);
    for (; scheduled < subfolders.size() && scheduled < window; ++scheduled) {
      const size_t i = subfolders[scheduled];
      const char* name = listing->Name(entries[i]);
      ahead[i] = m_lister->Prefetch(listing->Fd(), name, JoinPath(folder, name), depth + 1);
    }
  };
  listAhead();
  const bool systemTree = IsSystemPath(folder);
  const bool isRoot = folder == "/";
  for (size_t i = 0; i < entries.size() && !IsCancelled(); ++i) {
    if (!m_scan->PassPauseGate()) break;
    const CFolderListing::Entry& entry = entries[i];
    const char* name = listing->Name(entry);
    const std::string_view nameView(name);
    if (entry.type == DT_LNK) {
      Skip(SkipReason::SymbolicLink, folder, nameView);
      continue;
    }
    const bool hidden = name[0] == '.';
    if (hidden && !m_options.includeHidden) {
      Skip(SkipReason::Hidden, folder, nameView);
      continue;
    }
    const bool system = systemTree || (isRoot && IsSystemPath(JoinPath(folder, nameView)));
    if (system && !m_options.includeSystem) {
      Skip(SkipReason::System, folder, nameView);
      continue;
    }
    if (entry.statError != 0) {
      // An entry that vanished since the listing is simply gone.
      if (entry.statError != ENOENT) ReportError(kScanEventWarning, entry.statError, folder, nameView);
      continue;
    }
    const struct stat& st = entry.st;
    if (S_ISLNK(st.st_mode)) {
      Skip(SkipReason::SymbolicLink, folder, nameView);
    } else if (S_ISDIR(st.st_mode)) {
      if (reached < subfolders.size() && subfolders[reached] == i) {
        ++reached;
        listAhead();
      }
      HandleSubfolder(listing->Fd(), folder, name, st, device, depth, ahead[i], withIt[i]);
    } else if (S_ISREG(st.st_mode)) {
      if (!m_hooks.onFile) continue;
      uint32_t attributes = 0;
      if (IsReadOnlyMode(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
      if (hidden) attributes |= FILE_ATTRIBUTE_HIDDEN;
      if (system) attributes |= FILE_ATTRIBUTE_SYSTEM;
      m_hooks.onFile(folder, nameView, st, attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes);
    } else {
      Skip(SkipReason::SpecialFile, folder, nameView);
    }
  }
  // A listing that failed part-way is reported once and the folder ends there.
  if (!IsCancelled() && listing->ReadError() != 0)
    ReportError(kScanEventError, listing->ReadError(), folder, entries.empty() ? "" : listing->Name(entries.back()));
  // The folder closes with its listing: what was read ahead of it and not needed is let go first.
  for (std::shared_ptr<CFolderLister::Request>& request : ahead)
    if (request) m_lister->Abandon(request);
  // Closing a folder costs the walk more than handing it over.
  if (m_lister) m_lister->Dispose(std::move(listing));
}

void CFolderWalker::HandleSubfolder(int parentFd, const std::string& folder, const char* name,
                                    const struct stat& st, dev_t parentDevice, size_t depth,
                                    std::shared_ptr<CFolderLister::Request>& ahead, CFolderLister::Result* withIt) {
  if (m_walked.count({st.st_dev, st.st_ino}) != 0) {
    Skip(SkipReason::AlreadyWalked, folder, name);
    return;
  }
  const std::string path = JoinPath(folder, name);
  if ((!m_excluded.empty() && m_excluded.count({st.st_dev, st.st_ino}) != 0) ||
      (m_hooks.isExcluded && m_hooks.isExcluded(path))) {
    Skip(SkipReason::Excluded, folder, name);
    return;
  }
  if (m_virtual.IsVirtualDevice(st.st_dev)) {
    Skip(SkipReason::VirtualFileSystem, folder, name);
    return;
  }
  int fd = -1;
  if (st.st_dev != parentDevice) {
    // A mount point: its file-system type decides whether it is entered at all.
    fd = ::openat(parentFd, name, kFolderOpenFlags | O_NOFOLLOW);
    if (fd >= 0 && CVirtualFileSystems::IsVirtualFolder(fd)) {
      ::close(fd);
      Skip(SkipReason::VirtualFileSystem, folder, name);
      return;
    }
  }
  if (m_hooks.onFolder) m_hooks.onFolder(path);
  if (!m_options.recurse || IsCancelled()) {
    if (fd >= 0) ::close(fd);
    return;
  }
  CFolderLister::Result opened;
  if (fd >= 0) {
    if (::fstat(fd, &opened.st) != 0) opened.st = {};
    opened.listing = std::make_unique<CFolderListing>();
    opened.listing->Read(fd, NeedsStatusFor(m_options, path), m_scan->CancelToken());
  } else if (withIt) {
    opened = std::move(*withIt);
  } else if (ahead) {
    opened = m_lister->Take(ahead);
    ahead.reset();
  } else {
    opened = CFolderLister::OpenAndList(parentFd, name, path,
                                        [this](const std::string& f) { return NeedsStatusFor(m_options, f); },
                                        m_scan->CancelToken());
  }
  if (opened.openError != 0) {
    ReportError(kScanEventWarning, opened.openError, folder, name);
    return;
  }
  if (opened.st.st_dev != st.st_dev || opened.st.st_ino != st.st_ino ||
      !m_walked.emplace(opened.st.st_dev, opened.st.st_ino).second) {
    // Replaced since it was listed, or reached meanwhile through another way: not walked twice.
    return;
  }
  WalkFolder(std::move(opened.listing), path, st.st_dev, depth + 1, std::move(opened.children));
}
