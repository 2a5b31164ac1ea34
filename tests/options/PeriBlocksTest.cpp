// The display, approximation, patch, loft and shape option blocks: member
// tables typed from their definitions, nesting, reset, the stream form and
// stored enumeration values outside their items.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "options/OptionEnums.h"
#include "options/OptionHolder.h"

namespace {

// One member: name, value class, default (an item for an enumeration), and
// the item count of an enumeration or the member count of a nested block.
struct Expect {
  const char* name;
  const char* valueClass;
  double def;
  std::int32_t count;
};

struct BlockRow {
  const char* name;
  double since;
  std::vector<Expect> members;
};

const std::vector<BlockRow>& Rows() {
  static const std::vector<BlockRow> rows = {
      {"AproxOpt",
       0.0,
       {{"Type", "ec_IterTestType", 0, 7},
        {"SrcPntGeomType", "ec_IterSrcPntGeomType", 1, 3},
        {"SrcPntTransfType", "ec_IterSrcPntTransfType", 1, 3},
        {"SrcPntNoiseType", "ec_IterSrcPntNoiseType", 6, 7},
        {"NoisePntCount", "IntCell", 16, 0},
        {"NoisePntDist", "IntCell", 0, 0},
        {"NoisePntDist1K", "IntCell", 0, 0},
        {"NoisePntDist1M", "IntCell", 0, 0},
        {"NoisePntDist1G", "IntCell", 0, 0},
        {"ShowSrcPnt", "IntCell", 0, 0},
        {"ShowSrcPntId", "IntCell", 0, 0},
        {"Single", "IntCell", 0, 0},
        {"SingleSrcId", "IntCell", 0, 0},
        {"SingleBBTreeId", "IntCell", 0, 0},
        {"SingleRangeId", "IntCell", 0, 0},
        {"SingleShowChord", "IntCell", 0, 0},
        {"SingleShowOBB", "IntCell", 0, 0},
        {"MaxIterCnt", "IntCell", 0, 0},
        {"ShowFootPnt", "IntCell", 0, 0},
        {"ShowFootPntId", "IntCell", 0, 0},
        {"ShowBBTree", "IntCell", 0, 0},
        {"BBTreeLevel", "IntCell", 1, 0},
        {"DrawMultiply", "IntCell", 1, 0}}},
      {"DebugNurbsOpt",
       0.0,
       {{"SegFlagId", "IntCell", 1, 0},
        {"ShowCurvAnglDer", "IntCell", 0, 0},
        {"CurvType", "ec_DebugCurvType", 0, 7},
        {"Axis", "IntCell", 0, 0},
        {"SampleCnt", "IntCell", 64, 0},
        {"CosDer", "IntCell", 0, 0},
        {"Numerical", "IntCell", 0, 0},
        {"Mag0", "DblCell", 500.0, 0},
        {"Mag1", "DblCell", 100.0, 0},
        {"Mag2", "DblCell", 100.0, 0},
        {"Mag3", "DblCell", 100.0, 0},
        {"Mag4", "DblCell", 100.0, 0},
        {"Mag5", "DblCell", 100.0, 0},
        {"Mag6", "DblCell", 100.0, 0},
        {"ShowIterTests", "IntCell", 0, 0},
        {"Iter", "AproxOpt", 0, 23}}},
      {"NurbsObjOpt",
       0.0,
       {{"NGon", "IntCell", 1, 0},
        {"Axis", "IntCell", 1, 0},
        {"Phong", "IntCell", 1, 0},
        {"PhongLimit", "IntCell", 1, 0},
        {"PhongAngle", "DblCell", 0.2617993877991494, 0},
        {"ShowAnalyze", "IntCell", 1, 0},
        {"ShowDebug", "IntCell", 0, 0},
        {"DebugOpt", "DebugNurbsOpt", 0, 16}}},
      {"FlatPatchOpt",
       2018.0,
       {{"Holes", "IntCell", 0, 0},
        {"Axis", "IntCell", 1, 0},
        {"ShowIndex", "IntCell", 1, 0},
        {"RemCur", "IntCell", 0, 0}}},
      {"PatchOpt",
       2020.0,
       {{"Closed", "IntCell", 0, 0},
        {"Mode", "ec_UvMode", 0, 2},
        {"CurSeg", "IntCell", 1, 0},
        {"SurfEdg", "IntCell", 1, 0},
        {"OpenEdg", "IntCell", 0, 0},
        {"RemCur", "IntCell", 0, 0},
        {"ShowIndex", "IntCell", 1, 0},
        {"ShowOrient", "IntCell", 1, 0}}},
      {"TerPatchOpt",
       0.0,
       {{"Mode", "ec_TerProjMode", 1, 2},
        {"CountU", "IntCell", 3, 0},
        {"CountV", "IntCell", 3, 0},
        {"ShowPnt", "IntCell", 0, 0},
        {"ShowIso", "IntCell", 0, 0}}},
      {"QuadsPatchOpt", 0.0, {{"ShowQuadGSur", "IntCell", 1, 0}}},
      {"LoftRailOpt", 2020.0, {{"LoftDiv", "IntCell", 4, 0}, {"Align", "ec_AlignRailTo", 0, 3}}},
      {"LoftShapeOpt",
       2020.0,
       {{"ScaleStart", "DblCell", 1.0, 0},
        {"ScaleEnd", "DblCell", 1.0, 0},
        {"AngleStart", "DblCell", 0.0, 0},
        {"AngleEnd", "DblCell", 0.0, 0},
        {"CapEnds", "IntCell", 1, 0}}},
      {"Shape1dOpt",
       2020.0,
       {{"ShapeDiv", "IntCell", 4, 0},
        {"Prim", "e_Shape1dType", 1, 3},
        {"SlopeA", "DblCell", std::numbers::pi / 4, 0},
        {"SlopeB", "DblCell", std::numbers::pi / 2, 0},
        {"Multiply", "IntCell", 1, 0},
        {"InvertOrient", "IntCell", 0, 0},
        {"InvertDepth", "IntCell", 0, 0},
        {"AbsRel", "IntCell", 1, 0},
        {"Offset", "DblCell", 0.0, 0},
        {"Scale", "DblCell", 1.0, 0}}},
      {"Shape2dOpt",
       2020.0,
       {{"ShapeDiv", "IntCell", 2, 0},
        {"Type", "ec_ProfPrim", 0, 2},
        {"Size", "DblCell", 10.0, 0},
        {"PivotX", "DblCell", 0.0, 0},
        {"PivotY", "DblCell", 0.0, 0}}},
  };
  return rows;
}

const BlockRow* RowOf(const std::string& name) {
  for (const BlockRow& row : Rows())
    if (name == row.name) return &row;
  return nullptr;
}

std::unique_ptr<HCell> Make(const char* name) {
  Cell* made = ClassRegistry::Create(TestCrc64We(name));
  if (made == nullptr || !ClassRegistry::IsKindOf(made->ClassId(), HCell::kClassId)) {
    delete made;
    return nullptr;
  }
  return std::unique_ptr<HCell>(static_cast<HCell*>(made));
}

// Every member of the block, nested blocks included, against its row.
void ExpectDefaults(const HCell& block, const BlockRow& row, const std::string& path = "") {
  ASSERT_EQ(block.GetMemberCount(), static_cast<std::int32_t>(row.members.size())) << path;
  for (std::size_t i = 0; i < row.members.size(); ++i) {
    const Expect& m = row.members[i];
    const std::string at = path + m.name;
    const Tag* tag = block.GetPersistentMember(static_cast<std::int32_t>(i));
    ASSERT_NE(tag, nullptr) << at;
    EXPECT_STREQ(tag->GetName().GetText(), m.name) << path << i;
    const Cell* value = tag->GetValue();
    ASSERT_NE(value, nullptr) << at;
    ASSERT_EQ(value->ClassId(), TestCrc64We(m.valueClass)) << at;
    const std::string cls = m.valueClass;
    if (cls == "IntCell") {
      EXPECT_EQ(static_cast<const IntCell*>(value)->value, static_cast<std::int32_t>(m.def)) << at;
    } else if (cls == "DblCell") {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<const DblCell*>(value)->value),
                std::bit_cast<std::uint64_t>(m.def))
          << at;
    } else if (const BlockRow* nested = RowOf(cls)) {
      const auto& inner = static_cast<const HCell&>(*value);
      EXPECT_EQ(inner.GetMemberCount(), m.count) << at;
      ExpectDefaults(inner, *nested, at + "/");
    } else {
      ASSERT_TRUE(ClassRegistry::IsKindOf(value->ClassId(), EnumICell::kClassId)) << at;
      const auto& e = static_cast<const EnumICell&>(*value);
      EXPECT_EQ(e.ItemCount(), m.count) << at;
      EXPECT_EQ(e.Get(), static_cast<std::int32_t>(m.def)) << at;
    }
  }
}

