// The debug displays on a recording viewport: dispatch and segment labels,
// test sources with their noise, and the tree levels. Expected points come
// from the test's own copy of the random rule and plain segment formulas;
// the viewport maps world (x, y) to screen (10x, -10y), one pixel being 0.1
// world units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "c4d/NurbsDebug.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/DblCell.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "geom/BBtree.h"
#include "geom/CSys.h"
#include "geom/RecordingVpt.h"
#include "ops/ModelFixtures.h"
#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"
#include "support/NurbsDebugRig.h"
#include "surface/GSur.h"
#include "surface/SurTree.h"

namespace {

using curvefix::V3;
using debugrig::Rig;
using debugrig::RefRandom;
using Calls = std::vector<std::string>;

// A call shorter than the prefix simply does not match, since compare clips the range to the
// string's length.
Calls Starting(const Calls& calls, const std::string& prefix) {
  Calls out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

// The recorded line of a label drawn centred at world point p.
std::string CentredLabel(const std::string& text, const V3& p) {
  // The z of p has no effect, as the screen point depends on x and y alone: (1, 2, 5) is expected
  // at (10, -20).
  return CallLine("Text2D " + text, {p.x * 10, -p.y * 10}, {8, 0, 4});
}

// Exact at u = 0, but at u = 1 the result may differ from b by rounding, so tests that want the
// end itself compare with the point.
V3 Lerp(const V3& a, const V3& b, double u) { return a + (b - a) * u; }

// A curve over TenPoints: line 0-1, cubic 1-2-3-4, line 4-5, line 5-6 with
// the given ids and flag words.
std::unique_ptr<Nurbs> FlaggedChain(const std::vector<std::pair<int, int>>& idFlags) {
  std::unique_ptr<Nurbs> m = curvefix::TenPoints();
  std::unique_ptr<NurbsCurve> c = curvefix::Curve(
      *m,
      {curvefix::Line(*m, 0, 1), curvefix::Cubic(*m, 1, 2, 3, 4), curvefix::Line(*m, 4, 5),
       curvefix::Line(*m, 5, 6)},
      false);
  // Each pair is a segment's Id and its flag word, in chain order. A shorter list leaves the
  // remaining segments as they were built, and an empty one leaves all four; more than four pairs
  // would index past the segments.
  for (std::size_t i = 0; i < idFlags.size(); ++i) {
    c->GetSegments()[static_cast<std::int32_t>(i)]->Id = idFlags[i].first;
    c->GetSegments()[static_cast<std::int32_t>(i)]->tag0 = idFlags[i].second;
  }
  m->elements.Append(c.release());
  return m;
}

TEST(NurbsDebugLabels, TagTextsFollowTheBitTableAndItsOrder) {
  struct Case {
    std::int32_t flags;
    const char* text;
  };
  // The value 0x18 is 0x8 and 0x10 together and so gives two names. Bit 0x100 has no name and adds
  // nothing, and -1 sets every bit, so it lists each name once and shows that the other unnamed
  // bits are skipped too.
  const Case cases[] = {
      {0x18, " fsur_elemedg branch"},
      {0x200001, " gsur_edg extended"},
      {0x100, ""},
      {0, ""},
      {0x7 | 0x20 | 0x40 | 0x80, " gsur_edg gsur_isoU gsur_isoV oseg wall_out wall_in"},
      {0x400 | 0x800 | 0x1000 | 0x2000, " div_srcseg rcorn optim_seletp"},
      {-1,
       " gsur_edg gsur_isoU gsur_isoV fsur_elemedg branch oseg wall_out wall_in div_srcseg rcorn"
       " optim_seletp extended"},
  };
  for (const Case& c : cases) {
    // Starts with a text already in place, because the tag names are appended to it, each with a
    // leading space, and must not replace it.
    DynamicString<char> text("x");
    cinema::GetElemTagText(c.flags, text);
    EXPECT_EQ(std::string(text.GetText()), std::string("x") + c.text) << c.flags;
  }
}

// A label needs a nonzero flag word, not a named flag: the third segment has only the unnamed bit
// 0x100 and still shows its id "2", while the fourth has flags 0 and shows nothing.
TEST(NurbsDebugLabels, DefaultsLabelOnlyFlaggedSegmentsAtTheirFramedMiddle) {
  Rig rig(FlaggedChain({{7, 0x18}, {3, 0x200001}, {2, 0x100}, {5, 0}}));
  rig.frame.origin = {1, 2, 0};
  cinema::DrawNurbsDebug(rig.Ctx());
  const Nurbs& m = *rig.model;
  // The frame is only moved, not turned, so adding its origin is the whole mapping for the
  // expected points.
  const V3 o = rig.frame.origin;
  // The cubic Bezier's middle: (P0 + 3 P1 + 3 P2 + P3) / 8.
  const V3 cubicMid = (curvefix::PosOf(m, 1) + curvefix::PosOf(m, 2) * 3.0 +
                       curvefix::PosOf(m, 3) * 3.0 + curvefix::PosOf(m, 4)) /
                      8.0;
  const Calls expected = {
      CentredLabel("7 fsur_elemedg branch",
                   Lerp(curvefix::PosOf(m, 0), curvefix::PosOf(m, 1), 0.5) + o),
      CentredLabel("3 gsur_edg extended", cubicMid + o),
      CentredLabel("2", Lerp(curvefix::PosOf(m, 4), curvefix::PosOf(m, 5), 0.5) + o),
  };
  EXPECT_EQ(rig.vpt.calls, expected);

  rig.vpt.calls.clear();
  // With this option off nothing at all is drawn, which also shows that the labels are the only
  // display on by default.
  rig.SetDebug(DebugNurbsOpt::kSegFlagId, 0);
  cinema::DrawNurbsDebug(rig.Ctx());
  EXPECT_TRUE(rig.vpt.calls.empty());
}

// Two lines 0-1 and 1-2 in one curve: "Seg" sources are the line at the
// drawn segment and parameter; the edge draw always names the curve's one
// chain.
TEST(NurbsDebugSources, SegAndPntSourcesFollowTheRandomRule) {
  std::unique_ptr<Nurbs> m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4, 2, 1}});
  m->elements.Append(
      curvefix::Curve(*m, {curvefix::Line(*m, 0, 1), curvefix::Line(*m, 1, 2)}, false).release());
  Rig rig(std::move(m));
  const V3 p[3] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 1}};
  const std::int32_t n = 40;

  VectorArray<Vec3<double>> seg = rig.Sources(cinema::kSourceSeg, n, false);
  ASSERT_EQ(seg.GetCount(), n);
  RefRandom r;
  // Three draws go into each source, in this order: chain, segment, parameter. Skipping or
  // reordering one would shift every later source away from the expected sequence.
  for (std::int32_t i = 0; i < n; ++i) {
    // Any number modulo 1 is 0, so the check itself cannot fail. The call matters because it uses
    // up the draw that picks among the curve's single chain.
    EXPECT_EQ(r.Bits() % 1u, 0u);
    const std::uint32_t s = r.Bits() % 2u;
    const V3 want = Lerp(p[s], p[s + 1], r.Uniform());
    EXPECT_LT(Length(seg[i] - want), 1e-12) << i;
  }

  VectorArray<Vec3<double>> ends = rig.Sources(cinema::kSourcePnt, n, false);
  ASSERT_EQ(ends.GetCount(), n);
  // Each generation starts again from the same seed, so the reference has to be restarted too.
  r = RefRandom();
  int starts = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    r.Bits();
    const std::uint32_t s = r.Bits() % 2u;
    // An end source uses its third draw as a coin: lowest bit 1 takes the segment's end, 0 its
    // start. The points are taken as they are, hence the exact comparison below.
    const bool end = (r.Bits() & 1u) != 0;
    starts += end ? 0 : 1;
    EXPECT_EQ(ends[i], end ? p[s + 1] : p[s]) << i;
  }
  // Both ends occur: the lowest bit is really read.
  EXPECT_GT(starts, 0);
  EXPECT_LT(starts, n);
}

