#pragma once
// The base of every surface element. It adds to the element a cached list of
// edge segments (one per boundary edge, in running order: the edges of loop
// 0, then of loop 1, ...), the surface operations with their defaults, and
// the routines every surface kind shares: its plane, the loop rules, the
// joining of point references and the sharing of divided edges.
//
// The edge segments are built on first request and dropped by ClearCaches
// (storage kept), which Update calls; a surface whose caches may still be
// built is used by one thread at a time.
//
// Division: the caller hands piece lists (one per shared-edge group, the
// pieces into which the first surface of the group divided the shared edge,
// in the group's direction), the group of each edge and the division count
// of each edge (1 = not divided). The first surface of a group makes the
// pieces; every surface joins its division points to them, so all end with
// the same model point numbers whatever the order.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "cell/GridPntTopo.h"
#include "cell/SurfEtp.h"
#include "element/Element.h"
#include "element/ShaEtpI.h"
#include "geom/Seg3.h"

struct SurFootPnt;
struct IterDebugCtx;
template <class T>
struct BRay3;
template <class T>
class Points;


class Surface : public Element {
 public:
  // Per shared-edge group, the pieces of its edge in the group's direction.
  using PieceLists = Container<Container<Seg>>;
  using EdgeGroups = DynamicArray<ShaEtpI>;
  using DivCounts = DynamicArray<std::uint32_t>;

  explicit Surface(Nurbs* owner = nullptr) : Element(owner) {}
  ~Surface() override;

  // --- element defaults
  Element* NewWithoutPoints(Nurbs* owner, const Flags& pointFlags) const override;
  Container<Element>* SplitAtPoints(Nurbs* owner, DynamicArray<std::int32_t>& origins,
                                    const Flags& pointFlags) const override;
  // UpdateBox, then ClearCaches.
  void Update() override;
  bool LinkEdgeEnd(const EdgSide& end) override;
  void Compact() override;
  // At the edge's middle (location code 3), the unit direction within the
  // surface across the edge: T x N with winding 1, N x T otherwise.
  bool EdgeInwardDir(Vec& point, Vec& dir, Vec* normal, const EdgTopo& edge) const override;
  bool PointInwardDir(Vec& point, Vec& dir, Vec* normal, const PntTopo& at) const override;
  // The element's check, then no collapsed edge, then the loop rules.
  bool CheckPointRefs() const override;
  // The entries of the edge segment list; null for an edge the surface does
  // not hold.
  const Seg* GetEdgeSegAt(const PntTopo& at) const override;
  const Seg* GetEdgeSeg(const EdgTopo& edge) const override;
  Seg* GetEdgeSegMut(const EdgTopo& edge) override;

