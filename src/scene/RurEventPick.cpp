/*
 * Moves a pick to a ruler mark and draws the result. A curve pick is measured on the segment it
 * hit, either by division in the constructor or by whole steps in InitDistance; rays and
 * projection lines share StepAlong. The pick being measured stays reachable through inner, which
 * later supplies the segment or line to draw, so it must outlive this object. Draw relies on what
 * the measuring step left behind: empty marks or a zero distance mean that a curve has nothing to
 * show.
 */
#include "scene/RurEventPick.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/Wrap.h"
#include "geom/Seg3.h"
#include "geom/Vpt.h"
#include "scene/ProjEventPick.h"
#include "scene/RayConstrEventPick.h"
#include "scene/SnapPickDraw.h"

namespace {

constexpr int kMarkMarker = 2;
constexpr int kEndMarker = 4;
// Sub-segment end tolerance of the measured piece.
constexpr double kPieceTol = 1e-10;

}  // namespace

bool RulerDivisionParams(DynamicArray<double>& out, const Seg3<double>& seg,
                         std::int32_t divisions) {
  out.Clear();
  if (!out.Add(seg.StartParam())) return false;
  const double length = seg.Length();
  // Marks are even in length, not in parameter: length 12 with 4 divisions gives marks at 0, 3, 6,
  // 9 and 12, five in all.
  for (std::int32_t k = 1; k < divisions; ++k)
    if (!out.Add(seg.ParamAtLength(length * k / divisions))) return false;
  return out.Add(seg.EndParam());
}

RurEventPick::RurEventPick(const EventPick& in, On where)
    : EventPick(in.flags | kRulerKind, in.pos, in.normal, in.scrDist, in.depth),
      inner(&in),
      on(where) {}

RurEventPick::RurEventPick(const EventPick& in, std::int32_t label, std::int32_t count)
    : RurEventPick(in, On::kCurve) {
  showLabel = label;
  divisions = count;
  double t = 0;
  const Seg3<double>* seg = HitSegment(t);
  if (seg == nullptr || count <= 1 || !RulerDivisionParams(marks, *seg, count)) {
    // A partly filled list must not survive, since DrawCurve takes a non-empty list as a finished
    // division. The position stays at the original pick.
    marks.Clear();
    return;
  }
  const std::int32_t last = marks.GetCount() - 1;
  // Keeps t inside the marks, so that the search below ends on an interval that holds it.
  t = std::clamp(t, marks[0], marks[last]);
  // The interval [marks[lo], marks[lo + 1]] holding t.
  std::int32_t lo = 0, hi = last;
  // Halves the range until lo and hi are neighbours. With 4 divisions it starts at 0 and 4; a t
  // between marks 2 and 3 moves lo to 2, then hi to 3.
  while (hi - lo > 1) {
    const std::int32_t mid = (lo + hi) / 2;
    (t < marks[mid] ? hi : lo) = mid;
  }
  Vec3<double> a{0, 0, 0}, b{0, 0, 0};
  seg->PointAt(a, marks[lo]);
  seg->PointAt(b, marks[hi]);
  // Nearness is the straight distance in space from the picked point, not the distance along the
  // curve.
  const bool later = Length(b - in.pos) <= Length(a - in.pos);
  markIndex = later ? hi : lo;
  pos = later ? b : a;
}

RurEventPick::~RurEventPick() {
  delete piece;
  marks.Clear();
}

Seg3<double>* RurEventPick::HitSegment(double& t) const {
  if (inner == nullptr) return nullptr;
  const NurbsLink model = inner->GetNurbs();
  const GeomPick* g = inner->GetGeomPick();
  if (model.Get() == nullptr || g == nullptr || !g->IsEdge()) return nullptr;
  t = g->GetParam();
  // DBL_MAX marks a missing parameter and is itself finite, so isfinite alone would let it
  // through.
  if (t == DBL_MAX || !std::isfinite(t)) return nullptr;
  // The measuring end is kept in the searched copy's segment, which the
  // snap buffer owns; nothing else reads those bits.
  return const_cast<Seg3<double>*>(PickedEdgeSeg(*model.Get(), *g));
}

void RurEventPick::InitDistance(std::int32_t label, double s) {
  showLabel = label;
  step = s;
  double t = 0;
  Seg3<double>* seg = HitSegment(t);
  if (seg == nullptr || !(s > 0) || !std::isfinite(s)) return;
  const double length = seg->Length();
  const double along = seg->LengthAt(t);
  const std::int32_t bits = seg->tag0 & (kRulerFromStart | kRulerFromEnd);
  // The measuring end is chosen anew only within one step of either end, or when none is stored.
  // With length 10 and step 2, a hit at 5 keeps the stored end, while a hit at 1 or 9 chooses
  // again, so the ruler does not flip as the cursor passes the middle.
  if (along < s || along > length - s || bits == 0) {
    const bool start = seg->MidParam() > t;
    seg->tag0 = (seg->tag0 & ~(kRulerFromStart | kRulerFromEnd)) |
                (start ? kRulerFromStart : kRulerFromEnd);
  }
  const bool start = (seg->tag0 & kRulerFromStart) != 0;
  const double measured = start ? along : length - along;
  // With length 10, step 1 and a hit at 3.7, measuring from the start gives 4; from the end, 6.3
  // rounds to 6.
  distance = std::round(measured / s) * s;
  // ParamAtLength counts from the segment's start, so a distance of 6 from the end of a length of
  // 10 is looked up at 4.
  const double u = seg->ParamAtLength(start ? distance : length - distance);
  delete piece;
  piece = start ? seg->SubSegment(nullptr, nullptr, seg->StartParam(), u, kPieceTol)
                : seg->SubSegment(nullptr, nullptr, u, seg->EndParam(), kPieceTol);
  fromEnd = start ? 0 : 1;
  seg->PointAt(pos, u);
}

