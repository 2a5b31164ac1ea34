/*
 * Implements a flat polygon surface with holes. The corners of all loops lie in one array, and
 * each loop is a run of it: loop 0 is the outline, the others are holes, and edge i joins corner i
 * to the next one, wrapping at the end. Cursors, evaluation, streaming, drawing and picking reach
 * corners through these runs. Plane queries go to a 2D cache made on first use, which refers to
 * the corner and loop arrays by address. Changes to the corners must therefore be followed by
 * ClearCaches, and by UpdateBox where positions change.
 */
#include "element/PolygonIsland.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "base/BRay3.h"
#include "base/MemBlock.h"
#include "base/SMBuff.h"
#include "element/Event.h"
#include "element/EventPick.h"
#include "element/FlatRemapUv.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "element/PickFlags.h"
#include "element/ScreenPick.h"
#include "geom/CSys.h"
#include "geom/EdgeRay.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "geom/NewPntCnt.h"
#include "geom/Polygon2D.h"
#include "geom/Remap.h"
#include "geom/SegChain.h"
#include "geom/Solvers.h"

// A null loop still gets an empty run, so loop numbers match the input; null references are
// skipped. The run counts only corners that were really appended, which keeps it inside refs when
// memory runs out.
PolygonIsland::PolygonIsland(Nurbs* owner, std::int32_t id,
                             const Container<Container<Ref>>& loopRefs, std::int32_t winding)
    : LinearSurface(owner), winding(winding) {
  this->id = id;
  std::int64_t total = 0;
  for (const Container<Ref>* loop : loopRefs)
    if (loop != nullptr) total += loop->GetCount();
  // The total is summed in 64 bits and reserving is skipped when it does not fit a 32-bit count;
  // the appends below then grow the array as needed.
  if (total <= INT32_MAX) refs.Reserve(static_cast<std::int32_t>(total));
  for (const Container<Ref>* loop : loopRefs) {
    Interval run{refs.GetCount(), 0};
    if (loop != nullptr) {
      for (const Ref* r : *loop) {
        if (r == nullptr) continue;
        PntPos<double> copy;
        copy.CopyFrom(*r);
        if (!refs.Append(&copy, 1)) break;
        ++run.count;
      }
    }
    loops.Add(run, loopRefs.GetCount());
  }
  UpdateBox();
}

PolygonIsland::PolygonIsland(Nurbs* owner, std::int32_t id,
                             const ObjectArray<PntPos<double>>& flatRefs,
                             const DynamicArray<std::int32_t>& sizes, std::int32_t winding)
    : LinearSurface(owner), winding(winding) {
  this->id = id;
  refs.Reserve(flatRefs.GetCount());
  std::int32_t next = 0;
  for (const std::int32_t size : sizes) {
    Interval run{refs.GetCount(), 0};
    // The sizes cut the flat list in order: {4, 3} with 7 references gives the runs {0, 4} and {4,
    // 3}; with only 6 references the second becomes {4, 2}.
    for (std::int32_t k = 0; k < size && next < flatRefs.GetCount(); ++k, ++next) {
      PntPos<double> copy;
      copy.CopyFrom(flatRefs[next]);
      if (!refs.Append(&copy, 1)) break;
      ++run.count;
    }
    loops.Add(run, sizes.GetCount());
  }
  UpdateBox();
}

// The listed edge lines live in one raw block, so they must be taken out of the list and destroyed
// here, before the list itself is destroyed.
PolygonIsland::~PolygonIsland() {
  DropEdgeSegBlock();
}

// --- loops and corners

Interval PolygonIsland::LoopRun(std::int32_t loopI) const {
  // Gives a run that can be walked without further checks: one that leaves refs comes back with
  // count 0.
  if (loopI < 0 || loopI >= loops.GetCount()) return Interval{0, 0};
  const Interval run = loops[loopI];
  if (run.first < 0 || run.count <= 0 ||
      std::int64_t{run.first} + run.count > std::int64_t{refs.GetCount()})
    return Interval{run.first, 0};
  return run;
}

// Maps a corner number to its index in refs, wrapping both ways: in a loop of 4, corner 5 is
// corner 1 and corner -1 is corner 3. Gives -1 for an unknown or empty loop and for an index
// outside refs.
std::int32_t PolygonIsland::CornerIndex(std::int32_t loopI, std::int64_t corner) const {
  if (loopI < 0 || loopI >= loops.GetCount()) return -1;
  const Interval run = loops[loopI];
  if (run.count <= 0) return -1;
  // Most corners lie in the loop already: no division for them.
  std::int64_t k = corner;
  if (k < 0 || k >= run.count) {
    // The remainder keeps the sign of corner, so -1 % 4 is -1 and needs the count added to become
    // 3.
    k %= run.count;
    if (k < 0) k += run.count;
  }
  const std::int64_t i = run.first + k;
  return i >= 0 && i < refs.GetCount() ? static_cast<std::int32_t>(i) : -1;
}

// Compares only with the loop's count. Callers that go on to index refs with the edge's corners
// rely on the runs lying inside refs.
bool PolygonIsland::HoldsEdge(const EdgTopo& edge) const {
  return edge.loopI >= 0 && edge.loopI < loops.GetCount() && edge.edgI >= 0 &&
         edge.edgI < loops[edge.loopI].count;
}

// Searches from loopI itself, forwards with step 1 and backwards with step -1. A start outside the
// list gives -1 at once.
std::int32_t PolygonIsland::LoopWithRefs(std::int32_t loopI, int step) const {
  for (std::int32_t l = loopI; l >= 0 && l < loops.GetCount(); l += step)
    if (loops[l].count > 0) return l;
  return -1;
}

// --- making elements

Element* PolygonIsland::New(Nurbs* owner) const {
  return new PolygonIsland(owner);
}

// Takes over the id alone; Clone is the one that copies corners and loops as well.
Element* PolygonIsland::NewCopy(Nurbs* owner) const {
  auto* copy = new PolygonIsland(owner);
  copy->id = id;
  return copy;
}

Element* PolygonIsland::NumberPoints(NewPntCnt& counter) {
  for (PntPos<double>& r : refs) {
    if (r.index == -1) NumberRef(r, counter);
  }
  return this;
}

// Copies everything but the owning model, which stays the one this island was made with.
void PolygonIsland::CopyDataOf(const PolygonIsland& other) {
  id = other.id;
  matI = other.matI;
  attr = other.attr;
  srcI = other.srcI;
  box = other.box;
  winding = other.winding;
  loops.SetCount(0);
  for (const Interval& run : other.loops) loops.Add(run, other.loops.GetCount());
  refs.Copy(other.refs);
  // The caches describe the corners that were just replaced, so they have to go after the copy.
  ClearCaches();
}

