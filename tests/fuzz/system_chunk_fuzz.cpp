// Arbitrary bytes read as a chunk file through an in-memory gate. The gate
// must end closed; whatever records the read appended (also after a failure)
// must write a file that reads back into the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../system/MemGate.h"
#include "FuzzSupport.h"
#include "cell/RegisterCellClasses.h"
#include "system/ChunkFile.h"
#include "system/RegisterSystemClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterCellClasses() && RegisterSystemClasses();
  (void)registered;
  MemGate gate(std::vector<std::uint8_t>(data, data + size));
  ChunkList records;
  ReadChunkFile(gate, records);
  Check(!gate.IsOpen());

  MemGate copy;
  Check(WriteChunkFile(copy, records));
  ChunkList back;
  Check(ReadChunkFile(copy, back));
  Check(back.GetCount() == records.GetCount());
  for (std::int32_t i = 0; i < back.GetCount(); ++i) {
    const ChunkRecord& a = *records[i];
    const ChunkRecord& b = *back[i];
    Check(a.classId == b.classId && a.reserved64 == b.reserved64 && a.reserved32 == b.reserved32);
    Check(std::strcmp(a.version.GetText(), b.version.GetText()) == 0);
    Check(Bytes(a.payload) == Bytes(b.payload));
  }
  return 0;
}
