// The curve's stream body: the exact bytes, both file versions, and the
// reader's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "element/CurveFixture.h"

namespace {

using namespace curvefix;

// Header matI 3, attr 5; a line 0-1 and a cubic 1-2-3-4.
Bytes Body(bool withAttr) {
  Bytes b;
  b.I32(3);
  if (withAttr) b.I32(5);
  b.I32(2);
  b.I32(0).Ref(0).Ref(1);
  b.I32(1).I32(4).Ref(1).Ref(2).Ref(3).Ref(4);
  b.I32(3).I32(8);
  for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) b.F64(k);
  return b;
}

std::vector<unsigned char> Written(const NurbsCurve& c) {
  MemBlock block;
  MemWriter w(&block);
  EXPECT_TRUE(c.Write(w));
  return BlockBytes(block);
}

bool ReadInto(NurbsCurve& c, const std::vector<unsigned char>& bytes, double version) {
  MemBlock block;
  Fill(block, bytes);
  MemReader r(&block);
  return c.Read(r, version);
}

TEST(CurveStream, WritesHeaderCountKindsAndBodiesByteForByte) {
  auto m = TenPoints();
  auto c = Curve(*m, {Line(*m, 0, 1), Cubic(*m, 1, 2, 3, 4)}, false);
  c->matI = 3;
  c->attr = 5;
  EXPECT_EQ(Written(*c), Body(true).data);

  NurbsCurve back(m.get());
  ASSERT_TRUE(ReadInto(back, Body(true).data, 2027));
  EXPECT_TRUE(back.IsEqual(*c));
  EXPECT_TRUE(c->IsEqual(back));
  EXPECT_EQ(back.attr, 5);
  EXPECT_FALSE(back.closed);
  // Positions come from the model's points, and the box from them.
  EXPECT_EQ(back.segments[1]->GetPoint(2)->Pos(), PosOf(*m, 3));
  ASSERT_TRUE(back.box.IsValid());
  EXPECT_EQ(back.box.max, (V3{4, 1, 1}));
  EXPECT_EQ(Written(back), Body(true).data);
}

TEST(CurveStream, BeforeTheAttributeVersionTheHeaderHasNoAttribute) {
  auto m = TenPoints();
  NurbsCurve old(m.get());
  ASSERT_TRUE(ReadInto(old, Body(false).data, 2018.493));
  EXPECT_EQ(old.attr, -1);
  EXPECT_EQ(old.matI, 3);
  EXPECT_EQ(old.GetSegmentCount(), 2);
  // Written back, the header carries the attribute it has (-1).
  Bytes expected;
  expected.I32(3).I32(-1);
  const Bytes body = Body(false);
  expected.data.insert(expected.data.end(), body.data.begin() + 4, body.data.end());
  EXPECT_EQ(Written(old), expected.data);

  // Read at 2018.494 the same bytes give the count as the attribute.
  NurbsCurve newer(m.get());
  ASSERT_TRUE(ReadInto(newer, Body(false).data, 2018.494));
  EXPECT_EQ(newer.attr, 2);
  EXPECT_EQ(newer.GetSegmentCount(), 0);
}

TEST(CurveStream, RationalSegmentsCarryTheirWeights) {
  auto m = TenPoints();
  // Kind 2, three weighted points of a quadratic arc, then the knots.
  Bytes b;
  b.I32(-1).I32(0).I32(1).I32(2).I32(3);
  const double w[3] = {1, 0.5, 1};
  for (int i = 0; i < 3; ++i) b.I32(i).F64(w[i]).I32(-1).I32(0);
  b.I32(2).I32(6);
  for (double k : {0, 0, 0, 1, 1, 1}) b.F64(k);
  NurbsCurve c(m.get());
  ASSERT_TRUE(ReadInto(c, b.data, 2027));
  ASSERT_EQ(c.GetSegmentCount(), 1);
  EXPECT_EQ(c.segments[0]->GetKind(), 2);
  EXPECT_EQ(c.segments[0]->GetWeight(1), 0.5);
  EXPECT_EQ(c.segments[0]->GetPoint(2)->Pos(), PosOf(*m, 2));
  EXPECT_EQ(Written(c), b.data);
}

TEST(CurveStream, ClosedComesFromTheChain) {
  auto m = TenPoints();
  auto c = Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 0)}, false);
  NurbsCurve back(m.get());
  ASSERT_TRUE(ReadInto(back, Written(*c), 2027));
  EXPECT_TRUE(back.closed);
}

