// Models written as host polygon objects with n-gons, as linear splines,
// and the material tags; host refusals leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "c4d/C4dNurbs.h"
#include "c4d/C4dSysIO.h"
#include "c4d/C4dTestHost.h"
#include "c4d/EditNurbsData.h"
#include "c4d/NurbsToHost.h"
#include "cinema/HostGeometry.h"
#include "cinema/HostIds.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/HostTag.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/Registration.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "geom/NSeg3.h"
#include "model/NurbsCache.h"
#include "objects/NObj.h"
#include "support/HostMeshes.h"

namespace {

using cinema::HostPolygon;

std::string Utf8(const maxon::HString& s) {
  // UTF-8 needs at most four bytes for a character, and one more byte holds the terminator: a
  // string of length 5 gets 21 bytes.
  std::vector<char> out(static_cast<std::size_t>(4 * s.GetLength() + 1));
  return s.ToUtf8(out.data(), static_cast<std::int64_t>(out.size())) < 0 ? "<none>" : out.data();
}

// Builds a model with points and no elements. Points keep the order of the list, so a position in
// it is the index that Island and Polyline take.
std::unique_ptr<Nurbs> Model(const std::vector<Vec3<double>>& points) {
  auto m = std::make_unique<Nurbs>();
  for (const Vec3<double>& p : points) m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z));
  return m;
}

// An island on the listed model points, one loop.
PolygonIsland* Island(Nurbs& m, const std::vector<std::int32_t>& corners, std::int32_t material) {
  ObjectArray<PntPos<double>> refs;
  for (std::int32_t i : corners) {
    PntPos<double> r;
    // The index has to be set first: it is what tells PositionFromTable which of the model's
    // points to look up.
    r.index = i;
    PositionFromTable(r, m.points);
    refs.Append(&r, 1);
  }
  auto* island = new PolygonIsland;
  island->InitFromPoints(&m, refs);
  // The material is an index into the model's materialNames; the fixtures that need none pass -1.
  island->matI = material;
  return island;
}

// Builds a curve through the listed model points. The closed flag is set again after InitPolyline,
// so it holds the caller's value whatever the initialisation leaves there.
NurbsCurve* Polyline(Nurbs& m, const std::vector<std::int32_t>& points, bool closed) {
  DynamicArray<std::int32_t> idx;
  for (std::int32_t i : points) idx.Add(i);
  auto* c = new NurbsCurve(&m);
  c->InitPolyline(idx, closed);
  c->closed = closed;
  return c;
}

// A pentagon (points 0-4), a unit square at x 3..4 (5-8) and point 9,
// which no face uses.
std::unique_ptr<Nurbs> PentagonAndSquare() {
  auto m = Model({{0, 0, 0},
                  {2, 0, 0},
                  {3, 1, 0},
                  {1, 2, 0},
                  {-1, 1, 0},
                  {3, 3, 0},
                  {4, 3, 0},
                  {4, 4, 0},
                  {3, 4, 0},
                  {9, 9, 9}});
  // The order matters to the tests: the pentagon comes first and so gives polygons 0 to 2, and the
  // square gives polygon 3.
  m->elements.Append(Island(*m, {0, 1, 2, 3, 4}, -1));
  m->elements.Append(Island(*m, {5, 6, 7, 8}, -1));
  return m;
}

// Copies the polygons out, so the result can serve as a snapshot to compare with after a later
// call has worked on the same object.
std::vector<HostPolygon> Polygons(const cinema::PolygonHostObject* p) {
  return std::vector<HostPolygon>(p->GetPolygonsR(), p->GetPolygonsR() + p->GetPolygonCount());
}

class NurbsToHostTest : public ::testing::Test {
 protected:
  // A failure still pending here was scripted with FailNext but never met, which would mean that
  // the test did not exercise the refusal it is about.
  void TearDown() override { EXPECT_TRUE(t.host.PendingFailures().empty()); }

  // Puts a converted object into the document; the tests free nothing they insert. The checks are
  // EXPECT because ASSERT needs a function returning void, so several tests repeat the null check
  // with ASSERT_NE before they use the pointer.
  template <class T>
  T* Insert(T* object) {
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(t.doc->InsertObject(object, nullptr, nullptr, false));
    return object;
  }

  c4dtest::TestHost t;
};

