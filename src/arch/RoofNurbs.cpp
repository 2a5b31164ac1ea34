/*
 * Turns a footprint model into roof surfaces. Inputs arrive one by one through ProcessObj; Rebuild
 * then merges the footprint into one outline and hands it to Build. Build fixes the up axis,
 * traces the outline's closed loops and, loop by loop, makes a counter-clockwise segment chain, a
 * slope per segment, the ring edges, the skeleton and, given a profile, the faces. The frame, the
 * pool and the point counter are shared by all rings of one build, so the loops must run one after
 * another on the same state.
 */
#include "arch/RoofNurbs.h"

#include <algorithm>
#include <limits>

#include "arch/ArchFrames.h"
#include "arch/FootprintMerge.h"
#include "arch/RoofEdgeSlopes.h"
#include "arch/RoofSurf.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "element/Elements.h"
#include "element/FSur.h"
#include "element/TopoScratch.h"
#include "geom/Remap.h"
#include "model/EdgeKeys.h"
#include "model/Loop.h"
#include "model/PlanarLoops.h"
#include "options/ObjectEnums.h"
#include "options/OffsetOpt.h"
#include "options/ParamVals.h"
#include "options/RoofSlopeOpt.h"

// The pool is declared after the rings, so the implicit member order would free it before them;
// the explicit order here prevents that.
RoofNurbs::~RoofNurbs() {
  // The rings' edges point into the pool: they go first.
  rings.Clear();
  pool.reset();
  outline.Clear();
  param.Clear();
  options.Release();
  profile.Release();
}

SSlave<Cell> RoofNurbs::ProcessObj(const Cell* input) {
  // The tests short-circuit: the first one that accepts the input ends the call, and the base
  // class sees only what all three refused.
  if (BindOptionLink(profile, input) || TakeParamCopy(param, input) ||
      BindOptionLink(options, input))
    return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

void RoofNurbs::Rebuild() {
  const RoofNurbsOpt* opt = options.Get();
  // Returning before ClearResult means that a rebuild without options leaves the earlier result
  // and rings in place.
  if (opt == nullptr) return;
  // A second rebuild starts from nothing.
  ClearResult();
  // The rings must be emptied before the new pool replaces the old one, because their edges still
  // point into it.
  rings.Clear();
  skeletons.SetCount(0);
  pool = std::make_unique<RoofPool>();
  outline.Clear();
  Nurbs* src = source.Get();
  if (src == nullptr) return;
  outline.Set(MergeFootprint(*src, param.Get(), tolerance));
  if (outline.Get() == nullptr) return;
  Build(*opt);
}

void RoofNurbs::AxisFrame(CSys<double>& frame, std::int32_t axisValue, const Nurbs* outline) {
  const std::int32_t a = AxisIndex(axisValue);
  SetPlaneFrame(frame, axisValue);
  // An index of 6 or more has no up coordinate to search, so the origin stays as SetPlaneFrame
  // left it.
  if (a >= 6 || outline == nullptr) return;
  // The index packs coordinate and direction: 1 gives c = 1 and the lowest y, while 4 gives c = 1
  // and the highest y.
  const std::int32_t c = a % 3;
  const bool lowest = a < 3;
  double best = lowest ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
  bool any = false;
  for (const Pnt<double>& q : outline->points.points) {
    const double v = c == 0 ? q.x : c == 1 ? q.y : q.z;
    best = lowest ? std::min(best, v) : std::max(best, v);
    any = true;
  }
  if (!any) return;
  if (c == 0) frame.origin.x = best;
  if (c == 1) frame.origin.y = best;
  if (c == 2) frame.origin.z = best;
}

bool RoofNurbs::LoopSegments(const Loop& loop, Container<Seg3<double>>& segs,
                             const Nurbs& model) {
  const std::int32_t n = loop.branches.GetCount();
  // Clockwise loops (orientation 0) are walked backwards: each segment is
  // reversed unless the walk already reversed it, and the list turned round.
  const bool clockwise = loop.kind != 1;
  Container<Seg3<double>> walked;
  for (const LoopBranch& b : loop.branches) {
    const EdgTopo& edge = b.edge;
    const Element* e = edge.elemI >= 0 && edge.elemI < model.elements.GetCount()
                           ? model.elements[edge.elemI]
                           : nullptr;
    const Seg3<double>* from = e != nullptr ? e->GetEdgeSeg(edge) : nullptr;
    Seg3<double>* seg = from != nullptr ? from->Clone() : nullptr;
    if (seg == nullptr || !walked.Add(seg, n)) {
      delete seg;
      return false;
    }
    // A counter-clockwise loop reverses the branches marked 1; a clockwise one reverses the
    // others, since its whole walk is turned round.
    if ((b.reversed == 1) == !clockwise) seg->Reverse();
  }
  for (std::int32_t k = 0; k < n; ++k) {
    // For a clockwise loop of four, the segments are taken in the order 3, 2, 1, 0. Take hands
    // over ownership, so a segment that cannot be added must be deleted here.
    Seg3<double>* seg = walked.Take(clockwise ? n - 1 - k : k);
    if (!segs.Add(seg, n)) {
      delete seg;
      segs.Clear();
      return false;
    }
  }
  return true;
}

void RoofNurbs::AutoSlopes(DynamicArray<double>& slopes, const Container<Seg3<double>>& chain,
                           const CSys<double>& frame, const RoofNurbsOpt* opt) {
  // A member that is missing or of another type leaves the default of RoofSlopeChoice standing.
  RoofSlopeChoice choice;
  if (opt != nullptr) {
    if (const auto* type = opt->MemberValue<ec_HipGable>(RoofNurbsOpt::kType))
      choice.type = type->Get();
    if (const auto* block = opt->MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope)) {
      if (const auto* angle = block->MemberValue<DblCell>(RoofSlopeOpt::kAngleRad))
        choice.angle = angle->value;
      if (const auto* ratio = block->MemberValue<DblCell>(RoofSlopeOpt::kRatio))
        choice.ratio = ratio->value;
    }
  }
  ::AutoSlopes(slopes, chain, frame, choice);
}

