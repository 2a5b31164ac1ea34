// Wraps of host objects in process: kinds, liveness, conversion once per
// host change, names, frames, model and point write-back, bounds, the
// stored cache of the plain NURBS object, parent and child lookups, the
// selected wraps and the scene's lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "base/MemBlock.h"
#include "c4d/C4dNurbs.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dTestHost.h"
#include "c4d/C4dWrap.h"
#include "c4d/EditNurbsData.h"
#include "c4d/NurbsData.h"
#include "cell/DArPntICell.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/HostObjectArray.h"
#include "cinema/HostSelection.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/Registration.h"
#include "element/CurveFixture.h"
#include "element/PointMoves.h"
#include "geom/Box3.h"
#include "maxon/HostHeap.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "options/CacheParams.h"
#include "options/ParamCmds.h"
#include "options/ParamVals.h"
#include "support/HostMeshes.h"
#include "support/HostScene.h"

namespace {

using cinema::C4dWrap;
using cinema::HostObject;

// The core of the test parametric object.
class WrapTestParamNObj : public NObj {
  CELL_CLASS_NAMED(WrapTestParamNObj, "WrapTestParamNObj", NObj::kClassId)
  static Cell* New() { return new WrapTestParamNObj; }
};

// In our range, beside the product's own object ids.
constexpr std::int32_t kTestParamType = 1060436;

// A parametric object whose core has no model; its host bounds are a unit
// cube around (1, 2, 3).
class TestParamData : public cinema::NurbsData {
 public:
  static cinema::NodeData* Alloc() { return cinema::HostNew<TestParamData>(); }
  const NObj* GetNObj() const override { return &core; }
  NObj* GetNObj() override { return &core; }
  NObj* EditNObj() override { return &core; }
  void GetDimension(HostObject*, maxon::HVec3* centre, maxon::HVec3* halfSize) override {
    *centre = {1, 2, 3};
    *halfSize = {1, 1, 1};
  }
  WrapTestParamNObj core;
};

// A plug-in object in our range whose data is no NurbsData.
constexpr std::int32_t kForeignType = 1060435;
class ForeignData : public cinema::ObjectData {
 public:
  static cinema::NodeData* Alloc() { return cinema::HostNew<ForeignData>(); }
};

class C4dWrapTest : public ::testing::Test {
 protected:
  C4dWrapTest() {
    WrapTestParamNObj::Register();
    cinema::RegisterObjectPlugin(cinema::kPlainNurbsType, "Nurbs", 0,
                                 &cinema::EditNurbsData::Alloc, "", nullptr, 0);
    cinema::RegisterObjectPlugin(kTestParamType, "Param", 0, &TestParamData::Alloc, "", nullptr,
                                 0);
    cinema::RegisterObjectPlugin(kForeignType, "Foreign", 0, &ForeignData::Alloc, "", nullptr, 0);
    scene = cinema::GetScene(t.doc);
  }

  template <class T>
  T* Insert(T* object, HostObject* parent = nullptr, const char* name = nullptr) {
    EXPECT_NE(object, nullptr);
    if (name != nullptr) object->SetName(name);
    EXPECT_TRUE(t.doc->InsertObject(object, parent, nullptr, false));
    return object;
  }
  HostObject* New(std::int32_t type, HostObject* parent = nullptr, const char* name = nullptr) {
    return Insert(cinema::AllocObject(type), parent, name);
  }
  cinema::PolygonHostObject* Quad(HostObject* parent = nullptr, const char* name = nullptr) {
    return Insert(hostmesh::Polygons({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}),
                  parent, name);
  }
  C4dWrap* Wrap(HostObject* object) {
    return static_cast<C4dWrap*>(scene->GetWrap(object).Get());
  }
  void Evaluate() {
    t.host.MarkChange();
    t.host.Evaluate();
  }
  cinema::EditNurbsData* Plain(HostObject* object) {
    return dynamic_cast<cinema::EditNurbsData*>(cinema::NurbsData::Of(object));
  }
  // The plain NURBS object's container block 1000, as bytes.
  static std::vector<std::uint8_t> Block(HostObject* object) {
    const cinema::ParamValue* v = object->GetParams().Find(cinema::EditNurbsData::kCacheBlock);
    const auto* p = v != nullptr ? static_cast<const std::uint8_t*>(v->GetBlockData()) : nullptr;
    return p != nullptr ? std::vector<std::uint8_t>(p, p + v->GetBlockSize())
                        : std::vector<std::uint8_t>();
  }
  static void SetBlock(HostObject* object, const std::vector<std::uint8_t>& bytes) {
    void* block = maxon::HostAlloc(static_cast<std::int64_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(block));
    object->GetParams().SetBlock(cinema::EditNurbsData::kCacheBlock, block,
                                 static_cast<cinema::BlockCount>(bytes.size()));
    object->GetParams().SetReal(cinema::EditNurbsData::kCacheVersion, 2027.0);
  }
  bool Logged(const std::string& text) const { return hostscene::CallLogHas(t.host, text); }

