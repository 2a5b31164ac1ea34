// The road lane list: its stream form byte for byte, the checks of its
// reader, copies through the class registry, and equality with null entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "options/RoadLanesCell.h"

namespace {

// A lane list read from bytes; the read must succeed.
std::unique_ptr<RoadLanesCell> ReadLanes(const StreamBytes& bytes) {
  // The list starts with its thirteen default lanes, so a matching result shows that the read
  // replaced them.
  auto lanes = std::make_unique<RoadLanesCell>();
  // EXPECT is used because an ASSERT returns without a value, which a function with a result does
  // not allow.
  EXPECT_TRUE(ReadCell(*lanes, bytes.data, 2027.0));
  return lanes;
}

// Presence of each entry, 1 for a lane and 0 for a null entry.
std::vector<int> Presence(const RoadLanesCell& cell) {
  std::vector<int> present;
  for (const RoadLane* lane : cell.GetLanes()) present.push_back(lane != nullptr ? 1 : 0);
  return present;
}

TEST(RoadLanes, LaneAndListAreRegisteredAndMadeWithTheirDefaults) {
  for (const char* name : {"RoadLane", "RoadLanesCell"}) {
    // Classes are looked up by the checksum of their name, the same id that Create takes below.
    const ClassEntry* entry = ClassRegistry::Find(TestCrc64We(name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->parentId, TestCrc64We("Cell")) << name;
    EXPECT_STREQ(entry->name(), name);
  }
  // Create hands back a raw pointer, which the unique_ptr takes over.
  std::unique_ptr<Cell> lane(ClassRegistry::Create(TestCrc64We("RoadLane")));
  ASSERT_NE(lane, nullptr);
  // The static_casts below check nothing at run time, so the class has to be confirmed first.
  ASSERT_EQ(lane->ClassId(), TestCrc64We("RoadLane"));
  EXPECT_EQ(static_cast<RoadLane&>(*lane).intValue, 1);
  EXPECT_EQ(static_cast<RoadLane&>(*lane).realValue, 0.2);
  // A lane contributes no bytes of its own, which is why the list can store one as a mere presence
  // byte.
  EXPECT_TRUE(WriteCell(*lane).empty());

  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("RoadLanesCell")));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->ClassId(), TestCrc64We("RoadLanesCell"));
  // The parentheses matter: this is thirteen ones, while braces would give the two elements 13 and
  // 1.
  EXPECT_EQ(Presence(static_cast<RoadLanesCell&>(*made)), std::vector<int>(13, 1));
}

TEST(RoadLanes, ANewListWritesItsCountAndThirteenPresenceBytes) {
  RoadLanesCell lanes;
  // 0D 00 00 00 is the count 13 with its low byte first; one byte for each lane follows, 17 bytes
  // in all.
  EXPECT_EQ(Hex(WriteCell(lanes)), "0D 00 00 00 01 01 01 01 01 01 01 01 01 01 01 01 01");
}

TEST(RoadLanes, ReadingReplacesTheListAndKeepsNullEntries) {
  // Count 2, then a lane and a null entry. The null entry keeps its place and is written back as
  // 00.
  std::unique_ptr<RoadLanesCell> lanes = ReadLanes(StreamBytes().I32(2).U8(1).U8(0));
  EXPECT_EQ(Presence(*lanes), (std::vector<int>{1, 0}));
  EXPECT_EQ(Hex(WriteCell(*lanes)), "02 00 00 00 01 00");
  // Any non-zero byte is a lane; a count of 0 empties the list.
  EXPECT_EQ(Presence(*ReadLanes(StreamBytes().I32(1).U8(7))), std::vector<int>{1});
  // An empty list is a valid stream, unlike an empty input, which fails in the next test.
  EXPECT_TRUE(ReadLanes(StreamBytes().I32(0))->GetLanes().GetCount() == 0);
}

TEST(RoadLanes, DamagedStreamsFailWithoutReadingPastTheEnd) {
  struct Case {
    const char* what;
    StreamBytes bytes;
  };
  // The count is a signed 32-bit number and must be backed by that many presence bytes. A count of
  // 3 with two bytes fails, and so does a count cut off after three of its four bytes.
  const Case cases[] = {
      {"negative count", StreamBytes().I32(-1).U8(1)},
      {"most negative count", StreamBytes().I32(-2147483647 - 1)},
      {"count beyond the bytes left", StreamBytes().I32(3).U8(1).U8(1)},
      {"huge count", StreamBytes().I32(0x7FFFFFFF).U8(1)},
      {"missing presence byte", StreamBytes().I32(1)},
      {"short count", StreamBytes().U8(1).U8(0).U8(0)},
      {"nothing", StreamBytes()},
  };
  for (const Case& c : cases) {
    // A chunk of 1024 exceeds the longest of these streams, and 1 is the smallest possible; the
    // outcome must be the same for both.
    for (std::uint64_t chunk : {std::uint64_t{1024}, std::uint64_t{1}}) {
      RoadLanesCell lanes;
      EXPECT_FALSE(ReadCell(lanes, c.bytes.data, 2027.0, chunk)) << c.what;
      // A failed read may keep the entries it got, and no case supplies more than two presence
      // bytes. The bound also shows that the thirteen default lanes are gone, even when the count
      // itself could not be read.
      EXPECT_LE(lanes.GetLanes().GetCount(), 2) << c.what;
    }
  }
}

