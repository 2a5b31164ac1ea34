/*
 * Manages the life of a scene object: registration under its stable id, its place in the tree,
 * world matrix, parameters, cache, tags and copying. Parameter and message calls go to the
 * plug-in's data first, inside a PluginCall, and parameters fall back to the node's own store. Two
 * upward links, parent and cacheOwner, carry the matrix and the search for the document from a
 * cache object to the object that owns it. Changes raise counters that callers read through
 * GetDirty. A copy takes two steps, CopyStateTo for the host's side and CopyDataTo for the
 * plug-in's.
 */
#include "ObjectNode.h"

#include <array>
#include <vector>

#include "DocumentNode.h"
#include "HostContext.h"
#include "cinema/HostIds.h"
#include "headless/HostMatrix.h"
#include "headless/HostText.h"

namespace headless {

namespace {

const char* HostTypeName(std::int32_t type) {
  switch (type) {
    case cinema::kTypePolygon:
      return "Polygon";
    case cinema::kTypeSpline:
      return "Spline";
    case cinema::kTypeInstance:
      return "Instance";
    case cinema::kTypeLine:
      return "Line";
    case cinema::kTypeHostNull:
      return "Null";
    case cinema::kTypeHostCube:
      return "Cube";
    case cinema::kTypeHostCircle:
      return "Circle";
    default:
      return "Object";
  }
}

}  // namespace

// Gives null for a null pointer and for a HostObject that is no ObjectNode, so callers have one
// check for both.
ObjectNode* AsNode(cinema::HostObject* object) {
  return dynamic_cast<ObjectNode*>(object);
}

const ObjectNode* AsNode(const cinema::HostObject* object) {
  return dynamic_cast<const ObjectNode*>(object);
}

// Draws a new id, takes the plug-in's name or else the type's, and enters the node in
// context.live.
ObjectNode::ObjectNode(HostContext& context, std::int32_t type, const PluginRecord* plugin)
    : context(context),
      type(type),
      plugin(plugin),
      stableId(context.NextStableId()),
      pointSelection(this, SelectionKind::kPoints),
      edgeSelection(this, SelectionKind::kEdges),
      polygonSelection(this, SelectionKind::kPolygons),
      ngonStore(this) {
  name.SetUtf8(plugin ? plugin->info.name.c_str() : HostTypeName(type));
  SetRegistered(true);
}

// Takes the id it is given and, unlike the other constructor, neither names the node nor registers
// it; both are left to the caller.
ObjectNode::ObjectNode(HostContext& context, std::int32_t type, const PluginRecord* plugin,
                       std::uint64_t id)
    : context(context),
      type(type),
      plugin(plugin),
      stableId(id),
      pointSelection(this, SelectionKind::kPoints),
      edgeSelection(this, SelectionKind::kEdges),
      polygonSelection(this, SelectionKind::kPolygons),
      ngonStore(this) {}

// Applies to the node and everything below it through the child links, but not to caches. An id is
// erased only by a node that was registered, so an unregistered one with the same id cannot remove
// another's entry.
void ObjectNode::SetRegistered(bool on) {
  if (on) {
    context.live[stableId] = this;
  } else if (registered) {
    context.live.erase(stableId);
  }
  registered = on;
  for (ObjectNode* c = child; c; c = c->next) c->SetRegistered(on);
}

ObjectNode::~ObjectNode() {
  // The descendants in the order a recursion would free them (children
  // before their parent, first child first), each leaf detached and freed
  // without children left: a deep tree is freed without running out of stack.
  while (child) {
    // Goes down to the first leaf and makes its next sibling the parent's first child. For a node
    // with children B and C, where B holds D, the order is D, B, C.
    ObjectNode* c = child;
    while (c->child) c = c->child;
    ObjectNode* p = c->parent;
    p->child = c->next;
    if (c->next) c->next->prev = nullptr;
    c->parent = nullptr;
    c->next = c->prev = nullptr;
    c->document = nullptr;
    delete c;
  }
  SetCache(nullptr);
  delete realSpline;
  realSpline = nullptr;
  // The plug-in's Free still gets a usable node, but one whose children, cache and real spline are
  // gone. The inner scope ends the PluginCall before DestroyData runs.
  if (data) {
    {
      PluginCall call(context);
      data->Free(this);
    }
    context.DestroyData(data);
    data = nullptr;
  }
  if (registered) context.live.erase(stableId);
}

cinema::Document* ObjectNode::GetDocument() const {
  return document;
}

// A false from the plug-in ends the lookup. A handled flag means out already holds its value;
// otherwise the stored parameter is used. The enabled parameter reads as 1 when nothing was
// stored.
bool ObjectNode::GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) {
  if (data) {
    std::int32_t flags = 0;
    PluginCall call(context);
    if (!data->GetDParameter(this, id, out, flags)) return false;
    if (flags & cinema::kParamFlagHandled) return true;
  }
  if (const cinema::ParamValue* stored = params.Find(id.First())) return out.CopyFrom(*stored);
  if (id.First() == cinema::kParamEnabled) {
    out = cinema::ParamValue::Int32(1);
    return true;
  }
  return false;
}