  c4dtest::TestHost t;
  cinema::C4dScene* scene = nullptr;
};

// A model of the quad's host points, as the plain NURBS object would hold.
Nurbs* QuadModel() {
  auto* m = new Nurbs;
  for (const Vec3<double>& p :
       std::vector<Vec3<double>>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}})
    m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  return m;
}

// Moves model point index to p; a model with no elements.
PointMoves MoveOne(const Nurbs& m, std::int32_t index, const Vec3<double>& p) {
  PointMoves moves;
  moves.positions.Add(p);
  moves.replaces.Add(index);
  for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) moves.touched.Add(0);
  for (std::int32_t i = 0; i < m.points.points.GetCount(); ++i)
    moves.pointMap.Add(i == index ? 0 : -1);
  return moves;
}

TEST_F(C4dWrapTest, KindsFollowTheHostObjectAndItsCache) {
  HostObject* cube = New(cinema::kTypeHostCube);
  HostObject* instance = New(cinema::kTypeInstance);
  instance->SetParameter(cinema::ElemId(cinema::kParamInstanceLink),
                         cinema::ParamValue::Link(cube->GetStableId()));
  struct Row {
    const char* name;
    HostObject* object;
    std::int32_t kind;
  };
  const std::vector<Row> rows = {
      {"add polygon", Quad(), 3},
      {"spline", Insert(hostmesh::Spline(cinema::kSplineLinear, {{0, 0, 0}, {1, 0, 0}})), 5},
      {"instance", instance, 1},
      {"cube", cube, 2},
      {"circle", New(cinema::kTypeHostCircle), 4},
      {"null", New(cinema::kTypeHostNull), 0},
      {"plain NURBS", New(cinema::kPlainNurbsType), 7},
      {"test parametric", New(kTestParamType), 6},
  };
  Evaluate();
  std::int32_t lastSerial = -1;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    C4dWrap* w = Wrap(r.object);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind, r.kind);
    EXPECT_TRUE(w->IsAlive());
    EXPECT_EQ(w->hostType, r.object->GetType());
    EXPECT_GT(w->serial, lastSerial);
    lastSerial = w->serial;
    // The same object gives the same wrap, the list grows once.
    const std::int32_t count = scene->wraps.GetCount();
    EXPECT_EQ(Wrap(r.object), w);
    EXPECT_EQ(scene->wraps.GetCount(), count);
  }
  EXPECT_EQ(scene->wraps.GetCount(), static_cast<std::int32_t>(rows.size()));
  // An object of our range without our core object gives no wrap.
  EXPECT_EQ(Wrap(New(kForeignType)), nullptr);
  EXPECT_EQ(scene->wraps.GetCount(), static_cast<std::int32_t>(rows.size()));
  EXPECT_EQ(scene->GetWrap(nullptr).Get(), nullptr);
  // Own objects: the core object is the wrap's and is attached to the scene.
  const NObj* core = Wrap(rows[6].object)->GetNObj();
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->GetLiveWrap(), Wrap(rows[6].object));
  EXPECT_EQ(core->GetScene(), scene);
  EXPECT_NE(Wrap(rows[7].object)->GetNObjKindOf(NObj::kClassId), nullptr);
  EXPECT_EQ(Wrap(rows[7].object)->GetNObjOfClass(NObj::kClassId), nullptr);
  EXPECT_EQ(Wrap(rows[6].object)->GetNObjOfClass(NObj::kClassId), core);
}

TEST_F(C4dWrapTest, AnObjectWhoseTypeChangedGetsANewWrap) {
  HostObject* quad = Quad();
  C4dWrap* old = Wrap(quad);
  // As if the object had been another type when the wrap was made.
  old->hostType = cinema::kTypeSpline;
  EXPECT_FALSE(old->IsAlive());
  C4dWrap* fresh = Wrap(quad);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);
  EXPECT_TRUE(fresh->IsAlive());
  EXPECT_GT(fresh->serial, old->serial);
  // The old wrap stays in the list until the next refresh.
  EXPECT_EQ(scene->wraps.GetCount(), 2);
  EXPECT_EQ(Wrap(quad), fresh);
  scene->Refresh();
  EXPECT_EQ(scene->wraps.GetCount(), 1);
}

