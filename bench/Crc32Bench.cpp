// CRC-32 throughput: zlib's tables against the two foldings the content comparison chooses from, on buffers the
// size of a small file, a head read and a large read.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/Crc32.h"

namespace {

std::vector<unsigned char> Bytes(size_t size) {
  std::mt19937 random(7);
  std::vector<unsigned char> bytes(size);
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
  return bytes;
}

void Crc32Throughput(benchmark::State& state, CCrc32::Method method) {
  if (!CCrc32::Available(method)) {
    state.SkipWithError("this processor lacks the instructions");
    return;
  }
  const std::vector<unsigned char> bytes = Bytes(static_cast<size_t>(state.range(0)));
  uint32_t crc = 0;
  for (auto _ : state) benchmark::DoNotOptimize(crc = CCrc32::UpdateWith(method, crc, bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Crc32Zlib(benchmark::State& state) { Crc32Throughput(state, CCrc32::Method::Tables); }
BENCHMARK(BM_Crc32Zlib)->Arg(4096)->Arg(64 << 10)->Arg(1 << 20);

void BM_Crc32Folded(benchmark::State& state) { Crc32Throughput(state, CCrc32::Method::Folding); }
BENCHMARK(BM_Crc32Folded)->Arg(4096)->Arg(64 << 10)->Arg(1 << 20);

void BM_Crc32WideFolded(benchmark::State& state) { Crc32Throughput(state, CCrc32::Method::WideFolding); }
BENCHMARK(BM_Crc32WideFolded)->Arg(4096)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
