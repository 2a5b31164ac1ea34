#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "element/Quad.h"
#include "geom/RecordingVpt.h"
#include "surface/ClosedSurface.h"
#include "surface/GOSur.h"
#include "surface/SegmentFixture.h"
#include "surface/SurfaceFixture.h"

using namespace surffix;

namespace {

using Seg = Seg3<double>;
using Cut = SegCutEdg<double>::Cut;
using Cuts = DynamicArray<Cut>;

void SetTable(KnotIso<double>& table, std::initializer_list<double> values) {
  table.Clear();
  for (double t : values) table.Add(t);
}

// The bicubic 4 x 4 with 3 U iso curves (v = 0, 0.5, 1) and 5 V iso curves.
struct Grid4 : Fixture {
  Grid4() : Fixture(Cubic01(), Cubic01()) {
    SetTable(surf->isoV, {0, 0.5, 1});
    SetTable(surf->isoU, {0, 0.25, 0.5, 0.75, 1});
  }
};

Cut CutAt(const V3& p, double t, std::int32_t kind, std::int32_t index) {
  Cut c = Cut::Fresh();
  c.point = p;
  c.param = t;
  c.vertex = {kind, index};
  return c;
}

std::vector<std::int32_t> Numbers(const Cuts& cuts) {
  std::vector<std::int32_t> out;
  for (const Cut& c : cuts) {
    EXPECT_EQ(c.vertex.kind, 3);
    out.push_back(c.vertex.index);
  }
  return out;
}

V3 At(const Seg& s, double t) {
  V3 p{0, 0, 0};
  s.PointAt(p, t);
  return p;
}

// Replaces the division curves of g by a (one V-side curve) and b.
void SetDivCurves(GOSur& g, Seg* a, Seg* b) {
  g.vDivCurves.Clear();
  g.uDivCurves.Clear();
  g.vDivCurves.Append(a);
  g.uDivCurves.Append(b);
}

// The U isos of g (three) cut at 0.4 between points 7 and 8.
void CutUIsosAtPoints7And8(GOSur& g, NewPntCnt& counter) {
  Cuts first, second;
  first.Add(CutAt(At(*g.uIsos[0], 0.4), 0.4, 3, 7));
  second.Add(CutAt(At(*g.uIsos[2], 0.4), 0.4, 3, 8));
  GOSur::CutIsoU(counter, g.uCuts, first, second, 0, 0);
}

DynamicArray<std::uint32_t> CountList(std::initializer_list<std::uint32_t> values) {
  DynamicArray<std::uint32_t> out;
  for (std::uint32_t v : values) out.Add(v);
  return out;
}

const Seg& Piece(const SegLists& lists, int list, int k) {
  return *(*lists[list])[k];
}

}  // namespace

TEST(GOSur, CountsOfOneCutNothing) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  ASSERT_EQ(g.uIsos.GetCount(), 3);
  ASSERT_EQ(g.vIsos.GetCount(), 5);
  EXPECT_TRUE(g.IsGrid());
  EXPECT_FALSE(g.IsFlat());
  EXPECT_EQ(g.edgeLinks.GetCount(), 4);
  // The iso curves' model points are marked copied.
  EXPECT_EQ(g.uIsos[0]->GetPoint(0)->kind, 0);
  NewPntCnt counter;
  counter.count = 7;
  const DynamicArray<std::uint32_t> counts = CountList({1, 1, 1, 1});
  EXPECT_TRUE(g.CutIso(counter, counts));
  EXPECT_EQ(counter.count, 7);
  for (const CutEdges* family : {&g.uCuts, &g.vCuts})
    for (const SegCutEdg<double>* e : *family) EXPECT_EQ(e->cuts.GetCount(), 0);
  g.BuildEdges();
  EXPECT_EQ(g.uDivCurves.GetCount() + g.vDivCurves.GetCount(), 0);
}

