// The circle creation tool on the creating scene: what its commit builds by
// create mode and measures, its parameter writes, and the thickness links
// its reset makes. Each case runs activation and change steps inside an
// open undo step, as the host plug-in does. Expected geometry comes from the
// circle's own formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/TagInt.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "model/CacheParam.h"
#include "options/CircToolOpt.h"
#include "options/CircToolSize.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/StairsToolOpt.h"
#include "options/WallsToolOpt.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "tools/CircleNTool.h"
#include "tools/ExTag.h"

namespace {

using V3 = Vec3<double>;

// How far the cubic quarters of a prism stray from the circle, relative to
// its radius.
constexpr double kCubicSlack = 3e-4;

struct Rig {
  Rig() {
    scene.UndoBegin("test", "");
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  // Deactivate runs while scene and store are still alive. The members are then destroyed in
  // reverse order, tool first, so keep tool declared last.
  ~Rig() { tool.Deactivate(); }

  CircTool& Sub() { return *tool.SubTool(); }
  void SetCreateMode(std::int32_t mode) {
    CreateNToolOpt& opt = *OptHolder().Get()->MemberValue<CreateNToolOpt>(Opt::kCreateOpt);
    EditTagInt(*opt.MemberTag(CreateNToolOpt::kCreateMode), mode);
  }
  void SetStoreInt(std::int32_t member, std::int32_t v) {
    EditTagInt(*OptHolder().Get()->MemberTag(member), v);
  }
  // The typed parameter write of the host.
  void SetReal(std::int32_t id, double v) {
    RecordingControls c;
    c.inReal = v;
    tool.SetParameter(c, id);
  }
  void SetLong(std::int32_t id, std::int32_t v) {
    RecordingControls c;
    c.inLong = v;
    tool.SetParameter(c, id);
  }
  std::int32_t GetLong(std::int32_t id) {
    RecordingControls c;
    tool.GetParameter(c, id);
    return c.lastLong;
  }
  // A drawn circle of these measures and mode.
  void Draw(double a, double b, std::int32_t mode = CircTool::kRad) {
    // No pointer events run: radii and mode are written straight in. Phase 2 then stands for a
    // placed shape, the phase a tool also has after adopting an existing circle.
    SetReal(CircleNTool::kRadiusAId, a);
    SetReal(CircleNTool::kRadiusBId, b);
    auto* opt = static_cast<CircToolOpt*>(Sub().MemberTagAt(CircTool::kOpt)->GetValue());
    EditTagInt(*opt->MemberTag(CircToolOpt::kMode), mode);
    EditTagInt(*Sub().MemberTagAt(CsTool::kPhase), 2);
  }
  // Activation on target and one change step.
  void Commit(CreateTargetWrap& target) {
    // The target has to be active before Activate. SetChanged marks the tool and ClearChangedRec
    // does the work, leaving the result in createdNurbs and in the target's call list.
    scene.active = &target;
    tool.Activate();
    tool.SetChanged();
    tool.ClearChangedRec();
  }

  SnapStore store;
  CreateScene scene;
  CircleNTool tool;
};

// The model's point table, as positions.
std::vector<V3> Points(const Nurbs& m) {
  std::vector<V3> out;
  for (const Pnt<double>& p : m.points.points) out.push_back({p.x, p.y, p.z});
  return out;
}

TEST(CircleNTool, IsRegisteredAsACreationTool) {
  // The ids are computed from the names here instead of read from the class, so a wrong constant
  // in the registration would show.
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("CircleNTool"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, TestCrc64We("CreateNTool"));
  Rig r;
  EXPECT_STREQ(r.tool.GetDisplayName(), "Rectangle");
  ASSERT_EQ(r.tool.GetMemberCount(), 2);
  EXPECT_STREQ(r.tool.GetMember(1)->GetName().GetText(), "Circ");
}

TEST(CircleNTool, RadiusAZeroBuildsNoModel) {
  // A second radius of 2 does not stand in for the missing first one. No model is made at all,
  // unlike the ellipse with a zero second radius, which gets an empty one.
  for (double b : {0.0, 2.0}) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget();
    r.Draw(0, b);
    r.Commit(w);
    EXPECT_EQ(r.tool.createdNurbs.Get(), nullptr) << b;
    EXPECT_TRUE(w.calls.empty()) << b;
  }
}

TEST(CircleNTool, EllipseWithoutRadiusBIsEmptyInEveryModeButStairs) {
  for (std::int32_t mode = 0; mode <= 9; ++mode) {
    if (mode == 1) continue;  // surface mode builds a prism
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget();
    r.SetCreateMode(mode);
    r.Draw(1, 0, CircTool::kEllipse);
    r.Commit(w);
    const Nurbs* made = r.tool.createdNurbs.Get();
    ASSERT_NE(made, nullptr) << mode;
    if (mode == 7) {
      // The stairs outline ignores the circle mode: a full-turn sector.
      EXPECT_EQ(made->elements.GetCount(), 1) << mode;
      continue;
    }
    // The model exists but has no elements or points, and it is not passed on to the target.
    EXPECT_EQ(made->elements.GetCount(), 0) << mode;
    EXPECT_EQ(made->points.GetCount(), 0) << mode;
    EXPECT_TRUE(w.calls.empty()) << mode;
  }
}

TEST(CircleNTool, StaleRadiusBIsACircleInCurveModeAndAnEllipseInSurfaceMode) {
  struct Row {
    const char* what;
    std::int32_t createMode;
    double ry;  // the shape's y radius
  };
  // Both rows draw in kRad with radii 1 and 2. The curve ignores the 2, so its y radius is 1; the
  // surface takes it as its y radius.
  for (const Row& c : {Row{"curve", 0, 1}, Row{"surface", 1, 2}}) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget();
    r.SetCreateMode(c.createMode);
    r.Draw(1, 2);
    r.Commit(w);
    const Nurbs* made = r.tool.createdNurbs.Get();
    ASSERT_NE(made, nullptr) << c.what;
    ASSERT_GT(made->elements.GetCount(), 0) << c.what;
    ASSERT_GT(made->points.GetCount(), 0) << c.what;
    // The rational curve is exact up to rounding; the prism's cubics only approximate the circle,
    // hence the wider limit.
    const double slack = c.createMode == 0 ? 1e-12 : kCubicSlack;
    // Dividing y by ry maps either shape onto the unit circle: (0, 2) with ry 2 gives d = 1. A
    // corner control point such as (1, 1) has a d of about 1.414 and passes by the second test,
    // where the larger coordinate is 1. Height is left out, so both ends of the prism measure
    // alike.
    for (const V3& p : Points(*made)) {
      // Control points of the rational circle sit on it or on its square.
      const double d = std::hypot(p.x, p.y / c.ry);
      if (c.createMode == 0)
        EXPECT_TRUE(std::fabs(d - 1) < slack ||
                    std::fabs(std::max(std::fabs(p.x), std::fabs(p.y)) - 1) < slack)
            << c.what;
      else
        EXPECT_NEAR(d, 1, slack) << c.what;
    }
    ASSERT_FALSE(w.calls.empty()) << c.what;
    EXPECT_EQ(w.calls.back(), "SetNurbs") << c.what;
  }
}

