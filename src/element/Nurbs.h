#pragma once
// The NURBS model: the points table that element references index, the
// element list that owns them, the UV map and material names, the bounds and
// the link to a shared tree over the elements. A model is a cell that owns
// itself: other objects hold weak links on its self master
// (SSlave<Nurbs, Cell>), which read null once it is gone. A model is used by
// one thread at a time.
//
// Class tree: Cell <- BaseNurbs ("BNURBSD") <- Nurbs ("NURBSD", since 2020)
// <- the editing classes.
#include <cstdint>

#include "base/Container.h"
#include "base/IdT.h"
#include "base/Interval.h"
#include "base/SMaster.h"
#include "cell/Cell.h"
#include "cell/EdgSide.h"
#include "cell/EdgTopo.h"
#include "cell/StringList.h"
#include "element/Element.h"
#include "geom/BBtree.h"
#include "geom/Box3.h"
#include "geom/Points.h"

class NewPntCnt;
class NurbsCurve;
class PolygonIsland;
class Surface;
template <class T>
class CSys;
class VaultObj;
template <class T>
class Vpt;

class BaseNurbs : public Cell {
  CELL_CLASS_NAMED(BaseNurbs, "BNURBSD", Cell::kClassId)
  // Made by id a plain cell: models are copied by the model copy, never
  // through the registry.
  static Cell* New() { return Cell::New(); }

  BaseNurbs() : master(SelfOwned, this) {}
  // Weak links read null from here on.
  ~BaseNurbs() override { master.Release(); }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // Operations and builders make their result here; a plain model has
  // nothing to rebuild.
  virtual void Rebuild();
  // Builders draw their construction hints; a plain model draws nothing.
  virtual void DrawAnnotations(Vpt<double>& vpt);

 private:
  SMaster<Cell> master;

 public:
  // Distance tolerance a result model carries (model units).
  double tolerance = 0;
  // The axis plane the model was flattened to, 0 to 5 (coordinate axis % 3);
  // -1 none.
  std::int32_t axis = -1;
  // That plane's coordinate.
  double level = 0;
};

class Nurbs : public BaseNurbs {
  CELL_CLASS_NAMED(Nurbs, "NURBSD", BaseNurbs::kClassId)
  static Cell* New() { return Cell::New(); }
  static constexpr double kSinceVersion = 2020.0;

  Nurbs() = default;
  ~Nurbs() override { Destroy(); }

  double SinceVersion() const override { return kSinceVersion; }

  // A model source is copied as CopyFrom(const Nurbs&) does; any other cell
  // changes nothing.
  void CopyFrom(const Cell& source) override;
  // The model stream: points, UV entries, elements by type id, the UV map
  // names, the material names. Read only into an empty model (false and
  // nothing changed otherwise); what a failed read took in stays, and the
  // caller discards the model. Incidence is never stored: a read model has
  // none.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // A new model for a part kind, owned by the caller: the plain model
  // ignores the kind and answers a full copy.
  virtual Nurbs* NewPart(std::uint32_t kind) const;
  // An undo snapshot of an operation, owned by the caller; none for a plain
  // model.
  virtual VaultObj* NewVaultObj() const;

  // Makes this model a copy of source: the axis plane when the source has
  // one, the names, the points table, and clones of the elements appended
  // after this model's own. Tolerance, bounds and tree stay.
  void CopyFrom(const Nurbs& source);

  // The model is consistent: point and incidence ranges, each element's
  // references, the UV maps and the materials, checked in that order.
  bool CheckTopology() const;
  // Every UV entry names a UV map, and every UV map has an entry.
  bool CheckUvMaps() const;
  // Every material index of an element names a material, and every
  // material is used.
  bool CheckMaterials() const;

  // (Re)builds the incidence array: for each point its element positions,
  // contiguous, in element and walk order. Positions whose reference names
  // no model point are left out.
  void BuildPointTopology();
  // Flags 1: the point topology when model has none; 2: iso density 1 on
  // every element; 4: bounds of all points when the bounds are not valid.
  static void Update(Nurbs& model, std::uint32_t flags);
  // The elements as groups of indices, each grown breadth first from the
  // lowest unvisited element (of any kind) through shared model points to
  // elements whose kind bit shares a bit with mask. Needs the point
  // topology. groups is emptied first.
  static void GroupConnected(const Nurbs& model, Container<DynamicArray<std::int32_t>>& groups,
                             std::uint32_t mask);
  // Appends one record per edge of every element, or of those whose kind
  // bit shares a bit with *mask. Elements without edges add nothing.
  void CollectEdgTopo(DynamicArray<EdgTopo>& out, const std::int32_t* mask) const;
  // Appends one record per edge of element i, loop after loop; nothing for
  // an index naming no element.
  void AppendElementEdges(DynamicArray<EdgTopo>& out, std::int32_t i, std::int32_t step) const;

