#pragma once
// The curve element: an ordered chain of segments (lines, B-splines,
// rational B-splines) with a closed flag. Consecutive segments share their
// joint: the last reference of one and the first of the next name one model
// point, and in a closed chain the last segment's end names the first
// segment's start.
//
// For the element interface a curve has one loop (0) whose edges are the
// segments; a cursor's point index is the control point within its segment.
//
// Stream body after the element header: int32 segment count, then per
// segment its int32 kind (0 line, 1 B-spline, 2 rational) and its body. The
// reader refuses, before reserving anything, a count the rest of the stream
// cannot hold, and, before positions are fetched, a reference whose index is
// below -1 or not below the model's point count or whose own UV range does
// not fit the model's entries.
//
// Owns its segments. closed is a stored fact: operations that rebuild the
// chain set it (UpdateFlags, Read), builders set it directly.
#include <cstdint>

#include "element/BaseCurve.h"
#include "geom/Seg3.h"

template <class T>
class CSys;
struct AxisPlane;

class NurbsCurve : public BaseCurve {
 public:
  // Takes every segment of segs in order (their slots become null); the
  // list grows by segs' count at a time. The box is the union of theirs.
  NurbsCurve(Nurbs* owner, Container<Seg>& segs, bool closed);
  explicit NurbsCurve(Nurbs* owner = nullptr) : BaseCurve(owner) {}
  ~NurbsCurve() override;

  // The least bytes a stored segment takes: its kind and a line of two
  // 12-byte ends.
  static constexpr std::uint64_t kMinSegmentBytes = 28;

  // The element's points, shared segment ends once, appended to out: their
  // x and y without a plane, else their coordinates in the plane.
  static void PlanarPoints(const Element& e, DynamicArray<Vec2<double>>& out,
                           const CSys<double>* plane);
  static void PlanarPoints(const Element& e, DynamicArray<Vec2<double>>& out, AxisPlane plane);

  // --- polylines (NurbsCurvePolyline.cpp): a line per consecutive pair of
  // entries, and one back to the first when closed (n - 1 lines open, n
  // closed; none for no entry or one open). The segments are appended, the
  // list growing by n at once, and the box follows.
  // Ends on the owner's model points, positions from its table.
  void InitPolyline(const DynamicArray<std::int32_t>& indices, bool closed);
  // Free ends at the positions.
  void SetPolyline(const VectorArray<Vec3<double>>& points, bool closed);

  // --- making elements
  Element* New(Nurbs* owner) const override;
  Element* NewCopy(Nurbs* owner) const override;
  Element* NumberPoints(NewPntCnt& counter) override;
  Element* Clone(Nurbs* owner) const override;
  Element* NewToLocal(Nurbs* owner, const Frame& frame, int mode) const override;
  Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const override;
  // Appends clones of other's segments after this curve's own.
  void CopyFrom(const Element& other) override;

  // --- edits (NurbsCurveEdit.cpp): new curves of the owner, this one unchanged
  Element* NewWithoutPoints(Nurbs* owner, const Flags& pointFlags) const override;
  Container<Element>* SplitAtPoints(Nurbs* owner, DynamicArray<std::int32_t>& origins,
                                    const Flags& pointFlags) const override;
  Container<BaseCurve>* DeleteSegments(Nurbs* owner, const Flags& segFlags,
                                       const DynamicArray<std::int32_t>* equiv) const override;
  BaseCurve* DivideSegments(Nurbs* owner, NewPntCnt& counter,
                            const DynamicArray<std::int32_t>& counts, double) const override;
  BaseCurve* Minimize(Nurbs* owner, DynamicArray<std::int32_t>& pointFlags,
                      DynamicArray<KnotTopo<double>>* log, double angleTol,
                      double knotTol) const override;
  BaseCurve* OffsetPoints(Nurbs* owner, NewPntCnt& counter, const DynamicArray<std::int32_t>& marks,
                          std::int32_t sides, bool extend, double d) const override;

