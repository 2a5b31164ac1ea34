// The stream body of both freeform kinds: the exact bytes, what reads back
// (indices, weights, UV ranges, knots, positions from the model, iso tables,
// bubble, no trimming loops) and the reader's refusals, one spoiled field
// each; then the rational kind inside a model stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <string>

#include "element/CurveFixture.h"
#include "element/Element.h"
#include "surface/SurfaceFixture.h"
#include "surface/SurfaceMakers.h"

namespace {

using namespace surffix;
using curvefix::BlockBytes;
using curvefix::Bytes;
using curvefix::Fill;

// The weight of entry (i, j) of the fixture body (1 for the plain kind).
double WeightOf(int i, int j) {
  return 0.5 + 0.25 * ((i + 2 * j) % 3);
}

// One stored entry.
struct Stored {
  std::int32_t index;
  double w = 1;
  std::int32_t uvFirst = -1, uvCount = 0;
};

// The 4 x 3 body of degrees (3, 2): material 3, attribute 5, entry (i, j)
// names point 3i + j with weight WeightOf(i, j); entry (1, 2) carries UV
// entries 0 and 1. A weighted body stores each weight after its index.
struct Body {
  bool weighted = false;
  std::int32_t cntU = 4, cntV = 3;
  std::int32_t uDegree = 3, vDegree = 2;
  std::vector<double> uKnots{0, 0, 0, 0, 1, 1, 1, 1};
  std::vector<double> vKnots{0, 0, 0, 1, 1, 1};
  std::function<Stored(int, int)> entry = [](int i, int j) {
    if (i == 1 && j == 2) return Stored{i * 3 + j, WeightOf(i, j), 0, 2};
    return Stored{i * 3 + j, WeightOf(i, j)};
  };
  std::int32_t entries = -1;  // -1: cntU x cntV

  void Entry(Bytes& b, const Stored& e) const {
    b.I32(e.index);
    if (weighted) b.F64(e.w);
    b.I32(e.uvFirst).I32(e.uvCount);
  }

  Bytes Make(bool withAttr = true) const {
    Bytes b;
    b.I32(3);
    if (withAttr) b.I32(5);
    b.I32(cntU).I32(cntV);
    // Huge or negative counts get a few entries: the reader refuses them first.
    const std::int64_t total = entries >= 0 ? entries : std::int64_t{cntU} * cntV;
    const int n = total < 0 ? 0 : (total > 64 ? 64 : static_cast<int>(total));
    for (int k = 0; k < n; ++k)
      Entry(b, entry(k / (cntV > 0 ? cntV : 1), k % (cntV > 0 ? cntV : 1)));
    b.I32(uDegree).I32(static_cast<std::int32_t>(uKnots.size()));
    for (double k : uKnots) b.F64(k);
    b.I32(vDegree).I32(static_cast<std::int32_t>(vKnots.size()));
    for (double k : vKnots) b.F64(k);
    return b;
  }
};

// Twelve model points at Wave(i, j) and two UV entries.
std::unique_ptr<Nurbs> Model43() {
  auto m = std::make_unique<Nurbs>();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      const V3 p = Wave(i, j);
      m->points.points.Add(Pnt<double>::New(p.x, p.y, p.z), 0);
    }
  m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  m->points.uvs.Add(PntUv<double>{1, 0.25, 0.75});
  return m;
}

std::vector<unsigned char> Written(const Element& s) {
  MemBlock block;
  MemWriter w(&block);
  EXPECT_TRUE(s.Write(w));
  return BlockBytes(block);
}

bool ReadInto(Element& s, const std::vector<unsigned char>& bytes, double version = 2027) {
  MemBlock block;
  Fill(block, bytes);
  MemReader r(&block);
  return s.Read(r, version);
}

template <class S>
class SurfaceBody : public ::testing::Test {
 protected:
  static constexpr bool kWeighted = PointForm<typename S::Entry>::kWeighted;
  static Body Fixture() {
    Body b;
    b.weighted = kWeighted;
    return b;
  }
};
struct KindNames {
  template <class S>
  static std::string GetName(int) {
    return PointForm<typename S::Entry>::kWeighted ? "Rational" : "Plain";
  }
};
using Kinds = ::testing::Types<BezierSurface, NurbsSurface>;
TYPED_TEST_SUITE(SurfaceBody, Kinds, KindNames);

