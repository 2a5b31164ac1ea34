// The rectangle creation tool: its commit into curves, faces and boxes in
// the target's frame, its create-mode tags, its description ids and the
// buttons it adds to the sub-tool.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "element/Nurbs.h"
#include "element/Quad.h"
#include "model/CacheParam.h"
#include "options/ParamVals.h"
#include "options/RectToolSize.h"
#include "options/RoofNurbsOpt.h"
#include "options/WindowsToolOpt.h"
#include "scene/ButKinds.h"
#include "support/CreateToolRig.h"
#include "support/RecordingControls.h"
#include "support/TestViewport.h"
#include "tools/RectNTool.h"

namespace {

using Rig = createrig::ToolRigOf<RectNTool>;

// The width and height live in the options object reached through OptHolder, not in the tool or
// its sub-tool. Two tools therefore see the same size, which the listener case below relies on.
RectToolSize& Size() { return *OptHolder().Get()->MemberValue<RectToolSize>(Opt::kRectSize); }

// Writes the cell's field directly through GetValue, so no change mark is set; a case that depends
// on a mark has to set it by another way. The cast is unchecked, so the tag must hold a DblCell.
void SetReal(Tag* t, double v) { static_cast<DblCell*>(t->GetValue())->value = v; }

// A drawn w x h rectangle, the sub-tool past its first point.
void Draw(Rig& r, double w, double h) {
  // The size goes into the shared options, while the phase goes into the sub-tool. Both are needed
  // to stand in for a drawing without any mouse events.
  SetReal(Size().MemberTag(RectToolSize::kX), w);
  SetReal(Size().MemberTag(RectToolSize::kY), h);
  EditTagInt(*r.tool.SubTool()->MemberTagAt(CsTool::kPhase), 1);
}

// The cases call this before Activate, or follow it with ResetTool when the tool is already
// active, so the tool takes up the new mode before it commits.
void SetMode(Rig& r, std::int32_t mode) {
  EditTagInt(*r.Opt().MemberTag(CreateNToolOpt::kCreateMode), mode);
}

// The first control point of every edge of loop 0 of element i.
std::vector<Vec3<double>> EdgeStarts(const Nurbs& m, std::int32_t i) {
  // Taking control point 0 of each edge gives every corner of a closed loop once, in edge order: a
  // rectangle yields four points, not eight.
  std::vector<Vec3<double>> out;
  const Element* e = m.elements[i];
  for (std::int32_t k = 0; k < e->EdgeCount(0); ++k) {
    Vec3<double> p{};
    e->GetEdgeSeg(EdgTopo{i, 0, k})->GetControlPoint(p, 0);
    out.push_back(p);
  }
  return out;
}

}  // namespace

TEST(RectNToolTest, RegisteredUnderTheCreationToolAndNamedRectangle) {
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("RectNTool"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, TestCrc64We("CreateNTool"));
  SnapStore store;
  Cell* made = ClassRegistry::Create(TestCrc64We("RectNTool"));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(static_cast<RectNTool*>(made)->GetDisplayName(), "Rectangle");
  EXPECT_STREQ(static_cast<RectNTool*>(made)->GetMember(1)->GetName().GetText(), "Rect");
  delete made;
}

TEST(RectNToolTest, CurveLandsWhereItWasDrawnInScaledAndShearedTargets) {
  // The model is held in the target's own coordinates, so each start is mapped back through the
  // frame before it is compared. A commit that stored world positions unchanged would pass for the
  // identity frame only.
  for (const CSys<double>& frame : {createrig::Identity(), createrig::Scaled(), createrig::Sheared()}) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget(frame);
    r.scene.active = &w;
    r.tool.Activate();
    Draw(r, 2, 1);
    r.Step();
    const Nurbs* m = w.Model();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->elements.GetCount(), 1);
    // Edge starts (w/2, -h/2), (-w/2, -h/2), (-w/2, h/2), (w/2, h/2) in
    // the drawing plane, the world here, seen from the target.
    const Vec3<double> drawn[] = {{1, -0.5, 0}, {-1, -0.5, 0}, {-1, 0.5, 0}, {1, 0.5, 0}};
    const std::vector<Vec3<double>> starts = EdgeStarts(*m, 0);
    // The starts are compared by index below, so the count has to be right first. The comparison
    // then fixes the starting corner and the direction of the loop as well as the shape.
    ASSERT_EQ(starts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const Vec3<double> world = frame.ToGlobal(starts[static_cast<std::size_t>(i)]);
      EXPECT_NEAR(world.x, drawn[i].x, 1e-12) << i;
      EXPECT_NEAR(world.y, drawn[i].y, 1e-12) << i;
      EXPECT_NEAR(world.z, drawn[i].z, 1e-12) << i;
    }
  }
}

