// The edge fillet's first stage: operation life, edge records, trim
// distances and the faces cut back along rounded edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Sort.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "element/Quad.h"
#include "geom/GeomConst.h"
#include "geom/LSeg3.h"
#include "geom/RecordingVpt.h"
#include "model/EtpParamSel.h"
#include "model/VaultObj.h"
#include "ops/FOSur.h"
#include "ops/ModelFixtures.h"
#include "ops/REdg.h"
#include "ops/RoundEdgNurbs.h"
#include "ops/RoundRun.h"
#include "options/OptionEnums.h"
#include "options/RoundOpt.h"
#include "options/RoundValOpt.h"
#include "surface/GOSur.h"

namespace {

using V3 = Vec3<double>;
using Seg = Seg3<double>;
using roundfix::Describe;
using roundfix::EdgeBetween;
using roundfix::RoundRun;
using roundfix::UniqueEdges;

// A trim run against its expected values; the corner rule's arithmetic
// leaves rounding noise.
void ExpectRun(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << i;
}

// The 10-unit box: face 2 is the front (y = 0) on corners 0 1 5 4, face 0
// the bottom; their shared edge runs from (0, 0, 0) to (10, 0, 0) as face
// 2's edge 0. Face 3 (y = 10, corners 2 6 7 3) meets face 4 (x = 0) along
// its edge 0, the vertical edge at (0, 10).
std::unique_ptr<Nurbs> TenBox() {
  return opsfix::Box({0, 0, 0}, {10, 10, 10});
}
constexpr EdgTopo kBottomFront{2, 0, 0};
constexpr EdgTopo kBackLeft{3, 0, 0};

// The corner positions of a result quad, in loop order.
std::vector<V3> QuadCorners(const Nurbs& r, const Element& e) {
  std::vector<V3> out;
  PntTopo at;
  do {
    const Pnt<double>& q = r.points.points[e.GetPointIndex(at)];
    out.push_back({q.x, q.y, q.z});
  } while (e.NextPoint(at));
  return out;
}

// The result quad whose corners are exactly the given positions (any
// order), or null.
const Element* FindQuad(const Nurbs& r, const std::vector<V3>& corners) {
  for (const Element* e : r.elements) {
    if (e->GetTypeId() != kTypeQuad) continue;
    const std::vector<V3> have = QuadCorners(r, *e);
    if (have.size() != corners.size()) continue;
    bool all = true;
    for (const V3& c : corners) {
      bool found = false;
      for (const V3& h : have) found = found || Length(h - c) < 1e-9;
      all = all && found;
    }
    if (all) return e;
  }
  return nullptr;
}

TEST(RoundEdgNurbs, FreeformFacesLoseTheirStripAlongTheRoundedSide) {
  // Two bicubic patches folded at 90 degrees along their shared side (edge
  // 0 of both), radius 1: each is cut along an iso line about 1 from the
  // edge, and the strip between gives way to the fillet.
  auto m = opsfix::FoldedPatches(std::acos(0.0));
  const EdgTopo shared = EdgeBetween(*m, 0, 0, 12);
  ASSERT_EQ(shared.edgI, 0);
  RoundRun r(std::move(m), {shared}, {{1, 1, 1, 1}});
  r.op->Rebuild();
  for (std::int32_t f = 0; f < 2; ++f)
    EXPECT_EQ(RoundEdgNurbs::RoundedSidesMask(*r.op->workFaces[f], r.op->edgeRecords), 1) << f;
  const REdg* e = r.EdgeOf(0, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(r.EdgeOf(1, 0, 0), e);
  EXPECT_EQ(e->cornerRange.count, 4);
  // The legs are the patches' cubic iso curves: the corner rule for curved
  // legs finds the tangent points to its own tolerance.
  for (double d : r.Run(e->positive)) EXPECT_NEAR(d, 1, 1e-4);
  for (double d : r.Run(e->negative)) EXPECT_NEAR(d, -1, 1e-4);
  // One piece per face is left, the part beyond the cut, and the fillet
  // between the two cuts comes after them.
  ASSERT_EQ(r.op->elements.GetCount(), 3) << Describe(*r.op);
  EXPECT_EQ(e->fillets.count, 1);
  for (std::int32_t k = 0; k < 2; ++k) {
    const Element* piece = r.op->elements[k];
    EXPECT_GE(piece->GetTypeId(), kTypeBezierSurface);
    double nearest = 1e300;
    PntTopo at;
    do {
      const Pnt<double>& q = r.op->points.points[piece->GetPointIndex(at)];
      // Distance from the shared edge (the y axis).
      nearest = std::min(nearest, std::hypot(q.x, q.z));
    } while (piece->NextPoint(at));
    EXPECT_NEAR(nearest, 1, 1e-4) << Describe(*r.op);
  }
}

TEST(RoundEdgNurbs, TwoRoundedSidesTakeTheirStripsAndTheCornerPieceOnce) {
  // A 3 x 3 grid of pieces whose sides 0 and 1 (first column, last row)
  // carry trim runs: five pieces go, the corner piece among them once.
  auto m = opsfix::FoldedPatches(std::acos(0.0));
  const GSur& face = static_cast<const GSur&>(*m->elements[0]);
  RoundEdgNurbs::Edges records;
  DynamicArray<double> dists;
  GOSur grid(face, &records);
  ASSERT_TRUE(grid.pieceGrid.SetSize(3, 3));
  Container<Element> elements;
  auto pieces = TenBox();
  for (std::int32_t k = 0; k < 9; ++k) {
    elements.Append(pieces->elements[k % 6]);
    pieces->elements[k % 6] = nullptr;
    if (k % 6 == 5) pieces = TenBox();
    grid.pieceGrid(k / 3, k % 3) = k;
  }
  for (double d : {0.0, 1.0, 0.0, -1.0, 0.0, 0.0}) dists.Add(d);
  for (std::int32_t side = 0; side < 4; ++side) {
    auto* e = new REdg(&dists, nullptr);
    // Sides 0 and 1 have a run with a value other than 0 (side 1's a
    // negative one, read through its reversed link); sides 2 and 3 only
    // zeros.
    e->positive = side == 0 ? Interval{0, 2} : Interval{4, 2};
    e->negative = side == 1 ? Interval{2, 2} : Interval{4, 2};
    records.Append(e);
    grid.edgeLinks[side] = FwdEdgI{side, side == 1 ? 1 : 0};
  }
  EXPECT_EQ(RoundEdgNurbs::RoundedSidesMask(grid, records), 3);
  RoundEdgNurbs::RemoveFilletStrips(grid, elements, records);
  std::vector<std::int32_t> left;
  for (std::int32_t k = 0; k < 9; ++k)
    if (elements[k] != nullptr) left.push_back(k);
  EXPECT_EQ(left, (std::vector<std::int32_t>{1, 2, 4, 5}));
}

TEST(RoundEdgNurbs, ClassRegistryAndSnapshot) {
  EXPECT_EQ(RoundEdgNurbs::kClassId, TestCrc64We("REDGNURBD"));
  EXPECT_STREQ(RoundEdgNurbs::StaticClassName(), "REDGNURBD");
  EXPECT_EQ(RoundEdgNurbs::kParentClassId, TestCrc64We("ETPNURBD"));
  const ClassEntry* entry = ClassRegistry::Find(RoundEdgNurbs::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->parentId, TestCrc64We("ETPNURBD"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(RoundEdgNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), RoundEdgNurbs::kClassId);
  EXPECT_EQ(made->SinceVersion(), 2020.0);

  {
    // Assigning the options answers an empty handle, the first time too.
    RoundOpt opt;
    RoundEdgNurbs op;
    EXPECT_EQ(op.ProcessObj(&opt).Get(), nullptr);
    EXPECT_EQ(op.options.Get(), &opt);
  }
  RoundRun r(TenBox(), {kBottomFront}, {{1, 1}});
  // The link takes the cell once; the same cell again changes nothing.
  EXPECT_EQ(r.op->options.Get(), r.opt.get());
  EXPECT_EQ(r.op->ProcessObj(r.opt.get()).Get(), nullptr);
  EXPECT_EQ(r.op->options.Get(), r.opt.get());
  r.op->Rebuild();
  std::unique_ptr<VaultObj> v(r.op->NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->tolerance, 9.999999747378752e-6);
  EXPECT_EQ(v->operationClass, RoundEdgNurbs::kClassId);
  EXPECT_EQ(v->optionsClass, RoundOpt::kClassId);
  ASSERT_NE(v->holders[0].Get(), nullptr);
  EXPECT_NE(v->holders[0].Get(), r.opt.get());
  EXPECT_EQ(v->selectionClass, EtpParamSel::kClassId);
  ASSERT_NE(v->holders[1].Get(), nullptr);
  EXPECT_EQ(WriteCell(*v->holders[1].Get()), WriteCell(*r.sel));
  ASSERT_NE(v->holders[3].Get(), nullptr);
  EXPECT_EQ(WriteCell(*v->holders[3].Get()), WriteCell(*r.model));
  ASSERT_NE(v->holders[4].Get(), nullptr);
  EXPECT_EQ(WriteCell(*v->holders[4].Get()), WriteCell(static_cast<const Nurbs&>(*r.op)));

  // Unlinked: no options in the snapshot.
  RoundEdgNurbs bare;
  std::unique_ptr<VaultObj> w(bare.NewVaultObj());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->holders[0].Get(), nullptr);
  EXPECT_EQ(w->optionsClass, 0u);
}

TEST(RoundEdgNurbs, WritesAsItsResultAndRebuildsAlike) {
  RoundRun r(TenBox(), {kBottomFront, kBackLeft}, {{1, 2}, {1.5, 0.5}});
  const std::vector<std::uint8_t> source = WriteCell(*r.model);
  r.op->Rebuild();
  const std::string first = Describe(*r.op);
  const std::vector<std::uint8_t> bytes = WriteCell(*r.op);
  Nurbs asResult;
  asResult.CopyFrom(static_cast<const Nurbs&>(*r.op));
  EXPECT_EQ(bytes, WriteCell(asResult));
  const std::int32_t consumed = r.op->GetSourceElements().GetCount();
  const std::int32_t records = r.op->edgeRecords.GetCount();
  const std::int32_t corners = r.op->corners.GetCount();
  r.op->Rebuild();
  EXPECT_EQ(Describe(*r.op), first);
  EXPECT_EQ(r.op->GetSourceElements().GetCount(), consumed);
  EXPECT_EQ(r.op->edgeRecords.GetCount(), records);
  EXPECT_EQ(r.op->corners.GetCount(), corners);
  EXPECT_EQ(WriteCell(*r.model), source);
}

TEST(RoundEdgNurbs, ARebuildOfAnotherSelectionIsAFreshOne) {
  // Two boxes apart: every edge of both, or one edge of the first, whose
  // faces alone take part. The shared lists keep their storage from one
  // rebuild to the next; a rebuild over fewer or more work faces than the
  // last still gives what a fresh operation gives.
  auto twoBoxes = [] {
    auto m = TenBox();
    opsfix::AddBox(*m, {20, 0, 0}, {30, 10, 10});
    return m;
  };
  auto model = twoBoxes();
  const std::vector<EdgTopo> all = UniqueEdges(*model);
  ASSERT_EQ(all.size(), 24u);
  struct Pick {
    std::vector<EdgTopo> edges;
    std::vector<std::vector<double>> values;
  };
  const Pick few{{kBottomFront}, {{1, 2}}};
  const Pick many{all, std::vector<std::vector<double>>(all.size(), {1, 1})};
  for (const auto& order : {std::vector<Pick>{many, few, many}, std::vector<Pick>{few, many}}) {
    RoundRun r(twoBoxes(), order[0].edges, order[0].values);
    r.op->Rebuild();
    for (std::size_t k = 1; k < order.size(); ++k) {
      EtpParamSel next;
      opsfix::FillEdgeRuns(next, order[k].edges, order[k].values);
      r.op->ProcessObj(&next);
      r.op->Rebuild();
      RoundRun fresh(twoBoxes(), order[k].edges, order[k].values);
      fresh.op->Rebuild();
      EXPECT_EQ(Describe(*r.op), Describe(*fresh.op)) << k;
      EXPECT_EQ(r.op->corners.GetCount(), fresh.op->corners.GetCount()) << k;
      EXPECT_EQ(r.op->edgeRecords.GetCount(), fresh.op->edgeRecords.GetCount()) << k;
    }
  }
}

TEST(RoundEdgNurbs, WithoutSourceOrLinkTheResultStaysEmpty) {
  for (int missing = 0; missing < 2; ++missing) {
    auto model = TenBox();
    model->BuildPointTopology();
    EtpParamSel sel;
    opsfix::FillEdgeRuns(sel, {kBottomFront}, {{1, 1}});
    RoundOpt opt;
    RoundEdgNurbs op;
    op.tolerance = kDefaultTolerance;
    op.ProcessObj(&sel);
    if (missing != 0) op.ProcessObj(model.get());
    if (missing != 1) op.ProcessObj(&opt);
    op.Rebuild();
    EXPECT_EQ(op.elements.GetCount(), 0) << missing;
    EXPECT_EQ(op.GetSourceElements().GetCount(), 0) << missing;
    EXPECT_EQ(op.edgeRecords.GetCount(), 0) << missing;
  }
}

TEST(RoundEdgNurbs, TrimDistancesOnABoxEdge) {
  const double diag = 10 * std::sqrt(2.0);
  struct Case {
    const char* what;
    std::int32_t mode;
    std::vector<double> values;
    std::vector<double> a;  // empty: not rounded
    double slack = 1e-12;
    double blendScale = 0.7;
  };
  const std::vector<Case> cases = {
      {"round 1", 0, {1, 1}, {1, 1}},
      {"round 1 to 2", 0, {1, 2}, {1, 2}},
      {"first value 0", 0, {0, 1}, {}},
      {"below tolerance stays sharp", 0, {5e-6, 1}, {0, 1}},
      {"at the tolerance is rounded", 0, {kDefaultTolerance, 1}, {kDefaultTolerance, 1}},
      {"chamfer sqrt 2 at 90 degrees", 1, {std::sqrt(2.0), std::sqrt(2.0)}, {1, 1}, 1e-9},
      {"blend", 2, {1.5, 0.5}, {1.5, 0.5}, 1e-12, 1.0},
      {"larger than the face: the leg's length", 0, {20, 20}, {diag, diag}, 1e-9},
  };
  for (const Case& c : cases) {
    RoundRun r(TenBox(), {kBottomFront}, {c.values}, c.mode);
    r.RVal().MemberValue<DblCell>(RoundValOpt::kBlendScale)->value = c.blendScale;
    r.op->Rebuild();
    const REdg* e = r.EdgeOf(2, 0, 0);
    ASSERT_NE(e, nullptr) << c.what;
    EXPECT_EQ(r.EdgeOf(0, 0, 3), e) << c.what;
    // The bottom face is side A, the front side B; both faces hold two
    // legs, one per control point.
    EXPECT_EQ(e->front.elemI, 0) << c.what;
    EXPECT_EQ(e->back.elemI, 2) << c.what;
    EXPECT_EQ(e->aLegs.count, 2) << c.what;
    EXPECT_EQ(e->bLegs.count, 2) << c.what;
    if (c.a.empty()) {
      EXPECT_EQ(e->cornerRange.count, 0) << c.what;
      EXPECT_EQ(e->positive.first, -1) << c.what;
      EXPECT_EQ(e->negative.first, -1) << c.what;
      EXPECT_EQ(r.op->trimDistances.GetCount(), 0) << c.what;
      EXPECT_EQ(r.op->corners.GetCount(), 0) << c.what;
      // Both faces come back whole along the edge.
      EXPECT_NE(FindQuad(*r.op, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}), nullptr)
          << c.what;
      EXPECT_NE(FindQuad(*r.op, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), nullptr)
          << c.what;
      continue;
    }
    EXPECT_EQ(e->cornerRange.count, 2) << c.what;
    const std::vector<double> a = r.Run(e->positive), b = r.Run(e->negative);
    ASSERT_EQ(a.size(), 2u) << c.what;
    ASSERT_EQ(b.size(), 2u) << c.what;
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(a[i], c.a[i], c.slack) << c.what << " " << i;
      EXPECT_NEAR(b[i], -c.a[i], c.slack) << c.what << " " << i;
      EXPECT_GE(a[i], 0) << c.what;
      EXPECT_LE(b[i], 0) << c.what;
    }
    // Each corner pairs the B leg into the edge point with the A leg out
    // of it.
    for (int i = 0; i < 2; ++i) {
      const RCorn<double>* k = e->CornerAt(i);
      ASSERT_NE(k, nullptr) << c.what;
      V3 in{0, 0, 0}, out{0, 0, 0};
      k->InSeg()->GetControlPoint(in, k->InSeg()->GetPointCount() - 1);
      k->OutSeg()->GetControlPoint(out, 0);
      EXPECT_LT(Length(in - out), 1e-12) << c.what;
      EXPECT_LT(Length(k->corner - V3{10.0 * i, 0, 0}), 1e-12) << c.what;
    }
  }
}

