#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/TagInt.h"
#include "cell/StreamBytes.h"
#include "cell/TestCells.h"
#include "support/RegistryRows.h"
#include "support/TestCsTool.h"
#include "tools/ContNetPnt.h"
#include "tools/NetPnt.h"

namespace {

constexpr std::uint64_t kVec3DCellId = 0xC193BDB14CCBE346ull;
constexpr std::uint64_t kDblCellId = 0x8A5AC86916B5E1E4ull;
constexpr std::uint64_t kDistCellId = 0xC192119123276A27ull;
// Lengths are written with the unit scale of the run: 1 in the tests.
constexpr double kUnitScale = 1.0;

StreamBytes Vec(double x, double y, double z) { return StreamBytes().F64(x).F64(y).F64(z); }

// One point's body typed field by field: exchange vector, then the four
// member entries.
StreamBytes PointBody(const Vec3<double>& exchange, const Vec3<double>& pos, double weight,
                      double radius) {
  StreamBytes s;
  s.F64(exchange.x).F64(exchange.y).F64(exchange.z).I32(4);
  s.Entry("Pos", kVec3DCellId, Vec(pos.x, pos.y, pos.z));
  s.Entry("Norm", kVec3DCellId, Vec(0, 0, 0));
  s.Entry("Weight", kDblCellId, StreamBytes().F64(weight));
  s.Entry("Radius", kDistCellId, StreamBytes().F64(radius).F64(kUnitScale));
  return s;
}

// A list of three entries: a point, an empty entry, a point.
StreamBytes ListBytes() {
  StreamBytes s;
  s.I32(3);
  s.U8(1).Append(PointBody({7, 8, 9}, {1, 2, 3}, 0.5, 0.25));
  s.U8(0);
  s.U8(1).Append(PointBody({0, 0, 0}, {-4, 5.5, 0}, 1.0, 0));
  return s;
}

void FillList(ContNetPnt& list) {
  auto* a = new NetPnt;
  a->point = {7, 8, 9};
  a->SetPos({1, 2, 3});
  a->SetWeight(0.5);
  a->SetRadius(0.25);
  ASSERT_TRUE(list.InsertPoint(a, 0));
  ASSERT_TRUE(list.InsertPoint(nullptr, 1));
  auto* c = new NetPnt;
  c->SetPos({-4, 5.5, 0});
  ASSERT_TRUE(list.InsertPoint(c, 2));
}

void ExpectFirstPoint(const NetPnt* p) {
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->point, (Vec3<double>{7, 8, 9}));
  EXPECT_EQ(p->GetPos(), (Vec3<double>{1, 2, 3}));
  EXPECT_EQ(p->GetWeight(), 0.5);
  EXPECT_EQ(p->GetRadius(), 0.25);
  EXPECT_EQ(p->GetTool(), nullptr);
}

TEST(ChainPoints, ListWritesTypedBytesAndReadsThemBack) {
  ContNetPnt list;
  FillList(list);
  const std::vector<std::uint8_t> expected = ListBytes().data;
  EXPECT_EQ(Hex(WriteCell(list)), Hex(expected));

  ContNetPnt read;
  ASSERT_TRUE(ReadCell(read, expected, 2027.0, 64));
  ASSERT_EQ(read.GetCount(), 3);
  ExpectFirstPoint(read.GetPoint(0));
  EXPECT_EQ(read.GetPoint(1), nullptr);
  ASSERT_NE(read.GetPoint(2), nullptr);
  EXPECT_EQ(read.GetPoint(2)->GetPos(), (Vec3<double>{-4, 5.5, 0}));
  EXPECT_EQ(read.GetPoint(2)->GetWeight(), 1.0);
  EXPECT_TRUE(read.IsEqual(list));
  EXPECT_EQ(Hex(WriteCell(read)), Hex(expected));
}

// Counts the bytes cannot back fail before any point is read; a count that
// fits but runs short fails keeping what was read.
TEST(ChainPoints, BadCountsFailKeepingThePointsRead) {
  struct Row {
    const char* what;
    std::int32_t count;
    std::int32_t kept;
  } rows[] = {
      {"negative", -1, 0},
      {"past the bytes left", 1 << 20, 0},
      {"one more than written", 4, 3},
  };
  for (const Row& row : rows) {
    StreamBytes s = ListBytes();
    std::memcpy(s.data.data(), &row.count, sizeof row.count);
    ContNetPnt read;
    auto* stale = new NetPnt;
    read.InsertPoint(stale, 0);
    EXPECT_FALSE(ReadCell(read, s.data, 2027.0)) << row.what;
    EXPECT_EQ(read.GetCount(), row.kept) << row.what;
    if (row.kept > 0) ExpectFirstPoint(read.GetPoint(0));
  }
}