TEST_F(C4dWrapTest, AnInstanceLivesWhileTheObjectItRepeatsResolves) {
  HostObject* quad = Quad();
  HostObject* instance = New(cinema::kTypeInstance);
  C4dWrap* w = Wrap(instance);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->kind, 1);
  EXPECT_FALSE(w->IsAlive());
  EXPECT_TRUE(w->IsHidden());
  instance->SetParameter(cinema::ElemId(cinema::kParamInstanceLink),
                         cinema::ParamValue::Link(quad->GetStableId()));
  EXPECT_TRUE(w->IsAlive());
  quad->Remove();
  EXPECT_FALSE(w->IsAlive());
  cinema::FreeObject(quad);
}

TEST_F(C4dWrapTest, ADeletedObjectLeavesADeadWrapWithNeutralAnswers) {
  HostObject* quad = Quad(nullptr, "q");
  C4dWrap* w = Wrap(quad);
  ASSERT_NE(w, nullptr);
  quad->Remove();
  cinema::FreeObject(quad);
  EXPECT_FALSE(w->IsAlive());
  EXPECT_TRUE(w->IsHidden());
  std::string name = "x";
  EXPECT_FALSE(w->GetNameString(name));
  DynamicString<char> text;
  EXPECT_FALSE(w->GetName(text));
  const CSys<double> f = w->GetCSys();
  EXPECT_EQ(f.xAxis, (Vec3<double>{1, 0, 0}));
  EXPECT_EQ(f.yAxis, (Vec3<double>{0, 1, 0}));
  const CSys<double> s = w->GetCSysSwapYZ();
  EXPECT_EQ(s.yAxis, (Vec3<double>{0, 0, 1}));
  EXPECT_EQ(s.zAxis, (Vec3<double>{0, 1, 0}));
  EXPECT_EQ(w->GetNurbsChangeCount(), 0);
  EXPECT_EQ(w->GetSelectionChangeCount(), 0);
  // Still a cache with an (empty) model.
  NurbsCache* c = w->GetNurbsCache();
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->model.Get(), nullptr);
  EXPECT_EQ(c->model.Get()->points.points.GetCount(), 0);
  Box3<double> box;
  EXPECT_FALSE(w->GetWorldBox(box));
  WrapLink parent;
  EXPECT_FALSE(w->GetParentWrap(parent));
  // Two wraps of gone objects are equal.
  HostObject* other = Quad();
  C4dWrap* w2 = Wrap(other);
  EXPECT_FALSE(w->IsEqual(*w2));
  other->Remove();
  cinema::FreeObject(other);
  EXPECT_TRUE(w->IsEqual(*w2));
}

// Every question about an own object's core, its counters, its children
// and its host state asks whether the object lives: answered while it is in
// the document, nothing once it left, again once it is back.
TEST_F(C4dWrapTest, AnOwnObjectsWrapAnswersWhileItLivesAndNothingOnceItLeft) {
  HostObject* param = New(kTestParamType, nullptr, "p");
  HostObject* quad = Quad(param, "q");
  auto* data = dynamic_cast<TestParamData*>(cinema::NurbsData::Of(param));
  ASSERT_NE(data, nullptr);
  data->core.cache.changeCounter = 7;
  data->core.cache.selectionCounter = 3;
  C4dWrap* w = Wrap(param);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->kind, ::Wrap<double>::kParametric);
  const auto expectLive = [&](bool live) {
    SCOPED_TRACE(live ? "in the document" : "out of it");
    NObj* core = live ? &data->core : nullptr;
    EXPECT_EQ(w->IsAlive(), live);
    EXPECT_EQ(w->GetNObjOfClass(WrapTestParamNObj::kClassId), core);
    EXPECT_EQ(w->GetNObjOfClassForEdit(WrapTestParamNObj::kClassId), core);
    // Exactly the class for one, the class or a base for the other.
    EXPECT_EQ(w->GetNObjOfClass(NObj::kClassId), nullptr);
    EXPECT_EQ(w->GetNObjKindOf(NObj::kClassId), core);
    EXPECT_EQ(w->GetNObjKindOf(NObj::kTreeNObjId), nullptr);
    EXPECT_EQ(w->GetNurbsChangeCount(), live ? 7 : 0);
    EXPECT_EQ(w->GetSelectionChangeCount(), live ? 3 : 0);
    Container<WrapLink> children;
    EXPECT_EQ(w->GetChildWraps(children), live);
    ASSERT_EQ(children.GetCount(), live ? 1 : 0);
    if (live) EXPECT_EQ(static_cast<C4dWrap*>(children[0]->Get())->Resolve(), quad);
    EXPECT_EQ(w->IsHidden(), !live);
    const std::uint32_t dirty = param->GetDirty(cinema::kDirtyData);
    w->Touch();
    EXPECT_EQ(param->GetDirty(cinema::kDirtyData), live ? dirty + 1 : dirty);
    NurbsCache* cache = w->GetNurbsCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache == &data->core.cache, live);
  };
  expectLive(true);
  param->Remove();
  expectLive(false);
  ASSERT_TRUE(t.doc->InsertObject(param, nullptr, nullptr, false));
  expectLive(true);
}