  // --- bounds and geometry changes
  void ResetBounds() override;
  void UpdateFlags() override;
  void Update() override;
  void UpdateBox() override;
  void UpdateBubble(int kind) override;
  void RemapPoints(Remap& remap) override;
  Ref* EditPointRef(const PntTopo& at) override;
  void LinkPoints() override;
  // Removes the edge's segment (its slot stays null until Compact); side 1
  // hands its first reference to the next segment's start, side 2 its last
  // to the previous segment's end, 0 neither. False for another code or an
  // edge the chain does not hold.
  bool LinkEdgeEnd(const EdgSide& end) override;
  void Compact() override;
  void ToLocal(const Frame& frame) override;
  void Transform(const Frame& matrix) override;
  void NormalizeParams() override;
  void NormalizeEdgeParams(const EdgTopo& edge) override;

  // --- cursors
  bool NextPoint(PntTopo& at) const override;
  bool NextUniquePoint(PntTopo& at) const override;
  bool NextEdgeUniquePoint(PntTopo& at) const override;
  bool NextEdgePoint(PntTopo& at) const override;
  bool PrevEdgePoint(PntTopo& at) const override;
  bool NextBoundaryPoint(PntTopo& at) const override;
  bool PrevBoundaryPoint(PntTopo& at) const override;
  bool NextBoundaryUniquePoint(PntTopo& at) const override;
  // Each distinct model point once: a joint with the segment it starts, a
  // periodic segment without its wrapped points.
  bool NextLoopPoint(PntTopo& at) const override;
  bool NextSurfacePoint(PntTopo& at) const override;
  bool NextEdge(EdgTopo& edge) const override;
  bool PrevEdge(EdgTopo& edge) const override;

