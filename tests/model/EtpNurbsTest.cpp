// The edge-topology builder base: edge lists from the constructor and the
// input cells, the per-element tables, and the parameter selection cell with
// its stored forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArSEtpCell.h"
#include "cell/EtpsCell.h"
#include "cell/StreamBytes.h"
#include "model/EtpNurbs.h"
#include "model/EtpParamSel.h"
#include "model/ModelFixture.h"

namespace {

using Records = std::vector<std::vector<std::int32_t>>;

// Points 0 (0,0,0), 1 (1,0,0), 2 (0,1,0), 3 (1,1,0), 4 (2,0,0), 5 (2,1,0).
// Element 0 an open curve of three lines 0-1-3-2, 1 the quad 0-1-3-2, 2 the
// closed curve of four lines around it, 3 the quad 1-4-5-3 beside it.
std::unique_ptr<Nurbs> Source() {
  // Every test below names elements by their position here, so the append order is part of each
  // expected value; a new element belongs at the end.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}});
  using curvefix::Line;
  Nurbs& r = *m;
  r.elements.Append(
      curvefix::Curve(r, {Line(r, 0, 1), Line(r, 1, 3), Line(r, 3, 2)}, false).release());
  // The corner order fixes the edge numbers: corners 0, 1, 3, 2 give edge 0 as 0-1, edge 1 as 1-3,
  // edge 2 as 3-2 and edge 3 as 2-0.
  r.elements.Append(quadfix::MakeQuad(r, 0, 1, 3, 2).release());
  r.elements.Append(modelfix::FourLines(r).release());
  r.elements.Append(quadfix::MakeQuad(r, 1, 4, 5, 3).release());
  return m;
}

// Keeps order and repeats as given, because a record in the per-element tables refers to an edge
// by its position in this list.
DynamicArray<EdgTopo> EdgeList(std::initializer_list<EdgTopo> list) {
  DynamicArray<EdgTopo> out;
  for (const EdgTopo& e : list) out.Add(e);
  return out;
}

// Flattens each key to {element, loop, edge} so that whole lists compare in one expectation.
std::vector<std::vector<std::int32_t>> Edges(const DynamicArray<EdgTopo>& list) {
  std::vector<std::vector<std::int32_t>> out;
  for (const EdgTopo& e : list) out.push_back({e.elemI, e.loopI, e.edgI});
  return out;
}

std::vector<std::int32_t> Ints(const DynamicArray<std::int32_t>& list) {
  return std::vector<std::int32_t>(list.begin(), list.end());
}

// Each record becomes {list position, state, group, reversed}, in the order of the element's
// edges. An element without a table gives an empty result, so a missing table and one with no
// records compare alike.
Records TableOf(const EtpNurbs& b, std::int32_t e) {
  Records out;
  const EtpNurbs::Table* t = b.GetElemTable(e);
  if (t == nullptr) return out;
  for (const ShaEtpI& r : *t) out.push_back({r.listI, r.state, r.group, r.reversed});
  return out;
}

// The record of an edge that is not listed in an element that has a table: no position, state 0,
// no group and no direction.
const std::vector<std::int32_t> kOff{-1, 0, -1, -1};
// The record of a listed edge before any grouping: group and direction are still -1, as only
// GroupSharedEdges sets them in these tests.
std::vector<std::int32_t> On(std::int32_t position) {
  return {position, 1, -1, -1};
}

// One way of filling a builder and what must come out. The builder is made over the model passed
// to make, so that model has to outlive it.
struct BaseCase {
  const char* what;
  std::function<std::unique_ptr<EtpNurbs>(Nurbs&)> make;
  Records edges;
  std::vector<std::int32_t> sourceElements;
  // The tables of the touched elements; every other element has none.
  std::vector<std::pair<std::int32_t, Records>> tables;
};

// The constructor takes its two masks by pointer, so they need named objects with an address. -1
// has every bit set and so admits each kind; 0 admits none.
const std::int32_t kCurves = 2;
const std::int32_t kAll = -1;
const std::int32_t kNone = 0;

// Starts with no edges at all, so whatever a case finds in the list came from the later Rebuild or
// ProcessObj call.
std::unique_ptr<EtpNurbs> Over(Nurbs& m, const std::int32_t* kinds, const std::int32_t* elems) {
  return std::make_unique<EtpNurbs>(m, kinds, DynamicArray<EdgTopo>(), elems, false);
}

// The mixed list of curve and quad edges; curve 0 is touched twice.
const std::initializer_list<EdgTopo> kMixed{{1, 0, 0}, {0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 0, 0}};

TEST(EtpNurbs, EdgeListsAndTablesFromEachInput) {
  const std::vector<BaseCase> cases = {
      {"a curve mask keeps the curve edges in their order; touched elements get tables",
       [](Nurbs& m) {
         // The mask drops the two quad edges before positions are given out, leaving {0,0,1} at 0,
         // {2,0,3} at 1 and {0,0,0} at 2. Curve 0 therefore reads position 2 for its edge 0,
         // position 0 for its edge 1 and nothing for its edge 2.
         return std::make_unique<EtpNurbs>(m, &kCurves, EdgeList(kMixed), &kAll, false);
       },
       {{0, 0, 1}, {2, 0, 3}, {0, 0, 0}},
       {0, 2},
       {{0, {On(2), On(0), kOff}}, {2, {kOff, kOff, kOff, On(1)}}}},
      {"element mask 0 lists no source element",
       [](Nurbs& m) {
         // Only the source element list changes with this mask; edges and tables match the case
         // before.
         return std::make_unique<EtpNurbs>(m, &kCurves, EdgeList(kMixed), &kNone, false);
       },
       {{0, 0, 1}, {2, 0, 3}, {0, 0, 0}},
       {},
       {{0, {On(2), On(0), kOff}}, {2, {kOff, kOff, kOff, On(1)}}}},
      {"the default rebuild lists the curve edges only",
       [](Nurbs& m) {
         // With an empty list, Rebuild gathers the edges from the source: three from curve 0 and
         // four from curve 2. The second curve's records thus start at position 3.
         auto b = Over(m, &kCurves, &kAll);
         b->Rebuild();
         return b;
       },
       {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}, {2, 0, 3}},
       {0, 2},
       {{0, {On(0), On(1), On(2)}}, {2, {On(3), On(4), On(5), On(6)}}}},
      {"an element list of one quad gives its four edges",
       [](Nurbs& m) {
         // The curve mask given to the constructor does not filter an input cell: the quad's edges
         // are taken. ProcessObj alone builds no tables, which is why the last two expectations
         // are empty.
         auto b = Over(m, &kCurves, &kAll);
         DArElemICell cell;
         cell.array.Add(1);
         b->ProcessObj(&cell);
         return b;
       },
       {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}},
       {},
       {}},
      {"element indexes outside the source are passed over",
       [](Nurbs& m) {
         // The source has elements 0 to 3, so 7, -1 and 4 name nothing and only quad 3 adds edges.
         auto b = Over(m, &kCurves, &kAll);
         DArElemICell cell;
         for (std::int32_t i : {7, -1, 3, 4}) cell.array.Add(i);
         b->ProcessObj(&cell);
         return b;
       },
       {{3, 0, 0}, {3, 0, 1}, {3, 0, 2}, {3, 0, 3}},
       {},
       {}},
      {"an edge list is taken unfiltered; tables skip keys naming nothing",
       [](Nurbs& m) {
         // Five of the six keys name no edge: elements 9 and -1, loop 1 of curve 0, edge 3 of a
         // curve whose edges end at 2, and edge -1. They stay in the list, so the good key keeps
         // position 3 and its record must say 3, not 0.
         auto b = Over(m, &kCurves, &kAll);
         DArEtpCell cell;
         for (const EdgTopo& e : {EdgTopo{9, 0, 0}, EdgTopo{0, 1, 0}, EdgTopo{0, 0, 3},
                                  EdgTopo{1, 0, 2}, EdgTopo{-1, 0, 0}, EdgTopo{2, 0, -1}})
           cell.array.Add(e);
         b->ProcessObj(&cell);
         // Tables are a separate step after an input cell; without this call the source element
         // list and the tables would both be empty.
         b->InitElemBuffers(false);
         return b;
       },
       {{9, 0, 0}, {0, 1, 0}, {0, 0, 3}, {1, 0, 2}, {-1, 0, 0}, {2, 0, -1}},
       {1},
       {{1, {kOff, kOff, On(3), kOff}}}},
      {"a surface-edge list gives its edges without the flag",
       [](Nurbs& m) {
         // The fourth number of each entry is dropped; element, loop and edge carry over in the
         // same order.
         auto b = Over(m, &kCurves, &kAll);
         DArSEtpCell cell;
         cell.array.Add(SurfEtp{3, 0, 2, 1});
         cell.array.Add(SurfEtp{1, 0, 0, 0});
         b->ProcessObj(&cell);
         return b;
       },
       {{3, 0, 2}, {1, 0, 0}},
       {},
       {}},
      {"the other surface-edge list class likewise",
       [](Nurbs& m) {
         auto b = Over(m, &kCurves, &kAll);
         EtpsCell cell;
         cell.array.Add(SurfEtp{2, 0, 1, 7});
         b->ProcessObj(&cell);
         return b;
       },
       {{2, 0, 1}},
       {},
       {}},
  };
  // Each case gets a model of its own, declared before the builder so that the builder is
  // destroyed first.
  for (const BaseCase& c : cases) {
    auto m = Source();
    auto b = c.make(*m);
    EXPECT_EQ(Edges(b->edges), c.edges) << c.what;
    EXPECT_EQ(Ints(b->GetSourceElements()), c.sourceElements) << c.what;
    // Goes over every source element, not just those a case lists, so a table built for an
    // untouched element fails too.
    for (std::int32_t e = 0; e < m->elements.GetCount(); ++e) {
      Records expected;
      for (const auto& t : c.tables)
        if (t.first == e) expected = t.second;
      EXPECT_EQ(TableOf(*b, e), expected) << c.what << ", element " << e;
    }
  }
}

