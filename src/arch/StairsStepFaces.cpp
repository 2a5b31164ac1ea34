// The body faces of a step (StairsStep): top, underside, front, sides and
// back from the step's outline curves.
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "arch/FrameChains.h"
#include "arch/StairsStep.h"
#include "arch/StairsStepOps.h"
#include "base/DynamicArray.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "element/Nurbs.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "geom/SegChain.h"
#include "model/RuledSurface.h"
#include "ops/ExtrudeSur.h"
#include "ops/OffsetSegmentChain.h"
#include "surface/BezierSurface.h"
#include "surface/GSur.h"
#include "surface/NurbsSurface.h"
#include "surface/PatchBuilder.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;

// The faces' patch limit: an underside of more segments is made flat.
constexpr std::int32_t kPatchMaxSegments = 4;

// The cast is there because the segments are reached through a non-const accessor. The curves may
// be borrowed from the flight, so callers must only read or clone what they get.
Container<Seg>& Segs(const BaseCurve* c) {
  return const_cast<BaseCurve*>(c)->EditSegments();
}

// A missing curve counts as 0 segments, which lets the callers catch it with the same test as an
// empty one.
std::int32_t SegCount(const BaseCurve* c) {
  return c != nullptr ? Segs(c).GetCount() : 0;
}

// Copies of c's segments appended to chain, in order or from last to first
// each reversed.
void AppendCopies(Container<Seg>& chain, const BaseCurve* c, bool reversed) {
  if (c == nullptr) return;
  const Container<Seg>& s = Segs(c);
  const std::int32_t n = s.GetCount();
  for (std::int32_t k = 0; k < n; ++k) {
    // To run a curve backwards, both the order and each segment must turn: with 3 segments the
    // copies are taken as 2, 1, 0 and each is then reversed, so that ends still meet starts.
    const Seg* from = s[reversed ? n - 1 - k : k];
    Seg* copy = from != nullptr ? from->Clone() : nullptr;
    if (copy == nullptr) continue;
    if (reversed) copy->Reverse();
    if (!chain.Add(copy, n)) delete copy;
  }
}

// The open step's outline: front, end side, back and start side backwards.
void OutlineChain(Container<Seg>& chain, const BaseCurve* front, const BaseCurve* end,
                  const BaseCurve* back, const BaseCurve* start) {
  // Step lines run from start side to end side and side pieces from front to back. With front A to
  // B and back D to C, the legs are A-B, B-C, C-D and D-A, a closed loop; the last two need the
  // reversal.
  AppendCopies(chain, front, false);
  AppendCopies(chain, end, false);
  AppendCopies(chain, back, true);
  AppendCopies(chain, start, true);
}

// The chain is only read and stays the caller's; the new face is the caller's to keep or delete.
// An empty chain gives null.
CurSurface* FlatFace(Nurbs* model, const Container<Seg>& chain, const V3& toward) {
  if (chain.GetCount() == 0) return nullptr;
  auto* face = new CurSurface(model);
  face->InitFromSegments(model, -1, chain, 0, nullptr);
  FSur::FaceToward(*face, toward, true);
  return face;
}

// A face of two loops between two closed curves: the outer loop runs
// counter-clockwise about +z (the front reversed for a clockwise ring, else
// the back), the other is the hole.
CurSurface* RingFace(Nurbs* model, const BaseCurve* front, const BaseCurve* back,
                     std::int32_t winding, const V3& up, const V3& toward) {
  if (front == nullptr || back == nullptr) return nullptr;
  Container<Container<Seg>> loops;
  auto* outer = new Container<Seg>;
  auto* inner = new Container<Seg>;
  AppendCopies(*outer, winding == 0 ? front : back, winding == 0);
  AppendCopies(*inner, winding == 0 ? back : front, winding != 0);
  loops.Add(outer, 2);
  loops.Add(inner, 2);
  // Both lists already belong to loops here, so the early return must not delete them.
  if (outer->GetCount() == 0 || inner->GetCount() == 0) return nullptr;
  auto* face = new CurSurface(model);
  face->InitFromLoops(model, -1, loops, 0, up);
  FSur::FaceToward(*face, toward, true);
  return face;
}