TEST(RoundEdgNurbs, TheTwoFacesAreCutBackByTheirDistances) {
  RoundRun r(TenBox(), {kBottomFront}, {{1, 2}});
  r.op->Rebuild();
  // Every face of the box takes part and is replaced; the fillet joins
  // the two cut faces.
  EXPECT_EQ(r.op->GetSourceElements().GetCount(), 6);
  ASSERT_EQ(r.op->elements.GetCount(), 7) << Describe(*r.op);
  // The front face starts 1 up at x = 0 and 2 up at x = 10, the bottom 1
  // and 2 in; the cut lines are the new boundary edges.
  EXPECT_NE(FindQuad(*r.op, {{0, 0, 1}, {10, 0, 2}, {10, 0, 10}, {0, 0, 10}}), nullptr)
      << Describe(*r.op);
  EXPECT_NE(FindQuad(*r.op, {{0, 1, 0}, {10, 2, 0}, {10, 10, 0}, {0, 10, 0}}), nullptr)
      << Describe(*r.op);
  // The cut lines carry the rails: face B's (the front) and face A's.
  const REdg* e = r.EdgeOf(2, 0, 0);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->bRailRange.count, 1);
  ASSERT_EQ(e->aRailRange.count, 1);
  auto runsBetween = [](const Seg& s, const V3& p, const V3& q) {
    const V3 a = roundfix::ControlPoint(s, 0), b = roundfix::ControlPoint(s, s.GetPointCount() - 1);
    return (Length(a - p) < 1e-12 && Length(b - q) < 1e-12) ||
           (Length(a - q) < 1e-12 && Length(b - p) < 1e-12);
  };
  EXPECT_TRUE(runsBetween(*e->railSegs[e->bRails[0].segment], {0, 0, 1}, {10, 0, 2}));
  EXPECT_TRUE(runsBetween(*e->railSegs[e->aRails[0].segment], {0, 1, 0}, {10, 2, 0}));
  // The faces away from the edge keep their shape.
  EXPECT_NE(FindQuad(*r.op, {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}), nullptr);
  EXPECT_NE(FindQuad(*r.op, {{0, 10, 0}, {0, 10, 10}, {10, 10, 10}, {10, 10, 0}}), nullptr);
  // Every point reference names a point of the result's own table, and
  // every coordinate is finite.
  for (const Pnt<double>& p : r.op->points.points)
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_EQ(Describe(*r.op).find('?'), std::string::npos);
}

