// The curve-bounded face: identity, stream body and its refusals, walks over
// loops (also empty ones), edits, shared division, picks and the region
// queries through its cache.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurSurfaceFixture.h"
#include "element/EventPick.h"
#include "element/FSur.h"
#include "element/GeomPick.h"
#include "element/PickFlags.h"
#include "element/TopView.h"
#include "geom/CSys.h"
#include "geom/GeomRandomState.h"
#include "geom/NewPntCnt.h"
#include "geom/RecordingVpt.h"
#include "support/MemBudget.h"
#include "support/SceneFakes.h"

namespace {

using namespace csurfix;
using curvefix::BlockBytes;
using curvefix::Bytes;
using curvefix::Fill;
using V2 = Vec2<double>;

// Tolerance for the region queries; the picks pass their own, much larger radius instead.
constexpr double kTol = 1e-9;

// The fixture's island with its hole, winding 0: the island runs
// counter-clockwise about the face's normal (+z).
std::unique_ptr<CurSurface> Face(Nurbs& m, bool withHole = true) {
  // The id 7 is what the copy and delete tests look for later. The hole is appended straight to
  // the list, so UpdateBox has to come after it for the box to take in both loops.
  auto f = std::make_unique<CurSurface>(&m, 7, Island(m), 0);
  if (withHole) f->loops.Append(Hole(m));
  f->UpdateBox();
  return f;
}

// Serialises into a fresh block, so two results can be compared byte for byte. A failed write is
// reported with EXPECT because ASSERT returns without a value and does not compile in a function
// that returns one.
std::vector<unsigned char> Written(const Element& e) {
  MemBlock block;
  MemWriter w(&block);
  EXPECT_TRUE(e.Write(w));
  return BlockBytes(block);
}

// Hands back the reader's own verdict instead of asserting on it, so the same helper serves the
// bodies that must be accepted and those that must be refused.
bool ReadInto(Element& e, const std::vector<unsigned char>& bytes, double version) {
  MemBlock block;
  Fill(block, bytes);
  MemReader r(&block);
  return e.Read(r, version);
}

// --- identity and body

TEST(CurSurfaceBody, KindConstants) {
  CurSurface s;
  EXPECT_EQ(s.GetTypeId(), 5);
  // 32 is 1 << 5, the bit of the type id checked above.
  EXPECT_EQ(s.GetKindBit(), 32u);
  EXPECT_EQ(s.GetClassMask(), 32u);
  // -1 stands for a winding not yet settled. Both 0 and 1 count as set, so HasWinding must not be
  // read as "non-zero"; the assignment of 0 below checks just that.
  EXPECT_EQ(s.GetWinding(), -1);
  EXPECT_FALSE(s.HasWinding());
  EXPECT_EQ(s.LoopCount(), 0);
  s.winding = 0;
  EXPECT_TRUE(s.HasWinding());
}

// Points of the stored face: a line 0-1 and a cubic 1-2-3-0.
std::unique_ptr<Nurbs> SquareModel() {
  return curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
}

// matI 3, attr 5 and winding 1 when present; the island (line 0-1, cubic
// 1-2-3-0) and a hole without segments. The loops' curve headers follow the
// same version.
Bytes Body(bool withAttr, bool withWinding, std::int32_t holeType = 1) {
  // Builds the bytes field by field in stream order. The two flags drop the fields that older
  // versions lack, from the face's header and, for the attribute, from each loop's header too.
  Bytes b;
  b.I32(3);
  if (withAttr) b.I32(5);
  if (withWinding) b.I32(1);
  b.I32(2);
  b.I32(1).I32(-1);
  if (withAttr) b.I32(-1);
  b.I32(2).I32(0).Ref(0).Ref(1);
  b.I32(1).I32(4).Ref(1).Ref(2).Ref(3).Ref(0).I32(3).I32(8);
  // Four control points of degree 3 need 4 + 3 + 1 = 8 knots, the count written just before them.
  for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) b.F64(k);
  // holeType reaches only the second loop, so a foreign type id is met after one loop has already
  // been read successfully.
  b.I32(holeType).I32(-1);
  if (withAttr) b.I32(-1);
  b.I32(0);
  return b;
}

TEST(CurSurfaceBody, WritesAndReadsBackByteForByte) {
  auto m = SquareModel();
  CurSurface s(m.get());
  // The body built with both fields matches version 2027; a lower version could make the reader
  // skip a field and take every later one from the wrong place.
  ASSERT_TRUE(ReadInto(s, Body(true, true).data, 2027));
  EXPECT_EQ(s.matI, 3);
  EXPECT_EQ(s.attr, 5);
  EXPECT_EQ(s.winding, 1);
  ASSERT_EQ(s.LoopCount(), 2);
  EXPECT_EQ(s.EdgeCount(0), 2);
  EXPECT_EQ(s.EdgeCount(1), 0);
  EXPECT_TRUE(s.loops[0]->closed);
  EXPECT_EQ(s.box.min, (V3{0, 0, 0}));
  // The box is not part of the body, so reading has to rebuild it. It bounds control points, not
  // the curve: the cubic's y at t = 0.5 is (0 + 3 * 2 + 3 * 2 + 0) / 8 = 1.5, while the box
  // reaches 2.
  EXPECT_EQ(s.box.max, (V3{2, 2, 0}));
  EXPECT_EQ(Written(s), Body(true, true).data);
  // A face without loops round-trips too.
  CurSurface empty(m.get());
  // Four integers are the whole body here: material, attribute, winding 0 and a loop count of 0.
  const Bytes none = Bytes().I32(3).I32(5).I32(0).I32(0);
  ASSERT_TRUE(ReadInto(empty, none.data, 2027));
  EXPECT_EQ(empty.LoopCount(), 0);
  EXPECT_EQ(empty.winding, 0);
  EXPECT_EQ(Written(empty), none.data);
}

