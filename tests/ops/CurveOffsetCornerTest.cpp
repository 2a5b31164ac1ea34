// Curve offsets of curved pieces that meet at corners: Bezier chains,
// outlines of exact arcs and circles, checked against dense polylines of
// the source made from its plain definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ops/ModelFixtures.h"
#include "ops/OffsetCurNurbs.h"
#include "support/CurveRef.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using testref::Bezier2;
using testref::Loop2;
using testref::P2;

constexpr double kPi = 3.14159265358979323846;

// How far the reference polylines (500 chords a piece) may lie from the
// pieces of these shapes: a chord's sagitta, under 5e-6 here.
constexpr double kRefSag = 1e-5;
// The fit's bounds at these distances: exact arcs are offset exactly; a
// cubic's offset interpolates its distances at the fitted points only, to
// within 2.3e-3 unrefined, 4e-5 at 10 degrees and 1.1e-6 at 2 degrees on
// these shapes.
constexpr double kArcFit = 1e-9;
constexpr double kCubicFit = 5e-3, kCubicFitMedium = 1e-4, kCubicFitUltra = 1e-5;

// One piece of a planar curve: a cubic Bezier, or the arc of radius r around
// c from angle a0 to a1 (less than half a turn either way).
struct Piece {
  bool arc = false;
  Bezier2 b{};
  P2 c{};
  double r = 0, a0 = 0, a1 = 0;

  P2 At(double a) const { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }
  P2 Start() const { return arc ? At(a0) : b[0]; }
  P2 End() const { return arc ? At(a1) : b[3]; }
};

struct Shape {
  std::vector<Piece> pieces;
  bool closed = false;
};

V3 Lift(P2 p) {
  return {p.x, p.y, 0};
}

// The shape as one curve of the model; consecutive pieces share their
// meeting point.
void AddShape(Nurbs& m, const Shape& s) {
  Container<Seg> segs;
  const std::int32_t first = opsfix::AddPoint(m, Lift(s.pieces.front().Start()));
  std::int32_t at = first;
  for (std::size_t k = 0; k < s.pieces.size(); ++k) {
    const Piece& p = s.pieces[k];
    const bool last = k + 1 == s.pieces.size();
    const std::int32_t end = last && s.closed ? first : opsfix::AddPoint(m, Lift(p.End()));
    if (p.arc) {
      // The arc's middle control point: where its end tangents meet.
      const double h = (p.a1 - p.a0) / 2, mid = (p.a0 + p.a1) / 2;
      const P2 corner{p.c.x + p.r / std::cos(h) * std::cos(mid),
                      p.c.y + p.r / std::cos(h) * std::sin(mid)};
      auto* arc = new NSeg3<double>;
      arc->InitArc(Lift(p.Start()), Lift(corner), Lift(p.End()), at, -1, end);
      segs.Append(arc);
    } else {
      const std::int32_t b = opsfix::AddPoint(m, Lift(p.b[1]));
      const std::int32_t c = opsfix::AddPoint(m, Lift(p.b[2]));
      segs.Append(curvefix::Cubic(m, at, b, c, end));
    }
    at = end;
  }
  m.elements.Append(new NurbsCurve(&m, segs, s.closed));
}

// The reference: perPiece samples of every piece from its definition.
Loop2 Dense(const Shape& s, int perPiece) {
  Loop2 out;
  for (std::size_t k = 0; k < s.pieces.size(); ++k) {
    const Piece& p = s.pieces[k];
    const bool withEnd = !s.closed && k + 1 == s.pieces.size();
    if (p.arc)
      testref::AppendArc(out, p.c, p.r, p.a0, p.a1, perPiece, withEnd);
    else
      testref::AppendBezier(out, p.b, perPiece, withEnd);
  }
  return out;
}

// A fixed linear congruential sequence in [lo, hi).
struct Lcg {
  std::uint32_t x;
  double Next(double lo, double hi) {
    x = x * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<double>(x >> 8) / 16777216.0;
  }
};

// n cubics between points of the circle of radius about r around the
// origin, counter-clockwise, each bulging towards the centre, so that
// neighbours meet at an outward corner.
Shape CubicLoop(int n, double r, std::uint32_t seed) {
  Lcg g{seed};
  std::vector<P2> ends;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n, rr = r * g.Next(0.9, 1.1);
    ends.push_back({rr * std::cos(a), rr * std::sin(a)});
  }
  Shape s;
  s.closed = true;
  for (int k = 0; k < n; ++k) {
    const P2 a = ends[k], d = ends[(k + 1) % n];
    const double bump = g.Next(0.4, 0.9);
    auto in = [&](P2 p, P2 q, double w) {
      const P2 m{p.x + (q.x - p.x) * w, p.y + (q.y - p.y) * w};
      const double l = std::hypot(m.x, m.y);
      return P2{m.x * (1 - bump / l), m.y * (1 - bump / l)};
    };
    s.pieces.push_back(Piece{false, Bezier2{a, in(a, d, 1.0 / 3), in(a, d, 2.0 / 3), d}});
  }
  return s;
}

