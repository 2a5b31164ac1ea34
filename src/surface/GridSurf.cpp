#include "surface/GridSurf.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "element/Nurbs.h"
#include "geom/BSpline.h"
#include "geom/CSys.h"
#include "geom/GridRefs.h"
#include "geom/Remap.h"
#include "surface/GridElevate.h"
#include "surface/GridKnotEdit.h"
#include "surface/GridRefine.h"
#include "surface/SurfaceFromCurves.h"
#include "system/LogFile.h"

template <class E>
GridSurf<E>::~GridSurf() = default;

// --- making elements

template <class E>
Element* GridSurf<E>::Clone(Nurbs* owner) const {
  auto* s = static_cast<GridSurf*>(New(owner));
  s->CopyTrimsAndKnots(*this);
  if (!s->grid.Assign(grid)) {
    delete s;
    return nullptr;
  }
  return s;
}

template <class E>
Element* GridSurf<E>::NewTransformed(Nurbs* owner, const Frame& frame, int mode) const {
  auto* s = static_cast<GridSurf*>(Clone(owner));
  if (s == nullptr) return nullptr;
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i)
    for (std::int32_t j = 0; j < grid.GetColumnCount(); ++j)
      s->grid(i, j).SetTransformed(grid(i, j), frame, mode);
  s->UpdateBox();
  return s;
}

template <class E>
void GridSurf<E>::CopyFrom(const Element& other) {
  if (other.GetTypeId() != GetTypeId() || &other == this) return;
  const auto& o = static_cast<const GridSurf&>(other);
  CopyTrimsAndKnots(o);
  if (!grid.SetRowCount(o.grid.GetRowCount()) || !grid.SetColumnCount(o.grid.GetColumnCount()))
    return;
  // Every entry is overwritten, the grown ones included.
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i)
    for (std::int32_t j = 0; j < grid.GetColumnCount(); ++j) grid(i, j) = o.grid(i, j);
}

// --- bounds and references

template <class E>
void GridSurf<E>::UpdateBox() {
  box.min = {DBL_MAX, DBL_MAX, DBL_MAX};
  box.max = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  box.valid = 1;
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i)
    for (std::int32_t j = 0; j < grid.GetColumnCount(); ++j) box.Add(grid(i, j).Pos());
}

template <class E>
void GridSurf<E>::RemapPoints(Remap& remap) {
  if (remap.target == nullptr || remap.source == nullptr) return;
  const std::int64_t n = std::int64_t{grid.GetRowCount()} * grid.GetColumnCount();
  const int growBy = n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
  for (std::int32_t i = 0; i < grid.GetRowCount(); ++i)
    for (std::int32_t j = 0; j < grid.GetColumnCount(); ++j)
      RemapPointRef(*remap.target, grid(i, j), remap.pointMap, *remap.source, growBy);
}

template <class E>
bool GridSurf<E>::IsEqual(const Element& other) const {
  if (!GSur::IsEqual(other)) return false;
  return IsSame(grid, static_cast<const GridSurf&>(other).grid);
}

template <class E>
void GridSurf<E>::CollectFreePoints(Points<double>& table) {
  NumberFreePoints(table, grid, ClosedU() ? knotU.degree : 0, ClosedV() ? knotV.degree : 0);
}

template <class E>
void GridSurf<E>::WriteLog(const char* name, std::int32_t) const {
  AppendLogRule(name, '-', 70);
  AppendLogLine(name, Form::kWeighted ? "NSUR Mat:%d closedU %d, closedV %d, Box %d"
                                      : "BSUR Mat:%d closedU %d, closedV %d, Box %d",
                matI, knotU.LogClosedFlag(), knotV.LogClosedFlag(), static_cast<int>(box.valid));
  // Rows are the U control points, columns the V ones; the last V first.
  const std::int32_t cntU = grid.GetRowCount(), cntV = grid.GetColumnCount();
  AppendLogLine(name, "cntU[%d] cntV[%d]", cntU, cntV);
  for (std::int32_t v = cntV - 1; v >= 0; --v) {
    DynamicString<char> column;
    DumpColumn(column, grid, v);
    AppendLogLine(name, "%s", column.GetText());
  }
  knotU.Dump(name, "U");
  knotV.Dump(name, "V");
  AppendLogLine(name, "%s", "");
}

