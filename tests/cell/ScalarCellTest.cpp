/*
 * Pins the byte form and the value rules of the scalar cells. Body writes a cell to bytes and
 * ReadBody reads bytes back at a chosen version; comparing with fixed hex text catches a change of
 * width or byte order that a round trip alone would miss. Distances depend on the unit scale from
 * GetOsSys, so their tests install a ScopedOsSys, which holds until the end of its scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "cell/AngleCell.h"
#include "cell/BoolCell.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/FloatCell.h"
#include "cell/IdxCell.h"
#include "cell/Index.h"
#include "cell/IntCell.h"
#include "cell/OsSys.h"
#include "cell/StreamBytes.h"
#include "cell/StringCell.h"
#include "cell/TestCells.h"
#include "cell/U64Cell.h"

namespace {

std::vector<std::uint8_t> Body(const Cell& cell) {
  return WriteCell(cell);
}

// The default version lies past 2024.35, so a distance read without an explicit version expects
// its scale after the number.
bool ReadBody(Cell& cell, const std::vector<std::uint8_t>& bytes, double version = 2027.0) {
  MemBlock block;
  FillBlock(block, bytes);
  MemReader reader(&block);
  return cell.Read(reader, version);
}

TEST(ScalarBodies, NumbersAtTheirWidthsRoundTrip) {
  // Bodies are little-endian with no header: 0x01020304 gives 04 03 02 01, and -2, which is
  // FFFFFFFE, gives FE FF FF FF.
  struct Case {
    std::function<Cell*()> make;
    const char* hex;
  } cases[] = {
      {[] { return new IdxCell; }, "FF FF FF FF"},
      {[] { return new IdxCell(0x01020304); }, "04 03 02 01"},
      {[] { return new IntCell(-2); }, "FE FF FF FF"},
      {[] { return new U64Cell(0x0102030405060708ull); }, "08 07 06 05 04 03 02 01"},
      {[] { return new FloatCell(1.0f); }, "00 00 80 3F"},
      {[] { return new DblCell(1.0); }, "00 00 00 00 00 00 F0 3F"},
      {[] { return new AngleCell(-2.0); }, "00 00 00 00 00 00 00 C0"},
      {[] { return new BoolCell(true); }, "01"},
      {[] { return new BoolCell(false); }, "00"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Cell> cell(c.make());
    SCOPED_TRACE(cell->ClassName());
    const auto bytes = Body(*cell);
    EXPECT_EQ(Hex(bytes), c.hex);
    std::unique_ptr<Cell> back(ClassRegistry::Create(cell->ClassId()));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(ReadBody(*back, bytes));
    EXPECT_TRUE(back->IsEqual(*cell));
    std::unique_ptr<Cell> shortRead(ClassRegistry::Create(cell->ClassId()));
    // One byte short has to fail at each width; for a bool that leaves an empty body.
    EXPECT_FALSE(ReadBody(*shortRead, std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)));
  }
}

TEST(ScalarBodies, BoolTakesAnyNonZeroByteAsTrue) {
  BoolCell b;
  ASSERT_TRUE(ReadBody(b, {0x02}));
  EXPECT_TRUE(b.value);
  // The 2 is not kept: the cell equals one made from true.
  EXPECT_TRUE(b.IsEqual(BoolCell(true)));
}

TEST(ScalarBodies, IdxCellResetsToNone) {
  IdxCell cell;
  cell.Set(Index(7));
  EXPECT_EQ(cell.value.index, 7);
  cell.Reset();
  EXPECT_EQ(cell.value.index, -1);
  EXPECT_EQ(Hex(Body(cell)), "FF FF FF FF");
}

TEST(ScalarBodies, StringCellWritesSixteenBitCharacters) {
  // A 32-bit character count comes first, then two bytes per character. The byte E9 is widened
  // with its sign to FFE9, so it is written as E9 FF and must narrow back to E9.
  struct Case {
    const char* text;
    const char* hex;
  } cases[] = {
      {"Ab", "02 00 00 00 41 00 62 00"},
      {"", "00 00 00 00"},
      {"\xE9", "01 00 00 00 E9 FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    StringCell cell(c.text);
    const auto bytes = Body(cell);
    EXPECT_EQ(Hex(bytes), c.hex);
    // Starts with text so that reading the empty string shows that the old value is replaced.
    StringCell back("old");
    ASSERT_TRUE(ReadBody(back, bytes));
    EXPECT_STREQ(back.value.GetText(), c.text);
    EXPECT_TRUE(back.IsEqual(cell));
  }
  StringCell cell("abc");
  // The count promises two characters but one follows. The failed read leaves the cell empty,
  // neither "abc" nor "A".
  EXPECT_FALSE(ReadBody(cell, {0x02, 0, 0, 0, 0x41, 0}));
  EXPECT_TRUE(cell.value.IsEmpty());
}

TEST(ScalarBodies, IndexHandlesAndCopies) {
  SSlave<Index> link;
  auto* index = new Index(3);
  link = *index->GetMaster();
  EXPECT_EQ(link.Get(), index);
  Index copy(*index);
  EXPECT_EQ(copy.index, 3);
  // A copy gets a master of its own, so handles on the original don't follow the copy and empty
  // when the original dies.
  EXPECT_NE(copy.GetMaster()->GetCounter(), index->GetMaster()->GetCounter());
  EXPECT_EQ(copy.GetMaster()->Get(), &copy);
  delete index;
  EXPECT_EQ(link.Get(), nullptr);
  Index assigned;
  assigned = copy;
  EXPECT_EQ(assigned.index, 3);
  EXPECT_EQ(assigned.GetMaster()->Get(), &assigned);
}

TEST(ScalarSemantics, KindTestsForProcessObjAndCopyFrom) {
  DistCell dist;
  AngleCell angle(1.25);
  IntCell integer(7);
  dist.ProcessObj(&angle);
  EXPECT_EQ(dist.value, 1.25);
  // A distance takes values from the other double cells but ignores an integer, so the 1.25 stays.
  // The integer cell ignores doubles in the same way.
  dist.ProcessObj(&integer);
  EXPECT_EQ(dist.value, 1.25);
  DblCell plain(4.0);
  dist.CopyFrom(plain);
  EXPECT_EQ(dist.value, 4.0);
  dist.CopyFrom(integer);
  EXPECT_EQ(dist.value, 4.0);
  integer.CopyFrom(plain);
  EXPECT_EQ(integer.value, 7);
  IntCell other(9);
  integer.ProcessObj(&other);
  EXPECT_EQ(integer.value, 9);
  StringCell s("x");
  StringCell t("y");
  s.ProcessObj(&integer);
  EXPECT_STREQ(s.value.GetText(), "x");
  EXPECT_EQ(s.Assign(t), &s);
  EXPECT_STREQ(s.value.GetText(), "y");
  s.Clear();
  EXPECT_TRUE(s.IsEqual(StringCell("")));
  EXPECT_FALSE(s.IsEqual(t));
}

TEST(ScalarSemantics, EqualityIsExactAndByClass) {
  // The class counts as well as the number, from either side.
  EXPECT_FALSE(DistCell(2.0).IsEqual(DblCell(2.0)));
  EXPECT_FALSE(DblCell(2.0).IsEqual(DistCell(2.0)));
  EXPECT_TRUE(DistCell(2.0).IsEqual(DistCell(2.0)));
  DblCell nan(std::numeric_limits<double>::quiet_NaN());
  std::unique_ptr<Cell> nanCopy(CloneCell(&nan));
  ASSERT_NE(nanCopy, nullptr);
  // Values compare as numbers, not as bytes: NaN differs from its own clone, while 0 and -0 are
  // equal.
  EXPECT_FALSE(nan.IsEqual(*nanCopy));
  EXPECT_TRUE(FloatCell(0.0f).IsEqual(FloatCell(-0.0f)));
  EXPECT_FALSE(IntCell(1).IsEqual(IdxCell(1)));
}

TEST(DistCellUnits, ConvertsThroughTheUnitScale) {
  ScopedOsSys sys(0.01);
  DistCell d;
  // Set takes metres and stores units: 2.6 / 0.01 = 260. The body then holds the 260 followed by
  // the scale.
  d.Set(2.6);
  EXPECT_EQ(d.value, 260.0);
  EXPECT_EQ(Hex(Body(d)), Hex(StreamBytes().F64(260.0).F64(0.01).data));

  // The result is number * stored scale / current scale, as in 2 * 0.01 / 0.001 = 20. Before
  // 2024.35 no scale is stored and the number is in metres: 2 / 0.01 = 200. A scale that is
  // missing, NaN, infinite, zero or negative fails the read and leaves the raw 2.
  struct Case {
    const char* what;
    double current;
    StreamBytes bytes;
    double version;
    bool ok;
    double value;
  } cases[] = {
      {"2024.35 reads the stored scale", 0.01, StreamBytes().F64(2.0).F64(0.1), 2024.35, true,
       2.0 * 0.1 / 0.01},
      {"2024.34 reads metres", 0.01, StreamBytes().F64(2.0), 2024.34, true, 200.0},
      {"another stored scale converts", 0.001, StreamBytes().F64(2.0).F64(0.01), 2027.0, true,
       20.0},
      {"a missing scale fails, value as read", 0.01, StreamBytes().F64(2.0), 2027.0, false, 2.0},
      {"a NaN version reads the scale", 0.01, StreamBytes().F64(2.0).F64(0.02),
       std::numeric_limits<double>::quiet_NaN(), true, 4.0},
      {"a NaN scale fails unconverted", 0.01,
       StreamBytes().F64(2.0).F64(std::numeric_limits<double>::quiet_NaN()), 2027.0, false, 2.0},
      {"a zero scale fails unconverted", 0.01, StreamBytes().F64(2.0).F64(0.0), 2027.0, false, 2.0},
      {"a negative scale fails unconverted", 0.01, StreamBytes().F64(2.0).F64(-1.0), 2027.0, false,
       2.0},
      {"an infinite scale fails unconverted", 0.01,
       StreamBytes().F64(2.0).F64(std::numeric_limits<double>::infinity()), 2027.0, false, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sys.sys->scale = c.current;
    DistCell cell;
    EXPECT_EQ(ReadBody(cell, c.bytes.data, c.version), c.ok);
    EXPECT_EQ(cell.value, c.value);
  }

  // Equal scales keep the number bit for bit.
  sys.sys->scale = 0.1;
  // Multiplying by 0.1 and dividing by it again could change the last bit, so the comparison is
  // made on bytes.
  const double odd = 0.30000000000000004;
  DistCell same;
  ASSERT_TRUE(ReadBody(same, StreamBytes().F64(odd).F64(0.1).data));
  EXPECT_EQ(Hex(StreamBytes().F64(same.value).data), Hex(StreamBytes().F64(odd).data));
}

TEST(DistCellUnits, MetresWithoutAnOsSys) {
  DistCell d;
  d.Set(2.5);
  EXPECT_EQ(d.value, 2.5);
  EXPECT_EQ(GetOsSys().UnitScale(), 1.0);
  double v = 3.0;
  EXPECT_EQ(GetOsSys().ToMeters(v), 3.0);
  ScopedOsSys sys(0.5);
  // Converts the variable in place and also returns it: 3 * 0.5 = 1.5, and FromMeters divides back
  // to 3.
  EXPECT_EQ(GetOsSys().ToMeters(v), 1.5);
  EXPECT_EQ(v, 1.5);
  EXPECT_EQ(GetOsSys().FromMeters(v), 3.0);
}

TEST(DistCellUnits, PresetFileNames) {
  // Numbers are rounded to four decimals and trailing zeros dropped: 2.99996 becomes 3, and
  // -0.00004 becomes 0 without a minus sign. NaN, infinity and a magnitude of 1e14 give an empty
  // name.
  struct Case {
    double value;
    const char* name;
  } cases[] = {
      {12.0, "12[cm].opt"},
      {12.5, "12.5[cm].opt"},
      {12.05, "12.05[cm].opt"},
      {2.99996, "3[cm].opt"},
      {0.0, "0[cm].opt"},
      {-0.00004, "0[cm].opt"},
      {-0.00005, "-0.0001[cm].opt"},
      {-0.5, "-0.5[cm].opt"},
      {-12.34567, "-12.3457[cm].opt"},
      {0.0105, "0.0105[cm].opt"},
      {123456789.5, "123456789.5[cm].opt"},
      {1e14, ""},
      {-1e14, ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
  };
  for (const Case& c : cases) {
    DistCell d(c.value);
    EXPECT_STREQ(d.PresetFileName().GetText(), c.name) << c.value;
  }
}

}  // namespace
