// The arc creation tool: identity, the size guards of its commit, the curve
// case by create mode and scene question, the sector and circle prisms, the
// stairs outlines, and its own parameters. Activation and commits run inside
// an open undo step, as the host plug-in drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "element/NurbsCurve.h"
#include "options/ArcToolOpt.h"
#include "options/ArcToolSize.h"
#include "options/CacheParams.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/StairsToolOpt.h"
#include "options/WindowsToolOpt.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "tools/ArcNTool.h"

namespace {

using V3 = Vec3<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
// The single-precision 1e-5 as a double.
constexpr double kMinSize = 9.999999747378752e-6;

// Bundles the option store, a scene and the tool, with shortcuts for setting options without
// drawing. Draw fakes a finished arc and Commit activates the tool and builds the model once, so
// tests set their mode and options before calling Commit.
struct Rig {
  Rig() {
    scene.UndoBegin("test", "");
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  // The destructor's body runs before the members are destroyed, so the tool is deactivated while
  // the scene and the store still exist.
  ~Rig() { tool.Deactivate(); }

  ArcTool& Sub() { return *tool.SubTool(); }
  CreateNToolOpt& Create() {
    // These options come from the shared option holder and not from the tool, so changes made here
    // are seen by whatever reads that store.
    return *OptHolder().Get()->MemberValue<CreateNToolOpt>(Opt::kCreateOpt);
  }
  // The tests use 1 for the surface prism, 2 for the patch cell, 7 for stairs and 8 for windows.
  // Without a call the plain curve is committed.
  void SetMode(std::int32_t m) { EditTagInt(*Create().MemberTag(CreateNToolOpt::kCreateMode), m); }
  ArcToolSize& Size() {
    return *static_cast<ArcToolSize*>(Sub().MemberTagAt(ArcTool::kSize)->GetValue());
  }
  void SetReal(Tag* t, double v) { static_cast<DblCell*>(t->GetValue())->value = v; }
  // A drawn arc: content, radius and angle.
  void Draw(double r, double a) {
    // Phase 2 marks the arc as drawn. At phase 0 a commit builds nothing, however good the radius
    // and the angle are.
    EditTagInt(*Sub().MemberTagAt(CsTool::kPhase), 2);
    SetReal(Size().MemberTag(ArcToolSize::kRadius), r);
    SetReal(Size().MemberTag(ArcToolSize::kAngle), a);
  }
  void SetDepth(double d) {
    // The depth counts only while the depth type is 1, so setting the number alone would leave the
    // tool reading 0.
    EditTagInt(*Sub().MemberTagAt(CsTool::kDepthType), 1);
    SetReal(Sub().MemberTagAt(CsTool::kDepth), d);
  }
  // Activates into target (a new "Nurbs" without one) and commits once.
  CacheParam* Commit(CreateTargetWrap* target = nullptr) {
    // The target has to be the scene's active one before Activate runs. The returned cell belongs
    // to the caller, so tests that expect one wrap it in a unique_ptr.
    if (target != nullptr) scene.active = target;
    tool.Activate();
    return tool.Commit(tool.createdNurbs, nullptr);
  }
  // Null as long as no commit has built a model, which is how the tests recognise a refused size.
  const Nurbs* Model() { return tool.createdNurbs.Get(); }

  // Members are built in this order and destroyed in reverse: the store comes first and goes last,
  // and the tool goes before the scene it is attached to.
  SnapStore store;
  CreateScene scene;
  ArcNTool tool;
};

// Answers null for a missing model, an index past the last element and an element that is not a
// curve, so one ASSERT in the test covers all three.
const NurbsCurve* CurveAt(const Nurbs* m, std::int32_t i) {
  return m != nullptr && i < m->elements.GetCount()
             ? dynamic_cast<const NurbsCurve*>(m->elements[i])
             : nullptr;
}
V3 At(const Seg3<double>& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}
double Dist(const V3& a, const V3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

TEST(ArcNTool, RegisteredAsACreationToolOverTheStoresArc) {
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("ArcNTool"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, TestCrc64We("CreateNTool"));
  SnapStore store;
  // The sub-tool takes the store's "ArcSize".
  auto* stored = OptHolder().Get()->MemberValue<ArcToolSize>(Opt::kArcSize);
  ASSERT_NE(stored, nullptr);
  // Written before the tool is created, so that the 3.5 read back from the new sub-tool can only
  // have come from the store.
  static_cast<DblCell*>(stored->MemberTag(ArcToolSize::kRadius)->GetValue())->value = 3.5;
  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("ArcNTool")));
  auto* tool = dynamic_cast<ArcNTool*>(made.get());
  ASSERT_NE(tool, nullptr);
  EXPECT_STREQ(tool->GetDisplayName(), "Rectangle");
  EXPECT_EQ(tool->SubTool()->GetRadius(), 3.5);
  // "OrientHV" starts linked to the arc options: the orientation query holds.
  EXPECT_TRUE(tool->Query(CreateNTool_IsOrientHV::kClassId));
}

TEST(ArcNTool, RadiusAndAngleMustExceedTheSinglePrecisionTolerance) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // This is the next double above the tolerance, so the rows pin a strict comparison: the
  // tolerance itself is refused and the smallest step beyond it is accepted. NaN must be refused
  // too, which holds for a test of the form r > tol but not for one that only rejects r <= tol.
  const double above = std::nextafter(kMinSize, 1.0);
  const struct {
    const char* what;
    double r, a;
    bool model;
  } cases[] = {
      {"radius at the tolerance", kMinSize, 1, false},
      {"angle at the tolerance", 1, kMinSize, false},
      {"negative angle at the tolerance", 1, -kMinSize, false},
      {"radius 0", 0, 1, false},
      {"radius not a number", nan, 1, false},
      {"angle not a number", 1, nan, false},
      {"radius just above", above, 1, true},
      {"negative angle just above", 1, -above, true},
  };
  for (const auto& c : cases) {
    Rig r;
    r.Draw(c.r, c.a);
    // A plain curve returns no cell even when it is built, so success shows in the model and not
    // in this result.
    EXPECT_EQ(r.Commit(), nullptr) << c.what;
    ASSERT_EQ(r.Model() != nullptr, c.model) << c.what;
    if (c.model) {
      EXPECT_EQ(r.Model()->elements.GetCount(), 1) << c.what;
    }
  }
  // Without a drawn arc nothing is built either.
  Rig r;
  r.Draw(2, 1);
  EditTagInt(*r.Sub().MemberTagAt(CsTool::kPhase), 0);
  r.Commit();
  EXPECT_EQ(r.Model(), nullptr);
}