TEST(RoundEdgNurbs, AFoldedSheetIsCutBackOnBothLeaves) {
  // At 90 degrees the fold edge is rounded with radius 1: both leaves lose
  // a band of width 1 along it.
  RoundRun r(opsfix::FoldedSheet(std::acos(0.0)), {{1, 0, 0}}, {{1, 1}});
  r.op->Rebuild();
  ASSERT_EQ(r.op->elements.GetCount(), 3) << Describe(*r.op);
  EXPECT_NE(FindQuad(*r.op, {{1, 0, 0}, {10, 0, 0}, {10, 10, 0}, {1, 10, 0}}), nullptr)
      << Describe(*r.op);
  EXPECT_NE(FindQuad(*r.op, {{0, 0, 1}, {0, 10, 1}, {0, 10, 10}, {0, 0, 10}}), nullptr)
      << Describe(*r.op);
}

// A flat face's leg crosses the rounded edge at right angles at both of
// its ends, whatever the face's kind: a leg along the next edge of the
// loop would set the corner at the wrong angle. With the dihedral angle t
// between the two faces, a fillet of radius r touches each face r / tan(t / 2)
// from the edge (the tangent length of a circle in the angle).
TEST(RoundEdgNurbs, FlatLegsCrossTheEdgeAtRightAnglesOnEveryFaceKind) {
  const double kPi = std::acos(-1.0);
  auto baseAngle = [](std::int32_t n) {  // base against side of Pyramid(n)
    return std::atan(10 / (10 * std::cos(std::acos(-1.0) / n)));
  };
  struct Case {
    const char* what;
    std::unique_ptr<Nurbs> (*make)();
    std::int32_t face, p, q;
    double dihedral;
  };
  const std::vector<Case> cases = {
      {"two triangles at 120 degrees", [] { return opsfix::FoldedTriangles(std::acos(-0.5)); }, 0,
       0, 1, 2 * kPi / 3},
      {"square pyramid: quad base, triangle side", opsfix::SquarePyramid, 1, 0, 1, baseAngle(4)},
      {"pentagonal pyramid: island base, triangle side", [] { return opsfix::Pyramid(5); }, 1, 0,
       1, baseAngle(5)},
  };
  const double radius = 1;
  for (const Case& c : cases) {
    auto m = c.make();
    const EdgTopo edge = EdgeBetween(*m, c.face, c.p, c.q);
    ASSERT_GE(edge.elemI, 0) << c.what;
    RoundRun r(std::move(m), {edge}, {{radius, radius}}, 0);
    r.op->Rebuild();
    const REdg* e = r.EdgeOf(edge.elemI, edge.loopI, edge.edgI);
    ASSERT_NE(e, nullptr) << c.what;
    const double trim = radius / std::tan(c.dihedral / 2);
    const std::vector<double> a = r.Run(e->positive), b = r.Run(e->negative);
    ASSERT_EQ(a.size(), 2u) << c.what;
    ASSERT_EQ(b.size(), 2u) << c.what;
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(a[i], trim, 1e-9) << c.what << " A " << i;
      EXPECT_NEAR(b[i], -trim, 1e-9) << c.what << " B " << i;
    }
  }
}

