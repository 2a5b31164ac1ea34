/*
 * Checks a text kept as a counted array whose count includes the closing zero: "abc" has count 4,
 * while a string that never got a text has count 0 and still reads as "". The tests follow how
 * storage grows, what happens when a string is its own source, how bounded formatting cuts and
 * counts, and what the stream form accepts. ByConversion and Library push the same arguments
 * through VSnprintfByConversion and std::vsnprintf and return comparable texts, so the two
 * printers can be held against each other under a locale where they agree.
 */
#include "base/DynamicString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CommaLocale.h"

namespace {

// Returns the length and the text in one string, such as "5:12345", so a single comparison covers
// both. The buffer starts full of '#', so a missing closing zero shows up as trailing '#'
// characters. Size 0 passes a null buffer, the call that only counts.
std::string ByConversion(std::size_t size, const char* format, ...) {
  std::string out(size, '#');
  va_list args;
  va_start(args, format);
  const int r = VSnprintfByConversion(size ? out.data() : nullptr, size, format, args);
  va_end(args);
  return std::to_string(r) + ":" + (size ? std::string(out.c_str()) : std::string());
}

// Must frame its result exactly as ByConversion does, or the comparison would fail for reasons
// that have nothing to do with the printers.
std::string Library(std::size_t size, const char* format, ...) {
  std::string out(size, '#');
  va_list args;
  va_start(args, format);
  const int r = std::vsnprintf(size ? out.data() : nullptr, size, format, args);
  va_end(args);
  return std::to_string(r) + ":" + (size ? std::string(out.c_str()) : std::string());
}

}  // namespace

TEST(DynamicString, ConstructionCopiesTheTextWithItsZero) {
  // A null source gives no storage at all, yet GetText still returns a readable empty text.
  DynamicString<char> none(nullptr);
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_EQ(none.GetCapacity(), 0);
  EXPECT_STREQ(none.GetText(), "");
  EXPECT_TRUE(none.IsEmpty());

  DynamicString<char> abc("abc");
  EXPECT_EQ(abc.GetCount(), 4);
  EXPECT_EQ(abc.GetCapacity(), 4);
  EXPECT_STREQ(abc.GetText(), "abc");

  // A bound of 64 characters plus the zero makes the capacity 65. The copy takes the count of 2
  // and not that capacity.
  abc.Format(64, "%d", 7);  // capacity 65, count 2
  DynamicString<char> copy(abc);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetCapacity(), 2);
  EXPECT_STREQ(copy.GetText(), "7");

  // An empty text differs from no text: it stores its zero and has count 1, but IsEmpty is true
  // for both.
  DynamicString<char> zeroOnly("");
  EXPECT_EQ(zeroOnly.GetCount(), 1);
  EXPECT_TRUE(zeroOnly.IsEmpty());

  Path<char> path("/tmp/a.nurbs");
  Path<char> pathCopy(path);
  EXPECT_STREQ(pathCopy.GetText(), "/tmp/a.nurbs");
}

// Both texts have count 4, zeros included. The joined text needs 7 elements and the storage gets 4
// + 4 = 8, one more than used.
TEST(DynamicString, AppendGrowsToBothCountsPlusOne) {
  for (bool cString : {false, true}) {
    SCOPED_TRACE(cString);
    DynamicString<char> s("abc");
    if (cString)
      s.AppendCString("def");
    else
      s.Append(DynamicString<char>("def"));
    EXPECT_STREQ(s.GetText(), "abcdef");
    EXPECT_EQ(s.GetCount(), 7);
    EXPECT_EQ(s.GetCapacity(), 8);
  }
}

