#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "cell/CellStream.h"
#include "cell/DblCell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"
#include "cell/TestCells.h"

namespace {

constexpr double kStrict = 2027.0;
constexpr double kOlder = 2026.5;

StreamBytes IntBody(std::int32_t v) {
  return StreamBytes().I32(v);
}

// The bytes of a flat cell (A, B, Text) as the writer lays them out.
StreamBytes FlatStream(std::int32_t a, std::int32_t b, const char* text) {
  StreamBytes s;
  s.I32(3);
  s.Entry("A", IntCell::kClassId, IntBody(a));
  s.Entry("B", IntCell::kClassId, IntBody(b));
  s.Entry("Text", StringCell::kClassId, StreamBytes().Text(text));
  return s;
}

// Builds its members only when asked, as a cell made for reading does.
class LazyCell : public HCell {
 public:
  void BuildMembers() override {
    Tag* t = nullptr;
    AddMember(t, "A", new IntCell);
  }
};

TEST(CellStreamLayout, NoPersistentMembersIsACountOfZero) {
  HCell empty;
  EXPECT_EQ(Hex(WriteCell(empty)), "00 00 00 00");
  HCell reread;
  EXPECT_TRUE(ReadCell(reread, WriteCell(empty), kStrict));
}

TEST(CellStreamLayout, OneIntEntryByteForByte) {
  HCell cell;
  Tag* type = nullptr;
  cell.AddMember(type, "Type", new IntCell(0x01020304));
  StreamBytes expected;
  expected.I32(1).I32(4);
  for (char c : {'T', 'y', 'p', 'e'}) expected.U8(static_cast<std::uint8_t>(c)).U8(0);
  expected.U64(0xDF95F7AA8D070204ull).U64(31).I32(11);
  for (char c : std::string("2027.000000")) expected.U8(static_cast<std::uint8_t>(c)).U8(0);
  expected.I32(0x01020304).U8(0);
  const auto written = WriteCell(cell);
  EXPECT_EQ(written.size(), 4u + 59u);
  EXPECT_EQ(Hex(written), Hex(expected.data));
  EXPECT_EQ(Hex(written).substr(0, 47), "01 00 00 00 04 00 00 00 54 00 79 00 70 00 65 00");
}

TEST(CellStreamLayout, NestedMemberWritesItsOwnStreamAsBody) {
  NestedCell n;
  n.Flat().A().value = 1;
  n.Flat().B().value = 2;
  n.Flat().Text().value.Set("x");
  const auto inner = WriteCell(n.Flat());
  EXPECT_EQ(inner, FlatStream(1, 2, "x").data);
  const auto outer = WriteCell(n);
  StreamBytes prefix;
  prefix.I32(4).Entry("Count", IntCell::kClassId, IntBody(0));
  prefix.Text("Flat").U64(FlatCell::kClassId).U64(4 + 22 + inner.size() + 1).Text("2027.000000");
  ASSERT_GT(outer.size(), prefix.data.size() + inner.size());
  EXPECT_TRUE(std::equal(prefix.data.begin(), prefix.data.end(), outer.begin()));
  EXPECT_TRUE(std::equal(inner.begin(), inner.end(), outer.begin() + prefix.data.size()));
}

TEST(CellStreamLayout, SizeFieldAcrossChunksIsPatchedInBoth) {
  HCell cell;
  Tag* type = nullptr;
  cell.AddMember(type, "Type", new IntCell(77));
  // The size field lies at bytes 24 to 31; chunks of 28 split it.
  const auto split = WriteCell(cell, 28);
  EXPECT_EQ(Hex(split), Hex(WriteCell(cell)));
  HCell reread;
  Tag* t = nullptr;
  reread.AddMember(t, "Type", new IntCell);
  EXPECT_TRUE(ReadCell(reread, split, kStrict, 28));
  EXPECT_EQ(static_cast<IntCell*>(t->GetValue())->value, 77);
  // Chunks of every small size, for a nested cell of every kind.
  NestedCell n;
  n.Scalars().Fill();
  n.Count().value = 3;
  for (std::uint64_t chunk = 1; chunk <= 40; ++chunk) {
    const auto bytes = WriteCell(n, chunk);
    NestedCell back;
    EXPECT_TRUE(ReadCell(back, bytes, kStrict, chunk)) << chunk;
    EXPECT_TRUE(back.IsEqual(n)) << chunk;
  }
}

TEST(CellStreamReader, RoundTripMarksMatchedMembersAndTheCell) {
  NestedCell source;
  source.Count().value = 12;
  source.Flat().Text().value.Set("name");
  source.Scalars().Fill();
  source.Rec().value = 99;
  const auto bytes = WriteCell(source);
  NestedCell back;
  back.ClearChangedRec();
  ASSERT_TRUE(ReadCell(back, bytes, kStrict));
  EXPECT_TRUE(back.IsEqual(source));
  EXPECT_TRUE(back.IsChanged());
  EXPECT_TRUE(back.count->IsChanged());
  EXPECT_TRUE(back.Flat().a->IsChanged());
  EXPECT_EQ(back.Rec().readVersion, 2027.0);
}

TEST(CellStreamReader, VersionSelectsTheRules) {
  // Entries in another order than the members.
  StreamBytes swapped;
  swapped.I32(3);
  swapped.Entry("B", IntCell::kClassId, IntBody(2));
  swapped.Entry("A", IntCell::kClassId, IntBody(1));
  swapped.Entry("Text", StringCell::kClassId, StreamBytes().Text("t"));

  FlatCell older;
  ASSERT_TRUE(ReadCell(older, swapped.data, kOlder));
  EXPECT_EQ(older.A().value, 1);
  EXPECT_EQ(older.B().value, 2);

  FlatCell strict;
  strict.ClearChangedRec();
  ASSERT_TRUE(ReadCell(strict, swapped.data, kStrict));
  EXPECT_EQ(strict.A().value, 0);  // skipped by size
  EXPECT_EQ(strict.B().value, 0);
  EXPECT_FALSE(strict.a->IsChanged());
  EXPECT_STREQ(strict.Text().value.GetText(), "t");

  LazyCell lazy;
  EXPECT_FALSE(ReadCell(lazy, FlatStream(1, 2, "").data, 2027.000001));
  EXPECT_EQ(lazy.GetMemberCount(), 1);
  EXPECT_FALSE(ReadCell(lazy, FlatStream(1, 2, "").data, 2028.0));
}

// Reader rules, each case one stream read into a fresh flat cell.
TEST(CellStreamReader, Rules) {
  struct Case {
    const char* what;
    StreamBytes bytes;
    double version;
    bool ok;
    std::function<void(FlatCell&)> check;
  };
  const auto unchanged = [](FlatCell& f) {
    EXPECT_EQ(f.A().value, 0);
    EXPECT_EQ(f.B().value, 0);
  };
  const Case cases[] = {
      {"strict: a count other than the members fails",
       StreamBytes()
           .I32(2)
           .Entry("A", IntCell::kClassId, IntBody(1))
           .Entry("B", IntCell::kClassId, IntBody(2)),
       kStrict, false, nullptr},
      {"strict: a name differing in case is skipped",
       StreamBytes()
           .I32(3)
           .Entry("a", IntCell::kClassId, IntBody(1))
           .Entry("B", IntCell::kClassId, IntBody(2))
           .Entry("Text", StringCell::kClassId, StreamBytes().Text("")),
       kStrict, true,
       [](FlatCell& f) {
         EXPECT_EQ(f.A().value, 0);
         EXPECT_EQ(f.B().value, 2);
       }},
      {"strict: another class at a member's place is skipped",
       StreamBytes()
           .I32(3)
           .Entry("A", DblCell::kClassId, StreamBytes().F64(1.0))
           .Entry("B", IntCell::kClassId, IntBody(2))
           .Entry("Text", StringCell::kClassId, StreamBytes().Text("")),
       kStrict, true, [](FlatCell& f) { EXPECT_EQ(f.A().value, 0); }},
      {"strict: a failing value read fails",
       StreamBytes()
           .I32(3)
           .Entry("A", IntCell::kClassId, IntBody(1))
           .Entry("B", IntCell::kClassId, IntBody(2))
           .Entry("Text", StringCell::kClassId, StreamBytes().I32(-1)),
       kStrict, false, nullptr},
      {"older: unknown entries are skipped, fewer entries are fine",
       StreamBytes()
           .I32(3)
           .Entry("Gone", IntCell::kClassId, IntBody(5))
           .Entry("B", DblCell::kClassId, StreamBytes().F64(2.0))
           .Entry("A", IntCell::kClassId, IntBody(6)),
       kOlder, true,
       [](FlatCell& f) {
         EXPECT_EQ(f.A().value, 6);
         EXPECT_EQ(f.B().value, 0);
         EXPECT_FALSE(f.b->IsChanged());
         EXPECT_TRUE(f.a->IsChanged());
       }},
      {"older: after a failed value read the entry is skipped and reading goes on",
       StreamBytes()
           .I32(2)
           .Entry("Text", StringCell::kClassId, StreamBytes().I32(-5).I32(0))
           .Entry("A", IntCell::kClassId, IntBody(4)),
       kOlder, true, [](FlatCell& f) { EXPECT_EQ(f.A().value, 4); }},
      {"strict: a name cut by a zero byte is skipped, not read into the shorter name",
       StreamBytes()
           .I32(3)
           .Entry(std::string_view("A\0x", 3), IntCell::kClassId, IntBody(1))
           .Entry("B", IntCell::kClassId, IntBody(2))
           .Entry("Text", StringCell::kClassId, StreamBytes().Text("t")),
       kStrict, true,
       [](FlatCell& f) {
         EXPECT_EQ(f.A().value, 0);
         EXPECT_FALSE(f.a->IsChanged());
         EXPECT_EQ(f.B().value, 2);
       }},
      {"older: names cut by a zero byte match no member and are skipped by size",
       StreamBytes()
           .I32(2)
           .Entry(std::string_view("A\0x", 3), IntCell::kClassId, IntBody(5))
           .Entry(std::string_view("B\0", 2), IntCell::kClassId, IntBody(6)),
       kOlder, true,
       [unchanged](FlatCell& f) {
         unchanged(f);
         EXPECT_FALSE(f.a->IsChanged());
         EXPECT_FALSE(f.b->IsChanged());
       }},
      {"a negative count fails", StreamBytes().I32(-1), kOlder, false, nullptr},
      {"a short count fails", StreamBytes().U8(0).U8(0), kOlder, false, nullptr},
      {"a negative name length fails",
       StreamBytes().I32(1).I32(-1).U64(0).U64(0).I32(0).I32(0).U8(0), kOlder, false, nullptr},
      {"a name length above half the bytes left fails",
       StreamBytes().I32(1).I32(20).Raw("0123456789012345678901234567890123456789", 39), kOlder,
       false, nullptr},
      {"older: a version text too long for its entry skips the entry",
       StreamBytes().I32(1).Text("A").U64(IntCell::kClassId).U64(4 + 4 + 1).I32(3).I32(0).U8(0),
       kOlder, true, unchanged},
      {"a short header fails", StreamBytes().I32(1).Text("A").U64(IntCell::kClassId).U8(4), kOlder,
       false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlatCell f;
    f.ClearChangedRec();
    EXPECT_EQ(ReadCell(f, c.bytes.data, c.version), c.ok);
    if (c.check) c.check(f);
  }
}

// Older data goes to the first member of the entry's name and class in member
// order, checked against a plain scan in cells of a few to some hundred
// members whose names (the empty one among them) and classes repeat.
TEST(CellStreamReader, OlderEntriesGoToTheFirstMemberOfTheirNameAndClass) {
  for (int n : {3, 40, 300}) {
    SCOPED_TRACE(n);
    const int names = n / 3 + 1;
    const auto Name = [](int k) { return k == 0 ? std::string() : "m\xE9" + std::to_string(k); };
    HCell cell;
    for (int i = 0; i < n; ++i) {
      Tag* t = nullptr;
      const std::string name = Name(i % names);
      if ((i / names) % 2 == 0)
        cell.AddMember(t, name.c_str(), new IntCell);
      else
        cell.AddMember(t, name.c_str(), new DblCell);
    }
    // Every name in both classes, and two names no member has; entry values
    // are all different.
    StreamBytes s;
    s.I32(2 * (names + 2));
    for (int k = names + 1; k >= 0; --k) {
      s.Entry(Name(k), DblCell::kClassId, StreamBytes().F64(1000.5 + k));
      s.Entry(Name(k), IntCell::kClassId, IntBody(2000 + k));
    }
    cell.ClearChangedRec();
    ASSERT_TRUE(ReadCell(cell, s.data, kOlder));
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      const Tag* member = cell.GetPersistentMember(i);
      const Cell* value = member->GetValue();
      bool first = true;
      for (int j = 0; j < i && first; ++j) {
        const Tag* earlier = cell.GetPersistentMember(j);
        first = !(earlier->GetValue()->ClassId() == value->ClassId() &&
                  std::string(earlier->GetName().GetText()) == member->GetName().GetText());
      }
      const int k = i % names;
      EXPECT_EQ(member->IsChanged(), first);
      if (value->ClassId() == IntCell::kClassId)
        EXPECT_EQ(static_cast<const IntCell*>(value)->value, first ? 2000 + k : 0);
      else
        EXPECT_EQ(static_cast<const DblCell*>(value)->value, first ? 1000.5 + k : 0.0);
    }
  }
}

TEST(CellStreamReader, VersionTextsAsTheValueSeesThem) {
  struct Case {
    const char* text;
    double version;
  } cases[] = {
      {"2027.000000", 2027.0}, {"0.0", 5.2036},    {"", 5.2036},     {"abc", 0.0},
      {"2024.35", 2024.35},    {"  +12.5x", 12.5}, {"-3e2", -300.0}, {"007", 5.2036},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NestedCell n;
    StreamBytes s;
    s.I32(1).Entry("Rec", RecordingCell::kClassId, IntBody(3), c.text);
    ASSERT_TRUE(ReadCell(n, s.data, kOlder));
    EXPECT_EQ(n.Rec().readVersion, c.version);
    EXPECT_EQ(n.Rec().value, 3);
  }
  // nan takes the older-data rules, as any version that is not 2027.
  NestedCell n;
  StreamBytes s;
  s.I32(1).Entry("Rec", RecordingCell::kClassId, IntBody(3), "nan");
  ASSERT_TRUE(ReadCell(n, s.data, kOlder));
  EXPECT_TRUE(std::isnan(n.Rec().readVersion));
}

TEST(CellStreamReader, HighCharacterNamesRoundTrip) {
  HCell out;
  Tag* t = nullptr;
  out.AddMember(t, "\xE9t\xFC", new IntCell(5));
  const auto bytes = WriteCell(out);
  EXPECT_EQ(Hex(bytes).substr(12, 23), "03 00 00 00 E9 FF 74 00");
  HCell in;
  Tag* u = nullptr;
  in.AddMember(u, "\xE9t\xFC", new IntCell);
  ASSERT_TRUE(ReadCell(in, bytes, kStrict));
  EXPECT_EQ(static_cast<IntCell*>(u->GetValue())->value, 5);
  EXPECT_STREQ(u->GetName().GetText(), "\xE9t\xFC");
}

TEST(CellStreamReader, EveryProperPrefixFails) {
  NestedCell source;
  source.Scalars().Fill();
  source.Flat().Text().value.Set("abc");
  const auto bytes = WriteCell(source);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + n);
    NestedCell strict, older;
    EXPECT_FALSE(ReadCell(strict, prefix, kStrict)) << n;
    EXPECT_FALSE(ReadCell(older, prefix, kOlder)) << n;
  }
}