// Two neighbouring edges of the 25-gon prism's top cap, rounded with the
// same value wherever they lie in the cap's loop (its first two edges
// included): the cap is cut back along both, both fillets are built and
// the result closes. The cap meets the sides at right angles, so each cut
// runs the value itself from its edge.
TEST(RoundEdgNurbs, NeighbouringCapEdgesAreRoundedWhereverTheyLieInTheLoop) {
  const double side = 20 * std::sin(std::acos(-1.0) / 25);
  for (double share : {0.1, 0.15, 0.2})
    for (std::int32_t first : {0, 12, 19, 24}) {
      const std::string what =
          std::to_string(share) + " of the side on edges " + std::to_string(first) + ", next";
      const std::vector<EdgTopo> edges = {{1, 0, first}, {1, 0, (first + 1) % 25}};
      const double v = share * side;
      RoundRun r(opsfix::Prism(25), edges, {{v, v}, {v, v}}, 0);
      r.op->Rebuild();
      EXPECT_EQ(r.op->Status(), EditStatus::kBuilt) << what;
      std::int32_t fillets = 0;
      for (const EdgTopo& t : edges) {
        const REdg* e = r.EdgeOf(t.elemI, t.loopI, t.edgI);
        ASSERT_NE(e, nullptr) << what;
        fillets += e->fillets.count;
        for (const Interval& run : {e->positive, e->negative})
          for (double d : r.Run(run)) EXPECT_NEAR(std::fabs(d), v, 1e-9) << what;
      }
      EXPECT_EQ(fillets, 2) << what;
      const auto* cap = static_cast<const FOSur*>(r.op->workFaces[1]);
      ASSERT_NE(cap, nullptr) << what;
      EXPECT_EQ(cap->facesMade.GetCount(), 1) << what;
      EXPECT_TRUE(roundfix::OpenEdges(*r.op).empty()) << what;
      EXPECT_EQ(roundfix::ResultFaults(*r.op), "") << what;
    }
}

