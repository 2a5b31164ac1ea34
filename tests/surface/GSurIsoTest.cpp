#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "geom/Seg3.h"
#include "surface/SurfaceFixture.h"

using namespace surffix;

namespace {

V3 CurveAt(const Seg3<double>& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}

V3 SurfAt(const GSur& s, double u, double v) {
  V3 p{0, 0, 0};
  s.PointAt(p, u, v);
  return p;
}

// The curve's control points are grid line j of s (positions and ids).
void ExpectColumn(const Seg3<double>& c, const GSur& s, int j, const char* what) {
  ASSERT_EQ(c.GetPointCount(), s.GetPointCountU()) << what;
  for (int i = 0; i < s.GetPointCountU(); ++i) {
    const PRef<double>* r = c.GetPoint(i);
    const PRef<double>* g = s.GetGridRef(i, j);
    EXPECT_EQ(r->Pos(), g->Pos()) << what << " " << i;
    EXPECT_EQ(r->index, g->index) << what << " " << i;
  }
}

// The curve runs on s along U at v = t (alongU) or along V at u = t.
void ExpectOnIso(const Seg3<double>& c, const GSur& s, bool alongU, double t, double tol) {
  for (int k = 0; k <= 4; ++k) {
    const double r = c.StartParam() + k * (c.EndParam() - c.StartParam()) / 4;
    const V3 want = alongU ? SurfAt(s, r, t) : SurfAt(s, t, r);
    EXPECT_LT(Dist(CurveAt(c, r), want), tol) << (alongU ? "v " : "u ") << t << " at " << r;
  }
}

// The iso curves of s along U (the isoV table set to values) or along V.
void IsoCurves(Container<Seg3<double>>& out, GSur& s, bool alongU,
               std::initializer_list<double> values) {
  KnotIso<double>& table = alongU ? s.isoV : s.isoU;
  for (double t : values) table.Add(t);
  if (alongU)
    s.IsoCurvesU(out);
  else
    s.IsoCurvesV(out);
}

}  // namespace

TEST(GSurIso, CurvesAlongUAtTableValues) {
  Fixture f(Knots(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}), Cubic01());
  GSur& s = *f.surf;
  Container<Seg3<double>> out;
  IsoCurves(out, s, true, {0.0, 0.5, 1.0});
  ASSERT_EQ(out.GetCount(), 3);
  // v = 0 and v = 1 are full runs already: nothing inserted for them.
  DynamicArray<double> table;
  for (double v : {0.0, 0.5, 1.0}) table.Add(v);
  std::unique_ptr<GSur> copy(s.PrepareIsoTables(nullptr, &table));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(f.KnotList(copy->knotV),
            (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
  EXPECT_EQ(f.KnotList(copy->knotU), f.KnotList(s.knotU));
  // The first curve is column 0; the middle one column 4 of the copy; at
  // the last knot (run at 8) the column is limited to the last, 7.
  const std::vector<int> ids = {0, 4, 7};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(out[k]->Id, ids[k]) << k;
    EXPECT_EQ(out[k]->tag0 & 2, 2) << k;
    ExpectColumn(*out[k], *copy, ids[k], "copy");
  }
  ExpectColumn(*out[0], s, 0, "v = 0");
  ExpectColumn(*out[2], s, 3, "v = 1");
  ExpectOnIso(*out[1], s, true, 0.5, f.Tol());
}

TEST(GSurIso, CurvesAlongVAndSkippedValues) {
  Fixture f(Knots(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}), Cubic01());
  GSur& s = *f.surf;
  // 0.5 is a knot once already; 2 lies outside the range and names no run.
  Container<Seg3<double>> out;
  IsoCurves(out, s, false, {0.25, 0.5, 2.0});
  ASSERT_EQ(out.GetCount(), 2);
  const double us[] = {0.25, 0.5};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(out[k]->tag0 & 4, 4) << k;
    ExpectOnIso(*out[k], s, false, us[k], f.Tol());
  }
  EXPECT_EQ(s.IsoCurveV(-1), nullptr);
  EXPECT_EQ(s.IsoCurveU(s.GetPointCountV()), nullptr);
}

TEST(GSurIso, ClosedDirectionShiftsTheSeam) {
  // Closed V of degree 1 over [0, 2]: three columns, the last repeating the
  // first. The table's closing entry repeats its first and is left out.
  Fixture f(Cubic01(), Knots(1, {-1, 0, 1, 2, 3}));
  GSur& s = *f.surf;
  BezierSurface& b = *f.surf;
  for (int i = 0; i < 4; ++i) b.grid(i, 2) = b.grid(i, 0);
  ASSERT_TRUE(s.ClosedV());
  DynamicArray<double> table;
  table.Add(0.5);
  std::unique_ptr<GSur> copy(s.PrepareIsoTables(nullptr, &table));
  ASSERT_NE(copy, nullptr);
  // The copy starts at the inserted run.
  EXPECT_EQ(copy->knotV[0], 0.5);
  EXPECT_EQ(copy->knotV[1], 0.5);
  Container<Seg3<double>> out;
  IsoCurves(out, s, true, {0.5, 1.5, 0.5});
  ASSERT_EQ(out.GetCount(), 2);
  const double vs[] = {0.5, 1.5};
  for (int k = 0; k < 2; ++k) ExpectOnIso(*out[k], s, true, vs[k], f.Tol());
}
