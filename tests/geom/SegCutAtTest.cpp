/*
 * Cuts one segment at a list of parameters with Seg3::CutAtParams and checks the run of pieces
 * appended to a container. A table drives the three modes and the refused inputs on an open cubic,
 * comparing each piece's ends with points on the source and then the point references at the run's
 * outer ends. Source ends carry kind 0 and cuts carry kind 3, so a reference tells which of the
 * two supplied it. A second test cuts a periodic curve once, where the outer ends must carry no
 * reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/NSeg3.h"
#include "geom/SplineFixture.h"

namespace {

using Cuts = DynamicArray<CurFootPnt<double, V3>>;

// In the mode 1 rows side 0 enters a kept stretch and side 1 leaves it; -1 means no side, which
// that mode refuses.
struct Cut {
  double t;
  int side;
  int mult;
};

// An open cubic over [0, 1] whose ends are model points 10 and 11 (kind 0).
std::unique_ptr<BSeg3<double>> OpenCubic() {
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. The fourfold end knots put the
  // curve's ends on the first and last control points, and the inner knot makes a cut at 0.5 fall
  // on a knot.
  Spline s("c", 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
           {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 1}, {4, 1, 0}});
  auto c = MakeBSeg(s);
  c->points[0].kind = 0;
  c->points[0].index = 10;
  c->points[4].kind = 0;
  c->points[4].index = 11;
  c->UpdateBounds();
  return c;
}

// Cut i names new point 100 + i.
Cuts MakeCuts(const Seg3<double>& seg, const std::vector<Cut>& list) {
  Cuts cuts;
  for (size_t i = 0; i < list.size(); ++i) {
    auto f = CurFootPnt<double, V3>::Hit(At(seg, list[i].t), list[i].t);
    f.flag0 = list[i].side;
    f.flag1 = list[i].mult;
    // Numbering goes by list position, so two cuts at the same parameter still get different
    // vertices.
    f.vertex = {3, 100 + static_cast<int>(i)};
    cuts.Add(f);
  }
  return cuts;
}

std::vector<int> EndIds(const Seg3<double>& s, bool last) {
  const PRef<double>* r = s.GetPoint(last ? s.GetPointCount() - 1 : 0);
  return {r->kind, r->index};
}

}  // namespace

TEST(SegCutAt, PiecesPerModeTable) {
  struct Case {
    std::string what;
    int mode;
    std::vector<Cut> cuts;
    double tol;
    int first;  // -1: refused
    // Start and end parameters on the source segment. In mode 2 there is one piece more than the
    // sum of the multiplicities: cuts at 0 (twice), 0 and 0.5 give 2 + 1 + 1 + 1 = 5, empty pieces
    // included.
    std::vector<std::pair<double, double>> pieces;
  };
  const double e = 1e-9;
  const std::vector<Case> cases = {
      {"no cuts, mode 0", 0, {}, 1e-10, 0, {{0, 1}}},
      {"no cuts, mode 1", 1, {}, 1e-10, 0, {{0, 1}}},
      {"no cuts, mode 2", 2, {}, 1e-10, 0, {{0, 1}}},
      {"mode 0, one cut", 0, {{0.5, -1, 1}}, 1e-10, 0, {{0, 0.5}, {0.5, 1}}},
      {"mode 0 drops zero-length stretches",
       0,
       {{0, -1, 1}, {0.3, -1, 1}, {0.3, -1, 1}, {0.7, -1, 1}, {1, -1, 1}},
       1e-10,
       0,
       {{0, 0.3}, {0.3, 0.7}, {0.7, 1}}},
      {"mode 0 skips a stretch shorter than tol",
       0,
       {{0.5, -1, 1}, {0.5 + e, -1, 1}},
       1e-3,
       0,
       {{0, 0.5}, {0.5 + e, 1}}},
      {"mode 1, entering 0.2 and leaving 0.6",
       1,
       {{0.2, 0, 1}, {0.6, 1, 1}},
       1e-10,
       0,
       {{0.2, 0.6}}},
      {"mode 1, leaving first and entering last",
       1,
       {{0.3, 1, 1}, {0.7, 0, 1}},
       1e-10,
       0,
       {{0, 0.3}, {0.7, 1}}},
      {"mode 2, a cut of multiplicity 2",
       2,
       {{0.5, -1, 2}},
       1e-10,
       0,
       {{0, 0.5}, {0.5, 0.5}, {0.5, 1}}},
      {"mode 2, cuts at both ends",
       2,
       {{0, -1, 1}, {0.5, -1, 1}, {1, -1, 1}},
       1e-10,
       0,
       {{0, 0}, {0, 0.5}, {0.5, 1}, {1, 1}}},
      {"mode 2, repeated cuts at the start",
       2,
       {{0, -1, 2}, {0, -1, 1}, {0.5, -1, 1}},
       1e-10,
       0,
       {{0, 0}, {0, 0}, {0, 0}, {0, 0.5}, {0.5, 1}}},
      {"mode 2, a stretch shorter than tol",
       2,
       {{0.5, -1, 1}, {0.5 + e, -1, 1}},
       1e-3,
       0,
       {{0, 0.5}, {0.5, 0.5}, {0.5 + e, 1}}},
      {"decreasing parameters", 0, {{0.6, -1, 1}, {0.2, -1, 1}}, 1e-10, -1, {}},
      {"mode 1 without a side", 1, {{0.2, 0, 1}, {0.6, -1, 1}}, 1e-10, -1, {}},
      {"another mode", 3, {{0.5, -1, 1}}, 1e-10, -1, {}},
  };
  auto seg = OpenCubic();
  for (const Case& c : cases) {
    Container<Seg3<double>> out;
    // An entry already there: the run starts after it.
    out.Append(seg->Clone());
    const Interval run =
        Seg3<double>::CutAtParams(out, *seg, MakeCuts(*seg, c.cuts), c.mode, c.tol);
    const int n = static_cast<int>(c.pieces.size());
    // A 0 in the table only means accepted; the clone holds index 0, so the run begins at 1.
    EXPECT_EQ(run.first, c.first < 0 ? -1 : 1) << c.what;
    ASSERT_EQ(run.count, n) << c.what;
    ASSERT_EQ(out.GetCount(), 1 + n) << c.what;
    for (int i = 0; i < n; ++i) {
      const Seg3<double>* s = out[1 + i];
      ASSERT_NE(s, nullptr) << c.what << " " << i;
      // Points are compared, not parameters, so a piece may have its own parameter range.
      EXPECT_LT(Length(At(*s, s->StartParam()) - At(*seg, c.pieces[i].first)), 1e-12)
          << c.what << " " << i;
      EXPECT_LT(Length(At(*s, s->EndParam()) - At(*seg, c.pieces[i].second)), 1e-12)
          << c.what << " " << i;
    }
    // Refused rows append nothing, so there is no out[1] to look at.
    if (n == 0) continue;
    // Open ends keep the segment's end points; cut ends take the cut's.
    const Seg3<double>& a = *out[1];
    const Seg3<double>& b = *out[n];
    // Mode 2's first stretch starts at the segment's start even when empty.
    const bool startsAtStart =
        c.pieces.front().first == 0 && (c.cuts.empty() || c.cuts[0].t > 0 || c.mode == 2);
    // With a cut at 0, mode 0 drops the empty stretch before it and the first piece starts on the
    // cut, kind 3. Mode 2 keeps that stretch, which starts on model point 10.
    if (startsAtStart) {
      EXPECT_EQ(EndIds(a, false), (std::vector<int>{0, 10})) << c.what;
    } else {
      EXPECT_EQ(EndIds(a, false)[0], 3) << c.what;
    }
    // No exception for mode 2 here: with a cut at 1 its last piece is the empty {1, 1}, which ends
    // on the cut.
    const bool endsAtEnd = c.pieces.back().second == 1 && (c.cuts.empty() || c.cuts.back().t < 1);
    if (endsAtEnd) {
      EXPECT_EQ(EndIds(b, true), (std::vector<int>{0, 11})) << c.what;
    } else {
      EXPECT_EQ(EndIds(b, true)[0], 3) << c.what;
    }
  }
}

TEST(SegCutAt, PeriodicEndsTakeNoEndPoint) {
  DynamicArray<Vec3<double>> pts;
  for (V3 p : std::vector<V3>{{0, 0, 0}, {2, 0, 1}, {3, 2, 0}, {2, 4, 1}, {0, 4, 0}, {-1, 2, 1}})
    pts.Add(p);
  std::unique_ptr<NSeg3<double>> seg(NSeg3<double>::FromPoints(pts, nullptr, 3, true));
  ASSERT_TRUE(seg->IsPeriodic());
  for (int i = 0; i < seg->GetPointCount(); ++i) {
    // Every control point gets a valid index, so the -1 expected below cannot simply be left over
    // from the source.
    seg->points[i].kind = 0;
    seg->points[i].index = 20 + i % 6;
  }
  const double mid = (seg->StartParam() + seg->EndParam()) / 2;
  Container<Seg3<double>> out;
  const Interval run =
      Seg3<double>::CutAtParams(out, *seg, MakeCuts(*seg, {{mid, -1, 1}}), 0, 1e-10);
  ASSERT_EQ(run.count, 2);
  EXPECT_EQ(EndIds(*out[0], false)[1], -1);
  EXPECT_EQ(EndIds(*out[0], true), (std::vector<int>{3, 100}));
  EXPECT_EQ(EndIds(*out[1], false), (std::vector<int>{3, 100}));
  EXPECT_EQ(EndIds(*out[1], true)[1], -1);
  // Losing the reference must not move the end: the last piece still reaches the source's end
  // point.
  EXPECT_LT(Length(At(*out[1], out[1]->EndParam()) - At(*seg, seg->EndParam())), 1e-12);
}
