#pragma once
// A recognised shape of the focus: an existing curve of the active object's
// model that has the shape of the creation tool on the bar and lies in the
// working plane. The focus owns its patterns in one container and links the
// one under the cursor; a creation tool's sub-tool adopts that one by its
// kind test and reads the record of its kind. Plain classes, not cells.
//
// A pattern names the model it was found in (the wrap's world copy) and the
// plane; its element indices address that model only, so it counts as
// current only while that copy is still the wrap's world model.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/Cell.h"
#include "options/OptionEnums.h"

class Nurbs;
template <class T>
class Ucs;
template <class T>
class Vpt;

using PatternModelLink = SSlave<Nurbs, Cell>;
using PatternPlaneLink = SSlave<Ucs<double>, Cell>;

template <class T>
class BasePattern;
template <class T>
class CurPattern;
template <class T>
class RectPattern;
template <class T>
class CircPattern;
template <class T>
class ArcPattern;

template <>
class BasePattern<double> {
 public:
  // The draw styles of the element: every pattern, the one under the cursor.
  static constexpr std::int32_t kPreviewStyle = 10;
  static constexpr std::int32_t kCurrentStyle = 11;

  BasePattern() = default;
  // Found in model, on plane, the curve at element.
  BasePattern(const PatternModelLink& model, const PatternPlaneLink& plane, std::int32_t element);
  BasePattern(const BasePattern&) = delete;
  BasePattern& operator=(const BasePattern&) = delete;
  virtual ~BasePattern() { master.Release(); }

  SMaster<BasePattern>& GetMaster() { return master; }
  const SMaster<BasePattern>& GetMaster() const { return master; }

  virtual bool IsCurPattern() const { return false; }
  virtual bool IsRectPattern() const { return false; }
  virtual bool IsCircPattern() const { return false; }
  virtual bool IsArcPattern() const { return false; }

  // Whether its model is alive and is the given one.
  bool IsOf(const Nurbs* world) const;
  bool HoldsElement(std::int32_t index) const;
  // Its elements in its style; nothing once its model is gone.
  void Draw(Vpt<double>& vpt) const;

  PatternModelLink model;
  PatternPlaneLink plane;
  DynamicArray<std::int32_t> elements;
  std::int32_t style = kPreviewStyle;

 private:
  SMaster<BasePattern> master{SelfOwned, this};
};

// A polyline (line type 0: its vertices, shared ends once, the closing one
// once) or a single spline segment (line type 1: its unique control points
// and their weights, closed meaning periodic).
template <>
class CurPattern<double> : public BasePattern<double> {
 public:
  using BasePattern::BasePattern;
  bool IsCurPattern() const override { return true; }

  ec_LineType lineType;
  std::uint8_t closed = 0;
  VectorArray<Vec3<double>> points;
  DynamicArray<double> weights;
};

// Four corners in plane coordinates (along the plane's X and Y from its
// origin), in the order of the curve's segments.
template <>
class RectPattern<double> : public BasePattern<double> {
 public:
  using BasePattern::BasePattern;
  bool IsRectPattern() const override { return true; }

  Vec2<double> corners[4] = {};
};

template <>
class CircPattern<double> : public BasePattern<double> {
 public:
  using BasePattern::BasePattern;
  bool IsCircPattern() const override { return true; }

  Vec3<double> centre{0, 0, 0};
  Vec3<double> onCircle{0, 0, 0};
  double radius = 0;
};

// An open arc: its start, a point of the curve between the ends, its end.
template <>
class ArcPattern<double> : public BasePattern<double> {
 public:
  using BasePattern::BasePattern;
  bool IsArcPattern() const override { return true; }

  Vec3<double> start{0, 0, 0};
  Vec3<double> middle{0, 0, 0};
  Vec3<double> end{0, 0, 0};
};
