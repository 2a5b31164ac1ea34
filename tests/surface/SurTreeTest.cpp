// The patch tree: grid patches four per span, balanced cell tree, splits by
// the 5-degree edge turn (strictly greater, never on unmeasurable edges),
// shared corners and the evaluation cost of a split, and a tree that
// follows the surface's changes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "support/MemBudget.h"
#include "support/SurTreeWalk.h"
#include "surface/SurSpaceSearch.h"
#include "surface/SurTree.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;

V3 Flat(int i, int j) {
  return {1.0 * i, 1.0 * j, 0};
}

// A surface that counts its evaluations and may answer them from a given
// function instead of its grid.
class ProbeSurface : public BezierSurface {
 public:
  using BezierSurface::BezierSurface;
  void PointAt(Vec& out, double u, double v) const override {
    ++calls;
    if (f)
      out = f(u, v);
    else
      BezierSurface::PointAt(out, u, v);
  }
  mutable int calls = 0;
  std::function<V3(double, double)> f;
};

// The bilinear unit square, one span each way, evaluated through f.
std::unique_ptr<ProbeSurface> Probe(std::function<V3(double, double)> f) {
  auto s = std::make_unique<ProbeSurface>(nullptr);
  s->knotU = Knots(1, {0, 0, 1, 1});
  s->knotV = Knots(1, {0, 0, 1, 1});
  s->grid.SetSize(2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) s->grid(i, j).SetPosIndex(Flat(i, j), -1);
  s->UpdateBox();
  s->f = std::move(f);
  return s;
}

// Span nodes count as inner nodes (their patches are made by the walk).
void CountNodes(const SurTree& t, const SurTree::Node& n, int& inner, int& leaves, int& depthMax) {
  treewalk::ForEachNode(t, n, [&](const SurTree::Node& m, int depth) {
    if (depth > depthMax) depthMax = depth;
    ++(SurTree::IsPatchLeaf(m) ? leaves : inner);
  });
}

// Checks the node invariants: leaf box = its patch's corner box, inner box
// holds its children's, sphere from the box.
void CheckNode(const SurTree& t, const SurTree::Node& n) {
  ASSERT_TRUE(n.box.IsValid());
  EXPECT_EQ(n.bubble.kind, 6);
  EXPECT_EQ(n.bubble.centre, (n.box.min + n.box.max) / 2.0);
  if (SurTree::IsPatchLeaf(n)) {
    ASSERT_GE(n.index, 0);
    ASSERT_NE(t.Patch(n.index), nullptr);
    EXPECT_EQ(n.box.min, t.Patch(n.index)->box.min);
    EXPECT_EQ(n.box.max, t.Patch(n.index)->box.max);
    return;
  }
  if (!SurTree::IsSpan(n)) {
    EXPECT_EQ(n.index, -1);
  }
  t.ForChildren(n, [&](const SurTree::Node& c) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_LE(n.box.min[i], c.box.min[i]);
      EXPECT_GE(n.box.max[i], c.box.max[i]);
    }
    CheckNode(t, c);
  });
}

TEST(SurTreeTest, FlatBilinearGivesSixteenLeavesUnderFifteenInnerNodes) {
  Fixture fx(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Flat);
  const SurTree* t = treewalk::MadeTree(*fx.surf);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(GetSurSpace(*fx.surf), t);  // kept
  ASSERT_EQ(t->PatchCount(), 16);
  int inner = 0, leaves = 0, depth = 0;
  CountNodes(*t, t->root, inner, leaves, depth);
  EXPECT_EQ(inner, 15);
  EXPECT_EQ(leaves, 16);
  EXPECT_EQ(depth, 4);
  CheckNode(*t, t->root);
  // Patch (column 1, row 2): index 2 * 4 + 1, u over [0.25, 0.5], v over
  // [0.5, 0.75], corners counter-clockwise.
  const SurSpace& p = *t->Patch(9);
  EXPECT_EQ(p.made, 1);
  EXPECT_EQ(std::make_tuple(p.u0, p.u1, p.v0, p.v1), std::make_tuple(0.25, 0.5, 0.5, 0.75));
  EXPECT_EQ(p.c0, P3(0.25, 0.5, 0));
  EXPECT_EQ(p.c1, P3(0.5, 0.5, 0));
  EXPECT_EQ(p.c2, P3(0.5, 0.75, 0));
  EXPECT_EQ(p.c3, P3(0.25, 0.75, 0));
  // Oriented box: X along the first longest edge, Z = Y x X (down for this
  // counter-clockwise patch), enlarged by tan(5 deg) / 2 of the extents.
  EXPECT_EQ(p.Obb().valid, 1);
  EXPECT_EQ(p.Obb().origin, p.c0);
  EXPECT_EQ(p.Obb().x, P3(1, 0, 0));
  EXPECT_EQ(p.Obb().z, P3(0, 0, -1));
  EXPECT_EQ(p.Obb().y, P3(0, 1, 0));
  const double grow = 0.25 * std::tan(kPatchTurn) / 2;
  EXPECT_DOUBLE_EQ(p.Obb().local.min.x, -grow);
  EXPECT_DOUBLE_EQ(p.Obb().local.max.z, grow);
}

