/*
 * Turns numbers, vectors, matrices and text into little-endian bytes and back, the same on every
 * machine. The larger fields are built from the integer ones, so writer and reader must keep the
 * same field order. Each read passes through Take, which checks the bytes left; after the first
 * fault all later reads fail, so a caller can chain reads and look at the error once.
 */
#include "ByteStream.h"

#include <cstring>

namespace headless {

void ByteWriter::U32(std::uint32_t v) {
  std::uint8_t le[4];
  for (int i = 0; i < 4; ++i) le[i] = static_cast<std::uint8_t>(v >> (8 * i));
  bytes.insert(bytes.end(), le, le + 4);
}

void ByteWriter::U64(std::uint64_t v) {
  std::uint8_t le[8];
  for (int i = 0; i < 8; ++i) le[i] = static_cast<std::uint8_t>(v >> (8 * i));
  bytes.insert(bytes.end(), le, le + 8);
}

void ByteWriter::F64(double v) {
  // The bit pattern is copied unchanged, so every double, NaNs and negative zero included,
  // survives the round trip.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  U64(bits);
}

void ByteWriter::Vec(const maxon::HVec3& v) {
  F64(v.x);
  F64(v.y);
  F64(v.z);
}

void ByteWriter::Matrix(const maxon::HMatrix& m) {
  Vec(m.off);
  Vec(m.v1);
  Vec(m.v2);
  Vec(m.v3);
}

void ByteWriter::Text(const maxon::HString& text) {
  U32(static_cast<std::uint32_t>(text.GetLength()));
  for (std::int64_t i = 0; i < text.GetLength(); ++i) {
    // The low byte goes first: the unit 0x20AC is written as AC 20.
    const auto u = static_cast<std::uint16_t>(text.GetUnits()[i]);
    U8(static_cast<std::uint8_t>(u));
    U8(static_cast<std::uint8_t>(u >> 8));
  }
}

void ByteWriter::Raw(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (size) bytes.insert(bytes.end(), p, p + size);
}

std::size_t ByteWriter::BeginSize() {
  const std::size_t at = bytes.size();
  U64(0);
  return at;
}

// Fills in the size reserved by BeginSize, not counting its own 8 bytes. With at 10 and 30 bytes
// written, it stores 12. Sections may nest, because each has its own position.
void ByteWriter::EndSize(std::size_t at) {
  const std::uint64_t size = bytes.size() - at - 8;
  for (int i = 0; i < 8; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
}

bool ByteReader::Fail(const std::string& what) {
  // Just the first fault is kept, since later ones tend to follow from it.
  if (error.empty()) error = "offset " + std::to_string(Offset()) + ": " + what;
  return false;
}

// Reports where the last field began: after a count read at offset 8, the reader stands at 12 but
// the message says 8.
bool ByteReader::Bad(const std::string& what) {
  if (error.empty()) error = "offset " + std::to_string(base_ + last_) + ": " + what;
  return false;
}

bool ByteReader::Take(std::size_t n, const std::uint8_t** at) {
  if (Failed()) return false;
  last_ = at_;
  // Comparing with the bytes left, not adding to the position, can't overflow for a huge n.
  if (n > Left()) return Fail("the data ends early");
  *at = data_ + at_;
  at_ += n;
  return true;
}

bool ByteReader::U8(std::uint8_t* v) {
  const std::uint8_t* p = nullptr;
  if (!Take(1, &p)) return false;
  *v = p[0];
  return true;
}

bool ByteReader::U32(std::uint32_t* v) {
  const std::uint8_t* p = nullptr;
  if (!Take(4, &p)) return false;
  *v = 0;
  for (int i = 0; i < 4; ++i) *v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return true;
}

bool ByteReader::I32(std::int32_t* v) {
  std::uint32_t u = 0;
  if (!U32(&u)) return false;
  *v = static_cast<std::int32_t>(u);
  return true;
}

bool ByteReader::U64(std::uint64_t* v) {
  const std::uint8_t* p = nullptr;
  if (!Take(8, &p)) return false;
  *v = 0;
  for (int i = 0; i < 8; ++i) *v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return true;
}

bool ByteReader::I64(std::int64_t* v) {
  std::uint64_t u = 0;
  if (!U64(&u)) return false;
  *v = static_cast<std::int64_t>(u);
  return true;
}

bool ByteReader::F64(double* v) {
  std::uint64_t bits = 0;
  if (!U64(&bits)) return false;
  std::memcpy(v, &bits, sizeof bits);
  return true;
}

bool ByteReader::Vec(maxon::HVec3* v) {
  return F64(&v->x) && F64(&v->y) && F64(&v->z);
}

bool ByteReader::Matrix(maxon::HMatrix* m) {
  return Vec(&m->off) && Vec(&m->v1) && Vec(&m->v2) && Vec(&m->v3);
}

bool ByteReader::Text(maxon::HString* text) {
  std::uint32_t count = 0;
  if (!Count(&count, 2, "text length")) return false;
  const std::uint8_t* p = nullptr;
  if (!Take(static_cast<std::size_t>(count) * 2, &p)) return false;
  std::vector<char16_t> units(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    units[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  }
  return text->SetUtf16(units.data(), count) || Bad("text storage");
}

bool ByteReader::Raw(std::size_t size, const std::uint8_t** at) {
  return Take(size, at);
}

bool ByteReader::Count(std::uint32_t* count, std::size_t itemSize, const char* what) {
  if (!U32(count)) return false;
  // Rejects a corrupt count before anything is allocated for it. Dividing avoids overflow: with 5
  // bytes left and 2 per item, a count of 3 fails because 5 / 2 is 2.
  if (itemSize > 0 && *count > Left() / itemSize) {
    return Bad(std::string("bad ") + what + " " + std::to_string(*count));
  }
  return true;
}

// The new reader gets the current offset as its base, so its messages give positions in the whole
// data. This reader skips the full section at once, however much of it is read. A fault in the
// section is recorded in sub alone, so callers must check that reader too.
bool ByteReader::Sub(std::uint64_t size, ByteReader* sub, const char* what) {
  if (Failed()) return false;
  if (size > Left()) return Bad(std::string("bad ") + what + " size " + std::to_string(size));
  *sub = ByteReader(data_ + at_, static_cast<std::size_t>(size), Offset());
  at_ += static_cast<std::size_t>(size);
  return true;
}

}  // namespace headless
