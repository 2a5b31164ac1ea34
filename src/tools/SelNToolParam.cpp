// SelNTool, completed: the "ParamEdge" panel through which the selection
// tools set, clear and change the parameter tags of the selected edges of
// plain NURBS objects, edit the tool options that supply the values, and
// forward the heights, depths and preset buttons to the parametric children.
// Every change to an object lands in the open undo step, opened here when
// the host has none open (a description button runs before the host opens
// its step).
#include <cstdint>
#include <limits>

#include "arch/PresetLib.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/LabelTables.h"
#include "cell/SceneMessages.h"
#include "cell/Tag.h"
#include "objects/Controls.h"
#include "objects/NObj.h"
#include "options/FloorDepthDistCell.h"
#include "options/Opt.h"
#include "options/ParamCmds.h"
#include "options/ParamValChanges.h"
#include "options/ParamVals.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/StairsNurbsOpt.h"
#include "options/WallsToolOpt.h"
#include "options/WidthDistCell.h"
#include "options/WindowsNurbsOpt.h"
#include "options/WindowsToolOpt.h"
#include "scene/BScene.h"
#include "scene/Wraps.h"
#include "tools/CreateNTool.h"
#include "tools/SelNTool.h"
#include "tools/SingleFltControl.h"

namespace {

// Lengths on the panel are described from 0 up to this value, so in practice only their lower
// bound restricts them.
constexpr double kMax = std::numeric_limits<double>::max();
// "Slope Angle": 1 to 89 degrees, in radians.
constexpr double kSlopeMin = 0.017453292519943295;
constexpr double kSlopeMax = 1.5533430342749532;
// Just beyond kSlopeMax: the "Slope Angle" field stops at 89 degrees, so a vertical slope comes
// from the "Set Slope 90" button, which writes this value and leaves the tool option as it was.
constexpr double kRightAngle = 1.5707963267948966;
constexpr std::int32_t kRealPlain = 0;
// The walls' "Height" and the floor's "Depth" on the parametric children.
constexpr std::int32_t kChildParamId = 4050;
// Find or create kind 0: finds, creates nothing.
constexpr std::int32_t kFindOnly = 0;

// The positions are the stored side numbers that "Flip" works on: it swaps 0 and 1 and gives 2 for
// the rest, so the first two places must stay the mirrored pair.
constexpr const char* kWallSides[] = {"Left", "Right", "Center"};
// The count must match the number of labels above.
const LabelTable kWallSideItems{kWallSides, 3};

constexpr std::int32_t kClearAllId = 4001;
// Named because the id is used twice: as a row of kButtonRows and for the extra step in
// ParamButton that turns the tool's own side.
constexpr std::int32_t kFlipId = 5006;
// The parameter-edit modes of the buttons 4003 to 4010, in id order.
constexpr std::int32_t kModeButtonFirst = 4003;
// Length of both tables below; the description loop and the range test in ParamButton index by it,
// so a new mode needs an entry in each table.
constexpr std::int32_t kModeButtons = 8;
// Runs parallel to kModeButtonLabels. Button 4006, for example, is 4006 - 4003 = 3, which gives
// kStairsKind here and "Stairs Params" there.
constexpr std::int32_t kModeOfButton[] = {kWallKind,  kFloorKind,   kRoofKind,    kStairsKind,
                                          kPatchKind, kProfileKind, kWinLineKind, kWinFrameKind};
constexpr const char* kModeButtonLabels[] = {"Walls Params",  "Floor Params", "Roof Params",
                                             "Stairs Params", "Patch Params", "Profile Params",
                                             "Window Lines",  "Window Frames"};

// "Set k" and "Set k+" of the stairs group.
constexpr std::int32_t kStairsSetFirst = 5153;
// The two runs touch: 5153 to 5162 set a level, 5163 to 5172 set it with the plus command. More
// than ten levels would make them overlap.
constexpr std::int32_t kStairsPlusFirst = 5163;
constexpr std::int32_t kStairsLevels = 10;

// The tool options the panel edits and reads its values from.
enum class ToolOption {
  kWallsSide,
  kWallsWidth,
  kWallsHeight,
  kFloorDepth,
  kRoofSlope,
  kWindowsLow,
  kWindowsHigh,
  kWindowsHeight,
};

// Null when the store entry yields no such block, so callers need to test just the returned tag.
template <class Block>
Tag* BlockTag(std::int32_t store, std::int32_t member) {
  Block* block = StoreBlock<Block>(store);
  return block != nullptr ? block->MemberTag(member) : nullptr;
}

// The slope is a cell nested inside the roof options, so it takes two steps: the member's tag
// first, then its value cast by class id. Null when either step fails. The presets library edits
// this cell as a whole, while OptionTag goes on to its angle.
RoofSlopeOpt* RoofSlope() {
  const Tag* slope = BlockTag<RoofNurbsOpt>(Opt::kToolRoof, RoofNurbsOpt::kSlope);
  return slope != nullptr
             ? KindCast<RoofSlopeOpt>(const_cast<Tag*>(slope)->GetValue(), RoofSlopeOpt::kClassId)
             : nullptr;
}

// The single place that maps an option to its storage. Most are members of a tool block, but the
// floor depth is a store entry of its own and the roof angle lies one level deeper, inside the
// slope cell.
Tag* OptionTag(ToolOption option) {
  switch (option) {
    case ToolOption::kWallsSide:
      return BlockTag<WallsToolOpt>(Opt::kToolWalls, WallsToolOpt::kSide);
    case ToolOption::kWallsWidth:
      return BlockTag<WallsToolOpt>(Opt::kToolWalls, WallsToolOpt::kWidth);
    case ToolOption::kWallsHeight:
      return BlockTag<WallsToolOpt>(Opt::kToolWalls, WallsToolOpt::kHeight);
    case ToolOption::kFloorDepth:
      return StoreTag(Opt::kToolFloorDepth);
    case ToolOption::kRoofSlope: {
      RoofSlopeOpt* slope = RoofSlope();
      return slope != nullptr ? slope->MemberTag(RoofSlopeOpt::kAngleRad) : nullptr;
    }
    case ToolOption::kWindowsLow:
      return BlockTag<WindowsToolOpt>(Opt::kToolWindows, WindowsToolOpt::kLow);
    case ToolOption::kWindowsHigh:
      return BlockTag<WindowsToolOpt>(Opt::kToolWindows, WindowsToolOpt::kHigh);
    case ToolOption::kWindowsHeight:
      return BlockTag<WindowsToolOpt>(Opt::kToolWindows, WindowsToolOpt::kHeight);
  }
  return nullptr;
}

Cell* OptionValue(ToolOption option) {
  Tag* tag = OptionTag(option);
  return tag != nullptr ? tag->GetValue() : nullptr;
}

double OptionReal(ToolOption option) {
  return MemberReal(OptionTag(option));
}

// The walls' "Side" as stored; -1 without the option.
std::int32_t OptionSide() {
  // The cast also yields null for a null value, so a missing tag and a cell of another type both
  // end as -1.
  const auto* e = dynamic_cast<const EnumICell*>(OptionValue(ToolOption::kWallsSide));
  return e != nullptr ? e->Get() : -1;
}

// Writes through the tag's edit access, so the member reads as changed.
bool SetOptionReal(ToolOption option, double value) {
  Tag* tag = OptionTag(option);
  // The type is tested on the read access first, so a tag that cannot take the value is refused
  // before EditValue would mark it as changed.
  if (tag == nullptr || dynamic_cast<const DblCell*>(tag->GetValue()) == nullptr) return false;
  static_cast<DblCell*>(tag->EditValue())->value = value;
  return true;
}

// False, with nothing written, when the option is missing or is not an enum cell;
// SetParamParameter then sends no command to the objects.
bool SetOptionSide(std::int32_t side) {
  Tag* tag = OptionTag(ToolOption::kWallsSide);
  if (tag == nullptr || dynamic_cast<const EnumICell*>(tag->GetValue()) == nullptr) return false;
  static_cast<EnumICell*>(tag->EditValue())->Set(side);
  return true;
}

// The panel's values: the option each id shows.
struct OptionRow {
  std::int32_t id;
  ToolOption option;
};

// Reading and writing the panel both go through this table, and its ids must match the fields
// added in AddParamDescription. A new row also needs a case in SetParamParameter, or editing the
// field would change the tool option and leave the objects alone.
constexpr OptionRow kOptionRows[] = {
    {5005, ToolOption::kWallsWidth},  {5007, ToolOption::kWallsSide},
    {5008, ToolOption::kWallsHeight}, {5054, ToolOption::kFloorDepth},
    {5105, ToolOption::kRoofSlope},   {7005, ToolOption::kWindowsLow},
    {7006, ToolOption::kWindowsHigh}, {7007, ToolOption::kWindowsHeight},
};

// Null is how the panel declines an id that is not one of its values.
const OptionRow* FindOptionRow(std::int32_t id) {
  for (const OptionRow& r : kOptionRows)
    if (r.id == id) return &r;
  return nullptr;
}

// A value whose key says nothing (the clear commands go by kind alone).
template <class V>
V* Unkeyed(V* value) {
  value->key.Set("");
  return value;
}

// Stands for the command classes CmdSel, CmdClr and CmdEdit. A table row cannot carry a template
// argument, so ParamButton turns this value into the class in a switch.
enum class ParamCommand { kSel, kClr, kEdit };

// The buttons that write one value: its command, a new payload, the kind
// found or created afterwards, and the kind whose child gets the tool's
// height or depth first (0 none).
struct ButtonRow {
  std::int32_t id;
  ParamCommand command;
  // A function rather than a stored value, because the command takes ownership of its payload:
  // each press needs a new object, and the options must be read at the time of the press.
  ParamVal* (*payload)();
  // Handed to FindParamWraps after the command has been written; kFindOnly for the rows that take
  // a value away, so that clearing does not create a child.
  std::int32_t find;
  // ParamButton acts on kWallKind and kFloorKind here, the two kinds whose height or depth is a
  // parameter of the child and not part of the edge value.
  std::int32_t forward;
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. The stairs levels are absent because their payload depends on the pressed id, which
// these functions do not receive.
constexpr ButtonRow kButtonRows[] = {
    {5002, ParamCommand::kSel,
     []() -> ParamVal* {
       return new WallParamVal(OptionSide(), OptionReal(ToolOption::kWallsWidth));
     },
     kWallKind, kWallKind},
    // A wall value of no side and no width, set rather than cleared.
    {5003, ParamCommand::kSel, []() -> ParamVal* { return new WallParamVal; }, kFindOnly, 0},
    {kFlipId, ParamCommand::kEdit, []() -> ParamVal* { return new WallFlipSide; }, kWallKind, 0},
    {5052, ParamCommand::kSel, []() -> ParamVal* { return new FloorParamVal; }, kFloorKind,
     kFloorKind},
    {5053, ParamCommand::kClr, []() -> ParamVal* { return new FloorParamVal; }, kFindOnly, 0},
    {5102, ParamCommand::kSel,
     []() -> ParamVal* { return new RoofParamVal(OptionReal(ToolOption::kRoofSlope)); }, kRoofKind,
     0},
    {5103, ParamCommand::kSel, []() -> ParamVal* { return new RoofParamVal(kRightAngle); },
     kRoofKind, 0},
    {5104, ParamCommand::kClr, []() -> ParamVal* { return Unkeyed(new RoofParamVal(kRightAngle)); },
     kFindOnly, 0},
    {5151, ParamCommand::kClr, []() -> ParamVal* { return Unkeyed(new StairsParamVal(-1)); },
     kFindOnly, 0},
    {6002, ParamCommand::kSel, []() -> ParamVal* { return new PatchParamVal; }, kPatchKind, 0},
    {6003, ParamCommand::kClr, []() -> ParamVal* { return new PatchParamVal; }, kFindOnly, 0},
    {6052, ParamCommand::kSel, []() -> ParamVal* { return new ProfileParamVal; }, kProfileKind, 0},
    {6053, ParamCommand::kClr, []() -> ParamVal* { return new ProfileParamVal; }, kFindOnly, 0},
    {7002, ParamCommand::kSel,
     []() -> ParamVal* {
       // FromValues gives back a reference, hence the address taken of its result. It is fed the
       // "Bottom" and "Window Height" options; "Top" is not read for this button.
       return &(new WinLineParamVal)
                   ->FromValues(OptionReal(ToolOption::kWindowsLow),
                                OptionReal(ToolOption::kWindowsHeight));
     },
     kWinLineKind, 0},
    {7003, ParamCommand::kClr, []() -> ParamVal* { return new WinLineParamVal; }, kFindOnly, 0},
    {7052, ParamCommand::kSel, []() -> ParamVal* { return new WinFrameParamVal; }, kWinFrameKind,
     0},
    {7053, ParamCommand::kClr, []() -> ParamVal* { return new WinFrameParamVal; }, kFindOnly, 0},
};

const ButtonRow* FindButtonRow(std::int32_t id) {
  for (const ButtonRow& r : kButtonRows)
    if (r.id == id) return &r;
  return nullptr;
}

// Finds or creates the child of kind under every selected live plain NURBS
// object and, for a live own child, records a full change of it and calls
// call with its core object until a call answers true. The step opens
// before the first child is found: finding may create and delete children.
template <class Call>
bool ForwardToChildren(BScene& scene, Wraps& list, std::int32_t kind, const char* label,
                       Call&& call) {
  // Once a call has answered true, the loop still runs on so that the remaining objects get their
  // child found or created, but no further child is recorded or called.
  bool handled = false;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    Wrap<double>* w = list.Get(i);
    // The list was filled at activation, so an entry may have died since and is tested on each
    // pass.
    if (w == nullptr || !w->IsAlive() || w->kind != Wrap<double>::kPlainNurbs) continue;
    NObj* obj = w->GetNObjOfClassForEdit(NObj::kClassId);
    if (obj == nullptr) continue;
    // Opened at the first usable object and not before the loop, so a selection without any plain
    // NURBS object leaves no empty undo step behind.
    if (!scene.InCommand()) scene.UndoBegin(label, nullptr);
    // Held as a link for the rest of the pass, so that the child's life can still be tested before
    // it is used.
    const WrapLink child = NObj::FindParamWrap(*obj, kind);
    Wrap<double>* c = child.Get();
    if (handled || c == nullptr || !c->IsAlive() ||
        (c->kind != Wrap<double>::kParametric && c->kind != Wrap<double>::kPlainNurbs))
      continue;
    NObj* childObj = c->GetNObjForEdit();
    if (childObj == nullptr) continue;
    // Must come before the call, since the undo step has to hold the child's state from before the
    // change.
    scene.UndoFullChange(*c);
    handled = call(*childObj);
  }
  return handled;
}

// A change request of class Change: a default value of its kind carrying
// value in field.
template <class Change, class Kind>
ParamVal* NewChange(double Kind::*field, double value) {
  // Change must derive from Kind, as the field is named through the base.
  // NewChange<WallChangeWidht>(&WallParamVal::width, 0.2) gives a width change with 0.2 in width
  // and the other fields at their defaults. The caller owns the result until Write takes it over.
  auto* change = new Change;
  change->*field = value;
  return change;
}

// A command of class C carrying value (which it owns) to the selected
// plain NURBS objects; then the children of kind found or created.
template <class C>
void Write(SelNTool& tool, ParamVal* value) {
  // The command lives on the stack and owns the payload, so the caller must not use value once
  // this returns.
  C command;
  command.payload.Set(value);
  tool.WriteParamCmd(command);
}

template <class C>
void Send(SelNTool& tool, ParamVal* value, std::int32_t kind) {
  // The edges are written first, so the children are looked up or created when the edges already
  // carry the new value.
  Write<C>(tool, value);
  tool.FindParamWraps(kind);
}

// One real to the children's kChildParamId, as the panel would send it.
void ForwardValue(SelNTool& tool, double value, std::int32_t kind) {
  // A stand-alone Controls holding one value under one id lets a number from the tool options take
  // the same route as a field edit.
  SingleFltControl controls(kChildParamId, value);
  tool.ForwardSetParameter(controls, kChildParamId, kind);
}

}  // namespace

