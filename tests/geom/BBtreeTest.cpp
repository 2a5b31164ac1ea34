#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geom/BBtree.h"
#include "geom/BSeg3.h"
#include "geom/SegBB.h"
#include "geom/SplineFixture.h"
#include "geom/TestCurve.h"

using V3 = Vec3<double>;
using Tree = BBtree<double>;
using Range = SegBB<double>::Range;

namespace {

Bubble3<double> Sphere(V3 c, double r) {
  Bubble3<double> b;
  b.kind = 6;
  b.centre = c;
  b.radius = r;
  b.radius2 = r * r;
  return b;
}

// Ranges with the given chord spheres only.
void AddRanges(SegBB<double>::Ranges& ranges, const std::vector<Bubble3<double>>& spheres) {
  for (const Bubble3<double>& s : spheres) {
    Range r;
    r.t0 = r.t1 = 0;
    r.bubble = s;
    ranges.Add(r);
  }
}

int Depth(const Tree& node) {
  int d = 0;
  for (const Tree* c : node.children) d = std::max(d, 1 + Depth(*c));
  return d;
}

// Every node's sphere contains its children's.
bool Encloses(const Tree& node) {
  for (const Tree* c : node.children) {
    const double gap = Length(c->bubble.centre - node.bubble.centre) + c->bubble.radius;
    if (gap > node.bubble.radius * (1 + 1e-12) + 1e-12 || !Encloses(*c)) return false;
  }
  return true;
}

TestCurve Arch() {
  return TestCurve({{0, 0, 0}, {1, 3, 0}, {2, 3, 0}, {3, 0, 0}});
}

}  // namespace

TEST(Bubble3, Enclose) {
  // Already inside, or the same sphere: unchanged.
  Bubble3<double> a = Sphere({0, 0, 0}, 5);
  Bubble3<double>::Enclose(a, Sphere({1, 0, 0}, 2));
  EXPECT_EQ(a.centre, (V3{0, 0, 0}));
  EXPECT_EQ(a.radius, 5);
  Bubble3<double>::Enclose(a, Sphere({0, 0, 0}, 5));
  EXPECT_EQ(a.radius, 5);
  EXPECT_EQ(a.radius2, 25);
  // Inside the other: takes it, keeps its own kind.
  Bubble3<double> b = Sphere({1, 0, 0}, 1);
  b.kind = 2;
  Bubble3<double>::Enclose(b, Sphere({0, 0, 0}, 4));
  EXPECT_EQ(b.centre, (V3{0, 0, 0}));
  EXPECT_EQ(b.radius, 4);
  EXPECT_EQ(b.radius2, 16);
  EXPECT_EQ(b.kind, 2);
  // Apart: the smallest sphere around both.
  Bubble3<double> c = Sphere({0, 0, 0}, 1);
  Bubble3<double>::Enclose(c, Sphere({4, 0, 0}, 1));
  EXPECT_EQ(c.centre, (V3{2, 0, 0}));
  EXPECT_EQ(c.radius, 3);
  EXPECT_EQ(c.radius2, 9);
}

TEST(BBtree, BuildShapes) {
  SegBB<double> one;
  AddRanges(one.ranges, {Sphere({1, 2, 3}, 0.5)});
  SegBB<double>::BuildNode(one.root, one.ranges, 0, 0);
  EXPECT_TRUE(one.root.IsLeaf());
  EXPECT_EQ(one.root.index, 0);
  EXPECT_EQ(one.root.bubble.kind, 6);
  EXPECT_EQ(one.root.box.min, (V3{0.5, 1.5, 2.5}));
  EXPECT_EQ(one.root.box.max, (V3{1.5, 2.5, 3.5}));
  EXPECT_TRUE(one.root.box.IsValid());

  SegBB<double> three;
  AddRanges(three.ranges, {Sphere({0, 0, 0}, 1), Sphere({2, 0, 0}, 1), Sphere({4, 0, 0}, 1)});
  SegBB<double>::BuildNode(three.root, three.ranges, 0, 2);
  EXPECT_EQ(three.root.index, -1);
  ASSERT_EQ(three.root.children.GetCount(), 2);
  const Tree& left = *three.root.children[0];
  const Tree& right = *three.root.children[1];
  ASSERT_EQ(left.children.GetCount(), 2);
  EXPECT_EQ(left.children[0]->index, 0);
  EXPECT_EQ(left.children[1]->index, 1);
  EXPECT_TRUE(right.IsLeaf());
  EXPECT_EQ(right.index, 2);
  EXPECT_EQ(three.root.bubble.centre, (V3{2, 0, 0}));
  EXPECT_EQ(three.root.bubble.radius, 3);
  EXPECT_TRUE(Encloses(three.root));
}

