#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/InstanceCounter.h"
#include "base/ObjectArray.h"
#include "base/SMBuff.h"

namespace {

using Doubles = SMBuff<DynamicArray<double>>;
using Objects = SMBuff<ObjectArray<Counted>>;
using Pointers = SMBuff<Container<Counted>>;

// A thread scratch buffer as a routine declares it; each Tag is a separate
// buffer.
template <class Buffer, int Tag = 0>
Buffer& Scratch() {
  static thread_local ThreadLocal<Buffer> buffer;
  return *buffer;
}
Doubles& Samples() {
  return Scratch<Doubles>();
}
Doubles& OtherSamples() {
  return Scratch<Doubles, 1>();
}
Objects& References() {
  return Scratch<Objects>();
}
Pointers& Pieces() {
  return Scratch<Pointers>();
}

// Runs f in a new thread, so that every buffer starts absent and is destroyed
// at the thread's end, before this returns.
template <class F>
void InThread(F f) {
  std::thread worker(f);
  worker.join();
}

class SMBuffTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::Reset(); }
};

TEST_F(SMBuffTest, LaterTakesReuseTheStorageWithoutAllocating) {
  InThread([] {
    const double* storage = nullptr;
    {
      auto hold = Samples().Take();
      DynamicArray<double>& list = hold->buffer;
      EXPECT_EQ(list.GetCapacity(), 0);  // the first use finds no storage
      EXPECT_EQ(list.GetItems(), nullptr);
      for (int i = 0; i < 100; ++i) list.Add(i);
      storage = list.GetItems();
    }
    for (int use = 0; use < 3; ++use) {
      auto hold = Samples().Take();
      DynamicArray<double>& list = hold->buffer;
      EXPECT_EQ(list.GetCount(), 0);
      EXPECT_GE(list.GetCapacity(), 100);
      const std::int32_t capacity = list.GetCapacity();
      for (int i = 0; i < 100; ++i) list.Add(i);
      EXPECT_EQ(list.GetItems(), storage);  // no growth: nothing allocated
      EXPECT_EQ(list.GetCapacity(), capacity);
    }
  });
}

TEST_F(SMBuffTest, ATakeAndItsReleaseLeaveTheCounterIdleAndAttached) {
  InThread([] {
    Doubles& buffer = Samples();
    SRefCounter<Doubles>* counter = buffer.GetMaster()->GetCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->IsThis());
    EXPECT_EQ(counter->count, 0);
    {
      auto hold = buffer.Take();
      auto second = OtherSamples().Take();  // several buffers at once
      EXPECT_EQ(hold.Get(), &buffer);
      EXPECT_EQ(counter->count, 1);
    }
    EXPECT_EQ(counter->count, 0);
    EXPECT_EQ(counter->object, &buffer);
    const Doubles& constant = buffer;
    EXPECT_EQ(constant.GetMaster(), buffer.GetMaster());
  });
}

TEST_F(SMBuffTest, BuffersOfOneTypeAreIndependent) {
  InThread([] {
    auto first = Samples().Take();
    first->buffer.Add(1.0);
    auto second = OtherSamples().Take();
    EXPECT_EQ(second->buffer.GetCount(), 0);
    EXPECT_EQ(first->buffer.GetCount(), 1);
  });
}

TEST_F(SMBuffTest, ElementsLiveUntilTheNextTakeOrTheThreadsEnd) {
  InThread([] {
    {
      auto objects = References().Take();
      objects->buffer.SetCount(3);
      auto pointers = Pieces().Take();
      pointers->buffer.Append(new Counted);
      pointers->buffer.Append(nullptr);
      pointers->buffer.Append(new Counted);
    }
    EXPECT_EQ(Counted::live, 5);  // releasing a link empties nothing
    {
      auto objects = References().Take();
      EXPECT_EQ(Counted::live, 2);
      EXPECT_GE(objects->buffer.GetCapacity(), 3);
      objects->buffer.SetCount(1);
    }
    EXPECT_EQ(Counted::live, 3);
  });
  // Thread end: each buffer destroyed its elements and items (LSan checks
  // the storage and the counters).
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(Counted::destroyed, 6);
}

TEST_F(SMBuffTest, ALinkHeldPastTheThreadsEndKeepsOnlyTheCounter) {
  SSlave<Objects> kept;
  InThread([&kept] {
    kept = References().Take();
    kept->buffer.SetCount(2);
  });
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(kept.Get(), nullptr);
  ASSERT_NE(kept.GetCounter(), nullptr);
  EXPECT_EQ(kept.GetCounter()->count, 0);
  kept.Release();  // the last holder deletes the counter
}

}  // namespace

namespace {

// Several threads that used the buffers end side by side: each thread's
// buffers are destroyed exactly once, without touching freed thread storage
// (the MinGW runtime frees it before thread_local destructors would run).
TEST_F(SMBuffTest, ManyThreadsEndingTogetherDestroyTheirOwnBuffers) {
  for (int round = 0; round < 40; ++round) {
    std::vector<std::thread> workers;
    for (int k = 0; k < 4; ++k) {
      workers.emplace_back([] {
        for (int i = 0; i < 20; ++i) {
          auto samples = Samples().Take();
          for (int j = 0; j < 50; ++j) samples->buffer.Add(j);
          auto objects = References().Take();
          objects->buffer.SetCount(2);
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
  }
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(Counted::destroyed.load(), Counted::constructed.load());
}

}  // namespace
