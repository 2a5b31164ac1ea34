/*
 * Checks an array of raw records whose stream form is a count followed by the record bytes. Hex
 * and LoadHex turn a MemBlock into hex text and back, so a test can spell out the exact bytes it
 * expects or feeds in, while Of fills arrays through Add. Written streams pass through a MemWriter
 * into a block and return through a fresh MemReader. Count, capacity and item pointer are compared
 * separately because storage follows two rules: Add and InsertAt grow in steps, whereas Read,
 * SetCount, Assign and copies allocate exactly what they need.
 */
#include "base/DynamicArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads through its own reader from offset 0, so a writer still open on the block is not
// disturbed. Bytes appear in stream order, not as numbers: an int32 of 1 gives 01000000.
std::string Hex(const MemBlock& block) {
  std::vector<std::uint8_t> bytes(block.GetSize());
  MemReader(&block).Read(bytes.data(), bytes.size());
  std::string hex;
  // Two digits and the closing zero that snprintf writes.
  char two[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  return hex;
}

// Takes two digits per byte; the bound i + 1 < size also covers the empty text and drops an odd
// last digit. It returns void because ASSERT_TRUE leaves the function with a plain return.
void LoadHex(MemBlock& block, const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  // LoadCopy refuses an empty blob, so an empty text leaves the block without chunks, which stands
  // for a stream with no bytes.
  if (!bytes.empty()) {
    ASSERT_TRUE(block.LoadCopy(bytes.data(), bytes.size()));
  }
}

struct Point2 {
  double x, y;
};

// Adds one by one with the default growth, so the capacity runs 1, 3, 9: two or three values leave
// 3, four or five leave 9. Later capacity checks rely on this.
template <class T>
DynamicArray<T> Of(std::initializer_list<T> values) {
  DynamicArray<T> array;
  for (const T& v : values) array.Add(v);
  return array;
}

}  // namespace

TEST(DynamicArray, StreamFormIsTheCountThenTheRawRecords) {
  MemBlock block;
  MemWriter writer(&block);
  EXPECT_TRUE(Of<std::int32_t>({1, -2}).Write(writer));
  // The count 2 comes first as four little-endian bytes, then 1, then -2, which is FFFFFFFE and so
  // is stored as FE FF FF FF.
  EXPECT_EQ(Hex(block), "0200000001000000FEFFFFFF");

  // An empty array still writes its count; without it a reader could not tell "no records" from a
  // cut stream.
  MemBlock empty;
  MemWriter emptyWriter(&empty);
  EXPECT_TRUE(DynamicArray<double>().Write(emptyWriter));
  EXPECT_EQ(Hex(empty), "00000000");
}

TEST(DynamicArray, ReadBackGivesTheRecordsWithExactStorage) {
  DynamicArray<Point2> points = Of<Point2>({{1.5, -2}, {3, 4}, {0, 1e300}});
  // The stream is 4 + 3 * 16 = 52 bytes. The first record covers offsets 4 to 19 and so crosses
  // the chunk end at 16.
  MemBlock block(16);  // records straddle chunks
  MemWriter writer(&block);
  ASSERT_TRUE(points.Write(writer));

  DynamicArray<Point2> back;
  MemReader reader(&block);
  ASSERT_TRUE(back.Read(reader));
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetCapacity(), 3);
  EXPECT_EQ(std::memcmp(back.GetItems(), points.GetItems(), 3 * sizeof(Point2)), 0);
  // Read must take the count and the records and nothing more, since other data may follow in the
  // same stream.
  EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(DynamicArray, ReadingAnEmptyArrayAllocatesNothing) {
  MemBlock block;
  LoadHex(block, "00000000");
  DynamicArray<std::int32_t> array;
  MemReader reader(&block);
  EXPECT_TRUE(array.Read(reader));
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.GetItems(), nullptr);
}

