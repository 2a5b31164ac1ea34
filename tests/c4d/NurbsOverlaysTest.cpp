// The model overlays of our objects on a recording viewport: the draw
// handler's table in its order, the editing-mode highlights, the tag labels,
// the id labels and the analysis displays. Expected positions are worked out
// by hand from the fixtures (the viewport maps world (x, y) to screen
// (10x, -10y); one pixel is 0.1 world units).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "c4d/NurbsData.h"
#include "cell/EdgTopo.h"
#include "element/CurveFixture.h"
#include "element/NurbsCurve.h"
#include "element/QuadFixture.h"
#include "geom/Box3.h"
#include "geom/CSys.h"
#include "geom/RecordingVpt.h"
#include "model/TestCacheParam.h"
#include "ops/ModelFixtures.h"

namespace {

using cinema::NurbsData;
using curvefix::V3;
using Calls = std::vector<std::string>;

// 1e-5 in single precision: the tolerance the handler passes.
const double kGapTol = static_cast<double>(1e-5f);

CSys<double> Identity() {
  CSys<double> f;
  f.origin = {0, 0, 0};
  f.xAxis = {1, 0, 0};
  f.yAxis = {0, 1, 0};
  f.zAxis = {0, 0, 1};
  return f;
}

CSys<double> Shifted(V3 by) {
  CSys<double> f = Identity();
  f.origin = by;
  return f;
}

// The calls whose line starts with prefix.
Calls Starting(const Calls& calls, const std::string& prefix) {
  Calls out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

// The calls whose line ends with suffix.
Calls Ending(const Calls& calls, const std::string& suffix) {
  Calls out;
  for (const std::string& c : calls)
    if (c.size() >= suffix.size() &&
        c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(c);
  return out;
}

std::string Line(std::vector<double> v, std::vector<int> ints) {
  return CallLine("Line3D", v, ints);
}
std::string Point(V3 p, int size, int colour) {
  return CallLine("Point3D", {p.x, p.y, p.z}, {size, colour});
}

void Finish(Nurbs& m) {
  for (Element* e : m.elements) e->UpdateBox();
}

// Element 0: the open cubic (0,0) (1,2) (2,-2) (3,0), its segment tagged
// with edge id 7; element 1: the quad [10, 14] x [0, 4] on points 4 to 7.
std::unique_ptr<Nurbs> CurveAndQuad() {
  auto m = curvefix::Model({{0, 0, 0},
                            {1, 2, 0},
                            {2, -2, 0},
                            {3, 0, 0},
                            {10, 0, 0},
                            {14, 0, 0},
                            {14, 4, 0},
                            {10, 4, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Cubic(*m, 0, 1, 2, 3)}, false).release());
  m->elements.Append(quadfix::MakeQuad(*m, 4, 5, 6, 7).release());
  m->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, 0})->tag1 = 7;
  Finish(*m);
  return m;
}

// A tag list of one kind whose values carry the given keys.
std::unique_ptr<Container<CacheParam>> Tags(const std::vector<const char*>& keys,
                                            const std::vector<IdEtp>& entries) {
  auto list = std::make_unique<Container<CacheParam>>();
  auto* p = new TestCacheParam;
  for (const char* k : keys) {
    auto* v = new TestParamVal;
    v->key.Set(k);
    p->values.Append(v);
  }
  for (const IdEtp& e : entries) p->entries.Add(e);
  list->Append(p);
  return list;
}

// --- the handler table

enum Op {
  kPlain5,
  kPlain9,
  kPointMode,
  kEdgeMode,
  kElementMode,
  kSelection,
  kPointIds,
  kEdgeIds,
  kElementIds,
  kIso,
  kKnots,
  kKnotValues,
  kInflex,
  kOpenEnds,
  kLoopGaps,
  kNormals,
  kOpenEdges,
};

struct TableRow {
  const char* name;
  bool selected;
  int mode;
  bool surfaces;
  bool analyze;
  bool showAnalyze;
  std::vector<int> switches;
  std::vector<Op> expected;
};

const std::vector<int> kAllSwitches = {1101, 1102, 1103, 1104, 1105, 1106, 1107,
                                       1108, 1109, 1110, 1111, 1112, 1113, 1114};

TEST(NurbsOverlays, HandlerTableInOrder) {
  const std::vector<int> noKnotValues = {1101, 1102, 1103, 1105, 1106,
                                         1108, 1109, 1111, 1113, 1114};
  const std::vector<TableRow> rows = {
      {"unselected: plain black only", false, 5, false, true, true, kAllSwitches, {kPlain5}},
      {"unselected surfaces", false, 7, true, true, true, kAllSwitches, {kPlain5}},
      {"point mode", true, 5, false, false, true, kAllSwitches, {kPointMode, kSelection}},
      {"edge mode", true, 6, true, false, true, {}, {kEdgeMode, kSelection}},
      {"polygon mode", true, 7, false, false, true, {}, {kElementMode, kSelection}},
      {"other mode: plain grey, no tags", true, 1, false, false, true, kAllSwitches, {kPlain9}},
      {"curve analyses",
       true,
       0,
       false,
       true,
       true,
       kAllSwitches,
       {kPlain9, kPointIds, kEdgeIds, kElementIds, kIso, kKnotValues, kInflex, kOpenEnds,
        kLoopGaps}},
      {"knots without values",
       true,
       0,
       false,
       true,
       true,
       noKnotValues,
       {kPlain9, kPointIds, kEdgeIds, kElementIds, kIso, kKnots, kInflex, kOpenEnds, kLoopGaps}},
      {"ShowAnalyze off keeps the ids",
       true,
       0,
       false,
       true,
       false,
       kAllSwitches,
       {kPlain9, kPointIds, kEdgeIds, kElementIds}},
      {"surface analyses",
       true,
       5,
       true,
       true,
       true,
       kAllSwitches,
       {kPointMode, kSelection, kPointIds, kEdgeIds, kElementIds, kNormals, kOpenEdges}},
      {"normals and open edges only with surfaces",
       true,
       0,
       false,
       true,
       true,
       {1105, 1106},
       {kPlain9}},
      {"Analyze Nurbs off", true, 0, true, false, true, kAllSwitches, {kPlain9}},
      {"single switch", true, 0, true, true, true, {1103}, {kPlain9, kElementIds}},
  };
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto m = CurveAndQuad();
    const DynamicArray<std::int32_t> points = [] {
      DynamicArray<std::int32_t> a;
      a.Add(1);
      return a;
    }();
    DynamicArray<EdgTopo> edges;
    edges.Add(EdgTopo{1, 0, 0});
    DynamicArray<std::int32_t> elements;
    elements.Add(0);
    auto tags = Tags({"tag"}, {{0, 0, 0, 0}});

    NurbsData::OverlayState state;
    state.model = m.get();
    state.frame = Shifted({0, 0, 1});
    state.pointSelection = &points;
    state.edgeSelection = &edges;
    state.elementSelection = &elements;
    state.params = tags.get();
    state.selected = row.selected;
    state.documentMode = row.mode;
    state.surfaceOutput = row.surfaces;
    state.analyze = row.analyze;
    state.showAnalyze = row.showAnalyze;
    for (int id : row.switches) state.SetSwitch(id, true);
    RecordingVpt got;
    NurbsData::DrawOverlays(got, state);

    RecordingVpt want;
    const CSys<double>& f = state.frame;
    const bool s = row.surfaces;
    for (Op op : row.expected) {
      const std::size_t before = want.calls.size();
      switch (op) {
        case kPlain5:
          NurbsData::DrawPlain(want, *m, 5, f, s);
          break;
        case kPlain9:
          NurbsData::DrawPlain(want, *m, 9, f, s);
          break;
        case kPointMode:
          NurbsData::DrawPointMode(want, *m, points, f, s);
          break;
        case kEdgeMode:
          NurbsData::DrawEdgeMode(want, *m, edges, f, s);
          break;
        case kElementMode:
          NurbsData::DrawElementMode(want, *m, elements, f, s);
          break;
        case kSelection:
          NurbsData::DrawSelection(want, *m, *tags, f);
          break;
        case kPointIds:
          NurbsData::DrawPointIds(want, *m, f);
          break;
        case kEdgeIds:
          NurbsData::DrawEdgeIds(want, *m, f, s);
          break;
        case kElementIds:
          NurbsData::DrawElementIds(want, *m, f);
          break;
        case kIso:
          NurbsData::DrawIsoPoints(want, *m, f);
          break;
        case kKnots:
          NurbsData::DrawKnots(want, *m, false, f);
          break;
        case kKnotValues:
          NurbsData::DrawKnots(want, *m, true, f);
          break;
        case kInflex:
          NurbsData::DrawInflexPoints(want, *m, f);
          break;
        case kOpenEnds:
          NurbsData::DrawOpenCurveEnds(want, *m, f);
          break;
        case kLoopGaps:
          NurbsData::DrawLoopGaps(want, *m, f, kGapTol);
          break;
        case kNormals:
          NurbsData::DrawSurfaceNormals(want, *m, f, 20);
          break;
        case kOpenEdges:
          NurbsData::DrawOpenEdges(want, *m, f);
          break;
      }
      // Every step draws something here, so order and presence both show.
      EXPECT_GT(want.calls.size(), before) << "operation " << op;
    }
    EXPECT_EQ(got.calls, want.calls);
  }
}

