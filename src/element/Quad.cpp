#include "element/Quad.h"

#include <cfloat>
#include <cstdint>
#include <utility>

#include "base/BRay3.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "element/Event.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/PolygonIsland.h"
#include "element/QuadRemapUv.h"
#include "element/ScreenPick.h"
#include "element/Triangle.h"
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
  k %= 4;
  return static_cast<std::int32_t>(k < 0 ? k + 4 : k);
}

bool HoldsEdge(const EdgTopo& edge) {
  return edge.edgI >= 0 && edge.edgI <= 3;
}

// Corners i and i + 1 name one model point.
bool SamePoint(const PntPos<double>& a, const PntPos<double>& b) {
  return a.index >= 0 && a.kind == b.kind && a.index == b.index;
}

// Both corners map to one new model point.
bool SameMappedPoint(const PntPos<double>& a, const PntPos<double>& b,
                     const DynamicArray<std::int32_t>& map) {
  const std::int32_t n = map.GetCount();
  if (a.index < 0 || b.index < 0 || a.index >= n || b.index >= n) return false;
  return map[a.index] >= 0 && map[a.index] == map[b.index];
}

// A corner copied into a piece: a model point is marked as taken from the
// source.
PntPos<double> PieceCorner(const PntPos<double>& c) {
  PntPos<double> copy = c;
  if (copy.index >= 0) copy.kind = 0;
  return copy;
}

// The crossing test of a point against a closed polygon in the screen plane,
// with no tolerance: strictly inside (0), outside (1) or on an edge (2).
// Crossings through a vertex count half from each of its edges.
std::int32_t ScreenPointInLoop(const Vec2<double>* q, std::int32_t n, const Vec2<double>& p) {
  if (n < 3) return 1;
  std::int32_t s = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec2<double>& a = q[i];
    const Vec2<double>& b = q[(i + 1) % n];
    if ((a.y > p.y && b.y > p.y) || (a.y < p.y && b.y < p.y) || (a.x < p.x && b.x < p.x)) continue;
    const Vec2<double> e = b - a;
    const double len2 = e.x * e.x + e.y * e.y;
    double t = len2 == 0 ? 0.0 : ((p.x - a.x) * e.x + (p.y - a.y) * e.y) / len2;
    t = t < 0 ? 0.0 : (t > 1 ? 1.0 : t);
    const Vec2<double> f = a + e * t;
    if (f.x == p.x && f.y == p.y) return 2;
    if (b.y == a.y) continue;
    const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
    if (p.x > x) continue;
    const bool atEnd = (x == a.x && p.y == a.y) || (x == b.x && p.y == b.y);
    const std::int32_t w = atEnd ? 1 : 2;
    s += b.y > a.y ? w : -w;
  }
  return s == 0 ? 1 : 0;
}

}  // namespace

Quad::Quad(Nurbs* owner, const Ref& c0, const Ref& c1, const Ref& c2, const Ref& c3)
    : LinearSurface(owner) {
  pnt[0].CopyFrom(c0);
  pnt[1].CopyFrom(c1);
  pnt[2].CopyFrom(c2);
  pnt[3].CopyFrom(c3);
  UpdateBox();
}

Quad::~Quad() = default;

// --- making elements

Element* Quad::New(Nurbs* owner) const {
  return new Quad(owner);
}

Element* Quad::NewCopy(Nurbs* owner) const {
  auto* copy = new Quad(owner);
  copy->id = id;
  return copy;
}

Element* Quad::NumberPoints(NewPntCnt& counter) {
  for (PntPos<double>& c : pnt) {
    if (c.index == -1) NumberRef(c, counter);
  }
  return this;
}

void Quad::CopyDataOf(const Quad& other) {
  id = other.id;
  matI = other.matI;
  attr = other.attr;
  srcI = other.srcI;
  box = other.box;
  pntCount = other.pntCount;
  for (int i = 0; i < 4; ++i) pnt[i] = other.pnt[i];
  ClearCaches();
}

Element* Quad::Clone(Nurbs* owner) const {
  auto* copy = new Quad(owner);
  copy->CopyDataOf(*this);
  return copy;
}

Element* Quad::NewTransformed(Nurbs*, const Frame& frame, int mode) const {
  auto* copy = new Quad(nurbs);
  copy->id = id;
  copy->matI = matI;
  copy->attr = attr;
  copy->srcI = srcI;
  for (int i = 0; i < 4; ++i) copy->pnt[i].SetTransformed(pnt[i], frame, mode);
  copy->UpdateBox();
  return copy;
}

void Quad::CopyFrom(const Element& other) {
  if (other.GetTypeId() != kTypeQuad) return;
  CopyDataOf(static_cast<const Quad&>(other));
}

// --- bounds

