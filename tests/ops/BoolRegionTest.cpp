// Curve booleans judged as regions: what the user sees afterwards (A
// without the replaced elements, plus the result) is sampled densely and
// measured with the plain references of tests/support: its free ends, its
// loops' even-odd area, its point membership against the operands', and
// for polygons Clipper 1's boolean of the same outlines.
#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "geom/Polygon2D.h"
#include "ops/AddSubNurbs.h"
#include "ops/ApplyBoolean.h"
#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"
#include "support/BoolOutlines.h"

namespace {

using boolref::Loop2;
using boolref::P2;
using boolref::Seg;
using opsfix::V3;

constexpr double kTol = 9.999999747378752e-6;

void AddSegs(std::vector<Seg>& out, const Container<Element>& elements,
             const DynamicArray<std::int32_t>* skip) {
  std::vector<opsfix::Piece> pieces;
  opsfix::AppendPieces(pieces, elements, skip, 256);
  for (const opsfix::Piece& p : pieces) out.push_back({{p.x0, p.y0}, {p.x1, p.y1}});
}

// What the user sees after the edit, as straight pieces.
std::vector<Seg> Seen(const Nurbs& a, EditNurbs& r) {
  std::vector<Seg> segs;
  AddSegs(segs, a.elements, &r.GetSourceElements());
  AddSegs(segs, r.elements, nullptr);
  return segs;
}

struct Measure {
  int freeEnds = 0, open = 0;
  double area = 0;
};

Measure Measured(const std::vector<Seg>& segs) {
  Measure m;
  m.freeEnds = boolref::FreeEnds(segs);
  m.area = boolref::EvenOddArea(boolref::ChainLoops(segs, m.open));
  return m;
}

std::int32_t Model(Nurbs& m, const Loop2& loop) {
  std::vector<V3> pts;
  for (const P2& p : loop) pts.push_back({p.x, p.y, 0});
  return opsfix::Polyline(m, pts, true);
}

AxisPlane Z() {
  AxisPlane p;
  p.kind = 2;
  return p;
}

std::unique_ptr<AddSubNurbs<AxisPlane>> Combine(Nurbs& a, Nurbs& b, bool add) {
  return std::make_unique<AddSubNurbs<AxisPlane>>(a, b, nullptr, add ? 1 : 3, Z(), kTol);
}

// A circle of four quarter arcs around the origin, its first at angle start,
// counter-clockwise or not.
std::unique_ptr<Nurbs> Circle(double r, double start, bool ccw) {
  auto m = std::make_unique<Nurbs>();
  std::int32_t ids[4];
  V3 at[4], corner[4];
  for (int k = 0; k < 4; ++k) {
    const double t = start + (ccw ? 1 : -1) * k * std::numbers::pi / 2;
    at[k] = {r * std::cos(t), r * std::sin(t), 0};
    const double c = t + (ccw ? 1 : -1) * std::numbers::pi / 4;
    corner[k] = {r * std::sqrt(2.0) * std::cos(c), r * std::sqrt(2.0) * std::sin(c), 0};
    ids[k] = opsfix::AddPoint(*m, at[k]);
  }
  Container<Seg3<double>> segs;
  for (int k = 0; k < 4; ++k) {
    auto* s = new NSeg3<double>;
    s->InitArc(at[k], corner[k], at[(k + 1) % 4], ids[k], -1, ids[(k + 1) % 4]);
    segs.Append(s);
  }
  m->elements.Append(new NurbsCurve(m.get(), segs, true));
  return m;
}

double Length(const Container<Element>& elements) {
  std::vector<Seg> segs;
  AddSegs(segs, elements, nullptr);
  double len = 0;
  for (const Seg& s : segs) len += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
  return len;
}

}  // namespace

