/*
 * Turns one frame into window geometry in a single constructor pass. PrepareFrameEdges sorts the
 * outline edges, fills the sill chains and adds open loops; the casing stage follows those loops
 * and the sill stage follows the chains, so it has to run first. The inner frame leaves its pane
 * openings in paneCurves, the bead and the glass build on them, and FillPaneCurves takes them from
 * the outline when the list is empty. Rectangular parts go through AddExtrudedFace or
 * AddExtrudedChain into ExtrudeFace, profiles through SweepProfile, and both append to elements.
 * One point counter runs through all stages, and references are remapped once at the end.
 */
#include "arch/ParamWinNurbs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "arch/CondEqual.h"
#include "arch/Frame.h"
#include "arch/FrameChains.h"
#include "arch/FrameEdge.h"
#include "arch/FrameSurExtrude.h"
#include "arch/FramesNurbs.h"
#include "arch/PlaceProfile.h"
#include "arch/SingleOffsetLoopParam.h"
#include "arch/WallOffsetParams.h"
#include "cell/IntCell.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "geom/AxisCoords.h"
#include "geom/GeomConst.h"
#include "geom/Polygon2D.h"
#include "geom/Remap.h"
#include "model/NurbsCache.h"
#include "objects/LoftSur.h"
#include "ops/OffsetLoop.h"
#include "options/OptionEnums.h"

namespace {

using Seg = Seg3<double>;
using Chain = Container<Seg>;
using V3 = Vec3<double>;

// The angle (radians) beyond which an outline edge runs against the frame's
// x axis and is a sill edge: 179 degrees.
constexpr double kSillEdgeAngle = 3.12413936106985;

const Nurbs* ModelOf(const NurbsCache* cache) {
  return cache != nullptr ? cache->model.Get() : nullptr;
}

// Far beyond any window part, and small enough that coordinates of that
// size still keep parts the tolerance apart: a stored size beyond it (or
// not a number) builds no part, as the offsets and cuts of such a part
// would lose the window's own dimensions in their rounding.
constexpr double kPartReach = 1e9;

bool AllWithinReach(std::initializer_list<double> values) {
  // The test is written as a negated "within" because a comparison with NaN is false; "greater
  // than the limit" would let NaN pass. Exactly 1e9 is still accepted.
  for (double v : values)
    if (!(std::fabs(v) <= kPartReach)) return false;
  return true;
}

// A segment without points answers the origin, so a caller that must tell the two apart has to
// check the point count itself.
V3 FirstPoint(const Seg& s) {
  V3 p{0, 0, 0};
  if (s.GetPointCount() > 0) s.GetControlPoint(p, 0);
  return p;
}
V3 LastPoint(const Seg& s) {
  V3 p{0, 0, 0};
  if (s.GetPointCount() > 0) s.GetControlPoint(p, s.GetPointCount() - 1);
  return p;
}

// Moves every control point of seg by d; the box follows.
void MoveSegment(Seg& seg, const V3& d) {
  for (int i = 0; i < seg.GetPointCount(); ++i)
    if (PRef<double>* r = seg.GetPointRef(i)) r->SetPosAlso(r->Pos() + d);
  seg.UpdateBounds();
}

// A clone of curve moved by d, or null when the clone has no plane.
NurbsCurve* MovedClone(const NurbsCurve& curve, Nurbs* owner, const V3& d) {
  auto* c = static_cast<NurbsCurve*>(curve.Clone(owner));
  if (c == nullptr) return nullptr;
  // The axes are the identity, so this is a pure shift by d. A clone that is not planar skips it
  // and is returned where it was; null comes back only when cloning gives nothing.
  if (c->IsPlanar()) c->Transform(CSys<double>{V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}, d});
  c->Update();
  return c;
}

// Only references that carry an index get kind 0; those with a negative index keep the kind they
// had.
void MarkSourceRefs(Element& e) {
  ForEachPointRef(e, [](PRef<double>& r) {
    if (r.index >= 0) r.kind = 0;
  });
}

// Null segments are dropped and the order is kept. The result is a new chain, possibly empty but
// not null, and belongs to the caller.
Chain* CloneChain(const Chain& source) {
  auto* chain = new Chain;
  for (const Seg* s : source) {
    Seg* c = s != nullptr ? s->Clone() : nullptr;
    if (c != nullptr && !chain->Add(c, source.GetCount())) delete c;
  }
  return chain;
}

