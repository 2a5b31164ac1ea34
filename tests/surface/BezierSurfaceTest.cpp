// Copies and grid services of the non-rational surface: Clone and what it
// drops, transformed copies, grid blocks, equality, the grid hash, the
// numbering of free points, the diagnostic text, the iso snap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/DynamicString.h"
#include "geom/CSys.h"
#include "geom/GridRefs.h"
#include "geom/Remap.h"
#include "support/RecordingLog.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;

// Builds small surfaces from knot vectors, changes a few grid references or caches, runs one
// operation and compares the result with values worked out from row and column. A grid side has as
// many points as knots minus degree minus one. The fixture numbers its points row by row, so a
// grid with three columns holds index i * 3 + j at (i, j). An index of -1 marks a free reference,
// and that state decides how equality, transformed copies and point collection treat it. The tests
// share no state, as each builds its own fixture.
TEST(SurfaceCopies, CloneCopiesAndDropsWhatItShould) {
  Fixture f(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));
  BezierSurface& s = *f.surf;
  s.id = 4, s.matI = 2, s.attr = 7, s.srcI = 9;
  s.grid(1, 1).uvFirst = 3;
  s.grid(1, 1).uvCount = 1;
  s.grid(2, 0).kind = 3;
  s.trims.Append(new TrimCur);
  s.trims[0]->segs.SetCount(2);
  s.trims[0]->segs[1].pnt1.index = 6;
  s.trims[0]->pieces.Add(Bezier2{{{0, 0}, {0.1, 0}, {0.2, 0}, {0.3, 0}}});
  // The iso tables, bubble, tree and edge segments are filled first; otherwise the checks that the
  // clone lacks them would prove nothing.
  s.BuildKnotIso(1);
  s.UpdateBubble(6);
  s.tree.Set(new SurTree);
  Surface::GetEdgeSegs(s);
  // A second model shows that the clone belongs to the model passed in, not to the source's.
  Nurbs other;
  std::unique_ptr<Element> e(s.Clone(&other));
  auto& c = static_cast<BezierSurface&>(*e);
  EXPECT_EQ(c.nurbs, &other);
  EXPECT_EQ(c.id, 4);
  EXPECT_EQ(c.matI, 2);
  EXPECT_EQ(c.attr, 7);
  EXPECT_EQ(c.srcI, 9);
  EXPECT_TRUE(c.box.IsValid());
  EXPECT_EQ(c.box.min, s.box.min);
  EXPECT_EQ(c.box.max, s.box.max);
  // Deep loops.
  ASSERT_EQ(c.trims.GetCount(), 1);
  // Only the differing pointers prove a deep copy; the value checks after this would also pass on
  // a shared loop.
  EXPECT_NE(c.trims[0], s.trims[0]);
  EXPECT_EQ(c.trims[0]->segs.GetCount(), 2);
  EXPECT_EQ(c.trims[0]->segs[1].pnt1.index, 6);
  EXPECT_EQ(c.trims[0]->pieces.GetCount(), 1);
  EXPECT_EQ(c.trims[0]->pieces[0].p[3].x, 0.3);
  EXPECT_EQ(c.knotU.GetCount(), 8);
  EXPECT_EQ(c.knotV.degree, 2);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(c.grid(i, j).index, s.grid(i, j).index);
      EXPECT_EQ(c.grid(i, j).kind, s.grid(i, j).kind);
      EXPECT_EQ(c.grid(i, j).uvFirst, s.grid(i, j).uvFirst);
      EXPECT_EQ(c.grid(i, j).uvCount, s.grid(i, j).uvCount);
      EXPECT_EQ(c.grid(i, j).pos, s.grid(i, j).pos);
    }
  // Dropped: bubble, remap, edge segments, iso tables, patch tree.
  EXPECT_EQ(c.bubble.kind, -1);
  EXPECT_EQ(c.remapUv.Get(), nullptr);
  EXPECT_EQ(c.edgSegs.GetCount(), 0);
  EXPECT_EQ(c.isoU.GetCount(), 0);
  EXPECT_EQ(c.isoV.GetCount(), 0);
  EXPECT_EQ(c.tree.Get(), nullptr);
  // CopyFrom takes the same over an existing surface of another size.
  Fixture g(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}));
  // The target starts as 2 x 2 with degree 1 both ways, so its grid and knots must be resized to 4
  // x 3 before equality can hold.
  g.surf->CopyFrom(s);
  EXPECT_TRUE(g.surf->IsEqual(s));
  EXPECT_EQ(g.surf->trims.GetCount(), 1);
  // Update and Reverse drop the patch tree.
  s.Update();
  EXPECT_EQ(s.tree.Get(), nullptr);
  // Update has already emptied the tree, so it is set again to let Reverse show its own effect.
  s.tree.Set(new SurTree);
  s.Reverse();
  EXPECT_EQ(s.tree.Get(), nullptr);
}