// Every cut of a valid list fails; the points wholly read before the cut
// stay, in order, and the one being read is kept as far as it got.
TEST(ChainPoints, EveryTruncationFailsKeepingThePointsRead) {
  const std::vector<std::uint8_t> full = ListBytes().data;
  const std::size_t firstEnd = 4 + 1 + PointBody({7, 8, 9}, {1, 2, 3}, 0.5, 0.25).data.size();
  for (std::size_t n = 0; n < full.size(); ++n) {
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
    ContNetPnt read;
    EXPECT_FALSE(ReadCell(read, cut, 2027.0, 16)) << n;
    if (n < 5) {
      EXPECT_EQ(read.GetCount(), 0) << n;
    } else if (n >= firstEnd) {
      ASSERT_GE(read.GetCount(), 1) << n;
      ExpectFirstPoint(read.GetPoint(0));
      if (n > firstEnd) {
        ASSERT_GE(read.GetCount(), 2) << n;
        EXPECT_EQ(read.GetPoint(1), nullptr) << n;
      }
    }
    // What a failed read keeps still writes a list that reads back.
    const std::vector<std::uint8_t> again = WriteCell(read);
    ContNetPnt copy;
    EXPECT_TRUE(ReadCell(copy, again, 2027.0)) << n;
    EXPECT_EQ(Hex(WriteCell(copy)), Hex(again)) << n;
  }
}

TEST(ChainPoints, RegistryNamesAndParents) {
  ExpectRegistryRows({
      {"NetPnt", 0x98EE43D227981640ull, 0xE473959E9D44A400ull},
      {"ContNetPnt", 0x46B34CDC95FB0BA1ull, 0x3C9B5C209794D713ull},
  });
  EXPECT_EQ(NetPnt::kClassId, 0x98EE43D227981640ull);
  EXPECT_EQ(ContNetPnt::kClassId, 0x46B34CDC95FB0BA1ull);
  NetPnt p;
  EXPECT_EQ(p.GetMemberCount(), 4);
  EXPECT_EQ(p.GetWeight(), 1.0);
}

// A copy clones every point (the empty entry stays empty), parents the
// clones to the new list and marks it changed.
TEST(ChainPoints, CopyClonesPointsUnderTheNewList) {
  ContNetPnt list;
  FillList(list);
  ContNetPnt copy;
  copy.InsertPoint(new NetPnt, 0);
  copy.ClearChangedRec();
  copy.CopyFrom(list);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_NE(copy.GetPoint(0), list.GetPoint(0));
  ExpectFirstPoint(copy.GetPoint(0));
  EXPECT_EQ(copy.GetPoint(1), nullptr);
  EXPECT_EQ(copy.GetPoint(0)->GetParent(), &copy);
  EXPECT_TRUE(copy.IsChanged());
  EXPECT_TRUE(copy.IsEqual(list));
  EXPECT_EQ(Hex(WriteCell(copy)), Hex(WriteCell(list)));
}

// Inserting grows a full list by 16 entries; deleting moves the later
// entries up.
TEST(ChainPoints, InsertGrowsBySixteenAndDeleteClosesTheGap) {
  ContNetPnt list;
  for (int i = 0; i < 17; ++i) {
    auto* p = new NetPnt;
    p->SetPos({static_cast<double>(i), 0, 0});
    ASSERT_TRUE(list.InsertPoint(p, list.GetCount()));
  }
  EXPECT_FALSE(list.InsertPoint(new NetPnt, 99));
  EXPECT_EQ(list.GetCount(), 17);
  EXPECT_EQ(list.GetCapacity(), 32);
  list.DeletePoint(3);
  ASSERT_EQ(list.GetCount(), 16);
  EXPECT_EQ(list.GetPoint(3)->GetPos().x, 4.0);
  EXPECT_EQ(list.GetPoint(0)->GetParent(), &list);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

// Transfer between tools on different planes goes through an unbound point
// and keeps the world position.
TEST(ChainPoints, TransferThroughUnboundPointKeepsWorldPosition) {
  TestCsTool a;
  TestCsTool b;
  a.WorkUcs().SetFrame(CSys<double>({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0}), 6);
  b.WorkUcs().SetFrame(CSys<double>({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, -5, 2}), 6);
  NetPnt source(a, {11, 2, 3});
  EXPECT_EQ(source.GetPos(), (Vec3<double>{1, 2, 3}));
  NetPnt carrier;
  carrier.ProcessObj(&source);
  EXPECT_EQ(carrier.point, (Vec3<double>{11, 2, 3}));
  EXPECT_EQ(carrier.GetPos(), (Vec3<double>{0, 0, 0}));
  NetPnt target;
  target.BindTool(b);
  target.ProcessObj(&carrier);
  EXPECT_EQ(target.WorldPos(), (Vec3<double>{11, 2, 3}));
  EXPECT_EQ(target.GetPos(), (Vec3<double>{7, 1, 11}));
  // Neither end on a set plane: nothing moves.
  TestCsTool unset;
  NetPnt idle;
  idle.BindTool(unset);
  idle.ProcessObj(&carrier);
  EXPECT_EQ(idle.GetPos(), (Vec3<double>{0, 0, 0}));
}

}  // namespace