TEST(EtpNurbs, FlagsMarkTheIncidenceEntriesOfTheListedEdgesOnly) {
  auto m = modelfix::TwoTriangles();
  // The flags run parallel to points.topo, so the incidence entries must exist before the builder
  // is constructed.
  m->BuildPointTopology();
  // The shared edge 1-2 as the first triangle's edge 1.
  EtpNurbs b(*m, nullptr, EdgeList({{0, 0, 1}}), nullptr, true);
  ASSERT_EQ(b.topoFlags.GetCount(), m->points.topo.GetCount());
  std::vector<std::vector<std::int32_t>> flagged;
  // Collects the flagged entries in index order, which makes the expected list depend on the order
  // of points.topo as well.
  for (std::int32_t k = 0; k < b.topoFlags.GetCount(); ++k) {
    if (b.topoFlags[k] == 0) continue;
    const PntTopo& t = m->points.topo[k];
    flagged.push_back({t.auxI, t.elemI, t.loopI, t.edgI, t.pntI});
  }
  // One listed edge flags two entries, one for each end: point 1 as its start (pntI 0) and point 2
  // as its end (pntI 1). The second triangle's entries for the same two points stay clear.
  EXPECT_EQ(flagged, (std::vector<std::vector<std::int32_t>>{{1, 0, 0, 1, 0}, {2, 0, 0, 1, 1}}));
  EXPECT_EQ(TableOf(b, 0), (Records{kOff, On(0), kOff}));
  // Sharing the edge is not enough for a table; the key has to name the element itself.
  EXPECT_TRUE(TableOf(b, 1).empty());
}