TEST(NurbsOverlays, NullModelDrawsNothing) {
  NurbsData::OverlayState state;
  state.selected = true;
  state.documentMode = 5;
  RecordingVpt vpt;
  NurbsData::DrawOverlays(vpt, state);
  EXPECT_TRUE(vpt.calls.empty());
}

// --- plain and editing modes

TEST(NurbsOverlays, PlainShowsOnlyWhatTheOutputLacks) {
  auto m = CurveAndQuad();
  RecordingVpt surfaces;
  NurbsData::DrawPlain(surfaces, *m, 5, Identity(), true);
  // The cubic, in curve steps, every piece black; nothing of the quad.
  ASSERT_FALSE(surfaces.calls.empty());
  EXPECT_EQ(Starting(surfaces.calls, "Line3D").size(), surfaces.calls.size());
  EXPECT_EQ(Ending(surfaces.calls, "| 5").size(), surfaces.calls.size());
  EXPECT_EQ(Starting({surfaces.calls.front()}, "Line3D 0 0 0 ").size(), 1u)
      << surfaces.calls.front();
  EXPECT_EQ(Ending({surfaces.calls.back()}, " 3 0 0 | 5").size(), 1u) << surfaces.calls.back();

  RecordingVpt curves;
  NurbsData::DrawPlain(curves, *m, 5, Identity(), false);
  EXPECT_EQ(curves.calls,
            (Calls{Line({10, 0, 0, 14, 0, 0}, {5}), Line({14, 0, 0, 14, 4, 0}, {5}),
                   Line({14, 4, 0, 10, 4, 0}, {5}), Line({10, 4, 0, 10, 0, 0}, {5})}));
}

