#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "arch/ArchCheck.h"
#include "arch/AutoFrameLines.h"
#include "arch/Frame.h"
#include "arch/FramesGroup.h"
#include "arch/PresetLib.h"
#include "arch/WallsNObj.h"
#include "arch/WallsNurbs.h"
#include "arch/WindowsNObj.h"
#include "arch/WindowsNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TestCrc.h"
#include "element/CurveFixture.h"
#include "objects/ObjectsFixture.h"
#include "options/AutoFrameLinesOpt.h"
#include "options/CacheParams.h"
#include "options/ParamVals.h"
#include "options/ParamWinOpt.h"
#include "options/WallWindowEnums.h"
#include "support/FrozenVolume.h"
#include "support/Plans.h"
#include "support/RecordingControls.h"
#include "support/WindowFixture.h"

namespace {

using P = ParamWinOpt;
using A = AutoFrameLinesOpt;

std::int32_t FrameCount(const FramesNurbs* f) {
  std::int32_t n = 0;
  if (f != nullptr)
    for (const FramesGroup* g : f->groups)
      if (g != nullptr) n += g->frames.GetCount();
  return n;
}

// The fixture room of the window tests: a 600 x 400 plan, walls 20 out and
// 10 in (T = 30), 300 high, the walls under the plan and the windows (or the
// tagged curves with the windows below them) under the walls.
class WindowsObject : public objfix::ObjectsTest {
 protected:
  static constexpr double kY = -20;  // the bottom wall's outer line

