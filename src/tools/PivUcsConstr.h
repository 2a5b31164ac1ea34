#pragma once
// The constraint of a handle that turns about another handle (its pivot):
// the handle stays on the working plane, and angle snapping gets a ray from
// the pivot towards the cursor, its direction rounded to the angle step.
// Made by id it is a bare cell, as every constraint kind: constraints come
// only from their users and from Clone.
#include "scene/UcsConstr.h"
#include "tools/HndLeg.h"

struct SnapSettings;

class PivUcsConstr : public UcsConstr<double> {
  CELL_CLASS_NAMED(PivUcsConstr, "PivUcsConstr", Constr<double>::kClassId)
  static Cell* New() { return Cell::New(); }

  // A view ray this close to the ray direction, in radians, meets it
  // nowhere useful: no pick, as a ray parallel to a plane.
  static constexpr double kParallelRay = 1e-10;
  // A cursor offset from the pivot shorter than this (plane units) has no
  // direction.
  static constexpr double kNoOffset = 1e-10;

  PivUcsConstr(BUcs* ucs, const HndLegLink& pivot)
      : UcsConstr<double>(ucs), plane(ucs), pivot(pivot) {}

  PivUcsConstr* Clone() const override { return new PivUcsConstr(plane, pivot); }
  // The point of the rounded ray from the pivot nearest the view ray; none
  // without a live pivot or plane, or for a view ray along the ray.
  RayConstrEventPick* PickAngleRay(const Event<double>& event) const override;
  bool HasBasePoint() const override { return pivot.Get() != nullptr; }
  bool GetBasePoint(Vec3<double>& out) const override;
  // The angle step of the snapping options: 90 degrees, 45, or the typed
  // whole degrees, in radians.
  static double AngleStep(const SnapSettings& o);

  // The pivot handle, empty once it is gone.
  const HndLegLink& Pivot() const { return pivot; }

 private:
  BUcs* plane;  // not owned
  HndLegLink pivot;
};
