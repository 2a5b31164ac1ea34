// Pick records: what the GeomPick kinds answer, how a GeomEventPick copies
// and dies, and what it draws through the viewport.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Container.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"
#include "element/Nurbs.h"
#include "element/PickFlags.h"
#include "element/TestElement.h"
#include "geom/LSeg3.h"
#include "geom/RecordingVpt.h"
#include "support/SceneFakes.h"

namespace {

TEST(GeomPickKinds, AnswerTheirQuestionsByKindAndFields) {
  // Absent fields carry marker values: -1 for an index, DBL_MAX for the edge parameter, and
  // DBL_MAX in the first coordinate for the position. The face therefore names only polygon 2 and
  // loop 0, and answers no to the edge questions.
  const PolPick face(2, 0, -1, -1, DBL_MAX, {DBL_MAX, 0, 0});
  const PolPick edge(2, 0, 1, -1, 0.5, {DBL_MAX, 0, 0});
  // Shares polygon, loop and edge with the pick above but differs in edge point and parameter.
  // IsSameEdge still holds between them, because neither of those two takes part in the
  // comparison.
  const PolPick corner(2, 0, 1, 5, DBL_MAX, {DBL_MAX, 0, 0});
  // A curve pick has no loop of its own and answers loop 0, so element 2, segment 1 reads as the
  // same three indices as polygon edge (2, 0, 1). Only the check of the kind keeps the two edges
  // apart.
  const CurPick curEdge(2, 1, -1, 0.25);
  // The edge's point count is passed in by the caller: index 3 is the last of 4 points, since 4 -
  // 1 = 3, but not the last of 3.
  const CurPick curPoint(2, 1, 3, DBL_MAX);
  const CurPick curFirst(2, 1, 0, DBL_MAX);
  const ESurPick surEdge(2, 0, 1, -1, 0.75);
  const ESurPick surLoop(2, 0, -1, -1, DBL_MAX);
  const FSurPick flat(2, 0, 1, -1, 0.75, {1, 2, 3});
  const FSurPick flatNoPos(2, 0, 1, -1, DBL_MAX, {DBL_MAX, 0, 0});
  GSurPick grid;
  // Only the named fields are set; the rest keep their construction values, which must read as
  // absent. That is why this pick lies on a U iso but no V iso, and has no surface position until
  // both parameters are given, as in the next pick.
  grid.surfI = 2, grid.m_UpntI = 1, grid.m_VpntI = 4, grid.m_UisoI = 0;
  GSurPick gridParams;
  gridParams.m_tU = 0.1, gridParams.m_tV = 0.2;
  const PntPick point(7);
  // A separate object with an equal index: sameness of model points goes by index and not by
  // address. They still share no edge, because a point pick names none.
  const PntPick otherPoint(7);

  struct Row {
    const char* what;
    bool got, want;
  } rows[] = {
      {"face: no edge", face.IsEdge(), false},
      {"face: no edge parameter", face.IsEdgeParam(), false},
      {"face: no edge point", face.IsEdgePoint(), false},
      {"face: an element pick", face.IsElementPick(), true},
      {"face: a polygon pick", face.IsPolPick(), true},
      {"polygon edge", edge.IsEdge(), true},
      {"polygon edge parameter", edge.IsEdgeParam(), true},
      {"polygon corner point", corner.IsPolEdgePoint(), true},
      {"polygon edge against a curve edge of equal indices", edge.IsSameEdge(curEdge), false},
      {"curve edge against a polygon edge of equal indices", curEdge.IsSameEdge(edge), false},
      {"polygon edge against itself", edge.IsSameEdge(corner), true},
      {"curve edges of two segments", curEdge.IsSameEdge(CurPick(2, 2, -1, 0.25)), false},
      {"curve edge and a point on it", curEdge.IsSameEdge(curPoint), true},
      {"curve: last point of 4", curPoint.IsLastEdgePoint(4), true},
      {"curve: not the last point of 3", curPoint.IsLastEdgePoint(3), false},
      {"curve: not the first point", curPoint.IsFirstEdgePoint(), false},
      {"curve: the first point", curFirst.IsFirstEdgePoint(), true},
      {"curve edge without a point", curEdge.IsCurPoint() || curEdge.IsEdgePoint(), false},
      {"curve point without a parameter", curPoint.IsCurParam() || curPoint.IsEdgeParam(), false},
      {"curve point on an edge", curPoint.IsCurEdge() && curPoint.IsEdge(), true},
      {"surface edge", surEdge.IsSurEdge() && surEdge.IsEdgeParam(), true},
      {"surface loop only", surLoop.IsSurLoop() && !surLoop.IsSurEdge(), true},
      {"surface edge against a curve pick of other indices",
       surEdge.IsSameEdge(CurPick(2, 2, -1, 0.1)), false},
      {"surface edge compares the other's indices, whatever its kind",
       surEdge.IsSameEdge(PolPick(2, 0, 1, -1, 0.1, {0, 0, 0})), true},
      {"flat pick is a surface pick", flat.IsESurPick() && flat.IsFSurPick(), true},
      {"flat position", flat.IsSurPos(), true},
      {"flat without a position", flatNoPos.IsSurPos(), false},
      {"a surface pick is not the flat kind", flat.IsSameKind(surEdge), false},
      {"a flat pick is of the surface kind", surEdge.IsSameKind(flat), true},
      {"grid point", grid.IsGridPoint() && grid.IsUIso() && !grid.IsVIso(), true},
      {"grid without parameters", grid.IsSurPos(), false},
      {"grid parameters", gridParams.IsSurPos(), true},
      {"freeform is not flat", grid.IsFSurPick() || flat.IsGSurPick(), false},
      {"model point", point.IsPntPick() && !point.IsElementPick(), true},
      {"same model point", point.IsSameElement(otherPoint), true},
      {"model point is on no edge", point.IsSameEdge(otherPoint), false},
      {"curve and polygon picks of one element", curEdge.IsSameElement(edge), false},
  };
  // The answers were computed while the table was built; the loop only compares them. EXPECT lets
  // the remaining rows report after one fails, and the row's text tells which it was.
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;

  CurPick anyLoop(2, 1, 3, 0.5);
  // The edge point is stored as 9 and the loop as 5, yet GetEdgePointIndex answers 0, and
  // SetEdgePoint(4) leaves the 9 in place. Code that needs a polygon's corner has to read edgpntI
  // itself.
  PolPick anyPoint(2, 5, 1, 9, 0.5, {0, 0, 0});
  EXPECT_EQ(anyLoop.GetLoopIndex(), 0);
  EXPECT_EQ(anyPoint.GetEdgePointIndex(), 0);
  anyPoint.SetEdgePoint(4);
  EXPECT_EQ(anyPoint.edgpntI, 9) << "a polygon pick keeps its edge point";
  EXPECT_EQ(point.GetLoopIndex(), -1);
  EXPECT_EQ(point.GetEdgeIndex(), -1);
  EXPECT_EQ(point.GetEdgePointIndex(), -1);
  EXPECT_EQ(point.GetParam(), DBL_MAX);
  // The element index of a model point is its point index, although IsElementPick is false for it.
  // Check the kind before using this number to look up an element.
  EXPECT_EQ(point.GetElementIndex(), 7);

  const GeomPick* all[] = {&face, &curEdge, &surEdge, &flat, &grid, &point};
  for (const GeomPick* g : all)
    EXPECT_FALSE(g->IsOtherKind1() || g->IsOtherKind2() || g->IsOtherKind3());
}

TEST(GeomPickKinds, CopyFromTakesOnlyTheSameKind) {
  CurPick cur(1, 2, 3, 0.5);
  // The source is of another kind and holds 9 in every field, so a field copied by mistake would
  // show. A refused copy leaves the target as it was.
  cur.CopyFrom(PolPick(9, 9, 9, 9, 9, {9, 9, 9}));
  EXPECT_EQ(cur.m_cur, 1);
  cur.CopyFrom(CurPick(4, 5, -1, 0.75));
  EXPECT_EQ(cur.m_cur, 4);
  EXPECT_EQ(cur.m_seg, 5);
  EXPECT_EQ(cur.m_segpntI, -1);
  EXPECT_EQ(cur.m_t, 0.75);

  FSurPick flat;
  flat.CopyFrom(ESurPick(1, 2, 3, 4, 0.5));
  EXPECT_EQ(flat.surfI, -1) << "a plain surface pick is not of the flat kind";
  flat.CopyFrom(FSurPick(1, 2, 3, 4, 0.5, {6, 7, 8}));
  EXPECT_EQ(flat.edgI, 3);
  EXPECT_EQ(flat.m_pos, (Vec3<double>{6, 7, 8}));

  ESurPick sur;
  // The reverse direction works: a flat pick counts as a surface pick, so the plain one takes the
  // shared fields and the position is left behind. IsSameKind has the same asymmetry.
  sur.CopyFrom(flat);
  EXPECT_EQ(sur.surfI, 1);
  EXPECT_EQ(sur.edgpntI, 4);
  EXPECT_EQ(sur.t, 0.5);

  PntPick p;
  p.CopyFrom(PntPick(12));
  EXPECT_EQ(p.pntI, 12);
}

TEST(GeomEventPick, CloneOutlivesItsSourceWithItsOwnRecord) {
  Nurbs model;
  FakeWrap wrap;
  // On the heap because the test deletes it halfway, to show that the copy depends on nothing the
  // source owned.
  auto* source = new GeomEventPick(kPickCurEdge, {1, 2, 3}, {0, 0, 1}, 0.5, 7);
  source->geomPick.Set(new CurPick(0, 1, -1, 0.25));
  source->wrap = WrapLink(*wrap.GetMaster());
  source->nurbs = NurbsLink(*model.GetMaster());
  const SSlave<EventPick> sourceLink(source->GetLink());

  GeomEventPick* copy = source->Clone();
  const SSlave<EventPick> copyLink(copy->GetLink());
  // The record must be cloned with the pick. If both held the same one, deleting the source would
  // leave the copy with a dangling record.
  EXPECT_NE(copy->GetGeomPick(), source->GetGeomPick());
  delete source;
  EXPECT_EQ(sourceLink.Get(), nullptr) << "links on a dead pick read empty";
  ASSERT_EQ(copyLink.Get(), copy);
  EXPECT_EQ(copy->flags, kPickCurEdge);
  EXPECT_EQ(copy->pos, (Vec3<double>{1, 2, 3}));
  EXPECT_EQ(copy->normal, (Vec3<double>{0, 0, 1}));
  EXPECT_EQ(copy->scrDist, 0.5);
  EXPECT_EQ(copy->depth, 7);
  ASSERT_TRUE(copy->HasGeomPick());
  EXPECT_TRUE(copy->GetGeomPick()->IsCurPick());
  EXPECT_EQ(copy->GetGeomPick()->GetParam(), 0.25);
  // Wrap and model are linked and not cloned: the copy refers to the very same objects as its
  // source did.
  EXPECT_EQ(copy->GetWrap().Get(), &wrap);
  EXPECT_EQ(copy->GetNurbs().Get(), &model);

  // Through the owning list, as the event's results hold them.
  Container<EventPick> list;
  // The list now owns the copy, so it is not deleted by hand here, unlike the plain clone at the
  // end, which stays with its caller.
  list.Append(copy);
  // Copying the list clones each pick through its own class, so the new entry comes with a record
  // of its own as well.
  Container<EventPick> copies(list);
  ASSERT_EQ(copies.GetCount(), 1);
  EXPECT_NE(copies[0], copy);
  EXPECT_NE(copies[0]->GetGeomPick(), copy->GetGeomPick());

  EventPick plain(kPickPivot, {1, 0, 0}, {0, 0, 0}, 1, 2);
  EventPick* plainCopy = plain.Clone();
  EXPECT_FALSE(plainCopy->HasGeomPick());
  EXPECT_EQ(plainCopy->GetGeomPick(), nullptr);
  EXPECT_EQ(plainCopy->GetWrap().Get(), nullptr);
  EXPECT_EQ(plainCopy->GetNurbs().Get(), nullptr);
  EXPECT_EQ(plainCopy->flags, kPickPivot);
  EXPECT_EQ(plainCopy->depth, 2);
  delete plainCopy;
}

// A model whose element 0 has one loop of one straight edge along x from
// (0,0,0) to (4,0,0).
struct DrawModel {
  DrawModel() {
    model.elements.Append(
        new TestElement(&model, {{{TestElement::P(0, 0, 0, 0), TestElement::P(4, 0, 0, 1)}}}));
  }
  Nurbs model;
};

TEST(GeomEventPick, DrawsTheFirstConstructionLabelThenTheHitLabel) {
  DrawModel m;
  // The wrap's frame turned a quarter about z: its x is the world's y.
  FakeWrap wrap(CSys<double>({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}));
  // One world unit is 10 pixels here, as a pixel measures 0.1, so x = 2 lands at screen x = 20.
  // The label is placed 6 pixels above the point.
  const Vec3<double> at{2, 0, 0};  // screen (20, 0), labels at (20, -6)
  struct Case {
    const char* what;
    std::int32_t flags;
    GeomPick* record;  // taken by the pick
    // Shifts the last number of each recorded call: 10 without highlight, 11 with it. For a pivot
    // it also adds the text label, which is left out otherwise.
    int highlight;
    bool wrapLives, modelLives;
    // Expected calls in drawing order. The pivot cross reaches 10 * 0.1 = 1 unit to each side of
    // (2, 0, 0); its first line follows the wrap's x axis, which is the world's y, and so runs
    // from (2, -1, 0) to (2, 1, 0).
    std::vector<std::string> calls;
  } cases[] = {
      {"no living wrap",
       kPickIntersection | kPickCurEdge,
       new CurPick(0, 0, -1, 0.5),
       0,
       false,
       true,
       {}},
      {"int wins over tan",
       kPickIntersection | kPickTangent,
       nullptr,
       0,
       true,
       true,
       {"Text2D int 20 -6 | 4 0 10", "Point3D 2 0 0 | 4 10"}},
      {"highlighted",
       kPickPerpendicular | kPickRuled,
       nullptr,
       1,
       true,
       true,
       {"Text2D perp 20 -6 | 4 0 11", "Point3D 2 0 0 | 4 11"}},
      {"pivot: cross along the wrap's axes, 10 pixels of 0.1",
       kPickPivot,
       nullptr,
       0,
       true,
       true,
       {"Line3D 2 -1 0 2 1 0 | 10", "Line3D 3 0 0 1 0 0 | 10", "Line3D 2 0 -1 2 0 1 | 10"}},
      {"highlighted pivot is labelled",
       kPickPivot,
       nullptr,
       1,
       true,
       true,
       {"Line3D 2 -1 0 2 1 0 | 11", "Line3D 3 0 0 1 0 0 | 11", "Line3D 2 0 -1 2 0 1 | 11",
        "Text2D pivot 20 -6 | 4 0 11"}},
      {"tangent and curve point",
       kPickTangent | kPickCurPoint,
       new CurPick(0, 0, 1, DBL_MAX),
       0,
       true,
       true,
       {"Text2D tan 20 -6 | 4 0 10", "Point3D 2 0 0 | 4 10", "Text2D pnt 20 -6 | 4 0 10",
        "Point3D 2 0 0 | 3 10"}},
      {"curve edge: tick of 10 pixels each side along the edge",
       kPickCurEdge,
       new CurPick(0, 0, -1, 0.5),
       0,
       true,
       true,
       {"Text2D edg 20 -6 | 4 0 10", "Line2D 10 0 30 0 | 10", "Point3D 2 0 0 | 3 10"}},
      {"surface edge of loop 0",
       kPickSurEdge,
       new ESurPick(0, 0, 0, -1, 0.5),
       0,
       true,
       true,
       {"Text2D edg 20 -6 | 4 0 10", "Line2D 10 0 30 0 | 10", "Point3D 2 0 0 | 3 10"}},
      {"stale element index: no tick",
       kPickCurEdge,
       new CurPick(5, 0, -1, 0.5),
       0,
       true,
       true,
       {"Text2D edg 20 -6 | 4 0 10", "Point3D 2 0 0 | 3 10"}},
      {"stale edge index: no tick",
       kPickCurEdge,
       new CurPick(0, 3, -1, 0.5),
       0,
       true,
       true,
       {"Text2D edg 20 -6 | 4 0 10", "Point3D 2 0 0 | 3 10"}},
      {"stale loop index: no tick",
       kPickSurEdge,
       new ESurPick(0, 2, 0, -1, 0.5),
       0,
       true,
       true,
       {"Text2D edg 20 -6 | 4 0 10", "Point3D 2 0 0 | 3 10"}},
      {"negative element index: no tick",
       kPickCurEdge,
       new CurPick(-1, 0, -1, 0.5),
       0,
       true,
       true,
       {"Text2D edg 20 -6 | 4 0 10", "Point3D 2 0 0 | 3 10"}},
      {"polygon face",
       kPickPolygon | kPickSurface,
       new PolPick(0, 0, -1, -1, DBL_MAX, {DBL_MAX, 0, 0}),
       0,
       true,
       true,
       {"Text2D pol 20 -6 | 4 0 10", "Point3D 2 0 0 | 4 10"}},
      {"surface",
       kPickSurface,
       new ESurPick(0, -1, -1, -1, DBL_MAX),
       0,
       true,
       true,
       {"Text2D sur 20 -6 | 4 0 10", "Point3D 2 0 0 | 4 10"}},
      {"model gone: the construction label only",
       kPickTangent | kPickCurEdge,
       new CurPick(0, 0, -1, 0.5),
       0,
       true,
       false,
       {"Text2D tan 20 -6 | 4 0 10", "Point3D 2 0 0 | 4 10"}},
      {"no record: no hit label", kPickCurEdge, nullptr, 0, true, true, {}},
      {"hit bits none of the labelled", 0x1, new CurPick(0, 0, -1, 0.5), 0, true, true, {}},
  };
  // Without a living wrap nothing is drawn. The construction label needs no record or model, but
  // the hit label needs both. A stale index inside the record costs only the tick; the label and
  // the point are still drawn. At the middle of the edge the tick spans 20 - 10 to 20 + 10 on the
  // screen.
  for (Case& c : cases) {
    RecordingVpt vpt;
    GeomEventPick pick(c.flags, at, {0, 0, 0}, 0, 0);
    // Hands the record over to the pick, which lives for one pass, so the pointer in the table
    // must not be used again afterwards. A null record is allowed and means that nothing was hit.
    pick.geomPick.Set(c.record);
    if (c.wrapLives) pick.wrap = WrapLink(*wrap.GetMaster());
    if (c.modelLives) pick.nurbs = NurbsLink(*m.model.GetMaster());
    pick.Draw(vpt, c.highlight);
    EXPECT_EQ(vpt.calls, c.calls) << c.what;
  }

  // A wrap that died after the link was taken counts as none.
  RecordingVpt vpt;
  GeomEventPick pick(kPickIntersection, at, {0, 0, 0}, 0, 0);
  // Allocated so that it can die while the pick still holds its link. Draw has to ask the link
  // each time and must not keep a plain pointer to the wrap.
  auto* dying = new FakeWrap;
  pick.wrap = WrapLink(*dying->GetMaster());
  delete dying;
  pick.Draw(vpt, 0);
  EXPECT_TRUE(vpt.calls.empty());

  // The same flag makes a GeomEventPick with a living wrap draw its label, and highlighting is on
  // as well, so the silence comes from the plain class alone.
  EventPick plain(kPickIntersection, at, {0, 0, 0}, 0, 0);
  plain.Draw(vpt, 1);
  EXPECT_TRUE(vpt.calls.empty()) << "a plain pick draws nothing";
}

// A viewport whose pixel at a point differs from the one at the view plane,
// or that cannot tell it.
class DepthVpt : public RecordingVpt {
 public:
  // On false the output is left untouched, so the caller must not read it and has to fall back to
  // the pixel size of the view plane.
  bool GetPixelSizeAt(double& out, const V3&) const override {
    if (pixelAt <= 0) return false;
    out = pixelAt;
    return true;
  }
  double pixelAt = 0;
};

TEST(PickDrawing, AxisCrossAndTangentTick) {
  DepthVpt vpt;
  vpt.pixelSize = 0.5;
  // The arm length is given in pixels: 4 * 0.5 = 2 units to each side of 1 gives -1 to 3. Without
  // a frame the arms follow the world axes.
  DrawAxisCross(vpt, {1, 1, 1}, 4, 3, nullptr);
  EXPECT_EQ(vpt.calls,
            (std::vector<std::string>{"Line3D -1 1 1 3 1 1 | 3", "Line3D 1 -1 1 1 3 1 | 3",
                                      "Line3D 1 1 -1 1 1 3 | 3"}))
      << "a view that cannot tell the pixel at the point gives the plane's";
  vpt.calls.clear();
  vpt.pixelAt = 0.25;
  // Now the pixel at the point counts and the plane's 0.5 is ignored: 4 * 0.25 = 1 unit to each
  // side, from 0 to 2.
  DrawAxisCross(vpt, {1, 1, 1}, 4, 3, nullptr);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line3D 0 1 1 2 1 1 | 3", "Line3D 1 0 1 1 2 1 | 3",
                                                 "Line3D 1 1 0 1 1 2 | 3"}));

  // A diagonal line in the xy plane, mapped up by 1 in y: the tick follows
  // the screen's (1, -1) direction (screen y grows downwards).
  const LSeg3<double> diagonal({0, 0, 0}, {3, 3, 0});
  const CSys<double> shifted({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0});
  vpt.calls.clear();
  // Parameter 0.5 gives (1.5, 1.5, 0), which the frame moves to (1.5, 2.5, 0), on screen (15,
  // -25). The 5 pixels are measured along the tick, so each coordinate changes by 5 / sqrt(2).
  DrawTangentTick(diagonal, vpt, 5, 2, &shifted, 0.5);
  ASSERT_EQ(vpt.calls.size(), 1u);
  const double h = 5 / std::sqrt(2.0);  // 3.5355...
  char want[96];
  // The comparison is between texts, so the numbers must be printed with the same precision as in
  // the recorded call.
  std::snprintf(want, sizeof want, "Line2D %g %g %g %g | 2", 15 - h, -25 + h, 15 + h, -25 - h);
  EXPECT_EQ(vpt.calls[0], want);

  // Along the view direction the tangent projects to nothing.
  const LSeg3<double> upright({1, 0, 0}, {1, 0, 4});
  vpt.calls.clear();
  // The projected direction has length zero and cannot be scaled to 5 pixels. The tick shrinks to
  // the point (10, 0) but is still drawn, with finite numbers.
  DrawTangentTick(upright, vpt, 5, 2, nullptr, 0.5);
  EXPECT_EQ(vpt.calls, (std::vector<std::string>{"Line2D 10 0 10 0 | 2"}));
}

