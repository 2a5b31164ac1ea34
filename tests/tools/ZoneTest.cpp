// Selection zones: add, remove and test by pick, invert, select connected,
// grow and shrink over small models, the lists a wrap stores, and lists that
// name items the model no longer has.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cell/ClassRegistry.h"
#include "element/CurveFixture.h"
#include "element/EventPick.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/TriangleFixture.h"
#include "support/MemBudget.h"
#include "support/RegistryRows.h"
#include "support/SceneFakes.h"
#include "support/SceneFixtures.h"
#include "support/TestSubTool.h"
#include "tools/EdgZone.h"
#include "tools/ElemZone.h"
#include "tools/ObjZone.h"
#include "tools/PntZone.h"

namespace {

using Ints = std::vector<std::int32_t>;

class TestOwner : public ZoneOwner {
 public:
  Wraps* GetZoneWraps() override { return wraps; }
  Nurbs* GetBoundModel() override { return bound; }
  Wraps* wraps = nullptr;
  Nurbs* bound = nullptr;
};

// A wrap whose focus copy is a model the test holds.
class ModelWrap : public FakeWrap {
 public:
  Nurbs* GetFocusNurbs() override { return model; }
  Nurbs* model = nullptr;
};

// One wrap over a model of n points, behind a live wraps link.
struct Rig {
  explicit Rig(std::int32_t n) : model(std::make_unique<Nurbs>()) {
    for (std::int32_t i = 0; i < n; ++i) model->points.points.Add(Pnt<double>::New(i, 0, 0));
    wrap.model = model.get();
    owner.wraps = &list;
  }
  // A polyline over the listed points; n segments open, n + 1 closed.
  Rig& Curve(const Ints& idx, bool closed) {
    auto* c = new NurbsCurve(model.get());
    DynamicArray<std::int32_t> ids;
    for (std::int32_t i : idx) ids.Add(i);
    c->InitPolyline(ids, closed);
    model->elements.Append(c);
    return *this;
  }
  Rig& Triangle(std::int32_t a, std::int32_t b, std::int32_t c) {
    model->elements.Append(trifix::Tri(*model, a, b, c).release());
    return *this;
  }

