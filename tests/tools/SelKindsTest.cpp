// The selection sub-tool kinds: their pick flags, buttons and members, the
// object kind's Select All and Invert, the edge kind's switches, Invert
// from a stored selection, picks that name nothing, removal order, and the
// write-back of a test selection tool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "cell/ToolMessages.h"
#include "element/CurveFixture.h"
#include "element/QuadFixture.h"
#include "model/ModelFixture.h"
#include "scene/ButKinds.h"
#include "support/RegistryRows.h"
#include "support/SelToolRig.h"
#include "support/SnapScene.h"
#include "support/TestSelTool.h"
#include "tools/ExTag.h"

namespace {

using Ints = std::vector<std::int32_t>;

// A wrap that logs what the object write-back asks of the host selection.
class LogWrap : public SnapBWrap {
 public:
  using SnapBWrap::SnapBWrap;
  void Select() override { log += 'S'; }
  void AddToSelection() override { log += 'A'; }
  void RemoveFromSelection() override { log += 'R'; }
  std::string log;
};

// Wraps over the models given, all selected, behind a test selection tool
// in the scene's edit mode; front view, rays along -z.
struct SelRig {
  SelRig() {
    static const bool registered = standins::RegisterToolStandIns();
    (void)registered;
    tool.AttachScene(SceneLink(*rig.scene.GetMaster()));
  }
  // Wrap i lies 100 units right of wrap i - 1.
  LogWrap& Add(Nurbs* model, std::int32_t kind = Wrap<double>::kPlainNurbs, NObj* obj = nullptr) {
    const double x = 100.0 * static_cast<double>(rig.scene.selected.size());
    auto* w =
        new LogWrap(&rig.scene, obj, CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {x, 0, 0}));
    w->kind = kind;
    (obj != nullptr ? obj->cache : w->cache).model.Set(model);
    w->MakeFocusBuff();
    rig.scene.wraps.Append(w);
    rig.scene.selected.push_back(w);
    return *w;
  }
  // Edit mode set, the tool activated.
  void Mode(std::int32_t mode) {
    rig.scene.editMode = mode;
    tool.Activate();
  }
  EditTool& Kind() { return *tool.Current(); }
  // A press and a release at (x, y) through the tool's routing, each
  // followed by the clear, as the host loop runs them.
  void Click(double x, double y, std::int32_t hostBits = 0) {
    for (std::int32_t type : {0, 1}) {
      rig.event->At(type, *rig.vpt, {x, y, 100}, {0, 0, -1}, 0, hostBits);
      tool.ProcessEvent();
      tool.ClearChangedRec();
    }
  }
  std::int32_t ZoneCount(std::int32_t w) { return Kind().zones[w]->GetCount(); }
  // A rectangle step at p with Shift held (type 0 press, 2 drag, 1
  // release) through the tool's routing.
  void ShiftRect(std::int32_t type, const Vec3<double>& p) { Rect(type, p, 1); }
  // The same with the host's qualifier bits (1 Shift, 2 Ctrl).
  void Rect(std::int32_t type, const Vec3<double>& p, std::int32_t bits) {
    const Vec2<double> s = rig.vpt->WorldToScreen(p);
    rig.event->At(type, *rig.vpt, p + Vec3<double>{0, 0, 100}, {0, 0, -1}, 1, bits, s.x, s.y);
    tool.ProcessEvent();
  }

  SnapRig rig;
  TestSelTool tool;
};

template <class Z>
Ints ItemsOf(const EditTool& tool, std::int32_t w, std::int32_t z = 0) {
  const auto* zone = static_cast<const Z*>((*tool.zones[w])[z]);
  return Ints(zone->items.array.begin(), zone->items.array.end());
}

// Edges as (element, loop, edge) triples, flattened.
Ints Edges(const DynamicArray<EdgTopo>& a) {
  Ints out;
  for (const EdgTopo& e : a) out.insert(out.end(), {e.elemI, e.loopI, e.edgI});
  return out;
}

// The edges of wrap 0's first zone.
Ints EdgesOf(const EditTool& tool) {
  return Edges(static_cast<const EdgZone*>((*tool.zones[0])[0])->items.array);
}

