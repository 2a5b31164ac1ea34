#include "surface/SurTree.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "base/Heap.h"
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

// Surface points at the grid cells' ends and middles, a cell row at a time
// (Row, then At in that row). A plain Bezier or NURBS surface is summed
// here as its PointAt sums it (GridCellPoints): from basis records made
// once per parameter value and, for the cell row, each control row's sum
// across V at each V parameter of the row; the same products and sums in
// the same order, hence the same bits, at a fraction of the work. Any other
// surface (one whose PointAt is its own included) is asked point by point
// (PointCellPoints).
class PointCellPoints {
 public:
  PointCellPoints(const GSur& s, const DynamicArray<CellRange>& us,
                  const DynamicArray<CellRange>& vs)
      : s_(s), us_(us), vs_(vs) {}
  void Row(std::int32_t) {}
  V3 At(std::int32_t col, CellAt cu, std::int32_t row, CellAt cv) const {
    return ::At(s_, Param(us_[col], cu), Param(vs_[row], cv));
  }

 private:
  const GSur& s_;
  const DynamicArray<CellRange>& us_;
  const DynamicArray<CellRange>& vs_;
};

template <class S>
class GridCellPoints {
 public:
  using Form = typename S::Form;
  using H = typename Form::V;

  // Ready() false where the knots do not serve the grid or storage runs out.
  GridCellPoints(const S& s, const DynamicArray<CellRange>& us, const DynamicArray<CellRange>& vs)
      : grid_(s.grid) {
    ready_ = KnotsServe(s.knotU, grid_.GetRowCount()) &&
             KnotsServe(s.knotV, grid_.GetColumnCount()) && Fill(ub_, s.knotU, us) &&
             Fill(vb_, s.knotV, vs) && lines_.SetCount(3 * grid_.GetRowCount());
  }
  bool Ready() const { return ready_; }

  void Row(std::int32_t row) {
    for (CellAt cv : {kLo, kHi, kMid}) {
      const SurfBasisDir& b = vb_[3 * row + cv];
      const int c0 = b.span - b.degree;
      for (std::int32_t r = 0; r < grid_.GetRowCount(); ++r) {
        const typename S::Entry* entries = grid_.GetRow(r) + c0;
        H line = Form::Zero();
        for (int c = 0; c <= b.degree; ++c) line += b.basis[c] * Form::Get(entries[c]);
        lines_[3 * r + cv] = line;
      }
    }
  }

  V3 At(std::int32_t col, CellAt cu, std::int32_t, CellAt cv) const {
    const SurfBasisDir& b = ub_[3 * col + cu];
    const int r0 = b.span - b.degree;
    H sum = Form::Zero();
    for (int a = 0; a <= b.degree; ++a) sum += b.basis[a] * lines_[3 * (r0 + a) + cv];
    return Form::Cart(sum);
  }

 private:
  static bool Fill(DynamicArray<SurfBasisDir>& out, const BKnot<double>& knots,
                   const DynamicArray<CellRange>& cells) {
    if (!out.SetCount(3 * cells.GetCount())) return false;
    for (std::int32_t i = 0; i < cells.GetCount(); ++i)
      for (CellAt at : {kLo, kHi, kMid}) FillSpanBasis(out[3 * i + at], knots, Param(cells[i], at));
    return true;
  }

  const typename S::Grid& grid_;
  DynamicArray<SurfBasisDir> ub_;
  DynamicArray<SurfBasisDir> vb_;
  // Row r's sum across V at the cell row's parameter cv: entry 3 r + cv.
  DynamicArray<H> lines_;
  bool ready_ = false;
};

