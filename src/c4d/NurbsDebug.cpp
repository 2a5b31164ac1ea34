/*
 * Draws the developer displays of a model and holds the helpers the test displays share: option
 * readers, source points, noise offsets, and tree and box drawing. DrawNurbsDebug starts the
 * model-wide tests once, then walks the elements for the per-element tests, surface derivatives,
 * flag labels and combs. Options are read through IterInt, which accepts a missing block, so
 * callers pass the pointer on without testing it. Random points come from the one sequence in
 * GeomRandomState, which GenerateSourcePoints restarts, so the number and order of draws decide
 * which points come out.
 */
#include "c4d/NurbsDebug.h"

#include <cmath>
#include <numbers>

#include "base/DynamicString.h"
#include "c4d/NurbsDebugCurvature.h"
#include "c4d/NurbsDebugTests.h"
#include "cell/EdgTopo.h"
#include "element/BaseCurve.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/Surface.h"
#include "element/SurFootPnt.h"
#include "geom/GeomRandomState.h"
#include "geom/Seg3.h"
#include "geom/Vpt.h"
#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"
#include "surface/SurTree.h"

namespace cinema {

namespace {

struct TagText {
  std::int32_t bit;
  // Starts with a blank, so the texts can be joined behind an id without a separator.
  const char* text;
};

// In the order the texts are appended: 0x10 comes before 0x8.
constexpr TagText kTagTexts[] = {
    {0x1, " gsur_edg"},      {0x2, " gsur_isoU"},    {0x4, " gsur_isoV"},
    {0x10, " fsur_elemedg"}, {0x8, " branch"},       {0x20, " oseg"},
    {0x40, " wall_out"},     {0x80, " wall_in"},     {0x400, " div_srcseg"},
    {0x800, " rcorn"},       {0x1000, " optim_seletp"}, {0x200000, " extended"},
};

// Pieces of a tree node's circle.
constexpr int kCirclePieces = 64;

// The segment the next two draws name: an edge (a loop of the element's
// interface) modulo the edge count, then one of its segments modulo their
// count. Null when either count is 0: the draws are taken and nothing is
// divided by zero.
const Seg3<double>* DrawEdgeSegment(const Element& element) {
  // Taken before the count is tested, so an element without edges still uses up one number of the
  // sequence.
  const std::uint32_t edgeDraw = GeomRandomState::DrawBits();
  const std::int32_t edges = element.LoopCount();
  if (edges <= 0) return nullptr;
  // The remainder is taken unsigned, since a draw with its top bit set would be negative as a
  // signed number and name a negative edge. With 4 edges a draw of 10 names edge 2.
  const auto edge = static_cast<std::int32_t>(edgeDraw % static_cast<std::uint32_t>(edges));
  const std::uint32_t segDraw = GeomRandomState::DrawBits();
  const std::int32_t segs = element.EdgeCount(edge);
  if (segs <= 0) return nullptr;
  const auto seg = static_cast<std::int32_t>(segDraw % static_cast<std::uint32_t>(segs));
  return element.GetEdgeSeg(EdgTopo{-1, edge, seg});
}

// Every edge of the element has a segment to draw from.
bool HasEdgeSegments(const Element& element) {
  const std::int32_t edges = element.LoopCount();
  if (edges <= 0) return false;
  for (std::int32_t e = 0; e < edges; ++e)
    if (element.EdgeCount(e) <= 0) return false;
  return true;
}

// "Seg" and "Pnt" sources; false when an edge draw finds no segment.
bool FillEdgeSources(VectorArray<Vec3<double>>& points, const Element& element, bool ends) {
  // Asked before the first draw: one empty edge could be named by a later draw and end the fill
  // half way.
  if (!HasEdgeSegments(element)) return false;
  for (std::int32_t i = 0; i < points.GetCount(); ++i) {
    const Seg3<double>* seg = DrawEdgeSegment(element);
    // The points written so far stay in the array; GenerateSourcePoints empties it on false, so a
    // partly filled list is not used.
    if (seg == nullptr) return false;
    Vec3<double> p{0, 0, 0};
    if (!ends) {
      const double t0 = seg->StartParam();
      const double t1 = seg->EndParam();
      // The draw is scaled to the segment's own range: from 2 to 5 a draw of 0.5 gives the
      // parameter 3.5.
      seg->PointAt(p, t0 + GeomRandomState::Draw() * (t1 - t0));
    } else {
      const bool end = (GeomRandomState::DrawBits() & 1u) != 0;
      const int n = seg->GetPointCount();
      // The control points of a closed segment need not lie on the curve, so its ends are
      // evaluated; an open one takes its first or last control point.
      if (seg->IsPeriodic())
        seg->PointAt(p, end ? seg->EndParam() : seg->StartParam());
      else if (n > 0)
        seg->GetControlPoint(p, end ? n - 1 : 0);
    }
    points[i] = p;
  }
  return true;
}

// "Sur" sources: random points of the surface moved by each point's noise
// offset.
bool FillSurfaceSources(VectorArray<Vec3<double>>& points, const Element& element,
                        const AproxOpt* iter) {
  const auto* surface = dynamic_cast<const Surface*>(&element);
  // The type id is tested as well as the cast, so an element below kTypeTriangle is refused even
  // if it offers the Surface interface.
  if (surface == nullptr || element.GetTypeId() < kTypeTriangle) return false;
  const std::int32_t type = IterInt(iter, AproxOpt::kSrcPntNoiseType);
  const double m = SourceNoiseMagnitude(iter);
  for (std::int32_t i = 0; i < points.GetCount(); ++i) {
    // Drawn before the surface point, so with random noise these three numbers come first in the
    // sequence for each point.
    const Vec3<double> offset = NoiseOffset(type, m);
    SurFootPnt at;
    at.Reset();
    // Faces whose draw may miss their region draw again, so the sources lie
    // on the face.
    surface->RandomPoint(at, offset, true);
    points[i] = at.pos;
  }
  return true;
}

}  // namespace

// Bits outside the table add nothing and 0 leaves the text as it was; 0x18 appends " fsur_elemedg
// branch".
void GetElemTagText(std::int32_t flags, DynamicString<char>& text) {
  for (const TagText& t : kTagTexts)
    if ((flags & t.bit) != 0) text.AppendCString(t.text);
}

const AproxOpt* IterBlock(const DebugNurbsOpt& options) {
  return options.MemberValue<AproxOpt>(DebugNurbsOpt::kIter);
}

std::int32_t IterInt(const AproxOpt* iter, std::int32_t member) {
  if (iter != nullptr) return iter->IntValue(member);
  // The default comes straight from the static table, so the index has to be tested here before it
  // is used.
  if (member < 0 || member >= AproxOpt::kMemberCount) return 0;
  return static_cast<std::int32_t>(AproxOpt::Members()[static_cast<std::size_t>(member)].number);
}

std::int32_t SourceCount(const AproxOpt* iter) {
  const std::int32_t n = IterInt(iter, AproxOpt::kNoisePntCount);
  // Bounded above because callers size arrays with it and multiply it by up to 2 in 32 bits.
  return n <= 0 ? 0 : (n > kMaxSourceCount ? kMaxSourceCount : n);
}

double DrawMultiply(const AproxOpt* iter) {
  return static_cast<double>(IterInt(iter, AproxOpt::kDrawMultiply));
}

bool PassesSingle(const AproxOpt* iter, std::int32_t i) {
  // Callers still visit every index and skip by this answer, so a label shows the same id with and
  // without the filter.
  return IterInt(iter, AproxOpt::kSingle) == 0 || IterInt(iter, AproxOpt::kSingleSrcId) == i;
}

double SourceNoiseMagnitude(const AproxOpt* iter) {
  // Four neighbouring members hold the whole part and three groups of three decimals, so they must
  // stay adjacent in the block. Stored values 1, 250, 0 and 0 give 1.25.
  const std::int32_t d = AproxOpt::kNoisePntDist;
  return static_cast<double>(IterInt(iter, d)) +
         static_cast<double>(IterInt(iter, d + 1)) / 1000.0 +
         static_cast<double>(IterInt(iter, d + 2)) / 1000000.0 +
         static_cast<double>(IterInt(iter, d + 3)) / 1000000000.0;
}

Vec3<double> SourceNoiseOffset(const AproxOpt* iter) {
  return NoiseOffset(IterInt(iter, AproxOpt::kSrcPntNoiseType), SourceNoiseMagnitude(iter));
}

// Types 0 to 5 shift along one signed axis and take nothing from the random sequence; an unknown
// type gives no offset.
Vec3<double> NoiseOffset(std::int32_t type, double m) {
  switch (type) {
    case 0:
      return {m, 0, 0};
    case 1:
      return {-m, 0, 0};
    case 2:
      return {0, m, 0};
    case 3:
      return {0, -m, 0};
    case 4:
      return {0, 0, m};
    case 5:
      return {0, 0, -m};
    case 6: {
      // For draws from 0 to 1 each coordinate lies between -m and m: a draw of 0.75 with m = 2
      // gives 1.
      const double x = (2 * GeomRandomState::Draw() - 1) * m;
      const double y = (2 * GeomRandomState::Draw() - 1) * m;
      const double z = (2 * GeomRandomState::Draw() - 1) * m;
      return {x, y, z};
    }
    default:
      return {0, 0, 0};
  }
}

void GenerateSourcePoints(const NurbsDebugCtx& ctx, VectorArray<Vec3<double>>& points,
                          const Element& element, std::int32_t geometryType, bool addNoise,
                          bool show) {
  const AproxOpt* iter = IterBlock(ctx.options);
  // Has to come before the first draw of the fill. A caller that draws more numbers afterwards
  // goes on from where this call left the sequence.
  GeomRandomState::Reset();
  bool filled = false;
  if (geometryType == kSourceSur)
    filled = FillSurfaceSources(points, element, iter);
  else if (geometryType == kSourceSeg || geometryType == kSourcePnt)
    filled = FillEdgeSources(points, element, geometryType == kSourcePnt);
  if (!filled) {
    // An empty array is the only sign of failure the caller gets, also for an unknown geometry
    // type.
    points.SetCount(0);
    return;
  }
  const double m = SourceNoiseMagnitude(iter);
  // Runs after the whole fill, so these offsets do not change which base points were drawn.
  if (addNoise && m != 0) {
    const std::int32_t type = IterInt(iter, AproxOpt::kSrcPntNoiseType);
    for (std::int32_t i = 0; i < points.GetCount(); ++i) points[i] = points[i] + NoiseOffset(type, m);
  }
  if (!show || IterInt(iter, AproxOpt::kShowSrcPnt) == 0) return;
  const double scale = DrawMultiply(iter);
  const bool ids = IterInt(iter, AproxOpt::kShowSrcPntId) != 0;
  for (std::int32_t i = 0; i < points.GetCount(); ++i) {
    if (!PassesSingle(iter, i)) continue;
    // Only the drawn position goes through the frame and the factor; the array stays in model
    // coordinates for the tests. The factor comes last and so scales about the world origin.
    const Vec3<double> at = ctx.frame.ToGlobal(points[i]) * scale;
    ctx.viewport.DrawPoint3D(at, 2, kDebugWhite);
    if (ids) ctx.viewport.DrawIntLabel(at, i, kDebugWhite);
  }
}

// Goes down until the depth is used up or a leaf is met, and draws no node whose children it
// visits: at depth 1 a root with two children gives two circles and none for itself.
void DrawSegBBLevel(const BBtree<double>& node, Vpt<double>& vpt, std::int32_t depth) {
  if (depth > 0 && !node.IsLeaf()) {
    for (const BBtree<double>* child : node.children) DrawSegBBLevel(*child, vpt, depth - 1);
    return;
  }
  const Vec3<double>& centre = node.bubble.centre;
  const Vec2<double> c = vpt.WorldToScreen(centre);
  // The sphere is shown as a flat screen circle, its radius turned into pixels at the centre's own
  // distance.
  const double r = node.bubble.radius * vpt.GetPixelScaleAt(centre);
  Vec2<double> last{c.x + r, c.y};
  // The last step is included: its angle is a full turn, which closes the circle at the starting
  // point.
  for (int k = 1; k <= kCirclePieces; ++k) {
    const double a = k * 2 * std::numbers::pi / kCirclePieces;
    const Vec2<double> next{c.x + r * std::cos(a), c.y + r * std::sin(a)};
    vpt.DrawLine2D(last, next, kDebugSlateBlue);
    last = next;
  }
  vpt.DrawIntLabel(centre, node.index, kDebugDarkRed);
}

void DrawSurSpaceLevel(const SurTree& tree, const BBtree<double>& node, Vpt<double>& vpt,
                       std::int32_t depth) {
  // A span's patches are made when its node is first opened.
  const BBtree<double>& open = depth > 0 ? tree.Open(node) : node;
  // Tests the opened node, since the one passed in may not have its children yet. Nodes at the
  // wanted depth are not opened, so a shallow display makes no deeper patches.
  if (depth > 0 && !open.IsLeaf()) {
    for (const BBtree<double>* child : open.children) DrawSurSpaceLevel(tree, *child, vpt, depth - 1);
    return;
  }
  DrawBoxWire(vpt, node.box.min, node.box.max, kDebugSlateBlue, nullptr);
  vpt.DrawIntLabel((node.box.min + node.box.max) * 0.5, node.index, kDebugDarkRed);
}

void DrawBoxWire(Vpt<double>& vpt, const Vec3<double>& min, const Vec3<double>& max, int colour,
                 const CSys<double>* frame) {
  // Corners are projected once and shared by their edges; each edge is drawn from the corner whose
  // bit is clear, which gives 8 * 3 / 2 = 12 lines.
  Vec2<double> s[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose max for x, y and z: corner 5 is (max.x, min.y, max.z).
    const Vec3<double> p{(i & 1) != 0 ? max.x : min.x, (i & 2) != 0 ? max.y : min.y,
                         (i & 4) != 0 ? max.z : min.z};
    s[i] = vpt.WorldToScreen(frame != nullptr ? frame->ToGlobal(p) : p);
  }
  // Corners differ in one coordinate bit along an edge.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if ((i & bit) == 0) vpt.DrawLine2D(s[i], s[i | bit], colour);
}

void DrawNurbsDebug(const NurbsDebugCtx& ctx) {
  const DebugNurbsOpt& o = ctx.options;
  const AproxOpt* iter = IterBlock(o);
  const bool tests = o.IntValue(DebugNurbsOpt::kShowIterTests) != 0;
  const std::int32_t type = IterInt(iter, AproxOpt::kType);
  // Types 4 to 6 work on the whole model and so run once, ahead of the loop; types 0 to 3 run per
  // element inside it.
  if (tests && type >= 4 && type <= 6) NurbsDebugIterTests(ctx);
  const bool combs = o.IntValue(DebugNurbsOpt::kShowCurvAnglDer) != 0;
  const bool labels = o.IntValue(DebugNurbsOpt::kSegFlagId) != 0;
  const Container<Element>& elements = ctx.model.elements;
  for (std::int32_t i = 0; i < elements.GetCount(); ++i) {
    const Element* e = elements[i];
    if (e == nullptr) continue;
    if (tests && type >= 0 && type <= 3) NurbsDebugThresholdTests(ctx, *e);
    const std::int32_t id = e->GetTypeId();
    if (IsFreeformType(id) && combs) {
      NurbsDebugSurfaceDerivatives(ctx, *e);
      continue;
    }
    const auto* curve = id <= kTypeNurbsCurve ? dynamic_cast<const BaseCurve*>(e) : nullptr;
    if (curve == nullptr) continue;
    const Container<Seg3<double>>& segs = curve->GetSegments();
    for (std::int32_t s = 0; s < segs.GetCount(); ++s) {
      const Seg3<double>* seg = segs[s];
      if (seg == nullptr) continue;
      // A flag word of 0 gets no label at all, not even the id.
      if (labels && seg->tag0 != 0) {
        DynamicString<char> text;
        // The id comes first and the texts follow: id 12 with flags 0x3 reads "12 gsur_edg
        // gsur_isoU".
        text.Format(16, "%d", seg->Id);
        GetElemTagText(seg->tag0, text);
        Vec3<double> p{0, 0, 0};
        seg->PointAt(p, seg->MidParam());
        ctx.viewport.DrawLabel3D(ctx.frame.ToGlobal(p), text.GetText());
      }
      if (combs && seg->GetPointCount() >= 3) NurbsDebugCurvature(ctx, *seg);
    }
  }
}

}  // namespace cinema
