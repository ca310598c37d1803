// The content hashes a user can choose, fed piece by piece.
#include "engine/ContentHash.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>
#include <zlib.h>

#include <cstdint>

#include "engine/Crc32.h"

namespace {

std::string HexText(const unsigned char* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(count * 2, '0');
  for (size_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return text;
}

/** CRC-32 of ZIP and Ethernet (folded where the processor can, else zlib's); the text gives the value's bytes
 *  lowest first. */
class CCrc32Hash final : public CContentHash {
 public:
  void Update(const void* data, size_t size) override { m_value = CCrc32::Update(m_value, data, size); }
  std::string FinalText() override {
    const unsigned char bytes[4] = {static_cast<unsigned char>(m_value), static_cast<unsigned char>(m_value >> 8),
                                    static_cast<unsigned char>(m_value >> 16), static_cast<unsigned char>(m_value >> 24)};
    return HexText(bytes, sizeof bytes);
  }

 private:
  uint32_t m_value = 0;
};

/** Adler-32 (zlib's); the text gives the value most significant byte first. */
class CAdler32Hash final : public CContentHash {
 public:
  void Update(const void* data, size_t size) override {
    m_value = ::adler32_z(m_value, static_cast<const Bytef*>(data), size);
  }
  std::string FinalText() override {
    const unsigned char bytes[4] = {static_cast<unsigned char>(m_value >> 24), static_cast<unsigned char>(m_value >> 16),
                                    static_cast<unsigned char>(m_value >> 8), static_cast<unsigned char>(m_value)};
    return HexText(bytes, sizeof bytes);
  }

 private:
  uLong m_value = ::adler32_z(0, nullptr, 0);
};

/** A Crypto++ digest (MD5, SHA-1); the digest bytes are wiped once the text is made. */
template <typename Transformation>
class CCryptoHash final : public CContentHash {
 public:
  void Update(const void* data, size_t size) override {
    m_transformation.Update(static_cast<const CryptoPP::byte*>(data), size);
  }
  std::string FinalText() override {
    CryptoPP::SecByteBlock digest(m_transformation.DigestSize());
    m_transformation.Final(digest.data());
    return HexText(digest.data(), digest.size());
  }

 private:
  Transformation m_transformation;
};

}  // namespace

std::unique_ptr<CContentHash> CContentHash::Make(HashType hashType) {
  switch (hashType) {
    case HASH_CRC32: return std::make_unique<CCrc32Hash>();
    case HASH_MD5: return std::make_unique<CCryptoHash<CryptoPP::Weak::MD5>>();
    case HASH_ADLER32: return std::make_unique<CAdler32Hash>();
    case HASH_SHA1: return std::make_unique<CCryptoHash<CryptoPP::SHA1>>();
    default: return nullptr;
  }
}
