// The display, approximation, patch, loft and shape option blocks: member
// tables typed from their definitions, nesting, reset, the stream form and
// stored enumeration values outside their items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cell/StreamBytes.h"
#include "options/AproxOpt.h"
#include "options/BlockExpect.h"
#include "options/DebugNurbsOpt.h"
#include "options/FlatPatchOpt.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/NurbsObjOpt.h"
#include "options/OptionEnums.h"
#include "options/PatchOpt.h"
#include "options/QuadsPatchOpt.h"
#include "options/Shape1dOpt.h"
#include "options/Shape1dRows.h"
#include "options/Shape2dOpt.h"
#include "options/TerPatchOpt.h"

namespace {

// Rows stand in the order of the block's members, so a row's place is also the member index the
// tests use: row 4 here is NoisePntCount, the one marked changed in the nesting test. A row gives
// the name, the class of the value cell, the kind and the default. For an enumeration the last
// number is its item count, so the 7 after Type allows items 0 to 6.
const Expect kAprox[] = {
    {"Type", "ec_IterTestType", Kind::kEnum, 0, 7},
    {"SrcPntGeomType", "ec_IterSrcPntGeomType", Kind::kEnum, 1, 3},
    {"SrcPntTransfType", "ec_IterSrcPntTransfType", Kind::kEnum, 1, 3},
    {"SrcPntNoiseType", "ec_IterSrcPntNoiseType", Kind::kEnum, 6, 7},
    {"NoisePntCount", "IntCell", Kind::kInt, 16},
    {"NoisePntDist", "IntCell", Kind::kInt, 0},
    {"NoisePntDist1K", "IntCell", Kind::kInt, 0},
    {"NoisePntDist1M", "IntCell", Kind::kInt, 0},
    {"NoisePntDist1G", "IntCell", Kind::kInt, 0},
    {"ShowSrcPnt", "IntCell", Kind::kInt, 0},
    {"ShowSrcPntId", "IntCell", Kind::kInt, 0},
    {"Single", "IntCell", Kind::kInt, 0},
    {"SingleSrcId", "IntCell", Kind::kInt, 0},
    {"SingleBBTreeId", "IntCell", Kind::kInt, 0},
    {"SingleRangeId", "IntCell", Kind::kInt, 0},
    {"SingleShowChord", "IntCell", Kind::kInt, 0},
    {"SingleShowOBB", "IntCell", Kind::kInt, 0},
    {"MaxIterCnt", "IntCell", Kind::kInt, 0},
    {"ShowFootPnt", "IntCell", Kind::kInt, 0},
    {"ShowFootPntId", "IntCell", Kind::kInt, 0},
    {"ShowBBTree", "IntCell", Kind::kInt, 0},
    {"BBTreeLevel", "IntCell", Kind::kInt, 1},
    {"DrawMultiply", "IntCell", Kind::kInt, 1},
};
// The Iter row points to kAprox, so that table must be declared first. Iter must also stay the
// last row, because the nested stream test looks for it at the end of this block's bytes.
const Expect kDebugNurbs[] = {
    {"SegFlagId", "IntCell", Kind::kInt, 1},
    {"ShowCurvAnglDer", "IntCell", Kind::kInt, 0},
    {"CurvType", "ec_DebugCurvType", Kind::kEnum, 0, 7},
    {"Axis", "IntCell", Kind::kInt, 0},
    {"SampleCnt", "IntCell", Kind::kInt, 64},
    {"CosDer", "IntCell", Kind::kInt, 0},
    {"Numerical", "IntCell", Kind::kInt, 0},
    {"Mag0", "DblCell", Kind::kDbl, 500.0},
    {"Mag1", "DblCell", Kind::kDbl, 100.0},
    {"Mag2", "DblCell", Kind::kDbl, 100.0},
    {"Mag3", "DblCell", Kind::kDbl, 100.0},
    {"Mag4", "DblCell", Kind::kDbl, 100.0},
    {"Mag5", "DblCell", Kind::kDbl, 100.0},
    {"Mag6", "DblCell", Kind::kDbl, 100.0},
    {"ShowIterTests", "IntCell", Kind::kInt, 0},
    {"Iter", "AproxOpt", Kind::kBlock, 0, 0, kAprox},
};
// DebugOpt must stay last for the same reason as Iter above. The PhongAngle default is 15 degrees
// in radians, pi / 12, and stands at index 4, where the reset test reaches it by number.
const Expect kNurbsObj[] = {
    {"NGon", "IntCell", Kind::kInt, 1},
    {"Axis", "IntCell", Kind::kInt, 1},
    {"Phong", "IntCell", Kind::kInt, 1},
    {"PhongLimit", "IntCell", Kind::kInt, 1},
    {"PhongAngle", "DblCell", Kind::kDbl, 0.2617993877991494},
    {"ShowAnalyze", "IntCell", Kind::kInt, 1},
    {"ShowDebug", "IntCell", Kind::kInt, 0},
    {"DebugOpt", "DebugNurbsOpt", Kind::kBlock, 0, 0, kDebugNurbs},
};
const Expect kFlatPatch[] = {
    {"Holes", "IntCell", Kind::kInt, 0},
    {"Axis", "IntCell", Kind::kInt, 1},
    {"ShowIndex", "IntCell", Kind::kInt, 1},
    {"RemCur", "IntCell", Kind::kInt, 0},
};
// Two rows share a line here and the order runs left to right, so Mode is index 1 and CurSeg index
// 2.
const Expect kPatch[] = {
    {"Closed", "IntCell", Kind::kInt, 0},    {"Mode", "ec_UvMode", Kind::kEnum, 0, 2},
    {"CurSeg", "IntCell", Kind::kInt, 1},    {"SurfEdg", "IntCell", Kind::kInt, 1},
    {"OpenEdg", "IntCell", Kind::kInt, 0},   {"RemCur", "IntCell", Kind::kInt, 0},
    {"ShowIndex", "IntCell", Kind::kInt, 1}, {"ShowOrient", "IntCell", Kind::kInt, 1},
};
// The default 1 is the last valid item of Mode, which has only items 0 and 1.
const Expect kTerPatch[] = {
    {"Mode", "ec_TerProjMode", Kind::kEnum, 1, 2}, {"CountU", "IntCell", Kind::kInt, 3},
    {"CountV", "IntCell", Kind::kInt, 3},          {"ShowPnt", "IntCell", Kind::kInt, 0},
    {"ShowIso", "IntCell", Kind::kInt, 0},
};
const Expect kQuadsPatch[] = {{"ShowQuadGSur", "IntCell", Kind::kInt, 1}};
// The byte-for-byte stream test relies on this order: LoftDiv is written first and Align second.
const Expect kLoftRail[] = {
    {"LoftDiv", "IntCell", Kind::kInt, 4},
    {"Align", "ec_AlignRailTo", Kind::kEnum, 0, 3},
};
const Expect kLoftShape[] = {
    {"ScaleStart", "DblCell", Kind::kDbl, 1.0}, {"ScaleEnd", "DblCell", Kind::kDbl, 1.0},
    {"AngleStart", "DblCell", Kind::kDbl, 0.0}, {"AngleEnd", "DblCell", Kind::kDbl, 0.0},
    {"CapEnds", "IntCell", Kind::kInt, 1},
};
const Expect kShape2d[] = {
    {"ShapeDiv", "IntCell", Kind::kInt, 2}, {"Type", "ec_ProfPrim", Kind::kEnum, 0, 2},
    {"Size", "DblCell", Kind::kDbl, 10.0},  {"PivotX", "DblCell", Kind::kDbl, 0.0},
    {"PivotY", "DblCell", Kind::kDbl, 0.0},
};

// The table-driven tests loop over this list, so a block entered here is made, reset, streamed and
// cloned without further code. AproxOpt and DebugNurbsOpt have rows of their own although they
// also appear nested in NurbsObjOpt. The rows for Shape1dOpt come from Shape1dRows.h.
const BlockRow kBlocks[] = {
    {"AproxOpt", 0.0, kAprox},
    {"DebugNurbsOpt", 0.0, kDebugNurbs},
    {"NurbsObjOpt", 0.0, kNurbsObj},
    {"FlatPatchOpt", 2018.0, kFlatPatch},
    {"PatchOpt", 2020.0, kPatch},
    {"TerPatchOpt", 0.0, kTerPatch},
    {"QuadsPatchOpt", 0.0, kQuadsPatch},
    {"LoftRailOpt", 2020.0, kLoftRail},
    {"LoftShapeOpt", 2020.0, kLoftShape},
    {"Shape1dOpt", 2020.0, kShape1dRows},
    {"Shape2dOpt", 2020.0, kShape2d},
};

// A name without a row gives the first row, AproxOpt, because a reference must refer to something.
// Callers therefore have to pass a name that is listed in kBlocks.
const BlockRow& RowOf(const std::string& name) {
  // The std::string on the left makes this a comparison of text, not of pointers.
  for (const BlockRow& row : kBlocks)
    if (name == row.name) return row;
  return kBlocks[0];
}

TEST(PeriBlocks, MadeByClassIdWithTheirNamesClassesAndDefaults) {
  for (const BlockRow& row : kBlocks) ExpectMadeByClassId(row);
}

// The pointers to the two nested blocks are taken once and used to the end, where they also prove
// that a second build did not replace the blocks.
TEST(PeriBlocks, ObjectDisplayNestsDebugWhichNestsApproximation) {
  NurbsObjOpt obj;
  // The three counts equal the row counts of kNurbsObj, kDebugNurbs and kAprox.
  ASSERT_EQ(obj.GetMemberCount(), 8);
  auto* debug = obj.MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt);
  // ASSERT stops the test here, since the pointer is dereferenced in the next step.
  ASSERT_NE(debug, nullptr);
  ASSERT_EQ(debug->GetMemberCount(), 16);
  auto* iter = debug->MemberValue<AproxOpt>(DebugNurbsOpt::kIter);
  ASSERT_NE(iter, nullptr);
  ASSERT_EQ(iter->GetMemberCount(), 23);
  // The parent of a nested block is the tag that holds it, not the outer block itself. From the
  // bottom the chain runs from iter to the Iter tag, debug, the DebugOpt tag and then obj.
  EXPECT_EQ(debug->GetParent(), obj.MemberTag(NurbsObjOpt::kDebugOpt));
  EXPECT_EQ(iter->GetParent(), debug->MemberTag(DebugNurbsOpt::kIter));
  // The outermost block is held by no tag, so a change has nowhere further to climb.
  EXPECT_FALSE(obj.HasParentLink());