// Bad counts are refused before anything is allocated: the array ends empty
// with the storage it had.
TEST(DynamicArray, ReadRefusesCountsTheStreamCannotHold) {
  // Each record needs 4 bytes. With a count of 2 and 4 bytes left, the 8 needed are not there; the
  // huge count 7FFFFFFF would need about 8 GB against the 8 bytes present.
  const char* streams[] = {
      "",                          // no count at all
      "0200",                      // a cut count
      "FFFFFFFF",                  // negative
      "00000080",                  // most negative
      "0200000001000000",          // two promised, one there
      "FFFFFF7F0100000002000000",  // a huge count
  };
  for (const char* hex : streams) {
    SCOPED_TRACE(hex);
    MemBlock block;
    LoadHex(block, hex);

    DynamicArray<std::int32_t> fresh;
    MemReader reader(&block);
    EXPECT_FALSE(fresh.Read(reader));
    EXPECT_EQ(fresh.GetCount(), 0);
    EXPECT_EQ(fresh.GetCapacity(), 0);
    EXPECT_EQ(fresh.GetItems(), nullptr);

    // Four adds leave a capacity of 9. A refused Read drops the old records but neither frees nor
    // replaces the storage, hence the unchanged pointer.
    DynamicArray<std::int32_t> used = Of<std::int32_t>({7, 8, 9, 10});
    const std::int32_t* storage = used.GetItems();
    // The failed attempt may have moved the first reader, so this one starts again at offset 0.
    MemReader again(&block);
    EXPECT_FALSE(used.Read(again));
    EXPECT_EQ(used.GetCount(), 0);
    EXPECT_EQ(used.GetCapacity(), 9);
    EXPECT_EQ(used.GetItems(), storage);
  }
}

TEST(DynamicArray, ReadKeepsALargeEnoughStorageAndGrowsASmallOneExactly) {
  MemBlock block;
  MemWriter writer(&block);
  Of<std::int32_t>({5, 6, 7}).Write(writer);

  // The constructor gives 8 records of storage. The 3 from the stream fit, so pointer and capacity
  // stay and only the count changes.
  DynamicArray<std::int32_t> large(8);
  const std::int32_t* storage = large.GetItems();
  MemReader reader(&block);
  ASSERT_TRUE(large.Read(reader));
  EXPECT_EQ(large.GetItems(), storage);
  EXPECT_EQ(large.GetCapacity(), 8);
  EXPECT_EQ(large.GetCount(), 3);

  // One record of storage is too small for 3, and Read then allocates exactly 3 rather than
  // following the growth rule of Add. The block can be read again because reading consumes nothing
  // from it.
  DynamicArray<std::int32_t> small(1);
  MemReader reader2(&block);
  ASSERT_TRUE(small.Read(reader2));
  EXPECT_EQ(small.GetCapacity(), 3);
  EXPECT_EQ(small[2], 7);
}

// The four flag bytes 00 01 7F FF must end up as 0, 1, 1, 1 in memory.
TEST(DynamicArray, BoolReadsAnyNonZeroByteAsTrue) {
  MemBlock block;
  LoadHex(block,
          "04000000"
          "00017FFF");
  DynamicArray<bool> flags;
  MemReader reader(&block);
  ASSERT_TRUE(flags.Read(reader));
  ASSERT_EQ(flags.GetCount(), 4);
  // Looks at the stored bytes rather than the bool values: a bool holding 7F has no defined value,
  // and testing it as a condition could hide that the byte was never normalised.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(flags.GetItems());
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[3], 1);
  EXPECT_TRUE(flags[3]);
}

namespace {
struct WithVtable {
  virtual ~WithVtable() = default;
  virtual int Kind() const { return 1; }
  double value = 0;
};
}  // namespace

// A vtable pointer is no data: such records are kept bytewise in memory but
// never streamed as raw bytes.
TEST(DynamicArray, RecordsWithAVtableAreNotStreamedRaw) {
  DynamicArray<WithVtable> records(2);
  MemBlock block;
  MemWriter writer(&block);
  EXPECT_FALSE(records.Write(writer));
  // Not even the count may be written, or the stream would announce records that never follow.
  EXPECT_EQ(block.GetSize(), 0u);

  // One record is announced and 16 bytes follow, so the refusal comes from the record type and not
  // from missing data. The reader stays at 0, before the count.
  MemBlock stream;
  LoadHex(stream,
          "01000000"
          "0000000000000000"
          "0000000000000000");
  MemReader reader(&stream);
  EXPECT_FALSE(records.Read(reader));
  EXPECT_EQ(records.GetCount(), 0);
  EXPECT_EQ(reader.Tell(), 0u);
}

