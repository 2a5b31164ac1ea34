// The host event and the mouse dispatch over the stand-in's views: view
// types checked against the camera, the pick ray and plane position from the
// host's conversions, the selection regions, the grid at the view's scale,
// the dead-viewport values, the debug drawing, the drag filter and the select
// modes of the selection tools.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "c4d/C4dEvent.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dTestHost.h"
#include "c4d/C4dViewport.h"
#include "c4d/DispatchSceneEvent.h"
#include "cell/CellEnums.h"
#include "cell/IntCell.h"
#include "cinema/HostIds.h"
#include "cinema/View.h"
#include "headless/HostMatrix.h"
#include "options/Opt.h"
#include "support/SnapStore.h"
#include "support/TextLines.h"
#include "support/ToolStandIns.h"

namespace {

using cinema::C4dEvent;
using cinema::C4dScene;
using cinema::DispatchSceneEvent;
using V3 = Vec3<double>;

// A stand-in for a creation tool; the selection tools are real.
class CurveNToolStandIn : public Cell {
  CELL_CLASS_NAMED(CurveNToolStandIn, "CurveNTool", Cell::kClassId)
  static Cell* New() { return new CurveNToolStandIn; }
};

void RegisterToolStandIns() {
  static const bool once = standins::RegisterToolStandIns() && CurveNToolStandIn::Register();
  ASSERT_TRUE(once);
}

// One scene of the test document and one 800 × 600 view of it.
class HostEvent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.started);
    RegisterToolStandIns();
    view = t.host.AddView(t.doc, "V", cinema::kProjectionFront);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(t.host.SetActiveView(t.doc, view));
    scene = cinema::GetScene(t.doc);
    ASSERT_NE(scene, nullptr);
    event = scene->GetC4dEvent();
    ASSERT_NE(event, nullptr);
    // Away from any position a test dispatches.
    cinema::LastDispatchedPosition() = {-1e9, -1e9};
  }
  std::uint32_t Send(std::int32_t type, double x, double y, std::int32_t bits = 0,
                     std::int32_t channel = 1) {
    return DispatchSceneEvent(*scene, view, bits, channel, &type, x, y);
  }

  c4dtest::TestHost t;
  cinema::View* view = nullptr;
  C4dScene* scene = nullptr;
  C4dEvent* event = nullptr;
};

TEST_F(HostEvent, ViewTypesFromTheCamera) {
  const std::int32_t expected[] = {6, 7, 3, 0, 5, 2, 1, 4};
  for (std::int32_t p = 0; p < 8; ++p) {
    ASSERT_TRUE(t.host.SetViewProjection(view, p));
    Send(3, 400, 300 + p);
    EXPECT_EQ(event->viewType, expected[p]) << "projection " << p;
  }
  // An axis view whose camera is turned a little, about an axis across the
  // view (Z leaves the axis) or about the view axis (X is no longer exactly
  // ±1), is no axis view; a quarter turn about the view axis neither.
  for (std::int32_t p = 2; p < 8; ++p) {
    ASSERT_TRUE(t.host.SetViewProjection(view, p));
    const maxon::HMatrix base = view->GetMg();
    const maxon::HVec3 a3 = base.v3;
    const int along = std::abs(a3.x) == 1 ? 0 : std::abs(a3.y) == 1 ? 1 : 2;
    for (const auto& [axis, degrees] :
         {std::pair{(along + 1) % 3, 0.01}, std::pair{along, 0.01}, std::pair{along, 90.0}}) {
      maxon::HMatrix m = base;
      headless::TurnAxes(&m, axis, degrees);
      ASSERT_TRUE(t.host.SetViewCamera(view, m));
      Send(3, 401, 300 + p);
      EXPECT_EQ(event->viewType, 7) << "projection " << p << " axis " << axis << " " << degrees;
    }
    ASSERT_TRUE(t.host.SetViewCamera(view, base));
    Send(3, 402, 300 + p);
    EXPECT_EQ(event->viewType, expected[p]) << "projection " << p;
  }
}

