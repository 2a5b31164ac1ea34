// The flat face's UV remap on polygon islands: affine UV images reproduced
// at new points, the maps it covers, and extremes that span no triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "element/CurSurface.h"
#include "element/CurSurfaceFixture.h"
#include "element/FlatRemapUv.h"
#include "element/IslandFixture.h"

namespace {

using namespace islandfix;

// Appends entries to the model's UV list as point i's own range.
void SetPointUvs(Nurbs& m, std::int32_t i, const std::vector<PntUv<double>>& entries) {
  m.points.points[i].firstUv = m.points.uvs.GetCount();
  m.points.points[i].uvCount = static_cast<std::int32_t>(entries.size());
  for (const PntUv<double>& e : entries) m.points.uvs.Add(e);
}

// Appends entries to the model's UV list as a reference's own range.
void SetRefUvs(Nurbs& m, PRef<double>& ref, const std::vector<PntUv<double>>& entries) {
  ref.uvFirst = m.points.uvs.GetCount();
  ref.uvCount = static_cast<std::int32_t>(entries.size());
  for (const PntUv<double>& e : entries) m.points.uvs.Add(e);
}

std::vector<std::int32_t> Maps(const ElemRemapUv& r) {
  return {r.maps.begin(), r.maps.end()};
}

// Two affine UV images of the plane z = 0, dyadic so that the weights come
// out exact.
struct Affine {
  double a, b, c, d, e, f;  // u = a x + b y + c, v = d x + e y + f
  PntUv<double> At(std::int32_t map, const V3& p) const {
    return {map, a * p.x + b * p.y + c, d * p.x + e * p.y + f};
  }
};
constexpr Affine kMap0{0.25, 0.125, 0, -0.125, 0.5, 1};
constexpr Affine kMap2{-0.5, 0.25, 2, 0.25, 0.25, -3};

// The square with its hole: map 0 on the model points, map 2 on the
// references' own entries; entries of maps -1, 3 and 7 lie outside the
// three maps and are passed over.
TEST(FlatRemapUvTest, AffineImagesAreReproducedAtNewPoints) {
  auto m = SquareModel();
  for (std::int32_t i = 0; i < 8; ++i) {
    const V3 p = curvefix::PosOf(*m, i);
    SetPointUvs(*m, i, {{-1, 9, 9}, kMap0.At(0, p), {3, 9, 9}});
  }
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 6, 7}});
  for (PntPos<double>& r : s->refs) SetRefUvs(*m, r, {{7, 9, 9}, kMap2.At(2, r.pos)});

  std::unique_ptr<ElemRemapUv> remap(s->NewRemapUv(3));
  ASSERT_NE(remap, nullptr);
  EXPECT_EQ(Maps(*remap), (std::vector<std::int32_t>{0, 2}));
  const auto& flat = dynamic_cast<const FlatRemapUv&>(*remap);
  ASSERT_EQ(flat.uvs.GetCount(), 3);
  EXPECT_EQ(flat.uvs[1], nullptr);

  // In either triangle, on the boundary, in the hole and far outside.
  const V3 points[] = {{3, 1, 0},     {1, 3, 0},  {2, 0, 0},  {0, 2, 0},
                       {1.5, 1.5, 0}, {-2, 6, 0}, {6, -1, 0}, {10, 12, 0}};
  for (const V3& p : points) {
    for (const auto& [map, affine] : {std::pair{0, kMap0}, std::pair{2, kMap2}}) {
      PntUv<double> uv{9, 9, 9};
      remap->Remap(uv, p, map);
      const PntUv<double> want = affine.At(map, p);
      EXPECT_EQ(uv.map, map) << p.x << "," << p.y;
      EXPECT_EQ(uv.u, want.u) << map << " at " << p.x << "," << p.y;
      EXPECT_EQ(uv.v, want.v) << map << " at " << p.x << "," << p.y;
    }
  }
  // A map without a record has no value.
  PntUv<double> uv{9, 9, 9};
  remap->Remap(uv, {1, 1, 0}, 1);
  EXPECT_EQ(uv.map, -1);
  remap->Remap(uv, {1, 1, 0}, 3);
  EXPECT_EQ(uv.map, -1);
}

