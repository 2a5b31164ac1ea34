// Arbitrary bytes read as the body of a value-list cell: every dynamic-array
// cell, the text list, the four vector lists and the tag path, picked by the
// first byte. Whatever a read gives, the cell must write a body that reads
// back and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/MemBlock.h"
#include "cell/ContVec2DCell.h"
#include "cell/ContVec2FCell.h"
#include "cell/ContVec3DCell.h"
#include "cell/ContVec4DCell.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "cell/DArPtCell.h"
#include "cell/DArSEtpCell.h"
#include "cell/EtpsCell.h"
#include "cell/RegisterCellClasses.h"
#include "cell/StringContCell.h"
#include "cell/TagPathCell.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::uint8_t> Write(const Cell& cell) {
  MemBlock block;
  MemWriter writer(&block);
  Check(cell.Write(writer));
  std::vector<std::uint8_t> bytes(block.GetSize());
  MemReader reader(&block);
  if (!bytes.empty()) Check(reader.Read(bytes.data(), bytes.size()));
  return bytes;
}

const std::uint64_t kClasses[] = {
    DArPntICell::kClassId,   DArElemICell::kClassId,   DArEtpCell::kClassId,
    DArEtpTDCell::kClassId,  DArSEtpCell::kClassId,    EtpsCell::kClassId,
    DArPtCell::kClassId,     StringContCell::kClassId, ContVec2FCell::kClassId,
    ContVec2DCell::kClassId, ContVec3DCell::kClassId,  ContVec4DCell::kClassId,
    TagPathCell::kClassId,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = RegisterCellClasses();
  (void)registered;
  if (size == 0) return 0;
  const std::uint64_t classId = kClasses[data[0] % (sizeof kClasses / sizeof *kClasses)];
  const std::uint64_t chunkSize = 1 + (data[0] >> 4) * 5;
  MemBlock block(chunkSize);
  MemWriter writer(&block);
  if (size > 1) Check(writer.Write(data + 1, size - 1));
  MemReader reader(&block);
  std::unique_ptr<Cell> cell(ClassRegistry::Create(classId));
  Check(cell != nullptr);
  cell->Read(reader, 2027.0);
  Check(reader.Tell() <= size - 1);

  const std::vector<std::uint8_t> written = Write(*cell);
  MemBlock again(chunkSize);
  MemWriter againWriter(&again);
  Check(againWriter.Write(written.data(), written.size()));
  MemReader againReader(&again);
  std::unique_ptr<Cell> copy(ClassRegistry::Create(classId));
  Check(copy->Read(againReader, 2027.0));
  Check(againReader.Remaining() == 0);
  Check(Write(*copy) == written);
  return 0;
}