TEST(ArcNTool, CurveModeCommitsTheArcTheSpiralAndTaggedArcs) {
  {
    // Half a turn of radius 2: two exact pieces from (2, 0, 0) to (-2, 0, 0).
    Rig r;
    r.Draw(2, kPi);
    EXPECT_EQ(r.Commit(), nullptr);
    const NurbsCurve* c = CurveAt(r.Model(), 0);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsClosed());
    // The arc is cut into one piece for each quarter turn: pi gives two here, and the sweep of 1.5
    // pi in the patch case below gives three.
    ASSERT_EQ(c->GetSegmentCount(), 2);
    const Seg3<double>& first = *c->GetSegments()[0];
    const Seg3<double>& last = *c->GetSegments()[1];
    EXPECT_EQ(first.GetKind(), 2);
    EXPECT_LT(Dist(At(first, first.StartParam()), V3{2, 0, 0}), 1e-12);
    EXPECT_LT(Dist(At(last, last.EndParam()), V3{-2, 0, 0}), 1e-12);
    // Halfway along the first piece: on the circle, a quarter turn round.
    const V3 mid = At(first, (first.StartParam() + first.EndParam()) / 2);
    EXPECT_NEAR(std::hypot(mid.x, mid.y), 2, 1e-12);
  }
  {
    // "Spiral" with "RadiusEnd" 0 ends at the centre.
    Rig r;
    r.Draw(2, 3 * kPi);
    EditTagInt(*r.Size().MemberTag(ArcToolSize::kSpiral), 1);
    r.SetReal(r.Size().MemberTag(ArcToolSize::kRadiusEnd), 0);
    r.Commit();
    const NurbsCurve* c = CurveAt(r.Model(), 0);
    ASSERT_NE(c, nullptr);
    // The spiral is not cut at quarter turns: a sweep of 3 pi still makes a single segment, whose
    // radius runs from 2 down to 0.
    ASSERT_EQ(c->GetSegmentCount(), 1);
    const Seg3<double>& s = *c->GetSegments()[0];
    EXPECT_LT(Dist(At(s, s.StartParam()), V3{2, 0, 0}), 1e-12);
    EXPECT_LT(Dist(At(s, s.EndParam()), V3{0, 0, 0}), 1e-12);
  }
  {
    // "Patch": attribute 100, one value, each piece keyed to it.
    Rig r;
    r.SetMode(2);
    r.Draw(1, -1.5 * kPi);
    std::unique_ptr<CacheParam> p(r.Commit());
    ASSERT_NE(dynamic_cast<PatchCacheParam*>(p.get()), nullptr);
    const NurbsCurve* c = CurveAt(r.Model(), 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->attr, 100);
    ASSERT_EQ(c->GetSegmentCount(), 3);
    // One value serves all three pieces. Each entry names its piece by edgI and points at value
    // index 0, so entries and segments must stay in the same order.
    EXPECT_EQ(p->values.GetCount(), 1);
    ASSERT_EQ(p->entries.GetCount(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
      const IdEtp& k = p->entries[i];
      EXPECT_EQ(k.elemI, 0);
      EXPECT_EQ(k.loopI, 0);
      EXPECT_EQ(k.edgI, i);
      EXPECT_EQ(k.value, 0);
    }
    // Clockwise: the first piece's middle lies below the x axis.
    const Seg3<double>& s = *c->GetSegments()[0];
    EXPECT_LT(At(s, (s.StartParam() + s.EndParam()) / 2).y, 0);
  }
}

