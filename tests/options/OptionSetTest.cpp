// The whole option set in one holder: one block of every option block class,
// written and read back at the current format version and at an older one,
// and every cut of its stream refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cell/StreamBytes.h"
#include "options/OptionHolder.h"

namespace {

TEST(OptionSet, HolderRoundTripsAtBothVersions) {
  ASSERT_TRUE(RegisterOptionHolder());
  TestOptionSet holder;
  SpoilValues(holder);
  const std::vector<std::uint8_t> bytes = WriteCell(holder);
  for (double version : {2027.0, 2026.0}) {
    TestOptionSet back;
    back.ClearChangedRec();
    ASSERT_TRUE(ReadCell(back, bytes, version, 61)) << version;
    EXPECT_EQ(ValueDiff(back, holder), "") << version;
    EXPECT_TRUE(back.IsChanged()) << version;
    EXPECT_EQ(WriteCell(back), bytes) << version;
  }
  // The defaults are not what was written: a read that dropped entries
  // would show here.
  TestOptionSet fresh;
  EXPECT_NE(ValueDiff(fresh, holder), "");
}

// Every cut short of the whole stream is refused (two tests, so that the
// long loops run side by side).
void ExpectEveryProperPrefixFails(double version) {
  ASSERT_TRUE(RegisterOptionHolder());
  TestOptionSet holder;
  SpoilValues(holder);
  const std::vector<std::uint8_t> bytes = WriteCell(holder);
  TestOptionSet back;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<std::uint8_t> cut(bytes.begin(),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_FALSE(ReadCell(back, cut, version, 1 << 14)) << n;
  }
}

TEST(OptionSet, EveryProperPrefixFailsAtTheCurrentVersion) {
  ExpectEveryProperPrefixFails(2027.0);
}

TEST(OptionSet, EveryProperPrefixFailsAtAnOlderVersion) {
  ExpectEveryProperPrefixFails(2026.0);
}

}  // namespace