TEST_F(NurbsToHostTest, IslandsBecomeTrianglesWithOneNgonOrAQuad) {
  auto m = PentagonAndSquare();
  cinema::PolygonHostObject* p = Insert(cinema::NurbsToPolygonObject(*m, 4, nullptr));
  ASSERT_NE(p, nullptr);
  // Freezing keeps the points the faces use, in order.
  ASSERT_EQ(p->GetPointCount(), 9);
  // Ten points went in and nine come out: point 9 is dropped, and since it is the last, the others
  // keep their indices.
  for (std::int32_t i = 0; i < 9; ++i) {
    const Pnt<double>& q = m->points.points[i];
    EXPECT_TRUE(p->GetPointsR()[i] == (maxon::HVec3{q.x, q.y, q.z})) << i;
  }
  const std::vector<HostPolygon> polys = Polygons(p);
  // A pentagon splits into 5 - 2 = 3 triangles and the square stays one quad, which makes four
  // polygons.
  ASSERT_EQ(polys.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(polys[i].IsTriangle()) << i;
    // Corners below 5 belong to the pentagon. Which diagonals cut it is left open, so another
    // valid triangulation would pass as well.
    for (std::int32_t c : {polys[i].a, polys[i].b, polys[i].c}) EXPECT_LT(c, 5);
  }
  EXPECT_FALSE(polys[3].IsTriangle());
  // Only the pentagon counts as an n-gon; the plain quad does not.
  ASSERT_EQ(p->GetNgonCount(), 1);
  std::int32_t ngons = 0;
  std::int32_t* map = p->GetPolygonTranslationMap(&ngons);
  ASSERT_NE(map, nullptr);
  // The map has one entry per polygon: the three triangles share face 0 and the quad is face 1.
  // Reading four entries relies on the polygon count asserted above, and the copy is made before
  // the map is freed.
  EXPECT_EQ(std::vector<std::int32_t>(map, map + 4), (std::vector<std::int32_t>{0, 0, 0, 1}));
  cinema::FreeTranslationMap(map);

  // Read back: the pentagon is one island of its five corners again.
  std::unique_ptr<cinema::C4dNurbs> back(cinema::C4dNurbs::FromObject(p, nullptr, true));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->elements.GetCount(), 2);
  ASSERT_EQ(back->elements[0]->GetTypeId(), kTypePolygonIsland);
  const auto* island = static_cast<const PolygonIsland*>(back->elements[0]);
  std::vector<std::int32_t> corners;
  for (const PntPos<double>& r : island->refs) corners.push_back(r.index);
  // Sorted because the loop may come back starting at another corner; the test fixes which corners
  // belong to the island, not their order.
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(back->elements[1]->GetTypeId(), kTypeQuad);
}

TEST_F(NurbsToHostTest, WriteBackIntoATargetReplacesItsGeometry) {
  cinema::PolygonHostObject* target = Insert(hostmesh::QuadGrid(4, 1, 3));
  ASSERT_EQ(target->GetNgonCount(), 1);
  auto square = Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  square->elements.Append(Island(*square, {0, 1, 2, 3}, -1));
  EXPECT_EQ(cinema::NurbsToPolygonObject(*square, 4, target), target);
  EXPECT_EQ(target->GetPointCount(), 4);
  EXPECT_EQ(target->GetPolygonCount(), 1);
  // The grid started with one n-gon, so zero here shows that the old n-gon data went away together
  // with the old polygons.
  EXPECT_EQ(target->GetNgonCount(), 0);

  auto m = PentagonAndSquare();
  EXPECT_EQ(cinema::NurbsToPolygonObject(*m, 4, target), target);
  EXPECT_EQ(target->GetPolygonCount(), 4);
  EXPECT_EQ(target->GetNgonCount(), 1);

  // Curves alone leave no polygon: null, and the target untouched.
  auto curves = Model({{0, 0, 0}, {1, 0, 0}});
  curves->elements.Append(Polyline(*curves, {0, 1}, false));
  EXPECT_EQ(cinema::NurbsToPolygonObject(*curves, 4, nullptr), nullptr);
  EXPECT_EQ(cinema::NurbsToPolygonObject(*curves, 4, target), nullptr);
  // Still the four polygons of the previous write, so the null result came without clearing the
  // target.
  EXPECT_EQ(target->GetPolygonCount(), 4);
}

