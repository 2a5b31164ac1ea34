// The point creation tool on the creating scene: its identity and options,
// and commits that add the drawn point to the target's snapshot, mapped
// exactly into scaled and sheared targets. Every case runs inside an open
// undo step, as the host plug-in drives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/GridPntTopo.h"
#include "cell/IntCell.h"
#include "cell/TagInt.h"
#include "geom/ViewAxis.h"
#include "objects/NObj.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "support/RegistryRows.h"
#include "support/TestCsTool.h"
#include "tools/PointCsTool.h"
#include "tools/PointNTool.h"

namespace {

using V3 = Vec3<double>;
using topview::kTop;
using topview::Plane;

struct Rig {
  Rig() {
    scene.UndoBegin("test", "");
    scene.vpt->SetAxisView(1);
    scene.focus.ucs.SetFrame(kTop, 1);
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  ~Rig() { tool.Deactivate(); }
  CreateNToolOpt& Opt() { return *OptHolder().Get()->MemberValue<CreateNToolOpt>(Opt::kCreateOpt); }
  PointCsTool& Sub() { return static_cast<PointCsTool&>(*tool.GetToolForEdit()); }
  // A click at the world points, dragging through the later ones, then a
  // change step of the tool.
  void Draw(const std::vector<V3>& points) {
    Sub().WorkUcs().CopyFrom(scene.focus.ucs);
    const V3 z = scene.vpt->viewPlane.zAxis;
    std::vector<V3> rays;
    for (const V3& p : points) rays.push_back(p + z * 100.0);
    RunGesture(Sub(), scene, *scene.event, *scene.vpt, rays, z * -1.0);
    tool.SetChanged();
    tool.ClearChangedRec();
  }
  // A target holding the rectangle and one point of no element.
  CreateTargetWrap& Target(const CSys<double>& frame) {
    CreateTargetWrap& w = scene.AddNurbsTarget(frame);
    Nurbs* m = createrig::RectangleModel();
    m->points.points.Add(Pnt<double>::New(7, 8, 9));
    NObj::SetSourceNurbs(w.nobj->cache, m, nullptr, nullptr, nullptr);
    scene.active = &w;
    return w;
  }

  SnapStore store;
  CreateScene scene;
  PointNTool tool;
};

V3 PointPos(const Nurbs& m, std::int32_t i) {
  const Pnt<double>& p = m.points.points[i];
  return {p.x, p.y, p.z};
}

void ExpectNear(const V3& got, const V3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
  EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

// The points of m that no element references, by position.
std::vector<V3> LoosePoints(const Nurbs& m) {
  std::vector<bool> used(static_cast<std::size_t>(m.points.GetCount()), false);
  for (const Element* e : m.elements) {
    GridPntTopo at;
    do {
      PRefPair<const PRef<double>> refs = e->GetPointRefs(at);
      if (refs.ref != nullptr && refs.ref->index >= 0 && refs.ref->index < m.points.GetCount())
        used[static_cast<std::size_t>(refs.ref->index)] = true;
    } while (e->NextPoint(at));
  }
  std::vector<V3> out;
  for (std::int32_t i = 0; i < m.points.GetCount(); ++i)
    if (!used[static_cast<std::size_t>(i)]) out.push_back(PointPos(m, i));
  return out;
}

}  // namespace

TEST(PointNTool, IdentityMembersAndNoOrientationQuery) {
  ExpectRegistryRows({{"PointNTool", TestCrc64We("PointNTool"), TestCrc64We("CreateNTool")}});
  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("PointNTool")));
  ASSERT_NE(made, nullptr);
  auto& t = static_cast<PointNTool&>(*made);
  ASSERT_EQ(t.GetMemberCount(), 2);
  EXPECT_STREQ(t.GetMember(0)->GetName().GetText(), "CreateOpt");
  EXPECT_STREQ(t.GetMember(1)->GetName().GetText(), "PointT");
  ASSERT_NE(t.GetTool(), nullptr);
  EXPECT_EQ(t.GetTool()->ClassId(), PointCsTool::kClassId);
  EXPECT_TRUE(t.HasTool());
  // Building again adds nothing.
  t.BuildMembers();
  EXPECT_EQ(t.GetMemberCount(), 2);
  EXPECT_STREQ(t.GetDisplayName(), "Rectangle");
  EXPECT_FALSE(t.Query(CreateNTool_IsOrientHV::kClassId));
}

TEST(PointNTool, DescriptionModeAndEnabling) {
  Rig r;
  // "Re-center" only for an object this activation created.
  EXPECT_FALSE(r.tool.GetEnabling(CreateNTool::kReCenterId));
  r.tool.Activate();
  EXPECT_TRUE(r.tool.targetCreated);
  EXPECT_TRUE(r.tool.GetEnabling(CreateNTool::kReCenterId));
  EXPECT_TRUE(r.tool.GetEnabling(PointNTool::kModeId));

  RecordingControls c;
  r.tool.AddDescription(c);
  std::vector<std::int32_t> object;
  for (const RecordingControls::Entry& e : c.entries)
    if (e.id >= 2000 && e.id < 4000) object.push_back(e.id);
  EXPECT_EQ(object, (std::vector<std::int32_t>{2000, 2002, 2003, 3001, 2006, 2007}));
  ASSERT_NE(c.LineOf(3001), nullptr);
  EXPECT_NE(c.LineOf(3001)->find("'Mode'"), std::string::npos);
  EXPECT_NE(c.LineOf(3001)->find("Off"), std::string::npos);
  EXPECT_NE(c.LineOf(3001)->find("Cut"), std::string::npos);
  for (std::int32_t id : {2004, 2005, 2009, 2010, 5001}) EXPECT_FALSE(c.Has(id)) << id;
  ASSERT_TRUE(c.Has(1000));

  // "Mode" wraps into the three items and leaves the tool unchanged.
  const struct { std::int32_t in, stored; } modes[] = {{-1, 2}, {3, 0}, {1, 1}};
  for (const auto& m : modes) {
    r.tool.ClearChangedRec();
    c.inLong = m.in;
    EXPECT_TRUE(r.tool.SetParameter(c, PointNTool::kModeId));
    EXPECT_EQ(r.Opt().IntValue(CreateNToolOpt::kPntBoolMode), m.stored) << m.in;
    EXPECT_FALSE(r.tool.IsChanged()) << m.in;
    EXPECT_TRUE(r.tool.GetParameter(c, PointNTool::kModeId));
    EXPECT_EQ(c.setLongs[PointNTool::kModeId], m.stored);
  }
}