  // --- surface operations
  // Deletes the edge segments (storage kept).
  virtual void ClearCaches();
  // The pieces of this surface divided along its edges' counts, sharing the
  // division points of grouped edges; null when the kind does not divide.
  virtual Container<Element>* Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                                     const EdgeGroups& groups, const DivCounts& counts) const;
  // Gives every control point without a model point a new record of table.
  virtual void CollectFreePoints(Points<double>& table) = 0;
  // Boundary order and normal reversed.
  virtual void Reverse() = 0;
  // Moves the start of a loop by one corner.
  virtual bool RotateStart(std::int32_t loopI);
  virtual void StepGridEdge(EdgTopo& edge) const;
  // Control grid rows and columns seen from an edge; (0, 0) without a grid.
  virtual void GridSize(const EdgTopo& edge, std::int32_t& rows, std::int32_t& columns) const;
  // The grid cursor of a position given along and inward from an edge. Only
  // the kinds with a control grid answer it; the others give the default
  // grid cursor of the edge's element (loop 0, edge 0, point 0, mode 1).
  virtual GridPntTopo GridPntTopoAt(const EdgTopo& edge, std::int32_t along,
                                    std::int32_t inward) const;
  virtual bool GetCenterNormal(Vec& center, Vec& normal) const = 0;
  // The first boundary point and the unit direction to the next one; a zero
  // direction and false when there is none.
  virtual bool GetStartRay(Vec& point, Vec& dir) const = 0;
  virtual bool NormalAtPoint(Vec& normal, const PntTopo& at) const = 0;
  // The edge point at t (mirrored within the range when the side is set and
  // differs from the winding) and the normal there.
  virtual bool EdgePointNormal(Vec& point, Vec& normal, const EdgSide& edge, double t) const = 0;
  virtual bool PointNormal(Vec& point, Vec& normal, const PntTopo& at) const = 0;
  // Every edge is straight.
  virtual bool IsLinear() const = 0;
  virtual bool HasEdgeSegs() const;
  // Unit normal of a flat surface; false when it has none.
  virtual bool GetNormal(Vec& out) const = 0;
  // A new surface without the flagged edges (one byte per edge in running
  // order, as FindCollapsedEdges fills it; empty = none flagged): a clone
  // when none is flagged, else what the kind makes of it, or null.
  virtual Element* DeletePoints(Nurbs* owner, const Flags& perEdge,
                                const DynamicArray<std::int32_t>* pointMap) const;

  // The edges of other surfaces of elements that run through the model
  // points of this surface's edge, walked from the edge's first point (its
  // last when the edge's orient is decided and differs from the winding).
  // A found edge's orient is the neighbour's winding when its edge runs
  // with the walk, negated (1 for 0, else 0) when against it.
  // out is cleared first; false, out empty, for a collapsed edge or when no
  // other surface shares the points. Needs the owner's point incidence.
  bool FindCoincidentEdges(DynamicArray<SurfEtp>& out, const Container<Element>& elements,
                           const SurfEtp& edge) const;

  // --- position queries: the kinds answer them; by default nothing is
  // written and the answer is 0 or false.
  // One end of an edge (end 0 start, 1 end); answers out.kind.
  virtual std::int32_t GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge, std::int32_t end) const;
  // The boundary point at t on the edge; true when one was found.
  virtual bool EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const;
  // The surface point closest to p within tol; true when the record holds
  // a position.
  virtual bool ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const;
  // The same, its searches watched by a debug context (null: ClosestPoint).
  // By default ClosestPoint: a point found in closed form has no steps.
  virtual bool ClosestPointWatched(SurFootPnt& out, const Vec& p, double tol,
                                   const IterDebugCtx* debug) const;
  // The ray's hit: its parameter and the record; a ray that misses the
  // surface's plane writes nothing. Callers read only the outputs.
  virtual bool IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                            double tol) const;
  // A random point of the surface from the shared random sequence
  // (RandomPair): moved by a non-zero offset (dist |offset|), else on the
  // surface (dist 0). With retry, kinds whose draw may miss the region draw
  // again until the point lies inside or on the boundary (kind 0 or 2), or
  // give up with kind 1. By default nothing is written.
  virtual void RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const;

  // --- shared routines
  // The edge segment list, built when empty.
  static const Container<Seg>& GetEdgeSegs(const Surface& s);
  // The surface's plane: at the start ray with the normal, or else through
  // the first point, the point farthest from it and the point farthest from
  // the chord between them. False, out untouched, when the points span no
  // plane or there are none.
  static bool GetPlane(const Surface& s, Frame& out);
  // Every loop has an edge; a loop of one edge is closed, a loop of two is
  // not two straight edges. False without loops.
  static bool CheckLoops(const Surface& s);
  // The next two numbers of the geometry kernel's random sequence, r1
  // first, each in [0, 1).
  static void RandomPair(double& r1, double& r2);

  // One segment per edge in running order; empty until asked for.
  mutable Container<Seg> edgSegs;

 private:
  // Index of the edge in the running order, or -1.
  std::int32_t RunningIndex(const EdgTopo& edge) const;
};

// Joins two references to one model point: two free ones meet at their
// midpoint under the counter's next number (kind 3), a free one takes a
// point new to the edit (kind 0 or 3), two kind-3 numbers become one new
// number. False, both unchanged, when they are the same point already or
// cannot be joined.
bool JoinPointRefs(NewPntCnt& counter, PRef<double>& a, PRef<double>& b);

// Links the division points points[0..n] of edge `edge` (n its division
// count, in the edge's own direction) with its group's pieces: the first
// surface of the group makes the pieces from the points, every surface joins
// its points to the pieces' ends. False for an edge without a group or a
// group without a list.
bool ShareDividedEdge(PRef<double>* const* points, NewPntCnt& counter, Surface::PieceLists& pieces,
                      const Surface::EdgeGroups& groups, const Surface::DivCounts& counts,
                      std::int32_t edge);

// The division count of an edge in running order: 1 when the table holds
// none, and never below 1.
std::int32_t DivisionCount(const Surface::DivCounts& counts, std::int32_t edge);