TEST_F(NurbsToHostTest, HostRefusalsHandOutNothing) {
  auto m = PentagonAndSquare();
  for (headless::FailKind kind : {headless::FailKind::kAlloc, headless::FailKind::kWrite}) {
    t.host.FailNext(kind);
    EXPECT_EQ(cinema::NurbsToPolygonObject(*m, 4, nullptr), nullptr);
    // An empty list shows that the scripted failure was used up inside the call, so the null
    // result comes from the refusal and not from some other cause.
    EXPECT_TRUE(t.host.PendingFailures().empty());
  }
  cinema::PolygonHostObject* target = Insert(hostmesh::QuadGrid(3, 2, 0));
  const std::vector<HostPolygon> before = Polygons(target);
  t.host.FailNext(headless::FailKind::kResize);
  EXPECT_EQ(cinema::NurbsToPolygonObject(*m, 4, target), nullptr);
  EXPECT_EQ(Polygons(target), before);
  // A grid of 3 by 2 quads has 4 * 3 = 12 points, so the refused resize left the points alone as
  // well as the polygons.
  EXPECT_EQ(target->GetPointCount(), 12);

  auto curves = Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  curves->elements.Append(Polyline(*curves, {0, 1}, false));
  // Two curves make the spline need segments; a single curve leaves the segment count at 0.
  curves->elements.Append(Polyline(*curves, {1, 2}, false));
  for (headless::FailKind kind :
       {headless::FailKind::kAlloc, headless::FailKind::kResize, headless::FailKind::kWrite}) {
    t.host.FailNext(kind);
    EXPECT_EQ(cinema::NurbsToSplineObject(*curves, 1), nullptr);
    EXPECT_TRUE(t.host.PendingFailures().empty());
  }
}

TEST_F(NurbsToHostTest, CurvesBecomeOpenSegmentsOfSamples) {
  auto m = Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}});
  m->elements.Append(Polyline(*m, {0, 1, 2, 3}, true));
  // Lines give their ends whatever the detail.
  struct Case {
    std::int32_t detail;
    std::int32_t points;
  } cases[] = {{1, 5}, {0, 5}, {-3, 5}, {3, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    cinema::SplineHostObject* s = Insert(cinema::NurbsToSplineObject(*m, c.detail));
    ASSERT_NE(s, nullptr);
    // Asserted, because the comparison below indexes the last point by this count.
    ASSERT_EQ(s->GetPointCount(), c.points);
    EXPECT_EQ(s->GetSegmentCount(), 0);
    EXPECT_TRUE(s->GetPointsR()[c.points - 1] == s->GetPointsR()[0]);
    cinema::ParamValue interp;
    ASSERT_TRUE(s->GetParameter(cinema::ElemId(cinema::kParamSplineInterpolation), interp));
    EXPECT_EQ(interp.GetInt32(), 0);
  }
  m->elements.Append(Polyline(*m, {4, 5}, false));
  cinema::SplineHostObject* two = Insert(cinema::NurbsToSplineObject(*m, 1));
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->GetSegmentCount(), 2);
  EXPECT_EQ(two->GetSegmentsR()[0].count, 5);
  EXPECT_EQ(two->GetSegmentsR()[1].count, 2);
  // Both segments are open, even the one from the closed curve: its closing edge comes from the
  // repeated first point, and a closed flag would add a second closure.
  EXPECT_EQ(two->GetSegmentsR()[0].closed, 0);
  EXPECT_EQ(two->GetSegmentsR()[1].closed, 0);
  EXPECT_EQ(cinema::NurbsToSplineObject(*PentagonAndSquare(), 4), nullptr);

  // One cubic span, three Greville intervals: detail samples in each, at
  // least one, and the end.
  auto cubic = Model({});
  DynamicArray<Vec3<double>> four;
  for (const Vec3<double>& v : {Vec3<double>{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}})
    four.Add(v);
  Container<Seg3<double>> segs;
  segs.Append(NSeg3<double>::FromPoints(four, nullptr, 3, false));
  cubic->elements.Append(new NurbsCurve(cubic.get(), segs, false));
  // With three intervals, detail 4 gives 3 * 4 + 1 = 13 points. Details 1, 0 and -1 all give 3 * 1
  // + 1 = 4, as anything below one counts as one.
  for (const Case& c : {Case{4, 13}, Case{1, 4}, Case{0, 4}, Case{-1, 4}}) {
    SCOPED_TRACE(c.detail);
    cinema::SplineHostObject* s = Insert(cinema::NurbsToSplineObject(*cubic, c.detail));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetPointCount(), c.points);
    EXPECT_TRUE(s->GetPointsR()[c.points - 1] == (maxon::HVec3{3, 0, 0}));
  }
}

