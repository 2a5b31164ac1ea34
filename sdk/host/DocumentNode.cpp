/*
 * Keeps one open document: its object tree, materials, views, hooks, selection and parameters.
 * Objects enter and leave the tree through Link and Unlink, which keep the sibling pointers, each
 * node's document pointer, the id index, the name counts and the selection in step; the lookups
 * rely on that. The insert and select calls refuse bad arguments with a log line, while Link and
 * Unlink trust their caller. Plug-in code for hooks and tools is entered inside a PluginCall.
 */
#include "DocumentNode.h"

#include <algorithm>
#include <set>

#include "HostContext.h"
#include "HostHandles.h"
#include "cinema/HostIds.h"
#include "cinema/ToolData.h"
#include "headless/HostText.h"

namespace headless {

bool HookNode::GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) {
  if (const cinema::ParamValue* stored = params.Find(id.First())) return out.CopyFrom(*stored);
  return false;
}

bool HookNode::SetParameter(const cinema::ElemId& id, const cinema::ParamValue& value) {
  return params.Set(id.First(), value);
}

// With no hook data or no current context the answer is true, so the message counts as accepted.
bool HookNode::SendMessage(std::int32_t type, void* messageData) {
  HostContext* context = CurrentContext();
  if (!data || !context) return true;
  PluginCall call(*context);
  return data->Message(this, type, messageData);
}

DocumentNode::DocumentNode(HostContext& context, std::string name, std::uint64_t serial)
    : context(context),
      name(std::move(name)),
      serial(serial),
      mode(cinema::kModeObjects),
      activeTool(cinema::kHostToolDefault),
      unitCode(context.unitCode),
      unitScale(context.unitScale) {
  AddView("Perspective", cinema::kProjectionPerspective);
  AddView("Top", cinema::kProjectionTop);
  AddView("Right", cinema::kProjectionRight);
  AddView("Front", cinema::kProjectionFront);
  activeView = views.front().get();
}

ViewNode* DocumentNode::FindView(const std::string& viewName) const {
  for (const auto& v : views) {
    if (v->name == viewName) return v.get();
  }
  return nullptr;
}

ViewNode* DocumentNode::AddView(const std::string& viewName, std::int32_t projection) {
  views.push_back(std::make_unique<ViewNode>(context, viewName, projection,
                                             static_cast<std::int32_t>(views.size())));
  return views.back().get();
}

cinema::View* DocumentNode::GetActiveView() const {
  return activeView;
}

cinema::View* DocumentNode::GetView(std::int32_t i) const {
  return i >= 0 && i < GetViewCount() ? views[static_cast<std::size_t>(i)].get() : nullptr;
}

// Returns a sorted copy, highest priority first; hooks itself keeps its order. The sort is stable,
// so priorities 0, 5, 5 give the two fives in their order in hooks, then 0.
std::vector<HookNode*> DocumentNode::HooksByPriority() const {
  std::vector<HookNode*> sorted = hooks;
  std::stable_sort(sorted.begin(), sorted.end(), [](const HookNode* a, const HookNode* b) {
    return a->plugin->info.priority > b->plugin->info.priority;
  });
  return sorted;
}

// The order matters: undo is cleared while the objects still exist, each root is unlinked before
// it is deleted so that index and selection do not keep a freed node, and a hook's Free runs
// before its data is destroyed.
DocumentNode::~DocumentNode() {
  MarkTreesChanged();
  undo.Clear();
  while (first) {
    ObjectNode* object = first;
    Unlink(object);
    delete object;
  }
  for (HookNode* hook : hooks) {
    if (hook->data) {
      {
        PluginCall call(context);
        hook->data->Free(hook);
      }
      context.DestroyData(hook->data);
    }
    delete hook;
  }
  // Again: a hook's free may have asked a link for this document.
  MarkTreesChanged();
}

cinema::HostObject* DocumentNode::GetActiveObject() const {
  return selection.empty() ? nullptr : selection.back();
}

namespace {

// Depth-first: the object, its children, then its next sibling.
template <class F>
bool Walk(ObjectNode* object, F&& visit) {
  // A true from visit ends the whole walk. The next pointer is read after the children are done,
  // so visit must not unlink or delete the object it is given.
  for (; object; object = object->next) {
    if (visit(object)) return true;
    if (Walk(object->child, visit)) return true;
  }
  return false;
}

}  // namespace

std::vector<ObjectNode*> DocumentNode::TreeOrder() const {
  std::vector<ObjectNode*> order;
  order.reserve(index.size());  // the tree's objects
  Walk(first, [&](ObjectNode* o) {
    order.push_back(o);
    return false;
  });
  return order;
}

namespace {

// The view points into text's own characters and is good only while text lives unchanged;
// CountName makes a copy for the key it stores.
std::u16string_view NameKey(const maxon::HString& text) {
  return {text.GetUnits(), static_cast<std::size_t>(text.GetLength())};
}

}  // namespace

