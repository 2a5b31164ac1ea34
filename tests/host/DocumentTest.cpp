// Documents and objects: tree, names, selection, parameters, tools, links,
// node-data life cycle and injected failures.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "InProcessPlugin.h"
#include "cinema/Document.h"
#include "cinema/DocumentLink.h"
#include "cinema/HostIds.h"
#include "cinema/HostLink.h"
#include "cinema/HostObject.h"
#include "cinema/HostObjectArray.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/RegisteredPlugin.h"
#include "cinema/Registration.h"
#include "cinema/SceneHookData.h"
#include "cinema/ToolData.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;
using hosttest::Record;

// Runs its tests against a host in the same process that has one object, one scene hook and two
// tools registered. The fixture stores the registrations in the shared plug-in state, starts the
// host, which runs them, and opens the document the tests work on. The plug-in classes log their
// calls through Record into one event list; a test that checks it clears it just before the action
// it watches and compares it whole, so the calls and their order both count. Objects in a tree
// belong to the document, while arrays, links and objects outside a tree are the test's to free.
constexpr std::int32_t kObj = 2000001;
constexpr std::int32_t kHook = 2000002;
constexpr std::int32_t kToolA = 2000003;
constexpr std::int32_t kToolB = 2000004;
constexpr std::int32_t kOwnParam = 77;

// The parameter lives in a C++ member instead of the host's container, so a test can tell which of
// the two answered.
class Obj final : public cinema::ObjectData {
 public:
  bool Init(cinema::HostNode*) override {
    Record("obj init");
    return true;
  }
  // The value in the event tells which object went: a clone that took over 5 logs "obj free 5".
  void Free(cinema::HostNode*) override { Record("obj free " + std::to_string(value)); }
  bool CopyTo(cinema::NodeData* dest, cinema::HostNode*, cinema::HostNode*, std::int32_t,
              cinema::AliasTranslation*) override {
    // The cast is unchecked; it holds because a clone's node data comes from the allocation
    // function of the same plug-in type. Without this copy the clone would keep the initial 0.
    static_cast<Obj*>(dest)->value = value;
    return true;
  }
  bool GetDParameter(cinema::HostNode*, const cinema::ElemId& id, cinema::ParamValue& v,
                     std::int32_t& flags) override {
    // True without the handled flag is no error but no answer either, so the host goes on to its
    // container. Id 900 takes this way in the parameter test, id 77 does not.
    if (id.First() != kOwnParam) return true;
    v = cinema::ParamValue::Int32(value);
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  bool SetDParameter(cinema::HostNode*, const cinema::ElemId& id, const cinema::ParamValue& v,
                     std::int32_t& flags) override {
    if (id.First() != kOwnParam) return true;
    value = v.GetInt32();
    // Without the flag the host would treat the parameter as its own, and the value would reach
    // the container, where the parameter test expects no entry 77.
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  std::int32_t value = 0;
};

// The events mark a document's life: opening one logs "hook init", closing it "hook free".
class Hook final : public cinema::SceneHookData {
 public:
  bool Init(cinema::HostNode*) override {
    Record("hook init");
    return true;
  }
  void Free(cinema::HostNode*) override { Record("hook free"); }
};

class Tool final : public cinema::ToolData {
 public:
  // Only the pointer is kept, so the text must outlive the tool; the literals passed by the
  // fixture do.
  explicit Tool(const char* name) : name_(name) {}
  bool InitTool(cinema::Document*, cinema::ParamSet&, cinema::HostThread*) override {
    Record(std::string(name_) + " init");
    return true;
  }
  void FreeTool(cinema::Document*, cinema::ParamSet&) override {
    Record(std::string(name_) + " free");
  }
  bool Message(cinema::Document* doc, cinema::ParamSet&, std::int32_t, void*) override {
    // Switching from inside the tool's own call.
    doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool), cinema::ParamValue::Int32(kToolB));
    // The read back happens before this call returns. "A sees 2000004" therefore proves that the
    // switch was not put off until the tool had finished.
    cinema::ParamValue now;
    doc->GetParameter(cinema::ElemId(cinema::kDocActiveTool), now);
    Record(std::string(name_) + " sees " + std::to_string(now.GetInt32()));
    return true;
  }