bool RoofNurbs::EdgeSlopes(DynamicArray<double>& slopes, const Container<Seg3<double>>& chain,
                           const CSys<double>& frame) const {
  RoofCacheParam* p = param.Get();
  Nurbs* src = source.Get();
  // The choice between tags and options is made for the whole model: once there are entries, an
  // edge without one fails its ring instead of falling back to the options.
  if (p == nullptr || p->entries.GetCount() == 0 || src == nullptr) {
    AutoSlopes(slopes, chain, frame, options.Get());
    return true;
  }
  const auto& ids = p->RebuildIdMap(*src);
  if (!slopes.SetCount(chain.GetCount())) return false;
  for (std::int32_t i = 0; i < chain.GetCount(); ++i) {
    const Seg3<double>* seg = chain[i];
    const auto at = seg != nullptr ? ids.find(seg->tag1) : ids.end();
    if (at == ids.end()) return false;
    const std::int32_t v = at->second;
    const ParamVal* val = v >= 0 && v < p->values.GetCount() ? p->values[v] : nullptr;
    // The class check is what makes the static_cast below valid.
    if (val == nullptr || val->ClassId() != RoofParamVal::kClassId) return false;
    slopes[i] = static_cast<const RoofParamVal*>(val)->slope;
  }
  return true;
}

void RoofNurbs::Build(const RoofNurbsOpt& opt) {
  MergeNurbs* m = outline.Get();
  if (m == nullptr) return;
  const IntCell* axisCell = opt.MemberValue<IntCell>(RoofNurbsOpt::kAxis);
  AxisFrame(frame, axisCell != nullptr ? axisCell->value : 1, m);
  // Without an up direction no plane rises: no loop has an orientation and
  // no roof is made.
  if (frame.zAxis == Vec3<double>{0, 0, 0}) return;

  PlanarLoops<CSys<double>> set(m, nullptr, &frame);
  set.BuildGraph();
  set.TraceLoops(kTraceMarkSpikes);
  set.Classify();

  // One counter serves every loop, so new points of different rings do not share numbers.
  NewPntCnt counter;
  for (std::int32_t li : set.other) {
    if (li < 0 || li >= set.loops.GetCount() || set.loops[li] == nullptr) continue;
    auto* ring = new Container<RoofEdge>;
    if (!rings.Append(ring)) {
      delete ring;
      break;
    }
    Container<Seg3<double>> chain;
    if (!LoopSegments(*set.loops[li], chain, *m)) continue;
    DynamicArray<double> slopes;
    if (!EdgeSlopes(slopes, chain, frame)) continue;
    if (!MakeRoofEdges(*pool, *ring, chain, slopes)) continue;
    skeletons.Add(BuildSkeleton(counter, *ring));
    // Faces come after the skeleton because it fills in the edges' vertex slopes and may join
    // their groups.
    if (profile.Get() != nullptr) BuildFaces(counter, *ring);
    // Segments not taken over go with chain.
  }
  Elements::RenumberNewPoints(elements, 0, 0);
  RemapFromSource(4);
}

void RoofNurbs::BuildFaces(NewPntCnt& counter, const Container<RoofEdge>& ring) {
  Container<RoofSurf> faces;
  // The pool's list also holds the slopes of the rings built earlier, not just this ring's.
  RoofSurf::MakeAll(faces, ring, profile.Get(), &frame, &pool->slopes, &counter);
  for (RoofSurf* f : faces) {
    Element* s = f != nullptr ? RoofSurf::ToSurface(*f, this) : nullptr;
    if (s == nullptr) continue;
    if (IsFlatType(s->GetTypeId())) FSur::FaceToward(*static_cast<FSur*>(s), frame.zAxis, true);
    if (!elements.Add(s, std::max(ring.GetCount(), 1))) delete s;
  }
}
