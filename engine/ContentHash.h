// The content hashes a user can choose (CRC32, MD5, Adler-32, SHA-1), fed piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

/** The hash types, numbered as a project stores them (MatchHashType). */
enum HashType : int32_t {
  HASH_CRC32 = 0,
  HASH_MD5 = 1,
  HASH_ADLER32 = 2,
  HASH_SHA1 = 3,
};

/** True when a stored number names one of the four hash types. */
constexpr bool IsKnownHashType(int32_t stored) { return stored >= HASH_CRC32 && stored <= HASH_SHA1; }

/**
 * One running hash of a file's content. Bytes are fed in file order; the text is the digest as
 * upper-case hexadecimal without separators: CRC32 gives the 32-bit value's bytes lowest first,
 * Adler-32 its value most significant byte first, MD5 and SHA-1 their digests in order.
 */
class CContentHash {
 public:
  virtual ~CContentHash() = default;

  /** A hash of the type in its initial state; null for a number that names none of the four. */
  static std::unique_ptr<CContentHash> Make(HashType hashType);

  /** Feeds the next `size` bytes of the content. */
  virtual void Update(const void* data, size_t size) = 0;
  /** The digest text of everything fed so far; the hash is spent afterwards. */
  virtual std::string FinalText() = 0;
};
