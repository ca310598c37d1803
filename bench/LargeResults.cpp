// The large duplicate lists the results benchmarks share.
#include "bench/LargeResults.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/DupList.h"

// Built on the first call into a function-local static and kept until the process ends.
const CDupList& LargeList() {
  static const std::unique_ptr<CDupList> list = [] {
    auto built = std::make_unique<CDupList>();
    for (int64_t g = 0; g < kLargeGroups; ++g) {
      auto group = std::make_unique<CDupGroup>();
      // 7919 shares no factor with 500,000, so each group gets its own name number (g = 1 gives
      // "File_7919.txt"); every third group ends in ".JPG".
      const std::string name = "File_" + std::to_string((g * 7919) % kLargeGroups) + (g % 3 == 0 ? ".JPG" : ".txt");
      const int64_t size = (g * 104729) % 5000000000LL;
      // Both copies share name and size; their folders lie 31 apart, so g = 0 puts them in folder0
      // and folder31, with times one second apart.
      for (int copy = 0; copy < 2; ++copy)
        group->AddFile(CDupFileInfo(name, "/data/folder" + std::to_string((g + copy * 31) % 5000), size,
                                    1600000000 + (g * 13 + copy) % 100000000));
      built->AppendGroup(std::move(group));
    }
    return built;
  }();
  return *list;
}

void FillScannedLikeList(CDupList& list, int64_t groups) {
  // One buffer serves in turn for the name, the hash and each folder.
  char text[64];
  for (int64_t g = 0; g < groups; ++g) {
    auto group = std::make_unique<CDupGroup>();
    std::snprintf(text, sizeof text, "IMG_2019%04lld_%06lld.jpg", static_cast<long long>(g % 1231),
                  static_cast<long long>((g * 7919) % 1000003));
    const std::string name = text;
    // The hash comes from g alone, so both copies of a pair carry the same one.
    std::snprintf(text, sizeof text, "%08llX%08llX%08llX%08llX", static_cast<unsigned long long>(g * 2654435761u),
                  static_cast<unsigned long long>(g), static_cast<unsigned long long>(g ^ 0x5bd1e995),
                  static_cast<unsigned long long>(g * 40503));
    const std::string hash = text;
    for (int copy = 0; copy < 2; ++copy) {
      std::snprintf(text, sizeof text, "/home/user/Pictures/%s/album %lld", copy == 0 ? "2019" : "backup",
                    static_cast<long long>(g % 2000));
      // Sizes fall between 1,000,000 and 9,999,999; both copies share device 2049, and their
      // identities 2g+copy+100 differ, so g = 0 gives 100 and 101.
      CDupFileInfo file(name, std::string(text), 1000000 + (g * 104729) % 9000000, 1546300800 + g * 7 + copy,
                        2049, static_cast<uint64_t>(2 * g + copy + 100));
      file.SetContentHash(hash);
      group->AddFile(std::move(file));
    }
    list.AppendGroup(std::move(group));
  }
}
