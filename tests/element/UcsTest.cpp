// The user coordinate system cell: its one stored member, which no reset of
// the base touches, and the reset of structured members a system appends.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "cell/CellEnums.h"
#include "cell/IntCell.h"
#include "cell/OptionBlock.h"
#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "element/Ucs.h"
#include "support/SceneFakes.h"

namespace {

class UcsGridOpt : public OptionBlock<UcsGridOpt, 1> {
  CELL_CLASS_NAMED(UcsGridOpt, "UcsTestGridOpt", HCell::kClassId)
  static std::span<const OptionMember, kMemberCount> Members() {
    static constexpr OptionMember kTable[] = {Member<IntCell>("Step", 4)};
    return kTable;
  }
};

// A concrete system that, with a grid, appends a structured member after the
// base's.
class TestUcs : public FakeUcs {
 public:
  explicit TestUcs(bool withGrid = false) {
    if (withGrid) AddMember(grid, "Grid", new UcsGridOpt);
  }

  Tag* grid = nullptr;
};

ec_UcsType& Type(const Ucs<double>& ucs) {
  return *static_cast<ec_UcsType*>(ucs.GetPersistentMember(Ucs<double>::kUcsType)->GetValue());
}

class UcsCell : public ::testing::Test {
 protected:
  // A structured member is told apart through the registry.
  static void SetUpTestSuite() {
    HCell::Register();
    UcsGridOpt::Register();
  }
};

TEST_F(UcsCell, NewCellHoldsOnlyItsTypeWithNoTypeChosen) {
  TestUcs ucs;
  EXPECT_EQ(ucs.ClassId(), TestCrc64We("UCSD"));
  EXPECT_EQ(ucs.ParentClassId(), TestCrc64We("HCell"));
  EXPECT_STREQ(ucs.ClassName(), "UCSD");
  EXPECT_EQ(ucs.SinceVersion(), 0.0);
  ASSERT_EQ(ucs.GetMemberCount(), 1);
  const Tag* tag = ucs.GetPersistentMember(Ucs<double>::kUcsType);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag, ucs.UcsTypeTag());
  EXPECT_STREQ(tag->GetName().GetText(), "UcsType");
  ASSERT_EQ(tag->GetValue()->ClassId(), TestCrc64We("ec_UcsType"));
  EXPECT_EQ(Type(ucs).Get(), -1);
  EXPECT_EQ(Type(ucs).ItemCount(), 4);
  EXPECT_TRUE(tag->IsChanged());

  ucs.BuildMembers();
  EXPECT_EQ(ucs.GetMemberCount(), 1);
  EXPECT_EQ(ucs.GetPersistentMember(0), tag);
  // Appended members of a system do not bring the base's back either.
  TestUcs withGrid(true);
  withGrid.BuildMembers();
  EXPECT_EQ(withGrid.GetMemberCount(), 2);
}

TEST_F(UcsCell, ResetKeepsTheTypeAndResetsStructuredMembers) {
  TestUcs ucs(true);
  auto& grid = *static_cast<UcsGridOpt*>(ucs.grid->GetValue());
  EXPECT_EQ(grid.GetParent(), ucs.grid);
  Type(ucs).Set(2);
  grid.MemberValue<IntCell>(0)->Set(9);
  ucs.ClearChangedRec();

  ucs.ResetDefaults();
  EXPECT_EQ(Type(ucs).Get(), 2);
  EXPECT_FALSE(ucs.UcsTypeTag()->IsChanged());
  EXPECT_EQ(grid.MemberValue<IntCell>(0)->value, 4);
  EXPECT_TRUE(grid.MemberTag(0)->IsChanged());
  EXPECT_TRUE(ucs.grid->IsChanged());
  EXPECT_TRUE(ucs.IsChanged());
}

TEST_F(UcsCell, TypeTravelsAsOneMemberEntry) {
  TestUcs ucs;
  *Type(ucs).ValuePtr() = 3;
  StreamBytes expected;
  expected.I32(1);
  expected.Entry("UcsType", TestCrc64We("ec_UcsType"), StreamBytes().I32(3));
  EXPECT_EQ(Hex(WriteCell(ucs)), Hex(expected.data));

  TestUcs back;
  ASSERT_TRUE(ReadCell(back, expected.data, 2027.0));
  EXPECT_EQ(Type(back).Get(), 3);
}

}  // namespace
