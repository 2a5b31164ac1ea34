// The polygon island's cursors, copies and in-place edits on a square with a
// square hole.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "element/GeomPick.h"
#include "element/IslandFixture.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"

namespace {

using namespace islandfix;

// (loop, edge, point) of each place a walk visits, up to its wrap.
template <class Step>
std::vector<std::vector<std::int32_t>> Walk(PntTopo at, Step step) {
  // The cursor is passed by value, so the caller's copy stays where it was. Each place is recorded
  // before the step, so the starting place comes first.
  std::vector<std::vector<std::int32_t>> out;
  do {
    out.push_back({at.loopI, at.edgI, at.pntI});
    // Ends a step that never returns false: the loop stops at 65 entries and the closing push
    // makes 66, so a bad cursor fails the comparison instead of hanging the test.
    if (out.size() > 64) break;
  } while (step(at));
  out.push_back({at.loopI, at.edgI, at.pntI});  // where the wrap leaves it
  return out;
}

TEST(PolygonIsland, PointAndBoundaryWalksPassOverEmptyLoops) {
  auto m = SquareModel();
  // The middle loop is empty but keeps its number, so the references 4 and 5 belong to loop 2, not
  // loop 1.
  auto s = Island(*m, {{0, 1, 2}, {}, {4, 5}});
  using V = std::vector<std::vector<std::int32_t>>;
  EXPECT_EQ(Walk(PntTopo{}, [&](PntTopo& c) { return s->NextPoint(c); }),
            (V{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 0}}));
  // Each of the five edges is visited at both of its points, giving ten places, and the eleventh
  // entry is the wrap to the start.
  EXPECT_EQ(Walk(PntTopo{}, [&](PntTopo& c) { return s->NextBoundaryPoint(c); }), (V{{0, 0, 0},
                                                                                     {0, 0, 1},
                                                                                     {0, 1, 0},
                                                                                     {0, 1, 1},
                                                                                     {0, 2, 0},
                                                                                     {0, 2, 1},
                                                                                     {2, 0, 0},
                                                                                     {2, 0, 1},
                                                                                     {2, 1, 0},
                                                                                     {2, 1, 1},
                                                                                     {0, 0, 0}}));
  // Back from the first place: the last loop's last edge, its second point,
  // and false; from there the reverse walk visits the ten places.
  PntTopo start;
  EXPECT_FALSE(s->PrevBoundaryPoint(start));
  EXPECT_EQ(start.loopI, 2);
  EXPECT_EQ(start.edgI, 1);
  EXPECT_EQ(start.pntI, 1);
  const auto back = Walk(start, [&](PntTopo& c) { return s->PrevBoundaryPoint(c); });
  // Ten places plus the wrap entry. Loop 2 has two edges and so fills entries 0 to 3, which makes
  // entry 4 the first place beyond the empty loop.
  ASSERT_EQ(back.size(), 11u);
  EXPECT_EQ(back[1], (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(back[4], (std::vector<std::int32_t>{0, 2, 1}));
  EXPECT_EQ(back[9], (std::vector<std::int32_t>{0, 0, 0}));
  // Corner (edge + point) modulo the loop: edge 1 point 1 of the hole is 4.
  EXPECT_EQ(s->GetPointIndex(start), 4);

  // The edge cursor starts at loop 0, edge 0, so stepping back wraps to the last edge of loop 2.
  // It is moved even though the call returns false.
  EdgTopo e{-1, 0, 0};
  EXPECT_FALSE(s->PrevEdge(e));
  EXPECT_EQ(e.loopI, 2);
  EXPECT_EQ(e.edgI, 1);
  EXPECT_TRUE(s->PrevEdge(e));
  EXPECT_TRUE(s->PrevEdge(e));
  EXPECT_EQ(e.loopI, 0);
  EXPECT_EQ(e.edgI, 2);
  // The loop variants stay within loop 0: they wrap between edges 2 and 0 and report the wrap with
  // false, where PrevEdge would go on to another loop.
  EXPECT_FALSE(s->NextLoopEdge(e));
  EXPECT_EQ(e.edgI, 0);
  EXPECT_FALSE(s->PrevLoopEdge(e));
  EXPECT_EQ(e.edgI, 2);

  PntTopo at;
  // An edge has two points, so the first step goes from 0 to 1 and the second wraps to 0 with
  // false.
  EXPECT_TRUE(s->NextEdgePoint(at));
  EXPECT_FALSE(s->NextEdgePoint(at));
  EXPECT_EQ(at.pntI, 0);
  EXPECT_FALSE(s->PrevEdgePoint(at));
  EXPECT_EQ(at.pntI, 1);
}

TEST(PolygonIsland, EdgesAreLinesBetweenConsecutiveReferences) {
  auto m = SquareModel();
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 6}}, 1);
  EXPECT_EQ(s->EdgeCount(0), 4);
  EXPECT_EQ(s->EdgeCount(1), 3);
  EXPECT_EQ(s->EdgeCount(2), 0);
  // Edge 2 of a three-corner loop is the closing edge, from reference 6 back to reference 4.
  const EdgTopo last{-1, 1, 2};
  std::unique_ptr<Seg3<double>> seg(s->NewEdgeSeg(last));
  EXPECT_EQ(seg->GetPoint(0)->index, 6);
  EXPECT_EQ(seg->GetPoint(1)->index, 4);
  // Side 0 runs the same edge backwards, so it starts at 4.
  std::unique_ptr<Seg3<double>> against(s->NewEdgeSegDir(EdgSide{{-1, 1, 2}, 0}));
  EXPECT_EQ(against->GetPoint(0)->index, 4);
  EXPECT_EQ(s->NewEdgeSeg(EdgTopo{-1, 1, 3}), nullptr);
  EXPECT_EQ(s->EdgeLength(EdgTopo{-1, 0, 1}), 4);

  Vec3<double> p{0, 0, 0}, d{0, 0, 0};
  // A point number of 5 gives the second end of edge 0, and the direction points from there back
  // towards the first end.
  s->EdgeFrameAt(p, d, EdgTopo{-1, 0, 0}, 5);
  EXPECT_EQ(p, (V3{4, 0, 0}));
  EXPECT_EQ(d, (V3{-1, 0, 0}));
  PntTopo at;
  at.loopI = 1;
  at.edgI = 2;
  // The tangent at reference 6 follows the edge that leaves it, the closing edge to 4, and has
  // unit length.
  ASSERT_TRUE(s->PointTangent(p, d, at));
  EXPECT_EQ(p, (V3{2, 2, 0}));
  EXPECT_EQ(d, Unit(V3{-1, -1, 0}));

  std::unique_ptr<GeomPick> pick(s->NewEdgePick(EdgTopo{3, 1, 2}));
  const auto& pol = static_cast<const PolPick&>(*pick);
  EXPECT_EQ(pol.polI, 3);
  EXPECT_EQ(pol.polIh, 1);
  EXPECT_EQ(pol.poledgI, 2);
  EXPECT_EQ(pol.edgpntI, 0);
  // A pick made from an edge alone has no parameter or position yet; DBL_MAX in t and in pntpos.x
  // marks that.
  EXPECT_EQ(pol.t, DBL_MAX);
  EXPECT_EQ(pol.pntpos, (V3{DBL_MAX, 0, 0}));
  std::unique_ptr<Seg3<double>> picked(s->NewPickedEdgeSeg(*pick));
  EXPECT_EQ(picked->GetPoint(0)->index, 6);
}