TEST(EtpNurbs, ParameterSelectionSetsTheRangesItsRecordsName) {
  auto m = Source();
  auto b = Over(*m, &kCurves, &kAll);
  EtpParamSel sel;
  for (const EdgTopo& e : {EdgTopo{0, 0, 0}, EdgTopo{0, 0, 1}, EdgTopo{1, 0, 2}}) sel.edges.Add(e);
  for (double v : {0.5, 1.5, 2.5, 3.5}) sel.values.Add(v);
  // Positions 0 and 2 named; the rest name no edge or leave the values.
  for (const IntrEtpI& r : {IntrEtpI{2, -1, 2, 2}, IntrEtpI{0, -1, 0, 2}, IntrEtpI{3, -1, 0, 1},
                            IntrEtpI{-1, -1, 0, 1}, IntrEtpI{1, -1, 3, 2}, IntrEtpI{1, -1, -1, 1},
                            IntrEtpI{1, -1, 0, -1}, IntrEtpI{1, -1, 2147483647, 1}})
    sel.ranges.Add(r);
  // A record reads as {edge position, -1, first value, count}. With three edges and four values,
  // positions 3 and -1 name no edge; first 3 with count 2 would need a fifth value; a negative
  // first or count is refused; and 2147483647 plus 1 does not fit in 32 bits, so a plain sum could
  // not be used to check that range.
  b->ProcessObj(&sel);
  EXPECT_EQ(Edges(b->edges), (Records{{0, 0, 0}, {0, 0, 1}, {1, 0, 2}}));
  ASSERT_EQ(b->valueRanges.GetCount(), 3);
  const std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {
      {b->valueRanges[0].first, b->valueRanges[0].count},
      {b->valueRanges[1].first, b->valueRanges[1].count},
      {b->valueRanges[2].first, b->valueRanges[2].count}};
  // Ranges are stored by edge position, not in record order: the record for position 2 came first.
  // Position 1 had only refused records and keeps the empty range {0, 0}.
  EXPECT_EQ(ranges, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 2}, {0, 0}, {2, 2}}));
  EXPECT_EQ(std::vector<double>(b->values.begin(), b->values.end()),
            (std::vector<double>{0.5, 1.5, 2.5, 3.5}));

  // A later plain edge list drops the selection's values with its edges.
  DArEtpCell longer;
  for (const EdgTopo& e : kMixed) longer.array.Add(e);
  b->ProcessObj(&longer);
  // Five edges, not eight: an input cell replaces the list and does not add to it.
  EXPECT_EQ(b->edges.GetCount(), 5);
  EXPECT_EQ(b->valueRanges.GetCount(), 0);
  EXPECT_EQ(b->values.GetCount(), 0);
}