// --- stream body

template <class E>
bool GridSurf<E>::Read(MemReader& reader, double version) {
  if (!Element::Read(reader, version)) return false;
  // Loops are never stored: whatever reads is untrimmed.
  trims.Clear();
  ClearCaches();
  tree.Clear();
  if (!ReadGrid(reader)) {
    // A refused body leaves no grid that the knots would index past.
    grid.SetSize(0, 0);
    knotU.Clear();
    knotV.Clear();
    return false;
  }
  UpdateBox();
  bubble.SetFromBox(box, 6);
  BuildKnotIso(1);
  return true;
}

namespace {

// Below this a stored weight of exactly 0 is kept, as the weighted segments
// read theirs.
constexpr double kMinWeight = 1e-10;
// Above this a weight is refused: it says nothing a smaller one with the
// same ratios could not, and its homogeneous products run towards overflow.
constexpr double kMaxWeight = 1e100;

// One stored entry: point index, (weight,) UV range; refused unless the
// reference fits the model and the weight is 0 (read as the floor) or
// positive up to kMaxWeight. A negative weight lets the rational sum vanish
// inside the surface. The position is the model point's, at the weight read,
// and must stay finite in homogeneous form.
template <class E>
bool ReadEntry(MemReader& reader, E& r, const Nurbs* model) {
  std::int32_t index = 0;
  std::int32_t uv[2] = {0, 0};
  if (!reader.Read(&index, 4)) return false;
  if constexpr (PointForm<E>::kWeighted) {
    double w = 0;
    if (!reader.Read(&w, 8) || !(w >= 0 && w <= kMaxWeight)) return false;
    r.w = w == 0 ? kMinWeight : w;
  }
  if (!ReadIntPair(reader, uv)) return false;
  r.index = index;
  r.uvFirst = uv[0];
  r.uvCount = uv[1];
  r.kind = -1;
  // References outside the model's tables are refused before any position
  // is fetched through them.
  if (!RefFitsModel(r, model)) return false;
  if (model != nullptr && index >= 0) {
    const Pnt<double>& p = model->points.points[index];
    r.Store({p.x, p.y, p.z});
    const Vec4<double> h = r.PosW();
    if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z)) return false;
  }
  return true;
}

}  // namespace

template <class E>
bool GridSurf<E>::ReadGrid(MemReader& reader) {
  std::int32_t counts[2] = {0, 0};
  if (!ReadIntPair(reader, counts)) return false;
  const std::int32_t cntU = counts[0], cntV = counts[1];
  // Sizes the rest of the stream cannot hold are refused before anything is
  // reserved.
  if (cntU < 1 || cntV < 1) return false;
  // The entry count fits 64 bits; its byte count might not.
  const std::uint64_t entries = static_cast<std::uint64_t>(cntU) * static_cast<std::uint64_t>(cntV);
  if (entries > reader.Remaining() / kEntryBytes) return false;
  if (!grid.SetSize(cntU, cntV)) return false;
  for (std::int32_t i = 0; i < cntU; ++i) {
    for (std::int32_t j = 0; j < cntV; ++j) {
      // Fresh entries are free and hold zeros (the weight too) until read.
      Form::SetFree(grid(i, j), Form::Zero());
      if (!ReadEntry(reader, grid(i, j), nurbs)) return false;
    }
  }
  return ReadCurveKnots(reader, knotU, cntU) && ReadCurveKnots(reader, knotV, cntV);
}

template <class E>
bool GridSurf<E>::Write(MemWriter& writer) const {
  if (!Element::Write(writer)) return false;
  const std::int32_t counts[2] = {grid.GetRowCount(), grid.GetColumnCount()};
  if (!writer.Write(counts, sizeof counts)) return false;
  for (std::int32_t i = 0; i < counts[0]; ++i) {
    for (std::int32_t j = 0; j < counts[1]; ++j) {
      const Entry& r = grid(i, j);
      if (!writer.Write(&r.index, 4)) return false;
      if constexpr (Form::kWeighted) {
        const double w = r.Weight();
        if (!writer.Write(&w, 8)) return false;
      }
      if (!writer.Write(&r.uvFirst, 4) || !writer.Write(&r.uvCount, 4)) return false;
    }
  }
  return knotU.Write(writer) && knotV.Write(writer);
}

