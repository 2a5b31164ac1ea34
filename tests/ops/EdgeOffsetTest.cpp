// The edge offset: its mesh loops, offset records, offset edges, distances
// and the bookkeeping of faces it could not rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cell/TestCrc.h"
#include "element/CurSurface.h"
#include "element/Quad.h"
#include "geom/LSeg3.h"
#include "geom/RecordingVpt.h"
#include "model/EtpParamSel.h"
#include "model/VaultObj.h"
#include "ops/FOSur.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/MeshLoops.h"
#include "ops/ModelFixtures.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgFree.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetEdgTrim.h"
#include "options/OffsetOpt.h"
#include "surface/GOSur.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

V3 Start(const Seg& s) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, 0);
  return p;
}
V3 End(const Seg& s) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, s.GetPointCount() - 1);
  return p;
}

void ExpectNear(const V3& a, const V3& b, double tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(GrpNewPntCnt, MergePointsJoinsGroupsAndIgnoresNumbersItNeverGaveOut) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> groups;  // before, per point
    std::int32_t kept, dropped;
    std::vector<std::int32_t> after;
  };
  const Case cases[] = {
      {"both grouped: dropped's group moves", {0, 1, 1, 2}, 0, 1, {0, 0, 0, 2}},
      {"only kept grouped", {3, -1, -1, -1}, 0, 2, {3, -1, 3, -1}},
      {"only dropped grouped", {-1, -1, 4, -1}, 0, 2, {4, -1, 4, -1}},
      {"neither grouped", {-1, -1, -1, -1}, 1, 2, {-1, -1, -1, -1}},
      {"kept is a free reference", {0, 1, 1, 2}, -1, 1, {0, 1, 1, 2}},
      {"dropped is a free reference", {0, 1, 1, 2}, 1, -1, {0, 1, 1, 2}},
      {"number past the counter", {0, 1, 1, 2}, 4, 1, {0, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    GrpNewPntCnt counter;
    for (std::int32_t g : c.groups) {
      counter.Take();
      counter.groups.Add(g);
    }
    counter.MergePoints(c.kept, c.dropped);
    ASSERT_EQ(counter.groups.GetCount(), 4) << c.what;
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(counter.groups[i], c.after[i]) << c.what;
  }
}

TEST(GrpNewPntCnt, MergePointsExtendsTheGroupListToTheCount) {
  GrpNewPntCnt counter;
  for (int i = 0; i < 5; ++i) counter.Take();
  counter.groups.Add(7);
  counter.MergePoints(0, 4);
  ASSERT_EQ(counter.groups.GetCount(), 5);
  EXPECT_EQ(counter.groups[4], 7);
  EXPECT_EQ(counter.GroupOf(2), -1);
  counter.Reset();
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(counter.groups.GetCount(), 0);
}

// Loops of the given lengths (0 or less: open) in placed order.
struct LoopCase {
  const char* what;
  std::vector<double> lengths;
  std::vector<bool> open;
  std::vector<std::int32_t> kinds;
};

TEST(MeshLoops, MarkOuterLoopsGivesTheLastClosedLoopOfARunKindZero) {
  const LoopCase cases[] = {
      {"10 then 5", {10, 5}, {false, false}, {1, 0}},
      {"a single closed loop", {4}, {false}, {0}},
      {"an open chain", {3}, {true}, {-1}},
      {"three closed loops", {10, 5, 7}, {false, false, false}, {1, 1, 0}},
      {"a closed loop of no length", {0, 5}, {false, false}, {1, 0}},
      {"open last: no outer loop", {10, 5}, {false, true}, {1, -1}},
  };
  for (const LoopCase& c : cases) {
    MeshLoops set(nullptr, nullptr);
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
      auto* l = static_cast<MeshLoop*>(set.NewLoop());
      l->length = c.lengths[i];
      l->open = c.open[i];
      set.loops.Append(l);
      set.placed.Add(static_cast<std::int32_t>(i));
    }
    set.MarkOuterLoops();
    for (std::size_t i = 0; i < c.kinds.size(); ++i)
      EXPECT_EQ(set.loops[static_cast<std::int32_t>(i)]->kind, c.kinds[i]) << c.what << " " << i;
  }
}

// The elements met walking a fan from use `from`, each once (a face
// meets the vertex at the end of one edge and the start of the next);
// closed tells whether the walk came back to from.
std::vector<std::int32_t> FanElements(const DynamicArray<PtIPntTopo>& uses, std::int32_t from,
                                      bool& closed) {
  std::vector<std::int32_t> out;
  std::int32_t u = from;
  closed = false;
  for (std::int32_t k = 0; k < uses.GetCount() && u >= 0; ++k) {
    EXPECT_EQ(uses[u].self, u);
    if (out.empty() || out.back() != uses[u].at.elemI) out.push_back(uses[u].at.elemI);
    u = uses[u].next;
    if (u == from) closed = true;
    if (u == from) break;
  }
  return out;
}

TEST(MeshLoops, UsesOfABoxCornerFormOneClosedFanAcrossSharedEdges) {
  auto m = opsfix::BoxOfQuads();
  m->BuildPointTopology();
  DynamicArray<PtIPntTopo> uses;
  MeshLoops::CollectVertexEdges(uses, m->points, *m, 0);
  ASSERT_GE(uses.GetCount(), 3);
  for (const PtIPntTopo& u : uses) {
    EXPECT_GE(u.prev, 0);
    EXPECT_GE(u.next, 0);
    EXPECT_EQ(m->points.topo[u.topoI].elemI, u.at.elemI);
  }
  // Corner 0 lies on the bottom (0), the front (2) and the left (5) quad;
  // around it the bottom hands on to the left, the left to the front.
  bool closed = false;
  std::vector<std::int32_t> order = FanElements(uses, 0, closed);
  EXPECT_TRUE(closed);
  if (order.size() > 1 && order.front() == order.back()) order.pop_back();
  ASSERT_EQ(order.size(), 3u);
  std::rotate(order.begin(), std::find(order.begin(), order.end(), 0), order.end());
  const std::vector<std::int32_t> expected = {0, 5, 2};
  EXPECT_EQ(order, expected);
}