TEST(RectNToolTest, SurfaceModeBuildsABoxOrOneFace) {
  // A depth other than 0 gives a box of 6 faces over 8 shared corners, on either side of the
  // drawing plane: depth -2 spans z -2 to 0, depth 1 spans 0 to 1. Depth 0 leaves one face with 4
  // corners at z 0.
  struct Case {
    double depth;
    int faces, points;
    std::set<double> zs;
  } cases[] = {{-2, 6, 8, {-2, 0}}, {1, 6, 8, {0, 1}}, {0, 1, 4, {0}}};
  for (const Case& c : cases) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget();
    r.scene.active = &w;
    SetMode(r, 1);
    r.tool.Activate();
    Draw(r, 2, 1);
    r.tool.ResetTool();
    // Written after ResetTool, so the value is in place for the step whatever the reset does to
    // the sub-tool's members.
    SetReal(r.tool.SubTool()->MemberTagAt(CsTool::kDepth), c.depth);
    r.Step();
    const Nurbs* m = w.Model();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->elements.GetCount(), c.faces) << c.depth;
    EXPECT_EQ(m->points.points.GetCount(), c.points) << c.depth;
    // The set folds the corners into their distinct heights, 8 points into 2 values for a box. The
    // comparison is exact, so a corner that is off by rounding would appear as an extra height.
    std::set<double> zs;
    for (std::int32_t i = 0; i < m->points.points.GetCount(); ++i) zs.insert(m->points.points[i].z);
    EXPECT_EQ(zs, c.zs) << c.depth;
    EXPECT_EQ(w.calls[1], "param 1002 1");
  }
}

TEST(RectNToolTest, ANullWidthBuildsNothing) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  r.scene.active = &w;
  r.tool.Activate();
  Draw(r, 0, 1);
  SObject<Nurbs> holder;
  // Commit hands back two results: the geometry through the holder and the parameter record as its
  // return value. With a width of 0 both must stay null, so a caller can test either.
  EXPECT_EQ(r.tool.Commit(holder, nullptr), nullptr);
  EXPECT_EQ(holder.Get(), nullptr);
}

TEST(RectNToolTest, CreateModesTagTheirEdges) {
  // attr is the tag expected on the created element and keys the number of edge entries in the
  // parameter record: one for each of the four edges, except for stairs, which key two.
  struct Case {
    const char* what;
    std::int32_t mode;
    std::int32_t attr;
    std::int32_t keys;
  } cases[] = {{"patch", 2, 100, 4}, {"floor", 5, 1002, 4}, {"frame", 9, 1101, 4},
               {"roof", 6, 1001, 4}, {"stairs", 7, 1003, 2}};
  for (const Case& c : cases) {
    Rig r;
    CreateTargetWrap& w = r.scene.AddNurbsTarget();
    r.scene.active = &w;
    SetMode(r, c.mode);
    r.tool.Activate();
    Draw(r, 2, 1);
    r.tool.ResetTool();
    SObject<Nurbs> holder;
    SObject<CacheParam> param(r.tool.Commit(holder, nullptr));
    ASSERT_NE(param.Get(), nullptr) << c.what;
    // The record's kind equals the create mode, with one exception: patch, mode 2, is stored as
    // kind 3. Floor, for instance, is 5 in both.
    EXPECT_EQ(param.Get()->GetKind(), c.mode == 2 ? 3 : c.mode) << c.what;
    EXPECT_EQ(holder.Get()->elements[0]->attr, c.attr) << c.what;
    EXPECT_EQ(param.Get()->entries.GetCount(), c.keys) << c.what;
  }
}

