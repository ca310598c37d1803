// The CRC-32 of gzip and ZIP, folded many bytes at a time where the processor multiplies without carries.
//
// The folding follows the public method of "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ
// Instruction" (Gopal, Ozturk et al., Intel, 2009): four lanes of 128 bits are each multiplied (carry-less) by
// x^n mod P for the distance n they move and added to the data that far ahead, so the bulk of a buffer costs two
// multiplications per 16 bytes; the lanes are then folded into one, reduced to 64 bits and brought to 32 bits
// by a Barrett reduction. The wide form does the same with four lanes of 512 bits (four 128-bit lanes each,
// folded alike), then folds its last 512 bits into 128. Everything works in the bit-reflected domain of the
// reflected CRC.
#include "engine/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#define GEMINOR_CRC32_FOLDING 1
#endif

namespace {

uint32_t ByZlib(uint32_t crc, const void* data, size_t size) {
  return static_cast<uint32_t>(::crc32_z(crc, static_cast<const Bytef*>(data), size));
}

#ifdef GEMINOR_CRC32_FOLDING

/** The CRC's polynomial in its plain (not reflected) form, x^32 included. */
constexpr uint64_t kPolynomial = 0x104C11DB7;

/** x^n mod P, 32 bits. */
constexpr uint64_t PowerModPolynomial(unsigned n) {
  uint64_t remainder = 1;
  for (unsigned i = 0; i < n; ++i) {
    remainder <<= 1;
    if ((remainder >> 32) != 0) remainder ^= kPolynomial;
  }
  return remainder;
}

constexpr uint64_t Reflect(uint64_t value, unsigned bits) {
  uint64_t reflected = 0;
  for (unsigned i = 0; i < bits; ++i)
    if (((value >> i) & 1) != 0) reflected |= uint64_t{1} << (bits - 1 - i);
  return reflected;
}

/** The multiplier that moves 64 bits of a lane n bits ahead: x^n mod P, reflected, in the 33 bits of a reflected
 *  product (hence the shift by one). */
constexpr uint64_t FoldConstant(unsigned n) { return Reflect(PowerModPolynomial(n), 32) << 1; }

/** floor(x^64 / P), the quotient of the Barrett reduction, reflected in 33 bits (long division, bit by bit). */
constexpr uint64_t BarrettQuotient() {
  uint64_t quotient = 0;
  uint64_t remainder = 0;
  for (int bit = 64; bit >= 0; --bit) {
    remainder = (remainder << 1) | (bit == 64 ? 1 : 0);
    if ((remainder >> 32) != 0) {
      quotient |= uint64_t{1} << bit;
      remainder ^= kPolynomial;
    }
  }
  return Reflect(quotient, 33);
}

// Four lanes move 512 bits at a time, one lane 128 bits; the last 128 and 64 bits fold into 64 and 32 bits.
constexpr uint64_t kFourLanesLow = FoldConstant(4 * 128 + 32);
constexpr uint64_t kFourLanesHigh = FoldConstant(4 * 128 - 32);
constexpr uint64_t kOneLaneLow = FoldConstant(128 + 32);
constexpr uint64_t kOneLaneHigh = FoldConstant(128 - 32);
constexpr uint64_t kTo32Bits = FoldConstant(64);
constexpr uint64_t kWideLanesLow = FoldConstant(4 * 512 + 32);
constexpr uint64_t kWideLanesHigh = FoldConstant(4 * 512 - 32);
constexpr uint64_t kWideLaneLow = FoldConstant(512 + 32);
constexpr uint64_t kWideLaneHigh = FoldConstant(512 - 32);
constexpr uint64_t kReflectedPolynomial = Reflect(kPolynomial, 33);
constexpr uint64_t kBarrett = BarrettQuotient();
static_assert(kReflectedPolynomial == 0x1DB710641 && kBarrett == 0x1F7011641);

/** Below this many bytes zlib's tables are as quick as setting up the lanes; the wide lanes need four times more. */
constexpr size_t kFoldingMinimum = 64;
constexpr size_t kWideFoldingMinimum = 256;

#define GEMINOR_FOLDING __attribute__((target("pclmul,sse4.1")))
#define GEMINOR_WIDE_FOLDING __attribute__((target("pclmul,sse4.1,avx512f,avx512vl,vpclmulqdq")))

/** One fold: the lane times the two halves of `constants`, added together and to `data`. */
GEMINOR_FOLDING inline __m128i Fold(__m128i lane, __m128i constants, __m128i data) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), data);
}

