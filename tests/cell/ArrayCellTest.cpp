/*
 * Checks the array cells: their registry entries, the exact bytes they write, reading those back,
 * equality, and what a cell holds after a failed read. Expected bodies are spelled out as hex or
 * built with StreamBytes, then compared with WriteCell's output or fed to ReadBody. The tests
 * share only the Array helper and no state. The first one registers nothing itself, so the classes
 * must already be in the registry when it runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cell/CellBody.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "cell/DArPtCell.h"
#include "cell/DArSEtpCell.h"
#include "cell/EtpsCell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"

namespace {

// Turns a braced list into the array type that the cells' Set takes.
template <class T>
DynamicArray<T> Array(std::initializer_list<T> records) {
  DynamicArray<T> a;
  for (const T& r : records) a.Add(r);
  return a;
}

TEST(ArrayCells, IdsSinceVersionsAndFactories) {
  struct Case {
    const char* name;
    std::uint64_t id;
    double since;
  };
  const Case cases[] = {
      {"DArPntICell", 0x4359C23EA0A1C13F, 2020.0}, {"DArElemICell", 0x7573F99EBE9EB307, 2020.0},
      {"DArEtpCell", 0x36799770AEB302EC, 2020.0},  {"DArEtpTDCell", 0xF9C15B23616506B7, 2024.0},
      {"DArSEtpCell", 0x4D61EC2D580C9C00, 2020.0}, {"EtpsCell", 0xBC358E61A5FB38D2, 2020.0},
      {"DArPtCell", 0xC955F63235529E6F, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The id must be the checksum of the class name, so changing only one of the two fails here.
    EXPECT_EQ(TestCrc64We(c.name), c.id);
    const ClassEntry* entry = ClassRegistry::Find(c.id);
    // Asserted, not just expected, because the next line dereferences entry.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parentId, Cell::kClassId);
    std::unique_ptr<Cell> made(ClassRegistry::Create(c.id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassId(), c.id);
    EXPECT_STREQ(made->ClassName(), c.name);
    EXPECT_EQ(made->SinceVersion(), c.since);
    EXPECT_EQ(Hex(WriteCell(*made)), "00 00 00 00");  // a new cell is empty
  }
}

TEST(ArrayCells, BodiesByteForByte) {
  DArPntICell points;
  points.Set(Array<std::int32_t>({3, 7}));
  // A 32-bit count and then the values, low byte first: 2, 3 and 7 make 12 bytes.
  EXPECT_EQ(Hex(WriteCell(points)), "02 00 00 00 03 00 00 00 07 00 00 00");

  DArEtpCell edges;
  edges.Set(Array<EdgTopo>({{1, 0, 4}}));
  // Three 32-bit fields per record: the count 1 and then 1, 0 and 4 make 16 bytes.
  EXPECT_EQ(Hex(WriteCell(edges)), "01 00 00 00 01 00 00 00 00 00 00 00 04 00 00 00");

  DArSEtpCell surf;
  surf.Set(Array<SurfEtp>({{2, 1, 5, 1}}));
  // The fourth field is written as well, although IsEqual ignores it.
  EXPECT_EQ(WriteCell(surf), StreamBytes().I32(1).I32(2).I32(1).I32(5).I32(1).data);
}

// Records whose memory holds garbage in the bytes the stream keeps zero.
TEST(ArrayCells, PaddedRecordsWriteZerosWhateverMemoryHolds) {
  DArEtpTDCell td;
  td.array.SetCount(1);
  // Fills the whole record, padding included, before the fields are set. A writer that copied raw
  // memory would then emit AB bytes between edgI and t.
  std::memset(static_cast<void*>(td.array.GetItems()), 0xAB, sizeof(EdgTopoT<double>));
  td.array[0].elemI = 1;
  td.array[0].loopI = 2;
  td.array[0].edgI = 3;
  td.array[0].t = 0.5;
  // The I32(0) is the gap that puts t on an 8-byte boundary in the record: 12 bytes of indices, 4
  // of padding and 8 for t make 24.
  EXPECT_EQ(WriteCell(td), StreamBytes().I32(1).I32(1).I32(2).I32(3).I32(0).F64(0.5).data);

  DArPtCell pt;
  pt.array.SetCount(2);
  std::memset(static_cast<void*>(pt.array.GetItems()), 0xCD, 2 * sizeof(PntTopo));
  pt.array[0] = PntTopo{4, 1, 2, 3, -1};
  pt.array[1] = PntTopo{5, 0, 0, 1, 9};
  const std::vector<std::uint8_t> bytes = WriteCell(pt);
  StreamBytes expected;
  expected.I32(2);
  // Each record takes 32 bytes: 8 zero bytes in front, five 32-bit fields and 4 zero bytes behind.
  // Two of them and the count make 68.
  expected.U64(0).I32(4).I32(1).I32(2).I32(3).I32(-1).I32(0);
  expected.U64(0).I32(5).I32(0).I32(0).I32(1).I32(9).I32(0);
  ASSERT_EQ(bytes.size(), 4u + 2 * 32);
  EXPECT_EQ(Hex(bytes), Hex(expected.data));

  // Lead and padding bytes are ignored on read.
  StreamBytes dirty;
  dirty.I32(1).U64(0x1122334455667788).I32(6).I32(7).I32(8).I32(9).I32(10).I32(-5);
  DArPtCell back;
  ASSERT_TRUE(ReadBody(back, dirty.data));
  ASSERT_EQ(back.array.GetCount(), 1);
  EXPECT_EQ(back.array[0].elemI, 6);
  EXPECT_EQ(back.array[0].loopI, 7);
  EXPECT_EQ(back.array[0].edgI, 8);
  EXPECT_EQ(back.array[0].pntI, 9);
  EXPECT_EQ(back.array[0].auxI, 10);
  DArEtpTDCell tdBack;
  // The padding is -1 here where the writer puts 0, and must not disturb the fields on either side
  // of it.
  ASSERT_TRUE(ReadBody(tdBack, StreamBytes().I32(1).I32(1).I32(2).I32(3).I32(-1).F64(0.25).data));
  EXPECT_EQ(tdBack.array[0].t, 0.25);
  EXPECT_EQ(tdBack.array[0].edgI, 3);
}

TEST(ArrayCells, ReadBackEveryKindThroughBatches) {
  // More records than one batch of the field-by-field readers.
  DArPtCell pt;
  DArEtpTDCell td;
  DArPntICell pi;
  for (int i = 0; i < 600; ++i) {
    // Neighbouring fields and records hold different values, so a read from the wrong place shows
    // up: the last pntI is 599 + 3 = 602.
    pt.array.Add(PntTopo{i, i + 1, i + 2, i + 3, i + 4});
    td.array.Add(EdgTopoT<double>{i, 0, 1, i * 0.5});
    pi.array.Add(i * 3);
  }
  DArPtCell pt2;
  DArEtpTDCell td2;
  DArPntICell pi2;
  ASSERT_TRUE(ReadBody(pt2, WriteCell(pt), 2027.0, 100));
  ASSERT_TRUE(ReadBody(td2, WriteCell(td), 2027.0, 100));
  ASSERT_TRUE(ReadBody(pi2, WriteCell(pi), 2027.0, 100));
  ASSERT_EQ(pt2.array.GetCount(), 600);
  EXPECT_EQ(pt2.array[599].pntI, 602);
  EXPECT_EQ(pt2.array.GetCapacity(), 600);  // exactly n, one allocation
  EXPECT_EQ(td2.array[599].t, 599 * 0.5);
  EXPECT_TRUE(pi2.IsEqual(pi));
  // Compared as bytes because IsEqual of DArPtCell looks at auxI alone and would miss damage in
  // the other fields.
  EXPECT_EQ(WriteCell(pt2), WriteCell(pt));
}

TEST(ArrayCells, EqualityComparesTheirFieldsOnly) {
  DArEtpTDCell a;
  DArEtpTDCell b;
  a.Set(Array<EdgTopoT<double>>({{1, 2, 3, 0.25}}));
  b.Set(Array<EdgTopoT<double>>({{1, 2, 3, 0.75}}));
  // The parameter t plays no part: 0.25 and 0.75 are equal while the three indices agree.
  EXPECT_TRUE(a.IsEqual(b));
  b.array[0].loopI = 0;
  EXPECT_FALSE(a.IsEqual(b));

  DArSEtpCell s1;
  DArSEtpCell s2;
  s1.Set(Array<SurfEtp>({{1, 0, 2, 0}}));
  s2.Set(Array<SurfEtp>({{1, 0, 2, 1}}));
  // The records differ in the fourth field only, which does not count.
  EXPECT_TRUE(s1.IsEqual(s2));
  EtpsCell e;
  e.Set(s1.array);
  // Both cells hold the same records, so only their class sets them apart. It is asked both ways
  // because the left cell decides which IsEqual runs.
  EXPECT_FALSE(s1.IsEqual(e));
  EXPECT_FALSE(e.IsEqual(s1));

  DArPtCell p1;
  DArPtCell p2;
  p1.Set(Array<PntTopo>({{1, 2, 3, 4, 5}}));
  p2.Set(Array<PntTopo>({{9, 9, 9, 9, 5}}));
  // Four of the five fields differ, yet the cells are equal because both have 5 in auxI.
  EXPECT_TRUE(p1.IsEqual(p2));
  p2.array[0].auxI = 6;
  EXPECT_FALSE(p1.IsEqual(p2));

  DArPntICell i1;
  DArPntICell i2;
  i1.Set(Array<std::int32_t>({1, 2}));
  i2.Set(Array<std::int32_t>({2, 1}));
  EXPECT_FALSE(i1.IsEqual(i2));  // order matters
  i2.Set(Array<std::int32_t>({1, 2, 3}));
  // The first two values agree here, so it is the differing count that makes them unequal.
  EXPECT_FALSE(i1.IsEqual(i2));
  DArEtpCell d1;
  DArEtpCell d2;
  d1.Set(Array<EdgTopo>({{1, 2, 3}}));
  d2.Set(Array<EdgTopo>({{1, 2, 4}}));
  EXPECT_FALSE(d1.IsEqual(d2));
}

TEST(ArrayCells, BadCountsFailEmptyWithoutAllocating) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Ten values need 40 bytes where 8 are left, and two bytes cannot even fill the 4-byte count.
  const Case cases[] = {
      {"count 10, 8 bytes left", StreamBytes().I32(10).U64(0).data},
      {"negative count", StreamBytes().I32(-1).U64(0).data},
      {"short count", StreamBytes().U8(2).U8(0).data},
      {"huge count", StreamBytes().I32(0x7FFFFFFF).U64(0).data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DArPntICell pi;
    EXPECT_FALSE(ReadBody(pi, c.bytes));
    EXPECT_EQ(pi.array.GetCount(), 0);
    // A capacity of 0 shows that the count was checked before memory was reserved; 0x7FFFFFFF
    // values of 4 bytes would ask for over 8 GB.
    EXPECT_EQ(pi.array.GetCapacity(), 0);
    DArPtCell pt;
    EXPECT_FALSE(ReadBody(pt, c.bytes));
    EXPECT_EQ(pt.array.GetCapacity(), 0);
    DArEtpTDCell td;
    EXPECT_FALSE(ReadBody(td, c.bytes));
    EXPECT_EQ(td.array.GetCapacity(), 0);
  }
  // 3 records of 32 bytes, 95 bytes left: the count is refused before any
  // record is read, and a filled cell is emptied.
  DArPtCell pt;
  pt.Set(Array<PntTopo>({{1, 2, 3, 4, 5}}));
  std::vector<std::uint8_t> bytes = StreamBytes().I32(3).data;
  bytes.resize(4 + 95);
  EXPECT_FALSE(ReadBody(pt, bytes));
  EXPECT_EQ(pt.array.GetCount(), 0);
}

TEST(ArrayCells, EmptyAndProcessObj) {
  DArEtpCell e;
  EXPECT_EQ(Hex(WriteCell(e)), "00 00 00 00");
  e.Set(Array<EdgTopo>({{1, 1, 1}}));
  // A count of 0 is a valid body, so the read succeeds and clears the record the cell held.
  ASSERT_TRUE(ReadBody(e, StreamBytes().I32(0).data));
  EXPECT_EQ(e.array.GetCount(), 0);

  DArPntICell points;
  points.Set(Array<std::int32_t>({3, 7}));
  DArElemICell elems;
  elems.Set(Array<std::int32_t>({1}));
  // Both classes hold 32-bit integers, but the cell does not take over values from another class:
  // points keeps its two.
  EXPECT_EQ(points.ProcessObj(&elems).Get(), nullptr);
  EXPECT_EQ(points.array.GetCount(), 2);
  DArPntICell other;
  other.ProcessObj(&points);
  EXPECT_TRUE(other.IsEqual(points));
  other.Reset();
  EXPECT_EQ(other.array.GetCount(), 0);
  // Reset drops the records but keeps their memory, so the capacity stays 2 while the count is 0.
  EXPECT_EQ(other.array.GetCapacity(), 2);

  // The clone belongs to the caller, so the unique_ptr frees it.
  std::unique_ptr<Cell> clone(CloneCell(&points));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(points));
}

}  // namespace
