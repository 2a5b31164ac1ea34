/*
 * Builds the shared option panel groups and moves their values between the panel and the option
 * cells. Adding a group lays out rows under fixed ids; later calls pass one of those ids, which a
 * table (snapping) or a switch (primitive) turns into the option behind it. The values live in the
 * option store, the creation options, the drawing sub-tool or the last parametric object, so
 * nothing is kept here. Several rows depend on the current modes, which are read while the panel
 * is built. A failed lookup on the way to a value is passed on as null and ends as a false answer.
 */
#include "tools/CreateOptGroups.h"

#include <algorithm>
#include <limits>

#include "arch/PresetLib.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/LabelTables.h"
#include "cell/SceneMessages.h"
#include "cell/TagInt.h"
#include "objects/Controls.h"
#include "objects/NObj.h"
#include "options/CreateNToolOpt.h"
#include "options/FloorDepthDistCell.h"
#include "options/Opt.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/SnapOpt.h"
#include "options/StairsNurbsOpt.h"
#include "options/WidthDistCell.h"
#include "options/WindowsNurbsOpt.h"
#include "options/WindowsToolOpt.h"
#include "tools/CreateNTool.h"
#include "tools/CsTool.h"
#include "tools/DrawingToolOps.h"

extern const LabelTable ParamKindLabels;

namespace {
constexpr const char* kPolysNurbs[] = {"Polygons", "Nurbs"};
}  // namespace

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to this source. The count must match the array above.
const LabelTable kPolysNurbsItems{kPolysNurbs, 2};

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr std::int32_t kCycleButtons = 0;  // AddCycleList
constexpr std::int32_t kDropDown = 1;      // AddCycle
// Real flags.
constexpr std::int32_t kRealPlain = 0;
constexpr std::int32_t kRealAnim = 2;
constexpr std::int32_t kLongMax = 2147483647;
// Slope range: 1 to 89 degrees.
constexpr double kSlopeMin = 0.017453292519943295;
constexpr double kSlopeMax = 1.5533430342749532;
// The walls' "Height" and the floor's "Depth" on their objects.
constexpr std::int32_t kParamForwardId = 4050;
constexpr std::uint64_t kRectNToolClass = kRectNToolId;

// The rectangle and line items are two wordings for the same sub-tool member, kThickSide, shown in
// row 5008. Keep both lists equally long and in matching order, since reading and writing do not
// know which one was shown.
constexpr const char* kRectSides[] = {"Out", "In", "Center"};
constexpr const char* kLineSides[] = {"Left", "Right", "Center"};
constexpr const char* kOrients[] = {"Horizontal", "Vertical"};
constexpr const char* kRoofTypes[] = {"Hip", "Gable"};
const LabelTable kRectSideItems{kRectSides, 3};
const LabelTable kLineSideItems{kLineSides, 3};
const LabelTable kOrientItems{kOrients, 2};
const LabelTable kRoofTypeItems{kRoofTypes, 2};

// How a row's value travels. kInt and kEnum are read alike as whole numbers and differ only in
// writing, where kEnum goes through the enumeration cell's Set; kReal needs a double cell both
// ways.
enum class Rw { kInt, kEnum, kReal };

// Ties a panel id to a member of the "Snap" block and to the way its value is read and written.
struct SnapRow {
  std::int32_t id;
  std::int32_t member;
  Rw rw;
};

