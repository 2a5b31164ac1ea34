// The flat face's UV remap on polygon islands: affine UV images reproduced
// at new points, the maps it covers, and extremes that span no triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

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

}  // namespace
