#pragma once
// Class ids: the CRC-64/WE of the class name's 8-bit characters (polynomial
// 0x42F0E1EBA9EA3693, initial value and final XOR all ones, no reflection).
// They are stored in cell streams and chunk files, so the rule never changes;
// every class computes its id from its name literal at compile time. The
// chunk files check their payloads with the same CRC, through the same table.
#include <array>
#include <cstddef>
#include <cstdint>

namespace crc64we {

constexpr std::array<std::uint64_t, 256> MakeTable() {
  constexpr std::uint64_t kPoly = 0x42F0E1EBA9EA3693ull;
  std::array<std::uint64_t, 256> table{};
  for (std::uint64_t byte = 0; byte < 256; ++byte) {
    std::uint64_t crc = byte << 56;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & (std::uint64_t{1} << 63)) != 0 ? (crc << 1) ^ kPoly : crc << 1;
    table[byte] = crc;
  }
  return table;
}

inline constexpr std::array<std::uint64_t, 256> kTable = MakeTable();

// The register before the first byte; the checksum is the register after the
// last byte with all bits inverted.
inline constexpr std::uint64_t kInit = ~std::uint64_t{0};

// Feeds n bytes (char or unsigned char) into the register, one table step per
// byte; usable at compile time.
template <class Byte>
constexpr std::uint64_t Update(std::uint64_t crc, const Byte* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    crc = (crc << 8) ^ kTable[(crc >> 56) ^ static_cast<unsigned char>(bytes[i])];
  return crc;
}

// The same register as Update after the same n bytes, sixteen bytes per
// step through sliced tables: the run-time path for long inputs such as chunk
// payloads. Any start address and length.
std::uint64_t UpdateSliced(std::uint64_t crc, const void* bytes, std::size_t n);
// The same register again, by carry-less multiplication, 64 bytes per step,
// where the processor has it (x86-64 with PCLMULQDQ) and the input is long;
// otherwise UpdateSliced. Chunk checksums use it.
std::uint64_t UpdateWide(std::uint64_t crc, const void* bytes, std::size_t n);

}  // namespace crc64we

constexpr std::uint64_t ClassIdOf(const char* name) {
  std::size_t n = 0;
  while (name != nullptr && name[n] != '\0') ++n;
  return ~crc64we::Update(crc64we::kInit, name, n);
}
