// Content hashes of single files (CRC32, MD5, Adler-32, SHA-1) as upper-case hexadecimal text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/CancelToken.h"
#include "engine/ContentHash.h"

/** How one hash ended. */
enum class HashStatus {
  Done,       ///< the hash text is set
  Cancelled,  ///< the cancel token was set before or while the file was read
  FileError,  ///< the file could not be opened or read, or is not a regular file
  BadType,    ///< the hash type is none of the four
};

/** The outcome of one hash: the text only when it is Done, else why not. */
struct HashOutcome {
  HashStatus status = HashStatus::FileError;
  std::string hash;
  /** errno of a FileError (EINVAL when the file is not a regular file). */
  int error = 0;
  /** The text of a FileError: the path and the system's reason. */
  std::string errorText;
};

/**
 * Hashes one file. Every call has its own buffer and its own cancel token, so the scan and the
 * calculator can hash at the same time without disturbing each other. Only regular files are
 * read: a FIFO, socket or device is refused without blocking.
 */
class CFileHasher {
 public:
  /** Bytes asked for by each read. */
  static constexpr size_t kReadSize = 64 * 1024;

  /** Called after each block with the bytes read so far. */
  using BlockCallback = std::function<void(uint64_t bytesSoFar)>;

  /**
   * Hashes `path` with `hashType`. `cancel` (may be null) is read before the file is opened and
   * after every block and never written: a set token ends the hash with Cancelled. `readSize`
   * (at least 1) only changes how the file is read, never the digest.
   */
  static HashOutcome HashFile(const std::string& path, HashType hashType, const CCancelToken* cancel,
                              const BlockCallback& onBlock = {}, size_t readSize = kReadSize);
};