// The rows stand on both sides of each change of layout: 2018.4946 and 2018.4947 part the winding,
// 2018.49 and 2018.494 the attribute. Each body is laid out for its row, so a reader that chose
// the wrong layout would misread the loop count and what follows.
TEST(CurSurfaceBody, WindingAndAttributeByVersion) {
  auto m = SquareModel();
  struct Row {
    const char* what;
    double version;
    bool attr, winding;
    std::int32_t wantAttr, wantWinding;
  } rows[] = {
      {"2018.4947: winding right after the header", 2018.4947, true, true, 5, 1},
      {"2018.4946: attr, no winding", 2018.4946, true, false, 5, -1},
      {"2018.494: attr, no winding", 2018.494, true, false, 5, -1},
      {"older: neither", 2018.49, false, false, -1, -1},
  };
  for (const Row& r : rows) {
    CurSurface s(m.get());
    // Preset to a valid value so that the -1 expected from older versions shows the reader
    // resetting the field, not the constructor's default surviving.
    s.winding = 0;
    ASSERT_TRUE(ReadInto(s, Body(r.attr, r.winding).data, r.version)) << r.what;
    EXPECT_EQ(s.attr, r.wantAttr) << r.what;
    EXPECT_EQ(s.winding, r.wantWinding) << r.what;
    EXPECT_EQ(s.LoopCount(), 2) << r.what;
  }
}