bool ObjectNode::SetParameter(const cinema::ElemId& id, const cinema::ParamValue& value) {
  std::int32_t flags = 0;
  if (data) {
    PluginCall call(context);
    if (!data->SetDParameter(this, id, value, flags)) return false;
  }
  // With the handled flag the plug-in has dealt with the value and the store is skipped. Without
  // plug-in data flags stays 0, so the value is always stored. The dirty counter rises only on
  // success.
  if (!(flags & cinema::kParamFlagHandled) && !params.Set(id.First(), value)) return false;
  ++dirtyData;
  return true;
}

bool ObjectNode::SendMessage(std::int32_t messageType, void* messageData) {
  // The fault check only feeds the call log: without the log it would be
  // paid for nothing at every update.
  if (messageType == cinema::kMsgUpdate && context.logOn) {
    Log("message " + std::to_string(messageType));
    // Where a plug-in says it wrote its geometry: name what is unsound.
    const std::string fault = GeometryFault();
    if (!fault.empty()) Log("update: " + fault);
  }
  if (!data) return true;
  PluginCall call(context);
  return data->Message(this, messageType, messageData);
}

bool ObjectNode::IsInstanceOf(std::int32_t t) const {
  return t == type || t == cinema::kTypeBaseObject;
}

std::int32_t ObjectNode::GetInfo() const {
  if (plugin) return plugin->info.info;
  return type == cinema::kTypeHostCircle ? cinema::kInfoSplineGenerator : 0;
}

void ObjectNode::SetName(const maxon::HString& text) {
  // The old name must be counted down before the assignment overwrites it.
  if (document) document->CountName(name, -1);
  name = text;
  if (document) document->CountName(name, 1);
  ++dirtyData;
}

maxon::HMatrix ObjectNode::ParentFrame() const {
  if (parent) return parent->GetMg();
  if (cacheOwner) return cacheOwner->GetMg();
  return maxon::HMatrix{};
}

maxon::HMatrix ObjectNode::GetMg() const {
  // Down from the top without recursion, composed in the same order as
  // parent frame then own matrix level by level: trees may be deep.
  // The first levels on the stack: most trees are shallow and the frame is
  // asked for often.
  const auto up = [](const ObjectNode* o) { return o->parent ? o->parent : o->cacheOwner; };
  // The chain runs from the object upwards, so its last entry is the top. For object, parent and
  // root the result is Compose(Compose(root, parent), object).
  const auto fold = [](const ObjectNode* const* chain, std::size_t n) {
    maxon::HMatrix world = chain[n - 1]->ml;
    for (std::size_t i = n - 1; i-- > 0;) world = Compose(world, chain[i]->ml);
    return world;
  };
  std::array<const ObjectNode*, 16> near;
  std::size_t n = 0;
  const ObjectNode* o = this;
  for (; o != nullptr && n < near.size(); o = up(o)) near[n++] = o;
  // A null here means the whole chain fitted, which includes exactly 16 levels. With 17, o stands
  // at the topmost node and the vector takes over from there.
  if (o == nullptr) return fold(near.data(), n);
  std::vector<const ObjectNode*> chain(near.begin(), near.end());
  for (; o != nullptr; o = up(o)) chain.push_back(o);
  return fold(chain.data(), chain.size());
}

