// Frozen curves, edges that run through the same points, and the frozen
// points two faces share along a curved edge.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "element/PolygonIsland.h"
#include "model/FEdge.h"
#include "model/FreezeFixture.h"
#include "model/FrezeFlatESur.h"
#include "model/ModelFixture.h"

namespace {

using curvefix::V3;

// A straight segment comes out as one segment at any detail, while a curve gives one per detail
// step of each span: 3 * 8 = 24 for the open cubic on four points, 4 * 8 = 32 for the periodic
// one. Model points keep their index and kind 0; computed samples carry index -1.
TEST(SegGridSample, LinesCubicsAndRings) {
  auto m = curvefix::TenPoints();
  for (int div : {1, 8, 64}) {
    SCOPED_TRACE(div);
    std::unique_ptr<Seg3<double>> line(curvefix::Line(*m, 2, 5));
    Container<Seg3<double>> out;
    SegGridSample(*line, out, div);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_TRUE(out[0]->IsLine());
    EXPECT_EQ(out[0]->GetPoint(0)->index, 2);
    EXPECT_EQ(out[0]->GetPoint(0)->kind, 0);
    EXPECT_EQ(out[0]->GetPoint(1)->index, 5);
    EXPECT_EQ(out[0]->Id, -1);
  }
  std::unique_ptr<Seg3<double>> cubic(curvefix::Cubic(*m, 0, 1, 2, 3));
  Container<Seg3<double>> lines;
  SegGridSample(*cubic, lines, 8);
  ASSERT_EQ(lines.GetCount(), 24);
  EXPECT_EQ(lines[0]->GetPoint(0)->index, 0);
  EXPECT_EQ(lines[0]->GetPoint(0)->kind, 0);
  EXPECT_EQ(lines[23]->GetPoint(1)->index, 3);
  EXPECT_EQ(lines[23]->GetPoint(1)->Pos(), curvefix::PosOf(*m, 3));
  for (std::int32_t i = 1; i < 23; ++i) EXPECT_EQ(lines[i]->GetPoint(0)->index, -1);

  // A periodic cubic does not in general pass through its control points, so each sample is
  // computed and none keeps a model index, unlike the two ends of the open cubic.
  std::unique_ptr<Seg3<double>> ring(curvefix::PeriodicCubic(*m, {0, 1, 6, 8}));
  Container<Seg3<double>> closed;
  SegGridSample(*ring, closed, 8);
  ASSERT_EQ(closed.GetCount(), 32);
  EXPECT_EQ(closed[31]->GetPoint(1)->Pos(), closed[0]->GetPoint(0)->Pos());
  for (const Seg3<double>* s : closed) EXPECT_EQ(s->GetPoint(0)->index, -1);

  // One model point throughout: nothing.
  std::unique_ptr<Seg3<double>> dot(curvefix::Cubic(*m, 4, 4, 4, 4));
  Container<Seg3<double>> none;
  SegGridSample(*dot, none, 8);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(ElementEdgeCurve, HeaderAndNumbering) {
  auto m = curvefix::TenPoints();
  // The attribute is kept modulo 1102 as a truncating remainder of attr + 1102,
  // for any stored value (near the int limits too).
  const struct {
    // The sum needs more than 32 bits: INT32_MAX + 1102 leaves 819, but wrapped around it would
    // leave -821. The remainder takes the sign of the sum, so -5 gives 1097 while -2000 gives
    // -898.
    std::int32_t attr, kept;
  } attrs[] = {
      {3, 3},           {-5, 1097}, {-2000, -898}, {INT32_MAX, 819}, {INT32_MAX - 1100, 821},
      {INT32_MIN, -820}};
  for (const auto& [attr, kept] : attrs) {
    SCOPED_TRACE(attr);
    auto source = curvefix::PeriodicChain(*m);
    source->id = 12;
    source->attr = attr;
    // Both are set to something other than -1, so that the -1 expected below proves they are reset
    // rather than copied; id, in contrast, is carried over.
    source->matI = 0;
    source->srcI = 4;
    Nurbs result;
    NewPntCnt counter;
    std::unique_ptr<NurbsCurve> c(ElementEdgeCurve(&result, &counter, *source, 8));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, 12);
    EXPECT_TRUE(c->closed);
    EXPECT_EQ(c->attr, kept);
    EXPECT_EQ(c->matI, -1);
    EXPECT_EQ(c->srcI, -1);
    const Container<Seg3<double>>& segs = c->GetSegments();
    // The ring has as many joints as segments, so 32 segments use up 32 numbers. Numbering each
    // segment's two ends separately would use 64 and leave neighbours unconnected.
    ASSERT_EQ(segs.GetCount(), 32);
    // The ring's ends are one point, and every joint one number.
    EXPECT_EQ(segs[31]->GetPoint(1)->kind, 3);
    EXPECT_EQ(segs[31]->GetPoint(1)->index, segs[0]->GetPoint(0)->index);
    EXPECT_EQ(segs[4]->GetPoint(1)->index, segs[5]->GetPoint(0)->index);
    EXPECT_EQ(counter.count, 32);
  }
  auto open = curvefix::OpenChain(*m);
  // Without a result and a counter nothing is numbered: each segment start stays at -1, even where
  // it lies on a model point.
  std::unique_ptr<NurbsCurve> plain(ElementEdgeCurve(nullptr, nullptr, *open, 2));
  ASSERT_NE(plain, nullptr);
  // Detail 2 splits only the cubic, into 3 * 2 = 6 segments; the line on either side of it stays
  // whole.
  ASSERT_EQ(plain->GetSegments().GetCount(), 1 + 6 + 1);
  for (const Seg3<double>* s : plain->GetSegments()) EXPECT_EQ(s->GetPoint(0)->index, -1);
  EXPECT_TRUE(plain->box.IsValid());
}

TEST(SamePointLoop, ForwardsBackwardsAndNeighbours) {
  auto m = freezefix::TwoFacesOneCubic();
  m->BuildPointTopology();
  // The first number picks the face and the last one the edge in its loop. Edge 0 of both faces is
  // the common cubic, which matches in either argument order and also against itself; a different
  // edge of the same face does not.
  struct Row {
    EdgTopo a, b;
    bool same;
  } rows[] = {{{0, 0, 0}, {1, 0, 0}, true},  {{1, 0, 0}, {0, 0, 0}, true},
              {{0, 0, 1}, {1, 0, 0}, false}, {{0, 0, 0}, {0, 0, 0}, true},
              {{0, 0, 0}, {0, 0, 1}, false}, {{0, 0, 3}, {1, 0, 1}, false}};
  for (const Row& r : rows) EXPECT_EQ(m->IsSamePointLoop(r.a, r.b), r.same);

  EdgSide out{};
  ASSERT_TRUE(m->FindNeighbourEdge(out, EdgSide{{0, 0, 0}, 1}));
  EXPECT_EQ(out.elemI, 1);
  EXPECT_EQ(out.edgI, 0);
  // B runs the cubic the other way: its winding, negated.
  EXPECT_EQ(out.side, 1);
  // Flipping the side asked for flips the side returned, while the neighbour stays the same edge.
  ASSERT_TRUE(m->FindNeighbourEdge(out, EdgSide{{0, 0, 0}, -1}));
  EXPECT_EQ(out.side, -1);
  // Edge 1 of face A belongs to that face alone, so the search reports failure instead of
  // returning the edge itself.
  EXPECT_FALSE(m->FindNeighbourEdge(out, EdgSide{{0, 0, 1}, 1}));
}

// Keeps the island's ring order, which the reversed comparison below depends on. The cast is
// unchecked, so the element must be a PolygonIsland.
std::vector<std::int32_t> RefIndices(const Element* e) {
  std::vector<std::int32_t> out;
  for (const PntPos<double>& r : static_cast<const PolygonIsland*>(e)->refs) out.push_back(r.index);
  return out;
}

TEST(SharedEdges, TwoFacesShareEveryFrozenPointOfTheirCubicInReverse) {
  auto src = freezefix::TwoFacesOneCubic();
  freezefix::Frozen f(*src, 1, 8);
  ASSERT_EQ(f.freeze.sharedEdges.GetCount(), 1);
  ASSERT_EQ(f.freeze.elements.GetCount(), 2);
  const auto a = RefIndices(f.freeze.elements[0]);
  const auto b = RefIndices(f.freeze.elements[1]);
  // The cubic gives 3 * 8 + 1 = 25 points with both ends, and the face's two remaining corners
  // make 27.
  ASSERT_EQ(a.size(), 27u);
  ASSERT_EQ(b.size(), 27u);
  for (int k = 0; k <= 24; ++k) EXPECT_EQ(a[k], b[24 - k]) << k;
  // Each shared point once: 8 source points, 23 joined, 2 * 2 corners alone.
  EXPECT_EQ(f.freeze.points.GetCount(), 6 + 23);
  // Counts distinct indices over both rings: 27 + 27 less the 25 common ones is 29. A larger set
  // would mean that some point of the cubic was stored twice.
  std::set<std::int32_t> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  EXPECT_EQ(all.size(), 29u);
  EXPECT_TRUE(f.freeze.CheckTopology());
}

TEST(SharedEdges, SidesWithOtherPointCountsStayUnshared) {
  auto src = freezefix::TwoFacesOneCubic();
  src->BuildPointTopology();
  Container<ShaEdg<double>> shared;
  Container<FrezeESur<double>> surfaces;
  const auto& faceA = static_cast<const CurSurface&>(*src->elements[0]);
  const auto& faceB = static_cast<const CurSurface&>(*src->elements[1]);
  // The details differ on purpose: the cubic gets 3 * 8 + 1 = 25 points on face A but 3 * 4 + 1 =
  // 13 on face B, so the points cannot be paired one to one.
  surfaces.Append(new FrezeFlatESur(faceA, 0, &shared, 8));
  surfaces.Append(new FrezeFlatESur(faceB, 1, &shared, 4));
  FreezeNurbs::FindSharedEdges(shared, surfaces, *src);
  // Finding the shared edge depends on the source topology and not on the samples, so both faces
  // still link to record 0, with B marked as running backwards.
  ASSERT_EQ(shared.GetCount(), 1);
  EXPECT_EQ(surfaces[0]->edgeLinks[0].edgeI, 0);
  EXPECT_EQ(surfaces[1]->edgeLinks[0].edgeI, 0);
  EXPECT_EQ(surfaces[1]->edgeLinks[0].reversed, 1);
  NewPntCnt counter;
  FreezeNurbs::JoinSharedEdgePoints(counter, surfaces, shared);
  // Joining skips the whole edge when the counts differ: no number is drawn from the counter, and
  // no point of B gets kind 3, the mark of a point numbered that way.
  EXPECT_EQ(counter.count, 0);
  for (const PntPos<double>& p : static_cast<FrezeFlatESur*>(surfaces[1])->points)
    EXPECT_NE(p.kind, 3);
}

}  // namespace
