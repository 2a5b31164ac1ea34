// The test plug-in library: every module whole, with this start in place
// of the product's. It registers the plain NURBS object, the scene hook, a
// tool plug-in per test core tool and the fixture commands, and lets hover
// read the host's keyboard.
#include <cstdint>
#include <vector>

#include "c4d/C4dScene.h"
#include "c4d/C4dSysIO.h"
#include "c4d/EditNurbsData.h"
#include "c4d/HostPlacement.h"
#include "c4d/NurbsData.h"
#include "c4d/QuarnHookData.h"
#include "c4d/plugin/TestArcTool.h"
#include "c4d/plugin/TestArrayTool.h"
#include "c4d/plugin/TestChainTool.h"
#include "c4d/plugin/TestCircTool.h"
#include "c4d/plugin/TestPointTool.h"
#include "c4d/plugin/TestRectTool.h"
#include "c4d/plugin/TestSelTool.h"
#include "c4d/plugin/TestTools.h"
#include "c4d/plugin/TestTransformTools.h"
#include "c4d/plugin/TestVectorTool.h"
#include "cinema/CommandData.h"
#include "cinema/Document.h"
#include "cinema/HostEvents.h"
#include "cinema/HostObject.h"
#include "cinema/PluginEntry.h"
#include "cinema/Registration.h"
#include "element/Nurbs.h"
#include "model/NurbsCache.h"
#include "options/Opt.h"
#include "support/ProfileRails.h"
#include "system/SysIO.h"

