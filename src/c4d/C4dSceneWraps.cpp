// The host scene's wraps: finding and making the wrap of a host object,
// rebuilding the list from the document, the active object's wrap and the
// selected wraps.
#include "c4d/C4dScene.h"
#include "c4d/C4dWrap.h"
#include "c4d/NurbsData.h"
#include "cinema/Document.h"
#include "cinema/DocumentLink.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"

namespace cinema {

namespace {

std::uint64_t HostKey(const BWrap& w) {
  const auto* c = dynamic_cast<const C4dWrap*>(&w);
  return c != nullptr ? c->hostId : 0;
}

}  // namespace

BWrapLink C4dScene::GetWrap(HostObject* object, bool* live) {
  if (live != nullptr) *live = false;
  if (object == nullptr) return BWrapLink();
  const std::int32_t type = object->GetType();
  if (IsOwnObjectType(type)) {
    NurbsData* data = NurbsData::Of(object);
    return data != nullptr ? data->GetWrap(object, *this, live) : BWrapLink();
  }
  if (!object->IsInstanceOf(kTypeBaseObject) && !object->IsInstanceOf(kTypeSpline) &&
      !object->IsInstanceOf(kTypeInstance))
    return BWrapLink();
  // The first wrap in list order of this object with its current type.
  BWrap* found = wrapIndex.Find(wraps, object->GetStableId(), HostKey, [&](BWrap& w) {
    const auto& c = static_cast<const C4dWrap&>(w);
    return c.hostType == type && c.Resolve() == object;
  });
  if (found != nullptr) return BWrapLink(*found->GetMaster());
  auto* made = new C4dWrap(this, object);
  if (made->kind == -1) {
    delete made;
    return BWrapLink();
  }
  wraps.Add(made, kWrapGrowth);
  return BWrapLink(*made->GetMaster());
}

void C4dScene::Refresh() {
  Document* doc = documentLink != nullptr ? documentLink->Get() : nullptr;
  if (doc == nullptr) return;
  BScene::Refresh();
  // Depth first: each object, its children, then its next sibling.
  HostObject* o = doc->GetFirstObject();
  while (o != nullptr) {
    GetWrap(o);
    if (HostObject* down = o->GetDown()) {
      o = down;
      continue;
    }
    while (o != nullptr && o->GetNext() == nullptr) o = o->GetUp();
    if (o != nullptr) o = o->GetNext();
  }
}

WrapLink C4dScene::GetActiveWrap() {
  return GetActiveBWrap();
}

BWrapLink C4dScene::GetActiveBWrap() {
  Document* doc = documentLink != nullptr ? documentLink->Get() : nullptr;
  return doc != nullptr ? GetWrap(doc->GetActiveObject()) : BWrapLink();
}

Wraps* C4dScene::NewSelWraps(std::int32_t withChildren) {
  if (documentLink == nullptr || documentLink->Get() == nullptr) return nullptr;
  return new C4dSelWraps(this, withChildren != 0);
}

HostObject* C4dScene::GetWrapObject(const Wrap<double>& wrap) {
  const auto* c = dynamic_cast<const C4dWrap*>(&wrap);
  return c != nullptr ? c->Resolve() : nullptr;
}

}  // namespace cinema
