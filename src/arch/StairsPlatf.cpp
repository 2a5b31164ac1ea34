/*
 * Makes one closed outline into either a flight of steps or a landing. The constructor sorts the
 * outline's segments by level into a bottom edge, a top edge and two sides, or keeps them whole as
 * a landing outline; it then cuts the sides into equal pieces and lays a step line across at each
 * cut. CreateSteps pairs neighbouring lines into steps, and BuildLanding and BuildStringers add
 * surfaces to the model. The steps point into the lines and side pieces held here, so those must
 * outlive them. One point counter runs through all stages, so that joined curves can share point
 * ids.
 */
#include "arch/StairsPlatf.h"

#include <cmath>
#include <memory>

#include "arch/CondEqual.h"
#include "arch/StairsFlightOps.h"
#include "arch/StairsFrame.h"
#include "arch/StairsStepOps.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "model/CutCurve.h"
#include "ops/OffsetSegmentChain.h"
#include "options/ObjectEnums.h"
#include "surface/PatchBuilder.h"

namespace {

using Seg = Seg3<double>;
using V3 = Vec3<double>;

// The tolerance of the side cuts: 1e-5 as the single-precision value.
constexpr double kSideCutTol = 9.999999747378752e-06;

void DetachPoints(Seg& s) {
  for (int i = 0; i < s.GetPointCount(); ++i)
    if (PRef<double>* r = s.GetPointRef(i)) r->Unlink();
}

// A new curve of model from count segments taken out of segs from start on
// (cyclically), control points detached; null when none could be taken.
NurbsCurve* TakeCurve(Nurbs* model, Container<Seg>& segs, std::int32_t start, std::int32_t count,
                      bool closed) {
  // Taking a segment leaves an empty slot, so n and the indexes stay valid over several calls on
  // the same outline. With n = 6, start 4 and count 3 the segments 4, 5 and 0 are taken; a slot
  // emptied earlier is passed over.
  const std::int32_t n = segs.GetCount();
  Container<Seg> run;
  for (std::int32_t k = 0; k < count && n > 0; ++k) {
    Seg* s = segs.Take(static_cast<std::int32_t>((std::int64_t{start} + k) % n));
    if (s == nullptr) continue;
    DetachPoints(*s);
    if (!run.Add(s, count)) delete s;
  }
  if (run.GetCount() == 0) return nullptr;
  return new NurbsCurve(model, run, closed);
}

// A missing curve counts as length 0.
double CurveLength(const NurbsCurve* c) {
  double len = 0;
  if (c != nullptr)
    for (const Seg* s : c->segments)
      if (s != nullptr) len += s->Length();
  return len;
}

// Without an end point the answer is the origin, so callers check first that there is a curve to
// ask.
V3 EndPos(BaseCurve* c, bool last) {
  const PRef<double>* r = CurveEndRef(c, last);
  return r != nullptr ? r->Pos() : V3{0, 0, 0};
}

V3 Ctl(const Seg& s, int i) {
  V3 p{0, 0, 0};
  s.GetControlPoint(p, i);
  return p;
}

template <class C>
C* EntryAt(Container<C>& list, std::int32_t i) {
  // Any index outside the list answers null, which lets callers treat a missing side like a
  // missing piece.
  return i >= 0 && i < list.GetCount() ? list[i] : nullptr;
}

// The longest run of entries equal to level (the first of equally long).
Interval LongestRun(const DynamicArray<std::int32_t>& levels, std::int32_t level) {
  DynamicArray<Interval> runs;
  FindCyclicRuns(runs, levels, CondEqual<std::int32_t>(level));
  // The strict comparison keeps the first of equally long runs. With no matching run, first stays
  // -1, which SplitOutline tests before it takes anything.
  Interval best{-1, 0};
  for (const Interval& r : runs)
    if (r.count > best.count) best = r;
  return best;
}

// The side cut into n pieces of equal length; for n = 1 one piece, a copy
// of the whole side (there is no cut to split at).
void CutSide(Nurbs* model, NurbsCurve* side, std::int32_t n, Container<BaseCurve>& pieces) {
  if (side == nullptr || n < 1) return;
  // The copy's points are detached, so that joining them later does not touch the side itself.
  if (n == 1) {
    auto* whole = static_cast<BaseCurve*>(side->Clone(model));
    if (whole == nullptr) return;
    for (Seg* s : whole->EditSegments())
      if (s != nullptr) DetachPoints(*s);
    if (!pieces.Add(whole, 1)) delete whole;
    return;
  }
  CutCurve rec;
  rec.curve = side;
  CutCurveEqualLengths(rec, n, kSideCutTol);
  const std::int32_t every = kSplitAtEveryCut;
  CutCurve::SplitAtCuts(rec, model, pieces, &every, kSideCutTol);
}

// ref takes over from's point: its ids and position.
void TakeOver(PRef<double>& ref, const PRef<double>& from) {
  ref.CopyIds(from);
  ref.SetPos(from.Pos());
}

}  // namespace

