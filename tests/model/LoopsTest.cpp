// The loop engine: graph, tracing modes, branch order, classification,
// regions and the curves and faces made from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "model/FSurLoops.h"

namespace {

using curvefix::Line;
using curvefix::Spline;
using curvefix::V3;
using Set = FSurLoops<CSys<double>>;

void AddCurve(Nurbs& m, std::initializer_list<Seg3<double>*> segs, bool closed) {
  m.elements.Append(curvefix::Curve(m, segs, closed).release());
}

// A closed curve of four lines through points a, b, c, d.
void AddSquare(Nurbs& m, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  AddCurve(m, {Line(m, a, b), Line(m, b, c), Line(m, c, d), Line(m, d, a)}, true);
}

// Adds the four corners of the square [x0, x1] x [y0, y1] at z = 0 and its
// curve; the index of its first corner.
std::int32_t AddBox(Nurbs& m, double x0, double y0, double x1, double y1) {
  const std::int32_t first = m.points.GetCount();
  for (V3 p : {V3{x0, y0, 0}, V3{x1, y0, 0}, V3{x1, y1, 0}, V3{x0, y1, 0}})
    m.points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  AddSquare(m, first, first + 1, first + 2, first + 3);
  return first;
}

// The unit square's corners 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1).
std::unique_ptr<Nurbs> Square() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  AddSquare(*m, 0, 1, 2, 3);
  return m;
}

const CSys<double> kWorld;

// Graph, walk and classification of every curve edge of the model.
std::unique_ptr<Set> TraceAll(Nurbs& m, std::int32_t mode,
                              const DynamicArray<EdgTopo>* edges = nullptr) {
  m.BuildPointTopology();
  auto set = std::make_unique<Set>(&m, edges, &kWorld);
  set->BuildGraph();
  set->TraceLoops(mode);
  set->Classify();
  return set;
}

std::vector<std::int32_t> Lengths(const Set& set) {
  std::vector<std::int32_t> out;
  for (const Loop* l : set.loops) out.push_back(l->branches.GetCount());
  std::sort(out.begin(), out.end());
  return out;
}

std::int32_t SpikeEntries(const Set& set) {
  std::int32_t n = 0;
  for (const Loop* l : set.loops)
    for (const LoopBranch& b : l->branches) n += (b.flags & kLoopSpikeBit) != 0;
  return n;
}

