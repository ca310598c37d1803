// The CRC-32 of gzip and ZIP, folded many bytes at a time where the processor multiplies without carries.
#pragma once

#include <cstddef>
#include <cstdint>

/**
 * The CRC-32 of gzip, ZIP and Ethernet (reflected polynomial 0xEDB88320, all-ones start and final XOR): the
 * value zlib's crc32 gives. A content hash is fed in pieces of any size, so each call carries the CRC of the
 * bytes before it (0 before the first byte) and answers the CRC that includes the new ones.
 */
class CCrc32 {
 public:
  /** The ways of computing it, slowest first; each gives the same values. */
  enum class Method {
    Tables,       ///< zlib's tables, on every processor
    Folding,      ///< 16-byte lanes multiplied without carries (PCLMULQDQ with SSE4.1)
    WideFolding,  ///< 64-byte lanes (VPCLMULQDQ with AVX-512)
  };

  /** The CRC of the bytes before (`crc`) followed by `size` bytes at `data`, by the fastest method this
   *  processor has (Chosen). */
  static uint32_t Update(uint32_t crc, const void* data, size_t size);

  /** The method Update uses on this processor. */
  static Method Chosen();

  /** True when this processor can run `method`. */
  static bool Available(Method method);

  /** The same value by `method`, which must be Available (the tests and the benchmark hold each against zlib's). */
  static uint32_t UpdateWith(Method method, uint32_t crc, const void* data, size_t size);
};