void RurEventPick::StepAlong(const Vec3<double>& o, const Vec3<double>& d) {
  if (!(step > 0) || !std::isfinite(step)) return;
  const double dd = Dot(d, d);
  // e counts multiples of d, so it is a world length only when d has unit length. A zero d gives 0
  // and puts the mark on o.
  const double e = dd != 0 ? Dot(pos - o, d) / dd : 0;
  // The sign is kept: with step 5, e = 12 gives 10 and e = -8 gives -10, behind the origin.
  distance = std::round(e / step) * step;
  pos = o + d * distance;
}

void RurEventPick::InitOnRay(const RayConstrEventPick& ray, std::int32_t label, double s) {
  inner = &ray;
  on = On::kRay;
  flags = kRayRulerKind;
  showLabel = label;
  step = s;
  // StepAlong rounds the position this pick already holds, not the ray pick's, so it must be set
  // beforehand.
  StepAlong(ray.rayOrigin, ray.rayDir);
}

void RurEventPick::InitOnProjLine(const ProjEventPick& line, double s) {
  inner = &line;
  on = On::kProjLine;
  flags = line.flags | kRulerKind;
  showLabel = 1;
  step = s;
  StepAlong(line.origin, line.dir);
}

RurEventPick* RurEventPick::Clone() const {
  // The copy measures the same inner pick, which must outlive it too. The flags are assigned
  // afterwards because this constructor adds the ruler bit to those of inner.
  auto* c = new RurEventPick(*inner, on);
  c->flags = flags;
  c->pos = pos;
  c->normal = normal;
  c->scrDist = scrDist;
  c->depth = depth;
  c->showLabel = showLabel;
  c->divisions = divisions;
  for (double m : marks)
    if (!c->marks.Add(m)) break;
  c->markIndex = markIndex;
  c->step = step;
  c->distance = distance;
  // Each object deletes its own piece, so the copy needs a separate one.
  c->piece = piece != nullptr ? piece->Clone() : nullptr;
  c->fromEnd = fromEnd;
  return c;
}

void RurEventPick::DrawLabel(Vpt<double>& vpt, const char* number) const {
  const std::string text = showLabel != 0 ? std::string("rul ") + number : std::string("rul");
  DrawSnapLabel(vpt, pos, text.c_str());
}

void RurEventPick::DrawCurve(Vpt<double>& vpt) const {
  double t = 0;
  const Seg3<double>* seg = HitSegment(t);
  if (seg == nullptr || inner->GetWrap().Get() == nullptr) return;
  if (divisions > 0 && marks.GetCount() > 0) {
    vpt.DrawPoint3D(pos, kSnapMarker, kWinnerColour);
    for (double m : marks) {
      Vec3<double> p{0, 0, 0};
      seg->PointAt(p, m);
      vpt.DrawPoint3D(p, kMarkMarker, kWinnerColour);
    }
    DrawLabel(vpt, std::to_string(markIndex).c_str());
    return;
  }
  if (!(step > 0) || !(distance > 0)) return;
  vpt.DrawPoint3D(pos, kSnapMarker, kWinnerColour);
  if (piece != nullptr) {
    Vec3<double> end{0, 0, 0};
    seg->PointAt(end, fromEnd == 1 ? seg->EndParam() : seg->StartParam());
    vpt.DrawPoint3D(end, kEndMarker, kWinnerColour);
    piece->Draw(vpt, kWinnerColour, nullptr, nullptr);
  }
  DrawLabel(vpt, vpt.FormatDistance(distance));
}

void RurEventPick::Draw(Vpt<double>& vpt, int mode) const {
  if (inner == nullptr) return;
  const int colour = mode == 1 ? kWinnerColour : kGuideColour;
  switch (on) {
    case On::kCurve:
      if (mode == 1) DrawCurve(vpt);
      return;
    case On::kRay: {
      // A mark at or behind the ray's origin draws nothing, not even the ray.
      if (!(distance > 0)) return;
      const auto& ray = *static_cast<const RayConstrEventPick*>(inner);
      vpt.DrawPoint3D(pos, kSnapMarker, colour);
      ray.Draw(vpt, mode);
      vpt.DrawLine3D(ray.rayOrigin, pos, kWinnerColour);
      DrawLabel(vpt, vpt.FormatDistance(distance));
      return;
    }
    case On::kProjLine: {
      const auto& line = *static_cast<const ProjEventPick*>(inner);
      vpt.DrawPoint3D(pos, kSnapMarker, colour);
      line.DrawLine(vpt, mode == 1 ? kProjWinnerColour : kProjGuideColour);
      vpt.DrawPoint3D(line.origin, kEndMarker, colour);
      vpt.DrawLine3D(line.origin, pos, kWinnerColour);
      // Marks may lie on either side of the projection point, so the label shows the size without
      // the sign.
      DrawLabel(vpt, vpt.FormatDistance(std::fabs(distance)));
      return;
    }
  }
}
