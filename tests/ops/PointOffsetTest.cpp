// The point offset as the Offset tool runs it in point mode: the selected
// points split their curves at the distance along them, extensions at
// selected open ends, the replaced list, the drawing, and stale selections.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cell/ClassRegistry.h"
#include "cell/DArPntICell.h"
#include "cell/TestCrc.h"
#include "geom/RecordingVpt.h"
#include "ops/ModelFixtures.h"
#include "ops/OffsetPntNurbs.h"

namespace {

using V3 = Vec3<double>;

// EXPECT is used because gtest's ASSERT macros only compile in functions returning void. If
// creation failed, the test would carry on with a null pointer and crash at the first use. The
// static_cast is unchecked and relies on the registry building the class that belongs to this id.
std::unique_ptr<OffsetPntNurbs> NewOp() {
  Cell* made = ClassRegistry::Create(OffsetPntNurbs::kClassId);
  EXPECT_NE(made, nullptr);
  return std::unique_ptr<OffsetPntNurbs>(static_cast<OffsetPntNurbs*>(made));
}

// The caller owns the cell. ProcessObj is handed only the raw pointer, so the tests that use this
// helper keep the result in a local that outlives Rebuild.
std::unique_ptr<DArPntICell> Points(std::initializer_list<std::int32_t> ids) {
  auto cell = std::make_unique<DArPntICell>();
  for (std::int32_t i : ids) cell->array.Add(i);
  return cell;
}

// A model of one 1.5-long line.
std::unique_ptr<Nurbs> ShortLine() {
  // The line is shorter than the distance 2 its case uses, so the split would fall beyond its end.
  auto m = std::make_unique<Nurbs>();
  opsfix::Polyline(*m, {{0, 0, 0}, {1.5, 0, 0}}, false);
  return m;
}

// The distinct positions of the new points (a split point is listed as the
// end of one piece and the start of the next).
std::vector<V3> NewPointPositions(const OffsetPntNurbs& op) {
  std::vector<V3> out;
  // Each record names its element in elemI, and that element resolves the record to a position.
  for (const PntTopo& at : op.newPoints) {
    V3 p{0, 0, 0};
    op.elements[at.elemI]->GetPointPos(p, at);
    out.push_back(p);
  }
  // Sorting makes the result independent of the order in which points were listed, and it brings
  // duplicates together, since std::unique drops only neighbours. The sum y + z serves as one
  // second key because the expected points leave y or z at 0.
  std::sort(out.begin(), out.end(), [](const V3& a, const V3& b) {
    return a.x != b.x ? a.x < b.x : a.y + a.z < b.y + b.z;
  });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const V3& a, const V3& b) { return Length(a - b) < 1e-12; }),
            out.end());
  return out;
}

