// One rounded corner: tangent points, limits, the corner segment and the
// shared segment copies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "geom/GeomConst.h"
#include "ops/ModelFixtures.h"
#include "ops/RCorn.h"
#include "cell/DblCell.h"
#include "options/OptionEnums.h"
#include "options/RoundValOpt.h"

namespace {

using V3 = Vec3<double>;
using Corn = RCorn<double>;
using Seg = Seg3<double>;
using opsfix::AddPoint;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Deg(double d) {
  return d * kPi / 180;
}

// The corners of one model: records linked as the rounding links them
// (ring on a closed loop, chain on an open one), each set up by Init.
struct Corners {
  explicit Corners(std::unique_ptr<Nurbs> m) : model(std::move(m)) {}

  // Appends and sets up the corner at point 0 of segment s of element e.
  Corn& Add(std::int32_t e, std::int32_t s, bool closed) {
    auto* c = new Corn;
    c->index = list.GetCount();
    list.Append(c);
    if (c->index == 0) {
      if (closed) c->prev = c->next = 0;
    } else {
      Corn& p = *list[c->index - 1];
      if (closed) {
        c->next = p.next;
        list[p.next]->prev = c->index;
        p.next = c->index;
        c->prev = p.index;
      } else {
        p.next = c->index;
        c->prev = p.index;
      }
    }
    EXPECT_TRUE(c->Init(e, 0, s, 0, list, *model, pool));
    return *c;
  }

