/*
 * Holds the table of plug-ins and hands its rows to the host one at a time, in table order. A
 * row's kind selects the host call and which of the two creation pointers is used: object and
 * scene hook rows pass an allocation function on, while message, command and tool rows have their
 * one instance built during the registration. The same table answers which tools hear of host
 * changes, so a new tool row is registered and notified with no further code here.
 */
#include "c4d/HostPlugins.h"

#include <cstddef>

#include "c4d/AddCommandData.h"
#include "c4d/C4dMessageObj.h"
#include "c4d/C4dSysIO.h"
#include "c4d/EditNurbsData.h"
#include "c4d/HostPlacement.h"
#include "c4d/NurbsData.h"
#include "c4d/ParamNurbsData.h"
#include "c4d/QuarnHookData.h"
#include "c4d/SplineToNurbsData.h"
#include "c4d/ToolPlugins.h"
#include "cinema/AutoBitmap.h"
#include "cinema/CommandData.h"
#include "cinema/HostIds.h"
#include "cinema/MessageData.h"
#include "cinema/Registration.h"
#include "cinema/ToolData.h"
#include "maxon/HString.h"

namespace cinema {

namespace {

// The kind decides which fields of a row Register reads. A kind added here needs its own case
// there, or its rows end at the final false.
enum class Kind { kMessage, kSceneHook, kObject, kCommand, kTool };

// One registration: what the host shows and stores, and how the plug-in
// object comes to be (an allocation function, or a message, command or tool
// object of the row's kind).
struct Row {
  Kind kind;
  // The id given to the host; for tool rows it is also what IsNotifiedTool compares.
  std::int32_t id;
  const char* name;
  std::int32_t info;
  // Read for object, command and tool rows, which all name a picture.
  const char* icon;  // null: none
  // Read for command and tool rows: commands give an empty string, tools a line of text.
  const char* help;  // null: none
  // Set for object and scene hook rows, null in the others. The pointer itself goes to the host,
  // so registering such a row builds no object.
  DataAllocator allocate;
  // Set for message, command and tool rows, null in the others. Register calls it once per row,
  // and it gives null when the host refuses the memory.
  BaseData* (*make)();
};

// Gives every class a function of one signature, so that the constexpr table can hold its address.
// The result is converted to BaseData here and cast down again in Register with static_cast, which
// tests nothing at run time: T must derive from the plug-in class that the row's kind stands for.
template <class T>
BaseData* Make() {
  return PlaceInHost<T>();
}

constexpr std::int32_t kHookInfo = 0x30000001;
constexpr std::int32_t kPlainNurbsInfo = 0x484;
// Generators of point objects, hidden from the plug-in menu; the
// architectural ones take their children as input, the walls are also
// uniquely enumerated.
constexpr std::int32_t kParamInfo = 0x10000404;
// Differs from kParamInfo by one bit: 0x10000404 | 0x8 = 0x1000040C.
constexpr std::int32_t kParamChildrenInfo = 0x1000040C;
// Adds one more bit to the value above: 0x1000040C | 0x80 = 0x1000048C. The plain NURBS value
// 0x484 has that bit as well.
constexpr std::int32_t kWallsInfo = 0x1000048C;

// In registration order. A tool is one row here and its class one line in
// ToolPlugins.h.
constexpr Row kRows[] = {
    {Kind::kMessage, kMessagePluginId, "", 0, nullptr, nullptr, nullptr, &Make<C4dMessageObj>},
    {Kind::kSceneHook, kSceneHookId, "QuarnSceneHook", kHookInfo, nullptr, nullptr,
     &QuarnHookData::Alloc, nullptr},
    {Kind::kObject, kPlainNurbsType, "#$00 Nurbs", kPlainNurbsInfo, "quarn_nurbs.png", nullptr,
     &EditNurbsData::Alloc, nullptr},
    {Kind::kObject, 1061133, "Flat Patch", kParamInfo, "quarn_flatpatch.png", nullptr,
     &FlatPatchNurbsData::Alloc, nullptr},
    {Kind::kObject, 1059950, "Profile", kParamInfo, "quarn_profile.png", nullptr,
     &ProfileNurbsData::Alloc, nullptr},
    {Kind::kObject, 1059951, "Engraver", kParamInfo, "quarn_engraver.png", nullptr,
     &ExtrudeNurbsData::Alloc, nullptr},
    {Kind::kCommand, 1057912, "#$01 Spline To Nurbs", 0, "quarn_spline_to_nurbs.png", "",
     nullptr, &Make<SplineToNurbsData>},
    {Kind::kCommand, 1061155, "#$02 Add Flat Patch", 0, "quarn_flatpatch.png", "", nullptr,
     &Make<AddFlatPatchNurbsData>},
    {Kind::kCommand, 1060320, "#$02 Add Profile", 0, "quarn_profile.png", "", nullptr,
     &Make<AddProfileNurbsData>},
    {Kind::kCommand, 1060321, "#$03 Add Engraver", 0, "quarn_engraver.png", "", nullptr,
     &Make<AddExtrudeNurbsData>},
    {Kind::kObject, 1060426, "Floor", kParamChildrenInfo, "quarn_floor.png", nullptr,
     &FloorNurbsData::Alloc, nullptr},
    {Kind::kObject, 1060424, "Walls", kWallsInfo, "quarn_wall.png", nullptr, &WallsNurbsData::Alloc,
     nullptr},
    {Kind::kObject, 1060425, "Windows", kParamChildrenInfo, "quarn_window.png", nullptr,
     &WindowsNurbsData::Alloc, nullptr},
    {Kind::kObject, 1060427, "Roof", kParamChildrenInfo, "quarn_ngon_roof.png", nullptr,
     &RoofNurbsData::Alloc, nullptr},
    {Kind::kObject, 1060430, "Stairs", kParamChildrenInfo, "quarn_rect_stair.png", nullptr,
     &StairsNurbsData::Alloc, nullptr},
    {Kind::kCommand, 1060560, "#$04 Add Floor", 0, "quarn_floor.png", "", nullptr,
     &Make<AddFloorNurbsData>},
    {Kind::kCommand, 1060558, "#$05 Add Walls", 0, "quarn_wall.png", "", nullptr,
     &Make<AddWallsNurbsData>},
    {Kind::kCommand, 1060559, "#$06 Add Windows", 0, "quarn_window.png", "", nullptr,
     &Make<AddWindowsNurbsData>},
    {Kind::kCommand, 1060561, "#$07 Add Roof", 0, "quarn_ngon_roof.png", "", nullptr,
     &Make<AddRoofNurbsData>},
    {Kind::kCommand, 1060564, "#$08 Add Stairs", 0, "quarn_rect_stair.png", "", nullptr,
     &Make<AddStairsNurbsData>},
    {Kind::kTool, 1056589, "#$20 Point", 0, "quarn_point.png", "Create Point 2027.00 c4d BETA",
     nullptr, &Make<PointNToolData>},
    {Kind::kTool, 1056290, "#$21 Line", 0, "quarn_line.png", "Create Line 2027.00 c4d BETA",
     nullptr, &Make<LineNToolData>},
    {Kind::kTool, 1056590, "#$22 Rectangle", 0, "quarn_rect.png",
     "Create Rectangle 2027.00 c4d BETA", nullptr, &Make<RectNToolData>},
    {Kind::kTool, 1056591, "#$23 Circle", 0, "quarn_circle.png", "Create Circle 2027.00 c4d BETA",
     nullptr, &Make<CircleNToolData>},
    {Kind::kTool, 1056592, "#$24 Arc", 0, "quarn_arc.png", "Create Arc 2027.00 c4d BETA", nullptr,
     &Make<ArcNToolData>},
    {Kind::kTool, 1060349, "#$30 Point Select NURBS", 0, "quarn_pnt_sel.png",
     "Point Select NURBS 2027.00 c4d BETA", nullptr, &Make<PntSelNToolData>},
    {Kind::kTool, 1060350, "#$31 Rectangle Select NURBS", 0, "quarn_rect_sel.png",
     "Rectangle Select NURBS 2027.00 c4d BETA", nullptr, &Make<RectSelNToolData>},
    {Kind::kTool, 1060351, "#$32 Lasso Select NURBS", 0, "quarn_lasso_sel.png",
     "Lasso Select NURBS 2027.00 c4d BETA", nullptr, &Make<LassoSelNToolData>},
    {Kind::kTool, 1058789, "#$41 Connect", 0, "quarn_join.png", "Connect Nurbs 2027.00 c4d BETA",
     nullptr, &Make<JoinNToolData>},
    {Kind::kTool, 1058790, "#$42 Separate", 0, "quarn_explode.png",
     "Separate Nurbs 2027.00 c4d BETA", nullptr, &Make<ExplodeNToolData>},
    {Kind::kTool, 1058783, "#$43 Divide", 0, "quarn_divide.png", "Divide Nurbs 2027.00 c4d BETA",
     nullptr, &Make<DivideNToolData>},
    {Kind::kTool, 1058785, "#$44 Minimize", 0, "quarn_minimize.png",
     "Minimize Nurbs 2027.00 c4d BETA", nullptr, &Make<MinimizeNToolData>},
    {Kind::kTool, 1058786, "#$45 Refine", 0, "quarn_refine.png", "Refine Nurbs 2027.00 c4d BETA",
     nullptr, &Make<RefineNToolData>},
    {Kind::kTool, 1058784, "#$46 Offset", 0, "quarn_offset.png", "Offset Nurbs 2027.00 c4d BETA",
     nullptr, &Make<OffsetNToolData>},
    {Kind::kTool, 1058787, "#$47 Round", 0, "quarn_fillet.png", "Round Nurbs 2027.00 c4d BETA",
     nullptr, &Make<RoundNToolData>},
    {Kind::kTool, 1057629, "#$50 Drag Alt-W", 0, "quarn_drag.png", "Drag Tool 2027.00 c4d BETA",
     nullptr, &Make<DragNToolData>},
    {Kind::kTool, 1057630, "#$51 Move Alt-E", 0, "quarn_move.png", "Move Tool 2027.00 c4d BETA",
     nullptr, &Make<MoveNToolData>},
    {Kind::kTool, 1057631, "#$52 Rotate Alt-R", 0, "quarn_rotate.png",
     "Rotate Tool 2027.00 c4d BETA", nullptr, &Make<RotateNToolData>},
    {Kind::kTool, 1057632, "#$53 Scale Alt-T", 0, "quarn_scale.png", "Scale Tool 2027.00 c4d BETA",
     nullptr, &Make<ScaleNToolData>},
};

// Table text becomes a host string only at registration, which lets the rows stay compile-time
// constants of plain char pointers.
maxon::HString Host(const char* text) {
  return C4dSysIO::MakeHostString(maxon::HString(), text);
}

// Makes the host call for one row and returns the host's answer unchanged. The name is converted
// up front because every kind passes it.
bool Register(const Row& row) {
  const maxon::HString name = Host(row.name);
  switch (row.kind) {
    case Kind::kMessage:
      return RegisterMessagePlugin(row.id, name, row.info, static_cast<MessageData*>(row.make()));
    case Kind::kSceneHook:
      return RegisterSceneHookPlugin(row.id, name, row.info, row.allocate, kSceneHookPriority, 0);
    case Kind::kObject: {
      // The braces around this case are needed: without them the later case labels would jump past
      // the icon's initialisation, which does not compile. The bitmap lives until the host call
      // has returned.
      const AutoBitmap icon(Host(row.icon));
      return RegisterObjectPlugin(row.id, name, row.info, row.allocate, maxon::HString(), icon, 0);
    }
    case Kind::kCommand: {
      const AutoBitmap icon(Host(row.icon));
      return RegisterCommandPlugin(row.id, name, row.info, icon, Host(row.help),
                                   static_cast<CommandData*>(row.make()));
    }
    case Kind::kTool: {
      const AutoBitmap icon(Host(row.icon));
      return RegisterToolPlugin(row.id, name, row.info, icon, Host(row.help),
                                static_cast<ToolData*>(row.make()));
    }
  }
  // Every enumerator returns inside the switch, so this is reached only by a kind without a case.
  return false;
}

}  // namespace

// The kind is tested along with the id, so commands and objects answer false: 1056589, a tool row,
// gives true, while 1057912, a command row, gives false.
bool IsNotifiedTool(std::int32_t id) {
  // The host's own tool has no row in the table, so it is matched separately.
  if (id == kHostToolSecond) return true;
  for (const Row& row : kRows)
    if (row.kind == Kind::kTool && row.id == id) return true;
  return false;
}

bool RegisterHostPlugins() {
  bool ok = true;
  // Register stands left of && so that it runs for every row. With ok first, one refusal would
  // short-circuit the rest: if the second row is refused, the third is still registered and the
  // final answer is false.
  for (const Row& row : kRows) ok = Register(row) && ok;
  return ok;
}

}  // namespace cinema