Element* PolygonIsland::Clone(Nurbs* owner) const {
  auto* copy = new PolygonIsland(owner);
  copy->CopyDataOf(*this);
  return copy;
}

// Each corner is transformed from this island's reference, not from the copy's. The box that came
// with the copied data belongs to the old positions and is computed anew at the end.
Element* PolygonIsland::NewTransformed(Nurbs* owner, const Frame& frame, int mode) const {
  auto* copy = new PolygonIsland(owner);
  copy->CopyDataOf(*this);
  copy->winding = GetWinding();
  for (std::int32_t i = 0; i < refs.GetCount(); ++i)
    copy->refs[i].SetTransformed(refs[i], frame, mode);
  copy->UpdateBox();
  return copy;
}

void PolygonIsland::CopyFrom(const Element& other) {
  if (other.GetTypeId() != kTypePolygonIsland) return;
  CopyDataOf(static_cast<const PolygonIsland&>(other));
}

// --- bounds

void PolygonIsland::UpdateBox() {
  // Starts from an inverted box that the first added corner replaces. Only loop 0 widens it; with
  // fewer than three corners there the box stays inverted, although valid is 1.
  box.min = {DBL_MAX, DBL_MAX, DBL_MAX};
  box.max = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  box.valid = 1;
  if (loops.GetCount() > 0 && loops[0].count >= 3) {
    for (std::int32_t k = 0; k < loops[0].count; ++k) {
      const std::int32_t i = CornerIndex(0, k);
      if (i >= 0) box.Add(refs[i].pos);
    }
  }
}

void PolygonIsland::RemapPoints(Remap& remap) {
  if (remap.target == nullptr || remap.source == nullptr) return;
  for (PntPos<double>& r : refs)
    RemapPointRef(*remap.target, r, remap.pointMap, *remap.source, refs.GetCount());
}

// --- cursors

namespace {

// Steps a point cursor's edge by an edge walk; the cursor's point within
// the edge stays as the caller set it.
template <class Step>
bool StepCursorEdge(PntTopo& at, Step step) {
  // The edge is written back even when the walk ends, so the cursor takes over the position at
  // which the walk restarts.
  EdgTopo edge{at.elemI, at.loopI, at.edgI};
  const bool more = step(edge);
  at.loopI = edge.loopI;
  at.edgI = edge.edgI;
  return more;
}

}  // namespace

// The corners of a loop are its edges' first points.
bool PolygonIsland::NextPoint(PntTopo& at) const {
  // One step is one edge, and pntI is left alone: a cursor that started with pntI 0 sees each
  // corner once.
  return StepCursorEdge(at, [this](EdgTopo& e) { return NextEdge(e); });
}
bool PolygonIsland::NextLoopPoint(PntTopo& at) const {
  return NextPoint(at);
}
bool PolygonIsland::NextSurfacePoint(PntTopo& at) const {
  return NextPoint(at);
}

bool PolygonIsland::NextEdgeUniquePoint(PntTopo& at) const {
  return NextEdgePoint(at);
}
bool PolygonIsland::NextEdgePoint(PntTopo& at) const {
  // pntI can only be 0 or 1, the two ends of a straight edge. At the end it returns to 0, which
  // leaves the cursor ready for the start of another edge.
  if (at.pntI == 0) return at.pntI = 1, true;
  at.pntI = 0;
  return false;
}
bool PolygonIsland::PrevEdgePoint(PntTopo& at) const {
  // The mirror of NextEdgePoint: the walk runs from 1 to 0, and at its end the cursor is back at
  // 1.
  if (at.pntI == 1) return at.pntI = 0, true;
  at.pntI = 1;
  return false;
}

bool PolygonIsland::NextBoundaryPoint(PntTopo& at) const {
  // Visits both ends of each edge, so a shared corner appears twice. A triangle gives (edge, pntI)
  // as (0, 0), (0, 1), (1, 0), (1, 1), (2, 0), (2, 1), and then false.
  if (at.pntI == 0) return at.pntI = 1, true;
  at.pntI = 0;
  return StepCursorEdge(at, [this](EdgTopo& e) { return NextEdge(e); });
}
bool PolygonIsland::NextBoundaryUniquePoint(PntTopo& at) const {
  return NextBoundaryPoint(at);
}
bool PolygonIsland::PrevBoundaryPoint(PntTopo& at) const {
  if (at.pntI == 1) return at.pntI = 0, true;
  at.pntI = 1;
  return StepCursorEdge(at, [this](EdgTopo& e) { return PrevEdge(e); });
}

// Steps within the loop first, then to the next loop that has corners. With loops of 4, 0 and 3
// corners, edge 3 of loop 0 is followed by edge 0 of loop 2; after edge 2 of loop 2 the result is
// false and the cursor is back at loop 0, edge 0.
bool PolygonIsland::NextEdge(EdgTopo& edge) const {
  if (HoldsEdge(EdgTopo{edge.elemI, edge.loopI, edge.edgI + 1})) return ++edge.edgI, true;
  const std::int32_t next = LoopWithRefs(edge.loopI + 1 > 0 ? edge.loopI + 1 : 0, 1);
  edge.edgI = 0;
  if (next < 0 || next <= edge.loopI) {
    edge.loopI = 0;
    return false;
  }
  edge.loopI = next;
  return true;
}

// Walks backwards and wraps at the front. With loops of 4, 0 and 3 corners, edge 0 of loop 2 leads
// to edge 3 of loop 0; edge 0 of loop 0 leads to edge 2 of loop 2, but with false to tell that the
// walk is over.
bool PolygonIsland::PrevEdge(EdgTopo& edge) const {
  if (edge.edgI > 0 && HoldsEdge(EdgTopo{edge.elemI, edge.loopI, edge.edgI - 1}))
    return --edge.edgI, true;
  // A loop number past the end is pulled back to the last loop, so that the search starts inside
  // the list.
  const std::int32_t before =
      edge.loopI - 1 < loops.GetCount() ? edge.loopI - 1 : loops.GetCount() - 1;
  std::int32_t prev = LoopWithRefs(before, -1);
  const bool more = prev >= 0;
  if (!more) prev = LoopWithRefs(loops.GetCount() - 1, -1);
  if (prev < 0) {
    edge.loopI = 0;
    edge.edgI = 0;
    return false;
  }
  edge.loopI = prev;
  edge.edgI = loops[prev].count - 1;
  return more;
}

// Unlike NextEdge it stays in its loop: after the last edge it returns to edge 0 with false.
bool PolygonIsland::NextLoopEdge(EdgTopo& edge) const {
  if (HoldsEdge(EdgTopo{edge.elemI, edge.loopI, edge.edgI + 1})) return ++edge.edgI, true;
  edge.edgI = 0;
  return false;
}