// The grid patches row by row, as they are stored, with each grid patch's
// first split. The edge midpoints, and the turn at them, are shared with
// the neighbour across the edge where both take them at the same
// parameters.
template <class Points>
void FillGrid(SurTree& tree, Points& at, const DynamicArray<CellRange>& us,
              const DynamicArray<CellRange>& vs, DynamicArray<V3>& lastTop,
              DynamicArray<std::uint8_t>& lastTopTurn, DynamicArray<std::uint8_t>& splits,
              DynamicArray<SurTree::GridMids>& mids) {
  const std::int32_t cols = us.GetCount(), rws = vs.GetCount();
  for (std::int32_t row = 0; row < rws; ++row) {
    at.Row(row);
    V3 lastRight{0, 0, 0};
    bool lastRightTurn = false;
    for (std::int32_t col = 0; col < cols; ++col) {
      // The array hands out raw storage: the record is made in place first.
      SurSpace& pt = *new (&tree.patches[row * cols + col]) SurSpace();
      pt.u0 = us[col].lo;
      pt.u1 = us[col].hi;
      pt.v0 = vs[row].lo;
      pt.v1 = vs[row].hi;
      if (row == 0) {
        pt.c0 = at.At(col, kLo, row, kLo);
        pt.c1 = at.At(col, kHi, row, kLo);
      } else {
        const SurSpace& below = tree.patches[(row - 1) * cols + col];
        pt.c0 = below.c3;
        pt.c1 = below.c2;
      }
      pt.c3 = col == 0 ? at.At(col, kLo, row, kHi) : tree.patches[row * cols + col - 1].c2;
      pt.c2 = at.At(col, kHi, row, kHi);
      Finish(pt);
      const bool sharedBottom = row > 0 && SameBits(pt.v0, vs[row - 1].hi);
      const bool sharedLeft = col > 0 && SameBits(pt.u0, us[col - 1].hi);
      const V3 mb = sharedBottom ? lastTop[col] : at.At(col, kMid, row, kLo);
      const V3 mt = at.At(col, kMid, row, kHi);
      const V3 ml = sharedLeft ? lastRight : at.At(col, kLo, row, kMid);
      const V3 mr = at.At(col, kHi, row, kMid);
      const bool turnBottom = sharedBottom ? lastTopTurn[col] != 0 : Turns(pt.c0, mb, pt.c1);
      const bool turnTop = Turns(pt.c3, mt, pt.c2);
      const bool turnLeft = sharedLeft ? lastRightTurn : Turns(pt.c0, ml, pt.c3);
      const bool turnRight = Turns(pt.c1, mr, pt.c2);
      lastTop[col] = mt;
      lastTopTurn[col] = turnTop ? 1 : 0;
      lastRight = mr;
      lastRightTurn = turnRight;
      const bool measurable = Measurable(pt, mb, mt, ml, mr, 0);
      const bool splitU = measurable && Splittable(pt.u0, pt.u1) && (turnBottom || turnTop);
      const bool splitV = measurable && Splittable(pt.v0, pt.v1) && (turnLeft || turnRight);
      splits[row * cols + col] = static_cast<std::uint8_t>((splitU ? 1 : 0) | (splitV ? 2 : 0));
      // Without room the patch's split takes its midpoints again.
      if (splitU || splitV) mids.Add(SurTree::GridMids{row * cols + col, {{mb, mt, ml, mr}, 0xf}});
    }
  }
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

}  // namespace

SurTree::~SurTree() {
  // The child lists are lent from the block: emptied first.
  root.children.Clear();
  delete[] block_;
  MemFree(obbs_);
  MemFree(obbStamps_);
}

void SurTree::ReserveObbs() {
  // Every stamp of an earlier build is below the ones of this build; when
  // the count would run out the stamps start again.
  if (build_ >= 0x7ffffff0u) {
    for (std::int32_t i = 0; i < obbCount_; ++i) obbStamps_[i].store(0, std::memory_order_relaxed);
    build_ = 0;
  }
  ++build_;
  const std::int32_t n = patches.GetCount();
  if (n <= obbCount_) return;
  MemFree(obbs_);
  MemFree(obbStamps_);
  obbCount_ = 0;
  obbs_ = static_cast<GSurObb3*>(MemAlloc(sizeof(GSurObb3) * static_cast<std::size_t>(n)));
  obbStamps_ = static_cast<std::atomic<std::uint32_t>*>(
      MemAlloc(sizeof(std::atomic<std::uint32_t>) * static_cast<std::size_t>(n)));
  if (obbs_ == nullptr || obbStamps_ == nullptr) {
    // Without the room every read makes its box.
    MemFree(obbs_);
    MemFree(obbStamps_);
    obbs_ = nullptr;
    obbStamps_ = nullptr;
    return;
  }
  for (std::int32_t i = 0; i < n; ++i) new (&obbStamps_[i]) std::atomic<std::uint32_t>(0);
  obbCount_ = n;
}

GSurObb3 SurTree::PatchObb(std::int32_t i) const {
  if (i < 0 || i >= patches.GetCount()) return GSurObb3();
  if (i >= obbCount_) return patches[i].Obb();
  const std::uint32_t ready = 2 * build_, busy = ready - 1;
  std::atomic<std::uint32_t>& stamp = obbStamps_[i];
  std::uint32_t seen = stamp.load(std::memory_order_acquire);
  if (seen == ready) return obbs_[i];
  if (seen != busy && stamp.compare_exchange_strong(seen, busy, std::memory_order_acquire)) {
    const GSurObb3* made = new (&obbs_[i]) GSurObb3(patches[i].Obb());
    stamp.store(ready, std::memory_order_release);
    return *made;
  }
  return patches[i].Obb();
}