  void SetUp() override {
    ObjectsTest::SetUp();
    ObjWrap& p = Plain("Plan");
    plans::Plan plan = plans::Rectangle(600, 400);
    NObj::SetSourceNurbs(p.obj->cache, plan.model.release(), nullptr, nullptr, nullptr);
    MakeWalls(p, "Walls");
  }
  // The walls under plan on its plane, 20 out, 10 in, 300 high; they become
  // the walls the fixture refreshes.
  void MakeWalls(ObjWrap& plan, const char* name) {
    wallsWrap = &scene.tree.AddObject(name, new WallsNObj, &plan, &scene);
    walls = static_cast<WallsNObj*>(wallsWrap->obj.get());
    walls->SetInt(NObj::kParentFix, 0);
    walls->SetInt(NObj::kPortAxis, 2);
    Set(*walls, WallsNObj::kIdOutWidth, 20);
    Set(*walls, WallsNObj::kIdInWidth, 10);
    Set(*walls, WallsNObj::kIdHeight, 300);
  }
  WindowsNObj& Windows(ObjWrap* parent, const char* name = "Windows") {
    auto* o = new WindowsNObj;
    o->SetInt(NObj::kParentFix, 0);
    winWrap = &Parametric(name, o, parent);
    return *o;
  }
  // A plain child of the walls holding one closed outline on the outer
  // line y = kY from x0 to x1 and z0 to z1, tagged by kind (8: its bottom
  // edge a window line of the outline's bottom and height; 9: every edge a
  // window frame edge; both with 0x300).
  ObjWrap& Tagged(std::int32_t kinds, double x0 = 250, double x1 = 350, double z0 = 90,
                  double z1 = 270, const char* name = "Tags") {
    ObjWrap& t = Plain(name, wallsWrap);
    auto m = curvefix::Model({{x0, kY, z0}, {x1, kY, z0}, {x1, kY, z1}, {x0, kY, z1}});
    if ((kinds & 0x100) != 0) {
      // The line alone, its element first.
      m->elements.Append(
          curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
    }
    m->elements.Append(curvefix::Curve(*m,
                                       {curvefix::Line(*m, 0, 1), curvefix::Line(*m, 1, 2),
                                        curvefix::Line(*m, 2, 3), curvefix::Line(*m, 3, 0)},
                                       true)
                           .release());
    NurbsCache& c = t.obj->cache;
    NObj::SetSourceNurbs(c, m.release(), nullptr, nullptr, nullptr);
    if ((kinds & 0x100) != 0) {
      auto* line = static_cast<CacheParam*>(ClassRegistry::Create(ClassIdOf("WinLineCacheParam")));
      line->values.Append(&(new WinLineParamVal)->FromValues(z0, z1 - z0));
      line->entries.Add(IdEtp{0, 0, 0, 0});
      c.params.Append(line);
    }
    if ((kinds & 0x200) != 0) {
      auto* frame =
          static_cast<CacheParam*>(ClassRegistry::Create(ClassIdOf("WinFrameCacheParam")));
      const std::int32_t e = (kinds & 0x100) != 0 ? 1 : 0;
      for (std::int32_t k = 0; k < 4; ++k) frame->entries.Add(IdEtp{e, 0, k, 0});
      c.params.Append(frame);
    }
    ++c.paramCounter;
    return t;
  }
  static void Set(NObj& o, std::int32_t id, double v) {
    RecordingControls c;
    c.inLong = static_cast<std::int32_t>(v);
    c.inReal = v;
    EXPECT_TRUE(o.SetParameter(c, id)) << id;
  }
  // Refreshes the walls and the windows until a pass moves neither output;
  // three passes at most, the last of them moving nothing.
  void Refresh(WindowsNObj* win) {
    for (int pass = 0; pass < 3; ++pass) {
      const Nurbs* w0 = walls->cache.model.Get();
      const Nurbs* v0 = win != nullptr ? win->cache.model.Get() : nullptr;
      const std::int32_t wc = walls->cache.changeCounter;
      const std::int32_t vc = win != nullptr ? win->cache.changeCounter : 0;
      walls->ClearChangedRec();
      if (win != nullptr) win->ClearChangedRec();
      const bool moved = walls->cache.model.Get() != w0 || walls->cache.changeCounter != wc ||
                         (win != nullptr && (win->cache.model.Get() != v0 ||
                                             win->cache.changeCounter != vc));
      if (!moved && pass > 0) return;
    }
    ADD_FAILURE() << "still rebuilding after three passes";
  }
  static const WindowsNurbs* Out(const WindowsNObj& w) {
    const Nurbs* m = w.cache.model.Get();
    return m != nullptr && m->ClassId() == WindowsNurbs::kClassId
               ? static_cast<const WindowsNurbs*>(m)
               : nullptr;
  }

  ObjWrap* wallsWrap = nullptr;
  WallsNObj* walls = nullptr;
  ObjWrap* winWrap = nullptr;
};

TEST_F(WindowsObject, ClassMembersAndCaches) {
  EXPECT_EQ(WindowsNObj::kClassId, TestCrc64We("WindowsNObj"));
  EXPECT_EQ(WindowsNObj::kParentClassId, TestCrc64We("TreeNObj"));
  EXPECT_EQ(WallsNObj::kWindowsNObjId, WindowsNObj::kClassId);
  // Registered, and made by the host plug-in only.
  ASSERT_NE(ClassRegistry::GetName(WindowsNObj::kClassId), nullptr);
  EXPECT_STREQ(ClassRegistry::GetName(WindowsNObj::kClassId), "WindowsNObj");
  EXPECT_EQ(ClassRegistry::Create(WindowsNObj::kClassId), nullptr);

  NurbsCache before;
  WindowsNObj w;
  NurbsCache after;
  EXPECT_STREQ(w.GetDisplayName(), "Windows Object");
  EXPECT_TRUE(w.UsesChildren());
  EXPECT_EQ(w.AcceptedParamKinds(), 0x300);
  ASSERT_EQ(w.GetMemberCount(), 10);
  EXPECT_STREQ(w.GetMember(9)->GetName().GetText(), "Windows");
  w.BuildMembers();
  EXPECT_EQ(w.GetMemberCount(), 10);
  // Seven consecutive serials, source first, sill profile last.
  const NurbsCache* order[7] = {&w.source,      &w.lineParent,  &w.frameParent, &w.profiles[0],
                                &w.profiles[1], &w.profiles[2], &w.profiles[3]};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(order[i]->serial, w.source.serial + i) << i;
  EXPECT_EQ(w.source.serial, w.cache.serial + 1);
  EXPECT_EQ(after.serial, w.profiles[3].serial + 1);
  EXPECT_EQ(after.serial - before.serial, 9);  // the output cache and the seven

  // Defaults of both blocks; the reset restores the block and the common
  // members.
  ASSERT_NE(w.AutoOptions(), nullptr);
  ASSERT_NE(w.WinOptions(), nullptr);
  EXPECT_EQ(w.AutoOptions()->RealValue(A::kWidth), 100.0);
  EXPECT_EQ(w.WinOptions()->IntValue(P::kFrameLoftDiv), 4);
  Set(w, 4595, 7.5);
  Set(w, 4050, 55);
  w.SetInt(NObj::kNurbsDiv, 77);
  w.ResetDefaults();
  EXPECT_EQ(w.WinOptions()->RealValue(P::kInFrameDepth), 5.0);
  EXPECT_EQ(w.AutoOptions()->RealValue(A::kWidth), 100.0);
  EXPECT_NE(w.GetInt(NObj::kNurbsDiv), 77);
}

// The window groups' lines in order: ids 4000 to 4999, and the panel's
// group line.
std::vector<std::string> WindowLines(WindowsNObj& w) {
  RecordingControls d;
  w.AddDescription(d);
  std::vector<std::string> out;
  for (const auto& e : d.entries)
    if ((e.id >= 4000 && e.id < 5000) || e.id == kLibGroup) out.push_back(e.line);
  return out;
}

const std::string kLen = " 666d6574 2 0..1.7976931348623157e+308";
const std::string kOff = " 666d6574 2 -1.7976931348623157e+308..1.7976931348623157e+308";
const std::string kKinds = " [Rectangle Profile|Custom Profile]";
const std::string kAlign = " [Front|Back|Center]";

TEST_F(WindowsObject, DescriptionUnderEachParentWithPartsToggled) {
  const std::vector<std::string> autoGroup = {
      "group 4000 0 'Auto Frames' 1", "separator 4015 4000 ''",
      "real 4020 4000 'Bottom'" + kLen, "real 4030 4000 'Height'" + kLen,
      "separator 4040 4000 ''",       "real 4050 4000 'Width'" + kLen,
      "real 4060 4000 'Min Width'" + kLen, "real 4070 4000 'Wall gap'" + kLen,
      "real 4080 4000 'Windows gap'" + kLen};
  const std::vector<std::string> checks = {
      "bool 4611 4500 'Outer Profile'", "bool 4581 4500 'Inner Profile'",
      "bool 4706 4500 'Glass Profile'", "bool 4751 4500 'Glass Pane'",
      "bool 4811 4500 'Sill Profile'",  "group 100000 4500 'Lib' 1"};
  // Defaults: the inner frame and the glass pane on.
  const std::vector<std::string> inner = {
      "group 4575 0 'Inner Profile' 1", "cycle 4582 4575 ''" + kKinds,
      "group 4684 4575 '' 2",           "cyclelist 4685 4684 ''" + kAlign,
      "group 4589 4575 '' 2",           "real 4591 4589 'Size '" + kLen,
      "cyclelist 4590 4589 '' [Double Side|Single Side]", "real 4595 4575 'Depth'" + kLen};
  const std::vector<std::string> pane = {"group 4750 0 'Glass Pane' 1",
                                         "cycle 4752 4750 '' [Single-Side|Double-Side]",
                                         "group 4755 4750 '' 2", "cyclelist 4756 4755 ''" + kAlign};
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const std::vector<std::string> materials = {"group 4500 0 'Profiles' 1",
                                              "bool 4520 4500 'Enable Materials'",
                                              "separator 4525 4500 ''"};

  WindowsNObj& a = Windows(wallsWrap, "A");
  ObjWrap& lines = Tagged(0x100, 250, 350, 90, 270, "L");
  WindowsNObj& l = Windows(&lines, "WL");
  ObjWrap& frames = Tagged(0x200, 250, 350, 90, 270, "F");
  WindowsNObj& f = Windows(&frames, "WF");
  EXPECT_EQ(WindowLines(a), join({autoGroup, materials, checks, inner, pane}));
  for (WindowsNObj* o : {&l, &f}) EXPECT_EQ(WindowLines(*o), join({materials, checks, inner, pane}));

  // The common page: no output geometry, no ground axis.
  RecordingControls d;
  a.AddDescription(d);
  EXPECT_FALSE(d.Has(NObj::kIdCurSur));
  EXPECT_FALSE(d.Has(NObj::kIdPortAxis));
  EXPECT_TRUE(d.Has(NObj::kIdNurbsDiv));
  EXPECT_TRUE(d.Has(NObj::kIdAnalyze));

  // Everything off: no materials switch and no part groups.
  for (std::int32_t id : {4611, 4581, 4706, 4751, 4811}) Set(l, id, 0);
  EXPECT_EQ(WindowLines(l), join({{"group 4500 0 'Profiles' 1"}, checks}));

  // Every part on, rectangle sections, offsets entered.
  for (std::int32_t id : {4611, 4581, 4706, 4751, 4811}) Set(l, id, 1);
  for (std::int32_t id : {4685, 4710, 4756}) Set(l, id, 0);
  Set(l, 4752, 1);
  const std::vector<std::string> outerRect = {
      "group 4600 0 'Outer Profile' 1", "cycle 4612 4600 ''" + kKinds,
      "real 4660 4600 'Size Out'" + kLen, "real 4661 4600 'Size In'" + kLen,
      "real 4670 4600 'Extrude'" + kLen};
  const std::vector<std::string> innerOff = {
      "group 4575 0 'Inner Profile' 1", "cycle 4582 4575 ''" + kKinds,
      "group 4684 4575 '' 2",           "real 4686 4684 'Offset'" + kOff,
      "cyclelist 4685 4684 ''" + kAlign, "group 4589 4575 '' 2",
      "real 4591 4589 'Size '" + kLen,  "cyclelist 4590 4589 '' [Double Side|Single Side]",
      "real 4595 4575 'Depth'" + kLen};
  const std::vector<std::string> glassFrame = {
      "group 4700 0 'Glass Profile' 1", "cycle 4707 4700 ''" + kKinds,
      "group 4709 4700 '' 2",           "real 4715 4709 'Offset'" + kOff,
      "cyclelist 4710 4709 ''" + kAlign, "real 4720 4700 'Size'" + kLen,
      "real 4725 4700 'Depth'" + kLen};
  const std::vector<std::string> paneOff = {
      "group 4750 0 'Glass Pane' 1", "cycle 4752 4750 '' [Single-Side|Double-Side]",
      "group 4755 4750 '' 2",        "real 4760 4755 'Offset'" + kOff,
      "cyclelist 4756 4755 ''" + kAlign, "real 4765 4750 'Thickness'" + kLen};
  const std::vector<std::string> sillRect = {
      "group 4800 0 'Sill Profile' 1",     "cycle 4812 4800 ''" + kKinds,
      "real 4820 4800 'Height Up'" + kLen, "real 4825 4800 'Height Down'" + kLen,
      "cycle 4835 4800 'Extrude From :' [Frame|Wall]", "real 4840 4800 'Extrude'" + kLen,
      "real 4845 4800 'Side Extension'" + kLen};
  EXPECT_EQ(WindowLines(l),
            join({materials, checks, outerRect, innerOff, glassFrame, paneOff, sillRect}));

  // Custom sections hide what the profile gives.
  ParamWinOpt& o = *l.WinOptions();
  for (std::int32_t m : {P::kOutFrameMode, P::kInFrameMode, P::kSillMode})
    o.MemberValue<ec_FrameProfile>(m)->Set(1);
  const std::vector<std::string> outerCustom = {"group 4600 0 'Outer Profile' 1",
                                                "cycle 4612 4600 ''" + kKinds,
                                                "real 4661 4600 'Size In'" + kLen};
  std::vector<std::string> innerCustom = innerOff;
  innerCustom.erase(innerCustom.begin() + 7);
  const std::vector<std::string> sillCustom = {
      "group 4800 0 'Sill Profile' 1", "cycle 4812 4800 ''" + kKinds,
      "real 4820 4800 'Height Up'" + kLen, "cycle 4835 4800 'Extrude From :' [Frame|Wall]",
      "real 4845 4800 'Side Extension'" + kLen};
  EXPECT_EQ(WindowLines(l),
            join({materials, checks, outerCustom, innerCustom, glassFrame, paneOff, sillCustom}));
}

TEST_F(WindowsObject, ParametersStoreAndAnswer) {
  WindowsNObj w;
  RecordingControls c;
  // The width coupling, from the defaults (100, 30).
  struct Pair {
    std::int32_t id;
    double v, width, least;
  };
  for (const Pair& p : {Pair{4050, 20, 20, 20}, Pair{4060, 120, 120, 120}}) {
    SCOPED_TRACE(p.id);
    w.ResetDefaults();
    Set(w, p.id, p.v);
    EXPECT_EQ(w.AutoOptions()->RealValue(A::kWidth), p.width);
    EXPECT_EQ(w.AutoOptions()->RealValue(A::kWidthMin), p.least);
  }
  // Enumerations: -1 stores the last item, n the first.
  struct Enum {
    std::int32_t id, member, n;
  };
  for (const Enum& e :
       {Enum{4612, P::kOutFrameMode, 2}, Enum{4582, P::kInFrameMode, 2},
        Enum{4707, P::kGlassFrameMode, 2}, Enum{4812, P::kSillMode, 2},
        Enum{4685, P::kInFrameOffsetMode, 3}, Enum{4590, P::kInFrameSizeMode, 2},
        Enum{4710, P::kGlassFrameOffMode, 3}, Enum{4752, P::kGlassMode, 2},
        Enum{4756, P::kGlassOffsetMode, 3}, Enum{4835, P::kSillExtrudeType, 2}}) {
    SCOPED_TRACE(e.id);
    Set(w, e.id, -1);
    EXPECT_EQ(w.WinOptions()->IntValue(e.member), e.n - 1);
    ASSERT_TRUE(w.GetParameter(c, e.id));
    EXPECT_EQ(c.setLongs[e.id], e.n - 1);
    Set(w, e.id, e.n);
    EXPECT_EQ(w.WinOptions()->IntValue(e.member), 0);
  }
  // Integers as they come, reals unchanged.
  for (const auto& [id, member] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {4520, P::kMaterials}, {4611, P::kOutFrame}, {4581, P::kInFrame},
           {4706, P::kGlassFrame}, {4751, P::kGlass}, {4811, P::kSill}}) {
    Set(w, id, 3);
    EXPECT_EQ(w.WinOptions()->IntValue(member), 3) << id;
    ASSERT_TRUE(w.GetParameter(c, id));
    EXPECT_EQ(c.setLongs[id], 3);
  }
  for (const auto& [id, member] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {4660, P::kOutFrameSizeOut}, {4661, P::kOutFrameSizeIn}, {4670, P::kOutFrameExtrude},
           {4686, P::kInFrameOffset},   {4591, P::kInFrameSize},    {4595, P::kInFrameDepth},
           {4715, P::kGlassFrameOffset}, {4720, P::kGlassFrameSize}, {4725, P::kGlassFrameDepth},
           {4760, P::kGlassOffset},     {4765, P::kGlassThick},     {4820, P::kSillHeightUp},
           {4825, P::kSillHeightDown},  {4840, P::kSillExtrude},    {4845, P::kSillSideExtend}}) {
    Set(w, id, -0.5 - id);
    EXPECT_EQ(w.WinOptions()->RealValue(member), -0.5 - id) << id;
    ASSERT_TRUE(w.GetParameter(c, id));
    EXPECT_EQ(c.setReals[id], -0.5 - id);
  }
  for (const auto& [id, member] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {4020, A::kBottom}, {4030, A::kHeight}, {4070, A::kWallGap}, {4080, A::kWinGap}}) {
    Set(w, id, -1.25);
    EXPECT_EQ(w.AutoOptions()->RealValue(member), -1.25) << id;
    ASSERT_TRUE(w.GetParameter(c, id));
    EXPECT_EQ(c.setReals[id], -1.25);
  }
  // Other ids go to the core object.
  Set(w, NObj::kIdPhong, 0);
  EXPECT_EQ(w.GetInt(NObj::kPhong), 0);
  Set(w, NObj::kIdPhong, 1);
  EXPECT_EQ(w.GetInt(NObj::kPhong), 1);

  // 1202 is taken and changes nothing; an unknown command is refused.
  WindowsNurbsOpt fresh;
  w.ResetDefaults();
  w.ClearChangedRec();
  EXPECT_TRUE(w.Options()->IsEqual(fresh));
  EXPECT_TRUE(w.ButtonCommand(NObj::kCmdWindowsSave));
  EXPECT_TRUE(w.Options()->IsEqual(fresh));
  EXPECT_FALSE(w.Options()->IsChanged());
  EXPECT_FALSE(w.ButtonCommand(4999));
}

