// The profile builder: rails, the section's items, the sweeps into one
// model, its snapshot and its annotations. Expected counts come from the
// rails and sections (one strip per section edge and rail step, two caps on
// an open rail).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "../cell/TestCrc.h"
#include "base/MemBlock.h"
#include "cell/ClassRegistry.h"
#include "cell/DArEtpCell.h"
#include "element/CurSurface.h"
#include "element/FSur.h"
#include "geom/RecordingVpt.h"
#include "model/VaultObj.h"
#include "objects/ProfileNurbs.h"
#include "objects/ShapeOptions.h"
#include "ops/ModelFixtures.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "support/ProfileRails.h"
#include "support/QuadGrids.h"
#include "support/ShapeSetup.h"

namespace {

using V3 = Vec3<double>;
using railfix::AddPolyline;
using shapesetup::SetDouble;
using shapesetup::SetInt;

// Member positions in the sweep blocks.
constexpr std::int32_t kScaleStart = 0, kScaleEnd = 1, kCapEnds = 4, kLoftDiv = 0;

std::vector<std::uint8_t> Bytes(const Nurbs& m) {
  MemBlock b;
  MemWriter w(&b);
  EXPECT_TRUE(m.Write(w));
  std::vector<std::uint8_t> out;
  b.ForEachRun([&](const std::uint8_t* d, std::uint64_t n) {
    out.insert(out.end(), d, d + n);
    return true;
  });
  return out;
}

std::int32_t CountType(const Nurbs& m, std::int32_t type) {
  std::int32_t n = 0;
  for (const Element* e : m.elements) n += e != nullptr && e->GetTypeId() == type ? 1 : 0;
  return n;
}

// The model points an element's references name.
std::set<std::int32_t> PointsOf(Element& e) {
  std::set<std::int32_t> out;
  ForEachPointRef(e, [&out](PRef<double>& r) { out.insert(r.index); });
  return out;
}

// A builder over src with the options and shape; every edge of src listed
// unless edges are given.
struct Profile {
  std::unique_ptr<Nurbs> src;
  ProfileOpt opt;
  Shape2dOpt shapeOpt;
  std::unique_ptr<Shape2dNurbs> shape;
  std::unique_ptr<ProfileNurbs> b;

