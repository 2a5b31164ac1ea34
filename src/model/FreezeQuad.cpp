#include "model/FreezeQuad.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/FrezeGridESur.h"
#include "surface/GSur.h"

namespace {

constexpr double kCutSlack = 1e-10;
// Halvings of one piece range before the tracing gives up (only a piece
// with non-finite points gets there).
constexpr int kMaxHalvings = 64;
constexpr std::int32_t kMaxCrossDepth = 4;
// The first step off a line just crossed, as a share of the range walked.
constexpr double kStepOff = 1e-9;

// The position code of (u, v) on the rectangle, by exact comparison.
std::int32_t RectCode(double u, double v, double u0, double u1, double v0, double v1) {
  const bool left = u == u0, right = u == u1, bottom = v == v0, top = v == v1;
  if (bottom && left) return 0;
  if (bottom && right) return 2;
  if (top && right) return 4;
  if (top && left) return 6;
  if (bottom) return 1;
  if (right) return 3;
  if (top) return 5;
  if (left) return 7;
  return kCodeInside;
}

double Clamp(double x, double lo, double hi) {
  return x < lo ? lo : (x > hi ? hi : x);
}

// Sample k, the last one past the end (a closed direction's wrapping cell).
double SampleAt(const DynamicArray<double>& s, std::int32_t k) {
  return s[k < s.GetCount() ? k : s.GetCount() - 1];
}

// Compares the places of two cuts along their trim loop.
template <class T>
bool AlongLoopBefore(const IhSegBezIT<T>& a, const IhSegBezIT<T>& b) {
  if (a.edge != b.edge) return a.edge < b.edge;
  if (a.piece != b.piece) return a.piece < b.piece;
  return a.param < b.param;
}

template <class T>
bool CutKeyBefore(std::int32_t code, std::int32_t side, T distance, const FreezePntCut<T>& c) {
  if (code != c.code) return code < c.code;
  if (side != c.side) return side < c.side;
  return distance < c.distance;
}

template <class T>
bool NearInUv(const FreezePntCut<T>& a, T u, T v) {
  return std::fabs(a.u - u) <= kCutSlack && std::fabs(a.v - v) <= kCutSlack;
}

template <class T>
void Cut(FrezeGridESur& grid, FreezeCellPos cell, std::int32_t code, Vec2<T> uv,
         const IhSegBezIT<T>& at, T param, std::int32_t flag) {
  FreezeQuad<T>* q = grid.CellAt(cell);
  if (q == nullptr) return;
  Vec3<double> pos{0, 0, 0};
  grid.surface->PointAt(pos, uv.x, uv.y);
  IhSegBezIT<T> where = at;
  where.param = param;
  where.flag = flag;
  q->AddCut(grid, code, pos, uv, where);
}

// The walk's next crossing of the line u = value (acrossU) or v = value:
// the first in its range, but past the walk's last crossing when that was
// on the same line (the root there is the crossing already made).
template <class T>
bool NextCrossing(const Bezier2& piece, const FreezeCrossWalk<T>& walk, bool acrossU, T value, T& t,
                  Vec2<T>& uv) {
  const auto solve = [&](T lo) {
    return acrossU ? piece.SolveU(value, t, uv, lo, walk.to)
                   : piece.SolveV(value, t, uv, lo, walk.to);
  };
  if (!solve(walk.from)) return false;
  if (!walk.crossed || walk.acrossU != acrossU || walk.line != value || t > walk.from) return true;
  // Step off the line first, by doubling steps.
  for (T h = (walk.to - walk.from) * kStepOff; walk.from + h < walk.to; h *= 2) {
    const Vec2<T> p = piece.PointAt(walk.from + h);
    if (std::fabs((acrossU ? p.x : p.y) - value) > kCutSlack) return solve(walk.from + h);
  }
  return false;
}

// Whether the piece leaves the box [lo, hi] (within the cut slack) between
// a and b, where it stays inside the rectangle: at its extremes in u or v.
bool StraysOut(const Bezier2& piece, double a, double b, const double lo[2], const double hi[2],
               const double rect[2][2]) {
  for (int c = 0; c < 2; ++c) {
    const double p0 = c == 0 ? piece.p[0].x : piece.p[0].y;
    const double p1 = c == 0 ? piece.p[1].x : piece.p[1].y;
    const double p2 = c == 0 ? piece.p[2].x : piece.p[2].y;
    const double p3 = c == 0 ? piece.p[3].x : piece.p[3].y;
    // The derivative's roots: 3 (A t^2 + 2 B t + C) with the power form's
    // coefficients.
    const double qa = 3 * (-p0 + 3 * p1 - 3 * p2 + p3), qb = 2 * (3 * p0 - 6 * p1 + 3 * p2);
    const double qc = 3 * (p1 - p0);
    double roots[2];
    int n = 0;
    if (std::fabs(qa) > 1e-14) {
      const double disc = qb * qb - 4 * qa * qc;
      if (disc >= 0) {
        const double q = std::sqrt(disc);
        roots[n++] = (-qb - q) / (2 * qa);
        roots[n++] = (-qb + q) / (2 * qa);
      }
    } else if (std::fabs(qb) > 1e-14) {
      roots[n++] = -qc / qb;
    }
    for (int k = 0; k < n; ++k) {
      if (!(roots[k] > a && roots[k] < b)) continue;
      const Vec2<double> p = piece.PointAt(roots[k]);
      const double x = Clamp(c == 0 ? p.x : p.y, rect[c][0], rect[c][1]);
      if (x < lo[c] - kCutSlack || x > hi[c] + kCutSlack) return true;
    }
  }
  return false;
}

template <class T>
void Trace(FrezeGridESur& grid, const IhSegBezIT<T>& at, const Bezier2& piece, T a, T b,
           int halvings) {
  if (grid.CellsU() <= 0 || grid.CellsV() <= 0) return;
  const DynamicArray<double>& su = grid.samplesU;
  const DynamicArray<double>& sv = grid.samplesV;
  const double u0 = su[0], u1 = su[su.GetCount() - 1];
  const double v0 = sv[0], v1 = sv[sv.GetCount() - 1];
  Vec2<T> s = piece.PointAt(a), e = piece.PointAt(b);
  s = {Clamp(s.x, u0, u1), Clamp(s.y, v0, v1)};
  e = {Clamp(e.x, u0, u1), Clamp(e.y, v0, v1)};
  const FreezeCellPos cs = grid.FindCell(s.x, s.y), ce = grid.FindCell(e.x, e.y);
  const std::int32_t codeS = RectCode(s.x, s.y, u0, u1, v0, v1);
  const std::int32_t codeE = RectCode(e.x, e.y, u0, u1, v0, v1);
  // The piece's own ends only: a half range repeats them, and a second cut
  // at an end would cancel the crossing made there.
  if (halvings == 0 && codeS != kCodeInside) Cut(grid, cs, codeS, s, at, a, 0);
  if (halvings == 0 && codeE != kCodeInside) Cut(grid, ce, codeE, e, at, b, 1);
  if (cs.i < 0 || cs.j < 0 || ce.i < 0 || ce.j < 0) return;
  // Ends in one cell or in neighbouring ones: the range may still stray out
  // of their block between them (a circle grazing a cell line); then it is
  // halved on.
  const bool near = std::abs(cs.i - ce.i) <= 1 && std::abs(cs.j - ce.j) <= 1;
  if (near && halvings < kMaxHalvings) {
    const std::int32_t i0 = std::min(cs.i, ce.i), j0 = std::min(cs.j, ce.j);
    const std::int32_t i1 = std::max(cs.i, ce.i), j1 = std::max(cs.j, ce.j);
    const double lo[2] = {su[i0], sv[j0]};
    const double hi[2] = {SampleAt(su, i1 + 1), SampleAt(sv, j1 + 1)};
    const double rect[2][2] = {{u0, u1}, {v0, v1}};
    if (StraysOut(piece, a, b, lo, hi, rect)) {
      const T mid = (a + b) / 2;
      Trace(grid, at, piece, a, mid, halvings + 1);
      Trace(grid, at, piece, mid, b, halvings + 1);
      return;
    }
  }
  if (cs.i == ce.i && cs.j == ce.j) return;
  if (near) {
    FreezeCrossWalk<T> walk{a, b};
    FreezeQuad<T>::CrossCells(grid, cs, ce, at, piece, walk, 0);
    return;
  }
  if (halvings >= kMaxHalvings) return;
  const T mid = (a + b) / 2;
  Trace(grid, at, piece, a, mid, halvings + 1);
  Trace(grid, at, piece, mid, b, halvings + 1);
}

}  // namespace

