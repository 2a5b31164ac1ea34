#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geom/BSeg3.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetLoop.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Set = PlanarLoops<CSys<double>>;

const CSys<double> kWorld;

std::unique_ptr<Set> Trace(Nurbs& m) {
  return opsfix::TraceXY(m);
}

// Distances by edge index: edge e gets dists[e] (one value).
OffsetDistTable Table(std::initializer_list<double> dists) {
  return opsfix::DistTable(std::vector<double>(dists));
}

std::vector<OSeg*> Ring(const OffsetLoop& loop) {
  std::vector<OSeg*> out;
  OSeg::Link at = loop.head;
  while (OSeg* s = at.Get()) {
    out.push_back(s);
    at = s->next;
    if (at == loop.head || out.size() > 100) break;
  }
  return out;
}

V3 Start(const Seg& s) {
  V3 p{};
  s.PointAt(p, s.StartParam());
  return p;
}
V3 End(const Seg& s) {
  V3 p{};
  s.PointAt(p, s.EndParam());
  return p;
}

TEST(OffsetLoops, BuildAllChoosesTheSidesByLoopKind) {
  auto square = opsfix::TenSquare();
  auto set = Trace(*square);
  ASSERT_EQ(set->counterClockwise.GetCount(), 1);
  ASSERT_EQ(set->other.GetCount(), 1);
  const OffsetDistTable plus = Table({1, 1, 1, 1});
  const OffsetDistTable minus = Table({-1, -1, -1, -1});
  struct Case {
    const OffsetDistTable* table;
    std::int32_t side;
    double ccw, cw;  // the distance each loop's records get
  };
  // Side 0: a counter-clockwise loop takes only negative distances (as
  // their size), the others only positive ones; side 1 both, made positive.
  const Case cases[] = {{&plus, 0, 0, 1},
                        {&minus, 0, 1, 0},
                        {&plus, 1, 1, 1},
                        {&minus, 1, 1, 1},
                        {&minus, 5, -1, -1}};
  for (const Case& c : cases) {
    Container<OffsetLoop> loops;
    OffsetLoop::BuildAll(loops, *set, *c.table, c.side, false, kWorld, 0, 1e-5);
    ASSERT_EQ(loops.GetCount(), 2);
    for (OffsetLoop* loop : loops) {
      EXPECT_TRUE(loop->closed);
      const std::vector<OSeg*> ring = Ring(*loop);
      ASSERT_EQ(ring.size(), 4u);
      const bool inner = (ring[0]->source.Get()->tag0 & kTagWallIn) != 0;
      const double want = inner ? c.ccw : c.cw;
      for (OSeg* s : ring) {
        EXPECT_EQ(s->vertices[0].dist, want) << c.side;
        EXPECT_EQ(s->offsetKind, want == 0 ? OSeg::kCopy : OSeg::kComputed);
      }
    }
  }
  // An open chain: side 0 as given, side 1 a positive and a negative loop.
  auto chain = opsfix::Polyline({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
  auto open = Trace(*chain);
  const OffsetDistTable mixed = Table({2, -3});
  Container<OffsetLoop> one, two;
  OffsetLoop::BuildAll(one, *open, mixed, 0, false, kWorld, 0, 1e-5);
  OffsetLoop::BuildAll(two, *open, mixed, 1, false, kWorld, 0, 1e-5);
  ASSERT_EQ(one.GetCount(), 1);
  ASSERT_EQ(two.GetCount(), 2);
  EXPECT_FALSE(one[0]->closed);
  std::vector<double> d0, d1, d2;
  for (OSeg* s : Ring(*one[0])) d0.push_back(s->vertices[0].dist);
  for (OSeg* s : Ring(*two[0])) d1.push_back(s->vertices[0].dist);
  for (OSeg* s : Ring(*two[1])) d2.push_back(s->vertices[0].dist);
  EXPECT_EQ(d0.size(), 2u);
  // The walk may run the chain either way; the sizes follow their edges.
  EXPECT_EQ(std::fabs(d0[0]) + std::fabs(d0[1]), 5);
  for (double d : d1) EXPECT_GT(d, 0);
  for (double d : d2) EXPECT_LT(d, 0);
}

TEST(OffsetLoops, FillVerticesKindsWithReversal) {
  // A quadratic with three records: reversal reverses them and rotates by
  // the degree (record j to (j + 2) mod 3).
  const double values[3] = {1, -2, 3};
  struct Case {
    std::int32_t kind, reversed;
    double want[3];
  };
  const Case cases[] = {
      {0, 0, {1, -2, 3}},  {1, 0, {-1, 2, -3}},  {2, 0, {3, -2, 1}}, {3, 0, {-3, 2, -1}},
      {4, 0, {1, 2, 3}},   {5, 0, {-1, -2, -3}}, {6, 0, {0, -2, 0}}, {7, 0, {0, 2, 0}},
      {8, 0, {1, 0, 3}},   {9, 0, {-1, 0, -3}},  {0, 1, {-2, 1, 3}}, {2, 1, {3, 1, -2}},
      {-1, 0, {1, -2, 3}},
  };
  for (const Case& c : cases) {
    OSeg s;
    auto* q = new BSeg3<double>();
    q->points.SetCount(3);
    q->points[0].SetFree(V3{0, 0, 0});
    q->points[1].SetFree(V3{1, 1, 0});
    q->points[2].SetFree(V3{2, 0, 0});
    for (double k : {0, 0, 0, 1, 1, 1}) q->knots.Add(k);
    q->knots.degree = 2;
    q->UpdateBounds();
    s.source.Set(q);
    s.reversed = c.reversed;
    EdgOffsetLoopParam::FillVertices(s, values, 3, c.kind);
    ASSERT_EQ(s.vertices.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.vertices[i].dist, c.want[i]) << c.kind << "/" << i;
    EXPECT_EQ(s.vertices[1].param, 0.5);
    EXPECT_EQ(s.vertices[2].point, (V3{2, 0, 0}));
  }
  // A count other than the record count: the first value, or 0.
  OSeg s;
  s.source.Set(new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0}));
  EdgOffsetLoopParam::FillVertices(s, values, 3, 0);
  EXPECT_EQ(s.vertices[0].dist, 1);
  EXPECT_EQ(s.vertices[1].dist, 1);
  EdgOffsetLoopParam::FillVertices(s, values, 0, 0);
  EXPECT_EQ(s.vertices[1].dist, 0);
}