TEST(LoopsTest, TracesTheCasesOfTheTable) {
  const DynamicArray<EdgTopo> none;
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Nurbs>()> make;
    std::int32_t mode;
    const DynamicArray<EdgTopo>* edges;
    std::int32_t branches, ends;
    std::vector<std::int32_t> lengths;
    std::int32_t flagged, ccw, other, spikes;
  };
  const auto openChain = [] {
    auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
    AddCurve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 3)}, false);
    return m;
  };
  // A square with an outward segment at corner 0.
  const auto spike = [] {
    auto m = Square();
    m->points.points.Add(Pnt<double>::New(-1, -0.5, 0));
    AddCurve(*m, {Line(*m, 0, 4)}, false);
    return m;
  };
  const auto doubled = [](bool reversed) {
    return [reversed] {
      auto m = Square();
      AddCurve(*m, {reversed ? Line(*m, 1, 0) : Line(*m, 0, 1)}, false);
      return m;
    };
  };
  const Case cases[] = {
      {"no edges",
       [] {
         return curvefix::Model({{0, 0, 0}});
       },
       0,
       nullptr,
       0,
       0,
       {},
       0,
       0,
       0,
       0},
      {"empty edge list", Square, 0, &none, 0, 0, {}, 0, 0, 0, 0},
      {"one closed segment",
       [] {
         auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
         AddCurve(*m, {Spline(*m, 3, {0, 1, 2, 3, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1})}, true);
         return m;
       },
       0,
       nullptr,
       1,
       0,
       {1, 1},
       0,
       1,
       1,
       0},
      {"square", Square, 0, nullptr, 4, 8, {4, 4}, 0, 1, 1, 0},
      // Faces counter-clockwise, the rim of six clockwise.
      {"two cells",
       [] {
         auto m = Square();
         m->points.points.Add(Pnt<double>::New(2, 0, 0));
         m->points.points.Add(Pnt<double>::New(2, 1, 0));
         AddCurve(*m, {Line(*m, 1, 4), Line(*m, 4, 5), Line(*m, 5, 2)}, false);
         return m;
       },
       0,
       nullptr,
       7,
       14,
       {4, 4, 6},
       0,
       2,
       1,
       0},
      {"one-point curve",
       [] {
         auto m = curvefix::Model({{0, 0, 0}});
         AddCurve(*m, {Spline(*m, 3, {0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1})}, false);
         return m;
       },
       0,
       nullptr,
       0,
       0,
       {},
       0,
       0,
       0,
       0},
      {"open chain, spikes dropped", openChain, 0, nullptr, 3, 6, {0}, 0, 0, 1, 0},
      {"open chain, folded", openChain, 1, nullptr, 3, 6, {3}, 1, 0, 0, 0},
      {"open chain, spikes marked", openChain, 2, nullptr, 3, 6, {6}, 0, 0, 1, 6},
      {"open chain, as walked", openChain, -1, nullptr, 3, 6, {6}, 0, 0, 1, 0},
      {"dangling spike, dropped", spike, 0, nullptr, 5, 10, {4, 4}, 0, 1, 1, 0},
      {"dangling spike, marked", spike, 2, nullptr, 5, 10, {4, 6}, 0, 1, 1, 2},
      // A second curve over side 0-1 (either way round): the pair walks as
      // its own zero-area loop, the square keeps its face and its rim.
      {"side doubled the same way", doubled(false), 0, nullptr, 5, 10, {2, 4, 4}, 0, 1, 2, 0},
      {"side doubled the other way", doubled(true), 0, nullptr, 5, 10, {2, 4, 4}, 0, 1, 2, 0},
      {"side doubled, as walked", doubled(false), -1, nullptr, 5, 10, {2, 4, 4}, 0, 1, 2, 0},
  };
  for (const Case& c : cases) {
    auto m = c.make();
    auto set = TraceAll(*m, c.mode, c.edges);
    EXPECT_EQ(set->branches.GetCount(), c.branches) << c.what;
    EXPECT_EQ(set->ends.GetCount(), c.ends) << c.what;
    EXPECT_EQ(Lengths(*set), c.lengths) << c.what;
    EXPECT_EQ(set->flagged.GetCount(), c.flagged) << c.what;
    EXPECT_EQ(set->counterClockwise.GetCount(), c.ccw) << c.what;
    EXPECT_EQ(set->other.GetCount(), c.other) << c.what;
    EXPECT_EQ(SpikeEntries(*set), c.spikes) << c.what;
    for (const BranchP& e : set->ends) EXPECT_TRUE(e.used) << c.what;
  }
}

TEST(LoopsTest, SquareInteriorIsWalkedCounterClockwiseAndTheRimClockwise) {
  auto m = Square();
  auto set = TraceAll(*m, 0);
  ASSERT_EQ(set->loops.GetCount(), 2);
  for (const Loop* l : set->loops) {
    // Consecutive branches meet at one point; the last closes on the first.
    const std::int32_t n = l->branches.GetCount();
    for (std::int32_t i = 0; i < n; ++i)
      EXPECT_EQ(l->branches[i].endPoint, l->branches[(i + 1) % n].startPoint);
    const double sign = l->kind == kLoopCounterClockwise ? 1 : -1;
    // The shoelace area agrees with the kind.
    double area = 0;
    for (std::int32_t i = 0; i < l->polygon.GetCount(); ++i) {
      const Vec2<double>& a = l->polygon[i];
      const Vec2<double>& b = l->polygon[(i + 1) % l->polygon.GetCount()];
      area += a.x * b.y - a.y * b.x;
    }
    EXPECT_DOUBLE_EQ(area * 0.5, sign);
  }
  EXPECT_EQ(set->bounds.min.x, 0);
  EXPECT_EQ(set->bounds.max.y, 1);
}