TEST(NurbsOverlays, PointModeHullsMarkersAndSelection) {
  auto m = CurveAndQuad();
  DynamicArray<std::int32_t> sel;
  sel.Add(2);
  sel.Add(99);  // no such point: passed over
  sel.Add(-1);
  RecordingVpt vpt;
  NurbsData::DrawPointMode(vpt, *m, sel, Identity(), false);
  // Three dotted hull pieces, a dot every 10 px, marker code 0, the curve's
  // own grey (it matches the curve output).
  EXPECT_EQ(Starting(vpt.calls, "Dotted2D"),
            (Calls{CallLine("Dotted2D", {0, 0, 10, -20}, {10, 0, 8}),
                   CallLine("Dotted2D", {10, -20, 20, 20}, {10, 0, 8}),
                   CallLine("Dotted2D", {20, 20, 30, 0}, {10, 0, 8})}));
  // The quad's edges in dark grey.
  EXPECT_EQ(Ending(Starting(vpt.calls, "Line3D"), "| 9").size(), 4u);
  // Eight white markers, then the orange one over point 2.
  Calls markers = Starting(vpt.calls, "Point3D");
  ASSERT_EQ(markers.size(), 9u);
  EXPECT_EQ(markers[0], Point({0, 0, 0}, 3, 4));
  EXPECT_EQ(markers[3], Point({3, 0, 0}, 3, 4));
  EXPECT_EQ(markers[8], Point({2, -2, 0}, 3, 1));
  EXPECT_EQ(vpt.calls.back(), Point({2, -2, 0}, 3, 1));
}