TEST(ElementPickDefault, AppendsNothingAndAnswersTheEmptyRunAtTheEnd) {
  TestElement e(nullptr, {{{TestElement::P(0, 0, 0, 0), TestElement::P(1, 0, 0, 1)}}});
  RecordingVpt vpt;
  FakeEvent event;
  event.viewport = &vpt;
  event.viewType = 1;
  Container<EventPick> picks;
  // Two picks are already in the list, so an empty run at the end starts at 2. A first index of 0
  // would not show whether the end was really used.
  picks.Append(new EventPick);
  picks.Append(new GeomEventPick);
  // All bits are set so that any bit the default cleared would be noticed.
  std::uint32_t kinds = 0xFFFFFFFFu;
  const Interval got = e.Pick(picks, event, &kinds, 0, 1e9);
  EXPECT_EQ(got.first, 2);
  EXPECT_EQ(got.count, 0);
  EXPECT_EQ(picks.GetCount(), 2);
  EXPECT_EQ(kinds, 0xFFFFFFFFu);
  EXPECT_EQ(e.reads, 0) << "the default reads no point";

  Container<EventPick> none;
  // A null kinds pointer is accepted, and with an empty list the end is also the start, which
  // gives the run (0, 0).
  const Interval empty = e.Pick(none, event, nullptr, 0, 1);
  EXPECT_EQ(empty.first, 0);
  EXPECT_EQ(empty.count, 0);
}

}  // namespace
