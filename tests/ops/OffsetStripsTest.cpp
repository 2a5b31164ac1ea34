// Strips of freeform offset records: the walk over four-sided faces, the
// knots merged along a strip, and the piece elements of cut faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geom/LSeg3.h"
#include "model/EtpParamSel.h"
#include "ops/CollectQuadStrip.h"
#include "ops/GrpNewPntCnt.h"
#include "ops/ModelFixtures.h"
#include "ops/OEdge.h"
#include "ops/OffsetEdgNurbs.h"
#include "ops/OffsetEdgStrips.h"
#include "ops/OffsetEdgTrim.h"
#include "options/OffsetOpt.h"
#include "surface/GOSur.h"

namespace {

using opsfix::TrimWork;
using Seg = Seg3<double>;
using V3 = Vec3<double>;

std::vector<double> Knots(const BKnot<double>& k) {
  return {k.begin(), k.end()};
}

// The offset edge of face f's edge b.
std::int32_t EdgeOf(const TrimWork& w, std::int32_t f, std::int32_t b) {
  return w.surs[f]->edgeLinks[b].edgeI;
}

// The face (source element index) on the side an entry names; -1 none.
std::int32_t FaceAfter(const TrimWork& w, const OffsetEdgeNet& net, FwdEdgI at) {
  const QuadStripNet::Face* f = net.FaceOn(at.edgeI, at.reversed);
  for (std::int32_t i = 0; i < w.surs.GetCount(); ++i)
    if (f != nullptr && w.surs[i] == f) return i;
  return -1;
}

struct Strip {
  bool closed;
  std::vector<std::int32_t> edges;
  std::vector<std::int32_t> faces;  // after each entry
};

Strip Walk(const TrimWork& w, std::int32_t start) {
  const OffsetEdgeNet net(w.edges);
  DynamicArray<FwdEdgI> list;
  Strip s;
  s.closed = CollectQuadStrip(list, net, FwdEdgI{start, 0});
  for (const FwdEdgI& at : list) {
    s.edges.push_back(at.edgeI);
    s.faces.push_back(FaceAfter(w, net, at));
  }
  return s;
}

GOSur& Grid(TrimWork& w, std::int32_t f) {
  return static_cast<GOSur&>(*w.surs[f]);
}
OEdge& Edge(TrimWork& w, std::int32_t e) {
  return static_cast<OEdge&>(*w.edges[e]);
}

// A copy of face f with extra U knots (model points marked copied), appended to the result's
// elements; its index.
std::int32_t AddPiece(TrimWork& w, const Nurbs& m, std::int32_t f, std::vector<double> uKnots) {
  DynamicArray<double> params;
  for (double x : uKnots) params.Add(x);
  GSur* piece = static_cast<const GSur&>(*m.elements[f]).NewWithKnots(&params, nullptr);
  // Its model points copied, as the piece builder marks them.
  ForEachPointRef(*piece, [](PRef<double>& r) {
    if (r.index >= 0) r.kind = 0;
  });
  w.result.elements.Append(piece);
  return w.result.elements.GetCount() - 1;
}

// Face f's piece grid: rows x 1 cells holding the given pieces.
void SetColumn(TrimWork& w, std::int32_t f, const std::vector<std::int32_t>& pieces) {
  GOSur& g = Grid(w, f);
  const auto rows = static_cast<std::int32_t>(pieces.size());
  g.pieceGrid.SetSize(rows, 1);
  g.linkGrid.SetSize(rows, 1);
  for (std::int32_t r = 0; r < rows; ++r) g.pieceGrid(r, 0) = g.linkGrid(r, 0) = pieces[r];
}

// Every offset edge gets n copies of its curve as pieces.
void GivePieces(TrimWork& w, std::int32_t n) {
  for (ShaEdg<double>* s : w.edges) {
    OEdge& e = static_cast<OEdge&>(*s);
    e.pieces.Clear();
    for (std::int32_t i = 0; i < n && e.curve.Get() != nullptr; ++i)
      e.pieces.Append(e.curve.Get()->Clone());
  }
}

const GSur& PieceAt(const TrimWork& w, std::int32_t x) {
  return static_cast<const GSur&>(*w.result.elements[x]);
}

// The control point's own position: the pieces are trimmed, and a trimmed
// surface's GetPointPos leaves its output untouched.
V3 PointOf(const Element& e, const PntTopo& at) {
  const Element::Ref* r = e.GetPointRef(at);
  EXPECT_NE(r, nullptr);
  return r != nullptr ? r->Pos() : V3{std::nan(""), std::nan(""), std::nan("")};
}

// The model points along edge b of piece x, in the edge's order.
std::vector<std::pair<std::int32_t, V3>> EdgePoints(const Element& piece, std::int32_t b) {
  std::vector<std::pair<std::int32_t, V3>> out;
  PntTopo at;
  at.elemI = 0;
  at.loopI = 0;
  at.edgI = b;
  at.pntI = 0;
  const std::int32_t n = piece.EdgePointCount(EdgTopo{0, 0, b});
  for (std::int32_t j = 0; j < n; ++j) {
    out.emplace_back(piece.GetPointIndex(at), PointOf(piece, at));
    piece.NextEdgePoint(at);
  }
  return out;
}

void Merge(TrimWork& w) {
  MergeStripKnots(w.counter, w.result.elements, w.edges, w.surs, 1e-9);
}

}  // namespace

