// The quad face: identity, stored body, cursors, edits and division, and the
// triangle's strip division that makes quads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "element/PolygonIsland.h"
#include "element/QuadFixture.h"
#include "geom/NewPntCnt.h"
#include "geom/RecordingVpt.h"
#include "geom/Remap.h"
#include "geom/Seg3.h"

namespace {

using namespace quadfix;
using curvefix::Bytes;
using curvefix::ReadBody;
using curvefix::WrittenBody;
using trifix::Corners;
using trifix::Counts;
using Lists = std::vector<std::vector<std::int32_t>>;

// The quad is built without a model or corners, so these answers come from the kind alone. The
// type id 3 gives the kind bit 1 << 3 = 8, and the class mask 72 = 64 + 8 contains that bit.
TEST(QuadData, KindConstantsAndCounts) {
  Quad q;
  EXPECT_EQ(q.GetTypeId(), 3);
  EXPECT_EQ(q.GetKindBit(), 8u);
  EXPECT_EQ(q.GetClassMask(), 72u);
  EXPECT_EQ(q.GetWinding(), 0);
  EXPECT_TRUE(q.HasWinding());
  // An edge address holds the element, the loop and the edge, in that order. Here it is the last
  // edge, 3, of loop 0, in no particular element.
  const EdgTopo e{-1, 0, 3};
  EXPECT_FALSE(q.IsEdgePeriodic(e) || q.IsEdgeClosed(e) || q.IsEdgeCurved(e));
  EXPECT_TRUE(q.IsLinear());
  EXPECT_EQ(q.EdgeCount(0), 4);
  // The quad has one loop, loop 0, so a loop index of 1 answers with zero edges.
  EXPECT_EQ(q.EdgeCount(1), 0);
  EXPECT_EQ(q.EdgePointCount(e), 2);
  EXPECT_EQ(q.EdgeUniquePointCount(e), 2);
  EXPECT_EQ(q.EdgeDegree(e), 1);
  EXPECT_EQ(q.LoopCount(), 1);
  EXPECT_EQ(q.PointCount(), 4);
  std::int32_t rows = 0, columns = 0;
  q.GridSize(e, rows, columns);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(columns, 2);
  // Winding 0 steps the grid edge backwards, around the loop.
  EdgTopo g{-1, 0, 0};
  // Stepping back from edge 0 wraps to 3, and the next step gives 2.
  q.StepGridEdge(g);
  EXPECT_EQ(g.edgI, 3);
  q.StepGridEdge(g);
  EXPECT_EQ(g.edgI, 2);
  // Any grid position names edge 1's first point in grid addressing.
  const GridPntTopo at = q.GridPntTopoAt(EdgTopo{5, 0, 2}, 7, 9);
  EXPECT_EQ(at.elemI, 5);
  EXPECT_EQ(at.loopI, 0);
  EXPECT_EQ(at.edgI, 1);
  EXPECT_EQ(at.pntI, 0);
  EXPECT_EQ(at.auxI, -1);
  EXPECT_EQ(at.UpntI, 0);
  EXPECT_EQ(at.VpntI, 0);
  EXPECT_EQ(at.mode, 1);
}

TEST(QuadBody, TwelveInt32OneCornerAfterAnotherByteForByte) {
  auto m = TwoSquares();
  // Two UV entries must exist before the body is read back, because corner 2 refers to a run that
  // starts at entry 0 and is 2 long, and a run past the table is refused.
  m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  m->points.uvs.Add(PntUv<double>{1, 0.25, 0.75});
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  q->matI = 3;
  q->attr = 5;
  q->pnt[2].uvFirst = 0;
  q->pnt[2].uvCount = 2;
  // Each corner's index, UV first and UV count follow one another.
  Bytes body;
  // The words are matI and attr, then three per corner: (0, -1, 0), (1, -1, 0) and (2, 0, 2), with
  // (3, -1, 0) on the next line. A corner without UVs has first -1 and count 0.
  body.I32(3).I32(5).I32(0).I32(-1).I32(0).I32(1).I32(-1).I32(0).I32(2).I32(0).I32(2);
  body.I32(3).I32(-1).I32(0);
  EXPECT_EQ(WrittenBody(*q), body.data);
  // That makes 14 words or 56 bytes: 8 for matI and attr, and 48 for the corners, which is what
  // kBodyBytes covers.
  EXPECT_EQ(body.data.size(), 8 + Quad::kBodyBytes);

  // The body holds indices but no positions, so the quad needs its model when it is read. Corner
  // 3's position (0, 4, 0) comes from the point table, and the box is built from such positions.
  Quad back(m.get());
  ASSERT_TRUE(ReadBody(back, body.data, 2027));
  EXPECT_TRUE(back.IsEqual(*q));
  EXPECT_EQ(back.pnt[3].pos, (V3{0, 4, 0}));
  EXPECT_EQ(back.pnt[1].kind, -1);
  EXPECT_EQ(back.box.min, (V3{0, 0, 0}));
  EXPECT_EQ(back.box.max, (V3{4, 4, 0}));
  EXPECT_TRUE(back.box.valid);
  EXPECT_TRUE(back.CheckPointRefs());
  EXPECT_EQ(WrittenBody(back), body.data);

  // Before the attribute's version the header is matI alone.
  Bytes old;
  // This body has one word less. Reading it with the later layout would take corner 0's index as
  // attr and shift the rest by four bytes, so the version passed to the reader decides the layout,
  // and attr stays at -1.
  old.I32(3).Ref(0).Ref(1).Ref(2, 0, 2).Ref(3);
  Quad early(m.get());
  ASSERT_TRUE(ReadBody(early, old.data, 2018.493));
  EXPECT_EQ(early.attr, -1);
  EXPECT_EQ(Indices(early), (std::vector<std::int32_t>{0, 1, 2, 3}));

  // A free corner (-1) reads and keeps no table position.
  Bytes free;
  free.I32(3).I32(5).Ref(0).Ref(1).Ref(2).Ref(-1);
  Quad loose(m.get());
  ASSERT_TRUE(ReadBody(loose, free.data, 2027));
  EXPECT_EQ(loose.pnt[3].index, -1);
  EXPECT_EQ(loose.pnt[3].pos, (V3{0, 0, 0}));
  EXPECT_EQ(WrittenBody(loose), free.data);
}

TEST(QuadBody, RefusesCornersOutsideTheModelAndShortBodies) {
  auto m = TwoSquares();  // six points
  // With a single UV entry, the run (0, 1) fits and (0, 2) does not.
  m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  struct Row {
    const char* what;
    std::int32_t index, uvFirst, uvCount;
  } rows[] = {{"below free", -2, -1, 0},
              {"at the point count", 6, -1, 0},
              {"far past the table", INT32_MAX, -1, 0},
              {"far below", INT32_MIN, -1, 0},
              {"negative UV count", 1, 0, -1},
              {"UV run past the entries", 1, 0, 2},
              {"UV run overflowing", 1, INT32_MAX, 1},
              {"negative UV start", 1, -1, 1}};
  // Valid indices here are -1 for a free corner and 0 to 5. For the overflowing run, INT32_MAX + 1
  // does not fit in 32 signed bits, so a range check must not form that sum in an int32. A start
  // of -1 goes with a count of 0, not 1.
  for (const Row& row : rows) {
    // The last corner is spoiled: the earlier ones read fine.
    Bytes b;
    // Corners 0 and 1 are read as 4 and 5, unlike the quad's own 0 and 1. If the reader stored
    // corners as it went along, the index check below would show it, so nothing may be written to
    // the quad until the whole body has been checked.
    b.I32(0).I32(0).Ref(4).Ref(5).Ref(2).Ref(row.index, row.uvFirst, row.uvCount);
    auto q = MakeQuad(*m, 0, 1, 2, 3);
    EXPECT_FALSE(ReadBody(*q, b.data, 2027)) << row.what;
    // A refused body leaves the quad as it was.
    EXPECT_EQ(Indices(*q), (std::vector<std::int32_t>{0, 1, 2, 3})) << row.what;
    EXPECT_EQ(q->pnt[0].pos, (V3{0, 0, 0})) << row.what;
  }
  Bytes whole;
  whole.I32(0).I32(0).Ref(0).Ref(1, 0, 1).Ref(2).Ref(3);
  // The cut moves one word at a time from 0 to 52 bytes, so the 14 prefixes end after each
  // possible field. A new quad is used for each.
  for (std::size_t cut = 0; cut < whole.data.size(); cut += 4) {
    Quad q(m.get());
    const std::vector<unsigned char> part(whole.data.begin(), whole.data.begin() + cut);
    EXPECT_FALSE(ReadBody(q, part, 2027)) << cut;
  }
  Quad q(m.get());
  // The uncut 56 bytes are accepted, which shows that the refusals above were due to length and
  // not to the values.
  EXPECT_TRUE(ReadBody(q, whole.data, 2027));
}

TEST(QuadCursors, WalkCornersEdgesAndBoundary) {
  auto m = TwoSquares();
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  PntTopo at;
  std::vector<std::int32_t> seen;
  // The step returns false when it wraps to the start, but it still moves the cursor. The do-while
  // therefore records the first corner before any step and leaves the cursor back on edge 0.
  do seen.push_back(q->GetPointIndex(at));
  while (q->NextLoopPoint(at));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(at.edgI, 0);

  seen.clear();
  at = PntTopo{};
  // The boundary walk visits both ends of an edge before going on to the next, so a corner shared
  // by two edges appears twice: 0 1, 1 2, 2 3, 3 0.
  do seen.push_back(q->GetPointIndex(at));
  while (q->NextBoundaryPoint(at));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 1, 2, 2, 3, 3, 0}));
  EXPECT_EQ(at.edgI, 0);
  EXPECT_EQ(at.pntI, 0);
  seen.clear();
  // The backward walk starts at the last boundary position, the end of edge 3, which is corner 0.
  // It stops when it has wrapped to that same position.
  at.edgI = 3;
  at.pntI = 1;
  do seen.push_back(q->GetPointIndex(at));
  while (q->PrevBoundaryPoint(at));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 3, 3, 2, 2, 1, 1, 0}));
  EXPECT_EQ(at.edgI, 3);
  EXPECT_EQ(at.pntI, 1);

  EdgTopo e{-1, 0, 0};
  // False here means that the step wrapped, not that it failed: the cursor has moved from edge 0
  // to edge 3. The next step, 3 to 2, does not wrap and returns true.
  EXPECT_FALSE(q->PrevEdge(e));
  EXPECT_EQ(e.edgI, 3);
  EXPECT_TRUE(q->PrevEdge(e));
  EXPECT_EQ(e.edgI, 2);
  e.edgI = 3;
  EXPECT_FALSE(q->NextEdge(e));
  EXPECT_EQ(e.edgI, 0);
  at = PntTopo{};
  // An edge has two points, with parameters 0 and 1. The first step goes from start to end; the
  // second wraps to the start and returns false, and stepping back from there wraps to the end.
  EXPECT_TRUE(q->NextEdgePoint(at));
  EXPECT_EQ(q->PointParam(at), 1.0);
  EXPECT_FALSE(q->NextEdgePoint(at));
  EXPECT_EQ(q->PointParam(at), 0.0);
  EXPECT_FALSE(q->PrevEdgePoint(at));
  EXPECT_EQ(at.pntI, 1);

  // A cursor past the corners wraps around them.
  at.edgI = 3;
  at.pntI = 1;
  V3 p{9, 9, 9};
  q->GetPointPos(p, at);
  EXPECT_EQ(p, (V3{0, 0, 0}));
  at.edgI = -1;
  at.pntI = 0;
  EXPECT_EQ(q->GetPointRef(at)->index, 3);

  // The segments come in edge order, and the last one closes the loop from corner 3 back to corner
  // 0.
  const Container<Seg3<double>>& segs = Surface::GetEdgeSegs(*q);
  ASSERT_EQ(segs.GetCount(), 4);
  EXPECT_EQ(segs[3]->GetPointRef(0)->index, 3);
  EXPECT_EQ(segs[3]->GetPointRef(1)->index, 0);
  // Unlike the point lookups above, making a segment does not wrap the edge index: edge 4 gives
  // null.
  EXPECT_EQ(q->NewEdgeSeg(EdgTopo{-1, 0, 4}), nullptr);
  // Edge 1 runs from corner 1 to corner 2. The side's direction 1 turns it round, so the segment
  // starts at corner 2. The caller owns the new segment.
  std::unique_ptr<Seg3<double>> against(q->NewEdgeSegDir(EdgSide{{-1, 0, 1}, 1}));
  EXPECT_EQ(against->GetPointRef(0)->index, 2);
  EXPECT_EQ(q->EdgeLength(EdgTopo{-1, 0, 2}), 4.0);
}

