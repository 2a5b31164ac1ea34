/*
 * Exercises the vector and ray value cells, whose bodies are bare components in order, and
 * Vec3DIoCell, a structured cell that stores a point ahead of its members. Values go out through
 * WriteCell, are compared with hand-built bytes and come back through ReadBody. Creation by id and
 * cloning rely on the classes registered in main.cpp before the tests run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "cell/CellBody.h"
#include "cell/IntCell.h"
#include "cell/MoreTestCells.h"
#include "cell/RayDCell.h"
#include "cell/StreamBytes.h"
#include "cell/Tag.h"
#include "cell/TestCrc.h"
#include "cell/Vec2DCell.h"
#include "cell/Vec2FCell.h"
#include "cell/Vec2ICell.h"
#include "cell/Vec3DCell.h"
#include "cell/Vec3DIoCell.h"
#include "cell/Vec4DCell.h"

namespace {

TEST(VecCells, ClassIdsAndParents) {
  struct Case {
    std::unique_ptr<Cell> cell;
    const char* name;
    std::uint64_t id;
    std::uint64_t parent;
  };
  // The rows own their cells through unique_ptr and cannot be copied, so they sit in a plain
  // array; a vector's initializer list would need copies.
  Case cases[] = {
      {std::make_unique<Vec2ICell>(), "Vec2ICell", 0xA30AB71291FCCF24, Cell::kClassId},
      {std::make_unique<Vec2FCell>(), "Vec2FCell", 0xDB8F2B38A85355D2, Cell::kClassId},
      {std::make_unique<Vec2DCell>(), "Vec2DCell", 0x359BFA2941168B32, Cell::kClassId},
      {std::make_unique<Vec3DCell>(), "Vec3DCell", 0xC193BDB14CCBE346, Cell::kClassId},
      {std::make_unique<Vec4DCell>(), "Vec4DCell", 0x884BA8AE3E0D972C, Cell::kClassId},
      {std::make_unique<RayDCell>(), "RayDCell", 0xF986B6428AFE2FF8, Cell::kClassId},
      {std::make_unique<Vec3DIoCell>(), "Vec3DIoCell", 0xE473959E9D44A400, HCell::kClassId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cell->ClassId(), c.id);
    // The id is the CRC-64/WE of the class name, worked out here bit by bit, so neither the name
    // nor the id can change alone.
    EXPECT_EQ(TestCrc64We(c.name), c.id);
    EXPECT_STREQ(c.cell->ClassName(), c.name);
    EXPECT_EQ(c.cell->ParentClassId(), c.parent);
    EXPECT_EQ(c.cell->SinceVersion(), 0.0);
    ASSERT_NE(ClassRegistry::Find(c.id), nullptr);
    std::unique_ptr<Cell> made(ClassRegistry::Create(c.id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassId(), c.id);
    EXPECT_TRUE(made->IsEqual(*c.cell));  // the factory makes the default value
  }
}

TEST(VecCells, BodiesByteForByte) {
  Vec2ICell i(Vec2<std::int32_t>{3, -1});
  EXPECT_EQ(Hex(WriteCell(i)), "03 00 00 00 FF FF FF FF");

  Vec2FCell f(Vec2<float>{1.5f, -2.0f});
  // 1.5f is 0x3FC00000 and -2.0f is 0xC0000000, low byte first. The length is given because the
  // literal contains zero bytes.
  EXPECT_EQ(WriteCell(f), StreamBytes().Raw("\x00\x00\xC0\x3F\x00\x00\x00\xC0", 8).data);

  RayDCell ray;
  ray.Set(BRay3<double>{{1, 2, 3}, {0, 0, 1}});
  // The ray's start point comes first, then its direction.
  EXPECT_EQ(WriteCell(ray), StreamBytes().F64(1).F64(2).F64(3).F64(0).F64(0).F64(1).data);

  Vec4DCell w(Vec4<double>{1, 2, 3, 4});
  EXPECT_EQ(WriteCell(w), StreamBytes().F64(1).F64(2).F64(3).F64(4).data);
  Vec2DCell d(Vec2<double>{-0.5, 8});
  EXPECT_EQ(WriteCell(d), StreamBytes().F64(-0.5).F64(8).data);
}

TEST(VecCells, ReadBackEveryKind) {
  Vec3DCell p(Vec3<double>{1, -2, 3.25});
  Vec3DCell q;
  ASSERT_TRUE(ReadBody(q, WriteCell(p)));
  EXPECT_TRUE(q.IsEqual(p));
  RayDCell r1(BRay3<double>{{1, 2, 3}, {4, 5, 6}});
  RayDCell r2;
  ASSERT_TRUE(ReadBody(r2, WriteCell(r1)));
  EXPECT_TRUE(r2.IsEqual(r1));
  EXPECT_EQ(r2.value.direction.z, 6.0);
}

// A fresh Vec4DCell has w = 1, but Reset zeroes all of it, so a reset cell is not equal to a new
// one. For a ray the two states are the same.
TEST(VecCells, Vec4DefaultAndReset) {
  Vec4DCell w;
  EXPECT_EQ(w.value.x, 0.0);
  EXPECT_EQ(w.value.y, 0.0);
  EXPECT_EQ(w.value.z, 0.0);
  EXPECT_EQ(w.value.w, 1.0);
  w.Reset();
  EXPECT_EQ(w.value.w, 0.0);
  RayDCell ray(BRay3<double>{{1, 2, 3}, {4, 5, 6}});
  ray.Reset();
  EXPECT_TRUE(ray.IsEqual(RayDCell()));
}

TEST(VecCells, CutBodyKeepsTheComponentsRead) {
  Vec3DCell p(Vec3<double>{7, 7, 7});
  std::vector<std::uint8_t> bytes = StreamBytes().F64(1).F64(2).F64(3).data;
  // 20 bytes hold x and y (16) and only half of z.
  bytes.resize(20);
  EXPECT_FALSE(ReadBody(p, bytes));
  EXPECT_EQ(p.value.x, 1.0);
  EXPECT_EQ(p.value.y, 2.0);
  EXPECT_EQ(p.value.z, 7.0);  // a component is taken whole or not at all

  // The array reader follows the same rule as the cell: z keeps its 9 when its eight bytes are
  // incomplete.
  double xyz[3] = {9, 9, 9};
  MemBlock block;
  FillBlock(block, bytes);
  MemReader reader(&block);
  EXPECT_FALSE(ReadVec3(xyz, reader));
  EXPECT_EQ(xyz[0], 1.0);
  EXPECT_EQ(xyz[1], 2.0);
  EXPECT_EQ(xyz[2], 9.0);
}

TEST(VecCells, EqualityIsExact) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Vec2FCell f(Vec2<float>{1, nan});
  // Components are compared as numbers, with no shortcut for the same object: NaN differs from
  // itself, while 0.0 equals -0.0 although their bytes differ.
  EXPECT_FALSE(f.IsEqual(f));
  EXPECT_TRUE(Vec2DCell(Vec2<double>{0.0, 1}).IsEqual(Vec2DCell(Vec2<double>{-0.0, 1})));
  // 1e-15 is several times the spacing of doubles just above 1, so the sum is a distinct value and
  // any tolerance would show.
  EXPECT_FALSE(Vec3DCell(Vec3<double>{0, 0, 1}).IsEqual(Vec3DCell(Vec3<double>{0, 0, 1 + 1e-15})));
  // Same components, other class.
  EXPECT_FALSE(Vec2DCell().IsEqual(Vec2FCell()));
  EXPECT_FALSE(Vec4DCell(Vec4<double>{1, 2, 3, 4}).IsEqual(Vec4DCell(Vec4<double>{1, 2, 3, 5})));
}

TEST(VecCells, ProcessObjTakesOnlyItsKind) {
  Vec3DCell p(Vec3<double>{1, 2, 3});
  // Made by id: at -O3 gcc warns about the copy that the kind test skips
  // when it sees the input's size.
  const std::unique_ptr<Cell> d(ClassRegistry::Create(Vec2DCell::kClassId));
  // The result is null whether the input is taken or ignored, so only the cell's value tells the
  // two apart.
  EXPECT_EQ(p.ProcessObj(d.get()).Get(), nullptr);
  EXPECT_TRUE(p.IsEqual(Vec3DCell(Vec3<double>{1, 2, 3})));
  Vec3DCell other(Vec3<double>{4, 5, 6});
  EXPECT_EQ(p.ProcessObj(&other).Get(), nullptr);
  EXPECT_TRUE(p.IsEqual(other));
  EXPECT_EQ(p.ProcessObj(nullptr).Get(), nullptr);

  RayDCell ray;
  RayDCell src(BRay3<double>{{1, 1, 1}, {0, 2, 0}});
  std::unique_ptr<Cell> clone(CloneCell(&src));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(src));
  ray.ProcessObj(clone.get());
  EXPECT_TRUE(ray.IsEqual(src));
}

TEST(Vec3DIoCell, BodyIsPointThenMembers) {
  IoPntCell cell;
  cell.Set(Vec3<double>{1, 2, 3});
  cell.N().value = 5;
  const std::vector<std::uint8_t> bytes = WriteCell(cell);
  StreamBytes expected;
  // The point takes 24 bytes, then come the member count and one entry. Its size field is 4 + 2 *
  // 11 for the version text, 4 for the int and 1 for the closing byte: 31.
  expected.F64(1).F64(2).F64(3).I32(1).Entry("N", IntCell::kClassId, StreamBytes().I32(5));
  EXPECT_EQ(Hex(bytes), Hex(expected.data));

  IoPntCell back;
  ASSERT_TRUE(ReadBody(back, bytes));
  EXPECT_TRUE(back.IsEqual(cell));
  EXPECT_EQ(back.point.z, 3.0);
  EXPECT_EQ(back.N().value, 5);
}

TEST(Vec3DIoCell, FailedPointLeavesMembersUnread) {
  IoPntCell source;
  source.Set(Vec3<double>{1, 2, 3});
  source.N().value = 5;
  IoPntCell cell;
  // The read stops at the missing z: x has already been replaced, and the members are not tried.
  std::vector<std::uint8_t> bytes = StreamBytes().F64(4).F64(5).data;  // no z
  EXPECT_FALSE(ReadBody(cell, bytes));
  EXPECT_EQ(cell.point.x, 4.0);
  EXPECT_EQ(cell.point.z, 0.0);
  EXPECT_EQ(cell.N().value, 0);
  // The 16 bytes are exactly x and y, so both are consumed before the failure.
  EXPECT_EQ(LeftAfterRead(cell, StreamBytes().F64(4).F64(5).data), 0u);
}

TEST(Vec3DIoCell, CopyEqualityAndKind) {
  IoPntCell a;
  a.Set(Vec3<double>{1, 2, 3});
  a.N().value = 7;
  IoPntCell b;
  EXPECT_FALSE(b.IsEqual(a));
  b.CopyFrom(a);
  EXPECT_TRUE(b.IsEqual(a));
  EXPECT_EQ(b.N().value, 7);
  b.point.y = 2.5;  // members equal, point differs
  EXPECT_FALSE(b.IsEqual(a));
  // A node point takes nothing through ProcessObj.
  b.ProcessObj(&a);
  // A copy would have brought back y = 2. The value cells above do take their own kind this way;
  // here CopyFrom is the way to transfer a value.
  EXPECT_EQ(b.point.y, 2.5);
  // Copy from a node point with fewer members: only the shared indices pair,
  // and the point comes along.
  Vec3DIoCell plain;
  plain.Set(Vec3<double>{9, 9, 9});
  b.CopyFrom(plain);
  EXPECT_EQ(b.point.x, 9.0);
  // The plain cell has no member to pair with N, so N keeps the 7 copied from a.
  EXPECT_EQ(b.N().value, 7);
  // Cloning still carries both the point and N, even though ProcessObj transfers neither.
  std::unique_ptr<Cell> clone(CloneCell(&a));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(a));
}

}  // namespace