// --- the walk

TEST(QuadStrip, WalksBackwardsFirstThenForwardsAcrossOppositeEdges) {
  auto m = opsfix::PatchStrip(3);
  TrimWork w;
  opsfix::BuildGridWork(w, *m);
  // Patch k's edge 2 is patch k + 1's edge 0.
  ASSERT_EQ(EdgeOf(w, 0, 2), EdgeOf(w, 1, 0));
  ASSERT_EQ(EdgeOf(w, 1, 2), EdgeOf(w, 2, 0));
  const std::int32_t rim0 = EdgeOf(w, 0, 0), s01 = EdgeOf(w, 0, 2), s12 = EdgeOf(w, 1, 2),
                     rim2 = EdgeOf(w, 2, 2);
  for (std::int32_t start : {rim0, s01, s12, rim2}) {
    const Strip s = Walk(w, start);
    EXPECT_FALSE(s.closed);
    // The same strip from every edge; each entry names the face after it.
    const std::vector<std::int32_t> edges{rim0, s01, s12, rim2};
    const std::vector<std::int32_t> reversed{rim2, s12, s01, rim0};
    EXPECT_TRUE(s.edges == edges || s.edges == reversed) << start;
    ASSERT_EQ(s.faces.size(), 4u);
    const std::vector<std::int32_t> faces =
        s.edges == edges ? std::vector<std::int32_t>{0, 1, 2} : std::vector<std::int32_t>{2, 1, 0};
    EXPECT_EQ(std::vector<std::int32_t>(s.faces.begin(), s.faces.begin() + 3), faces) << start;
    EXPECT_EQ(s.faces[3], -1);
  }
  // A rim edge along the strip crosses one face to its opposite rim edge.
  const Strip across = Walk(w, EdgeOf(w, 1, 1));
  EXPECT_FALSE(across.closed);
  ASSERT_EQ(across.edges.size(), 2u);
  EXPECT_EQ(across.edges[1] == EdgeOf(w, 1, 3) || across.edges[0] == EdgeOf(w, 1, 3), true);
}

