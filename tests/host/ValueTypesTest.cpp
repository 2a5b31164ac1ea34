// The SDK's value types on the host heap: strings, parameter values and sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "c4d/HostCompat.h"
#include "cinema/ParamSet.h"
#include "headless/Host.h"
#include "maxon/HString.h"
#include "maxon/HostHeap.h"

namespace {

// Converts in two passes. The first call, without a buffer, returns the byte count without the
// terminator, or a negative value if the text cannot be converted. The second needs room for the
// terminator as well: "abc" gives n = 3, a buffer of 4, and a result cut back to 3.
std::string Utf8(const maxon::HString& s) {
  const std::int64_t n = s.ToUtf8(nullptr, 0);
  if (n < 0) return "<unconvertible>";
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  EXPECT_EQ(s.ToUtf8(out.data(), n + 1), n);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

class ValueTypes : public ::testing::Test {
 protected:
  // Has to exist before the first string or block is made. As a fixture member it also outlives
  // the locals of the test body, which give their memory back to that heap.
  headless::Host host;  // installs the host heap
};

TEST_F(ValueTypes, StringsRoundTripUtf8AndRefuseUnpairedSurrogates) {
  struct Case {
    const char* in;
    // Counted in UTF-16 units, not bytes or characters: the four-byte sequence is one character
    // but 2 units, and the five bytes of two BMP characters are 2 units too.
    std::int64_t units;
    // Differs from in where the input is malformed. Replacement goes byte by byte: the three bytes
    // of the encoded surrogate become three U+FFFD, which is 3 units and 9 bytes.
    const char* out;
  } cases[] = {
      {"", 0, ""},
      {"abc", 3, "abc"},
      {"\xC3\xA4\xE2\x82\xAC", 2, "\xC3\xA4\xE2\x82\xAC"},  // two BMP characters
      {"\xF0\x9F\x98\x80", 2, "\xF0\x9F\x98\x80"},          // one surrogate pair
      {"a\xFF"
       "b",
       3,
       "a\xEF\xBF\xBD"
       "b"},                                                        // invalid byte becomes U+FFFD
      {"\xE2\x82", 2, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // truncated sequence
      {"\xED\xA0\x80", 3, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
  };
  for (const Case& c : cases) {
    maxon::HString s(c.in);
    EXPECT_EQ(s.GetLength(), c.units) << c.in;
    EXPECT_EQ(Utf8(s), c.out) << c.in;
  }
  // A high surrogate followed by 'b' has no partner. SetUtf16 accepts it as it is; the refusal
  // comes with the conversion, as -1.
  const char16_t lone[] = {u'a', 0xD800, u'b'};
  maxon::HString bad;
  ASSERT_TRUE(bad.SetUtf16(lone, 3));
  EXPECT_EQ(bad.ToUtf8(nullptr, 0), -1);
  // The return value is the length needed, 3, even though the capacity is 2, so a caller has to
  // compare it with the buffer size before using the buffer.
  char small[2] = {'x', 'x'};
  maxon::HString abc("abc");
  EXPECT_EQ(abc.ToUtf8(small, 2), 3);  // does not fit: nothing written
  EXPECT_EQ(small[0], 'x');
}

TEST_F(ValueTypes, StringNumbersAndCopies) {
  maxon::HString s;
  // INT64_MIN has no positive counterpart, so a conversion that negates first would overflow on
  // it. The same string is reused, so each number must fully replace the one before.
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-17}, INT64_MIN, INT64_MAX}) {
    ASSERT_TRUE(s.SetInt64(v));
    EXPECT_EQ(Utf8(s), std::to_string(v));
  }
  maxon::HString a("name");
  maxon::HString b = a;
  // The cast selects the move constructor. The source is promised to be empty afterwards, not
  // merely in some valid state.
  maxon::HString c = static_cast<maxon::HString&&>(b);
  EXPECT_TRUE(a == c);
  EXPECT_TRUE(b.IsEmpty());
}

TEST_F(ValueTypes, ParamSetKeepsEntryTypesAndOrder) {
  cinema::ParamSet set(7);
  ASSERT_TRUE(set.Set(10, cinema::ParamValue::Bool(true)));
  ASSERT_TRUE(set.SetInt32(11, -5));
  ASSERT_TRUE(set.SetReal(12, 2.5));
  ASSERT_TRUE(set.Set(13, cinema::ParamValue::Text(maxon::HString("t"))));
  ASSERT_TRUE(set.Set(14, cinema::ParamValue::Vec({1, 2, 3})));
  // Id 11 changes from Int32 to Int64 but stays at index 1, and the count stays 5.
  ASSERT_TRUE(set.Set(11, cinema::ParamValue::Int64(9)));  // replaces in place
  ASSERT_EQ(set.GetCount(), 5);
  const std::int32_t ids[] = {10, 11, 12, 13, 14};
  const cinema::ParamKind kinds[] = {cinema::ParamKind::kBool, cinema::ParamKind::kInt64,
                                     cinema::ParamKind::kReal, cinema::ParamKind::kText,
                                     cinema::ParamKind::kVec};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(set.GetIdAt(i), ids[i]);
    EXPECT_EQ(set.GetValueAt(i)->GetKind(), kinds[i]);
  }
  EXPECT_TRUE(set.GetBool(10));
  EXPECT_EQ(set.GetInt32(11), 9);
  EXPECT_EQ(set.GetReal(12), 2.5);
  // Id 99 has no entry, so the default passed by the caller comes back.
  EXPECT_EQ(set.GetInt32(99, 4), 4);