TEST(SelKinds, RegistryAndMembers) {
  ExpectRegistryRows({
      {"ObjTool", 0x9165854A6806EF24ull, 0x0927B7B88B18C3F7ull},
      {"ElemTool", 0x340D10253E39DBEEull, 0x0927B7B88B18C3F7ull},
      {"EdgTool", 0x85FB7B5B73959E3Eull, 0x0927B7B88B18C3F7ull},
      {"PntTool", 0xDE924B906575EC5Dull, 0x0927B7B88B18C3F7ull},
      {"EdgSelect", 0xFA9093EFE7770419ull, 0x3C9B5C209794D713ull},
  });
  EXPECT_EQ(EditTool::kClassId, 0x0927B7B88B18C3F7ull);
  standins::RegisterToolStandIns();
  EXPECT_EQ(standins::kPntSelNTool, 0xF3D75AB571B551D9ull);
  EXPECT_TRUE(ClassRegistry::IsKindOf(standins::kPntSelNTool, standins::kSelNTool));

  // Made by id, each kind is whole: six members, the edge kind seven.
  const std::vector<const char*> six = {"Fix",      "AngleThresh", "EditAllSketch",
                                        "ShowZone", "ShowHnd",     "ShowHndVal"};
  for (std::uint64_t id :
       {ObjTool::kClassId, ElemTool::kClassId, EdgTool::kClassId, PntTool::kClassId}) {
    std::unique_ptr<Cell> made(ClassRegistry::Create(id));
    const auto& tool = static_cast<const EditTool&>(*made);
    const std::int32_t n = id == EdgTool::kClassId ? 7 : 6;
    ASSERT_EQ(tool.GetMemberCount(), n) << made->ClassName();
    for (std::int32_t i = 0; i < 6; ++i)
      EXPECT_STREQ(tool.GetMember(i)->GetName().GetText(), six[static_cast<std::size_t>(i)]);
  }
  EdgTool edges;
  const BTag* select = edges.GetMember(EdgTool::kSelect);
  EXPECT_STREQ(select->GetName().GetText(), "Select");
  const EdgSelect* es = edges.GetSelect();
  ASSERT_NE(es, nullptr);
  EXPECT_EQ(es->GetParent(), select);
  ASSERT_EQ(es->GetMemberCount(), 2);
  EXPECT_STREQ(es->GetMember(0)->GetName().GetText(), "CurEdg");
  EXPECT_STREQ(es->GetMember(1)->GetName().GetText(), "SurEdg");
  // Built again, nothing is added.
  edges.BuildMembers();
  EXPECT_EQ(edges.GetMemberCount(), 7);
}

TEST(SelKinds, PickFlagsByKindAndEdgeSwitches) {
  EXPECT_EQ(ObjTool().PickFlags(), 0xE0);
  EXPECT_EQ(ObjTool().AltPickFlags(), 0xE0);
  EXPECT_EQ(ElemTool().PickFlags(), 0xE0);
  EXPECT_EQ(ElemTool().AltPickFlags(), 0xE0);
  EXPECT_EQ(PntTool().PickFlags(), 0x78000);
  EXPECT_EQ(PntTool().AltPickFlags(), 0x78000);
  // -1: unlinked.
  const struct {
    std::int32_t cur, sur, flags, alt;
  } rows[] = {{-1, -1, 0x1C00, 0x60}, {1, 1, 0x1C00, 0x60}, {0, -1, 0xC00, 0x60},
              {-1, 0, 0x1000, 0},     {0, 0, 0, 0},         {2, 0, 0x1000, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.cur << " " << row.sur);
    EdgTool tool;
    auto* es = const_cast<EdgSelect*>(tool.GetSelect());
    Tag cur(nullptr, "Cur", new IntCell(row.cur));
    Tag sur(nullptr, "Sur", new IntCell(row.sur));
    if (row.cur >= 0) static_cast<ExTag*>(es->GetMember(0))->LinkTarget(cur);
    if (row.sur >= 0) static_cast<ExTag*>(es->GetMember(1))->LinkTarget(sur);
    EXPECT_EQ(tool.PickFlags(), row.flags);
    EXPECT_EQ(tool.AltPickFlags(), row.alt);
  }
}

TEST(SelKinds, ButtonsOfTheObjectKindAndTheOthers) {
  SelRig r;
  r.Add(CurveAndQuad());
  r.Mode(0);
  const struct {
    std::int32_t kind;
    std::vector<const char*> labels;
  } rows[] = {{TestSelTool::kObj, {"Select All", "Invert", "Curves", "Surfaces"}},
              {TestSelTool::kElem,
               {"Select All", "Invert", "Connected", "Expand", "Contract", "Curves", "Surfaces"}},
              {TestSelTool::kPnts,
               {"Select All", "Invert", "Connected", "Expand", "Contract", "Curves", "Surfaces"}}};
  for (const auto& row : rows) {
    EditTool& kind = r.tool.Kind(row.kind);
    // Activated twice: built afresh, not added twice.
    r.tool.Activate();
    ASSERT_EQ(kind.buttons.groups.GetCount(), 1);
    ButGroup<double>* g = kind.buttons.groupLinks[BarButtons::kMenuGroup].Get();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetCount(), static_cast<std::int32_t>(row.labels.size()));
    for (std::int32_t i = 0; i < g->GetCount(); ++i)
      EXPECT_STREQ((*g)[i]->Label(), row.labels[static_cast<std::size_t>(i)]);
    EXPECT_EQ((*g)[1]->cells.min.y, 1);
    EXPECT_EQ((*g)[1]->parent.Get(), (*g)[0]);
    EXPECT_EQ((*g)[1]->message.Get()->ClassId(), EditTool_Sel_Inv::kClassId);
    EXPECT_EQ((*g)[0]->openRule, 0);
    EXPECT_EQ((*g)[g->GetCount() - 1]->visibleQuery.Get(), &r.rig.scene);
  }
}