TEST(CurSurfaceBody, ReaderRefusals) {
  auto m = SquareModel();
  const std::vector<unsigned char> good = Body(true, true).data;
  struct Row {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Row> rows;
  rows.push_back({"loop type id 2", Body(true, true, 2).data});
  rows.push_back({"short header", Bytes().I32(3).data});
  rows.push_back({"no loop count", Bytes().I32(3).I32(5).I32(1).data});
  rows.push_back({"negative loop count", Bytes().I32(3).I32(5).I32(1).I32(-1).data});
  // 12 bytes per loop at least: two loops need 24.
  rows.push_back({"loop count past the bytes left",
                  Bytes().I32(3).I32(5).I32(1).I32(2).I32(1).I32(-1).I32(-1).I32(0).I32(1).data});
  // At 12 bytes a loop this count needs more than 32 bits: 0x7fffffff * 12 wraps to -12, which a
  // signed comparison with the bytes left would let pass.
  rows.push_back({"huge loop count", Bytes().I32(3).I32(5).I32(1).I32(0x7fffffff).data});
  // The body ends with the hole's segment count, so one byte less leaves that integer incomplete
  // after the island has been read in full.
  std::vector<unsigned char> cut(good.begin(), good.end() - 1);
  rows.push_back({"short last loop", cut});
  std::vector<unsigned char> badRef = good;
  // The line's second reference names point 4 of a four-point table.
  badRef[48] = 4;
  rows.push_back({"reference outside the points table", badRef});
  // Each row gets a new surface, so nothing left by one refused read can influence the next.
  for (const Row& r : rows) {
    CurSurface s(m.get());
    EXPECT_FALSE(ReadInto(s, r.bytes, 2027)) << r.what;
  }
  CurSurface s(m.get());
  // The unaltered bytes do read, which ties each refusal above to the change made in its row.
  EXPECT_TRUE(ReadInto(s, good, 2027));
}

// A count far past the loops that follow is refused before the list is
// reserved: the read asks the heap for nothing near the count's size.
TEST(CurSurfaceBody, HugeCountBeforeOneGoodLoopReservesNothing) {
  auto m = SquareModel();
  const std::vector<unsigned char> good = Body(true, true).data;
  // Guards the begin() + 16 below, which would be undefined on a shorter body.
  ASSERT_GT(good.size(), 16u);
  // Header, winding and count take 16 bytes; the loops follow.
  std::vector<unsigned char> bytes = Bytes().I32(3).I32(5).I32(1).I32(1 << 28).data;
  // 1 << 28 loops would take at least 3 GiB at 12 bytes each, yet only two follow. The first is
  // well formed, so a reader that goes loop by loop would not stumble at once.
  bytes.insert(bytes.end(), good.begin() + 16, good.end());
  CurSurface s(m.get());
  MemBlock block;
  Fill(block, bytes);
  MemReader r(&block);
  // Both results are declared outside the block so that the checks on them run after the 1 MiB
  // budget has ended.
  bool ok = true;
  std::size_t refused = 0;
  {
    ScopedMemBudget cap(std::size_t{1} << 20);
    ok = s.Read(r, 2027);
    refused = cap.Refused();
  }
  EXPECT_FALSE(ok);
  // A reader that reserved first and failed on the allocation would return false as well; the zero
  // here tells an early refusal from that.
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(s.LoopCount(), 0);
  // The same loops under their own count read within the budget.
  CurSurface back(m.get());
  MemBlock goodBlock;
  Fill(goodBlock, good);
  MemReader g(&goodBlock);
  ScopedMemBudget cap(std::size_t{1} << 20);
  EXPECT_TRUE(back.Read(g, 2027));
  // The same budget is enough for the two real loops, so the limit itself is not what stopped the
  // read above.
  EXPECT_EQ(cap.Refused(), 0u);
}

// --- faces with empty loops

TEST(CurSurfaceEmptyLoops, WalksPicksAndQueriesFindNothing) {
  auto m = SquareModel();
  CurSurface none(m.get());
  ASSERT_TRUE(ReadInto(none, Bytes().I32(3).I32(5).I32(1).I32(0).data, 2027));
  CurSurface emptyIsland(m.get());
  {
    // One loop, without segments.
    Bytes b = Bytes().I32(3).I32(5).I32(1).I32(1).I32(1).I32(-1).I32(-1).I32(0);
    ASSERT_TRUE(ReadInto(emptyIsland, b.data, 2027));
    EXPECT_EQ(Written(emptyIsland), b.data);
  }
  // The two faces are empty at different levels: one has no loop at all, the other a loop with no
  // segment. Code that checks only the loop count would still index into the second one's empty
  // segment list.
  for (const CurSurface* s : {&none, &emptyIsland}) {
    EXPECT_FALSE(s->CheckPointRefs());
    CSys<double> plane;
    EXPECT_FALSE(Surface::GetPlane(*s, plane));
    V3 p{9, 9, 9}, d{9, 9, 9};
    EXPECT_FALSE(s->GetStartRay(p, d));
    // The direction is zeroed even though the call fails, so callers do not keep a stale one. The
    // point is left unchecked.
    EXPECT_EQ(d, (V3{0, 0, 0}));
    EXPECT_EQ(s->PointCount(), 0);
    // A default cursor names the first point of loop 0, edge 0. Neither face has such a point, so
    // each walk must test before it indexes.
    PntTopo at;
    EXPECT_EQ(s->GetPointRef(at), nullptr);
    EXPECT_FALSE(s->NextLoopPoint(at));
    EXPECT_FALSE(s->NextPoint(at));
    EXPECT_FALSE(s->PrevBoundaryPoint(at));
    EdgTopo e{-1, 0, 0};
    EXPECT_FALSE(s->NextEdge(e));
    EXPECT_FALSE(s->PrevEdge(e));
    Surface::Flags flags;
    // No edge to flag: the table stays empty.
    EXPECT_FALSE(s->FindCollapsedEdges(flags));
    SurFootPnt out;
    out.Reset();
    s->ClosestPoint(out, {1, 1, 0}, kTol);
    EXPECT_EQ(out.kind, 1);
    CSurLoopHit hit;
    EXPECT_EQ(s->Cache().ClassifyPoint(1, 1, kTol, hit), 1);
    RecordingVpt vpt;
    FakeEvent event;
    event.viewport = &vpt;
    // View kind 7 is one in which a face can be hit, and the ray runs straight down at (1, 1). The
    // zero count therefore comes from the missing edges, not from the view.
    event.viewType = 7;
    event.ray = {{1, 1, 10}, {0, 0, -1}};
    event.planePos = {1, 1};
    Container<EventPick> picks;
    std::uint32_t kinds = kPickSurface | kPickSurEdge | kPickSurPoint;
    EXPECT_EQ(s->Pick(picks, event, &kinds, 0, 0.5).count, 0);
    std::unique_ptr<ElemRemapUv> remap(s->NewRemapUv(1));
    EXPECT_NE(remap, nullptr);
  }
}

TEST(CurSurfaceEmptyLoops, AHoleWithoutSegmentsIsPassedOver) {
  auto m = SquareModel();
  CurSurface s(m.get());
  ASSERT_TRUE(ReadInto(s, Body(true, true).data, 2027));
  // Loop 1 is empty: the face's boundary is only loop 0's, and the walks
  // wrap after it.
  EXPECT_FALSE(s.CheckPointRefs());
  PntTopo at;
  int visited = 0;
  // The cursor's starting place is itself a point, so the body runs before the first step; a plain
  // while loop would miss it.
  do {
    EXPECT_EQ(at.loopI, 0);
    ++visited;
  } while (s.NextLoopPoint(at));
  // The line contributes point 0 and the cubic points 1, 2 and 3. Each segment's last point is
  // left to the segment after it, which starts there.
  EXPECT_EQ(visited, 4);
  EdgTopo e{-1, 1, 0};
  // Loop 1 has no edge to step to, so the cursor falls back to the island's last edge. The result
  // is true because it has not wrapped past the face's first edge.
  EXPECT_TRUE(s.PrevEdge(e));
  EXPECT_EQ(e.loopI, 0);
  EXPECT_EQ(e.edgI, 1);
  SurFootPnt out;
  out.Reset();
  EXPECT_TRUE(s.ClosestPoint(out, {1.5, 0.5, 0}, kTol));
  EXPECT_EQ(out.kind, 0);
}

// --- walks and edits

TEST(CurSurface, NextLoopPointVisitsEachJointOnce) {
  auto m = FaceModel();
  auto f = Face(*m);
  std::vector<std::int32_t> seen;
  PntTopo at;
  do {
    seen.push_back(f->GetPointIndex(at));
  } while (f->NextLoopPoint(at));
  // Three points per cubic: the joint it starts and its two inner points.
  ASSERT_EQ(seen.size(), 27u);
  for (std::int32_t i = 0; i < 27; ++i) EXPECT_EQ(seen[i], i) << i;
  // PointCount counts per segment, joints twice: (5 + 4) cubics * 4 points = 36, against the 27
  // distinct points the walk visits.
  EXPECT_EQ(f->PointCount(), 36);
}

TEST(CurSurface, CursorsStepOverLoops) {
  auto m = FaceModel();
  auto f = Face(*m);
  EdgTopo e{-1, 0, 4};
  // Edge 4 is the island's last, so this step has to change loop; PrevEdge then undoes it exactly.
  EXPECT_TRUE(f->NextEdge(e));
  EXPECT_EQ(e.loopI, 1);
  EXPECT_EQ(e.edgI, 0);
  EXPECT_TRUE(f->PrevEdge(e));
  EXPECT_EQ(e.loopI, 0);
  EXPECT_EQ(e.edgI, 4);
  e = {-1, 0, 0};
  // False reports the wrap, but the cursor still moves: it now stands on the last edge of the last
  // loop. A caller that goes on after false starts a second round.
  EXPECT_FALSE(f->PrevEdge(e));
  EXPECT_EQ(e.loopI, 1);
  EXPECT_EQ(e.edgI, 3);
  PntTopo at;
  EXPECT_FALSE(f->PrevBoundaryPoint(at));
  EXPECT_EQ(at.loopI, 1);
  EXPECT_EQ(at.edgI, 3);
  EXPECT_EQ(at.pntI, 3);
  // Point 3 of the hole's edge 3 is the closing one, and CubicLoop gives it index 15 + (9 + 3) %
  // 12 = 15, the hole's first point again.
  EXPECT_EQ(f->GetPointIndex(at), 15);
}

TEST(CurSurface, InitFromLoopsSettlesTheWindingAgainstTheReference) {
  auto m = FaceModel();
  for (double z : {1.0, -1.0}) {
    for (std::int32_t w : {0, 1}) {
      Container<Container<Seg>> lists;
      auto* island = new Container<Seg>();
      for (std::int32_t i = 0; i < 5; ++i) {
        const std::int32_t a = 3 * i;
        // The modulo makes the fifth cubic end on point 0, so the list closes on itself.
        island->Append(curvefix::Cubic(*m, a, a + 1, a + 2, (a + 3) % 15));
      }
      lists.Append(island);
      CurSurface f(m.get());
      f.InitFromLoops(m.get(), 3, lists, w, {0, 0, z});
      // The island runs counter-clockwise about +z.
      EXPECT_EQ(f.winding, z > 0 ? w : 1 - w) << z << " " << w;
      // w given in its documented sense (0 for counter-clockwise about the
      // reference) stores what UpdateOrientation reads from the loop.
      if (w == (z > 0 ? 0 : 1)) {
        // UpdateOrientation works on a clone, so f keeps the value InitFromLoops stored and the
        // two can be compared.
        std::unique_ptr<CurSurface> read(static_cast<CurSurface*>(f.Clone(m.get())));
        FSur::UpdateOrientation(*read);
        EXPECT_EQ(f.winding, read->winding) << z;
      }
      EXPECT_EQ(f.id, 3);
      EXPECT_EQ(f.EdgeCount(0), 5);
      EXPECT_TRUE(f.loops[0]->closed);
      // The loops' boxes bound their control points.
      EXPECT_EQ(f.box.min, (V3{-1, -1, 0}));
    }
  }
}

TEST(CurSurface, DeletePointsDropsAWholeHoleAndGivesNoneWithoutTheIsland) {
  auto m = FaceModel();
  auto f = Face(*m);
  Surface::Flags flags;
  // One flag per edge, numbered through the loops in order: 0 to 4 are the island's edges and 5 to
  // 8 the hole's.
  flags.SetCount(9);
  for (std::uint8_t& b : flags) b = 0;
  for (int k = 5; k < 9; ++k) flags[k] = 1;
  std::unique_ptr<Element> kept(f->DeletePoints(m.get(), flags, nullptr));
  ASSERT_NE(kept, nullptr);
  const auto& k = static_cast<const CurSurface&>(*kept);
  EXPECT_EQ(k.LoopCount(), 1);
  EXPECT_EQ(k.EdgeCount(0), 5);
  EXPECT_EQ(k.id, 7);
  EXPECT_EQ(k.winding, 0);
  V3 n{0, 0, 0};
  // Removing the hole must not turn the face over: the island's direction and the winding are
  // kept, so the normal still points along +z.
  ASSERT_TRUE(k.GetNormal(n));
  EXPECT_GT(n.z, 0);
  for (std::uint8_t& b : flags) b = 0;
  for (int i = 0; i < 5; ++i) flags[i] = 1;
  // A hole cannot stand without its island, so the result is null even though none of the hole's
  // four edges is flagged.
  EXPECT_EQ(f->DeletePoints(m.get(), flags, nullptr), nullptr);
  // Nothing flagged: a clone.
  Surface::Flags empty;
  std::unique_ptr<Element> same(f->DeletePoints(m.get(), empty, nullptr));
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(same->IsEqual(*f));
}

TEST(CurSurface, FindCollapsedEdgesMarksAHoleOfTwoStraightEdgesWhole) {
  auto m = FaceModel();
  auto f = Face(*m, false);
  Container<Seg> two;
  // Points 15 and 21 are (4, 2) and (2, 2), opposite each other on the round hole. The line goes
  // there and the B-spline comes back along the same stretch, so this loop encloses no area.
  two.Append(curvefix::Line(*m, 15, 21));
  auto* back = new BSeg3<double>();
  back->points.SetCount(2);
  back->points[0].SetAt(curvefix::PosOf(*m, 21), 21);
  back->points[1].SetAt(curvefix::PosOf(*m, 15), 15);
  back->knots.Add(0);
  // A two-point B-spline of degree 1 needs 2 + 1 + 1 = 4 knots, here 0, 0, 1, 1.
  back->knots.Add(0);
  back->knots.Add(1);
  back->knots.Add(1);
  back->knots.degree = 1;
  back->UpdateBounds();
  two.Append(back);
  f->loops.Append(new NurbsCurve(m.get(), two, true));
  Surface::Flags flags;
  ASSERT_TRUE(f->FindCollapsedEdges(flags));
  // Five island edges and two hole edges; the hole's flags are therefore 5 and 6.
  ASSERT_EQ(flags.GetCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(flags[i], i >= 5 ? 1 : 0) << i;
  // The hole of two two-point B-splines makes the face linear in it, but
  // not the cubic island.
  EXPECT_FALSE(f->IsLinear());
}

TEST(CurSurface, IsLinearForTwoPointSegments) {
  auto m = SquareModel();
  CurSurface empty(m.get());
  // With no segment to contradict it, an empty face counts as linear.
  EXPECT_TRUE(empty.IsLinear());
  Container<Seg> segs;
  for (int i = 0; i < 4; ++i) {
    // Straight edges stored as B-splines of two points are used on purpose: the answer has to come
    // from the point count, not from the segment's type.
    auto* b = new BSeg3<double>();
    b->points.SetCount(2);
    b->points[0].SetAt(curvefix::PosOf(*m, i), i);
    b->points[1].SetAt(curvefix::PosOf(*m, (i + 1) % 4), (i + 1) % 4);
    for (double k : {0, 0, 1, 1}) b->knots.Add(k);
    b->knots.degree = 1;
    b->UpdateBounds();
    segs.Append(b);
  }
  CurSurface f(m.get(), 0, new NurbsCurve(m.get(), segs, true), 0);
  EXPECT_TRUE(f.IsLinear());
}

TEST(CurSurface, RotateStartOnOneSegmentOnlyDropsTheCaches) {
  auto m = SquareModel();
  Container<Seg> one;
  // One periodic segment closes over all four points, so there is no other segment that could
  // become the first.
  one.Append(curvefix::PeriodicCubic(*m, {0, 1, 2, 3}));
  CurSurface f(m.get(), 0, new NurbsCurve(m.get(), one, true), 1);
  const Seg* before = f.loops[0]->segments[0];
  // Both caches are filled first; otherwise the checks that they are gone would hold without
  // RotateStart doing anything.
  f.Cache();
  Surface::GetEdgeSegs(f);
  ASSERT_NE(f.cache.Get(), nullptr);
  EXPECT_TRUE(f.RotateStart(0));
  EXPECT_EQ(f.cache.Get(), nullptr);
  EXPECT_FALSE(f.HasEdgeSegs());
  EXPECT_EQ(f.loops[0]->segments[0], before);
  // More segments: the island's last becomes its first, also when a hole
  // is named.
  auto m2 = FaceModel();
  auto g = Face(*m2);
  const Seg* last = g->loops[0]->segments[4];
  EXPECT_TRUE(g->RotateStart(1));
  EXPECT_EQ(g->loops[0]->segments[0], last);
  // The island's former last cubic starts at point 3 * 4 = 12, and that is now the face's first
  // point.
  EXPECT_EQ(g->GetPointIndex(PntTopo{}), 12);
}

TEST(CurSurface, ReverseKeepsLoopOrderAndWinding) {
  auto m = FaceModel();
  auto f = Face(*m);
  f->Cache();
  f->Reverse();
  // The cached planar loops still run the old way after a reversal, so the cache must not survive
  // it.
  EXPECT_EQ(f->cache.Get(), nullptr);
  EXPECT_EQ(f->winding, 0);
  EXPECT_EQ(f->GetPointIndex(PntTopo{}), 0);
  // The start joint stays where it was and the walk leaves it the other way: the island goes from
  // 0 to 14 instead of 1, the hole from 15 to 26 instead of 16.
  EXPECT_EQ(f->GetPointIndex(PntTopo{-1, 0, 0, 1}), 14);
  EXPECT_EQ(f->GetPointIndex(PntTopo{-1, 1, 0, 0}), 15);
  EXPECT_EQ(f->GetPointIndex(PntTopo{-1, 1, 0, 1}), 26);
}

TEST(CurSurface, CopiesReplaceTheLoopsAndDropTheCaches) {
  auto m = FaceModel();
  auto f = Face(*m);
  f->matI = 2;
  // The target differs from the source in id, loops and material, so a field that CopyFrom left
  // alone would show up below.
  CurSurface target(m.get(), 1, Inner(*m), 0);
  target.Cache();
  target.CopyFrom(*f);
  EXPECT_EQ(target.cache.Get(), nullptr);
  EXPECT_EQ(target.LoopCount(), 2);
  EXPECT_EQ(target.winding, 0);
  EXPECT_EQ(target.id, 7);
  EXPECT_TRUE(target.IsEqual(*f));
  // Equal content but separate objects: editing one face's loop must not change the other's.
  EXPECT_NE(target.loops[0], f->loops[0]);
  std::unique_ptr<Element> clone(f->Clone(m.get()));
  EXPECT_TRUE(clone->IsEqual(*f));
  // Moved by a frame: the box follows.
  CSys<double> shift({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 5});
  Nurbs elsewhere;
  std::unique_ptr<Element> moved(f->NewTransformed(&elsewhere, shift, 0));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->box.min.z, 5);
  // The copy and its loops belong to the model they are made for.
  EXPECT_EQ(moved->nurbs, &elsewhere);
  EXPECT_EQ(static_cast<CurSurface&>(*moved).loops[0]->nurbs, &elsewhere);
  EXPECT_EQ(static_cast<CurSurface&>(*moved).winding, 0);
}

TEST(CurSurface, EdgeFrameAtTakesTheCodeAsAParameterLikeTheCurve) {
  auto m = FaceModel();
  auto f = Face(*m);
  for (std::int32_t code : {0, 1}) {
    // The two pairs start from different values, so an output that neither call wrote cannot pass
    // as equal.
    V3 p{9, 9, 9}, d{9, 9, 9}, cp{8, 8, 8}, cd{8, 8, 8};
    f->EdgeFrameAt(p, d, EdgTopo{-1, 1, 2}, code);
    // Seen from the curve itself the loop index is 0; the face has to translate its loop 1 into
    // that before passing the call on.
    f->loops[1]->EdgeFrameAt(cp, cd, EdgTopo{-1, 0, 2}, code);
    EXPECT_EQ(p, cp) << code;
    EXPECT_EQ(d, cd) << code;
  }
  V3 p{0, 0, 0}, d{0, 0, 0};
  f->EdgeFrameAt(p, d, EdgTopo{-1, 0, 0}, 1);
  // Code 1 used as the parameter gives the end of the bottom edge, point 3 at (6, 0, 0).
  EXPECT_EQ(p, (V3{6, 0, 0}));
}

TEST(CurSurface, EdgeKnotMarksLieInThePlaneOnTheWindingsSide) {
  auto m = FaceModel();
  auto f = Face(*m);
  std::vector<std::string> sides[2];
  for (std::int32_t w : {0, 1}) {
    f->winding = w;
    RecordingVpt vpt;
    f->DrawEdgeKnots(vpt, EdgTopo{-1, 0, 0}, 3, 10, nullptr);
    // A cubic Bezier: knots 3 and 4, its two ends; marks 10 pixels of 0.1.
    ASSERT_EQ(vpt.calls.size(), 2u) << w;
    sides[w] = vpt.calls;
  }
  // At (0, 0) the bottom edge leaves along (2, -1): the perpendicular
  // (-1, -2) / sqrt(5) for winding 1, (1, 2) / sqrt(5) for 0.
  const double s5 = std::sqrt(5.0);
  // A mark of 10 pixels at 0.1 is one unit long, so the line ends at the unit perpendicular
  // itself: (0.447214, 0.894427) for winding 0, as %g prints it.
  char want[2][96];
  std::snprintf(want[1], sizeof want[1], "Line3D 0 0 0 %g %g 0 | 3", -1 / s5, -2 / s5);
  std::snprintf(want[0], sizeof want[0], "Line3D 0 0 0 %g %g 0 | 3", 1 / s5, 2 / s5);
  EXPECT_EQ(sides[1][0], want[1]);
  EXPECT_EQ(sides[0][0], want[0]);
  f->winding = -1;
  RecordingVpt none;
  f->DrawEdgeKnots(none, EdgTopo{-1, 0, 0}, 3, 10, nullptr);
  // An unsettled winding gives no side to draw on, so both methods must draw nothing rather than
  // pick one.
  f->DrawEdgeStyled(none, KnotTopo<double>{0, 0, 0, -1, 3, 0}, "x", 1, 10, 3);
  EXPECT_TRUE(none.calls.empty());
}

TEST(CurSurface, CollectFreePointsGivesEachJointOneRecord) {
  // Two free cubics closing on each other: 2 joints and 4 inner points.
  auto free = [](V3 a, V3 b, V3 c, V3 d) {
    auto* s = new BSeg3<double>();
    s->SetPointCount(4);
    const V3 p[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) s->points[k].SetFree(p[k]);
    s->knots.Init(3, false, 4);
    s->UpdateBounds();
    return s;
  };
  Container<Seg> segs;
  segs.Append(free({0, 0, 0}, {1, -1, 0}, {2, -1, 0}, {3, 0, 0}));
  segs.Append(free({3, 0, 0}, {2, 2, 0}, {1, 2, 0}, {0, 0, 0}));
  CurSurface f(nullptr, 0, new NurbsCurve(nullptr, segs, true), 1);
  Points<double> table;
  f.CollectFreePoints(table);
  // Two cubics hold 8 control points, and the two joints are each held twice: 8 - 2 = 6 records.
  EXPECT_EQ(table.GetCount(), 6);
  const Container<Seg>& s = f.loops[0]->segments;
  // Checked first because the equalities below would also hold if every index were still unset at
  // -1.
  EXPECT_GE(s[0]->GetPoint(3)->index, 0);
  EXPECT_EQ(s[0]->GetPoint(3)->index, s[1]->GetPoint(0)->index);
  EXPECT_EQ(s[1]->GetPoint(3)->index, s[0]->GetPoint(0)->index);
  // The two joints must stay two records; joining everything into one would satisfy the equalities
  // above.
  EXPECT_NE(s[0]->GetPoint(0)->index, s[0]->GetPoint(3)->index);
}

// --- shared division

// Two squares side by side sharing the cubic 1-(4)-(5)-2: the left one runs
// it upwards, the right one downwards.
struct Pair {
  std::unique_ptr<Nurbs> m = curvefix::Model(
      {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {3, 1, 0}, {3, 2, 0}, {6, 0, 0}, {6, 3, 0}});
  std::unique_ptr<CurSurface> left, right;
  Pair() {
    Container<Seg> a;
    a.Append(curvefix::Line(*m, 0, 1));
    a.Append(curvefix::Cubic(*m, 1, 4, 5, 2));
    a.Append(curvefix::Line(*m, 2, 3));
    a.Append(curvefix::Line(*m, 3, 0));
    left = std::make_unique<CurSurface>(m.get(), 0, new NurbsCurve(m.get(), a, true), 1);
    Container<Seg> b;
    b.Append(curvefix::Line(*m, 1, 6));
    b.Append(curvefix::Line(*m, 6, 7));
    b.Append(curvefix::Line(*m, 7, 2));
    // The same four points as the left face's cubic, in reverse order. This is why the right
    // face's edge counts as running against the shared list.
    b.Append(curvefix::Cubic(*m, 2, 5, 4, 1));
    right = std::make_unique<CurSurface>(m.get(), 1, new NurbsCurve(m.get(), b, true), 1);
  }
};

// The division of one face, edge e of the island divided into three.
std::unique_ptr<CurSurface> DivideOne(const CurSurface& f, std::int32_t e, bool reversed,
                                      NewPntCnt& counter, Surface::PieceLists& pieces) {
  Surface::EdgeGroups groups;
  Surface::DivCounts counts;
  for (std::int32_t i = 0; i < 4; ++i) {
    // The divided edge joins group 0, whose pieces are kept in pieces[0]; -1 leaves the others
    // without a group. The last value is 1 when the edge runs against the group's direction.
    groups.Add(ShaEtpI{-1, 0, i == e ? 0 : -1, i == e && reversed ? 1 : 0}, 4);
    counts.Add(i == e ? 3u : 1u, 4);
  }
  std::unique_ptr<Container<Element>> out(f.Divide(f.nurbs, counter, pieces, groups, counts));
  EXPECT_EQ(out->GetCount(), 1);
  // Take moves the face out of the list, so it survives the list's destruction at the end of this
  // function.
  return std::unique_ptr<CurSurface>(static_cast<CurSurface*>(out->Take(0)));
}

std::int32_t EndIndex(const CurSurface& f, std::int32_t edge, bool last) {
  const Seg* s = f.loops[0]->segments[edge];
  return s->GetPoint(last ? s->GetPointCount() - 1 : 0)->index;
}

TEST(CurSurfaceDivide, PairsShareTheirDivisionPointsInEitherOrder) {
  for (bool leftFirst : {true, false}) {
    Pair p;
    NewPntCnt counter;
    // New numbers begin at 100, well clear of the model's points 0 to 7, so an index tells at once
    // whether it belongs to a division point.
    counter.count = 100;
    Surface::PieceLists pieces;
    // Group 0 needs its list before the first division. The face divided first fills it, and the
    // second takes its pieces from there, which is how both end up with the same points.
    pieces.Append(new Container<Seg>());
    std::unique_ptr<CurSurface> a, b;
    if (leftFirst) {
      a = DivideOne(*p.left, 1, false, counter, pieces);
      b = DivideOne(*p.right, 3, true, counter, pieces);
    } else {
      b = DivideOne(*p.right, 3, true, counter, pieces);
      a = DivideOne(*p.left, 1, false, counter, pieces);
    }
    const char* order = leftFirst ? "left first" : "right first";
    // One new number per division point.
    EXPECT_EQ(counter.count, 102) << order;
    // One of four edges becomes three pieces: 4 - 1 + 3 = 6.
    ASSERT_EQ(a->EdgeCount(0), 6) << order;
    ASSERT_EQ(b->EdgeCount(0), 6) << order;
    // Left pieces 1, 2, 3 run up; right pieces 3, 4, 5 run down.
    EXPECT_EQ(EndIndex(*a, 1, false), 1) << order;
    EXPECT_EQ(EndIndex(*a, 3, true), 2) << order;
    EXPECT_EQ(EndIndex(*b, 3, false), 2) << order;
    EXPECT_EQ(EndIndex(*b, 5, true), 1) << order;
    const std::int32_t d1 = EndIndex(*a, 1, true), d2 = EndIndex(*a, 2, true);
    EXPECT_GE(d1, 100) << order;
    EXPECT_GE(d2, 100) << order;
    EXPECT_NE(d1, d2) << order;
    // The right face comes down from point 2, so it meets the upper division point d2 first and d1
    // second.
    EXPECT_EQ(EndIndex(*b, 3, true), d2) << order;
    EXPECT_EQ(EndIndex(*b, 4, true), d1) << order;
    EXPECT_EQ(EndIndex(*a, 2, false), d1) << order;
    EXPECT_EQ(EndIndex(*b, 4, false), d2) << order;
    // The group's list runs the left face's way.
    const Container<Seg>& list = *pieces[0];
    ASSERT_EQ(list.GetCount(), 3) << order;
    EXPECT_EQ(list[0]->GetPoint(0)->index, 1) << order;
    EXPECT_EQ(list[0]->GetPoint(list[0]->GetPointCount() - 1)->index, d1) << order;
    EXPECT_EQ(list[2]->GetPoint(list[2]->GetPointCount() - 1)->index, 2) << order;
    // Undivided edges keep their points, taken from the source.
    EXPECT_EQ(a->loops[0]->segments[0]->GetPoint(0)->kind, 0) << order;
    EXPECT_EQ(a->winding, 1) << order;
    EXPECT_EQ(b->winding, 1) << order;
  }
}

TEST(CurSurfaceDivide, AnEdgeAgainstItsEmptyListStoresReversedCopiesLastFirst) {
  Pair p;
  NewPntCnt counter;
  Surface::PieceLists pieces;
  pieces.Append(new Container<Seg>());
  // The list is still empty, so this face has to fill it although it runs the other way; what it
  // stores must already be turned round for the face that follows.
  auto b = DivideOne(*p.right, 3, true, counter, pieces);
  const Container<Seg>& list = *pieces[0];
  ASSERT_EQ(list.GetCount(), 3);
  for (std::int32_t j = 0; j < 3; ++j) {
    // List entry j is piece 2 - j of the edge (face edges 3, 4, 5), reversed.
    const Seg* piece = b->loops[0]->segments[5 - j];
    const Seg* copy = list[j];
    ASSERT_EQ(copy->GetPointCount(), piece->GetPointCount());
    const int n = piece->GetPointCount();
    for (int i = 0; i < n; ++i) {
      V3 a{0, 0, 0}, c{0, 0, 0};
      piece->GetControlPoint(a, n - 1 - i);
      copy->GetControlPoint(c, i);
      // Exact comparison is right here, since reversing a segment reorders its control points and
      // computes nothing.
      EXPECT_EQ(a, c) << j << " " << i;
      EXPECT_EQ(piece->GetPoint(n - 1 - i)->index, copy->GetPoint(i)->index) << j << " " << i;
    }
  }
}

// --- picks

using View = DownView;

TEST(CurSurfacePick, FaceHitsOnlyInViewKindsSixAndSeven) {
  auto m = FaceModel();
  auto f = Face(*m);
  for (std::int32_t view : {0, 1, 5, 6, 7}) {
    View v(view, 5, 2);
    if (view == 6) v.vpt.viewPlane = CSys<double>();
    Container<EventPick> picks;
    // All three kinds are asked for, but (5, 2) is more than 0.1 from the hole at x = 4 and the
    // bulge at x = 6.75, so only the face can answer.
    std::uint32_t kinds = kPickSurface | kPickSurEdge | kPickSurPoint;
    const Interval got = f->Pick(picks, v.event, &kinds, 4, 0.1);
    const bool face = view == 6 || view == 7;
    ASSERT_EQ(got.count, face ? 1 : 0) << view;
    if (!face) continue;
    EXPECT_EQ(picks[0]->flags, kPickSurface);
    const GeomPick* g = picks[0]->GetGeomPick();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsFSurPick());
    // The 4 passed to Pick comes back as the element index.
    EXPECT_EQ(g->GetElementIndex(), 4);
    EXPECT_EQ(static_cast<const FSurPick*>(g)->m_pos, (V3{5, 2, 0}));
  }
  // Not in the hole.
  View hole(7, 3, 1.5);
  Container<EventPick> picks;
  std::uint32_t kinds = kPickSurface;
  // (3, 1.5) is half a unit from the hole's centre, well within its radius of 1.
  EXPECT_EQ(f->Pick(picks, hole.event, &kinds, 4, 0.1).count, 0);
}

