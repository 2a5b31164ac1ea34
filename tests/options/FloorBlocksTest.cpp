// The floor, roof, stairs and road settings and the registered object
// records: member tables typed from their definitions, units, resets, the
// stream form, the stairs level conversion, the preset names and the
// enumerations.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cell/DistCell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCells.h"
#include "cell/Vec2DCell.h"
#include "options/BlockExpect.h"
#include "options/ExtrudeOpt.h"
#include "options/FloorDepthDistCell.h"
#include "options/FloorNurbsOpt.h"
#include "options/ObjectEnums.h"
#include "options/ProfileObjOpt.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/RoundObjOpt.h"
#include "options/Shape1dOpt.h"
#include "options/LoftShapeExpect.h"
#include "options/StairsNurbsOpt.h"
#include "options/StairsToolOpt.h"

namespace {

// The columns are member name, value class, kind and default, then the item count for an
// enumeration. Lengths are typed in metres, so Depth 0.2 is expected as 20.0 once the unit is a
// centimetre. The rows follow member order, which is also the order of the stream.
const Expect kFloor[] = {
    {"Axis", "IntCell", Kind::kInt, 1},
    {"Level", "ec_FloorType", Kind::kEnum, 1, 2},
    {"OutIn", "ec_FloorLoops", Kind::kEnum, 0, 2},
    {"Offset", "DistCell", Kind::kDist, 0.0},
    {"Depth", "FloorDepthDistCell", Kind::kDist, 0.2},
};
// The angle is in radians, pi/4 being 45 degrees. This table has to stand above kRoof, whose Slope
// row points at it.
const Expect kRoofSlope[] = {
    {"AngleRad", "DblCell", Kind::kDbl, std::numbers::pi / 4},
    {"Ratio", "DblCell", Kind::kDbl, 0.5},
};
// A kBlock row leaves default and count at zero and names the table of its nested block in the
// last column. Slope and Shape are described that way, so a changed slope or shape default is
// edited in the nested table, not here.
const Expect kRoof[] = {
    {"Axis", "IntCell", Kind::kInt, 1},
    {"ThickBool", "BoolCell", Kind::kBool, 1},
    {"ThickSide", "ec_LRC", Kind::kEnum, 0, 3},
    {"ThickVal", "DistCell", Kind::kDist, 0.2},
    {"OrientHV", "ec_HV", Kind::kEnum, 0, 2},
    {"Type", "ec_HipGable", Kind::kEnum, 0, 2},
    {"Slope", "RoofSlopeOpt", Kind::kBlock, 0, 0, kRoofSlope},
    {"Shape", "Shape1dOpt", Kind::kBlock, 0, 0, kShape1d},
    {"Iter", "IntCell", Kind::kInt, 128},
};
// The ten StepLevel defaults are k * 1.3 metres in double arithmetic, which explains the long
// literals: 3 * 1.3 gives 3.9000000000000004, and 3.9 would be a different double. The level rows
// must stay together and in order, since the tests reach level k as kStepLevel0 + k.
const Expect kStairs[] = {
    {"Materials", "IntCell", Kind::kInt, 0},
    {"Axis", "IntCell", Kind::kInt, 1},
    {"Type", "ec_Stairs", Kind::kEnum, 1, 3},
    {"StepDepthMode", "ec_StepDeptMode", Kind::kEnum, 1, 2},
    {"StepCount", "IntCell", Kind::kInt, 3},
    {"StepDepth", "DistCell", Kind::kDist, 0.3},
    {"StepHeightMode", "ec_StepHeightMode", Kind::kEnum, 0, 2},
    {"StepHeight", "DistCell", Kind::kDist, 0.15},
    {"StepLevel0", "DistCell", Kind::kDist, 0.0},
    {"StepLevel1", "DistCell", Kind::kDist, 1.3},
    {"StepLevel2", "DistCell", Kind::kDist, 2.6},
    {"StepLevel3", "DistCell", Kind::kDist, 3.9000000000000004},
    {"StepLevel4", "DistCell", Kind::kDist, 5.2},
    {"StepLevel5", "DistCell", Kind::kDist, 6.5},
    {"StepLevel6", "DistCell", Kind::kDist, 7.800000000000001},
    {"StepLevel7", "DistCell", Kind::kDist, 9.1},
    {"StepLevel8", "DistCell", Kind::kDist, 10.4},
    {"StepLevel9", "DistCell", Kind::kDist, 11.700000000000001},
    {"Treads", "IntCell", Kind::kInt, 1},
    {"TreadThick", "DistCell", Kind::kDist, 0.05},
    {"TreadExtendFront", "DistCell", Kind::kDist, 0.03},
    {"TreadExtendBack", "DistCell", Kind::kDist, 0.0},
    {"TreadExtendSide", "DistCell", Kind::kDist, 0.03},
    {"Risers", "IntCell", Kind::kInt, 0},
    {"RiserType", "ec_RiserType", Kind::kEnum, 1, 2},
    {"RiserThick", "DistCell", Kind::kDist, 0.02},
    {"RiserExtendSide", "DistCell", Kind::kDist, 0.03},
    {"OpenStringers", "IntCell", Kind::kInt, 0},
    {"OpenStrCnt", "IntCell", Kind::kInt, 1},
    {"OpenStrThick", "DistCell", Kind::kDist, 0.05},
    {"OpenStrSideOffset", "DistCell", Kind::kDist, 0.0},
};
// ThickVal is a length like those of the stairs, so its 1.0 means one metre and becomes 100 under
// a centimetre unit.
const Expect kStairsTool[] = {
    {"ThickSide", "ec_LRC", Kind::kEnum, 0, 3},
    {"ThickVal", "DistCell", Kind::kDist, 1.0},
    {"OrientHV", "ec_HV", Kind::kEnum, 0, 2},
};
// Row i must describe member i, because the road reset test reads kRoad[i] next to MemberTag(i).
// The lane list has no single number to compare; that test skips its row and looks at the lane
// count instead.
const Expect kRoad[] = {
    {"Axis", "IntCell", Kind::kInt, 1},
    {"EditAllSketch", "IntCell", Kind::kInt, 0},
    {"GeomType", "ec_RoadGeomType", Kind::kEnum, 1, 3},
    {"LanesBool", "IntCell", Kind::kInt, 0},
    {"SLanesBool", "IntCell", Kind::kInt, 0},
    {"RoadLanes", "RoadLanesCell", Kind::kCell, 0},
    {"ShowZone", "IntCell", Kind::kInt, 1},
    {"ShowHnd", "IntCell", Kind::kInt, 1},
    {"ShowDim", "IntCell", Kind::kInt, 1},
};
// The reset test compares AngleThresh bit for bit, so the literal here and the one in that test
// have to change together.
const Expect kRoundObj[] = {
    {"Mode", "ec_RoundMode", Kind::kEnum, 0, 3},
    {"AngleThresh", "DblCell", Kind::kDbl, 0.0349},
    {"ShowHnd", "IntCell", Kind::kInt, 1},
    {"ShowRadius", "IntCell", Kind::kInt, 1},
};
const Expect kExtrude[] = {
    {"Grouping", "IntCell", Kind::kInt, 1}, {"Thickness", "IntCell", Kind::kInt, 1},
    {"AutoSurf", "IntCell", Kind::kInt, 1}, {"ShowZone", "IntCell", Kind::kInt, 1},
    {"ShowHnd", "IntCell", Kind::kInt, 1},  {"ShowDim", "IntCell", Kind::kInt, 1},
};
// The single number given for Pivot stands for both coordinates: the default is the point (0.5,
// 0.5). EndMode starts on 2, the last of its three items.
const Expect kProfileObj[] = {
    {"Placement", "ec_ProfHndPlace", Kind::kEnum, 0, 3},
    {"EndMode", "ec_ProfEndMode", Kind::kEnum, 2, 3},
    {"Pivot", "Vec2DCell", Kind::kVec2D, 0.5},
};

// The loops over this table put a block through creation, rebuilding, reset, streaming and
// cloning, so a new row is enough to cover a new block. The first row doubles as the fallback of
// RowOf.
const BlockRow kBlocks[] = {
    {"FloorNurbsOpt", 2023.0, kFloor},      {"RoofSlopeOpt", 2025.0, kRoofSlope},
    {"RoofNurbsOpt", 2025.0, kRoof},        {"StairsNurbsOpt", 2025.1, kStairs},
    {"StairsToolOpt", 2025.1, kStairsTool}, {"RoadOpt", 2020.0, kRoad},
    {"RoundObjOpt", 0.0, kRoundObj},        {"ExtrudeOpt", 0.0, kExtrude},
    {"ProfileObjOpt", 0.0, kProfileObj},
};

// Compares by content, not by pointer. A name that matches no row yields the first one,
// FloorNurbsOpt, so callers must spell the name exactly as in kBlocks.
const BlockRow& RowOf(const std::string& name) {
  for (const BlockRow& row : kBlocks)
    if (name == row.name) return row;
  return kBlocks[0];
}

// The lengths are checked at a metre, a centimetre and an inch unit.
constexpr double kScales[] = {1.0, 0.01, 0.0254};

// Length defaults depend on the unit in force when the block is built, hence the full pass over
// the blocks for each scale. A depth of 0.2 m, for example, has to come out as 20.0 at scale 0.01.
TEST(FloorBlocks, MadeByClassIdWithTheirNamesClassesAndDefaultsInEveryUnit) {
  for (double scale : kScales) {
    // Must precede the creation of the blocks. It ends with the loop body, so one scale does not
    // reach into the next pass.
    ScopedOsSys units(scale);
    for (const BlockRow& row : kBlocks) ExpectMadeByClassId(row);
  }
}

// Calls BuildMembers a second time on a finished block. The tags are compared by address, so
// members that were rebuilt with equal names and values would still fail.
TEST(FloorBlocks, CompleteBlocksBuildNoFurtherMembers) {
  for (const BlockRow& row : kBlocks) {
    std::unique_ptr<HCell> block = MakeBlock(row.name);
    ASSERT_NE(block, nullptr) << row.name;
    std::vector<const Tag*> before;
    CollectTags(*block, before);
    block->BuildMembers();
    std::vector<const Tag*> after;
    CollectTags(*block, after);
    EXPECT_EQ(after, before) << row.name;
  }
}

// RoadOpt is left out because its reset leaves the lane list and that member's mark alone, which
// the general check would not accept. RoadResetKeepsAClearedLaneList covers it.
TEST(FloorBlocks, ResetRestoresEveryDefaultAndMarksEveryMember) {
  for (const BlockRow& row : kBlocks)
    if (std::string(row.name) != "RoadOpt") ExpectResetRestoresDefaults(row);
}

// Shows that a reset converts the metre defaults afresh instead of returning to the numbers the
// block was built with: the depth is 20.0 when built in centimetres and 0.2 after a reset in
// metres.
TEST(FloorBlocks, ResetConvertsWithTheUnitInPlaceAtResetTime) {
  // Declared outside the braces so that the blocks outlive the centimetre unit they are built
  // under.
  std::unique_ptr<FloorNurbsOpt> floor;
  std::unique_ptr<StairsNurbsOpt> stairs;
  {
    ScopedOsSys cm(0.01);
    floor = std::make_unique<FloorNurbsOpt>();
    stairs = std::make_unique<StairsNurbsOpt>();
    EXPECT_EQ(floor->MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)->value, 20.0);
    EXPECT_EQ(stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepDepth)->value, 30.0);
  }
  ScopedOsSys m(1.0);
  floor->ResetDefaults();
  stairs->ResetDefaults();
  EXPECT_EQ(floor->MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)->value, 0.2);
  EXPECT_EQ(stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepDepth)->value, 0.3);
  // Level 5 is found by counting on from kStepLevel0, and its default is 5 * 1.3 = 6.5.
  EXPECT_EQ(stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepLevel0 + 5)->value, 6.5);
  EXPECT_EQ(stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepLevel0)->value, 0.0);
  StairsToolOpt tool;
  EXPECT_EQ(tool.MemberValue<DistCell>(StairsToolOpt::kThickVal)->value, 1.0);
}

