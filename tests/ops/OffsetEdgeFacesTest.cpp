#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "element/CurSurface.h"
#include "element/QuadFixture.h"
#include "geom/LSeg3.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetEdgTrim.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using Work = opsfix::TrimWork;

constexpr double kTol = 1e-5;

bool Near(const V3& a, const V3& b, double tol) {
  return Length(a - b) < tol;
}

// Area of a face in the xy plane, holes subtracted whatever their running
// direction: the outer loop's area less the others'.
double Area(const Element& e) {
  double total = 0;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l) {
    double s = 0;
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg* seg = e.GetEdgeSeg(EdgTopo{0, l, k});
      const V3 p = seg->GetPoint(0)->Pos();
      const V3 q = seg->GetPoint(seg->GetPointCount() - 1)->Pos();
      s += p.x * q.y - q.x * p.y;
    }
    total += l == 0 ? std::fabs(s) / 2 : -std::fabs(s) / 2;
  }
  return total;
}

// Every segment end of the face's loops.
std::vector<const PRef<double>*> Ends(const Element& e) {
  std::vector<const PRef<double>*> out;
  for (std::int32_t l = 0; l < e.LoopCount(); ++l)
    for (std::int32_t k = 0; k < e.EdgeCount(l); ++k) {
      const Seg* seg = e.GetEdgeSeg(EdgTopo{0, l, k});
      out.push_back(seg->GetPoint(0));
      out.push_back(seg->GetPoint(seg->GetPointCount() - 1));
    }
  return out;
}

std::unique_ptr<Nurbs> UnitQuad() {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m->elements.Append(quadfix::MakeQuad(*m, 0, 1, 2, 3).release());
  return m;
}

TEST(OffsetEdgeFaces, SquareWithOneSelectedEdgeGivesTrimmedFaceAndBand) {
  // The quad's loop runs clockwise in its plane frame: inwards is negative.
  auto m = UnitQuad();
  Work w;
  w.Build(*m, true);
  ASSERT_TRUE(w.Select(0, 0, -0.25));
  w.Trim(kTol);
  const FOSur& sur = w.Flat(0);
  ASSERT_FALSE(sur.failed);
  ASSERT_EQ(sur.facesMade.GetCount(), 1);
  EXPECT_EQ(sur.firstRange.first, 0);
  EXPECT_EQ(sur.firstRange.count, 1);
  EXPECT_EQ(sur.secondRange.count, 0);
  ASSERT_EQ(sur.otherFaces.GetCount(), 1);
  const Element& face = *w.result.elements[sur.facesMade[0].elemI];
  const Element& band = *w.result.elements[sur.otherFaces[0]];
  EXPECT_EQ(face.GetTypeId(), kTypeCurSurface);
  EXPECT_EQ(band.GetTypeId(), kTypeCurSurface);
  // Areas add up to the square's; the band is 0.25 wide.
  EXPECT_NEAR(Area(face), 0.75, 1e-12);
  EXPECT_NEAR(Area(band), 0.25, 1e-12);
  for (const PRef<double>* r : Ends(band)) {
    EXPECT_GE(r->Pos().y, -1e-12);
    EXPECT_LE(r->Pos().y, 0.25 + 1e-12);
  }
  // The trimmed face keeps the top corners (model points 2 and 3, from its
  // offset edges' pieces) and meets the band at the two new points.
  std::vector<std::int32_t> faceNew, bandNew;
  bool top2 = false, top3 = false;
  for (const PRef<double>* r : Ends(face)) {
    if (r->kind == 3) faceNew.push_back(r->index);
    top2 = top2 || (r->kind == 0 && r->index == 2);
    top3 = top3 || (r->kind == 0 && r->index == 3);
    EXPECT_GE(r->Pos().y, 0.25 - 1e-12);
  }
  for (const PRef<double>* r : Ends(band))
    if (r->kind == 3) bandNew.push_back(r->index);
  EXPECT_TRUE(top2 && top3);
  ASSERT_EQ(faceNew.size(), 4u);
  std::sort(faceNew.begin(), faceNew.end());
  std::sort(bandNew.begin(), bandNew.end());
  EXPECT_EQ(faceNew, bandNew);
}

