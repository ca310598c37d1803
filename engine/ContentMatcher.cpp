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

/** What a file's reads need while they go on. */
struct CContentMatcher::Stream {
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  /** A stream let go of on a failure's way out still closes its file. */
  ~Stream() {
    if (fd >= 0) ::close(fd);
  }

  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified {};
  timespec changed{};
  std::unique_ptr<CContentHash> hash;
  /** The last block, read before the chunks that precede it, until the hash has taken them. */
  std::string tail;
  bool tailRetained = false;
};

/** One file of a block; what it holds while it waits for its next stage (its read state is kept apart). */
struct CContentMatcher::Candidate {
  /** Its record; null once it takes no further part (it could not be read, or it changed). */
  CDupFileInfo* record = nullptr;
  /** The digest of what its last stage read. */
  XXH128_hash_t key{};
};

/** A class still to be split: a range of the candidates in stage order. */
struct CContentMatcher::Class {
  uint32_t block = 0;
  /** The number of the first candidate of its block. */
  uint32_t firstCandidate = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
  int64_t size = 0;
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

CContentMatcher::~CContentMatcher() = default;

std::unique_ptr<CContentMatcher::Stream>& CContentMatcher::StreamOf(const Candidate& candidate) {
  // A file read whole in one step needs its read state during that step only, on the thread that reads it.
  thread_local std::unique_ptr<Stream> inOneStep;
  return m_streams.empty() ? inOneStep : m_streams[static_cast<size_t>(&candidate - m_candidates.data())];
}

size_t CContentMatcher::DefaultMaxOpenFiles(const DescriptorShares& shares, unsigned threads) {
  // Each thread may be opening a file beyond those kept, through two folders on the way for a long path.
  const size_t inPassing = 1 + 3 * static_cast<size_t>(threads);
  return std::clamp<size_t>(shares.content > inPassing ? shares.content - inPassing : 0, 1, kMostOpenFiles);
}

void CContentMatcher::Close(Candidate& candidate) {
  Stream* const stream = StreamOf(candidate).get();
  if (stream == nullptr || stream->fd < 0) return;
  ::close(stream->fd);
  stream->fd = -1;
  m_openFiles.fetch_sub(1, std::memory_order_relaxed);
}

void CContentMatcher::EndReads(Candidate& candidate) {
  std::unique_ptr<Stream>& slot = StreamOf(candidate);
  if (!slot) return;
  Close(candidate);
  if (slot->tailRetained) m_retainedTails.fetch_sub(slot->tail.size());
  slot.reset();
}

void CContentMatcher::Leave(Candidate& candidate, std::optional<ScanEvent> event) {
  EndReads(candidate);
  candidate.record = nullptr;
  if (!event) return;
  const size_t number = static_cast<size_t>(&candidate - m_candidates.data());
  const std::lock_guard lock(m_eventsMutex);
  m_events.emplace_back(number, std::move(*event));
}

void CContentMatcher::Fail(Candidate& candidate, int err) {
  // Something else than a regular file under the name the walk saw: the file has changed.
  if (err == EINVAL) {
    FailChanged(candidate);
    return;
  }
  // The event list adds the system's reason for the code.
  std::string text = "无法读取文件 " + candidate.record->GetFullPath() + " 以比较内容";
  // A file left out for want of descriptors or memory would be taken for one unlike the others.
  if (IsOutOfResources(err)) {
    m_scan.Fail(std::move(text), WinErrorFromErrno(err));
    Leave(candidate, std::nullopt);
  } else {
    Leave(candidate, ScanEvent{std::move(text), kScanEventWarning, WinErrorFromErrno(err), true});
  }
}

void CContentMatcher::FailChanged(Candidate& candidate) {
  Leave(candidate, ScanEvent{"文件 " + candidate.record->GetFullPath() + " 在扫描期间已更改，不参与内容比较",
                             kScanEventWarning, 0, false});
}

bool CContentMatcher::Open(Candidate& candidate, int folder) {
  const CDupFileInfo& record = *candidate.record;
  if (m_options.readHook) m_options.readHook(record.GetFullPath(), EContentStep::Open, 0, 0);
  int err = 0;
  struct stat st {};
  int fd = -1;
  if (folder >= 0) {
    // Opened through its folder: the whole path is never put together.
    fd = OpenRegularFileAt(folder, record.GetNameCStr(), err, st);
  } else {
    const CPathAt at(record.GetFullPath());
    if (at.IsOpen())
      fd = OpenRegularFileAt(at.Folder(), at.Name(), err, st);
    else
      err = at.Error();
  }
  if (fd < 0) {
    Fail(candidate, err);
    return false;
  }
  std::unique_ptr<Stream>& slot = StreamOf(candidate);
  const bool first = !slot;
  if (first) slot = std::make_unique<Stream>();
  Stream& stream = *slot;
  stream.fd = fd;
  m_openFiles.fetch_add(1, std::memory_order_relaxed);
  if (first) {
    // The file the walk saw: the same device, inode, size, last-write second and stamp of the finer times (the
    // nanoseconds and the change time, which a write that puts the old last-write time back moves on too). A file
    // rewritten in place since then would be compared by content the results do not describe.
    if ((record.GetInode() != 0 && (st.st_dev != record.GetDevice() || st.st_ino != record.GetInode())) ||
        st.st_size != record.GetSize() || TimeFromTimespec(st.st_mtim) != record.GetLastWriteTime() ||
        (record.GetChangeStamp() != 0 && CDupFileInfo::ChangeStampOf(st) != record.GetChangeStamp())) {
      FailChanged(candidate);
      return false;
    }
    stream.device = st.st_dev;
    stream.inode = st.st_ino;
    stream.modified = st.st_mtim;
    stream.changed = st.st_ctim;
    stream.hash = m_options.hashFactory(m_hashType);
    return true;
  }
  // Opened again after it was closed to spare descriptors: still the file first read.
  if (st.st_dev != stream.device || st.st_ino != stream.inode || st.st_size != record.GetSize() ||
      !SameTime(st.st_mtim, stream.modified) || !SameTime(st.st_ctim, stream.changed)) {
    FailChanged(candidate);
    return false;
  }
  return true;
}

bool CContentMatcher::StillTheSame(Candidate& candidate) {
  const Stream& stream = *StreamOf(candidate);
  struct stat st {};
  if (::fstat(stream.fd, &st) != 0) {
    Fail(candidate, errno);
    return false;
  }
  if (st.st_nlink == 0) {
    Fail(candidate, ENOENT);
    return false;
  }
  if (st.st_size != candidate.record->GetSize() || !SameTime(st.st_mtim, stream.modified) ||
      !SameTime(st.st_ctim, stream.changed)) {
    FailChanged(candidate);
    return false;
  }
  return true;
}

bool CContentMatcher::ReadRange(Candidate& candidate, EContentStep step, int64_t begin, int64_t end, Sink sink) {
  // Made on a thread's first read, and again after a failure to make them (a thread lives on after a failed scan).
  thread_local std::unique_ptr<unsigned char[]> buffer;
  thread_local std::unique_ptr<XXH3_state_t, StateDeleter> state;
  if (!buffer) buffer.reset(new unsigned char[kReadSize]);
  if (!state) state.reset(XXH3_createState());
  if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) {
    Fail(candidate, ENOMEM);
    return false;
  }
  Stream& stream = *StreamOf(candidate);
  if (sink == Sink::Keep) stream.tail.reserve(static_cast<size_t>(end - begin));
  for (int64_t pos = begin; pos < end;) {
    if (!m_scan.PassPauseGate()) return false;
    const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(kReadSize), end - pos));
    if (m_options.readHook) m_options.readHook(candidate.record->GetFullPath(), step, pos, static_cast<int64_t>(want));
    const ssize_t got = ::pread(stream.fd, buffer.get(), want, pos);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Opened without waiting, on a file system that heeds it for regular files: read again, waiting.
      const int err = errno == EAGAIN || errno == EWOULDBLOCK ? ClearNonBlocking(stream.fd) : errno;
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
        stream.hash->Update(slice, length);
      else if (sink == Sink::Keep)
        stream.tail.append(reinterpret_cast<const char*>(slice), length);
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
  Stream& stream = *StreamOf(candidate);
  stream.tailRetained = m_retainedTails.fetch_add(length) + length <= m_maxRetainedTails;
  if (!stream.tailRetained) m_retainedTails.fetch_sub(length);
  return ReadRange(candidate, EContentStep::Tail, start, size, stream.tailRetained ? Sink::Keep : Sink::None);
}