TEST(RectNToolTest, GableRoofEndsAreVerticalAndStairsKeyTwoEdges) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  r.scene.active = &w;
  auto* roof = OptHolder().Get()->MemberValue<RoofNurbsOpt>(Opt::kToolRoof);
  // The roof type is set before the activation and the commit, because it decides how the four
  // edges share the two slope values checked below.
  EditTagInt(*roof->MemberTag(RoofNurbsOpt::kType), 1);
  SetMode(r, 6);
  r.tool.Activate();
  Draw(r, 2, 1);
  r.tool.ResetTool();
  SObject<Nurbs> holder;
  SObject<CacheParam> param(r.tool.Commit(holder, nullptr));
  ASSERT_NE(param.Get(), nullptr);
  const CacheParam& p = *param.Get();
  ASSERT_EQ(p.values.GetCount(), 2);
  // The number is pi/2 as a double, a vertical slope in radians, and it is compared exactly. It is
  // the first value, the one that edges 1 and 3 refer to with their 0.
  EXPECT_EQ(static_cast<const RoofParamVal*>(p.values[0])->slope, 1.5707963267948966);
  // "OrientHV" 0 and a positive "SignX": K1, K2 are edges 1 and 3.
  for (const IdEtp& k : p.entries)
    EXPECT_EQ(k.value, k.edgI == 1 || k.edgI == 3 ? 0 : 1) << k.edgI;

  // The same drawn rectangle is committed again in another mode without a new activation;
  // ResetTool alone has to bring the tool over from roof to stairs.
  SetMode(r, 7);
  r.tool.ResetTool();
  SObject<Nurbs> stairsModel;
  SObject<CacheParam> stairs(r.tool.Commit(stairsModel, nullptr));
  ASSERT_NE(stairs.Get(), nullptr);
  // Pairs of edge and value, collected in a set so that the order of the entries does not matter.
  // Edge 1 carries value 0 and edge 3 value 1; edges 0 and 2 must not appear.
  std::set<std::pair<std::int32_t, std::int32_t>> keyed;
  for (const IdEtp& k : stairs.Get()->entries) keyed.insert({k.edgI, k.value});
  EXPECT_EQ(keyed, (std::set<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {3, 1}}));
}

TEST(RectNToolTest, ModeWritesWrapAndStillClearTheSubTool) {
  Rig r;
  RecordingControls c;
  // One below the first of the modes wraps round to the last, so -1 is stored as 2.
  c.inLong = -1;
  EXPECT_TRUE(r.tool.SetParameter(c, RectNTool::kModeId));
  EXPECT_EQ(r.tool.SubTool()->GetMode(), 2);
  // The mode is already 2, so the next write changes no value. The mark set here must be cleared
  // all the same, which shows that the clearing does not depend on a difference.
  r.tool.SubTool()->SetChanged();
  c.inLong = 2;
  EXPECT_TRUE(r.tool.SetParameter(c, RectNTool::kModeId));
  EXPECT_FALSE(r.tool.SubTool()->IsChanged());
}

TEST(RectNToolTest, SizeEditsReachEveryLiveListenerFirst) {
  Rig r;
  auto* other = new RectNTool;
  {
    // Built and destroyed at once, so that the size tag has had a listener that no longer exists
    // by the time the edit is sent out.
    RectNTool gone;
  }
  // Starts the second tool without a change mark, so the mark found later can only come from the
  // edit made through the rig's tool.
  other->ClearChangedRec();
  Tag* source = OptHolder().Get()->MemberTag(Opt::kRectSize);
  RecordingControls c;
  c.inReal = 3.5;
  EXPECT_TRUE(r.tool.SetParameter(c, RectNTool::kWidthId));
  EXPECT_TRUE(other->IsChanged());
  EXPECT_EQ(Size().RealValue(RectToolSize::kX), 3.5);
  // The dead listener went on the way: the two live tools remain.
  EXPECT_EQ(source->GetListenerCount(), 2);
  delete other;
}

