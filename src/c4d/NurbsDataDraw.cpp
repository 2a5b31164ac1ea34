// The object draw of our objects and their box: the model in the document's
// editing-mode display with its analysis overlays, the debug displays, the
// core object's overlay and the workplane axes.
#include <cstdint>

#include "c4d/C4dViewport.h"
#include "c4d/HostVec.h"
#include "c4d/NurbsData.h"
#include "c4d/NurbsDebug.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/HostObjectArray.h"
#include "cinema/ParamValue.h"
#include "cinema/View.h"
#include "geom/Box3.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "options/NurbsObjOpt.h"
#include "options/Opt.h"
#include "scene/DrawBoxEdges.h"

namespace cinema {

namespace {

// The detail of the object draw's curves unless the object sets one.
constexpr std::int32_t kDrawDetail = 8;
constexpr std::int32_t kAxisPixels = 50;
// The analysis switches kept in the object's own container.
constexpr std::int32_t kSwitchIds[] = {1101, 1102, 1103, 1105, 1106, 1108,
                                       1109, 1110, 1111, 1113, 1114};
// The groups that follow the output geometry: surfaces, then curves.
constexpr std::int32_t kOutputSwitchIds[] = {1105, 1106, 1108, 1109, 1110, 1111, 1113, 1114};

// The fallback answers both for a failed query and for an empty value, while a stored zero comes
// back as zero. So the enabled test in Draw can pass 1 and treat an unset parameter as on.
std::int32_t ObjectInt(HostObject* object, std::int32_t id, std::int32_t fallback) {
  ParamValue v;
  return object->GetParameter(ElemId(id), v) && !v.IsNone() ? v.GetInt32() : fallback;
}

std::int32_t ViewInt(const View& view, std::int32_t id) {
  ParamValue v;
  return view.GetParameter(ElemId(id), v) ? v.GetInt32() : 0;
}

std::int32_t DocumentMode(const Document& document) {
  ParamValue v;
  return document.GetParameter(ElemId(kDocMode), v) ? v.GetInt32() : 0;
}

// Goes from the option store through its object block to the debug block. A null at any step gives
// null, and Draw then leaves the debug displays out.
const DebugNurbsOpt* DebugOptions() {
  Opt* store = OptHolder().Get();
  const NurbsObjOpt* block =
      store != nullptr ? store->MemberValue<NurbsObjOpt>(Opt::kNurbsObj) : nullptr;
  return block != nullptr ? block->MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt) : nullptr;
}

}  // namespace

// The box becomes a centre and half extents: corners (0,0,0) and (4,2,2) give the centre (2,1,1)
// and the half size (2,1,1). Without a core, a box or a place for both results the base class
// answers instead.
void NurbsData::GetDimension(HostObject* object, maxon::HVec3* centre, maxon::HVec3* halfSize) {
  const NObj* core = GetNObj();
  Box3<double> box;
  if (core == nullptr || centre == nullptr || halfSize == nullptr || !core->GetBox(box)) {
    ObjectData::GetDimension(object, centre, halfSize);
    return;
  }
  *centre = ToHost((box.min + box.max) * 0.5);
  *halfSize = ToHost((box.max - box.min) * 0.5);
}

std::int32_t NurbsData::Draw(HostObject* object, std::int32_t pass, View* view, DrawInfo* info) {
  // A nonzero host-draw parameter of the view gives the whole pass to the base class, as do other
  // passes and null arguments.
  if ((pass != kDrawPassObject && pass != kDrawPassHandles) || object == nullptr ||
      view == nullptr || ViewInt(*view, kViewParamHostDraw) != 0)
    return ObjectData::Draw(object, pass, view, info);
  Document* document = object->GetDocument();
  view->Prepare();
  // The handles pass gets only the view preparation. The model is drawn in the object pass alone,
  // so it does not appear twice.
  if (pass == kDrawPassHandles) return kDrawSkip;
  if (ObjectInt(object, kParamEnabled, 1) == 0) return kDrawSkip;
  NObj* core = EditNObj();
  Nurbs* model = core != nullptr ? core->cache.model.Get() : nullptr;
  // The early returns all lie above this allocation, so the single release near the end covers
  // every path. A failed allocation leaves the index at -1, and the object is drawn as unselected.
  HostObjectArray* active = document != nullptr ? AllocObjectArray() : nullptr;
  if (document != nullptr && model != nullptr) {
    std::int32_t index = -1;
    if (active != nullptr) {
      document->GetActiveObjects(active, kActiveChildren, kTypeAny);
      index = active->IndexOf(object);
    }
    const CSys<double> frame = FromHost(object->GetMg());
    C4dViewport viewport;
    viewport.curveSteps = kDrawDetail;
    viewport.Update(view, frame.origin);
    // Zero, which is also the answer for an unset parameter, keeps kDrawDetail.
    const std::int32_t detail = ObjectInt(object, NObj::kIdNurbsDiv, 0);
    if (detail != 0) viewport.curveSteps = detail;

    NurbsCache& cache = core->cache;
    const std::int32_t output = ObjectInt(object, NObj::kIdCurSur, 0);
    OverlayState state;
    state.model = model;
    state.frame = frame;
    // The state borrows the cache's arrays and does not own them; it is used only within this
    // draw.
    state.pointSelection = &cache.pointSelection.array;
    state.edgeSelection = &cache.edgeSelection.array;
    state.elementSelection = &cache.elementSelection.array;
    state.params = &cache.params;
    state.selected = index >= 0;
    state.documentMode = DocumentMode(*document);
    state.surfaceOutput = output != 0;
    // Switches are read for a selected object only, since DrawOverlays returns before its analysis
    // part when the object is not selected.
    if (state.selected) {
      state.analyze = ObjectInt(object, NObj::kIdAnalyze, 0) != 0;
      state.showAnalyze = NObj::StoreSwitchOn(NurbsObjOpt::kShowAnalyze);
      if (state.analyze)
        for (const std::int32_t id : kSwitchIds) state.SetSwitch(id, ObjectInt(object, id, 0) != 0);
      // Neither curves nor surfaces: no output group.
      if (output != 0 && output != 1)
        for (const std::int32_t id : kOutputSwitchIds) state.SetSwitch(id, false);
    }
    DrawOverlays(viewport, state);
    if (state.selected) {
      if (NObj::StoreSwitchOn(NurbsObjOpt::kShowDebug)) {
        if (const DebugNurbsOpt* options = DebugOptions())
          DrawNurbsDebug(NurbsDebugCtx{viewport, *model, *options, frame});
      }
      core->Draw(viewport, 0);
      // The axis parameter counts only while the flat switch is on; otherwise the index is 6
      // whatever axis is set.
      const std::int32_t viewIndex = ObjectInt(object, NObj::kIdPortAxisFlat, 0) != 0
                                         ? AxisPlaneIndex(ObjectInt(object, NObj::kIdPortAxis, 0))
                                         : 6;
      DrawBoxEdges(viewport, frame, viewIndex, -1, kAxisPixels);
    }
  }
  if (active != nullptr) FreeObjectArray(active);
  return ObjectData::Draw(object, kDrawPassObject, view, info);
}

}  // namespace cinema