// Every tag of a block and of the blocks nested in it.
void CollectTags(const HCell& block, std::vector<const Tag*>& tags) {
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    const Tag* tag = block.GetPersistentMember(i);
    tags.push_back(tag);
    const Cell* value = tag->GetValue();
    if (ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId))
      CollectTags(static_cast<const HCell&>(*value), tags);
  }
}

bool AllTagsChanged(const HCell& block, bool changed) {
  std::vector<const Tag*> tags;
  CollectTags(block, tags);
  return std::all_of(tags.begin(), tags.end(),
                     [&](const Tag* t) { return t->IsChanged() == changed; });
}

TEST(PeriBlocks, MadeByClassIdWithTheirNamesClassesAndDefaults) {
  for (const BlockRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> block = Make(row.name);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->ClassName(), row.name);
    EXPECT_EQ(block->ClassId(), TestCrc64We(row.name));
    EXPECT_EQ(block->ParentClassId(), TestCrc64We("HCell"));
    EXPECT_EQ(block->SinceVersion(), row.since);
    ExpectDefaults(*block, *RowOf(row.name));

    EXPECT_TRUE(block->IsChanged());
    EXPECT_TRUE(AllTagsChanged(*block, true));
    block->ClearChangedRec();
    EXPECT_FALSE(block->IsChanged());
    EXPECT_TRUE(AllTagsChanged(*block, false));
  }
}

