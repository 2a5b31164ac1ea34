// The coplanar merge: fused points, dropped duplicate and collapsed edges,
// dropped duplicate surfaces, the curves re-emitted around dropped
// segments, groups kept as runs, and the annotations.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "element/NurbsCurve.h"
#include "geom/RecordingVpt.h"
#include "model/MergeNurbs.h"
#include "model/ModelFixture.h"

namespace {

using curvefix::Line;
using curvefix::V3;

const std::int32_t kPoints = MergeNurbs::kMergePoints;
const std::int32_t kEdges = MergeNurbs::kDropEdges;
const std::int32_t kSurfaces = MergeNurbs::kDropSurfaces;
const std::int32_t kMarked = MergeNurbs::kSkipMarked;

NurbsCurve* AddCurve(Nurbs& m, std::initializer_list<std::pair<int, int>> lines, bool closed) {
  Container<Seg3<double>> segs;
  for (const auto& l : lines) segs.Append(Line(m, l.first, l.second));
  auto* c = new NurbsCurve(&m, segs, closed);
  m.elements.Append(c);
  return c;
}

void AddQuad(Nurbs& m, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  m.elements.Append(quadfix::MakeQuad(m, a, b, c, d).release());
  m.elements[m.elements.GetCount() - 1]->UpdateBox();
}

std::unique_ptr<MergeNurbs> Merged(Nurbs& m, std::int32_t flags, double tol) {
  return std::make_unique<MergeNurbs>(m, nullptr, &flags, tol);
}

// Result curves as their segments' end positions, "x,y>x,y" per segment.
std::vector<std::string> Curves(const Nurbs& r) {
  std::vector<std::string> out;
  for (const Element* e : r.elements) {
    if (e->GetTypeId() != kTypeNurbsCurve) {
      out.push_back("surface " + std::to_string(e->GetTypeId()));
      continue;
    }
    const auto& c = static_cast<const NurbsCurve&>(*e);
    std::string text = c.closed ? "closed" : "open";
    for (const Seg3<double>* s : c.segments) {
      const Pnt<double>& a = r.points.points[s->GetPoint(0)->index];
      const Pnt<double>& b = r.points.points[s->GetPoint(s->GetPointCount() - 1)->index];
      char buf[96];
      std::snprintf(buf, sizeof buf, " %g,%g>%g,%g", a.x, a.y, b.x, b.y);
      text += buf;
    }
    out.push_back(text);
  }
  return out;
}

TEST(MergeNurbs, PointsCloserThanTheToleranceOnEveryAxisFuse) {
  const struct {
    const char* what;
    V3 offset;
    std::int32_t resultPoints;
    std::vector<std::string> curves;
  } cases[] = {
      {"half the tolerance on every axis", {0.25, 0.25, 0.25}, 3, {"open 0,0>1,0", "open 1,0>2,0"}},
      {"exactly the tolerance on one axis", {0.5, 0, 0}, 4, {"open 0,0>1,0", "open 1.5,0>2,0"}},
  };
  for (const auto& c : cases) {
    auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, V3{1, 0, 0} + c.offset, {2, 0, 0}});
    AddCurve(*m, {{0, 1}}, false);
    AddCurve(*m, {{2, 3}}, false);
    auto r = Merged(*m, kPoints, 0.5);
    EXPECT_EQ(r->points.GetCount(), c.resultPoints) << c.what;
    EXPECT_EQ(Curves(*r), c.curves) << c.what;
  }
}

TEST(MergeNurbs, EdgePointsCompareInEitherDirectionFromAnyRotation) {
  MergeNurbs m;
  // Points 5 and 6 form one cluster.
  for (std::int32_t c : {-1, -1, -1, -1, -1, 0, 0}) m.merge.pointMap.Add(c);
  const struct {
    const char* what;
    std::vector<std::int32_t> p, q;
    bool periodic;
    std::int32_t answer;
  } cases[] = {
      {"same order", {1, 2, 3}, {1, 2, 3}, false, 1},
      {"reversed", {1, 2, 3}, {3, 2, 1}, false, 1},
      {"different", {1, 2, 3}, {1, 4, 3}, false, 2},
      {"rotated, not periodic", {1, 2, 3, 4}, {3, 4, 1, 2}, false, 2},
      {"rotated, periodic", {1, 2, 3, 4}, {3, 4, 1, 2}, true, 1},
      {"rotated and reversed, periodic", {1, 2, 3, 4}, {2, 1, 4, 3}, true, 1},
      {"through a cluster", {1, 5}, {6, 1}, false, 0},
      {"free points never match", {-1, 2}, {-1, 2}, false, 2},
      {"no points", {}, {}, false, 1},
  };
  for (const auto& c : cases) {
    DynamicArray<std::int32_t> p, q;
    for (std::int32_t i : c.p) p.Add(i);
    for (std::int32_t i : c.q) q.Add(i);
    EXPECT_EQ(m.CompareEdgePoints(p, q, c.periodic), c.answer) << c.what;
  }
}

