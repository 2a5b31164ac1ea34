#pragma once
// Little-endian bytes written field by field, and a reader that checks every
// size against the bytes left and names the offset of the first fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "maxon/HMatrix.h"
#include "maxon/HString.h"

namespace headless {

class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes.push_back(v); }
  void U32(std::uint32_t v);
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void U64(std::uint64_t v);
  void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
  void F64(double v);
  void Vec(const maxon::HVec3& v);
  void Matrix(const maxon::HMatrix& m);
  // UTF-16 units: a count, then the units.
  void Text(const maxon::HString& text);
  void Raw(const void* data, std::size_t size);
  // A u64 size to fill in later by EndSize.
  std::size_t BeginSize();
  void EndSize(std::size_t at);

  std::vector<std::uint8_t> bytes;
};

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size, std::size_t base = 0)
      : data_(data), size_(size), base_(base) {}

  bool U8(std::uint8_t* v);
  bool U32(std::uint32_t* v);
  bool I32(std::int32_t* v);
  bool U64(std::uint64_t* v);
  bool I64(std::int64_t* v);
  bool F64(double* v);
  bool Vec(maxon::HVec3* v);
  bool Matrix(maxon::HMatrix* m);
  bool Text(maxon::HString* text);
  bool Raw(std::size_t size, const std::uint8_t** at);
  // A count of items of at least itemSize bytes each that the bytes left can hold.
  bool Count(std::uint32_t* count, std::size_t itemSize, const char* what);
  // A reader over the next size bytes (a section).
  bool Sub(std::uint64_t size, ByteReader* sub, const char* what);
  // Marks a fault at the current offset; false.
  bool Fail(const std::string& what);
  // Marks a fault at the offset of the last field read; false.
  bool Bad(const std::string& what);

  std::size_t Left() const { return size_ - at_; }
  std::size_t Offset() const { return base_ + at_; }
  bool Failed() const { return !error.empty(); }

  std::string error;  // "offset N: what"

 private:
  bool Take(std::size_t n, const std::uint8_t** at);

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t base_;
  std::size_t at_ = 0;
  std::size_t last_ = 0;
};

}  // namespace headless