TEST_F(WindowsObject, KindMaskByParent) {
  WindowsNObj loose;
  EXPECT_EQ(loose.ParamKindMask(), 1);  // no wrap, no parent
  WindowsNObj& top = Windows(nullptr, "Top");
  EXPECT_EQ(top.ParamKindMask(), 1);
  EXPECT_EQ(Windows(wallsWrap, "A").ParamKindMask(), 0x400);
  EXPECT_EQ(Windows(&Plain("Bare", wallsWrap), "B").ParamKindMask(), 1);
  EXPECT_EQ(Windows(&Tagged(0x100, 250, 350, 90, 270, "L"), "L1").ParamKindMask(), 0x100);
  EXPECT_EQ(Windows(&Tagged(0x200, 250, 350, 90, 270, "F"), "F1").ParamKindMask(), 0x200);
  EXPECT_EQ(Windows(&Tagged(0x300, 250, 350, 90, 270, "LF"), "LF1").ParamKindMask(), 0x300);
  // A host spline is no tagged parent, the plan no walls object.
  ObjWrap& spline = Tagged(0x100, 250, 350, 90, 270, "S");
  spline.kind = Wrap<double>::kHostSpline;
  EXPECT_EQ(Windows(&spline, "S1").ParamKindMask(), 1);
  EXPECT_EQ(Windows(scene.tree.Find("Plan"), "P1").ParamKindMask(), 1);
}