// Whether p lies inside or on the closed curve, both seen in the frame
// plane; a curved segment counts by eight points of its own.
bool CurveContains(const NurbsCurve& curve, const CSys<double>& plane, const V3& p) {
  DynamicArray<Vec2<double>> ring;
  for (const Seg* s : curve.segments) {
    if (s == nullptr) continue;
    // Each segment adds its start but not its end, which the next segment supplies. Four lines
    // give a ring of 4 points; a curved segment adds the points at 0/8 to 7/8 of its parameter
    // range.
    const std::int32_t steps = s->GetPointCount() > 2 ? 8 : 1;
    for (std::int32_t k = 0; k < steps; ++k) {
      V3 q{0, 0, 0};
      s->PointAt(q, s->StartParam() + (s->EndParam() - s->StartParam()) * k / steps);
      const V3 l = plane.ToLocal(q);
      ring.Add(Vec2<double>{l.x, l.y}, curve.segments.GetCount() * steps);
    }
  }
  const V3 lp = plane.ToLocal(p);
  // Fewer than three points enclose nothing. A point on the ring counts as inside, since only the
  // outside answer is refused.
  return ring.GetCount() >= 3 &&
         PointInPolygon2D(ring.GetItems(), ring.GetCount(), Vec2<double>{lp.x, lp.y}, 1e-10) !=
             kLoopOutside;
}

}  // namespace

ParamWinNurbs::ParamWinNurbs(Frame& f, const ParamWinOpt& opt, const NurbsCache* outerProfile,
                             const NurbsCache* innerProfile, const NurbsCache* glassProfile,
                             const NurbsCache* sillProfile)
    : frame(&f), options(&opt) {
  // Offsets and corner joins work with the tolerance of the frame's own model, while this model's
  // tolerance is set to the default.
  tol = f.owner != nullptr ? f.owner->tolerance : kDefaultTolerance;
  tolerance = kDefaultTolerance;
  thickness = f.plane.width;
  if (auto* div = railOpt.MemberValue<IntCell>(0)) div->value = opt.IntValue(ParamWinOpt::kFrameLoftDiv);
  if (auto* align = railOpt.MemberValue<ec_AlignRailTo>(1)) align->Set(2);

  const bool sill = opt.IntValue(ParamWinOpt::kSill) != 0;
  std::int32_t added = 0;
  if (opt.IntValue(ParamWinOpt::kOutFrame) != 0 || sill) {
    const double side = opt.RealValue(ParamWinOpt::kSillSideExtend);
    // A side extension that is NaN or infinite is taken as 0, so it cannot carry the sill's ends
    // away.
    added = PrepareFrameEdges(f, sill, std::isfinite(side) ? side : 0.0);
  }
  // The order matters: the inner frame has to fill paneCurves before the bead and the glass read
  // it, and the glass stage empties the list when it finishes.
  if (opt.IntValue(ParamWinOpt::kOutFrame) != 0) BuildOutFrame(ModelOf(outerProfile));
  if (opt.IntValue(ParamWinOpt::kInFrame) != 0) BuildInFrame(ModelOf(innerProfile));
  if (opt.IntValue(ParamWinOpt::kGlassFrame) != 0) BuildGlassFrame(ModelOf(glassProfile));
  if (opt.IntValue(ParamWinOpt::kGlass) != 0) BuildGlass();
  if (sill) BuildSill(ModelOf(sillProfile));

  // The pane curves served the stages only; some lie on the frames model's
  // points, which may go before this model does.
  paneCurves.Clear();

  // The open loops served this build only: the frame's loop set is left as
  // it was found, so that the next build over the same frame adds its own.
  if (PlanarLoops<CSys<double>>* set = f.loops.Get()) {
    // Exactly as many loops are popped as were added, from the end of both lists, so the indices
    // of the loops that were there before stay valid.
    for (std::int32_t k = 0; k < added && set->flagged.GetCount() > 0; ++k) {
      set->flagged.SetCount(set->flagged.GetCount() - 1);
      set->loops.Remove(set->loops.GetCount() - 1);
    }
  }

  const Nurbs* src = f.owner;
  Remap remap(&points, src != nullptr ? &src->points : nullptr, 0, nullptr);
  // This runs after the last stage because it goes over the whole element list from index 0. A
  // frame without an owner model passes null source tables.
  remap.Apply(elements, 0, src != nullptr ? &src->elements : nullptr, 0,
              4 | Remap::kRenumberTemporaries);
  DropElemTree();
}

ParamWinNurbs::~ParamWinNurbs() { paneCurves.Clear(); }