StairsPlatf::StairsPlatf(const StairsNurbsOpt* opt, Nurbs* model, NewPntCnt& counter,
                         Container<Seg>& segments, const LevelMap& levels)
    : options(opt) {
  // The frame and the edges must exist before the step lines, which use the frame's z axis as
  // their up direction.
  frame = StairsAxisFrame(opt != nullptr ? opt->IntValue(StairsNurbsOpt::kAxis) : 6);
  SplitOutline(model, segments, levels);
  BuildStepLines(model, counter);
}

std::int32_t StairsPlatf::ChooseStepCount(const StairsNurbsOpt* opt, double c) {
  // Written as a negated test so that NaN also ends here. A landing has no sides, hence length 0
  // and one step, but BuildStepLines stops later for want of edges.
  if (!(c > 0)) return 1;
  if (opt == nullptr) return 0;
  double n = 0;
  if (opt->IntValue(StairsNurbsOpt::kStepDepthMode) == 1) {
    const double depth = opt->RealValue(StairsNurbsOpt::kStepDepth);
    if (!(depth > 0)) return 0;
    // The added half rounds to the nearest whole step once the cast cuts the fraction: length 300
    // with depth 28 gives 11.21, so 11 steps. Length 10 gives 0.86, which is below 1 and means no
    // steps.
    n = c / depth + 0.5;
  } else {
    n = static_cast<double>(opt->IntValue(StairsNurbsOpt::kStepCount));
  }
  if (!(n >= 1)) return 0;
  // The cap comes before the cast, so a huge quotient from a tiny depth cannot overflow the
  // integer.
  if (n >= kMaxFlightSteps) return kMaxFlightSteps;
  return static_cast<std::int32_t>(n);
}