TEST_F(WindowsObject, AutomaticWindowsRefreshAndTheWallsTakeThem) {
  Refresh(nullptr);
  const std::int32_t plainWalls = walls->cache.model.Get()->elements.GetCount();
  WindowsNObj& w = Windows(wallsWrap);
  Refresh(&w);
  // The walls' axis and 2D model; windows 100 wide, 50 from the ends, 20
  // apart along each outer line of at least 100 + 2 x 50.
  EXPECT_EQ(w.GetInt(NObj::kPortAxis), 2);
  ASSERT_NE(w.source.model.Get(), nullptr);
  ASSERT_NE(w.autoFrames.Get(), nullptr);
  EXPECT_GT(FrameCount(w.autoFrames.Get()), 0);
  const WindowsNurbs* out = Out(w);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->windows.GetCount(), FrameCount(w.autoFrames.Get()));
  EXPECT_TRUE(winfix::AllFinite(*w.cache.model.Get()));
  ASSERT_EQ(walls->windows.GetCount(), 1);
  EXPECT_GT(walls->cache.model.Get()->elements.GetCount(), plainWalls);
  EXPECT_EQ(archcheck::UnpairedEdges(*walls->cache.model.Get()), 0);

  // A profile option: new geometry over the same frames.
  const FramesNurbs* frames = w.autoFrames.Get();
  const Nurbs* built = w.cache.model.Get();
  Set(w, 4595, 3);
  Refresh(&w);
  EXPECT_EQ(w.autoFrames.Get(), frames);
  EXPECT_NE(w.cache.model.Get(), built);
  // An automatic frames option: new frames.
  Set(w, 4080, 40);
  Refresh(&w);
  EXPECT_NE(w.autoFrames.Get(), frames);
  EXPECT_NE(w.autoFrames.Get(), nullptr);
}