// The slope angle is spoiled inside the nested block, but the reset is called on the roof alone,
// so the angle can return to pi/4 only if the reset descends into nested blocks. Type 0 is the
// item shown as "Hip".
TEST(FloorBlocks, RoofResetGivesHipAndAQuarterTurnThroughTheSlopeBlock) {
  RoofNurbsOpt roof;
  // Fetched before the reset, so that the last check can compare addresses.
  auto* slope = roof.MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope);
  ASSERT_NE(slope, nullptr);
  *roof.MemberValue<ec_HipGable>(RoofNurbsOpt::kType)->ValuePtr() = 1;
  slope->MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->Set(0.5);
  roof.ResetDefaults();
  EXPECT_EQ(roof.MemberValue<ec_HipGable>(RoofNurbsOpt::kType)->Get(), 0);
  EXPECT_EQ(Bits(slope->MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->value),
            Bits(std::numbers::pi / 4));
  // The nested blocks are reset in place, not replaced.
  EXPECT_EQ(roof.MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope), slope);
}

// A change climbs from the nested member to the block, from there to the tag that holds the block,
// and on to the roof. Siblings on either level must stay unmarked. A new roof is made for each
// nested block so that no marks carry over.
TEST(FloorBlocks, AChangeInsideANestedBlockMarksTheRoofAndNothingBeside) {
  for (std::int32_t at : {RoofNurbsOpt::kSlope, RoofNurbsOpt::kShape}) {
    RoofNurbsOpt roof;
    auto* nested = static_cast<HCell*>(roof.MemberTag(at)->GetValue());
    // The parent of a nested block is the tag holding it, not the roof itself; this link is what
    // the mark travels along.
    EXPECT_EQ(nested->GetParent(), roof.MemberTag(at));
    // Clears the marks left from construction, nested ones included. Without it the checks for
    // unmarked siblings would say nothing about the change made below.
    roof.ClearChangedRec();
    // Member 1 is touched so that member 0 of the same block can serve as the unmarked neighbour.
    nested->GetPersistentMember(1)->SetChanged();
    EXPECT_TRUE(roof.MemberTag(at)->IsChanged()) << at;
    EXPECT_TRUE(roof.IsChanged()) << at;
    for (std::int32_t i = 0; i < RoofNurbsOpt::kMemberCount; ++i) {
      if (i == at) continue;
      EXPECT_FALSE(roof.MemberTag(i)->IsChanged()) << at << " " << i;
    }
    EXPECT_FALSE(nested->GetPersistentMember(0)->IsChanged()) << at;
  }
}