template <class T>
void FreezeQuad<T>::TrimFQuad(FrezeGridESur& grid, const IhSegBezIT<T>& at, const Bezier2& piece,
                              T a, T b) {
  Trace(grid, at, piece, a, b, 0);
}

template <class T>
bool FreezeQuad<T>::CrossCells(FrezeGridESur& grid, FreezeCellPos a, FreezeCellPos b,
                               const IhSegBezIT<T>& at, const Bezier2& piece,
                               FreezeCrossWalk<T>& walk, std::int32_t depth) {
  if (depth > kMaxCrossDepth) return false;
  const DynamicArray<double>& su = grid.samplesU;
  const DynamicArray<double>& sv = grid.samplesV;
  const std::int32_t di = b.i - a.i, dj = b.j - a.j;
  const std::int32_t lastI = grid.CellsU() - 1, lastJ = grid.CellsV() - 1;
  T t = 0;
  Vec2<T> uv{0, 0};
  if ((di == 0) != (dj == 0) && (di + dj == 1 || di + dj == -1)) {
    // The shared side is a line of constant u (across U) or v.
    const bool acrossU = di != 0;
    const std::int32_t d = di + dj;
    const DynamicArray<double>& across = acrossU ? su : sv;
    const DynamicArray<double>& along = acrossU ? sv : su;
    const std::int32_t ka = acrossU ? a.i : a.j, kb = acrossU ? a.j : a.i;
    const double line = SampleAt(across, d == 1 ? ka + 1 : ka);
    // From the last crossing on: a piece that turns (one not starting on
    // an axis of a circle) can meet the same line again elsewhere.
    if (!NextCrossing(piece, walk, acrossU, line, t, uv)) return false;
    // A piece that strays out of the rectangle is trimmed along its border.
    const double first = along[0], final = along[along.GetCount() - 1];
    if (acrossU)
      uv.y = uv.y < first ? first : (uv.y > final ? final : uv.y);
    else
      uv.x = uv.x < first ? first : (uv.x > final ? final : uv.x);
    // A crossing at a grid point (within the cut slack) is on this side.
    const double x = acrossU ? uv.y : uv.x;
    const bool below = x < along[kb] - kCutSlack;
    if (below || x > SampleAt(along, kb + 1) + kCutSlack) {
      // Crossed beside A's side: the piece leaves A for its neighbour that
      // way first, and goes on from there.
      const std::int32_t last = acrossU ? lastJ : lastI;
      std::int32_t n = below ? kb - 1 : kb + 1;
      n = n < 0 ? 0 : (n > last ? last : n);
      const FreezeCellPos next = acrossU ? FreezeCellPos{a.i, n} : FreezeCellPos{n, a.j};
      return CrossCells(grid, a, next, at, piece, walk, depth + 1) &&
             CrossCells(grid, next, b, at, piece, walk, depth + 1);
    }
    // Side codes of the far and the near line.
    const std::int32_t far = acrossU ? 3 : 5, near = acrossU ? 7 : 1;
    Cut(grid, a, d == 1 ? far : near, uv, at, t, 1);
    Cut(grid, b, d == 1 ? near : far, uv, at, t, 0);
    walk.from = t;
    walk.crossed = true;
    walk.acrossU = acrossU;
    walk.line = line;
    return true;
  }
  if ((di == 1 || di == -1) && (dj == 1 || dj == -1)) {
    // Through the cell beside A when the piece leaves A through the side
    // facing B's column, else through the cell above or below A: a walk
    // through the wrong one would cut the sides against the piece's
    // direction.
    FreezeCellPos mid{a.i + di, a.j};
    if (NextCrossing(piece, walk, true, SampleAt(su, di == 1 ? a.i + 1 : a.i), t, uv) &&
        (uv.y < sv[a.j] || uv.y > SampleAt(sv, a.j + 1)))
      mid = {a.i, a.j + dj};
    mid.i = mid.i < 0 ? 0 : (mid.i > lastI ? lastI : mid.i);
    mid.j = mid.j < 0 ? 0 : (mid.j > lastJ ? lastJ : mid.j);
    return CrossCells(grid, a, mid, at, piece, walk, depth + 1) &&
           CrossCells(grid, mid, b, at, piece, walk, depth + 2);
  }
  return false;
}

