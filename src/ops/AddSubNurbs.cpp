#include "ops/AddSubNurbs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "geom/Polygon2D.h"
#include "model/Loop.h"
#include "model/PlanarLoops.h"

namespace {

// Where a point or a curve lies against one side's outlines.
enum class At { kIn, kOut, kOn };

const Seg3<double>* EdgeSeg(const Nurbs& model, const LoopBranch& b) {
  const std::int32_t e = b.edge.elemI;
  if (e < 0 || e >= model.elements.GetCount() || model.elements[e] == nullptr) return nullptr;
  return model.elements[e]->GetEdgeSeg(b.edge);
}

bool Curved(const Seg3<double>& s) {
  return s.GetPointCount() > 2 && !s.IsLine();
}

// The square of p's distance from the chord's line (from a, for a chord
// without length): the chords compare it with squared errors, no roots.
double ChordGap2(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b) {
  const Vec2<double> d = b - a, w = p - a;
  const double l2 = d.x * d.x + d.y * d.y;
  if (!(l2 > 0)) return w.x * w.x + w.y * w.y;
  const double c = d.x * w.y - d.y * w.x;
  return c * c / l2;
}

// A single conic span: three control points of degree 2.
bool Conic(const Seg3<double>& seg) {
  return seg.GetPointCount() == 3 && seg.GetDegree() == 2;
}

// A segment's points for the chords: where it is one clamped conic span, in
// closed form as the rational quadratic Bezier of its control points (the
// general evaluation finds the span and its basis at every point, and the
// chords of a curved outline ask for many); else by its own evaluation.
class SegPoints {
 public:
  explicit SegPoints(const Seg3<double>& s) : seg(&s) {
    const BKnot<double>* k = s.GetKnots();
    if (!Conic(s) || k == nullptr || k->GetCount() != 6) return;
    // Degree 2 over one span reads the knots beside it only.
    const double t0 = (*k)[2], t1 = (*k)[3];
    if (!((*k)[1] == t0 && (*k)[4] == t1 && t0 < t1)) return;
    for (int i = 0; i < 3; ++i) {
      s.GetControlPointW(w[i], i);
      if (!(w[i].w > 0)) return;
    }
    start = t0;
    scale = 1 / (t1 - t0);
    bezier = true;
  }

  Vec3<double> At(double t) const {
    if (!bezier) {
      Vec3<double> p{0, 0, 0};
      seg->PointAt(p, t);
      return p;
    }
    const double u = (t - start) * scale, v = 1 - u;
    const double b0 = v * v, b1 = 2 * u * v, b2 = u * u;
    const double x = b0 * w[0].x + b1 * w[1].x + b2 * w[2].x;
    const double y = b0 * w[0].y + b1 * w[1].y + b2 * w[2].y;
    const double z = b0 * w[0].z + b1 * w[1].z + b2 * w[2].z;
    const double h = b0 * w[0].w + b1 * w[1].w + b2 * w[2].w;
    return {x / h, y / h, z / h};
  }