// Assigns a level to each edge through its tag1 and then moves the segments out of segs into the
// member curves. An edge without a level holds -1. What the outline becomes depends on the lowest
// and highest level found: different levels make a flight, one level above 0 a landing, and level
// 0 alone a flight narrowing to a point if the edges form a triangle.
void StairsPlatf::SplitOutline(Nurbs* model, Container<Seg>& segs, const LevelMap& levelMap) {
  const std::int32_t n = segs.GetCount();
  DynamicArray<std::int32_t> level;
  if (n < 1 || !level.SetCount(n)) return;
  for (std::int32_t i = 0; i < n; ++i) {
    level[i] = -1;
    const Seg* s = segs[i];
    if (s == nullptr || s->tag1 < 0) continue;
    const auto at = levelMap.find(s->tag1);
    // A negative value index names no level.
    if (at == levelMap.end() || at->second < 0) continue;
    level[i] = at->second;
    if (at->second < minLevel) minLevel = at->second;
    if (at->second > maxLevel) maxLevel = at->second;
  }
  // No edge had a level, so the limits still hold their start values. Both become 0, but no entry
  // of level equals 0, so the triangle test below finds no run and nothing is built.
  if (minLevel == 2147483647 || maxLevel == -2147483647 - 1) minLevel = maxLevel = 0;

  if (minLevel < maxLevel) {
    // Unlabelled stretches between two edges of one end take that end's
    // level, also around the seam.
    const auto classOf = [&](std::int32_t v) { return v == minLevel ? 0 : v == maxLevel ? 1 : -1; };
    std::int32_t first = -1, last = -1;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t c = classOf(level[i]);
      if (c < 0) continue;
      // Levels strictly between the two ends have class -1 too, so they are overwritten here like
      // unlabelled edges: 0, 1, 0, 2 becomes 0, 0, 0, 2.
      if (last >= 0 && classOf(level[last]) == c)
        for (std::int32_t k = last + 1; k < i; ++k) level[k] = level[i];
      if (first < 0) first = i;
      last = i;
    }
    // The list is cyclic: when the first and last classified edges belong to the same end, the
    // edges after the last and before the first lie between them.
    if (first >= 0 && classOf(level[first]) == classOf(level[last])) {
      for (std::int32_t k = last + 1; k < n; ++k) level[k] = level[last];
      for (std::int32_t k = 0; k < first; ++k) level[k] = level[last];
    }
    const Interval bottom = LongestRun(level, minLevel);
    const Interval top = LongestRun(level, maxLevel);
    if (bottom.first < 0 || top.first < 0) return;
    const std::int32_t b = bottom.first, p = bottom.count, t = top.first, q = top.count;
    // h is the edge after the bottom run and g the one before the top run, so e counts the edges
    // between them, around the seam if needed. For levels 0, -1, 1, -1 this gives h = g = 1 and e
    // = 1: edge 1 is the end side. In the same way m = l = 3 makes edge 3 the start side.
    const std::int32_t h = (b + p) % n, g = (t + n - 1) % n;
    const std::int32_t e = g - h + 1 + (g < h ? n : 0);
    const std::int32_t m = (t + q) % n, l = (b + n - 1) % n;
    const std::int32_t s = l - m + 1 + (l < m ? n : 0);
    bottomEdge.reset(TakeCurve(model, segs, b, p, false));
    topEdge.reset(TakeCurve(model, segs, t, q, false));
    // The outline runs along the bottom, up the end side, back along the top and down the start
    // side. Reversing the top and the start side makes both edges run from start to end and both
    // sides from bottom to top, which the pairing in BuildStepLines relies on.
    if (topEdge != nullptr) topEdge->ReverseInPlace();
    // If the bottom run touches the top run, g lies one before h and e comes out as n, not 0. The
    // upper limit keeps such an empty side from taking the whole outline.
    if (e > 0 && e < n) endSide.reset(TakeCurve(model, segs, h, e, false));
    if (s > 0 && s < n) {
      startSide.reset(TakeCurve(model, segs, m, s, false));
      if (startSide != nullptr) startSide->ReverseInPlace();
    }
    return;
  }
  if (maxLevel > 0) {
    landingOutline.reset(TakeCurve(model, segs, 0, n, true));
    if (landingOutline == nullptr) return;
    // BuildLanding and BuildStringers use the landing only when this winding is 0.
    landingWinding = PlanarCurveWinding(*landingOutline, frame);
    // Marked edges get distance 0 in FreeEdgeOffset, so the landing stays flush where it is
    // attached.
    for (Seg* s : landingOutline->segments)
      if (s != nullptr && s->tag1 >= 0) s->tag0 |= kTagStairsAttached;
    return;
  }
  // Level 0 alone: one run and two more edges make a triangle.
  DynamicArray<Interval> runs;
  const Interval run = FindCyclicRuns(runs, level, CondEqual<std::int32_t>(0));
  // With n = 3 and levels 0, -1, -1 the bottom is edge 0, the end side edge 1 and the start side
  // edge 2, reversed. Both sides then rise from the bottom to the shared tip, and there is no top
  // edge.
  if (runs.GetCount() != 1 || run.count + 2 != n || level[run.first] != 0) return;
  const std::int32_t b = run.first, p = run.count;
  bottomEdge.reset(TakeCurve(model, segs, b, p, false));
  endSide.reset(TakeCurve(model, segs, (b + p) % n, 1, false));
  startSide.reset(TakeCurve(model, segs, (b + p + 1) % n, 1, false));
  if (startSide != nullptr) startSide->ReverseInPlace();
}

