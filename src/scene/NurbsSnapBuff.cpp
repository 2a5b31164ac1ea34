#include "scene/NurbsSnapBuff.h"

#include "model/NurbsCache.h"
#include "scene/BWrap.h"
#include "scene/WrapNurbsFocusBuff.h"

void NurbsSnapBuff::Update() {
  if (wrap == nullptr) return;
  BWrap& w = *wrap;
  const CSys<double> frame = w.GetCSys();
  const WrapFocusBuff* focus = w.focusBuff.Get();
  if (focus != nullptr && focus->ClassId() == WrapNurbsFocusBuff::kClassId &&
      focus->HasModel()) {
    // The object in focus is read as it was when the focus began.
    const NurbsCache& copy = *focus->GetCache();
    if (HasModel() && copy.changeCounter == counter) return;
    worldModel.Set(Nurbs::TransformedCopy(*copy.model.Get(), frame, false));
    counter = copy.changeCounter;
  } else if (w.IsAlive() && (w.kind == Wrap<double>::kParametric ||
                             w.kind == Wrap<double>::kPlainNurbs)) {
    if (HasModel() && w.GetNurbsChangeCount() == counter) return;
    const NurbsCache* cache = w.GetNurbsCache();
    if (cache == nullptr || cache->model.Get() == nullptr) return;
    worldModel.Set(Nurbs::TransformedCopy(*cache->model.Get(), frame, false));
    counter = w.GetNurbsChangeCount();
  } else if (w.kind >= Wrap<double>::kPolygonCache && w.kind <= Wrap<double>::kHostSpline) {
    if (HasModel()) {
      if (w.HasFocusBuff() || w.GetNurbsChangeCount() == counter) return;
      worldModel.Clear();
    }
    worldModel.Set(w.ConvertNurbs(&frame));
    counter = w.GetNurbsChangeCount();
  } else {
    return;
  }
  Nurbs* model = worldModel.Get();
  if (counter == 0 || model == nullptr) return;
  // Picking walks the model's references unchecked: a copy that fails the
  // check is not kept.
  if (!model->CheckTopology()) {
    worldModel.Clear();
    return;
  }
  // Perspective picking tests the spheres of the three-dimensional kind.
  for (Element* e : model->elements)
    if (e != nullptr) e->UpdateBubble(6);
}
