#include "element/Triangle.h"

#include <cfloat>
#include <cstdint>
#include <utility>

#include "base/BRay3.h"
#include "base/MemBlock.h"
#include "element/Event.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/InsideTriangle2D.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/ScreenPick.h"
#include "element/TriRemapUv.h"
#include "geom/CSys.h"
#include "geom/EdgeRay.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "geom/NewPntCnt.h"
#include "geom/Remap.h"
#include "geom/SegChain.h"
#include "geom/Solvers.h"

namespace {

// The corner a cursor or edge number addresses, for any integer.
std::int32_t CornerOf(std::int64_t k) {
  k %= 3;
  return static_cast<std::int32_t>(k < 0 ? k + 3 : k);
}

bool HoldsEdge(const EdgTopo& edge) {
  return edge.edgI >= 0 && edge.edgI <= 2;
}

}  // namespace

Triangle::Triangle(Nurbs* owner, const Ref& a, const Ref& b, const Ref& c) : LinearSurface(owner) {
  pnt[0].CopyFrom(a);
  pnt[1].CopyFrom(b);
  pnt[2].CopyFrom(c);
  UpdateBox();
}

Triangle::~Triangle() = default;

// --- making elements

Element* Triangle::New(Nurbs* owner) const {
  return new Triangle(owner);
}

Element* Triangle::NewCopy(Nurbs* owner) const {
  auto* copy = new Triangle(owner);
  copy->id = id;
  return copy;
}

Element* Triangle::NumberPoints(NewPntCnt& counter) {
  for (PntPos<double>& c : pnt) {
    if (c.index == -1) NumberRef(c, counter);
  }
  return this;
}

void Triangle::CopyDataOf(const Triangle& other) {
  id = other.id;
  matI = other.matI;
  attr = other.attr;
  srcI = other.srcI;
  box = other.box;
  pntCount = other.pntCount;
  for (int i = 0; i < 3; ++i) pnt[i] = other.pnt[i];
  ClearCaches();
}

Element* Triangle::Clone(Nurbs* owner) const {
  auto* copy = new Triangle(owner);
  copy->CopyDataOf(*this);
  return copy;
}

Element* Triangle::NewTransformed(Nurbs*, const Frame& frame, int mode) const {
  auto* copy = new Triangle(nurbs);
  copy->id = id;
  copy->matI = matI;
  copy->attr = attr;
  copy->srcI = srcI;
  for (int i = 0; i < 3; ++i) copy->pnt[i].SetTransformed(pnt[i], frame, mode);
  copy->UpdateBox();
  return copy;
}

void Triangle::CopyFrom(const Element& other) {
  if (other.GetTypeId() != kTypeTriangle) return;
  CopyDataOf(static_cast<const Triangle&>(other));
}

// --- bounds

void Triangle::UpdateBox() {
  box.valid = 0;
  for (const PntPos<double>& c : pnt) box.Add(c.pos);
}

void Triangle::RemapPoints(Remap& remap) {
  if (remap.target == nullptr || remap.source == nullptr) return;
  for (PntPos<double>& c : pnt) RemapPointRef(*remap.target, c, remap.pointMap, *remap.source, 3);
}

// --- cursors: the corners are the edges' first points

bool Triangle::NextPoint(PntTopo& at) const {
  if (at.edgI >= 0 && at.edgI < 2) return ++at.edgI, true;
  at.edgI = 0;
  return false;
}
bool Triangle::NextLoopPoint(PntTopo& at) const {
  return NextPoint(at);
}
bool Triangle::NextSurfacePoint(PntTopo& at) const {
  return NextPoint(at);
}

bool Triangle::NextEdgeUniquePoint(PntTopo& at) const {
  return NextEdgePoint(at);
}
bool Triangle::NextEdgePoint(PntTopo& at) const {
  if (at.pntI == 0) return at.pntI = 1, true;
  at.pntI = 0;
  return false;
}
bool Triangle::PrevEdgePoint(PntTopo& at) const {
  if (at.pntI == 1) return at.pntI = 0, true;
  at.pntI = 1;
  return false;
}

