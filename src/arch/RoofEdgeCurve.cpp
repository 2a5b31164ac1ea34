#include <numbers>

#include "arch/RoofSlope.h"
#include "element/BaseCurve.h"
#include "element/Nurbs.h"
#include "geom/LSeg3.h"
#include "objects/Shape1dNurbs.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;

// A vertical face (a gable end) bends no edge along its own normal.
constexpr double kVertical = std::numbers::pi / 2;

// The profile's only curve when it is one open segment; else null.
const Seg* ProfileSegment(const Shape1dNurbs* profile) {
  if (profile == nullptr || profile->elements.GetCount() != 1) return nullptr;
  const Element* e = profile->elements[0];
  if (e == nullptr || e->GetTypeId() > 1) return nullptr;
  const Container<Seg>& segs = static_cast<const BaseCurve*>(e)->GetSegments();
  if (segs.GetCount() != 1 || segs[0] == nullptr || !segs[0]->IsOpen()) return nullptr;
  return segs[0];
}

// The profile's curve laid from a to b and bent along n: profile x runs
// from a to b, its y along n, both scaled by the distance; null when the
// copy fails.
Seg* BentEdge(const Seg& shape, const PRef<double>& a, const PRef<double>& b, const V3& n,
              NewPntCnt& counter) {
  const V3 pa = a.Pos(), pb = b.Pos();
  const double d = Length(pb - pa);
  const V3 x = d > 0 ? (pb - pa) / d : V3{0, 0, 0};
  const V3 z = Unit(Cross(n, x));
  const CSys<double> frame(x * d, n * d, z * d, pa);
  Seg* edge = shape.CloneFree();
  if (edge == nullptr) return nullptr;
  const int count = edge->GetPointCount();
  PRef<double>* first = count >= 2 ? edge->GetPointRef(0) : nullptr;
  PRef<double>* last = count >= 2 ? edge->GetPointRef(count - 1) : nullptr;
  if (first == nullptr || last == nullptr) {
    delete edge;
    return nullptr;
  }
  edge->Transform(frame);
  first->CopyIds(a);
  first->SetPos(pa);
  last->CopyIds(b);
  last->SetPos(pb);
  edge->NumberFreePoints(counter);
  edge->UpdateBounds();
  return edge;
}

}  // namespace

void RoofSlope::BuildEdgeCurve(NewPntCnt& counter, const Shape1dNurbs* profile,
                               const PRef<double>& ridge) {
  if (edgeCurve.Get() != nullptr) return;
  Seg* edge = nullptr;
  const Seg* shape = ProfileSegment(profile);
  if (shape != nullptr && (angleA < kVertical || angleB < kVertical)) {
    V3 n{0, 0, 0};
    if (angleA < kVertical && angleB < kVertical)
      n = Unit(planeA.direction + planeB.direction);
    else if (angleA == kVertical)
      n = planeB.direction;
    else if (angleB == kVertical)
      n = planeA.direction;
    edge = BentEdge(*shape, start, ridge, n, counter);
  }
  if (edge == nullptr) {
    auto* line = new LSeg3<double>(start.Pos(), ridge.Pos());
    line->GetPointRef(0)->CopyIds(start);
    line->GetPointRef(1)->CopyIds(ridge);
    line->UpdateBounds();
    edge = line;
  }
  edgeCurve.Set(edge);
}