void StairsPlatf::BuildStepLines(Nurbs* model, NewPntCnt& counter) {
  // The average of both sides decides the count, so that inner and outer side get equally many
  // pieces: 300 and 340 give 320. If one side is missing, half of the other's length counts.
  const double c = (CurveLength(endSide.get()) + CurveLength(startSide.get())) / 2;
  const std::int32_t n = ChooseStepCount(options, c);
  CutSide(model, endSide.get(), n, endSidePieces);
  CutSide(model, startSide.get(), n, startSidePieces);
  // Leaving stepLines empty here means that CreateSteps makes no steps.
  if (n == 0 || (bottomEdge == nullptr && topEdge == nullptr) ||
      (endSide == nullptr && startSide == nullptr))
    return;

  const auto single = [](const NurbsCurve* e) {
    return e != nullptr && e->segments.GetCount() == 1 && e->segments[0] != nullptr;
  };
  const bool both = bottomEdge != nullptr && topEdge != nullptr;
  // The ways to make the lines in between are tried from the most to the least exact: a plain line
  // between two straight edges, a point blend of two single segments, a fit segment by segment for
  // equal counts, and otherwise the bottom edge fitted between the side points.
  const bool straight = both && single(bottomEdge.get()) && single(topEdge.get()) &&
                        bottomEdge->segments[0]->GetPointCount() == 2 &&
                        topEdge->segments[0]->GetPointCount() == 2;
  const bool blended = both && !straight && single(bottomEdge.get()) && single(topEdge.get());
  const bool matched = both && bottomEdge->segments.GetCount() == topEdge->segments.GetCount();
  NurbsCurve* base = bottomEdge != nullptr ? bottomEdge.get() : topEdge.get();
  const bool topStraight =
      topEdge != nullptr && single(topEdge.get()) && topEdge->segments[0]->GetPointCount() == 2;
  const V3 up = frame.zAxis;

  // Both edges are made compatible before any copy is taken, so that each later copy of the bottom
  // edge can be blended point by point with the top edge. Take leaves the slots in place, so the
  // segments go back to index 0.
  if (blended) {
    Container<Seg> pair;
    pair.Add(bottomEdge->segments.Take(0), 2);
    pair.Add(topEdge->segments.Take(0), 2);
    MakeCurvesCompatible(pair);
    bottomEdge->segments[0] = pair.Take(0);
    topEdge->segments[0] = pair.Take(1);
  }

  // All n + 1 places are made first so that lines can be set by index. If one place cannot be
  // added, the list is emptied rather than left short.
  for (std::int32_t i = 0; i <= n; ++i)
    if (!stepLines.Add(nullptr, n + 1)) {
      stepLines.Clear();
      return;
    }
  const auto copyOf = [&](const NurbsCurve* e) {
    return e != nullptr ? static_cast<NurbsCurve*>(e->Clone(model)) : nullptr;
  };
  // The outer lines are copies; the edges themselves stay untouched as patterns for the lines in
  // between. For a triangle the last line stays null.
  stepLines[0] = copyOf(bottomEdge.get());
  stepLines[n] = copyOf(topEdge.get());

  for (std::int32_t i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    // Piece i starts at cut i, so its first point is the line's end at that height. Where a side
    // is missing, the end of the base edge stands in.
    BaseCurve* sp = EntryAt(startSidePieces, i);
    BaseCurve* ep = EntryAt(endSidePieces, i);
    const V3 s = sp != nullptr ? EndPos(sp, false) : EndPos(base, false);
    const V3 e = ep != nullptr ? EndPos(ep, false) : EndPos(base, true);
    NurbsCurve* line = nullptr;
    if (straight) {
      Seg* seg = Seg::NewOfKind(0);
      seg->InitLinePoints(s, e);
      seg->UpdateBounds();
      Container<Seg> one;
      one.Add(seg, 1);
      line = new NurbsCurve(model, one, false);
    } else if (blended) {
      line = copyOf(bottomEdge.get());
      if (line != nullptr) {
        BlendSegmentPoints(*line->segments[0], *topEdge->segments[0], 1 - t, t);
        line->UpdateBox();
        // A closed line has no ends to bring to the sides.
        if (!line->closed) FitCurveBetween(*line, s, e, up, up);
      }
    } else if (matched) {
      line = copyOf(bottomEdge.get());
      if (line != nullptr) {
        const std::int32_t m = line->segments.GetCount();
        for (std::int32_t j = 0; j < m; ++j) {
          const Seg* lo = bottomEdge->segments[j];
          const Seg* hi = topEdge->segments[j];
          Seg* piece = line->segments[j];
          if (lo == nullptr || hi == nullptr || piece == nullptr) continue;
          // Each piece is fitted between end points interpolated from the same segment of both
          // edges. Neighbouring pieces therefore still meet wherever the segments of both edges
          // do.
          const V3 a = Ctl(*lo, 0) * (1 - t) + Ctl(*hi, 0) * t;
          const V3 b =
              Ctl(*lo, lo->GetPointCount() - 1) * (1 - t) + Ctl(*hi, hi->GetPointCount() - 1) * t;
          FitSegmentBetween(*piece, a, b, up, up);
        }
        // The side cuts are spaced by length along the sides and need not lie on the straight
        // interpolation, so the outer ends are set to them last. The bounds must be renewed after
        // that.
        if (PRef<double>* r = CurveEndRef(line, false)) r->SetPos(s);
        if (PRef<double>* r = CurveEndRef(line, true)) r->SetPos(e);
        for (Seg* piece : line->segments)
          if (piece != nullptr) piece->UpdateBounds();
        line->UpdateBox();
      }
    } else if (bottomEdge != nullptr) {
      line = copyOf(bottomEdge.get());
      if (line != nullptr) {
        FitCurveBetween(*line, s, e, up, up);
        // With a straight top the curve is pulled towards the chord from s to e with the growing
        // weight t, so the lines flatten on the way up.
        if (topStraight) PullCurveToLine(*line, s, e - s, t);
      }
    }
    stepLines[i] = line;
  }

  // All lines have their numbers before the first join, because a line's end may take its ids from
  // the bottom or top line below.
  for (NurbsCurve* line : stepLines)
    if (line != nullptr) line->NumberPoints(counter);

  // Each line's ends join the side pieces' points at its height; the top
  // line (and a missing one) meets the last pieces' ends.
  for (std::int32_t k0 = 0; k0 <= n; ++k0) {
    const bool lastEntry = k0 == n;
    const std::int32_t k = lastEntry ? k0 - 1 : k0;
    BaseCurve* ep = EntryAt(endSidePieces, k);
    BaseCurve* sp = EntryAt(startSidePieces, k);
    NurbsCurve* line = stepLines[k0];
    if (line == nullptr) {
      // In a triangle this is the tip: with no top line to meet, the last pieces of both sides are
      // joined directly.
      PRef<double>* a = CurveEndRef(ep, lastEntry);
      PRef<double>* b = CurveEndRef(sp, lastEntry);
      if (a != nullptr && b != nullptr) JoinPointRefs(counter, *a, *b);
      continue;
    }
    // Without an end side the bottom and top edges meet in one corner, so the line's end takes
    // over the top line's point there. The top line itself has nothing to take over and is left as
    // it is.
    if (PRef<double>* own = CurveEndRef(line, true)) {
      if (PRef<double>* side = CurveEndRef(ep, lastEntry))
        JoinPointRefs(counter, *own, *side);
      else if (PRef<double>* top = CurveEndRef(stepLines[n], true); top != nullptr && top != own)
        TakeOver(*own, *top);
    }
    // The start works the same way, but a missing start side makes the ends take over the bottom
    // line's first point.
    if (PRef<double>* own = CurveEndRef(line, false)) {
      if (PRef<double>* side = CurveEndRef(sp, lastEntry))
        JoinPointRefs(counter, *own, *side);
      else if (PRef<double>* bottom = CurveEndRef(stepLines[0], false);
               bottom != nullptr && bottom != own)
        TakeOver(*own, *bottom);
    }
  }
  // The lines have met only the starts of the pieces and the end of the last one; this joins the
  // pieces of each side to one another.
  JoinCurveChain(counter, endSidePieces, false);
  JoinCurveChain(counter, startSidePieces, false);
}