std::int32_t ParamWinNurbs::PrepareFrameEdges(Frame& f, bool sill, double sideExtend) {
  PlanarLoops<CSys<double>>* set = f.loops.Get();
  // The edges are prepared only when the set holds exactly one loop of this list, with a valid
  // index; otherwise 0 is answered and no loop is added.
  if (set == nullptr || set->other.GetCount() != 1) return 0;
  const std::int32_t li = set->other[0];
  if (li < 0 || li >= set->loops.GetCount() || set->loops[li] == nullptr) return 0;
  const std::int32_t k = f.plane.axis;
  const AxisCoords ax = AxisCoords::Of(k);

  DynamicArray<e_FrameEdge> kinds;
  const std::int32_t n = f.outline.GetCount();
  for (const Seg* s : f.outline)
    kinds.Add(s != nullptr ? ClassifyFrameEdge(f, *s) : e_FrameEdge::kFree, std::max(n, 1));

  if (sill) {
    f.sillChains.Clear();
    for (std::int32_t i = 0; i < n; ++i) {
      const Seg* s = f.outline[i];
      // Two control points mean a straight segment; curved edges never become sill edges.
      if (s == nullptr || s->GetPointCount() != 2) continue;
      // A line's box is its two ends' box.
      if (!(std::fabs(FirstPoint(*s)[ax.up] - LastPoint(*s)[ax.up]) < kFrameEdgeSlack)) continue;
      V3 t{0, 0, 0};
      s->TangentAt(t, s->EndParam());
      const double lengths = Length(t) * Length(f.plane.xAxis);
      // The clamp keeps rounding such as -1.0000000002 inside the domain of acos. A tangent
      // (-1,0,0) against the axis (1,0,0) gives 3.14159, above the limit of about 3.12414, and
      // passes. A zero length is given pi and so passes too.
      const double angle =
          lengths == 0 ? std::numbers::pi : std::acos(std::clamp(Dot(t, f.plane.xAxis) / lengths, -1.0, 1.0));
      if (!(angle > kSillEdgeAngle)) continue;
      // This overrides the classified kind, which takes the edge out of the free runs below, so an
      // open casing loop does not follow it.
      kinds[i] = e_FrameEdge::kSill;
      Seg* copy = s->Clone();
      if (copy == nullptr) continue;
      // Only the chain added last is tried, so edges are joined in outline order and not across
      // the outline's start.
      Chain* last = f.sillChains.GetCount() > 0 ? f.sillChains[f.sillChains.GetCount() - 1]
                                                  : nullptr;
      const Seg* tail = last != nullptr && last->GetCount() > 0 ? (*last)[last->GetCount() - 1]
                                                                : nullptr;
      const PRef<double>* end =
          tail != nullptr ? const_cast<Seg*>(tail)->GetPointRef(tail->GetPointCount() - 1)
                          : nullptr;
      const PRef<double>* start = copy->GetPointRef(0);
      // Joining compares the identity of the shared point (kind, index and uv range), not its
      // coordinates; two edges that merely touch at equal positions start separate chains.
      const bool joins = end != nullptr && start != nullptr && end->kind == start->kind &&
                         end->index == start->index && end->uvFirst == start->uvFirst &&
                         end->uvCount == start->uvCount;
      if (!joins) {
        last = new Chain;
        if (!f.sillChains.Add(last, 2)) {
          delete last;
          delete copy;
          continue;
        }
      }
      // Reached with either the chain that was joined or the fresh one; the chain owns the copy
      // from here on, unless adding fails.
      if (!last->Add(copy, 2)) delete copy;
    }
    const Seg* wall = f.wallSeg.Get();
    if (sideExtend != 0 && wall != nullptr && f.sillChains.GetCount() > 0) {
      const V3 w0 = FirstPoint(*wall), w1 = LastPoint(*wall);
      // The chain's end is compared with the wall's last point and its start with the wall's
      // first, so each side is extended on its own. With sideExtend 5 and neither end at a wall
      // end, a 100 long sill becomes 110. The chains hold clones, so the outline keeps its length.
      for (Chain* c : f.sillChains) {
        if (c == nullptr || c->GetCount() == 0) continue;
        Seg* first = (*c)[0];
        Seg* last = (*c)[c->GetCount() - 1];
        if (last != nullptr && !AxisCoords::NearInPlan(LastPoint(*last), w1, kFrameEdgeSlack, k))
          ExtendSegmentEnd(*last, 1, sideExtend);
        if (first != nullptr && !AxisCoords::NearInPlan(FirstPoint(*first), w0, kFrameEdgeSlack, k))
          ExtendSegmentEnd(*first, 0, sideExtend);
      }
    }
  }

  DynamicArray<Interval> runs;
  FindCyclicRuns(runs, kinds, CondEqual<e_FrameEdge>(e_FrameEdge::kFree));
  // With no free edge there is nothing to follow, and with all edges free the closed loop serves.
  // For kinds free, free, free, sill there is one run of 3 out of 4 edges, which gives one open
  // loop of three edges.
  if (runs.GetCount() == 0 || (runs.GetCount() == 1 && runs[0].count >= n)) return 0;
  std::int32_t added = 0;
  for (const Interval& run : runs) {
    auto* loop = new Loop;
    loop->FromRun(*set->loops[li], run);
    if (!set->AddLoop(loop, runs.GetCount())) {
      delete loop;
      continue;
    }
    // Only loops the set accepted are counted, because the constructor removes exactly this many.
    ++added;
  }
  return added;
}

