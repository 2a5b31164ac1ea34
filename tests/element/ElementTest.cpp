// The element interface: the stream header, the bounds, and the defaults that
// every kind inherits (collapse tests, the reference check, the forwarding
// operations).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/MemBlock.h"
#include "element/Element.h"
#include "element/Nurbs.h"
#include "element/TestElement.h"
#include "geom/NewPntCnt.h"
#include "geom/RecordingVpt.h"

namespace {

using Loop = TestElement::Loop;

// The defaults give a plain reference to a model point: kind -1 and an empty UV range, first -1
// with count 0.
PntPos<double> P(double x, double y, double z, std::int32_t index, std::int32_t kind = -1,
                 std::int32_t uvFirst = -1, std::int32_t uvCount = 0) {
  return TestElement::P(x, y, z, index, kind, uvFirst, uvCount);
}

// Shifting takes the low byte first whatever the byte order of the host: 0x01020304 becomes 04 03
// 02 01.
std::vector<std::uint8_t> Le32(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return out;
}

// A fresh reader starts at the beginning of the block and joins its chunks into one array. An
// empty block skips the read, since data() of an empty vector may be null.
std::vector<std::uint8_t> BlockBytes(const MemBlock& block) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(block.GetSize()));
  MemReader reader(&block);
  if (!out.empty()) {
    EXPECT_TRUE(reader.Read(out.data(), out.size()));
  }
  return out;
}

// A model of n points, each with the given UV entries' maps.
void AddPoints(Nurbs& model, int n) {
  for (int i = 0; i < n; ++i) model.points.points.Add(Pnt<double>::New(i, 0, 0));
}
// Adds one entry per listed map, so the position in the list is the entry's index in an otherwise
// empty table.
void AddUvMaps(Nurbs& model, std::initializer_list<std::int32_t> maps) {
  for (std::int32_t m : maps) model.points.uvs.Add(PntUv<double>{m, 0.5, 0.5});
}

TEST(ElementHeader, WritesMaterialThenAttributeAsEightLittleEndianBytes) {
  TestElement e;
  e.matI = 0x01020304;
  e.attr = 12;
  // With 3 bytes per chunk, each 4-byte field has to be split across a chunk border.
  MemBlock block(3);  // chunks smaller than a field
  MemWriter writer(&block);
  ASSERT_TRUE(e.Write(writer));
  EXPECT_EQ(BlockBytes(block), Le32({0x01020304u, 12u}));

  // Unset fields are written as they are: -1 becomes four FF bytes.
  TestElement fresh;
  MemBlock b2;
  MemWriter w2(&b2);
  ASSERT_TRUE(fresh.Write(w2));
  EXPECT_EQ(BlockBytes(b2), Le32({0xFFFFFFFFu, 0xFFFFFFFFu}));
}

// The version alone decides whether the second number belongs to the header. At 2018.493 the 5
// stays unread, leaving 4 bytes and attribute -1; at 2018.494 it is consumed. The same 4-byte
// stream is therefore complete for the old version and too short for the new one.
TEST(ElementHeader, ReadsTheAttributeFromVersion2018_494On) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    double version;
    bool ok;
    std::int32_t matI, attr;
    std::uint64_t left;  // bytes the reader leaves for the body
  } cases[] = {
      {"before the attribute existed", Le32({7, 5}), 2018.493, true, 7, -1, 4},
      {"first version with the attribute", Le32({7, 5}), 2018.494, true, 7, 5, 0},
      {"current version", Le32({7, 5, 9}), 2027, true, 7, 5, 4},
      {"ends after the material", Le32({7}), 2018.494, false, 7, -1, 0},
      {"ends after the material, old version", Le32({7}), 2018.493, true, 7, -1, 0},
      {"ends inside the material", {7, 0}, 2018.493, false, -1, -1, 0},
      {"empty", {}, 2027, false, -1, -1, 0},
  };
  for (const Case& c : cases) {
    MemBlock block;
    // For the empty case the block is left as constructed, so the reader meets a block without
    // data.
    if (!c.bytes.empty()) {
      ASSERT_TRUE(block.LoadCopy(c.bytes.data(), c.bytes.size()));
    }
    MemReader reader(&block);
    TestElement e;
    EXPECT_EQ(e.Read(reader, c.version), c.ok) << c.what;
    // Fields and remaining bytes are compared only after a successful read; these values in the
    // failing rows take no part.
    if (c.ok) {
      EXPECT_EQ(e.matI, c.matI) << c.what;
      EXPECT_EQ(e.attr, c.attr) << c.what;
      EXPECT_EQ(reader.Remaining(), c.left) << c.what;
    }
  }
}