 private:
  const char* name_;
};

cinema::NodeData* AllocObj() {
  return cinema::HostNew<Obj>();
}
cinema::NodeData* AllocHook() {
  return cinema::HostNew<Hook>();
}

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before Start below, which runs it; tools and types registered here are what
    // the tests then allocate and select.
    Plugin().start = [] {
      cinema::RegisterObjectPlugin(kObj, "Obj", 0x484, &AllocObj, "", nullptr, 0);
      cinema::RegisterSceneHookPlugin(kHook, "Hook", 0, &AllocHook, 10, 0);
      // The tool is built in place in host memory because the host owns it once registered and
      // frees it later; plain new would mix two allocators.
      void* a = maxon::HostAllocClear(sizeof(Tool));
      cinema::RegisterToolPlugin(kToolA, "A", 0, nullptr, "", new (a) Tool("A"));
      void* b = maxon::HostAllocClear(sizeof(Tool));
      cinema::RegisterToolPlugin(kToolB, "B", 0, nullptr, "", new (b) Tool("B"));
      return true;
    };
    ASSERT_TRUE(f.host.Start());
    doc = f.host.NewDocument("d");
    ASSERT_NE(doc, nullptr);
  }

  // Appends the new object as the last child of parent, or as the last top-level object when
  // parent is null. With check set the host makes the name unique.
  cinema::HostObject* Add(std::int32_t type, const char* name, cinema::HostObject* parent,
                          bool check = false) {
    cinema::HostObject* o = cinema::AllocObject(type);
    EXPECT_NE(o, nullptr);
    // A null name leaves the one the host gave, which for kObj is the registered "Obj".
    if (name) o->SetName(name);
    cinema::HostObject* last = nullptr;
    // Finds the sibling to insert behind. On an empty list last stays null and the object becomes
    // the first; with a already at the top, a second top-level object gets last = a.
    for (auto* c = parent ? parent->GetDown() : doc->GetFirstObject(); c; c = c->GetNext()) {
      last = c;
    }
    EXPECT_TRUE(doc->InsertObject(o, parent, last, check));
    return o;
  }

  // Copies the host array into a vector, so a test can compare members and order with one ==. The
  // array is freed here; the objects stay the document's.
  std::vector<cinema::HostObject*> Active(std::int32_t flags) {
    cinema::HostObjectArray* array = cinema::AllocObjectArray();
    doc->GetActiveObjects(array, flags, cinema::kTypeAny);
    std::vector<cinema::HostObject*> out;
    for (std::int32_t i = 0; i < array->GetCount(); ++i) out.push_back(array->GetAt(i));
    cinema::FreeObjectArray(array);
    return out;
  }

  HostFixture f;
  // Owned by the host. After CloseDocument the pointer is stale and may only serve as a value to
  // look up, as the link tests do.
  cinema::Document* doc = nullptr;
};