TEST(CircleNTool, SurfaceModeFacetsByTheStoresDetail) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  r.SetCreateMode(1);
  r.SetStoreInt(Opt::kNurbsDiv, 8);
  r.Draw(1, 0);
  r.Commit(w);
  const Nurbs* made = r.tool.createdNurbs.Get();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->elements.GetCount(), 98);
  std::int32_t islands = 0;
  // Each comparison adds 0 or 1. Of the 98 elements 2 are polygon islands, which leaves 96 others
  // at a detail of 8.
  for (const Element* e : made->elements) islands += e->GetTypeId() == kTypePolygonIsland;
  EXPECT_EQ(islands, 2);
  // "Nurbs" surface mode keeps the smooth prism.
  r.SetStoreInt(Opt::kCreatePolysNurbs, 1);
  // The same mark and clear pair as in Commit builds again with the new option. The pointer is
  // fetched afresh below, because a rebuild can replace the model.
  r.tool.SetChanged();
  r.tool.ClearChangedRec();
  made = r.tool.createdNurbs.Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->elements.GetCount(), 6);
}

TEST(CircleNTool, ACircleLandsWhereDrawnInScaledAndShearedTargets) {
  for (const CSys<double>& frame : {createrig::Scaled(), createrig::Sheared()}) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget(frame);
    r.Draw(1.5, 0);
    r.Commit(w);
    const Nurbs* made = r.tool.createdNurbs.Get();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->elements.GetCount(), 1);
    const auto& curve = static_cast<const NurbsCurve&>(*made->elements[0]);
    // The points are in the target's own coordinates, where a scaled or sheared frame distorts the
    // circle, so each is taken to world before its radius is measured. k runs from 0 to 8, giving
    // nine samples with both segment ends included.
    for (const Seg3<double>* s : curve.segments)
      for (int k = 0; k <= 8; ++k) {
        V3 p;
        s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / 8);
        const V3 world = frame.ToGlobal(p);
        EXPECT_NEAR(std::hypot(world.x, world.y), 1.5, 1e-12);
        EXPECT_NEAR(world.z, 0, 1e-12);
      }
  }
}