TEST(PolygonIsland, ReverseAndRotateStart) {
  auto m = SquareModel();
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 6}});
  // Fills the edge segments first, so that the check after Reverse shows they are dropped with the
  // old order.
  Surface::GetEdgeSegs(*s);
  s->Reverse();
  EXPECT_FALSE(s->HasEdgeSegs());
  // Loop 0 keeps its first corner and reverses the rest, while loop 1 is reversed end to end and
  // now starts at 6.
  EXPECT_EQ(LoopIndices(*s, 0), (std::vector<std::int32_t>{0, 3, 2, 1}));
  EXPECT_EQ(LoopIndices(*s, 1), (std::vector<std::int32_t>{6, 5, 4}));
  Vec3<double> n{0, 0, 0};
  ASSERT_TRUE(s->GetNormal(n));
  EXPECT_EQ(n, (V3{0, 0, -1}));
  // The last reference moves to the front: 6 5 4 becomes 4 6 5. A loop number past the end returns
  // false.
  EXPECT_TRUE(s->RotateStart(1));
  EXPECT_EQ(LoopIndices(*s, 1), (std::vector<std::int32_t>{4, 6, 5}));
  EXPECT_FALSE(s->RotateStart(2));

  auto one = Island(*m, {{2}});
  EXPECT_TRUE(one->RotateStart(0));
  EXPECT_EQ(LoopIndices(*one, 0), (std::vector<std::int32_t>{2}));
  // One corner: the start ray has no direction.
  Vec3<double> p{0, 0, 0}, d{1, 1, 1};
  // Even when it returns false the call writes both outputs: the corner's position, and a zero
  // direction in place of the ones set above.
  EXPECT_FALSE(one->GetStartRay(p, d));
  EXPECT_EQ(p, (V3{4, 4, 0}));
  EXPECT_EQ(d, (V3{0, 0, 0}));
}

