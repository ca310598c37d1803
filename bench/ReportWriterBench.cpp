// Writing a report of 100,000 duplicate files in each format, from the model to the renamed file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchFolder.h"
#include "engine/DupList.h"
#include "engine/ProjectSettings.h"
#include "platform/FileUtil.h"
#include "reports/CsvReportExporter.h"
#include "reports/HtmlReportExporter.h"
#include "reports/XmlReportExporter.h"

namespace {

// Total number of files in the model; ReportModel builds kFiles / 2 groups of two, and the files/s
// counter counts all of them once per iteration.
constexpr int kFiles = 100000;

// 50,000 groups of two files each, with hashes, in a thousand folders and a few extensions.
const CDupList& ReportModel() {
  // The lambda runs on the first call only and the list lives until the process ends, so all three
  // formats write the same model and building it is never inside a timed loop.
  static const std::unique_ptr<CDupList> list = [] {
    auto model = std::make_unique<CDupList>();
    static const char* const kExtensions[] = {".jpg", ".mp3", ".docx", ".pdf", ".bin"};
    for (int i = 0; i < kFiles / 2; ++i) {
      auto group = std::make_unique<CDupGroup>();
      const std::string name = "photo " + std::to_string(i) + kExtensions[i % 5];
      // Sizes repeat every 7919 groups: i = 7920 gives 1000 + 1 * 1024 = 2024 bytes, the same as i
      // = 1.
      const int64_t size = 1000 + (i % 7919) * 1024;
      for (int copy = 0; copy < 2; ++copy) {
        // The two copies lie in folders 500 apart modulo 1000: for i = 700, copy 0 goes to "folder
        // 700" and copy 1 to "folder 200"; the path also holds non-ASCII characters.
        CDupFileInfo file(name, "/home/user/图片/folder " + std::to_string((i + copy * 500) % 1000), size,
                          1124700000 + i);
        file.SetContentHash("0A1B2C3D4E5F60718293A4B5C6D7E8F9");
        group->AddFile(std::move(file));
      }
      model->AppendGroup(std::move(group));
    }
    return model;
  }();
  return *list;
}

template <typename Exporter>
void WriteReport(benchmark::State& state, const char* fileName) {
  // Set before each run so every format is measured with the same cluster size of 4096.
  SetClusterSize(4096);
  const CDupList& model = ReportModel();
  // The target stays the same across iterations, so each Run writes over the previous report.
  const CBenchFolder folder("gmr-report-bench");
  const std::string target = folder / fileName;
  for (auto _ : state) {
    // A fresh exporter for each iteration, so nothing from one Run carries into the next.
    Exporter exporter(model, CProjectSettings::GetInstance());
    // Only the HTML exporter has SetStyleSheetSource, so if constexpr keeps the other
    // instantiations compiling; the path lies in the bench folder and this code never creates it.
    if constexpr (std::is_same_v<Exporter, CHtmlReportExporter>) exporter.SetStyleSheetSource(folder / "none");
    exporter.SetTargetPath(target);
    exporter.SetColumnMask(kAllReportColumns);
    // A failed Run stops the benchmark with the exporter's own message.
    if (!exporter.Run()) state.SkipWithError(exporter.GetErrorText().c_str());
  }
  // kIsRate divides by the elapsed time: 3 iterations in 1.5 s give 300,000 / 1.5 = 200,000
  // files/s.
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kFiles) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

}  // namespace

static void BM_XmlReport100kFiles(benchmark::State& state) { WriteReport<CXmlReportExporter>(state, "r.xml"); }
BENCHMARK(BM_XmlReport100kFiles)->Unit(benchmark::kMillisecond);

static void BM_HtmlReport100kFiles(benchmark::State& state) { WriteReport<CHtmlReportExporter>(state, "r.html"); }
BENCHMARK(BM_HtmlReport100kFiles)->Unit(benchmark::kMillisecond);

static void BM_CsvReport100kFiles(benchmark::State& state) { WriteReport<CCsvReportExporter>(state, "r.csv"); }
BENCHMARK(BM_CsvReport100kFiles)->Unit(benchmark::kMillisecond);