bool Triangle::NextBoundaryPoint(PntTopo& at) const {
  if (at.pntI == 0) return at.pntI = 1, true;
  at.pntI = 0;
  return NextPoint(at);
}
bool Triangle::NextBoundaryUniquePoint(PntTopo& at) const {
  return NextBoundaryPoint(at);
}
bool Triangle::PrevBoundaryPoint(PntTopo& at) const {
  if (at.pntI == 1) return at.pntI = 0, true;
  at.pntI = 1;
  if (at.edgI > 0 && at.edgI <= 2) return --at.edgI, true;
  at.edgI = 2;
  return false;
}

bool Triangle::NextEdge(EdgTopo& edge) const {
  if (edge.edgI >= 0 && edge.edgI < 2) return ++edge.edgI, true;
  edge.edgI = 0;
  return false;
}

bool Triangle::PrevEdge(EdgTopo& edge) const {
  if (edge.edgI > 0 && edge.edgI <= 2) return --edge.edgI, true;
  edge.edgI = 2;
  return false;
}

// --- evaluation

void Triangle::GetPointPos(Vec& out, const PntTopo& at) const {
  out = pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)].pos;
}

Element::Seg* Triangle::NewEdgeSeg(const EdgTopo& edge) const {
  if (!HoldsEdge(edge)) return nullptr;
  auto* seg = new LSeg3<double>();
  seg->InitLine(pnt[edge.edgI], pnt[CornerOf(edge.edgI + 1)]);
  return seg;
}

Element::Seg* Triangle::NewEdgeSegDir(const EdgSide& edge) const {
  Seg* seg = NewEdgeSeg(edge);
  if (seg != nullptr && edge.side != GetWinding()) seg->Reverse();
  return seg;
}

Element::Seg* Triangle::NewPickedEdgeSeg(const GeomPick& pick) const {
  return NewEdgeSeg(EdgTopo{-1, 0, pick.GetEdgeIndex()});
}

double Triangle::PointParam(const PntTopo& at) const {
  return at.pntI != 0 ? 1.0 : 0.0;
}

void Triangle::EdgeParamRange(const EdgTopo&, double& start, double& end) const {
  start = 0;
  end = 1;
}

void Triangle::EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const {
  if (!HoldsEdge(edge)) return;
  BRay3<double> ray{point, dir};
  const int kind = code;
  EdgeRay(ray, pnt[edge.edgI].pos, pnt[CornerOf(edge.edgI + 1)].pos, kind);
  point = ray.origin;
  dir = ray.direction;
}

bool Triangle::PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const {
  const std::int32_t c = CornerOf(std::int64_t{at.edgI} + at.pntI);
  point = pnt[c].pos;
  tangent = Unit(pnt[CornerOf(c + 1)].pos - point);
  return true;
}

bool Triangle::FindCollapsedEdges(Flags& perEdge) const {
  for (std::int32_t e = 0; e < 3; ++e) {
    const PntPos<double>& a = pnt[e];
    const PntPos<double>& b = pnt[CornerOf(e + 1)];
    if (a.index < 0 || a.kind != b.kind || a.index != b.index) continue;
    if (perEdge.GetCount() == 0) {
      if (!perEdge.SetCount(3)) return false;
      for (std::uint8_t& f : perEdge) f = 0;
    }
    perEdge[e] = 1;
  }
  return perEdge.GetCount() > 0;
}

void Triangle::GetCenter(Vec& out) const {
  out = (pnt[0].pos + pnt[1].pos + pnt[2].pos) / 3.0;
}

ElemRemapUv* Triangle::NewRemapUv(std::int32_t) const {
  return new TriRemapUv(*this);
}

// --- picking