TEST(CircleNTool, PatchModeTagsEveryQuarter) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  r.SetCreateMode(2);
  r.Draw(1, 0);
  r.scene.active = &w;
  r.tool.Activate();
  SObject<Nurbs> holder;
  // Commit is called directly, without a change step, to get at both results: it fills holder with
  // the model and returns the parameter object, which param then holds.
  SObject<CacheParam> param(r.tool.Commit(holder, nullptr));
  ASSERT_NE(param.Get(), nullptr);
  ASSERT_NE(holder.Get(), nullptr);
  ASSERT_EQ(holder.Get()->elements.GetCount(), 1);
  EXPECT_EQ(holder.Get()->elements[0]->attr, 100);
  ASSERT_EQ(param.Get()->values.GetCount(), 1);
  EXPECT_STREQ(param.Get()->values[0]->key.GetText(), "patch");
  ASSERT_EQ(param.Get()->entries.GetCount(), 4);
  // One entry for each quarter of the circle: element 0, loop 0, edge i.
  for (std::int32_t i = 0; i < 4; ++i) {
    const IdEtp& k = param.Get()->entries[i];
    EXPECT_EQ((std::vector<std::int32_t>{k.elemI, k.loopI, k.edgI, k.value}),
              (std::vector<std::int32_t>{0, 0, i, 0}));
  }
}