TEST(GOSur, CountsCutEdgesAndBlendInnerIsos) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  NewPntCnt counter;
  counter.count = 100;
  const DynamicArray<std::uint32_t> counts = CountList({3, 1, 2, 1});
  EXPECT_TRUE(g.CutIso(counter, counts));
  // Edge 0's two points first, then edge 2's, then the inner curve's two.
  EXPECT_EQ(counter.count, 106);
  ASSERT_EQ(g.uCuts.GetCount(), 3);
  EXPECT_EQ(Numbers(g.uCuts[0]->cuts), (std::vector<std::int32_t>{100, 101}));
  // Edge 2 runs backwards: its later cut lies first along the last iso.
  EXPECT_EQ(Numbers(g.uCuts[2]->cuts), (std::vector<std::int32_t>{103, 102}));
  EXPECT_EQ(Numbers(g.uCuts[1]->cuts), (std::vector<std::int32_t>{104, 105}));
  for (const SegCutEdg<double>* e : g.uCuts) {
    ASSERT_EQ(e->cuts.GetCount(), 2);
    EXPECT_LT(e->cuts[0].param, e->cuts[1].param);
    // Every cut lies on its curve at its parameter, the edges' points too.
    for (const Cut& c : e->cuts) EXPECT_LT(Dist(At(*e->seg, c.param), c.point), 1e-9);
  }
  // Edge 0 divided into three by arc length.
  const Seg& e0 = *Surface::GetEdgeSegs(*f.surf)[0];
  const double len = e0.Length();
  EXPECT_NEAR(e0.LengthAt(g.uCuts[0]->cuts[0].param), len / 3, 1e-9 * len);
  EXPECT_NEAR(e0.LengthAt(g.uCuts[0]->cuts[1].param), 2 * len / 3, 1e-9 * len);
  // The inner cut blends the outer ones' parameters.
  for (int k = 0; k < 2; ++k)
    EXPECT_NEAR(g.uCuts[1]->cuts[k].param,
                (g.uCuts[0]->cuts[k].param + g.uCuts[2]->cuts[k].param) / 2, 1e-12);
  for (const SegCutEdg<double>* e : g.vCuts) EXPECT_EQ(e->cuts.GetCount(), 0);

  CutSegChains(g.uIsoPieces, g.uCuts);
  ASSERT_EQ(g.uIsoPieces.GetCount(), 3);
  EXPECT_EQ(g.uIsoPieces[1]->GetCount(), 3);
  g.BuildEdges();
  ASSERT_EQ(g.uDivCurves.GetCount(), 2);
  ASSERT_EQ(g.uCutRanges.GetCount(), 2);
  // Range i spans the parameters of cut i over the curves.
  for (int i = 0; i < 2; ++i) {
    double lo = g.uCuts[0]->cuts[i].param, hi = lo;
    for (const SegCutEdg<double>* e : g.uCuts) {
      lo = std::min(lo, e->cuts[i].param);
      hi = std::max(hi, e->cuts[i].param);
    }
    EXPECT_EQ(g.uCutRanges[i].min, lo) << i;
    EXPECT_EQ(g.uCutRanges[i].max, hi) << i;
    // The division curve runs across the family from edge 0 to edge 2.
    EXPECT_LT(Dist(At(*g.uDivCurves[i], g.uDivCurves[i]->StartParam()), g.uCuts[0]->cuts[i].point),
              0.1);
  }
}

TEST(GOSur, CutIsoTakesNoCutTwiceAndNothingWithoutCurves) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  NewPntCnt counter;
  CutUIsosAtPoints7And8(g, counter);
  CutUIsosAtPoints7And8(g, counter);
  EXPECT_EQ(g.uCuts[0]->cuts.GetCount(), 1);
  EXPECT_EQ(g.uCuts[1]->cuts.GetCount(), 1);
  EXPECT_EQ(counter.count, 1);
  // An empty family (a clone's empty tables) gets nothing written.
  Cuts first, second;
  first.Add(CutAt(P3(0, 0, 0), 0.4, 3, 7));
  second.Add(CutAt(P3(0, 1, 0), 0.4, 3, 8));
  CutEdges none;
  GOSur::CutIsoV(counter, none, first, second, 0, 0);
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(GOSur, CutIsoNeedsFourCounts) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  NewPntCnt counter;
  const DynamicArray<std::uint32_t> counts = CountList({3, 3, 3});
  EXPECT_TRUE(g.CutIso(counter, counts));
  EXPECT_EQ(counter.count, 0);
  for (const SegCutEdg<double>* e : g.uCuts) EXPECT_EQ(e->cuts.GetCount(), 0);
}

