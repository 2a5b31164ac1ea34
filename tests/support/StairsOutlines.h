#pragma once
// Levelled stairs outlines for the stairs tests and benchmarks: closed loops
// of lines and cubic Bezier edges drawn in the plane of an "Axis", each
// edge optionally tagged with a level. Every outline becomes one closed
// curve of a model on shared corner points; the edges get fresh ids and the
// stairs parameter holds one value per level, appended in rising order so
// that value index k is level k, as the tool's commit tags them.
//
// Coordinates are (u, v) along the stairs frame's x and y axes of the Axis
// (typed here from the frame table), lifted by h along its up axis. A flight
// is drawn clockwise in (u, v), the way the loop search hands it over.
#include <cstdint>
#include <memory>
#include <vector>

#include "arch/StairsFlightOps.h"
#include "arch/StairsNurbs.h"
#include "cell/DistCell.h"
#include "cell/GridPntTopo.h"
#include "cell/IntCell.h"
#include "element/CurveFixture.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/GeomConst.h"
#include "model/EdgeKeys.h"
#include "options/CacheParams.h"
#include "options/ObjectEnums.h"
#include "options/ParamVals.h"

namespace stairsol {

using V3 = Vec3<double>;

struct P2 {
  double u, v;
};

// The rows of the stairs frame (x, y, up) for Axis 0 to 5.
inline const V3 kFrameRows[6][3] = {
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
};

inline V3 Place(std::int32_t axis, P2 p, double h = 0) {
  const V3* r = kFrameRows[axis];
  return r[0] * p.u + r[1] * p.v + r[2] * h;
}

// One edge from its first control point: 2 points a line, 4 a cubic
// Bezier; level -1 leaves it untagged.
struct Edge {
  std::vector<P2> pts;
  std::int32_t level;
};

// A closed loop: each edge starts where the one before ends (its last
// point is the next edge's first and is not repeated).
using Outline = std::vector<Edge>;

inline Edge Line(P2 a, P2 b, std::int32_t level) {
  return {{a, b}, level};
}

// A polygon through the corners, edge i from corner i to i + 1 with level
// levels[i].
inline Outline Polygon(const std::vector<P2>& corners, const std::vector<std::int32_t>& levels) {
  Outline out;
  for (std::size_t i = 0; i < corners.size(); ++i)
    out.push_back(Line(corners[i], corners[(i + 1) % corners.size()], levels[i]));
  return out;
}

// A w x d rectangle flight from v = v0 up to v0 + d: the bottom edge (v =
// v0) at level lo, the top edge at level hi, the sides untagged; drawn
// clockwise from (u0, v0). With a bulge the top edge is a cubic arcing up
// by it.
inline Outline Flight(double u0, double v0, double w, double d, std::int32_t lo, std::int32_t hi,
                      double bulge = 0) {
  const P2 a{u0, v0}, b{u0, v0 + d}, c{u0 + w, v0 + d}, e{u0 + w, v0};
  Outline out{Line(a, b, -1)};
  if (bulge != 0)
    out.push_back({{b, {u0 + w / 3, v0 + d + bulge}, {u0 + 2 * w / 3, v0 + d + bulge}, c}, hi});
  else
    out.push_back(Line(b, c, hi));
  out.push_back(Line(c, e, -1));
  out.push_back(Line(e, a, lo));
  return out;
}

// The whole loop at one level: a landing above level 0.
inline Outline Landing(double u0, double v0, double w, double d, std::int32_t level) {
  return Polygon({{u0, v0}, {u0, v0 + d}, {u0 + w, v0 + d}, {u0 + w, v0}},
                 {level, level, level, level});
}

struct Built {
  std::unique_ptr<Nurbs> model = std::make_unique<Nurbs>();
  std::unique_ptr<StairsCacheParam> param = std::make_unique<StairsCacheParam>();
};

// The outlines as closed curves of one model, edges tagged: levels up to
// the highest used get a value each (index = level).
inline Built Build(const std::vector<Outline>& outlines, std::int32_t axis, double h = 0) {
  Built out;
  Nurbs& m = *out.model;
  std::int32_t top = -1;
  for (const Outline& o : outlines)
    for (const Edge& e : o)
      if (e.level > top) top = e.level;
  for (std::int32_t k = 0; k <= top; ++k) out.param->values.Append(new StairsParamVal(k));
  const auto add = [&](P2 p) {
    const V3 q = Place(axis, p, h);
    m.points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
    return m.points.GetCount() - 1;
  };
  for (const Outline& o : outlines) {
    const std::int32_t first = m.points.GetCount();
    std::vector<std::int32_t> corner;
    for (const Edge& e : o) corner.push_back(add(e.pts[0]));
    Container<Seg3<double>> segs;
    for (std::size_t i = 0; i < o.size(); ++i) {
      const std::int32_t a = corner[i], b = i + 1 < o.size() ? corner[i + 1] : first;
      if (o[i].pts.size() == 4) {
        const std::int32_t c1 = add(o[i].pts[1]), c2 = add(o[i].pts[2]);
        segs.Append(curvefix::Spline(m, 3, {a, c1, c2, b}, {0, 0, 0, 0, 1, 1, 1, 1}));
      } else {
        segs.Append(curvefix::Line(m, a, b));
      }
    }
    m.elements.Append(new NurbsCurve(&m, segs, true));
    const std::int32_t el = m.elements.GetCount() - 1;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(o.size()); ++k) {
      GiveEdgeId(m, el, 0, k);
      if (o[static_cast<std::size_t>(k)].level >= 0)
        out.param->entries.Add(IdEtp{el, 0, k, o[static_cast<std::size_t>(k)].level});
    }
  }
  return out;
}

