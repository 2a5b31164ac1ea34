// Edge lists made from element and point selections, builders set up from an
// element selection, and the selections made back from result edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/EtpNurbs.h"
#include "model/ModelFixture.h"
#include "model/SelectPointsBySourceId.h"

namespace {

using Records = std::vector<std::vector<std::int32_t>>;

std::vector<std::vector<std::int32_t>> Edges(const DynamicArray<EdgTopo>& list) {
  std::vector<std::vector<std::int32_t>> out;
  for (const EdgTopo& e : list) out.push_back({e.elemI, e.loopI, e.edgI});
  return out;
}

DynamicArray<std::int32_t> Ints(std::initializer_list<std::int32_t> list) {
  DynamicArray<std::int32_t> out;
  for (std::int32_t i : list) out.Add(i);
  return out;
}

std::vector<std::int32_t> Vec(const DynamicArray<std::int32_t>& list) {
  return std::vector<std::int32_t>(list.begin(), list.end());
}

DynamicArray<EdgTopo> EdgeList(const Records& list) {
  DynamicArray<EdgTopo> out;
  for (const auto& e : list) out.Add(EdgTopo{e[0], e[1], e[2]});
  return out;
}

// Every element kind (points 0 to 7): 0 the curve 0-4 then cubic 4-5-6-7,
// 1 the triangle 0-1-2, 2 the triangle 1-3-2, 3 the island 0-1-3-2, 4 the
// quad 0-1-3-2, 5 the face bounded by the lines 0-1, 1-3, 3-2, 2-0, 6 the
// patch 4-5 / 6-7. Elements 1 to 5 share edges through points 0 to 3.
std::unique_ptr<Nurbs> Model() {
  auto m = modelfix::AllKinds();
  m->BuildPointTopology();
  return m;
}

const std::int32_t kCurveBit = 2;
const std::int32_t kQuadBit = 8;
const std::int32_t kTriAndQuad = 4 | 8;

struct SelCase {
  const char* what;
  const std::int32_t* mask;
  std::vector<std::int32_t> selection;
  Records edges;
};

TEST(EdgeSelect, SelectionEdgesWithCoincidentEdgesOnce) {
  const std::vector<SelCase> cases = {
      {"a curve gives its segments, no neighbours", nullptr, {0}, {{0, 0, 0}, {0, 0, 1}}},
      {"a triangle's shared edge brings every surface through it, after it",
       &kTriAndQuad,
       {1},
       {{1, 0, 0}, {4, 0, 0}, {1, 0, 1}, {2, 0, 2}, {1, 0, 2}, {4, 0, 3}}},
      {"an edge reached as a neighbour is not listed again as selected",
       &kTriAndQuad,
       {1, 4},
       {{1, 0, 0},
        {4, 0, 0},
        {1, 0, 1},
        {2, 0, 2},
        {1, 0, 2},
        {4, 0, 3},
        {4, 0, 1},
        {2, 0, 0},
        {4, 0, 2},
        {2, 0, 1}}},
      {"a mask of curves drops surfaces and their neighbours", &kCurveBit, {4, 1}, {}},
      {"a quad mask keeps only quad neighbours",
       &kQuadBit,
       {0, 4},
       {{4, 0, 0}, {4, 0, 1}, {4, 0, 2}, {4, 0, 3}}},
      {"indexes naming nothing are passed over", nullptr, {-1, 7, 99}, {}},
      {"an empty selection gives nothing", nullptr, {}, {}},
  };
  auto m = Model();
  for (const SelCase& c : cases) {
    DynamicArray<EdgTopo> out;
    out.Add(EdgTopo{9, 9, 9});
    m->CollectSelectionEdgTopo(out, c.mask, Ints({}));
    EXPECT_EQ(out.GetCount(), 0) << c.what;
    DynamicArray<std::int32_t> sel;
    for (std::int32_t i : c.selection) sel.Add(i);
    m->CollectSelectionEdgTopo(out, c.mask, sel);
    EXPECT_EQ(Edges(out), c.edges) << c.what;
  }
}

TEST(EdgeSelect, EveryKindFindsItsNeighbours) {
  // With no mask, the quad's edge 0-1 is also an edge of the triangle, the
  // island and the bounded face; each appears once.
  auto m = Model();
  DynamicArray<EdgTopo> out;
  m->CollectSelectionEdgTopo(out, nullptr, Ints({4, 3, 5}));
  const Records got = Edges(out);
  for (std::size_t i = 0; i < got.size(); ++i)
    for (std::size_t j = i + 1; j < got.size(); ++j) EXPECT_NE(got[i], got[j]);
  // Four edges each for the quad, island and face, plus the triangles'
  // edges on the square's sides (two each); not the diagonal 1-2.
  EXPECT_EQ(got.size(), 16u);
  for (const auto& e : got) EXPECT_FALSE(e[0] == 1 && e[2] == 1) << "diagonal";
  EXPECT_EQ(got.front(), (std::vector<std::int32_t>{4, 0, 0}));
}

TEST(EdgeSelect, EdgesBetweenSelectedPoints) {
  struct Case {
    const char* what;
    const std::int32_t* mask;
    std::vector<std::int32_t> points;
    Records edges;
  };
  const std::vector<Case> cases = {
      {"the cubic's ends are enough; its inner points are not needed",
       &kCurveBit,
       {4, 7},
       {{0, 0, 1}}},
      {"segments one by one, each with both ends", &kCurveBit, {0, 4, 5, 6}, {{0, 0, 0}}},
      {"every kind through 1 and 3, in element order",
       nullptr,
       {3, 1, 100, -4},
       {{2, 0, 0}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}}},
      {"the mask filters", &kQuadBit, {1, 3}, {{4, 0, 1}}},
      {"no selection, no edge", nullptr, {}, {}},
  };
  auto m = Model();
  for (const Case& c : cases) {
    DynamicArray<EdgTopo> out;
    out.Add(EdgTopo{9, 9, 9});
    DynamicArray<std::int32_t> sel;
    for (std::int32_t i : c.points) sel.Add(i);
    m->CollectEdgesBetweenPoints(out, c.mask, sel);
    EXPECT_EQ(Edges(out), c.edges) << c.what;
  }
}

