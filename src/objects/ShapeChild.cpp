#include "objects/ShapeChild.h"

#include <cstring>

#include "base/DynamicString.h"
#include "element/Wrap.h"

namespace {

bool SameName(const Wrap<double>& w, const char* name) {
  DynamicString<char> text;
  if (!w.GetName(text)) return false;
  const char* t = text.GetText();
  return t != nullptr && std::strcmp(t, name) == 0;
}

}  // namespace

namespace shapechild {

WrapLink ReuseOrAddChild(TreeNObj& obj, const char* name) {
  if (Wrap<double>* w = obj.GetLiveWrap()) {
    Container<WrapLink> children;
    w->GetChildWraps(children);
    for (const WrapLink* link : children) {
      Wrap<double>* child = link != nullptr ? link->Get() : nullptr;
      if (child == nullptr || !child->IsAlive() || !SameName(*child, name)) continue;
      if (child->GetNObjOfClass(NObj::kClassId) != nullptr) return *link;
    }
  }
  return obj.AddChildNObj(name, nullptr, TreeNObj::kChildFlat, nullptr, true);
}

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