// Makes one step between each two neighbouring lines, so n + 1 lines give n steps. A step owns
// none of the lines, pieces or the earlier step it is given; they must stay in place while it is
// used. For a triangle the last step has no back line.
void StairsPlatf::CreateSteps() {
  steps.Clear();
  const std::int32_t lines = stepLines.GetCount();
  const StairsStep* previous = nullptr;
  for (std::int32_t i = 1; i < lines; ++i) {
    auto* step = new StairsStep;
    step->options = options;
    step->stepIndex = i - 1;
    step->stepCount = lines - 1;
    step->minLevel = minLevel;
    step->maxLevel = maxLevel;
    step->frame = frame;
    step->previous = previous;
    const NurbsCurve* front = stepLines[i - 1];
    const NurbsCurve* back = stepLines[i];
    // Only a step between two closed lines forms a ring and needs a winding.
    if (front != nullptr && back != nullptr && front->closed && back->closed)
      step->ringWinding = PlanarCurveWinding(*front, frame);
    step->frontLine = front;
    step->backLine = back;
    step->startSidePiece = EntryAt(startSidePieces, i - 1);
    step->endSidePiece = EntryAt(endSidePieces, i - 1);
    // A step that cannot be stored ends the flight early; those already stored remain.
    if (!steps.Add(step, lines - 1)) {
      delete step;
      return;
    }
    previous = step;
  }
}

