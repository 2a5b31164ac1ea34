/*
 * Turns a host mesh or spline into a model of elements, and carries selections and point positions
 * between the two. Conversion copies the host points first, so a host point's index is also its
 * index in the model's table, and later points are appended behind them. Meshes yield one island
 * per usable n-gon, then one triangle or quad per polygon left over; splines yield curves. Reading
 * a selection goes through the polygon map filled during conversion, while writing polygons or
 * edges asks the host for its own translation map. Scratch buffers are kept per thread and reused
 * between calls.
 */
#include "c4d/C4dNurbs.h"

#include <algorithm>

#include "base/SMBuff.h"
#include "c4d/HostPolygonCorner.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/ParamValue.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/SplineHostObject.h"
#include "element/FSur.h"
#include "element/NurbsCurve.h"
#include "element/PolygonIsland.h"
#include "element/Quad.h"
#include "element/Triangle.h"
#include "geom/CSys.h"
#include "geom/NSeg3.h"
#include "geom/Polygon2D.h"

namespace cinema {

namespace {

// Winding sign of a projected n-gon outline (model units in its plane).
constexpr double kTurnTol = 1e-10;
// The Bezier handle factor of the host's tangents.
constexpr double kTangentScale = 1.3333333333333333;

constexpr std::int32_t kInterpLinear = 0;
constexpr std::int32_t kInterpBSpline = 3;
constexpr std::int32_t kInterpBezier = 4;

using Vec = Vec3<double>;

// Without a frame the coordinates pass through unchanged; with one they go from the frame into
// global space.
Vec Place(const maxon::HVec3& p, const CSys<double>* frame) {
  const Vec v{p.x, p.y, p.z};
  return frame != nullptr ? frame->ToGlobal(v) : v;
}

// A parameter the object does not answer reads as 0, which its callers take as linear
// interpolation or as an open spline.
std::int32_t IntParam(HostObject& object, std::int32_t id) {
  ParamValue v;
  return object.GetParameter(ElemId(id), v) ? v.GetInt32() : 0;
}

// The caller's hold keeps the buffer taken, so it must live as long as the returned reference is
// used. Both callers size the mask and zero it themselves before reading it.
DynamicArray<std::uint8_t>& TakeMask(SSlave<SMBuff<DynamicArray<std::uint8_t>>>& hold) {
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::uint8_t>>> mask;
  hold = mask->Take();
  return hold->buffer;
}

// Appends the host points as model points with their host index; false
// when the table cannot grow.
bool CopyHostPoints(Nurbs& model, const maxon::HVec3* pts, std::int32_t n,
                    const CSys<double>* frame) {
  DynamicArray<Pnt<double>>& table = model.points.points;
  const std::int32_t p0 = table.GetCount();
  if (n <= 0 || pts == nullptr) return true;
  // The sum is formed in 64 bits because the existing count plus n could pass the 32-bit limit
  // before SetCount sees it.
  if (std::int64_t{p0} + n > INT32_MAX || !table.SetCount(p0 + n)) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    const Vec v = Place(pts[i], frame);
    Pnt<double> p = Pnt<double>::New(v.x, v.y, v.z);
    // The origin is the host index, counted from 0 whatever p0 is; WritePointPositions later uses
    // it to find the host point again.
    p.origin = i;
    table[p0 + i] = p;
  }
  return true;
}

// All four corners are tested, for triangles too, because later code may read any of them as a
// point index.
bool CornersInside(const HostPolygon& q, std::int32_t n) {
  return q.a >= 0 && q.a < n && q.b >= 0 && q.b < n && q.c >= 0 && q.c < n && q.d >= 0 && q.d < n;
}

// Appends e at index model.elements.GetCount(); the list grows by step.
bool AppendElement(Nurbs& model, Element* e, std::int32_t step) {
  // Taken before the Add, so the count is the very slot e is about to get.
  e->srcI = model.elements.GetCount();
  if (!model.elements.Add(e, step)) {
    // The element is owned here from the call on: when the list cannot grow it is deleted, and
    // callers have only the model left to delete.
    delete e;
    return false;
  }
  return true;
}

// Takes ownership of the model. One that holds points but no elements is still kept; one with
// neither is deleted, so callers see null instead of an empty model.
C4dNurbs* Kept(C4dNurbs* model) {
  if (model != nullptr && (model->elements.GetCount() > 0 || model->points.GetCount() > 0))
    return model;
  delete model;
  return nullptr;
}

// --- polygon objects

C4dNurbs* ConvertPolygons(PolygonHostObject& object, const CSys<double>* frame) {
  // Negative counts from the host become 0, and a missing point or polygon array also makes its
  // count 0, so the loops below simply do not run.
  const std::int32_t n = std::max(0, object.GetPointCount());
  const maxon::HVec3* pts = object.GetPointsR();
  const std::int32_t pc =
      object.GetPolygonsR() != nullptr ? std::max(0, object.GetPolygonCount()) : 0;
  const HostPolygon* polys = object.GetPolygonsR();
  const std::int32_t ngons = std::max(0, object.GetNgonCount());

  C4dNurbs* model = new C4dNurbs;
  DynamicArray<std::int32_t>& map = model->polygonMap;
  if (!map.SetCount(pc) || !CopyHostPoints(*model, pts, pts != nullptr ? n : 0, frame)) {
    delete model;
    return nullptr;
  }
  // -1 means not yet held by an element. The n-gon pass overwrites entries first, and the polygon
  // pass takes only those still at -1, so no polygon is converted twice.
  std::fill(map.begin(), map.end(), -1);
  const std::int32_t np = pts != nullptr ? n : 0;
  // A polygon with a corner outside the points converts to nothing.
  auto usable = [&](std::int32_t p) { return p >= 0 && p < pc && CornersInside(polys[p], np); };
  // Growth step for the element list: the polygon count, but at least 1 so that the step is not
  // zero.
  const std::int32_t step = std::max(1, pc);

  for (std::int32_t g = 0; g < ngons; ++g) {
    std::int32_t count = 0;
    const std::int32_t* codes = object.GetNgonEdges(g, &count);
    if (codes == nullptr || count <= 0) continue;
    auto* island = new PolygonIsland(model);
    // Island ids start past the polygon indices: with 10 polygons, n-gon 2 gets id 12.
    island->id = pc + g;
    // The slot the island will take if it is appended. Nothing else is added to the list before
    // that, so the map entries written below stay right.
    const std::int32_t index = model->elements.GetCount();
    Interval outline{-1, 0};
    island->refs.Reserve(count);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t code = codes[k];
      const bool ends = (code & kEdgeOutlineEnd) != 0;
      // An edge code holds the polygon above its two lowest bits and the side in them: with no
      // flag bits set, 14 is polygon 3, side 2.
      const std::int32_t p = (code & kEdgeCodeMask) >> 2;
      if (code >= 0 && (code & kEdgeInvalid) == 0 && usable(p)) {
        // Mapping a polygon goes together with appending a reference, so an island that ends up
        // with no references has left no map entry behind.
        map[p] = index;
        const std::int32_t point = PolygonCorner(polys[p], code & 3);
        // The loop starts at the first usable edge. For codes with five usable edges, the third
        // flagged as an outline end, the loops become {0, 3} and {3, 2}.
        if (outline.first < 0) outline.first = island->refs.GetCount();
        ++outline.count;
        PntPos<double> ref;
        ref.index = point;
        PositionFromTable(ref, model->points);
        island->refs.Append(&ref, 1);
      }
      // An outline none of whose edges is usable is left out: a stored
      // island's loops tile its references.
      if (ends || k + 1 == count) {
        // The last code closes its outline even without the end flag, so no trailing references
        // are left outside a loop.
        if (outline.count > 0) island->loops.Add(outline, 1);
        outline = Interval{-1, 0};
      }
    }
    if (island->refs.GetCount() == 0) {
      // Nothing of this n-gon is usable; its polygons were not mapped.
      delete island;
      // The element count has not moved, so the next n-gon reuses the same index.
      continue;
    }
    const maxon::HVec3 hn = object.GetNgonNormal(g);
    Vec normal{hn.x, hn.y, hn.z};
    if (frame != nullptr) normal = frame->ToGlobalDir(normal);
    // The island is turned toward the host normal before it is projected, so that the winding is
    // measured on the island as it will be stored.
    FSur::FaceToward(*island, normal, false);
    if (PolygonIsland::ProjectToPlane(*island, PolygonIsland::Projection::kOuterRefs, nullptr)) {
      // The projected points come from a call without arguments, so they are read directly after
      // the projection they belong to. If that projection fails, the winding is left as it was.
      const DynamicArray<Vec2<double>>& q = PolygonIsland::ProjectedPoints();
      island->winding = PolygonTurnSign2d(q.GetItems(), q.GetCount(), kTurnTol);
    }
    island->UpdateBox();
    if (!AppendElement(*model, island, step)) {
      delete model;
      return nullptr;
    }
  }

