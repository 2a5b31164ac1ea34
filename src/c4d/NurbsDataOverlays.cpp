// The model overlays of our objects in the host view: what the generated
// geometry does not show, the point, edge and polygon mode highlights, the
// parameter tags of edges and the analysis displays, all drawn through the
// viewport in its palette. Every position goes from model to world through
// the object's frame before it is drawn.
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/ThreadLocal.h"
#include "c4d/NurbsData.h"
#include "cell/EdgTopo.h"
#include "cell/PntTopo.h"
#include "element/BaseCurve.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "geom/CSys.h"
#include "geom/LSeg3.h"
#include "geom/Seg3.h"
#include "geom/SegDerivs.h"
#include "geom/Vpt.h"
#include "model/CacheParam.h"
#include "model/EdgeKeys.h"
#include "model/ParamVal.h"

namespace cinema {

namespace {

using Vec = Vec3<double>;
using Frame = CSys<double>;
using Viewport = Vpt<double>;

// Palette indices of the overlays.
constexpr int kBrown = 0;
constexpr int kOrange = 1;
constexpr int kWhite = 4;
constexpr int kBlack = 5;
constexpr int kDarkRed = 6;
constexpr int kRed = 7;
constexpr int kLightGrey = 8;
constexpr int kDarkGrey = 9;
constexpr int kSlateBlue = 10;

// Marker size codes of the viewport's point marker.
constexpr int kMarkSmall = 2;
constexpr int kMarkLarge = 3;

// Pixels: hull dot spacing, end stroke length, knot cross half size and
// label offset, tag label offset and line step, open-edge dash.
constexpr int kHullDotPixels = 10;
constexpr double kEndStrokePixels = 10;
constexpr double kKnotCrossPixels = 4;
constexpr int kKnotLabelPixels = 16;
constexpr double kTagOffsetPixels = 14;
constexpr double kTagLinePixels = 14;
constexpr unsigned kOpenEdgeDashPixels = 8;
// Tag text: anchor cell and font size.
constexpr int kTagAnchor = 8;
constexpr int kTagFontSize = 10;
// Marker style of the open-edge display (markers along the edge).
constexpr int kOpenEdgeStyle = 3;
// Style word of the integer labels; the viewport draws every label alike.
constexpr int kIdLabelStyle = 4;
// Loop gap tolerance (model units): 1e-5 as a single-precision value, the
// way the object's switches have always passed it.
constexpr double kLoopGapTolerance = static_cast<double>(1e-5f);
// Length of a surface normal (pixels).
constexpr int kNormalPixels = 20;
// Screen points this close (pixels, each way) give no tag direction.
constexpr double kTagFlat = 1e-10;

// The split by type id carries the downcasts here: 0 and 1 are cast to BaseCurve, and
// DrawSurfaceNormals casts ids above 1 to Surface. A new element type must fit this split, or
// those casts would be undefined behaviour.
bool IsCurveType(std::int32_t type) {
  return type == 0 || type == 1;
}

// The element matches the output kind: shown by the host's generated
// geometry too.
bool Matches(const Element& e, bool surfaceOutput) {
  return surfaceOutput ? e.GetTypeId() > 1 : IsCurveType(e.GetTypeId());
}

const BaseCurve* AsCurve(const Element* e) {
  return e != nullptr && IsCurveType(e->GetTypeId()) ? static_cast<const BaseCurve*>(e) : nullptr;
}

// A non-null result promises at least one segment and non-null first and last segments.
// DrawEndStroke, DrawElementMode and DrawLoopGaps index both ends without testing again. Segments
// in between may still be null.
const BaseCurve* AsOpenCurve(const Element* e) {
  const BaseCurve* c = AsCurve(e);
  if (c == nullptr || c->IsClosed()) return nullptr;
  const Container<Seg3<double>>& segs = c->GetSegments();
  if (segs.GetCount() == 0 || segs[0] == nullptr || segs[segs.GetCount() - 1] == nullptr)
    return nullptr;
  return c;
}

// Calls visit(edge) for each edge of element i; scratch is the caller's.
template <class Visit>
void ForEachEdge(const Nurbs& model, std::int32_t i, DynamicArray<EdgTopo>& scratch, Visit visit) {
  // The edges are appended, so without this the previous element's edges would be visited again.
  // The array is walked while visit runs, so a visitor must not change it or pass it to a nested
  // call.
  scratch.Clear();
  model.AppendElementEdges(scratch, i, 0);
  for (const EdgTopo& edge : scratch) visit(edge);
}

// The index is not checked here; callers keep it from 0 to one below the point count.
Vec ModelPoint(const Nurbs& model, std::int32_t i) {
  const Pnt<double>& p = model.points.points[i];
  return {p.x, p.y, p.z};
}

// The model point at a place of an edge, in the world; false when the
// place names no model point.
bool EdgePointWorld(Vec& out, const Nurbs& model, const Element& e, const EdgTopo& edge,
                    std::int32_t pntI, const Frame& frame) {
  // The edge's place plus a position along it is translated by the element into an index of the
  // model's point list. On failure out keeps its old value, so callers draw only after a true
  // result.
  PntTopo at;
  at.elemI = edge.elemI;
  at.loopI = edge.loopI;
  at.edgI = edge.edgI;
  at.pntI = pntI;
  const std::int32_t index = e.GetPointIndex(at);
  if (index < 0 || index >= model.points.GetCount()) return false;
  out = frame.ToGlobal(ModelPoint(model, index));
  return true;
}

// A marker at a curve end and a stroke from it into the curve, its length
// in pixels: at the start along the start tangent, at the end along the
// reversed end tangent. The tangent is made unit again after the frame.
void DrawEndStroke(Viewport& vpt, const BaseCurve& c, bool atEnd, int size, int colour,
                   const Frame& frame) {
  // Both end segments are used unchecked, so the curve must come from AsOpenCurve.
  const Container<Seg3<double>>& segs = c.GetSegments();
  const Seg3<double>* s = atEnd ? segs[segs.GetCount() - 1] : segs[0];
  PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
  s->PointTangentAt(pv, atEnd ? s->EndParam() : s->StartParam());
  const Vec p = frame.ToGlobal(pv.p);
  Vec dir = Unit(frame.ToGlobalDir(pv.v));
  if (atEnd) dir = -dir;
  vpt.DrawPoint3D(p, size, colour);
  // The pixel size turns the stroke into world length: at 0.5 units per pixel, 10 pixels become 5
  // units, so the stroke looks equally long at each zoom.
  vpt.DrawLine3D(p, p + dir * (kEndStrokePixels * vpt.GetPixelSize()), colour);
}

// a and b overlap once a is widened by tol on every side. A box not yet
// computed rules nothing out.
bool BoxesMeet(const Box3<double>& a, const Box3<double>& b, double tol) {
  // The boxes must meet on all three axes, and touching counts. With a tolerance of 0.1, a box
  // ending at x = 1 meets one starting at 1.05 but not one starting at 1.2.
  if (!a.IsValid() || !b.IsValid()) return true;
  return a.min.x - tol <= b.max.x && b.min.x <= a.max.x + tol && a.min.y - tol <= b.max.y &&
         b.min.y <= a.max.y + tol && a.min.z - tol <= b.max.z && b.min.z <= a.max.z + tol;
}

// Edge id -> labels drawn there, for this thread's tag drawing.
std::unordered_map<std::int32_t, std::int32_t>& TagCounts() {
  // The map lives as long as its thread and keeps its contents between draws, so DrawSelection has
  // to empty it before counting.
  static thread_local ThreadLocal<std::unordered_map<std::int32_t, std::int32_t>> counts;
  return *counts;
}

}  // namespace

void NurbsData::DrawPlain(OverlayVpt& vpt, const Nurbs& model, int colour,
                          const OverlayFrame& frame, bool surfaceOutput) {
  DynamicArray<EdgTopo> edges;
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    // Elements of the output kind already appear through the host's geometry, so only the other
    // kind is drawn: curves when the output is surfaces, surfaces when it is curves.
    if (e == nullptr || Matches(*e, surfaceOutput)) continue;
    ForEachEdge(model, i, edges,
                [&](const EdgTopo& edge) { e->DrawEdge(vpt, edge, colour, nullptr, &frame); });
  }
}

