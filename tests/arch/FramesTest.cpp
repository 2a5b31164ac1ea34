#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "arch/AutoFrameLines.h"
#include "arch/FrameCSys.h"
#include "arch/FramesNurbs.h"
#include "arch/Walls2dNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "element/NurbsCurve.h"
#include "geom/LSeg3.h"
#include "options/CacheParams.h"
#include "options/WallWindowEnums.h"
#include "support/Plans.h"

namespace {

using V3 = Vec3<double>;

// A walls model of free-standing straight lines, each along x at y = its
// index, of the given length and segment flags.
std::unique_ptr<Walls2dNurbs> LineWalls(std::initializer_list<std::pair<double, std::int32_t>> ls) {
  auto w = std::make_unique<Walls2dNurbs>();
  double y = 0;
  for (const auto& [len, flags] : ls) {
    Container<Seg3<double>> segs;
    auto* s = new LSeg3<double>(V3{0, y, 0}, V3{len, y, 0});
    s->tag0 = flags;
    segs.Append(s);
    w->elements.Append(new NurbsCurve(w.get(), segs, false));
    y += 1;
  }
  return w;
}

struct AutoOpt {
  double width, widthMin, wallGap, winGap;
};

void SetOpt(AutoFrameLinesOpt& opt, const AutoOpt& o) {
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kWidth)->value = o.width;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kWidthMin)->value = o.widthMin;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kWallGap)->value = o.wallGap;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kWinGap)->value = o.winGap;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kBottom)->value = 20;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kHeight)->value = 180;
}

V3 EndOf(const Seg3<double>& s, bool last) {
  V3 p;
  s.GetControlPoint(p, last ? s.GetPointCount() - 1 : 0);
  return p;
}

TEST(AutoFrameLines, WindowsSpacedAlongOuterLines) {
  // Line 0 outer (400), line 1 inner (400), line 2 unflagged: only line 0
  // takes windows. Expected starts and width from the gaps: with n windows,
  // w = (L - (n - 1) g) / n, starts G + k (w + g).
  struct Row {
    AutoOpt opt;
    std::vector<double> starts;
    double width;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      {{100, 30, 0, 20}, {0, 105, 210, 315}, 85},
      {{100, 30, 10, 20}, {10, 110, 210, 310}, 80},
      {{400, 30, 0, 20}, {0}, 400},
      {{100, 30, 190, 20}, {}, 0},   // 400 - 2 * 190 below WidthMin
      {{100, 30, 185, 20}, {185}, 30},  // exactly WidthMin
      {{10, 0, 0, -10}, {}, 0},      // Width + WinGap = 0
      {{10, 0, 0, -30}, {}, 0},      // Width + WinGap < 0
      {{nan, 30, 0, 20}, {}, 0},
      {{100, 30, nan, 20}, {}, 0},
  };
  auto walls = LineWalls({{400, kTagWallOut}, {400, kTagWallIn}, {400, 0}});
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "width " << r.opt.width << " gap " << r.opt.wallGap
                                    << " wingap " << r.opt.winGap);
    AutoFrameLinesOpt opt;
    SetOpt(opt, r.opt);
    FrameLinesD lines;
    AutoFrameLines(lines, opt, *walls);
    ASSERT_EQ(lines.values.GetCount(), 1);
    EXPECT_EQ(lines.values[0]->low, 20);
    EXPECT_EQ(lines.values[0]->height, 180);
    ASSERT_EQ(lines.lines.GetCount(), static_cast<std::int32_t>(r.starts.size()));
    ASSERT_EQ(lines.valueOf.GetCount(), lines.lines.GetCount());
    for (std::int32_t k = 0; k < lines.lines.GetCount(); ++k) {
      const Seg3<double>& s = *lines.lines[k];
      const V3 a = EndOf(s, false), b = EndOf(s, true);
      EXPECT_NEAR(a.x, r.starts[k], 1e-9) << k;
      EXPECT_NEAR(b.x - a.x, r.width, 1e-9) << k;
      EXPECT_EQ(a.y, 0);
      EXPECT_EQ(b.y, 0);
      EXPECT_EQ(lines.valueOf[k], 0);
      EXPECT_EQ(s.tag0, 0x10000);
      EXPECT_EQ(s.Id, 0);
      for (int i = 0; i < s.GetPointCount(); ++i) EXPECT_EQ(s.GetPoint(i)->index, -1);
    }
  }
}