TEST(PolygonIsland, CopiesKeepTheData) {
  auto m = SquareModel();
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 6}}, 0);
  s->matI = 2;
  s->attr = 4;
  s->srcI = 9;
  std::unique_ptr<Element> clone(s->Clone(m.get()));
  EXPECT_TRUE(clone->IsEqual(*s));
  EXPECT_EQ(clone->GetWinding(), 0);
  EXPECT_EQ(clone->srcI, 9);
  EXPECT_EQ(clone->id, 7);

  PolygonIsland target(m.get());
  target.CopyFrom(*s);
  EXPECT_TRUE(target.IsEqual(*s));
  EXPECT_EQ(target.attr, 4);

  CSys<double> shift;
  shift.origin = {0, 0, 10};
  std::unique_ptr<Element> moved(s->NewTransformed(m.get(), shift, 1));
  const auto& mi = static_cast<const PolygonIsland&>(*moved);
  // The positions move by the new origin and the box follows, but the index still names model
  // point 5, which stays at z = 0.
  EXPECT_EQ(mi.refs[5].pos, (V3{2, 1, 10}));
  EXPECT_EQ(mi.refs[5].index, 5);
  EXPECT_EQ(mi.box.min.z, 10);

  // A reference without a model point never counts as equal.
  auto free = FreeIsland(m.get(), {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  std::unique_ptr<Element> freeClone(free->Clone(m.get()));
  EXPECT_FALSE(freeClone->IsEqual(*free));

  NewPntCnt counter;
  counter.count = 30;
  // Numbers are handed out in reference order from the counter's current count, so three free
  // corners get 30, 31 and 32.
  free->NumberPoints(counter);
  EXPECT_EQ(LoopIndices(*free, 0), (std::vector<std::int32_t>{30, 31, 32}));
  EXPECT_EQ(free->refs[2].kind, 3);
}

TEST(PolygonIsland, FlatReferencesMakeTheIslandOfTheirLoopLists) {
  auto m = SquareModel();
  auto nested = Island(*m, {{0, 1, 2, 3}, {4, 5, 6}}, 0);
  ObjectArray<PntPos<double>> flat;
  for (std::int32_t i : {0, 1, 2, 3, 4, 5, 6}) {
    PntPos<double> r;
    r.SetAt(curvefix::PosOf(*m, i), i);
    flat.Append(&r, 1);
  }
  // The sizes cut the flat list in order: the first four references form loop 0 and the next three
  // loop 1.
  DynamicArray<std::int32_t> sizes;
  sizes.Add(4);
  sizes.Add(3);
  PolygonIsland island(m.get(), 7, flat, sizes, 0);
  EXPECT_TRUE(island.IsEqual(*nested));
  EXPECT_EQ(island.id, 7);
  EXPECT_EQ(island.GetWinding(), 0);
  EXPECT_EQ(LoopIndices(island, 1), (std::vector<std::int32_t>{4, 5, 6}));
  EXPECT_EQ(island.box.min, (V3{0, 0, 0}));
  EXPECT_EQ(island.box.max, (V3{4, 4, 0}));

  // Sizes that claim more references than there are take only those.
  sizes[1] = 9;
  // The sizes now ask for 4 + 9 = 13 references out of 7. Loop 1 still starts at 4 and gets the
  // remaining 7 - 4 = 3.
  PolygonIsland clipped(m.get(), 7, flat, sizes, 0);
  ASSERT_EQ(clipped.LoopCount(), 2);
  EXPECT_EQ(clipped.loops[1].first, 4);
  EXPECT_EQ(clipped.loops[1].count, 3);
  EXPECT_EQ(clipped.PointCount(), 7);
}

TEST(PolygonIsland, PointChecks) {
  auto m = SquareModel();
  // A hole of three corners is enough to pass; the same outline with a two-corner hole fails
  // below.
  EXPECT_TRUE(Island(*m, {{0, 1, 2, 3}, {4, 5, 6}})->CheckPointRefs());
  // A collapsed edge, and a hole of two corners.
  EXPECT_FALSE(Island(*m, {{0, 1, 1, 2}})->CheckPointRefs());
  EXPECT_FALSE(Island(*m, {{0, 1, 2, 3}, {4, 5}})->CheckPointRefs());
}

}  // namespace