TEST(RoadLanes, CopiesCloneEveryLaneAndKeepNullEntries) {
  // The null entry comes first, so the lanes sit at index 1 and 2, where the pointer comparison
  // below starts.
  std::unique_ptr<RoadLanesCell> source = ReadLanes(StreamBytes().I32(3).U8(0).U8(1).U8(1));
  RoadLanesCell copy;
  copy.CopyFrom(*source);
  EXPECT_EQ(Presence(copy), (std::vector<int>{0, 1, 1}));
  EXPECT_TRUE(copy.IsEqual(*source));
  // Own lanes, not shared ones: the source can go.
  for (std::int32_t i = 1; i < 3; ++i) EXPECT_NE(copy.GetLanes()[i], source->GetLanes()[i]);
  // With the source destroyed, the copy has to live on lanes of its own.
  source.reset();
  EXPECT_EQ(Hex(WriteCell(copy)), "03 00 00 00 00 01 01");

  // The clone is a new cell that the caller owns.
  std::unique_ptr<Cell> clone(CloneCell(&copy));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Presence(static_cast<RoadLanesCell&>(*clone)), (std::vector<int>{0, 1, 1}));

  // Assigning: a lane list is taken, any other cell ignored.
  RoadLanesCell assigned;
  assigned.ProcessObj(&copy);
  EXPECT_EQ(Presence(assigned), (std::vector<int>{0, 1, 1}));
  // Neither a cell of another class nor a null pointer may disturb the three entries already
  // taken.
  IntCell other(5);
  assigned.ProcessObj(&other);
  assigned.CopyFrom(other);
  assigned.ProcessObj(nullptr);
  EXPECT_EQ(Presence(assigned), (std::vector<int>{0, 1, 1}));
  // Copying a list onto itself keeps it.
  assigned.CopyFrom(assigned);
  // The argument is the very list being replaced, so clearing before copying would lose the lanes.
  assigned.SetLanes(assigned.GetLanes());
  EXPECT_EQ(Presence(assigned), (std::vector<int>{0, 1, 1}));

  RoadLanesCell fresh;
  fresh.SetLanes(copy.GetLanes());
  EXPECT_EQ(Presence(fresh), (std::vector<int>{0, 1, 1}));
  // A cleared list still writes its count, four zero bytes, and not an empty stream.
  fresh.ClearLanes();
  EXPECT_EQ(fresh.GetLanes().GetCount(), 0);
  EXPECT_EQ(Hex(WriteCell(fresh)), "00 00 00 00");
}

TEST(RoadLanes, EqualityPairsNullEntriesOnlyWithNullEntries) {
  struct Case {
    StreamBytes a;
    StreamBytes b;
    bool equal;
  };
  // Lanes read from a stream all hold their default values, so presence alone decides here. The
  // third pair has one lane on each side but in different places; the fourth has only null entries
  // and differs in its count.
  const Case cases[] = {
      {StreamBytes().I32(2).U8(1).U8(0), StreamBytes().I32(2).U8(1).U8(0), true},
      {StreamBytes().I32(2).U8(1).U8(0), StreamBytes().I32(2).U8(1).U8(1), false},
      {StreamBytes().I32(2).U8(0).U8(1), StreamBytes().I32(2).U8(1).U8(0), false},
      {StreamBytes().I32(1).U8(0), StreamBytes().I32(2).U8(0).U8(0), false},
      {StreamBytes().I32(0), StreamBytes().I32(0), true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<RoadLanesCell> a = ReadLanes(c.a);
    std::unique_ptr<RoadLanesCell> b = ReadLanes(c.b);
    // Equality is asked from both sides, since a check that walks only its own list could miss the
    // other's surplus.
    EXPECT_EQ(a->IsEqual(*b), c.equal) << Hex(c.a.data) << " / " << Hex(c.b.data);
    EXPECT_EQ(b->IsEqual(*a), c.equal) << Hex(c.b.data) << " / " << Hex(c.a.data);
  }
  RoadLanesCell lanes;
  const std::unique_ptr<Cell> lane(RoadLane::New());
  // A cell of another class is unequal and must not be read as a list.
  EXPECT_FALSE(lanes.IsEqual(*lane));
}

}  // namespace