TEST(RoundEdgNurbs, ACollapsedEntryMakesNoBranchAndShiftsNoRun) {
  // A selection whose first entry names a side that is one point: it makes
  // no branch, and the next edge still reads its own run.
  auto m = TenBox();
  const std::int32_t pole = m->points.GetCount();
  opsfix::AddPoint(*m, {20, 20, 20});
  std::vector<std::vector<std::int32_t>> ids(4, std::vector<std::int32_t>(4));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      ids[i][j] = i == 0 ? pole : opsfix::AddPoint(*m, {30.0 + j, 20.0 + i, 20});
  const std::int32_t patch = opsfix::AddPatch(*m, ids, 3, 3);
  EdgTopo collapsed{-1, 0, 0};
  for (std::int32_t j = 0; j < 4; ++j) {
    const Element& e = *m->elements[patch];
    PntTopo at;
    at.elemI = patch;
    at.loopI = 0;
    at.edgI = j;
    bool all = true;
    for (at.pntI = 0; at.pntI < e.EdgePointCount(EdgTopo{patch, 0, j}); ++at.pntI)
      all = all && e.GetPointIndex(at) == pole;
    if (all) collapsed = EdgTopo{patch, 0, j};
  }
  ASSERT_GE(collapsed.elemI, 0);
  auto sel = std::make_unique<EtpParamSel>();
  opsfix::FillEdgeRuns(*sel, {collapsed, kBottomFront}, {{5, 5, 5, 5}, {1, 2}});
  RoundRun r(std::move(m), std::move(sel), 0);
  r.op->Rebuild();
  const REdg* e = r.EdgeOf(2, 0, 0);
  ASSERT_NE(e, nullptr);
  ExpectRun(r.Run(e->positive), {1, 2}, "after a collapsed entry");
  ASSERT_GE(r.op->recordEntries.GetCount(), 1);
  EXPECT_EQ(r.op->recordEntries[0], 1);
}

// A spoilt run on one edge leaves that edge sharp; the other selected edge
// is still rounded.
TEST(RoundEdgNurbs, AnEdgeWithABadRunIsNotRounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<double> values;
  };
  const std::vector<Case> cases = {{"NaN", {1, nan}},
                                   {"NaN first", {nan, 1}},
                                   {"infinite", {inf, 1}},
                                   {"negative infinite", {1, -inf}}};
  for (const Case& c : cases) {
    RoundRun r(TenBox(), {kBottomFront, kBackLeft}, {c.values, {1, 1}});
    r.op->Rebuild();
    const REdg* bad = r.EdgeOf(2, 0, 0);
    const REdg* good = r.EdgeOf(3, 0, 0);
    ASSERT_NE(bad, nullptr) << c.what;
    ASSERT_NE(good, nullptr) << c.what;
    EXPECT_EQ(bad->cornerRange.count, 0) << c.what;
    EXPECT_EQ(bad->positive.first, -1) << c.what;
    EXPECT_EQ(bad->negative.first, -1) << c.what;
    EXPECT_EQ(good->cornerRange.count, 2) << c.what;
    ExpectRun(r.Run(good->positive), {1, 1}, c.what);
    for (const Pnt<double>& p : r.op->points.points)
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.what;
  }
}

