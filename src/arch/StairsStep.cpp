/*
 * Works out the heights of one stair step, derives its raised top outline and its underside
 * outline from curves borrowed from the flight, and adds the resulting faces to a model. The
 * heights come from the options, the levels and the step's index, and both outline builders read
 * them. Build runs the outline builders first, because the face builders read the curves these
 * leave in the step. It then adds body, tread and riser in turn, noting the element count before
 * each group so that NameFrom can tag just the new elements.
 */
#include "arch/StairsStep.h"

#include <cmath>
#include <string_view>

#include "arch/StairsFlightOps.h"
#include "arch/StairsStepOps.h"
#include "element/CurSurface.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "geom/SegChain.h"
#include "options/StairsNurbsOpt.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;

// Side pieces whose ends lie closer than this (model units, absolute) in
// every coordinate are not sloped: the projections' tolerance.
constexpr double kPointTol = 1e-10;

BaseCurve* CopyOf(const BaseCurve* c, Nurbs* model) {
  return c != nullptr ? static_cast<BaseCurve*>(c->Clone(model)) : nullptr;
}

void Lift(BaseCurve& c, const V3& by) {
  for (Seg* s : c.EditSegments()) {
    if (s == nullptr) continue;
    for (int i = 0; i < s->GetPointCount(); ++i)
      if (PRef<double>* r = s->GetPointRef(i)) r->SetPos(r->Pos() + by);
    s->UpdateBounds();
  }
  c.UpdateBox();
}

// BuildTopOutline frees its copies this way before lifting them, so that they get points of their
// own; the underside copies skip it and keep the step lines' numbers.
void Unlink(BaseCurve& c) {
  for (Seg* s : c.EditSegments())
    if (s != nullptr)
      for (int i = 0; i < s->GetPointCount(); ++i)
        if (PRef<double>* r = s->GetPointRef(i)) r->Unlink();
}

// The side copy lifted onto the step's slope, or, without the piece, the
// line between the two underside edges' ends (first or last points).
BaseCurve* UnderSide(Nurbs* model, NewPntCnt& counter, const BaseCurve* piece, BaseCurve* front,
                     BaseCurve* back, bool last, double h1, double h0, const V3& up) {
  if (piece != nullptr) {
    BaseCurve* copy = CopyOf(piece, model);
    if (copy == nullptr) return nullptr;
    PRef<double>* a = CurveEndRef(copy, false);
    PRef<double>* b = CurveEndRef(copy, true);
    if (a == nullptr || b == nullptr) return copy;
    const V3 p = a->Pos(), q = b->Pos();
    // The slope starts at the front end raised by h1 and climbs by h0 - h1 over the piece. With h1
    // = 0.2, h0 = 0.4 and a piece from (0,0,0) to (0.3,0,0), it runs from (0,0,0.2) in direction
    // (0.3,0,0.2). Coinciding ends give no direction, so such a copy stays unprojected.
    if (std::fabs(p.x - q.x) >= kPointTol || std::fabs(p.y - q.y) >= kPointTol ||
        std::fabs(p.z - q.z) >= kPointTol)
      ProjectCurveAlong(*copy, MakeSlopeFrame(p + up * h1, (q - p) + up * (h0 - h1), up), up);
    return copy;
  }
  PRef<double>* a = CurveEndRef(front, last);
  PRef<double>* b = CurveEndRef(back, last);
  if (a == nullptr || b == nullptr) return nullptr;
  // Distinct ends are numbered in the underside edges themselves before the line is made from
  // them, so the line and the edges agree on the corners.
  if (!(a->Pos() == b->Pos())) {
    NumberRef(*a, counter);
    NumberRef(*b, counter);
  }
  Seg* line = Seg::NewOfKind(0);
  line->InitLine(*a, *b);
  line->UpdateBounds();
  Container<Seg> one;
  one.Add(line, 1);
  return new NurbsCurve(model, one, false);
}

}  // namespace

// Without options the result is -1, which matches none of the type cases, so no underside and no
// body faces are built.
std::int32_t StairsStep::Type() const {
  return options != nullptr ? options->IntValue(StairsNurbsOpt::kType) : -1;
}

// Outside the levels mode the height is the level's step count times the step height: 12 steps of
// 0.17 put the base at 2.04.
double StairsStep::LevelBase(const StairsNurbsOpt* options, std::int32_t level) {
  if (options == nullptr) return 0;
  if (options->IntValue(StairsNurbsOpt::kStepHeightMode) == StairsNurbsOpt::kHeightModeLevels)
    return options->LevelHeight(level);
  return static_cast<double>(options->LevelStepCount(level)) *
         options->RealValue(StairsNurbsOpt::kStepHeight);
}

