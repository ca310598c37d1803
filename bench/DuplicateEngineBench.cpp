// The hot path of a scan: walking many small files, sorting their keys, and grouping many files of one size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/ContentHash.h"
#include "engine/DupComparer.h"
#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderWalker.h"
#include "engine/KeySorter.h"
#include "engine/NotifyHub.h"
#include "engine/ScanContext.h"
#include "engine/ScanErrorLog.h"

namespace {

/** A tree made once per process under the temporary folder and removed at exit. */
class BenchTree {
 public:
  BenchTree(const char* tag, int folders, int filesPerFolder, int contentClasses, size_t fileSize) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("geminor-bench-") + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_root = pattern;
    for (int f = 0; f < folders; ++f) {
      const std::string folder = m_root + "/d" + std::to_string(f);
      std::filesystem::create_directory(folder);
      for (int i = 0; i < filesPerFolder; ++i) {
        std::string content(fileSize, 'x');
        const std::string tag = std::to_string((f * filesPerFolder + i) % contentClasses);
        content.replace(content.size() - tag.size(), tag.size(), tag);
        std::ofstream(folder + "/file" + std::to_string(i) + ".dat", std::ios::binary) << content;
      }
    }
  }
  ~BenchTree() {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
};

/** A scan's context on the process's hub, event log and statistics (a benchmark is a process of its own). */
CScanContext& BenchScan() {
  static CScanContext scan(CNotifyHub::GetInstance(), CScanErrorLog::GetInstance(), CFileTypeStats::GetInstance());
  return scan;
}

/** Sorts and compares what `add` feeds the sorter into `list`, as a scan does after its walk. */
void SortAndCompare(CScanContext& scan, CDupList& list, const std::function<int32_t(CKeySorter&)>& add) {
  CKeySorter sorter(scan);
  const int32_t files = add(sorter);
  if (const std::unique_ptr<CDupFileTempStorage> stream = sorter.Finish())
    CDupComparer(scan, list).Compare(*stream, files);
}

// A walk of 20,000 files in 200 folders, by the threads that read folders (1: the walk alone).
void BM_WalkManySmallFiles(benchmark::State& state) {
  static const BenchTree tree("walk", 200, 100, 1000, 16);
  int64_t files = 0;
  for (auto _ : state) {
    CFolderWalker::Hooks hooks;
    hooks.onFile = [&files](const std::string&, std::string_view, const struct stat&, uint32_t) { ++files; };
    WalkOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    CFolderWalker walker(BenchScan(), options, hooks);
    walker.Walk(tree.Root());
  }
  state.SetItemsProcessed(files);
}
BENCHMARK(BM_WalkManySmallFiles)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_SortAndMergeKeys(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CDupList list;
    CScanContext& scan = BenchScan();
    scan.settings.match = MatchOptions();
    scan.settings.match.contents = false;
    SortAndCompare(scan, list, [files](CKeySorter& sorter) {
      for (int i = 0; i < files; ++i)
        sorter.Add("name" + std::to_string(i % 977), "/some/folder/" + std::to_string(i % 131), i % 4093, 0, 1,
                   static_cast<uint64_t>(i) + 1);
      return files;
    });
    benchmark::DoNotOptimize(list.GetDuplicateCount());
  }
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_SortAndMergeKeys)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GroupManyEqualSizeFiles(benchmark::State& state) {
  static const BenchTree tree("group", 20, 250, 500, 4096);
  int64_t files = 0;
  for (auto _ : state) {
    CDupList list;
    CScanContext& scan = BenchScan();
    scan.settings.match = MatchOptions();
    SortAndCompare(scan, list, [&scan, &files](CKeySorter& sorter) {
      int32_t found = 0;
      CFolderWalker::Hooks hooks;
      hooks.onFile = [&](const std::string& folder, std::string_view name, const struct stat& st, uint32_t) {
        ++found;
        sorter.Add(name, folder, st);
      };
      CFolderWalker walker(scan, WalkOptions{}, hooks);
      walker.Walk(tree.Root());
      files += found;
      return found;
    });
    benchmark::DoNotOptimize(list.GetGroupCount());
  }
  state.SetItemsProcessed(files);
}
BENCHMARK(BM_GroupManyEqualSizeFiles)->Unit(benchmark::kMillisecond);

// The user's hash over bytes in memory, by hash type (0 CRC32, 1 MD5, 2 Adler-32, 3 SHA-1).
void BM_ContentHash(benchmark::State& state) {
  const std::string bytes(1 << 20, 'h');
  for (auto _ : state) {
    std::unique_ptr<CContentHash> hash = CContentHash::Make(static_cast<HashType>(state.range(0)));
    for (int i = 0; i < 16; ++i) hash->Update(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(hash->FinalText());
  }
  state.SetBytesProcessed(state.iterations() * 16 * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ContentHash)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
