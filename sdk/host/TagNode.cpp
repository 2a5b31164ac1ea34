/*
 * Implements the tags that hang on objects and the materials that documents hold. Neither keeps a
 * link to its neighbour: GetNext searches the owner's vector for itself, so its cost grows with
 * the list. A texture tag stores its material as a stable id and looks it up through the object's
 * document at each request. Changing a tag's parameters or material marks its object's data dirty.
 */
#include "TagNode.h"

#include "DocumentNode.h"
#include "HostContext.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"

namespace headless {

bool IsKnownTagType(std::int32_t type) {
  return type == cinema::kTagTexture || type == cinema::kTagPolygonSelection;
}

MaterialNode::MaterialNode(HostContext& context, std::int32_t type)
    : context(context), type(type), stableId(context.NextStableId()) {
  name.SetUtf8("Material");
}

cinema::Document* MaterialNode::GetDocument() const {
  return document;
}

cinema::HostMaterial* MaterialNode::GetNext() const {
  if (!document) return nullptr;
  const auto& list = document->materials;
  // Written as i + 1 < size because size - 1 would wrap around on an empty list. The last entry
  // falls through to null.
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i].get() == this) return list[i + 1].get();
  }
  return nullptr;
}

TagNode::TagNode(ObjectNode* object, std::int32_t type)
    : object(object), type(type), selection(object, SelectionKind::kPolygons) {
  name.SetUtf8(type == cinema::kTagTexture ? "Texture" : "Polygon Selection");
}

cinema::Document* TagNode::GetDocument() const {
  return object ? object->GetDocument() : nullptr;
}

// Answers false for a parameter that was never stored; no default is filled in.
bool TagNode::GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) {
  const cinema::ParamValue* stored = params.Find(id.First());
  return stored && out.CopyFrom(*stored);
}

bool TagNode::SetParameter(const cinema::ElemId& id, const cinema::ParamValue& value) {
  if (!params.Set(id.First(), value)) return false;
  if (object) object->SetDirty(cinema::kDirtyData);
  return true;
}

cinema::HostTag* TagNode::GetNext() const {
  if (!object) return nullptr;
  const auto& tags = object->tags;
  for (std::size_t i = 0; i + 1 < tags.size(); ++i) {
    if (tags[i].get() == this) return tags[i + 1].get();
  }
  return nullptr;
}

cinema::HostObject* TagNode::GetObject() const {
  return object;
}

cinema::HostSelection* TagNode::GetSelection() {
  return type == cinema::kTagPolygonSelection ? &selection : nullptr;
}

// Null clears the link by storing 0. The cast relies on every host material being a MaterialNode.
bool TagNode::SetMaterial(cinema::HostMaterial* m) {
  if (type != cinema::kTagTexture) return false;
  material = m ? static_cast<MaterialNode*>(m)->stableId : 0;
  if (object) object->SetDirty(cinema::kDirtyData);
  return true;
}

// An object outside a document gives null, but the id stays and can resolve again once the object
// is inserted.
cinema::HostMaterial* TagNode::GetMaterial() const {
  DocumentNode* document = object ? object->document : nullptr;
  return document && material ? document->FindMaterial(material) : nullptr;
}

// The type and the owning object are not copied, so the caller makes the target with the right
// ones. A differing parameter count afterwards is reported as failure.
bool TagNode::CopyTo(TagNode& other) const {
  other.name = name;
  other.params = params;
  other.material = material;
  other.selection.CopyFrom(selection);
  return other.params.GetCount() == params.GetCount();
}

// Both pointers must move together, because the selection takes its limit from its own owner
// pointer and sends its dirty marks there.
void TagNode::SetObject(ObjectNode* owner) {
  object = owner;
  selection.SetOwner(owner);
}

}  // namespace headless