TEST(BBtree, Walks) {
  SegBB<double> a, b;
  AddRanges(a.ranges, {Sphere({0, 0, 0}, 1), Sphere({10, 0, 0}, 1)});
  SegBB<double>::BuildNode(a.root, a.ranges, 0, 1);
  AddRanges(b.ranges, {Sphere({3.5, 0, 0}, 2), Sphere({20, 0, 0}, 1), Sphere({30, 0, 0}, 1)});
  SegBB<double>::BuildNode(b.root, b.ranges, 0, 2);
  // Spheres that touch exactly at r1 + r2 + tol count.
  DynamicArray<BBpair> pairs;
  EXPECT_EQ(Tree::CollectPairs(pairs, a.root, b.root, 0.5), 1);
  EXPECT_EQ(pairs[0].first, 0);
  EXPECT_EQ(pairs[0].second, 0);
  pairs.Clear();
  EXPECT_EQ(Tree::CollectPairs(pairs, a.root, b.root, 0.4999), 0);

  DynamicArray<IdT<double>> near;
  Tree::CollectNearPoint(b.root, near, {20, 3, 0}, 2);
  ASSERT_EQ(near.GetCount(), 1);
  EXPECT_EQ(near[0].id, 1);
  EXPECT_EQ(near[0].value, 9);
  near.Clear();
  Tree::CollectNearPoint(b.root, near, {20, 3, 0}, 1.9);
  EXPECT_EQ(near.GetCount(), 0);

  DynamicArray<std::int32_t> along;
  EXPECT_EQ(Tree::CollectNearSegment(b.root, along, {20, 2, 0}, {30, 2, 0}, 1), 2);
  EXPECT_EQ(along[0], 1);
  EXPECT_EQ(along[1], 2);
  along.Clear();
  // A zero-length piece is its point.
  EXPECT_EQ(Tree::CollectNearSegment(b.root, along, {30, 2, 0}, {30, 2, 0}, 0.9), 0);
}

TEST(BBtree, RayWalkIn2D) {
  BBtree2<double> root;
  for (int i = 0; i < 2; ++i) {
    auto* leaf = new BBtree2<double>();
    leaf->index = i;
    leaf->box.min = {i * 10.0, 0};
    leaf->box.max = {i * 10.0 + 2, 4};
    leaf->box.valid = 1;
    root.children.Append(leaf);
  }
  root.box.min = {0, 0};
  root.box.max = {12, 4};
  root.box.valid = 1;
  DynamicArray<IdT<double>> hits;
  BBtree2<double>::CollectNearRay(root, hits, {5, 1}, 0);
  ASSERT_EQ(hits.GetCount(), 1);
  EXPECT_EQ(hits[0].id, 1);
  EXPECT_EQ(hits[0].value, 1);
  hits.Clear();
  BBtree2<double>::CollectNearRay(root, hits, {-1, 5}, 1);  // touches the top within tol
  EXPECT_EQ(hits.GetCount(), 2);
  DynamicArray<IdT<double>> near;
  BBtree2<double>::CollectNearPoint(root, near, {1, 1}, 0);
  EXPECT_EQ(near.GetCount(), 0);  // the leaves' circles are empty
}

TEST(SegBB, LineHasNoTreeAndTheTreeIsKept) {
  LSeg3<double> line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(line.GetSegBB(), nullptr);
  TestCurve c = Arch();
  SegBB<double>* bb = c.GetSegBB();
  ASSERT_NE(bb, nullptr);
  EXPECT_EQ(c.GetSegBB(), bb);
  EXPECT_EQ(c.tree.GetCounter()->count, 0);  // the build's own hold is given back
  c.UpdateBounds();
  EXPECT_EQ(c.tree.Get(), nullptr);
  EXPECT_NE(c.GetSegBB(), nullptr);
}