double StairsStep::BaseHeight() const {
  return LevelBase(options, minLevel);
}

// In levels mode the height between the two levels is spread evenly: levels at 0 and 3 with 15
// steps give 0.2. stepCount must be set before, since its default of 0 would be the divisor.
double StairsStep::RiserHeight() const {
  if (options == nullptr) return 0;
  if (options->IntValue(StairsNurbsOpt::kStepHeightMode) == StairsNurbsOpt::kHeightModeLevels)
    return (options->LevelHeight(maxLevel) - options->LevelHeight(minLevel)) /
           static_cast<double>(stepCount);
  return options->RealValue(StairsNurbsOpt::kStepHeight);
}

double StairsStep::TopHeight() const {
  // The index is widened before 1 is added, so the sum cannot overflow. Step 2 with base 0 and a
  // rise of 0.2 ends at 0.6; a tread of 0.04 lowers the body's top to 0.56.
  double h = BaseHeight() + RiserHeight() * static_cast<double>(std::int64_t{stepIndex} + 1);
  if (options != nullptr && options->IntValue(StairsNurbsOpt::kTreads) != 0)
    h -= options->RealValue(StairsNurbsOpt::kTreadThick);
  return h;
}

// The back edge lies stepIndex rises above the base and the front edge one rise lower. For step 0
// the front gives k = -1: on the ground it stays at the base, in a flight from a higher level it
// goes one rise below it.
double StairsStep::UnderHeight(std::int32_t a) const {
  const std::int64_t k = std::int64_t{stepIndex} - a;
  // A flight from the ground never reaches below it.
  if (k <= 0 && minLevel <= 0) return BaseHeight();
  return BaseHeight() + RiserHeight() * static_cast<double>(k);
}

void StairsStep::BuildTopOutline(Nurbs* model, NewPntCnt& counter) {
  const std::int32_t type = Type();
  const bool stringers =
      options != nullptr && options->IntValue(StairsNurbsOpt::kOpenStringers) != 0;
  if ((type == 2 && !stringers) || type > 2) return;
  const V3 by = frame.zAxis * TopHeight();
  const auto raise = [&](const BaseCurve* from, std::unique_ptr<BaseCurve>& to) {
    to.reset(CopyOf(from, model));
    if (to == nullptr) return;
    Unlink(*to);
    Lift(*to, by);
  };
  raise(frontLine, topFront);
  raise(backLine, topBack);
  raise(startSidePiece, topStartSide);
  raise(endSidePiece, topEndSide);
  // A ring has no sides, so its front and back stay separate loops with no corners to join.
  if (!IsRing()) {
    // Around the strip: front, end side, back and start side backwards.
    struct Leg {
      BaseCurve* curve;
      bool reversed;
    };
    const Leg legs[4] = {{topFront.get(), false},
                         {topEndSide.get(), false},
                         {topBack.get(), true},
                         {topStartSide.get(), true}};
    PRef<double>* start = nullptr;
    PRef<double>* at = nullptr;
    // at is the exit of the last leg present, and the next leg's entry is joined to it. start is
    // taken only from the front or the end side, the legs that run forwards; without either of
    // them the loop is not closed.
    for (const Leg& leg : legs) {
      if (leg.curve == nullptr) continue;
      PRef<double>* in = CurveEndRef(leg.curve, leg.reversed);
      PRef<double>* out = CurveEndRef(leg.curve, !leg.reversed);
      if (at != nullptr && in != nullptr)
        JoinPointRefs(counter, *at, *in);
      else if (start == nullptr && leg.curve != topBack.get() && leg.curve != topStartSide.get())
        start = in;
      at = out;
    }
    if (start != nullptr && at != nullptr && at != start) JoinPointRefs(counter, *at, *start);
  }
  // Numbering follows the joins, since these settle which corners the curves share. Ring curves,
  // which skip the joins, get their numbers only here.
  for (BaseCurve* c : {topFront.get(), topBack.get(), topStartSide.get(), topEndSide.get()})
    if (c != nullptr) c->NumberPoints(counter);
}