void StairsPlatf::Destroy() {
  // The steps go first because they point to the lines and pieces cleared after them.
  steps.Clear();
  stepLines.Clear();
  startSidePieces.Clear();
  endSidePieces.Clear();
  landingOutline.reset();
  bottomEdge.reset();
  topEdge.reset();
  endSide.reset();
  startSide.reset();
}

namespace {

// The landing offsets and their joins: as the treads' (model units).
constexpr double kLandingTol = 1e-10;
// The engine moves the landing's clockwise outline outward for a positive
// distance, as the stairs read it.
constexpr double kLandingOutward = 1.0;

// The landing outline moved by d on its free edges (outward for d > 0;
// attached edges stay), or a copy of it for d == 0; null when the offset
// fails.
NurbsCurve* FreeEdgeOffset(const NurbsCurve& outline, double d, Nurbs* model, NewPntCnt& counter,
                           const CSys<double>& frame) {
  if (d == 0) return static_cast<NurbsCurve*>(outline.Clone(model));
  DynamicArray<double> dist;
  // A null segment gets an entry too, so that the distances stay aligned with the segments by
  // index.
  for (const Seg3<double>* s : outline.segments)
    dist.Add(s != nullptr && (s->tag0 & kTagStairsAttached) != 0 ? 0.0 : d * kLandingOutward);
  return OffsetSegmentChainEach(model, counter, outline.segments, true, dist, frame, 0,
                                kLandingTol);
}

// A copy of the outline lifted by lift, extruded by depth and added to the
// model under name.
void AddSlab(const StairsNurbsOpt* options, Nurbs* model, NewPntCnt& counter,
             const NurbsCurve& outline, const CSys<double>& frame, double lift, double depth,
             const char* name) {
  auto* copy = static_cast<NurbsCurve*>(outline.Clone(model));
  if (copy == nullptr) return;
  // Each point is visited once; a point shared by two segments would otherwise be lifted twice.
  ForEachPointRefOnce(*copy, [&](PRef<double>& r) { r.SetPos(r.Pos() + frame.zAxis * lift); });
  copy->Update();
  // The count before adding marks where the new surfaces begin, so only these are named.
  const std::int32_t first = model->elements.GetCount();
  model->AddSurfaces(ExtrudeClosedCurve(model, counter, frame.zAxis, copy, depth), nullptr, 1);
  StairsStep::NameFrom(options, model, first, name);
}

}  // namespace