TEST_F(C4dWrapTest, APolygonObjectConvertsOncePerHostChange) {
  cinema::PolygonHostObject* quad = Quad();
  C4dWrap* w = Wrap(quad);
  NurbsCache* first = w->GetNurbsCache();
  ASSERT_NE(first->model.Get(), nullptr);
  EXPECT_EQ(first->model.Get()->points.points.GetCount(), 4);
  const std::int32_t serial = first->serial;
  EXPECT_EQ(w->GetNurbsCache(), first);
  EXPECT_EQ(w->GetNurbsCache()->serial, serial);
  // The user selects a point: the selection count moves, a new cache.
  quad->GetPointSelection()->Select(2);
  quad->SetDirty(cinema::kDirtySelection);
  NurbsCache* second = w->GetNurbsCache();
  EXPECT_NE(second->serial, serial);
  EXPECT_EQ(second->selectionCounter, w->GetSelectionChangeCount());
  ASSERT_EQ(second->pointSelection.array.GetCount(), 1);
  EXPECT_EQ(second->pointSelection.array[0], 2);
  const std::int32_t secondSerial = second->serial;
  // A moved point: the change count moves.
  quad->SetPoint(0, {0, 0, 5});
  NurbsCache* third = w->GetNurbsCache();
  EXPECT_NE(third->serial, secondSerial);
  EXPECT_EQ(third->model.Get()->points.points[0].z, 5.0);
  EXPECT_EQ(third->changeCounter, w->GetNurbsChangeCount());
}

TEST_F(C4dWrapTest, MalformedHostDataConvertsToWhatIsSound) {
  cinema::PolygonHostObject* p = Insert(hostmesh::Polygons(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
      {{0, 1, 2, 3}, {1, 4, 5, 2}}));
  ASSERT_TRUE(t.host.RawSetPolygon(p, 1, cinema::HostPolygon{1, 4, 99, 2}));
  ASSERT_TRUE(t.host.RawSetSelection(p->GetPointSelection(), {1, 50}));
  ASSERT_TRUE(t.host.RawSetSelection(p->GetPolygonSelection(), {0, 1, 7}));
  p->SetDirty(cinema::kDirtySelection);
  const NurbsCache* c = Wrap(p)->GetNurbsCache();
  ASSERT_NE(c->model.Get(), nullptr);
  EXPECT_EQ(c->model.Get()->elements.GetCount(), 1);
  ASSERT_EQ(c->pointSelection.array.GetCount(), 1);
  EXPECT_EQ(c->pointSelection.array[0], 1);
  // Polygon 1 converted to nothing: only polygon 0's element is selected.
  ASSERT_EQ(c->elementSelection.array.GetCount(), 1);
  EXPECT_EQ(c->elementSelection.array[0], 0);
  Box3<double> box;
  EXPECT_TRUE(Wrap(p)->GetWorldBox(box));
}

TEST_F(C4dWrapTest, VisibilityTouchAndSelectionRequests) {
  HostObject* a = Quad();
  HostObject* b = Quad();
  C4dWrap* w = Wrap(a);
  EXPECT_FALSE(w->IsHidden());
  a->SetParameter(cinema::ElemId(cinema::kParamEnabled), cinema::ParamValue::Int32(0));
  EXPECT_TRUE(w->IsHidden());
  a->SetParameter(cinema::ElemId(cinema::kParamEnabled), cinema::ParamValue::Int32(1));
  t.host.SetEditorVisible(a, false);
  EXPECT_TRUE(w->IsHidden());
  const std::uint32_t dirty = a->GetDirty(cinema::kDirtyData);
  w->Touch();
  EXPECT_EQ(a->GetDirty(cinema::kDirtyData), dirty + 1);
  EXPECT_EQ(w->GetNurbsChangeCount(), static_cast<std::int32_t>(dirty + 1));
  Wrap(b)->Select();
  w->AddToSelection();
  EXPECT_EQ(t.doc->GetActiveObject(), a);
  w->RemoveFromSelection();
  EXPECT_EQ(t.doc->GetActiveObject(), b);
  w->Select();
  EXPECT_EQ(t.doc->GetActiveObject(), a);
}