TEST(OffsetLoops, OutwardSquareCornersByMode) {
  auto square = opsfix::TenSquare();
  square->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, 2})->tag1 = 77;
  auto set = Trace(*square);
  const OffsetDistTable plus = Table({1, 1, 1, 1});
  const std::int32_t rim = set->other[0];
  struct Case {
    std::int32_t mode;
    std::size_t segments;
  };
  for (const Case c : {Case{2, 4}, Case{1, 4}, Case{0, 12}}) {
    EdgOffsetLoopParam param(&plus, 8);
    OffsetLoop loop(param, *set, rim, false, kWorld, 0, 1e-5);
    NewPntCnt counter;
    loop.JoinCorners(counter, c.mode, 1e-5);
    const std::vector<OSeg*> ring = Ring(loop);
    ASSERT_EQ(ring.size(), c.segments) << c.mode;
    // Four corners; in mode 0 each extension also numbers the free end it
    // shares with its offset.
    EXPECT_EQ(counter.count, c.mode == 0 ? 12 : 4);
    int tagged = 0, corners = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      Seg& a = *ring[i]->offset.Get();
      Seg& b = *ring[(i + 1) % ring.size()]->offset.Get();
      // Consecutive offsets share their meeting point.
      const PRef<double>* e = a.GetPointRef(a.GetPointCount() - 1);
      const PRef<double>* f = b.GetPointRef(0);
      EXPECT_EQ(e->kind, 3);
      EXPECT_EQ(e->index, f->index);
      EXPECT_EQ(End(a), Start(b));
      const V3 p = End(a);
      corners += std::fabs(p.x - 5) == 6 && std::fabs(p.y - 5) == 6;
      tagged += a.tag1 == 77;
      if (ring[i]->offsetKind == OSeg::kComputed) {
        EXPECT_EQ(a.tag0 & kTagBranch, kTagBranch);
      }
    }
    EXPECT_EQ(corners, 4);
    // The offset and, in mode 0, its two extensions keep the edge's id.
    EXPECT_EQ(tagged, c.mode == 0 ? 3 : 1);
  }
}

TEST(OffsetLoops, CollinearStepIsBridged) {
  auto chain = opsfix::Polyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  auto set = Trace(*chain);
  ASSERT_EQ(set->flagged.GetCount(), 1);
  const Loop& l = *set->loops[set->flagged[0]];
  // Distances 1 and 2 to the left of the walk, whichever way it ran.
  const bool forward = l.branches[0].edge.edgI == 0 && l.branches[0].reversed == 0;
  const OffsetDistTable t = forward ? Table({1, 2}) : Table({2, 1});
  EdgOffsetLoopParam param(&t, 0);
  OffsetLoop loop(param, *set, set->flagged[0], false, kWorld, 0, 1e-5);
  NewPntCnt counter;
  loop.JoinCorners(counter, 2, 1e-5);
  const std::vector<OSeg*> ring = Ring(loop);
  ASSERT_EQ(ring.size(), 3u);
  EXPECT_EQ(ring[1]->offsetKind, OSeg::kBridge);
  const Seg& bridge = *ring[1]->offset.Get();
  EXPECT_EQ(bridge.Id, -1);
  EXPECT_EQ(bridge.tag0 & kTagBranch, 0);
  EXPECT_EQ(End(*ring[0]->offset.Get()), Start(bridge));
  EXPECT_EQ(End(bridge), Start(*ring[2]->offset.Get()));
  EXPECT_EQ(std::fabs(Start(bridge).y) + std::fabs(End(bridge).y), 3);
}