TEST(NurbsOverlays, PointModeDrawsEachCurvesHullsOnce) {
  // Two cubic segments: six hull pieces, not six per segment.
  auto m = curvefix::Model(
      {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 0, 0}});
  m->elements.Append(
      curvefix::Curve(*m, {curvefix::Cubic(*m, 0, 1, 2, 3), curvefix::Cubic(*m, 3, 4, 5, 6)}, false)
          .release());
  Finish(*m);
  RecordingVpt vpt;
  NurbsData::DrawPointMode(vpt, *m, DynamicArray<std::int32_t>(), Identity(), true);
  EXPECT_EQ(Ending(Starting(vpt.calls, "Dotted2D"), "| 10 0 9").size(), 6u);
}

TEST(NurbsOverlays, EdgeModeEndsAndSelectedEdges) {
  // A periodic closed curve (element 0) and the quad (element 1).
  auto m = curvefix::Model(
      {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {10, 0, 0}, {14, 0, 0}, {14, 4, 0}, {10, 4, 0}});
  m->elements.Append(curvefix::PeriodicChain(*m).release());
  m->elements.Append(quadfix::MakeQuad(*m, 4, 5, 6, 7).release());
  Finish(*m);
  DynamicArray<EdgTopo> sel;
  sel.Add(EdgTopo{1, 0, 1});
  sel.Add(EdgTopo{1, 0, 4});  // no such edge
  sel.Add(EdgTopo{5, 0, 0});  // no such element

  RecordingVpt curves;
  NurbsData::DrawEdgeMode(curves, *m, sel, Identity(), false);
  // No end markers on the periodic curve; the quad's corners twice each
  // (edge ends) in dark grey, as it does not match the output.
  Calls markers = Starting(curves.calls, "Point3D");
  ASSERT_EQ(markers.size(), 8u);
  EXPECT_EQ(markers[0], Point({10, 0, 0}, 2, 9));
  EXPECT_EQ(markers[1], Point({14, 0, 0}, 2, 9));
  EXPECT_EQ(Ending(Starting(curves.calls, "Line3D"), "| 9").size(), 4u);
  // The selected surface edge, last, in brown.
  EXPECT_EQ(curves.calls.back(), Line({14, 0, 0, 14, 4, 0}, {0}));

  RecordingVpt surfaces;
  NurbsData::DrawEdgeMode(surfaces, *m, sel, Identity(), true);
  EXPECT_EQ(surfaces.calls.back(), Line({14, 0, 0, 14, 4, 0}, {1}));
  EXPECT_EQ(Starting(surfaces.calls, "Point3D").front(), Point({10, 0, 0}, 2, 4));
  EXPECT_EQ(Ending(Starting(surfaces.calls, "Line3D"), "| 8").size(), 4u);
}

TEST(NurbsOverlays, ElementModeCurveEndsAndSelectedElements) {
  auto m = CurveAndQuad();
  DynamicArray<std::int32_t> sel;
  sel.Add(1);
  sel.Add(2);  // no such element
  RecordingVpt vpt;
  NurbsData::DrawElementMode(vpt, *m, sel, Identity(), false);
  // The open curve's two ends in white, the quad has none.
  EXPECT_EQ(Starting(vpt.calls, "Point3D"),
            (Calls{Point({0, 0, 0}, 2, 4), Point({3, 0, 0}, 2, 4)}));
  // The quad in dark grey, then again in brown as selected.
  const Calls lines = Starting(vpt.calls, "Line3D");
  EXPECT_EQ(Ending(lines, "| 9").size(), 4u);
  EXPECT_EQ(Ending(lines, "| 0").size(), 4u);
  EXPECT_EQ(vpt.calls.back(), Line({10, 4, 0, 10, 0, 0}, {0}));
}