TEST(SurTreeTest, ZeroLengthSpanGivesFourColumnsThatNeverSplitInU) {
  // Degree 2 in U with the interior knot 0.5 doubled: three spans, the
  // middle one of zero length; a wavy V so that cells do split.
  Fixture fx(Knots(2, {0, 0, 0, 0.5, 0.5, 1, 1, 1}), Knots(3, {0, 0, 0, 0, 1, 1, 1, 1}), Wave);
  const SurTree* t = treewalk::MadeTree(*fx.surf);
  ASSERT_NE(t, nullptr);
  int zeroGrid = 0;
  for (int k = 0; k < 12 * 4; ++k)
    if (t->Patch(k)->u0 == t->Patch(k)->u1) {
      ++zeroGrid;
      EXPECT_EQ(t->Patch(k)->u0, 0.5);
    }
  EXPECT_EQ(zeroGrid, 4 * 4);
  EXPECT_GT(t->PatchCount(), 48);  // the wave splits somewhere
  // A U split of a zero-width patch would give two split children with
  // one rectangle.
  int splitZero = 0;
  std::function<void(const SurTree::Node&)> walk = [&](const SurTree::Node& n) {
    std::set<std::tuple<double, double, double, double>> seen;
    t->ForChildren(n, [&](const SurTree::Node& child) {
      const SurTree::Node* c = &child;
      walk(*c);
      if (!SurTree::IsPatchLeaf(*c) || c->index < 48) return;
      const SurSpace& p = *t->Patch(c->index);
      if (p.u0 != p.u1) return;
      ++splitZero;
      EXPECT_TRUE(seen.insert({p.u0, p.u1, p.v0, p.v1}).second) << p.v0 << " " << p.v1;
    });
  };
  walk(t->root);
  EXPECT_GT(splitZero, 0);
  CheckNode(*t, t->root);
}

TEST(SurTreeTest, ChordTurnAngle) {
  double a = -1;
  EXPECT_TRUE(ChordTurnAngle(a, P3(0, 0, 0), P3(1, 0, 0), P3(2, 1, 0), 1e-10));
  EXPECT_DOUBLE_EQ(a, std::acos(1 / std::sqrt(2.0)));
  // A chord half below the slack in every coordinate is not measured.
  a = -1;
  EXPECT_FALSE(ChordTurnAngle(a, P3(0, 0, 0), P3(5e-11, 5e-11, 0), P3(1, 1, 0), 1e-10));
  EXPECT_FALSE(ChordTurnAngle(a, P3(0, 0, 0), P3(1, 0, 0), P3(1, 9e-11, 0), 1e-10));
  EXPECT_EQ(a, -1);
}

