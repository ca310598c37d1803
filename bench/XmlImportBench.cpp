// Reading an XML report of 100,000 duplicate files back into a duplicate list.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchFolder.h"
#include "engine/DupList.h"
#include "engine/FileTypeStats.h"
#include "engine/ProjectSettings.h"
#include "engine/ScanErrorLog.h"
#include "reports/XmlReportExporter.h"
#include "reports/XmlReportReader.h"

namespace {

// Each group holds two files, so the items counter is iterations * kGroups * 2.
constexpr int kGroups = 50000;

// The report of 50,000 groups of two files each, with hashes and CJK folders, written once and
// removed with its folder when the process ends.
class CBenchReport {
 public:
  // m_folder is declared before m_path, so it is constructed first and can be used to build the
  // path here.
  CBenchReport() : m_path(m_folder / "report.xml") {
    CDupList model;
    for (int i = 0; i < kGroups; ++i) {
      auto group = std::make_unique<CDupGroup>();
      for (int copy = 0; copy < 2; ++copy) {
        std::string name("photo ");
        name.append(std::to_string(i)).append(".jpg");
        std::string folder("/home/user/图片/folder ");
        folder.append(std::to_string(copy));
        CDupFileInfo file(name, folder, 4096 + i, 1124700000 + i);
        file.SetContentHash("0A1B2C3D4E5F60718293A4B5C6D7E8F9");
        group->AddFile(std::move(file));
      }
      model.AppendGroup(std::move(group));
    }
    CXmlReportExporter exporter(model, CProjectSettings::GetInstance());
    exporter.SetTargetPath(m_path);
    exporter.SetColumnMask(kAllReportColumns);
    // There is no benchmark state to report to at this point, so a failed write ends the process.
    if (!exporter.Run()) std::abort();
  }
  const std::string& Path() const { return m_path; }

 private:
  CBenchFolder m_folder{"gmr-import-bench"};
  std::string m_path;
};

const std::string& ReportPath() {
  // Written on the first call, before the timed loop, and destroyed at process exit together with
  // its folder.
  static const CBenchReport report;
  return report.Path();
}

void BM_ImportXmlReport(benchmark::State& state) {
  const std::string& path = ReportPath();
  // Never cancelled, so every Read is free to run to its end.
  const CCancelToken cancel;
  for (auto _ : state) {
    // A new list, stats and log for each iteration, so each read fills empty containers.
    CDupList list;
    CFileTypeStats stats;
    CScanErrorLog log;
    CXmlReportReader reader(list, stats, log);
    reader.SetErrorFilePath({});
    const XmlImportOutcome outcome = reader.Read(path, cancel);
    // Any status other than Completed stops the benchmark.
    if (outcome.status != EImportStatus::Completed) state.SkipWithError("the report did not read");
    benchmark::DoNotOptimize(list.GetGroupCount());
  }
  // For example, 5 iterations give 5 * 50,000 * 2 = 500,000 items.
  state.SetItemsProcessed(state.iterations() * kGroups * 2);
}
BENCHMARK(BM_ImportXmlReport)->Unit(benchmark::kMillisecond);

}  // namespace
