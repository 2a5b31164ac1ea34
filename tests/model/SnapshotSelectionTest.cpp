// The snapshot's selections as the edit tools take them: every entry that
// names no point, element or edge of the snapshot model is dropped, the
// others keep their order; the cache's own cells stay as they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/ModelFixture.h"
#include "model/NurbsCache.h"
#include "model/SnapshotSelection.h"

namespace {

template <class T>
std::vector<T> Items(const DynamicArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

std::vector<std::int32_t> EdgeElements(const DynamicArray<EdgTopo>& a) {
  std::vector<std::int32_t> out;
  for (const EdgTopo& e : a) out.push_back(e.elemI * 100 + e.loopI * 10 + e.edgI);
  return out;
}

}  // namespace

// Two triangles (points 0-3) and a four-line curve, then an empty slot.
TEST(SnapshotSelectionTest, EntriesNamingNothingOfTheModelAreDropped) {
  NurbsCache cache;
  auto m = modelfix::TwoTriangles();
  m->elements.Append(modelfix::FourLines(*m).release());
  m->elements.Append(nullptr);
  cache.model.Set(m.release());
  for (std::int32_t p : {3, -1, 4, 0, 1 << 30, 3}) cache.pointSelection.array.Add(p);
  for (std::int32_t e : {2, 3, -7, 0, 1}) cache.elementSelection.array.Add(e);
  for (EdgTopo e : {EdgTopo{2, 0, 3}, EdgTopo{2, 0, 4}, EdgTopo{2, 1, 0}, EdgTopo{0, 0, 2},
                    EdgTopo{-1, 0, 0}, EdgTopo{3, 0, 0}, EdgTopo{1, -1, 0}, EdgTopo{1, 0, -1},
                    EdgTopo{9, 0, 0}})
    cache.edgeSelection.array.Add(e);

  SnapshotSelection s;
  s.Take(cache);
  EXPECT_EQ(Items(s.points.array), (std::vector<std::int32_t>{3, 0, 3}));
  EXPECT_EQ(Items(s.elements.array), (std::vector<std::int32_t>{2, 0, 1}));
  EXPECT_EQ(EdgeElements(s.edges.array), (std::vector<std::int32_t>{203, 2}));
  // The stored cells are the document's: they keep every entry.
  EXPECT_EQ(cache.pointSelection.array.GetCount(), 6);
  EXPECT_EQ(cache.edgeSelection.array.GetCount(), 9);

  struct Mode {
    std::int32_t mode;
    const Cell* cell;
    bool empty;
  } modes[] = {{0, nullptr, true},      {1, &s.elements, false}, {2, &s.edges, false},
               {3, &s.points, false},   {4, nullptr, true},      {-1, nullptr, true}};
  for (const Mode& k : modes) {
    EXPECT_EQ(s.ForMode(k.mode), k.cell) << k.mode;
    EXPECT_EQ(s.IsEmpty(k.mode), k.empty) << k.mode;
  }

  // Without a model nothing is kept, and a second take starts afresh.
  NurbsCache bare;
  bare.pointSelection.array.Add(0);
  s.Take(bare);
  EXPECT_EQ(s.points.array.GetCount() + s.edges.array.GetCount() + s.elements.array.GetCount(), 0);
}