namespace c4dplug {
namespace {

// This id and the tool and command ids below have to stay distinct from one another, because
// PluginStart passes each of them to a registration call of its own.
constexpr std::int32_t kHookId = 1057872;
constexpr std::int32_t kHookPriority = 1000;
// Test plug-in ids of our own.
constexpr std::int32_t kRectToolId = 1039600;
constexpr std::int32_t kDragToolId = 1039601;
constexpr std::int32_t kLineToolId = 1039602;
constexpr std::int32_t kRotateToolId = 1039603;
constexpr std::int32_t kDragHoverToolId = 1039604;
constexpr std::int32_t kChainToolId = 1039605;
// The ids 1039610 to 1039612 belong to commands, which run once per call through Execute. The ids
// around them belong to tools.
constexpr std::int32_t kRectCurvesId = 1039610;
constexpr std::int32_t kLiftPlaneId = 1039611;
constexpr std::int32_t kDepthShownId = 1039612;
// From here on the numbers do not follow the order of declaration: 1039660 stands before 1039656,
// and 1039650 comes last. Compare a new id with the whole list, not just with the last entry.
constexpr std::int32_t kRectangleToolId = 1039645;
constexpr std::int32_t kSelToolId = 1039646;
constexpr std::int32_t kRectSelToolId = 1039647;
constexpr std::int32_t kCircleToolId = 1039660;
constexpr std::int32_t kPointToolId = 1039656;
constexpr std::int32_t kArrayToolId = 1039657;
constexpr std::int32_t kScaleToolId = 1039653;
constexpr std::int32_t kMoveToolId = 1039654;
constexpr std::int32_t kArcToolId = 1039650;

using V3 = Vec3<double>;

// Two closed four-line rectangles on the ground plane, written into the
// active plain NURBS object's model.
class RectCurvesCommand final : public cinema::CommandData {
 public:
  // Checks everything before it allocates, so the early return has nothing to release. Returns
  // true only after the model has been placed in the cache and written.
  bool Execute(cinema::Document* document, cinema::GeModalDialog*) override {
    // A null document is treated like a document without an active object, so both cases end in
    // the same console line below.
    cinema::HostObject* object = document != nullptr ? document->GetActiveObject() : nullptr;
    // The dynamic_cast also turns away an active object of another kind: its node data is not an
    // EditNurbsData, so data is null and nothing is written to it.
    auto* data =
        object != nullptr ? dynamic_cast<cinema::EditNurbsData*>(object->GetNodeData()) : nullptr;
    if (data == nullptr) {
      Say("Test Rect Curves: no plain NURBS object active");
      return false;
    }
    auto* model = new Nurbs;
    // All corners keep y at 0. The first rectangle spans 4 by 2 from the origin and the second 2
    // by 3 from x = 6, which leaves a gap of 2 units, so the two outlines never touch. The closing
    // flag stands in for repeating the first corner, hence four points for four sides.
    railfix::AddPolyline(*model, {V3{0, 0, 0}, V3{4, 0, 0}, V3{4, 0, 2}, V3{0, 0, 2}}, true);
    railfix::AddPolyline(*model, {V3{6, 0, 0}, V3{8, 0, 0}, V3{8, 0, 3}, V3{6, 0, 3}}, true);
    NurbsCache& cache = data->core.cache;
    // The new count is one above the cache's present one, for example 8 after 7, so that a reader
    // comparing counts can tell this model from the one before it.
    cache.SetModel(model, cache.changeCounter + 1, nullptr, nullptr, nullptr, 0, nullptr);
    // The order matters: the cache has to hold the new model before WriteCache runs for the
    // object, and the event comes last so that the host updates from the finished state.
    data->WriteCache(object);
    cinema::EventAdd(0);
    Say("Test Rect Curves: " + std::to_string(model->elements.GetCount()) + " curves");
    return true;
  }
};

// The active choice's construction sub-tool, or null with a console line
// for the command named.
CsTool* ActiveCsTool(cinema::Document* document, const char* command) {
  // Walks from document to scene to active choice to tool. A null at the scene or the choice is
  // carried down to tool, so one message covers every way of finding nothing.
  cinema::C4dScene* scene = cinema::GetScene(document);
  Choice* choice = scene != nullptr ? scene->focus.GetActiveChoice() : nullptr;
  // A choice may be active with a tool that is not a CsTool. The cast makes that null too, so
  // callers need only the one null check.
  auto* tool = choice != nullptr ? dynamic_cast<CsTool*>(choice->GetToolForEdit()) : nullptr;
  if (tool == nullptr) Say(std::string(command) + ": no construction tool active");
  return tool;
}

// Lifts the active tool's working plane 5 units along its normal, in place.
class LiftPlaneCommand final : public cinema::CommandData {
 public:
  bool Execute(cinema::Document* document, cinema::GeModalDialog*) override {
    CsTool* tool = ActiveCsTool(document, "Test Lift Plane");
    if (tool == nullptr) return false;
    // A reference, so SetFrame below changes the tool's own plane. The frame f is a separate
    // value, and changing its origin has no effect on the tool until it is handed back.
    BUcs& ucs = tool->WorkUcs();
    CSys<double> f = ucs.GetCSys();
    // With origin (1, 2, 3) and zAxis (0, 1, 0) the new origin is (1, 7, 3). The step starts from
    // the current origin, so running the command twice lifts the plane by 10. The distance is 5
    // units only while zAxis has length 1.
    f.origin = f.origin + f.zAxis * 5.0;
    // The view index is passed back as it was read, so that only the frame changes.
    ucs.SetFrame(f, ucs.GetViewIndex());
    Say("Test Lift Plane: origin (" + Num(f.origin.x) + ", " + Num(f.origin.y) + ", " +
        Num(f.origin.z) + ")");
    return true;
  }
};

// Shows the active tool's depth handle ("DepthType" 1) at depth 100, both
// marked changed.
class DepthShownCommand final : public cinema::CommandData {
 public:
  bool Execute(cinema::Document* document, cinema::GeModalDialog*) override {
    CsTool* tool = ActiveCsTool(document, "Test Depth Shown");
    if (tool == nullptr) return false;
    // Both writes go through EditValue, which is what marks the members changed. The static_casts
    // are unchecked: the member at kDepthType has to be an EnumICell and the one at kDepth a
    // DblCell.
    static_cast<EnumICell*>(tool->MemberTagAt(CsTool::kDepthType)->EditValue())->Set(1);
    static_cast<DblCell*>(tool->MemberTagAt(CsTool::kDepth)->EditValue())->value = 100;
    // Sent after both writes, so the update it asks for finds the handle type and the depth
    // together.
    cinema::EventAdd(0);
    return true;
  }
};

}  // namespace
}  // namespace c4dplug

