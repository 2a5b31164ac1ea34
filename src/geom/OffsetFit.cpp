// Exact arcs, the offset rebuild and the offset-direction tests of the
// rational segment.
#include <cmath>
#include <numbers>

#include "geom/IsoFit.h"
#include "geom/NSeg3.h"

namespace {

// A direction reduced to the offset plane.
template <class T>
Vec2<T> InPlane(const Vec3<T>& v, const CSys<T>* frame) {
  if (frame == nullptr) return {v.x, v.y};
  // The part along the frame's z axis is dropped. The dot products are true plane coordinates only
  // for unit axes.
  return {Dot(frame->xAxis, v), Dot(frame->yAxis, v)};
}

template <class T>
T Length2D(const Vec2<T>& v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

template <class T>
Vec2<T> Unit2D(const Vec2<T>& v) {
  const T l = Length2D(v);
  // A vector too short to have a direction, or one that is not a number, becomes zero, which
  // IsOffsetDirKept recognises by its length.
  return l > T(1e-10) ? Vec2<T>{v.x / l, v.y / l} : Vec2<T>{0, 0};
}

// One collocation sample: control point and parameter.
template <class T>
struct OffsetSample {
  std::int32_t index;
  T t;
};

// One sample per unique control point, at its Greville abscissa; an
// unclamped vector takes its first one from the first repeated point, which
// lies inside the range.
template <class T>
void GrevilleSamples(DynamicArray<OffsetSample<T>>& out, const BKnot<T>& knots) {
  out.Clear();
  const int p = knots.degree, m = knots.GetCount();
  const bool periodic = knots.IsPeriodic();
  // Ten knots of degree 3 give 6 samples when open. Twelve periodic ones give 5, the p repeated
  // points being left out.
  const int count = periodic ? m - 1 - 2 * p : m - 1 - p;
  if (p < 0 || count <= 0) return;
  // The mean of the p knots after knot i: {0,0,0,1,2,2,2} with degree 2 gives 0.5 for i = 1 and
  // 1.5 for i = 2. Degree 0 has nothing to average and takes the knot itself.
  auto greville = [&](int i) {
    T sum = 0;
    for (int j = i + 1; j <= i + p; ++j) sum += knots[j];
    return p > 0 ? sum / p : knots[i];
  };
  for (int i = 0; i < count; ++i) {
    T t;
    // The end samples of an open vector are read from the range ends themselves, so neither
    // rounding nor unclamped end knots can move them off the range. For periodic knots 0 to 11 of
    // degree 3 the range is 3 to 8: sample 0 takes (6 + 7 + 8) / 3 = 7, where its own mean would
    // be 2.
    if (!periodic && i == 0)
      t = knots[p];
    else if (!periodic && i == count - 1)
      t = knots[m - 1 - p];
    else if (periodic && i == 0)
      t = greville(m - 1 - 2 * p);
    else
      t = greville(i);
    out.Add(OffsetSample<T>{i, t}, count);
  }
}

}  // namespace

template <class T>
void NSeg3<T>::InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end) {
  InitArc(start, corner, end, -1, -1, -1);
}

template <class T>
void NSeg3<T>::InitArc(const Vec3<T>& start, const Vec3<T>& corner, const Vec3<T>& end,
                       int startIndex, int cornerIndex, int endIndex) {
  this->SetPointCount(3);
  points[0].SetAt(start, startIndex);
  points[2].SetAt(end, endIndex);
  points[1].SetAt(corner, cornerIndex);
  // For the quarter circle from (1,0) over corner (1,1) to (0,1), the leg and the chord enclose 45
  // degrees, so the weight is about 0.7071.
  points[1].SetWeight(std::cos(IsoFit::Angle(corner - start, end - start)));
  knots.Init(2, false, 3);
  this->box.SetPoint(start);
  this->box.Add(corner);
  this->box.Add(end);
}

template <class T>
bool NSeg3<T>::IsCircularArc(T tol) const {
  // Reverses InitArc: three points, legs of equal length, equal end weights and a corner weight
  // equal to the cosine. tol serves both as a length and as a bound on weights.
  if (points.GetCount() != 3) return false;
  const Vec3<T> p0 = points[0].Pos(), p1 = points[1].Pos(), p2 = points[2].Pos();
  if (std::fabs(::Length(p0 - p1) - ::Length(p2 - p1)) > tol) return false;
  if (std::fabs(points[0].w - points[2].w) > tol) return false;
  const T angle = IsoFit::Angle(p2 - p0, p1 - p0);
  // The ratio is tested because a factor common to all weights does not change the curve: 2,
  // 1.4142, 2 is the same arc as 1, 0.7071, 1.
  return std::fabs(points[1].w / points[0].w - std::cos(angle)) <= tol;
}

