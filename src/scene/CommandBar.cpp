// The focus's command bar, built for the class of the core tool, and its
// status line.
#include <cfloat>
#include <climits>
#include <string>

#include "cell/ClassRegistry.h"
#include "cell/FocusMessages.h"
#include "cell/SceneMessages.h"
#include "cell/Tag.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/BScene.h"
#include "scene/BarButKinds.h"
#include "scene/ButKinds.h"
#include "scene/Focus.h"
#include "objects/ToolIds.h"

namespace {

// The plane group's place: bottom-left corner, 20 pixels above the edge.
constexpr std::int32_t kPlaneGroupY = 20;

// Status line: three lines 5 pixels in from the left edge, 16 apart, and the
// step text 10 pixels above the bottom edge.
constexpr double kHudX = 5;
// These are distances up from the bottom edge, so entry 0 is the top line. X, Y and Z fill all
// three; U and V use entries 1 and 2.
constexpr double kHudLineY[3] = {92, 76, 60};
constexpr int kHudFont = 12;
constexpr double kStepY = 10;

// Palette colours of the status line.
constexpr int kRed = 7, kGreen = 3, kBlue = 11, kWhite = 4;

bool KindOf(std::uint64_t classId, std::uint64_t base) {
  return ClassRegistry::IsKindOf(classId, base);
}

BTagLink BLink(Tag* tag) {
  return tag != nullptr ? BTagLink(*tag->GetMaster()) : BTagLink();
}
TagLink Link(Tag* tag) {
  return tag != nullptr ? TagLink(*tag->GetMaster()) : TagLink();
}

// Builds buttons into one group at a time, reading tags from the store.
class BarBuilder {
 public:
  BarBuilder(Focus& focus, Cell* scene) : focus(focus), scene(scene) {
    store = OptHolder().Get();
    if (store != nullptr) {
      snap = store->MemberValue<SnapOpt>(Opt::kSnap);
      create = store->MemberValue<CreateNToolOpt>(Opt::kCreateOpt);
    }
  }

  Tag* Snap(std::int32_t pos) const { return snap != nullptr ? snap->MemberTag(pos) : nullptr; }
  Tag* Create(std::int32_t pos) const {
    return create != nullptr ? create->MemberTag(pos) : nullptr;
  }
  Tag* Store(std::int32_t pos) const { return store != nullptr ? store->MemberTag(pos) : nullptr; }

