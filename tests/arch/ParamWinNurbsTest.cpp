/*
 * Builds window models from option values over frames supplied by a fixture, and checks the result
 * by material: the points of a part are gathered into a box in frame coordinates and compared with
 * the opening grown or shrunk by known amounts. Material names link the two sides, since a part's
 * position in the name list is the index its elements carry. Depths come either from tables worked
 * out by hand or from the placement rule restated here, so the builder is not checked against
 * itself. Further tests cover custom profiles, bad stored values, repeated builds, the class ids
 * and a slanted corner. In the building tests the options are complete before the constructor
 * runs, because the constructor does the whole build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "arch/ParamWinNurbs.h"
#include "arch/WindowProfiles.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/TestCrc.h"
#include "element/CurSurface.h"
#include "model/NurbsCache.h"
#include "options/OptionEnums.h"
#include "options/WallWindowEnums.h"
#include "support/WindowFixture.h"

namespace {

using V3 = Vec3<double>;
using winfix::Opening;
using winfix::WindowFrames;

// Serves both as the start value of an empty box and as a non-finite option value in the stage
// tests.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = 1e-9;

// A box in frame coordinates: x along the wall, y up, d the depth (0 at the
// outline's wall face, T at the other).
struct FrameBox {
  // Starts inverted, low sides at +inf and high sides at -inf, so the first Add sets both sides of
  // a pair. A box without points stays inverted, and a comparison with finite limits would then be
  // meaningless.
  double x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf, d0 = kInf, d1 = -kInf;
  std::int32_t elements = 0;
  void Add(const V3& l) {
    x0 = std::min(x0, l.x);
    x1 = std::max(x1, l.x);
    y0 = std::min(y0, l.y);
    y1 = std::max(y1, l.y);
    // The local z axis runs against the depth, hence the sign: a point at local z = -30 lies at
    // depth 30, the far face of a wall 30 thick.
    d0 = std::min(d0, -l.z);
    d1 = std::max(d1, -l.z);
  }
};

V3 Local(const Frame& f, const V3& p) { return f.plane.ToLocal(p); }

// Per material index, the frame box of its elements' points.
std::map<std::int32_t, FrameBox> PartBoxes(ParamWinNurbs& win, const Frame& f) {
  // An entry appears when the first element with that index is met, so a part that is named but
  // built nothing has no key. Tests rely on this to tell "named" from "built".
  std::map<std::int32_t, FrameBox> out;
  for (Element* e : win.elements) {
    if (e == nullptr) continue;
    FrameBox& b = out[e->matI];
    ++b.elements;
    ForEachPointRef(*e, [&](PRef<double>& r) { b.Add(Local(f, r.Pos())); });
  }
  return out;
}

std::vector<std::string> Names(const Nurbs& m) {
  std::vector<std::string> out;
  // A missing string or text becomes an empty name instead of being skipped, which keeps positions
  // in the result equal to material indices.
  for (const DynamicString<char>* s : m.materialNames) out.emplace_back(s != nullptr && s->GetText() != nullptr ? s->GetText() : "");
  return out;
}

std::int32_t MatIndex(const Nurbs& m, const char* name) {
  const std::vector<std::string> names = Names(m);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<std::int32_t>(i);
  // No name matched. The value is not a valid index, so a lookup in the PartBoxes map finds
  // nothing for it and count gives 0, which the seeded test uses to pass over absent parts.
  return -100;
}

// The opening in frame coordinates.
FrameBox OpeningBox(const WindowFrames& w, const Frame& f, double x0 = WindowFrames::kX0,
                    double x1 = WindowFrames::kX1, double height = WindowFrames::kHeight) {
  FrameBox b;
  // Two opposite corners are enough, because the frame axes run along the wall and up. Both points
  // lie in one plane of the wall, so the depths of this box say nothing about the opening; callers
  // compare x and y alone.
  b.Add(Local(f, {x0, WindowFrames::kY, w.bottom}));
  b.Add(Local(f, {x1, WindowFrames::kY, w.bottom + height}));
  return b;
}

void SetInt(ParamWinOpt& o, std::int32_t i, std::int32_t v) {
  // The member's cell type decides how the value is written: a plain integer takes it directly, an
  // enumeration goes through Set. The index must name an integer or enumeration option, since the
  // last branch casts without testing the type.
  if (auto* c = o.MemberValue<IntCell>(i)) c->value = v;
  else if (auto* e = o.MemberValue<EnumICell>(i)) e->Set(v);
  else {
    // The enumerations are of their own classes.
    Tag* t = o.MemberTag(i);
    // A fatal assertion leaves this helper but not the test that called it; the failure is still
    // recorded there.
    ASSERT_NE(t, nullptr);
    static_cast<EnumICell*>(t->GetValue())->Set(v);
  }
}
// The index must name a real-valued member, as the looked-up cell is written to without a test.
void SetReal(ParamWinOpt& o, std::int32_t i, double v) { o.MemberValue<DblCell>(i)->value = v; }

// Counts the planar faces of one material by number of boundary loops. The outer boundary is one
// of them, so 1 means a face without holes, 2 a face with one hole and 3 a face with two.
std::int32_t CountWithLoops(const Nurbs& m, std::int32_t mat, std::int32_t loops) {
  std::int32_t n = 0;
  for (const Element* e : m.elements)
    if (e != nullptr && e->matI == mat && e->GetTypeId() == kTypeCurSurface && e->LoopCount() == loops)
      ++n;
  return n;
}

struct Expect {
  const char* name;
  // Growth of the part's box beyond the opening: sideways, below, above.
  double side, below, above;
  // Absolute depths, not growth: 0 and T are the wall faces, so -2 and 32 stand 2 proud of a wall
  // 30 thick.
  double d0, d1;
};

TEST(ParamWinNurbs, PartsOfTheFixtureWindow) {
  struct Row {
    const char* what;
    Opening opening;
    std::function<void(ParamWinOpt&)> set;
    std::vector<Expect> parts;  // in material order
    std::function<void(const ParamWinNurbs&)> more;
  };
  const auto none = [](ParamWinOpt&) {};
  // The depths are worked for T = 30. Bars 5 deep and centred start at 30 / 2 - 5 / 2 = 12.5 and
  // end at 17.5; a slab of 0.4 around 15 spans 14.8 to 15.2. A casing moves both ends of the range
  // out by 2, so the centre stays at 15. With a sill present the casing no longer goes below the
  // opening, which is why its below value is 10 in the casing row and 0 in the row with every
  // part.
  const std::vector<Row> rows = {
      {"defaults: bars 5 by 5 centred in [0, T], one glass face centred in the bars",
       Opening::kWindow, none,
       {{"InFrame", 0, 0, 0, 12.5, 17.5}, {"Glass", -5, -5, -5, 15, 15}},
       [](const ParamWinNurbs& w) {
         EXPECT_EQ(CountWithLoops(w, 1, 1), 1);  // the glass face
         EXPECT_EQ(CountWithLoops(w, 0, 2), 2);  // bar faces with the pane hole
       }},
      {"casing band of 10 around the outline through the wall and 2 beyond", Opening::kWindow,
       [](ParamWinOpt& o) { SetInt(o, ParamWinOpt::kOutFrame, 1); },
       {{"OutFrame", 10, 10, 10, -2, 32}, {"InFrame", 0, 0, 0, 12.5, 17.5},
        {"Glass", -5, -5, -5, 15, 15}},
       [](const ParamWinNurbs& w) { EXPECT_EQ(CountWithLoops(w, 0, 2), 2); }},
      {"door: the casing leaves the floor edge open, closed by end lines", Opening::kDoor,
       [](ParamWinOpt& o) { SetInt(o, ParamWinOpt::kOutFrame, 1); },
       {{"OutFrame", 10, 0, 10, -2, 32}, {"InFrame", 0, 0, 0, 12.5, 17.5},
        {"Glass", -5, -5, -5, 15, 15}},
       [](const ParamWinNurbs& w) {
         // The band's two caps, each one loop: around the three free edges.
         EXPECT_EQ(CountWithLoops(w, 0, 1), 2);
         EXPECT_EQ(CountWithLoops(w, 0, 2), 0);
       }},
      {"two panes: one bar face with two holes, two glass faces", Opening::kTwoPanes, none,
       {{"InFrame", 0, 0, 0, 12.5, 17.5}, {"Glass", -5, -5, -5, 15, 15}},
       [](const ParamWinNurbs& w) {
         EXPECT_EQ(CountWithLoops(w, 0, 3), 2);
         EXPECT_EQ(CountWithLoops(w, 1, 1), 2);
       }},
      {"glass slab 0.4 deep", Opening::kWindow,
       [](ParamWinOpt& o) {
         SetInt(o, ParamWinOpt::kGlassMode, 1);
         SetReal(o, ParamWinOpt::kGlassThick, 0.4);
       },
       {{"InFrame", 0, 0, 0, 12.5, 17.5}, {"Glass", -5, -5, -5, 14.8, 15.2}},
       [](const ParamWinNurbs& w) {
         // Two faces and four walls: a closed slab.
         std::int32_t n = 0;
         for (const Element* e : w.elements) n += e != nullptr && e->matI == 1 ? 1 : 0;
         EXPECT_EQ(n, 6);
       }},
      {"sill 0.2 beyond both wall faces, from the sill edge up 2", Opening::kWindow,
       [](ParamWinOpt& o) { SetInt(o, ParamWinOpt::kSill, 1); },
       {{"InFrame", 0, 0, 0, 12.5, 17.5}, {"Glass", -5, -5, -5, 15, 15},
        {"Sill", 0, 0, 2 - WindowFrames::kHeight, -0.2, 30.2}},
       nullptr},
      {"sill lengthened by 3 at both free ends", Opening::kWindow,
       [](ParamWinOpt& o) {
         SetInt(o, ParamWinOpt::kSill, 1);
         SetReal(o, ParamWinOpt::kSillSideExtend, 3);
       },
       {{"InFrame", 0, 0, 0, 12.5, 17.5}, {"Glass", -5, -5, -5, 15, 15},
        {"Sill", 3, 0, 2 - WindowFrames::kHeight, -0.2, 30.2}},
       nullptr},
      {"every part: the materials in stage order", Opening::kWindow,
       [](ParamWinOpt& o) {
         SetInt(o, ParamWinOpt::kOutFrame, 1);
         SetInt(o, ParamWinOpt::kGlassFrame, 1);
         SetInt(o, ParamWinOpt::kSill, 1);
       },
       {{"OutFrame", 10, 0, 10, -2, 32}, {"InFrame", 0, 0, 0, 12.5, 17.5},
        {"GlassFrame", -5, -5, -5, 14, 16}, {"Glass", -5, -5, -5, 15, 15},
        {"Sill", 0, 0, 2 - WindowFrames::kHeight, -0.2, 30.2}},
       nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WindowFrames w(r.opening);
    Frame* f = w.TheFrame();
    ASSERT_NE(f, nullptr);
    // The expected depths in the table hold for this thickness alone, so another value ends the
    // test here instead of giving misleading differences later.
    ASSERT_NEAR(f->plane.width, 30, 1e-9);
    ParamWinOpt opt;
    // The tests that look parts up by name set this before building.
    SetInt(opt, ParamWinOpt::kMaterials, 1);
    r.set(opt);
    ParamWinNurbs win(*f, opt, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(win.CheckTopology());
    EXPECT_TRUE(win.CheckMaterials());
    EXPECT_TRUE(winfix::AllFinite(win));
    std::vector<std::string> names;
    for (const Expect& e : r.parts) names.emplace_back(e.name);
    // Compares order as well as content. The loop below uses the row's position as the material
    // index, which is right only if this holds.
    EXPECT_EQ(Names(win), names);
    const FrameBox o = OpeningBox(w, *f);
    const auto boxes = PartBoxes(win, *f);
    // Also catches elements with an index outside the list, for example unassigned ones, since
    // they would add a box of their own.
    ASSERT_EQ(boxes.size(), r.parts.size());
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
      const Expect& e = r.parts[i];
      SCOPED_TRACE(e.name);
      const auto it = boxes.find(static_cast<std::int32_t>(i));
      ASSERT_NE(it, boxes.end());
      const FrameBox& b = it->second;
      EXPECT_NEAR(b.x0, o.x0 - e.side, kEps);
      EXPECT_NEAR(b.x1, o.x1 + e.side, kEps);
      EXPECT_NEAR(b.y0, o.y0 - e.below, kEps);
      EXPECT_NEAR(b.y1, o.y1 + e.above, kEps);
      EXPECT_NEAR(b.d0, e.d0, kEps);
      EXPECT_NEAR(b.d1, e.d1, kEps);
    }
    // Rows with nullptr here hold an empty std::function, and calling that would throw.
    if (r.more) r.more(win);
  }
}

// A custom profile that is the part's default profile builds the part over
// the same box as the rectangle; an empty profile model builds nothing for
// its part (the material is still named); no cache at all is the rectangle.
TEST(ParamWinNurbs, CustomProfilesAndTheirFallbacks) {
  for (const Opening opening : {Opening::kWindow, Opening::kTwoPanes}) {
    WindowFrames w(opening);
    Frame* f = w.TheFrame();
    ASSERT_NE(f, nullptr);
    const double t = f->plane.width;
    ParamWinOpt opt;
    SetInt(opt, ParamWinOpt::kMaterials, 1);
    SetInt(opt, ParamWinOpt::kOutFrame, 1);
    SetInt(opt, ParamWinOpt::kGlassFrame, 1);
    SetInt(opt, ParamWinOpt::kSill, 1);
    // The reference is built while the profile modes still have their defaults; SetProfileModes
    // below changes the same option object.
    ParamWinNurbs rect(*f, opt, nullptr, nullptr, nullptr, nullptr);
    const auto want = PartBoxes(rect, *f);

    winfix::DefaultProfiles profiles(opt, f->plane.axis, t);
    NurbsCache* caches = profiles.caches;
    // From here on the builds ask for custom profiles, including the mixed one, whose null caches
    // must then fall back to the rectangle.
    winfix::SetProfileModes(opt, 1);
    ParamWinNurbs swept(*f, opt, &caches[0], &caches[1], &caches[2], &caches[3]);
    EXPECT_TRUE(winfix::AllFinite(swept));
    EXPECT_EQ(Names(swept), Names(rect));
    const auto got = PartBoxes(swept, *f);
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [mat, b] : want) {
      SCOPED_TRACE(mat);
      const FrameBox& g = got.at(mat);
      // Boxes are compared but element counts are not: a swept part may be divided differently
      // from the rectangular one. The null-cache fallback further down is held to equal counts.
      EXPECT_GT(g.elements, 0);
      EXPECT_NEAR(g.x0, b.x0, kEps);
      EXPECT_NEAR(g.x1, b.x1, kEps);
      EXPECT_NEAR(g.y0, b.y0, kEps);
      EXPECT_NEAR(g.y1, b.y1, kEps);
      EXPECT_NEAR(g.d0, b.d0, kEps);
      EXPECT_NEAR(g.d1, b.d1, kEps);
    }

    // The inner profile empty, the others without a cache.
    NurbsCache empty;
    // A cache that holds a model without elements is a different case from a null cache pointer:
    // the first suppresses the part, the second gives the rectangle.
    empty.model.Set(new Nurbs);
    ParamWinNurbs mixed(*f, opt, nullptr, &empty, nullptr, nullptr);
    EXPECT_EQ(Names(mixed), Names(rect));
    const auto parts = PartBoxes(mixed, *f);
    // The names were just found equal to the reference's, so the index is a real one and the
    // missing key means that no bar element was built.
    EXPECT_EQ(parts.count(MatIndex(mixed, "InFrame")), 0u);
    for (const char* name : {"OutFrame", "GlassFrame", "Glass", "Sill"}) {
      SCOPED_TRACE(name);
      const std::int32_t i = MatIndex(mixed, name);
      ASSERT_EQ(parts.count(i), 1u);
      EXPECT_EQ(parts.at(i).elements, want.at(MatIndex(rect, name)).elements);
    }
  }
}

// The placement rule as the wall and the inner frame's offset modes state
// it, independently of the builder.
double Placed(double f, double b, std::int32_t mode, double o, double d) {
  // Returns the start depth; the end is that plus d. Mode 0 measures o from the front f, mode 1
  // from the back b, mode 2 centres and ignores o. With f = -2, b = 32, o = 3, d = 4, mode 1 gives
  // 32 - 3 - 4 = 25, so the part spans 25 to 29.
  return mode == 2 ? (f + b) / 2 - d / 2 : mode == 1 ? b - o - d : mode == 0 ? f + o : 0;
}

// With the outer and inner frames on, the carrier range is the inner
// frame's span as built, whatever the offset mode.
TEST(ParamWinNurbs, CarrierRangeIsTheInnerFrameAsBuilt) {
  WindowFrames w(Opening::kWindow);
  Frame* f = w.TheFrame();
  ASSERT_NE(f, nullptr);
  const double t = f->plane.width;
  struct Row {
    std::int32_t mode;
    double offset, depth, extrude;
  };
  // For T = 30 the spans are -1 to 4, 25 to 29, 12 to 18 and -1.5 to 6.5. The last row has a
  // negative offset, so the bars start in front of the casing's own face at -0.5.
  const Row rows[] = {{0, 1, 5, 2}, {1, 3, 4, 2}, {2, 0, 6, 3}, {0, -1, 8, 0.5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    ParamWinOpt opt;
    SetInt(opt, ParamWinOpt::kMaterials, 1);
    SetInt(opt, ParamWinOpt::kOutFrame, 1);
    SetInt(opt, ParamWinOpt::kGlass, 0);
    SetInt(opt, ParamWinOpt::kInFrameOffsetMode, r.mode);
    SetReal(opt, ParamWinOpt::kInFrameOffset, r.offset);
    SetReal(opt, ParamWinOpt::kInFrameDepth, r.depth);
    SetReal(opt, ParamWinOpt::kOutFrameExtrude, r.extrude);
    DepthRange carrier;
    // Asked of the options alone, before any model exists. The range is then held against the
    // placement rule and against the bars as built, so the three must agree.
    ASSERT_TRUE(opt.CarrierRange(t, carrier));
    // The casing widens the range the bars are placed in from [0, T] to [-extrude, T + extrude].
    const double a = Placed(-r.extrude, t + r.extrude, r.mode, r.offset, r.depth);
    EXPECT_NEAR(carrier.start, a, kEps);
    EXPECT_NEAR(carrier.end, a + r.depth, kEps);
    ParamWinNurbs win(*f, opt, nullptr, nullptr, nullptr, nullptr);
    const auto boxes = PartBoxes(win, *f);
    const FrameBox& bars = boxes.at(MatIndex(win, "InFrame"));
    EXPECT_NEAR(bars.d0, carrier.start, kEps);
    EXPECT_NEAR(bars.d1, carrier.end, kEps);
  }
}

// Stored reals that are not finite, or so large that the parts' rounding
// would swallow the window, stop the stages that read them: the
// outer frame and the sill read "OutFrameSizeOut", the inner frame and the
// glass (through the pane slot) "InFrameDepth", a sill from the wall does
// not; the glass slab its own thickness. Sizes at 0 stop the casing and the sill before they name
// anything.
TEST(ParamWinNurbs, StagesThatStopNameNothing) {
  const double nan = std::nan("");
  struct Row {
    const char* what;
    std::int32_t member;
    double value;
    std::vector<std::string> names;
  };
  // A row's list holds the parts that must survive its one bad value. A NaN side extension still
  // leaves the sill named, unlike a bad extrusion. The row for both sill heights writes the upward
  // one only, because the downward one is 0 by default, as the first test's sill box starting at
  // the opening's lower edge shows.
  const std::vector<Row> rows = {
      {"casing size not finite", ParamWinOpt::kOutFrameSizeOut, nan,
       {"InFrame", "GlassFrame", "Glass"}},
      {"casing size far beyond any window", ParamWinOpt::kOutFrameSizeOut, 1e155,
       {"InFrame", "GlassFrame", "Glass"}},
      {"bar depth infinite", ParamWinOpt::kInFrameDepth, kInf, {"OutFrame", "Sill"}},
      {"bead size not finite (also the glass's corner reach)", ParamWinOpt::kGlassFrameSize, nan,
       {"OutFrame", "InFrame", "Sill"}},
      {"glass slab thickness not finite", ParamWinOpt::kGlassThick, nan,
       {"OutFrame", "InFrame", "GlassFrame", "Sill"}},
      {"sill extrusion not finite", ParamWinOpt::kSillExtrude, -kInf,
       {"OutFrame", "InFrame", "GlassFrame", "Glass"}},
      {"sill side extension not finite", ParamWinOpt::kSillSideExtend, nan,
       {"OutFrame", "InFrame", "GlassFrame", "Glass", "Sill"}},
      {"sill heights both 0", ParamWinOpt::kSillHeightUp, 0,
       {"OutFrame", "InFrame", "GlassFrame", "Glass"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WindowFrames w(Opening::kWindow);
    Frame* f = w.TheFrame();
    ASSERT_NE(f, nullptr);
    ParamWinOpt opt;
    SetInt(opt, ParamWinOpt::kMaterials, 1);
    SetInt(opt, ParamWinOpt::kOutFrame, 1);
    SetInt(opt, ParamWinOpt::kGlassFrame, 1);
    SetInt(opt, ParamWinOpt::kSill, 1);
    // Makes the glass a slab, so that its stage reads the thickness one of the rows spoils.
    SetInt(opt, ParamWinOpt::kGlassMode, 1);
    // Written last, over a set-up with every part on, so a name missing from the result can be put
    // down to this value.
    SetReal(opt, r.member, r.value);
    ParamWinNurbs win(*f, opt, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Names(win), r.names);
    // Dropping a name is not enough: no NaN or infinity may reach the points of the parts that
    // were still built.
    EXPECT_TRUE(winfix::AllFinite(win));
    EXPECT_TRUE(win.CheckMaterials());
    EXPECT_TRUE(win.CheckTopology());
  }
  // Both casing sizes 0: no casing and no name.
  WindowFrames w(Opening::kWindow);
  ParamWinOpt opt;
  SetInt(opt, ParamWinOpt::kMaterials, 1);
  SetInt(opt, ParamWinOpt::kOutFrame, 1);
  SetReal(opt, ParamWinOpt::kOutFrameSizeOut, 0);
  ParamWinNurbs win(*w.TheFrame(), opt, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Names(win), (std::vector<std::string>{"InFrame", "Glass"}));
}

// The frames model, shared with the walls, is not written; a second build
// over the same frame gives the same model (the open loops of the first are
// gone from the frame's loop set).
TEST(ParamWinNurbs, FramesStayUntouchedAndABuildRepeats) {
  for (const Opening opening : {Opening::kWindow, Opening::kDoor, Opening::kTwoPanes}) {
    WindowFrames w(opening);
    Frame* f = w.TheFrame();
    ASSERT_NE(f, nullptr);
    // Taken before the first build. The frame's loop lists and sill chains are counted separately,
    // as a build works on the frame object itself.
    const auto before = winfix::ModelBytes(*w.frames);
    const std::int32_t loops = f->loops.Get()->loops.GetCount();
    const std::int32_t open = f->loops.Get()->flagged.GetCount();
    ParamWinOpt opt;
    SetInt(opt, ParamWinOpt::kOutFrame, 1);
    SetInt(opt, ParamWinOpt::kGlassFrame, 1);
    SetInt(opt, ParamWinOpt::kSill, 1);
    SetReal(opt, ParamWinOpt::kSillSideExtend, 3);
    ParamWinNurbs first(*f, opt, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(winfix::ModelBytes(*w.frames), before);
    EXPECT_EQ(f->loops.Get()->loops.GetCount(), loops);
    EXPECT_EQ(f->loops.Get()->flagged.GetCount(), open);
    // One chain after the first build and still one after the second: repeated builds must not
    // pile chains up on the frame.
    EXPECT_EQ(f->sillChains.GetCount(), 1);
    ParamWinNurbs second(*f, opt, nullptr, nullptr, nullptr, nullptr);
    // Byte equality covers the order and number of elements as well as their coordinates, so state
    // left on the frame by the first build would show up here.
    EXPECT_EQ(winfix::ModelBytes(second), winfix::ModelBytes(first));
    EXPECT_EQ(f->sillChains.GetCount(), 1);
  }
}

TEST(ParamWinNurbs, ClassIdsAndThePlainCellFactory) {
  // The ids are recomputed from the name strings, so a changed constant or a changed name fails
  // here.
  EXPECT_EQ(ParamWinNurbs::kClassId, TestCrc64We("PARAMWIN_NURBSD"));
  EXPECT_EQ(ParamWinNurbs::kParentClassId, TestCrc64We("NURBSD"));
  // The registry answers this id with a plain Cell, not with a ParamWinNurbs, as the last check
  // states.
  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("PARAMWIN_NURBSD")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), Cell::kClassId);
}

// Seeded openings on a straight wall, one to three panes, some from the
// floor, and option values whose placed intervals lie inside [0, T]: every
// part stays inside its part of the opening, at its depths.
TEST(ParamWinNurbs, FramesStayInsideTheOpening) {
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    // Both helpers draw from the one generator, so the order of the calls is part of each case:
    // adding or moving a draw changes the values after it. The distributions may also map the same
    // seed to other numbers under another standard library.
    const auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const auto pick = [&](std::int32_t n) { return std::uniform_int_distribution<std::int32_t>(0, n - 1)(rng); };
    const double x0 = uni(60, 380), x1 = x0 + uni(60, 160);
    const double z0 = pick(3) == 0 ? 0 : uni(20, 100), z1 = z0 + uni(80, 180);
    const std::int32_t panes = 1 + pick(3);
    WindowFrames w(x0, x1, z0, z1, panes);
    Frame* f = w.TheFrame();
    ASSERT_NE(f, nullptr);
    const double t = f->plane.width;
    // A bar takes at most a quarter of the pane's shorter side and the bead drawn below is no
    // larger, so bar and bead on both sides fit within it. The narrowest case, 60 / 3 = 20, still
    // leaves sizes from 0.5 to 5.
    const double shorter = std::min((x1 - x0) / panes, z1 - z0);
    const double size = uni(0.5, shorter / 4);

    ParamWinOpt opt;
    SetInt(opt, ParamWinOpt::kMaterials, 1);
    SetInt(opt, ParamWinOpt::kOutFrame, pick(2));
    SetInt(opt, ParamWinOpt::kGlassFrame, pick(2));
    SetInt(opt, ParamWinOpt::kSill, pick(2));
    SetInt(opt, ParamWinOpt::kGlassMode, pick(2));
    SetReal(opt, ParamWinOpt::kOutFrameSizeOut, uni(1, 15));
    SetReal(opt, ParamWinOpt::kOutFrameExtrude, uni(0, 3));
    SetReal(opt, ParamWinOpt::kInFrameSize, size);
    const double inDepth = uni(1, t);
    SetReal(opt, ParamWinOpt::kInFrameDepth, inDepth);
    SetInt(opt, ParamWinOpt::kInFrameOffsetMode, pick(3));
    // Offset and depth together never exceed the thickness. With t = 30 and a depth of 10 the
    // offset is at most 20, which gives 20 to 30 from the front and 0 to 10 from the back without
    // a casing. Bead and glass are nested in the same way, so these draws have to stay in this
    // order.
    SetReal(opt, ParamWinOpt::kInFrameOffset, uni(0, t - inDepth));
    const double gDepth = uni(0.2, inDepth);
    SetReal(opt, ParamWinOpt::kGlassFrameSize, uni(0.2, size));
    SetReal(opt, ParamWinOpt::kGlassFrameDepth, gDepth);
    SetInt(opt, ParamWinOpt::kGlassFrameOffMode, pick(3));
    SetReal(opt, ParamWinOpt::kGlassFrameOffset, uni(0, inDepth - gDepth));
    const double thick = uni(0.1, gDepth);
    SetReal(opt, ParamWinOpt::kGlassThick, thick);
    SetInt(opt, ParamWinOpt::kGlassOffsetMode, pick(3));
    SetReal(opt, ParamWinOpt::kGlassOffset, uni(0, gDepth - thick));
    SetReal(opt, ParamWinOpt::kSillHeightUp, uni(0, 5));
    SetReal(opt, ParamWinOpt::kSillHeightDown, uni(0, 5));
    SetInt(opt, ParamWinOpt::kSillExtrudeType, pick(2));
    SetReal(opt, ParamWinOpt::kSillExtrude, uni(0, 2));
    SetReal(opt, ParamWinOpt::kSillSideExtend, uni(0, 4));

    // The depth intervals by the placement rule, computed here.
    const auto v = [&](std::int32_t i) { return opt.RealValue(i); };
    const auto m = [&](std::int32_t i) { return opt.IntValue(i); };
    const bool out = m(ParamWinOpt::kOutFrame) != 0;
    const double e = v(ParamWinOpt::kOutFrameExtrude);
    const double wf = out ? -e : 0, wb = out ? t + e : t;
    const double ia = Placed(wf, wb, m(ParamWinOpt::kInFrameOffsetMode), v(ParamWinOpt::kInFrameOffset), inDepth);
    // The range the next part is placed in. It starts as the bars' span and narrows to the bead's
    // when the bead is on, so the glass is placed in whichever of the two holds it.
    double sf = ia, sb = ia + inDepth;
    const double ga = Placed(sf, sb, m(ParamWinOpt::kGlassFrameOffMode), v(ParamWinOpt::kGlassFrameOffset), gDepth);
    if (m(ParamWinOpt::kGlassFrame) != 0) {
      sf = ga;
      sb = ga + gDepth;
    }
    // A single glass face has no depth, so its start and end limits coincide.
    const double gt = m(ParamWinOpt::kGlassMode) == 1 ? thick : 0;
    const double la = Placed(sf, sb, m(ParamWinOpt::kGlassOffsetMode), v(ParamWinOpt::kGlassOffset), gt);
    const double se = v(ParamWinOpt::kSillExtrude);
    // Type 1 measures the extrusion from the wall faces, the other type from the front and back of
    // the inner frame.
    const double sill0 = m(ParamWinOpt::kSillExtrudeType) == 1 ? -se : ia - se;
    const double sill1 = m(ParamWinOpt::kSillExtrudeType) == 1 ? t + se : ia + inDepth + se;

    ParamWinNurbs win(*f, opt, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(winfix::AllFinite(win));
    const FrameBox o = OpeningBox(w, *f, x0, x1, z1 - z0);
    const double grow = v(ParamWinOpt::kOutFrameSizeOut), side = v(ParamWinOpt::kSillSideExtend);
    struct Limit {
      const char* name;
      double gx, gy0, gy1, d0, d1;
    };
    // Growth is counted from the top of the opening: for an opening 100 high and a sill 2 up this
    // is -98, which leaves the limit 2 above the lower edge.
    const double sillUp = v(ParamWinOpt::kSillHeightUp) - (z1 - z0);
    // These are outer bounds, not exact boxes. Bead and glass are merely required to stay within
    // the opening, and a casing that stops at the floor also satisfies its limit.
    const Limit limits[] = {{"OutFrame", grow, grow, grow, -e, t + e},
                            {"InFrame", 0, 0, 0, ia, ia + inDepth},
                            {"GlassFrame", 0, 0, 0, ga, ga + gDepth},
                            {"Glass", 0, 0, 0, la, la + gt},
                            {"Sill", side, v(ParamWinOpt::kSillHeightDown), sillUp, sill0, sill1}};
    const auto boxes = PartBoxes(win, *f);
    for (const Limit& l : limits) {
      SCOPED_TRACE(l.name);
      const std::int32_t i = MatIndex(win, l.name);
      // Covers parts switched off, whose index is -100, and parts that were named but have no
      // elements.
      if (boxes.count(i) == 0) continue;
      const FrameBox& b = boxes.at(i);
      EXPECT_GE(b.x0, o.x0 - l.gx - kEps);
      EXPECT_LE(b.x1, o.x1 + l.gx + kEps);
      EXPECT_GE(b.y0, o.y0 - l.gy0 - kEps);
      EXPECT_LE(b.y1, o.y1 + l.gy1 + kEps);
      EXPECT_GE(b.d0, l.d0 - kEps);
      EXPECT_LE(b.d1, l.d1 + kEps);
    }
    // Bars and glass are on for every seed, so without these two checks a build that produced
    // nothing would pass the loop above.
    EXPECT_GT(boxes.count(MatIndex(win, "InFrame")), 0u);
    EXPECT_GT(boxes.count(MatIndex(win, "Glass")), 0u);
  }
}

// A window on a hexagon's wall line that starts at its 120-degree corner: the
// connection there makes 30 degrees with the wall normal, and the casing's
// corner points, moved along it, keep to the wall's depths.
TEST(ParamWinNurbs, CasingAtA120DegreeCornerFollowsTheMitre) {
  winfix::PlanWalls walls(plans::Hexagon(300), 20, 10, 300);
  const Seg3<double>* line = nullptr;
  for (const Element* e : walls.walls.elements) {
    // Keeps the cast below valid: elements with a type id beyond the curve types are passed over.
    if (e == nullptr || e->GetTypeId() > kTypeNurbsCurve) continue;
    for (const Seg3<double>* s : static_cast<const BaseCurve*>(e)->GetSegments())
      if (line == nullptr && s != nullptr && (s->tag0 & 0x40) != 0) line = s;
  }
  ASSERT_NE(line, nullptr);
  FrameLinesD lines;
  // Starting at 0 along the line puts the window's side on the corner itself, which is the case
  // under test.
  winfix::AddWindowLine(lines, *line, 0, 100, 90, 180);
  FramesNurbs frames(lines, walls.walls, 2, 1e-5);
  Frame* f = nullptr;
  for (FramesGroup* g : frames.groups)
    for (Frame* fr : g->frames)
      if (fr->outline.GetCount() > 0) f = fr;
  ASSERT_NE(f, nullptr);
  const FrameCSysD& cs = f->plane;
  const double t = cs.width;
  ASSERT_GT(t, 29);
  ParamWinOpt opt;
  SetInt(opt, ParamWinOpt::kMaterials, 1);
  SetInt(opt, ParamWinOpt::kOutFrame, 1);
  // With bars and glass off, the points examined below come from the casing alone.
  SetInt(opt, ParamWinOpt::kInFrame, 0);
  SetInt(opt, ParamWinOpt::kGlass, 0);
  const double e = opt.RealValue(ParamWinOpt::kOutFrameExtrude);
  ParamWinNurbs win(*f, opt, nullptr, nullptr, nullptr, nullptr);
  ASSERT_GT(win.elements.GetCount(), 0);
  // The corner the window starts at, and its connection across the wall.
  const struct {
    V3 at, dir;
  } corners[] = {{cs.startPoint, cs.startDir}, {cs.endPoint, cs.endDir}};
  std::int32_t onMitre = 0;
  double deepest = -kInf;
  for (Element* el : win.elements)
    ForEachPointRef(*el, [&](PRef<double>& r) {
      const V3 p = r.Pos();
      for (const auto& c : corners) {
        // Plan distance from the connection line through the corner.
        const V3 q = p - c.at;
        const double len = std::hypot(c.dir.x, c.dir.y);
        if (len == 0) continue;
        // The plan cross product divided by the direction's length gives the distance from the
        // line; height plays no part. For dir (3, 4) and q (4, 2) it is |4 * 4 - 2 * 3| / 5 = 2.
        const double off = std::fabs(q.x * c.dir.y - q.y * c.dir.x) / len;
        if (off > 1e-6) continue;
        ++onMitre;
        // Depth is measured square to the wall, not along the slanted connection. At 30 degrees a
        // point must move 32 / cos 30, about 36.95, to reach depth 32; moving it just 32 would
        // leave it near 27.7.
        const double depth = -Dot(q, cs.zAxis);
        EXPECT_GE(depth, -e - 1e-9);
        EXPECT_LE(depth, t + e + 1e-9);
        deepest = std::max(deepest, depth);
      }
    });
  // Without a point on a connection line the checks inside the loop would never have run.
  EXPECT_GT(onMitre, 0);
  // The bounds above would also accept a casing that stops short, so the deepest point has to
  // reach the far limit.
  EXPECT_NEAR(deepest, t + e, 1e-9);
}

}  // namespace
