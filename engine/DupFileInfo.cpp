// The record of one found file and its match key.
#include "engine/DupFileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/CancelToken.h"
#include "engine/KeyEscape.h"
#include "engine/WorkerPool.h"
#include "platform/FileOwner.h"
#include "platform/FileTypeName.h"
#include "platform/FileUtil.h"
#include "platform/RegularFile.h"

namespace {
// A function-local static, so the look-up exists before its first use from any file; it stays
// empty until SetOwnerLookup fills it, and while empty GetOwner asks the file system instead.
OwnerLookupFn& OwnerLookup() {
  static OwnerLookupFn lookup;
  return lookup;
}

template <typename T>
void AppendNumber(std::string& out, T value) {
  // 24 characters hold any 64-bit integer with its sign (at most 20 digits and a minus), so
  // to_chars cannot run out of room for the types used here.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  // The whole text must be the number: "12a" stops short of the end and fails, as does "-5" read
  // into an unsigned type.
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// ParseKey rejects any key that its bars do not split into exactly this many fields.
constexpr size_t kKeyFields = 5;
/** The bits of a change stamp. */
constexpr uint32_t kStampMask = (1u << 24) - 1;

/** "device:inode", or "device:inode:stamp" with a change stamp (else it is 0). */
bool ParseIdentity(std::string_view text, uint64_t& device, uint64_t& inode, uint32_t& changeStamp) {
  // "8:1234" gives device 8, inode 1234 and stamp 0; "8:1234:77" gives stamp 77.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const size_t second = text.find(':', colon + 1);
  changeStamp = 0;
  // A written stamp of 0 is refused because BuildKey never writes one, and a stamp wider than 24
  // bits could not have come from the record.
  if (second != std::string_view::npos &&
      (!ParseNumber(text.substr(second + 1), changeStamp) || changeStamp == 0 || changeStamp > kStampMask))
    return false;
  // Without a second colon the inode runs to the end of the text (a count of npos).
  return ParseNumber(text.substr(0, colon), device) &&
         ParseNumber(text.substr(colon + 1, second == std::string_view::npos ? second : second - colon - 1), inode);
}

/** The finalizer of SplitMix64: every bit of the answer depends on every bit of `x`. */
uint64_t Mix(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

/** The owner texts met so far, one shared buffer each (accounts are few); "unknown" for none or an empty one. */
CSharedText SharedOwnerText(std::optional<std::string> owner) {
  // LookUpOwners calls this from pool threads, so the one pool is guarded by a lock.
  static std::mutex mutex;
  static CTextPool pool;
  const std::lock_guard lock(mutex);
  return pool.Intern(owner && !owner->empty() ? *owner : std::string_view("unknown"));
}

/** Files of one folder looked up together: at most this many, so that a large folder is shared out. */
constexpr size_t kOwnerChunk = 512;
}  // namespace

CDupFileInfo::CDupFileInfo(std::string_view name, std::string folder, int64_t size, int64_t lastWriteTime,
                           uint64_t device, uint64_t inode, uint32_t changeStamp)
    : CDupFileInfo(name, CSharedText(std::move(folder)), size, lastWriteTime, device, inode, changeStamp) {}

CDupFileInfo::CDupFileInfo(std::string_view name, CSharedText folder, int64_t size, int64_t lastWriteTime,
                           uint64_t device, uint64_t inode, uint32_t changeStamp)
    : m_name(name),
      m_folder(std::move(folder)),
      m_size(size),
      m_lastWriteTime(lastWriteTime),
      m_changeStamp(changeStamp & kStampMask) {
  // Goes through SetIdentity so that a device too wide for 32 bits leaves both numbers at 0.
  SetIdentity(device, inode);
}

uint32_t CDupFileInfo::ChangeStampOf(const struct stat& st) {
  // Each part is mixed before the next is XORed in, so the change seconds, change nanoseconds and
  // write nanoseconds all reach every bit.
  const uint64_t mixed =
      Mix(Mix(Mix(static_cast<uint64_t>(st.st_ctim.tv_sec)) ^ static_cast<uint64_t>(st.st_ctim.tv_nsec)) ^
          static_cast<uint64_t>(st.st_mtim.tv_nsec));
  // The top 24 bits (64 - 40) fill the stamp; 0 is mapped to 1 because 0 means an unknown stamp.
  const auto stamp = static_cast<uint32_t>(mixed >> 40);
  return stamp != 0 ? stamp : 1;
}

void CDupFileInfo::SetIdentity(uint64_t device, uint64_t inode) {
  // The kernel's device numbers have 32 bits (a 12-bit major and a 20-bit minor number), and the C library's
  // 64-bit form of one keeps them in its low 32 bits. Anything larger came from no stat: the file is then told
  // apart by its path, as after an import.
  const bool fits = device <= UINT32_MAX;
  // With device and inode both 0, IsSameFileAs and DropRepeatedFiles fall back to comparing paths.
  m_device = fits ? static_cast<uint32_t>(device) : 0;
  m_inode = fits ? inode : 0;
}

std::string CDupFileInfo::GetFullPath() const {
  const std::string& folder = m_folder.Str();
  const std::string_view name = m_name.View();
  if (folder.empty()) return std::string(name);
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path = folder;
  // Folder "/" and name "a" give "/a"; folder "/home" gives "/home/a".
  if (path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

std::string CDupFileInfo::GetExtension() const {
  const std::string_view name = m_name.View();
  // "x.tar.gz" gives ".gz", ".bashrc" gives ".bashrc", and "README" gives an empty string.
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string CDupFileInfo::GetFileTypeName() const { return FileTypeNameOfExtension(GetExtension()); }

int64_t CDupFileInfo::GetSizeOnDisk() const { return SizeOnDisk(m_size, GetClusterSize()); }

const std::string& CDupFileInfo::GetOwner() const {
  if (!m_owner.Empty()) return m_owner.Str();
  std::optional<std::string> owner;
  if (OwnerLookup()) {
    owner = OwnerLookup()(GetFullPath());
  } else if (std::string text; GetFileOwner(GetFullPath(), text, false)) {
    owner = std::move(text);
  }
  // The answer is kept in the mutable owner text, so later calls return it at the check above
  // without a new look-up.
  return m_owner.Publish(SharedOwnerText(std::move(owner)));
}

void CDupFileInfo::LookUpOwners(std::span<const CDupFileInfo* const> files, unsigned threads, const CCancelToken* stop,
                                std::atomic<size_t>* done) {
  // The records still without an owner, gathered folder by folder (records of one folder share its text's
  // buffer) with a counting sort: the folder of each record, then the records in folder order.
  constexpr uint32_t kKnown = UINT32_MAX;
  std::unordered_map<const void*, uint32_t> folderOf;
  std::vector<uint32_t> slots(files.size());
  std::vector<size_t> starts;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!files[i]->m_owner.Empty()) {
      slots[i] = kKnown;
      continue;
    }
    // Keyed by the folder buffer's identity, so only records that share one buffer fall into one
    // folder; equal folders held in separate buffers are looked up apart.
    const auto [found, added] =
        folderOf.try_emplace(files[i]->m_folder.Identity(), static_cast<uint32_t>(starts.size()));
    if (added) starts.push_back(0);
    slots[i] = found->second;
    ++starts[found->second];
  }
  size_t pendingCount = 0;
  // Turns counts into start offsets. Records A (folder X), B (owner known), C (folder Y) and D (X)
  // give counts [2,1], starts [0,2] and a pending count of 3.
  for (size_t& start : starts) pendingCount += std::exchange(start, pendingCount);
  // Records whose owner is already known count as done at once: B in the example.
  if (done != nullptr) done->fetch_add(files.size() - pendingCount, std::memory_order_relaxed);
  std::vector<const CDupFileInfo*> pending(pendingCount);
  std::vector<size_t> next = starts;
  // Places each pending record at its folder's next slot, so the example's pending list is A, D,
  // C; `next` ends as each folder's end.
  for (size_t i = 0; i < files.size(); ++i)
    if (slots[i] != kKnown) pending[next[slots[i]]++] = files[i];
  // Shares of the work: the records of one folder, at most kOwnerChunk at a time.
  std::vector<std::pair<size_t, size_t>> chunks;
  // A folder of 1200 pending files becomes the chunks [0,512), [512,1024) and [1024,1200).
  for (size_t folder = 0; folder < starts.size(); ++folder)
    for (size_t begin = starts[folder]; begin < next[folder]; begin += kOwnerChunk)
      chunks.emplace_back(begin, std::min(begin + kOwnerChunk, next[folder]));

  const auto lookUp = [&](size_t chunk) {
    // A cancelled chunk returns before counting, so its records keep no owner and `done` does not
    // reach the total.
    if (stop != nullptr && stop->IsCancelled()) return;
    const auto [begin, end] = chunks[chunk];
    // A look-up of the tests, or a folder that does not open, takes each file by its own path.
    int error = 0;
    // -1 both when a test look-up is set and when the folder fails to open; either way each file
    // goes through GetOwner by path.
    const int folder = OwnerLookup() ? -1 : OpenFolderPath(pending[begin]->GetFolder(), error);
    const CFdCloser closer(folder);
    // Files of one folder mostly share their owner: its text is made once.
    bool haveLast = false;
    uid_t lastUid = 0;
    gid_t lastGid = 0;
    CSharedText lastText;
    CSharedText unknown;
    for (size_t i = begin; i < end; ++i) {
      const CDupFileInfo& file = *pending[i];
      // An empty name, or one holding a slash, cannot be looked up relative to the folder, so it
      // takes the full-path route.
      if (folder < 0 || file.m_name.Empty() || file.GetName().find('/') != std::string_view::npos) {
        file.GetOwner();
        continue;
      }
      struct stat st {};
      // A file that cannot be stat'ed gets "unknown", made once per chunk and shared.
      if (::fstatat(folder, file.m_name.c_str(), &st, 0) != 0) {
        if (unknown.Empty()) unknown = SharedOwnerText(std::nullopt);
        file.m_owner.Publish(unknown);
        continue;
      }
      // Only a change of uid or gid builds a new text, so a run of files with one owner takes the
      // pool's lock once.
      if (!haveLast || st.st_uid != lastUid || st.st_gid != lastGid) {
        std::string text;
        lastText = SharedOwnerText(GetOwnerOfIds(st.st_uid, st.st_gid, text, false) ? std::optional(std::move(text))
                                                                                    : std::nullopt);
        haveLast = true;
        lastUid = st.st_uid;
        lastGid = st.st_gid;
      }
      file.m_owner.Publish(lastText);
    }
    // The whole chunk counts, the files that went by path included.
    if (done != nullptr) done->fetch_add(end - begin, std::memory_order_relaxed);
  };
  // At least one thread, so 0 still runs the look-ups.
  CWorkerPool::Shared().ParallelFor(chunks.size(), lookUp, std::max(threads, 1u));
}

void CDupFileInfo::SetOwnerLookup(OwnerLookupFn lookup) { OwnerLookup() = std::move(lookup); }

std::string_view CDupFileInfo::GetContentHashText() const {
  return m_contentHash.Empty() ? std::string_view("unknown") : m_contentHash.View();
}

bool CDupFileInfo::IsSameFileAs(const CDupFileInfo& other) const {
  // Two hard links to one file have equal device and inode, so they count as the same file.
  if (m_inode != 0 && other.m_inode != 0) return m_device == other.m_device && m_inode == other.m_inode;
  return GetFullPath() == other.GetFullPath();
}

bool CDupFileInfo::SharesPropertiesWith(const CDupFileInfo& other, const MatchOptions& options) const {
  if (options.SizeLeads() && m_size != other.m_size) return false;
  if (options.lastMod && m_lastWriteTime != other.m_lastWriteTime) return false;
  if (options.names && m_name.View() != other.m_name.View()) return false;
  return true;
}

void CDupFileInfo::BuildKey(std::string& key, std::string_view name, std::string_view folder, int64_t size,
                            int64_t lastWriteTime, uint64_t device, uint64_t inode, const MatchOptions& options,
                            uint32_t changeStamp) {
  // With size leading and times not matched, a 1024-byte file "a.txt" in "/d", written at second
  // 60, on device 8, inode 5, is "1024|a.txt|/d|60|8:5"; the matched numbers lead the key.
  key.clear();
  if (options.SizeLeads()) {
    AppendNumber(key, size);
    key.push_back('|');
  }
  if (options.lastMod) {
    AppendNumber(key, lastWriteTime);
    key.push_back('|');
  }
  AppendEscapedKeyField(key, name);
  key.push_back('|');
  AppendEscapedKeyField(key, folder);
  if (!options.SizeLeads()) {
    key.push_back('|');
    AppendNumber(key, size);
  }
  if (!options.lastMod) {
    key.push_back('|');
    AppendNumber(key, lastWriteTime);
  }
  key.push_back('|');
  AppendNumber(key, device);
  key.push_back(':');
  AppendNumber(key, inode);
  if (changeStamp != 0) {
    key.push_back(':');
    // Masked to 24 bits, the width ParseIdentity accepts back.
    AppendNumber(key, changeStamp & kStampMask);
  }
}

bool CDupFileInfo::ParseKey(std::string_view key, CDupFileInfo& record, const MatchOptions& options) {
  std::array<std::string_view, kKeyFields> fields;
  size_t count = 0;
  size_t start = 0;
  while (true) {
    const size_t bar = key.find('|', start);
    // Checked before storing, so a sixth field fails the key rather than overrunning the array.
    if (count == kKeyFields) return false;
    fields[count++] = key.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // Fewer than five fields fail here.
  if (count != kKeyFields) return false;

  size_t next = 0;
  std::string_view sizeText, timeText;
  // The order mirrors BuildKey, so a key must be parsed with the options it was built with; other
  // options put the numbers in the name's place and the parse fails or misreads.
  if (options.SizeLeads()) sizeText = fields[next++];
  if (options.lastMod) timeText = fields[next++];
  const std::string_view nameText = fields[next++];
  const std::string_view folderText = fields[next++];
  if (!options.SizeLeads()) sizeText = fields[next++];
  if (!options.lastMod) timeText = fields[next++];

  int64_t size = 0, time = 0;
  uint64_t device = 0, inode = 0;
  uint32_t changeStamp = 0;
  std::string name, folder;
  if (!ParseNumber(sizeText, size) || !ParseNumber(timeText, time)) return false;
  if (!ParseIdentity(fields[kKeyFields - 1], device, inode, changeStamp)) return false;
  // A name must not be empty; the folder may be, and GetFullPath then gives the name alone.
  if (!UnescapeKeyField(nameText, name) || name.empty() || !UnescapeKeyField(folderText, folder)) return false;

  record.m_name.Assign(name);
  record.m_folder = CSharedText(std::move(folder));
  record.m_size = size;
  record.m_lastWriteTime = time;
  // The device's 32-bit rule applies to parsed keys as to found files.
  record.SetIdentity(device, inode);
  // ParseIdentity has already held the stamp within 24 bits.
  record.m_changeStamp = changeStamp;
  return true;
}