  cinema::ParamSet copy = set;
  EXPECT_TRUE(copy == set);
  ASSERT_TRUE(copy.Remove(12));
  EXPECT_FALSE(copy == set);
  // Removal closes the gap: 13 moves from index 3 to index 2 and the order of the rest is kept.
  EXPECT_EQ(copy.GetIdAt(2), 13);
  EXPECT_EQ(copy.Find(12), nullptr);
  EXPECT_EQ(copy.GetInt32(14), 0);  // a vector reads as 0
  // Many entries: lookups stay right across growth.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(copy.SetInt32(5000 + i, i));
  // A separate loop, so each lookup runs after the last insertion and an entry lost during growth
  // is noticed.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(copy.GetInt32(5000 + i), i);
}

TEST_F(ValueTypes, BlocksAreTakenOverAndBadCountsRefused) {
  cinema::ParamSet set;
  void* block = maxon::HostAlloc(3);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 3);
  // Ownership of the block passes to the set with this call; the test keeps no right to free it.
  ASSERT_TRUE(set.SetBlock(1000, block, 3));
  const void* data = nullptr;
  cinema::BlockCount size = -1;
  ASSERT_TRUE(set.GetBlock(1000, &data, &size));
  EXPECT_EQ(size, 3);
  EXPECT_EQ(std::memcmp(data, "abc", 3), 0);
  ASSERT_TRUE(set.SetBlock(1001, nullptr, 0));  // the empty block
  ASSERT_TRUE(set.GetBlock(1001, &data, &size));
  EXPECT_EQ(size, 0);
  // A negative count is refused (the block is freed, the entry unchanged).
  EXPECT_FALSE(set.SetBlock(1000, maxon::HostAlloc(4), -4));
  // A null block is accepted with count 0 and refused with any count above it that is tried here,
  // 5; the refused id gets no entry.
  EXPECT_FALSE(set.SetBlock(1002, nullptr, 5));
  ASSERT_TRUE(set.GetBlock(1000, &data, &size));
  EXPECT_EQ(size, 3);
  EXPECT_FALSE(set.GetBlock(1002, &data, &size));
  EXPECT_EQ(maxon::HostAlloc(-1), nullptr);
}