// Each stage notes the element count before it builds and passes it as first. With first 3 and 5
// elements, elements 3 and 4 get the new index. The index is the name's position in the list, so
// it depends on which stages ran before.
void ParamWinNurbs::NameMaterial(const char* name, std::int32_t first) {
  if (options->IntValue(ParamWinOpt::kMaterials) == 0) return;
  auto* text = new DynamicString<char>(name);
  if (!materialNames.Add(text, 5)) {
    delete text;
    return;
  }
  const std::int32_t index = materialNames.GetCount() - 1;
  for (std::int32_t i = std::max(first, 0); i < elements.GetCount(); ++i)
    if (elements[i] != nullptr) elements[i]->matI = index;
}

// Takes ownership of face, which must be an FSur, and deletes it at the end.
void ParamWinNurbs::ExtrudeFace(Element* face, double start, double extent, double reach) {
  // The references are unlinked before numbering, so the face gets its own points from the shared
  // counter instead of keeping ties to the curves it was made from.
  ForEachPointRef(*face, [](PRef<double>& r) {
    r.index = -1;
    r.kind = -1;
  });
  face->NumberPoints(counter);
  face->Update();
  // The face is turned to the frame normal before the extrusion, so start and extent are measured
  // the same way whatever direction its loops ran in.
  FSur::FaceToward(*static_cast<FSur*>(face), frame->plane.zAxis, true);
  FrameSurExtrude rule(frame->plane, start, extent, reach);
  // The rule only borrows the face; it has to live until Extrude is done.
  rule.surface = face;
  rule.Extrude(this, counter, true);
  for (std::int32_t i = 0; i < rule.out.GetCount(); ++i) {
    Element* e = rule.out.Take(i);
    if (e != nullptr && !elements.Add(e, std::max(elements.GetCount(), 4))) delete e;
  }
  rule.out.Clear();
  delete face;
}

void ParamWinNurbs::AddExtrudedFace(Container<Chain>& loops, std::int32_t winding, double start,
                                    double extent, double reach) {
  if (loops.GetCount() == 0) return;
  auto* face = new CurSurface(this);
  face->InitFromLoops(this, -1, loops, winding, frame->plane.zAxis);
  // No material until NameMaterial sets one at the end of the stage, and it stays so when
  // materials are off.
  face->matI = -1;
  ExtrudeFace(face, start, extent, reach);
}

void ParamWinNurbs::AddExtrudedChain(const Chain& chain, std::int32_t winding, double start,
                                     double extent, double reach) {
  if (chain.GetCount() == 0) return;
  auto* face = new CurSurface(this);
  face->InitFromSegments(this, -1, chain, winding, &frame->plane.zAxis);
  face->matI = -1;
  ExtrudeFace(face, start, extent, reach);
}

void ParamWinNurbs::SweepProfile(const Nurbs& profile, const Container<NurbsCurve>& rails) {
  Container<Element> shapes;
  for (const Element* e : profile.elements) {
    Element* c = e != nullptr ? e->Clone(this) : nullptr;
    if (c == nullptr) continue;
    // The clones still carry point indices of the profile's own model, which mean nothing in this
    // one.
    ForEachPointRef(*c, [](PRef<double>& r) {
      r.index = -1;
      r.kind = -1;
    });
    PlaceProfile(*c, frame->plane.axis, Vec2<double>{0, 0});
    if (!shapes.Add(c, profile.elements.GetCount())) delete c;
  }
  // The shapes are placed once and reused for every rail; each rail gets its own loft, which
  // sweeps the shapes one after another.
  for (const NurbsCurve* rail : rails) {
    if (rail == nullptr) continue;
    LoftSur loft(*rail, railOpt, frame->plane.yAxis, frame->plane.zAxis);
    for (const Element* shape : shapes) {
      loft.SweepShape(this, counter, *shape, shapeOpt);
      for (std::int32_t i = 0; i < loft.surfaces.GetCount(); ++i) {
        Element* s = loft.surfaces.Take(i);
        if (s != nullptr && !elements.Add(s, std::max(elements.GetCount(), 4))) delete s;
      }
      // The list is emptied between shapes so the next sweep's surfaces are not mixed with slots
      // already taken.
      loft.surfaces.Clear();
    }
  }
  shapes.Clear();
}

