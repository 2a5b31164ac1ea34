/*
 * Saves and loads lists of typed records through a gate, field by field with no padding and in the
 * host's byte order. Writing sends the count, then each record's fixed fields, version block and
 * payload; reading takes the same fields in the same order, so both sides must change together.
 * Payloads stay in the chunks of their memory block both ways, and the checksum runs over those
 * chunks. Once the gate is open, failures in the two list functions leave through Fail, which
 * closes it.
 */
#include "system/ChunkFile.h"

#include "cell/Cell.h"
#include "cell/CellStream.h"
#include "cell/ClassId.h"
#include "cell/ClassRegistry.h"

namespace {

constexpr std::int32_t kMarker = -2;
constexpr std::uint64_t kPiece = 1024 * 1024;
constexpr const char kOldVersion[] = "5.2036";

template <class T>
bool Put(VirtualGate& gate, const T& value) {
  return gate.WriteBytes(&value, sizeof value);
}
template <class T>
bool Get(VirtualGate& gate, T& value) {
  return gate.ReadBytes(&value, sizeof value);
}

bool Fail(VirtualGate& gate) {
  gate.Close();
  return false;
}

// The version block of a text of n characters: int32 n, then the characters
// as 16-bit values sign-extended from 8 bits, written piece by piece.
bool WriteVersionBlock(VirtualGate& gate, const DynamicString<char>& text) {
  // The count of a text that is not empty takes in the terminating zero, which is not stored:
  // "5.2036" gives n = 6 and size = 4 + 2 * 6 = 16.
  const std::int32_t n = text.GetCount() > 0 ? text.GetCount() - 1 : 0;
  const std::uint64_t size = 4 + 2 * static_cast<std::uint64_t>(n);
  if (!Put(gate, size) || !Put(gate, n)) return false;
  const char* chars = text.GetText();
  std::uint16_t piece[256];
  // A text of 600 characters goes out in pieces of 256, 256 and 88.
  for (std::int32_t at = 0; at < n; at += 256) {
    const std::int32_t k = n - at < 256 ? n - at : 256;
    // The step through signed char gives the same result whether plain char is signed or not: byte
    // 0xE9 is stored as 0xFFE9.
    for (std::int32_t i = 0; i < k; ++i)
      piece[i] = static_cast<std::uint16_t>(static_cast<signed char>(chars[at + i]));
    if (!gate.WriteBytes(piece, 2 * static_cast<std::uint64_t>(k))) return false;
  }
  return true;
}

// Reads a chunk's version text; a marker other than -1 and -2 means the chunk
// has no version block.
bool ReadVersion(VirtualGate& gate, std::int32_t marker, DynamicString<char>& version) {
  // As unsigned numbers -2 and -1 are the two largest, so one comparison sorts out every other
  // marker. Nothing is read for those, and the gate already stands at the payload.
  if (static_cast<std::uint32_t>(marker) < 0xFFFFFFFEu) {
    version.Set(kOldVersion);
    return true;
  }
  std::uint64_t size = 0;
  if (!Get(gate, size)) return false;
  MemBlock block;
  if (!ReadGateBlock(gate, block, size, 0)) return false;
  MemReader reader(&block);
  if (!ReadCountedString(reader, version)) return false;
  // With marker -1 the block is read only to move the gate past it; its text gives way to the
  // fixed version.
  if (marker == -1) version.Set(kOldVersion);
  return true;
}

}  // namespace

std::uint64_t BlockChecksum(const MemBlock& block) {
  // An empty block visits no run and yields ~kInit, which is 0 because CRC-64/WE starts from all
  // ones.
  std::uint64_t crc = crc64we::kInit;
  block.ForEachRun([&crc](const std::uint8_t* data, std::uint64_t n) {
    crc = crc64we::UpdateWide(crc, data, static_cast<std::size_t>(n));
    return true;
  });
  return ~crc;
}

bool WriteGateBlock(VirtualGate& gate, const MemBlock& block) {
  if (!block.ForEachRun(
          [&gate](const std::uint8_t* data, std::uint64_t n) { return gate.WriteBytes(data, n); }))
    return Fail(gate);
  return true;
}

