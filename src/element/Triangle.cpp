/*
 * Builds, queries and divides a flat triangle. Division picks one of three shapes from the
 * division counts of the edges: a fan, a strip or an island cut. For the first two, a divided edge
 * becomes a row of points that is linked with its edge group, then has its remaining free points
 * numbered, and only then is copied into the pieces. That order matters because a piece copies its
 * corner references, so a number given later would not reach it.
 */
#include "element/Triangle.h"

#include <cstdint>

#include "base/ObjectArray.h"
#include "element/FaceCorners.h"
#include "element/InsideTriangle2D.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/TriRemapUv.h"
#include "geom/NewPntCnt.h"
#include "geom/SegChain.h"

Triangle::Triangle(Nurbs* owner, const Ref& a, const Ref& b, const Ref& c) : LinearFace(owner) {
  pnt[0].CopyFrom(a);
  pnt[1].CopyFrom(b);
  pnt[2].CopyFrom(c);
  UpdateBox();
}

Triangle::~Triangle() = default;

void Triangle::InitFromPoints(Nurbs* owner, std::int32_t id, const std::int32_t (&indices)[3]) {
  InitFaceCorners<3>(*this, owner, id, indices);
}

Element* Triangle::New(Nurbs* owner) const {
  return new Triangle(owner);
}

bool Triangle::PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const {
  // The sum is formed in 64 bits so that it cannot overflow, then wrapped to a corner: edge 2 with
  // point 1 gives 3, which is corner 0.
  const std::int32_t c = CornerOf(std::int64_t{at.edgI} + at.pntI);
  point = pnt[c].pos;
  tangent = Unit(pnt[CornerOf(c + 1)].pos - point);
  return true;
}

ElemRemapUv* Triangle::NewRemapUv(std::int32_t) const {
  return new TriRemapUv(*this);
}

bool Triangle::ScreenHolds(const Vec2<double> (&s)[3], const Vec2<double>& p) const {
  // Each inside test expects one winding, and the same triangle changes winding on screen when it
  // is viewed from its other side.
  return IsCounterClockwise2D(s[0], s[1], s[2]) ? InsideTriangle2D(p, s[0], s[1], s[2])
                                                : InsideTriangle2DRev(p, s[0], s[1], s[2]);
}

Element* Triangle::DeletePoints(Nurbs* owner, const Flags& perEdge,
                                const DynamicArray<std::int32_t>*) const {
  for (std::uint8_t f : perEdge)
    if (f != 0) return nullptr;
  return Clone(owner);
}

namespace {

// The n + 1 points of an edge divided into n parts: copies of its two
// corners at the ends, n - 1 free points between them at i x (1/n).
bool EdgeDivisionPoints(ObjectArray<PntPos<double>>& points, const PntPos<double>& from,
                        const PntPos<double>& to, std::int32_t n) {
  // INT32_MAX is refused because the n + 1 points would overflow the count.
  if (n < 1 || n == INT32_MAX || !points.SetCount(n + 1)) return false;
  points[0] = Triangle::PieceCorner(from);
  points[n] = Triangle::PieceCorner(to);
  const Vec3<double> p0 = points[0].pos, pn = points[n].pos;
  const double unit = 1.0 / n;
  for (std::int32_t i = 1; i < n; ++i) {
    points[i] = PntPos<double>();
    points[i].Store(p0 + (pn - p0) * (i * unit));
  }
  return true;
}

// Links a divided edge's points with its group's pieces, when it has one.
void ShareEdgePoints(ObjectArray<PntPos<double>>& points, DynamicArray<PRef<double>*>& at,
                     NewPntCnt& counter, Surface::PieceLists& pieces,
                     const Surface::EdgeGroups& groups, const Surface::DivCounts& counts,
                     std::int32_t edge) {
  if (edge >= groups.GetCount() || groups[edge].group < 0) return;
  if (!at.SetCount(points.GetCount())) return;
  // These are addresses into points, so that array must not be resized before the sharing is done.
  // The list is refilled for each edge.
  for (std::int32_t i = 0; i < points.GetCount(); ++i) at[i] = &points[i];
  ShareDividedEdge(at.GetItems(), counter, pieces, groups, counts, edge);
}

// The inner points still free take the counter's next numbers in order.
void NumberInnerPoints(ObjectArray<PntPos<double>>& points, NewPntCnt& counter) {
  for (std::int32_t i = 1; i + 1 < points.GetCount(); ++i)
    if (points[i].index == -1) NumberRef(points[i], counter);
}

}  // namespace