// At edge 0 it moves to the loop's last edge and returns false; an empty or unknown loop leaves
// edge 0.
bool PolygonIsland::PrevLoopEdge(EdgTopo& edge) const {
  if (edge.edgI > 0 && HoldsEdge(EdgTopo{edge.elemI, edge.loopI, edge.edgI - 1}))
    return --edge.edgI, true;
  const std::int32_t n = EdgeCount(edge.loopI);
  edge.edgI = n > 0 ? n - 1 : 0;
  return false;
}

// --- evaluation

void PolygonIsland::GetPointPos(Vec& out, const PntTopo& at) const {
  // Without such a corner out keeps its value.
  if (const Ref* r = GetPointRef(at)) out = r->Pos();
}

bool PolygonIsland::InitEdgeSeg(LSeg3<double>& seg, const EdgTopo& edge) const {
  if (!HoldsEdge(edge)) return false;
  // The end is corner edgI + 1, which CornerIndex wraps to the first corner for the closing edge.
  // The sum is made in 64 bits so that it cannot overflow.
  seg.InitLine(refs[CornerIndex(edge.loopI, edge.edgI)],
               refs[CornerIndex(edge.loopI, std::int64_t{edge.edgI} + 1)]);
  return true;
}

Element::Seg* PolygonIsland::NewEdgeSeg(const EdgTopo& edge) const {
  if (!HoldsEdge(edge)) return nullptr;
  auto* seg = new LSeg3<double>();
  InitEdgeSeg(*seg, edge);
  return seg;
}

// Builds the lines of all edges in one block with room for step of them, instead of one allocation
// each. The old block is dropped first, because its address is overwritten at the end. A list that
// still holds entries is left as it is.
void PolygonIsland::FillEdgeSegs(const PolygonIsland& s, Container<Seg>& segs, std::int32_t step) {
  s.DropEdgeSegBlock();
  if (step <= 0 || segs.GetCount() != 0) return;
  auto* block = static_cast<LSeg3<double>*>(
      ::operator new(sizeof(LSeg3<double>) * static_cast<std::size_t>(step)));
  std::int32_t used = 0;
  EdgTopo edge{-1, 0, 0};
  do {
    // In a do loop continue jumps to the condition, so NextEdge still runs and the walk goes on.
    // The test is needed for loop 0, where the walk starts even if that loop is empty.
    if (edge.edgI >= s.EdgeCount(edge.loopI) || used == step) continue;
    auto* seg = new (block + used) LSeg3<double>();
    // A line that is not listed is destroyed at once, and its place is used again because used has
    // not advanced.
    if (!s.InitEdgeSeg(*seg, edge) || !segs.Add(seg, step)) {
      seg->~LSeg3();
      continue;
    }
    ++used;
  } while (s.NextEdge(edge));
  s.edgeSegBlock = block;
}

// The lines were built in place, so each gets an explicit destructor call and the memory is
// returned once for the whole block. Taking them out of the list first keeps the list from
// deleting a pointer into the middle of the block.
void PolygonIsland::DropEdgeSegBlock() const {
  if (edgeSegBlock == nullptr) return;
  // Every listed line lives in the block: the list is filled only here.
  for (std::int32_t i = 0; i < edgSegs.GetCount(); ++i)
    if (Seg* seg = edgSegs.Take(i)) static_cast<LSeg3<double>*>(seg)->~LSeg3();
  edgSegs.Clear();
  ::operator delete(edgeSegBlock);
  edgeSegBlock = nullptr;
}

// The line runs in corner order when side equals winding and is reversed otherwise. The caller
// receives a new line, or null for an edge the island does not hold.
Element::Seg* PolygonIsland::NewEdgeSegDir(const EdgSide& edge) const {
  Seg* seg = NewEdgeSeg(edge);
  if (seg != nullptr && edge.side != winding) seg->Reverse();
  return seg;
}

Element::Seg* PolygonIsland::NewPickedEdgeSeg(const GeomPick& pick) const {
  return NewEdgeSeg(EdgTopo{-1, pick.GetLoopIndex(), pick.GetEdgeIndex()});
}

double PolygonIsland::PointParam(const PntTopo& at) const {
  return at.pntI == 0 ? 0.0 : 1.0;
}

void PolygonIsland::EdgeParamRange(const EdgTopo&, double& start, double& end) const {
  start = 0;
  end = 1;
}

// point and dir are input and output: they go in as the ray, and come back changed by EdgeRay.
// They stay as they were for an edge the island does not hold.
void PolygonIsland::EdgeFrameAt(Vec& point, Vec& dir, const EdgTopo& edge,
                                std::int32_t code) const {
  if (!HoldsEdge(edge)) return;
  BRay3<double> ray{point, dir};
  const int kind = code;
  EdgeRay(ray, refs[CornerIndex(edge.loopI, edge.edgI)].pos,
          refs[CornerIndex(edge.loopI, std::int64_t{edge.edgI} + 1)].pos, kind);
  point = ray.origin;
  dir = ray.direction;
}

bool PolygonIsland::PointTangent(Vec& point, Vec& tangent, const PntTopo& at) const {
  // The tangent points from the corner to the one after it. In a loop of 4, edge 3 with pntI 1 is
  // corner 4, which wraps to 0, so its tangent points towards corner 1.
  const std::int64_t corner = std::int64_t{at.edgI} + at.pntI;
  const std::int32_t i = CornerIndex(at.loopI, corner);
  if (i < 0) return false;
  point = refs[i].pos;
  tangent = Unit(refs[CornerIndex(at.loopI, corner + 1)].pos - point);
  return true;
}

// --- picking records

GeomPick* PolygonIsland::NewPick(std::int32_t elemI) const {
  return new PolPick(elemI, -1, -1, -1, DBL_MAX, {DBL_MAX, 0, 0});
}

GeomPick* PolygonIsland::NewEdgePick(const EdgTopo& edge) const {
  return new PolPick(edge.elemI, edge.loopI, edge.edgI, 0, DBL_MAX, {DBL_MAX, 0, 0});
}

// --- questions

bool PolygonIsland::IsEqual(const Element& other) const {
  // Compares corner by corner, so the same outline started at another corner is not equal. A
  // corner whose index is still -1 makes the result false, even against the island itself.
  if (other.GetTypeId() != kTypePolygonIsland || matI != other.matI) return false;
  const auto& o = static_cast<const PolygonIsland&>(other);
  if (refs.GetCount() != o.refs.GetCount() || loops.GetCount() != o.loops.GetCount()) return false;
  for (std::int32_t i = 0; i < refs.GetCount(); ++i) {
    const PntPos<double>& a = refs[i];
    const PntPos<double>& b = o.refs[i];
    if (a.kind != b.kind || a.index == -1 || a.index != b.index || a.uvFirst != b.uvFirst ||
        a.uvCount != b.uvCount || !(a.pos == b.pos))
      return false;
  }
  for (std::int32_t l = 0; l < loops.GetCount(); ++l)
    if (loops[l].first != o.loops[l].first || loops[l].count != o.loops[l].count) return false;
  return true;
}

