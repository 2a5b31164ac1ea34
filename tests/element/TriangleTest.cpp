// The triangle face: identity, stored body, cursors, edits and division.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "element/PolygonIsland.h"
#include "element/TriangleFixture.h"
#include "geom/NewPntCnt.h"
#include "geom/RecordingVpt.h"
#include "geom/Remap.h"
#include "geom/Seg3.h"

namespace {

using namespace trifix;
using curvefix::Bytes;
using curvefix::ReadBody;
using curvefix::WrittenBody;

// Corner order matters here: the edit tests tell a reversal from a rotation by it.
std::vector<std::int32_t> Indices(const Triangle& t) {
  return {t.pnt[0].index, t.pnt[1].index, t.pnt[2].index};
}

TEST(TriangleData, KindConstantsAndCounts) {
  Triangle t;
  EXPECT_EQ(t.GetTypeId(), 2);
  EXPECT_EQ(t.GetKindBit(), 4u);
  EXPECT_EQ(t.GetClassMask(), 64u);
  EXPECT_EQ(t.GetWinding(), 0);
  EXPECT_TRUE(t.HasWinding());
  const EdgTopo e{-1, 0, 1};
  EXPECT_FALSE(t.IsEdgePeriodic(e) || t.IsEdgeClosed(e) || t.IsEdgeCurved(e));
  EXPECT_TRUE(t.IsLinear());
  EXPECT_EQ(t.EdgeCount(0), 3);
  // The triangle has just loop 0, so another loop index gives no edges.
  EXPECT_EQ(t.EdgeCount(1), 0);
  EXPECT_EQ(t.EdgePointCount(e), 2);
  EXPECT_EQ(t.EdgeUniquePointCount(e), 2);
  EXPECT_EQ(t.EdgeDegree(e), 1);
  EXPECT_EQ(t.LoopCount(), 1);
  EXPECT_EQ(t.PointCount(), 3);
}

TEST(TriangleBody, NineInt32RoundTripByteForByte) {
  auto m = FourPoints();
  // Two entries, so that corner 1's UV run (start 0, count 2) lies within the table and can be
  // read back.
  m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  m->points.uvs.Add(PntUv<double>{1, 0.25, 0.75});
  auto t = Tri(*m, 0, 1, 2);
  t->matI = 3;
  t->attr = 5;
  t->pnt[1].uvFirst = 0;
  t->pnt[1].uvCount = 2;
  Bytes body;
  // The header is matI, then attr. Each corner follows as its point index and UV run, without a
  // position.
  body.I32(3).I32(5).Ref(0).Ref(1, 0, 2).Ref(2);
  EXPECT_EQ(WrittenBody(*t), body.data);

  Triangle back(m.get());
  ASSERT_TRUE(ReadBody(back, body.data, 2027));
  EXPECT_TRUE(back.IsEqual(*t));
  // The body holds no positions, so this one was looked up in the model by index 2.
  EXPECT_EQ(back.pnt[2].pos, (V3{0, 4, 0}));
  EXPECT_EQ(back.pnt[0].kind, -1);
  // Reading also has to rebuild the box from the corners found in the model.
  EXPECT_EQ(back.box.max, (V3{4, 4, 0}));
  EXPECT_TRUE(back.CheckPointRefs());
  EXPECT_EQ(WrittenBody(back), body.data);

  // Before the attribute's version the header is matI alone.
  Bytes old;
  old.I32(3).Ref(0).Ref(1, 0, 2).Ref(2);
  Triangle early(m.get());
  ASSERT_TRUE(ReadBody(early, old.data, 2018.493));
  // With no attribute in the body, attr is -1, and the corners start right after matI.
  EXPECT_EQ(early.attr, -1);
  EXPECT_EQ(Indices(early), (std::vector<std::int32_t>{0, 1, 2}));

  // A free corner (-1) reads and keeps no table position.
  Bytes free;
  free.I32(3).I32(5).Ref(-1).Ref(1).Ref(2);
  Triangle loose(m.get());
  ASSERT_TRUE(ReadBody(loose, free.data, 2027));
  EXPECT_EQ(loose.pnt[0].index, -1);
  EXPECT_EQ(WrittenBody(loose), free.data);
}

TEST(TriangleBody, RefusesCornersOutsideTheModelAndShortBodies) {
  auto m = FourPoints();  // five points
  // With one entry, the run (0, 1) fits exactly and (0, 2) is one past the end.
  m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  struct Row {
    const char* what;
    std::int32_t index, uvFirst, uvCount;
  } rows[] = {{"below free", -2, -1, 0},
              {"at the point count", 5, -1, 0},
              {"far past the table", INT32_MAX, -1, 0},
              {"negative UV count", 1, 0, -1},
              {"UV run past the entries", 1, 0, 2},
              {"UV run overflowing", 1, INT32_MAX, 1},
              {"negative UV start", 1, -1, 1}};
  // The bad corner sits between two good ones, so it alone can cause the refusal. The valid
  // indices are -1 and 0 to 4. For the run at INT32_MAX with count 1, start plus count doesn't fit
  // in 32 bits, so a plain 32-bit sum could not be relied on to refuse it.
  for (const Row& row : rows) {
    Bytes b;
    b.I32(0).I32(0).Ref(0).Ref(row.index, row.uvFirst, row.uvCount).Ref(2);
    Triangle t(m.get());
    EXPECT_FALSE(ReadBody(t, b.data, 2027)) << row.what;
  }
  Bytes whole;
  whole.I32(0).I32(0).Ref(0).Ref(1, 0, 1).Ref(2);
  // Cuts at each multiple of four bytes, from the empty body to one value short. The full body is
  // accepted below, so these refusals come from the length alone.
  for (std::size_t cut = 0; cut < whole.data.size(); cut += 4) {
    Triangle t(m.get());
    const std::vector<unsigned char> part(whole.data.begin(), whole.data.begin() + cut);
    EXPECT_FALSE(ReadBody(t, part, 2027)) << cut;
  }
  Triangle t(m.get());
  EXPECT_TRUE(ReadBody(t, whole.data, 2027));
}

TEST(TriangleCursors, WalkCornersEdgesAndBoundary) {
  auto m = FourPoints();
  auto t = Tri(*m, 0, 1, 2);
  PntTopo at;
  std::vector<std::int32_t> seen;
  // A do-while, because the fresh cursor already stands on corner 0. The step that returns false
  // has put it back there.
  do seen.push_back(t->GetPointIndex(at));
  while (t->NextLoopPoint(at));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(at.edgI, 0);

  // Boundary: both points of each edge, the last edge ending on corner 0.
  seen.clear();
  at = PntTopo{};
  do seen.push_back(t->GetPointIndex(at));
  while (t->NextBoundaryPoint(at));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 1, 2, 2, 0}));
  EXPECT_EQ(at.edgI, 0);
  EXPECT_EQ(at.pntI, 0);
  // Backwards from the last edge's end; before edge 0 it returns there.
  seen.clear();
  // Edge 2 runs from corner 2 to corner 0, so its point 1 is corner 0.
  at.edgI = 2;
  at.pntI = 1;
  do seen.push_back(t->GetPointIndex(at));
  while (t->PrevBoundaryPoint(at));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 2, 2, 1, 1, 0}));
  EXPECT_EQ(at.edgI, 2);
  EXPECT_EQ(at.pntI, 1);

  EdgTopo e{-1, 0, 0};
  // Wrapping still moves the cursor: the result is false, yet e now names edge 2.
  EXPECT_FALSE(t->PrevEdge(e));
  EXPECT_EQ(e.edgI, 2);
  EXPECT_TRUE(t->PrevEdge(e));
  EXPECT_EQ(e.edgI, 1);
  e.edgI = 2;
  EXPECT_FALSE(t->NextEdge(e));
  EXPECT_EQ(e.edgI, 0);
  // The cursor still stands on edge 2, point 1 from the backward walk. A point's parameter is 0 at
  // the start of its edge and 1 at the end.
  EXPECT_EQ(t->PointParam(at), 1.0);
  at.pntI = 0;
  EXPECT_EQ(t->PointParam(at), 0.0);

  // Edge segments in running order; an edge outside 0-2 has none.
  const Container<Seg3<double>>& segs = Surface::GetEdgeSegs(*t);
  ASSERT_EQ(segs.GetCount(), 3);
  EXPECT_EQ(segs[2]->GetPointRef(0)->index, 2);
  EXPECT_EQ(segs[2]->GetPointRef(1)->index, 0);
  EXPECT_EQ(t->NewEdgeSeg(EdgTopo{-1, 0, 3}), nullptr);
  // The 1 asks for the edge against its running order, so edge 0 (0 to 1) starts at corner 1.
  std::unique_ptr<Seg3<double>> against(t->NewEdgeSegDir(EdgSide{{-1, 0, 0}, 1}));
  EXPECT_EQ(against->GetPointRef(0)->index, 1);
}

