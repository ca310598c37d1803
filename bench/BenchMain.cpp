// Benchmark entry point: a QApplication on the offscreen platform that lives inside main, and a private
// settings store and data folder, so that no benchmark touches the user's settings and the process ends
// cleanly (the application goes before the process-wide objects of the libraries it uses).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "bench/BenchFolder.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const CBenchFolder home("gmr-bench-home");
  setenv("GEMINOR_CONFIG_DIR", (home / "config").c_str(), 1);
  setenv("GEMINOR_HOME", (home / "data").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