void SurTree::Reset() {
  root.children.Clear();
  root.index = -1;
  root.box = Box3<double>();
  root.bubble = Bubble3<double>();
  patches.Clear();
  leafRadius = 0;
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
  std::int32_t columns = 0, rows = 0;
  DynamicArray<std::uint8_t> splits;
  BuildGrid(*tree, s, columns, rows, splits);
  if (columns > 0 && rows > 0) {
    Box2<int> cells;
    cells.SetPoint({0, 0});
    cells.Add({columns - 1, rows - 1});
    // A balanced tree over the cells has about twice as many nodes; splits
    // add a few more.
    const std::int64_t cellCount = std::int64_t{columns} * rows;
    Drafts drafts;
    if (drafts.SetCount(static_cast<std::int32_t>(std::min<std::int64_t>(
            INT32_MAX / 4, 2 * cellCount + cellCount / 8 + 16))) &&
        drafts.SetCount(1)) {
      drafts[0] = Draft{-1, -1, 0, 0};
      BuildNode(drafts, 0, *tree, columns, cells, s, &splits[0]);
      tree->leafRadius = MakeNodes(*tree, drafts);
    }
  }
  tree->ReserveObbs();
  return tree;
}

void SurTree::BuildGrid(SurTree& tree, const GSur& s, std::int32_t& columns, std::int32_t& rows,
                        DynamicArray<std::uint8_t>& splits) {
  columns = rows = 0;
  const BKnot<double>& ku = s.knotU;
  const BKnot<double>& kv = s.knotV;
  const int p = ku.degree, q = kv.degree;
  if (p < 0 || q < 0) return;
  const std::int32_t spansU = ku.GetCount() - 2 * p - 1, spansV = kv.GetCount() - 2 * q - 1;
  if (spansU <= 0 || spansV <= 0 || spansU > (1 << 20) / 4 || spansV > (1 << 20) / 4) return;
  const std::int32_t cols = 4 * spansU, rws = 4 * spansV;
  const std::int64_t total = std::int64_t{cols} * rws;
  DynamicArray<CellRange> us, vs;
  // The top midpoints of the row below and the turns at them, one per
  // column.
  DynamicArray<V3> lastTop;
  DynamicArray<std::uint8_t> lastTopTurn;
  if (total > INT32_MAX / 4 || !us.SetCount(cols) || !vs.SetCount(rws) || !lastTop.SetCount(cols) ||
      !lastTopTurn.SetCount(cols) || !splits.SetCount(static_cast<std::int32_t>(total)) ||
      !tree.patches.SetCount(static_cast<std::int32_t>(total)))
    return;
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
  tree.gridMids_.Clear();
  cellsOf(us, ku, p, spansU);
  cellsOf(vs, kv, q, spansV);
  // The grid's own sums where they serve, else the surface's PointAt.
  const auto fillFrom = [&](auto* kind) {
    using S = std::remove_pointer_t<decltype(kind)>;
    if (typeid(s) != typeid(S)) return false;
    GridCellPoints<S> at(static_cast<const S&>(s), us, vs);
    if (!at.Ready()) return false;
    FillGrid(tree, at, us, vs, lastTop, lastTopTurn, splits, tree.gridMids_);
    return true;
  };
  if (!fillFrom(static_cast<BezierSurface*>(nullptr)) &&
      !fillFrom(static_cast<NurbsSurface*>(nullptr))) {
    PointCellPoints at(s, us, vs);
    FillGrid(tree, at, us, vs, lastTop, lastTopTurn, splits, tree.gridMids_);
  }
  columns = cols;
  rows = rws;
}