TEST(CurSurfacePick, PointsAndEdgesHideTheFace) {
  auto m = FaceModel();
  auto f = Face(*m);
  std::uint32_t kinds = kPickSurface | kPickSurEdge | kPickSurPoint;
  {
    // On hole joint 18 = (3, 3): its point, and the two edges meeting there.
    View v(7, 3, 3);
    Container<EventPick> picks;
    const Interval got = f->Pick(picks, v.event, &kinds, 4, 0.05);
    // One point and two edges, and no fourth entry for the face, although it was asked for too.
    ASSERT_EQ(got.count, 3);
    EXPECT_EQ(picks[0]->flags, kPickSurPoint);
    const GeomPick* g = picks[0]->GetGeomPick();
    EXPECT_EQ(g->GetLoopIndex(), 1);
    // Joint 18 ends the hole's edge 0 and starts its edge 1. It is reported once, as point 0 of
    // the edge that starts there.
    EXPECT_EQ(g->GetEdgeIndex(), 1);
    EXPECT_EQ(g->GetEdgePointIndex(), 0);
    for (int i = 1; i < 3; ++i) {
      EXPECT_EQ(picks[i]->flags, kPickSurEdge);
      EXPECT_TRUE(picks[i]->GetGeomPick()->IsESurPick());
      EXPECT_EQ(picks[i]->GetGeomPick()->GetLoopIndex(), 1);
    }
  }
  {
    // The right bulge's middle, (6.75, 2): edge 1 of the island at t = 0.5.
    View v(7, 6.75, 2);
    Container<EventPick> picks;
    std::uint32_t edges = kPickSurEdge;
    const Interval got = f->Pick(picks, v.event, &edges, 4, 0.01);
    ASSERT_GE(got.count, 1);
    const GeomPick* g = picks[0]->GetGeomPick();
    EXPECT_EQ(g->GetLoopIndex(), 0);
    EXPECT_EQ(g->GetEdgeIndex(), 1);
    EXPECT_NEAR(g->GetParam(), 0.5, 1e-6);
  }
}