// All edge commands of the panel pass through here, which is why the undo step is opened in this
// place. Without a live scene, an attached kind and both wrap lists it returns before opening one.
void SelNTool::WriteParamCmd(Cell& command) {
  BScene* scene = GetBScene();
  if (scene == nullptr || !HasTool() || allWraps.Get() == nullptr || selWraps.Get() == nullptr)
    return;
  // The host opens its button step only after the button ran.
  if (!scene->InCommand()) scene->UndoBegin("SelNTool::WriteParamCmd()", nullptr);
  // Read once, so that all objects of the run are handled in the same edit mode. They also share
  // the one command and its payload.
  const std::int32_t mode = scene->GetEditMode();
  Wraps& list = *selWraps.Get();
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    Wrap<double>* w = list.Get(i);
    if (w != nullptr && w->IsAlive() && w->kind == Wrap<double>::kPlainNurbs)
      w->RebuildParamItems(&command, mode);
  }
}

// Called for its effect: the links found are dropped, and what remains is the child created where
// it was missing. It opens no undo step itself; the callers in this file first go through
// WriteParamCmd or ForwardToChildren, which do.
void SelNTool::FindParamWraps(std::int32_t kind) {
  if (GetBScene() == nullptr || !HasTool() || selWraps.Get() == nullptr) return;
  Wraps& list = *selWraps.Get();
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    Wrap<double>* w = list.Get(i);
    // Null covers an empty entry, a dead wrap and an object that is not of the NObj class; all are
    // skipped.
    NObj* obj = w != nullptr && w->IsAlive() ? w->GetNObjOfClassForEdit(NObj::kClassId) : nullptr;
    if (obj != nullptr) NObj::FindParamWrap(*obj, kind);
  }
}