TEST(CellStreamMends, SizeBeyondTheEndFailsInBothModes) {
  for (double version : {kStrict, kOlder}) {
    SCOPED_TRACE(version);
    StreamBytes s;
    s.I32(3);
    s.Entry("A", IntCell::kClassId, IntBody(1), "2027.000000", 1000);
    s.Entry("B", IntCell::kClassId, IntBody(2));
    s.Entry("Text", StringCell::kClassId, StreamBytes().Text(""));
    FlatCell f;
    EXPECT_FALSE(ReadCell(f, s.data, version));
    EXPECT_EQ(f.A().value, 0);
    EXPECT_EQ(f.B().value, 0);
    // A size of all ones must not wrap around either.
    StreamBytes wrap;
    wrap.I32(1).Entry("A", IntCell::kClassId, IntBody(1), "2027.000000", -1000);
    FlatCell g;
    EXPECT_FALSE(ReadCell(g, wrap.data, version));
  }
}

TEST(CellStreamMends, BodyNotEndingAtItsSize) {
  // A's size claims two bytes more than its value reads.
  StreamBytes s;
  s.I32(3);
  s.Entry("A", IntCell::kClassId, IntBody(1).U8(0xAA).U8(0xBB));
  s.Entry("B", IntCell::kClassId, IntBody(2));
  s.Entry("Text", StringCell::kClassId, StreamBytes().Text("z"));
  FlatCell strict;
  EXPECT_FALSE(ReadCell(strict, s.data, kStrict));
  FlatCell older;
  older.ClearChangedRec();
  ASSERT_TRUE(ReadCell(older, s.data, kOlder));
  EXPECT_FALSE(older.a->IsChanged());
  EXPECT_EQ(older.B().value, 2);
  EXPECT_STREQ(older.Text().value.GetText(), "z");

  // A value that reads past its entry into the next one.
  StreamBytes over;
  over.I32(2);
  over.Entry("Text", StringCell::kClassId, StreamBytes().I32(3).Text("").Raw("\0", 1));
  over.Entry("A", IntCell::kClassId, IntBody(8));
  FlatCell o;
  ASSERT_TRUE(ReadCell(o, over.data, kOlder));
  EXPECT_EQ(o.A().value, 8);
}

