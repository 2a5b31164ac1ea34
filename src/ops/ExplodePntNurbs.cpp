/*
 * Cuts the curves of a source model at listed points and leaves the resulting points as a
 * selection. Explode marks the listed points, splits the curves that use one, and notes which
 * piece ends have no point yet. The remap then gives those ends points, and LeaveSelection reads
 * them back through cutEnds. It therefore has to run after Explode, on the same result. The sorted
 * splitPoints list serves the drawing of the counts.
 */
#include "ops/ExplodePntNurbs.h"

#include <cstdio>

#include "base/SMBuff.h"
#include "base/Sort.h"
#include "base/ThreadLocal.h"
#include "cell/DArPntICell.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/PRef.h"
#include "geom/Vpt.h"
#include "model/SelectPointsBySourceId.h"

ExplodePntNurbs::ExplodePntNurbs(Nurbs& model, const DynamicArray<std::int32_t>& pointList,
                                 double tol)
    : EditNurbs(model) {
  listedPoints.Assign(pointList);
  tolerance = tol;
  Explode();
  if (listedPoints.GetCount() != 0) LeaveSelection();
}

ExplodePntNurbs::~ExplodePntNurbs() {
  cutEnds.Clear();
  splitPoints.Clear();
  listedPoints.Clear();
}

// listedPoints is the input and stays; cutEnds is cleared inside Explode.
void ExplodePntNurbs::Rebuild() {
  ClearResult();
  splitPoints.Clear();
  Explode();
  if (listedPoints.GetCount() != 0) LeaveSelection();
}

// Builds the cut pieces, then remaps. Without a source it leaves the result as it was, with
// cutEnds empty.
void ExplodePntNurbs::Explode() {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> markScratch;
  cutEnds.Clear();
  Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> markHold = markScratch->Take();
  DynamicArray<std::uint8_t>& marks = markHold->buffer;
  const std::int32_t pointCount = src->points.GetCount();
  if (!marks.SetCount(pointCount)) return;
  for (std::uint8_t& m : marks) m = 0;
  // Stored selections may name points the model no longer has.
  for (std::int32_t p : listedPoints)
    if (p >= 0 && p < pointCount) marks[p] = 1;

  for (std::int32_t i = 0; i < src->elements.GetCount(); ++i) {
    const Element* e = src->elements[i];
    if (e == nullptr || e->GetTypeId() != kTypeNurbsCurve) continue;
    // One marked control point is enough to try a split; curves without any are not touched here.
    bool hit = false;
    const auto& curve = static_cast<const NurbsCurve&>(*e);
    for (const Seg3<double>* s : curve.segments) {
      for (std::int32_t q = 0; s != nullptr && q < s->GetPointCount() && !hit; ++q) {
        const PRef<double>* r = s->GetPoint(q);
        hit = r != nullptr && r->index >= 0 && r->index < pointCount && marks[r->index] != 0;
      }
      if (hit) break;
    }
    if (!hit) continue;
    Container<Element>* pieces = e->SplitAtPoints(this, splitPoints, marks);
    if (pieces == nullptr) continue;
    // An empty container means no pieces to add, so the curve is not recorded as a source element.
    if (pieces->GetCount() == 0) {
      delete pieces;
      continue;
    }
    sourceElements.Add(i);
    for (std::int32_t k = 0; k < pieces->GetCount(); ++k) {
      auto* piece = static_cast<NurbsCurve*>((*pieces)[k]);
      if (piece == nullptr) continue;
      (*pieces)[k] = nullptr;
      // From here the piece is owned by this function: its slot was set to null so that deleting
      // the container does not delete it too.
      piece->id = e->id;
      piece->matI = e->matI;
      piece->attr = e->attr;
      piece->srcI = i;
      const std::int32_t m = piece->segments.GetCount();
      // The index the piece will have once added. An end is stored as twice that index, plus 1 for
      // the tail: piece 3 gives 6 for its head and 7 for its tail.
      const std::int32_t at = elements.GetCount();
      if (m > 0) {
        // A cut end is free until the remap gives it a point of its own.
        const PRef<double>* head = piece->segments[0]->GetPoint(0);
        const Seg3<double>& tailSeg = *piece->segments[m - 1];
        const PRef<double>* tail = tailSeg.GetPoint(tailSeg.GetPointCount() - 1);
        if (head != nullptr && head->index < 0) cutEnds.Add(2 * at);
        if (tail != nullptr && tail->index < 0) cutEnds.Add(2 * at + 1);
      }
      // Remaining indexes name source points; the free cut ends are negative and are skipped.
      ForEachPointRef(*piece, [](PRef<double>& r) {
        if (r.index >= 0) r.kind = 0;
      });
      if (!elements.Add(piece, 0)) delete piece;
    }
    delete pieces;
  }
  // Sorting puts equal entries side by side, which the run counting in DrawAnnotations depends on.
  // The last argument is the index of the last item, not the count.
  if (splitPoints.GetCount() > 1) SortRange(splitPoints.GetItems(), 0, splitPoints.GetCount() - 1);
  RemapFromSource(kCompactNames);
  uvMapNames.Clear();
  uvMapNames.AppendCopies(src->uvMapNames);
}

// Adds the points found through the source first, then those at the cut ends. Without a source the
// selection can still be set, just with fewer points.
void ExplodePntNurbs::LeaveSelection() {
  auto* selection = new DArPntICell;
  if (const Nurbs* src = HasSource() ? GetSource() : nullptr)
    SelectPointsBySourceId(*src, *this, listedPoints, selection->array);
  for (std::int32_t end : cutEnds) {
    const std::int32_t e = end / 2;
    if (e >= elements.GetCount() || elements[e] == nullptr) continue;
    const auto& curve = static_cast<const NurbsCurve&>(*elements[e]);
    const std::int32_t m = curve.segments.GetCount();
    if (m == 0) continue;
    // The low bit picks the tail, so 7 leads to the last control point of the last segment of
    // element 3.
    const Seg3<double>& s = *curve.segments[(end & 1) != 0 ? m - 1 : 0];
    const PRef<double>* r = s.GetPoint((end & 1) != 0 ? s.GetPointCount() - 1 : 0);
    if (r != nullptr && r->index >= 0) selection->array.Add(r->index);
  }
  ownedResult.Set(selection);
}

void ExplodePntNurbs::DrawAnnotations(Vpt<double>& vpt) {
  DrawAnnotations(vpt, nullptr);
}

void ExplodePntNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) {
  const Nurbs* src = HasSource() ? GetSource() : nullptr;
  if (src == nullptr) return;
  const std::int32_t n = splitPoints.GetCount();
  // Each pass handles one run of equal entries: for 4, 4, 9 it draws 2 at point 4 and 1 at point
  // 9.
  for (std::int32_t i = 0; i < n;) {
    std::int32_t j = i;
    while (j < n && splitPoints[j] == splitPoints[i]) ++j;
    const std::int32_t p = splitPoints[i];
    if (p >= 0 && p < src->points.GetCount()) {
      const Pnt<double>& sp = src->points.points[p];
      Vec3<double> at{sp.x, sp.y, sp.z};
      if (frame != nullptr) at = frame->ToGlobal(at);
      // Sixteen characters hold any 32-bit count with its sign and terminator.
      char label[16];
      std::snprintf(label, sizeof label, "%d", static_cast<int>(j - i));
      vpt.DrawPoint3D(at, 3, 3);
      vpt.DrawLabelAbove(at, 10, label);
    }
    i = j;
  }
}
