#include "geom/NewPntCnt.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A counter of an operation that adds data of its own and notes its end.
struct GroupCounter : NewPntCnt {
  explicit GroupCounter(bool& ended) : ended(ended) {}
  ~GroupCounter() override { ended = true; }
  bool& ended;
};

}  // namespace

TEST(NewPntCnt, NumbersStartAtZeroAndAfterReset) {
  bool ended = false;
  std::unique_ptr<NewPntCnt> counter = std::make_unique<GroupCounter>(ended);
  EXPECT_EQ(counter->Take(), 0);
  EXPECT_EQ(counter->Take(), 1);
  EXPECT_EQ(counter->count, 2);
  counter->Reset();
  EXPECT_EQ(counter->Take(), 0);
  // Deleted through the base: the derived destructor runs.
  counter.reset();
  EXPECT_TRUE(ended);
}
