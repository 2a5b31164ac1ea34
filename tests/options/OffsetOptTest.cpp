// The offset and vault option blocks: members and defaults in order, the
// reset order and what it marks, the stream form, and the three rules the
// offsets derive from the offset block (plane frame, split angle, side mask).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/StreamBytes.h"
#include "cell/TestCells.h"
#include "cell/TestCrc.h"
#include "options/OffsetOpt.h"
#include "options/OptionEnums.h"
#include "options/VaultOpt.h"

namespace {

// The default is a double even for integer and enumeration members, so that one vector of doubles
// can hold and compare a whole block.
struct OffsetRow {
  const char* name;
  const char* valueClass;
  double value;  // the default
};

// The position in this table is the member index and also the stream order. OffsetVal is the one
// floating-point member, which is why the helpers below treat its index apart.
const OffsetRow kOffsetMembers[] = {
    {"Axis", "IntCell", 1},           {"Side", "ec_OSide", 0},   {"OffsetVal", "DblCell", 0.0},
    {"Connect", "IntCell", 0},        {"Delete", "IntCell", 0},  {"Refine", "IntCell", 1},
    {"RefineType", "ec_Refine", 2},   {"FixTan", "IntCell", 1},  {"SelfIntersect", "IntCell", 1},
    {"ShowHnd", "IntCell", 1},        {"ShowDim", "IntCell", 1}, {"ShowIso", "IntCell", 1},
    {"ShowCutsOrient", "IntCell", 0},
};

// The thirteen values as they read.
std::vector<double> OffsetValues(const OffsetOpt& opt) {
  std::vector<double> values;
  // Enumeration members are read through GetInt like the integers; the offset alone needs its own
  // getter.
  for (std::int32_t i = 0; i < 13; ++i)
    values.push_back(i == OffsetOpt::kOffsetVal ? opt.GetOffsetVal() : opt.GetInt(i));
  return values;
}

std::vector<double> Defaults() {
  std::vector<double> values;
  for (const OffsetRow& row : kOffsetMembers) values.push_back(row.value);
  return values;
}

// The stream of the thirteen members with the given values.
std::vector<std::uint8_t> OffsetStream(const std::vector<double>& values) {
  StreamBytes s;
  // The count comes first, followed by one entry per member with its name, class id and body. The
  // body is eight bytes for the offset and four for the others.
  s.I32(13);
  for (std::size_t i = 0; i < 13; ++i) {
    const OffsetRow& row = kOffsetMembers[i];
    StreamBytes body;
    if (i == OffsetOpt::kOffsetVal)
      body.F64(values[i]);
    else
      body.I32(static_cast<std::int32_t>(values[i]));
    s.Entry(row.name, TestCrc64We(row.valueClass), body);
  }
  return s.data;
}

// A class id is the CRC-64 of the class name, so renaming a class would change its id and with it
// the stored streams.
TEST(OffsetOptions, ClassIdsAndParents) {
  EXPECT_EQ(OffsetOpt::kClassId, TestCrc64We("OffsetOpt"));
  EXPECT_EQ(VaultOpt::kClassId, TestCrc64We("VaultOpt"));
  for (std::uint64_t id : {OffsetOpt::kClassId, VaultOpt::kClassId}) {
    const ClassEntry* entry = ClassRegistry::Find(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parentId, TestCrc64We("HCell"));
    std::unique_ptr<Cell> made(ClassRegistry::Create(id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassId(), id);
    EXPECT_EQ(made->ParentClassId(), TestCrc64We("HCell"));
  }
  EXPECT_STREQ(OffsetOpt().ClassName(), "OffsetOpt");
  EXPECT_EQ(OffsetOpt().SinceVersion(), 2020.0);
}

// The tags of a new block count as changed, so a test that looks for later marks has to clear them
// first.
TEST(OffsetOptions, NewBlockHoldsTheThirteenDefaultsInOrder) {
  OffsetOpt opt;
  ASSERT_EQ(opt.GetMemberCount(), 13);
  for (std::int32_t i = 0; i < 13; ++i) {
    const Tag* tag = opt.GetPersistentMember(i);
    ASSERT_NE(tag, nullptr) << i;
    EXPECT_STREQ(tag->GetName().GetText(), kOffsetMembers[i].name);
    EXPECT_EQ(tag->GetValue()->ClassId(), TestCrc64We(kOffsetMembers[i].valueClass)) << i;
    EXPECT_TRUE(tag->IsChanged()) << i;
  }
  EXPECT_EQ(OffsetValues(opt), Defaults());
  EXPECT_EQ(WriteCell(opt), OffsetStream(Defaults()));
  // A second call on a finished block must add nothing.
  opt.BuildMembers();
  EXPECT_EQ(opt.GetMemberCount(), 13);
}

// The order is observed through probes linked to the tags, which log their index when the reset
// reaches them. It runs from 12 down to 0, so a listener on an early member sees the later ones
// already restored.
TEST(OffsetOptions, ResetRunsFromTheLastMemberAndMarksEveryTag) {
  OffsetOpt opt;
  // Each number differs from the default at its index, so a member missed by the reset would show
  // up.
  const std::vector<double> changed = {4, 1, -2.5, 1, 1, 0, 4, 0, 0, 0, 0, 0, 1};
  for (std::int32_t i = 0; i < 13; ++i) {
    if (i == OffsetOpt::kOffsetVal)
      opt.SetOffsetVal(changed[i]);
    else
      opt.SetInt(i, static_cast<std::int32_t>(changed[i]));
  }
  ASSERT_EQ(OffsetValues(opt), changed);
  opt.ClearChangedRec();

  // Declared before the probes, so it is destroyed after them. The probes are held by pointer
  // because the tags link to them, and their addresses must not move as the vector grows.
  std::vector<int> log;
  std::vector<std::unique_ptr<ResetProbe>> probes;
  for (int i = 0; i < 13; ++i) {
    probes.push_back(std::make_unique<ResetProbe>(log, i));
    opt.MemberTag(i)->Listeners().AddLink(*probes.back()->GetMaster());
  }
  opt.ResetDefaults();
  EXPECT_EQ(log, (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(OffsetValues(opt), Defaults());
  for (std::int32_t i = 0; i < 13; ++i) EXPECT_TRUE(opt.GetMember(i)->IsChanged()) << i;
}

// The values include an axis of -3 and a refine type of 7, outside the usual choices, to show that
// the stream keeps what is stored. The offset 0.125 is exact in binary.
TEST(OffsetOptions, StreamRoundTripKeepsTheValues) {
  OffsetOpt opt;
  const std::vector<double> values = {-3, 1, 0.125, 1, 1, 0, 7, 0, 0, 1, 0, 0, 1};
  for (std::int32_t i = 0; i < 13; ++i) {
    if (i == OffsetOpt::kOffsetVal)
      opt.SetOffsetVal(values[i]);
    else
      opt.SetInt(i, static_cast<std::int32_t>(values[i]));
  }
  const std::vector<std::uint8_t> bytes = WriteCell(opt);
  EXPECT_EQ(bytes, OffsetStream(values));
  OffsetOpt back;
  ASSERT_TRUE(ReadCell(back, bytes, 2027.0));
  EXPECT_EQ(OffsetValues(back), values);
}

// The rows fit a choice by the low three bits of the axis: 8 gives 0, -7 gives 1, and INT32_MAX -
// 2 gives 5. The results 6 and 7 have no frame and yield zero vectors, as with -9, whose low bits
// are 7.
TEST(OffsetRules, AxisFramesAreTheLeftHandedTable) {
  struct Row {
    std::int32_t axis;
    Vec3<double> x, y, z;
  };
  const Row rows[] = {
      {0, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {1, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {2, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {3, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      {4, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      {5, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {-7, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {6, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {7, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {-9, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {8, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      // Stored values at the ends of the range: no overflow on the way.
      {INT32_MAX, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {INT32_MAX - 2, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
  };
  for (const Row& row : rows) {
    const CSys<double> f = OffsetAxisFrame(row.axis);
    EXPECT_EQ(f.xAxis, row.x) << row.axis;
    EXPECT_EQ(f.yAxis, row.y) << row.axis;
    EXPECT_EQ(f.zAxis, row.z) << row.axis;
    EXPECT_EQ(f.origin, (Vec3<double>{0, 0, 0})) << row.axis;
    // Left-handed means that x cross y points against z. For axis 0, (0,0,1) x (0,1,0) is
    // (-1,0,0), the opposite of its z axis (1,0,0).
    if (row.axis >= 0 && row.axis <= 5) {
      EXPECT_EQ(Cross(f.xAxis, f.yAxis), -f.zAxis) << row.axis;
    }
  }
  // The default axis is 1, so a new block has its z axis along (0,1,0).
  OffsetOpt opt;
  EXPECT_EQ(opt.AxisFrame().zAxis, (Vec3<double>{0, 1, 0}));
}

// The types 0 to 4 stand for 45, 20, 10, 5 and 2 degrees in radians; other types fall back to 10
// degrees, the angle of the default type 2. A refine value of 0 gives no angle whatever the type,
// and a nonzero one such as 2 counts as on.
TEST(OffsetRules, SplitAngleTable) {
  struct Row {
    std::int32_t refine, type;
    double angle;
  };
  const Row rows[] = {
      {1, 0, 0.7853981633974483},
      {1, 1, 0.3490658503988659},
      {1, 2, 0.17453292519943295},
      {1, 3, 0.08726646259971647},
      {1, 4, 0.03490658503988659},
      {1, 7, 0.17453292519943295},
      {1, -1, 0.17453292519943295},
      {0, 0, 0.0},
      {0, 7, 0.0},
      {2, 4, 0.03490658503988659},
  };
  for (const Row& row : rows)
    EXPECT_EQ(OffsetSplitAngle(row.refine, row.type), row.angle) << row.refine << " " << row.type;
  OffsetOpt opt;
  EXPECT_EQ(opt.SplitAngle(), 0.17453292519943295);
  // The unknown type stays stored as 7; the fallback happens when the angle is asked for, not when
  // the type is set.
  opt.SetInt(OffsetOpt::kRefineType, 7);
  EXPECT_EQ(opt.GetInt(OffsetOpt::kRefineType), 7);
  EXPECT_EQ(opt.SplitAngle(), 0.17453292519943295);
  opt.SetInt(OffsetOpt::kRefine, 0);
  EXPECT_EQ(opt.SplitAngle(), 0.0);
}

// The mask has two bits. With side 0 the sign of the offset picks one: 1 for a positive value, 2
// for a negative value or zero. A nonzero side sets both, giving 3 whatever the offset.
TEST(OffsetRules, PointSideMask) {
  struct Row {
    std::int32_t side;
    double value;
    std::int32_t mask;
  };
  const Row rows[] = {
      {0, 2.0, 1}, {0, -2.0, 2}, {0, 0.0, 2}, {1, -2.0, 3}, {1, 2.0, 3}, {1, 0.0, 3}, {5, 1.0, 3},
  };
  for (const Row& row : rows)
    EXPECT_EQ(OffsetSideMask(row.side, row.value), row.mask) << row.side << " " << row.value;
  OffsetOpt opt;
  opt.SetOffsetVal(-1.0);
  EXPECT_EQ(opt.PointSideMask(), 2);
  opt.SetInt(OffsetOpt::kSide, 1);
  EXPECT_EQ(opt.PointSideMask(), 3);
}

// The reset of this block passes over the path: the other four members return to 0 from the last
// to the first, while the path keeps its text.
TEST(VaultOptions, MembersResetAndStream) {
  VaultOpt opt;
  ASSERT_EQ(opt.GetMemberCount(), 5);
  const char* names[] = {"Path", "SceneIn", "SceneOut", "WriteTestObj", "DrawTestObj"};
  StreamBytes expected;
  expected.I32(5);
  expected.Entry("Path", TestCrc64We("StringCell"), StreamBytes().Text(""));
  for (int i = 1; i < 5; ++i)
    expected.Entry(names[i], TestCrc64We("IntCell"), StreamBytes().I32(0));
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(opt.MemberTag(i)->GetName().GetText(), names[i]);
  EXPECT_EQ(WriteCell(opt), expected.data);

  opt.MemberValue<StringCell>(VaultOpt::kPath)->value.Set("/vault/cases");
  for (int i = 1; i < 5; ++i) opt.MemberValue<IntCell>(i)->Set(1);
  // Comes after the values are set, so that the unmarked path tag checked below reflects the reset
  // alone.
  opt.ClearChangedRec();
  std::vector<int> log;
  std::vector<std::unique_ptr<ResetProbe>> probes;
  for (int i = 0; i < 5; ++i) {
    probes.push_back(std::make_unique<ResetProbe>(log, i));
    opt.MemberTag(i)->Listeners().AddLink(*probes.back()->GetMaster());
  }
  opt.ResetDefaults();
  // The path is kept and its tag not marked.
  EXPECT_EQ(log, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_STREQ(opt.MemberValue<StringCell>(VaultOpt::kPath)->value.GetText(), "/vault/cases");
  for (int i = 1; i < 5; ++i) EXPECT_EQ(opt.MemberValue<IntCell>(i)->value, 0) << i;
  EXPECT_FALSE(opt.MemberTag(VaultOpt::kPath)->IsChanged());

  // The kept path must also survive a round trip through the stream.
  VaultOpt back;
  ASSERT_TRUE(ReadCell(back, WriteCell(opt), 2027.0));
  EXPECT_STREQ(back.MemberValue<StringCell>(VaultOpt::kPath)->value.GetText(), "/vault/cases");
}

}  // namespace
