/*
 * Answers the abstract operations from nested vectors of points, so that a test can see how the
 * inherited defaults use them. The walks share Step, EdgeForward and EdgeBack, and references are
 * read through GetPointRef, which checks the cursor against loops. The logging overrides append
 * their names to calls, while reads and steps count the accesses. The lines in segs are built from
 * loops and share their indices, so BuildSegs has to run again after a test edits loops.
 */
#pragma once
// A small element kind for the tests of the interface's defaults: loops of
// edges, each edge a list of control points (PntPos). It answers every
// abstract operation plainly and overrides no default. Reading a reference
// at a cursor that names no point is a test failure (and null), so a default
// that reads where there is no point shows up.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/DynamicString.h"
#include "element/Element.h"
#include "geom/CSys.h"
#include "geom/LSeg3.h"
#include "geom/PRef.h"

class TestElement : public Element {
 public:
  using Edge = std::vector<PntPos<double>>;
  using Loop = std::vector<Edge>;

  // The parameter hides the member of the same name and is moved into it. BuildSegs can run in the
  // body because it reads the member, which is filled by then.
  explicit TestElement(Nurbs* owner = nullptr, std::vector<Loop> loops = {})
      : Element(owner), loops(std::move(loops)) {
    BuildSegs();
  }

  // A point of the model: the position and the reference's ids.
  static PntPos<double> P(double x, double y, double z, std::int32_t index, std::int32_t kind = -1,
                          std::int32_t uvFirst = -1, std::int32_t uvCount = 0) {
    PntPos<double> r(x, y, z);
    r.index = index;
    r.kind = kind;
    r.uvFirst = uvFirst;
    r.uvCount = uvCount;
    return r;
  }

  // One line per edge, from its first to its last point.
  void BuildSegs() {
    segs.clear();
    for (const Loop& loop : loops) {
      // An empty loop still gets its row, so segs[i][j] belongs to loops[i][j].
      segs.emplace_back();
      for (const Edge& e : loop) {
        Vec a{0, 0, 0}, b{0, 0, 0};
        // front and back are undefined on an empty vector. An edge without points keeps both ends
        // at the origin and still takes its place in the row.
        if (!e.empty()) a = e.front().pos, b = e.back().pos;
        segs.back().emplace_back(new LSeg3<double>(a, b));
      }
    }
  }

  // The loop index is tested before it is used to reach the loop's edges. elemI plays no part in
  // the check.
  bool ValidEdge(const EdgTopo& e) const {
    return e.loopI >= 0 && e.loopI < static_cast<int>(loops.size()) && e.edgI >= 0 &&
           e.edgI < static_cast<int>(loops[e.loopI].size());
  }
  // The edge test comes first because the size lookup indexes both vectors. An empty edge has no
  // valid point, not even 0.
  bool ValidPoint(const PntTopo& c) const {
    return ValidEdge(EdgTopo{c.elemI, c.loopI, c.edgI}) && c.pntI >= 0 &&
           c.pntI < static_cast<int>(loops[c.loopI][c.edgI].size());
  }
  // An edge out of range counts as having no points, so the walks can ask without checking first.
  std::int32_t Size(const EdgTopo& e) const {
    return ValidEdge(e) ? static_cast<std::int32_t>(loops[e.loopI][e.edgI].size()) : 0;
  }

  // The walks of every cursor: along the edge, then the following edges and
  // loops; back to the first point and false after the last.
  bool Step(PntTopo& c, bool forward) const {
    // Counts each call, including those that return false.
    ++steps;
    if (forward) {
      if (c.pntI + 1 < Size(EdgTopo{c.elemI, c.loopI, c.edgI})) return ++c.pntI, true;
      // The search moves a copy, so c stays put until an edge with points is found. With edges of
      // 2, 0 and 3 points, the step from edge 0, point 1 lands on edge 2, point 0.
      EdgTopo e{c.elemI, c.loopI, c.edgI};
      while (EdgeForward(e)) {
        if (Size(e) > 0) return c.loopI = e.loopI, c.edgI = e.edgI, c.pntI = 0, true;
      }
      c.loopI = 0, c.edgI = 0, c.pntI = 0;
      return false;
    }
    if (c.pntI > 0) return --c.pntI, true;
    EdgTopo e{c.elemI, c.loopI, c.edgI};
    while (EdgeBack(e)) {
      if (Size(e) > 0) return c.loopI = e.loopI, c.edgI = e.edgI, c.pntI = Size(e) - 1, true;
    }
    // The failed EdgeBack has already wrapped e to the last edge of the last loop that has edges,
    // so the cursor ends on that edge's last point.
    c.loopI = e.loopI, c.edgI = e.edgI, c.pntI = Size(e) > 0 ? Size(e) - 1 : 0;
    return false;
  }

