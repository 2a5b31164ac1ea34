#pragma once
// The element: every curve and surface of a model is one. The abstract base
// holds what all kinds share (owner model, ids, material, attribute, bounds,
// UV remap) and the one interface through which the model, the operations,
// drawing, picking and snapping treat every kind alike: cursors over control
// points and edges, copies, edits, evaluation, drawing, picking, the stream
// body.
//
// Life cycle: an element is made empty (New, by the model reader through its
// type id, or by a kind's constructor), filled, and owned by one model, which
// deletes it. The element owns its UV remap and nothing of the model; its
// point references index the model's points table and UV entries.
//
// Answers: New*, Clone and the other makers give a new object that the
// caller owns; null means the kind does not make one (callers test for it,
// never an error code). Operations that do not apply to a kind answer null or
// false.
//
// Threads: reading operations (cursors, evaluation, bounds, Pick) touch only
// the element and the caller's cursor, and run on several threads at once on
// an unchanged model; a kind whose caches build on first use is queried by
// one thread at a time.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "cell/EdgSide.h"
#include "cell/EdgTopo.h"
#include "cell/GridPntTopo.h"
#include "cell/PntTopo.h"
#include "element/ElemRemapUv.h"
#include "geom/Box3.h"
#include "geom/Bubble3.h"
#include "geom/KnotTopo.h"
#include "geom/Points.h"

class EventPick;
class GeomPick;
class MemReader;
class MemWriter;
class NewPntCnt;
class Nurbs;
class Remap;
template <class C>
class DynamicString;
template <class T>
class CSys;
template <class T>
class Event;
template <class T>
class PRef;
template <class T>
class Seg3;
template <class T>
class Vpt;

// The reference at a cursor and, where the same point is stored a second
// time (a wrapped twin), that twin; either may be null.
template <class R>
struct PRefPair {
  R* ref;
  R* twin;
};

// Element type ids, also written before each element in the model stream.
enum ElemTypeIds : std::int32_t {
  kTypeNurbsCurve = 1,
  kTypeTriangle = 2,
  kTypeQuad = 3,
  kTypePolygonIsland = 4,
  kTypeCurSurface = 5,
  kTypeBezierSurface = 6,
  kTypeNurbsSurface = 7,
};

// Flat faces: triangle, quad, polygon island and curve-bounded face.
inline constexpr bool IsFlatType(std::int32_t t) {
  return t >= kTypeTriangle && t <= kTypeCurSurface;
}
// Freeform surfaces: the polynomial and the rational grid.
inline constexpr bool IsFreeformType(std::int32_t t) {
  return t == kTypeBezierSurface || t == kTypeNurbsSurface;
}

// Kind bits (1 << type id) of every surface kind, triangle to rational.
inline constexpr std::uint32_t kSurfaceKindBits = 0xFC;

// The file version from which the element header carries the attribute.
inline constexpr double kAttrSinceVersion = 2018.494;

class Element {
 public:
  using Vec = Vec3<double>;
  using Seg = Seg3<double>;
  using Ref = PRef<double>;
  using Frame = CSys<double>;
  using Viewport = Vpt<double>;
  using Flags = DynamicArray<std::uint8_t>;

  explicit Element(Nurbs* owner = nullptr) : nurbs(owner) {}
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  virtual ~Element();

  // --- making elements ---------------------------------------------------
  // A new empty element of this kind in owner (ids -1, bounds empty).
  virtual Element* New(Nurbs* owner) const;
  // The same, keeping this element's id.
  virtual Element* NewCopy(Nurbs* owner) const;
  // Every reference without a model point takes the counter's next number
  // and kind 3. Answers the element.
  virtual Element* NumberPoints(NewPntCnt& counter);
  virtual void BuildKnotIso(std::int32_t samplesPerSpan);
  // Same kind and data in owner; the bubble starts empty, no UV remap.
  virtual Element* Clone(Nurbs* owner) const = 0;
  // A copy without the control points whose model point is flagged (one
  // byte per model point, non-zero = remove).
  virtual Element* NewWithoutPoints(Nurbs* owner, const Flags& pointFlags) const = 0;
  // The pieces cut at the flagged model points; origins receives the source
  // indices of the cut points.
  virtual Container<Element>* SplitAtPoints(Nurbs* owner, DynamicArray<std::int32_t>& origins,
                                            const Flags& pointFlags) const = 0;
  virtual Element* NewToLocal(Nurbs* owner, const Frame& frame, int mode) const;
  // Control points mapped from the frame to the world; mode 1 keeps point
  // ids and UV ranges, any other mode only the positions.
  virtual Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const = 0;
  // Takes id, matI, attr, srcI, the box with its valid flag and the kind's
  // data from an element of the same kind.
  virtual void CopyFrom(const Element& other) = 0;