// The lane list is the one road member that a reset passes over: an emptied list stays empty,
// stays the same object and is not marked, while the other members return to their defaults and
// are marked.
TEST(FloorBlocks, RoadResetKeepsAClearedLaneList) {
  RoadOpt road;
  Spoil(road, kRoad);
  auto* lanes = road.MemberValue<RoadLanesCell>(RoadOpt::kRoadLanes);
  ASSERT_NE(lanes, nullptr);
  // Makes sure there are lanes to clear; with a list that was empty from the start the later count
  // of 0 would prove nothing.
  ASSERT_EQ(lanes->GetLanes().GetCount(), 13);
  lanes->ClearLanes();
  // Spoiling and clearing happen before this point, so the marks checked further down come from
  // the reset.
  road.ClearChangedRec();
  road.ResetDefaults();
  EXPECT_EQ(lanes->GetLanes().GetCount(), 0);
  EXPECT_EQ(road.MemberValue<RoadLanesCell>(RoadOpt::kRoadLanes), lanes);
  for (std::int32_t i = 0; i < RoadOpt::kMemberCount; ++i) {
    // One comparison covers both cases: the tag must be marked for every index but that of the
    // lane list, where it must not be.
    EXPECT_EQ(road.MemberTag(i)->IsChanged(), i != RoadOpt::kRoadLanes) << i;
    if (i == RoadOpt::kRoadLanes) continue;
    const Expect& e = kRoad[i];
    const Cell* v = road.MemberTag(i)->GetValue();
    // With the lane list skipped, the road table holds integers and enumerations alone, so the
    // other branch can cast to EnumICell. A road row of another kind would need a branch of its
    // own.
    if (e.kind == Kind::kInt)
      EXPECT_EQ(static_cast<const IntCell*>(v)->value, static_cast<std::int32_t>(e.value)) << i;
    else
      EXPECT_EQ(static_cast<const EnumICell*>(v)->Get(), static_cast<std::int32_t>(e.value)) << i;
  }
}

