/*
 * Turns segments into polylines and draws them on a viewport with their labels and markers.
 * SpanSamples picks parameters from the knots, Tessellate evaluates the segment there, and Draw
 * maps the points through the optional frame and joins them with 3D lines. Draw's labels go
 * through ProjectToViewPlane before they become screen text. Parameters and points are held in
 * per-thread scratch lists, label values in a stream the viewport owns.
 */
#include "geom/SegDraw.h"

#include <cmath>
#include <cstdint>
#include <iomanip>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "geom/ParamRange.h"

namespace {

// Labels sit on the cell-8 side of their point (the label cage's centre),
// in the default font.
template <class T>
void DrawTextAt(Vpt<T>& vpt, const Vec3<T>& pos, const char* text, int style) {
  vpt.DrawText2D(vpt.WorldToScreen(pos), 8, text, 0, style);
}

template <class T>
Vec3<T> Mapped(const CSys<T>* frame, const Vec3<T>& p) {
  return frame != nullptr ? frame->ToGlobal(p) : p;
}

}  // namespace

// Puts count samples in each gap between neighbouring Greville parameters. Mode 0 adds a closing
// sample, mode 2 only when not periodic, other modes none. For bases 0, 1/3, 2/3 on an open [0,
// 1], count 2 and mode 0 give 0, 1/6, 1/3, 1/2, 2/3, 5/6, 1. Knots with nothing to sample leave
// out empty.
template <class T>
void BKnot<T>::SpanSamples(DynamicArray<T>& out, int count, bool periodic, int mode) const {
  out.Clear();
  if (count < 1) count = 1;
  const int p = degree, m = this->count;
  if (p < 0 || m - 1 - p < p) return;
  const int n = periodic ? m - 2 * p - 1 : m - p - 2;
  // A periodic vector without distinct points has no values to close on.
  if (periodic && n <= 0) return;
  const T start = this->items[p], end = this->items[m - 1 - p], period = end - start;
  const bool closing = mode == 0 || (mode == 2 && !periodic);
  const int bases = n > 0 ? n : 0;
  // A sample density no list can hold gives none rather than overflow.
  const std::int64_t wanted = std::int64_t{count} * bases + (closing ? 1 : 0);
  if (wanted == 0 || wanted > INT32_MAX) return;
  const int total = static_cast<int>(wanted);
  if (!out.SetCount(total)) return;
  for (int j = 0; j < bases; ++j)
    out[j] = ParamInRange(Greville(j, periodic), start, end, periodic);
  // Bringing periodic values into the range can upset their order, and the interpolation below
  // takes the next base as the next parameter up.
  if (periodic) SortRange<T>(out.GetItems(), 0, bases - 1);
  const T close = periodic ? out[0] : end;
  // Spreads the bases to every count-th slot, last one first, so that none is overwritten before
  // it has been moved.
  if (count > 1)
    for (int j = bases - 1; j > 0; --j) out[count * j] = out[j];
  if (closing) out[count * bases] = close;
  if (count == 1) return;
  for (int j = 0; j < bases; ++j) {
    const T g = out[count * j];
    // Without a closing sample the last index wraps to out[0]; adding the period then gives the
    // true end of the gap, as 0 becomes 1 for g = 2/3 on [0, 1].
    T h = out[(count * (j + 1)) % total];
    if (g > h) h += period;
    for (int k = 1; k < count; ++k)
      out[count * j + k] = ParamInRange(g + k * (h - g) / count, start, end, periodic);
  }
}

// Appends to out and returns the number of points added, 0 for a curve without knots. With
// omitEnd, chained pieces do not repeat their joints.
template <class T>
int Seg3<T>::Tessellate(DynamicArray<Vec3<T>>& out, int count, bool omitEnd) const {
  if (this->IsLine()) {
    const int n = omitEnd ? 1 : 2;
    for (int i = 0; i < n; ++i) {
      Vec3<T> p{0, 0, 0};
      GetControlPoint(p, i == 0 ? 0 : this->GetPointCount() - 1);
      out.Add(p, n - i);
    }
    return n;
  }
  const BKnot<T>* k = this->GetKnots();
  if (k == nullptr) return 0;
  static thread_local ThreadLocal<SMBuff<DynamicArray<T>>> scratch;
  SSlave<SMBuff<DynamicArray<T>>> hold = scratch->Take();
  DynamicArray<T>& params = hold.Get()->buffer;
  k->SpanSamples(params, count, this->IsPeriodic(), omitEnd ? 1 : 0);
  const int n = params.GetCount();
  for (int i = 0; i < n; ++i) {
    Vec3<T> p{0, 0, 0};
    PointAt(p, params[i]);
    // One growth at most: the rest of the samples at once.
    out.Add(p, n - i);
  }
  return n;
}