TEST(CurveStream, CountZeroIsAnEmptyOpenCurve) {
  auto m = TenPoints();
  NurbsCurve c(m.get());
  c.closed = true;
  Bytes b;
  b.I32(-1).I32(-1).I32(0);
  ASSERT_TRUE(ReadInto(c, b.data, 2027));
  EXPECT_EQ(c.GetSegmentCount(), 0);
  EXPECT_FALSE(c.closed);
  EXPECT_EQ(Written(c), b.data);
}

// One spoiled field per row; the good body reads.
TEST(CurveStream, ReaderRefusesEachSpoiledField) {
  struct Row {
    const char* what;
    Bytes bytes;
    int segmentsKept;
  };
  const Bytes good = Body(true);
  auto header = [](std::int32_t count) {
    Bytes b;
    b.I32(3).I32(5).I32(count);
    return b;
  };
  Bytes line01;
  line01.I32(0).Ref(0).Ref(1);
  std::vector<Row> rows;
  rows.push_back({"short header", Bytes().I32(3), 0});
  {
    Bytes b;
    b.I32(3).I32(5).data.push_back(2);  // three bytes of count missing
    rows.push_back({"short count", b, 0});
  }
  rows.push_back({"negative count", header(-1).Append(line01), 0});
  rows.push_back({"count past the bytes", header(2).Append(line01), 0});
  rows.push_back({"huge count", header(0x7fffffff).Append(line01), 0});
  rows.push_back({"kind 3", header(1).I32(3).Ref(0).Ref(1), 0});
  rows.push_back({"kind -1", header(1).I32(-1).Ref(0).Ref(1), 0});
  rows.push_back({"index -7", header(1).I32(0).Ref(-7).Ref(1), 0});
  rows.push_back({"index = point count", header(1).I32(0).Ref(0).Ref(10), 0});
  rows.push_back({"uv range past the entries", header(1).I32(0).Ref(0, 1, 2).Ref(1), 0});
  rows.push_back({"uv range before the entries", header(1).I32(0).Ref(0, -5, 3).Ref(1), 0});
  rows.push_back({"uv count negative", header(1).I32(0).Ref(0, 0, -1).Ref(1), 0});
  {
    // The second segment is short: the first stays.
    Bytes b = header(2).Append(line01).I32(1).I32(4).Ref(1).Ref(2);
    rows.push_back({"second body short of points", b, 1});
  }
  {
    Bytes b = header(2).Append(line01);
    b.data.insert(b.data.end(), good.data.begin() + 8 + 4 + 28, good.data.end() - 1);
    rows.push_back({"last knot byte missing", b, 1});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto m = TenPoints();
    m->points.uvs.SetCount(2);
    m->points.uvs[0] = {0, 0.5, 0.5};
    m->points.uvs[1] = {1, 0.25, 0.25};
    NurbsCurve c(m.get());
    EXPECT_FALSE(ReadInto(c, row.bytes.data, 2027));
    EXPECT_EQ(c.GetSegmentCount(), row.segmentsKept);
    // Nothing was reserved for a count the stream could not hold.
    if (row.segmentsKept == 0) {
      EXPECT_EQ(c.segments.GetCapacity(), 0);
    }
  }
  auto m = TenPoints();
  m->points.uvs.SetCount(2);
  m->points.uvs[0] = {0, 0.5, 0.5};
  m->points.uvs[1] = {1, 0.25, 0.25};
  NurbsCurve c(m.get());
  Bytes fits = header(1).I32(0).Ref(0, 0, 2).Ref(-1, 1, 0);
  EXPECT_TRUE(ReadInto(c, fits.data, 2027));
  NurbsCurve d(m.get());
  EXPECT_TRUE(ReadInto(d, good.data, 2027));
}

// A count larger than the stream can hold used to be reserved before any
// segment was read: one good segment, then a short stream.
TEST(CurveStream, CountIsCheckedBeforeAnythingIsReserved) {
  auto m = TenPoints();
  Bytes b;
  b.I32(-1).I32(-1).I32(1000).I32(0).Ref(0).Ref(1);
  NurbsCurve c(m.get());
  EXPECT_FALSE(ReadInto(c, b.data, 2027));
  EXPECT_EQ(c.segments.GetCapacity(), 0);
  EXPECT_EQ(c.GetSegmentCount(), 0);
}

}  // namespace