  std::unique_ptr<Nurbs> model;
  Container<Corn> list;
  Container<Seg> pool;
};

// Two lines meeting at the origin at interior angle `angle`: the incoming
// one from l1 along -x, the outgoing one l2 long.
std::unique_ptr<Nurbs> TwoLines(double angle, double l1, double l2) {
  auto m = std::make_unique<Nurbs>();
  opsfix::Polyline(
      *m, {V3{-l1, 0, 0}, V3{0, 0, 0}, V3{-std::cos(angle) * l2, std::sin(angle) * l2, 0}}, false);
  return m;
}

V3 Ctrl(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

TEST(RCorn, StraightCornersByMode) {
  struct Case {
    const char* what;
    double angle, l1, l2;
    std::int32_t mode;
    double v;
    double legIn, legOut;
    double handle;  // handle length of a round, -1 unchecked
    int points;     // control points of the corner segment
  };
  const double h90 = 4.0 / 3.0 * std::tan(Deg(22.5));
  const Case cases[] = {
      {"90 round", Deg(90), 3, 3, kCornerRound, 1, 1, 1, h90, 4},
      {"90 chamfer", Deg(90), 3, 3, kCornerChamfer, 1.4142, 1.4142 / std::sqrt(2.0),
       1.4142 / std::sqrt(2.0), -1, 2},
      {"90 blend", Deg(90), 3, 3, kCornerBlend, 0.5, 0.5, 0.5, -1, 3},
      {"120 round", Deg(120), 3, 3, kCornerRound, 1, 1 / std::tan(Deg(60)), 1 / std::tan(Deg(60)),
       -1, 4},
      {"legs past both ends", Deg(90), 2, 1.5, kCornerRound, 3, 2, 1.5, -1, 4},
  };
  for (const Case& c : cases) {
    Corners cs(TwoLines(c.angle, c.l1, c.l2));
    Corn& k = cs.Add(0, 1, false);
    k.SetTangentPoints(c.mode, c.v, kDefaultTolerance);
    ASSERT_TRUE(Corn::IsSet(k.inTangent) && Corn::IsSet(k.outTangent)) << c.what;
    const V3 t1 = k.inTangent.point, t2 = k.outTangent.point;
    EXPECT_NEAR(Length(t1), c.legIn, 1e-12) << c.what;
    EXPECT_NEAR(Length(t2), c.legOut, 1e-12) << c.what;
    EXPECT_NEAR(t1.y, 0, 1e-15) << c.what;
    std::unique_ptr<Seg> s(k.NewCornerSegment(c.mode, 1.0, 1));
    ASSERT_NE(s, nullptr) << c.what;
    ASSERT_EQ(s->GetPointCount(), c.points) << c.what;
    EXPECT_NEAR(Length(Ctrl(*s, 0) - t1), 0, 1e-15) << c.what;
    EXPECT_NEAR(Length(Ctrl(*s, c.points - 1) - t2), 0, 1e-15) << c.what;
    if (c.handle >= 0) {
      // Handles along the legs towards the corner.
      EXPECT_NEAR(Length(Ctrl(*s, 1) - (t1 + Unit(V3{0, 0, 0} - t1) * c.handle)), 0, 1e-12)
          << c.what;
      EXPECT_NEAR(Length(Ctrl(*s, 2) - (t2 + Unit(V3{0, 0, 0} - t2) * c.handle)), 0, 1e-12)
          << c.what;
    }
    if (c.mode == kCornerChamfer) {
      EXPECT_NEAR(Length(t2 - t1), c.v, 1e-12) << c.what;
    }
    if (c.mode == kCornerBlend) {
      EXPECT_EQ(s->GetDegree(), 2) << c.what;
      EXPECT_EQ(Length(Ctrl(*s, 1)), 0) << c.what;
    }
  }
}

TEST(RCorn, StraightCornersThatStaySharp) {
  struct Case {
    const char* what;
    std::unique_ptr<Nurbs> model;
    std::int32_t mode;
    double v;
  };
  auto zeroLength = std::make_unique<Nurbs>();
  opsfix::Polyline(*zeroLength, {V3{0, 0, 0}, V3{0, 0, 0}, V3{2, 1, 0}}, false);
  Case cases[] = {
      {"below the tolerance", TwoLines(Deg(90), 3, 3), kCornerRound, 5e-6},
      {"unknown mode", TwoLines(Deg(90), 3, 3), 3, 1},
      {"zero-length segment", std::move(zeroLength), kCornerRound, 1},
      {"fold-back round", TwoLines(0, 3, 2), kCornerRound, 1},
      {"fold-back chamfer", TwoLines(0, 3, 2), kCornerChamfer, 1},
  };
  for (Case& c : cases) {
    Corners cs(std::move(c.model));
    Corn& k = cs.Add(0, 1, false);
    k.SetTangentPoints(c.mode, c.v, kDefaultTolerance);
    EXPECT_FALSE(Corn::IsSet(k.inTangent)) << c.what;
    EXPECT_FALSE(Corn::IsSet(k.outTangent)) << c.what;
    EXPECT_EQ(k.NewCornerSegment(kCornerRound, 1.0, 1), nullptr) << c.what;
  }
  // The value equal to the tolerance rounds.
  Corners at(TwoLines(Deg(90), 3, 3));
  Corn& k = at.Add(0, 1, false);
  k.SetTangentPoints(kCornerRound, kDefaultTolerance, kDefaultTolerance);
  EXPECT_TRUE(Corn::IsSet(k.inTangent));
  EXPECT_EQ(kDefaultTolerance, 9.999999747378752e-6);
  k.SetTangentPoints(kCornerRound, 1e-5, kDefaultTolerance);
  EXPECT_NEAR(Length(k.inTangent.point), 1e-5, 1e-15);
}

TEST(RCorn, StraightThroughRoundHasNoSegment) {
  Corners cs(TwoLines(Deg(180), 2, 2));
  Corn& k = cs.Add(0, 1, false);
  k.SetTangentPoints(kCornerRound, 1, kDefaultTolerance);
  ASSERT_TRUE(Corn::IsSet(k.inTangent));
  EXPECT_EQ(k.NewCornerSegment(kCornerRound, 1.0, 1), nullptr);
}

TEST(RCorn, LimitsOnASharedSegment) {
  struct Case {
    double a, b;  // a's outgoing and b's incoming parameter on the shared segment
    std::int32_t rule;
    double wantA, wantB;
  };
  const Case cases[] = {
      {0.7, 0.3, 1, 0.5, 0.5}, {0.7, 0.3, 0, 0.5, 0.5}, {0.2, 0.8, 1, 0.2, 0.8},
      {0.2, 0.8, 0, 0.2, 0.8}, {0.9, 0.7, 1, 0.8, 0.8}, {0.9, 0.7, 0, 0.5, 0.7},
      {0.9, 0.7, 2, 0.9, 0.7},
  };
  for (const Case& c : cases) {
    auto m = std::make_unique<Nurbs>();
    opsfix::Polyline(*m, {V3{0, -1, 0}, V3{0, 0, 0}, V3{1, 0, 0}, V3{1, 1, 0}}, false);
    Corners cs(std::move(m));
    Corn& a = cs.Add(0, 1, false);
    Corn& b = cs.Add(0, 2, false);
    ASSERT_EQ(a.outSeg, b.inSeg);
    ASSERT_EQ(cs.pool.GetCount(), 3);
    a.outTangent.param = c.a;
    a.outTangent.point = V3{c.a, 0, 0};
    b.inTangent.param = c.b;
    b.inTangent.point = V3{c.b, 0, 0};
    Corn::Limit(a, b, c.rule);
    EXPECT_DOUBLE_EQ(a.EffectiveOut().param, c.wantA) << c.a << " " << c.b << " " << c.rule;
    EXPECT_DOUBLE_EQ(b.EffectiveIn().param, c.wantB) << c.a << " " << c.b << " " << c.rule;
    EXPECT_DOUBLE_EQ(a.EffectiveOut().point.x, c.wantA);
    EXPECT_EQ(Corn::IsSet(a.inLimit), false);
  }
}

TEST(RCorn, ClosedLoopCopiesEachSegmentOnce) {
  // Every corner of a closed square: one copy per side, neighbours sharing.
  auto m = std::make_unique<Nurbs>();
  opsfix::AddRect(*m, 0, 0, 4, 4);
  Corners cs(std::move(m));
  for (std::int32_t s = 0; s < 4; ++s) cs.Add(0, s, true);
  EXPECT_EQ(cs.pool.GetCount(), 4);
  for (std::int32_t i = 0; i < 4; ++i) {
    const Corn& c = *cs.list[i];
    EXPECT_EQ(c.outSeg, cs.list[(i + 1) % 4]->inSeg) << i;
    EXPECT_EQ(c.pool, &cs.pool);
  }
  EXPECT_EQ(cs.list[0]->inPos[2], 3);
  EXPECT_EQ(cs.list[0]->corner.x, 0);
  EXPECT_EQ(cs.list[2]->corner.x, 4);
  EXPECT_EQ(cs.list[2]->corner.y, 4);
  // Copies keep their model points under kind 0.
  EXPECT_EQ(cs.pool[0]->GetPoint(0)->kind, 0);

  // One closed segment with one corner: one copy on both sides.
  auto one = std::make_unique<Nurbs>();
  for (V3 p : {V3{0, 0, 0}, V3{4, 2, 0}, V3{4, -2, 0}}) AddPoint(*one, p);
  Container<Seg> segs;
  segs.Append(curvefix::Spline(*one, 3, {0, 1, 2, 0}, {0, 0, 0, 0, 1, 1, 1, 1}));
  one->elements.Append(new NurbsCurve(one.get(), segs, true));
  Corners single(std::move(one));
  Corn& k = single.Add(0, 0, true);
  EXPECT_EQ(single.pool.GetCount(), 1);
  EXPECT_EQ(k.inSeg, 0);
  EXPECT_EQ(k.outSeg, 0);

  // Indices naming no segment fail without touching the pool.
  Corn bad;
  EXPECT_FALSE(bad.Init(0, 0, 1, 0, single.list, *single.model, single.pool));
  EXPECT_FALSE(bad.Init(3, 0, 0, 0, single.list, *single.model, single.pool));
  EXPECT_FALSE(bad.Init(0, 1, 0, 0, single.list, *single.model, single.pool));
  EXPECT_EQ(single.pool.GetCount(), 1);
}

// The unit normal of a segment at t in the xy plane, towards p.
V3 NormalTowards(const Seg& s, double t, const V3& p) {
  PntVec<double> pv{};
  s.PointTangentAt(pv, t);
  V3 n = Unit(V3{-pv.v.y, pv.v.x, 0});
  return Dot(n, p - pv.p) < 0 ? -n : n;
}

TEST(RCorn, CurvedCornersFromTheOffsetJunction) {
  struct Case {
    double turn;
    bool left;
  };
  const Case cases[] = {{Deg(45), true},  {Deg(90), true},  {Deg(135), true},
                        {Deg(45), false}, {Deg(90), false}, {Deg(135), false}};
  const double v = 0.5;
  for (const Case& c : cases) {
    for (std::int32_t mode : {kCornerRound, kCornerChamfer}) {
      Corners cs(opsfix::LineMeetsArc(c.turn, 4, c.left, Deg(90)));
      Corn& k = cs.Add(0, 1, false);
      k.SetTangentPoints(mode, v, kDefaultTolerance);
      ASSERT_TRUE(Corn::IsSet(k.inTangent) && Corn::IsSet(k.outTangent))
          << c.turn << " " << c.left << " " << mode;
      const double d = mode == kCornerRound ? v : v / 2;
      const Seg& in = *k.InSeg();
      const Seg& out = *k.OutSeg();
      // Both tangent points lie d from one centre: the line's normal at
      // its foot reaches it.
      const V3 centre =
          k.inTangent.point + NormalTowards(in, k.inTangent.param, k.outTangent.point) * d;
      EXPECT_NEAR(Length(centre - k.outTangent.point), d, 1e-9)
          << c.turn << " " << c.left << " " << mode;
      EXPECT_GT(k.outTangent.param, out.StartParam());
      if (mode == kCornerChamfer) {
        // The chord search keeps the junction's feet: the chord is short.
        EXPECT_LT(Length(k.inTangent.point - k.outTangent.point), v);
        continue;
      }
      // The arc leaves and meets the segments tangentially.
      std::unique_ptr<Seg> s(k.NewCornerSegment(kCornerRound, 1.0, 1));
      ASSERT_NE(s, nullptr);
      PntVec<double> a{}, b{}, ta{}, tb{};
      s->PointTangentAt(a, s->StartParam());
      s->PointTangentAt(b, s->EndParam());
      in.PointTangentAt(ta, k.inTangent.param);
      out.PointTangentAt(tb, k.outTangent.param);
      EXPECT_NEAR(Length(Cross(Unit(a.v), Unit(ta.v))), 0, 1e-9);
      EXPECT_NEAR(Length(Cross(Unit(b.v), Unit(tb.v))), 0, 1e-9);
      EXPECT_GT(Dot(a.v, ta.v), 0);
    }
  }
}

// The rounding circle of radius v between the line y = 0 (travelled along
// +x into the origin) and the circle of the arc that leaves the origin at
// angle `turn` (its centre c0, radius r), built in closed form: the centre
// lies v above the line and r -/+ v from c0 (inside an arc that bends left,
// outside one that bends right); of the two such centres, the one nearest
// the corner whose line foot lies before it.
struct RefRound {
  V3 centre, onLine, onArc;
};
bool RoundBetweenLineAndArc(RefRound& out, double turn, double r, bool left, double v) {
  const V3 t{std::cos(turn), std::sin(turn), 0};
  const V3 n = left ? V3{-t.y, t.x, 0} : V3{t.y, -t.x, 0};
  const V3 c0 = n * r;
  const double d = left ? r - v : r + v;
  const double h = d * d - (v - c0.y) * (v - c0.y);
  if (h < 0) return false;
  bool found = false;
  for (double sign : {1.0, -1.0}) {
    const double cx = c0.x + sign * std::sqrt(h);
    if (!(cx < 0) || (found && cx < out.centre.x)) continue;
    out.centre = {cx, v, 0};
    out.onLine = {cx, 0, 0};
    out.onArc = c0 + Unit(out.centre - c0) * r;
    found = true;
  }
  return found;
}

// Curved rounds put their tangent points on the rounding circle's feet and
// make an arc of the value's radius, checked against the construction above.
TEST(RCorn, CurvedRoundsMeetTheRoundingCircle) {
  struct Case {
    double turn, r;
    bool left;
    double v;
  };
  const Case cases[] = {{Deg(45), 4, true, 0.5},  {Deg(90), 4, true, 0.5},
                        {Deg(135), 4, true, 0.5}, {Deg(45), 4, false, 0.5},
                        {Deg(90), 4, false, 0.5}, {Deg(135), 4, false, 0.5},
                        {Deg(60), 5, true, 1.0},  {Deg(60), 5, false, 1.5},
                        {Deg(120), 2, false, 0.3}, {Deg(30), 10, true, 2.0}};
  for (const Case& c : cases) {
    RefRound ref{};
    ASSERT_TRUE(RoundBetweenLineAndArc(ref, c.turn, c.r, c.left, c.v));
    Corners cs(opsfix::LineMeetsArc(c.turn, c.r, c.left, Deg(90)));
    Corn& k = cs.Add(0, 1, false);
    k.SetTangentPoints(kCornerRound, c.v, kDefaultTolerance);
    ASSERT_TRUE(Corn::IsSet(k.inTangent) && Corn::IsSet(k.outTangent))
        << c.turn << " " << c.left << " " << c.v;
    EXPECT_LT(Length(k.inTangent.point - ref.onLine), 1e-10 * c.v)
        << c.turn << " " << c.left << " " << c.v;
    EXPECT_LT(Length(k.outTangent.point - ref.onArc), 1e-10 * c.v)
        << c.turn << " " << c.left << " " << c.v;
    // The corner segment ends on the feet, square to the reference
    // centre: a circle of radius v touches it there.
    std::unique_ptr<Seg> s(k.NewCornerSegment(kCornerRound, 1.0, 1));
    ASSERT_NE(s, nullptr);
    for (double t : {s->StartParam(), s->EndParam()}) {
      PntVec<double> pv{};
      s->PointTangentAt(pv, t);
      EXPECT_NEAR(Length(pv.p - ref.centre), c.v, 1e-10 * c.v) << c.turn << " " << c.left;
      EXPECT_NEAR(Dot(Unit(pv.v), Unit(pv.p - ref.centre)), 0, 1e-9) << c.turn << " " << c.left;
    }
  }
}

TEST(RCorn, CurvedBlendUsesTheCubic) {
  Corners cs(opsfix::LineMeetsArc(Deg(90), 2, true, Deg(90)));
  Corn& k = cs.Add(0, 1, false);
  k.SetTangentPoints(kCornerBlend, 0.5, kDefaultTolerance);
  ASSERT_TRUE(Corn::IsSet(k.inTangent));
  EXPECT_NEAR(Length(k.inTangent.point - V3{-0.5, 0, 0}), 0, 1e-12);
  // Half a unit of arc length along the arc of radius 2.
  EXPECT_NEAR(Length(k.outTangent.point), 2 * 2 * std::sin(0.125), 1e-6);
  std::unique_ptr<Seg> s(k.NewCornerSegment(kCornerBlend, 1.0, 1));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetDegree(), 3);
  EXPECT_EQ(s->GetPointCount(), 4);
}

// A stored blend scale that is not finite leaves the corner sharp (no
// corner segment) on straight and curved corners alike, read from the
// option block or given; the block keeps the value as read.
TEST(RCorn, NonFiniteBlendScaleLeavesTheCornerSharp) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (bool curved : {false, true}) {
    Corners cs(curved ? opsfix::LineMeetsArc(Deg(90), 2, true, Deg(90)) : TwoLines(Deg(90), 3, 3));
    Corn& k = cs.Add(0, 1, false);
    k.SetTangentPoints(kCornerBlend, 0.5, kDefaultTolerance);
    ASSERT_TRUE(Corn::IsSet(k.inTangent) && Corn::IsSet(k.outTangent));
    std::unique_ptr<Seg> finite(k.NewCornerSegment(kCornerBlend, 0.5, 1));
    EXPECT_NE(finite, nullptr) << curved;
    for (double scale : {kInf, -kInf, kNaN}) {
      EXPECT_EQ(k.NewCornerSegment(kCornerBlend, scale, 1), nullptr) << curved << " " << scale;
      RoundValOpt opt;
      opt.MemberValue<ec_RoundMode>(RoundValOpt::kMode)->Set(kCornerBlend);
      opt.MemberValue<DblCell>(RoundValOpt::kBlendScale)->value = scale;
      EXPECT_EQ(k.NewCornerSegment(opt, 1), nullptr) << curved << " " << scale;
      const double kept = opt.MemberValue<DblCell>(RoundValOpt::kBlendScale)->value;
      EXPECT_TRUE(std::isnan(scale) ? std::isnan(kept) : kept == scale);
    }
  }
}