// A new snapping row needs an entry here as well as its Add call, or reading and writing its id
// answer false. Groups, separators, the text 1067 and the button 1068 hold no value and so have no
// entry.
constexpr SnapRow kSnapRows[] = {
    {1001, SnapOpt::kMode, Rw::kEnum},       {1003, SnapOpt::kAutoCorner, Rw::kEnum},
    {1005, SnapOpt::kUcsHudPos, Rw::kInt},   {1006, SnapOpt::kUcsHudMode, Rw::kEnum},
    {1008, SnapOpt::kUcsButtons, Rw::kInt},  {1021, SnapOpt::kSceneSnap, Rw::kEnum},
    {1024, SnapOpt::kGrid, Rw::kInt},        {1025, SnapOpt::kGridMode, Rw::kEnum},
    {1026, SnapOpt::kGridAutoPix, Rw::kInt}, {1027, SnapOpt::kGridFixDist, Rw::kReal},
    {1028, SnapOpt::kShowGridHud, Rw::kInt}, {1032, SnapOpt::kRul, Rw::kInt},
    {1033, SnapOpt::kRulMode, Rw::kEnum},    {1034, SnapOpt::kRulDiv, Rw::kInt},
    {1035, SnapOpt::kShowRul, Rw::kInt},     {1042, SnapOpt::kAngleCtrl, Rw::kInt},
    {1043, SnapOpt::kAngleIntVal, Rw::kInt}, {1044, SnapOpt::kAngleMode, Rw::kEnum},
    {1052, SnapOpt::kSurf, Rw::kInt},        {1053, SnapOpt::kEdg, Rw::kInt},
    {1054, SnapOpt::kPnt, Rw::kInt},         {1055, SnapOpt::kPerp, Rw::kInt},
    {1056, SnapOpt::kTan, Rw::kInt},         {1057, SnapOpt::kInt, Rw::kInt},
    {1058, SnapOpt::kPivot, Rw::kInt},       {1062, SnapOpt::kProj, Rw::kInt},
    {1063, SnapOpt::kProjOrtho, Rw::kInt},   {1064, SnapOpt::kProjPerp, Rw::kInt},
    {1065, SnapOpt::kProjTan, Rw::kInt},     {1071, SnapOpt::kSnapButtons, Rw::kInt},
    {1072, SnapOpt::kDebug, Rw::kInt},
};

const SnapRow* FindSnapRow(std::int32_t id) {
  for (const SnapRow& r : kSnapRows)
    if (r.id == id) return &r;
  return nullptr;
}

Opt* Store() {
  return OptHolder().Get();
}

SnapOpt* Snap() {
  return StoreBlock<SnapOpt>(Opt::kSnap);
}

// Answers 0 when there is no "Snap" block, so the enabling rules then see every switch as off.
std::int32_t SnapInt(std::int32_t member) {
  const SnapOpt* s = Snap();
  return s != nullptr ? s->IntValue(member) : 0;
}

// Reads a tag's value as the rule says.
bool ReadTag(Controls& c, std::int32_t id, BTag* tag, Rw rw) {
  // A missing tag or an empty one answers false before the panel is touched, so callers can pass
  // the result of a lookup without testing it.
  const Cell* v = tag != nullptr ? tag->GetValue() : nullptr;
  if (v == nullptr) return false;
  if (rw == Rw::kReal) {
    const auto* d = KindCast<DblCell>(v, DblCell::kClassId);
    if (d == nullptr) return false;
    c.SetReal(id, d->value);
    return true;
  }
  c.SetLong(id, GetTagInt(*tag));
  return true;
}

// Writes the call's value into a tag through its edit access.
bool WriteTag(Controls& c, std::int32_t id, BTag* tag, Rw rw) {
  if (tag == nullptr || tag->GetValue() == nullptr) return false;
  if (rw == Rw::kReal) {
    auto* d = KindCast<DblCell>(tag->GetValue(), DblCell::kClassId);
    if (d == nullptr) return false;
    const double value = c.GetReal(id);
    // The pointer d serves only as the class check on the current value. The write goes to the
    // cell that EditValue hands out, so the change passes through the tag's edit access.
    static_cast<DblCell*>(tag->EditValue())->value = value;
    return true;
  }
  const std::int32_t v = c.GetLong(id);
  if (rw == Rw::kEnum) {
    auto* e = KindCast<EnumICell>(tag->GetValue(), EnumICell::kClassId);
    if (e == nullptr) return false;
    static_cast<EnumICell*>(tag->EditValue())->Set(v);
    return true;
  }
  return EditTagInt(*tag, v);
}

void AddEnum(Controls& c, std::int32_t id, std::int32_t parent, const char* label,
             const LabelTable& items, std::int32_t form) {
  if (form == kCycleButtons)
    c.AddCycleList(id, parent, label, items, false);
  else
    c.AddCycle(id, parent, label, items, false);
}

// A sub-tool whose thickness switch is not linked shows its thickness rows regardless; a linked
// switch shows them only when it is not 0. The switch row 5007 does not depend on this, so
// thickness can be turned on again from the panel.
bool ThickShown(const CsTool& sub) {
  const BTag* b = sub.GetMember(CsTool::kThickBool);
  return !IsToolOptionLinked(b) || GetTagInt(*b) != 0;
}

