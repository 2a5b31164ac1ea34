#include "HostHandles.h"

#include "HostContext.h"
#include "cinema/HostIds.h"

namespace headless {

namespace {

// Starts at 1: a link that never found anything holds epoch 0.
std::uint64_t g_treeEpoch = 1;

}  // namespace

void MarkTreesChanged() {
  ++g_treeEpoch;
}

void DocumentLinkImpl::Set(cinema::Document* document) {
  HostContext* context = CurrentContext();
  DocumentNode* node = context ? context->AsOpen(document) : nullptr;
  serial_ = node ? node->serial : 0;
  hit_ = nullptr;
}

cinema::Document* DocumentLinkImpl::Get() const {
  HostContext* context = CurrentContext();
  // The kept answer first, in few steps: links are asked many times for
  // each geometry request. A kept answer implies a context and a serial.
  if (hitEpoch_ == g_treeEpoch && hit_ && hitContext_ == context) return hit_;
  return Search(context);
}

cinema::Document* DocumentLinkImpl::Search(HostContext* context) const {
  if (!context || serial_ == 0) return nullptr;
  for (const auto& document : context->documents) {
    if (document->serial == serial_) {
      hit_ = document.get();
      hitContext_ = context;
      hitEpoch_ = g_treeEpoch;
      return hit_;
    }
  }
  return nullptr;
}

void HostLinkImpl::Set(cinema::HostObject* object) {
  stableId_ = object ? object->GetStableId() : 0;
  hit_ = nullptr;
}

cinema::HostObject* HostLinkImpl::Resolve(cinema::Document* document, std::int32_t type) const {
  HostContext* context = CurrentContext();
  if (hitEpoch_ == g_treeEpoch && hit_ && hitDocument_ == document && hitType_ == type &&
      hitContext_ == context) {
    return hit_;
  }
  return Search(context, document, type);
}

cinema::HostObject* HostLinkImpl::Search(HostContext* context, cinema::Document* document,
                                         std::int32_t type) const {
  DocumentNode* node = context ? context->AsOpen(document) : nullptr;
  if (!node || stableId_ == 0) return nullptr;
  ObjectNode* object = node->Find(stableId_);
  if (object && (type == cinema::kTypeAny || object->IsInstanceOf(type))) {
    hit_ = object;
    hitDocument_ = document;
    hitContext_ = context;
    hitType_ = type;
    hitEpoch_ = g_treeEpoch;
    return object;
  }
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
  // While no tree changed, the object last found is still the live one
  // with this id.
  if (hit_ && hitContext_ == context && hitEpoch_ == g_treeEpoch) return hit_->InCache();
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