// --- stream body

bool PolygonIsland::Read(MemReader& reader, double version) {
  // The winding is kept aside until the whole body has been accepted. Streams from before it was
  // stored leave the island's present winding in place.
  if (!Element::Read(reader, version)) return false;
  std::int32_t storedWinding = winding;
  if (version >= kIslandWindingSinceVersion && !reader.Read(&storedWinding, 4)) return false;
  loops.SetCount(0);
  refs.SetCount(0);
  ClearCaches();
  if (!ReadLoopsAndRefs(reader)) {
    // A refused body leaves no loops that would index past the references.
    loops.SetCount(0);
    refs.SetCount(0);
    return false;
  }
  winding = storedWinding;
  UpdateBox();
  return true;
}

bool PolygonIsland::ReadLoopsAndRefs(MemReader& reader) {
  // Counts the rest of the stream cannot hold are refused before anything
  // is reserved.
  std::int32_t loopCount = 0;
  // The body is the loop count, a first and a count for each loop, the reference count, and then
  // the references.
  if (!reader.Read(&loopCount, 4)) return false;
  if (loopCount < 0 || static_cast<std::uint64_t>(loopCount) * kLoopBytes > reader.Remaining())
    return false;
  if (!loops.SetCount(loopCount)) return false;
  // The loops tile the references in order, as every writer lays them out.
  std::int64_t next = 0;
  for (Interval& run : loops) {
    if (!reader.Read(&run.first, 4) || !reader.Read(&run.count, 4)) return false;
    // The runs {0, 4} and {4, 3} pass and ask for exactly 7 references below; {0, 4} and {5, 3}
    // are refused because of the gap.
    if (run.first != next || run.count < 0) return false;
    next += run.count;
  }
  std::int32_t refCount = 0;
  if (!reader.Read(&refCount, 4)) return false;
  // next is a 64-bit sum, so runs that add up to more than a 32-bit count fail here instead of
  // wrapping to a number that fits.
  if (refCount != next) return false;
  if (refCount < 0 || static_cast<std::uint64_t>(refCount) * kRefBytes > reader.Remaining())
    return false;
  if (!refs.SetCount(refCount)) return false;
  for (PntPos<double>& r : refs) {
    // References outside the model's tables are refused before any position
    // is fetched through them.
    if (!ReadModelRef(reader, r, nurbs)) return false;
    // Positions are not part of the stream. They come from the model's point table; without a
    // model they are not set here.
    if (nurbs != nullptr) PositionFromTable(r, nurbs->points);
  }
  return true;
}

// Must write the fields in the order in which Read takes them: the base part, the winding, the
// runs, then index, uvFirst and uvCount of each reference.
bool PolygonIsland::Write(MemWriter& writer) const {
  if (!Element::Write(writer) || !writer.Write(&winding, 4)) return false;
  const std::int32_t loopCount = loops.GetCount();
  if (!writer.Write(&loopCount, 4)) return false;
  for (const Interval& run : loops)
    if (!writer.Write(&run.first, 4) || !writer.Write(&run.count, 4)) return false;
  const std::int32_t refCount = refs.GetCount();
  if (!writer.Write(&refCount, 4)) return false;
  for (const PntPos<double>& r : refs)
    if (!writer.Write(&r.index, 4) || !writer.Write(&r.uvFirst, 4) || !writer.Write(&r.uvCount, 4))
      return false;
  return true;
}

// --- drawing

void PolygonIsland::Draw(Viewport& vpt, int colour, const Frame* transform) const {
  // The walk starts at loop 0, edge 0 without knowing whether that edge exists, hence the test
  // inside the loop.
  EdgTopo edge{-1, 0, 0};
  do {
    if (HoldsEdge(edge)) DrawEdge(vpt, edge, colour, nullptr, transform);
  } while (NextEdge(edge));
}

void PolygonIsland::DrawEdge(Viewport& vpt, const EdgTopo& edge, int colour, const char* label,
                             const Frame* transform) const {
  if (!HoldsEdge(edge)) return;
  LSeg3<double> seg;
  seg.InitLine(refs[CornerIndex(edge.loopI, edge.edgI)],
               refs[CornerIndex(edge.loopI, std::int64_t{edge.edgI} + 1)]);
  seg.Draw(vpt, colour, label, transform);
}

// --- references and edges

std::int32_t PolygonIsland::GetPointIndex(const PntTopo& at) const {
  const Ref* r = GetPointRef(at);
  return r != nullptr ? r->index : -1;
}

const Element::Ref* PolygonIsland::GetPointRef(const PntTopo& at) const {
  // The corner is edge plus end, so the end of a loop's last edge is the loop's first corner and
  // both cursors give the same reference.
  const std::int32_t i = CornerIndex(at.loopI, std::int64_t{at.edgI} + at.pntI);
  return i >= 0 ? &refs[i] : nullptr;
}

// The 2D cache holds its own copy of the positions, so a caller that moves the corner through this
// pointer has to clear the caches afterwards.
Element::Ref* PolygonIsland::GetPointRefMut(const PntTopo& at) {
  const std::int32_t i = CornerIndex(at.loopI, std::int64_t{at.edgI} + at.pntI);
  return i >= 0 ? &refs[i] : nullptr;
}

std::int32_t PolygonIsland::EdgeCount(std::int32_t loopI) const {
  // A loop is closed, so it has as many edges as corners.
  return loopI >= 0 && loopI < loops.GetCount() && loops[loopI].count > 0 ? loops[loopI].count : 0;
}
std::int32_t PolygonIsland::EdgePointCount(const EdgTopo& edge) const {
  return HoldsEdge(edge) ? 2 : 0;
}
std::int32_t PolygonIsland::EdgeUniquePointCount(const EdgTopo& edge) const {
  return HoldsEdge(edge) ? 2 : 0;
}
std::int32_t PolygonIsland::EdgeDegree(const EdgTopo& edge) const {
  return HoldsEdge(edge) ? 1 : 0;
}

// --- surface operations

Container<Element>* PolygonIsland::Divide(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                                          const EdgeGroups& groups, const DivCounts& counts) const {
  // The cut gives a single island, returned in a new list because the interface allows several
  // pieces. The caller takes over the list.
  PolygonIsland* cut = CutByEdges(owner, counter, pieces, groups, *this, counts);
  cut->srcI = srcI;
  auto* list = new Container<Element>();
  list->Append(cut);
  return list;
}

void PolygonIsland::CollectFreePoints(Points<double>& table) {
  for (PntPos<double>& r : refs) CollectFreePoint(table, r, refs.GetCount());
}