// The quads 1 and 3 of Source() share the side 1-3, which runs 1 -> 3 in
// quad 1 and 3 -> 1 in quad 3; a fin quad 1-3-7-6 stands on it running
// 1 -> 3, and curve 0's second line runs along it too.
std::unique_ptr<Nurbs> FinSource() {
  auto m = Source();
  // These become points 6 and 7, right after the six of Source(), and the quad below becomes
  // element 4.
  m->points.points.Add(Pnt<double>::New(1, 0, 1));
  m->points.points.Add(Pnt<double>::New(1, 1, 1));
  m->elements.Append(quadfix::MakeQuad(*m, 1, 3, 7, 6).release());
  // Built last so that the incidence entries cover the added quad as well.
  m->BuildPointTopology();
  return m;
}

TEST(EtpNurbs, SharedSurfaceEdgesGetOneGroup) {
  auto m = FinSource();
  // Positions 0, 2 and 4 are the same side seen from quad 1, quad 3 and the fin; position 1 is the
  // curve line along it, and 3 and 5 are sides no other listed surface edge shares.
  const DynamicArray<EdgTopo> list =
      EdgeList({{1, 0, 1}, {0, 0, 1}, {3, 0, 3}, {1, 0, 0}, {4, 0, 0}, {3, 0, 0}});
  EtpNurbs b(*m, nullptr, list, nullptr, false);
  // Groups are numbered by the first listed edge of each: position 0 opens group 0, position 3
  // group 1 and position 5 group 2. The direction is relative to that first edge, so the fin gets
  // 0 and quad 3, which runs the side from 3 to 1, gets 1.
  b.GroupSharedEdges();
  // {list position, state, group, reversed} of the listed records.
  EXPECT_EQ(TableOf(b, 1)[1], (std::vector<std::int32_t>{0, 1, 0, 0}));
  // The curve edge joins the same two points but gets neither group nor direction.
  EXPECT_EQ(TableOf(b, 0)[1], (std::vector<std::int32_t>{1, 1, -1, -1}));
  EXPECT_EQ(TableOf(b, 3)[3], (std::vector<std::int32_t>{2, 1, 0, 1}));
  EXPECT_EQ(TableOf(b, 1)[0], (std::vector<std::int32_t>{3, 1, 1, 0}));
  EXPECT_EQ(TableOf(b, 4)[0], (std::vector<std::int32_t>{4, 1, 0, 0}));
  EXPECT_EQ(TableOf(b, 3)[0], (std::vector<std::int32_t>{5, 1, 2, 0}));
  // Unlisted records stay; a second run numbers on.
  EXPECT_EQ(TableOf(b, 3)[1], kOff);
  EXPECT_EQ(b.groupCount, 3);
  // The second run gives new numbers starting from groupCount, so the shared side moves from group
  // 0 to group 3 and the count ends at 6.
  b.GroupSharedEdges();
  EXPECT_EQ(TableOf(b, 1)[1], (std::vector<std::int32_t>{0, 1, 3, 0}));
  EXPECT_EQ(TableOf(b, 3)[3], (std::vector<std::int32_t>{2, 1, 3, 1}));
  EXPECT_EQ(b.groupCount, 6);
}

