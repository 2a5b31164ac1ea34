// Undo: flat steps, state exchange, new and deleted objects, deferred freeing.
#include <gtest/gtest.h>

#include "InProcessPlugin.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostLink.h"
#include "cinema/NgonStore.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/Registration.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;
using hosttest::Record;

constexpr std::int32_t kObj = 2200001;
constexpr std::int32_t kMember = 10;

class Obj final : public cinema::ObjectData {
 public:
  // The data in member lives outside the host's own storage, so a copied node gets it through this
  // method alone. The cast is unchecked: dest has to be another Obj.
  bool CopyTo(cinema::NodeData* dest, cinema::HostNode*, cinema::HostNode*, std::int32_t,
              cinema::AliasTranslation*) override {
    static_cast<Obj*>(dest)->member = member;
    return true;
  }
  // Writes the value held at the moment of freeing, so the event list tells which state died, for
  // example "free 9" for the replaced one.
  void Free(cinema::HostNode*) override { Record("free " + std::to_string(member)); }
  // An id other than kMember returns true with v and flags untouched; the handled flag, not the
  // return value, marks a parameter as answered here.
  bool GetDParameter(cinema::HostNode*, const cinema::ElemId& id, cinema::ParamValue& v,
                     std::int32_t& flags) override {
    if (id.First() != kMember) return true;
    v = cinema::ParamValue::Int32(member);
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  bool SetDParameter(cinema::HostNode*, const cinema::ElemId& id, const cinema::ParamValue& v,
                     std::int32_t& flags) override {
    if (id.First() != kMember) return true;
    member = v.GetInt32();
    flags |= cinema::kParamFlagHandled;
    return true;
  }
  std::int32_t member = 0;
};

cinema::NodeData* AllocObj() {
  return cinema::HostNew<Obj>();
}

// The plug-in's start callback has to be set before host.Start(), because the tests allocate kObj
// right after SetUp. Objects then go into doc through Add and are read back through Member, which
// takes the parameter route rather than looking into the node data.
class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    Plugin().start = [] {
      return cinema::RegisterObjectPlugin(kObj, "Obj", 0, &AllocObj, "", nullptr, 0);
    };
    ASSERT_TRUE(f.host.Start());
    doc = f.host.NewDocument("d");
  }

  // Appends o behind the last sibling, so repeated calls keep their order in the tree. With no
  // siblings yet, last stays null and o becomes the first child of parent, or the first top-level
  // object when parent is null.
  cinema::HostObject* Add(cinema::HostObject* o, cinema::HostObject* parent = nullptr,
                          const char* name = nullptr) {
    cinema::HostObject* last = nullptr;
    for (auto* c = parent ? parent->GetDown() : doc->GetFirstObject(); c; c = c->GetNext())
      last = c;
    // EXPECT is needed here: a failing ASSERT does a plain return, which does not compile in a
    // function that returns a pointer.
    EXPECT_TRUE(doc->InsertObject(o, parent, last, false));
    if (name) o->SetName(name);
    return o;
  }

  std::int32_t Member(cinema::HostObject* o) {
    cinema::ParamValue v;
    o->GetParameter(cinema::ElemId(kMember), v);
    return v.GetInt32();
  }

  bool CallLogHas(const std::string& line) const {
    for (const std::string& l : f.host.CallLog()) {
      if (l == line) return true;
    }
    return false;
  }

  HostFixture f;
  cinema::Document* doc = nullptr;
};