// The 2 by 1 rectangle with the unit UV square at its corners.
TEST(FlatRemapUvTest, RectangleCentreAndEdge) {
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  const PntUv<double> corners[] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  for (std::int32_t i = 0; i < 4; ++i) SetPointUvs(*m, i, {corners[i]});
  auto s = Island(*m, {{0, 1, 2, 3}});
  FlatRemapUv remap(*s, 1);
  PntUv<double> uv{9, 9, 9};
  remap.Remap(uv, {1, 0.5, 0}, 0);
  EXPECT_EQ(uv.map, 0);
  EXPECT_EQ(uv.u, 0.5);
  EXPECT_EQ(uv.v, 0.5);
  remap.Remap(uv, {1.5, 0, 0}, 0);
  EXPECT_EQ(uv.u, 0.75);
  EXPECT_EQ(uv.v, 0.0);
}

// UVs that are no affine image: beyond E4 the answer follows the triangle
// (E3, E1, E4), not the extension of (E1, E2, E3).
TEST(FlatRemapUvTest, BeyondTheFourthExtremeExtrapolatesFromItsTriangle) {
  auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  const PntUv<double> corners[] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 0.5}};
  for (std::int32_t i = 0; i < 4; ++i) SetPointUvs(*m, i, {corners[i]});
  auto s = Island(*m, {{0, 1, 2, 3}});
  FlatRemapUv remap(*s, 1);
  const FlatUv& rec = *remap.uvs[0];
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s->GetPointIndex(rec.ext[k].at), k);
  // Through E3 (4,4) -> (1,1), E1 (0,0) -> (0,0), E4 (0,4) -> (0,0.5):
  // u = x / 4, v = (x + y) / 8.
  PntUv<double> uv{9, 9, 9};
  remap.Remap(uv, {-1, 5, 0}, 0);
  EXPECT_EQ(uv.map, 0);
  EXPECT_EQ(uv.u, -0.25);
  EXPECT_EQ(uv.v, 0.5);
}

// One UV on every point: the first point stays all four extremes, and the
// answer is that UV, finite, everywhere.
TEST(FlatRemapUvTest, OneUvEverywhereAnswersThatUv) {
  auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  for (std::int32_t i = 0; i < 4; ++i) SetPointUvs(*m, i, {{0, 0.25, 0.75}});
  auto s = Island(*m, {{2, 3, 0, 1}});
  FlatRemapUv remap(*s, 1);
  const FlatUv& rec = *remap.uvs[0];
  for (const FlatUv::Extreme& e : rec.ext) {
    EXPECT_EQ(s->GetPointIndex(e.at), 2);
    EXPECT_EQ(e.pos, (V3{4, 4, 0}));
  }
  for (const V3& p : {V3{1, 1, 0}, V3{-3, 9, 0}, V3{4, 4, 0}}) {
    PntUv<double> uv{9, 9, 9};
    remap.Remap(uv, p, 0);
    EXPECT_EQ(uv.map, 0);
    EXPECT_EQ(uv.u, 0.25);
    EXPECT_EQ(uv.v, 0.75);
  }
}

// Extremes that span only one of the two triangles.
TEST(FlatRemapUvTest, SingularTriangles) {
  auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  struct Case {
    const char* name;
    PntUv<double> corners[4];
    std::int32_t ext[4];
    V3 p;
    double u, v;
  };
  const Case cases[] = {
      // E4 = E1: outside (E1, E2, E3) it still extrapolates from there.
      {"E4 on E1",
       {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 1, 1}},
       {0, 1, 2, 0},
       {4.8, -2, 0},
       1.2,
       -0.5},
      // A UV image without area: E1 = E4, E2 = E3; the nearest extreme, E1
      // before E2 on a tie.
      {"on a line, tie",
       {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}},
       {0, 1, 1, 0},
       {2, 1, 0},
       0,
       0},
      {"on a line, near E2",
       {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}},
       {0, 1, 1, 0},
       {3, 3, 0},
       1,
       0},
  };
  for (const Case& c : cases) {
    m->points.uvs.SetCount(0);
    for (std::int32_t i = 0; i < 4; ++i) SetPointUvs(*m, i, {c.corners[i]});
    auto s = Island(*m, {{0, 1, 2, 3}});
    FlatRemapUv remap(*s, 1);
    const FlatUv& rec = *remap.uvs[0];
    for (int k = 0; k < 4; ++k) EXPECT_EQ(s->GetPointIndex(rec.ext[k].at), c.ext[k]) << c.name;
    PntUv<double> uv{9, 9, 9};
    remap.Remap(uv, c.p, 0);
    EXPECT_EQ(uv.map, 0) << c.name;
    EXPECT_EQ(uv.u, c.u) << c.name;
    EXPECT_EQ(uv.v, c.v) << c.name;
  }
}