// Older data skips an entry that fails to read; its member keeps the value it
// had before the entry, whether the value was cut short (and read on into the
// next entry) or a nested stream failed after some of its members had read.
TEST(CellStreamMends, OlderEntryThatFailsKeepsTheMemberValue) {
  StreamBytes cut;
  cut.I32(2);
  cut.Entry("A", IntCell::kClassId, StreamBytes().U8(0x33).U8(0x44));
  cut.Entry("B", IntCell::kClassId, IntBody(2));
  FlatCell f;
  f.A().value = 11;
  f.ClearChangedRec();
  ASSERT_TRUE(ReadCell(f, cut.data, kOlder));
  EXPECT_EQ(f.A().value, 11);
  EXPECT_FALSE(f.a->IsChanged());
  EXPECT_EQ(f.B().value, 2);

  // The nested stream reads A, then its second entry's header is short.
  StreamBytes inner;
  inner.I32(3).Entry("A", IntCell::kClassId, IntBody(5)).I32(1).Raw("B", 1);
  StreamBytes outer;
  outer.I32(2);
  outer.Entry("Flat", FlatCell::kClassId, inner);
  outer.Entry("Count", IntCell::kClassId, IntBody(7));
  NestedCell n;
  n.Flat().A().value = 11;
  n.Flat().B().value = 12;
  n.Flat().Text().value.Set("kept");
  ASSERT_TRUE(ReadCell(n, outer.data, kOlder));
  EXPECT_EQ(n.Flat().A().value, 11);
  EXPECT_EQ(n.Flat().B().value, 12);
  EXPECT_STREQ(n.Flat().Text().value.GetText(), "kept");
  EXPECT_EQ(n.Count().value, 7);
}

