// The selection tools: identity and members, the panel's description,
// enabling, parameters and buttons, the zones of each edit mode, the
// write-back into the objects and the host selection with its undo
// records, Ctrl-A, activation and deactivation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/CellEnums.h"
#include "cell/IntCell.h"
#include "cell/TestCrc.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "options/Opt.h"
#include "support/RecordingControls.h"
#include "support/RegistryRows.h"
#include "support/SnapScene.h"
#include "tools/EdgZone.h"
#include "tools/ElemZone.h"
#include "tools/LassoSelNTool.h"
#include "tools/ObjZone.h"
#include "tools/PntSelNTool.h"
#include "tools/PntZone.h"
#include "tools/RectSelNTool.h"

namespace {

using Ints = std::vector<std::int32_t>;

// A scene that logs the host tool switches.
class SelScene : public FocusTestScene {
 public:
  void SetActiveTool(std::uint64_t id) override { switches.push_back(id); }
  std::vector<std::uint64_t> switches;
};

// A wrap over a model that takes selections as the host wraps do: a plain
// NURBS object's into its core object's cache when it differs, any other's
// into its own, each after a full change when asked (counted); host
// selection calls are logged.
class SelWrap : public SnapBWrap {
 public:
  using SnapBWrap::SnapBWrap;
  void SetNurbs(Nurbs* model, Cell* selection, Cell*, bool undo) override {
    delete model;
    NurbsCache& stored = *GetNurbsCache();
    if (selection == nullptr) return;
    // A plain NURBS object takes only a selection that differs.
    if (kind == kPlainNurbs && stored.SelectionEquals(*selection)) return;
    ++writes;
    if (undo && scene != nullptr) scene->UndoFullChange(*this);
    if (auto* e = dynamic_cast<DArElemICell*>(selection)) stored.elementSelection.Set(e->array);
    if (auto* e = dynamic_cast<DArEtpCell*>(selection)) stored.edgeSelection.Set(e->array);
    if (auto* p = dynamic_cast<DArPntICell*>(selection)) stored.pointSelection.Set(p->array);
  }
  void MakeFocusBuff() override {
    ++focusBuffs;
    SnapBWrap::MakeFocusBuff();
  }
  void ClearBuffers() override {
    ++releases;
    SnapBWrap::ClearBuffers();
  }
  void Select() override { log += 'S'; }
  void AddToSelection() override { log += 'A'; }
  void RemoveFromSelection() override { log += 'R'; }
  std::string log;
  int writes = 0;
  int focusBuffs = 0;
  int releases = 0;
};

// A line curve 0-1 on X and a square quad 3-6 beside it.
Nurbs* CurveAndQuad() {
  auto m = curvefix::Model(
      {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {10, 0, 0}, {14, 0, 0}, {14, 4, 0}, {10, 4, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  m->elements.Append(quadfix::MakeQuad(*m, 3, 4, 5, 6).release());
  for (Element* e : m->elements) e->UpdateBox();
  return m.release();
}

// n points on X and n - 1 line curves between neighbours.
Nurbs* Lines(std::int32_t n) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t i = 0; i < n; ++i) m->points.points.Add(Pnt<double>::New(4 * i, 0, 0));
  for (std::int32_t i = 0; i + 1 < n; ++i)
    m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, i, i + 1)}, false).release());
  for (Element* e : m->elements) e->UpdateBox();
  return m.release();
}

template <class Cells>
Ints Items(const Cells& c) {
  return Ints(c.array.begin(), c.array.end());
}