TEST(SurfaceCopies, NewEmptyHasNothing) {
  Fixture f(Cubic01(), Cubic01());
  f.surf->id = 3;
  std::unique_ptr<GSur> e(f.surf->NewEmpty());
  EXPECT_EQ(e->nurbs, f.model.get());
  EXPECT_EQ(e->id, -1);
  EXPECT_EQ(e->knotU.degree, -1);
  EXPECT_EQ(e->GetPointCountU(), 0);
  // Starting from ones, a zero point afterwards proves that PointAt writes its output even when
  // the surface has no points.
  V3 p{1, 1, 1}, n{1, 1, 1};
  e->PointAt(p, 0, 0);
  EXPECT_EQ(p, P3(0, 0, 0));
  EXPECT_FALSE(e->NormalAt(p, n, 0, 0));
  V3 d[9];
  e->SecondDerivativesAt(d, 0, 0);
  EXPECT_EQ(d[8], P3(0, 0, 0));
  std::unique_ptr<Element> copy(f.surf->NewCopy(f.model.get()));
  EXPECT_EQ(copy->id, 3);
}

TEST(SurfaceCopies, NewTransformedMapsPositionsAndModeOneKeepsIds) {
  Fixture f(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));
  f.surf->grid(0, 1).uvFirst = 1;
  f.surf->grid(0, 1).uvCount = 1;
  // The frame is a quarter turn about z plus a shift of 10 in x: (1, 2, 3) goes to (8, 1, 3).
  const CSys<double> frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 0, 0});
  for (int mode : {0, 1}) {
    std::unique_ptr<Element> e(f.surf->NewTransformed(f.model.get(), frame, mode));
    auto& t = static_cast<BezierSurface&>(*e);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) {
        const V3 p = Wave(i, j);
        EXPECT_EQ(t.grid(i, j).pos, P3(10 - p.y, p.x, p.z));
        // Mode 0 frees each reference, since the moved position no longer matches the model point;
        // mode 1 keeps the number, such as 7 at (2, 1).
        EXPECT_EQ(t.grid(i, j).index, mode == 1 ? i * 3 + j : -1) << mode;
      }
    EXPECT_EQ(t.grid(0, 1).uvFirst, mode == 1 ? 1 : -1);
    // The new x is 10 - y, so the smallest x comes from the largest old y.
    EXPECT_EQ(t.box.min.x, 10 - f.surf->box.max.y);
  }
}