ElemRemapUv* PolygonIsland::NewRemapUv(std::int32_t mapCount) const {
  return new FlatRemapUv(*this, mapCount);
}

// Turns the corner order of each loop round: the outer loop A B C D becomes A D C B, while a hole
// A B C becomes C B A. Edge numbers change with it, so the caches are cleared.
void PolygonIsland::Reverse() {
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    const Interval run = loops[l];
    // The outer loop keeps its first corner.
    std::int32_t a = run.first + (l == 0 ? 1 : 0);
    std::int32_t b = run.first + run.count - 1;
    for (; a < b; ++a, --b) std::swap(refs[a], refs[b]);
  }
  ClearCaches();
}

// Moves the last corner to the front by swapping it down step by step: A B C D becomes D A B C.
// The outline is the same, but corner and edge numbers shift by one.
bool PolygonIsland::RotateStart(std::int32_t loopI) {
  if (loopI < 0 || loopI >= loops.GetCount()) return false;
  const Interval run = loops[loopI];
  for (std::int32_t i = run.first + run.count - 1; i > run.first; --i)
    std::swap(refs[i], refs[i - 1]);
  ClearCaches();
  return true;
}

// Does in one rotation what that many calls of RotateStart(0) would do. With 4 corners, 5 steps
// act like 1. Steps that leave no positive remainder, negative ones included, keep the order.
bool PolygonIsland::RotateStartBy(std::int32_t steps) {
  if (loops.GetCount() < 1 || loops[0].count <= 0) return false;
  const Interval run = loops[0];
  const std::int32_t k = steps % run.count;
  // Each step moves the last corner to the front.
  if (k > 0)
    std::rotate(&refs[run.first], &refs[run.first + run.count - k], &refs[run.first] + run.count);
  ClearCaches();
  return true;
}

// Finds the number of steps for RotateStartBy after which GetNormal succeeds. A loop of 4 tries
// its corners in the order 0, 3, 2, 1; -1 means that no corner gives a normal.
std::int32_t PolygonIsland::StepsToNormal() const {
  if (loops.GetCount() < 1 || loops[0].count <= 2) return -1;
  const std::int32_t n = loops[0].count;
  Vec out{0, 0, 0};
  // After k steps the loop starts at its old corner n - k.
  for (std::int32_t k = 0; k < n; ++k)
    if (NormalAtCorner((n - k) % n, out)) return k;
  return -1;
}

// Uses the corner, its successor and its predecessor in the outer loop: corner 0 of 5 is taken
// with corners 1 and 4. Loop 0 must exist and have corners, which the callers check.
bool PolygonIsland::NormalAtCorner(std::int32_t k, Vec& out) const {
  const Interval run = loops[0];
  const std::int32_t n = run.count;
  return NormalFrom3Points(out, refs[run.first + k].pos, refs[run.first + (k + 1) % n].pos,
                           refs[run.first + (k + n - 1) % n].pos, 0.001);
}

// point is set as soon as there is a first corner, even if the result is false because there is no
// second one or because the direction comes out as zero.
bool PolygonIsland::GetStartRay(Vec& point, Vec& dir) const {
  dir = {0, 0, 0};
  const std::int32_t first = CornerIndex(0, 0);
  if (first < 0) return false;
  point = refs[first].pos;
  if (loops[0].count < 2) return false;
  dir = Unit(refs[CornerIndex(0, 1)].pos - point);
  return !(dir == Vec{0, 0, 0});
}

// Looks at the start corner alone. If that one spans no plane the result is false even where
// another corner would do; StepsToNormal finds such a corner.
bool PolygonIsland::GetNormal(Vec& out) const {
  if (loops.GetCount() < 1 || loops[0].count <= 2) return false;
  return NormalAtCorner(0, out);
}

// --- collapsed edges and deletion

namespace {

// Both ends are one model point.
bool SamePoint(const PntPos<double>& a, const PntPos<double>& b) {
  // A negative index matches nothing, so two points not yet numbered do not count as one.
  return a.index >= 0 && a.kind == b.kind && a.index == b.index;
}

// The point map sends both ends to one new model point.
bool JoinedByMap(const PntPos<double>& a, const PntPos<double>& b,
                 const DynamicArray<std::int32_t>* map) {
  // With the map {5, 5, -1} points 0 and 1 are joined, while point 2 is joined to none. Indices
  // outside the map are not joined either.
  if (map == nullptr) return false;
  const std::int32_t n = map->GetCount();
  if (a.index < 0 || b.index < 0 || a.index >= n || b.index >= n) return false;
  const std::int32_t to = (*map)[a.index];
  return to >= 0 && to == (*map)[b.index];
}

}  // namespace

// Flags are stored at the index in refs of the edge's first corner, the layout DeletePoints reads.
// The result is false, with perEdge still empty, if it came in empty and no edge has collapsed.
bool PolygonIsland::FindCollapsedEdges(Flags& perEdge) const {
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    const Interval run = LoopRun(l);
    for (std::int32_t i = 0; i < run.count; ++i) {
      const std::int32_t a = run.first + i;
      if (!SamePoint(refs[a], refs[run.first + (i + 1) % run.count])) continue;
      // The flags are sized and zeroed only at the first collapsed edge; flags a caller passes in
      // are kept and added to.
      if (perEdge.GetCount() == 0) {
        if (!perEdge.SetCount(refs.GetCount())) return false;
        for (std::uint8_t& f : perEdge) f = 0;
      }
      if (a < perEdge.GetCount()) perEdge[a] = 1;
    }
  }
  if (perEdge.GetCount() == 0) return false;
  // A loop left with two edges or fewer cannot close: all of it goes.
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    const Interval run = LoopRun(l);
    if (std::int64_t{run.first} + run.count > perEdge.GetCount()) continue;
    // A loop of 4 with one flagged edge keeps three and stays. With two flagged only two remain,
    // so the other two are flagged as well.
    std::int32_t unflagged = 0;
    for (std::int32_t i = 0; i < run.count; ++i) unflagged += perEdge[run.first + i] == 0;
    if (unflagged > 2) continue;
    for (std::int32_t i = 0; i < run.count; ++i) perEdge[run.first + i] = 1;
  }
  return true;
}

