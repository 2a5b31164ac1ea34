// The complete model after an edit: the edit's result, the source elements
// it kept and the source points of no element.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "element/TriangleFixture.h"
#include "model/CloneWrapNurbs.h"
#include "model/EditNurbs.h"
#include "model/ModelFixture.h"
#include "model/NurbsCache.h"

namespace {

using curvefix::V3;

// Triangles 0-1-2 and 1-3-2 over points 0 to 3; points 4 (with one UV
// entry) and 5 belong to no element. Numbered as a loaded model.
std::unique_ptr<Nurbs> Source() {
  auto m = modelfix::TwoTriangles();
  m->points.points.Add(Pnt<double>::New(7, 0, 0));
  m->points.points.Add(Pnt<double>::New(8, 0, 0));
  modelfix::AddUvs(*m, 4, {0});
  m->uvMapNames.Append(modelfix::Name("uv"));
  NurbsCache::NumberAsLoaded(*m);
  return m;
}

PntPos<double> Ref(const Nurbs& m, std::int32_t i, std::int32_t kind) {
  PntPos<double> r = trifix::At(m, i);
  r.kind = kind;
  return r;
}

// Per element, its distinct model point indices in walk order.
std::vector<std::vector<std::int32_t>> Corners(Nurbs& m) {
  std::vector<std::vector<std::int32_t>> out;
  for (Element* e : m.elements) {
    std::vector<std::int32_t> c;
    ForEachPointRefOnce(*e, [&](PRef<double>& r) {
      if (c.empty() || c.back() != r.index) c.push_back(r.index);
    });
    if (c.size() > 1 && c.front() == c.back()) c.pop_back();
    out.push_back(c);
  }
  return out;
}

// Point records and references lie inside the model's tables.
bool Fits(const Nurbs& m) {
  if (!m.points.CheckUvRanges(m.elements)) return false;
  for (const Element* e : m.elements)
    if (e == nullptr || !e->CheckPointRefs()) return false;
  return true;
}

V3 Pos(const Nurbs& m, std::int32_t i) {
  const Pnt<double>& p = m.points.points[i];
  return V3{p.x, p.y, p.z};
}

TEST(CloneWrapNurbs, ResultThenKeptElementsSharingItsPointsThenLoosePoints) {
  auto src = Source();
  EditNurbs edit(*src);
  // Triangle 1 replaced by one whose corner 3 moved to (2, 2, 0).
  PntPos<double> moved = Ref(*src, 3, 2);
  moved.SetAt(V3{2, 2, 0}, 3);
  moved.kind = 2;
  edit.AddResultElement(new Triangle(&edit, Ref(*src, 1, 0), moved, Ref(*src, 2, 0)), 1, 0);
  edit.GetSourcePoints().Add(5);  // removed by the edit
  edit.RemapFromSource(0);
  ASSERT_EQ(edit.points.GetCount(), 3);

  std::unique_ptr<Nurbs> model(CloneWrapNurbs(edit));
  ASSERT_EQ(model->elements.GetCount(), 2);
  EXPECT_NE(model->elements[0], edit.elements[0]);  // a copy
  // The result's triangle first, then the kept triangle 0-1-2, which reuses
  // the result's copies of points 1 and 2 and adds point 0 once; point 4
  // is loose and survives with its UV entry; 5 was removed, 3 was used by
  // the replaced triangle.
  ASSERT_EQ(model->points.GetCount(), 5);
  const auto corners = Corners(*model);
  auto positions = [&](const std::vector<std::int32_t>& c) {
    std::vector<V3> out;
    for (std::int32_t i : c) out.push_back(Pos(*model, i));
    return out;
  };
  EXPECT_EQ(positions(corners[0]), (std::vector<V3>{{1, 0, 0}, {2, 2, 0}, {0, 1, 0}}));
  EXPECT_EQ(positions(corners[1]), (std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(corners[1][1], corners[0][0]);
  EXPECT_EQ(corners[1][2], corners[0][2]);
  EXPECT_EQ(Pos(*model, 4), (V3{7, 0, 0}));
  const Pnt<double>& loose = model->points.points[4];
  EXPECT_EQ(loose.origin, 4);
  ASSERT_EQ(loose.uvCount, 1);
  ASSERT_TRUE(UvRangeFits(loose.firstUv, loose.uvCount, model->points.uvs.GetCount()));
  EXPECT_EQ(model->points.uvs[loose.firstUv].map, 0);
  EXPECT_EQ(model->points.uvs[loose.firstUv].u, 0.25);
  EXPECT_TRUE(Fits(*model));
  // The source is untouched.
  EXPECT_EQ(src->elements.GetCount(), 2);
  EXPECT_EQ(src->points.GetCount(), 6);
}

TEST(CloneWrapNurbs, LoosePointNamedByAResultPointIsNotRepeated) {
  auto src = Source();
  EditNurbs edit(*src);
  // Replaces nothing, but makes a point from loose point 5.
  edit.AddResultElement(new Triangle(&edit, Ref(*src, 5, 0), Ref(*src, 0, 0), Ref(*src, 1, 0)), -1,
                        0);
  edit.GetSourceElements().Clear();
  edit.RemapFromSource(0);
  std::unique_ptr<Nurbs> model(CloneWrapNurbs(edit));
  // Result triangle 5-0-1, then both source triangles: points 5, 0 to 3,
  // then loose point 4.
  EXPECT_EQ(model->elements.GetCount(), 3);
  ASSERT_EQ(model->points.GetCount(), 6);
  EXPECT_EQ(Pos(*model, 5), (V3{7, 0, 0}));
  std::int32_t atEight = 0;
  for (std::int32_t i = 0; i < 6; ++i) atEight += Pos(*model, i) == V3{8, 0, 0} ? 1 : 0;
  EXPECT_EQ(atEight, 1);
}

TEST(CloneWrapNurbs, WithoutALiveSourceOnlyTheResult) {
  auto edit = std::make_unique<EditNurbs>();
  {
    auto src = Source();
    edit->ProcessObj(src.get());
    edit->AddResultElement(new Triangle(edit.get(), Ref(*src, 0, 0), Ref(*src, 1, 0), Ref(*src, 2, 0)),
                           0, 0);
    edit->RemapFromSource(0);
  }
  ASSERT_FALSE(edit->HasSource());
  std::unique_ptr<Nurbs> model(CloneWrapNurbs(*edit));
  EXPECT_EQ(model->elements.GetCount(), 1);
  EXPECT_EQ(model->points.GetCount(), 3);
}

TEST(CopySelectionRemap, CopiesTheUnlistedElementsOrNothingWhenAllAreListed) {
  auto src = modelfix::AllKinds();
  const std::int32_t n = src->elements.GetCount();
  struct Case {
    std::vector<std::int32_t> listed;
    std::int32_t copies;
  };
  const Case cases[] = {
      {{}, n},
      {{1, 3, 99, -4}, n - 2},  // indices outside the source are ignored
      {{0, 1, 2, 3, 4, 5, 6}, 0},
  };
  for (const Case& c : cases) {
    DynamicArray<std::int32_t> list;
    for (std::int32_t i : c.listed) list.Add(i);
    Nurbs model;
    model.uvMapNames.AppendCopies(src->uvMapNames);
    model.materialNames.AppendCopies(src->materialNames);
    CopySelectionRemap(model, *src, list, 0);
    EXPECT_EQ(model.elements.GetCount(), c.copies) << c.listed.size();
    EXPECT_TRUE(Fits(model)) << c.listed.size();
    for (Element* e : model.elements)
      ForEachPointRef(*e, [&](PRef<double>& r) {
        EXPECT_TRUE(r.index >= 0 && r.index < model.points.GetCount());
      });
  }
}

}  // namespace
