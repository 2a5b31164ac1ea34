// The model's element tree with its box walk, copies of elements between
// models, and the element-name list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/TriangleFixture.h"
#include "geom/CSys.h"

namespace {

using curvefix::Line;
using curvefix::V3;

// Unit-length lines along x at x = 0, 3, 6, ... (points 2k, 2k + 1), each
// at height k so that no two boxes share a corner.
std::unique_ptr<Nurbs> Row(int n) {
  auto m = std::make_unique<Nurbs>();
  for (int k = 0; k < n; ++k) {
    m->points.points.Add(Pnt<double>::New(3.0 * k, k, 0));
    m->points.points.Add(Pnt<double>::New(3.0 * k + 1, k, 0));
  }
  for (int k = 0; k < n; ++k)
    m->elements.Append(curvefix::Curve(*m, {Line(*m, 2 * k, 2 * k + 1)}, false).release());
  return m;
}

std::int32_t LeafCount(const BBtree<double>& node) {
  if (node.IsLeaf()) return 1;
  std::int32_t n = 0;
  for (const BBtree<double>* c : node.children) n += LeafCount(*c);
  return n;
}

std::vector<std::int32_t> Overlapping(const BBtree<double>& root, V3 lo, V3 hi, double tol) {
  Box3<double> q;
  q.SetFromTwoPoints(lo, hi);
  DynamicArray<std::int32_t> out;
  BBtree<double>::CollectOverlapBox(root, out, q, tol);
  std::vector<std::int32_t> v(out.begin(), out.begin() + out.GetCount());
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(ElemTree, LeafHalvesAndSpheres) {
  auto one = Row(1);
  BBtree<double>* leaf = one->BuildElemTree();
  ASSERT_NE(leaf, nullptr);
  EXPECT_TRUE(leaf->IsLeaf());
  EXPECT_EQ(leaf->index, 0);
  EXPECT_DOUBLE_EQ(leaf->bubble.radius, 0.5);  // half of the 1 x 0 x 0 diagonal
  EXPECT_EQ(leaf->bubble.centre, (V3{0.5, 0, 0}));

  auto five = Row(5);
  BBtree<double>* root = five->BuildElemTree();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->children.GetCount(), 2);
  EXPECT_EQ(LeafCount(*root->children[0]), 2);
  EXPECT_EQ(LeafCount(*root->children[1]), 3);
  // Halved along x, the longest axis: the lower half holds the two lines on
  // the left.
  EXPECT_EQ(root->children[0]->box.max.x, 4.0);
  EXPECT_EQ(root->box.min, (V3{0, 0, 0}));
  EXPECT_EQ(root->box.max, (V3{13, 4, 0}));
  EXPECT_DOUBLE_EQ(root->bubble.radius, std::sqrt(13.0 * 13 + 4 * 4) / 2);
  // Built once: the holder keeps it until the element list changes.
  EXPECT_EQ(five->BuildElemTree(), root);
  const SSlave<BBtree<double>> other(five->elementTree);
  five->DropElemTree();
  EXPECT_EQ(other.Get(), nullptr);
  BBtree<double>* again = five->BuildElemTree();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(LeafCount(*again), 5);

  Nurbs empty;
  EXPECT_EQ(empty.BuildElemTree(), nullptr);
}

TEST(ElemTree, BoxOverlapWalk) {
  auto m = Row(5);  // element k spans x 3k .. 3k + 1 at y = k
  const BBtree<double>& root = *m->BuildElemTree();
  struct Row {
    const char* name;
    V3 lo, hi;
    double tol;
    std::vector<std::int32_t> expect;
  };
  const std::vector<Row> rows = {
      {"covers all", {-1, -1, -1}, {20, 9, 1}, 0, {0, 1, 2, 3, 4}},
      {"touches one end exactly", {4, 1, 0}, {4, 1, 0}, 0, {1}},
      {"between two, no slack", {1.5, 0, 0}, {2.5, 3, 0}, 0, {}},
      {"between two, slack reaches both", {1.5, 0, 0}, {2.5, 3, 0}, 0.5, {0, 1}},
      {"apart in z by the slack", {0, 0, 0.25}, {13, 4, 1}, 0.25, {0, 1, 2, 3, 4}},
      {"apart in z beyond the slack", {0, 0, 0.25}, {13, 4, 1}, 0.2, {}},
      {"right y only", {0, 2, -1}, {13, 2, 1}, 0, {2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Overlapping(root, row.lo, row.hi, row.tol), row.expect);
  }
  Box3<double> invalid;
  DynamicArray<std::int32_t> out;
  BBtree<double>::CollectOverlapBox(root, out, invalid, 1e9);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(AddCopies, PointsListsFramesAndNames) {
  // Source: points 0..4, curves 0-1, 1-2 and 3-4 (materials 0, -1, 1).
  auto src = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {5, 5, 0}, {6, 5, 0}});
  src->elements.Append(curvefix::Curve(*src, {Line(*src, 0, 1)}, false).release());
  src->elements.Append(curvefix::Curve(*src, {Line(*src, 1, 2)}, false).release());
  src->elements.Append(curvefix::Curve(*src, {Line(*src, 3, 4)}, false).release());
  src->elements[0]->matI = 0;
  src->elements[2]->matI = 1;
  src->materialNames.Append(new DynamicString<char>("wood"));
  src->materialNames.Append(new DynamicString<char>("glass"));
  src->uvMapNames.Append(new DynamicString<char>("uv"));

  // Into a model with one point and the material "glass" already.
  auto dst = curvefix::Model({{9, 9, 9}});
  dst->materialNames.Append(new DynamicString<char>("glass"));
  dst->BuildElemTree();  // none: no elements
  DynamicArray<std::int32_t> list;
  for (std::int32_t i : {2, 7, 0}) list.Add(i);  // 7 names nothing
  const Interval got = dst->AddCopiesOfElements(*src, &list, nullptr);
  EXPECT_EQ(got.first, 0);
  EXPECT_EQ(got.count, 2);
  // Only the points the copies use come along, after the target's own.
  ASSERT_EQ(dst->points.GetCount(), 5);
  const Seg3<double>& a = *static_cast<NurbsCurve*>(dst->elements[0])->GetSegments()[0];
  const Seg3<double>& b = *static_cast<NurbsCurve*>(dst->elements[1])->GetSegments()[0];
  EXPECT_EQ(a.GetPoint(0)->index, 1);
  EXPECT_EQ(a.GetPoint(1)->index, 2);
  EXPECT_EQ(b.GetPoint(0)->index, 3);
  EXPECT_EQ(b.GetPoint(1)->index, 4);
  EXPECT_EQ(dst->points.points[3].x, 0.0);
  // "glass" maps onto the existing entry 0, "wood" is appended as 1.
  ASSERT_EQ(dst->materialNames.GetCount(), 2);
  EXPECT_STREQ(dst->materialNames[1]->GetText(), "wood");
  EXPECT_EQ(dst->elements[0]->matI, 0);  // glass
  EXPECT_EQ(dst->elements[1]->matI, 1);  // wood
  ASSERT_EQ(dst->uvMapNames.GetCount(), 1);
  dst->uvMapNames.Clear();  // no UV entries in this fixture
  EXPECT_TRUE(dst->CheckTopology());
  // The source is unchanged.
  EXPECT_EQ(src->elements[0]->matI, 0);
  EXPECT_EQ(src->points.GetCount(), 5);

  // A target without names takes the source's lists; all elements with a
  // frame land at the frame's world position.
  Nurbs world;
  const CSys<double> frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30});
  const Interval all = world.AddCopiesOfElements(*src, nullptr, &frame);
  EXPECT_EQ(all.first, 0);
  EXPECT_EQ(all.count, 3);
  ASSERT_EQ(world.points.GetCount(), 5);
  const Seg3<double>& c = *static_cast<NurbsCurve*>(world.elements[1])->GetSegments()[0];
  // Local (1, 1, 0) -> origin + x axis + y axis.
  EXPECT_EQ(c.GetPoint(1)->Pos(), (V3{9, 21, 30}));
  const Pnt<double>& p = world.points.points[c.GetPoint(1)->index];
  EXPECT_EQ((V3{p.x, p.y, p.z}), (V3{9, 21, 30}));
  EXPECT_EQ(world.materialNames.GetCount(), 2);
  EXPECT_EQ(world.elements[0]->matI, 0);
  EXPECT_EQ(world.elements[2]->matI, 1);
  EXPECT_EQ(src->elements[1]->box.max, (V3{1, 1, 0}));
}