TEST(RectNToolTest, DepthRowShowsForDepthObjectsAndFlipsAndClears) {
  Rig r;
  RectTool* sub = r.tool.SubTool();
  Tag* depth = sub->MemberTagAt(CsTool::kDepth);
  SetReal(depth, 1.25);
  int found = 0;
  // Entries may be null or carry no label text, and both are skipped. The expected values also fix
  // the order: Flip turns 1.25 into -1.25 and Clr then gives 0, whereas Flip after Clr could not
  // reach -1.25.
  for (But<double>* b : sub->ToolButtonRow()) {
    if (b == nullptr || b->label.GetText() == nullptr) continue;
    const std::string label = b->label.GetText();
    if (label != "Flip" && label != "Clr") continue;
    ++found;
    // Whether the button shows is asked of the creation tool, not of the sub-tool whose row holds
    // it.
    EXPECT_EQ(b->visibleClassId, Scene_IsCreatingDepthObj::kClassId) << label;
    EXPECT_EQ(b->visibleQuery.Get(), &r.tool) << label;
    b->Press();
    EXPECT_EQ(sub->GetDepth(), label == "Flip" ? -1.25 : 0.0) << label;
  }
  // Without this count the loop would pass even if neither button were in the row.
  EXPECT_EQ(found, 2);
  RecordingControls c;
  r.tool.AddDescription(c);
  const std::vector<std::int32_t> want = {3000, 3001, 3003, 3004, 3005, 3006, 3007, 3008};
  EXPECT_EQ(c.LinesFrom(3000, 5000).size(), want.size());
}

TEST(RectNToolTest, WindowLinesKeepTheWindowHeightAsALength) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  r.scene.active = &w;
  auto* windows = OptHolder().Get()->MemberValue<WindowsToolOpt>(Opt::kToolWindows);
  // With a lower edge at 0.5 and a height of 1.8 the upper edge would lie at 2.3. Expecting 1.8 in
  // the record tells a stored length from a stored upper position.
  SetReal(windows->MemberTag(WindowsToolOpt::kLow), 0.5);
  SetReal(windows->MemberTag(WindowsToolOpt::kHeight), 1.8);
  SetMode(r, 8);
  r.tool.Activate();
  Draw(r, 2, 1);
  SObject<Nurbs> holder;
  SObject<CacheParam> param(r.tool.Commit(holder, nullptr));
  ASSERT_NE(param.Get(), nullptr);
  const auto* v = static_cast<const WinLineParamVal*>(param.Get()->values[0]);
  EXPECT_EQ(v->low, 0.5);
  EXPECT_EQ(v->height, 1.8);
  EXPECT_EQ(holder.Get()->elements[0]->attr, 1100);
}

TEST(RectNToolTest, ARecognisedRectangleIsTakenOverAndReplaced) {
  Rig r;
  CreateTargetWrap& w = r.scene.AddNurbsTarget();
  NObj::SetSourceNurbs(w.nobj->cache, createrig::RectangleModel(), nullptr, nullptr, nullptr);
  r.scene.active = &w;
  RectPattern<double> pattern;
  pattern.corners[0] = {-2, -1};
  pattern.corners[1] = {2, -1};
  pattern.corners[2] = {2, 1};
  pattern.corners[3] = {-2, 1};
  // Names element 0 of the target's model as the one the pattern was found in; this is the element
  // the commit has to replace.
  pattern.elements.Add(0);
  r.scene.focus.activePattern = SSlave<BasePattern<double>>(pattern.GetMaster());
  EXPECT_EQ(r.tool.Activate(), 1);
  ASSERT_EQ(r.tool.recogElems.GetCount(), 1);
  // The activation copies the pattern's extent into the shared size: the corners run from x -2 to
  // 2, hence 4.
  EXPECT_EQ(Size().RealValue(RectToolSize::kX), 4);
  r.Step();
  // The recognised rectangle gave way to the new one.
  const Nurbs* m = w.Model();
  ASSERT_NE(m, nullptr);
  // Had the new rectangle been added beside the recognised one, there would be two elements here.
  EXPECT_EQ(m->elements.GetCount(), 1);
  // The pattern is a local declared after the rig, so it is destroyed first. The link is emptied
  // while both still exist.
  r.scene.focus.activePattern = SSlave<BasePattern<double>>();
}