TEST(TriangleEdits, CollapsedEdgesDeleteReverseRotateAndFrames) {
  auto m = FourPoints();
  // Corners 1 and 2 name the same model point, so edge 1 between them is collapsed and only its
  // flag is set.
  auto t = Tri(*m, 0, 1, 1);
  Element::Flags flags;
  ASSERT_TRUE(t->FindCollapsedEdges(flags));
  EXPECT_EQ(std::vector<std::uint8_t>(flags.begin(), flags.end()),
            (std::vector<std::uint8_t>{0, 1, 0}));
  // With an edge collapsed no triangle is left, and the result is null.
  EXPECT_EQ(t->DeletePoints(m.get(), flags, nullptr), nullptr);
  // Free corners at one position are not one point.
  auto loose = FreeTri(m.get(), {0, 0, 0}, {1, 0, 0}, {1, 0, 0});
  Element::Flags none;
  EXPECT_FALSE(loose->FindCollapsedEdges(none));
  EXPECT_EQ(none.GetCount(), 0);
  // FindCollapsedEdges left the flags empty, so they are sized by hand to one per edge. With none
  // set, DeletePoints returns a new triangle that the caller owns.
  none.SetCount(3);
  for (std::uint8_t& f : none) f = 0;
  std::unique_ptr<Element> clone(loose->DeletePoints(m.get(), none, nullptr));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetTypeId(), kTypeTriangle);

  auto r = Tri(*m, 0, 1, 2);
  V3 n{0, 0, 0};
  ASSERT_TRUE(r->GetNormal(n));
  // (B - A) x (C - A) is (4,0,0) x (0,4,0) = (0,0,16), which has unit length as (0,0,1).
  EXPECT_EQ(n, (V3{0, 0, 1}));
  // Corner 0 stays first and the other two swap, which turns the normal round.
  r->Reverse();
  EXPECT_EQ(Indices(*r), (std::vector<std::int32_t>{0, 2, 1}));
  ASSERT_TRUE(r->GetNormal(n));
  EXPECT_EQ(n, (V3{0, 0, -1}));
  r->Reverse();
  EXPECT_EQ(Indices(*r), (std::vector<std::int32_t>{0, 1, 2}));
  // Each call here brings the last corner to the front, with 5 as with 0: {0,1,2} becomes {2,0,1},
  // then {1,2,0}, then {0,1,2} again.
  ASSERT_TRUE(r->RotateStart(5));
  EXPECT_EQ(Indices(*r), (std::vector<std::int32_t>{2, 0, 1}));
  r->RotateStart(0);
  r->RotateStart(0);
  EXPECT_EQ(Indices(*r), (std::vector<std::int32_t>{0, 1, 2}));
  // The edits drop the cached edge list.
  Surface::GetEdgeSegs(*r);
  r->Reverse();
  EXPECT_FALSE(r->HasEdgeSegs());
  // Restores the order 0, 1, 2 that the frame checks below count on.
  r->Reverse();

  V3 p{9, 9, 9}, d{9, 9, 9};
  // Edge 0 runs from (0,0,0) to (4,0,0). This frame sits at its end and points back along it.
  r->EdgeFrameAt(p, d, EdgTopo{-1, 0, 0}, 5);
  EXPECT_EQ(p, (V3{4, 0, 0}));
  EXPECT_EQ(d, (V3{-1, 0, 0}));
  // Edge 2 runs from (0,4,0) to (0,0,0), so its middle is (0,2,0) and its direction is -y.
  r->EdgeFrameAt(p, d, EdgTopo{-1, 0, 2}, 3);
  EXPECT_EQ(p, (V3{0, 2, 0}));
  EXPECT_EQ(d, (V3{0, -1, 0}));
  // Set to a value no frame here would give, so a write by the next call would show.
  p = d = {9, 9, 9};
  r->EdgeFrameAt(p, d, EdgTopo{-1, 0, 0}, 7);
  EXPECT_EQ(p, (V3{9, 9, 9}));

  ASSERT_TRUE(r->GetStartRay(p, d));
  EXPECT_EQ(d, (V3{1, 0, 0}));
  // The first two corners coincide, so there is no start direction. d is zeroed rather than left
  // as it was, and no normal exists either.
  auto flat = FreeTri(nullptr, {1, 1, 1}, {1, 1, 1}, {2, 1, 1});
  EXPECT_FALSE(flat->GetStartRay(p, d));
  EXPECT_EQ(d, (V3{0, 0, 0}));
  EXPECT_FALSE(flat->GetNormal(n));
  r->GetCenter(p);
  EXPECT_EQ(p, (V3{4.0 / 3, 4.0 / 3, 0}));
}