TEST(QuadStrip, ARingClosesAndHoldsEveryEdgeOnce) {
  auto m = opsfix::PatchRing();
  TrimWork w;
  opsfix::BuildGridWork(w, *m);
  for (std::int32_t f = 0; f < 4; ++f) {
    const Strip s = Walk(w, EdgeOf(w, f, 0));
    EXPECT_TRUE(s.closed) << f;
    ASSERT_EQ(s.edges.size(), 4u) << f;
    EXPECT_EQ(s.edges[0], EdgeOf(w, f, 0));
    std::vector<std::int32_t> faces = s.faces;
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(faces, (std::vector<std::int32_t>{0, 1, 2, 3})) << f;
    // The face after the last entry is the one before the first.
    const OEdge& first = Edge(w, s.edges[0]);
    EXPECT_TRUE(first.frontSur == w.surs[s.faces[3]] || first.backSur == w.surs[s.faces[3]]);
  }
}

TEST(QuadStrip, AnEdgeWithoutFreeformFacesIsAStripOfItself) {
  auto m = opsfix::TwoIslands();
  TrimWork w;
  w.Build(*m, true);
  const Strip s = Walk(w, EdgeOf(w, 0, 1));
  EXPECT_FALSE(s.closed);
  EXPECT_EQ(s.edges, std::vector<std::int32_t>{EdgeOf(w, 0, 1)});
  EXPECT_EQ(s.faces, std::vector<std::int32_t>{-1});
  // A start outside the edges gives nothing.
  DynamicArray<FwdEdgI> list;
  EXPECT_FALSE(CollectQuadStrip(list, OffsetEdgeNet(w.edges), FwdEdgI{99, 0}));
  EXPECT_EQ(list.GetCount(), 0);
}

// --- knots along a strip

