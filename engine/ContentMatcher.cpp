// Splits files of one size into classes of proven equal content, reading each file once.
#include "engine/ContentMatcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>
// XXH3 through the library's run-time choice of vector instructions (AVX2, AVX-512 where present).
#include <xxh_x86dispatch.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/ContentHash.h"
#include "engine/WorkerPool.h"
#include "platform/FileTime.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

namespace {

constexpr int kHeadStep = 0;
constexpr int kTailStep = 1;
constexpr int kFirstMiddleStep = 2;
constexpr size_t kDefaultRetainedTails = 64 << 20;
/** The digests take a read in slices this large, each while it is still in the first-level cache. */
constexpr size_t kHashSlice = 16 << 10;
/** The most files of one folder a thread takes in a row, and the fewest to open that make opening their folder
 *  pay: each then costs the look-up of one name instead of every folder on its path. */
constexpr size_t kLongestRun = 16;
constexpr size_t kFolderRunMinimum = 4;

constexpr int64_t H = CContentMatcher::kHeadSize;
constexpr int64_t T = CContentMatcher::kTailSize;

/** The bytes of all middle chunks before chunk `r`: 1, 4 and 16 MiB, then 64 MiB each. */
int64_t ChunksBefore(int64_t r) {
  const int64_t mib = CContentMatcher::kFirstChunk;
  if (r <= 3) return ((int64_t{1} << (2 * r)) - 1) / 3 * mib;
  return 21 * mib + (r - 3) * CContentMatcher::kLargestChunk;
}

/** Where the tail stage of a file of `size` bytes starts (it follows the head directly in a small file). */
int64_t TailStart(int64_t size) { return std::max(H, size - T); }

/** The last step a file of `size` bytes needs. */
int LastStep(int64_t size) {
  if (size <= H) return kHeadStep;
  if (TailStart(size) == H) return kTailStep;
  const int64_t middle = size - T - H;
  int64_t r = 0;
  if (middle > ChunksBefore(3)) {
    r = 3 + (middle - ChunksBefore(3) + CContentMatcher::kLargestChunk - 1) / CContentMatcher::kLargestChunk;
  } else {
    while (ChunksBefore(r) < middle) ++r;
  }
  return kFirstMiddleStep + static_cast<int>(r) - 1;
}

struct StateDeleter {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

bool operator<(const XXH128_hash_t& a, const XXH128_hash_t& b) {
  return a.high64 != b.high64 ? a.high64 < b.high64 : a.low64 < b.low64;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameFolder(const CDupFileInfo& a, const CDupFileInfo& b) {
  return &a.GetFolder() == &b.GetFolder() || a.GetFolder() == b.GetFolder();
}

}  // namespace

struct CContentMatcher::Candidate {
  CDupFileInfo* record = nullptr;
  size_t block = 0;
  size_t index = 0;
  std::string path;
  int fd = -1;
  bool everOpened = false;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified {};
  std::unique_ptr<CContentHash> hash;
  /** The last block, read before the chunks that precede it, until the hash has taken them. */
  std::string tail;
  bool tailRetained = false;
  XXH128_hash_t key {};
  bool failed = false;
  std::string hashText;
  std::optional<ScanEvent> event;
};

struct CContentMatcher::Class {
  size_t block = 0;
  int64_t size = 0;
  std::vector<Candidate*> members;
};

CContentMatcher::CContentMatcher(CScanContext& scan, CWorkerPool& pool, unsigned sharers)
    : m_scan(scan),
      m_hashType(scan.settings.match.hashType),
      m_options(scan.settings.content),
      m_pool(pool),
      m_maxOpenFiles(
          std::max<size_t>((m_options.maxOpenFiles != 0 ? m_options.maxOpenFiles
                                                        : DefaultMaxOpenFiles(scan.settings.descriptors, pool.Size())) /
                               std::max(sharers, 1u),
                           1)),
      m_maxRetainedTails(
          (m_options.maxRetainedTailBytes != 0 ? m_options.maxRetainedTailBytes : kDefaultRetainedTails) /
          std::max(sharers, 1u)) {
  if (!m_options.hashFactory) m_options.hashFactory = &CContentHash::Make;
}

size_t CContentMatcher::DefaultMaxOpenFiles(const DescriptorShares& shares, unsigned threads) {
  // Each thread may be opening a file beyond those kept, through two folders on the way for a long path.
  const size_t inPassing = 1 + 3 * static_cast<size_t>(threads);
  return std::clamp<size_t>(shares.content > inPassing ? shares.content - inPassing : 0, 1, kMostOpenFiles);
}

void CContentMatcher::Close(Candidate& candidate) {
  if (candidate.fd < 0) return;
  ::close(candidate.fd);
  candidate.fd = -1;
  m_openFiles.fetch_sub(1, std::memory_order_relaxed);
}

void CContentMatcher::Drop(Candidate& candidate) {
  Close(candidate);
  if (candidate.tailRetained) m_retainedTails.fetch_sub(candidate.tail.size());
  candidate.tailRetained = false;
  std::string().swap(candidate.tail);
}

void CContentMatcher::Fail(Candidate& candidate, int err) {
  // Something else than a regular file under the name the walk saw: the file has changed.
  if (err == EINVAL) {
    FailChanged(candidate);
    return;
  }
  candidate.failed = true;
  // The event list adds the system's reason for the code.
  std::string text = "无法读取文件 " + candidate.path + " 以比较内容";
  // A file left out for want of descriptors would be taken for one unlike the others.
  if (IsOutOfDescriptors(err))
    m_scan.Fail(std::move(text), WinErrorFromErrno(err));
  else
    candidate.event = ScanEvent{std::move(text), kScanEventWarning, WinErrorFromErrno(err), true};
  Drop(candidate);
}

void CContentMatcher::FailChanged(Candidate& candidate) {
  candidate.failed = true;
  candidate.event = ScanEvent{"文件 " + candidate.path + " 在扫描期间已更改，不参与内容比较", kScanEventWarning, 0, false};
  Drop(candidate);
}

bool CContentMatcher::Open(Candidate& candidate, int folder) {
  if (m_options.readHook) m_options.readHook(candidate.path, EContentStep::Open, 0, 0);
  int err = 0;
  struct stat st {};
  int fd = -1;
  if (folder >= 0) {
    fd = OpenRegularFileAt(folder, candidate.record->GetName().c_str(), err, st);
  } else {
    const CPathAt at(candidate.path);
    if (at.IsOpen())
      fd = OpenRegularFileAt(at.Folder(), at.Name(), err, st);
    else
      err = at.Error();
  }
  if (fd < 0) {
    Fail(candidate, err);
    return false;
  }
  candidate.fd = fd;
  m_openFiles.fetch_add(1, std::memory_order_relaxed);
  const CDupFileInfo& record = *candidate.record;
  if (!candidate.everOpened) {
    // The file the walk saw: the same device, inode, size and last-write time (the record keeps whole seconds).
    // A file rewritten in place since then would be compared by content the results do not describe.
    if ((record.GetInode() != 0 && (st.st_dev != record.GetDevice() || st.st_ino != record.GetInode())) ||
        st.st_size != record.GetSize() || TimeFromTimespec(st.st_mtim) != record.GetLastWriteTime()) {
      FailChanged(candidate);
      return false;
    }
    candidate.everOpened = true;
    candidate.device = st.st_dev;
    candidate.inode = st.st_ino;
    candidate.modified = st.st_mtim;
    candidate.hash = m_options.hashFactory(m_hashType);
    return true;
  }
  // Opened again after it was closed to spare descriptors: still the file first read.
  if (st.st_dev != candidate.device || st.st_ino != candidate.inode || st.st_size != record.GetSize() ||
      !SameTime(st.st_mtim, candidate.modified)) {
    FailChanged(candidate);
    return false;
  }
  return true;
}

bool CContentMatcher::StillTheSame(Candidate& candidate) {
  struct stat st {};
  if (::fstat(candidate.fd, &st) != 0) {
    Fail(candidate, errno);
    return false;
  }
  if (st.st_nlink == 0) {
    Fail(candidate, ENOENT);
    return false;
  }
  if (st.st_size != candidate.record->GetSize() || !SameTime(st.st_mtim, candidate.modified)) {
    FailChanged(candidate);
    return false;
  }
  return true;
}

bool CContentMatcher::ReadRange(Candidate& candidate, EContentStep step, int64_t begin, int64_t end, Sink sink) {
  thread_local std::unique_ptr<unsigned char[]> buffer(new unsigned char[kReadSize]);
  thread_local std::unique_ptr<XXH3_state_t, StateDeleter> state(XXH3_createState());
  if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) {
    Fail(candidate, ENOMEM);
    return false;
  }
  if (sink == Sink::Keep) candidate.tail.reserve(static_cast<size_t>(end - begin));
  for (int64_t pos = begin; pos < end;) {
    if (!m_scan.PassPauseGate()) return false;
    const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(kReadSize), end - pos));
    if (m_options.readHook) m_options.readHook(candidate.path, step, pos, static_cast<int64_t>(want));
    const ssize_t got = ::pread(candidate.fd, buffer.get(), want, pos);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Opened without waiting, on a file system that heeds it for regular files: read again, waiting.
      const int err = errno == EAGAIN || errno == EWOULDBLOCK ? ClearNonBlocking(candidate.fd) : errno;
      if (err == 0) continue;
      Fail(candidate, err);
      return false;
    }
    if (got == 0) {
      // Shorter than when it was opened.
      FailChanged(candidate);
      return false;
    }
    // Both digests take each slice while it is still in the nearest cache.
    for (size_t done = 0; done < static_cast<size_t>(got);) {
      const unsigned char* slice = buffer.get() + done;
      const size_t length = std::min(kHashSlice, static_cast<size_t>(got) - done);
      XXH3_128bits_update(state.get(), slice, length);
      if (sink == Sink::Hash)
        candidate.hash->Update(slice, length);
      else if (sink == Sink::Keep)
        candidate.tail.append(reinterpret_cast<const char*>(slice), length);
      done += length;
    }
    pos += got;
  }
  candidate.key = XXH3_128bits_digest(state.get());
  return true;
}