bool CContentMatcher::HashTail(Candidate& candidate, int64_t size) {
  Stream& stream = *StreamOf(candidate);
  if (stream.tailRetained) {
    stream.hash->Update(stream.tail.data(), stream.tail.size());
    m_retainedTails.fetch_sub(stream.tail.size());
    std::string().swap(stream.tail);
    stream.tailRetained = false;
    return true;
  }
  // No room was left to keep it: the last block is read once more, for the hash alone.
  const XXH128_hash_t key = candidate.key;
  const bool read = ReadRange(candidate, EContentStep::Tail, TailStart(size), size, Sink::Hash);
  candidate.key = key;
  return read;
}

bool CContentMatcher::IsOpen(const Candidate& candidate) {
  const std::unique_ptr<Stream>& stream = StreamOf(candidate);
  return stream && stream->fd >= 0;
}

void CContentMatcher::RunSteps(const uint32_t* run, size_t count, int step) {
  size_t toOpen = 0;
  for (size_t i = 0; i < count; ++i) {
    const Candidate& candidate = m_candidates[run[i]];
    toOpen += candidate.record != nullptr && !IsOpen(candidate) ? 1 : 0;
  }
  // A folder that cannot be opened leaves each file to be opened by its whole path (and to fail with its reason).
  // Every file of a run is still in the comparison when the run starts: the run is made of the stage's files.
  const std::string& folderPath = m_candidates[run[0]].record->GetFolder();
  int unused = 0;
  const CFdCloser folder(
      toOpen >= kFolderRunMinimum && !folderPath.empty() && !IsCancelled() ? OpenFolderPath(folderPath, unused) : -1);
  for (size_t i = 0; i < count; ++i) {
    Candidate& candidate = m_candidates[run[i]];
    RunStep(candidate, step, folder.Get());
    // A file read in one step keeps no read state beyond it, also when a pause or cancel cut its read short.
    if (m_streams.empty()) EndReads(candidate);
  }
}