TEST(OffsetLoops, InwardCrossingIsLeftToTrimming) {
  auto square = opsfix::TenSquare();
  auto set = Trace(*square);
  const OffsetDistTable t = Table({-2, -2, -2, -2});
  EdgOffsetLoopParam param(&t, 7);
  OffsetLoop loop(param, *set, set->counterClockwise[0], false, kWorld, 0, 1e-5);
  NewPntCnt counter;
  loop.JoinCorners(counter, 2, 1e-5);
  EXPECT_EQ(counter.count, 0);
  const std::vector<OSeg*> ring = Ring(loop);
  ASSERT_EQ(ring.size(), 4u);
  // Each side moved 2 inwards, ends untouched.
  const V3 a = Start(*ring[0]->offset.Get());
  EXPECT_EQ(std::fabs(a.x - 5) == 5 || std::fabs(a.y - 5) == 5, true);
  EXPECT_EQ(std::fabs(a.x - 5) == 3 || std::fabs(a.y - 5) == 3, true);
}

}  // namespace

namespace {

// The distance d for every record.
class Uniform : public OffsetLoopParam {
 public:
  explicit Uniform(double dist) : d(dist) {}
  void InitVertices(OSeg& seg, const LoopBranch&, std::int32_t) override {
    const double one[1] = {d};
    EdgOffsetLoopParam::FillVertices(seg, one, 1, 0);
  }
  double d;
};

TEST(OffsetLoops, FailedSegmentsLeaveTheRing) {
  // Inwards past the radius: every arc fails and leaves; the loop is null.
  auto circle = opsfix::CircleOfArcs(1);
  auto set = Trace(*circle);
  ASSERT_EQ(set->counterClockwise.GetCount(), 1);
  Uniform in(2);
  OffsetLoop gone(in, *set, set->counterClockwise[0], false, kWorld, 0, 1e-5);
  EXPECT_FALSE(gone.Valid());

  // A half disc: its arcs fail, its diameter stays, whichever comes first.
  auto half = opsfix::HalfDisc(1);
  auto hset = Trace(*half);
  ASSERT_EQ(hset->counterClockwise.GetCount(), 1);
  OffsetLoop flat(in, *hset, hset->counterClockwise[0], false, kWorld, 0, 1e-5);
  ASSERT_TRUE(flat.Valid());
  const std::vector<OSeg*> ring = Ring(flat);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_TRUE(ring[0]->offset.Get()->IsLine());
  EXPECT_TRUE(ring[0]->next.Get() == ring[0]);
  EXPECT_EQ(Start(*ring[0]->offset.Get()).y, 2);

  // Outwards the four offsets meet and close on the bigger circle.
  Uniform out(-0.5);
  OffsetLoop wide(out, *set, set->counterClockwise[0], false, kWorld, 0, 1e-5);
  NewPntCnt counter;
  wide.JoinCorners(counter, 1, 1e-5);
  wide.CutAndTrim(counter, 1e-5);
  Nurbs result;
  Container<Element> curves;
  wide.AppendCurves(&result, curves, false, false, true, nullptr, 4);
  ASSERT_EQ(curves.GetCount(), 1);
  const auto& curve = static_cast<const NurbsCurve&>(*curves[0]);
  EXPECT_EQ(curve.segments.GetCount(), 4);
  for (const Seg* s : curve.segments) {
    for (int k = 0; k <= 16; ++k) {
      V3 p{};
      s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / 16);
      EXPECT_NEAR(Length(p), 1.5, 1e-9);
    }
  }
}

}  // namespace