void Quad::UpdateBox() {
  box.SetFrom4(pnt[0].pos, pnt[1].pos, pnt[2].pos, pnt[3].pos);
}

void Quad::RemapPoints(Remap& remap) {
  if (remap.target == nullptr || remap.source == nullptr) return;
  for (PntPos<double>& c : pnt) RemapPointRef(*remap.target, c, remap.pointMap, *remap.source, 3);
}

// --- cursors: the corners are the edges' first points

bool Quad::NextPoint(PntTopo& at) const {
  if (at.edgI >= 0 && at.edgI < 3) return ++at.edgI, true;
  at.edgI = 0;
  return false;
}
bool Quad::NextLoopPoint(PntTopo& at) const {
  return NextPoint(at);
}
bool Quad::NextSurfacePoint(PntTopo& at) const {
  return NextPoint(at);
}

bool Quad::NextEdgeUniquePoint(PntTopo& at) const {
  return NextEdgePoint(at);
}
bool Quad::NextEdgePoint(PntTopo& at) const {
  if (at.pntI == 0) return at.pntI = 1, true;
  at.pntI = 0;
  return false;
}
bool Quad::PrevEdgePoint(PntTopo& at) const {
  if (at.pntI == 1) return at.pntI = 0, true;
  at.pntI = 1;
  return false;
}

bool Quad::NextBoundaryPoint(PntTopo& at) const {
  if (at.pntI == 0) return at.pntI = 1, true;
  at.pntI = 0;
  return NextPoint(at);
}
bool Quad::NextBoundaryUniquePoint(PntTopo& at) const {
  return NextBoundaryPoint(at);
}
bool Quad::PrevBoundaryPoint(PntTopo& at) const {
  if (at.pntI == 1) return at.pntI = 0, true;
  at.pntI = 1;
  if (at.edgI > 0 && at.edgI <= 3) return --at.edgI, true;
  at.edgI = 3;
  return false;
}

bool Quad::NextEdge(EdgTopo& edge) const {
  if (edge.edgI >= 0 && edge.edgI < 3) return ++edge.edgI, true;
  edge.edgI = 0;
  return false;
}

bool Quad::PrevEdge(EdgTopo& edge) const {
  if (edge.edgI > 0 && edge.edgI <= 3) return --edge.edgI, true;
  edge.edgI = 3;
  return false;
}

// --- evaluation

void Quad::GetPointPos(Vec& out, const PntTopo& at) const {
  out = pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)].pos;
}

Element::Seg* Quad::NewEdgeSeg(const EdgTopo& edge) const {
  if (!HoldsEdge(edge)) return nullptr;
  auto* seg = new LSeg3<double>();
  seg->InitLine(pnt[edge.edgI], pnt[CornerOf(edge.edgI + 1)]);
  return seg;
}

Element::Seg* Quad::NewEdgeSegDir(const EdgSide& edge) const {
  Seg* seg = NewEdgeSeg(edge);
  if (seg != nullptr && edge.side != GetWinding()) seg->Reverse();
  return seg;
}

Element::Seg* Quad::NewPickedEdgeSeg(const GeomPick& pick) const {
  return NewEdgeSeg(EdgTopo{-1, 0, pick.GetEdgeIndex()});
}

double Quad::PointParam(const PntTopo& at) const {
  return at.pntI != 0 ? 1.0 : 0.0;
}

void Quad::EdgeParamRange(const EdgTopo&, double& start, double& end) const {
  start = 0;
  end = 1;
}

void Quad::EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const {
  if (!HoldsEdge(edge)) return;
  BRay3<double> ray{point, dir};
  const int kind = code;
  EdgeRay(ray, pnt[edge.edgI].pos, pnt[CornerOf(edge.edgI + 1)].pos, kind);
  point = ray.origin;
  dir = ray.direction;
}

bool Quad::PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const {
  const std::int32_t e = CornerOf(at.edgI);
  point = pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)].pos;
  tangent = Unit(pnt[CornerOf(e + 1)].pos - pnt[e].pos);
  return true;
}

bool Quad::FindCollapsedEdges(Flags& perEdge) const {
  for (std::int32_t e = 0; e < 4; ++e) {
    if (!SamePoint(pnt[e], pnt[CornerOf(e + 1)])) continue;
    if (perEdge.GetCount() == 0) {
      if (!perEdge.SetCount(4)) return false;
      for (std::uint8_t& f : perEdge) f = 0;
    }
    perEdge[e] = 1;
  }
  return perEdge.GetCount() > 0;
}

void Quad::GetCenter(Vec& out) const {
  out = (pnt[0].pos + pnt[1].pos + pnt[2].pos + pnt[3].pos) / 4.0;
}

ElemRemapUv* Quad::NewRemapUv(std::int32_t) const {
  return new QuadRemapUv(*this);
}

