/*
 * Finds the first child that can supply a section, walking the links in order and skipping empty
 * ones, dead wraps, other kinds and caches without a model.
 */
#include "objects/ShapeChild.h"

#include "element/Wrap.h"

namespace shapechild {

const NurbsCache* ModelChildCache(Wrap<double>* child) {
  if (child == nullptr || !child->IsAlive()) return nullptr;
  const std::int32_t k = child->kind;
  if (k != Wrap<double>::kLineCache && k != Wrap<double>::kHostSpline &&
      k != Wrap<double>::kPlainNurbs)
    return nullptr;
  const NurbsCache* from = child->GetNurbsCache();
  return from != nullptr && from->model.Get() != nullptr ? from : nullptr;
}

const NurbsCache* FirstModelChild(const Container<WrapLink>& children, const NObj*& core) {
  core = nullptr;
  for (const WrapLink* link : children) {
    Wrap<double>* child = link != nullptr ? link->Get() : nullptr;
    const NurbsCache* from = ModelChildCache(child);
    if (from == nullptr) continue;
    // Read only for the accepted child, so core stays null when no child qualifies.
    core = child->GetNObjKindOf(NObj::kClassId);
    return from;
  }
  return nullptr;
}

}  // namespace shapechild