// The fixture of SharedSurfaceEdgesGetOneGroup: list positions 0, 2 and 4
// share group 0, 3 and 5 are groups of their own, 1 is a curve edge (no
// group), and a last edge names no element.
TEST(EtpNurbs, CollectGroupEdgesKeepsOneEdgePerGroupAndEveryUngroupedOne) {
  auto m = FinSource();
  // The seventh key names element 99, which the model does not have; it must be left out of the
  // collected edges.
  const DynamicArray<EdgTopo> list = EdgeList(
      {{1, 0, 1}, {0, 0, 1}, {3, 0, 3}, {1, 0, 0}, {4, 0, 0}, {3, 0, 0}, {99, 0, 0}});
  EtpNurbs b(*m, nullptr, list, nullptr, false);
  // Starts from a list that already holds an entry, so a call that cleared it first would show up
  // in the result.
  auto collect = [&b] {
    DynamicArray<EdgTopo> out;
    out.Add(EdgTopo{7, 7, 7});  // appended to, not replaced
    EXPECT_TRUE(b.CollectGroupEdges(out));
    std::vector<std::vector<std::int32_t>> got;
    for (const EdgTopo& e : out) got.push_back({e.elemI, e.loopI, e.edgI});
    return got;
  };
  // After the entry already there, position 0 stands for group 0, so 2 and 4 are dropped; 1 is
  // kept for having no group, and 3 and 5 as the sole members of theirs.
  const std::vector<std::vector<std::int32_t>> want = {
      {7, 7, 7}, {1, 0, 1}, {0, 0, 1}, {1, 0, 0}, {3, 0, 0}};
  b.GroupSharedEdges();
  EXPECT_EQ(collect(), want);
  // Numbered on from 3 by a second grouping: the flags of the groups 0 to
  // 2 must not hold the answer.
  b.GroupSharedEdges();
  EXPECT_EQ(collect(), want);

  // Without a source the call reports false and adds nothing.
  EtpNurbs empty;
  DynamicArray<EdgTopo> none;
  EXPECT_FALSE(empty.CollectGroupEdges(none));
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(EtpNurbs, AnotherCellGoesToTheEdit) {
  auto m = Source();
  EtpNurbs b;
  EXPECT_FALSE(b.HasSource());
  // A model is not one of the edge or element list cells, so it becomes the builder's source.
  b.ProcessObj(m.get());
  ASSERT_TRUE(b.HasSource());
  EXPECT_EQ(b.GetSource(), m.get());
  b.Rebuild();
  // No mask was set, so quads count too: 3 + 4 + 4 + 4 edges, against 7 with the curve mask.
  EXPECT_EQ(b.edges.GetCount(), 15);
}

TEST(EtpClasses, IdsNamesAndVersions) {
  EXPECT_EQ(EtpNurbs::kClassId, 0xE1809068F90EDCE3ull);
  EXPECT_EQ(EtpNurbs::kParentClassId, 0xF265FBE10CFC1EE2ull);
  EXPECT_EQ(EtpParamSel::kClassId, 0x553B34C12CE36F2Aull);
  EXPECT_EQ(EtpParamSel::kParentClassId, 0x002531B29CE02FC7ull);
  // Creating by id works only if both classes are registered, and the created cell must report the
  // id it was asked for.
  for (std::uint64_t id : {EtpNurbs::kClassId, EtpParamSel::kClassId}) {
    std::unique_ptr<Cell> c(ClassRegistry::Create(id));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ClassId(), id);
  }
  EXPECT_STREQ(ClassRegistry::GetName(EtpNurbs::kClassId), "ETPNURBD");
  EXPECT_STREQ(ClassRegistry::GetName(EtpParamSel::kClassId), "ETPSELD");
  EXPECT_EQ(EtpNurbs().SinceVersion(), 2020.0);
  EXPECT_EQ(EtpParamSel().SinceVersion(), 2025.0);
}