// --- picking

Interval Quad::Pick(Container<EventPick>& picks, const Event<double>& event, std::uint32_t* kinds,
                    std::int32_t elemI, double radius) const {
  const std::int32_t first = picks.GetCount();
  const std::uint32_t asked = kinds != nullptr ? *kinds : 0;
  Vec n{0, 0, 0};
  if (!GetNormal(n)) return Interval{first, 0};
  Vec2<double> s[4];
  for (int i = 0; i < 4; ++i) ProjectToScreen(event, s[i], pnt[i].pos);
  auto add = [&](GeomPick* g, std::int32_t flag, const Vec& p) {
    GeomEventPick* pick = MakeGeomEventPick(event, g, flag, p, &n);
    if (!picks.Append(pick)) delete pick;
  };
  if ((asked & kPickPolPoint) != 0) {
    for (std::int32_t i = 0; i < 4; ++i)
      if (CheckPickRadius(event, pnt[i].pos, s[i], radius))
        add(new PolPick(elemI, 0, i, 0, DBL_MAX, {DBL_MAX, 0, 0}), kPickPolPoint, pnt[i].pos);
    // A corner hit hides the edges and the face.
    if (picks.GetCount() > first) return Interval{first, picks.GetCount() - first};
  }
  const BRay3<double> ray = event.GetPickRay();
  if ((asked & kPickPolEdge) != 0) {
    for (std::int32_t i = 0; i < 4; ++i) {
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
  // Either face bit asks for the face; the hit is recorded as a polygon.
  constexpr std::uint32_t kFaceBits = kPickPolygon | 0x08;
  if ((asked & kFaceBits) == 0 || picks.GetCount() > first)
    return Interval{first, picks.GetCount() - first};
  const double nv = Dot(n, ray.direction);
  if (ScreenPointInLoop(s, 4, event.GetPlanePos()) == 0 && (nv > 1e-10 || nv < -1e-10)) {
    const Vec d = ray.origin + ray.direction * (Dot(n, pnt[0].pos - ray.origin) / nv);
    Vec2<double> sd{0, 0};
    ProjectToScreen(event, sd, d);
    if (CheckPickRadius(event, d, sd, radius))
      add(new PolPick(elemI, -1, -1, -1, DBL_MAX, d), kPickPolygon, d);
  }
  return Interval{first, picks.GetCount() - first};
}

GeomPick* Quad::NewPick(std::int32_t elemI) const {
  return new PolPick(elemI, -1, -1, -1, DBL_MAX, {DBL_MAX, 0, 0});
}

GeomPick* Quad::NewEdgePick(const EdgTopo& edge) const {
  return new PolPick(edge.elemI, edge.loopI, edge.edgI, 0, DBL_MAX, {DBL_MAX, 0, 0});
}

// --- questions

bool Quad::IsEqual(const Element& other) const {
  if (other.GetTypeId() != kTypeQuad || matI != other.matI) return false;
  const auto& o = static_cast<const Quad&>(other);
  for (int i = 0; i < 4; ++i) {
    const PntPos<double>& a = pnt[i];
    const PntPos<double>& b = o.pnt[i];
    if (a.kind != b.kind || a.index == -1 || a.index != b.index || a.uvFirst != b.uvFirst ||
        a.uvCount != b.uvCount || !(a.pos == b.pos))
      return false;
  }
  return true;
}

// --- stream body

bool Quad::Read(MemReader& reader, double version) {
  if (!Element::Read(reader, version)) return false;
  PntPos<double> read[4];
  for (PntPos<double>& r : read) {
    if (!reader.Read(&r.index, 4) || !ReadIntPair(reader, &r.uvFirst)) return false;
    // A corner outside the model's tables is refused before any position is
    // fetched through it.
    if (!RefFitsModel(r, nurbs)) return false;
    r.kind = -1;
    if (nurbs != nullptr) PositionFromTable(r, nurbs->points);
  }
  for (int i = 0; i < 4; ++i) pnt[i] = read[i];
  pntCount = 4;
  ClearCaches();
  UpdateBox();
  return true;
}

bool Quad::Write(MemWriter& writer) const {
  if (!Element::Write(writer)) return false;
  for (const PntPos<double>& c : pnt)
    if (!writer.Write(&c.index, 4) || !writer.Write(&c.uvFirst, 4) || !writer.Write(&c.uvCount, 4))
      return false;
  return true;
}

// --- drawing

void Quad::Draw(Viewport& vpt, int colour, const Frame* transform) const {
  for (std::int32_t e = 0; e < 4; ++e) DrawEdge(vpt, EdgTopo{-1, 0, e}, colour, nullptr, transform);
}

void Quad::DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                    const Frame* transform) const {
  if (!HoldsEdge(edge)) return;
  LSeg3<double> seg;
  seg.InitLine(pnt[edge.edgI], pnt[CornerOf(edge.edgI + 1)]);
  seg.Draw(vpt, colour, label, transform);
}

// --- references

std::int32_t Quad::GetPointIndex(const PntTopo& at) const {
  return pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)].index;
}