// Counts how many objects in the tree bear a name. Two objects named Cube give 2; unlinking both
// brings it to 0 and removes the entry, so that a missing entry tells SearchObject there is no
// bearer. Changing the name of a linked object needs -1 for the old name and +1 for the new.
void DocumentNode::CountName(const maxon::HString& objectName, std::int32_t delta) {
  const std::u16string_view key = NameKey(objectName);
  auto it = names.find(key);
  if (it == names.end()) {
    if (delta <= 0) return;
    it = names.emplace(std::u16string(key), 0).first;
  }
  it->second += delta;
  if (it->second <= 0) names.erase(it);
}

cinema::HostObject* DocumentNode::SearchObject(const maxon::HString& text) const {
  // The walk finds the first bearer in tree order; the index says whether
  // there is one.
  if (names.find(NameKey(text)) == names.end()) return nullptr;
  ObjectNode* found = nullptr;
  Walk(first, [&](ObjectNode* o) {
    if (o->name == text) found = o;
    return found != nullptr;
  });
  return found;
}

ObjectNode* DocumentNode::Find(std::uint64_t stableId) const {
  const auto it = index.find(stableId);
  return it == index.end() ? nullptr : it->second;
}

// Tries base, then base.1, base.2 and so on. With Cube and Cube.1 taken, Cube gives Cube.2, while
// Cube.1 gives Cube.1.1, since an existing suffix is not parsed.
std::string DocumentNode::UniqueName(const std::string& base,
                                     const std::vector<std::string>& names) {
  const std::set<std::string> taken(names.begin(), names.end());
  if (!taken.count(base)) return base;
  for (std::uint64_t k = 1;; ++k) {
    std::string candidate = base + "." + std::to_string(k);
    if (!taken.count(candidate)) return candidate;
  }
}

MaterialNode* DocumentNode::FindMaterial(std::uint64_t stableId) const {
  for (const auto& m : materials) {
    if (m->stableId == stableId) return m.get();
  }
  return nullptr;
}

cinema::HostMaterial* DocumentNode::GetFirstMaterial() const {
  return materials.empty() ? nullptr : materials.front().get();
}

cinema::HostMaterial* DocumentNode::SearchMaterial(const maxon::HString& text) const {
  for (const auto& m : materials) {
    if (m->name == text) return m.get();
  }
  return nullptr;
}

// On success the document owns the material; on false the caller keeps it. A null pred puts it
// first, otherwise it goes directly behind pred.
bool DocumentNode::InsertMaterial(cinema::HostMaterial* material, cinema::HostMaterial* pred,
                                  bool checkName) {
  auto* m = static_cast<MaterialNode*>(material);
  auto* after = static_cast<MaterialNode*>(pred);
  std::size_t at = 0;
  if (after) {
    at = materials.size();
    for (std::size_t i = 0; i < materials.size(); ++i) {
      if (materials[i].get() == after) at = i + 1;
    }
  }
  if (!m || m->document || (after && (after->document != this || at > materials.size()))) {
    context.Log("insert-material refused");
    return false;
  }
  if (checkName) {
    std::vector<std::string> names;
    for (const auto& other : materials) names.push_back(ToUtf8(other->name));
    m->name.SetUtf8(UniqueName(ToUtf8(m->name), names).c_str());
  }
  m->document = this;
  // The document owns it from here; the host made it with new.
  materials.insert(materials.begin() + static_cast<std::ptrdiff_t>(at),
                   std::unique_ptr<MaterialNode>(m));
  return true;
}

// The object must stand alone: no document, no parent and no cache owner. A null pred makes it the
// first child of the parent, or the first root without one; a given pred has to have that same
// parent.
bool DocumentNode::InsertObject(cinema::HostObject* object, cinema::HostObject* parentObject,
                                cinema::HostObject* predObject, bool checkName) {
  auto* o = AsNode(object);
  auto* p = AsNode(parentObject);
  auto* pred = AsNode(predObject);
  const bool predFits = !pred || (Owns(pred) && pred->parent == p);
  if (!o || o->document || o->parent || o->cacheOwner || (p && !Owns(p)) || !predFits) {
    context.Log("insert refused");
    return false;
  }
  if (checkName) {
    std::vector<std::string> names;
    Walk(first, [&](ObjectNode* other) {
      names.push_back(ToUtf8(other->name));
      return false;
    });
    // Renamed before Link, so that the name counted there is the final one. Only this object is
    // renamed, not its children.
    o->name.SetUtf8(UniqueName(ToUtf8(o->name), names).c_str());
  }
  Link(o, p, pred);
  return true;
}

// Does no checks of its own: pred must be a child of p, or a root when p is null. The object's
// subtree comes along, and its nodes are entered in the index and the name counts as well.
void DocumentNode::Link(ObjectNode* object, ObjectNode* p, ObjectNode* pred) {
  MarkTreesChanged();
  object->parent = p;
  object->prev = pred;
  ObjectNode*& head = p ? p->child : first;
  if (pred) {
    object->next = pred->next;
    pred->next = object;
  } else {
    object->next = head;
    head = object;
  }
  if (object->next) object->next->prev = object;
  object->document = this;
  index[object->stableId] = object;
  CountName(object->name, 1);
  Walk(object->child, [&](ObjectNode* o) {
    o->document = this;
    index[o->stableId] = o;
    CountName(o->name, 1);
    return false;
  });
  // The stored matrices stay: the subtree's world frames follow the new parent.
  object->FrameMoved();
}

