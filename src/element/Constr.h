#pragma once
// The constraint an input event carries: how a view ray turns into a point
// (on the user coordinate system's plane, on a grid). Element code asks it
// only whether it binds the UCS and for that UCS. The scene derives the
// kinds; an event owns at most one, and others hold weak links on its self
// master (SSlave<Constr<double>, Cell>).
#include <cstdint>

#include "base/BRay3.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/Cell.h"

class EventPick;
class RayConstrEventPick;
template <class T>
class Constr;
template <class T>
class Event;
template <class T>
class GridConstrEventPick;
template <class T>
class Ucs;

template <>
class Constr<double> : public Cell {
  CELL_CLASS_NAMED(Constr, "CONSTR_D", Cell::kClassId)
  // Made by id, a constraint class is a bare Cell: constraints come only
  // from their users and from Clone.
  static Cell* New() { return Cell::New(); }

  Constr() : master(SelfOwned, this) {}
  ~Constr() override { master.Release(); }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // A new constraint of the same kind and binding, owned by the caller.
  virtual Constr* Clone() const = 0;
  // New picks the caller owns, or null. The base point of angle snapping,
  // the ray in the nearest allowed angle from it, and the grid node nearest
  // the cursor: the base has none of them.
  virtual EventPick* PickAngle(const Event<double>&) const { return nullptr; }
  virtual RayConstrEventPick* PickAngleRay(const Event<double>&) const { return nullptr; }
  virtual GridConstrEventPick<double>* PickGrid(const Event<double>&) const { return nullptr; }
  // Where the view ray of a view type lands on the bound UCS's plane, and
  // (when planeUv is given) its plane coordinates there. Only a UCS
  // constraint answers: any other answers false and leaves both outputs as
  // they were. The point starts at the ray origin, which a ray the plane
  // cannot take (zero direction or normal) leaves it at.
  virtual bool ProjectRay(Vec3<double>& point, Vec2<double>* planeUv, const BRay3<double>& ray,
                          std::int32_t viewType) const;
  // Whether the drawing has a base point.
  virtual bool HasBasePoint() const { return false; }
  // True only for the constraint bound to a UCS.
  virtual bool IsUcs() const { return false; }
  // The base point into out; false, out unchanged, without one.
  virtual bool GetBasePoint(Vec3<double>&) const { return false; }
  // That UCS (not owned; it outlives the constraint), else null.
  virtual Ucs<double>* GetUcs() const { return nullptr; }

 private:
  SMaster<Cell> master;
};