  for (std::int32_t p = 0; p < pc; ++p) {
    // Skips polygons already held by an island and those with a corner outside the points; the
    // latter keep -1 in the map.
    if (map[p] != -1 || !usable(p)) continue;
    const HostPolygon& q = polys[p];
    Element* e = nullptr;
    if (q.IsTriangle()) {
      auto* t = new Triangle;
      t->InitFromPoints(model, p, {q.a, q.b, q.c});
      e = t;
    } else {
      auto* f = new Quad;
      f->InitFromPoints(model, p, {q.a, q.b, q.c, q.d});
      e = f;
    }
    // Set before the append, while the count still equals the new element's index.
    map[p] = model->elements.GetCount();
    if (!AppendElement(*model, e, step)) {
      delete model;
      return nullptr;
    }
  }
  return Kept(model);
}

// --- splines

struct SegmentRun {
  // The run covers first to first + count - 1, as indices into the host's point array: first 4 and
  // count 4 mean points 4 to 7.
  std::int32_t first;
  std::int32_t count;
  bool closed;
};

// The point runs of the segments, each cut at the point count.
void SegmentRuns(SplineHostObject& spline, std::int32_t n, DynamicArray<SegmentRun>& runs) {
  const HostSegment* segs = spline.GetSegmentsR();
  const std::int32_t sc = segs != nullptr ? spline.GetSegmentCount() : 0;
  if (sc <= 0) {
    // Without a segment table the whole spline is one run, and its closed state comes from the
    // object's parameter instead of a segment.
    if (n > 0) runs.Add(SegmentRun{0, n, IntParam(spline, kParamSplineClosed) != 0});
    return;
  }
  std::int32_t at = 0;
  for (std::int32_t s = 0; s < sc && at < n; ++s) {
    // Segments follow one another in the point array. With 10 points and segment counts 4, 4 and 5
    // the runs are {0, 4}, {4, 4} and {8, 2}; a negative count gives an empty run.
    const std::int32_t count =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::max(0, segs[s].count), n - at));
    runs.Add(SegmentRun{at, count, segs[s].closed != 0}, sc);
    at += count;
  }
}