void SelNTool::ForwardSetParameter(Controls& controls, std::int32_t id, std::int32_t kind) {
  BScene* scene = GetBScene();
  if (scene == nullptr || selWraps.Get() == nullptr) return;
  ForwardToChildren(*scene, *selWraps.Get(), kind, "SelNTool::ForwardSetParameter()",
                    [&](NObj& child) {
                      child.SetParameter(controls, id);
                      // Answering false keeps the loop going, so the parameter reaches the child
                      // of each selected object and not just the first.
                      return false;
                    });
}

bool SelNTool::ForwardCommand(std::int32_t id, std::int32_t kind) {
  BScene* scene = GetBScene();
  if (scene == nullptr || selWraps.Get() == nullptr) return false;
  // The child's own answer ends the calling: the first child that handles the button is the last
  // one asked.
  return ForwardToChildren(*scene, *selWraps.Get(), kind, "SelNTool::ForwardCommand()",
                           [&](NObj& child) { return child.ButtonCommand(id); });
}

// The ids given out here are the contract with the rest of the file: buttons must match
// kButtonRows or the ranges in ParamButton, fields must match kOptionRows.
void SelNTool::AddParamDescription(Controls& c) {
  BScene* scene = GetBScene();
  if (scene == nullptr) return;
  // Two independent scene states decide what may be shown: this one the wall to profile groups,
  // the next one the two window groups. The parameter-edit mode then picks one group among them.
  const bool param = scene->Query(Scene_IsCreatingParamObj::kClassId);
  const bool windows = scene->Query(Scene_IsCreatingWindows::kClassId);
  const std::int32_t mode = paramEditMode;
  c.AddGroup(4000, 0, "ParamEdge", 1);
  c.AddButton(4001, 4000, "Clear All Params");
  c.AddGroup(4002, 4000, "", 4);
  for (std::int32_t i = 0; i < kModeButtons; ++i) {
    const bool windowButton = kModeOfButton[i] == kWinLineKind || kModeOfButton[i] == kWinFrameKind;
    // Skipped buttons leave their ids unused instead of moving the others up. With just the window
    // state on, the row holds 4009 and 4010, and ParamButton still finds the right modes.
    if (windowButton ? windows : param)
      c.AddButton(kModeButtonFirst + i, 4002, kModeButtonLabels[i]);
  }
  if (param && mode == kWallKind) {
    c.AddGroup(5000, 4000, "Walls Param", 1);
    c.AddGroup(5001, 5000, "", 3);
    c.AddButton(5002, 5001, "Set   Walls");
    c.AddButton(5003, 5001, "Clear Walls");
    c.AddGroup(5004, 5000, "", 3);
    c.AddCycle(5007, 5004, "Wall", kWallSideItems, false);
    c.AddReal(5005, 5004, "", kUnitLength, kRealPlain, 0, kMax);
    c.AddButton(5006, 5004, "Flip");
    c.AddReal(5008, 5000, "Walls Height", kUnitLength, kRealPlain, 0, kMax);
    // The presets panels hang under the outer group 4000, beside the parameter group. Their
    // buttons are not in kButtonRows and are answered by PresetButton, which must use the same
    // library for the mode.
    Lib<WidthDistCell>::Get().AddPanel(c, 4000, "Width Lib");
  }
  if (param && mode == kFloorKind) {
    c.AddGroup(5050, 4000, "Floor Param", 1);
    c.AddGroup(5051, 5050, "", 3);
    c.AddButton(5052, 5051, "Set   Floor");
    c.AddButton(5053, 5051, "Clear Floor");
    c.AddReal(5054, 5050, "Floor Depth", kUnitLength, kRealPlain, 0, kMax);
    Lib<FloorDepthDistCell>::Get().AddPanel(c, 4000, "Depth Lib");
  }
  if (param && mode == kRoofKind) {
    c.AddGroup(5100, 4000, "Roof Param", 1);
    c.AddGroup(5101, 5100, "", 3);
    c.AddButton(5102, 5101, "Set Slope");
    c.AddButton(5103, 5101, "Set Slope 90");
    c.AddButton(5104, 5101, "Clear Roof");
    // The bounds are in radians, like the stored angle, although the unit shown is degrees.
    c.AddReal(5105, 5100, "Slope Angle", kUnitDegrees, kRealPlain, kSlopeMin, kSlopeMax);
    Lib<RoofSlopeOpt>::Get().AddPanel(c, 4000, "Slope Lib");
  }
  if (param && mode == kStairsKind) {
    c.AddGroup(5150, 4000, "Stairs Param", 1);
    c.AddButton(5151, 5150, "Clear Stairs");
    c.AddGroup(5152, 5150, "", 2);
    // Each level adds a pair to the two-column group: k = 3 gives "Set 3" with id 5156 and "Set
    // 3+" with id 5166.
    for (std::int32_t k = 0; k < kStairsLevels; ++k) {
      const std::string set = "Set " + std::to_string(k);
      c.AddButton(kStairsSetFirst + k, 5152, set.c_str());
      c.AddButton(kStairsPlusFirst + k, 5152, (set + "+").c_str());
    }
    Lib<StairsNurbsOpt>::Get().AddPanel(c, 4000, "Stairs Lib");
  }
  if (param && mode == kPatchKind) {
    c.AddGroup(6000, 4000, "Patch Param", 1);
    c.AddGroup(6001, 6000, "", 3);
    c.AddButton(6002, 6001, "Set   Patch");
    c.AddButton(6003, 6001, "Clear Patch");
  }
  if (param && mode == kProfileKind) {
    c.AddGroup(6050, 4000, "Profile Param", 1);
    c.AddGroup(6051, 6050, "", 3);
    c.AddButton(6052, 6051, "Set   Profile");
    c.AddButton(6053, 6051, "Clear Profile");
  }
  if (windows && mode == kWinLineKind) {
    c.AddGroup(7000, 4000, "Window Lines", 1);
    c.AddGroup(7001, 7000, "", 2);
    c.AddButton(7002, 7001, "Set   Lines");
    c.AddButton(7003, 7001, "Clear Lines");
    c.AddGroup(7004, 7000, "", 2);
    c.AddReal(7005, 7004, "Bottom", kUnitLength, kRealPlain, 0, kMax);
    c.AddReal(7006, 7004, "Top", kUnitLength, kRealPlain, 0, kMax);
    c.AddReal(7007, 7000, "Window Height", kUnitLength, kRealPlain, 0, kMax);
    // Both window modes show the same library; PresetButton sends its buttons to the children of
    // whichever mode is current.
    Lib<WindowsNurbsOpt>::Get().AddPanel(c, 4000, "Windows Lib");
  }
  if (windows && mode == kWinFrameKind) {
    c.AddGroup(7050, 4000, "Window Frames", 1);
    c.AddGroup(7051, 7050, "", 2);
    c.AddButton(7052, 7051, "Set   Frames");
    c.AddButton(7053, 7051, "Clear Frames");
    Lib<WindowsNurbsOpt>::Get().AddPanel(c, 4000, "Windows Lib");
  }
}

