#pragma once
// Rings of roof edges from plain outlines, and the checks every skeleton
// must pass whatever the outline: every ring closes, every line ends, no
// line runs downward or below the base, every line lies in the outline and
// on both of its planes, and no two lines cross in plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "arch/RoofEdge.h"
#include "arch/RoofPool.h"
#include "arch/RoofSkeleton.h"
#include "arch/RoofSlope.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "support/RoofOutlines.h"

namespace skelfix {

using V3 = Vec3<double>;
using roofol::Loop2;
using roofol::P2;

constexpr double kQuarter = 0.78539816339744831;
constexpr double kGable = 1.5707963267948966;
constexpr double kTol = kDefaultTolerance;

// The frame of Axis 2: x along -X, y along +Y, up +Z, so that a loop
// counter-clockwise in (x, y) runs clockwise seen from above.
inline CSys<double> AxisTwoFrame() {
  return CSys<double>(V3{-1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}, V3{0, 0, 0});
}
inline V3 World(const P2& p) { return V3{-p.x, p.y, 0}; }
inline P2 Plan(const V3& p) { return P2{-p.x, p.y}; }

// The segments of loop in world coordinates: segment i from point i to
// point i + 1, named firstId + i.
inline void Chain(Container<Seg3<double>>& segs, const Loop2& loop, int firstId = 0) {
  const int n = static_cast<int>(loop.size());
  for (int i = 0; i < n; ++i) {
    auto* s = new LSeg3<double>(World(loop[i]), World(loop[(i + 1) % n]));
    s->GetPointRef(0)->index = firstId + i;
    s->GetPointRef(1)->index = firstId + (i + 1) % n;
    segs.Append(s);
  }
}

struct SkelRun {
  RoofPool pool;
  NewPntCnt counter;
  Container<RoofEdge> ring;
  CSys<double> frame = AxisTwoFrame();
  RoofSkeletonResult result;
  Loop2 outline;

  // The ring of loop (edge i from point i to point i + 1, named firstId +
  // i) with slopes[i], or one angle for every edge.
  void Make(const Loop2& loop, const std::vector<double>& slopes, int firstId = 0) {
    outline = loop;
    const int n = static_cast<int>(loop.size());
    Container<Seg3<double>> segs;
    Chain(segs, loop, firstId);
    DynamicArray<double> angles;
    for (int i = 0; i < n; ++i) angles.Add(slopes.size() == 1 ? slopes[0] : slopes[i]);
    ASSERT_TRUE(MakeRoofEdges(pool, ring, segs, angles));
  }
  void Build(const Loop2& loop, const std::vector<double>& slopes, int firstId = 0) {
    Make(loop, slopes, firstId);
    result = BuildSkeleton(pool, counter, ring, frame, kTol);
  }