  // --- evaluation
  std::int32_t PointCount() const override;
  // The curve point at the control point's Greville parameter.
  void GetPointPos(Vec& out, const PntTopo& at) const override;
  Seg* NewEdgeSeg(const EdgTopo& edge) const override;
  Seg* NewEdgeSegDir(const EdgSide& edge) const override;
  Seg* NewPickedEdgeSeg(const GeomPick& pick) const override;
  double PointParam(const PntTopo& at) const override;
  void EdgeParamRange(const EdgTopo& edge, double& start, double& end) const override;
  bool EvalEdgeDir(Vec& point, Vec& tangent, const EdgSide& edge, double t) const override;
  // The code, as a parameter of the segment.
  void EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge, std::int32_t code) const override;
  bool PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const override;
  bool EdgeInwardDir(Vec& point, Vec& dir, Vec* normal, const EdgTopo& edge) const override;
  void GetCenter(Vec& out) const override;

  // --- picking
  // Control points (kind bit 0x20000 asked), then the nearest parameter of
  // each segment (0x1000 or 0x80 asked) within the radius; hits are records
  // of CurPick, points with the largest double as parameter, segment hits
  // with point -1. Only reads the curve (segments build their range trees
  // on first use) and appends to picks.
  Interval Pick(Container<EventPick>& picks, const Event<double>& event, std::uint32_t* kinds,
                std::int32_t elemI, double radius) const override;
  GeomPick* NewPick(std::int32_t elemI) const override;
  GeomPick* NewEdgePick(const EdgTopo& edge) const override;

  // --- questions
  bool HasWinding() const override { return false; }
  bool IsSharedEndPoint(const PntTopo& at) const override;
  bool IsEdgePeriodic(const EdgTopo& edge) const override;
  bool IsEdgeClosed(const EdgTopo& edge) const override;
  bool IsEdgeCurved(const EdgTopo& edge) const override;
  bool IsClosed() const override { return closed; }
  bool IsEqual(const Element& other) const override;
  // The element's check, then every segment must be uncollapsed; false
  // without segments.
  bool CheckPointRefs() const override;
  bool IsLinked() const override;

  // --- stream body
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // --- drawing
  void Draw(Viewport& vpt, int colour, const Frame* transform) const override;
  void DrawIsoPoints(Viewport& vpt, int colour, int size, const Frame* transform) const override;
  void DrawHull(Viewport& vpt, int colour, int size) const override;
  void DrawHullLines(Viewport& vpt, int spacing, int marker, int colour,
                     const Frame* transform) const override;
  void DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                const Frame* transform) const override;
  void DrawEdgeHull(Viewport& vpt, const EdgTopo& edge, int colour) const override;
  void DrawEdgeStyled(Viewport& vpt, const KnotTopo<double>& at, const char* text,
                      std::int32_t count, double length, int colour) const override;
  void DrawEdgeKnots(Viewport& vpt, const EdgTopo& edge, int colour, double size,
                     const Frame* transform) const override;
  void DrawEdgeKnotValues(Viewport& vpt, const EdgTopo& edge, int offset, int colour,
                          const Frame* transform) const override;
  // Per segment: a two-point segment its first point, any other its samples
  // without the closing one; each point with the pair to the next. A closed
  // chain's last pair closes on this call's first point, an open chain ends
  // on its last control point. Steps below 0 count as 0.
  void AppendPolyline(DynamicArray<Vec3<float>>& points, DynamicArray<std::int32_t>& pairs,
                      std::int32_t steps) const override;
  void CountPolyline(std::int32_t& pointCount, std::int32_t& pairCount,
                     std::int32_t steps) const override;
  void WriteLog(const char* name, std::int32_t index) const override;

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypeNurbsCurve; }
  std::uint32_t GetKindBit() const override { return 2; }
  std::uint32_t GetClassMask() const override { return 128; }
  std::int32_t GetWinding() const override { return -1; }

  // --- references and edges
  std::int32_t GetPointIndex(const PntTopo& at) const override;
  const Ref* GetPointRef(const PntTopo& at) const override;
  Ref* GetPointRefMut(const PntTopo& at) override;
  PRefPair<const Ref> GetPointRefs(const PntTopo& at) const override;
  PRefPair<Ref> GetPointRefsMut(const PntTopo& at) override;
  std::int32_t EdgeCount(std::int32_t loopI) const override;
  std::int32_t EdgePointCount(const EdgTopo& edge) const override;
  std::int32_t EdgeUniquePointCount(const EdgTopo& edge) const override;
  std::int32_t EdgeDegree(const EdgTopo& edge) const override;
  const Seg* GetEdgeSegAt(const PntTopo& at) const override;
  const Seg* GetEdgeSeg(const EdgTopo& edge) const override;
  Seg* GetEdgeSegMut(const EdgTopo& edge) override;
  std::int32_t LoopCount() const override { return 1; }

  // --- curve operations
  std::int32_t AppendSegment(Seg* seg, std::int32_t step) override;
  BaseCurve* Reverse() override;
  void ReverseInPlace() override;
  bool GetTwinPoint(std::int32_t out[2], std::int32_t segI, std::int32_t pntI,
                    bool wrap) const override;
  bool DetectClosed() const override;
  Vec& EvalSegment(Vec& out, std::int32_t segI, double t) const override;
  bool GetPlaneNormal(Vec& out, double& length) const override;
  bool GetPlaneFrame(Frame& out) const override;
  // Whether GetPlaneFrame finds a plane (not for a straight chain).
  bool IsPlanar() const override;
  std::int32_t GetSegmentCount() const override { return segments.GetCount(); }
  const Container<Seg>& GetSegments() const override { return segments; }
  Container<Seg>& EditSegments() override { return segments; }

  bool closed = false;
  Container<Seg> segments;

 private:
  // Segment i, or null for an index the chain does not hold.
  const Seg* SegAt(std::int32_t i) const {
    return i >= 0 && i < segments.GetCount() ? segments[i] : nullptr;
  }
  Seg* SegAt(std::int32_t i) { return i >= 0 && i < segments.GetCount() ? segments[i] : nullptr; }
  // Points a loop walk visits on segment i.
  std::int32_t LoopPoints(std::int32_t i) const;
  // The twin pair at a cursor, as indices: {seg, pnt} of the reference and
  // of its twin ({-1, -1} none).
  bool TwinAt(const PntTopo& at, std::int32_t ref[2], std::int32_t twin[2]) const;
  // A copy of the owner with every segment mapped into the frame (toLocal)
  // or out of it; null when a segment cannot be mapped in that mode.
  NurbsCurve* NewMapped(Nurbs* owner, const Frame& frame, int mode, bool toLocal) const;
  // The header fields and closed of another curve.
  void CopyHeaderOf(const NurbsCurve& other);
};

// The rectangle a by b centred on the origin in the plane of axis view row
// (0 right, 1 top, 2 back, 3 left, 4 bottom, 5 front): four lines between
// free corners, closed. Null for a side below 1e-10 or another row.
NurbsCurve* MakeCenteredRectCurve(Nurbs* owner, int row, double a, double b);
