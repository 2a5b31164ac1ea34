#pragma once
// One closed loop of the stairs outline as a flight of steps or a landing.
// The loop's edges carry levels (the index of their stairs parameter
// entry). A flight has a bottom edge (its lowest-level run), a top edge (its
// highest-level run, turned to run the same way) and two sides from the
// bottom to the top, cut into equal pieces; between the pieces run the step
// lines, from the bottom edge (line 0) to the top edge (line n). A landing
// keeps the whole loop at one level above 0. A loop of level-0 edges only
// that is one run plus two edges is a triangular flight: the two sides meet
// in the far corner and there is no top edge.
//
// Every curve the record makes belongs to the result model (not to its
// element list), has its control points detached from the model's points
// and numbers new points from the build's counter.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "arch/StairsStep.h"
#include "base/Container.h"
#include "element/BaseCurve.h"
#include "element/NurbsCurve.h"
#include "geom/CSys.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"
#include "options/StairsNurbsOpt.h"

class Nurbs;

// Segment flag (tag0) of a landing edge that carries an id: an edge the
// landing is attached by.
inline constexpr std::int32_t kTagStairsAttached = 0x10;

// The most steps of one flight (stored counts and depths may ask any).
inline constexpr std::int32_t kMaxFlightSteps = 10000;

class StairsPlatf {
 public:
  using LevelMap = std::unordered_map<std::int32_t, std::int32_t>;

  // Takes the segments it uses out of segments (the loop's closed outline
  // in loop order; their slots become null); the caller deletes the rest.
  // The frame follows the options' Axis; then SplitOutline and
  // BuildStepLines.
  StairsPlatf(const StairsNurbsOpt* options, Nurbs* model, NewPntCnt& counter,
              Container<Seg3<double>>& segments, const LevelMap& levels);
  StairsPlatf(const StairsPlatf&) = delete;
  StairsPlatf& operator=(const StairsPlatf&) = delete;
  ~StairsPlatf() { Destroy(); }

  // The step count a flight with sides of mean length c gets: 1 for c <= 0;
  // else "Steps Count" or the integer part of c / "Step Depth" + 0.5, taken
  // in double: 0 (no step lines) for NaN, below 1 or a depth <= 0, at most
  // kMaxFlightSteps.
  static std::int32_t ChooseStepCount(const StairsNurbsOpt* options, double c);

  // Levels, the four edge curves or the landing outline.
  void SplitOutline(Nurbs* model, Container<Seg3<double>>& segments, const LevelMap& levels);
  // Step count, side pieces, step lines and their linking.
  void BuildStepLines(Nurbs* model, NewPntCnt& counter);
  // One step per pair of consecutive step lines, from the bottom up.
  void CreateSteps();

  // The landing's body ("Stairs") and tread ("Treads"), lifted to its
  // level; nothing for a flight.
  void BuildLanding(Nurbs* model, NewPntCnt& counter) const;
  // The open stringers under the steps ("Stringers"), then the landing's
  // slab; only for "Floating Steps" with OpenStringers on.
  void BuildStringers(Nurbs* model, NewPntCnt& counter) const;

  bool IsLanding() const { return landingOutline != nullptr; }
  // The steps of the flight: step lines less one, 0 without lines.
  std::int32_t StepCount() const { return stepLines.GetCount() > 0 ? stepLines.GetCount() - 1 : 0; }

  // The steps' outlines, the step lines, the side pieces, the landing
  // outline and the edge curves go, in this order.
  void Destroy();

  const StairsNurbsOpt* options = nullptr;
  CSys<double> frame;
  std::int32_t minLevel = 2147483647;
  std::int32_t maxLevel = -2147483647 - 1;
  std::unique_ptr<NurbsCurve> bottomEdge;
  std::unique_ptr<NurbsCurve> topEdge;
  std::unique_ptr<NurbsCurve> endSide;
  std::unique_ptr<NurbsCurve> startSide;
  std::unique_ptr<NurbsCurve> landingOutline;
  std::int32_t landingWinding = -1;
  // From the bottom up.
  Container<BaseCurve> endSidePieces;
  Container<BaseCurve> startSidePieces;
  // n + 1 entries for a flight of n steps; an entry may be null.
  Container<NurbsCurve> stepLines;
  // Borrow the lines and pieces: they go first.
  Container<StairsStep> steps;
};