TEST(SelKinds, ObjectKindSelectAllAndInvert) {
  SelRig r;
  for (int i = 0; i < 3; ++i) r.Add(CurveAndQuad());
  r.Mode(0);
  EditTool& obj = r.Kind();
  auto held = [&] {
    Ints out;
    for (std::int32_t w = 0; w < 3; ++w) out.push_back(r.ZoneCount(w));
    return out;
  };
  obj.SelectAll();
  EXPECT_EQ(held(), (Ints{1, 1, 1}));
  obj.SelectAll();
  EXPECT_EQ(held(), (Ints{0, 0, 0}));
  // One of three selected by a click keeps its zone and pick.
  r.Click(2, 0);
  ASSERT_EQ(held(), (Ints{1, 0, 0}));
  const Zone* first = (*obj.zones[0])[0];
  obj.SelectAll();
  EXPECT_EQ(held(), (Ints{1, 1, 1}));
  EXPECT_EQ((*obj.zones[0])[0], first);
  obj.SelectAll();
  r.Click(2, 0);
  obj.Invert();
  EXPECT_EQ(held(), (Ints{0, 1, 1}));
  // A second zone for a wrap is never made.
  CurPick on(0, 0, -1, 0.5);
  GeomEventPick pick;
  pick.geomPick.Set(on.Clone());
  EXPECT_EQ(obj.NewZone(1, pick, 1), -1);
  EXPECT_EQ(obj.NewZone(0, pick, 1), 0);
  EXPECT_EQ(static_cast<const ObjZone*>((*obj.zones[0])[0])->GetPick()->GetEdgeIndex(), 0);
}

// A pick naming no item of the kind is refused by every zone: no zone is
// appended for it and nothing counts.
TEST(SelKinds, APickNamingNothingLeavesNoZone) {
  SelRig r;
  r.Add(Lines(3));
  r.Mode(1);
  EditTool& elem = r.Kind();
  ASSERT_EQ(r.ZoneCount(0), 1);  // loaded from the stored selection
  GeomEventPick none;            // no record
  GeomEventPick point;
  point.geomPick.Set(new PntPick(1));
  EXPECT_EQ(elem.NewZone(0, none, 1), -1);
  EXPECT_EQ(elem.NewZone(0, point, 1), -1);
  EXPECT_EQ(r.ZoneCount(0), 1);
  elem.zones[0]->Clear();
  EXPECT_EQ(elem.NewZone(0, point, 1), -1);
  EXPECT_EQ(r.ZoneCount(0), 0);

  // Select All of points over a curve: its control points name the model
  // points taken before them and add nothing; one zone, written back.
  SelRig p;
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 1, 2)}, false).release());
  LogWrap& w = p.Add(m.release());
  p.Mode(3);
  p.tool.ButtonCommand(1003);
  p.tool.ClearChangedRec();
  ASSERT_EQ(p.ZoneCount(0), 1);
  EXPECT_EQ(ItemsOf<PntZone>(p.Kind(), 0), (Ints{0, 1, 2}));
  EXPECT_EQ(p.Kind().GetChangeCount(), 3u);
  EXPECT_EQ(Ints(w.cache.pointSelection.array.begin(), w.cache.pointSelection.array.end()),
            (Ints{0, 1, 2}));
}