// Stairs options for a test: Axis 2, the type, "Steps Count" mode with the
// count, treads on or off; setters for the other members.
struct TestOptions : StairsNurbsOpt {
  TestOptions(std::int32_t type, std::int32_t count, bool treads) {
    MemberValue<IntCell>(kAxis)->value = 2;
    *MemberValue<ec_Stairs>(kType)->ValuePtr() = type;
    *MemberValue<ec_StepDeptMode>(kStepDepthMode)->ValuePtr() = 0;
    MemberValue<IntCell>(kStepCount)->value = count;
    MemberValue<IntCell>(kTreads)->value = treads ? 1 : 0;
  }
  void Set(std::int32_t member, double v) { MemberValue<DistCell>(member)->value = v; }
  void SetInt(std::int32_t member, std::int32_t v) { MemberValue<IntCell>(member)->value = v; }
  void HeightMode(std::int32_t m) {
    *MemberValue<ec_StepHeightMode>(kStepHeightMode)->ValuePtr() = m;
  }
  void RiserType(std::int32_t t) { *MemberValue<ec_RiserType>(kRiserType)->ValuePtr() = t; }
};

// A ring step of a model: its front line the square of half-side 2 round
// the origin and its back line that of half-side 1, drawn clockwise about
// +z, in the world frame.
struct RingStep {
  Nurbs model;
  std::unique_ptr<NurbsCurve> front = Square(2), back = Square(1);
  StairsStep step;

  explicit RingStep(const StairsNurbsOpt& opt) {
    step.options = &opt;
    step.stepCount = 2;
    step.frame = CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    step.frontLine = front.get();
    step.backLine = back.get();
    step.ringWinding = PlanarCurveWinding(*front, step.frame);
  }
  std::unique_ptr<NurbsCurve> Square(double r) {
    VectorArray<V3> pts;
    for (const V3& p : {V3{-r, -r, 0}, V3{-r, r, 0}, V3{r, r, 0}, V3{r, -r, 0}}) pts.Add(p);
    auto* curve = new NurbsCurve(&model);
    curve->SetPolyline(pts, true);
    return std::unique_ptr<NurbsCurve>(curve);
  }
};

// Every point position of the element, in its own walk order.
inline std::vector<V3> ElementPoints(const Element& e) {
  std::vector<V3> out;
  GridPntTopo at;
  do {
    if (const PRef<double>* p = e.GetPointRef(at)) out.push_back(p->Pos());
  } while (e.NextPoint(at));
  return out;
}

// Feeds the builder as the stairs object does (options, outline, then the
// parameter list; each when given) and rebuilds it once.
inline void Rebuild(StairsNurbs& s, Built& b, StairsNurbsOpt* opt, bool withParam = true) {
  s.tolerance = kDefaultTolerance;
  if (opt != nullptr) s.ProcessObj(opt);
  s.ProcessObj(b.model.get());
  if (withParam) s.ProcessObj(b.param.get());
  s.Rebuild();
}

// The outlines drawn for Axis 2 and built once with the options.
struct BuiltStairs {
  Built built;
  std::unique_ptr<StairsNurbs> s = std::make_unique<StairsNurbs>();

  BuiltStairs(const std::vector<Outline>& outlines, StairsNurbsOpt& opt)
      : built(Build(outlines, 2)) {
    Rebuild(*s, built, &opt);
  }
  const StairsStep& Step(std::int32_t f, std::int32_t k) const { return *s->flights[f]->steps[k]; }
};

}  // namespace stairsol
