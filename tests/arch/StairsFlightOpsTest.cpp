#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "arch/StairsFlightOps.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/BSeg3.h"
#include "geom/SegCutEdg.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

Seg* Line(V3 a, V3 b) {
  Seg* s = Seg::NewOfKind(0);
  s->InitLinePoints(a, b);
  s->UpdateBounds();
  return s;
}

Seg* Cubic(std::vector<V3> pts) {
  auto* s = new BSeg3<double>;
  DynamicArray<V3> p;
  for (const V3& q : pts) p.Add(q);
  BSeg3<double>::InitFromPoints(*s, p, 3, false);
  s->UpdateBounds();
  return s;
}

std::unique_ptr<NurbsCurve> Curve(Nurbs& m, std::vector<Seg*> segs, bool closed = false) {
  Container<Seg> list;
  for (Seg* s : segs) list.Append(s);
  return std::make_unique<NurbsCurve>(&m, list, closed);
}

std::unique_ptr<NurbsCurve> Polyline(Nurbs& m, const std::vector<V3>& pts) {
  std::vector<Seg*> segs;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) segs.push_back(Line(pts[i], pts[i + 1]));
  return Curve(m, segs);
}

V3 Ctl(const Seg& s, int i) {
  V3 p;
  s.GetControlPoint(p, i);
  return p;
}

// Every cut as (segment, arc length from the curve's start).
std::vector<double> CutLengths(const CutCurve& rec) {
  std::vector<double> out;
  double before = 0;
  const Container<Seg>& segs = rec.curve->EditSegments();
  for (std::int32_t k = 0; k < segs.GetCount(); ++k) {
    if (k < rec.edges.GetCount() && rec.edges[k] != nullptr)
      for (const auto& c : rec.edges[k]->cuts) out.push_back(before + segs[k]->LengthAt(c.param));
    before += segs[k]->Length();
  }
  return out;
}

TEST(StairsFlightOps, CutEqualLengthsAlsoOnJoints) {
  Nurbs m;
  struct Case {
    std::vector<V3> pts;
    int n;
    std::vector<double> want;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {3, 0, 0}}, 1, {}},
      {{{0, 0, 0}, {3, 0, 0}}, 0, {}},
      {{{0, 0, 0}, {3, 0, 0}}, 3, {1, 2}},
      // Cuts on the joints of three unit segments.
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}, 3, {1, 2}},
      // Uneven segments: 0.5, 2, 1.5 (length 4), quarters.
      {{{0, 0, 0}, {0.5, 0, 0}, {0.5, 2, 0}, {2, 2, 0}}, 4, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    auto curve = Polyline(m, c.pts);
    CutCurve rec;
    rec.curve = curve.get();
    CutCurveEqualLengths(rec, c.n, 9.999999747378752e-06);
    double total = 0;
    for (std::size_t i = 0; i + 1 < c.pts.size(); ++i) {
      const V3 d = c.pts[i + 1] - c.pts[i];
      total += std::sqrt(Dot(d, d));
    }
    const std::vector<double> got = CutLengths(rec);
    ASSERT_EQ(got.size(), c.want.size()) << c.n;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-12) << i;
    if (c.n < 2) continue;
    // Split at every cut: n pieces of equal length.
    Container<BaseCurve> pieces;
    const std::int32_t every = kSplitAtEveryCut;
    ASSERT_TRUE(CutCurve::SplitAtCuts(rec, &m, pieces, &every, 9.999999747378752e-06));
    ASSERT_EQ(pieces.GetCount(), c.n);
    for (const BaseCurve* p : pieces) {
      double len = 0;
      for (const Seg* s : static_cast<const NurbsCurve*>(p)->segments) len += s->Length();
      EXPECT_NEAR(len, total / c.n, 1e-9);
    }
  }
}