// The pick ray runs through the host's world points under the cursor; the
// plane position is the ray's axis-view components, or its hit on the view
// plane, against the view plane's origin.
TEST_F(HostEvent, RayAndPlanePositionFromTheHostView) {
  struct Row {
    std::int32_t projection;
    int u, v;
    double su, sv;
  };
  const Row rows[] = {{cinema::kProjectionRight, 2, 1, 1, 1},  {cinema::kProjectionTop, 0, 2, 1, 1},
                      {cinema::kProjectionBack, 0, 1, -1, 1},  {cinema::kProjectionLeft, 2, 1, -1, 1},
                      {cinema::kProjectionBottom, 0, 2, 1, -1}, {cinema::kProjectionFront, 0, 1, 1, 1},
                      {cinema::kProjectionPerspective, -1, -1, 0, 0}};
  for (const Row& row : rows) {
    ASSERT_TRUE(t.host.SetViewProjection(view, row.projection));
    ASSERT_EQ(Send(0, 250.75, 123.5), 0u);
    const V3 p0{view->ScreenToWorld({250.75, 123.5, 0}).x, view->ScreenToWorld({250.75, 123.5, 0}).y,
                view->ScreenToWorld({250.75, 123.5, 0}).z};
    const maxon::HVec3 far = view->ScreenToWorld({250.75, 123.5, 1000});
    V3 d = V3{far.x, far.y, far.z} - p0;
    d = d / Length(d);
    const BRay3<double> ray = event->GetPickRay();
    EXPECT_NEAR(Length(ray.direction - d), 0, 1e-12) << row.projection;
    // The origin lies on the host's line through the cursor.
    const V3 off = ray.origin - p0;
    EXPECT_NEAR(Length(off - d * Dot(off, d)), 0, 1e-9) << row.projection;
    EXPECT_EQ(event->GetScreenPos().x, 250);
    EXPECT_EQ(event->GetScreenPos().y, 123);
    const CSys<double> f = event->GetViewport()->GetViewPlane();
    const Vec2<double> at = event->GetPlanePos();
    if (row.u >= 0) {
      const V3 rel = ray.origin - f.origin;
      const double c[3] = {rel.x, rel.y, rel.z};
      EXPECT_NEAR(at.x, row.su * c[row.u], 1e-9) << row.projection;
      EXPECT_NEAR(at.y, row.sv * c[row.v], 1e-9) << row.projection;
    } else {
      const double s = Dot(f.origin - ray.origin, f.zAxis) / Dot(ray.direction, f.zAxis);
      const V3 n = ray.origin + ray.direction * s - f.origin;
      EXPECT_NEAR(at.x, Dot(n, f.xAxis), 1e-9);
      EXPECT_NEAR(at.y, Dot(n, f.yAxis), 1e-9);
    }
  }
}

TEST_F(HostEvent, QualifiersAndRegions) {
  struct Step {
    std::int32_t type;
    double x, y;
  };
  struct Row {
    const char* name;
    const char* tool;
    std::int32_t bits;
    std::vector<Step> steps;
    std::int32_t qualifiers;
    bool region;
    std::int32_t lasso;
  };
  const Row rows[] = {
      {"shift", "PntSelNTool", 1, {{0, 10, 10}}, 1, true, 1},
      {"control", "PntSelNTool", 2, {{0, 10, 10}}, 2, true, 1},
      {"shift+control", "PntSelNTool", 3, {{0, 10, 10}}, 0, true, 1},
      {"alt", "PntSelNTool", 4, {{0, 10, 10}}, 0, true, 1},
      {"press, release", "RectSelNTool", 0, {{0, 10, 10}, {1, 10, 10}}, 0, false, 0},
      {"rectangle drag", "RectSelNTool", 0, {{0, 10, 10}, {2, 60, 40}}, 0, true, 1},
      {"lasso drag", "LassoSelNTool", 0, {{0, 10, 10}, {2, 60, 40}, {2, 70, 20}}, 0, true, 3},
      {"lasso released", "LassoSelNTool", 0, {{0, 10, 10}, {2, 60, 40}, {1, 60, 40}}, 0, false, 0},
  };
  for (const Row& row : rows) {
    scene->focus.activeClassId = ClassIdOf(row.tool);
    for (const Step& s : row.steps) Send(s.type, s.x, s.y, row.bits);
    EXPECT_EQ(event->qualifiers, row.qualifiers) << row.name;
    EXPECT_EQ(event->IsShift(), row.qualifiers == 1) << row.name;
    EXPECT_EQ(event->IsCtrl(), row.qualifiers == 2) << row.name;
    EXPECT_EQ(event->GetRegionRect().IsValid(), row.region) << row.name;
    EXPECT_EQ(event->GetRegionBox().IsValid(), row.region) << row.name;
    EXPECT_EQ(event->GetLassoPoints().GetCount(), row.lasso) << row.name;
  }
  // The rectangle spans the press and the drag on the view plane.
  scene->focus.activeClassId = ClassIdOf("RectSelNTool");
  Send(0, 100, 100);
  const Vec2<double> press = event->GetPlanePos();
  Send(2, 180, 140);
  const Vec2<double> drag = event->GetPlanePos();
  const Box2<double> r = event->GetRegionRect();
  EXPECT_EQ(r.min.x, std::min(press.x, drag.x));
  EXPECT_EQ(r.max.y, std::max(press.y, drag.y));
}