void NurbsData::DrawPointMode(OverlayVpt& vpt, const Nurbs& model,
                              const DynamicArray<std::int32_t>& pointSelection,
                              const OverlayFrame& frame, bool surfaceOutput) {
  DynamicArray<EdgTopo> edges;
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr) continue;
    const int colour = Matches(*e, surfaceOutput) ? kLightGrey : kDarkGrey;
    // The flag is fresh for each element. The hull is drawn from inside the edge visit, so a curve
    // that yields no edges shows no hull either.
    bool hullDrawn = false;
    ForEachEdge(model, i, edges, [&](const EdgTopo& edge) {
      e->DrawEdge(vpt, edge, colour, nullptr, &frame);
      // The hulls are the curve's, the same at every edge: drawn once.
      if (hullDrawn || AsCurve(e) == nullptr) return;
      e->DrawHullLines(vpt, kHullDotPixels, 0, colour, &frame);
      hullDrawn = true;
    });
  }
  for (std::int32_t i = 0; i < model.points.GetCount(); ++i)
    vpt.DrawPoint3D(frame.ToGlobal(ModelPoint(model, i)), kMarkLarge, kWhite);
  // Selected points come after the white pass and have the same marker size, so orange goes over
  // white. Indices that no longer fit the point list are passed over, and a duplicate merely draws
  // the same marker again.
  for (std::int32_t i : pointSelection)
    if (i >= 0 && i < model.points.GetCount())
      vpt.DrawPoint3D(frame.ToGlobal(ModelPoint(model, i)), kMarkLarge, kOrange);
}