template <class T>
void FreezeQuad<T>::AddCut(const FrezeGridESur& grid, std::int32_t code, const Vec3<T>& pos,
                           Vec2<T> uv, const IhSegBezIT<T>& at) {
  const FreezePnt<double>& c0 = grid.Point(corner[0]);
  const FreezePnt<double>& c2 = grid.Point(corner[2]);
  const std::int32_t side = CodeSide(code);
  // Counter-clockwise along the side from its start corner.
  const T along[4] = {uv.x - c0.u, uv.y - c0.v, c2.u - uv.x, c2.v - uv.y};
  const T distance = side >= 0 ? along[side] : 0;
  // The first place whose cut sorts after the new one.
  std::int32_t lo = 0, hi = cuts.GetCount();
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (CutKeyBefore(code, side, distance, *cuts[mid])) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  const std::int32_t n = cuts.GetCount();
  if (n > 0) {
    for (const std::int32_t k : {(lo + n - 1) % n, lo % n}) {
      const FreezePntCut<T>& near = *cuts[k];
      if (!NearInUv(near, uv.x, uv.y)) continue;
      const bool opposite = near.trim.loop == at.loop && near.trim.flag + at.flag == 1 &&
                            (near.trim.flag == 0 || near.trim.flag == 1);
      if (opposite && near.trim.edge == at.edge && near.trim.piece == at.piece) {
        // One piece entering and leaving at one point passes a corner of
        // the cell: neither cut stays.
        cuts.Remove(k);
        return;
      }
      // Two pieces meeting at the point touch the cell there: a corner of
      // its outline that both chords reach. Anything else is the same cut.
      if (!opposite) return;
    }
  }
  auto* cut = new FreezePntCut<T>;
  cut->ref.SetPos(pos);
  cut->u = uv.x;
  cut->v = uv.y;
  cut->code = code;
  cut->side = side;
  cut->distance = distance;
  cut->trim = at;
  if (!cuts.Insert(cut, lo, 0)) delete cut;
}