TEST(QuadEdits, CollapsedEdgeMakesTheTriangleOfTheOtherCorners) {
  auto m = TwoSquares();
  // Corners 1 and 2 both name point 1, so edge 1, which joins them, is the collapsed one.
  auto q = MakeQuad(*m, 0, 1, 1, 3);
  q->matI = 2;
  q->srcI = 4;
  Element::Flags flags;
  ASSERT_TRUE(q->FindCollapsedEdges(flags));
  EXPECT_EQ(std::vector<std::uint8_t>(flags.begin(), flags.end()),
            (std::vector<std::uint8_t>{0, 1, 0, 0}));
  // From the collapsed edge's end: corners 2, 3, 0.
  std::unique_ptr<Element> tri(q->DeletePoints(m.get(), flags, nullptr));
  ASSERT_NE(tri, nullptr);
  ASSERT_EQ(tri->GetTypeId(), kTypeTriangle);
  const auto& t = static_cast<const Triangle&>(*tri);
  EXPECT_EQ(t.pnt[0].index, 1);
  EXPECT_EQ(t.pnt[1].index, 3);
  EXPECT_EQ(t.pnt[2].index, 0);
  EXPECT_EQ(t.pnt[1].pos, (V3{0, 4, 0}));
  EXPECT_EQ(t.id, 8);
  // The quad had matI 2 and srcI 4, but the triangle gets -1 for both, so a caller that needs them
  // must set them itself.
  EXPECT_EQ(t.matI, -1);
  EXPECT_EQ(t.srcI, -1);
  EXPECT_EQ(t.nurbs, m.get());
  EXPECT_EQ(t.box.max, (V3{4, 4, 0}));

  // Two flagged edges drop the quad; none clones it.
  auto two = MakeQuad(*m, 0, 0, 2, 2);
  Element::Flags both;
  ASSERT_TRUE(two->FindCollapsedEdges(both));
  EXPECT_EQ(std::vector<std::uint8_t>(both.begin(), both.end()),
            (std::vector<std::uint8_t>{1, 0, 1, 0}));
  EXPECT_EQ(two->DeletePoints(m.get(), both, nullptr), nullptr);
  // The empty flag list leads to a clone although q still has its collapsed edge: DeletePoints
  // goes by the flags and does not search for collapsed edges itself.
  Element::Flags none;
  std::unique_ptr<Element> clone(q->DeletePoints(m.get(), none, nullptr));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(*q));

  // A flagged edge that names two points: collapsed only when the point
  // map joins them.
  auto whole = MakeQuad(*m, 0, 1, 2, 3);
  Element::Flags edge2;
  edge2.SetCount(4);
  for (std::uint8_t& f : edge2) f = 0;
  edge2[2] = 1;
  // Edge 2 joins points 2 and 3, which differ, and there is no map to join them, so the flag alone
  // yields no triangle.
  EXPECT_EQ(whole->DeletePoints(m.get(), edge2, nullptr), nullptr);
  DynamicArray<std::int32_t> map;
  // The map's position is the old index and its value the new one. Points 2 and 3 both go to 5, so
  // edge 2 counts as collapsed.
  for (std::int32_t v : {0, 1, 5, 5, 2, 3}) map.Add(v);
  std::unique_ptr<Element> joined(whole->DeletePoints(m.get(), edge2, &map));
  ASSERT_NE(joined, nullptr);
  const auto& j = static_cast<const Triangle&>(*joined);
  // The corners start at edge 2's end: 3, 0, 1. They keep their old indices, as corner 3 is still
  // 3 and not 5, so applying the map is left to a later step.
  EXPECT_EQ((std::vector<std::int32_t>{j.pnt[0].index, j.pnt[1].index, j.pnt[2].index}),
            (std::vector<std::int32_t>{3, 0, 1}));
  // A map too short for the corners joins nothing.
  map.SetCount(2);
  EXPECT_EQ(whole->DeletePoints(m.get(), edge2, &map), nullptr);

  // Free corners at one position are not one point.
  auto loose = FreeQuad(m.get(), {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  Element::Flags free;
  EXPECT_FALSE(loose->FindCollapsedEdges(free));
  EXPECT_EQ(free.GetCount(), 0);
}

TEST(QuadEdits, ReverseRotateFramesAndNormals) {
  auto m = TwoSquares();
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  V3 n{0, 0, 0};
  ASSERT_TRUE(q->GetNormal(n));
  EXPECT_EQ(n, (V3{0, 0, 1}));
  // Reversing keeps corner 0 in place and swaps corners 1 and 3. The loop then runs the other way,
  // which flips the normal, and a second call restores the order.
  q->Reverse();
  EXPECT_EQ(Indices(*q), (std::vector<std::int32_t>{0, 3, 2, 1}));
  ASSERT_TRUE(q->GetNormal(n));
  EXPECT_EQ(n, (V3{0, 0, -1}));
  q->Reverse();
  EXPECT_EQ(Indices(*q), (std::vector<std::int32_t>{0, 1, 2, 3}));
  // The arguments 5 and 0 have the same effect: the last corner moves to the front and the others
  // move up one place. This call and the three below make four steps, a full turn.
  ASSERT_TRUE(q->RotateStart(5));
  EXPECT_EQ(Indices(*q), (std::vector<std::int32_t>{3, 0, 1, 2}));
  for (int i = 0; i < 3; ++i) q->RotateStart(0);
  EXPECT_EQ(Indices(*q), (std::vector<std::int32_t>{0, 1, 2, 3}));
  // The edits drop the cached edge list and 2D cache.
  Surface::GetEdgeSegs(*q);
  q->Cache();
  q->Reverse();
  EXPECT_FALSE(q->HasEdgeSegs());
  EXPECT_EQ(q->cache.Get(), nullptr);
  // This restores the order 0, 1, 2, 3, on which the edge frames below depend.
  q->Reverse();

  V3 p{9, 9, 9}, d{9, 9, 9};
  // Edge 0 runs from (0, 0, 0) to (4, 0, 0). Position 5 gives its end with the direction pointing
  // back along the edge, while position 3, tried next on edge 3, gives the midpoint with the
  // edge's own direction.
  q->EdgeFrameAt(p, d, EdgTopo{-1, 0, 0}, 5);
  EXPECT_EQ(p, (V3{4, 0, 0}));
  EXPECT_EQ(d, (V3{-1, 0, 0}));
  q->EdgeFrameAt(p, d, EdgTopo{-1, 0, 3}, 3);
  EXPECT_EQ(p, (V3{0, 2, 0}));
  EXPECT_EQ(d, (V3{0, -1, 0}));
  // The nines show whether the outputs are written. Neither position 7 nor edge 4 is accepted, and
  // both calls leave p and d as they were.
  p = d = {9, 9, 9};
  q->EdgeFrameAt(p, d, EdgTopo{-1, 0, 0}, 7);
  q->EdgeFrameAt(p, d, EdgTopo{-1, 0, 4}, 0);
  EXPECT_EQ(p, (V3{9, 9, 9}));
  // The end point of edge 1 with edge 1's direction.
  PntTopo at;
  at.edgI = 1;
  at.pntI = 1;
  ASSERT_TRUE(q->PointTangent(p, d, at));
  EXPECT_EQ(p, (V3{4, 4, 0}));
  EXPECT_EQ(d, (V3{0, 1, 0}));

  ASSERT_TRUE(q->GetStartRay(p, d));
  EXPECT_EQ(p, (V3{0, 0, 0}));
  EXPECT_EQ(d, (V3{1, 0, 0}));
  q->GetCenter(p);
  EXPECT_EQ(p, (V3{2, 2, 0}));

  // A corner of a bent quad has its own normal; where its edges run on
  // one line it takes the quad's.
  auto bent = FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {4, 4, 2}, {0, 4, 0});
  // At corner 2 the incoming edge is (0, 4, 2) and the outgoing one (-4, 0, -2). Their cross
  // product is (-8, -8, 16), which scales to (-1, -1, 2) / sqrt(6).
  at.edgI = 2;
  at.pntI = 0;
  ASSERT_TRUE(bent->NormalAtPoint(n, at));
  EXPECT_NEAR(n.x, -1 / std::sqrt(6.0), 1e-15);
  EXPECT_NEAR(n.y, -1 / std::sqrt(6.0), 1e-15);
  EXPECT_NEAR(n.z, 2 / std::sqrt(6.0), 1e-15);
  ASSERT_TRUE(bent->PointNormal(p, n, at));
  EXPECT_EQ(p, (V3{4, 4, 2}));
  auto straight = FreeQuad(nullptr, {0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {0, 4, 0});
  // Corner 1 lies on the line from (0, 0, 0) to (8, 0, 0), so its cross product is zero. The
  // quad's normal comes from corner 0, where (4, 0, 0) x (0, 4, 0) points along +z.
  at.edgI = 1;
  ASSERT_TRUE(straight->NormalAtPoint(n, at));
  EXPECT_EQ(n, (V3{0, 0, 1}));
  // Without a normal at corner 0 there is none anywhere.
  auto flat = FreeQuad(nullptr, {1, 1, 1}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1});
  EXPECT_FALSE(flat->GetNormal(n));
  EXPECT_FALSE(flat->NormalAtPoint(n, at));
  EXPECT_FALSE(flat->GetStartRay(p, d));
  EXPECT_EQ(d, (V3{0, 0, 0}));
}

