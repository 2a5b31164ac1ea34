// The sweep of a planar profile along a rail: frames, sections, strips and
// caps, with the reference vectors the profile builder passes (up +Y, side
// +X). Expected values come from the rails' geometry.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/Surface.h"
#include "geom/BSeg3.h"
#include "geom/NewPntCnt.h"
#include "objects/LoftSur.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "support/ShapeSetup.h"

namespace {

using V3 = Vec3<double>;
using shapesetup::SetDouble;
using shapesetup::SetInt;

constexpr double kPi = std::numbers::pi;
const V3 kUp{0, 1, 0};
const V3 kSide{1, 0, 0};

std::unique_ptr<NurbsCurve> Polyline(const std::vector<V3>& points, bool closed) {
  auto c = std::make_unique<NurbsCurve>();
  VectorArray<V3> list;
  for (const V3& p : points) list.Add(p);
  c->SetPolyline(list, closed);
  return c;
}

// One B-spline segment of free points: clamped uniform, or periodic over
// the distinct points (the first degree ones repeated).
std::unique_ptr<NurbsCurve> SplineRail(int degree, std::vector<V3> points, bool periodic) {
  const int distinct = static_cast<int>(points.size());
  if (periodic)
    for (int i = 0; i < degree; ++i) points.push_back(points[i]);
  auto* b = new BSeg3<double>();
  b->points.SetCount(static_cast<std::int32_t>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i)
    b->points[static_cast<std::int32_t>(i)].SetFree(points[i]);
  b->knots.Init(degree, periodic, periodic ? distinct + degree : distinct);
  b->UpdateBounds();
  Container<Seg3<double>> segs;
  segs.Append(b);
  return std::make_unique<NurbsCurve>(nullptr, segs, periodic);
}

// The corner polygon (0,0,0) (1,0,0) (1 + cos a, sin a, 0) as a degree-1
// B-spline: two knot spans, where samples per span and per Greville
// interval agree, and one polygon turn of a.
std::unique_ptr<NurbsCurve> TurnRail(double degrees) {
  const double a = degrees * kPi / 180;
  return SplineRail(1, {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(a), std::sin(a), 0}}, false);
}