bool Linked(const CsTool& sub, std::int32_t member) {
  return IsToolOptionLinked(sub.GetMember(member));
}

bool ParamMode(const CreateNTool& tool) {
  return tool.Query(Scene_IsCreatingParamObj::kClassId);
}

// Parametric creation takes precedence: a tool that answers both queries gets the parametric rows
// and not the window rows.
bool WindowMode(const CreateNTool& tool) {
  return !ParamMode(tool) && tool.Query(Scene_IsCreatingWindows::kClassId);
}

// Null without a store or when the block is of another class. ReadTag and WriteTag turn that null
// into false.
Tag* WindowsTag(std::int32_t member) {
  WindowsToolOpt* w = StoreBlock<WindowsToolOpt>(Opt::kToolWindows);
  return w != nullptr ? w->MemberTag(member) : nullptr;
}

Tag* RoofTag(std::int32_t member) {
  RoofNurbsOpt* r = StoreBlock<RoofNurbsOpt>(Opt::kToolRoof);
  return r != nullptr ? r->MemberTag(member) : nullptr;
}

// The angle lies two levels down: the roof block's slope tag holds a block of its own, and the
// angle is a member of that one. A failed step gives null.
Tag* SlopeAngleTag() {
  Tag* slope = RoofTag(RoofNurbsOpt::kSlope);
  auto* s = slope != nullptr ? KindCast<RoofSlopeOpt>(slope->GetValue(), RoofSlopeOpt::kClassId)
                             : nullptr;
  return s != nullptr ? s->MemberTag(RoofSlopeOpt::kAngleRad) : nullptr;
}

// A missing tag and a stored 0 both give 0.0, so a caller that must tell them apart has to test
// the tag first, as the read of 5017 does.
double TagReal(const Tag* t) {
  const auto* d = t != nullptr ? KindCast<DblCell>(t->GetValue(), DblCell::kClassId) : nullptr;
  return d != nullptr ? d->value : 0.0;
}

// The parametric object of the last commit when it is a live kind-6 object
// of the class.
NObj* ForwardTarget(CreateNTool& tool, std::uint64_t classId) {
  CreateNToolOpt* opt = tool.GetCreateOptForEdit();
  Wrap<double>* w = opt != nullptr ? opt->paramTarget.Get() : nullptr;
  // The link is weak, so the object may be gone or no longer live by the time the panel asks. A
  // wrap of another kind has no parametric parameters to forward to.
  if (w == nullptr || !w->IsAlive() || w->kind != Wrap<double>::kParametric) return nullptr;
  return w->GetNObjOfClassForEdit(classId);
}

// Expects only 5012 or 5013; any id but 5012 gives the floor class. Both rows are then forwarded
// under the same object id, 4050.
std::uint64_t ForwardClass(std::int32_t id) {
  return id == 5012 ? ClassIdOf("WallsNObj") : ClassIdOf("FloorNObj");
}

// Marks the creation tool itself, whose change step runs the commit. It follows writes to the
// surface mode, the Nurbs detail and the roof options.
void MarkTool(CreateNTool& tool) {
  tool.SetChanged();
}

// Marks the drawing sub-tool instead of the creation tool. It follows changes of the create mode
// and of the window measures.
void MarkSub(CsTool& sub) {
  sub.SetChanged();
}

}  // namespace

void AddUcsOptions(SnapOpt& snap, Controls& c) {
  c.AddGroup(1000, 0, "Ucs", 1);
  AddEnum(c, 1001, 1000, "Ucs", UcsModeNames, kCycleButtons);
  // The mode is looked at only while the panel is built, so "Auto Corner" appears or goes when the
  // panel is built again after a mode change.
  if (snap.IntValue(SnapOpt::kMode) == 1) {
    c.AddGroup(1002, 1000, "", 1);
    AddEnum(c, 1003, 1002, "Auto Corner", CornerNames, kDropDown);
  }
  c.AddSeparator(1007, 1000);
  c.AddGroup(1004, 1000, "", 2);
  c.AddBool(1005, 1004, "Show Position HUD", false);
  AddEnum(c, 1006, 1004, "", UvWorldNames, kDropDown);
  c.AddSeparator(1007, 1000);
  c.AddBool(1008, 1000, "Show Ucs Buttons", false);
}