TEST(CurSurfacePick, EdgeRadiusUnscaledWhenTheRayStartsAtTheEye) {
  // View kind 7 rays may start at the eye: |E - R| = 0 must not make the
  // radius infinite or NaN and lose the edge.
  auto m = FaceModel();
  auto f = Face(*m);
  struct Row {
    const char* what;
    V3 at;
    double radius;
  } rows[] = {
      {"ray from the eye above the bulge", {6.75, 2, 20}, 0.01},
      // Eye and ray origin at the bulge's box centre: 0 / 0 unmended.
      {"ray from the eye at the segment's box centre", {6.5, 2, 0}, 0.3},
  };
  for (const Row& r : rows) {
    View v(7, r.at.x, r.at.y);
    v.event.eye = r.at;
    // The ray starts exactly at the eye, which makes the distance between them zero.
    v.event.ray = {r.at, {0, 0, -1}};
    Container<EventPick> picks;
    std::uint32_t edges = kPickSurEdge;
    // The box centre (6.5, 2) is 0.25 from the curve's middle at (6.75, 2), so the second row
    // needs a radius of 0.3 to reach it.
    const Interval got = f->Pick(picks, v.event, &edges, 4, r.radius);
    ASSERT_EQ(got.count, 1) << r.what;
    EXPECT_EQ(picks[0]->GetGeomPick()->GetEdgeIndex(), 1) << r.what;
    EXPECT_NEAR(picks[0]->GetGeomPick()->GetParam(), 0.5, 1e-6) << r.what;
  }
}