// The one walk against the walk that starts again at the first segment for
// every cut, on a side of many uneven segments.
TEST(StairsFlightOps, OneWalkCutsWhereARestartedWalkDoes) {
  Nurbs m;
  std::vector<V3> pts{{0, 0, 0}};
  for (int i = 1; i <= 200; ++i)
    pts.push_back(pts.back() + V3{0.01 + 0.037 * (i % 7), 0.02 * (i % 3), 0});
  auto curve = Polyline(m, pts);
  const int n = 37;
  CutCurve rec;
  rec.curve = curve.get();
  CutCurveEqualLengths(rec, n, 9.999999747378752e-06);
  const Container<Seg>& segs = curve->segments;
  double total = 0;
  for (const Seg* s : segs) total += s->Length();
  std::vector<V3> want;
  for (int j = 1; j < n; ++j) {
    double r = j * (total / n);
    std::int32_t k = 0;
    while (k < segs.GetCount() - 1 && r > segs[k]->Length()) r -= segs[k++]->Length();
    V3 p;
    segs[k]->PointAt(p, segs[k]->ParamAtLength(r));
    want.push_back(p);
  }
  std::vector<V3> got;
  for (const auto* e : rec.edges)
    if (e != nullptr)
      for (const auto& c : e->cuts) got.push_back(c.point);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << i;
  }
}

TEST(StairsFlightOps, BlendKeepsPositionsAndFreesReferences) {
  std::unique_ptr<Seg> a(Cubic({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}));
  std::unique_ptr<Seg> b(Cubic({{0, 4, 0}, {1, 6, 0}, {2, 6, 0}, {3, 4, 2}}));
  for (int i = 0; i < 4; ++i) {
    a->GetPointRef(i)->kind = 0;
    a->GetPointRef(i)->index = 10 + i;
  }
  ASSERT_TRUE(BlendSegmentPoints(*a, *b, 1, 0));
  const V3 first[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a->GetPoint(i)->index, -1);
    EXPECT_EQ(a->GetPoint(i)->kind, -1);
    EXPECT_EQ(Ctl(*a, i).x, first[i].x);
    EXPECT_EQ(Ctl(*a, i).y, first[i].y);
  }
  ASSERT_TRUE(BlendSegmentPoints(*a, *b, 0.75, 0.25));
  EXPECT_DOUBLE_EQ(Ctl(*a, 1).y, 0.75 * 1 + 0.25 * 6);
  EXPECT_DOUBLE_EQ(Ctl(*a, 3).z, 0.5);
  // Different point counts: nothing changes.
  std::unique_ptr<Seg> line(Line({0, 0, 0}, {9, 9, 9}));
  EXPECT_FALSE(BlendSegmentPoints(*line, *a, 0, 1));
  EXPECT_EQ(Ctl(*line, 1).x, 9);
}

TEST(StairsFlightOps, PullToLine) {
  Nurbs m;
  const std::vector<V3> pts{{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 0}};
  for (double t : {0.0, 1.0, 0.5}) {
    auto c = Curve(m, {Cubic(pts)});
    PullCurveToLine(*c, {0, 0, 0}, {3, 0, 0}, t);
    for (int i = 0; i < 4; ++i) {
      const V3 p = Ctl(*c->segments[0], i);
      EXPECT_EQ(p.x, pts[i].x);
      EXPECT_DOUBLE_EQ(p.y, pts[i].y * (1 - t));
      EXPECT_DOUBLE_EQ(p.z, pts[i].z * (1 - t));
    }
  }
  // A zero direction pulls toward the point itself.
  auto c = Curve(m, {Line({2, 2, 0}, {4, 0, 0})});
  PullCurveToLine(*c, {0, 0, 0}, {0, 0, 0}, 0.5);
  EXPECT_DOUBLE_EQ(Ctl(*c->segments[0], 0).x, 1);
  EXPECT_DOUBLE_EQ(Ctl(*c->segments[0], 1).x, 2);
}