// Finds the own matrix that gives m under the parent's frame: with the parent shifted by 10 along
// x and m at 25, ml ends up at 15. If the frame cannot be inverted, neither the matrix nor the
// counters change.
void ObjectNode::SetMg(const maxon::HMatrix& m) {
  if (!parent && !cacheOwner) {
    ml = m;
  } else {
    maxon::HMatrix inverse;
    if (!Invert(ParentFrame(), &inverse)) {
      Log("set-matrix refused: the parent's matrix cannot be inverted");
      return;
    }
    ml = Compose(inverse, m);
  }
  FrameMoved();
}

// The children keep their own matrices, but their world matrices move with this one, so their
// counters must rise too.
void ObjectNode::FrameMoved() {
  ++dirtyData;
  for (ObjectNode* c = child; c; c = c->next) c->FrameMoved();
}

void ObjectNode::Remove() {
  if (document) {
    document->Unlink(this);
    return;
  }
  // Outside a document the object can still hang under a free parent.
  if (parent && parent->child == this) parent->child = next;
  // The neighbours are joined while prev and next are still set; the links are cleared last. The
  // object keeps its children and is not freed.
  if (prev) prev->next = next;
  if (next) next->prev = prev;
  parent = prev = next = nullptr;
}

bool ObjectNode::InsertUnder(cinema::HostObject* target) {
  ObjectNode* p = AsNode(target);
  // The target must be in a document, and this object must be free: in no document, under no
  // parent and not the root of a cache.
  if (!p || !p->document || document || parent || p == this || cacheOwner) {
    context.Log("insert-under refused");
    return false;
  }
  p->document->Link(this, p, nullptr);
  return true;
}

ObjectNode* ObjectNode::LastChild() const {
  ObjectNode* c = child;
  while (c && c->next) c = c->next;
  return c;
}

// Sets the tree links only; document and registration stay as they are. The object must already be
// unlinked, as its old links are overwritten. Without children it becomes the first child.
void ObjectNode::AppendChild(ObjectNode* object) {
  ObjectNode* last = LastChild();
  object->parent = this;
  object->prev = last;
  object->next = nullptr;
  (last ? last->next : child) = object;
}

// The value is a running sum, to be compared with an earlier one taken with the same flags: 3 data
// and 2 selection changes give 5 when both are asked for.
std::uint32_t ObjectNode::GetDirty(std::int32_t flags) const {
  std::uint32_t sum = 0;
  if (flags & cinema::kDirtyData) sum += dirtyData;
  if (flags & cinema::kDirtySelection) sum += dirtySelection;
  return sum;
}

void ObjectNode::SetDirty(std::int32_t flags) {
  if (flags & cinema::kDirtyData) ++dirtyData;
  if (flags & cinema::kDirtySelection) ++dirtySelection;
}

void ObjectNode::SetBit(std::int32_t bit) {
  Log("set-bit " + std::to_string(bit));
  bits |= static_cast<std::uint32_t>(bit);
}

void ObjectNode::DelBit(std::int32_t bit) {
  Log("clear-bit " + std::to_string(bit));
  bits &= ~static_cast<std::uint32_t>(bit);
}

bool ObjectNode::GetBit(std::int32_t bit) const {
  // Every bit of the mask must be set: with bits 5, asking for 4 is true and for 6 false. Zero
  // needs its own test, as the comparison alone would accept it.
  return bit != 0 && (bits & static_cast<std::uint32_t>(bit)) == static_cast<std::uint32_t>(bit);
}

void ObjectNode::NodeCall(std::int32_t a, std::int32_t b) {
  Log("node-call " + std::to_string(a) + " " + std::to_string(b));
}

cinema::HostObject* ObjectNode::GetCache(cinema::HierarchyHelp*) const {
  return cache;
}

namespace {

// No plug-in data anywhere below: freeing it calls no plug-in.
bool HostOnly(const ObjectNode* o) {
  if (o->data || (o->cache && !HostOnly(o->cache)) || (o->realSpline && !HostOnly(o->realSpline))) {
    return false;
  }
  for (const ObjectNode* c = o->child; c; c = c->next) {
    if (!HostOnly(c)) return false;
  }
  return true;
}

}  // namespace

