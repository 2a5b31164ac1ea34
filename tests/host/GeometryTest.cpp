// Polygon and spline objects: n-gons and the translation map, checked
// indices, tags and materials, generator caches and cache links.
#include <gtest/gtest.h>

#include <algorithm>

#include "InProcessPlugin.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostLink.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostSelection.h"
#include "cinema/HostTag.h"
#include "cinema/NgonStore.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/Registration.h"
#include "cinema/SplineHostObject.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;

// Plug-in ids under which SetUp registers the two test classes. The same values go to AllocObject
// in the generator test, so registration and use must stay in step.
constexpr std::int32_t kGen = 2100001;
constexpr std::int32_t kSized = 2100002;

// A generator whose result is one triangle.
class Gen final : public cinema::ObjectData {
 public:
  // The host calls this during Evaluate and keeps the returned object as the generator's cache.
  // The corners span x 0..4 and y 0..2, which is where the expected centre (2, 1, 0) and half size
  // (2, 1, 0) in the bounds test come from.
  cinema::HostObject* GetVirtualObjects(cinema::HostObject*, cinema::HierarchyHelp*) override {
    cinema::PolygonHostObject* p = cinema::AllocPolygonObject(3, 1);
    // A refused allocation is passed on as "no result" rather than written through.
    if (!p) return nullptr;
    maxon::HVec3* pts = p->GetPointsW();
    pts[0] = {0, 0, 0};
    pts[1] = {4, 0, 0};
    pts[2] = {0, 2, 0};
    // A triangle is stored as a quad whose last corner repeats the third, here 2, 2. Its side 2
    // then has zero length, yet it still uses up an edge code.
    p->GetPolygonsW()[0] = {0, 1, 2, 2};
    return p;
  }
};

// No geometry, only a size.
class Sized final : public cinema::ObjectData {
 public:
  // Centre and half size, not minimum and maximum. This object has no points and builds no cache,
  // so GetBoundingBox has to take its answer from here.
  void GetDimension(cinema::HostObject*, maxon::HVec3* centre, maxon::HVec3* half) override {
    *centre = {1, 2, 3};
    *half = {4, 5, 6};
  }
};

cinema::NodeData* AllocGen() {
  return cinema::HostNew<Gen>();
}
cinema::NodeData* AllocSized() {
  return cinema::HostNew<Sized>();
}

// Absolute tolerance per component, for values the host computes, such as normals and bounds.
// Values that are merely stored and read back are compared with == instead.
bool Near(const maxon::HVec3& a, const maxon::HVec3& b) {
  return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12 && std::abs(a.z - b.z) < 1e-12;
}

// Walks the ranges until GetRange returns false, then checks that the number found agrees with
// GetRangeCount. Both ends are inclusive: selected indices 3 and 4 give the single pair {3, 4},
// and a lone index 7 gives {7, 7}.
std::vector<std::pair<int, int>> Ranges(const cinema::HostSelection* s) {
  std::vector<std::pair<int, int>> out;
  std::int32_t a = 0;
  std::int32_t b = 0;
  for (std::int32_t r = 0; s->GetRange(r, &a, &b); ++r) out.emplace_back(a, b);
  EXPECT_EQ(static_cast<std::int32_t>(out.size()), s->GetRangeCount());
  return out;
}