// A probe whose value rises as x + 1, valid below `validTo`.
class Rising : public IterVal<double> {
 public:
  explicit Rising(double to) : validTo(to) {}
  IterEval<double> Value(double x) override {
    ++calls;
    if (x >= validTo) return {false, kUnset};
    return {true, x + 1};
  }
  double validTo;
  int calls = 0;
};

TEST(RCorn, ChamferBisection) {
  struct Case {
    const char* what;
    double low, high, target, validTo;
    bool found;
    double endX;  // where a failed search ends, NaN unchecked
  };
  const Case cases[] = {
      {"inside", 0, 4, 3.2, 1e300, true, kNaN},
      {"below zero", -4, 0, -1.5, 1e300, true, kNaN},
      // One valid end: both ends close in on the validity border first.
      {"valid part only", 0, 8, 3.5, 5.0, false, 5.0},
      {"out of reach", 0, 1, 9, 1e300, false, kNaN},
      {"nothing valid", 0, 1, 1.5, -1, false, kNaN},
  };
  for (const Case& c : cases) {
    Rising a(c.validTo), m(c.validTo), b(c.validTo);
    std::int32_t passes = -1;
    IterVal<double>* r = ChamferBisect<double>(a, m, b, c.low, c.high, c.target, 1e-10, 0, &passes);
    ASSERT_TRUE(r == &a || r == &m || r == &b) << c.what;
    EXPECT_LE(passes, 64) << c.what;
    EXPECT_LE(a.calls + m.calls + b.calls, 2 + 64 + 66) << c.what;
    if (c.found) {
      EXPECT_TRUE(r->ok) << c.what;
      EXPECT_NEAR(r->value, c.target, 1e-10) << c.what;
    } else {
      EXPECT_FALSE(r->ok != 0 && std::fabs(r->value - c.target) < 1e-10) << c.what;
      if (!std::isnan(c.endX)) {
        EXPECT_NEAR(r->t, c.endX, 1e-12) << c.what;
      }
    }
  }
}

