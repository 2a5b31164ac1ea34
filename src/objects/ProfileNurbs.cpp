#include "objects/ProfileNurbs.h"

#include <memory>

#include "cell/DArEtpCell.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/GeomConst.h"
#include "geom/NewPntCnt.h"
#include "geom/Vpt.h"
#include "options/JoinOpt.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"

namespace {

using V3 = Vec3<double>;

// The host's world is Y up; a rail running up falls back to the side.
const V3 kUp{0, 1, 0};
const V3 kSide{1, 0, 0};
// Faces of the section look down the sweep frames' Z, against the rail.
const V3 kFaceDirection{0, 0, -1};
// Annotation style of the frame lines.
constexpr int kFrameStyle = 11;

}  // namespace

ProfileNurbs::ProfileNurbs() {
  tolerance = kDefaultTolerance;
}

SSlave<Cell> ProfileNurbs::ProcessObj(const Cell* input) {
  if (BindOptionLink(shape, input) || BindOptionLink(options, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

void ProfileNurbs::ClearBuild() {
  lofts.Clear();
  join.Clear();
  railModel.Clear();
  ClearResult();
}

void ProfileNurbs::Destroy() {
  lofts.Clear();
  join.Clear();
  railModel.Clear();
  shape.Release();
  options.Release();
  EtpNurbs::Destroy();
}

Nurbs* ProfileNurbs::ExtractRails() {
  if (!HasSource()) return nullptr;
  Nurbs& src = *GetSource();
  if (edges.GetCount() == 0) return &src;
  if (src.points.topo.GetCount() == 0) src.BuildPointTopology();
  InitElemBuffers(false);
  GroupSharedEdges();
  DynamicArray<EdgTopo> once;
  auto* rails = new Nurbs;
  railModel.Set(rails);
  ExtractEdgeCurves(*rails, src, CollectGroupEdges(once) ? once : edges, nullptr);
  return rails;
}

FSurLoops<CSys<double>>* ProfileNurbs::ShapeLoops(Shape2dNurbs& s, double tol) {
  if (FSurLoops<CSys<double>>* kept = s.loops.Get()) return kept;
  if (s.points.topo.GetCount() == 0) s.BuildPointTopology();
  // A null plane reads x and y: the section's own plane.
  auto* set = new FSurLoops<CSys<double>>(&s, nullptr, nullptr);
  s.loops.Set(set);
  set->BuildGraph();
  set->TraceLoops(kTraceFoldChains);
  set->Classify();
  // Only faces at even depth: a hole's boundary is swept once, as the hole,
  // and not a second time as the outline of the disk inside it.
  BuildRegions(*set, true, tol);
  return set;
}

void ProfileNurbs::Rebuild() {
  ClearBuild();
  Shape2dNurbs* s = shape.Get();
  const ProfileOpt* opt = options.Get();
  if (s == nullptr || opt == nullptr) return;
  if (!HasSource()) {
    SetStatus(EditStatus::kNoSource);
    return;
  }
  // A damaged block still sweeps, with the defaults of a missing member.
  std::unique_ptr<LoftRailOpt> railDefaults;
  std::unique_ptr<LoftShapeOpt> loftDefaults;
  const LoftRailOpt* railOpt = opt->MemberValue<LoftRailOpt>(ProfileOpt::kRail);
  const LoftShapeOpt* loftOpt = opt->MemberValue<LoftShapeOpt>(ProfileOpt::kLoft);
  if (railOpt == nullptr) railOpt = (railDefaults = std::make_unique<LoftRailOpt>()).get();
  if (loftOpt == nullptr) loftOpt = (loftDefaults = std::make_unique<LoftShapeOpt>()).get();

  Nurbs* rails = ExtractRails();
  if (rails == nullptr) return;
  JoinOpt joinOpt;
  joinOpt.MemberValue<IntCell>(JoinOpt::kIntCur)->Set(0);
  const std::int32_t everyKind = -1;
  auto* joined = new JoinNurbs(*rails, &everyKind, joinOpt);
  join.Set(joined);
  const Nurbs* railCurves = joined->GetResultStage();
  if (railCurves == nullptr) railCurves = rails;

  // The section's items: faces of its regions, then its open curves.
  Container<Element> items;
  if (FSurLoops<CSys<double>>* set = ShapeLoops(*s, tolerance)) {
    for (std::int32_t r = 0; r < set->regions.GetCount(); ++r) {
      CurSurface* face = set->NewCurSurface(r, kFaceDirection);
      if (face != nullptr && !items.Add(face, 0)) delete face;
    }
    for (std::int32_t i : set->flagged) {
      const Loop* loop = i >= 0 && i < set->loops.GetCount() ? set->loops[i] : nullptr;
      NurbsCurve* curve = loop != nullptr ? set->LoopToCurve(s, *loop, false) : nullptr;
      if (curve != nullptr && !items.Add(curve, 0)) delete curve;
    }
  }

  // One counter for every sweep: equal new numbers become one point.
  NewPntCnt counter;
  for (const Element* e : railCurves->elements) {
    if (e == nullptr || e->GetTypeId() != kTypeNurbsCurve || items.GetCount() == 0) continue;
    auto* loft = new LoftSur(static_cast<const NurbsCurve&>(*e), *railOpt, kUp, kSide);
    if (!lofts.Add(loft, 0)) {
      delete loft;
      break;
    }
    for (const Element* item : items) {
      if (item == nullptr) continue;
      loft->SweepShape(this, counter, *item, *loftOpt);
      for (std::int32_t k = 0; k < loft->surfaces.GetCount(); ++k) {
        Surface* made = loft->surfaces.Take(k);
        if (made != nullptr && !elements.Add(made, 0)) delete made;
      }
      loft->surfaces.Clear();
    }
  }
  RemapFromSource(kCompactNames);
  bounds.Invalidate();
  DropElemTree();
}

void ProfileNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) const {
  auto placed = [frame](const V3& p) { return frame != nullptr ? frame->ToGlobal(p) : p; };
  for (const LoftSur* loft : lofts) {
    if (loft == nullptr) continue;
    const ObjectArray<CSys<double>>& f = loft->frames;
    const std::int32_t n = f.GetCount();
    for (std::int32_t i = 0; i + 1 < n; ++i)
      vpt.DrawLine3D(placed(f[i].origin), placed(f[i + 1].origin), kFrameStyle);
    if (n >= 2 && loft->rail != nullptr && loft->rail->IsClosed())
      vpt.DrawLine3D(placed(f[n - 1].origin), placed(f[0].origin), kFrameStyle);
  }
}

VaultObj* ProfileNurbs::NewVaultObj() const {
  return NewEdgeListVaultObj(options.Get());
}