void NurbsData::DrawEdgeMode(OverlayVpt& vpt, const Nurbs& model,
                             const DynamicArray<EdgTopo>& edgeSelection, const OverlayFrame& frame,
                             bool surfaceOutput) {
  DynamicArray<EdgTopo> edges;
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr) continue;
    // b picks palette entries by arithmetic: for a matching element the ends are kWhite, 4, and
    // the edge kLightGrey, 8. Otherwise b is 1, and both 4 + 5 and 8 + 1 give 9, kDarkGrey.
    // Renumbering the palette would break these sums here and in DrawElementMode.
    const int b = Matches(*e, surfaceOutput) ? 0 : 1;
    ForEachEdge(model, i, edges, [&](const EdgTopo& edge) {
      // A periodic edge closes on itself and gets no end markers. For other edges the first and
      // last of n points are marked; with n = 1 both markers fall on the same point.
      if (!e->IsEdgePeriodic(edge)) {
        const std::int32_t n = e->EdgePointCount(edge);
        Vec p{0, 0, 0};
        if (n > 0 && EdgePointWorld(p, model, *e, edge, 0, frame))
          vpt.DrawPoint3D(p, kMarkSmall, kWhite + 5 * b);
        if (n > 0 && EdgePointWorld(p, model, *e, edge, n - 1, frame))
          vpt.DrawPoint3D(p, kMarkSmall, kWhite + 5 * b);
      }
      e->DrawEdge(vpt, edge, kLightGrey + b, nullptr, &frame);
    });
  }
  for (const EdgTopo& edge : edgeSelection) {
    // This test must come before the element lookup below, because a stored selection can name an
    // edge the model no longer has. Selected edges are drawn after the grey ones so that their
    // colour ends up on top.
    if (!ModelHoldsEdge(model, edge)) continue;
    const Element* e = model.elements[edge.elemI];
    e->DrawEdge(vpt, edge, Matches(*e, surfaceOutput) ? kOrange : kBrown, nullptr, &frame);
  }
}