TEST(GOSur, ClosingTableEntryNamesIsoZero) {
  // Closed in U: the isoU table's last entry (5) repeats the first.
  ClosedU f;
  SetTable(f.surf->isoU, {0, 1, 2, 3, 4, 5});
  SetTable(f.surf->isoV, {0, 1});
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  ASSERT_EQ(g.vIsos.GetCount(), 5);
  ASSERT_EQ(g.uIsos.GetCount(), 2);
  Cuts first, second;
  first.Add(CutAt(At(*g.uIsos[0], 4.9), 4.9, 3, 0));
  second.Add(CutAt(At(*g.uIsos[1], 4.9), 4.9, 3, 1));
  NewPntCnt counter;
  GOSur::CutIsoU(counter, g.uCuts, first, second, 0, 0);
  g.BuildEdges();
  EXPECT_EQ(g.uDivCurves.GetCount(), 1);
}

TEST(GOSur, NearPairIsCutOnceAtWiderTolerance) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  // 3e-3 apart: found at 4 t0.
  SetDivCurves(g, segtest::Line(P3(0, 0, 0), P3(1, 0, 0)),
               segtest::Line(P3(0.5, -0.5, 3e-3), P3(0.5, 0.5, 3e-3)));
  NewPntCnt counter;
  EXPECT_TRUE(g.BuildPieces(counter, 1e-3));
  ASSERT_EQ(g.vDivPieces.GetCount(), 1);
  ASSERT_EQ(g.uDivPieces.GetCount(), 1);
  EXPECT_EQ(g.vDivPieces[0]->GetCount(), 2);
  EXPECT_EQ(g.uDivPieces[0]->GetCount(), 2);
  EXPECT_EQ(counter.count, 1);
}

TEST(GOSur, NoRetryWithoutPositiveTolerance) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  for (double t0 : {0.0, -1e-3}) {
    GOSur g(*f.surf, &shared);
    SetDivCurves(g, segtest::Line(P3(0, 0, 0), P3(1, 0, 0)),
                 segtest::Line(P3(0.5, -0.5, 3e-3), P3(0.5, 0.5, 3e-3)));
    NewPntCnt counter;
    EXPECT_TRUE(g.BuildPieces(counter, t0)) << t0;
    ASSERT_EQ(g.vDivPieces.GetCount(), 1) << t0;
    EXPECT_EQ(g.vDivPieces[0]->GetCount(), 1) << t0;
    EXPECT_EQ(counter.count, 0) << t0;
  }
}

TEST(GOSur, DoubleCrossingKeepsOneOnBothCurves) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  // An arch crossed twice by a line that runs the other way.
  SetDivCurves(g, segtest::Seg(2, {0, 0, 0, 1, 1, 1}, {P3(0, 0, 0), P3(0.5, 2, 0), P3(1, 0, 0)}),
               segtest::Line(P3(1.1, 0.5, 0), P3(-0.1, 0.5, 0)));
  NewPntCnt counter;
  counter.count = 20;
  EXPECT_TRUE(g.BuildPieces(counter, 1e-10));
  ASSERT_GE(counter.count, 22);
  ASSERT_EQ(g.vDivPieces.GetCount(), 1);
  ASSERT_EQ(g.uDivPieces.GetCount(), 1);
  ASSERT_EQ(g.vDivPieces[0]->GetCount(), 2);
  ASSERT_EQ(g.uDivPieces[0]->GetCount(), 2);
  const Seg& a = Piece(g.vDivPieces, 0, 0);
  const Seg& b = Piece(g.uDivPieces, 0, 0);
  const PRef<double>* pa = a.GetPoint(a.GetPointCount() - 1);
  const PRef<double>* pb = b.GetPoint(b.GetPointCount() - 1);
  // The same crossing, the first numbered, ends both first pieces.
  EXPECT_EQ(pa->index, 20);
  EXPECT_EQ(pb->index, 20);
  EXPECT_LT(Dist(pa->Pos(), pb->Pos()), 1e-9);
}

TEST(GOSur, CoincidentCutsNameOnePoint) {
  std::unique_ptr<Seg> sa(segtest::Line(P3(0, 0, 0), P3(1, 0, 0)));
  std::unique_ptr<Seg> sb(segtest::Line(P3(0, 1, 0), P3(1, 1, 0)));
  CutEdges first, second;
  first.Append(new SegCutEdg<double>(sa.get()));
  second.Append(new SegCutEdg<double>(sb.get()));
  Cuts& l = first[0]->cuts;
  l.Add(CutAt(P3(0.5, 0, 0), 0.5, 3, 5));
  l.Add(CutAt(P3(0.5, 0, 0), 0.5, 3, 6));
  l.Add(CutAt(P3(0.7, 0, 0), 0.7, 3, 9));
  second[0]->cuts.Add(CutAt(P3(0.2, 1, 0), 0.2, 3, 6));
  second[0]->cuts.Add(CutAt(P3(0.4, 1, 0), 0.4, 3, 9));
  MergeCoincidentCuts(first, second);
  EXPECT_EQ(Numbers(l), (std::vector<std::int32_t>{5, 5, 9}));
  EXPECT_EQ(Numbers(second[0]->cuts), (std::vector<std::int32_t>{5, 9}));
}