  Element* Clone(Nurbs*) const override { return nullptr; }
  Element* NewWithoutPoints(Nurbs*, const Flags&) const override { return nullptr; }
  Container<Element>* SplitAtPoints(Nurbs*, DynamicArray<std::int32_t>&,
                                    const Flags&) const override {
    return nullptr;
  }
  Element* NewTransformed(Nurbs*, const Frame&, int) const override { return nullptr; }
  void CopyFrom(const Element&) override {}
  void Update() override {}
  void UpdateBox() override {
    for (const Loop& l : loops)
      for (const Edge& e : l)
        for (const PntPos<double>& r : e) box.Add(r.pos);
  }
  void RemapPoints(Remap&) override {}
  bool LinkEdgeEnd(const EdgSide&) override { return false; }
  void Compact() override {}
  void NormalizeParams() override {}
  void NormalizeEdgeParams(const EdgTopo&) override {}

  bool NextPoint(PntTopo& c) const override {
    // The trailing space separates the names, so a test can compare the whole sequence as one
    // string.
    calls += "NextPoint ";
    return Step(c, true);
  }
  bool NextEdgeUniquePoint(PntTopo& c) const override {
    // Stops at the unique count instead of the size. With uniqueCount 2 on an edge of three
    // points, the step from point 1 goes back to 0 and returns false.
    if (c.pntI + 1 < EdgeUniquePointCount(EdgTopo{c.elemI, c.loopI, c.edgI})) return ++c.pntI, true;
    c.pntI = 0;
    return false;
  }
  bool NextEdgePoint(PntTopo& c) const override {
    calls += "NextEdgePoint ";
    // Stays on its edge, unlike Step: after the last point it returns to point 0 of the same edge.
    if (c.pntI + 1 < Size(EdgTopo{c.elemI, c.loopI, c.edgI})) return ++c.pntI, true;
    c.pntI = 0;
    return false;
  }
  bool PrevEdgePoint(PntTopo& c) const override {
    calls += "PrevEdgePoint ";
    if (c.pntI > 0) return --c.pntI, true;
    // Wraps within the edge. With three points, a step back from 0 leaves the cursor on 2 and
    // returns false.
    c.pntI = Size(EdgTopo{c.elemI, c.loopI, c.edgI}) - 1;
    return false;
  }
  bool NextBoundaryPoint(PntTopo& c) const override {
    calls += "NextBoundaryPoint ";
    return Step(c, true);
  }
  bool PrevBoundaryPoint(PntTopo& c) const override {
    calls += "PrevBoundaryPoint ";
    return Step(c, false);
  }
  // Not logged in calls, but still counted in steps.
  bool NextBoundaryUniquePoint(PntTopo& c) const override { return Step(c, true); }
  bool NextLoopPoint(PntTopo& c) const override { return Step(c, true); }
  bool NextSurfacePoint(PntTopo&) const override { return false; }
  bool NextEdge(EdgTopo& e) const override {
    calls += "NextEdge ";
    // The walk itself is in EdgeForward, which Step uses directly, so a point walk adds no
    // NextEdge to the log.
    return EdgeForward(e);
  }
  bool PrevEdge(EdgTopo& e) const override {
    calls += "PrevEdge ";
    return EdgeBack(e);
  }
  bool EdgeForward(EdgTopo& e) const {
    if (ValidEdge(EdgTopo{e.elemI, e.loopI, e.edgI + 1})) return ++e.edgI, true;
    // Loops without edges are passed over. After the last edge the cursor returns to loop 0, edge
    // 0 with false.
    for (int l = e.loopI + 1; l < static_cast<int>(loops.size()); ++l)
      if (!loops[l].empty()) return e.loopI = l, e.edgI = 0, true;
    e.loopI = 0, e.edgI = 0;
    return false;
  }
  bool EdgeBack(EdgTopo& e) const {
    if (e.edgI > 0) return --e.edgI, true;
    for (int l = e.loopI - 1; l >= 0; --l)
      if (!loops[l].empty())
        return e.loopI = l, e.edgI = static_cast<std::int32_t>(loops[l].size()) - 1, true;
    // Before the first edge the cursor wraps to the last one. With loops of 2 and 3 edges, (1, 0)
    // steps to (0, 1) with true, and (0, 0) wraps to (1, 2) with false. With no edges at all it
    // stays unchanged.
    for (int l = static_cast<int>(loops.size()) - 1; l >= 0; --l)
      if (!loops[l].empty())
        return e.loopI = l, e.edgI = static_cast<std::int32_t>(loops[l].size()) - 1, false;
    return false;
  }

