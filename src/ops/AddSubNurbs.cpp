#include "ops/AddSubNurbs.h"

#include <climits>
#include <cmath>

#include "geom/Polygon2D.h"
#include "model/Loop.h"
#include "model/PlanarLoops.h"

namespace {

template <class Plane>
struct SideLoops {
  SideLoops(Nurbs& model, const BoolNurbs* op, const Plane* plane) : loops(&model, &edges, plane) {
    const std::int32_t curves = 2;
    model.CollectEdgTopo(edges, &curves);
    if (op != nullptr) {
      std::int32_t n = 0;
      for (const EdgTopo& e : edges)
        if (!op->IsExcluded(e.elemI)) edges[n++] = e;
      edges.SetCount(n);
    }
    loops.BuildGraph();
    loops.TraceLoops(kTraceDropSpikes);
    loops.Classify();
    for (std::int32_t i = 0; i < loops.other.GetCount(); ++i)
      bands.Add(nullptr, loops.other.GetCount());
    tried.SetCount(loops.other.GetCount());
    for (std::uint8_t& t : tried) t = 0;
  }
  // The bands of entry i of loops.other, made on its first inside test
  // (about the cost of one walk round it); null for a short rim.
  const PolygonBands* BandsOf(std::int32_t i, double tol) const {
    if (i < 0 || i >= tried.GetCount() || i >= bands.GetCount()) return nullptr;
    if (tried[i] == 0) {
      tried[i] = 1;
      const Loop* l = loops.loops[loops.other[i]];
      if (l != nullptr && !l->open && l->polygon.GetCount() >= 32) {
        auto* b = new PolygonBands;
        if (b->Build(l->polygon.begin(), l->polygon.GetCount(), tol))
          bands[i] = b;
        else
          delete b;
      }
    }
    return bands[i];
  }
  DynamicArray<EdgTopo> edges;
  PlanarLoops<Plane> loops;
  // Each long rim's edges in bands, so that an inside test walks only the
  // edges near the point's height.
  mutable Container<PolygonBands> bands;
  mutable DynamicArray<std::uint8_t> tried;
};

// An odd number of the side's rims (closed loops that are not
// counter-clockwise) around uv.
template <class Plane>
bool Inside(const SideLoops<Plane>& side, const Vec2<double>& uv, double tol) {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < side.loops.other.GetCount(); ++i) {
    const Loop* l = side.loops.loops[side.loops.other[i]];
    if (l == nullptr || l->open || uv.x < l->box.min.x || uv.x > l->box.max.x ||
        uv.y < l->box.min.y || uv.y > l->box.max.y)
      continue;
    const PolygonBands* b = side.BandsOf(i, tol);
    const std::int32_t at =
        b != nullptr ? b->Classify(uv, tol)
                     : PointInPolygon2D(l->polygon.begin(), l->polygon.GetCount(), uv, tol);
    if (at == kLoopInside) ++count;
  }
  return (count & 1) != 0;
}

const Seg3<double>* FirstSeg(const Element* e) {
  if (e == nullptr || e->GetTypeId() >= 2) return nullptr;
  const auto* c = static_cast<const BaseCurve*>(e);
  return c->GetSegmentCount() > 0 ? c->GetSegments()[0] : nullptr;
}

Vec3<double> MidPoint(const Seg3<double>& s) {
  Vec3<double> p{0, 0, 0};
  s.PointAt(p, (s.StartParam() + s.EndParam()) / 2);
  return p;
}

template <class Plane>
bool PieceInside(const SideLoops<Plane>& side, const Element* piece, const Plane* plane,
                 double tol) {
  const Seg3<double>* s = FirstSeg(piece);
  return s != nullptr && Inside(side, PlanePointOf(plane, MidPoint(*s)), tol);
}

const PRef<double>* EndRef(const BaseCurve& c, bool last) {
  const std::int32_t n = c.GetSegmentCount();
  if (n == 0) return nullptr;
  const Seg3<double>* s = c.GetSegments()[last ? n - 1 : 0];
  return s != nullptr ? s->GetPoint(last ? s->GetPointCount() - 1 : 0) : nullptr;
}