// n arches of width 3 along the x axis, each a cubic bulging upwards by a
// drawn height: neighbours meet at a valley.
Shape CubicArches(int n, std::uint32_t seed) {
  Lcg g{seed};
  Shape s;
  for (int k = 0; k < n; ++k) {
    const double x = 3.0 * k, h1 = g.Next(0.5, 1.0), h2 = g.Next(0.5, 1.0);
    s.pieces.push_back(Piece{false, Bezier2{P2{x, 0}, P2{x + 1, h1}, P2{x + 2, h2}, P2{x + 3, 0}}});
  }
  return s;
}

// The arc from p to q with half opening h, bulging to the right of p -> q
// when right, else to the left.
Piece ArcBetween(P2 p, P2 q, double h, bool right) {
  const double lx = q.x - p.x, ly = q.y - p.y, len = std::hypot(lx, ly);
  const P2 left{-ly / len, lx / len};
  const double r = len / (2 * std::sin(h)), off = r * std::cos(h);
  const double sgn = right ? 1 : -1;
  Piece arc;
  arc.arc = true;
  arc.r = r;
  arc.c = {(p.x + q.x) / 2 + sgn * off * left.x, (p.y + q.y) / 2 + sgn * off * left.y};
  arc.a0 = std::atan2(p.y - arc.c.y, p.x - arc.c.x);
  arc.a1 = arc.a0 + sgn * 2 * h;
  return arc;
}

// An n-gon of radius about 4 around (1, -2), counter-clockwise, whose sides
// are arcs bulging outwards (out) or inwards by drawn openings.
Shape ArcOutline(int n, bool out, std::uint32_t seed) {
  Lcg g{seed};
  std::vector<P2> corners;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n, r = 4 * g.Next(0.9, 1.1);
    corners.push_back({1 + r * std::cos(a), -2 + r * std::sin(a)});
  }
  Shape s;
  s.closed = true;
  for (int k = 0; k < n; ++k)
    s.pieces.push_back(ArcBetween(corners[k], corners[(k + 1) % n], g.Next(0.3, 0.8), out));
  return s;
}

// n arcs of chord 2 along the x axis, each bulging upwards: valleys.
Shape ArcArches(int n, std::uint32_t seed) {
  Lcg g{seed};
  Shape s;
  for (int k = 0; k < n; ++k)
    s.pieces.push_back(ArcBetween(P2{2.0 * k, 0}, P2{2.0 * k + 2, 0}, g.Next(0.4, 1.0), false));
  return s;
}

// The circle of radius r around c as four quarter arcs starting at angle a.
Shape CircleShape(P2 c, double r, double a) {
  Shape s;
  s.closed = true;
  for (int q = 0; q < 4; ++q) {
    Piece p;
    p.arc = true;
    p.c = c;
    p.r = r;
    p.a0 = a + q * kPi / 2;
    p.a1 = p.a0 + kPi / 2;
    s.pieces.push_back(p);
  }
  return s;
}

std::unique_ptr<OffsetCurNurbs> OffsetShape(Nurbs& src, double d, std::int32_t refine,
                                            std::int32_t type) {
  auto sel = opsfix::EdgeSelection(src, opsfix::ElementEdges(src, 0), d);
  OffsetOpt opt;
  opt.SetInt(OffsetOpt::kAxis, 5);
  opt.SetInt(OffsetOpt::kRefine, refine);
  opt.SetInt(OffsetOpt::kRefineType, type);
  return opsfix::RunCurveOffset(src, *sel, opt);
}

struct Stray {
  double curved = 0;       // largest | distance - |d| | on the fitted pieces
  double nearest = 1e300;  // smallest distance of any sample
  std::int32_t curves = 0;
  bool closed = false;
};

// How far the offset of the shape by d strays from |d|, sampled densely and
// measured against the reference polyline.
Stray Measure(const Shape& shape, double d, std::int32_t refine, std::int32_t type) {
  Nurbs src;
  AddShape(src, shape);
  auto op = OffsetShape(src, d, refine, type);
  Stray out;
  out.curves = op->elements.GetCount();
  if (out.curves == 0) return out;
  out.closed = op->elements[0]->IsClosed();
  const Loop2 dense = Dense(shape, 500);
  for (const Element* e : op->elements) {
    for (const Seg* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
      // The lines are the corner extensions: mitres, at |d| or farther.
      const bool curved = s->GetPointCount() > 2;
      for (int k = 0; k <= 12; ++k) {
        V3 p{0, 0, 0};
        s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / 12);
        const double dist = testref::PolylineDistance(P2{p.x, p.y}, dense, shape.closed);
        out.nearest = std::min(out.nearest, dist);
        if (curved) out.curved = std::max(out.curved, std::fabs(dist - std::fabs(d)));
      }
    }
  }
  return out;
}

