// "#$01 Spline To Nurbs" over the stand-in with the product's plug-in table:
// each qualifying selected object becomes a plain NURBS object in its place
// (frame, name, children, output mode), the source goes, and all of it is
// one undo step that gives the document back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "c4d/C4dNurbs.h"
#include "c4d/C4dTestHost.h"
#include "c4d/EditNurbsData.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamValue.h"
#include "element/Nurbs.h"
#include "maxon/HMatrix.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "options/Opt.h"
#include "support/HostMeshes.h"
#include "support/HostScene.h"

namespace {

using cinema::HostObject;

constexpr std::int32_t kCommandId = 1057912;
constexpr std::int32_t kPlainNurbs = 1060016;

class SplineToNurbs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t.started); }
  void TearDown() override { OptHolder().Clear(); }

  // object named, inserted under parent after pred (first without one).
  HostObject* Insert(HostObject* object, const char* name, HostObject* parent = nullptr,
                     HostObject* pred = nullptr) {
    if (object == nullptr) return nullptr;
    object->SetName(name);
    if (!t.doc->InsertObject(object, parent, pred, false)) {
      cinema::FreeObject(object);
      return nullptr;
    }
    return object;
  }
  HostObject* Null(const char* name, HostObject* parent = nullptr, HostObject* pred = nullptr) {
    return Insert(cinema::AllocObject(cinema::kTypeHostNull), name, parent, pred);
  }
  HostObject* Spline(const char* name, HostObject* parent = nullptr, HostObject* pred = nullptr) {
    return Insert(hostmesh::Spline(cinema::kSplineLinear, {{0, 0, 0}, {100, 0, 0}, {100, 0, 50}}),
                  name, parent, pred);
  }
  HostObject* Find(const char* name) const { return t.doc->SearchObject(name); }
  std::vector<std::uint8_t> Saved() const { return t.host.SaveDocument(t.doc); }
  bool Run() { return t.host.RunCommand(kCommandId); }

  c4dtest::TestHost t{&c4dtest::ProductStart};
};

const NObj* CoreOf(HostObject* object) {
  auto* data =
      object != nullptr ? dynamic_cast<cinema::EditNurbsData*>(object->GetNodeData()) : nullptr;
  return data != nullptr ? &data->core : nullptr;
}

std::int32_t ElementCount(HostObject* object) {
  const NObj* core = CoreOf(object);
  const Nurbs* model = core != nullptr ? core->cache.model.Get() : nullptr;
  return model != nullptr ? model->elements.GetCount() : -1;
}

bool SameMatrix(const maxon::HMatrix& a, const maxon::HMatrix& b) {
  const maxon::HVec3* x[4] = {&a.off, &a.v1, &a.v2, &a.v3};
  const maxon::HVec3* y[4] = {&b.off, &b.v1, &b.v2, &b.v3};
  for (int i = 0; i < 4; ++i)
    if (x[i]->x != y[i]->x || x[i]->y != y[i]->y || x[i]->z != y[i]->z) return false;
  return true;
}

std::string Id(const HostObject* o) {
  return std::to_string(o->GetStableId());
}

