#pragma once
// One step of a flight: the strip between step line k (its front) and
// step line k + 1 (its back), bounded by piece k of each side. Both lines
// run from the start side to the end side, both pieces from the front line
// to the back line. The step derives a raised top outline (at its top
// height, on points of its own) and a lower underside outline (on the
// outline plane for "Solid Box", under the step's slope for "Solid Slab"
// and for stringers; sharing the step lines' point numbers), and builds its
// body faces from them.
//
// Created by the flight with borrowed lines and pieces; owns the eight
// outline curves (null until built, null where a borrowed curve is
// missing). Heights are taken along the stairs frame's z from the outline
// plane.
#include <cstdint>
#include <memory>

#include "base/Container.h"
#include "element/BaseCurve.h"
#include "element/NurbsCurve.h"
#include "element/Surface.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"
#include "options/StairsNurbsOpt.h"

class CurSurface;
class Nurbs;

// The corners a stringer piece hands to the next step of its stringer: s0,
// s1 the start and end of its range on the shared lower line, s2, s3 on
// the upper back line.
struct StringerState {
  PntPos<double> s0, s1, s2, s3;
};

// The interval [a, b] of stringer i along a line of length l, out of the
// options' count, thickness and side offset: false when i lies outside the
// count (which counts at most kMaxOpenStringers), the count is below 1 or
// l <= 0.
bool StringerRange(double l, const StairsNurbsOpt& options, double (&range)[2], bool closed,
                   std::int32_t i);

// The most open stringers of a flight (stored counts may ask any).
inline constexpr std::int32_t kMaxOpenStringers = 100;

class StairsStep {
 public:
  StairsStep() = default;
  StairsStep(const StairsStep&) = delete;
  StairsStep& operator=(const StairsStep&) = delete;

  // The base height of the flight, the rise of one step, the height of the
  // step body's top (below the tread when treads are on) and of the
  // underside's front (a = 1) or back (a = 0) edge.
  double BaseHeight() const;
  // The base height of a flight or landing starting at level.
  static double LevelBase(const StairsNurbsOpt* options, std::int32_t level);
  double RiserHeight() const;
  double TopHeight() const;
  double UnderHeight(std::int32_t a) const;

  void BuildTopOutline(Nurbs* model, NewPntCnt& counter);
  void BuildUnderOutline(Nurbs* model, NewPntCnt& counter);
  // The most elements Build adds, in 64 bits.
  std::int64_t CountElements() const;
  // Outlines, then for "Solid Box" and "Solid Slab" the body faces appended
  // to model's elements in the order top, bottom, front, start side, end
  // side and (for the last step) back, then with Treads the tread and with
  // Risers the riser.
  void Build(Nurbs* model, NewPntCnt& counter, bool isLast);
  // The elements from first on get the name's index as material ("Stairs",
  // "Treads", "Risers" only when Materials is on; "Stringers" always).
  static void NameFrom(const StairsNurbsOpt* options, Nurbs* model, std::int32_t first,
                       const char* name);

  // --- body faces (StairsStepFaces.cpp); new surfaces of model
  CurSurface* BuildTopFace(Nurbs* model) const;
  void BuildBottomFace(Nurbs* model, Container<Surface>& out) const;
  void BuildFrontFaces(Nurbs* model, Container<Surface>& out) const;
  void BuildStartSideFaces(Nurbs* model, Container<Surface>& out) const;
  void BuildEndSideFaces(Nurbs* model, Container<Surface>& out) const;
  void BuildBackFaces(Nurbs* model, Container<Surface>& out) const;

  // --- tread, riser and stringer pieces (StairsStepFaces.cpp)
  // The tread slab: the step's footprint grown by the tread extensions,
  // TreadThick thick up to the step's top. Nothing when the outline fails.
  void BuildTread(Container<Surface>& out, Nurbs* model, NewPntCnt& counter) const;
  // The riser under the tread's front edge: ruled faces for RiserThick 0,
  // else a band of that thickness, down to the previous tread.
  void BuildRiser(Container<Surface>& out, Nurbs* model, NewPntCnt& counter) const;
  // The piece of stringer i under this step (faces of model, or null when
  // the step's lines give no range); state carries the back corners on.
  Container<Element>* BuildStringerPiece(Nurbs* model, NewPntCnt& counter, StringerState& state,
                                         bool isLast, std::int32_t i) const;

  // The engine's distance for a ring's front line that moves it by d toward
  // the step below (outward for d > 0).
  double RingOutward(double d) const;

  std::int32_t Type() const;
  bool IsRing() const { return ringWinding != -1; }

  const StairsNurbsOpt* options = nullptr;
  std::int32_t stepIndex = 0;
  std::int32_t stepCount = 0;
  std::int32_t minLevel = 0;
  std::int32_t maxLevel = 0;
  CSys<double> frame;
  const StairsStep* previous = nullptr;
  std::int32_t ringWinding = -1;
  const NurbsCurve* frontLine = nullptr;
  const NurbsCurve* backLine = nullptr;
  const BaseCurve* startSidePiece = nullptr;
  const BaseCurve* endSidePiece = nullptr;
  std::unique_ptr<BaseCurve> topBack, topStartSide, topEndSide, topFront;
  std::unique_ptr<BaseCurve> underBack, underStartSide, underEndSide, underFront;
};