TEST(MergeNurbs, APointNearAnOlderClusterStaysUnmerged) {
  // a-b fuse first, c-d next; e lies within the tolerance of b only.
  auto m =
      curvefix::Model({{0, 0, 0}, {0.4, 0, 0}, {5, 0, 0}, {5.4, 0, 0}, {0.8, 0, 0}, {9, 9, 9}});
  AddCurve(*m, {{0, 1}}, false);
  AddCurve(*m, {{2, 3}}, false);
  AddCurve(*m, {{4, 5}}, false);
  auto r = Merged(*m, kPoints, 0.5);
  const PointMergeTable& t = r->merge;
  ASSERT_EQ(t.clusters.GetCount(), 2);
  EXPECT_EQ(std::vector<std::int32_t>(t.members.begin(), t.members.end()),
            (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(t.pointMap[4], -1);
  EXPECT_EQ(r->points.GetCount(), 4);
}

TEST(MergeNurbs, DuplicateCurveSegmentsAndMarkedElements) {
  const struct {
    const char* what;
    std::int32_t flags;
    std::int32_t markedCurve;
    std::size_t resultCurves;
  } cases[] = {
      {"the second copy goes", kPoints | kEdges, -1, 1},
      {"a marked first curve drops nothing", kPoints | kEdges | kMarked, 0, 2},
      {"a marked second curve drops nothing", kPoints | kEdges | kMarked, 1, 2},
      {"the mark means nothing without its flag", kPoints | kEdges, 1, 1},
  };
  for (const auto& c : cases) {
    auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}});
    AddCurve(*m, {{0, 1}}, false);
    AddCurve(*m, {{0, 1}}, false);
    if (c.markedCurve >= 0) m->elements[c.markedCurve]->attr = 1000;
    auto r = Merged(*m, c.flags, 0.1);
    ASSERT_EQ(static_cast<std::size_t>(r->elements.GetCount()), c.resultCurves) << c.what;
    EXPECT_EQ(r->elements[0]->srcI, 0) << c.what;
  }
}

// Points 0 (0,0), 1 (1,0), 2 (0,1), 3 (1,1), 4 (2,0), 5 (2,1); the quad
// 1-4-5-3 whose edge 3-1 some curves repeat.
std::unique_ptr<Nurbs> BesideQuad() {
  return curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}});
}

TEST(MergeNurbs, CurveSegmentsOnASurfaceEdgeGoAndTheSurfaceStays) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> lines;
    bool closed;
    std::vector<std::string> result;
  } cases[] = {
      {"along the edge", {{1, 3}}, false, {"surface 3"}},
      {"against the edge", {{3, 1}}, false, {"surface 3"}},
      {"a closed curve opens after its dropped third segment",
       {{2, 0}, {0, 1}, {1, 3}, {3, 2}},
       true,
       {"open 1,1>0,1 0,1>0,0 0,0>1,0", "surface 3"}},
      {"a closed curve without a shared segment stays closed",
       {{0, 1}, {1, 2}, {2, 0}},
       true,
       {"closed 0,0>1,0 1,0>0,1 0,1>0,0", "surface 3"}},
  };
  for (const auto& c : cases) {
    auto m = BesideQuad();
    Container<Seg3<double>> segs;
    for (const auto& l : c.lines) segs.Append(Line(*m, l.first, l.second));
    m->elements.Append(new NurbsCurve(m.get(), segs, c.closed));
    AddQuad(*m, 1, 4, 5, 3);
    auto r = Merged(*m, kEdges, 0.01);
    EXPECT_EQ(Curves(*r), c.result) << c.what;
    const Element* quad = r->elements[r->elements.GetCount() - 1];
    EXPECT_EQ(quad->EdgeCount(0), 4) << c.what;
  }
}

TEST(MergeNurbs, ResultEdgesFollowTheListedEdgesIntoTheResult) {
  auto m = BesideQuad();
  AddCurve(*m, {{2, 0}, {0, 1}, {1, 3}, {3, 2}}, true);
  AddQuad(*m, 1, 4, 5, 3);
  auto r = Merged(*m, kEdges, 0.01);
  std::vector<std::vector<std::int32_t>> edges;
  for (const EdgTopo& e : r->resultEdges) edges.push_back({e.elemI, e.loopI, e.edgI});
  EXPECT_EQ(edges,
            (std::vector<std::vector<std::int32_t>>{
                {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}}));
}

