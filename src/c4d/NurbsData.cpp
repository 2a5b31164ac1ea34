#include "c4d/NurbsData.h"

#include "c4d/C4dScene.h"
#include "c4d/C4dWrap.h"
#include "c4d/NurbsToHost.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"

namespace cinema {

namespace {

// Releases the previous cache and takes the new one (may be null).
void Replace(HostObject*& cache, HostObject* made) {
  if (cache != nullptr) FreeObject(cache);
  cache = made;
}

}  // namespace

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
  if (core->GetInt(NObj::kCurSur) == 1 && polygonStamp != counter) {
    DynamicArray<std::int32_t> materials;
    PolygonHostObject* made =
        NurbsToPolygonObject(*model, core->GetInt(NObj::kNurbsDiv), nullptr, &materials);
    Replace(polygonCache, made);
    polygonStamp = counter;
    AddSelectionTags(made, object, *model, &materials);
  }
  if (polygonCache == nullptr) return nullptr;
  HostObject* clone = CloneObject(polygonCache, kCloneDefault, nullptr);
  if (clone == nullptr) return nullptr;
  if (core->GetInt(NObj::kPhong) != 0) {
    clone->SetPhong(true, core->GetInt(NObj::kPhongLimit) != 0, core->GetReal(NObj::kPhongAngle));
    clone->SendMessage(kMsgUpdate, nullptr);
  }
  return clone;
}

HostObject* NurbsData::GetContour(HostObject*, Document*, double, HostThread*) {
  const NObj* core = GetNObj();
  const Nurbs* model = core != nullptr ? core->cache.model.Get() : nullptr;
  if (model == nullptr) return nullptr;
  const std::int32_t counter = core->cache.changeCounter;
  const std::int32_t detail = core->GetInt(NObj::kNurbsDiv);
  if (core->GetInt(NObj::kCurSur) == 0 && (splineStamp != counter || splineDetail != detail)) {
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
  return object != nullptr ? dynamic_cast<NurbsData*>(object->GetNodeData()) : nullptr;
}

BWrapLink NurbsData::GetWrap(HostObject* object, C4dScene& scene) {
  NObj* core = EditNObj();
  if (core == nullptr) return BWrapLink();
  Wrap<double>* wrap = core->GetLiveWrap();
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