 private:
  const Seg3<double>* seg;
  bool bezier = false;
  double start = 0, scale = 0;
  // Homogeneous control points (weighted position, weight).
  Vec4<double> w[3];
};

// Plane points of seg between parameters a and b, halved until each chord
// strays at most err from the curve (at least eight, at most 2^20 chords);
// the start of every chord, not the end of the last.
template <class Plane>
void Bisect(const SegPoints& seg, const Plane* plane, double a, const Vec2<double>& pa,
            double b, const Vec2<double>& pb, double err, bool conic, int depth,
            DynamicArray<Vec2<double>>& out) {
  const double m = (a + b) / 2;
  const Vec2<double> pm = PlanePointOf(plane, seg.At(m));
  const double gap2 = depth >= 2 ? ChordGap2(pm, pa, pb) : 0;
  if (depth >= 20 || (depth >= 3 && gap2 <= err * err)) {
    out.Add(pa);
    return;
  }
  // A conic bends one way: a half of it strays from its chord about a
  // quarter as far as the whole (under a third for any circular arc), so
  // the halves of a chord within 2 err stop at once, as their middles
  // would tell.
  if (conic && depth >= 2 && gap2 <= 4 * err * err) {
    out.Add(pa);
    out.Add(pm);
    return;
  }
  Bisect(seg, plane, a, pa, m, pm, err, conic, depth + 1, out);
  Bisect(seg, plane, m, pm, b, pb, err, conic, depth + 1, out);
}

// The segment's points in the plane as AppendSegmentPoints2D gives them,
// walked backwards when reversed, curved ones (ends p0, p1) dense enough
// that a point on the curve lies within err of the polygon. scratch holds
// a reversed segment's points; at gives the segment's points.
template <class Plane>
void AppendDense(const Seg3<double>& seg, const SegPoints& at, bool reversed, const Plane* plane,
                 double err, const Vec2<double>& p0, const Vec2<double>& p1,
                 DynamicArray<Vec2<double>>& out, DynamicArray<Vec2<double>>& scratch) {
  const double t0 = seg.StartParam(), t1 = seg.EndParam();
  if (!reversed) {
    Bisect(at, plane, t0, p0, t1, p1, err, Conic(seg), 0, out);
    return;
  }
  scratch.SetCount(0);
  Bisect(at, plane, t0, p0, t1, p1, err, Conic(seg), 0, scratch);
  out.Add(p1);
  for (std::int32_t i = scratch.GetCount() - 1; i >= 1; --i) out.Add(scratch[i]);
}

// Plain walks round a ring before it is banded: building the bands costs
// about as much as these, and outlines that cross a few times ask no more.
constexpr std::int32_t kWalksBeforeBands = 16;

// A polygon standing for a ring's curves within err, banded once it has
// answered kWalksBeforeBands inside tests by walking when it is long.
struct RingPoly {
  DynamicArray<Vec2<double>> own;
  const Vec2<double>* pts = nullptr;
  std::int32_t count = 0;
  double err = 0;
  mutable PolygonBands bands;
  mutable bool tried = false, banded = false;
  mutable std::int32_t walks = 0;

