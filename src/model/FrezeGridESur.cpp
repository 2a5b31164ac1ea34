#include "model/FrezeGridESur.h"

#include <cmath>

#include "element/Nurbs.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"
#include "surface/GSur.h"

namespace {

// Cuts of two neighbouring cells this close in u and v are one crossing.
constexpr double kCutPairSlack = 1e-10;

std::int32_t Mod(std::int64_t a, std::int64_t m) {
  return static_cast<std::int32_t>(((a % m) + m) % m);
}

// Index k with s[k] <= x < s[k + 1], the first of equal samples; the last
// cell at the last sample and above, -1 below the first.
std::int32_t FindInterval(const DynamicArray<double>& s, std::int32_t cells, double x) {
  const std::int32_t n = s.GetCount();
  if (cells <= 0 || n < 2 || !(x >= s[0])) return -1;
  if (x >= s[n - 1]) return cells - 1;
  std::int32_t lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (s[mid] <= x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  while (lo > 0 && s[lo - 1] == s[lo]) --lo;
  return lo < cells ? lo : cells - 1;
}

// Two corners are one point when the first names a model point and both
// name the same.
bool SamePoint(const PntPos<double>& a, const PntPos<double>& b) {
  return a.index >= 0 && a.kind == b.kind && a.index == b.index;
}

// Bisection steps for a crossing parameter: far below any sample spacing.
constexpr int kCrossingSteps = 60;

// Signed crossings of the ray from (u, v) towards growing u with the
// stretch [ta, tb] of a piece along which v is monotone; v at the lower
// end counts, at the upper end not, so that stretches meeting end to end
// count a crossing once and a touching extremum not at all.
int MonotoneCrossing(const Bezier2& b, double ta, double tb, double u, double v) {
  const double va = b.PointAt(ta).y, vb = b.PointAt(tb).y;
  const bool up = va <= v && v < vb, down = vb <= v && v < va;
  if (!up && !down) return 0;
  double lo = ta, hi = tb;
  for (int k = 0; k < kCrossingSteps; ++k) {
    const double mid = (lo + hi) / 2;
    if ((b.PointAt(mid).y < v) == up)
      lo = mid;
    else
      hi = mid;
  }
  if (!(b.PointAt((lo + hi) / 2).x > u)) return 0;
  return up ? 1 : -1;
}

// Signed crossings of that ray with one cubic piece.
int PieceCrossings(const Bezier2& b, double u, double v) {
  // v(t) = a t^3 + c2 t^2 + c1 t + c0; its stationary points split [0, 1].
  const double y0 = b.p[0].y, y1 = b.p[1].y, y2 = b.p[2].y, y3 = b.p[3].y;
  const double a = -y0 + 3 * y1 - 3 * y2 + y3, c2 = 3 * y0 - 6 * y1 + 3 * y2, c1 = 3 * (y1 - y0);
  double cuts[4] = {0, 0, 0, 1};
  int n = 1;
  const auto add = [&](double t) {
    if (t > 0 && t < 1) cuts[n++] = t;
  };
  if (std::fabs(3 * a) > 1e-14) {
    const double disc = 4 * c2 * c2 - 12 * a * c1;
    if (disc > 0) {
      const double q = std::sqrt(disc);
      const double r0 = (-2 * c2 - q) / (6 * a), r1 = (-2 * c2 + q) / (6 * a);
      add(r0 < r1 ? r0 : r1);
      add(r0 < r1 ? r1 : r0);
    }
  } else if (std::fabs(2 * c2) > 1e-14) {
    add(-c1 / (2 * c2));
  }
  cuts[n++] = 1;
  int w = 0;
  for (int k = 0; k + 1 < n; ++k) w += MonotoneCrossing(b, cuts[k], cuts[k + 1], u, v);
  return w;
}

// The same for a straight trim edge from a to b.
int LineCrossings(Vec2<double> a, Vec2<double> b, double u, double v) {
  const bool up = a.y <= v && v < b.y, down = b.y <= v && v < a.y;
  if (!up && !down) return 0;
  const double x = a.x + (b.x - a.x) * (v - a.y) / (b.y - a.y);
  if (!(x > u)) return 0;
  return up ? 1 : -1;
}

}  // namespace

FrezeGridESur::FrezeGridESur(const GSur& surface, std::int32_t sourceIndex,
                             Container<ShaEdg<double>>* shared, std::int32_t detail)
    : FrezeESur<double>(surface, sourceIndex, shared, detail),
      surface(&surface),
      trimmed(surface.IsTrimmed()) {
  BuildSamples();
  BuildGrid();
  BuildCells();
  if (trimmed) Trim();
  PropagateStates();
}

void FrezeGridESur::BuildSamples() {
  const GSur& s = *surface;
  const std::int32_t nU = s.GetPointCountU(), nV = s.GetPointCountV();
  s.knotU.SpanSamples(samplesU, nU < 3 ? 1 : detail, s.ClosedU(), 2);
  s.knotV.SpanSamples(samplesV, nV < 3 ? 1 : detail, s.ClosedV(), 2);
}

void FrezeGridESur::BuildGrid() {
  const GSur& s = *surface;
  const std::int32_t rows = samplesU.GetCount(), columns = samplesV.GetCount();
  if (rows == 0 || columns == 0 || !grid.SetSize(rows, columns)) {
    samplesU.Clear();
    samplesV.Clear();
    return;
  }
  for (std::int32_t i = 0; i < rows; ++i) {
    for (std::int32_t j = 0; j < columns; ++j) {
      FreezePnt<double>& p = grid(i, j);
      Vec3<double> at{0, 0, 0};
      s.PointAt(at, samplesU[i], samplesV[j]);
      p.ref.SetPos(at);
      p.u = samplesU[i];
      p.v = samplesV[j];
    }
  }
  if (!s.ClosedU() && !s.ClosedV()) {
    const Vec2<std::int32_t> at[4] = {
        {0, 0}, {rows - 1, 0}, {rows - 1, columns - 1}, {0, columns - 1}};
    for (std::int32_t k = 0; k < 4; ++k) {
      const PRef<double>* c = s.GetCornerRef(k);
      if (c == nullptr) continue;
      PntPos<double>& r = Point(at[k]).ref;
      r.index = c->index;
      r.uvFirst = c->uvFirst;
      r.uvCount = c->uvCount;
      r.kind = c->index >= 0 ? 0 : -1;
    }
  }
  if (trimmed) return;
  for (std::int32_t e = 0; e < 4; ++e) {
    const PRef<double>* first = s.GetEdgeRef(e, 0, 0);
    if (first == nullptr || first->index < 0 || !GSur::EdgeIsOnePoint(s, e)) continue;
    const std::int32_t f = (e & 1) != 0 ? columns : rows;
    for (std::int32_t k = 0; k < f; ++k) {
      Vec2<std::int32_t> at{0, 0};
      switch (e) {
        case 0:
          at = {k, 0};
          break;
        case 1:
          at = {rows - 1, k};
          break;
        case 2:
          at = {rows - 1 - k, columns - 1};
          break;
        default:
          at = {0, columns - 1 - k};
          break;
      }
      PntPos<double>& r = Point(at).ref;
      r.CopyFrom(*first);
      r.kind = 0;
    }
  }
}

void FrezeGridESur::BuildCells() {
  const std::int32_t rows = grid.GetRowCount(), columns = grid.GetColumnCount();
  if (rows == 0 || columns == 0) return;
  const std::int32_t cu = surface->ClosedU() ? rows : rows - 1;
  const std::int32_t cv = surface->ClosedV() ? columns : columns - 1;
  if (cu <= 0 || cv <= 0 || std::int64_t{cu} * cv > INT32_MAX) return;
  if (!cells.SetCount(cu * cv)) return;
  cellsU = cu;
  cellsV = cv;
  for (std::int32_t j = 0; j < cv; ++j) {
    for (std::int32_t i = 0; i < cu; ++i) {
      FreezeQuad<double>& c = cells[i + j * cu];
      const std::int32_t i1 = (i + 1) % rows, j1 = (j + 1) % columns;
      c.corner[0] = {i, j};
      c.corner[1] = {i1, j};
      c.corner[2] = {i1, j1};
      c.corner[3] = {i, j1};
    }
  }
}

void FrezeGridESur::Trim() {
  for (std::int32_t l = 0; l < surface->trims.GetCount(); ++l) {
    const TrimCur* loop = surface->trims[l];
    if (loop == nullptr) continue;
    for (std::int32_t e = 0; e < loop->segs.GetCount(); ++e) {
      const TrimSeg& seg = loop->segs[e];
      if (seg.pieceCnt <= 0) {
        MarkBorderEdge(seg);
        continue;
      }
      for (std::int32_t k = 0; k < seg.pieceCnt; ++k) {
        const std::int64_t at = std::int64_t{seg.pieceI} + k;
        if (seg.pieceI < 0 || at >= loop->pieces.GetCount()) break;
        IhSegBezIT<double> pos;
        pos.loop = l;
        pos.edge = e;
        pos.piece = k;
        FreezeQuad<double>::TrimFQuad(*this, pos, loop->pieces[static_cast<std::int32_t>(at)], 0,
                                      1);
      }
    }
  }
  for (FreezeQuad<double>& c : cells)
    if (c.cuts.GetCount() > 0) c.ClassifyCorners(*this);
  ClassifyGridPoints();
}

bool FrezeGridESur::Inside(double u, double v) const {
  if (samplesU.GetCount() == 0 || samplesV.GetCount() == 0) return false;
  // Taken a hair towards a place inside the rectangle off its middle: a
  // point on the rectangle's border lies on the outer loop, and a ray along
  // a row of samples can meet two pieces' ends one rounding apart.
  const double u0 = samplesU[0], u1 = samplesU[samplesU.GetCount() - 1];
  const double v0 = samplesV[0], v1 = samplesV[samplesV.GetCount() - 1];
  const double mu = u0 + (u1 - u0) * 0.5371, mv = v0 + (v1 - v0) * 0.4629;
  constexpr double kInward = 1e-9;
  u += (mu - u) * kInward;
  v += (mv - v) * kInward;
  int w = 0;
  for (const TrimCur* loop : surface->trims) {
    if (loop == nullptr) continue;
    for (const TrimSeg& seg : loop->segs) {
      if (seg.pieceCnt <= 0) {
        w += LineCrossings(seg.uv0, seg.uv1, u, v);
        continue;
      }
      for (std::int32_t k = 0; k < seg.pieceCnt; ++k) {
        const std::int64_t at = std::int64_t{seg.pieceI} + k;
        if (seg.pieceI < 0 || at >= loop->pieces.GetCount()) break;
        w += PieceCrossings(loop->pieces[static_cast<std::int32_t>(at)], u, v);
      }
    }
  }
  return w > 0;
}

void FrezeGridESur::ClassifyGridPoints() {
  // The corner rules of the cut cells see only the cuts of their own cell
  // and leave the rest to the row walk: a cell corner near the curve, or
  // a cell holding a junction of trim pieces, could take the wrong side and
  // pass it on along its row. The winding number decides every point
  // alone; a point on the curve (a cut of a cell at its corner) is kept,
  // as the cut there takes its number.
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i)
    for (std::int32_t j = 0; j < grid.GetColumnCount(); ++j) {
      FreezePnt<double>& p = grid(i, j);
      p.state = Inside(p.u, p.v) ? kFreezeKept : kFreezeTrimmed;
    }
  for (const FreezeQuad<double>& c : cells)
    for (const FreezePntCut<double>* cut : c.cuts)
      if (FreezePnt<double>* at = CornerAt(c, *cut)) at->state = kFreezeKept;
}