// A walls parent that died hands nothing over, even with an automatic
// frames option changed: the frames stay as they were and nothing is built.
TEST_F(WindowsObject, ADeadWallsParentHandsNothingOver) {
  Refresh(nullptr);
  WindowsNObj& w = Windows(wallsWrap);
  Refresh(&w);
  const FramesNurbs* frames = w.autoFrames.Get();
  ASSERT_NE(frames, nullptr);
  ASSERT_NE(w.cache.model.Get(), nullptr);
  Set(w, 4080, 40);
  wallsWrap->alive = false;
  w.ClearChangedRec();
  EXPECT_EQ(w.autoFrames.Get(), frames);
  EXPECT_EQ(w.cache.model.Get(), nullptr);
}

TEST_F(WindowsObject, TaggedParentsBuildTheirWindowsLinesFirst) {
  struct Row {
    std::int32_t kinds;
    bool lines;
  };
  for (const Row r : {Row{0x100, true}, Row{0x200, false}, Row{0x300, true}}) {
    SCOPED_TRACE(r.kinds);
    ObjWrap& t = Tagged(r.kinds, 250, 350, 90, 270, ("T" + std::to_string(r.kinds)).c_str());
    WindowsNObj& w = Windows(&t, ("W" + std::to_string(r.kinds)).c_str());
    Refresh(&w);
    EXPECT_EQ(FrameCount(w.lineFrames.Get()), r.lines ? 1 : 0);
    EXPECT_EQ(FrameCount(w.taggedFrames.Get()), r.lines ? 0 : 1);
    ASSERT_NE(Out(w), nullptr);
    EXPECT_EQ(Out(w)->windows.GetCount(), 1);
    EXPECT_EQ(w.CurrentFrames(), r.lines ? w.lineFrames.Get() : w.taggedFrames.Get());
    // Nothing moved: the same frames.
    const FramesNurbs* f = w.CurrentFrames();
    Refresh(&w);
    EXPECT_EQ(w.CurrentFrames(), f);
    scene.tree.Remove(&t);
  }
}