// The square of half side h about the origin in the XY plane.
std::unique_ptr<NurbsCurve> SquareProfile(double h) {
  return Polyline({{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}, true);
}

struct RailSet {
  std::int32_t div = 4;
  std::int32_t align = 0;
};
struct ShapeSet {
  double scaleStart = 1, scaleEnd = 1, angleStart = 0, angleEnd = 0;
  std::int32_t cap = 1;
};

// A sweep and the model its elements belong to.
struct Swept {
  Nurbs target;
  NewPntCnt counter;
  std::unique_ptr<LoftSur> loft;

  Swept(const NurbsCurve& rail, const Element& profile, RailSet r = {}, ShapeSet s = {}) {
    LoftRailOpt railOpt;
    SetInt(railOpt, 0, r.div);
    SetInt(railOpt, 1, r.align);
    LoftShapeOpt shapeOpt;
    SetDouble(shapeOpt, 0, s.scaleStart);
    SetDouble(shapeOpt, 1, s.scaleEnd);
    SetDouble(shapeOpt, 2, s.angleStart);
    SetDouble(shapeOpt, 3, s.angleEnd);
    SetInt(shapeOpt, 4, s.cap);
    loft = std::make_unique<LoftSur>(rail, railOpt, kUp, kSide);
    loft->SweepShape(&target, counter, profile, shapeOpt);
  }
  std::int32_t Frames() const { return loft->frames.GetCount(); }
  const CSys<double>& Frame(std::int32_t i) const { return loft->frames[i]; }
  std::int32_t NonNullSurfaces() const {
    std::int32_t n = 0;
    for (const Surface* s : loft->surfaces) n += s != nullptr ? 1 : 0;
    return n;
  }
};

std::vector<V3> PointsOf(Element& e) {
  std::vector<V3> out;
  ForEachPointRefOnce(e, [&out](PRef<double>& r) { out.push_back(r.Pos()); });
  return out;
}

bool Finite(const V3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every coordinate of the sections and the surfaces.
bool AllFinite(Swept& s) {
  for (Element* e : s.loft->sections)
    if (e != nullptr)
      for (const V3& p : PointsOf(*e))
        if (!Finite(p)) return false;
  for (Surface* e : s.loft->surfaces)
    if (e != nullptr)
      for (const V3& p : PointsOf(*e))
        if (!Finite(p)) return false;
  return true;
}

bool IsZero(const V3& v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

double DistanceToLine(const V3& p, const V3& a, const V3& b) {
  const V3 d = Unit(b - a);
  const V3 r = p - a;
  return Length(r - d * Dot(r, d));
}

// The section of frame i, unscaled and unturned, is the profile placed by
// the frame: its points at origin + x X + y Y, in profile order.
void ExpectPlacedUnscaled(Swept& s, const Element& profile, std::int32_t i) {
  const CSys<double>& f = s.Frame(i);
  std::vector<V3> want;
  for (const V3& p : PointsOf(const_cast<Element&>(profile)))
    want.push_back(f.origin + f.xAxis * p.x + f.yAxis * p.y);
  const std::vector<V3> got = PointsOf(*s.loft->sections[i]);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_LT(Length(got[k] - want[k]), 1e-12);
}

// The scale the section of frame i carries: the distance of each of its
// points from the frame origin against the profile point's placed distance.
std::vector<double> ScalesOf(Swept& s, const Element& profile, std::int32_t i) {
  const CSys<double>& f = s.Frame(i);
  const std::vector<V3> pts = PointsOf(const_cast<Element&>(profile));
  const std::vector<V3> got = PointsOf(*s.loft->sections[i]);
  std::vector<double> out;
  for (std::size_t k = 0; k < got.size() && k < pts.size(); ++k)
    out.push_back(Length(got[k] - f.origin) / Length(f.xAxis * pts[k].x + f.yAxis * pts[k].y));
  return out;
}

struct FrameCase {
  std::string name;
  std::function<void()> check;
};

TEST(LoftSur, FramesSectionsStripsAndCaps) {
  const auto square = SquareProfile(0.5);
  const std::vector<FrameCase> cases = {
      {"one straight line: two frames, a strip per edge, two caps facing out",
       [&] {
         const auto rail = Polyline({{0, 0, 0}, {10, 0, 0}}, false);
         Swept s(*rail, *square);
         ASSERT_EQ(s.Frames(), 2);
         EXPECT_EQ(s.Frame(0).origin, (V3{0, 0, 0}));
         EXPECT_EQ(s.Frame(1).origin, (V3{10, 0, 0}));
         EXPECT_EQ(s.Frame(1).zAxis, (V3{-1, 0, 0}));
         ASSERT_EQ(s.loft->surfaces.GetCount(), 6);
         EXPECT_EQ(s.NonNullSurfaces(), 6);
         V3 n{0, 0, 0};
         ASSERT_TRUE(s.loft->surfaces[4]->GetNormal(n));
         EXPECT_LT(n.x, 0);  // against the rail's start derivative +X
         ASSERT_TRUE(s.loft->surfaces[5]->GetNormal(n));
         EXPECT_GT(n.x, 0);
       }},
      {"automatic samples per span: up to 29 degrees one, 31 two, 61 three, 95 four",
       [&] {
         const std::vector<std::pair<double, std::int32_t>> turns = {
             {29, 1}, {31, 2}, {61, 3}, {95, 4}};
         for (const auto& [deg, n] : turns) {
           SCOPED_TRACE(deg);
           const auto rail = TurnRail(deg);
           EXPECT_EQ(LoftSur::SamplesPerSpan(*rail->segments[0], 0), n);
           // Two spans of n samples and the closing end.
           EXPECT_EQ(Swept(*rail, *square, {0, 0}).Frames(), 2 * n + 1);
         }
         const auto two = SplineRail(1, {{0, 0, 0}, {1, 0, 0}}, false);
         EXPECT_EQ(LoftSur::SamplesPerSpan(*two->segments[0], 0), 1);
       }},
      {"closed rail: no caps, no repeated frame, mitre at the start, start values all along",
       [&] {
         const auto rail =
             Polyline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
         Swept s(*rail, *square, {}, {1, 0.5, 0, 1, 1});
         ASSERT_EQ(s.Frames(), 4);
         EXPECT_EQ(s.loft->surfaces.GetCount(), 16);
         EXPECT_EQ(s.NonNullSurfaces(), 16);
         for (std::int32_t i = 0; i < 4; ++i) {
           SCOPED_TRACE(i);
           EXPECT_EQ(s.Frame(i).origin, (*rail->segments[i]->GetPoint(0)).Pos());
           // Every corner of the square rail turns 90 degrees.
           EXPECT_NEAR(Length(s.Frame(i).xAxis), std::sqrt(2.0), 1e-12);
           ExpectPlacedUnscaled(s, *square, i);
         }
       }},
      {"ground-plane corners: bend axes up, every section upright",
       [&] {
         const auto rail =
             Polyline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 5}, {25, 0, 15}}, false);
         Swept s(*rail, *square);
         ASSERT_EQ(s.Frames(), 5);
         for (std::int32_t i = 0; i < 5; ++i) {
           SCOPED_TRACE(i);
           EXPECT_LT(Length(s.Frame(i).yAxis - kUp), 1e-12);
           for (const V3& p : PointsOf(*s.loft->sections[i]))
             EXPECT_NEAR(std::fabs(p.y), 0.5, 1e-12);
         }
       }},
      {"alignment 1: frames of a rail part running up or down stay unoriented",
       [&] {
         for (const double dir : {1.0, -1.0}) {
           SCOPED_TRACE(dir);
           const auto rail = Polyline(
               {{0, 0, 0}, {10, 0, 0}, {10, 10 * dir, 0}, {20, 10 * dir, 0}}, false);
           Swept s(*rail, *square, {4, 1});
           ASSERT_EQ(s.Frames(), 4);
           EXPECT_TRUE(IsZero(s.Frame(1).xAxis));
           EXPECT_TRUE(IsZero(s.Frame(1).yAxis));
           EXPECT_EQ(s.Frame(1).zAxis, (V3{0, -dir, 0}));
           for (std::int32_t i : {0, 2, 3}) {
             EXPECT_EQ(s.Frame(i).yAxis, kUp);
             EXPECT_NEAR(Length(s.Frame(i).xAxis), 1, 1e-12);
           }
           // The unoriented section collapses onto its origin.
           for (const V3& p : PointsOf(*s.loft->sections[1])) EXPECT_EQ(p, (V3{10, 0, 0}));
         }
       }},
      {"scale along an open rail of length 10: 1 to 0.5 gives 0.75 at 5, 1 to 2 doubles",
       [&] {
         const auto rail = Polyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, false);
         Swept half(*rail, *square, {}, {1, 0.5, 0, 0, 1});
         ASSERT_EQ(half.Frames(), 3);
         EXPECT_DOUBLE_EQ(half.loft->distances[1], 5);
         for (double f : ScalesOf(half, *square, 1)) EXPECT_NEAR(f, 0.75, 1e-12);
         Swept twice(*rail, *square, {}, {1, 2, 0, 0, 1});
         for (double f : ScalesOf(twice, *square, 0)) EXPECT_NEAR(f, 1, 1e-12);
         for (double f : ScalesOf(twice, *square, 2)) EXPECT_NEAR(f, 2, 1e-12);
       }},
      {"turn along an open rail: the end section turned by the end angle",
       [&] {
         const auto rail = Polyline({{0, 0, 0}, {10, 0, 0}}, false);
         Swept s(*rail, *square, {}, {1, 1, 0, kPi / 2, 1});
         // (x, y) -> (-y, x): the corner (h, -h) goes to (h, h).
         const CSys<double>& f = s.Frame(1);
         const std::vector<V3> got = PointsOf(*s.loft->sections[1]);
         EXPECT_LT(Length(got[1] - (f.origin + f.xAxis * 0.5 + f.yAxis * 0.5)), 1e-12);
       }},
      {"a face profile: its edges' strips and two copies of the face as caps",
       [&] {
         CurSurface face(nullptr, -1, SquareProfile(0.5).release(), 0);
         FSur::UpdateOrientation(face);
         const auto rail = Polyline({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}}, false);
         Swept s(*rail, face);
         ASSERT_EQ(s.loft->surfaces.GetCount(), 4 * 2 + 2);
         EXPECT_EQ(s.NonNullSurfaces(), 10);
         const Surface* start = s.loft->surfaces[8];
         const Surface* end = s.loft->surfaces[9];
         ASSERT_EQ(start->GetTypeId(), kTypeCurSurface);
         ASSERT_EQ(end->GetTypeId(), kTypeCurSurface);
         V3 n{0, 0, 0};
         ASSERT_TRUE(start->GetNormal(n));
         EXPECT_NEAR(n.x, -1, 1e-12);  // against the start derivative +X
         ASSERT_TRUE(end->GetNormal(n));
         EXPECT_NEAR(n.z, 1, 1e-12);  // along the end derivative +Z
       }},
      {"an open profile curve gets strips but no caps",
       [&] {
         const auto open = Polyline({{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}}, false);
         const auto rail = Polyline({{0, 0, 0}, {10, 0, 0}}, false);
         Swept s(*rail, *open);
         EXPECT_EQ(s.loft->surfaces.GetCount(), 2);
         EXPECT_EQ(s.NonNullSurfaces(), 2);
       }},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