TEST(SegBB, RangesOfACubic) {
  TestCurve c = Arch();
  const SegBB<double>& bb = *c.GetSegBB();
  const int n = bb.ranges.GetCount();
  EXPECT_GE(n, 8);
  EXPECT_EQ(bb.ranges[0].t0, 0);
  EXPECT_EQ(bb.ranges[n - 1].t1, 1);
  for (int i = 0; i < n; ++i) {
    const Range& r = bb.ranges[i];
    EXPECT_LT(r.t0, r.t1);
    if (i > 0) {
      EXPECT_EQ(r.t0, bb.ranges[i - 1].t1);
    }
    // Each piece turns by at most 5 degrees (the arch has no inflection).
    const double turn =
        std::acos(std::min(1.0, Dot(Unit(r.startRay.direction), Unit(r.endRay.direction))));
    EXPECT_LE(turn, 0.08726646259971647 + 1e-12) << i;
    EXPECT_EQ(r.bubble.kind, 6);
    EXPECT_EQ(r.bubble.radius, Length(r.bubble.centre - r.startRay.origin));
    // A bent piece has a box: its frame runs along the chord.
    EXPECT_EQ(r.obb.valid, 1) << i;
    EXPECT_NEAR(Dot(r.obb.frame.xAxis, Unit(r.obb.end - r.obb.start)), 1, 1e-12);
  }
  // Balanced: depth ceil(log2 n); spheres nest.
  EXPECT_EQ(Depth(bb.root), static_cast<int>(std::ceil(std::log2(n))));
  EXPECT_TRUE(Encloses(bb.root));
}