// Segments are paired by index, so both curves need the same number of them; a mismatch or a
// missing curve adds nothing. A face the container does not accept is deleted here.
void AddRuled(Container<Surface>& out, Nurbs* model, const BaseCurve* a, const BaseCurve* b,
              std::int32_t flip) {
  const std::int32_t n = SegCount(a);
  if (n == 0 || n != SegCount(b)) return;
  for (std::int32_t j = 0; j < n; ++j) {
    const Seg* s = Segs(a)[j];
    const Seg* t = Segs(b)[j];
    Surface* f = s != nullptr && t != nullptr ? NewRuledSurface(model, *s, *t, &flip) : nullptr;
    if (f != nullptr && !out.Add(f, n)) delete f;
  }
}

// The tread and riser offsets, the winding and the projections: equal
// points and parallel directions within this (model units, absolute).
constexpr double kOffsetTol = 1e-10;

// The side a positive distance moves a step footprint's clockwise chain
// to: the engine's positive side is already outward here, as the stairs
// read every distance.
constexpr double kOutward = 1.0;

std::int32_t OptInt(const StairsNurbsOpt* o, std::int32_t m) {
  return o != nullptr ? o->IntValue(m) : 0;
}
double OptReal(const StairsNurbsOpt* o, std::int32_t m) {
  return o != nullptr ? o->RealValue(m) : 0;
}

// The signed area of the curve's control polygon in the frame's x-y plane.
double PlanarAreaIn(const BaseCurve* c, const CSys<double>& frame) {
  if (c == nullptr) return 0;
  double a = 0;
  for (const Seg* s : Segs(c)) {
    if (s == nullptr) continue;
    // Only neighbours within a segment are paired. Segments of a closed curve meet end to start,
    // so the polygon still closes, and its area does not depend on the frame's origin, which is
    // why none is subtracted.
    for (int i = 0; i + 1 < s->GetPointCount(); ++i) {
      V3 p{0, 0, 0}, q{0, 0, 0};
      s->GetControlPoint(p, i);
      s->GetControlPoint(q, i + 1);
      const double px = Dot(p, frame.xAxis), py = Dot(p, frame.yAxis);
      const double qx = Dot(q, frame.xAxis), qy = Dot(q, frame.yAxis);
      // Twice the signed area is summed up: a unit square gives 2 when run counter-clockwise and
      // -2 when clockwise, halved to 1 and -1 on return.
      a += px * qy - qx * py;
    }
  }
  return a / 2;
}

// Every reference of the element made free (no point), moved by by; the
// bounds renewed.
void FreeAndMove(Element& e, const V3& by) {
  // Visiting each reference once matters, since one met twice would be moved by twice the vector.
  ForEachPointRefOnce(e, [&](PRef<double>& r) {
    r.Unlink();
    r.SetPos(r.Pos() + by);
  });
  e.Update();
}

// Copies of the segments with cleared references, moved by by.
void MovedCopies(Container<Seg>& out, const Container<Seg>& from, const V3& by) {
  // The originals keep their references and positions. A null segment is dropped, so the result
  // can be shorter than the source.
  for (const Seg* s : from) {
    Seg* c = s != nullptr ? s->Clone() : nullptr;
    if (c == nullptr) continue;
    for (int i = 0; i < c->GetPointCount(); ++i)
      if (PRef<double>* r = c->GetPointRef(i)) {
        r->Unlink();
        r->SetPos(r->Pos() + by);
      }
    c->UpdateBounds();
    if (!out.Add(c, from.GetCount())) delete c;
  }
}

}  // namespace

