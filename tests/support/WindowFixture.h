#pragma once
// Window frames built through the real chain for the window tests, the
// fuzz target and the benchmarks: a floor plan, its 2D walls ("Out+In",
// axis 2, up +Z), window lines or frame-tagged outlines on an outer wall
// line, and the frames model over them.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "arch/FramesNurbs.h"
#include "arch/Walls2dNurbs.h"
#include "arch/WindowProfiles.h"
#include "base/MemBlock.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "element/BaseCurve.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "model/NurbsCache.h"
#include "objects/FrameLines.h"
#include "options/CacheParams.h"
#include "options/ParamWinOpt.h"
#include "options/ParamVals.h"
#include "options/WallWindowEnums.h"
#include "options/WallsOpt.h"
#include "support/ModelBytes.h"
#include "support/Plans.h"

namespace winfix {

using V3 = Vec3<double>;

// The 2D walls of a plan: outer width out, inner width in, height h.
struct PlanWalls {
  plans::Plan plan;
  WallsOpt opt;
  Walls2dNurbs walls;

  PlanWalls(plans::Plan p, double out, double in, double h) : plan(std::move(p)) {
    opt.MemberValue<IntCell>(WallsOpt::kAxis)->value = 2;
    opt.MemberValue<ec_WallsType>(WallsOpt::kType)->Set(2);
    opt.MemberValue<DistCell>(WallsOpt::kOutVal)->value = out;
    opt.MemberValue<DistCell>(WallsOpt::kInVal)->value = in;
    opt.MemberValue<DistCell>(WallsOpt::kHeight)->value = h;
    walls.tolerance = static_cast<float>(1e-5);
    walls.ProcessObj(&opt);
    walls.ProcessObj(plan.model.get());
    walls.Rebuild();
  }

  // The outer wall line segment through p (plan coordinates x, y), or null.
  const Seg3<double>* OuterLineThrough(const V3& p) const {
    for (const Element* e : walls.elements) {
      if (e == nullptr || e->GetTypeId() > kTypeNurbsCurve) continue;
      for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments()) {
        if (s == nullptr || (s->tag0 & 0x40) == 0 || s->GetPointCount() != 2) continue;
        V3 a, b;
        s->GetControlPoint(a, 0);
        s->GetControlPoint(b, 1);
        const V3 d = b - a, q = p - a;
        const double len = std::sqrt(d.x * d.x + d.y * d.y);
        const double cross = (d.x * q.y - d.y * q.x) / len;
        const double along = (d.x * q.x + d.y * q.y) / (len * len);
        if (std::fabs(cross) < 1e-9 && along > -1e-9 && along < 1 + 1e-9) return s;
      }
    }
    return nullptr;
  }
};

// Appends a window line on wall from length `from` to `to` along it, the
// window from bottom to bottom + height above the walls' level.
inline void AddWindowLine(FrameLinesD& lines, const Seg3<double>& wall, double from, double to,
                          double bottom, double height) {
  auto* value = &(new WinLineParamVal)->FromValues(bottom, height);
  lines.values.Append(value);
  const std::int32_t vi = lines.values.GetCount() - 1;
  Seg3<double>* piece = wall.SubSegment(nullptr, nullptr, wall.ParamAtLength(from),
                                        wall.ParamAtLength(to), 1e-10);
  for (int i = 0; i < piece->GetPointCount(); ++i)
    if (PRef<double>* p = piece->GetPointRef(i)) p->Unlink();
  piece->tag0 = 0x10000;
  piece->Id = vi;
  lines.valueOf.Add(vi);
  lines.lines.Append(piece);
}

// The fixture window: a 600 x 400 room, walls 20 out and 10 in (T = 30),
// 300 high; a 100 x 180 opening on the outer line y = -20 from x = 250 to
// 350, 90 up (a window) or from the floor (a door); or the window split in
// two panes by a line at x = 300 (frame-tagged outline).
enum class Opening { kWindow, kDoor, kTwoPanes };

struct WindowFrames {
  PlanWalls walls{plans::Rectangle(600, 400), 20, 10, 300};
  FrameLinesD lines;
  std::unique_ptr<Nurbs> source;
  std::unique_ptr<FramesNurbs> frames;

  static constexpr double kX0 = 250, kX1 = 350, kY = -20, kWidth = 100, kHeight = 180;
  double bottom = 90;

  explicit WindowFrames(Opening o) {
    bottom = o == Opening::kDoor ? 0 : 90;
    if (o != Opening::kTwoPanes) {
      const Seg3<double>* wall = walls.OuterLineThrough({kX0, kY, 0});
      V3 a;
      wall->GetControlPoint(a, 0);
      const double at = std::fabs(kX0 - a.x);
      AddWindowLine(lines, *wall, std::min(at, std::fabs(kX1 - a.x)),
                    std::max(at, std::fabs(kX1 - a.x)), bottom, kHeight);
      frames = std::make_unique<FramesNurbs>(lines, walls.walls, 2, 1e-5);
      return;
    }
    TaggedOutline(kX0, kX1, bottom, bottom + kHeight, 2);
  }