// The row's own cases: a chain of twelve cubics by 0.3 and an outline of
// exact arcs by 0.2, both ways. Each offset meets its neighbour at the
// corner of their tangents or where they cross, not at the source's point.
TEST(CurveOffsetCorners, CurvedNeighboursMeetLikeLines) {
  struct Case {
    const char* name;
    Shape shape;
    double d, bound;
    std::int32_t type;  // refinement type, -1 for none
  };
  const Case cases[] = {
      {"cubics out", CubicLoop(12, 10, 3), 0.3, kCubicFitUltra, 4},
      {"cubics in", CubicLoop(12, 10, 3), -0.3, kCubicFitUltra, 4},
      {"arcs out", ArcOutline(6, true, 5), 0.2, kArcFit, -1},
      {"arcs in", ArcOutline(6, true, 5), -0.2, kArcFit, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Stray s = Measure(c.shape, c.d, c.type >= 0 ? 1 : 0, c.type >= 0 ? c.type : 0);
    ASSERT_EQ(s.curves, 1);
    EXPECT_TRUE(s.closed);
    EXPECT_LT(s.curved, c.bound + kRefSag);
    EXPECT_GT(s.nearest, std::fabs(c.d) - c.bound - kRefSag);
  }
}

// Seeded families, curved offsets both ways: every sample of a fitted piece
// at |d| within the fit's bound, and no sample nearer than |d| less that.
TEST(CurveOffsetCorners, SeededCurvedShapes) {
  enum Family { kCubicLoop, kCubicArches, kArcsOut, kArcsIn, kArcArches, kCircle };
  struct Row {
    Family family;
    std::uint32_t seed0, seed1;
    double d, bound;
    std::int32_t type;  // refinement type, -1 for none
  };
  const Row rows[] = {
      {kCubicLoop, 1, 3, 0.3, kCubicFitMedium, 2},
      {kCubicLoop, 1, 3, -0.3, kCubicFitMedium, 2},
      {kCubicLoop, 4, 4, 0.3, kCubicFit, -1},
      {kCubicArches, 1, 3, 0.3, kCubicFitMedium, 2},
      {kCubicArches, 1, 3, -0.3, kCubicFitMedium, 2},
      {kCubicArches, 4, 4, -0.3, kCubicFit, -1},
      {kArcsOut, 1, 3, 0.2, kArcFit, -1},
      {kArcsOut, 1, 3, -0.2, kArcFit, -1},
      {kArcsIn, 1, 3, 0.2, kArcFit, -1},
      {kArcsIn, 1, 3, -0.2, kArcFit, -1},
      {kArcArches, 1, 3, 0.2, kArcFit, -1},
      {kArcArches, 1, 3, -0.2, kArcFit, -1},
      {kCircle, 1, 3, 0.7, kArcFit, -1},
      {kCircle, 1, 3, -0.7, kArcFit, -1},
  };
  for (const Row& row : rows) {
    for (std::uint32_t seed = row.seed0; seed <= row.seed1; ++seed) {
      SCOPED_TRACE(testing::Message()
                   << "family " << row.family << " seed " << seed << " d " << row.d);
      Shape shape;
      switch (row.family) {
        case kCubicLoop:
          shape = CubicLoop(6 + static_cast<int>(seed) * 2, 10, seed);
          break;
        case kCubicArches:
          shape = CubicArches(2 + static_cast<int>(seed), seed);
          break;
        case kArcsOut:
          shape = ArcOutline(4 + static_cast<int>(seed), true, seed);
          break;
        case kArcsIn:
          shape = ArcOutline(4 + static_cast<int>(seed), false, seed);
          break;
        case kArcArches:
          shape = ArcArches(2 + static_cast<int>(seed), seed);
          break;
        case kCircle: {
          Lcg g{seed};
          const P2 c{g.Next(-5, 5), g.Next(-5, 5)};
          shape = CircleShape(c, g.Next(2, 4), g.Next(0, 2 * kPi));
          break;
        }
      }
      const Stray s = Measure(shape, row.d, row.type >= 0 ? 1 : 0, row.type >= 0 ? row.type : 0);
      ASSERT_EQ(s.curves, 1);
      EXPECT_EQ(s.closed, shape.closed);
      EXPECT_LT(s.curved, row.bound + kRefSag);
      EXPECT_GT(s.nearest, std::fabs(row.d) - row.bound - kRefSag);
    }
  }
}

}  // namespace