TEST_F(SplineToNurbs, SplineBecomesANurbsObjectInItsPlaceAndOneUndoTakesItBack) {
  HostObject* parent = Null("Parent");
  HostObject* a = Null("A", parent);
  HostObject* spline = Spline("Outline", parent, a);
  Null("B", parent, spline);
  HostObject* one = Null("One", spline);
  HostObject* two = Null("Two", spline, one);
  // A turned frame away from the parent's.
  maxon::HMatrix frame;
  frame.off = {10, 20, 30};
  frame.v1 = {0, 1, 0};
  frame.v2 = {-1, 0, 0};
  frame.v3 = {0, 0, 1};
  spline->SetMg(frame);
  const maxon::HMatrix oneFrame = one->GetMg();
  const std::uint64_t splineId = spline->GetStableId();
  t.doc->SetActiveObject(spline, cinema::kSelectOnly);
  const std::vector<std::uint8_t> before = Saved();
  const std::string treeBefore = t.host.TreeText(t.doc);

  EXPECT_TRUE(Run());
  HostObject* made = parent->GetDown();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetType(), kPlainNurbs);
  EXPECT_EQ(hostscene::Utf8(made->GetName()), "Outline");
  EXPECT_TRUE(SameMatrix(made->GetMg(), frame));
  EXPECT_EQ(made->GetNext(), a);
  EXPECT_EQ(a->GetNext(), Find("B"));
  EXPECT_EQ(t.host.FindObject(t.doc, splineId), nullptr);
  EXPECT_EQ(made->GetDown(), one);
  EXPECT_EQ(one->GetNext(), two);
  EXPECT_EQ(two->GetNext(), nullptr);
  EXPECT_TRUE(SameMatrix(one->GetMg(), oneFrame));
  EXPECT_EQ(t.doc->GetActiveObject(), made);
  const NObj* core = CoreOf(made);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->GetInt(NObj::kCurSur), 0);
  EXPECT_EQ(core->GetInt(NObj::kPortAxisFlat), 0);
  EXPECT_EQ(ElementCount(made), 1);
  // The creation, the two moves and the deletion, in one closed step.
  EXPECT_EQ(t.host.UndoText(t.doc), "undo step 1\n  entry 44 object " + Id(made) +
                                        "\n  entry 40 object " + Id(one) +
                                        "\n  entry 40 object " + Id(two) +
                                        "\n  entry 45 object " + std::to_string(splineId) + "\n");

  ASSERT_TRUE(t.doc->DoUndo());
  // Undo leaves the selection alone: the source is selected again.
  t.doc->SetActiveObject(t.host.FindObject(t.doc, splineId), cinema::kSelectOnly);
  EXPECT_EQ(t.host.TreeText(t.doc), treeBefore);
  EXPECT_EQ(Saved(), before);
}

TEST_F(SplineToNurbs, EachKindOfTheSelectionAsItsRowSays) {
  const std::vector<maxon::HVec3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  struct Row {
    const char* name;  // the object's too
    HostObject* object;
    std::int32_t curSur;  // -1: left alone
  };
  const std::vector<Row> table = {
      {"spline", Spline("spline"), 0},
      {"polygon", Insert(hostmesh::Polygons(square, {{0, 1, 2, 3}}), "polygon"), 1},
      // Point objects whose cache is a polygon object, or a line object.
      {"cube", Insert(cinema::AllocObject(cinema::kTypeHostCube), "cube"), 1},
      {"circle", Insert(cinema::AllocObject(cinema::kTypeHostCircle), "circle"), 0},
      {"plain", Insert(cinema::AllocObject(kPlainNurbs), "plain"), -1},
      {"null", Null("null"), -1},
      {"instance", Insert(cinema::AllocObject(cinema::kTypeInstance), "instance"), -1},
  };
  ASSERT_TRUE(t.host.Evaluate());
  std::vector<std::uint64_t> ids;
  // What the conversion of each source gives, before the command.
  std::vector<std::int32_t> elements;
  for (const Row& r : table) {
    ASSERT_NE(r.object, nullptr) << r.name;
    ids.push_back(r.object->GetStableId());
    std::unique_ptr<cinema::C4dNurbs> m(cinema::C4dNurbs::FromObject(r.object, nullptr, true));
    elements.push_back(m != nullptr ? m->elements.GetCount() : -1);
    t.doc->SetActiveObject(r.object, cinema::kSelectAdd);
  }
  EXPECT_TRUE(Run());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Row& r = table[i];
    SCOPED_TRACE(r.name);
    HostObject* now = Find(r.name);
    ASSERT_NE(now, nullptr);
    if (r.curSur < 0) {
      EXPECT_EQ(now->GetStableId(), ids[i]);
      continue;
    }
    EXPECT_EQ(t.host.FindObject(t.doc, ids[i]), nullptr);
    EXPECT_EQ(now->GetType(), kPlainNurbs);
    ASSERT_NE(CoreOf(now), nullptr);
    EXPECT_EQ(CoreOf(now)->GetInt(NObj::kCurSur), r.curSur);
    EXPECT_GT(elements[i], 0);
    EXPECT_EQ(ElementCount(now), elements[i]);
  }
}

