// The polygon island's stream body: the exact bytes, the file versions of
// the attribute and the winding, and the reader's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "element/IslandFixture.h"

namespace {

using namespace islandfix;
using curvefix::BlockBytes;
using curvefix::Bytes;
using curvefix::Fill;

// The square 0 1 2 3 around the hole 4 5 6; reference 1 carries UV entries
// 0 and 1 of the model.
std::unique_ptr<Nurbs> UvModel() {
  auto m = SquareModel();
  m->points.uvs.Add(PntUv<double>{0, 0.5, 0.5});
  m->points.uvs.Add(PntUv<double>{1, 0.25, 0.75});
  return m;
}

// matI 3, attr 5 (when present), winding 1 (when present), the two loops
// and their seven references.
Bytes Body(bool withAttr, bool withWinding) {
  Bytes b;
  b.I32(3);
  if (withAttr) b.I32(5);
  if (withWinding) b.I32(1);
  b.I32(2).I32(0).I32(4).I32(4).I32(3);
  b.I32(7).Ref(0).Ref(1, 0, 2).Ref(2).Ref(3).Ref(4).Ref(5).Ref(6);
  return b;
}

std::vector<unsigned char> Written(const PolygonIsland& s) {
  MemBlock block;
  MemWriter w(&block);
  EXPECT_TRUE(s.Write(w));
  return BlockBytes(block);
}

bool ReadInto(PolygonIsland& s, const std::vector<unsigned char>& bytes, double version) {
  MemBlock block;
  Fill(block, bytes);
  MemReader r(&block);
  return s.Read(r, version);
}

TEST(IslandBody, KindConstants) {
  PolygonIsland s;
  EXPECT_EQ(s.GetTypeId(), 4);
  EXPECT_EQ(s.GetKindBit(), 16u);
  EXPECT_EQ(s.GetClassMask(), 64u);
  EXPECT_EQ(s.GetWinding(), -1);
  EXPECT_FALSE(s.HasWinding());
  s.winding = 0;
  EXPECT_EQ(s.GetWinding(), 0);
  EXPECT_TRUE(s.HasWinding());
  EXPECT_TRUE(s.IsLinear());
}

TEST(IslandBody, WritesHeaderWindingLoopsAndReferencesByteForByte) {
  auto m = UvModel();
  auto s = Island(*m, {{0, 1, 2, 3}, {4, 5, 6}}, 1);
  s->matI = 3;
  s->attr = 5;
  s->refs[1].uvFirst = 0;
  s->refs[1].uvCount = 2;
  EXPECT_EQ(Written(*s), Body(true, true).data);

  PolygonIsland back(m.get());
  ASSERT_TRUE(ReadInto(back, Body(true, true).data, 2027));
  EXPECT_TRUE(back.IsEqual(*s));
  EXPECT_TRUE(s->IsEqual(back));
  EXPECT_EQ(back.attr, 5);
  EXPECT_EQ(back.winding, 1);
  EXPECT_EQ(back.refs[0].kind, -1);
  EXPECT_EQ(back.refs[6].pos, (V3{2, 2, 0}));
  // The box spans the outer loop only.
  ASSERT_TRUE(back.box.IsValid());
  EXPECT_EQ(back.box.min, (V3{0, 0, 0}));
  EXPECT_EQ(back.box.max, (V3{4, 4, 0}));
  EXPECT_TRUE(back.CheckPointRefs());
  EXPECT_EQ(Written(back), Body(true, true).data);
}

TEST(IslandBody, VersionsOfTheAttributeAndTheWinding) {
  auto m = UvModel();
  struct Row {
    double version;
    bool attr, winding;
  } rows[] = {{2018.493, false, false},
              {2018.494, true, false},
              {2018.4946, true, false},
              {2018.4947, true, true},
              {2027, true, true}};
  for (const Row& row : rows) {
    PolygonIsland s(m.get());
    ASSERT_TRUE(ReadInto(s, Body(row.attr, row.winding).data, row.version)) << row.version;
    EXPECT_EQ(s.attr, row.attr ? 5 : -1) << row.version;
    // Without the field the winding stays as it was.
    EXPECT_EQ(s.winding, row.winding ? 1 : -1) << row.version;
    EXPECT_EQ(s.PointCount(), 7);
    // Written back, the body carries both fields.
    Bytes expected;
    expected.I32(3).I32(s.attr).I32(s.winding);
    const Bytes body = Body(row.attr, row.winding);
    const std::size_t header = 4u * (1 + row.attr + row.winding);
    expected.data.insert(expected.data.end(), body.data.begin() + header, body.data.end());
    EXPECT_EQ(Written(s), expected.data) << row.version;
  }
}

// Overwrites the int32 at byte offset at.
void Set(Bytes& b, std::size_t at, std::int32_t v) {
  Bytes one;
  one.I32(v);
  std::copy(one.data.begin(), one.data.end(), b.data.begin() + static_cast<std::ptrdiff_t>(at));
}

// One spoiled field per row; the reader refuses each, and the good body
// reads.
TEST(IslandBody, RefusesSpoiledBodies) {
  auto m = UvModel();
  struct Row {
    const char* what;
    std::function<void(Bytes&)> spoil;
  } rows[] = {
      {"the good body", [](Bytes&) {}},
      {"ends in the header", [](Bytes& b) { b.data.resize(6); }},
      {"ends before the winding", [](Bytes& b) { b.data.resize(8); }},
      {"ends in the loops", [](Bytes& b) { b.data.resize(24); }},
      {"ends in the references", [](Bytes& b) { b.data.resize(b.data.size() - 1); }},
      {"negative loop count", [](Bytes& b) { Set(b, 12, -1); }},
      {"loop count beyond the bytes", [](Bytes& b) { Set(b, 12, 10); }},
      {"huge loop count", [](Bytes& b) { Set(b, 12, INT32_MAX); }},
      {"loop 0 not at 0", [](Bytes& b) { Set(b, 16, 1); }},
      {"a gap between loops", [](Bytes& b) { Set(b, 24, 5); }},
      {"overlapping loops", [](Bytes& b) { Set(b, 24, 3); }},
      {"negative loop count of references", [](Bytes& b) { Set(b, 28, -3); }},
      {"loops past the references", [](Bytes& b) { Set(b, 28, 4); }},
      {"references past the loops", [](Bytes& b) { Set(b, 32, 8); }},
      {"fewer references than the loops", [](Bytes& b) { Set(b, 32, 6); }},
      {"negative reference count", [](Bytes& b) { Set(b, 32, -7); }},
      {"huge reference count", [](Bytes& b) { Set(b, 32, INT32_MAX); }},
      {"point index below -1", [](Bytes& b) { Set(b, 36, -2); }},
      {"point index at the point count", [](Bytes& b) { Set(b, 36, 9); }},
      {"negative UV count", [](Bytes& b) { Set(b, 56, -1); }},
      {"UV range past the entries", [](Bytes& b) { Set(b, 56, 3); }},
      {"UV range starting past the entries", [](Bytes& b) { Set(b, 52, 1); }},
      {"UV range overflowing", [](Bytes& b) { Set(b, 52, INT32_MAX); }},
  };
  for (const Row& row : rows) {
    Bytes b = Body(true, true);
    row.spoil(b);
    PolygonIsland s(m.get());
    const bool good = row.what == rows[0].what;
    EXPECT_EQ(ReadInto(s, b.data, 2027), good) << row.what;
    // A refused body leaves the island as it was.
    if (!good) {
      EXPECT_EQ(s.PointCount(), 0) << row.what;
      EXPECT_EQ(s.LoopCount(), 0) << row.what;
    }
  }
}

// Counts the rest of the stream cannot hold used to be reserved before
// anything else was read.
TEST(IslandBody, CountsAreCheckedBeforeAnythingIsReserved) {
  auto m = UvModel();
  Bytes manyLoops = Body(true, true);
  Set(manyLoops, 12, 1000000);
  PolygonIsland a(m.get());
  EXPECT_FALSE(ReadInto(a, manyLoops.data, 2027));
  EXPECT_EQ(a.loops.GetCapacity(), 0);
  // Loops that tile a million references the stream does not hold.
  Bytes manyRefs = Body(true, true);
  Set(manyRefs, 28, 999996);
  Set(manyRefs, 32, 1000000);
  PolygonIsland b(m.get());
  EXPECT_FALSE(ReadInto(b, manyRefs.data, 2027));
  EXPECT_EQ(b.refs.GetCapacity(), 0);
}

}  // namespace