  std::int32_t Classify(const Vec2<double>& uv, double near, std::int32_t* edge) const {
    if (!tried && (count < 32 || walks++ < kWalksBeforeBands))
      return PointInPolygon2D(pts, count, uv, near, edge);
    if (!tried) {
      tried = true;
      banded = bands.Build(pts, count, near);
    }
    return banded ? bands.Classify(uv, near, edge) : PointInPolygon2D(pts, count, uv, near, edge);
  }
};

// One closed loop of a side as a ring in the plane: its own polygon where
// it runs along straight segments only; else a coarse polygon for the
// quick answers and a dense one (chords within a quarter of tol), made
// when a point is first asked for exactly.
struct Ring {
  // The closed curve it is, or the traced loop.
  const BaseCurve* curve = nullptr;
  const Loop* loop = nullptr;
  bool curved = false;
  Box2<double> box;
  RingPoly coarse;
  mutable RingPoly dense;
  mutable bool denseMade = false;
};

// Whether the two edges cross properly (each one's ends strictly on both
// sides of the other's line, by more than eps).
bool Crosses(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c,
             const Vec2<double>& d, double eps) {
  auto side = [](const Vec2<double>& p, const Vec2<double>& q, const Vec2<double>& r) {
    const Vec2<double> u = q - p, v = r - p;
    const double len = std::sqrt(u.x * u.x + u.y * u.y);
    return len > 0 ? (u.x * v.y - u.y * v.x) / len : 0.0;
  };
  const double s1 = side(a, b, c), s2 = side(a, b, d);
  const double s3 = side(c, d, a), s4 = side(c, d, b);
  return ((s1 > eps && s2 < -eps) || (s1 < -eps && s2 > eps)) &&
         ((s3 > eps && s4 < -eps) || (s3 < -eps && s4 > eps));
}

// Whether the ring crosses itself. The ring falls into chains of edges
// along which x never turns back; two edges of one chain meet at most in a
// shared corner, so only edges of different chains are tried. Chains are
// swept by their least x, and two chains whose boxes meet are walked side
// by side in x, each edge against those of the other whose x ranges
// overlap it. A smooth outline has a few long chains: no sort of its edges.
bool SelfCrossing(const RingPoly& r, double eps) {
  const std::int32_t n = r.count;
  if (n < 4) return false;
  const Vec2<double>* q = r.pts;
  auto to = [&](std::int32_t i) { return q[i + 1 < n ? i + 1 : 0]; };
  // An edge's x range, with its index.
  struct Edge {
    double x0, x1;
    std::int32_t i;
  };
  struct Chain {
    double x0, x1, y0, y1;
    std::int32_t begin, end;  // into the chained edges, ascending in x
  };
  std::vector<Edge> edges(static_cast<std::size_t>(n));
  std::vector<Chain> chains;
  for (std::int32_t i = 0; i < n;) {
    std::int32_t j = i, dir = 0;
    Chain c{q[i].x, q[i].x, q[i].y, q[i].y, i, i};
    for (; j < n; ++j) {
      const Vec2<double> a = q[j], b = to(j);
      const std::int32_t d = b.x > a.x ? 1 : (b.x < a.x ? -1 : 0);
      if (d != 0 && dir != 0 && d != dir) break;
      if (d != 0) dir = d;
      c.x0 = std::min(c.x0, b.x);
      c.x1 = std::max(c.x1, b.x);
      c.y0 = std::min(c.y0, b.y);
      c.y1 = std::max(c.y1, b.y);
    }
    c.end = j;
    for (std::int32_t k = i; k < j; ++k) {
      const std::int32_t e = dir < 0 ? i + j - 1 - k : k;
      edges[static_cast<std::size_t>(k)] = {std::min(q[e].x, to(e).x), std::max(q[e].x, to(e).x), e};
    }
    chains.push_back(c);
    i = j;
  }
  std::sort(chains.begin(), chains.end(), [](const Chain& a, const Chain& b) { return a.x0 < b.x0; });
  auto meet = [&](std::int32_t i, std::int32_t j) {
    const Vec2<double> a = q[i], b = to(i), c = q[j], d = to(j);
    if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::min(a.y, b.y) > std::max(c.y, d.y))
      return false;
    // Neighbours share a corner, which lies on both lines: no proper
    // crossing.
    const std::int32_t gap = i > j ? i - j : j - i;
    if (gap == 1 || gap == n - 1) return false;
    return Crosses(a, b, c, d, eps);
  };
  // The first edge of a chain whose x range reaches x.
  auto firstReaching = [&](const Chain& c, double x) {
    const auto at = std::partition_point(edges.begin() + c.begin, edges.begin() + c.end,
                                         [x](const Edge& e) { return e.x1 < x; });
    return static_cast<std::int32_t>(at - edges.begin());
  };
  for (std::size_t k = 0; k < chains.size(); ++k) {
    const Chain& e = chains[k];
    for (std::size_t m = k + 1; m < chains.size() && chains[m].x0 <= e.x1; ++m) {
      const Chain& f = chains[m];
      if (f.y1 < e.y0 || f.y0 > e.y1) continue;
      if (e.end - e.begin == 1 && f.end - f.begin == 1) {
        if (meet(edges[static_cast<std::size_t>(e.begin)].i, edges[static_cast<std::size_t>(f.begin)].i))
          return true;
        continue;
      }
      // Whichever edge ends first in x meets nothing later on the other
      // chain but at a point.
      std::int32_t a = firstReaching(e, f.x0), b = firstReaching(f, e.x0);
      while (a < e.end && b < f.end) {
        const Edge& g = edges[static_cast<std::size_t>(a)];
        const Edge& h = edges[static_cast<std::size_t>(b)];
        if (g.x0 <= h.x1 && h.x0 <= g.x1 && meet(g.i, h.i)) return true;
        if (g.x1 <= h.x1)
          ++a;
        else
          ++b;
      }
    }
  }
  return false;
}

