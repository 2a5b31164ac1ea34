// Arbitrary bytes read as a chain's point list at the current format version
// and at an older one, from blocks of varying chunk size (the first byte
// picks it). Whatever a read keeps, failed or not, must write a stream that
// reads back and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "cell/RegisterCellClasses.h"
#include "tools/ContNetPnt.h"
#include "tools/RegisterToolsClasses.h"

namespace {

std::vector<std::uint8_t> Write(const ContNetPnt& list) {
  MemBlock block;
  MemWriter writer(&block);
  Check(list.Write(writer));
  return Bytes(block);
}

void ReadAt(const std::uint8_t* data, std::size_t size, std::uint64_t chunkSize, double version) {
  MemBlock block(chunkSize);
  Fill(block, data, size);
  MemReader reader(&block);
  ContNetPnt list;
  list.Read(reader, version);
  Check(reader.Tell() <= size);
  const std::vector<std::uint8_t> written = Write(list);
  MemBlock again;
  Fill(again, written.data(), written.size());
  MemReader againReader(&again);
  ContNetPnt copy;
  Check(copy.Read(againReader, 2027.0));
  Check(againReader.Remaining() == 0);
  Check(Write(copy) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterCellClasses();
    RegisterToolsClasses();
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;
  const std::uint64_t chunkSize = 1 + data[0] % 64;
  ReadAt(data + 1, size - 1, chunkSize, 2027.0);
  ReadAt(data + 1, size - 1, chunkSize, 2026.5);
  return 0;
}