// Turns edge flags into dropped corners and copies the rest. In A B C D E a flagged edge from B to
// C leaves A B D E if both are one point, and A D E if they are different points. Without a flag
// the result is a plain clone.
Element* PolygonIsland::DeletePoints(Nurbs* owner, const Flags& perEdge,
                                     const DynamicArray<std::int32_t>* pointMap) const {
  bool any = false;
  for (std::uint8_t f : perEdge) any = any || f != 0;
  if (!any) return Clone(owner);
  Vec normal{0, 0, 0};
  // The normal is taken before corners vanish, since the smaller outline may start at a corner
  // that faces the other way.
  if (!GetNormal(normal)) return nullptr;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> scratch;
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold = scratch->Take();
  DynamicArray<std::uint8_t>& drop = hold.Get()->buffer;
  if (!drop.SetCount(refs.GetCount())) return nullptr;
  for (std::uint8_t& d : drop) d = 0;
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    const Interval run = LoopRun(l);
    for (std::int32_t i = 0; i < run.count; ++i) {
      const std::int32_t a = run.first + i;
      if (a >= perEdge.GetCount() || perEdge[a] == 0) continue;
      const std::int32_t b = run.first + (i + 1) % run.count;
      // An edge that is one point already loses only its end.
      if (!SamePoint(refs[a], refs[b]) && !JoinedByMap(refs[a], refs[b], pointMap)) drop[a] = 1;
      drop[b] = 1;
    }
  }
  auto* out = new PolygonIsland(owner);
  out->id = id;
  out->matI = matI;
  out->attr = attr;
  for (std::int32_t l = 0; l < loops.GetCount(); ++l) {
    const Interval run = LoopRun(l);
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < run.count; ++i) kept += drop[run.first + i] == 0;
    // A hole left with two corners or fewer is left out, and later loops move up in number. An
    // outer loop that small ends the whole island, so the result is null.
    if (kept <= 2) {
      if (l > 0) continue;
      delete out;
      return nullptr;
    }
    Interval copied{out->refs.GetCount(), 0};
    for (std::int32_t i = 0; i < run.count; ++i) {
      if (drop[run.first + i] != 0) continue;
      PntPos<double> copy;
      copy.CopyFrom(refs[run.first + i]);
      // The count grows only with a corner that was appended, so the run stays inside the new
      // array.
      if (out->refs.Append(&copy, 1)) ++copied.count;
    }
    out->loops.Add(copied, loops.GetCount());
  }
  if (out->loops.GetCount() == 0) {
    delete out;
    return nullptr;
  }
  out->UpdateBox();
  // Turns the finished island towards the old normal. It needs the final corners, so it comes
  // last.
  FSur::FaceToward(*out, normal, true);
  return out;
}

bool PolygonIsland::CheckPointRefs() const {
  // The projection serves only as a test that the outline spans a plane, but it overwrites this
  // thread's ProjectedPoints.
  return Surface::CheckPointRefs() && ProjectToPlane(*this, Projection::kRefs, nullptr);
}

// --- picking

Interval PolygonIsland::Pick(Container<EventPick>& picks, const Event<double>& event,
                             std::uint32_t* kinds, std::int32_t elemI, double radius) const {
  // Tries corners, then edges, then the face, as far as kinds asks for them. A corner hit returns
  // before the edges are tested, and an edge hit keeps the face from being picked. The result is
  // the range this call added to picks, which may already hold picks of other elements. Without a
  // normal nothing is picked.
  const std::int32_t first = picks.GetCount();
  const std::uint32_t asked = kinds != nullptr ? *kinds : 0;
  Vec n{0, 0, 0};
  if (!GetNormal(n)) return Interval{first, 0};
  static thread_local ThreadLocal<SMBuff<DynamicArray<Vec2<double>>>> scratch;
  SSlave<SMBuff<DynamicArray<Vec2<double>>>> hold = scratch->Take();
  DynamicArray<Vec2<double>>& screen = hold.Get()->buffer;
  if (!screen.SetCount(refs.GetCount())) return Interval{first, 0};
  for (std::int32_t j = 0; j < refs.GetCount(); ++j) ProjectToScreen(event, screen[j], refs[j].pos);
  // A pick the list has no room for is deleted here, as nobody else would own it.
  auto add = [&](GeomPick* g, std::int32_t flag, const Vec& p) {
    GeomEventPick* pick = MakeGeomEventPick(event, g, flag, p, &n);
    if (!picks.Append(pick)) delete pick;
  };
  const Vec unsetPos{DBL_MAX, 0, 0};
  if ((asked & kPickPolPoint) != 0) {
    // A hole's corner too is named by its place in the whole array.
    for (std::int32_t j = 0; j < refs.GetCount(); ++j)
      if (CheckPickRadius(event, refs[j].pos, screen[j], radius))
        add(new PolPick(elemI, 0, j, 0, DBL_MAX, unsetPos), kPickPolPoint, refs[j].pos);
    if (picks.GetCount() > first) return Interval{first, picks.GetCount() - first};
  }
  const BRay3<double> ray = event.GetPickRay();
  if ((asked & kPickPolEdge) != 0) {
    for (std::int32_t k = 0; k < loops.GetCount(); ++k) {
      const Interval run = LoopRun(k);
      for (std::int32_t i = 0; i < run.count; ++i) {
        const Vec& a = refs[run.first + i].pos;
        const Vec& b = refs[run.first + (i + 1) % run.count].pos;
        // A ray parallel to the edge tests its end.
        double u = SegLineParam(ray, a, b);
        u = u == kUnset ? 1.0 : (u < 0 ? 0.0 : (u > 1 ? 1.0 : u));
        // The edge's candidate point is found in 3D, but the radius is tested on its screen
        // position, like that of a corner.
        const Vec d = a + (b - a) * u;
        Vec2<double> sd{0, 0};
        ProjectToScreen(event, sd, d);
        if (CheckPickRadius(event, d, sd, radius))
          add(new PolPick(elemI, k, i, -1, u, unsetPos), kPickPolEdge, d);
      }
    }
  }
  if ((asked & kPickPolygon) == 0 || picks.GetCount() > first || loops.GetCount() == 0)
    return Interval{first, picks.GetCount() - first};
  // Inside the outer loop and in no hole: an odd number of containing loops.
  const Vec2<double> cursor = event.GetPlanePos();
  // A cursor in the outline alone counts 1 and hits; inside a hole it counts 2 and misses. The
  // test uses the screen positions projected above, with no tolerance.
  std::int32_t containing = 0;
  for (std::int32_t k = 0; k < loops.GetCount(); ++k) {
    const Interval run = LoopRun(k);
    if (run.count == 0) continue;
    containing +=
        PointInPolygon2D(screen.GetItems() + run.first, run.count, cursor, 0) != kLoopOutside;
  }
  // The hit is where the pick ray crosses the plane. From height 10 looking straight down at the
  // plane z = 0 with normal (0, 0, 1), nv is -1 and the ray parameter is -10 / -1 = 10. A ray
  // almost parallel to the plane is refused, as the division would send the point far away.
  const double nv = Dot(n, ray.direction);
  if (containing % 2 == 1 && (nv > 1e-10 || nv < -1e-10)) {
    const Vec& on = refs[LoopRun(0).first].pos;
    const Vec d = ray.origin + ray.direction * (Dot(n, on - ray.origin) / nv);
    add(new PolPick(elemI, -1, -1, -1, DBL_MAX, d), kPickPolygon, d);
  }
  return Interval{first, picks.GetCount() - first};
}