TEST_F(Undo, AChangeEntryRestoresTheWholeStateInPlace) {
  cinema::HostObject* top = Add(cinema::AllocObject(cinema::kTypeHostNull), nullptr, "top");
  cinema::HostObject* o = Add(cinema::AllocObject(kObj), nullptr, "before");
  cinema::PolygonHostObject* p = cinema::AllocPolygonObject(4, 2);
  Add(p, nullptr, "poly");
  // Two triangles written as quads with the last index repeated: 0-1-2 and 0-2-3. They share the
  // edge 0-2, which the n-gon built later hides.
  p->GetPolygonsW()[0] = {0, 1, 2, 2};
  p->GetPolygonsW()[1] = {0, 2, 3, 3};
  maxon::HMatrix m;
  m.off = {1, 2, 3};
  o->SetMg(m);
  ASSERT_TRUE(o->SetParameter(cinema::ElemId(kMember), cinema::ParamValue::Int32(7)));
  // The block has to come from the host heap, because SetBlock takes it over; the test does not
  // free it.
  void* block = maxon::HostAlloc(3);
  static_cast<char*>(block)[0] = 'a';
  static_cast<char*>(block)[1] = 'b';
  static_cast<char*>(block)[2] = 'c';
  ASSERT_TRUE(o->GetParams().SetBlock(1000, block, 3));

  ASSERT_TRUE(doc->StartUndo());
  // Both entries are recorded before the first change, since an entry captures the state at the
  // time of the call.
  ASSERT_TRUE(doc->AddUndo(cinema::kUndoChange, o, true));
  ASSERT_TRUE(doc->AddUndo(cinema::kUndoChangeSmall, p, false));
  ASSERT_TRUE(doc->EndUndo());
  // Change everything: name, matrix, block, node data, place, points, n-gons.
  o->SetName("after");
  o->SetMg(maxon::HMatrix{});
  ASSERT_TRUE(o->GetParams().SetBlock(1000, maxon::HostAlloc(0), 0));
  ASSERT_TRUE(o->SetParameter(cinema::ElemId(kMember), cinema::ParamValue::Int32(9)));
  o->Remove();
  ASSERT_TRUE(o->InsertUnder(top));
  p->GetPointsW()[1] = {5, 5, 5};
  // An inner edge is numbered 4 * polygon + side. In polygon 0 (0,1,2,2) side 3 runs from 2 back
  // to 0, giving 3; in polygon 1 (0,2,3,3) side 0 runs from 0 to 2, giving 4.
  const std::int32_t inner[] = {3, 4 * 1 + 0};  // the shared diagonal 0-2
  ASSERT_TRUE(p->GetNgonStore()->BuildNgon(inner, 2, nullptr, 0, nullptr, nullptr));
  ASSERT_EQ(p->GetNgonCount(), 1);
  // Read after the changes, so the later comparison shows that the undo itself raises the count
  // instead of setting it back to an older value.
  const std::uint32_t dirty = o->GetDirty(cinema::kDirtyData);

  Plugin().events.clear();
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_TRUE(o->GetName() == maxon::HString("before"));  // same object, same address
  EXPECT_TRUE(o->GetMg() == m);
  const void* data = nullptr;
  cinema::BlockCount size = 0;
  ASSERT_TRUE(o->GetParams().GetBlock(1000, &data, &size));
  ASSERT_EQ(size, 3);
  EXPECT_EQ(std::string(static_cast<const char*>(data), 3), "abc");
  EXPECT_EQ(Member(o), 7);
  EXPECT_EQ(o->GetUp(), nullptr);
  EXPECT_EQ(top->GetNext(), o);
  EXPECT_GT(o->GetDirty(cinema::kDirtyData), dirty);
  // Point 1 was not written before the step, so the recorded value is the zero vector the object
  // was allocated with.
  EXPECT_TRUE(p->GetPointsR()[1] == maxon::HVec3{});
  EXPECT_EQ(p->GetNgonCount(), 0);
  // The replaced state (member 9) went with the step.
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"free 9"});
  EXPECT_FALSE(doc->DoUndo());  // nothing left
}

TEST_F(Undo, StepsAreFlatAndEmptyStepsAreKept) {
  cinema::HostObject* a = Add(cinema::AllocObject(cinema::kTypeHostNull), nullptr, "a");
  // An older, unrelated step.
  doc->StartUndo();
  doc->AddUndo(cinema::kUndoChange, a, true);
  doc->EndUndo();
  // The rename falls between the steps: step 1 holds the name "a", step 2 will hold "a2".
  a->SetName("a2");
  // Begin in one call, a nested begin joins, end in another call.
  doc->StartUndo();
  // Steps do not count nesting depth. The first EndUndo below closes the step that both begins
  // share, and the second finds nothing open, logs that and still returns true.
  doc->StartUndo();
  doc->AddUndo(cinema::kUndoChange, a, true);
  a->SetName("a3");
  doc->EndUndo();
  EXPECT_TRUE(doc->EndUndo());  // while closed: harmless
  EXPECT_TRUE(CallLogHas("undo start: joins the open step"));
  EXPECT_TRUE(CallLogHas("undo end: no open step"));
  // A nested begin that opened its own step would show up here as a third one.
  EXPECT_EQ(f.host.UndoText(doc),
            "undo step 1\n  entry 40 object 1 last\nundo step 2\n  entry 40 object 1 last\n");
  // An empty step undoes to nothing and never reaches the older one.
  doc->StartUndo();
  doc->EndUndo();
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_TRUE(a->GetName() == maxon::HString("a3"));
  // Undo with an open step closes it and undoes that step only.
  doc->StartUndo();
  // Recorded while the name is "a3" and left open, so the next DoUndo goes from "a4" to "a3" and
  // the one after it uses step 2 to reach "a2".
  doc->AddUndo(cinema::kUndoChange, a, false);
  a->SetName("a4");
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_TRUE(a->GetName() == maxon::HString("a3"));
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_TRUE(a->GetName() == maxon::HString("a2"));
  // Entries outside a step and of unknown objects are refused.
  EXPECT_FALSE(doc->AddUndo(cinema::kUndoChange, a, false));
  doc->StartUndo();
  // A step is open again at this point, so these two refusals come from the null object and from
  // the entry kind 41, not from a missing step.
  EXPECT_FALSE(doc->AddUndo(cinema::kUndoChange, nullptr, false));
  EXPECT_FALSE(doc->AddUndo(41, a, false));
  doc->EndUndo();
}