// Every kind moved over every kind: the target holds what the source held
// and nothing of its own, the source is none; what the target held is freed
// (LeakSanitizer reports what is not, ASan what is freed twice).
TEST_F(ValueTypes, ValuesMovedOverEachOtherHandOverWhatTheyHold) {
  cinema::ParamSet items;
  ASSERT_TRUE(items.SetInt32(1, 4));
  // Builds a fresh value per call, so a moved-from source can still be compared with what it used
  // to hold. The case numbers are used again in the checks below: 4 is the text, 5 the filled
  // block, 6 the container.
  const auto make = [&](int kind) {
    switch (kind) {
      case 0:
        return cinema::ParamValue();
      case 1:
        return cinema::ParamValue::Int32(-3);
      case 2:
        return cinema::ParamValue::Real(0.25);
      case 3:
        return cinema::ParamValue::Matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
      case 4:
        return cinema::ParamValue::Text(maxon::HString("abc"));
      case 5: {
        cinema::ParamValue v;
        EXPECT_TRUE(v.SetBlockCopy("xyz", 3));
        return v;
      }
      case 6:
        return cinema::ParamValue::Container(items);
      default: {
        // The empty block: a block kind that holds no storage.
        cinema::ParamValue v;
        EXPECT_TRUE(v.AdoptBlock(nullptr, 0));
        return v;
      }
    }
  };
  // Has to match the cases in make, the default being number 7. A new kind needs its own case and
  // a higher count here, or the loops pass it by. With 8 kinds there are 64 pairs.
  constexpr int kKinds = 8;
  for (int to = 0; to < kKinds; ++to) {
    for (int from = 0; from < kKinds; ++from) {
      SCOPED_TRACE(testing::Message() << "kind " << from << " over kind " << to);
      cinema::ParamValue target = make(to);
      cinema::ParamValue source = make(from);
      target = static_cast<cinema::ParamValue&&>(source);
      EXPECT_TRUE(target == make(from));
      // These three checks catch leftovers of the target: a number moved over a text must read as
      // an empty text. Kind 7, the empty block, has a null data pointer and so counts as holding
      // nothing.
      EXPECT_EQ(target.GetText().IsEmpty(), from != 4);
      EXPECT_EQ(target.GetBlockData() != nullptr, from == 5);
      EXPECT_EQ(target.GetContainer() != nullptr, from == 6);
      EXPECT_TRUE(source.IsNone());
      EXPECT_TRUE(source.GetText().IsEmpty());
      cinema::ParamValue moved(static_cast<cinema::ParamValue&&>(target));
      EXPECT_TRUE(moved == make(from));
      EXPECT_TRUE(target.IsNone());
    }
    // Moved onto itself, a value stays what it was.
    cinema::ParamValue self = make(to);
    // Going through a reference keeps compilers from flagging the self-move. An assignment that
    // frees the target before reading the source would lose the value here.
    cinema::ParamValue& alias = self;
    self = static_cast<cinema::ParamValue&&>(alias);
    EXPECT_TRUE(self == make(to)) << "kind " << to;
  }
}

TEST(HostCompat, BlockCountConversionRefusesWhatTheReleaseCannotHold) {
  cinema::BlockCount out = 7;
  EXPECT_TRUE(cinema::ToBlockCount(0, &out));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(cinema::ToBlockCount(INT32_MAX, &out));
  EXPECT_EQ(out, INT32_MAX);
  // Set to a known value again, so the next check shows that a refused conversion leaves the
  // output alone.
  out = 7;
  EXPECT_FALSE(cinema::ToBlockCount(-1, &out));
  EXPECT_EQ(out, 7);
  // BlockCount is 4 or 8 bytes wide depending on the release, so the expected result for
  // 2147483648 is worked out here rather than fixed. The sum is done in 64 bits, as it would
  // overflow an int.
  const bool wide = sizeof(cinema::BlockCount) == 8;
  EXPECT_EQ(cinema::ToBlockCount(std::int64_t{INT32_MAX} + 1, &out), wide);
  if (wide) {
    EXPECT_EQ(out, std::int64_t{INT32_MAX} + 1);
  }
}

}  // namespace
