// The element blocks, pick lines and model dump of the diagnostic log,
// against lines written out from their formats.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "element/CurSurface.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/NurbsLog.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"
#include "geom/BSeg3.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "support/RecordingLog.h"

namespace {

using Lines = std::vector<std::string>;
// Every element and segment block opens with this line of 70 dashes; the point section of the
// model dump uses a shorter one of 54.
const std::string kRule(70, '-');

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Each number serves as both point index and x coordinate, so the logged text follows from a and b
// alone. The caller must hand the raw pointer to an owner, here a curve's segment list.
LSeg3<double>* Line(int a, int b) {
  auto* line = new LSeg3<double>(Vec3<double>{1.0 * a, 0, 0}, Vec3<double>{1.0 * b, 0, 0});
  line->start.index = a;
  line->end.index = b;
  return line;
}
// The text expected for Line(a, b). Box is 1 because a line built from two positions already has a
// valid box, unlike the splines below, which log Box 0. The Id was never set, so it prints as -1.
Lines LineBlock(int a, int b) {
  return {kRule, "LSEG Id -1, Box 1", "Pnt [" + std::to_string(a) + " " + std::to_string(b) + "]",
          "P    <" + std::to_string(a) + ".00,0.00,0.00> <" + std::to_string(b) +
              ".00,0.00,0.00>"};
}

// A closed loop of lines through the listed points.
NurbsCurve* Loop(std::initializer_list<int> ids) {
  auto* curve = new NurbsCurve();
  const std::vector<int> v(ids);
  for (std::size_t i = 0; i < v.size(); ++i)
    curve->segments.Append(Line(v[i], v[(i + 1) % v.size()]));
  return curve;
}
// Repeats the wrap-around of Loop(), so the same ids given to both yield matching geometry and
// text.
Lines LoopBlocks(std::initializer_list<int> ids) {
  const std::vector<int> v(ids);
  Lines all;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Lines b = LineBlock(v[i], v[(i + 1) % v.size()]);
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

}  // namespace

TEST(ElementLog, CurveWritesEachSegmentKindThenAnEmptyLine) {
  NurbsCurve curve;
  curve.segments.Append(Line(0, 1));
  auto* spline = new BSeg3<double>();
  spline->SetPointCount(2);
  spline->points[0].SetAt(Vec3<double>{1, 0, 0}, 1);
  spline->points[1].SetAt(Vec3<double>{2, 0, 0}, 2);
  // Degree 1 over 2 points needs 2 + 1 + 1 = 4 knots, which the log prints as 0 0 1 1.
  spline->knots.Init(1, false, 2);
  // A set Id here contrasts with the arc, whose unset one prints as -1.
  spline->Id = 6;
  curve.segments.Append(spline);
  auto* arc = new NSeg3<double>();
  arc->SetPointCount(2);
  arc->points[0].SetAt(Vec3<double>{2, 0, 0}, 2);
  arc->points[1].SetAt(Vec3<double>{3, 0, 0}, 3);
  arc->knots.Init(1, false, 2);
  curve.segments.Append(arc);
  RecordingLog log;
  // The number in the heading is this argument, not a field of the curve. The one empty line comes
  // after the last segment, not after each.
  curve.WriteLog("scene", 4);
  EXPECT_EQ(log.Lines("scene.log"),
            Join({{kRule, "Cur 4,"},
                  LineBlock(0, 1),
                  {kRule, "BSEG Id 6, Closed 0, Degree 1, Box 0", "PRef  [2]  1  2",
                   "Deg1, [4] 0.00 0.00 1.00 1.00", "Iso Raw: , "},
                  {kRule, "NSEG Id -1, Closed 0, Degree 1, Box 0, Arcs 0", "PRef  [2]  2  3",
                   "Deg1, [4] 0.00 0.00 1.00 1.00", "Iso Raw: , "},
                  {""}}));
}

TEST(ElementLog, FacesWriteCornersMaterialAndUvOnlyWhenACornerHasARange) {
  Triangle tri;
  for (int i = 0; i < 3; ++i) tri.pnt[i].index = 10 + i;
  tri.matI = 2;
  Quad quad;
  for (int i = 0; i < 4; ++i) quad.pnt[i].index = i;
  // One corner with a range is enough for the duv line, which then lists all four; corners without
  // a range appear as -1(0).
  quad.pnt[2].uvFirst = 5;
  quad.pnt[2].uvCount = 1;
  // Both faces write to the same log name, so one recorder checks that their blocks follow each
  // other, with an empty line closing each.
  RecordingLog log;
  tri.WriteLog("t", 1);
  quad.WriteLog("t", 2);
  EXPECT_EQ(log.Lines("t.log"),
            (Lines{kRule, "Tri 1\tpnt[10, 11, 12]\tMat:2", "", kRule,
                   "Quad 2 pnt[0, 1, 2, 3]\tMat:-1",
                   "Quad 2 duv[-1(0), -1(0), 5(1), -1(0)]", ""}));
  tri.pnt[1].uvFirst = 0;
  tri.pnt[1].uvCount = 2;
  // A new recorder starts empty, so the lines count from the second write alone: 0 is the rule, 1
  // the corners, 2 the duv line.
  RecordingLog uv;
  tri.WriteLog("t", 1);
  EXPECT_EQ(uv.Lines("t.log").at(2), "Tri 1 duv[-1(0), 0(2), -1(0)]");
}

TEST(ElementLog, IslandWritesRingsCornersAndCornerUv) {
  // A square with a triangular hole.
  PolygonIsland island;
  // Each interval is a first corner and a count into refs: the outer ring takes corners 0 to 3,
  // the hole 4 to 6. The log prints them as 0(4) and 4(3).
  island.loops.Add(Interval{0, 4});
  island.loops.Add(Interval{4, 3});
  island.refs.SetCount(7);
  for (int i = 0; i < 7; ++i) island.refs[i].index = 20 + i;
  island.matI = 1;
  RecordingLog log;
  island.WriteLog("t", 3);
  EXPECT_EQ(log.Lines("t.log"),
            (Lines{kRule, "POL 3\tMat:1", "Island-Holes: [2] 0(4) 4(3)",
                   "Pnt:[[7] 20 21 22 23 24 25 26]", ""}));
  island.refs[6].uvFirst = 3;
  island.refs[6].uvCount = 1;
  RecordingLog uv;
  island.WriteLog("t", 3);
  EXPECT_EQ(uv.Lines("t.log").at(4),
            "duv:[-1(0) -1(0) -1(0) -1(0) -1(0) -1(0) 3(1) ]");
}

TEST(ElementLog, CurveSurfaceWritesTheIslandThenNumberedHoles) {
  // A single loop gets the island heading and no hole heading.
  CurSurface one;
  one.loops.Append(Loop({0, 1, 2}));
  RecordingLog log;
  one.WriteLog("t", 0);
  EXPECT_EQ(log.Lines("t.log"),
            Join({{kRule, "FSur 0\tMat:-1", "--- island ---"}, LoopBlocks({0, 1, 2}), {""}}));

  CurSurface three;
  three.matI = 4;
  // Loop 0 is the island and the later loops are holes, so hole numbers start at 1 and equal the
  // loop index.
  three.loops.Append(Loop({0, 1, 2, 3}));
  three.loops.Append(Loop({4, 5}));
  three.loops.Append(Loop({6, 7}));
  RecordingLog holes;
  three.WriteLog("t", 9);
  EXPECT_EQ(holes.Lines("t.log"),
            Join({{kRule, "FSur 9\tMat:4", "--- island ---"},
                  LoopBlocks({0, 1, 2, 3}),
                  {"--- hole 1 ---"},
                  LoopBlocks({4, 5}),
                  {"--- hole 2 ---"},
                  LoopBlocks({6, 7}),
                  {""}}));

  // Without loops even the island heading is left out; only the rule, the element line and the
  // closing empty line remain.
  CurSurface none;
  RecordingLog empty;
  none.WriteLog("t", 0);
  EXPECT_EQ(empty.Lines("t.log"), (Lines{kRule, "FSur 0\tMat:-1", ""}));
}

TEST(ElementLog, PickRecordsWriteTheirLinesWithTheUnsetMarker) {
  // m_UisoI, m_VisoI and m_tU keep their defaults, which the expected line shows as -1, -1 and the
  // unset marker.
  GSurPick grid;
  grid.m_UpntI = 1;
  grid.m_VpntI = 2;
  grid.m_tV = 0.5;
  grid.surfI = 3;
  grid.t = 0.25;
  struct Case {
    const char* what;
    std::unique_ptr<GeomPick> pick;
    Lines expected;
  };
  // The freeform and planar picks write their own line first and then the common SurfPick line.
  // DBL_MAX prints as 0.00ERR, also for a single coordinate. Values are rounded to two decimals,
  // 0.126 to 0.13, but the polygon's position has six.
  Case cases[] = {
      {"curve, unset parameter", std::make_unique<CurPick>(1, 2, 3, DBL_MAX),
       {"CurPick: m_cur=1 m_seg=2 m_segpntI=3 m_t=0.00ERR"}},
      {"curve", std::make_unique<CurPick>(1, 2, -1, -1.5),
       {"CurPick: m_cur=1 m_seg=2 m_segpntI=-1 m_t=-1.50"}},
      {"surface", std::make_unique<ESurPick>(4, 0, 2, 1, 0.126),
       {"SurfPick: surfI=4 ih=0 edgI=2 edgpntI=1 t=0.13"}},
      {"freeform", std::make_unique<GSurPick>(grid),
       {"NSurfPick: m_UpntI=1 m_VpntI=2 m_UisoI=-1 m_VisoI=-1 m_tU=0.00ERR m_tV=0.50",
        "SurfPick: surfI=3 ih=-1 edgI=-1 edgpntI=-1 t=0.25"}},
      {"planar", std::make_unique<FSurPick>(5, 1, -1, -1, DBL_MAX, Vec3<double>{1, DBL_MAX, -2}),
       {"FSurfPick: m_pos=[1.00,0.00ERR,-2.00]",
        "SurfPick: surfI=5 ih=1 edgI=-1 edgpntI=-1 t=0.00ERR"}},
      {"polygon", std::make_unique<PolPick>(6, 0, 3, 0, 0.75, Vec3<double>{1, 2.5, -3}),
       {"PolPick: polI=6 polIh=0 poledgI=3 edgpntI=0 t=0.75 pntpos=[1.000000,2.500000,-3.000000]"}},
      {"point", std::make_unique<PntPick>(42), {"PntPick: pntI=42"}},
  };
  // By reference, because a Case holds a unique_ptr and cannot be copied.
  for (const Case& c : cases) {
    RecordingLog log;
    c.pick->WriteLog("p");
    EXPECT_EQ(log.Lines("p.log"), c.expected) << c.what;
  }
}

TEST(ModelLog, SectionsHoldPointsUvEntriesElementsAndNames) {
  Nurbs model;
  model.points.points.Add(Pnt<double>::New(1, 2, 3), 0);
  Pnt<double> withUv = Pnt<double>::New(-0.5, 0.126, 1e3);
  // Entries 0 and 1 belong to this point, logged as "cuv 0(2)". Point 0 has no range and so gets
  // no such line.
  withUv.firstUv = 0;
  withUv.uvCount = 2;
  model.points.points.Add(withUv, 0);
  model.points.uvs.Add(PntUv<double>{0, 0.25, 0.75}, 0);
  model.points.uvs.Add(PntUv<double>{1, 1, -1}, 0);
  auto* tri = new Triangle(&model);
  // Gives the corners 0, 1, 0, which stay inside the table of two points.
  for (int i = 0; i < 3; ++i) tri->pnt[i].index = i % 2;
  model.elements.Append(tri);
  model.materialNames.Append(new DynamicString<char>("Wood"));
  // A null name still takes its number in the list and prints as "1 " with nothing after it.
  model.materialNames.Append(nullptr);
  RecordingLog log;
  DumpNurbsLog(model, "scene");
  const std::string rule71(71, '=');
  // Five lines with the title at offset 2, which fixes the indices checked at the end: the point
  // section has 6 lines, so the second title is at 5 + 6 + 2 = 13.
  auto header = [&](const char* title) { return Lines{"", rule71, title, rule71, ""}; };
  const Lines expected = Join({
      header("    Points Points Points Points Points Points Points Points Points     "),
      {"Pnt 0 pos[1.00, 2.00, 3.00]", "Pnt 1 pos[-0.50, 0.13, 1000.00]", "Pnt 1\tcuv 0(2)",
       std::string(54, '-'), "Uv 0\t- MapI 0 [0.25, 0.75]", "Uv 1\t- MapI 1 [1.00, -1.00]"},
      header("    Elements Elements Elements Elements Elements Elements Elements     "),
      {kRule, "Tri 0\tpnt[0, 1, 0]\tMat:-1", ""},
      // No UV map names: the next header follows at once.
      header("    UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps    "),
      header("      Materials Materials Materials Materials Materials Materials      "),
      {"0 Wood", "1 "},
  });
  EXPECT_EQ(log.Lines("scene.log"), expected);
  for (const std::size_t title : {2u, 13u, 21u, 26u}) EXPECT_EQ(expected[title].size(), 71u);
}

TEST(ModelLog, EmptyModelWritesEveryHeaderAndThePointRule) {
  Nurbs model;
  RecordingLog log;
  DumpNurbsLog(model, "scene");
  const Lines lines = log.Lines("scene.log");
  // Four headers of 5 lines plus the rule of the point section make 21. The rule follows the first
  // header, at index 5, so the next title is at 6 + 2 = 8.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[5], std::string(54, '-'));
  EXPECT_EQ(lines[8], "    Elements Elements Elements Elements Elements Elements Elements     ");
  EXPECT_EQ(lines[18], "      Materials Materials Materials Materials Materials Materials      ");
}