// Takes the object out with its children still attached and deletes nothing; what becomes of it is
// up to the caller.
void DocumentNode::Unlink(ObjectNode* object) {
  MarkTreesChanged();
  // head is bound before parent is reset below, since the list the object belongs to is found
  // through parent.
  ObjectNode*& head = object->parent ? object->parent->child : first;
  if (head == object) head = object->next;
  if (object->prev) object->prev->next = object->next;
  if (object->next) object->next->prev = object->prev;
  object->parent = object->prev = object->next = nullptr;
  auto drop = [&](ObjectNode* o) {
    o->document = nullptr;
    index.erase(o->stableId);
    CountName(o->name, -1);
    if (o->selected) {
      o->selected = false;
      selection.erase(std::find(selection.begin(), selection.end(), o));
    }
  };
  drop(object);
  Walk(object->child, [&](ObjectNode* o) {
    drop(o);
    return false;
  });
}

// The last entry of selection is the active object. A null object has an effect only with
// kSelectOnly, where it clears the selection.
void DocumentNode::SetActiveObject(cinema::HostObject* object, std::int32_t selectMode) {
  auto* o = AsNode(object);
  if (o && !Owns(o)) {
    context.Log("select refused: object not in the document");
    return;
  }
  switch (selectMode) {
    case cinema::kSelectOnly:
      for (ObjectNode* s : selection) s->selected = false;
      selection.clear();
      if (o) {
        o->selected = true;
        selection.push_back(o);
      }
      break;
    case cinema::kSelectAdd:
      if (!o) return;
      // Selecting again makes it the last selected, that is the active one.
      if (o->selected) selection.erase(std::find(selection.begin(), selection.end(), o));
      o->selected = true;
      selection.push_back(o);
      break;
    case cinema::kSelectRemove:
      if (!o || !o->selected) return;
      o->selected = false;
      selection.erase(std::find(selection.begin(), selection.end(), o));
      break;
    default:
      context.Log("select refused: mode " + std::to_string(selectMode));
      break;
  }
}

void DocumentNode::GetActiveObjects(cinema::HostObjectArray* out, std::int32_t flags,
                                    std::int32_t type) const {
  auto* array = static_cast<ObjectArrayImpl*>(out);
  if (!array) return;
  array->items.clear();
  for (ObjectNode* o : selection) {
    if (!(flags & cinema::kActiveChildren)) {
      bool underSelected = false;
      // Looks at ancestors at any height: with a group and its grandchild both selected, only the
      // group is listed, even if the object between them is not selected.
      for (ObjectNode* a = o->parent; a && !underSelected; a = a->parent) {
        underSelected = a->selected;
      }
      if (underSelected) continue;
    }
    if (type == cinema::kTypeAny || o->IsInstanceOf(type)) array->items.push_back(o);
  }
}

void DocumentNode::GetSelection(cinema::HostObjectArray* out) const {
  auto* array = static_cast<ObjectArrayImpl*>(out);
  if (!array) return;
  array->items.assign(selection.begin(), selection.end());
}

bool DocumentNode::AddUndo(std::int32_t type, cinema::HostObject* object, bool last) {
  return undo.Add(type, AsNode(object), last);
}

bool DocumentNode::GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) const {
  switch (id.First()) {
    case cinema::kDocMode:
      out = cinema::ParamValue::Int32(mode);
      return true;
    case cinema::kDocActiveTool:
      out = cinema::ParamValue::Int32(activeTool);
      return true;
    default:
      return false;
  }
}

bool DocumentNode::SetParameter(const cinema::ElemId& id, const cinema::ParamValue& value) {
  switch (id.First()) {
    case cinema::kDocMode: {
      const std::int32_t m = value.GetInt32();
      if (m != cinema::kModePoints && m != cinema::kModeEdges && m != cinema::kModePolygons &&
          m != cinema::kModeObjects) {
        context.Log("mode refused: " + std::to_string(m));
        return false;
      }
      mode = m;
      return true;
    }
    case cinema::kDocActiveTool:
      // activeTool is not written here; the context handles the change and its answer is passed
      // on.
      return context.SetActiveTool(this, value.GetInt32());
    default:
      context.Log("document parameter refused: " + std::to_string(id.First()));
      return false;
  }
}

// StartTool and EndTool both look up activeTool when called, so EndTool has to run before
// activeTool is changed, or the wrong tool gets the call. Where the context has no tool data for
// it, nothing happens.
void DocumentNode::StartTool() {
  if (cinema::ToolData* tool = context.Tool(activeTool)) {
    PluginCall call(context);
    tool->InitTool(this, ToolSettings(activeTool), nullptr);
  }
}

void DocumentNode::EndTool() {
  if (cinema::ToolData* tool = context.Tool(activeTool)) {
    PluginCall call(context);
    tool->FreeTool(this, ToolSettings(activeTool));
  }
}

}  // namespace headless
