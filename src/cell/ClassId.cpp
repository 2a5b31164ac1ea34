// The run-time CRC-64/WE of ClassId.h, sixteen bytes per step.
#include "cell/ClassId.h"

#include <bit>
#include <cstring>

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

inline std::uint64_t Fold(std::uint64_t x, int base) {
  const auto& t = kSliceTables;
  return t[base + 7][x >> 56] ^ t[base + 6][(x >> 48) & 0xFF] ^ t[base + 5][(x >> 40) & 0xFF] ^
         t[base + 4][(x >> 32) & 0xFF] ^ t[base + 3][(x >> 24) & 0xFF] ^
         t[base + 2][(x >> 16) & 0xFF] ^ t[base + 1][(x >> 8) & 0xFF] ^ t[base][x & 0xFF];
}

}  // namespace

std::uint64_t UpdateSliced(std::uint64_t crc, const void* bytes, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (; n >= kSlices; n -= kSlices, p += kSlices)
    crc = Fold(crc ^ LoadBig(p), 8) ^ Fold(LoadBig(p + 8), 0);
  return Update(crc, p, n);
}

}  // namespace crc64we