  // A change at the bottom runs up every level, and nothing beside it.
  obj.ClearChangedRec();
  // All marks were cleared just before, so whatever is set from here on comes from this one leaf,
  // NoisePntCount.
  iter->MemberTag(4)->SetChanged();
  EXPECT_TRUE(iter->IsChanged());
  EXPECT_TRUE(debug->MemberTag(DebugNurbsOpt::kIter)->IsChanged());
  EXPECT_TRUE(debug->IsChanged());
  EXPECT_TRUE(obj.MemberTag(NurbsObjOpt::kDebugOpt)->IsChanged());
  EXPECT_TRUE(obj.IsChanged());
  // These three are siblings of the changed path, one on each level, and must stay unmarked.
  EXPECT_FALSE(obj.MemberTag(0)->IsChanged());
  EXPECT_FALSE(debug->MemberTag(0)->IsChanged());
  EXPECT_FALSE(iter->MemberTag(3)->IsChanged());

  // Complete blocks take no second set of members, nor a new nested block.
  obj.BuildMembers();
  // Building again would show either as a doubled count, such as 16 members in obj instead of 8,
  // or as a different pointer to the nested block.
  debug->BuildMembers();
  EXPECT_EQ(obj.GetMemberCount(), 8);
  EXPECT_EQ(obj.MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt), debug);
  EXPECT_EQ(debug->GetMemberCount(), 16);
  EXPECT_EQ(debug->MemberValue<AproxOpt>(DebugNurbsOpt::kIter), iter);
  EXPECT_EQ(iter->GetMemberCount(), 23);
}

