#include "surface/SurTree.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>
#include <typeinfo>

#include "base/Heap.h"
#include "base/ThreadLocal.h"
#include "surface/BezierSurface.h"
#include "surface/GSur.h"
#include "surface/NurbsSurface.h"
#include "surface/SurfBasis.h"

namespace {

using V3 = Vec3<double>;

V3 At(const GSur& s, double u, double v) {
  V3 p{0, 0, 0};
  s.PointAt(p, u, v);
  return p;
}

void SetSphere(SurTree::Node& node) {
  node.bubble.SetFromBox(node.box, 6);
}

// Box3's SetPoint and Add (of a valid box), written here where they
// inline: the build makes millions of them.
void StartBox(Box3<double>& b, const V3& p) {
  b.min = p;
  b.max = p;
  b.valid = 1;
}
void Grow(Box3<double>& b, const V3& p) {
  if (p.x < b.min.x) b.min.x = p.x;
  if (p.x > b.max.x) b.max.x = p.x;
  if (p.y < b.min.y) b.min.y = p.y;
  if (p.y > b.max.y) b.max.y = p.y;
  if (p.z < b.min.z) b.min.z = p.z;
  if (p.z > b.max.z) b.max.z = p.z;
}

// Grows into when valid, else takes from.
void Extend(Box3<double>& into, const Box3<double>& from) {
  if (!from.IsValid()) return;
  if (!into.IsValid()) {
    into = from;
    return;
  }
  Grow(into, from.min);
  Grow(into, from.max);
}

// Drafts looked ahead by MakeNodes.
constexpr std::int32_t kFetchAhead = 16;

// A hint to bring p into the cache, where the compiler has one.
inline void FetchAhead(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// SurSpace::UpdateBox, here where it inlines: as Box3::SetFrom4 in this
// order.
void CornerBox(SurSpace& p) {
  StartBox(p.box, p.c0);
  Grow(p.box, p.c1);
  Grow(p.box, p.c3);
  Grow(p.box, p.c2);
}

// A made patch: corners and corner box (the oriented box on first read).
void Finish(SurSpace& p) {
  p.made = 1;
  CornerBox(p);
}

bool Finite(const V3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// frexp's exponent of a non-negative m: read from the bits of a normal
// number, from frexp otherwise.
int Exponent(double m) {
  const std::uint64_t field = (std::bit_cast<std::uint64_t>(m) >> 52) & 0x7ff;
  if (field != 0 && field != 0x7ff) return static_cast<int>(field) - 1022;
  int e = 0;
  std::frexp(m, &e);
  return e;
}

// d times 2^-e, as ldexp gives it: a product with a power of two rounds
// alike, so a normal factor serves; ldexp itself beyond.
V3 ScaleDown(const V3& d, int e) {
  if (e > -1000 && e < 1000) {
    const double f = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - e) << 52);
    return {d.x * f, d.y * f, d.z * f};
  }
  return {std::ldexp(d.x, -e), std::ldexp(d.y, -e), std::ldexp(d.z, -e)};
}

// Unit(d), scaled first by the power of two of d's largest coordinate so
// that its squared length cannot overflow; the scaling is exact, so ordinary
// vectors give the same bits as Unit(d). Zero for a zero vector and for one
// that is not finite.
V3 ScaledUnit(const V3& d) {
  if (!Finite(d)) return {0, 0, 0};
  return Unit(ScaleDown(d, Exponent(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}))));
}

// Whether [a, b] may still be halved.
bool Splittable(double a, double b) {
  const double m = (a + b) / 2;
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return a < m && m < b && b - a > kPatchParamFloor * scale;
}

// The cosine of the turn at b (the dot product of the unit chords); false
// as ChordTurnAngle.
bool ChordTurnCos(double& cosine, const V3& a, const V3& b, const V3& c, double tol) {
  const V3 d1 = b - a;
  if (std::fabs(d1.x) < tol && std::fabs(d1.y) < tol && std::fabs(d1.z) < tol) return false;
  const V3 d2 = c - b;
  if (std::fabs(d2.x) < tol && std::fabs(d2.y) < tol && std::fabs(d2.z) < tol) return false;
  // A chord through a point that is not finite has no direction.
  if (!Finite(d1) || !Finite(d2)) return false;
  cosine = Dot(ScaledUnit(d1), ScaledUnit(d2));
  return true;
}

// Away from the turn's cosine the comparison of acos with the turn is
// settled without acos (whose error is far below this band); within it,
// and for a cosine below -1 (acos gives NaN, no split), acos decides.
constexpr double kTurnCosBand = 1e-9;

// A cosine from plain lengths differs from the scaled units' by a few
// rounding errors (below 1e-14); beyond this margin outside the band it
// settles the turn alike.
constexpr double kPlainCosMargin = 1e-12;
// Chords whose largest coordinate lies in this range square without
// overflow or underflow.
constexpr double kPlainChordMin = 1e-100;
constexpr double kPlainChordMax = 1e100;

double Largest(const V3& d) {
  return std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
}

bool Turns(const V3& a, const V3& b, const V3& c) {
  static const double cosTurn = std::cos(kPatchTurn);
  const V3 d1 = b - a, d2 = c - b;
  const double m1 = Largest(d1), m2 = Largest(d2);
  // The common case without the scaled units: the comparisons fail for
  // chords that are not finite or outside the range, which go the long way.
  if (m1 >= kPlainChordMin && m1 <= kPlainChordMax && m2 >= kPlainChordMin &&
      m2 <= kPlainChordMax && m1 >= kPatchChordSlack && m2 >= kPatchChordSlack) {
    const double plain = Dot(d1, d2) / (std::sqrt(Length2(d1)) * std::sqrt(Length2(d2)));
    if (plain > cosTurn + kTurnCosBand + kPlainCosMargin) return false;
    if (plain >= -1 + kPlainCosMargin && plain < cosTurn - kTurnCosBand - kPlainCosMargin)
      return true;
  }
  double cosine = 0;
  if (!ChordTurnCos(cosine, a, b, c, kPatchChordSlack)) return false;
  if (cosine > cosTurn + kTurnCosBand) return false;
  if (cosine >= -1 && cosine < cosTurn - kTurnCosBand) return true;
  return std::acos(cosine) > kPatchTurn;
}

// Whether patch p, depth levels below its grid patch, splits across U and
// across V, given its edge midpoints (bottom, top, left, right).
// Whether a patch may split at all: past a point that is not finite every
// split would look alike.
bool Measurable(const SurSpace& p, const V3& mb, const V3& mt, const V3& ml, const V3& mr,
                int depth) {
  return depth < kPatchMaxDepth && Finite(p.c0) && Finite(p.c1) && Finite(p.c2) && Finite(p.c3) &&
         Finite(mb) && Finite(mt) && Finite(ml) && Finite(mr);
}

void SplitsOf(bool& splitU, bool& splitV, const SurSpace& p, const V3& mb, const V3& mt,
              const V3& ml, const V3& mr, int depth) {
  const bool measurable = Measurable(p, mb, mt, ml, mr, depth);
  splitU = measurable && Splittable(p.u0, p.u1) && (Turns(p.c0, mb, p.c1) || Turns(p.c3, mt, p.c2));
  splitV = measurable && Splittable(p.v0, p.v1) && (Turns(p.c0, ml, p.c3) || Turns(p.c1, mr, p.c2));
}

// A grid cell's parameter range along one direction and its middle, as its
// patch and the patch's split take them.
struct CellRange {
  double lo, hi, mid;
};
enum CellAt { kLo, kHi, kMid };