// Select All's items: per element a curve's segments, a quad's and a
// freeform patch's outline edges; model points, then curves' control points.
TEST(SelKinds, SelectAllListsEdgesAndControlPoints) {
  auto m = std::unique_ptr<Nurbs>(CurveAndQuad());
  m->points.points.Add(Pnt<double>::New(20, 0, 0));
  m->points.points.Add(Pnt<double>::New(21, 0, 0));
  m->points.points.Add(Pnt<double>::New(20, 1, 0));
  m->points.points.Add(Pnt<double>::New(21, 1, 0));
  m->elements.Append(modelfix::Patch(*m, 7, 8, 9, 10));
  m->elements.Append(
      curvefix::Curve(*m, {curvefix::Line(*m, 1, 2), curvefix::Line(*m, 2, 0)}, false).release());
  auto kinds = [&](std::int32_t flags) {
    Container<EventPick> picks;
    const PickRange range = EditTool::AllPicks(*m, flags, picks);
    std::vector<std::string> out;
    EXPECT_EQ(range.count, picks.GetCount());
    for (const EventPick* p : picks) {
      const GeomPick* g = p->GetGeomPick();
      out.push_back(std::to_string(p->flags) + ":" + std::to_string(g->GetElementIndex()) + "," +
                    std::to_string(g->GetLoopIndex()) + "," + std::to_string(g->GetEdgeIndex()) +
                    "," + std::to_string(g->GetEdgePointIndex()));
    }
    return out;
  };
  using S = std::vector<std::string>;
  EXPECT_EQ(kinds(0x1C00), (S{"4096:0,0,0,-1", "2048:1,0,0,0", "2048:1,0,1,0", "2048:1,0,2,0",
                              "2048:1,0,3,0", "1024:2,0,0,-1", "1024:2,0,1,-1", "1024:2,0,2,-1",
                              "1024:2,0,3,-1", "4096:3,0,0,-1", "4096:3,0,1,-1"}));
  EXPECT_EQ(kinds(0x400).size(), 4u);
  EXPECT_EQ(kinds(0x800).size(), 4u);
  EXPECT_EQ(kinds(0x20000), (S{"131072:0,0,0,0", "131072:0,0,0,1", "131072:3,0,0,0",
                               "131072:3,0,0,1", "131072:3,0,1,0", "131072:3,0,1,1"}));
  EXPECT_EQ(kinds(0x60000).size(), 11u + 6u);

  // The edge kind takes them all, each once, in that order.
  SelRig r;
  r.Add(m.release());
  r.Mode(2);
  r.Kind().SelectAll();
  ASSERT_EQ(r.ZoneCount(0), 1);
  const auto* z = static_cast<const EdgZone*>((*r.Kind().zones[0])[0]);
  EXPECT_EQ(Edges(z->items.array), (Ints{0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 2, 0,
                                         0, 2, 0, 1, 2, 0, 2, 2, 0, 3, 3, 0, 0, 3, 0, 1}));
}

// With a bound model an edge zone supplies its edges' positions: the
// extent in the top view's plane (u = x, v = z); none in perspective.
TEST(SelKinds, PickAtGivesTheEdgeZonesExtentOverABoundModel) {
  std::unique_ptr<Nurbs> m(CurveAndQuad());
  EdgTool tool;
  tool.boundModel = NurbsLink(*m->GetMaster());
  tool.zones.Append(new Container<Zone>);
  auto* z = new EdgZone(&tool, 0, false);
  z->items.array.Add(EdgTopo{1, 0, 0});  // (10, 0, 0) to (14, 0, 0)
  z->items.array.Add(EdgTopo{0, 0, 0});  // (0, 0, 0) to (4, 0, 0)
  tool.zones[0]->Append(z);
  TestViewport top;
  top.SetAxisView(1);
  Box2<double> out;
  ASSERT_TRUE(tool.PickAt(out, top));
  EXPECT_EQ(out.min.x, 0);
  EXPECT_EQ(out.max.x, 14);
  EXPECT_EQ(out.min.y, 0);
  EXPECT_EQ(out.max.y, 0);
  top.SetPerspective();
  EXPECT_FALSE(tool.PickAt(out, top));
}

// Element Invert on a wrap without zones starts from the stored selection;
// a repeated pick adds nothing.
TEST(SelKinds, ElementInvertFromTheStoredSelectionAndRepeatedPicks) {
  SelRig r;
  LogWrap& w = r.Add(Lines(4));
  w.cache.elementSelection.array.Add(1);
  r.Mode(1);
  EditTool& elem = r.Kind();
  elem.zones[0]->Clear();
  elem.Invert();
  EXPECT_EQ(ItemsOf<ElemZone>(elem, 0), (Ints{0, 2}));
  r.Click(6, 0, 1);  // Shift on curve 1
  EXPECT_EQ(ItemsOf<ElemZone>(elem, 0), (Ints{0, 2, 1}));
  r.Click(6, 0, 1);
  EXPECT_EQ(ItemsOf<ElemZone>(elem, 0), (Ints{0, 2, 1}));
  EXPECT_EQ(elem.GetChangeCount(), 0u);
  // Without a wraps link Invert does nothing.
  ElemTool loose;
  loose.zones.Append(new Container<Zone>);
  loose.Invert();
  EXPECT_EQ(loose.zones[0]->GetCount(), 0);
}

