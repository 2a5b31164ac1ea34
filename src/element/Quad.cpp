/*
 * A face with four corners, pnt[0] to pnt[3], where edge e runs from corner e to the next one and
 * CornerOf wraps corner and edge numbers. Most methods answer directly from these corners. Two
 * build new elements instead: DeletePoints gives the triangle left when one edge collapses, and
 * Divide lays a grid of points over the face and makes one element per cell. Divide depends on its
 * order: place the points, share those on the sides, number the rest, then build the pieces that
 * copy them.
 */
#include "element/Quad.h"

#include <cstdint>

#include "base/ObjectArray.h"
#include "element/FaceCorners.h"
#include "element/PickFlags.h"
#include "geom/Polygon2D.h"
#include "element/PolygonIsland.h"
#include "element/QuadRemapUv.h"
#include "element/Triangle.h"
#include "geom/NewPntCnt.h"
#include "geom/SegChain.h"
#include "geom/Solvers.h"

namespace {

// Both corners map to one new model point.
bool SameMappedPoint(const PntPos<double>& a, const PntPos<double>& b,
                     const DynamicArray<std::int32_t>& map) {
  const std::int32_t n = map.GetCount();
  if (a.index < 0 || b.index < 0 || a.index >= n || b.index >= n) return false;
  // A negative entry never matches, so two points that both map to -1 do not count as joined.
  return map[a.index] >= 0 && map[a.index] == map[b.index];
}

}  // namespace

Quad::Quad(Nurbs* owner, const Ref& c0, const Ref& c1, const Ref& c2, const Ref& c3)
    : LinearFace(owner) {
  pnt[0].CopyFrom(c0);
  pnt[1].CopyFrom(c1);
  pnt[2].CopyFrom(c2);
  pnt[3].CopyFrom(c3);
  // The box depends on the corner positions, so it comes after all four copies.
  UpdateBox();
}

Quad::~Quad() = default;

void Quad::InitFromPoints(Nurbs* owner, std::int32_t id, const std::int32_t (&indices)[4]) {
  InitFaceCorners<4>(*this, owner, id, indices);
}

Element* Quad::New(Nurbs* owner) const {
  return new Quad(owner);
}

// The point follows pntI but the direction is that of edge edgI: edgI 3 with pntI 1 gives corner
// 0's position and the direction from corner 3 to corner 0.
bool Quad::PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const {
  const std::int32_t e = CornerOf(at.edgI);
  point = pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)].pos;
  tangent = Unit(pnt[CornerOf(e + 1)].pos - pnt[e].pos);
  return true;
}

ElemRemapUv* Quad::NewRemapUv(std::int32_t) const {
  return new QuadRemapUv(*this);
}

std::uint32_t Quad::FaceBits() const {
  return kPickPolygon | 0x08;
}

bool Quad::ScreenHolds(const Vec2<double> (&s)[4], const Vec2<double>& p) const {
  return PointInPolygon2D(s, 4, p, 0.0) == kLoopInside;
}

// The flags are only counted; the edge itself is found by comparing corners, and the first one
// whose ends coincide or map together is taken. If edge 1 collapses, pnt[1] goes and the triangle
// is pnt[2], pnt[3], pnt[0]. Null when several edges are flagged or no edge joins its ends.
Element* Quad::DeletePoints(Nurbs* owner, const Flags& perEdge,
                            const DynamicArray<std::int32_t>* pointMap) const {
  std::int32_t flagged = 0;
  for (std::uint8_t f : perEdge) flagged += f != 0 ? 1 : 0;
  if (flagged == 0) return Clone(owner);
  if (flagged > 1) return nullptr;
  for (std::int32_t e = 0; e < 4; ++e) {
    const PntPos<double>& a = pnt[e];
    const PntPos<double>& b = pnt[CornerOf(e + 1)];
    if (!SamePoint(a, b) && (pointMap == nullptr || !SameMappedPoint(a, b, *pointMap))) continue;
    // The three corners left, from the collapsed edge's end on.
    auto* tri = new Triangle(owner, b, pnt[CornerOf(e + 2)], pnt[CornerOf(e + 3)]);
    tri->id = id;
    return tri;
  }
  return nullptr;
}