TEST(RoundEdgNurbs, ARunMustLieInTheValuesAndMatchTheLegs) {
  RoundRun r(TenBox(), {kBottomFront}, {{1, 1}});
  r.op->Rebuild();
  auto* e = const_cast<REdg*>(r.EdgeOf(2, 0, 0));
  ASSERT_NE(e, nullptr);
  DynamicArray<double> values;
  values.Add(1);
  values.Add(1);
  const std::int32_t corners = r.op->corners.GetCount();
  const std::int32_t dists = r.op->trimDistances.GetCount();
  struct Case {
    const char* what;
    Interval run;
  };
  const std::vector<Case> cases = {{"past the array", {1, 2}},
                                   {"negative first", {-1, 2}},
                                   {"empty", {0, 0}},
                                   {"empty past the array", {2, 0}},
                                   {"fewer than the legs", {0, 1}}};
  for (const Case& c : cases) {
    EXPECT_FALSE(e->ComputeTrimDistances(values, c.run, 0, 4, kDefaultTolerance)) << c.what;
    EXPECT_EQ(r.op->corners.GetCount(), corners) << c.what;
    EXPECT_EQ(r.op->trimDistances.GetCount(), dists) << c.what;
  }
  EXPECT_TRUE(e->ComputeTrimDistances(values, {0, 2}, 0, 4, kDefaultTolerance));

  // A one-faced edge has no legs: an empty run over no values is refused
  // before anything is read.
  auto sel = std::make_unique<EtpParamSel>();
  sel->edges.Add(EdgTopo{0, 0, 0});
  sel->ranges.Add(IntrEtpI{0, -1, 0, 0});
  RoundRun sheet(opsfix::FoldedSheet(std::acos(0.0)), std::move(sel), 0);
  sheet.op->Rebuild();
  EXPECT_EQ(sheet.op->corners.GetCount(), 0);
  EXPECT_EQ(sheet.op->trimDistances.GetCount(), 0);
  const REdg* rim = sheet.EdgeOf(0, 0, 0);
  ASSERT_NE(rim, nullptr);
  EXPECT_EQ(rim->bLegs.count, 0);
  DynamicArray<double> none;
  EXPECT_FALSE(const_cast<REdg*>(rim)->ComputeTrimDistances(none, {0, 0}, 0, 0, 1e-5));
  EXPECT_FALSE(const_cast<REdg*>(rim)->ComputeTrimDistances(none, {-1, 0}, 0, 0, 1e-5));
}

TEST(RoundEdgNurbs, RemovalRecordsSortByEdgeAndSkipNullSlots) {
  // Sorted by element, loop and edge; the join mode never takes part.
  std::vector<EdgSide> list = {{{2, 0, 1}, 1}, {{1, 1, 0}, 2}, {{2, 0, 0}, 2},
                               {{1, 0, 3}, 1}, {{0, 0, 0}, 1}, {{2, 0, 0}, 1}};
  SortRange<EdgSide>(list.data(), 0, static_cast<std::int32_t>(list.size()) - 1);
  const std::vector<EdgTopo> order = {{0, 0, 0}, {1, 0, 3}, {1, 1, 0},
                                      {2, 0, 0}, {2, 0, 0}, {2, 0, 1}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].elemI, order[i].elemI) << i;
    EXPECT_EQ(list[i].loopI, order[i].loopI) << i;
    EXPECT_EQ(list[i].edgI, order[i].edgI) << i;
  }
  // A record naming a slot a removed strip left null is passed over.
  auto m = TenBox();
  Container<Element> elements;
  elements.Append(nullptr);
  elements.Append(m->elements[0]);
  m->elements[0] = nullptr;
  DynamicArray<EdgSide> removals;
  removals.Add(EdgSide{{1, 0, 0}, 1});
  removals.Add(EdgSide{{0, 0, 2}, 1});
  removals.Add(EdgSide{{5, 0, 0}, 1});
  RoundEdgNurbs::RemoveEdges(elements, removals);
  EXPECT_EQ(elements[0], nullptr);
  EXPECT_EQ(removals[0].elemI, 0);
}

TEST(REdg, RailEndClassesOnAStraightEdge) {
  // The edge runs along x from 0 to 10; face B's rail lies at y = 1, face
  // A's at z = 1, both following the edge.
  struct Case {
    const char* what;
    double bStart, aStart, bEnd, aEnd;
    std::int32_t b0, a0, bn, an;
  };
  const std::vector<Case> cases = {
      {"ending together", 1, 1, 9, 9, 3, 3, 3, 3},
      {"within the tolerance", 1, 1 + 1e-7, 9, 9 - 1e-7, 3, 3, 3, 3},
      {"A reaches further at the start", 1, 0.5, 9, 9, 1, 0, 3, 3},
      {"B reaches further at the end", 1, 1, 9.5, 9, 3, 3, 0, 1},
  };
  for (const Case& c : cases) {
    DynamicArray<double> dists;
    REdg e(&dists, nullptr);
    e.curve.Set(new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0}));
    e.railSegs.Append(new LSeg3<double>(V3{c.bStart, 1, 0}, V3{c.bEnd, 1, 0}));
    e.railSegs.Append(new LSeg3<double>(V3{c.aStart, 0, 1}, V3{c.aEnd, 0, 1}));
    EdgRail<double> b, a;
    b.segment = 0;
    a.segment = 1;
    b.flat = a.flat = 1;
    e.bRails.Add(b);
    e.aRails.Add(a);
    e.bRailRange = {0, 1};
    e.aRailRange = {0, 1};
    e.ClassifyRailEnds(kDefaultTolerance);
    const EdgRail<double>& rb = e.bRails[0];
    const EdgRail<double>& ra = e.aRails[0];
    EXPECT_EQ(rb.startClass, c.b0) << c.what;
    EXPECT_EQ(ra.startClass, c.a0) << c.what;
    EXPECT_EQ(rb.endClass, c.bn) << c.what;
    EXPECT_EQ(ra.endClass, c.an) << c.what;
    EXPECT_EQ(rb.flags, 3) << c.what;
    EXPECT_LT(Length(rb.startPoint - V3{c.bStart, 1, 0}), 1e-12) << c.what;
    EXPECT_LT(Length(ra.endPoint - V3{c.aEnd, 0, 1}), 1e-12) << c.what;
    // Edge feet on the edge; cross feet on each rail's line abreast of the
    // other rail's edge foot.
    EXPECT_LT(Length(rb.startEdgeFoot - V3{c.bStart, 0, 0}), 1e-12) << c.what;
    EXPECT_LT(Length(ra.endEdgeFoot - V3{c.aEnd, 0, 0}), 1e-12) << c.what;
    EXPECT_LT(Length(rb.startCrossFoot - V3{c.aStart, 1, 0}), 1e-12) << c.what;
    EXPECT_LT(Length(ra.startCrossFoot - V3{c.bStart, 0, 1}), 1e-12) << c.what;
    EXPECT_LT(Length(rb.endCrossFoot - V3{c.aEnd, 1, 0}), 1e-12) << c.what;
    EXPECT_LT(Length(ra.endCrossFoot - V3{c.bEnd, 0, 1}), 1e-12) << c.what;
  }
  // Nothing without rails on both faces.
  DynamicArray<double> dists;
  REdg e(&dists, nullptr);
  e.curve.Set(new LSeg3<double>(V3{0, 0, 0}, V3{10, 0, 0}));
  e.railSegs.Append(new LSeg3<double>(V3{1, 1, 0}, V3{9, 1, 0}));
  EdgRail<double> b;
  b.segment = 0;
  e.bRails.Add(b);
  e.bRailRange = {0, 1};
  e.ClassifyRailEnds(kDefaultTolerance);
  EXPECT_EQ(e.bRails[0].startClass, -1);
  EXPECT_EQ(e.bRails[0].flags, 0);
}