template <class T>
void FreezeQuad<T>::ClassifyCorners(FrezeGridESur& grid) {
  const std::int32_t n = cuts.GetCount();
  const auto setCorner = [&](std::int32_t k, std::int32_t state) {
    FreezePnt<double>& p = grid.Point(corner[k & 3]);
    if (p.state == kFreezeUnknown) p.state = state;
  };
  const auto sideOf = [&](std::int32_t k) { return cuts[((k % n) + n) % n]->side; };
  for (std::int32_t si = 0; si < n; ++si) {
    FreezePntCut<T>& s = *cuts[si];
    if (s.trim.flag != 0 || s.state != kFreezeUnknown) continue;
    std::int32_t after = -1, earliest = -1;
    for (std::int32_t m = 1; m < n; ++m) {
      const std::int32_t k = (si + m) % n;
      const FreezePntCut<T>& c = *cuts[k];
      if (c.state != kFreezeUnknown || c.trim.flag != 1 || c.trim.loop != s.trim.loop) continue;
      if (AlongLoopBefore(s.trim, c.trim) &&
          (after < 0 || AlongLoopBefore(c.trim, cuts[after]->trim)))
        after = k;
      if (earliest < 0 || AlongLoopBefore(c.trim, cuts[earliest]->trim)) earliest = k;
    }
    const std::int32_t pi = after >= 0 ? after : earliest;
    if (pi < 0) continue;
    FreezePntCut<T>& partner = *cuts[pi];
    s.state = kFreezeEntryPaired;
    partner.state = kFreezeExitPaired;
    // Left of the trim curve stays: an entry keeps the corner behind it
    // along the side, an exit the corner ahead.
    if (s.side >= 0) {
      if (sideOf(si - 1) != s.side) setCorner(s.side, kFreezeKept);
      if (sideOf(si + 1) != s.side) setCorner(s.side + 1, kFreezeTrimmed);
    }
    if (partner.side >= 0) {
      if (sideOf(pi - 1) != partner.side) setCorner(partner.side, kFreezeTrimmed);
      if (sideOf(pi + 1) != partner.side) setCorner(partner.side + 1, kFreezeKept);
    }
  }
  for (std::int32_t k = 0; k < 4; ++k) {
    FreezePnt<double>& p = grid.Point(corner[k]);
    if (p.state != kFreezeUnknown) continue;
    const std::int32_t next = grid.Point(corner[(k + 1) & 3]).state;
    const std::int32_t prev = grid.Point(corner[(k + 3) & 3]).state;
    if (next != kFreezeUnknown) {
      p.state = next;
      ++k;
    } else if (prev != kFreezeUnknown) {
      p.state = prev;
    }
  }
}