// The edge kind over a line curve and a quad: what a click takes by the
// switches, and a switch turned off drops that family at the next clear.
TEST(SelKinds, EdgeSwitchesRestrictClicksAndDropSelectedEdges) {
  const struct {
    std::int32_t cur, sur;
    Ints afterCurve, afterQuad;  // flattened edges after a Shift click on each
  } rows[] = {{-1, -1, {0, 0, 0}, {0, 0, 0, 1, 0, 0}},
              {0, -1, {}, {1, 0, 0}},
              {-1, 0, {0, 0, 0}, {0, 0, 0}},
              {0, 0, {}, {}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.cur << " " << row.sur);
    SelRig r;
    r.Add(CurveAndQuad());
    r.Mode(2);
    auto* es = const_cast<EdgSelect*>(static_cast<EdgTool&>(r.Kind()).GetSelect());
    Tag cur(nullptr, "Cur", new IntCell(row.cur));
    Tag sur(nullptr, "Sur", new IntCell(row.sur));
    if (row.cur >= 0) static_cast<ExTag*>(es->GetMember(0))->LinkTarget(cur);
    if (row.sur >= 0) static_cast<ExTag*>(es->GetMember(1))->LinkTarget(sur);
    auto edges = [&] {
      return r.ZoneCount(0) == 0
                 ? Ints{}
                 : Edges(static_cast<const EdgZone*>((*r.Kind().zones[0])[0])->items.array);
    };
    r.Click(2, 0, 1);
    EXPECT_EQ(edges(), row.afterCurve);
    r.Click(12, 0, 1);
    EXPECT_EQ(edges(), row.afterQuad);
  }
  // Both picked, then "CurEdg" switched off: the curve's segment goes at the
  // next clear, and the write-back stores the rest.
  SelRig r;
  LogWrap& w = r.Add(CurveAndQuad());
  r.Mode(2);
  auto* es = const_cast<EdgSelect*>(static_cast<EdgTool&>(r.Kind()).GetSelect());
  Tag cur(nullptr, "Cur", new IntCell(1));
  static_cast<ExTag*>(es->GetMember(0))->LinkTarget(cur);
  r.Click(2, 0, 1);
  r.Click(12, 0, 1);
  ASSERT_EQ(Edges(w.cache.edgeSelection.array), (Ints{0, 0, 0, 1, 0, 0}));
  static_cast<IntCell*>(cur.EditValue())->Set(0);
  r.tool.ClearChangedRec();
  EXPECT_EQ(Edges(w.cache.edgeSelection.array), (Ints{1, 0, 0}));
}

// Ctrl removes through the step's index with the zone's own order: the
// last entry takes the hole. A list holding an item twice is searched.
TEST(SelKinds, RemovalKeepsTheZonesOrder) {
  const struct {
    Ints stored;
    double x;  // Ctrl click on curve x / 4
    Ints after;
    std::uint32_t count;
  } rows[] = {{{0, 1, 2, 3}, 2, {3, 1, 2}, 1},
              {{0, 1, 2, 3}, 14, {0, 1, 2}, 1},
              {{1, 1, 2}, 6, {2, 1}, 1},
              {{7, 0, 2}, 2, {7, 2}, 1},
              {{0, 2}, 6, {0, 2}, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.x);
    SelRig r;
    LogWrap& w = r.Add(Lines(5));
    for (std::int32_t i : row.stored) w.cache.elementSelection.array.Add(i);
    r.Mode(1);
    r.rig.event->At(0, *r.rig.vpt, {row.x, 0, 100}, {0, 0, -1}, 0, 2);
    r.Kind().OnPress(*r.rig.event, r.rig.scene);
    EXPECT_EQ(r.Kind().GetChangeCount(), row.count);
    EXPECT_EQ(ItemsOf<ElemZone>(r.Kind(), 0), row.after);
  }
}

