#pragma once
// The divide operation: splits listed edges of a source model into pieces
// (a fixed count per edge, or pieces of about a given length) and builds a
// result that replaces every source element owning a listed edge by its
// divided form. Shared edges of listed faces are divided once, so both faces
// keep the same new points. In count mode it can also join the division
// points of consecutive listed curve edges by straight lines.
//
// Life cycle: every constructor lists the edges, links the option block and
// divides at once; Rebuild divides again from the current edge list with
// connecting off. The piece counts, intervals and output edges stay for
// drawing. The option block and the source are weak links: without either
// nothing is divided or drawn. Used by one thread at a time.
//
// Class tree: EtpNurbs <- DivEdgNurbs ("DIVEDGNURBD", since 2020).
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/SSlave.h"
#include "base/SparseContainer.h"
#include "model/EtpNurbs.h"

class DivEdgOpt;
class NewPntCnt;
template <class T>
class Seg3;

class DivEdgNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(DivEdgNurbs, "DIVEDGNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new DivEdgNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  // What an index list of the selection constructor names.
  enum class IndexKind { kElements, kPoints };

  DivEdgNurbs() = default;
  // Whole model: every edge of every source element whose kind bit is in
  // kindMask. Leaves no selection.
  DivEdgNurbs(Nurbs& source, std::int32_t kindMask, DivEdgOpt& options, double tol);
  // The given edges whose element kind is in kindMask. Leaves a DArEtpCell
  // copy of the output edges.
  DivEdgNurbs(Nurbs& source, std::int32_t kindMask, const DynamicArray<EdgTopo>& edgeList,
              DivEdgOpt& options, double tol);
  // Elements: every edge of the listed elements of a matching kind, an edge
  // shared with another listed surface once; leaves a DArElemICell of the
  // result elements all of whose edges are output edges. Points: every edge
  // of a matching element whose end points are both listed; leaves a
  // DArPntICell of the points of the output edges.
  DivEdgNurbs(Nurbs& source, std::int32_t kindMask, IndexKind kind,
              const DynamicArray<std::int32_t>& indices, DivEdgOpt& options, double tol);
  ~DivEdgNurbs() override;

  double SinceVersion() const override { return kSinceVersion; }
  // A DivEdgOpt replaces the option link; any other cell goes to the
  // builder. Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Empties the result and every record of the last division, then divides
  // the current edge list again, never connecting.
  void Rebuild() override;
  // With "ShowCount" or "ShowDist", a label at the middle of every listed
  // edge; a marker at both ends of every output edge.
  void DrawAnnotations(Vpt<double>& vpt) override;
  // Tolerance, class id, a clone of the options, a copy of the edge list,
  // copies of source and result.
  VaultObj* NewVaultObj() const override;

  // The division proper (source and options bound, tables built): the
  // result and the records of an earlier division are replaced.
  void Divide(bool connect);

  // Pieces the last division gave the source edge (1 when it was not
  // divided or is not held).
  std::uint32_t PieceCountOf(const EdgTopo& edge) const;
  // The edge's run in the output edges ({-1, 0} unless a divided curve
  // edge).
  Interval IntervalOf(const EdgTopo& edge) const;

  SSlave<DivEdgOpt, Cell> options;
  // Per touched source element, per edge in running order.
  SparseContainer<DynamicArray<std::uint32_t>> pieceCounts;
  SparseContainer<DynamicArray<Interval>> intervals;

 private:
  // The tables, the shared-edge groups and a division with connecting as
  // the options ask; the shared tail of every constructor.
  void Start(DivEdgOpt& opt, double tol);
  // The result's elements and points, the output edges and the records of
  // the last division.
  void ClearDivision();
  // Piece counts of every touched element; false when the division must
  // divide nothing (the options ask for none, or the budget is exceeded).
  bool FillCounts(const DivEdgOpt& opt);
  void DivideElement(std::int32_t e, bool divides, bool connect, NewPntCnt& counter,
                     Container<Container<Seg3<double>>>& pieces);
  void Connect();
};
