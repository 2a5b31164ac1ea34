// The creation, transform and debug tool blocks: member tables typed from
// their definitions, the lengths in the document unit, reset, the stream form,
// the silent orientations and the creation options' wrap links.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cell/DistCell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCells.h"
#include "element/Ucs.h"
#include "element/Wrap.h"
#include "options/ArcToolOpt.h"
#include "options/BlockExpect.h"
#include "options/CircToolOpt.h"
#include "options/CreateNToolOpt.h"
#include "options/DebugOpt.h"
#include "options/ModifyOpt.h"
#include "options/RectToolSize.h"
#include "support/SceneFakes.h"

namespace {

// Each row gives the member's name, class, kind and default, and for an enumeration its number of
// items. Rows stand in member order, because the checks use a row's index as the member's
// position.
const Expect kCreateNTool[] = {
    {"ReCenter", "IntCell", Kind::kInt, 0},
    {"Recognize", "IntCell", Kind::kInt, 1},
    {"CreateMode", "ec_CreateMode", Kind::kEnum, 0, 10},
    {"PntBoolMode", "ec_PntBoolMode", Kind::kEnum, 0, 3},
    {"CurBoolMode", "ec_CurBoolMode", Kind::kEnum, 0, 5},
    {"SurBoolMode", "ec_SurBoolMode", Kind::kEnum, 0, 3},
    {"ShowBBTree", "IntCell", Kind::kInt, 1},
    {"BBTreeLevel", "IntCell", Kind::kInt, 0},
};
// Where two rows share a line, the order runs left to right and then down: the line type is member
// 0, the smooth ends 1, the degree 2.
const Expect kChainTool[] = {
    {"LineType", "ec_LineType", Kind::kEnum, 0, 3}, {"SmoothEnds", "IntCell", Kind::kInt, 1},
    {"Degree", "IntCell", Kind::kInt, 3},           {"ShowDist", "IntCell", Kind::kInt, 0},
    {"ShowAng", "IntCell", Kind::kInt, 0},          {"ShowWi", "IntCell", Kind::kInt, 0},
    {"ShowId", "IntCell", Kind::kInt, 0},
};
// Defaults of distance rows are in metres. The checks expect them divided by the unit scale in
// force, so 0.2 stands for 20 in a centimetre document.
const Expect kRectTool[] = {
    {"Mode", "ec_TRectMode", Kind::kEnum, 1, 3}, {"OrientHV", "ec_HV", Kind::kEnum, 0, 2},
    {"Side", "ec_LRC", Kind::kEnum, 0, 3},       {"Thick", "DistCell", Kind::kDist, 0.2},
    {"ShowDim", "IntCell", Kind::kInt, 0},
};
const Expect kRectSize[] = {
    {"X", "DistCell", Kind::kDist, 1.0},
    {"Y", "DistCell", Kind::kDist, 1.0},
    {"SignX", "DblCell", Kind::kDbl, 1.0},
    {"SignY", "DblCell", Kind::kDbl, 1.0},
};
// The orientation row fills two more fields: an empty list of nested members, then true for a
// silent member.
const Expect kArcTool[] = {
    {"Mode", "ec_TArcMode", Kind::kEnum, 2, 3}, {"DepthType", "ec_2D3D", Kind::kEnum, 0, 2},
    {"Depth", "DistCell", Kind::kDist, 0.0},    {"ThickBool", "IntCell", Kind::kInt, 0},
    {"ThickVal", "DistCell", Kind::kDist, 0.2}, {"OrientHV", "ec_HV", Kind::kEnum, 0, 2, {}, true},
    {"ShowDim", "IntCell", Kind::kInt, 0},      {"ShowAng", "IntCell", Kind::kInt, 0},
};
// Only the first radius is a distance. The end radius is a plain number, so no unit scale applies
// to it.
const Expect kArcSize[] = {
    {"Radius", "DistCell", Kind::kDist, 0.0},
    {"Angle", "DblCell", Kind::kDbl, 0.0},
    {"Spiral", "IntCell", Kind::kInt, 0},
    {"RadiusEnd", "DblCell", Kind::kDbl, 0.0},
};
// The thickness starts at 1.0 here, not at the 0.2 of the arc tool.
const Expect kCircTool[] = {
    {"Mode", "ec_TCirMode", Kind::kEnum, 0, 4}, {"ThickBool", "IntCell", Kind::kInt, 0},
    {"ThickVal", "DistCell", Kind::kDist, 1.0}, {"OrientHV", "ec_HV", Kind::kEnum, 0, 2, {}, true},
    {"ShowRad", "IntCell", Kind::kInt, 0},
};
const Expect kCircSize[] = {
    {"RadiusA", "DistCell", Kind::kDist, 0.0},
    {"RadiusB", "DistCell", Kind::kDist, 0.0},
};
const Expect kDebug[] = {
    {"ShowFocusChoiceStat", "IntCell", Kind::kInt, 0},
    {"FocusPanLeg", "IntCell", Kind::kInt, 0},
    {"FocusMaterials", "IntCell", Kind::kInt, 0},
    {"StatSceneWraps", "IntCell", Kind::kInt, 0},
    {"DrawSnapBuff", "IntCell", Kind::kInt, 0},
    {"DrawDownBuff", "IntCell", Kind::kInt, 0},
    {"LogSaveOptions", "IntCell", Kind::kInt, 1},
    {"LogSceneUndo", "IntCell", Kind::kInt, 1},
    {"LogSceneCreated", "IntCell", Kind::kInt, 1},
    {"LogSceneRefreshWraps", "IntCell", Kind::kInt, 0},
    {"LogWrap", "IntCell", Kind::kInt, 0},
    {"LogNTool_InitFree", "IntCell", Kind::kInt, 0},
};
// The clone switch is a true BoolCell, while the other switches in these tables are integer cells.
const Expect kModify[] = {
    {"DragTouch", "IntCell", Kind::kInt, 1},     {"MoveShowDist", "IntCell", Kind::kInt, 1},
    {"RotShowAng", "IntCell", Kind::kInt, 1},    {"ScaleType", "ec_ScaleType", Kind::kEnum, 0, 3},
    {"ScaleShowDist", "IntCell", Kind::kInt, 1}, {"CloneBool", "BoolCell", Kind::kBool, 0},
    {"CloneCount", "IntCell", Kind::kInt, 1},    {"CloneMode", "ec_CloneMode", Kind::kEnum, 0, 2},
};

// The class id is derived from the name, so each name must match the registered class name
// exactly.
const BlockRow kBlocks[] = {
    {"CreateNToolOpt", 0.0, kCreateNTool},
    {"ChainToolOpt", 0.0, kChainTool},
    {"RectToolOpt", 0.0, kRectTool},
    {"RectToolSize", 0.0, kRectSize},
    {"ArcToolOpt", 0.0, kArcTool},
    {"ArcToolSize", 0.0, kArcSize},
    {"CircToolOpt", 0.0, kCircTool},
    {"CircToolSize", 0.0, kCircSize},
    {"DebugOpt", 0.0, kDebug},
    {"ModifyOpt", 0.0, kModify},
};

TEST(ToolBlocks, MadeByClassIdCompleteAtEveryUnitScale) {
  for (const BlockRow& row : kBlocks) {
    ExpectMadeByClassId(row);
    ExpectRegisteredAndCloned(row);
    std::unique_ptr<HCell> block = MakeBlock(row.name);
    // A second build on a complete block must leave every default in place.
    block->BuildMembers();
    ExpectDefaults(*block, row.members, row.name);
  }
  // At 0.0254 the converted lengths are not round numbers: 1.0 becomes about 39.37.
  for (double scale : {0.01, 1.0, 0.0254}) {
    ScopedOsSys units(scale);
    for (const BlockRow& row : kBlocks) ExpectMadeByClassId(row);
  }
}

TEST(ToolBlocks, CentimetreDocumentHoldsTheSizesInCentimetres) {
  ScopedOsSys cm(0.01);
  // The scale must be installed before the block is made, since the defaults are converted during
  // construction: 1.0 / 0.01 gives 100. The signs are plain numbers and stay 1.
  RectToolSize size;
  EXPECT_EQ(size.MemberValue<DistCell>(RectToolSize::kX)->value, 100.0);
  EXPECT_EQ(size.MemberValue<DistCell>(RectToolSize::kY)->value, 100.0);
  EXPECT_EQ(size.MemberValue<DblCell>(RectToolSize::kSignX)->value, 1.0);
  EXPECT_EQ(size.MemberValue<DblCell>(RectToolSize::kSignY)->value, 1.0);
  ArcToolOpt arc;
  EXPECT_EQ(arc.MemberValue<DistCell>(ArcToolOpt::kThickVal)->value, 20.0);
}

TEST(ToolBlocks, ResetRestoresEveryDefaultInTheScaleOfTheMoment) {
  for (const BlockRow& row : kBlocks) ExpectResetRestoresDefaults(row);
  {
    ScopedOsSys cm(0.01);
    for (const BlockRow& row : kBlocks) ExpectResetRestoresDefaults(row);
  }
  // Built in centimetres, reset in metres: the lengths follow the new unit.
  std::unique_ptr<RectToolSize> size;
  {
    ScopedOsSys cm(0.01);
    size = std::make_unique<RectToolSize>();
  }
  ScopedOsSys m(1.0);
  // Only X is edited. Y still holds the 100 from its construction, so its return to 1.0 shows that
  // reset converts afresh instead of restoring the constructed value.
  size->MemberValue<DistCell>(RectToolSize::kX)->value = 7.0;
  size->ResetDefaults();
  EXPECT_EQ(size->MemberValue<DistCell>(RectToolSize::kX)->value, 1.0);
  EXPECT_EQ(size->MemberValue<DistCell>(RectToolSize::kY)->value, 1.0);

  ModifyOpt modify;
  modify.MemberValue<IntCell>(ModifyOpt::kCloneCount)->Set(5);
  // Cleared after the edit, so the mark checked at the end can only come from the reset.
  modify.ClearChangedRec();
  modify.ResetDefaults();
  EXPECT_EQ(modify.MemberValue<IntCell>(ModifyOpt::kCloneCount)->value, 1);
  EXPECT_TRUE(modify.MemberTag(ModifyOpt::kCloneCount)->IsChanged());
}

TEST(ToolBlocksStream, EveryBlockTravelsWithItsValues) {
  for (const BlockRow& row : kBlocks) ExpectStreamKeepsValues(row);
  // The value tried lies four past the item count, so an enumeration of two items has to carry a 6
  // through the stream unchanged.
  for (const BlockRow& row : kBlocks) {
    // Every enumeration member keeps a stored value outside its items.
    for (std::size_t i = 0; i < row.members.size(); ++i)
      if (row.members[i].kind == Kind::kEnum)
        ExpectStoredItemKept(row, static_cast<std::int32_t>(i), row.members[i].items + 4);
  }
}

TEST(ToolBlocksStream, DebugSwitchesByteForByte) {
  DebugOpt debug;
  debug.MemberValue<IntCell>(DebugOpt::kLogSceneUndo)->Set(0);
  // A negative number in a switch shows that the stream carries the integer as it is and doesn't
  // reduce it to 0 or 1.
  debug.MemberValue<IntCell>(DebugOpt::kLogWrap)->Set(-3);
  const char* names[] = {"ShowFocusChoiceStat",  "FocusPanLeg",  "FocusMaterials",
                         "StatSceneWraps",       "DrawSnapBuff", "DrawDownBuff",
                         "LogSaveOptions",       "LogSceneUndo", "LogSceneCreated",
                         "LogSceneRefreshWraps", "LogWrap",      "LogNTool_InitFree"};
  // The defaults except at two places: index 7 went from 1 to 0 and index 10 from 0 to -3.
  const std::int32_t values[] = {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, -3, 0};
  StreamBytes expected;
  // The stream opens with the member count. Each entry then carries the member's name, the id of
  // its value class and the value as a 32-bit integer.
  expected.I32(12);
  for (int i = 0; i < 12; ++i)
    expected.Entry(names[i], TestCrc64We("IntCell"), StreamBytes().I32(values[i]));
  EXPECT_EQ(Hex(WriteCell(debug)), Hex(expected.data));

  DebugOpt back;
  // Reads the bytes built by hand, not the block's own output, so an error shared by writer and
  // reader can't hide.
  ASSERT_TRUE(ReadCell(back, expected.data, 2027.0));
  for (std::int32_t i = 0; i < 12; ++i)
    EXPECT_EQ(back.MemberValue<IntCell>(i)->value, values[i]) << names[i];
}

// Counts the notifications of the tags it listens to.
class CountingListener : public HCell {
 public:
  void SetChanged() override { ++count; }
  // Answers false, so a tag never takes this listener for one that is already marked and every
  // notification gets counted.
  bool IsChanged() const override { return false; }
  int count = 0;
};

TEST(ToolBlocks, OrientationChangesMarkTheBlockAndReachNoListener) {
  ArcToolOpt arc;
  CircToolOpt circ;
  struct Case {
    HCell* block;
    Tag* orient;
    Tag* other;
  };
  const Case cases[] = {
      {&arc, arc.MemberTag(ArcToolOpt::kOrientHV), arc.MemberTag(ArcToolOpt::kShowDim)},
      {&circ, circ.MemberTag(CircToolOpt::kOrientHV), circ.MemberTag(CircToolOpt::kShowRad)},
  };
  for (const Case& c : cases) {
    // New listeners for each block, so both counts start at 0.
    CountingListener onOrient, onOther;
    c.orient->Listeners().AddLink(*onOrient.GetMaster());
    c.other->Listeners().AddLink(*onOther.GetMaster());
    c.block->ClearChangedRec();
    *static_cast<EnumICell*>(c.orient->GetValue())->ValuePtr() = 1;
    // The write through the raw pointer above marks nothing, so the change is announced by hand.
    c.orient->SetChanged();
    EXPECT_TRUE(c.orient->IsChanged()) << c.block->ClassName();
    EXPECT_TRUE(c.block->IsChanged()) << c.block->ClassName();
    // Silence stops the notification of listeners only. The mark itself still climbs to the block,
    // as the two checks before this one require.
    EXPECT_EQ(onOrient.count, 0) << c.block->ClassName();
    // A loud member beside it does notify.
    c.other->SetChanged();
    EXPECT_EQ(onOther.count, 1) << c.block->ClassName();
  }
}

using TestWrap = FakeWrap;

TEST(ToolBlocks, CreationOptionsKeepTheirWrapLinksThroughResetAndCopy) {
  // Plain pointers, because both wraps must be deleted in the middle of the test while the block
  // still links to them. The links don't own their wraps.
  auto* target = new TestWrap;
  auto* param = new TestWrap;
  CreateNToolOpt opt;
  EXPECT_EQ(opt.target.Get(), nullptr);
  EXPECT_EQ(opt.paramTarget.Get(), nullptr);
  opt.target.Assign(*target->GetMaster());
  opt.paramTarget.Assign(*param->GetMaster());

  // Moves every member off its default so that the reset has something to restore: integers go to
  // 9, enumerations to 2.
  for (std::int32_t i = 0; i < CreateNToolOpt::kMemberCount; ++i) {
    // The result is null for a member of another class, which sorts the integer cells from the
    // enumerations handled next.
    if (auto* v = opt.MemberValue<IntCell>(i)) v->Set(9);
    Cell* v = opt.MemberTag(i)->GetValue();
    // Tests for the common base because each enumeration member has a class of its own.
    if (ClassRegistry::IsKindOf(v->ClassId(), EnumICell::kClassId))
      *static_cast<EnumICell*>(v)->ValuePtr() = 2;
  }
  opt.ResetDefaults();
  for (std::int32_t i = 0; i < CreateNToolOpt::kMemberCount; ++i) {
    const Cell* v = opt.MemberTag(i)->GetValue();
    // The defaults of the table above in short form: two switches start at 1, all other members at
    // 0.
    const std::int32_t expected =
        i == CreateNToolOpt::kRecognize || i == CreateNToolOpt::kShowBBTree ? 1 : 0;
    // Each member is either an IntCell or an enumeration, so whatever isn't exactly an IntCell may
    // be cast to EnumICell. A new member of another kind would need its own branch here.
    const std::int32_t held = v->ClassId() == IntCell::kClassId
                                  ? static_cast<const IntCell*>(v)->value
                                  : static_cast<const EnumICell*>(v)->Get();
    EXPECT_EQ(held, expected) << i;
  }
  // Reset works on the members, and the links aren't members.
  EXPECT_EQ(opt.target.Get(), target);
  EXPECT_EQ(opt.paramTarget.Get(), param);

  // A copy takes the members and neither the links nor their absence.
  CreateNToolOpt other;
  // 12 is neither the default nor a value used earlier, so finding it in the target proves that
  // the copy ran.
  other.MemberValue<IntCell>(CreateNToolOpt::kBBTreeLevel)->Set(12);
  opt.CopyFrom(other);
  opt.CopyValues(other);
  EXPECT_EQ(opt.MemberValue<IntCell>(CreateNToolOpt::kBBTreeLevel)->value, 12);
  EXPECT_EQ(opt.target.Get(), target);
  EXPECT_EQ(opt.paramTarget.Get(), param);
  // The other direction: a source with links passes none on to a block without them.
  other.CopyFrom(opt);
  EXPECT_EQ(other.target.Get(), nullptr);
  // CloneCell returns a new cell that the caller owns, hence the unique_ptr.
  std::unique_ptr<Cell> clone(CloneCell(&opt));
  EXPECT_EQ(static_cast<CreateNToolOpt&>(*clone).target.Get(), nullptr);

  // The links fall empty when their wraps go away.
  delete target;
  delete param;
  // The link has to clear itself, as nobody called the block. From here on the two local pointers
  // dangle and must not be used.
  EXPECT_EQ(opt.target.Get(), nullptr);
  EXPECT_EQ(opt.paramTarget.Get(), nullptr);
}

TEST(ToolBlocks, UserCoordinateSystemIsRegisteredAndMadeAsAPlainStructuredCell) {
  const std::uint64_t id = TestCrc64We("UCSD");
  // The id comes from the registered name "UCSD", not from the C++ type name.
  EXPECT_EQ(Ucs<double>::kClassId, id);
  const ClassEntry* entry = ClassRegistry::Find(id);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name(), "UCSD");
  EXPECT_EQ(entry->parentId, TestCrc64We("HCell"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(id));
  ASSERT_NE(made, nullptr);
  // The object created carries the HCell id and has no members although it was asked for under the
  // other id. Code that creates by this id must therefore not cast the result to Ucs.
  EXPECT_EQ(made->ClassId(), TestCrc64We("HCell"));
  EXPECT_EQ(static_cast<HCell&>(*made).GetMemberCount(), 0);
}

}  // namespace
