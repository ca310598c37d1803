// The hot path of a scan: walking many small files, sorting their keys, and grouping many files of one size.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ContentHash.h"
#include "engine/DupComparer.h"
#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/FolderWalker.h"
#include "engine/KeySorter.h"
#include "engine/NotifyHub.h"
#include "engine/ScanContext.h"
#include "engine/ScanErrorLog.h"
#include "engine/WorkerPool.h"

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

// A walk of 20,000 files in 200 folders, by the threads of the scan's pool, which read folders (1: the walk alone).
void BM_WalkManySmallFiles(benchmark::State& state) {
  static const BenchTree tree("walk", 200, 100, 1000, 16);
  CScanContext& scan = BenchScan();
  scan.settings.content.threads = static_cast<unsigned>(state.range(0));
  int64_t files = 0;
  for (auto _ : state) {
    CFolderWalker::Hooks hooks;
    hooks.onFile = [&files](const std::string&, std::string_view, const struct stat&, uint32_t) { ++files; };
    CFolderWalker walker(scan, WalkOptions{}, hooks);
    walker.Walk(tree.Root());
  }
  scan.settings.content.threads = 0;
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

/** Files of many sizes, a few a size, like a system folder: the comparison goes through many small blocks. */
class ManySizesTree {
 public:
  struct File {
    std::string folder;
    std::string name;
    struct stat st {};
  };

  ManySizesTree() : m_tree("sizes", 0, 0, 1, 0) {
    for (int i = 0; i < kFiles; ++i) {
      const std::string folder = m_tree.Root() + "/d" + std::to_string(i % 60);
      std::filesystem::create_directories(folder);
      const int size = 200 + (i / 4) * 3;
      // Of the four files of a size, two are equal; the others differ in their last byte.
      std::string content(static_cast<size_t>(size), static_cast<char>('a' + size % 26));
      if (i % 4 >= 2) content.back() = static_cast<char>('0' + i % 4);
      std::string name = "f";
      name.append(std::to_string(i)).append(".dat");
      std::ofstream(folder + "/" + name, std::ios::binary) << content;
      File file{folder, name, {}};
      if (::stat((folder + "/" + name).c_str(), &file.st) != 0) std::abort();
      m_files.push_back(std::move(file));
    }
  }
  const std::vector<File>& Files() const { return m_files; }

 private:
  static constexpr int kFiles = 24000;
  BenchTree m_tree;
  std::vector<File> m_files;
};

// Sorting and comparing the contents of 24,000 files in 6,000 blocks of one size (the walk is done once, outside).
void BM_CompareManySmallBlocks(benchmark::State& state) {
  static const ManySizesTree tree;
  for (auto _ : state) {
    CDupList list;
    CScanContext& scan = BenchScan();
    scan.settings.match = MatchOptions();
    scan.settings.match.names = false;
    SortAndCompare(scan, list, [](CKeySorter& sorter) {
      for (const ManySizesTree::File& file : tree.Files()) sorter.Add(file.name, file.folder, file.st);
      return static_cast<int32_t>(tree.Files().size());
    });
    if (list.GetGroupCount() != tree.Files().size() / 4) {
      state.SkipWithError(("wrong group count " + std::to_string(list.GetGroupCount())).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.Files().size()));
}
BENCHMARK(BM_CompareManySmallBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loops of short items run by one or two callers at once on one pool of the machine's size.
void BM_PoolLoopsOfSeveralCallers(benchmark::State& state) {
  CWorkerPool pool;
  const int callers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int c = 0; c < callers; ++c)
      threads.emplace_back([&pool, callers] {
        for (int loop = 0; loop < 400 / callers; ++loop) {
          std::vector<uint64_t> sums(256);
          pool.ParallelFor(sums.size(), [&sums](size_t i) {
            uint64_t x = i + 1;
            for (int k = 0; k < 2000; ++k) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            sums[i] = x;
          });
          benchmark::DoNotOptimize(sums.data());
        }
      });
    for (std::thread& thread : threads) thread.join();
  }
}
BENCHMARK(BM_PoolLoopsOfSeveralCallers)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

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
