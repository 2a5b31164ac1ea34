// The storage of picks and records: items made on one thread and deleted on
// another, blocks that live as long as their last item, items too large for
// a block. Under the address sanitizer a block given back too early, or an
// item read after its delete, is reported.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <thread>
#include <vector>

#include "element/EventPick.h"
#include "element/GeomPick.h"

namespace {

// Far more than one block holds.
constexpr int kItems = 5000;

struct Made {
  std::vector<GeomEventPick*> picks;
};

void Make(Made& out, int first) {
  for (int i = 0; i < kItems; ++i) {
    auto* p = new GeomEventPick(first + i, {1.0 * i, 2, 3}, {0, 0, 1}, 0.5, 7);
    p->geomPick.Set(new PolPick(first + i, 0, i % 4, -1, 0.25, {DBL_MAX, 0, 0}));
    out.picks.push_back(p);
  }
}

bool Intact(const GeomEventPick& p, int flags) {
  const GeomPick* g = p.GetGeomPick();
  return p.flags == flags && p.depth == 7 && g != nullptr && g->GetElementIndex() == flags &&
         g->GetParam() == 0.25;
}

TEST(PickStore, ItemsMadeOnWorkersDieOnAnyThreadAndTheLastKeepsItsBlock) {
  Made a, b;
  std::thread ta(Make, std::ref(a), 0), tb(Make, std::ref(b), kItems);
  ta.join();
  tb.join();
  // The threads have ended; their blocks stay while items live in them.
  // Keep one item of each thread, delete the rest here, out of order, and
  // half of one thread's items on yet another thread.
  const int keep = kItems / 2;
  std::thread del([&] {
    for (int i = 0; i < kItems; i += 2)
      if (i != keep) delete b.picks[static_cast<std::size_t>(i)];
  });
  for (int i = kItems - 1; i >= 0; --i)
    if (i != keep) delete a.picks[static_cast<std::size_t>(i)];
  del.join();
  for (int i = 1; i < kItems; i += 2)
    if (i != keep) delete b.picks[static_cast<std::size_t>(i)];
  // Links taken on the kept picks read them until they die.
  SSlave<EventPick> link(a.picks[keep]->GetLink());
  EXPECT_TRUE(Intact(*a.picks[keep], keep));
  EXPECT_TRUE(Intact(*b.picks[keep], kItems + keep));
  EventPick* copy = b.picks[keep]->Clone();
  delete b.picks[keep];
  delete a.picks[keep];
  EXPECT_EQ(link.Get(), nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(Intact(static_cast<GeomEventPick&>(*copy), kItems + keep));
  delete copy;
}

// Deletes in a batch count against their blocks together. Items of two
// threads' blocks are deleted interleaved, in runs, across block bounds and
// in a nested batch; a kept item must still read intact once the batches
// have ended (a block freed early is a use after free under the address
// sanitizer), and the last delete, outside any batch, frees its block (a
// run never counted leaks it).
TEST(PickStore, BatchedDeletesFreeEachBlockOnceItsLastItemIsGone) {
  Made a, b;
  std::thread ta(Make, std::ref(a), 0), tb(Make, std::ref(b), kItems);
  ta.join();
  tb.join();
  const int keep = kItems - 7;
  {
    const PickStoreBatch batch;
    for (int i = 0; i < kItems; i += 3) {
      for (Made* m : {&a, &b})
        for (int j = i; j < i + 3 && j < kItems; ++j)
          if (m != &a || j != keep) delete m->picks[static_cast<std::size_t>(j)];
      if (i == kItems / 2) {
        const PickStoreBatch inner;
        EventPick* copy = a.picks[static_cast<std::size_t>(keep)]->Clone();
        delete copy;
      }
    }
  }
  EXPECT_TRUE(Intact(*a.picks[static_cast<std::size_t>(keep)], keep));
  delete a.picks[static_cast<std::size_t>(keep)];
}

// A record larger than a block takes its own storage.
struct WidePick : PntPick {
  explicit WidePick(std::int32_t i) : PntPick(i) {
    for (int k = 0; k < kBytes; ++k) bytes[k] = static_cast<unsigned char>(k);
  }
  static constexpr int kBytes = 40000;
  unsigned char bytes[kBytes];
};

TEST(PickStore, ItemsLargerThanABlockAndNullDeletesWork) {
  std::vector<GeomPick*> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(new WidePick(i));
    items.push_back(new PntPick(10 + i));
  }
  for (int i = 0; i < 3; ++i) {
    const auto* w = static_cast<const WidePick*>(items[static_cast<std::size_t>(2 * i)]);
    EXPECT_EQ(w->GetElementIndex(), i);
    EXPECT_EQ(w->bytes[WidePick::kBytes - 1], static_cast<unsigned char>(WidePick::kBytes - 1));
    EXPECT_EQ(items[static_cast<std::size_t>(2 * i + 1)]->GetElementIndex(), 10 + i);
  }
  for (GeomPick* g : items) delete g;
  GeomPick* none = nullptr;
  delete none;
}

}  // namespace
