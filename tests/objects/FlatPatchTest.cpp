// The flat patch builder: closed outlines of the listed curves in an axis
// plane become flat faces, inner loops holes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "cell/ClassRegistry.h"
#include "element/CurSurface.h"
#include "objects/FlatPatchNurbs.h"
#include "objects/PatchFaces.h"
#include "ops/ModelFixtures.h"
#include "options/CacheParams.h"
#include "options/FlatPatchOpt.h"

namespace {

using V3 = Vec3<double>;

// The tolerance the patch object gives its builder: 1e-5 stored as a float.
const double kTol = static_cast<double>(1e-5f);

class FlatPatch : public ::testing::Test {};

// A builder over every curve edge of src, with the options and, when given,
// a patch parameter; rebuilt once.
std::unique_ptr<FlatPatchNurbs> Patch(Nurbs& src, FlatPatchOpt& opt,
                                      const CacheParam* patch = nullptr) {
  auto b = std::make_unique<FlatPatchNurbs>();
  b->tolerance = kTol;
  b->ProcessObj(&opt);
  b->ProcessObj(&src);
  if (patch != nullptr) b->ProcessObj(patch);
  b->kindMask = 2;
  src.CollectEdgTopo(b->edges, &b->kindMask);
  b->Rebuild();
  return b;
}

std::unique_ptr<FlatPatchOpt> Opt(std::int32_t axis, std::int32_t holes) {
  auto opt = std::make_unique<FlatPatchOpt>();
  opt->MemberValue<IntCell>(FlatPatchOpt::kAxis)->Set(axis);
  opt->MemberValue<IntCell>(FlatPatchOpt::kHoles)->Set(holes);
  return opt;
}

using objfix::Faces;

V3 Normal(const CurSurface& f) {
  V3 n{0, 0, 0};
  EXPECT_TRUE(f.GetNormal(n));
  return n;
}

// The rectangle [0, 4] x [0, 2] in the plane of the two named coordinates
// (0 x, 1 y, 2 z), the third at level.
std::vector<V3> Rectangle(int u, int v, double level) {
  std::vector<V3> out;
  for (auto [a, b] : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.0}, {0.0, 2.0}}) {
    double p[3] = {level, level, level};
    p[u] = a;
    p[v] = b;
    out.push_back(V3{p[0], p[1], p[2]});
  }
  return out;
}

TEST_F(FlatPatch, ARectangleGivesOneFaceFacingTheAxisNormal) {
  struct Row {
    const char* what;
    std::int32_t axis;
    int u, v;
    V3 normal;
  };
  const Row rows[] = {
      {"back -XY", 2, 0, 1, {0, 0, 1}},
      {"front XY", 5, 0, 1, {0, 0, -1}},
      {"top XZ", 1, 0, 2, {0, 1, 0}},
      {"bottom X-Z", 4, 0, 2, {0, -1, 0}},
      {"right ZY", 0, 2, 1, {1, 0, 0}},
      {"a stored -3 is axis 5", -3, 0, 1, {0, 0, -1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Nurbs src;
    opsfix::Polyline(src, Rectangle(r.u, r.v, 0.5), true);
    auto opt = Opt(r.axis, 1);
    auto b = Patch(src, *opt);
    EXPECT_EQ(b->Status(), EditStatus::kBuilt);
    const auto faces = Faces(*b);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(b->elements.GetCount(), 1);
    EXPECT_EQ(faces[0]->loops.GetCount(), 1);
    const V3 n = Normal(*faces[0]);
    EXPECT_NEAR(n.x, r.normal.x, 1e-12);
    EXPECT_NEAR(n.y, r.normal.y, 1e-12);
    EXPECT_NEAR(n.z, r.normal.z, 1e-12);
    EXPECT_EQ(faces[0]->loops[0]->GetSegmentCount(), 4);
    EXPECT_EQ(b->points.GetCount(), 4);
    EXPECT_TRUE(b->CheckTopology());
    // The source is untouched.
    EXPECT_EQ(src.elements.GetCount(), 1);
  }
}

TEST_F(FlatPatch, ACircleInARectangleIsAHoleOrAFaceOfItsOwn) {
  Nurbs src;
  opsfix::Polyline(src, Rectangle(0, 1, 0), true);
  opsfix::Circle(src, 2, 1, 0.5);
  {
    auto opt = Opt(2, 1);
    auto b = Patch(src, *opt);
    const auto faces = Faces(*b);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0]->loops.GetCount(), 2);
    EXPECT_EQ(faces[0]->loops[1]->GetSegmentCount(), 4);
    EXPECT_DOUBLE_EQ(faces[0]->box.max.x, 4);
  }
  {
    auto opt = Opt(2, 0);
    auto b = Patch(src, *opt);
    const auto faces = Faces(*b);
    ASSERT_EQ(faces.size(), 2u);
    // The inner face is the disc alone.
    const CurSurface* disc = faces[0]->box.max.x < 3 ? faces[0] : faces[1];
    const CurSurface* ring = disc == faces[0] ? faces[1] : faces[0];
    EXPECT_EQ(disc->loops.GetCount(), 1);
    // The rectangle keeps the disc as its hole: the faces do not overlap.
    EXPECT_EQ(ring->loops.GetCount(), 2);
    EXPECT_DOUBLE_EQ(ring->box.max.x, 4);
    EXPECT_NEAR(disc->box.min.x, 1.5, 1e-12);
    EXPECT_NEAR(disc->box.max.x, 2.5, 1e-12);
  }
}