// Chords through a point that is not finite have no direction; long chords
// turn as short ones do (2^700 scales exactly).
TEST(SurTreeTest, ChordTurnAngleOfNonFiniteAndLongChords) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  for (const V3& bad : {P3(nan, 0, 0), P3(0, inf, 0), P3(0, 0, -inf)}) {
    double a = -1;
    EXPECT_FALSE(ChordTurnAngle(a, P3(0, 0, 0), bad, P3(2, 1, 0), kPatchChordSlack));
    EXPECT_FALSE(ChordTurnAngle(a, bad, P3(1, 0, 0), P3(2, 1, 0), kPatchChordSlack));
    EXPECT_FALSE(ChordTurnAngle(a, P3(0, 0, 0), P3(1, 0, 0), bad, kPatchChordSlack));
    EXPECT_EQ(a, -1);
  }
  const double big = std::ldexp(1.0, 700);
  double a = -1;
  ASSERT_TRUE(ChordTurnAngle(a, P3(0, 0, 0), P3(big, 0, 0), P3(2 * big, big, 0), 1e-10));
  EXPECT_DOUBLE_EQ(a, std::acos(1 / std::sqrt(2.0)));
}

// Leaves and inner nodes of a tree and its deepest leaf below the root.
struct TreeShape {
  int inner = 0, leaves = 0, depth = 0;
};

TreeShape ShapeOf(const SurTree& t) {
  TreeShape shape;
  CountNodes(t, t.root, shape.inner, shape.leaves, shape.depth);
  return shape;
}

// Surfaces that are not finite somewhere, or whose coordinates square past
// the double range, or that turn at every scale: the tree is built within a
// small budget of storage, and as expected.
TEST(SurTreeTest, SplittingStopsAtNonFinitePointsOverflowAndTheFloor) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  // A quarter turn of a cylinder per span: splits in U only.
  const auto curved = [](double u, double v) {
    return V3{std::cos(1.5 * u), std::sin(1.5 * u), v};
  };
  auto plain = Probe(curved);
  const TreeShape reference = ShapeOf(*treewalk::MadeTree(*plain));
  const std::int32_t referencePatches = GetSurSpace(*plain)->PatchCount();
  ASSERT_GT(referencePatches, 16);

  const double big = std::ldexp(1.0, 700);
  struct Row {
    const char* what;
    std::function<V3(double, double)> f;
    std::int32_t patches;  // -1: the curved reference's
  } rows[] = {
      {"NaN beyond u = 0.6",
       [nan](double u, double v) {
         return V3{u > 0.6 ? nan : u, v, 0};
       },
       16},
      {"infinite beyond u = 0.6",
       [inf](double u, double v) {
         return V3{u, v, u > 0.6 ? inf : 0};
       },
       16},
      {"NaN everywhere",
       [nan](double, double) {
         return V3{nan, nan, nan};
       },
       16},
      {"the curved surface scaled by 2^700",
       [curved, big](double u, double v) { return curved(u, v) * big; }, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto s = Probe(r.f);
    std::int32_t patches = 0;
    TreeShape shape;
    const SurTree* t = nullptr;
    {
      ScopedMemBudget cap(std::size_t{256} << 10);
      t = treewalk::MadeTree(*s);
      ASSERT_NE(t, nullptr);
      patches = t->PatchCount();
      shape = ShapeOf(*t);
      EXPECT_EQ(cap.Refused(), 0u);
    }
    if (r.patches >= 0) {
      EXPECT_EQ(patches, r.patches);
      EXPECT_EQ(shape.leaves, 16);
    } else {
      EXPECT_EQ(patches, referencePatches);
      EXPECT_EQ(shape.leaves, reference.leaves);
      EXPECT_EQ(shape.depth, reference.depth);
      // The oriented boxes keep their axes too.
      const SurTree& near = *GetSurSpace(*plain);
      for (std::int32_t i = 0; i < patches && i < near.PatchCount(); ++i) {
        ASSERT_EQ(t->Patch(i)->Obb().x, near.Patch(i)->Obb().x) << i;
        ASSERT_EQ(t->Patch(i)->Obb().z, near.Patch(i)->Obb().z) << i;
      }
    }
  }

  // A cusp along u = 1/3 turns at every scale: only the patches near it
  // split, down to the parameter floor and never past the depth bound (four
  // levels of grid nodes above each grid patch).
  const auto cuspAt = [](double u, double v) { return V3{u, v, std::sqrt(std::fabs(u - 1.0 / 3))}; };
  // The budget is for the splitting: the storage a first tree of its size
  // takes (kept for the next build) and the scratch are made before it.
  {
    auto warm = Probe(cuspAt);
    treewalk::MadeTree(*warm);
  }
  auto cusp = Probe(cuspAt);
  std::int32_t patches = 0;
  TreeShape shape;
  {
    ScopedMemBudget cap(std::size_t{256} << 10);
    const SurTree* t = treewalk::MadeTree(*cusp);
    patches = t->PatchCount();
    shape = ShapeOf(*t);
    EXPECT_EQ(cap.Refused(), 0u);
  }
  EXPECT_GT(patches, 16);
  EXPECT_LE(shape.depth, 4 + kPatchMaxDepth);
  // A few patches per level along the cusp, not a number growing with 2^depth.
  EXPECT_LE(patches, 16 + 16 * kPatchMaxDepth);
}

