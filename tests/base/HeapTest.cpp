#include <gtest/gtest.h>

#include <memory>

#include "base/Heap.h"

// The Windows flavour must serve both the C heap of the plug-in and new/delete
// from mimalloc; elsewhere MemInHeap is trivially true.
TEST(Heap, StorageAndNewComeFromThePluginAllocator) {
  void* p = MemAlloc(64);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(MemInHeap(p));
  p = MemRealloc(p, 4096);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(MemInHeap(p));
  MemFree(p);

  auto object = std::make_unique<long long[]>(32);
  EXPECT_TRUE(MemInHeap(object.get()));
}