TEST_F(WindowsObject, CustomProfileChildren) {
  WindowsNObj& w = Windows(wallsWrap);
  Refresh(&w);
  auto children = [&](const char* name) {
    int n = 0;
    for (const WrapLink& c : winWrap->children) {
      auto* o = static_cast<ObjWrap*>(c.Get());
      if (o != nullptr && o->name == name) ++n;
    }
    return n;
  };
  // A child named after the outer part counts only with its mode 1.
  Set(w, WindowsNObj::kIdOutFrame, 1);
  ObjWrap& early = Plain("Outer Profile", winWrap);
  NObj::SetSourceNurbs(early.obj->cache, objfix::Square(), nullptr, nullptr, nullptr);
  Refresh(&w);
  EXPECT_EQ(w.profiles[0].model.Get(), nullptr);
  EXPECT_EQ(w.WinOptions()->IntValue(P::kOutFrameMode), 0);
  scene.tree.Remove(&early);

  // Switching creates one default model and one child, holding a copy.
  Set(w, WindowsNObj::kIdOutFrameMode, 1);
  ASSERT_NE(w.profiles[0].model.Get(), nullptr);
  EXPECT_EQ(children("Outer Profile"), 1);
  EXPECT_GT(w.profiles[0].model.Get()->elements.GetCount(), 0);
  const std::int32_t serial = w.profiles[0].serial;
  Set(w, WindowsNObj::kIdOutFrameMode, 1);
  EXPECT_EQ(children("Outer Profile"), 1);
  Refresh(&w);
  EXPECT_EQ(w.WinOptions()->IntValue(P::kOutFrameMode), 1);
  ASSERT_NE(w.profiles[0].model.Get(), nullptr);
  EXPECT_NE(w.profiles[0].serial, serial);  // the child's copy now
  EXPECT_TRUE(winfix::AllFinite(*w.cache.model.Get()));

  // Renaming the child falls back to the rectangle and empties the cache;
  // a later switch makes a fresh child.
  ObjWrap* child = scene.tree.Find("Outer Profile");
  ASSERT_NE(child, nullptr);
  child->name = "Renamed";
  Refresh(&w);
  EXPECT_EQ(w.WinOptions()->IntValue(P::kOutFrameMode), 0);
  EXPECT_EQ(w.profiles[0].model.Get(), nullptr);
  Set(w, WindowsNObj::kIdOutFrameMode, 1);
  EXPECT_EQ(children("Outer Profile"), 1);
  // Deleting it does the same.
  scene.tree.Remove(scene.tree.Find("Outer Profile"));
  Refresh(&w);
  EXPECT_EQ(w.WinOptions()->IntValue(P::kOutFrameMode), 0);
  EXPECT_EQ(w.profiles[0].model.Get(), nullptr);

  // Every part: one child each; the sill falls back like the others.
  Set(w, WindowsNObj::kIdSill, 1);
  Set(w, WindowsNObj::kIdGlassFrame, 1);
  for (std::int32_t id : {4612, 4582, 4707, 4812}) Set(w, id, 1);
  for (const char* name : WindowsNObj::kProfileNames) EXPECT_EQ(children(name), 1) << name;
  Refresh(&w);
  for (std::int32_t part = 0; part < 4; ++part)
    EXPECT_NE(w.profiles[part].model.Get(), nullptr) << part;
  scene.tree.Remove(scene.tree.Find("Sill Profile"));
  scene.tree.Remove(scene.tree.Find("Glass Profile"));
  Refresh(&w);
  EXPECT_EQ(w.WinOptions()->IntValue(P::kSillMode), 0);
  EXPECT_EQ(w.WinOptions()->IntValue(P::kGlassFrameMode), 0);
  EXPECT_EQ(w.profiles[3].model.Get(), nullptr);
  EXPECT_EQ(w.WinOptions()->IntValue(P::kInFrameMode), 1);
  EXPECT_NE(w.profiles[1].model.Get(), nullptr);
}

// Degenerate spacings and stored detail counts end with bounded frames and
// finite coordinates.
TEST_F(WindowsObject, BoundedCountsEndToEnd) {
  struct Row {
    const char* what;
    double width, least, gap;
    std::int32_t loftDiv;
  };
  for (const Row& r : {Row{"zero width", 0, 0, 20, 4}, Row{"tiny width", 1e-9, 0, 0, 4},
                       Row{"tiny gap", 0, 0, 1e-9, 4}, Row{"huge detail", 100, 30, 20, 2147483647},
                       Row{"negative detail", 100, 30, 20, -1}}) {
    SCOPED_TRACE(r.what);
    WindowsNObj& w = Windows(wallsWrap, r.what);
    w.AutoOptions()->MemberValue<DblCell>(A::kWidthMin)->value = r.least;
    w.AutoOptions()->MemberValue<DblCell>(A::kWidth)->value = r.width;
    w.AutoOptions()->MemberValue<DblCell>(A::kWinGap)->value = r.gap;
    w.WinOptions()->MemberValue<IntCell>(P::kFrameLoftDiv)->value = r.loftDiv;
    Set(w, 4611, 1);
    Set(w, 4811, 1);
    Refresh(&w);
    const std::int32_t n = FrameCount(w.autoFrames.Get());
    EXPECT_LE(n, 4 * static_cast<std::int32_t>(kMaxWindowsPerLine));
    if (r.width == 0) {
      EXPECT_EQ(n, 0);
    }
    if (const Nurbs* m = w.cache.model.Get()) {
      EXPECT_TRUE(winfix::AllFinite(*const_cast<Nurbs*>(m)));
      EXPECT_LE(m->elements.GetCount(), 64 * (n + 1));
    }
    EXPECT_TRUE(winfix::AllFinite(*walls->cache.model.Get()));
    scene.tree.Remove(winWrap);
    Refresh(nullptr);
  }
}

}  // namespace