double Param(const CellRange& c, CellAt at) {
  return at == kLo ? c.lo : at == kHi ? c.hi : c.mid;
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Surface points at the grid cells' ends and middles. A plain Bezier or
// NURBS surface is summed here as its PointAt sums it (GridCellPoints), from
// basis records made once per cell parameter: the same products and sums in
// the same order, hence the same bits, at a fraction of the work. Any other
// surface (one whose PointAt is its own included) is asked point by point
// (PointCellPoints).
class PointCellPoints {
 public:
  PointCellPoints(const GSur& s, const DynamicArray<CellRange>& us,
                  const DynamicArray<CellRange>& vs)
      : s_(s), us_(us), vs_(vs) {}
  V3 At(std::int32_t col, CellAt cu, std::int32_t row, CellAt cv) const {
    return ::At(s_, Param(us_[col], cu), Param(vs_[row], cv));
  }

 private:
  const GSur& s_;
  const DynamicArray<CellRange>& us_;
  const DynamicArray<CellRange>& vs_;
};

constexpr int kCellsPerSpan = 16;

// The control index range (first, last) along one direction that the
// points of span sp read: those of every cell parameter of the span and of
// the last one before it; every parameter between them lies in a knot span
// between theirs.
void ControlRange(const DynamicArray<SurfBasisDir>& basis, std::int32_t sp, std::int32_t& first,
                  std::int32_t& last) {
  const std::int32_t from = sp > 0 ? 3 * (4 * sp - 1) + kHi : 12 * sp;
  std::int32_t lo = basis[from].span, hi = lo;
  for (std::int32_t i = 12 * sp; i < 12 * sp + 12; ++i) {
    lo = std::min(lo, basis[i].span);
    hi = std::max(hi, basis[i].span);
  }
  first = lo - basis[from].degree;
  last = hi;
}

// The points of one span (su, sv): each control row's sum across V at each
// V parameter of the span's cells (and the top of the cell row below) is
// made once, then each point sums those rows across U.
template <class S>
class GridCellPoints {
 public:
  using Form = typename S::Form;
  using H = typename Form::V;

  GridCellPoints(const S& s, const DynamicArray<SurfBasisDir>& ub,
                 const DynamicArray<SurfBasisDir>& vb, std::int32_t su, std::int32_t sv)
      : grid_(s.grid), ub_(ub), vb_(vb), row0_(4 * sv) {
    std::int32_t last = 0;
    ControlRange(ub, su, first_, last);
    rows_ = last - first_ + 1;
    if (rows_ > kRows) return;
    for (int k = 0; k < kParams; ++k) {
      if (k == kParams - 1 && sv == 0) break;
      const SurfBasisDir& b = k == kParams - 1 ? vb_[3 * (row0_ - 1) + kHi] : vb_[3 * row0_ + k];
      const int c0 = b.span - b.degree;
      for (int r = 0; r < rows_; ++r) {
        const typename S::Entry* entries = grid_.GetRow(first_ + r) + c0;
        H line = Form::Zero();
        for (int c = 0; c <= b.degree; ++c) line += b.basis[c] * Form::Get(entries[c]);
        lines_[r][k] = line;
      }
    }
  }

  V3 At(std::int32_t col, CellAt cu, std::int32_t row, CellAt cv) const {
    const SurfBasisDir& bu = ub_[3 * col + cu];
    if (rows_ > kRows) {
      SurfBasis b;
      b.u = bu;
      b.v = vb_[3 * row + cv];
      return Form::Cart(SurfPoint(grid_, b));
    }
    const int k = row < row0_ ? kParams - 1 : 3 * (row - row0_) + cv;
    const int r0 = bu.span - bu.degree - first_;
    H sum = Form::Zero();
    for (int a = 0; a <= bu.degree; ++a) sum += bu.basis[a] * lines_[r0 + a][k];
    return Form::Cart(sum);
  }

 private:
  // Control rows a span's points read at most (more: each point summed
  // whole), and V parameters: three per cell row, then the row below's top.
  static constexpr int kRows = 12;
  static constexpr int kParams = 13;
  const typename S::Grid& grid_;
  const DynamicArray<SurfBasisDir>& ub_;
  const DynamicArray<SurfBasisDir>& vb_;
  std::int32_t row0_;
  std::int32_t first_ = 0;
  std::int32_t rows_ = 0;
  H lines_[kRows][kParams];
};

// Basis records at every cell's ends and middle: entry 3 i + at.
bool FillCellBasis(DynamicArray<SurfBasisDir>& out, const BKnot<double>& knots,
                   const DynamicArray<CellRange>& cells) {
  if (!out.SetCount(3 * cells.GetCount())) return false;
  for (std::int32_t i = 0; i < cells.GetCount(); ++i)
    for (CellAt at : {kLo, kHi, kMid}) FillSpanBasis(out[3 * i + at], knots, Param(cells[i], at));
  return true;
}


// The 16 grid patches of span (su, sv) row by row, with each one's first
// split and, for those that split, their edge midpoints. Corners are those
// the neighbour below or to the left takes where it has them (at the
// parameters it takes them), and edge midpoints and the turns at them are
// shared inside the span where both patches take them at the same
// parameters: each point is the one a whole-grid pass gives.
template <class Points>
void FillSpanCells(const Points& at, const DynamicArray<CellRange>& us,
                   const DynamicArray<CellRange>& vs, std::int32_t su, std::int32_t sv,
                   SurSpace* out, std::uint8_t* splits, SurTree::EdgeMids* mids) {
  const std::int32_t c0 = 4 * su, r0 = 4 * sv;
  V3 lastTop[4];
  bool lastTopTurn[4] = {false, false, false, false};
  for (int r = 0; r < 4; ++r) {
    const std::int32_t row = r0 + r;
    V3 lastRight{0, 0, 0};
    bool lastRightTurn = false;
    for (int c = 0; c < 4; ++c) {
      const std::int32_t col = c0 + c;
      SurSpace& pt = *new (&out[4 * r + c]) SurSpace();
      pt.u0 = us[col].lo;
      pt.u1 = us[col].hi;
      pt.v0 = vs[row].lo;
      pt.v1 = vs[row].hi;
      if (row == 0) {
        pt.c0 = at.At(col, kLo, row, kLo);
        pt.c1 = at.At(col, kHi, row, kLo);
      } else if (r > 0) {
        const SurSpace& below = out[4 * (r - 1) + c];
        pt.c0 = below.c3;
        pt.c1 = below.c2;
      } else {
        // The top corners of the row below, in the span below.
        pt.c0 = c > 0      ? out[c - 1].c1
                : col == 0 ? at.At(col, kLo, row - 1, kHi)
                           : at.At(col - 1, kHi, row - 1, kHi);
        pt.c1 = at.At(col, kHi, row - 1, kHi);
      }
      pt.c3 = c > 0      ? out[4 * r + c - 1].c2
              : col == 0 ? at.At(col, kLo, row, kHi)
                         : at.At(col - 1, kHi, row, kHi);
      pt.c2 = at.At(col, kHi, row, kHi);
      Finish(pt);
      const bool sharedBottom = r > 0 && SameBits(pt.v0, vs[row - 1].hi);
      const bool sharedLeft = c > 0 && SameBits(pt.u0, us[col - 1].hi);
      const V3 mb = sharedBottom ? lastTop[c] : at.At(col, kMid, row, kLo);
      const V3 mt = at.At(col, kMid, row, kHi);
      const V3 ml = sharedLeft ? lastRight : at.At(col, kLo, row, kMid);
      const V3 mr = at.At(col, kHi, row, kMid);
      const bool turnBottom = sharedBottom ? lastTopTurn[c] : Turns(pt.c0, mb, pt.c1);
      const bool turnTop = Turns(pt.c3, mt, pt.c2);
      const bool turnLeft = sharedLeft ? lastRightTurn : Turns(pt.c0, ml, pt.c3);
      const bool turnRight = Turns(pt.c1, mr, pt.c2);
      lastTop[c] = mt;
      lastTopTurn[c] = turnTop;
      lastRight = mr;
      lastRightTurn = turnRight;
      const bool measurable = Measurable(pt, mb, mt, ml, mr, 0);
      const bool splitU = measurable && Splittable(pt.u0, pt.u1) && (turnBottom || turnTop);
      const bool splitV = measurable && Splittable(pt.v0, pt.v1) && (turnLeft || turnRight);
      splits[4 * r + c] = static_cast<std::uint8_t>((splitU ? 1 : 0) | (splitV ? 2 : 0));
      mids[4 * r + c] = SurTree::EdgeMids{{mb, mt, ml, mr}, 0xf};
    }
  }
}

// The drafts of a balanced tree over the cells [cells.min.x, cells.max.x] x
// [cells.min.y, cells.max.y] below draft at, the longer side halved first;
// leaf(at, column, row) drafts each cell.
template <class Leaf>
void DraftCells(SurTree::Drafts& drafts, std::int32_t at, const Box2<int>& cells, Leaf& leaf) {
  const int k0 = cells.min.x, k1 = cells.max.x, r0 = cells.min.y, r1 = cells.max.y;
  if (k0 == k1 && r0 == r1) {
    leaf(at, k0, r0);
    return;
  }
  Box2<int> lo = cells, hi = cells;
  if (static_cast<double>(k1 - k0) >= static_cast<double>(r1 - r0)) {
    const int m = static_cast<int>(k0 + (k1 - k0) * 0.5);
    lo.max.x = m;
    hi.min.x = m + 1;
  } else {
    const int m = static_cast<int>(r0 + (r1 - r0) * 0.5);
    lo.max.y = m;
    hi.min.y = m + 1;
  }
  // Records by index throughout: every append may move the drafts.
  const std::int32_t first = drafts.GetCount();
  const SurTree::Draft blank{-1, -1, 0, 0};
  if (!drafts.Add(blank) || !drafts.Add(blank)) return;
  drafts[at].first = first;
  drafts[at].count = 2;
  DraftCells(drafts, first, lo, leaf);
  DraftCells(drafts, first + 1, hi, leaf);
}

// What the splits of one span write to: its patches (the 16 grid patches
// first), the drafts of its nodes, and how many split patches it may hold.
struct SpanWork {
  const GSur& s;
  DynamicArray<SurSpace>& patches;
  SurTree::Drafts& drafts;
  std::int32_t splitLimit;
};

// Splits patch a (depth levels below its grid patch) below draft at until
// every edge keeps within the turn. Splitting stops at a corner or edge
// midpoint that is not finite, across a width below kPatchParamFloor, at
// kPatchMaxDepth and where the span holds no more patches. decided, when not
// negative, is the patch's first split as FillSpanCells gives it, already
// measured. mids holds the edge midpoints already taken and gets all four
// when the patch is measured: children share those of the edges between
// them.
void Subdivide(SpanWork& w, std::int32_t at, std::int32_t a, SurTree::EdgeMids& mids, int depth,
               int decided) {
  bool splitU = (decided & 1) != 0, splitV = (decided & 2) != 0;
  if (decided >= 0 && !splitU && !splitV) {
    w.drafts[at].index = a;
    return;
  }
  // Copies: every append below may move the arrays.
  const SurSpace p = w.patches[a];
  const double um = (p.u0 + p.u1) / 2, vm = (p.v0 + p.v1) / 2;
  const auto mid = [&](int e, double u, double v) {
    if (!(mids.known & (1 << e))) mids.at[e] = At(w.s, u, v);
    return mids.at[e];
  };
  const V3 mb = mid(0, um, p.v0), mt = mid(1, um, p.v1);
  const V3 ml = mid(2, p.u0, vm), mr = mid(3, p.u1, vm);
  mids.known = 0xf;
  if (decided < 0) SplitsOf(splitU, splitV, p, mb, mt, ml, mr, depth);
  if (!splitU && !splitV) {
    w.drafts[at].index = a;
    return;
  }
  struct Child {
    double u0, u1, v0, v1;
    V3 c0, c1, c2, c3;
  };
  Child kids[4];
  int n = 0;
  if (splitU && splitV) {
    const V3 mc = At(w.s, um, vm);
    kids[n++] = {p.u0, um, p.v0, vm, p.c0, mb, mc, ml};
    kids[n++] = {um, p.u1, p.v0, vm, mb, p.c1, mr, mc};
    kids[n++] = {p.u0, um, vm, p.v1, ml, mc, mt, p.c3};
    kids[n++] = {um, p.u1, vm, p.v1, mc, mr, p.c2, mt};
  } else if (splitU) {
    kids[n++] = {p.u0, um, p.v0, p.v1, p.c0, mb, mt, p.c3};
    kids[n++] = {um, p.u1, p.v0, p.v1, mb, p.c1, p.c2, mt};
  } else {
    kids[n++] = {p.u0, p.u1, p.v0, vm, p.c0, p.c1, mr, ml};
    kids[n++] = {p.u0, p.u1, vm, p.v1, ml, mr, p.c2, p.c3};
  }
  const std::int32_t first = w.drafts.GetCount();
  const SurTree::Draft blank{-1, -1, 0, 0};
  int made = 0;
  for (int i = 0; i < n; ++i)
    if (!w.drafts.Add(blank)) n = i;
  w.drafts[at].split = a;
  w.drafts[at].first = first;
  // The edges between the children, each taken by the first child beside
  // it: {child, its edge, earlier child, that child's edge}, edges bottom,
  // top, left, right.
  struct Share {
    int kid, edge, from, fromEdge;
  };
  static constexpr Share kBoth[] = {{1, 2, 0, 3}, {2, 0, 0, 1}, {3, 2, 2, 3}, {3, 0, 1, 1}};
  static constexpr Share kAcrossU[] = {{1, 2, 0, 3}};
  static constexpr Share kAcrossV[] = {{1, 0, 0, 1}};
  const Share* shares = splitU && splitV ? kBoth : splitU ? kAcrossU : kAcrossV;
  const int shareCount = splitU && splitV ? 4 : 1;
  SurTree::EdgeMids kidMids[4];
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < shareCount; ++k) {
      const Share& h = shares[k];
      if (h.kid != i || !(kidMids[h.from].known & (1 << h.fromEdge))) continue;
      kidMids[i].at[h.edge] = kidMids[h.from].at[h.fromEdge];
      kidMids[i].known |= static_cast<std::uint8_t>(1 << h.edge);
    }
    SurSpace c;
    c.u0 = kids[i].u0;
    c.u1 = kids[i].u1;
    c.v0 = kids[i].v0;
    c.v1 = kids[i].v1;
    c.c0 = kids[i].c0;
    c.c1 = kids[i].c1;
    c.c2 = kids[i].c2;
    c.c3 = kids[i].c3;
    Finish(c);
    if (w.patches.GetCount() - kCellsPerSpan >= w.splitLimit || !w.patches.Add(c)) break;
    ++made;
    Subdivide(w, first + i, w.patches.GetCount() - 1, kidMids[i], depth + 1, -1);
  }
  w.drafts[at].count = made;
}