// One curve of one segment; false when the model cannot take it.
bool AddCurve(C4dNurbs& model, Seg3<double>* seg, bool closed) {
  // A segment that could not be made is passed over without failing the conversion; only a failed
  // append returns false.
  if (seg == nullptr) return true;
  Container<Seg3<double>> segs;
  segs.Append(seg);
  return AppendElement(model, new NurbsCurve(&model, segs, closed), 1);
}

// Walks the runs and builds curves in one of two ways: with shared points the curves index the
// model's table, otherwise they are given placed coordinates. The first failure ends the loop, and
// the whole model is then deleted.
C4dNurbs* ConvertSpline(SplineHostObject& spline, std::int32_t interp, const CSys<double>* frame,
                        bool shared) {
  const maxon::HVec3* pts = spline.GetPointsR();
  const std::int32_t n = pts != nullptr ? std::max(0, spline.GetPointCount()) : 0;
  const HostTangent* tangents = spline.GetTangentsR();

  C4dNurbs* model = new C4dNurbs;
  // Must come before any curve: the indices used below are host indices, which are valid only
  // while the host points fill the front of the table.
  if (shared && !CopyHostPoints(*model, pts, n, frame)) {
    delete model;
    return nullptr;
  }
  static thread_local ThreadLocal<SMBuff<DynamicArray<SegmentRun>>> runScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> indexScratch;
  static thread_local ThreadLocal<SMBuff<VectorArray<Vec>>> placeScratch;
  SSlave<SMBuff<DynamicArray<SegmentRun>>> runHold = runScratch->Take();
  DynamicArray<SegmentRun>& runs = runHold->buffer;
  SegmentRuns(spline, n, runs);

  bool ok = true;
  for (const SegmentRun& run : runs) {
    if (!ok) break;
    // A single point spans no segment of any of these kinds.
    if (run.count < 2) continue;
    if (interp == kInterpBezier) {
      // A closed run has one more span, from its last point back to its first. A run with first 4
      // and count 3 gives the pairs 4-5, 5-6 and 6-4.
      const std::int32_t spans = run.closed ? run.count : run.count - 1;
      for (std::int32_t i = 0; i < spans && ok; ++i) {
        const std::int32_t pi = run.first + i;
        const std::int32_t qi = run.first + (i + 1) % run.count;
        // Missing tangents count as zero, which puts the inner control points on the end points
        // and makes the span straight.
        const maxon::HVec3 right = tangents != nullptr ? tangents[pi].right : maxon::HVec3{};
        const maxon::HVec3 left = tangents != nullptr ? tangents[qi].left : maxon::HVec3{};
        const maxon::HVec3& P = pts[pi];
        const maxon::HVec3& Q = pts[qi];
        // The handles are offsets, so they are scaled and added in host space and the sum is then
        // placed as a point. With P.x = 0 and right.x = 3 the second control point has x = 4.
        const Vec c[4] = {Place(P, frame),
                          Place({P.x + kTangentScale * right.x, P.y + kTangentScale * right.y,
                                 P.z + kTangentScale * right.z},
                                frame),
                          Place({Q.x + kTangentScale * left.x, Q.y + kTangentScale * left.y,
                                 Q.z + kTangentScale * left.z},
                                frame),
                          Place(Q, frame)};
        NSeg3<double>* seg = nullptr;
        if (shared) {
          DynamicArray<Pnt<double>>& table = model->points.points;
          // The two handles are appended behind what is already there. With 4 host points the
          // first span uses indices 0, 4, 5, 1 and the second 1, 6, 7, 2, so neighbouring spans
          // share their end point.
          const std::int32_t inner = table.GetCount();
          ok = table.Add(Pnt<double>::New(c[1].x, c[1].y, c[1].z), n) &&
               table.Add(Pnt<double>::New(c[2].x, c[2].y, c[2].z), n);
          if (!ok) break;
          SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = indexScratch->Take();
          DynamicArray<std::int32_t>& idx = hold->buffer;
          // The indices are appended without clearing the buffer, which relies on Take handing out
          // an empty one.
          idx.Add(pi);
          idx.Add(inner);
          idx.Add(inner + 1);
          idx.Add(qi);
          seg = new NSeg3<double>(model->points, idx, nullptr, 3, false);
        } else {
          DynamicArray<Vec> four;
          for (const Vec& v : c) four.Add(v);
          seg = NSeg3<double>::FromPoints(four, nullptr, 3, false);
        }
        // Each span becomes its own open cubic curve, even in a closed run, where the last span
        // ends at the first point.
        ok = AddCurve(*model, seg, false);
      }
      continue;
    }
    Seg3<double>* seg = nullptr;
    if (shared) {
      SSlave<SMBuff<DynamicArray<std::int32_t>>> hold = indexScratch->Take();
      DynamicArray<std::int32_t>& idx = hold->buffer;
      for (std::int32_t i = 0; i < run.count; ++i) idx.Add(run.first + i, run.count);
      // Linear runs become a polyline curve directly and skip the segment path below.
      if (interp == kInterpLinear) {
        auto* curve = new NurbsCurve(model);
        curve->InitPolyline(idx, run.closed);
        curve->closed = run.closed;
        ok = AppendElement(*model, curve, 1);
        continue;
      }
      seg = new NSeg3<double>(model->points, idx, nullptr, 2, run.closed);
    } else {
      SSlave<SMBuff<VectorArray<Vec>>> hold = placeScratch->Take();
      VectorArray<Vec>& places = hold->buffer;
      for (std::int32_t i = 0; i < run.count; ++i)
        places.Add(Place(pts[run.first + i], frame), run.count);
      if (interp == kInterpLinear) {
        auto* curve = new NurbsCurve(model);
        curve->SetPolyline(places, run.closed);
        curve->closed = run.closed;
        ok = AppendElement(*model, curve, 1);
        continue;
      }
      seg = NSeg3<double>::FromPoints(places, nullptr, 2, run.closed);
    }
    ok = AddCurve(*model, seg, run.closed);
  }
  if (!ok) {
    delete model;
    return nullptr;
  }
  return Kept(model);
}

}  // namespace