// The rule holds only a pointer to the face, which therefore has to live until Extrude is done.
// The returned container is the caller's to delete.
Container<Element>* ExtrudeFace(Nurbs* model, NewPntCnt& counter, const Element& face,
                                double depth) {
  ConstExtrudeSur rule(depth);
  rule.surface = &face;
  rule.Extrude(model, counter, true);
  auto* made = new Container<Element>;
  made->MoveAppendAll(rule.out);
  return made;
}

// The curve is turned into a temporary flat face facing dir, which is numbered before it is
// extruded; only the extruded elements leave the function. A null curve gives null.
Container<Element>* ExtrudeClosedCurve(Nurbs* model, NewPntCnt& counter, const V3& dir,
                                       NurbsCurve* curve, double depth) {
  if (curve == nullptr) return nullptr;
  CurSurface face(model);
  face.InitFromCurve(model, -1, curve, 0);
  FSur::UpdateOrientation(face);
  face.Update();
  face.NumberPoints(counter);
  FSur::FaceToward(face, dir, true);
  return ExtrudeFace(model, counter, face, depth);
}

namespace {

// The faces of a flat base face lifted by h and extruded by depth, moved
// into out; the face is deleted.
void LiftAndExtrude(Container<Surface>& out, Nurbs* model, NewPntCnt& counter, CurSurface* face,
                    const V3& by, double depth) {
  // The face is owned from here on. Its segments are clones of step curves, so the references are
  // freed before the lift and numbered anew at the new height. It can be deleted only after the
  // extrusion, which reads it.
  if (face == nullptr) return;
  FreeAndMove(*face, by);
  face->NumberPoints(counter);
  std::unique_ptr<Container<Element>> made(ExtrudeFace(model, counter, *face, depth));
  delete face;
  // The extrusion makes surfaces only.
  for (std::int32_t i = 0; i < made->GetCount(); ++i) {
    // Take hands the element over, so it has to end up in out or be deleted. Counting upwards
    // relies on taken slots staying in place.
    Element* f = made->Take(i);
    if (f != nullptr && !out.Add(static_cast<Surface*>(f), made->GetCount())) delete f;
  }
}

// The point at arc length s along the curve's segments (the end of the
// last for s past the end), as a new point of the counter.
PntPos<double> PointAlong(const BaseCurve& c, double s, NewPntCnt& counter) {
  PntPos<double> p;
  const Container<Seg>& segs = Segs(&c);
  const Seg* last = nullptr;
  for (const Seg* seg : segs) {
    if (seg == nullptr) continue;
    last = seg;
    const double l = seg->Length();
    // s is reduced by each segment passed. With lengths 2 and 3, s = 4 skips the first segment and
    // lands 2 along the second; s = 2 is still the end of the first. A negative s is held at the
    // start.
    if (s <= l) {
      V3 at{0, 0, 0};
      seg->PointAt(at, seg->ParamAtLength(s < 0 ? 0 : s));
      p.SetPos(at);
      NumberRef(p, counter);
      return p;
    }
    s -= l;
  }
  if (last != nullptr) {
    V3 at{0, 0, 0};
    last->PointAt(at, last->EndParam());
    p.SetPos(at);
  }
  NumberRef(p, counter);
  return p;
}

// Sums arc lengths, the same measure in which PointAlong walks, so ranges worked out from this
// length can be passed on to it directly.
double CurveLength(const BaseCurve* c) {
  double l = 0;
  if (c != nullptr)
    for (const Seg* s : Segs(c))
      if (s != nullptr) l += s->Length();
  return l;
}

// The type is checked before the cast, because side pieces may be other kinds of curve; those
// count as open.
bool IsClosedCurve(const BaseCurve* c) {
  return c != nullptr && c->GetTypeId() == kTypeNurbsCurve &&
         static_cast<const NurbsCurve*>(c)->closed;
}

// The two ends of the stringer's range on a line, or false.
bool RangePoints(const BaseCurve* line, const StairsNurbsOpt& o, std::int32_t i, NewPntCnt& counter,
                 PntPos<double>& a, PntPos<double>& b) {
  // The range is settled first, so a stringer without one uses up no numbers from the counter.
  double r[2] = {0, 0};
  if (line == nullptr || !StringerRange(CurveLength(line), o, r, IsClosedCurve(line), i))
    return false;
  a = PointAlong(*line, r[0], counter);
  b = PointAlong(*line, r[1], counter);
  return true;
}

void AddQuad(Container<Element>& out, Nurbs* model, const PntPos<double>& a,
             const PntPos<double>& b, const PntPos<double>& c, const PntPos<double>& d) {
  auto* q = new Quad(model, a, b, c, d);
  if (!out.Add(q, 8)) delete q;
}

void AddPentagon(Container<Element>& out, Nurbs* model, const PntPos<double>& a,
                 const PntPos<double>& b, const PntPos<double>& c, const PntPos<double>& d,
                 const PntPos<double>& e) {
  const PntPos<double>* corners[5] = {&a, &b, &c, &d, &e};
  PolygonIsland* p = PolygonIsland::FromFivePoints(model, corners);
  if (!out.Add(p, 8)) delete p;
}

}  // namespace