const Element::Ref* Quad::GetPointRef(const PntTopo& at) const {
  return &pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)];
}

Element::Ref* Quad::GetPointRefMut(const PntTopo& at) {
  return &pnt[CornerOf(std::int64_t{at.edgI} + at.pntI)];
}

// --- surface operations

void Quad::ClearCaches() {
  Surface::ClearCaches();
  cache.Clear();
}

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
  const bool splitU = d[0] == d[2] && d[0] > 1;
  const bool splitV = d[1] == d[3] && d[1] > 1;
  const std::int32_t cols = splitU ? d[0] : 1, rows = splitV ? d[1] : 1;
  auto* list = new Container<Element>();
  const std::int64_t size = (std::int64_t{rows} + 1) * (std::int64_t{cols} + 1);
  ObjectArray<PntPos<double>> grid;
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
      if (e == 2) side[i] = &at(rows, cols - i);
      if (e == 3) side[i] = &at(rows - i, 0);
    }
    ShareDividedEdge(side.GetItems(), counter, pieces, groups, counts, e);
  }
  for (PntPos<double>& g : grid)
    if (g.index == -1) NumberRef(g, counter);

  for (std::int32_t k = 0; k < rows; ++k) {
    for (std::int32_t j = 0; j < cols; ++j) {
      auto* piece = new Quad(owner, at(k, j), at(k, j + 1), at(k + 1, j + 1), at(k + 1, j));
      piece->id = id;
      piece->srcI = srcI;
      // The outline of an undivided direction keeps its edges' counts.
      DivCounts own;
      own.SetCount(4);
      own[0] = !splitU && k == 0 ? d[0] : 1;
      own[1] = !splitV && j == cols - 1 ? d[1] : 1;
      own[2] = !splitU && k == rows - 1 ? d[2] : 1;
      own[3] = !splitV && j == 0 ? d[3] : 1;
      Element* made = piece;
      if (own[0] > 1 || own[1] > 1 || own[2] > 1 || own[3] > 1) {
        PolygonIsland* cut = CutByEdges(owner, counter, pieces, groups, *piece, own);
        cut->srcI = srcI;
        delete piece;
        made = cut;
      }
      if (!list->Add(made, rows * cols)) delete made;
    }
  }
  return list;
}

void Quad::CollectFreePoints(Points<double>& table) {
  for (PntPos<double>& c : pnt) CollectFreePoint(table, c, 3);
}

void Quad::Reverse() {
  std::swap(pnt[1], pnt[3]);
  ClearCaches();
}

bool Quad::RotateStart(std::int32_t) {
  const PntPos<double> last = pnt[3];
  pnt[3] = pnt[2];
  pnt[2] = pnt[1];
  pnt[1] = pnt[0];
  pnt[0] = last;
  ClearCaches();
  return true;
}

void Quad::StepGridEdge(EdgTopo& edge) const {
  edge.edgI = CornerOf(std::int64_t{edge.edgI} + (GetWinding() == 1 ? 1 : -1));
}

void Quad::GridSize(const EdgTopo&, std::int32_t& rows, std::int32_t& columns) const {
  rows = 2;
  columns = 2;
}

bool Quad::GetStartRay(Vec& point, Vec& dir) const {
  point = pnt[0].pos;
  dir = Unit(pnt[1].pos - point);
  return !(dir == Vec{0, 0, 0});
}

bool Quad::GetNormal(Vec& out) const {
  return NormalFrom3Points(out, pnt[0].pos, pnt[1].pos, pnt[3].pos, 0.001);
}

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

const Quad2dCache& Quad::Cache() const {
  if (cache.Get() == nullptr) cache.Set(new Quad2dCache(pnt[0], pnt[1], pnt[2], pnt[3]));
  return *cache.Get();
}

std::int32_t Quad::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const {
  Cache().GetEdgeEnd(out, edge, end);
  return out.kind;
}

bool Quad::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  Cache().EdgeParamPoint(out, edge, t);
  return out.uv.x != DBL_MAX;
}

bool Quad::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  Cache().ClosestPoint(out, p, tol);
  return out.uv.x != DBL_MAX;
}

bool Quad::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                        double tol) const {
  Cache().IntersectRay(out, rayParam, ray, tol);
  return out.uv.x != DBL_MAX;
}

void Quad::RandomPoint(SurFootPnt& out, const Vec& offset) const {
  Cache().RandomPoint(out, offset);
}
