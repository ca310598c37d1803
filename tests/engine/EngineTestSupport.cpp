// Helpers for the duplicate engine tests.
#include "tests/engine/EngineTestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "engine/ContentHash.h"
#include "engine/DupComparer.h"
#include "engine/KeySorter.h"

// The hook records, under the shared mutex, one open for each Open step and, for every other step,
// the byte range, a count per step and the bytes read; it then calls then, outside the lock, with
// the same arguments. The lambda holds its own copy of m_shared.
ContentCheckOptions ReadRecorder::Options(ContentReadHook then) {
  ContentCheckOptions options;
  options.readHook = [shared = m_shared, then](const std::string& path, EContentStep step, int64_t offset,
                                               int64_t length) {
    {
      std::lock_guard lock(shared->mutex);
      FileReads& file = shared->reads[path];
      if (step == EContentStep::Open) {
        ++file.opens;
      } else {
        file.ranges.emplace_back(offset, length);
        ++file.reads[step];
        file.bytes += length;
      }
    }
    if (then) then(path, step, offset, length);
  };
  return options;
}

// Returns a copy made under the lock, so a caller can read it while worker threads still record.
std::map<std::string, FileReads> ReadRecorder::Reads() const {
  std::lock_guard lock(m_shared->mutex);
  return m_shared->reads;
}

// Fails on the first path, in map order, opened other than once or whose sorted ranges overlap:
// (0, 4096) then (4000, 100) fails since 0 + 4096 > 4000, while (4096, 10) after it passes. An
// empty map passes.
bool ReadRecorder::EachFileOpenedAndReadOnce(const std::map<std::string, FileReads>& reads, std::string& why) {
  for (const auto& [path, file] : reads) {
    if (file.opens != 1) {
      why = path + " opened " + std::to_string(file.opens) + " times";
      return false;
    }
    std::vector<std::pair<int64_t, int64_t>> ranges = file.ranges;
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i) {
      if (ranges[i - 1].first + ranges[i - 1].second > ranges[i].first) {
        why = path + " read twice at " + std::to_string(ranges[i].first);
        return false;
      }
    }
  }
  return true;
}

namespace {
// Ignores every byte and always ends with the same text, so all files share one hash.
class CCollidingHash final : public CContentHash {
 public:
  void Update(const void*, size_t) override {}
  std::string FinalText() override { return "DEADBEEF"; }
};
}  // namespace

// The factory ignores the HashType it is asked for.
ContentHashFactory CollidingHash() {
  return [](HashType) -> std::unique_ptr<CContentHash> { return std::make_unique<CCollidingHash>(); };
}

// Copies the log's entries into ScanEvents, narrowing the error code to int.
std::vector<ScanEvent> TestScanContext::Events() const {
  std::vector<ScanEvent> events;
  for (const CScanErrorEntry& entry : log.Entries())
    events.push_back({entry.text, entry.severity, static_cast<int>(entry.errorCode), entry.hasCode});
  return events;
}

TestScanResult TestScan::Run(CDupList& list) const {
  TestScanContext context;
  return Run(list, context);
}

// Resets the list, copies the test's options into the context's settings, walks each scan path
// into one key sorter, and compares only when every Add succeeded and Finish returned a stream;
// groups are then made root-relative and sorted.
TestScanResult TestScan::Run(CDupList& list, TestScanContext& context) const {
  TestScanResult result;
  list.Reset();
  CScanContext& scan = context.scan;
  scan.settings.match = options;
  scan.settings.content = content;
  scan.settings.tempFolder = tempFolder;
  scan.settings.runKeys = runKeys;
  // Without descriptors the context keeps its own shares.
  if (descriptors) scan.settings.descriptors = *descriptors;

  CKeySorter sorter(scan);
  bool addFailed = false;
  CFolderWalker::Hooks hooks;
  hooks.onFile = [&](const std::string& folder, std::string_view name, const struct stat& st, uint32_t) {
    ++result.files;
    // A failed Add does not stop the walk, but no stream is taken afterwards.
    if (!sorter.Add(name, folder, st)) addFailed = true;
  };
  CFolderWalker walker(scan, walk, hooks);
  for (const std::string& path : scanPaths) walker.Walk(path);

  const std::unique_ptr<CDupFileTempStorage> stream = addFailed ? nullptr : sorter.Finish();
  if (stream) {
    if (beforeCompare) beforeCompare();
    // Completed only if Compare returns true and the scan was not cancelled meanwhile.
    result.completed = CDupComparer(scan, list).Compare(*stream, result.files) && !scan.IsCancelled();
  } else {
    result.completed = !scan.IsCancelled();
  }
  result.events = context.Events();

  // Paths under the root lose the root and its slash; any other path stays full.
  const std::string prefix = root + "/";
  for (const auto& group : list.GetGroups()) {
    std::vector<std::string> paths;
    for (const CDupFileInfo& file : group->GetFiles()) {
      std::string path = file.GetFullPath();
      if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size());
      paths.push_back(path);
    }
    // Sorting members and then groups makes the result independent of the order the engine
    // produced.
    std::sort(paths.begin(), paths.end());
    result.groups.push_back(paths);
  }
  std::sort(result.groups.begin(), result.groups.end());
  result.groupCount = list.GetGroupCount();
  result.duplicateCount = list.GetDuplicateCount();
  result.totalSize = list.GetTotalSize();
  return result;
}

// With descriptors 0 to 2 and 4 open, 3, 5 and 6 free, and spare 2, the loop counts 3 and 5 and
// stops at 6, so only 3 and 5 can still be opened. If fewer free numbers lie below the current
// limit, the limit stays; m_set is true only when setrlimit succeeds.
DescriptorLimit::DescriptorLimit(size_t spare) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  m_old = limit.rlim_cur;
  // New descriptors take the lowest free numbers: the limit goes just below the free one after `spare` of them.
  rlim_t number = 0;
  for (size_t free = 0; number < limit.rlim_cur; ++number) {
    if (::fcntl(static_cast<int>(number), F_GETFD) != -1 || errno != EBADF) continue;
    if (free == spare) break;
    ++free;
  }
  limit.rlim_cur = number;
  m_set = setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Restores the saved soft limit only if the constructor set one; the hard limit is left as it is.
DescriptorLimit::~DescriptorLimit() {
  if (!m_set) return;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = m_old;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// Counts this process's descriptors whose /proc/self/fd link target starts with root; links that
// cannot be read are skipped.
size_t OpenDescriptorsUnder(const std::string& root) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(root, 0) == 0) ++count;
  }
  return count;
}

// Default match options with the contents key turned off.
MatchOptions NamesAndSizes() {
  MatchOptions options;
  options.contents = false;
  return options;
}

std::string Numbered(const char* prefix, int number) {
  std::string text(prefix);
  text += std::to_string(number);
  return text;
}

// Lists names starting with "gmr" and ending with ".tmp"; the length check keeps substr in range,
// and a missing folder gives an empty list through ec.
std::vector<std::string> TempRunFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("gmr", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") names.push_back(name);
  }
  return names;
}