TEST(AddCopies, DropsTheElementTree) {
  auto dst = Row(2);
  auto src = Row(1);
  ASSERT_NE(dst->BuildElemTree(), nullptr);
  dst->AddCopiesOfElements(*src, nullptr, nullptr);
  EXPECT_EQ(dst->elementTree.Get(), nullptr);
  EXPECT_EQ(LeafCount(*dst->BuildElemTree()), 3);
}

TEST(ElementNames, FindOrAppend) {
  Nurbs m;
  EXPECT_EQ(m.ElementNameIndex("Stairs", 5), 0);
  EXPECT_EQ(m.ElementNameIndex(nullptr, 5), 1);
  EXPECT_EQ(m.ElementNameIndex(nullptr, 5), 1);
  EXPECT_EQ(m.ElementNameIndex("Stairs", 5), 0);
  EXPECT_EQ(m.ElementNameIndex("Roof", 5), 2);
  EXPECT_EQ(m.ElementNameIndex("", 5), 1);
  ASSERT_EQ(m.elementNames.GetCount(), 3);
  EXPECT_STREQ(m.elementNames[2]->GetText(), "Roof");
}

namespace {

// Two triangles over points 0 to 3 and a closed four-line curve over 0 to 3.
std::unique_ptr<Nurbs> TrianglesAndSquare() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 2}, {0, 1, 4}, {1, 1, 6}});
  m->elements.Append(trifix::Tri(*m, 0, 1, 2).release());
  m->elements.Append(trifix::Tri(*m, 1, 3, 2).release());
  m->elements.Append(
      curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 3), Line(*m, 3, 2), Line(*m, 2, 0)}, true)
          .release());
  return m;
}

