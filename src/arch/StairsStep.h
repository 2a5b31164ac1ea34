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
#include "options/StairsNurbsOpt.h"

class CurSurface;
class Nurbs;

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
  double RiserHeight() const;
  double TopHeight() const;
  double UnderHeight(std::int32_t a) const;

  void BuildTopOutline(Nurbs* model, NewPntCnt& counter);
  void BuildUnderOutline(Nurbs* model, NewPntCnt& counter);
  // The most elements Build adds, in 64 bits.
  std::int64_t CountElements() const;
  // Outlines, then for "Solid Box" and "Solid Slab" the body faces appended
  // to model's elements in the order top, bottom, front, start side, end
  // side and (for the last step) back, named "Stairs" when Materials is on.
  void Build(Nurbs* model, NewPntCnt& counter, bool isLast);

  // --- body faces (StairsStepFaces.cpp); new surfaces of model
  CurSurface* BuildTopFace(Nurbs* model) const;
  void BuildBottomFace(Nurbs* model, Container<Surface>& out) const;
  void BuildFrontFaces(Nurbs* model, Container<Surface>& out) const;
  void BuildStartSideFaces(Nurbs* model, Container<Surface>& out) const;
  void BuildEndSideFaces(Nurbs* model, Container<Surface>& out) const;
  void BuildBackFaces(Nurbs* model, Container<Surface>& out) const;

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