// Nothing to append means nothing is touched: an empty string does not even gain a closing zero,
// so count and capacity stay 0.
TEST(DynamicString, AppendingNothingChangesNothing) {
  DynamicString<char> empty;
  empty.Append(DynamicString<char>());
  empty.AppendCString(nullptr);
  empty.AppendCString("");
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetCapacity(), 0);

  DynamicString<char> s("xy");
  s.Append(DynamicString<char>());
  s.AppendCString(nullptr);
  s.AppendCString("");
  EXPECT_STREQ(s.GetText(), "xy");
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_EQ(s.GetCapacity(), 3);

  // Appending to a string without text allocates exactly the source's count, 6, without the spare
  // element seen above.
  DynamicString<char> copy;
  copy.Append(DynamicString<char>("hello"));
  EXPECT_STREQ(copy.GetText(), "hello");
  EXPECT_EQ(copy.GetCount(), 6);
  EXPECT_EQ(copy.GetCapacity(), 6);
}

// A string set from, appended to or formatted with its own text: the storage
// may move while the source is still to be read.
TEST(DynamicString, OwnTextAsSourceIsSafe) {
  DynamicString<char> s("abc");
  s.Append(s);
  EXPECT_STREQ(s.GetText(), "abcabc");
  EXPECT_EQ(s.GetCount(), 7);

  s.AppendCString(s.GetText());
  EXPECT_STREQ(s.GetText(), "abcabcabcabc");
  // The text has 12 characters, so offset 9 points at its last "abc", in the middle of the storage
  // that may be replaced.
  s.AppendCString(s.GetText() + 9);
  EXPECT_STREQ(s.GetText(), "abcabcabcabcabc");

  // Keeps the last three of 15 characters. The source lies in the same storage as the target and
  // has to be moved to its start.
  s.Set(s.GetText() + 12);
  EXPECT_STREQ(s.GetText(), "abc");
  EXPECT_EQ(s.GetCount(), 4);
  s.Set(s.GetText());
  EXPECT_STREQ(s.GetText(), "abc");

  // Both arguments point into the buffer being printed to. Printing straight into it would
  // overwrite the source before the second %s had read it.
  s.Format(8, "%s-%s", s.GetText(), s.GetText());
  EXPECT_STREQ(s.GetText(), "abc-abc");
  s.Format(600, "[%s]", s.GetText());  // prints aside on the heap
  EXPECT_STREQ(s.GetText(), "[abc-abc]");
  // The source ends at the very zero that the appended "+" replaces; read in place, it would run
  // on into its own output.
  s.AppendFormat(20, "+%s", s.GetText());
  EXPECT_STREQ(s.GetText(), "[abc-abc]+[abc-abc]");
}

TEST(DynamicString, SetReplacesAndGrowsOnlyWhenNeeded) {
  DynamicString<char> s("abcdef");
  // The shorter text reuses the 7 elements; ten characters and a zero then need 11, and exactly
  // that is allocated.
  s.Set("xy");
  EXPECT_STREQ(s.GetText(), "xy");
  EXPECT_EQ(s.GetCount(), 3);
  EXPECT_EQ(s.GetCapacity(), 7);
  s.Set("0123456789");
  EXPECT_EQ(s.GetCount(), 11);
  EXPECT_EQ(s.GetCapacity(), 11);
}

TEST(DynamicString, FormatCutsAtTheBoundAndReturnsTheFullLength) {
  DynamicString<char> s;
  // Of 20 characters 16 fit, up to 'p', and the zero makes the count 17. The result 20 is the
  // uncut length, so a caller sees the cut by comparing it with the bound.
  EXPECT_EQ(s.Format(16, "%s", "abcdefghijklmnopqrst"), 20);
  EXPECT_EQ(s.GetCapacity(), 17);
  EXPECT_EQ(s.GetCount(), 17);
  EXPECT_STREQ(s.GetText(), "abcdefghijklmnop");

  // A larger capacity bounds the output instead.
  DynamicString<char> wide;
  wide.Format(99, "%s", "");
  EXPECT_EQ(wide.GetCapacity(), 100);
  const std::string longText(150, 'z');
  // The bound of 10 is below the existing capacity of 100, so 99 characters and the zero are kept
  // out of 150.
  EXPECT_EQ(wide.Format(10, "%s", longText.c_str()), 150);
  EXPECT_EQ(wide.GetCapacity(), 100);
  EXPECT_EQ(wide.GetCount(), 100);
  EXPECT_EQ(std::strlen(wide.GetText()), 99u);

  DynamicString<char> tail("v=");
  // The bound counts only the appended characters: "123" of "123456" is kept, and the result 6 is
  // the length of the full addition without "v=".
  EXPECT_EQ(tail.AppendFormat(3, "%d", 123456), 6);
  EXPECT_STREQ(tail.GetText(), "v=123");
  EXPECT_EQ(tail.GetCount(), 6);
}