// A stored name of no characters or of one zero byte (the empty name with
// its terminator) is the empty name; a name a zero byte cuts short is none.
TEST(CellStreamMends, EmptyNameWithOrWithoutItsTerminator) {
  const struct {
    std::string_view name;
    bool matches;
  } names[] = {{std::string_view("", 0), true},
               {std::string_view("\0", 1), true},
               {std::string_view("\0\0", 2), false},
               {std::string_view("A\0x", 3), false}};
  for (double version : {kStrict, kOlder}) {
    for (const auto& row : names) {
      SCOPED_TRACE(testing::Message() << version << ", " << row.name.size() << " bytes");
      HCell cell;
      Tag* empty = nullptr;
      Tag* a = nullptr;
      cell.AddMember(empty, "", new IntCell);
      cell.AddMember(a, "A", new IntCell);
      cell.ClearChangedRec();
      StreamBytes s;
      s.I32(2)
          .Entry(row.name, IntCell::kClassId, IntBody(9))
          .Entry("A", IntCell::kClassId, IntBody(3));
      ASSERT_TRUE(ReadCell(cell, s.data, version));
      EXPECT_EQ(static_cast<const IntCell*>(empty->GetValue())->value, row.matches ? 9 : 0);
      EXPECT_EQ(empty->IsChanged(), row.matches);
      EXPECT_EQ(static_cast<const IntCell*>(a->GetValue())->value, 3);
    }
  }
}

