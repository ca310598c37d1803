// Population and sorting of the results report with 1,000,000 duplicate files in 500,000 groups.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/LargeResults.h"
#include "engine/DupList.h"
#include "platform/FileUtil.h"
#include "results/PairhoundView.h"
#include "results/ResultColumns.h"
#include "results/ResultsModel.h"

namespace {

/** Loads the shared list's records into a model and populates it, grouped and sorted as given. */
void PopulateFromScratch(benchmark::State& state, int groupColumn, int sortColumn) {
  SetClusterSize(4096);
  const CDupList& list = LargeList();
  // Created once, but each iteration reloads the records, so every Populate starts from freshly
  // loaded data.
  CResultsModel model;
  for (auto _ : state) {
    model.LoadRecords(list, true);
    model.SetGroupColumn(groupColumn);
    model.SetSortColumn(sortColumn, Qt::AscendingOrder);
    model.Populate();
    // Using the row count keeps the population from being treated as dead work.
    benchmark::DoNotOptimize(model.rowCount());
  }
  // Reports the row count left by the last iteration.
  state.counters["rows"] = model.rowCount();
}

void BM_ModelPopulateGroupedByName(benchmark::State& state) {
  // Grouping stays fixed on the name column; the argument is passed as is as the sort column.
  PopulateFromScratch(state, kColName, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ModelPopulateGroupedByName)
    ->Arg(-1)
    ->Arg(kColSize)
    ->Arg(kColModified)
    ->Arg(kColFolder)
    ->Unit(benchmark::kMillisecond);

// The argument is the group column, with the sort column fixed at -1.
void BM_ModelPopulateGroupedBy(benchmark::State& state) { PopulateFromScratch(state, static_cast<int>(state.range(0)), -1); }
BENCHMARK(BM_ModelPopulateGroupedBy)
    ->Arg(kColName)
    ->Arg(kColSize)
    ->Arg(kColModified)
    ->Arg(kColHash)
    ->Arg(kColType)
    ->Arg(kColFolder)
    ->Unit(benchmark::kMillisecond);

void BM_ModelResortBySize(benchmark::State& state) {
  SetClusterSize(4096);
  CResultsModel model;
  // Records are loaded once outside the loop, so the timing covers only re-sorting and
  // repopulating.
  model.LoadRecords(LargeList(), true);
  model.SetGroupColumn(-1);
  Qt::SortOrder order = Qt::AscendingOrder;
  for (auto _ : state) {
    // The order flips on every iteration (descending first), so no iteration sorts rows that are
    // already in the requested order.
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    model.SetSortColumn(kColSize, order);
    model.Populate();
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_ModelResortBySize)->Unit(benchmark::kMillisecond);

void BM_ViewPopulateAndPaint(benchmark::State& state) {
  SetClusterSize(4096);
  // The constructor takes a mutable list pointer, hence the const_cast of the shared list.
  CPairhoundView view(nullptr, const_cast<CDupList*>(&LargeList()));
  // A fixed size, so every grab paints the same visible area.
  view.resize(1000, 700);
  for (auto _ : state) {
    view.Populate();
    // grab renders the widget into a pixmap, which puts painting the visible rows inside the timed
    // loop.
    benchmark::DoNotOptimize(view.grab());
  }
  // Row count of the view's model after its last populate.
  state.counters["rows"] = view.Model()->rowCount();
}
BENCHMARK(BM_ViewPopulateAndPaint)->Unit(benchmark::kMillisecond);
}  // namespace