void ParamWinNurbs::FillPaneCurves() {
  const PlanarLoops<CSys<double>>* set = frame->loops.Get();
  // Curves already present win, whether from the inner frame or from an earlier call by the bead
  // stage, so bead and glass share the same panes.
  if (paneCurves.GetCount() > 0 || set == nullptr) return;
  Container<NurbsCurve> outline;
  LoopsToCurves(outline, *set, set->other);
  for (std::int32_t i = outline.GetCount() - 1; i >= 0; --i) {
    NurbsCurve* c = outline.Take(i);
    if (c == nullptr) continue;
    // The outline is reversed here, as it also is for the casing rails and the inner frame's rim.
    c->ReverseInPlace();
    if (!paneCurves.Add(c, outline.GetCount())) delete c;
  }
}

// Adds only the parts that are switched on: with a glass frame size of 2 and an inner frame size
// of 5 the reach is 7, and with the inner frame off it is 2.
double ParamWinNurbs::PaneReach() const {
  const ParamWinOpt& o = *options;
  return (o.IntValue(ParamWinOpt::kGlassFrame) != 0 ? o.RealValue(ParamWinOpt::kGlassFrameSize)
                                                    : 0.0) +
         (o.IntValue(ParamWinOpt::kInFrame) != 0 ? o.RealValue(ParamWinOpt::kInFrameSize) : 0.0);
}

void ParamWinNurbs::BuildOutFrame(const Nurbs* profile) {
  const ParamWinOpt& o = *options;
  const double sizeOut = o.RealValue(ParamWinOpt::kOutFrameSizeOut);
  const double sizeIn = o.RealValue(ParamWinOpt::kOutFrameSizeIn);
  const double e = o.RealValue(ParamWinOpt::kOutFrameExtrude);
  PlanarLoops<CSys<double>>* set = frame->loops.Get();
  // Both sizes zero leave no casing, even with a profile, although the profile branch uses the
  // sizes for nothing else.
  if ((sizeOut == 0 && sizeIn == 0) || set == nullptr) return;
  if (!AllWithinReach({sizeOut, sizeIn, e, thickness})) return;
  const std::int32_t first = elements.GetCount();

  // Open loops, when there are any, replace the closed outline as the path of the casing.
  const bool open = set->flagged.GetCount() > 0;
  const DynamicArray<std::int32_t>& followed = open ? set->flagged : set->other;
  Container<NurbsCurve> a, b, c;
  const std::int32_t growth = std::max(followed.GetCount(), 1);
  // Offsets every followed loop by d and appends the resulting curves to out; invalid indices and
  // loops that cannot be offset are skipped. Corners are joined before the cut, which works on the
  // joined loop.
  const auto offsets = [&](double d, Container<NurbsCurve>& out) {
    SingleOffsetLoopParam param(d);
    for (std::int32_t li : followed) {
      if (li < 0 || li >= set->loops.GetCount() || set->loops[li] == nullptr) continue;
      OffsetLoop loop(param, *set, li, false, frame->plane, 0.0, tol);
      if (!loop.Valid()) continue;
      loop.JoinCorners(counter, 1, tol);
      loop.CutAndTrim(counter, tol);
      loop.CollectCurves(this, out, true, loop.closed, growth);
    }
  };
  if (sizeOut > 0) offsets(sizeOut, a);
  if (sizeIn > 0) offsets(-sizeIn, b);
  // The opening itself, without offset: it is the rail for a profile and the casing's edge on a
  // side whose size is 0.
  LoopsToCurves(c, *set, followed);
  for (NurbsCurve* curve : c)
    if (curve != nullptr) MarkSourceRefs(*curve);

  // Depth runs against the normal, hence the minus sign. With thickness 20 and e 2, start is -22
  // and extent 24, so the casing spans normal offsets -22 to 2 and stands 2 proud of both wall
  // faces.
  const double start = -(e + thickness);
  const double extent = 2 * e + thickness;
  if (o.IntValue(ParamWinOpt::kOutFrameMode) == 1 && profile != nullptr) {
    Container<NurbsCurve> rails;
    for (std::int32_t i = c.GetCount() - 1; i >= 0; --i) {
      NurbsCurve* rail = c.Take(i);
      if (rail == nullptr) continue;
      rail->ReverseInPlace();
      if (!rails.Add(rail, c.GetCount())) delete rail;
    }
    SweepProfile(*profile, rails);
  } else if (!open) {
    // A zero size falls back to the opening on that side: sizeOut 5 and sizeIn 0 give a ring
    // between the offset curve and the opening, 5 wide.
    const Container<NurbsCurve>& outer = sizeOut != 0 ? a : c;
    const Container<NurbsCurve>& inner = sizeIn != 0 ? b : c;
    // Each hole goes to the outer curve that holds its first point, so no
    // face gets a hole of another.
    DynamicArray<std::int32_t> ownerOf;
    for (const NurbsCurve* h : inner) {
      // A single outer curve takes all holes without a test. With several, -1 means no owner was
      // found yet, and a hole that ends so is left out of every face.
      std::int32_t at = outer.GetCount() > 1 ? -1 : 0;
      for (std::int32_t k = 0; at < 0 && h != nullptr && k < outer.GetCount(); ++k)
        if (outer[k] != nullptr && h->segments.GetCount() > 0 && h->segments[0] != nullptr &&
            CurveContains(*outer[k], frame->plane, FirstPoint(*h->segments[0])))
          at = k;
      ownerOf.Add(at, std::max(inner.GetCount(), 1));
    }
    for (std::int32_t k = 0; k < outer.GetCount(); ++k) {
      if (outer[k] == nullptr) continue;
      Container<Chain> loops;
      Chain* rim = CloneChain(outer[k]->segments);
      // The outer curve must go in first, as the face takes its first loop as the rim.
      if (!loops.Add(rim, 2)) delete rim;
      for (std::int32_t h = 0; h < inner.GetCount(); ++h) {
        if (inner[h] == nullptr || ownerOf[h] != k) continue;
        auto* hole = new Chain;
        // Holes are copied reversed, so they turn the other way from the rim; the source curve
        // stays as it is, since c may serve again.
        ReversedSegmentCopy(*hole, inner[h]->segments);
        if (hole->GetCount() == 0 || !loops.Add(hole, 2)) delete hole;
      }
      AddExtrudedFace(loops, 0, start, extent, sizeOut);
    }
  } else {
    Container<NurbsCurve>* x = nullptr;
    Container<NurbsCurve>* y = nullptr;
    // Curves are paired by index, so two lists fit only when their counts agree. With two open
    // runs, sizeOut 5 and sizeIn 0, the counts are a 2, b 0 and c 2, and a pairs with c. When no
    // counts agree, x stays null and no band is built.
    if (a.GetCount() == b.GetCount()) {
      x = &a;
      y = &b;
    } else if (a.GetCount() == c.GetCount()) {
      x = &a;
      y = &c;
    } else if (c.GetCount() == b.GetCount()) {
      x = &c;
      y = &b;
    }
    for (std::int32_t i = 0; x != nullptr && i < x->GetCount(); ++i) {
      if ((*x)[i] == nullptr || (*y)[i] == nullptr) continue;
      Chain sa, sb;
      MoveSegments(sa, (*x)[i]->segments);
      MoveSegments(sb, (*y)[i]->segments);
      std::unique_ptr<NurbsCurve> band(BandOutline(this, sa, sb));
      if (band != nullptr) AddExtrudedChain(band->segments, 0, start, extent, sizeOut);
    }
  }
  NameMaterial(kMatOutFrame, first);
}