  std::int32_t PointCount() const override {
    std::int32_t n = 0;
    for (const Loop& l : loops)
      for (const Edge& e : l) n += static_cast<std::int32_t>(e.size());
    return n;
  }
  void GetPointPos(Vec& out, const PntTopo& c) const override {
    // A cursor without a point leaves out untouched, besides the failure GetPointRef records.
    if (const Ref* r = GetPointRef(c)) out = r->Pos();
  }
  Seg* NewEdgeSeg(const EdgTopo& e) const override {
    // Returns a clone, since segs keeps owning the stored line.
    return ValidEdge(e) ? segs[e.loopI][e.edgI]->Clone() : nullptr;
  }
  // The side's direction is ignored: both directions give the same line.
  Seg* NewEdgeSegDir(const EdgSide& e) const override { return NewEdgeSeg(e); }
  Seg* NewPickedEdgeSeg(const GeomPick&) const override { return nullptr; }
  double PointParam(const PntTopo&) const override { return 0; }
  void EdgeParamRange(const EdgTopo&, double& start, double& end) const override {
    start = 0;
    end = 1;
  }
  void EdgeFrameAt(Vec&, Vec&, const EdgTopo&, std::int32_t) const override {}
  bool PointTangent(Vec&, Vec&, const PntTopo&) const override { return false; }
  bool EdgeInwardDir(Vec&, Vec&, Vec*, const EdgTopo&) const override { return false; }
  void GetCenter(Vec& out) const override { out = {0, 0, 0}; }
  GeomPick* NewPick(std::int32_t) const override { return nullptr; }
  GeomPick* NewEdgePick(const EdgTopo&) const override { return nullptr; }
  bool HasWinding() const override { return hasWinding; }
  bool IsEdgePeriodic(const EdgTopo&) const override { return false; }
  bool IsEdgeClosed(const EdgTopo&) const override { return false; }
  bool IsEdgeCurved(const EdgTopo&) const override { return false; }
  void DrawEdge(Viewport&, const EdgTopo&, int, const char*, const Frame*) const override {}
  void DrawEdgeStyled(Viewport&, const KnotTopo<double>&, const char*, std::int32_t, double,
                      int) const override {}
  void WriteLog(const char*, std::int32_t) const override {}
  std::int32_t GetTypeId() const override { return 0; }
  std::uint32_t GetKindBit() const override { return 0; }
  std::uint32_t GetClassMask() const override { return 0; }
  std::int32_t GetWinding() const override { return winding; }
  std::int32_t GetPointIndex(const PntTopo& c) const override {
    const Ref* r = GetPointRef(c);
    return r != nullptr ? r->index : -1;
  }
  const Ref* GetPointRef(const PntTopo& c) const override {
    // Counted before the check, so failed reads are included.
    ++reads;
    if (!ValidPoint(c)) {
      // ADD_FAILURE doesn't stop the test, so callers still get the null below and have to handle
      // it.
      ADD_FAILURE() << "reference read where there is no point: loop " << c.loopI << " edge "
                    << c.edgI << " point " << c.pntI;
      return nullptr;
    }
    return &loops[c.loopI][c.edgI][c.pntI];
  }
  Ref* GetPointRefMut(const PntTopo& c) override {
    calls += "GetPointRefMut ";
    // The cast is sound because this method isn't const, so loops can be written through this
    // object. The lookup also counts as a read.
    return const_cast<Ref*>(GetPointRef(c));
  }
  std::int32_t EdgeCount(std::int32_t loopI) const override {
    return loopI >= 0 && loopI < static_cast<int>(loops.size())
               ? static_cast<std::int32_t>(loops[loopI].size())
               : 0;
  }
  std::int32_t EdgePointCount(const EdgTopo& e) const override { return Size(e); }
  // All points of an edge count as distinct unless the test says otherwise.
  std::int32_t EdgeUniquePointCount(const EdgTopo& e) const override {
    // A set count applies to every edge alike, whatever its size.
    return uniqueCount >= 0 ? uniqueCount : Size(e);
  }
  std::int32_t EdgeDegree(const EdgTopo&) const override { return 1; }
  const Seg* GetEdgeSegAt(const PntTopo& c) const override {
    return GetEdgeSeg(EdgTopo{c.elemI, c.loopI, c.edgI});
  }
  const Seg* GetEdgeSeg(const EdgTopo& e) const override {
    // The pointer stays owned by segs and dangles once BuildSegs runs again.
    return ValidEdge(e) ? segs[e.loopI][e.edgI].get() : nullptr;
  }
  std::int32_t LoopCount() const override { return static_cast<std::int32_t>(loops.size()); }

  std::vector<Loop> loops;
  std::vector<std::vector<std::unique_ptr<Seg>>> segs;
  bool hasWinding = true;
  std::int32_t winding = 1;
  // Negative means unset; 0 is a real count.
  std::int32_t uniqueCount = -1;
  // What the defaults called, and how often references were read.
  mutable std::string calls;
  // Mutable because the const overrides do the counting.
  mutable int reads = 0;
  mutable int steps = 0;
};