GEMINOR_FOLDING inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

/** The CRC register (the inverted CRC) of the bytes before `value` and of it, its last 128 bits; `size` more bytes
 *  (a multiple of 16) follow at `at`. */
GEMINOR_FOLDING uint32_t FinishRegister(__m128i value, const unsigned char* at, size_t size) {
  const __m128i oneLane = _mm_set_epi64x(static_cast<long long>(kOneLaneHigh), static_cast<long long>(kOneLaneLow));
  for (; size >= 16; at += 16, size -= 16) value = Fold(value, oneLane, Load(at));

  // 128 bits to 64: the low half moves 96 bits ahead onto the high half.
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  value = _mm_xor_si128(_mm_srli_si128(value, 8), _mm_clmulepi64_si128(value, oneLane, 0x10));
  // 64 bits to 32 bits plus the 32 the reduction needs: the low 32 bits move 64 bits ahead.
  const __m128i to32 = _mm_set_epi64x(0, static_cast<long long>(kTo32Bits));
  value = _mm_xor_si128(_mm_srli_si128(value, 4), _mm_clmulepi64_si128(_mm_and_si128(value, low32), to32, 0x00));
  // Barrett: the quotient's estimate times the polynomial, added, leaves the remainder in bits 32 to 63.
  const __m128i barrett =
      _mm_set_epi64x(static_cast<long long>(kBarrett), static_cast<long long>(kReflectedPolynomial));
  __m128i estimate = _mm_clmulepi64_si128(_mm_and_si128(value, low32), barrett, 0x10);
  estimate = _mm_clmulepi64_si128(_mm_and_si128(estimate, low32), barrett, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(value, estimate), 1));
}

/** The CRC register after `size` bytes, at least kFoldingMinimum and a multiple of 16. */
GEMINOR_FOLDING uint32_t FoldRegister(uint32_t reg, const unsigned char* at, size_t size) {
  const __m128i fourLanes =
      _mm_set_epi64x(static_cast<long long>(kFourLanesHigh), static_cast<long long>(kFourLanesLow));
  __m128i lane0 = _mm_xor_si128(Load(at), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i lane1 = Load(at + 16);
  __m128i lane2 = Load(at + 32);
  __m128i lane3 = Load(at + 48);
  at += 64;
  size -= 64;
  for (; size >= 64; at += 64, size -= 64) {
    lane0 = Fold(lane0, fourLanes, Load(at));
    lane1 = Fold(lane1, fourLanes, Load(at + 16));
    lane2 = Fold(lane2, fourLanes, Load(at + 32));
    lane3 = Fold(lane3, fourLanes, Load(at + 48));
  }
  const __m128i oneLane = _mm_set_epi64x(static_cast<long long>(kOneLaneHigh), static_cast<long long>(kOneLaneLow));
  __m128i value = Fold(lane0, oneLane, lane1);
  value = Fold(value, oneLane, lane2);
  value = Fold(value, oneLane, lane3);
  return FinishRegister(value, at, size);
}

GEMINOR_WIDE_FOLDING inline __m512i WideLoad(const unsigned char* at) { return _mm512_loadu_si512(at); }

/** One wide fold: each 128-bit lane times the two halves of `constants`, added together and to `data`. */
GEMINOR_WIDE_FOLDING inline __m512i WideFold(__m512i lanes, __m512i constants, __m512i data) {
  // 0x96: the three-way exclusive or.
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(lanes, constants, 0x00),
                                   _mm512_clmulepi64_epi128(lanes, constants, 0x11), data, 0x96);
}

GEMINOR_WIDE_FOLDING __m512i WideConstants(uint64_t low, uint64_t high) {
  const auto h = static_cast<long long>(high);
  const auto l = static_cast<long long>(low);
  return _mm512_set_epi64(h, l, h, l, h, l, h, l);
}