// Builds a with b below it and a second "a" below b, then a further "a" beside the first, so that
// siblings, depth and name clashes are covered by four objects.
TEST_F(Documents, TreeWalkNamesAndSearch) {
  cinema::HostObject* a = Add(cinema::kTypeHostNull, "a", nullptr);
  cinema::HostObject* b = Add(cinema::kTypeHostNull, "b", a);
  cinema::HostObject* c = Add(cinema::kTypeHostNull, "a", nullptr, true);  // name check
  // The check covers the whole document, not just the siblings: "a" and "a.1" are taken at other
  // levels, so this one becomes "a.2".
  cinema::HostObject* d = Add(cinema::kTypeHostNull, "a", b, true);
  EXPECT_EQ(doc->GetFirstObject(), a);
  EXPECT_EQ(a->GetDown(), b);
  EXPECT_EQ(b->GetUp(), a);
  EXPECT_EQ(a->GetUp(), nullptr);  // never the document
  EXPECT_EQ(a->GetNext(), c);
  EXPECT_EQ(c->GetPred(), a);
  EXPECT_TRUE(c->GetName() == maxon::HString("a.1"));
  EXPECT_TRUE(d->GetName() == maxon::HString("a.2"));
  EXPECT_EQ(doc->SearchObject("a"), a);
  EXPECT_EQ(doc->SearchObject("a.2"), d);
  EXPECT_EQ(doc->SearchObject("zz"), nullptr);
  // Removing takes the subtree; insert-under puts it first under the parent.
  a->Remove();
  EXPECT_EQ(doc->GetFirstObject(), c);
  EXPECT_EQ(a->GetDocument(), nullptr);
  // d sits two levels below the removed object and loses its document all the same.
  EXPECT_EQ(d->GetDocument(), nullptr);
  // A null parent is refused and leaves a free, so the insertion on the next line can still
  // succeed.
  EXPECT_FALSE(a->InsertUnder(nullptr));
  ASSERT_TRUE(a->InsertUnder(c));
  EXPECT_EQ(c->GetDown(), a);
  EXPECT_EQ(d->GetDocument(), doc);
  // An object in a tree cannot be inserted again, nor freed.
  EXPECT_FALSE(doc->InsertObject(b, nullptr, nullptr, false));
  // FreeObject takes its pointer by reference and can clear it, so a second pointer is passed and
  // b stays usable for the check that follows.
  cinema::HostObject* keep = b;
  cinema::FreeObject(keep);
  EXPECT_EQ(b->GetDocument(), doc);
  EXPECT_EQ(cinema::AllocObject(123456), nullptr);
}

// The first object of the tree, depth first, bearing name; found with the
// tree accessors alone.
cinema::HostObject* FirstNamed(cinema::Document* doc, const char* name) {
  // Converted once, since every visited object is compared with it.
  const maxon::HString wanted(name);
  cinema::HostObject* o = doc->GetFirstObject();
  while (o != nullptr) {
    if (o->GetName() == wanted) return o;
    if (cinema::HostObject* down = o->GetDown()) {
      o = down;
      continue;
    }
    while (o != nullptr && o->GetNext() == nullptr) o = o->GetUp();
    // The climb above stops at the nearest ancestor that has a next sibling, or at null past the
    // top level, which ends the search. From the leaf d of the first test it goes up over b to a
    // and on to a's sibling c.
    if (o != nullptr) o = o->GetNext();
  }
  return nullptr;
}