void ParamWinNurbs::BuildInFrame(const Nurbs* profile) {
  const ParamWinOpt& o = *options;
  PlanarLoops<CSys<double>>* set = frame->loops.Get();
  if (set == nullptr) return;
  const std::int32_t first = elements.GetCount();
  const bool outFrame = o.IntValue(ParamWinOpt::kOutFrame) != 0;
  // The casing's overhang widens the range the bars are placed in, so it counts only while the
  // casing is on.
  const double e = outFrame ? o.RealValue(ParamWinOpt::kOutFrameExtrude) : 0.0;
  const double d = o.RealValue(ParamWinOpt::kInFrameDepth);
  const double offset = o.RealValue(ParamWinOpt::kInFrameOffset);
  const double size = o.RealValue(ParamWinOpt::kInFrameSize);
  if (!AllWithinReach({e, d, offset, size, thickness})) return;
  const double at = PlaceDepth({-e, thickness + e}, o.IntValue(ParamWinOpt::kInFrameOffsetMode),
                               offset, d)
                        .start;
  if (!std::isfinite(at)) return;

  // Both parameter objects are made up front because param refers to one of them for the whole
  // loop below.
  SingleOffsetLoopParam single(size);
  DualOffsetLoopParam dual(0, 0, size);
  OffsetLoopParam& param = o.IntValue(ParamWinOpt::kInFrameSizeMode) == 0
                               ? static_cast<OffsetLoopParam&>(single)
                               : static_cast<OffsetLoopParam&>(dual);
  const std::int32_t growth = std::max(set->counterClockwise.GetCount(), 1);
  // The pane openings are collected before the mode is looked at, since bead and glass need them
  // whichever way the bars are built.
  for (std::int32_t li : set->counterClockwise) {
    if (li < 0 || li >= set->loops.GetCount() || set->loops[li] == nullptr) continue;
    OffsetLoop loop(param, *set, li, false, frame->plane, 0.0, tol);
    if (!loop.Valid()) continue;
    loop.JoinCorners(counter, 1, tol);
    loop.CutAndTrim(counter, tol);
    loop.CollectCurves(this, paneCurves, false, loop.closed, growth);
  }

  if (o.IntValue(ParamWinOpt::kInFrameMode) == 1 && profile != nullptr) {
    Container<NurbsCurve> rails;
    for (const NurbsCurve* pane : paneCurves) {
      // Depth at lies at -at along the normal, so the rail is shifted by that much. The panes
      // themselves stay in the frame plane for the later stages.
      NurbsCurve* rail = pane != nullptr ? MovedClone(*pane, this, frame->plane.zAxis * -at)
                                         : nullptr;
      if (rail != nullptr && !rails.Add(rail, paneCurves.GetCount())) delete rail;
    }
    SweepProfile(*profile, rails);
  } else {
    Container<NurbsCurve> outline;
    LoopsToCurves(outline, *set, set->other);
    if (outline.GetCount() == 0) return;
    // The rectangular section needs one closed outline: its curve is the rim and each closed pane
    // a hole, so what remains between them is the bars.
    if (outline.GetCount() == 1 && outline[0]->closed) {
      NurbsCurve& rim = *outline[0];
      rim.ReverseInPlace();
      MarkSourceRefs(rim);
      Container<Chain> loops;
      Chain* outer = CloneChain(rim.segments);
      if (!loops.Add(outer, 2)) delete outer;
      for (const NurbsCurve* pane : paneCurves) {
        if (pane == nullptr || !pane->closed) continue;
        auto* hole = new Chain;
        ReversedSegmentCopy(*hole, pane->segments);
        if (hole->GetCount() == 0 || !loops.Add(hole, 2)) delete hole;
      }
      // With at 5 and d 4 the extrusion starts at -9 and ends at -5, which is depth 5 to 9.
      AddExtrudedFace(loops, 1, -at - d, d, size);
    }
  }
  NameMaterial(kMatInFrame, first);
}