TEST_F(NurbsToHostTest, MaterialsGiveSelectionAndTextureTags) {
  auto m = PentagonAndSquare();
  m->materialNames.Append(new DynamicString<char>("Brick"));
  m->materialNames.Append(new DynamicString<char>("Glass"));
  // The materials run against the element order: the pentagon takes "Glass" and the square
  // "Brick". Tags made in element order or with swapped indices would fail the checks below.
  m->elements[0]->matI = 1;
  m->elements[1]->matI = 0;
  // Receives the texture tags, while the selection tags go to the converted polygon object. It
  // outlives both runs, so tags added twice would pile up here.
  cinema::HostObject* source = Insert(cinema::AllocObject(cinema::kTypeHostNull));
  // The second run converts the same model again with a new polygon object. It must find the
  // materials and texture tags of the first run and add no more of them.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    DynamicArray<std::int32_t> materials;
    cinema::PolygonHostObject* p = Insert(cinema::NurbsToPolygonObject(*m, 4, nullptr, &materials));
    ASSERT_NE(p, nullptr);
    // The materials list has to come from the conversion that made p, since the selections are
    // expressed in that object's polygon numbers.
    cinema::AddSelectionTags(p, source, *m, &materials);
    std::vector<std::string> names;
    std::vector<std::vector<std::int32_t>> selected;
    for (cinema::HostTag* tag = p->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
      ASSERT_EQ(tag->GetType(), cinema::kTagPolygonSelection);
      names.push_back(Utf8(tag->GetName()));
      selected.emplace_back();
      for (std::int32_t i = 0; i < p->GetPolygonCount(); ++i)
        if (tag->GetSelection()->IsSelected(i)) selected.back().push_back(i);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Brick Selection", "Glass Selection"}));
    // Brick selects polygon 3, the square, and Glass selects polygons 0 to 2, the pentagon's
    // triangles.
    EXPECT_EQ(selected, (std::vector<std::vector<std::int32_t>>{{3}, {0, 1, 2}}));
    std::vector<std::string> textures;
    for (cinema::HostTag* tag = source->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
      ASSERT_EQ(tag->GetType(), cinema::kTagTexture);
      cinema::ParamValue restriction;
      ASSERT_TRUE(tag->GetParameter(cinema::ElemId(cinema::kParamTextureRestriction), restriction));
      ASSERT_NE(tag->GetMaterial(), nullptr);
      textures.push_back(Utf8(tag->GetName()) + "/" + Utf8(tag->GetMaterial()->GetName()) + "/" +
                         Utf8(restriction.GetText()));
    }
    // Each entry reads tag name, material name, restriction. The restriction text equals the name
    // of a selection tag on the polygon object, which is what ties a material to its faces.
    EXPECT_EQ(textures, (std::vector<std::string>{"Brick/Brick/Brick Selection",
                                                  "Glass/Glass/Glass Selection"}));
  }
  std::int32_t documentMaterials = 0;
  for (cinema::HostMaterial* mat = t.doc->GetFirstMaterial(); mat != nullptr; mat = mat->GetNext())
    ++documentMaterials;
  // Two after both runs, so the second one reused the document's materials by name.
  EXPECT_EQ(documentMaterials, 2);
}

TEST(C4dSysIO, MakeHostStringAppendsDecodedText) {
  c4dtest::TestHost t;
  EXPECT_EQ(Utf8(C4dSysIO::MakeHostString(maxon::HString("Ziegel"), " Selection")),
            "Ziegel Selection");
  // An empty first part leaves just the suffix, and a null suffix, as in the next check, adds
  // nothing to the text.
  EXPECT_EQ(Utf8(C4dSysIO::MakeHostString(maxon::HString(), " Selection")), " Selection");
  EXPECT_EQ(Utf8(C4dSysIO::MakeHostString(maxon::HString("\xc3\xa9t\xc3\xa9"), nullptr)),
            "\xc3\xa9t\xc3\xa9");
}

}  // namespace

