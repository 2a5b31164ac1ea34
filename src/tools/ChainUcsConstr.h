#pragma once
// The constraint of an interior chain point (every point of a closed chain):
// the point stays on the working plane, and its base pick lies where the
// lines from its two neighbours, each turned to the angle step, cross.
// Made by id it is a bare cell, as every constraint kind.
#include "scene/UcsConstr.h"
#include "tools/HndLeg.h"

class ChainUcsConstr : public UcsConstr<double> {
  CELL_CLASS_NAMED(ChainUcsConstr, "ChainUcsConstr", Constr<double>::kClassId)
  static Cell* New() { return Cell::New(); }

  // Directions closer than this to parallel (radians) cross nowhere useful.
  static constexpr double kMinAngle = 0.001;
  // The crossing's denominator must be larger than this.
  static constexpr double kMinDenominator = 1e-10;

  ChainUcsConstr(BUcs* ucs, const HndLegLink& previous, const HndLegLink& next)
      : UcsConstr<double>(ucs), plane(ucs), previous(previous), next(next) {}

  ChainUcsConstr* Clone() const override { return new ChainUcsConstr(plane, previous, next); }
  // The crossing as a chain pick; none without both neighbours and the
  // plane, or for directions that do not cross.
  EventPick* PickAngle(const Event<double>& event) const override;

  // The unit direction from p towards c on the frame's plane with its angle
  // from X rounded to step (none for step 0); along c - p when that lies on
  // X; zero when c = p.
  static Vec3<double> SnapDirection(const CSys<double>& f, const Vec3<double>& p,
                                    const Vec3<double>& c, double step);

  const HndLegLink& Previous() const { return previous; }
  const HndLegLink& Next() const { return next; }

 private:
  BUcs* plane;  // not owned
  HndLegLink previous;
  HndLegLink next;
};
