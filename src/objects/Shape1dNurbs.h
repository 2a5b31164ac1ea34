#pragma once
// The depth profile the engraver lays across a strip of faces: an open
// polyline from (0, 0, 0) to (1, 0, 0) whose x is the position across the
// strip and whose y the depth there. The model holds the shape curves (a
// built-in "Line", "Slope" or "Arc", or a copy of a user's curve); Rebuild
// normalises the first open curve into the unit frame, samples it and
// applies the shape options.
//
// Class tree: Nurbs <- Shape1dNurbs ("SHP1DNURBD", since 2020). Streams as a
// plain model: the profile is derived and not stored.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "element/Nurbs.h"
#include "geom/Box3.h"
#include "options/OptionEnums.h"
#include "options/Shape1dOpt.h"

class Shape1dNurbs : public Nurbs {
  CELL_CLASS_NAMED(Shape1dNurbs, "SHP1DNURBD", Nurbs::kClassId)
  // Made by id a plain cell, as the model bases.
  static Cell* New() { return Cell::New(); }

  // Positions of the members in Shape1dOpt.
  static constexpr std::int32_t kShapeDiv = 0;
  static constexpr std::int32_t kPrim = 1;
  static constexpr std::int32_t kSlopeA = 2;
  static constexpr std::int32_t kSlopeB = 3;
  static constexpr std::int32_t kMultiply = 4;
  static constexpr std::int32_t kInvertOrient = 5;
  static constexpr std::int32_t kInvertDepth = 6;
  static constexpr std::int32_t kAbsRel = 7;
  static constexpr std::int32_t kOffset = 8;
  static constexpr std::int32_t kScale = 9;
  // The built-in primitives of "Prim".
  static constexpr std::int32_t kLine = 0;
  static constexpr std::int32_t kSlope = 1;
  static constexpr std::int32_t kArc = 2;
  // The most profile points repetition makes (unless the sampled curve
  // alone has more): 100 000 points of 24 bytes.
  static constexpr std::int64_t kMaxRepeatedPoints = 100000;

  Shape1dNurbs() = default;
  // A copy of the source's curves, then Rebuild.
  Shape1dNurbs(const Shape1dOpt* options, const Nurbs& source);
  // The primitive "Prim" names (none for another value), then Rebuild.
  explicit Shape1dNurbs(const Shape1dOpt* options);
  // A bare profile of a shape type, without options and without a build:
  // type 0 is the straight line from (0, 0, 0) to (1, 0, 0), any other type
  // leaves the model empty. The roof's default profile.
  explicit Shape1dNurbs(const e_Shape1dType& type);
  ~Shape1dNurbs() override { Destroy(); }

  double SinceVersion() const override { return Nurbs::kSinceVersion; }

  // Appends an open curve of one line between free ends, enters its points
  // into the model's table and answers its element index.
  static std::int32_t AddLineCurve(Nurbs& model, const Vec3<double>& start,
                                   const Vec3<double>& end);
  // The "Slope" curve: from the origin rising at angle a, to (1, 0, 0)
  // rising backwards at angle b, meeting at the apex. Where the apex is
  // undefined or not finite (tan a + tan b = 0), the "Line" curve.
  static std::int32_t AddSlopeCurve(Nurbs& model, double a, double b);
  // The "Arc" curve: the circular arc from the origin to (1, 0, 0) whose end
  // tangents rise at angle a; the "Line" curve where its corner is not
  // finite.
  static std::int32_t AddArcCurve(Nurbs& model, double a);

  // Fills the profile from the model's curves and the options.
  void Rebuild() override;

  // The option link, then the model.
  void Destroy();

  SSlave<Shape1dOpt, Cell> options;
  // Every segment of the sampled curve is a two-point line.
  std::uint8_t straight = 1;
  // x across the width, y the depth, z out of the shape's plane.
  DynamicArray<Vec3<double>> profile;
  // Zero and invalid until the profile has points.
  Box3<double> profileBox;

 private:
  void LinkOptions(const Shape1dOpt* options);
  const Shape1dOpt* Options() const { return options.Get(); }
  // Steps after sampling: mirror, depth flip, repetition, box, flat rule.
  void ApplyOptions();
  void UpdateProfileBox();
};