TEST(FloorBlocks, RegisteredObjectRecordsResetToTheirExactDefaults) {
  RoundObjOpt round;
  // A reference is enough here because the reset writes into the existing cell; the new value is
  // read back through it.
  auto& thresh = *round.MemberValue<DblCell>(RoundObjOpt::kAngleThresh);
  thresh.Set(1.0);
  round.ResetDefaults();
  EXPECT_EQ(Bits(thresh.value), Bits(0.0349));

  ProfileObjOpt profile;
  auto& pivot = *profile.MemberValue<Vec2DCell>(ProfileObjOpt::kPivot);
  // Two different values, both away from 0.5, so that a reset of one coordinate alone would be
  // noticed.
  pivot.value = {-3.0, 7.0};
  profile.ClearChangedRec();
  profile.ResetDefaults();
  EXPECT_EQ(pivot.value.x, 0.5);
  EXPECT_EQ(pivot.value.y, 0.5);
  EXPECT_TRUE(profile.MemberTag(ProfileObjOpt::kPivot)->IsChanged());
}

TEST(FloorBlocksStream, EveryBlockTravelsWithItsValues) {
  for (const BlockRow& row : kBlocks) ExpectStreamKeepsValues(row);
}

// An enumeration stores a plain 32-bit number, and reading does not force it into the item range.
// The cases take a value well past the end, one below zero, the first index after the last item (3
// of three items) and the smallest 32-bit integer.
TEST(FloorBlocksStream, StoredItemsOutsideTheRangeAreKeptAsStored) {
  struct Case {
    const char* block;
    std::int32_t at;
    std::int32_t value;
  };
  // The smallest integer is written as a subtraction because 2147483648 does not fit an int, and
  // the minus sign is not part of the literal.
  const Case cases[] = {
      {"FloorNurbsOpt", FloorNurbsOpt::kLevel, 7},
      {"StairsNurbsOpt", StairsNurbsOpt::kStepHeightMode, -1},
      {"RoadOpt", RoadOpt::kGeomType, 3},
      {"ProfileObjOpt", ProfileObjOpt::kEndMode, -2147483647 - 1},
  };
  for (const Case& c : cases) ExpectStoredItemKept(RowOf(c.block), c.at, c.value);
}