TEST(SegBB, RangeCounts) {
  // Two points: one range per non-empty span.
  TestCurve two(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(two.GetSegBB()->ranges.GetCount(), 1);
  // A straight cubic: eight pieces, parallel tangents, no box.
  TestCurve straight({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const SegBB<double>& s = *straight.GetSegBB();
  ASSERT_EQ(s.ranges.GetCount(), 8);
  EXPECT_EQ(s.ranges[0].obb.valid, 0);
  EXPECT_EQ(s.ranges[0].bubble.radius, 3.0 / 16);
  // A zero span adds nothing.
  TestCurve rep(3, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1},
                {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
  EXPECT_EQ(rep.GetSegBB()->ranges.GetCount(), 16);
}

TEST(SegBB, CollapsedSegmentsGetAPointRange) {
  // All control points one model point.
  TestCurve same({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  for (PntPos<double>& r : same.refs) {
    r.kind = 3;
    r.index = 8;
  }
  const SegBB<double>& a = *same.GetSegBB();
  ASSERT_EQ(a.ranges.GetCount(), 1);
  EXPECT_EQ(a.ranges[0].bubble.radius, 0);
  EXPECT_EQ(a.ranges[0].bubble.centre, (V3{1, 2, 3}));
  EXPECT_EQ(a.ranges[0].obb.valid, 0);
  EXPECT_TRUE(a.root.IsLeaf());
  // Spans that all have zero length: no piece to cut, the first point.
  TestCurve flat(3, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
                 {{4, 0, 0}, {1, 3, 0}, {2, 3, 0}, {3, 0, 0}});
  const SegBB<double>& b = *flat.GetSegBB();
  ASSERT_EQ(b.ranges.GetCount(), 1);
  EXPECT_EQ(b.ranges[0].bubble.centre, (V3{4, 0, 0}));
  EXPECT_EQ(b.ranges[0].t0, 0.5);
}

TEST(SegObb3, FrameAndBox) {
  SegObb3<double> o;
  o.Set({{0, 0, 0}, {1, 1, 0}}, {{2, 0, 0}, {1, -1, 0}});
  ASSERT_EQ(o.valid, 1);
  EXPECT_EQ(o.footStart, (V3{1, 1, 0}));
  EXPECT_EQ(o.footEnd, (V3{1, 1, 0}));
  EXPECT_EQ(o.apex, (V3{1, 1, 0}));
  EXPECT_EQ(o.frame.xAxis, (V3{1, 0, 0}));
  EXPECT_EQ(o.box.min.x, 0);
  EXPECT_EQ(o.box.max.x, 2);
  EXPECT_NEAR(std::fabs(o.box.max.y - o.box.min.y), 1, 1e-15);
  // Parallel tangents: no box.
  SegObb3<double> p;
  p.Set({{0, 0, 0}, {1, 0, 0}}, {{2, 1, 0}, {2, 0, 0}});
  EXPECT_EQ(p.valid, 0);
  // No plane through the points: the identity frame.
  CSys<double> f;
  f.origin = {5, 5, 5};
  EXPECT_FALSE(CSys<double>::FromTriangle(f, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}));
  EXPECT_EQ(f.origin, (V3{0, 0, 0}));
  EXPECT_EQ(f.zAxis, (V3{0, 0, 1}));
  EXPECT_TRUE(CSys<double>::FromTriangle(f, {0, 0, 0}, {0, 2, 0}, {0, 0, 3}));
  EXPECT_EQ(f.xAxis, (V3{0, 1, 0}));
  EXPECT_EQ(f.zAxis, (V3{1, 0, 0}));
}

TEST(SegBB, NodesBelowTheRootLieInOneBlock) {
  TestCurve c = Arch();
  const SegBB<double>& bb = *c.GetSegBB();
  const int n = bb.ranges.GetCount();
  ASSERT_GE(n, 2);
  ASSERT_EQ(bb.root.children.GetCount(), 2);
  // 2n - 2 nodes from the root's first child on; each inner node's two
  // children are neighbours in the block.
  const Tree* first = bb.root.children[0];
  int leaves = 0;
  std::vector<const Tree*> open{&bb.root};
  while (!open.empty()) {
    const Tree* node = open.back();
    open.pop_back();
    if (node->IsLeaf()) {
      ++leaves;
      continue;
    }
    ASSERT_EQ(node->children.GetCount(), 2);
    EXPECT_EQ(node->children[1], node->children[0] + 1);
    for (const Tree* child : node->children) {
      EXPECT_GE(child - first, 0);
      EXPECT_LT(child - first, 2 * n - 2);
      open.push_back(child);
    }
  }
  EXPECT_EQ(leaves, n);
}

namespace {

// A cubic zigzag through n control points, amplitude h.
void Zigzag(BSeg3<double>& s, int n, double h) {
  s.SetPointCount(n);
  for (int i = 0; i < n; ++i) s.points[i].SetFree({double(i), i % 2 == 0 ? -h : h, 0.1 * i});
  s.knots.Init(3, false, n);
  s.UpdateBounds();
}

// The same ranges and the same tree, field by field.
void ExpectSameTree(const SegBB<double>& a, const SegBB<double>& b) {
  ASSERT_EQ(a.ranges.GetCount(), b.ranges.GetCount());
  for (int i = 0; i < a.ranges.GetCount(); ++i) {
    const Range &ra = a.ranges[i], &rb = b.ranges[i];
    EXPECT_EQ(ra.t0, rb.t0) << i;
    EXPECT_EQ(ra.t1, rb.t1) << i;
    EXPECT_EQ(ra.startRay.origin, rb.startRay.origin) << i;
    EXPECT_EQ(ra.endRay.direction, rb.endRay.direction) << i;
    EXPECT_EQ(ra.bubble.centre, rb.bubble.centre) << i;
    EXPECT_EQ(ra.obb.valid, rb.obb.valid) << i;
    EXPECT_EQ(ra.obb.apex, rb.obb.apex) << i;
    EXPECT_EQ(ra.obb.box.max, rb.obb.box.max) << i;
  }
  std::vector<const Tree*> na{&a.root}, nb{&b.root};
  while (!na.empty()) {
    const Tree* p = na.back();
    const Tree* q = nb.back();
    na.pop_back();
    nb.pop_back();
    EXPECT_EQ(p->index, q->index);
    EXPECT_EQ(p->bubble.centre, q->bubble.centre);
    EXPECT_EQ(p->bubble.radius, q->bubble.radius);
    EXPECT_EQ(p->box.max, q->box.max);
    ASSERT_EQ(p->children.GetCount(), q->children.GetCount());
    for (const Tree* c : p->children) na.push_back(c);
    for (const Tree* c : q->children) nb.push_back(c);
  }
}

}  // namespace

// A changed segment builds its tree again in the storage of the one it
// released: shrinking, growing and reshaping give exactly a fresh build,
// whatever kind of node (leaf or inner) each kept node was before, and a
// mirrored shape (the same count of ranges, so the same links) gets its own
// spheres.
TEST(SegBB, RebuildInKeptStorageMatchesAFreshBuild) {
  BSeg3<double> kept;
  Zigzag(kept, 24, 1);
  const SegBB<double>* first = kept.GetSegBB();
  ASSERT_NE(first, nullptr);
  const struct {
    int n;
    double h;
  } shapes[] = {{7, 1}, {5, 0.3}, {30, 2}, {24, 1}, {24, -1}, {4, 0}};  // 24, -1: the count kept
  for (const auto& shape : shapes) {
    Zigzag(kept, shape.n, shape.h);
    EXPECT_EQ(kept.tree.Get(), nullptr);
    BSeg3<double> fresh;
    Zigzag(fresh, shape.n, shape.h);
    const SegBB<double>* again = kept.GetSegBB();
    EXPECT_EQ(again, first);  // the released tree's storage is reused
    ExpectSameTree(*again, *fresh.GetSegBB());
  }
}

// A built tree leaves its oriented boxes for later; whoever reads a range
// through the array (by index or in a loop) gets the box of its two rays.
TEST(SegBB, OrientedBoxesAreMadeWhenFirstRead) {
  BSeg3<double> s;
  Zigzag(s, 9, 1);
  const SegBB<double>& bb = *s.GetSegBB();
  const int n = bb.ranges.GetCount();
  ASSERT_GT(n, 8);
  for (int i = 0; i < n; ++i) EXPECT_EQ(bb.ranges.Peek(i).obbLater, 1) << i;
  auto expectMade = [](const Range& r) {
    SegObb3<double> o;
    o.Set(r.startRay, r.endRay);
    EXPECT_EQ(r.obbLater, 0);
    EXPECT_EQ(r.obb.valid, o.valid);
    EXPECT_EQ(r.obb.footStart, o.footStart);
    EXPECT_EQ(r.obb.frame.zAxis, o.frame.zAxis);
    EXPECT_EQ(r.obb.box.min, o.box.min);
  };
  expectMade(bb.ranges[3]);
  EXPECT_EQ(bb.ranges.Peek(4).obbLater, 1);  // only the range read
  for (const Range& r : bb.ranges) expectMade(r);
}

// Every range's end rays are the segment's own point and derivative at its
// parameters, bit for bit: across a repeated knot the derivative is the next
// span's, as a plain evaluation gives it; rational kinds too.
TEST(SegBB, RangeRaysAreTheSegmentsOwnEvaluation) {
  for (const Spline& fixture : ClampedFixtures()) {
    const std::unique_ptr<BSeg3<double>> b = MakeBSeg(fixture);
    std::unique_ptr<Seg3<double>> n(Seg3<double>::CopyAsKind(*b, 2, 0));
    n->SetPointWeight(1, 0.5);
    n->UpdateBounds();
    const Seg3<double>* segs[] = {b.get(), n.get()};
    for (const Seg3<double>* seg : segs) {
      const SegBB<double>* bb = seg->GetSegBB();
      ASSERT_NE(bb, nullptr) << fixture.name;
      for (int i = 0; i < bb->ranges.GetCount(); ++i) {
        const Range& r = bb->ranges.Peek(i);
        PntVec<double> s, e;
        seg->PointDerivAt(s, r.t0);
        seg->PointDerivAt(e, r.t1);
        EXPECT_EQ(r.startRay.origin, s.p) << fixture.name << " " << i;
        EXPECT_EQ(r.startRay.direction, s.v) << fixture.name << " " << i;
        EXPECT_EQ(r.endRay.origin, e.p) << fixture.name << " " << i;
        EXPECT_EQ(r.endRay.direction, e.v) << fixture.name << " " << i;
      }
    }
  }
}
