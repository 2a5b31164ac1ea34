// Union and difference of curve outlines: what the user sees afterwards,
// measured as the area inside an odd number of outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "ops/AddSubNurbs.h"
#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"

namespace {

using opsfix::V3;
using Outline = std::vector<V3>;

Outline RectPts(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

Outline Moved(Outline o, V3 d) {
  for (V3& p : o) p = p + d;
  return o;
}

std::vector<std::int32_t> Vec(const DynamicArray<std::int32_t>& a) {
  return std::vector<std::int32_t>(a.begin(), a.begin() + a.GetCount());
}

struct Seen {
  double area;
  std::vector<std::int32_t> replaced;
};

// Runs the combine of B on A (each a list of closed outlines) and measures
// on the grid of half units over the box around both.
template <class Plane>
Seen Combine(const std::vector<Outline>& a, const Outline& b, std::int32_t mode, const Plane& plane,
             V3 shift = {0, 0, 0}) {
  Nurbs ma;
  for (const Outline& o : a) opsfix::Polyline(ma, Moved(o, shift), true);
  Nurbs mb;
  opsfix::Polyline(mb, Moved(b, shift), true);
  AddSubNurbs<Plane> op(ma, mb, nullptr, mode, plane, 9.999999747378752e-6);
  EXPECT_TRUE(op.CheckTopology());
  Seen s;
  s.area = opsfix::SeenArea(ma, op, shift.x - 2, shift.y - 2, shift.x + 12, shift.y + 8, 0.125);
  s.replaced.assign(op.GetSourceElements().begin(),
                    op.GetSourceElements().begin() + op.GetSourceElements().GetCount());
  std::sort(s.replaced.begin(), s.replaced.end());
  return s;
}

AxisPlane Z() {
  AxisPlane p;
  p.kind = 2;
  return p;
}

const Outline kSquare = RectPts(0, 0, 4, 4);

// A comb of five teeth standing on a bar: area 19.
const Outline kComb = {{0, 0, 0}, {9, 0, 0}, {9, 3, 0}, {8, 3, 0}, {8, 1, 0}, {7, 1, 0}, {7, 3, 0},
                       {6, 3, 0}, {6, 1, 0}, {5, 1, 0}, {5, 3, 0}, {4, 3, 0}, {4, 1, 0}, {3, 1, 0},
                       {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};

struct Case {
  const char* name;
  Outline a;
  Outline b;
  double areaA, areaB, add, sub;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"overlapping rectangles", kSquare, RectPts(2, 1, 6, 3), 16, 8, 20, 12},
      {"comb and bar crossing ten times", kComb, RectPts(-1, 2, 10, 4), 19, 22, 36, 14},
      {"corner on an edge", kSquare, {{4, 2, 0}, {6, 0, 0}, {8, 2, 0}, {6, 4, 0}}, 16, 8, 24, 16},
      {"part of an edge shared from outside", kSquare, RectPts(4, 1, 6, 3), 16, 4, 20, 16},
      {"inside, along an edge", kSquare, RectPts(2, 1, 4, 3), 16, 4, 16, 12},
      {"one corner touching from outside", kSquare, RectPts(4, 4, 6, 6), 16, 4, 20, 16},
      {"equal", kSquare, kSquare, 16, 16, 16, 0},
  };
  return cases;
}

}  // namespace

TEST(AddSub, OutlineAreas) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Seen add = Combine({c.a}, c.b, 1, Z());
    const Seen sub = Combine({c.a}, c.b, 3, Z());
    EXPECT_NEAR(add.area, c.add, 1e-9);
    EXPECT_NEAR(sub.area, c.sub, 1e-9);
    EXPECT_NEAR(add.area + c.areaA - sub.area, c.areaA + c.areaB, 1e-9);
  }
}

TEST(AddSub, InvariantUnderShiftStartAndDirection) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Outline rotated(c.b.begin() + 1, c.b.end());
    rotated.push_back(c.b.front());
    const Outline reversed(c.b.rbegin(), c.b.rend());
    for (std::int32_t mode : {1, 3}) {
      const Seen base = Combine({c.a}, c.b, mode, Z());
      const Seen shifted = Combine({c.a}, c.b, mode, Z(), V3{1000.1, -700.3, 0});
      const Seen turned = Combine({c.a}, rotated, mode, Z());
      const Seen back = Combine({c.a}, reversed, mode, Z());
      EXPECT_NEAR(shifted.area, base.area, 1e-9);
      EXPECT_EQ(shifted.replaced, base.replaced);
      EXPECT_NEAR(turned.area, base.area, 1e-9);
      EXPECT_EQ(turned.replaced, base.replaced);
      EXPECT_NEAR(back.area, base.area, 1e-9);
      EXPECT_EQ(back.replaced, base.replaced);
    }
  }
}