void CContentMatcher::RunStep(Candidate& candidate, int step, int folder) {
  if (candidate.record == nullptr || IsCancelled()) return;
  try {
    const int64_t size = candidate.record->GetSize();
    const bool last = step == LastStep(size);
    // An open file is looked at once per stage: before the read, or after it in the last stage, where that one
    // look also covers the time since the stage before.
    const bool open = IsOpen(candidate);
    if (!open ? !Open(candidate, folder) : !last && !StillTheSame(candidate)) return;
    if (!StreamOf(candidate)->hash) {
      Fail(candidate, ENOMEM);
      return;
    }
    bool read = false;
    if (step == kHeadStep) {
      // The head and the last block of a file with chunks between them are read as they are: the kernel's usual
      // read-ahead would fetch from the disk what a file told apart by them never needs.
      if (size > H + T) ::posix_fadvise(StreamOf(candidate)->fd, 0, 0, POSIX_FADV_RANDOM);
      read = ReadRange(candidate, EContentStep::Head, 0, std::min(size, H), Sink::Hash);
    } else if (step == kTailStep) {
      read = ReadTail(candidate, size);
    } else {
      const int64_t r = step - kFirstMiddleStep;
      const int64_t begin = H + ChunksBefore(r);
      const int64_t end = std::min(H + ChunksBefore(r + 1), size - T);
      if (step == kFirstMiddleStep) ::posix_fadvise(StreamOf(candidate)->fd, begin, 0, POSIX_FADV_SEQUENTIAL);
      read = ReadRange(candidate, EContentStep::Middle, begin, end, Sink::Hash) &&
             (end < size - T || HashTail(candidate, size));
    }
    if (!read) return;
    if (last) {
      // Written to while it was read, or since it was opened: what was read is not one file's content.
      if (!StillTheSame(candidate)) return;
      // Read to its end: the digest of its last stage and the hash text are all it needs from here on.
      candidate.record->SetContentHash(StreamOf(candidate)->hash->FinalText());
      EndReads(candidate);
    } else if (m_openFiles.load(std::memory_order_relaxed) > m_maxOpenFiles) {
      Close(candidate);
    }
  } catch (const std::exception&) {
    if (candidate.record != nullptr) FailForWantOfMemory(candidate);
  }
}

