// What fills the results (a scan or the import of a report) and how it ended.
#pragma once

#include <cstdint>

/** The operation that fills the results; numbered as the hub's messages carry it. */
enum class EOperation : int64_t {
  Scan = 0,
  Import = 1,
};

/** How the last scan or import ended. */
enum class EScanOutcome : int64_t {
  Completed = 0,
  Cancelled = 1,
  Failed = 2,
  NothingScanned = 3,  ///< no enabled scan folder could be opened: nothing was looked at
};
