// Rebuilding a cut flat face into the regions that its boundary and the
// crossing pieces enclose.
#include <cmath>
#include <numbers>

#include "base/Container.h"
#include "base/SMBuff.h"
#include "base/Sort.h"
#include "element/FSur.h"
#include "element/Nurbs.h"
#include "element/PolygonIsland.h"
#include "geom/CSys.h"
#include "geom/PRef.h"
#include "geom/Polygon2D.h"
#include "surface/SurCurveCut.h"

namespace {

// One end of a branch: identity, position and point reference.
struct End {
  std::int32_t id;
  Vec3<double> pos;
  std::int32_t kind;
  std::int32_t index;
};

struct Branch {
  End a, b;
};

// A half-branch leaving a vertex, with its angle in the face's plane.
struct Half {
  std::int32_t branch;
  std::int32_t reversed;
  double angle;
};

}  // namespace

template <>
struct SortOrder<Half> {
  static double Key(const Half& h) { return h.angle; }
};

namespace {

std::int32_t Identity(const Points<double>* pts, std::int32_t kind, std::int32_t index) {
  if (index < 0) return -1;
  return kind == 3 ? (pts != nullptr ? pts->GetCount() : 0) + index : index;
}

End EndOf(const Points<double>* pts, const Vec3<double>& pos, std::int32_t kind,
          std::int32_t index) {
  return End{Identity(pts, kind, index), pos, kind == 3 ? 3 : 0, index};
}

double Angle(const Vec2<double>& d) {
  const double len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len < 1e-10) return 0;
  const double a = std::acos(std::fmax(-1.0, std::fmin(1.0, d.x / len)));
  if (d.y > 0) return a;
  if (d.y < 0) return 2 * std::numbers::pi - a;
  return d.x > 0 ? 0 : std::numbers::pi;
}

double SignedArea(const DynamicArray<Vec2<double>>& poly) {
  double s = 0;
  const std::int32_t n = poly.GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec2<double>& p = poly[i];
    const Vec2<double>& q = poly[(i + 1) % n];
    s += p.x * q.y - q.x * p.y;
  }
  return s / 2;
}

bool HasPieceBetween(const CutSurface& cut, std::int32_t i, std::int32_t j) {
  for (const CutSurSeg* s : cut.pieces) {
    if (s == nullptr || s->start.pntKind != 3 || s->end.pntKind != 3) continue;
    if ((s->start.pntI == i && s->end.pntI == j) || (s->start.pntI == j && s->end.pntI == i))
      return true;
  }
  return false;
}

}  // namespace

