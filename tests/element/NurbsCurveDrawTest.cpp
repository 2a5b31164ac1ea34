// The curve's drawing, recorded by the fake viewport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element/CurveFixture.h"
#include "geom/RecordingVpt.h"

namespace {

using namespace curvefix;

int Count(const std::vector<std::string>& calls, const std::string& prefix) {
  int n = 0;
  for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
  return n;
}

std::vector<std::string> Texts(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, 7, "Text2D ") == 0) out.push_back(c.substr(7, c.find(' ', 7) - 7));
  return out;
}

TEST(CurveDraw, KnotValuesCountMultipleKnots) {
  auto m = TenPoints();
  // Cubic with a double knot at 0.5.
  auto c =
      Curve(*m, {Spline(*m, 3, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1})}, false);
  RecordingVpt vpt;
  c->DrawEdgeKnotValues(vpt, EdgTopo{-1, 0, 0}, 12, 3, nullptr);
  EXPECT_EQ(Texts(vpt.calls), (std::vector<std::string>{"4", "2", "4"}));
  ASSERT_EQ(vpt.calls.size(), 3u);
  EXPECT_NE(vpt.calls[1].find("Text2D 2 x 0.50 "), std::string::npos) << vpt.calls[1];
  EXPECT_NE(vpt.calls[0].find("Text2D 4 x 0.00 "), std::string::npos) << vpt.calls[0];

  // A periodic segment's range end is its start again: no label there.
  auto p = PeriodicChain(*m);
  RecordingVpt pv;
  p->DrawEdgeKnotValues(pv, EdgTopo{-1, 0, 0}, 12, 3, nullptr);
  EXPECT_EQ(Texts(pv.calls).size(), 4u);
  for (const std::string& call : pv.calls) EXPECT_EQ(call.find("1.00"), std::string::npos);

  // Lines carry no knot labels or marks.
  auto l = Curve(*m, {Line(*m, 0, 1)}, false);
  RecordingVpt lv;
  l->DrawEdgeKnotValues(lv, EdgTopo{-1, 0, 0}, 12, 3, nullptr);
  l->DrawEdgeKnots(lv, EdgTopo{-1, 0, 0}, 3, 2, nullptr);
  l->DrawEdgeStyled(lv, KnotTopo<double>{-1, 0, 0, -1, -1, 0.5}, "a", 2, 5, 3);
  EXPECT_TRUE(lv.calls.empty());
}

TEST(CurveDraw, KnotCrossesAndStyledMarks) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  RecordingVpt vpt;
  c->DrawEdgeKnots(vpt, EdgTopo{-1, 0, 1}, 3, 2, nullptr);
  // Knots 3 and 4 of {0,0,0,0,1,1,1,1}: two crosses of three lines, half
  // length 2 pixels of 0.1.
  ASSERT_EQ(vpt.calls.size(), 6u);
  EXPECT_EQ(vpt.calls[0], "Line3D 0.8 0 0 1.2 0 0 | 3");

  RecordingVpt styled;
  c->DrawEdgeStyled(styled, KnotTopo<double>{-1, 0, 1, -1, -1, 0.5}, "n=", 3, 4, 5);
  EXPECT_EQ(Count(styled.calls, "Line3D"), 3);
  ASSERT_EQ(Texts(styled.calls).size(), 1u);
  EXPECT_NE(styled.calls[3].find("Text2D n=3 x 0.50 "), std::string::npos) << styled.calls[3];
  // The record's knot index wins over its parameter.
  RecordingVpt byIndex;
  c->DrawEdgeStyled(byIndex, KnotTopo<double>{-1, 0, 1, -1, 4, 0.5}, nullptr, 1, 4, 5);
  ASSERT_EQ(byIndex.calls.size(), 3u);
  EXPECT_EQ(byIndex.calls[0], "Line3D 3.6 0 1 4.4 0 1 | 5");
}

TEST(CurveDraw, EdgesHullsAndIsoPoints) {
  auto m = TenPoints();
  auto c = OpenChain(*m);
  RecordingVpt vpt;
  c->Draw(vpt, 2, nullptr);
  // Two lines, and 8 steps per Greville interval of the cubic.
  EXPECT_EQ(Count(vpt.calls, "Line3D"), 1 + 3 * 8 + 1);

  RecordingVpt hull;
  c->DrawHull(hull, 4, 3);
  EXPECT_EQ(Count(hull.calls, "Point3D"), 8);
  EXPECT_EQ(Count(hull.calls, "Line3D"), 1 + 3 + 1);
  EXPECT_EQ(hull.calls[0], "Point3D 0 0 0 | 3 4");

  // Screen lines only for segments of more than two points.
  RecordingVpt lines;
  c->DrawHullLines(lines, 6, 2, 1, nullptr);
  ASSERT_EQ(lines.calls.size(), 3u);
  EXPECT_EQ(lines.calls[0], "Dotted2D 10 0 20 -10 | 6 2 1");
  auto p = PeriodicChain(*m);
  RecordingVpt plines;
  p->DrawHullLines(plines, 6, 2, 1, nullptr);
  EXPECT_EQ(plines.calls.size(), 3u);

  RecordingVpt iso;
  c->DrawIsoPoints(iso, 1, 2, nullptr);
  EXPECT_EQ(Count(iso.calls, "Point3D"), 2);

  RecordingVpt one;
  c->DrawEdge(one, EdgTopo{-1, 0, 0}, 2, "L", nullptr);
  EXPECT_EQ(Count(one.calls, "Line3D"), 1);
  EXPECT_EQ(Texts(one.calls), (std::vector<std::string>{"L"}));
}

}  // namespace
