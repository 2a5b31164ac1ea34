// The model stream: golden bytes, the round trip over every element kind,
// the reader's rules and hostile input.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "element/Nurbs.h"
#include "model/ModelFixture.h"

namespace {

using curvefix::Bytes;
using modelfix::FromHex;
using modelfix::ReadInto;
using modelfix::Written;
using Stream = std::vector<unsigned char>;

// Joins the parts in argument order, so that a row reads like the stream itself: points, UV
// entries, elements, UV map names and material names, each table behind its own count.
Stream Cat(std::initializer_list<Stream> parts) {
  Stream out;
  for (const Stream& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(ModelStream, GoldenBytes) {
  // One 32-bit zero is the count of an empty table. Five tables give the 20 zero bytes expected
  // for the empty model.
  const Stream zero4 = FromHex("00000000");
  // The doubles 1, 2 and 3, low byte first, then first UV index -1 and UV count 0: 32 bytes for a
  // point without UV entries.
  const Stream point =
      FromHex("000000000000F03F 0000000000000040 0000000000000840 FFFFFFFF 00000000");
  const Stream uvPoint =
      FromHex("0000000000000000 0000000000000000 0000000000000000 00000000 01000000");
  // The stream order differs from the struct's: u 0.25 and v 0.75 come first and the map index 2
  // last.
  const Stream uv = FromHex("000000000000D03F 000000000000E83F 02000000");
  // Count 2, then a presence byte per name. The absent name ends there; the present one goes on
  // with its length 2 and its 16-bit units, low byte first.
  const Stream names = FromHex("02000000 00 01 02000000 6100 6200");
  // The character E9 becomes the 16-bit unit FFE9, its upper half filled from the top bit, so the
  // bytes are E9 FF and not E9 00.
  const Stream e9 = FromHex("01000000 01 01000000 E9FF");
  struct Row {
    const char* what;
    std::function<void(Nurbs&)> build;
    Stream bytes;
  };
  const Row rows[] = {
      {"empty model", [](Nurbs&) {}, Stream(20, 0)},
      {"point (1, 2, 3)", [](Nurbs& m) { m.points.points.Add(Pnt<double>::New(1, 2, 3)); },
       Cat({FromHex("01000000"), point, zero4, zero4, zero4, zero4})},
      {"UV entry of map 2",
       [](Nurbs& m) {
         m.points.points.Add(Pnt<double>::New(0, 0, 0));
         // The point's range has to be set together with the entry, because both are stored and
         // the reader checks the range against the number of entries.
         m.points.points[0].firstUv = 0;
         m.points.points[0].uvCount = 1;
         m.points.uvs.Add(PntUv<double>{2, 0.25, 0.75});
       },
       Cat({FromHex("01000000"), uvPoint, FromHex("01000000"), uv, zero4, zero4, zero4})},
      {"names [absent, ab]",
       [](Nurbs& m) {
         m.uvMapNames.Append(nullptr);
         m.uvMapNames.Append(modelfix::Name("ab"));
       },
       Cat({zero4, zero4, zero4, names, zero4})},
      {"the byte E9", [](Nurbs& m) { m.materialNames.Append(modelfix::Name("\xE9")); },
       Cat({zero4, zero4, zero4, zero4, e9})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Nurbs m;
    r.build(m);
    EXPECT_EQ(Written(m), r.bytes);
    Nurbs back;
    ASSERT_TRUE(ReadInto(back, r.bytes, 2027));
    // Writing the model just read shows a stored field that the reader lost or changed, without
    // comparing the fields one by one.
    EXPECT_EQ(Written(back), r.bytes);
  }
  Nurbs back;
  ASSERT_TRUE(ReadInto(back, Cat({zero4, zero4, zero4, zero4, e9}), 2027));
  // Equal bytes do not show what the text looks like in memory. The cast matters where char is
  // signed: the character would otherwise compare as -23.
  EXPECT_EQ(static_cast<unsigned char>(back.materialNames[0]->GetText()[0]), 0xE9);
}

TEST(ModelStream, RoundTripKeepsEveryTableAndRewritesTheSameBytes) {
  auto source = modelfix::AllKinds();
  std::vector<std::int32_t> kinds;
  for (const Element* e : source->elements) kinds.push_back(e->GetTypeId());
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{1, 2, 2, 4, 3, 5, 6}));
  // State, origin and srcI get values that a read does not produce. They are not stored, so the
  // checks below expect state 2, origin -1 and srcI equal to the element's index instead.
  source->points.points[2].state = -1;
  source->points.points[2].origin = 5;
  for (Element* e : source->elements) e->srcI = 9;
  const Stream bytes = Written(*source);
  Nurbs back;
  ASSERT_TRUE(ReadInto(back, bytes, 2027));
  ASSERT_EQ(back.points.GetCount(), source->points.GetCount());
  for (std::int32_t i = 0; i < back.points.GetCount(); ++i) {
    const Pnt<double>& a = back.points.points[i];
    const Pnt<double>& b = source->points.points[i];
    // Exact comparison is right here, because a double travels as its eight bytes and nothing
    // rounds it.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.firstUv, b.firstUv);
    EXPECT_EQ(a.uvCount, b.uvCount);
    EXPECT_EQ(a.state, 2);
    EXPECT_EQ(a.origin, -1);
    EXPECT_EQ(a.firstTopo, -1);
    EXPECT_EQ(a.topoCount, 0);
  }
  ASSERT_EQ(back.points.uvs.GetCount(), source->points.uvs.GetCount());
  for (std::int32_t i = 0; i < back.points.uvs.GetCount(); ++i) {
    EXPECT_EQ(back.points.uvs[i].map, source->points.uvs[i].map);
    EXPECT_EQ(back.points.uvs[i].u, source->points.uvs[i].u);
    EXPECT_EQ(back.points.uvs[i].v, source->points.uvs[i].v);
  }
  // The incidence table is not part of the stream. After a read it is empty and the points have no
  // range in it, so code that needs it must build it first.
  EXPECT_EQ(back.points.topo.GetCount(), 0);
  ASSERT_EQ(back.elements.GetCount(), source->elements.GetCount());
  for (std::int32_t i = 0; i < back.elements.GetCount(); ++i) {
    const Element& e = *back.elements[i];
    EXPECT_EQ(e.GetTypeId(), source->elements[i]->GetTypeId());
    EXPECT_TRUE(e.IsEqual(*source->elements[i]));
    EXPECT_EQ(e.attr, source->elements[i]->attr);
    EXPECT_EQ(e.srcI, i);
    // An element points back to the model that holds it, so the read has to set this link to the
    // new model.
    EXPECT_EQ(e.nurbs, &back);
  }
  ASSERT_EQ(back.uvMapNames.GetCount(), 3);
  EXPECT_STREQ(back.uvMapNames[0]->GetText(), "uvA");
  EXPECT_EQ(back.uvMapNames[1], nullptr);
  EXPECT_STREQ(back.uvMapNames[2]->GetText(), "uvC");
  ASSERT_EQ(back.materialNames.GetCount(), 2);
  EXPECT_EQ(back.materialNames[0], nullptr);
  EXPECT_STREQ(back.materialNames[1]->GetText(), "steel");
  // Index 1 survives because there are two material names. Had it reached the name count, the
  // reader would have reset the index of all the elements.
  EXPECT_EQ(back.elements[0]->matI, 1);
  EXPECT_EQ(Written(back), bytes);
}

// A stream of three points without UV entries and the given elements, each
// a triangle over points 0, 1, 2 with material index and attribute, then the
// names.
struct Tri {
  std::int32_t type, matI, attr;
};
// The stream carries no version of its own, so the caller must pair withAttr with a version whose
// layout has the attribute field, or the fields after it shift by four bytes.
Stream Assemble(const std::vector<Tri>& tris, bool withAttr, std::int32_t materialNames) {
  Bytes b;
  b.I32(3);
  for (int i = 0; i < 3; ++i) b.F64(i).F64(0).F64(0).I32(-1).I32(0);
  b.I32(0).I32(static_cast<std::int32_t>(tris.size()));
  for (const Tri& t : tris) {
    b.I32(t.type).I32(t.matI);
    if (withAttr) b.I32(t.attr);
    for (int c = 0; c < 3; ++c) b.Ref(c);
  }
  b.I32(0).I32(materialNames);
  // A zero byte is an absent name. The material rule looks at the number of names, so no text is
  // needed.
  for (int i = 0; i < materialNames; ++i) b.data.push_back(0);
  return b.data;
}

TEST(ModelStream, ReaderRules) {
  struct Row {
    const char* what;
    Stream bytes;
    double version;
    bool ok;
    std::vector<std::int32_t> matI, attr;  // per element left in the model
  };
  // The attribute field starts above version 2018.49 and no later than 2018.494; without it the
  // attribute is -1. An index at or past the name count clears the index of all elements: with one
  // name, indices 0 and 1 both become -1. A negative index is replaced for its own element alone.
  const Row rows[] = {
      {"2018.49 has no attribute", Assemble({{2, 0, 4}}, false, 1), 2018.49, true, {0}, {-1}},
      {"2018.494 reads it", Assemble({{2, 0, 4}}, true, 1), 2018.494, true, {0}, {4}},
      {"index 1 with one name drops all",
       Assemble({{2, 0, 1}, {2, 1, 1}}, true, 1),
       2027,
       true,
       {-1, -1},
       {1, 1}},
      {"index -5 becomes -1 alone",
       Assemble({{2, -5, 1}, {2, 0, 1}}, true, 1),
       2027,
       true,
       {-1, 0},
       {1, 1}},
      {"type 8 keeps the earlier",
       Assemble({{2, 0, 1}, {8, 0, 1}}, true, 1),
       2027,
       false,
       {0},
       {1}},
      {"type 7 on a triangle body keeps the earlier",
       Assemble({{2, 0, 1}, {7, 0, 1}}, true, 1),
       2027,
       false,
       {0},
       {1}},
      {"type 0", Assemble({{0, 0, 1}}, true, 1), 2027, false, {}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Nurbs m;
    EXPECT_EQ(ReadInto(m, r.bytes, r.version), r.ok);
    // A failed read keeps the elements completed before the bad one, so failing rows are checked
    // too. Type 8 in second place leaves one element, type 0 in first place leaves none.
    ASSERT_EQ(m.elements.GetCount(), static_cast<std::int32_t>(r.matI.size()));
    for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) {
      EXPECT_EQ(m.elements[i]->matI, r.matI[i]);
      EXPECT_EQ(m.elements[i]->attr, r.attr[i]);
    }
  }
}

TEST(ModelStream, CountsAndRangesOutsideTheBytesFailBeforeAllocating) {
  const Stream point = Bytes().F64(1).F64(2).F64(3).I32(-1).I32(0).data;
  struct Row {
    const char* what;
    Stream bytes;
  };
  // "N one past the bytes" claims two points, which take 64 bytes, while 32 + 8 and the 12 zero
  // bytes added below make 52. "UV range overflowing" starts at 2147483647 with count 2: a sum in
  // signed 32 bits could wrap to a negative end and pass as being below the entry count.
  const Row rows[] = {
      {"N -1", Bytes().I32(-1).I32(0).I32(0).I32(0).I32(0).data},
      {"N max", Bytes().I32(0x7FFFFFFF).I32(0).I32(0).I32(0).I32(0).data},
      {"M -1", Bytes().I32(0).I32(-1).I32(0).I32(0).I32(0).data},
      {"M max", Bytes().I32(0).I32(0x7FFFFFFF).I32(0).I32(0).I32(0).data},
      {"E -1", Bytes().I32(0).I32(0).I32(-1).I32(0).I32(0).data},
      {"E max", Bytes().I32(0).I32(0).I32(0x7FFFFFFF).I32(0).I32(0).data},
      {"N one past the bytes", Cat({Bytes().I32(2).data, point, Bytes().I32(0).I32(0).data})},
      // A count the heap could serve: only the check against the bytes left
      // keeps it from being reserved.
      {"N far past the bytes", Cat({Bytes().I32(100000).data, point, Bytes().I32(0).I32(0).data})},
      {"UV range past M",
       Bytes().I32(1).F64(0).F64(0).F64(0).I32(0).I32(2).I32(1).F64(0).F64(0).I32(0).data},
      {"UV range overflowing",
       Bytes().I32(1).F64(0).F64(0).F64(0).I32(0x7FFFFFFF).I32(2).I32(1).F64(0).F64(0).I32(0).data},
      {"negative UV count", Bytes().I32(1).F64(0).F64(0).F64(0).I32(0).I32(-1).I32(0).data},
      {"UV range from -1",
       Bytes().I32(1).F64(0).F64(0).F64(0).I32(-1).I32(1).I32(1).F64(0).F64(0).I32(0).data},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Stream bytes = r.bytes;
    for (int i = 0; i < 3; ++i) bytes.insert(bytes.end(), 4, 0);  // E and names, if reached
    Nurbs m;
    EXPECT_FALSE(ReadInto(m, bytes, 2027));
    // Capacity is tested because a reservation leaves the count at zero. The limits leave room for
    // the one point and the one UV entry that some rows hold, but not for a claimed 100000.
    EXPECT_LE(m.points.points.GetCapacity(), 2);
    EXPECT_LE(m.points.uvs.GetCapacity(), 1);
    EXPECT_LE(m.elements.GetCount(), 0);
  }
}

TEST(ModelStream, ReadsOnlyIntoAnEmptyModel) {
  const Stream bytes = Written(*modelfix::AllKinds());
  // Each fill touches a single table, so a reader that looks at just some of the five before it
  // starts would fail one of these rows.
  const std::function<void(Nurbs&)> fills[] = {
      [](Nurbs& m) { m.points.points.Add(Pnt<double>::New(1, 1, 1)); },
      [](Nurbs& m) {
        m.points.uvs.Add(PntUv<double>{0, 0, 0});
      },
      [](Nurbs& m) {
        m.elements.Append(trifix::FreeTri(&m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).release());
      },
      [](Nurbs& m) { m.uvMapNames.Append(nullptr); },
      [](Nurbs& m) { m.materialNames.Append(modelfix::Name("x")); },
  };
  for (const auto& fill : fills) {
    Nurbs m;
    fill(m);
    const Stream before = Written(m);
    EXPECT_FALSE(ReadInto(m, bytes, 2027));
    // The refusal must come before the first change, so the model still writes the bytes it wrote
    // before the attempt.
    EXPECT_EQ(Written(m), before);
  }
}

TEST(ModelStream, EveryProperPrefixFails) {
  const Stream bytes = Written(*modelfix::AllKinds());
  ASSERT_GT(bytes.size(), 20u);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Nurbs m;
    // The loop runs up to one byte short of the whole stream, so no field at the end is optional:
    // losing even the last byte must be reported.
    EXPECT_FALSE(ReadInto(m, Stream(bytes.begin(), bytes.begin() + n), 2027)) << n;
  }
}

}  // namespace
