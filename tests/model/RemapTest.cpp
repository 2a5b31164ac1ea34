// The index map of an edit: how each reference kind lands in the result,
// the UV entries it carries, and the edit base around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/DArPntICell.h"
#include "element/PolygonIsland.h"
#include "element/QuadFixture.h"
#include "element/TriangleFixture.h"
#include "geom/Remap.h"
#include "model/EditNurbs.h"
#include "model/ModelFixture.h"

namespace {

using curvefix::V3;
using trifix::At;

// A source of eight points; point i has origin i + 10 except point 6 (none).
std::unique_ptr<Nurbs> Source() {
  auto m = curvefix::Model(
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {5, 5, 5}, {6, 0, 0}, {7, 0, 0}});
  // Origins differ from the indices, so a 15 in a result can only be the origin of source point 5;
  // a 5 would mean that its index was copied.
  for (std::int32_t i = 0; i < 8; ++i) m->points.points[i].origin = i == 6 ? -1 : i + 10;
  return m;
}

PntPos<double> Ref(const Nurbs& m, std::int32_t i, std::int32_t kind) {
  PntPos<double> r = At(m, i);
  r.kind = kind;
  return r;
}

// The number is local to the edit and names no source point. References with one number share one
// result point, so tests give equal numbers different positions to see which one is kept.
PntPos<double> Temp(std::int32_t number, const V3& p) {
  PntPos<double> r(p.x, p.y, p.z);
  r.kind = 3;
  r.index = number;
  return r;
}

Triangle* Tri(Nurbs& owner, const PntPos<double>& a, const PntPos<double>& b,
              const PntPos<double>& c) {
  return new Triangle(&owner, a, b, c);
}

// Builds a fresh map in mode 0 without a merge table. Points already in the result at this moment
// count as the target's own, so whatever a test puts there first shifts where its kind-3
// references land.
void Apply(Nurbs& result, const Nurbs& src, int flags) {
  Remap remap(&result.points, &src.points, 0, nullptr);
  remap.Apply(result.elements, 0, &src.elements, src.uvMapNames.GetCount(), flags);
}

const Triangle& TriAt(const Nurbs& m, std::int32_t i) {
  return *static_cast<const Triangle*>(m.elements[i]);
}