// Two edges (1, 0, 3), (2, 1, 0), two runs and three values.
std::unique_ptr<EtpParamSel> Filled() {
  // Edge 0 takes the two values from index 0 and edge 1 the one at index 2, so the runs cover the
  // values without overlap.
  auto p = std::make_unique<EtpParamSel>();
  EtpParamSel& s = *p;
  s.edges.Add(EdgTopo{1, 0, 3});
  s.edges.Add(EdgTopo{2, 1, 0});
  s.ranges.Add(IntrEtpI{0, -1, 0, 2});
  s.ranges.Add(IntrEtpI{1, -1, 2, 1});
  for (double v : {0.5, 1.5, 2.5}) s.values.Add(v);
  return p;
}

// Everything after the edges, which both stored forms share: a count and four integers for each
// run, then a count and the values as doubles.
StreamBytes FilledTail() {
  StreamBytes b;
  b.I32(2).I32(0).I32(-1).I32(0).I32(2).I32(1).I32(-1).I32(2).I32(1);
  return b.I32(3).F64(0.5).F64(1.5).F64(2.5);
}

TEST(EtpParamSel, StoredFormByteForByte) {
  // An empty selection still writes a count for each of its three arrays.
  EXPECT_EQ(WriteCell(EtpParamSel()), StreamBytes().I32(0).I32(0).I32(0).data);
  EtpParamSel empty;
  ASSERT_TRUE(ReadCell(empty, StreamBytes().I32(0).I32(0).I32(0).data, 2025.0));
  EXPECT_TRUE(empty.IsEqual(EtpParamSel()));

  const std::vector<std::uint8_t> narrow =
      StreamBytes().I32(2).I32(1).I32(0).I32(3).I32(2).I32(1).I32(0).Append(FilledTail()).data;
  EXPECT_EQ(Hex(WriteCell(*Filled())), Hex(narrow));
  // The wide form stores a fourth integer after each edge key, here 7 and -1. Reading has to step
  // over it, or every later number would be taken from the wrong place.
  const std::vector<std::uint8_t> wide = StreamBytes()
                                             .I32(2)
                                             .I32(1)
                                             .I32(0)
                                             .I32(3)
                                             .I32(7)
                                             .I32(2)
                                             .I32(1)
                                             .I32(0)
                                             .I32(-1)
                                             .Append(FilledTail())
                                             .data;
  // The two middle versions pin the switch: 2023.0 still reads the wide form, 2023.5 the narrow
  // one.
  const struct {
    double version;
    const std::vector<std::uint8_t>* bytes;
  } forms[] = {{2020.0, &wide}, {2023.0, &wide}, {2023.5, &narrow}, {2025.0, &narrow}};
  for (const auto& f : forms) {
    EtpParamSel s;
    ASSERT_TRUE(ReadCell(s, *f.bytes, f.version)) << f.version;
    EXPECT_TRUE(s.IsEqual(*Filled())) << f.version;
    // Writing uses the narrow form whichever form was read.
    EXPECT_EQ(Hex(WriteCell(s)), Hex(narrow)) << f.version;
  }
}