bool CContentMatcher::ReadTail(Candidate& candidate, int64_t size) {
  const int64_t start = TailStart(size);
  // A last block right after the head completes the file; a later one waits for the chunks between them.
  if (start == H) return ReadRange(candidate, EContentStep::Tail, start, size, Sink::Hash);
  const size_t length = static_cast<size_t>(size - start);
  candidate.tailRetained = m_retainedTails.fetch_add(length) + length <= m_maxRetainedTails;
  if (!candidate.tailRetained) m_retainedTails.fetch_sub(length);
  return ReadRange(candidate, EContentStep::Tail, start, size, candidate.tailRetained ? Sink::Keep : Sink::None);
}

bool CContentMatcher::HashTail(Candidate& candidate, int64_t size) {
  if (candidate.tailRetained) {
    candidate.hash->Update(candidate.tail.data(), candidate.tail.size());
    m_retainedTails.fetch_sub(candidate.tail.size());
    std::string().swap(candidate.tail);
    candidate.tailRetained = false;
    return true;
  }
  // No room was left to keep it: the last block is read once more, for the hash alone.
  const XXH128_hash_t key = candidate.key;
  const bool read = ReadRange(candidate, EContentStep::Tail, TailStart(size), size, Sink::Hash);
  candidate.key = key;
  return read;
}