TEST(AddSub, FrameFormMatchesAxisForm) {
  const CSys<double> xy({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    for (std::int32_t mode : {1, 3}) {
      const Seen axis = Combine({c.a}, c.b, mode, Z());
      const Seen frame = Combine({c.a}, c.b, mode, xy);
      EXPECT_EQ(frame.area, axis.area);
      EXPECT_EQ(frame.replaced, axis.replaced);
    }
  }
}

// A closed curve inside the drawn outline goes in both modes; an outline
// equal to an inner one of A: added, it closes the hole; subtracted, it
// leaves the hole as it is.
TEST(AddSub, InnerOutlines) {
  for (std::int32_t mode : {1, 3}) {
    const Seen s = Combine({RectPts(2, 2, 3, 3)}, RectPts(0, 0, 6, 6), mode, Z());
    EXPECT_EQ(s.replaced, (std::vector<std::int32_t>{0}));
  }
  const std::vector<Outline> holed = {RectPts(0, 0, 6, 6), RectPts(2, 2, 4, 4)};
  EXPECT_NEAR(Combine(holed, RectPts(2, 2, 4, 4), 1, Z()).area, 36, 1e-9);
  EXPECT_NEAR(Combine(holed, RectPts(2, 2, 4, 4), 3, Z()).area, 32, 1e-9);
}

// A rectangle and the four-arc circle centred on its right edge: areas
// within the sampling of the arcs and the grid.
TEST(AddSub, RectangleAndCircle) {
  const double r = 1.5;
  const double circle = std::numbers::pi * r * r;
  double area[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    Nurbs a;
    opsfix::AddRect(a, 0, 0, 4, 4);
    Nurbs b;
    opsfix::Circle(b, 4, 2, r);
    AxisPlane z;
    z.kind = 2;
    AddSubNurbs<AxisPlane> op(a, b, nullptr, k == 0 ? 1 : 3, z, 9.999999747378752e-6);
    EXPECT_EQ(Vec(op.GetSourceElements()), (std::vector<std::int32_t>{0}));
    area[k] = opsfix::SeenArea(a, op, -1, -1, 7, 5, 1.0 / 32);
  }
  EXPECT_NEAR(area[0], 16 + circle / 2, 0.02);
  EXPECT_NEAR(area[1], 16 - circle / 2, 0.02);
  EXPECT_NEAR(area[0] + 16 - area[1], 16 + circle, 0.02);
}

// B's copies name the merged points after A's: every reference of the
// result that names a point names one at its own position, also where B
// has more points than A (its names then fall on other B points when a
// junction is renumbered twice).
TEST(AddSub, ResultReferencesNameTheirOwnPoints) {
  for (int sides : {3, 40}) {
    Outline circle;
    for (int i = 0; i < sides; ++i) {
      const double t = 2 * std::numbers::pi * i / sides;
      circle.push_back({4 + 2 * std::cos(t), 2 + 2 * std::sin(t), 0});
    }
    for (std::int32_t mode : {1, 3, -1}) {
      SCOPED_TRACE(std::to_string(sides) + " sides, mode " + std::to_string(mode));
      Nurbs ma, mb;
      opsfix::Polyline(ma, kSquare, true);
      opsfix::Polyline(mb, circle, true);
      std::unique_ptr<EditNurbs> op;
      if (mode >= 0) {
        op = std::make_unique<AddSubNurbs<AxisPlane>>(ma, mb, nullptr, mode, Z(), 9.999999747378752e-6);
      } else {
        auto cut = std::make_unique<IntCutNurbs>(ma, mb, nullptr, 0);
        cut->tolerance = 9.999999747378752e-6;
        cut->Cut();
        op = std::move(cut);
      }
      ASSERT_GT(op->elements.GetCount(), 0);
      std::int32_t named = 0, wrong = 0;
      for (const Element* e : op->elements)
        for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments())
          for (int k = 0; k < s->GetPointCount(); ++k) {
            const PRef<double>* r = s->GetPoint(k);
            if (r->index < 0) continue;
            ++named;
            ASSERT_LT(r->index, op->points.GetCount());
            const auto& p = op->points.points[r->index];
            const V3 q = r->Pos();
            if (std::fabs(p.x - q.x) + std::fabs(p.y - q.y) + std::fabs(p.z - q.z) > 1e-12) ++wrong;
          }
      EXPECT_GT(named, 0);
      EXPECT_EQ(wrong, 0);
    }
  }
}