Interval Triangle::Pick(Container<EventPick>& picks, const Event<double>& event,
                        std::uint32_t* kinds, std::int32_t elemI, double radius) const {
  const std::int32_t first = picks.GetCount();
  const std::uint32_t asked = kinds != nullptr ? *kinds : 0;
  Vec n{0, 0, 0};
  if (!GetNormal(n)) return Interval{first, 0};
  Vec2<double> s[3];
  for (int i = 0; i < 3; ++i) ProjectToScreen(event, s[i], pnt[i].pos);
  auto add = [&](GeomPick* g, std::int32_t flag, const Vec& p) {
    GeomEventPick* pick = MakeGeomEventPick(event, g, flag, p, &n);
    if (!picks.Append(pick)) delete pick;
  };
  if ((asked & kPickPolPoint) != 0) {
    for (std::int32_t i = 0; i < 3; ++i)
      if (CheckPickRadius(event, pnt[i].pos, s[i], radius))
        add(new PolPick(elemI, 0, i, 0, DBL_MAX, {DBL_MAX, 0, 0}), kPickPolPoint, pnt[i].pos);
    // A corner hit hides the edges and the face.
    if (picks.GetCount() > first) return Interval{first, picks.GetCount() - first};
  }
  const BRay3<double> ray = event.GetPickRay();
  if ((asked & kPickPolEdge) != 0) {
    for (std::int32_t i = 0; i < 3; ++i) {
      const Vec& a = pnt[i].pos;
      const Vec& b = pnt[CornerOf(i + 1)].pos;
      // A ray parallel to the edge tests its end.
      double u = SegLineParam(ray, a, b);
      u = u == kUnset ? 1.0 : (u < 0 ? 0.0 : (u > 1 ? 1.0 : u));
      const Vec d = a + (b - a) * u;
      Vec2<double> sd{0, 0};
      ProjectToScreen(event, sd, d);
      if (CheckPickRadius(event, d, sd, radius))
        add(new PolPick(elemI, 0, i, -1, u, {DBL_MAX, 0, 0}), kPickPolEdge, d);
    }
  }
  if ((asked & kPickPolygon) == 0 || picks.GetCount() > first)
    return Interval{first, picks.GetCount() - first};
  const Vec2<double> cursor = event.GetPlanePos();
  const bool inside = IsCounterClockwise2D(s[0], s[1], s[2])
                          ? InsideTriangle2D(cursor, s[0], s[1], s[2])
                          : InsideTriangle2DRev(cursor, s[0], s[1], s[2]);
  const double nv = Dot(n, ray.direction);
  if (inside && (nv > 1e-10 || nv < -1e-10)) {
    const Vec d = ray.origin + ray.direction * (Dot(n, pnt[0].pos - ray.origin) / nv);
    Vec2<double> sd{0, 0};
    ProjectToScreen(event, sd, d);
    if (CheckPickRadius(event, d, sd, radius))
      add(new PolPick(elemI, -1, -1, -1, DBL_MAX, d), kPickPolygon, d);
  }
  return Interval{first, picks.GetCount() - first};
}

GeomPick* Triangle::NewPick(std::int32_t elemI) const {
  return new PolPick(elemI, -1, -1, -1, DBL_MAX, {DBL_MAX, 0, 0});
}

GeomPick* Triangle::NewEdgePick(const EdgTopo& edge) const {
  return new PolPick(edge.elemI, edge.loopI, edge.edgI, 0, DBL_MAX, {DBL_MAX, 0, 0});
}

// --- questions

bool Triangle::IsEqual(const Element& other) const {
  if (other.GetTypeId() != kTypeTriangle || matI != other.matI) return false;
  const auto& o = static_cast<const Triangle&>(other);
  for (int i = 0; i < 3; ++i) {
    const PntPos<double>& a = pnt[i];
    const PntPos<double>& b = o.pnt[i];
    if (a.kind != b.kind || a.index == -1 || a.index != b.index || a.uvFirst != b.uvFirst ||
        a.uvCount != b.uvCount || !(a.pos == b.pos))
      return false;
  }
  return true;
}

// --- stream body

bool Triangle::Read(MemReader& reader, double version) {
  if (!Element::Read(reader, version)) return false;
  PntPos<double> read[3];
  for (PntPos<double>& r : read) {
    if (!reader.Read(&r.index, 4) || !ReadIntPair(reader, &r.uvFirst)) return false;
    // A corner outside the model's tables is refused before any position is
    // fetched through it.
    if (!RefFitsModel(r, nurbs)) return false;
    r.kind = -1;
    if (nurbs != nullptr) PositionFromTable(r, nurbs->points);
  }
  for (int i = 0; i < 3; ++i) pnt[i] = read[i];
  pntCount = 3;
  ClearCaches();
  UpdateBox();
  return true;
}

bool Triangle::Write(MemWriter& writer) const {
  if (!Element::Write(writer)) return false;
  for (const PntPos<double>& c : pnt)
    if (!writer.Write(&c.index, 4) || !writer.Write(&c.uvFirst, 4) || !writer.Write(&c.uvCount, 4))
      return false;
  return true;
}

// --- drawing

void Triangle::Draw(Viewport& vpt, int colour, const Frame* transform) const {
  for (std::int32_t e = 0; e < 3; ++e) DrawEdge(vpt, EdgTopo{-1, 0, e}, colour, nullptr, transform);
}