void AddSnapOptions(SnapOpt& snap, Controls& c) {
  c.AddGroup(1020, 0, "Snap", 1);
  AddEnum(c, 1021, 1020, "Snap to:", SnapScopeNames, kCycleButtons);
  c.AddSeparator(1022, 1020);
  c.AddGroup(1023, 1020, "", 4);
  c.AddBool(1024, 1023, "Grid ", false);
  AddEnum(c, 1025, 1023, "", GridModeNames, kDropDown);
  // Grid mode 1 offers a fixed distance and mode 0 a pixel spacing; another mode offers neither.
  if (snap.IntValue(SnapOpt::kGridMode) == 1)
    c.AddReal(1027, 1023, "", kUnitLength, kRealPlain, 0, kMax);
  if (snap.IntValue(SnapOpt::kGridMode) == 0)
    c.AddLong(1026, 1023, "Aprox. Pix", 1, kLongMax, 1, false);
  c.AddBool(1028, 1023, "Show Grid HUD", false);
  c.AddSeparator(1030, 1020);
  c.AddGroup(1031, 1020, "", 4);
  c.AddBool(1032, 1031, "Ruler ", false);
  AddEnum(c, 1033, 1031, "", RulerModeNames, kDropDown);
  // Ruler mode 0 adds the division row and labels 1035 "Show Ruler Id"; other modes drop the
  // division and label it "Show Ruler Distance". Both labels stand for the same stored switch.
  const std::int32_t rulMode = snap.IntValue(SnapOpt::kRulMode);
  if (rulMode == 0) c.AddLong(1034, 1031, "", 2, kLongMax, 1, false);
  c.AddBool(1035, 1031, rulMode != 0 ? "Show Ruler Distance" : "Show Ruler Id", false);
  c.AddSeparator(1040, 1020);
  c.AddGroup(1041, 1020, "", 3);
  c.AddBool(1042, 1041, "Angle <Shift> ", false);
  AddEnum(c, 1044, 1041, "", AngleStepNames, kDropDown);
  c.AddLong(1043, 1041, "", 0, 180, 1, false);
  c.AddSeparator(1050, 1020);
  c.AddGroup(1051, 1020, "", 3);
  c.AddBool(1052, 1051, "Surf", false);
  c.AddBool(1053, 1051, "Edg", false);
  c.AddBool(1054, 1051, "Pnt", false);
  c.AddBool(1055, 1051, "Perp", false);
  c.AddBool(1056, 1051, "Tan", false);
  c.AddBool(1057, 1051, "Int", false);
  c.AddBool(1058, 1051, "Pivot", false);
  c.AddSeparator(1060, 1020);
  c.AddGroup(1061, 1020, "", 3);
  c.AddBool(1062, 1061, "Projection", false);
  c.AddText(1067, 1061, "Add Point <Alt-A>");
  c.AddButton(1068, 1061, "Clear All");
  // This group hangs directly under 1020, beside 1061 and not inside it, although its id is higher
  // than those of the rows it holds.
  c.AddGroup(1066, 1020, "", 3);
  c.AddBool(1063, 1066, "Proj-Ortho", false);
  c.AddBool(1064, 1066, "Proj-Perp", false);
  c.AddBool(1065, 1066, "Proj-Tan", false);
  c.AddSeparator(1070, 1020);
  c.AddBool(1071, 1020, "Show Snap Buttons", false);
}

void AddUcsSnapOptions(Controls& c) {
  SnapOpt* snap = Snap();
  if (snap == nullptr) return;
  AddUcsOptions(*snap, c);
  AddSnapOptions(*snap, c);
}

bool GetUcsSnapParameter(Controls& c, std::int32_t id) {
  const SnapRow* row = FindSnapRow(id);
  SnapOpt* snap = Snap();
  if (row == nullptr || snap == nullptr) return false;
  return ReadTag(c, id, snap->MemberTag(row->member), row->rw);
}

