/*
 * Records steps of object changes and takes them back, newest step first. Start opens a step, Add
 * notes an object's place and state before the change, and End closes the step. Undo takes the
 * last step off the list and restores its entries. Saved states are detached ObjectNodes with the
 * original's stable id, and each belongs to its entry until Restore puts it in the tree or Release
 * drops it.
 */
#include "UndoHistory.h"

#include <initializer_list>
#include <utility>

#include "DocumentNode.h"
#include "HostContext.h"
#include "ObjectNode.h"
#include "cinema/HostIds.h"
#include "headless/HostText.h"

namespace headless {

// Answers null if any part fails to copy. The copy is not registered, so a lookup by its id still
// finds the original.
ObjectNode* SnapshotObject(const ObjectNode& object, bool subtree) {
  auto* copy = new ObjectNode(object.context, object.type, object.plugin, object.stableId);
  if (!object.CopyStateTo(*copy) || !object.CopyDataTo(*copy, cinema::kCloneDefault)) {
    delete copy;
    return nullptr;
  }
  if (!subtree) return copy;
  for (const ObjectNode* c = object.child; c; c = c->next) {
    ObjectNode* cc = SnapshotObject(*c, true);
    if (!cc) {
      // Also frees the children appended so far, through the destructor.
      delete copy;
      return nullptr;
    }
    copy->AppendChild(cc);
  }
  return copy;
}

// Exchanges content but not identity: ids, tree links and caches stay where they are, so pointers
// to the live object remain good.
void SwapState(ObjectNode& a, ObjectNode& b) {
  // The document counts names, so the old ones are counted out before the swap and the new ones in
  // after it. A detached state holder has no document and is passed over.
  for (ObjectNode* o : {&a, &b})
    if (o->document) o->document->CountName(o->name, -1);
  std::swap(a.name, b.name);
  for (ObjectNode* o : {&a, &b})
    if (o->document) o->document->CountName(o->name, 1);
  std::swap(a.ml, b.ml);
  std::swap(a.params, b.params);
  std::swap(a.bits, b.bits);
  std::swap(a.visible, b.visible);
  std::swap(a.color, b.color);
  std::swap(a.phong, b.phong);
  std::swap(a.geometry, b.geometry);
  a.pointSelection.Swap(b.pointSelection);
  a.edgeSelection.Swap(b.edgeSelection);
  a.polygonSelection.Swap(b.polygonSelection);
  a.tags.swap(b.tags);
  // The tags changed lists, but still point at their former objects until this is set.
  for (auto& t : a.tags) t->SetObject(&a);
  for (auto& t : b.tags) t->SetObject(&b);
  std::swap(a.data, b.data);
  a.SetDirty(cinema::kDirtyData | cinema::kDirtySelection);
}

UndoHistory::~UndoHistory() {
  Clear();
}

void UndoHistory::Clear() {
  for (UndoStep& step : steps_) Release(step);
  steps_.clear();
  open_ = false;
}

// Steps do not nest: after two calls to Start, the first End closes the shared step.
bool UndoHistory::Start() {
  if (open_) {
    document_.context.Log("undo start: joins the open step");
    return true;
  }
  document_.context.Log("undo start");
  steps_.emplace_back();
  open_ = true;
  return true;
}

bool UndoHistory::End() {
  if (!open_) {
    document_.context.Log("undo end: no open step");
    return true;
  }
  document_.context.Log("undo end");
  open_ = false;
  return true;
}

// Call it before the change or removal, because the state, parent and predecessor are read from
// the object as it stands.
bool UndoHistory::Add(std::int32_t type, ObjectNode* object, bool last) {
  HostContext& context = document_.context;
  const std::string what = "undo add " + std::to_string(type);
  const bool known = type == cinema::kUndoChange || type == cinema::kUndoChangeSmall ||
                     type == cinema::kUndoNewObject || type == cinema::kUndoDeleteObject;
  if (!object || !document_.Owns(object) || !known) {
    context.Log(what + " refused: " + (object ? object->Label() : std::string("no object")));
    return false;
  }
  if (!open_) {
    object->Log(what + " refused: no open step");
    return false;
  }
  UndoEntry entry;
  entry.type = type;
  entry.stableId = object->stableId;
  entry.last = last;
  // Ids are kept instead of pointers, since either neighbour may be gone by the time of the undo.
  // 0 means none.
  entry.parentId = object->parent ? object->parent->stableId : 0;
  entry.predId = object->prev ? object->prev->stableId : 0;
  // A new object has no earlier state to save. A deletion saves the whole subtree, while a change
  // saves the object without its children.
  if (type != cinema::kUndoNewObject) {
    entry.state = SnapshotObject(*object, type == cinema::kUndoDeleteObject);
    if (!entry.state) {
      object->Log(what + " failed");
      return false;
    }
  }
  object->Log(what + (last ? " last" : ""));
  steps_.back().entries.push_back(entry);
  return true;
}

bool UndoHistory::Undo() {
  HostContext& context = document_.context;
  if (open_) End();
  if (steps_.empty()) {
    context.Log("undo: nothing to undo");
    return false;
  }
  context.Log("undo step " + std::to_string(steps_.size()));
  UndoStep step = std::move(steps_.back());
  steps_.pop_back();
  // Runs backwards so that the oldest state wins: with one object saved first as A and then as B,
  // B is restored first and A last.
  for (auto it = step.entries.rbegin(); it != step.entries.rend(); ++it) Restore(*it);
  Release(step);
  return true;
}

void UndoHistory::Restore(UndoEntry& entry) {
  HostContext& context = document_.context;
  auto place = [&](ObjectNode* object) {
    if (object->document) document_.Unlink(object);
    ObjectNode* parent = entry.parentId ? document_.Find(entry.parentId) : nullptr;
    ObjectNode* pred = entry.predId ? document_.Find(entry.predId) : nullptr;
    // A predecessor that has since moved under another parent cannot serve as the place to insert
    // after.
    if (pred && pred->parent != parent) pred = nullptr;
    document_.Link(object, parent, pred);
  };
  ObjectNode* live = context.Live(entry.stableId);
  const std::string id = std::to_string(entry.stableId);
  if (entry.type == cinema::kUndoNewObject) {
    if (!live || live->document != &document_) {
      context.Log("undo 44: object " + id + " is gone");
      return;
    }
    document_.Unlink(live);
    entry.state = live;  // the host owns it now; it goes with the step
    return;
  }
  if (entry.type == cinema::kUndoDeleteObject) {
    if (live && (live->document || live->parent || live->InCache())) {
      context.Log("undo 45: object " + id + " is in a tree");
      return;
    }
    // An object that was removed but still exists is put back itself, so pointers to it hold; the
    // snapshot then goes with the step. Otherwise the snapshot takes its place and becomes
    // findable by id.
    ObjectNode* object = live;
    if (!object) {
      object = entry.state;
      // Without this, Release would drop the object that is now in the tree.
      entry.state = nullptr;
      object->SetRegistered(true);
    }
    place(object);
    return;
  }
  if (!live || live->InCache() || !entry.state) {
    context.Log("undo " + std::to_string(entry.type) + ": object " + id + " is gone");
    return;
  }
  // The entry now holds the state being undone, which Release drops along with the step.
  SwapState(*live, *entry.state);
  place(live);
}

// Clearing each pointer keeps a state from being dropped twice.
void UndoHistory::Release(UndoStep& step) {
  for (UndoEntry& entry : step.entries) {
    if (entry.state) document_.context.Drop(entry.state);
    entry.state = nullptr;
  }
  step.entries.clear();
}

// Lists the steps oldest first, numbered from 1; only the last can be open.
std::string UndoHistory::Text() const {
  std::string out;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const bool open = open_ && i + 1 == steps_.size();
    out += "undo step " + std::to_string(i + 1) + (open ? " open" : "") + "\n";
    for (const UndoEntry& e : steps_[i].entries) {
      out += "  entry " + std::to_string(e.type) + " object " + std::to_string(e.stableId) +
             (e.last ? " last" : "") + "\n";
    }
  }
  return out;
}

}  // namespace headless