// Compares SearchObject with a plain walk after every change, so an answer that a rename, move or
// undo failed to update shows at the step that caused it.
TEST_F(Documents, SearchByNameAnswersAsTheTreeWalkThroughRenamesMovesAndUndo) {
  cinema::HostObject* a = Add(cinema::kTypeHostNull, "a", nullptr);
  cinema::HostObject* b = Add(cinema::kTypeHostNull, "b", a);
  cinema::HostObject* c = Add(cinema::kTypeHostNull, "c", nullptr);
  cinema::HostObject* twin = Add(cinema::kTypeHostNull, "a", c);  // a clash, below
  cinema::HostObject* made = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps run in this order and each starts from the tree the one before left. A failing
  // ASSERT inside a lambda leaves only that lambda; the comparison after it still runs.
  const std::vector<Step> steps = {
      {"start", [] {}},
      {"rename the first bearer away", [&] { a->SetName("x"); }},
      {"rename it back", [&] { a->SetName("a"); }},
      {"two objects take one name", [&] { b->SetName("c"); }},
      {"the empty name", [&] { c->SetName(""); }},
      {"remove a subtree", [&] { c->Remove(); }},
      {"insert it under another", [&] { ASSERT_TRUE(c->InsertUnder(b)); }},
      {"undo a rename",
       [&] {
         // Done before the undo step opens, so the state to come back to is "t" and not the former
         // "a".
         twin->SetName("t");
         ASSERT_TRUE(doc->StartUndo());
         // The undo entry must come before the change, because it keeps the object as it is now.
         // The rename to "y" follows, and DoUndo brings "t" back.
         ASSERT_TRUE(doc->AddUndo(cinema::kUndoChange, twin, true));
         ASSERT_TRUE(doc->EndUndo());
         twin->SetName("y");
         ASSERT_TRUE(doc->DoUndo());
       }},
      {"undo a deletion with its subtree",
       [&] {
         ASSERT_TRUE(doc->StartUndo());
         // Recorded while c is still in the tree, so that its place and subtree can be restored.
         // The undo must work although c is freed before it; later steps use neither c nor twin.
         ASSERT_TRUE(doc->AddUndo(cinema::kUndoDeleteObject, c, true));
         ASSERT_TRUE(doc->EndUndo());
         c->Remove();
         cinema::FreeObject(c);
         ASSERT_TRUE(doc->DoUndo());
       }},
      {"undo a new object",
       [&] {
         ASSERT_TRUE(doc->StartUndo());
         made = Add(cinema::kTypeHostNull, "n", nullptr);
         // The opposite order to a deletion: a new object is recorded after it was inserted, and
         // undoing takes it out again.
         ASSERT_TRUE(doc->AddUndo(cinema::kUndoNewObject, made, true));
         ASSERT_TRUE(doc->EndUndo());
         ASSERT_TRUE(doc->DoUndo());
       }},
      {"the host's name check", [&] { Add(cinema::kTypeHostNull, "a", b, true); }},
  };
  // At the end a is "a", b is "c", c has the empty name, twin is "t" and the last object added is
  // "a.1".
  for (const Step& step : steps) {
    step.change();
    for (const char* name : {"a", "b", "c", "t", "x", "y", "n", "", "a.1"}) {
      // Names without a bearer count too: both sides must then answer null, as for "n" once the
      // new object is undone.
      EXPECT_EQ(doc->SearchObject(name), FirstNamed(doc, name))
          << step.what << ": \"" << name << "\"";
    }
  }
  // The last state holds the names the steps brought back.
  for (const char* name : {"a", "c", "t", "", "a.1"}) EXPECT_NE(doc->SearchObject(name), nullptr);
}

// The objects are selected in the order c, a, b, which differs from the tree order a, b, c, so a
// result sorted by the tree would fail.
TEST_F(Documents, SelectionKeepsOrderAndTheLastIsActive) {
  cinema::HostObject* a = Add(cinema::kTypeHostNull, "a", nullptr);
  cinema::HostObject* b = Add(cinema::kTypeHostNull, "b", a);
  cinema::HostObject* c = Add(cinema::kTypeHostNull, "c", nullptr);
  doc->SetActiveObject(c, cinema::kSelectOnly);
  doc->SetActiveObject(a, cinema::kSelectAdd);
  doc->SetActiveObject(b, cinema::kSelectAdd);
  EXPECT_EQ(doc->GetActiveObject(), b);
  EXPECT_EQ(Active(cinema::kActiveChildren), (std::vector<cinema::HostObject*>{c, a, b}));
  // Without kActiveChildren, b is left out: it lies below a, which is selected itself.
  EXPECT_EQ(Active(0), (std::vector<cinema::HostObject*>{c, a}));
  cinema::HostObjectArray* x = cinema::AllocObjectArray();
  cinema::HostObjectArray* y = cinema::AllocObjectArray();
  doc->GetSelection(x);
  doc->GetActiveObjects(y, cinema::kActiveChildren, cinema::kTypeBaseObject);
  // The same selection fetched by two different calls must give equal arrays, order included.
  EXPECT_TRUE(x->IsEqual(y));
  EXPECT_EQ(y->IndexOf(a), 1);
  EXPECT_EQ(y->IndexOf(nullptr), -1);
  doc->SetActiveObject(b, cinema::kSelectRemove);
  EXPECT_EQ(doc->GetActiveObject(), a);  // the previous one
  doc->GetSelection(y);
  EXPECT_FALSE(x->IsEqual(y));
  a->Remove();  // leaves the selection with its subtree
  EXPECT_EQ(doc->GetActiveObject(), c);
  doc->SetActiveObject(nullptr, cinema::kSelectOnly);
  EXPECT_EQ(doc->GetActiveObject(), nullptr);
  cinema::FreeObjectArray(x);
  cinema::FreeObjectArray(y);
  // Remove took a out of the document, which no longer frees it.
  cinema::FreeObject(a);
}