// A bilinear square whose bottom edge bends by slope k at u = 0.125 inside
// the first cell and, with bendLeft, whose left edge does the same at v =
// 0.125.
std::function<V3(double, double)> Bent(double k, bool bendLeft) {
  return [k, bendLeft](double u, double v) {
    double z = 0;
    if (v == 0 && u <= 0.25) z += k * std::min(u, 0.25 - u);
    if (bendLeft && u == 0 && v <= 0.25) z += k * std::min(v, 0.25 - v);
    return V3{u, v, z};
  };
}

// The slope at which the bottom turn of the first cell is exactly 5 degrees
// as the tree measures it.
double ExactSlope() {
  double lo = 0, hi = 1;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    double a = 0;
    const auto f = Bent(mid, false);
    ChordTurnAngle(a, f(0, 0), f(0.125, 0), f(0.25, 0), kPatchChordSlack);
    (a < kPatchTurn ? lo : hi) = mid;
  }
  return hi;
}

TEST(SurTreeTest, SplitsOnlyAboveFiveDegreesAndSharesTheGridsEdgeMidpoints) {
  // acos cannot land on 5 degrees exactly: the largest measured turn not
  // above it keeps the cell whole, the next slope up splits it.
  const double k = ExactSlope();
  double below = k;
  for (;;) {
    const auto f = Bent(below, false);
    double a = 0;
    ASSERT_TRUE(ChordTurnAngle(a, f(0, 0), f(0.125, 0), f(0.25, 0), kPatchChordSlack));
    if (a <= kPatchTurn) break;
    below = std::nextafter(below, 0.0);
  }
  // Grid: c2 for every patch, c0 and c1 in row 0, c3 in column 0. The
  // grid's edge midpoints are taken once for both patches beside an edge:
  // four columns of five rows of edges along U, five of four along V. A grid
  // patch that splits keeps its four for its split; its children share the
  // midpoints of the edges between them (one edge across U alone, four
  // when both split).
  const int grid = 16 + 2 * 4 + 4;
  const int midpoints = 4 * 5 + 5 * 4;
  struct Case {
    double slope;
    bool bendLeft;
    int patches;
    int calls;
  };
  const double more = k * 1.0001;
  const Case cases[] = {
      {0, false, 16, grid + midpoints},
      {below, false, 16, grid + midpoints},                  // up to 5 degrees
      {more, false, 18, grid + midpoints + 2 * 4 - 1},       // U only: two children
      {more, true, 20, grid + midpoints + 1 + 4 * 4 - 4},    // both: centre, four
  };
  for (const Case& c : cases) {
    auto s = Probe(Bent(c.slope, c.bendLeft));
    s->calls = 0;
    const SurTree* t = treewalk::MadeTree(*s);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->PatchCount(), c.patches) << c.slope << " " << c.bendLeft;
    EXPECT_EQ(s->calls, c.calls) << c.slope << " " << c.bendLeft;
    CheckNode(*t, t->root);
  }
  // The U split of the first cell: [0, 0.125] then [0.125, 0.25], corners
  // taken from the parent and the edge midpoints.
  auto s = Probe(Bent(more, false));
  const SurTree* t = treewalk::MadeTree(*s);
  ASSERT_NE(t->Patch(17), nullptr);
  const SurSpace& a = *t->Patch(16);
  const SurSpace& b = *t->Patch(17);
  EXPECT_EQ(std::make_tuple(a.u0, a.u1, a.v0, a.v1), std::make_tuple(0.0, 0.125, 0.0, 0.25));
  EXPECT_EQ(std::make_tuple(b.u0, b.u1, b.v0, b.v1), std::make_tuple(0.125, 0.25, 0.0, 0.25));
  EXPECT_EQ(a.c1, b.c0);
  EXPECT_EQ(a.c1, s->f(0.125, 0));
  EXPECT_EQ(a.c2, P3(0.125, 0.25, 0));
}