  std::unique_ptr<Nurbs> model;
  ModelWrap wrap;
  TestSelWraps list{{&wrap}};
  TestOwner owner;
};

std::unique_ptr<GeomEventPick> Pick(GeomPick* g, const Nurbs* model = nullptr) {
  auto p = std::make_unique<GeomEventPick>();
  p->geomPick.Set(g);
  if (model != nullptr) p->nurbs = NurbsLink(*const_cast<Nurbs*>(model)->GetMaster());
  return p;
}
std::unique_ptr<GeomEventPick> ElemPick(std::int32_t e) {
  return Pick(new CurPick(e, -1, -1, DBL_MAX));
}
std::unique_ptr<GeomEventPick> SegPick(std::int32_t e, std::int32_t seg) {
  return Pick(new CurPick(e, seg, -1, 0.5));
}

void SetList(DynamicArray<std::int32_t>& a, const Ints& v) {
  a.Clear();
  for (std::int32_t i : v) a.Add(i);
}
void SetEdges(DynamicArray<EdgTopo>& a, const std::vector<EdgTopo>& v) {
  a.Clear();
  for (const EdgTopo& e : v) a.Add(e);
}
// Segment numbers of edges of element 0 of a curve; (e, l, k) otherwise.
Ints Flat(const DynamicArray<EdgTopo>& a) {
  Ints out;
  for (const EdgTopo& e : a) {
    if (e.elemI == 0 && e.loopI == 0) {
      out.push_back(e.edgI);
    } else {
      out.push_back(e.elemI), out.push_back(e.loopI), out.push_back(e.edgI);
    }
  }
  return out;
}
Ints Flat(const DynamicArray<std::int32_t>& a) {
  return Ints(a.begin(), a.end());
}
Ints Cat(Ints a, const Ints& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An edge zone over a curve on the rig's first n + 1 points.
Ints EdgeRun(std::int32_t segments, bool closed, const Ints& listed, void (EdgZone::*op)()) {
  Rig r(segments + 1);
  Ints idx;
  for (std::int32_t i = 0; i < (closed ? segments : segments + 1); ++i) idx.push_back(i);
  r.Curve(idx, closed);
  EdgZone z(&r.owner, 0, false);
  for (std::int32_t k : listed) z.items.array.Add(EdgTopo{0, 0, k});
  (z.*op)();
  return Flat(z.items.array);
}

TEST(Zone, CommandsOnSmallModels) {
  struct Row {
    const char* what;
    std::function<Ints()> run;
    Ints want;
  };
  const std::vector<Row> rows = {
      {"element already held: -1, list kept",
       [] {
         ElemZone z(nullptr, 0, false);
         SetList(z.items.array, {3, 7});
         const std::int32_t got = z.Add(*ElemPick(7));
         return Cat({got}, Flat(z.items.array));
       },
       {-1, 3, 7}},
      {"new element: its position",
       [] {
         ElemZone z(nullptr, 0, false);
         SetList(z.items.array, {3, 7});
         const std::int32_t got = z.Add(*ElemPick(9));
         return Cat({got}, Flat(z.items.array));
       },
       {2, 3, 7, 9}},
      {"remove: the last entry takes the place",
       [] {
         ElemZone z(nullptr, 0, false);
         SetList(z.items.array, {4, 7, 9});
         const std::int32_t got = z.Remove(*ElemPick(4));
         return Cat({got}, Flat(z.items.array));
       },
       {2, 9, 7}},
      {"remove of an absent element",
       [] {
         ElemZone z(nullptr, 0, false);
         SetList(z.items.array, {4, 7, 9});
         const std::int32_t got = z.Remove(*ElemPick(5));
         return Cat({got}, Flat(z.items.array));
       },
       {-1, 4, 7, 9}},
      {"a negative element and a point pick name no element",
       [] {
         ElemZone z(nullptr, 0, false);
         return Ints{z.Add(*ElemPick(-1)), z.Add(*Pick(new PntPick(2))), z.Contains(*ElemPick(-1)),
                     static_cast<std::int32_t>(z.HasItems())};
       },
       {-1, -1, 2, 0}},
      {"curve segment edge stored as (12, 0, 3); contains it, not segment 4 or a point",
       [] {
         EdgZone z(nullptr, 0, false);
         const std::int32_t at = z.Add(*SegPick(12, 3));
         const Ints held = Flat(z.items.array);
         const Ints asks = {z.Contains(*SegPick(12, 3)), z.Contains(*SegPick(12, 4)),
                            z.Contains(*Pick(new PntPick(3))), z.Add(*SegPick(12, 3))};
         return Cat(Cat({at}, held), asks);
       },
       {0, 12, 0, 3, 0, 2, 2, -1}},
      {"surface edge names (element, loop, edge); a face pick names none",
       [] {
         EdgZone z(nullptr, 0, false);
         const std::int32_t edge = z.Add(*Pick(new PolPick(2, 1, 4, -1, DBL_MAX, {0, 0, 0})));
         const std::int32_t face = z.Add(*Pick(new PolPick(2, -1, -1, -1, DBL_MAX, {0, 0, 0})));
         return Cat({edge, face}, Flat(z.items.array));
       },
       {0, -1, 2, 1, 4}},
      {"grow open 5 segments from 2",
       [] { return EdgeRun(5, false, {2}, &EdgZone::Grow); },
       {2, 1, 3}},
      {"grow closed 5 segments from 0",
       [] { return EdgeRun(5, true, {0}, &EdgZone::Grow); },
       {0, 1, 4}},
      {"grow one segment", [] { return EdgeRun(1, false, {0}, &EdgZone::Grow); }, {0}},
      {"grow surface edges",
       [] {
         Rig r(3);
         r.Triangle(0, 1, 2);
         EdgZone z(&r.owner, 0, false);
         z.items.array.Add(EdgTopo{0, 0, 1});
         z.Grow();
         return Flat(z.items.array);
       },
       {1}},
      {"shrink open 5 from 0, 1, 2",
       [] {
         return EdgeRun(5, false, {0, 1, 2}, &EdgZone::Shrink);
       },
       {1}},
      {"shrink open 5, all: the ends go",
       [] {
         return EdgeRun(5, false, {0, 1, 2, 3, 4}, &EdgZone::Shrink);
       },
       {3, 1, 2}},
      {"shrink closed 5, all: nothing goes",
       [] {
         return EdgeRun(5, true, {0, 1, 2, 3, 4}, &EdgZone::Shrink);
       },
       {0, 1, 2, 3, 4}},
      {"shrink open one segment", [] { return EdgeRun(1, false, {0}, &EdgZone::Shrink); }, {0}},
      {"edge connected: every edge of the touched elements",
       [] {
         Rig r(4);
         r.Curve({0, 1}, false).Triangle(1, 2, 3);
         EdgZone z(&r.owner, 0, false);
         z.items.array.Add(EdgTopo{1, 0, 2});
         z.SelectConnected();
         return Flat(z.items.array);
       },
       {1, 0, 0, 1, 0, 1, 1, 0, 2}},
      {"edge invert over a curve and a triangle",
       [] {
         Rig r(4);
         r.Curve({0, 1, 2}, false).Triangle(1, 2, 3);
         EdgZone z(&r.owner, 0, false);
         SetEdges(z.items.array, {{1, 0, 1}, {0, 0, 0}});
         z.Invert();
         return Flat(z.items.array);
       },
       {1, 1, 0, 0, 1, 0, 2}},
      {"point connected, A (0, 1, 2) before B (2, 3)",
       [] {
         Rig r(4);
         r.Curve({0, 1, 2}, false).Curve({2, 3}, false);
         PntZone z(&r.owner, 0, false);
         z.items.array.Add(0);
         z.SelectConnected();
         return Flat(z.items.array);
       },
       {0, 1, 2, 3}},
      {"point connected, B before A",
       [] {
         Rig r(4);
         r.Curve({2, 3}, false).Curve({0, 1, 2}, false);
         PntZone z(&r.owner, 0, false);
         z.items.array.Add(0);
         z.SelectConnected();
         return Flat(z.items.array);
       },
       {0, 1, 2}},
      {"point grow along a curve; surfaces never grow",
       [] {
         Rig r(7);
         r.Curve({0, 1, 2, 3, 4}, false).Triangle(4, 5, 6);
         PntZone z(&r.owner, 0, false);
         SetList(z.items.array, {2, 5});
         z.Grow();
         return Flat(z.items.array);
       },
       {2, 5, 1, 3}},
      {"point shrink: a neighbour unselected, and the open start",
       [] {
         Rig r(5);
         r.Curve({0, 1, 2, 3, 4}, false);
         PntZone z(&r.owner, 0, false);
         SetList(z.items.array, {0, 1, 2});
         z.Shrink();
         return Flat(z.items.array);
       },
       {1}},
      {"point shrink on a closed curve, all selected: nothing goes",
       [] {
         Rig r(4);
         r.Curve({0, 1, 2, 3}, true);
         PntZone z(&r.owner, 0, false);
         SetList(z.items.array, {0, 1, 2, 3});
         z.Shrink();
         return Flat(z.items.array);
       },
       {0, 1, 2, 3}},
      {"point pick on a curve's control point names its model point",
       [] {
         Rig r(3);
         r.Curve({0, 1, 2}, false);
         PntZone z(&r.owner, 0, false);
         const std::int32_t at = z.Add(*Pick(new CurPick(0, 1, 1, DBL_MAX), r.model.get()));
         const Ints asks = {at, z.Contains(*Pick(new PntPick(2))), z.Add(*Pick(new PntPick(-1))),
                            z.Add(*Pick(new CurPick(0, 1, -1, 0.5), r.model.get()))};
         return Cat(asks, Flat(z.items.array));
       },
       {0, 0, -1, -1, 2}},
      {"invert of an empty point zone on four points",
       [] {
         Rig r(4);
         PntZone z(&r.owner, 0, false);
         z.Invert();
         return Flat(z.items.array);
       },
       {0, 1, 2, 3}},
      {"invert twice: the same set, ascending",
       [] {
         Rig r(4);
         PntZone z(&r.owner, 0, false);
         SetList(z.items.array, {3, 1});
         z.Invert();
         const Ints once = Flat(z.items.array);
         z.Invert();
         return Cat(once, Flat(z.items.array));
       },
       {0, 2, 1, 3}},
      {"element invert",
       [] {
         Rig r(4);
         r.Curve({0, 1}, false).Curve({1, 2}, false).Triangle(1, 2, 3);
         ElemZone z(&r.owner, 0, false);
         z.items.array.Add(1);
         z.Invert();
         return Flat(z.items.array);
       },
       {0, 2}},
      {"no wraps link, bound to a model: nothing changes",
       [] {
         Rig r(5);
         r.Curve({0, 1, 2, 3, 4}, false);
         r.owner.wraps = nullptr;
         r.owner.bound = r.model.get();
         PntZone p(&r.owner, 0, false);
         EdgZone e(&r.owner, 0, false);
         ElemZone m(&r.owner, 0, false);
         p.items.array.Add(2);
         e.items.array.Add(EdgTopo{0, 0, 2});
         m.items.array.Add(0);
         for (Zone* z : std::vector<Zone*>{&p, &e, &m}) {
           z->Invert();
           z->SelectConnected();
           z->Grow();
           z->Shrink();
         }
         return Cat(Flat(p.items.array), Cat(Flat(e.items.array), Flat(m.items.array)));
       },
       {2, 2, 0}},
      {"object zone: holds every pick, removes to empty, adds nothing",
       [] {
         ObjZone z(nullptr, 0);
         return Ints{z.Contains(*ElemPick(5)), z.Contains(*Pick(new PntPick(1))),
                     z.Remove(*ElemPick(5)), z.Add(*ElemPick(5)),
                     static_cast<std::int32_t>(z.HasItems())};
       },
       {0, 0, 0, -1, 1}},
  };
  for (const Row& row : rows) EXPECT_EQ(row.run(), row.want) << row.what;
}

// Stored selections outlive model edits: lists naming elements, loops,
// edges or points the model lacks (or negative ones) must be skipped by
// every pass, never indexed. Invert drops them; the other passes keep them
// where they are.
TEST(Zone, EntriesPastTheModelAreSkipped) {
  Rig r(5);
  r.Curve({0, 1, 2, 3, 4}, false);
  {
    PntZone z(&r.owner, 0, false);
    SetList(z.items.array, {2, 900, -4});
    z.Grow();
    EXPECT_EQ(Flat(z.items.array), (Ints{2, 900, -4, 1, 3}));
    z.Shrink();
    EXPECT_EQ(Flat(z.items.array), (Ints{2, 900, -4}));
    z.SelectConnected();
    EXPECT_EQ(Flat(z.items.array), (Ints{2, 900, -4, 0, 1, 3, 4}));
    SetList(z.items.array, {4, 5, 1 << 30});
    z.Invert();
    EXPECT_EQ(Flat(z.items.array), (Ints{0, 1, 2, 3}));
  }
  {
    EdgZone z(&r.owner, 0, false);
    SetEdges(z.items.array, {{0, 0, 1}, {0, 0, 4}, {0, 1, 0}, {7, 0, 0}, {-1, 0, 0}, {0, 0, -2}});
    z.Grow();
    EXPECT_EQ(Flat(z.items.array), (Ints{1, 4, 0, 1, 0, 7, 0, 0, -1, 0, 0, -2, 0, 2}));
    z.Shrink();
    // 0 and 2 go (the open start, and 2 beside unselected 3); the strays stay.
    EXPECT_EQ(Flat(z.items.array), (Ints{1, 4, 0, 1, 0, 7, 0, 0, -1, 0, 0, -2}));
    z.SelectConnected();
    EXPECT_EQ(Flat(z.items.array), (Ints{4, 0, 1, 0, 7, 0, 0, -1, 0, 0, -2, 0, 1, 2, 3}));
    z.Invert();
    EXPECT_EQ(Flat(z.items.array), (Ints{}));
    SetEdges(z.items.array, {{0, 0, 9}});
    VectorArray<Vec3<double>> out;
    r.owner.bound = r.model.get();
    EXPECT_TRUE(z.CollectPoints(out));
    EXPECT_EQ(out.GetCount(), 0);
  }
  {
    ElemZone z(&r.owner, 0, false);
    SetList(z.items.array, {3, 0, -1});
    z.Invert();
    EXPECT_EQ(Flat(z.items.array), (Ints{}));
    SetList(z.items.array, {3});
    z.Invert();
    EXPECT_EQ(Flat(z.items.array), (Ints{0}));
  }
  // A zone whose wrap index lies past the list has no model: nothing runs.
  PntZone far(&r.owner, 3, false);
  far.items.array.Add(1);
  far.Invert();
  EXPECT_EQ(Flat(far.items.array), (Ints{1}));
}

// Loading copies the wrap's stored selection of the zone's kind: a plain
// NURBS object's own, any other wrap's model cache; a clone copies the
// list and keeps wrap and owner; an object zone keeps its own pick copy.
TEST(Zone, LoadsStoredSelectionsAndClones) {
  TestScene scene;
  NObj obj;
  SetList(obj.cache.pointSelection.array, {4, 2});
  obj.cache.edgeSelection.array.Add(EdgTopo{1, 0, 3});
  SetList(obj.cache.elementSelection.array, {5});
  TestBWrap plain(&scene, &obj);
  plain.kind = Wrap<double>::kPlainNurbs;
  NurbsCache other;
  SetList(other.pointSelection.array, {8});
  FakeWrap host;
  host.kind = Wrap<double>::kHostPolygon;
  host.cache = &other;
  TestSelWraps list({&plain, &host});
  TestOwner owner;
  owner.wraps = &list;

  EXPECT_EQ(Flat(PntZone(&owner, 0, true).items.array), (Ints{4, 2}));
  EXPECT_EQ(Flat(EdgZone(&owner, 0, true).items.array), (Ints{1, 0, 3}));
  EXPECT_EQ(Flat(ElemZone(&owner, 0, true).items.array), (Ints{5}));
  EXPECT_EQ(Flat(PntZone(&owner, 1, true).items.array), (Ints{8}));
  EXPECT_EQ(Flat(PntZone(&owner, 0, false).items.array), (Ints{}));
  EXPECT_EQ(Flat(PntZone(&owner, 2, true).items.array), (Ints{}));
  owner.wraps = nullptr;
  EXPECT_EQ(Flat(PntZone(&owner, 0, true).items.array), (Ints{}));

  PntZone z(&owner, 1, false);
  SetList(z.items.array, {6, 1});
  z.ClearChangedRec();
  std::unique_ptr<Zone> copy(z.Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ClassId(), PntZone::kClassId);
  EXPECT_EQ(copy->GetWrapIndex(), 1u);
  EXPECT_EQ(copy->GetOwner(), &owner);
  EXPECT_TRUE(copy->IsChanged());
  EXPECT_FALSE(z.IsChanged());
  EXPECT_EQ(Flat(static_cast<PntZone&>(*copy).items.array), (Ints{6, 1}));

  CurPick on(3, 1, -1, 0.25);
  ObjZone o(&owner, 0, &on);
  std::unique_ptr<Zone> oc(o.Clone());
  const GeomPick* kept = static_cast<ObjZone&>(*oc).GetPick();
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept, o.GetPick());
  EXPECT_EQ(kept->GetElementIndex(), 3);
  EXPECT_EQ(kept->GetEdgeIndex(), 1);
  EXPECT_EQ(ObjZone(&owner, 0).GetPick(), nullptr);
}

// A zone restored from a saved one of its class, owner and wrap holds
// exactly the saved items, whether they are more than it held (its storage
// grows) or fewer (its storage stays), and is then what a clone would be:
// changed, without legs. Any other saved zone is refused, nothing changed.
template <class Z, class T>
void CheckRestore(const std::vector<T>& held, const std::vector<T>& saved) {
  TestOwner owner, other;
  const auto fill = [](Z& z, const std::vector<T>& v) {
    for (const T& t : v) z.items.array.Add(t);
  };
  Z zone(&owner, 1, false), from(&owner, 1, false);
  fill(zone, held);
  fill(from, saved);
  zone.legs.Append(new HndLegLink);
  zone.ClearChangedRec();
  DynamicArray<T> want, had;
  for (const T& t : saved) want.Add(t);
  for (const T& t : held) had.Add(t);
  for (const Z& refused : {Z(&owner, 0, false), Z(&other, 1, false)}) {
    EXPECT_FALSE(zone.RestoreFrom(refused));
    EXPECT_EQ(Flat(zone.items.array), Flat(had));
  }
  EXPECT_FALSE(zone.RestoreFrom(ObjZone(&owner, 1)));
  EXPECT_FALSE(zone.IsChanged());
  EXPECT_EQ(zone.legs.GetCount(), 1);
  const T* storage = zone.items.array.begin();
  const std::int32_t room = zone.items.array.GetCapacity();
  ASSERT_TRUE(zone.RestoreFrom(from));
  EXPECT_EQ(Flat(zone.items.array), Flat(want));
  EXPECT_EQ(Flat(from.items.array), Flat(want));
  if (want.GetCount() <= room) EXPECT_EQ(zone.items.array.begin(), storage);
  EXPECT_TRUE(zone.IsChanged());
  EXPECT_EQ(zone.legs.GetCount(), 0);
}

TEST(Zone, RestoreTakesTheSavedItemsInItsOwnStorage) {
  const std::vector<Ints> lists[] = {{{7, 2, 9}, {5}}, {{5}, {7, 2, 9, 4, 0}}, {{3, 1}, {}}};
  for (const auto& l : lists) {
    SCOPED_TRACE(testing::Message() << l[0].size() << " held, " << l[1].size() << " saved");
    CheckRestore<PntZone>(l[0], l[1]);
    CheckRestore<ElemZone>(l[0], l[1]);
    const auto edges = [](const Ints& v) {
      std::vector<EdgTopo> out;
      for (std::int32_t i : v) out.push_back(EdgTopo{i, i % 2, 40 - i});
      return out;
    };
    CheckRestore<EdgZone>(edges(l[0]), edges(l[1]));
  }
  // Across the list classes, and for an object zone, nothing is restored.
  TestOwner owner;
  PntZone points(&owner, 0, false);
  points.items.array.Add(3);
  ElemZone elements(&owner, 0, false);
  elements.items.array.Add(8);
  EXPECT_FALSE(points.RestoreFrom(elements));
  EXPECT_FALSE(elements.RestoreFrom(points));
  EXPECT_EQ(Flat(points.items.array), (Ints{3}));
  EXPECT_EQ(Flat(elements.items.array), (Ints{8}));
  ObjZone whole(&owner, 0);
  EXPECT_FALSE(whole.RestoreFrom(ObjZone(&owner, 0)));
}

// The positions along the listed edges, first to last point, only while
// the owner is bound to a single model.
TEST(Zone, EdgePointsOnlyFromABoundModel) {
  Rig r(4);
  r.Curve({0, 1, 2, 3}, false);
  EdgZone z(&r.owner, 0, false);
  SetEdges(z.items.array, {{0, 0, 2}, {0, 0, 0}});
  VectorArray<Vec3<double>> out;
  EXPECT_FALSE(z.CollectPoints(out));
  EXPECT_EQ(out.GetCount(), 0);
  r.owner.bound = r.model.get();
  ASSERT_TRUE(z.CollectPoints(out));
  std::vector<double> xs;
  for (const Vec3<double>& p : out) xs.push_back(p.x);
  EXPECT_EQ(xs, (std::vector<double>{2, 3, 0, 1}));
  // Other kinds supply none.
  PntZone p(&r.owner, 0, false);
  p.items.array.Add(1);
  EXPECT_FALSE(p.CollectPoints(out));
}

// Every zone class: its name, CRC-64/WE class id and parent as typed here;
// by id the registry makes a plain structured cell.
TEST(Zone, RegistryEntries) {
  ExpectRegistryRows({
      {"Zone", 0x963FD2023D7B3CE0ull, 0x3C9B5C209794D713ull},
      {"ObjZone", 0x949EC830643ECD6Eull, 0x963FD2023D7B3CE0ull},
      {"ElemZone", 0x31F65D5F3201F9A4ull, 0x963FD2023D7B3CE0ull},
      {"EdgZone", 0x800036217FADBC74ull, 0x963FD2023D7B3CE0ull},
      {"PntZone", 0xDB6906EA694DCE17ull, 0x963FD2023D7B3CE0ull},
  }, HCell::kClassId);
  EXPECT_EQ(EdgZone::kClassId, 0x800036217FADBC74ull);
  EXPECT_TRUE(ClassRegistry::IsKindOf(PntZone::kClassId, HCell::kClassId));
}

}  // namespace

