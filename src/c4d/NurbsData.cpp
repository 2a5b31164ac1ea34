#include "c4d/NurbsData.h"

#include "c4d/C4dScene.h"
#include "c4d/C4dWrap.h"
#include "cinema/HostObject.h"
#include "objects/NObj.h"

namespace cinema {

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