void CContentMatcher::RunSteps(Candidate* const* run, size_t count, int step) {
  size_t toOpen = 0;
  for (size_t i = 0; i < count; ++i) toOpen += run[i]->fd < 0 && !run[i]->failed ? 1 : 0;
  // A folder that cannot be opened leaves each file to be opened by its whole path (and to fail with its reason).
  const std::string& folderPath = run[0]->record->GetFolder();
  int unused = 0;
  const CFdCloser folder(
      toOpen >= kFolderRunMinimum && !folderPath.empty() && !IsCancelled() ? OpenFolderPath(folderPath, unused) : -1);
  for (size_t i = 0; i < count; ++i) RunStep(*run[i], step, folder.Get());
}

void CContentMatcher::RunStep(Candidate& candidate, int step, int folder) {
  if (candidate.failed || IsCancelled()) return;
  try {
    const int64_t size = candidate.record->GetSize();
    const bool last = step == LastStep(size);
    // An open file is looked at once per stage: before the read, or after it in the last stage, where that one
    // look also covers the time since the stage before.
    if (candidate.fd < 0 ? !Open(candidate, folder) : !last && !StillTheSame(candidate)) return;
    if (!candidate.hash) {
      Fail(candidate, ENOMEM);
      return;
    }
    bool read = false;
    if (step == kHeadStep) {
      // The head and the last block of a file with chunks between them are read as they are: the kernel's usual
      // read-ahead would fetch from the disk what a file told apart by them never needs.
      if (size > H + T) ::posix_fadvise(candidate.fd, 0, 0, POSIX_FADV_RANDOM);
      read = ReadRange(candidate, EContentStep::Head, 0, std::min(size, H), Sink::Hash);
    } else if (step == kTailStep) {
      read = ReadTail(candidate, size);
    } else {
      const int64_t r = step - kFirstMiddleStep;
      const int64_t begin = H + ChunksBefore(r);
      const int64_t end = std::min(H + ChunksBefore(r + 1), size - T);
      if (step == kFirstMiddleStep) ::posix_fadvise(candidate.fd, begin, 0, POSIX_FADV_SEQUENTIAL);
      read = ReadRange(candidate, EContentStep::Middle, begin, end, Sink::Hash) &&
             (end < size - T || HashTail(candidate, size));
    }
    if (!read) return;
    if (last) {
      // Written to while it was read, or since it was opened: what was read is not one file's content.
      if (!StillTheSame(candidate)) return;
      candidate.hashText = candidate.hash->FinalText();
      Close(candidate);
    } else if (m_openFiles.load(std::memory_order_relaxed) > m_maxOpenFiles) {
      Close(candidate);
    }
  } catch (const std::exception&) {
    Fail(candidate, ENOMEM);
  }
}

