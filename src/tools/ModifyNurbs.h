#pragma once
// The result of a transform tool for one target: the points the transform
// moves, each with its new position and the source point it replaces, built
// from a selection cell over the target's snapshot model (the source). The
// moves are built straight into one PointMoves, which the target's wrap
// applies; this model's own point table holds a full copy of each moved
// source record (state 1) in the order they were added, and no elements.
//
// Life cycle: made on a source and a selection cell, given its subclass's
// transform, rebuilt once; then its selection pointer is cleared (a touch
// cell may be freed right after), so a later Rebuild changes nothing. The
// source is held weakly; a dead source builds an empty result. Never
// stored: made by id it is a plain cell.
//
// Subclasses say how a point moves (MovePoint); this class says which.
#include <cstdint>

#include "base/SSlave.h"
#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "element/Nurbs.h"
#include "element/PointMoves.h"

class ModifyNurbs : public Nurbs {
  CELL_CLASS_NAMED(ModifyNurbs, "MODIFNURBSD", Nurbs::kClassId)
  static Cell* New() { return Cell::New(); }

  // The least rational basis value a dragged curve point is pulled by
  // (dimensionless): the builders' tolerance. Below it, as at a clamped
  // end, the weight 1 / R would write a coordinate without bound.
  static constexpr double kLeastPull = 1e-10;

  // Over source (its incidence must be built: the touched elements are read
  // from it) and selection (a DArPntICell, DArElemICell, DArEtpCell or
  // DArEtpTDCell, not owned; it must live until Rebuild).
  ModifyNurbs(Nurbs& source, const Cell* selection);
  ~ModifyNurbs() override { Destroy(); }

  // Fills the moves from the selection: point indices move each listed
  // point (every point for an empty list); element indices every point of
  // each listed element (every element); edges the points along each
  // listed edge (every edge of every element, so interior control points
  // of a freeform surface stay); edge parameters the one control point
  // that pulls the curve through its parameter (every point for an empty
  // list). Any other cell, no source or a source with elements but no
  // incidence moves nothing. A point moves once however often it is met.
  void Rebuild() override;

  // Moves source point s with weight (the share of the transform it takes)
  // and answers its index among the moved points; the base adds the copy
  // unmoved.
  virtual std::int32_t MovePoint(std::int32_t s, double weight);
  virtual ModifyNurbs* AsModifyNurbs() { return this; }

  // Appends a copy of source point s, maps it and marks the elements that
  // use it touched; its new index.
  std::int32_t AddPoint(std::int32_t s);
  // For an edge and a parameter t on it: moves the control point whose
  // rational basis value R at t is largest among the ones the pull rule
  // picks, with weight 1 / R, so that a translation moves the curve point at
  // t by exactly the translation. Records naming no edge of the source, or a
  // t that is not finite, move nothing.
  void MoveCurvePoint(const EdgTopoT<double>& at);

  // What the wrap applies: positions and replaced source points of the
  // moved ones, one touched byte per source element and the list of the
  // touched ones, one map entry per source point. Empty before Rebuild and
  // for a dead source.
  const PointMoves& Moves() const { return moves; }
  Nurbs* GetSource() const { return source.Get(); }

  // --- object-local frames and clone sets, shared by the transform tools
  // (ModifyNurbsClones.cpp).
  // out takes world points into frame's coordinates by out.ToGlobal: the
  // reciprocal basis, exact on scaled and sheared frames. A singular frame
  // gives false, each axis a then taken on its own as a / |a|^2 and a zero
  // axis as 0.
  static bool ReciprocalAxes(const CSys<double>& frame, CSys<double>& out);
  // The world vector d in frame's coordinates, through ReciprocalAxes.
  static Vec3<double> LocalVector(const Vec3<double>& d, const CSys<double>& frame);
  // The drag and move tools' clone set, owned by the caller: source plus
  // count copies of the selected items, copy i moved by i x T, T being d in
  // frame's coordinates. Null for a T of exactly 0, or as NewCloneSet.
  static Nurbs* BuildTranslatedClones(const Nurbs& source, const Cell* selection,
                                      const CSys<double>& frame, std::int32_t count,
                                      const Vec3<double>& d);
  // The start of a clone set, owned by the caller: a copy of source without
  // incidence (the copies change the elements; it is built anew when
  // needed). Null when count copies of the selection could pass the model's
  // 32-bit point or element counts.
  static Nurbs* NewCloneSet(const Nurbs& source, const Cell* selection, std::int32_t count);
  // Whether one copy of the selection adds anything at all.
  static bool CopiesSomething(const Nurbs& source, const Cell* selection);
  // Appends one copy of the selected items of source to result, mapped by
  // map (its ToGlobal), through the models' copy routines: a DArEtpCell's
  // edges as new curves (every element whole for an empty list), a
  // DArPntICell's points as free new points (every point), a DArElemICell's
  // elements with their points and names (every element). Any other cell
  // adds nothing.
  static void AddCloneCopy(Nurbs& result, const Nurbs& source, const Cell* selection,
                           const CSys<double>& map);

  // Cleared by Rebuild: the result never reads its cell afterwards.
  const Cell* selection = nullptr;

 protected:
  // Point i (an index among the moved points) takes position p, state 1.
  void SetMovedPosition(std::int32_t i, const Vec3<double>& p);
  Vec3<double> MovedPosition(std::int32_t i) const { return moves.positions[i]; }

 private:
  void MoveElementPoints(std::int32_t elemI);
  void MoveEdgePoints(const EdgTopo& edge);
  bool HoldsEdge(const EdgTopo& edge) const;

  SSlave<Nurbs, Cell> source;
  PointMoves moves;
  // The list of touched elements could not grow and stays empty.
  bool listLost = false;
};