void CContentMatcher::FailForWantOfMemory(Candidate& candidate) noexcept {
  try {
    Fail(candidate, ENOMEM);
  } catch (const std::bad_alloc&) {
    // No room even for the reason's text: the scan fails for want of memory, which needs none, and the file leaves.
    m_scan.FailOutOfMemory();
    Leave(candidate, std::nullopt);
  }
}

size_t CContentMatcher::Split(std::span<uint32_t> members, bool byHashText, std::vector<uint32_t>& ends) {
  // Everything happens inside the class's own stretch of the list: a block of a million files needs no second list
  // of its members, nor the buffer a stable sort takes (the members are ascending, so a sort that ends with the
  // candidate number keeps them so).
  size_t alive = 0;
  for (const uint32_t m : members) {
    if (m_candidates[m].record != nullptr)
      members[alive++] = m;
    else
      EndReads(m_candidates[m]);
  }
  const auto less = [this, byHashText](uint32_t a, uint32_t b) {
    const Candidate& x = m_candidates[a];
    const Candidate& y = m_candidates[b];
    if (!XXH128_isEqual(x.key, y.key)) return x.key < y.key;
    if (byHashText) {
      const std::string_view xHash = x.record->GetContentHashText();
      const std::string_view yHash = y.record->GetContentHashText();
      if (xHash != yHash) return xHash < yHash;
    }
    return a < b;
  };
  const auto same = [this, byHashText](uint32_t a, uint32_t b) {
    const Candidate& x = m_candidates[a];
    const Candidate& y = m_candidates[b];
    return XXH128_isEqual(x.key, y.key) != 0 &&
           (!byHashText || x.record->GetContentHashText() == y.record->GetContentHashText());
  };
  std::sort(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(alive), less);
  size_t kept = 0;
  for (size_t begin = 0; begin < alive;) {
    size_t end = begin + 1;
    while (end < alive && same(members[begin], members[end])) ++end;
    if (end - begin >= 2) {
      // The runs kept move towards the front, never onto a member not yet looked at.
      if (kept != begin)
        std::copy(members.begin() + static_cast<std::ptrdiff_t>(begin),
                  members.begin() + static_cast<std::ptrdiff_t>(end),
                  members.begin() + static_cast<std::ptrdiff_t>(kept));
      kept += end - begin;
      ends.push_back(static_cast<uint32_t>(kept));
    } else {
      EndReads(m_candidates[members[begin]]);
    }
    begin = end;
  }
  return kept;
}

