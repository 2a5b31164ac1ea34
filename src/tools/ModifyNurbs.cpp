/*
 * Turns a selection cell into the list of source points to move. Rebuild looks at the cell's class
 * id and walks its entries down to point indices, which go through the virtual MovePoint to
 * AddPoint; that copies the record, maps it and marks the elements around it. The walkers share
 * moves.pointMap, where -1 means not moved yet, so a point reached by several routes is added
 * once. Rebuild has to size the map and the touched bytes before a point can be added.
 */
#include "tools/ModifyNurbs.h"

#include <cmath>

#include "base/Vec4.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArEtpTDCell.h"
#include "cell/DArPntICell.h"
#include "geom/BKnot.h"
#include "geom/Seg3.h"

// A model without a master leaves the weak link empty, and Rebuild then gives empty moves.
ModifyNurbs::ModifyNurbs(Nurbs& model, const Cell* cell) : selection(cell) {
  // The incidence is a cache of the source; the touched elements come from it.
  if (model.points.topo.GetCount() == 0) model.BuildPointTopology();
  if (SMaster<Cell>* m = model.GetMaster()) source.Assign(*m);
}

std::int32_t ModifyNurbs::MovePoint(std::int32_t s, double /*weight*/) {
  return AddPoint(s);
}

// Answers -1 for an index outside the source or the map, so also before Rebuild has sized the map.
// It does not look for an earlier entry of s: callers test pointMap first, as a second call would
// append s again.
std::int32_t ModifyNurbs::AddPoint(std::int32_t s) {
  const Nurbs* src = source.Get();
  if (src == nullptr || s < 0 || s >= src->points.GetCount() || s >= moves.pointMap.GetCount())
    return -1;
  const Pnt<double>& from = src->points.points[s];
  if (!points.points.Add(from)) return -1;
  // The copy, the position and the replaced index are parallel arrays. The replaced index goes in
  // last, so its count is the number of complete entries and the others are cut back to it on
  // failure.
  if (!moves.positions.Add(Vec3<double>{from.x, from.y, from.z}) || !moves.replaces.Add(s)) {
    points.points.SetCount(moves.replaces.GetCount());
    moves.positions.SetCount(moves.replaces.GetCount());
    return -1;
  }
  const std::int32_t i = moves.positions.GetCount() - 1;
  moves.pointMap[s] = i;
  const Interval run = src->points.TopoRun(s);
  for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
    const std::int32_t e = src->points.topo[k].elemI;
    // A point can meet one element several times: a run naming elements 4, 4, 7 lists 4 and 7 once
    // each.
    if (e < 0 || e >= moves.touched.GetCount() || moves.touched[e] != 0) continue;
    moves.touched[e] = 1;
    // Without room for the list, applying finds the touched ones by their
    // bytes instead.
    if (!listLost && !moves.touchedElements.Add(e)) {
      // A partial list would pass for the whole one, so it is emptied and, through the flag, stays
      // empty for later points too.
      moves.touchedElements.Clear();
      listLost = true;
    }
  }
  return i;
}

// There is no range check: i must be an index MovePoint answered, not its -1.
void ModifyNurbs::SetMovedPosition(std::int32_t i, const Vec3<double>& p) {
  Pnt<double>& rec = points.points[i];
  rec.x = p.x;
  rec.y = p.y;
  rec.z = p.z;
  rec.state = 1;
  moves.positions[i] = p;
}

// Callers use the source and the element without further tests once this answers true.
bool ModifyNurbs::HoldsEdge(const EdgTopo& edge) const {
  const Nurbs* src = source.Get();
  if (src == nullptr || edge.elemI < 0 || edge.elemI >= src->elements.GetCount()) return false;
  const Element* e = src->elements[edge.elemI];
  return e != nullptr && edge.loopI >= 0 && edge.loopI < e->LoopCount() && edge.edgI >= 0 &&
         edge.edgI < e->EdgeCount(edge.loopI);
}

void ModifyNurbs::MoveElementPoints(std::int32_t elemI) {
  const Nurbs* src = source.Get();
  const Element* e =
      elemI >= 0 && elemI < src->elements.GetCount() ? src->elements[elemI] : nullptr;
  if (e == nullptr) return;
  const std::int32_t n = src->points.GetCount();
  GridPntTopo at;
  at.elemI = elemI;
  do {
    const std::int32_t p = e->GetPointIndex(at);
    if (p >= 0 && p < n && moves.pointMap[p] == -1) MovePoint(p, 1.0);
  } while (e->NextPoint(at));
}

void ModifyNurbs::MoveEdgePoints(const EdgTopo& edge) {
  if (!HoldsEdge(edge)) return;
  const Nurbs* src = source.Get();
  const Element* e = src->elements[edge.elemI];
  const std::int32_t n = src->points.GetCount();
  PntTopo at = EdgePointTopo(edge);
  do {
    const std::int32_t p = e->GetPointIndex(at);
    if (p >= 0 && p < n && moves.pointMap[p] == -1) MovePoint(p, 1.0);
  } while (e->NextEdgePoint(at));
}