namespace {

using frozenvol::V3;

// The area and centroid of a frame's outline and the unit normal of its
// plane (Newell's sum over the segments' first points), and its lowest z.
struct Opening {
  std::vector<V3> ring;
  double area = 0;
  V3 centre{0, 0, 0}, normal{0, 0, 0};
  double low = 1e300;
};

Opening OpeningOf(const Frame& f) {
  std::vector<V3> ring;
  for (const Seg3<double>* s : f.outline) {
    V3 a;
    s->GetControlPoint(a, 0);
    ring.push_back(a);
  }
  Opening o;
  o.ring = ring;
  V3 n{0, 0, 0};
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const V3& a = ring[i];
    const V3& b = ring[(i + 1) % ring.size()];
    n = {n.x + (a.y - b.y) * (a.z + b.z), n.y + (a.z - b.z) * (a.x + b.x),
         n.z + (a.x - b.x) * (a.y + b.y)};
    o.centre = {o.centre.x + a.x / ring.size(), o.centre.y + a.y / ring.size(),
                o.centre.z + a.z / ring.size()};
    o.low = std::min(o.low, a.z);
  }
  const double len = std::sqrt(frozenvol::DotOf(n, n));
  o.area = len / 2;
  o.normal = {n.x / len, n.y / len, n.z / len};
  return o;
}

V3 Along(const V3& p, const V3& d, double t) { return {p.x + d.x * t, p.y + d.y * t, p.z + d.z * t}; }

// Two window lines on the bottom wall's outer line: a window 250-350, 90
// up and 180 high, and a door 400-470 from the floor, 200 high.
ObjWrap& TwoLines(ObjTree& tree, ObjWrap* under) {
  ObjWrap& w = tree.Add("Lines", NObj::kClassId, under, nullptr);
  auto m = curvefix::Model({{250, -20, 0}, {350, -20, 0}, {400, -20, 0}, {470, -20, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 2, 3)}, false).release());
  NurbsCache& c = w.obj->cache;
  NObj::SetSourceNurbs(c, m.release(), nullptr, nullptr, nullptr);
  auto* line = static_cast<CacheParam*>(ClassRegistry::Create(ClassIdOf("WinLineCacheParam")));
  line->values.Append(&(new WinLineParamVal)->FromValues(90, 180));
  line->values.Append(&(new WinLineParamVal)->FromValues(0, 200));
  line->entries.Add(IdEtp{0, 0, 0, 0});
  line->entries.Add(IdEtp{1, 0, 0, 1});
  c.params.Append(line);
  ++c.paramCounter;
  return w;
}