// The chain closes on itself, so both ends are the same point and the coin's result does not
// matter; no reference random numbers are needed. The expected point is a blend of three control
// points, so returning the first control point instead would fail.
TEST(NurbsDebugSources, PntSourcesOfAPeriodicSegmentAreItsEvaluatedEnds) {
  std::unique_ptr<Nurbs> m = curvefix::TenPoints();
  m->elements.Append(curvefix::PeriodicChain(*m).release());
  Rig rig(std::move(m));
  const Nurbs& model = *rig.model;
  // Uniform periodic cubic: its start (and end) is (P0 + 4 P1 + P2) / 6.
  const V3 start = (curvefix::PosOf(model, 0) + curvefix::PosOf(model, 1) * 4.0 +
                    curvefix::PosOf(model, 2)) /
                   6.0;
  VectorArray<Vec3<double>> ends = rig.Sources(cinema::kSourcePnt, 8, false);
  ASSERT_EQ(ends.GetCount(), 8);
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_LT(Length(ends[i] - start), 1e-12) << i;
}

TEST(NurbsDebugSources, GenerationIsRepeatableAndEmptiesWhatDoesNotApply) {
  Rig rig(FlaggedChain({}));
  const VectorArray<Vec3<double>> a = rig.Sources(cinema::kSourceSeg, 16, true);
  const VectorArray<Vec3<double>> b = rig.Sources(cinema::kSourceSeg, 16, true);
  ASSERT_EQ(a.GetCount(), 16);
  ASSERT_EQ(b.GetCount(), 16);
  for (std::int32_t i = 0; i < 16; ++i) EXPECT_EQ(a[i], b[i]) << i;
  // A surface source does not apply to a curve, and 3 and -1 are no source types. The first entry
  // is converted explicitly because a braced list in a range-for needs a single element type.
  for (const std::int32_t type : {std::int32_t{cinema::kSourceSur}, 3, -1})
    EXPECT_EQ(rig.Sources(type, 16, true).GetCount(), 0) << type;
}