// Needs the curves left by BuildTopOutline; if they are missing, the result is null. The face
// looks up the frame's z axis.
CurSurface* StairsStep::BuildTopFace(Nurbs* model) const {
  if (IsRing())
    return RingFace(model, topFront.get(), topBack.get(), ringWinding, frame.zAxis, frame.zAxis);
  Container<Seg> chain;
  OutlineChain(chain, topFront.get(), topEndSide.get(), topBack.get(), topStartSide.get());
  return FlatFace(model, chain, frame.zAxis);
}

void StairsStep::BuildBottomFace(Nurbs* model, Container<Surface>& out) const {
  const V3 down = frame.zAxis * -1.0;
  const std::int32_t type = Type();
  if (IsRing()) {
    if (type == 0) {
      if (CurSurface* f =
              RingFace(model, underFront.get(), underBack.get(), ringWinding, frame.zAxis, down))
        if (!out.Add(f, 4)) delete f;
      return;
    }
    if (type != 1) return;
    const std::int32_t n = SegCount(underFront.get());
    if (n == 0 || n != SegCount(underBack.get())) return;
    // The underside of a sloped ring joins two loops at different heights, so it is made of one
    // ruled face per segment pair instead of a flat face.
    for (std::int32_t j = 0; j < n; ++j) {
      const Seg* a = Segs(underFront.get())[j];
      const Seg* b = Segs(underBack.get())[j];
      if (a == nullptr || b == nullptr) continue;
      Surface* f = nullptr;
      // The Bezier surface is used only when neither edge has weights; one rational edge is enough
      // to need the NURBS form.
      if (!a->IsRational() && !b->IsRational())
        f = NewRuledBezierSurface(model, *a, *b, 0, 1);
      else
        f = NewRuledNurbsSurface(model, *a, *b, 0, 1);
      if (f == nullptr) continue;
      OrientSurfaceToward(*f, down);
      if (!out.Add(f, n)) delete f;
    }
    return;
  }
  Container<Seg> chain;
  OutlineChain(chain, underFront.get(), underEndSide.get(), underBack.get(), underStartSide.get());
  if (chain.GetCount() == 0) return;
  bool curved = false;
  for (const Seg* s : chain) curved = curved || (s != nullptr && !s->IsLine());
  // Off the outline plane, a short outline with a curved segment may not be flat, so it gets a
  // patch across its edges. Four straight lines go on to the flat face, and so does a curved
  // outline of 5 segments, which is over the patch limit.
  if (type != 0 && chain.GetCount() <= kPatchMaxSegments && curved) {
    if (type != 1) return;
    Surface* patch = BuildPatchSurface(model, chain);
    if (patch == nullptr) return;
    // The patch is offered to out only after it could be turned downwards; if either step fails it
    // is deleted.
    if (!OrientSurfaceToward(*patch, down) || !out.Add(patch, 4)) delete patch;
    return;
  }
  if (CurSurface* f = FlatFace(model, chain, down))
    if (!out.Add(f, 4)) delete f;
}