TEST(GOSur, LinkPiecesJoinsFourPairsOfA2x2Grid) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  // Cell (r, c) is the unit square at (r, c); corner k of its quad as in
  // the cell's own loop, every point free.
  Container<Element> quads;
  ASSERT_TRUE(g.linkGrid.SetSize(2, 2));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const PntPos<double> c0(r, c, 0), c1(r + 1, c, 0), c2(r + 1, c + 1, 0), c3(r, c + 1, 0);
      g.linkGrid(r, c) = quads.GetCount();
      quads.Append(new Quad(f.model.get(), c0, c1, c2, c3));
    }
  NewPntCnt counter;
  EXPECT_TRUE(g.LinkPieces(counter, quads));
  auto point = [&](int r, int c, int k) -> const PRef<double>& {
    return static_cast<Quad*>(quads[g.linkGrid(r, c)])->pnt[k];
  };
  // The outer points between two cells: each pair joined once.
  struct Shared {
    int r0, c0, k0, r1, c1, k1;
  };
  const Shared pairs[] = {{0, 0, 1, 1, 0, 0},
                          {0, 1, 2, 1, 1, 3},  // across rows
                          {0, 0, 3, 0, 1, 0},
                          {1, 0, 2, 1, 1, 1}};  // across columns
  for (const Shared& p : pairs) {
    const PRef<double>& x = point(p.r0, p.c0, p.k0);
    const PRef<double>& y = point(p.r1, p.c1, p.k1);
    EXPECT_GE(x.index, 0) << p.r0 << p.c0 << p.k0;
    EXPECT_EQ(x.index, y.index) << p.r0 << p.c0 << p.k0;
    EXPECT_EQ(x.kind, y.kind);
  }
  // The grid's corners belong to one cell each and stay free.
  EXPECT_EQ(point(0, 0, 0).index, -1);
  EXPECT_EQ(point(1, 0, 1).index, -1);
  EXPECT_EQ(point(1, 1, 2).index, -1);
  EXPECT_EQ(point(0, 1, 3).index, -1);
}

TEST(GOSur, IsosAtEdgeFollowTheTable) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  ASSERT_EQ(g.vIsos.GetCount(), 5);
  std::unique_ptr<Seg> edge(
      segtest::Seg(1, {0, 0, 0.25, 0.5, 0.75, 1, 1},
                   {P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0), P3(3, 0, 0), P3(4, 0, 0)}));
  Container<Seg> out;
  out.Append(segtest::Line(P3(0, 0, 0), P3(1, 0, 0)));
  const Interval r = g.IsosFromEdge(out, EdgSide{{0, 0, 2}, 1}, *edge);
  EXPECT_EQ(r.first, 1);
  EXPECT_EQ(r.count, 5);
  ASSERT_EQ(out.GetCount(), 6);
  // Reversed copies of V isos 4, 3, 2, 1, 0.
  for (int i = 0; i < 5; ++i) {
    const Seg& iso = *g.vIsos[4 - i];
    const Seg& copy = *out[1 + i];
    ASSERT_EQ(copy.GetPointCount(), iso.GetPointCount());
    for (int k = 0; k < iso.GetPointCount(); ++k)
      EXPECT_EQ(copy.GetPoint(k)->Pos(), iso.GetPoint(iso.GetPointCount() - 1 - k)->Pos()) << i;
  }
  // IsosToEdge on edge 2 walks forward, unreversed.
  Container<Seg> to;
  EXPECT_EQ(g.IsosToEdge(to, EdgSide{{0, 0, 2}, 1}, *edge).count, 5);
  ASSERT_EQ(to.GetCount(), 5);
  EXPECT_EQ(to[0]->GetPoint(0)->Pos(), g.vIsos[0]->GetPoint(0)->Pos());
  // Another edge number appends nothing.
  const Interval bad = g.IsosFromEdge(to, EdgSide{{0, 0, 4}, 1}, *edge);
  EXPECT_EQ(bad.first, -1);
  EXPECT_EQ(to.GetCount(), 5);
}

