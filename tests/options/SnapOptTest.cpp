// The snapping block beyond the pattern: the grid step in document units, the
// coupling of its two angle members when its changes are cleared, and its
// silent "AutoCorner".
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/DistCell.h"
#include "cell/StreamBytes.h"
#include "cell/TestCells.h"
#include "options/OptionEnums.h"
#include "options/SnapOpt.h"

namespace {

// Counts the notifications of the tags it listens to; never counts as
// changed itself, so every notification reaches it.
class CountingListener : public HCell {
 public:
  // Doesn't call the base version, so the listener keeps no mark of its own and its count is the
  // plain number of calls.
  void SetChanged() override { ++count; }
  bool IsChanged() const override { return false; }
  int count = 0;
};

// These helpers return the live cell by reference, so a test edits the block in place. The pointer
// is dereferenced unchecked, so the index and the cell type must match the member table.
IntCell& AngleVal(const SnapOpt& s) {
  return *s.MemberValue<IntCell>(SnapOpt::kAngleIntVal);
}
ec_SnapAngle& AngleMode(const SnapOpt& s) {
  return *s.MemberValue<ec_SnapAngle>(SnapOpt::kAngleMode);
}
double GridFixDist(const SnapOpt& s) {
  return s.MemberValue<DistCell>(SnapOpt::kGridFixDist)->value;
}

TEST(SnapOpt, GridStepIsTwentyCentimetresInTheDocumentUnit) {
  EXPECT_EQ(GridFixDist(SnapOpt()), 0.2);  // no unit scale installed
  {
    ScopedOsSys metres(1.0);
    EXPECT_EQ(GridFixDist(SnapOpt()), 0.2);
  }
  ScopedOsSys centimetres(0.01);
  SnapOpt snap;
  // Written as the same division rather than as 20, so the exact comparison holds whatever the
  // rounding.
  EXPECT_EQ(GridFixDist(snap), 0.2 / 0.01);
  // A change of the scale alone leaves a stored length as it is. Only the reset below converts the
  // 0.2 again, giving about 200.
  centimetres.sys->scale = 0.001;
  EXPECT_EQ(GridFixDist(snap), 0.2 / 0.01);
  snap.ResetDefaults();
  EXPECT_EQ(GridFixDist(snap), 0.2 / 0.001);
}

TEST(SnapOpt, ClearingCouplesTheAngleChoiceAndTheAngle) {
  struct Case {
    const char* what;
    std::int32_t mode;
    bool markMode;
    std::int32_t angle;
    bool markAngle;
    std::int32_t wantMode;
    std::int32_t wantAngle;
  };
  // Every row starts from angle 30, which differs from both 45 and 90, so a coupling that ran or
  // failed to run shows in the angle.
  const Case cases[] = {
      {"item 0 gives 90", 0, true, 30, false, 0, 90},
      {"item 1 gives 45", 1, true, 30, false, 1, 45},
      {"item 2 keeps the typed angle", 2, true, 30, false, 2, 30},
      {"a typed angle chooses item 2", 1, false, 30, true, 2, 30},
      {"both marked: the choice wins", 1, true, 30, true, 1, 45},
      {"both marked, item 0", 0, true, 30, true, 0, 90},
      {"nothing marked changes nothing", 0, false, 30, false, 0, 30},
      {"stored item 3 leaves the angle", 3, true, 30, false, 3, 30},
      {"stored item -1 leaves the angle", -1, true, 30, false, -1, 30},
  };
  for (const Case& c : cases) {
    SnapOpt snap;
    // Starts unmarked, so the marks set below are the only input to the coupling.
    snap.ClearChangedRec();
    CountingListener listener;
    snap.MemberTag(SnapOpt::kAngleIntVal)->Listeners().AddLink(*listener.GetMaster());
    *AngleMode(snap).ValuePtr() = c.mode;
    // Stores without marking the tag. The row with neither mark relies on this: a marked angle
    // would switch its item 0 to item 2.
    AngleVal(snap).Set(c.angle);
    if (c.markMode) snap.MemberTag(SnapOpt::kAngleMode)->SetChanged();
    if (c.markAngle) snap.MemberTag(SnapOpt::kAngleIntVal)->SetChanged();
    // The marks just made may have reached the listener, so the count restarts here and covers the
    // clear alone.
    listener.count = 0;

    snap.ClearChangedRec();
    EXPECT_EQ(AngleMode(snap).Get(), c.wantMode) << c.what;
    EXPECT_EQ(AngleVal(snap).value, c.wantAngle) << c.what;
    // Stored quietly: nothing is left changed, nobody is told.
    EXPECT_FALSE(snap.IsChanged()) << c.what;
    EXPECT_FALSE(snap.MemberTag(SnapOpt::kAngleMode)->IsChanged()) << c.what;
    EXPECT_FALSE(snap.MemberTag(SnapOpt::kAngleIntVal)->IsChanged()) << c.what;
    EXPECT_EQ(listener.count, 0) << c.what;
  }
}

TEST(SnapOpt, FirstClearAfterAReadTakesTheStoredChoice) {
  struct Case {
    std::int32_t mode;
    std::int32_t angle;
    std::int32_t want;
  };
  // The stored pairs disagree on purpose: item 0 beside 30 can't come from a cleared block, so the
  // first clear has to settle it to 90. Item 2 accepts the 30.
  const Case cases[] = {{0, 30, 90}, {1, 30, 45}, {2, 30, 30}};
  for (const Case& c : cases) {
    SnapOpt source;
    *AngleMode(source).ValuePtr() = c.mode;
    AngleVal(source).Set(c.angle);
    SnapOpt back;
    back.ClearChangedRec();
    ASSERT_TRUE(ReadCell(back, WriteCell(source), 2027.0)) << c.mode;
    // Reading alone doesn't couple: the angle is still the stored one until the next clear.
    EXPECT_EQ(AngleVal(back).value, c.angle) << c.mode;
    back.ClearChangedRec();
    EXPECT_EQ(AngleMode(back).Get(), c.mode) << c.mode;
    EXPECT_EQ(AngleVal(back).value, c.want) << c.mode;
  }
  // A new block read from such a stream behaves the same.
  SnapOpt source;
  *AngleMode(source).ValuePtr() = 0;
  AngleVal(source).Set(30);
  // Unlike the block above, this one isn't cleared before the read.
  SnapOpt fresh;
  ASSERT_TRUE(ReadCell(fresh, WriteCell(source), 2027.0));
  fresh.ClearChangedRec();
  EXPECT_EQ(AngleVal(fresh).value, 90);
}

TEST(SnapOpt, CouplingRunsWhenAHolderIsCleared) {
  HCell holder;
  Tag* tag = nullptr;
  auto* snap = new SnapOpt;
  holder.AddMember(tag, "Snap", snap);
  ASSERT_EQ(snap->GetParent(), tag);
  // Leaves the holder unmarked, so the change seen below must have climbed from the angle choice.
  holder.ClearChangedRec();

  AngleVal(*snap).Set(30);
  *AngleMode(*snap).ValuePtr() = 0;
  snap->MemberTag(SnapOpt::kAngleMode)->SetChanged();
  EXPECT_TRUE(holder.IsChanged());
  // The clear runs down from the holder into the block, which stores 90 on the way. Storing it
  // must not mark the chain again, or the holder would stay changed after its own clear.
  holder.ClearChangedRec();
  EXPECT_EQ(AngleVal(*snap).value, 90);
  EXPECT_FALSE(snap->IsChanged());
  EXPECT_FALSE(tag->IsChanged());
  EXPECT_FALSE(holder.IsChanged());
}

TEST(SnapOpt, AutoCornerIsSilent) {
  SnapOpt snap;
  EXPECT_TRUE(snap.MemberTag(SnapOpt::kAutoCorner)->IsSilent());
  // Building again on a complete block must neither add members nor drop the silent flag.
  snap.BuildMembers();
  EXPECT_EQ(snap.GetMemberCount(), 38);
  EXPECT_TRUE(snap.MemberTag(SnapOpt::kAutoCorner)->IsSilent());
  for (std::int32_t i = 0; i < snap.GetMemberCount(); ++i)
    EXPECT_EQ(snap.MemberTag(i)->IsSilent(), i == SnapOpt::kAutoCorner) << i;

  CountingListener corner, hover;
  snap.MemberTag(SnapOpt::kAutoCorner)->Listeners().AddLink(*corner.GetMaster());
  snap.MemberTag(SnapOpt::kHover)->Listeners().AddLink(*hover.GetMaster());
  // The counts aren't reset after this clear, so the single notification expected for the hover
  // member also shows that clearing told nobody.
  snap.ClearChangedRec();
  snap.MemberTag(SnapOpt::kAutoCorner)->SetChanged();
  snap.MemberTag(SnapOpt::kHover)->SetChanged();
  EXPECT_EQ(corner.count, 0);
  EXPECT_EQ(hover.count, 1);
  // Silent, yet still marked and stored.
  EXPECT_TRUE(snap.MemberTag(SnapOpt::kAutoCorner)->IsChanged());
}

}  // namespace