TEST(AutoFrameLines, DegeneratePitchEndsWithoutWindows) {
  // Width 0 would give 21 windows of width 0; a pitch of 1e-9 would ask for
  // about 4e11 windows on a line of 400.
  const AutoOpt cases[] = {{0, 0, 0, 20}, {20 + 1e-9, 0, 0, -20}, {1e-9, 0, 0, 0}};
  auto walls = LineWalls({{400, kTagWallOut}});
  for (const AutoOpt& o : cases) {
    AutoFrameLinesOpt opt;
    SetOpt(opt, o);
    FrameLinesD lines;
    AutoFrameLines(lines, opt, *walls);
    EXPECT_EQ(lines.values.GetCount(), 1);
    EXPECT_EQ(lines.lines.GetCount(), 0) << o.width << " " << o.winGap;
  }
  // 400 / 0.040002 = 9999.5: 10,000 windows of 0.04 are kept; 400 /
  // 0.039998 = 10000.5 is one over the bound.
  for (const auto& [width, count] : {std::pair{0.040002, 10000}, std::pair{0.039998, 0}}) {
    AutoFrameLinesOpt opt;
    SetOpt(opt, {width, 0, 0, 0});
    FrameLinesD lines;
    AutoFrameLines(lines, opt, *walls);
    ASSERT_EQ(lines.lines.GetCount(), count) << width;
    if (count > 0) {
      EXPECT_NEAR(EndOf(*lines.lines[count - 1], false).x, 400 - 0.04, 1e-9);
      EXPECT_NEAR(EndOf(*lines.lines[count - 1], true).x, 400, 1e-9);
    }
  }
}