TEST(MergeNurbs, AnExplicitListMergesItsOwnEdgesOnly) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  AddCurve(*m, {{0, 1}}, false);
  AddCurve(*m, {{0, 1}, {1, 2}}, false);
  DynamicArray<EdgTopo> list;
  for (const EdgTopo& e : {EdgTopo{9, 0, 0}, EdgTopo{1, 0, 1}, EdgTopo{1, 2, 0}, EdgTopo{-3, 0, 0}})
    list.Add(e);
  MergeNurbs r(*m, nullptr, list, kPoints | kEdges);
  EXPECT_EQ(r.elements.GetCount(), 0);
  r.Merge(0.1);
  // The unlisted curve is no part of the result; a listed curve is written
  // whole, and only its listed segment is followed into the result.
  EXPECT_EQ(Curves(r), (std::vector<std::string>{"open 0,0>1,0 1,0>2,0"}));
  ASSERT_EQ(r.resultEdges.GetCount(), 1);
  EXPECT_EQ(r.resultEdges[0].edgI, 1);
}

TEST(MergeNurbs, ALineWhoseEndsFuseIsDroppedAsCollapsed) {
  auto m = curvefix::Model({{0, 0, 0}, {0.1, 0, 0}, {3, 0, 0}});
  AddCurve(*m, {{0, 1}, {1, 2}}, false);
  auto r = Merged(*m, kPoints | kEdges, 0.5);
  EXPECT_EQ(Curves(*r), (std::vector<std::string>{"open 0,0>3,0"}));
  r->Merge(0.5);
  EXPECT_EQ(Curves(*r), (std::vector<std::string>{"open 0,0>3,0"}));
  // Without the fusing nothing collapses.
  auto kept = Merged(*m, kEdges, 0.5);
  EXPECT_EQ(Curves(*kept), (std::vector<std::string>{"open 0,0>0.1,0 0.1,0>3,0"}));
}

TEST(MergeNurbs, AQuadWhoseCornersFuseLosesTheCollapsedEdge) {
  // Corners 1 and 4 lie within the tolerance: the edge between them goes.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1.1, 0, 0}});
  AddQuad(*m, 0, 1, 4, 2);
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  auto plain = std::make_unique<MergeNurbs>(*m, nullptr, nullptr, 0.25);
  EXPECT_EQ(plain->elements.GetCount(), 2);
  EXPECT_EQ(plain->points.GetCount(), 5);
  auto merged = Merged(*m, kPoints | kEdges, 0.25);
  ASSERT_EQ(merged->elements.GetCount(), 2);
  EXPECT_EQ(merged->elements[0]->GetTypeId(), kTypeTriangle);
  EXPECT_EQ(merged->elements[1]->GetTypeId(), kTypeQuad);
  EXPECT_EQ(merged->points.GetCount(), 4);
  EXPECT_TRUE(merged->CheckTopology());
}

TEST(MergeNurbs, ASecondSurfaceOnTheSamePointsGoesAndItsCountIsShown) {
  auto m = BesideQuad();
  AddQuad(*m, 0, 1, 3, 2);
  AddQuad(*m, 1, 3, 2, 0);
  auto r = Merged(*m, kPoints | kEdges | kSurfaces, 0.01);
  ASSERT_EQ(r->elements.GetCount(), 1);
  EXPECT_EQ(r->elements[0]->srcI, 0);
  RecordingVpt vpt;
  r->DrawAnnotations(vpt);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Text2D 2 5 -5 | 8 0 4"}));
  // Without the surface pass both stay.
  EXPECT_EQ(Merged(*m, kPoints | kEdges, 0.01)->elements.GetCount(), 2);
}

TEST(MergeNurbs, ClustersAndEdgeGroupsAreAnnotatedWithTheirCounts) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1.25, 0, 0}, {2, 0, 0}});
  AddCurve(*m, {{0, 1}}, false);
  AddCurve(*m, {{2, 3}}, false);
  AddCurve(*m, {{0, 1}}, false);
  auto r = Merged(*m, kPoints | kEdges, 0.5);
  RecordingVpt vpt;
  r->DrawAnnotations(vpt);
  // The cluster of points 1 and 2 at its representative, then the first
  // curve's segment drawn with its group's count.
  EXPECT_EQ(vpt.calls,
            (std::vector<std::string>{"Point3D 1 0 0 | 3 3", "Label 2 1 0 0 | 10",
                                      "Line3D 0 0 0 1 0 0 | 3", "Text2D 2 5 20 | 8 0 3"}));
}