// --- parameter tags

TEST(NurbsOverlays, TagLabelsStackDownwardsPerEdge) {
  // The line (0,0)-(2,0), tagged 3; its middle (1, 0) is screen (10, 0);
  // the side direction is screen +y, so the first label sits at (10, 14).
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 1, 2)}, false).release());
  Finish(*m);
  m->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, 0})->tag1 = 3;
  auto tags = Tags({"a", "b", "c"}, {{0, 0, 0, 0},
                                     {0, 0, 0, 1},
                                     {0, 0, 0, -1},  // no value
                                     {0, 0, 0, 5},   // no such value
                                     {4, 0, 0, 0},   // no such element
                                     {1, 0, 0, 0},   // untagged edge
                                     {0, 0, 0, 2}});
  RecordingVpt vpt;
  NurbsData::DrawSelection(vpt, *m, *tags, Identity());
  const Calls want = {CallLine("Text2D a", {10, 14}, {8, 10, 4}),
                      CallLine("Text2D b", {10, 28}, {8, 10, 4}),
                      CallLine("Text2D c", {10, 42}, {8, 10, 4})};
  EXPECT_EQ(vpt.calls, want);
  // Each call starts its count afresh.
  vpt.calls.clear();
  NurbsData::DrawSelection(vpt, *m, *tags, Identity());
  EXPECT_EQ(vpt.calls, want);
}

TEST(NurbsOverlays, TagAlongTheViewAxisSitsOnItsEdge) {
  // An edge along the view axis has no side direction on screen.
  auto m = curvefix::Model({{1, 1, 0}, {1, 1, 4}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  Finish(*m);
  m->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, 0})->tag1 = 1;
  auto tags = Tags({"z"}, {{0, 0, 0, 0}});
  RecordingVpt vpt;
  NurbsData::DrawSelection(vpt, *m, *tags, Identity());
  EXPECT_EQ(vpt.calls, (Calls{CallLine("Text2D z", {10, -10}, {8, 10, 4})}));
}

// --- id labels

TEST(NurbsOverlays, IdLabels) {
  auto m = CurveAndQuad();
  const CSys<double> f = Shifted({0, 0, 1});
  RecordingVpt points;
  NurbsData::DrawPointIds(points, *m, f);
  ASSERT_EQ(points.calls.size(), 8u);
  EXPECT_EQ(points.calls[0], CallLine("Label 0", {0, 0, 1}, {8}));
  EXPECT_EQ(points.calls[7], CallLine("Label 7", {10, 4, 1}, {8}));

  // Edges of the matching kind only, labelled by their index in the loop
  // at their middles.
  RecordingVpt edges;
  NurbsData::DrawEdgeIds(edges, *m, f, true);
  EXPECT_EQ(edges.calls,
            (Calls{CallLine("Label 0", {12, 0, 1}, {8}), CallLine("Label 1", {14, 2, 1}, {8}),
                   CallLine("Label 2", {12, 4, 1}, {8}), CallLine("Label 3", {10, 2, 1}, {8})}));
  RecordingVpt curveEdges;
  NurbsData::DrawEdgeIds(curveEdges, *m, f, false);
  EXPECT_EQ(curveEdges.calls, (Calls{CallLine("Label 0", {1.5, 0, 1}, {8})}));

  // The curve at the middle of its first segment, the quad at its box
  // centre.
  RecordingVpt elements;
  NurbsData::DrawElementIds(elements, *m, f);
  EXPECT_EQ(elements.calls,
            (Calls{CallLine("Label 0", {1.5, 0, 1}, {8}), CallLine("Label 1", {12, 2, 1}, {8})}));
}

// --- curve analyses