bool ReadGateBlock(VirtualGate& gate, MemBlock& block, std::uint64_t n, std::uint64_t checksum) {
  if (n == 0) return true;
  // A small block gets a chunk of just its size: n = 300 sets 300, n = 5000000 sets 1048576.
  block.SetChunkSize(n < kPiece ? n : kPiece);
  MemWriter writer(&block);
  // The bytes go straight into the block's chunks, each piece checked while
  // it is still in the cache.
  std::uint64_t crc = crc64we::kInit;
  for (std::uint64_t left = n; left > 0;) {
    std::uint64_t k = 0;
    std::uint8_t* to = writer.Extend(left, k);
    // A short read leaves the room already added in the block, so its contents must not be used
    // after false.
    if (to == nullptr || !gate.ReadBytes(to, k)) return false;
    if (checksum != 0) crc = crc64we::UpdateWide(crc, to, static_cast<std::size_t>(k));
    left -= k;
  }
  return checksum == 0 || ~crc == checksum;
}

bool WriteChunkFile(VirtualGate& gate, const ChunkList& records) {
  if (!gate.IsOpen() && !gate.Open(1)) return false;
  std::int32_t n = 0;
  // The count must equal the number of records written below, so null entries are left out in both
  // loops: three entries with one null give 2.
  for (const ChunkRecord* record : records) n += record != nullptr ? 1 : 0;
  if (!Put(gate, n)) return Fail(gate);
  for (const ChunkRecord* record : records) {
    if (record == nullptr) continue;
    const std::uint64_t size = record->payload.GetSize();
    if (!Put(gate, record->classId) || !Put(gate, kMarker) || !Put(gate, record->reserved64) ||
        !Put(gate, record->reserved32) || !Put(gate, size) ||
        !Put(gate, BlockChecksum(record->payload)) || !WriteVersionBlock(gate, record->version) ||
        !WriteGateBlock(gate, record->payload))
      return Fail(gate);
  }
  return gate.Close();
}

bool WriteCellChunk(VirtualGate& gate, const Cell& cell, double version) {
  ChunkList records;
  auto* record = new ChunkRecord;
  if (!records.Append(record)) {
    delete record;
    return false;
  }
  // The list holds the record from here on, so later returns need no delete. The payload is built
  // before the gate is touched.
  record->classId = cell.ClassId();
  char text[48];
  Snprintf(text, sizeof text, "%.4f", version);
  record->version.Set(text);
  MemWriter writer(&record->payload);
  if (!cell.Write(writer)) return false;
  return WriteChunkFile(gate, records);
}

bool WriteNurbsChunk(VirtualGate& gate, const Cell& cell) {
  return WriteCellChunk(gate, cell, cell.SinceVersion());
}

bool ReadChunkFile(VirtualGate& gate, ChunkList& records) {
  if (!gate.IsOpen() && !gate.Open(0)) return false;
  std::int32_t n = 0;
  if (!Get(gate, n) || n < 0) return Fail(gate);
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint64_t classId = 0;
    if (!Get(gate, classId) || ClassRegistry::Find(classId) == nullptr) return Fail(gate);
    std::int32_t marker = 0;
    std::uint64_t reserved64 = 0;
    std::int32_t reserved32 = 0;
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    if (!Get(gate, marker) || !Get(gate, reserved64) || !Get(gate, reserved32) ||
        !Get(gate, size) || !Get(gate, checksum))
      return Fail(gate);
    auto* record = new ChunkRecord;
    record->classId = classId;
    record->reserved64 = reserved64;
    record->reserved32 = reserved32;
    if (!ReadVersion(gate, marker, record->version)) {
      delete record;
      return Fail(gate);
    }
    if (!records.Append(record)) {
      delete record;
      return Fail(gate);
    }
    // The list already holds the record, so this exit must not delete it, unlike the two above.
    if (!ReadGateBlock(gate, record->payload, size, checksum)) return Fail(gate);
  }
  return gate.Close();
}