TEST(EtpParamSel, ReadFailsAtTheFirstBadArrayKeepingThoseBefore) {
  // The last two fields are the array sizes expected after the failed read.
  struct Bad {
    const char* what;
    StreamBytes bytes;
    double version;
    std::int32_t edges, ranges;
  };
  // Three integers after the count would complete a narrow edge, but the wide form needs four, so
  // the same bytes fail at 2023.0. In the values case the count promises two doubles and only one
  // follows, by which time the single run has been read and is kept.
  const Bad cases[] = {
      {"negative edge count", StreamBytes().I32(-1), 2025.0, 0, 0},
      {"edges beyond the bytes", StreamBytes().I32(2).I32(1).I32(0).I32(3), 2025.0, 0, 0},
      {"wide edges beyond the bytes", StreamBytes().I32(1).I32(1).I32(0).I32(3), 2023.0, 0, 0},
      {"negative wide count", StreamBytes().I32(-2), 2023.0, 0, 0},
      {"ranges beyond the bytes", StreamBytes().I32(1).I32(1).I32(0).I32(3).I32(1).I32(0), 2025.0,
       1, 0},
      {"values beyond the bytes",
       StreamBytes().I32(0).I32(1).I32(0).I32(-1).I32(0).I32(1).I32(2).F64(1), 2025.0, 0, 1},
      {"no value count", StreamBytes().I32(0).I32(0), 2025.0, 0, 0},
  };
  for (const Bad& c : cases) {
    // Reading into a filled selection shows that old content does not survive: the array that
    // failed and those after it end up empty, not at their former two entries.
    auto filled = Filled();
    EtpParamSel& s = *filled;
    EXPECT_FALSE(ReadCell(s, c.bytes.data, c.version)) << c.what;
    EXPECT_EQ(s.edges.GetCount(), c.edges) << c.what;
    EXPECT_EQ(s.ranges.GetCount(), c.ranges) << c.what;
  }
}

TEST(EtpParamSel, CopyFromSelfKeepsAndALargerSelectionGrows) {
  auto filled = Filled();
  EtpParamSel& s = *filled;
  // Source and target are the same arrays here, so clearing the target before copying would lose
  // everything.
  s.CopyFrom(s);
  EXPECT_TRUE(s.IsEqual(*Filled()));
  EtpParamSel small;
  small.edges.Add(EdgTopo{5, 5, 5});
  small.CopyFrom(s);
  EXPECT_TRUE(small.IsEqual(*Filled()));
  // A cell of another class changes nothing, even though this one also holds an edge list.
  small.CopyFrom(DArEtpCell());
  EXPECT_TRUE(small.IsEqual(*Filled()));
  small.values[1] = 9;
  EXPECT_FALSE(small.IsEqual(*Filled()));
}

}  // namespace