// Both ends of the range count as valid. GetAttribute returns the stored number even when it is
// outside the range.
TEST(ElementHeader, AttributeIsValidFromZeroToTwelve) {
  const struct {
    std::int32_t attr;
    bool valid;
  } cases[] = {{-1, false},
               {0, true},
               {12, true},
               {13, false},
               {std::numeric_limits<std::int32_t>::min(), false}};
  for (const auto& c : cases) {
    TestElement e;
    e.attr = c.attr;
    EXPECT_EQ(e.HasValidAttribute(), c.valid) << c.attr;
    EXPECT_EQ(e.GetAttribute(), c.attr);
  }
}

TEST(ElementBounds, ConstructionLeavesEverythingUnset) {
  Nurbs model;
  TestElement e(&model);
  EXPECT_EQ(e.nurbs, &model);
  EXPECT_EQ(e.id, -1);
  EXPECT_EQ(e.matI, -1);
  EXPECT_EQ(e.attr, -1);
  EXPECT_EQ(e.srcI, -1);
  EXPECT_FALSE(e.box.IsValid());
  EXPECT_EQ(e.bubble.kind, -1);
  EXPECT_EQ(e.remapUv.Get(), nullptr);
}

TEST(ElementBounds, BubbleKindsTakeTheirAxisPairs) {
  // Half-extents 1, 2, 4 along x, y, z: each pair gives its own radius.
  TestElement e(nullptr, {Loop{{P(-1, -2, -4, 0), P(1, 2, 4, 1)}}});
  // The box spans (-1,-2,-4) to (1,2,4), so its centre is the origin, which every bubble below
  // must share.
  e.UpdateBox();
  ASSERT_TRUE(e.box.IsValid());
  const struct {
    int kind, stored;
    double radius2;
  } cases[] = {{0, 0, 4 + 16}, {3, 3, 4 + 16}, {1, 1, 1 + 16}, {4, 4, 1 + 16},
               {2, 2, 1 + 4},  {5, 5, 1 + 4},  {6, 6, 21},     {7, 6, 21}};
  // Kinds 0 and 3 measure y and z, 1 and 4 x and z, 2 and 5 x and y, for example 2² + 4² = 20 for
  // kind 0. Kind 6 takes all three, 1 + 4 + 16 = 21, and 7 is stored as 6. Each call must replace
  // the result of the one before, as the element is reused.
  for (const auto& c : cases) {
    e.UpdateBubble(c.kind);
    EXPECT_EQ(e.bubble.kind, c.stored) << c.kind;
    EXPECT_DOUBLE_EQ(e.bubble.radius2, c.radius2) << c.kind;
    EXPECT_DOUBLE_EQ(e.bubble.radius, std::sqrt(c.radius2)) << c.kind;
    EXPECT_EQ(e.bubble.centre, (Vec3<double>{0, 0, 0})) << c.kind;
  }
  e.ResetBounds();
  EXPECT_FALSE(e.box.IsValid());
  EXPECT_EQ(e.bubble.kind, -1);
}

