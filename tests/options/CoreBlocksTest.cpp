// The option blocks of the rounding, join, explode, refine, minimize, divide,
// freeze and snapping settings: members and defaults typed in from their
// tables, creation by class id, reset, nesting, the stream form, the join
// rules, and enumeration values from stored data that name no item.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cell/StreamBytes.h"
#include "geom/GeomConst.h"
#include "model/FreezeOpt.h"
#include "options/BlockExpect.h"
#include "options/DivEdgOpt.h"
#include "options/DivEdgOptMessages.h"
#include "options/ExplodeOpt.h"
#include "options/JoinOpt.h"
#include "options/MinimizeOpt.h"
#include "options/OptionEnums.h"
#include "options/RefineOpt.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "options/SnapOpt.h"

namespace {

// 1e-5 in single precision, printed 9.99999974737875e-06 in the tables.
const double kSingleTol = static_cast<double>(1e-5f);

// The number after the kind is the member's default, and for an enumeration the next one is its
// item count: ec_RoundMode starts at item 2 of 3. The item counts must agree with the kEnums table
// in EnumCellsTest.cpp.
const Expect kRoundVal[] = {
    {"Mode", "ec_RoundMode", Kind::kEnum, 2, 3},
    {"Val", "DblCell", Kind::kDbl, 0.0},
    {"BlendScale", "DblCell", Kind::kDbl, 0.7},
    {"Limits", "ec_RoundLimit", Kind::kEnum, 1, 2},
};
// The RVal row carries kRoundVal as its last value, so the nested block is described by the same
// table that describes RoundValOpt on its own. A changed default in RoundValOpt is typed in once
// and holds for both.
const Expect kRound[] = {
    {"AngleThresh", "DblCell", Kind::kDbl, 0.017453292519943295},
    {"RVal", "RoundValOpt", Kind::kBlock, 0, 0, kRoundVal},
    {"ShowIso", "IntCell", Kind::kInt, 0},
    {"ShowHnd", "IntCell", Kind::kInt, 1},
    {"ShowDim", "IntCell", Kind::kInt, 1},
};
// ThreshVal expects the widened single-precision value, not the double 1e-5. The two differ in
// their low bits, so writing 1e-5 here would fail an exact comparison.
const Expect kJoin[] = {
    {"MergePnt", "IntCell", Kind::kInt, 1},
    {"ThreshType", "ec_MergeThresh", Kind::kEnum, 0, 2},
    {"ThreshVal", "DblCell", Kind::kDbl, kSingleTol},
    {"JoinCur", "IntCell", Kind::kInt, 1},
    {"MergeCurSeg", "IntCell", Kind::kInt, 1},
    {"IntCur", "IntCell", Kind::kInt, 1},
    {"JoinSur", "IntCell", Kind::kInt, 1},
    {"MergeSur", "IntCell", Kind::kInt, 1},
};
const Expect kExplode[] = {
    {"ExplFrom", "ec_ExplFrom", Kind::kEnum, 0, 3},
    {"ExplCur", "IntCell", Kind::kInt, 1},
    {"ExplCurTo", "ec_ExplCurTo", Kind::kEnum, 0, 4},
    {"ExplSur", "IntCell", Kind::kInt, 1},
};
const Expect kRefine[] = {
    {"Mode", "ec_RefMode", Kind::kEnum, 1, 2},
    {"Angle", "DblCell", Kind::kDbl, 0.17453292519943295},
    {"ShowKnots", "IntCell", Kind::kInt, 1},
    {"ShowKnotsVal", "IntCell", Kind::kInt, 1},
};
const Expect kMinimize[] = {
    {"Corn", "IntCell", Kind::kInt, 1},
    {"CornAngle", "DblCell", Kind::kDbl, 0.017453292519943295},
    {"Knot", "IntCell", Kind::kInt, 1},
    {"KnotThresh", "DblCell", Kind::kDbl, kSingleTol},
    {"ShowRedCorn", "IntCell", Kind::kInt, 1},
    {"ShowRedKnot", "IntCell", Kind::kInt, 1},
};
const Expect kDivEdg[] = {
    {"Mode", "ec_DivEdgMode", Kind::kEnum, 0, 2}, {"ConMode", "IntCell", Kind::kInt, 1},
    {"Count", "IntCell", Kind::kInt, 4},          {"Distance", "DblCell", Kind::kDbl, 0.0},
    {"ShowCount", "IntCell", Kind::kInt, 1},      {"ShowDist", "IntCell", Kind::kInt, 0},
    {"ShowButtons", "IntCell", Kind::kInt, 1},
};
const Expect kFreeze[] = {
    {"Mode", "ec_FreezeDelete", Kind::kEnum, 0, 2},
    {"Div", "IntCell", Kind::kInt, 8},
    {"Angle", "DblCell", Kind::kDbl, 0.17453292519943295},
    {"ShowIso", "IntCell", Kind::kInt, 0},
};
const Expect kSnap[] = {
    {"SnapPix", "IntCell", Kind::kInt, 8},
    {"GripPix", "IntCell", Kind::kInt, 10},
    {"SelPix", "IntCell", Kind::kInt, 5},
    {"DeltaSens", "IntCell", Kind::kInt, 1},
    {"DeltaWeightPrec", "IntCell", Kind::kInt, 2},
    {"DeltaAnglePrec", "IntCell", Kind::kInt, 0},
    {"Hover", "IntCell", Kind::kInt, 1},
    {"Mode", "ec_UcsMode", Kind::kEnum, 1, 3},
    {"AutoCorner", "ec_Corn4", Kind::kEnum, 0, 4, {}, true},
    {"UcsHudPos", "IntCell", Kind::kInt, 1},
    {"UcsHudMode", "ec_UcsHudMode", Kind::kEnum, 0, 2},
    {"UcsButtons", "IntCell", Kind::kInt, 1},
    {"SceneSnap", "e_SceneSnap", Kind::kEnum, 0, 3},
    {"Grid", "IntCell", Kind::kInt, 0},
    {"GridMode", "ec_GridMode", Kind::kEnum, 0, 2},
    {"GridAutoPix", "IntCell", Kind::kInt, 5},
    {"GridFixDist", "DistCell", Kind::kDist, 0.2},
    {"ShowGridHud", "IntCell", Kind::kInt, 1},
    {"Rul", "IntCell", Kind::kInt, 0},
    {"RulMode", "ec_RulMode", Kind::kEnum, 0, 2},
    {"RulDiv", "IntCell", Kind::kInt, 2},
    {"ShowRul", "IntCell", Kind::kInt, 1},
    {"AngleCtrl", "IntCell", Kind::kInt, 0},
    {"AngleIntVal", "IntCell", Kind::kInt, 45},
    {"AngleMode", "ec_SnapAngle", Kind::kEnum, 1, 3},
    {"Surf", "IntCell", Kind::kInt, 1},
    {"Edg", "IntCell", Kind::kInt, 1},
    {"Pnt", "IntCell", Kind::kInt, 1},
    {"Perp", "IntCell", Kind::kInt, 0},
    {"Tan", "IntCell", Kind::kInt, 0},
    {"Int", "IntCell", Kind::kInt, 0},
    {"Pivot", "IntCell", Kind::kInt, 0},
    {"Proj", "IntCell", Kind::kInt, 0},
    {"ProjOrtho", "IntCell", Kind::kInt, 1},
    {"ProjPerp", "IntCell", Kind::kInt, 1},
    {"ProjTan", "IntCell", Kind::kInt, 1},
    {"SnapButtons", "IntCell", Kind::kInt, 1},
    {"Debug", "IntCell", Kind::kInt, 0},
};

// Ties each member table to its class name. The loops below run the shared checks over these nine
// rows, so a block that is not listed here is passed over by them without a failure.
const BlockRow kBlocks[] = {
    {"RoundValOpt", 0.0, kRoundVal}, {"RoundOpt", 2026.0, kRound},
    {"JoinOpt", 2020.0, kJoin},      {"ExplodeOpt", 2020.0, kExplode},
    {"RefineOpt", 2020.0, kRefine},  {"MinimizeOpt", 2020.0, kMinimize},
    {"DivEdgOpt", 2020.0, kDivEdg},  {"FreezeOpt", 2020.0, kFreeze},
    {"SnapOpt", 0.0, kSnap},
};

TEST(CoreBlocks, MadeByClassIdWithTheirMembersAndDefaults) {
  for (const BlockRow& row : kBlocks) ExpectMadeByClassId(row);
}

// The nested block is reached in two ways, as the tag that holds it and as the block itself. The
// test checks that both ends of the link agree and that the link carries changes upwards.
TEST(CoreBlocks, RoundOptHoldsACompleteRoundValOptUnderRVal) {
  RoundOpt round;
  Tag* rvalTag = round.MemberTag(RoundOpt::kRVal);
  auto* rval = round.MemberValue<RoundValOpt>(RoundOpt::kRVal);
  ASSERT_NE(rval, nullptr);
  EXPECT_EQ(rval->GetMemberCount(), 4);
  // The parent of the nested block is the tag, not the RoundOpt. Code that climbs from a block to
  // its owner has to pass through that tag.
  EXPECT_EQ(rval->GetParent(), rvalTag);
  EXPECT_TRUE(rval->HasParentLink());

  // A change inside runs up through the link.
  round.ClearChangedRec();
  // The mark starts at the innermost tag and has to appear on the nested block, on the RVal tag
  // and on the outer block. ShowIso is a sibling outside that path and must stay unmarked, so the
  // mark goes up but not sideways.
  rval->MemberTag(RoundValOpt::kLimits)->SetChanged();
  EXPECT_TRUE(rval->IsChanged());
  EXPECT_TRUE(rvalTag->IsChanged());
  EXPECT_TRUE(round.IsChanged());
  EXPECT_FALSE(round.MemberTag(RoundOpt::kShowIso)->IsChanged());

  // Complete blocks take nothing more, and the nested block stays.
  round.BuildMembers();
  rval->BuildMembers();
  EXPECT_EQ(round.GetMemberCount(), 5);
  EXPECT_EQ(rval->GetMemberCount(), 4);
  // Compares addresses: a second BuildMembers must neither add a member nor swap the nested block
  // for a new one, or pointers taken earlier, such as rval here, would dangle.
  EXPECT_EQ(round.MemberValue<RoundValOpt>(RoundOpt::kRVal), rval);
}

TEST(CoreBlocks, ResetRestoresEveryDefaultAndMarksEveryMember) {
  // Plain members are marked; "RVal" only through its block's changes.
  for (const BlockRow& row : kBlocks) ExpectResetRestoresDefaults(row);

  // Repeats the check through FreezeOpt's own accessors. Mode 1 and Div 512 both differ from the
  // kFreeze defaults 0 and 8, so the values read afterwards can only come from the reset.
  FreezeOpt freeze;
  freeze.SetMode(1);
  freeze.SetDiv(512);
  freeze.ResetDefaults();
  EXPECT_EQ(freeze.GetMode(), 0);
  EXPECT_EQ(freeze.GetDiv(), 8);

  // The nested block is reset in place, not replaced.
  RoundOpt round;
  auto* rval = round.MemberValue<RoundValOpt>(RoundOpt::kRVal);
  rval->MemberValue<DblCell>(RoundValOpt::kVal)->Set(3.0);
  // Clearing has to come after the edit and before the reset. Otherwise the IsChanged check at the
  // end could be met by a mark left from the edit or from construction, and would say nothing
  // about ResetDefaults.
  round.ClearChangedRec();
  round.ResetDefaults();
  EXPECT_EQ(round.MemberValue<RoundValOpt>(RoundOpt::kRVal), rval);
  EXPECT_EQ(rval->MemberValue<DblCell>(RoundValOpt::kVal)->value, 0.0);
  EXPECT_TRUE(rval->IsChanged());
}

TEST(CoreBlocks, StreamKeepsEveryValueAndWritesTheSameBytesAgain) {
  for (const BlockRow& row : kBlocks) ExpectStreamKeepsValues(row);
}

TEST(CoreBlocks, RefineOptStreamByteForByte) {
  RefineOpt refine;
  *refine.MemberValue<ec_RefMode>(RefineOpt::kMode)->ValuePtr() = 0;
  // Mode 0, Angle 0.25 and ShowKnots 0 all differ from the kRefine defaults, so a block that reads
  // them back cannot be showing its own defaults. ShowKnotsVal keeps its default 1. 0.25 is exact
  // in binary, which allows plain equality below.
  refine.MemberValue<DblCell>(RefineOpt::kAngle)->Set(0.25);
  refine.MemberValue<IntCell>(RefineOpt::kShowKnots)->Set(0);

  // Count; then per member its name in 16-bit characters, the value class,
  // the entry size, "2027.000000", the body (an enumeration in exactly four
  // bytes) and the closing 0 byte.
  StreamBytes expected;
  // The expected bytes are put together by hand, without RefineOpt. A mistake made alike in
  // writing and reading would pass a round trip but fails here. The entries must follow the member
  // order, since the comparison covers the whole stream.
  expected.I32(4);
  expected.Entry("Mode", TestCrc64We("ec_RefMode"), StreamBytes().I32(0));
  expected.Entry("Angle", TestCrc64We("DblCell"), StreamBytes().F64(0.25));
  expected.Entry("ShowKnots", TestCrc64We("IntCell"), StreamBytes().I32(0));
  expected.Entry("ShowKnotsVal", TestCrc64We("IntCell"), StreamBytes().I32(1));
  EXPECT_EQ(Hex(WriteCell(refine)), Hex(expected.data));
  // The "Mode" entry's size field: version text 4 + 22, body 4, closing 1.
  ASSERT_GT(expected.data.size(), 4u + 4 + 8 + 8 + 8);
  std::uint64_t modeSize = 0;
  // Skips the count (4), the four bytes ahead of the name, "Mode" as four 16-bit characters (8)
  // and the class id (8), so the size field starts at byte 24. The check above makes sure that the
  // eight bytes up to byte 32 exist. The size must come out as 31.
  std::memcpy(&modeSize, expected.data.data() + 4 + 4 + 8 + 8, sizeof modeSize);
  EXPECT_EQ(modeSize, 4u + 22 + 4 + 1);

  RefineOpt back;
  // Reads the hand-made bytes rather than the written ones, so reading is tested apart from
  // writing.
  ASSERT_TRUE(ReadCell(back, expected.data, 2027.0));
  EXPECT_EQ(back.MemberValue<ec_RefMode>(RefineOpt::kMode)->Get(), 0);
  EXPECT_EQ(back.MemberValue<DblCell>(RefineOpt::kAngle)->value, 0.25);
  EXPECT_EQ(back.MemberValue<IntCell>(RefineOpt::kShowKnots)->value, 0);
  EXPECT_EQ(back.MemberValue<IntCell>(RefineOpt::kShowKnotsVal)->value, 1);
}

// A FreezeOpt stream with the given third entry (none when name is null).
std::vector<std::uint8_t> FreezeStream(const char* third, std::int32_t count) {
  // The caller has to pass a count that matches the entries: 3 when third is null, otherwise 4.
  // Nothing here derives it.
  StreamBytes s;
  s.I32(count);
  // Mode 1, Div 33 and ShowIso 1 differ from the defaults 0, 8 and 0, so finding them in a block
  // proves that they were read.
  s.Entry("Mode", TestCrc64We("ec_FreezeDelete"), StreamBytes().I32(1));
  s.Entry("Div", TestCrc64We("IntCell"), StreamBytes().I32(33));
  if (third != nullptr) s.Entry(third, TestCrc64We("DblCell"), StreamBytes().F64(2.5));
  // Stands after the optional entry on purpose. ShowIso can only be read correctly if an entry
  // with an unknown name before it is stepped over by exactly its own length.
  s.Entry("ShowIso", TestCrc64We("IntCell"), StreamBytes().I32(1));
  return s.data;
}

TEST(CoreBlocks, FreezeOptAngleIsNamedAngleAndNoOtherNameFeedsIt) {
  FreezeOpt fresh;
  EXPECT_STREQ(fresh.MemberTag(FreezeOpt::kAngle)->GetName().GetText(), "Angle");

  struct Case {
    const char* what;
    const char* third;
    std::int32_t count;
    double version;
  };
  const Case cases[] = {
      {"2026 without Angle", nullptr, 3, 2026.0},
      {"2026 with Angl", "Angl", 4, 2026.0},
      {"2027 with Angl", "Angl", 4, 2027.0},
  };
  for (const Case& c : cases) {
    FreezeOpt opt;
    // 0.75 is neither the default nor the 2.5 in the stream, so the result tells three outcomes
    // apart: 0.75 means the member was left alone, 2.5 that the wrong name fed it, and the default
    // that reading reset it.
    opt.MemberValue<DblCell>(FreezeOpt::kAngle)->Set(0.75);
    ASSERT_TRUE(ReadCell(opt, FreezeStream(c.third, c.count), c.version)) << c.what;
    EXPECT_EQ(opt.GetMode(), 1) << c.what;
    EXPECT_EQ(opt.GetDiv(), 33) << c.what;
    EXPECT_EQ(opt.GetShowIso(), 1) << c.what;
    EXPECT_EQ(opt.GetAngle(), 0.75) << c.what;
  }
  // The name itself is what matters: "Angle" is read.
  FreezeOpt opt;
  ASSERT_TRUE(ReadCell(opt, FreezeStream("Angle", 4), 2027.0));
  EXPECT_EQ(opt.GetAngle(), 2.5);
}

// Covers the two values derived from a JoinOpt: the tolerance, chosen between the stored and the
// default one, and the merge flags, put together from two switches.
TEST(CoreBlocks, JoinToleranceAndMergeFlags) {
  struct Case {
    std::int32_t type;
    double val;
    double tolerance;
  };
  // ThreshVal counts only when the type is not 0 and the value is above zero. Type 1 with 0.01
  // gives 0.01, while 0, -1 and NaN fall back to the default. NaN fails every ordered comparison,
  // so a test written as "val <= 0" would let it through.
  const Case cases[] = {
      {1, 0.01, 0.01},       {1, 0.0, kSingleTol},
      {1, -1.0, kSingleTol}, {1, std::numeric_limits<double>::quiet_NaN(), kSingleTol},
      {0, 0.01, kSingleTol}, {5, 0.01, 0.01},  // stored outside the items: not 0, so custom
      {-1, 0.01, 0.01},
  };
  EXPECT_EQ(kDefaultTolerance, kSingleTol);
  for (const Case& c : cases) {
    JoinOpt join;
    *join.MemberValue<ec_MergeThresh>(JoinOpt::kThreshType)->ValuePtr() = c.type;
    join.MemberValue<DblCell>(JoinOpt::kThreshVal)->Set(c.val);
    // Compares bit patterns, which also tell 0.0 from -0.0 and would match one NaN with another,
    // unlike == on doubles.
    EXPECT_EQ(Bits(join.Tolerance()), Bits(c.tolerance)) << c.type << " " << c.val;
  }
  EXPECT_EQ(JoinOpt().Tolerance(), kSingleTol);

  struct Bits3 {
    std::int32_t curSeg, sur, flags;
  };
  // Bit 1 is set in every row, MergeCurSeg adds 2 and MergeSur adds 4: {0, 1} gives 1 + 4 = 5 and
  // {1, 0} gives 1 + 2 = 3. The last row shows that a switch is on when it is not zero, so 2 and
  // -1 still give 7.
  const Bits3 merges[] = {{1, 1, 7}, {0, 1, 5}, {1, 0, 3}, {0, 0, 1}, {2, -1, 7}};
  for (const Bits3& m : merges) {
    JoinOpt join;
    join.MemberValue<IntCell>(JoinOpt::kMergeCurSeg)->Set(m.curSeg);
    join.MemberValue<IntCell>(JoinOpt::kMergeSur)->Set(m.sur);
    // Whether the merge stage runs is not this function's business.
    join.MemberValue<IntCell>(JoinOpt::kMergePnt)->Set(0);
    EXPECT_EQ(join.MergeFlags(), m.flags) << m.curSeg << " " << m.sur;
  }
}

TEST(CoreBlocks, StoredValuesOutsideTheItemsAreKeptAsStored) {
  struct Case {
    const char* block;
    std::int32_t at;
    std::int32_t value;
  };
  // Covers values far outside, below zero and just past the end: ec_SnapAngle has the items 0 to
  // 2, so 3 is the first index that names none.
  const Case cases[] = {
      {"ExplodeOpt", ExplodeOpt::kExplCurTo, 9},
      {"DivEdgOpt", DivEdgOpt::kMode, -1},
      {"DivEdgOpt", DivEdgOpt::kMode, 0x7FFFFFFF},
      {"SnapOpt", SnapOpt::kAngleMode, 3},
  };
  for (const Case& c : cases) {
    const BlockRow* row = nullptr;
    for (const BlockRow& r : kBlocks)
      if (std::string(r.name) == c.block) row = &r;
    // Must stay an ASSERT: it ends the test when a block name is not in kBlocks, before the null
    // row is dereferenced.
    ASSERT_NE(row, nullptr) << c.block;
    ExpectStoredItemKept(*row, c.at, c.value);
  }

  // What the blocks make of such values.
  DivEdgOpt div;
  // With distance 1.0 an edge of length 10 would get 10 pieces in distance mode, and the default
  // count would give 4 in count mode. The single piece expected below therefore shows that neither
  // branch was taken.
  div.MemberValue<DblCell>(DivEdgOpt::kDistance)->Set(1.0);
  for (std::int32_t mode : {-1, 0x7FFFFFFF}) {
    *div.MemberValue<ec_DivEdgMode>(DivEdgOpt::kMode)->ValuePtr() = mode;
    EXPECT_FALSE(div.Query(DivEdgOpt_IsCountMode_msg::kClassId)) << mode;
    EXPECT_FALSE(div.Query(DivEdgOpt_IsDistMode_msg::kClassId)) << mode;
    EXPECT_EQ(div.PieceCount(10.0), 1) << mode;
  }
  SnapOpt snap;
  snap.ClearChangedRec();
  // 33 differs from the default 45. After AngleMode is marked as changed while holding 3, both
  // values must still be there: a mode that names no item may neither rewrite the angle nor be
  // corrected itself.
  snap.MemberValue<IntCell>(SnapOpt::kAngleIntVal)->Set(33);
  *snap.MemberValue<ec_SnapAngle>(SnapOpt::kAngleMode)->ValuePtr() = 3;
  snap.MemberTag(SnapOpt::kAngleMode)->SetChanged();
  snap.ClearChangedRec();
  EXPECT_EQ(snap.MemberValue<IntCell>(SnapOpt::kAngleIntVal)->value, 33);
  EXPECT_EQ(snap.MemberValue<ec_SnapAngle>(SnapOpt::kAngleMode)->Get(), 3);
}

TEST(CoreBlocks, IsItemTellsTheItemRange) {
  struct Case {
    std::unique_ptr<EnumICell> cell;
    std::int32_t count;
  };
  // Filled by push_back because a Case owns its cell through a unique_ptr, and such a value cannot
  // be copied out of an initializer list.
  std::vector<Case> cells;
  cells.push_back({std::make_unique<ec_SnapAngle>(), 3});
  cells.push_back({std::make_unique<ec_ExplCurTo>(), 4});
  cells.push_back({std::make_unique<ec_DivEdgMode>(), 2});
  for (Case& c : cells) {
    const char* name = c.cell->ClassName();
    ASSERT_EQ(c.cell->ItemCount(), c.count) << name;
    // Tests both sides of each edge plus the extremes. For ec_SnapAngle with 3 items, 0 and 2 are
    // items while -1 and 3 are not. The values are stored through the address, since Set could
    // wrap them into range first.
    const std::pair<std::int32_t, bool> values[] = {
        {-1, false},         {c.count, false},
        {0x7FFFFFFF, false}, {std::numeric_limits<std::int32_t>::min(), false},
        {0, true},           {c.count - 1, true}};
    for (const auto& [v, item] : values) {
      *c.cell->ValuePtr() = v;
      EXPECT_EQ(c.cell->IsItem(), item) << name << " " << v;
    }
  }
}

TEST(CoreBlocks, RegisteredAndClonedMemberByMember) {
  for (const BlockRow& row : kBlocks) ExpectRegisteredAndCloned(row);
}

}  // namespace