C4dNurbs::~C4dNurbs() = default;

// Tries a spline first and falls back to the polygon path, both for objects that give no spline
// and for splines whose interpolation is not one of the three handled here.
C4dNurbs* C4dNurbs::FromObject(HostObject* object, const CSys<double>* frame, bool sharedPoints) {
  if (object == nullptr) return nullptr;
  SplineHostObject* spline = nullptr;
  if (object->IsInstanceOf(kTypeSpline))
    spline = object->ToSpline();
  else if ((object->GetInfo() & kInfoSplineGenerator) != 0)
    spline = object->GetRealSpline();
  if (spline != nullptr) {
    std::int32_t interp = IntParam(*spline, kParamSplineInterpolation);
    // With two points or fewer, interpolation is treated as linear, so even an otherwise unhandled
    // kind converts. Bezier is exempt because its tangents can bend a span between just two
    // points.
    if (interp != kInterpBezier && spline->GetPointCount() <= 2) interp = kInterpLinear;
    if (interp == kInterpLinear || interp == kInterpBSpline || interp == kInterpBezier)
      return ConvertSpline(*spline, interp, frame, sharedPoints);
  }
  HostObject* mesh = object;
  // An object that is not itself a mesh is represented by its cache, and only if that cache object
  // is a polygon object; its children are not searched.
  if (!mesh->IsInstanceOf(kTypePolygon)) mesh = object->GetCache(nullptr);
  if (mesh == nullptr || !mesh->IsInstanceOf(kTypePolygon)) return nullptr;
  PolygonHostObject* polygons = mesh->ToPolygon();
  return polygons != nullptr ? ConvertPolygons(*polygons, frame) : nullptr;
}