TEST(MeshLoops, AnEdgeBetweenTwoFacesIsOneOpenFan) {
  auto m = opsfix::TwoQuads();
  m->BuildPointTopology();
  DynamicArray<PtIPntTopo> uses;
  MeshLoops::CollectVertexEdges(uses, m->points, *m, 1);
  // Quad 0 runs 0 -> 1 -> 2, quad 1 runs 2 -> 1 -> 4: the fan starts in
  // quad 0 and ends in quad 1.
  std::int32_t starts = 0, start = -1;
  for (std::int32_t i = 0; i < uses.GetCount(); ++i)
    if (uses[i].prev < 0) ++starts, start = i;
  ASSERT_EQ(starts, 1);
  bool closed = true;
  EXPECT_EQ(FanElements(uses, start, closed), (std::vector<std::int32_t>{0, 1}));
  EXPECT_FALSE(closed);
  MeshLoops::CollectVertexEdges(uses, m->points, *m, 99);
  EXPECT_EQ(uses.GetCount(), 0);
}

TEST(FOSur, ARecordMapsEveryEdgeAndCrossesEdgesIntoTheFace) {
  auto m = opsfix::TwoQuads();
  Container<ShaEdg<double>> edges;
  const Surface& face = static_cast<const Surface&>(*m->elements[0]);
  FOSur rec(face, &edges);
  EXPECT_TRUE(rec.IsFlat());
  EXPECT_FALSE(rec.IsGrid());
  EXPECT_EQ(rec.face, &face);
  EXPECT_EQ(rec.sharedEdges, &edges);
  ASSERT_EQ(rec.edgeLinks.GetCount(), 4);
  for (const FwdEdgI& f : rec.edgeLinks) {
    EXPECT_EQ(f.edgeI, -1);
    EXPECT_EQ(f.reversed, -1);
  }
  EXPECT_EQ(rec.firstRange.first, -1);
  EXPECT_EQ(rec.secondRange.count, 0);
  EXPECT_EQ(rec.offsetLoops.Get(), nullptr);

  // Edge 0 runs (0,0) -> (1,0); taken on the face's own side the lines
  // start on it and run into the square, as long as its box diagonal.
  const double diag = std::sqrt(2.0);
  const EdgSide own{{0, 0, 0}, face.GetWinding()};
  Container<Seg> lines;
  lines.Append(new LSeg3<double>(V3{9, 9, 9}, V3{9, 9, 8}));
  const Interval from = rec.IsosFromEdge(lines, own, *lines[0]);
  EXPECT_EQ(from.first, 1);
  ASSERT_EQ(from.count, 2);
  ExpectNear(Start(*lines[1]), V3{0, 0, 0}, 1e-12, "first line start");
  ExpectNear(End(*lines[1]), V3{0, diag, 0}, 1e-12, "first line end");
  ExpectNear(Start(*lines[2]), V3{1, 0, 0}, 1e-12, "second line start");
  EXPECT_LT(lines[1]->GetPoint(0)->index, 0);

  // Seen from the other side the points come in reverse order and the
  // lines end on the edge.
  const EdgSide other{{0, 0, 0}, 1 - face.GetWinding()};
  const Interval to = rec.IsosToEdge(lines, other, *lines[0]);
  EXPECT_EQ(to.first, 3);
  ASSERT_EQ(to.count, 2);
  ExpectNear(End(*lines[3]), V3{1, 0, 0}, 1e-12, "reversed first line end");
  ExpectNear(End(*lines[4]), V3{0, 0, 0}, 1e-12, "reversed second line end");
  ExpectNear(Start(*lines[3]), V3{1, diag, 0}, 1e-12, "reversed first line start");

  const EdgSide missing{{0, 0, 7}, 0};
  EXPECT_EQ(rec.IsosFromEdge(lines, missing, *lines[0]).count, 0);
}

// --- the operation

// An edge offset over m with the listed edges, each with its distances,
// and an option block; not yet rebuilt.
struct EdgeOp {
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<OffsetOpt> opt = std::make_unique<OffsetOpt>();
  std::unique_ptr<OffsetEdgNurbs> op = std::make_unique<OffsetEdgNurbs>();

  EdgeOp(std::unique_ptr<Nurbs> m, const std::vector<EdgTopo>& edges,
         const std::vector<std::vector<double>>& dists, std::int32_t side = 0)
      : model(std::move(m)) {
    model->BuildPointTopology();
    opt->SetInt(OffsetOpt::kSide, side);
    EtpParamSel sel;
    opsfix::FillEdgeRuns(sel, edges, dists);
    op->ProcessObj(model.get());
    op->ProcessObj(&sel);
    op->ProcessObj(opt.get());
    op->tolerance = 1e-9;
  }

  // The offset edge that element e's edge (l, j) maps to, or null.
  const OEdge* EdgeOf(std::int32_t e, std::int32_t l, std::int32_t j) const {
    const SrcShaElem<double>* rec = op->offsetSurfaces[e];
    if (rec == nullptr) return nullptr;
    std::int32_t k = j;
    for (std::int32_t i = 0; i < l; ++i) k += model->elements[e]->EdgeCount(i);
    const std::int32_t oe = rec->edgeLinks[k].edgeI;
    return oe >= 0 ? static_cast<const OEdge*>(op->offsetEdges[oe]) : nullptr;
  }
  std::vector<double> Distances(const Interval& r) const {
    std::vector<double> out;
    for (std::int32_t i = r.first; i >= 0 && i < r.first + r.count; ++i)
      out.push_back(op->distances[i]);
    return out;
  }
};