Container<Element>* Quad::Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                                 const EdgeGroups& groups, const DivCounts& counts) const {
  const std::int32_t d[4] = {DivisionCount(counts, 0), DivisionCount(counts, 1),
                             DivisionCount(counts, 2), DivisionCount(counts, 3)};
  // A direction is split only when its two opposite edges have equal counts above 1. Counts 3, 2,
  // 3, 5 give three columns and one row, so eight grid points.
  const bool splitU = d[0] == d[2] && d[0] > 1;
  const bool splitV = d[1] == d[3] && d[1] > 1;
  const std::int32_t cols = splitU ? d[0] : 1, rows = splitV ? d[1] : 1;
  auto* list = new Container<Element>();
  const std::int64_t size = (std::int64_t{rows} + 1) * (std::int64_t{cols} + 1);
  ObjectArray<PntPos<double>> grid;
  // The size is computed in 64 bits so that large counts cannot wrap; on refusal the caller gets
  // an empty list, not null.
  if (size > INT32_MAX || !grid.SetCount(static_cast<std::int32_t>(size))) return list;
  auto at = [&](std::int32_t k, std::int32_t j) -> PntPos<double>& {
    return grid[k * (cols + 1) + j];
  };
  const Vec &c0 = pnt[0].pos, &c1 = pnt[1].pos, &c2 = pnt[2].pos, &c3 = pnt[3].pos;
  for (std::int32_t k = 0; k <= rows; ++k) {
    const double J = static_cast<double>(k) / rows;
    for (std::int32_t j = 0; j <= cols; ++j) {
      const double L = static_cast<double>(j) / cols;
      PntPos<double>& g = at(k, j);
      g = PntPos<double>();
      // Bilinear weights that sum to 1: row 0 runs from pnt[0] to pnt[1], the last row from pnt[3]
      // to pnt[2].
      g.Store(c0 * ((1 - L) * (1 - J)) + c1 * (L * (1 - J)) + c2 * (L * J) + c3 * ((1 - L) * J));
    }
  }
  at(0, 0) = PieceCorner(pnt[0]);
  at(0, cols) = PieceCorner(pnt[1]);
  at(rows, cols) = PieceCorner(pnt[2]);
  at(rows, 0) = PieceCorner(pnt[3]);

  // The grid's sides are the divided edges' points, each in its edge's own
  // direction.
  DynamicArray<PRef<double>*> side;
  for (std::int32_t e = 0; e < 4; ++e) {
    const bool divided = (e % 2 == 0) ? splitU : splitV;
    if (!divided || e >= groups.GetCount() || groups[e].group < 0) continue;
    const std::int32_t n = d[e];
    if (!side.SetCount(n + 1)) continue;
    for (std::int32_t i = 0; i <= n; ++i) {
      if (e == 0) side[i] = &at(0, i);
      if (e == 1) side[i] = &at(i, cols);
      // Edge 2 runs from corner 2 to corner 3, against the column order: with three columns, i = 0
      // is column 3.
      if (e == 2) side[i] = &at(rows, cols - i);
      if (e == 3) side[i] = &at(rows - i, 0);
    }
    ShareDividedEdge(side.GetItems(), counter, pieces, groups, counts, e);
  }
  // Must follow the sharing above: only points still at -1 take a new number here, such as those
  // inside the grid.
  for (PntPos<double>& g : grid)
    if (g.index == -1) NumberRef(g, counter);

  // Each piece's own edge counts: the outline of an undivided direction
  // keeps its edges' counts.
  DivCounts own;
  if (!own.SetCount(4)) return list;
  for (std::int32_t k = 0; k < rows; ++k) {
    for (std::int32_t j = 0; j < cols; ++j) {
      // Corners in the quad's own order, so edge e of a piece on the outline lies along edge e of
      // the quad and own[e] can take d[e].
      auto* piece = new Quad(owner, at(k, j), at(k, j + 1), at(k + 1, j + 1), at(k + 1, j));
      piece->id = id;
      piece->srcI = srcI;
      own[0] = !splitU && k == 0 ? d[0] : 1;
      own[1] = !splitV && j == cols - 1 ? d[1] : 1;
      own[2] = !splitU && k == rows - 1 ? d[2] : 1;
      own[3] = !splitV && j == 0 ? d[3] : 1;
      Element* made = piece;
      // With counts 3, 2, 3, 5 the first piece has 5 on its edge 3 and the last has 2 on its edge
      // 1, so both become islands; the middle one stays a quad.
      if (own[0] > 1 || own[1] > 1 || own[2] > 1 || own[3] > 1) {
        PolygonIsland* cut = CutByEdges(owner, counter, pieces, groups, *piece, own);
        cut->srcI = srcI;
        delete piece;
        made = cut;
      }
      // An element the list refuses has no other owner, so it is deleted here.
      if (!list->Add(made, rows * cols)) delete made;
    }
  }
  return list;
}

void Quad::StepGridEdge(EdgTopo& edge) const {
  edge.edgI = CornerOf(std::int64_t{edge.edgI} + (GetWinding() == 1 ? 1 : -1));
}

void Quad::GridSize(const EdgTopo&, std::int32_t& rows, std::int32_t& columns) const {
  rows = 2;
  columns = 2;
}

// Uses the corner's own normal, from its next and previous neighbours (c + 3 is the previous one),
// and falls back to the face normal when those three points give none. False only when the face
// itself has no normal.
bool Quad::NormalAtPoint(Vec& normal, const PntTopo& at) const {
  Vec n{0, 0, 0};
  if (!GetNormal(n)) return false;
  const std::int32_t c = CornerOf(std::int64_t{at.edgI} + at.pntI);
  if (!NormalFrom3Points(normal, pnt[c].pos, pnt[CornerOf(c + 1)].pos, pnt[CornerOf(c + 3)].pos,
                         0.001))
    normal = n;
  return true;
}

bool Quad::PointNormal(Vec& point, Vec& normal, const PntTopo& at) const {
  GetPointPos(point, at);
  return NormalAtPoint(normal, at);
}

GridPntTopo Quad::GridPntTopoAt(const EdgTopo& edge, std::int32_t, std::int32_t) const {
  GridPntTopo at;
  at.elemI = edge.elemI;
  at.loopI = 0;
  at.edgI = 1;
  at.pntI = 0;
  return at;
}