TEST(CountedString, ReadsAndWritesSixteenBitCharacters) {
  MemBlock block;
  MemWriter writer(&block);
  DynamicString<char> text("A\xE9");
  ASSERT_TRUE(WriteCountedString(writer, text));
  ASSERT_TRUE(WriteCountedString(writer, DynamicString<char>()));
  StreamBytes raw;
  raw.I32(2).U8(0x41).U8(0).U8(0xE9).U8(0xFF).I32(0);
  MemReader reader(&block);
  std::vector<std::uint8_t> bytes(block.GetSize());
  reader.Read(bytes.data(), bytes.size());
  EXPECT_EQ(Hex(bytes), Hex(raw.data));

  MemReader back(&block);
  DynamicString<char> a, b("keep");
  ASSERT_TRUE(ReadCountedString(back, a));
  EXPECT_STREQ(a.GetText(), "A\xE9");
  ASSERT_TRUE(ReadCountedString(back, b));
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.GetCount(), 0);

  // The high byte is dropped on reading; a short stream empties the text.
  MemBlock odd;
  FillBlock(odd, StreamBytes().I32(2).U8(0x41).U8(0x12).U8(0x42).data);
  MemReader shortReader(&odd);
  DynamicString<char> c("old");
  EXPECT_FALSE(ReadCountedString(shortReader, c));
  EXPECT_TRUE(c.IsEmpty());
  MemBlock high;
  FillBlock(high, StreamBytes().I32(1).U8(0x41).U8(0x12).data);
  MemReader highReader(&high);
  ASSERT_TRUE(ReadCountedString(highReader, c));
  EXPECT_STREQ(c.GetText(), "A");
}

}  // namespace
