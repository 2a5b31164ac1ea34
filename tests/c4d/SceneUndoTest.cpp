// The host scene's undo steps and object operations over the stand-in: the
// host calls in the call log, the document's undo steps, the console trace,
// the objects made, copied, instanced and deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c4d/C4dTestHost.h"
#include "cell/ClassId.h"
#include "cell/IntCell.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "options/DebugOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "support/HostScene.h"

namespace {

using hostscene::ConsoleTexts;
using hostscene::HostObjectWrap;
using hostscene::LogSince;
using hostscene::TestHostScene;
using hostscene::Utf8;
using Strings = std::vector<std::string>;

class SceneUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.started);
    t.host.ClearConsole();
    mark = t.host.CallLog().size();
  }
  // A host object at the top of the document, named.
  cinema::HostObject* Add(const char* name, cinema::HostObject* parent = nullptr) {
    cinema::HostObject* o = cinema::AllocObject(cinema::kTypeHostCube);
    if (o == nullptr) return nullptr;
    o->SetName(name);
    if (!t.doc->InsertObject(o, parent, nullptr, false)) {
      cinema::FreeObject(o);
      return nullptr;
    }
    return o;
  }
  Strings Log() { return LogSince(t.host, mark); }
  std::string Id(const cinema::HostObject* o) { return std::to_string(o->GetStableId()); }

  c4dtest::TestHost t{&hostscene::RegisterScenePlugins};
  TestHostScene scene{t.doc};
  std::size_t mark = 0;
};

TEST_F(SceneUndo, StepsAndTracesFollowTheHostCalls) {
  cinema::HostObject* o = Add("Box");
  HostObjectWrap& w = scene.Wrap(o);
  EXPECT_FALSE(scene.InCommand());
  scene.UndoBegin("Move", nullptr);
  EXPECT_TRUE(scene.InCommand());
  scene.UndoFullChange(w);
  scene.UndoFullChange(w);  // once per wrap and step
  scene.UndoEnd("Move", "done");
  EXPECT_FALSE(scene.InCommand());
  scene.UndoFullChange(w);  // no open step
  scene.UndoBegin("Again", "x");
  scene.UndoFullChange(w);
  scene.UndoEnd(nullptr, nullptr);
  EXPECT_EQ(scene.undoCounter, 2);
  EXPECT_EQ(w.lastFullChangeStep, 2);

  const std::string box = "\"Box\"";
  EXPECT_EQ(Log(), (Strings{"undo start", "undo add 40 last on " + box, "undo end", "undo start",
                            "undo add 40 last on " + box, "undo end"}));
  EXPECT_EQ(t.host.UndoText(t.doc), "undo step 1\n  entry 40 object " + Id(o) +
                                        " last\nundo step 2\n  entry 40 object " + Id(o) +
                                        " last\n");
  EXPECT_EQ(ConsoleTexts(t.host),
            (Strings{"1 UndoBegin Move ", "1 UndoFullChange Box", "1 UndoEnd Move done",
                     "2 UndoBegin Again x", "2 UndoFullChange Box", "2 UndoEnd  "}));
}

TEST_F(SceneUndo, TwoBeginsStartTwoHostStepsAndCountTwice) {
  scene.UndoBegin("a", nullptr);
  scene.UndoBegin("b", nullptr);
  EXPECT_EQ(scene.undoCounter, 2);
  EXPECT_EQ(Log(), (Strings{"undo start", "undo start: joins the open step"}));
  scene.UndoEnd("b", nullptr);
  EXPECT_FALSE(scene.InCommand());
}