TEST(AutoFrameLines, OuterLinesOfARectangleWalls) {
  // A 4 x 3 room, "Out+In" 0.2 / 0.1: outer lines 4.4 and 3.4, walls 0.3
  // thick, so each line is clear of its corners from 0.3 to its length less
  // 0.3. WallGap 0.5, WinGap 0.25, Width 1: spans 2.8 and 1.8, three and two
  // windows, of widths (2.8 - 0.5) / 3 and (1.8 - 0.25) / 2, none nearer an
  // outer corner than 0.8.
  plans::Plan p = plans::Rectangle(4, 3);
  WallsOpt wopt;
  wopt.MemberValue<IntCell>(WallsOpt::kAxis)->value = 2;
  wopt.MemberValue<ec_WallsType>(WallsOpt::kType)->Set(2);
  wopt.MemberValue<DistCell>(WallsOpt::kOutVal)->value = 0.2;
  wopt.MemberValue<DistCell>(WallsOpt::kInVal)->value = 0.1;
  Walls2dNurbs walls;
  walls.tolerance = static_cast<float>(1e-5);
  walls.ProcessObj(&wopt);
  walls.ProcessObj(p.model.get());
  walls.Rebuild();
  AutoFrameLinesOpt opt;
  SetOpt(opt, {1, 0.3, 0.5, 0.25});
  FrameLinesD lines;
  AutoFrameLines(lines, opt, walls);
  std::vector<double> widths;
  for (const Seg3<double>* s : lines.lines) {
    const V3 a = EndOf(*s, false), b = EndOf(*s, true);
    widths.push_back(std::hypot(b.x - a.x, b.y - a.y));
    // On the outer outline: x = -0.2 or 4.2, or y = -0.2 or 3.2.
    const bool onX = std::abs(std::abs(a.x - 2) - 2.2) < 1e-9 && a.x == b.x;
    const bool onY = std::abs(std::abs(a.y - 1.5) - 1.7) < 1e-9 && a.y == b.y;
    EXPECT_TRUE(onX || onY) << a.x << " " << a.y;
    for (const V3& q : {a, b}) {
      EXPECT_GE(std::min(q.x + 0.2, 4.2 - q.x), onX ? 0.0 : 0.8 - 1e-9) << q.x;
      EXPECT_GE(std::min(q.y + 0.2, 3.2 - q.y), onY ? 0.0 : 0.8 - 1e-9) << q.y;
    }
  }
  std::sort(widths.begin(), widths.end());
  ASSERT_EQ(widths.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(widths[i], i < 6 ? 2.3 / 3 : 1.55 / 2, 1e-9) << i;
}

// A wall of two lines with ids: S from (0, 0) to (10, 0) and its partner
// from (10, w) back to pStart, pairs as given.
struct PairedWall {
  std::unique_ptr<Walls2dNurbs> walls = std::make_unique<Walls2dNurbs>();

  void Line(const V3& a, const V3& b, std::int32_t id) {
    Container<Seg3<double>> segs;
    auto* s = new LSeg3<double>(a, b);
    s->Id = id;
    segs.Append(s);
    walls->elements.Append(new NurbsCurve(walls.get(), segs, false));
  }
  void Pair(std::int32_t count) {
    walls->pairs.Add(SegPair{count, {EdgTopo{0, 0, 0}, EdgTopo{1, 0, 0}}});
  }
};

TEST(FrameCSys, WallThicknessAndMitresFromThePartnerLine) {
  const double w = 0.3;
  struct Row {
    const char* name;
    V3 partnerEnd;  // the partner's last point, facing S's start
    std::int32_t axis;  // -1: no options
    double startFactor, width;
    V3 up, z;
  };
  const double r2 = std::sqrt(2.0);
  const Row rows[] = {
      // Axis 2: up +Z, the third axis t x up = -Y; the partner lies at +Y.
      {"square", {0, w, 0}, 2, 1, w, {0, 0, 1}, {0, -1, 0}},
      {"45 degrees", {w, w, 0}, 2, r2, w, {0, 0, 1}, {0, -1, 0}},
      // No options: up +Y, third axis +Z; the plan in z, the partner at -Z.
      {"no options", {0, 0, -w}, -1, 1, w, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PairedWall f;
    const V3 pStart = r.axis == -1 ? V3{10, 0, -w} : V3{10, w, 0};
    f.Line({0, 0, 0}, {10, 0, 0}, 0);
    f.Line(pStart, r.partnerEnd, 0);
    f.Pair(2);
    WallsOpt opt;
    if (r.axis >= 0) {
      opt.MemberValue<IntCell>(WallsOpt::kAxis)->value = r.axis;
      f.walls->ProcessObj(&opt);
    }
    FrameCSysD cs;
    ASSERT_TRUE(cs.Init(*f.walls, {0, 0, 0}));
    EXPECT_EQ(cs.axis, r.axis == -1 ? 1 : r.axis);
    const auto near = [](const V3& a, const V3& b) {
      return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12 &&
             std::abs(a.z - b.z) < 1e-12;
    };
    EXPECT_TRUE(near(cs.origin, {10, 0, 0}));
    EXPECT_TRUE(near(cs.xAxis, {-1, 0, 0}));
    EXPECT_TRUE(near(cs.yAxis, r.up));
    EXPECT_TRUE(near(cs.zAxis, r.z));
    EXPECT_NEAR(cs.startFactor, r.startFactor, 1e-12);
    EXPECT_EQ(cs.endFactor, 1.0);
    EXPECT_NEAR(cs.width, r.width, 1e-12);
    EXPECT_TRUE(near(cs.startTangent, {1, 0, 0}));
    EXPECT_TRUE(near(cs.endTangent, {-1, 0, 0}));
    EXPECT_TRUE(near(cs.startPoint, {0, 0, 0}));
    EXPECT_TRUE(near(cs.endPoint, {10, 0, 0}));
    // The partner's own frame finds S.
    FrameCSysD back;
    EXPECT_TRUE(back.Init(*f.walls, {1, 0, 0}));
  }
}

// A wall corner point moved across the wall along its connection by the
// thickness times the mitre factor lands on the partner line's corner: the
// factor is the connection's length over the thickness, 1 / cos a.
TEST(FrameCSys, MitreFactorCarriesTheCornerToThePartnerCorner) {
  const double w = 0.3;
  const double kPi = 3.14159265358979323846;
  struct Row {
    const char* name;
    double angle;  // of the connection from the wall normal; NaN: +Z side
  };
  const Row rows[] = {
      {"square", 0},
      {"45 degrees", kPi / 4},
      {"120 degree plan corner", kPi / 6},
      {"5 degrees", 5 * kPi / 180},
      {"just above the guard", 2e-5},
      {"partner on the +Z side", std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const bool plusZ = std::isnan(r.angle);
    // Axis 2: the third axis is -Y, the partner lies at +Y (or -Y).
    const V3 corner = plusZ ? V3{0, -w, 0} : V3{w * std::tan(r.angle), w, 0};
    PairedWall f;
    f.Line({0, 0, 0}, {10, 0, 0}, 0);
    f.Line({10, w, 0}, corner, 0);
    f.Pair(2);
    WallsOpt opt;
    opt.MemberValue<IntCell>(WallsOpt::kAxis)->value = 2;
    f.walls->ProcessObj(&opt);
    FrameCSysD cs;
    ASSERT_TRUE(cs.Init(*f.walls, {0, 0, 0}));
    if (plusZ) {
      EXPECT_EQ(cs.startFactor, 1.0);
      continue;
    }
    EXPECT_NEAR(cs.startFactor, Length(corner) / w, 1e-12);
    const V3 moved = cs.startPoint + (w * cs.startFactor) * cs.startDir;
    EXPECT_NEAR(Length(moved - corner), 0, 1e-12);
    // The normal depth of the moved point is the thickness.
    EXPECT_NEAR(-Dot(moved - cs.startPoint, cs.zAxis), w, 1e-12);
    EXPECT_EQ(cs.endFactor, 1.0);
    // The depth offset of a point above the corner, across the wall, ends
    // above the partner's corner; one beside the corner crosses square.
    const V3 above{0, 0, 1.5};
    EXPECT_NEAR(Length(above + cs.DepthOffset(above, -w, 0) - (corner + above)), 0, 1e-12);
    const V3 beside{5, 0, 1.5};
    EXPECT_NEAR(Length(beside + cs.DepthOffset(beside, -w, 0) - V3{5, w, 1.5}), 0, 1e-12);
  }
}

TEST(FrameCSys, NoPartnerGivesFalse) {
  struct Row {
    const char* name;
    std::int32_t id, count;
    EdgTopo edge;
    bool plainModel;
  };
  const Row rows[] = {
      {"unpaired line", 0, 1, {0, 0, 0}, false},
      {"no id", -1, 2, {0, 0, 0}, false},
      {"id past the table", 1, 2, {0, 0, 0}, false},
      {"edge the model lacks", 0, 2, {2, 0, 0}, false},
      {"loop the curve lacks", 0, 2, {0, 1, 0}, false},
      {"no 2D walls model", 0, 2, {0, 0, 0}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PairedWall f;
    f.Line({0, 0, 0}, {10, 0, 0}, r.id);
    f.Line({10, 1, 0}, {0, 1, 0}, r.id);
    f.Pair(r.count);
    FrameCSysD cs;
    if (r.plainModel) {
      Nurbs plain;
      plain.CopyFrom(*f.walls);
      EXPECT_FALSE(cs.Init(plain, r.edge));
    } else {
      EXPECT_FALSE(cs.Init(*f.walls, r.edge));
    }
  }
  // A partner address with a negative index.
  PairedWall f;
  f.Line({0, 0, 0}, {10, 0, 0}, 0);
  f.walls->pairs.Add(SegPair{2, {EdgTopo{0, 0, 0}, EdgTopo{-1, 0, 0}}});
  FrameCSysD cs;
  EXPECT_FALSE(cs.Init(*f.walls, {0, 0, 0}));
}

// The walls of a 4 x 3 room, "Out+In" 0.2 / 0.1, height 2.6, axis 2.
struct RoomWalls {
  plans::Plan plan;
  WallsOpt opt;
  Walls2dNurbs walls;

  explicit RoomWalls(plans::Plan p) : plan(std::move(p)) {
    opt.MemberValue<IntCell>(WallsOpt::kAxis)->value = 2;
    opt.MemberValue<ec_WallsType>(WallsOpt::kType)->Set(2);
    opt.MemberValue<DistCell>(WallsOpt::kOutVal)->value = 0.2;
    opt.MemberValue<DistCell>(WallsOpt::kInVal)->value = 0.1;
    opt.MemberValue<DistCell>(WallsOpt::kHeight)->value = 2.6;
    walls.tolerance = static_cast<float>(1e-5);
    walls.ProcessObj(&opt);
    walls.ProcessObj(plan.model.get());
    walls.Rebuild();
  }
};

TEST(AutoFrameLines, EachLineSpansTheWallAcrossFromItsPartner) {
  // One window per outer line over all of its clear span (wall gap 0, width
  // far above any line): the outer line less the neighbour's thickness at a
  // convex corner, and nothing at a re-entrant corner or a free end, where
  // the partner line reaches as far. The lines from the plans' corners and
  // the walls' widths: 0.2 out and 0.1 in around the L-shape's room, 0.1 on
  // either side of the free polyline (one side per wall takes windows).
  struct Row {
    plans::Plan (*make)();
    std::vector<std::array<double, 4>> spans;  // x0, y0, x1, y1
  };
  const Row rows[] = {
      {+[] { return plans::LShape(); },
       {{0.1, -0.2, 5.9, -0.2},
        {6.2, 0.1, 6.2, 1.9},
        {5.9, 2.2, 3.2, 2.2},
        {3.2, 2.2, 3.2, 3.9},
        {2.9, 4.2, 0.1, 4.2},
        {-0.2, 3.9, -0.2, 0.1}}},
      {+[] { return plans::OpenPolyline(); },
       {{-0.1, -0.1, 3.9, -0.1}, {4.1, 0.1, 4.1, 2.9}, {4.1, 2.9, 7.1, 2.9}}},
  };
  for (const Row& row : rows) {
    RoomWalls r(row.make());
    SCOPED_TRACE(r.plan.name);
    AutoFrameLinesOpt opt;
    // WidthMin 0.25 leaves out the free wall's end caps (0.2).
    SetOpt(opt, {1000, 0.25, 0, 0});
    FrameLinesD lines;
    AutoFrameLines(lines, opt, r.walls);
    ASSERT_EQ(lines.lines.GetCount(), static_cast<std::int32_t>(row.spans.size()));
    for (std::size_t i = 0; i < row.spans.size(); ++i) {
      const auto& want = row.spans[i];
      const Seg3<double>& s = *lines.lines[static_cast<std::int32_t>(i)];
      const V3 a = EndOf(s, false), b = EndOf(s, true);
      EXPECT_NEAR(a.x, want[0], 1e-9) << i;
      EXPECT_NEAR(a.y, want[1], 1e-9) << i;
      EXPECT_NEAR(b.x, want[2], 1e-9) << i;
      EXPECT_NEAR(b.y, want[3], 1e-9) << i;
    }
  }
}

// Automatic windows from 0.8 to 2.0 up on the outer lines of walls, and
// their frames (axis 2).
FramesNurbs AutoFrames(const Walls2dNurbs& walls, FrameLinesD& lines, const AutoOpt& o) {
  AutoFrameLinesOpt opt;
  SetOpt(opt, o);
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kBottom)->value = 0.8;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kHeight)->value = 1.2;
  AutoFrameLines(lines, opt, walls);
  return FramesNurbs(lines, walls, 2, 1e-5);
}

// Sum of x dy over the segments' ends in the frame's plane: the signed
// area of a polygon outline.
double PlaneArea(const Frame& f) {
  double a = 0;
  for (const Seg3<double>* s : f.outline) {
    const V3 p = f.plane.ToLocal(EndOf(*s, false)), q = f.plane.ToLocal(EndOf(*s, true));
    a += 0.5 * (p.x * q.y - q.x * p.y);
  }
  return a;
}

TEST(FramesNurbs, AutomaticWindowsGiveOneFrameWithAnOutlineEach) {
  RoomWalls r(plans::Rectangle(4, 3));
  FrameLinesD lines;
  // Three windows on each long line and two on each short one (as in
  // OuterLinesOfARectangleWalls).
  FramesNurbs frames = AutoFrames(r.walls, lines, {1, 0.3, 0.5, 0.25});
  ASSERT_EQ(lines.lines.GetCount(), 10);
  EXPECT_EQ(frames.lines.elements.GetCount(), 10);
  ASSERT_EQ(frames.groups.GetCount(), 10);
  std::vector<double> areas;
  for (const FramesGroup* g : frames.groups) {
    ASSERT_EQ(g->frames.GetCount(), 1);
    const Frame& f = *g->frames[0];
    EXPECT_EQ(f.owner, &frames);
    EXPECT_EQ(f.bottom, 0);
    EXPECT_EQ(f.top, 2.6);
    EXPECT_EQ(f.edges.GetCount(), 4);
    EXPECT_NEAR(f.plane.width, 0.3, 1e-9);
    // The wall line is an outer one.
    const Seg3<double>* wall =
        static_cast<const BaseCurve*>(r.walls.elements[f.wallEdge.elemI])->GetSegments()
            [f.wallEdge.edgI];
    EXPECT_NE(wall->tag0 & kTagWallOut, 0);
    ASSERT_EQ(f.outline.GetCount(), 4);
    // The outline runs closed, and spans the window from 0.8 to 2.0 up.
    for (std::int32_t k = 0; k < 4; ++k) {
      const V3 e = EndOf(*f.outline[k], true), n = EndOf(*f.outline[(k + 1) % 4], false);
      EXPECT_NEAR(Length(e - n), 0, 1e-9) << k;
      const double up = EndOf(*f.outline[k], false).z;
      EXPECT_TRUE(std::abs(up - 0.8) < 1e-9 || std::abs(up - 2.0) < 1e-9) << up;
    }
    areas.push_back(std::abs(PlaneArea(f)));
  }
  std::sort(areas.begin(), areas.end());
  ASSERT_EQ(areas.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_NEAR(areas[i], 1.2 * (i < 6 ? 2.3 / 3 : 1.55 / 2), 1e-9) << i;

  // A copy keeps everything but the loops and the sill chains.
  std::unique_ptr<Nurbs> part(frames.NewPart(7));
  ASSERT_EQ(part->ClassId(), FramesNurbs::kClassId);
  const auto& copy = static_cast<const FramesNurbs&>(*part);
  EXPECT_EQ(copy.elements.GetCount(), frames.elements.GetCount());
  EXPECT_EQ(copy.lines.elements.GetCount(), 0);
  ASSERT_EQ(copy.groups.GetCount(), frames.groups.GetCount());
  for (std::int32_t i = 0; i < copy.groups.GetCount(); ++i) {
    const FramesGroup& a = *frames.groups[i];
    const FramesGroup& b = *copy.groups[i];
    EXPECT_EQ(b.axis, a.axis);
    ASSERT_EQ(b.elements.GetCount(), a.elements.GetCount());
    for (std::int32_t k = 0; k < a.elements.GetCount(); ++k) EXPECT_EQ(b.elements[k], a.elements[k]);
    EXPECT_EQ(b.bounds.min.x, a.bounds.min.x);
    EXPECT_EQ(b.bounds.max.y, a.bounds.max.y);
    ASSERT_EQ(b.frames.GetCount(), 1);
    const Frame& fa = *a.frames[0];
    const Frame& fb = *b.frames[0];
    EXPECT_EQ(fb.owner, &copy);
    EXPECT_EQ(fb.bottom, fa.bottom);
    EXPECT_EQ(fb.top, fa.top);
    EXPECT_EQ(fb.wallEdge.elemI, fa.wallEdge.elemI);
    EXPECT_EQ(fb.wallEdge.edgI, fa.wallEdge.edgI);
    EXPECT_EQ(fb.edges.GetCount(), fa.edges.GetCount());
    EXPECT_EQ(fb.plane.width, fa.plane.width);
    EXPECT_EQ(fb.plane.zAxis.y, fa.plane.zAxis.y);
    EXPECT_EQ(fb.plane.startFactor, fa.plane.startFactor);
    EXPECT_NE(fa.loops.Get(), nullptr);
    EXPECT_EQ(fb.loops.Get(), nullptr);
    EXPECT_EQ(fb.sillChains.GetCount(), 0);
    ASSERT_EQ(fb.outline.GetCount(), fa.outline.GetCount());
    EXPECT_NE(fb.outline[0], fa.outline[0]);
    EXPECT_EQ(EndOf(*fb.outline[0], false).x, EndOf(*fa.outline[0], false).x);
  }
}

TEST(FramesNurbs, WallsOfAnotherClassGiveFramesWithoutOutline) {
  // The same walls as a plain model: no pair table, no options.
  RoomWalls r(plans::Rectangle(4, 3));
  Nurbs plain;
  plain.CopyFrom(static_cast<const Nurbs&>(r.walls));
  AutoFrameLinesOpt opt;
  SetOpt(opt, {1, 0.3, 0.5, 0.25});
  FrameLinesD lines;
  AutoFrameLines(lines, opt, r.walls);
  ASSERT_EQ(lines.lines.GetCount(), 10);
  FramesNurbs frames(lines, plain, 2, 1e-5);
  ASSERT_EQ(frames.groups.GetCount(), 10);
  for (const FramesGroup* g : frames.groups)
    for (const Frame* f : g->frames) {
      EXPECT_EQ(g->frames.GetCount(), 1);
      EXPECT_EQ(f->top, f->bottom);
      EXPECT_GT(f->edges.GetCount(), 0);
      EXPECT_EQ(f->outline.GetCount(), 0);
    }
}

TEST(FramesNurbs, TaggedOutlineAcrossTheWallGivesAFramePerLine) {
  // A flat rectangle spanning the bottom wall, from the outer line
  // (y = -0.2) to the inner one (y = 0.1), with two bad keys.
  RoomWalls r(plans::Rectangle(4, 3));
  auto src = std::make_unique<Nurbs>();
  opsfix::AddRect(*src, 1, -0.2, 2, 0.1);
  WinFrameCacheParam param;
  for (std::int32_t e = 0; e < 4; ++e) param.entries.Add(IdEtp{0, 0, e, 0});
  param.entries.Add(IdEtp{5, 0, 0, 0});
  param.entries.Add(IdEtp{0, 0, 9, 0});
  FramesNurbs frames(*src, param, r.walls, 2, 1e-5);
  EXPECT_EQ(frames.tolerance, 1e-5);
  ASSERT_EQ(frames.groups.GetCount(), 1);
  const FramesGroup& g = *frames.groups[0];
  ASSERT_EQ(g.frames.GetCount(), 2);
  std::vector<double> lineY;
  for (const Frame* f : g.frames) {
    ASSERT_EQ(f->edges.GetCount(), 1);
    const Seg3<double>& s = *frames.elements[f->edges[0].elemI]->GetEdgeSeg(f->edges[0]);
    const double y = EndOf(s, false).y;
    EXPECT_EQ(EndOf(s, true).y, y);
    EXPECT_NEAR(EndOf(*f->wallSeg.Get(), false).y, y, 1e-12);
    lineY.push_back(y);
    // One edge traces no closed loop.
    EXPECT_EQ(f->outline.GetCount(), 0);
  }
  std::sort(lineY.begin(), lineY.end());
  EXPECT_NEAR(lineY[0], -0.2, 1e-12);
  EXPECT_NEAR(lineY[1], 0.1, 1e-12);
  // Only keys naming nothing: an empty build.
  WinFrameCacheParam bad;
  bad.entries.Add(IdEtp{5, 0, 0, 0});
  bad.entries.Add(IdEtp{0, 2, 0, 0});
  bad.entries.Add(IdEtp{-1, 0, 0, 0});
  FramesNurbs none(*src, bad, r.walls, 2, 1e-5);
  EXPECT_EQ(none.elements.GetCount(), 0);
  EXPECT_EQ(none.groups.GetCount(), 0);
}

TEST(FramesNurbs, TwoLoopsOnOneLineGiveNoOutline) {
  // Two window rectangles on the outer line y = -0.2, joined into one
  // group by a curve off the wall between their corners.
  RoomWalls r(plans::Rectangle(4, 3));
  auto src = curvefix::Model({{1, -0.2, 0.8},
                              {1.5, -0.2, 0.8},
                              {1.5, -0.2, 2},
                              {1, -0.2, 2},
                              {2, -0.2, 0.8},
                              {2.5, -0.2, 0.8},
                              {2.5, -0.2, 2},
                              {2, -0.2, 2},
                              {1.75, -1, 0.8}});
  const auto curve = [&](std::vector<std::int32_t> ids, bool closed) {
    Container<Seg3<double>> segs;
    for (std::size_t k = 0; k + 1 < ids.size(); ++k)
      segs.Append(curvefix::Line(*src, ids[k], ids[k + 1]));
    if (closed) segs.Append(curvefix::Line(*src, ids.back(), ids.front()));
    src->elements.Append(new NurbsCurve(src.get(), segs, closed));
  };
  curve({0, 1, 2, 3}, true);
  curve({4, 5, 6, 7}, true);
  curve({1, 8, 4}, false);
  WinFrameCacheParam param;
  for (std::int32_t e = 0; e < 4; ++e) {
    param.entries.Add(IdEtp{0, 0, e, 0});
    param.entries.Add(IdEtp{1, 0, e, 0});
  }
  param.entries.Add(IdEtp{2, 0, 0, 0});
  param.entries.Add(IdEtp{2, 0, 1, 0});
  FramesNurbs frames(*src, param, r.walls, 2, 1e-5);
  ASSERT_EQ(frames.groups.GetCount(), 1);
  const FramesGroup& g = *frames.groups[0];
  ASSERT_EQ(g.frames.GetCount(), 1);
  const Frame& f = *g.frames[0];
  EXPECT_EQ(f.edges.GetCount(), 8);
  ASSERT_NE(f.loops.Get(), nullptr);
  EXPECT_EQ(f.loops.Get()->other.GetCount(), 2);
  EXPECT_EQ(f.outline.GetCount(), 0);
}

TEST(FramesNurbs, CurvedWallLineGivesEdgesWithoutOutline) {
  RoomWalls r(plans::CircleOfArcs(3));
  FrameLinesD lines;
  FramesNurbs frames = AutoFrames(r.walls, lines, {1, 0.3, 0.2, 0.25});
  ASSERT_GT(lines.lines.GetCount(), 0);
  ASSERT_GT(frames.groups.GetCount(), 0);
  for (const FramesGroup* g : frames.groups) {
    ASSERT_GE(g->frames.GetCount(), 1);
    for (const Frame* f : g->frames) {
      EXPECT_GT(f->wallSeg.Get()->GetPointCount(), 2);
      EXPECT_GT(f->edges.GetCount(), 0);
      EXPECT_EQ(f->outline.GetCount(), 0);
      EXPECT_EQ(f->loops.Get(), nullptr);
    }
  }
}

TEST(Frame, EdgesAreKeptSorted) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  Frame f;
  // A curved wall line: no outline to build.
  f.wallSeg.Set(curvefix::Spline(*m, 2, {0, 1, 2}, {0, 0, 0, 1, 1, 1}));
  DynamicArray<EdgTopo> list;
  for (const EdgTopo& e : {EdgTopo{3, 0, 2}, EdgTopo{1, 0, 5}, EdgTopo{1, 0, 4}}) list.Add(e);
  Walls2dNurbs walls;
  f.SetEdges(walls, list);
  const EdgTopo want[] = {{1, 0, 4}, {1, 0, 5}, {3, 0, 2}};
  ASSERT_EQ(f.edges.GetCount(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f.edges[k].elemI, want[k].elemI) << k;
    EXPECT_EQ(f.edges[k].edgI, want[k].edgI) << k;
  }
}

TEST(FramesNurbs, EdgeModelOfTheTaggedEdges) {
  // An element named twice gives two curves; attribute -1 becomes 1101.
  auto src = std::make_unique<Nurbs>();
  opsfix::AddRect(*src, 0, 0, 1, 1);
  src->elements[0]->attr = -1;
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{0, 0, 1});
  edges.Add(EdgTopo{0, 0, 1});
  Nurbs out;
  ExtractEdgeCurves(out, *src, edges, nullptr);
  ASSERT_EQ(out.elements.GetCount(), 2);
  for (const Element* e : out.elements) EXPECT_EQ(e->attr, 1101);
}

}  // namespace

namespace {

TEST(FramesNurbs, ClassIdsAndAPlainCellById) {
  // CRC-64/WE of "FRAMES_NURBSD" and of "NURBSD", computed outside the code.
  EXPECT_EQ(FramesNurbs::kClassId, 0x01D55E96FD960783ull);
  EXPECT_EQ(FramesNurbs::kParentClassId, 0xD6DA80DE5521EBB2ull);
  EXPECT_EQ(FramesNurbs::kParentClassId, Nurbs::kClassId);
  std::unique_ptr<Cell> made(ClassRegistry::Create(FramesNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), Cell::kClassId);
}

}  // namespace