TEST(RoundEdgNurbs, DrawsSectionsOnlyWithShowIso) {
  RoundRun r(TenBox(), {kBottomFront}, {{1, 1}});
  r.op->Rebuild();
  auto* e = const_cast<REdg*>(r.EdgeOf(2, 0, 0));
  ASSERT_NE(e, nullptr);
  auto* list = new Container<Seg>;
  list->Append(new LSeg3<double>(V3{0, 1, 0}, V3{0, 0, 1}));
  e->sections.Append(list);
  for (int show = 0; show < 2; ++show) {
    r.opt->MemberValue<IntCell>(RoundOpt::kShowIso)->value = show;
    RecordingVpt vpt;
    r.op->DrawAnnotations(vpt);
    if (show == 0) {
      EXPECT_TRUE(vpt.calls.empty());
      continue;
    }
    ASSERT_FALSE(vpt.calls.empty());
    for (const std::string& call : vpt.calls) EXPECT_NE(call.find("3"), std::string::npos) << call;
  }
  RoundEdgNurbs bare;
  RecordingVpt vpt;
  bare.DrawAnnotations(vpt);
  EXPECT_TRUE(vpt.calls.empty());
}

// A value that reaches across a face (the face is 10 wide, so 10 from one
// edge, or 5 from both sides, leaves nothing of it), or one too large for
// the corner rule, cannot be rounded: the rebuild refuses with no result
// and the source stays as it is. Just below that the fillet is built and
// the box closes (a chamfer of 6 at 90 degrees cuts 6 / sqrt 2 into each
// face). A "Round" fillet tapering to a sharp end is left out and the
// result says so.
TEST(RoundEdgNurbs, OversizedAndDegenerateValuesLeaveAValidResult) {
  const double huge = std::numeric_limits<double>::max();
  struct Case {
    const char* what;
    bool allEdges;
    double v0, v1;
    std::int32_t mode;
    EditStatus status;
  };
  const std::vector<Case> cases = {
      {"20 on one edge", false, 20, 20, 0, EditStatus::kNoAnswer},
      {"10 on one edge", false, 10, 10, 0, EditStatus::kNoAnswer},
      {"9.9 on one edge", false, 9.9, 9.9, 0, EditStatus::kBuilt},
      {"5 everywhere, round", true, 5, 5, 0, EditStatus::kNoAnswer},
      {"4.9 everywhere, round", true, 4.9, 4.9, 0, EditStatus::kBuilt},
      {"6 everywhere, round", true, 6, 6, 0, EditStatus::kNoAnswer},
      {"6 everywhere, chamfer (legs of 4.24)", true, 6, 6, 1, EditStatus::kBuilt},
      {"6 everywhere, blend", true, 6, 6, 2, EditStatus::kNoAnswer},
      {"largest double", false, huge, huge, 0, EditStatus::kNoAnswer},
      {"tapered to a sharp end, round", false, 5e-6, 1, 0, EditStatus::kGap},
      {"tapered to a sharp end, chamfer", false, 5e-6, 1, 1, EditStatus::kBuilt},
  };
  for (const Case& c : cases) {
    auto m = TenBox();
    const std::vector<EdgTopo> edges =
        c.allEdges ? UniqueEdges(*m) : std::vector<EdgTopo>{kBottomFront};
    ASSERT_EQ(edges.size(), c.allEdges ? 12u : 1u) << c.what;
    const std::vector<std::vector<double>> values(edges.size(), {c.v0, c.v1});
    RoundRun r(std::move(m), edges, values, c.mode);
    const std::vector<std::uint8_t> before = WriteCell(*r.model);
    r.op->Rebuild();
    EXPECT_EQ(WriteCell(*r.model), before) << c.what;
    EXPECT_EQ(r.op->Status(), c.status) << c.what;
    EXPECT_EQ(roundfix::ResultFaults(*r.op), "") << c.what;
    for (double d : r.op->trimDistances) EXPECT_TRUE(std::isfinite(d)) << c.what;
    if (r.op->Refused()) {
      EXPECT_EQ(r.op->elements.GetCount(), 0) << c.what;
      continue;
    }
    ASSERT_GT(r.op->elements.GetCount(), 0) << c.what;
    if (c.status == EditStatus::kBuilt) {
      EXPECT_TRUE(roundfix::OpenEdges(*r.op).empty()) << c.what;
      const REdg* e = r.EdgeOf(kBottomFront.elemI, kBottomFront.loopI, kBottomFront.edgI);
      ASSERT_NE(e, nullptr) << c.what;
      EXPECT_GT(e->fillets.count, 0) << c.what;
    }
  }
}