void NurbsData::DrawElementMode(OverlayVpt& vpt, const Nurbs& model,
                                const DynamicArray<std::int32_t>& elementSelection,
                                const OverlayFrame& frame, bool surfaceOutput) {
  DynamicArray<EdgTopo> edges;
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr) continue;
    const int b = Matches(*e, surfaceOutput) ? 0 : 1;
    // Only open curves get end markers; closed curves and surfaces show their edges alone. The
    // ends are the first control point of the first segment and the last control point of the last
    // segment, and a segment without points leaves out its marker.
    if (const BaseCurve* c = AsOpenCurve(e)) {
      const Container<Seg3<double>>& segs = c->GetSegments();
      const Seg3<double>* first = segs[0];
      const Seg3<double>* last = segs[segs.GetCount() - 1];
      Vec p{0, 0, 0};
      if (first->GetPointCount() > 0) {
        first->GetControlPoint(p, 0);
        vpt.DrawPoint3D(frame.ToGlobal(p), kMarkSmall, kWhite + 5 * b);
      }
      if (last->GetPointCount() > 0) {
        last->GetControlPoint(p, last->GetPointCount() - 1);
        vpt.DrawPoint3D(frame.ToGlobal(p), kMarkSmall, kWhite + 5 * b);
      }
    }
    ForEachEdge(model, i, edges, [&](const EdgTopo& edge) {
      e->DrawEdge(vpt, edge, kLightGrey + b, nullptr, &frame);
    });
  }
  for (std::int32_t i : elementSelection) {
    // The range is tested before the array is indexed, so a stale selection entry or an empty slot
    // is skipped instead of read.
    if (i < 0 || i >= model.elements.GetCount() || model.elements[i] == nullptr) continue;
    const Element* e = model.elements[i];
    const int colour = Matches(*e, surfaceOutput) ? kOrange : kBrown;
    ForEachEdge(model, i, edges,
                [&](const EdgTopo& edge) { e->DrawEdge(vpt, edge, colour, nullptr, &frame); });
  }
}

void NurbsData::DrawSelection(OverlayVpt& vpt, const Nurbs& model,
                              const Container<CacheParam>& params, const OverlayFrame& frame) {
  std::unordered_map<std::int32_t, std::int32_t>& counts = TagCounts();
  // Without this the counts of the previous draw would remain, and the labels would slide further
  // down with each redraw.
  counts.clear();
  const Vec viewAxis = vpt.GetViewPlane().zAxis;
  for (const CacheParam* param : params) {
    if (param == nullptr) continue;
    for (const IdEtp& entry : param->entries) {
      // Stored entries are checked against the values and the model here:
      // a stale index draws nothing.
      if (entry.value < 0 || entry.value >= param->values.GetCount()) continue;
      const ParamVal* value = param->values[entry.value];
      if (value == nullptr || value->key.GetText() == nullptr) continue;
      // The indices are proven against the model before the next statement uses them to reach the
      // element and its edge.
      if (!ModelHoldsEdge(model, entry.elemI, entry.loopI, entry.edgI)) continue;
      const Seg3<double>* seg =
          model.elements[entry.elemI]->GetEdgeSeg(EdgTopo{entry.elemI, entry.loopI, entry.edgI});
      // A tag1 of -1 leaves the segment without a label. Any other value is the key for stacking
      // below, so labels share a stack when their segments carry the same tag1, even if their
      // entries differ.
      if (seg == nullptr || seg->tag1 == -1) continue;
      PntVec<double> pv{{0, 0, 0}, {0, 0, 0}};
      seg->PointTangentAt(pv, seg->MidParam());
      const Vec p = frame.ToGlobal(pv.p);
      // The cross product is at right angles to both the tangent and the view axis, so on screen
      // it points across the edge. Projecting the point and the point plus this vector gives the
      // label's screen direction, which moves the text off the line.
      const Vec side = Cross(frame.ToGlobalDir(pv.v), viewAxis);
      const Vec2<double> s0 = vpt.WorldToScreen(p);
      const Vec2<double> s1 = vpt.WorldToScreen(p + side);
      Vec2<double> dir = s1 - s0;
      const bool flat = std::fabs(dir.x) <= kTagFlat && std::fabs(dir.y) <= kTagFlat;
      // When the tangent runs along the view axis the cross product vanishes and the screen points
      // coincide. The direction is then set to zero, which avoids dividing by a zero length and
      // puts the label at the edge's middle point.
      dir = flat ? Vec2<double>{0, 0} : dir / Length(dir);
      std::int32_t& count = counts[seg->tag1];
      // The label sits 14 pixels off the edge, and each earlier label on the same tag adds a line
      // step: the first has y offset 0, the second 14 and the third 28. The count goes up only
      // after drawing, so skipped entries leave no gap.
      const Vec2<double> at{s0.x + dir.x * kTagOffsetPixels,
                            s0.y + dir.y * kTagOffsetPixels + kTagLinePixels * count};
      vpt.DrawText2D(at, kTagAnchor, value->key.GetText(), kTagFontSize, kWhite);
      ++count;
    }
  }
}

