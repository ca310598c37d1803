// How the descriptors a scan may hold at once are shared among its stages.
#pragma once

#include <cstddef>

/**
 * Shares of the descriptors the process can still open, one per stage of a scan. A part of them is left to
 * the rest of the program (its windows and their libraries, which end the process when they cannot make a
 * descriptor); the walk and the sort run at the same time and split the remainder; the content stage, which
 * runs after them, has the remainder to itself.
 */
struct DescriptorShares {
  /** Left to the rest of the program at least, and a quarter of what is free where that is more. */
  static constexpr size_t kMinReserve = 16;
  /** Sorted runs open at once at most, however many descriptors are free. */
  static constexpr size_t kMostRuns = 32;
  /** Sorted runs open at once at least (two merged into a third). */
  static constexpr size_t kFewestRuns = 3;
  /** Folders the walk itself holds open at least: the one it lists, the one it opens, one on the way there. */
  static constexpr size_t kFewestFolders = 4;

  /** Folders the walk holds open: those on its path down from the scan path, and one being opened. */
  size_t folders = kFewestFolders;
  /** Folders the walk's helpers hold open: listed ahead of the walk, or being listed. */
  size_t ahead = 0;
  /** Sorted runs open at once, the output of a merge included. */
  size_t runs = kFewestRuns;
  /** Descriptors the content stage may hold: the sorted stream, candidate files and what opening them takes. */
  size_t content = 1;

  /** The shares of `free` descriptors. */
  static DescriptorShares Of(size_t free);
  /** The shares of the descriptors this process can still open. */
  static DescriptorShares OfThisProcess();
};