// Pins the layout itself: the member count, then for each member its name, the CRC-64 of its value
// class and its body. OutIn is moved off its default 0, so the bytes show the current value.
TEST(FloorBlocksStream, FloorBlockByteForByte) {
  ScopedOsSys cm(0.01);
  FloorNurbsOpt floor;
  *floor.MemberValue<ec_FloorLoops>(FloorNurbsOpt::kOutIn)->ValuePtr() = 1;
  StreamBytes expected;
  expected.I32(5);
  expected.Entry("Axis", TestCrc64We("IntCell"), StreamBytes().I32(1));
  expected.Entry("Level", TestCrc64We("ec_FloorType"), StreamBytes().I32(1));
  expected.Entry("OutIn", TestCrc64We("ec_FloorLoops"), StreamBytes().I32(1));
  // A length writes two doubles, the value in model units and the unit scale, which lets a reader
  // with another unit rescale it. Integers and enumerations write four bytes.
  expected.Entry("Offset", TestCrc64We("DistCell"), StreamBytes().F64(0.0).F64(0.01));
  expected.Entry("Depth", TestCrc64We("FloorDepthDistCell"), StreamBytes().F64(20.0).F64(0.01));
  EXPECT_EQ(Hex(WriteCell(floor)), Hex(expected.data));
}

TEST(FloorBlocks, RegisteredAndClonedValueByValue) {
  for (const BlockRow& row : kBlocks) ExpectRegisteredAndCloned(row);
}

// Step counts 0, 4, 8 (the rest 0) under the given unit, "StepHeight" 0.15 m.
std::unique_ptr<StairsNurbsOpt> BuiltStairs() {
  auto stairs = std::make_unique<StairsNurbsOpt>();
  stairs->SetStepCount(1, 4);
  stairs->SetStepCount(2, 8);
  return stairs;
}

