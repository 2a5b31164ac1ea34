// Picking a freeform surface: its grid points, else its edges, else the
// surface itself through the pick ray's hit.
#include <cfloat>
#include <cstdint>

#include "element/Event.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/PickFlags.h"
#include "element/ScreenPick.h"
#include "element/SurFootPnt.h"
#include "surface/GSur.h"

namespace {

// The ray parameter tolerance of the surface hit: 1e-5 in single precision.
constexpr double kRayPickTol = 9.999999747378752e-6;

}  // namespace

GeomPick* GSur::NewPick(std::int32_t elemI) const {
  return new ESurPick(elemI, -1, -1, -1, DBL_MAX);
}

// DBL_MAX fills the place where an edge hit in Pick stores its foot parameter.
GeomPick* GSur::NewEdgePick(const EdgTopo& edge) const {
  return new ESurPick(edge.elemI, edge.loopI, edge.edgI, -1, DBL_MAX);
}

// Each stage runs only when the earlier ones appended nothing, so a grid point wins over an edge
// and an edge over the surface. The result is the start and count of the new entries: with 3 picks
// already held and 2 points hit it is {3, 2}. A null kinds asks for nothing.
Interval GSur::Pick(Container<EventPick>& picks, const Event<double>& event, std::uint32_t* kinds,
                    std::int32_t elemI, double radius) const {
  const std::int32_t first = picks.GetCount();
  const std::uint32_t asked = kinds != nullptr ? *kinds : 0;
  // Keeps g when p lies within the radius on the screen.
  auto hit = [&](GeomPick* g, std::int32_t flag, const Vec& p, const Vec* normal) {
    // Takes over g: a miss deletes it, a hit hands it to the new pick, and that pick is deleted
    // when the list refuses it. Callers must not touch g afterwards.
    Vec2<double> screen{0, 0};
    ProjectToScreen(event, screen, p);
    if (!CheckPickRadius(event, p, screen, radius)) return delete g;
    GeomEventPick* pick = MakeGeomEventPick(event, g, flag, p, normal);
    if (!picks.Append(pick)) delete pick;
  };
  if ((asked & kPickSurPoint) != 0) {
    const std::int32_t rows = GetPointCountU(), columns = GetPointCountV();
    for (std::int32_t i = 0; i < rows; ++i) {
      for (std::int32_t j = 0; j < columns; ++j) {
        const Ref* r = GetGridRef(i, j);
        if (r == nullptr) continue;
        auto* g = new GSurPick;
        g->surfI = elemI;
        g->m_UpntI = i;
        g->m_VpntI = j;
        hit(g, kPickSurPoint, r->Pos(), nullptr);
      }
    }
  }
  if (picks.GetCount() == first && (asked & kPickSurEdge) != 0) {
    const std::int32_t view = event.viewType;
    const BRay3<double> ray = event.GetPickRay();
    for (std::int32_t l = 0; l < LoopCount(); ++l) {
      for (std::int32_t e = 0; e < EdgeCount(l); ++e) {
        const EdgTopo edge{elemI, l, e};
        if (IsEdgeCollapsed(edge)) continue;
        const Seg* s = GetEdgeSeg(edge);
        if (s == nullptr) continue;
        Seg::Foot foot = Seg::Foot::Fresh();
        // DBL_MAX means no foot was found. A view outside 0 to 7 runs neither search, so its edges
        // are skipped by the test below.
        foot.param = DBL_MAX;
        if (view == 6 || view == 7) {
          // The radius at the edge's depth, unscaled where the ray starts at
          // the eye.
          const Vec centre = (s->box.min + s->box.max) * 0.5;
          s->ClosestToLine(foot, ray, PickRadiusAt(event, centre, radius));
        } else if (view >= 0 && view <= 5) {
          s->FootPointView(foot, ray.origin, view, radius, 1e-10);
        }
        if (foot.param == DBL_MAX) continue;
        Vec p{0, 0, 0}, at{0, 0, 0}, n{0, 0, 0};
        s->PointAt(p, foot.param);
        double u = 0, v = 0;
        // When the edge has no surface parameters the normal stays zero, but the edge can still be
        // picked.
        if (EdgeParamUv(*this, edge, foot.param, u, v)) NormalAt(at, n, u, v);
        hit(new ESurPick(elemI, l, e, -1, foot.param), kPickSurEdge, p, &n);
      }
    }
  }
  // Either bit starts the ray test, yet the hit is recorded as kPickSurface in both cases.
  if (picks.GetCount() == first && (asked & (kPickSurface | 0x10)) != 0) {
    SurFootPnt foot;
    foot.Reset();
    double rayParam = DBL_MAX;
    IntersectRay(foot, rayParam, event.GetPickRay(), kRayPickTol);
    // Reset and this test work as a pair: a foot whose uv.x is still DBL_MAX counts as a miss.
    if (foot.uv.x != DBL_MAX) {
      Vec at{0, 0, 0}, n{0, 0, 0};
      NormalAt(at, n, foot.uv.x, foot.uv.y);
      auto* g = new GSurPick;
      g->surfI = elemI;
      g->m_tU = foot.uv.x;
      g->m_tV = foot.uv.y;
      // The ray's hit passes the same screen radius check as points and edges do.
      hit(g, kPickSurface, foot.pos, &n);
    }
  }
  return Interval{first, picks.GetCount() - first};
}
