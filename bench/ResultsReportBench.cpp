// Population and sorting of the results report with 1,000,000 duplicate files in 500,000 groups.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/DupList.h"
#include "platform/FileUtil.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "results/ResultsModel.h"

namespace {
constexpr int64_t kGroups = 500000;

/** A list of kGroups pairs with varied names, folders, sizes and times, built once. */
const CDupList& LargeList() {
  static const std::unique_ptr<CDupList> list = [] {
    auto built = std::make_unique<CDupList>();
    for (int64_t g = 0; g < kGroups; ++g) {
      auto group = std::make_unique<CDupGroup>();
      const std::string name = "File_" + std::to_string((g * 7919) % kGroups) + (g % 3 == 0 ? ".JPG" : ".txt");
      const int64_t size = (g * 104729) % 5000000000LL;
      for (int copy = 0; copy < 2; ++copy)
        group->AddFile(CDupFileInfo(name, "/data/folder" + std::to_string((g + copy * 31) % 5000), size,
                                    1600000000 + (g * 13 + copy) % 100000000));
      built->AppendGroup(std::move(group));
    }
    return built;
  }();
  return *list;
}

void BM_ModelPopulateGroupedByName(benchmark::State& state) {
  SetClusterSize(4096);
  const CDupList& list = LargeList();
  CResultsModel model;
  for (auto _ : state) {
    model.LoadRecords(list, true);
    model.SetGroupColumn(kColName);
    model.SetSortColumn(static_cast<int>(state.range(0)), Qt::AscendingOrder);
    model.Populate();
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_ModelPopulateGroupedByName)
    ->Arg(-1)
    ->Arg(kColSize)
    ->Arg(kColModified)
    ->Arg(kColFolder)
    ->Unit(benchmark::kMillisecond);

void BM_ModelResortBySize(benchmark::State& state) {
  SetClusterSize(4096);
  CResultsModel model;
  model.LoadRecords(LargeList(), true);
  model.SetGroupColumn(-1);
  Qt::SortOrder order = Qt::AscendingOrder;
  for (auto _ : state) {
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    model.SetSortColumn(kColSize, order);
    model.Populate();
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_ModelResortBySize)->Unit(benchmark::kMillisecond);

void BM_ViewPopulateAndPaint(benchmark::State& state) {
  SetClusterSize(4096);
  CPairhoundView view(nullptr, const_cast<CDupList*>(&LargeList()));
  view.resize(1000, 700);
  for (auto _ : state) {
    view.Populate();
    benchmark::DoNotOptimize(view.grab());
  }
  state.counters["rows"] = view.Model()->rowCount();
}
BENCHMARK(BM_ViewPopulateAndPaint)->Unit(benchmark::kMillisecond);
}  // namespace
