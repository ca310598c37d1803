// The start of the whole program: an unattended run of a project whose only folder is empty, so that nearly all
// of its time is the program's start and end (loading its libraries, building what the run uses, writing an
// empty report). Each iteration starts the real `geminor` beside this benchmark and waits for its end.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "engine/ProjectSettings.h"
#include "platform/FileUtil.h"

extern char** environ;

namespace {

/** Runs `args` (the program first) to its end; false when it could not start or did not end with status 0. */
bool RunToEnd(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/** The processor time, user and system, that the ended children of this process used so far, in seconds. */
double ChildrenProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// `geminor -project:<empty folder's project> -csv:<report> -exit`; the processor time the runs used is
// reported beside the wall time, since a busy machine stretches the one more than the other.
void BM_UnattendedRunOfAnEmptyFolder(benchmark::State& state) {
  const CBenchFolder folder("gmr-bench-start");
  std::filesystem::create_directory(folder / "empty");
  CProjectSettings project;
  project.ScanPaths.Add(folder / "empty", 1);
  project.Write(folder / "empty.gmr");
  const std::string program = CFileUtil::GetAppFolder() + "geminor";
  const std::vector<std::string> args = {program, "-project:" + (folder / "empty.gmr"),
                                         "-csv:" + (folder / "report.csv"), "-exit"};
  const double processorBefore = ChildrenProcessorSeconds();
  for (auto _ : state) {
    if (!RunToEnd(args)) {
      state.SkipWithError("the program did not end with status 0");
      break;
    }
  }
  state.counters["cpu_ms_per_run"] = benchmark::Counter((ChildrenProcessorSeconds() - processorBefore) * 1000 /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UnattendedRunOfAnEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