TEST(NurbsDebugSources, NoiseTypesShiftByTheMagnitudeOnTheirAxis) {
  Rig rig(FlaggedChain({}));
  rig.SetIter(AproxOpt::kNoisePntDist, 1);
  rig.SetIter(AproxOpt::kNoisePntDist + 1, 2);
  rig.SetIter(AproxOpt::kNoisePntDist + 2, 3);
  rig.SetIter(AproxOpt::kNoisePntDist + 3, 4);
  // The four members count units, thousandths, millionths and billionths: 1, 2, 3 and 4 make
  // 1.002003004. The results are compared exactly, so adding the parts in another order could fail
  // by rounding.
  const double m = 1.0 + 2.0 / 1000.0 + 3.0 / 1000000.0 + 4.0 / 1000000000.0;
  // Indexed by the stored noise type: an even type shifts along the positive axis, the odd type
  // after it along the negative one, for X, Y and Z in turn.
  const V3 shifts[6] = {{m, 0, 0}, {-m, 0, 0}, {0, m, 0}, {0, -m, 0}, {0, 0, m}, {0, 0, -m}};
  // The same seed gives the same base points with and without noise, so source i can be compared
  // one to one with its shifted counterpart.
  const VectorArray<Vec3<double>> plain = rig.Sources(cinema::kSourceSeg, 12, false);
  for (int type = 0; type < 6; ++type) {
    rig.SetIter(AproxOpt::kSrcPntNoiseType, type);
    const VectorArray<Vec3<double>> moved = rig.Sources(cinema::kSourceSeg, 12, true);
    ASSERT_EQ(moved.GetCount(), 12);
    for (std::int32_t i = 0; i < 12; ++i) EXPECT_EQ(moved[i], plain[i] + shifts[type]) << type;
  }
  // Another stored type adds nothing.
  rig.SetIter(AproxOpt::kSrcPntNoiseType, 9);
  const VectorArray<Vec3<double>> none = rig.Sources(cinema::kSourceSeg, 12, true);
  for (std::int32_t i = 0; i < 12; ++i) EXPECT_EQ(none[i], plain[i]);
}

