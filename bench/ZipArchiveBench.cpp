// Zipping many small marked files: write, read back and check, per file the cost of one entry.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fileops/MarkedFile.h"
#include "fileops/ZipArchiveJob.h"
#include "platform/FileTime.h"

namespace {

/** A folder of `count` files of `size` bytes each, removed at the end. */
class SmallFiles {
 public:
  SmallFiles(int count, int size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "geminor-zipbench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder.
    m_folder = ::mkdtemp(pattern.data());
    const std::string content(static_cast<size_t>(size), 'x');
    for (int i = 0; i < count; ++i) {
      const std::string path = m_folder + "/file" + std::to_string(i) + ".txt";
      std::FILE* out = std::fopen(path.c_str(), "wb");
      std::fwrite(content.data(), 1, content.size(), out);
      // The index after the filler makes every file's content differ: file 12 holds 1024 'x' then
      // "12", so it is 1026 bytes.
      std::fprintf(out, "%d", i);
      std::fclose(out);
      // stat runs after fclose, so the recorded size and modification time match the finished file
      // on disk.
      struct stat st {};
      ::stat(path.c_str(), &st);
      CMarkedFile file;
      file.path = path;
      file.device = st.st_dev;
      file.inode = st.st_ino;
      file.size = st.st_size;
      file.lastWriteTime = TimeFromTimespec(st.st_mtim);
      m_files.push_back(file);
    }
  }
  ~SmallFiles() { std::filesystem::remove_all(m_folder); }
  const std::vector<CMarkedFile>& Files() const { return m_files; }
  // The archive sits beside the folder rather than inside it, so it is never among the files it
  // zips; the loop unlinks it after each run.
  std::string ZipPath() const { return m_folder + ".zip"; }

 private:
  std::string m_folder;
  std::vector<CMarkedFile> m_files;
};

}  // namespace

static void BM_ZipSmallFiles(benchmark::State& state) {
  const SmallFiles files(static_cast<int>(state.range(0)), 1024);
  CCancelToken cancel;
  for (auto _ : state) {
    // A new job for each iteration over the same marked files; the two false flags are passed as
    // is.
    const CZipJobOutcome outcome = CZipArchiveJob(files.ZipPath(), files.Files(), false, false).Run(cancel);
    if (!outcome.archiveWritten) state.SkipWithError(outcome.error.c_str());
    // Removing the archive is untimed, so each timed run writes to a path with no archive yet.
    state.PauseTiming();
    ::unlink(files.ZipPath().c_str());
    state.ResumeTiming();
  }
  // For example, Arg(1000) with 4 iterations gives 4,000 items, so the rate is per zipped file.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZipSmallFiles)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