TEST(LoopsTest, BranchEndsAreOrderedByAngleThenByTheFollowingControlPoint) {
  auto m = curvefix::Model({{0, 0, 0},
                            {1, 0, 0},
                            {0, 1, 0},
                            {-1, 0, 0},
                            {0.5, 0, 0},
                            {1, 1, 0},
                            {2, 1, 0},
                            {1, -1, 0},
                            {2, -1, 0}});
  // Added as 180, 0, 90 degrees, then two cubics leaving tangent to the
  // line at 0 degrees, turning down (branch 3) and up (branch 4).
  AddCurve(*m, {Line(*m, 0, 3)}, false);
  AddCurve(*m, {Line(*m, 0, 1)}, false);
  AddCurve(*m, {Line(*m, 0, 2)}, false);
  AddCurve(*m, {Spline(*m, 3, {0, 4, 7, 8}, {0, 0, 0, 0, 1, 1, 1, 1})}, false);
  AddCurve(*m, {Spline(*m, 3, {0, 4, 5, 6}, {0, 0, 0, 0, 1, 1, 1, 1})}, false);
  m->BuildPointTopology();
  Set set(m.get(), nullptr, &kWorld);
  set.BuildGraph();
  const Interval at = set.intervals[0];
  ASSERT_EQ(at.count, 5);
  std::vector<std::int32_t> order;
  for (std::int32_t i = 0; i < at.count; ++i) order.push_back(set.ends[at.first + i].branch);
  EXPECT_EQ(order, (std::vector<std::int32_t>{1, 4, 3, 2, 0}));
  const double pi = std::numbers::pi;
  EXPECT_EQ(set.ends[at.first].angle, 0);
  EXPECT_NEAR(set.ends[at.first + 1].angle2, pi / 4, 1e-15);
  EXPECT_NEAR(set.ends[at.first + 2].angle2, 7 * pi / 4, 1e-15);
  EXPECT_NEAR(set.ends[at.first + 3].angle, pi / 2, 1e-15);
  EXPECT_NEAR(set.ends[at.first + 4].angle, pi, 1e-15);
}

TEST(LoopsTest, EdgesTheModelDoesNotHoldAreLeftOut) {
  auto m = Square();
  DynamicArray<EdgTopo> edges;
  for (EdgTopo e : {EdgTopo{0, 0, 0}, EdgTopo{5, 0, 0}, EdgTopo{0, 1, 0}, EdgTopo{0, 0, 9},
                    EdgTopo{-1, 0, 0}, EdgTopo{0, 0, 1}, EdgTopo{0, 0, 2}, EdgTopo{0, 0, 3}})
    edges.Add(e);
  auto set = TraceAll(*m, 0, &edges);
  EXPECT_EQ(set->branches.GetCount(), 4);
  EXPECT_EQ(Lengths(*set), (std::vector<std::int32_t>{4, 4}));
  // Without the incidence table the ends are not linked: nothing is walked.
  auto bare = Square();
  Set unlinked(bare.get(), nullptr, &kWorld);
  unlinked.BuildGraph();
  unlinked.TraceLoops(0);
  EXPECT_EQ(unlinked.branches.GetCount(), 4);
  EXPECT_EQ(unlinked.ends.GetCount(), 0);
  EXPECT_EQ(unlinked.loops.GetCount(), 0);
}

TEST(LoopsTest, AxisPlaneSetMeasuresInItsTwoWorldCoordinates) {
  // The unit square in the plane y = 0, corners along x and z.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
  AddSquare(*m, 0, 1, 2, 3);
  m->BuildPointTopology();
  const AxisPlane xz{1};
  FSurLoops<AxisPlane> set(m.get(), nullptr, &xz);
  set.BuildGraph();
  set.TraceLoops(0);
  set.Classify();
  ASSERT_EQ(set.counterClockwise.GetCount(), 1);
  const Loop& face = *set.loops[set.counterClockwise[0]];
  ASSERT_EQ(face.polygon.GetCount(), 4);
  EXPECT_EQ(face.box.max.x, 1);
  EXPECT_EQ(face.box.max.y, 1);
  // x then z: (0,0) (1,0) (1,1) (0,1) counter-clockwise.
  for (const Vec2<double>& p : face.polygon) {
    EXPECT_TRUE(p.x == 0 || p.x == 1);
    EXPECT_TRUE(p.y == 0 || p.y == 1);
  }
}