TEST(GOSur, IsosAtEdgeStayInsideTheFamily) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  struct Case {
    std::vector<V3> points;
    int edge;
    int appended;
  };
  // The table (five entries, no sample count) matches only an edge of five
  // points: any other edge gets no curves, never more than its points.
  const std::vector<Case> cases = {
      {{}, 2, 0},                          // no points: nothing
      {{P3(0, 0, 0), P3(1, 0, 0)}, 2, 0},  // fewer points than curves
      {{P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0), P3(3, 0, 0), P3(4, 0, 0), P3(5, 0, 0), P3(6, 0, 0)},
       2,
       0},  // more points than curves
  };
  for (const Case& c : cases) {
    std::unique_ptr<Seg> edge(Seg::NewOfKind(1));
    if (!c.points.empty()) {
      std::vector<double> knots = {0};
      for (size_t i = 0; i < c.points.size(); ++i) knots.push_back(static_cast<double>(i));
      knots.push_back(static_cast<double>(c.points.size() - 1));
      edge.reset(segtest::Seg(1, knots, c.points));
    }
    Container<Seg> out;
    const Interval r = g.IsosFromEdge(out, EdgSide{{0, 0, c.edge}, 1}, *edge);
    EXPECT_EQ(r.first, 0) << c.points.size();
    EXPECT_EQ(r.count, c.appended) << c.points.size();
    EXPECT_EQ(out.GetCount(), c.appended) << c.points.size();
  }
}

TEST(GOSur, IsosAtEdgeTakeTheCurveOfEachControlPoint) {
  // Two samples per interval: five curves over an edge of three control
  // points, whose points have curves 0, 2 and 4; edge 0 walks forward.
  Grid4 f;
  f.surf->isoU.samples = 2;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  ASSERT_EQ(g.vIsos.GetCount(), 5);
  std::unique_ptr<Seg> edge(
      segtest::Seg(1, {0, 0, 1, 2, 2}, {P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0)}));
  Container<Seg> out;
  const Interval r = g.IsosFromEdge(out, EdgSide{{0, 0, 0}, 1}, *edge);
  EXPECT_EQ(r.first, 0);
  ASSERT_EQ(r.count, 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(out[i]->GetPoint(0)->Pos(), g.vIsos[2 * i]->GetPoint(0)->Pos()) << i;
  // Toward edge 0: the same curves, last point first.
  Container<Seg> to;
  ASSERT_EQ(g.IsosToEdge(to, EdgSide{{0, 0, 0}, 1}, *edge).count, 3);
  for (int i = 0; i < 3; ++i) {
    const Seg& iso = *g.vIsos[2 * (2 - i)];
    EXPECT_EQ(to[i]->GetPoint(to[i]->GetPointCount() - 1)->Pos(), iso.GetPoint(0)->Pos()) << i;
  }
}

TEST(GOSur, PreviewDrawsStretchesOutsideTheCuts) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  NewPntCnt counter;
  CutUIsosAtPoints7And8(g, counter);
  // Cuts without a side draw nothing.
  RecordingVpt none;
  g.Draw(none);
  EXPECT_TRUE(none.calls.empty());
  for (SegCutEdg<double>* e : g.uCuts) e->cuts[0].flag0 = 0;
  RecordingVpt vpt;
  g.Draw(vpt);
  ASSERT_FALSE(vpt.calls.empty());
  // Markers in colour 3 only.
  for (const std::string& call : vpt.calls) EXPECT_EQ(call.substr(call.size() - 2), " 3") << call;
  // A family stops at its first curve without cuts.
  g.uCuts[0]->cuts.Clear();
  RecordingVpt stopped;
  g.Draw(stopped);
  EXPECT_TRUE(stopped.calls.empty());
}

