// Merges sorted run files into one sorted run file.
#include "engine/RunMerger.h"

#include <queue>
#include <string>

namespace {
constexpr size_t kCancelCheckLines = 4096;
}

bool CRunMerger::Merge(const std::vector<CDupFileTempStorage*>& inputs, CDupFileTempStorage& output,
                       const CCancelToken& cancel) {
  std::vector<std::string> pending(inputs.size());
  // The heap's top is the smallest pending line; among equal lines, the one of the latest run.
  const auto later = [&pending](size_t a, size_t b) {
    const int order = pending[a].compare(pending[b]);
    return order != 0 ? order > 0 : a < b;
  };
  std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heap(later);
  for (size_t i = 0; i < inputs.size(); ++i) {
    inputs[i]->OpenForRead();
    if (inputs[i]->ReadLine(pending[i])) heap.push(i);
  }

  output.WriteLines({});
  output.OpenForWrite();
  size_t written = 0;
  while (!heap.empty()) {
    if (++written % kCancelCheckLines == 0 && cancel.IsCancelled()) return false;
    const size_t top = heap.top();
    heap.pop();
    output.WriteLine(pending[top]);
    if (inputs[top]->ReadLine(pending[top])) heap.push(top);
  }
  output.Close();
  for (CDupFileTempStorage* input : inputs) input->Close();
  return !cancel.IsCancelled();
}
