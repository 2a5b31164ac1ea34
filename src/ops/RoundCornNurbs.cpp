#include "ops/RoundCornNurbs.h"

#include "cell/DblCell.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/NurbsCurve.h"
#include "geom/SegChain.h"
#include "geom/Vpt.h"
#include "model/VaultObj.h"
#include "options/OptionEnums.h"
#include "options/RoundValOpt.h"

namespace {

using Seg = Seg3<double>;
using Corner = RCorn<double>;

// Closeness of the cut parameters when a segment is cut back to a tangent
// point (parameter units).
constexpr double kPieceTol = 1e-10;
// Segment kind of the corner segments: B-spline.
constexpr int kCornerSegKind = 1;
// Handle sizes and colour of the tangent points.
constexpr int kHandleSize = 2;
constexpr int kLimitedHandleSize = 3;
constexpr int kHandleColour = 3;

// A run of whole segments of a loop: count segments from first on, forward
// modulo the loop's segment count.
struct Run {
  std::int32_t first = 0;
  std::int32_t count = 0;
  bool operator==(const Run&) const = default;
};

// The segments strictly between a and b, forward modulo n.
Run Between(std::int32_t a, std::int32_t b, std::int32_t n) {
  const std::int32_t first = (a + 1) % n;
  return Run{first, ((b - first) % n + n) % n};
}

void AppendRun(Container<Seg>& out, const Element& e, std::int32_t elem, std::int32_t loop,
               const Run& run, std::int32_t n) {
  for (std::int32_t k = 0; k < run.count; ++k) {
    Seg* copy = CopySourceSeg(e, EdgTopo{elem, loop, (run.first + k) % n});
    if (copy == nullptr) continue;
    if (!out.Append(copy)) delete copy;
  }
}

// The part of a pool segment between two parameters, when not empty.
void AppendPiece(Container<Seg>& out, const Seg* seg, double t0, double t1) {
  if (seg == nullptr || !(t0 < t1)) return;
  Seg* piece = seg->SubSegment(nullptr, nullptr, t0, t1, kPieceTol);
  if (piece == nullptr) return;
  piece->tag0 = 0;
  piece->Id = -1;
  piece->tag1 = seg->tag1;
  if (!out.Append(piece)) delete piece;
}

// Copies of every segment of loop l of e.
void LoopSegs(Container<Seg>& segs, const Element& e, std::int32_t elem, std::int32_t l) {
  const std::int32_t n = e.EdgeCount(l);
  AppendRun(segs, e, elem, l, Run{0, n}, n > 0 ? n : 1);
}

// Every segment of loop l of e as a closed curve of copies in owner.
NurbsCurve* CopyLoop(Nurbs* owner, const Element& e, std::int32_t elem, std::int32_t l) {
  Container<Seg> segs;
  LoopSegs(segs, e, elem, l);
  return new NurbsCurve(owner, segs, true);
}

// The new face runs its loops as the source runs them; when their area
// normals disagree all the same, the face is turned. A three-point normal
// at the first corner would turn it wrongly when that corner is reflex.
void FaceLikeSource(CurSurface& face, const Element& s, std::int32_t elem) {
  if (face.loops.GetCount() < 1 || face.loops[0] == nullptr) return;
  Container<Seg> source;
  LoopSegs(source, s, elem, 0);
  Vec3<double> want{0, 0, 0}, have{0, 0, 0};
  if (!ChainAreaNormal(want, source) || !ChainAreaNormal(have, face.loops[0]->segments)) return;
  if (Dot(want, have) < 0) face.Reverse();
}

}  // namespace

RoundCornNurbs::~RoundCornNurbs() {
  corners.Clear();
  pool.Clear();
  options.Release();
}

SSlave<Cell> RoundCornNurbs::ProcessObj(const Cell* input) {
  if (input != nullptr && input->ClassId() == Pt0ParamSel::kClassId) {
    selection.corners.Clear();
    selection.CopyFrom(*input);
    return SSlave<Cell>();
  }
  if (BindOptionLink(options, input)) return SSlave<Cell>();
  return EditNurbs::ProcessObj(input);
}

void RoundCornNurbs::ClearRebuild() {
  loops.Clear();
  corners.Clear();
  pool.Clear();
  newEdges.Clear();
  elements.Clear();
  points.points.Clear();
  points.uvs.Clear();
  points.topo.Clear();
  sourceElements.Clear();
  sourcePoints.Clear();
}