// --- properties over seeded rails

enum class RailKind { kOpenGround, kClosedGround, kOpenCubic, kClosedCubic };

// Ground-plane polylines (normal to up): headings turn by less than 150
// degrees, legs of length 1 to 10; closed ones go once round the origin.
// Cubic rails: one clamped or periodic B-spline through random points.
std::unique_ptr<NurbsCurve> RandomRail(RailKind kind, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const int n = 4 + static_cast<int>(gen() % 6);
  std::vector<V3> pts;
  switch (kind) {
    case RailKind::kOpenGround: {
      V3 p{0, 0, 0};
      double heading = 0;
      for (int i = 0; i < n; ++i) {
        pts.push_back(p);
        heading += (unit(gen) - 0.5) * 2 * (150 * kPi / 180);
        const double len = 1 + 9 * unit(gen);
        p = p + V3{std::cos(heading), 0, std::sin(heading)} * len;
      }
      return Polyline(pts, false);
    }
    case RailKind::kClosedGround: {
      for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * (i + 0.8 * unit(gen)) / n;
        const double r = 5 + 5 * unit(gen);
        pts.push_back({r * std::cos(a), 0, r * std::sin(a)});
      }
      return Polyline(pts, true);
    }
    case RailKind::kOpenCubic:
    case RailKind::kClosedCubic: {
      for (int i = 0; i < n; ++i)
        pts.push_back({20 * unit(gen) - 10, 20 * unit(gen) - 10, 20 * unit(gen) - 10});
      return SplineRail(3, pts, kind == RailKind::kClosedCubic);
    }
  }
  return nullptr;
}