TEST(QuadEdits, CopiesTransformsNumberingAndDrawing) {
  auto m = TwoSquares();
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  q->matI = 2;
  q->srcI = 4;
  std::unique_ptr<Element> c(q->Clone(m.get()));
  EXPECT_TRUE(c->IsEqual(*q));
  EXPECT_EQ(c->srcI, 4);
  EXPECT_EQ(c->id, 8);
  Quad into;
  into.CopyFrom(*q);
  EXPECT_TRUE(into.IsEqual(*q));
  // Another kind changes nothing.
  auto t = trifix::Tri(*m, 0, 1, 2);
  into.CopyFrom(*t);
  EXPECT_TRUE(into.IsEqual(*q));
  EXPECT_FALSE(q->IsEqual(*t));
  // Corner 3's z was 0. A difference of 1e-300 is enough to make the quads unequal, so the
  // comparison uses no tolerance.
  into.pnt[3].pos.z = 1e-300;
  EXPECT_FALSE(into.IsEqual(*q));

  const CSys<double> shift({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 2});
  Nurbs elsewhere;
  // With a last argument of 0 the corners become free: their index is -1, since the moved
  // positions no longer match the table's points. With 1, as below, the indices stay.
  std::unique_ptr<Element> moved(q->NewTransformed(&elsewhere, shift, 0));
  const auto& mq = static_cast<const Quad&>(*moved);
  EXPECT_EQ(mq.nurbs, &elsewhere);
  EXPECT_EQ(mq.pnt[2].pos, (V3{4, 4, 2}));
  EXPECT_EQ(mq.pnt[2].index, -1);
  EXPECT_EQ(mq.box.min, (V3{0, 0, 2}));
  EXPECT_EQ(mq.srcI, 4);
  std::unique_ptr<Element> kept(q->NewTransformed(nullptr, shift, 1));
  EXPECT_EQ(static_cast<const Quad&>(*kept).pnt[2].index, 2);

  auto loose = FreeQuad(m.get(), {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  // Corner 1 takes a model point and keeps index 3 and kind -1. The free corners are numbered from
  // the counter in corner order, 10, 11 and 12, and are marked with kind 3.
  loose->pnt[1] = At(*m, 3);
  NewPntCnt counter;
  counter.count = 10;
  loose->NumberPoints(counter);
  EXPECT_EQ(Indices(*loose), (std::vector<std::int32_t>{10, 3, 11, 12}));
  EXPECT_EQ(loose->pnt[3].kind, 3);
  EXPECT_EQ(loose->pnt[1].kind, -1);

  auto free = FreeQuad(m.get(), {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  free->pnt[2] = At(*m, 4);
  // The table holds six points, so the free corners are appended as 6, 7 and 8, while corner 2
  // keeps its existing point 4.
  free->CollectFreePoints(m->points);
  EXPECT_EQ(Indices(*free), (std::vector<std::int32_t>{6, 7, 4, 8}));
  EXPECT_EQ(curvefix::PosOf(*m, 8), (V3{0, 1, 0}));

  // Into a new table: each model point copied once, kind -1.
  Points<double> target;
  Remap remap(&target, &m->points);
  remap.ResetMap();
  // Corners 2 and 3 now both name point 4, so they must end up on one copy, index 2, and the
  // target gets three points instead of four. The kind is set to 0 first so that the -1 afterwards
  // is seen to come from the remapping.
  free->pnt[3] = At(*m, 4);
  free->pnt[3].kind = 0;
  free->RemapPoints(remap);
  EXPECT_EQ(Indices(*free), (std::vector<std::int32_t>{0, 1, 2, 2}));
  EXPECT_EQ(free->pnt[3].kind, -1);
  EXPECT_EQ(target.GetCount(), 3);

  RecordingVpt vpt;
  q->Draw(vpt, 4, nullptr);
  std::int32_t lines = 0;
  // rfind with position 0 matches only at the start of the text, so this counts the calls that
  // begin with Line3D. A quad draws one per edge.
  for (const std::string& call : vpt.calls) lines += call.rfind("Line3D", 0) == 0;
  EXPECT_EQ(lines, 4);
  vpt.calls.clear();
  q->DrawEdge(vpt, EdgTopo{-1, 0, 4}, 4, nullptr, nullptr);
  EXPECT_TRUE(vpt.calls.empty());
}

std::vector<std::int32_t> Types(const Container<Element>& list) {
  std::vector<std::int32_t> out;
  for (const Element* e : list) out.push_back(e->GetTypeId());
  return out;
}

// The bilinear grid point (column j of C, row k of R) of the square 0-1-2-3.
V3 GridPoint(std::int32_t j, std::int32_t cols, std::int32_t k, std::int32_t rows) {
  // The four weights add up to 1. For j = 1 of 3 and k = 0 of 1, L is 1/3 and J is 0, giving (4/3,
  // 0, 0). Results are compared with ==, so rearranging the sums here may change the last bit and
  // break a test.
  const V3 c0{0, 0, 0}, c1{4, 0, 0}, c2{4, 4, 0}, c3{0, 4, 0};
  const double L = static_cast<double>(j) / cols, J = static_cast<double>(k) / rows;
  return c0 * ((1 - L) * (1 - J)) + c1 * (L * (1 - J)) + c2 * (L * J) + c3 * ((1 - L) * J);
}

TEST(QuadDivide, OneDividedDirectionGivesARowOfQuads) {
  auto m = TwoSquares();
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  q->srcI = 9;
  q->matI = 2;
  Surface::PieceLists pieces;
  Surface::EdgeGroups groups;
  NewPntCnt counter;
  counter.count = 20;
  std::unique_ptr<Container<Element>> row(
      q->Divide(m.get(), counter, pieces, groups, Counts({3, 1, 3, 1})));
  // The middle points numbered row by row; the outer edges whole.
  EXPECT_EQ(Types(*row), (std::vector<std::int32_t>{3, 3, 3}));
  // Points 20 and 21 lie on edge 0, and 22 and 23 opposite them on edge 2, counted from corner 3
  // towards corner 2. Neighbouring pieces share a side: 20-22, then 21-23.
  EXPECT_EQ(Corners(*row), (Lists{{0, 20, 22, 3}, {20, 21, 23, 22}, {21, 1, 2, 23}}));
  EXPECT_EQ(counter.count, 24);
  const auto& first = static_cast<const Quad&>(*(*row)[0]);
  EXPECT_EQ(first.pnt[1].pos, GridPoint(1, 3, 0, 1));
  EXPECT_EQ(first.pnt[2].pos, GridPoint(1, 3, 1, 1));
  EXPECT_EQ(first.pnt[0].kind, 0);
  EXPECT_EQ(first.pnt[1].kind, 3);
  EXPECT_EQ(first.id, 8);
  EXPECT_EQ(first.srcI, 9);
  EXPECT_EQ(first.matI, -1);
  EXPECT_EQ(first.box.max, (V3{GridPoint(1, 3, 0, 1).x, 4, 0}));

  // Columns the other way: (1, 2, 1, 2) stacks two quads.
  std::unique_ptr<Container<Element>> stack(
      q->Divide(m.get(), counter, pieces, groups, Counts({1, 2, 1, 2})));
  // The counter runs on from 24. The one middle row has point 24 on edge 3 and 25 on edge 1, which
  // form the top of the first quad and the bottom of the second.
  EXPECT_EQ(Corners(*stack), (Lists{{0, 1, 25, 24}, {24, 25, 2, 3}}));

  // Nothing divided: the quad itself, as a piece.
  std::unique_ptr<Container<Element>> whole(
      q->Divide(m.get(), counter, pieces, groups, Counts({})));
  EXPECT_EQ(Corners(*whole), (Lists{{0, 1, 2, 3}}));
  EXPECT_EQ(counter.count, 26);
}

TEST(QuadDivide, UnevenOppositeEdgesAreCutAlongTheOutline) {
  auto m = TwoSquares();
  auto q = MakeQuad(*m, 0, 1, 2, 3);
  q->srcI = 9;
  Surface::PieceLists pieces;
  Surface::EdgeGroups groups;
  NewPntCnt counter;
  counter.count = 20;
  // U is not divided (3 against 4), V is: two rows, the first keeping 3 on
  // its edge 0 and the last 4 on its edge 2, each cut into an island.
  std::unique_ptr<Container<Element>> rows(
      q->Divide(m.get(), counter, pieces, groups, Counts({3, 2, 4, 2})));
  EXPECT_EQ(Types(*rows), (std::vector<std::int32_t>{4, 4}));
  // The lower row has two extra points on edge 0 (3 parts) and the upper has three on edge 2 (4
  // parts). These stay unnumbered at -1, while 20 and 21 on the cut between the rows are numbered
  // and shared by both.
  EXPECT_EQ(Corners(*rows), (Lists{{0, -1, -1, 1, 21, 20}, {20, 21, 2, -1, -1, -1, 3}}));
  EXPECT_EQ((*rows)[0]->srcI, 9);
  EXPECT_EQ((*rows)[1]->srcI, 9);
  const auto& lower = static_cast<const PolygonIsland&>(*(*rows)[0]);
  EXPECT_EQ(lower.refs[1].pos, (V3{4 * (1 * (1.0 / 3)), 0, 0}));
  EXPECT_EQ(lower.refs[5].pos, GridPoint(0, 1, 1, 2));
  EXPECT_EQ(lower.refs[5].kind, 3);
}

TEST(QuadDivide, SharesDivisionPointsWithATriangleInEitherOrder) {
  // Triangle (1 2 3) beside quad (1 4 5 2): the triangle's edge 0 (1 -> 2)
  // runs with the group, the quad's edge 3 (2 -> 1) against it. The
  // triangle divides its edge as a fan (3, 1, 1) or a strip (3, 3, 1), the
  // quad in rows (1, 3, 1, 3).
  struct Case {
    std::uint32_t k1;
    std::int32_t rises;
  } cases[] = {{1, 4}, {3, 6}};
  for (const Case& c : cases) {
    for (bool triFirst : {true, false}) {
      auto m = TwoSquares();
      auto t = trifix::Tri(*m, 1, 2, 3);
      auto q = MakeQuad(*m, 1, 4, 5, 2);
      Surface::PieceLists pieces;
      // The shared edges name this list by index 0, while -1 marks an edge with no group. The list
      // starts empty in each run, so whichever face is divided first supplies the points and the
      // other one picks them up.
      pieces.Append(new Container<Seg3<double>>());
      Surface::EdgeGroups gt, gq;
      for (std::int32_t e = 0; e < 3; ++e) gt.Add(ShaEtpI{0, 0, e == 0 ? 0 : -1, 0});
      for (std::int32_t e = 0; e < 4; ++e) gq.Add(ShaEtpI{0, 0, e == 3 ? 0 : -1, e == 3});
      NewPntCnt counter;
      counter.count = 6;
      std::unique_ptr<Container<Element>> pt, pq;
      auto divT = [&] { pt.reset(t->Divide(m.get(), counter, pieces, gt, Counts({3, c.k1, 1}))); };
      auto divQ = [&] { pq.reset(q->Divide(m.get(), counter, pieces, gq, Counts({1, 3, 1, 3}))); };
      if (triFirst)
        divT(), divQ();
      else
        divQ(), divT();
      // Once per new point: two shared ones, two on the quad's edge 1 and
      // the strip's two on the triangle's edge 1.
      EXPECT_EQ(counter.count, 6 + c.rises) << c.k1 << triFirst;
      const Lists tri = Corners(*pt), quad = Corners(*pq);
      ASSERT_EQ(tri.size(), 3u);
      ASSERT_EQ(quad.size(), 3u);
      // The triangle's points at 1/3 and 2/3 of the way from 1 to 2.
      const std::int32_t near1 = c.k1 == 1 ? tri[0][1] : tri[1][1];
      const std::int32_t near2 = c.k1 == 1 ? tri[1][1] : tri[0][0];
      // The quad's rows go up from point 1 to point 2, so the first row ends at the 1/3 point and
      // the last begins at the 2/3 point, although edge 3 itself runs the other way.
      EXPECT_EQ(quad[0][3], near1) << c.k1 << triFirst;
      EXPECT_EQ(quad[1][0], near1) << c.k1 << triFirst;
      EXPECT_EQ(quad[1][3], near2) << c.k1 << triFirst;
      EXPECT_EQ(quad[2][0], near2) << c.k1 << triFirst;
      EXPECT_NE(near1, near2);
      EXPECT_GE(near1, 6);
      EXPECT_GE(near2, 6);
    }
  }
}

TEST(TriangleDivide, StripsMakeATriangleAndQuads) {
  auto m = trifix::FourPoints();
  auto t = trifix::Tri(*m, 0, 1, 2);
  t->srcI = 9;
  Surface::PieceLists pieces;
  Surface::EdgeGroups groups;
  NewPntCnt counter;
  counter.count = 20;
  // The counter is not reset between rows, so the expected numbers depend on their order: they use
  // 2, 4, 2 and 4 new points, taking it from 20 to 32.
  struct Row {
    std::initializer_list<std::uint32_t> counts;
    std::vector<std::int32_t> types;
    Lists corners;
  } rows[] = {
      {{2, 2, 1}, {2, 3}, {{20, 1, 21}, {0, 20, 21, 2}}},
      {{3, 3, 1}, {2, 3, 3}, {{23, 1, 24}, {0, 22, 25, 2}, {22, 23, 24, 25}}},
      // On edges 1 and 2 (1 -> 2 -> 0), and on edges 2 and 0 (2 -> 0 -> 1).
      {{1, 2, 2}, {2, 3}, {{26, 2, 27}, {1, 26, 27, 0}}},
      {{3, 1, 3}, {2, 3, 3}, {{29, 0, 30}, {2, 28, 31, 1}, {28, 29, 30, 31}}},
  };
  for (const Row& r : rows) {
    std::unique_ptr<Container<Element>> strip(
        t->Divide(m.get(), counter, pieces, groups, Counts(r.counts)));
    EXPECT_EQ(Types(*strip), r.types);
    EXPECT_EQ(Corners(*strip), r.corners);
    for (const Element* e : *strip) {
      EXPECT_EQ(e->id, 7);
      EXPECT_EQ(e->srcI, 9);
      EXPECT_EQ(e->matI, -1);
    }
  }
  EXPECT_EQ(counter.count, 32);
  // Counts no point list can hold give no pieces, and no new numbers.
  for (auto counts : {Counts({UINT32_MAX, 1, 1}), Counts({UINT32_MAX, UINT32_MAX, 1})}) {
    std::unique_ptr<Container<Element>> none(t->Divide(m.get(), counter, pieces, groups, counts));
    EXPECT_EQ(none->GetCount(), 0);
  }
  auto square = MakeQuad(*m, 0, 1, 3, 2);
  std::unique_ptr<Container<Element>> none(
      square->Divide(m.get(), counter, pieces, groups, Counts({UINT32_MAX, 1, UINT32_MAX, 1})));
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_EQ(counter.count, 32);
  // Inner points at i x (1/n) along each edge; corners marked as taken.
  std::unique_ptr<Container<Element>> strip(
      t->Divide(m.get(), counter, pieces, groups, Counts({3, 3, 1})));
  // Piece 1 is the quad along the undivided edge 2. Its corners are point 0, the point at 1/3 of
  // edge 0, the point at 2/3 of edge 1, and point 2.
  const auto& q = static_cast<const Quad&>(*(*strip)[1]);
  EXPECT_EQ(q.pnt[1].pos, (V3{4 * (1 * (1.0 / 3)), 0, 0}));
  const V3 b{4, 0, 0}, c{0, 4, 0};
  EXPECT_EQ(q.pnt[2].pos, b + (c - b) * (2 * (1.0 / 3)));
  EXPECT_EQ(q.pnt[0].kind, 0);
  EXPECT_EQ(q.pnt[1].kind, 3);
  // Corner 2's x (4 - 4 x 2/3) rounds above 4/3.
  EXPECT_EQ(q.box.max, (V3{q.pnt[2].pos.x, 4, 0}));
  // In exact arithmetic both x values are 4/3. This confirms that they differ in doubles, so the
  // box's maximum above must come from corner 2 and not from corner 1.
  EXPECT_GT(q.pnt[2].pos.x, q.pnt[1].pos.x);
}

}  // namespace
