// Size and number texts are drawn for every visible result row and every report line.
#include <benchmark/benchmark.h>

#include "platform/FileUtil.h"
#include "platform/NumberFormatter.h"

static void BM_FormatSizeKilobytes(benchmark::State& state) {
  // The value is incremented on every call, so each call formats a different number.
  int64_t bytes = 123456789;
  for (auto _ : state) benchmark::DoNotOptimize(CFileUtil::FormatSizeAs(bytes++, ESizeDisplay::Kilobytes));
}
BENCHMARK(BM_FormatSizeKilobytes);

static void BM_FormatSizeAutomatic(benchmark::State& state) {
  int64_t bytes = 123456789;
  // Same start value and step as the kilobytes case, so the two benchmarks differ only in the
  // display mode.
  for (auto _ : state) benchmark::DoNotOptimize(CFileUtil::FormatSizeAs(bytes++, ESizeDisplay::Automatic));
}
BENCHMARK(BM_FormatSizeAutomatic);

static void BM_GroupedNumber(benchmark::State& state) {
  int64_t n = 1234567890;
  // Goes through the shared formatter instance, as each row or line would.
  for (auto _ : state) benchmark::DoNotOptimize(CNumberFormatter::GetInstance().Format(n++));
}
BENCHMARK(BM_GroupedNumber);