// Each group's run holds exactly the items mapped to it.
void ExpectRuns(const DynamicArray<std::int32_t>& map, const DynamicArray<std::int32_t>& members,
                const DynamicArray<Interval>& groups) {
  for (std::int32_t g = 0; g < groups.GetCount(); ++g) {
    const Interval run = groups[g];
    std::int32_t mapped = 0;
    for (std::int32_t i = 0; i < map.GetCount(); ++i) mapped += map[i] == g ? 1 : 0;
    EXPECT_EQ(run.count, mapped) << "group " << g;
    for (std::int32_t k = run.first; k < run.first + run.count; ++k)
      EXPECT_EQ(map[members[k]], g) << "group " << g;
  }
}

std::vector<std::int32_t> Sources(const Nurbs& r) {
  std::vector<std::int32_t> out;
  for (const Element* e : r.elements) out.push_back(e->srcI);
  return out;
}

// Clusters {a0, b0, c0} and {a1, b1, c1} fused around the a points; the
// b and c lines lie too far apart for their boxes to meet, so the c line
// joins the b line's group through the a line, after the quad's group was
// made.
TEST(MergeNurbs, AGroupThatGainsAMemberLaterStaysOneRun) {
  auto m = curvefix::Model({{0.4, 0, 0},
                            {0.4, 1, 0},
                            {0, 0, 0},
                            {0, 1, 0},
                            {0.8, 0, 0},
                            {0.8, 1, 0},
                            {0.4, -5, 0},
                            {0.4, 6, 0},
                            {10, 0, 0},
                            {11, 0, 0},
                            {11, 1, 0},
                            {10, 1, 0}});
  AddCurve(*m, {{6, 0}, {1, 7}}, false);  // 0: fuses the clusters
  AddCurve(*m, {{2, 3}}, false);          // 1: b line
  AddQuad(*m, 8, 9, 10, 11);              // 2: quad
  AddCurve(*m, {{0, 1}}, false);          // 3: a line
  AddCurve(*m, {{8, 9}}, false);          // 4: on the quad's edge
  AddCurve(*m, {{4, 5}}, false);          // 5: c line
  auto r = Merged(*m, kPoints | kEdges, 0.5);
  ASSERT_EQ(r->merge.clusters.GetCount(), 2);
  ASSERT_EQ(r->edgeGroups.GetCount(), 2);
  ExpectRuns(r->edgeMap, r->edgeMembers, r->edgeGroups);
  // The b line stays as its group's first; the a and c lines and the
  // curve on the quad's edge go.
  EXPECT_EQ(Sources(*r), (std::vector<std::int32_t>{0, 1, 2}));
}

// The same for surfaces: flat quads on the lines x = 0 (b), 0.4 (a) and 0.8
// (c), fused corner by corner through the curve along the a points; the c
// quad joins the b quad's group through the a quad, after the far pair's
// group was made.
TEST(MergeNurbs, ASurfaceGroupThatGainsAMemberLaterStaysOneRun) {
  auto m = curvefix::Model({{0.4, 0, 0},
                            {0.4, 1, 0},
                            {0.4, 2, 0},
                            {0.4, 3, 0},
                            {0, 0, 0},
                            {0, 1, 0},
                            {0, 2, 0},
                            {0, 3, 0},
                            {0.8, 0, 0},
                            {0.8, 1, 0},
                            {0.8, 2, 0},
                            {0.8, 3, 0},
                            {10, 0, 0},
                            {11, 0, 0},
                            {11, 1, 0},
                            {10, 1, 0}});
  AddCurve(*m, {{0, 1}, {1, 2}, {2, 3}}, false);  // 0: fuses the corners
  AddQuad(*m, 4, 5, 6, 7);                        // 1: b quad
  AddQuad(*m, 12, 13, 14, 15);                    // 2: far pair
  AddQuad(*m, 13, 14, 15, 12);                    // 3
  AddQuad(*m, 0, 1, 2, 3);                        // 4: a quad
  AddQuad(*m, 8, 9, 10, 11);                      // 5: c quad
  auto r = Merged(*m, kPoints | kSurfaces, 0.5);
  ASSERT_EQ(r->merge.clusters.GetCount(), 4);
  ASSERT_EQ(r->surfGroups.GetCount(), 2);
  ExpectRuns(r->elemMap, r->surfMembers, r->surfGroups);
  EXPECT_EQ(r->surfGroups[0].count, 3);
  EXPECT_EQ(Sources(*r), (std::vector<std::int32_t>{0, 1, 2}));
}

}  // namespace