// Wraps side by side (wrap i 100 units right of wrap i - 1) behind a point
// selection tool attached to the scene; front view, rays along -z.
struct SelRig {
  SelRig() : event(new TestEvent), vpt(new TestViewport) {
    scene.focus.event.Set(event);
    scene.focus.viewport.Set(vpt);
    tool.AttachScene(SceneLink(*scene.GetMaster()));
  }
  // A wrap of the kind, a plain NURBS one over a core object of its own;
  // selected unless told.
  SelWrap& Add(Nurbs* model, std::int32_t kind = Wrap<double>::kPlainNurbs,
               bool selected = true) {
    const double x = 100.0 * static_cast<double>(scene.wraps.GetCount());
    NObj* obj = nullptr;
    if (kind == Wrap<double>::kPlainNurbs) objs.push_back(std::make_unique<NObj>());
    if (kind == Wrap<double>::kPlainNurbs) obj = objs.back().get();
    auto* w = new SelWrap(&scene, obj, CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {x, 0, 0}));
    w->kind = kind;
    w->GetNurbsCache()->model.Set(model);
    scene.wraps.Append(w);
    if (selected) scene.selected.push_back(w);
    return *w;
  }
  void Mode(std::int32_t mode) {
    scene.editMode = mode;
    tool.Activate();
  }
  EditTool& Attached() { return *tool.Attached(); }
  // A press and a release at (x, y), each followed by the clear, as the
  // host loop runs them.
  void Click(double x, double y, std::int32_t hostBits = 0) {
    for (std::int32_t type : {0, 1}) {
      event->At(type, *vpt, {x, y, 100}, {0, 0, -1}, 0, hostBits);
      tool.ProcessEvent();
      tool.ClearChangedRec();
    }
  }
  Ints ZoneCounts() {
    Ints out;
    for (const Container<Zone>* list : Attached().zones) out.push_back(list->GetCount());
    return out;
  }

  SnapStore store;
  SelScene scene;
  TestEvent* event;   // owned by the focus
  TestViewport* vpt;  // owned by the focus
  std::vector<std::unique_ptr<NObj>> objs;
  PntSelNTool tool;
};

TEST(SelNTool, IdentityMembersAndKinds) {
  const std::uint64_t sel = TestCrc64We("SelNTool");
  ExpectRegistryRows({{"SelNTool", sel, TestCrc64We("NTool")},
                      {"PntSelNTool", TestCrc64We("PntSelNTool"), sel},
                      {"RectSelNTool", TestCrc64We("RectSelNTool"), sel},
                      {"LassoSelNTool", TestCrc64We("LassoSelNTool"), sel}});
  EXPECT_EQ(RectSelNTool().ClassId(), TestCrc64We("RectSelNTool"));
  EXPECT_EQ(LassoSelNTool().ParentClassId(), sel);

  PntSelNTool tool;
  EXPECT_STREQ(tool.GetDisplayName(), "Select Nurbs");
  EXPECT_EQ(tool.paramEditMode, 0);
  const char* names[] = {"ObjT", "ElemT", "EdgesT", "PntsT"};
  const char* kinds[] = {"ObjTool", "ElemTool", "EdgTool", "PntTool"};
  ASSERT_EQ(tool.GetMemberCount(), 4);
  for (std::int32_t m = 0; m < 4; ++m) {
    EXPECT_STREQ(tool.GetMember(m)->GetName().GetText(), names[m]);
    EXPECT_STREQ(tool.Member(m)->ClassName(), kinds[m]);
  }
  EXPECT_EQ(tool.Member(4), nullptr);
  tool.BuildMembers();
  EXPECT_EQ(tool.GetMemberCount(), 4);
  // Without a scene nothing is attached and there are no lists.
  EXPECT_EQ(tool.Activate(), 0);
  EXPECT_FALSE(tool.HasTool());
  EXPECT_EQ(tool.GetTool(), nullptr);
  EXPECT_EQ(tool.selWraps.Get(), nullptr);
  EXPECT_FALSE(tool.NeedsRebuild());
}