TEST(CircleNTool, StairsModeBuildsTheOutlineOfTheOrientation) {
  struct Row {
    const char* what;
    std::int32_t orientation;
    double thickness;
    std::int32_t edges;  // -1: no curve
    std::int32_t keys;
  };
  // The ring's inner radius is the radius less the thickness: 1 - 0.25 = 0.75 leaves a ring, while
  // 1 - 1 = 0 leaves none.
  for (const Row& c : {Row{"horizontal: a full-turn sector", 0, 0.25, 4, 2},
                       Row{"vertical: a ring", 1, 0.25, 10, 8},
                       Row{"vertical, thickness = radius", 1, 1, -1, 0}}) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget();
    r.SetCreateMode(7);
    r.Draw(1, 0, CircTool::kEllipse);
    r.scene.active = &w;
    r.tool.Activate();
    // The reset links the thickness members to the stairs tool options.
    r.tool.ResetTool();
    auto* stairs = OptHolder().Get()->MemberValue<StairsToolOpt>(Opt::kToolStairs);
    // These writes come after the reset, so the thickness reaches the tool through the link just
    // made, in time for Commit.
    EditTagInt(*stairs->MemberTag(StairsToolOpt::kOrientHV), c.orientation);
    static_cast<DblCell*>(stairs->MemberTag(StairsToolOpt::kThickVal)->GetValue())->value =
        c.thickness;
    SObject<Nurbs> holder;
    SObject<CacheParam> param(r.tool.Commit(holder, nullptr));
    ASSERT_NE(holder.Get(), nullptr) << c.what;
    // With no outline the parameter object is null, but holder still gets a model, an empty one.
    if (c.edges < 0) {
      EXPECT_EQ(param.Get(), nullptr) << c.what;
      EXPECT_EQ(holder.Get()->elements.GetCount(), 0) << c.what;
      continue;
    }
    ASSERT_EQ(holder.Get()->elements.GetCount(), 1) << c.what;
    const Element& outline = *holder.Get()->elements[0];
    EXPECT_EQ(outline.attr, 1003) << c.what;
    EXPECT_EQ(outline.EdgeCount(0), c.edges) << c.what;
    ASSERT_NE(param.Get(), nullptr) << c.what;
    ASSERT_EQ(param.Get()->values.GetCount(), 2) << c.what;
    EXPECT_STREQ(param.Get()->values[0]->key.GetText(), "stairs0") << c.what;
    EXPECT_STREQ(param.Get()->values[1]->key.GetText(), "stairs1") << c.what;
    EXPECT_EQ(param.Get()->entries.GetCount(), c.keys) << c.what;
  }
}

TEST(CircleNTool, GeometryAndModeWritesWrapIntoTheirItems) {
  Rig r;
  struct Row {
    std::int32_t id, in, want;
  };
  // The geometry parameter has two items and the mode four, so -1 goes to the last item, 1 or 3,
  // and the count itself, 2 or 4, goes back to 0. Values in range stay as they are.
  for (const Row& c : {Row{CircleNTool::kGeomId, -1, 1}, Row{CircleNTool::kGeomId, 2, 0},
                       Row{CircleNTool::kGeomId, 1, 1}, Row{CircleNTool::kModeId, -1, 3},
                       Row{CircleNTool::kModeId, 4, 0}, Row{CircleNTool::kModeId, 2, 2}}) {
    r.SetLong(c.id, c.in);
    EXPECT_EQ(r.GetLong(c.id), c.want) << c.id << " " << c.in;
  }
}

TEST(CircleNTool, ResetLinksTheWallsOptionsInWallModeAndUnlinksInCurveMode) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  r.scene.active = &w;
  r.tool.Activate();
  auto* walls = OptHolder().Get()->MemberValue<WallsToolOpt>(Opt::kToolWalls);
  // An ExTag can point at another tag or at none. The cast gives null for a tag of another kind,
  // so the asserts come before the first use.
  const auto* side = dynamic_cast<const ExTag*>(r.Sub().GetMember(CsTool::kThickSide));
  const auto* width = dynamic_cast<const ExTag*>(r.Sub().GetMember(CsTool::kThickVal));
  ASSERT_NE(side, nullptr);
  ASSERT_NE(width, nullptr);
  r.SetCreateMode(4);
  r.tool.ResetTool();
  EXPECT_EQ(side->GetTarget(), walls->MemberTag(WallsToolOpt::kSide));
  EXPECT_EQ(width->GetTarget(), walls->MemberTag(WallsToolOpt::kWidth));
  // The links from the wall mode are still in place here, and this second reset has to clear them;
  // otherwise the circle's thickness would stay tied to the walls options.
  r.SetCreateMode(0);
  r.tool.ResetTool();
  EXPECT_EQ(side->GetTarget(), nullptr);
  EXPECT_EQ(width->GetTarget(), nullptr);
}

}  // namespace
