#include "arch/WallSur.h"

#include "arch/WallFSur.h"
#include "arch/WallGSur.h"

template <class T>
WallSur<T>::WallSur(const Seg& bottomSeg, const Seg& topSeg, const EdgTopo& partnerAt,
                    std::int32_t axis)
    : bottom(bottomSeg.Clone()), top(topSeg.Clone()), partner(partnerAt), groundAxis(axis) {
  const Seg& b = *bottom.Get();
  const Seg& t = *top.Get();
  endLine.InitLine(*b.GetPoint(b.GetPointCount() - 1), *t.GetPoint(t.GetPointCount() - 1));
  startLine.InitLine(*b.GetPoint(0), *t.GetPoint(0));
  PntVec<T> along, up;
  b.PointDerivAt(along, b.EndParam());
  endLine.PointDerivAt(up, endLine.StartParam());
  normal = Unit(Cross(along.v, up.v));
}

template <class T>
WallSur<T>* WallSur<T>::New(const Seg& bottomSeg, const Seg& topSeg, const EdgTopo& partnerAt,
                            std::int32_t axis) {
  if (bottomSeg.GetPointCount() == 2) return new WallFSur<T>(bottomSeg, topSeg, partnerAt, axis);
  return new WallGSur<T>(bottomSeg, topSeg, partnerAt, axis);
}

template <class T>
void WallSur<T>::AddEnds(CutList& list, const Seg& curve, bool check) {
  const T ends[2] = {curve.StartParam(), curve.EndParam()};
  const std::int32_t points[2] = {curve.GetPoint(0)->index,
                                  curve.GetPoint(curve.GetPointCount() - 1)->index};
  for (int e = 0; e < 2; ++e) {
    bool present = false;
    for (std::int32_t i = 0; check && !present && i < list.GetCount(); ++i)
      present = list[i].value == ends[e];
    if (!present) list.Add({points[e], ends[e]});
  }
}

template <class T>
void WallSur<T>::CollectCutPoints(CutList& list, const Seg& curve, bool addEnds, T) {
  if (addEnds) AddEnds(list, curve, false);
}

template class WallSur<double>;