bool SetUcsSnapParameter(Choice& tool, Controls& c, std::int32_t id) {
  const SnapRow* row = FindSnapRow(id);
  SnapOpt* snap = Snap();
  if (row == nullptr || snap == nullptr) return false;
  WriteTag(c, id, snap->MemberTag(row->member), row->rw);
  // The refresh has to follow the write so that the scene works from the new mode. A tool without
  // a scene just stores the value.
  if (id == 1001)
    if (Scene<double>* scene = tool.GetScene()) scene->UpdateUcs();
  return true;
}

bool GetUcsSnapEnabling(std::int32_t id, bool& enabled) {
  // The range is wider than the row table: it also takes in groups, separators, the text and the
  // button, which fall to the last branch unless a rule names them.
  if (id < 1000 || id > 1072) return false;
  if (id == 1006) {
    enabled = SnapInt(SnapOpt::kUcsHudPos) != 0;
  } else if (id >= 1025 && id <= 1028) {
    // The grid rows also serve the ruler in mode 1. With the grid off, the ruler on and ruler mode
    // 1, ids 1025 to 1028 are enabled; with ruler mode 0 they are disabled.
    enabled = SnapInt(SnapOpt::kGrid) != 0 ||
              (SnapInt(SnapOpt::kRul) != 0 && SnapInt(SnapOpt::kRulMode) == 1);
  } else if (id >= 1033 && id <= 1035) {
    enabled = SnapInt(SnapOpt::kRul) != 0;
  } else if (id >= 1055 && id <= 1057) {
    // Perpendicular, tangent and intersection snapping need edge or surface snapping switched on;
    // one of the two is enough.
    enabled = SnapInt(SnapOpt::kEdg) == 1 || SnapInt(SnapOpt::kSurf) == 1;
  } else if ((id >= 1063 && id <= 1065) || id == 1068) {
    enabled = SnapInt(SnapOpt::kProj) == 1;
  } else {
    // The main switches, such as 1024, 1032 and 1062, land here and stay enabled; otherwise a
    // switch that is off could not be turned on again.
    enabled = true;
  }
  return true;
}

void AddPrimitiveOptions(CreateNTool& tool, Controls& c, bool rectTool) {
  if (tool.GetScene() == nullptr) return;
  const CreateNToolOpt* opt = tool.GetCreateOpt();
  // Without creation options the mode counts as 0, and the rows below are chosen by that.
  const std::int32_t mode = opt != nullptr ? opt->IntValue(CreateNToolOpt::kCreateMode) : 0;
  c.AddGroup(5000, 0, "Primitive", 1);
  c.AddCycle(5001, 5000, "Primitive Type", ParamKindLabels, false);
  if (mode == CreateNToolOpt::kModeSur)
    c.AddCycleList(5002, 5000, "Surface Mode", kPolysNurbsItems, false);
  c.AddLong(5003, 5000, "Nurbs Detail", 1, 32, 1, true);
  c.AddSeparator(5004, 5000);
  // These rows need a CsTool sub-tool and, apart from the group, a linked member each. Without
  // such a sub-tool they are left out, while the mode rows further down are still added.
  if (const CsTool* sub = tool.GetCsTool()) {
    if (Linked(*sub, CsTool::kThickBool)) c.AddBool(5007, 5000, "Enable Thickens", false);
    c.AddGroup(5006, 5000, "", 3);
    const bool shown = ThickShown(*sub);
    if (shown && Linked(*sub, CsTool::kThickSide))
      c.AddCycle(5008, 5006, "Thickness", rectTool ? kRectSideItems : kLineSideItems, false);
    if (shown && Linked(*sub, CsTool::kThickVal))
      c.AddReal(5009, 5006, "", kUnitLength, kRealPlain, 0, kMax);
    if (shown && Linked(*sub, CsTool::kThickSide)) c.AddButton(5010, 5006, "Flip");
    if (Linked(*sub, CsTool::kOrientHV))
      c.AddCycleList(5011, 5000, "Orientation", kOrientItems, false);
  }
  const bool param = ParamMode(tool);
  if (param && mode == CreateNToolOpt::kModeWall) {
    c.AddReal(5012, 5000, "Height", kUnitLength, kRealPlain, 0, kMax);
    Lib<WidthDistCell>::Get().AddPanel(c, 5000, "Width Lib");
  }
  if (param && mode == CreateNToolOpt::kModeFloor) {
    // Unlike the wall height, which starts at 0, the floor depth accepts negative values.
    c.AddReal(5013, 5000, "Depth", kUnitLength, kRealAnim, -kMax, kMax);
    Lib<FloorDepthDistCell>::Get().AddPanel(c, 5000, "Depth Lib");
  }
  if (param && mode == CreateNToolOpt::kModeRoof) {
    // The roof type is offered for rectangles only; the slope angle and its presets appear for
    // every tool in roof mode.
    if (rectTool) c.AddCycleList(5014, 5000, "Roof Type", kRoofTypeItems, false);
    c.AddReal(5015, 5000, "Slope Angle", kUnitDegrees, kRealAnim, kSlopeMin, kSlopeMax);
    Lib<RoofSlopeOpt>::Get().AddPanel(c, 5000, "Slope Lib");
  }
  if (param && mode == CreateNToolOpt::kModeStairs)
    Lib<StairsNurbsOpt>::Get().AddPanel(c, 5000, "Stairs Lib");
  const bool windows = WindowMode(tool);
  if (windows && mode == CreateNToolOpt::kModeLines) {
    c.AddGroup(5005, 5000, "", 2);
    c.AddReal(5016, 5005, "Bottom", kUnitLength, kRealPlain, 0, kMax);
    c.AddReal(5017, 5005, "Top", kUnitLength, kRealPlain, 0, kMax);
    c.AddReal(5018, 5000, "Window Height", kUnitLength, kRealPlain, 0, kMax);
  }
  // The presets panel serves both lines and frame mode, while the bottom, top and height rows
  // above exist in lines mode only.
  if (windows && (mode == CreateNToolOpt::kModeLines || mode == CreateNToolOpt::kModeFrame))
    Lib<WindowsNurbsOpt>::Get().AddPanel(c, 5000, "Lib");
}