// Fills top and block[0 .. drafts - 2] from the drafts (draft 0 is top, a
// later draft d is block[d - 1]); leaf(draft, node) sets a leaf's index and
// box, splitBox(patch) gives a split patch's corner box. Children come after
// their parent: from the last draft up, every child's box is known when its
// parent's is made.
template <class Leaf, class SplitBox>
void FillNodes(const SurTree::Drafts& drafts, SurTree::Node& top, SurTree::Node* block,
               const Leaf& leaf, const SplitBox& splitBox) {
  for (std::int32_t i = drafts.GetCount() - 1; i >= 0; --i) {
    const SurTree::Draft& d = drafts[i];
    SurTree::Node& node = i == 0 ? top : block[i - 1];
    SurTree::Node* kids = d.count > 0 ? block + (d.first - 1) : nullptr;
    node.index = d.index;
    if (d.index != -1) {
      leaf(d, node);
    } else if (d.split >= 0) {
      // A split patch: its corner box, grown by each child's.
      node.box = splitBox(d.split);
      for (std::int32_t k = 0; k < d.count; ++k) Extend(node.box, kids[k].box);
    } else if (d.count > 0) {
      // Above the grid: the first half's box with the second's bounds.
      node.box = kids[0].box;
      if (d.count > 1 && kids[1].box.IsValid()) {
        if (node.box.IsValid())
          Grow(node.box, kids[1].box.min);
        else
          StartBox(node.box, kids[1].box.min);
        Grow(node.box, kids[1].box.max);
      }
    } else {
      // A node whose children could not be drafted: the box of a new node
      // (a reused one keeps nothing of its last tree).
      node.box = Box3<double>();
    }
    SetSphere(node);
    if (d.count > 0)
      node.children.Lend(kids, d.count, nullptr);
    else if (node.children.GetCount() > 0)
      node.children.Clear();
  }
}

