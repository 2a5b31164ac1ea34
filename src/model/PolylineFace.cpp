/*
 * Turns a curve of two-point segments into a PolygonIsland in two passes: the first checks and
 * counts, the second copies points, so a rejected curve takes no number from the counter.
 */
#include "model/PolylineFace.h"

#include "base/ObjectArray.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"

PolygonIsland* MakeFaceFromPolyline(Nurbs* model, NewPntCnt& counter, const NurbsCurve& curve) {
  const Container<Seg3<double>>& segs = curve.GetSegments();
  std::int32_t n = 0;
  for (const Seg3<double>* s : segs) {
    if (s == nullptr) continue;
    if (s->GetPointCount() != 2) return nullptr;
    ++n;
  }
  if (n == 0) return nullptr;
  ObjectArray<PntPos<double>> pts;
  pts.Reserve(n + 1);
  auto add = [&](const PRef<double>* r) {
    const Vec3<double> p = r != nullptr ? r->Pos() : Vec3<double>{0, 0, 0};
    PntPos<double> q(p.x, p.y, p.z);
    q.kind = 3;
    q.index = counter.Take();
    pts.Append(&q, 1);
  };
  const Seg3<double>* last = nullptr;
  for (const Seg3<double>* s : segs) {
    if (s == nullptr) continue;
    add(s->GetPoint(0));
    last = s;
  }
  // Each segment gave only its start, so an open curve still lacks its end: three segments give
  // four points open, three closed.
  if (!curve.closed) add(last->GetPoint(1));
  auto* face = new PolygonIsland(model);
  face->InitFromPoints(model, pts);
  return face;
}