void ParamWinNurbs::BuildGlassFrame(const Nurbs* profile) {
  const ParamWinOpt& o = *options;
  if (frame->loops.Get() == nullptr) return;
  DepthRange slot;
  const double dg = o.RealValue(ParamWinOpt::kGlassFrameDepth);
  const double size = o.RealValue(ParamWinOpt::kGlassFrameSize);
  const double reach = PaneReach();
  // Without a slot that can carry the pane there is no bead; the slot is filled in by this call
  // and read below only after it succeeds.
  if (!o.PaneSlotRange(thickness, slot) || !AllWithinReach({dg, size, reach})) return;
  const double g = slot.start;
  const std::int32_t first = elements.GetCount();
  FillPaneCurves();

  SingleOffsetLoopParam param(size);
  const bool custom = o.IntValue(ParamWinOpt::kGlassFrameMode) == 1 && profile != nullptr;
  for (const NurbsCurve* pane : paneCurves) {
    if (pane == nullptr) continue;
    if (custom) {
      Container<NurbsCurve> rails;
      NurbsCurve* rail = MovedClone(*pane, this, frame->plane.zAxis * -g);
      if (rail != nullptr && !rails.Add(rail, 1)) delete rail;
      SweepProfile(*profile, rails);
      continue;
    }
    // The pane is offset inward on its own, so each pane gets a separate bead; the pane curve
    // becomes the rim and the offset curves the holes.
    std::unique_ptr<OffsetLoop> loop(
        OffsetLoop::FromChain(pane->segments, true, param, false, frame->plane, 0.0, tol));
    if (loop == nullptr) continue;
    loop->JoinCorners(counter, 2, tol);
    loop->CutAndTrim(counter, tol);
    Container<NurbsCurve> beads;
    loop->CollectCurves(this, beads, false, true, 1);
    // When the offset leaves no curve, the pane gets no bead rather than a solid plate across it.
    if (beads.GetCount() == 0) continue;
    Container<Chain> loops;
    Chain* outer = CloneChain(pane->segments);
    if (!loops.Add(outer, 2)) delete outer;
    for (const NurbsCurve* bead : beads) {
      if (bead == nullptr) continue;
      auto* hole = new Chain;
      ReversedSegmentCopy(*hole, bead->segments);
      if (hole->GetCount() == 0 || !loops.Add(hole, 2)) delete hole;
    }
    AddExtrudedFace(loops, 1, -g - dg, dg, reach);
  }
  NameMaterial(kMatGlassFrame, first);
}