bool FrezeGridESur::OnCut(const FreezeQuad<double>& cell, const FreezePnt<double>& p) const {
  for (const FreezePntCut<double>* cut : cell.cuts)
    if (std::fabs(p.u - cut->u) <= kCutPairSlack && std::fabs(p.v - cut->v) <= kCutPairSlack)
      return true;
  return false;
}

FreezePnt<double>* FrezeGridESur::CornerAt(const FreezeQuad<double>& cell,
                                           const FreezePntCut<double>& cut) {
  for (std::int32_t k = 0; k < 4; ++k) {
    FreezePnt<double>& p = Point(cell.corner[k]);
    if (std::fabs(p.u - cut.u) <= kCutPairSlack && std::fabs(p.v - cut.v) <= kCutPairSlack)
      return &p;
  }
  return nullptr;
}

void FrezeGridESur::MarkBorderEdge(const TrimSeg& edge) {
  const std::int32_t rows = grid.GetRowCount(), columns = grid.GetColumnCount();
  if (rows == 0 || columns == 0) return;
  const double ua = edge.uv0.x, va = edge.uv0.y, ub = edge.uv1.x, vb = edge.uv1.y;
  const bool alongU = ua != ub;
  const double at = alongU ? va : ua;
  if (alongU && va != vb) return;
  const DynamicArray<double>& across = alongU ? samplesV : samplesU;
  std::int32_t line = -1;
  if (at == across[0]) {
    line = 0;
  } else if (at == across[across.GetCount() - 1]) {
    line = across.GetCount() - 1;
  }
  if (line < 0) return;
  const double lo = alongU ? (ua < ub ? ua : ub) : (va < vb ? va : vb);
  const double hi = alongU ? (ua < ub ? ub : ua) : (va < vb ? vb : va);
  const std::int32_t n = alongU ? rows : columns;
  for (std::int32_t k = 0; k < n; ++k) {
    FreezePnt<double>& p = alongU ? grid(k, line) : grid(line, k);
    const double x = alongU ? p.u : p.v;
    if (x >= lo && x <= hi && p.state == kFreezeUnknown) p.state = kFreezeKept;
  }
}