TEST(RCorn, ChamferProbeCopiesItsFeet) {
  const auto m = opsfix::LineMeetsArc(Deg(90), 2, true, Deg(90));
  const auto* curve = m->elements[0];
  std::unique_ptr<Seg> in(curve->NewEdgeSeg(EdgTopo{0, 0, 0}));
  std::unique_ptr<Seg> out(curve->NewEdgeSeg(EdgTopo{0, 0, 1}));
  const BRay3<double> line{V3{0, 0, 0}, V3{1, 1, 0}};
  IterChamValF<double> p(&line, in.get(), out.get()), q(&line, in.get(), out.get());
  // At the corner both feet exist: the chord is 0.
  p.Eval(0);
  EXPECT_TRUE(p.ok);
  EXPECT_NEAR(p.value, 0, 1e-9);
  // Off both segments the probe fails with the largest value.
  q.Eval(1);
  EXPECT_FALSE(q.ok);
  EXPECT_EQ(q.value, kUnset);
  q.CopyFrom(p);
  EXPECT_EQ(q.t, 0);
  EXPECT_TRUE(q.ok);
  EXPECT_EQ(q.footIn.param, p.footIn.param);
  EXPECT_EQ(q.footOut.param, p.footOut.param);
}

// A rigid motion: rotation about a unit axis, then a shift.
struct Motion {
  V3 axis;
  double angle;
  V3 shift;
  V3 operator()(const V3& p) const {
    const double c = std::cos(angle), s = std::sin(angle);
    return p * c + Cross(axis, p) * s + axis * (Dot(axis, p) * (1 - c)) + shift;
  }
};

