#include "c4d/SplineToNurbsData.h"

#include <memory>
#include <string>

#include "base/SObject.h"
#include "c4d/C4dNurbs.h"
#include "c4d/C4dScene.h"
#include "c4d/NurbsData.h"
#include "cinema/Document.h"
#include "cinema/HostEvents.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "objects/NObj.h"
#include "scene/Wraps.h"

namespace cinema {

namespace {

using W = Wrap<double>;

bool Converts(std::int32_t kind) {
  return kind == W::kPolygonCache || kind == W::kHostPolygon || kind == W::kLineCache ||
         kind == W::kHostSpline;
}

// Moves source's children under target, keeping their order, each recorded
// as a change before it moves. False when the host refused a move: that
// child is back under source, as are the ones after it.
bool MoveChildren(Document& doc, HostObject& source, HostObject& target) {
  HostObject* pred = nullptr;
  while (HostObject* child = source.GetDown()) {
    doc.AddUndo(kUndoChange, child, false);
    child->Remove();
    if (!doc.InsertObject(child, &target, pred, false)) {
      doc.InsertObject(child, &source, nullptr, false);
      return false;
    }
    pred = child;
  }
  return true;
}

// The new object for one source wrap; nothing when the host gives no object
// or refuses it, and then the source stays as it was.
void Convert(C4dScene& scene, Document& doc, const WrapLink& link) {
  W& source = *link.Get();
  HostObject* object = AllocObject(kPlainNurbsType);
  if (object == nullptr) return;
  HostObject* original = scene.GetWrapObject(source);
  std::string name;
  if (!source.GetNameString(name)) name.clear();
  std::unique_ptr<Nurbs> model(C4dNurbs::FromObject(original, nullptr, true));
  if (original == nullptr || !doc.InsertObject(object, original->GetUp(), nullptr, false)) {
    FreeObject(object);
    return;
  }
  doc.SetActiveObject(object, kSelectAdd);
  BWrapLink wrap = scene.GetWrap(object);
  NurbsData* data = NurbsData::Of(object);
  NObj* core = data != nullptr ? data->EditNObj() : nullptr;
  W* made = wrap.Get();
  if (made == nullptr || core == nullptr) {
    // Nothing is recorded yet: the object goes as if it never came.
    object->Remove();
    FreeObject(object);
    return;
  }
  const bool surfaces = source.kind == W::kPolygonCache || source.kind == W::kHostPolygon;
  core->SetInt(NObj::kCurSur, surfaces ? 1 : 0);
  core->SetInt(NObj::kPortAxisFlat, 0);
  made->SetCSys(source.GetCSys(), false);
  made->SetNurbs(model.release(), nullptr, nullptr, false);
  scene.UndoObjCreated(object);
  // The source is deleted before the new object takes its name, so the name
  // is free unless another object bears it.
  if (MoveChildren(doc, *original, *object)) scene.DeleteWrap(link, true);
  made->SetUniqueName(name.c_str());
}

}  // namespace

bool SplineToNurbsData::Execute(Document* document, GeModalDialog*) {
  C4dScene* scene = GetScene(document);
  if (scene == nullptr) return true;
  scene->Refresh();
  if (!scene->InCommand()) scene->UndoBegin(kLabel, nullptr);
  SObject<Wraps> selected(scene->NewSelWraps(0));
  for (std::int32_t i = 0; selected.Get() != nullptr && i < selected.Get()->Count(); ++i) {
    WrapLink link;
    if (!selected.Get()->GetLink(link, i)) continue;
    W* source = link.Get();
    if (source == nullptr || !source->IsAlive() || !Converts(source->kind)) continue;
    Convert(*scene, *document, link);
  }
  scene->UndoEnd(kLabel, nullptr);
  EventAdd(0);
  NotifyChangeEnd();
  return true;
}

std::int32_t SplineToNurbsData::GetState(Document*, GeModalDialog*) {
  return kCommandEnabled;
}

}  // namespace cinema