TEST_F(SceneUndo, TraceOffKeepsTheUndoRecords) {
  OptHolder().Set(new Opt);
  auto* debug = OptHolder().Get()->MemberValue<GlobalOpt>(Opt::kGlobal)->MemberValue<DebugOpt>(
      GlobalOpt::kDebug);
  ASSERT_NE(debug, nullptr);
  IntCell* logUndo = debug->MemberValue<IntCell>(DebugOpt::kLogSceneUndo);
  ASSERT_NE(logUndo, nullptr);
  logUndo->value = 0;
  HostObjectWrap& w = scene.Wrap(Add("Box"));
  scene.UndoBegin("Move", nullptr);
  scene.UndoFullChange(w);
  scene.UndoEnd("Move", nullptr);
  scene.UndoCancel();
  OptHolder().Clear();
  EXPECT_TRUE(ConsoleTexts(t.host).empty());
  EXPECT_EQ(Log(), (Strings{"undo start", "undo add 40 last on \"Box\"", "undo end"}));
}

TEST_F(SceneUndo, WithoutADocumentOnlyTheMarkMoves) {
  TestHostScene orphan(nullptr);
  orphan.UndoBegin("a", nullptr);
  EXPECT_TRUE(orphan.InCommand());
  EXPECT_EQ(orphan.undoCounter, 0);
  orphan.UndoEnd("a", nullptr);
  EXPECT_FALSE(orphan.InCommand());
  orphan.UndoBegin("a", nullptr);
  orphan.UndoCancel();
  EXPECT_FALSE(orphan.InCommand());
  EXPECT_FALSE(orphan.CreateObject(ClassIdOf("NObj"), nullptr, {}, nullptr, false).Get());
  EXPECT_EQ(orphan.GetEditMode(), -1);
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(ConsoleTexts(t.host).empty());
}

// A cancel outside an open step must leave the user's last step alone.
TEST_F(SceneUndo, CancelUndoesOnlyAnOpenStep) {
  cinema::HostObject* user = Add("User");
  HostObjectWrap& w = scene.Wrap(user);
  // The user's own step, closed.
  t.doc->StartUndo();
  t.doc->AddUndo(cinema::kUndoChange, user, false);
  t.doc->EndUndo();
  mark = t.host.CallLog().size();

  scene.UndoCancel();
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(ConsoleTexts(t.host).empty());
  EXPECT_EQ(t.host.UndoText(t.doc), "undo step 1\n  entry 40 object " + Id(user) + "\n");

  scene.UndoBegin("Edit", nullptr);
  scene.UndoFullChange(w);
  scene.UndoCancel();
  EXPECT_FALSE(scene.InCommand());
  EXPECT_EQ(Log(), (Strings{"undo start", "undo add 40 last on \"User\"", "undo end",
                            "undo step 2"}));
  EXPECT_EQ(ConsoleTexts(t.host).back(), "UndoCancel");
  EXPECT_EQ(t.host.UndoText(t.doc), "undo step 1\n  entry 40 object " + Id(user) + "\n");
}

TEST_F(SceneUndo, CreateObjectMapsTheCoreClasses) {
  const struct {
    const char* core;
    std::int32_t host;
  } rows[] = {{"NObj", 1060016},       {"ProfileNObj", 1059950}, {"FlatPatchNObj", 1061133},
              {"WallsNObj", 1060424},  {"WindowsNObj", 1060425}, {"FloorNObj", 1060426},
              {"RoofNObj", 1060427},   {"StairsNObj", 1060430},  {"EngraverNObj", 0},
              {"RefineNTool", 0}};
  for (const auto& row : rows) {
    cinema::HostObject* before = t.doc->GetFirstObject();
    const WrapLink link = scene.CreateObject(ClassIdOf(row.core), nullptr, {}, nullptr, false);
    cinema::HostObject* first = t.doc->GetFirstObject();
    if (row.host == 0) {
      EXPECT_EQ(link.Get(), nullptr) << row.core;
      EXPECT_EQ(first, before) << row.core;
      continue;
    }
    ASSERT_NE(link.Get(), nullptr) << row.core;
    ASSERT_NE(first, before) << row.core;
    EXPECT_EQ(first->GetType(), row.host) << row.core;
    EXPECT_EQ(scene.GetWrapObject(*link.Get()), first) << row.core;
  }
}