TEST(PointOffset, ClassesAndParents) {
  // The ids are checked against CRCs of the literal names, so changing either constant fails here.
  EXPECT_EQ(PntNurbs::kClassId, TestCrc64We("PNTNURBD"));
  EXPECT_EQ(OffsetPntNurbs::kClassId, TestCrc64We("OPNTNURBD"));
  for (std::uint64_t id : {PntNurbs::kClassId, OffsetPntNurbs::kClassId}) {
    const ClassEntry* entry = ClassRegistry::Find(id);
    ASSERT_NE(entry, nullptr);
    // Both classes are registered directly under the same parent; neither is registered as a child
    // of the other.
    EXPECT_EQ(entry->parentId, TestCrc64We("EDITNURBD"));
    std::unique_ptr<Cell> made(ClassRegistry::Create(id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassId(), id);
    EXPECT_EQ(made->SinceVersion(), 2020.0);
  }
}

TEST(PointOffset, ToolCases) {
  enum Model { kPolyline, kShort, kSquare };
  struct Case {
    const char* name;
    Model model;
    // Each inner list is sent as its own cell. An empty outer list sends no selection at all,
    // which selects every point.
    std::vector<std::vector<std::int32_t>> assigns;  // each one a DArPntICell
    double d;
    // Side 0 follows the sign of d and side 1 goes both ways; connect adds the extension at a
    // selected open end.
    std::int32_t side, connect, del;
    std::int32_t segments, extensions;
    std::vector<V3> newPoints;  // sorted by x, then z
  };
  // The polyline has 3 segments and each split or extension adds one. "both" splits twice, giving
  // 5; "start with connect" splits at (2, 0, 0) and extends to (-2, 0, 0), also 5. The square has
  // 4 sides, so two splits give 6, and connect adds nothing to a closed curve. In "stale indices"
  // only 1 names a point of the polyline, so the outcome equals "forward".
  const Case cases[] = {
      {"forward", kPolyline, {{1}}, 2, 0, 0, 0, 4, 0, {{5, 0, 2}}},
      {"backward", kPolyline, {{1}}, -2, 0, 0, 1, 4, 0, {{3, 0, 0}}},
      {"both", kPolyline, {{1}}, 2, 1, 0, 0, 5, 0, {{3, 0, 0}, {5, 0, 2}}},
      {"shorter than d", kShort, {{0}}, 2, 1, 0, 0, 1, 0, {}},
      {"start with connect", kPolyline, {{0}}, 2, 1, 1, 0, 5, 1, {{-2, 0, 0}, {2, 0, 0}}},
      {"start without connect", kPolyline, {{0}}, 2, 1, 0, 0, 4, 0, {{2, 0, 0}}},
      {"closed", kSquare, {{0}}, 2, 1, 1, 0, 6, 0, {{0, 2, 0}, {2, 0, 0}}},
      {"empty selection", kPolyline, {}, 2, 0, 0, 0, 6, 0, {{2, 0, 0}, {5, 0, 2}, {7, 0, 5}}},
      {"second assign wins", kPolyline, {{0, 2}, {1}}, 2, 0, 0, 0, 4, 0, {{5, 0, 2}}},
      {"stale indices", kPolyline, {{-1, 1, 4, 99}}, 2, 0, 0, 0, 4, 0, {{5, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Nurbs> src = c.model == kPolyline ? opsfix::GroundPolyline()
                                 : c.model == kShort  ? ShortLine()
                                                      : opsfix::TenSquare();
    OffsetOpt opt;
    opt.SetOffsetVal(c.d);
    opt.SetInt(OffsetOpt::kSide, c.side);
    opt.SetInt(OffsetOpt::kConnect, c.connect);
    opt.SetInt(OffsetOpt::kDelete, c.del);
    auto op = NewOp();
    op->tolerance = 1e-5;
    for (const auto& ids : c.assigns) {
      // The cell is destroyed at the end of each pass, before Rebuild runs, so the operation must
      // take what it needs from the selection inside ProcessObj.
      auto cell = std::make_unique<DArPntICell>();
      for (std::int32_t i : ids) cell->array.Add(i);
      op->ProcessObj(cell.get());
    }
    op->ProcessObj(src.get());
    op->ProcessObj(&opt);
    op->Rebuild();
    // A curve with nothing to split still comes back: "shorter than d" yields one element with its
    // single segment.
    ASSERT_EQ(op->elements.GetCount(), 1);
    // The source list runs parallel to the results, so result 0 must name source element 0.
    ASSERT_EQ(op->GetSourceElements().GetCount(), 1);
    EXPECT_EQ(op->GetSourceElements()[0], 0);
    EXPECT_EQ(op->DeletesSource(), c.del != 0);
    const auto& curve = static_cast<const BaseCurve&>(*op->elements[0]);
    EXPECT_EQ(curve.GetSegments().GetCount(), c.segments);
    EXPECT_EQ(curve.IsClosed(), c.model == kSquare);
    // The count must match before the loop, which would otherwise pass without checking anything
    // when no edges were listed.
    ASSERT_EQ(op->newEdges.GetCount(), c.extensions);
    for (const SurfEtp& e : op->newEdges) {
      EXPECT_EQ(e.elemI, 0);
      EXPECT_EQ(e.orient, -1);
      EXPECT_NE(curve.GetSegments()[e.edgI]->tag0 & 0x200000, 0);
    }
    const std::vector<V3> got = NewPointPositions(*op);
    // A fatal check, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.newPoints.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_LT(Length(got[i] - c.newPoints[i]), 1e-12) << i;
    EXPECT_TRUE(op->CheckTopology());
  }
}

TEST(PointOffset, DrawsMarkersAndExtensions) {
  auto src = opsfix::GroundPolyline();
  OffsetOpt opt;
  opt.SetOffsetVal(2);
  opt.SetInt(OffsetOpt::kSide, 1);
  opt.SetInt(OffsetOpt::kConnect, 1);
  auto sel = Points({0});
  auto op = NewOp();
  op->ProcessObj(sel.get());
  op->ProcessObj(src.get());
  op->ProcessObj(&opt);
  op->Rebuild();
  RecordingVpt vpt;
  op->DrawAnnotations(vpt);
  std::vector<std::string> markers, others;
  // rfind with position 0 can match only at the start of the string, so this is a prefix test.
  for (const std::string& call : vpt.calls)
    (call.rfind("Point3D", 0) == 0 ? markers : others).push_back(call);
  // Drawing order is not part of the contract. As strings, "-2" sorts before "2".
  std::sort(markers.begin(), markers.end());
  // The split point once per piece it ends or starts.
  EXPECT_EQ(markers, (std::vector<std::string>{"Point3D -2 0 0 | 2 3", "Point3D 2 0 0 | 2 3",
                                               "Point3D 2 0 0 | 2 3"}));
  // The extension from (-2, 0, 0) to the start, in colour 3.
  ASSERT_FALSE(others.empty());
  for (const std::string& call : others) EXPECT_EQ(call.substr(call.size() - 2), " 3") << call;
  EXPECT_NE(std::find(others.begin(), others.end(), "Line3D -2 0 0 0 0 0 | 3"), others.end());

  // Through an object frame.
  CSys<double> shifted;
  // Only the origin is moved, so the split point (2, 0, 0) must be drawn at (2, 10, 0).
  shifted.origin = {0, 10, 0};
  RecordingVpt moved;
  op->DrawAnnotations(moved, &shifted);
  EXPECT_NE(std::find(moved.calls.begin(), moved.calls.end(), "Point3D 2 10 0 | 2 3"),
            moved.calls.end());
}

TEST(PointOffset, MissingInputsLeaveTheResultEmpty) {
  auto src = opsfix::GroundPolyline();
  auto sel = Points({1});
  OffsetOpt opt;
  opt.SetOffsetVal(2);
  opt.SetInt(OffsetOpt::kDelete, 1);
  // The options are deliberately not sent, so the delete flag set above must not show up in
  // DeletesSource.
  auto noOptions = NewOp();
  noOptions->ProcessObj(sel.get());
  noOptions->ProcessObj(src.get());
  noOptions->Rebuild();
  EXPECT_EQ(noOptions->elements.GetCount(), 0);
  EXPECT_EQ(noOptions->GetSourceElements().GetCount(), 0);
  EXPECT_FALSE(noOptions->DeletesSource());
  RecordingVpt vpt;
  noOptions->DrawAnnotations(vpt);
  EXPECT_TRUE(vpt.calls.empty());

  auto noSource = NewOp();
  noSource->ProcessObj(&opt);
  noSource->Rebuild();
  EXPECT_EQ(noSource->elements.GetCount(), 0);
  // The delete flag comes from the options alone and holds even with no source to delete.
  EXPECT_TRUE(noSource->DeletesSource());

  // Distance 0: every curve comes back null.
  opt.SetOffsetVal(0);
  // No selection is sent, so all points are candidates and the empty result comes from the
  // distance alone.
  auto zero = NewOp();
  zero->ProcessObj(src.get());
  zero->ProcessObj(&opt);
  zero->Rebuild();
  EXPECT_EQ(zero->elements.GetCount(), 0);
  EXPECT_EQ(zero->GetSourceElements().GetCount(), 0);
}

TEST(PointSelection, TablesMarkEverySlotOfASelectedPoint) {
  // The square's corner 0 is used by the start of edge 0 and the end of
  // edge 3: slots 0 and 7 of its table.
  auto src = opsfix::TenSquare();
  auto sel = Points({0});
  PntNurbs op;
  op.ProcessObj(sel.get());
  op.ProcessObj(src.get());
  op.Rebuild();
  ASSERT_EQ(op.touched.GetCount(), 1);
  // The table has two slots per edge, start at 2e and end at 2e + 1, so 4 edges give 8 slots and
  // the end of edge 3 is slot 7.
  const DynamicArray<std::int32_t>* table = op.elemTables[0];
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetCount(), 8);
  for (std::int32_t s = 0; s < 8; ++s) {
    if (s == 0 || s == 7) {
      // A marked slot holds an index into the source's topo records, not a point number; the
      // record's auxI leads back to point 0. Unmarked slots hold -1, so a slot must be tested
      // before it is used as an index.
      const PntTopo& a = src->points.topo[(*table)[s]];
      EXPECT_EQ(a.auxI, 0) << s;
    } else {
      EXPECT_EQ((*table)[s], -1) << s;
    }
  }
}

}  // namespace