void FrezeGridESur::PropagateStates() {
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i) {
    std::int32_t last = kFreezeTrimmed;
    for (std::int32_t j = 0; j < grid.GetColumnCount(); ++j) {
      FreezePnt<double>& p = grid(i, j);
      if (p.state == kFreezeUnknown) p.state = last;
      last = p.state;
    }
  }
}

FreezeCellPos FrezeGridESur::FindCell(double u, double v) const {
  return {FindInterval(samplesU, cellsU, u), FindInterval(samplesV, cellsV, v)};
}

void FrezeGridESur::NumberPoints(NewPntCnt& counter) {
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i) {
    for (std::int32_t j = 0; j < grid.GetColumnCount(); ++j) {
      FreezePnt<double>& p = grid(i, j);
      // A point trimmed away is never emitted: a number would leave an
      // unused point in the result.
      if (p.ref.index != -1 || (trimmed && p.state == kFreezeTrimmed)) continue;
      p.ref.index = counter.Take();
      p.ref.kind = 3;
    }
  }
  NumberCutPoints(counter);
}

void FrezeGridESur::NumberCutPoints(NewPntCnt& counter) {
  // The cell across each side: (di, dj) and its side facing back.
  static constexpr std::int32_t kAcross[4][3] = {{0, -1, 2}, {1, 0, 3}, {0, 1, 0}, {-1, 0, 1}};
  for (std::int32_t j = 0; j < cellsV; ++j) {
    for (std::int32_t i = 0; i < cellsU; ++i) {
      FreezeQuad<double>& cell = cells[i + j * cellsU];
      for (FreezePntCut<double>* c : cell.cuts) {
        if (c == nullptr || c->ref.index != -1) continue;
        if (const FreezePnt<double>* at = CornerAt(cell, *c)) {
          // The curve passes through the grid point: one point.
          c->ref.CopyIds(at->ref);
          c->ref.SetPos(at->ref.Pos());
          continue;
        }
        // Two pieces meeting on a side: one point.
        bool twin = false;
        for (const FreezePntCut<double>* d : cell.cuts) {
          if (d == c || d == nullptr || d->ref.index == -1) continue;
          if (std::fabs(d->u - c->u) > kCutPairSlack || std::fabs(d->v - c->v) > kCutPairSlack)
            continue;
          c->ref.CopyIds(d->ref);
          twin = true;
          break;
        }
        if (twin) continue;
        c->ref.index = counter.Take();
        c->ref.kind = 3;
        if (c->side < 0) continue;
        const std::int32_t* a = kAcross[c->side];
        FreezeQuad<double>* other = CellAt({i + a[0], j + a[1]});
        if (other == nullptr) continue;
        for (FreezePntCut<double>* d : other->cuts) {
          if (d == nullptr || d->side != a[2] || d->ref.index != -1) continue;
          if (std::fabs(d->u - c->u) > kCutPairSlack || std::fabs(d->v - c->v) > kCutPairSlack)
            continue;
          d->ref.CopyIds(c->ref);
          break;
        }
      }
    }
  }
}