bool SameEnd(const PRef<double>* a, const PRef<double>* b) {
  return a != nullptr && b != nullptr && a->index >= 0 && a->kind == b->kind &&
         a->index == b->index;
}

// A one-segment piece between two new points: their numbers.
bool NewPointPiece(const BaseCurve& c, std::int32_t& s, std::int32_t& e) {
  if (c.GetSegmentCount() != 1) return false;
  const PRef<double>* a = EndRef(c, false);
  const PRef<double>* b = EndRef(c, true);
  if (a == nullptr || b == nullptr || a->kind != 3 || b->kind != 3 || a->index < 0 || b->index < 0)
    return false;
  s = a->index;
  e = b->index;
  return true;
}

// Deletes the pieces the test selects, from the end, the last piece moving
// into each freed place.
template <class Test>
void DeleteWhere(Container<BaseCurve>& list, Test test) {
  for (std::int32_t i = list.GetCount() - 1; i >= 0; --i) {
    if (list[i] == nullptr || !test(list[i])) continue;
    delete list[i];
    const std::int32_t last = list.GetCount() - 1;
    list[i] = list[last];
    list[last] = nullptr;
    list.Remove(last);
  }
}

}  // namespace

template <class Plane>
void AddSubNurbs<Plane>::Combine() {
  if (!HasSource()) return;
  NewPntCnt counter;
  if (!CutSurfaces(counter)) return;
  if (operandCurves.GetCount() == 0) {
    if (operandFaces.GetCount() > 0) CombineFaces(*this, IsAdd());
  } else if (operandFaces.GetCount() == 0) {
    CombineCurves(counter);
  }
  RemapResult();
}