TEST(GSurDivide, KeepsTheSurfaceWhole) {
  struct Case {
    const char* what;
    bool trimmed;
    std::vector<std::uint32_t> counts;
  };
  const Case cases[] = {{"divided", false, {3, 3, 2, 2}},
                        {"trimmed", true, {3, 3, 2, 2}},
                        {"three counts", false, {3, 3, 2}}};
  for (const Case& c : cases) {
    Grid4 f;
    f.surf->BuildKnotIso(1);
    if (c.trimmed) {
      auto* loop = new TrimCur;
      loop->segs.SetCount(1);
      f.surf->trims.Append(loop);
    }
    DynamicArray<std::uint32_t> counts;
    for (std::uint32_t n : c.counts) counts.Add(n);
    NewPntCnt counter;
    counter.count = 16;
    Surface::PieceLists pieces;
    Surface::EdgeGroups groups;
    std::unique_ptr<Container<Element>> out(
        f.surf->Divide(f.model.get(), counter, pieces, groups, counts));
    ASSERT_NE(out, nullptr) << c.what;
    EXPECT_EQ(counter.count, 16) << c.what;
    ASSERT_EQ(out->GetCount(), 1) << c.what;
    const auto* copy = static_cast<const GSur*>((*out)[0]);
    ASSERT_NE(copy, f.surf.get());
    EXPECT_EQ(copy->GetTypeId(), f.surf->GetTypeId());
    EXPECT_EQ(f.KnotList(copy->knotU), f.KnotList(f.surf->knotU)) << c.what;
    EXPECT_EQ(f.KnotList(copy->knotV), f.KnotList(f.surf->knotV)) << c.what;
    ASSERT_EQ(copy->GetPointCountU(), 4);
    ASSERT_EQ(copy->GetPointCountV(), 4);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const PRef<double>* r = copy->GetGridRef(i, j);
        EXPECT_EQ(r->Pos(), f.surf->GetGridRef(i, j)->Pos()) << c.what;
        EXPECT_EQ(r->index, i * 4 + j) << c.what;
        EXPECT_EQ(r->kind, 0) << c.what;
      }
  }
}

TEST(GOSur, CollectEdgeElementsWalksThePieceGrid) {
  Grid4 f;
  Container<ShaEdg<double>> shared;
  GOSur g(*f.surf, &shared);
  Container<Element> quads;
  ASSERT_TRUE(g.pieceGrid.SetSize(2, 2));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const PntPos<double> c0(r, c, 0), c1(r + 1, c, 0), c2(r + 1, c + 1, 0), c3(r, c + 1, 0);
      g.pieceGrid(r, c) = quads.GetCount();
      quads.Append(new Quad(f.model.get(), c0, c1, c2, c3));
    }
  g.pieceGrid(1, 0) = -1;
  struct Case {
    std::int32_t edge, direction;
    std::vector<std::int32_t> elements;
  };
  // Edge 0 walks column 0, edge 1 the last row, edge 2 the last column
  // backwards, edge 3 row 0 backwards; direction 0 walks from the last
  // cell, edge 5 is edge 1, and cell (1, 0) holds none.
  const Case cases[] = {{0, 1, {0}},    {1, 1, {3}},    {5, 0, {3}},
                        {2, 1, {3, 1}}, {2, 0, {1, 3}}, {3, 1, {1, 0}}};
  for (const Case& c : cases) {
    Container<Seg> segs;
    segs.Append(segtest::Line(P3(0, 0, 0), P3(1, 0, 0)));
    DynamicArray<EdgRail<double>> rails;
    ASSERT_TRUE(g.CollectEdgeElements(segs, rails, quads, EdgSide{{0, 0, c.edge}, c.direction}));
    ASSERT_EQ(rails.GetCount(), static_cast<int>(c.elements.size())) << c.edge;
    ASSERT_EQ(segs.GetCount(), rails.GetCount() + 1) << c.edge;
    for (int k = 0; k < rails.GetCount(); ++k) {
      const EdgRail<double>& r = rails[k];
      EXPECT_EQ(r.segment, k + 1);
      EXPECT_EQ(r.element, c.elements[k]) << c.edge;
      EXPECT_EQ(r.loop, 0);
      EXPECT_EQ(r.edge, (c.edge % 4 + 2) % 4);
      EXPECT_EQ(r.reversed, c.direction == 0 ? 1 : 0);
      EXPECT_EQ(r.type, 3);
      EXPECT_EQ(r.flat, 0);
      EXPECT_EQ(r.startClass, -1);
      EXPECT_EQ(r.endCorner, -1);
      EXPECT_EQ(r.startCrossParam, kUnset);
    }
  }
  // One column: no walk along an even edge.
  ASSERT_TRUE(g.pieceGrid.SetSize(2, 1));
  Container<Seg> segs;
  DynamicArray<EdgRail<double>> rails;
  EXPECT_FALSE(g.CollectEdgeElements(segs, rails, quads, EdgSide{{0, 0, 0}, 1}));
}
