// Arbitrary bytes read as the cell stream of a nested test cell, at the
// current format version (strict rules) and at an older one. Half of the
// inputs damage a valid stream instead (bytes overwritten at chosen offsets,
// the end cut), so the fuzzer starts deep inside the format without a corpus.
// Whatever a read gives, the cell must write a stream that reads back and
// writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../cell/TestCells.h"
#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "cell/RegisterCellClasses.h"

namespace {

std::vector<std::uint8_t> Write(const Cell& cell) {
  MemBlock block;
  MemWriter writer(&block);
  Check(cell.Write(writer));
  return Bytes(block);
}

// A valid stream of a nested cell with every scalar kind filled in.
const std::vector<std::uint8_t>& ValidStream() {
  static const std::vector<std::uint8_t> bytes = [] {
    NestedCell cell;
    cell.Count().value = 3;
    cell.Flat().Text().value.Set("text");
    cell.Scalars().Fill();
    cell.Rec().value = 42;
    return Write(cell);
  }();
  return bytes;
}

void ReadAt(const std::vector<std::uint8_t>& bytes, std::uint64_t chunkSize, double version) {
  MemBlock block(chunkSize);
  MemWriter writer(&block);
  if (!bytes.empty()) Check(writer.Write(bytes.data(), bytes.size()));
  MemReader reader(&block);
  NestedCell cell;
  cell.Read(reader, version);
  Check(reader.Tell() <= bytes.size());
  // Whatever was read is a cell that stores and restores itself exactly.
  const std::vector<std::uint8_t> written = Write(cell);
  MemBlock again;
  MemWriter againWriter(&again);
  Check(againWriter.Write(written.data(), written.size()));
  MemReader againReader(&again);
  NestedCell copy;
  Check(copy.Read(againReader, 2027.0));
  Check(againReader.Remaining() == 0);
  Check(Write(copy) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterCellClasses();
    RegisterTestCells();
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;
  const std::vector<std::uint8_t> bytes = data[0] & 1
                                              ? Damage(ValidStream(), data + 1, size - 1)
                                              : std::vector<std::uint8_t>(data + 1, data + size);
  const std::uint64_t chunkSize = 1 + (data[0] >> 1) % 64;
  ReadAt(bytes, chunkSize, 2027.0);
  ReadAt(bytes, chunkSize, 2026.5);
  return 0;
}