TEST(ArcNTool, TheArcLandsWhereDrawnInAScaledTarget) {
  Rig r;
  // The expected start follows from undoing the frame on each axis: (2 - 1) / 2 = 0.5, (0 - 2) / 2
  // = -1 and (0 - 3) / 2 = -1.5.
  CreateTargetWrap& w = r.scene.AddNurbsTarget(createrig::Scaled());
  r.Draw(2, kPi);
  r.Commit(&w);
  const NurbsCurve* c = CurveAt(r.Model(), 0);
  ASSERT_NE(c, nullptr);
  const Seg3<double>& first = *c->GetSegments()[0];
  // World (2, 0, 0) in the frame scaled by 2 about (1, 2, 3).
  EXPECT_LT(Dist(At(first, first.StartParam()), V3{0.5, -1, -1.5}), 1e-12);
}

TEST(ArcNTool, WithNeitherSceneQuestionTheCurveCaseIsEmpty) {
  // A host spline object as target: it creates no parametric object and
  // no windows.
  for (std::int32_t mode : {0, 2, 4, 7, 8, 9}) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget();
    w.kind = Wrap<double>::kHostSpline;
    r.SetMode(mode);
    r.Draw(2, kPi);
    EXPECT_EQ(r.Commit(&w), nullptr) << mode;
    // The model itself is still created, only without elements. This differs from a refused size,
    // where the model stays null.
    ASSERT_NE(r.Model(), nullptr) << mode;
    EXPECT_EQ(r.Model()->elements.GetCount(), 0) << mode;
  }
  // The window modes tag the arc only while the scene creates windows.
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  w.kind = Wrap<double>::kHostSpline;
  // Putting the class id into answers makes the scene say yes to that one question; the target's
  // kind is the same as in the loop above.
  r.scene.answers.insert(Scene_IsCreatingWindows::kClassId);
  r.SetMode(8);
  // The windows' height is a distance: 1.8 m stays 1.8.
  auto* windows = OptHolder().Get()->MemberValue<WindowsToolOpt>(Opt::kToolWindows);
  ASSERT_NE(windows, nullptr);
  static_cast<DblCell*>(windows->MemberTag(WindowsToolOpt::kLow)->GetValue())->value = 0.9;
  static_cast<DblCell*>(windows->MemberTag(WindowsToolOpt::kHeight)->GetValue())->value = 1.8;
  r.Draw(2, kPi);
  std::unique_ptr<CacheParam> p(r.Commit(&w));
  ASSERT_NE(dynamic_cast<WinLineCacheParam*>(p.get()), nullptr);
  ASSERT_EQ(p->values.GetCount(), 1);
  const auto* line = dynamic_cast<const WinLineParamVal*>(p->values[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->low, 0.9);
  EXPECT_EQ(line->height, 1.8);
  ASSERT_NE(CurveAt(r.Model(), 0), nullptr);
  // The curve carries the attribute that goes with its cell: 1100 for the window line, where the
  // patch case has 100.
  EXPECT_EQ(CurveAt(r.Model(), 0)->attr, 1100);
}