// Each level becomes its own step count times the step height. The counts are not added up: with 4
// and 8 steps of 0.15 m, level 2 is 8 * 0.15 = 1.2, not 1.8. Levels with a count of 0 drop to 0.0,
// replacing defaults such as 3.9.
TEST(StairsLevels, ConvertHeightsToLevelsInModelUnits) {
  for (double scale : kScales) {
    ScopedOsSys units(scale);
    std::unique_ptr<StairsNurbsOpt> stairs = BuiltStairs();
    const double height = stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepHeight)->value;
    EXPECT_EQ(height, 0.15 / scale);
    // Done after the counts are set and before the conversion, so that the marks checked below
    // belong to the conversion.
    stairs->ClearChangedRec();
    ASSERT_TRUE(stairs->ConvertHeightsToLevels());
    for (std::int32_t k = 0; k < StairsNurbsOpt::kLevels; ++k) {
      const double want = k == 1 ? 4 * height : k == 2 ? 8 * height : 0.0;
      EXPECT_EQ(Bits(stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepLevel0 + k)->value),
                Bits(want))
          << scale << " " << k;
      EXPECT_TRUE(stairs->LevelTag(k)->IsChanged()) << k;
    }
    // Item 1 is "Steps Levels": the conversion also switches the block over to the levels it has
    // just written. The step height is left as it was, so its tag stays unmarked.
    EXPECT_EQ(stairs->MemberValue<ec_StepHeightMode>(StairsNurbsOpt::kStepHeightMode)->Get(), 1);
    EXPECT_TRUE(stairs->MemberTag(StairsNurbsOpt::kStepHeightMode)->IsChanged());
    EXPECT_FALSE(stairs->MemberTag(StairsNurbsOpt::kStepHeight)->IsChanged());
    EXPECT_TRUE(stairs->IsChanged());
    // The literal results hold for a metre unit; at scale 0.01 the same counts give 60 and 120.
    if (scale == 1.0) {
      EXPECT_EQ(stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepLevel0 + 1)->value, 0.6);
      EXPECT_EQ(stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepLevel0 + 2)->value, 1.2);
    }
  }
}

// The step counts live beside the members. They follow a clone, but they are not part of the
// stream, and neither a reset nor a read touches them.
TEST(StairsLevels, TheLevelTableIsCopiedButNeitherStreamedNorReset) {
  std::unique_ptr<StairsNurbsOpt> stairs = BuiltStairs();
  StairsNurbsOpt fresh;
  EXPECT_EQ(fresh.LevelCount(), 10);
  for (std::int32_t k = 0; k < StairsNurbsOpt::kLevels; ++k) EXPECT_EQ(fresh.StepCount(k), 0);
  // Outside the table: nothing stored, nothing read.
  EXPECT_FALSE(stairs->SetStepCount(10, 5));
  // The indices 10 and -1 are the nearest ones outside the ten levels. Setting there reports
  // false, and reading gives 0.
  EXPECT_FALSE(stairs->SetStepCount(-1, 5));
  EXPECT_EQ(stairs->StepCount(10), 0);
  EXPECT_EQ(stairs->StepCount(-1), 0);

  // The same members write the same bytes whatever the table holds.
  EXPECT_EQ(WriteCell(*stairs), WriteCell(fresh));

  // The height is changed first so that the reset has a member to restore while the counts 4 and 8
  // stay.
  stairs->MemberValue<DistCell>(StairsNurbsOpt::kStepHeight)->Set(0.2);
  stairs->ResetDefaults();
  EXPECT_EQ(stairs->StepCount(1), 4);
  EXPECT_EQ(stairs->StepCount(2), 8);

  // The clone is owned by the test, hence the unique_ptr.
  std::unique_ptr<Cell> clone(CloneCell(stairs.get()));
  ASSERT_NE(clone, nullptr);
  auto& copy = static_cast<StairsNurbsOpt&>(*clone);
  EXPECT_EQ(copy.LevelCount(), 10);
  EXPECT_EQ(copy.StepCount(1), 4);
  EXPECT_EQ(copy.StepCount(2), 8);
  // Proves that the copied table is usable and not merely readable: level 2 of the clone is
  // computed from its own count of 8.
  ASSERT_TRUE(copy.ConvertHeightsToLevels());
  EXPECT_EQ(copy.MemberValue<DistCell>(StairsNurbsOpt::kStepLevel0 + 2)->value,
            8 * copy.MemberValue<DistCell>(StairsNurbsOpt::kStepHeight)->value);

  // Reading a stream leaves the table as it is.
  ASSERT_TRUE(ReadCell(copy, WriteCell(fresh), 2027.0));
  EXPECT_EQ(copy.StepCount(2), 8);
  // A copy from another block kind takes no table.
  copy.CopyFrom(StairsToolOpt());
  EXPECT_EQ(copy.StepCount(2), 8);
}

