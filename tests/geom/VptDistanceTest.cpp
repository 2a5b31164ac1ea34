// The viewport's length text: the shortest %g form, recorded by the fake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geom/RecordingVpt.h"

namespace {

TEST(VptDistance, ShortestDecimalFormRecorded) {
  struct Case {
    double d;
    const char* text;
  };
  const Case cases[] = {
      {2.5, "2.5"}, {0.1, "0.1"}, {1234567.0, "1.23457e+06"}, {-3, "-3"}, {1.0 / 3.0, "0.333333"},
      {0, "0"}};
  RecordingVpt vpt;
  vpt.GetTextStream() << "a label in the making";
  for (const Case& c : cases) EXPECT_EQ(std::string(vpt.FormatDistance(c.d)), c.text) << c.d;
  // The label stream is the caller's and keeps its contents.
  EXPECT_EQ(vpt.GetTextStream().str(), "a label in the making");
  ASSERT_EQ(vpt.calls.size(), 6u);
  EXPECT_EQ(vpt.calls[0], "FormatDistance 2.5 |");
}

}  // namespace