void StairsPlatf::BuildLanding(Nurbs* model, NewPntCnt& counter) const {
  if (model == nullptr || options == nullptr || landingOutline == nullptr || landingWinding != 0)
    return;
  const bool treads = options->IntValue(StairsNurbsOpt::kTreads) != 0;
  const double base = StairsStep::LevelBase(options, minLevel);
  const double t = treads ? options->RealValue(StairsNurbsOpt::kTreadThick) : 0;
  const std::int32_t type = options->IntValue(StairsNurbsOpt::kType);
  // Type 0 fills down to height 0, type 1 is one step high, and other types get no body. With base
  // 170, tread 4 and step height 17, the body hangs from 166 and is 166 deep for type 0 and 13 for
  // type 1. The tread then fills 166 to 170.
  double depth = 0;
  if (type == 0) depth = std::fabs(base - t);
  if (type == 1) depth = options->RealValue(StairsNurbsOpt::kStepHeight) - t;
  // No frame (an Axis without an up direction) lifts nothing: no box.
  if (depth > 0 && !(frame.zAxis == Vec3<double>{0, 0, 0}))
    AddSlab(options, model, counter, *landingOutline, frame, base - t, -depth, "Stairs");
  if (!treads) return;
  const double e = options->RealValue(StairsNurbsOpt::kTreadExtendSide);
  // A negative extension counts as 0, so the tread is never smaller than the landing.
  std::unique_ptr<NurbsCurve> tread(
      FreeEdgeOffset(*landingOutline, e > 0 ? e : 0, model, counter, frame));
  if (tread != nullptr) AddSlab(options, model, counter, *tread, frame, base - t, t, "Treads");
}

void StairsPlatf::BuildStringers(Nurbs* model, NewPntCnt& counter) const {
  if (model == nullptr || options == nullptr ||
      options->IntValue(StairsNurbsOpt::kOpenStringers) == 0 ||
      options->IntValue(StairsNurbsOpt::kType) != 2)
    return;
  // The flight's width is taken as the longest front or back top curve of its steps. A landing has
  // no steps, so the width stays 0 and only the slab at the end can be made.
  double w = 0;
  for (const StairsStep* s : steps) {
    if (s == nullptr) continue;
    for (const BaseCurve* c : {s->topFront.get(), s->topBack.get()}) {
      double l = 0;
      if (c != nullptr)
        for (const Seg3<double>* g : const_cast<BaseCurve*>(c)->EditSegments())
          if (g != nullptr) l += g->Length();
      if (l > w) w = l;
    }
  }
  std::int64_t n = options->IntValue(StairsNurbsOpt::kOpenStrCnt);
  if (n > kMaxOpenStringers) n = kMaxOpenStringers;
  const double t = options->RealValue(StairsNurbsOpt::kOpenStrThick);
  const double o = options->RealValue(StairsNurbsOpt::kOpenStrSideOffset);
  // The stringers must fit between the two side offsets: offset 5 and two stringers of 4 need more
  // than 18. If they do not fit, the flight gets none at all rather than fewer.
  if (steps.GetCount() > 0 && n > 0 && 2 * o + static_cast<double>(n) * t < w) {
    for (std::int32_t i = 0; i < n; ++i) {
      // Each stringer starts with its own state and passes it from step to step, so the pieces
      // must be made in rising order.
      StringerState state;
      for (std::int32_t k = 0; k < steps.GetCount(); ++k) {
        const StairsStep* s = steps[k];
        if (s == nullptr) continue;
        const std::int32_t first = model->elements.GetCount();
        model->AddSurfaces(
            s->BuildStringerPiece(model, counter, state, k + 1 == steps.GetCount(), i), nullptr, 1);
        StairsStep::NameFrom(options, model, first, "Stringers");
      }
    }
  }
  if (landingOutline == nullptr || landingWinding != 0) return;
  const bool treads = options->IntValue(StairsNurbsOpt::kTreads) != 0;
  const double tt = treads ? options->RealValue(StairsNurbsOpt::kTreadThick) : 0;
  // The slab hangs from under the landing's tread to one step below its
  // level, set back from the free edges by the side offset.
  std::unique_ptr<NurbsCurve> slab(
      FreeEdgeOffset(*landingOutline, o > 0 ? -o : 0, model, counter, frame));
  if (slab == nullptr) return;
  const double base = StairsStep::LevelBase(options, minLevel);
  // The negative depth extrudes downwards: base 170, tread 4 and step height 17 start at 166 and
  // go 13 down to 153.
  AddSlab(options, model, counter, *slab, frame, base - tt,
          tt - options->RealValue(StairsNurbsOpt::kStepHeight), "Treads");
}