bool SelNTool::GetParamParameter(Controls& c, std::int32_t id) {
  // The list of presets belongs to the Choice base and is answered before the scene is looked at,
  // so it works without one.
  if (id == kLibRowsId) return Choice::GetParameter(c, id);
  // Without a live scene the row counts as not found, so all value ids are declined.
  const OptionRow* row = GetBScene() != nullptr ? FindOptionRow(id) : nullptr;
  if (row == nullptr || OptionValue(row->option) == nullptr) return false;
  if (row->option == ToolOption::kWallsSide)
    c.SetLong(id, OptionSide());
  else
    c.SetReal(id, OptionReal(row->option));
  return true;
}

bool SelNTool::SetParamParameter(Controls& c, std::int32_t id) {
  if (id == kLibRowsId) return Choice::SetParameter(c, id);
  const OptionRow* row = GetBScene() != nullptr ? FindOptionRow(id) : nullptr;
  if (row == nullptr) return false;
  const bool side = row->option == ToolOption::kWallsSide;
  // The tool option is written first, and if that fails nothing goes to the objects, so the panel
  // and the edges do not drift apart.
  if (side ? !SetOptionSide(c.GetLong(id)) : !SetOptionReal(row->option, c.GetReal(id)))
    return false;
  // Read back from the option, so the edges get the number that was stored. The side case does not
  // use it.
  const double value = OptionReal(row->option);
  // Width, side, slope and the window values belong to the edges and travel as CmdEdit. Wall
  // height and floor depth belong to the parametric children and go to their parameter 4050
  // instead.
  switch (id) {
    case 5005:
      Send<CmdEdit>(*this, NewChange<WallChangeWidht>(&WallParamVal::width, value), kWallKind);
      break;
    case 5007:
      Send<CmdEdit>(*this, new WallChangeSide(OptionSide(), 0.0), kWallKind);
      break;
    case 5008:
      ForwardSetParameter(c, kChildParamId, kWallKind);
      break;
    case 5054:
      ForwardSetParameter(c, kChildParamId, kFloorKind);
      break;
    case 5105:
      Send<CmdEdit>(*this, NewChange<RoofChangeSlope>(&RoofParamVal::slope, value), kRoofKind);
      break;
    case 7005:
      Send<CmdEdit>(*this, NewChange<WinLineChangeLow>(&WinLineParamVal::low, value), kWinLineKind);
      break;
    case 7006:
      Send<CmdEdit>(*this, NewChange<WinLineChangeHigh>(&WinLineParamVal::high, value),
                    kWinLineKind);
      break;
    case 7007:
      Send<CmdEdit>(*this, NewChange<WinLineChangeHeight>(&WinLineParamVal::height, value),
                    kWinLineKind);
      break;
    // Each id in kOptionRows has a case above, so this is not reached with the present table.
    default:
      break;
  }
  return true;
}