TEST(ArcNTool, SurfaceModeBuildsTheSectorPrismOrFromOneTurnTheCirclePrism) {
  // The full circle starts at exactly one turn in either direction, so -2 pi - 0.1 counts by its
  // size. A sweep only 0.01 short of a turn must still be a sector.
  const struct {
    const char* what;
    double sweep;
    bool full;
  } cases[] = {
      {"one turn", 2 * kPi, true},
      {"more than a turn clockwise", -2 * kPi - 0.1, true},
      {"just short of a turn", 2 * kPi - 0.01, false},
  };
  for (const auto& c : cases) {
    Rig r;
    r.SetMode(1);
    r.Draw(2, c.sweep);
    r.SetDepth(1);
    r.Commit();
    const Nurbs* m = r.Model();
    ASSERT_NE(m, nullptr) << c.what;
    ASSERT_GT(m->elements.GetCount(), 2) << c.what;
    // The full circle has every point on the rim, the sector points at the
    // centre too; all between the heights 0 and 1. The outline is sampled
    // from cubic quarter arcs, within 3e-4 of the radius.
    constexpr double kCubicCircleSlack = 1e-3;
    // The two flags gather in opposite ways: a single point at the centre sets atCentre, while a
    // single point off the rim clears onRim. They therefore start as false and true.
    bool atCentre = false, onRim = true;
    double lowest = 1e9, highest = -1e9;
    for (const Pnt<double>& p : m->points.points) {
      const double rho = std::hypot(p.x, p.y);
      atCentre = atCentre || rho < 1e-9;
      onRim = onRim && std::fabs(rho - 2) < kCubicCircleSlack;
      lowest = std::min(lowest, p.z);
      highest = std::max(highest, p.z);
    }
    EXPECT_EQ(onRim, c.full) << c.what;
    EXPECT_EQ(atCentre, !c.full) << c.what;
    EXPECT_NEAR(lowest, 0, 1e-12) << c.what;
    EXPECT_NEAR(highest, 1, 1e-12) << c.what;
    // Divisions "NurbsDiv" (polygons): the two caps are polygon faces.
    std::int32_t caps = 0;
    for (const Element* e : m->elements) caps += e->GetTypeId() == 4 ? 1 : 0;
    EXPECT_EQ(caps, 2) << c.what;
  }
}

