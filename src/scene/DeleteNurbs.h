#pragma once
// The edit that removes a selection from a model: the listed elements, the
// listed edges (a curve keeps the runs between them, a surface goes) or the
// listed points (a curve is rebuilt without them, a surface goes). An empty
// list of any kind removes everything. It answers the plain edit's identity.
#include "base/SObject.h"
#include "cell/Cell.h"
#include "model/EditNurbs.h"

template <class T>
class DeleteNurbs;

template <>
class DeleteNurbs<double> : public EditNurbs {
 public:
  // Over source; the selection (a DArElemICell, DArEtpCell or DArPntICell)
  // is taken over.
  DeleteNurbs(Nurbs& source, Cell* selection) : EditNurbs(source) { this->selection.Set(selection); }
  ~DeleteNurbs() override { selection.Clear(); }

  // Without a source or a selection cell of those kinds nothing is removed.
  void Rebuild() override;
  void DrawAnnotations(Vpt<double>&) override {}

  SObject<Cell> selection;

 private:
  void RemoveElements(const Nurbs& source, const DynamicArray<std::int32_t>& list);
  void RemoveEdges(const Nurbs& source, const DynamicArray<EdgTopo>& list);
  void RemovePoints(const Nurbs& source, const DynamicArray<std::int32_t>& list);
};