TEST_F(SplineToNurbs, TheNameGetsANumberOnlyWhenAnotherObjectBearsIt) {
  struct Row {
    const char* what;
    const char* other;  // another object's name; null: none
    const char* expected;
  };
  const Row rows[] = {
      {"the name is free once the source is gone", nullptr, "Outline"},
      {"another object bears it", "Outline", "Outline_1"},
      {"a numbered name is taken too", "Outline_1", "Outline"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    t.doc = t.host.NewDocument(r.what);
    HostObject* spline = Spline("Outline");
    if (r.other != nullptr) Null(r.other, nullptr, spline);
    t.doc->SetActiveObject(spline, cinema::kSelectOnly);
    ASSERT_TRUE(Run());
    HostObject* made = t.doc->GetFirstObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), kPlainNurbs);
    EXPECT_EQ(hostscene::Utf8(made->GetName()), r.expected);
  }
}

TEST_F(SplineToNurbs, ASourceWhoseNewObjectTheHostRefusesStaysAsItWas) {
  // The host object, then its plug-in data: either failure refuses it.
  for (const std::int64_t through : {0, 1}) {
    SCOPED_TRACE(through);
    t.doc = t.host.NewDocument("through " + std::to_string(through));
    HostObject* first = Spline("First");
    HostObject* child = Null("Child", first);
    HostObject* second = Spline("Second", nullptr, first);
    t.doc->SetActiveObject(first, cinema::kSelectOnly);
    t.doc->SetActiveObject(second, cinema::kSelectAdd);
    t.host.FailAllocAfter(through);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(t.host.PendingFailures().empty());
    // The second's new object at the top, then the first source with its
    // child; the second source is gone.
    HostObject* made = t.doc->GetFirstObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), kPlainNurbs);
    EXPECT_EQ(hostscene::Utf8(made->GetName()), "Second");
    EXPECT_EQ(made->GetNext(), first);
    EXPECT_EQ(first->GetDown(), child);
    EXPECT_EQ(first->GetNext(), nullptr);
    EXPECT_EQ(t.host.UndoText(t.doc).find("object " + Id(first)), std::string::npos);
  }
}

TEST_F(SplineToNurbs, NothingSelectedStillOpensAndClosesTheStep) {
  HostObject* spline = Spline("Outline");
  const std::vector<std::uint8_t> before = Saved();
  const std::size_t mark = t.host.CallLog().size();
  EXPECT_TRUE(Run());
  EXPECT_EQ(t.host.UndoText(t.doc), "undo step 1\n");
  const std::vector<std::string> log = hostscene::LogSince(t.host, mark);
  EXPECT_NE(std::find(log.begin(), log.end(), "undo start"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "undo end"), log.end());
  EXPECT_EQ(Find("Outline"), spline);
  EXPECT_EQ(Saved(), before);
  std::int32_t state = 0;
  ASSERT_TRUE(t.host.GetState(cinema::kPluginTypeCommand, kCommandId, &state));
  EXPECT_EQ(state, 0x40000000);
  // Without a document: nothing to do, still true and still enabled.
  ASSERT_TRUE(t.host.CloseDocument(t.doc));
  EXPECT_TRUE(Run());
  ASSERT_TRUE(t.host.GetState(cinema::kPluginTypeCommand, kCommandId, &state));
  EXPECT_EQ(state, 0x40000000);
}

}  // namespace