TEST(SurfaceCopies, CopyGridBlockTakesRowsWithTheirReferences) {
  Fixture src(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));  // 4 x 3
  Fixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}));
  BezierSurface& s = *f.surf;
  // An interval is a first index and a count: rows 1 and 2, columns 0 to 2. Target row 0 therefore
  // starts with index 3.
  ASSERT_TRUE(s.CopyGridBlock(*src.surf, Interval{1, 2}, Interval{0, 3}));
  ASSERT_EQ(s.GetPointCountU(), 2);
  ASSERT_EQ(s.GetPointCountV(), 3);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(s.grid(i, j).index, (i + 1) * 3 + j);
      EXPECT_EQ(s.grid(i, j).pos, Wave(i + 1, j));
    }
  // Knots stay.
  EXPECT_EQ(s.knotU.GetCount(), 4);
  // A block of this very grid.
  ASSERT_TRUE(s.CopyGridBlock(s, Interval{1, 1}, Interval{1, 2}));
  EXPECT_EQ(s.grid(0, 0).index, 7);
  EXPECT_EQ(s.grid(0, 1).index, 8);
  // Blocks that leave the source, or negative counts, change nothing.
  const Interval bad[][2] = {{{0, -1}, {0, 1}}, {{0, 1}, {1, -1}}, {{3, 2}, {0, 3}},
                             {{-1, 2}, {0, 3}}, {{0, 4}, {2, 2}},  {{0x7fffffff, 2}, {0, 1}}};
  // The last pair starts at the largest 32-bit signed value, so a bounds check that adds first and
  // count would overflow. Every refusal must leave the 1 x 2 grid of the previous step.
  for (const auto& b : bad) {
    EXPECT_FALSE(s.CopyGridBlock(*src.surf, b[0], b[1])) << b[0].first << " " << b[1].count;
    EXPECT_EQ(s.GetPointCountU(), 1);
    EXPECT_EQ(s.GetPointCountV(), 2);
    EXPECT_EQ(s.grid(0, 1).index, 8);
  }
}

TEST(SurfaceCopies, IsEqualNeedsNamedPointsAndEqualKnots) {
  Fixture f(Cubic01(), Knots(2, {0, 0, 0, 1, 1, 1}));
  std::unique_ptr<Element> copy(f.surf->Clone(f.model.get()));
  auto& c = static_cast<BezierSurface&>(*copy);
  EXPECT_TRUE(c.IsEqual(*f.surf));
  // Identical grids holding a free reference are not the same.
  f.surf->grid(2, 2).Unlink();
  c.grid(2, 2).Unlink();
  EXPECT_FALSE(c.IsEqual(*f.surf));
  // Both grids take the named reference of (2, 1), which restores equality; the cases below need
  // an equal starting point.
  c.grid(2, 2) = f.surf->grid(2, 2) = c.grid(2, 1);
  ASSERT_TRUE(c.IsEqual(*f.surf));
  struct Spoil {
    const char* what;
    void (*spoil)(BezierSurface&);
  };
  // Each case spoils a fresh clone, so exactly one difference has to be noticed. The 1e-9 shift
  // shows that positions are not compared with a tolerance that wide.
  for (const Spoil& sp : {Spoil{"material", [](BezierSurface& s) { s.matI = 1; }},
                          Spoil{"knot", [](BezierSurface& s) { s.knotV[3] = 0.999; }},
                          Spoil{"position", [](BezierSurface& s) { s.grid(0, 0).pos.z += 1e-9; }},
                          Spoil{"kind", [](BezierSurface& s) { s.grid(0, 0).kind = 0; }},
                          Spoil{"uv", [](BezierSurface& s) { s.grid(3, 1).uvCount = 1; }},
                          Spoil{"size", [](BezierSurface& s) { s.grid.SetColumnCount(2); }}}) {
    std::unique_ptr<Element> e(f.surf->Clone(f.model.get()));
    sp.spoil(static_cast<BezierSurface&>(*e));
    EXPECT_FALSE(e->IsEqual(*f.surf)) << sp.what;
  }
}