Container<Element>* Triangle::Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                                     const EdgeGroups& groups, const DivCounts& counts) const {
  const std::int32_t k[3] = {DivisionCount(counts, 0), DivisionCount(counts, 1),
                             DivisionCount(counts, 2)};
  // A fan on its one divided edge, or a strip on two neighbouring edges
  // divided alike (the third undivided); every other case is cut into an
  // island.
  std::int32_t fan = -1, strip = -1;
  for (std::int32_t g = 0; g < 3 && fan < 0 && strip < 0; ++g) {
    // Edge g starts a shape only when the edge before it is undivided. Counts (3, 1, 1) give a fan
    // on edge 0. Counts (3, 1, 3) fail at edge 0, whose predecessor is divided, and give a strip
    // from edge 2 on to edge 0. Counts (1, 1, 1) or (2, 3, 1) match neither and go to the island
    // cut.
    if (k[g] <= 1 || k[CornerOf(g + 2)] != 1) continue;
    if (k[CornerOf(g + 1)] == 1) fan = g;
    if (k[CornerOf(g + 1)] == k[g]) strip = g;
  }
  auto* list = new Container<Element>();
  if (fan < 0 && strip < 0) {
    PolygonIsland* cut = CutByEdges(owner, counter, pieces, groups, *this, counts);
    cut->srcI = srcI;
    list->Append(cut);
    return list;
  }
  auto keep = [&](LinearSurface* piece, std::int32_t step) {
    piece->id = id;
    piece->srcI = srcI;
    // The list owns only the pieces it accepts, so a refused one is deleted here.
    if (!list->Add(piece, step)) delete piece;
  };
  DynamicArray<PRef<double>*> at;
  if (strip >= 0) {
    // P along edge t, Q along edge t + 1; Pn and Q0 both copy corner t + 1.
    const std::int32_t t = strip, n = k[t];
    ObjectArray<PntPos<double>> p, q;
    // When a row of points cannot be made, the caller gets an empty list, not null.
    if (!EdgeDivisionPoints(p, pnt[t], pnt[CornerOf(t + 1)], n) ||
        !EdgeDivisionPoints(q, pnt[CornerOf(t + 1)], pnt[CornerOf(t + 2)], n))
      return list;
    ShareEdgePoints(p, at, counter, pieces, groups, counts, t);
    ShareEdgePoints(q, at, counter, pieces, groups, counts, CornerOf(t + 1));
    NumberInnerPoints(p, counter);
    NumberInnerPoints(q, counter);
    // The triangle fills the tip at corner t + 1 and the quads run back towards edge t + 2. With n
    // = 3 the pieces are (p2, p3, q1), then (p0, p1, q2, q3) and (p1, p2, q1, q2), so the strip
    // has n pieces in all.
    keep(new Triangle(owner, p[n - 1], p[n], q[1]), n);
    for (std::int32_t m = 0; m + 1 < n; ++m)
      keep(new Quad(owner, p[m], p[m + 1], q[n - 1 - m], q[n - m]), n);
    return list;
  }
  const std::int32_t n = k[fan];
  ObjectArray<PntPos<double>> points;
  if (!EdgeDivisionPoints(points, pnt[fan], pnt[CornerOf(fan + 1)], n)) return list;
  ShareEdgePoints(points, at, counter, pieces, groups, counts, fan);
  NumberInnerPoints(points, counter);
  const PntPos<double> apex = PieceCorner(pnt[CornerOf(fan + 2)]);
  // Neighbouring triangles repeat a point of the row and all share the apex: n = 2 gives (P0, P1,
  // apex) and (P1, P2, apex).
  for (std::int32_t i = 0; i < n; ++i) keep(new Triangle(owner, points[i], points[i + 1], apex), n);
  return list;
}
