/*
 * Streams one corner record field by field, so struct padding never reaches the stored form; both
 * methods must keep the same field order, and the sizes add up to 8 + 16 + 8 + 8 = 40 bytes,
 * matching kStoredSize.
 */
#include "ops/PtParam.h"

#include "base/MemBlock.h"

namespace {

constexpr std::uint8_t kZeros[8] = {};

}  // namespace

bool PtParam::Read(MemReader& reader) {
  std::uint8_t skipped[8];
  return reader.Read(skipped, sizeof skipped) && reader.Read(&element, sizeof element) &&
         reader.Read(&loop, sizeof loop) && reader.Read(&segment, sizeof segment) &&
         reader.Read(&point, sizeof point) && reader.Read(skipped, sizeof skipped) &&
         reader.Read(&value, sizeof value);
}

bool PtParam::Write(MemWriter& writer) const {
  return writer.Write(kZeros, sizeof kZeros) && writer.Write(&element, sizeof element) &&
         writer.Write(&loop, sizeof loop) && writer.Write(&segment, sizeof segment) &&
         writer.Write(&point, sizeof point) && writer.Write(kZeros, sizeof kZeros) &&
         writer.Write(&value, sizeof value);
}
