/*
 * Gathers window lines from a parameter: clones of its values, and an owned segment for each key
 * that names an edge of the model. Entry i of valueOf belongs to line i.
 */
#include "objects/FrameLines.h"

#include "element/Nurbs.h"
#include "model/CacheParam.h"
#include "model/EdgeKeys.h"

FrameLines<double>::~FrameLines() {
  lines.Clear();
  values.Clear();
  master.Release();
}

void FrameLines<double>::AddParamVals(const Nurbs& model, const CacheParam& param) {
  for (const ParamVal* v : param.values) {
    const WinLineParamVal* line = v != nullptr ? AsParamVal<WinLineParamVal>(*v) : nullptr;
    auto* copy = line != nullptr ? static_cast<WinLineParamVal*>(line->Clone()) : nullptr;
    // A value of another class is appended as an empty item, so later values keep their indices.
    if (!values.Append(copy)) delete copy;
  }
  for (const IdEtp& key : param.entries) {
    if (!ModelHoldsEdge(model, key.elemI, key.loopI, key.edgI)) continue;
    Seg3<double>* seg = model.elements[key.elemI]->NewEdgeSeg({key.elemI, key.loopI, key.edgI});
    if (seg == nullptr) continue;
    // The index first: a line never lacks its entry.
    if (!valueOf.Add(key.value)) {
      delete seg;
      continue;
    }
    if (!lines.Append(seg)) {
      delete seg;
      // Takes the index back, keeping both lists equally long.
      valueOf.SetCount(valueOf.GetCount() - 1);
    }
  }
}