TEST(TriangleEdits, CopiesTransformsAndNumbering) {
  auto m = FourPoints();
  auto t = Tri(*m, 0, 1, 2);
  t->matI = 2;
  t->srcI = 4;
  std::unique_ptr<Element> c(t->Clone(m.get()));
  EXPECT_TRUE(c->IsEqual(*t));
  EXPECT_EQ(c->srcI, 4);
  Triangle into;
  into.CopyFrom(*t);
  EXPECT_TRUE(into.IsEqual(*t));
  // The axes are the world's and the origin is (0,0,2), so this only moves points up by 2.
  const CSys<double> shift({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 2});
  Nurbs elsewhere;
  std::unique_ptr<Element> moved(t->NewTransformed(&elsewhere, shift, 0));
  const auto& mt = static_cast<const Triangle&>(*moved);
  EXPECT_EQ(mt.nurbs, &elsewhere);
  EXPECT_EQ(mt.pnt[1].pos, (V3{4, 0, 2}));
  // With 0 as the last argument the corners come out free, at their moved positions. With 1,
  // below, they keep their model indices.
  EXPECT_EQ(mt.pnt[1].index, -1);
  EXPECT_EQ(mt.box.min, (V3{0, 0, 2}));
  std::unique_ptr<Element> kept(t->NewTransformed(nullptr, shift, 1));
  EXPECT_EQ(static_cast<const Triangle&>(*kept).pnt[1].index, 1);

  auto loose = FreeTri(m.get(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // Corner 1 now names a model point, so numbering has to pass over it: corners 0 and 2 take 10
  // and 11, and only they get kind 3.
  loose->pnt[1] = At(*m, 3);
  NewPntCnt counter;
  counter.count = 10;
  loose->NumberPoints(counter);
  EXPECT_EQ(Indices(*loose), (std::vector<std::int32_t>{10, 3, 11}));
  EXPECT_EQ(loose->pnt[0].kind, 3);
  EXPECT_EQ(loose->pnt[1].kind, -1);
}

TEST(TriangleEdits, FreePointsRemapsAndDrawing) {
  auto m = FourPoints();
  auto t = FreeTri(m.get(), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  t->pnt[1] = At(*m, 3);
  // The model holds points 0 to 4, so the free corners 0 and 2 are appended as 5 and 6. Corner 1
  // already names point 3 and keeps it.
  t->CollectFreePoints(m->points);
  EXPECT_EQ(Indices(*t), (std::vector<std::int32_t>{5, 3, 6}));
  EXPECT_EQ(curvefix::PosOf(*m, 6), (V3{0, 1, 0}));

  // Into a new table: each model point copied once, kind -1.
  Points<double> target;
  Remap remap(&target, &m->points);
  remap.ResetMap();
  // The corners are now 5, 3, 3. The new table gets point 5 as 0 and point 3 as 1, and the second
  // use of 3 finds that same 1.
  t->pnt[2] = At(*m, 3);
  // Set to something other than -1, so that the reset by RemapPoints can be seen.
  t->pnt[2].kind = 0;
  t->RemapPoints(remap);
  EXPECT_EQ(Indices(*t), (std::vector<std::int32_t>{0, 1, 1}));
  EXPECT_EQ(t->pnt[2].kind, -1);
  EXPECT_EQ(target.GetCount(), 2);

  RecordingVpt vpt;
  auto r = Tri(*m, 0, 1, 2);
  r->Draw(vpt, 4, nullptr);
  std::int32_t lines = 0;
  // rfind with position 0 matches only at the start of the string, and the comparison adds 0 or 1.
  for (const std::string& c : vpt.calls) lines += c.rfind("Line3D", 0) == 0;
  EXPECT_EQ(lines, 3);
  vpt.calls.clear();
  r->DrawEdge(vpt, EdgTopo{-1, 0, 3}, 4, nullptr, nullptr);
  EXPECT_TRUE(vpt.calls.empty());
}

TEST(TriangleDivide, FansAndTheIslandCut) {
  auto m = FourPoints();
  auto t = Tri(*m, 0, 1, 2);
  t->srcI = 9;
  Surface::PieceLists pieces;
  // Left empty: no edge is shared here, so each division point takes a fresh number from the
  // counter.
  Surface::EdgeGroups groups;
  NewPntCnt counter;
  counter.count = 20;

  // (3, 1, 1): three triangles on edge 0 sharing corner 2.
  std::unique_ptr<Container<Element>> fan(
      t->Divide(m.get(), counter, pieces, groups, Counts({3, 1, 1})));
  ASSERT_EQ(fan->GetCount(), 3);
  // Edge 0 in three parts needs two new points, 20 and 21. The fan runs along 0, 20, 21, 1 with
  // corner 2 in each piece.
  EXPECT_EQ(Corners(*fan),
            (std::vector<std::vector<std::int32_t>>{{0, 20, 2}, {20, 21, 2}, {21, 1, 2}}));
  const auto& first = static_cast<const Triangle&>(*(*fan)[0]);
  // One third of the way along edge 0, from x = 0 to x = 4.
  EXPECT_EQ(first.pnt[1].pos, (V3{4 * (1 * (1.0 / 3)), 0, 0}));
  EXPECT_EQ(first.pnt[0].kind, 0);
  EXPECT_EQ(first.pnt[1].kind, 3);
  EXPECT_EQ(first.id, 7);
  EXPECT_EQ(first.srcI, 9);
  EXPECT_EQ(first.matI, -1);
  // The box is the piece's own: it ends at x = 4/3, not at the whole triangle's 4.
  EXPECT_EQ(first.box.max, (V3{4 * (1 * (1.0 / 3)), 4, 0}));

  // A fan on edge 2 runs from corner 2 to corner 0 around corner 1.
  std::unique_ptr<Container<Element>> fan2(
      t->Divide(m.get(), counter, pieces, groups, Counts({1, 1, 2})));
  // The counter carries on from the first division, so the middle of edge 2 is 22.
  EXPECT_EQ(Corners(*fan2), (std::vector<std::vector<std::int32_t>>{{2, 22, 1}, {22, 0, 1}}));

  // (2, 3, 1): one island of six corners; all counts 1: the same corners.
  std::unique_ptr<Container<Element>> cut(
      t->Divide(m.get(), counter, pieces, groups, Counts({2, 3, 1})));
  ASSERT_EQ(cut->GetCount(), 1);
  EXPECT_EQ((*cut)[0]->GetTypeId(), kTypePolygonIsland);
  // Three corners, one new point on edge 0 and two on edge 1 make six.
  EXPECT_EQ((*cut)[0]->PointCount(), 6);
  EXPECT_EQ((*cut)[0]->srcI, 9);
  std::unique_ptr<Container<Element>> whole(
      t->Divide(m.get(), counter, pieces, groups, Counts({})));
  EXPECT_EQ(Corners(*whole), (std::vector<std::vector<std::int32_t>>{{0, 1, 2}}));
}

TEST(TriangleDivide, NeighboursShareDivisionPointsInEitherOrder) {
  // A (0 1 2) and B (1 3 2) share the edge 1-2: A's edge 1 runs with the
  // group, B's edge 2 (2 -> 1) against it.
  for (bool aFirst : {true, false}) {
    auto m = FourPoints();
    auto a = Tri(*m, 0, 1, 2);
    auto b = Tri(*m, 1, 3, 2);
    Surface::PieceLists pieces;
    // One empty list for the one shared edge. Whichever triangle is divided first has to leave its
    // points where the second can find them.
    pieces.Append(new Container<Seg3<double>>());
    // One entry per edge. The shared edge has 0 as its third value, the others -1. B's entry ends
    // in 1 because its edge runs against the group.
    Surface::EdgeGroups ga, gb;
    ga.Add(ShaEtpI{0, 0, -1, 0});
    ga.Add(ShaEtpI{0, 0, 0, 0});
    ga.Add(ShaEtpI{0, 0, -1, 0});
    gb.Add(ShaEtpI{0, 0, -1, 0});
    gb.Add(ShaEtpI{0, 0, -1, 0});
    gb.Add(ShaEtpI{0, 0, 0, 1});
    NewPntCnt counter;
    // Starts after the model's points 0 to 4, so new numbers can't clash with theirs.
    counter.count = 5;
    std::unique_ptr<Container<Element>> pa, pb;
    // Both triangles ask for three parts on the shared edge: A in its second count, B in its
    // third.
    auto divA = [&] { pa.reset(a->Divide(m.get(), counter, pieces, ga, Counts({1, 3, 1}))); };
    auto divB = [&] { pb.reset(b->Divide(m.get(), counter, pieces, gb, Counts({1, 1, 3}))); };
    if (aFirst)
      divA(), divB();
    else
      divB(), divA();
    // Once per division point.
    EXPECT_EQ(counter.count, 7) << aFirst;
    // A: (1 p q 0-side...) fans from 1 to 2 around 0; B from 2 to 1 around 3.
    const auto corners = Corners(*pa);
    const auto other = Corners(*pb);
    ASSERT_EQ(corners.size(), 3u);
    ASSERT_EQ(other.size(), 3u);
    // With p next to 1 and q next to 2, A gives {1,p,0}, {p,q,0}, {q,2,0} and B gives {2,q,3},
    // {q,p,3}, {p,1,3}. So p is second in A's first piece and in B's second.
    EXPECT_EQ(corners[0][1], other[1][1]) << aFirst;  // the point next to 1
    EXPECT_EQ(corners[1][1], other[0][1]) << aFirst;  // the point next to 2
    EXPECT_NE(corners[0][1], corners[1][1]);
    // The same number is not enough: the positions have to match too, or the two faces would not
    // meet along the edge.
    EXPECT_EQ(static_cast<const Triangle&>(*(*pa)[0]).pnt[1].pos,
              static_cast<const Triangle&>(*(*pb)[1]).pnt[1].pos);
  }
}

}  // namespace