TEST(SurfaceCopies, HashGridSeesChangesAboveFloatPrecision) {
  Fixture f(Cubic01(), Cubic01());
  auto hash = [&f] {
    // HashGrid folds into the value it is given, so each call must start from the same zero to be
    // comparable.
    std::uint32_t h = 0;
    f.surf->HashGrid(h);
    return h;
  };
  const std::uint32_t before = hash();
  f.surf->grid(2, 3).pos.y += 1e-12;  // the same float
  EXPECT_EQ(hash(), before);
  f.surf->grid(2, 3).pos.y += 1e-3;
  EXPECT_NE(hash(), before);
  // The fold of one coordinate, computed by hand.
  Fixture one(Knots(0, {0, 1}), Knots(0, {0, 1}));
  one.surf->grid(0, 0).pos = {1, 0, 0};
  auto mix = [](float x) {
    std::uint32_t w = 0;
    std::memcpy(&w, &x, 4);
    w += ~(w << 15);
    w ^= w >> 10;
    w += w << 3;
    w ^= w >> 6;
    w += ~(w << 11);
    w ^= w >> 16;
    return w;
  };
  std::uint32_t want = 5;
  // The running value is rotated left by one bit before each mixed coordinate is added, which
  // makes the order count. The seed 5 becomes 10 before the first addition.
  for (float x : {1.0f, 0.0f, 0.0f}) want = ((want << 1) | (want >> 31)) + mix(x);
  std::uint32_t got = 5;
  one.surf->HashGrid(got);
  EXPECT_EQ(got, want);
}

TEST(SurfaceCopies, CollectFreePointsNumbersDistinctPointsOnceAndCopiesThemIntoTheWraps) {
  // Closed in U, degree 2: five rows, the last two repeating the first two;
  // every reference free.
  Fixture f(Knots(2, {-2, -1, 0, 1, 2, 3, 4, 5}), Knots(1, {0, 0, 1, 1}));
  BezierSurface& s = *f.surf;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) {
      s.grid(i, j).Unlink();
      s.grid(i, j).pos = Wave(i % 3, j);
    }
  s.grid(1, 1).kind = 0;
  Points<double> table;
  // One point already in the table moves the new numbers up, so the first collected point gets
  // index 1, not 0.
  table.points.Add(Pnt<double>::New(9, 9, 9));
  s.CollectFreePoints(table);
  ASSERT_EQ(table.GetCount(), 1 + 6);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 2; ++j) {
      // Rows 3 and 4 fall back to rows 0 and 1: (4, 1) gives 1 + 1 * 2 + 1 = 4, the same number as
      // (1, 1).
      const int want = 1 + (i % 3) * 2 + j;
      EXPECT_EQ(s.grid(i, j).index, want) << i << j;
      EXPECT_EQ(table.points[want].x, Wave(i % 3, j).x);
      EXPECT_EQ(table.points[want].state, 2);
      EXPECT_EQ(table.points[want].firstUv, -1);
    }
  // The kind stays; the wrapped copy takes it.
  EXPECT_EQ(s.grid(1, 1).kind, 0);
  EXPECT_EQ(s.grid(4, 1).kind, 0);
  // Named points are left alone.
  s.CollectFreePoints(table);
  EXPECT_EQ(table.GetCount(), 7);
}

TEST(SurfaceCopies, NumberFreePointsWrapsColumnsToo) {
  // The closed V leaves two distinct columns of three, hence four points for six references.
  Fixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {-1, 0, 1, 2, 3}));  // 2 x 3, closed V
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) f.surf->grid(i, j).Unlink();
  Points<double> table;
  f.surf->CollectFreePoints(table);
  EXPECT_EQ(table.GetCount(), 4);
  EXPECT_EQ(f.surf->grid(1, 2).index, f.surf->grid(1, 0).index);
  EXPECT_EQ(f.surf->grid(1, 2).pos, f.surf->grid(1, 0).pos);
}

TEST(SurfaceCopies, RemapPointsCopiesEachModelPointOnce) {
  Fixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 1}));
  // Two references now name point 0 and none names point 3, so three points are copied, numbered
  // in the order the grid is walked.
  f.surf->grid(1, 1) = f.surf->grid(0, 0);
  f.surf->grid(1, 1).kind = 3;
  Nurbs target;
  Remap remap(&target.points, &f.model->points);
  remap.ResetMap();
  f.surf->RemapPoints(remap);
  EXPECT_EQ(target.points.GetCount(), 3);
  EXPECT_EQ(f.surf->grid(0, 0).index, 0);
  EXPECT_EQ(f.surf->grid(0, 1).index, 1);
  EXPECT_EQ(f.surf->grid(1, 0).index, 2);
  EXPECT_EQ(f.surf->grid(1, 1).index, 0);
  EXPECT_EQ(f.surf->grid(1, 1).kind, -1);
}