void RoundCornNurbs::Rebuild() {
  ClearRebuild();
  const RoundOpt* opt = options.Get();
  if (opt == nullptr || !HasSource()) return;
  Settings s{-1, 0, -1};
  if (const RoundValOpt* rv = opt->MemberValue<RoundValOpt>(RoundOpt::kRVal)) {
    if (const auto* m = rv->MemberValue<ec_RoundMode>(RoundValOpt::kMode)) s.mode = m->Get();
    if (const auto* b = rv->MemberValue<DblCell>(RoundValOpt::kBlendScale)) s.blendScale = b->value;
    if (const auto* l = rv->MemberValue<ec_RoundLimit>(RoundValOpt::kLimits)) s.limits = l->Get();
  }
  DynamicArray<PtParam> records;
  CheckCornerRecords(records, selection.corners, *GetSource());
  GroupCorners(records, s);

  // One counter for the whole rebuild: the remap takes the new points'
  // numbers as result points, so two loops must not share numbers.
  NewPntCnt counter;
  for (std::int32_t d = 0; d < loops.GetCount(); ++d) {
    Container<Seg> segs;
    DynamicArray<std::int32_t> cornerSegs;
    BuildLoopSegments(segs, cornerSegs, loops[d], s);
    PlaceLoop(d, segs, cornerSegs, counter);
  }

  RemapFromSource(kCompactNames);
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    Element* e = elements[i];
    if (e == nullptr || e->GetTypeId() != kTypeCurSurface) continue;
    Element* flat = FSur::ToLinearSurface(static_cast<const FSur&>(*e));
    if (flat == nullptr) continue;
    delete elements[i];
    elements[i] = flat;
  }
}

void RoundCornNurbs::GroupCorners(const DynamicArray<PtParam>& records, const Settings& s) {
  const Nurbs& src = *GetSource();
  const std::int32_t n = records.GetCount();
  if (n == 0) return;
  std::int32_t groups = 1;
  for (std::int32_t i = 1; i < n; ++i)
    if (StartsGroup(records[i - 1], records[i])) ++groups;
  loops.Clear();

  for (std::int32_t d = 0; d < n;) {
    const PtParam& head = records[d];
    RoundLoop loop;
    loop.element = head.element;
    loop.loop = head.loop;
    loop.closed = src.elements[head.element]->IsClosed();
    std::int32_t before = -1;
    std::int32_t end = d;
    for (; end < n && (end == d || !StartsGroup(records[end - 1], records[end])); ++end) {
      const PtParam& r = records[end];
      auto* c = new Corner;
      c->index = corners.GetCount();
      c->pool = &pool;
      if (!corners.Add(c, n)) {
        delete c;
        break;
      }
      if (loop.firstCorner < 0) {
        loop.firstCorner = c->index;
        if (loop.closed) c->prev = c->next = c->index;
      } else if (loop.closed) {
        Corner* p = corners[before];
        c->next = p->next;
        corners[p->next]->prev = c->index;
        p->next = c->index;
        c->prev = before;
      } else {
        Corner* p = corners[before];
        if (p->next == -1 && c->prev == -1) {
          p->next = c->index;
          c->prev = before;
        }
      }
      if (c->Init(r.element, r.loop, r.segment, r.point, corners, src, pool))
        c->SetTangentPoints(s.mode, r.value, tolerance);
      before = c->index;
    }
    if (!loops.Add(loop, groups)) return;

    // Neighbours that round into one shared segment limit each other.
    std::int32_t a = loop.firstCorner;
    while (a >= 0) {
      Corner* ca = corners[a];
      const std::int32_t b = ca->next;
      if (b < 0) break;
      if (ca->outSeg >= 0 && ca->outSeg == corners[b]->inSeg)
        Corner::Limit(*ca, *corners[b], s.limits);
      a = b;
      if (a == loop.firstCorner) break;
    }

    const std::int32_t used = sourceElements.GetCount();
    if (used == 0 || sourceElements[used - 1] != loop.element)
      sourceElements.Add(loop.element, groups);
    d = end;
  }
}

void RoundCornNurbs::BuildLoopSegments(Container<Seg>& out, DynamicArray<std::int32_t>& cornerSegs,
                                       const RoundLoop& loop, const Settings& s) const {
  const Element& e = *GetSource()->elements[loop.element];
  const std::int32_t n = e.EdgeCount(loop.loop);
  if (n < 1 || loop.firstCorner < 0) return;
  const Corner& first = *corners[loop.firstCorner];
  auto paramIn = [](const Corner& c, const Seg& seg) {
    return Corner::IsSet(c.inTangent) ? c.EffectiveIn().param : seg.EndParam();
  };
  auto append = [&](const Run& run) { AppendRun(out, e, loop.element, loop.loop, run, n); };

  Run firstBefore;
  Run lastAfter{-1, -1};
  std::int32_t lastOut = -1;
  std::int32_t at = loop.firstCorner;
  do {
    const Corner& c = *corners[at];
    const Corner* p = c.prev >= 0 ? corners[c.prev] : nullptr;
    const Corner* q = c.next >= 0 ? corners[c.next] : nullptr;
    const std::int32_t i = c.inPos[2];
    const std::int32_t o = c.outPos[2];

    Run before;
    if (p == nullptr)
      before = Run{0, i};
    else if (p->outPos[2] != i)
      before = Between(p->outPos[2], i, n);
    if (at == loop.firstCorner) firstBefore = before;
    if (before.count > 0 && !(before == lastAfter)) append(before);

    // The incoming part, unless the previous corner's outgoing part was it.
    if (i != lastOut) {
      if (const Seg* in = c.InSeg()) {
        const double e0 = p != nullptr && p->outPos[2] == i && Corner::IsSet(p->outTangent)
                              ? p->EffectiveOut().param
                              : in->StartParam();
        AppendPiece(out, in, e0, paramIn(c, *in));
      }
    }

    if (Corner::IsSet(c.inTangent) && Corner::IsSet(c.outTangent)) {
      if (Seg* arc = c.NewCornerSegment(s.mode, s.blendScale, kCornerSegKind)) {
        arc->tag0 |= kCornerSegFlag;
        arc->Id = c.index;
        arc->tag1 = c.InSeg() != nullptr ? c.InSeg()->tag1 : -1;
        const std::int32_t place = out.GetCount();
        if (out.Append(arc))
          cornerSegs.Add(place);
        else
          delete arc;
      }
    }

    // The outgoing part; the first corner's incoming part already holds the
    // segment it shares with the last (on a loop of one segment, the
    // corner's own incoming one).
    if (o != first.inPos[2]) {
      if (const Seg* outSeg = c.OutSeg()) {
        const double f0 =
            Corner::IsSet(c.outTangent) ? c.EffectiveOut().param : outSeg->StartParam();
        const double f1 =
            q != nullptr && q->inPos[2] == o ? paramIn(*q, *outSeg) : outSeg->EndParam();
        AppendPiece(out, outSeg, f0, f1);
      }
    }

    Run after;
    if (q == nullptr)
      after = Run{o + 1, n - o - 1};
    else if (q->inPos[2] != o)
      after = Between(o, q->inPos[2], n);
    if (after.count > 0 && !(after == firstBefore) && !(after == before)) append(after);
    lastAfter = after;
    lastOut = o;
    at = c.next;
  } while (at >= 0 && at != loop.firstCorner);
}