struct Family {
  RailKind kind;
  std::uint32_t firstSeed, lastSeed;
  bool ground;  // a polyline in the ground plane: the mitre distances hold
};

TEST(LoftSur, SeededRailsGiveFiniteOrthonormalFramesAndWidthKeepingMitres) {
  const double h = 0.5;  // the profile's size
  const auto square = SquareProfile(h);
  const std::vector<Family> families = {
      {RailKind::kOpenGround, 1, 30, true},
      {RailKind::kClosedGround, 101, 130, true},
      {RailKind::kOpenCubic, 201, 220, false},
      {RailKind::kClosedCubic, 301, 320, false},
  };
  for (const Family& fam : families) {
    for (std::uint32_t seed = fam.firstSeed; seed <= fam.lastSeed; ++seed) {
      const auto rail = RandomRail(fam.kind, seed);
      const bool closed = rail->IsClosed();
      const std::int32_t segCount = rail->segments.GetCount();
      for (std::int32_t align = 0; align < 3; ++align) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(fam.kind) << " seed "
                                        << seed << " align " << align);
        Swept s(*rail, *square, {4, align}, {1, 1.5, 0, 0.7, 1});
        EXPECT_TRUE(AllFinite(s));
        const std::int32_t n = s.Frames();
        ASSERT_GT(n, 1);
        for (std::int32_t i = 0; i < n; ++i) {
          const CSys<double>& f = s.Frame(i);
          EXPECT_TRUE(Finite(f.xAxis) && Finite(f.yAxis) && Finite(f.zAxis));
          // Joints: every frame of a polyline but the ends of an open one,
          // the start of a closed rail.
          const bool joint =
              (fam.ground && (closed || (i > 0 && i < n - 1))) || (closed && i == 0);
          if (joint || IsZero(f.xAxis)) continue;
          EXPECT_NEAR(Length(f.xAxis), 1, 1e-12);
          EXPECT_NEAR(Length(f.yAxis), 1, 1e-12);
          EXPECT_NEAR(Dot(f.xAxis, f.yAxis), 0, 1e-12);
        }
        if (!fam.ground || align != 0) continue;
        // Unscaled, the mitre section keeps the profile's distance from the
        // lines of both legs it joins.
        Swept plain(*rail, *square, {4, 0});
        // Polygon point i: the start of segment i, the end of an open rail.
        const auto vertex = [&](std::int32_t i) {
          if (!closed && i == segCount) return rail->segments[i - 1]->GetPoint(1)->Pos();
          return rail->segments[(i + segCount) % segCount]->GetPoint(0)->Pos();
        };
        const std::int32_t first = closed ? 0 : 1, last = closed ? n : n - 1;
        for (std::int32_t i = first; i < last; ++i) {
          const V3 prev = vertex(i - 1), at = vertex(i), next = vertex(i + 1);
          for (const V3& p : PointsOf(*plain.loft->sections[i])) {
            EXPECT_NEAR(DistanceToLine(p, prev, at), h * std::sqrt(2.0), 1e-9 * h);
            EXPECT_NEAR(DistanceToLine(p, at, next), h * std::sqrt(2.0), 1e-9 * h);
          }
        }
      }
    }
  }
}