TEST_F(C4dWrapTest, NamesAndUniqueNames) {
  HostObject* a = Quad(nullptr, "");
  HostObject* b = Quad(nullptr, "wall");
  Quad(nullptr, "wall_1");
  C4dWrap* w = Wrap(a);
  std::string name = "stale";
  EXPECT_TRUE(w->GetNameString(name));
  EXPECT_EQ(name, "");
  DynamicString<char> text("stale");
  EXPECT_TRUE(w->GetName(text));
  EXPECT_TRUE(text.IsEmpty());
  w->SetUniqueName("");
  EXPECT_TRUE(w->GetNameString(name));
  EXPECT_EQ(name, "");
  w->SetUniqueName("wall");
  EXPECT_TRUE(w->GetNameString(name));
  EXPECT_EQ(name, "wall_2");
  // Its own name counts as taken.
  C4dWrap* wb = Wrap(b);
  wb->SetUniqueName("wall");
  EXPECT_TRUE(wb->GetNameString(name));
  EXPECT_EQ(name, "wall_3");
  w->SetUniqueName("h\xc3\xa4us");
  EXPECT_TRUE(w->GetName(text));
  EXPECT_STREQ(text.GetText(), "h\xc3\xa4us");
}

TEST_F(C4dWrapTest, AFrameSetUnderATurnedScaledParentReadsBack) {
  HostObject* parent = New(cinema::kTypeHostNull);
  const double a = std::numbers::pi / 6;
  maxon::HMatrix m;
  m.off = {3, -1, 2};
  m.v1 = {2 * std::cos(a), 2 * std::sin(a), 0};
  m.v2 = {-2 * std::sin(a), 2 * std::cos(a), 0};
  m.v3 = {0, 0, 2};
  parent->SetMg(m);
  HostObject* child = Quad(parent);
  C4dWrap* w = Wrap(child);
  const CSys<double> frame({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {5, 6, 7});
  w->SetCSys(frame, false);
  const CSys<double> back = w->GetCSys();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(back.xAxis[i], frame.xAxis[i], 1e-12);
    EXPECT_NEAR(back.yAxis[i], frame.yAxis[i], 1e-12);
    EXPECT_NEAR(back.zAxis[i], frame.zAxis[i], 1e-12);
    EXPECT_NEAR(back.origin[i], frame.origin[i], 1e-12);
  }
  // The swapped forms exchange the second and third axes.
  w->SetCSysSwapYZ(frame, false);
  const CSys<double> swapped = w->GetCSys();
  EXPECT_NEAR(swapped.yAxis.y, 1.0, 1e-12);
  EXPECT_NEAR(swapped.zAxis.x, 1.0, 1e-12);
  const CSys<double> read = w->GetCSysSwapYZ();
  EXPECT_NEAR(read.yAxis.x, 1.0, 1e-12);
  EXPECT_TRUE(w->HasParent());
  EXPECT_FALSE(Wrap(parent)->HasParent());
}

TEST_F(C4dWrapTest, ThePlainNurbsObjectTakesModelsAndPointMoves) {
  HostObject* object = New(cinema::kPlainNurbsType);
  C4dWrap* w = Wrap(object);
  ASSERT_EQ(w->kind, 7);
  // Nothing stored yet: an empty model.
  NurbsCache* cache = w->GetNurbsCache();
  ASSERT_NE(cache->model.Get(), nullptr);
  EXPECT_EQ(cache->model.Get()->points.points.GetCount(), 0);
  w->SetNurbs(QuadModel(), nullptr, nullptr, false);
  ASSERT_EQ(cache->model.Get()->points.points.GetCount(), 4);
  const std::vector<std::uint8_t> stored = Block(object);
  EXPECT_FALSE(stored.empty());
  // No model and the stored selection: nothing changes.
  const std::int32_t counter = cache->changeCounter;
  t.host.ClearCallLog();
  DArPntICell same;
  w->SetNurbs(nullptr, &same, nullptr, false);
  EXPECT_EQ(cache->changeCounter, counter);
  EXPECT_FALSE(Logged("message 5"));
  // A point move: the model, the counter, the block and the update message.
  const std::uint32_t dirty = object->GetDirty(cinema::kDirtyData);
  w->SetPoints(MoveOne(*cache->model.Get(), 1, {9, 8, 7}));
  const Pnt<double>& p = cache->model.Get()->points.points[1];
  EXPECT_EQ((Vec3<double>{p.x, p.y, p.z}), (Vec3<double>{9, 8, 7}));
  EXPECT_EQ(cache->changeCounter, counter + 1);
  EXPECT_NE(Block(object), stored);
  EXPECT_TRUE(Logged("message 5"));
  EXPECT_GT(object->GetDirty(cinema::kDirtyData), dirty);
  // A record that does not fit the model changes nothing.
  PointMoves bad = MoveOne(*cache->model.Get(), 1, {0, 0, 0});
  bad.pointMap.Add(-1);
  w->SetPoints(bad);
  EXPECT_EQ(cache->changeCounter, counter + 1);
  // The stored block reads back into a fresh object's cache.
  HostObject* copy = New(cinema::kPlainNurbsType);
  SetBlock(copy, Block(object));
  const Nurbs* read = Wrap(copy)->GetNurbsCache()->model.Get();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->points.points.GetCount(), 4);
  EXPECT_EQ(read->points.points[1].x, 9.0);
}