// Starts a host with both plug-ins and one empty document for each test. Objects passed to Insert
// belong to that document afterwards; a test that allocates an object and does not insert it frees
// it itself.
class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The start callback has to be set before Start runs, because the registrations inside it are
    // what make kGen and kSized known to AllocObject later.
    Plugin().start = [] {
      cinema::RegisterObjectPlugin(kGen, "Gen", cinema::kInfoGenerator, &AllocGen, "", nullptr, 0);
      cinema::RegisterObjectPlugin(kSized, "Sized", 0, &AllocSized, "", nullptr, 0);
      return true;
    };
    ASSERT_TRUE(f.host.Start());
    doc = f.host.NewDocument("d");
  }

  // Returns the argument with its own type, so a test can allocate, insert and keep a polygon or
  // spline pointer in one expression. The checks are EXPECT because the ASSERT macros need a
  // function that returns void.
  template <class T>
  T* Insert(T* object) {
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(doc->InsertObject(object, nullptr, nullptr, false));
    return object;
  }

  // A hexagon as a fan of four triangles (0..3) around point 0, then a quad (4).
  cinema::PolygonHostObject* Hexagon() {
    // An edge code is 4 * polygon + side, where side s runs from corner s to the next corner and
    // side 3 from the last back to the first. With five polygons the codes run from 0 to 19,
    // including those of the zero-length sides of the triangles.
    cinema::PolygonHostObject* p = cinema::AllocPolygonObject(8, 5);
    maxon::HVec3* pts = p->GetPointsW();
    const maxon::HVec3 ring[8] = {{0, 0, 0}, {2, 0, 0},  {3, 1, 0},  {2, 2, 0},
                                  {0, 2, 0}, {-1, 1, 0}, {0, 0, -2}, {2, 0, -2}};
    std::copy(ring, ring + 8, pts);
    cinema::HostPolygon* polys = p->GetPolygonsW();
    // For k = 1 this gives {0, 2, 3, 3}. Its side 0 runs from 0 to 2 while side 3 of triangle 0
    // runs from 2 to 0. Neighbours run along a shared diagonal in opposite directions, which lets
    // their outer sides chain into one loop.
    for (int k = 0; k < 4; ++k) polys[k] = {0, k + 1, k + 2, k + 2};
    // Shares the side between points 0 and 1 with triangle 0, again in the opposite direction, but
    // stays outside the n-gon so the tests have a loose polygon to count.
    polys[4] = {0, 6, 7, 1};
    return p;
  }

  std::string LastCall() const {
    return f.host.CallLog().empty() ? std::string() : f.host.CallLog().back();
  }

  HostFixture f;
  cinema::Document* doc = nullptr;
};