  // --- bounds and geometry changes ---------------------------------------
  // Box invalid, bubble empty.
  virtual void ResetBounds();
  virtual void UpdateFlags();
  // After a change of geometry: new bounds, derived caches dropped.
  virtual void Update() = 0;
  // The box from the control points, valid.
  virtual void UpdateBox() = 0;
  // The bubble from the box: kinds 6 and 7 a sphere (stored as 6), 0 to 5 a
  // disc in that axis view's plane.
  virtual void UpdateBubble(int kind);
  virtual void RemapPoints(Remap& remap) = 0;
  virtual Ref* EditPointRef(const PntTopo& at);
  virtual void LinkPoints();
  virtual void SnapIsoToKnots();
  // Curves: removes the edge's segment and relinks its neighbours by the end
  // code in the side field.
  virtual bool LinkEdgeEnd(const EdgSide& end) = 0;
  virtual void Compact() = 0;
  virtual void ToLocal(const Frame& frame);
  // Maps the control points by the 4x3 matrix, laid out as a frame.
  virtual void Transform(const Frame& matrix);
  // Every point reference, walked once through the point cursor, replaced by
  // its image out of the frame (origin + x · X + y · Y + z · Z); with refresh
  // the element then recomputes its bounds. An element without points is
  // left alone.
  void FromCSys(const Frame& frame, bool refresh);
  virtual void NormalizeParams() = 0;
  virtual void NormalizeEdgeParams(const EdgTopo& edge) = 0;

  // --- cursors: false and back to the start after the last ---------------
  virtual bool NextPoint(PntTopo& at) const = 0;
  virtual bool NextUniquePoint(PntTopo& at) const;
  virtual bool NextEdgeUniquePoint(PntTopo& at) const = 0;
  virtual bool NextEdgePoint(PntTopo& at) const = 0;
  virtual bool PrevEdgePoint(PntTopo& at) const = 0;
  // PrevEdgePoint when direction is non-zero, else NextEdgePoint.
  virtual bool StepEdgePoint(PntTopo& at, int direction) const;
  virtual bool NextBoundaryPoint(PntTopo& at) const = 0;
  virtual bool PrevBoundaryPoint(PntTopo& at) const = 0;
  // NextBoundaryPoint when the kind has a winding and side equals it, else
  // PrevBoundaryPoint.
  virtual bool StepBoundaryPoint(PntTopo& at, int side) const;
  virtual bool NextBoundaryUniquePoint(PntTopo& at) const = 0;
  virtual bool NextLoopPoint(PntTopo& at) const = 0;
  virtual bool NextSurfacePoint(PntTopo& at) const = 0;
  virtual bool NextEdge(EdgTopo& edge) const = 0;
  virtual bool PrevEdge(EdgTopo& edge) const = 0;
  // NextEdge when the winding is 1, else PrevEdge.
  virtual bool StepEdge(EdgTopo& edge) const;
  virtual bool NextLoopEdge(EdgTopo& edge) const;
  virtual bool PrevLoopEdge(EdgTopo& edge) const;

