// The trimmed offset of a closed loop of lines is the boundary of its
// offset region, checked against Clipper 1's offset by area and loop count.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ops/ModelFixtures.h"
#include "ops/OffsetLoop.h"
#include "support/ClipperOffsetRef.h"
#include "support/Outlines.h"

namespace {

using V3 = Vec3<double>;
using Loops = std::vector<std::vector<V3>>;

struct Result {
  Loops loops;
  int open = 0;  // curves that do not close
};

// The engine on one closed outline, d > 0 outwards: corner mode 2, every
// curve kept so that open ones are seen.
Result Ours(const std::vector<V3>& outline, double d) {
  Nurbs out;
  Container<Element> curves;
  opsfix::OffsetPolygonCurves(out, curves, outline, d, false);
  Result r;
  for (const Element* e : curves) {
    if (!e->IsClosed()) {
      ++r.open;
      continue;
    }
    std::vector<V3> poly;
    for (const Seg3<double>* s : static_cast<const NurbsCurve*>(e)->segments) {
      V3 q{};
      s->PointAt(q, s->StartParam());
      poly.push_back(q);
    }
    r.loops.push_back(poly);
  }
  return r;
}

double AreaOf(const Loops& loops) {
  double a = 0;
  for (const std::vector<V3>& l : loops) a += opsfix::PolygonArea(l);
  return std::fabs(a);
}

// Ours against Clipper's: no open curve, as many loops, the same area.
void ExpectLikeClipper(const std::vector<V3>& outline, double d) {
  const Result ours = Ours(outline, d);
  const Loops theirs = clipperref::Offset(outline, d);
  EXPECT_EQ(ours.open, 0);
  EXPECT_EQ(ours.loops.size(), theirs.size());
  const double want = AreaOf(theirs);
  EXPECT_NEAR(AreaOf(ours.loops), want, 1e-6 * std::fmax(want, 1.0));
}

// A repeated corner is an edge of no length: it offsets to nothing and its
// neighbours meet as at a corner.
TEST(OffsetRegion, ZeroLengthEdgeOffsetsToNothing) {
  const std::vector<V3> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  for (const double d : {1.0, -1.0}) {
    SCOPED_TRACE(d);
    const Result r = Ours(square, d);
    EXPECT_EQ(r.open, 0);
    ASSERT_EQ(r.loops.size(), 1u);
    EXPECT_NEAR(AreaOf(r.loops), (10 + 2 * d) * (10 + 2 * d), 1e-9);
  }
}

// Offsets that meet exactly: the walls of a notch exactly 2d wide, two
// bumps exactly 2d apart, and two such bumps of unequal height, where the
// lower one's corner ends exactly on the taller one's wall, offset outwards
// by d.
TEST(OffsetRegion, ExactContactClosesTheLoop) {
  const std::vector<V3> notch = {{0, 0, 0},  {4, 0, 0},  {4, 3, 0},   {6, 3, 0},
                                 {6, 0, 0},  {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  const std::vector<V3> bumps = {{0, 0, 0},  {10, 0, 0}, {10, 10, 0}, {7, 10, 0},
                                 {7, 13, 0}, {6, 13, 0}, {6, 10, 0},  {4, 10, 0},
                                 {4, 13, 0}, {3, 13, 0}, {3, 10, 0},  {0, 10, 0}};
  const std::vector<V3> steps = {{0, 0, 0},   {14, 0, 0}, {14, 10, 0}, {12, 10, 0},
                                 {12, 16, 0}, {9, 16, 0}, {9, 10, 0},  {7, 10, 0},
                                 {7, 13, 0},  {4, 13, 0}, {4, 10, 0},  {0, 10, 0}};
  for (const double d : {1.0, 0.99, 1.01}) {
    SCOPED_TRACE(d);
    {
      SCOPED_TRACE("steps");
      ExpectLikeClipper(steps, d);
    }
    {
      SCOPED_TRACE("notch");
      ExpectLikeClipper(notch, d);
    }
    {
      SCOPED_TRACE("bumps");
      ExpectLikeClipper(bumps, d);
    }
  }
}

// The offsets of two lines at a full turn (a spike, the second running
// back along the first) in order: a square cap half their gap beyond the
// tip joins them; they are not welded.
TEST(OffsetRegion, AntiparallelCornersAreCapped) {
  for (const double d : {0.5, -0.5}) {
    SCOPED_TRACE(d);
    const CSys<double> frame;
    OffsetLoop loop(frame, false);
    OSeg::Link current;
    for (const auto& [a, b] : {std::pair<V3, V3>{{0, 0, 0}, {5, 0, 0}}, {{5, 0, 0}, {0, 0, 0}}}) {
      OSeg* o = new OSeg;
      ASSERT_TRUE(loop.Append(current, o));
      Seg3<double>* s = Seg3<double>::NewOfKind(0);
      s->InitLinePoints(a, b);
      s->UpdateBounds();
      o->Init(s, 0, frame, 0);
      OffsetLoopParam::InitConstVertices(*o, d);
      ASSERT_TRUE(o->MakeOffsetCurve(false, 1e-5));
    }
    NewPntCnt counter;
    loop.JoinCorners(counter, 2, 1e-5);
    std::vector<std::pair<V3, V3>> lines;
    for (OSeg::Link at = loop.head; const OSeg* s = at.Get(); at = s->next) {
      const Seg3<double>* off = s->offset.Get();
      ASSERT_NE(off, nullptr);
      lines.emplace_back(off->GetPoint(0)->Pos(), off->GetPoint(off->GetPointCount() - 1)->Pos());
    }
    ASSERT_EQ(lines.size(), 3u);
    const double h = std::fabs(d);
    const V3 c1{5 + h, d, 0}, c2{5 + h, -d, 0};
    EXPECT_LT(Length(lines[0].second - c1), 1e-12);
    EXPECT_LT(Length(lines[1].first - c1), 1e-12);
    EXPECT_LT(Length(lines[1].second - c2), 1e-12);
    EXPECT_LT(Length(lines[2].first - c2), 1e-12);
  }
  // A sliver of 0.06 degrees is a corner like any other.
  const double a = 0.06 * outlines::kPi / 180;
  const std::vector<V3> sliver = {{0, 0, 0},   {10, 0, 0}, {10, 5, 0},
                                  {15, 5 + 5 * std::tan(a / 2), 0},
                                  {10, 5 + 10 * std::tan(a / 2), 0},
                                  {10, 10, 0}, {0, 10, 0}};
  for (const double d : {0.5, -0.5}) {
    SCOPED_TRACE(d);
    ExpectLikeClipper(sliver, d);
  }
}

// Inward offsets where edges vanish or the region splits, and where it
// vanishes whole.
TEST(OffsetRegion, InwardOffsetsSplitOrVanish) {
  {
    SCOPED_TRACE("dumbbell");
    ExpectLikeClipper(outlines::Dumbbell(1), -0.51);
    EXPECT_EQ(Ours(outlines::Dumbbell(1), -0.51).loops.size(), 2u);
  }
  {
    SCOPED_TRACE("blob 200 at -15");
    ExpectLikeClipper(outlines::Blob(200), -15);
  }
  {
    SCOPED_TRACE("building at -7");
    ExpectLikeClipper(outlines::Building(200), -7);
  }
  const Result gone = Ours(outlines::Dumbbell(1), -6);
  EXPECT_EQ(gone.open, 0);
  EXPECT_TRUE(gone.loops.empty());
}

// One table of seeded families: each row's outlines, at each of its
// distances, agree with Clipper's offset.
TEST(OffsetRegion, SeededFamiliesMatchClipper) {
  struct Row {
    const char* name;
    std::vector<V3> (*make)(std::uint32_t seed, int n);
    std::vector<int> sizes;
    std::uint32_t seeds;
    std::vector<double> distances;
  };
  const Row rows[] = {
      {"star", [](std::uint32_t s, int n) { return outlines::Star(n, 3, 5, s); }, {24}, 12,
       {-1.5, -0.7, 0.5, 1.5}},
      {"noisy blob", [](std::uint32_t s, int n) { return outlines::Blob(n, 0.8, s); }, {250, 1000},
       3, {1, -1}},
      {"bumpy building", [](std::uint32_t s, int n) { return outlines::BumpyBuilding(n, s); },
       {500, 1000}, 3, {1, -1}},
  };
  for (const Row& row : rows)
    for (const int n : row.sizes)
      for (std::uint32_t seed = 1; seed <= row.seeds; ++seed)
        for (const double d : row.distances) {
          SCOPED_TRACE(testing::Message() << row.name << " n " << n << " seed " << seed << " d " << d);
          ExpectLikeClipper(row.make(seed, n), d);
        }
}

}  // namespace
