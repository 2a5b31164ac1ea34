// The incidence table, the edge list, keyed edges and the per-thread scratch
// arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "element/Nurbs.h"
#include "element/TopoScratch.h"
#include "geom/Seg3.h"
#include "model/EdgeIdCounter.h"
#include "model/ModelFixture.h"
#include "model/TestCacheParam.h"

namespace {

// Keeps the model's point order, so a test can compare the result with a literal list indexed by
// point.
std::vector<std::int32_t> TopoCounts(const Nurbs& m) {
  std::vector<std::int32_t> out;
  for (const Pnt<double>& p : m.points.points) out.push_back(p.topoCount);
  return out;
}

TEST(PointTopology, SharedCornersCountOncePerEdgeInElementOrder) {
  auto m = modelfix::TwoTriangles();
  m->BuildPointTopology();
  // Each triangle gives each of its corners two entries, one for each side meeting there. Points 0
  // and 3 lie in one triangle (2 entries), points 1 and 2 in both (4), which sums to 12.
  EXPECT_EQ(TopoCounts(*m), (std::vector<std::int32_t>{2, 4, 4, 2}));
  ASSERT_EQ(m->points.topo.GetCount(), 12);
  for (std::int32_t p = 0; p < 4; ++p) {
    const Pnt<double>& pt = m->points.points[p];
    for (std::int32_t k = 0; k < pt.topoCount; ++k) {
      // A point's entries are the contiguous run of topoCount records from firstTopo; reading each
      // back through its element must lead to the same point.
      const PntTopo& t = m->points.topo[pt.firstTopo + k];
      EXPECT_EQ(t.auxI, p);
      EXPECT_EQ(m->elements[t.elemI]->GetPointIndex(t), p);
    }
  }
  // The shared points 1 and 2: the first triangle's two entries first.
  for (std::int32_t p : {1, 2}) {
    const std::int32_t first = m->points.points[p].firstTopo;
    const std::int32_t elems[] = {0, 0, 1, 1};
    for (std::int32_t k = 0; k < 4; ++k) EXPECT_EQ(m->points.topo[first + k].elemI, elems[k]);
  }
  EXPECT_TRUE(m->CheckTopology());
}

TEST(PointTopology, UnusedPointSitsAtTheRunningSumAndARebuildIsTheSame) {
  // Point 2 lies between used points, point 4 after them.
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {0, 1, 0}, {1, 1, 0}, {6, 6, 6}});
  m->elements.Append(trifix::Tri(*m, 0, 1, 3).release());
  m->elements.Append(trifix::Tri(*m, 1, 4, 3).release());
  m->BuildPointTopology();
  // Points 0 and 1 come first with 2 + 4 entries, so the unused point 2 gets the start 6 and an
  // empty run.
  EXPECT_EQ(m->points.points[2].firstTopo, 6);
  EXPECT_EQ(m->points.points[2].topoCount, 0);
  // Here the start equals the table's length, so it may only be used as an index after topoCount
  // has been checked.
  EXPECT_EQ(m->points.points[5].firstTopo, 12);
  EXPECT_EQ(m->points.points[5].topoCount, 0);
  // Taken before the second build, so the comparison below covers whole records and not just the
  // fields tested above.
  const DynamicArray<PntTopo> topo = m->points.topo;
  const DynamicArray<Pnt<double>> points = m->points.points;
  const std::int32_t capacity = m->points.topo.GetCapacity();
  m->BuildPointTopology();
  ASSERT_EQ(m->points.topo.GetCount(), topo.GetCount());
  EXPECT_EQ(std::memcmp(m->points.topo.GetItems(), topo.GetItems(), sizeof(PntTopo) * 12), 0);
  EXPECT_EQ(std::memcmp(m->points.points.GetItems(), points.GetItems(), sizeof(Pnt<double>) * 6),
            0);
  // A rebuild must neither append to the old table nor enlarge its storage.
  EXPECT_EQ(m->points.topo.GetCapacity(), capacity);
}

