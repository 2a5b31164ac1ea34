/*
 * Checks point references, which pair coordinates with a kind, an index into a points table and a
 * UV range, in plain, flat and weighted forms. SetIds plants ids by writing the fields directly,
 * an operation runs, and ExpectIds shows which ids survived; a reference bound to nothing reads
 * -1, -1, -1, 0. The later tests bring in the tables: remapping copies the points in use from an
 * old table to a new one through a shared map, while collecting gives an unbound reference a
 * record of its own. Order matters there, since later calls rely on the map and table that earlier
 * ones filled.
 */
#include <gtest/gtest.h>

#include <memory>

#include "geom/GeomTestUtil.h"
#include "geom/PRef.h"
#include "geom/Remap.h"

using V3 = Vec3<double>;

namespace {

void SetIds(PRef<double>& r, int kind, int index, int uvFirst, int uvCount) {
  r.kind = kind;
  r.index = index;
  r.uvFirst = uvFirst;
  r.uvCount = uvCount;
}

void ExpectIds(const PRef<double>& r, int kind, int index, int uvFirst, int uvCount) {
  EXPECT_EQ(r.kind, kind);
  EXPECT_EQ(r.index, index);
  EXPECT_EQ(r.uvFirst, uvFirst);
  EXPECT_EQ(r.uvCount, uvCount);
}

}  // namespace

// Setting a position has to drop the old binding, or the reference would still name a table point
// that lies elsewhere. SetAt differs from SetFree in that it binds the given index, and it also
// puts the weight back to 1.
TEST(PRef, NewAndFreedReferencesKeepNothingOfAPoint) {
  PntPos<double> p;
  ExpectIds(p, -1, -1, -1, 0);
  EXPECT_EQ(p.Pos(), (V3{0, 0, 0}));
  SetIds(p, 3, 7, 2, 1);
  p.SetFree({1, 2, 3});
  ExpectIds(p, -1, -1, -1, 0);
  EXPECT_EQ(p.Pos(), (V3{1, 2, 3}));
  PntPw4<double> w(2, 4, 6, 2);
  SetIds(w, 3, 7, 2, 1);
  w.SetAt({1, 1, 1}, 5);
  ExpectIds(w, -1, 5, -1, 0);
  EXPECT_EQ(w.Weight(), 1);
}

// Stored coordinates are already multiplied by the weight, so (2, 4, 6, 2) stands for (1, 2, 3).
// SetWeight rescales them to hold the position still, and SetPos multiplies by the current weight:
// (1, 0, -1) at weight 4 is stored as (4, 0, -4, 4).
TEST(PRef, WeightedCoordinates) {
  PntPw4<double> w(2, 4, 6, 2);
  EXPECT_EQ(w.Pos(), (V3{1, 2, 3}));
  w.SetWeight(1);
  EXPECT_EQ(w.PosW(), (Vec4<double>{1, 2, 3, 1}));
  w.SetWeight(4);
  w.SetPos({1, 0, -1});
  EXPECT_EQ(w.PosW(), (Vec4<double>{4, 0, -4, 4}));
  w.Translate({1, 1, 1});
  EXPECT_EQ(w.Pos(), (V3{2, 1, 0}));
  w.SetCoord(1, 5);
  EXPECT_EQ(w.Pos(), (V3{2, 5, 0}));
  PntPw3<double> w3(3, 6, 3);
  EXPECT_EQ(w3.XY(), (Vec2<double>{1, 2}));
  // The weight 3 is kept, so (2, 2) is stored as (6, 6, 3).
  w3.SetXY({2, 2});
  V3 c;
  w3.GetCoords3(c);
  EXPECT_EQ(c, (V3{6, 6, 3}));
}

// Forms without a weight report 1 in its place. The output starts at 9 so that a getter that
// writes nothing can be told from one that writes zeros.
TEST(PRef, GettersOfEachForm) {
  V3 c{9, 9, 9};
  PntP2<double>(3, 4).GetCoords3(c);
  EXPECT_EQ(c, (V3{3, 4, 1}));
  c = {9, 9, 9};
  PntPw4<double>(1, 1, 1, 1).GetCoords3(c);  // no such form: nothing written
  EXPECT_EQ(c, (V3{9, 9, 9}));
  Vec4<double> h{9, 9, 9, 9};
  PntPos<double>(1, 2, 3).GetPosW(h);
  EXPECT_EQ(h, (Vec4<double>{1, 2, 3, 1}));
  EXPECT_EQ(PntPos<double>(1, 2, 3).Weight(), 1);
}