std::vector<std::vector<CContentMatcher::Candidate*>> CContentMatcher::SplitByKey(
    const std::vector<Candidate*>& members, bool byHashText) {
  std::vector<Candidate*> alive;
  for (Candidate* member : members) {
    if (!member->failed) {
      alive.push_back(member);
    }
  }
  std::stable_sort(alive.begin(), alive.end(), [byHashText](const Candidate* a, const Candidate* b) {
    return byHashText ? a->hashText < b->hashText : a->key < b->key;
  });
  const auto same = [byHashText](const Candidate* a, const Candidate* b) {
    return byHashText ? a->hashText == b->hashText : XXH128_isEqual(a->key, b->key) != 0;
  };
  std::vector<std::vector<Candidate*>> parts;
  for (size_t begin = 0; begin < alive.size();) {
    size_t end = begin + 1;
    while (end < alive.size() && same(alive[begin], alive[end])) ++end;
    if (end - begin >= 2) {
      parts.emplace_back(alive.begin() + static_cast<std::ptrdiff_t>(begin),
                         alive.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
      Drop(*alive[begin]);
    }
    begin = end;
  }
  return parts;
}

std::vector<CContentMatcher::BlockResult> CContentMatcher::Classify(
    const std::vector<std::vector<CDupFileInfo>*>& blocks) {
  std::vector<BlockResult> results(blocks.size());
  // An unknown hash type gives no hash to show: nothing is grouped by content then.
  if (!m_options.hashFactory(m_hashType)) return results;

  size_t total = 0;
  for (const std::vector<CDupFileInfo>* block : blocks) total += block->size();
  std::vector<Candidate> candidates;
  candidates.reserve(total);
  std::vector<Class> active;
  for (size_t b = 0; b < blocks.size(); ++b) {
    std::vector<CDupFileInfo>& records = *blocks[b];
    if (records.size() < 2) continue;
    const int64_t size = records.front().GetSize();
    if (size == 0) {
      // Empty files are equal without a read.
      std::vector<size_t> all(records.size());
      for (size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
        records[i].SetContentHash("00000000");
      }
      results[b].classes.push_back(std::move(all));
      continue;
    }
    Class cls{b, size, {}};
    for (size_t i = 0; i < records.size(); ++i) {
      Candidate& candidate = candidates.emplace_back();
      candidate.record = &records[i];
      candidate.block = b;
      candidate.index = i;
      candidate.path = records[i].GetFullPath();
      cls.members.push_back(&candidate);
    }
    active.push_back(std::move(cls));
  }

  for (int step = kHeadStep; !active.empty() && !IsCancelled(); ++step) {
    // Files are read in the order of their device and inode, close to their order on the disk.
    std::vector<Candidate*> items;
    for (const Class& cls : active) items.insert(items.end(), cls.members.begin(), cls.members.end());
    std::sort(items.begin(), items.end(), [](const Candidate* a, const Candidate* b) {
      return std::pair(a->record->GetDevice(), a->record->GetInode()) <
             std::pair(b->record->GetDevice(), b->record->GetInode());
    });
    // A thread takes a few files of one folder in a row, to open them through that folder; enough runs are left
    // for every thread to share the work.
    const size_t longest = std::clamp<size_t>(items.size() / (8 * std::max(m_pool.Size(), 1u)), 1, kLongestRun);
    std::vector<size_t> runs;
    for (size_t i = 0; i < items.size(); ++i)
      if (runs.empty() || i - runs.back() == longest || !SameFolder(*items[i - 1]->record, *items[i]->record))
        runs.push_back(i);
    runs.push_back(items.size());
    m_pool.ParallelFor(runs.size() - 1,
                       [&](size_t r) { RunSteps(items.data() + runs[r], runs[r + 1] - runs[r], step); });
    if (IsCancelled()) break;

    std::vector<Class> next;
    for (const Class& cls : active) {
      for (std::vector<Candidate*>& part : SplitByKey(cls.members, false)) {
        if (step < LastStep(cls.size)) {
          next.push_back({cls.block, cls.size, std::move(part)});
          continue;
        }
        // Equal by every digest; the hash shown must agree too (a 32-bit checksum never decides alone).
        for (const std::vector<Candidate*>& equal : SplitByKey(part, true)) {
          std::vector<size_t> indices;
          for (Candidate* member : equal) {
            member->record->SetContentHash(member->hashText);
            indices.push_back(member->index);
          }
          std::sort(indices.begin(), indices.end());
          results[cls.block].classes.push_back(std::move(indices));
        }
      }
    }
    active = std::move(next);
  }

  for (Candidate& candidate : candidates) {
    Close(candidate);
    if (candidate.event) results[candidate.block].events.push_back(std::move(*candidate.event));
  }
  for (BlockResult& result : results)
    std::sort(result.classes.begin(), result.classes.end(),
              [](const std::vector<size_t>& a, const std::vector<size_t>& b) { return a.front() < b.front(); });
  return results;
}