TEST_F(WindowsObject, OpeningsCutTheWallCleanly) {
  constexpr double T = 30;
  Refresh(nullptr);
  const std::vector<frozenvol::Tri> solid = frozenvol::Triangles(*walls->cache.model.Get());
  const double v0 = frozenvol::Volume(solid, 1e-3);
  // The plain walls: the ring between the outer and inner outlines.
  EXPECT_NEAR(v0, (640.0 * 440.0 - 580.0 * 380.0) * 300.0, 1e-9 * v0);
  enum Kind { kAuto, kLines, kFrames, kAutoNearEnds };
  for (const Kind k : {kAuto, kLines, kFrames, kAutoNearEnds}) {
    SCOPED_TRACE(k);
    ObjWrap* holder = wallsWrap;
    if (k == kLines) holder = &TwoLines(scene.tree, wallsWrap);
    if (k == kFrames) holder = &Tagged(0x200, 250, 350, 90, 270, "Outlines");
    WindowsNObj& w = Windows(holder);
    // Windows 5 from the clear face of each corner: before they kept clear
    // of the corners, 5 from the line ends, well inside the neighbouring
    // wall's mitred end.
    if (k == kAutoNearEnds) Set(w, WindowsNObj::kIdWallGap, 5);
    Refresh(&w);
    const FramesNurbs* frames = w.CurrentFrames();
    ASSERT_NE(frames, nullptr);
    std::vector<Opening> openings;
    for (const FramesGroup* g : frames->groups)
      for (const Frame* f : g->frames) openings.push_back(OpeningOf(*f));
    // Automatic: the fewest windows of at most 100 with gaps of 20 that fill
    // each outer line less the wall thickness 30 and the wall gap at both
    // ends. Gap 50: 5 on the 640 lines (span 480), 3 on the 440 ones (280);
    // gap 5: 5 (570) and 4 (370).
    const std::size_t want[] = {16, 2, 1, 18};
    ASSERT_EQ(openings.size(), want[k]);
    if (k == kLines || k == kFrames) {
      EXPECT_NEAR(openings[0].area, 100.0 * 180.0, 1e-9);
    }
    if (k == kLines) {
      EXPECT_NEAR(openings[1].area, 70.0 * 200.0, 1e-9);
    }
    // Each opening is a box through the wall alone: the volume lost is its
    // area times the thickness, with nothing left standing in a corner.
    double cut = 0;
    for (const Opening& o : openings) cut += o.area * T;
    Nurbs& built = *walls->cache.model.Get();
    EXPECT_EQ(archcheck::UnpairedEdges(built), 0);
    const std::vector<frozenvol::Tri> holed = frozenvol::Triangles(built);
    const double v1 = frozenvol::Volume(holed, 1e-3);
    EXPECT_NEAR(v0 - v1, cut, 1e-9 * v0);
    for (const Opening& o : openings) {
      // Through the opening on either side of its plane: air; below it,
      // inside the wall on exactly one side.
      for (const double d : {T / 4, T / 2, 3 * T / 4}) {
        EXPECT_FALSE(frozenvol::Inside(holed, Along(o.centre, o.normal, d)));
        EXPECT_FALSE(frozenvol::Inside(holed, Along(o.centre, o.normal, -d)));
      }
      // Near its corners, halfway through the wall (towards the room):
      // air too, also beside a corner of the walls.
      const V3 in = frozenvol::DotOf(o.normal, {300 - o.centre.x, 200 - o.centre.y, 0}) > 0
                        ? o.normal
                        : Along({0, 0, 0}, o.normal, -1);
      for (const V3& q : o.ring) {
        const V3 near = Along(q, {o.centre.x - q.x, o.centre.y - q.y, o.centre.z - q.z}, 0.01);
        EXPECT_FALSE(frozenvol::Inside(holed, Along(near, in, T / 2)))
            << near.x << " " << near.y << " " << near.z;
      }
      if (o.low > 5) {
        const V3 below = {o.centre.x, o.centre.y, o.low - 5};
        EXPECT_NE(frozenvol::Inside(holed, Along(below, o.normal, T / 2)),
                  frozenvol::Inside(holed, Along(below, o.normal, -T / 2)));
      }
    }
    scene.tree.Remove(holder == wallsWrap ? winWrap : holder);
    Refresh(nullptr);
  }
}

}  // namespace

namespace {

// Both lines of a free-standing wall are outer lines; windows on both
// would open it twice at once and leave it open (mend): one line takes them.
TEST_F(WindowsObject, FreeStandingWallOpensOnceAndStaysClosed) {
  ObjWrap& p = Plain("Line");
  auto m = std::make_unique<Nurbs>();
  opsfix::Polyline(*m, {V3{0, 0, 0}, V3{600, 0, 0}}, false);
  NObj::SetSourceNurbs(p.obj->cache, m.release(), nullptr, nullptr, nullptr);
  MakeWalls(p, "Wall");
  Refresh(nullptr);
  const Nurbs& plain = *walls->cache.model.Get();
  double lo = 1e300, hi = -1e300;
  for (const Pnt<double>& q : plain.points.points) {
    lo = std::min(lo, q.y);
    hi = std::max(hi, q.y);
  }
  const double t = hi - lo;  // the wall's thickness across the line
  const double v0 = frozenvol::Volume(frozenvol::Triangles(*walls->cache.model.Get()), 1e-3);
  WindowsNObj& w = Windows(wallsWrap);
  Refresh(&w);
  std::vector<Opening> openings;
  for (const FramesGroup* g : w.autoFrames.Get()->groups)
    for (const Frame* f : g->frames) openings.push_back(OpeningOf(*f));
  // The windows of one line only: 5 on a line of 620.
  EXPECT_EQ(openings.size(), 5u);
  Nurbs& built = *walls->cache.model.Get();
  EXPECT_EQ(archcheck::UnpairedEdges(built), 0);
  const std::vector<frozenvol::Tri> holed = frozenvol::Triangles(built);
  double cut = 0;
  for (const Opening& o : openings) cut += o.area * t;
  EXPECT_NEAR(v0 - frozenvol::Volume(holed, 1e-3), cut, 1e-9 * v0);
  for (const Opening& o : openings)
    for (const double d : {t / 4, t / 2, 3 * t / 4})
      EXPECT_FALSE(frozenvol::Inside(
          holed, V3{o.centre.x, o.centre.y + (o.centre.y > (lo + hi) / 2 ? -d : d), o.centre.z}));
}

}  // namespace

namespace {

// Windows above the top of low walls open nothing: the walls stay whole.
TEST_F(WindowsObject, WindowsAboveLowWallsLeaveThemWhole) {
  Set(*walls, WallsNObj::kIdOutWidth, 0.2);
  Set(*walls, WallsNObj::kIdInWidth, 0.1);
  Set(*walls, WallsNObj::kIdHeight, 2.6);
  Refresh(nullptr);
  const double v0 = frozenvol::Volume(frozenvol::Triangles(*walls->cache.model.Get()), 1e-3);
  WindowsNObj& w = Windows(wallsWrap);
  Refresh(&w);
  Nurbs* built = walls->cache.model.Get();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(archcheck::UnpairedEdges(*built), 0);
  EXPECT_NEAR(frozenvol::Volume(frozenvol::Triangles(*built), 1e-3), v0, 1e-9 * v0);
}

}  // namespace