  // Appends b to g at its cell, w cells wide, under parent; b is returned.
  template <class B>
  B* Add(ButGroup<double>& g, B* b, But<double>* parent = nullptr, std::int32_t w = 1) {
    if (w != 1) b->SetCellSize(w, 1);
    if (parent != nullptr) b->parent = ButLink(*parent->GetMaster());
    g.AddButton(b);
    return b;
  }
  template <class B>
  B* Bool(ButGroup<double>& g, B* b, Tag* option, But<double>* parent = nullptr) {
    b->option = BLink(option);
    return Add(g, b, parent);
  }
  ChoiceBut<double>* Choice(ButGroup<double>& g, const char* label, std::int32_t x, std::int32_t y,
                            Tag* option, std::int32_t value, But<double>* parent = nullptr,
                            std::int32_t w = 1) {
    auto* b = new ChoiceBut<double>(label, x, y, value);
    b->option = BLink(option);
    return Add(g, b, parent, w);
  }
  ChoiceOffBut<double>* ChoiceOff(ButGroup<double>& g, const char* label, std::int32_t x,
                                  std::int32_t y, Tag* option, std::int32_t value,
                                  But<double>* parent = nullptr) {
    auto* b = new ChoiceOffBut<double>(label, x, y, value);
    b->option = BLink(option);
    return Add(g, b, parent);
  }
  // A value button two cells wide; none without its value tag.
  template <class V>
  void Value(ButGroup<double>& g, std::int32_t x, std::int32_t y, Tag* value, Tag* mode,
             Tag* pixels, Tag* fixed, V lo, V hi, But<double>* parent, std::uint64_t visible) {
    // The button binds its value by reference, so a null tag has to stop here. The mode, pixels
    // and fixed tags go in as pointers, and Grid passes null for two of them.
    if (value == nullptr) return;
    auto* b = new ValueBut<double, V>("", *value, x, y, mode, pixels, fixed, lo, hi);
    AskFocus(*b, visible, false);
    Add(g, b, parent, 2);
  }
  // The question is a class id put to the focus. The flag picks which of the button's two query
  // pairs is filled, and the other pair stays as it was: snap toggles ask whether they are lit,
  // value buttons whether they show.
  void AskFocus(But<double>& b, std::uint64_t id, bool highlight) const {
    (highlight ? b.highlightQuery : b.visibleQuery) = SSlave<Cell>(*focus.GetMaster());
    (highlight ? b.highlightClassId : b.visibleClassId) = id;
  }
  void AskScene(But<double>& b, std::uint64_t id) const {
    if (scene == nullptr) return;
    b.visibleQuery = SSlave<Cell>(*scene->GetMaster());
    b.visibleClassId = id;
  }
  // The button links to the target and to the message cell and copies neither, so the message must
  // outlive the builder; callers pass shared Instance() cells. The cast is needed because the
  // message arrives as const.
  void Send(But<double>& b, Cell& target, const Cell& message) const {
    b.messageTarget = SSlave<Cell>(*target.GetMaster());
    b.message = SSlave<Cell>(*const_cast<Cell&>(message).GetMaster());
  }
  // The focus among the tag's listeners, once.
  void Listen(Tag* tag) const {
    if (tag == nullptr) return;
    Synapser& listeners = tag->Listeners();
    // Option tags outlast a single bar, and BuildCommandBar can run again with the same ones.
    // Without this scan each rebuild would add another link to the same focus.
    for (std::int32_t i = 0; i < listeners.GetCount(); ++i)
      if (listeners.GetListener(i) == &focus) return;
    listeners.AddLink(SSlave<Cell>(*focus.GetMaster()));
  }