void ObjectNode::SetCache(ObjectNode* fresh) {
  // Without this, setting the present cache again would free the very object that is to stay.
  if (cache == fresh) return;
  if (cache) {
    // A replaced cache of host objects goes at once: no plug-in call is
    // running, and its memory serves the next result. One with plug-in data
    // waits as any freed object does.
    cache->cacheOwner = nullptr;
    if (HostOnly(cache)) {
      delete cache;
    } else {
      context.Drop(cache);
    }
  }
  cache = fresh;
  // The back link gives the cache root its frame and its way to the document; the destructor frees
  // the cache with its owner.
  if (fresh) fresh->cacheOwner = this;
}

// A child inside a cache climbs by parent to the cache root, then by cacheOwner to the object that
// made it, until a node with a document turns up. Null means the top of the chain is in no
// document.
DocumentNode* ObjectNode::HomeDocument() const {
  for (const ObjectNode* o = this;;) {
    if (o->document) return o->document;
    if (o->cacheOwner) {
      o = o->cacheOwner;
    } else if (o->parent) {
      o = o->parent;
    } else {
      return nullptr;
    }
  }
}

bool ObjectNode::InCache() const {
  for (const ObjectNode* o = this; o; o = o->parent) {
    if (o->cacheOwner) return true;
  }
  return false;
}

cinema::SplineHostObject* ObjectNode::GetRealSpline() {
  return realSpline;
}

cinema::HostObject* ObjectNode::GetReferencedObject() const {
  if (type != cinema::kTypeInstance || !document) return nullptr;
  const cinema::ParamValue* link = params.Find(cinema::kParamInstanceLink);
  // The link is looked up in the document at each call, so no pointer to the target is kept here.
  return link ? document->Find(link->GetLink()) : nullptr;
}

void ObjectNode::SetColorProperties(const cinema::ObjectColorProperties& properties) {
  color = properties;
  ++dirtyData;
}

void ObjectNode::SetPhong(bool on, bool angleLimit, double angle) {
  phong = {true, on, angleLimit, angle};
  ++dirtyData;
}

cinema::HostTag* ObjectNode::GetFirstTag() const {
  return tags.empty() ? nullptr : tags.front().get();
}

cinema::HostTag* ObjectNode::MakeTag(std::int32_t tagType) {
  if (!IsKnownTagType(tagType)) {
    Log("make-tag refused: type " + std::to_string(tagType));
    return nullptr;
  }
  if (context.TakeFailure(FailKind::kAlloc)) {
    Log("make-tag " + std::to_string(tagType) + ": injected failure");
    return nullptr;
  }
  // Tags are held by unique_ptr, so pointers handed out earlier stay valid when the vector grows.
  tags.push_back(std::make_unique<TagNode>(this, tagType));
  ++dirtyData;
  return tags.back().get();
}

// The id, tree links, cache and plug-in data are not copied. On false the other object may be
// partly filled.
bool ObjectNode::CopyStateTo(ObjectNode& other) const {
  other.name = name;
  other.ml = ml;
  other.params = params;
  other.bits = bits;
  other.visible = visible;
  other.color = color;
  other.phong = phong;
  other.geometry = geometry;
  other.placeholder = placeholder;
  other.nodeBytes = nodeBytes;
  other.pointSelection.CopyFrom(pointSelection);
  other.edgeSelection.CopyFrom(edgeSelection);
  other.polygonSelection.CopyFrom(polygonSelection);
  other.tags.clear();
  for (const auto& tag : tags) {
    // Each tag is made anew with the other object as its owner, so the two objects share none.
    other.tags.push_back(std::make_unique<TagNode>(&other, tag->type));
    if (!tag->CopyTo(*other.tags.back())) return false;
  }
  // The assignment of the parameters reports no result, so equal counts serve as the check that
  // they arrived.
  return other.params.GetCount() == params.GetCount();
}

// An object without plug-in data has nothing to copy, which counts as success. If CopyTo fails,
// the new data stays with the other object, whose destructor releases it.
bool ObjectNode::CopyDataTo(ObjectNode& other, std::int32_t flags) const {
  if (!plugin || !data) return true;
  PluginCall call(context);
  other.data = static_cast<cinema::ObjectData*>(plugin->allocate());
  return other.data &&
         data->CopyTo(other.data, const_cast<ObjectNode*>(this), &other, flags, nullptr);
}

std::string ObjectNode::Label() const {
  return Quote(ToUtf8(name));
}

void ObjectNode::Log(const std::string& what) const {
  context.Log(what + " on " + Label());
}

}  // namespace headless