TEST(EdgeList, ClosedCurveGivesItsFourEdgesAndAMaskFilters) {
  auto m = modelfix::TwoTriangles();
  // With the triangles gone, the curve becomes element 0, the elemI expected below.
  m->elements.Clear();
  m->elements.Append(modelfix::FourLines(*m).release());
  struct Row {
    const std::int32_t* mask;
    std::int32_t added;
  };
  // The mask is passed by pointer: null applies no filter, while a mask without the curve's bit
  // drops all four edges.
  const std::int32_t curveBit = 2, triangleBit = 4;
  for (const Row& r : {Row{nullptr, 4}, Row{&curveBit, 4}, Row{&triangleBit, 0}}) {
    DynamicArray<EdgTopo> edges;
    edges.Add(EdgTopo{7, 7, 7});  // appended to, not emptied
    m->CollectEdgTopo(edges, r.mask);
    ASSERT_EQ(edges.GetCount(), 1 + r.added);
    EXPECT_EQ(edges[0].elemI, 7);
    for (std::int32_t k = 0; k < r.added; ++k) {
      EXPECT_EQ(edges[1 + k].elemI, 0);
      EXPECT_EQ(edges[1 + k].loopI, 0);
      EXPECT_EQ(edges[1 + k].edgI, k);
    }
  }
}

TEST(EdgeList, CurveWithoutSegmentsContributesNothing) {
  auto m = modelfix::TwoTriangles();
  // Inserting at the front moves the triangles to indexes 1 and 2, so an entry with elemI 0 could
  // only come from the empty curve.
  m->elements.Insert(new NurbsCurve(m.get()), 0, 0);
  m->BuildPointTopology();
  EXPECT_EQ(m->points.topo.GetCount(), 12);
  for (const PntTopo& t : m->points.topo) EXPECT_NE(t.elemI, 0);
  EXPECT_TRUE(m->points.CheckUvRanges(m->elements));
  DynamicArray<EdgTopo> edges;
  m->CollectEdgTopo(edges, nullptr);
  // Two triangles with three edges each: the shared side is listed once per triangle, not merged.
  ASSERT_EQ(edges.GetCount(), 6);
  for (const EdgTopo& e : edges) EXPECT_NE(e.elemI, 0);
}

TEST(KeyedEdges, SetKeyTwiceKeepsOneRecordAndDrawsOneIdIntoTag1) {
  auto m = modelfix::TwoTriangles();
  m->elements.Append(modelfix::FourLines(*m).release());
  Seg3<double>* seg = m->elements[2]->GetEdgeSegMut(EdgTopo{2, 0, 1});
  ASSERT_NE(seg, nullptr);
  // A preset value shows that the drawn id goes into tag1 and leaves Id alone.
  seg->Id = 41;
  TestCacheParam param;
  // Tests compare against this reading because the counter may already have advanced; it is also
  // the next id to be drawn, as the tag1 check shows.
  const std::int32_t before = EdgeIdCounter::Peek();
  param.SetKey(*m, IdEtp{2, 0, 1, 5}, 4);
  param.SetKey(*m, IdEtp{2, 0, 1, 6}, 4);
  // The first call tags the segment; the second finds the same edge, draws nothing and only
  // replaces the value 5 with 6.
  EXPECT_EQ(EdgeIdCounter::Peek() - before, 1);
  ASSERT_EQ(param.entries.GetCount(), 1);
  EXPECT_EQ(param.entries[0].value, 6);
  EXPECT_EQ(param.entries.GetCapacity(), 4);
  EXPECT_EQ(seg->tag1, before);
  EXPECT_EQ(seg->Id, 41);
  // A key outside the model is kept and draws nothing.
  param.SetKey(*m, IdEtp{9, 0, 0, 1}, 4);
  EXPECT_EQ(param.entries.GetCount(), 2);
  EXPECT_EQ(EdgeIdCounter::Peek() - before, 1);
}

TEST(TopoScratch, ComesEmptyKeepsStorageAndIsPerThread) {
  const void* mine = nullptr;
  {
    // The inner scope ends this hold before the next one is taken, so the second request can get
    // the same array back.
    ScratchHold<std::int32_t> hold = TakeScratch<std::int32_t>();
    for (std::int32_t i = 0; i < 100; ++i) hold->buffer.Add(i);
    mine = &hold->buffer;
  }
  ScratchHold<std::int32_t> again = TakeScratch<std::int32_t>();
  EXPECT_EQ(&again->buffer, mine);
  // Release or reuse drops the 100 items but not their storage.
  EXPECT_EQ(again->buffer.GetCount(), 0);
  EXPECT_GE(again->buffer.GetCapacity(), 100);
  const void* other = nullptr;
  // The first thread still holds its array here, so its address cannot be reused and a different
  // address means a separate array.
  std::thread t([&] {
    ScratchHold<std::int32_t> h = TakeScratch<std::int32_t>();
    other = &h->buffer;
  });
  // Joining first makes the write to other visible and ends the thread's use of the captured
  // locals.
  t.join();
  EXPECT_NE(other, mine);
}

}  // namespace