// In identity, scaled and sheared targets the point lands where it was
// drawn; each commit gives the snapshot plus the one current point.
TEST(PointNTool, CommitsAddOnePointToTheSnapshotWhereItWasDrawn) {
  const struct {
    const char* what;
    CSys<double> frame;
  } cases[] = {{"identity", createrig::Identity()},
               {"scaled", createrig::Scaled()},
               {"sheared", createrig::Sheared()}};
  for (const auto& c : cases) {
    Rig r;
    CreateTargetWrap& w = r.Target(c.frame);
    r.tool.Activate();
    r.Draw({Plane(2, 3)});
    r.Draw({Plane(2, 3), Plane(5, -1)});
    const Nurbs* m = w.Model();
    ASSERT_NE(m, nullptr) << c.what;
    EXPECT_EQ(m->elements.GetCount(), 1) << c.what;
    // The rectangle's four corners, the snapshot's loose point, the new one.
    EXPECT_EQ(m->points.GetCount(), 6) << c.what;
    const std::vector<V3> loose = LoosePoints(*m);
    ASSERT_EQ(loose.size(), 2u) << c.what;
    ExpectNear(c.frame.ToGlobal(loose[0]), Plane(5, -1), c.what);
    ExpectNear(loose[1], {7, 8, 9}, c.what);
    EXPECT_EQ(r.scene.fullChanges.size(), 1u) << c.what;
    // The commit's record: a new point of no source, no incidence, no UV.
    const Nurbs* made = r.tool.createdNurbs.Get();
    ASSERT_NE(made, nullptr) << c.what;
    const Pnt<double>& p = made->points.points[0];
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.origin, -1);
    EXPECT_EQ(p.firstTopo, -1);
    EXPECT_EQ(p.topoCount, 0);
    EXPECT_EQ(p.firstUv, -1);
    EXPECT_EQ(p.uvCount, 0);
  }
}

TEST(PointNTool, NothingIsCommittedWithoutAPointOrIntoASingularTarget) {
  {
    Rig r;
    CreateTargetWrap& w = r.Target(createrig::Identity());
    r.tool.Activate();
    r.tool.SetChanged();
    r.tool.ClearChangedRec();
    EXPECT_TRUE(w.calls.empty());
    EXPECT_EQ(r.tool.createdNurbs.Get(), nullptr);
  }
  {
    Rig r;
    CreateTargetWrap& w = r.Target(createrig::ZeroAxis());
    const Nurbs* before = w.Model();
    r.tool.Activate();
    r.Draw({Plane(2, 3)});
    EXPECT_TRUE(w.calls.empty());
    EXPECT_EQ(w.Model(), before);
    EXPECT_EQ(r.tool.createdNurbs.Get(), nullptr);
    EXPECT_TRUE(r.scene.fullChanges.empty());
  }
}

TEST(PointNTool, ATargetWithoutFocusBufferReceivesThePointAlone) {
  Rig r;
  CreateTargetWrap& w = r.Target(createrig::Identity());
  r.tool.Activate();
  w.ClearBuffers();
  ASSERT_EQ(w.GetFocusNurbs(), nullptr);
  r.Draw({Plane(2, 3)});
  const Nurbs* m = w.Model();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->elements.GetCount(), 0);
  ASSERT_EQ(m->points.GetCount(), 1);
  ExpectNear(PointPos(*m, 0), Plane(2, 3), "alone");
}

// A new object with "ReCenter" on takes the drawing frame with its second
// and third axes exchanged; the point is then its offset in that frame.
TEST(PointNTool, ReCenterMovesACreatedTargetOntoTheDrawingFrame) {
  Rig r;
  static_cast<IntCell*>(r.Opt().MemberTag(CreateNToolOpt::kReCenter)->GetValue())->value = 1;
  r.tool.Activate();
  ASSERT_EQ(r.scene.wraps.size(), 1u);
  CreateTargetWrap& w = *r.scene.wraps[0];
  ASSERT_TRUE(r.tool.targetCreated);
  r.Draw({Plane(2, 3), Plane(4, 1)});
  // After a drag the drawing frame is the plane's, moved to the point.
  const CSys<double> want(kTop.xAxis, kTop.zAxis, kTop.yAxis, Plane(4, 1));
  const CSys<double> got = w.GetCSys();
  ExpectNear(got.xAxis, want.xAxis, "x");
  ExpectNear(got.yAxis, want.yAxis, "y");
  ExpectNear(got.zAxis, want.zAxis, "z");
  ExpectNear(got.origin, want.origin, "origin");
  const Nurbs* m = w.Model();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->points.GetCount(), 1);
  ExpectNear(PointPos(*m, 0), {0, 0, 0}, "local");
}
