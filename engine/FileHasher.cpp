// Content hashes of single files (CRC32, MD5, Adler-32, SHA-1) as upper-case hexadecimal text.
#include "engine/FileHasher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "engine/ContentHash.h"
#include "platform/RegularFile.h"

namespace {

// A null token counts as never set, so callers may pass none.
bool IsSet(const CCancelToken* cancel) { return cancel && cancel->IsCancelled(); }

// The stat mode from the open goes to the error text; read failures pass the default 0.
HashOutcome Failure(const std::string& path, int err, mode_t mode = 0) {
  HashOutcome outcome;
  outcome.status = HashStatus::FileError;
  outcome.error = err;
  outcome.errorText = path + ": " + RegularFileErrorText(err, mode);
  return outcome;
}

}  // namespace

HashOutcome CFileHasher::HashFile(const std::string& path, HashType hashType, const CCancelToken* cancel,
                                  const BlockCallback& onBlock, size_t readSize) {
  HashOutcome outcome;
  // An unknown hash type ends with BadType before any file is opened or the token is read.
  std::unique_ptr<CContentHash> transformation = CContentHash::Make(hashType);
  if (!transformation) {
    outcome.status = HashStatus::BadType;
    return outcome;
  }
  if (IsSet(cancel)) {
    outcome.status = HashStatus::Cancelled;
    return outcome;
  }
  int error = 0;
  struct stat status {};
  const int fd = OpenRegularFileForReading(path, error, LastLink::Follow, &status);
  if (fd < 0) return Failure(path, error, status.st_mode);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // The closer closes the descriptor on every return below, cancel and read errors included.
  CFdCloser closer(fd);

  // A readSize of 0 is raised to 1, because a read of 0 bytes answers 0 and would end the loop at
  // once with the digest of nothing.
  std::vector<unsigned char> buffer(readSize == 0 ? 1 : readSize);
  uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      // A read interrupted by a signal is retried, not reported.
      if (errno == EINTR) continue;
      return Failure(path, errno);
    }
    if (got == 0) break;
    transformation->Update(buffer.data(), static_cast<size_t>(got));
    total += static_cast<uint64_t>(got);
    // The count is cumulative: with readSize 65536 and a 100000-byte file the callback sees 65536,
    // then 100000.
    if (onBlock) onBlock(total);
    // Checked after the callback, so a token set during the last block still ends with Cancelled,
    // not Done.
    if (IsSet(cancel)) {
      outcome.status = HashStatus::Cancelled;
      return outcome;
    }
  }

  outcome.status = HashStatus::Done;
  // Reached only at end of file, after every byte read has gone through Update.
  outcome.hash = transformation->FinalText();
  return outcome;
}