template <class T>
void Seg3<T>::Draw(Vpt<T>& vpt, int style, const char* label, const CSys<T>* frame) const {
  PntVec<T> anchor{{0, 0, 0}, {0, 0, 0}};
  if (this->GetPointCount() == 2) {
    Vec3<T> a{0, 0, 0}, b{0, 0, 0};
    GetControlPoint(a, 0);
    GetControlPoint(b, 1);
    a = Mapped(frame, a);
    b = Mapped(frame, b);
    vpt.DrawLine3D(a, b, style);
    if (label == nullptr) return;
    anchor.p = (a + b) * T(0.5);
    anchor.v = Unit(a - b);
  } else {
    static thread_local ThreadLocal<SMBuff<DynamicArray<Vec3<T>>>> scratch;
    SSlave<SMBuff<DynamicArray<Vec3<T>>>> hold = scratch->Take();
    DynamicArray<Vec3<T>>& pts = hold.Get()->buffer;
    Tessellate(pts, vpt.GetCurveSteps(), false);
    for (Vec3<T>& p : pts) p = Mapped(frame, p);
    for (int i = 1; i < pts.GetCount(); ++i) vpt.DrawLine3D(pts[i - 1], pts[i], style);
    if (label == nullptr) return;
    PointTangentAt(anchor, this->MidParam());
    if (frame != nullptr) {
      anchor.p = frame->ToGlobal(anchor.p);
      // The direction is mapped separately from the point because the frame's origin must not
      // shift it.
      anchor.v = frame->ToGlobalDir(anchor.v);
    }
  }
  Vec3<T> at{0, 0, 0};
  ProjectToViewPlane(vpt, at, anchor, 20);
  DrawTextAt(vpt, at, label, style);
}

template <class T>
void Seg3<T>::DrawGrevillePoints(Vpt<T>& vpt, int size, int style, const CSys<T>* frame) const {
  const int count = this->GetPointCount();
  if (count < 3) return;
  const bool periodic = this->IsPeriodic();
  // A segment that is not periodic skips its first and last Greville points: five control points
  // give indices 1 to 3.
  const int first = periodic ? 0 : 1;
  const int last = periodic ? count - this->GetDegree() : count - 2;
  for (int i = first; i <= last; ++i) {
    Vec3<T> p{0, 0, 0};
    PointAt(p, GrevilleParam(i));
    vpt.DrawPoint3D(Mapped(frame, p), size, style);
  }
}

template <class T>
void ProjectToViewPlane(const Vpt<T>& vpt, Vec3<T>& out, const PntVec<T>& at, int pixels) {
  if (vpt.GetViewType() > 5) {
    out = at.p;
    return;
  }
  const BRay3<T> in{at.p, at.v};
  BRay3<T> seen = in;
  vpt.ProjectRayToViewPlane(seen, in);
  // Perpendicular to both the view axis and the projected direction: axis (0,0,1) and direction
  // (1,0,0) give (0,1,0), so 20 pixels of size 0.5 move the label 10 units along y.
  const Vec3<T> across = Unit(Cross(vpt.GetViewPlane().zAxis, Unit(seen.direction)));
  out = seen.origin + across * (pixels * vpt.GetPixelSize());
}

template <class T>
void DrawPointCross(const Seg3<T>& seg, Vpt<T>& vpt, int size, int style, const CSys<T>* frame,
                    T t) {
  if (seg.GetPointCount() < 3) return;
  Vec3<T> p{0, 0, 0};
  seg.PointAt(p, t);
  p = Mapped(frame, p);
  const T e = vpt.GetPixelSize() * size;
  // The frame has moved only the centre; the arms stay parallel to the world axes.
  const Vec3<T> axes[3] = {{e, 0, 0}, {0, e, 0}, {0, 0, e}};
  for (const Vec3<T>& d : axes) vpt.DrawLine3D(p - d, p + d, style);
}

template <class T>
void DrawCountLabel(Vpt<T>& vpt, const Vec3<T>& pos, const char* text, int count, int style,
                    T value) {
  std::ostringstream& s = vpt.GetTextStream();
  // The stream is shared between labels: str drops the previous text and clear resets the error
  // state. Text "R", count 3, value -2.5 and 2 digits give "R3 x 2.50".
  s.str(std::string());
  s.clear();
  if (text != nullptr) s << text;
  if (count > 1) s << count << " x ";
  const int digits = vpt.GetValueDigits();
  s << std::fixed << std::setprecision(digits > 0 ? digits : 0) << std::fabs(value);
  const std::string label = s.str();
  DrawTextAt(vpt, pos, label.c_str(), style);
}

// The template bodies are visible only here, so another scalar type needs its own instantiations.
template void BKnot<double>::SpanSamples(DynamicArray<double>&, int, bool, int) const;
template int Seg3<double>::Tessellate(DynamicArray<Vec3<double>>&, int, bool) const;
template void Seg3<double>::Draw(Vpt<double>&, int, const char*, const CSys<double>*) const;
template void Seg3<double>::DrawGrevillePoints(Vpt<double>&, int, int, const CSys<double>*) const;
template void ProjectToViewPlane(const Vpt<double>&, Vec3<double>&, const PntVec<double>&, int);
template void DrawPointCross(const Seg3<double>&, Vpt<double>&, int, int, const CSys<double>*,
                             double);
template void DrawCountLabel(Vpt<double>&, const Vec3<double>&, const char*, int, int, double);