// Edge records go by the step's index as element indices do: removal by
// position, a record held twice searched, a record naming no edge of the
// model kept and never matched.
TEST(SelKinds, EdgeRemovalKeepsTheZonesOrder) {
  const struct {
    Ints stored;  // flattened records
    double x;     // Ctrl click on curve x / 4
    Ints after;
    std::uint32_t count;
  } rows[] = {{{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, 2, {3, 0, 0, 1, 0, 0, 2, 0, 0}, 1},
              {{1, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, 6, {3, 0, 0, 1, 0, 0, 2, 0, 0}, 1},
              {{9, 9, 9, 2, 0, 0, 0, 0, 0}, 10, {9, 9, 9, 0, 0, 0}, 1},
              {{9, 9, 9, 0, 0, 0}, 14, {9, 9, 9, 0, 0, 0}, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.x);
    SelRig r;
    LogWrap& w = r.Add(Lines(5));
    for (std::size_t i = 0; i + 2 < row.stored.size(); i += 3)
      w.cache.edgeSelection.array.Add(EdgTopo{row.stored[i], row.stored[i + 1], row.stored[i + 2]});
    r.Mode(2);
    r.rig.event->At(0, *r.rig.vpt, {row.x, 0, 100}, {0, 0, -1}, 0, 2);
    r.Kind().OnPress(*r.rig.event, r.rig.scene);
    EXPECT_EQ(r.Kind().GetChangeCount(), row.count);
    ASSERT_EQ(r.ZoneCount(0), 1);
    EXPECT_EQ(Edges(static_cast<const EdgZone*>((*r.Kind().zones[0])[0])->items.array), row.after);
  }
}

// A Shift rectangle over edges: at every step the saved records, then the
// new ones in pick order; held ones and a repeat are not added twice.
TEST(SelKinds, ShiftRectangleOverEdgesAddsOnlyNewRecords) {
  SelRig r;
  LogWrap& w = r.Add(Lines(5));
  for (const EdgTopo& e : {EdgTopo{2, 0, 0}, EdgTopo{9, 9, 9}}) w.cache.edgeSelection.array.Add(e);
  r.Mode(2);
  const auto step = [&](std::int32_t type, const Vec3<double>& p) { r.ShiftRect(type, p); };
  const auto edges = [&] { return EdgesOf(r.Kind()); };
  step(0, {-1, -1, 0});
  step(2, {9, 1, 0});
  EXPECT_EQ(edges(), (Ints{2, 0, 0, 9, 9, 9, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(r.Kind().GetChangeCount(), 2u);
  step(2, {17, 1, 0});
  EXPECT_EQ(edges(), (Ints{2, 0, 0, 9, 9, 9, 0, 0, 0, 1, 0, 0, 3, 0, 0}));
  EXPECT_EQ(r.Kind().GetChangeCount(), 3u);
  step(2, {1, 1, 0});
  EXPECT_EQ(edges(), (Ints{2, 0, 0, 9, 9, 9}));
  EXPECT_EQ(r.Kind().GetChangeCount(), 0u);
}

// The same over edges beside a saved edge of an element far beyond the
// model's, and one of an element near them.
TEST(SelKinds, ShiftRectangleOverEdgesKeepsStaleRecordsNearAndFar) {
  for (const std::int32_t stale : {500, 1 << 30}) {
    SCOPED_TRACE(stale);
    SelRig r;
    LogWrap& w = r.Add(Lines(5));
    for (const EdgTopo& e : {EdgTopo{stale, 0, 0}, EdgTopo{1, 0, 0}})
      w.cache.edgeSelection.array.Add(e);
    r.Mode(2);
    const auto step = [&](std::int32_t type, const Vec3<double>& p) { r.ShiftRect(type, p); };
    const auto edges = [&] { return EdgesOf(r.Kind()); };
    step(0, {-1, -1, 0});
    step(2, {17, 1, 0});
    EXPECT_EQ(edges(), (Ints{stale, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 3, 0, 0}));
    EXPECT_EQ(r.Kind().GetChangeCount(), 3u);
    step(2, {5, 1, 0});
    EXPECT_EQ(edges(), (Ints{stale, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.Kind().GetChangeCount(), 1u);
  }
}

// A Shift rectangle over points or elements adds, at every step, the items
// inside that the saved selection lacks, in pick order and once each (a
// curve's control points name the model points again), after the saved
// entries; an entry naming nothing stays where it was, near the model's
// indices or far beyond them.
TEST(SelKinds, ShiftRectangleOverPointsAndElementsAddsOnlyNewItems) {
  struct Row {
    std::int32_t mode;
    std::int32_t held, stale;
    Ints first, second, back;
    std::uint32_t counts[3];
  } rows[] = {
      {3, 2, 500, {0, 1}, {0, 1, 3, 4}, {0}, {2, 4, 1}},
      {3, 2, 1 << 30, {0, 1}, {0, 1, 3, 4}, {0}, {2, 4, 1}},
      {1, 1, 500, {0}, {0, 2, 3}, {}, {1, 3, 0}},
      {1, 1, 1 << 30, {0}, {0, 2, 3}, {}, {1, 3, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << ", stale " << row.stale);
    SelRig r;
    LogWrap& w = r.Add(Lines(5));
    DynamicArray<std::int32_t>& stored =
        row.mode == 3 ? w.cache.pointSelection.array : w.cache.elementSelection.array;
    for (std::int32_t i : {row.held, row.stale, -1}) stored.Add(i);
    r.Mode(row.mode);
    const auto step = [&](std::int32_t type, const Vec3<double>& p) { r.ShiftRect(type, p); };
    const auto items = [&] {
      return row.mode == 3 ? ItemsOf<PntZone>(r.Kind(), 0) : ItemsOf<ElemZone>(r.Kind(), 0);
    };
    const auto with = [&](const Ints& added) {
      Ints all{row.held, row.stale, -1};
      all.insert(all.end(), added.begin(), added.end());
      return all;
    };
    step(0, {-1, -1, 0});
    const struct {
      double x;
      const Ints& added;
    } steps[] = {{9, row.first}, {17, row.second}, {1, row.back}};
    for (std::int32_t i = 0; i < 3; ++i) {
      step(2, {steps[i].x, 1, 0});
      ASSERT_EQ(r.ZoneCount(0), 1) << i;
      EXPECT_EQ(items(), with(steps[i].added)) << i;
      EXPECT_EQ(r.Kind().GetChangeCount(), row.counts[i]) << i;
    }
  }
}

// Each drag step starts again from the lists saved at the press, whatever
// the last step left: a Ctrl rectangle that shortened the zone, emptied it
// (the zone goes) or took less; a Shift rectangle that made a zone on a
// wrap that had none saved. Points, elements and edges alike.
TEST(SelKinds, RectangleStepsRestoreTheSavedListsWhateverTheLastStepLeft) {
  struct Row {
    std::int32_t mode;
    Ints stored;
    // The items inside the rectangles to x = 9 and to x = 1.
    Ints atNine, atOne;
    // After the Ctrl steps to x = 9 and to x = 1.
    Ints cut, back;
  } rows[] = {
      {3, {4, 0, 3, 1, 2}, {0, 1, 2}, {0}, {4, 3}, {4, 2, 3, 1}},
      {1, {3, 0, 2, 1}, {0, 1}, {}, {3, 2}, {3, 0, 2, 1}},
      {2, {3, 0, 2, 1}, {0, 1}, {}, {3, 2}, {3, 0, 2, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode);
    SelRig r;
    LogWrap& w = r.Add(Lines(5));
    for (std::int32_t i : row.stored) {
      if (row.mode == 3) w.cache.pointSelection.array.Add(i);
      if (row.mode == 1) w.cache.elementSelection.array.Add(i);
      if (row.mode == 2) w.cache.edgeSelection.array.Add(EdgTopo{i, 0, 0});
    }
    r.Mode(row.mode);
    // Edges as the element lists with loop 0, edge 0.
    const auto want = [&](const Ints& v) {
      if (row.mode != 2) return v;
      Ints out;
      for (std::int32_t i : v) out.insert(out.end(), {i, 0, 0});
      return out;
    };
    const auto items = [&] {
      if (row.mode == 3) return ItemsOf<PntZone>(r.Kind(), 0);
      if (row.mode == 1) return ItemsOf<ElemZone>(r.Kind(), 0);
      return EdgesOf(r.Kind());
    };
    const auto check = [&](const Ints& v, std::uint32_t count, const char* what) {
      SCOPED_TRACE(what);
      ASSERT_EQ(r.ZoneCount(0), v.empty() ? 0 : 1);
      if (!v.empty()) EXPECT_EQ(items(), want(v));
      EXPECT_EQ(r.Kind().GetChangeCount(), count);
    };
    const auto sizeOf = [](const Ints& v) { return static_cast<std::uint32_t>(v.size()); };
    const std::uint32_t all = sizeOf(row.stored), nine = sizeOf(row.atNine);
    const std::uint32_t one = sizeOf(row.atOne);
    r.Rect(0, {-1, -1, 0}, 2);
    r.Rect(2, {9, 1, 0}, 2);
    check(row.cut, nine, "cut");
    r.Rect(2, {1, 1, 0}, 2);
    check(row.back, one, "a longer saved list into a shorter zone");
    r.Rect(2, {17, 1, 0}, 2);
    check({}, all, "all cut, the zone gone");
    r.Rect(2, {9, 1, 0}, 2);
    check(row.cut, nine, "the saved zone again");
    r.Rect(2, {17, 1, 0}, 2);
    r.Rect(1, {17, 1, 0}, 2);
    check({}, 0, "released with no zone");
    r.ShiftRect(0, {-1, -1, 0});
    r.ShiftRect(2, {9, 1, 0});
    check(row.atNine, nine, "a zone where none was saved");
    r.ShiftRect(2, {1, 1, 0});
    check(row.atOne, one, "that zone dropped again");
  }
}

// The write-back: each listed wrap's single zone, an empty selection for a
// wrap with two zones; objects become the host selection with their mode.
TEST(SelKinds, WriteBackOfTheSelectionTool) {
  SelRig r;
  LogWrap& a = r.Add(Lines(3));
  LogWrap& b = r.Add(Lines(3), Wrap<double>::kHostPolygon);
  LogWrap& c = r.Add(Lines(3), Wrap<double>::kHostSpline);
  b.cache.elementSelection.array.Add(0);
  c.cache.elementSelection.array.Add(1);
  r.Mode(1);
  EXPECT_EQ(r.ZoneCount(2), 0);  // not a kind that stores a selection
  r.Click(2, 0, 1);
  EXPECT_EQ(Ints(a.cache.elementSelection.array.begin(), a.cache.elementSelection.array.end()),
            (Ints{0}));
  EXPECT_EQ(Ints(b.cache.elementSelection.array.begin(), b.cache.elementSelection.array.end()),
            (Ints{0}));
  r.Kind().zones[1]->Append(new ElemZone(&r.Kind(), 1, false));
  r.Kind().SetChanged();
  r.tool.ClearChangedRec();
  EXPECT_EQ(b.cache.elementSelection.array.GetCount(), 0);
  EXPECT_EQ(c.cache.elementSelection.array.GetCount(), 1);
  // No new serial: nothing is written.
  b.cache.elementSelection.array.Add(5);
  r.tool.ClearChangedRec();
  EXPECT_EQ(b.cache.elementSelection.array.GetCount(), 1);

  // Objects: a click on a's curve, then Select All with Invert.
  NObj nobj;
  SelRig o;
  LogWrap& first = o.Add(Lines(3), Wrap<double>::kPlainNurbs, &nobj);
  LogWrap& second = o.Add(Lines(3), Wrap<double>::kHostPolygon);
  o.Mode(0);
  nobj.SetInt(NObj::kCurSur, 1);
  o.Click(2, 0);
  EXPECT_EQ(first.log, "S");
  EXPECT_EQ(nobj.GetInt(NObj::kCurSur), 0);
  o.tool.ButtonCommand(1004);
  o.tool.ClearChangedRec();
  EXPECT_EQ(second.log, "S");
  o.tool.ButtonCommand(1004);
  o.tool.ButtonCommand(1004);
  o.Kind().Deactivate();
  o.Kind().SetChanged();
  o.tool.ClearChangedRec();
  EXPECT_EQ(first.log, "SR");
  EXPECT_EQ(second.log, "SR");
  // Another edit mode binds the point kind.
  o.rig.scene.editMode = 3;
  o.tool.BindSubTool();
  EXPECT_EQ(o.tool.CurrentKind(), TestSelTool::kPnts);
  EXPECT_EQ(o.Kind().zones.GetCount(), 2);
  EXPECT_EQ(o.tool.Kind(TestSelTool::kObj).wraps.Get(), nullptr);
}

}  // namespace

// A Shift rectangle grown over two points and shrunk back to nothing holds
// the selection of the press again; that restore is a change, so the
// write-back stores it and the stored selection does not keep the two.
TEST(SelKinds, ARegionShrunkToNothingIsWrittenBack) {
  SelRig r;
  LogWrap& a = r.Add(Lines(3));
  a.cache.pointSelection.array.Add(0);
  r.Mode(3);
  const auto stored = [&] {
    return Ints(a.cache.pointSelection.array.begin(), a.cache.pointSelection.array.end());
  };
  const auto step = [&](std::int32_t type, const Vec3<double>& p) {
    const Vec2<double> s = r.rig.vpt->WorldToScreen(p);
    r.rig.event->At(type, *r.rig.vpt, p + Vec3<double>{0, 0, 100}, {0, 0, -1}, 1, 1, s.x, s.y);
    r.tool.ProcessEvent();
    r.tool.ClearChangedRec();
  };
  step(0, {2, -1, 0});
  step(2, {10, 1, 0});
  EXPECT_EQ(stored(), (Ints{0, 1, 2}));
  step(2, {2, -1, 0});
  EXPECT_EQ(ItemsOf<PntZone>(r.Kind(), 0), (Ints{0}));
  EXPECT_EQ(stored(), (Ints{0}));
  step(1, {2, -1, 0});
  EXPECT_EQ(stored(), (Ints{0}));
}
