#include "surface/SurCurveCut.h"

#include <cfloat>

#include "surface/GSur.h"

namespace {

using V3 = Vec3<double>;
constexpr int kPairSteps = 64;

void ResetFoot(SurFootPnt& r) {
  r.uv = {DBL_MAX, DBL_MAX};
  r.kind = -1;
  r.pntKind = -1;
  r.pntI = -1;
  r.dist = DBL_MAX;
}

}  // namespace

void SurTree::CollectBoxHits(const Node& node, DynamicArray<IdT<double>>& out,
                             const Box3<double>& box, double tol) {
  const Box3<double>& b = node.box;
  if (!b.IsValid()) return;
  for (int i = 0; i < 3; ++i)
    if (b.min[i] - tol > box.max[i] || box.min[i] - tol > b.max[i]) return;
  if (node.index == -1) {
    for (const Node* child : node.children) CollectBoxHits(*child, out, box, tol);
    return;
  }
  const V3 c = (b.min + b.max) / 2.0 - (box.min + box.max) / 2.0;
  out.Add(IdT<double>{node.index, Length2(c)});
}

bool SurCurveCut::RefinePair(IntSurApprox<double>& q, SurFootPnt& surfaceOut, SurSpaceSearch& patch,
                             Foot& segmentOut, SegRefine<double>& seg, const IterDebugCtx* debug) {
  double last = DBL_MAX;
  bool found = false;
  for (int step = 1; step <= kPairSteps && !found; ++step) {
    int kind = kRayChord;
    double limits[2];
    SegRefine<double>::GetBox(seg, kind, limits, q.line);
    if (!SurSpaceSearch::FootStep(patch, q)) return false;
    q.line = {patch.s, {0, 0, 0}};
    if (!SegRefine<double>::Refine(seg, q)) return false;
    if (debug != nullptr) {
      const bool patchDone = SurSpaceSearch::DrawDebug(patch, debug, q, step);
      const bool segDone = SegRefine<double>::Draw(seg, debug, q, step);
      if (patchDone && segDone) return false;
    }
    const bool f = SurSpaceSearch::CheckStop(patch, surfaceOut, q);
    const bool e = SegRefine<double>::TryPoint(seg, segmentOut, q);
    if (surfaceOut.uv.x == DBL_MAX || segmentOut.param == kUnset) {
      if (f && e) return false;
    } else {
      const double g2 = Length2(surfaceOut.pos - segmentOut.point);
      if ((f && e) || !(g2 < last)) {
        found = true;
        break;
      }
      last = g2;
    }
    SegRefine<double>::UpdateBounds(seg);
    SurSpaceSearch::NarrowBox(patch);
  }
  if (!found) return false;
  ClassifyFoot(*patch.surface, surfaceOut, q.tol);
  return true;
}

bool RefineBySurface(SegRefine<double>& s, SurFootPnt& out, const Surface& surface,
                     IntSurApprox<double>& q) {
  int kind = kRayChord;
  double limits[2];
  BRay3<double> ray;
  if (!SegRefine<double>::GetBox(s, kind, limits, ray)) return false;
  ResetFoot(out);
  // A surface that finds no hit writes neither the parameter nor the point.
  out.pos = {0, 0, 0};
  double c = DBL_MAX;
  surface.IntersectRay(out, c, ray, q.tol);
  if (out.uv.x == DBL_MAX) return false;
  if (c > limits[1]) c = limits[1];
  if (!(c >= limits[0])) c = limits[0];
  s.target = out.pos;
  SegRefine<double>::StepTo(s, c);
  return true;
}

bool SurCurveCut::RefineOnPlane(IntSurApprox<double>& q, Foot& segmentOut, const Seg3<double>& seg,
                                const SegRefine<double>::Range* range, const double seed[2],
                                SurFootPnt& surfaceOut, const Surface& surface,
                                const IterDebugCtx* debug) {
  SegRefine<double> s;
  SegRefine<double>::Init(s, &seg, range, seed);
  bool left = false;
  for (int step = 1; step <= kPairSteps; ++step) {
    if (!RefineBySurface(s, surfaceOut, surface, q)) return false;
    if (debug != nullptr && SegRefine<double>::Draw(s, debug, q, step)) return false;
    if (SegRefine<double>::TryPoint(s, segmentOut, q)) {
      left = true;
      break;
    }
    SegRefine<double>::UpdateBounds(s);
  }
  if (!left || segmentOut.param == kUnset) return false;
  ResetFoot(surfaceOut);
  surface.ClosestPoint(surfaceOut, segmentOut.point, q.tol);
  segmentOut.dist = DBL_MAX;
  surfaceOut.dist = DBL_MAX;
  return surfaceOut.uv.x != DBL_MAX;
}

void SurCurveCut::LineCrossings(IntSurApprox<double>& q, const GSur& s, const Seg3<double>& seg,
                                const IterDebugCtx* debug, LineCrossingSink& sink) {
  const SurTree* tree = GetSurSpace(s);
  if (tree == nullptr || !tree->root.box.IsValid() || seg.GetPointCount() < 2) return;
  const V3 p0 = seg.GetPoint(0)->Pos();
  const V3 p1 = seg.GetPoint(seg.GetPointCount() - 1)->Pos();
  Box3<double> box;
  box.SetPoint(p0);
  box.Add(p1);
  SSlave<PatchCandidates> hold = TakePatchCandidates();
  DynamicArray<IdT<double>>& list = hold->buffer;
  SurTree::CollectBoxHits(tree->root, list, box, q.tol);
  NearestFirst order(list);
  const bool single = debug != nullptr && debug->single != 0;
  const double seed[2] = {seg.StartParam(), seg.EndParam()};
  IdT<double> next{-1, 0};
  for (std::int32_t i = 0; order.Next(next); ++i) {
    const std::int32_t id = next.id;
    if (id < 0 || id >= tree->patches.GetCount()) continue;
    const SurSpace& patch = tree->patches[id];
    const GSurObb3& obb = patch.obb;
    const double z0 = Dot(obb.z, p0 - obb.origin), z1 = Dot(obb.z, p1 - obb.origin);
    if (std::min(z0, z1) > obb.local.max.z + q.tol || std::max(z0, z1) < obb.local.min.z - q.tol)
      continue;
    if (single && debug->singleBBTreeId != -1 && i != debug->singleBBTreeId) continue;
    if (single && debug->singleShowChord != 0 && debug->vpt != nullptr)
      DrawPatchDebug(*debug->vpt, *debug, patch, debug->singleShowOBB != 0);
    if (single && debug->singleRangeId != -1 && debug->singleRangeId != 0) continue;
    SurFootPnt surfaceOut;
    Foot segmentOut = Foot::Fresh();
    SurSpaceSearch x;
    SurSpaceSearch::Init(x, s, patch);
    SegRefine<double> r;
    SegRefine<double>::Init(r, &seg, nullptr, seed);
    if (RefinePair(q, surfaceOut, x, segmentOut, r, debug) && sink.Crossing(surfaceOut, segmentOut))
      return;
  }
}