bool CutSurface::Rebuild(Nurbs* result, Container<Element>& out, double tol) {
  bool cut = interior.GetCount() > 0 || pieces.GetCount() > 0;
  for (const Container<SegCutEdg<double>>* loop : edgeCuts)
    if (loop != nullptr)
      for (const SegCutEdg<double>* e : *loop)
        cut = cut || (e != nullptr && e->cuts.GetCount() > 0);
  if (!cut || surface == nullptr) return false;
  const std::int32_t type = surface->GetTypeId();
  // Flat faces only here; curves and freeform faces give no piece.
  if (type < 2 || type > 5) return true;
  CSys<double> frame;
  if (!Surface::GetPlane(*surface, frame)) return true;

  DynamicArray<Branch> branches;
  for (const CutSurSeg* s : pieces) {
    if (s == nullptr) continue;
    branches.Add(Branch{EndOf(points, s->start.pos, s->start.pntKind, s->start.pntI),
                        EndOf(points, s->end.pos, s->end.pntKind, s->end.pntI)});
  }
  for (std::int32_t l = 0; l < surface->LoopCount(); ++l) {
    for (std::int32_t k = 0; k < surface->EdgeCount(l); ++k) {
      const EdgTopo edge{0, l, k};
      const Seg3<double>* seg = surface->GetEdgeSeg(edge);
      if (seg == nullptr || seg->GetPointCount() != 2) continue;
      const PRef<double>* r0 = seg->GetPoint(0);
      const PRef<double>* r1 = seg->GetPoint(1);
      End prev = EndOf(points, r0->Pos(), r0->kind, r0->index);
      const End last = EndOf(points, r1->Pos(), r1->kind, r1->index);
      const SegCutEdg<double>* cuts =
          l < edgeCuts.GetCount() && edgeCuts[l] != nullptr && k < edgeCuts[l]->GetCount()
              ? (*edgeCuts[l])[k]
              : nullptr;
      auto link = [&](const End& next) {
        if (next.id == prev.id && next.id >= 0) return;
        const bool bothNew = prev.kind == 3 && next.kind == 3;
        if (!bothNew || !HasPieceBetween(*this, prev.index, next.index))
          branches.Add(Branch{prev, next});
        prev = next;
      };
      if (cuts != nullptr) {
        for (const CurFootPnt<double, Vec3<double>>& c : cuts->cuts) {
          if (c.vertex.kind == 3) {
            link(EndOf(points, c.point, 3, c.vertex.index));
          }
        }
      }
      link(last);
    }
  }
  // Vertices by identity, in order of first appearance.
  DynamicArray<std::int32_t> ids;
  auto vertexOf = [&](std::int32_t id) {
    for (std::int32_t v = 0; v < ids.GetCount(); ++v)
      if (ids[v] == id) return v;
    ids.Add(id);
    return ids.GetCount() - 1;
  };
  DynamicArray<Vec2<std::int32_t>> ends;
  for (const Branch& b : branches) ends.Add(Vec2<std::int32_t>{vertexOf(b.a.id), vertexOf(b.b.id)});
  const std::int32_t nv = ids.GetCount();
  Container<DynamicArray<Half>> around;
  for (std::int32_t v = 0; v < nv; ++v) around.Append(new DynamicArray<Half>);
  for (std::int32_t i = 0; i < branches.GetCount(); ++i) {
    const Vec2<double> pa = frame.PlanePoint(branches[i].a.pos);
    const Vec2<double> pb = frame.PlanePoint(branches[i].b.pos);
    around[ends[i].x]->Add(Half{i, 0, Angle(pb - pa)});
    around[ends[i].y]->Add(Half{i, 1, Angle(pa - pb)});
  }
  for (DynamicArray<Half>* h : around) SortRange(h->begin(), 0, h->GetCount() - 1);

  // Walk every half-branch once, turning at each vertex to the one just
  // clockwise of the way back: bounded regions come out counter-clockwise.
  DynamicArray<std::uint8_t> used;
  used.SetCount(2 * branches.GetCount());
  for (std::uint8_t& u : used) u = 0;
  struct Walk {
    DynamicArray<std::int32_t> halves;  // 2 * branch + reversed
    DynamicArray<Vec2<double>> poly;
    double area;
  };
  Container<Walk> walks;
  for (std::int32_t start = 0; start < used.GetCount(); ++start) {
    if (used[start] != 0) continue;
    auto* w = new Walk;
    std::int32_t h = start;
    bool closed = false;
    for (std::int32_t steps = 0; steps <= used.GetCount(); ++steps) {
      if (used[h] != 0) {
        closed = h == start;
        break;
      }
      used[h] = 1;
      w->halves.Add(h);
      const Branch& b = branches[h / 2];
      const bool rev = (h & 1) != 0;
      w->poly.Add(frame.PlanePoint(rev ? b.b.pos : b.a.pos));
      const std::int32_t at = rev ? ends[h / 2].x : ends[h / 2].y;
      const DynamicArray<Half>& list = *around[at];
      std::int32_t back = -1;
      for (std::int32_t k = 0; k < list.GetCount(); ++k)
        if (list[k].branch == h / 2 && list[k].reversed == (rev ? 0 : 1)) back = k;
      if (back < 0) break;
      const Half& next = list[(back + list.GetCount() - 1) % list.GetCount()];
      h = 2 * next.branch + next.reversed;
    }
    w->area = SignedArea(w->poly);
    if (closed && w->poly.GetCount() >= 3)
      walks.Append(w);
    else
      delete w;
  }

  // The source face's own loops, for the inside test of each region.
  Container<DynamicArray<Vec2<double>>> faceLoops;
  for (std::int32_t l = 0; l < surface->LoopCount(); ++l) {
    auto* poly = new DynamicArray<Vec2<double>>;
    for (std::int32_t k = 0; k < surface->EdgeCount(l); ++k) {
      const Seg3<double>* seg = surface->GetEdgeSeg(EdgTopo{0, l, k});
      if (seg != nullptr) poly->Add(frame.PlanePoint(seg->GetPoint(0)->Pos()));
    }
    faceLoops.Append(poly);
  }
  auto insideFace = [&](const Vec2<double>& p) {
    std::int32_t n = 0;
    for (const DynamicArray<Vec2<double>>* poly : faceLoops)
      if (PointInPolygon2D(poly->begin(), poly->GetCount(), p, 0) == kLoopInside) ++n;
    return (n & 1) != 0;
  };
  auto innerPoint = [&](const Walk& w) {
    // Just left of the first edge's middle: inside a counter-clockwise walk.
    const Vec2<double> a = w.poly[0];
    const Vec2<double> b = w.poly[1 % w.poly.GetCount()];
    const Vec2<double> d = b - a;
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    const double off = len > 0 ? std::fmin(len * 1e-3, 1e-6 + 10 * tol) / len : 0;
    return Vec2<double>{(a.x + b.x) / 2 - d.y * off, (a.y + b.y) / 2 + d.x * off};
  };

  Vec3<double> centre{0, 0, 0}, normal{0, 0, 1};
  static_cast<const Surface*>(surface)->GetCenterNormal(centre, normal);
  const std::int32_t before = out.GetCount();
  // Walks run counter-clockwise about the frame's own normal; the pieces
  // face the way the source face does.
  const bool flip = Dot(Cross(frame.xAxis, frame.yAxis), normal) < 0;
  for (const Walk* outer : walks) {
    if (outer->area <= 0 || !insideFace(innerPoint(*outer))) continue;
    Container<Container<PRef<double>>> loopRefs;
    auto addLoop = [&](const Walk& w) {
      auto* refs = new Container<PRef<double>>;
      const std::int32_t n = w.halves.GetCount();
      for (std::int32_t k = 0; k < n; ++k) {
        // Reversed: each branch from its far end, in reverse order.
        const std::int32_t h = flip ? w.halves[n - 1 - k] ^ 1 : w.halves[k];
        const Branch& b = branches[h / 2];
        const End& e = (h & 1) != 0 ? b.b : b.a;
        auto* r = new PntPos<double>(e.pos.x, e.pos.y, e.pos.z);
        if (e.index >= 0) {
          r->kind = e.kind;
          r->index = e.index;
        }
        refs->Append(r);
      }
      loopRefs.Append(refs);
    };
    addLoop(*outer);
    // Holes: clockwise walks inside this region and in no smaller region.
    for (const Walk* hole : walks) {
      if (hole->area >= 0) continue;
      const Vec2<double> p = hole->poly[0];
      if (PointInPolygon2D(outer->poly.begin(), outer->poly.GetCount(), p, 0) != kLoopInside)
        continue;
      bool nearer = false;
      for (const Walk* other : walks)
        if (other != outer && other->area > 0 && other->area < outer->area &&
            PointInPolygon2D(other->poly.begin(), other->poly.GetCount(), p, 0) == kLoopInside)
          nearer = true;
      if (!nearer) addLoop(*hole);
    }
    auto* island = new PolygonIsland(result, surface->id, loopRefs, -1);
    // Its normal (from its first corner) toward the source face's, then the
    // winding as the island's own plane frame sees its outer loop.
    FSur::FaceToward(*island, normal, true);
    if (PolygonIsland::ProjectToPlane(*island, PolygonIsland::Projection::kOuterRefs, nullptr)) {
      const DynamicArray<Vec2<double>>& q = PolygonIsland::ProjectedPoints();
      island->winding = PolygonTurnSign2d(q.begin(), q.GetCount(), 1e-10);
    }
    island->srcI = -1;
    out.Append(island);
  }
  (void)before;
  return true;
}
