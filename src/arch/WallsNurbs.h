#pragma once
// The 3D walls builder: raises a 2D wall outline into closed walls. Every
// outline curve is copied at the wall bottom and, moved by the height along
// the ground axis, at the wall top; each outline segment whose pair record
// names a partner on the other side of its wall becomes a wall face; the
// window frames cut their openings through both faces of their wall; the
// faces trace their boundaries and make their output and the faces that
// join them to their partners; the open rims of the tops and bottoms are
// closed by caps.
//
// Use: create, set the tolerance, assign the 2D walls model (the source),
// the WallsOpt and any FramesNurbs builders, in that order; Rebuild once.
// Faces and copies live until the next build or the builder's end; the
// builder then serves as the walls object's output and part source.
#include <cstdint>

#include "arch/WallSur.h"
#include "base/Container.h"
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "model/EditNurbs.h"
#include "options/WallsOpt.h"

class FramesNurbs;
template <class T>
class Vpt;

class WallsNurbs : public EditNurbs {
  CELL_CLASS_NAMED(WallsNurbs, "WALLNURBD", EditNurbs::kClassId)
  static Cell* New() { return new WallsNurbs; }

  using Face = WallSur<double>;
  using FaceList = Container<Face>;

  WallsNurbs() = default;
  ~WallsNurbs() override;

  // A FramesNurbs (by class id) is appended to the frames, a WallsOpt binds
  // the option link (both answer an empty link); anything else goes to the
  // edit (a model becomes the source).
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Nothing without options; else Build, then the source's plane axis and
  // level when it has both.
  void Rebuild() override;
  // The bottom copies, then the top copies.
  void DrawAnnotations(Vpt<double>& vpt) override;
  // 4, 5 the source's parts; 6, 7 the top copies of the inner or outer
  // lines at level + height; 8, 9 the source's parts, taking this model's
  // plane; 10 the source's part 10 at level + height, 11 unchanged; 12 a
  // copy of the 2D walls; any other kind a full copy of this model. Without
  // a live source (or, for 12, one that is no 2D walls model) every kind
  // but 6 and 7 is a full copy of this model.
  Nurbs* NewPart(std::uint32_t kind) const override;

  void Build();
  // Writes the pair ids of face (curve, slot) and its partner from idCounter
  // on, once per pair.
  static void PairFaces(std::int32_t& idCounter, Container<FaceList>& table, std::int32_t curve,
                        std::int32_t slot);
  // The cut lists of one curve's faces; closed tells whether the last slot
  // runs on into the first.
  static void CollectCuts(FaceList& faces, bool closed, double tol);
  // Unpairs the boundary pieces where consecutive faces of one curve meet,
  // keeping those linked to openings.
  static void UnpairJoints(FaceList& faces, bool closed);
  // Closes the open rims of the faces looking along up (or against it) with
  // flat faces.
  void AddCaps(const Vec3<double>& up);

  // Build's stages, in their order (the pairing between faces and cuts):
  // the bottom and top copies (the top moved by h), one slot per source
  // element; the faces of the paired segments; the openings of every live
  // frames builder, each frame taking its edge count of ids from idCounter.
  // grow sums the element array's growth step.
  void MakeCopies(const Nurbs& src, const Vec3<double>& h, NewPntCnt& counter);
  void MakeFaces(const Nurbs& src, std::int32_t a, std::int32_t& grow);
  void CutOpenings(std::int32_t& idCounter, NewPntCnt& counter, std::int32_t& grow);

  // The face at (curve, slot) of the table; null for an address outside it.
  static Face* FaceAt(const Container<FaceList>& table, const EdgTopo& at);

  SSlave<WallsOpt, Cell> options;
  // Weak links, in assignment order.
  Container<SSlave<FramesNurbs, Cell>> frames;
  // Per source element, in source order.
  Container<Element> bottomCopies;
  Container<Element> topCopies;
  // Per outline curve one slot per segment; null where no face was made.
  Container<FaceList> faces;

 private:
  // The axis index and height of the options (1 and 0 without them).
  std::int32_t AxisOf() const;
  double HeightOf() const;
  void Clear();
  // Whether outline curve i runs closed (its last slot meets its first).
  bool IsClosedCurve(std::int32_t i) const;
};