TEST(DynamicArray, AddGrowsToThreeTimesTheCountOrByTheStep) {
  struct Case {
    std::int32_t step;
    std::vector<std::int32_t> capacities;  // after each of the adds
  };
  // Without a step a full array of n records grows to 3 * n, starting at 1: full at 1 gives 3, at
  // 3 gives 9, at 9 gives 27. With step 4 a full array gains 4: 4, 8, 12.
  const Case cases[] = {
      {0, {1, 3, 3, 9, 9, 9, 9, 9, 9, 27}},
      {-4, {1, 3, 3, 9, 9, 9, 9, 9, 9, 27}},  // a step below 1 is the default growth
      {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {4, {4, 4, 4, 4, 8, 8, 8, 8, 12, 12}},
      {256, {256, 256, 256, 256, 256, 256, 256, 256, 256, 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    DynamicArray<std::int32_t> array;
    for (std::int32_t i = 0; i < 10; ++i) {
      ASSERT_TRUE(array.Add(i * i, c.step));
      EXPECT_EQ(array.GetCapacity(), c.capacities[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(array.GetCount(), 10);
    for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(array[i], i * i);
  }
}

// The argument is an element of the array that is growing. If the old storage were released before
// the value was taken, the new record would be read from freed memory. One add and six copies give
// 7 records, all with y = 2.
TEST(DynamicArray, AddOfItsOwnElementSurvivesTheGrowth) {
  DynamicArray<Point2> points;
  points.Add({1, 2});
  for (int i = 0; i < 6; ++i) points.Add(points[points.GetCount() - 1]);  // grows at 1, 3
  EXPECT_EQ(points.GetCount(), 7);
  for (const Point2& p : points) EXPECT_EQ(p.y, 2);
}

TEST(DynamicArray, InsertAtMovesTheLaterRecordsUp) {
  struct Case {
    std::int32_t position;
    bool done;
    std::vector<std::int32_t> after;
  };
  // Valid positions run from 0 to the count, where 3 appends behind the last record. A refused
  // position leaves content and capacity as they were.
  const Case cases[] = {
      {0, true, {9, 10, 20, 30}}, {1, true, {10, 9, 20, 30}}, {3, true, {10, 20, 30, 9}},
      {-1, false, {10, 20, 30}},  {4, false, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    DynamicArray<std::int32_t> array;
    for (std::int32_t v : {10, 20, 30}) array.Add(v, 1);  // full: the insert must grow it
    EXPECT_EQ(array.InsertAt(9, c.position), c.done);
    EXPECT_EQ(std::vector<std::int32_t>(array.begin(), array.end()), c.after);
    // Full at 3, the insert takes the default growth to 3 * 3 = 9.
    EXPECT_EQ(array.GetCapacity(), c.done ? 9 : 3);  // grown as Add grows
  }
  // Position 0 equals the count here, so inserting into an empty array is an append.
  DynamicArray<std::int32_t> empty;
  EXPECT_TRUE(empty.InsertAt(5, 0));
  EXPECT_EQ(empty.GetCount(), 1);
  EXPECT_EQ(empty[0], 5);
}

TEST(DynamicArray, InsertAtOfItsOwnElementSurvivesTheGrowthAndTheMove) {
  DynamicArray<Point2> points;
  points.Add({0, 0});
  points.Add({0, 1}, 1);                       // full at 2
  ASSERT_TRUE(points.InsertAt(points[1], 0));  // grows, then moves the source up: 1 0 1
  ASSERT_TRUE(points.InsertAt(points[1], 0));  // room left: the move alone shifts the source
  ASSERT_EQ(points.GetCount(), 4);
  // Had the source been read after the shift, the second insert would have found the old first
  // record in slot 1 and put 1 in front instead of 0.
  const double ys[] = {0, 1, 0, 1};
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(points[i].y, ys[i]) << i;
}

// InsertSorted also returns true for a value already present; it just adds nothing. Nine calls
// leave six values.
TEST(DynamicArray, InsertSortedKeepsOneOfEachValueInOrder) {
  DynamicArray<std::int32_t> list;
  for (std::int32_t v : {5, 2, 9, 2, 5, 0, -3, 9, 7}) EXPECT_TRUE(InsertSorted(list, v));
  EXPECT_EQ(std::vector<std::int32_t>(list.begin(), list.end()),
            (std::vector<std::int32_t>{-3, 0, 2, 5, 7, 9}));
  DynamicArray<double> values;
  // -0.0 and 0.0 compare equal, so the later one is taken as a duplicate and five inputs leave
  // four values.
  for (double v : {0.5, -0.0, 0.25, 0.0, 1.0}) InsertSorted(values, v);
  EXPECT_EQ(std::vector<double>(values.begin(), values.end()),
            (std::vector<double>{-0.0, 0.25, 0.5, 1.0}));
}

TEST(DynamicArray, ClearAndAssignKeepStorage) {
  DynamicArray<std::int32_t> array = Of<std::int32_t>({1, 2, 3, 4});
  const std::int32_t* storage = array.GetItems();
  array.Clear();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 9);
  EXPECT_EQ(array.GetItems(), storage);

  array = Of<std::int32_t>({5, 6});
  EXPECT_EQ(array.GetItems(), storage);
  EXPECT_EQ(array.GetCount(), 2);

  // Assigning an empty array acts like Clear: the count drops to 0 and the storage remains for
  // reuse.
  array.Assign(DynamicArray<std::int32_t>());
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetItems(), storage);

  DynamicArray<std::int32_t> empty;
  // The source holds 5 records in a capacity of 9; the target allocates for the count, not for the
  // source's capacity.
  empty.Assign(Of<std::int32_t>({1, 2, 3, 4, 5}));
  EXPECT_EQ(empty.GetCapacity(), 5);
}

// Assign empties its target through Clear, as the Knots test below shows. When source and target
// are the same array, that step would lose the records unless this case is handled.
TEST(DynamicArray, AssignmentFromItselfKeepsTheContent) {
  DynamicArray<std::int32_t> array = Of<std::int32_t>({4, 5, 6});
  DynamicArray<std::int32_t>& same = array;
  array = same;
  array.Assign(same);
  ASSERT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array[0], 4);
  EXPECT_EQ(array[2], 6);
}

TEST(DynamicArray, CopiesHaveExactlyTheSourceCount) {
  DynamicArray<std::int32_t> source = Of<std::int32_t>({1, 2, 3, 4});  // capacity 9
  DynamicArray<std::int32_t> copy(source);
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(copy.GetCapacity(), 4);
  EXPECT_EQ(copy[3], 4);
  EXPECT_NE(copy.GetItems(), source.GetItems());

  // The outer braces matter: with parentheses this line would declare a function instead of an
  // array.
  DynamicArray<std::int32_t> none{DynamicArray<std::int32_t>()};
  EXPECT_EQ(none.GetItems(), nullptr);
}

// A refused count changes nothing. Growing from capacity 3 to 7 records allocates exactly 7 and
// keeps the old ones; shrinking only lowers the count.
TEST(DynamicArray, SetCountGrowsExactlyAndRefusesNegativeCounts) {
  DynamicArray<std::int32_t> array = Of<std::int32_t>({1, 2});
  EXPECT_FALSE(array.SetCount(-1));
  EXPECT_EQ(array.GetCount(), 2);
  ASSERT_TRUE(array.SetCount(7));
  EXPECT_EQ(array.GetCapacity(), 7);
  EXPECT_EQ(array[1], 2);
  ASSERT_TRUE(array.SetCount(1));
  EXPECT_EQ(array.GetCapacity(), 7);
  EXPECT_EQ(array[0], 1);

  DynamicArray<std::int32_t> empty;
  ASSERT_TRUE(empty.SetCount(0));
  EXPECT_EQ(empty.GetItems(), nullptr);
}

TEST(DynamicArray, CountConstructorsMakeExactStorage) {
  DynamicArray<double> five(5);
  EXPECT_EQ(five.GetCount(), 5);
  EXPECT_EQ(five.GetCapacity(), 5);
  DynamicArray<double> none(0);
  EXPECT_EQ(none.GetItems(), nullptr);
  // A negative count is treated like zero and gives an empty array without storage.
  DynamicArray<double> negative(-3);
  EXPECT_EQ(negative.GetCapacity(), 0);

  VectorArray<Point2, double> vectors(4);
  EXPECT_EQ(vectors.GetCount(), 4);
  EXPECT_EQ(vectors.GetCapacity(), 4);
  VectorArray<Point2, double> noVectors;
  EXPECT_EQ(noVectors.GetItems(), nullptr);
}

namespace {
// A derived array with its own Clear, as the knot vector has: Assign and Read
// empty the array through the virtual slot.
struct Knots : DynamicArray<double> {
  // The base version does the actual emptying; the counter only shows that the call went through
  // the override.
  void Clear() override {
    DynamicArray<double>::Clear();
    ++clears;
  }
  int clears = 0;
};
}  // namespace

TEST(DynamicArray, AssignAndReadClearThroughTheVirtualSlot) {
  Knots knots;
  EXPECT_EQ(knots.Reserved1(), nullptr);
  EXPECT_EQ(knots.Reserved2(), nullptr);
  knots.Assign(Of<double>({0, 0, 1, 1}));
  EXPECT_EQ(knots.clears, 1);
  MemBlock block;
  MemWriter writer(&block);
  // Write leaves the counter alone, so the step from 1 to 2 below belongs to Read.
  knots.Write(writer);
  MemReader reader(&block);
  EXPECT_TRUE(knots.Read(reader));
  EXPECT_EQ(knots.clears, 2);
  EXPECT_EQ(knots.GetCount(), 4);
}