TEST(PeriBlocks, ResetRestoresEveryDefaultAndMarksEveryMember) {
  for (const BlockRow& row : kBlocks) ExpectResetRestoresDefaults(row);
  NurbsObjOpt obj;
  auto& phong = *obj.MemberValue<DblCell>(4);
  // 1.0 differs from the default, so the reset has something to restore.
  phong.Set(1.0);
  obj.ResetDefaults();
  // The reference was taken before the reset, so the default must be written into the existing
  // cell. Comparing bit patterns catches a default that is off in its last digit.
  EXPECT_EQ(Bits(phong.value), Bits(0.2617993877991494));
}

TEST(PeriBlocksStream, EveryBlockTravelsWithItsValues) {
  for (const BlockRow& row : kBlocks) ExpectStreamKeepsValues(row);
}

TEST(PeriBlocksStream, NestedBlocksAreTheValuesOfTheirMembers) {
  NurbsObjOpt obj;
  Spoil(obj, kNurbsObj);
  const auto& debug = *obj.MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt);
  const auto& iter = *debug.MemberValue<AproxOpt>(DebugNurbsOpt::kIter);
  // The holder and the nested blocks are written separately, so the nested bytes can be looked for
  // inside those of the holder.
  const std::vector<std::uint8_t> bytes = WriteCell(obj);
  const std::vector<std::uint8_t> debugBytes = WriteCell(debug);
  // Each nested block's stream is the body of the last entry of its holder.
  const StreamBytes debugEntry =
      StreamBytes().Entry("DebugOpt", TestCrc64We("DebugNurbsOpt"),
                          StreamBytes().Raw(debugBytes.data(), debugBytes.size()));
  const std::vector<std::uint8_t> iterBytes = WriteCell(iter);
  const StreamBytes iterEntry = StreamBytes().Entry(
      "Iter", TestCrc64We("AproxOpt"), StreamBytes().Raw(iterBytes.data(), iterBytes.size()));
  // Without this check a shorter stream would move the start of the comparison before the
  // beginning of the vector.
  ASSERT_GE(bytes.size(), debugEntry.data.size());
  // Only the tail is compared; the entries in front of DebugOpt are of no concern here.
  EXPECT_TRUE(std::equal(debugEntry.data.begin(), debugEntry.data.end(),
                         bytes.end() - static_cast<std::ptrdiff_t>(debugEntry.data.size())));
  ASSERT_GE(debugBytes.size(), iterEntry.data.size());
  EXPECT_TRUE(std::equal(iterEntry.data.begin(), iterEntry.data.end(),
                         debugBytes.end() - static_cast<std::ptrdiff_t>(iterEntry.data.size())));
}