// A surface of kind S evaluated through its own PointAt, point by point.
template <class S>
class PointByPoint : public S {
 public:
  using S::S;
  void PointAt(Vec3<double>& out, double u, double v) const override {
    ++calls;
    S::PointAt(out, u, v);
  }
  mutable int calls = 0;
};

// The patches (every span made), their boxes and the tree's shape, compared
// bit for bit; the leaf radius bound too when both bound their spans alike.
void ExpectSameTree(const SurTree& a, const SurTree& b, bool sameBound = true) {
  a.MakeAll();
  b.MakeAll();
  ASSERT_EQ(a.PatchCount(), b.PatchCount());
  std::vector<std::int32_t> ids;
  a.ForEachPatch([&](std::int32_t id, const SurSpace&) { ids.push_back(id); });
  ASSERT_EQ(static_cast<std::int32_t>(ids.size()), a.PatchCount());
  for (std::int32_t i : ids) {
    ASSERT_NE(b.Patch(i), nullptr) << i;
    const SurSpace& p = *a.Patch(i);
    const SurSpace& q = *b.Patch(i);
    ASSERT_EQ(std::make_tuple(p.u0, p.u1, p.v0, p.v1), std::make_tuple(q.u0, q.u1, q.v0, q.v1))
        << i;
    ASSERT_EQ(p.c0, q.c0) << i;
    ASSERT_EQ(p.c1, q.c1) << i;
    ASSERT_EQ(p.c2, q.c2) << i;
    ASSERT_EQ(p.c3, q.c3) << i;
    ASSERT_EQ(p.Obb().local.min, q.Obb().local.min) << i;
    ASSERT_EQ(p.Obb().local.max, q.Obb().local.max) << i;
  }
  const TreeShape sa = ShapeOf(a), sb = ShapeOf(b);
  EXPECT_EQ(std::make_tuple(sa.inner, sa.leaves, sa.depth),
            std::make_tuple(sb.inner, sb.leaves, sb.depth));
  if (sameBound) {
    EXPECT_EQ(a.leafRadius, b.leafRadius);
  }
}

double Weight(int i, int j) {
  return 0.5 + 0.25 * ((i * 7 + j * 3) % 5);
}

// A plain or weighted grid surface takes its grid points from basis values
// made once per cell parameter: the tree is the one its PointAt gives, bit
// for bit. Uneven knots make the quarter cells' ends round differently from
// the next span's start; the waves make the turn test split.
TEST(SurTreeTest, CellPointsAreThePointsOfPointAt) {
  const BKnot<double> ku = Knots(3, {0, 0, 0, 0, 0.1, 1.0 / 3, 0.37, 0.7, 0.7, 1, 1, 1, 1});
  const BKnot<double> kv = Knots(2, {0.3, 0.3, 0.3, 0.9, 1.1, 2.0 / 3 + 1, 2.9, 2.9, 2.9});
  {
    Fixture fx(ku, kv);
    PointByPoint<BezierSurface> slow(fx.model.get());
    slow.CopyFrom(*fx.surf);
    slow.UpdateBox();
    // The control points bound this surface's spans, not the other's.
    const SurTree* t = treewalk::MadeTree(*fx.surf);
    ASSERT_GT(t->PatchCount(), 24 * 16);  // the grid and splits
    ExpectSameTree(*t, *GetSurSpace(slow), false);
    CheckNode(*t, t->root);  // the span bounds hold the patches
    EXPECT_GT(slow.calls, 0);
  }
  {
    RationalFixture fx(ku, kv, Wave, Weight);
    PointByPoint<NurbsSurface> slow(fx.model.get());
    slow.CopyFrom(*fx.surf);
    slow.UpdateBox();
    const SurTree* t = treewalk::MadeTree(*fx.surf);
    ASSERT_GT(t->PatchCount(), 24 * 16);
    ExpectSameTree(*t, *GetSurSpace(slow), false);
    CheckNode(*t, t->root);
  }
}