TEST_F(HostEvent, LongLassoGrowsItsStorageOnce) {
  scene->focus.activeClassId = ClassIdOf("LassoSelNTool");
  Send(0, 0.5, 0.5);
  EXPECT_EQ(event->GetLassoPoints().GetCapacity(), 1024);
  for (int i = 1; i <= 1500; ++i) Send(2, 0.5 + 0.25 * i, 0.5 + (i % 7));
  EXPECT_EQ(event->GetLassoPoints().GetCount(), 1501);
  EXPECT_EQ(event->GetLassoPoints().GetCapacity(), 2048);
}

TEST_F(HostEvent, GridAtTheViewScale) {
  SnapStore store;
  store.Member<IntCell>(SnapOpt::kGrid).value = 1;
  const CSys<double> front({1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 0});
  // Zoom 10 and 40 pixels per unit; "GridAutoPix" 5.
  ASSERT_TRUE(t.host.SetViewScale(view, 10, 0));
  Send(3, 400, 300);
  EXPECT_DOUBLE_EQ(event->GridStep(front), 0.5);
  ASSERT_TRUE(t.host.SetViewScale(view, 40, 0));
  Send(3, 401, 300);
  EXPECT_DOUBLE_EQ(event->GridStep(front), 0.1);
  for (const auto& [in, out] : {std::pair{0.26, 0.3}, std::pair{-0.25, -0.3}, std::pair{0.04, 0.0}}) {
    double value = in;
    event->SnapToGrid(value, front);
    EXPECT_NEAR(value, out, 1e-15) << in;
  }
}

TEST(HostEventDead, ViewportGoneGivesTheDeadLinkValues) {
  c4dtest::TestHost t;
  ASSERT_TRUE(t.started);
  cinema::View* view = t.host.AddView(t.doc, "V", cinema::kProjectionTop);
  C4dEvent event;
  EXPECT_DOUBLE_EQ(event.GetPixelSize(), 1.0 / 6300);
  EXPECT_DOUBLE_EQ(event.GetPixelTolerance(), 1.0 / 630000);
  {
    cinema::C4dViewport vp;
    vp.Update(view, {0, 0, 0});
    event.Set({5, 5, 0}, 0, 0, 0, t.doc, view, vp);
    EXPECT_TRUE(event.HasViewport());
    EXPECT_EQ(event.lastType, 0);
    EXPECT_DOUBLE_EQ(event.GetPixelSize(), vp.GetPixelSize());
  }
  EXPECT_FALSE(event.HasViewport());
  EXPECT_DOUBLE_EQ(event.GetPixelSize(), 1.0 / 6300);
  EXPECT_DOUBLE_EQ(event.GetPixelTolerance(), 1.0 / 630000);
}