namespace {

// The zone's value reaches every live leg with a value, held by the leg's
// range; dead links and legs without a value are passed over.
TEST(Zone, LegValuesClampedByEachLegsRange) {
  TestSubTool t;
  HndLeg& ranged = t.AddValueLeg(0, 1, 5);  // not below 0
  HndLeg& bare = t.Add(std::make_unique<HndLeg>());
  auto gone = std::make_unique<HndLeg>();
  ElemZone z(nullptr, 0, false);
  z.legs.Append(new HndLegLink(ranged.GetPickLink()));
  z.legs.Append(new HndLegLink(bare.GetPickLink()));
  z.legs.Append(new HndLegLink(gone->GetPickLink()));
  z.legs.Append(nullptr);
  gone.reset();
  z.SetLegValues(-3);
  EXPECT_EQ(t.GetNumber(), 0);
  z.SetLegValues(2.5);
  EXPECT_EQ(t.GetNumber(), 2.5);
}

// Single adds grow a list 256 entries at a time; a bulk pass in one step.
TEST(Zone, ListsGrowInFixedStepsAndBulkPassesOnce) {
  ElemZone z(nullptr, 0, false);
  for (std::int32_t i = 0; i < 257; ++i) ASSERT_EQ(z.Add(*ElemPick(i)), i);
  EXPECT_EQ(z.items.array.GetCapacity(), 512);
  Rig r(1000);
  PntZone p(&r.owner, 0, false);
  p.Invert();
  EXPECT_EQ(p.items.array.GetCount(), 1000);
  EXPECT_EQ(p.items.array.GetCapacity(), 1000);
}

// A pick names its item the same with or without the item its maker handed
// over: a point, element or edge zone takes only what the pick names for
// its kind, and a control point of a curve, handed over as its element,
// still reaches its model point through the record.
TEST(Zone, HandedOverItemsNameWhatTheRecordNames) {
  // The record: model point pnt when pnt >= 0, else curve 0 at segment seg
  // (-1 the whole curve), control point segPnt (-1 none).
  struct Case {
    const char* what;
    std::int32_t pnt, seg, segPnt;
    PickItem item;
    Ints points, elements, edges;  // edges flat as (e, l, k)
  };
  const std::vector<Case> cases = {
      {"model point", 4, -1, -1, {-1, -1, -1, 4}, {4}, {}, {}},
      {"control point", -1, 2, 1, {0, -1, -1, -1}, {3}, {0}, {0, 0, 2}},
      {"segment", -1, 1, -1, {0, 0, 1, -1}, {}, {0}, {0, 0, 1}},
      {"curve", -1, -1, -1, {0, -1, -1, -1}, {}, {0}, {}},
  };
  Rig r(6);
  r.Curve({0, 1, 2, 3}, false);
  for (const Case& c : cases)
    for (const bool handed : {false, true}) {
      auto pick =
          c.pnt >= 0
              ? Pick(new PntPick(c.pnt))
              : Pick(new CurPick(0, c.seg, c.segPnt, c.seg >= 0 && c.segPnt < 0 ? 0.5 : DBL_MAX));
      if (handed) pick->item = c.item;
      PntZone points(&r.owner, 0, false);
      ElemZone elements(&r.owner, 0, false);
      EdgZone edges(&r.owner, 0, false);
      const char* how = handed ? "handed over" : "record only";
      EXPECT_EQ(points.Add(*pick) >= 0, !c.points.empty()) << c.what << ", " << how;
      EXPECT_EQ(elements.Add(*pick) >= 0, !c.elements.empty()) << c.what << ", " << how;
      EXPECT_EQ(edges.Add(*pick) >= 0, !c.edges.empty()) << c.what << ", " << how;
      EXPECT_EQ(Flat(points.items.array), c.points) << c.what << ", " << how;
      EXPECT_EQ(Flat(elements.items.array), c.elements) << c.what << ", " << how;
      Ints edgeList;
      for (const EdgTopo& e : edges.items.array)
        edgeList.insert(edgeList.end(), {e.elemI, e.loopI, e.edgI});
      EXPECT_EQ(edgeList, c.edges) << c.what << ", " << how;
      // A copy of the pick names the same.
      std::unique_ptr<GeomEventPick> copy(pick->Clone());
      EXPECT_EQ(points.Contains(*copy), c.points.empty() ? 2 : 0) << c.what << ", " << how;
      EXPECT_EQ(edges.Contains(*copy), c.edges.empty() ? 2 : 0) << c.what << ", " << how;
    }
}

// An edge zone alone on its wrap takes a run of picks in one call: each edge
// it lacks once, in pick order, after its own records, whatever way the pick
// names it (handed over, the record only) and wherever the record lands
// (an edge of loop 0 below 8, another loop, a high edge, an element far
// beyond the others). Held records the picks name, held twice or naming
// nothing, stay where they are; null picks and picks of no edge are passed.
TEST(Zone, EdgePicksAddOnlyWhatTheListLacks) {
  enum How { kHanded, kRecord, kNoEdge, kNull };
  struct P {
    How how;
    std::int32_t e, l, k;
  };
  struct Case {
    const char* what;
    std::vector<EdgTopo> held;
    std::vector<P> picks;
    std::int32_t first;
    Ints added;  // flat (e, l, k)
  };
  const std::int32_t far = 1 << 30;
  const std::vector<Case> cases = {
      {"held and repeated",
       {{1, 0, 0}, {3, 0, 2}, {1, 0, 0}},
       {{kHanded, 0, 0, 0},
        {kHanded, 1, 0, 0},
        {kHanded, 3, 0, 2},
        {kHanded, 0, 0, 0},
        {kHanded, 3, 0, 1},
        {kRecord, 1, 0, 0},
        {kRecord, 5, 0, 3}},
       0,
       {0, 0, 0, 3, 0, 1, 5, 0, 3}},
      {"other loops, high edges, far elements",
       {{2, 1, 0}, {5, 0, 8}, {far, 0, 0}, {2000, 0, 0}},
       {{kHanded, 2, 1, 0},
        {kHanded, 2, 1, 1},
        {kHanded, 5, 0, 8},
        {kHanded, 5, 0, 31},
        {kHanded, far, 0, 0},
        {kHanded, far, 0, 1},
        {kHanded, 2000, 0, 0},
        {kHanded, 2, 1, 1},
        {kHanded, 2000, 0, 1},
        {kHanded, 5, 0, 0}},
       0,
       {2, 1, 1, 5, 0, 31, far, 0, 1, 2000, 0, 1, 5, 0, 0}},
      {"a held low edge beside a new one of another loop",
       {{1, 0, 0}, {-1, 0, 0}},
       {{kHanded, 4, 1, 0}, {kHanded, 1, 0, 0}, {kHanded, 1, 0, 1}},
       0,
       {4, 1, 0, 1, 0, 1}},
      {"held beyond the last picked element",
       {{16, 0, 0}, {8, 0, 0}, {17, 0, 0}, {30, 0, 0}, {8, 0, 1}, {23, 0, 0}},
       {{kHanded, 0, 0, 0},
        {kHanded, 1, 0, 0},
        {kHanded, 2, 0, 0},
        {kHanded, 4, 0, 0},
        {kHanded, 8, 0, 0},
        {kHanded, 16, 0, 0},
        {kHanded, 23, 0, 0}},
       0,
       {0, 0, 0, 1, 0, 0, 2, 0, 0, 4, 0, 0}},
      {"nulls, picks of no edge, a later first",
       {{7, 0, 0}},
       {{kHanded, 9, 0, 0},
        {kNull, 0, 0, 0},
        {kHanded, 6, 0, 0},
        {kNoEdge, 3, 0, 0},
        {kRecord, 7, 0, 0},
        {kNull, 0, 0, 0},
        {kRecord, 40, 0, 0},
        {kHanded, 6, 0, 0},
        {kHanded, 9, 0, 0}},
       1,
       {6, 0, 0, 40, 0, 0, 9, 0, 0}},
  };
  const auto flat = [](const DynamicArray<EdgTopo>& a) {
    Ints out;
    for (const EdgTopo& e : a) out.insert(out.end(), {e.elemI, e.loopI, e.edgI});
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Container<EventPick> picks;
    for (const P& p : c.picks) {
      if (p.how == kNull) {
        picks.Append(nullptr);
        continue;
      }
      auto pick = p.how == kNoEdge ? ElemPick(p.e) : SegPick(p.e, p.k);
      if (p.how == kHanded) pick->item = PickItem{p.e, p.l, p.k, -1};
      picks.Append(pick.release());
    }
    EdgZone z(nullptr, 0, false);
    SetEdges(z.items.array, c.held);
    const Ints held = flat(z.items.array);
    ASSERT_EQ(z.AddAbsentPicks(picks, c.first, picks.GetCount()),
              static_cast<std::int32_t>(c.added.size() / 3));
    Ints want = held;
    want.insert(want.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(flat(z.items.array), want);
  }
}

// Edge records numbered in the order first seen, the same number for a
// repeat, through several growths of the table; records differing in one
// field only are told apart.
TEST(Zone, EdgeIdsNumberRecordsInFirstSeenOrder) {
  EdgeIds ids;
  const std::int32_t n = 300;
  for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(ids.Of(EdgTopo{i / 3, i % 3, 7}), i);
  for (std::int32_t i = n - 1; i >= 0; --i) ASSERT_EQ(ids.Of(EdgTopo{i / 3, i % 3, 7}), i);
  EXPECT_EQ(ids.Of(EdgTopo{0, 0, 8}), n);
  EXPECT_EQ(ids.Of(EdgTopo{-1, 0, 7}), n + 1);
  const EdgTopo r = ids.Record(100);
  EXPECT_EQ((std::vector<std::int32_t>{r.elemI, r.loopI, r.edgI}),
            (std::vector<std::int32_t>{33, 1, 7}));

  // Told how many are coming, the first record takes room for them all:
  // the rest are numbered, in the same order, with no storage left.
  EdgeIds told;
  told.Expect(n);
  ASSERT_EQ(told.Of(EdgTopo{0, 0, 7}), 0);
  ScopedMemBudget none(0);
  for (std::int32_t i = 1; i < n; ++i) ASSERT_EQ(told.Of(EdgTopo{i / 3, i % 3, 7}), i);
  for (std::int32_t i = n - 1; i >= 0; --i) ASSERT_EQ(told.Of(EdgTopo{i / 3, i % 3, 7}), i);
  EXPECT_EQ(none.Refused(), 0u);
  EXPECT_EQ(told.Of(EdgTopo{0, 0, 8}), -1);  // one more than told: no room
}

}  // namespace
