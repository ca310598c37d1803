// Helpers for the duplicate engine tests.
#include "tests/engine/EngineTestSupport.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

ContentHashFn TestHasher::Function() {
  auto calls = m_calls;
  return [calls](const std::string& path, int) -> std::optional<std::string> {
    ++(*calls)[path];
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(XXH64(bytes.data(), bytes.size(), 0)));
    return std::string(text);
  };
}

ContentHashFn CollidingHasher() {
  return [](const std::string& path, int) -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string("DEADBEEF");
  };
}

TestScanResult TestScan::Run(CDupList& list) const {
  TestScanResult result;
  list.Reset();
  list.SetMatchOptions(options);
  list.SetContentHasher(hasher);
  list.SetTempFolder(tempFolder);
  list.SetEventSink([&result](const ScanEvent& event) { result.events.push_back(event); });
  list.SetGroupFoundHandler(nullptr);

  bool addFailed = false;
  CFolderWalker::Hooks hooks;
  hooks.onFile = [&](const std::string& folder, std::string_view name, const struct stat& st, uint32_t) {
    ++result.files;
    if (!list.AddFoundFile(name, folder, st)) addFailed = true;
  };
  hooks.onEvent = [&result](const ScanEvent& event) { result.events.push_back(event); };
  CFolderWalker walker(walk, hooks);
  for (const std::string& path : scanPaths) walker.Walk(path);

  if (addFailed || !list.FinishRuns()) return result;
  if (beforeCompare) beforeCompare();
  result.completed = list.CompareSortedStream(result.files);

  const std::string prefix = root + "/";
  for (const auto& group : list.GetGroups()) {
    std::vector<std::string> paths;
    for (const CDupFileInfo& file : group->GetFiles()) {
      std::string path = file.GetFullPath();
      if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size());
      paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    result.groups.push_back(paths);
  }
  std::sort(result.groups.begin(), result.groups.end());
  result.groupCount = list.GetGroupCount();
  result.duplicateCount = list.GetDuplicateCount();
  result.totalSize = list.GetTotalSize();
  return result;
}

std::vector<std::string> TempRunFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("gmr", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") names.push_back(name);
  }
  return names;
}
