// The two file tests of the result manager.
#include "fileops/ProtectionChecks.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/WorkerPool.h"
#include "platform/FileAttributes.h"
#include "platform/FileUtil.h"
#include "platform/PathParts.h"
#include "platform/RegularFile.h"
#include "settings/ProtectionSettings.h"

bool IsProtectedFile(const std::string& path) {
  // A system attribute decides alone; otherwise the name with its extension is matched against the
  // masks, and an empty name matches none.
  if ((GetFileAttributesOf(path) & FILE_ATTRIBUTE_SYSTEM) != 0) return true;
  const CPathParts parts(path);
  const std::string name = parts.GetFileName() + parts.GetExt();
  if (name.empty()) return false;
  return CProtectionSettings::GetInstance().MatchesAnyMask(name);
}

bool IsReadOnlyFile(const std::string& path) { return (GetFileAttributesOf(path) & FILE_ATTRIBUTE_READONLY) != 0; }

CProtectionFindings FindProtectedFiles(const std::vector<CMarkedFile>& files, bool wantProtected, bool wantReadOnly,
                                       unsigned threads, const CCancelToken* stop, std::atomic<size_t>* done) {
  // Work goes out in blocks of 1024 files, e.g. 5000 files make five blocks; the early stop is
  // checked once per block, so a started block runs to its end.
  constexpr size_t kBlock = 1024;
  std::atomic<bool> anyProtected{false}, anyReadOnly{false};
  const CProtectionSettings& protection = CProtectionSettings::GetInstance();
  // True when cancelled, or once every wanted test has found a file; a test not wanted counts as
  // found.
  const auto finished = [&] {
    return (stop != nullptr && stop->IsCancelled()) ||
           ((!wantProtected || anyProtected.load(std::memory_order_relaxed)) &&
            (!wantReadOnly || anyReadOnly.load(std::memory_order_relaxed)));
  };
  // The same answers as IsProtectedFile and IsReadOnlyFile, from one lstat: a file that cannot be examined
  // is both; the system trees go by the path, the masks by the name.
  const auto work = [&](size_t begin, size_t end) {
    if (finished()) return;
    for (size_t i = begin; i < end; ++i) {
      const std::string& path = files[i].path;
      struct stat st {};
      const bool examined = StatPath(path, st, false) == 0;
      if (wantReadOnly && (!examined || IsReadOnlyMode(st.st_mode))) anyReadOnly.store(true);
      if (wantProtected) {
        const std::string name = CFileUtil::GetFileNamePart(path);
        if (!examined || IsSystemPath(path) || (!name.empty() && protection.MatchesAnyMask(name)))
          anyProtected.store(true);
      }
    }
    // Counts only blocks that ran; blocks skipped by the early stop add nothing.
    if (done != nullptr) done->fetch_add(end - begin, std::memory_order_relaxed);
  };
  // With neither test wanted nothing is looked at and both findings are false; threads 0 runs as
  // 1.
  if (wantProtected || wantReadOnly)
    CWorkerPool::Shared().ParallelForBlocks(files.size(), kBlock, work, std::max(threads, 1u));
  return {anyProtected.load(), anyReadOnly.load()};
}