void Triangle::DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                        const Frame* transform) const {
  if (!HoldsEdge(edge)) return;
  LSeg3<double> seg;
  seg.InitLine(pnt[edge.edgI], pnt[CornerOf(edge.edgI + 1)]);
  seg.Draw(vpt, colour, label, transform);
}

// --- references

std::int32_t Triangle::GetPointIndex(const PntTopo& at) const {
  return pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)].index;
}

const Element::Ref* Triangle::GetPointRef(const PntTopo& at) const {
  return &pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)];
}

Element::Ref* Triangle::GetPointRefMut(const PntTopo& at) {
  return &pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)];
}

// --- surface operations

void Triangle::ClearCaches() {
  Surface::ClearCaches();
  cache.Clear();
}

Element* Triangle::DeletePoints(Nurbs* owner, const Flags& perEdge,
                                const DynamicArray<std::int32_t>*) const {
  for (std::uint8_t f : perEdge)
    if (f != 0) return nullptr;
  return Clone(owner);
}

namespace {

// A corner copied into a piece: a model point is marked as taken from the
// source.
PntPos<double> PieceCorner(const PntPos<double>& c) {
  PntPos<double> copy = c;
  if (copy.index >= 0) copy.kind = 0;
  return copy;
}

}  // namespace

namespace {

// The n + 1 points of an edge divided into n parts: copies of its two
// corners at the ends, n - 1 free points between them at i x (1/n).
bool EdgeDivisionPoints(ObjectArray<PntPos<double>>& points, const PntPos<double>& from,
                        const PntPos<double>& to, std::int32_t n) {
  if (!points.SetCount(n + 1)) return false;
  points[0] = PieceCorner(from);
  points[n] = PieceCorner(to);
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
    if (!list->Add(piece, step)) delete piece;
  };
  DynamicArray<PRef<double>*> at;
  if (strip >= 0) {
    // P along edge t, Q along edge t + 1; Pn and Q0 both copy corner t + 1.
    const std::int32_t t = strip, n = k[t];
    ObjectArray<PntPos<double>> p, q;
    if (!EdgeDivisionPoints(p, pnt[t], pnt[CornerOf(t + 1)], n) ||
        !EdgeDivisionPoints(q, pnt[CornerOf(t + 1)], pnt[CornerOf(t + 2)], n))
      return list;
    ShareEdgePoints(p, at, counter, pieces, groups, counts, t);
    ShareEdgePoints(q, at, counter, pieces, groups, counts, CornerOf(t + 1));
    NumberInnerPoints(p, counter);
    NumberInnerPoints(q, counter);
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
  for (std::int32_t i = 0; i < n; ++i) keep(new Triangle(owner, points[i], points[i + 1], apex), n);
  return list;
}

void Triangle::CollectFreePoints(Points<double>& table) {
  for (PntPos<double>& c : pnt) CollectFreePoint(table, c, 3);
}

void Triangle::Reverse() {
  std::swap(pnt[1], pnt[2]);
  ClearCaches();
}

bool Triangle::RotateStart(std::int32_t) {
  const PntPos<double> last = pnt[2];
  pnt[2] = pnt[1];
  pnt[1] = pnt[0];
  pnt[0] = last;
  ClearCaches();
  return true;
}

bool Triangle::GetStartRay(Vec& point, Vec& dir) const {
  point = pnt[0].pos;
  dir = Unit(pnt[1].pos - point);
  return !(dir == Vec{0, 0, 0});
}

bool Triangle::GetNormal(Vec& out) const {
  return NormalFrom3Points(out, pnt[0].pos, pnt[1].pos, pnt[2].pos, 0.001);
}

const Tri2dCache& Triangle::Cache() const {
  if (cache.Get() == nullptr) cache.Set(new Tri2dCache(pnt[0], pnt[1], pnt[2]));
  return *cache.Get();
}

std::int32_t Triangle::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const {
  Cache().GetEdgeEnd(out, edge, end);
  return out.kind;
}

bool Triangle::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  Cache().EdgeParamPoint(out, edge, t);
  return out.uv.x != DBL_MAX;
}

bool Triangle::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  Cache().ClosestPoint(out, p, tol);
  return out.uv.x != DBL_MAX;
}

bool Triangle::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                            double tol) const {
  Cache().IntersectRay(out, rayParam, ray, tol);
  return out.uv.x != DBL_MAX;
}