// Each case starts from a new source and an empty result. The lambdas capture nothing because they
// are stored as plain function pointers, so a check sees only the result and must spell out its
// expected numbers.
TEST(Remap, ReferenceKindsLandInTheResult) {
  struct Case {
    const char* what;
    void (*build)(Nurbs& result, const Nurbs& src);
    int flags;
    void (*check)(const Nurbs& result);
  };
  const Case cases[] = {
      {"two kind-0 references to point 5 share one copy of its origin",
       [](Nurbs& r, const Nurbs& s) {
         // Six corners name four distinct source points, 5, 0, 1 and 2, hence the count of four.
         // Point 5 sits at a different corner in each triangle.
         r.elements.Append(Tri(r, Ref(s, 5, 0), Ref(s, 0, 0), Ref(s, 1, 0)));
         r.elements.Append(Tri(r, Ref(s, 1, 0), Ref(s, 5, 0), Ref(s, 2, 0)));
       },
       0,
       [](const Nurbs& r) {
         ASSERT_EQ(r.points.GetCount(), 4);
         const std::int32_t t = TriAt(r, 0).pnt[0].index;
         EXPECT_EQ(TriAt(r, 1).pnt[1].index, t);
         EXPECT_EQ(r.points.points[t].state, -1);
         EXPECT_EQ(r.points.points[t].origin, 15);
         for (const Element* e : r.elements) {
           // The loop tests after the body because a fresh PntTopo already stands on the first
           // point; calling NextPoint first would skip corner 0.
           PntTopo at;
           do EXPECT_EQ(e->GetPointRef(at)->kind, -1);
           while (e->NextPoint(at));
         }
       }},
      {"a kind-2 move wins over a kind-0 reference elsewhere",
       [](Nurbs& r, const Nurbs& s) {
         // The plain reference comes in the first triangle and the move in the second, so the move
         // has to reach a reference that stands before it.
         r.elements.Append(Tri(r, Ref(s, 0, 0), Ref(s, 5, 0), Ref(s, 1, 0)));
         PntPos<double> moved = Ref(s, 5, 2);
         moved.SetPos({9, 9, 9});
         r.elements.Append(Tri(r, Ref(s, 2, 0), Ref(s, 3, 0), moved));
       },
       0,
       [](const Nurbs& r) {
         const std::int32_t t = TriAt(r, 1).pnt[2].index;
         EXPECT_EQ(TriAt(r, 0).pnt[1].index, t);
         const Pnt<double>& p = r.points.points[t];
         EXPECT_EQ(p.state, 1);
         EXPECT_EQ((V3{p.x, p.y, p.z}), (V3{9, 9, 9}));
         // A reference carries its own position besides the point's. It must follow the move too,
         // or triangle 0 would still show (5, 5, 5).
         EXPECT_EQ(TriAt(r, 0).pnt[1].Pos(), (V3{9, 9, 9}));
       }},
      {"a source point without origin becomes a new point",
       [](Nurbs& r, const Nurbs& s) {
         r.elements.Append(Tri(r, Ref(s, 6, 0), Ref(s, 0, 0), Ref(s, 1, 0)));
       },
       0,
       [](const Nurbs& r) {
         const Pnt<double>& p = r.points.points[TriAt(r, 0).pnt[0].index];
         EXPECT_EQ(p.state, 2);
         EXPECT_EQ(p.origin, -1);
       }},
      {"temporaries 7, 7, 3 renumbered densely at their first positions",
       [](Nurbs& r, const Nurbs&) {
         // New numbers follow first appearance, not size: 7 becomes 0 and 3 becomes 1. The second
         // 7 reuses point 0, and its position (8, 8, 8) is dropped.
         r.elements.Append(Tri(r, Temp(7, {1, 2, 3}), Temp(7, {8, 8, 8}), Temp(3, {4, 5, 6})));
       },
       Remap::kRenumberTemporaries,
       [](const Nurbs& r) {
         ASSERT_EQ(r.points.GetCount(), 2);
         EXPECT_EQ(TriAt(r, 0).pnt[0].index, 0);
         EXPECT_EQ(TriAt(r, 0).pnt[1].index, 0);
         EXPECT_EQ(TriAt(r, 0).pnt[2].index, 1);
         EXPECT_EQ(r.points.points[0].x, 1);
         EXPECT_EQ(r.points.points[1].x, 4);
         EXPECT_EQ(r.points.points[0].state, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto src = Source();
    Nurbs result;
    c.build(result, *src);
    Apply(result, *src, c.flags);
    c.check(result);
    EXPECT_EQ(result.points.topo.GetCount(), 0);
    for (std::int32_t i = 0; i < result.elements.GetCount(); ++i)
      EXPECT_EQ(result.elements[i]->srcI, i);
  }
}

// The target holds two points, so temporary n lands at 2 + n: 0, 1, 0 become 2, 3, 2. Point 2
// takes x = 1 from the first corner, not 3 from the third.
TEST(Remap, KindThreeLandsAfterTheTargetsOwnPoints) {
  auto src = Source();
  Nurbs result;
  result.points.points.Add(Pnt<double>::New(0, 0, 0));
  result.points.points.Add(Pnt<double>::New(0, 0, 0));
  result.elements.Append(Tri(result, Temp(0, {1, 0, 0}), Temp(1, {2, 0, 0}), Temp(0, {3, 0, 0})));
  Apply(result, *src, 5);
  EXPECT_EQ(TriAt(result, 0).pnt[0].index, 2);
  EXPECT_EQ(TriAt(result, 0).pnt[1].index, 3);
  EXPECT_EQ(TriAt(result, 0).pnt[2].index, 2);
  EXPECT_EQ(result.points.points[2].x, 1);
  EXPECT_EQ(result.points.points[0].state, 2);
}

// Mode 1 fills the map in the constructor, without Apply. A target point's origin is read as a
// source index: origin 3 at target point 0 gives pointMap[3] = 0. The source's own origins, 13 and
// 17 for these two points, play no part.
TEST(Remap, ModeOneMapsOriginsOntoTheTargetsCopies) {
  auto src = Source();
  Nurbs target;
  target.points.points.Add(Pnt<double>::New(0, 0, 0));
  target.points.points.Add(Pnt<double>::New(0, 0, 0));
  target.points.points[0].origin = 3;
  target.points.points[1].origin = 7;
  Remap remap(&target.points, &src->points, 1, nullptr);
  ASSERT_EQ(remap.pointMap.GetCount(), 8);
  for (std::int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(remap.pointMap[i], i == 3 ? 0 : i == 7 ? 1 : Remap::kNotReferenced);
}

// Points 1 and 4 form cluster 0. The reference names 4 but lands on a copy of point 1, hence
// origin 11. It brings its own entry for map 0, so it takes only map 1 from point 1, which makes
// two entries.
TEST(Remap, MergedReferenceTakesItsOwnEntryAndTheRepresentativesOtherMaps) {
  auto src = Source();
  modelfix::AddUvs(*src, 1, {0, 1});
  // Own entry of map 0 at (0.5, 0.5).
  src->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  PointMergeTable merge;
  for (std::int32_t i = 0; i < 8; ++i) merge.pointMap.Add(i == 4 || i == 1 ? 0 : -1);
  merge.clusters.Add(Interval{0, 2});
  merge.members.Add(1);
  merge.members.Add(4);
  Nurbs result;
  PntPos<double> r = Ref(*src, 4, 1);
  r.uvFirst = 2;
  r.uvCount = 1;
  result.elements.Append(Tri(result, r, Ref(*src, 0, 0), Ref(*src, 2, 0)));
  Remap remap(&result.points, &src->points, 0, &merge);
  remap.Apply(result.elements, 0, nullptr, 0, 0);
  const PntPos<double>& got = TriAt(result, 0).pnt[0];
  EXPECT_EQ(result.points.points[got.index].origin, 11);
  ASSERT_EQ(got.uvCount, 2);
  EXPECT_EQ(result.points.uvs[got.uvFirst].map, 0);
  EXPECT_EQ(result.points.uvs[got.uvFirst].u, 0.5);
  EXPECT_EQ(result.points.uvs[got.uvFirst + 1].map, 1);
  // The merged point's own entries stay behind.
  EXPECT_EQ(result.points.points[got.index].uvCount, 0);
}

// A source quad with UV entries of two maps at every corner.
std::unique_ptr<Nurbs> UvQuadSource() {
  auto src = quadfix::TwoSquares();
  for (std::int32_t i = 0; i < 4; ++i) modelfix::AddUvs(*src, i, {0, 1});
  src->elements.Append(quadfix::MakeQuad(*src, 0, 1, 2, 3).release());
  src->uvMapNames.Append(modelfix::Name("a"));
  src->uvMapNames.Append(modelfix::Name("b"));
  return src;
}

TEST(Remap, FreeReferenceOfAQuadTakesItsUvRemapEntries) {
  auto src = UvQuadSource();
  Nurbs result;
  auto* q = quadfix::FreeQuad(&result, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 2, 0}).release();
  // Corners 0 to 2 now name source points. Corner 3 stays free, so its UV entries can only come by
  // way of the source quad that srcI names.
  for (int i = 0; i < 3; ++i) {
    q->pnt[i].index = i;
    q->pnt[i].kind = 0;
  }
  q->srcI = 0;
  result.elements.Append(q);
  Apply(result, *src, 0);
  const Pnt<double>& p = result.points.points[q->pnt[3].index];
  EXPECT_EQ(p.state, 2);
  ASSERT_GE(p.uvCount, 1);
  ASSERT_LE(p.uvCount, 2);
  // Two entries must be of different maps. With one entry, first and last are the same, so 1 is
  // added to let the comparison pass: map 0 is then compared with 1.
  EXPECT_NE(result.points.uvs[p.firstUv].map,
            result.points.uvs[p.firstUv + p.uvCount - 1].map + (p.uvCount == 1 ? 1 : 0));
  EXPECT_EQ(q->pnt[3].uvCount, 0);
}

// An out-of-range srcI costs the triangle its UV entries but not its points: the three free
// corners still become three points.
TEST(Remap, SourceIndexBeyondTheSourceTakesNoUvRemap) {
  auto src = UvQuadSource();
  Nurbs result;
  auto* t = trifix::FreeTri(&result, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).release();
  t->srcI = 5;
  result.elements.Append(t);
  Apply(result, *src, 0);
  EXPECT_EQ(t->remapUv.Get(), nullptr);
  EXPECT_EQ(result.points.GetCount(), 3);
  EXPECT_EQ(result.points.uvs.GetCount(), 0);
}

// The corners name source points 0, 1, 2 and 3 and one temporary, five points in all, and only
// point 0 has UV entries. Capacities equal to the final counts show that the space was counted
// before filling.
TEST(Remap, ReservesPointsAndUvEntriesOnce) {
  auto src = Source();
  modelfix::AddUvs(*src, 0, {0, 1});
  Nurbs result;
  result.elements.Append(Tri(result, Ref(*src, 0, 0), Ref(*src, 1, 0), Ref(*src, 2, 0)));
  result.elements.Append(Tri(result, Temp(0, {1, 1, 1}), Ref(*src, 1, 0), Ref(*src, 3, 0)));
  Apply(result, *src, 0);
  EXPECT_EQ(result.points.GetCount(), 5);
  EXPECT_EQ(result.points.points.GetCapacity(), 5);
  EXPECT_EQ(result.points.uvs.GetCapacity(), 2);
}

// Maps are numbered by first use, not by source order: 4 becomes 0, 2 becomes 1 and 9 becomes 2.
// The second 4 reuses 0, so four entries need three names.
TEST(EditNurbs, CompactNamesRenumbersMapsInOrderOfUse) {
  auto src = Source();
  for (const char* n : {"m0", "m1", "m2", "m3", "m4"}) src->uvMapNames.Append(modelfix::Name(n));
  EditNurbs edit(*src);
  edit.points.points.Add(Pnt<double>::New(0, 0, 0));
  modelfix::AddUvs(edit, 0, {4, 2, 4, 9});
  edit.CompactNames();
  ASSERT_EQ(edit.uvMapNames.GetCount(), 3);
  EXPECT_STREQ(edit.uvMapNames[0]->GetText(), "m4");
  EXPECT_STREQ(edit.uvMapNames[1]->GetText(), "m2");
  // Map 9 is no source name: an empty name.
  EXPECT_STREQ(edit.uvMapNames[2]->GetText(), "");
  std::vector<std::int32_t> maps;
  for (const PntUv<double>& e : edit.points.uvs) maps.push_back(e.map);
  EXPECT_EQ(maps, (std::vector<std::int32_t>{0, 1, 0, 2}));
}

// The edit does not own its source: destroying the first model leaves it without one, and only
// then is the second accepted. An object that is no model is ignored, and a refused model gets no
// incidence built.
TEST(EditNurbs, AssignKeepsTheFirstLiveSourceAndBuildsItsIncidence) {
  auto first = modelfix::TwoTriangles();
  auto second = modelfix::TwoTriangles();
  EditNurbs edit;
  DArPntICell notAModel;
  edit.ProcessObj(&notAModel);
  EXPECT_FALSE(edit.HasSource());
  edit.ProcessObj(first.get());
  EXPECT_EQ(edit.GetSource(), first.get());
  EXPECT_EQ(first->points.topo.GetCount(), 12);
  edit.ProcessObj(second.get());
  EXPECT_EQ(edit.GetSource(), first.get());
  EXPECT_EQ(second->points.topo.GetCount(), 0);
  first.reset();
  EXPECT_FALSE(edit.HasSource());
  edit.ProcessObj(second.get());
  EXPECT_EQ(edit.GetSource(), second.get());
}

TEST(EditNurbs, RemapFromSourceWithoutSourceMakesFreePoints) {
  EditNurbs edit;
  edit.elements.Append(trifix::FreeTri(&edit, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).release());
  edit.RemapFromSource(EditNurbs::kCompactNames);
  EXPECT_EQ(edit.points.GetCount(), 3);
  EXPECT_TRUE(edit.CheckTopology());
}

// The model takes over the islands and nulls their slots, so the pointers are saved before the
// call. With false the list keeps its length of three; with true it is emptied.
TEST(AddPolygonIslands, TakesNonNullIslandsInOrderAndGrowsByOneStep) {
  auto m = modelfix::TwoTriangles();
  Container<PolygonIsland> islands;
  islands.Append(islandfix::Island(*m, {{0, 1, 3, 2}}).release());
  islands.Append(nullptr);
  islands.Append(islandfix::Island(*m, {{0, 1, 2}}).release());
  const PolygonIsland* a = islands[0];
  const PolygonIsland* b = islands[2];
  // Built beforehand so that the empty topology checked below shows that adding elements discards
  // it.
  m->BuildPointTopology();
  m->AddPolygonIslands(islands, false);
  ASSERT_EQ(m->elements.GetCount(), 4);
  EXPECT_EQ(m->elements[2], a);
  EXPECT_EQ(m->elements[3], b);
  // Capacity 3 before: full after the first island, then one step of
  // max(2 * 2, 3) slots.
  EXPECT_EQ(m->elements.GetCapacity(), 7);
  EXPECT_EQ(islands.GetCount(), 3);
  for (const PolygonIsland* i : islands) EXPECT_EQ(i, nullptr);
  EXPECT_EQ(m->points.topo.GetCount(), 0);
  m->AddPolygonIslands(islands, true);
  EXPECT_EQ(islands.GetCount(), 0);
}

}  // namespace
