// Cut and intersect on freeform faces: the pieces are trimmed copies of the
// source surface whose references end up on result points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cell/GridPntTopo.h"
#include "geom/PRef.h"
#include "ops/IntCutNurbs.h"
#include "surface/ClosedSurface.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;

// A bump over [0, 1]^2 at about z = 0.
V3 Bump(int i, int j) {
  const bool mid = (i == 1 || i == 2) && (j == 1 || j == 2);
  return {i / 3.0, j / 3.0, mid ? 0.15 : 0.0};
}
// An upright wavy sheet near x = 0.5, reaching past y = 0 and y = 1 and
// from z = -0.5 to 0.5: it crosses the bump from its edge v = 0 to v = 1.
V3 Sheet(int i, int j) {
  return {0.5 + (i == 1 ? 0.1 : i == 2 ? -0.1 : 0.0), -0.5 + 2 * i / 3.0, -0.5 + j / 3.0};
}

// The fixture's surface moved into its model.
template <class S>
std::unique_ptr<Nurbs> PatchModel(V3 (*at)(int, int)) {
  FixtureOf<S> f(Cubic01(), Cubic01(), at);
  f.model->elements.Append(f.surf.release());
  return std::move(f.model);
}

std::unique_ptr<IntCutNurbs> RunCut(Nurbs& a, Nurbs& b, std::int32_t mode) {
  auto op = std::make_unique<IntCutNurbs>(a, b, nullptr, mode);
  op->tolerance = 1e-5;
  op->Cut();
  return op;
}

// The signed area in the (u, v) plane of a trimming loop, its cubic pieces
// sampled finely and its border segments straight.
double TrimArea(const TrimCur& loop) {
  double s = 0;
  for (std::int32_t k = 0; k < loop.segs.GetCount(); ++k) {
    const std::int32_t n = loop.segs[k].pieceCnt < 1 ? 1 : 64 * loop.segs[k].pieceCnt;
    for (std::int32_t i = 0; i < n; ++i) {
      Vec2<double> p{0, 0}, q{0, 0};
      EXPECT_TRUE(TrimCur::EdgePointUv(loop, k, double(i) / n, p));
      EXPECT_TRUE(TrimCur::EdgePointUv(loop, k, double(i + 1) / n, q));
      s += p.x * q.y - q.x * p.y;
    }
  }
  return s / 2;
}

// Every reference of the element that names a point names a point of the
// result at its own position.
void ExpectBoundToResult(const Element& e, const Points<double>& pts) {
  GridPntTopo at;
  std::int32_t named = 0;
  do {
    const PRef<double>* r = e.GetPointRef(at);
    if (r == nullptr || r->index < 0) continue;
    ++named;
    ASSERT_LT(r->index, pts.GetCount());
    const Pnt<double>& p = pts.points[r->index];
    EXPECT_EQ(Dist(r->Pos(), V3{p.x, p.y, p.z}), 0) << r->index;
    EXPECT_TRUE(UvRangeFits(r->uvFirst, r->uvCount, pts.uvs.GetCount()));
  } while (e.NextPoint(at));
  EXPECT_GE(named, 16);
}

// Trims the model's patch to the triangle (0, 0), (1, 0), (1, 1) of its
// parameter square: two border segments and a free diagonal back.
void TrimToTriangle(Nurbs& m) {
  auto& s = static_cast<GSur&>(*m.elements[0]);
  auto* loop = new TrimCur;
  const Vec2<double> uv[3] = {{0, 0}, {1, 0}, {1, 1}};
  const std::int32_t ids[3] = {0, 12, 15};
  for (std::int32_t k = 0; k < 3; ++k) {
    TrimSeg t;
    for (std::int32_t e = 0; e < 2; ++e) {
      const std::int32_t c = (k + e) % 3;
      const Pnt<double>& p = m.points.points[ids[c]];
      PntPos<double>& r = e == 0 ? t.pnt0 : t.pnt1;
      r.SetAt(V3{p.x, p.y, p.z}, ids[c]);
      r.kind = 0;
      (e == 0 ? t.uv0 : t.uv1) = uv[c];
    }
    if (k == 2) {
      t.pieceI = 0;
      t.pieceCnt = 1;
      const Vec2<double> d = t.uv1 - t.uv0;
      loop->pieces.Add(Bezier2{{t.uv0, t.uv0 + d * (1.0 / 3), t.uv1 - d * (1.0 / 3), t.uv1}});
    }
    loop->segs.Append(&t, 1);
  }
  s.trims.Append(loop);
  s.Update();
}

}  // namespace