void NurbsData::DrawPointIds(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame) {
  // The label is the index into the model's point list, the same numbering the point selection
  // uses.
  for (std::int32_t i = 0; i < model.points.GetCount(); ++i)
    vpt.DrawIntLabel(frame.ToGlobal(ModelPoint(model, i)), i, kIdLabelStyle);
}

void NurbsData::DrawEdgeIds(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame,
                            bool surfaceOutput) {
  DynamicArray<EdgTopo> edges;
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    // Labels go to the elements of the output kind, the opposite choice to DrawPlain.
    if (e == nullptr || !Matches(*e, surfaceOutput)) continue;
    ForEachEdge(model, i, edges, [&](const EdgTopo& edge) {
      const Seg3<double>* seg = e->GetEdgeSeg(edge);
      if (seg == nullptr) return;
      Vec p{0, 0, 0};
      seg->PointAt(p, seg->MidParam());
      // Only the edge's own index is shown, without element or loop, so the same number can appear
      // on several elements.
      vpt.DrawIntLabel(frame.ToGlobal(p), edge.edgI, kIdLabelStyle);
    });
  }
}

void NurbsData::DrawElementIds(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame) {
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr) continue;
    Vec p{0, 0, 0};
    // A curve supplies its own centre, while other elements use the middle of their box. Both are
    // model positions and pass through the frame only when the label is drawn.
    if (AsCurve(e) != nullptr)
      e->GetCenter(p);
    else
      p = (e->box.min + e->box.max) * 0.5;
    vpt.DrawIntLabel(frame.ToGlobal(p), i, kIdLabelStyle);
  }
}

void NurbsData::DrawIsoPoints(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame) {
  for (const Element* e : model.elements)
    if (e != nullptr) e->DrawIsoPoints(vpt, kWhite, kMarkSmall, &frame);
}

void NurbsData::DrawKnots(OverlayVpt& vpt, const Nurbs& model, bool showValues,
                          const OverlayFrame& frame) {
  DynamicArray<EdgTopo> edges;
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr) continue;
    ForEachEdge(model, i, edges, [&](const EdgTopo& edge) {
      e->DrawEdgeKnots(vpt, edge, kWhite, kKnotCrossPixels, &frame);
      // Values are an addition to the knot crosses, never a display of their own.
      if (showValues) e->DrawEdgeKnotValues(vpt, edge, kKnotLabelPixels, kWhite, &frame);
    });
  }
}

void NurbsData::DrawInflexPoints(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame) {
  DynamicArray<double> params;
  for (const Element* e : model.elements) {
    const BaseCurve* c = AsCurve(e);
    if (c == nullptr) continue;
    for (const Seg3<double>* s : c->GetSegments()) {
      // A segment of one or two points cannot bend to one side and then the other, so it is left
      // out of the query.
      if (s == nullptr || s->GetPointCount() <= 2) continue;
      params.Clear();
      LSeg3<double>::InflexParams(*s, params, false);
      const double t0 = s->StartParam(), t1 = s->EndParam();
      for (double t : params) {
        // The query also lists where the tangent is parallel to the start
        // tangent again; at a domain end that is never a change of side.
        if (t <= t0 || t >= t1) continue;
        Vec p{0, 0, 0};
        s->PointAt(p, t);
        vpt.DrawPoint3D(frame.ToGlobal(p), kMarkLarge, kOrange);
      }
    }
  }
}