template <class Plane>
struct Side {
  Side(Nurbs& model, const BoolNurbs* op, const Plane* plane, double tol)
      : model(&model), plane(plane), tol(tol) {
    const std::int32_t curves = 2;
    model.CollectEdgTopo(edges, &curves);
    if (op != nullptr) {
      std::int32_t n = 0;
      for (const EdgTopo& e : edges)
        if (!op->IsExcluded(e.elemI)) edges[n++] = e;
      edges.SetCount(n);
    }
    // The region is what an odd number of the closed loops enclose. Where
    // every curve is closed by itself its loop is the curve; otherwise the
    // loop engine traces them (the closed loops that are not
    // counter-clockwise).
    bool allClosed = true;
    for (const EdgTopo& e : edges) {
      const Element* el = model.elements[e.elemI];
      allClosed = allClosed && el != nullptr && el->IsClosed();
    }
    if (allClosed) {
      for (std::int32_t k = 0; k < edges.GetCount(); ++k) {
        if (k > 0 && edges[k].elemI == edges[k - 1].elemI) continue;
        auto* r = new Ring;
        r->curve = static_cast<const BaseCurve*>(model.elements[edges[k].elemI]);
        for (const Seg3<double>* sg : r->curve->GetSegments())
          r->curved = r->curved || (sg != nullptr && Curved(*sg));
        Fill(*r, r->coarse, -1);
        rings.Append(r);
      }
      return;
    }
    loops = std::make_unique<PlanarLoops<Plane>>(&model, &edges, plane);
    loops->BuildGraph();
    loops->TraceLoops(kTraceDropSpikes);
    loops->Classify();
    for (std::int32_t i = 0; i < loops->other.GetCount(); ++i) {
      const Loop* l = loops->loops[loops->other[i]];
      if (l == nullptr || l->open) continue;
      auto* r = new Ring;
      r->loop = l;
      for (const LoopBranch& b : l->branches) {
        const Seg3<double>* sg = EdgeSeg(model, b);
        r->curved = r->curved || (sg != nullptr && Curved(*sg));
      }
      if (r->curved) {
        Fill(*r, r->coarse, -1);
      } else {
        r->coarse.pts = l->polygon.begin();
        r->coarse.count = l->polygon.GetCount();
        r->box = l->box;
      }
      rings.Append(r);
    }
  }

  // Calls f(segment, reversed) along the ring.
  template <class F>
  void Walk(const Ring& r, F f) const {
    if (r.curve != nullptr) {
      for (const Seg3<double>* sg : r.curve->GetSegments())
        if (sg != nullptr) f(*sg, false);
      return;
    }
    for (const LoopBranch& b : r.loop->branches)
      if (const Seg3<double>* sg = EdgeSeg(*model, b); sg != nullptr) f(*sg, b.reversed != 0);
  }

  // The ring's points into poly: curved segments within err (a negative
  // err: the coarse chords, a five-hundredth of each segment's span, at
  // least a quarter of tol).
  void Fill(Ring& r, RingPoly& poly, double err) const {
    DynamicArray<Vec2<double>> scratch;
    Walk(r, [&](const Seg3<double>& sg, bool reversed) {
      if (!Curved(sg)) {
        AppendSegmentPoints2D(sg, poly.own, reversed, plane);
        return;
      }
      const SegPoints at(sg);
      const Vec3<double> q0 = at.At(sg.StartParam()), q1 = at.At(sg.EndParam());
      const Vec2<double> p0 = PlanePointOf(plane, q0), p1 = PlanePointOf(plane, q1);
      const double e = err >= 0 ? err : std::max(tol / 4, 0.002 * std::sqrt(Dot(q1 - q0, q1 - q0)));
      poly.err = std::max(poly.err, e);
      AppendDense(sg, at, reversed, plane, e, p0, p1, poly.own, scratch);
    });
    poly.pts = poly.own.begin();
    poly.count = poly.own.GetCount();
    if (&poly == &r.coarse) {
      SetEmptyBox(r.box);
      for (const Vec2<double>& p : poly.own) WidenBox(r.box, p);
    }
  }