// A's patch is split along the sheet into two trimmed copies whose loops
// tile its parameter square. On a patch trimmed to a triangle the surface
// cut traces no piece, so the one copy is the triangle with the crossings
// on its loop; in intersect mode the sheet,
// touched only inside, comes back as one trimmed copy of itself. Every grid reference ends on a
// result point.
TEST(CutFreeform, PiecesAreTrimmedCopiesOnResultPoints) {
  struct Row {
    const char* name;
    std::int32_t mode;
    std::int32_t fromA, fromB;
    bool triangle;
  };
  for (const Row& row : {Row{"cut", 1, 2, 0, false}, Row{"intersect", 0, 2, 1, false},
                         Row{"cut a trimmed patch", 1, 1, 0, true}}) {
    SCOPED_TRACE(row.name);
    auto a = PatchModel<BezierSurface>(Bump);
    if (row.triangle) TrimToTriangle(*a);
    auto b = PatchModel<NurbsSurface>(Sheet);
    auto op = RunCut(*a, *b, row.mode);
    ASSERT_EQ(op->GetSourceElements().GetCount(), 1);
    EXPECT_EQ(op->GetSourceElements()[0], 0);
    ASSERT_EQ(op->elements.GetCount(), row.fromA + row.fromB);
    double areaA = 0, areaB = 0;
    std::int32_t fromA = 0, fromB = 0;
    for (const Element* e : op->elements) {
      ASSERT_NE(e, nullptr);
      const bool isA = e->GetTypeId() == a->elements[0]->GetTypeId();
      (isA ? fromA : fromB) += 1;
      const auto& s = static_cast<const GSur&>(*e);
      ASSERT_EQ(s.trims.GetCount(), 1);
      const TrimCur& loop = *s.trims[0];
      ASSERT_GE(loop.segs.GetCount(), 3);
      // The sheet crosses the bottom edge and the diagonal.
      if (row.triangle) {
        EXPECT_EQ(loop.segs.GetCount(), 5);
      }
      // The segments chain end to start, references and (u, v) alike.
      for (std::int32_t k = 0; k < loop.segs.GetCount(); ++k) {
        const TrimSeg& t = loop.segs[k];
        const TrimSeg& next = loop.segs[(k + 1) % loop.segs.GetCount()];
        EXPECT_EQ(t.pnt1.index, next.pnt0.index);
        EXPECT_EQ(t.uv1.x, next.uv0.x);
        EXPECT_EQ(t.uv1.y, next.uv0.y);
      }
      const double area = TrimArea(loop);
      EXPECT_GT(area, 0.05);
      (isA ? areaA : areaB) += area;
      ExpectBoundToResult(*e, op->points);
    }
    EXPECT_EQ(fromA, row.fromA);
    EXPECT_EQ(fromB, row.fromB);
    EXPECT_NEAR(areaA, row.triangle ? 0.5 : 1, 1e-12);
    EXPECT_NEAR(areaB, row.fromB, 1e-12);
  }
}

// Both models carry UV entries and their references own ranges of them:
// the merged table holds none and every result reference's range fits the
// result's entries.
TEST(CutFreeform, UvEntriesOnBothSides) {
  auto a = PatchModel<BezierSurface>(Bump);
  auto b = PatchModel<NurbsSurface>(Sheet);
  for (Nurbs* m : {a.get(), b.get()}) {
    for (Pnt<double>& p : m->points.points) {
      p.firstUv = m->points.uvs.GetCount();
      p.uvCount = 2;
      m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
      m->points.uvs.Add(PntUv<double>{1, 0.25, 0.75});
    }
    m->uvMapNames.Append(new DynamicString<char>("a"));
    m->uvMapNames.Append(new DynamicString<char>("b"));
    GridPntTopo at;
    do {
      PRef<double>* r = m->elements[0]->GetPointRefMut(at);
      if (r == nullptr || r->index < 0) continue;
      r->uvFirst = m->points.points[r->index].firstUv;
      r->uvCount = 2;
    } while (m->elements[0]->NextPoint(at));
  }
  for (std::int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    auto op = RunCut(*a, *b, mode);
    EXPECT_EQ(op->merged.uvs.GetCount(), 0);
    ASSERT_GT(op->elements.GetCount(), 0);
    for (const Pnt<double>& p : op->points.points)
      EXPECT_TRUE(UvRangeFits(p.firstUv, p.uvCount, op->points.uvs.GetCount()));
    for (const Element* e : op->elements) ExpectBoundToResult(*e, op->points);
  }
}

// An upright sheet across x = 0, crossing a ring closed in U twice. A
// surface with a closed direction takes no trimming loops, so the ring is
// not replaced and nothing of it reaches the result.
TEST(CutFreeform, ClosedSurfaceStaysWhole) {
  ClosedU ring;
  Nurbs& a = *ring.model;
  a.elements.Append(ring.surf.release());
  auto sheet = [](int i, int j) { return V3{0, -2 + 4 * i / 3.0, -0.5 + 2 * j / 3.0}; };
  auto b = PatchModel<BezierSurface>(sheet);
  auto op = RunCut(a, *b, 1);
  ASSERT_EQ(op->sourceFaces.GetCount(), 1);
  EXPECT_GT(op->sourceFaces[0]->pieces.GetCount(), 0);
  EXPECT_EQ(op->elements.GetCount(), 0);
  EXPECT_EQ(op->GetSourceElements().GetCount(), 0);
  ASSERT_EQ(op->sourceUntouched.GetCount(), 1);
  EXPECT_EQ(op->sourceUntouched[0], 0);
}