void ParamWinNurbs::BuildGlass() {
  const ParamWinOpt& o = *options;
  if (frame->loops.Get() == nullptr) return;
  DepthRange slot;
  // Only the double-sided mode has a thickness; otherwise t is 0 and the extrusion gets a zero
  // extent.
  const double t = o.IntValue(ParamWinOpt::kGlassMode) == kGlassDoubleSide
                       ? o.RealValue(ParamWinOpt::kGlassThick)
                       : 0.0;
  const double offset = o.RealValue(ParamWinOpt::kGlassOffset);
  const double reach = PaneReach();
  if (!o.PaneSlotRange(thickness, slot) || !AllWithinReach({t, offset, reach})) return;
  // The glass is placed inside the slot by its own offset mode. With a 8 and t 2, it starts at -10
  // and ends at -8 along the normal.
  const double a = PlaceDepth(slot, o.IntValue(ParamWinOpt::kGlassOffsetMode), offset, t).start;
  if (!std::isfinite(a)) return;
  const std::int32_t first = elements.GetCount();
  FillPaneCurves();
  for (const NurbsCurve* pane : paneCurves)
    if (pane != nullptr) AddExtrudedChain(pane->segments, 1, -a - t, t, reach);
  NameMaterial(kMatGlass, first);
  // The glass is the last stage to read the panes.
  paneCurves.Clear();
}

void ParamWinNurbs::BuildSill(const Nurbs* profile) {
  const ParamWinOpt& o = *options;
  const double up = o.RealValue(ParamWinOpt::kSillHeightUp);
  const double down = o.RealValue(ParamWinOpt::kSillHeightDown);
  if ((up == 0 && down == 0) || frame->loops.Get() == nullptr) return;
  const double se = o.RealValue(ParamWinOpt::kSillExtrude);
  const double reach = o.RealValue(ParamWinOpt::kOutFrameSizeOut);
  if (!AllWithinReach({up, down, se, reach, thickness})) return;
  const bool fromWall = o.IntValue(ParamWinOpt::kSillExtrudeType) == kSillFromWall;
  // A sill from the wall does not depend on the parts that carry the glass.
  DepthRange carrier{0, thickness};
  if (!fromWall && !o.CarrierRange(thickness, carrier)) return;
  // With se 3, a wall of thickness 20 gives -3 to 23, while a carrier from 5 to 12 gives 2 to 15.
  const DepthRange span =
      fromWall ? DepthRange{-se, thickness + se} : DepthRange{carrier.start - se, carrier.end + se};
  if (!AllWithinReach({span.start, span.end})) return;
  const std::int32_t first = elements.GetCount();
  const V3 upDir = frame->plane.yAxis;
  const bool custom = o.IntValue(ParamWinOpt::kSillMode) == 1 && profile != nullptr;
  for (const Chain* chain : frame->sillChains) {
    if (chain == nullptr || chain->GetCount() == 0) continue;
    if (custom) {
      Chain segs;
      // Walking backwards and reversing each segment turns the whole rail round while its segments
      // still meet end to start.
      for (std::int32_t i = chain->GetCount() - 1; i >= 0; --i) {
        Seg* s = (*chain)[i] != nullptr ? (*chain)[i]->Clone() : nullptr;
        if (s == nullptr) continue;
        s->Reverse();
        if (!segs.Add(s, chain->GetCount())) delete s;
      }
      Container<NurbsCurve> rails;
      auto* rail = new NurbsCurve(this, segs, false);
      rail->NumberPoints(counter);
      // A sill on the carrier moves its rail to the carrier's near depth; one from the wall stays
      // in the frame plane.
      if (!fromWall && rail->IsPlanar())
        rail->Transform(CSys<double>{V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1},
                                     frame->plane.zAxis * -carrier.start});
      rail->Update();
      if (!rails.Add(rail, 1)) delete rail;
      SweepProfile(*profile, rails);
      continue;
    }
    // Both edges start as copies of the sill chain, so a height of 0 leaves that edge on the
    // outline. Up 2 and down 3 give a band 5 high, and the frame's chains are not moved.
    std::unique_ptr<Chain> lower(CloneChain(*chain));
    std::unique_ptr<Chain> upper(CloneChain(*chain));
    if (up > 0)
      for (Seg* s : *upper)
        if (s != nullptr) MoveSegment(*s, upDir * up);
    if (down > 0)
      for (Seg* s : *lower)
        if (s != nullptr) MoveSegment(*s, upDir * -down);
    std::unique_ptr<NurbsCurve> band(BandOutline(this, *lower, *upper));
    if (band != nullptr)
      AddExtrudedChain(band->segments, 0, -span.end, span.end - span.start, reach);
  }
  NameMaterial(kMatSill, first);
}