// Faces without points, and loops without references, give no records and
// read nothing.
TEST(FlatRemapUvTest, EmptyLoopsAndFacesWithoutPoints) {
  auto m = SquareModel();
  for (std::int32_t i = 0; i < 8; ++i) SetPointUvs(*m, i, {kMap0.At(1, curvefix::PosOf(*m, i))});
  {
    auto s = Island(*m, {});
    std::unique_ptr<ElemRemapUv> remap(s->NewRemapUv(2));
    EXPECT_TRUE(Maps(*remap).empty());
  }
  {
    // Loop 0 empty: the hole's points still count.
    auto s = Island(*m, {{}, {4, 5, 6}, {}});
    std::unique_ptr<ElemRemapUv> remap(s->NewRemapUv(2));
    EXPECT_EQ(Maps(*remap), (std::vector<std::int32_t>{1}));
    PntUv<double> uv{9, 9, 9};
    remap->Remap(uv, {1.5, 1.25, 0}, 1);
    EXPECT_EQ(uv.u, kMap0.At(1, {1.5, 1.25, 0}).u);
    EXPECT_EQ(uv.v, kMap0.At(1, {1.5, 1.25, 0}).v);
  }
  {
    // No maps asked for: nothing recorded.
    auto s = Island(*m, {{0, 1, 2, 3}});
    FlatRemapUv remap(*s, 0);
    EXPECT_EQ(remap.uvs.GetCount(), 0);
    EXPECT_TRUE(Maps(remap).empty());
  }
}

// A curve-bounded face answers its control points' UVs at their own
// positions, not at the curve points its cursors name: on the round face
// of four cubics around (3, 2) every extreme is a middle control point.
TEST(FlatRemapUvTest, CurveFaceTakesTheControlPointsPositions) {
  auto m = csurfix::FaceModel();
  for (std::int32_t i = 0; i < m->points.GetCount(); ++i) {
    const V3 p = curvefix::PosOf(*m, i);
    SetPointUvs(*m, i, {{0, p.x / 10, p.y / 10}});
  }
  CurSurface f(m.get(), 7, csurfix::Hole(*m), 1);
  std::unique_ptr<ElemRemapUv> remap(f.NewRemapUv(1));
  for (const V3& p : {V3{2, 2, 0}, V3{3.5, 1.5, 0}, V3{3, 2.9, 0}, V3{-1, 1, 0}}) {
    PntUv<double> uv{9, 9, 9};
    remap->Remap(uv, p, 0);
    EXPECT_EQ(uv.map, 0);
    EXPECT_NEAR(uv.u, p.x / 10, 1e-12) << p.x << "," << p.y;
    EXPECT_NEAR(uv.v, p.y / 10, 1e-12) << p.x << "," << p.y;
  }
}

// A seam corner: its reference's own UV (0, 0) is the face's, its model
// point's (10, 10) the other side of the seam, which the face never sees.
TEST(FlatRemapUvTest, SeamCornerAnswersItsOwnUvOnly) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  SetPointUvs(*m, 0, {{0, 10, 10}});
  for (std::int32_t i = 1; i < 4; ++i) {
    const V3 p = curvefix::PosOf(*m, i);
    SetPointUvs(*m, i, {{0, p.x / 10, p.y / 10}});
  }
  auto s = Island(*m, {{0, 1, 2, 3}});
  SetRefUvs(*m, s->refs[0], {{0, 0, 0}});
  FlatRemapUv remap(*s, 1);
  const FlatUv& rec = *remap.uvs[0];
  EXPECT_EQ(rec.umax, 0.1);
  EXPECT_EQ(rec.vmax, 0.1);
  PntUv<double> uv{9, 9, 9};
  remap.Remap(uv, {0.5, 0.5, 0}, 0);
  EXPECT_NEAR(uv.u, 0.05, 1e-15);
  EXPECT_NEAR(uv.v, 0.05, 1e-15);
}