  // --- evaluation ----------------------------------------------------------
  // Control points; curves count a joint of two segments twice.
  virtual std::int32_t PointCount() const = 0;
  virtual void GetPointPos(Vec& out, const PntTopo& at) const = 0;
  virtual Seg* NewEdgeSeg(const EdgTopo& edge) const = 0;
  virtual Seg* NewEdgeSegDir(const EdgSide& edge) const = 0;
  virtual Seg* NewPickedEdgeSeg(const GeomPick& pick) const = 0;
  virtual double PointParam(const PntTopo& at) const = 0;
  virtual void EdgeParamRange(const EdgTopo& edge, double& start, double& end) const = 0;
  // Point and tangent at t; a side other than the winding mirrors t within
  // the range and reverses the tangent.
  virtual bool EvalEdgeDir(Vec& point, Vec& tangent, const EdgSide& edge, double t) const;
  virtual void EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const = 0;
  virtual bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const = 0;
  virtual bool EdgeInwardDir(Vec& point, Vec& dir, Vec* normal, const EdgTopo& edge) const = 0;
  virtual bool PointInwardDir(Vec& point, Vec& dir, Vec* normal, const PntTopo& at) const;
  // The length of the edge's segment; 0 when the kind gives no segment.
  virtual double EdgeLength(const EdgTopo& edge) const;
  virtual double EdgeLengthEstimate(const EdgTopo& edge) const;
  // One byte per edge, loops in order, 1 for each collapsed edge; the array
  // (passed empty) stays empty and the answer is false when none collapses.
  virtual bool FindCollapsedEdges(Flags& perEdge) const;
  virtual void GetCenter(Vec& out) const = 0;
  // The UV remap of this element as the source of an edit, answering
  // mapCount UV maps.
  virtual ElemRemapUv* NewRemapUv(std::int32_t mapCount) const;

  // --- picking -------------------------------------------------------------
  // Appends a pick record for each part of the element the event reaches
  // within the radius, of the kinds the call's word allows; gives the first
  // new index and the number added.
  virtual Interval Pick(Container<EventPick>& picks, const Event<double>& event,
                        std::uint32_t* kinds, std::int32_t elemI, double radius) const;
  virtual GeomPick* NewPick(std::int32_t elemI) const = 0;
  virtual GeomPick* NewEdgePick(const EdgTopo& edge) const = 0;

  // --- questions -----------------------------------------------------------
  // attr in 0 to 12.
  virtual bool HasValidAttribute() const;
  virtual bool QueryFlag() const;
  virtual bool HasWinding() const = 0;
  // Loop 0 has an edge, and that edge has points.
  virtual bool HasPoints() const;
  virtual bool IsSharedEndPoint(const PntTopo& at) const;
  virtual bool IsEdgePeriodic(const EdgTopo& edge) const = 0;
  virtual bool IsEdgeClosed(const EdgTopo& edge) const = 0;
  virtual bool IsEdgeCurved(const EdgTopo& edge) const = 0;
  // Every point of the edge is one model point.
  virtual bool IsEdgeCollapsed(const EdgTopo& edge) const;
  virtual bool IsEdgeWrapped(const EdgTopo& edge) const;
  virtual bool IsClosed() const;
  // Whether the element lies in a plane it can name (false by default).
  virtual bool IsPlanar() const;
  virtual bool IsEqual(const Element& other) const;
  // The point references fit the model's points table and UV entries.
  virtual bool CheckPointRefs() const;
  virtual bool IsLinked() const;

  // --- stream body ---------------------------------------------------------
  // The element header: int32 matI, then int32 attr (read from version
  // 2018.494 on, always written). False at the first short read or failed
  // write.
  virtual bool Read(MemReader& reader, double version);
  virtual bool Write(MemWriter& writer) const;