TEST(RCorn, RandomStraightCornersKeepTheirMeasures) {
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 300; ++i) {
    const double theta = Deg(5 + 170 * unit(rng));
    const double l1 = 1 + 4 * unit(rng), l2 = 1 + 4 * unit(rng);
    const std::int32_t mode = i % 3;
    // A value whose legs stay inside both segments.
    const double f = 0.1 + 0.8 * unit(rng), shortest = std::min(l1, l2);
    const double v = mode == kCornerRound     ? f * shortest * std::tan(theta / 2)
                     : mode == kCornerChamfer ? f * shortest * 2 * std::sin(theta / 2)
                                              : f * shortest;
    const Motion mv{Unit(V3{unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5}),
                    2 * kPi * unit(rng), V3{100 * unit(rng), -50 * unit(rng), 10 * unit(rng)}};
    const V3 pts[3] = {V3{-l1, 0, 0}, V3{0, 0, 0},
                       V3{-std::cos(theta) * l2, std::sin(theta) * l2, 0}};
    V3 tp[2][2];
    for (int moved = 0; moved < 2; ++moved) {
      auto m = std::make_unique<Nurbs>();
      std::vector<V3> p(pts, pts + 3);
      if (moved == 1)
        for (V3& q : p) q = mv(q);
      opsfix::Polyline(*m, p, false);
      Corners cs(std::move(m));
      Corn& k = cs.Add(0, 1, false);
      k.SetTangentPoints(mode, v, kDefaultTolerance);
      ASSERT_TRUE(Corn::IsSet(k.inTangent)) << i;
      const V3 t1 = k.inTangent.point, t2 = k.outTangent.point, corner = p[1];
      tp[moved][0] = t1;
      tp[moved][1] = t2;
      std::unique_ptr<Seg> s(k.NewCornerSegment(mode, 1.0, 1));
      ASSERT_NE(s, nullptr) << i;
      if (mode == kCornerChamfer) {
        EXPECT_NEAR(Length(t2 - t1) / v, 1, 1e-12) << i;
      } else if (mode == kCornerBlend) {
        EXPECT_NEAR(Length(t1 - corner) / v, 1, 1e-12) << i;
        EXPECT_NEAR(Length(t2 - corner) / v, 1, 1e-12) << i;
      } else {
        // Tangent at both ends, with radius v about the apex.
        PntVec<double> a{}, b{};
        s->PointTangentAt(a, s->StartParam());
        s->PointTangentAt(b, s->EndParam());
        const V3 leg1 = Unit(corner - p[0]), leg2 = Unit(p[2] - corner);
        EXPECT_LT(std::asin(std::min(1.0, Length(Cross(Unit(a.v), leg1)))), 1e-9) << i;
        EXPECT_LT(std::asin(std::min(1.0, Length(Cross(Unit(b.v), leg2)))), 1e-9) << i;
        const double r1 = Length(corner - t1), r2 = Length(corner - t2);
        EXPECT_NEAR(r1 / r2, 1, 1e-12) << i;
        const double phi =
            (kPi - std::acos(std::clamp(Dot(Unit(corner - t1), Unit(corner - t2)), -1.0, 1.0))) / 2;
        EXPECT_NEAR(r1 / std::tan(phi) / v, 1, 1e-12) << i;
      }
    }
    const double size = 100;
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(Length(mv(tp[0][j]) - tp[1][j]), 0, 1e-9 * size) << i;
  }
}