TEST_F(FlatPatch, EveryCellOfASubdividedOutlineIsAFaceWithHolesOn) {
  // Three by three unit squares, and a small square inside the middle one.
  Nurbs src;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double x = i, y = j;
      opsfix::Polyline(src, {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}, true);
    }
  opsfix::Polyline(src, {{1.25, 1.25, 0}, {1.75, 1.25, 0}, {1.75, 1.75, 0}, {1.25, 1.75, 0}},
                   true);
  for (std::int32_t holes : {1, 0}) {
    SCOPED_TRACE(holes);
    auto opt = Opt(2, holes);
    auto b = Patch(src, *opt);
    const auto faces = Faces(*b);
    // The middle cell, inside the grid's rim, is a face with the small
    // square as its hole; the small square is a face only without holes.
    ASSERT_EQ(faces.size(), holes != 0 ? 9u : 10u);
    std::int32_t withHole = 0;
    for (const CurSurface* f : faces) withHole += f->loops.GetCount() == 2 ? 1 : 0;
    EXPECT_EQ(withHole, 1);
  }
}

TEST_F(FlatPatch, OpenCurvesClosingWithinTheToleranceMakeOneFace) {
  struct Row {
    double gap;
    std::size_t faces;
  };
  // Two halves of the rectangle whose ends miss each other by gap.
  for (const Row& r : {Row{5e-6, 1}, Row{1e-3, 0}}) {
    SCOPED_TRACE(r.gap);
    Nurbs src;
    opsfix::Polyline(src, {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}, false);
    opsfix::Polyline(src, {{4 + r.gap, 2, 0}, {0, 2, 0}, {0, r.gap, 0}}, false);
    auto opt = Opt(2, 1);
    auto b = Patch(src, *opt);
    const auto faces = Faces(*b);
    ASSERT_EQ(faces.size(), r.faces);
    if (r.faces == 1) {
      EXPECT_EQ(faces[0]->loops[0]->GetSegmentCount(), 4);
      EXPECT_EQ(b->points.GetCount(), 4);
    }
  }
}

TEST_F(FlatPatch, PatchTagsRestrictTheFacesToTaggedEdges) {
  Nurbs src;
  opsfix::Polyline(src, Rectangle(0, 1, 0), true);
  std::vector<V3> second = Rectangle(0, 1, 0);
  for (V3& p : second) p.x += 10;
  opsfix::Polyline(src, second, true);
  PatchCacheParam tags;
  tags.values.Append(new PatchParamVal);
  for (std::int32_t j = 0; j < 4; ++j) tags.entries.Add(IdEtp{1, 0, j, 0});
  // Stored keys naming no edge of the source are passed over.
  for (IdEtp bad : {IdEtp{7, 0, 0, 0}, IdEtp{0, 1, 0, 0}, IdEtp{0, 0, 4, 0}, IdEtp{-1, 0, 0, 0},
                    IdEtp{0, 0, -2, 0}, IdEtp{0, -1, 0, 0}})
    tags.entries.Add(bad);
  auto opt = Opt(2, 1);
  auto b = Patch(src, *opt, &tags);
  const auto faces = Faces(*b);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_DOUBLE_EQ(faces[0]->box.min.x, 10);
  EXPECT_EQ(faces[0]->loops[0]->GetSegmentCount(), 4);
  // The builder holds a clone: the caller's tags stay the caller's.
  ASSERT_NE(b->patch.Get(), nullptr);
  EXPECT_NE(b->patch.Get(), &tags);
  // Three of the first rectangle's edges tagged: no closed outline.
  PatchCacheParam open;
  open.values.Append(new PatchParamVal);
  for (std::int32_t j = 0; j < 3; ++j) open.entries.Add(IdEtp{0, 0, j, 0});
  auto none = Patch(src, *opt, &open);
  EXPECT_EQ(none->elements.GetCount(), 0);
}