void StairsStep::BuildFrontFaces(Nurbs* model, Container<Surface>& out) const {
  if (underFront == nullptr || topFront == nullptr ||
      SegCount(underFront.get()) != SegCount(topFront.get()))
    return;
  // The front reaches down to the previous step's top back edge, so that step's top outline must
  // be built first. With a rise of 0.2 and no treads, step 2 spans 0.6 down to 0.4. Without that
  // edge the front goes down to the step's own underside.
  const BaseCurve* lower = previous != nullptr && previous->topBack != nullptr
                               ? previous->topBack.get()
                               : underFront.get();
  AddRuled(out, model, topFront.get(), lower, 1);
}

// Both side pieces run from front to back but bound the step on opposite sides, so the start side
// passes the opposite flip to the end side. A ring has neither.
void StairsStep::BuildStartSideFaces(Nurbs* model, Container<Surface>& out) const {
  if (!IsRing()) AddRuled(out, model, underStartSide.get(), topStartSide.get(), 1);
}

void StairsStep::BuildEndSideFaces(Nurbs* model, Container<Surface>& out) const {
  if (!IsRing()) AddRuled(out, model, underEndSide.get(), topEndSide.get(), 0);
}

void StairsStep::BuildBackFaces(Nurbs* model, Container<Surface>& out) const {
  AddRuled(out, model, underBack.get(), topBack.get(), 1);
}

void StairsStep::BuildTread(Container<Surface>& out, Nurbs* model, NewPntCnt& counter) const {
  if (options == nullptr || model == nullptr) return;
  const V3 up = frame.zAxis;
  CurSurface* face = nullptr;
  if (IsRing()) {
    if (frontLine == nullptr || backLine == nullptr) return;
    const double e = OptReal(options, StairsNurbsOpt::kTreadExtendFront);
    std::unique_ptr<NurbsCurve> front;
    // Only the front line of a ring is moved; the back line stays as the other loop. With no
    // extension, or when the offset gives no curve, the front line itself is used.
    if (e > 0)
      front.reset(OffsetSegmentChain(model, counter, frontLine->segments, true, RingOutward(e),
                                     frame, 0, kOffsetTol));
    face =
        RingFace(model, front != nullptr ? front.get() : frontLine, backLine, ringWinding, up, up);
  } else {
    const double eF = OptReal(options, StairsNurbsOpt::kTreadExtendFront);
    const double eS = OptReal(options, StairsNurbsOpt::kTreadExtendSide);
    const double eB = Type() == 2 ? OptReal(options, StairsNurbsOpt::kTreadExtendBack) : 0;
    Container<Seg> chain;
    DynamicArray<double> dist;
    // Each segment needs its own distance, at the same index as in the chain. With one front, two
    // end side, one back and two start side segments, dist is eF, eS, eS, eB, eS, eS.
    const auto leg = [&](const BaseCurve* c, bool reversed, double d) {
      const std::int32_t before = chain.GetCount();
      AppendCopies(chain, c, reversed);
      for (std::int32_t k = before; k < chain.GetCount(); ++k) dist.Add(d * kOutward);
    };
    leg(frontLine, false, eF);
    leg(endSidePiece, false, eS);
    leg(backLine, true, eB);
    leg(startSidePiece, true, eS);
    if (chain.GetCount() == 0) return;
    std::unique_ptr<NurbsCurve> outline(
        OffsetSegmentChainEach(model, counter, chain, true, dist, frame, 0, kOffsetTol));
    // An outline that did not close cannot bound the slab, so the step then goes without a tread.
    if (outline == nullptr || !outline->closed) return;
    face = new CurSurface(model);
    face->InitFromSegments(model, -1, outline->segments, 0, nullptr);
    FSur::FaceToward(*face, up, true);
  }
  // TopHeight already leaves room for the tread. In step 0 with base 0, a rise of 0.2 and a
  // thickness of 0.04, the slab starts at 0.16 and ends at 0.2, level with the full rise.
  LiftAndExtrude(out, model, counter, face, up * TopHeight(),
                 OptReal(options, StairsNurbsOpt::kTreadThick));
}