// A span's box from its control points grows by this share of their largest
// coordinate: a point summed from them may round that far outside their
// box (a few dozen rounding errors at most).
constexpr double kHullRounding = 1e-12;


// How the points of one span along one direction are bounded: by the
// Bezier points of the span (row k of m gives the k-th from the controls
// first .. first + degree), or, for a span of zero length or one whose first
// corners are taken at the end of the span before it (rounded short of the
// span's start), by the controls first .. last that its points read.
struct SpanBound {
  bool bezier;
  std::int32_t first, last;
  double m[4][4];
};

}  // namespace

// How a tree takes its grid points, with storage kept across builds.
struct SurTree::Layout {
  enum Kind { kPoints, kBezier, kNurbs };
  Kind kind = kPoints;
  // The cells along U and V, and for a grid kind the basis records at
  // their parameters.
  DynamicArray<CellRange> us, vs;
  DynamicArray<SurfBasisDir> ub, vb;
  // Build scratch: the control points in space, the spans' boxes and the
  // drafts of the tree over the spans.
  DynamicArray<V3> rowLo, rowHi;
  DynamicArray<SpanBound> boundU, boundV;
  // UpperLeafBound's values by draft.
  DynamicArray<double> leafBounds;
  DynamicArray<Box3<double>> spanBoxes;
  Drafts drafts;
};

// One span: its stamp (as the oriented boxes'), its nodes and patches, and
// the children of its node.
struct SurTree::SpanSlot {
  std::atomic<std::uint32_t> stamp{0};
  // The span's own root: the box of its patches, its children in nodes.
  Node top;
  Node* nodes = nullptr;
  std::int32_t nodeRoom = 0;
  SurSpace* patches = nullptr;
  std::int32_t patchRoom = 0;
  // The kept oriented boxes of the split patches and their stamps, in the
  // same block as the patches.
  GSurObb3* obbs = nullptr;
  std::atomic<std::uint32_t>* obbStamps = nullptr;
  // The split patches in patches, and the grid patches made (16, or 0
  // without room).
  std::int32_t patchCount = 0;
  std::int32_t cells = 0;
  ~SpanSlot() {
    top.children.Clear();
    MemFree(nodes);
    MemFree(patches);
  }
};