// --- references at cursors

template <class E>
std::int32_t GridSurf<E>::GetPointIndex(const PntTopo& at) const {
  const Ref* r = GetPointRef(at);
  return r != nullptr ? r->index : -1;
}

template <class E>
const Element::Ref* GridSurf<E>::GetPointRef(const PntTopo& at) const {
  if (at.GetMode() == 1) return GetGridRef(at.UpntI, at.VpntI);
  return BoundaryRef(at);
}

template <class E>
Element::Ref* GridSurf<E>::GetPointRefMut(const PntTopo& at) {
  return const_cast<Ref*>(static_cast<const GridSurf*>(this)->GetPointRef(at));
}

template <class E>
const Element::Ref* GridSurf<E>::GetGridRef(std::int32_t row, std::int32_t column) const {
  if (row < 0 || column < 0 || row >= grid.GetRowCount() || column >= grid.GetColumnCount())
    return nullptr;
  return &grid(row, column);
}

template <class E>
Element::Ref* GridSurf<E>::GetGridRefEdit(std::int32_t row, std::int32_t column) {
  if (row < 0 || column < 0 || row >= grid.GetRowCount() || column >= grid.GetColumnCount())
    return nullptr;
  return &grid(row, column);
}

// --- grid blocks and skinning

template <class E>
bool GridSurf<E>::CopyGridBlock(const GSur& source, Interval rows, Interval columns) {
  auto inside = [](Interval run, std::int32_t n) {
    return run.first >= 0 && run.count >= 0 && std::int64_t{run.first} + run.count <= n;
  };
  if (!inside(rows, source.GetPointCountU()) || !inside(columns, source.GetPointCountV()))
    return false;
  // Built aside, so that a block of this very grid reads unchanged entries.
  Grid block;
  if (!block.SetSize(rows.count, columns.count)) return false;
  for (std::int32_t i = 0; i < rows.count; ++i)
    for (std::int32_t j = 0; j < columns.count; ++j)
      block(i, j).CopyFrom(*source.GetGridRef(rows.first + i, columns.first + j));
  return grid.Assign(block);
}

// The constructions write knots and grid together, only on success; the
// box then comes from the control grid, which holds the surface even where
// a loft bulges beyond its sections.
template <class E>
bool GridSurf<E>::Built(bool made) {
  if (!made) return false;
  UpdateFlags();
  UpdateBox();
  return true;
}

template <class E>
bool GridSurf<E>::LoftSections(const Segs& sections, bool closed, const Vecs* startDerivs,
                               const Vecs* endDerivs) {
  if constexpr (Form::kWeighted) {
    // Derivatives are directions: weight 0 in the homogeneous system.
    using V = typename Form::V;
    DynamicArray<V> start, end;
    auto lift = [](DynamicArray<V>& to, const Vecs& from) {
      if (!to.SetCount(from.GetCount())) return false;
      for (std::int32_t i = 0; i < from.GetCount(); ++i)
        to[i] = {from[i].x, from[i].y, from[i].z, 0};
      return true;
    };
    if (startDerivs != nullptr && !lift(start, *startDerivs)) return false;
    if (endDerivs != nullptr && !lift(end, *endDerivs)) return false;
    return Built(::LoftSections(grid, knotU, knotV, sections, closed,
                                startDerivs != nullptr ? &start : nullptr,
                                endDerivs != nullptr ? &end : nullptr));
  } else {
    return Built(::LoftSections(grid, knotU, knotV, sections, closed, startDerivs, endDerivs));
  }
}

// --- knot and degree edits

template <class E>
GSur* GridSurf<E>::NewElevatedU(std::int32_t degree) const {
  return NewElevated(true, degree);
}

template <class E>
GSur* GridSurf<E>::NewElevatedV(std::int32_t degree) const {
  return NewElevated(false, degree);
}

