// A cache given a new model with its counters and selections, and the
// comparison of a selection cell with the cache's own.
#include <gtest/gtest.h>

#include <memory>

#include "cell/IntCell.h"
#include "model/NurbsCache.h"
#include "model/TestCacheParam.h"

namespace {

// Clears the cell before filling it, and keeps the entries in list order with duplicates, because
// the selection comparison below depends on order. Edge entries have to be written as
// EdgTopo{...}, since T cannot be deduced from a nested brace list.
template <class C, class T>
void Set(C& cell, std::initializer_list<T> entries) {
  cell.array.Clear();
  for (const T& e : entries) cell.array.Add(e);
}

// A cache holding a model, every selection kind and one parameter cache.
void Fill(NurbsCache& c) {
  c.model.Set(new Nurbs);
  // Both counters differ from the values the tests pass or expect afterwards (11 and 3, 2 and 0),
  // so a counter left as it was cannot pass for one that was set.
  c.changeCounter = 4;
  c.selectionCounter = 6;
  c.pointSelection.array.Add(8);
  c.edgeSelection.array.Add(EdgTopo{1, 0, 2});
  c.elementSelection.array.Add(3);
  c.params.Append(new TestCacheParam);
}

TEST(CacheSetModel, TakesTheModelCountersAndGivenSelections) {
  NurbsCache c;
  Fill(c);
  // No source cache is given below, so the cache has to keep the serial it had before the call.
  const std::int32_t ownSerial = c.serial;
  auto* model = new Nurbs;
  DArPntICell points;
  Set(points, {2, 5});
  DArElemICell elements;
  Set(elements, {0});
  c.SetModel(model, 11, &points, nullptr, &elements, 3, nullptr);
  EXPECT_EQ(c.model.Get(), model);
  EXPECT_EQ(c.changeCounter, 11);
  EXPECT_EQ(c.selectionCounter, 3);
  EXPECT_EQ(c.serial, ownSerial);
  EXPECT_TRUE(c.pointSelection.IsEqual(points));
  EXPECT_TRUE(c.elementSelection.IsEqual(elements));
  // The kind not given is cleared, and so are the parameter caches.
  EXPECT_EQ(c.edgeSelection.array.GetCount(), 0);
  EXPECT_EQ(c.params.GetCount(), 0);
}

TEST(CacheSetModel, WithoutSelectionsClearsThemAndTheirCounter) {
  NurbsCache c;
  Fill(c);
  // A selection counter of 9 is passed on purpose: with all three selections null it must be
  // ignored and the counter must end at 0.
  c.SetModel(nullptr, 2, nullptr, nullptr, nullptr, 9, nullptr);
  EXPECT_EQ(c.model.Get(), nullptr);
  EXPECT_EQ(c.changeCounter, 2);
  EXPECT_EQ(c.selectionCounter, 0);
  EXPECT_EQ(c.pointSelection.array.GetCount(), 0);
  EXPECT_EQ(c.edgeSelection.array.GetCount(), 0);
  EXPECT_EQ(c.elementSelection.array.GetCount(), 0);
}

TEST(CacheSetModel, TakesTheSerialOfAGivenSource) {
  NurbsCache source, c;
  // Two new caches must start with different serials, otherwise the comparison after the call
  // would hold even if nothing was taken over.
  ASSERT_NE(source.serial, c.serial);
  c.SetModel(new Nurbs, 1, nullptr, nullptr, nullptr, 0, &source);
  EXPECT_EQ(c.serial, source.serial);
}

TEST(CacheSelectionEquals, ComparesTheSelectionOfTheCellsKind) {
  NurbsCache c;
  c.pointSelection.array.Add(4);
  c.pointSelection.array.Add(1);
  c.edgeSelection.array.Add(EdgTopo{2, 0, 3});
  c.elementSelection.array.Add(5);
  struct Case {
    const char* what;
    // A reference to the base class, so the comparison has to find the kind from the object
    // itself. The cells must outlive the table.
    const Cell& cell;
    bool equal;
  };
  DArPntICell same, reordered, shorter, fiveAsPoints;
  Set(same, {4, 1});
  Set(reordered, {1, 4});
  Set(shorter, {4});
  // The element list holds 5; as a point selection the same entries differ.
  Set(fiveAsPoints, {5});
  DArEtpCell edge, otherLoop;
  Set(edge, {EdgTopo{2, 0, 3}});
  Set(otherLoop, {EdgTopo{2, 1, 3}});
  DArElemICell element, none;
  Set(element, {5});
  // A cell that is none of the three selection kinds has nothing to be compared with, and must
  // give false.
  const IntCell notASelection;
  const Case cases[] = {
      {"same points in order", same, true},
      {"points reordered", reordered, false},
      {"a point fewer", shorter, false},
      {"same edge", edge, true},
      {"edge on another loop", otherLoop, false},
      {"same element", element, true},
      {"empty element list", none, false},
      {"element ids as points", fiveAsPoints, false},
      {"a cell of another class", notASelection, false},
  };
  for (const Case& k : cases) EXPECT_EQ(c.SelectionEquals(k.cell), k.equal) << k.what;
}

}  // namespace
