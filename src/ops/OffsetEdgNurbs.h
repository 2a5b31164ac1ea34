#pragma once
// The edge offset: moves selected edges of faces into the faces that border
// them by per-point distances. Flat faces are cut along the offset of their
// edges in their own plane into the part beyond the offset and a band;
// freeform faces are cut along their iso curves, with the whole strip of
// patches across opposite edges. The result holds the rebuilt faces, and
// every face that took part (and was rebuilt whole) is in the
// replaced-element list.
//
// Life cycle: the creator binds the selection (with its distances), the
// source model and an OffsetOpt, sets the tolerance and rebuilds once. The
// offset records and offset edges live until the operation goes, for
// drawing. Used by one thread at a time.
//
// Class tree: EtpNurbs <- OffsetEdgNurbs ("OEDGNURBD", since 2020).
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "base/SparseContainer.h"
#include "model/EtpNurbs.h"
#include "surface/ShaElem.h"

class GrpNewPntCnt;
class MeshLoops;
class OffsetOpt;
template <class T>
class Points;

class OffsetEdgNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(OffsetEdgNurbs, "OEDGNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new OffsetEdgNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  // Offset records by element of the source model: only faces that take
  // part have one, and every pass walks only those.
  using Surfaces = SparseContainer<SrcShaElem<double>>;
  using Edges = Container<ShaEdg<double>>;

  OffsetEdgNurbs() = default;
  // Offset records, distances, offset edges, the option link, then the
  // builder.
  ~OffsetEdgNurbs() override;

  double SinceVersion() const override { return kSinceVersion; }
  // An OffsetOpt becomes the option block (read live); any other cell goes
  // to the builder (selection, source model). Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Every kind of element, the tables, then Offset. Without a source or a
  // live option block the result stays empty and replaces nothing.
  void Rebuild() override;
  // The offset edges, then with "ShowIso" the records' iso offsets.
  void DrawAnnotations(Vpt<double>& vpt) override;
  // Tolerance, class id, a clone of the options, the selection with its
  // distances, copies of source and result.
  VaultObj* NewVaultObj() const override;

  // The rebuild proper (source and options bound).
  void Offset();

  // One record per face that takes part in surfaces (indexed by element of
  // model), those faces listed in replaced: the faces of the loop branches,
  // the freeform strips through them, one ring of neighbours.
  static void BuildOffsetSurfaces(Surfaces& surfaces, Edges& edges,
                                  DynamicArray<std::int32_t>& replaced, Nurbs& model,
                                  const MeshLoops& loops);
  // One offset edge per edge of every face with a record: first those of
  // the branches, then the others; an edge that already has one gets no
  // second.
  static void CreateOffsetEdges(OffsetEdgNurbs& op, Edges& edges, Surfaces& surfaces,
                                const Container<Element>& elements, const MeshLoops& loops);
  // Gives each loop entry's offset edge the distances of its edge.
  void SetLoopDistances(const MeshLoops& loops, std::int32_t side);

  // Offsets the flat faces' edges, places the freeform foot points, splits
  // the offset edges and rebuilds the faces into elements (the result's, on
  // points). sourceElements is not read. A record that cannot be rebuilt
  // whole is marked failed.
  static void TrimOffsetEdges(GrpNewPntCnt& counter, Points<double>& points,
                              Container<Element>& elements,
                              const Container<Element>& sourceElements, Surfaces& surfaces,
                              Edges& edges, double splitAngle, double tol, std::int32_t cornerMode,
                              bool buildBands);

  // Failed records keep their face: the elements they appended become null
  // slots and the face leaves replaced. Answers the number of faces kept.
  static std::int32_t DropFailedRecords(Surfaces& surfaces, Container<Element>& elements,
                                        DynamicArray<std::int32_t>& replaced);

  // Drops the null slots of the result's elements, renumbering the
  // records' lists of faces made.
  void CompactResult();

  SSlave<OffsetOpt, Cell> options;
  Edges offsetEdges;
  // Every offset edge's distances, in ranges.
  DynamicArray<double> distances;
  Surfaces offsetSurfaces;
};

// The faces that hold the edge (its own among them): the count, the first
// two written to pair as (element, loop, edge).
std::int32_t FindEdgeFaces(const Nurbs& model, EdgTopo pair[2], const EdgTopo& edge);
// The freeform strip through face s across its edges d and d + 2, in order
// from one end to the other; a closed ring holds s's other faces only.
void CollectIsoStrip(DynamicArray<std::int32_t>& list, const Container<Element>& elements,
                     std::int32_t s, std::int32_t d);