// With R[j] = N[j] w[j] / sum, moving control point j by d / R[j] moves the curve point by d. Only
// the p + 1 control points k - p to k act on span k, so the work stays within them.
void ModifyNurbs::MoveCurvePoint(const EdgTopoT<double>& at) {
  const EdgTopo edge{at.elemI, at.loopI, at.edgI};
  if (!HoldsEdge(edge) || !std::isfinite(at.t)) return;
  const Nurbs* src = source.Get();
  const Seg3<double>* seg = src->elements[edge.elemI]->GetEdgeSeg(edge);
  if (seg == nullptr) return;
  BKnot<double> knots;
  seg->GetKnotVector(knots);
  if (!knots.Fits(seg->GetPointCount())) return;
  const int p = knots.degree;
  // A parameter beyond the curve is taken to its nearer end.
  const double t = std::fmin(std::fmax(at.t, knots.StartParam()), knots.EndParam());
  const int k = knots.FindSpan(t);
  double basis[4];
  BKnot<double>::BasisFuns(basis, k, knots, t);
  double r[4] = {0, 0, 0, 0};
  double sum = 0;
  for (int j = 0; j <= p; ++j) {
    Vec4<double> cw;
    seg->GetControlPointW(cw, k - p + j);
    r[j] = basis[j] * cw.w;
    sum += r[j];
  }
  // Weights can cancel to a sum of 0, which must not divide; the finite test also stops NaN.
  if (!(sum != 0) || !std::isfinite(sum)) return;
  for (int j = 0; j <= p; ++j) r[j] /= sum;
  // A quadratic takes its middle point, a cubic the stronger inner one, a line the stronger end.
  // For a cubic Bezier span with unit weights at t = 0.25, R is 0.421875, 0.421875, 0.140625,
  // 0.015625: l = 1 and the weight is about 2.37.
  int l = 0;
  if (p == 2)
    l = 1;
  else if (p == 3)
    l = r[1] > r[2] ? 1 : 2;
  else if (p >= 1)
    l = r[0] > r[1] ? 0 : 1;
  // At a clamped end the rule's point has no pull; the strongest one (the
  // end point there, the first on ties) follows the pointer instead.
  if (!(r[l] > kLeastPull)) {
    // At t = 0 of that cubic R is 1, 0, 0, 0: l goes from 2 to 0 and the weight is 1.
    l = 0;
    for (int j = 1; j <= p; ++j)
      if (r[j] > r[l]) l = j;
  }
  if (!(r[l] > kLeastPull)) return;
  const std::int32_t q = seg->GetPointIndex(k - p + l);
  // When two parameters pick the same control point, the first one sets its weight.
  if (q < 0 || q >= moves.pointMap.GetCount() || moves.pointMap[q] != -1) return;
  MovePoint(q, 1.0 / r[l]);
}

void ModifyNurbs::Rebuild() {
  const Cell* cell = selection;
  if (cell == nullptr) return;
  selection = nullptr;
  points.points.Clear();
  moves.positions.Clear();
  moves.replaces.Clear();
  moves.pointMap.Clear();
  moves.touched.Clear();
  moves.touchedElements.Clear();
  listLost = false;
  const Nurbs* src = source.Get();
  if (src == nullptr) return;
  const std::int32_t pointCount = src->points.GetCount();
  const std::int32_t elementCount = src->elements.GetCount();
  // If either table cannot be sized both are emptied, so the result reads as no moves rather than
  // as a half-built map.
  if (!moves.pointMap.SetCount(pointCount) || !moves.touched.SetCount(elementCount)) {
    moves.pointMap.Clear();
    moves.touched.Clear();
    return;
  }
  for (std::int32_t& m : moves.pointMap) m = -1;
  for (std::uint8_t& t : moves.touched) t = 0;
  auto moveAll = [&] {
    for (std::int32_t i = 0; i < pointCount; ++i) MovePoint(i, 1.0);
  };
  const std::uint64_t id = cell->ClassId();
  if (id == DArPntICell::kClassId) {
    const DynamicArray<std::int32_t>& list = static_cast<const DArPntICell*>(cell)->array;
    if (list.GetCount() == 0) return moveAll();
    // Indices outside the source are skipped, and a repeated one is dropped by the map test.
    for (std::int32_t i : list)
      if (i >= 0 && i < pointCount && moves.pointMap[i] == -1) MovePoint(i, 1.0);
  } else if (id == DArElemICell::kClassId) {
    const DynamicArray<std::int32_t>& list = static_cast<const DArElemICell*>(cell)->array;
    if (list.GetCount() == 0) {
      for (std::int32_t e = 0; e < elementCount; ++e) MoveElementPoints(e);
    } else {
      for (std::int32_t e : list) MoveElementPoints(e);
    }
  } else if (id == DArEtpCell::kClassId) {
    const DynamicArray<EdgTopo>& list = static_cast<const DArEtpCell*>(cell)->array;
    if (list.GetCount() > 0) {
      for (const EdgTopo& edge : list) MoveEdgePoints(edge);
      return;
    }
    for (std::int32_t e = 0; e < elementCount; ++e) {
      const Element* el = src->elements[e];
      if (el == nullptr) continue;
      // The do loop below visits its start before asking for the next edge, so the start must be a
      // real edge: leading loops without edges are passed over, and an element with none is left
      // out.
      EdgTopo edge{e, 0, 0};
      while (edge.loopI < el->LoopCount() && el->EdgeCount(edge.loopI) <= 0) ++edge.loopI;
      if (edge.loopI >= el->LoopCount()) continue;
      do {
        MoveEdgePoints(edge);
      } while (el->NextEdge(edge));
    }
  } else if (id == DArEtpTDCell::kClassId) {
    const DynamicArray<EdgTopoT<double>>& list = static_cast<const DArEtpTDCell*>(cell)->array;
    if (list.GetCount() == 0) return moveAll();
    for (const EdgTopoT<double>& at : list) MoveCurvePoint(at);
  }
}