template <class T>
void NSeg3<T>::AlignEndTangents(Seg3<T>& seg, const BRay3<T>& line1, const BRay3<T>& line2) {
  const int n = seg.GetPointCount();
  if (n < 3) return;
  const Vec3<T>&p1 = line1.origin, &d1 = line1.direction;
  const Vec3<T>&p2 = line2.origin, &d2 = line2.direction;
  if (n == 3) {
    // Closest point of two lines, with directions of any length. The x axis from the origin and a
    // line through (3,5,0) along y give d = -3, e = -5, den = 1, so the factor is 3 and the point
    // (3,0,0). den is 0 for parallel lines and for a zero direction.
    const Vec3<T> w0 = p1 - p2;
    const T a = Dot(d1, d1), b = Dot(d1, d2), c = Dot(d2, d2), d = Dot(d1, w0), e = Dot(d2, w0);
    const T den = a * c - b * b;
    if (den == 0) return;
    if (PRef<T>* mid = seg.GetPointRef(1)) mid->SetPosAlso(p1 + ((b * e - c * d) / den) * d1);
    return;
  }
  auto foot = [](PRef<T>* ref, const BRay3<T>& line) {
    if (ref == nullptr) return;
    const T dd = Dot(line.direction, line.direction);
    // A zero direction gives s = 0, which puts the point on the line's origin.
    const T s = dd == 0 ? T(0) : Dot(ref->Pos() - line.origin, line.direction) / dd;
    ref->SetPosAlso(line.origin + s * line.direction);
  };
  foot(seg.GetPointRef(1), line1);
  foot(seg.GetPointRef(n - 2), line2);
}

template <class T>
void NSeg3<T>::FitOffset(const Seg3<T>& source, int side, const CSys<T>* frame, T dist) {
  const BKnot<T>* sk = source.GetKnots();
  // This segment's knots are overwritten before the source is evaluated, so the source has to be
  // another object.
  if (sk == nullptr || &source == this) return;
  knots.Assign(*sk);
  const int p = knots.degree;
  const bool periodic = knots.IsPeriodic();
  DynamicArray<OffsetSample<T>> samples;
  GrevilleSamples(samples, knots);
  const int m = samples.GetCount();
  // m counts the unknowns and n the references: a periodic cubic with 5 unique points has m = 5
  // and n = 8.
  const int n = periodic ? m + p : m;
  if (m <= 0 || n > source.GetPointCount() || !knots.Fits(n)) return;

  // Sample normals in the plane, and the source's control points (in the
  // frame) as the starting references.
  DynamicArray<Vec3<T>> normals;
  DynamicArray<Vec3<T>> tangents;
  for (int i = 0; i < m; ++i) {
    PntVec<T> pt{};
    source.PointTangentAt(pt, samples[i].t);
    Vec3<T> tan = pt.v;
    if (frame != nullptr)
      tan = {Dot(frame->xAxis, tan), Dot(frame->yAxis, tan), Dot(frame->zAxis, tan)};
    Vec3<T> nrm{0, 0, 0};
    // Travel along +x gives (0,-1) for side 0 and (0,1) for side 1. The zero z keeps the offset at
    // the height of the source's control points.
    if (side == 0) nrm = {tan.y, -tan.x, 0};
    if (side == 1) nrm = {-tan.y, tan.x, 0};
    if (frame != nullptr) nrm = Unit(nrm);
    normals.Add(nrm, m);
    tangents.Add(tan, m);
  }
  Refs start;
  start.SetCount(n);
  for (int i = 0; i < n; ++i) {
    // Weight 1 as the starting value keeps the division below defined if the call leaves w alone.
    Vec4<T> w{0, 0, 0, 1};
    source.GetControlPointW(w, i);
    Vec3<T> c{w.x / w.w, w.y / w.w, w.z / w.w};
    // The weight is divided out first because the frame converts Cartesian points. With a frame
    // the rebuilt segment is therefore in frame coordinates, not world ones.
    if (frame != nullptr) c = frame->ToLocal(c);
    start[i].w = w.w;
    start[i].Store(c);
  }

  // Collocation: sum over u of R(t, u) x(u) cos(angle(N(u), N(t))) = dist.
  struct Rows {
    // Holds references to the local arrays, so it must not outlive this call.
    const DynamicArray<OffsetSample<T>>& samples;
    const DynamicArray<Vec3<T>>& normals;
    const Refs& start;
    T dist;
    T Param(int r) const { return samples[r].t; }
    const Vec3<T>& Dir(int k) const { return normals[k]; }
    T Weight(int u) const { return start[u].w; }
    T Rhs(int) const { return dist; }
  };
  // fit and x refer into the buffer taken here, so hold has to live until the new references are
  // built.
  SSlave<SMBuff<IsoFit>> hold = IsoFit::Take();
  IsoFit& fit = hold->buffer;
  if (!fit.Collocate(knots, m, Rows{samples, normals, start, dist})) return;
  const DynamicArray<double>& x = fit.x;

  points.Clear();
  points.SetCount(n);
  for (int u = 0; u < m; ++u) {
    points[u].w = start[u].w;
    // x[u] is how far control point u moves along its normal. It generally differs from dist,
    // because the curve does not pass through its inner control points.
    points[u].Store(start[u].Pos() + x[u] * normals[u]);
  }
  // The tail is copied from the new head, not solved for, so the seam stays closed.
  for (int u = m; u < n; ++u) points[u].CopyFrom(points[u - m]);

  // The fit fixes distances at the samples, not end directions, so the end legs of an open curve
  // are turned back to the source's end tangents. Not being periodic, it has m equal to n here,
  // and both lines are in the same coordinates as the points.
  if (points.GetCount() >= 3 && !this->IsClosed() && !periodic) {
    const BRay3<T> line1{points[0].Pos(), tangents[0]};
    const BRay3<T> line2{points[n - 1].Pos(), tangents[m - 1]};
    AlignEndTangents(*this, line1, line2);
  }
  // Comes last because AlignEndTangents moves points without updating the box.
  this->UpdateBounds();
}