TEST(NurbsOverlays, IsoKnotsAndInflexion) {
  auto m = CurveAndQuad();
  RecordingVpt iso;
  NurbsData::DrawIsoPoints(iso, *m, Identity());
  // The inner control points' Greville parameters 1/3 and 2/3; nothing of
  // the quad.
  ASSERT_EQ(iso.calls.size(), 2u);
  EXPECT_EQ(Ending(iso.calls, "| 2 4").size(), 2u);
  EXPECT_EQ(iso.calls[0], Point({1, 4.0 / 9, 0}, 2, 4));

  // A cross of three 4-px half arms at both knots of the domain.
  RecordingVpt knots;
  NurbsData::DrawKnots(knots, *m, false, Identity());
  EXPECT_EQ(knots.calls,
            (Calls{Line({-0.4, 0, 0, 0.4, 0, 0}, {4}), Line({0, -0.4, 0, 0, 0.4, 0}, {4}),
                   Line({0, 0, -0.4, 0, 0, 0.4}, {4}), Line({2.6, 0, 0, 3.4, 0, 0}, {4}),
                   Line({3, -0.4, 0, 3, 0.4, 0}, {4}), Line({3, 0, -0.4, 3, 0, 0.4}, {4})}));
  RecordingVpt values;
  NurbsData::DrawKnots(values, *m, true, Identity());
  const Calls texts = Starting(values.calls, "Text2D");
  ASSERT_EQ(texts.size(), 2u);
  // Both knots fourfold, labelled 16 px off the curve (here the top view
  // keeps the tangent's x, so the offset is screen up).
  EXPECT_EQ(texts, (Calls{CallLine("Text2D 4 x 0.00", {0, -16}, {8, 0, 4}),
                          CallLine("Text2D 4 x 1.00", {30, -16}, {8, 0, 4})}));

  // The S-shaped cubic turns at its middle, (1.5, 0), by symmetry; its end
  // tangent is parallel to its start tangent, which is no inflexion.
  RecordingVpt inflex;
  NurbsData::DrawInflexPoints(inflex, *m, Identity());
  EXPECT_EQ(inflex.calls, (Calls{Point({1.5, 0, 0}, 3, 1)}));
}

TEST(NurbsOverlays, OpenCurveEndStrokesPointIntoTheCurve) {
  // The line (0,0)-(4,0) under a frame that doubles x and shifts by
  // (100, 0, 0): the strokes are still 10 px, 1 world unit, long.
  auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {9, 9, 0}, {9, 12, 0}, {7, 12, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  // A closed curve shows no ends.
  m->elements.Append(
      curvefix::Curve(
          *m, {curvefix::Line(*m, 2, 3), curvefix::Line(*m, 3, 4), curvefix::Line(*m, 4, 2)}, true)
          .release());
  Finish(*m);
  CSys<double> f = Shifted({100, 0, 0});
  f.xAxis = {2, 0, 0};
  RecordingVpt vpt;
  NurbsData::DrawOpenCurveEnds(vpt, *m, f);
  EXPECT_EQ(vpt.calls, (Calls{Point({100, 0, 0}, 2, 6), Line({100, 0, 0, 101, 0, 0}, {6}),
                              Point({108, 0, 0}, 2, 6), Line({108, 0, 0, 107, 0, 0}, {6})}));
}

TEST(NurbsOverlays, LoopGapsMarkUnjoinedEnds) {
  // Curve A (0,0)-(4,0), curve B from (4 + gap, 0) to (4, 4) and a third,
  // C, from (4, 4) back to (0, 0) + shift: ends meet within the tolerance.
  struct Case {
    const char* name;
    double gap;
    Calls want;
  };
  const Calls none;
  const std::vector<Case> cases = {
      {"joined exactly", 0, none},
      {"half the tolerance", 0.5 * kGapTol, none},
      {"just above the tolerance",
       1.1 * kGapTol,
       {Point({4, 0, 0}, 3, 7), Line({4, 0, 0, 3, 0, 0}, {7}),
        Point({4 + 1.1 * kGapTol, 0, 0}, 3, 7),
        Line({4 + 1.1 * kGapTol, 0, 0, 4 + 1.1 * kGapTol, 1, 0}, {7})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = curvefix::Model({{0, 0, 0}, {4, 0, 0}, {4 + c.gap, 0, 0}, {4, 4, 0}});
    m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
    m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 2, 3)}, false).release());
    m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 3, 0)}, false).release());
    Finish(*m);
    RecordingVpt vpt;
    NurbsData::DrawLoopGaps(vpt, *m, Identity(), kGapTol);
    EXPECT_EQ(vpt.calls, c.want);
  }
}