namespace {


// The bounds of every span of one direction.
bool FillSpanBounds(DynamicArray<SpanBound>& out, const BKnot<double>& k,
                    const DynamicArray<SurfBasisDir>& basis, const DynamicArray<CellRange>& cells,
                    std::int32_t spans) {
  const int p = k.degree;
  if (p > 3 || !out.SetCount(spans)) return false;
  for (std::int32_t sp = 0; sp < spans; ++sp) {
    SpanBound& b = out[sp];
    ControlRange(basis, sp, b.first, b.last);
    const int s = p + sp;
    const double lo = k[s], hi = k[s + 1];
    b.bezier = lo < hi && (sp == 0 || SameBits(cells[4 * sp - 1].hi, lo));
    if (!b.bezier) continue;
    // Row r: the blossom at lo (degree - r times) and hi (r times), by de
    // Boor's steps on the coefficients of the controls.
    for (int r = 0; r <= p; ++r) {
      double d[4][4] = {};
      for (int j = 0; j <= p; ++j) d[j][j] = 1;
      for (int level = 1; level <= p; ++level) {
        const double t = level <= p - r ? lo : hi;
        for (int j = p; j >= level; --j) {
          const int i = s - p + j;
          const double alpha = (t - k[i]) / (k[i + p + 1 - level] - k[i]);
          for (int c = 0; c <= p; ++c) d[j][c] = (1 - alpha) * d[j - 1][c] + alpha * d[j][c];
        }
      }
      for (int c = 0; c <= p; ++c) {
        b.m[r][c] = d[p][c];
        if (!(d[p][c] >= 0 && d[p][c] <= 1)) b.bezier = false;
      }
    }
    if (b.bezier) b.first = s - p;
  }
  return true;
}

V3 Low(const V3& a, const V3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
V3 High(const V3& a, const V3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The box of every span of a plain or weighted grid surface s from its
// control points, grown by the rounding of a sum: per control row and span
// along V the box of the row's curve over the span (its Bezier points, or
// its controls), then per span the box of those rows' combinations (plain
// grid, Bezier in U) or of the rows themselves. False when a weight is not
// above 0 or a point is not finite (the sums then leave the box).
template <class S>
bool HullBoxes(const S& s, SurTree::Layout& l, const BKnot<double>& ku, const BKnot<double>& kv,
               std::int32_t spansU, std::int32_t spansV) {
  using Form = typename S::Form;
  using H = typename Form::V;
  const std::int32_t rows = s.grid.GetRowCount(), cols = s.grid.GetColumnCount();
  if (!l.spanBoxes.SetCount(spansU * spansV) || !l.rowLo.SetCount(rows * spansV) ||
      !l.rowHi.SetCount(rows * spansV) || !FillSpanBounds(l.boundU, ku, l.ub, l.us, spansU) ||
      !FillSpanBounds(l.boundV, kv, l.vb, l.vs, spansV))
    return false;
  for (std::int32_t r = 0; r < rows; ++r) {
    const typename S::Entry* row = s.grid.GetRow(r);
    for (std::int32_t c = 0; c < cols; ++c) {
      const H h = Form::Get(row[c]);
      if constexpr (Form::kWeighted) {
        if (!(h.w > 0) || !std::isfinite(h.w)) return false;
      }
      if (!Finite(Form::Cart(h))) return false;
    }
  }
  for (std::int32_t i = 0; i < spansU; ++i)
    if (l.boundU[i].first < 0 || l.boundU[i].last >= rows) return false;
  for (std::int32_t i = 0; i < spansV; ++i)
    if (l.boundV[i].first < 0 || l.boundV[i].last >= cols) return false;
  const int p = ku.degree, q = kv.degree;
  for (std::int32_t r = 0; r < rows; ++r) {
    const typename S::Entry* row = s.grid.GetRow(r);
    for (std::int32_t sv = 0; sv < spansV; ++sv) {
      const SpanBound& b = l.boundV[sv];
      V3 lo{0, 0, 0}, hi{0, 0, 0};
      const int n = b.bezier ? q + 1 : b.last - b.first + 1;
      for (int k = 0; k < n; ++k) {
        V3 at{0, 0, 0};
        if (b.bezier) {
          H sum = Form::Zero();
          for (int j = 0; j <= q; ++j) sum += b.m[k][j] * Form::Get(row[b.first + j]);
          at = Form::Cart(sum);
        } else {
          at = Form::Cart(Form::Get(row[b.first + k]));
        }
        lo = k == 0 ? at : Low(lo, at);
        hi = k == 0 ? at : High(hi, at);
      }
      l.rowLo[r * spansV + sv] = lo;
      l.rowHi[r * spansV + sv] = hi;
    }
  }
  for (std::int32_t sv = 0; sv < spansV; ++sv) {
    for (std::int32_t su = 0; su < spansU; ++su) {
      const SpanBound& b = l.boundU[su];
      const V3* rowLo = &l.rowLo[sv];
      const V3* rowHi = &l.rowHi[sv];
      V3 lo{0, 0, 0}, hi{0, 0, 0};
      if (b.bezier && !Form::kWeighted) {
        // A Bezier point is a combination of the rows with weights not below
        // 0 that sum to 1.
        for (int k = 0; k <= p; ++k) {
          V3 kl{0, 0, 0}, kh{0, 0, 0};
          for (int i = 0; i <= p; ++i) {
            kl += b.m[k][i] * rowLo[(b.first + i) * spansV];
            kh += b.m[k][i] * rowHi[(b.first + i) * spansV];
          }
          lo = k == 0 ? kl : Low(lo, kl);
          hi = k == 0 ? kh : High(hi, kh);
        }
      } else {
        const std::int32_t last = b.bezier ? b.first + p : b.last;
        lo = rowLo[b.first * spansV];
        hi = rowHi[b.first * spansV];
        for (std::int32_t r = b.first + 1; r <= last; ++r) {
          lo = Low(lo, rowLo[r * spansV]);
          hi = High(hi, rowHi[r * spansV]);
        }
      }
      const double m = std::max(Largest(lo), Largest(hi)) * kHullRounding;
      // The array hands out raw storage: the record is made in place first.
      Box3<double>& box = *new (&l.spanBoxes[sv * spansU + su]) Box3<double>();
      box.min = lo - V3{m, m, m};
      box.max = hi + V3{m, m, m};
      box.valid = 1;
    }
  }
  return true;
}

}  // namespace

// --- GSurObb3

void GSurObb3::Build(GSurObb3& obb, const V3 c[4], double angle) {
  // The edges are compared scaled by one power of two, exactly: squared
  // lengths of a patch far from the origin must not all overflow alike.
  const V3 edge[4] = {c[0] - c[1], c[1] - c[2], c[2] - c[3], c[3] - c[0]};
  double largest = 0;
  for (const V3& g : edge)
    if (Finite(g)) largest = std::max({largest, std::fabs(g.x), std::fabs(g.y), std::fabs(g.z)});
  const int scale = Exponent(largest);
  double e[4];
  for (int i = 0; i < 4; ++i) e[i] = Length2(ScaleDown(edge[i], scale));
  int k = e[1] > e[0] ? 1 : 0;
  if (e[2] > e[k]) k = 2;
  if (e[3] > e[k]) k = 3;
  obb.origin = c[k];
  // Scaled: the axes of a patch far from the origin must not overflow.
  obb.x = ScaledUnit(c[(k + 1) % 4] - c[k]);
  const V3 m = (c[(k + 2) % 4] + c[(k + 3) % 4]) / 2.0;
  const V3 d = ScaledUnit(m - c[k]);
  obb.z = Unit(Cross(d, obb.x));
  obb.y = Unit(Cross(obb.x, obb.z));
  for (int i = 0; i < 4; ++i) {
    const V3 r = c[i] - obb.origin;
    const V3 a{Dot(obb.x, r), Dot(obb.y, r), Dot(obb.z, r)};
    if (i == 0)
      StartBox(obb.local, a);
    else
      Grow(obb.local, a);
  }
  // Every patch takes the same turn: its tangent is worked out once.
  static const double kTanPatchTurn = std::tan(kPatchTurn);
  const double t = angle == kPatchTurn ? kTanPatchTurn : std::tan(angle);
  const V3 ext = obb.local.max - obb.local.min;
  const V3 grow{std::max(ext.y, ext.z) * t / 2, std::max(ext.x, ext.z) * t / 2,
                std::max(ext.x, ext.y) * t / 2};
  obb.local.min -= grow;
  obb.local.max += grow;
  obb.valid = 1;
}

bool GSurObb3::Near(const V3& p, double r) const {
  const V3 q = p - origin;
  const double a[3] = {Dot(x, q), Dot(y, q), Dot(z, q)};
  for (int i = 0; i < 3; ++i)
    if (!(local.min[i] - r <= a[i] && a[i] <= local.max[i] + r)) return false;
  return true;
}

void GSurObb3::Corners(V3 out[8]) const {
  const V3& lo = local.min;
  const V3& hi = local.max;
  const double xs[4] = {lo.x, hi.x, hi.x, lo.x};
  const double ys[4] = {lo.y, lo.y, hi.y, hi.y};
  for (int i = 0; i < 4; ++i) {
    out[i] = origin + xs[i] * x + ys[i] * y + lo.z * z;
    out[i + 4] = origin + xs[i] * x + ys[i] * y + hi.z * z;
  }
}

// --- SurSpace

void SurSpace::UpdateBox(SurSpace& p) {
  CornerBox(p);
}

GSurObb3 SurSpace::Obb() const {
  const V3 c[4] = {c0, c1, c2, c3};
  GSurObb3 obb;
  GSurObb3::Build(obb, c, kPatchTurn);
  return obb;
}

bool ChordTurnAngle(double& angle, const V3& a, const V3& b, const V3& c, double tol) {
  double cosine = 0;
  if (!ChordTurnCos(cosine, a, b, c, tol)) return false;
  angle = std::acos(cosine);
  return true;
}

// --- SurTree

namespace {

// The storage of the tree dropped last, for the next build.
std::atomic<SurTree*> spareTree{nullptr};

// Deletes the kept tree at the end of the process.
struct SpareEnd {
  ~SpareEnd() { delete spareTree.exchange(nullptr); }
} spareEnd;

// One thread's scratch for making spans.
struct SpanScratch {
  DynamicArray<SurSpace> patches;
  SurTree::Drafts drafts;
};

}  // namespace

SurTree::~SurTree() {
  // The child lists are lent from the blocks: emptied first.
  root.children.Clear();
  delete[] block_;
  delete[] slots_;
  delete layout_;
  MemFree(cells_);
  MemFree(cellStamps_);
  MemFree(obbs_);
  MemFree(obbStamps_);
}

namespace {

// Raw room for n records and a stamp each (at 0) in place of the old room;
// false, with no room, when storage runs out.
template <class T>
bool StampedRoom(T*& items, std::atomic<std::uint32_t>*& stamps, std::int32_t& room,
                 std::int32_t n) {
  MemFree(items);
  MemFree(stamps);
  room = 0;
  items = static_cast<T*>(MemAlloc(sizeof(T) * static_cast<std::size_t>(n)));
  stamps = static_cast<std::atomic<std::uint32_t>*>(
      MemAlloc(sizeof(std::atomic<std::uint32_t>) * static_cast<std::size_t>(n)));
  if (items == nullptr || stamps == nullptr) {
    MemFree(items);
    MemFree(stamps);
    items = nullptr;
    stamps = nullptr;
    return false;
  }
  for (std::int32_t i = 0; i < n; ++i) new (&stamps[i]) std::atomic<std::uint32_t>(0);
  room = n;
  return true;
}

}  // namespace

bool SurTree::ReserveSlots() {
  // Every stamp of an earlier build is below the ones of this build; when
  // the count would run out the stamps start again.
  if (build_ >= 0x7ffffff0u) {
    for (std::int32_t i = 0; i < obbCount_; ++i) obbStamps_[i].store(0, std::memory_order_relaxed);
    for (std::int32_t i = 0; i < cellRoom_; ++i) cellStamps_[i].store(0, std::memory_order_relaxed);
    for (std::int32_t i = 0; i < slotCount_; ++i) {
      slots_[i].stamp.store(0, std::memory_order_relaxed);
      for (std::int32_t k = 0; k < slots_[i].patchRoom; ++k)
        slots_[i].obbStamps[k].store(0, std::memory_order_relaxed);
    }
    build_ = 0;
  }
  ++build_;
  if (spanCount_ > slotCount_) {
    delete[] slots_;
    slots_ = new (std::nothrow) SpanSlot[static_cast<std::size_t>(spanCount_)];
    slotCount_ = slots_ != nullptr ? spanCount_ : 0;
    if (slots_ == nullptr) return false;
  }
  // Without room for the grid patches the build gives an empty tree;
  // without room for the oriented boxes every read makes its box.
  const std::int32_t n = cellCount_;
  if (n > cellRoom_ && !StampedRoom(cells_, cellStamps_, cellRoom_, n)) return false;
  if (n > obbCount_) StampedRoom(obbs_, obbStamps_, obbCount_, n);
  return true;
}

const SurSpace* SurTree::Patch(std::int32_t id) const {
  if (id < 0) return nullptr;
  if (id < cellCount_)
    return cellStamps_[id].load(std::memory_order_acquire) == 2 * build_ ? &cells_[id] : nullptr;
  const std::int32_t rel = id - cellCount_;
  const std::int32_t sp = rel >> splitBits_;
  const std::int32_t k = rel & ((std::int32_t{1} << splitBits_) - 1);
  if (sp >= spanCount_) return nullptr;
  const SpanSlot& slot = slots_[sp];
  if (slot.stamp.load(std::memory_order_acquire) != 2 * build_ || k >= slot.patchCount)
    return nullptr;
  return &slot.patches[k];
}

std::int32_t SurTree::SplitPatchCount(std::int32_t sp) const {
  const SpanSlot& slot = slots_[sp];
  if (slot.stamp.load(std::memory_order_acquire) != 2 * build_) return 0;
  return slot.patchCount;
}

std::int32_t SurTree::PatchCount() const {
  std::int32_t n = 0;
  for (std::int32_t sp = 0; sp < spanCount_; ++sp)
    if (slots_[sp].stamp.load(std::memory_order_acquire) == 2 * build_)
      n += slots_[sp].cells + slots_[sp].patchCount;
  return n;
}

void SurTree::MakeAll() const {
  for (std::int32_t sp = 0; sp < spanCount_; ++sp) OpenSpan(sp);
}

namespace {

// The kept box of patch in entry i of obbs, made by the thread that claims
// the entry; one that finds it claimed but not yet made makes its own copy.
GSurObb3 KeptObb(GSurObb3* obbs, std::atomic<std::uint32_t>* stamps, std::int32_t i,
                 const SurSpace& patch, std::uint32_t ready) {
  const std::uint32_t busy = ready - 1;
  std::atomic<std::uint32_t>& stamp = stamps[i];
  std::uint32_t seen = stamp.load(std::memory_order_acquire);
  if (seen == ready) return obbs[i];
  if (seen != busy && stamp.compare_exchange_strong(seen, busy, std::memory_order_acquire)) {
    const GSurObb3* made = new (&obbs[i]) GSurObb3(patch.Obb());
    stamp.store(ready, std::memory_order_release);
    return *made;
  }
  return patch.Obb();
}

}  // namespace

GSurObb3 SurTree::PatchObb(std::int32_t i) const {
  const std::uint32_t ready = 2 * build_;
  if (i >= 0 && i < cellCount_ && i < obbCount_) {
    // A box kept for this build belongs to a patch made in it.
    if (obbStamps_[i].load(std::memory_order_acquire) == ready) return obbs_[i];
    const SurSpace* patch = Patch(i);
    return patch != nullptr ? KeptObb(obbs_, obbStamps_, i, *patch, ready) : GSurObb3();
  }
  const SurSpace* patch = Patch(i);
  if (patch == nullptr) return GSurObb3();
  if (i < cellCount_) return patch->Obb();
  // A split patch: Patch found its span made and the entry in it.
  const std::int32_t rel = i - cellCount_;
  const SpanSlot& slot = slots_[rel >> splitBits_];
  return KeptObb(slot.obbs, slot.obbStamps, rel & ((std::int32_t{1} << splitBits_) - 1), *patch,
                 ready);
}

const SurTree::Node* SurTree::MadeSpan(const Node& n) const {
  const std::int32_t sp = kSpanMark - n.index;
  if (sp >= spanCount_ || slots_[sp].stamp.load(std::memory_order_acquire) != 2 * build_)
    return &n;
  return &slots_[sp].top;
}

const SurTree::Node& SurTree::Open(const Node& n) const {
  if (!IsSpan(n) || kSpanMark - n.index >= spanCount_) return n;
  return OpenSpan(kSpanMark - n.index);
}

const SurTree::Node& SurTree::OpenSpan(std::int32_t sp) const {
  SpanSlot& slot = slots_[sp];
  const std::uint32_t ready = 2 * build_, busy = ready - 1;
  std::uint32_t seen = slot.stamp.load(std::memory_order_acquire);
  while (seen != ready) {
    if (seen == busy) {
      // Another thread makes it: a span takes microseconds.
      std::this_thread::yield();
      seen = slot.stamp.load(std::memory_order_acquire);
    } else if (slot.stamp.compare_exchange_weak(seen, busy, std::memory_order_acquire)) {
      MakeSpan(sp);
      slot.stamp.store(ready, std::memory_order_release);
      break;
    }
  }
  return slot.top;
}


Box3<double> SurTree::MakeSpan(std::int32_t sp) const {
  SpanSlot& slot = slots_[sp];
  slot.patchCount = 0;
  slot.cells = 0;
  slot.top.children.Clear();
  slot.top.index = -1;
  slot.top.box = Box3<double>();
  slot.top.bubble = Bubble3<double>();
  // One per thread; a span is never made while its thread makes another.
  static thread_local ThreadLocal<SpanScratch> scratch;
  DynamicArray<SurSpace>& patches = scratch->patches;
  Drafts& drafts = scratch->drafts;
  const Layout& l = *layout_;
  const std::int32_t su = sp % spansU_, sv = sp / spansU_;
  std::uint8_t splits[kCellsPerSpan];
  EdgeMids mids[kCellsPerSpan];
  // Sixteen drafts and patches a span, a few more where it splits.
  if (!patches.SetCount(kCellsPerSpan) || !drafts.SetCount(2 * kCellsPerSpan + 16) ||
      !drafts.SetCount(1))
    return Box3<double>();
  const GSur& s = *surface_;
  if (l.kind == Layout::kBezier)
    FillSpanCells(GridCellPoints<BezierSurface>(static_cast<const BezierSurface&>(s), l.ub, l.vb, su, sv),
                  l.us, l.vs, su, sv, &patches[0], splits, mids);
  else if (l.kind == Layout::kNurbs)
    FillSpanCells(GridCellPoints<NurbsSurface>(static_cast<const NurbsSurface&>(s), l.ub, l.vb, su, sv),
                  l.us, l.vs, su, sv, &patches[0], splits, mids);
  else
    FillSpanCells(PointCellPoints(s, l.us, l.vs), l.us, l.vs, su, sv, &patches[0], splits, mids);
  drafts[0] = Draft{-1, -1, 0, 0};
  SpanWork work{s, patches, drafts, splitBits_ > 0 ? std::int32_t{1} << splitBits_ : 0};
  const auto leaf = [&](std::int32_t at, int k, int r) {
    const std::int32_t a = 4 * r + k;
    Subdivide(work, at, a, mids[a], 0, splits[a]);
  };
  Box2<int> cells;
  cells.SetPoint({0, 0});
  cells.Add({3, 3});
  DraftCells(drafts, 0, cells, leaf);
  // The nodes below the span's own and the patches, in the slot's storage
  // when it is large enough (an earlier build's nodes are filled again).
  // The nodes own nothing (their lists are lent), so the storage goes back
  // without their ends.
  const std::int32_t nodeCount = drafts.GetCount() - 1;
  const std::int32_t patchCount = patches.GetCount() - kCellsPerSpan;
  if (nodeCount > slot.nodeRoom) {
    MemFree(slot.nodes);
    slot.nodes = static_cast<Node*>(MemAlloc(sizeof(Node) * static_cast<std::size_t>(nodeCount)));
    slot.nodeRoom = slot.nodes != nullptr ? nodeCount : 0;
    for (std::int32_t i = 0; i < slot.nodeRoom; ++i) new (&slot.nodes[i]) Node();
  }
  if (patchCount > slot.patchRoom) {
    // One block: the patches, their oriented boxes, the boxes' stamps.
    MemFree(slot.patches);
    const std::size_t n = static_cast<std::size_t>(patchCount);
    void* block = MemAlloc((sizeof(SurSpace) + sizeof(GSurObb3) + sizeof(std::uint32_t)) * n);
    slot.patches = static_cast<SurSpace*>(block);
    slot.obbs = block != nullptr ? reinterpret_cast<GSurObb3*>(slot.patches + n) : nullptr;
    slot.obbStamps = block != nullptr
                         ? reinterpret_cast<std::atomic<std::uint32_t>*>(slot.obbs + n)
                         : nullptr;
    for (std::int32_t k = 0; block != nullptr && k < patchCount; ++k)
      new (&slot.obbStamps[k]) std::atomic<std::uint32_t>(0);
    slot.patchRoom = block != nullptr ? patchCount : 0;
  }
  if (slot.nodes == nullptr || (patchCount > 0 && slot.patches == nullptr)) return Box3<double>();
  // The grid patches by number, the split ones in the slot.
  if (patchCount > 0)
    std::memcpy(static_cast<void*>(slot.patches), &patches[kCellsPerSpan],
                sizeof(SurSpace) * static_cast<std::size_t>(patchCount));
  const std::int32_t rowBase = 4 * sv, colBase = 4 * su;
  const std::uint32_t ready = 2 * build_;
  for (int a = 0; a < kCellsPerSpan; ++a) {
    const std::int32_t id = (rowBase + a / 4) * columns_ + colBase + a % 4;
    std::memcpy(static_cast<void*>(&cells_[id]), &patches[a], sizeof(SurSpace));
    cellStamps_[id].store(ready, std::memory_order_release);
  }
  slot.cells = kCellsPerSpan;
  const std::int32_t splitBase = cellCount_ + (sp << splitBits_) - kCellsPerSpan;
  const auto leafOf = [&](const Draft& d, Node& node) {
    const std::int32_t a = d.index;
    node.index = a < kCellsPerSpan ? (rowBase + a / 4) * columns_ + colBase + a % 4 : splitBase + a;
    node.box = patches[a].box;
  };
  const auto splitBox = [&](std::int32_t a) { return patches[a].box; };
  FillNodes(drafts, slot.top, slot.nodes, leafOf, splitBox);
  slot.patchCount = patchCount;
  // The largest leaf sphere of the spans made, raised before the span is
  // published: the bits of doubles not below 0 order as the doubles.
  double largest = 0;
  for (std::int32_t i = 0; i < nodeCount; ++i)
    if (slot.nodes[i].index >= 0) largest = std::max(largest, slot.nodes[i].bubble.radius);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(largest);
  std::uint64_t seen = madeLeafRadius_.load(std::memory_order_relaxed);
  while (seen < bits && !madeLeafRadius_.compare_exchange_weak(seen, bits, std::memory_order_relaxed)) {
  }
  return slot.top.box;
}

void SurTree::Reset() {
  root.children.Clear();
  root.index = -1;
  root.box = Box3<double>();
  root.bubble = Bubble3<double>();
  leafRadius = 0;
  madeLeafRadius_.store(0, std::memory_order_relaxed);
  boundCount_ = 0;
  surface_ = nullptr;
  columns_ = spansU_ = spanCount_ = cellCount_ = splitBits_ = 0;
}

void SurTree::Drop(SurTree* t) {
  if (t != nullptr) delete spareTree.exchange(t);
}

SurTree* SurTree::Build(const GSur& s) {
  SurTree* tree = spareTree.exchange(nullptr);
  if (tree != nullptr)
    tree->Reset();
  else
    tree = new SurTree;
  if (tree->layout_ == nullptr) tree->layout_ = new (std::nothrow) Layout;
  Layout* l = tree->layout_;
  const BKnot<double>& ku = s.knotU;
  const BKnot<double>& kv = s.knotV;
  const int p = ku.degree, q = kv.degree;
  if (l == nullptr || p < 0 || q < 0) return tree;
  const std::int32_t spansU = ku.GetCount() - 2 * p - 1, spansV = kv.GetCount() - 2 * q - 1;
  if (spansU <= 0 || spansV <= 0 || spansU > (1 << 20) / 4 || spansV > (1 << 20) / 4) return tree;
  const std::int32_t cols = 4 * spansU, rws = 4 * spansV;
  const std::int64_t total = std::int64_t{cols} * rws;
  if (total > INT32_MAX / 4 || !l->us.SetCount(cols) || !l->vs.SetCount(rws)) return tree;
  const auto cellsOf = [](DynamicArray<CellRange>& cells, const BKnot<double>& k, int degree,
                          std::int32_t spans) {
    for (std::int32_t sp = 0; sp < spans; ++sp) {
      const double a = k[degree + sp], b = k[degree + sp + 1], d = (b - a) * 0.25;
      for (int i = 0; i < 4; ++i) {
        CellRange& c = cells[4 * sp + i];
        c.lo = a + i * d;
        c.hi = std::min(b, a + (i + 1) * d);
        c.mid = (c.lo + c.hi) / 2;
      }
    }
  };
  cellsOf(l->us, ku, p, spansU);
  cellsOf(l->vs, kv, q, spansV);
  tree->surface_ = &s;
  tree->columns_ = cols;
  tree->spansU_ = spansU;
  tree->spanCount_ = spansU * spansV;
  tree->cellCount_ = static_cast<std::int32_t>(total);
  // As many bits for a span's split patches as the numbers leave room for.
  int bits = 20;
  while (bits > 0 &&
         (std::int64_t{tree->spanCount_} << bits) > std::int64_t{INT32_MAX} - tree->cellCount_)
    --bits;
  tree->splitBits_ = bits;
  if (!tree->ReserveSlots()) {
    tree->Reset();
    return tree;
  }
  // The grid's own sums where they serve, else the surface's PointAt; the
  // spans' boxes from the control points where they bound the sums, else
  // from the patches, every span made now.
  const auto gridKind = [&](auto* kind, Layout::Kind k) {
    using S = std::remove_pointer_t<decltype(kind)>;
    if (typeid(s) != typeid(S)) return false;
    const S& g = static_cast<const S&>(s);
    if (!KnotsServe(ku, g.grid.GetRowCount()) || !KnotsServe(kv, g.grid.GetColumnCount()) ||
        !FillCellBasis(l->ub, ku, l->us) || !FillCellBasis(l->vb, kv, l->vs))
      return false;
    l->kind = k;
    return true;
  };
  l->kind = Layout::kPoints;
  bool hull = false;
  if (gridKind(static_cast<BezierSurface*>(nullptr), Layout::kBezier))
    hull = HullBoxes(static_cast<const BezierSurface&>(s), *l, ku, kv, spansU, spansV);
  else if (gridKind(static_cast<NurbsSurface*>(nullptr), Layout::kNurbs))
    hull = HullBoxes(static_cast<const NurbsSurface&>(s), *l, ku, kv, spansU, spansV);
  const std::int32_t spans = tree->spanCount_;
  if (!hull) {
    if (!l->spanBoxes.SetCount(spans)) {
      tree->Reset();
      return tree;
    }
    const std::uint32_t ready = 2 * tree->build_;
    for (std::int32_t sp = 0; sp < spans; ++sp) {
      new (&l->spanBoxes[sp]) Box3<double>(tree->MakeSpan(sp));
      tree->slots_[sp].stamp.store(ready, std::memory_order_release);
    }
  }
  // The tree over the spans: a balanced tree has about twice as many
  // nodes.
  Drafts& drafts = l->drafts;
  if (!drafts.SetCount(static_cast<std::int32_t>(
          std::min<std::int64_t>(INT32_MAX / 4, 2 * std::int64_t{spans} + 16))) ||
      !drafts.SetCount(1))
    return tree;
  drafts[0] = Draft{-1, -1, 0, 0};
  const auto spanLeaf = [&](std::int32_t at, int su, int sv) {
    drafts[at].index = kSpanMark - (sv * spansU + su);
  };
  Box2<int> cells;
  cells.SetPoint({0, 0});
  cells.Add({spansU - 1, spansV - 1});
  DraftCells(drafts, 0, cells, spanLeaf);
  // One block for every node below the root, the last build's when large
  // enough; without it the root keeps no children and an invalid box, which
  // every walk passes over.
  const std::int32_t n = drafts.GetCount();
  if (n - 1 > tree->blockCount_) {
    tree->root.children.Clear();
    delete[] tree->block_;
    tree->block_ = new (std::nothrow) Node[n - 1];
    tree->blockCount_ = tree->block_ != nullptr ? n - 1 : 0;
    if (tree->block_ == nullptr) {
      tree->root.box.Invalidate();
      return tree;
    }
  }
  double largest = 0;
  const auto leafOf = [&](const Draft& d, Node& node) {
    node.box = l->spanBoxes[kSpanMark - d.index];
    node.bubble.SetFromBox(node.box, 6);
    largest = std::max(largest, node.bubble.radius);
  };
  const auto noSplit = [](std::int32_t) { return Box3<double>(); };
  FillNodes(drafts, tree->root, tree->block_, leafOf, noSplit);
  tree->leafRadius = largest;
  // Per draft the largest span sphere below it, children after parents.
  if (l->leafBounds.SetCount(n)) {
    for (std::int32_t i = n - 1; i >= 0; --i) {
      const Draft& d = drafts[i];
      const Node& node = i == 0 ? tree->root : tree->block_[i - 1];
      double bound = d.index != -1 ? node.bubble.radius : 0;
      for (std::int32_t k = 0; k < d.count; ++k)
        bound = std::max(bound, l->leafBounds[d.first + k]);
      l->leafBounds[i] = bound;
    }
    tree->boundCount_ = n;
  }
  return tree;
}

double SurTree::UpperLeafBound(const Node* n) const {
  const std::int32_t i = n == &root ? 0 : static_cast<std::int32_t>(n - block_) + 1;
  return i >= 0 && i < boundCount_ ? layout_->leafBounds[i] : leafRadius;
}

void SurTree::CollectBoxHits(DynamicArray<IdT<double>>& out, const Box3<double>& box,
                             double tol) const {
  CollectBoxHits(root, out, box, tol);
}

void SurTree::CollectBoxHits(const Node& node, DynamicArray<IdT<double>>& out,
                             const Box3<double>& box, double tol) const {
  const auto meets = [&](const Box3<double>& b) {
    if (!b.IsValid()) return false;
    for (int i = 0; i < 3; ++i)
      if (b.min[i] - tol > box.max[i] || box.min[i] - tol > b.max[i]) return false;
    return true;
  };
  // A span is tried by its control points' box, then, made, by its own.
  const Node* at = Made(node);
  if (!meets(at->box)) return;
  if (IsSpan(*at)) {
    at = &Open(*at);
    if (!meets(at->box)) return;
  }
  const Box3<double>& b = at->box;
  if (!IsPatchLeaf(*at) || at->index == -1) {
    for (const Node* child : at->children) CollectBoxHits(*child, out, box, tol);
    return;
  }
  const V3 c = (b.min + b.max) / 2.0 - (box.min + box.max) / 2.0;
  out.Add(IdT<double>{at->index, Length2(c)});
}

int SurTree::CollectPairs(DynamicArray<BBpair>& pairs, const Node& other, double tol) const {
  CollectPairs(pairs, root, other, tol);
  return pairs.GetCount();
}

void SurTree::CollectPairs(DynamicArray<BBpair>& pairs, const Node& a, const Node& b,
                           double tol) const {
  const auto near = [&](const Node& n) {
    return n.bubble.radius + b.bubble.radius + tol >= Length(n.bubble.centre - b.bubble.centre);
  };
  // A span is tried by its control points' sphere, then, opened, by its own.
  const Node* at = Made(a);
  if (!near(*at)) return;
  const bool aLeaf = IsPatchLeaf(*at);
  if (!aLeaf && (at->bubble.radius > b.bubble.radius || b.IsLeaf())) {
    if (IsSpan(*at)) {
      at = &Open(*at);
      if (!near(*at)) return;
    }
    for (const Node* child : at->children) CollectPairs(pairs, *child, b, tol);
  } else if (aLeaf && b.IsLeaf()) {
    pairs.Add(BBpair{at->index, b.index});
  } else {
    for (const Node* child : b.children) CollectPairs(pairs, *at, *child, tol);
  }
}

const SurTree* GetSurSpace(const GSur& s) {
  if (s.tree.Get() == nullptr) s.tree.Set(SurTree::Build(s));
  return s.tree.Get();
}
