// The snap search of one wrap: which picks land among the candidates, the
// construction list, the guides and the plane segments, and that the world
// model is remade only when its counter moves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "element/CurveFixture.h"
#include "element/EventPick.h"
#include "element/EventSnaps.h"
#include "scene/NurbsSnapBuff.h"
#include "scene/WrapNurbsFocusBuff.h"
#include "support/SceneFixtures.h"
#include "support/TestEvent.h"

namespace {

using curvefix::V3;

// The line (0, y, z)-(1, y, z) and a point no element uses.
Nurbs* LineAt(double z, double y = 0) {
  auto m = curvefix::Model({{0, y, z}, {1, y, z}, {0, y + 2, z}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  return m.release();
}

// Moved to (10, 0, 0): the world line runs from (10, 0, z) to (11, 0, z).
const CSys<double> kMoved({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0});

// A host polygon object's wrap over the line, and an event at the cursor
// with a fresh snap result on the view plane.
struct Search {
  explicit Search(double z = 0) : wrap(nullptr, nullptr, kMoved) {
    wrap.kind = 3;
    wrap.cache.model.Set(LineAt(z));
  }
  // Front view: the cursor ray through (x, y); perspective: from the eye
  // through (x, y, 0).
  void At(double x, double y, bool perspective = false) {
    if (perspective) {
      vpt.SetPerspective();
      const V3 eye{0, 0, -10}, to{x, y, 0};
      event.At(3, vpt, eye, (to - eye) / Length(to - eye));
    } else {
      event.At(3, vpt, {x, y, -100}, {0, 0, 1});
    }
    event.snaps.Set(new EventSnaps<double>(vpt.viewPlane, event));
  }
  EventSnaps<double>& Snaps() { return *event.snaps.Get(); }
  void Run(std::uint32_t kinds) { wrap.GetSnapBuff()->SnapSearch(event, &kinds); }

  TestViewport vpt;
  TestEvent event;
  TestBWrap wrap;
};

struct Counts {
  std::int32_t candidates, constructions, guides, planeSegs;
  bool operator==(const Counts&) const = default;
};

Counts CountsOf(const EventSnaps<double>& s) {
  return {s.candidates.GetCount(), s.constructions.GetCount(), s.guides.GetCount(),
          s.planeSegs.GetCount()};
}

TEST(SnapSearch, WhereThePicksLand) {
  struct Case {
    const char* what;
    std::uint32_t kinds;
    double x, y;
    bool perspective;
    double z;
    Counts expected;
  };
  const std::vector<Case> cases = {
      {"perpendicular alone: edges for the construction list only", 0x400000, 10.5, 0.05, false, 0,
       {0, 1, 0, 0}},
      {"edges with tangents: candidate, construction and plane segment", 0x1c00 | 0x800000, 10.5,
       0.05, false, 0, {1, 1, 0, 1}},
      {"edges alone: a candidate with its plane segment", 0x1c00, 10.5, 0.05, false, 0, {1, 0, 0, 1}},
      {"pivot within the radius: a candidate", 0x80000, 10.2, 0.05, false, 0, {1, 0, 0, 0}},
      {"pivot outside the radius: a guide", 0x80000, 13, 0.05, false, 0, {0, 0, 1, 0}},
      {"perspective, edge on the working plane", 0x1c00, 10.5, 0.0, true, 0, {1, 0, 0, 1}},
      {"perspective, edge 1e-4 off the plane: no plane segment", 0x1c00, 10.5, 0.0, true, 1e-4,
       {1, 0, 0, 0}},
      {"far from everything", 0x1c00 | 0x80000 | 0x400000, 30, 20, false, 0, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    Search s(c.z);
    s.At(c.x, c.y, c.perspective);
    s.Run(c.kinds);
    EXPECT_EQ(CountsOf(s.Snaps()), c.expected) << c.what;
    for (const PickHandle* h : s.Snaps().candidates) {
      ASSERT_NE(h->Get(), nullptr);
      // Every pick names the wrap and its world model.
      EXPECT_EQ(h->Get()->GetWrap().Get(), &s.wrap) << c.what;
      NurbsLink world;
      EXPECT_EQ(h->Get()->GetNurbs().Get(), s.wrap.GetWorldNurbs(world).Get()) << c.what;
    }
  }
}

TEST(SnapSearch, InFocusAHostObjectSnapsToTheFocusCopy) {
  Search s;
  s.wrap.focusBuff.Set(BWrap::NewFocusBuff(s.wrap));
  ASSERT_TRUE(s.wrap.HasNurbsFocusBuff());
  // The host geometry moves 5 units up; the focus copy stays.
  s.wrap.cache.model.Set(LineAt(0, 5));
  ++s.wrap.hostChanges;
  s.At(10.5, 0.05);
  s.Run(0x1c00);
  ASSERT_EQ(s.Snaps().candidates.GetCount(), 1);
  EXPECT_NEAR(s.Snaps().candidates[0]->Get()->pos.y, 0, 1e-12);
  EXPECT_EQ(s.wrap.conversions, 0);
}

TEST(SnapSearch, TheWorldModelIsRemadeOnlyAfterAChange) {
  Search s;
  s.At(10.5, 0.05);
  s.Run(0x1c00);
  EXPECT_EQ(s.wrap.conversions, 1);
  s.At(10.6, 0.05);
  s.Run(0x1c00);
  EXPECT_EQ(s.wrap.conversions, 1);
  EXPECT_EQ(s.Snaps().candidates.GetCount(), 1);
  ++s.wrap.hostChanges;
  s.At(10.6, 0.05);
  s.Run(0x1c00);
  EXPECT_EQ(s.wrap.conversions, 2);
  // Without a snap result nothing is searched.
  s.event.snaps.Clear();
  s.Run(0x1c00);
  EXPECT_EQ(s.wrap.conversions, 2);
}

TEST(SnapSearch, DrawShowsTheWorldModelsEdges) {
  Search s;
  NurbsSnapBuff* buff = s.wrap.GetSnapBuff();
  EXPECT_EQ(buff->Draw(s.vpt), nullptr);
  EXPECT_TRUE(s.vpt.calls.empty());
  buff->Update();
  EXPECT_EQ(buff->Draw(s.vpt), buff->worldModel.Get());
  EXPECT_FALSE(s.vpt.calls.empty());
}

}  // namespace