namespace {

template <class T>
std::int32_t SideOfCut(const FreezePnt<T>* p) {
  return static_cast<const FreezePntCut<T>*>(p)->side;
}

// A polygon from a cut to a cut of the same loop starts at its last point
// instead, so that the chord it was cut along is not cut again.
template <class T>
void RotateChord(DynamicArray<const FreezePnt<T>*>& poly) {
  const std::int32_t n = poly.GetCount();
  if (n < 2 || poly[0]->IsGridPoint() || poly[n - 1]->IsGridPoint()) return;
  if (poly[0]->TrimLoop() != poly[n - 1]->TrimLoop()) return;
  const FreezePnt<T>* last = poly[n - 1];
  for (std::int32_t k = n - 1; k > 0; --k) poly[k] = poly[k - 1];
  poly[0] = last;
}

template <class T>
bool SamePlace(const FreezePnt<T>* a, const FreezePnt<T>* b) {
  return std::fabs(a->u - b->u) <= kCutSlack && std::fabs(a->v - b->v) <= kCutSlack;
}

template <class T>
const IhSegBezIT<T>& TrimOf(const FreezePnt<T>* p) {
  return static_cast<const FreezePntCut<T>*>(p)->trim;
}

// The cut of poly that the trim curve runs to from the cut at h inside the
// cell (an entry's next exit along the loop, an exit's last entry before
// it, cyclically), or -1: with the loop crossing the cell more than once,
// the first cut of the loop after h need not be the one its chord reaches.
template <class T>
std::int32_t ChordPartner(const DynamicArray<const FreezePnt<T>*>& poly, std::int32_t h) {
  const IhSegBezIT<T>& a = TrimOf(poly[h]);
  if (a.flag != 0 && a.flag != 1) return -1;
  const bool entry = a.flag == 0;
  std::int32_t best = -1, wrap = -1;
  for (std::int32_t k = 0; k < poly.GetCount(); ++k) {
    if (k == h || poly[k]->IsGridPoint()) continue;
    const IhSegBezIT<T>& c = TrimOf(poly[k]);
    if (c.loop != a.loop || c.flag != (entry ? 1 : 0)) continue;
    // Along the loop from h: entries look ahead, exits back.
    const bool ahead = entry ? AlongLoopBefore(a, c) : AlongLoopBefore(c, a);
    const auto closer = [&](std::int32_t o) {
      return entry ? AlongLoopBefore(c, TrimOf(poly[o])) : AlongLoopBefore(TrimOf(poly[o]), c);
    };
    if (ahead) {
      if (best < 0 || closer(best)) best = k;
    } else if (wrap < 0 || closer(wrap)) {
      wrap = k;
    }
  }
  return best >= 0 ? best : wrap;
}

// Splits poly at the first pair of cuts of one loop on different sides
// with a point between them; the piece from cut to cut is appended to out.
template <class T>
bool SplitOnce(DynamicArray<const FreezePnt<T>*>& poly,
               Container<DynamicArray<const FreezePnt<T>*>>& out) {
  const std::int32_t n = poly.GetCount();
  if (n < 4) return false;
  std::int32_t held = -1, partner = -1;
  for (std::int32_t x = 0; x < n; ++x) {
    if (poly[x]->IsGridPoint()) continue;
    if (held < 0) {
      partner = ChordPartner(poly, x);
      // A partner behind is the chord of an earlier cut.
      if (partner < 0 || partner > x) held = x;
      continue;
    }
    if (poly[x]->TrimLoop() != poly[held]->TrimLoop()) continue;
    if (partner >= 0 && x != partner) continue;
    if (SideOfCut(poly[held]) == SideOfCut(poly[x]) || x - held < 2) {
      held = -1;
      continue;
    }
    // Two pieces meeting on a side leave two cuts at one place: the one
    // whose own chord runs into the piece goes in it, the other stays out.
    while (x + 1 < n && !poly[x + 1]->IsGridPoint() && SamePlace(poly[x + 1], poly[x])) {
      const std::int32_t q = ChordPartner(poly, x + 1);
      if (!(q > held && q < x)) break;
      std::swap(poly[x], poly[x + 1]);
      ++x;
    }
    while (held + 1 < x && !poly[held + 1]->IsGridPoint() &&
           SamePlace(poly[held + 1], poly[held])) {
      const std::int32_t q = ChordPartner(poly, held + 1);
      if (q > held + 1 && q <= x) break;
      std::swap(poly[held], poly[held + 1]);
      ++held;
    }
    if (x - held < 2) {
      held = -1;
      continue;
    }
    auto* piece = new DynamicArray<const FreezePnt<T>*>;
    for (std::int32_t k = held; k <= x; ++k) piece->Add(poly[k], x - held + 1);
    std::int32_t w = held + 1;
    for (std::int32_t k = x; k < n; ++k) poly[w++] = poly[k];
    poly.SetCount(w);
    RotateChord(*piece);
    RotateChord(poly);
    if (!out.Append(piece)) delete piece;
    return true;
  }
  return false;
}

}  // namespace

template <class T>
void FreezeQuad<T>::BuildPolygons(const FrezeGridESur& grid, Container<Polygon>& out) const {
  const std::int32_t first = out.GetCount();
  auto* outline = new Polygon;
  for (std::int32_t k = 0; k < 4; ++k) {
    outline->Add(&grid.Point(corner[k]), 4 + cuts.GetCount());
    // A corner cut of the rectangle stands right after its corner.
    for (const FreezePntCut<T>* c : cuts)
      if (c->code == 2 * k || c->code == 2 * k + 1) outline->Add(c, 4 + cuts.GetCount());
  }
  if (!out.Append(outline)) {
    delete outline;
    return;
  }
  for (std::int32_t p = first; p < out.GetCount(); ++p)
    while (out[p] != nullptr && SplitOnce<T>(*out[p], out)) {
    }
}

template class FreezeQuad<double>;