// Entry point that the host calls when it loads the plug-in. The services and the option store are
// set up before the first registration, and the result is true only if every registration
// succeeded.
bool PluginStart() {
  using namespace c4dplug;
  // The system services, and with them the host's keyboard for hover.
  cinema::GetSysIO();
  // The option store at its defaults, as the product's start loads one:
  // the command bar binds its buttons to it.
  if (OptHolder().Get() == nullptr) OptHolder().Set(new Opt);
  // This result starts the chain. A failure here makes the whole start answer false, yet the
  // registrations below are still attempted.
  bool ok = RegisterTestToolClasses();
  // The call stands to the left of && so that it runs whatever ok already holds. Written the other
  // way round, the first failure would skip all later registrations. If this one fails, the tools
  // are still registered and the false is carried through to the return.
  ok = cinema::RegisterObjectPlugin(cinema::kPlainNurbsType, "#$00 Nurbs", 0,
                                    &cinema::EditNurbsData::Alloc, "", nullptr, 0) &&
       ok;
  // The object and the scene hook hand over an Alloc function, from which the host makes instances
  // as it needs them. The tools and commands below hand over one instance made at registration.
  ok = cinema::RegisterSceneHookPlugin(kHookId, "QuarnSceneHook", 0, &cinema::QuarnHookData::Alloc,
                                       kHookPriority, 0) &&
       ok;
  // TestToolData serves the rect, line and drag plug-ins. They differ in the name passed and in
  // the flag, which the drag tool leaves at its default.
  ok = cinema::RegisterToolPlugin(kRectToolId, "Test Rect Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<TestToolData>("RectNTool", true)) &&
       ok;
  ok = cinema::RegisterToolPlugin(kLineToolId, "Test Line Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<TestToolData>("LineNTool", true)) &&
       ok;
  ok = cinema::RegisterToolPlugin(kDragToolId, "Test Drag Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<TestToolData>("DragNTool")) &&
       ok;
  ok = cinema::RegisterToolPlugin(kRotateToolId, "Test Rotate Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<RotateToolData>()) &&
       ok;
  ok = cinema::RegisterToolPlugin(kDragHoverToolId, "Test Drag Hover Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<DragHoverToolData>()) &&
       ok;
  ok = cinema::RegisterCommandPlugin(kRectCurvesId, "Test Rect Curves", 0, nullptr, "",
                                     cinema::PlaceInHost<RectCurvesCommand>()) &&
       ok;
  ok = cinema::RegisterCommandPlugin(kLiftPlaneId, "Test Lift Plane", 0, nullptr, "",
                                     cinema::PlaceInHost<LiftPlaneCommand>()) &&
       ok;
  ok = cinema::RegisterCommandPlugin(kDepthShownId, "Test Depth Shown", 0, nullptr, "",
                                     cinema::PlaceInHost<DepthShownCommand>()) &&
       ok;
  // Passes the same name as kRectToolId does, but to another data class and under another id, so
  // both tools can be registered side by side.
  ok = cinema::RegisterToolPlugin(kRectangleToolId, "Test Rectangle Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<TestRectToolData>("RectNTool")) &&
       ok;
  ok = cinema::RegisterToolPlugin(kChainToolId, "Test Chain Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<ChainToolData>()) &&
       ok;
  ok = cinema::RegisterToolPlugin(kArcToolId, "Test Arc Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<TestArcToolData>("ArcNTool")) &&
       ok;
  // One data class serves both selection tools: this one takes the default constructor, the next
  // one passes a name.
  ok = cinema::RegisterToolPlugin(kSelToolId, "Test Selection Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<TestSelToolData>()) &&
       ok;
  ok = cinema::RegisterToolPlugin(kRectSelToolId, "Test Rectangle Selection Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<TestSelToolData>("RectSelNTool")) &&
       ok;
  ok = cinema::RegisterToolPlugin(kCircleToolId, "Test Circle Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<CircToolData>()) &&
       ok;
  ok = cinema::RegisterToolPlugin(kPointToolId, "Test Point Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<PointToolData>()) &&
       ok;
  ok = cinema::RegisterToolPlugin(kArrayToolId, "Test Array Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<ArrayToolData>()) &&
       ok;
  ok = cinema::RegisterToolPlugin(kScaleToolId, "Test Scale Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<ScaleToolData>()) &&
       ok;
  ok = cinema::RegisterToolPlugin(kMoveToolId, "Test Move Tool", 0, nullptr, "",
                                  cinema::PlaceInHost<MoveToolData>()) &&
       ok;
  return ok;
}
