#pragma once
// The user coordinate system: the working plane of the drawing tools and of
// snapping, as a frame whose Z is the plane normal. This cell holds the
// stored settings the scene's concrete system shares, and declares the plane
// operations that system implements; element code reads only the frame.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/HCell.h"
#include "geom/CSys.h"

class Tag;

template <class T>
class Ucs;

template <>
class Ucs<double> : public HCell {
  CELL_CLASS_NAMED(Ucs, "UCSD", HCell::kClassId)
  // Member positions; the concrete system appends its own after these.
  static constexpr std::int32_t kUcsType = 0;
  static constexpr std::int32_t kMemberCount = 1;

  Ucs() { AddMembers(); }

  // "UcsType", an ec_UcsType holding -1 (no type chosen yet).
  void AddMembers();
  void BuildMembers() override;
  // Resets only the members that are structured cells: "UcsType" keeps the
  // type the system was given.
  void ResetDefaults() override;

  // The point where a view ray meets the working plane, in world
  // coordinates or as plane coordinates.
  virtual void ToPlane(Vec3<double>& out, const BRay3<double>& ray,
                       std::int32_t viewIndex) const = 0;
  virtual void ToPlane2D(Vec2<double>& out, const BRay3<double>& ray,
                         std::int32_t viewIndex) const = 0;
  // The same snapped to a grid of the given step; answers the grid indices.
  virtual Vec2<std::int32_t> ToPlaneGrid(Vec3<double>& out, const BRay3<double>& ray,
                                         std::int32_t viewIndex, double gridStep) const = 0;
  virtual Vec2<std::int32_t> ToPlaneGrid2D(Vec2<double>& out, const BRay3<double>& ray,
                                           std::int32_t viewIndex, double gridStep) const = 0;
  // The view the system is bound to.
  virtual std::int32_t GetViewIndex() const = 0;
  virtual CSys<double> GetCSys() const = 0;

  Tag* UcsTypeTag() const { return ucsType; }

 private:
  Tag* ucsType = nullptr;
};