// Builds one n-gon from the four triangles, then checks its outline, normal and translation map,
// then the refusals, and last what Resize does to it. The later steps rely on the n-gon still
// being there after each refusal.
TEST_F(Geometry, NgonStoreChainsOutlinesAndTheTranslationMapFollows) {
  cinema::PolygonHostObject* p = Insert(Hexagon());
  const std::uint32_t dirty = p->GetDirty(cinema::kDirtyData);
  // Each shared diagonal appears as both of its edge codes.
  const std::int32_t inner[] = {4 * 1 + 0, 4 * 0 + 3, 4 * 2 + 0, 4 * 1 + 3, 4 * 3 + 0, 4 * 2 + 3};
  cinema::NgonStore* store = p->GetNgonStore();
  ASSERT_TRUE(store->BuildNgon(inner, 6, nullptr, 0, p->GetPolygonsR(), p->GetPointsR()));
  store->Finish();
  store->SetFlags(cinema::kNgonStoreRebuilt);
  EXPECT_GT(p->GetDirty(cinema::kDirtyData), dirty);
  ASSERT_EQ(p->GetNgonCount(), 1);
  std::int32_t count = 0;
  const std::int32_t* edges = p->GetNgonEdges(0, &count);
  // The outline visits points 0, 1, 2, 3, 4, 5 and returns to 0. Code 5 is side 1 of triangle 1,
  // from 2 to 3, and code 15 is side 3 of triangle 3, from 5 to 0. The last code carries the end
  // mark; the zero-length sides 2, 6, 10 and 14 do not appear.
  ASSERT_EQ(std::vector<std::int32_t>(edges, edges + count),
            (std::vector<std::int32_t>{0, 1, 5, 9, 13, 15 | cinema::kEdgeOutlineEnd}));
  EXPECT_EQ(p->GetNgonEdges(1, &count), nullptr);
  EXPECT_TRUE(Near(p->GetNgonNormal(0), {0, 0, 1}));
  std::int32_t ngons = -1;
  std::int32_t* map = p->GetPolygonTranslationMap(&ngons);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(ngons, 1);
  // Each polygon maps to its n-gon's index, and loose polygons are numbered on after the n-gons.
  // The four triangles give 0 and the quad gives 1. The reported n-gon count leaves the loose quad
  // out, hence 1 and not 2.
  EXPECT_EQ(std::vector<std::int32_t>(map, map + 5), (std::vector<std::int32_t>{0, 0, 0, 0, 1}));
  // The caller owns the map and must hand it back; the call also clears the pointer.
  cinema::FreeTranslationMap(map);
  EXPECT_EQ(map, nullptr);

  // Refusals change nothing: a polygon already in an n-gon, a code past the
  // polygons, sides that do not close (two triangles of clashing winding).
  EXPECT_FALSE(store->BuildNgon(inner, 2, nullptr, 0, nullptr, nullptr));
  // Code 20 belongs to polygon 5, one past the last, while 16 belongs to the valid quad 4. A
  // single bad code is enough to refuse the whole call.
  const std::int32_t past[] = {4 * 5, 4 * 4};
  EXPECT_FALSE(store->BuildNgon(past, 2, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(p->GetNgonCount(), 1);
  cinema::PolygonHostObject* clash = cinema::AllocPolygonObject(4, 2);
  clash->GetPolygonsW()[0] = {0, 1, 2, 2};
  clash->GetPolygonsW()[1] = {0, 1, 3, 3};
  // Side 0 runs from 0 to 1 in both triangles. Once it is removed, two sides leave point 1 (to 2
  // and to 3) and two arrive at point 0, so no single loop can be followed.
  const std::int32_t shared[] = {0, 4};
  EXPECT_FALSE(clash->GetNgonStore()->BuildNgon(shared, 2, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(LastCall(),
            "build n-gon refused: the sides do not close into an outline on \"Polygon\"");
  cinema::HostObject* free = clash;
  cinema::FreeObject(free);

  // Growing the n-gon count is refused; shrinking the polygons drops the
  // n-gons that lost one; an injected failure keeps everything.
  EXPECT_FALSE(p->Resize(8, 5, 2));
  // Armed after the refused call, so it meets a Resize whose counts are otherwise acceptable. The
  // same shrink to three polygons goes through below, once the failure has been used up.
  f.host.FailNext(headless::FailKind::kResize);
  EXPECT_FALSE(p->Resize(8, 3, 1));
  EXPECT_EQ(p->GetPolygonCount(), 5);
  // The call asks to keep one n-gon, but that one held triangle 3, which is cut off, so the count
  // ends at 0. The added ninth point starts at zero, and with no n-gons the map becomes the
  // identity.
  ASSERT_TRUE(p->Resize(9, 3, 1));
  EXPECT_EQ(p->GetNgonCount(), 0);
  EXPECT_TRUE(p->GetPointsR()[8] == maxon::HVec3{});
  map = p->GetPolygonTranslationMap(&ngons);
  EXPECT_EQ(std::vector<std::int32_t>(map, map + 3), (std::vector<std::int32_t>{0, 1, 2}));
  cinema::FreeTranslationMap(map);
}

// The builder's "already in an n-gon" check follows every change of the
// n-gons: built ones, raw ones (in their own order), a resize and a clone.
TEST_F(Geometry, NgonClashesFollowEveryChangeOfTheNgons) {
  // Six quads in a row: quad q on points q, q + 1 below and q + 7, q + 8
  // above; quads q and q + 1 share side 1 of q and side 3 of q + 1.
  cinema::PolygonHostObject* p = Insert(cinema::AllocPolygonObject(14, 6));
  // Quad 2, for example, is {2, 3, 10, 9}. Its side 1 runs from 3 to 10, and side 3 of quad 3,
  // which is {3, 4, 11, 10}, runs from 10 to 3.
  for (std::int32_t q = 0; q < 6; ++q) p->GetPolygonsW()[q] = {q, q + 1, q + 8, q + 7};
  for (std::int32_t i = 0; i < 7; ++i) {
    p->GetPointsW()[i] = {static_cast<double>(i), 0, 0};
    p->GetPointsW()[i + 7] = {static_cast<double>(i), 1, 0};
  }
  // The two codes of the side between quads q and q + 1: 4 * q + 1, and 4 * (q + 1) + 3 = 4 * q +
  // 7. For q = 2 these are 9 and 15.
  auto join = [](std::int32_t q) { return std::vector<std::int32_t>{4 * q + 1, 4 * q + 7}; };
  auto build = [&](cinema::PolygonHostObject* o, std::int32_t q) {
    const std::vector<std::int32_t> inner = join(q);
    return o->GetNgonStore()->BuildNgon(inner.data(), 2, nullptr, 0, nullptr, nullptr);
  };
  auto refused = [](std::int32_t polygon) {
    return "build n-gon refused: polygon " + std::to_string(polygon) +
           " is in an n-gon already on \"Polygon\"";
  };
  ASSERT_TRUE(build(p, 0));  // n-gon 0: quads 0, 1
  ASSERT_TRUE(build(p, 2));  // n-gon 1: quads 2, 3
  ASSERT_TRUE(build(p, 4));  // n-gon 2: quads 4, 5
  // Joins quads 1 and 2, which are in different n-gons. The message names quad 1 because n-gon 0
  // comes first; in the same way, joining quads 3 and 4 below names 3.
  EXPECT_FALSE(build(p, 1));
  EXPECT_EQ(LastCall(), refused(1));
  EXPECT_FALSE(build(p, 3));
  EXPECT_EQ(LastCall(), refused(3));
  ASSERT_EQ(p->GetNgonCount(), 3);

  // Raw n-gons: n-gon 0 now holds quads 5 and 4 in that order and n-gon 1
  // none; the first n-gon in order names its first clashing quad.
  ASSERT_TRUE(f.host.RawSetNgon(p, 0, {5, 4}, {1}));
  ASSERT_TRUE(f.host.RawSetNgon(p, 1, {}, {}));
  EXPECT_FALSE(build(p, 4));
  EXPECT_EQ(LastCall(), refused(5));
  EXPECT_TRUE(build(p, 2));  // quads 2 and 3 are free again
  EXPECT_EQ(p->GetNgonCount(), 4);

  // A copy carries its n-gons' index along.
  cinema::HostObject* copy = cinema::CloneObject(p, cinema::kCloneDefault, nullptr);
  ASSERT_NE(copy, nullptr);
  cinema::PolygonHostObject* c = copy->ToPolygon();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(build(c, 2));
  // Quads 0 and 1 became free when the raw call replaced n-gon 0. Joining them in the copy must
  // not mark them as taken in the original, which joins them itself at the end of the test.
  EXPECT_TRUE(build(c, 0));
  cinema::FreeObject(copy);

  // Dropping quads 4 and 5 drops the two n-gons that held them; the empty
  // one and that of quads 2 and 3 stay, quads 0 and 1 are free.
  ASSERT_TRUE(p->Resize(14, 4, 4));
  EXPECT_EQ(p->GetNgonCount(), 2);
  EXPECT_FALSE(build(p, 2));
  EXPECT_EQ(LastCall(), refused(2));
  EXPECT_TRUE(build(p, 0));
}

// Tries the last valid and the first invalid index of each selection, along with negative ones. It
// then repeats the checks after a shrink, when indices that used to be valid have to be refused.
TEST_F(Geometry, EveryIndexIsCheckedAgainstTheCurrentCount) {
  cinema::PolygonHostObject* p = Insert(Hexagon());  // 8 points, 5 polygons, 20 edges
  struct Case {
    cinema::HostSelection* selection;
    std::int32_t index;
    bool taken;
  } cases[] = {
      {p->GetPointSelection(), 0, true},   {p->GetPointSelection(), 7, true},
      {p->GetPointSelection(), 8, false},  {p->GetPointSelection(), -1, false},
      {p->GetEdgeSelection(), 19, true},   {p->GetEdgeSelection(), 20, false},
      {p->GetPolygonSelection(), 4, true}, {p->GetPolygonSelection(), 5, false},
      {p->GetPolygonSelection(), 3, true}, {p->GetPolygonSelection(), INT32_MIN, false},
  };
  // Counts are compared with their value just before each call, so the cases may share a
  // selection. That works because no valid index appears twice: an index already selected would
  // not raise the count again.
  for (const Case& c : cases) {
    const std::int32_t before = c.selection->GetCount();
    const std::uint32_t dirty = p->GetDirty(cinema::kDirtySelection);
    EXPECT_EQ(c.selection->Select(c.index), c.taken) << c.index;
    EXPECT_EQ(c.selection->GetCount(), before + (c.taken ? 1 : 0)) << c.index;
    EXPECT_EQ(p->GetDirty(cinema::kDirtySelection), dirty + (c.taken ? 1u : 0u)) << c.index;
    if (!c.taken) {
      EXPECT_NE(LastCall().find(" refused: " + std::to_string(c.index)), std::string::npos);
    }
  }
  // Polygon 4 was selected before 3, yet the two come out as one ascending range.
  EXPECT_EQ(Ranges(p->GetPolygonSelection()), (std::vector<std::pair<int, int>>{{3, 4}}));
  EXPECT_EQ(Ranges(p->GetPointSelection()), (std::vector<std::pair<int, int>>{{0, 0}, {7, 7}}));
  // Point writes at host indices.
  EXPECT_TRUE(p->SetPoint(7, {9, 9, 9}));
  EXPECT_FALSE(p->SetPoint(8, {1, 1, 1}));
  EXPECT_EQ(LastCall(), "set-point refused: 8 of 8 on \"Polygon\"");
  EXPECT_FALSE(p->SetPoint(-1, {1, 1, 1}));
  EXPECT_TRUE(p->GetPointsR()[7] == (maxon::HVec3{9, 9, 9}));
  // After shrinking, the old indices are gone and refused.
  ASSERT_TRUE(p->Resize(4, 2, 0));
  EXPECT_EQ(Ranges(p->GetPointSelection()), (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(p->GetPolygonSelection()->GetCount(), 0);
  EXPECT_FALSE(p->GetPolygonSelection()->Select(3));
  EXPECT_FALSE(p->SetPoint(7, {1, 1, 1}));
  p->GetEdgeSelection()->DeselectAll();
  EXPECT_EQ(p->GetEdgeSelection()->GetRangeCount(), 0);
  // A spline has only points.
  cinema::SplineHostObject* s = cinema::AllocSplineObject(2, 0);
  EXPECT_FALSE(s->GetPointSelection()->Select(2));
  cinema::HostObject* o = s;
  EXPECT_EQ(o->ToPolygon(), nullptr);
  cinema::FreeObject(o);
}

// Follows a spline from creation with tangents and no segments to five points in two segments,
// then covers negative counts and a failed allocation.
TEST_F(Geometry, SplinesKeepSegmentsTangentsAndInterpolation) {
  cinema::SplineHostObject* s = Insert(cinema::AllocSplineObject(3, cinema::kSplineBezier));
  EXPECT_TRUE(s->IsInstanceOf(cinema::kTypeSpline));
  EXPECT_FALSE(s->IsInstanceOf(cinema::kTypePolygon));
  cinema::ParamValue v;
  ASSERT_TRUE(s->GetParameter(cinema::ElemId(cinema::kParamSplineInterpolation), v));
  EXPECT_EQ(v.GetInt32(), cinema::kSplineBezier);
  EXPECT_EQ(s->GetSegmentCount(), 0);
  // With no segments there is no array to write to. Tangents are there from the start because the
  // spline was allocated as Bezier.
  EXPECT_EQ(s->GetSegmentsW(), nullptr);
  ASSERT_NE(s->GetTangentsR(), nullptr);
  // The tangents grow along with the points, which the write to index 4 below depends on. The
  // segment counts 2 and 3 add up to the five points.
  ASSERT_TRUE(s->Resize(5, 2));
  cinema::HostSegment* seg = s->GetSegmentsW();
  seg[0].count = 2;
  seg[1].count = 3;
  seg[1].closed = 1;
  s->GetTangentsW()[4].right = {1, 2, 3};
  EXPECT_EQ(s->GetSegmentsR()[1].closed, 1);
  EXPECT_TRUE(s->GetTangentsR()[4].right == (maxon::HVec3{1, 2, 3}));
  EXPECT_FALSE(s->Resize(-1, 0));
  s->InitRecord(cinema::SplineInitRecord{});
  EXPECT_EQ(LastCall(), "spline-init 0 0 0 on \"Spline\"");
  f.host.FailNext(headless::FailKind::kAlloc);
  // The injected failure is used up here. The next allocation is refused for another reason, its
  // negative point count.
  EXPECT_EQ(cinema::AllocSplineObject(1, 0), nullptr);
  EXPECT_EQ(cinema::AllocPolygonObject(-1, 0), nullptr);
}

// Sets up a polygon object with a selection tag and a texture tag linked to a material, then
// clones it and checks that the copy has its own geometry and tags but refers to the same
// material.
TEST_F(Geometry, TagsMaterialsAndClonesCarryEverything) {
  cinema::PolygonHostObject* p = Insert(Hexagon());
  cinema::HostTag* sel = p->MakeTag(cinema::kTagPolygonSelection);
  cinema::HostTag* tex = p->MakeTag(cinema::kTagTexture);
  ASSERT_NE(sel, nullptr);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(p->MakeTag(1234), nullptr);
  EXPECT_EQ(p->GetFirstTag(), sel);
  EXPECT_EQ(sel->GetNext(), tex);
  EXPECT_EQ(tex->GetNext(), nullptr);
  EXPECT_EQ(tex->GetSelection(), nullptr);
  EXPECT_TRUE(sel->GetSelection()->Select(4));
  EXPECT_FALSE(sel->GetSelection()->Select(5));  // against the object's polygons
  sel->SetName("Mat Selection");
  // The restriction is stored as text holding the selection tag's name, not as a link to the tag.
  ASSERT_TRUE(tex->SetParameter(cinema::ElemId(cinema::kParamTextureRestriction),
                                cinema::ParamValue::Text("Mat Selection")));

  cinema::HostMaterial* a = cinema::AllocMaterial(cinema::kTypeMaterial);
  cinema::HostMaterial* b = cinema::AllocMaterial(cinema::kTypeMaterial);
  EXPECT_EQ(cinema::AllocMaterial(5100), nullptr);
  f.host.FailNext(headless::FailKind::kMaterial);
  EXPECT_EQ(cinema::AllocMaterial(cinema::kTypeMaterial), nullptr);
  a->SetName("Mat");
  b->SetName("Mat");
  ASSERT_TRUE(doc->InsertMaterial(a, nullptr, false));
  // Both materials are called "Mat". The first goes in unchecked and keeps its name; this one asks
  // for the check and becomes "Mat.1", which the lookups below rely on.
  ASSERT_TRUE(doc->InsertMaterial(b, a, true));  // the name check
  EXPECT_FALSE(doc->InsertMaterial(b, nullptr, false));
  EXPECT_TRUE(b->GetName() == maxon::HString("Mat.1"));
  EXPECT_EQ(doc->GetFirstMaterial(), a);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(doc->SearchMaterial("Mat.1"), b);
  EXPECT_EQ(doc->SearchMaterial("None"), nullptr);
  EXPECT_FALSE(sel->SetMaterial(a));  // only texture tags link materials
  ASSERT_TRUE(tex->SetMaterial(a));
  EXPECT_EQ(tex->GetMaterial(), a);
  // Freed through a second pointer, so that a itself is left alone for the comparisons that
  // follow.
  cinema::HostMaterial* keep = a;
  cinema::FreeMaterial(keep);  // refused: it is in a document
  EXPECT_EQ(doc->SearchMaterial("Mat"), a);

  // A clone copies geometry, n-gons, selections and tags with their links.
  const std::int32_t inner[] = {4, 3};
  ASSERT_TRUE(p->GetNgonStore()->BuildNgon(inner, 2, nullptr, 0, nullptr, nullptr));
  p->GetPointSelection()->Select(2);
  cinema::HostObject* copy = cinema::CloneObject(p, cinema::kCloneDefault, nullptr);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(doc->InsertObject(copy, nullptr, p, false));
  cinema::PolygonHostObject* c = copy->ToPolygon();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetPolygonCount(), 5);
  EXPECT_EQ(c->GetNgonCount(), 1);
  EXPECT_TRUE(c->GetPointSelection()->IsSelected(2));
  cinema::HostTag* csel = c->GetFirstTag();
  ASSERT_NE(csel, nullptr);
  EXPECT_TRUE(csel->GetName() == maxon::HString("Mat Selection"));
  EXPECT_TRUE(csel->GetSelection()->IsSelected(4));
  EXPECT_EQ(csel->GetObject(), copy);
  ASSERT_NE(csel->GetNext(), nullptr);
  // The link is copied, not the material: both texture tags refer to the same one.
  EXPECT_EQ(csel->GetNext()->GetMaterial(), a);
  // The copy's own geometry: a write to one leaves the other.
  c->GetPointsW()[0] = {5, 5, 5};
  EXPECT_TRUE(p->GetPointsR()[0] == maxon::HVec3{});
}

// Caches do not exist until Evaluate runs, and a second Evaluate replaces them. The test therefore
// reads caches, bounds and links between the two calls, then checks what has become of the old
// link.
TEST_F(Geometry, GeneratorCachesBoundsAndCacheLinks) {
  cinema::HostObject* gen = Insert(cinema::AllocObject(kGen));
  cinema::HostObject* sized = Insert(cinema::AllocObject(kSized));
  cinema::HostObject* cube = Insert(cinema::AllocObject(cinema::kTypeHostCube));
  cinema::HostObject* circle = Insert(cinema::AllocObject(cinema::kTypeHostCircle));
  cinema::HostObject* instance = Insert(cinema::AllocObject(cinema::kTypeInstance));
  EXPECT_EQ(gen->GetCache(nullptr), nullptr);
  f.host.Evaluate();
  cinema::HostObject* cache = gen->GetCache(nullptr);
  ASSERT_NE(cache, nullptr);
  EXPECT_TRUE(cache->IsInstanceOf(cinema::kTypePolygon));
  EXPECT_EQ(cache->GetDocument(), nullptr);
  ASSERT_NE(cube->GetCache(nullptr), nullptr);
  EXPECT_EQ(cube->GetCache(nullptr)->ToPolygon()->GetPolygonCount(), 6);
  EXPECT_EQ(circle->GetInfo(), cinema::kInfoSplineGenerator);
  ASSERT_NE(circle->GetRealSpline(), nullptr);
  EXPECT_EQ(circle->GetRealSpline()->GetPointCount(), 4);
  ASSERT_NE(circle->GetCache(nullptr), nullptr);
  EXPECT_TRUE(circle->GetCache(nullptr)->IsInstanceOf(cinema::kTypeLine));
  EXPECT_EQ(cube->GetRealSpline(), nullptr);

  // Bounds: from the cache, from points, from the plug-in's dimension.
  maxon::HVec3 centre;
  maxon::HVec3 half;
  gen->GetBoundingBox(&centre, &half);
  EXPECT_TRUE(Near(centre, {2, 1, 0}) && Near(half, {2, 1, 0}));
  sized->GetBoundingBox(&centre, &half);
  EXPECT_TRUE(Near(centre, {1, 2, 3}) && Near(half, {4, 5, 6}));
  instance->GetBoundingBox(&centre, &half);
  // The instance has no link yet, so its box has no size.
  EXPECT_TRUE(Near(half, {0, 0, 0}));

  // Instances reference their link's object.
  EXPECT_EQ(instance->GetReferencedObject(), nullptr);
  // The link is given as the object's stable id rather than as a pointer.
  ASSERT_TRUE(instance->SetParameter(cinema::ElemId(cinema::kParamInstanceLink),
                                     cinema::ParamValue::Link(gen->GetStableId())));
  EXPECT_EQ(instance->GetReferencedObject(), gen);
  EXPECT_EQ(gen->GetReferencedObject(), nullptr);

  // The cache-link test holds only inside a cache; a replaced cache is gone.
  cinema::HostLink* link = cinema::AllocHostLink();
  link->Set(cache);
  EXPECT_TRUE(link->IsCacheLink());
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeBaseObject), cache);
  cinema::HostLink* real = cinema::AllocHostLink();
  real->Set(circle->GetRealSpline());
  EXPECT_TRUE(real->IsCacheLink());
  real->Set(gen);
  EXPECT_FALSE(real->IsCacheLink());
  EXPECT_EQ(real->Resolve(doc, cinema::kTypeBaseObject), gen);
  // This rebuilds the caches, so the pointer in cache must not be used from here on. The link to
  // the old cache resolves to null even when any type is accepted, while the generator already has
  // a new cache.
  f.host.Evaluate();
  EXPECT_NE(gen->GetCache(nullptr), nullptr);
  EXPECT_EQ(link->Resolve(doc, cinema::kTypeAny), nullptr);
  EXPECT_FALSE(link->IsCacheLink());
  // A cache object cannot be put into the tree.
  EXPECT_FALSE(doc->InsertObject(gen->GetCache(nullptr), nullptr, nullptr, false));
  cinema::FreeHostLink(link);
  cinema::FreeHostLink(real);
}

TEST_F(Geometry, ColourAndPhongAreKept) {
  cinema::HostObject* o = Insert(cinema::AllocObject(cinema::kTypeHostNull));
  cinema::ObjectColorProperties color;
  color.mode = cinema::kColorModeObject;
  color.color = {0.5, 0, 1};
  color.xray = true;
  o->SetColorProperties(color);
  o->SetPhong(true, false, 0.25);
  const cinema::ObjectColorProperties back = o->GetColorProperties();
  EXPECT_EQ(back.mode, cinema::kColorModeObject);
  EXPECT_TRUE(back.color == color.color);
  EXPECT_TRUE(back.xray);
  o->SetName("n");
  // The colour mode is printed as a number, and the phong angle 0.25 appears even though the angle
  // limit is off.
  EXPECT_NE(f.host.TreeText(doc).find(
                "\"n\" type 77001 id 1 color 2 (0.5, 0, 1) xray phong on nolimit 0.25"),
            std::string::npos)
      << f.host.TreeText(doc);
}

}  // namespace

namespace {

TEST_F(Geometry, CountsBeyondWhatTheHostAllocatesAreRefused) {
  // 2^22 + 1 = 4194305, one more than 4194304. Point, polygon and segment counts are each tried
  // with it, and after a refused Resize the object must still have its old counts.
  constexpr std::int32_t kTooMany = (1 << 22) + 1;
  EXPECT_EQ(cinema::AllocPolygonObject(kTooMany, 0), nullptr);
  EXPECT_EQ(cinema::AllocPolygonObject(0, kTooMany), nullptr);
  EXPECT_EQ(cinema::AllocSplineObject(kTooMany, 0), nullptr);
  cinema::PolygonHostObject* p = Insert(Hexagon());
  EXPECT_FALSE(p->Resize(kTooMany, 5, 0));
  EXPECT_FALSE(p->Resize(8, kTooMany, 0));
  EXPECT_EQ(p->GetPointCount(), 8);
  cinema::SplineHostObject* s = Insert(cinema::AllocSplineObject(2, 0));
  EXPECT_FALSE(s->Resize(2, kTooMany));
  EXPECT_EQ(s->GetSegmentCount(), 0);
}

}  // namespace