Cell* C4dNurbs::ReadHostSelection(const C4dNurbs* model, HostObject* object, std::int32_t mode) {
  if (model == nullptr || object == nullptr || mode < 1 || mode > 3) return nullptr;
  const bool isPolygon = object->IsInstanceOf(kTypePolygon);
  if (!isPolygon && !object->IsInstanceOf(kTypeSpline)) return nullptr;
  PointHostObject* points = object->ToPoint();
  if (points == nullptr) return nullptr;
  const std::int32_t n = std::max(0, points->GetPointCount());

  if (mode == 3) {
    auto* cell = new DArPntICell;
    const HostSelection* sel = points->GetPointSelection();
    std::int32_t a = 0;
    std::int32_t b = 0;
    // Ranges are inclusive and cut to the existing points: 8 to 15 with 10 points adds 8 and 9.
    // The counter is 64-bit so that a range ending at the 32-bit maximum still terminates.
    for (std::int32_t r = 0; sel != nullptr && sel->GetRange(r, &a, &b); ++r)
      for (std::int64_t i = std::max(a, 0); i <= b && i < n; ++i)
        cell->array.Add(static_cast<std::int32_t>(i), sel->GetCount());
    return cell;
  }
  PolygonHostObject* poly = isPolygon ? object->ToPolygon() : nullptr;
  if (poly == nullptr) return nullptr;
  const HostPolygon* polys = poly->GetPolygonsR();
  // Only polygons the model mapped count.
  const std::int32_t pc = polys != nullptr ? std::min(std::max(0, poly->GetPolygonCount()),
                                                      model->polygonMap.GetCount())
                                           : 0;
  const DynamicArray<std::int32_t>& map = model->polygonMap;
  const std::int32_t elements = model->elements.GetCount();
  // Gives the element holding polygon p, or -1 when p is out of range, was not converted, or maps
  // past the model's current elements.
  auto element = [&](std::int64_t p) -> std::int32_t {
    if (p < 0 || p >= pc) return -1;
    const std::int32_t e = map[static_cast<std::int32_t>(p)];
    return e >= 0 && e < elements ? e : -1;
  };

  if (mode == 1) {
    auto* cell = new DArElemICell;
    SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold;
    DynamicArray<std::uint8_t>& seen = TakeMask(hold);
    // If the mask cannot be sized, the caller still gets a cell, but an empty one.
    if (!seen.SetCount(pc)) return cell;
    std::fill(seen.begin(), seen.end(), std::uint8_t{0});
    const HostSelection* sel = poly->GetPolygonSelection();
    std::int32_t a = 0;
    std::int32_t b = 0;
    for (std::int32_t r = 0; sel != nullptr && sel->GetRange(r, &a, &b); ++r) {
      for (std::int64_t p = std::max(a, 0); p <= b && p < pc; ++p) {
        const std::int32_t e = element(p);
        if (e < 0 || seen[static_cast<std::int32_t>(p)] != 0) continue;
        seen[static_cast<std::int32_t>(p)] = 1;
        cell->array.Add(e, sel->GetCount());
      }
    }
    return cell;
  }

  auto* cell = new DArEtpCell;
  const HostSelection* sel = poly->GetEdgeSelection();
  const Points<double>& table = model->points;
  std::int32_t a = 0;
  std::int32_t b = 0;
  for (std::int32_t r = 0; sel != nullptr && sel->GetRange(r, &a, &b); ++r) {
    // The bound is computed in 64 bits because four codes per polygon can exceed 32 bits. Codes
    // split as in the n-gon lists: 14 is side 2 of polygon 3.
    for (std::int64_t code = std::max(a, 0); code <= b && code < std::int64_t{4} * pc; ++code) {
      const std::int32_t p = static_cast<std::int32_t>(code >> 2);
      const std::int32_t s = static_cast<std::int32_t>(code & 3);
      const std::int32_t e = element(p);
      if (e < 0) continue;
      const std::int32_t P = PolygonCorner(polys[p], s);
      const std::int32_t Q = PolygonCorner(polys[p], s + 1);
      // Each run lists the places where a point is used in elements. The side matches an element
      // edge when both end points have an entry with the same element, loop and edge; a side for
      // which no such pair exists, such as one inside an n-gon, adds nothing.
      const Interval runP = table.TopoRun(P);
      const Interval runQ = table.TopoRun(Q);
      bool found = false;
      for (std::int32_t i = runP.first; i < runP.first + runP.count && !found; ++i) {
        const PntTopo& tp = table.topo[i];
        if (tp.elemI != e) continue;
        for (std::int32_t j = runQ.first; j < runQ.first + runQ.count; ++j) {
          const PntTopo& tq = table.topo[j];
          if (tq.elemI == e && tq.loopI == tp.loopI && tq.edgI == tp.edgI) {
            cell->array.Add(EdgTopo{e, tp.loopI, tp.edgI}, sel->GetCount());
            found = true;
            break;
          }
        }
      }
    }
  }
  return cell;
}