  // Appends the edges of the listed elements, in list order and per element
  // in its edge order; with a mask only elements whose kind bit shares a bit
  // with *mask. Room for all of them is made first; out is not emptied.
  // Indexes naming no element are passed over.
  void CollectElemEdgTopo(DynamicArray<EdgTopo>& out, const std::int32_t* mask,
                          const DynamicArray<std::int32_t>& elementIndexes) const;
  // Flattens the model onto the plane of axis 0 to 5 (coordinate axis % 3)
  // at level: points, the control points freeform surfaces hold themselves,
  // a valid box; records axis and level, refreshes the elements and drops
  // the tree. Null, nothing changed, for any other axis; else this model.
  Nurbs* FlattenToAxis(std::int32_t toAxis, double toLevel);

  // out becomes the edges of the selected elements, in selection order,
  // each followed by the coincident edges of other surfaces; every edge
  // once, in order of discovery. With a mask only elements whose kind bits
  // share a bit with *mask take part, as selected or as neighbours. Indexes
  // naming no element are passed over. Needs the incidence (built by the
  // caller) for the neighbours.
  void CollectSelectionEdgTopo(DynamicArray<EdgTopo>& out, const std::int32_t* mask,
                               const DynamicArray<std::int32_t>& selection) const;
  // out becomes the edges, in element, loop and edge order, whose first and
  // last points are both selected; inner points are not looked at. Indexes
  // naming no point are passed over.
  void CollectEdgesBetweenPoints(DynamicArray<EdgTopo>& out, const std::int32_t* mask,
                                 const DynamicArray<std::int32_t>& selection) const;

  // --- unique edge lists for the edge edits (NurbsUniqueEdges.cpp)
  // Each appends to out, through SortUniqueEdges, one edge per distinct
  // shape among its candidates; with a mask only edges of elements whose
  // kind bits share a bit with *mask. Candidates: every edge of every
  // element; every edge of the listed elements; the listed edges (edges may
  // be out itself, which is then emptied after it is read). Indexes naming
  // no element or edge are passed over.
  static void CollectUniqueEdges(const Nurbs& model, DynamicArray<EdgTopo>& out,
                                 const std::int32_t* mask);
  static void CollectUniqueElemEdges(const Nurbs& model, DynamicArray<EdgTopo>& out,
                                     const std::int32_t* mask,
                                     const DynamicArray<std::int32_t>& elementIndexes);
  static void CollectUniqueSelEdges(const Nurbs& model, DynamicArray<EdgTopo>& out,
                                    const std::int32_t* mask, const DynamicArray<EdgTopo>& edges);

  // Moves every non-null island of the array to the end of the elements,
  // in order, nulling its entry; a full element list grows by the larger of
  // twice its count at the start (1 when empty) and the array's count. With
  // emptyArray the array ends empty. The incidence is dropped.
  void AddPolygonIslands(Container<PolygonIsland>& islands, bool emptyArray);

  // Whether edges a and b (element, loop, edge; the side is not read) run
  // through the same model points, forwards together or against each other.
  // Within one element only an edge matches itself.
  bool IsSamePointLoop(const EdgTopo& a, const EdgTopo& b) const;
  // A surface edge other than ref that runs through ref's points, found
  // through the incidence of ref's first point (built by the caller). out's
  // side is -1 when ref's is, else the neighbour's winding, negated when
  // the neighbour's edge does not start at that point.
  bool FindNeighbourEdge(EdgSide& out, const EdgSide& ref) const;
  // True when no other edge runs through all of the edge's points, found
  // through the incidence of its first point (built by the caller); false
  // when that point has no incidence or the element is not held.
  bool IsBorderEdge(std::int32_t elemI, std::int32_t loopI, std::int32_t edgI) const;

  // The element tree: built over the elements when there are some and the
  // holder has none yet, then kept until the element list changes. Answers
  // the holder's tree, null when there is none.
  BBtree<double>* BuildElemTree();
  // After a change of the element list: every holder of the tree reads
  // null, and the next BuildElemTree builds it anew.
  void DropElemTree() { elementTree.Detach(); }

  // Appends copies of source's listed elements (all of them, in order, for
  // a null list; indices naming no element are skipped), mapped from the
  // frame into the world when one is given, with the points, UV entries and
  // names they use. Answers the first new index and the number appended.
  Interval AddCopiesOfElements(const Nurbs& source, const DynamicArray<std::int32_t>* list,
                               const CSys<double>* frame);

  // A new model, owned by the caller: every element of source mapped from
  // the frame into the world with the points, UV entries and names it uses
  // (AddCopiesOfElements), then, unless withoutFreePoints, the points no
  // element references (AppendFreePoints).
  static Nurbs* TransformedCopy(const Nurbs& source, const CSys<double>& frame,
                                bool withoutFreePoints);
  // Appends, in source order, every point of source that none of source's
  // elements references, mapped from the frame into the world: state 4 (a
  // loose copied point), origin the source index, no incidence, no UV run.
  void AppendFreePoints(const Nurbs& source, const CSys<double>& frame);

  // Appends a copy of each listed point of source (every point for a null
  // list; indices naming no point are skipped), mapped from the transform
  // into this model when one is given: a new point (state 2, no origin, no
  // UV run, no incidence). Bounds and element tree are dropped; without UV
  // map names of its own the model takes the source's.
  void AppendPointCopies(const Nurbs& source, const DynamicArray<std::int32_t>* list,
                         const CSys<double>* transform);

