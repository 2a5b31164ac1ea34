// The cursor records: a point cursor's grid fields and mode stay out of its
// 32-byte stored form; the grid cursor starts in grid addressing; the edge
// side extends the edge record.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/MemBlock.h"
#include "cell/EdgSide.h"
#include "cell/EdgTopo.h"
#include "cell/GridPntTopo.h"
#include "cell/PntTopo.h"

namespace {

// Builds the expected bytes by shifting, low byte first, so the result does not depend on the
// machine's byte order: 0xFFFFFFFD gives FD FF FF FF.
std::vector<std::uint8_t> Le32(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return out;
}

TEST(CursorRecords, PointCursorStoresFiveIndicesInThirtyTwoBytes) {
  DynamicArray<PntTopo> list;
  PntTopo c{4, 1, 2, 3, -1};
  // These three get values other than their defaults so that storing one of them would change the
  // bytes, and reading one back would show below.
  c.UpntI = 7;
  c.VpntI = 8;
  c.mode = 1;
  list.Add(c);
  MemBlock block(5);
  MemWriter writer(&block);
  ASSERT_TRUE(list.Write(writer));
  // Count, then 8 zero bytes, elemI, loopI, edgI, pntI, auxI, 4 zero bytes.
  const std::vector<std::uint8_t> expected = Le32({1, 0, 0, 4, 1, 2, 3, 0xFFFFFFFFu, 0});
  // Sized from the block and not from the expected bytes, so extra output also fails the
  // comparison. Nine words make 36 bytes: 4 of count and 32 of record.
  std::vector<std::uint8_t> got(static_cast<std::size_t>(block.GetSize()));
  MemReader reader(&block);
  ASSERT_TRUE(reader.Read(got.data(), got.size()));
  EXPECT_EQ(got, expected);

  DynamicArray<PntTopo> back;
  // The first reader has already consumed the block, so reading the list needs a new one that
  // starts at the beginning.
  MemReader again(&block);
  ASSERT_TRUE(back.Read(again));
  ASSERT_EQ(back.GetCount(), 1);
  const PntTopo& r = back[0];
  EXPECT_EQ(r.elemI, 4);
  EXPECT_EQ(r.loopI, 1);
  EXPECT_EQ(r.edgI, 2);
  EXPECT_EQ(r.pntI, 3);
  EXPECT_EQ(r.auxI, -1);
  // Not stored: a read cursor has the defaults.
  EXPECT_EQ(r.UpntI, 0);
  EXPECT_EQ(r.VpntI, 0);
  EXPECT_EQ(r.GetMode(), 0);
}

TEST(CursorRecords, KeyedEdgeIsSixteenBytesOfFourIndices) {
  DynamicArray<IdEtp> list;
  list.Add(IdEtp{4, 1, 2, -3});
  MemBlock block(5);
  MemWriter writer(&block);
  ASSERT_TRUE(list.Write(writer));
  // Count 1, then the four fields with no padding: 4 + 16 = 20 bytes. The value -3 is stored as
  // 0xFFFFFFFD.
  const std::vector<std::uint8_t> expected = Le32({1, 4, 1, 2, 0xFFFFFFFDu});
  std::vector<std::uint8_t> got(static_cast<std::size_t>(block.GetSize()));
  MemReader reader(&block);
  ASSERT_TRUE(reader.Read(got.data(), got.size()));
  EXPECT_EQ(got, expected);
  DynamicArray<IdEtp> back;
  MemReader again(&block);
  ASSERT_TRUE(back.Read(again));
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back[0].elemI, 4);
  EXPECT_EQ(back[0].loopI, 1);
  EXPECT_EQ(back[0].edgI, 2);
  EXPECT_EQ(back[0].value, -3);
}

TEST(CursorRecords, CursorsStartWhereTheElementOperationsExpect) {
  const PntTopo plain;
  const GridPntTopo grid;
  const struct {
    const char* what;
    // A reference, so the grid cursor is not cut down to a copy and its mode is read through the
    // base type.
    const PntTopo& c;
    std::int32_t mode;
  } cases[] = {{"point cursor", plain, 0}, {"grid cursor", grid, 1}};
  for (const auto& k : cases) {
    EXPECT_EQ(k.c.elemI, -1) << k.what;
    EXPECT_EQ(k.c.loopI, 0) << k.what;
    EXPECT_EQ(k.c.edgI, 0) << k.what;
    EXPECT_EQ(k.c.pntI, 0) << k.what;
    EXPECT_EQ(k.c.auxI, -1) << k.what;
    EXPECT_EQ(k.c.UpntI, 0) << k.what;
    EXPECT_EQ(k.c.VpntI, 0) << k.what;
    EXPECT_EQ(k.c.GetMode(), k.mode) << k.what;
  }
}

TEST(CursorRecords, GridCursorStoresItsModeAndKeepsACursorsFields) {
  GridPntTopo g;
  // A grid cursor starts at mode 1, so it is set to 0 first; setting 1 straight away would prove
  // nothing.
  g.SetMode(0);
  EXPECT_EQ(g.GetMode(), 0);
  g.SetMode(1);
  const PntTopo& asPlain = g;
  EXPECT_EQ(asPlain.GetMode(), 1);

  PntTopo c{3, 2, 1, 0, 9};
  c.UpntI = 5;
  // Built from a point cursor, it takes that cursor's mode 0 instead of the 1 a new grid cursor
  // starts with.
  const GridPntTopo from(c);
  EXPECT_EQ(from.elemI, 3);
  EXPECT_EQ(from.auxI, 9);
  EXPECT_EQ(from.UpntI, 5);
  EXPECT_EQ(from.GetMode(), 0) << "a copied cursor keeps its mode";
}

TEST(CursorRecords, EdgeSidePassesAsItsEdge) {
  // The inner braces fill the edge record and the last number is the side.
  const EdgSide s{{2, 1, 4}, -1};
  const EdgTopo& e = s;
  EXPECT_EQ(e.elemI, 2);
  EXPECT_EQ(e.loopI, 1);
  EXPECT_EQ(e.edgI, 4);
  EXPECT_EQ(s.side, -1);
}

}  // namespace