TEST(StripKnots, NearKnotsSnapBeforeTheUnionAndEveryFaceTakesIt) {
  struct Case {
    const char* what;
    bool turned;
    std::vector<double> first, second;            // extra U knots, own direction
    std::vector<double> firstAfter, secondAfter;  // interior U knots after
  };
  const Case cases[] = {
      {"same way, a near knot", false, {0.25}, {0.25 + 4e-11, 0.625}, {0.25, 0.625}, {0.25, 0.625}},
      // The second face's knots mirror into the first's direction and the
      // union mirrors back.
      {"turned", true, {0.25}, {0.625}, {0.25, 0.375}, {0.625, 0.75}},
      {"turned, a near knot", true, {0.25}, {0.75 - 4e-11}, {0.25}, {0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = c.turned ? opsfix::TurnedPatchPair() : opsfix::PatchStrip(2);
    TrimWork w;
    opsfix::BuildGridWork(w, *m);
    const std::int32_t a = AddPiece(w, *m, 0, c.first), b = AddPiece(w, *m, 1, c.second);
    SetColumn(w, 0, {a});
    SetColumn(w, 1, {b});
    GivePieces(w, 1);
    const std::vector<double> vA = Knots(PieceAt(w, a).knotV), vB = Knots(PieceAt(w, b).knotV);
    Merge(w);
    auto interior = [](const BKnot<double>& k) {
      return std::vector<double>(k.begin() + k.degree + 1, k.end() - k.degree - 1);
    };
    // Equal knots knot for knot in the strip's direction (which face's
    // value a snapped pair keeps depends on the walk), no near twin left.
    const BKnot<double>& ka = PieceAt(w, a).knotU;
    const BKnot<double>& kb = PieceAt(w, b).knotU;
    EXPECT_EQ(Knots(BKnot<double>(ka, c.turned)), Knots(kb));
    const std::vector<double> ia = interior(ka), ib = interior(kb);
    ASSERT_EQ(ia.size(), c.firstAfter.size());
    ASSERT_EQ(ib.size(), c.secondAfter.size());
    for (std::size_t i = 0; i < ia.size(); ++i) EXPECT_NEAR(ia[i], c.firstAfter[i], 1e-10);
    for (std::size_t i = 0; i < ib.size(); ++i) EXPECT_NEAR(ib[i], c.secondAfter[i], 1e-10);
    // Across the strip nothing changes.
    EXPECT_EQ(Knots(PieceAt(w, a).knotV), vA);
    EXPECT_EQ(Knots(PieceAt(w, b).knotV), vB);
    for (ShaEdg<double>* e : w.edges) EXPECT_EQ(static_cast<OEdge*>(e)->done, 1);
  }
}

TEST(StripKnots, AClosedRingIncludesItsClosingFace) {
  // The extra knot of any one face reaches every face of the ring.
  for (std::int32_t with = 0; with < 4; ++with) {
    auto m = opsfix::PatchRing();
    TrimWork w;
    opsfix::BuildGridWork(w, *m);
    std::vector<std::int32_t> pieces;
    for (std::int32_t f = 0; f < 4; ++f) {
      pieces.push_back(
          AddPiece(w, *m, f, f == with ? std::vector<double>{0.25} : std::vector<double>{}));
      SetColumn(w, f, {pieces.back()});
    }
    GivePieces(w, 1);
    Merge(w);
    for (std::int32_t f = 0; f < 4; ++f)
      EXPECT_EQ(Knots(PieceAt(w, pieces[f]).knotU), (std::vector<double>{0, 0, 0.25, 1, 1}))
          << "knot in face " << with << ", face " << f;
  }
}

// A face whose count along the strip differs from the edges' piece count
// would be read at positions it does not have, and its knots merged with
// the wrong pieces: such a strip keeps its knots.
TEST(StripKnots, AFaceWithAnotherPieceCountAlongTheStripKeepsItsKnots) {
  auto m = opsfix::PatchStrip(2);
  TrimWork w;
  opsfix::BuildGridWork(w, *m);
  const std::int32_t a0 = AddPiece(w, *m, 0, {}), a1 = AddPiece(w, *m, 0, {});
  const std::int32_t b = AddPiece(w, *m, 1, {0.5});
  SetColumn(w, 0, {a0, a1});
  SetColumn(w, 1, {b});
  GivePieces(w, 2);
  EXPECT_EQ(CountSidePieces(Grid(w, 0), w.result.elements, 0), 2);
  EXPECT_EQ(CountSidePieces(Grid(w, 1), w.result.elements, 0), 1);
  const std::vector<double> plain = Knots(PieceAt(w, a0).knotU);
  Merge(w);
  EXPECT_EQ(Knots(PieceAt(w, a0).knotU), plain);
  EXPECT_EQ(Knots(PieceAt(w, a1).knotU), plain);
  EXPECT_EQ(Knots(PieceAt(w, b).knotU), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
}

TEST(StripKnots, CountSidePiecesCountsZeroWithAMissingPiece) {
  auto m = opsfix::PatchStrip(1);
  TrimWork w;
  opsfix::BuildGridWork(w, *m);
  const std::int32_t a = AddPiece(w, *m, 0, {});
  GOSur& g = Grid(w, 0);
  g.pieceGrid.SetSize(2, 3);
  for (std::int32_t r = 0; r < 2; ++r)
    for (std::int32_t c = 0; c < 3; ++c) g.pieceGrid(r, c) = a;
  // Rows along sides 0 and 2, columns along 1 and 3.
  EXPECT_EQ(CountSidePieces(g, w.result.elements, 0), 2);
  EXPECT_EQ(CountSidePieces(g, w.result.elements, 1), 3);
  EXPECT_EQ(CountSidePieces(g, w.result.elements, 4), 0);
  g.pieceGrid(1, 2) = -1;  // on sides 1 and 2
  EXPECT_EQ(CountSidePieces(g, w.result.elements, 0), 2);
  EXPECT_EQ(CountSidePieces(g, w.result.elements, 1), 0);
  EXPECT_EQ(CountSidePieces(g, w.result.elements, 2), 0);
  EXPECT_EQ(CountSidePieces(g, w.result.elements, 3), 3);
  g.pieceGrid(0, 0) = 57;  // beyond the elements
  EXPECT_EQ(CountSidePieces(g, w.result.elements, 3), 0);
}

TEST(StripKnots, ALoneEdgeBetweenFlatFacesIsOnlyMarkedDone) {
  auto m = opsfix::TwoIslands();
  TrimWork w;
  w.Build(*m, true);
  GivePieces(w, 2);
  std::vector<const Seg*> before;
  for (ShaEdg<double>* e : w.edges)
    for (const Seg* p : static_cast<OEdge*>(e)->pieces) before.push_back(p);
  Merge(w);
  std::vector<const Seg*> after;
  for (ShaEdg<double>* e : w.edges) {
    EXPECT_EQ(static_cast<OEdge*>(e)->done, 1);
    for (const Seg* p : static_cast<OEdge*>(e)->pieces) after.push_back(p);
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(w.result.elements.GetCount(), 0);
}

// The pieces on both sides of a shared edge end with one model point per
// position along it: a free point takes its partner's number.
TEST(StripKnots, PiecesOnBothSidesOfASharedEdgeShareItsPoints) {
  auto m = opsfix::PatchStrip(2);
  TrimWork w;
  opsfix::BuildGridWork(w, *m);
  const std::int32_t a = AddPiece(w, *m, 0, {}), b = AddPiece(w, *m, 1, {});
  SetColumn(w, 0, {a});
  SetColumn(w, 1, {b});
  GivePieces(w, 1);
  Element& pb = *w.result.elements[b];
  // Face 1's copy of the shared edge (its edge 0) loses its model points.
  PntTopo at;
  at.elemI = b;
  at.loopI = 0;
  at.edgI = 0;
  at.pntI = 0;
  const std::int32_t n = pb.EdgePointCount(EdgTopo{b, 0, 0});
  ASSERT_EQ(n, 4);
  for (std::int32_t j = 0; j < n; ++j) {
    PRefPair<PRef<double>> r = pb.GetPointRefsMut(at);
    r.ref->index = -1;
    r.ref->kind = -1;
    pb.NextEdgePoint(at);
  }
  Merge(w);
  auto pa = EdgePoints(*w.result.elements[a], 2), pbs = EdgePoints(pb, 0);
  ASSERT_EQ(pa.size(), pbs.size());
  // Face 0's edge 2 runs against face 1's edge 0.
  std::reverse(pa.begin(), pa.end());
  for (std::size_t j = 0; j < pa.size(); ++j) {
    EXPECT_GE(pa[j].first, 0) << j;
    EXPECT_EQ(pbs[j].first, pa[j].first) << j;
    EXPECT_NEAR(pbs[j].second.x, pa[j].second.x, 1e-12) << j;
    EXPECT_NEAR(pbs[j].second.y, pa[j].second.y, 1e-12) << j;
    EXPECT_NEAR(pbs[j].second.z, pa[j].second.z, 1e-12) << j;
  }
  // The shared offset edge takes the pieces' boundary along it.
  const OEdge& shared = Edge(w, EdgeOf(w, 0, 2));
  EXPECT_EQ(shared.pieces.GetCount(), 1);
}

// A side without a freeform partner: its free points take new numbers in
// the side's order, and the offset edge takes the pieces' boundary in its
// own direction.
TEST(StripKnots, ALoneFreeformSideNumbersItsPointsAndGivesItsBoundary) {
  for (std::int32_t side : {1, 0}) {
    SCOPED_TRACE(side);
    auto m = opsfix::BicubicPatch();
    TrimWork w;
    opsfix::BuildGridWork(w, *m);
    const std::int32_t a0 = AddPiece(w, *m, 0, {}), a1 = AddPiece(w, *m, 0, {});
    SetColumn(w, 0, {a0, a1});
    for (std::int32_t x : {a0, a1}) {
      Element& p = *w.result.elements[x];
      PntTopo at;
      at.elemI = x;
      at.loopI = 0;
      at.edgI = 0;
      at.pntI = 0;
      for (std::int32_t j = 0; j < p.EdgePointCount(EdgTopo{x, 0, 0}); ++j) {
        PRefPair<PRef<double>> r = p.GetPointRefsMut(at);
        r.ref->index = -1;
        r.ref->kind = -1;
        p.NextEdgePoint(at);
      }
    }
    w.counter.count = 100;
    const EdgSide edge{{0, 0, 0}, side};
    NumberSidePoints(Grid(w, 0), w.counter, w.result.elements, edge);
    EXPECT_EQ(w.counter.count, 108);
    // Pieces in the side's order, each walked the side's way.
    const std::int32_t first = side == 1 ? a0 : a1, second = side == 1 ? a1 : a0;
    std::vector<std::int32_t> numbers;
    for (std::int32_t x : {first, second}) {
      const Element& p = *w.result.elements[x];
      PntTopo at;
      at.elemI = x;
      at.loopI = 0;
      at.edgI = 0;
      at.pntI = side == 1 ? 0 : 3;
      for (std::int32_t j = 0; j < 4; ++j) {
        numbers.push_back(p.GetPointIndex(at));
        EXPECT_EQ(p.GetPointRef(at)->kind, 3);
        if (side == 1)
          p.NextEdgePoint(at);
        else
          p.PrevEdgePoint(at);
      }
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{100, 101, 102, 103, 104, 105, 106, 107}));
    Container<Seg> pieces;
    pieces.Append(new LSeg3<double>(V3{0, 0, 0}, V3{1, 0, 0}));
    CollectSideSegments(Grid(w, 0), pieces, w.result.elements, edge);
    ASSERT_EQ(pieces.GetCount(), 2);
    const Element& p = *w.result.elements[first];
    std::unique_ptr<Seg> own(p.NewEdgeSeg(EdgTopo{first, 0, 0}));
    ASSERT_NE(own, nullptr);
    V3 start, q;
    own->PointAt(start, p.GetWinding() == side ? own->StartParam() : own->EndParam());
    pieces[0]->PointAt(q, pieces[0]->StartParam());
    EXPECT_NEAR(q.x, start.x, 1e-12);
    EXPECT_NEAR(q.y, start.y, 1e-12);
    EXPECT_NEAR(q.z, start.z, 1e-12);
  }
}

// --- pieces of whole edge offsets

namespace {

// An edge offset of the listed edges of m at distance d, rebuilt once; the
// faces' iso tables hold one iso curve per knot-span end and control point.
struct FreeOffset {
  std::unique_ptr<Nurbs> model;
  std::unique_ptr<EtpParamSel> sel;
  OffsetOpt opt;
  OffsetEdgNurbs op;

  FreeOffset(std::unique_ptr<Nurbs> m, const std::vector<EdgTopo>& edges, double d)
      : model(std::move(m)) {
    for (Element* e : model->elements) e->BuildKnotIso(1);
    model->BuildPointTopology();
    sel = opsfix::EdgeSelection(*model, edges, d);
    op.ProcessObj(model.get());
    op.ProcessObj(sel.get());
    op.ProcessObj(&opt);
    op.tolerance = 1e-9;
    op.Rebuild();
  }
  const GOSur& Grid(std::int32_t f) const {
    return static_cast<const GOSur&>(*op.offsetSurfaces[f]);
  }
  const GSur& Piece(std::int32_t f, std::int32_t r, std::int32_t c) const {
    return static_cast<const GSur&>(*op.elements[Grid(f).pieceGrid(r, c)]);
  }
};

}  // namespace

TEST(StripPieces, QuarterCylinderPiecesLieOnTheCylinder) {
  constexpr double kR = 2, kH = 1, kD = 0.5;
  struct Case {
    const char* what;
    std::int32_t edge;
    std::int32_t rows, cols;
  };
  // Edge 0 is the arc at z = 0, edge 3 the line at angle 0.
  const Case cases[] = {{"arc edge", 0, 1, 2}, {"line edge", 3, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeOffset o(opsfix::QuarterCylinder(kR, kH), {{0, 0, c.edge}}, kD);
    const GOSur& g = o.Grid(0);
    ASSERT_EQ(g.pieceGrid.GetRowCount(), c.rows);
    ASSERT_EQ(g.pieceGrid.GetColumnCount(), c.cols);
    for (std::int32_t r = 0; r < c.rows; ++r)
      for (std::int32_t k = 0; k < c.cols; ++k) {
        const GSur& p = o.Piece(0, r, k);
        EXPECT_EQ(p.GetTypeId(), kTypeNurbsSurface);
        for (double u = 0; u <= 1; u += 0.125)
          for (double v = 0; v <= 1; v += 0.125) {
            V3 q;
            p.PointAt(q, u, v);
            EXPECT_NEAR(std::hypot(q.x, q.y), kR, 1e-9) << u << " " << v;
          }
      }
    // The band beside the edge: its far side at arc length d from the edge.
    const GSur& band = o.Piece(0, 0, 0);
    for (double t = 0; t <= 1; t += 0.125) {
      V3 q;
      if (c.edge == 0) {
        band.PointAt(q, t, 1);
        EXPECT_NEAR(q.z, kD, 1e-9) << t;
      } else {
        band.PointAt(q, 1, t);
        EXPECT_NEAR(std::atan2(q.y, q.x) * kR, kD, 1e-9) << t;
      }
    }
  }
}

TEST(StripPieces, TwoPatchesOffsetAlongTheirRimMeetAtOnePointOnTheSharedEdge) {
  // Face 0's edge 2 is face 1's edge 0; edges 1 and 3 are the rims across it.
  for (std::int32_t rim : {1, 3}) {
    SCOPED_TRACE(rim);
    FreeOffset o(opsfix::PatchStrip(2), {{0, 0, rim}, {1, 0, rim}}, 0.3);
    const GOSur& a = o.Grid(0);
    const GOSur& b = o.Grid(1);
    // The shared edge is face 0's last iso curve of the first family and
    // face 1's first: each splits once, at the same numbered point.
    const Seg::FootList& fa = a.uCuts[a.uCuts.GetCount() - 1]->cuts;
    const Seg::FootList& fb = b.uCuts[0]->cuts;
    ASSERT_EQ(fa.GetCount(), 1);
    ASSERT_EQ(fb.GetCount(), 1);
    EXPECT_EQ(fa[0].vertex.kind, 3);
    EXPECT_EQ(fb[0].vertex.kind, fa[0].vertex.kind);
    EXPECT_EQ(fb[0].vertex.index, fa[0].vertex.index);
    EXPECT_NEAR(Length(fb[0].point - fa[0].point), 0, 1e-9);
    ASSERT_EQ(a.pieceGrid.GetRowCount(), 2);
    ASSERT_EQ(b.pieceGrid.GetRowCount(), 2);
    const std::int32_t last = a.pieceGrid.GetColumnCount() - 1;
    for (std::int32_t r = 0; r < 2; ++r) {
      SCOPED_TRACE(r);
      const GSur& pa = o.Piece(0, r, last);
      const GSur& pb = o.Piece(1, r, 0);
      EXPECT_EQ(Knots(pa.knotU), Knots(pb.knotU));
      auto ea = EdgePoints(pa, 2), eb = EdgePoints(pb, 0);
      ASSERT_EQ(ea.size(), eb.size());
      std::reverse(ea.begin(), ea.end());
      for (std::size_t j = 0; j < ea.size(); ++j) {
        EXPECT_EQ(eb[j].first, ea[j].first) << j;
        EXPECT_NEAR(Length(eb[j].second - ea[j].second), 0, 1e-9) << j;
      }
    }
  }
}