TEST(NurbsDebugSources, RandomNoiseStaysWithinItsMagnitude) {
  Rig rig(FlaggedChain({}));
  const VectorArray<Vec3<double>> plain = rig.Sources(cinema::kSourceSeg, 50, false);
  // "random" is the default type; all four members 0 add nothing.
  const VectorArray<Vec3<double>> quiet = rig.Sources(cinema::kSourceSeg, 50, true);
  // Sets the billionths member alone, so the magnitude is 1e-9, the bound checked below.
  rig.SetIter(AproxOpt::kNoisePntDist + 3, 1);
  const VectorArray<Vec3<double>> tiny = rig.Sources(cinema::kSourceSeg, 50, true);
  bool moved = false;
  for (std::int32_t i = 0; i < 50; ++i) {
    EXPECT_EQ(quiet[i], plain[i]) << i;
    const V3 d = tiny[i] - plain[i];
    // The bound holds for each component, not for the length of the shift. It also shows that the
    // noise leaves the base points' random sequence alone, as a different base point would be far
    // outside it.
    for (const double c : {d.x, d.y, d.z}) EXPECT_LE(std::fabs(c), 1e-9) << i;
    // Without this the test would pass if the noise were never added, since a zero shift is within
    // the bound.
    moved = moved || !(d == V3{0, 0, 0});
  }
  EXPECT_TRUE(moved);
}

TEST(NurbsDebugSources, ShownSourcesAreWhiteMarkersAtTheMultipliedFramedPoint) {
  Rig rig(FlaggedChain({}));
  // An origin other than zero makes the order visible: the frame comes first and the factor
  // second, so (1, 2, 0) becomes (1, 2, 3) and then (2, 4, 6). Multiplying first would give z = 3.
  rig.frame.origin = {0, 0, 3};
  rig.SetIter(AproxOpt::kShowSrcPnt, 1);
  rig.SetIter(AproxOpt::kShowSrcPntId, 1);
  rig.SetIter(AproxOpt::kDrawMultiply, 2);
  // The returned points are still in the model's own coordinates; frame and factor apply only to
  // what is drawn.
  const VectorArray<Vec3<double>> pts = rig.Sources(cinema::kSourceSeg, 3, false, true);
  Calls expected;
  for (std::int32_t i = 0; i < 3; ++i) {
    const V3 at = (pts[i] + rig.frame.origin) * 2.0;
    expected.push_back(CallLine("Point3D", {at.x, at.y, at.z}, {2, 4}));
    expected.push_back(CallLine("Label " + std::to_string(i), {at.x, at.y, at.z}, {8}));
  }
  EXPECT_EQ(rig.vpt.calls, expected);

  // "Single" filters by index; an index outside the sources draws nothing.
  rig.SetIter(AproxOpt::kSingle, 1);
  rig.SetIter(AproxOpt::kSingleSrcId, 1);
  rig.vpt.calls.clear();
  rig.Sources(cinema::kSourceSeg, 3, false, true);
  // Each source records a marker and then its label, so entries 2 and 3 belong to source 1. Its
  // label keeps the number 1 although it is the only source shown.
  EXPECT_EQ(rig.vpt.calls, (Calls{expected[2], expected[3]}));
  rig.SetIter(AproxOpt::kSingleSrcId, 3);
  rig.vpt.calls.clear();
  rig.Sources(cinema::kSourceSeg, 3, false, true);
  EXPECT_TRUE(rig.vpt.calls.empty());
}

// The 64 pieces of a circle about screen point c of radius r (pixels), from
// angle 0 on the +x side.
Calls Circle(double cx, double cy, double r) {
  Calls out;
  double x = cx + r, y = cy;
  // Each piece starts at the point where the last one ended, and the 64th ends at the full turn,
  // which closes the circle.
  for (int k = 1; k <= 64; ++k) {
    const double a = k * 2 * std::numbers::pi / 64;
    const double nx = cx + r * std::cos(a), ny = cy + r * std::sin(a);
    out.push_back(CallLine("Line2D", {x, y, nx, ny}, {10}));
    x = nx;
    y = ny;
  }
  return out;
}

