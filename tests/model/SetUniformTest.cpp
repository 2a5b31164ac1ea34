#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "model/EtpParamSel.h"

namespace {

struct Range {
  std::int32_t edge, reserved, first, count;
  bool operator==(const Range&) const = default;
};

std::vector<Range> Ranges(const EtpParamSel& sel) {
  std::vector<Range> out;
  for (const IntrEtpI& r : sel.ranges) out.push_back({r.edge, r.reserved, r.first, r.count});
  return out;
}

TEST(SetUniform, OneValuePerDistinctControlPointOfEachEdge) {
  auto m = curvefix::TenPoints();
  // Open: line 0-1, cubic 1-2-3-4, line 4-5; then a periodic cubic over
  // four points (seven references, four distinct).
  m->elements.Append(curvefix::OpenChain(*m).release());
  m->elements.Append(curvefix::PeriodicChain(*m).release());
  DynamicArray<EdgTopo> edges;
  for (const EdgTopo& e : {EdgTopo{0, 0, 1}, EdgTopo{0, 0, 0}, EdgTopo{5, 0, 0},
                           EdgTopo{0, 0, 3}, EdgTopo{1, 0, 0}})
    edges.Add(e);
  EtpParamSel sel;
  sel.values.Add(9.0);  // replaced, not appended to
  EtpParamSel::SetUniform(0.5, sel, *m, edges);
  ASSERT_EQ(sel.edges.GetCount(), 5);
  EXPECT_EQ(sel.edges[2].elemI, 5);
  // Edges the model does not hold keep their place with no values.
  EXPECT_EQ(Ranges(sel), (std::vector<Range>{
                             {0, -1, 0, 4}, {1, -1, 4, 2}, {2, -1, 6, 0}, {3, -1, 6, 0},
                             {4, -1, 6, 4}}));
  ASSERT_EQ(sel.values.GetCount(), 10);
  for (double v : sel.values) EXPECT_EQ(v, 0.5);

  // The selection's own list as the input.
  EtpParamSel::SetUniform(-1.0, sel, *m, sel.edges);
  EXPECT_EQ(sel.edges.GetCount(), 5);
  EXPECT_EQ(sel.values.GetCount(), 10);
  EXPECT_EQ(sel.values[9], -1.0);
}

}  // namespace