TEST(PeriBlocks, ObjectDisplayNestsDebugWhichNestsApproximation) {
  NurbsObjOpt obj;
  ASSERT_EQ(obj.GetMemberCount(), 8);
  auto* debug = obj.MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt);
  ASSERT_NE(debug, nullptr);
  ASSERT_EQ(debug->GetMemberCount(), 16);
  auto* iter = debug->MemberValue<AproxOpt>(DebugNurbsOpt::kIter);
  ASSERT_NE(iter, nullptr);
  ASSERT_EQ(iter->GetMemberCount(), 23);
  EXPECT_EQ(debug->GetParent(), obj.MemberTag(NurbsObjOpt::kDebugOpt));
  EXPECT_EQ(iter->GetParent(), debug->MemberTag(DebugNurbsOpt::kIter));
  EXPECT_FALSE(obj.HasParentLink());

  // A change at the bottom runs up every level, and nothing beside it.
  obj.ClearChangedRec();
  iter->MemberTag(4)->SetChanged();
  EXPECT_TRUE(iter->IsChanged());
  EXPECT_TRUE(debug->MemberTag(DebugNurbsOpt::kIter)->IsChanged());
  EXPECT_TRUE(debug->IsChanged());
  EXPECT_TRUE(obj.MemberTag(NurbsObjOpt::kDebugOpt)->IsChanged());
  EXPECT_TRUE(obj.IsChanged());
  EXPECT_FALSE(obj.MemberTag(0)->IsChanged());
  EXPECT_FALSE(debug->MemberTag(0)->IsChanged());
  EXPECT_FALSE(iter->MemberTag(3)->IsChanged());

  // Complete blocks take no second set of members, nor a new nested block.
  obj.BuildMembers();
  debug->BuildMembers();
  EXPECT_EQ(obj.GetMemberCount(), 8);
  EXPECT_EQ(obj.MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt), debug);
  EXPECT_EQ(debug->GetMemberCount(), 16);
  EXPECT_EQ(debug->MemberValue<AproxOpt>(DebugNurbsOpt::kIter), iter);
  EXPECT_EQ(iter->GetMemberCount(), 23);
}

TEST(PeriBlocks, ResetRestoresEveryDefaultAndMarksEveryMember) {
  for (const BlockRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> block = Make(row.name);
    ASSERT_NE(block, nullptr);
    const std::unique_ptr<HCell> fresh = Make(row.name);
    SpoilValues(*block);
    ASSERT_FALSE(ValueDiff(*block, *fresh).empty());
    block->ClearChangedRec();

    block->ResetDefaults();
    ExpectDefaults(*block, row);
    EXPECT_EQ(ValueDiff(*block, *fresh), "");
    EXPECT_TRUE(block->IsChanged());
    EXPECT_TRUE(AllTagsChanged(*block, true));
  }
  NurbsObjOpt obj;
  auto& phong = *obj.MemberValue<DblCell>(4);
  phong.Set(1.0);
  obj.ResetDefaults();
  EXPECT_EQ(std::bit_cast<std::uint64_t>(phong.value),
            std::bit_cast<std::uint64_t>(0.2617993877991494));
}

TEST(PeriBlocksStream, EveryBlockTravelsWithItsValues) {
  for (const BlockRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<HCell> block = Make(row.name);
    ASSERT_NE(block, nullptr);
    SpoilValues(*block);
    const std::vector<std::uint8_t> bytes = WriteCell(*block);
    for (double version : {2027.0, 2026.0}) {
      std::unique_ptr<HCell> back = Make(row.name);
      back->ClearChangedRec();
      ASSERT_TRUE(ReadCell(*back, bytes, version, 13)) << version;
      EXPECT_EQ(ValueDiff(*back, *block), "") << version;
      EXPECT_TRUE(back->IsChanged()) << version;
      EXPECT_TRUE(AllTagsChanged(*back, true)) << version;
      EXPECT_EQ(WriteCell(*back), bytes) << version;
    }
  }
}

