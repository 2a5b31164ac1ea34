// Seg3::CutAtParams: pieces of a segment between the cuts of its cut list.
#include "geom/Seg3.h"

namespace {

// A model point reference {kind, index}, or none.
struct EndRef {
  std::int32_t ids[2];
  bool set;
  const std::int32_t* Get() const { return set ? ids : nullptr; }
};

template <class T>
EndRef CutRef(const CurFootPnt<T, Vec3<T>>& cut) {
  return {{cut.vertex.kind, cut.vertex.index}, cut.vertex.index >= 0};
}

// The segment's own end point, unless it names no model point or the
// segment is periodic (its ends are no points of a chain).
template <class T>
EndRef SegEndRef(const Seg3<T>& seg, bool last) {
  const int n = seg.GetPointCount();
  const PRef<T>* r = n > 0 ? seg.GetPoint(last ? n - 1 : 0) : nullptr;
  if (r == nullptr || r->index < 0 || seg.IsPeriodic()) return {{-1, -1}, false};
  return {{r->kind, r->index}, true};
}

// A zero-length segment of seg's kind at at.
template <class T>
Seg3<T>* PointSegment(const Seg3<T>& seg, const PRef<T>& at) {
  Seg3<T>* s = seg.NewEmpty();
  if (s == nullptr) return nullptr;
  s->InitLine(at, at);
  s->UpdateBounds();
  return s;
}

}  // namespace

template <class T>
Interval Seg3<T>::CutAtParams(Container<Seg3>& out, const Seg3& seg, const FootList& cuts, int mode,
                              T tol) {
  const std::int32_t first = out.GetCount();
  const std::int32_t n = cuts.GetCount();
  if (mode < 0 || mode > 2) return {-1, 0};
  for (std::int32_t i = 0; i < n; ++i) {
    if (i > 0 && cuts[i].param < cuts[i - 1].param) return {-1, 0};
    if (mode == 1 && cuts[i].flag0 == -1) return {-1, 0};
  }
  auto add = [&](Seg3* s) {
    if (s == nullptr) return;
    if (!out.Append(s)) delete s;
  };
  if (n == 0) {
    Seg3* copy = seg.Clone();
    if (copy == nullptr) return {first, 0};
    add(copy);
    return {first, out.GetCount() - first};
  }

  // One stretch from t0 to t1; endCut is the cut it ends at (-1: the end).
  auto stretch = [&](T t0, T t1, const EndRef& a, const EndRef& b, std::int32_t endCut) {
    Seg3* piece = seg.SubSegment(a.Get(), b.Get(), t0, t1, tol);
    if (piece == nullptr) {
      if (mode != 2) return;
      PntPos<T> at;
      Vec3<T> q{0, 0, 0};
      seg.PointAt(q, t0);
      at.SetFree(q);
      if (a.set) {
        at.kind = a.ids[0];
        at.index = a.ids[1];
      }
      piece = PointSegment(seg, at);
      if (piece == nullptr) return;
      piece->CopyHeader(seg);
    }
    const std::int32_t before = out.GetCount();
    add(piece);
    if (mode != 2 || endCut < 0 || out.GetCount() == before) return;
    // One point segment per further coincident cut, at the piece's end.
    for (std::int32_t k = 1; k < cuts[endCut].flag1; ++k) {
      const Seg3* front = out[out.GetCount() - 1];
      const PRef<T>* end = front->GetPoint(front->GetPointCount() - 1);
      if (end == nullptr) break;
      Seg3* dot = PointSegment(seg, *end);
      if (dot == nullptr) break;
      dot->CopyHeader(seg);
      add(dot);
    }
  };

  const T start = seg.StartParam(), end = seg.EndParam();
  const Foot &c0 = cuts[0], &cn = cuts[n - 1];
  if (mode == 2 || (c0.param > start && (mode == 0 || c0.flag0 == 1)))
    stretch(start, c0.param, SegEndRef(seg, false), CutRef(c0), 0);
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const Foot &a = cuts[i], &b = cuts[i + 1];
    const bool length = b.param - a.param > 0;
    if (mode == 2 || (length && (mode == 0 || (a.flag0 == 0 && b.flag0 == 1))))
      stretch(a.param, b.param, CutRef(a), CutRef(b), i + 1);
  }
  if (mode == 2 || (end > cn.param && (mode == 0 || cn.flag0 == 0)))
    stretch(cn.param, end, CutRef(cn), SegEndRef(seg, true), -1);
  return {first, out.GetCount() - first};
}

template Interval Seg3<double>::CutAtParams(Container<Seg3<double>>&, const Seg3<double>&,
                                            const FootList&, int, double);