std::vector<std::string> Keys(const DynamicArray<EdgTopo>& out) {
  std::vector<std::string> keys;
  for (const EdgTopo& e : out)
    keys.push_back(std::to_string(e.elemI) + "." + std::to_string(e.loopI) + "." +
                   std::to_string(e.edgI));
  return keys;
}

TEST(NurbsElemEdges, ListedElementsInListOrderAppendedAfterWhatIsThere) {
  auto m = TrianglesAndSquare();
  DynamicArray<EdgTopo> out;
  out.Add({9, 9, 9});
  DynamicArray<std::int32_t> list;
  for (std::int32_t i : {2, 7, -1, 0}) list.Add(i);
  m->CollectElemEdgTopo(out, nullptr, list);
  EXPECT_EQ(Keys(out), (std::vector<std::string>{"9.9.9", "2.0.0", "2.0.1", "2.0.2", "2.0.3",
                                                 "0.0.0", "0.0.1", "0.0.2"}));
  // Room for all of them was made at once.
  EXPECT_GE(out.GetCapacity(), 8);

  // The mask keeps the curve (kind bit 2) and drops the triangles (4).
  DynamicArray<EdgTopo> curves;
  const std::int32_t curveBit = 2;
  m->CollectElemEdgTopo(curves, &curveBit, list);
  EXPECT_EQ(Keys(curves), (std::vector<std::string>{"2.0.0", "2.0.1", "2.0.2", "2.0.3"}));
}

TEST(NurbsFlatten, EachAxisSetsItsCoordinateToTheLevel) {
  for (std::int32_t axis = 0; axis < 6; ++axis) {
    SCOPED_TRACE(axis);
    auto m = TrianglesAndSquare();
    m->bounds.SetPoint({0, 0, 0});
    m->bounds.Add({1, 1, 6});
    ASSERT_EQ(m->FlattenToAxis(axis, 2.5), m.get());
    EXPECT_EQ(m->axis, axis);
    EXPECT_EQ(m->level, 2.5);
    const int c = axis % 3;
    for (const Pnt<double>& p : m->points.points) EXPECT_EQ(c == 0 ? p.x : c == 1 ? p.y : p.z, 2.5);
    EXPECT_EQ(c == 0 ? m->bounds.min.x : c == 1 ? m->bounds.min.y : m->bounds.min.z, 2.5);
    EXPECT_EQ(c == 0 ? m->bounds.max.x : c == 1 ? m->bounds.max.y : m->bounds.max.z, 2.5);
    // The other coordinates stay.
    const Pnt<double>& last = m->points.points[3];
    EXPECT_EQ(c == 0 ? last.y : last.x, 1.0);
    // The elements follow their points.
    Box3<double> box = m->elements[2]->box;
    EXPECT_EQ(c == 0 ? box.min.x : c == 1 ? box.min.y : box.min.z, 2.5);
  }
}

TEST(NurbsFlatten, AnAxisOutsideTheSixPlanesChangesNothing) {
  for (std::int32_t axis : {6, 7, -1, 8}) {
    auto m = TrianglesAndSquare();
    EXPECT_EQ(m->FlattenToAxis(axis, 1.0), nullptr);
    EXPECT_EQ(m->axis, -1);
    EXPECT_EQ(m->points.points[3].z, 6.0);
  }
}

}  // namespace