// --- plane queries

void PolygonIsland::ClearCaches() {
  // Goes first, so that the base class finds no listed line that lives in the block.
  DropEdgeSegBlock();
  Surface::ClearCaches();
  cache.Clear();
}

const Pol2dCache& PolygonIsland::Cache() const {
  // Built on the first question and kept until the caches are cleared. It refers to refs and loops
  // by address and copies the positions, so a reference to it must not outlive a change of the
  // corners.
  if (cache.Get() == nullptr) {
    Frame plane;
    Surface::GetPlane(*this, plane);
    cache.Set(new Pol2dCache(refs, loops, plane));
  }
  return *cache.Get();
}

// Lets an island with the same geometry take over a finished cache instead of computing its own.
// Runs and positions must match exactly, while point indices may differ. An island that already
// has a cache keeps it, and the result is false.
bool PolygonIsland::CopyCacheOf(const PolygonIsland& from) const {
  if (&from == this || cache.Get() != nullptr || refs.GetCount() != from.refs.GetCount() ||
      loops.GetCount() != from.loops.GetCount())
    return false;
  for (std::int32_t l = 0; l < loops.GetCount(); ++l)
    if (loops[l].first != from.loops[l].first || loops[l].count != from.loops[l].count)
      return false;
  for (std::int32_t i = 0; i < refs.GetCount(); ++i)
    if (!(refs[i].pos == from.refs[i].pos)) return false;
  // The source's cache is built here if it does not exist yet. A copy that found no room for its
  // coordinates is thrown away, and Cache can still build one later.
  auto* copy = new Pol2dCache(from.Cache(), refs, loops);
  if (copy->coords.GetCount() != refs.GetCount()) {
    delete copy;
    return false;
  }
  cache.Set(copy);
  return true;
}

// The slot is shared between caches copied from one another, so the lock is held during the whole
// check and build: a second thread waits and then finds the finished cells.
std::shared_ptr<const BoxCells> PolygonIsland::EdgeCells(double tol) const {
  Pol2dCache::EdgeCellsSlot& slot = *Cache().edgeCells;
  std::lock_guard<std::mutex> hold(slot.lock);
  // The slot holds cells for one tolerance, so asking with another one replaces them. Callers that
  // still hold the earlier cells keep them alive through their shared pointer.
  if (slot.cells == nullptr || !(slot.cells->builtTol == tol)) {
    const Container<Seg>& segs = GetEdgeSegs(*this);
    auto cells = std::make_shared<BoxCells>();
    // An edge without a line passes a null box rather than being left out, so that cell entries
    // keep the numbers of the edge list.
    cells->Build(
        segs.GetCount(),
        [&segs](std::int32_t i) { return segs[i] != nullptr ? &segs[i]->box : nullptr; }, tol);
    slot.cells = std::move(cells);
  }
  return slot.cells;
}

std::int32_t PolygonIsland::GetEdgeEnd(SurFootPnt& out, const EdgTopo& edge,
                                       std::int32_t end) const {
  Cache().GetEdgeEnd(out, edge, end);
  return out.kind;
}

bool PolygonIsland::EdgeParamPoint(SurFootPnt& out, const EdgTopo& edge, double t) const {
  Cache().EdgeParamPoint(out, edge, t);
  return out.uv.x != DBL_MAX;
}

bool PolygonIsland::ClosestPoint(SurFootPnt& out, const Vec& p, double tol) const {
  // DBL_MAX in uv.x marks a record without an answer. The cache writes only kind on a miss, so out
  // must come in reset; a record reused from an earlier hit would look like a new one.
  Cache().ClosestPoint(out, p, tol);
  return out.uv.x != DBL_MAX;
}

bool PolygonIsland::IntersectRay(SurFootPnt& out, double& rayParam, const BRay3<double>& ray,
                                 double tol) const {
  Cache().IntersectRay(out, rayParam, ray, tol);
  return out.uv.x != DBL_MAX;
}

void PolygonIsland::RandomPoint(SurFootPnt& out, const Vec& offset, bool retry) const {
  Cache().RandomPoint(out, offset, retry);
}

// --- projection

DynamicArray<Vec2<double>>& PolygonIsland::ProjectedPoints() {
  // There is one list for each thread, and the next ProjectToPlane on that thread overwrites it.
  // Results have to be read or copied before then.
  static thread_local ThreadLocal<SMBuff<DynamicArray<Vec2<double>>>> list;
  return list->buffer;
}

