/*
 * Builds the closed outline of a stairs path from two rails and two caps. The side picks two
 * signed offsets, BuildRails turns each into a list of curves, and the work goes on only if both
 * lists hold exactly one curve of like closure. The rails are then clamped where periodic,
 * numbered and keyed, and only after that joined by caps, which reuse the rails' end points. The
 * new container takes over whatever was made.
 */
#include "ops/StairsOutline.h"

#include <memory>

#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "geom/NewPntCnt.h"
#include "ops/OffsetLoop.h"

namespace {

// The rails of one side: the chain offset by distance (corners joined,
// crossings trimmed), or a copy of the curve for distance 0.
void BuildRails(Container<NurbsCurve>& rails, Nurbs* model, NewPntCnt& counter,
                const NurbsCurve& curve, double distance, double tol,
                const CSys<double>& drawing) {
  // Exact comparison is enough: sides 0 and 1 pass a literal 0, and a width of 0 sends both rails
  // here, since -0.0 == 0.
  if (distance == 0) {
    auto* copy = static_cast<NurbsCurve*>(curve.Clone(model));
    if (copy != nullptr && !rails.Add(copy, 1)) delete copy;
    return;
  }
  const Container<Seg3<double>>& segs = curve.GetSegments();
  DynamicArray<double> distances;
  // One equal distance per segment, so the whole chain shifts evenly.
  for (std::int32_t i = 0; i < segs.GetCount(); ++i) distances.Add(distance);
  std::unique_ptr<OffsetLoop> loop(
      OffsetLoop::FromChain(segs, curve.closed, distances, false, drawing, 0.0, tol));
  // The list stays empty here, which the caller's count check turns into a null result.
  if (loop == nullptr) return;
  loop->JoinCorners(counter, 1, tol);
  loop->CutAndTrim(counter, tol);
  loop->CollectCurves(model, rails, false, false, 4);
}

bool IsSinglePeriodic(const NurbsCurve& c) {
  return c.segments.GetCount() == 1 && c.segments[0] != nullptr && c.segments[0]->IsPeriodic();
}

// Adds one key per segment: rail 1 with two segments and value 0 gives (1, 0, 0, 0) and (1, 0, 1,
// 0).
void KeyRail(DynamicArray<IdEtp>& keys, const NurbsCurve& rail, std::int32_t elemI,
             std::int32_t value) {
  for (std::int32_t e = 0; e < rail.segments.GetCount(); ++e) keys.Add(IdEtp{elemI, 0, e, value});
}

// A curve of one line between two rail points, sharing their numbers.
NurbsCurve* Cap(Nurbs* model, const PRef<double>* a, const PRef<double>* b) {
  auto* line = new LSeg3<double>;
  if (a != nullptr && b != nullptr) line->InitLine(*a, *b);
  Container<Seg3<double>> segs;
  if (!segs.Add(line, 1)) {
    delete line;
    return nullptr;
  }
  return new NurbsCurve(model, segs, false);
}

const PRef<double>* FirstPoint(const NurbsCurve& c) {
  const Seg3<double>* s = c.segments.GetCount() > 0 ? c.segments[0] : nullptr;
  return s != nullptr && s->GetPointCount() > 0 ? s->GetPoint(0) : nullptr;
}

const PRef<double>* LastPoint(const NurbsCurve& c) {
  const std::int32_t n = c.segments.GetCount();
  const Seg3<double>* s = n > 0 ? c.segments[n - 1] : nullptr;
  return s != nullptr && s->GetPointCount() > 0 ? s->GetPoint(s->GetPointCount() - 1) : nullptr;
}

}  // namespace

Container<Element>* BuildStairsOutline(Nurbs* model, NewPntCnt& counter,
                                       DynamicArray<IdEtp>& keys, const NurbsCurve& curve,
                                       std::int32_t side, std::int32_t orientation, double width,
                                       double tol, const CSys<double>& drawing) {
  double offsets[2];
  // The two offsets always lie width apart: for width 2 the sides give (2, 0), (0, -2) and (1,
  // -1).
  switch (side) {
    case 0:
      offsets[0] = width;
      offsets[1] = 0;
      break;
    case 1:
      offsets[0] = 0;
      offsets[1] = -width;
      break;
    case 2:
      offsets[0] = width / 2;
      offsets[1] = -width / 2;
      break;
    default:
      return nullptr;
  }
  Container<NurbsCurve> lists[2];
  for (int k = 0; k < 2; ++k) BuildRails(lists[k], model, counter, curve, offsets[k], tol, drawing);
  if (lists[0].GetCount() != 1 || lists[1].GetCount() != 1 || lists[0][0] == nullptr ||
      lists[1][0] == nullptr || lists[0][0]->closed != lists[1][0]->closed)
    return nullptr;
  NurbsCurve* rails[2] = {lists[0].Take(0), lists[1].Take(0)};
  // Clamping makes a periodic spline start and end at its outer control points, which the caps
  // join, so it has to precede numbering and capping.
  if (rails[0]->closed && IsSinglePeriodic(*rails[0]) && IsSinglePeriodic(*rails[1])) {
    rails[0]->segments[0]->Clamp();
    rails[1]->segments[0]->Clamp();
  }
  for (int k = 0; k < 2; ++k) {
    // Numbers must exist before Cap copies the end points, or caps and rails would not share them.
    rails[k]->NumberPoints(counter);
    // Rail 0 carries the value of index 1 unless its side is the drawn
    // path itself (side 0), rail 1 the other way round.
    if (orientation == 1) KeyRail(keys, *rails[k], k, (k == 0) == (side != 0) ? 1 : 0);
    rails[k]->attr = 1003;
  }
  // Both caps always; only the keys follow the orientation.
  if (orientation == 0) {
    // The first numbers, 2 and 3, are the caps' positions in made below.
    keys.Add(IdEtp{2, 0, 0, 0});
    keys.Add(IdEtp{3, 0, 0, 1});
  }
  Element* made[4] = {rails[0], rails[1], Cap(model, FirstPoint(*rails[0]), FirstPoint(*rails[1])),
                      Cap(model, LastPoint(*rails[0]), LastPoint(*rails[1]))};
  auto* out = new Container<Element>;
  // A refused element still belongs to this function and is deleted.
  for (Element* e : made)
    if (e != nullptr && !out->Add(e, 4)) delete e;
  return out;
}