TEST(NurbsOverlays, LoopGapsWithoutPartnersMarkBothEnds) {
  // One open curve alone, and the far ends of two curves meeting end to
  // start: those ends are marked, the shared ones are not.
  auto m = curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}});
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 0, 1)}, false).release());
  m->elements.Append(curvefix::Curve(*m, {curvefix::Line(*m, 1, 2)}, false).release());
  const Calls want = {Point({0, 0, 0}, 3, 7), Line({0, 0, 0, 1, 0, 0}, {7}), Point({2, 3, 0}, 3, 7),
                      Line({2, 3, 0, 2, 2, 0}, {7})};
  // Boxes not computed yet rule no partner out.
  for (Element* e : m->elements) e->box = Box3<double>();
  RecordingVpt unboxed;
  NurbsData::DrawLoopGaps(unboxed, *m, Identity(), kGapTol);
  EXPECT_EQ(unboxed.calls, want);
  Finish(*m);
  RecordingVpt vpt;
  NurbsData::DrawLoopGaps(vpt, *m, Identity(), kGapTol);
  EXPECT_EQ(vpt.calls, want);
}

// --- surface analyses

TEST(NurbsOverlays, SurfaceNormalsTwentyPixelsLong) {
  auto m = CurveAndQuad();
  // A frame turning the model about x by 90 degrees, +z becoming -y, and
  // stretching z three times: the normal is still 20 px long.
  CSys<double> f = Identity();
  f.yAxis = {0, 0, 1};
  f.zAxis = {0, -3, 0};
  RecordingVpt vpt;
  NurbsData::DrawSurfaceNormals(vpt, *m, f, 20);
  EXPECT_EQ(vpt.calls, (Calls{Point({12, 0, 2}, 2, 10), Line({12, 0, 2, 12, -2, 2}, {10})}));
}

TEST(NurbsOverlays, OpenEdgesOfALoneQuadAndAClosedBox) {
  auto box = opsfix::BoxOfQuads();
  Finish(*box);
  box->BuildPointTopology();
  RecordingVpt closed;
  NurbsData::DrawOpenEdges(closed, *box, Identity());
  EXPECT_TRUE(closed.calls.empty());

  auto quad = opsfix::LoneQuad(4);
  Finish(*quad);
  // Without the point topology the display shows nothing ...
  RecordingVpt bare;
  NurbsData::DrawOpenEdges(bare, *quad, Identity());
  EXPECT_TRUE(bare.calls.empty());
  // ... and the handler builds it first.
  NurbsData::OverlayState state;
  state.model = quad.get();
  state.frame = Identity();
  state.selected = true;
  state.surfaceOutput = true;
  state.analyze = true;
  state.SetSwitch(1106, true);
  RecordingVpt shown;
  NurbsData::DrawOverlays(shown, state);
  EXPECT_GT(quad->points.topo.GetCount(), 0);
  // Dark red markers along all four sides.
  const Calls marks = Ending(shown.calls, "| 2 6");
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.size(), shown.calls.size());
  bool side[4] = {false, false, false, false};
  for (const std::string& c : marks) {
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(c.c_str(), "Point2D %lf %lf", &x, &y), 2) << c;
    // Screen: x = 10 wx, y = -10 wy over the quad [0, 4]^2.
    side[0] = side[0] || (y == 0 && x > 0 && x < 40);
    side[1] = side[1] || (x == 40 && y < 0 && y > -40);
    side[2] = side[2] || (y == -40 && x > 0 && x < 40);
    side[3] = side[3] || (x == 0 && y < 0 && y > -40);
  }
  EXPECT_TRUE(side[0] && side[1] && side[2] && side[3]);
}

}  // namespace