template <class Plane>
void AddSubNurbs<Plane>::CombineCurves(const NewPntCnt& counter) {
  Nurbs& a = *GetSource();
  const double tol = tolerance;
  const Plane* pl = &plane;
  SideLoops<Plane> loopsA(a, this, pl);
  SideLoops<Plane> loopsB(*operand, nullptr, pl);

  Container<BaseCurve> pa, pb;
  SplitCutCurves(sourceCurves, pa, true);
  // B's curves whose boxes came near A split whole when nothing crossed
  // them: the inside tests then decide them like any piece.
  const std::int32_t every = kSplitAtEveryCut;
  for (CutCurve* rec : operandCurves) {
    bool any = false;
    for (const SegCutEdg<double>* e : rec->edges) any = any || e != nullptr;
    if (any) CutCurve::SplitAtCuts(*rec, this, pb, &every, tol);
  }

  // Coincident pieces: one B piece noted under both new-point numbers of an
  // A piece is shared, that A piece a duplicate.
  // Per new-point number, the qualifying B pieces noted under it: counts,
  // running sums, then the pieces.
  const std::int32_t numbers = counter.count;
  DynamicArray<Interval> runs;
  DynamicArray<std::int32_t> noted;
  if (!runs.SetCount(numbers)) return;
  for (Interval& r : runs) r = {0, 0};
  std::int64_t total = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::int32_t i = 0; i < pb.GetCount(); ++i) {
      std::int32_t s = 0, e = 0;
      if (!NewPointPiece(*pb[i], s, e) || s >= numbers || e >= numbers) continue;
      for (std::int32_t n : {s, e}) {
        if (pass == 0)
          ++runs[n].count;
        else
          noted[runs[n].first + runs[n].count++] = i;
      }
    }
    if (pass == 0) {
      for (Interval& r : runs) {
        r.first = static_cast<std::int32_t>(total);
        total += r.count;
        r.count = 0;
      }
      if (total > INT32_MAX || !noted.SetCount(static_cast<std::int32_t>(total))) return;
    }
  }
  DynamicArray<std::int32_t> shared;
  for (std::int32_t i = pa.GetCount() - 1; i >= 0; --i) {
    std::int32_t s = 0, e = 0;
    if (!NewPointPiece(*pa[i], s, e) || s >= numbers || e >= numbers) continue;
    bool found = false;
    for (std::int32_t x = runs[s].first; x < runs[s].first + runs[s].count; ++x)
      for (std::int32_t y = runs[e].first; y < runs[e].first + runs[e].count; ++y)
        if (noted[x] == noted[y]) {
          InsertSorted(shared, noted[x]);
          found = true;
        }
    if (found) pa.Remove(i);
  }
  Container<BaseCurve> sharedPieces;
  for (std::int32_t k : shared) {
    BaseCurve* p = k >= 0 && k < pb.GetCount() ? pb.Take(k) : nullptr;
    sharedPieces.Append(p);
  }
  for (std::int32_t i = pb.GetCount() - 1; i >= 0; --i)
    if (pb[i] == nullptr) pb.Remove(i);

  const bool add = IsAdd();
  DeleteWhere(pa, [&](const BaseCurve* c) { return PieceInside(loopsB, c, pl, tol); });
  DeleteWhere(pb, [&](const BaseCurve* c) {
    const bool in = PieceInside(loopsA, c, pl, tol);
    return add ? in : !in;
  });

  // Shared pieces stay only where they bound the result.
  for (std::int32_t k = sharedPieces.GetCount() - 1; k >= 0; --k) {
    BaseCurve* piece = sharedPieces[k];
    if (piece == nullptr) continue;
    const PRef<double>* s = EndRef(*piece, false);
    const PRef<double>* e = EndRef(*piece, true);
    std::int32_t atStart = 0, atEnd = 0;
    for (const Container<BaseCurve>* list : {&pb, &pa}) {
      for (const BaseCurve* o : *list) {
        if (o == nullptr) continue;
        const PRef<double>* os = EndRef(*o, false);
        const PRef<double>* oe = EndRef(*o, true);
        if (SameEnd(os, s) || SameEnd(oe, s)) ++atStart;
        if (SameEnd(os, e) || SameEnd(oe, e)) ++atEnd;
      }
    }
    bool drop = atStart == 2 || atEnd == 2;
    if (atStart == 0 && atEnd == 0) {
      // A whole loop shared: keep it exactly where the result differs on
      // its two sides.
      const Seg3<double>* seg = FirstSeg(piece);
      drop = true;
      if (seg != nullptr) {
        const double t = (seg->StartParam() + seg->EndParam()) / 2;
        Vec3<double> p{0, 0, 0}, d{0, 0, 0};
        seg->PointAt(p, t);
        seg->TangentAt(d, t);
        const Vec2<double> uv = PlanePointOf(pl, p);
        Vec2<double> dir = PlaneDirOf(pl, d);
        const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        if (len > 0) {
          const double off = 4 * (tol > 0 ? tol : 1e-10) / len;
          const Vec2<double> side{-dir.y * off, dir.x * off};
          bool result[2];
          for (int k2 = 0; k2 < 2; ++k2) {
            const Vec2<double> q = k2 == 0 ? uv + side : uv - side;
            const bool inA = Inside(loopsA, q, tol);
            const bool inB = Inside(loopsB, q, tol);
            result[k2] = add ? (inA || inB) : (inA && !inB);
          }
          drop = result[0] == result[1];
        }
      }
    }
    if (drop) {
      delete piece;
      const std::int32_t last = sharedPieces.GetCount() - 1;
      sharedPieces[k] = sharedPieces[last];
      sharedPieces[last] = nullptr;
      sharedPieces.Remove(last);
    }
  }

  // Closed curves of A inside B go, in both modes.
  for (std::int32_t i : sourceUntouched) {
    const Element* e = a.elements[i];
    if (e != nullptr && e->GetTypeId() <= 1 && PieceInside(loopsB, e, pl, tol)) Replace(i);
  }
  MoveElements(sharedPieces);
  MoveElements(pa);
  MoveElements(pb);
}

template class AddSubNurbs<AxisPlane>;
template class AddSubNurbs<CSys<double>>;
