/*
 * Turns window outlines, drawn from frame lines or from keyed edges of a model, into joined curves
 * with groups of frames along the walls. Both building constructors fill a temporary outlines
 * model and pass it to Build, which joins it, copies the result into this model and makes a
 * FramesGroup per connected set of curves. Copying takes over the model first and then the groups.
 */
#include "arch/FramesNurbs.h"

#include <algorithm>

#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "model/CacheParam.h"
#include "objects/JoinNurbs.h"
#include "objects/NObj.h"
#include "options/JoinOpt.h"

FramesNurbs::FramesNurbs(const FrameLinesD& source, const Nurbs& walls2d, std::int32_t axis,
                         double tol) {
  tolerance = tol;
  Nurbs outlines;
  NObj::BuildFrameOutlines(source, outlines, axis, walls2d.level);
  Build(outlines, walls2d, axis);
  // The lines as open curves on points of their own.
  for (const Seg3<double>* line : source.lines) {
    if (line == nullptr) continue;
    Container<Seg3<double>> segs;
    Seg3<double>* copy = line->CloneFree();
    // A failed clone and a failed append share this branch, since deleting null does nothing.
    if (copy == nullptr || !segs.Append(copy)) {
      delete copy;
      continue;
    }
    CollectChainPoints(lines.points, segs, false);
    auto* curve = new NurbsCurve(&lines, segs, false);
    if (!lines.elements.Add(curve, std::max<std::int32_t>(1, source.lines.GetCount()))) delete curve;
  }
  // The curves were added to elements directly, so a tree from before would not know them.
  lines.DropElemTree();
}

FramesNurbs::FramesNurbs(const Nurbs& source, const CacheParam& param, const Nurbs& walls2d,
                         std::int32_t axis, double tol) {
  // Stored keys may name edges this source lacks: the extraction skips
  // them, and keys naming none build nothing.
  DynamicArray<EdgTopo> edges;
  for (const IdEtp& k : param.entries)
    edges.Add(EdgTopo{k.elemI, k.loopI, k.edgI}, param.entries.GetCount());
  Nurbs outlines;
  ExtractEdgeCurves(outlines, source, edges, nullptr);
  Build(outlines, walls2d, axis);
  tolerance = tol;
}

FramesNurbs::FramesNurbs(const FramesNurbs& source) {
  // The elements must be in place before the groups, whose indices refer to them.
  Nurbs::CopyFrom(static_cast<const Nurbs&>(source));
  tolerance = source.tolerance;
  for (const FramesGroup* g : source.groups) {
    FramesGroup* copy = g != nullptr ? new FramesGroup(*this, *g) : nullptr;
    if (!groups.Add(copy, source.groups.GetCount())) delete copy;
  }
}

// Cleared here while this model is still whole, because the frames keep a pointer to it as their
// owner.
FramesNurbs::~FramesNurbs() { groups.Clear(); }

void FramesNurbs::Build(Nurbs& outlines, const Nurbs& walls2d, std::int32_t axis) {
  {
    JoinOpt options;
    JoinNurbs join(outlines, nullptr, options);
    const Nurbs* joined = join.GetResultStage();
    // Copied inside the block, while join and its result are still alive; without a result the
    // outlines are taken unjoined.
    AddCopiesOfElements(joined != nullptr ? *joined : outlines, nullptr, nullptr);
  }
  // Must precede the grouping: the groups read the boxes of these elements.
  Update(*this, 1);
  Container<DynamicArray<std::int32_t>> connected;
  GroupConnected(*this, connected, 3);
  for (const DynamicArray<std::int32_t>* list : connected) {
    if (list == nullptr) continue;
    auto* g = new FramesGroup(walls2d, *this, *list, axis);
    if (!groups.Add(g, std::max<std::int32_t>(1, connected.GetCount()))) delete g;
  }
}

Nurbs* FramesNurbs::NewPart(std::uint32_t) const { return new FramesNurbs(*this); }
