// Arbitrary bytes read as the cell stream of an option block holder (a
// FreezeOpt, an OffsetOpt, a VaultOpt, a test block with a member of every
// kind: nested blocks, an enumeration, a text, a distance, a silent member,
// and the operations' blocks; beside it the whole option set, a block of
// every option class), at the current format version (strict rules) and at an
// older one. Half of the inputs damage a valid stream instead (bytes
// overwritten at chosen offsets, the end cut). Whatever a read gives, the
// block must write a stream that reads back and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../options/OptionHolder.h"
#include "../options/TestBlocks.h"
#include "FuzzSupport.h"
#include "base/MemBlock.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/DivEdgOptMessages.h"
#include "options/RegisterOptionsClasses.h"

namespace {

// The test blocks beside the whole option set.
class FuzzHolderOpt : public OptionBlock<FuzzHolderOpt, 2> {
  CELL_CLASS(FuzzHolderOpt, HCell)
  static std::span<const OptionMember, kMemberCount> Members() {
    static constexpr OptionMember kTable[] = {
        Member<TestHolderOpt>("Base"),
        Member<TestOptionSet>("Set"),
    };
    return kTable;
  }
};

// The holder's block of class T, wherever the holder's table puts it.
template <class T>
T& BlockOf(const TestHolderOpt& holder) {
  T* found = nullptr;
  for (std::int32_t i = 0; i < TestHolderOpt::kMemberCount && found == nullptr; ++i)
    found = holder.MemberValue<T>(i);
  Check(found != nullptr);
  return *found;
}

// A valid stream of the holder with values away from the defaults.
const std::vector<std::uint8_t>& ValidStream() {
  static const std::vector<std::uint8_t> bytes = [] {
    FuzzHolderOpt outer;
    auto& holder = *outer.MemberValue<TestHolderOpt>(0);
    auto& freeze = *holder.MemberValue<FreezeOpt>(0);
    freeze.SetMode(1);
    freeze.SetDiv(33);
    auto& test = *holder.MemberValue<TestOpt>(1);
    test.Count().Set(-7);
    test.Label().value.Set("label");
    test.Ucs().Set(2);
    test.Width().value = 1.5;
    auto& offset = *holder.MemberValue<OffsetOpt>(2);
    offset.SetOffsetVal(-0.75);
    offset.SetInt(OffsetOpt::kRefineType, 4);
    offset.SetInt(OffsetOpt::kAxis, 5);
    holder.MemberValue<VaultOpt>(3)->MemberValue<StringCell>(VaultOpt::kPath)->value.Set("vault");
    // Values no tool would store: a choice outside the items, a distance that
    // divides an edge into more pieces than an int holds.
    BlockOf<RoundOpt>(holder).MemberValue<DblCell>(RoundOpt::kAngleThresh)->Set(0.5);
    *BlockOf<ExplodeOpt>(holder).MemberValue<ec_ExplCurTo>(ExplodeOpt::kExplCurTo)->ValuePtr() = 9;
    BlockOf<DivEdgOpt>(holder).MemberValue<DblCell>(DivEdgOpt::kDistance)->Set(1e-300);
    *BlockOf<SnapOpt>(holder).MemberValue<ec_SnapAngle>(SnapOpt::kAngleMode)->ValuePtr() = 3;
    SpoilValues(*outer.MemberValue<TestOptionSet>(1));
    return WrittenBy(outer);
  }();
  return bytes;
}

void ReadAt(const std::vector<std::uint8_t>& bytes, std::uint64_t chunkSize, double version) {
  MemBlock block(chunkSize);
  Fill(block, bytes.data(), bytes.size());
  MemReader reader(&block);
  FuzzHolderOpt holder;
  holder.Read(reader, version);
  Check(reader.Tell() <= bytes.size());
  Check(holder.GetMemberCount() == FuzzHolderOpt::kMemberCount);
  // The rules that read stored values take whatever was read.
  const TestHolderOpt& base = *holder.MemberValue<TestHolderOpt>(0);
  const DivEdgOpt& div = BlockOf<DivEdgOpt>(base);
  Check(div.PieceCount(10.0) >= 1 && div.PieceCount(1e300) >= 1);
  Check(!(div.Query(DivEdgOpt_IsCountMode_msg::kClassId) &&
          div.Query(DivEdgOpt_IsDistMode_msg::kClassId)));
  Check(BlockOf<JoinOpt>(base).Tolerance() > 0.0);
  holder.ClearChangedRec();  // the snapping blocks' angle coupling
  // Whatever was read is a block that stores and restores itself exactly.
  const std::vector<std::uint8_t> written = WrittenBy(holder);
  FuzzHolderOpt copy;
  Check(ReadFrom(copy, written.data(), written.size(), 2027.0));
  Check(WrittenBy(copy) == written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterCellClasses();
  RegisterModelClasses();
  RegisterOptionsClasses();
  RegisterTestBlocks();
  RegisterOptionHolder();
  FuzzHolderOpt::Register();
  ValidStream();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::uint8_t> bytes = data[0] & 1
                                              ? Damage(ValidStream(), data + 1, size - 1)
                                              : std::vector<std::uint8_t>(data + 1, data + size);
  const std::uint64_t chunkSize = 1 + (data[0] >> 1) % 64;
  ReadAt(bytes, chunkSize, 2027.0);
  ReadAt(bytes, chunkSize, 2026.0);
  return 0;
}