template <class E>
GSur* GridSurf<E>::NewElevated(bool alongU, std::int32_t degree) const {
  const BKnot<double>& from = alongU ? knotU : knotV;
  // The elevation tables stop at cubics, and no degree comes down.
  if (degree > 3 || degree < from.degree || !CanEvaluate()) return nullptr;
  auto* s = static_cast<GridSurf*>(NewCopy(nurbs));
  BKnot<double>& to = alongU ? s->knotU : s->knotV;
  (alongU ? s->knotV : s->knotU).Assign(alongU ? knotV : knotU);
  bool made;
  if (degree == from.degree) {
    // The same degree: grid and knots as they are, references and all.
    to.Assign(from);
    made = s->grid.Assign(grid);
  } else {
    made = alongU ? ElevateRefGridU(s->grid, to, grid, from, degree)
                  : ElevateRefGridV(s->grid, to, grid, from, degree);
  }
  if (!made) {
    delete s;
    return nullptr;
  }
  s->UpdateFlags();
  s->UpdateBox();
  return s;
}

template <class E>
GSur* GridSurf<E>::NewWithKnots(const DynamicArray<double>* uParams,
                                const DynamicArray<double>* vParams) const {
  auto* s = static_cast<GridSurf*>(Clone(nurbs));
  if (s == nullptr) return nullptr;
  // Values outside the range or on a full run (a clamped end) insert
  // nothing; the storage grows once for the values still to come.
  if (uParams != nullptr) {
    const bool closed = s->ClosedU();
    const int n = uParams->GetCount();
    for (int i = 0; i < n; ++i) InsertKnotU(s->grid, s->knotU, closed, (*uParams)[i], n - i);
  }
  if (vParams != nullptr) {
    const bool closed = s->ClosedV();
    const int n = vParams->GetCount();
    for (int i = 0; i < n; ++i) InsertKnotV(s->grid, s->knotV, closed, (*vParams)[i], n - i);
  }
  return s;
}

template <class E>
GSur* GridSurf<E>::NewWithoutKnots(std::int32_t direction,
                                   const DynamicArray<std::int32_t>& knots) const {
  auto* s = static_cast<GridSurf*>(Clone(nurbs));
  if (s == nullptr) return nullptr;
  BKnot<double>& k = direction == 0 ? s->knotU : s->knotV;
  // From the last entry down, so that the earlier indices still hold.
  for (int i = knots.GetCount() - 1; i >= 0; --i)
    RemoveGridKnot(s->grid, k, direction == 0 ? 0 : 1, knots[i]);
  return s;
}

// Targets the grid routine cannot take (a degree outside 0 to 3, a closed
// direction or target, other end knots after the snap) change nothing.
template <class E>
void GridSurf<E>::MatchKnotsU(const BKnot<double>& target) {
  ::MatchKnotsU(grid, knotU, target);
}

template <class E>
void GridSurf<E>::MatchKnotsV(const BKnot<double>& target) {
  ::MatchKnotsV(grid, knotV, target);
}

// --- dragging

template <class E>
double GridSurf<E>::MovePointTo(const SurfTarget& drag) {
  SurfBasis b;
  if (!BasisAt(b, drag.u, drag.v)) return 0;
  const Vec p = Form::Cart(SurfPoint(grid, b));
  const Vec d = drag.target - p;
  const double dist = Length(d);
  // NaN compares false too: nothing moves.
  if (!(dist >= kDragSlack)) return 0;
  const Vec e = d / dist;
  double w = 0;
  for (int a = 0; a <= b.u.degree; ++a)
    for (int c = 0; c <= b.v.degree; ++c) {
      const double nm = b.u.basis[a] * b.v.basis[c];
      w += nm * nm;
    }
  const int r0 = b.u.span - b.u.degree, c0 = b.v.span - b.v.degree;
  // Each point moves in Cartesian space; a weight stays as it is.
  for (int a = 0; a <= b.u.degree; ++a)
    for (int c = 0; c <= b.v.degree; ++c) {
      const double nm = b.u.basis[a] * b.v.basis[c];
      grid(r0 + a, c0 + c).Translate((nm * dist / w) * e);
    }
  return dist;
}

