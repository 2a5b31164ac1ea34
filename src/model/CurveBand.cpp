/*
 * Sweeps a curve between two depths of a drawing frame into side faces. Points go into the frame's
 * coordinates, have their z replaced by a depth and go back, so the curve's own distance from the
 * drawing plane is lost. A polyline gives one quad per line, with points numbered from the
 * counter; any other curve gives ruled surfaces between two moved copies and leaves the counter
 * alone.
 */
#include "model/CurveBand.h"

#include "element/NurbsCurve.h"
#include "element/Quad.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"
#include "model/RuledSurface.h"

namespace {

// Null segments are passed over, so a curve without segments counts as a polyline and ends in an
// empty band.
bool IsPolyline(const NurbsCurve& curve) {
  for (const Seg3<double>* s : curve.GetSegments())
    if (s != nullptr && s->GetPointCount() != 2) return false;
  return true;
}

// A copy of curve with every control point at local z of the drawing frame.
NurbsCurve* CopyAtDepth(const NurbsCurve& curve, Nurbs* model, const CSys<double>& drawing,
                        const CSys<double>& toLocal, double z) {
  auto* copy = static_cast<NurbsCurve*>(curve.Clone(model));
  if (copy == nullptr) return nullptr;
  ForEachPointRefOnce(*copy, [&](PRef<double>& r) {
    // Despite its name, this call yields drawing coordinates, as toLocal is the inverse frame.
    // With an unrotated drawing at height 10, a point at 12 becomes local 2, then z, and returns
    // at 10 + z.
    Vec3<double> p = toLocal.ToGlobal(r.Pos());
    p.z = z;
    r.SetPos(drawing.ToGlobal(p));
  });
  copy->Update();
  return copy;
}

}  // namespace

Container<Element>* ExtrudeCurveBand(Nurbs* model, NewPntCnt& counter, const DepthRange& range,
                                     const CSys<double>& drawing, const NurbsCurve& curve) {
  auto* out = new Container<Element>;
  CSys<double> toLocal;
  if (!IntoFrame(drawing, toLocal)) return out;
  const Container<Seg3<double>>& segs = curve.GetSegments();
  if (!IsPolyline(curve)) {
    NurbsCurve* lo = CopyAtDepth(curve, model, drawing, toLocal, range.low);
    NurbsCurve* hi = CopyAtDepth(curve, model, drawing, toLocal, range.high);
    if (lo != nullptr && hi != nullptr) {
      const Container<Seg3<double>>& a = lo->GetSegments();
      const Container<Seg3<double>>& b = hi->GetSegments();
      for (std::int32_t i = 0; i < a.GetCount() && i < b.GetCount(); ++i) {
        if (a[i] == nullptr || b[i] == nullptr) continue;
        Element* face = NewRuledSurface(model, *a[i], *b[i], nullptr);
        if (face != nullptr && !out->Add(face, a.GetCount())) delete face;
      }
    }
    // The copies only serve to build the faces, so a ruled surface must not keep pointers into
    // their segments.
    delete lo;
    delete hi;
    return out;
  }
  // Each point projected onto the drawing plane and lifted to both depths.
  auto lift = [&](const PRef<double>* r, PntPos<double>& low, PntPos<double>& high) {
    Vec3<double> p = toLocal.ToGlobal(r != nullptr ? r->Pos() : Vec3<double>{0, 0, 0});
    p.z = range.low;
    const Vec3<double> a = drawing.ToGlobal(p);
    p.z = range.high;
    const Vec3<double> b = drawing.ToGlobal(p);
    low = PntPos<double>(a.x, a.y, a.z);
    low.kind = 3;
    // Low takes its number before high, so numbers alternate along the curve.
    low.index = counter.Take();
    high = PntPos<double>(b.x, b.y, b.z);
    high.kind = 3;
    high.index = counter.Take();
  };
  PntPos<double> prevLow, prevHigh, nextLow, nextHigh;
  bool started = false;
  for (const Seg3<double>* s : segs) {
    if (s == nullptr) continue;
    // Only the first segment's start is lifted; later quads reuse the previous end with its
    // numbers, so neighbours share an edge. Three lines take four lifts and eight numbers.
    if (!started) {
      lift(s->GetPoint(0), prevLow, prevHigh);
      started = true;
    }
    lift(s->GetPoint(1), nextLow, nextHigh);
    auto* q = new Quad(model, prevLow, prevHigh, nextHigh, nextLow);
    if (!out->Add(q, segs.GetCount())) delete q;
    prevLow = nextLow;
    prevHigh = nextHigh;
  }
  return out;
}
