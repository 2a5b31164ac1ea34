// The stairs outline of a drawn path: two rails at the path's sides, both
// end caps, and the edge keys by orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/NewPntCnt.h"
#include "ops/StairsOutline.h"

namespace {

using V3 = Vec3<double>;

constexpr double kTol = 9.999999747378752e-6;

// The curve keeps a pointer to m, so the model must outlive it; the tests declare the model before
// the path, which makes the path go first on scope exit.
std::unique_ptr<NurbsCurve> Path(Nurbs& m, const std::vector<V3>& at) {
  auto c = std::make_unique<NurbsCurve>(&m);
  VectorArray<V3> pts;
  for (const V3& v : at) pts.Add(v);
  c->SetPolyline(pts, false);
  return c;
}

// The cast is unchecked: the index must be in range and the element a NurbsCurve, so callers
// assert the count first.
const NurbsCurve& CurveAt(const Container<Element>& out, std::int32_t i) {
  return *static_cast<const NurbsCurve*>(out[i]);
}

V3 First(const NurbsCurve& c) { return c.segments[0]->GetPoint(0)->Pos(); }
// Takes the final segment's final point, so it gives the path's far end for a run of one segment
// or of several.
V3 Last(const NurbsCurve& c) {
  const Seg3<double>* s = c.segments[c.segments.GetCount() - 1];
  return s->GetPoint(s->GetPointCount() - 1)->Pos();
}

// Order counts here: key i must match want[i] in all four fields, and the size test first keeps
// want[i] in range.
bool SameKeys(const DynamicArray<IdEtp>& keys, const std::vector<IdEtp>& want) {
  if (keys.GetCount() != static_cast<std::int32_t>(want.size())) return false;
  for (std::int32_t i = 0; i < keys.GetCount(); ++i) {
    const IdEtp& a = keys[i];
    const IdEtp& b = want[static_cast<std::size_t>(i)];
    if (a.elemI != b.elemI || a.loopI != b.loopI || a.edgI != b.edgI || a.value != b.value)
      return false;
  }
  return true;
}

// Side 2 puts the drawn path in the middle: width 1.0 gives rails at 0.5 and -0.5. The geometry is
// expected to be alike for both orientations; only the keys differ.
TEST(BuildStairsOutline, CentredRunHasRailsAtHalfTheWidthAndBothCaps) {
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    Nurbs model;
    NewPntCnt counter;
    DynamicArray<IdEtp> keys;
    auto path = Path(model, {{0, 0, 0}, {4, 0, 0}});
    // The result comes back as a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<Container<Element>> out(BuildStairsOutline(
        &model, counter, keys, *path, 2, orientation, 1.0, kTol, CSys<double>()));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetCount(), 4);
    const NurbsCurve& r0 = CurveAt(*out, 0);
    const NurbsCurve& r1 = CurveAt(*out, 1);
    EXPECT_EQ(r0.attr, 1003);
    EXPECT_EQ(r1.attr, 1003);
    // One rail on each side, half the width away, along the whole run.
    EXPECT_NEAR(First(r0).y + First(r1).y, 0, 1e-12);
    // With the sum above at zero, a magnitude of 0.5 forces one rail to each side, without fixing
    // which comes first.
    EXPECT_NEAR(std::fabs(First(r0).y), 0.5, 1e-12);
    for (const NurbsCurve* r : {&r0, &r1}) {
      EXPECT_NEAR(First(*r).y, Last(*r).y, 1e-12);
      EXPECT_NEAR(First(*r).x, 0, 1e-9);
      EXPECT_NEAR(Last(*r).x, 4, 1e-9);
    }
    // The caps join the rails' first points, then their last points, on
    // the rails' own numbers.
    const NurbsCurve& start = CurveAt(*out, 2);
    const NurbsCurve& end = CurveAt(*out, 3);
    EXPECT_EQ(First(start), First(r0));
    EXPECT_EQ(Last(start), First(r1));
    EXPECT_EQ(First(end), Last(r0));
    EXPECT_EQ(Last(end), Last(r1));
    // Equal positions alone could be two separate points; the equal index shows that the cap uses
    // the rail's own point.
    EXPECT_EQ(start.segments[0]->GetPoint(0)->index, r0.segments[0]->GetPoint(0)->index);
    // Elements 0 and 1 are the rails, 2 and 3 the caps. Orientation 0 keys the caps with values 0
    // and 1, orientation 1 the rails with 1 and 0.
    if (orientation == 0) {
      EXPECT_TRUE(SameKeys(keys, {{2, 0, 0, 0}, {3, 0, 0, 1}}));
    } else {
      EXPECT_TRUE(SameKeys(keys, {{0, 0, 0, 1}, {1, 0, 0, 0}}));
    }
  }
}

TEST(BuildStairsOutline, OneSidedRunsKeepTheDrawnPathAsARail) {
  struct Row {
    std::int32_t side;
    double y0, y1;  // the rails' offsets
    std::vector<IdEtp> keys;
  };
  // Orientation 1 on a two-segment path: every rail segment keyed.
  for (const Row& row : {Row{0, 1.0, 0.0, {{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}}},
                         Row{1, 0.0, -1.0, {{0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 0}, {1, 0, 1, 0}}}}) {
    SCOPED_TRACE(row.side);
    Nurbs model;
    NewPntCnt counter;
    DynamicArray<IdEtp> keys;
    // The middle point lies on the straight line, so it leaves the shape alone but splits the path
    // in two, giving edge numbers 0 and 1 on each rail.
    auto path = Path(model, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    std::unique_ptr<Container<Element>> out(
        BuildStairsOutline(&model, counter, keys, *path, row.side, 1, 1.0, kTol, CSys<double>()));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetCount(), 4);
    const double y0 = First(CurveAt(*out, 0)).y, y1 = First(CurveAt(*out, 1)).y;
    // Distances from the path are compared: side 0 expects 1 then 0, side 1 expects 0 then 1.
    EXPECT_NEAR(std::fabs(y0), std::fabs(row.y0), 1e-12);
    EXPECT_NEAR(std::fabs(y1), std::fabs(row.y1), 1e-12);
    EXPECT_TRUE(SameKeys(keys, row.keys));
  }
}

TEST(BuildStairsOutline, AnUnknownSideGivesNothing) {
  Nurbs model;
  NewPntCnt counter;
  DynamicArray<IdEtp> keys;
  auto path = Path(model, {{0, 0, 0}, {4, 0, 0}});
  // These values lie just outside 0 to 2, the sides used in the tests above.
  for (std::int32_t side : {3, -1}) {
    EXPECT_EQ(BuildStairsOutline(&model, counter, keys, *path, side, 0, 1.0, kTol, CSys<double>()),
              nullptr);
  }
  // Both calls share this array, so neither may leave a key behind when it returns null.
  EXPECT_EQ(keys.GetCount(), 0);
}

}  // namespace