  // An opening from x0 to x1 and z0 to z1 on the line y = kY (the bottom
  // wall's outer line), split into panes of equal width by vertical lines,
  // every edge tagged as a window frame edge.
  WindowFrames(double x0, double x1, double z0, double z1, std::int32_t panes) : bottom(z0) {
    TaggedOutline(x0, x1, z0, z1, panes);
  }

  void TaggedOutline(double x0, double x1, double z0, double z1, std::int32_t panes) {
    source = std::make_unique<Nurbs>();
    Nurbs& m = *source;
    const auto add = [&](double x, double z) {
      m.points.points.Add(Pnt<double>::New(x, kY, z));
      return m.points.GetCount() - 1;
    };
    std::vector<std::int32_t> low, high;
    for (std::int32_t i = 0; i <= panes; ++i) low.push_back(add(x0 + (x1 - x0) * i / panes, z0));
    for (std::int32_t i = 0; i <= panes; ++i) high.push_back(add(x0 + (x1 - x0) * i / panes, z1));
    std::vector<std::int32_t> ring(low);
    for (std::int32_t i = panes; i >= 0; --i) ring.push_back(high[static_cast<std::size_t>(i)]);
    Container<Seg3<double>> rim;
    const auto n = static_cast<std::int32_t>(ring.size());
    for (std::int32_t k = 0; k < n; ++k)
      rim.Append(curvefix::Line(m, ring[static_cast<std::size_t>(k)],
                                ring[static_cast<std::size_t>((k + 1) % n)]));
    m.elements.Append(new NurbsCurve(&m, rim, true));
    WinFrameCacheParam param;
    for (std::int32_t e = 0; e < n; ++e) param.entries.Add(IdEtp{0, 0, e, 0});
    for (std::int32_t i = 1; i < panes; ++i) {
      Container<Seg3<double>> bar;
      bar.Append(curvefix::Line(m, low[static_cast<std::size_t>(i)], high[static_cast<std::size_t>(i)]));
      m.elements.Append(new NurbsCurve(&m, bar, false));
      param.entries.Add(IdEtp{m.elements.GetCount() - 1, 0, 0, 0});
    }
    frames = std::make_unique<FramesNurbs>(m, param, walls.walls, 2, 1e-5);
  }

  Frame* TheFrame() const {
    if (frames == nullptr || frames->groups.GetCount() != 1) return nullptr;
    const FramesGroup* g = frames->groups[0];
    return g != nullptr && g->frames.GetCount() == 1 ? g->frames[0] : nullptr;
  }
};

// Two windows on the bottom wall's outer line of the fixture room, one
// frame each: a window from 100 to 200 along the line, 90 up, and a door
// from 350 to 420.
struct TwoWindowFrames {
  PlanWalls walls{plans::Rectangle(600, 400), 20, 10, 300};
  FrameLinesD lines;
  std::unique_ptr<FramesNurbs> frames;

  TwoWindowFrames() {
    const Seg3<double>* wall = walls.OuterLineThrough({100, -20, 0});
    AddWindowLine(lines, *wall, 100, 200, 90, 180);
    AddWindowLine(lines, *wall, 350, 420, 0, 200);
    frames = std::make_unique<FramesNurbs>(lines, walls.walls, 2, 1e-5);
  }
};

// The four default profiles (outer, inner, glass frame, sill) of opt for a
// frame of up axis axis in a wall of thickness t, each in a cache of its own.
struct DefaultProfiles {
  NurbsCache caches[4];
  DefaultProfiles(const ParamWinOpt& opt, std::int32_t axis, double t) {
    caches[0].model.Set(DefaultOuterProfile(opt, axis, t));
    caches[1].model.Set(DefaultInnerProfile(opt, axis));
    caches[2].model.Set(DefaultGlassProfile(opt, axis));
    caches[3].model.Set(DefaultSillProfile(opt, axis, t));
  }
};

// Every framed part's profile mode set to mode.
inline void SetProfileModes(ParamWinOpt& opt, std::int32_t mode) {
  for (std::int32_t m : {ParamWinOpt::kOutFrameMode, ParamWinOpt::kInFrameMode,
                         ParamWinOpt::kGlassFrameMode, ParamWinOpt::kSillMode})
    opt.MemberValue<ec_FrameProfile>(m)->Set(mode);
}

using ::ModelBytes;

// Every point reference of every element, and every point, is finite.
inline bool AllFinite(Nurbs& m) {
  bool ok = true;
  const auto finite = [](double x, double y, double z) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
  };
  for (Element* e : m.elements)
    if (e != nullptr)
      ForEachPointRef(*e, [&](PRef<double>& r) {
        const V3 p = r.Pos();
        ok = ok && finite(p.x, p.y, p.z);
      });
  for (std::int32_t i = 0; i < m.points.GetCount(); ++i)
    ok = ok && finite(m.points.points[i].x, m.points.points[i].y, m.points.points[i].z);
  return ok;
}

}  // namespace winfix