TYPED_TEST(SurfaceBody, KindConstants) {
  TypeParam s;
  EXPECT_EQ(s.GetTypeId(), this->kWeighted ? 7 : 6);
  EXPECT_EQ(s.GetKindBit(), this->kWeighted ? 128u : 64u);
  EXPECT_EQ(s.GetClassMask(), 48u);
  EXPECT_EQ(TypeParam::kEntryBytes, this->kWeighted ? 20u : 12u);
}

TYPED_TEST(SurfaceBody, WritesTheBodyByteForByte) {
  auto model = Model43();
  TypeParam s(model.get());
  s.matI = 3;
  s.attr = 5;
  s.knotU = Knots(3, {0, 0, 0, 0, 1, 1, 1, 1});
  s.knotV = Knots(2, {0, 0, 0, 1, 1, 1});
  s.grid.SetSize(4, 3);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      s.grid(i, j).SetPosIndex(Wave(i, j), i * 3 + j);
      s.grid(i, j).SetWeight(WeightOf(i, j));
    }
  s.grid(1, 2).uvFirst = 0;
  s.grid(1, 2).uvCount = 2;
  EXPECT_EQ(Written(s), this->Fixture().Make().data);
}

TYPED_TEST(SurfaceBody, ReadsBackIndicesKnotsAndPositionsFromTheModel) {
  auto model = Model43();
  TypeParam s(model.get());
  // A trimmed surface reads back untrimmed.
  s.trims.Append(new TrimCur);
  s.trims[0]->segs.SetCount(1);
  ASSERT_TRUE(ReadInto(s, this->Fixture().Make().data));
  EXPECT_EQ(s.matI, 3);
  EXPECT_EQ(s.attr, 5);
  EXPECT_FALSE(s.IsTrimmed());
  EXPECT_EQ(s.trims.GetCount(), 0);
  ASSERT_EQ(s.GetPointCountU(), 4);
  ASSERT_EQ(s.GetPointCountV(), 3);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      const auto& r = s.grid(i, j);
      EXPECT_EQ(r.index, i * 3 + j);
      EXPECT_EQ(r.kind, -1);
      EXPECT_EQ(r.uvFirst, i == 1 && j == 2 ? 0 : -1);
      EXPECT_EQ(r.uvCount, i == 1 && j == 2 ? 2 : 0);
      // The stored values: the model point's position times the weight read.
      const V3 p = Wave(i, j);
      const double w = this->kWeighted ? WeightOf(i, j) : 1;
      const Vec4<double> h{p.x * w, p.y * w, p.z * w, w};
      EXPECT_EQ(r.PosW(), h) << i << j;
    }
  }
  const Body body;
  ASSERT_EQ(s.knotU.GetCount(), 8);
  ASSERT_EQ(s.knotV.GetCount(), 6);
  EXPECT_EQ(s.knotU.degree, 3);
  EXPECT_EQ(s.knotV.degree, 2);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(s.knotU[k], body.uKnots[k]);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(s.knotV[k], body.vKnots[k]);
  // Iso tables of density 1: one parameter per control point.
  EXPECT_EQ(s.isoU.GetCount(), 4);
  EXPECT_EQ(s.isoV.GetCount(), 3);
  EXPECT_EQ(s.isoU.samples, 1);
  EXPECT_EQ(s.isoV[1], 0.5);
  // Bounds of the grid and a sphere around them.
  EXPECT_TRUE(s.box.IsValid());
  EXPECT_EQ(s.bubble.kind, 6);
  Box3<double> want;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) want.Add(s.grid(i, j).Pos());
  EXPECT_EQ(s.box.min, want.min);
  EXPECT_EQ(s.box.max, want.max);
  // Written again, the same bytes; the old file version has no attribute.
  EXPECT_EQ(Written(s), this->Fixture().Make().data);
  TypeParam old(model.get());
  ASSERT_TRUE(ReadInto(old, this->Fixture().Make(false).data, 2018.493));
  EXPECT_EQ(old.attr, -1);
  EXPECT_TRUE(s.CheckPointRefs());
}