TEST(DynamicString, ClearKeepsTheStorage) {
  DynamicString<char> s("some text");
  s.Clear();
  EXPECT_STREQ(s.GetText(), "");
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_EQ(s.GetCapacity(), 10);
  // The new text starts at the front and fits the old 10 elements, so no growth follows.
  s.AppendCString("ab");
  EXPECT_EQ(s.GetCapacity(), 10);
  EXPECT_STREQ(s.GetText(), "ab");
}

// The count goes 3, 2, 1 and stops there, since the last element left is the closing zero. A
// string without storage has nothing to remove and returns false too.
TEST(DynamicString, RemoveLastTakesTheCharacterBeforeTheZero) {
  DynamicString<char> s("ab");
  EXPECT_TRUE(s.RemoveLast());
  EXPECT_STREQ(s.GetText(), "a");
  EXPECT_EQ(s.GetCount(), 2);
  EXPECT_TRUE(s.RemoveLast());
  EXPECT_STREQ(s.GetText(), "");
  EXPECT_EQ(s.GetCount(), 1);
  EXPECT_FALSE(s.RemoveLast());  // the empty text stays as it is
  EXPECT_EQ(s.GetCount(), 1);
  DynamicString<char> none;
  EXPECT_FALSE(none.RemoveLast());
  EXPECT_EQ(none.GetCount(), 0);
  s.AppendCString("xyz");
  s.RemoveLast();
  s.AppendCString("!");  // appends after the shortened text
  EXPECT_STREQ(s.GetText(), "xy!");
}

