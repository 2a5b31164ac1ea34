/*
 * Splits the curves that carry selected points at a set distance from those points and remembers
 * what was added. Rebuild settles the selection, runs the inherited Build, and then OffsetPoints
 * has each touched curve make its own offset copy for the result. The new points and extensions
 * are recorded as indices into the result's elements, which DrawAnnotations looks up again when it
 * draws.
 */
#include "ops/OffsetPntNurbs.h"

#include <cmath>

#include "cell/DArPntICell.h"
#include "element/BaseCurve.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"
#include "geom/Vpt.h"

OffsetPntNurbs::~OffsetPntNurbs() {
  newEdges.Clear();
  newPoints.Clear();
  options.Release();
}

SSlave<Cell> OffsetPntNurbs::ProcessObj(const Cell* input) {
  // A bound option block ends here with an empty return; other input, point lists included, goes
  // on to the point operation.
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return PntNurbs::ProcessObj(input);
}

bool OffsetPntNurbs::DeletesSource() const {
  return OffsetDeletesSource(options.Get());
}

void OffsetPntNurbs::Rebuild() {
  const OffsetOpt* opt = options.Get();
  if (opt == nullptr || !HasSource()) return;
  SelectAllWhenEmpty();
  Build();
  OffsetPoints(*opt);
}

void OffsetPntNurbs::OffsetPoints(const OffsetOpt& opt) {
  const Nurbs& src = *GetSource();
  NewPntCnt counter;
  const std::int32_t mask = opt.PointSideMask();
  const bool connect = opt.GetInt(OffsetOpt::kConnect) != 0;
  // The sign is dropped because the direction comes from mask: a value of -2 offsets by 2.
  const double d = std::fabs(opt.GetOffsetVal());
  const std::int32_t step = touched.GetCount();
  for (std::int32_t e : touched) {
    const Element* el = src.elements[e];
    const DynamicArray<std::int32_t>* table = elemTables[e];
    if (el == nullptr || table == nullptr || (el->GetKindBit() & 3u) == 0) continue;
    BaseCurve* curve =
        static_cast<const BaseCurve*>(el)->OffsetPoints(this, counter, *table, mask, connect, d);
    if (curve == nullptr) continue;
    // The index the curve takes in the result. It is read before AddResultElement, since
    // afterwards the count would lie one past the curve.
    const std::int32_t k = elements.GetCount();
    const Container<Seg3<double>>& segs = curve->GetSegments();
    for (std::int32_t i = 0; i < segs.GetCount(); ++i) {
      const Seg3<double>* s = segs[i];
      if (s == nullptr) continue;
      if ((s->tag0 & Seg3<double>::kExtensionFlag) != 0) newEdges.Add(SurfEtp{k, 0, i, -1}, step);
      for (int j = 0; j < s->GetPointCount(); ++j) {
        const PRef<double>* r = s->GetPoint(j);
        if (r == nullptr || r->kind != 3) continue;
        PntTopo at;
        at.elemI = k;
        at.edgI = i;
        at.pntI = j;
        newPoints.Add(at, step);
      }
    }
    AddResultElement(curve, e, step);
  }
  RemapFromSource(kCompactNames);
}

void OffsetPntNurbs::DrawAnnotations(Vpt<double>& vpt) {
  DrawAnnotations(vpt, nullptr);
}

void OffsetPntNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* objectFrame) {
  if (options.Get() == nullptr) return;
  for (const PntTopo& at : newPoints) {
    // An index that no longer fits the current elements, or meets an empty slot, is skipped rather
    // than followed.
    if (at.elemI < 0 || at.elemI >= elements.GetCount() || elements[at.elemI] == nullptr) continue;
    Vec3<double> p{0, 0, 0};
    elements[at.elemI]->GetPointPos(p, at);
    vpt.DrawPoint3D(objectFrame != nullptr ? objectFrame->ToGlobal(p) : p, 2, 3);
  }
  for (const SurfEtp& edge : newEdges) {
    if (edge.elemI < 0 || edge.elemI >= elements.GetCount() || elements[edge.elemI] == nullptr)
      continue;
    const Seg3<double>* s = elements[edge.elemI]->GetEdgeSeg(EdgTopo{edge.elemI, 0, edge.edgI});
    if (s != nullptr) s->Draw(vpt, 3, nullptr, objectFrame);
  }
}