// Sameness is judged by index and kind together, not by position: the first row collapses although
// its ends lie 1 apart. Index -1 on both ends does not count as a shared point. An edge with one
// distinct point, or with none, is collapsed too.
TEST(ElementCollapse, EdgeIsCollapsedWhenAllItsPointsAreOneModelPoint) {
  const struct {
    const char* what;
    TestElement::Edge edge;
    std::int32_t unique;  // -1: every point distinct
    bool collapsed;
  } cases[] = {
      {"both ends one model point", {P(0, 0, 0, 4), P(1, 0, 0, 4)}, -1, true},
      {"three points, one model point", {P(0, 0, 0, 4), P(1, 0, 0, 4), P(2, 0, 0, 4)}, -1, true},
      {"first point has no model point", {P(0, 0, 0, -1), P(1, 0, 0, -1)}, -1, false},
      {"two model points", {P(0, 0, 0, 4), P(1, 0, 0, 5)}, -1, false},
      {"same index, other kind", {P(0, 0, 0, 4), P(1, 0, 0, 4, 3)}, -1, false},
      {"one distinct point", {P(0, 0, 0, 1), P(1, 0, 0, 2)}, 1, true},
      {"no point", {}, -1, true},
  };
  for (const auto& c : cases) {
    TestElement e(nullptr, {Loop{c.edge}});
    e.uniqueCount = c.unique;
    // The element index in the EdgTopo is -1 because the element is asked directly; only loop and
    // edge matter here.
    EXPECT_EQ(e.IsEdgeCollapsed(EdgTopo{-1, 0, 0}), c.collapsed) << c.what;
  }
}