TEST_F(SceneUndo, CreateObjectPlacesRecordsSelectsAndNames) {
  cinema::HostObject* parent = Add("Parent");
  cinema::HostObject* older = Add("Older", parent);
  HostObjectWrap& p = scene.Wrap(parent);
  scene.UndoBegin("Create", nullptr);
  mark = t.host.CallLog().size();
  const CSys<double> frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3});
  const WrapLink a = scene.CreateObject(ClassIdOf("WallsNObj"), "Wall", frame, &p, true);
  ASSERT_NE(a.Get(), nullptr);
  cinema::HostObject* made = scene.GetWrapObject(*a.Get());
  ASSERT_NE(made, nullptr);
  // After the last child, placed, recorded, selected, then named.
  EXPECT_EQ(made->GetUp(), parent);
  EXPECT_EQ(made->GetPred(), older);
  const maxon::HMatrix m = made->GetMg();
  EXPECT_EQ(m.off.x, 1);
  EXPECT_EQ(m.off.z, 3);
  EXPECT_EQ(m.v1.y, 1);
  EXPECT_EQ(m.v2.x, -1);
  EXPECT_EQ(t.doc->GetActiveObject(), made);
  const std::string name = "\"Object 1060424\"";
  EXPECT_EQ(Log(), (Strings{"undo add 44 on " + name, "node-call 7 0 on " + name}));
  EXPECT_EQ(static_cast<HostObjectWrap*>(a.Get())->renamedTo, Strings{"Wall"});
  EXPECT_EQ(ConsoleTexts(t.host).back(), "1 UndoObjCreated");

  // A parent without children takes it as its first child; unselected and
  // unnamed it keeps its kind's name.
  HostObjectWrap& q = scene.Wrap(older);
  const WrapLink b = scene.CreateObject(ClassIdOf("NObj"), nullptr, {}, &q, false);
  ASSERT_NE(b.Get(), nullptr);
  cinema::HostObject* child = scene.GetWrapObject(*b.Get());
  EXPECT_EQ(child->GetUp(), older);
  EXPECT_EQ(Utf8(child->GetName()), "Object 1060016");
  EXPECT_EQ(t.doc->GetActiveObject(), made);
  EXPECT_TRUE(static_cast<HostObjectWrap*>(b.Get())->renamedTo.empty());

  // Under a parent that is gone nothing is made.
  older->Remove();
  cinema::HostObject* top = t.doc->GetFirstObject();
  EXPECT_EQ(scene.CreateObject(ClassIdOf("NObj"), nullptr, {}, &q, false).Get(), nullptr);
  EXPECT_EQ(t.doc->GetFirstObject(), top);
  cinema::FreeObject(older);
  scene.UndoEnd("Create", nullptr);
}