TEST(SelNTool, DescriptionInTableOrder) {
  PntSelNTool tool;
  RecordingControls c;
  tool.AddDescription(c);
  const std::vector<std::string> expected = {
      "group 1000 0 'Selection' 1",
      "separator 1001 1000 ''",
      "group 1002 1000 '' 3",
      "button 1003 1002 'Select All <ctrl-A>'",
      "button 1004 1002 'Invert '",
      "button 1005 1002 'Connected '",
      "button 1006 1002 'Expand '",
      "button 1007 1002 'Contract '",
      "separator 1008 1000 ''",
      "cycle 1009 1000 'Right Mouse' [Point Selection|Rectangle Selection|Lasso Selection]",
      "separator 1010 1000 ''",
      "bool 1011 1000 'Show Selection Buttons'",
      "group 2000 0 'Clipboard' 2",
      "button 2001 2000 'Delete <DEL>'",
      "button 2002 2000 'Copy  <ctrl-C>'",
      "button 2003 2000 'Cut   <ctrl-X>'",
      "button 2004 2000 'Paste <ctrl-V>'",
      "group 2005 2000 '' 1",
      "separator 2006 2005 ''",
      "bool 2007 2005 'Show Clipboard Buttons'",
      "group 3000 0 'Edit' 1",
      "button 3001 3000 'Connect [Alt-C]'",
      "button 3002 3000 'Separate [Alt-S]'",
      "button 3003 3000 'Divide [Alt-D]'",
      "button 3004 3000 'Minimize [Alt-M]'",
      "button 3006 3000 'Offset [Alt-O]'",
      "button 3007 3000 'Round [Alt-F]'",
      "button 3005 3000 'Refine'",
      "group 3008 3000 '' 1",
      "separator 3009 3008 ''",
      "bool 3010 3008 'Show Edit Buttons'",
  };
  std::vector<std::string> lines;
  for (const auto& e : c.entries) lines.push_back(e.line);
  // Without a scene the parameter-edge panel does not follow.
  EXPECT_EQ(lines, expected);
}

