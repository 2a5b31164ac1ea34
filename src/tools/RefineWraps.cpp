#include "tools/RefineWraps.h"

#include <memory>

#include "element/Nurbs.h"
#include "ops/RefineDataCell.h"
#include "ops/RefineNurbs.h"
#include "options/Opt.h"
#include "options/RefineOpt.h"
#include "tools/CreateNTool.h"

namespace {

// The operation on the model with the store's block, given data when there
// is some, rebuilt; null without the block.
RefineNurbs* NewRefine(Nurbs& model, const RefineDataCell* data) {
  RefineOpt* opt = StoreBlock<RefineOpt>(Opt::kRefine);
  if (opt == nullptr) return nullptr;
  auto* op = new RefineNurbs;
  op->tolerance = EditWraps::kTolerance;
  op->ProcessObj(&model);
  op->ProcessObj(opt);
  if (data != nullptr) op->ProcessObj(data);
  op->Rebuild();
  return op;
}

// The listed edges, each a group of its own; the whole model's data when
// the list is empty.
RefineNurbs* NewRefineOfEdges(Nurbs& model, const DynamicArray<EdgTopo>& edges) {
  RefineDataCell data;
  if (edges.GetCount() == 0)
    data.Compute(model);
  else
    data.AddEdges(model, edges);
  return NewRefine(model, &data);
}

EditBuild RecordOf(RefineNurbs* op, Cell* selection = nullptr) {
  if (op == nullptr) {
    delete selection;
    return EditBuild::None();
  }
  return EditBuild::Record(op, selection);
}

}  // namespace

EditBuild RefineWraps::BuildWhole(EditSource& s) {
  Nurbs& m = *s.model;
  if (s.mode != 0) return RecordOf(NewRefineOfEdges(m, DynamicArray<EdgTopo>()));
  if (m.elements.GetCount() == 0 && m.points.points.GetCount() == 0) return EditBuild::None();
  return RecordOf(NewRefine(m, nullptr));
}

EditBuild RefineWraps::BuildElements(EditSource& s) {
  DynamicArray<EdgTopo> edges;
  s.model->CollectElemEdgTopo(edges, nullptr, s.selection.elements.array);
  RefineNurbs* op = NewRefineOfEdges(*s.model, edges);
  // The selected elements are refined in place: the whole result stays
  // selected.
  return RecordOf(op, op != nullptr ? NewAllElements(*op) : nullptr);
}

EditBuild RefineWraps::BuildEdges(EditSource& s) {
  return RecordOf(NewRefineOfEdges(*s.model, s.selection.edges.array));
}

EditBuild RefineWraps::BuildPoints(EditSource& s) {
  DynamicArray<EdgTopo> edges;
  s.model->CollectEdgesBetweenPoints(edges, nullptr, s.selection.points.array);
  return RecordOf(NewRefineOfEdges(*s.model, edges));
}
