#include <gtest/gtest.h>

#include <vector>

#include "base/InstanceCounter.h"
#include "base/SparseContainer.h"

namespace {

class SparseContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::Reset(); }
};

using Sparse = SparseContainer<Counted>;

// (index, value) of each item a walk meets, in walk order.
std::vector<std::pair<int, int>> Walk(const Sparse& s) {
  std::vector<std::pair<int, int>> out;
  for (const Sparse::Entry& e : s.Entries())
    if (e.item != nullptr) out.emplace_back(e.index, e.item->value);
  return out;
}

std::vector<int> Values(const Sparse& s) {
  std::vector<int> out;
  for (const Counted* c : s) out.push_back(c->value);
  return out;
}

TEST_F(SparseContainerTest, ReadsLikeSlotsAndWalksOnlyFilledOnesInIndexOrder) {
  Sparse s;
  ASSERT_TRUE(s.SetCount(1000000));
  // Filled out of order, with enough items to grow the hash table twice.
  std::vector<int> order;
  for (int k = 0; k < 40; ++k) order.push_back((k * 7919) % 40 * 25000 + 3);
  for (int i : order) ASSERT_TRUE(s.Set(i, new Counted(i)));
  EXPECT_EQ(s.GetCount(), 1000000);
  EXPECT_EQ(s.GetFilledCount(), 40);
  for (int i : order) {
    ASSERT_NE(s[i], nullptr);
    EXPECT_EQ(s[i]->value, i);
  }
  for (int i : {0, 2, 4, 25002, 999999, -1, 1000000, 2000000}) EXPECT_EQ(s[i], nullptr) << i;
  std::vector<int> walked = Values(s);
  ASSERT_EQ(walked.size(), 40u);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(walked[k], k * 25000 + 3);
  // Ranks follow the walk; lookups still hold after the walk sorted in place.
  EXPECT_EQ(s.Rank(3), 0);
  EXPECT_EQ(s.Rank(975003), 39);
  EXPECT_EQ(s.Rank(4), -1);
  EXPECT_EQ(s[500003]->value, 500003);
  // A late out-of-order fill joins the walk at its place.
  ASSERT_TRUE(s.Set(1, new Counted(1)));
  EXPECT_EQ(Walk(s).front(), std::make_pair(1, 1));
  EXPECT_EQ(s.Rank(3), 1);
  s.Clear();
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(s.begin() != s.end(), false);
}

TEST_F(SparseContainerTest, OwnsItsItemsThroughSetShrinkAndDestruction) {
  {
    Sparse s;
    // Append fills slot after slot; a null leaves its slot empty.
    ASSERT_TRUE(s.Append(new Counted(10)));
    ASSERT_TRUE(s.Append(nullptr));
    ASSERT_TRUE(s.Add(new Counted(12), 99));
    EXPECT_EQ(s.GetCount(), 3);
    EXPECT_EQ(s.GetFilledCount(), 2);
    EXPECT_EQ(s[1], nullptr);
    EXPECT_EQ(Values(s), (std::vector<int>{10, 12}));

    // Out of range: refused, the item stays the caller's.
    auto* stray = new Counted(99);
    EXPECT_FALSE(s.Set(3, stray));
    EXPECT_FALSE(s.Set(-1, stray));
    EXPECT_EQ(Counted::live, 3);
    delete stray;

    // Replacing deletes the old item; a null empties the slot.
    ASSERT_TRUE(s.Set(0, new Counted(20)));
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_EQ(s[0]->value, 20);
    ASSERT_TRUE(s.Set(2, nullptr));
    EXPECT_EQ(s[2], nullptr);
    EXPECT_EQ(Values(s), (std::vector<int>{20}));
    ASSERT_TRUE(s.Set(2, new Counted(22)));
    EXPECT_EQ(Values(s), (std::vector<int>{20, 22}));

    // Shrinking deletes what is cut off and keeps the rest findable.
    ASSERT_TRUE(s.SetCount(6));
    ASSERT_TRUE(s.Set(5, new Counted(25)));
    ASSERT_TRUE(s.SetCount(2));
    EXPECT_FALSE(s.SetCount(-1));
    EXPECT_EQ(s.GetCount(), 2);
    EXPECT_EQ(Values(s), (std::vector<int>{20}));
    EXPECT_EQ(s[0]->value, 20);
    EXPECT_EQ(Counted::live, 1);
    ASSERT_TRUE(s.SetCount(6));
    EXPECT_EQ(s[5], nullptr);
  }
  EXPECT_EQ(Counted::live, 0);
}

}  // namespace
