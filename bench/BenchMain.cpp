// Benchmark entry point: a QApplication on the offscreen platform that lives inside main, and a private
// settings store and data folder, so that no benchmark touches the user's settings and the process ends
// cleanly (the application goes before the process-wide objects of the libraries it uses).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

/** A temporary folder for the run's settings and data, removed when main returns. */
class CBenchHome {
 public:
  CBenchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gmr-bench-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  ~CBenchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  std::string operator/(const char* name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const CBenchHome home;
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