TEST_F(Documents, ParametersGoToThePluginThenToTheContainer) {
  cinema::HostObject* o = Add(kObj, nullptr, nullptr);
  EXPECT_TRUE(o->GetName() == maxon::HString("Obj"));  // the registered name
  // Taken before the first write; compared further down, after both a plug-in and a container
  // parameter were set.
  const std::uint32_t dirty = o->GetDirty(cinema::kDirtyData);
  ASSERT_TRUE(o->SetParameter(cinema::ElemId(kOwnParam), cinema::ParamValue::Int32(5)));
  cinema::ParamValue v;
  ASSERT_TRUE(o->GetParameter(cinema::ElemId(kOwnParam), v));
  EXPECT_EQ(v.GetInt32(), 5);
  EXPECT_EQ(o->GetParams().Find(kOwnParam), nullptr);  // the container stays untouched
  // Obj does not handle 900, so the host stores it, and the Bool kind must survive both the write
  // and the read.
  ASSERT_TRUE(o->SetParameter(cinema::ElemId(900), cinema::ParamValue::Bool(true)));
  ASSERT_NE(o->GetParams().Find(900), nullptr);
  EXPECT_EQ(o->GetParams().Find(900)->GetKind(), cinema::ParamKind::kBool);
  ASSERT_TRUE(o->GetParameter(cinema::ElemId(900), v));
  EXPECT_EQ(v.GetKind(), cinema::ParamKind::kBool);
  // Never set by the test: the host itself answers that an object is enabled.
  ASSERT_TRUE(o->GetParameter(cinema::ElemId(cinema::kParamEnabled), v));
  EXPECT_EQ(v.GetInt32(), 1);
  EXPECT_FALSE(o->GetParameter(cinema::ElemId(901), v));
  EXPECT_GT(o->GetDirty(cinema::kDirtyData), dirty);
  const std::uint32_t before = o->GetDirty(cinema::kDirtyData);
  o->SetDirty(cinema::kDirtyData);
  // SetDirty moves the count by exactly one, while the check for the parameter writes asks only
  // that it grew.
  EXPECT_EQ(o->GetDirty(cinema::kDirtyData), before + 1);
  // Clone: the allocation function, then CopyTo; container, name, matrix copied.
  maxon::HMatrix m;
  // An offset that differs from the default matrix, so a clone that skipped the matrix would be
  // noticed.
  m.off = {1, 2, 3};
  o->SetMg(m);
  cinema::HostObject* copy = cinema::CloneObject(o, cinema::kCloneNoAnimation, nullptr);
  ASSERT_NE(copy, nullptr);
  // A clone is an object of its own, with its own stable id, even though its contents are equal.
  EXPECT_NE(copy->GetStableId(), o->GetStableId());
  ASSERT_TRUE(copy->GetParameter(cinema::ElemId(kOwnParam), v));
  EXPECT_EQ(v.GetInt32(), 5);
  EXPECT_TRUE(copy->GetParams() == o->GetParams());
  EXPECT_TRUE(copy->GetMg() == m);
  // Armed for one clone only; the call must return null instead of a half-made object.
  f.host.FailNext(headless::FailKind::kClone);
  EXPECT_EQ(cinema::CloneObject(o, 0, nullptr), nullptr);
  Plugin().events.clear();
  cinema::FreeObject(copy);
  // A single event with 5 shows that the clone carried the member value and that the original was
  // not freed along with it.
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"obj free 5"});
  EXPECT_EQ(copy, nullptr);
}