TEST(PeriBlocksStream, RailOptionsByteForByte) {
  LoftRailOpt rail;
  // Both values differ from their defaults, 4 and 0, so a read that left the members alone would
  // be noticed below.
  rail.MemberValue<IntCell>(0)->Set(12);
  *rail.MemberValue<ec_AlignRailTo>(1)->ValuePtr() = 2;
  StreamBytes expected;
  // The stream opens with the member count, 2 for LoftDiv and Align. Each entry then carries the
  // member's name, the checksum of its class name and the value.
  expected.I32(2);
  expected.Entry("LoftDiv", TestCrc64We("IntCell"), StreamBytes().I32(12));
  expected.Entry("Align", TestCrc64We("ec_AlignRailTo"), StreamBytes().I32(2));
  EXPECT_EQ(Hex(WriteCell(rail)), Hex(expected.data));

  LoftRailOpt back;
  // The bytes typed by hand are read, not those just written, so the reader is held to the same
  // layout on its own.
  ASSERT_TRUE(ReadCell(back, expected.data, 2027.0));
  EXPECT_EQ(back.MemberValue<IntCell>(0)->value, 12);
  EXPECT_EQ(back.MemberValue<ec_AlignRailTo>(1)->Get(), 2);
}

TEST(PeriBlocksStream, StoredItemsOutsideTheRangeAreKeptAsStored) {
  struct Case {
    const char* block;
    // The index of the member within its block, as in the rows of its table.
    std::int32_t at;
    std::int32_t value;
  };
  // Shape2dOpt and DebugNurbsOpt get the first value past their items: Type has two, so 2 is
  // already outside, and CurvType has seven, so 7 is. Others lie just below zero or at the ends of
  // the 32-bit range. The lowest value is written as a subtraction because 2147483648 does not fit
  // an int and so cannot simply be negated.
  const Case cases[] = {
      {"Shape1dOpt", 1, -7},   {"Shape2dOpt", 1, 2},  {"AproxOpt", 0, 0x7FFFFFFF},
      {"LoftRailOpt", 1, -1},  {"TerPatchOpt", 0, 5}, {"PatchOpt", 1, -2147483647 - 1},
      {"DebugNurbsOpt", 2, 7},
  };
  for (const Case& c : cases) ExpectStoredItemKept(RowOf(c.block), c.at, c.value);
}

TEST(PeriBlocks, RegisteredAndClonedValueByValue) {
  for (const BlockRow& row : kBlocks) ExpectRegisteredAndCloned(row);
}

}  // namespace