TEST(PeriBlocksStream, NestedBlocksAreTheValuesOfTheirMembers) {
  NurbsObjOpt obj;
  SpoilValues(obj);
  const auto& debug = *obj.MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt);
  const auto& iter = *debug.MemberValue<AproxOpt>(DebugNurbsOpt::kIter);
  const std::vector<std::uint8_t> bytes = WriteCell(obj);
  const std::vector<std::uint8_t> debugBytes = WriteCell(debug);
  // Each nested block's stream is the body of the last entry of its holder.
  const StreamBytes debugEntry =
      StreamBytes().Entry("DebugOpt", TestCrc64We("DebugNurbsOpt"),
                          StreamBytes().Raw(debugBytes.data(), debugBytes.size()));
  const std::vector<std::uint8_t> iterBytes = WriteCell(iter);
  const StreamBytes iterEntry = StreamBytes().Entry(
      "Iter", TestCrc64We("AproxOpt"), StreamBytes().Raw(iterBytes.data(), iterBytes.size()));
  ASSERT_GE(bytes.size(), debugEntry.data.size());
  EXPECT_TRUE(std::equal(debugEntry.data.begin(), debugEntry.data.end(),
                         bytes.end() - static_cast<std::ptrdiff_t>(debugEntry.data.size())));
  ASSERT_GE(debugBytes.size(), iterEntry.data.size());
  EXPECT_TRUE(std::equal(iterEntry.data.begin(), iterEntry.data.end(),
                         debugBytes.end() - static_cast<std::ptrdiff_t>(iterEntry.data.size())));
}

TEST(PeriBlocksStream, RailOptionsByteForByte) {
  LoftRailOpt rail;
  rail.MemberValue<IntCell>(0)->Set(12);
  *rail.MemberValue<ec_AlignRailTo>(1)->ValuePtr() = 2;
  StreamBytes expected;
  expected.I32(2);
  expected.Entry("LoftDiv", TestCrc64We("IntCell"), StreamBytes().I32(12));
  expected.Entry("Align", TestCrc64We("ec_AlignRailTo"), StreamBytes().I32(2));
  EXPECT_EQ(Hex(WriteCell(rail)), Hex(expected.data));

  LoftRailOpt back;
  ASSERT_TRUE(ReadCell(back, expected.data, 2027.0));
  EXPECT_EQ(back.MemberValue<IntCell>(0)->value, 12);
  EXPECT_EQ(back.MemberValue<ec_AlignRailTo>(1)->Get(), 2);
}

TEST(PeriBlocksStream, StoredItemsOutsideTheRangeAreKeptAsStored) {
  struct Case {
    const char* block;
    std::int32_t at;
    std::int32_t value;
  };
  const Case cases[] = {
      {"Shape1dOpt", 1, -7},   {"Shape2dOpt", 1, 2},  {"AproxOpt", 0, 0x7FFFFFFF},
      {"LoftRailOpt", 1, -1},  {"TerPatchOpt", 0, 5}, {"PatchOpt", 1, -2147483647 - 1},
      {"DebugNurbsOpt", 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    std::unique_ptr<HCell> block = Make(c.block);
    ASSERT_NE(block, nullptr);
    auto* item = static_cast<EnumICell*>(block->GetPersistentMember(c.at)->GetValue());
    *item->ValuePtr() = c.value;
    const std::vector<std::uint8_t> bytes = WriteCell(*block);
    for (double version : {2027.0, 2026.0}) {
      std::unique_ptr<HCell> back = Make(c.block);
      ASSERT_TRUE(ReadCell(*back, bytes, version)) << version;
      EXPECT_EQ(static_cast<EnumICell*>(back->GetPersistentMember(c.at)->GetValue())->Get(),
                c.value)
          << version;
      EXPECT_EQ(ValueDiff(*back, *block), "") << version;
      EXPECT_EQ(WriteCell(*back), bytes) << version;
      back->ResetDefaults();
      ExpectDefaults(*back, *RowOf(c.block));
    }
  }
}

TEST(PeriBlocks, RegisteredAndClonedValueByValue) {
  for (const BlockRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    const ClassEntry* entry = ClassRegistry::Find(TestCrc64We(row.name));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(ClassRegistry::GetName(TestCrc64We(row.name)), row.name);
    EXPECT_TRUE(ClassRegistry::IsKindOf(TestCrc64We(row.name), TestCrc64We("HCell")));
    std::unique_ptr<HCell> block = Make(row.name);
    SpoilValues(*block);
    std::unique_ptr<Cell> clone(CloneCell(block.get()));
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->ClassId(), block->ClassId());
    EXPECT_EQ(ValueDiff(static_cast<const HCell&>(*clone), *block), "");
  }
}

}  // namespace