// The rows fit a number rounded to four decimals with trailing zeros dropped: 2.99996 becomes 3,
// while 0.0105 is kept. A small negative that rounds to zero loses its sign. Values without a
// usable text, such as 1e14, NaN and infinity, give an empty name.
TEST(PresetNames, FloorDepthsCarryTheirPrefixAndTheLengthRule) {
  struct Case {
    double value;
    const char* name;
  } cases[] = {
      {20.0, "FloorDepth20[cm].opt"},
      {12.5, "FloorDepth12.5[cm].opt"},
      {20.05, "FloorDepth20.05[cm].opt"},
      {-0.5, "FloorDepth-0.5[cm].opt"},
      {2.99996, "FloorDepth3[cm].opt"},
      {0.00004, "FloorDepth0[cm].opt"},
      {-0.00004, "FloorDepth0[cm].opt"},
      {0.0105, "FloorDepth0.0105[cm].opt"},
      {1e14, ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {-std::numeric_limits<double>::infinity(), ""},
  };
  for (const Case& c : cases) {
    FloorDepthDistCell depth(c.value);
    EXPECT_STREQ(depth.PresetFileName().GetText(), c.name) << c.value;
    // Through the base, as the presets library asks.
    const DistCell& asLength = depth;
    // The prefix must survive a call through a DistCell reference, so the name has to be chosen by
    // the object's real class.
    EXPECT_STREQ(asLength.PresetFileName().GetText(), c.name) << c.value;
  }
  EXPECT_STREQ(DistCell(12.5).PresetFileName().GetText(), "12.5[cm].opt");

  // The label stays "[cm]" in a document measured in metres.
  ScopedOsSys m(1.0);
  // The number in the name is the stored value with no conversion: 0.2 in metres is written as
  // 0.2, not as 20.
  FloorNurbsOpt floor;
  EXPECT_STREQ(
      floor.MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)->PresetFileName().GetText(),
      "FloorDepth0.2[cm].opt");
}

// Halves round away from zero: 44.5 gives 45 and -0.5 gives -1, while -0.4 gives 0 without a sign.
// The result has to fit a signed 32-bit integer, so 2147483647 still has a name and 2147483648
// gives an empty one, as do NaN and infinity.
TEST(PresetNames, RoofSlopesInWholeDegrees) {
  // One degree in radians, pi / 180, so that the rows can be read in degrees.
  constexpr double kDegree = 0.017453292519943295;
  struct Case {
    double radians;
    const char* name;
  } cases[] = {
      {std::numbers::pi / 4, "45deg.opt"},
      {44.5 * kDegree, "45deg.opt"},
      {-0.5 * kDegree, "-1deg.opt"},
      {30.0 * kDegree, "30deg.opt"},
      {89.6 * kDegree, "90deg.opt"},
      {0.0, "0deg.opt"},
      {-0.4 * kDegree, "0deg.opt"},
      {2147483647.0 * kDegree, "2147483647deg.opt"},
      {-2147483648.0 * kDegree, "-2147483648deg.opt"},
      {2147483648.0 * kDegree, ""},
      {-2147483649.0 * kDegree, ""},
      {1e300, ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
      {-std::numeric_limits<double>::infinity(), ""},
  };
  for (const Case& c : cases) {
    RoofSlopeOpt slope;
    slope.MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)->Set(c.radians);
    EXPECT_STREQ(slope.PresetFileName().GetText(), c.name) << c.radians;
  }
}