  explicit Profile(std::unique_ptr<Nurbs> model) : src(std::move(model)) {}
  LoftRailOpt& Rail() { return *opt.MemberValue<LoftRailOpt>(ProfileOpt::kRail); }
  LoftShapeOpt& Loft() { return *opt.MemberValue<LoftShapeOpt>(ProfileOpt::kLoft); }
  ProfileNurbs& Build(const DynamicArray<EdgTopo>* edges = nullptr, const Nurbs* section = nullptr,
                      bool withShape = true) {
    if (withShape)
      shape = section != nullptr ? std::make_unique<Shape2dNurbs>(shapeOpt, *section)
                                 : std::make_unique<Shape2dNurbs>(shapeOpt);
    b = std::make_unique<ProfileNurbs>();
    b->ProcessObj(src.get());
    b->ProcessObj(&opt);
    if (edges != nullptr)
      b->edges.Assign(*edges);
    else
      src->CollectEdgTopo(b->edges, nullptr);
    if (shape) b->ProcessObj(shape.get());
    b->Rebuild();
    return *b;
  }
};

std::unique_ptr<Nurbs> Rails(const std::vector<std::pair<std::vector<V3>, bool>>& curves) {
  auto m = std::make_unique<Nurbs>();
  for (const auto& [corners, closed] : curves) AddPolyline(*m, corners, closed);
  return m;
}

using ProfileBuilder = shapesetup::Registered;

TEST_F(ProfileBuilder, ClassIdentity) {
  EXPECT_EQ(ProfileNurbs::kClassId, TestCrc64We("PROFNURBD"));
  EXPECT_EQ(ProfileNurbs::kParentClassId, TestCrc64We("ETPNURBD"));
  const ClassEntry* entry = ClassRegistry::Find(ProfileNurbs::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name(), "PROFNURBD");
  std::unique_ptr<Cell> made(ClassRegistry::Create(ProfileNurbs::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), ProfileNurbs::kClassId);
  ProfileNurbs b;
  EXPECT_EQ(b.tolerance, 9.999999747378752e-6);
  EXPECT_EQ(b.SinceVersion(), 2020.0);
}

TEST_F(ProfileBuilder, OpenLineGetsFourStripsAndTwoCapsClosedRailNone) {
  Profile p(Rails({{{{0, 0, 0}, {10, 0, 0}}, false}}));
  ProfileNurbs& b = p.Build();
  ASSERT_EQ(b.lofts.GetCount(), 1);
  EXPECT_EQ(b.elements.GetCount(), 6);
  ASSERT_EQ(CountType(b, kTypeCurSurface), 2);
  // The eight corners of the box, shared by strips and caps.
  EXPECT_EQ(b.points.GetCount(), 8);
  b.bounds.Invalidate();
  const Box3<double> box = shapeopt::Extents(b);
  EXPECT_NEAR(box.min.x, 0, 1e-9);
  EXPECT_NEAR(box.max.x, 10, 1e-9);
  for (double lo : {box.min.y, box.min.z}) EXPECT_NEAR(lo, -5, 1e-9);
  for (double hi : {box.max.y, box.max.z}) EXPECT_NEAR(hi, 5, 1e-9);
  // The caps, start first, face out of the solid.
  std::vector<double> capX;
  for (const Element* e : b.elements) {
    if (e == nullptr || e->GetTypeId() != kTypeCurSurface) continue;
    V3 n{0, 0, 0};
    ASSERT_TRUE(static_cast<const FSur*>(e)->GetNormal(n));
    capX.push_back(n.x);
  }
  EXPECT_NEAR(capX[0], -1, 1e-9);
  EXPECT_NEAR(capX[1], 1, 1e-9);

  // A closed square rail in the ground plane: four strips per side, no cap.
  Profile closed(Rails({{{{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}}, true}}));
  ProfileNurbs& c = closed.Build();
  EXPECT_EQ(c.elements.GetCount(), 16);
  EXPECT_EQ(CountType(c, kTypeCurSurface), 0);
  // "CapEnds" off: the open rail's strips only.
  Profile uncapped(Rails({{{{0, 0, 0}, {10, 0, 0}}, false}}));
  SetInt(uncapped.Loft(), kCapEnds, 0);
  EXPECT_EQ(uncapped.Build().elements.GetCount(), 4);
}

TEST_F(ProfileBuilder, OnlyListedEdgesAreRailsAndAPolylineIsJoinedIntoOne) {
  // Curve 0 of two lines, curve 1 far off; only curve 0's edges listed.
  Profile p(Rails({{{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false},
                   {{{100, 0, 0}, {110, 0, 0}}, false}}));
  DynamicArray<EdgTopo> edges;
  edges.Add(EdgTopo{0, 0, 0});
  edges.Add(EdgTopo{0, 0, 1});
  ProfileNurbs& b = p.Build(&edges);
  // The two copied edges join into one rail: one sweep, capped once each end.
  ASSERT_NE(b.railModel.Get(), nullptr);
  EXPECT_EQ(b.railModel.Get()->elements.GetCount(), 2);
  ASSERT_EQ(b.lofts.GetCount(), 1);
  EXPECT_EQ(CountType(b, kTypeCurSurface), 2);
  const Box3<double> box = shapeopt::Extents(b);
  EXPECT_LT(box.max.x, 20);
}

TEST_F(ProfileBuilder, SharedSurfaceEdgesGiveOneRailEach) {
  // Two quads side by side: seven distinct edges of eight listed.
  quadgrids::Mesh m = quadgrids::Grid(1, 2);
  Profile p(std::move(m.model));
  ProfileNurbs& b = p.Build();
  ASSERT_NE(b.railModel.Get(), nullptr);
  EXPECT_EQ(b.railModel.Get()->elements.GetCount(), 7);
  // Without a list the source itself holds the rails: a quad is none.
  Profile whole(std::move(quadgrids::Grid(1, 1).model));
  DynamicArray<EdgTopo> none;
  ProfileNurbs& w = whole.Build(&none);
  EXPECT_EQ(w.ExtractRails(), whole.src.get());
  EXPECT_EQ(w.lofts.GetCount(), 0);
  EXPECT_EQ(w.elements.GetCount(), 0);
}

TEST_F(ProfileBuilder, EndScaleHalvesTheLastSection) {
  Profile p(Rails({{{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, false}}));
  SetDouble(p.Loft(), kScaleStart, 1.0);
  SetDouble(p.Loft(), kScaleEnd, 0.5);
  ProfileNurbs& b = p.Build();
  ASSERT_EQ(b.lofts.GetCount(), 1);
  const Container<Element>& s = b.lofts[0]->sections;
  ASSERT_GE(s.GetCount(), 2);
  auto span = [](Element& e) {
    e.UpdateBox();
    return e.box.max.y - e.box.min.y;
  };
  EXPECT_NEAR(span(*s[0]), 10, 1e-9);
  EXPECT_NEAR(span(*s[s.GetCount() - 1]), 5, 1e-9);
}

TEST_F(ProfileBuilder, NothingWithoutShapeOrOptions) {
  Profile p(Rails({{{{0, 0, 0}, {10, 0, 0}}, false}}));
  ProfileNurbs& b = p.Build(nullptr, nullptr, false);
  EXPECT_EQ(b.elements.GetCount(), 0);
  EXPECT_EQ(b.lofts.GetCount(), 0);
  // An empty shape (size 0) sweeps nothing either.
  SetDouble(p.shapeOpt, Shape2dNurbs::kSize, 0);
  EXPECT_EQ(p.Build().elements.GetCount(), 0);
  // No option block bound.
  Shape2dNurbs square(p.shapeOpt);
  ProfileNurbs bare;
  bare.ProcessObj(p.src.get());
  bare.ProcessObj(&square);
  bare.Rebuild();
  EXPECT_EQ(bare.elements.GetCount(), 0);
}

TEST_F(ProfileBuilder, ASectionWithAHoleIsOneFaceAndEachBoundarySweptOnce) {
  Profile p(Rails({{{{0, 0, 0}, {0, 0, 10}}, false}}));
  SetInt(p.shapeOpt, Shape2dNurbs::kShapeDiv, 0);
  std::unique_ptr<Nurbs> section = opsfix::SquareWithHole();
  ProfileNurbs& b = p.Build(nullptr, section.get());
  // Four strips outside, four inside, and a cap with its hole at each end.
  EXPECT_EQ(b.elements.GetCount(), 10);
  ASSERT_EQ(CountType(b, kTypeCurSurface), 2);
  for (const Element* e : b.elements) {
    if (e == nullptr || e->GetTypeId() != kTypeCurSurface) continue;
    EXPECT_EQ(e->LoopCount(), 2);
  }
  // The corners of both squares at both ends.
  EXPECT_EQ(b.points.GetCount(), 16);
}

TEST_F(ProfileBuilder, DisjointRailsShareNoPoint) {
  Profile p(Rails({{{{0, 0, 0}, {10, 0, 0}}, false}, {{{0, 0, 50}, {10, 0, 50}}, false}}));
  ProfileNurbs& b = p.Build();
  ASSERT_EQ(b.lofts.GetCount(), 2);
  ASSERT_EQ(b.elements.GetCount(), 12);
  EXPECT_EQ(b.points.GetCount(), 16);
  std::set<std::int32_t> first, second;
  for (std::int32_t i = 0; i < 6; ++i) first.merge(PointsOf(*b.elements[i]));
  for (std::int32_t i = 6; i < 12; ++i) second.merge(PointsOf(*b.elements[i]));
  for (std::int32_t i : first) EXPECT_EQ(second.count(i), 0u) << i;
}

TEST_F(ProfileBuilder, SnapshotHoldsOptionsEdgesAndBothModels) {
  Profile p(Rails({{{{0, 0, 0}, {10, 0, 0}}, false}}));
  SetInt(p.Rail(), kLoftDiv, 9);
  ProfileNurbs& b = p.Build();
  std::unique_ptr<VaultObj> v(b.NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->tolerance, 9.999999747378752e-6);
  EXPECT_EQ(v->operationClass, ProfileNurbs::kClassId);
  ASSERT_NE(v->holders[0].Get(), nullptr);
  ASSERT_EQ(v->holders[0].Get()->ClassId(), ProfileOpt::kClassId);
  EXPECT_NE(v->holders[0].Get(), &p.opt);
  const auto* clone = static_cast<const ProfileOpt*>(v->holders[0].Get());
  EXPECT_EQ(clone->MemberValue<LoftRailOpt>(ProfileOpt::kRail)->IntValue(kLoftDiv), 9);
  ASSERT_NE(v->holders[1].Get(), nullptr);
  ASSERT_EQ(v->holders[1].Get()->ClassId(), DArEtpCell::kClassId);
  const auto& list = static_cast<const DArEtpCell*>(v->holders[1].Get())->array;
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list[0].elemI, 0);
  ASSERT_NE(v->holders[3].Get(), nullptr);
  EXPECT_EQ(Bytes(*static_cast<const Nurbs*>(v->holders[3].Get())), Bytes(*p.src));
  ASSERT_NE(v->holders[4].Get(), nullptr);
  EXPECT_EQ(Bytes(*static_cast<const Nurbs*>(v->holders[4].Get())), Bytes(b));
}

TEST_F(ProfileBuilder, ASecondRebuildGivesTheSameModel) {
  Profile p(Rails({{{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false}, {{{0, 0, 50}, {10, 5, 50}}, false}}));
  SetInt(p.shapeOpt, Shape2dNurbs::kType, 1);
  ProfileNurbs& b = p.Build();
  ASSERT_GT(b.elements.GetCount(), 0);
  const std::vector<std::uint8_t> first = Bytes(b);
  b.Rebuild();
  EXPECT_EQ(Bytes(b), first);
  EXPECT_EQ(b.lofts.GetCount(), 2);
}

TEST_F(ProfileBuilder, AnnotationsDrawOneLinePerFramePairAndCloseAClosedRail) {
  Profile open(Rails({{{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false}}));
  ProfileNurbs& b = open.Build();
  ASSERT_EQ(b.lofts.GetCount(), 1);
  const std::int32_t frames = b.lofts[0]->frames.GetCount();
  ASSERT_EQ(frames, 3);
  RecordingVpt vpt;
  b.DrawAnnotations(vpt);
  ASSERT_EQ(vpt.calls.size(), 2u);
  EXPECT_EQ(vpt.calls[0], "Line3D 0 0 0 10 0 0 | 11");
  EXPECT_EQ(vpt.calls[1], "Line3D 10 0 0 10 0 10 | 11");
  // Placed by a frame: moved by its origin.
  RecordingVpt moved;
  const CSys<double> frame(V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}, V3{0, 5, 0});
  b.DrawAnnotations(moved, &frame);
  ASSERT_EQ(moved.calls.size(), 2u);
  EXPECT_EQ(moved.calls[0], "Line3D 0 5 0 10 5 0 | 11");

  Profile closed(Rails({{{{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}}, true}}));
  ProfileNurbs& c = closed.Build();
  ASSERT_EQ(c.lofts.GetCount(), 1);
  RecordingVpt ring;
  c.DrawAnnotations(ring);
  const std::int32_t n = c.lofts[0]->frames.GetCount();
  EXPECT_EQ(ring.calls.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(ring.calls.back(), "Line3D 0 0 20 0 0 0 | 11");
}

// Seeded rails (random corners, repeated corners, closed or open, several
// curves) under random stored option values, negatives and non-finite reals
// included: every rebuild ends, and every point it makes is finite.
TEST_F(ProfileBuilder, SeededRailsAndStoredValuesGiveFinitePoints) {
  const double inf = std::numeric_limits<double>::infinity();
  const double reals[] = {1.0, 0.5, 0.0, -2.0, 1e300, inf, std::nan("")};
  int built = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, 6), corners(2, 6), coord(-3, 3);
    auto model = std::make_unique<Nurbs>();
    const int curves = 1 + static_cast<int>(seed % 3);
    for (int c = 0; c < curves; ++c) {
      std::vector<V3> at;
      const int n = corners(rng);
      for (int i = 0; i < n; ++i) {
        // Now and then the previous corner again: a leg of length 0.
        if (i > 0 && pick(rng) == 0)
          at.push_back(at.back());
        else
          at.push_back(V3{1.0 * coord(rng), 1.0 * coord(rng), 1.0 * coord(rng)});
      }
      AddPolyline(*model, at, n > 2 && pick(rng) < 3);
    }
    Profile p(std::move(model));
    // Each stored value is odd one time in seven, so that most builds sweep.
    const std::int32_t ints[] = {0, 1, 2, -1, -9, 512, std::numeric_limits<std::int32_t>::max()};
    auto oddInt = [&](std::int32_t good) { return pick(rng) != 0 ? good : ints[pick(rng)]; };
    auto oddReal = [&](double good) { return pick(rng) != 0 ? good : reals[pick(rng)]; };
    SetInt(p.Rail(), kLoftDiv, oddInt(4));
    SetInt(p.Rail(), 1, oddInt(static_cast<std::int32_t>(seed % 3)));
    SetInt(p.shapeOpt, Shape2dNurbs::kType, pick(rng) == 0 ? 2 : static_cast<std::int32_t>(seed % 2));
    SetInt(p.shapeOpt, Shape2dNurbs::kShapeDiv, oddInt(2));
    SetDouble(p.shapeOpt, Shape2dNurbs::kSize, oddReal(1.0));
    SetDouble(p.shapeOpt, Shape2dNurbs::kPivotX, oddReal(0.0));
    const double loftGood[] = {1.0, 1.0, 0.0, 0.0};
    for (std::int32_t m = 0; m < 4; ++m) SetDouble(p.Loft(), m, oddReal(loftGood[m]));
    SetInt(p.Loft(), kCapEnds, pick(rng) % 2);
    ProfileNurbs& b = p.Build();
    built += b.elements.GetCount() > 0 ? 1 : 0;
    for (const Pnt<double>& q : b.points.points)
      ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  }
  // The sweep is not vacuous: most seeds build.
  EXPECT_GT(built, 15);
}

}  // namespace
