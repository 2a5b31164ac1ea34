/*
 * Moves a curve's control points along given directions to bring the curve toward a set of
 * targets. FitToPoints turns each target into a sample at a template parameter and passes the list
 * to FitIso, which has Collocate build one equation per sample. Collocate calls Prepare before it
 * fills the matrix and Solve after it; FitIso then applies the lengths left in x.
 */
#include "geom/IsoFit.h"

#include <cmath>

#include "geom/DenseSolve.h"
#include "geom/NSeg3.h"
#include "geom/ParamRange.h"

SSlave<SMBuff<IsoFit>> IsoFit::Take() {
  static thread_local ThreadLocal<SMBuff<IsoFit>> buffers;
  return buffers->Take();
}

bool IsoFit::Prepare(std::int32_t n) {
  if (n < 0) return false;
  for (DynamicGrid<double>* g : {&a, &l}) {
    // Columns first: rows made next are allocated at the grown capacity.
    if (g->GetColumnCount() < n && !g->SetColumnCount(n)) return false;
    if (!g->SetRowCount(n) || !g->SetColumnCount(n)) return false;
  }
  // Collocate adds its terms into a, so values left from the last fit would spoil the system.
  for (std::int32_t r = 0; r < n; ++r)
    for (std::int32_t c = 0; c < n; ++c) a(r, c) = 0;
  return b.SetCount(n) && y.SetCount(n) && x.SetCount(n);
}

void IsoFit::Solve() {
  const std::int32_t n = b.GetCount();
  // With a null order the row exchanges are applied to b itself, so b[i] already belongs to row i
  // of l.
  SolveLinearSystem(a, l, nullptr, b);
  for (std::int32_t i = 0; i < n; ++i) {
    double sum = b[i];
    for (std::int32_t j = 0; j < i; ++j) sum -= l(i, j) * y[j];
    y[i] = sum / l(i, i);
  }
  BackSubstitute(a, x, y);
}

template <class T>
void NSeg3<T>::FitIso(Seg3<T>& seg, const DynamicArray<OIso<T>>& samples) {
  const std::int32_t n = samples.GetCount();
  const BKnot<T>* knots = seg.GetKnots();
  if (n == 0 || knots == nullptr) return;
  struct Rows {
    const Seg3<T>& seg;
    const DynamicArray<OIso<T>>& o;
    T Param(int r) const { return o[r].param; }
    const Vec3<T>& Dir(int k) const { return o[k].dir; }
    T Weight(int u) const { return seg.GetWeight(u); }
    T Rhs(int r) const { return o[r].dist; }
  };
  SSlave<SMBuff<IsoFit>> hold = IsoFit::Take();
  IsoFit& fit = hold->buffer;
  if (!fit.Collocate(*knots, n, Rows{seg, samples})) return;
  // The modulo matches the column folding in Collocate: with 5 samples and 8 control points,
  // points 5 to 7 repeat the moves of 0 to 2.
  for (int k = 0; k < seg.GetPointCount(); ++k) {
    const OIso<T>& s = samples[k % n];
    const T x = fit.x[k % n];
    const T len = std::isfinite(x) ? x : s.dist;
    if (PRef<T>* ref = seg.GetPointRef(k)) ref->SetPosAlso(ref->Pos() + len * s.dir);
  }
  seg.UpdateBounds();
}

template <class T>
Seg3<T>* Seg3<T>::FitToPoints(const Seg3& tmpl, const VectorArray<Vec3<T>>& points,
                              const DynamicArray<T>* params) {
  const std::int32_t n = points.GetCount();
  if (params != nullptr && params->GetCount() < n) return nullptr;
  const BKnot<T>* knots = tmpl.GetKnots();
  if (knots == nullptr) return nullptr;
  Seg3* fitted = tmpl.CloneFree();
  if (fitted == nullptr) return nullptr;
  static thread_local ThreadLocal<SMBuff<DynamicArray<OIso<T>>>> scratch;
  SSlave<SMBuff<DynamicArray<OIso<T>>>> hold = scratch->Take();
  DynamicArray<OIso<T>>& list = hold->buffer;
  if (!list.SetCount(n)) {
    delete fitted;
    return nullptr;
  }
  const int p = knots->degree, count = knots->GetCount();
  for (std::int32_t i = 0; i < n; ++i) {
    T c = params != nullptr ? (*params)[i] : tmpl.PeakParam(i);
    // The count test keeps both knot indices valid; degree 3 with 12 knots gives the range from
    // knot 3 to knot 8.
    if (tmpl.IsLine() || p < 0 || count < 2 * p + 2)
      c = ParamInRange(c, tmpl.StartParam(), tmpl.EndParam(), false);
    else
      c = ParamInRange(c, (*knots)[p], (*knots)[count - 1 - p], tmpl.IsPeriodic());
    Vec3<T> q{0, 0, 0};
    tmpl.PointAt(q, c);
    const Vec3<T> d = points[i] - q;
    const T dist = ::Length(d);
    // A target on the curve gets a zero direction, so its control point stays put whatever length
    // is solved.
    const Vec3<T> dir = dist > 0 ? d / dist : Vec3<T>{0, 0, 0};
    list[i] = OIso<T>{dist, c, q, dir};
  }
  // FitIso reports no failure: with no points or a refused system the clone comes back unmoved.
  // The caller owns it.
  NSeg3<T>::FitIso(*fitted, list);
  return fitted;
}

template void NSeg3<double>::FitIso(Seg3<double>&, const DynamicArray<OIso<double>>&);
template Seg3<double>* Seg3<double>::FitToPoints(const Seg3<double>&,
                                                 const VectorArray<Vec3<double>>&,
                                                 const DynamicArray<double>*);