template <class T>
T NSeg3<T>::OffsetDerivXY(Vec2<T>& out, int side, const CSys<T>* frame, T t, T dist) const {
  Derivs2 d;
  this->Derivs2At(d, t);
  const Vec2<T> c1 = InPlane(d.row[1], frame), c2 = InPlane(d.row[2], frame);
  const T h = c1.x * c1.x + c1.y * c1.y, len = std::sqrt(h);
  // mm is the derivative of the speed len, and dn that of the unit left normal; the offset adds
  // dist·dn for side 1 and subtracts it for any other side. On a counterclockwise circle of radius
  // 2, c1 = (0,2) and c2 = (-2,0) give dn = (0,-1), so a left offset of 3 yields (0,-1), a
  // reversed curve, and one of 0.5 yields (0,1.5).
  const T mm = (c1.x * c2.x + c1.y * c2.y) / len;
  const Vec2<T> dn{(mm * c1.y - len * c2.y) / h, (len * c2.x - mm * c1.x) / h};
  out = side == 1 ? Vec2<T>{c1.x + dist * dn.x, c1.y + dist * dn.y}
                  : Vec2<T>{c1.x - dist * dn.x, c1.y - dist * dn.y};
  return Length2D(out);
}

template <class T>
bool NSeg3<T>::IsOffsetDirKept(int side, const CSys<T>* frame, T t, T dist) const {
  Vec2<T> off{0, 0};
  OffsetDerivXY(off, side, frame, t, dist);
  const Vec2<T> u = Unit2D(off);
  PntVec<T> pd{};
  this->PointDerivAt(pd, t);
  const Vec2<T> v = Unit2D(InPlane(pd.v, frame));
  // Also covers a curve whose in-plane derivative is zero, where OffsetDerivXY divides by zero and
  // Unit2D turns the result into the zero vector.
  if (Length2D(u) * Length2D(v) == 0) return true;
  T c = u.x * v.x + u.y * v.y;
  // Rounding can push the product slightly past 1, where acos is not a number and the test below
  // would fail.
  if (c < -1) c = -1;
  if (c > 1) c = 1;
  // In the plane the offset's derivative is parallel to the curve's, so the angle is close to 0 or
  // to pi, and the limit only has to absorb rounding.
  return std::acos(c) < T(0.001);
}