TEST(RoundEdgNurbs, TwoThreadsRebuildAlike) {
  // Every stage: fillets, corner curves, patches, links, caps and merged
  // rail ends on the box, strips giving way on the freeform corner.
  auto once = [] {
    std::string out;
    for (std::int32_t mode : {kCornerRound, kCornerChamfer, kCornerBlend}) {
      auto m = TenBox();
      const std::vector<EdgTopo> all = UniqueEdges(*m);
      std::vector<std::vector<double>> values;
      for (std::size_t i = 0; i < all.size(); ++i) values.push_back({1.0 + 0.1 * i, 2.0 - 0.1 * i});
      RoundRun box(std::move(m), all, values, mode);
      box.op->Rebuild();
      RoundRun some(TenBox(), {kBottomFront, kBackLeft}, {{1, 2}, {0.5, 1.5}}, mode);
      some.op->Rebuild();
      auto corner = opsfix::PatchCorner();
      const std::vector<EdgTopo> sides = {EdgeBetween(*corner, 0, 3), EdgeBetween(*corner, 0, 12),
                                          EdgeBetween(*corner, 0, 24)};
      RoundRun patches(std::move(corner), sides, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, mode);
      patches.op->Rebuild();
      out += Describe(*box.op) + Describe(*some.op) + Describe(*patches.op);
      for (const RoundRun* r : {&box, &some, &patches}) {
        std::int32_t curves = 0, made = 0;
        for (const RPnt* v : r->op->vertices) {
          curves += v->HasCornerCurve() ? 1 : 0;
          made += v->patch >= 0 ? 1 : 0;
        }
        out += "\ncorner curves " + std::to_string(curves) + " patches " + std::to_string(made);
      }
    }
    return out;
  };
  const std::string alone = once();
  std::string a, b;
  std::thread t1([&] { a = once(); });
  std::thread t2([&] { b = once(); });
  t1.join();
  t2.join();
  EXPECT_EQ(a, alone);
  EXPECT_EQ(b, alone);
}

// Seeded sweeps over every edge of the 10-unit box and of the 25-gon
// prism. Per-point values are drawn from 0, below the tolerance, small, up
// to twice the face width, and huge (or from the first three only); or one
// value per edge, at most a quarter of the narrowest face; or one value on
// every edge. Every rebuild leaves the source as it was, and either refuses
// (a value reaching across a face; no result) or leaves a result that is a
// model of its own. A result reported built closes; so does every result
// with one value on every edge, and on the box with one value per edge.
// (The prism's caps may lose their cut when neighbouring values differ: an
// offset edge of the 25-gon vanishes, the face is left out and the result
// reports the gap.)
TEST(RoundEdgNurbs, SeededSweepsLeaveValidResults) {
  const double kPi = 3.14159265358979323846;
  struct Model {
    const char* what;
    std::unique_ptr<Nurbs> (*make)();
    double width;     // the widest face
    double smallest;  // the narrowest face
    bool closesPerEdge;
  };
  const Model models[] = {
      {"box", [] { return TenBox(); }, 10, 10, true},
      {"25-gon prism", [] { return opsfix::Prism(25); }, 20, 20 * std::sin(kPi / 25), false},
  };
  enum Kind { kPerPoint, kPerPointSmall, kPerEdge, kOneValue };
  std::uint32_t seed = 20240917u;
  auto uniform = [&seed](double lo, double hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<double>(seed >> 8) / 16777216.0;
  };
  // Categories 0 to kinds - 1: 0, below the tolerance, small, up to twice
  // the face width, huge.
  auto value = [&](double width, int kinds) {
    switch (static_cast<int>(uniform(0, kinds))) {
      case 0:
        return 0.0;
      case 1:
        return uniform(0, 0.99) * kDefaultTolerance;
      case 2:
        return uniform(kDefaultTolerance, 0.1);
      case 3:
        return uniform(0, 2 * width);
      default: {
        const double huge[] = {1e6, 1e150, std::numeric_limits<double>::max()};
        return huge[static_cast<int>(uniform(0, 3))];
      }
    }
  };
  for (const Model& model : models) {
    for (int run = 0; run < 12; ++run) {
      const Kind kind = static_cast<Kind>(run % 4);
      const std::int32_t mode = run % 3;
      auto m = model.make();
      const std::vector<EdgTopo> edges = UniqueEdges(*m);
      const double one = uniform(kDefaultTolerance, model.smallest / 4);
      std::vector<std::vector<double>> values;
      for (const EdgTopo& t : edges) {
        std::vector<double> points(m->elements[t.elemI]->EdgeUniquePointCount(t));
        const double own = uniform(kDefaultTolerance, model.smallest / 4);
        for (double& v : points)
          v = kind == kOneValue        ? one
              : kind == kPerEdge       ? own
              : kind == kPerPointSmall ? value(model.width, 3)
                                       : value(model.width, 5);
        values.push_back(points);
      }
      char what[96];
      std::snprintf(what, sizeof what, "%s run %d mode %d", model.what, run, mode);
      RoundRun r(std::move(m), edges, values, mode);
      const std::vector<std::uint8_t> before = WriteCell(*r.model);
      r.op->Rebuild();
      EXPECT_EQ(WriteCell(*r.model), before) << what;
      // A value that reaches across a face is refused with no result.
      if (r.op->Refused()) {
        EXPECT_EQ(r.op->Status(), EditStatus::kNoAnswer) << what;
        EXPECT_EQ(r.op->elements.GetCount(), 0) << what;
        EXPECT_NE(kind, kOneValue) << what;
        continue;
      }
      EXPECT_GT(r.op->elements.GetCount(), 0) << what;
      EXPECT_EQ(roundfix::ResultFaults(*r.op), "") << what;
      // Only a reported gap leaves the closed source open.
      if (r.op->Status() == EditStatus::kBuilt || kind == kOneValue ||
          (kind == kPerEdge && model.closesPerEdge)) {
        EXPECT_EQ(r.op->Status(), EditStatus::kBuilt) << what;
        EXPECT_TRUE(roundfix::OpenEdges(*r.op).empty()) << what;
      }
    }
  }
}

}  // namespace