double StairsStep::RingOutward(double d) const {
  // The front of a ring faces the step below: outward for the outer ring
  // of the two, inward for the inner one; the engine's side follows the
  // front line's turning.
  const double front = std::fabs(PlanarAreaIn(frontLine, frame)),
               back = std::fabs(PlanarAreaIn(backLine, frame));
  // Absolute areas are compared because their sign only tells the turning. A counter-clockwise
  // front of area 9 around a back of area 4 gives -d; with the areas exchanged the front is the
  // inner loop and the result is d. A clockwise ring turns both signs round.
  const bool frontOuter = front > back;
  const bool ccw = ringWinding == 1;
  return (frontOuter == ccw ? -kOutward : kOutward) * d;
}

void StairsStep::BuildRiser(Container<Surface>& out, Nurbs* model, NewPntCnt& counter) const {
  if (options == nullptr || model == nullptr || frontLine == nullptr ||
      OptInt(options, StairsNurbsOpt::kRisers) == 0)
    return;
  const V3 up = frame.zAxis;
  const double h = TopHeight();
  const bool back = Type() == 2 && OptInt(options, StairsNurbsOpt::kRiserType) == 1;
  const bool groundFirst = stepIndex == 0 && minLevel <= 0;
  // r is how far the riser reaches down from h. With a rise of 0.2 and treads of 0.04, step 1 has
  // h = 0.36: r = 0.16 ends on the previous tread at 0.2, while a back riser keeps r = 0.2 and
  // passes behind that tread to its underside at 0.16. On the ground, step 0 has no tread below
  // and stops at the base.
  double r = RiserHeight();
  if (groundFirst || !back) r -= OptReal(options, StairsNurbsOpt::kTreadThick);
  const bool closed = frontLine->closed;
  Container<Seg> chain;
  // The step line is borrowed and shared with the neighbouring step, so the extension and the
  // moves below work on free copies.
  MovedCopies(chain, frontLine->segments, V3{0, 0, 0});
  if (chain.GetCount() == 0) return;
  NumberChainPoints(counter, chain, closed);
  if (!IsRing()) {
    const double x = OptReal(options, StairsNurbsOpt::kRiserExtendSide);
    // The outer ends of the chain are lengthened: the start of the first segment and the end of
    // the last. With one segment, both ends of the same one move.
    if (chain[0] != nullptr) ExtendSegmentEnd(*chain[0], 0, x);
    if (chain[chain.GetCount() - 1] != nullptr)
      ExtendSegmentEnd(*chain[chain.GetCount() - 1], 1, x);
  }
  const double thick = OptReal(options, StairsNurbsOpt::kRiserThick);
  // Also taken for a thickness that is not a number. The riser is then a single sheet from h down
  // to h - r, with one face per segment.
  if (!(thick > 0)) {
    Container<Seg> top, lower;
    MovedCopies(top, chain, up * h);
    NumberChainPoints(counter, top, closed);
    MovedCopies(lower, top, up * -r);
    NumberChainPoints(counter, lower, closed);
    const std::int32_t flip = 1;
    for (std::int32_t j = 0; j < top.GetCount() && j < lower.GetCount(); ++j) {
      if (top[j] == nullptr || lower[j] == nullptr) continue;
      Surface* f = NewRuledSurface(model, *top[j], *lower[j], &flip);
      if (f != nullptr && !out.Add(f, top.GetCount())) delete f;
    }
    return;
  }
  const double d = back ? -thick : thick;
  std::unique_ptr<NurbsCurve> edge(OffsetSegmentChain(model, counter, chain, closed,
                                                      IsRing() ? RingOutward(d) : d * kOutward,
                                                      frame, 0, kOffsetTol));
  if (edge == nullptr) return;
  CurSurface* face = nullptr;
  if (!IsRing()) {
    Container<Seg> a, b;
    // Both lists are emptied into the band's two long edges, so neither edge nor chain can be used
    // for the outline after this.
    a.MoveAppendAll(edge->segments);
    b.MoveAppendAll(chain);
    NurbsCurve* band = BandOutline(model, a, b);
    if (band == nullptr) return;
    face = new CurSurface(model);
    face->InitFromCurve(model, -1, band, 0);
    FSur::UpdateOrientation(*face);
    FSur::FaceToward(*face, up, true);
  } else {
    // The front (back for the other riser side) of the band is the outer
    // loop when it runs round the ring's outside.
    Container<Container<Seg>> loops;
    auto* ring = new Container<Seg>;
    auto* offset = new Container<Seg>;
    ring->MoveAppendAll(chain);
    offset->MoveAppendAll(edge->segments);
    const bool ringOuter = (OptInt(options, StairsNurbsOpt::kRiserType) == 0) == (ringWinding == 1);
    // The ring's own segments run reversed as the loop.
    const std::int32_t n = ring->GetCount();
    // Swapping the ends inwards turns only the order, so each segment is reversed as well. With 3
    // segments, 0 and 2 change places and 1 stays where it is.
    for (std::int32_t k = 0; k < n / 2; ++k) std::swap((*ring)[k], (*ring)[n - 1 - k]);
    for (Seg* sg : *ring)
      if (sg != nullptr) sg->Reverse();
    loops.Add(ringOuter ? ring : offset, 2);
    loops.Add(ringOuter ? offset : ring, 2);
    face = new CurSurface(model);
    face->InitFromLoops(model, -1, loops, 0, up);
    FSur::FaceToward(*face, up, true);
  }
  // The band is lifted to the tread's underside and extruded by a negative depth, so it hangs down
  // by r.
  LiftAndExtrude(out, model, counter, face, up * h, -r);
}

