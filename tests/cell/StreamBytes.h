#pragma once
// Builds cell-stream bytes field by field, so that tests state the expected
// layout independently of the writer.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/MemBlock.h"
#include "cell/HCell.h"

class StreamBytes {
 public:
  StreamBytes& I32(std::int32_t v) { return Raw(&v, sizeof v); }
  StreamBytes& U64(std::uint64_t v) { return Raw(&v, sizeof v); }
  StreamBytes& F64(double v) { return Raw(&v, sizeof v); }
  StreamBytes& U8(std::uint8_t v) { return Raw(&v, 1); }
  // A counted text of 16-bit characters, sign-extended from 8 bits; a view
  // may hold zero bytes.
  StreamBytes& Text(std::string_view text) {
    const auto n = static_cast<std::int32_t>(text.size());
    I32(n);
    for (std::int32_t i = 0; i < n; ++i) {
      const auto c = static_cast<std::int16_t>(static_cast<signed char>(text[i]));
      Raw(&c, 2);
    }
    return *this;
  }
  StreamBytes& Append(const StreamBytes& other) {
    const std::vector<std::uint8_t> copy = other.data;  // other may be this
    return Raw(copy.data(), copy.size());
  }
  // One entry: name, class id, size, version text, body, closing byte. The
  // size field is the true size plus sizeDelta.
  StreamBytes& Entry(std::string_view name, std::uint64_t classId, const StreamBytes& body,
                     const char* version = "2027.000000", std::int64_t sizeDelta = 0) {
    Text(name);
    U64(classId);
    const std::uint64_t size = 4 + 2 * std::strlen(version) + body.data.size() + 1;
    U64(size + static_cast<std::uint64_t>(sizeDelta));
    Text(version);
    Append(body);
    return U8(0);
  }
  StreamBytes& Raw(const void* p, std::size_t n) {
    if (n == 0) return *this;
    const std::size_t at = data.size();
    data.resize(at + n);
    std::memcpy(data.data() + at, p, n);
    return *this;
  }

  std::vector<std::uint8_t> data;
};

// Reads bytes into a cell from a block of the given chunk size.
inline bool ReadCell(Cell& cell, const std::vector<std::uint8_t>& bytes, double version,
                     std::uint64_t chunkSize = 1024) {
  MemBlock block(chunkSize);
  MemWriter writer(&block);
  if (!bytes.empty()) writer.Write(bytes.data(), bytes.size());
  MemReader reader(&block);
  return cell.Read(reader, version);
}

inline std::vector<std::uint8_t> WriteCell(const Cell& cell, std::uint64_t chunkSize = 1024) {
  MemBlock block(chunkSize);
  MemWriter writer(&block);
  cell.Write(writer);
  std::vector<std::uint8_t> bytes(block.GetSize());
  MemReader reader(&block);
  if (!bytes.empty()) reader.Read(bytes.data(), bytes.size());
  return bytes;
}

// Bytes as upper-case hex pairs separated by spaces.
inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::uint8_t b : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// A block holding the given bytes.
inline void FillBlock(MemBlock& block, const std::vector<std::uint8_t>& bytes) {
  MemWriter writer(&block);
  if (!bytes.empty()) writer.Write(bytes.data(), bytes.size());
}