namespace {

// The buttons that need an attached kind: true when the id is one.
bool ParamButton(SelNTool& tool, std::int32_t id) {
  if (id >= kModeButtonFirst && id < kModeButtonFirst + kModeButtons) {
    // Switches the panel to another group and touches no object. Button 4005 has index 2 and
    // selects kRoofKind.
    tool.paramEditMode = kModeOfButton[id - kModeButtonFirst];
    return true;
  }
  if (id >= kStairsSetFirst && id < kStairsSetFirst + kStairsLevels) {
    // The level is the distance from the first id: 5158 - 5153 sends level 5.
    Send<CmdSel>(tool, new StairsParamVal(id - kStairsSetFirst), kStairsKind);
    return true;
  }
  if (id >= kStairsPlusFirst && id < kStairsPlusFirst + kStairsLevels) {
    // Same payload as the plain button, with the command class alone making the difference: 5167 -
    // 5163 sends level 4 by CmdSelPlus.
    Send<CmdSelPlus>(tool, new StairsParamVal(id - kStairsPlusFirst), kStairsKind);
    return true;
  }
  if (id == kClearAllId) {
    // No payload: every kind on the target edges; one for the whole run.
    static CmdClr clearAll;
    tool.WriteParamCmd(clearAll);
    tool.FindParamWraps(kFindOnly);
    return true;
  }
  // An id that matches no row is left for PresetButton.
  const ButtonRow* row = FindButtonRow(id);
  if (row == nullptr) return false;
  // "Flip" turns the tool's side the way it turns the edges' sides.
  if (id == kFlipId) {
    const std::int32_t s = OptionSide();
    // Left and Right change places, Center stays 2. A missing option reads as -1 and would become
    // 2, but SetOptionSide then has nothing to write to and refuses.
    SetOptionSide(s == 0 ? 1 : s == 1 ? 0 : 2);
  }
  // Owned by the command from the Write below on, so it is not touched after the switch.
  ParamVal* value = row->payload();
  switch (row->command) {
    case ParamCommand::kSel:
      Write<CmdSel>(tool, value);
      break;
    case ParamCommand::kClr:
      Write<CmdClr>(tool, value);
      break;
    case ParamCommand::kEdit:
      Write<CmdEdit>(tool, value);
      break;
  }
  // Runs after the edges are written and creates the child where needed, so the first press of
  // "Set   Walls" already gives the new child the tool's height.
  if (row->forward == kWallKind)
    ForwardValue(tool, OptionReal(ToolOption::kWallsHeight), kWallKind);
  if (row->forward == kFloorKind)
    ForwardValue(tool, OptionReal(ToolOption::kFloorDepth), kFloorKind);
  tool.FindParamWraps(row->find);
  return true;
}

// The presets panel of the parameter-edit mode, then the tools' shared
// buttons.
bool PresetButton(SelNTool& tool, std::int32_t id) {
  switch (tool.paramEditMode) {
    case kWallKind:
      // The preset is written into the option's own cell, so the cast must succeed before the
      // library is asked. When Command answers true, width->value is read as the chosen preset and
      // sent on to the edges.
      if (auto* width = dynamic_cast<WidthDistCell*>(OptionValue(ToolOption::kWallsWidth));
          width != nullptr && Lib<WidthDistCell>::Get().Command(tool, id, *width)) {
        Send<CmdEdit>(tool, NewChange<WallChangeWidht>(&WallParamVal::width, width->value),
                      kWallKind);
        return true;
      }
      break;
    case kFloorKind:
      if (auto* depth = dynamic_cast<FloorDepthDistCell*>(OptionValue(ToolOption::kFloorDepth));
          depth != nullptr && Lib<FloorDepthDistCell>::Get().Command(tool, id, *depth)) {
        // A depth is no edge value, so the preset goes straight to the children and no parameter
        // command is written.
        ForwardValue(tool, depth->value, kFloorKind);
        tool.FindParamWraps(kFloorKind);
        return true;
      }
      break;
    case kRoofKind:
      if (auto* slope = RoofSlope();
          slope != nullptr && Lib<RoofSlopeOpt>::Get().Command(tool, id, *slope)) {
        // Command works on the slope cell that OptionReal reads the angle from, so the angle must
        // be fetched after it and not before.
        Send<CmdSel>(tool, new RoofParamVal(OptionReal(ToolOption::kRoofSlope)), kRoofKind);
        return true;
      }
      break;
    case kStairsKind:
    case kWinLineKind:
    case kWinFrameKind:
      // These kinds keep no preset cell among the tool options used here; the button goes to the
      // children unchanged, and the first that knows it applies it.
      if (tool.ForwardCommand(id, tool.paramEditMode)) {
        tool.FindParamWraps(tool.paramEditMode);
        return true;
      }
      break;
    default:
      break;
  }
  // Reached when the mode has no presets, as with patch and profile, or when its library or
  // children did not take the id.
  return EditToolButtonCommand(tool, id);
}

}  // namespace

bool SelNTool::ParamButtonCommand(std::int32_t id) {
  // With no kind attached the panel's own buttons are passed over, and the id goes directly to the
  // presets and the shared edit-tool buttons.
  if (HasTool() && ParamButton(*this, id)) return true;
  return PresetButton(*this, id);
}
