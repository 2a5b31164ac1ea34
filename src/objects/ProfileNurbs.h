#pragma once
// The profile builder: sweeps a planar section along the rail curves of its
// source. The rails are the listed curve edges copied out (one per place in
// the model where surfaces share an edge), or the whole source without a
// list, joined end to end. The section's loops become items once per build:
// a flat face per region (holes included, each boundary swept once) and a
// curve per open loop. Each rail gets a sweep whose strips and caps move
// into the result; all sweeps of a build number their new points from one
// counter, so unrelated sweeps never share a point.
//
// Inputs (ProcessObj): a Shape2dNurbs links the shape, a ProfileOpt the
// options; anything else goes to the edge-list base. Without a shape or
// options nothing is built. Rail model, join and sweeps stay until the next
// rebuild (the sweeps for the annotations). Used by one thread at a time.
//
// Class tree: EtpNurbs <- ProfileNurbs ("PROFNURBD", since 2020).
#include <cstdint>

#include "base/Container.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "objects/JoinNurbs.h"
#include "objects/LoftSur.h"
#include "objects/Shape2dNurbs.h"
#include "options/ProfileOpt.h"

template <class T>
class CSys;
template <class T>
class Vpt;

class ProfileNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(ProfileNurbs, "PROFNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new ProfileNurbs; }

  ProfileNurbs();
  ~ProfileNurbs() override { Destroy(); }

  // A shape binds the shape link, a ProfileOpt the option link; anything
  // else goes to the base. Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Builds with a live shape, a bound option block and a source; else
  // leaves an empty result. A second rebuild starts from nothing again.
  void Rebuild() override;
  // One line (style 11) per consecutive frame pair of every sweep, and the
  // closing one of a closed rail, placed by the frame when given.
  void DrawAnnotations(Vpt<double>& vpt) override { DrawAnnotations(vpt, nullptr); }
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) const;
  // The edge-list snapshot with a clone of the options.
  VaultObj* NewVaultObj() const override;

  // The rail model: the source itself without an edge list, else a new
  // owned model of the curves of one listed edge per shared-edge group (of
  // every listed edge when no group edge is found). Null without a source.
  Nurbs* ExtractRails();

  // Sweeps, join, rail model, links, then the base.
  void Destroy();

  SSlave<Shape2dNurbs, Cell> shape;
  SSlave<ProfileOpt, Cell> options;
  // Owned only when the rails are copies.
  SObject<Nurbs> railModel;
  SObject<JoinNurbs> join;
  // One per rail curve of the joined model.
  Container<LoftSur> lofts;

 private:
  void ClearBuild();
  // The shape's loops and regions, made on first use and kept there.
  static FSurLoops<CSys<double>>* ShapeLoops(Shape2dNurbs& s, double tol);
};
