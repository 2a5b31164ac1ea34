#pragma once
// The edge fillet: rounds, chamfers or blends selected edges between faces
// by a value per control point. Every face along a rounded edge is cut back
// by the tangent points of the corner between its two cross-section legs;
// the cut lines are the rails the fillet surfaces join.
//
// Life cycle: the creator binds the selection (with its values), the
// source model and a RoundOpt (read live), sets the tolerance and rebuilds.
// A rebuild first discards the records, shared lists and result of any
// earlier one. The records live until the operation goes, for drawing.
// Used by one thread at a time; the scratch lists are per thread.
//
// Class tree: EtpNurbs <- RoundEdgNurbs ("REDGNURBD", since 2020).
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "base/SparseContainer.h"
#include "cell/EdgSide.h"
#include "model/EtpNurbs.h"
#include "ops/RCorn.h"
#include "ops/RPnt.h"
#include "surface/ShaElem.h"

class GrpNewPntCnt;
class MeshLoops;
class RoundOpt;
class RoundValOpt;

class RoundEdgNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(RoundEdgNurbs, "REDGNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new RoundEdgNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  using WorkFaces = SparseContainer<SrcShaElem<double>>;
  using Edges = Container<ShaEdg<double>>;
  using Vertices = SparseContainer<RPnt>;

  RoundEdgNurbs() = default;
  // Work faces, vertex records, corners, trim distances, edge records, the
  // option link, then the builder.
  ~RoundEdgNurbs() override;

  double SinceVersion() const override { return kSinceVersion; }
  // A RoundOpt becomes the option link (the same cell again changes
  // nothing); any other cell goes to the builder (selection, source model).
  // Answers an empty handle.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Discards an earlier rebuild, sizes the tables and runs Round, which
  // sets the status (Outcome). Without a source or a linked RoundOpt the
  // result stays empty, consumes nothing and the status is kNoSource.
  void Rebuild() override;
  // With the linked "ShowIso" not 0: every vertex record's patch curves (in
  // vertex order), then every edge record's sections.
  void DrawAnnotations(Vpt<double>& vpt) override;
  // Tolerance, class id, a clone of the options, the selection with its
  // values, copies of source and result.
  VaultObj* NewVaultObj() const override;

  // The rebuild proper (source and options bound).
  void Round();
  // One edge record per selected edge that has a work face (in selection
  // order, remembering its entry), then one per other edge of every work
  // face that has none yet.
  void BuildEdges(const MeshLoops& loops, const Container<Element>& sourceElements);
  // One slot per source point; a vertex record (with its ring) at each end
  // of every edge record whose curve is open.
  static void BuildVertices(Vertices& vertices, const Edges& records, const WorkFaces& workFaces,
                            const Nurbs& source);
  // Where two rounded edges around a vertex flank one that is not rounded,
  // their rails' ends there become one point of it: the face edge between
  // the two former ends is handed to the removal list.
  static void MergeRailEnds(DynamicArray<EdgSide>& removals, Edges& records,
                            const Container<Element>& elements, const Vertices& vertices);
  // Marks the rail ends beside unrounded edges, and at three-edge vertices
  // rounds the corner of a flat face where its two rails overlap: the rails
  // are cut back to their cross feet and the corner curve between them is
  // kept by the vertex. Rails of such a corner that do not end at one
  // point end the stage for every later vertex.
  static void RoundFaceCorners(GrpNewPntCnt& counter, Edges& records, Vertices& vertices,
                               const RoundValOpt& options);
  // Every rounded edge record collects its rails: face B's work face its
  // B rails, then face A's its A rails, from the trimmed elements.
  void CollectRails();
  // Where two rounded edges follow each other in a work face's loop and
  // their rails first share a model point past the first pair, each gives
  // up the one rail beyond that point at the meeting end.
  static void TrimRailRanges(const WorkFaces& faces, Edges& records,
                             const Container<Element>& sourceElements);
  // Destroys the grid pieces of freeform face f along its rounded sides,
  // nulling their slots in elements; a piece two strips share goes once.
  static void RemoveFilletStrips(const SrcShaElem<double>& f, Container<Element>& elements,
                                 const Edges& records);
  // Bit 2^s for each side s of freeform face f whose trim run on f holds a
  // value other than 0.
  static std::int32_t RoundedSidesMask(const SrcShaElem<double>& f, const Edges& records);
  // Sorts the removal records by element, loop and edge, and removes each
  // named edge with its join mode; each element then compacts once. Records
  // naming no element (or a null slot) are passed over.
  static void RemoveEdges(Container<Element>& elements, DynamicArray<EdgSide>& removals);

  SSlave<RoundOpt, Cell> options;
  Edges edgeRecords;
  // Per edge record made from a selected edge, its selection entry.
  DynamicArray<std::int32_t> recordEntries;
  DynamicArray<double> trimDistances;
  Container<RCorn<double>> corners;
  Vertices vertices;
  WorkFaces workFaces;

  // After the result's null slots were dropped (newIndex: each old slot's
  // new index, -1 for a dropped one; empty when unknown, which drops all):
  // the fillet ranges, rail elements, patches and corner faces name the
  // elements where they now are, -1 (or fewer fillets) where theirs went.
  void FollowCompaction(const DynamicArray<std::int32_t>& newIndex);

 private:
  void Discard();
  // What the finished rebuild gives: kNoAnswer when a face was cut away
  // entirely or nothing is left (the fillet cannot be built there), kGap
  // when a face, a fillet or a vertex closure had to be left out, else
  // kBuilt.
  EditStatus Outcome() const;
};