namespace {

// The plain NURBS object's generated geometry: polygons for surfaces, the
// contour for curves; a cache is rebuilt only when the model changed (the
// contour also when the detail changed), and the host always gets a new
// clone. A mark written on the cache shows whether it was kept.
TEST(PlainNurbsGeometryTest, CachesRebuildOnlyOnAChange) {
  c4dtest::TestHost t([] {
    return cinema::RegisterObjectPlugin(cinema::kPlainNurbsType, "#$00 Nurbs", 0,
                                        &cinema::EditNurbsData::Alloc, "", nullptr, 0);
  });
  ASSERT_TRUE(t.started);
  cinema::HostObject* object = cinema::AllocObject(cinema::kPlainNurbsType);
  ASSERT_NE(object, nullptr);
  auto* data = dynamic_cast<cinema::EditNurbsData*>(object->GetNodeData());
  ASSERT_NE(data, nullptr);
  // Black in the object colour, no x-ray.
  const cinema::ObjectColorProperties colour = object->GetColorProperties();
  EXPECT_EQ(colour.mode, 2);
  EXPECT_EQ(colour.color.x, 0.0);
  EXPECT_FALSE(colour.xray);

  NurbsCache& cache = data->core.cache;
  // Installs a fresh model holding both surfaces and a curve, so either kind of output can be
  // asked for. The geometry is the same each time; the raised change counter is what marks the
  // model as changed.
  auto install = [&cache] {
    auto m = PentagonAndSquare();
    m->elements.Append(Polyline(*m, {5, 6, 7, 8}, true));
    cache.SetModel(m.release(), cache.changeCounter + 1, nullptr, nullptr, nullptr, 0, nullptr);
  };
  // Owns a returned object and releases it through the host's FreeObject, not delete. A null
  // result is fine, as unique_ptr then skips its deleter.
  auto take = [](cinema::HostObject* made) {
    std::unique_ptr<cinema::HostObject, void (*)(cinema::HostObject*)> owned(
        made, [](cinema::HostObject* o) { cinema::FreeObject(o); });
    return owned;
  };
  install();
  const maxon::HString mark("kept");

  // Curves: no polygons; the contour is built, then kept until the model
  // or the detail changes.
  EXPECT_EQ(take(data->GetVirtualObjects(object, nullptr)).get(), nullptr);
  EXPECT_EQ(data->polygonCache, nullptr);
  auto contour = take(data->GetContour(object, nullptr, 0, nullptr));
  ASSERT_NE(contour.get(), nullptr);
  ASSERT_NE(data->splineCache, nullptr);
  // The caller frees what it gets, so it must be a clone; handing out the cache itself would leave
  // splineCache dangling.
  EXPECT_NE(contour.get(), data->splineCache);
  EXPECT_EQ(contour->GetType(), cinema::kTypeSpline);
  data->splineCache->SetName(mark);
  // The clone carries its cache's name, so the mark shows that the cache was kept. The name is
  // compared before the temporary owner frees the clone at the end of the statement.
  EXPECT_EQ(take(data->GetContour(object, nullptr, 0, nullptr))->GetName(), mark);
  data->core.SetInt(NObj::kNurbsDiv, data->core.GetInt(NObj::kNurbsDiv) + 2);
  EXPECT_NE(take(data->GetContour(object, nullptr, 0, nullptr))->GetName(), mark);
  // The rebuilt cache lost the mark, so it is set again; otherwise the next check would pass
  // without any rebuild.
  data->splineCache->SetName(mark);
  install();
  EXPECT_NE(take(data->GetContour(object, nullptr, 0, nullptr))->GetName(), mark);

  // Surfaces: no contour; polygons kept through a detail change, rebuilt
  // after a model change.
  data->core.SetInt(NObj::kCurSur, 1);
  EXPECT_EQ(take(data->GetContour(object, nullptr, 0, nullptr)).get(), nullptr);
  auto polygons = take(data->GetVirtualObjects(object, nullptr));
  ASSERT_NE(polygons.get(), nullptr);
  ASSERT_NE(data->polygonCache, nullptr);
  EXPECT_NE(polygons.get(), data->polygonCache);
  EXPECT_EQ(polygons->GetType(), cinema::kTypePolygon);
  data->polygonCache->SetName(mark);
  // The same change of detail that rebuilt the contour above must leave the polygons alone.
  data->core.SetInt(NObj::kNurbsDiv, data->core.GetInt(NObj::kNurbsDiv) + 2);
  EXPECT_EQ(take(data->GetVirtualObjects(object, nullptr))->GetName(), mark);
  install();
  EXPECT_NE(take(data->GetVirtualObjects(object, nullptr))->GetName(), mark);

  // Without a model neither is given.
  cache.SetModel(nullptr, cache.changeCounter + 1, nullptr, nullptr, nullptr, 0, nullptr);
  // The qualified calls bypass virtual dispatch and test the base class's own answer for a missing
  // model.
  EXPECT_EQ(data->NurbsData::GetVirtualObjects(object, nullptr), nullptr);
  EXPECT_EQ(data->NurbsData::GetContour(object, nullptr, 0, nullptr), nullptr);
  // The object was never inserted into the document, so the test has to free it.
  cinema::FreeObject(object);
}

}  // namespace