TEST(OffsetEdgeFaces, AnUnselectedHoleStaysAHoleWithoutBand) {
  auto m = curvefix::Model(
      {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {3, 3, 0}, {3, 7, 0}, {7, 7, 0}, {7, 3, 0}});
  opsfix::AddIsland(*m, {{0, 1, 2, 3}, {4, 5, 6, 7}}, 0);
  Work w;
  w.Build(*m, true);
  ASSERT_TRUE(w.Select(0, 0, -1));
  w.Trim(kTol);
  const FOSur& sur = w.Flat(0);
  ASSERT_FALSE(sur.failed);
  ASSERT_EQ(sur.firstRange.count, 1);
  ASSERT_EQ(sur.secondRange.count, 1);
  const EIH hole = sur.facesMade[sur.secondRange.first];
  EXPECT_EQ(hole.elemI, sur.facesMade[sur.firstRange.first].elemI);
  EXPECT_EQ(hole.loopI, 1);
  const Element& face = *w.result.elements[hole.elemI];
  ASSERT_EQ(face.LoopCount(), 2);
  EXPECT_NEAR(Area(face), 90 - 16, 1e-9);
  // The hole keeps its model points.
  for (std::int32_t k = 0; k < face.EdgeCount(1); ++k) {
    const Seg* seg = face.GetEdgeSeg(EdgTopo{0, 1, k});
    EXPECT_EQ(seg->GetPoint(0)->kind, 0);
    EXPECT_GE(seg->GetPoint(0)->index, 4);
  }
  // One band, along the moved edge only.
  ASSERT_EQ(sur.otherFaces.GetCount(), 1);
  EXPECT_NEAR(Area(*w.result.elements[sur.otherFaces[0]]), 10, 1e-9);
}

// A line between two references of the given kinds and numbers.
Seg* Line(V3 a, V3 b, std::int32_t ka, std::int32_t na, std::int32_t kb, std::int32_t nb) {
  auto* s = new LSeg3<double>(a, b);
  s->GetPointRef(0)->kind = ka;
  s->GetPointRef(0)->index = na;
  s->GetPointRef(1)->kind = kb;
  s->GetPointRef(1)->index = nb;
  return s;
}

TEST(OffsetEdgeFaces, EndsOfOneNewPointMeetAtTheirMidpointAndGapsStayOpen) {
  const struct {
    const char* what;
    V3 gap;
    std::int32_t kind;
    bool closed;
  } rows[] = {
      {"new points apart move to their midpoint", {1e-6, -1e-6, 0}, 3, true},
      {"model points 1e-10 apart stay open", {1e-10, 0, 0}, 0, false},
      {"model points at one place", {0, 0, 0}, 0, true},
  };
  for (const auto& r : rows) {
    SegChain chain;
    chain.Append(Line({0, 0, 0}, {1, 0, 0}, r.kind, 1, r.kind, 2));
    chain.Append(Line(V3{1, 0, 0} + r.gap, {0, 1, 0}, r.kind, 2, r.kind, 3));
    chain.Append(Line({0, 1, 0}, {0, 0, 0}, r.kind, 3, r.kind, 1));
    JoinChainEnds(chain);
    EXPECT_EQ(IsClosedChain(chain, 0), r.closed) << r.what;
    if (r.kind == 3) {
      const V3 mid = V3{1, 0, 0} + r.gap * 0.5;
      EXPECT_EQ(chain[0]->GetPoint(1)->Pos(), mid) << r.what;
      EXPECT_EQ(chain[1]->GetPoint(0)->Pos(), mid) << r.what;
    }
    // The last joint is left out with skip 1 and the open chain closes.
    EXPECT_TRUE(IsClosedChain(chain, 3)) << r.what;
  }
  // Different numbers never close, whatever the positions.
  SegChain other;
  other.Append(Line({0, 0, 0}, {1, 0, 0}, 3, 1, 3, 2));
  other.Append(Line({1, 0, 0}, {0, 0, 0}, 3, 4, 3, 1));
  JoinChainEnds(other);
  EXPECT_FALSE(IsClosedChain(other, 0));
}

TEST(OffsetEdgeFaces, RunsOverPiecesChainsAndGaps) {
  SegChain list;
  list.Append(Line({0, 0, 0}, {1, 0, 0}, 0, 0, 3, 10));
  list.Append(nullptr);
  list.Append(Line({2, 0, 0}, {3, 0, 0}, 3, 11, 3, 12));
  list.Append(Line({3, 0, 0}, {4, 0, 0}, 3, 12, 0, 1));
  DynamicArray<Interval> runs;
  FindGapRuns(runs, list);
  ASSERT_EQ(runs.GetCount(), 1);
  // Cyclic: from the entry after the gap round to the first one.
  EXPECT_EQ(runs[0].first, 2);
  EXPECT_EQ(runs[0].count, 3);

  PntPos<double> start, end;
  start.kind = 3, start.index = 11;
  end.kind = 0, end.index = 1;
  Interval run{-1, 0};
  EXPECT_TRUE(FindPieceRun(list, Interval{2, 2}, start, end, run));
  EXPECT_EQ(run.first, 2);
  EXPECT_EQ(run.count, 2);
  // The scan stops at the missing entry; a reversed pair fails.
  EXPECT_FALSE(FindPieceRun(list, Interval{0, 4}, start, end, run));
  EXPECT_FALSE(FindPieceRun(list, Interval{2, 2}, end, start, run));

  DynamicArray<std::int32_t> idx;
  PntPos<double> from, to;
  from.kind = 3, from.index = 12;
  to.kind = 3, to.index = 10;
  ASSERT_TRUE(FindChainRun(idx, list, from, to));
  // From the last entry round to the first.
  ASSERT_EQ(idx.GetCount(), 2);
  EXPECT_EQ(idx[0], 3);
  EXPECT_EQ(idx[1], 0);
  to.index = 99;
  EXPECT_FALSE(FindChainRun(idx, list, from, to));
}