// --- region queries and random points

TEST(CurSurfaceQueries, AnsweredByTheCacheBuiltOnFirstUse) {
  auto m = FaceModel();
  auto f = Face(*m);
  EXPECT_EQ(f->cache.Get(), nullptr);
  SurFootPnt out;
  out.Reset();
  EXPECT_TRUE(f->ClosestPoint(out, {5, 2, 0}, kTol));
  ASSERT_NE(f->cache.Get(), nullptr);
  // The plane frame: X along the first edge's start, origin at its start.
  EXPECT_EQ(f->cache.Get()->frame.origin, (V3{0, 0, 0}));
  EXPECT_EQ(out.kind, 0);
  EXPECT_EQ(out.pos, (V3{5, 2, 0}));
  const CSur2dCache* kept = f->cache.Get();
  f->Update();
  // Update must leave a valid cache in place; the same pointer shows that it was not rebuilt.
  EXPECT_EQ(f->cache.Get(), kept);
  SurFootPnt end;
  EXPECT_EQ(f->GetEdgeEnd(end, EdgTopo{4, 0, 2}, 1), 9);
  EXPECT_EQ(end.pos, (V3{3, 7, 0}));
  SurFootPnt hit;
  hit.Reset();
  double s = 0;
  // The result says that the ray meets the plane, not the face: (3, 1.5) is in the hole, so the
  // call is true while the kind is 1, outside.
  EXPECT_TRUE(f->IntersectRay(hit, s, BRay3<double>{{3, 1.5, 4}, {0, 0, -1}}, kTol));
  EXPECT_EQ(hit.kind, 1);
  EXPECT_EQ(s, 4);
  f->ClearCaches();
  EXPECT_EQ(f->cache.Get(), nullptr);
}

TEST(CurSurfaceQueries, RandomPointsWithRetryLieInTheFace) {
  auto m = FaceModel();
  auto f = Face(*m);
  // A fixed start makes the draws repeatable, so a failure at some i can be reproduced.
  GeomRandomState::Reset();
  for (int i = 0; i < 20; ++i) {
    SurFootPnt r;
    r.Reset();
    f->RandomPoint(r, {0, 0, 0}, true);
    // The boundary counts as part of the face, so kind 2 is as good an answer as kind 0.
    EXPECT_TRUE(r.kind == 0 || r.kind == 2) << i;
  }
}

}  // namespace
