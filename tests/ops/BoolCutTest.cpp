// The cut core and the intersect and cut operation on curve outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "element/Surface.h"
#include "geom/PRef.h"
#include "ops/IntCutNurbs.h"
#include "ops/ModelFixtures.h"

namespace {

using opsfix::AddRect;
using opsfix::Polyline;

std::unique_ptr<IntCutNurbs> RunCut(Nurbs& a, Nurbs& b, std::int32_t mode,
                                    const DynamicArray<std::int32_t>* excluded = nullptr) {
  auto op = std::make_unique<IntCutNurbs>(a, b, excluded, mode);
  op->tolerance = 1e-5;
  op->Cut();
  return op;
}

std::vector<std::int32_t> Vec(const DynamicArray<std::int32_t>& a) {
  return std::vector<std::int32_t>(a.begin(), a.begin() + a.GetCount());
}

}  // namespace

TEST(BoolCut, ApartExcludedAndKinds) {
  Nurbs a;
  AddRect(a, 0, 0, 4, 4);
  AddRect(a, 10, 0, 14, 4);
  Nurbs far;
  AddRect(far, 100, 100, 101, 101);
  auto op = RunCut(a, far, 1);
  EXPECT_EQ(Vec(op->operandUntouched), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(Vec(op->sourceUntouched), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(op->elements.GetCount(), 0);
  EXPECT_EQ(op->GetSourceElements().GetCount(), 0);

  // A bar across both rectangles, the second one excluded: only the first
  // is cut; the excluded one stays untouched.
  Nurbs bar;
  AddRect(bar, -1, 1, 15, 2);
  DynamicArray<std::int32_t> excluded;
  excluded.Add(1);
  op = RunCut(a, bar, 1, &excluded);
  EXPECT_EQ(Vec(op->sourceUntouched), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(Vec(op->GetSourceElements()), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(op->elements.GetCount(), 4);  // cut twice on each of two sides

  // The merged table: B's points follow A's, B's incidence names B's
  // elements after A's.
  ASSERT_EQ(op->merged.GetCount(), a.points.GetCount() + bar.points.GetCount());
  for (std::int32_t i = 0; i < bar.points.GetCount(); ++i) {
    const Pnt<double>& p = op->merged.points[a.points.GetCount() + i];
    EXPECT_EQ(p.x, bar.points.points[i].x);
    for (std::int32_t k = 0; k < p.topoCount; ++k)
      EXPECT_EQ(op->merged.topo[p.firstTopo + k].elemI, a.elements.GetCount());
  }
}

TEST(BoolCut, IntersectAndCutOfCrossingLines) {
  struct Row {
    const char* name;
    std::int32_t mode;
    std::int32_t pieces;
  };
  for (const Row& row : {Row{"intersect", 0, 4}, Row{"cut", 1, 2}}) {
    SCOPED_TRACE(row.name);
    Nurbs a;
    Polyline(a, {{0, 0, 0}, {4, 0, 0}}, false);
    Nurbs b;
    Polyline(b, {{1, -1, 0}, {1, 1, 0}}, false);
    auto op = RunCut(a, b, row.mode);
    ASSERT_EQ(op->elements.GetCount(), row.pieces);
    EXPECT_EQ(Vec(op->GetSourceElements()), (std::vector<std::int32_t>{0}));
    // The pieces meet in one new result point at the crossing.
    EXPECT_TRUE(op->CheckTopology());
    std::int32_t atCrossing = 0;
    for (const Pnt<double>& p : op->points.points)
      if (p.x == 1 && p.y == 0) ++atCrossing;
    EXPECT_EQ(atCrossing, 1);
  }
}

TEST(BoolCut, NothingCrossed) {
  Nurbs a;
  AddRect(a, 0, 0, 4, 4);
  Nurbs b;
  AddRect(b, 1, 1, 2, 2);  // inside, boxes overlap
  auto cut = RunCut(a, b, 1);
  EXPECT_EQ(cut->elements.GetCount(), 0);
  auto inter = RunCut(a, b, 0);
  ASSERT_EQ(inter->elements.GetCount(), 1);
  EXPECT_EQ(inter->GetSourceElements().GetCount(), 0);
  EXPECT_EQ(inter->elements[0]->box.min, (Vec3<double>{1, 1, 0}));
  EXPECT_TRUE(inter->CheckTopology());
}

// A drawn curve near another one, boxes overlapping, but not crossing it,
// survives "Int" unchanged while a second drawn curve crosses.
TEST(BoolCut, NearButNotCrossingSurvivesIntersect) {
  Nurbs a;
  Polyline(a, {{0, 0, 0}, {4, 4, 0}}, false);
  Nurbs b;
  Polyline(b, {{3, 0, 0}, {4, 1, 0}}, false);  // parallel, inside A's box
  Polyline(b, {{0, 4, 0}, {4, 0, 0}}, false);  // crosses at (2, 2)
  auto op = RunCut(a, b, 0);
  // A in two, the crossing line in two, and the near curve whole.
  EXPECT_EQ(op->elements.GetCount(), 5);
  EXPECT_EQ(Vec(op->operandUntouched), (std::vector<std::int32_t>{0}));
}

// Both sides carry UV entries: the merged table has none, and the result's
// points take none from entries the merged table does not hold.
TEST(BoolCut, UvEntriesOnBothSides) {
  Nurbs a;
  AddRect(a, 0, 0, 4, 4);
  Nurbs b;
  AddRect(b, 2, 1, 6, 3);
  for (Nurbs* m : {&a, &b}) {
    for (std::int32_t p = 0; p < 4; ++p) {
      m->points.points[p].firstUv = m->points.uvs.GetCount();
      m->points.points[p].uvCount = 2;
      m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
      m->points.uvs.Add(PntUv<double>{1, 0.5, 0.5});
    }
    m->uvMapNames.Append(new DynamicString<char>("a"));
    m->uvMapNames.Append(new DynamicString<char>("b"));
    // Every reference names its point's entries as its own.
    for (Seg3<double>* s : static_cast<NurbsCurve*>(m->elements[0])->EditSegments())
      for (std::int32_t k = 0; k < 2; ++k) {
        PRef<double>* r = s->GetPointRef(k);
        r->uvFirst = m->points.points[r->index].firstUv;
        r->uvCount = 2;
      }
  }
  auto op = RunCut(a, b, 0);
  EXPECT_EQ(op->merged.uvs.GetCount(), 0);
  for (const Pnt<double>& p : op->merged.points) EXPECT_EQ(p.uvCount, 0);
  EXPECT_EQ(op->elements.GetCount(), 4);
  for (const Pnt<double>& p : op->points.points)
    EXPECT_TRUE(UvRangeFits(p.firstUv, p.uvCount, op->points.uvs.GetCount()));
  for (const Element* e : op->elements)
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments())
      for (std::int32_t k = 0; k < 2; ++k)
        EXPECT_TRUE(UvRangeFits(s->GetPoint(k)->uvFirst, s->GetPoint(k)->uvCount,
                                op->points.uvs.GetCount()));
}

// Cut of coplanar flat faces: the pieces tile A, and those inside B tile
// A's part inside B.
TEST(BoolCut, FaceCut) {
  const std::vector<Vec3<double>> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  // A hole 2.5 .. 3.5 square, clockwise.
  const std::vector<Vec3<double>> hole = {
      {2.5, 2.5, 0}, {2.5, 3.5, 0}, {3.5, 3.5, 0}, {3.5, 2.5, 0}};
  struct Row {
    const char* name;
    std::vector<std::vector<Vec3<double>>> a;
    std::vector<Vec3<double>> b;
    double area, inside;
    std::int32_t pieces;
  };
  const std::vector<Row> rows = {
      {"across an edge", {square}, {{2, 1, 0}, {6, 1, 0}, {6, 3, 0}, {2, 3, 0}}, 16, 4, 2},
      {"across a corner", {square}, {{3, 3, 0}, {5, 3, 0}, {5, 5, 0}, {3, 5, 0}}, 16, 1, 2},
      {"through", {square}, {{1, -1, 0}, {2, -1, 0}, {2, 5, 0}, {1, 5, 0}}, 16, 4, 3},
      // The hole stays a hole of the piece around it; no piece fills it.
      {"beside a hole", {square, hole}, {{1, -1, 0}, {2, -1, 0}, {2, 5, 0}, {1, 5, 0}}, 15, 4, 3},
      {"through a hole",
       {square, hole},
       {{3, -1, 0}, {5, -1, 0}, {5, 5, 0}, {3, 5, 0}},
       15,
       3.5,
       2},
      {"corner on an edge", {square}, {{2, 4, 0}, {3, 5, 0}, {2, 6, 0}, {1, 5, 0}}, 16, 0, 1},
      {"part of an edge shared from outside",
       {square},
       {{1, 4, 0}, {3, 4, 0}, {3, 6, 0}, {1, 6, 0}},
       16,
       0,
       1},
      {"part of an edge shared from inside",
       {square},
       {{1, 2, 0}, {3, 2, 0}, {3, 4, 0}, {1, 4, 0}},
       16,
       4,
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Nurbs a;
    opsfix::Face(a, row.a);
    Nurbs b;
    opsfix::Face(b, {row.b});
    auto op = RunCut(a, b, 1);
    EXPECT_EQ(Vec(op->GetSourceElements()), (std::vector<std::int32_t>{0}));
    ASSERT_EQ(op->elements.GetCount(), row.pieces);
    double total = 0, inside = 0;
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const Vec3<double>& p : row.b) {
      x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x), y0 = std::fmin(y0, p.y),
      y1 = std::fmax(y1, p.y);
    }
    for (const Element* e : op->elements) {
      const double area = opsfix::FaceArea(*e);
      EXPECT_GT(area, 0);
      total += area;
      if (e->box.min.x >= x0 && e->box.max.x <= x1 && e->box.min.y >= y0 && e->box.max.y <= y1)
        inside += area;
    }
    EXPECT_NEAR(total, row.area, 1e-9);
    EXPECT_NEAR(inside, row.inside, 1e-9);
  }
}

// Curves are cut only against curves, faces only against faces.
TEST(BoolCut, CurvesMeetCurvesAndFacesMeetFaces) {
  Nurbs a;
  opsfix::Face(a, {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}});
  Polyline(a, {{0, 2, 0}, {4, 2, 0}}, false);
  Nurbs b;
  Polyline(b, {{2, -1, 0}, {2, 5, 0}}, false);  // crosses the line and the face
  auto op = RunCut(a, b, 1);
  EXPECT_EQ(Vec(op->GetSourceElements()), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(Vec(op->sourceUntouched), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(op->sourceFaces.GetCount(), 0);
  EXPECT_EQ(op->elements.GetCount(), 2);
}

// An upright sheet that enters the face across an edge and ends inside it:
// the face stays one piece of its whole area, its outline split where the
// sheet crosses, without a slit out to the sheet's end.
TEST(BoolCut, CutEndingInsideLeavesNoSlit) {
  Nurbs a;
  opsfix::Face(a, {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}});
  Nurbs b;
  opsfix::Face(b, {{{2, -1, -1}, {2, 2, -1}, {2, 2, 1}, {2, -1, 1}}});
  auto op = RunCut(a, b, 1);
  ASSERT_EQ(op->sourceFaces.GetCount(), 1);
  ASSERT_EQ(op->sourceFaces[0]->pieces.GetCount(), 1);  // from (2, 0) to (2, 2)
  ASSERT_EQ(op->elements.GetCount(), 1);
  const Element& piece = *op->elements[0];
  EXPECT_NEAR(opsfix::FaceArea(piece), 16, 1e-12);
  ASSERT_EQ(piece.LoopCount(), 1);
  std::vector<opsfix::V3> corners;
  for (std::int32_t k = 0; k < piece.EdgeCount(0); ++k)
    corners.push_back(piece.GetEdgeSeg(EdgTopo{0, 0, k})->GetPoint(0)->Pos());
  EXPECT_EQ(corners.size(), 5u);
  for (const opsfix::V3& p : corners) {
    EXPECT_FALSE(p.x == 2 && p.y == 2) << "slit to the sheet's end";
  }
}

namespace {

using opsfix::V3;

// Left of the directed line p -> q, or on it.
bool LeftOf(const V3& p, const V3& q, const V3& x) {
  return (q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x) >= 0;
}

// The subject polygon clipped to the convex counter-clockwise polygon c;
// its area is that of their common part.
std::vector<V3> ClipToConvex(std::vector<V3> subject, const std::vector<V3>& c) {
  for (std::size_t i = 0; i < c.size() && !subject.empty(); ++i) {
    const V3& p = c[i];
    const V3& q = c[(i + 1) % c.size()];
    std::vector<V3> out;
    for (std::size_t k = 0; k < subject.size(); ++k) {
      const V3& s = subject[k];
      const V3& e = subject[(k + 1) % subject.size()];
      const bool sIn = LeftOf(p, q, s), eIn = LeftOf(p, q, e);
      if (sIn) out.push_back(s);
      if (sIn != eIn) {
        const double ds = (q.x - p.x) * (s.y - p.y) - (q.y - p.y) * (s.x - p.x);
        const double de = (q.x - p.x) * (e.y - p.y) - (q.y - p.y) * (e.x - p.x);
        out.push_back(s + (e - s) * (ds / (ds - de)));
      }
    }
    subject = out;
  }
  return subject;
}

// A point just inside the piece beside the middle of its longest outer
// edge, on the side its outer loop encloses.
V3 InsideNear(const Element& e) {
  std::vector<V3> corners;
  for (std::int32_t k = 0; k < e.EdgeCount(0); ++k)
    corners.push_back(e.GetEdgeSeg(EdgTopo{0, 0, k})->GetPoint(0)->Pos());
  const double turn = opsfix::PolygonArea(corners) < 0 ? -1 : 1;
  V3 mid{}, dir{};
  double len = -1;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const V3 d = corners[(k + 1) % corners.size()] - corners[k];
    if (Length(d) > len) {
      len = Length(d);
      mid = corners[k] + d * 0.5;
      dir = d * (turn / len);
    }
  }
  return mid + V3{-dir.y, dir.x, 0} * (1e-6 * len);
}

std::vector<V3> Ngon(int n, double r, double x, double y, double phase) {
  std::vector<V3> out;
  for (int i = 0; i < n; ++i) {
    const double a = phase + 2 * 3.14159265358979323846 * i / n;
    out.push_back(V3{x + r * std::cos(a), y + r * std::sin(a), 0});
  }
  return out;
}

}  // namespace

// Coplanar faces whose outlines cross at corners of A or run with several
// of A's corners inside B: the pieces, counted about A's facing, sum to A's
// area, and those inside B to the area of the common part.
TEST(BoolCut, FaceCutOfManyCornerOutlines) {
  // A star whose first corner is a notch: its normal points down.
  std::vector<V3> star;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 2 : 4;
    const double a = 2 * 3.14159265358979323846 * i / 10;
    star.push_back(V3{r * std::cos(a), r * std::sin(a), 0});
  }
  struct Row {
    const char* name;
    std::vector<V3> a, b;  // b convex, both counter-clockwise
  };
  const std::vector<Row> rows = {
      {"corners of A inside B", Ngon(24, 5, 0, 0, 0.1), Ngon(24, 5, 2, 1, 0.3)},
      {"crossing at A's corners",
       {{0, -4, 0},
        {3, -3, 0},
        {4, 0, 0},
        {3, 3, 0},
        {0, 4, 0},
        {-3, 3, 0},
        {-4, 0, 0},
        {-3, -3, 0}},
       {{0, -10, 0}, {10, -10, 0}, {10, 10, 0}, {0, 10, 0}}},
      {"star with a notch first", star, Ngon(16, 3, 1.5, 0.5, 0.2)},
      // B's edge crosses A's at 1e-3 rad: two edges leave the crossing
      // nearly the same way, and the sliver between them is a piece's.
      {"a shallow crossing",
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
       {{-1, -2e-3, 0}, {5, 4e-3, 0}, {5, 3, 0}, {-1, 3, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Nurbs a;
    opsfix::Face(a, {row.a});
    Nurbs b;
    opsfix::Face(b, {row.b});
    Vec3<double> normal{0, 0, 1};
    ASSERT_TRUE(static_cast<const Surface*>(a.elements[0])->GetNormal(normal));
    const double facing = normal.z < 0 ? -1 : 1;
    auto op = RunCut(a, b, 1);
    EXPECT_EQ(Vec(op->GetSourceElements()), (std::vector<std::int32_t>{0}));
    ASSERT_GE(op->elements.GetCount(), 2);
    double total = 0, inside = 0;
    for (const Element* e : op->elements) {
      const double area = facing * opsfix::FaceArea(*e);
      EXPECT_GT(area, 0);
      total += area;
      const V3 q = InsideNear(*e);
      bool in = true;
      for (std::size_t k = 0; k < row.b.size(); ++k)
        in = in && LeftOf(row.b[k], row.b[(k + 1) % row.b.size()], q);
      if (in) inside += area;
    }
    EXPECT_NEAR(total, opsfix::PolygonArea(row.a), 1e-9);
    EXPECT_NEAR(inside, opsfix::PolygonArea(ClipToConvex(row.a, row.b)), 1e-9);
  }
}