std::vector<std::int32_t> Replaced(OffsetEdgNurbs& op) {
  const DynamicArray<std::int32_t>& r = op.GetSourceElements();
  return std::vector<std::int32_t>(r.begin(), r.end());
}

// The loop set of the listed edges of m, traced and classified (m's
// incidence built).
std::unique_ptr<MeshLoops> Loops(Nurbs& m, const DynamicArray<EdgTopo>& edges, std::int32_t mode) {
  auto loops = std::make_unique<MeshLoops>(&m, &edges);
  loops->BuildGraph();
  loops->TraceLoops(mode);
  loops->Classify();
  return loops;
}

struct SetUpCase {
  const char* what;
  std::unique_ptr<Nurbs> (*model)();
  std::vector<EdgTopo> selected;
  std::vector<std::int32_t> replaced;
  std::vector<std::int32_t> flat;  // records answering the flat query
};

std::unique_ptr<Nurbs> StripOfThree() {
  return opsfix::PatchStrip(3);
}

TEST(OffsetEdgNurbs, TheFacesOfTheEdgesTheirStripsAndOneRingOfNeighboursTakePart) {
  const SetUpCase cases[] = {
      {"two quads: the shared edge", opsfix::TwoQuads, {{0, 0, 1}}, {0, 1}, {0, 1}},
      {"two quads: a rim edge, the neighbour joins", opsfix::TwoQuads, {{0, 0, 0}}, {0, 1}, {0, 1}},
      {"box: an edge of the top",
       opsfix::BoxOfQuads,
       {{1, 0, 0}},
       {1, 2, 0, 3, 4, 5},
       {0, 1, 2, 3, 4, 5}},
      {"strip: the middle patch's long edge", StripOfThree, {{1, 0, 0}}, {1, 0, 2}, {}},
      {"ring: one edge, every patch once", opsfix::PatchRing, {{0, 0, 0}}, {0, 3, 2, 1}, {}},
  };
  for (const SetUpCase& c : cases) {
    auto m = c.model();
    m->BuildPointTopology();
    DynamicArray<EdgTopo> edges;
    for (const EdgTopo& e : c.selected) edges.Add(e);
    auto loops = Loops(*m, edges, kTraceFoldChains);
    OffsetEdgNurbs::Surfaces surfaces;
    OffsetEdgNurbs::Edges shared;
    DynamicArray<std::int32_t> replaced;
    replaced.Add(77);
    OffsetEdgNurbs::BuildOffsetSurfaces(surfaces, shared, replaced, *m, *loops);
    std::vector<std::int32_t> got(replaced.begin(), replaced.end());
    std::vector<std::int32_t> sorted = got, want = c.replaced;
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want) << c.what;
    // The faces of the selected edge come first.
    EXPECT_TRUE(got[0] == c.selected[0].elemI || got[1] == c.selected[0].elemI) << c.what;
    ASSERT_EQ(surfaces.GetCount(), m->elements.GetCount()) << c.what;
    for (std::int32_t i = 0; i < surfaces.GetCount(); ++i) {
      const bool listed = std::find(got.begin(), got.end(), i) != got.end();
      EXPECT_EQ(surfaces[i] != nullptr, listed) << c.what << " element " << i;
      if (surfaces[i] == nullptr) continue;
      const bool flat = std::find(c.flat.begin(), c.flat.end(), i) != c.flat.end();
      EXPECT_EQ(surfaces[i]->IsFlat(), flat) << c.what << " element " << i;
      EXPECT_EQ(surfaces[i]->IsGrid(), !flat) << c.what << " element " << i;
    }
  }
}

TEST(OffsetEdgNurbs, FindEdgeFacesCountsTheEdgesOwnFace) {
  auto m = opsfix::TwoQuads();
  m->BuildPointTopology();
  EdgTopo pair[2] = {{-1, -1, -1}, {-1, -1, -1}};
  ASSERT_EQ(FindEdgeFaces(*m, pair, EdgTopo{0, 0, 1}), 2);
  EXPECT_EQ(pair[0].elemI, 0);
  EXPECT_EQ(pair[0].edgI, 1);
  EXPECT_EQ(pair[1].elemI, 1);
  EXPECT_EQ(pair[1].edgI, 3);
  EXPECT_EQ(FindEdgeFaces(*m, pair, EdgTopo{1, 0, 1}), 1);
  EXPECT_EQ(pair[0].elemI, 1);
  EXPECT_EQ(FindEdgeFaces(*m, pair, EdgTopo{5, 0, 0}), 0);
}