// A dropped tree's storage serves the next build: a smaller tree, a larger
// one and an empty one built in it are those built in new storage.
TEST(SurTreeTest, TreesBuiltInADroppedTreesStorageAreTheSame) {
  const BKnot<double> k6 = UniformCubic(9), k2 = Cubic01();
  const auto build = [](Fixture& fx) { return GetSurSpace(*fx.surf); };
  for (const auto& [big, small] : {std::make_pair(k6, k2), std::make_pair(k2, k6)}) {
    Fixture dropped(big, big), reused(small, small), fresh(small, small);
    ASSERT_NE(build(dropped), nullptr);
    dropped.surf->Update();  // its storage is kept
    const SurTree* a = build(reused);
    const SurTree* b = build(fresh);
    ASSERT_NE(a, b);
    ExpectSameTree(*a, *b);
    CheckNode(*a, a->root);
  }
  Fixture dropped(k6, k6), empty(k2, k2);
  ASSERT_NE(build(dropped), nullptr);
  dropped.surf.reset();  // so is a destroyed surface's
  empty.surf->knotV = Knots(1, {0, 0});
  empty.surf->Update();
  const SurTree* t = build(empty);
  t->MakeAll();
  EXPECT_EQ(t->PatchCount(), 0);
  EXPECT_TRUE(t->root.IsLeaf());
  EXPECT_FALSE(t->root.box.IsValid());
  EXPECT_EQ(t->leafRadius, 0);
}

// Mismatches between the tree's kept oriented boxes and those made afresh
// from the patches' corners.
int KeptObbMismatches(const SurTree& t) {
  int bad = 0;
  t.MakeAll();
  t.ForEachPatch([&](std::int32_t i, const SurSpace& p) {
    const GSurObb3 kept = t.PatchObb(i), made = p.Obb();
    if (!(kept.valid == made.valid && kept.origin == made.origin && kept.x == made.x &&
          kept.y == made.y && kept.z == made.z && kept.local.min == made.local.min &&
          kept.local.max == made.local.max))
      ++bad;
  });
  return bad;
}

// The oriented boxes kept for one build never answer for the next one in
// the same storage, and threads reading them at once all get the boxes of
// the corners.
TEST(SurTreeTest, KeptOrientedBoxesAreThoseOfTheCurrentBuild) {
  const BKnot<double> k6 = UniformCubic(9), k2 = Cubic01();
  Fixture dropped(k6, k6), reused(k2, k2);
  const SurTree* a = GetSurSpace(*dropped.surf);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(KeptObbMismatches(*a), 0);  // every entry made and kept
  dropped.surf->Update();               // its storage, boxes included, is kept
  const SurTree* b = GetSurSpace(*reused.surf);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b, a);  // the same storage
  EXPECT_EQ(KeptObbMismatches(*b), 0);
  EXPECT_EQ(b->PatchObb(-1).valid, 0);
  EXPECT_EQ(b->PatchObb(INT32_MAX).valid, 0);

  reused.surf->Update();
  const SurTree* c = GetSurSpace(*dropped.surf);
  std::vector<int> bad(8, -1);
  std::vector<std::thread> readers;
  for (int k = 0; k < 8; ++k) readers.emplace_back([&, k] { bad[k] = KeptObbMismatches(*c); });
  for (std::thread& r : readers) r.join();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(bad[k], 0) << k;
}