TEST(LoopsTest, ClassifyCountsTheTurnAtASpikeTipAsAReversal) {
  // An inward spike from corner 0 walked by the face, kept as walked: the
  // tip's half turn pulls 3 pi back to 2 pi, and the face stays
  // counter-clockwise.
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}});
  AddSquare(*m, 0, 1, 2, 3);
  AddCurve(*m, {Line(*m, 0, 4)}, false);
  auto set = TraceAll(*m, -1);
  EXPECT_EQ(Lengths(*set), (std::vector<std::int32_t>{4, 6}));
  ASSERT_EQ(set->counterClockwise.GetCount(), 1);
  EXPECT_EQ(set->loops[set->counterClockwise[0]]->branches.GetCount(), 6);
  EXPECT_EQ(set->loops[set->counterClockwise[0]]->polygon.GetCount(), 6);
}

std::vector<double> RegionBoxes(const Set& set, std::int32_t r) {
  std::vector<double> out;
  const Interval run = set.regions[r];
  for (std::int32_t i = run.first; i < run.first + run.count; ++i)
    out.push_back(set.regionLoops[i]->box.min.x);
  return out;
}

TEST(LoopsTest, SquareInSquareMakesTwoRegionsOrOneWithAlternate) {
  auto m = std::make_unique<Nurbs>();
  AddBox(*m, 0, 0, 4, 4);
  AddBox(*m, 1, 1, 3, 3);
  for (bool alternate : {false, true}) {
    auto set = TraceAll(*m, 0);
    ASSERT_EQ(set->counterClockwise.GetCount(), 2);
    BuildRegions(*set, alternate, 1e-9);
    ASSERT_EQ(set->regions.GetCount(), alternate ? 1 : 2) << alternate;
    // The outer face with the inner rim as its hole.
    EXPECT_EQ(RegionBoxes(*set, 0), (std::vector<double>{0, 1})) << alternate;
    EXPECT_EQ(set->regionLoops[1]->kind, kLoopClockwise);
    EXPECT_EQ(set->regionLoops[0]->tags[0], -1);
    if (!alternate) {
      EXPECT_EQ(RegionBoxes(*set, 1), (std::vector<double>{1}));
    }

    std::unique_ptr<CurSurface> face(set->NewCurSurface(0, {0, 0, 1}));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->loops.GetCount(), 2);
    // Counter-clockwise about its normal (+z, towards the direction).
    EXPECT_EQ(face->winding, 0);
    EXPECT_EQ(face->box.max.x, 4);
    EXPECT_EQ(set->NewCurSurface(5, {0, 0, 1}), nullptr);
  }
}

namespace {

// Outer face 0..10; holes A (1..4) and B (5..9, 1..9); island I inside B
// with its own hole J. The island's curves come before B's, so that only
// the containment order keeps I's rim from being taken first.
std::unique_ptr<Nurbs> NestedBoxes() {
  auto m = std::make_unique<Nurbs>();
  AddBox(*m, 0, 0, 10, 10);
  AddBox(*m, 6, 2, 8, 8);
  AddBox(*m, 6.5, 3, 7.5, 7);
  AddBox(*m, 1, 1, 4, 4);
  AddBox(*m, 5, 1, 9, 9);
  return m;
}

}  // namespace

TEST(LoopsTest, ARimInsideATakenHoleIsNoHoleOfTheOuterFace) {
  auto m = NestedBoxes();
  auto set = TraceAll(*m, 0);
  BuildRegions(*set, false, 1e-9);
  ASSERT_EQ(set->regions.GetCount(), 5);
  std::vector<std::vector<double>> regions;
  for (std::int32_t r = 0; r < 5; ++r) {
    std::vector<double> boxes = RegionBoxes(*set, r);
    std::sort(boxes.begin() + 1, boxes.end());
    regions.push_back(boxes);
  }
  std::sort(regions.begin(), regions.end());
  const std::vector<std::vector<double>> expected = {{0, 1, 5}, {1}, {5, 6}, {6, 6.5}, {6.5}};
  EXPECT_EQ(regions, expected);
}