TEST(OffsetEdgNurbs, CollectIsoStripWalksBothWaysAndTakesAClosedRingOnce) {
  auto strip = opsfix::PatchStrip(3);
  strip->BuildPointTopology();
  DynamicArray<std::int32_t> list;
  // Across which pair of edges the strip runs depends on the patch's edge
  // numbering; one of the two families holds the whole strip.
  std::vector<std::int32_t> longest;
  for (std::int32_t d : {0, 3}) {
    CollectIsoStrip(list, strip->elements, 1, d);
    if (list.GetCount() > static_cast<std::int32_t>(longest.size()))
      longest.assign(list.begin(), list.end());
  }
  ASSERT_EQ(longest.size(), 3u);
  EXPECT_EQ(longest[1], 1);
  EXPECT_EQ(longest[0] + longest[2], 2);

  auto ring = opsfix::PatchRing();
  ring->BuildPointTopology();
  longest.clear();
  for (std::int32_t d : {0, 3}) {
    CollectIsoStrip(list, ring->elements, 0, d);
    if (list.GetCount() > static_cast<std::int32_t>(longest.size()))
      longest.assign(list.begin(), list.end());
  }
  ASSERT_EQ(longest.size(), 3u);  // the ring's other faces, in walk order
  std::vector<std::int32_t> sorted = longest;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_NE(longest[1], 0);

  auto quads = opsfix::TwoQuads();
  quads->BuildPointTopology();
  CollectIsoStrip(list, quads->elements, 0, 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(OffsetEdgNurbs, EveryEdgeOfTheFacesGetsOneOffsetEdgeEvenWhenListedTwice) {
  struct Case {
    const char* what;
    std::vector<EdgTopo> selected;
  };
  const Case cases[] = {
      {"once", {{0, 0, 1}}},
      {"listed twice", {{0, 0, 1}, {0, 0, 1}}},
      {"from both faces", {{0, 0, 1}, {1, 0, 3}}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<double>> dists(c.selected.size(), {0.25, 0.25});
    EdgeOp e(opsfix::TwoQuads(), c.selected, dists);
    e.op->Rebuild();
    // Seven edges: four per quad, the middle one shared.
    EXPECT_EQ(e.op->offsetEdges.GetCount(), 7) << c.what;
    const OEdge* shared = e.EdgeOf(0, 0, 1);
    ASSERT_NE(shared, nullptr) << c.what;
    EXPECT_EQ(shared, e.EdgeOf(1, 0, 3)) << c.what;
    EXPECT_EQ(shared->index, 0) << c.what;
  }
}

// Quad 0 of the two quads beside a curve-bounded copy of quad 1 whose
// winding is unset.
std::unique_ptr<Nurbs> QuadBesideUndecidedFace() {
  auto m = opsfix::TwoQuads();
  Container<Seg> segs;
  for (auto [a, b] : {std::pair{1, 4}, {4, 5}, {5, 2}, {2, 1}})
    segs.Append(curvefix::Line(*m, a, b));
  auto* face = new CurSurface(m.get(), 3, new NurbsCurve(m.get(), segs, true), -1);
  delete m->elements[1];
  m->elements[1] = face;
  return m;
}

TEST(OffsetEdgNurbs, AFaceOfUndecidedWindingMakesNoSecondOffsetEdge) {
  EdgeOp e(QuadBesideUndecidedFace(), {{1, 0, 0}}, {{0.25, 0.25}});
  e.op->Rebuild();
  // Every edge of the undecided face but the shared one (which quad 0's
  // edge maps) gets one offset edge without sides, the selected edge
  // included: its map entry stays -1, yet it gets no second one.
  std::int32_t uninitialised = 0;
  for (const ShaEdg<double>* s : e.op->offsetEdges)
    if (static_cast<const OEdge*>(s)->curve.Get() == nullptr) ++uninitialised;
  EXPECT_EQ(uninitialised, 3);
  EXPECT_EQ(e.op->offsetEdges.GetCount(), 4 + 3);
}

TEST(OffsetEdgNurbs, DistancesFollowTheFaceEdgeMapAndTheSelectionPosition) {
  struct Case {
    const char* what;
    bool degenerate;  // else a curve edge comes first
  };
  for (const Case& c : {Case{"a degenerate edge first", true}, Case{"a curve edge first", false}}) {
    auto m = opsfix::TwoQuads();
    // A curve of one line, real or from point 3 to itself.
    Container<Seg> segs;
    segs.Append(curvefix::Line(*m, 3, c.degenerate ? 3 : 0));
    m->elements.Append(new NurbsCurve(m.get(), segs, false));
    EdgeOp e(std::move(m), {{2, 0, 0}, {0, 0, 1}}, {{5, 5}, {0.25, 0.5}});
    e.op->Rebuild();
    const OEdge* oe = e.EdgeOf(0, 0, 1);
    ASSERT_NE(oe, nullptr) << c.what;
    EXPECT_EQ(e.Distances(oe->positive), (std::vector<double>{0.25, 0.5})) << c.what;
    EXPECT_EQ(oe->negative.count, 0) << c.what;
    for (double d : std::vector<double>(e.op->distances.begin(), e.op->distances.end()))
      EXPECT_NE(d, 5) << c.what;
  }
}

TEST(OffsetEdgNurbs, SideOneOffsetsBothWaysAndSideZeroOne) {
  // The face edge runs 1 -> 2 in quad 0; with Side 1 the loop walks it both
  // ways, the way back negated.
  for (std::int32_t side : {0, 1}) {
    EdgeOp e(opsfix::TwoQuads(), {{0, 0, 1}}, {{0.25, 0.5}}, side);
    e.op->Rebuild();
    const OEdge* oe = e.EdgeOf(0, 0, 1);
    ASSERT_NE(oe, nullptr);
    EXPECT_EQ(e.Distances(oe->positive), (std::vector<double>{0.25, 0.5})) << side;
    if (side == 0)
      EXPECT_EQ(oe->negative.count, 0);
    else
      EXPECT_EQ(e.Distances(oe->negative), (std::vector<double>{-0.5, -0.25}));
  }
}

TEST(OffsetEdgNurbs, AFailedRecordKeepsItsFaceAndDropsWhatItAppended) {
  auto m = opsfix::TwoQuads();
  Container<ShaEdg<double>> shared;
  OffsetEdgNurbs::Surfaces surfaces;
  for (int i = 0; i < 2; ++i)
    surfaces.Append(new FOSur(static_cast<const Surface&>(*m->elements[i]), &shared));
  auto* failed = static_cast<FOSur*>(surfaces[0]);
  failed->failed = true;
  failed->facesMade.Add(EIH{1, 0});
  failed->facesMade.Add(EIH{1, 1});
  failed->otherFaces.Add(2);
  static_cast<FOSur*>(surfaces[1])->facesMade.Add(EIH{0, 0});
  Container<Element> result;
  for (int i = 0; i < 3; ++i) result.Append(m->elements[i % 2]->Clone(m.get()));
  DynamicArray<std::int32_t> replaced;
  replaced.Add(1);
  replaced.Add(0);
  EXPECT_EQ(OffsetEdgNurbs::DropFailedRecords(surfaces, result, replaced), 1);
  ASSERT_EQ(replaced.GetCount(), 1);
  EXPECT_EQ(replaced[0], 1);
  EXPECT_NE(result[0], nullptr);
  EXPECT_EQ(result[1], nullptr);
  EXPECT_EQ(result[2], nullptr);
  EXPECT_EQ(failed->facesMade.GetCount(), 0);
}

TEST(OffsetEdgNurbs, AFaceThatCannotBeRebuiltStaysInTheModel) {
  // Quad 1's neighbour has no defined winding: its record cannot be
  // offset, so it is neither replaced nor partly rebuilt.
  EdgeOp e(QuadBesideUndecidedFace(), {{0, 0, 1}}, {{0.25, 0.25}});
  e.op->Rebuild();
  const std::vector<std::int32_t> replaced = Replaced(*e.op);
  EXPECT_EQ(std::find(replaced.begin(), replaced.end(), 1), replaced.end());
  for (const Element* r : e.op->elements) EXPECT_NE(r, nullptr);
  EXPECT_TRUE(static_cast<const FOSur*>(e.op->offsetSurfaces[1])->failed);
}

TEST(OffsetEdgNurbs, MissingInputsLeaveTheResultEmpty) {
  EdgeOp noOptions(opsfix::TwoQuads(), {{0, 0, 1}}, {{0.25, 0.25}});
  noOptions.opt.reset();
  noOptions.op->Rebuild();
  EXPECT_EQ(noOptions.op->offsetSurfaces.GetCount(), 0);
  EXPECT_EQ(noOptions.op->GetSourceElements().GetCount(), 0);

  OffsetEdgNurbs noSource;
  OffsetOpt opt;
  noSource.ProcessObj(&opt);
  noSource.Rebuild();
  EXPECT_EQ(noSource.elements.GetCount(), 0);
  RecordingVpt vpt;
  noSource.DrawAnnotations(vpt);
  EXPECT_TRUE(vpt.calls.empty());
}

TEST(OffsetEdgNurbs, ShowIsoDrawsTheFlatFacesIsoOffsetsAndZeroNothing) {
  for (std::int32_t show : {0, 1}) {
    EdgeOp e(opsfix::TwoQuads(), {{0, 0, 0}}, {{-0.25, -0.25}});
    e.opt->SetInt(OffsetOpt::kShowIso, show);
    e.op->Rebuild();
    ASSERT_GT(e.op->offsetEdges.GetCount(), 0);
    RecordingVpt vpt;
    e.op->DrawAnnotations(vpt);
    std::int32_t dashed = 0, markers = 0;
    for (const std::string& c : vpt.calls) {
      dashed += c.rfind("Dashed2D", 0) == 0;
      markers += c.rfind("Point3D", 0) == 0;
    }
    if (show == 0) {
      EXPECT_TRUE(vpt.calls.empty());
      continue;
    }
    // One dashed line and one marker per vertex record of the offset
    // segments of the flat records' loops.
    EXPECT_GE(dashed, 2);
    EXPECT_EQ(markers, dashed);
  }
}

TEST(OffsetEdgNurbs, ClassAndSnapshot) {
  EXPECT_EQ(OffsetEdgNurbs::kClassId, TestCrc64We("OEDGNURBD"));
  EXPECT_STREQ(OffsetEdgNurbs::StaticClassName(), "OEDGNURBD");
  EXPECT_EQ(OffsetEdgNurbs::kParentClassId, EtpNurbs::kClassId);
  OffsetEdgNurbs op;
  EXPECT_EQ(op.SinceVersion(), 2020.0);
  EXPECT_TRUE(op.DeletesSource());
  EdgeOp e(opsfix::TwoQuads(), {{0, 0, 1}}, {{0.25, 0.25}});
  e.op->Rebuild();
  std::unique_ptr<VaultObj> v(e.op->NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->operationClass, OffsetEdgNurbs::kClassId);
  EXPECT_EQ(v->tolerance, 1e-9);
  EXPECT_EQ(v->optionsClass, OffsetOpt::kClassId);
  ASSERT_NE(v->holders[0].Get(), nullptr);
  EXPECT_NE(v->holders[0].Get(), e.opt.get());
  // The selection with its distances: one record per edge.
  ASSERT_NE(v->holders[1].Get(), nullptr);
  EXPECT_EQ(v->selectionClass, EtpParamSel::kClassId);
  const auto* sel = static_cast<const EtpParamSel*>(v->holders[1].Get());
  ASSERT_EQ(sel->edges.GetCount(), 1);
  EXPECT_EQ(sel->edges[0].edgI, 1);
  ASSERT_EQ(sel->ranges.GetCount(), 1);
  EXPECT_EQ(sel->ranges[0].edge, 0);
  EXPECT_EQ(sel->ranges[0].first, 0);
  EXPECT_EQ(sel->ranges[0].count, 2);
  EXPECT_EQ(sel->values.GetCount(), 2);
}

// Positions of the result's points and each element's type and point
// indexes, as text, for comparing whole results.
std::string Describe(const Nurbs& r) {
  std::string out;
  char buf[96];
  for (const Pnt<double>& p : r.points.points) {
    std::snprintf(buf, sizeof buf, "(%.12g %.12g %.12g)", p.x, p.y, p.z);
    out += buf;
  }
  for (const Element* e : r.elements) {
    out += "\n" + std::to_string(e->GetTypeId()) + ":";
    PntTopo at;
    do out += " " + std::to_string(e->GetPointIndex(at));
    while (e->NextPoint(at));
  }
  return out;
}

TEST(OffsetEdgNurbs, ARimEdgeSplitsItsQuadIntoATrimmedFaceAndABandOfQuads) {
  // Quads are wound 0: their inward side takes the negative distances.
  EdgeOp e(opsfix::TwoQuads(), {{0, 0, 0}}, {{-0.25, -0.25}});
  e.op->Rebuild();
  EXPECT_EQ(Replaced(*e.op), (std::vector<std::int32_t>{0, 1}));
  ASSERT_EQ(e.op->elements.GetCount(), 3);
  std::vector<double> quadAreas;
  std::int32_t curved = 0;
  double total = 0;
  for (const Element* r : e.op->elements) {
    total += std::fabs(opsfix::FaceArea(*r));
    if (r->GetTypeId() == kTypeQuad) quadAreas.push_back(std::fabs(opsfix::FaceArea(*r)));
    // The neighbour keeps its shape but takes the split point on the
    // shared edge: five straight edges stay a curve-bounded face.
    if (r->GetTypeId() == kTypeCurSurface) {
      ++curved;
      EXPECT_EQ(r->EdgeCount(0), 5);
    }
  }
  std::sort(quadAreas.begin(), quadAreas.end());
  ASSERT_EQ(quadAreas.size(), 2u);
  EXPECT_NEAR(quadAreas[0], 0.25, 1e-12);
  EXPECT_NEAR(quadAreas[1], 0.75, 1e-12);
  EXPECT_EQ(curved, 1);
  EXPECT_NEAR(total, 2, 1e-12);
  // The six corners and the offset's two ends, shared by every face.
  EXPECT_EQ(e.op->points.GetCount(), 8);
}

// The band lies inside the face whatever winding the face stores: the side
// comes from the loop's turn in the face's plane frame. An L of area 5,
// listed either way round, stored with either winding; its first edge
// offset by 0.25 into the face.
TEST(OffsetEdgNurbs, TheBandLiesInsideTheFaceWhateverWindingItStores) {
  const std::vector<V3> corners = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
  for (bool reversed : {false, true})
    for (std::int32_t winding : {0, 1}) {
      auto m = curvefix::Model({});
      for (const V3& c : corners) opsfix::AddPoint(*m, c);
      std::vector<std::int32_t> ids = {0, 1, 2, 3, 4, 5};
      if (reversed) ids = {1, 0, 5, 4, 3, 2};
      opsfix::AddIsland(*m, {ids}, winding);
      // Inward is the negative distance, as for the quads: both listings
      // run counter-clockwise about their normal (from a convex first
      // corner), so 0 is their consistent winding.
      const double d = -0.25;
      EdgeOp e(std::move(m), {{0, 0, 0}}, {{d, d}});
      e.op->Rebuild();
      const std::string what = std::string(reversed ? "reversed" : "as listed") + " winding " +
                               std::to_string(winding);
      if (e.op->elements.GetCount() < 2) {
        ADD_FAILURE() << what << ": the face was not split";
        continue;
      }
      double total = 0;
      for (const Element* r : e.op->elements) {
        total += std::fabs(opsfix::FaceArea(*r));
        // Every corner of every piece lies in the L.
        PntTopo at;
        do {
          const V3 p = curvefix::PosOf(*e.op, r->GetPointIndex(at));
          const bool inL = p.x > -1e-9 && p.y > -1e-9 && p.x < 3 + 1e-9 && p.y < 3 + 1e-9 &&
                           (p.x < 1 + 1e-9 || p.y < 1 + 1e-9);
          EXPECT_TRUE(inL) << what << " (" << p.x << ", " << p.y << ")";
        } while (r->NextPoint(at));
      }
      EXPECT_NEAR(total, 5, 1e-9) << what;
    }
}

TEST(OffsetEdgNurbs, ThreadsGiveTheSequentialResults) {
  // Two models with a split angle set, as the tool would run them.
  auto run = [](std::int32_t which) {
    auto m = which == 0 ? opsfix::TwoQuads() : opsfix::BoxOfQuads();
    EdgeOp e(std::move(m), {{0, 0, 0}, {0, 0, 1}}, {{-0.2, -0.3}, {-0.25, -0.1}});
    e.opt->SetInt(OffsetOpt::kRefine, 1);
    e.opt->SetInt(OffsetOpt::kRefineType, 2);
    e.op->Rebuild();
    return Describe(*e.op);
  };
  const std::string first = run(0), second = run(1);
  EXPECT_GT(first.size(), 20u);
  std::string a, b;
  std::thread ta([&] { a = run(0); });
  std::thread tb([&] { b = run(1); });
  ta.join();
  tb.join();
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, second);
}

// --- freeform foot points

using Foot = Seg::Foot;

Foot FootAt(const Seg& c, double s, std::int32_t side, double dist, std::int32_t number) {
  Foot f = Foot::Fresh();
  f.param = c.ParamAtLength(s);
  c.PointAt(f.point, f.param);
  f.flag0 = side;
  f.dist = dist;
  f.vertex = {3, number};
  return f;
}

TEST(FreeformFeet, OverlappingOffsetsOfOneIsoCurveMeetInProportion) {
  const LSeg3<double> iso(V3{0, 0, 0}, V3{2, 0, 0});
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, double>> feet;  // side, distance
    std::int32_t left;
    double meet;  // arc length of the common point, -1 unchanged
  };
  const Case cases[] = {
      {"overlap 1.5 + 1", {{0, 1.5}, {1, 1.0}}, 2, 1.2},
      {"overlap listed end first", {{1, 1.0}, {0, 1.5}}, 2, 1.2},
      {"apart", {{0, 0.5}, {1, 0.5}}, 2, -1},
      {"both from the start", {{0, 1.5}, {0, 1.0}}, 0, -1},
      {"three", {{0, 0.2}, {1, 0.2}, {0, 0.3}}, 0, -1},
      {"one", {{0, 3.0}}, 1, -1},
  };
  for (const Case& c : cases) {
    Seg::FootList feet;
    std::int32_t n = 10;
    for (auto [side, d] : c.feet) feet.Add(FootAt(iso, side == 0 ? d : 2 - d, side, d, n++));
    ResolveIsoOverlap(feet, iso, 1e-9);
    ASSERT_EQ(feet.GetCount(), c.left) << c.what;
    if (c.meet < 0) continue;
    EXPECT_EQ(feet[0].flag0, 0) << c.what;
    EXPECT_EQ(feet[1].flag0, 1) << c.what;
    EXPECT_NEAR(feet[0].point.x, c.meet, 1e-12) << c.what;
    EXPECT_NEAR(feet[1].point.x, c.meet, 1e-12) << c.what;
    EXPECT_EQ(feet[0].vertex.index, feet[1].vertex.index) << c.what;
    EXPECT_NEAR(feet[0].dist, c.meet, 1e-12) << c.what;
    EXPECT_NEAR(feet[1].dist, 2 - c.meet, 1e-12) << c.what;
  }
}

// An offset edge along a straight curve of the given length, with two
// iso curves at each end whose feet lie at the given distances.
struct EndsFixture {
  std::vector<std::unique_ptr<LSeg3<double>>> isos;
  std::vector<Seg::FootList> lists = std::vector<Seg::FootList>(4);
  OEdge edge;

  EndsFixture(double length, double g, double f) {
    edge.curve.Set(new LSeg3<double>(V3{0, 0, 0}, V3{length, 0, 0}));
    for (int k = 0; k < 4; ++k) {
      isos.push_back(std::make_unique<LSeg3<double>>(V3{0, 5.0 * k, 0}, V3{4, 5.0 * k, 0}));
      const double d = k < 2 ? g : f;
      lists[k].Add(FootAt(*isos[k], d, 0, d, 20 + k));
      AddCutRef(edge, &lists[k][0], isos[k].get(), k < 2 ? 0 : 1);
    }
  }
  const Foot& At(int k) const { return lists[k][0]; }
};

TEST(FreeformFeet, OverlappingEndsOfAShortEdgeCollapseAtTheirProportion) {
  EndsFixture e(1.0, 0.7, 0.6);
  ASSERT_EQ(e.edge.startCuts.GetCount(), 2);
  ASSERT_EQ(e.edge.endCuts.GetCount(), 2);
  ResolveEnds(e.edge, 1e-9);
  const double m = 0.7 / 1.3;
  EXPECT_NEAR(e.At(0).dist, m, 1e-12);
  EXPECT_NEAR(e.At(0).point.x, m, 1e-12);
  EXPECT_EQ(e.At(1).vertex.index, e.At(0).vertex.index);
  EXPECT_NEAR(e.At(2).dist, 1 - m, 1e-12);
  EXPECT_EQ(e.At(2).vertex.index, e.At(0).vertex.index);
  EXPECT_EQ(e.At(3).vertex.index, e.At(0).vertex.index);
}

TEST(FreeformFeet, AnEdgeShorterThanTolWithoutDistancesMeetsAtItsStart) {
  EndsFixture e(1e-12, 0, 0);
  ResolveEnds(e.edge, 1e-9);
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(std::isfinite(e.At(k).param)) << k;
    EXPECT_TRUE(std::isfinite(e.At(k).point.x)) << k;
  }
  EXPECT_EQ(e.At(0).dist, 0);
}