  // The ring's polygon for exact answers (within a quarter of tol).
  const RingPoly& Dense(const Ring& r) const {
    if (!r.curved) return r.coarse;
    if (!r.denseMade) {
      r.denseMade = true;
      Fill(const_cast<Ring&>(r), r.dense, tol / 4);
    }
    return r.dense;
  }

  // Where uv lies: on an outline within tol (and the polygon's own error),
  // else inside an odd number of rings or not. Not exact, curved rings
  // answer by their coarse polygons, so that on means only "too near to
  // tell". edgeDir, when given, receives the direction of the edge an
  // outline point lies on.
  At Locate(const Vec2<double>& uv, double tol, bool exact, Vec2<double>* edgeDir = nullptr) const {
    std::int32_t count = 0;
    for (const Ring* r : rings) {
      const double reach = tol + r->coarse.err;
      if (uv.x < r->box.min.x - reach || uv.x > r->box.max.x + reach ||
          uv.y < r->box.min.y - reach || uv.y > r->box.max.y + reach)
        continue;
      const RingPoly& poly = exact ? Dense(*r) : r->coarse;
      std::int32_t edge = -1;
      const std::int32_t at = poly.Classify(uv, tol + poly.err, &edge);
      if (at == kLoopBoundary) {
        if (edgeDir != nullptr && edge >= 0 && edge < poly.count)
          *edgeDir = poly.pts[(edge + 1) % poly.count] - poly.pts[edge];
        return At::kOn;
      }
      if (at == kLoopInside) ++count;
    }
    return (count & 1) != 0 ? At::kIn : At::kOut;
  }

  bool CrossesItself(double eps) const {
    for (const Ring* r : rings)
      if (SelfCrossing(r->coarse, eps)) return true;
    return false;
  }

  Nurbs* model;
  const Plane* plane;
  double tol;
  DynamicArray<EdgTopo> edges;
  std::unique_ptr<PlanarLoops<Plane>> loops;
  Container<Ring> rings;
};

// Where a curve lies against the other side: by the first of its sample
// points farther than tol from the other side's outlines (the middles of
// its segments first, then ever finer), so that a piece that runs close
// to the other outline over part of its length is decided where it does
// not; kOn when every sample is near.
template <class Plane>
At CurveAt(const Side<Plane>& other, const BaseCurve& c, const Plane* plane, double tol,
           bool exact) {
  const Container<Seg3<double>>& segs = c.GetSegments();
  for (int den = 2; den <= 64; den *= 2) {
    for (int k = 1; k < den; k += 2) {
      for (const Seg3<double>* s : segs) {
        if (s == nullptr) continue;
        Vec3<double> p{0, 0, 0};
        s->PointAt(p, s->StartParam() + (s->EndParam() - s->StartParam()) * k / den);
        const At at = other.Locate(PlanePointOf(plane, p), tol, exact);
        if (at != At::kOn) return at;
      }
    }
  }
  return At::kOn;
}

// The point and tangent in the plane at the middle of the curve's middle
// segment; false for a curve without segments.
template <class Plane>
bool MiddleOf(const BaseCurve& c, const Plane* plane, Vec2<double>& uv, Vec2<double>& dir) {
  const std::int32_t n = c.GetSegmentCount();
  const Seg3<double>* seg = n > 0 ? c.GetSegments()[n / 2] : nullptr;
  if (seg == nullptr) return false;
  const double t = (seg->StartParam() + seg->EndParam()) / 2;
  Vec3<double> p{0, 0, 0}, d{0, 0, 0};
  seg->PointAt(p, t);
  seg->TangentAt(d, t);
  uv = PlanePointOf(plane, p);
  dir = PlaneDirOf(plane, d);
  return true;
}