// A thin diamond under a turned map: the four extremes fall on its two
// tips, so the third corner comes from the face's other points.
TEST(FlatRemapUvTest, ExtremesOnTwoPointsUseAThirdFacePoint) {
  auto m = curvefix::Model({{0, 0, 0}, {4, -0.5, 0}, {8, 0, 0}, {4, 0.5, 0}});
  const double c = std::cos(0.25), sn = std::sin(0.25);
  auto map = [&](const V3& p) {
    return PntUv<double>{0, 0.125 * (c * p.x - sn * p.y), 0.125 * (sn * p.x + c * p.y)};
  };
  for (std::int32_t i = 0; i < 4; ++i) SetPointUvs(*m, i, {map(curvefix::PosOf(*m, i))});
  auto s = Island(*m, {{0, 1, 2, 3}});
  FlatRemapUv remap(*s, 1);
  const FlatUv& rec = *remap.uvs[0];
  EXPECT_EQ(s->GetPointIndex(rec.ext[0].at), 0);
  EXPECT_EQ(s->GetPointIndex(rec.ext[1].at), 2);
  EXPECT_EQ(s->GetPointIndex(rec.ext[2].at), 2);
  EXPECT_EQ(s->GetPointIndex(rec.ext[3].at), 0);
  for (const V3& p : {V3{4, 0.25, 0}, V3{2, -0.1, 0}, V3{7, 0, 0}, V3{4, 3, 0}}) {
    PntUv<double> uv{9, 9, 9};
    remap.Remap(uv, p, 0);
    const PntUv<double> want = map(p);
    EXPECT_EQ(uv.map, 0);
    EXPECT_NEAR(uv.u, want.u, 1e-14) << p.x << "," << p.y;
    EXPECT_NEAR(uv.v, want.v, 1e-14) << p.x << "," << p.y;
  }
}

// Random affine maps on seeded faces come back at random points (inside,
// outside, far off) within rounding. Seam corners carry the face's UV as
// their own entry and another on their model point.
TEST(FlatRemapUvTest, SeededAffineMapsAreReproduced) {
  using Rng = std::mt19937;
  auto uniform = [](Rng& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  struct Family {
    const char* what;
    std::uint32_t seed0, seed1;
    // Corners 4 to 12, radius 1 to 10, stretched along x by up to this.
    double stretch;
    bool thin;
  } families[] = {
      {"star islands, some corners seams", 1, 200, 1, false},
      {"long islands under turned maps", 1, 200, 8, false},
      {"thin diamonds under turned maps", 1, 200, 1, true},
  };
  for (const Family& f : families) {
    for (std::uint32_t seed = f.seed0; seed <= f.seed1; ++seed) {
      Rng rng(seed);
      const int n = f.thin ? 4 + 2 * static_cast<int>(rng() % 2) : 4 + static_cast<int>(rng() % 9);
      auto m = std::make_unique<Nurbs>();
      std::vector<std::int32_t> loop;
      for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979323846 * (i + uniform(rng, -0.3, 0.3)) / n;
        const double r =
            f.thin ? (i % (n / 2) == 0 ? 8 : uniform(rng, 0.1, 0.6)) : uniform(rng, 1, 10);
        m->points.points.Add(Pnt<double>::New(r * std::cos(a) * f.stretch, r * std::sin(a), 0));
        loop.push_back(i);
      }
      const double turn = uniform(rng, 0, 6.3), scale = uniform(rng, 0.05, 2);
      const double c = std::cos(turn) * scale, sn = std::sin(turn) * scale;
      const double du = uniform(rng, -5, 5), dv = uniform(rng, -5, 5),
                   shear = uniform(rng, -0.5, 0.5);
      auto image = [&](const V3& p) {
        return PntUv<double>{0, c * p.x - sn * p.y + shear * p.y + du, sn * p.x + c * p.y + dv};
      };
      std::vector<bool> seam(n);
      for (int i = 0; i < n; ++i) {
        seam[i] = !f.thin && rng() % 4 == 0;
        const PntUv<double> own = image(curvefix::PosOf(*m, i));
        SetPointUvs(*m, i, {seam[i] ? PntUv<double>{0, own.u + 3, own.v - 2} : own});
      }
      auto s = Island(*m, {loop});
      for (int i = 0; i < n; ++i)
        if (seam[i]) SetRefUvs(*m, s->refs[i], {image(s->refs[i].pos)});
      std::unique_ptr<ElemRemapUv> remap(s->NewRemapUv(1));
      for (int k = 0; k < 12; ++k) {
        const V3 p{uniform(rng, -12, 12) * f.stretch, uniform(rng, -12, 12), 0};
        PntUv<double> uv{9, 9, 9};
        remap->Remap(uv, p, 0);
        const PntUv<double> want = image(p);
        // Long faces may leave only slim triangles: rounding grows with the
        // stretch.
        const double tol = 1e-9 * f.stretch * (1 + std::fabs(want.u) + std::fabs(want.v));
        ASSERT_EQ(uv.map, 0) << f.what << " seed " << seed;
        ASSERT_NEAR(uv.u, want.u, tol) << f.what << " seed " << seed << " at " << p.x << "," << p.y;
        ASSERT_NEAR(uv.v, want.v, tol) << f.what << " seed " << seed << " at " << p.x << "," << p.y;
      }
    }
  }
}

}  // namespace