TEST(FreeformFeet, AnEdgeWithMoreDistancesThanIsoCurvesPlacesOnePerCurve) {
  auto m = opsfix::BicubicPatch();
  m->BuildPointTopology();
  Container<ShaEdg<double>> edges;
  m->elements[0]->BuildKnotIso(3);
  GOSur sur(static_cast<const GSur&>(*m->elements[0]), &edges);
  const std::int32_t n = sur.vIsos.GetCount();
  ASSERT_GT(n, 0);
  ASSERT_EQ(sur.vCuts.GetCount(), n);
  DynamicArray<double> dists;
  // The first within tol of 0: that foot point lands on the edge.
  dists.Add(1e-12);
  for (std::int32_t i = 1; i < n + 3; ++i) dists.Add(0.25);
  auto* oe = new OEdge(&dists);
  oe->positive = Interval{0, n + 3};
  edges.Append(oe);
  sur.edgeLinks[0] = FwdEdgI{0, 0};
  GrpNewPntCnt counter;
  PlaceIsoFootPoints(sur, counter, edges, 1e-9);
  EXPECT_EQ(counter.count, n);
  for (std::int32_t i = 0; i < n; ++i) {
    ASSERT_EQ(sur.vCuts[i]->cuts.GetCount(), 1) << i;
    const Foot& f = sur.vCuts[i]->cuts[0];
    EXPECT_EQ(f.flag0, 0);
    EXPECT_EQ(f.vertex.kind, 3);
    EXPECT_EQ(counter.GroupOf(f.vertex.index), 0);
    EXPECT_NEAR(sur.vIsos[i]->LengthAt(f.param), i == 0 ? 0 : 0.25, 1e-9) << i;
    EXPECT_EQ(f.dist, i == 0 ? 0 : 0.25);
  }
  for (std::int32_t i = 0; i < sur.uCuts.GetCount(); ++i)
    EXPECT_EQ(sur.uCuts[i]->cuts.GetCount(), 0);
}

