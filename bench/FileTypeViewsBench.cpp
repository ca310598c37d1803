// Speed of the file-type views' data work: sorting the report's rows and choosing a chart's top N.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "filetypes/FileTypesReportModel.h"
#include "filetypes/TopNSet.h"

namespace {

// Builds `count` rows from a fixed seed, so every run sorts the same data; extensions ".0", ".1",
// … are distinct, and the 24-byte buffer holds the dot and any size_t's digits.
std::vector<SFileTypeReportRow> MakeRows(size_t count) {
  std::mt19937_64 random(42);
  std::vector<SFileTypeReportRow> rows(count);
  for (size_t i = 0; i < count; ++i) {
    SFileTypeReportRow& row = rows[i];
    char extension[24];
    std::snprintf(extension, sizeof extension, ".%zu", i);
    row.extension = extension;
    row.fileCount = static_cast<int32_t>(random() % 100000);
    // Total sizes stay below 2^40; only this column is sorted, so the duplicate fields are simply
    // derived or fixed.
    row.totalSize = static_cast<int64_t>(random() % (int64_t{1} << 40));
    row.dupCount = static_cast<int32_t>(random() % 100);
    row.dupSize = row.totalSize / 3;
    row.dupShare = 33.3;
  }
  return rows;
}

void BM_ReportModelSortBySize(benchmark::State& state) {
  const std::vector<SFileTypeReportRow> rows = MakeRows(static_cast<size_t>(state.range(0)));
  CFileTypesReportModel model;
  model.SetShowAll(true);
  model.SetRecords(rows);
  // Flipping the order each iteration makes every sort reverse the previous one, never sorting
  // rows already in order.
  Qt::SortOrder order = Qt::AscendingOrder;
  for (auto _ : state) {
    model.sort(CFileTypesReportModel::kSizeColumn, order);
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    benchmark::DoNotOptimize(model.RowAt(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReportModelSortBySize)->Arg(1000)->Arg(100000);

void BM_TopNSetOfManyEntries(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<uint32_t> keys(static_cast<size_t>(state.range(0)));
  for (uint32_t& key : keys) key = random();
  TopNSet set;
  for (auto _ : state) {
    // Resetting inside the loop makes each iteration fill an empty set at the largest capacity,
    // with the key's index as its value.
    set.Reset(TopNSet::kMaxCapacity);
    for (size_t i = 0; i < keys.size(); ++i) set.Put(keys[i], i);
    benchmark::DoNotOptimize(set.SortedDescending());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TopNSetOfManyEntries)->Arg(10000)->Arg(1000000);

}  // namespace