// The two points beside the middle of the curve's middle segment, off by
// off on either side; false for a curve without direction there.
template <class Plane>
bool SidePoints(const BaseCurve& c, const Plane* plane, double off, Vec2<double> q[2]) {
  Vec2<double> uv{0, 0}, dir{0, 0};
  if (!MiddleOf(c, plane, uv, dir)) return false;
  const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  if (!(len > 0)) return false;
  const Vec2<double> side{-dir.y * off / len, dir.x * off / len};
  q[0] = uv + side;
  q[1] = uv - side;
  return true;
}

// Side points from just beyond tol outwards, farther off while one of
// them still lies on an outline of the sides given: the first pair that
// decides, or false.
template <class Plane, class Decide>
bool BesideCurve(const Side<Plane>& a, const Side<Plane>* b, const BaseCurve& c,
                 const Plane* plane, double tol, Decide decide) {
  for (double off = 1.5 * tol; off <= 4096 * tol; off *= 2) {
    Vec2<double> q[2];
    if (!SidePoints(c, plane, off, q)) return false;
    At atA[2], atB[2] = {At::kOut, At::kOut};
    bool clear = true;
    for (int k = 0; k < 2; ++k) {
      atA[k] = a.Locate(q[k], tol, true);
      if (b != nullptr) atB[k] = b->Locate(q[k], tol, true);
      clear = clear && atA[k] != At::kOn && atB[k] != At::kOn;
    }
    if (clear) {
      decide(atA, atB);
      return true;
    }
  }
  return false;
}

// Whether the result's region differs on the two sides of the curve: the
// curve bounds the result there.
template <class Plane>
bool Bounds(const Side<Plane>& a, const Side<Plane>& b, const BaseCurve& c, const Plane* plane,
            double tol, bool add) {
  bool differs = false;
  BesideCurve(a, &b, c, plane, tol, [&](const At* atA, const At* atB) {
    bool result[2];
    for (int k = 0; k < 2; ++k)
      result[k] = add ? (atA[k] == At::kIn || atB[k] == At::kIn)
                      : (atA[k] == At::kIn && atB[k] != At::kIn);
    differs = result[0] != result[1];
  });
  return differs;
}

// A curve every sample of which lies near the other side's outline: kOn
// where it runs along that outline (parallel to the edge nearest its
// middle, within 0.05 rad), else where its middle lies exactly (a short
// piece across a spike narrower than tol: the side of the crossing).
template <class Plane>
At NearCurveAt(const Side<Plane>& other, const BaseCurve& c, const Plane* plane, double tol) {
  Vec2<double> uv{0, 0}, dir{0, 0};
  if (!MiddleOf(c, plane, uv, dir)) return At::kOn;
  Vec2<double> edge{0, 0};
  if (other.Locate(uv, tol, true, &edge) == At::kOn) {
    const double lu = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    const double le = std::sqrt(edge.x * edge.x + edge.y * edge.y);
    if (!(lu > 0 && le > 0) || std::fabs(dir.x * edge.y - dir.y * edge.x) <= 0.05 * lu * le)
      return At::kOn;
  }
  return other.Locate(uv, 0, true);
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
  if (!HasSource()) {
    SetStatus(EditStatus::kNoSource);
    return;
  }
  SetStatus(EditStatus::kBuilt);
  curvesCombined = false;
  NewPntCnt counter;
  if (!CutSurfaces(counter)) {
    SetStatus(EditStatus::kFailed);
    return;
  }
  if (operandCurves.GetCount() == 0) {
    if (operandFaces.GetCount() > 0) CombineFaces(*this, IsAdd());
  } else if (operandFaces.GetCount() == 0) {
    CombineCurves();
  }
  RemapResult();
}