// Stored version texts must not depend on the host's locale.
TEST(DynamicString, FormatPrintsADotWhateverTheLocale) {
  DynamicString<char> before;
  before.Format(16, "%.4f", 2027.0);
  EXPECT_STREQ(before.GetText(), "2027.0000");
  // The checks below only mean something while the decimal point is a comma, which the plain
  // snprintf confirms first.
  REQUIRE_COMMA_LOCALE(comma);
  char plain[32];
  std::snprintf(plain, sizeof plain, "%.4f", 2027.0);
  EXPECT_STREQ(plain, "2027,0000");  // the library itself follows the locale
  DynamicString<char> s;
  s.Format(16, "%.4f", 2027.0);
  EXPECT_STREQ(s.GetText(), "2027.0000");
  s.AppendFormat(40, " %g|%e|%5.1f|%d", 0.5, -1.25e-3, 3.0, 1000);
  EXPECT_STREQ(s.GetText(), "2027.0000 0.5|-1.250000e-03|  3.0|1000");
  char buffer[16];
  EXPECT_EQ(Snprintf(buffer, sizeof buffer, "%f", 2027.0), 11);
  EXPECT_STREQ(buffer, "2027.000000");
  // The global locale is still the comma one, so the dots above were not bought by leaving it
  // changed for the rest of the program.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

// The per-conversion printer gives the library's output, cut and counted the
// same way, for every kind of conversion.
TEST(DynamicString, PrintingByConversionMatchesTheLibrary) {
// The arguments are expanded twice, once for each printer, so they must be free of side effects.
#define SAME_AS_LIBRARY(size, ...) \
  EXPECT_EQ(ByConversion(size, __VA_ARGS__), Library(size, __VA_ARGS__))
  SAME_AS_LIBRARY(64, "plain text");
  SAME_AS_LIBRARY(64, "%d|%i|%5d|%-5d|%05d|%+d|% d", 42, -7, 3, 3, -3, 9, 9);
  // The length modifiers cut the value as well as choosing its type: 300 as hhd prints 44 (300 -
  // 256) and 70000 as hd prints 4464 (70000 - 65536).
  SAME_AS_LIBRARY(64, "%hhd|%hd|%ld|%lld|%jd|%zd|%td", 300, 70000, -5L, -6LL, std::intmax_t{7},
                  std::ptrdiff_t{-8}, std::ptrdiff_t{9});
  SAME_AS_LIBRARY(64, "%u|%o|%x|%X|%#x|%lu|%llx|%zu", 7u, 8u, 255u, 255u, 255u, 10ul, 0xABCull,
                  std::size_t{12});
  SAME_AS_LIBRARY(64, "%c%c|%s|%.2s|%8s|%-8s|", 'a', 'b', "text", "text", "r", "l");
  // Each star takes an int from the argument list ahead of the value. Missing one would shift
  // every argument after it.
  SAME_AS_LIBRARY(64, "%*d|%-*d|%.*f|%*.*f", 6, 1, 6, 2, 2, 3.14159, 9, 3, 2.5);
  SAME_AS_LIBRARY(96, "%f|%.0f|%#.0f|%e|%E|%g|%G|%a", 1.5, 2.5, 2.0, 12345.678, 1e-300, 1e20,
                  0.0001, 1.0);
  // A long double must be fetched as its own type; fetched as a double it would yield a wrong
  // number and spoil the following argument.
  SAME_AS_LIBRARY(64, "%Lf|%10.3Lf", 2.5L, -0.125L);
  SAME_AS_LIBRARY(64, "100%% %s", "sure");
  SAME_AS_LIBRARY(400, "%.300f", 1.0);  // longer than the number's stack buffer
  SAME_AS_LIBRARY(64, "%f %f", 1.0 / 0.0, -1.0 / 0.0);
  // Cut inside a literal, inside a conversion and inside a number.
  SAME_AS_LIBRARY(5, "abcdefgh");
  // The full text "abcdefgh" has 8 characters; size 6 leaves "abcde", while the count returned
  // stays 8.
  SAME_AS_LIBRARY(6, "ab%sgh", "cdef");
  SAME_AS_LIBRARY(7, "x=%f", 2027.0);
  // Room for the zero alone: the text is empty and the result is still 5.
  SAME_AS_LIBRARY(1, "%d", 12345);
  SAME_AS_LIBRARY(0, "%s%f", "count only", 1.0);
#undef SAME_AS_LIBRARY
}

TEST(DynamicString, StreamFormRefusesATextWithoutItsClosingZero) {
  DynamicString<char> s("name");
  MemBlock block;
  MemWriter writer(&block);
  ASSERT_TRUE(s.Write(writer));
  // Four bytes of count and five of text, because the closing zero is streamed as well.
  EXPECT_EQ(block.GetSize(), 4u + 5u);
  DynamicString<char> back("old");
  MemReader reader(&block);
  ASSERT_TRUE(back.Read(reader));
  EXPECT_STREQ(back.GetText(), "name");
  EXPECT_EQ(back.GetCount(), 5);

  struct Case {
    std::vector<std::uint8_t> bytes;
    bool good;
  };
  // A count of 0 and a count of 1 with a lone zero are both good and both read as empty. In the
  // last case the text ends after one character, so the count would have to be 2, not 3.
  const Case cases[] = {
      {{0, 0, 0, 0}, true},
      {{1, 0, 0, 0, 0}, true},
      {{3, 0, 0, 0, 'a', 'b', 'c'}, false},  // no closing zero
      {{3, 0, 0, 0, 'a', 0, 0}, false},      // count is not length + 1
  };
  for (const Case& c : cases) {
    MemBlock stream;
    stream.LoadCopy(c.bytes.data(), c.bytes.size());
    DynamicString<char> text("previous");
    MemReader r(&stream);
    EXPECT_EQ(text.Read(r), c.good);
    // Good or refused, none of these streams leaves anything of the previous text.
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_TRUE(text.IsEmpty());
  }
}