std::vector<CContentMatcher::BlockResult> CContentMatcher::Classify(const std::vector<CRecordChunks*>& blocks) {
  std::vector<BlockResult> results(blocks.size());
  // An unknown hash type gives no hash to show: nothing is grouped by content then.
  if (!m_options.hashFactory(m_hashType)) return results;

  size_t total = 0;
  for (const CRecordChunks* block : blocks) total += block->size();
  m_candidates.clear();
  m_candidates.reserve(total);
  m_streams.clear();
  m_events.clear();
  bool severalSteps = false;
  // The number of each block's first candidate and the block, for the blocks that have candidates.
  std::vector<std::pair<size_t, uint32_t>> firstCandidates;
  // The classes still to be split, each a stretch of `order`. Every block starts as one class of all its
  // candidates, so before the first step `order` would list the candidates as they are numbered: it is only
  // made once the first step's reads are done and their reading order is let go of.
  std::vector<uint32_t> order;
  std::vector<Class> active;
  for (size_t b = 0; b < blocks.size(); ++b) {
    CRecordChunks& records = *blocks[b];
    if (records.size() < 2) continue;
    const int64_t size = records.front().GetSize();
    if (size == 0) {
      // Empty files are equal without a read.
      for (size_t i = 0; i < records.size(); ++i) {
        records[i].SetContentHash("00000000");
        results[b].members.push_back(static_cast<uint32_t>(i));
      }
      results[b].classEnds.push_back(static_cast<uint32_t>(records.size()));
      continue;
    }
    const auto first = static_cast<uint32_t>(m_candidates.size());
    firstCandidates.emplace_back(first, static_cast<uint32_t>(b));
    severalSteps = severalSteps || LastStep(size) != kHeadStep;
    for (size_t i = 0; i < records.size(); ++i) m_candidates.emplace_back().record = &records[i];
    active.push_back({static_cast<uint32_t>(b), first, first, static_cast<uint32_t>(m_candidates.size()), size});
  }
  // Files read over several steps keep their read state between them, each in its own slot.
  if (severalSteps) m_streams.resize(m_candidates.size());
  // The classes of equal content, as indices into their blocks, class after class in the order found: the members
  // of all, where each class ends in `found`, and the blocks they belong to (the classes of one block are found
  // together, in one step), each as its block and its first class.
  std::vector<uint32_t> found;
  std::vector<uint32_t> foundEnds;
  std::vector<std::pair<uint32_t, uint32_t>> foundBlocks;
  // The runs of equal members each class of a step is split into: where each ends in its class's stretch of
  // `order`, and per class how many members and runs it keeps.
  std::vector<uint32_t> runEnds;
  std::vector<std::pair<uint32_t, uint32_t>> kept;

  for (int step = kHeadStep; !active.empty() && !IsCancelled(); ++step) {
    {
      // Files are read in the order of their device and inode, close to their order on the disk.
      std::vector<uint32_t> items;
      if (step == kHeadStep) {
        items.resize(m_candidates.size());
        for (uint32_t c = 0; c < items.size(); ++c) items[c] = c;
      } else {
        items = order;
      }
      std::sort(items.begin(), items.end(), [this](uint32_t a, uint32_t b) {
        const CDupFileInfo& x = *m_candidates[a].record;
        const CDupFileInfo& y = *m_candidates[b].record;
        return std::pair(x.GetDevice(), x.GetInode()) < std::pair(y.GetDevice(), y.GetInode());
      });
      // A thread takes a few files of one folder in a row, to open them through that folder; enough runs are
      // left for every thread to share the work.
      const size_t longest = std::clamp<size_t>(items.size() / (8 * std::max(m_pool.Size(), 1u)), 1, kLongestRun);
      std::vector<size_t> runs;
      for (size_t i = 0; i < items.size(); ++i)
        if (runs.empty() || i - runs.back() == longest ||
            !SameFolder(*m_candidates[items[i - 1]].record, *m_candidates[items[i]].record))
          runs.push_back(i);
      runs.push_back(items.size());
      m_pool.ParallelFor(runs.size() - 1,
                         [&](size_t r) { RunSteps(items.data() + runs[r], runs[r + 1] - runs[r], step); });
    }
    if (IsCancelled()) break;
    if (step == kHeadStep) {
      order.resize(m_candidates.size());
      for (uint32_t c = 0; c < order.size(); ++c) order[c] = c;
    }

    // Each class is split within its own stretch of `order`; its runs end up at the stretch's front.
    runEnds.clear();
    kept.clear();
    kept.reserve(active.size());
    size_t foundNow = 0;
    bool goesOn = false;
    for (const Class& cls : active) {
      const bool last = step == LastStep(cls.size);
      const size_t runsBefore = runEnds.size();
      // Equal by every digest in the last step; the hash shown must agree too (a 32-bit checksum never decides alone).
      const size_t members = Split({order.data() + cls.begin, cls.end - cls.begin}, last, runEnds);
      kept.emplace_back(static_cast<uint32_t>(members), static_cast<uint32_t>(runEnds.size() - runsBefore));
      if (last)
        foundNow += members;
      else
        goesOn = goesOn || members != 0;
    }
    // The members of the classes that ended go to `found`, each as an index into its block. When nothing else
    // has been found and no class goes on, they are gathered in `order` itself, whose list becomes `found` (and the
    // ends of their runs become the ends of the classes).
    const bool inPlace = found.empty() && !goesOn;
    if (!inPlace) found.reserve(found.size() + foundNow);
    std::vector<Class> next;
    size_t write = 0;
    size_t run = 0;
    for (size_t c = 0; c < active.size(); ++c) {
      const Class& cls = active[c];
      const auto [members, runCount] = kept[c];
      const uint32_t* from = order.data() + cls.begin;
      if (step < LastStep(cls.size)) {
        // The runs are the next step's classes, gathered at the front of `order` (never past a stretch not yet
        // moved).
        if (write != cls.begin) std::copy(from, from + members, order.data() + write);
        for (size_t r = 0; r < runCount; ++r, ++run) {
          const uint32_t begin = r == 0 ? 0 : runEnds[run - 1];
          next.push_back({cls.block, cls.firstCandidate, static_cast<uint32_t>(write + begin),
                          static_cast<uint32_t>(write + runEnds[run]), cls.size});
        }
        write += members;
        continue;
      }
      if (runCount == 0) continue;
      if (foundBlocks.empty() || foundBlocks.back().first != cls.block)
        foundBlocks.emplace_back(cls.block, static_cast<uint32_t>(inPlace ? run : foundEnds.size()));
      const size_t at = inPlace ? write : found.size();
      for (size_t m = 0; m < members; ++m) {
        const uint32_t index = from[m] - cls.firstCandidate;
        if (inPlace)
          order[write + m] = index;
        else
          found.push_back(index);
      }
      for (size_t r = 0; r < runCount; ++r, ++run) {
        const auto end = static_cast<uint32_t>(at + runEnds[run]);
        if (inPlace)
          runEnds[run] = end;
        else
          foundEnds.push_back(end);
      }
      if (inPlace) write += members;
    }
    order.resize(write);
    if (inPlace) {
      found = std::move(order);
      order = std::vector<uint32_t>();
      foundEnds = std::move(runEnds);
      runEnds = std::vector<uint32_t>();
    }
    active = std::move(next);
  }
  std::vector<uint32_t>().swap(order);
  std::vector<uint32_t>().swap(runEnds);
  std::vector<std::pair<uint32_t, uint32_t>>().swap(kept);
  // The classes are known: no file is read any more.
  for (Candidate& candidate : m_candidates) EndReads(candidate);
  std::vector<Candidate>().swap(m_candidates);
  std::vector<std::unique_ptr<Stream>>().swap(m_streams);

  // Each block's classes, ordered by their first member; its lists are sized once (a block of a million files has
  // as many members).
  std::vector<uint32_t> byFirst;
  for (size_t f = 0; f < foundBlocks.size(); ++f) {
    const uint32_t firstClass = foundBlocks[f].second;
    const uint32_t endClass =
        f + 1 < foundBlocks.size() ? foundBlocks[f + 1].second : static_cast<uint32_t>(foundEnds.size());
    const auto classBegin = [&](uint32_t c) { return c == 0 ? 0 : foundEnds[c - 1]; };
    byFirst.resize(endClass - firstClass);
    for (uint32_t c = firstClass; c < endClass; ++c) byFirst[c - firstClass] = c;
    std::sort(byFirst.begin(), byFirst.end(),
              [&](uint32_t a, uint32_t b) { return found[classBegin(a)] < found[classBegin(b)]; });
    BlockResult& result = results[foundBlocks[f].first];
    result.members.reserve(foundEnds[endClass - 1] - classBegin(firstClass));
    result.classEnds.reserve(byFirst.size());
    for (const uint32_t c : byFirst) {
      result.members.insert(result.members.end(), found.begin() + classBegin(c), found.begin() + foundEnds[c]);
      result.classEnds.push_back(static_cast<uint32_t>(result.members.size()));
    }
  }
  std::vector<uint32_t>().swap(byFirst);
  std::vector<uint32_t>().swap(found);
  std::vector<uint32_t>().swap(foundEnds);
  std::stable_sort(m_events.begin(), m_events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [number, event] : m_events) {
    const auto block = std::upper_bound(firstCandidates.begin(), firstCandidates.end(), number,
                                        [](size_t n, const std::pair<size_t, uint32_t>& f) { return n < f.first; });
    results[std::prev(block)->second].events.push_back(std::move(event));
  }
  std::vector<std::pair<size_t, ScanEvent>>().swap(m_events);
  return results;
}
