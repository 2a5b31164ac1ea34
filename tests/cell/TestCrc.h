#pragma once
// CRC-64/WE computed one input bit at a time: a second, independent way to the
// class ids that the library computes byte-wise at compile time, and to the
// checksums of stored blocks.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline std::uint64_t TestCrc64We(const void* data, std::size_t n) {
  std::uint64_t crc = ~std::uint64_t{0};
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const std::uint64_t in = (p[i] >> bit) & 1u;
      const std::uint64_t top = crc >> 63;
      crc <<= 1;
      if ((top ^ in) != 0) crc ^= 0x42F0E1EBA9EA3693ull;
    }
  }
  return ~crc;
}

inline std::uint64_t TestCrc64We(const char* text) {
  return TestCrc64We(text, std::strlen(text));
}
