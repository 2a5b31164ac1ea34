#pragma once
// The minimize operation: on curves and on the outlines of flat faces it
// drops corner points between straight lines that continue each other
// within the corner angle and interior knots whose removal moves the curve
// by less than the knot threshold; adjacent flat faces that are almost
// coplanar merge into one; freeform surfaces lose the knots that every
// surface of their strip can lose. Points on unlisted edges never go. The result
// holds one element per minimizer that gave one, and every source element
// of such a minimizer is consumed; source points no result uses any more
// are listed as removed.
//
// Life cycle: made by one of the constructors (which minimize at once) or
// empty by the registry, then bound with Assign and rebuilt. The
// minimizers live as long as the operation, for drawing. Used by one thread
// at a time.
//
// Class tree: EtpNurbs <- MinimizeNurbs ("MIN_NURBD", since 2020).
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "model/EtpNurbs.h"
#include "ops/MinElem.h"
#include "surface/ShaElem.h"

class MinimizeOpt;

// The two sides of one shared-edge group as the minimizers registered them.
class MinimizeEdge : public ShaEdg<double> {
 public:
  struct Side {
    std::int32_t elemI = -1;
    std::int32_t loopI = -1;
    std::int32_t edgI = -1;
    std::int32_t orient = -1;
    // The side's boundary edge number within its minimizer.
    std::int32_t edge = -1;
    MinElem* owner = nullptr;
  };
  explicit MinimizeEdge(std::int32_t g) : group(g) {}

  std::int32_t group;
  Side sides[2];
  // Set once a knot strip has passed through the edge.
  bool handled = false;
};

class MinimizeNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(MinimizeNurbs, "MIN_NURBD", EtpNurbs::kClassId)
  static Cell* New() { return new MinimizeNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  MinimizeNurbs() = default;
  // Every edge of every element whose kind bits share a bit with kinds.
  MinimizeNurbs(Nurbs& source, std::int32_t kinds, const MinimizeOpt& options, double tol);
  // Every edge of the listed elements of a matching kind; leaves the result
  // elements all of whose edges are listed as the selection.
  MinimizeNurbs(Nurbs& source, std::int32_t kinds, const DynamicArray<std::int32_t>& elementList,
                const MinimizeOpt& options, double tol);
  // The given edges of a matching kind, at the default tolerance.
  MinimizeNurbs(Nurbs& source, std::int32_t kinds, const DynamicArray<EdgTopo>& edgeList,
                const MinimizeOpt& options);
  ~MinimizeNurbs() override;

  double SinceVersion() const override { return kSinceVersion; }
  // A MinimizeOpt replaces the option link; anything else goes to the
  // builder. Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Starts from empty result, lists and minimizers, re-sizes the tables,
  // renumbers the shared edges and minimizes again.
  void Rebuild() override;
  // With "ShowRedCorn" a marker of size 3 in colour 7 on every point of a
  // consumed element that no result uses; with "ShowRedKnot" what each
  // minimizer removed. Nothing without a source or a linked block.
  void DrawAnnotations(Vpt<double>& vpt) override;
  // Tolerance, class id, option clone, edge list copy, copies of source
  // and result.
  VaultObj* NewVaultObj() const override;

  // The minimization proper; nothing without a linked option block.
  void Minimize();
  // The shared-edge record of group g, made on first use; null for a
  // group outside the operation's count.
  MinimizeEdge* SharedEdge(std::int32_t g);
  // Everything a run builds goes: result elements, lists, minimizers.
  void ClearRun();

  SSlave<MinimizeOpt, Cell> options;
  // Per source element the face that owns its merge group, else -1.
  DynamicArray<std::int32_t> groupOwners;
  // Per source point: kRemPntLocked, kRemPntUsed.
  DynamicArray<std::int32_t> pointFlags;
  // One slot per shared-edge group, a MinimizeEdge once used.
  Container<ShaEdg<double>> sharedEdges;
  Container<MinElem> minimizers;

 private:
  // The constructors' common end: kind mask, block, tolerance, tables,
  // groups, then Minimize.
  void Start(const MinimizeOpt& opts, double tol);
  // Locks points where merge groups meet other than along a clean shared
  // boundary.
  void LockGroupJunctions();
};