TEST_F(HostEvent, DebugDrawing) {
  t.host.SetDrawLogMode(headless::DrawLogMode::kAll);
  ASSERT_TRUE(t.host.SetViewProjection(view, cinema::kProjectionPerspective));
  Send(3, 300, 200);
  cinema::C4dViewport& vp = *scene->GetC4dViewport();
  t.host.TakeDrawLog("V");
  event->DrawDebug(vp);
  std::vector<std::string> record = TextLines(t.host.TakeDrawLog("V"));
  // In a perspective view: the pick ray from the cursor and the camera ray
  // from the eye (both seen end on), then the view plane's axes 50 pixels
  // long (Z seen end on), each in its colour.
  const std::vector<std::string> expected = {
      "V: pen (1.000 0.000 0.000) flags 0",       "V: marker 300.000 200.000 size 3",
      "V: line 300.000 200.000 300.000 200.000",  "V: pen (0.600 0.600 0.600) flags 0",
      "V: marker 400.000 300.000 size 2",         "V: line 400.000 300.000 400.000 300.000",
      "V: pen (1.000 1.000 1.000) flags 0",       "V: line 400.000 300.000 450.000 300.000",
      "V: line 400.000 300.000 400.000 250.000",  "V: line 400.000 300.000 400.000 300.000"};
  EXPECT_EQ(record, expected);

  // Without a live viewport only the pick ray is drawn.
  C4dEvent lone;
  lone.DrawDebug(vp);
  record = TextLines(t.host.TakeDrawLog("V"));
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[0], "V: pen (1.000 0.000 0.000) flags 0");
  EXPECT_EQ(record[1].substr(0, 10), "V: marker ");
  EXPECT_EQ(record[2].substr(0, 8), "V: line ");
}

TEST_F(HostEvent, DragFilter) {
  // The position the library starts with.
  cinema::LastDispatchedPosition() = {0.0, 0.0};
  EXPECT_EQ(Send(2, 0.0, 0.0), 0u);
  EXPECT_EQ(event->type, -1);
  EXPECT_FALSE(event->HasViewport());
  Send(3, 0.0, 0.0);
  EXPECT_EQ(event->type, 3);
  // Presses, releases and moves always pass; drags only where the cursor moved.
  for (std::int32_t type : {0, 0, 1, 1, 3}) {
    event->type = -1;
    Send(type, 7, 7);
    EXPECT_EQ(event->type, type);
  }
  event->type = -1;
  Send(2, 7, 7);
  EXPECT_EQ(event->type, -1);
  Send(2, 7, 7.5);
  EXPECT_EQ(event->type, 2);
  EXPECT_EQ(cinema::LastDispatchedPosition().y, 7.5);
  std::int32_t odd = 5;
  EXPECT_EQ(DispatchSceneEvent(*scene, view, 0, 1, &odd, 7, 7.5), 0u);
  EXPECT_EQ(event->type, 2);
  EXPECT_EQ(DispatchSceneEvent(*scene, view, 0, 1, nullptr, 1, 1), 0u);
}

TEST_F(HostEvent, SelectModesOfTheActiveTool) {
  struct Row {
    const char* tool;
    std::int32_t left, right, hover;
  };
  const Row rows[] = {{"PntSelNTool", 0, 2, 0},   {"RectSelNTool", 1, 2, 0},
                      {"LassoSelNTool", 2, 2, 0}, {"SelNTool", 0, 2, 0},
                      {"CurveNTool", 0, 0, 0},    {nullptr, 0, 0, 0}};
  double y = 0;
  for (const Row& row : rows) {
    scene->focus.activeClassId = row.tool != nullptr ? ClassIdOf(row.tool) : 0;
    const std::int32_t expect[3] = {row.left, row.right, row.hover};
    const std::int32_t channels[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
      Send(0, 10, ++y, 0, channels[i]);
      EXPECT_EQ(event->selectMode.Get(), expect[i])
          << (row.tool != nullptr ? row.tool : "none") << " channel " << channels[i];
    }
  }
  // The right button follows a changed "RmbSel".
  SnapStore store;
  *OptHolder().Get()->MemberValue<e_MouseSelect>(Opt::kRmbSel)->ValuePtr() = 1;
  scene->focus.activeClassId = ClassIdOf("PntSelNTool");
  Send(0, 10, ++y, 0, 2);
  EXPECT_EQ(event->selectMode.Get(), 1);
  EXPECT_EQ(cinema::SelectModeOf(ClassIdOf("LassoSelNTool"), 2), 1);
  // A stored value that names no item gives the default, lasso.
  *OptHolder().Get()->MemberValue<e_MouseSelect>(Opt::kRmbSel)->ValuePtr() = 7;
  EXPECT_EQ(cinema::SelectModeOf(ClassIdOf("PntSelNTool"), 2), 2);
}

}  // namespace