TYPED_TEST(SurfaceBody, AFreeIndexReadsAsAFreeReference) {
  auto model = Model43();
  Body body = this->Fixture();
  body.entry = [](int i, int j) { return Stored{i == 2 && j == 1 ? -1 : i * 3 + j, 2}; };
  TypeParam s(model.get());
  ASSERT_TRUE(ReadInto(s, body.Make().data));
  EXPECT_EQ(s.grid(2, 1).index, -1);
  EXPECT_EQ(s.grid(2, 1).Pos(), P3(0, 0, 0));
  EXPECT_EQ(s.grid(2, 1).Weight(), this->kWeighted ? 2 : 1);
  EXPECT_EQ(s.grid(2, 2).Pos(), Wave(2, 2));
}

TYPED_TEST(SurfaceBody, RefusesBodiesThatMakeNoSurface) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void(Body&)> spoil;
  };
  std::vector<Case> cases = {
      {"no rows", [](Body& b) { b.cntU = 0; }},
      {"negative columns", [](Body& b) { b.cntV = -1; }},
      {"more entries than bytes", [](Body& b) { b.cntU = 400; }},
      // The product overflows 32 bits; its byte count 64 bits.
      {"counts whose product wraps", [](Body& b) { b.cntU = b.cntV = 0x40000000; }},
      {"counts whose byte count wraps", [](Body& b) { b.cntU = 0x7fffffff, b.cntV = 0x7fffffff; }},
      {"index below -1", [](Body& b) { b.entry = [](int, int) { return Stored{-2}; }; }},
      {"index past the points", [](Body& b) { b.entry = [](int, int) { return Stored{12}; }; }},
      {"negative UV count",
       [](Body& b) { b.entry = [](int, int) {
                       return Stored{0, 1, 0, -1};
                     }; }},
      {"UV range past the entries",
       [](Body& b) { b.entry = [](int, int) {
                       return Stored{0, 1, 1, 2};
                     }; }},
      {"U knots for another row count", [](Body& b) { b.cntU = 5; }},
      {"V knots for another column count", [](Body& b) { b.vKnots = {0, 0, 0, 1, 1, 1, 1}; }},
      {"degree above 3 kept as 0", [](Body& b) { b.uDegree = 4; }},
      {"negative degree", [](Body& b) { b.vDegree = -5; }},
      {"decreasing knots", [](Body& b) { b.uKnots = {0, 0, 0, 0, 1, 0.5, 1, 1}; }},
      {"a non-finite knot", [nan](Body& b) { b.vKnots = {0, 0, 0, nan, 1, 1}; }},
      {"a run above degree + 1", [](Body& b) { b.vKnots = {0, 0, 0, 0, 1, 1}; }},
      {"a range of length 0", [](Body& b) { b.vKnots = {0, 0, 0, 0, 0, 0}; }},
      // Spans this short evaluate to NaN (or their derivatives overflow).
      {"a denormal range",
       [](Body& b) { b.uKnots = {0, 0, 0, 0, 1e-310, 1e-310, 1e-310, 1e-310}; }},
      {"a range below the shortest span",
       [](Body& b) { b.vKnots = {0, 0, 0, 1e-101, 1e-101, 1e-101}; }},
      {"a short span inside the range",
       [](Body& b) {
         b.cntU = 5;
         b.uKnots = {0, 0, 0, 0, 1e-300, 1, 1, 1, 1};
         b.entry = [](int i, int j) { return Stored{(i % 4) * 3 + j}; };
       }},
      {"a range whose length overflows",
       [](Body& b) { b.vKnots = {-1e308, -1e308, -1e308, 1e308, 1e308, 1e308}; }},
      {"entries cut short", [](Body& b) { b.entries = 11; }},
  };
  if (this->kWeighted) {
    for (double w : {nan, inf, -inf, -0.5, -1e-300, 2e100}) {
      cases.push_back({"a weight that is not finite, negative or huge", [w](Body& b) {
                         b.entry = [w](int i, int j) { return Stored{i * 3 + j, i == 3 ? w : 1}; };
                       }});
    }
  }
  auto model = Model43();
  for (const Case& c : cases) {
    Body body = this->Fixture();
    c.spoil(body);
    TypeParam s(model.get());
    EXPECT_FALSE(ReadInto(s, body.Make().data)) << c.what;
    // Nothing is left that evaluation could index past.
    EXPECT_EQ(s.GetPointCountU(), 0) << c.what;
    V3 p{1, 1, 1};
    s.PointAt(p, 0.5, 0.5);
    EXPECT_EQ(p, P3(0, 0, 0)) << c.what;
  }
  // Every short stream fails too.
  const std::vector<unsigned char> good = this->Fixture().Make().data;
  for (std::size_t n = 0; n < good.size(); ++n) {
    TypeParam s(model.get());
    EXPECT_FALSE(ReadInto(s, std::vector<unsigned char>(good.begin(), good.begin() + n))) << n;
  }
  TypeParam s(model.get());
  EXPECT_TRUE(ReadInto(s, good));
}