TEST(ElementCollapse, FindCollapsedEdgesNumbersEdgesAcrossLoops) {
  const TestElement::Edge open{P(0, 0, 0, 1), P(1, 0, 0, 2)};
  const TestElement::Edge shut{P(0, 0, 0, 3), P(1, 0, 0, 3)};
  // With nothing collapsed the result is false and the array stays empty, so callers must test the
  // result before indexing the flags.
  TestElement none(nullptr, {Loop{open, open}, Loop{open}});
  DynamicArray<std::uint8_t> flags;
  EXPECT_FALSE(none.FindCollapsedEdges(flags));
  EXPECT_EQ(flags.GetCount(), 0);

  // Edge numbers run on through the loops and an empty loop takes none. The third loop therefore
  // starts at 2, and its second edge, the shut one, gets flag 3.
  TestElement some(nullptr, {Loop{open, open}, Loop{}, Loop{open, shut, open}});
  ASSERT_TRUE(some.FindCollapsedEdges(flags));
  ASSERT_EQ(flags.GetCount(), 5);
  const std::uint8_t expected[] = {0, 0, 0, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
}

TEST(ElementCheck, PointReferencesMustFitTheModelTables) {
  // Four model points; UV entries of maps 0, 1, 0.
  struct Case {
    const char* what;
    TestElement::Edge edge;
    bool ok;
  } cases[] = {
      {"indices inside", {P(0, 0, 0, 0), P(1, 0, 0, 3)}, true},
      {"index equal to the point count", {P(0, 0, 0, 0), P(1, 0, 0, 4)}, false},
      {"new point (kind 3) is skipped", {P(0, 0, 0, 0), P(1, 0, 0, 99, 3)}, true},
      {"copied point (kind 0) is skipped", {P(0, 0, 0, 0), P(1, 0, 0, 99, 0)}, true},
      {"free reference", {P(0, 0, 0, -1), P(1, 0, 0, -7)}, true},
      {"entries of maps 0 and 1", {P(0, 0, 0, 0, -1, 0, 2)}, true},
      {"two entries of map 0", {P(0, 0, 0, 0, -1, 0, 3)}, false},
      {"range ends at the last entry", {P(0, 0, 0, 0, -1, 1, 2)}, true},
      {"range one past the entries", {P(0, 0, 0, 0, -1, 2, 2)}, false},
      {"empty range without a start", {P(0, 0, 0, 0, -1, -1, 0)}, true},
      {"empty range past the entries", {P(0, 0, 0, 0, -1, 7, 0)}, true},
      {"negative start, positive count", {P(0, 0, 0, 0, -1, -5, 3)}, false},
      {"negative count", {P(0, 0, 0, 0, -1, 0, -1)}, false},
      {"end past 32 bits", {P(0, 0, 0, 0, -1, std::numeric_limits<std::int32_t>::max(), 2)}, false},
      {"bad range of a new point is not checked", {P(0, 0, 0, 0, 3, -5, 3)}, true},
  };
  Nurbs model;
  // Indices 0 to 3 fit; 4, equal to the count, is the first that does not. Negative indices pass
  // as free references, and points of kind 0 or 3 are not checked at all.
  AddPoints(model, 4);
  // A point may hold one entry per map: entries 0 and 1 are of maps 0 and 1 and pass, while
  // entries 0 to 2 repeat map 0 and fail. A range starting at 1 with 2 entries ends at 3, the
  // table size, and fits; starting at 2 it would end at 4. The largest start plus 2 exceeds 32
  // bits, so the end must not be allowed to wrap to a negative number that looks small.
  AddUvMaps(model, {0, 1, 0});
  for (const Case& c : cases) {
    TestElement e(&model, {Loop{c.edge}});
    EXPECT_EQ(e.CheckPointRefs(), c.ok) << c.what;
  }
  // Without a model no reference to a point fits.
  TestElement orphan(nullptr, {Loop{{P(0, 0, 0, 0)}}});
  // Even index 0 fails, since there is no point table to hold it.
  EXPECT_FALSE(orphan.CheckPointRefs());
}

TEST(ElementCheck, WalkVisitsEveryPointAcrossEdgesAndLoops) {
  Nurbs model;
  AddPoints(model, 3);
  // Three edges of two points make the 6 reads expected below. The one bad index, 3 in a table of
  // 3 points, comes last, so a walk that stopped at the end of an edge or loop would miss it.
  TestElement e(&model, {Loop{{P(0, 0, 0, 0), P(1, 0, 0, 1)}, {P(1, 0, 0, 1), P(2, 0, 0, 2)}},
                         Loop{{P(2, 0, 0, 2), P(3, 0, 0, 3)}}});
  EXPECT_FALSE(e.CheckPointRefs()) << "index 3 sits on the last point of the last loop";
  EXPECT_EQ(e.reads, 6);
  // Repairs the only bad reference, so the check must now pass.
  e.loops[1][0][1].index = 0;
  EXPECT_TRUE(e.CheckPointRefs());
}

// The walk starts at loop 0, edge 0, point 0 and does not search onward when no point is there. In
// the third case index 5 in the second edge would not fit a table of 2 points, yet it is never
// read and the check passes.
TEST(ElementCheck, WalkFromTheDefaultCursorVisitsNothingWithoutAPointThere) {
  Nurbs model;
  AddPoints(model, 2);
  const struct {
    const char* what;
    std::vector<Loop> loops;
  } cases[] = {
      {"no loop", {}},
      {"a loop without edges", {Loop{}}},
      {"a first edge without points", {Loop{{}, {P(0, 0, 0, 5)}}}},
  };
  for (const auto& c : cases) {
    TestElement e(&model, c.loops);
    EXPECT_FALSE(e.HasPoints()) << c.what;
    EXPECT_TRUE(e.CheckPointRefs()) << c.what;
    EXPECT_EQ(e.reads, 0) << c.what;
  }
  TestElement one(&model, {Loop{{P(0, 0, 0, 1)}}});
  EXPECT_TRUE(one.HasPoints());
}

// In these rows a nonzero argument steps edge points backward and 0 steps forward. Boundary points
// go forward when the argument equals the winding, and backward when it differs or there is no
// winding, even though both are then -1. Edges go forward for winding 1 and backward otherwise.
TEST(ElementDefaults, StepsForwardByDirectionSideAndWinding) {
  TestElement e(nullptr, {Loop{{P(0, 0, 0, 0), P(1, 0, 0, 1)}}});
  const struct {
    const char* what;
    bool hasWinding;
    std::int32_t winding;
    int arg;
    const char* edgePoint;
    const char* boundary;
    const char* edge;
  } cases[] = {
      {"winding 1, side 1", true, 1, 1, "PrevEdgePoint ", "NextBoundaryPoint ", "NextEdge "},
      {"winding 1, side 0", true, 1, 0, "NextEdgePoint ", "PrevBoundaryPoint ", "NextEdge "},
      {"winding 0, side 0", true, 0, 0, "NextEdgePoint ", "NextBoundaryPoint ", "PrevEdge "},
      {"no winding, side -1", false, -1, -1, "PrevEdgePoint ", "PrevBoundaryPoint ", "PrevEdge "},
  };
  for (const auto& c : cases) {
    e.hasWinding = c.hasWinding;
    e.winding = c.winding;
    PntTopo at;
    EdgTopo edge{-1, 0, 0};
    // The call record accumulates, so it is cleared before each step to leave only that step's
    // name.
    e.calls.clear();
    e.StepEdgePoint(at, c.arg);
    EXPECT_EQ(e.calls, c.edgePoint) << c.what;
    e.calls.clear();
    e.StepBoundaryPoint(at, c.arg);
    EXPECT_EQ(e.calls, c.boundary) << c.what;
    e.calls.clear();
    e.StepEdge(edge);
    EXPECT_EQ(e.calls, c.edge) << c.what;
  }
}

TEST(ElementDefaults, ForwardToTheKindsOperations) {
  // The edge vectors are (3,4,0) and (0,0,2), which give the lengths 5 and 2 checked below.
  TestElement e(nullptr, {Loop{{P(0, 0, 0, 0), P(3, 4, 0, 1)}, {P(3, 4, 0, 1), P(3, 4, 2, 2)}}});
  PntTopo at;
  e.calls.clear();
  EXPECT_TRUE(e.NextUniquePoint(at));
  EXPECT_EQ(e.calls, "NextPoint ");
  EdgTopo edge{-1, 0, 0};
  e.calls.clear();
  EXPECT_TRUE(e.NextLoopEdge(edge));
  EXPECT_TRUE(e.PrevLoopEdge(edge));
  EXPECT_EQ(e.calls, "NextEdge PrevEdge ");

  // The loop index keeps its default of 0, so this names the last point of the second edge,
  // loops[0][1][1].
  PntTopo second;
  second.edgI = 1;
  second.pntI = 1;
  e.calls.clear();
  // Comparing addresses shows that the element's own reference comes back for editing, not a copy.
  EXPECT_EQ(e.EditPointRef(second), &e.loops[0][1][1]);
  EXPECT_EQ(e.calls, "GetPointRefMut ");
  const PRefPair<const PRef<double>> refs = e.GetPointRefs(second);
  // By default a position has one reference, so the twin is null and callers must check it before
  // use.
  EXPECT_EQ(refs.ref, &e.loops[0][1][1]);
  EXPECT_EQ(refs.twin, nullptr);
  const PRefPair<PRef<double>> mut = e.GetPointRefsMut(second);
  EXPECT_EQ(mut.ref, &e.loops[0][1][1]);
  EXPECT_EQ(mut.twin, nullptr);

  EXPECT_DOUBLE_EQ(e.EdgeLength(EdgTopo{-1, 0, 0}), 5.0);
  EXPECT_DOUBLE_EQ(e.EdgeLength(EdgTopo{-1, 0, 1}), 2.0);
  EXPECT_DOUBLE_EQ(e.EdgeLengthEstimate(EdgTopo{-1, 0, 0}), 5.0);
  // The element has edges 0 and 1 only; an edge without a segment measures 0 and is no error.
  EXPECT_DOUBLE_EQ(e.EdgeLength(EdgTopo{-1, 0, 2}), 0.0) << "no segment";
}

TEST(ElementDefaults, AnswerNothingWhereTheKindSaysNothing) {
  Nurbs model;
  TestElement e(&model, {Loop{{P(0, 0, 0, 0), P(1, 0, 0, 1)}}});
  const CSys<double> frame;
  // These factories return null by default, so a caller holding just the base type must be ready
  // for no new element.
  EXPECT_EQ(e.New(&model), nullptr);
  EXPECT_EQ(e.NewCopy(&model), nullptr);
  EXPECT_EQ(e.NewToLocal(&model, frame, 1), nullptr);
  EXPECT_EQ(e.NewRemapUv(2), nullptr);
  EXPECT_EQ(e.GetEdgeSegMut(EdgTopo{-1, 0, 0}), nullptr);
  NewPntCnt counter;
  // The element itself is returned, not null, and the counter stays at 0 because no point was
  // numbered.
  EXPECT_EQ(e.NumberPoints(counter), &e);
  EXPECT_EQ(counter.count, 0);
  EXPECT_FALSE(e.QueryFlag());
  // Unlike the other yes/no questions here, being closed and being linked are answered with true
  // by default.
  EXPECT_TRUE(e.IsClosed());
  EXPECT_TRUE(e.IsLinked());
  PntTopo at;
  EXPECT_FALSE(e.IsSharedEndPoint(at));
  EXPECT_FALSE(e.IsEdgeWrapped(EdgTopo{-1, 0, 0}));
  // The 9s would reveal a write to the position: p must still hold them after both functions have
  // returned false.
  Vec3<double> p{9, 9, 9}, d{9, 9, 9};
  EXPECT_FALSE(e.EvalEdgeDir(p, d, EdgSide{{-1, 0, 0}, 1}, 0.5));
  EXPECT_FALSE(e.PointInwardDir(p, d, nullptr, at));
  EXPECT_EQ(p, (Vec3<double>{9, 9, 9}));

  // Moving in place changes nothing by default.
  e.ToLocal(CSys<double>({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}));
  e.Transform(CSys<double>({0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}));
  EXPECT_EQ(e.loops[0][0][1].pos, (Vec3<double>{1, 0, 0}));

  // Drawing and output draw and append nothing.
  RecordingVpt vpt;
  e.Draw(vpt, 1, nullptr);
  e.DrawIsoPoints(vpt, 1, 2, nullptr);
  e.DrawHull(vpt, 1, 2);
  e.DrawHullLines(vpt, 4, 2, 1, nullptr);
  e.DrawEdgeHull(vpt, EdgTopo{-1, 0, 0}, 1);
  e.DrawEdgeKnots(vpt, EdgTopo{-1, 0, 0}, 1, 3, nullptr);
  e.DrawEdgeKnotValues(vpt, EdgTopo{-1, 0, 0}, 20, 1, nullptr);
  e.DrawIsoCurves(vpt, 30, 1);
  EXPECT_TRUE(vpt.calls.empty());
  DynamicArray<Vec3<float>> points;
  DynamicArray<std::int32_t> pairs;
  e.AppendPolyline(points, pairs, 8);
  // Nonzero starting counts show that the default neither adds to them nor resets them to 0.
  std::int32_t nPoints = 3, nPairs = 4;
  e.CountPolyline(nPoints, nPairs, 8);
  EXPECT_EQ(points.GetCount() + pairs.GetCount(), 0);
  EXPECT_EQ(nPoints, 3);
  EXPECT_EQ(nPairs, 4);
}

TEST(ElementDefaults, EqualMeansTheSameMaterial) {
  TestElement a, b;
  // Only matI is compared. The attributes differ, 1 against the unset -1, and the elements still
  // count as equal.
  a.matI = b.matI = 2;
  a.attr = 1;  // the attribute does not count
  EXPECT_TRUE(a.IsEqual(b));
  b.matI = 3;
  EXPECT_FALSE(a.IsEqual(b));
}

}  // namespace
