#pragma once
// CRC-64/WE computed one input bit at a time: a second, independent way to the
// class ids that the library computes byte-wise at compile time.
#include <cstdint>

inline std::uint64_t TestCrc64We(const char* text) {
  std::uint64_t crc = ~std::uint64_t{0};
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    for (int bit = 7; bit >= 0; --bit) {
      const std::uint64_t in = (*p >> bit) & 1u;
      const std::uint64_t top = crc >> 63;
      crc <<= 1;
      if ((top ^ in) != 0) crc ^= 0x42F0E1EBA9EA3693ull;
    }
  }
  return ~crc;
}