// The flat stages of the trimming up to the split of the edges, by hand:
// skipSnap leaves the trim points off the edges.
void TrimByHand(Work& w, bool skipSnap) {
  FOSur& sur = w.Flat(0);
  BuildFlatOffsetLoops(sur, w.edges, 0, kTol);
  for (OffsetLoop* loop : *sur.offsetLoops.Get()) {
    loop->JoinCorners(w.counter, 1, kTol);
    loop->CutAndTrim(w.counter, kTol);
  }
  CollectLoopChains(sur, w.counter);
  if (!skipSnap) SnapFlatCorners(sur, w.edges, w.counter, kTol);
  for (ShaEdg<double>* e : w.edges) {
    OEdge& oe = static_cast<OEdge&>(*e);
    if (oe.feet.GetCount() > 0) Seg::CutAtParams(oe.pieces, *oe.curve.Get(), oe.feet, 2, 1e-10);
  }
}

TEST(OffsetEdgeFaces, AFaceThatCannotBeRebuiltWholeFails) {
  const struct {
    const char* what;
    bool skipSnap;
    bool breakChain;
  } rows[] = {
      {"whole", false, false},
      {"an edge run that is not there", true, false},
      {"a boundary that does not close", false, true},
  };
  for (const auto& r : rows) {
    auto m = UnitQuad();
    Work w;
    w.Build(*m, true);
    ASSERT_TRUE(w.Select(0, 0, -0.25));
    TrimByHand(w, r.skipSnap);
    FOSur& sur = w.Flat(0);
    if (r.breakChain) {
      // The offset's end takes a number no other segment has.
      for (Seg* s : *(*sur.chains[0])[0])
        if (sur.producers[s->Id]->offsetKind == OSeg::kComputed)
          s->GetPointRef(s->GetPointCount() - 1)->index = 999;
    }
    // Without bands: the trimmed faces alone decide.
    RebuildFlatRecord(sur, w.counter, w.result.points, w.result.elements, w.edges, kTol, false);
    EXPECT_EQ(sur.failed, r.what != rows[0].what) << r.what;
  }
}

TEST(OffsetEdgeFaces, AHoleOfASplitFaceFailsTheRebuild) {
  // A bar with a notch from each side, their tips one apart: moving the
  // four notch edges in by 0.8 cuts the face in two, and the hole in the
  // left part would be lost under the new face that covers it.
  auto m = curvefix::Model({{0, 0, 0},
                            {4, 0, 0},
                            {5, 1.5, 0},
                            {6, 0, 0},
                            {10, 0, 0},
                            {10, 4, 0},
                            {6, 4, 0},
                            {5, 2.5, 0},
                            {4, 4, 0},
                            {0, 4, 0},
                            {1, 1, 0},
                            {1, 3, 0},
                            {2.5, 3, 0},
                            {2.5, 1, 0}});
  opsfix::AddIsland(*m, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13}}, 0);
  Work w;
  w.Build(*m, true);
  for (std::int32_t e : {1, 2, 6, 7}) ASSERT_TRUE(w.Select(0, e, -0.8));
  w.Trim(kTol, false);
  const FOSur& sur = w.Flat(0);
  EXPECT_EQ(sur.firstRange.count, 2);
  EXPECT_TRUE(sur.failed);
}

