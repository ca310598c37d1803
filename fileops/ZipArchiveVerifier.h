// Reading a written ZIP archive back to check it before anything depends on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CancelToken.h"

/** One entry the archive must hold, in order. */
struct CZipExpectedEntry {
  std::string name;
  uint32_t crc = 0;
  int64_t size = 0;
};

/**
 * Opens the archive, checks that it holds exactly the expected entries in order (names, sizes, CRC-32s
 * in the central directory), then inflates every entry and checks its data against its CRC. False with
 * the reason in `error` on the first difference, a read error or a cancel.
 */
bool VerifyZipArchive(const std::string& path, const std::vector<CZipExpectedEntry>& expected,
                      const CCancelToken* cancel, std::string* error);