  // --- drawing (colours are the viewport's colour indices) -----------------
  virtual void Draw(Viewport& vpt, int colour, const Frame* transform) const;
  virtual void DrawIsoPoints(Viewport& vpt, int colour, int size, const Frame* transform) const;
  virtual void DrawHull(Viewport& vpt, int colour, int size) const;
  // Screen lines between control points: spacing and marker code as the
  // viewport's dotted lines take them.
  virtual void DrawHullLines(Viewport& vpt, int spacing, int marker, int colour,
                             const Frame* transform) const;
  virtual void DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                        const Frame* transform) const = 0;
  virtual void DrawEdgeHull(Viewport& vpt, const EdgTopo& edge, int colour) const;
  // A mark of length pixels at the record's knot (at its parameter when the
  // knot index is negative), with an optional count label.
  virtual void DrawEdgeStyled(Viewport& vpt, const KnotTopo<double>& at, const char* text,
                              std::int32_t count, double length, int colour) const = 0;
  virtual void DrawEdgeKnots(Viewport& vpt, const EdgTopo& edge, int colour, double size,
                             const Frame* transform) const;
  virtual void DrawEdgeKnotValues(Viewport& vpt, const EdgTopo& edge, int offset, int colour,
                                  const Frame* transform) const;
  virtual void DrawIsoCurves(Viewport& vpt, double pixels, int colour) const;
  // Tessellation for output: float triples, and point indices two at a time
  // (one line per pair), into lists reserved from CountPolyline.
  virtual void AppendPolyline(DynamicArray<Vec3<float>>& points, DynamicArray<std::int32_t>& pairs,
                              std::int32_t steps) const;
  // Adds what AppendPolyline appends to the two counts.
  virtual void CountPolyline(std::int32_t& pointCount, std::int32_t& pairCount,
                             std::int32_t steps) const;
  // The element's block on the log called name, index its position in the
  // model: a rule of 70 "-", then the kind's lines.
  virtual void WriteLog(const char* name, std::int32_t index) const = 0;

  // --- kind constants ------------------------------------------------------
  virtual std::int32_t GetTypeId() const = 0;
  virtual std::uint32_t GetKindBit() const = 0;
  virtual std::uint32_t GetClassMask() const = 0;
  virtual std::int32_t GetWinding() const = 0;
  virtual std::int32_t GetAttribute() const;

  // --- references and edges ------------------------------------------------
  virtual std::int32_t GetPointIndex(const PntTopo& at) const = 0;
  virtual const Ref* GetPointRef(const PntTopo& at) const = 0;
  virtual Ref* GetPointRefMut(const PntTopo& at) = 0;
  virtual PRefPair<const Ref> GetPointRefs(const PntTopo& at) const;
  virtual PRefPair<Ref> GetPointRefsMut(const PntTopo& at);
  virtual std::int32_t EdgeCount(std::int32_t loopI) const = 0;
  virtual std::int32_t EdgePointCount(const EdgTopo& edge) const = 0;
  virtual std::int32_t EdgeUniquePointCount(const EdgTopo& edge) const = 0;
  virtual std::int32_t EdgeDegree(const EdgTopo& edge) const = 0;
  // The segments themselves, not copies.
  virtual const Seg* GetEdgeSegAt(const PntTopo& at) const = 0;
  virtual const Seg* GetEdgeSeg(const EdgTopo& edge) const = 0;
  virtual Seg* GetEdgeSegMut(const EdgTopo& edge);
  virtual std::int32_t LoopCount() const = 0;

  // Owner model, not owned.
  Nurbs* nurbs = nullptr;
  std::int32_t id = -1;
  // Index into the model's material names.
  std::int32_t matI = -1;
  // 0 to 12 when set.
  std::int32_t attr = -1;
  // The element of the source model whose UV data this one inherits.
  std::int32_t srcI = -1;
  Box3<double> box;
  Bubble3<double> bubble;
  // Made by the last edit's renumbering.
  SObject<ElemRemapUv> remapUv;
};

// A reference a stored body may carry: a model point of the model's table or
// free (-1), with an own UV range inside the model's UV entries.
bool RefFitsModel(const PRef<double>& ref, const Nurbs* model);
// Reads a stored reference (int32 point index, UV first, UV count) as a free
// reference (kind -1), refused unless RefFitsModel holds.
bool ReadModelRef(MemReader& reader, PRef<double>& ref, const Nurbs* model);

// Calls visit(ref) for every point reference of the element, its whole
// control grid for the freeform kinds and a stored twin included.
template <class Visit>
void ForEachPointRef(Element& e, Visit visit) {
  GridPntTopo at;
  do {
    PRefPair<PRef<double>> refs = e.GetPointRefsMut(at);
    if (refs.ref != nullptr) visit(*refs.ref);
    if (refs.twin != nullptr) visit(*refs.twin);
  } while (e.NextPoint(at));
}

// Calls visit(ref) once for every reference the element holds: the walk
// meets a curve's shared end point once per segment, each time with the
// other segment's reference as its twin, so twins are left to their own turn.
template <class Visit>
void ForEachPointRefOnce(Element& e, Visit visit) {
  GridPntTopo at;
  do {
    if (PRef<double>* r = e.GetPointRefMut(at)) visit(*r);
  } while (e.NextPoint(at));
}