// Without a list the frame comes from the outer loop's corners; with one it comes from the listed
// points of the model's table. The mode then selects which points are projected into
// ProjectedPoints and at which index. The result is false when no plane can be found, when there
// is no room, or when the output is empty.
bool PolygonIsland::ProjectToPlane(const PolygonIsland& s, Projection mode,
                                   const DynamicArray<std::int32_t>* list) {
  const Points<double>* table = s.nurbs != nullptr ? &s.nurbs->points : nullptr;
  const std::int32_t tableCount = table != nullptr ? table->GetCount() : 0;
  auto inTable = [tableCount](std::int32_t i) { return i >= 0 && i < tableCount; };
  auto tablePos = [table](std::int32_t i) {
    const Pnt<double>& p = table->points[i];
    return Vec{p.x, p.y, p.z};
  };
  Vec o{0, 0, 0}, x{0, 0, 0}, n{0, 0, 0};
  if (list == nullptr) {
    const Interval outer = s.LoopRun(0);
    if (outer.count <= 2 || !s.GetNormal(n)) return false;
    o = s.refs[outer.first].pos;
    x = Unit(s.refs[outer.first + 1].pos - o);
  } else {
    // The first entry whose point and its neighbours in the loop span a
    // plane; entries outside the table give none.
    const std::int32_t m = list->GetCount();
    // The origin and the x axis come from the first two entries, so these must be in the table
    // even when a later entry supplies the normal.
    if (m < 3 || !inTable((*list)[0]) || !inTable((*list)[1])) return false;
    bool found = false;
    for (std::int32_t l = 0; l < m && !found; ++l) {
      const std::int32_t at = (*list)[l], next = (*list)[(l + 1) % m],
                         prev = (*list)[(l + m - 1) % m];
      found = inTable(at) && inTable(next) && inTable(prev) &&
              NormalFrom3Points(n, tablePos(at), tablePos(next), tablePos(prev), 0.001);
    }
    if (!found) return false;
    o = tablePos((*list)[0]);
    x = Unit(tablePos((*list)[1]) - o);
  }
  // The order of the product decides the sense of the 2D picture: x = (1, 0, 0) and n = (0, 0, 1)
  // give y = (0, -1, 0). Seen from the side n points to, the outline is mirrored, and swapping the
  // factors would flip the turn sign that InitFromPoints stores.
  const Vec y = Unit(Cross(x, n));
  auto to2D = [&](const Vec& p) {
    const Vec d = p - o;
    return Vec2<double>{Dot(x, d), Dot(y, d)};
  };
  DynamicArray<Vec2<double>>& out = ProjectedPoints();
  // Entries the call sizes in but does not write start at the origin.
  auto sizeTo = [&out](std::int32_t count) {
    // Only entries beyond the old count are cleared. Entries left by an earlier call keep their
    // values, so a reader should look only at the indices this call wrote.
    const std::int32_t old = out.GetCount();
    if (!out.SetCount(count)) return false;
    for (std::int32_t i = old; i < count; ++i) out[i] = {0, 0};
    return true;
  };
  switch (mode) {
    case Projection::kModelPointsOfRefs: {
      if (!sizeTo(tableCount)) return false;
      PntTopo at;
      do {
        // Free references and points new to the model have no table entry.
        const Ref* r = s.GetPointRef(at);
        if (r != nullptr && inTable(r->index)) out[r->index] = to2D(tablePos(r->index));
      } while (s.NextPoint(at));
      break;
    }
    case Projection::kRefs:
      if (!out.SetCount(s.refs.GetCount())) return false;
      for (std::int32_t i = 0; i < s.refs.GetCount(); ++i) out[i] = to2D(s.refs[i].pos);
      break;
    case Projection::kOuterRefs: {
      const Interval outer = s.LoopRun(0);
      if (!out.SetCount(outer.count)) return false;
      for (std::int32_t i = 0; i < outer.count; ++i) out[i] = to2D(s.refs[outer.first + i].pos);
      break;
    }
    case Projection::kListedAtIndex:
      if (!sizeTo(tableCount)) return false;
      if (list != nullptr)
        for (std::int32_t i : *list)
          if (inTable(i)) out[i] = to2D(tablePos(i));
      break;
    case Projection::kListed:
      // All or nothing, unlike kListedAtIndex, which skips entries outside the table: the list is
      // emptied first and again on a bad entry, so a failure leaves no points behind.
      out.SetCount(0);
      if (list == nullptr || !out.SetCount(list->GetCount())) return false;
      for (std::int32_t i = 0; i < list->GetCount(); ++i) {
        if (!inTable((*list)[i])) {
          out.SetCount(0);
          return false;
        }
        out[i] = to2D(tablePos((*list)[i]));
      }
      break;
  }
  return out.GetCount() > 0;
}

// Refills an existing island from boundary curves, one loop for each curve; a null curve gives an
// empty loop, so the numbers stay in step. The id and the winding are not touched.
void MakePolygonIsland(PolygonIsland& island, Nurbs* model, std::int32_t material,
                       const Container<NurbsCurve>& loopCurves, std::int32_t attribute) {
  island.nurbs = model;
  island.matI = material;
  island.attr = attribute;
  island.loops.Clear();
  island.refs.Clear();
  std::int64_t total = 0;
  for (const NurbsCurve* c : loopCurves)
    if (c != nullptr) total += c->GetSegments().GetCount();
  if (total <= INT32_MAX) island.refs.Reserve(static_cast<std::int32_t>(total));
  for (const NurbsCurve* c : loopCurves) {
    Interval run{island.refs.GetCount(), 0};
    if (c != nullptr) {
      // Only the first point of each segment is taken, since its end is the start of the next one.
      // The last segment is expected to lead back to the first corner, as the loop closes by
      // itself.
      for (const Seg3<double>* s : c->GetSegments()) {
        const PRef<double>* first = s != nullptr ? s->GetPoint(0) : nullptr;
        if (first == nullptr) continue;
        PntPos<double> copy;
        copy.CopyFrom(*first);
        if (!island.refs.Append(&copy, 1)) break;
        ++run.count;
      }
    }
    island.loops.Add(run, loopCurves.GetCount());
  }
  island.ClearCaches();
  island.UpdateBox();
}

// Adds a circle about the origin as four quarter arcs. Even entries of p lie on the circle, odd
// ones are the corners of the square around it: the first arc goes from (0, -r) past (r, -r) to
// (r, 0). For the last arc the index 8 wraps to 0, which closes the circle.
void AddCircleSegs(Container<Seg3<double>>& segs, double r) {
  const Vec3<double> p[8] = {{0, -r, 0}, {r, -r, 0}, {r, 0, 0},  {r, r, 0},
                             {0, r, 0},  {-r, r, 0}, {-r, 0, 0}, {-r, -r, 0}};
  for (int k = 0; k < 4; ++k) {
    Seg3<double>* s = Seg3<double>::NewOfKind(2);
    s->InitArc(p[2 * k], p[2 * k + 1], p[(2 * k + 2) % 8]);
    s->UpdateBounds();
    segs.Add(s, 4);
  }
}

// Resets the island to a fresh state and makes all points its single outer loop. The winding stays
// -1 if the points span no plane at the start corner; otherwise it is the turn sign of the
// projected outline.
void PolygonIsland::InitFromPoints(Nurbs* owner, const ObjectArray<PntPos<double>>& pts) {
  // The turning of the projected outline decides the winding; turns below
  // this are straight on (radians).
  constexpr double kTurnTol = 1e-10;
  nurbs = owner;
  id = -1;
  matI = -1;
  attr = -1;
  srcI = -1;
  box = Box3<double>();
  cache.Clear();
  remapUv.Clear();
  winding = -1;
  refs.SetCount(0);
  loops.Clear();
  refs.Reserve(pts.GetCount());
  for (std::int32_t i = 0; i < pts.GetCount(); ++i) {
    PntPos<double> copy;
    copy.CopyFrom(pts[i]);
    if (!refs.Append(&copy, 1)) break;
  }
  loops.Add(Interval{0, refs.GetCount()}, 1);
  if (ProjectToPlane(*this, Projection::kOuterRefs, nullptr)) {
    // Refers to the thread's shared list that the call above has just filled, so no other
    // projection may come between the two.
    const DynamicArray<Vec2<double>>& q = ProjectedPoints();
    winding = PolygonTurnSign2d(q.GetItems(), q.GetCount(), kTurnTol);
  }
  Update();
}

// A null corner is replaced by a default reference instead of being skipped, so the others keep
// their places among the five.
PolygonIsland* PolygonIsland::FromFivePoints(Nurbs* owner,
                                             const PntPos<double>* const (&corners)[5]) {
  ObjectArray<PntPos<double>> pts;
  pts.Reserve(5);
  for (const PntPos<double>* c : corners) {
    const PntPos<double> none;
    pts.Append(c != nullptr ? c : &none, 1);
  }
  auto* island = new PolygonIsland(owner);
  island->InitFromPoints(owner, pts);
  return island;
}
