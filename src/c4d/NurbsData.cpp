#include "c4d/NurbsData.h"

#include <atomic>
#include <typeinfo>

#include "c4d/C4dScene.h"
#include "c4d/C4dWrap.h"
#include "c4d/NurbsToHost.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"

namespace cinema {

namespace {

// The object's parameter as the host reads it; the core object's member
// where the object's container holds none.
std::int32_t IntParameter(HostObject* object, const NObj& core, std::int32_t id,
                          std::int32_t member) {
  ParamValue v;
  if (object != nullptr && object->GetParameter(ElemId(id), v) && !v.IsNone()) return v.GetInt32();
  return core.GetInt(member);
}

double RealParameter(HostObject* object, const NObj& core, std::int32_t id, std::int32_t member) {
  ParamValue v;
  if (object != nullptr && object->GetParameter(ElemId(id), v) && !v.IsNone()) return v.GetReal();
  return core.GetReal(member);
}

// Releases the previous cache and takes the new one (may be null).
void Replace(HostObject*& cache, HostObject* made) {
  if (cache != nullptr) FreeObject(cache);
  cache = made;
}

}  // namespace

bool NurbsData::OutputsSurfaces(HostObject* object) const {
  const NObj* core = GetNObj();
  return core != nullptr && IntParameter(object, *core, NObj::kIdCurSur, NObj::kCurSur) == 1;
}

NurbsData::~NurbsData() {
  Replace(polygonCache, nullptr);
  Replace(splineCache, nullptr);
  master.Release();
}

HostObject* NurbsData::GetVirtualObjects(HostObject* object, HierarchyHelp*) {
  const NObj* core = GetNObj();
  const Nurbs* model = core != nullptr ? core->cache.model.Get() : nullptr;
  if (model == nullptr) return nullptr;
  const std::int32_t counter = core->cache.changeCounter;
  // The stamp first: an unchanged model needs no parameter read.
  if (polygonStamp != counter && OutputsSurfaces(object)) {
    DynamicArray<std::int32_t> materials;
    PolygonHostObject* made = NurbsToPolygonObject(
        *model, IntParameter(object, *core, NObj::kIdNurbsDiv, NObj::kNurbsDiv), nullptr,
        &materials);
    Replace(polygonCache, made);
    polygonStamp = counter;
    AddSelectionTags(made, object, *model, &materials);
  }
  if (polygonCache == nullptr) return nullptr;
  HostObject* clone = CloneObject(polygonCache, kCloneDefault, nullptr);
  if (clone == nullptr) return nullptr;
  // For its own object the host answers the smoothing options with our
  // GetDParameter, which hands back the core's common members (no core
  // class takes their ids): read there, without three trips through the
  // host per request.
  const bool own = object != nullptr && object->GetNodeData() == this;
  const auto flag = [&](std::int32_t id, std::int32_t member) {
    return (own ? core->GetInt(member) : IntParameter(object, *core, id, member)) != 0;
  };
  if (flag(NObj::kIdPhong, NObj::kPhong)) {
    const bool limit = flag(NObj::kIdPhongLimit, NObj::kPhongLimit);
    const double angle = own ? core->GetReal(NObj::kPhongAngle)
                             : RealParameter(object, *core, NObj::kIdPhongAngle, NObj::kPhongAngle);
    clone->SetPhong(true, limit, angle);
    clone->SendMessage(kMsgUpdate, nullptr);
  }
  return clone;
}

HostObject* NurbsData::GetContour(HostObject* object, Document*, double, HostThread*) {
  const NObj* core = GetNObj();
  const Nurbs* model = core != nullptr ? core->cache.model.Get() : nullptr;
  if (model == nullptr) return nullptr;
  const std::int32_t counter = core->cache.changeCounter;
  const std::int32_t detail = IntParameter(object, *core, NObj::kIdNurbsDiv, NObj::kNurbsDiv);
  if (!OutputsSurfaces(object) && (splineStamp != counter || splineDetail != detail)) {
    splineStamp = counter;
    splineDetail = detail;
    SplineHostObject* made = NurbsToSplineObject(*model, detail);
    Replace(splineCache, made);
    if (made != nullptr) made->SendMessage(kMsgUpdate, nullptr);
  }
  if (splineCache == nullptr) return nullptr;
  return CloneObject(splineCache, kCloneDefault, nullptr);
}

NurbsData* NurbsData::Of(HostObject* object) {
  NodeData* data = object != nullptr ? object->GetNodeData() : nullptr;
  if (data == nullptr) return nullptr;
  // The classes found to be ours, each cast once: the classes are few and
  // the question is asked many times per geometry request. A class not
  // listed (another plug-in's, or a full list) takes the cast every time.
  static std::atomic<const std::type_info*> ours[16];
  const std::type_info* type = &typeid(*data);
  for (const auto& known : ours) {
    const std::type_info* k = known.load(std::memory_order_relaxed);
    if (k == nullptr) break;
    if (k == type) return static_cast<NurbsData*>(data);
  }
  auto* cast = dynamic_cast<NurbsData*>(data);
  if (cast == nullptr) return nullptr;
  for (auto& known : ours) {
    const std::type_info* expected = nullptr;
    if (known.compare_exchange_strong(expected, type) || expected == type) break;
  }
  return cast;
}

bool NurbsData::PrepareRequest(HostObject* object, bool surfaces) {
  NObj* core = EditNObj();
  if (object == nullptr || core == nullptr) return false;
  // The wrap found live here is the one the refresh would ask for next. A
  // core object's wrap is made for the host object holding it, so a live
  // one, with the core's scene attached, is what GetWrap would answer: no
  // scene lookup for it.
  Wrap<double>* live = core->GetScene() != nullptr ? core->GetLiveWrap() : nullptr;
  if (live == nullptr)
    if (C4dScene* scene = GetScene(object->GetDocument())) {
      bool found = false;
      const BWrapLink wrap = GetWrap(object, *scene, &found);
      if (found) live = wrap.Get();
    }
  // The core object's own output mode: surfaces at 1, curves otherwise (as
  // OutputsSurfaces reads it, so both agree on any stored value).
  if ((core->GetInt(NObj::kCurSur) == 1) != surfaces) return false;
  core->ClearChangedWithLiveWrap(live);
  return true;
}

BWrapLink NurbsData::GetWrap(HostObject* object, C4dScene& scene, bool* live) {
  if (live != nullptr) *live = false;
  NObj* core = EditNObj();
  if (core == nullptr) return BWrapLink();
  Wrap<double>* wrap = core->GetLiveWrap();
  if (live != nullptr) *live = wrap != nullptr;
  if (wrap == nullptr) {
    // The new wrap binds itself to the core object.
    auto* made = new C4dWrap(&scene, object);
    if (made->kind == -1) {
      delete made;
      return BWrapLink();
    }
    scene.wraps.Add(made, BScene::kWrapGrowth);
    wrap = made;
  }
  if (core->GetScene() == nullptr) core->AttachScene(SceneLink(*scene.GetMaster()));
  return BWrapLink(*wrap->GetMaster());
}

}  // namespace cinema
