#pragma once
// Sweeps a planar profile along a rail curve: a frame per rail sample,
// oriented by one of three alignment rules and mitred at the joints between
// rail segments, a copy of the profile placed in every frame (scaled and
// turned linearly in the length along the rail), ruled surfaces between
// corresponding edges of consecutive copies and, on an open rail, caps.
//
// Frames: origin on the rail, X and Y span the plane that takes the
// profile's XY, Z is the negated rail tangent (under alignment 1 its
// projection normal to the up vector). Axes built here satisfy Y = X x Z. A
// frame the rule cannot orient keeps zero X and Y, and its section
// collapses onto the origin.
//
// The rail must outlive the sweeps (the caps read its end tangents). Used by
// one thread at a time.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/ObjectArray.h"
#include "base/Vec3.h"
#include "element/Element.h"
#include "element/Surface.h"
#include "geom/CSys.h"
#include "model/CircleCurve.h"

class LoftRailOpt;
class LoftShapeOpt;
class NewPntCnt;
class Nurbs;
class NurbsCurve;

class LoftSur {
 public:
  using Vec = Vec3<double>;
  using Frame = CSys<double>;

  // The most samples per knot span a stored "LoftDiv" asks for: the
  // largest detail any option description offers.
  static constexpr std::int32_t kMaxLoftDiv = kMaxShapeDivisions;

  // Frames of rail with the option's "Align" and "LoftDiv", then the
  // distances. up and side are the reference vectors of alignments 1 and 2.
  LoftSur(const NurbsCurve& rail, const LoftRailOpt& options, const Vec& up, const Vec& side);
  LoftSur(const LoftSur&) = delete;
  LoftSur& operator=(const LoftSur&) = delete;
  virtual ~LoftSur() { Destroy(); }

  // Places the profile (planar in its own XY) in every frame as the new
  // sections, appends one ruled surface per profile edge and frame pair
  // (null entries where none is made; callers skip them) and, with "CapEnds"
  // on an open rail of two sections or more, the start and end caps. New
  // elements belong to target; their new points take the counter's numbers.
  void SweepShape(Nurbs* target, NewPntCnt& counter, const Element& profile,
                  const LoftShapeOpt& options);
  // The sections and the surfaces still held are deleted, frames and
  // distances dropped.
  void Destroy();

  // The frames along rail in rail order (out emptied first). align is 1
  // keep up, 2 keep side, any other value follow the rail; loftDiv samples
  // per knot span, 0 or negative automatic.
  static void ComputeFrames(const NurbsCurve& rail, ObjectArray<Frame>& out, std::int32_t align,
                            const Vec& up, const Vec& side, std::int32_t loftDiv);
  // Samples per knot span of one rail segment: loftDiv capped at
  // kMaxLoftDiv when positive, else one plus one per full 30 degrees of the
  // control polygon's largest turn (1 for two control points or fewer).
  static std::int32_t SamplesPerSpan(const Seg3<double>& segment, std::int32_t loftDiv);
  // The mitre vector of a and b: unit(a + b) / cos(angle(a, b) / 2), so a
  // point at distance d along it lies at distance d cos(half angle) along
  // either; zero when a + b is.
  static Vec BisectAxis(const Vec& a, const Vec& b);
  // Turns frame, holding the previous axes, to the new direction t with
  // angle tolerance tol (radians): unchanged within tol of its Z, else X
  // from t x Y where Y stands clear of t (kept otherwise), then Y = X x t,
  // Z = t.
  static void TransportFrame(Frame& frame, const Vec& t, double tol);

  // Ruled surfaces and caps, owned until the caller takes them.
  Container<Surface> surfaces;
  // Not owned.
  const NurbsCurve* rail = nullptr;
  ObjectArray<Frame> frames;
  // Per frame, the polyline length through the frame origins up to it.
  DynamicArray<double> distances;
  // The profile placed in each frame by the last sweep, owned.
  Container<Element> sections;

 private:
  void AddCap(Nurbs* target, const Element& section, const Vec& toward);
};