TEST_F(Documents, InjectedAllocationFailureHitsTheNextAllocationOnly) {
  f.host.FailNext(headless::FailKind::kAlloc);
  EXPECT_EQ(cinema::AllocObject(kObj), nullptr);
  cinema::HostObject* o = cinema::AllocObject(kObj);
  EXPECT_NE(o, nullptr);
  // The first failure was used up by AllocObject, so the raw allocator needs one of its own; the
  // allocation after it succeeds again.
  f.host.FailNext(headless::FailKind::kAlloc);
  EXPECT_EQ(maxon::HostAlloc(16), nullptr);
  void* p = maxon::HostAlloc(16);
  EXPECT_NE(p, nullptr);
  maxon::HostFree(p);
  cinema::FreeObject(o);
}

// Follows the active tool through switches by parameter, from inside a tool call and by a change
// of document, reading the init and free events each time.
TEST_F(Documents, ActiveToolSwitchesSynchronously) {
  cinema::ParamValue v;
  ASSERT_TRUE(doc->GetParameter(cinema::ElemId(cinema::kDocActiveTool), v));
  EXPECT_EQ(v.GetInt32(), cinema::kHostToolDefault);
  ASSERT_TRUE(doc->GetParameter(cinema::ElemId(cinema::kDocMode), v));
  EXPECT_EQ(v.GetInt32(), cinema::kModeObjects);
  Plugin().events.clear();
  auto set = [&](std::int32_t id) {
    return doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool), cinema::ParamValue::Int32(id));
  };
  ASSERT_TRUE(set(kToolA));
  ASSERT_TRUE(set(kToolA));  // the same id calls nothing
  EXPECT_FALSE(set(999));    // unknown: refused
  // Three calls, one event: the repeated id starts nothing, and the refused 999 leaves A running,
  // or "A free" would be listed.
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"A init"});
  // From inside tool A's own call: A ends and B starts before A reads 1020 again.
  Plugin().events.clear();
  // Ends in Tool::Message, which ignores the message id 7 and switches to tool B.
  cinema::SendPluginMessage(cinema::FindPlugin(kToolA, cinema::kPluginTypeTool), 7, nullptr);
  EXPECT_EQ(Plugin().events, (std::vector<std::string>{"A free", "B init", "A sees 2000004"}));
  // A lookup needs the matching type as well as the id: 2000003 is a tool and is not found as a
  // command.
  EXPECT_EQ(cinema::FindPlugin(kToolA, cinema::kPluginTypeCommand), nullptr);
  // Another active document ends this one's tool and starts its own.
  Plugin().events.clear();
  cinema::Document* other = f.host.NewDocument("e");
  EXPECT_EQ(Plugin().events, (std::vector<std::string>{"hook init", "B free"}));
  Plugin().events.clear();
  ASSERT_TRUE(f.host.UseDocument(doc));
  // The document kept B as its tool while another was active, so B starts again without being set.
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"B init"});
  EXPECT_FALSE(doc->SetParameter(cinema::ElemId(cinema::kDocMode), cinema::ParamValue::Int32(3)));
  ASSERT_TRUE(doc->SetParameter(cinema::ElemId(cinema::kDocMode), cinema::ParamValue::Int32(7)));
  ASSERT_TRUE(f.host.CloseDocument(other));
}