// Moves every model point of m and refreshes the curves' segments.
void MoveModel(Nurbs& m, const Motion& mv) {
  for (Pnt<double>& p : m.points.points) {
    const V3 q = mv(V3{p.x, p.y, p.z});
    p.x = q.x;
    p.y = q.y;
    p.z = q.z;
  }
  for (Element* e : m.elements)
    for (Seg* s : static_cast<NurbsCurve*>(e)->EditSegments()) {
      s->UpdatePositions(m.points);
      s->UpdateBounds();
    }
}

TEST(RCorn, CurvedCornersFollowARigidMotion) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 12; ++i) {
    const double turn = Deg(30 + 120 * unit(rng));
    const bool left = i % 2 == 0;
    const std::int32_t mode = i % 3;
    const Motion mv{Unit(V3{unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5}),
                    2 * kPi * unit(rng), V3{40 * unit(rng), -20 * unit(rng), 5 * unit(rng)}};
    V3 tp[2][2];
    for (int moved = 0; moved < 2; ++moved) {
      auto m = opsfix::LineMeetsArc(turn, 4, left, Deg(90));
      if (moved == 1) MoveModel(*m, mv);
      Corners cs(std::move(m));
      Corn& k = cs.Add(0, 1, false);
      k.SetTangentPoints(mode, 0.5, kDefaultTolerance);
      ASSERT_TRUE(Corn::IsSet(k.inTangent) && Corn::IsSet(k.outTangent)) << i << " " << moved;
      tp[moved][0] = k.inTangent.point;
      tp[moved][1] = k.outTangent.point;
    }
    const double size = 50;
    for (int j = 0; j < 2; ++j)
      EXPECT_NEAR(Length(mv(tp[0][j]) - tp[1][j]), 0, 1e-9 * size) << i << " " << j;
  }
}

}  // namespace