TEST(NurbsDebugTrees, SegmentTreeLevelsDrawCirclesAndIds) {
  BBtree<double> root;
  root.bubble.centre = {0, 0, 0};
  root.bubble.radius = 3;
  const V3 centres[2] = {{-1, 0, 0}, {1, 2, 0}};
  for (int i = 0; i < 2; ++i) {
    auto* leaf = new BBtree<double>;
    leaf->index = i + 4;
    leaf->bubble.centre = centres[i];
    leaf->bubble.radius = 0.5;
    root.children.Append(leaf);
  }
  RecordingVpt vpt;
  cinema::DrawSegBBLevel(root, vpt, 0);
  // The radius of 3 world units is 30 pixels. The root's index was never set, so its label shows
  // the default -1.
  Calls want = Circle(0, 0, 30);
  want.push_back(CallLine("Label -1", {0, 0, 0}, {8}));
  EXPECT_EQ(vpt.calls, want);

  // One level or deeper than the tree: the leaves.
  for (const int depth : {1, 1000}) {
    vpt.calls.clear();
    cinema::DrawSegBBLevel(root, vpt, depth);
    want.clear();
    for (int i = 0; i < 2; ++i) {
      for (const std::string& l : Circle(centres[i].x * 10, -centres[i].y * 10, 5)) want.push_back(l);
      want.push_back(CallLine("Label " + std::to_string(i + 4),
                              {centres[i].x, centres[i].y, centres[i].z}, {8}));
    }
    EXPECT_EQ(vpt.calls, want) << depth;
  }
}

// The twelve screen edges of a box and its centre label.
Calls BoxWire(const V3& lo, const V3& hi, int index) {
  Calls out;
  // Corner i takes the high side in X for bit 1, in Y for bit 2 and in Z for bit 4, so corner 5 is
  // (hi.x, lo.y, hi.z).
  const auto s = [&](int i) {
    return V3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
  };
  // An edge joins two corners that differ in one bit and is taken only from the corner where that
  // bit is clear, so it appears once: 8 * 3 / 2 = 12 edges. The order counts, as whole call lists
  // are compared. Edges along Z shrink to a point on the screen but are still recorded.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if ((i & bit) == 0) {
        const V3 a = s(i), b = s(i | bit);
        out.push_back(CallLine("Line2D", {a.x * 10, -a.y * 10, b.x * 10, -b.y * 10}, {10}));
      }
  const V3 c = (lo + hi) * 0.5;
  out.push_back(CallLine("Label " + std::to_string(index), {c.x, c.y, c.z}, {8}));
  return out;
}

TEST(NurbsDebugTrees, PatchTreeLevelsDrawBoxesAndIds) {
  std::unique_ptr<Nurbs> m = opsfix::BicubicPatch();
  const auto& s = static_cast<const GSur&>(*m->elements[0]);
  const SurTree* tree = GetSurSpace(s);
  ASSERT_NE(tree, nullptr);
  RecordingVpt vpt;
  cinema::DrawSurSpaceLevel(*tree, tree->root, vpt, 0);
  EXPECT_EQ(vpt.calls, BoxWire(tree->root.box.min, tree->root.box.max, tree->root.index));

  // Deeper than the tree: the patch leaves, each once.
  vpt.calls.clear();
  cinema::DrawSurSpaceLevel(*tree, tree->root, vpt, 1000);
  Calls want;
  // A std::function rather than a plain lambda, because the walk has to call itself by name. It
  // collects the leaves in the order in which ForChildren visits them, which the drawing must
  // match.
  std::function<void(const SurTree::Node&)> leaves = [&](const SurTree::Node& n) {
    if (SurTree::IsPatchLeaf(n)) {
      for (const std::string& l : BoxWire(n.box.min, n.box.max, n.index)) want.push_back(l);
      return;
    }
    tree->ForChildren(n, leaves);
  };
  leaves(tree->root);
  // Guards the comparison: if the root were itself the only leaf, the deep draw would prove
  // nothing beyond the level 0 case.
  EXPECT_GT(Starting(want, "Label ").size(), 1u);
  EXPECT_EQ(vpt.calls, want);
}

TEST(NurbsDebugTrees, BoxWireGoesThroughTheFrame) {
  RecordingVpt vpt;
  CSys<double> f;
  f.origin = {1, 1, 0};
  cinema::DrawBoxWire(vpt, {0, 0, 0}, {1, 2, 3}, 5, &f);
  // The frame moves the box by (1, 1, 0), so its corners become (1, 1, 0) and (2, 3, 3). The index
  // 0 goes only into the label, which is dropped next because DrawBoxWire draws edges alone.
  Calls want = BoxWire({1, 1, 0}, {2, 3, 3}, 0);
  want.pop_back();
  // BoxWire's lines end in the number 10; the last two characters are replaced by the 5 passed to
  // DrawBoxWire above.
  for (std::string& l : want) l.replace(l.size() - 2, 2, "5");
  EXPECT_EQ(vpt.calls, want);
}

}  // namespace