// Regions may take the traced loops instead of copies: the same regions
// and loops, tags reset, each taken loop's slot left empty, the rest kept.
TEST(LoopsTest, RegionsThatTakeTheLoopsHoldWhatCopiesHold) {
  auto m = NestedBoxes();
  auto copied = TraceAll(*m, 0);
  auto taken = TraceAll(*m, 0);
  for (Loop* l : taken->loops) l->tags[0] = 7;
  BuildRegions(*copied, false, 1e-9);
  BuildRegions(*taken, false, 1e-9, true);
  ASSERT_EQ(taken->regions.GetCount(), 5);
  ASSERT_EQ(taken->regions.GetCount(), copied->regions.GetCount());
  for (std::int32_t r = 0; r < 5; ++r) {
    EXPECT_EQ(taken->regions[r].first, copied->regions[r].first);
    EXPECT_EQ(taken->regions[r].count, copied->regions[r].count);
  }
  ASSERT_EQ(taken->regionLoops.GetCount(), copied->regionLoops.GetCount());
  for (std::int32_t i = 0; i < taken->regionLoops.GetCount(); ++i) {
    const Loop& t = *taken->regionLoops[i];
    const Loop& c = *copied->regionLoops[i];
    EXPECT_EQ(t.tags[0], -1);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.open, c.open);
    ASSERT_EQ(t.branches.GetCount(), c.branches.GetCount());
    for (std::int32_t k = 0; k < t.branches.GetCount(); ++k) {
      EXPECT_EQ(t.branches[k].index, c.branches[k].index);
      EXPECT_EQ(t.branches[k].reversed, c.branches[k].reversed);
    }
    ASSERT_EQ(t.polygon.GetCount(), c.polygon.GetCount());
    for (std::int32_t k = 0; k < t.polygon.GetCount(); ++k) {
      EXPECT_EQ(t.polygon[k].x, c.polygon[k].x);
      EXPECT_EQ(t.polygon[k].y, c.polygon[k].y);
    }
    EXPECT_EQ(t.box.min.x, c.box.min.x);
    EXPECT_EQ(t.box.max.y, c.box.max.y);
  }
  // Each region loop came from its own slot; the loops of no region stay.
  std::int32_t empty = 0;
  for (std::int32_t i = 0; i < taken->loops.GetCount(); ++i) {
    if (taken->loops[i] == nullptr) {
      ++empty;
      continue;
    }
    EXPECT_EQ(taken->loops[i]->tags[0], 7);
  }
  EXPECT_EQ(empty, taken->regionLoops.GetCount());
  EXPECT_LT(empty, taken->loops.GetCount());
}

TEST(LoopsTest, LoopToCurveOfOneClosedBranch) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  AddCurve(*m, {Spline(*m, 3, {0, 1, 2, 3, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1})}, true);
  AddCurve(*m, {curvefix::PeriodicCubic(*m, {0, 1, 2, 3})}, true);
  auto set = TraceAll(*m, 0);
  ASSERT_EQ(set->loops.GetCount(), 4);
  // Forward, then reversed, per closed branch.
  EXPECT_EQ(set->loops[0]->branches[0].reversed, 0);
  EXPECT_EQ(set->loops[1]->branches[0].reversed, 1);
  std::unique_ptr<NurbsCurve> c(Set::LoopToCurve(m.get(), *set->loops[1], true));
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->segments.GetCount(), 1);
  const Seg3<double>& s = *c->segments[0];
  EXPECT_EQ(s.GetPointIndex(4), s.GetPointIndex(0));
  EXPECT_EQ(s.GetPointIndex(1), 3);  // reversed
  EXPECT_TRUE(c->IsClosed());
  EXPECT_EQ(s.Id, -1);
  // A periodic branch keeps its wrapped points.
  std::unique_ptr<NurbsCurve> p(Set::LoopToCurve(m.get(), *set->loops[2], false));
  ASSERT_NE(p, nullptr);
  const Seg3<double>& ps = *p->segments[0];
  EXPECT_EQ(ps.GetPointIndex(ps.GetPointCount() - 1), 2);
  EXPECT_TRUE(ps.IsPeriodic());
  Loop empty;
  EXPECT_EQ(Set::LoopToCurve(m.get(), empty, false), nullptr);
}

// A loop of hand-made entries, one per branch number given.
void FillLoop(Loop& l, std::initializer_list<std::int32_t> ids) {
  for (std::int32_t id : ids)
    l.branches.Add(LoopBranch{{id, {0, 0, id}, 0, false, -1, -1, -1, -1}, 0});
}

std::vector<std::int32_t> Ids(const Loop& l) {
  std::vector<std::int32_t> out;
  for (const LoopBranch& b : l.branches) out.push_back(b.index);
  return out;
}