// The zones of each edit mode over a plain NURBS, a host polygon and a
// host spline wrap selected and a plain NURBS wrap not selected.
TEST(SelNTool, ZonesByEditMode) {
  const struct {
    std::int32_t mode;
    const char* kind;
    Ints counts;
  } rows[] = {{0, "ObjTool", {1, 1, 1, 0}},
              {1, "ElemTool", {1, 1, 0}},
              {2, "EdgTool", {1, 1, 0}},
              {3, "PntTool", {1, 1, 0}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    SelRig r;
    SelWrap& a = r.Add(CurveAndQuad());
    r.Add(Lines(3), Wrap<double>::kHostPolygon);
    r.Add(Lines(3), Wrap<double>::kHostSpline);
    r.Add(Lines(3), Wrap<double>::kPlainNurbs, false);
    a.GetNurbsCache()->elementSelection.array.Add(1);
    a.GetNurbsCache()->edgeSelection.array.Add(EdgTopo{1, 0, 2});
    a.GetNurbsCache()->pointSelection.array.Add(4);
    r.Mode(row.mode);
    ASSERT_TRUE(r.tool.HasTool());
    EXPECT_STREQ(r.Attached().ClassName(), row.kind);
    EXPECT_EQ(r.ZoneCounts(), row.counts);
    // The lists are indexed by all wraps in object mode, else by the
    // selected ones.
    const Wraps* reference = row.mode == 0 ? static_cast<const Wraps*>(r.tool.allWraps.Get())
                                           : r.tool.selWraps.Get();
    EXPECT_EQ(r.Attached().wraps.Get(), reference);
    const Zone* z = (*r.Attached().zones[0])[0];
    if (row.mode == 1) EXPECT_EQ(Items(static_cast<const ElemZone*>(z)->items), (Ints{1}));
    if (row.mode == 2) EXPECT_EQ(static_cast<const EdgZone*>(z)->items.array.GetCount(), 1);
    if (row.mode == 3) EXPECT_EQ(Items(static_cast<const PntZone*>(z)->items), (Ints{4}));
    // The activation's write-back leaves the stored selection as it was.
    EXPECT_EQ(a.writes, 0);
    EXPECT_EQ(std::count(r.scene.fullChanges.begin(), r.scene.fullChanges.end(), &a), 0);
  }
  // Nothing selected: no zones but in object mode, one list per object.
  SelRig none;
  none.Add(Lines(3), Wrap<double>::kPlainNurbs, false);
  none.Add(Lines(3), Wrap<double>::kPlainNurbs, false);
  none.Mode(0);
  EXPECT_EQ(none.ZoneCounts(), (Ints{0, 0}));
  // An edit mode outside 0 to 3 attaches nothing.
  SelRig odd;
  odd.Add(Lines(3));
  odd.Mode(5);
  EXPECT_FALSE(odd.tool.HasTool());
}

// Activation makes each focus buffer once; a second activation changes
// nothing; deactivation releases them and leaves the attached kind's zones.
TEST(SelNTool, ActivateTwiceAndDeactivate) {
  SelRig r;
  SelWrap& a = r.Add(Lines(3));
  SelWrap& b = r.Add(Lines(3), Wrap<double>::kHostPolygon);
  r.Mode(1);
  const Wraps* sel = r.tool.selWraps.Get();
  EditTool* attached = r.tool.Attached();
  r.tool.Activate();
  EXPECT_EQ(r.tool.selWraps.Get(), sel);
  EXPECT_EQ(r.tool.Attached(), attached);
  EXPECT_EQ(a.focusBuffs, 1);
  EXPECT_EQ(b.focusBuffs, 1);
  r.tool.Deactivate();
  EXPECT_EQ(a.releases, 1);
  EXPECT_EQ(b.releases, 1);
  EXPECT_EQ(r.tool.selWraps.Get(), nullptr);
  EXPECT_EQ(r.tool.allWraps.Get(), nullptr);
  EXPECT_FALSE(r.tool.HasTool());
  EXPECT_EQ(r.tool.Member(1)->zones.GetCount(), 2);
  EXPECT_EQ(r.tool.Member(1)->zones[0]->GetCount(), 1);
  // Inactive: the sync and the write-back do nothing.
  r.tool.SyncTool();
  EXPECT_FALSE(r.tool.HasTool());
}

// Each change of the attached kind writes every listed wrap's zone once,
// with a full change; no new serial, no write. A wrap with two zones gets an
// empty selection.
TEST(SelNTool, WriteBackOnlyWhenTheSerialMoved) {
  SelRig r;
  SelWrap& a = r.Add(Lines(3));
  SelWrap& b = r.Add(Lines(3), Wrap<double>::kHostPolygon);
  SelWrap& c = r.Add(Lines(3), Wrap<double>::kHostSpline);
  b.GetNurbsCache()->elementSelection.array.Add(1);
  c.GetNurbsCache()->elementSelection.array.Add(1);
  r.Mode(1);
  r.Click(2, 0);
  EXPECT_EQ(Items(a.GetNurbsCache()->elementSelection), (Ints{0}));
  EXPECT_EQ(Items(b.GetNurbsCache()->elementSelection), Ints{});
  EXPECT_EQ(Items(c.GetNurbsCache()->elementSelection), (Ints{1}));
  EXPECT_EQ(c.writes, 0);
  const int writes = a.writes;
  EXPECT_GE(writes, 1);
  EXPECT_EQ(r.scene.fullChanges.size(), static_cast<std::size_t>(a.writes + b.writes));
  r.tool.ClearChangedRec();
  EXPECT_EQ(a.writes, writes);

  r.Attached().zones[1]->Append(new ElemZone(&r.Attached(), 1, false));
  r.Attached().zones[1]->Append(new ElemZone(&r.Attached(), 1, false));
  r.Attached().SetChanged();
  b.GetNurbsCache()->elementSelection.array.Add(2);
  r.tool.ClearChangedRec();
  EXPECT_EQ(a.writes, writes);
  EXPECT_EQ(Items(a.GetNurbsCache()->elementSelection), (Ints{0}));
  EXPECT_EQ(Items(b.GetNurbsCache()->elementSelection), Ints{});
}

// Switching the edit mode while active attaches the mode's kind at the
// next clear, its zones read from the current stored selections.
TEST(SelNTool, EditModeSwitchAttachesTheEdgeKind) {
  SelRig r;
  SelWrap& a = r.Add(Lines(3));
  r.Mode(1);
  a.GetNurbsCache()->edgeSelection.array.Add(EdgTopo{1, 0, 0});
  r.scene.editMode = 2;
  r.tool.ClearChangedRec();
  ASSERT_STREQ(r.Attached().ClassName(), "EdgTool");
  const auto* z = static_cast<const EdgZone*>((*r.Attached().zones[0])[0]);
  ASSERT_EQ(z->items.array.GetCount(), 1);
  EXPECT_EQ(z->items.array[0].elemI, 1);
  EXPECT_EQ(a.writes, 0);
}

// Objects: the picked ones become the host selection; a plain NURBS
// object's "Output Geometry" follows the picked element, recorded first;
// with nothing picked every object leaves the selection.
TEST(SelNTool, ObjectModeSelectionAndOutputGeometry) {
  const struct {
    const char* what;
    double x, y;
    std::int32_t before, after;
    std::size_t records;
  } rows[] = {{"curve pick, surfaces shown", 2, 0, 1, 0, 1},
              {"quad pick, curves shown", 12, 2, 0, 1, 1},
              {"curve pick, curves shown", 2, 0, 0, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SelRig r;
    SelWrap& a = r.Add(CurveAndQuad());
    SelWrap& other = r.Add(Lines(3), Wrap<double>::kHostPolygon, false);
    NObj& obj = *r.objs[0];
    obj.SetIntSilent(NObj::kCurSur, row.before);
    r.Mode(0);
    a.log.clear();
    r.scene.undoOpen = true;
    r.Click(row.x, row.y);
    EXPECT_EQ(a.log, "S");
    EXPECT_EQ(obj.GetInt(NObj::kCurSur), row.after);
    ASSERT_EQ(r.scene.fullChanges.size(), row.records);
    if (row.records > 0) EXPECT_EQ(r.scene.fullChanges[0], &a);
    EXPECT_EQ(other.log, "");
  }
  // A change that leaves every list empty deselects every object.
  SelRig r;
  SelWrap& a = r.Add(Lines(3));
  SelWrap& b = r.Add(Lines(3), Wrap<double>::kHostPolygon, false);
  r.Mode(0);
  a.log.clear();
  r.Attached().Deactivate();
  r.Attached().SetChanged();
  r.tool.ClearChangedRec();
  EXPECT_EQ(a.log, "R");
  EXPECT_EQ(b.log, "R");
}

// Ctrl-A selects all and writes at once; the pick counter starts again.
// Any other key goes to the tools' common keys.
TEST(SelNTool, CtrlAWritesAtOnce) {
  SelRig r;
  SelWrap& a = r.Add(Lines(4));
  r.Mode(3);
  EXPECT_EQ(r.tool.KeyCommand(SelNTool::kSelectAllKey), 1);
  EXPECT_EQ(Items(a.GetNurbsCache()->pointSelection), (Ints{0, 1, 2, 3}));
  EXPECT_EQ(r.Attached().GetChangeCount(), 0u);
  EXPECT_EQ(r.scene.fullChanges.size(), 1u);
  EXPECT_EQ(r.tool.KeyCommand(5), 0);
  EXPECT_EQ(r.tool.KeyCommand(22), 1);
  // Without an attached kind Ctrl-A is not the tool's.
  PntSelNTool idle;
  EXPECT_EQ(idle.KeyCommand(SelNTool::kSelectAllKey), 0);
}

TEST(SelNTool, ButtonsActOnTheAttachedKindAndSwitchTools) {
  SelRig r;
  SelWrap& a = r.Add(Lines(3));
  r.Mode(1);
  EXPECT_TRUE(r.tool.ButtonCommand(SelNTool::kSelectAllId));
  r.tool.ClearChangedRec();
  EXPECT_EQ(Items(a.GetNurbsCache()->elementSelection), (Ints{0, 1}));
  EXPECT_TRUE(r.tool.ButtonCommand(SelNTool::kInvertId));
  r.tool.ClearChangedRec();
  EXPECT_EQ(Items(a.GetNurbsCache()->elementSelection), Ints{});
  for (std::int32_t id = 3001; id <= 3007; ++id) EXPECT_TRUE(r.tool.ButtonCommand(id));
  const std::vector<std::uint64_t> expected = {
      ClassIdOf("JoinNTool"),   ClassIdOf("ExplodeNTool"), ClassIdOf("DivideNTool"),
      ClassIdOf("MinimizeNTool"), ClassIdOf("RefineNTool"), ClassIdOf("OffsetNTool"),
      ClassIdOf("RoundNTool")};
  EXPECT_EQ(r.scene.switches, expected);
  // Without an attached kind the selection and switch ids are not acted on.
  r.tool.Deactivate();
  EXPECT_FALSE(r.tool.ButtonCommand(3001));
  EXPECT_EQ(r.scene.switches.size(), 7u);
}

TEST(SelNTool, EnablingByModeToolAndClipboard) {
  const struct {
    const char* what;
    std::int32_t mode;
    bool active, clip;
    bool connected, del, paste;
  } rows[] = {{"object mode", 0, true, true, false, false, false},
              {"edge mode", 2, true, false, true, true, false},
              {"edge mode, clipboard", 2, true, true, true, true, true},
              {"edge mode, inactive", 2, false, true, true, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SelRig r;
    r.Add(Lines(3));
    r.scene.editMode = row.mode;
    if (row.active) r.tool.Activate();
    if (row.clip) r.scene.clipboard.items.Append(new ClipboardItem);
    for (std::int32_t id : {1005, 1006, 1007}) EXPECT_EQ(r.tool.GetEnabling(id), row.connected);
    for (std::int32_t id : {2001, 2002, 2003}) EXPECT_EQ(r.tool.GetEnabling(id), row.del);
    EXPECT_EQ(r.tool.GetEnabling(2004), row.paste);
    for (std::int32_t id : {1003, 1004, 1009, 3001, 4001}) EXPECT_TRUE(r.tool.GetEnabling(id));
  }
  PntSelNTool free;
  for (std::int32_t id : {1005, 2001, 2004}) EXPECT_TRUE(free.GetEnabling(id));
}

// "Right Mouse" wraps into its items; the three switches are the store's
// integers; without a scene none of them is answered.
TEST(SelNTool, ParametersOfTheStore) {
  SelRig r;
  RecordingControls c;
  const struct {
    std::int32_t in, stored;
  } wraps[] = {{-1, 2}, {4, 1}, {0, 0}, {2, 2}};
  for (const auto& w : wraps) {
    c.inLong = w.in;
    EXPECT_TRUE(r.tool.SetParameter(c, SelNTool::kRightMouseId));
    EXPECT_EQ(OptHolder().Get()->MemberValue<e_MouseSelect>(Opt::kRmbSel)->Get(), w.stored) << w.in;
    EXPECT_TRUE(r.tool.GetParameter(c, SelNTool::kRightMouseId));
    EXPECT_EQ(c.lastLong, w.stored);
  }
  const std::int32_t members[] = {Opt::kSelButtons, Opt::kCpButtons, Opt::kEditButtons};
  const std::int32_t ids[] = {1011, 2007, 3010};
  for (int k = 0; k < 3; ++k) {
    c.inLong = 0;
    EXPECT_TRUE(r.tool.SetParameter(c, ids[k]));
    EXPECT_EQ(OptHolder().Get()->MemberValue<IntCell>(members[k])->value, 0) << ids[k];
    c.lastLong = -1;
    EXPECT_TRUE(r.tool.GetParameter(c, ids[k]));
    EXPECT_EQ(c.lastLong, 0);
  }
  PntSelNTool free;
  for (std::int32_t id : {1009, 1011, 2007, 3010}) {
    EXPECT_FALSE(free.GetParameter(c, id));
    EXPECT_FALSE(free.SetParameter(c, id));
  }
}

TEST(SelNTool, RebuildTestFollowsTheRefreshMark) {
  SelRig r;
  r.Add(Lines(3));
  EXPECT_FALSE(r.tool.NeedsRebuild());
  r.Mode(1);
  EXPECT_FALSE(r.tool.NeedsRebuild());
  r.scene.refreshFlags = 1;
  EXPECT_TRUE(r.tool.NeedsRebuild());
}

}  // namespace