// The listed indices go to the host as they stand, without the translation map that the polygon
// and edge writers need.
void C4dNurbs::WritePointSelection(const DArPntICell* list, HostObject* object) {
  PointHostObject* points = object != nullptr ? object->ToPoint() : nullptr;
  HostSelection* sel = points != nullptr ? points->GetPointSelection() : nullptr;
  if (sel == nullptr) return;
  sel->DeselectAll();
  if (list == nullptr) return;
  for (std::int32_t i : list->array) sel->Select(i);
}

// Marks the listed elements in a mask, then walks the polygons once and selects those whose map
// value is marked. With the map {0, 0, 1} and element 0 listed, polygons 0 and 1 are selected.
void C4dNurbs::WritePolygonSelection(const DArElemICell* list, HostObject* object) {
  PolygonHostObject* poly = object != nullptr ? object->ToPolygon() : nullptr;
  HostSelection* sel = poly != nullptr ? poly->GetPolygonSelection() : nullptr;
  if (sel == nullptr) return;
  sel->DeselectAll();
  if (list == nullptr || list->array.GetCount() == 0) return;
  const std::int32_t pc = std::max(0, poly->GetPolygonCount());
  std::int32_t ngons = 0;
  std::int32_t* map = poly->GetPolygonTranslationMap(&ngons);
  if (map == nullptr) return;
  // An element index is at most one below the polygon count; others name
  // nothing the host can hold.
  std::int32_t top = -1;
  for (std::int32_t e : list->array)
    if (e >= 0 && e < pc) top = std::max(top, e);
  SSlave<SMBuff<DynamicArray<std::uint8_t>>> hold;
  DynamicArray<std::uint8_t>& marked = TakeMask(hold);
  // With no usable index, or no room for the mask, the selection stays cleared, and control still
  // reaches the release of the map.
  if (top >= 0 && marked.SetCount(top + 1)) {
    std::fill(marked.begin(), marked.end(), std::uint8_t{0});
    for (std::int32_t e : list->array)
      if (e >= 0 && e <= top) marked[e] = 1;
    for (std::int32_t p = 0; p < pc; ++p)
      if (map[p] >= 0 && map[p] <= top && marked[map[p]] != 0) sel->Select(p);
  }
  // The map was handed over by the host call above, so it is released here once the last lookup is
  // done.
  FreeTranslationMap(map);
}

