// Outlines on which the skeleton's literal steps give a wrong roof: each
// must give a sound skeleton that passes every check.
#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixture.h"

namespace {

using namespace skelfix;

struct FaultCase {
  const char* name;
  Loop2 outline;
  double angle = kQuarter;
};

const FaultCase kFaults[] = {
    {"(1) two points on one side", {{0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 4}, {0, 4}}},
    {"(2) meeting on the base",
     {{0, 10}, {5, 5}, {5, 2}, {6, 4}, {9, 0}, {6, 8}}},
    {"(2) lines led below their start",
     {{7.44, 1.37},
      {3.75, 1.34},
      {1.4, 7.05},
      {-2.04, 0.78},
      {-7.88, 1.08},
      {-1.58, -1.65},
      {-4.74, -8.65},
      {0.4, -2.56},
      {6.7, -7.2},
      {3.17, -2.04},
      {8.37, -5.37},
      {3.08, -1.02}}},
    {"(3) reflex corners that split",
     {{9, 0}, {2, 4}, {4, 9}, {-4, 0}, {0, -7}, {0, -4}, {2, -8}, {1, 0}}},
    {"(4) three lines meet after a split",
     {{0, 0}, {3, 0}, {3, 2}, {4, 2}, {4, 4}, {3, 4}, {3, 5}, {0, 5}, {0, 2}, {1, 2}, {1, 1},
      {0, 1}}},
    {"(5) lone lineless slope after a split",
     {{0, 0}, {5, 0}, {5, 0.5}, {5, 1}, {2, 1}, {2, 3}, {5, 3}, {5, 4}, {0, 4}}},
    // The split of edge 3 from (1, 1) lands on the meeting of the lines from
    // (1, 4) and the wing's ridge at (2.5, 2.5, 1.5).
    {"(7) a split that coincides with a vertex event",
     {{0, 1}, {1, 1}, {1, 0}, {4, 0}, {4, 6}, {1, 6}, {1, 4}, {0, 4}}},
    // The lines from (3, 2), (5, 2) and (5, 4) meet at (4, 3, 1); after the
    // join of the first two the third finds its end there again.
    {"(7) a node searched again after a join",
     {{0, 2}, {3, 2}, {3, 0}, {5, 0}, {5, 2}, {6, 2}, {6, 0}, {8, 0}, {8, 5}, {6, 5}, {6, 4},
      {5, 4}, {5, 6}, {3, 6}, {3, 5}, {0, 5}}},
    // Near-parallel edges: the ridge from (1.93, 5.39) shares the split
    // point found by the line from (0.54, 5.82) and is itself one of the two
    // slopes that bound the split edge; splitting the ridge there linked it
    // back into the ring after it had left, and the ring broke.
    {"(8) a shared split point on the sharer's own edge",
     {{-9.6912310059418462e-07, 0.98746501592586333},
      {0.53859632977187033, 0.9874638478388873},
      {0.53859630830037053, 1.2438964328486963},
      {3.3215925310621044, 1.2438974651342414},
      {3.321591697648167, 2.7923253981697447},
      {5.3667375788188147, 2.7923247659105113},
      {5.3667381039632591, 5.533549918514014},
      {3.3215913901164602, 5.533550087026831},
      {3.3215910713536894, 6.783670405092848},
      {0.53859652939533087, 6.7836707227246809},
      {0.53859657138298733, 5.8219680605721615},
      {-2.212872449286127e-07, 5.8219690234092374}}},
    // The ridges along y = 4 at height 1 from (1, 4) and from (6, 4) lie on
    // one line. The hip from (2, 3) meets the first at (3, 4, 1), where the
    // second was handed that point too; the second then found (4, 4, 1)
    // nearer, and giving (3, 4, 1) up destroyed it for the two that meet
    // there: the first ridge ran on to (4, 4, 1) across the hip.
    {"(9) a point two lines still meet at, given up by a third",
     {{0, 3}, {2, 3}, {2, 2}, {5, 2}, {5, 3}, {6, 3}, {6, 0}, {7, 0}, {7, 7}, {6, 7}, {6, 6},
      {5, 6}, {5, 5}, {2, 5}, {2, 6}, {0, 6}}},
    // Edges 2, 6 and 10 lie on y = 5, one plane. The wings' lines meet at
    // (3.5, 4.5, 0.5) and (1.5, 4.5, 0.5), where runs pass through with
    // their outer planes one; no later event comes back to either point, so
    // edge 6 was never joined to the others and its face and theirs stayed
    // open.
    {"(10) runs passing through between coplanar edges",
     {{0, 0}, {7, 0}, {7, 5}, {4, 5}, {4, 6}, {3, 6}, {3, 5}, {2, 5}, {2, 6}, {1, 6}, {1, 5},
      {0, 5}}},
    // The lines from (7, 3), (8, 3) and (7, 4) meet at (7.5, 3.5, 0.5).
    // The first two join across the notch below; their outer planes (both
    // on y = 3) are one, so the join passes through without a new slope,
    // and the line from (7, 4) is left alone with that node. It lies inside
    // the extent of the joined y = 3 edge, but only a split nearer than the
    // slope's own end counted: the ring stopped.
    {"(11) a third line left alone at a join that passes through",
     {{0, 3}, {3, 3}, {3, 0}, {4, 0}, {4, 3}, {7, 3}, {7, 2}, {8, 2}, {8, 3}, {9, 3}, {9, 7},
      {8, 7}, {8, 5}, {7, 5}, {7, 4}, {4, 4}, {4, 7}, {3, 7}, {3, 6}, {0, 6}}},
    // Near-parallel edges: the ridge born at (4.73, 3.16) runs nearly level
    // and bounds edge 22. The line from (0, 2.57) met edge 22's plane at
    // (0.82, 3.38), lower than that ridge's start; the ridge's line, taken
    // down to that height, lay far off in plan, so the edge's extent seemed
    // to hold the point, and the split, below the ring's own height, made
    // lines cross.
    {"(12) a split below the start of the slopes around its edge",
     {{-9.1553304266758792e-07, 2.5693493006491446}, {0.60558365652465851, 2.5693475515430202},
      {0.60558272494306564, 1.4312614314103078}, {3.4133004530485973, 1.4312619543349563},
      {3.4133016642141141, 2.1274534005624068}, {5.1492631676372191, 2.1274538646905317},
      {5.1492619194010718, 1.6866318039560286}, {5.7705978712671842, 1.6866321913909783},
      {5.7705971354436914, 2.2677841556390517}, {6.3420821412953146, 2.2677835646994255},
      {6.3420822501001339, 1.5554799374561341}, {8.3295497609976596, 1.5554800431851155},
      {8.3295502374308068, 0.66907149162612101}, {9.5560502434286878, 0.66907105415378854},
      {9.5560487537281702, 5.6162026444070143}, {8.3295501226407271, 5.6162017057889742},
      {8.3295508789316202, 5.452993661537076}, {6.3420821448099618, 5.4529943216936667},
      {6.3420813360736581, 5.2845576491433421}, {5.7705971671985417, 5.2845585615267563},
      {5.7705982466870305, 6.3882933600320744}, {5.1492630195227802, 6.388293337644213},
      {5.1492619267437671, 4.200234484932893}, {3.4133012576817179, 4.200234857320055},
      {3.4133009030786745, 6.0725876375568131}, {0.60558392930614291, 6.0725892494056035},
      {0.60558451975903738, 6.688548068577397}, {-1.6033231807033139e-07, 6.6885470605379478}}},
    // Near-parallel edges: edges 1 and 9 lie on nearly one line and are
    // joined once the wing between them has gone. The middle column's
    // ridge from (4.24, 2.97) runs level at 1.47, where the lines from
    // (5.71, 2.84) and (5.71, 6.19) reach it. The ridge's line met edge 9's
    // plane, its own face's, at a point far along it, and took that as a
    // split: its end never met the line from (5.71, 2.84), and the ring
    // stopped.
    {"(13) a split of a plane the slope itself bounds",
     {{8.1107364036108087e-07, 2.9466809652664421}, {2.7638424627623461, 2.9466809738183972},
      {2.7638414075802733, 1.5010474927256108}, {5.7087196925395505, 1.5010483826861156},
      {5.7087192657970078, 2.8359874703431336}, {7.9420918067488921, 2.8359885656069448},
      {7.9420918991312019, 6.1889385450026779}, {5.7087197492041346, 6.1889382902264449},
      {5.7087184052852491, 6.8290514765561836}, {2.7638415482070577, 6.8290524508913526},
      {2.7638427387275528, 4.4972756449688678}, {-1.2853073749095544e-07, 4.4972756627085202}}},
    // Near-parallel edges: edges 1 and 9 lie on nearly one line, joined
    // once the wing between them has gone. The line from (0.97, 2.31)
    // splits edge 8 at (2.19, 3.53, 1.22), 2e-5 beside the line from
    // (0.97, 4.75): the split's first slope, between edges 1 and 8, and
    // that line, between 8 and 9, are one line, and their meeting came out
    // far up it, across the roof.
    {"(14) a split beside a line leaves two slopes on one line",
     {{-6.2431608053429609e-07, 2.4055677868748671}, {0.96960532401357957, 2.4055674748774614},
      {0.96960389884176346, 2.3096106681427817}, {3.8642402091865664, 2.3096092499109728},
      {3.864239842900298, 0.18226295401976994}, {6.1697358313615256, 0.18226200313831281},
      {6.1697357548552709, 4.2053990189875607}, {3.86424054296935, 4.2053990438136104},
      {3.864240168476595, 4.75482988083421}, {0.96960402205588603, 4.7548288877911702},
      {0.96960498471438616, 4.0288367470114057}, {7.8079221660365416e-07, 4.0288368400145576}}},
    // Edges 3 and 7 lie on nearly one line. The ridges of the right column
    // from its two ends both run level between edges 3 (or 7) and 5 at
    // 1.25: one line, whose two slopes overlapped instead of meeting.
    {"(14) two level ridges on one line",
     {{-8.4411916984549449e-07, 1.3647817362153771}, {0.69485160601554796, 1.3647826008570216},
      {0.69485114713322771, 2.5667617280196966}, {1.251367370663893, 2.5667601674628471},
      {1.2513674110491384, 0.22592502619315855}, {3.7450899102799915, 0.22592580283486544},
      {3.7450894010114824, 4.8607876454761056}, {1.2513669020571945, 4.8607872470133433},
      {1.2513675024082744, 4.8002107734836112}, {0.69485118987917449, 4.8002104371439076},
      {0.69485130107044446, 5.7041423314082822}, {8.735487240413114e-07, 5.7041434793138412}}},
    // The same at 65.6 degrees: the level ridge's two starts differ in
    // height by more than t, yet it is level, and neither start is where
    // the other slope's line arrives.
    {"(14) a level ridge on one line between steep faces",
     {{-8.9770922777209119e-07, 2.2066445141753204}, {0.62786427926287902, 2.2066459598359942},
      {0.62786273049058317, 2.0256965088732155}, {1.1596595976890121, 2.025695457677263},
      {1.1596595934947527, 0.44890201571333849}, {3.9625666194848796, 0.44890169596768675},
      {3.962565883597013, 6.7057898283325503}, {1.1596589771407795, 6.7057892109474171},
      {1.1596579945525132, 6.7120818514095451}, {0.62786408285628115, 6.7120824236413004},
      {0.62786412723050755, 4.4403306452132263}, {9.4891343103789037e-07, 4.4403306502270494}},
     1.1445700651488384},
    // A star of 70 spikes: opposite spikes' edges are nearly parallel, and
    // near the centre faces of two such edges are joined (within 1 degree)
    // while each bounding slope keeps its own edge's plane. The line from
    // the inner corner at (1.90, 0.62) reached the joined face of edges 10
    // and 79 on edge 79's plane, inside the face, but only edge 10's plane
    // was tried, which it met outside: it never split the face, and a ring
    // of three was left whose meeting lay below its slopes' starts.
    {"(15) a joined face split on the plane of either of its edges",
     roofol::Star(1, 70, 4, 9, false), 0.5441276904433365},
    // A star of 110 spikes at 16.5 degrees: near the centre a run of three
    // slopes passes through (its outer planes, of nearly parallel edges of
    // opposite spikes, are one within 1 degree) and leaves a ring of one
    // slope between the two faces it has just joined. That slope had no end
    // to find, and its ring stopped.
    {"(16) a pass-through that leaves one slope",
     roofol::Star(3, 110, 4, 9, false), 0.28877369343677534},
    // Ten columns, every vertex moved by less than t / 10. The column from
    // x = 9.81 to 12.02 collapses at 1.0924 into a ridge that is level but
    // for the jitter, where lines from both of its sides arrive within 2t
    // of one another in height. The ridge's line, taken 1.5t above its
    // start, lay some ten units along it: the tiny edge 11 it bounds
    // seemed to reach that far, a line split it there, and lines crossed.
    {"(17) a nearly level ridge bounding its edge far beyond its end",
     roofol::Jittered(roofol::Orthogonal(1255, 10, false), 1255, kTol / 10), 0.78079715730136201},
    // Seventeen columns on a grid with points on some sides, at 73 degrees:
    // many lines meet at single points. A split point found by one line was
    // shared by three others that end there; the split no longer held, and
    // each search of that line gave back the same point, still a split, so
    // the loop searched it again until its steps ran out.
    {"(18) a shared split point that no longer splits",
     roofol::WithSidePoints(roofol::Orthogonal(1883, 17, true), 1883), 1.278643706113191},
    // Twenty-two columns, every vertex moved by less than t / 10. The last
    // two slopes of a ring lie between the same two faces, on one line
    // that rises a little between their starts (more than 2t, less than
    // 1e-3 per unit of plan): midway between the starts lay lower than the
    // higher start by more than t, neither slope could take it, and the
    // ring stopped.
    {"(19) two slopes on one slowly rising line",
     roofol::Jittered(roofol::Orthogonal(2465, 22, false), 2465, kTol / 10), 1.1330494799445079},
};

TEST(RoofSkeletonFaults, EveryFaultOutlineGivesASoundSkeleton) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    SkelRun run;
    run.Build(c.outline, {c.angle});
    EXPECT_EQ(Check(run), "") << Describe(c.outline) << "\n" << Dump(run);
  }
}

// A ring that stops leaves the rings below it on the stack to be finished:
// a star of 114 spikes at 16.5 degrees, on which a ring near the centre
// still stops.
TEST(RoofSkeletonFaults, AStoppedRingEndsOnlyItself) {
  const Loop2 outline = roofol::Star(3, 114, 4, 9, false);
  SkelRun run;
  run.Build(outline, {0.28877369343677534});
  ASSERT_GE(run.result.ringsStopped, 1) << Describe(outline);
  EXPECT_GT(run.result.ringsMade, run.result.ringsStopped + 1);
  EXPECT_EQ(run.result.ringsClosed, run.result.ringsMade - run.result.ringsStopped);
}

}  // namespace