namespace {

// A drawing tool with the members a chain point talks to.
class ChainHostTool : public TestCsTool {
 public:
  ChainHostTool() {
    AddMember(ucsChain, "UcsChain", new BoolCell(true));
    AddMember(radius, "Radius", new DblCell(0.0));
    AddMember(valType, "ToolValType", new ValType);
    WorkUcs().SetFrame(CSys<double>({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 5, 0}), 6);
  }
  void SetType(std::int32_t type) {
    auto* vt = static_cast<ValType*>(valType->EditValue());
    EditTagInt(*vt->GetMember(ValType::kType), type);
  }
  double Radius() const { return static_cast<const DblCell*>(radius->GetValue())->value; }

  Tag* ucsChain = nullptr;
  Tag* radius = nullptr;
  Tag* valType = nullptr;
};

// A read point has no handle until bound; the hook then makes it at
// world("Pos"). A later "Pos" change moves the handle but not its drag start.
TEST(ChainPoints, BoundPointMakesItsHandleAndFollowsPos) {
  ChainHostTool tool;
  ContNetPnt list;
  ASSERT_TRUE(ReadCell(list, ListBytes().data, 2027.0));
  NetPnt* p = list.GetPoint(0);
  ASSERT_NE(p, nullptr);
  list.ClearChangedRec();
  EXPECT_EQ(p->GetHandle(), nullptr);
  p->BindTool(tool);
  list.ClearChangedRec();
  ASSERT_NE(p->GetHandle(), nullptr);
  // Plane X = world Y, plane Y = world -X, origin (5, 5, 0): local (1, 2, 3)
  // is world (3, 6, 3).
  EXPECT_EQ(p->GetHandle()->GetPos(), (Vec3<double>{3, 6, 3}));
  EXPECT_EQ(p->GetHandle()->priority, 1);
  EXPECT_NE(dynamic_cast<CsHnd*>(p->GetHandle()), nullptr);
  p->SetPos({0, 0, 0});
  list.ClearChangedRec();
  EXPECT_EQ(p->GetHandle()->position, (Vec3<double>{5, 5, 0}));
  EXPECT_EQ(p->GetHandle()->basePosition, (Vec3<double>{3, 6, 3}));
  EXPECT_FALSE(p->IsChanged());
}

// The tool's value type picks what the handle edits; a changed point radius
// reaches the tool and the next new point as the same raw number at any
// unit scale.
TEST(ChainPoints, HandleValueAndRadiusFollowTheTool) {
  for (const double scale : {1.0, 0.01}) {
    ScopedOsSys units(scale);
    ChainHostTool tool;
    ContNetPnt list;
    auto* p = new NetPnt(tool, {5, 5, 0});
    ASSERT_TRUE(list.InsertPoint(p, 0));
    tool.SetType(0);
    list.ClearChangedRec();
    double v = -1;
    ASSERT_TRUE(p->GetHandle()->GetValue(v)) << scale;
    EXPECT_EQ(v, 1.0) << scale;
    // The tool's radius is still marked from its construction: the value
    // typed at the point must win.
    tool.SetType(1);
    p->SetRadius(0.0123);
    list.ClearChangedRec();
    ASSERT_TRUE(p->GetHandle()->GetValue(v)) << scale;
    EXPECT_EQ(v, 0.0123) << scale;
    EXPECT_EQ(tool.Radius(), 0.0123) << scale;
    NetPnt next(tool, {0, 0, 0});
    EXPECT_EQ(next.GetRadius(), 0.0123) << scale;
  }
}

}  // namespace