void RoundCornNurbs::PlaceLoop(std::int32_t d, Container<Seg>& segs,
                               const DynamicArray<std::int32_t>& cornerSegs, NewPntCnt& counter) {
  const RoundLoop& loop = loops[d];
  Nurbs* src = GetSource();
  const Element& s = *src->elements[loop.element];
  if (segs.GetCount() == 0) return;  // a loop curve without segments is dropped
  NumberChainPoints(counter, segs, loop.closed);
  auto* curve = new NurbsCurve(this, segs, loop.closed);

  if (s.GetTypeId() == kTypeNurbsCurve) {
    const std::int32_t place = elements.GetCount();
    for (std::int32_t k : cornerSegs) newEdges.Add(EdgTopo{place, 0, k});
    curve->srcI = loop.element;
    if (!elements.Append(curve)) delete curve;
    return;
  }

  // A flat face: the face made last takes the loop when it was made for the
  // same element; the loops before it, and after the element's last group
  // the loops after it, are copied.
  CurSurface* face = nullptr;
  Element* last = elements.GetCount() > 0 ? elements[elements.GetCount() - 1] : nullptr;
  bool made = false;
  if (last != nullptr && last->GetTypeId() == kTypeCurSurface && last->srcI == loop.element &&
      d > 0 && loops[d - 1].element == loop.element) {
    face = static_cast<CurSurface*>(last);
  } else {
    face = new CurSurface(this);
    face->srcI = loop.element;
    face->matI = s.matI;
    face->attr = s.attr;
    if (!elements.Append(face)) {
      delete face;
      delete curve;
      return;
    }
    made = true;
  }
  for (std::int32_t l = face->loops.GetCount(); l < loop.loop; ++l)
    face->loops.Append(CopyLoop(this, s, loop.element, l));
  if (!face->loops.Append(curve)) delete curve;
  const bool lastOfElement = d + 1 == loops.GetCount() || loops[d + 1].element != loop.element;
  if (lastOfElement)
    for (std::int32_t l = face->loops.GetCount(); l < s.LoopCount(); ++l)
      face->loops.Append(CopyLoop(this, s, loop.element, l));
  if (made) {
    if (s.GetWinding() >= 0) face->winding = s.GetWinding();
    if (face->loops.GetCount() == s.LoopCount()) FaceLikeSource(*face, s, loop.element);
  }
  face->Update();
}

void RoundCornNurbs::DrawAnnotations(Vpt<double>& vpt) {
  DrawAnnotations(vpt, nullptr);
}

void RoundCornNurbs::DrawAnnotations(Vpt<double>& vpt, const CSys<double>* objectFrame) const {
  auto handle = [&](const Corner::Point& p, bool limited) {
    const Vec3<double> at = objectFrame != nullptr ? objectFrame->ToGlobal(p.point) : p.point;
    vpt.DrawPoint3D(at, limited ? kLimitedHandleSize : kHandleSize, kHandleColour);
  };
  for (const Corner* c : corners) {
    if (c == nullptr) continue;
    if (Corner::IsSet(c->inTangent)) handle(c->EffectiveIn(), Corner::IsSet(c->inLimit));
    if (Corner::IsSet(c->outTangent)) handle(c->EffectiveOut(), Corner::IsSet(c->outLimit));
  }
}

VaultObj* RoundCornNurbs::NewVaultObj() const {
  auto* sel = new Pt0ParamSel;
  sel->CopyFrom(selection);
  return NewEditVaultObj(options.Get(), sel);
}