void SurTree::BuildNode(Drafts& drafts, std::int32_t at, SurTree& tree, std::int32_t columns,
                        const Box2<int>& cells, const GSur& s, const std::uint8_t* splits) {
  const int k0 = cells.min.x, k1 = cells.max.x, r0 = cells.min.y, r1 = cells.max.y;
  if (k0 == k1 && r0 == r1) {
    const std::int32_t a = k0 + columns * r0;
    EdgeMids mids;
    if (splits[a] != 0) {
      const GridMids* begin = tree.gridMids_.GetCount() > 0 ? &tree.gridMids_[0] : nullptr;
      const GridMids* end = begin + tree.gridMids_.GetCount();
      const GridMids* m = std::lower_bound(
          begin, end, a, [](const GridMids& g, std::int32_t cell) { return g.cell < cell; });
      if (m != end && m->cell == a) mids = m->mids;
    }
    Subdivide(drafts, at, tree, a, s, mids, 0, splits[a]);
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
  const Draft blank{-1, -1, 0, 0};
  if (!drafts.Add(blank) || !drafts.Add(blank)) return;
  drafts[at].first = first;
  drafts[at].count = 2;
  BuildNode(drafts, first, tree, columns, lo, s, splits);
  BuildNode(drafts, first + 1, tree, columns, hi, s, splits);
}

void SurTree::Subdivide(Drafts& drafts, std::int32_t at, SurTree& tree, std::int32_t a,
                        const GSur& s, EdgeMids& mids, int depth, int decided) {
  bool splitU = (decided & 1) != 0, splitV = (decided & 2) != 0;
  if (decided >= 0 && !splitU && !splitV) {
    drafts[at].index = a;
    return;
  }
  // Copies: every append below may move the arrays.
  const SurSpace p = tree.patches[a];
  const double um = (p.u0 + p.u1) / 2, vm = (p.v0 + p.v1) / 2;
  const auto mid = [&](int e, double u, double v) {
    if (!(mids.known & (1 << e))) mids.at[e] = At(s, u, v);
    return mids.at[e];
  };
  const V3 mb = mid(0, um, p.v0), mt = mid(1, um, p.v1);
  const V3 ml = mid(2, p.u0, vm), mr = mid(3, p.u1, vm);
  mids.known = 0xf;
  if (decided < 0) SplitsOf(splitU, splitV, p, mb, mt, ml, mr, depth);
  if (!splitU && !splitV) {
    drafts[at].index = a;
    return;
  }
  struct Child {
    double u0, u1, v0, v1;
    V3 c0, c1, c2, c3;
  };
  Child kids[4];
  int n = 0;
  if (splitU && splitV) {
    const V3 mc = At(s, um, vm);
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
  const std::int32_t first = drafts.GetCount();
  const Draft blank{-1, -1, 0, 0};
  int made = 0;
  for (int i = 0; i < n; ++i)
    if (!drafts.Add(blank)) n = i;
  drafts[at].split = a;
  drafts[at].first = first;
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
  EdgeMids kidMids[4];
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
    if (!tree.patches.Add(c)) break;
    ++made;
    Subdivide(drafts, first + i, tree, tree.patches.GetCount() - 1, s, kidMids[i], depth + 1);
  }
  drafts[at].count = made;
}

double SurTree::MakeNodes(SurTree& tree, const Drafts& drafts) {
  Node& top = tree.root;
  const DynamicArray<SurSpace>& patches = tree.patches;
  if (drafts.GetCount() < 1) return 0;
  const std::int32_t n = drafts[0].count > 0 ? drafts.GetCount() : 1;
  // One block for every node below top, the last build's when large enough;
  // without it top keeps no children and an invalid box, which every walk
  // passes over.
  if (n - 1 > tree.blockCount_) {
    top.children.Clear();
    delete[] tree.block_;
    tree.block_ = new (std::nothrow) Node[n - 1];
    tree.blockCount_ = tree.block_ != nullptr ? n - 1 : 0;
    if (tree.block_ == nullptr) {
      top.box.Invalidate();
      return 0;
    }
  }
  Node* block = tree.block_;
  double leafRadius = 0;
  // Children come after their parent: from the last draft up, every child's
  // box is known when its parent's is made.
  for (std::int32_t i = n - 1; i >= 0; --i) {
    const Draft& d = drafts[i];
    // The patches come in tree order, scattered over their array: the box
    // a later draft reads is fetched ahead.
    if (i >= kFetchAhead) {
      const Draft& later = drafts[i - kFetchAhead];
      const std::int32_t at = later.index >= 0 ? later.index : later.split;
      if (at >= 0) FetchAhead(&patches[at].box);
    }
    Node& node = i == 0 ? top : block[i - 1];
    Node* kids = block + (d.first - 1);
    node.index = d.index;
    if (d.index >= 0) {
      // A leaf: its patch's corner box.
      node.box = patches[d.index].box;
    } else if (d.split >= 0) {
      // A split patch: its corner box, grown by each child's.
      node.box = patches[d.split].box;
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
    if (d.index >= 0) leafRadius = std::max(leafRadius, node.bubble.radius);
    if (d.count > 0)
      node.children.Lend(kids, d.count, nullptr);
    else
      node.children.Clear();
  }
  return leafRadius;
}

const SurTree* GetSurSpace(const GSur& s) {
  if (s.tree.Get() == nullptr) s.tree.Set(SurTree::Build(s));
  return s.tree.Get();
}