TEST(ArcNTool, VerticalStairsTakeARingAboveOneDegreeShortOfATurn) {
  // The ring needs both conditions: vertical orientation and a sweep less than one degree short of
  // a turn. 359.5 is 0.5 short and qualifies, 358 is 2 short and does not, and horizontal stairs
  // take the sector even at 359.5.
  const struct {
    const char* what;
    double degrees;
    std::int32_t orientation;
    std::int32_t edges;
  } cases[] = {
      {"359.5 degrees vertical: the ring", 359.5, 1, 10},
      {"358 degrees vertical: the sector", 358, 1, 4},
      {"359.5 degrees horizontal: the sector", 359.5, 0, 4},
  };
  for (const auto& c : cases) {
    Rig r;
    auto* stairs = OptHolder().Get()->MemberValue<StairsToolOpt>(Opt::kToolStairs);
    ASSERT_NE(stairs, nullptr);
    EditTagInt(*stairs->MemberTag(StairsToolOpt::kOrientHV), c.orientation);
    static_cast<DblCell*>(stairs->MemberTag(StairsToolOpt::kThickVal)->GetValue())->value = 0.5;
    r.SetMode(7);
    // The reset follows the mode and the stairs options and comes before Draw, so the radius and
    // angle set by Draw are the ones the commit sees.
    r.tool.ResetTool();
    r.Draw(2, c.degrees * kDeg);
    std::unique_ptr<CacheParam> p(r.Commit());
    auto* cell = dynamic_cast<StairsCacheParam*>(p.get());
    ASSERT_NE(cell, nullptr) << c.what;
    EXPECT_EQ(cell->values.GetCount(), 2) << c.what;
    EXPECT_GT(cell->entries.GetCount(), 0) << c.what;
    const NurbsCurve* outline = CurveAt(r.Model(), 0);
    ASSERT_NE(outline, nullptr) << c.what;
    EXPECT_TRUE(outline->IsClosed()) << c.what;
    EXPECT_EQ(outline->GetSegmentCount(), c.edges) << c.what;
  }
  // A thickness as large as the radius gives no ring, but still the cell.
  Rig r;
  auto* stairs = OptHolder().Get()->MemberValue<StairsToolOpt>(Opt::kToolStairs);
  EditTagInt(*stairs->MemberTag(StairsToolOpt::kOrientHV), 1);
  static_cast<DblCell*>(stairs->MemberTag(StairsToolOpt::kThickVal)->GetValue())->value = 2;
  r.SetMode(7);
  r.tool.ResetTool();
  r.Draw(2, 359.5 * kDeg);
  std::unique_ptr<CacheParam> p(r.Commit());
  ASSERT_NE(dynamic_cast<StairsCacheParam*>(p.get()), nullptr);
  // Radius 2 less thickness 2 leaves an inner radius of 0, so there is no outline to key entries
  // to. The caller must cope with a stairs cell that has no entries.
  EXPECT_EQ(p->entries.GetCount(), 0);
  EXPECT_EQ(r.Model()->elements.GetCount(), 0);
}

TEST(ArcNTool, ModeWritesWrapIntoItsThreeItems) {
  const struct {
    // Values wrap modulo three: 5 becomes 2 and 3 becomes 0. The -1 row matters because the C++
    // remainder of -1 by 3 is -1, so a bare % would not give the 2 expected here.
    std::int32_t in, stored;
  } cases[] = {{5, 2}, {-1, 2}, {1, 1}, {3, 0}};
  for (const auto& c : cases) {
    Rig r;
    RecordingControls controls;
    controls.inLong = c.in;
    EXPECT_TRUE(r.tool.SetParameter(controls, ArcNTool::kModeId)) << c.in;
    auto* opt = static_cast<ArcToolOpt*>(r.Sub().MemberTagAt(ArcTool::kOpt)->GetValue());
    EXPECT_EQ(opt->IntValue(ArcToolOpt::kMode), c.stored) << c.in;
    // The sub-tool's flags are cleared in every case.
    EXPECT_FALSE(r.Sub().IsChanged()) << c.in;
    // Cleared so that the value read next comes from GetParameter and not from anything recorded
    // during the write.
    controls.Clear();
    EXPECT_TRUE(r.tool.GetParameter(controls, ArcNTool::kModeId));
    EXPECT_EQ(controls.lastLong, c.stored) << c.in;
  }
}