TEST_F(FlatPatch, RemovedCurvesLeaveTheirUnlistedEdgesAsCurves) {
  Nurbs src;
  opsfix::Polyline(src, Rectangle(0, 1, 0), true);
  auto opt = Opt(2, 1);
  opt->MemberValue<IntCell>(FlatPatchOpt::kRemCur)->Set(1);
  auto b = std::make_unique<FlatPatchNurbs>();
  b->tolerance = kTol;
  b->ProcessObj(opt.get());
  b->ProcessObj(&src);
  // Edges 0 to 2 listed: no face, edge 3 stays a curve with the material.
  src.elements[0]->matI = 0;
  for (std::int32_t j = 0; j < 3; ++j) b->edges.Add(EdgTopo{0, 0, j});
  b->Rebuild();
  ASSERT_EQ(b->elements.GetCount(), 1);
  ASSERT_EQ(b->elements[0]->GetTypeId(), kTypeNurbsCurve);
  const auto& c = *static_cast<const NurbsCurve*>(b->elements[0]);
  ASSERT_EQ(c.GetSegmentCount(), 1);
  EXPECT_EQ(c.matI, 0);
  EXPECT_DOUBLE_EQ(c.box.max.y, 2);
  EXPECT_DOUBLE_EQ(c.box.max.x, 0);
  // Every edge listed: the face and nothing else.
  b->edges.Add(EdgTopo{0, 0, 3});
  b->Rebuild();
  ASSERT_EQ(b->elements.GetCount(), 1);
  EXPECT_EQ(b->elements[0]->GetTypeId(), kTypeCurSurface);
}

TEST_F(FlatPatch, WithoutSourceOrOptionsNothingIsBuilt) {
  Nurbs src;
  opsfix::Polyline(src, Rectangle(0, 1, 0), true);
  FlatPatchNurbs noOptions;
  noOptions.ProcessObj(&src);
  src.CollectEdgTopo(noOptions.edges, nullptr);
  noOptions.Rebuild();
  EXPECT_EQ(noOptions.Status(), EditStatus::kNoSource);
  EXPECT_EQ(noOptions.elements.GetCount(), 0);
  auto opt = Opt(2, 1);
  FlatPatchNurbs noSource;
  noSource.ProcessObj(opt.get());
  noSource.Rebuild();
  EXPECT_EQ(noSource.Status(), EditStatus::kNoSource);
  // An empty edge list builds an empty result.
  FlatPatchNurbs empty;
  empty.ProcessObj(opt.get());
  empty.ProcessObj(&src);
  empty.Rebuild();
  EXPECT_EQ(empty.Status(), EditStatus::kBuilt);
  EXPECT_EQ(empty.elements.GetCount(), 0);
}

TEST_F(FlatPatch, OddGeometryBuildsWithoutFault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<V3>> outlines = {
      {{0, 0, 0}, {nan, 0, 0}, {4, 2, 0}, {0, 2, 0}},
      {{0, 0, 0}, {inf, 0, 0}, {4, 2, 0}, {-inf, 2, 0}},
      {{0, 0, 0}, {1e300, 0, 0}, {1e300, 1e300, 0}, {-1e300, 1e300, 0}},
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {2, 0, 0}},
  };
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    SCOPED_TRACE(i);
    Nurbs src;
    opsfix::Polyline(src, outlines[i], true);
    opsfix::Polyline(src, Rectangle(0, 1, 0), true);
    auto opt = Opt(2, 1);
    auto b = Patch(src, *opt);
    EXPECT_FALSE(b->Refused());
    EXPECT_LE(b->elements.GetCount(), 2);
  }
}

TEST_F(FlatPatch, IsMadeByClassIdFromItsName) {
  EXPECT_EQ(FlatPatchNurbs::kClassId, ClassIdOf("FLATPATCHD"));
  EXPECT_EQ(FlatPatchNurbs::kParentClassId, EtpNurbs::kClassId);
  std::unique_ptr<Cell> made(ClassRegistry::Create(ClassIdOf("FLATPATCHD")));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->ClassName(), "FLATPATCHD");
}

}  // namespace
