#pragma once
// Option blocks for the tests and the fuzz target: a test block with a member
// of every kind (number, switch, single-precision double, distance, text, an
// enumeration defaulting to -1, a nested block, a silent nested block), and a
// holder of a FreezeOpt, a test block, an OffsetOpt, a VaultOpt and one block
// of each operation class.
#include <span>

#include "cell/BoolCell.h"
#include "cell/CellEnums.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "cell/OptionBlock.h"
#include "model/FreezeOpt.h"
#include "options/DivEdgOpt.h"
#include "options/ExplodeOpt.h"
#include "options/JoinOpt.h"
#include "options/MinimizeOpt.h"
#include "options/OffsetOpt.h"
#include "options/OptionEnums.h"
#include "options/RefineOpt.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "options/SnapOpt.h"
#include "options/VaultOpt.h"

// Two resettable members.
class TestInnerOpt : public OptionBlock<TestInnerOpt, 2> {
  CELL_CLASS(TestInnerOpt, HCell)
  static std::span<const OptionMember, kMemberCount> Members() {
    static constexpr OptionMember kTable[] = {
        Member<IntCell>("Level", 2),
        Member<ec_LRC>("Side", 1),
    };
    return kTable;
  }
};

// Only a text, which a reset keeps: resetting it changes nothing.
class TestNoteOpt : public OptionBlock<TestNoteOpt, 1> {
  CELL_CLASS(TestNoteOpt, HCell)
  static std::span<const OptionMember, kMemberCount> Members() {
    static constexpr OptionMember kTable[] = {TextMember("Note", "n")};
    return kTable;
  }
};

class TestOpt : public OptionBlock<TestOpt, 8> {
  CELL_CLASS(TestOpt, HCell)
  static constexpr std::int32_t kCount = 0, kOn = 1, kTol = 2, kWidth = 3, kLabel = 4, kUcs = 5,
                                kInner = 6, kQuiet = 7;
  static std::span<const OptionMember, kMemberCount> Members() {
    static constexpr OptionMember kTable[] = {
        Member<IntCell>("Count", 3),
        Member<BoolCell>("On", 1),
        Member<DblCell>("Tol", 1e-5, kMemberSingle),
        Member<DistCell>("Width", 0.25),
        TextMember("Label", "abc"),
        Member<ec_UcsType>("UcsType", -1),
        Member<TestInnerOpt>("Inner"),
        Member<TestNoteOpt>("Quiet", 0, kMemberSilent),
    };
    return kTable;
  }

  IntCell& Count() const { return *MemberValue<IntCell>(kCount); }
  BoolCell& On() const { return *MemberValue<BoolCell>(kOn); }
  DblCell& Tol() const { return *MemberValue<DblCell>(kTol); }
  DistCell& Width() const { return *MemberValue<DistCell>(kWidth); }
  StringCell& Label() const { return *MemberValue<StringCell>(kLabel); }
  ec_UcsType& Ucs() const { return *MemberValue<ec_UcsType>(kUcs); }
  TestInnerOpt& Inner() const { return *MemberValue<TestInnerOpt>(kInner); }
  TestNoteOpt& Quiet() const { return *MemberValue<TestNoteOpt>(kQuiet); }
};

// The fuzz target's holder: the block every issue with option blocks adds to.
class TestHolderOpt : public OptionBlock<TestHolderOpt, 12> {
  CELL_CLASS(TestHolderOpt, HCell)
  static std::span<const OptionMember, kMemberCount> Members() {
    static constexpr OptionMember kTable[] = {
        Member<FreezeOpt>("Freeze"),
        Member<TestOpt>("Test"),
        Member<OffsetOpt>("Offset"),
        Member<VaultOpt>("Vault"),
        // Rounding, join, explode, refine, minimize, divide and snapping.
        Member<RoundValOpt>("RoundVal"),
        Member<RoundOpt>("Round"),
        Member<JoinOpt>("Join"),
        Member<ExplodeOpt>("Explode"),
        Member<RefineOpt>("Refine"),
        Member<MinimizeOpt>("ReduceEdg"),
        Member<DivEdgOpt>("DivEdg"),
        Member<SnapOpt>("Snap"),
    };
    return kTable;
  }
};

inline bool RegisterTestBlocks() {
  return TestInnerOpt::Register() && TestNoteOpt::Register() && TestOpt::Register() &&
         TestHolderOpt::Register();
}