/** The CRC register after `size` bytes, at least kWideFoldingMinimum and a multiple of 16. */
GEMINOR_WIDE_FOLDING uint32_t WideFoldRegister(uint32_t reg, const unsigned char* at, size_t size) {
  const __m512i fourLanes = WideConstants(kWideLanesLow, kWideLanesHigh);
  __m512i lane0 = _mm512_xor_si512(WideLoad(at), _mm512_maskz_set1_epi32(1, static_cast<int>(reg)));
  __m512i lane1 = WideLoad(at + 64);
  __m512i lane2 = WideLoad(at + 128);
  __m512i lane3 = WideLoad(at + 192);
  at += 256;
  size -= 256;
  for (; size >= 256; at += 256, size -= 256) {
    lane0 = WideFold(lane0, fourLanes, WideLoad(at));
    lane1 = WideFold(lane1, fourLanes, WideLoad(at + 64));
    lane2 = WideFold(lane2, fourLanes, WideLoad(at + 128));
    lane3 = WideFold(lane3, fourLanes, WideLoad(at + 192));
  }
  const __m512i oneLane = WideConstants(kWideLaneLow, kWideLaneHigh);
  __m512i value = WideFold(lane0, oneLane, lane1);
  value = WideFold(value, oneLane, lane2);
  value = WideFold(value, oneLane, lane3);
  for (; size >= 64; at += 64, size -= 64) value = WideFold(value, oneLane, WideLoad(at));

  // Its four 128-bit lanes into the last: the first moves 384 bits, the second 256, the third 128.
  const __m512i toLast = _mm512_set_epi64(
      0, 0, static_cast<long long>(FoldConstant(128 - 32)), static_cast<long long>(FoldConstant(128 + 32)),
      static_cast<long long>(FoldConstant(256 - 32)), static_cast<long long>(FoldConstant(256 + 32)),
      static_cast<long long>(FoldConstant(384 - 32)), static_cast<long long>(FoldConstant(384 + 32)));
  const __m512i moved =
      _mm512_xor_si512(_mm512_clmulepi64_epi128(value, toLast, 0x00), _mm512_clmulepi64_epi128(value, toLast, 0x11));
  // (Masked extracts: GCC 12 warns of the undefined filler of the plain ones and of the cast.)
  const __m128i last = _mm_xor_si128(
      _mm_xor_si128(_mm512_maskz_extracti32x4_epi32(0xF, value, 3), _mm512_maskz_extracti32x4_epi32(0xF, moved, 0)),
      _mm_xor_si128(_mm512_maskz_extracti32x4_epi32(0xF, moved, 1), _mm512_maskz_extracti32x4_epi32(0xF, moved, 2)));
  return FinishRegister(last, at, size);
}

#endif

}  // namespace

bool CCrc32::Available(Method method) {
#ifdef GEMINOR_CRC32_FOLDING
  switch (method) {
    case Method::Tables: return true;
    case Method::Folding: return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    case Method::WideFolding:
      return Available(Method::Folding) && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("vpclmulqdq");
  }
  return false;
#else
  return method == Method::Tables;
#endif
}

CCrc32::Method CCrc32::Chosen() {
  static const Method chosen = Available(Method::WideFolding) ? Method::WideFolding
                               : Available(Method::Folding)   ? Method::Folding
                                                              : Method::Tables;
  return chosen;
}

uint32_t CCrc32::UpdateWith(Method method, uint32_t crc, const void* data, size_t size) {
#ifdef GEMINOR_CRC32_FOLDING
  if (method != Method::Tables && size >= kFoldingMinimum) {
    const auto* at = static_cast<const unsigned char*>(data);
    const size_t folded = size & ~size_t{15};
    const uint32_t reg = method == Method::WideFolding && size >= kWideFoldingMinimum
                             ? WideFoldRegister(~crc, at, folded)
                             : FoldRegister(~crc, at, folded);
    return ByZlib(~reg, at + folded, size - folded);
  }
#endif
  (void)method;
  return ByZlib(crc, data, size);
}

uint32_t CCrc32::Update(uint32_t crc, const void* data, size_t size) { return UpdateWith(Chosen(), crc, data, size); }