namespace {

// The top view, then the activation.
void ActivateInTopView(Rig& r) {
  createrig::UseTopView(r.scene, r.tool);
  r.tool.Activate();
}

// A rectangle (0, 0, 0)-(2, 0, 1) drawn by a press, a drag and the release.
void DrawByMouse(Rig& r) {
  createrig::Gesture(r.scene, r.tool, {{0, 0, 0}, {1, 0, 0.5}, {2, 0, 1}});
}

// Sets the curve and the surface boolean mode together, so that a case can give them different
// values and show which one the preview reads.
void SetBool(Rig& r, std::int32_t cur, std::int32_t sur) {
  EditTagInt(*r.Opt().MemberTag(CreateNToolOpt::kCurBoolMode), cur);
  EditTagInt(*r.Opt().MemberTag(CreateNToolOpt::kSurBoolMode), sur);
}

// The colours of the calls drawn after those of a drawing without a boolean
// preview; "?" for a call that is no dashed screen line.
std::vector<std::string> PreviewColours(const std::vector<std::string>& plain,
                                        const std::vector<std::string>& drawn) {
  // The two call lists are compared position by position. If the plain drawing made 10 calls and
  // the other repeats them and adds 4, only those 4 are reported; an earlier call that differs is
  // reported too. The colour is the text after the last space.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (i < plain.size() && drawn[i] == plain[i]) continue;
    const std::string& line = drawn[i];
    out.push_back(line.rfind("Dashed2D ", 0) == 0 ? line.substr(line.rfind(' ') + 1) : "?");
  }
  return out;
}

}  // namespace

TEST(RectNToolTest, BooleanPreviewColoursFollowTheContextsMode) {
  // A preview consists of four dashed lines, one for each side of the rectangle, all in one
  // colour.
  const std::vector<std::string> cut(4, "2"), sub(4, "8"), none;
  struct Case {
    const char* what;
    std::int32_t mode;
    bool polygon;
    double depth;
    std::int32_t cur, sur;
    std::vector<std::string> colours;
  } cases[] = {
      {"curves, cut", 0, false, 0, 4, 0, cut},
      {"curves, subtract", 0, false, 0, 2, 0, sub},
      {"curves, add", 0, false, 0, 1, 1, none},
      {"surfaces, flat add", 1, false, 0, 4, 1, cut},
      {"surfaces, add with depth", 1, false, 1, 0, 1, none},
      {"surfaces, subtract with depth", 1, false, 1, 4, 2, sub},
      {"polygon target, add", 0, true, 0, 4, 1, cut},
      {"polygon target, subtract", 0, true, 0, 2, 2, sub},
      {"polygon target, cut", 0, true, 0, 4, 0, none},
  };
  // Curves on a NURBS target follow cur, while surfaces and polygon targets follow sur: the last
  // row has cur 4 but sur 0 and shows no preview. An add without depth is drawn like a cut, and
  // with depth it shows nothing.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Rig r;
    if (k.polygon) r.scene.active = &r.scene.AddPolygonTarget(new Nurbs);
    SetMode(r, k.mode);
    ActivateInTopView(r);
    DrawByMouse(r);
    ASSERT_TRUE(r.tool.SubTool()->HasContent());
    SetReal(r.tool.SubTool()->MemberTagAt(CsTool::kDepth), k.depth);
    // Both modes at 0 give the reference drawing. Each drawing gets its own viewport, since the
    // recorded calls would otherwise run together.
    SetBool(r, 0, 0);
    TestViewport plain;
    plain.SetAxisView(1);
    r.tool.Draw(plain, 0);
    SetBool(r, k.cur, k.sur);
    TestViewport drawn;
    drawn.SetAxisView(1);
    r.tool.Draw(drawn, 0);
    EXPECT_EQ(PreviewColours(plain.calls, drawn.calls), k.colours);
  }
}

TEST(RectNToolTest, DeleteKeyDropsTheShapeBeingDrawn) {
  Rig r;
  ActivateInTopView(r);
  DrawByMouse(r);
  RectTool* sub = r.tool.SubTool();
  ASSERT_TRUE(sub->HasContent());
  // No target was added in this case, so the first wrap is the object the tool itself created.
  CreateTargetWrap& w = *r.scene.wraps[0];
  ASSERT_NE(w.Model(), nullptr);
  ASSERT_EQ(w.Model()->elements.GetCount(), 1);
  EXPECT_EQ(r.tool.KeyCommand(RectNTool::kDeleteKey), 1);
  EXPECT_FALSE(sub->HasContent());
  // The rectangle committed by the release stays.
  r.Step();
  // The step after the key has no shape to work on; it must neither add a second rectangle nor
  // take the committed one away.
  ASSERT_NE(w.Model(), nullptr);
  EXPECT_EQ(w.Model()->elements.GetCount(), 1);
  // Without a shape the key is the base's: not handled; key 22 still is.
  EXPECT_EQ(r.tool.KeyCommand(RectNTool::kDeleteKey), 0);
  EXPECT_EQ(r.tool.KeyCommand(CreateNTool::kAddProjPntKey), 1);
}