bool StringerRange(double l, const StairsNurbsOpt& o, double (&range)[2], bool closed,
                   std::int32_t i) {
  std::int64_t n = o.IntValue(StairsNurbsOpt::kOpenStrCnt);
  if (n > kMaxOpenStringers) n = kMaxOpenStringers;
  // Written as !(l > 0) so that a length that is not a number is refused too. n is capped before,
  // so indices from kMaxOpenStringers on give no range.
  if (i < 0 || i >= n || n < 1 || !(l > 0)) return false;
  const double t = o.RealValue(StairsNurbsOpt::kOpenStrThick);
  const double off = o.RealValue(StairsNurbsOpt::kOpenStrSideOffset);
  double a = 0, b = 0;
  if (n == 1) {
    a = l / 2 - t;
    b = l / 2 + t;
  } else if (closed) {
    // A closed line has no ends to keep clear of, so the side offset is ignored and the starts are
    // spread evenly: length 12 with 4 stringers gives 0, 3, 6 and 9.
    a = static_cast<double>(i) * l / static_cast<double>(n);
    b = a + t;
  } else if (i == 0) {
    a = off;
    b = off + t;
  } else if (i == n - 1) {
    a = l - off - t;
    b = l - off;
  } else {
    // p is the step between starts that leaves equal gaps. With l = 10, n = 3 and off = t = 1, p
    // is 3.5 and the middle range is 4.5 to 5.5, between 1 to 2 and 8 to 9.
    const double p = (l - 2 * off - t) / static_cast<double>(n - 1);
    a = off + static_cast<double>(i) * p;
    b = a + t;
  }
  // A negative thickness gives the ends in reverse, so they are put in order before being cut to
  // the line. An offset of -0.5 with thickness 1 gives -0.5 to 0.5, cut to 0 to 0.5.
  if (b < a) std::swap(a, b);
  range[0] = a < 0 ? 0 : a;
  range[1] = b > l ? l : b;
  return true;
}