// Marks both ends of each open curve whether or not another curve meets them; DrawLoopGaps is the
// display that tests for a neighbour.
void NurbsData::DrawOpenCurveEnds(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame) {
  for (const Element* e : model.elements) {
    const BaseCurve* c = AsOpenCurve(e);
    if (c == nullptr) continue;
    DrawEndStroke(vpt, *c, false, kMarkSmall, kDarkRed, frame);
    DrawEndStroke(vpt, *c, true, kMarkSmall, kDarkRed, frame);
  }
}

// Each open curve's two ends are compared with the segment ends of the other curves, and an end
// with no partner within the tolerance gets a large red marker. Distances are measured in model
// space before the frame, so scaling the object does not change which ends count as joined.
void NurbsData::DrawLoopGaps(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame,
                             double tolerance) {
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const BaseCurve* c = AsOpenCurve(model.elements[i]);
    if (c == nullptr) continue;
    const Container<Seg3<double>>& segs = c->GetSegments();
    const Seg3<double>* first = segs[0];
    const Seg3<double>* last = segs[segs.GetCount() - 1];
    if (first->GetPointCount() == 0 || last->GetPointCount() == 0) continue;
    const PRef<double>* startRef = first->GetPoint(0);
    const PRef<double>* endRef = last->GetPoint(last->GetPointCount() - 1);
    if (startRef == nullptr || endRef == nullptr) continue;
    bool startJoined = false, endJoined = false;
    // The search stops once both ends have found a partner. Otherwise the whole element list is
    // walked for each open curve, so the cost grows with the square of the element count.
    for (std::int32_t j = 0; j < model.elements.GetCount() && !(startJoined && endJoined); ++j) {
      // The curve itself is left out, since its own end segments would match at once. Closed
      // curves do count as partners, which is why this uses AsCurve and not AsOpenCurve.
      const BaseCurve* d = j == i ? nullptr : AsCurve(model.elements[j]);
      // The box test spares the point comparisons for distant curves, and is repeated per segment
      // below. It is widened by the same tolerance as the comparison, so that it does not reject a
      // pair of ends that would still be near enough.
      if (d == nullptr || !BoxesMeet(c->box, d->box, tolerance)) continue;
      for (const Seg3<double>* s : d->GetSegments()) {
        if (startJoined && endJoined) break;
        if (s == nullptr || s->GetPointCount() == 0 || !BoxesMeet(c->box, s->box, tolerance))
          continue;
        // The ends of each segment are tried, not just those of the whole curve, so an end that
        // meets a joint inside another curve is joined. One that touches the middle of a segment
        // is not.
        const PRef<double>* a = s->GetPoint(0);
        const PRef<double>* b = s->GetPoint(s->GetPointCount() - 1);
        auto meets = [&](const PRef<double>* r) {
          return (a != nullptr && r->IsNear(*a, tolerance)) ||
                 (b != nullptr && r->IsNear(*b, tolerance));
        };
        // Once true, a flag stays true and its comparison is skipped for later segments. The two
        // ends may find their partners on different curves.
        startJoined = startJoined || meets(startRef);
        endJoined = endJoined || meets(endRef);
      }
    }
    // The ends are judged apart, so a curve attached at one side only shows a single stroke at its
    // free end.
    if (!startJoined) DrawEndStroke(vpt, *c, false, kMarkLarge, kRed, frame);
    if (!endJoined) DrawEndStroke(vpt, *c, true, kMarkLarge, kRed, frame);
  }
}

void NurbsData::DrawSurfaceNormals(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame,
                                   int pixels) {
  for (const Element* e : model.elements) {
    if (e == nullptr || e->GetTypeId() <= 1) continue;
    Vec centre{0, 0, 0}, normal{0, 0, 0};
    // A surface without a usable normal shows none.
    if (!static_cast<const Surface*>(e)->GetCenterNormal(centre, normal)) continue;
    const Vec p = frame.ToGlobal(centre);
    // The frame may scale the direction, so it is made unit again before the pixel length is
    // applied. With 20 pixels at 0.5 units each the line is 10 units long.
    const Vec n = Unit(frame.ToGlobalDir(normal));
    vpt.DrawPoint3D(p, kMarkSmall, kSlateBlue);
    vpt.DrawLine3D(p, p + n * (pixels * vpt.GetPixelSize()), kSlateBlue);
  }
}