std::int32_t FrezeGridESur::PointCount() const {
  const std::int64_t n = std::int64_t{grid.GetRowCount()} * grid.GetColumnCount();
  return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n);
}

std::int32_t FrezeGridESur::EdgePointCount(std::int32_t flatEdge) const {
  if (trimmed || flatEdge < 0 || flatEdge > 3) return 0;
  return (flatEdge & 1) != 0 ? grid.GetColumnCount() : grid.GetRowCount();
}

PntPos<double>* FrezeGridESur::EdgePoint(std::int32_t loop, std::int32_t flatEdge, std::int32_t k,
                                         bool reversed) {
  const std::int32_t f = loop == 0 ? EdgePointCount(flatEdge) : 0;
  if (f <= 0 || k < 0 || k >= f) return nullptr;
  const bool alongV = (flatEdge & 1) != 0;
  const bool periodic = alongV ? surface->ClosedV() : surface->ClosedU();
  std::int32_t g = reversed ? f - 1 - k : k;
  if (periodic) {
    // The frozen ring starts at the first Greville abscissa, the edge's own
    // walk degree - 1 spans on.
    const std::int32_t degree = alongV ? surface->knotV.degree : surface->knotU.degree;
    const std::int64_t s = std::int64_t{degree - 1} * detail;
    if (flatEdge <= 1 && reversed) g = Mod(f + s - k, f);
    if (flatEdge >= 2 && !reversed) g = f - 1 - Mod(f + s - k, f);
  }
  const std::int32_t rows = grid.GetRowCount(), columns = grid.GetColumnCount();
  switch (flatEdge) {
    case 0:
      return &grid(g, 0).ref;
    case 1:
      return &grid(rows - 1, g).ref;
    case 2:
      return &grid(rows - 1 - g, columns - 1).ref;
    default:
      return &grid(0, columns - 1 - g).ref;
  }
}