namespace {

// The record fits a grid of n lines: its span's lines exist and its values
// number degree + 1.
bool DirFits(const SurfBasisDir& d, std::int32_t n) {
  return d.degree >= 0 && d.degree <= 3 && d.count == d.degree + 1 && d.span - d.degree >= 0 &&
         d.span < n && d.unique >= 1;
}

// Index of line i among the record's degree + 1 basis values, across the
// seam of a closed direction; above the degree when i is outside the
// support.
int BasisIndex(const SurfBasisDir& d, std::int32_t i) {
  const std::int64_t k = (std::int64_t{i} - (d.span - d.degree)) % d.unique;
  return static_cast<int>(k < 0 ? k + d.unique : k);
}

bool IsFinite(const Vec3<double>& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

template <class E>
void GridSurf<E>::MoveControlPointTo(const SurfControlTarget& drag) {
  const SurfBasis& b = drag.basis;
  const std::int32_t rows = grid.GetRowCount(), columns = grid.GetColumnCount();
  if (!DirFits(b.u, rows) || !DirFits(b.v, columns)) return;
  if (drag.row < 0 || drag.row >= rows || drag.column < 0 || drag.column >= columns) return;
  const int a = BasisIndex(b.u, drag.row), c = BasisIndex(b.v, drag.column);
  // Outside the support the record holds no value for the point.
  if (a > b.u.degree || c > b.v.degree) return;
  const Vec d = drag.target - Form::Cart(SurfPoint(grid, b));
  const double dist = Length(d);
  const Vec e = dist > 0 ? d / dist : Vec{0, 0, 0};
  const Vec move = (dist / (b.u.basis[a] * b.v.basis[c])) * e;
  // A zero basis value (the point's support ends here) makes no move.
  if (!IsFinite(move)) return;
  grid(drag.row, drag.column).Translate(move);
}

// --- seams

template <class E>
std::int32_t GridSurf<E>::ShiftSeamU(std::int32_t k) {
  return ShiftSeam(true, k);
}

template <class E>
std::int32_t GridSurf<E>::ShiftSeamV(std::int32_t k) {
  return ShiftSeam(false, k);
}

template <class E>
std::int32_t GridSurf<E>::ShiftSeam(bool alongU, std::int32_t k) {
  const std::int32_t rows = grid.GetRowCount(), columns = grid.GetColumnCount();
  const std::int32_t answer = alongU ? columns : rows;
  BKnot<double>& knots = alongU ? knotU : knotV;
  const std::int32_t lines = alongU ? rows : columns, across = alongU ? columns : rows;
  // The knots shift only for k >= 1: rows must not move without them.
  if (k < 1 || rows == 0 || columns == 0 || !KnotsServe(knots, lines) || !knots.IsPeriodic())
    return answer;
  const int p = knots.degree;
  const std::int32_t m = lines - p;
  if (m < 1) return answer;
  BKnot<double>::ShiftPeriodic(knots, k);
  for (std::int32_t j = 0; j < across; ++j) {
    auto at = [&](int i) -> Entry& { return alongU ? grid(i, j) : grid(j, i); };
    // New entry i = old entry (i + k) mod m.
    RotateCyclic(m, -(k % m), at);
    for (int i = 0; i < p; ++i) at(m + i) = at(i);
  }
  return answer;
}

// --- evaluation

template <class E>
bool GridSurf<E>::BasisAt(SurfBasis& out, double u, double v) const {
  if (!CanEvaluate()) return false;
  FillSurfBasis(out, knotU, knotV, u, v);
  return true;
}

template <class E>
void GridSurf<E>::PointAt(Vec& out, double u, double v) const {
  if (!CanEvaluate()) {
    out = {0, 0, 0};
    return;
  }
  out = Form::Cart(SurfPointAt(grid, knotU, knotV, u, v));
}

template <class E>
template <int R>
bool GridSurf<E>::DerivTable(Vec* out, double u, double v, int orderU, int orderV) const {
  if (!CanEvaluate()) {
    for (int i = 0; i < R * R; ++i) out[i] = {0, 0, 0};
    return false;
  }
  SurfBasisDerivs<R> d;
  FillSurfBasisDerivs<R>(d, knotU, knotV, u, v, orderU, orderV);
  if constexpr (Form::kWeighted) {
    typename Form::V h[R * R];
    SurfDerivTable<Entry, R>(h, grid, d);
    RationalDerivTable<R>(out, h);
  } else {
    SurfDerivTable<Entry, R>(out, grid, d);
  }
  return true;
}

template <class E>
void GridSurf<E>::DerivativesAt(Vec out[4], double u, double v) const {
  DerivTable<2>(out, u, v, 1, 1);
}

template <class E>
void GridSurf<E>::DerivativeUAt(Vec out[2], double u, double v) const {
  Vec t[4];
  DerivTable<2>(t, u, v, 1, 0);
  out[0] = t[0];
  out[1] = t[2];
}

template <class E>
void GridSurf<E>::DerivativeVAt(Vec out[2], double u, double v) const {
  Vec t[4];
  DerivTable<2>(t, u, v, 0, 1);
  out[0] = t[0];
  out[1] = t[1];
}

template <class E>
void GridSurf<E>::SecondDerivativesAt(Vec out[9], double u, double v) const {
  DerivTable<3>(out, u, v, 2, 2);
}

template <class E>
bool GridSurf<E>::PoleNormal(Vec& point, Vec& normal, double u, double v) const {
  if (IsTrimmed() || ClosedU() || ClosedV()) return false;
  const std::int32_t r = grid.GetRowCount(), c = grid.GetColumnCount();
  const std::int32_t last = c - 1;
  auto same = [](const Entry& a, const Entry& b) { return a.kind == b.kind && a.index == b.index; };
  auto rowIsPoint = [&](std::int32_t i) {
    if (grid(i, 0).index < 0) return false;
    for (std::int32_t j = 1; j < c; ++j)
      if (!same(grid(i, j), grid(i, 0))) return false;
    return true;
  };
  auto columnIsPoint = [&](std::int32_t j) {
    if (grid(0, j).index < 0) return false;
    for (std::int32_t i = 1; i < r; ++i)
      if (!same(grid(i, j), grid(0, j))) return false;
    return true;
  };
  auto P = [&](std::int32_t i, std::int32_t j) { return Form::Cart(Form::Get(grid(i, j))); };
  Vec n{0, 0, 0};
  // A direction of a single line has no neighbour line to take the normal
  // from.
  if (r >= 2 && u == knotU.StartParam() && rowIsPoint(0)) {
    point = P(0, 0);
    n = Cross(P(1, last) - P(0, last), P(1, 0) - P(0, 0));
  } else if (r >= 2 && u == knotU.EndParam() && rowIsPoint(r - 1)) {
    point = P(r - 1, 0);
    n = Cross(P(r - 1, 0) - P(r - 2, 0), P(r - 1, last) - P(r - 2, last));
  } else if (c >= 2 && v == knotV.StartParam() && columnIsPoint(0)) {
    point = P(0, 0);
    n = Cross(P(0, 1) - P(0, 0), P(r - 1, 1) - P(r - 1, 0));
  } else if (c >= 2 && v == knotV.EndParam() && columnIsPoint(last)) {
    point = P(0, last);
    n = Cross(P(r - 1, last) - P(r - 1, last - 1), P(0, last) - P(0, last - 1));
  } else {
    return false;
  }
  normal = Unit(n);
  return true;
}

template <class E>
bool GridSurf<E>::NormalAt(Vec& point, Vec& normal, double u, double v) const {
  normal = {0, 0, 0};
  if (!CanEvaluate()) return false;
  if (PoleNormal(point, normal, u, v)) return true;
  Vec d[4];
  DerivTable<2>(d, u, v, 1, 1);
  point = d[0];
  // The plain kind crosses unit tangents, the weighted kind the derivatives
  // as they come.
  const Vec n = Form::kWeighted ? Cross(d[1], d[2]) : Cross(Unit(d[1]), Unit(d[2]));
  const double length = Length(n);
  if (!(length > kNormalSlack)) return false;
  normal = n / length;
  return true;
}

template <class E>
void GridSurf<E>::HashGrid(std::uint32_t& hash) const {
  HashGridRefs(grid, hash);
}

template class GridSurf<PntPos<double>>;
template class GridSurf<PntPw4<double>>;