TEST(LoopsTest, SpikesAreRemovedAndFoldedAcrossTheStartOfTheWalk) {
  // A two-segment spike (7, 8) that the walk split at its start.
  Loop l;
  FillLoop(l, {8, 7, 1, 2, 3, 4, 7, 8});
  EXPECT_EQ(l.CheckLoopPoints(), 4);
  EXPECT_EQ(Ids(l), (std::vector<std::int32_t>{1, 2, 3, 4}));
  // A chain walked out and back from its middle folds from its far end.
  Loop chain;
  FillLoop(chain, {2, 3, 3, 2, 1, 1});
  ASSERT_TRUE(chain.FoldOpenChain());
  EXPECT_TRUE(chain.open);
  EXPECT_EQ(Ids(chain), (std::vector<std::int32_t>{3, 2, 1}));
  Loop marked;
  FillLoop(marked, {8, 7, 1, 2, 3, 4, 7, 8});
  marked.MarkSpikes();
  std::vector<std::int32_t> flags;
  for (const LoopBranch& b : marked.branches) flags.push_back(b.flags);
  EXPECT_EQ(flags, (std::vector<std::int32_t>{1, 1, 0, 0, 0, 0, 1, 1}));
  // No fold for a closed walk.
  Loop square;
  FillLoop(square, {1, 2, 3, 4});
  EXPECT_FALSE(square.FoldOpenChain());
  EXPECT_EQ(square.CheckLoopPoints(), 4);
}

}  // namespace

namespace {

// Open loops cut from a traced loop by runs of its entries, taken into the
// set's open list.
TEST(LoopsTest, RunsOfALoopBecomeOpenLoops) {
  Nurbs m;
  AddBox(m, 0, 0, 10, 5);
  m.BuildPointTopology();
  const CSys<double> world;
  PlanarLoops<CSys<double>> set(&m, nullptr, &world);
  set.BuildGraph();
  set.TraceLoops(kTraceDropSpikes);
  set.Classify();
  ASSERT_EQ(set.other.GetCount(), 1);
  Loop& rim = *set.loops[set.other[0]];
  ASSERT_EQ(rim.branches.GetCount(), 4);
  for (LoopBranch& b : rim.branches) b.flags = 6;
  struct Row {
    const char* what;
    Interval run;
    std::vector<int> entries;
  };
  const Row rows[] = {
      {"inside", {1, 2}, {1, 2}},
      {"across the end", {3, 2}, {3, 0}},
      {"a start before 0", {-1, 2}, {3, 0}},
      {"longer than the loop", {2, 9}, {2, 3, 0, 1}},
      {"empty", {2, 0}, {}},
  };
  const std::int32_t loopsBefore = set.loops.GetCount();
  const std::int32_t openBefore = set.flagged.GetCount();
  for (const Row& r : rows) {
    auto* loop = new Loop;
    loop->kind = 1;
    loop->tags[0] = 5;
    loop->FromRun(rim, r.run);
    EXPECT_TRUE(loop->open) << r.what;
    EXPECT_EQ(loop->kind, -1) << r.what;
    EXPECT_EQ(loop->tags[0], -1) << r.what;
    EXPECT_EQ(loop->polygon.GetCount(), 0) << r.what;
    ASSERT_EQ(loop->branches.GetCount(), static_cast<std::int32_t>(r.entries.size())) << r.what;
    for (std::size_t j = 0; j < r.entries.size(); ++j) {
      const LoopBranch& got = loop->branches[static_cast<std::int32_t>(j)];
      const LoopBranch& src = rim.branches[r.entries[j]];
      EXPECT_EQ(got.index, src.index) << r.what;
      EXPECT_EQ(got.reversed, src.reversed) << r.what;
      EXPECT_EQ(got.startPoint, src.startPoint) << r.what;
      EXPECT_EQ(got.endPoint, src.endPoint) << r.what;
      EXPECT_EQ(got.flags, 0) << r.what;
    }
    const std::int32_t index = set.loops.GetCount();
    ASSERT_TRUE(set.AddLoop(loop, 2));
    EXPECT_EQ(set.loops[index], loop);
    EXPECT_EQ(set.flagged[set.flagged.GetCount() - 1], index);
  }
  EXPECT_EQ(set.loops.GetCount(), loopsBefore + 5);
  EXPECT_EQ(set.flagged.GetCount(), openBefore + 5);
  EXPECT_FALSE(set.AddLoop(nullptr, 1));
  EXPECT_EQ(set.loops.GetCount(), loopsBefore + 5);
}

}  // namespace