// Coincident curved outlines: the stretch they share is one, and it stays
// exactly where the result keeps a boundary.
TEST(BoolRegion, CoincidentCircles) {
  const double r = 2, disc = std::numbers::pi * r * r;
  struct Row {
    const char* name;
    std::unique_ptr<Nurbs> (*b)(double);
    double add, sub, intersect;
  };
  const double rim = 2 * std::numbers::pi * r;
  const std::vector<Row> rows = {
      {"equal, equal start", [](double rr) { return Circle(rr, 0, true); }, disc, 0, rim},
      {"equal, other start", [](double rr) { return Circle(rr, 0.7, true); }, disc, 0, rim},
      {"equal, reversed", [](double rr) { return Circle(rr, 0.3, false); }, disc, 0, rim},
      {"half disc on it", [](double rr) { return opsfix::HalfDisc(rr); }, disc, disc / 2,
       rim + 2 * r},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (bool add : {true, false}) {
      SCOPED_TRACE(add ? "add" : "subtract");
      auto a = Circle(r, 0, true);
      auto b = row.b(r);
      auto op = Combine(*a, *b, add);
      const Measure m = Measured(Seen(*a, *op));
      EXPECT_EQ(m.freeEnds, 0);
      EXPECT_EQ(m.open, 0);
      EXPECT_NEAR(m.area, add ? row.add : row.sub, 1e-3);
    }
    // Intersect keeps both outlines split, the shared stretch once.
    auto a = Circle(r, 0, true);
    auto b = row.b(r);
    IntCutNurbs op(*a, *b, nullptr, 0);
    op.tolerance = kTol;
    op.Cut();
    EXPECT_NEAR(Length(op.elements), row.intersect, 1e-3);
    // Cut where the outlines part and at their own corners, nowhere else.
    EXPECT_LE(op.elements.GetCount(), 8);
  }
}