TEST(OffsetEdgeFaces, TheSignOfASharedEdgesDistanceChoosesTheFace) {
  // The shared edge runs 1 -> 2 in quad 0 and 2 -> 1 in quad 1. A negative
  // distance moves it into quad 0, a positive one into quad 1 (which sees
  // the edge reversed); the other quad comes back whole, without a band.
  const struct {
    double d;
    std::int32_t moved, kept;
    double x;
  } rows[] = {{-0.25, 0, 1, 0.75}, {0.25, 1, 0, 1.25}};
  for (const auto& r : rows) {
    auto m = opsfix::TwoQuads();
    Work w;
    w.Build(*m, true);
    ASSERT_TRUE(w.Select(0, 1, r.d));
    w.Trim(kTol);
    const FOSur& moved = w.Flat(r.moved);
    const FOSur& kept = w.Flat(r.kept);
    ASSERT_FALSE(moved.failed) << r.d;
    ASSERT_FALSE(kept.failed) << r.d;
    ASSERT_EQ(moved.facesMade.GetCount(), 1) << r.d;
    ASSERT_EQ(moved.otherFaces.GetCount(), 1) << r.d;
    EXPECT_NEAR(Area(*w.result.elements[moved.facesMade[0].elemI]), 0.75, 1e-12) << r.d;
    const Element& band = *w.result.elements[moved.otherFaces[0]];
    EXPECT_NEAR(Area(band), 0.25, 1e-12) << r.d;
    bool reaches = false;
    for (const PRef<double>* e : Ends(band))
      reaches = reaches || std::fabs(e->Pos().x - r.x) < 1e-12;
    EXPECT_TRUE(reaches) << r.d;
    ASSERT_EQ(kept.facesMade.GetCount(), 1) << r.d;
    EXPECT_EQ(kept.otherFaces.GetCount(), 0) << r.d;
    EXPECT_NEAR(Area(*w.result.elements[kept.facesMade[0].elemI]), 1, 1e-12) << r.d;
    // The moved edge itself is not split.
    EXPECT_EQ(w.Of(0, 1).feet.GetCount(), 0) << r.d;
  }
}

TEST(OffsetEdgeFaces, ATaperedDistanceKeepsItsOrderInTheFaceThatSeesTheEdgeReversed) {
  // Distances 0.1 at point 1 (y = 0) and 0.3 at point 2 (y = 1), stored in
  // quad 0's direction of the edge, in either face.
  const struct {
    double sign;
    std::int32_t moved;
    double x0, x1;
  } rows[] = {{-1, 0, 0.9, 0.7}, {1, 1, 1.1, 1.3}};
  for (const auto& r : rows) {
    auto m = opsfix::TwoQuads();
    Work w;
    w.Build(*m, true);
    DynamicArray<double> table;
    table.Add(0.1 * r.sign);
    table.Add(0.3 * r.sign);
    ASSERT_TRUE(w.Of(0, 1).SetDistances(table, Interval{0, 2}, 0, -1, 1));
    w.Trim(kTol);
    const FOSur& sur = w.Flat(r.moved);
    ASSERT_EQ(sur.facesMade.GetCount(), 1) << r.sign;
    bool bottom = false, top = false;
    for (const PRef<double>* e : Ends(*w.result.elements[sur.facesMade[0].elemI])) {
      bottom = bottom || Near(e->Pos(), V3{r.x0, 0, 0}, 1e-12);
      top = top || Near(e->Pos(), V3{r.x1, 1, 0}, 1e-12);
    }
    EXPECT_TRUE(bottom && top) << r.sign;
  }
}

TEST(OffsetEdgeFaces, TheBoxStaysClosedAfterOneEdgeMoves) {
  // Every face of the box takes part; the bottom's edge 0 (points 0 -> 3)
  // moves into the bottom by 0.25. The rebuilt faces replace all six, and
  // every edge of them is still shared by exactly two faces through the
  // same model points.
  auto m = opsfix::BoxOfQuads();
  Work w;
  w.Build(*m, true);
  ASSERT_TRUE(w.Select(0, 0, -0.25));
  w.Trim(kTol);
  std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, int> uses;
  std::map<std::pair<int, int>, V3> at;
  double bottom = 0;
  for (std::int32_t f = 0; f < 6; ++f) ASSERT_FALSE(w.Flat(f).failed) << f;
  for (const Element* e : w.result.elements) {
    ASSERT_NE(e, nullptr);
    for (std::int32_t l = 0; l < e->LoopCount(); ++l)
      for (std::int32_t k = 0; k < e->EdgeCount(l); ++k) {
        const Seg* seg = e->GetEdgeSeg(EdgTopo{0, l, k});
        const PRef<double>& a = *seg->GetPoint(0);
        const PRef<double>& b = *seg->GetPoint(seg->GetPointCount() - 1);
        ASSERT_GE(a.index, 0);
        ASSERT_GE(b.index, 0);
        std::pair<int, int> ka{a.kind, a.index}, kb{b.kind, b.index};
        for (const auto& [key, ref] : {std::pair{ka, &a}, std::pair{kb, &b}}) {
          auto [it, fresh] = at.emplace(key, ref->Pos());
          if (!fresh) {
            EXPECT_TRUE(Near(it->second, ref->Pos(), 1e-12));
          }
        }
        ++uses[ka < kb ? std::pair{ka, kb} : std::pair{kb, ka}];
      }
    if (std::fabs(e->box.max.z) < 1e-12) bottom += Area(*e);
  }
  for (const auto& [edge, n] : uses) EXPECT_EQ(n, 2);
  // Two faces more than the box had: the bottom's trimmed face and band.
  EXPECT_EQ(w.result.elements.GetCount(), 7);
  EXPECT_NEAR(bottom, 1, 1e-12);
}

}  // namespace