TEST(FreeformFeet, AStripCutAtThreeIsoCurvesPerSpanIsRebuilt) {
  auto m = opsfix::PatchStrip(3);
  for (Element* e : m->elements) e->BuildKnotIso(3);
  EdgeOp e(std::move(m), {{1, 0, 0}}, {{0.25, 0.25, 0.25, 0.25}});
  e.op->Rebuild();
  // Every face took part and got its foot points. The cut face's iso
  // curves outnumber the edge's distances; each takes the distance where
  // it meets the edge, so the face is cut into two pieces. Its uncut
  // neighbours come back whole, one copy each.
  std::int32_t grids = 0;
  for (const SrcShaElem<double>* rec : e.op->offsetSurfaces)
    grids += rec != nullptr && rec->IsGrid();
  EXPECT_EQ(grids, 3);
  std::vector<std::int32_t> replaced = Replaced(*e.op);
  std::sort(replaced.begin(), replaced.end());
  EXPECT_EQ(replaced, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(e.op->elements.GetCount(), 4);
}

TEST(FreeformFeet, PairSeamCutsCutsTheIsoCurvesBetweenOppositeEdgesOfEqualCounts) {
  for (bool equal : {true, false}) {
    auto m = opsfix::BicubicPatch();
    m->BuildPointTopology();
    m->elements[0]->BuildKnotIso(3);
    Container<ShaEdg<double>> edges;
    GOSur sur(static_cast<const GSur&>(*m->elements[0]), &edges);
    ASSERT_GT(sur.uCuts.GetCount(), 2);
    ASSERT_GT(sur.vCuts.GetCount(), 0);
    // Edge 0 and edge 2 each split once at their middles (twice for edge 2
    // in the unequal case).
    GrpNewPntCnt counter;
    for (std::int32_t b : {0, 2}) {
      auto* oe = new OEdge;
      const Seg& c = *m->elements[0]->GetEdgeSeg(EdgTopo{0, 0, b});
      oe->feet.Add(FootAt(c, c.Length() / 2, 0, 0, counter.Take()));
      if (!equal && b == 2) oe->feet.Add(FootAt(c, c.Length() / 4, 0, 0, counter.Take()));
      edges.Append(oe);
      sur.edgeLinks[b] = FwdEdgI{edges.GetCount() - 1, 0};
    }
    // A second-family list out of order is sorted by parameter.
    Seg::FootList& v = sur.vCuts[0]->cuts;
    v.Add(FootAt(*sur.vIsos[0], 0.75, 0, 0, 90));
    v.Add(FootAt(*sur.vIsos[0], 0.25, 0, 0, 91));
    PairSeamCuts(sur, counter, 1e-9);
    EXPECT_LT(v[0].param, v[1].param);
    std::int32_t cut = 0;
    for (const SegCutEdg<double>* c : sur.uCuts) cut += c->cuts.GetCount() > 0;
    EXPECT_EQ(cut, equal ? sur.uCuts.GetCount() : 0) << equal;
  }
}

TEST(FreeformFeet, AFlatNeighboursSplitPointsGuideTheFreeformSide) {
  const LSeg3<double> isoA(V3{0, 5, 0}, V3{4, 5, 0}), isoB(V3{0, 9, 0}, V3{4, 9, 0});
  struct Case {
    const char* what;
    std::vector<double> own;  // arc lengths of the edge's own foot points
    double startRef, endRef;  // distances of single references, -1 none
    double startAfter, endAfter;
  };
  const Case cases[] = {
      {"one own point, a start reference", {0.3}, 0.5, -1, 0.3, -1},
      {"one own point, an end reference", {0.3}, -1, 0.5, -1, 0.7},
      {"two own points, one reference at each end", {0.8, 0.2}, 0.5, 0.5, 0.2, 0.2},
      {"no own point: the references place them", {}, 0.25, 0.4, 0.25, 0.4},
  };
  for (const Case& c : cases) {
    OEdge edge;
    edge.curve.Set(new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0}));
    for (double s : c.own) edge.feet.Add(FootAt(*edge.curve.Get(), s, 0, s, 50));
    Seg::FootList a, b;
    if (c.startRef >= 0) {
      a.Add(FootAt(isoA, c.startRef, 0, c.startRef, 60));
      AddCutRef(edge, &a[0], const_cast<LSeg3<double>*>(&isoA), 0);
    }
    if (c.endRef >= 0) {
      b.Add(FootAt(isoB, c.endRef, 0, c.endRef, 61));
      AddCutRef(edge, &b[0], const_cast<LSeg3<double>*>(&isoB), 1);
    }
    ResolveEnds(edge, 1e-9);
    if (c.startAfter >= 0) {
      EXPECT_NEAR(a[0].dist, c.startAfter, 1e-12) << c.what;
    }
    if (c.endAfter >= 0) {
      EXPECT_NEAR(b[0].dist, c.endAfter, 1e-12) << c.what;
    }
    if (!c.own.empty()) continue;
    // The references' points become the edge's own split points, with
    // their numbers, measured from the edge's two ends.
    ASSERT_EQ(edge.feet.GetCount(), 2) << c.what;
    EXPECT_EQ(edge.feet[0].vertex.index, 60) << c.what;
    EXPECT_NEAR(edge.feet[0].point.x, 0.25, 1e-12) << c.what;
    EXPECT_EQ(edge.feet[1].vertex.index, 61) << c.what;
    EXPECT_NEAR(edge.feet[1].point.x, 0.6, 1e-12) << c.what;
  }
}

}  // namespace
