#pragma once
// Corner rounding: the selected corners of curves and of the boundary loops
// of flat faces are rounded, chamfered or blended. The result holds a new
// element for every source element with a selected corner (a curve, or a
// face with the rounded loop in its place), and lists those source elements
// as consumed. The corner records stay for drawing the tangent points.
//
// Use: create, set the tolerance, assign the corner selection (Pt0ParamSel),
// the source model and a RoundOpt, Rebuild. Without a source or a live
// option block the result stays empty and nothing is consumed. A rebuild
// starts from nothing, so a second one gives the same result.
//
// The selection's records are checked against the source first (see
// CheckCornerRecords): records from a stream or a snapshot may name
// anything, in any order.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "cell/EdgTopo.h"
#include "geom/CSys.h"
#include "model/EditNurbs.h"
#include "ops/Pt0ParamSel.h"
#include "ops/RCorn.h"
#include "ops/RoundLoop.h"
#include "options/RoundOpt.h"

template <class T>
class Vpt;

class RoundCornNurbs : public EditNurbs {
  CELL_CLASS_NAMED(RoundCornNurbs, "RCORNNURBD", EditNurbs::kClassId)
  static Cell* New() { return new RoundCornNurbs; }
  static constexpr double kSinceVersion = 2020.0;
  // Tag flag of a corner segment in a result curve.
  static constexpr std::int32_t kCornerSegFlag = 0x800;

  RoundCornNurbs() = default;
  // Corner records and pool, then the option link, then the edit.
  ~RoundCornNurbs() override;

  // A corner selection replaces the selection's records; a RoundOpt becomes
  // the option block (through its master; the old link released first);
  // anything else goes to the edit, which binds a model as the source.
  // Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  double SinceVersion() const override { return kSinceVersion; }
  void Rebuild() override;
  void DrawAnnotations(Vpt<double>& vpt) override;
  // Per corner in list order, a handle at each set effective tangent point
  // (size 3 where limited, else 2; colour 3), placed by the object frame
  // when one is given.
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* objectFrame) const;
  // Tolerance, class id, a clone of the options (none when unlinked), a
  // clone of the selection, copies of source and result.
  VaultObj* NewVaultObj() const override;

  SSlave<RoundOpt, Cell> options;
  Pt0ParamSel selection;
  DynamicArray<RoundLoop> loops;
  Container<RCorn<double>> corners;
  // Copies of the source segments at corners, shared by neighbours.
  Container<Seg3<double>> pool;
  // The corner segments made in curves: (result element, 0, segment).
  DynamicArray<EdgTopo> newEdges;

 private:
  struct Settings {
    std::int32_t mode;
    double blendScale;
    std::int32_t limits;
  };
  // Everything a previous rebuild made goes.
  void ClearRebuild();
  void GroupCorners(const DynamicArray<PtParam>& records, const Settings& s);
  // The loop's new curve's segments, in loop order; corner segments' places
  // appended to cornerSegs.
  void BuildLoopSegments(Container<Seg3<double>>& out, DynamicArray<std::int32_t>& cornerSegs,
                         const RoundLoop& loop, const Settings& s) const;
  void PlaceLoop(std::int32_t d, Container<Seg3<double>>& segs,
                 const DynamicArray<std::int32_t>& cornerSegs, NewPntCnt& counter);
};