  // The lines of the skeleton: slopes that left their ring with an end.
  std::vector<const RoofSlope*> Lines() const {
    std::vector<const RoofSlope*> out;
    for (const RoofSlope* s : pool.slopes)
      if (s->end.Get() != nullptr) out.push_back(s);
    return out;
  }
  // Distinct live end points.
  std::vector<const RoofEndPnt*> Ends() const {
    std::vector<const RoofEndPnt*> out;
    for (const RoofSlope* s : pool.slopes)
      if (const RoofEndPnt* e = s->end.Get();
          e != nullptr && std::find(out.begin(), out.end(), e) == out.end())
        out.push_back(e);
    return out;
  }
  std::uint32_t Group(int edge) const { return ring[edge]->group.Group(); }
};

inline double Cross2(const P2& o, const P2& a, const P2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether segments ab and cd cross at a point inside both (by more than
// eps of area measure from every end).
inline bool Cross(const P2& a, const P2& b, const P2& c, const P2& d, double eps) {
  const double d1 = Cross2(a, b, c), d2 = Cross2(a, b, d);
  const double d3 = Cross2(c, d, a), d4 = Cross2(c, d, b);
  return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
         ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

inline double Diameter(const Loop2& loop) {
  double d = 0;
  for (const P2& a : loop)
    for (const P2& b : loop) d = std::max(d, std::hypot(a.x - b.x, a.y - b.y));
  return d;
}

// Distance of p from segment ab in plan.
inline double SegDist(const P2& p, const P2& a, const P2& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double s = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  s = std::clamp(s, 0.0, 1.0);
  return std::hypot(p.x - a.x - s * dx, p.y - a.y - s * dy);
}

// Distance of p from the roof plane of ring edge k.
inline double OffEdgePlane(const SkelRun& run, int k, const V3& p) {
  const RoofEdge& e = *run.ring[k];
  const V3 n = RoofSlope::EdgeNormal(e, run.frame.zAxis);
  return std::fabs(Dot(p - e.segment.Get()->GetPoint(0)->Pos(), n));
}

// Every check of a finished skeleton; an empty text when all hold.
inline std::string CheckFaces(const SkelRun& run);
inline std::string Check(const SkelRun& run) {
  std::ostringstream out;
  out << CheckFaces(run);
  const double t = kTol;
  const double onPlane = std::max(2 * t, 1e-7 * Diameter(run.outline));
  if (run.result.ringsStopped != 0) out << run.result.ringsStopped << " ring(s) stopped; ";
  for (const RoofSlope* s : run.pool.slopes)
    if (s->end.Get() == nullptr) out << "slope " << s->number << " has no end; ";
  const std::vector<const RoofSlope*> lines = run.Lines();
  const int n = static_cast<int>(run.outline.size());
  auto inside = [&](const V3& p) {
    const P2 q = Plan(p);
    for (int i = 0; i < n; ++i)
      if (SegDist(q, run.outline[i], run.outline[(i + 1) % n]) <= onPlane) return true;
    return testref::WindingNumber(run.outline, q) != 0;
  };
  for (const RoofSlope* s : lines) {
    const V3 a = s->start.Pos(), b = s->end.Get()->point.Pos();
    if (a.z < -t || b.z < -t) out << "slope " << s->number << " below the base; ";
    if (b.z <= a.z - t) out << "slope " << s->number << " runs down " << a.z << " -> " << b.z << "; ";
    if (!inside(b)) out << "slope " << s->number << " ends outside; ";
    // A joined face holds the point when one of its edges' planes does.
    for (const auto& [plane, edge] : {std::pair{&s->planeA, &s->edgeA}, std::pair{&s->planeB, &s->edgeB}}) {
      double off = std::fabs(Dot(b - plane->origin, plane->direction));
      for (int k = 0; k < n && off > onPlane; ++k)
        if (run.Group(k) == edge->Group()) off = std::min(off, OffEdgePlane(run, k, b));
      if (off > onPlane) out << "slope " << s->number << " end off its plane by " << off << "; ";
    }
  }
  const double eps = 1e-9 * std::max(1.0, Diameter(run.outline));
  for (size_t i = 0; i < lines.size(); ++i) {
    const P2 a = Plan(lines[i]->start.Pos()), b = Plan(lines[i]->end.Get()->point.Pos());
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const P2 c = Plan(lines[j]->start.Pos()), d = Plan(lines[j]->end.Get()->point.Pos());
      if (Cross(a, b, c, d, eps))
        out << "slopes " << lines[i]->number << " and " << lines[j]->number << " cross; ";
    }
    for (int k = 0; k < n; ++k)
      if (Cross(a, b, run.outline[k], run.outline[(k + 1) % n], eps))
        out << "slope " << lines[i]->number << " crosses edge " << k << "; ";
  }
  return out.str();
}

// The faces the lines close, one per edge group: every boundary point
// used an even number of times, and a positive area. Face A of a line lies
// to the left of it from start to end in plan, face B to the right; eaves
// run along the counter-clockwise ring.
inline std::string CheckFaces(const SkelRun& run) {
  std::ostringstream out;
  const int n = static_cast<int>(run.outline.size());
  const double near = 1e-7 * std::max(1.0, Diameter(run.outline));
  struct Piece {
    P2 a, b;
  };
  std::vector<std::uint32_t> groups;
  for (int i = 0; i < n; ++i)
    if (std::find(groups.begin(), groups.end(), run.Group(i)) == groups.end())
      groups.push_back(run.Group(i));
  double total = 0;
  for (std::uint32_t g : groups) {
    std::vector<Piece> pieces;
    for (int i = 0; i < n; ++i)
      if (run.Group(i) == g) pieces.push_back({run.outline[i], run.outline[(i + 1) % n]});
    for (const RoofSlope* s : run.Lines()) {
      const P2 a = Plan(s->start.Pos()), b = Plan(s->end.Get()->point.Pos());
      if (s->edgeA.Group() == g) pieces.push_back({a, b});
      if (s->edgeB.Group() == g) pieces.push_back({b, a});
    }
    double area = 0;
    std::vector<std::pair<P2, int>> degree;
    for (const Piece& p : pieces) {
      area += 0.5 * (p.a.x * p.b.y - p.a.y * p.b.x);
      for (const P2& q : {p.a, p.b}) {
        bool found = false;
        for (auto& [at, count] : degree)
          if (std::hypot(at.x - q.x, at.y - q.y) <= near) {
            ++count;
            found = true;
            break;
          }
        if (!found) degree.push_back({q, 1});
      }
    }
    for (const auto& [at, count] : degree)
      if (count % 2 != 0) {
        out << "face of group " << g << " open at (" << at.x << ", " << at.y << "); ";
        break;
      }
    bool vertical = true;
    for (int i = 0; i < n; ++i)
      if (run.Group(i) == g && run.ring[i]->slope < 1.5707963267948966) vertical = false;
    if (!(area > 0) && !(vertical && std::fabs(area) <= near)) out << "face of group " << g << " has area " << area << "; ";
    total += std::fabs(area);
  }
  const double want = testref::SignedArea(run.outline);
  if (std::fabs(total - want) > 1e-6 * want)
    out << "faces cover " << total << " of " << want << "; ";
  return out.str();
}

inline std::string Dump(const SkelRun& run) {
  std::ostringstream out;
  for (const RoofSlope* s : run.pool.slopes) {
    const P2 a = Plan(s->start.Pos());
    out << "#" << s->number << " A" << s->edgeA.index << " B" << s->edgeB.index << " from ("
        << a.x << ", " << a.y << ", " << s->start.Pos().z << ")";
    if (const RoofEndPnt* e = s->end.Get()) {
      const P2 b = Plan(e->point.Pos());
      out << " to (" << b.x << ", " << b.y << ", " << e->point.Pos().z << ") [" << e->point.index
          << (e->split ? " split" : "") << "]";
    }
    out << "\n";
  }
  return out.str();
}

inline std::string Describe(const Loop2& loop) {
  std::ostringstream out;
  out.precision(17);
  for (const P2& p : loop) out << "(" << p.x << ", " << p.y << ") ";
  return out.str();
}

}  // namespace skelfix
