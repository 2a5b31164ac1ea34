// The segment blocks and knot lines of the diagnostic log, against lines
// written out from their formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "support/RecordingLog.h"

namespace {

using Lines = std::vector<std::string>;
// 70 hyphens, expected as the first line of each segment block. A knot dump written on its own has
// no such line.
const std::string kRule(70, '-');

// Works for both spline types, since it touches just the points and knots they have in common.
// Point i lands on (i, 0.5 * i, 0) and carries ids[i] as its reference index. Bounds are not
// updated here, so a block logged straight afterwards shows Box 0.
template <class S>
void Fill(S& seg, int degree, const std::vector<double>& knots, const std::vector<int>& ids) {
  seg.SetPointCount(static_cast<int>(ids.size()));
  for (int i = 0; i < seg.GetPointCount(); ++i)
    seg.points[i].SetAt(Vec3<double>{1.0 * i, 0.5 * i, 0}, ids[static_cast<std::size_t>(i)]);
  seg.knots.Clear();
  for (double k : knots) seg.knots.Add(k);
  seg.knots.degree = degree;
}

}  // namespace

TEST(SegLog, LineWritesIdsEndsAndTheUvLineOnlyWhenAnEndHasARange) {
  LSeg3<double> line(Vec3<double>{1, 2, 3}, Vec3<double>{4.5, -5.25, 6});
  line.start.index = 3;
  line.end.index = 7;
  line.Id = 4;
  RecordingLog log;
  line.WriteLog("t", 0);
  EXPECT_EQ(log.Lines("t.log"),
            (Lines{kRule, "LSEG Id 4, Box 1", "Pnt [3 7]",
                   "P    <1.00,2.00,3.00> <4.50,-5.25,6.00>"}));
  // A range on one end is enough to bring in the duv line. The start, left alone, still appears
  // there as -1(0).
  line.end.uvFirst = 2;
  line.end.uvCount = 3;
  // The constructor left a valid box, hence Box 1 in the first block. Invalidating it changes that
  // flag alone; the coordinates are still written.
  line.box.Invalidate();
  // A new recorder, so the lines compared are those of the second block alone.
  RecordingLog again;
  line.WriteLog("t", 0);
  EXPECT_EQ(again.Lines("t.log"),
            (Lines{kRule, "LSEG Id 4, Box 0", "Pnt [3 7]", "duv [-1(0), 2(3)]",
                   "P    <1.00,2.00,3.00> <4.50,-5.25,6.00>"}));
}

TEST(SegLog, SplineBlocksWriteClosedFlagReferencesAndKnots) {
  struct Case {
    const char* what;
    int degree;
    std::vector<double> knots;
    std::vector<int> ids;
    Lines expected;
  };
  // Closed is 0 only when the knots are clamped at both ends. The cubic repeats its end values
  // degree + 1 = 4 times and gets 0. Knots 0 0 1 2 of degree 1 are clamped at the start but not at
  // the end, so they get 1. With no points, PRef has no count, and with no knots the degree line
  // stops after its comma.
  const std::vector<Case> cases = {
      {"clamped cubic", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 1, 2, 3},
       {kRule, "BSEG Id -1, Closed 0, Degree 3, Box 0", "PRef  [4]  0  1  2  3",
        "Deg3, [8] 0.00 0.00 0.00 0.00 1.00 1.00 1.00 1.00", "Iso Raw: , "}},
      {"unclamped quadratic", 2, {0, 1, 2, 3, 4, 5}, {5, 6, 7},
       {kRule, "BSEG Id -1, Closed 1, Degree 2, Box 0", "PRef  [3]  5  6  7",
        "Deg2, [6] 0.00 1.00 2.00 3.00 4.00 5.00", "Iso Raw: , "}},
      {"clamped at the start only", 1, {0, 0, 1, 2}, {0, 1},
       {kRule, "BSEG Id -1, Closed 1, Degree 1, Box 0", "PRef  [2]  0  1",
        "Deg1, [4] 0.00 0.00 1.00 2.00", "Iso Raw: , "}},
      // Too short for its degree: not indexed, counted as not clamped.
      {"two knots of degree 3", 3, {0, 0}, {}, {kRule, "BSEG Id -1, Closed 1, Degree 3, Box 0",
                                                "PRef  ", "Deg3, [2] 0.00 0.00", "Iso Raw: , "}},
      {"empty", -1, {}, {}, {kRule, "BSEG Id -1, Closed 1, Degree -1, Box 0", "PRef  ", "Deg-1, ",
                             "Iso Raw: , "}},
  };
  for (const Case& c : cases) {
    BSeg3<double> seg;
    Fill(seg, c.degree, c.knots, c.ids);
    RecordingLog log;
    seg.WriteLog("t", 5);
    EXPECT_EQ(log.Lines("t.log"), c.expected) << c.what;
  }
}

TEST(SegLog, RationalBlockWritesWeightsUvAndTheArcTableCount) {
  NSeg3<double> seg;
  Fill(seg, 2, {0, 0, 0, 1, 1, 1}, {0, 1, 2});
  seg.points[1].w = 0.70710678118654752;
  // The suffixes are independent: point 1 shows only its weight, rounded to <0.71>, point 2 only
  // its range, as -4(1) and a space. Point 0 has neither and prints as a bare index.
  seg.points[2].uvFirst = 4;
  seg.points[2].uvCount = 1;
  seg.Id = 9;
  seg.UpdateBounds();
  RecordingLog log;
  seg.WriteLog("t", 0);
  EXPECT_EQ(log.Lines("t.log"),
            (Lines{kRule, "NSEG Id 9, Closed 0, Degree 2, Box 1, Arcs 0",
                   "PRef  [3]  0  1<0.71>  2-4(1) ", "Deg2, [6] 0.00 0.00 0.00 1.00 1.00 1.00",
                   "Iso Raw: , "}));
  // A length query builds the table the block counts.
  seg.Length();
  // Without this check the comparison below would also pass with a table that stayed empty, as
  // both sides would say Arcs 0.
  ASSERT_GT(seg.lengthTable.GetCount(), 0);
  RecordingLog after;
  seg.WriteLog("t", 0);
  // Entry 1 is the header, just after the rule. at() throws if the block is shorter, so the test
  // fails instead of reading past the end.
  EXPECT_EQ(after.Lines("t.log").at(1),
            "NSEG Id 9, Closed 0, Degree 2, Box 1, Arcs " +
                std::to_string(seg.lengthTable.GetCount()));
}

TEST(SegLog, KnotDumpPrefixesTheDegreeLine) {
  BKnot<double> k;
  // Two points of degree 1, not periodic, give 2 + 1 + 1 = 4 knots: 0 0 1 1.
  k.Init(1, false, 2);
  RecordingLog log;
  k.Dump("t", "V");
  // A null prefix drops the separating space as well, and this dump is appended after the first in
  // the same log.
  k.Dump("t", nullptr);
  EXPECT_EQ(log.Lines("t.log"),
            (Lines{"V Deg1, [4] 0.00 0.00 1.00 1.00", "Iso Raw: , ",
                   "Deg1, [4] 0.00 0.00 1.00 1.00", "Iso Raw: , "}));
}