// Stored values no description offers: a rail without length under scale
// and turn, and sample counts out of range.
TEST(LoftSur, StoredValuesStayBounded) {
  const auto square = SquareProfile(0.5);
  const auto point = Polyline({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, false);
  for (std::int32_t align = 0; align < 3; ++align) {
    SCOPED_TRACE(align);
    Swept s(*point, *square, {4, align}, {1, 2, 0, 1, 1});
    ASSERT_EQ(s.Frames(), 3);
    EXPECT_TRUE(AllFinite(s));
    // The sections collapse onto the point: their strips, but no cap
    // without a plane.
    EXPECT_EQ(s.loft->surfaces.GetCount(), 4 * 2);
  }

  // Reals no description enters: a NaN builds nothing, a scale that
  // overflows leaves those sections out.
  const auto line = Polyline({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, false);
  const auto big = SquareProfile(4);  // 4 x 1e308 overflows
  for (const ShapeSet& bad : {ShapeSet{std::nan(""), 1, 0, 0, 1}, ShapeSet{1, 1, 0, INFINITY, 1},
                              ShapeSet{1, 1e308, 0, 0, 1}, ShapeSet{1e308, 1e308, 0, 0, 1}}) {
    SCOPED_TRACE(bad.scaleEnd);
    Swept s(*line, *big, {}, bad);
    EXPECT_TRUE(AllFinite(s));
  }
  EXPECT_EQ(Swept(*line, *square, {}, {std::nan(""), 1, 0, 0, 1}).loft->surfaces.GetCount(), 0);

  const auto rail = TurnRail(95);
  EXPECT_EQ(LoftSur::SamplesPerSpan(*rail->segments[0], INT_MAX), 512);
  EXPECT_EQ(Swept(*rail, *square, {INT_MAX, 0}).Frames(), 2 * 512 + 1);
  // A negative count is automatic: 95 degrees give four per span.
  EXPECT_EQ(LoftSur::SamplesPerSpan(*rail->segments[0], -5), 4);
  EXPECT_EQ(Swept(*rail, *square, {-5, 0}).Frames(), 2 * 4 + 1);
}

}  // namespace