  Focus& focus;
  Cell* scene;
  const Opt* store = nullptr;
  const SnapOpt* snap = nullptr;
  const CreateNToolOpt* create = nullptr;
};

void BuildPlaneGroup(BarButtons& bar, BarBuilder& b) {
  auto* g = new ButGroup<double>(Link(b.Snap(SnapOpt::kUcsButtons)), 0, 0, 0, kPlaneGroupY, 1);
  bar.groups.Append(g);
  bar.groupLinks[BarButtons::kPlaneGroup] = SSlave<ButGroup<double>>(g->GetMaster());
  const char* labels[] = {"Off", "Auto", "Fix"};
  for (std::int32_t i = 0; i < 3; ++i) {
    // The loop index is both the column and the option value, so Auto stands in column 1 for value
    // 1.
    But<double>* but = b.Choice(*g, labels[i], i, 0, b.Snap(SnapOpt::kMode), i);
    if (b.scene != nullptr) b.Send(*but, *b.scene, Scene_ReAllocUcs::Instance());
  }
}

// Toggles stand in row 0 and their choices in rows 1 and up of the same column, with a value
// button starting one column to the right. Cells repeat between submenus: the grid distance and
// Div are both at (1, 1), but hang under different parents, Fixed and Rul.
void BuildSnapMenu(BarButtons& bar, BarBuilder& b) {
  ButGroup<double>& g = *bar.AddMenuGroup(Link(b.Snap(SnapOpt::kSnapButtons)));
  // A toggle at (x, 0) lit by the focus's question.
  const auto toggle = [&](const char* label, std::int32_t x, std::int32_t pos, std::uint64_t lit,
                          bool opensWhileOn) {
    auto* but = b.Bool(g, new BoolBut<double>(label, x, 0), b.Snap(pos));
    b.AskFocus(*but, lit, true);
    // Rule 1 ties opening the submenu to the toggle being on. Grid, Rul and Proj ask for it, the
    // toggles made here that have children.
    if (opensWhileOn) but->openRule = 1;
    return but;
  };
  Tag* gridMode = b.Snap(SnapOpt::kGridMode);
  Tag* autoPix = b.Snap(SnapOpt::kGridAutoPix);
  Tag* fixDist = b.Snap(SnapOpt::kGridFixDist);

  But<double>* grid = toggle("Grid", 0, SnapOpt::kGrid, Focus_IsGridSnap::kClassId, true);
  But<double>* fixed = b.Choice(g, "Fixed", 0, 1, gridMode, 1, grid);
  fixed->openRule = 1;
  b.Value<double>(g, 1, 1, fixDist, nullptr, autoPix, nullptr, 0.0, DBL_MAX, fixed,
                  Focus_IsGridFixMode::kClassId);
  b.Choice(g, "Auto", 0, 2, gridMode, 0, grid);

  But<double>* rul = toggle("Rul", 1, SnapOpt::kRul, Focus_IsRulSnap::kClassId, true);
  But<double>* div = b.Choice(g, "Div", 1, 1, b.Snap(SnapOpt::kRulMode), 0, rul);
  div->openRule = 1;
  b.Value<int>(g, 2, 1, b.Snap(SnapOpt::kRulDiv), gridMode, autoPix, fixDist, 2, INT_MAX, div,
               Focus_IsRulDivMode::kClassId);
  b.Choice(g, "Dist", 1, 2, b.Snap(SnapOpt::kRulMode), 1, rul);

  // This button's constructor also takes the focus's event, so the toggle helper cannot make it.
  // The lit query and open rule that the helper would set follow by hand.
  auto* ang = b.Bool(g, new ConstrBoolBut<double>("Ang", 2, 0, b.focus.event.Get()),
                     b.Snap(SnapOpt::kAngleCtrl));
  b.AskFocus(*ang, Focus_IsAngleSnap::kClassId, true);
  ang->openRule = 1;
  toggle("Surf", 3, SnapOpt::kSurf, Focus_IsSurfSnap::kClassId, false);
  Tag* angleMode = b.Snap(SnapOpt::kAngleMode);
  b.Choice(g, "90", 2, 3, angleMode, SnapOpt::kAngle90, ang);
  b.Choice(g, "45", 2, 2, angleMode, SnapOpt::kAngle45, ang);
  But<double>* user = b.Choice(g, "User", 2, 1, angleMode, SnapOpt::kAngleUser, ang);
  user->openRule = 1;
  b.Value<int>(g, 3, 1, b.Snap(SnapOpt::kAngleIntVal), gridMode, autoPix, fixDist, 1, 180, user,
               Focus_IsAnglUserMode::kClassId);

  toggle("Edg", 4, SnapOpt::kEdg, Focus_IsEdgSnap::kClassId, false);
  toggle("Pnt", 5, SnapOpt::kPnt, Focus_IsPntSnap::kClassId, false);
  toggle("Perp", 6, SnapOpt::kPerp, Focus_IsPerpSnap::kClassId, false);
  toggle("Tan", 7, SnapOpt::kTan, Focus_IsTanSnap::kClassId, false);
  toggle("Int", 8, SnapOpt::kInt, Focus_IsIntSnap::kClassId, false);
  toggle("Piv", 9, SnapOpt::kPivot, Focus_IsPivSnap::kClassId, false);
  But<double>* proj = toggle("Proj", 10, SnapOpt::kProj, Focus_IsProjSnap::kClassId, true);
  proj->hint.Set("Alt-A");
  b.Bool(g, new BoolBut<double>("Ortho", 10, 3), b.Snap(SnapOpt::kProjOrtho), proj);
  b.Bool(g, new BoolBut<double>("Perp", 10, 2), b.Snap(SnapOpt::kProjPerp), proj);
  b.Bool(g, new BoolBut<double>("Tan", 10, 1), b.Snap(SnapOpt::kProjTan), proj);
  // Clr has no option tag; it sends a message. The target is the focus, held by reference, so no
  // null test is needed as for the scene. It shows only while the focus answers
  // Focus_IsProjPntCnt.
  auto* clr = b.Add(g, new MsgBut<double>("Clr", 10, 4), proj);
  b.Send(*clr, b.focus, Focus_ClrProjPnts::Instance());
  b.AskFocus(*clr, Focus_IsProjPntCnt::kClassId, false);
}

// A menu head of modes, opening whenever hovered.
OnOffMenuBut<double>* MenuHead(ButGroup<double>& g, BarBuilder& b, const char* label,
                               std::int32_t y, Tag* option, std::int32_t first, std::int32_t count,
                               std::uint64_t visible) {
  // The head stands for count option values starting at first. Param passes 2 and 6, which is 2 to
  // 7, exactly the values of its six children, so a changed child value must stay inside this run.
  auto* head = b.Add(g, new OnOffMenuBut<double>(label, 0, y, option, first, count));
  head->openRule = 0;
  b.AskScene(*head, visible);
  return head;
}

// The point tool gets just Add and Cut. Any other create tool gets Reco and two Bool heads in the
// same cell (0, 0), each with its own tag and its own question to the scene about when to show.
// The line, rect, circle and arc tools go on to the creation mode menus.
void BuildCreateMenu(std::uint64_t classId, BarButtons& bar, BarBuilder& b) {
  ButGroup<double>& g = *bar.AddBarGroup(Link(b.Store(Opt::kCreateButtons)));
  if (KindOf(classId, kPointNToolId)) {
    Tag* mode = b.Create(CreateNToolOpt::kPntBoolMode);
    b.ChoiceOff(g, "Add", 0, 1, mode, 1);
    b.ChoiceOff(g, "Cut", 0, 0, mode, 2);
    b.Listen(mode);
    return;
  }
  b.Bool(g, new BoolBut<double>("Reco", 0, 3), b.Create(CreateNToolOpt::kRecognize));
  Tag* cur = b.Create(CreateNToolOpt::kCurBoolMode);
  But<double>* curHead =
      MenuHead(g, b, "Bool", 0, cur, 1, 4, Scene_IsCreatingCurParamObj::kClassId);
  const char* curLabels[] = {"Add", "Sub", "Int", "Cut"};
  // The children lie left of the head in column 0: Add is at -4 with value 1, Cut at -1 with value
  // 4. No button stands for 0.
  for (std::int32_t i = 0; i < 4; ++i) b.ChoiceOff(g, curLabels[i], i - 4, 0, cur, i + 1, curHead);
  Tag* sur = b.Create(CreateNToolOpt::kSurBoolMode);
  But<double>* surHead = MenuHead(g, b, "Bool", 0, sur, 1, 2, Scene_IsCreatingSurObj::kClassId);
  b.ChoiceOff(g, "Add", -2, 0, sur, 1, surHead);
  b.ChoiceOff(g, "Sub", -1, 0, sur, 2, surHead);
  b.Listen(cur);
  b.Listen(sur);
  if (!KindOf(classId, kLineNToolId) && !KindOf(classId, kRectNToolId) &&
      !KindOf(classId, kCircleNToolId) && !KindOf(classId, kArcNToolId))
    return;
  // Three heads split the values of this one tag without overlap: Prim has 0 and 1, Param 2 to 7,
  // Win 8 and 9. A new mode has to widen one of these runs and add a child for it.
  Tag* mode = b.Create(CreateNToolOpt::kCreateMode);
  auto* prim = b.Add(g, new ChoiceMenuBut<double>("Prim", 0, 2));
  prim->option = mode;
  prim->first = 0;
  prim->count = 2;
  prim->openRule = 0;
  b.AskScene(*prim, Scene_IsCreatingEditable::kClassId);
  b.Choice(g, "Curve", -4, 2, mode, 0, prim, 2);
  b.Choice(g, "Surface", -2, 2, mode, 1, prim, 2);
  But<double>* param = MenuHead(g, b, "Param", 1, mode, 2, 6, Scene_IsCreatingParamObj::kClassId);
  struct Item {
    const char* label;
    std::int32_t x, y, value;
  };
  static constexpr Item kParam[] = {{"Wall", -4, 1, 4},  {"Floor", -3, 1, 5},
                                    {"Roof", -2, 1, 6},  {"Stairs", -1, 1, 7},
                                    {"Patch", -4, 0, 2}, {"Profile", -3, 0, 3}};
  for (const Item& it : kParam) b.Choice(g, it.label, it.x, it.y, mode, it.value, param);
  // Win stands in the same cell as Param, (0, 1). The two ask the scene different questions, and
  // the answers decide which of them shows.
  auto* win = b.Add(g, new ChoiceMenuBut<double>("Win", 0, 1));
  win->option = mode;
  win->first = 8;
  win->count = 2;
  win->openRule = 0;
  b.AskScene(*win, Scene_IsCreatingWindows::kClassId);
  b.Choice(g, "Lines", -2, 1, mode, 8, win);
  b.Choice(g, "Frame", -1, 1, mode, 9, win);
  b.Listen(mode);
}

void BuildEditMenu(BarButtons& bar, BarBuilder& b) {
  struct Item {
    const char* label;
    // Kept as a reference so that Send links the button to the Instance() cell itself. A copy held
    // here would die with the local arrays when the function returns.
    const Cell& message;
    std::int32_t y;
  };
  ButGroup<double>& row = *bar.AddGroup(Link(b.Store(Opt::kCpButtons)));
  const Item cp[] = {{"Copy", Scene_Copy_msg::Instance(), 0},
                     {"Cut", Scene_Cut_msg::Instance(), 1},
                     {"Paste", Scene_Paste_msg::Instance(), 2},
                     {"Del", Scene_Del_msg::Instance(), 3}};
  for (const Item& it : cp) {
    // The item's y serves as the column in this row: Copy is at x 0 and Del at x 3.
    auto* but = b.Add(row, new MsgBut<double>(it.label, it.y, 0));
    if (b.scene != nullptr) b.Send(*but, *b.scene, it.message);
  }
  ButGroup<double>& edit = *bar.AddBarGroup(Link(b.Store(Opt::kEditButtons)));
  const Item tools[] = {{"Connect", Scene_SetJoinNTool::Instance(), 5},
                        {"Separate", Scene_SetExplodeNTool::Instance(), 4},
                        {"Divide", Scene_SetDivideNTool::Instance(), 3},
                        {"Minimize", Scene_SetMinimizeNTool::Instance(), 2},
                        {"Offset", Scene_SetOffsetNTool::Instance(), 1},
                        {"Round", Scene_SetRoundNTool::Instance(), 0}};
  for (const Item& it : tools) {
    auto* but = b.Add(edit, new MsgBut<double>(it.label, 0, it.y), nullptr, 2);
    if (b.scene != nullptr) b.Send(*but, *b.scene, it.message);
  }
}

double Dot(const Vec3<double>& a, const Vec3<double>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

// Links are emptied before the groups they point into, then the bar is filled for the new tool
// class. The class is stored even when it is 0, which leaves the bar empty. The kind tests are
// separate, so a class matching several of them gets the groups of each, with plane and snap
// groups first.
void Focus::BuildCommandBar(std::uint64_t classId) {
  bar.buttonLinks.Clear();
  for (auto& link : bar.groupLinks) link = SSlave<ButGroup<double>>();
  bar.groups.Clear();
  bar.pressed = 0;
  bar.flags = 0;
  DropPatterns();
  activeClassId = classId;
  if (classId == 0) return;
  BarBuilder b(*this, owner);
  if (KindOf(classId, kModifyNToolId) || KindOf(classId, kCreateNToolId)) {
    BuildPlaneGroup(bar, b);
    BuildSnapMenu(bar, b);
  }
  if (KindOf(classId, kCreateNToolId)) BuildCreateMenu(classId, bar, b);
  if (KindOf(classId, kSelNToolId)) BuildEditMenu(bar, b);
}

// Draws two independent texts, each behind its own option: the position of the best snap at the
// lower left, and the current step at the bottom centre. Without an event neither is drawn.
void Focus::DrawStatusLine(Vpt<double>& view) {
  Event<double>* e = event.Get();
  if (e == nullptr) return;
  const Box2<double> box = view.GetScreenBox();
  // Screen y grows downwards, so the bottom edge is max.y and the text heights are subtracted from
  // it.
  const double L = box.min.x, R = box.max.x, B = box.max.y;
  const auto line = [&](int i, const char* label, double v, int colour) {
    const std::string text = std::string(label) + view.FormatDistance(v);
    view.DrawText2D({L + kHudX, B - kHudLineY[i]}, 0, text.c_str(), kHudFont, colour);
  };
  EventSnaps<double>* snaps = e->snaps.Get();
  const PickHandle best = snaps != nullptr ? snaps->Best() : PickHandle();
  if (SnapInt(SnapOpt::kUcsHudPos) != 0 && best.Get() != nullptr && bar.flags == 0) {
    const Vec3<double> p = best.Get()->pos;
    const std::int32_t mode = SnapInt(SnapOpt::kUcsHudMode);
    const std::int32_t viewType = e->viewType;
    if (mode == 1) {
      line(0, "X: ", p.x, kRed);
      line(1, "Y: ", p.y, kGreen);
      line(2, "Z: ", p.z, kBlue);
    } else if (mode == 0 && (viewType == 6 || viewType == 7)) {
      const CSys<double>& f = ucs.frame;
      // U and V are the offset from the plane's origin projected on its axes. With origin (10, 0,
      // 0) and world axes, the point (13, 5, 0) gives U 3 and V 5. They are true distances only
      // while the axes have unit length.
      const Vec3<double> d = p - f.origin;
      line(1, "U:   ", Dot(f.xAxis, d), kRed);
      line(2, "V:   ", Dot(f.yAxis, d), kBlue);
    } else if (mode == 0 && viewType >= 0 && viewType <= 5) {
      // The view's own plane coordinates: the working plane carried to the
      // axis view has the view's axes as its first two.
      const CSys<double> f = owner != nullptr ? owner->SnapPlane(*e, viewType) : ucs.frame;
      const Vec3<double> d = p - f.origin;
      line(1, "U:   ", Dot(f.xAxis, d), kRed);
      line(2, "V:   ", Dot(f.yAxis, d), kGreen);
    }
  }
  if (SnapInt(SnapOpt::kShowGridHud) == 0) return;
  bool grid = false, ruler = false;
  // Grid and ruler count only under a create or modify tool; otherwise both stay false and only
  // the value label can appear. The ruler also needs mode 1, the Dist choice, as a ruler in Div
  // mode is not reported as a step.
  if (BarIsKindOf(kCreateNToolId) || BarIsKindOf(kModifyNToolId)) {
    grid = SnapInt(SnapOpt::kGrid) != 0;
    ruler = SnapInt(SnapOpt::kRul) != 0 && SnapInt(SnapOpt::kRulMode) == 1;
  }
  const char* label = nullptr;
  // The first match wins, so an edit tool shows its own label whatever the snaps say. With no
  // match the label stays null and nothing is drawn.
  if (BarIsKindOf(kEditNToolId))
    label = "Value Snap: ";
  else if (grid && ruler)
    label = "Grid-Ruler Snap: ";
  else if (grid)
    label = "Grid Snap: ";
  else if (ruler)
    label = "Ruler Snap: ";
  if (label == nullptr) return;
  // The label changes with the tool and snaps, but the number is in each case the event's grid
  // step for the focus's frame.
  const std::string text = std::string(label) + view.FormatDistance(e->GridStep(ucs.frame));
  view.DrawText2D({(L + R) / 2, B - kStepY}, 8, text.c_str(), 0, kWhite);
}