template <class Plane>
void AddSubNurbs<Plane>::CombineCurves() {
  Nurbs& a = *GetSource();
  const double tol = tolerance > 0 ? tolerance : 1e-10;
  const Plane* pl = &plane;
  Side<Plane> sideA(a, this, pl, tol);
  Side<Plane> sideB(*operand, nullptr, pl, tol);
  // An outline that crosses itself bounds no region we could combine.
  if (sideA.CrossesItself(tol) || sideB.CrossesItself(tol)) {
    SetStatus(EditStatus::kSelfCrossing);
    sourceElements.Clear();
    return;
  }
  curvesCombined = true;

  // A's pieces hold A's uncut segments lent until they are decided: most
  // segments of the pieces left out are never copied.
  Container<BaseCurve> pa, pb;
  SplitCutCurves(sourceCurves, pa, true, true);
  // Every curve of B: its pieces where it was cut, else the whole curve
  // (the records follow B's element order).
  std::int32_t next = 0;
  for (std::int32_t j = 0; j < operandCopies.GetCount(); ++j) {
    const Element* copy = operandCopies[j];
    CutCurve* rec = nullptr;
    if (next < operandCurves.GetCount() && operandCurves[next] != nullptr &&
        operandCurves[next]->curve == copy)
      rec = operandCurves[next++];
    if (copy == nullptr || copy->GetTypeId() >= 2) continue;
    if (rec != nullptr && HasCut(*rec)) {
      // The copy is ours and needed no more: its uncut segments move.
      const std::int32_t every = kSplitAtEveryCut | kSplitTakeUncut;
      CutCurve::SplitAtCuts(*rec, this, pb, &every, tolerance);
    } else if (Element* whole = CopyOfOperand(j); whole != nullptr) {
      pb.Append(static_cast<BaseCurve*>(whole));
    }
  }

  // A piece stays where it bounds the result: A's outside B, B's outside A
  // (add) or inside A (subtract). Where the two outlines run together A's
  // piece stands for both, and stays where the region differs on its two
  // sides.
  const bool add = IsAdd();
  // Quick answers first; a piece too near the other outline to tell by
  // the coarse polygons is asked again exactly.
  auto where = [&](const Side<Plane>& other, const BaseCurve& c) {
    At at = CurveAt(other, c, pl, tol, false);
    if (at == At::kOn) at = CurveAt(other, c, pl, tol, true);
    return at == At::kOn ? NearCurveAt(other, c, pl, tol) : at;
  };
  DeleteWhere(pa, [&](BaseCurve* c) {
    const At at = where(sideB, *c);
    const bool out = at == At::kIn || (at == At::kOn && !Bounds(sideA, sideB, *c, pl, tol, add));
    if (out) SettleLent(*c, false);
    return out;
  });
  bool owned = true;
  for (BaseCurve* c : pa)
    if (c != nullptr) owned = SettleLent(*c, owned) && owned;
  if (!owned) {
    SetStatus(EditStatus::kFailed);
    curvesCombined = false;
    sourceElements.Clear();
    return;
  }
  DeleteWhere(pb, [&](const BaseCurve* c) {
    const At at = where(sideA, *c);
    return at == At::kOn || (add ? at == At::kIn : at == At::kOut);
  });
  // A's curves that no cut reached, by the same rule.
  for (std::int32_t i : sourceUntouched) {
    const Element* e = a.elements[i];
    if (e == nullptr || e->GetTypeId() > 1) continue;
    const auto& c = *static_cast<const BaseCurve*>(e);
    const At at = where(sideB, c);
    if (at == At::kIn || (at == At::kOn && !Bounds(sideA, sideB, c, pl, tol, add))) Replace(i);
  }
  MoveElements(pa);
  MoveElements(pb);
}

template class AddSubNurbs<AxisPlane>;
template class AddSubNurbs<CSys<double>>;
