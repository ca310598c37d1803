// Content hashes of single files (CRC32, MD5, Adler-32, SHA-1) as upper-case hexadecimal text.
#include "engine/FileHasher.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/adler32.h>
#include <cryptopp/crc.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/RegularFile.h"

namespace {

std::unique_ptr<CryptoPP::HashTransformation> MakeTransformation(int hashType) {
  switch (hashType) {
    case HASH_CRC32: return std::make_unique<CryptoPP::CRC32>();
    case HASH_MD5: return std::make_unique<CryptoPP::Weak::MD5>();
    case HASH_ADLER32: return std::make_unique<CryptoPP::Adler32>();
    case HASH_SHA1: return std::make_unique<CryptoPP::SHA1>();
    default: return nullptr;
  }
}

bool IsSet(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

HashOutcome Failure(const std::string& path, int err) {
  HashOutcome outcome;
  outcome.status = HashStatus::FileError;
  outcome.error = err;
  outcome.errorText = path + ": " + RegularFileErrorText(err);
  return outcome;
}

std::string HexOf(const CryptoPP::SecByteBlock& digest) {
  std::string text;
  CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(text), true);
  encoder.Put(digest.data(), digest.size());
  encoder.MessageEnd();
  return text;
}

}  // namespace

bool CFileHasher::IsValidHashType(int hashType) { return hashType >= HASH_CRC32 && hashType <= HASH_SHA1; }

HashOutcome CFileHasher::Hash(const std::string& path, int hashType, const std::atomic<bool>* cancel,
                              const BlockCallback& onBlock, size_t readSize) {
  HashOutcome outcome;
  std::unique_ptr<CryptoPP::HashTransformation> transformation = MakeTransformation(hashType);
  if (!transformation) {
    outcome.status = HashStatus::BadType;
    return outcome;
  }
  if (IsSet(cancel)) {
    outcome.status = HashStatus::Cancelled;
    return outcome;
  }
  int error = 0;
  const int fd = OpenRegularFileForReading(path, error);
  if (fd < 0) return Failure(path, error);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  CFdCloser closer(fd);

  std::vector<CryptoPP::byte> buffer(readSize == 0 ? 1 : readSize);
  uint64_t total = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failure(path, errno);
    }
    if (got == 0) break;
    transformation->Update(buffer.data(), static_cast<size_t>(got));
    total += static_cast<uint64_t>(got);
    if (onBlock) onBlock(total);
    if (IsSet(cancel)) {
      outcome.status = HashStatus::Cancelled;
      return outcome;
    }
  }

  CryptoPP::SecByteBlock digest(transformation->DigestSize());
  transformation->Final(digest.data());
  outcome.status = HashStatus::Done;
  outcome.hash = HexOf(digest);
  return outcome;
}

std::optional<std::string> CFileHasher::HashFile(const std::string& path, int hashType,
                                                 const std::atomic<bool>* cancel) {
  HashOutcome outcome = Hash(path, hashType, cancel);
  if (outcome.status != HashStatus::Done) return std::nullopt;
  return std::move(outcome.hash);
}

bool CFileHasher::CalcFileHash(int hashType, const std::string& path, std::string& out,
                               const std::atomic<bool>* cancel) {
  std::optional<std::string> hash = HashFile(path, hashType, cancel);
  out = hash ? std::move(*hash) : std::string();
  return hash.has_value();
}

bool CFileHasher::SameHash(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && !a->empty() && *a == *b;
}

std::atomic<bool>& CFileHasher::GetCancelFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}