Element* FrezeGridESur::MakeCellElement(Nurbs* owner, const FreezeQuad<double>& cell) const {
  const PntPos<double>* c[4] = {&Point(cell.corner[3]).ref, &Point(cell.corner[2]).ref,
                                &Point(cell.corner[1]).ref, &Point(cell.corner[0]).ref};
  // same[k]: corners k and k + 1 (cyclically, in the order c3, c2, c1, c0)
  // are one point.
  std::int32_t pairs = 0, pairAt = -1;
  for (std::int32_t k = 0; k < 4; ++k) {
    if (SamePoint(*c[k], *c[(k + 1) % 4])) {
      ++pairs;
      pairAt = k;
    }
  }
  if (pairs == 0) return new Quad(owner, *c[0], *c[1], *c[2], *c[3]);
  if (pairs > 1) return nullptr;
  // The pair's first corner goes; the rest keep their order from c3.
  const std::int32_t drop = pairAt;
  const PntPos<double>* t[3];
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < 4; ++k)
    if (k != drop) t[n++] = c[k];
  return new Triangle(owner, *t[0], *t[1], *t[2]);
}

void FrezeGridESur::Append(Container<Element>& elements, Element* e, std::int32_t step) const {
  if (e == nullptr) return;
  e->id = surface->id;
  e->srcI = sourceIndex;
  if (surface->matI != -1) e->matI = surface->matI;
  e->attr = -1;
  if (!elements.Add(e, step)) delete e;
}

