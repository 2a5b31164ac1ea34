#include "objects/ShapeChild.h"

#include "element/Wrap.h"

namespace shapechild {

const NurbsCache* FirstModelChild(const Container<WrapLink>& children, const NObj*& core) {
  core = nullptr;
  for (const WrapLink* link : children) {
    Wrap<double>* child = link != nullptr ? link->Get() : nullptr;
    if (child == nullptr || !child->IsAlive()) continue;
    const std::int32_t k = child->kind;
    if (k != Wrap<double>::kLineCache && k != Wrap<double>::kHostSpline &&
        k != Wrap<double>::kPlainNurbs)
      continue;
    const NurbsCache* from = child->GetNurbsCache();
    if (from == nullptr || from->model.Get() == nullptr) continue;
    core = child->GetNObjKindOf(NObj::kClassId);
    return from;
  }
  return nullptr;
}

}  // namespace shapechild