TYPED_TEST(SurfaceBody, AModelOfFewerPointsRefusesTheirIndices) {
  auto model = Model43();
  model->points.points.SetCount(11);
  TypeParam s(model.get());
  EXPECT_FALSE(ReadInto(s, this->Fixture().Make().data));
  // Without a model only free references read.
  TypeParam orphan;
  Body free = this->Fixture();
  free.entry = [](int, int) { return Stored{-1}; };
  EXPECT_TRUE(ReadInto(orphan, free.Make().data));
  EXPECT_FALSE(ReadInto(orphan, this->Fixture().Make().data));
}

// Zero reads as the floor; the largest weight taken is 1e100. A weight
// whose homogeneous point overflows is refused.
TEST(RationalBody, AZeroWeightReadsAsTheFloorAndLargeOnesUpToTheBound) {
  auto model = Model43();
  Body body;
  body.weighted = true;
  body.entry = [](int i, int j) { return Stored{i * 3 + j, i == 0 ? 0.0 : (j == 0 ? 1e100 : 1)}; };
  NurbsSurface s(model.get());
  ASSERT_TRUE(ReadInto(s, body.Make().data));
  EXPECT_EQ(s.grid(0, 1).w, 1e-10);
  EXPECT_EQ(s.grid(0, 1).wx, Wave(0, 1).x * 1e-10);
  EXPECT_EQ(s.grid(2, 0).w, 1e100);
  EXPECT_EQ(s.GetWeight(GridPos{2, 0}), 1e100);

  model->points.points[3].x = 1e300;  // entry (1, 0), weight 1e100
  NurbsSurface far(model.get());
  EXPECT_FALSE(ReadInto(far, body.Make().data));
  body.entry = [](int i, int j) { return Stored{i * 3 + j, 1}; };
  EXPECT_TRUE(ReadInto(far, body.Make().data));
}

// A model of the twelve points holding the surface of the fixture body, as
// the model stream writes it.
TEST(RationalBody, TheModelStreamReadsTypeSeven) {
  ASSERT_TRUE(RegisterSurfaceMakers());
  auto model = Model43();
  Body body;
  body.weighted = true;
  auto* s = new NurbsSurface(model.get());
  ASSERT_TRUE(ReadInto(*s, body.Make().data));
  s->matI = -1;  // the model names no materials
  model->elements.Append(s);
  MemBlock block;
  MemWriter w(&block);
  ASSERT_TRUE(model->Write(w));
  Nurbs back;
  MemReader r(&block);
  ASSERT_TRUE(back.Read(r, 2027));
  ASSERT_EQ(back.elements.GetCount(), 1);
  const Element& e = *back.elements[0];
  ASSERT_EQ(e.GetTypeId(), 7);
  EXPECT_TRUE(e.IsEqual(*s));
  EXPECT_EQ(static_cast<const NurbsSurface&>(e).grid(3, 2).w, WeightOf(3, 2));
  EXPECT_EQ(Written(e), Written(*s));
}

}  // namespace
