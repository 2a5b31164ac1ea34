// The run-time CRC-64/WE of ClassId.h: sixteen bytes per table step, and
// carry-less multiplication where the processor has it.
#include "cell/ClassId.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define VALDO_CRC_CLMUL 1
#endif

namespace crc64we {
namespace {

constexpr int kSlices = 16;

// Table k is the register's change from one byte followed by k zero bytes, so
// the sixteen bytes of a step are looked up at once and their changes XORed.
using SliceTables = std::array<std::array<std::uint64_t, 256>, kSlices>;

constexpr SliceTables MakeSliceTables() {
  SliceTables tables{};
  tables[0] = kTable;
  for (int k = 1; k < kSlices; ++k)
    for (std::size_t b = 0; b < 256; ++b) {
      const std::uint64_t prev = tables[k - 1][b];
      tables[k][b] = (prev << 8) ^ kTable[prev >> 56];
    }
  return tables;
}

constexpr SliceTables kSliceTables = MakeSliceTables();

// Eight bytes as a big-endian number: the first byte meets the register's top
// byte, as in the byte-wise step.
inline std::uint64_t LoadBig(const unsigned char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// x * x^(64 + 64 * base / 8) mod P: the change eight bytes x make when eight
// (base 0) or sixteen (base 8) more bytes follow.
inline std::uint64_t Fold(std::uint64_t x, int base) {
  const auto& t = kSliceTables;
  return t[base + 7][x >> 56] ^ t[base + 6][(x >> 48) & 0xFF] ^ t[base + 5][(x >> 40) & 0xFF] ^
         t[base + 4][(x >> 32) & 0xFF] ^ t[base + 3][(x >> 24) & 0xFF] ^
         t[base + 2][(x >> 16) & 0xFF] ^ t[base + 1][(x >> 8) & 0xFF] ^ t[base][x & 0xFF];
}

#if defined(VALDO_CRC_CLMUL)

// x^d mod P, the polynomial's bits with bit i the coefficient of x^i.
constexpr std::uint64_t XPowMod(int d) {
  std::uint64_t r = 1;
  for (int i = 0; i < d; ++i)
    r = (r & (std::uint64_t{1} << 63)) != 0 ? (r << 1) ^ 0x42F0E1EBA9EA3693ull : r << 1;
  return r;
}

// Bytes per step: four lanes of sixteen bytes, each moved on by 512 bits.
constexpr std::size_t kClmulStep = 64;

// Sixteen bytes as a 128-bit big-endian number, the first byte on top.
[[gnu::target("pclmul,ssse3")]] inline __m128i Load(__m128i reverse, const unsigned char* at) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
}

// A lane moved on by the distance whose two constants k holds.
[[gnu::target("pclmul,ssse3")]] inline __m128i MoveOn(__m128i a, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00));
}

// The register after the whole steps of n bytes (n >= kClmulStep); the rest
// is left to the table path. A 128-bit lane A = H x^64 + L moved on by D
// bits is H (x^(D+64) mod P) + L (x^D mod P), which has the same remainder.
[[gnu::target("pclmul,ssse3")]] std::uint64_t ClmulSteps(std::uint64_t crc, const unsigned char* p,
                                                         std::size_t n) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  constexpr auto kX128 = static_cast<long long>(XPowMod(128));
  constexpr auto kX192 = static_cast<long long>(XPowMod(192));
  constexpr auto kX512 = static_cast<long long>(XPowMod(512));
  constexpr auto kX576 = static_cast<long long>(XPowMod(576));
  const __m128i by512 = _mm_set_epi64x(kX576, kX512);
  const __m128i by128 = _mm_set_epi64x(kX192, kX128);
  // The register meets the first eight bytes.
  __m128i a0 = _mm_xor_si128(Load(reverse, p), _mm_set_epi64x(static_cast<long long>(crc), 0));
  __m128i a1 = Load(reverse, p + 16);
  __m128i a2 = Load(reverse, p + 32);
  __m128i a3 = Load(reverse, p + 48);
  for (std::size_t at = kClmulStep; at + kClmulStep <= n; at += kClmulStep) {
    a0 = _mm_xor_si128(MoveOn(a0, by512), Load(reverse, p + at));
    a1 = _mm_xor_si128(MoveOn(a1, by512), Load(reverse, p + at + 16));
    a2 = _mm_xor_si128(MoveOn(a2, by512), Load(reverse, p + at + 32));
    a3 = _mm_xor_si128(MoveOn(a3, by512), Load(reverse, p + at + 48));
  }
  __m128i a = _mm_xor_si128(MoveOn(a0, by128), a1);
  a = _mm_xor_si128(MoveOn(a, by128), a2);
  a = _mm_xor_si128(MoveOn(a, by128), a3);
  // The register is A x^64 mod P.
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(a, a)));
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(a));
  return Fold(Fold(high, 0) ^ low, 0);
}

bool HasClmul() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
  }();
  return has;
}

#endif

}  // namespace

std::uint64_t UpdateSliced(std::uint64_t crc, const void* bytes, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (; n >= kSlices; n -= kSlices, p += kSlices)
    crc = Fold(crc ^ LoadBig(p), 8) ^ Fold(LoadBig(p + 8), 0);
  return Update(crc, p, n);
}

std::uint64_t UpdateWide(std::uint64_t crc, const void* bytes, std::size_t n) {
#if defined(VALDO_CRC_CLMUL)
  // Below a few steps the lanes cost more than the tables.
  if (n >= 4 * kClmulStep && HasClmul()) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    const std::size_t whole = n / kClmulStep * kClmulStep;
    return UpdateSliced(ClmulSteps(crc, p, whole), p + whole, n - whole);
  }
#endif
  return UpdateSliced(crc, bytes, n);
}

}  // namespace crc64we