TEST_F(SceneUndo, CopiesAndInstances) {
  cinema::HostObject* wall = Add("Wall");
  cinema::HostObject* parent = Add("Parent");
  HostObjectWrap& w = scene.Wrap(wall);
  HostObjectWrap& p = scene.Wrap(parent);
  scene.UndoBegin("Copy", nullptr);
  mark = t.host.CallLog().size();

  const WrapLink copy = scene.InsertCopy(&w, &p, true);
  ASSERT_NE(copy.Get(), nullptr);
  cinema::HostObject* c = scene.GetWrapObject(*copy.Get());
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, wall);
  EXPECT_EQ(c->GetUp(), parent);
  EXPECT_EQ(c->GetPred(), nullptr);
  EXPECT_TRUE(c->GetBit(2));
  EXPECT_EQ(static_cast<HostObjectWrap*>(copy.Get())->renamedTo, Strings{"Wall"});

  const WrapLink inst = scene.InsertInstance(&w, nullptr, false);
  ASSERT_NE(inst.Get(), nullptr);
  cinema::HostObject* i = scene.GetWrapObject(*inst.Get());
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->GetType(), cinema::kTypeInstance);
  EXPECT_EQ(i->GetUp(), nullptr);
  EXPECT_EQ(t.doc->GetFirstObject(), i);
  EXPECT_FALSE(i->GetBit(2));
  EXPECT_EQ(i->GetReferencedObject(), wall);
  cinema::ParamValue v;
  ASSERT_TRUE(i->GetParameter(cinema::ElemId(1002), v));
  EXPECT_EQ(v.GetInt32(), 1);
  EXPECT_EQ(static_cast<HostObjectWrap*>(inst.Get())->renamedTo, Strings{"Wall_inst"});

  const Strings log = Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "set-bit 2 on \"Wall\"");
  EXPECT_EQ(log[1], "undo add 44 on \"Wall\"");
  EXPECT_EQ(log[log.size() - 1], "undo add 44 on \"Wall_inst\"");
  EXPECT_EQ(ConsoleTexts(t.host).back(), "1 UndoObjCreated");

  // A plug-in object is copied without its animation.
  cinema::HostObject* nurbs = cinema::AllocObject(1060016);
  ASSERT_TRUE(t.doc->InsertObject(nurbs, nullptr, nullptr, false));
  hostscene::LastCopyFlags() = -1;
  EXPECT_NE(scene.InsertCopy(&scene.Wrap(nurbs), nullptr, false).Get(), nullptr);
  EXPECT_EQ(hostscene::LastCopyFlags(), cinema::kCloneNoAnimation);

  // A source that is gone, or a refused copy: nothing inserted, no entry.
  t.host.FailNext(headless::FailKind::kClone);
  mark = t.host.CallLog().size();
  EXPECT_EQ(scene.InsertCopy(&w, nullptr, false).Get(), nullptr);
  t.host.FailNext(headless::FailKind::kAlloc);
  EXPECT_EQ(scene.InsertInstance(&w, nullptr, false).Get(), nullptr);
  for (const std::string& l : Log()) EXPECT_EQ(l.find("undo add"), std::string::npos) << l;
  wall->Remove();
  cinema::FreeObject(wall);
  EXPECT_EQ(scene.InsertCopy(&w, nullptr, false).Get(), nullptr);
  EXPECT_EQ(scene.InsertInstance(&w, nullptr, false).Get(), nullptr);
  EXPECT_EQ(scene.InsertCopy(nullptr, nullptr, false).Get(), nullptr);
  scene.UndoEnd("Copy", nullptr);
}

TEST_F(SceneUndo, DeletionRecordsBeforeRemoving) {
  cinema::HostObject* a = Add("A");
  cinema::HostObject* b = Add("B");
  cinema::HostObject* c = Add("C");
  HostObjectWrap& wa = scene.Wrap(a);
  HostObjectWrap& wb = scene.Wrap(b);
  HostObjectWrap& wc = scene.Wrap(c);
  const std::string idA = Id(a);
  scene.UndoBegin("Delete", nullptr);
  mark = t.host.CallLog().size();
  scene.DeleteObject(wa);
  EXPECT_EQ(t.host.FindObject(t.doc, std::stoull(idA)), nullptr);
  EXPECT_FALSE(wa.IsAlive());
  scene.DeleteObject(wa);  // gone: nothing
  EXPECT_TRUE(scene.DeleteWrap(WrapLink(*wb.GetMaster()), false));
  EXPECT_TRUE(scene.DeleteWrap(WrapLink(*wc.GetMaster()), true));
  EXPECT_FALSE(scene.DeleteWrap(WrapLink(*wc.GetMaster()), true));
  EXPECT_FALSE(scene.DeleteWrap(WrapLink(), true));
  EXPECT_EQ(t.doc->GetFirstObject(), nullptr);
  scene.UndoEnd("Delete", nullptr);
  EXPECT_EQ(Log(), (Strings{"undo add 45 on \"A\"", "undo add 45 on \"C\"", "undo end"}));
  const Strings console = ConsoleTexts(t.host);
  EXPECT_EQ(console[1], "1 UndoObjDeleted A");
  EXPECT_EQ(console[2], "1 UndoObjDeleted C");
  // Undone, the recorded objects come back.
  EXPECT_TRUE(t.doc->DoUndo());
  EXPECT_NE(t.host.FindObject(t.doc, std::stoull(idA)), nullptr);
}

}  // namespace