// The distance must be less than the tolerance, so even equal points are not near at tolerance 0;
// exact equality is what IsSamePos is for.
TEST(PRef, IsNearIsStrict) {
  PntPos<double> a(1, 2, 3), b(1, 2, 3), c(1.5, 2, 3);
  EXPECT_FALSE(a.IsNear(b, 0));
  EXPECT_TRUE(a.IsNear(b, 1e-12));
  EXPECT_FALSE(a.IsNear(c, 0.5));
  EXPECT_TRUE(a.IsNear(c, 0.50001));
  EXPECT_TRUE(a.IsSamePos(b));
  EXPECT_FALSE(a.IsSamePos(c));
  PntP2<double> d(1, 2), e(1, 2);
  EXPECT_FALSE(d.IsNear(e, 0));
  EXPECT_TRUE(d.IsSamePos(e));
}

TEST(PRef, TransformModes) {
  // The frame's x axis is world y, its y axis is world -x, and its origin is (10, 0, 0). Local (1,
  // 2, 3) therefore maps to (10 - 2, 1, 3) = (8, 1, 3), and SetLocal is the way back.
  CSys<double> cs({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 0, 0});
  PntPos<double> src(1, 2, 3);
  SetIds(src, 3, 4, 5, 1);
  PntPos<double> p(7, 7, 7);
  SetIds(p, 0, 1, 2, 3);
  p.SetTransformed(src, cs, 2);  // other modes change nothing
  ExpectIds(p, 0, 1, 2, 3);
  EXPECT_EQ(p.Pos(), (V3{7, 7, 7}));
  p.SetTransformed(src, cs, 1);
  ExpectIds(p, 3, 4, 5, 1);
  EXPECT_EQ(p.Pos(), (V3{8, 1, 3}));
  p.SetLocal(PntPos<double>(8, 1, 3), cs, 0);
  ExpectIds(p, -1, -1, -1, 0);
  EXPECT_EQ(p.Pos(), (V3{1, 2, 3}));
  PntPw4<double> w;
  PntPw4<double> wsrc(2, 4, 6, 2);
  w.SetTransformed(wsrc, CSys<double>(), 0);
  EXPECT_EQ(w.PosW(), (Vec4<double>{2, 4, 6, 2}));
  PntP2<double> flat;
  // Relative to the origin the source is (-9, 2, 3): 2 along the frame's x axis and 9 along its y
  // axis. The flat form drops the third coordinate but still takes over the ids.
  flat.SetLocal(src, cs, 1);
  EXPECT_EQ(flat.XY(), (Vec2<double>{2, 9}));
  ExpectIds(flat, 3, 4, 5, 1);
}

TEST(PRef, CopyCloneAndSwap) {
  PntPw4<double> w(2, 4, 6, 2);
  SetIds(w, 3, 4, 5, 1);
  PntPos<double> p;
  p.CopyFrom(w);  // through the weighted point's Cartesian getter
  ExpectIds(p, 3, 4, 5, 1);
  EXPECT_EQ(p.Pos(), (V3{1, 2, 3}));
  // Clone keeps the dynamic type and hands ownership to the caller; the base class has no form to
  // copy and returns null.
  std::unique_ptr<PRef<double>> c(w.Clone());
  ASSERT_NE(dynamic_cast<PntPw4<double>*>(c.get()), nullptr);
  EXPECT_EQ(c->PosW(), w.PosW());
  ExpectIds(*c, 3, 4, 5, 1);
  PntPos<double> a(1, 1, 1), b(2, 2, 2);
  SetIds(a, 3, 1, -1, 0);
  a.Swap(b);
  EXPECT_EQ(a.Pos(), (V3{2, 2, 2}));
  EXPECT_EQ(b.Pos(), (V3{1, 1, 1}));
  ExpectIds(b, 3, 1, -1, 0);
  ExpectIds(a, -1, -1, -1, 0);
  PRef<double> base;
  EXPECT_EQ(base.Clone(), nullptr);
}