// Every wrap kind takes the cache parameter it is handed with the model: the
// plain NURBS object merges its tags, the others drop it (the leak checker
// reports a parameter nobody freed).
TEST_F(C4dWrapTest, EveryWrapKindTakesTheCacheParameterHandedWithTheModel) {
  struct Case {
    const char* what;
    HostObject* object;
    bool keepsTags;
  };
  const Case cases[] = {
      {"plain NURBS", New(cinema::kPlainNurbsType), true},
      {"host polygon", Quad(), false},
      {"host null", New(cinema::kTypeHostNull), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Nurbs* model = curvefix::LineLoop({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}).release();
    auto* param = new FloorCacheParam;
    param->values.Append(new FloorParamVal);
    param->SetKey(*model, IdEtp{0, 0, 0, 0}, 0);
    C4dWrap* w = Wrap(c.object);
    w->SetNurbs(model, nullptr, param, false);
    if (!c.keepsTags) continue;
    const CacheParam* kept =
        NurbsCache::GetCacheParam(w->GetNurbsCache()->params, FloorParamVal().GetKind());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->entries.GetCount(), 1);
  }
}

TEST_F(C4dWrapTest, TaggingCommandsReachThePlainNurbsObjectsStoredCache) {
  HostObject* object = New(cinema::kPlainNurbsType);
  C4dWrap* w = Wrap(object);
  ASSERT_EQ(w->kind, 7);
  // A closed square curve: four edges to tag.
  auto square = curvefix::LineLoop({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  w->SetNurbs(square.release(), nullptr, nullptr, false);
  NurbsCache* cache = w->GetNurbsCache();
  const std::int32_t params = cache->paramCounter;
  const std::vector<std::uint8_t> stored = Block(object);
  t.host.ClearCallLog();
  CmdSel tag;
  tag.payload.Set(new FloorParamVal);
  w->RebuildParamItems(&tag, 0);
  EXPECT_EQ(cache->paramCounter, params + 1);
  ASSERT_NE(NurbsCache::GetCacheParam(cache->params, FloorParamVal().GetKind()), nullptr);
  EXPECT_NE(Block(object), stored);
  EXPECT_TRUE(Logged("message 5"));
  // The tags are stored: a fresh object reading the block has them.
  HostObject* copy = New(cinema::kPlainNurbsType);
  SetBlock(copy, Block(object));
  NurbsCache* read = Wrap(copy)->GetNurbsCache();
  EXPECT_NE(NurbsCache::GetCacheParam(read->params, FloorParamVal().GetKind()), nullptr);
  // A null command changes nothing.
  t.host.ClearCallLog();
  w->RebuildParamItems(nullptr, 0);
  EXPECT_EQ(cache->paramCounter, params + 1);
  EXPECT_FALSE(Logged("message 5"));
}

TEST_F(C4dWrapTest, StoredBlocksOfABareModelOrDamagedBytes) {
  // A bare model stream: the model with empty selections.
  std::unique_ptr<Nurbs> model(QuadModel());
  MemBlock mem;
  MemWriter writer(&mem);
  ASSERT_TRUE(model->Write(writer));
  std::vector<std::uint8_t> bytes;
  mem.ForEachRun([&](const std::uint8_t* run, std::uint64_t n) {
    bytes.insert(bytes.end(), run, run + n);
    return true;
  });
  HostObject* bare = New(cinema::kPlainNurbsType);
  SetBlock(bare, bytes);
  const NurbsCache* c = Wrap(bare)->GetNurbsCache();
  ASSERT_NE(c->model.Get(), nullptr);
  EXPECT_EQ(c->model.Get()->points.points.GetCount(), 4);
  EXPECT_EQ(c->pointSelection.array.GetCount(), 0);
  EXPECT_EQ(c->model.Get()->points.points[3].origin, 3);
  // Damaged bytes: an empty model.
  HostObject* damaged = New(cinema::kPlainNurbsType);
  SetBlock(damaged, {0xff, 0xff, 0xff, 0x7f, 1, 2});
  const NurbsCache* d = Wrap(damaged)->GetNurbsCache();
  ASSERT_NE(d->model.Get(), nullptr);
  EXPECT_EQ(d->model.Get()->points.points.GetCount(), 0);
  EXPECT_EQ(d->model.Get()->elements.GetCount(), 0);
}

TEST_F(C4dWrapTest, HostObjectsTakeSelectionsAndPointsButSplinesNoModel) {
  cinema::PolygonHostObject* quad = Quad();
  C4dWrap* w = Wrap(quad);
  // A point selection written by its class.
  DArPntICell points;
  points.array.Add(1);
  points.array.Add(3);
  w->SetNurbs(nullptr, &points, nullptr, false);
  EXPECT_TRUE(quad->GetPointSelection()->IsSelected(1));
  EXPECT_TRUE(quad->GetPointSelection()->IsSelected(3));
  EXPECT_EQ(quad->GetPointSelection()->GetCount(), 2);
  // A moved point goes to the host point it came from.
  const Nurbs* m = w->GetNurbsCache()->model.Get();
  ASSERT_NE(m, nullptr);
  w->SetPoints(MoveOne(*m, 2, {4, 4, 4}));
  const maxon::HVec3 p = quad->GetPointsR()[2];
  EXPECT_EQ((Vec3<double>{p.x, p.y, p.z}), (Vec3<double>{4, 4, 4}));
  // A model replaces the host geometry and clears the selections.
  w->SetNurbs(cinema::C4dNurbs::FromObject(Quad(), nullptr, true), nullptr, nullptr, false);
  EXPECT_EQ(quad->GetPointSelection()->GetCount(), 0);
  EXPECT_EQ(quad->GetPointCount(), 4);
  // Points of no element (copied points) follow the polygon's points as
  // points of no polygon.
  Nurbs* loose = cinema::C4dNurbs::FromObject(Quad(), nullptr, true);
  loose->points.points.Add(Pnt<double>::New(5, 0, 0));
  loose->points.points.Add(Pnt<double>::New(6, 0, 1));
  w->SetNurbs(loose, nullptr, nullptr, false);
  ASSERT_EQ(quad->GetPointCount(), 6);
  EXPECT_EQ(quad->GetPolygonCount(), 1);
  const maxon::HVec3 q4 = quad->GetPointsR()[4];
  const maxon::HVec3 q5 = quad->GetPointsR()[5];
  EXPECT_EQ((Vec3<double>{q4.x, q4.y, q4.z}), (Vec3<double>{5, 0, 0}));
  EXPECT_EQ((Vec3<double>{q5.x, q5.y, q5.z}), (Vec3<double>{6, 0, 1}));
  // The object reads them back as free points.
  EXPECT_EQ(w->GetNurbsCache()->model.Get()->points.GetCount(), 6);
  // A spline writes nothing back (the model is freed: ASan).
  HostObject* spline = Insert(hostmesh::Spline(cinema::kSplineLinear, {{0, 0, 0}, {1, 0, 0}}));
  C4dWrap* ws = Wrap(spline);
  const std::uint32_t dirty = spline->GetDirty(cinema::kDirtyData);
  ws->SetNurbs(QuadModel(), nullptr, nullptr, false);
  EXPECT_EQ(spline->GetDirty(cinema::kDirtyData), dirty);
}

TEST_F(C4dWrapTest, WorldBoxesFromTheModelElseTheHostBounds) {
  struct Row {
    const char* name;
    HostObject* object;
    Vec3<double> offset, min, max;
  };
  // The parametric core has no model: the host bounds in the world.
  const std::vector<Row> rows = {
      {"world model", Quad(), {10, 0, 0}, {10, 0, 0}, {11, 1, 0}},
      {"host bounds", New(kTestParamType), {0, 0, 10}, {0, 1, 12}, {2, 3, 14}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    maxon::HMatrix m;
    m.off = {r.offset.x, r.offset.y, r.offset.z};
    r.object->SetMg(m);
    Box3<double> box;
    ASSERT_TRUE(Wrap(r.object)->GetWorldBox(box));
    EXPECT_EQ(box.min, r.min);
    EXPECT_EQ(box.max, r.max);
  }
  // A zero radius: no box.
  Box3<double> none;
  EXPECT_FALSE(Wrap(New(cinema::kTypeHostNull))->GetWorldBox(none));
  EXPECT_FALSE(none.IsValid());
}

TEST_F(C4dWrapTest, ParentAndChildLookupsAndSelectedWrapsWithChildren) {
  HostObject* a = Quad(nullptr, "a");
  HostObject* b = Quad(a, "b");
  HostObject* c = Quad(b, "c");
  HostObject* d = Quad(nullptr, "d");
  WrapLink link;
  ASSERT_TRUE(Wrap(b)->GetParentWrap(link));
  EXPECT_EQ(link.Get(), Wrap(a));
  ASSERT_TRUE(Wrap(b)->GetFirstChildWrap(link));
  EXPECT_EQ(link.Get(), Wrap(c));
  EXPECT_FALSE(Wrap(c)->GetFirstChildWrap(link));
  Container<WrapLink> children;
  EXPECT_TRUE(Wrap(a)->GetChildWraps(children));
  ASSERT_EQ(children.GetCount(), 1);
  EXPECT_EQ(children[0]->Get(), Wrap(b));

  t.doc->SetActiveObject(d, cinema::kSelectOnly);
  t.doc->SetActiveObject(a, cinema::kSelectAdd);
  std::unique_ptr<Wraps> plain(scene->NewSelWraps(0));
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(plain->Count(), 2);
  EXPECT_EQ(plain->Get(0), Wrap(d));
  EXPECT_EQ(plain->Get(1), Wrap(a));
  EXPECT_EQ(plain->Get(2), nullptr);
  std::unique_ptr<Wraps> all(scene->NewSelWraps(1));
  ASSERT_EQ(all->Count(), 4);
  EXPECT_EQ(all->Get(0), Wrap(d));
  EXPECT_EQ(all->Get(1), Wrap(a));
  EXPECT_EQ(all->Get(2), Wrap(b));
  EXPECT_EQ(all->Get(3), Wrap(c));
  EXPECT_EQ(Wrap(c)->selectionList.Get(), all.get());
  EXPECT_TRUE(all->IsUpToDate());
  // A selected child is not listed twice.
  t.doc->SetActiveObject(b, cinema::kSelectAdd);
  EXPECT_FALSE(all->IsUpToDate());
  std::unique_ptr<Wraps> again(scene->NewSelWraps(1));
  ASSERT_EQ(again->Count(), 4);
  EXPECT_EQ(again->Get(2), Wrap(b));
  EXPECT_EQ(again->Get(3), Wrap(c));
  // The active object's wrap.
  EXPECT_EQ(scene->GetActiveWrap().Get(), Wrap(b));
  EXPECT_EQ(scene->GetActiveBWrap().Get(), Wrap(b));
  // Moving under another object and back to the top.
  ASSERT_TRUE(Wrap(d)->MakeChild(*Wrap(a)));
  EXPECT_EQ(a->GetUp(), d);
  ASSERT_TRUE(Wrap(a)->MakeTopLevel());
  EXPECT_EQ(a->GetUp(), nullptr);
}

TEST_F(C4dWrapTest, RefreshWrapsEveryObjectOnceAndLookupsFollowTheList) {
  HostObject* a = Quad(nullptr, "a");
  HostObject* b = Quad(a, "b");
  Quad(b, "c");
  HostObject* d = New(cinema::kTypeHostNull, nullptr, "d");
  HostObject* e = New(cinema::kPlainNurbsType, d, "e");
  scene->refreshFlags = 1;
  scene->Refresh();
  EXPECT_EQ(scene->refreshFlags, 0);
  ASSERT_EQ(scene->wraps.GetCount(), 5);
  // Depth first; a top-level object inserted without predecessor comes first.
  const std::vector<const char*> order = {"d", "e", "a", "b", "c"};
  for (std::int32_t i = 0; i < 5; ++i) {
    std::string name;
    ASSERT_TRUE(scene->wraps[i]->GetNameString(name));
    EXPECT_EQ(name, order[static_cast<std::size_t>(i)]);
  }
  // The wraps found are the list's, also after entries went or moved.
  C4dWrap* wa = Wrap(a);
  EXPECT_EQ(static_cast<BWrap*>(wa), scene->wraps[2]);
  EXPECT_EQ(Wrap(e), scene->wraps[1]);
  scene->wraps.Remove(3);
  EXPECT_EQ(Wrap(a), wa);
  const std::int32_t count = scene->wraps.GetCount();
  C4dWrap* wb = Wrap(b);
  EXPECT_EQ(scene->wraps.GetCount(), count + 1);
  EXPECT_EQ(scene->wraps[count], wb);
  EXPECT_EQ(Wrap(b), wb);
  delete scene->wraps.Take(2);
  C4dWrap* wa2 = Wrap(a);
  EXPECT_NE(wa2, nullptr);
  EXPECT_EQ(Wrap(a), wa2);
  EXPECT_EQ(scene->wraps[scene->wraps.GetCount() - 1], wa2);
  // The last entry replaced by a new wrap: the index starts again.
  delete scene->wraps.Take(scene->wraps.GetCount() - 1);
  scene->wraps.Remove(scene->wraps.GetCount() - 1);
  C4dWrap* wd = Wrap(d);
  scene->wraps.Remove(scene->wraps.GetCount() - 1);
  scene->wraps.Add(new C4dWrap(scene, a), 1);
  EXPECT_EQ(Wrap(a), scene->wraps[scene->wraps.GetCount() - 1]);
  EXPECT_EQ(Wrap(d), wd);
  // A closed document: nothing changes.
  const std::int32_t before = scene->wraps.GetCount();
  t.host.CloseDocument(t.doc);
  scene->Refresh();
  EXPECT_EQ(scene->wraps.GetCount(), before);
  EXPECT_EQ(scene->GetActiveWrap().Get(), nullptr);
  EXPECT_EQ(scene->NewSelWraps(1), nullptr);
}

}  // namespace