  // --- adding what a builder made (NurbsAddElements.cpp)
  // Moves the non-null elements of the container, in order, to the end of
  // the elements, leaving their slots empty: each mapped out of from (when
  // given) and into into (when given, by IntoFrame), its points numbered
  // from the counter. Then, when any was added, the bounds go stale, the
  // tree is dropped and the new elements' numbers become model points.
  // Answers the element count before and the number added; nothing is
  // added, the container untouched, when into is singular.
  Interval AddElements(NewPntCnt& counter, Container<Element>& added, const CSys<double>* from,
                       const CSys<double>* into);
  // The same for one curve, which the model takes over (and deletes when it
  // cannot add it). Answers its element index; -1 for a null curve or a
  // singular into.
  std::int32_t AddCurve(NewPntCnt& counter, NurbsCurve* curve, const CSys<double>* from,
                        const CSys<double>* into);

  // --- builders' shared steps (NurbsBuild.cpp)
  // Moves the non-null surfaces of the container to the end of the
  // elements (each given the index of name in the element names when name
  // is set, that list growing by step), the elements growing by twice their
  // count (1 when empty) but at least the container's count; then deletes
  // the container. Nothing for a null container.
  void AddSurfaces(Container<Element>* surfaces, const char* name, std::int32_t step);
  // Moves the non-null surfaces of from to the end of target in order,
  // target growing once to take them all; from keeps its storage and is
  // left empty.
  static void MoveSurfacesInto(Container<Element>& target, Container<Surface>& from);
  // Copies of the curves whose first segment's flag word shares a bit with
  // flagMask (every element for mask 0) onto out's points, model-point
  // references made plain, renumbered into out; with renumber the
  // temporary points of the copies are made dense first.
  void CopyTaggedElements(Nurbs& out, bool renumber, std::int32_t flagMask) const;

  // The index of the name in the element-name list (null: the first entry
  // without text), appended when missing; the list grows by growth entries
  // when full. -1 when it cannot grow.
  std::int32_t ElementNameIndex(const char* name, std::int32_t growth);

  // The teardown every model class's destructor runs: the element tree is
  // let go (and deleted when no one else holds it), then the material names,
  // the UV map names, the elements and the point arrays go, in that order;
  // the self master goes last, with the base. Elements may still read the
  // model's points while they are deleted.
  void Destroy();

  Points<double> points;
  // Owning; an element's position is its element index.
  Container<Element> elements;
  // Index = UV map index; an entry may be missing.
  StringList uvMapNames;
  // Index = material index; an entry may be missing.
  StringList materialNames;
  // Named element groups; not stored.
  StringList elementNames;
  // Zero and invalid until an operation keeps it.
  Box3<double> bounds;
  // A tree over the elements, shared with whoever built it; empty until
  // built.
  SMaster<BBtree<double>> elementTree;
};

// Builds node over the elements that ids[first .. first + count - 1] name
// (id: element index; value: sort key, overwritten): one record gives a
// leaf with that element's box; more are ordered by their box centres along
// the longest axis of the range's box, halved (the first half holding
// count / 2) and built recursively. Each node's sphere is centred on its box
// with the half diagonal as radius. Answers the node's box.
Box3<double> BuildElemTreeNode(BBtree<double>& node, const Container<Element>& elements,
                               IdT<double>* ids, std::int32_t first, std::int32_t count);

// A candidate of the unique edge lists: the edge, then the smaller and the
// larger model point index of its segment's first and last control points.
struct IntPairRec {
  EdgTopo edge;
  std::int32_t lo;
  std::int32_t hi;
};

// Sorts the records by point pair and appends their edges to out, leaving
// out an edge only where it runs through the same control points as one
// already kept: a different surface element's edge whose segment has as
// many control points, each the same model point or within
// kEdgeMatchAccept, in the same or reversed order. Curve edges, and edges
// of one element, always stay. Records naming no edge of model are kept as
// they are.
void SortUniqueEdges(const Nurbs& model, DynamicArray<EdgTopo>& out,
                     DynamicArray<IntPairRec>& records);

// Distance (model units, absolute) within which two control points of
// edges with the same end points count as one: the single-precision 1e-5
// the edit tools work with.
inline constexpr double kEdgeMatchAccept = static_cast<double>(1e-5f);

// Appends to target one curve per listed edge of source, in list order: a
// copy of the edge's segment alone, closed when the segment is closed or
// periodic, material -1, attribute (the source element's + 1102) mod 1102,
// its model points made target points at the references' own positions (mapped from the transform's
// frame into the world when one is given). Edges the source does not hold add nothing. Without UV
// map names of its own the target takes the source's, which the copied points' UV entries name.
// Answers the first new index and the number appended.
Interval ExtractEdgeCurves(Nurbs& target, const Nurbs& source, const DynamicArray<EdgTopo>& edges,
                           const CSys<double>* transform);
