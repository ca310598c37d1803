// The content hashes a user can choose (CRC32, MD5, Adler-32, SHA-1), fed piece by piece.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

/**
 * One running hash of a file's content. Bytes are fed in file order; the text is the digest as
 * upper-case hexadecimal without separators: CRC32 gives the 32-bit value's bytes lowest first,
 * Adler-32 its value most significant byte first, MD5 and SHA-1 their digests in order.
 */
class CContentHash {
 public:
  virtual ~CContentHash() = default;

  /** A hash of type 0 CRC32, 1 MD5, 2 Adler-32 or 3 SHA-1 in its initial state; null for any other type. */
  static std::unique_ptr<CContentHash> Make(int hashType);

  /** Feeds the next `size` bytes of the content. */
  virtual void Update(const void* data, size_t size) = 0;
  /** The digest text of everything fed so far; the hash is spent afterwards. */
  virtual std::string FinalText() = 0;
};
