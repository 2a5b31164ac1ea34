// GSur::Divide: the grid division runs, and the surface comes back whole.
#include <memory>

#include "surface/GOSur.h"
#include "surface/GSur.h"

namespace {

// The division up to linking, on its own counter: it builds no piece
// elements, so none of its numbers may reach the caller's model.
void RunDivision(const GSur& s, std::int32_t start, const Surface::DivCounts& counts) {
  NewPntCnt counter;
  counter.count = start;
  Container<ShaEdg<double>> shared;
  GOSur work(s, &shared);
  work.CutIso(counter, counts);
  CutSegChains(work.uIsoPieces, work.uCuts);
  CutSegChains(work.vIsoPieces, work.vCuts);
  work.BuildEdges();
  work.BuildPieces(counter, 1e-10);
  Container<Element> pieces;
  work.LinkPieces(counter, pieces);
}

}  // namespace

Container<Element>* GSur::Divide(Nurbs* owner, NewPntCnt& counter, PieceLists&, const EdgeGroups&,
                                 const DivCounts& counts) const {
  if (!IsTrimmed() && counts.GetCount() >= 4 && GetEdgeSegs(*this).GetCount() >= 4)
    RunDivision(*this, counter.count, counts);
  auto list = std::make_unique<Container<Element>>();
  auto* copy = static_cast<GSur*>(Clone(owner));
  if (copy == nullptr) return list.release();
  for (std::int32_t i = 0; i < copy->GetPointCountU(); ++i)
    for (std::int32_t j = 0; j < copy->GetPointCountV(); ++j) {
      Ref* r = copy->GetGridRefEdit(i, j);
      if (r != nullptr && r->index >= 0) r->kind = 0;
    }
  if (!list->Append(copy)) delete copy;
  return list.release();
}
