// The point boolean: curves of a source model cut, or given a new point, at
// picked curve parameters, read back as the complete model an object would
// receive.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cell/TestCrc.h"
#include "geom/GeomConst.h"
#include "model/CloneWrapNurbs.h"
#include "model/NurbsCache.h"
#include "ops/ModelFixtures.h"
#include "ops/PntBoolNurbs.h"
#include "support/RegistryRows.h"

namespace {

using V3 = Vec3<double>;

// An open polyline (0,0,0) (2,0,0) (2,2,0); the closed square
// [10, 11] x [10, 11]; a quad; a point of no element at (5, 5, 5).
// Numbered as a loaded model, as an object's snapshot is.
std::unique_ptr<Nurbs> Source() {
  auto m = std::make_unique<Nurbs>();
  opsfix::Polyline(*m, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false);
  opsfix::AddRect(*m, 10, 10, 11, 11);
  const std::int32_t q = m->points.GetCount();
  for (V3 p : {V3{20, 0, 0}, V3{21, 0, 0}, V3{21, 1, 0}, V3{20, 1, 0}}) opsfix::AddPoint(*m, p);
  opsfix::AddQuad(*m, q, q + 1, q + 2, q + 3);
  opsfix::AddPoint(*m, {5, 5, 5});
  NurbsCache::NumberAsLoaded(*m);
  return m;
}

std::string Pos(const Nurbs& m, std::int32_t i) {
  if (i < 0 || i >= m.points.GetCount()) return "(bad " + std::to_string(i) + ")";
  const Pnt<double>& p = m.points.points[i];
  char text[96];
  std::snprintf(text, sizeof text, "(%g,%g,%g)", p.x, p.y, p.z);
  return text;
}

// Each element as its kind and the positions of its point references, a
// shared point showing the ordinal it was first met under; then the points
// of no element. Two models read the same when they hold the same geometry
// with the same sharing, whatever their point numbering.
std::vector<std::string> Describe(const Nurbs& m) {
  std::vector<std::string> out;
  std::map<std::int32_t, int> seen;
  for (const Element* e : m.elements) {
    std::string line = std::to_string(e->GetTypeId()) + (e->IsClosed() ? " closed:" : " open:");
    GridPntTopo at;
    do {
      PRefPair<const PRef<double>> refs = e->GetPointRefs(at);
      if (refs.ref == nullptr) continue;
      const std::int32_t i = refs.ref->index;
      const auto [it, fresh] = seen.emplace(i, static_cast<int>(seen.size()));
      line += " " + Pos(m, i) + "#" + std::to_string(it->second);
    } while (e->NextPoint(at));
    out.push_back(line);
  }
  for (std::int32_t i = 0; i < m.points.GetCount(); ++i)
    if (seen.count(i) == 0) out.push_back("loose " + Pos(m, i));
  return out;
}

// Segment end positions of curve element e, first to last.
std::vector<std::string> Chain(const Nurbs& m, std::int32_t e) {
  std::vector<std::string> out;
  const auto& c = static_cast<const NurbsCurve&>(*m.elements[e]);
  for (const Seg3<double>* s : c.segments) {
    if (out.empty()) out.push_back(Pos(m, s->GetPoint(0)->index));
    out.push_back(Pos(m, s->GetPoint(s->GetPointCount() - 1)->index));
  }
  return out;
}

std::int32_t EndPoint(const Nurbs& m, std::int32_t e, bool last) {
  const auto& c = static_cast<const NurbsCurve&>(*m.elements[e]);
  const Seg3<double>& s = *c.segments[last ? c.segments.GetCount() - 1 : 0];
  return s.GetPoint(last ? s.GetPointCount() - 1 : 0)->index;
}

// The operation as the registry makes it, on source, with mode and picks.
std::unique_ptr<PntBoolNurbs> Operation(Nurbs& source, std::int32_t mode,
                                        std::vector<GeomPick*> picks) {
  std::unique_ptr<Cell> made(ClassRegistry::Create(PntBoolNurbs::kClassId));
  EXPECT_NE(made, nullptr);
  auto op = std::unique_ptr<PntBoolNurbs>(static_cast<PntBoolNurbs*>(made.release()));
  op->ProcessObj(&source);
  op->tolerance = kDefaultTolerance;
  *op->mode.ValuePtr() = mode;
  for (GeomPick* p : picks) op->picks.Append(p);
  return op;
}

std::unique_ptr<Nurbs> Complete(PntBoolNurbs& op) {
  return std::unique_ptr<Nurbs>(CloneWrapNurbs(op));
}

TEST(PointBoolean, ClassAndFactory) {
  // CRC-64/WE of "PNTBOOLNURBD" and of "EDITNURBD".
  EXPECT_EQ(PntBoolNurbs::kClassId, TestCrc64We("PNTBOOLNURBD"));
  ExpectRegistryRows({{"PNTBOOLNURBD", TestCrc64We("PNTBOOLNURBD"), TestCrc64We("EDITNURBD")}});
  std::unique_ptr<Cell> made(ClassRegistry::Create(PntBoolNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  auto& op = static_cast<PntBoolNurbs&>(*made);
  EXPECT_EQ(op.mode.Get(), -1);
  EXPECT_EQ(op.mode.ItemCount(), 3);
  EXPECT_EQ(op.picks.GetCount(), 0);
  EXPECT_FALSE(op.HasSource());
  // Without a source a rebuild makes nothing.
  op.picks.Append(new CurPick(0, 0, -1, 0.5));
  *op.mode.ValuePtr() = 2;
  op.Rebuild();
  EXPECT_EQ(op.elements.GetCount(), 0);
  EXPECT_EQ(op.points.GetCount(), 0);
}

TEST(PointBoolean, CutSplitsTheCurveAtThePick) {
  auto src = Source();
  auto op = Operation(*src, 2, {new CurPick(0, 0, -1, 0.5)});
  op->Rebuild();
  ASSERT_EQ(op->GetSourceElements().GetCount(), 1);
  EXPECT_EQ(op->GetSourceElements()[0], 0);
  auto out = Complete(*op);
  // The two pieces, then the untouched square and quad, then the loose point.
  ASSERT_EQ(out->elements.GetCount(), 4);
  EXPECT_EQ(Chain(*out, 0), (std::vector<std::string>{"(0,0,0)", "(1,0,0)"}));
  EXPECT_EQ(Chain(*out, 1), (std::vector<std::string>{"(1,0,0)", "(2,0,0)", "(2,2,0)"}));
  // Both pieces end on one new model point.
  EXPECT_EQ(EndPoint(*out, 0, true), EndPoint(*out, 1, false));
  const std::vector<std::string> got = Describe(*out);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[2],
            "1 closed: (10,10,0)#4 (11,10,0)#5 (11,10,0)#5 (11,11,0)#6 (11,11,0)#6 (10,11,0)#7 "
            "(10,11,0)#7 (10,10,0)#4");
  EXPECT_EQ(got[3], "3 closed: (20,0,0)#8 (21,0,0)#9 (21,1,0)#10 (20,1,0)#11");
  EXPECT_EQ(got[4], "loose (5,5,5)");
  // 3 + 1 new on the polyline, 4 + 4 on the square and quad, 1 loose.
  EXPECT_EQ(out->points.GetCount(), 13);
  EXPECT_TRUE(out->CheckTopology());
  // A second rebuild starts again from the source.
  op->Rebuild();
  EXPECT_EQ(Describe(*Complete(*op)), got);
}

TEST(PointBoolean, AddInsertsThePointAndKeepsTheCurveWhole) {
  auto src = Source();
  // The square's third side runs from (11, 11) to (10, 11).
  auto op = Operation(*src, 1, {new CurPick(1, 2, -1, 0.5)});
  op->Rebuild();
  auto out = Complete(*op);
  ASSERT_EQ(out->elements.GetCount(), 3);
  EXPECT_TRUE(out->elements[0]->IsClosed());
  EXPECT_EQ(Chain(*out, 0), (std::vector<std::string>{"(10,10,0)", "(11,10,0)", "(11,11,0)",
                                                      "(10.5,11,0)", "(10,11,0)", "(10,10,0)"}));
  // Closed: the seam is one point.
  EXPECT_EQ(EndPoint(*out, 0, false), EndPoint(*out, 0, true));
  EXPECT_EQ(out->points.GetCount(), 13);
  EXPECT_TRUE(out->CheckTopology());
}

TEST(PointBoolean, PicksOnOneSegmentCutInParameterOrder) {
  auto src = Source();
  // Descending, and one point picked twice: two cuts, taken along the curve.
  auto op = Operation(
      *src, 2,
      {new CurPick(0, 0, -1, 0.75), new CurPick(0, 0, -1, 0.25), new CurPick(0, 0, -1, 0.75)});
  op->Rebuild();
  auto out = Complete(*op);
  ASSERT_EQ(out->elements.GetCount(), 5);
  EXPECT_EQ(Chain(*out, 0), (std::vector<std::string>{"(0,0,0)", "(0.5,0,0)"}));
  EXPECT_EQ(Chain(*out, 1), (std::vector<std::string>{"(0.5,0,0)", "(1.5,0,0)"}));
  EXPECT_EQ(Chain(*out, 2), (std::vector<std::string>{"(1.5,0,0)", "(2,0,0)", "(2,2,0)"}));
  EXPECT_EQ(out->points.GetCount(), 14);
}

TEST(PointBoolean, CutAtAJointSplitsBetweenSegments) {
  auto src = Source();
  auto op = Operation(*src, 2, {new CurPick(0, 1, -1, 0.0)});
  op->Rebuild();
  auto out = Complete(*op);
  ASSERT_EQ(out->elements.GetCount(), 4);
  EXPECT_EQ(Chain(*out, 0), (std::vector<std::string>{"(0,0,0)", "(2,0,0)"}));
  EXPECT_EQ(Chain(*out, 1), (std::vector<std::string>{"(2,0,0)", "(2,2,0)"}));
  // No point is made: the pieces meet on the source's own.
  EXPECT_EQ(out->points.GetCount(), 12);
}

// Modes other than "Add" and "Cut", no picks, or picks that name no curve
// parameter: the complete model is the source as it was.
TEST(PointBoolean, NothingToDoGivesTheSourceBack) {
  const struct {
    const char* what;
    std::int32_t mode;
    std::vector<GeomPick*> (*picks)();
  } cases[] = {
      {"mode -1", -1, [] { return std::vector<GeomPick*>{new CurPick(0, 0, -1, 0.5)}; }},
      {"mode 0", 0, [] { return std::vector<GeomPick*>{new CurPick(0, 0, -1, 0.5)}; }},
      {"mode 3", 3, [] { return std::vector<GeomPick*>{new CurPick(0, 0, -1, 0.5)}; }},
      {"mode -7", -7, [] { return std::vector<GeomPick*>{new CurPick(1, 0, -1, 0.5)}; }},
      {"no picks", 2, [] { return std::vector<GeomPick*>{}; }},
      {"bad picks", 2,
       [] {
         return std::vector<GeomPick*>{
             nullptr,
             new CurPick(4, 0, -1, 0.5),           // past the elements
             new CurPick(-1, 0, -1, 0.5),          //
             new CurPick(2, 0, -1, 0.5),           // the quad
             new CurPick(0, 2, -1, 0.5),           // past the segments
             new CurPick(0, -1, -1, 0.5),          // no segment
             new CurPick(0, 0, -1, std::nan("")),  //
             new CurPick(0, 0, -1, DBL_MAX),       // no parameter
             new CurPick(0, 0, -1, 1.5),           // off the segment
             new CurPick(0, 0, -1, -0.5),          //
             new PntPick(0),
             new PolPick(2, 0, 0, -1, 0.5, V3{20.5, 0, 0}),
         };
       }},
  };
  for (const auto& c : cases) {
    auto src = Source();
    const std::vector<std::string> before = Describe(*src);
    auto op = Operation(*src, c.mode, c.picks());
    op->Rebuild();
    EXPECT_EQ(op->elements.GetCount(), 0) << c.what;
    EXPECT_EQ(op->GetSourceElements().GetCount(), 0) << c.what;
    auto out = Complete(*op);
    EXPECT_EQ(Describe(*out), before) << c.what;
    EXPECT_EQ(out->points.GetCount(), src->points.GetCount()) << c.what;
  }
}

}  // namespace