void NurbsData::DrawOpenEdges(OverlayVpt& vpt, const Nurbs& model, const OverlayFrame& frame) {
  // The border test relies on the point topology, so without it nothing is drawn. DrawOverlays
  // builds it before calling here.
  if (model.points.topo.GetCount() == 0) return;
  DynamicArray<EdgTopo> edges;
  for (std::int32_t i = 0; i < model.elements.GetCount(); ++i) {
    const Element* e = model.elements[i];
    if (e == nullptr || e->GetTypeId() <= 1) continue;
    ForEachEdge(model, i, edges, [&](const EdgTopo& edge) {
      if (!model.IsBorderEdge(edge.elemI, edge.loopI, edge.edgI)) return;
      if (const Seg3<double>* seg = e->GetEdgeSeg(edge))
        seg->DrawStyled(vpt, kOpenEdgeDashPixels, kOpenEdgeStyle, kDarkRed, nullptr, &frame);
    });
  }
}

void NurbsData::DrawOverlays(OverlayVpt& vpt, const OverlayState& state) {
  if (state.model == nullptr) return;
  Nurbs& model = *state.model;
  const Frame& frame = state.frame;
  const bool surfaces = state.surfaceOutput;
  // An object that is not selected gets the plain display in black and nothing else: no mode
  // highlights, no tags and no analysis.
  if (!state.selected) {
    DrawPlain(vpt, model, kBlack, frame, surfaces);
    return;
  }
  // Empty arrays take the place of null selection pointers, so a mode still draws its unselected
  // parts.
  const DynamicArray<std::int32_t> none;
  const DynamicArray<EdgTopo> noEdges;
  // Modes 5, 6 and 7 choose the point, edge and element displays; any other value falls back to
  // the plain one in dark grey. One base display runs per call, and the tags and analysis come
  // after it.
  const std::int32_t mode = state.documentMode;
  if (mode == 5)
    DrawPointMode(vpt, model, state.pointSelection ? *state.pointSelection : none, frame, surfaces);
  else if (mode == 6)
    DrawEdgeMode(vpt, model, state.edgeSelection ? *state.edgeSelection : noEdges, frame, surfaces);
  else if (mode == 7)
    DrawElementMode(vpt, model, state.elementSelection ? *state.elementSelection : none, frame,
                    surfaces);
  else
    DrawPlain(vpt, model, kDarkGrey, frame, surfaces);
  if (mode >= 5 && mode <= 7 && state.params != nullptr)
    DrawSelection(vpt, model, *state.params, frame);
  if (!state.analyze) return;
  if (state.IsOn(1101)) DrawPointIds(vpt, model, frame);
  if (state.IsOn(1102)) DrawEdgeIds(vpt, model, frame, surfaces);
  if (state.IsOn(1103)) DrawElementIds(vpt, model, frame);
  // The curve displays need showAnalyze as well as their own switch, while the ids above and the
  // surface displays below depend on the analyze flag and their switches alone.
  if (!surfaces && state.showAnalyze) {
    if (state.IsOn(1108)) DrawIsoPoints(vpt, model, frame);
    // Switch 1110 is read only while 1109 is on, so knot values cannot appear without the crosses.
    if (state.IsOn(1109)) DrawKnots(vpt, model, state.IsOn(1110), frame);
    if (state.IsOn(1111)) DrawInflexPoints(vpt, model, frame);
    if (state.IsOn(1113)) DrawOpenCurveEnds(vpt, model, frame);
    if (state.IsOn(1114)) DrawLoopGaps(vpt, model, frame, kLoopGapTolerance);
  }
  if (surfaces) {
    if (state.IsOn(1105)) DrawSurfaceNormals(vpt, model, frame, kNormalPixels);
    if (state.IsOn(1106)) {
      // The topology is built only when this display first needs it, and it changes the model, so
      // the model is held here by a non-const reference. A topology already present is reused.
      if (model.points.topo.GetCount() == 0) model.BuildPointTopology();
      DrawOpenEdges(vpt, model, frame);
    }
  }
}

}  // namespace cinema