// A link must survive its object's removal, since the object may return, but not its being freed.
TEST_F(Documents, LinksLetGoOfRemovedFreedAndClosedThings) {
  cinema::HostObject* o = Add(cinema::kTypePolygon, "p", nullptr);
  cinema::HostLink* link = cinema::AllocHostLink();
  cinema::DocumentLink* docLink = cinema::AllocDocumentLink();
  link->Set(o);
  docLink->Set(doc);
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeBaseObject), o);  // 5155 passes every object
  EXPECT_EQ(link->Resolve(doc, cinema::kTypePolygon), o);
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeSpline), nullptr);
  EXPECT_FALSE(link->IsCacheLink());
  o->Remove();
  // The object still exists but is in no document, so the link resolves to nothing; reinserting it
  // makes the same link answer again without another Set.
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), nullptr);
  ASSERT_TRUE(doc->InsertObject(o, nullptr, nullptr, false));
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), o);
  o->Remove();
  cinema::FreeObject(o);
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), nullptr);
  cinema::HostObject* q = Add(cinema::kTypeHostNull, "q", nullptr);
  link->Set(q);
  EXPECT_EQ(docLink->Get(), doc);
  Plugin().events.clear();
  ASSERT_TRUE(f.host.CloseDocument(doc));
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"hook free"});  // freed with it
  EXPECT_EQ(docLink->Get(), nullptr);
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), nullptr);  // a closed document is unknown
  EXPECT_EQ(cinema::GetActiveDocument(), nullptr);
  // The links belong to the test and outlive the document, so they can be freed after it closed.
  cinema::FreeHostLink(link);
  cinema::FreeDocumentLink(docLink);
}

// Each step asks the links first, so that an answer kept from before the
// change would show.
TEST_F(Documents, LinksAskedBeforeAMoveAFreeOrACloseAnswerAfterIt) {
  cinema::HostObject* o = Add(cinema::kTypePolygon, "p", nullptr);
  cinema::HostLink* link = cinema::AllocHostLink();
  cinema::DocumentLink* docLink = cinema::AllocDocumentLink();
  link->Set(o);
  cinema::Document* other = f.host.NewDocument("other");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), o);
  EXPECT_EQ(link->Resolve(other, cinema::kTypeAny), nullptr);  // a foreign document
  // A refused type between two good answers: the failed lookup must not change what the next one
  // returns.
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeSpline), nullptr);
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), o);
  EXPECT_FALSE(link->IsCacheLink());
  // Moved to the other document.
  o->Remove();
  ASSERT_TRUE(other->InsertObject(o, nullptr, nullptr, false));
  // The object is the same, yet the answer depends on the document asked: null in the old one, o
  // in the new.
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), nullptr);
  EXPECT_EQ(link->Resolve(other, cinema::kTypeAny), o);
  // Freed; a new object takes its place, perhaps its memory.
  o->Remove();
  cinema::FreeObject(o);
  EXPECT_FALSE(link->IsCacheLink());  // asks nothing of the freed object
  cinema::HostObject* q = cinema::AllocObject(cinema::kTypePolygon);
  ASSERT_TRUE(other->InsertObject(q, nullptr, nullptr, false));
  // The link meant o, so it must not take q for it, even at the same address. Only the Set that
  // follows binds it to q.
  EXPECT_EQ(link->Resolve(other, cinema::kTypeAny), nullptr);
  link->Set(q);
  EXPECT_EQ(link->Resolve(other, cinema::kTypeAny), q);
  EXPECT_FALSE(link->IsCacheLink());
  // The document closed, a new one opened, perhaps in its memory.
  docLink->Set(other);
  EXPECT_EQ(docLink->Get(), other);
  ASSERT_TRUE(f.host.CloseDocument(other));
  // Opened after the close, so it could be given the same address; neither link may then take it
  // for the closed document.
  cinema::Document* third = f.host.NewDocument("third");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(docLink->Get(), nullptr);
  EXPECT_EQ(link->Resolve(third, cinema::kTypeAny), nullptr);
  EXPECT_EQ(link->Resolve(other, cinema::kTypeAny), nullptr);
  EXPECT_FALSE(link->IsCacheLink());
  cinema::FreeHostLink(link);
  cinema::FreeDocumentLink(docLink);
}

}  // namespace
