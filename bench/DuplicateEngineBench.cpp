// The hot path of a scan: walking many small files, sorting their keys, and grouping many files of one size.
#include <benchmark/benchmark.h>

#include <xxhash.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/DupList.h"
#include "engine/FolderWalker.h"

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

std::optional<std::string> HashWholeFile(const std::string& path, int) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(XXH64(bytes.data(), bytes.size(), 0)));
  return std::string(text);
}

void BM_WalkManySmallFiles(benchmark::State& state) {
  static const BenchTree tree("walk", 200, 100, 1000, 16);
  int64_t files = 0;
  for (auto _ : state) {
    CFolderWalker::Hooks hooks;
    hooks.onFile = [&files](const std::string&, std::string_view, const struct stat&, uint32_t) { ++files; };
    CFolderWalker walker(WalkOptions{}, hooks);
    walker.Walk(tree.Root());
  }
  state.SetItemsProcessed(files);
}
BENCHMARK(BM_WalkManySmallFiles)->Unit(benchmark::kMillisecond);

void BM_SortAndMergeKeys(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CDupList list;
    MatchOptions options;
    options.contents = false;
    list.SetMatchOptions(options);
    for (int i = 0; i < files; ++i)
      list.AddFoundFile("name" + std::to_string(i % 977), "/some/folder/" + std::to_string(i % 131), i % 4093, 0, 1,
                        static_cast<uint64_t>(i) + 1);
    list.FinishRuns();
    list.CompareSortedStream(files);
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
    list.SetContentHasher(HashWholeFile);
    int32_t found = 0;
    CFolderWalker::Hooks hooks;
    hooks.onFile = [&](const std::string& folder, std::string_view name, const struct stat& st, uint32_t) {
      ++found;
      list.AddFoundFile(name, folder, st);
    };
    CFolderWalker walker(WalkOptions{}, hooks);
    walker.Walk(tree.Root());
    list.FinishRuns();
    list.CompareSortedStream(found);
    files += found;
    benchmark::DoNotOptimize(list.GetGroupCount());
  }
  state.SetItemsProcessed(files);
}
BENCHMARK(BM_GroupManyEqualSizeFiles)->Unit(benchmark::kMillisecond);

}  // namespace