Container<Element>* StairsStep::BuildStringerPiece(Nurbs* model, NewPntCnt& counter,
                                                   StringerState& state, bool isLast,
                                                   std::int32_t i) const {
  if (options == nullptr || model == nullptr) return nullptr;
  const StairsNurbsOpt& o = *options;
  const bool first = stepIndex == 0;
  // The corners are worked on in a copy, so a piece that fails returns null and leaves state as it
  // was.
  StringerState next = state;
  // Step 0 has no piece before it and takes its front corners from its own outlines; later steps
  // must get them from state, so the pieces of one stringer have to be built from the bottom up.
  if (first) {
    if (underFront == nullptr || topFront == nullptr ||
        IsClosedCurve(underFront.get()) != IsClosedCurve(topFront.get()) ||
        !RangePoints(underFront.get(), o, i, counter, next.s0, next.s1) ||
        !RangePoints(topFront.get(), o, i, counter, next.s2, next.s3))
      return nullptr;
  }
  PntPos<double> a, b, c, d, e, f;
  if (underBack == nullptr || topBack == nullptr ||
      IsClosedCurve(underBack.get()) != IsClosedCurve(topBack.get()) ||
      !RangePoints(underBack.get(), o, i, counter, a, b) ||
      !RangePoints(topBack.get(), o, i, counter, c, d))
    return nullptr;
  // A later step without a front range has no corners for its notch.
  if (!first && !RangePoints(topFront.get(), o, i, counter, e, f)) return nullptr;
  const bool thick = o.RealValue(StairsNurbsOpt::kOpenStrThick) > 0;
  auto* out = new Container<Element>;
  const PntPos<double>&s0 = next.s0, &s1 = next.s1, &s2 = next.s2, &s3 = next.s3;
  if (first) {
    AddQuad(*out, model, s0, a, c, s2);
    // With thickness 0 the start and end corners fall together, so one side face stands for both
    // and the faces across the width are left out.
    if (thick) {
      AddQuad(*out, model, s2, c, d, s3);
      AddQuad(*out, model, s3, d, b, s1);
      AddQuad(*out, model, s1, b, a, s0);
    }
    AddQuad(*out, model, s0, s2, s3, s1);
  } else {
    // A later step's side has five corners because its front rises above the piece before. With
    // depth 0.3, rise 0.2 and no treads, step 1 of a ground flight runs (0.3,0), (0.6,0.2),
    // (0.6,0.4), (0.3,0.4), (0.3,0.2) in depth and height; the last corner is where the previous
    // piece's top ended.
    AddPentagon(*out, model, s0, a, c, e, s2);
    if (thick) {
      AddQuad(*out, model, e, c, d, f);
      AddPentagon(*out, model, s1, s3, f, d, b);
      AddQuad(*out, model, s1, b, a, s0);
      // Only the part of the front from the previous top up to this one is closed; below it the
      // two pieces adjoin.
      AddQuad(*out, model, s2, e, f, s3);
    }
  }
  // The back is closed on the last step only, since elsewhere the next piece carries on from the
  // same corners.
  if (isLast) AddQuad(*out, model, b, d, c, a);
  // The back corners become the next step's front corners, so neighbouring pieces are built on the
  // same points.
  state.s0 = a;
  state.s1 = b;
  state.s2 = c;
  state.s3 = d;
  return out;
}