TEST(SurfaceLog, GridLinesRunFromTheLastVColumnDownThenBothKnotVectors) {
  // cntU 2, cntV 3: grid lines for V 2, 1, 0.
  Fixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 0, 1, 2, 2}));
  f.surf->grid(1, 1).uvFirst = 4;
  f.surf->grid(1, 1).uvCount = 2;
  f.surf->grid(0, 0).Unlink();
  f.surf->matI = 3;
  RecordingLog log;
  f.surf->WriteLog("t", 0);
  // Each grid line lists one V column across the rows. In column 1, point 4 is followed by its
  // uvFirst and, in brackets, its uvCount; the unlinked corner prints -1.
  const std::vector<std::string> expected = {
      std::string(70, '-'),
      "BSUR Mat:3 closedU 0, closedV 0, Box 1",
      "cntU[2] cntV[3]",
      "  2  5",
      "  1  4-4(2) ",
      "  -1  3",
      "U Deg1, [4] 0.00 0.00 1.00 1.00",
      "Iso Raw: , ",
      "V Deg1, [5] 0.00 0.00 1.00 2.00 2.00",
      "Iso Raw: , ",
      "",
  };
  EXPECT_EQ(log.Lines("t.log"), expected);
  // Columns the grid does not hold write nothing.
  DynamicString<char> none;
  DumpColumn(none, f.surf->grid, 3);
  DumpColumn(none, f.surf->grid, -1);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(SurfaceLog, WeightedSurfaceWritesItsWeightsAndAnUnclampedVectorIsClosed) {
  // Periodic-style V knots (not clamped at either end): closedV 1.
  RationalFixture f(Knots(1, {0, 0, 1, 1}), Knots(1, {0, 1, 2, 3}),
                    Wave, [](int i, int j) { return i == 1 && j == 0 ? 0.5 : 1.0; });
  f.surf->box.Invalidate();
  RecordingLog log;
  f.surf->WriteLog("t", 7);
  // Only the weight that differs from 1 is printed, behind point 2 at (1, 0).
  const std::vector<std::string> expected = {
      std::string(70, '-'),
      "NSUR Mat:-1 closedU 0, closedV 1, Box 0",
      "cntU[2] cntV[2]",
      "  1  3",
      "  0  2<0.50>",
      "U Deg1, [4] 0.00 0.00 1.00 1.00",
      "Iso Raw: , ",
      "V Deg1, [4] 0.00 1.00 2.00 3.00",
      "Iso Raw: , ",
      "",
  };
  EXPECT_EQ(log.Lines("t.log"), expected);
}

TEST(SurfaceCopies, SnapIsoToKnotsMovesNearValuesOntoKnots) {
  // Clamped quadratic over [0, 2]: Greville 0, 0.5, 1.5, 2 with knot 1.
  Fixture f(Knots(2, {0, 0, 0, 1, 2, 2, 2}), Knots(1, {-1, 0, 1, 2, 3}));
  BezierSurface& s = *f.surf;
  s.BuildKnotIso(1);
  s.isoU[1] = 1 + 1e-4;  // within 2e-4 of knot 1
  s.isoU[2] = 1 + 2e-4;  // exactly the tolerance: kept
  s.isoV[0] = 2 - 1e-5;  // snaps onto the end of a closed range: its start
  // Clearing the flag first proves that the snap sets it.
  s.isoU.ownerFlag = 0;
  s.SnapIsoToKnots();
  EXPECT_EQ(s.isoU[1], 1);
  EXPECT_EQ(s.isoU[2], 1 + 2e-4);
  EXPECT_EQ(s.isoV[0], 0);
  EXPECT_EQ(s.isoU.ownerFlag, 1);
  EXPECT_EQ(s.isoV.ownerFlag, 1);
}

}  // namespace
