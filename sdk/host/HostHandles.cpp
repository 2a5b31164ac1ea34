#include "HostHandles.h"

#include "HostContext.h"
#include "cinema/HostIds.h"

namespace headless {

void DocumentLinkImpl::Set(cinema::Document* document) {
  HostContext* context = CurrentContext();
  DocumentNode* node = context ? context->AsOpen(document) : nullptr;
  serial_ = node ? node->serial : 0;
}

cinema::Document* DocumentLinkImpl::Get() const {
  HostContext* context = CurrentContext();
  if (!context || serial_ == 0) return nullptr;
  for (const auto& document : context->documents) {
    if (document->serial == serial_) return document.get();
  }
  return nullptr;
}

void HostLinkImpl::Set(cinema::HostObject* object) {
  stableId_ = object ? object->GetStableId() : 0;
}

cinema::HostObject* HostLinkImpl::Resolve(cinema::Document* document, std::int32_t type) const {
  HostContext* context = CurrentContext();
  DocumentNode* node = context ? context->AsOpen(document) : nullptr;
  if (!node || stableId_ == 0) return nullptr;
  ObjectNode* object = node->Find(stableId_);
  if (!object) {
    // Objects in generators' caches live outside the tree.
    ObjectNode* cached = context->Live(stableId_);
    if (!cached || !cached->InCache() || cached->HomeDocument() != node) return nullptr;
    object = cached;
  }
  return type == cinema::kTypeAny || object->IsInstanceOf(type) ? object : nullptr;
}

bool HostLinkImpl::IsCacheLink() const {
  HostContext* context = CurrentContext();
  ObjectNode* object = context && stableId_ ? context->Live(stableId_) : nullptr;
  return object && object->InCache();
}

cinema::HostObject* ObjectArrayImpl::GetAt(std::int32_t index) const {
  return index >= 0 && index < GetCount() ? items[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t ObjectArrayImpl::IndexOf(const cinema::HostObject* object) const {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == object) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool ObjectArrayImpl::IsEqual(const cinema::HostObjectArray* other) const {
  const auto* o = dynamic_cast<const ObjectArrayImpl*>(other);
  return o && o->items == items;
}

}  // namespace headless