// A span's patches are made by the first query that reaches it: queries on
// several threads at once over one new tree make each span once, and give
// the feet and the tree that one thread gives.
TEST(SurTreeTest, SpansMadeByQueriesOnSeveralThreadsAreThoseOfOneThread) {
  const BKnot<double> k = UniformCubic(12);
  Fixture shared(k, k), alone(k, k);
  std::vector<V3> points;
  for (int i = 0; i < 24; ++i)
    points.push_back(P3(0.37 * i, 0.29 * ((i * 7) % 24), 0.4 * std::sin(0.9 * i)));
  const SurTree* t = GetSurSpace(*shared.surf);
  ASSERT_NE(t, nullptr);
  EXPECT_LT(t->PatchCount(), 16);  // no span made before a query reaches it
  constexpr int kThreads = 8;
  std::vector<std::vector<SurFootPnt>> feet(kThreads, std::vector<SurFootPnt>(points.size()));
  std::vector<int> missed(kThreads, 0);
  std::vector<std::thread> readers;
  for (int n = 0; n < kThreads; ++n)
    readers.emplace_back([&, n] {
      // Each thread in its own order, the last two walking every span.
      for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t at = (i + 3 * n) % points.size();
        if (!shared.surf->ClosestPoint(feet[n][at], points[at], 100)) ++missed[n];
      }
      if (n >= kThreads - 2) missed[n] += KeptObbMismatches(*t);
    });
  for (std::thread& r : readers) r.join();
  for (std::size_t i = 0; i < points.size(); ++i) {
    SurFootPnt one;
    ASSERT_TRUE(alone.surf->ClosestPoint(one, points[i], 100)) << i;
    for (int n = 0; n < kThreads; ++n) {
      EXPECT_EQ(feet[n][i].uv, one.uv) << n << " " << i;
      EXPECT_EQ(feet[n][i].pos, one.pos) << n << " " << i;
    }
  }
  for (int n = 0; n < kThreads; ++n) EXPECT_EQ(missed[n], 0) << n;
  ExpectSameTree(*t, *treewalk::MadeTree(*alone.surf));
}

TEST(SurTreeTest, NoSpanGivesAnEmptyTreeAndNoFoot) {
  Fixture fx(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}), Flat);
  fx.surf->knotV = Knots(1, {0, 0});
  fx.surf->Update();
  const SurTree* t = GetSurSpace(*fx.surf);
  ASSERT_NE(t, nullptr);
  t->MakeAll();
  EXPECT_EQ(t->PatchCount(), 0);
  EXPECT_TRUE(t->root.IsLeaf());
  EXPECT_FALSE(t->root.box.IsValid());
  SurFootPnt r;
  EXPECT_FALSE(fx.surf->ClosestPoint(r, P3(0, 0, 0), 10));
  double o = 5;
  fx.surf->IntersectRay(r, o, {P3(0.5, 0.5, 1), P3(0, 0, -1)}, 0.01);
  EXPECT_EQ(r.uv.x, DBL_MAX);
}

TEST(SurTreeTest, UpdateAndReverseRebuildTheTree) {
  Fixture fx(Cubic01(), Cubic01());
  SurFootPnt r;
  const V3 q = P3(1.2, 0.6, 3);
  ASSERT_TRUE(fx.surf->ClosestPoint(r, q, 10));
  const Vec2<double> before = r.uv;
  ASSERT_NE(fx.surf->tree.Get(), nullptr);
  // Lift every control point by 1: the foot follows.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) fx.surf->grid(i, j).pos.z += 1;
  fx.surf->Update();
  EXPECT_EQ(fx.surf->tree.Get(), nullptr);
  SurFootPnt lifted;
  ASSERT_TRUE(fx.surf->ClosestPoint(lifted, q + P3(0, 0, 1), 10));
  V3 on{0, 0, 0};
  fx.surf->PointAt(on, lifted.uv.x, lifted.uv.y);
  EXPECT_LT(Dist(on, lifted.pos), 1e-12);
  EXPECT_NEAR(lifted.uv.x, before.x, 1e-6);
  EXPECT_NEAR(lifted.uv.y, before.y, 1e-6);
  // Reversing U mirrors the foot's u.
  GetSurSpace(*fx.surf);
  fx.surf->Reverse();
  EXPECT_EQ(fx.surf->tree.Get(), nullptr);
  SurFootPnt rev;
  ASSERT_TRUE(fx.surf->ClosestPoint(rev, q + P3(0, 0, 1), 10));
  EXPECT_NEAR(rev.uv.x, 1 - before.x, 1e-6);
  EXPECT_NEAR(rev.uv.y, before.y, 1e-6);
}

}  // namespace