// Finds for each listed edge a host polygon side with the same two end points, looking only at
// polygons of that edge's element. One edge without a match clears the whole selection again.
void C4dNurbs::WriteEdgeSelection(const DArEtpCell* list, HostObject* object, const Nurbs* model) {
  PolygonHostObject* poly = object != nullptr ? object->ToPolygon() : nullptr;
  HostSelection* sel = poly != nullptr ? poly->GetEdgeSelection() : nullptr;
  if (sel == nullptr || model == nullptr) return;
  sel->DeselectAll();
  if (list == nullptr || list->array.GetCount() == 0) return;
  std::int32_t ngons = 0;
  std::int32_t* map = poly->GetPolygonTranslationMap(&ngons);
  if (map == nullptr) return;
  const std::int32_t pc = std::max(0, poly->GetPolygonCount());
  const HostPolygon* polys = poly->GetPolygonsR();

  // The polygons of each map value, in polygon order (one counting pass),
  // so that each edge scans only its element's polygons.
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> startScratch;
  static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> orderScratch;
  SSlave<SMBuff<DynamicArray<std::int32_t>>> startHold = startScratch->Take();
  SSlave<SMBuff<DynamicArray<std::int32_t>>> orderHold = orderScratch->Take();
  DynamicArray<std::int32_t>& start = startHold->buffer;
  DynamicArray<std::int32_t>& order = orderHold->buffer;
  std::int32_t values = 0;
  // One more than the highest map value, so it stays 0 when no polygon is mapped.
  for (std::int32_t p = 0; p < pc; ++p) values = std::max(values, map[p] + 1);
  bool ok = polys != nullptr && start.SetCount(values + 1) && order.SetCount(pc);
  if (ok) {
    std::fill(start.begin(), start.end(), 0);
    // Counts are stored one slot up so that the running sum turns them into start positions. The
    // map {0, 0, 1} gives {0, 2, 1} and then {0, 2, 3}: value 0 owns order[0] and order[1], value
    // 1 owns order[2].
    for (std::int32_t p = 0; p < pc; ++p)
      if (map[p] >= 0) ++start[map[p] + 1];
    for (std::int32_t v = 0; v < values; ++v) start[v + 1] += start[v];
    static thread_local ThreadLocal<SMBuff<DynamicArray<std::int32_t>>> fillScratch;
    SSlave<SMBuff<DynamicArray<std::int32_t>>> fillHold = fillScratch->Take();
    DynamicArray<std::int32_t>& fill = fillHold->buffer;
    // Placing polygons advances the positions, so it works on a copy; start must stay intact for
    // the search below. Comparing the counts detects a copy that did not fit.
    ok = fill.Assign(start).GetCount() == start.GetCount();
    for (std::int32_t p = 0; ok && p < pc; ++p)
      if (map[p] >= 0) order[fill[map[p]]++] = p;
  }

  for (std::int32_t k = 0; ok && k < list->array.GetCount(); ++k) {
    const EdgTopo& edge = list->array[k];
    const Element* e = edge.elemI >= 0 && edge.elemI < model->elements.GetCount()
                           ? model->elements[edge.elemI]
                           : nullptr;
    bool matched = false;
    // The second test keeps start[elemI + 1] inside the table when the host map has fewer values
    // than the model has elements.
    if (e != nullptr && edge.elemI < values) {
      const std::int32_t last = e->EdgePointCount(edge) - 1;
      const std::int32_t P = e->GetPointIndex(EdgePointTopo(edge, 0));
      // An edge with a single point has no second end; -1 makes the comparison below fail, so the
      // edge counts as unmatched.
      const std::int32_t Q = last > 0 ? e->GetPointIndex(EdgePointTopo(edge, last)) : -1;
      for (std::int32_t j = start[edge.elemI]; j < start[edge.elemI + 1] && !matched; ++j) {
        const std::int32_t p = order[j];
        const HostPolygon& q = polys[p];
        for (std::int32_t s = 0; s < 4; ++s) {
          // A host triangle repeats its third corner as the fourth, so side 2 has no length and is
          // passed over.
          if (s == 2 && q.IsTriangle()) continue;
          const std::int32_t u = PolygonCorner(q, s);
          const std::int32_t v = PolygonCorner(q, s + 1);
          // Either direction counts, since the element may run along the edge opposite to the host
          // polygon.
          if (P >= 0 && Q >= 0 && ((u == P && v == Q) || (u == Q && v == P))) {
            // Builds the same code that ReadHostSelection takes apart: polygon 3, side 2 gives 14.
            sel->Select(4 * p + s);
            matched = true;
            break;
          }
        }
      }
    }
    ok = matched;
  }
  FreeTranslationMap(map);
  // Edges matched before the failure are already selected, so they have to be cleared as well.
  if (!ok) {
    sel->DeselectAll();
    return;
  }
  poly->EdgeSelectionChanged();
}

// Coordinates go out exactly as the model holds them, with no frame applied. Points without a host
// index, such as Bezier handles, are skipped.
void C4dNurbs::WritePointPositions(HostObject* object, const Nurbs* model) {
  PointHostObject* points = object != nullptr ? object->ToPoint() : nullptr;
  if (points == nullptr || model == nullptr) return;
  // The host object may have lost points since the model was made.
  const std::int32_t n = std::max(0, points->GetPointCount());
  const DynamicArray<Pnt<double>>& table = model->points.points;
  // Write access to the host points is requested only if at least one model point will be written.
  bool any = false;
  for (const Pnt<double>& p : table) any = any || (p.origin >= 0 && p.origin < n);
  maxon::HVec3* out = any ? points->GetPointsW() : nullptr;
  if (out != nullptr) {
    for (const Pnt<double>& p : table)
      if (p.origin >= 0 && p.origin < n) out[p.origin] = {p.x, p.y, p.z};
  }
  // Sent even when no point was written.
  object->SendMessage(kMsgUpdate, nullptr);
}

}  // namespace cinema