// Closed curves that no cut reaches: the result is the union or difference
// of the regions, through the creation tools' entry as the user meets it.
TEST(BoolRegion, UncutOutlinesAndHoles) {
  auto square = [](double lo, double hi) {
    return Loop2{{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
  };
  struct Row {
    const char* name;
    std::vector<Loop2> a;
    Loop2 b;
    double add, sub;
  };
  const std::vector<Row> rows = {
      {"hole inside B", {square(0, 10), square(3, 7)}, square(2, 8), 100, 64},
      {"B over the inner rim", {square(0, 10), square(2, 8)}, square(1, 9), 100, 36},
      {"B inside the hole", {square(0, 10), square(2, 8)}, square(3, 7), 80, 64},
      {"B apart", {square(0, 10)}, square(20, 22), 104, 100},
      {"A inside B", {square(3, 7)}, square(0, 10), 100, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (bool add : {true, false}) {
      SCOPED_TRACE(add ? "add" : "subtract");
      Nurbs a, b;
      for (const Loop2& l : row.a) Model(a, l);
      Model(b, row.b);
      BoolEntryValues v;
      v.curBoolMode = add ? 1 : 2;
      SObject<EditNurbs> holder;
      ApplyBoolean(holder, b, nullptr, &a, v);
      ASSERT_NE(holder.Get(), nullptr);
      const Measure m = Measured(Seen(a, *holder.Get()));
      EXPECT_EQ(m.freeEnds, 0);
      EXPECT_NEAR(m.area, add ? row.add : row.sub, 1e-9);
    }
  }
}

// The benchmark's stars at many corners: thin spikes that B's edges cross
// near their tips leave no dangling end, and the area is Clipper's.
TEST(BoolRegion, ManyCornerStarsAgainstClipper) {
  for (int n : {3000}) {
    const Loop2 la = boolref::Star(n, 7), lb = boolref::Star(n, 11, {20, 10});
    for (bool add : {true, false}) {
      SCOPED_TRACE(add ? "add" : "subtract");
      Nurbs a, b;
      Model(a, la);
      Model(b, lb);
      auto op = Combine(a, b, add);
      const Measure m = Measured(Seen(a, *op));
      EXPECT_EQ(m.freeEnds, 0);
      EXPECT_EQ(m.open, 0);
      const double scale = 1 << 20;
      ClipperLib::Paths pa(1), pb(1), out;
      for (const P2& p : la) pa[0].push_back({std::llround(p.x * scale), std::llround(p.y * scale)});
      for (const P2& p : lb) pb[0].push_back({std::llround(p.x * scale), std::llround(p.y * scale)});
      ClipperLib::Clipper c;
      c.AddPaths(pa, ClipperLib::ptSubject, true);
      c.AddPaths(pb, ClipperLib::ptClip, true);
      c.Execute(add ? ClipperLib::ctUnion : ClipperLib::ctDifference, out);
      double ref = 0;
      for (const ClipperLib::Path& p : out) ref += ClipperLib::Area(p);
      ref /= scale * scale;
      EXPECT_NEAR(m.area, ref, 1e-6 * ref);
    }
  }
}

// An outline that crosses itself bounds no region to combine: refused with
// its reason, nothing replaced, nothing added, the target kept.
TEST(BoolRegion, SelfCrossingOutlinesRefused) {
  const Loop2 bowTie{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
  const Loop2 bar{{-1, 1}, {5, 1}, {5, 3}, {-1, 3}};
  for (bool crossedA : {false, true}) {
    SCOPED_TRACE(crossedA ? "figure-eight A" : "bow-tie B");
    for (bool add : {true, false}) {
      Nurbs a, b;
      Model(a, crossedA ? bowTie : bar);
      Model(b, crossedA ? bar : bowTie);
      BoolEntryValues v;
      v.curBoolMode = add ? 1 : 2;
      SObject<EditNurbs> holder;
      ApplyBoolean(holder, b, nullptr, &a, v);
      ASSERT_NE(holder.Get(), nullptr);
      EXPECT_EQ(holder.Get()->Status(), EditStatus::kSelfCrossing);
      EXPECT_EQ(holder.Get()->elements.GetCount(), 0);
      EXPECT_EQ(holder.Get()->GetSourceElements().GetCount(), 0);
    }
  }
}

namespace {

// Clipper 1's union or difference area of two loop lists (even-odd).
double ClipperArea(const std::vector<Loop2>& a, const std::vector<Loop2>& b, bool add) {
  const double scale = 1 << 20;
  auto paths = [scale](const std::vector<Loop2>& loops) {
    ClipperLib::Paths out;
    for (const Loop2& l : loops) {
      out.emplace_back();
      for (const P2& p : l) out.back().push_back({std::llround(p.x * scale), std::llround(p.y * scale)});
    }
    return out;
  };
  ClipperLib::Clipper c;
  c.AddPaths(paths(a), ClipperLib::ptSubject, true);
  c.AddPaths(paths(b), ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(add ? ClipperLib::ctUnion : ClipperLib::ctDifference, out, ClipperLib::pftEvenOdd,
            ClipperLib::pftEvenOdd);
  double area = 0;
  for (const ClipperLib::Path& p : out) area += ClipperLib::Area(p);
  return area / (scale * scale);
}

bool OddIn(const std::vector<Loop2>& loops, P2 p) {
  int n = 0;
  for (const Loop2& l : loops) n += testref::WindingNumber(l, p) != 0;
  return n % 2 == 1;
}

double Clearance(const std::vector<Loop2>& loops, P2 p) {
  double best = 1e300;
  for (const Seg& s : boolref::SegsOf(loops)) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / l2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    best = std::min(best, std::hypot(s.a.x + t * dx - p.x, s.a.y + t * dy - p.y));
  }
  return best;
}

}  // namespace

// Seeded families of polygon outlines, each pair combined both ways: the
// result's membership at random points clear of every outline is the
// operands' union or difference (winding numbers of the operands), its
// area Clipper's, and it has no free end.
TEST(BoolRegion, PolygonFamiliesProperty) {
  struct Family {
    const char* name;
    std::uint32_t seeds;
    std::vector<Loop2> (*a)(std::uint32_t);
    std::vector<Loop2> (*b)(std::uint32_t);
  };
  const std::vector<Family> families = {
      {"random stars", 4, [](std::uint32_t s) { return std::vector<Loop2>{boolref::Star(96, s)}; },
       [](std::uint32_t s) { return std::vector<Loop2>{boolref::Star(80, s + 100, {15, 7})}; }},
      {"blobs", 3, [](std::uint32_t s) { return std::vector<Loop2>{boolref::Blob(120, s)}; },
       [](std::uint32_t s) { return std::vector<Loop2>{boolref::Blob(100, s + 3, {25, -5})}; }},
      {"buildings with collinear runs and repeated corners", 3,
       [](std::uint32_t s) { return std::vector<Loop2>{boolref::Building(100, 2 + s, 2)}; },
       [](std::uint32_t s) {
         return std::vector<Loop2>{boolref::Building(60, 3, 3, {50.0 + s, 30.5})};
       }},
      {"rings", 3,
       [](std::uint32_t s) {
         Loop2 hole = boolref::Star(40, s, {0, 0});
         for (P2& p : hole) p = {p.x * 0.4, p.y * 0.4};
         std::reverse(hole.begin(), hole.end());
         return std::vector<Loop2>{boolref::Blob(90, s), hole};
       },
       [](std::uint32_t s) { return std::vector<Loop2>{boolref::Star(70, s + 50, {10, 5})}; }},
  };
  std::mt19937 rng(12345);
  for (const Family& f : families) {
    for (std::uint32_t seed = 1; seed <= f.seeds; ++seed) {
      SCOPED_TRACE(::testing::Message() << f.name << " seed " << seed);
      const std::vector<Loop2> la = f.a(seed), lb = f.b(seed);
      for (bool add : {true, false}) {
        SCOPED_TRACE(add ? "add" : "subtract");
        Nurbs a, b;
        for (const Loop2& l : la) Model(a, l);
        for (const Loop2& l : lb) Model(b, l);
        auto op = Combine(a, b, add);
        const std::vector<Seg> segs = Seen(a, *op);
        const Measure m = Measured(segs);
        EXPECT_EQ(m.freeEnds, 0);
        const double ref = ClipperArea(la, lb, add);
        EXPECT_NEAR(m.area, ref, 1e-6 * std::fabs(ref) + 1e-9);
        std::uniform_real_distribution<double> u(-70, 90);
        int checked = 0;
        for (int k = 0; k < 400 && checked < 100; ++k) {
          const P2 p{u(rng), u(rng)};
          if (Clearance(la, p) < 1e-3 || Clearance(lb, p) < 1e-3) continue;
          ++checked;
          const bool inA = OddIn(la, p), inB = OddIn(lb, p);
          EXPECT_EQ(boolref::InsideOdd(segs, p), add ? (inA || inB) : (inA && !inB))
              << p.x << " " << p.y;
        }
      }
    }
  }
}

// The inside test the combine decides pieces by: a point farther than tol
// from every edge, its height within tol of a nearly flat edge's end, is
// counted by the edges that span its height alone (the stars at 8,000
// corners put B's pieces there).
TEST(BoolRegion, InsideTestBesideNearlyFlatEdge) {
  const Vec2<double> ring[] = {{0, 0}, {10, 0}, {10, 1}, {30, 1 + 2e-5}, {30, 3}, {0, 3}};
  EXPECT_EQ(PointInPolygon2D(ring, 6, {-5, 1 - 5e-6}, kTol), kLoopOutside);
  EXPECT_EQ(PointInPolygon2D(ring, 6, {4, 1 - 5e-6}, kTol), kLoopInside);
  EXPECT_EQ(PointInPolygon2D(ring, 6, {20, 1 + 2e-3}, kTol), kLoopInside);
  EXPECT_EQ(PointInPolygon2D(ring, 6, {20, 1 - 2e-3}, kTol), kLoopOutside);
  EXPECT_EQ(PointInPolygon2D(ring, 6, {20, 1 + 1e-5 + 2e-6}, kTol), kLoopBoundary);
}