TEST(ArcNTool, DepthAndSpiralRowsAreEnabledByTheCreateMode) {
  // Depth rows belong to mode 1 and the spiral row to mode 0. The end radius needs mode 0 and the
  // spiral switched on, so with the spiral on in modes 1 and 4 it stays disabled.
  const struct {
    std::int32_t mode, spiral;
    bool depth, spiralRow, radiusEnd;
  } cases[] = {
      {0, 0, false, true, false},
      {0, 1, false, true, true},
      {1, 1, true, false, false},
      {4, 1, false, false, false},
  };
  for (const auto& c : cases) {
    Rig r;
    r.SetMode(c.mode);
    EditTagInt(*r.Size().MemberTag(ArcToolSize::kSpiral), c.spiral);
    EXPECT_EQ(r.tool.GetEnabling(ArcNTool::kSpringId), c.depth) << c.mode;
    EXPECT_EQ(r.tool.GetEnabling(ArcNTool::kDepthId), c.depth) << c.mode;
    EXPECT_EQ(r.tool.GetEnabling(ArcNTool::kSpiralId), c.spiralRow) << c.mode;
    EXPECT_EQ(r.tool.GetEnabling(ArcNTool::kRadiusEndId), c.radiusEnd) << c.mode;
    EXPECT_TRUE(r.tool.GetEnabling(ArcNTool::kAngleId));
  }
  // The depth reads 0 while "DepthType" is not 1.
  Rig r;
  // Stores 2.5 without touching the depth type. The same number is set again below through
  // SetDepth, so only the type can explain the change from 0 to 2.5.
  r.SetReal(r.Sub().MemberTagAt(CsTool::kDepth), 2.5);
  RecordingControls controls;
  r.tool.GetParameter(controls, ArcNTool::kDepthId);
  EXPECT_EQ(controls.lastReal, 0);
  r.SetDepth(2.5);
  r.tool.GetParameter(controls, ArcNTool::kDepthId);
  EXPECT_EQ(controls.lastReal, 2.5);
}

TEST(ArcNTool, DescribesItsGroupBetweenTheObjectAndPrimitiveGroups) {
  Rig r;
  RecordingControls controls;
  r.tool.AddDescription(controls);
  const std::vector<std::int32_t> ids = controls.Ids();
  // An id that is not there gives the size of the list. If 3000 were absent, the ASSERT on
  // pos(3000) + 14 would fail and stop the test before a range past the end is formed.
  const auto pos = [&ids](std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) - ids.begin();
  };
  EXPECT_LT(pos(2000), pos(3000));
  ASSERT_LE(pos(3000) + 14, static_cast<std::ptrdiff_t>(ids.size()));
  // The group is compared as one run of 14 entries, so both the order and the gap at 3004 are
  // fixed.
  const std::vector<std::int32_t> arc(ids.begin() + pos(3000), ids.begin() + pos(3000) + 14);
  EXPECT_EQ(arc, (std::vector<std::int32_t>{3000, 3001, 3002, 3003, 3005, 3006, 3007, 3008, 3009,
                                            3010, 3011, 3012, 3013, 3014}));
  // Then the "Primitive" group.
  if (pos(3000) + 14 < static_cast<std::ptrdiff_t>(ids.size())) {
    EXPECT_GE(ids[pos(3000) + 14], 5000);
  }
  ASSERT_NE(controls.LineOf(3001), nullptr);
  EXPECT_NE(controls.LineOf(3001)->find("[3point|Tangent|Angle]"), std::string::npos)
      << *controls.LineOf(3001);
  EXPECT_NE(controls.LineOf(3014)->find("'Show Tool Buttons '"), std::string::npos)
      << *controls.LineOf(3014);
}

TEST(ArcNTool, ATypedAngleCommitsIntoTheTargetInTheOpenStep) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  r.scene.active = &w;
  r.tool.Activate();
  r.Draw(2, kPi / 2);
  RecordingControls controls;
  // The recorder hands this value to SetParameter as if it had been typed into the angle field.
  controls.inReal = kPi;
  ASSERT_TRUE(r.tool.SetParameter(controls, ArcNTool::kAngleId));
  // No call to Commit here: clearing the change flags is what commits the edit. The drawn quarter
  // turn would end at (0, 2, 0) in one piece, so two pieces ending at (-2, 0, 0) show that the
  // typed angle was used.
  r.tool.ClearChangedRec();
  ASSERT_NE(w.Model(), nullptr);
  ASSERT_EQ(w.Model()->elements.GetCount(), 1);
  const NurbsCurve* c = CurveAt(w.Model(), 0);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetSegmentCount(), 2);
  const Seg3<double>& last = *c->GetSegments()[1];
  EXPECT_LT(Dist(At(last, last.EndParam()), V3{-2, 0, 0}), 1e-12);
  // A single entry shows that typing one value committed once and not again for each flag cleared.
  EXPECT_EQ(r.scene.fullChanges.size(), 1u);
}