bool GetPrimitiveParameter(CreateNTool& tool, Controls& c, std::int32_t id) {
  CsTool* sub = tool.GetCsToolForEdit();
  // The sub-tool is required even for rows that do not use it, such as 5002. Ids in the range
  // without a case, such as the "Flip" button 5010, fall to the default and answer false.
  if (sub == nullptr || id < 5001 || id > 5018) return false;
  CreateNToolOpt* opt = tool.GetCreateOptForEdit();
  Opt* store = Store();
  switch (id) {
    case 5001:
      return opt != nullptr &&
             ReadTag(c, id, opt->MemberTag(CreateNToolOpt::kCreateMode), Rw::kEnum);
    case 5002:
      return store != nullptr && ReadTag(c, id, store->MemberTag(Opt::kCreatePolysNurbs), Rw::kInt);
    case 5003:
      return store != nullptr && ReadTag(c, id, store->MemberTag(Opt::kNurbsDiv), Rw::kInt);
    case 5007:
      return ReadTag(c, id, sub->GetMember(CsTool::kThickBool), Rw::kInt);
    case 5008:
      return ReadTag(c, id, sub->GetMember(CsTool::kThickSide), Rw::kEnum);
    case 5009:
      return ReadTag(c, id, sub->GetMember(CsTool::kThickVal), Rw::kReal);
    case 5011:
      return ReadTag(c, id, sub->GetMember(CsTool::kOrientHV), Rw::kEnum);
    case 5012:
    case 5013: {
      NObj* obj = ForwardTarget(tool, ForwardClass(id));
      // The object answers for its own parameter; no tag of the tool is involved. Before a
      // matching object has been committed the row answers false.
      return obj != nullptr && obj->GetParameter(c, kParamForwardId);
    }
    case 5014:
      return ReadTag(c, id, RoofTag(RoofNurbsOpt::kType), Rw::kEnum);
    case 5015:
      return ReadTag(c, id, SlopeAngleTag(), Rw::kReal);
    case 5016:
      return ReadTag(c, id, WindowsTag(WindowsToolOpt::kLow), Rw::kReal);
    case 5017: {
      Tag* low = WindowsTag(WindowsToolOpt::kLow);
      Tag* height = WindowsTag(WindowsToolOpt::kHeight);
      if (low == nullptr || height == nullptr) return false;
      // The top is not stored but derived: a bottom of 0.9 and a height of 1.2 read as 2.1. Both
      // tags are tested first because TagReal would turn a missing one into 0.
      c.SetReal(id, TagReal(low) + TagReal(height));
      return true;
    }
    case 5018:
      return ReadTag(c, id, WindowsTag(WindowsToolOpt::kHeight), Rw::kReal);
    default:
      return false;
  }
}