namespace {

// The segments of a loop as it walks them, as a chain of copies.
Container<Seg> LoopChain(const Nurbs& m, const Loop& loop) {
  Container<Seg> chain;
  for (const LoopBranch& b : loop.branches) {
    Seg* s = m.elements[b.edge.elemI]->NewEdgeSeg(b.edge);
    if (b.reversed == 1) s->Reverse();
    chain.Append(s);
  }
  return chain;
}

TEST(OffsetLoops, FromChainOffsetsAsTheLoopConstructorDoes) {
  auto square = opsfix::TenSquare();
  auto set = Trace(*square);
  ASSERT_EQ(set->counterClockwise.GetCount(), 1);
  const Loop& loop = *set->loops[set->counterClockwise[0]];
  Uniform in(2);
  OffsetLoop byLoop(in, *set, set->counterClockwise[0], false, kWorld, 0, 1e-5);
  const Container<Seg> chain = LoopChain(*square, loop);
  std::unique_ptr<OffsetLoop> byChain(
      OffsetLoop::FromChain(chain, true, in, false, kWorld, 0, 1e-5));
  ASSERT_NE(byChain, nullptr);
  EXPECT_TRUE(byChain->closed);
  const std::vector<OSeg*> a = Ring(byLoop), b = Ring(*byChain);
  ASSERT_EQ(a.size(), 4u);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_TRUE(b[3]->next.Get() == b[0]);
  for (std::size_t i = 0; i < 4; ++i) {
    const Seg& s = *b[i]->source.Get();
    EXPECT_EQ(s.Id, static_cast<std::int32_t>(i));
    EXPECT_EQ(s.tag0, kTagBranch);
    for (bool last : {false, true}) {
      const V3 p = last ? End(*a[i]->offset.Get()) : Start(*a[i]->offset.Get());
      const V3 q = last ? End(*b[i]->offset.Get()) : Start(*b[i]->offset.Get());
      EXPECT_EQ(p.x, q.x) << i;
      EXPECT_EQ(p.y, q.y) << i;
    }
  }
  // Joined and trimmed, the offset closes on the square grown inwards by 2.
  NewPntCnt counter;
  byChain->JoinCorners(counter, 1, 1e-5);
  byChain->CutAndTrim(counter, 1e-5);
  Nurbs result;
  Container<NurbsCurve> curves;
  byChain->CollectCurves(&result, curves, false, true, 1);
  ASSERT_EQ(curves.GetCount(), 1);
  EXPECT_TRUE(curves[0]->closed);
  std::vector<V3> corners;
  for (const Seg* s : curves[0]->segments) corners.push_back(Start(*s));
  EXPECT_NEAR(opsfix::PolygonArea(corners), 36, 1e-9);

  // No segment, or none whose offset could be made: no loop.
  const Container<Seg> none;
  EXPECT_EQ(OffsetLoop::FromChain(none, true, in, false, kWorld, 0, 1e-5), nullptr);
  auto circle = opsfix::CircleOfArcs(1);
  auto cset = Trace(*circle);
  ASSERT_EQ(cset->counterClockwise.GetCount(), 1);
  const Container<Seg> arcs = LoopChain(*circle, *cset->loops[cset->counterClockwise[0]]);
  EXPECT_EQ(OffsetLoop::FromChain(arcs, true, in, false, kWorld, 0, 1e-5), nullptr);
}

TEST(OffsetLoops, CollectCurvesChainsPiecesOnUnitRanges) {
  // An open chain of a cubic over [0, 4] and a line apart from it: two
  // separate chains of offsets.
  auto m = curvefix::Model({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {5, 0, 0}, {8, 0, 0}});
  Container<Seg> chain;
  chain.Append(curvefix::Spline(*m, 3, {0, 1, 2, 3}, {0, 0, 0, 0, 4, 4, 4, 4}));
  chain.Append(curvefix::Line(*m, 4, 5));
  Uniform side(0.25);
  std::unique_ptr<OffsetLoop> loop(OffsetLoop::FromChain(chain, false, side, false, kWorld, 0, 1e-5));
  ASSERT_NE(loop, nullptr);
  EXPECT_FALSE(loop->closed);
  Nurbs result;
  Container<NurbsCurve> curves;
  loop->CollectCurves(&result, curves, false, false, 2);
  ASSERT_EQ(curves.GetCount(), 2);
  for (const NurbsCurve* c : curves) {
    EXPECT_FALSE(c->closed);
    ASSERT_EQ(c->segments.GetCount(), 1);
    EXPECT_EQ(c->segments[0]->StartParam(), 0);
    EXPECT_EQ(c->segments[0]->EndParam(), 1);
  }
  // The element list keeps the pieces' own ranges.
  Container<Element> elements;
  loop->AppendCurves(&result, elements, false, false, false, nullptr, 2);
  ASSERT_EQ(elements.GetCount(), 2);
  EXPECT_EQ(static_cast<const NurbsCurve&>(*elements[0]).segments[0]->EndParam(), 4);
  // Closed only drops open chains.
  Container<NurbsCurve> closedOnly;
  loop->CollectCurves(&result, closedOnly, false, true, 2);
  EXPECT_EQ(closedOnly.GetCount(), 0);
}

}  // namespace