void FrezeGridESur::Emit(Container<Element>& elements, Nurbs* owner, std::int32_t step) {
  Container<FreezeQuad<double>::Polygon> polygons;
  for (const FreezeQuad<double>& cell : cells) {
    if (!trimmed) {
      Append(elements, MakeCellElement(owner, cell), step);
      continue;
    }
    // Uncut cells and the convex pieces of cut ones lie on one side of the
    // trim curve: a point inside decides, not a corner, which may lie on
    // the curve.
    if (cell.cuts.GetCount() == 0) {
      const FreezePnt<double>& a = Point(cell.corner[0]);
      const FreezePnt<double>& b = Point(cell.corner[2]);
      if (Inside((a.u + b.u) / 2, (a.v + b.v) / 2))
        Append(elements, MakeCellElement(owner, cell), step);
      continue;
    }
    polygons.Clear();
    cell.BuildPolygons(*this, polygons);
    for (FreezeQuad<double>::Polygon* poly : polygons) {
      if (poly == nullptr) continue;
      // A cut at a grid point is that point: once.
      std::int32_t n = 0;
      for (std::int32_t k = 0; k < poly->GetCount(); ++k) {
        const FreezePnt<double>* q = (*poly)[k];
        if (n > 0 && SamePoint((*poly)[n - 1]->ref, q->ref)) continue;
        (*poly)[n++] = q;
      }
      while (n > 1 && SamePoint((*poly)[n - 1]->ref, (*poly)[0]->ref)) --n;
      poly->SetCount(n);
      if (n < 3) continue;
      // The grid points off the curve tell the side (a trimmed one has no
      // number to emit); a piece of cuts alone goes by its middle.
      std::int32_t side = -1;
      double u = 0, v = 0;
      for (const FreezePnt<double>* q : *poly) {
        u += q->u;
        v += q->v;
        if (q->IsGridPoint() && !OnCut(cell, *q) && side != kFreezeTrimmed) side = q->state;
      }
      if (side < 0) side = Inside(u / n, v / n) ? kFreezeKept : kFreezeTrimmed;
      if (side != kFreezeKept) continue;
      // An island takes its plane from its first corner: the sharpest one
      // goes first, not a point where the outline runs almost straight.
      std::int32_t sharpest = n - 1;
      double best = -1;
      for (std::int32_t k = 0; k < n; ++k) {
        const FreezePnt<double>& p = *(*poly)[k];
        const FreezePnt<double>& a = *(*poly)[(k + n - 1) % n];
        const FreezePnt<double>& b = *(*poly)[(k + 1) % n];
        const double ax = a.u - p.u, ay = a.v - p.v, bx = b.u - p.u, by = b.v - p.v;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        const double sine = la > 0 && lb > 0 ? std::fabs(ax * by - ay * bx) / (la * lb) : 0;
        if (sine > best) {
          best = sine;
          sharpest = k;
        }
      }
      // Corners in reverse, as the cell quads run, from the sharpest.
      const auto ref = [&](std::int32_t k) -> const PntPos<double>& {
        return (*poly)[((sharpest - k) % n + n) % n]->ref;
      };
      if (n == 3) {
        Append(elements, new Triangle(owner, ref(0), ref(1), ref(2)), step);
      } else if (n == 4) {
        Append(elements, new Quad(owner, ref(0), ref(1), ref(2), ref(3)), step);
      } else {
        auto* island = new PolygonIsland(owner);
        island->winding = 0;
        island->loops.Add(Interval{0, n});
        island->refs.Reserve(n);
        for (std::int32_t k = 0; k < n; ++k) {
          PntPos<double> r;
          r.CopyFrom(ref(k));
          island->refs.Append(&r, 1);
        }
        island->UpdateBox();
        Append(elements, island, step);
      }
    }
  }
}