void StairsStep::BuildUnderOutline(Nurbs* model, NewPntCnt& counter) {
  const std::int32_t type = Type();
  const bool stringers =
      options != nullptr && options->IntValue(StairsNurbsOpt::kOpenStringers) != 0;
  if (type == 0) {
    underFront.reset(CopyOf(frontLine, model));
    underBack.reset(CopyOf(backLine, model));
    underStartSide.reset(CopyOf(startSidePiece, model));
    underEndSide.reset(CopyOf(endSidePiece, model));
    return;
  }
  if (type != 1 && !(type == 2 && stringers)) return;
  const double h1 = UnderHeight(1), h0 = UnderHeight(0);
  const V3 up = frame.zAxis;
  underFront.reset(CopyOf(frontLine, model));
  if (underFront != nullptr) Lift(*underFront, up * h1);
  underBack.reset(CopyOf(backLine, model));
  if (underBack != nullptr) Lift(*underBack, up * h0);
  if (IsRing()) return;
  // The sides come after the front and back edges, because a missing side piece is replaced by a
  // line between the ends of these lifted edges.
  underStartSide.reset(UnderSide(model, counter, startSidePiece, underFront.get(), underBack.get(),
                                 false, h1, h0, up));
  underEndSide.reset(
      UnderSide(model, counter, endSidePiece, underFront.get(), underBack.get(), true, h1, h0, up));
}

std::int64_t StairsStep::CountElements() const {
  const auto segs = [](const BaseCurve* c) -> std::int64_t {
    return c != nullptr ? const_cast<BaseCurve*>(c)->EditSegments().GetCount() : 0;
  };
  if (options == nullptr) return 0;
  const std::int64_t sF = segs(frontLine), sB = segs(backLine), sS = segs(startSidePiece),
                     sE = segs(endSidePiece);
  const std::int32_t type = Type();
  // For four single-segment curves this gives 6: top, bottom, front, two sides and back. The back
  // is counted for each step although Build adds it for the last one only, which keeps the count
  // an upper bound.
  const std::int64_t body = (frontLine != nullptr ? sF + 2 : 2) + sB + sS + sE;
  const std::int64_t riser =
      options->IntValue(StairsNurbsOpt::kRisers) != 0 ? (frontLine != nullptr ? 2 * sF + 4 : 4) : 0;
  std::int64_t stringer = 0;
  if (options->IntValue(StairsNurbsOpt::kOpenStringers) != 0 && type == 2) {
    std::int64_t n = options->IntValue(StairsNurbsOpt::kOpenStrCnt);
    n = n < 0 ? 0 : n > kMaxOpenStringers ? kMaxOpenStringers : n;
    stringer = 5 * n + (stepIndex == 0 ? 1 : 0);
  }
  const bool treads = options->IntValue(StairsNurbsOpt::kTreads) != 0;
  return (treads ? riser + body : riser) + stringer + (type < 2 ? body : 0);
}

void StairsStep::NameFrom(const StairsNurbsOpt* options, Nurbs* model, std::int32_t first,
                          const char* name) {
  // An empty range returns before the name is looked up, so a step that added nothing asks the
  // model for no name.
  if (options == nullptr || model == nullptr || model->elements.GetCount() <= first) return;
  // "Stringers" is named whatever Materials says.
  if (options->IntValue(StairsNurbsOpt::kMaterials) == 0 && std::string_view(name) != "Stringers")
    return;
  const std::int32_t index = model->ElementNameIndex(name, 5);
  for (std::int32_t i = first; i < model->elements.GetCount(); ++i)
    if (model->elements[i] != nullptr) model->elements[i]->matI = index;
}

void StairsStep::Build(Nurbs* model, NewPntCnt& counter, bool isLast) {
  if (model == nullptr) return;
  BuildTopOutline(model, counter);
  BuildUnderOutline(model, counter);
  const std::int32_t type = Type();
  if (type == 0 || type == 1) {
    const std::int32_t first = model->elements.GetCount();
    Container<Surface> faces;
    if (CurSurface* top = BuildTopFace(model)) faces.Add(top, 8);
    BuildBottomFace(model, faces);
    BuildFrontFaces(model, faces);
    BuildStartSideFaces(model, faces);
    BuildEndSideFaces(model, faces);
    // Between two steps a back face would lie inside the body: the next step's front starts at
    // this step's top back edge, so only the last back is open to view.
    if (isLast) BuildBackFaces(model, faces);
    Nurbs::MoveSurfacesInto(model->elements, faces);
    NameFrom(options, model, first, "Stairs");
  }
  // Risers depend on treads: with Treads off this return skips both, whatever the Risers option
  // says.
  if (options == nullptr || options->IntValue(StairsNurbsOpt::kTreads) == 0) return;
  const std::int32_t treads = model->elements.GetCount();
  Container<Surface> faces;
  BuildTread(faces, model, counter);
  Nurbs::MoveSurfacesInto(model->elements, faces);
  NameFrom(options, model, treads, "Treads");
  // Counting again after the treads were moved in keeps the two ranges apart, so the riser's name
  // does not overwrite the tread's.
  const std::int32_t risers = model->elements.GetCount();
  BuildRiser(faces, model, counter);
  Nurbs::MoveSurfacesInto(model->elements, faces);
  NameFrom(options, model, risers, "Risers");
}