TEST_F(Undo, NewAndDeletedObjectsComeAndGoWithTheirLinks) {
  cinema::HostObject* first = Add(cinema::AllocObject(cinema::kTypeHostNull), nullptr, "first");
  cinema::HostObject* parent = Add(cinema::AllocObject(kObj), nullptr, "parent");
  cinema::HostObject* kid = Add(cinema::AllocObject(kObj), parent, "kid");
  ASSERT_TRUE(kid->SetParameter(cinema::ElemId(kMember), cinema::ParamValue::Int32(3)));
  Add(cinema::AllocObject(cinema::kTypeHostNull), nullptr, "last");
  cinema::HostLink* link = cinema::AllocHostLink();
  link->Set(kid);
  // The id is kept because the pointer is dead after FreeObject; the restored object is recognised
  // by this number.
  const std::uint64_t parentId = parent->GetStableId();

  // Deleted: recorded, removed and freed by the caller, put back by undo.
  doc->StartUndo();
  // The entry has to come before Remove and FreeObject: it needs the object alive and still in its
  // place in the tree.
  ASSERT_TRUE(doc->AddUndo(cinema::kUndoDeleteObject, parent, false));
  parent->Remove();
  cinema::FreeObject(parent);
  doc->EndUndo();
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), nullptr);
  ASSERT_TRUE(doc->DoUndo());
  // Looking behind "first" checks the position as well: the object is back between "first" and
  // "last", not appended at the end.
  cinema::HostObject* back = first->GetNext();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetStableId(), parentId);
  EXPECT_TRUE(back->GetName() == maxon::HString("parent"));
  // The link was set to the old kid, which was freed with its parent. It resolves again because
  // the restored kid carries the same identity.
  cinema::HostObject* kidBack = link->Resolve(doc, kObj);
  ASSERT_NE(kidBack, nullptr);
  EXPECT_EQ(kidBack->GetUp(), back);
  EXPECT_EQ(Member(kidBack), 3);
  EXPECT_EQ(f.host.FindObject(doc, parentId), back);

  // New: undo takes it out; the host frees it with the step.
  cinema::HostObject* fresh = cinema::AllocObject(kObj);
  ASSERT_TRUE(fresh->SetParameter(cinema::ElemId(kMember), cinema::ParamValue::Int32(44)));
  doc->StartUndo();
  Add(fresh);
  // A new object is recorded after it was inserted, the reverse of the order for a deleted one.
  // From the undo on, fresh must not be used or freed by the caller.
  ASSERT_TRUE(doc->AddUndo(cinema::kUndoNewObject, fresh, false));
  doc->EndUndo();
  link->Set(fresh);
  Plugin().events.clear();
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), nullptr);
  EXPECT_EQ(back->GetNext()->GetNext(), nullptr);  // "last" again
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"free 44"});
  cinema::FreeHostLink(link);
}

// An undo inside a plug-in call frees the replaced node data only after the
// outermost call returned: the running code's object stays valid.
class SelfUndo final : public cinema::ObjectData {
 public:
  bool Message(cinema::HostNode* node, std::int32_t type, void*) override {
    if (type != 99) return true;
    auto* object = static_cast<cinema::HostObject*>(node);
    cinema::Document* d = object->GetDocument();
    d->StartUndo();
    // The entry is taken while mark is 1. Setting 5 afterwards marks this instance, so "free 5"
    // can only mean the data that was running.
    d->AddUndo(cinema::kUndoChange, object, true);
    mark = 5;
    d->DoUndo();
    // DoUndo has already put other data in this node's place, yet this line reads a member of the
    // old one. Freeing inside DoUndo would make it a read of freed memory.
    Record("after undo " + std::to_string(mark));  // this object still alive
    return true;
  }
  void Free(cinema::HostNode*) override { Record("free " + std::to_string(mark)); }
  std::int32_t mark = 1;
};

cinema::NodeData* AllocSelfUndo() {
  return cinema::HostNew<SelfUndo>();
}

TEST(UndoDeferred, ReplacedNodeDataOutlivesTheRunningCall) {
  HostFixture f;
  Plugin().start = [] {
    return cinema::RegisterObjectPlugin(2200002, "Self", 0, &AllocSelfUndo, "", nullptr, 0);
  };
  ASSERT_TRUE(f.host.Start());
  cinema::Document* doc = f.host.NewDocument("d");
  cinema::HostObject* o = cinema::AllocObject(2200002);
  ASSERT_TRUE(doc->InsertObject(o, nullptr, nullptr, false));
  Plugin().events.clear();
  EXPECT_TRUE(o->SendMessage(99, nullptr));
  // The order is the point: the free comes after the message handler's last record, once
  // SendMessage, the outermost call, is finished.
  EXPECT_EQ(Plugin().events, (std::vector<std::string>{"after undo 5", "free 5"}));
}

}  // namespace