// The map holds the new index for each old point, or -1 while it is not copied. The first
// reference to old point 1 appends its record and stores 0 in the map; the second finds that 0 and
// adds nothing. Both lose their kind but keep their UV range.
TEST(PRef, RemapSharesOneRecordPerOldPoint) {
  Points<double> oldTable, newTable;
  oldTable.points.Add(Pnt<double>::New(1, 2, 3));
  oldTable.points.Add({4, 5, 6, -1, 0, 3, 2, 1, 1});
  Remap remap(&newTable, &oldTable);
  remap.ResetMap();
  PntPos<double> a, b, c, free;
  SetIds(a, 3, 1, -1, 0);
  SetIds(b, 0, 1, 2, 1);
  SetIds(c, 0, 5, -1, 0);  // outside the old table: left alone
  RemapPointRef(newTable, a, remap.pointMap, oldTable, 2);
  RemapPointRef(newTable, b, remap.pointMap, oldTable, 2);
  RemapPointRef(newTable, c, remap.pointMap, oldTable, 2);
  RemapPointRef(newTable, free, remap.pointMap, oldTable, 2);
  ASSERT_EQ(newTable.GetCount(), 1);
  EXPECT_EQ(newTable.points.GetCapacity(), 2);
  const Pnt<double>& copied = newTable.points[0];
  EXPECT_EQ(copied.x, 4);
  EXPECT_EQ(copied.state, -1);
  EXPECT_EQ(copied.firstUv, 1);
  ExpectIds(a, -1, 0, -1, 0);
  ExpectIds(b, -1, 0, 2, 1);
  ExpectIds(c, 0, 5, -1, 0);
  ExpectIds(free, -1, -1, -1, 0);
  EXPECT_EQ(remap.pointMap[0], -1);
  EXPECT_EQ(remap.pointMap[1], 0);
  // The weighted twin shares the same map; weight and coordinates stay.
  PntPw4<double> w(2, 4, 6, 2), wfree(1, 1, 1, 0.5);
  // Old point 1 is already mapped to 0, so the new table must stay at one record.
  SetIds(w, 3, 1, -1, 0);
  RemapPointRefW(newTable, w, remap.pointMap, oldTable, 2);
  RemapPointRefW(newTable, wfree, remap.pointMap, oldTable, 2);
  EXPECT_EQ(newTable.GetCount(), 1);
  ExpectIds(w, -1, 0, -1, 0);
  EXPECT_EQ(w.PosW(), (Vec4<double>{2, 4, 6, 2}));
  ExpectIds(wfree, -1, -1, -1, 0);
  EXPECT_EQ(wfree.PosW(), (Vec4<double>{1, 1, 1, 0.5}));
}

// Weighted reference arrays resize to exactly n: new entries freshly sized
// (no ids, every coordinate 0, the weight too), entries beyond n gone.
TEST(PRef, WeightedArraysResizeToFreshReferences) {
  ObjectArray<PntPw4<double>> refs;
  ASSERT_TRUE(refs.Resize(2));
  refs[0] = PntPw4<double>(1, 2, 3, 4);
  SetIds(refs[0], 3, 7, 1, 1);
  // Growing gives a capacity of exactly 5 and keeps entry 0; shrinking later leaves that capacity
  // in place, and a negative size is refused without touching the array.
  ASSERT_TRUE(refs.Resize(5));
  EXPECT_EQ(refs.GetCapacity(), 5);
  EXPECT_EQ(refs[0].w, 4);
  ExpectIds(refs[0], 3, 7, 1, 1);
  for (int i = 1; i < 5; ++i) {
    ExpectIds(refs[i], -1, -1, -1, 0);
    EXPECT_EQ(refs[i].PosW(), (Vec4<double>{0, 0, 0, 0})) << i;
  }
  ASSERT_TRUE(refs.Resize(1));
  EXPECT_EQ(refs.GetCount(), 1);
  EXPECT_EQ(refs.GetCapacity(), 5);
  EXPECT_FALSE(refs.Resize(-1));
  EXPECT_EQ(refs.GetCount(), 1);
}

// The index alone decides: p has kind 3 but index -1 and gets a new record, while bound has kind
// -1 but index 0 and is left alone. The last argument is the growth step, taking capacity from 1
// to 1 + 2 = 3.
TEST(PRef, CollectFreePointAppendsANewPoint) {
  Points<double> table;
  table.points.Add(Pnt<double>::New(0, 0, 0), 1);
  PntPos<double> p(1, 2, 3), bound(5, 5, 5);
  SetIds(p, 3, -1, 4, 2);
  SetIds(bound, -1, 0, -1, 0);
  CollectFreePoint(table, p, 2);
  CollectFreePoint(table, bound, 2);
  ASSERT_EQ(table.GetCount(), 2);
  EXPECT_EQ(table.points.GetCapacity(), 3);
  const Pnt<double>& n = table.points[1];
  EXPECT_EQ(n.x, 1);
  EXPECT_EQ(n.y, 2);
  EXPECT_EQ(n.z, 3);
  EXPECT_EQ(n.state, 2);
  EXPECT_EQ(n.origin, -1);
  EXPECT_EQ(n.firstTopo, -1);
  EXPECT_EQ(n.topoCount, 0);
  EXPECT_EQ(n.firstUv, -1);
  EXPECT_EQ(n.uvCount, 0);
  ExpectIds(p, 3, 1, 4, 2);  // kind and UV range are not changed
  ExpectIds(bound, -1, 0, -1, 0);
  // Three doubles and six 32-bit integers, 24 + 24 bytes with no padding; another field would stop
  // the build here.
  static_assert(sizeof(Pnt<double>) == 48);
}

TEST(PRef, ReadIntPair) {
  MemBlock block(3);
  FillBlock(block, Bytes().I32(-1).I32(7).I32(9).data);
  MemReader reader(&block);
  std::int32_t pair[2] = {0, 0};
  ASSERT_TRUE(ReadIntPair(reader, pair));
  EXPECT_EQ(pair[0], -1);
  EXPECT_EQ(pair[1], 7);
  // One integer is left, too few for a pair.
  EXPECT_FALSE(ReadIntPair(reader, pair));
}