bool SetPrimitiveParameter(CreateNTool& tool, Controls& c, std::int32_t id) {
  CsTool* sub = tool.GetCsToolForEdit();
  if (sub == nullptr || id < 5001 || id > 5018) return false;
  CreateNToolOpt* opt = tool.GetCreateOptForEdit();
  Opt* store = Store();
  switch (id) {
    case 5001: {
      Tag* t = opt != nullptr ? opt->MemberTag(CreateNToolOpt::kCreateMode) : nullptr;
      auto* e = t != nullptr ? KindCast<EnumICell>(t->GetValue(), EnumICell::kClassId) : nullptr;
      if (e == nullptr) return false;
      // The cell is used for a trial: Set brings the chosen number into the items, the result is
      // noted, and the old value is put back. The real change then goes through EditValue, and
      // only if the result differs, so choosing the current type again neither edits nor marks
      // anything.
      const std::int32_t before = e->Get();
      // The wrap into the items, as every enumeration write.
      e->Set(c.GetLong(id));
      const std::int32_t m = e->Get();
      *e->ValuePtr() = before;
      if (m != before) {
        static_cast<EnumICell*>(t->EditValue())->Set(m);
        MarkSub(*sub);
      }
      return true;
    }
    case 5002: {
      Tag* t = store != nullptr ? store->MemberTag(Opt::kCreatePolysNurbs) : nullptr;
      if (t == nullptr) return false;
      // "Polygons" whatever was chosen.
      EditTagInt(*t, 0);
      MarkTool(tool);
      return true;
    }
    case 5003: {
      Tag* t = store != nullptr ? store->MemberTag(Opt::kNurbsDiv) : nullptr;
      if (t == nullptr) return false;
      EditTagInt(*t, c.GetLong(id));
      MarkTool(tool);
      return true;
    }
    case 5007: {
      BTag* t = sub->GetMember(CsTool::kThickBool);
      // Stores exactly 0 or 1, whatever nonzero number the panel sends.
      return t != nullptr && EditTagInt(*t, c.GetLong(id) != 0 ? 1 : 0);
    }
    case 5008:
      return WriteTag(c, id, sub->GetMember(CsTool::kThickSide), Rw::kEnum);
    case 5009:
      return WriteTag(c, id, sub->GetMember(CsTool::kThickVal), Rw::kReal);
    case 5011:
      return WriteTag(c, id, sub->GetMember(CsTool::kOrientHV), Rw::kEnum);
    case 5012:
    case 5013: {
      NObj* obj = ForwardTarget(tool, ForwardClass(id));
      // The edit goes to the object already created, through its own rules; neither the tool nor
      // the sub-tool is marked here.
      return obj != nullptr && obj->SetParameter(c, kParamForwardId);
    }
    case 5014:
      // The mark comes after a successful write only, so a missing roof block does not set off a
      // change.
      if (!WriteTag(c, id, RoofTag(RoofNurbsOpt::kType), Rw::kEnum)) return false;
      MarkTool(tool);
      return true;
    case 5015:
      if (!WriteTag(c, id, SlopeAngleTag(), Rw::kReal)) return false;
      MarkTool(tool);
      return true;
    case 5016:
      if (!WriteTag(c, id, WindowsTag(WindowsToolOpt::kLow), Rw::kReal)) return false;
      MarkSub(*sub);
      return true;
    case 5017: {
      // The whole block is needed here, not a single tag, because the top is no member of its own
      // and is handed to SetTop. With a bottom of 1.0, a typed top of 0.4 is passed on as 1.0.
      WindowsToolOpt* w = StoreBlock<WindowsToolOpt>(Opt::kToolWindows);
      if (w == nullptr) return false;
      // A top below the bottom is a window of no height, never a negative one.
      w->SetTop(std::max(c.GetReal(id), TagReal(w->MemberTag(WindowsToolOpt::kLow))));
      MarkSub(*sub);
      return true;
    }
    case 5018:
      if (!WriteTag(c, id, WindowsTag(WindowsToolOpt::kHeight), Rw::kReal)) return false;
      MarkSub(*sub);
      return true;
    default:
      return false;
  }
}