TEST(StairsFlightOps, FitBetweenTwoPoints) {
  const V3 up{0, 0, 1};
  // An arc-like cubic from (0,0) to (2,0), bulging to +y, fitted between
  // P = (5,5,1) and Q = (5,9,1): turned a quarter about z, scaled by 2.
  std::unique_ptr<Seg> s(Cubic({{0, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}, {2, 0, 0}}));
  const V3 p{5, 5, 1}, q{5, 9.000000000000002, 1};
  FitSegmentBetween(*s, p, q, up, up);
  EXPECT_EQ(Ctl(*s, 0).x, p.x);
  EXPECT_EQ(Ctl(*s, 0).y, p.y);
  EXPECT_EQ(Ctl(*s, 3).y, q.y);
  EXPECT_EQ(Ctl(*s, 3).z, q.z);
  // The bulge (1 across at scale 1) is 2 across now, on the -x side: the
  // source's +y (x cross up is -y) maps to the target's.
  EXPECT_NEAR(Ctl(*s, 1).x, 5 - 2, 1e-12);
  EXPECT_NEAR(Ctl(*s, 1).y, 5 + 1, 1e-12);
  // The curve form maps every segment with one frame.
  Nurbs m;
  auto c = Curve(m, {Line({0, 0, 0}, {1, 0, 0}), Line({1, 0, 0}, {1, 1, 0})});
  FitCurveBetween(*c, {0, 0, 0}, {0, 2, 0}, up, up);
  // The chain (0,0) (1,0) (1,1) has its end-to-end span sqrt 2 along 45°:
  // the corner lands on the side turned to 90° and scaled by sqrt 2.
  const V3 corner = Ctl(*c->segments[0], 1);
  EXPECT_NEAR(corner.x, 1, 1e-12);
  EXPECT_NEAR(corner.y, 1, 1e-12);
  EXPECT_NEAR(Ctl(*c->segments[1], 1).y, 2, 1e-12);
  EXPECT_NEAR(Ctl(*c->segments[1], 1).x, 0, 1e-12);
}

TEST(StairsFlightOps, JoinChainSharesPieceEnds) {
  Nurbs m;
  Container<BaseCurve> pieces;
  pieces.Append(Curve(m, {Line({0, 0, 0}, {1, 0, 0})}).release());
  pieces.Append(Curve(m, {Line({1, 0, 0}, {2, 0, 0}), Line({2, 0, 0}, {2, 1, 0})}).release());
  pieces.Append(Curve(m, {Line({2, 1, 0}, {3, 1, 0})}).release());
  NewPntCnt counter;
  JoinCurveChain(counter, pieces, false);
  const auto seg = [&](int c, int s) { return static_cast<NurbsCurve*>(pieces[c])->segments[s]; };
  EXPECT_EQ(seg(0, 0)->GetPoint(1)->index, seg(1, 0)->GetPoint(0)->index);
  EXPECT_EQ(seg(1, 1)->GetPoint(1)->index, seg(2, 0)->GetPoint(0)->index);
  // The open chain's two ends stay apart, and every point is numbered.
  EXPECT_NE(seg(0, 0)->GetPoint(0)->index, seg(2, 0)->GetPoint(1)->index);
  for (int c = 0; c < 3; ++c)
    for (const Seg* s : static_cast<NurbsCurve*>(pieces[c])->segments)
      for (int i = 0; i < 2; ++i) EXPECT_GE(s->GetPoint(i)->index, 0);
  // Six distinct points: three ends joined into the chain's joints.
  EXPECT_EQ(counter.count, 5);
}

TEST(StairsFlightOps, PlanarWinding) {
  Nurbs m;
  const CSys<double> xy;
  auto ccw =
      Curve(m, {Line({0, 0, 0}, {1, 0, 0}), Line({1, 0, 0}, {1, 1, 0}), Line({1, 1, 0}, {0, 0, 0})},
            true);
  EXPECT_EQ(PlanarCurveWinding(*ccw, xy), 1);
  const CSys<double> flipped{V3{0, 1, 0}, V3{1, 0, 0}, V3{0, 0, -1}, V3{0, 0, 0}};
  EXPECT_EQ(PlanarCurveWinding(*ccw, flipped), 0);
  auto two = Curve(m, {Line({0, 0, 0}, {1, 0, 0})});
  EXPECT_EQ(PlanarCurveWinding(*two, flipped), 1);
}

}  // namespace