template <class T>
bool NSeg3<T>::OffsetDirFlags(DynamicArray<bool>& out, const DynamicArray<T>& params, int side,
                              const CSys<T>* frame, T dist) const {
  out.Clear();
  bool all = true;
  for (const T& t : params) {
    const bool kept = IsOffsetDirKept(side, frame, t, dist);
    // No early exit at the first false flag: SplitOffsetRuns pairs flags and parameters by
    // position. An empty list returns true.
    out.Add(kept, params.GetCount());
    all = all && kept;
  }
  return all;
}

template <class T>
void NSeg3<T>::SplitOffsetRuns(Container<DynamicArray<T>>& out, const DynamicArray<T>& params,
                               const DynamicArray<bool>& flags, int side, const CSys<T>* frame,
                               T dist) const {
  // Extra entries of the longer list are ignored. Runs are appended to out, which is not cleared.
  const int n = params.GetCount() < flags.GetCount() ? params.GetCount() : flags.GetCount();
  if (n == 0) return;
  DynamicArray<T> refined;
  DynamicArray<bool> kept;
  refined.Add(params[0]);
  kept.Add(flags[0]);
  for (int i = 1; i < n; ++i) {
    const bool left = flags[i - 1];
    if (left != flags[i]) {
      T lo = params[i - 1], hi = params[i];
      // lo keeps the flag of the left parameter and hi that of the right one, so the transition
      // stays between them. The step cap ends the loop where large parameters cannot get within
      // 1e-10 of each other.
      for (int step = 0; step < 64 && hi - lo > T(1e-10); ++step) {
        const T mid = (lo + hi) * T(0.5);
        if (IsOffsetDirKept(side, frame, mid, dist) == left)
          lo = mid;
        else
          hi = mid;
      }
      // The end of the bracket on the kept side closes or opens a run.
      const T at = left ? lo : hi;
      // A bracket end that never moved is a parameter already in the list, and adding it would
      // duplicate it.
      if (at > params[i - 1] && at < params[i]) {
        refined.Add(at);
        kept.Add(true);
      }
    }
    refined.Add(params[i]);
    kept.Add(flags[i]);
  }
  // Parameters 0, 1, 2, 3 with only 2 not kept and changes near 1.4 and 2.6 give the runs {0, 1,
  // 1.4} and {2.6, 3}.
  auto* run = new DynamicArray<T>();
  for (int i = 0; i < refined.GetCount(); ++i) {
    if (kept[i]) {
      run->Add(refined[i]);
      continue;
    }
    // Appending hands the run over to out, so a new one is started. Testing for content keeps
    // neighbouring dropped parameters from producing empty runs.
    if (run->GetCount() > 0) {
      out.Append(run);
      run = new DynamicArray<T>();
    }
  }
  if (run->GetCount() > 0)
    out.Append(run);
  else
    delete run;
}

// The class instantiation in NSeg3.cpp cannot see the bodies in this file, so a member added here
// needs its own entry in the list, or its callers will not link.
#define GEOM_OFFSET_FIT(T)                                                                        \
  template void NSeg3<T>::InitArc(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);                \
  template void NSeg3<T>::InitArc(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, int, int, int); \
  template bool NSeg3<T>::IsCircularArc(T) const;                                                 \
  template void NSeg3<T>::AlignEndTangents(Seg3<T>&, const BRay3<T>&, const BRay3<T>&);           \
  template void NSeg3<T>::FitOffset(const Seg3<T>&, int, const CSys<T>*, T);                      \
  template T NSeg3<T>::OffsetDerivXY(Vec2<T>&, int, const CSys<T>*, T, T) const;                  \
  template bool NSeg3<T>::IsOffsetDirKept(int, const CSys<T>*, T, T) const;                       \
  template bool NSeg3<T>::OffsetDirFlags(DynamicArray<bool>&, const DynamicArray<T>&, int,        \
                                         const CSys<T>*, T) const;                                \
  template void NSeg3<T>::SplitOffsetRuns(Container<DynamicArray<T>>&, const DynamicArray<T>&,    \
                                          const DynamicArray<bool>&, int, const CSys<T>*, T)      \
      const;

GEOM_OFFSET_FIT(double)
