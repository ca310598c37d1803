// How the descriptors a scan may hold at once are shared among its stages.
#include "engine/DescriptorShares.h"

#include <algorithm>

#include "platform/RegularFile.h"

DescriptorShares DescriptorShares::Of(size_t free) {
  const size_t reserve = std::max(kMinReserve, free / 4);
  const size_t scan = free > reserve ? free - reserve : 0;
  DescriptorShares shares;
  shares.runs = std::clamp(scan / 4, kFewestRuns, kMostRuns);
  const size_t folders = scan > shares.runs ? scan - shares.runs : 0;
  shares.folders = std::max(kFewestFolders, folders / 2);
  shares.ahead = folders - folders / 2;
  shares.content = std::max<size_t>(scan, 1);
  return shares;
}

DescriptorShares DescriptorShares::OfThisProcess() { return Of(FreeDescriptorSlots()); }