TEST(EdgeSelect, BuilderFromSelection) {
  auto m = Model();
  const std::int32_t all = -1;
  // Kind 0: the listed elements' own edges; kind 1 adds the neighbours.
  EtpNurbs own;
  own.FromSelection(*m, &kTriAndQuad, Ints({1}), EtpNurbs::SelectionSource::kElementEdges, &all,
                    true);
  EXPECT_EQ(Edges(own.edges), (Records{{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}));
  EXPECT_EQ(own.kindMask, kTriAndQuad);
  EXPECT_EQ(own.elemMask, -1);
  EXPECT_EQ(own.GetSource(), m.get());
  ASSERT_NE(own.GetElemTable(1), nullptr);
  EXPECT_EQ(own.GetElemTable(4), nullptr);
  EXPECT_EQ(own.topoFlags.GetCount(), m->points.topo.GetCount());

  EtpNurbs with;
  const std::int32_t none = 0;
  with.FromSelection(*m, &kTriAndQuad, Ints({1}), EtpNurbs::SelectionSource::kWithCoincident, &none,
                     false);
  EXPECT_EQ(Edges(with.edges),
            (Records{{1, 0, 0}, {4, 0, 0}, {1, 0, 1}, {2, 0, 2}, {1, 0, 2}, {4, 0, 3}}));
  EXPECT_EQ(with.elemMask, 0);
  EXPECT_NE(with.GetElemTable(2), nullptr);
  EXPECT_NE(with.GetElemTable(4), nullptr);
  EXPECT_EQ(with.topoFlags.GetCount(), 0);

  // Kind 0 with a mask the element lacks, and an empty selection: no edges
  // and no tables.
  for (const auto& sel : {Ints({0}), Ints({})}) {
    EtpNurbs empty;
    empty.FromSelection(*m, &kTriAndQuad, sel, EtpNurbs::SelectionSource::kElementEdges, &all,
                        true);
    EXPECT_EQ(empty.edges.GetCount(), 0);
    EXPECT_EQ(empty.GetElemTable(0), nullptr);
    EXPECT_EQ(empty.topoFlags.GetCount(), 0);
  }
}

TEST(EdgeSelect, CoveredElements) {
  auto m = Model();
  struct Case {
    const char* what;
    Records edges;
    std::vector<std::int32_t> elements;
  };
  const std::vector<Case> cases = {
      {"a partly named element is replaced by the last entry",
       {{4, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {12, 0, 0}},
       {0, 1}},
      {"all four quad edges cover it", {{4, 0, 3}, {4, 0, 1}, {4, 0, 0}, {4, 0, 2}}, {4}},
      {"one segment of two leaves the curve out", {{0, 0, 1}}, {}},
      {"no edges, no elements", {}, {}},
  };
  for (const Case& c : cases) {
    DynamicArray<std::int32_t> out = Ints({5});
    EtpNurbs::CollectCoveredElements(*m, out, EdgeList(c.edges));
    EXPECT_EQ(Vec(out), c.elements) << c.what;
  }
}

TEST(EdgeSelect, EdgePointsInOrderOfFirstAppearance) {
  auto m = Model();
  DynamicArray<std::int32_t> out = Ints({5});
  // The cubic's inner points come with it; shared ends once; records naming
  // nothing are passed over.
  EtpNurbs::CollectEdgePoints(
      *m, out,
      EdgeList({{2, 0, 2}, {0, 0, 1}, {4, 0, 1}, {0, 0, 0}, {0, 3, 0}, {0, 0, 7}, {-2, 0, 0}}));
  EXPECT_EQ(Vec(out), (std::vector<std::int32_t>{2, 1, 4, 5, 6, 7, 3, 0}));
  EtpNurbs::CollectEdgePoints(*m, out, DynamicArray<EdgTopo>());
  EXPECT_EQ(out.GetCount(), 0);
}

// Result points, in result order, whose origin is the origin of a listed
// source point. The source here is itself an edit's result: its point k
// descends from loaded point 10 + k, except point 3, which is new.
TEST(EdgeSelect, PointsBySourceId) {
  Nurbs source;
  for (std::int32_t k = 0; k < 5; ++k) {
    source.points.points.Add(Pnt<double>::New(k, 0, 0));
    source.points.points[k].origin = k == 3 ? -1 : 10 + k;
  }
  Nurbs result;
  for (const std::int32_t origin : {12, 1, -1, 10, 12, 3, 14, 11})
    result.points.points.Add(Pnt<double>{0, 0, 0, -1, origin, -1, 0, -1, 0});
  const struct {
    const char* what;
    std::vector<std::int32_t> listed;
    std::vector<std::int32_t> selected;
  } cases[] = {
      {"result order, every copy of an origin", {2, 0}, {0, 3, 4}},
      {"by origin, never by index", {1}, {7}},
      {"a listed point without origin selects nothing", {3}, {}},
      {"indices naming no point, repeats", {-1, 99, 4, 4, 5}, {6}},
      {"nothing listed", {}, {}},
  };
  for (const auto& c : cases) {
    DynamicArray<std::int32_t> listed;
    for (std::int32_t i : c.listed) listed.Add(i);
    DynamicArray<std::int32_t> out = Ints({8});
    SelectPointsBySourceId(source, result, listed, out);
    EXPECT_EQ(Vec(out), c.selected) << c.what;
  }
}

}  // namespace