TEST(ObjectEnums, MadeByIdWithNoItemCountedAndShowingTheirTexts) {
  struct Row {
    const char* name;
    std::vector<const char*> texts;  // null for an item without text
  };
  // The null entries still count: the number of texts in a row is the expected item count, so an
  // enumeration whose three items have no text needs three nulls.
  const Row rows[] = {
      {"ec_FloorType", {"Floor", "Ceiling"}},
      {"ec_FloorLoops", {"Outline", "Inline"}},
      {"ec_HipGable", {"Hip", "Gable"}},
      {"ec_Stairs", {"Solid Box", "Solid Slab", "Floating Steps"}},
      {"ec_StepDeptMode", {"Count", "Distance"}},
      {"ec_StepHeightMode", {"Step Height", "Steps Levels"}},
      {"ec_RiserType", {"Front", "Back"}},
      {"ec_RoadGeomType", {nullptr, nullptr, nullptr}},
      {"ec_ProfHndPlace", {nullptr, nullptr, nullptr}},
      {"ec_ProfEndMode", {nullptr, nullptr, nullptr}},
  };
  for (const Row& row : rows) {
    const std::uint64_t id = TestCrc64We(row.name);
    ASSERT_NE(ClassRegistry::Find(id), nullptr) << row.name;
    EXPECT_EQ(ClassRegistry::Find(id)->parentId, TestCrc64We("EnumICell")) << row.name;
    std::unique_ptr<Cell> made(ClassRegistry::Create(id));
    ASSERT_NE(made, nullptr) << row.name;
    EXPECT_STREQ(made->ClassName(), row.name);
    auto& e = static_cast<EnumICell&>(*made);
    // A newly made enumeration holds -1, which is no item, and so has no text either. The defaults
    // in the tables above come from the blocks, not from these classes.
    EXPECT_EQ(e.Get(), -1) << row.name;
    EXPECT_EQ(e.DisplayText(), nullptr) << row.name;
    ASSERT_EQ(e.ItemCount(), static_cast<std::int32_t>(row.texts.size())) << row.name;
    // Runs one step past the last item on purpose; there the expected text is null, as it is for
    // items without one.
    for (std::int32_t v = 0; v <= e.ItemCount(); ++v) {
      *e.ValuePtr() = v;
      const char* want = v < e.ItemCount() ? row.texts[static_cast<std::size_t>(v)] : nullptr;
      if (want == nullptr)
        EXPECT_EQ(e.DisplayText(), nullptr) << row.name << " " << v;
      else
        EXPECT_STREQ(e.DisplayText(), want) << row.name << " " << v;
    }
    // Four bytes, kept as stored even outside the items.
    *e.ValuePtr() = 7;
    EXPECT_EQ(Hex(WriteCell(e)), "07 00 00 00") << row.name;
    std::unique_ptr<Cell> back(ClassRegistry::Create(id));
    ASSERT_TRUE(ReadCell(*back, WriteCell(e), 2027.0)) << row.name;
    EXPECT_EQ(static_cast<EnumICell&>(*back).Get(), 7) << row.name;
    // Three bytes are one short of the stored integer, so the read must report failure.
    EXPECT_FALSE(ReadCell(*back, {7, 0, 0}, 2027.0)) << row.name;
  }
}

// The cell on its own starts at 0.0; the 0.2 m depth belongs to the floor block. Its ancestry runs
// through DistCell and DblCell to Cell.
TEST(FloorDepthCell, AKindOfLengthMadeByIdHoldingZero) {
  const std::uint64_t id = TestCrc64We("FloorDepthDistCell");
  ASSERT_NE(ClassRegistry::Find(id), nullptr);
  EXPECT_EQ(ClassRegistry::Find(id)->parentId, TestCrc64We("DistCell"));
  for (const char* kind : {"DistCell", "DblCell", "Cell"})
    EXPECT_TRUE(ClassRegistry::IsKindOf(id, TestCrc64We(kind))) << kind;
  std::unique_ptr<Cell> made(ClassRegistry::Create(id));
  ASSERT_NE(made, nullptr);
  // An ASSERT, because the cast on the next line relies on the object really being of this class.
  ASSERT_EQ(made->ClassId(), id);
  EXPECT_EQ(static_cast<DistCell&>(*made).value, 0.0);

  // The stream form and the rescaling are those of a length.
  ScopedOsSys cm(0.01);
  FloorDepthDistCell depth(20.0);
  EXPECT_EQ(Hex(WriteCell(depth)), Hex(StreamBytes().F64(20.0).F64(0.01).data));
  FloorDepthDistCell back;
  // The stream holds 0.2 with scale 1.0 and is read under a centimetre unit, so the value is
  // rescaled to 0.2 / 0.01 = 20.
  ASSERT_TRUE(ReadCell(back, StreamBytes().F64(0.2).F64(1.0).data, 2027.0));
  EXPECT_EQ(back.value, 0.2 / 0.01);
}

}  // namespace
