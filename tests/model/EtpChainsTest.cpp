#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "element/CurveFixture.h"
#include "model/EtpNurbs.h"

namespace {

using curvefix::V3;

// Appends a closed curve of four lines around [x0, x0 + 1] x [0, 1] on new
// points.
void AddSquare(Nurbs& m, double x0) {
  const std::int32_t p = m.points.GetCount();
  for (V3 q : {V3{x0, 0, 0}, V3{x0 + 1, 0, 0}, V3{x0 + 1, 1, 0}, V3{x0, 1, 0}})
    m.points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
  using curvefix::Line;
  m.elements.Append(
      curvefix::Curve(
          m, {Line(m, p, p + 1), Line(m, p + 1, p + 2), Line(m, p + 2, p + 3), Line(m, p + 3, p)},
          true)
          .release());
}

TEST(LabelEdgeChains, ConnectedEdgesShareALabel) {
  struct Case {
    const char* name;
    std::vector<EdgTopo> edges;
    std::vector<std::int32_t> labels;
    std::int32_t count;
  };
  const Case cases[] = {
      {"two squares",
       {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}},
       {0, 0, 0, 0, 1, 1, 1, 1},
       2},
      // Interleaved, and with edges the model lacks: those stay -1.
      {"interleaved",
       {{1, 0, 2}, {0, 0, 0}, {9, 0, 0}, {1, 0, 1}, {0, 0, 7}, {0, 0, 3}},
       {0, 1, -1, 0, -1, 1},
       2},
      // Opposite sides of one square: apart, or joined through a third.
      {"opposite sides", {{0, 0, 0}, {0, 0, 2}}, {0, 1}, 2},
      {"joined through a side", {{0, 0, 0}, {0, 0, 2}, {0, 0, 1}}, {0, 0, 0}, 1},
      // Touching positions without a shared model point stay apart.
      {"same place, other points", {{2, 0, 0}, {1, 0, 1}, {0, 0, 0}}, {0, 1, 2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Nurbs src;
    AddSquare(src, 0);
    AddSquare(src, 5);
    AddSquare(src, 6);  // shares the second square's right side
    DynamicArray<EdgTopo> list;
    for (const EdgTopo& e : c.edges) list.Add(e);
    EtpNurbs op(src, nullptr, list, nullptr, true);
    // A stored list may name edges the source lacks.
    op.edges.Assign(list);
    op.LabelEdgeChains();
    ASSERT_EQ(op.intList.GetCount(), static_cast<std::int32_t>(c.labels.size()));
    for (std::size_t i = 0; i < c.labels.size(); ++i)
      EXPECT_EQ(op.intList[static_cast<std::int32_t>(i)], c.labels[i]) << i;
    EXPECT_EQ(op.counter2, c.count);
  }
}

TEST(SetUniformOffset, OneDistancePerListedEdge) {
  Nurbs src;
  AddSquare(src, 0);
  DynamicArray<EdgTopo> list;
  for (std::int32_t k = 0; k < 4; ++k) list.Add(EdgTopo{0, 0, k});
  EtpNurbs op(src, nullptr, list, nullptr, false);
  op.SetUniformOffset(-0.25);
  ASSERT_EQ(op.valueRanges.GetCount(), 4);
  ASSERT_EQ(op.values.GetCount(), 4);
  for (std::int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(op.valueRanges[i].first, i);
    EXPECT_EQ(op.valueRanges[i].count, 1);
    EXPECT_EQ(op.values[i], -0.25);
  }
}

// The chain labels of the three squares' twelve sides, on a model of the
// calling thread's own.
std::vector<std::int32_t> SquareChainLabels() {
  Nurbs src;
  AddSquare(src, 0);
  AddSquare(src, 5);
  AddSquare(src, 6);
  DynamicArray<EdgTopo> list;
  for (std::int32_t c = 0; c < 3; ++c)
    for (std::int32_t k = 0; k < 4; ++k) list.Add(EdgTopo{c, 0, k});
  EtpNurbs op(src, nullptr, list, nullptr, true);
  op.LabelEdgeChains();
  return std::vector<std::int32_t>(op.intList.begin(), op.intList.end());
}

// Many short threads that each label chains and end at once: the working
// lists each thread kept are destroyed with it, without reading storage the
// thread's end has already given back.
TEST(LabelEdgeChains, ShortThreadsLabelAlikeAndEndCleanly) {
  const std::vector<std::int32_t> want{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
  ASSERT_EQ(SquareChainLabels(), want);
  constexpr int kThreads = 8;
  for (int round = 0; round < 25; ++round) {
    std::vector<std::vector<std::int32_t>> got(kThreads);
    std::vector<std::thread> workers;
    for (int k = 0; k < kThreads; ++k)
      workers.emplace_back([&got, k] { got[k] = SquareChainLabels(); });
    for (std::thread& worker : workers) worker.join();
    for (int k = 0; k < kThreads; ++k) ASSERT_EQ(got[k], want) << round << " " << k;
  }
}

}  // namespace
