// The freeze options as a block from its member table: every tag starts
// changed, the reset runs from the last member to the first, and the stream
// keeps the four values.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/StreamBytes.h"
#include "cell/TestCells.h"
#include "cell/TestCrc.h"
#include "model/FreezeOpt.h"

namespace {

TEST(FreezeOptions, EveryTagStartsChangedAndResetRunsFromTheLast) {
  FreezeOpt opt;
  ASSERT_EQ(opt.GetMemberCount(), 4);
  // A new block counts as changed throughout, so the flags have to be cleared before later changes
  // can be told apart.
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_TRUE(opt.GetMember(i)->IsChanged()) << i;
  opt.ClearChangedRec();
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_FALSE(opt.GetMember(i)->IsChanged()) << i;
  EXPECT_FALSE(opt.IsChanged());

  std::vector<int> log;
  std::vector<std::unique_ptr<ResetProbe>> probes;
  // Each probe adds its number to the log when its tag is reset. The log is declared first because
  // the probes refer to it and must be destroyed before it.
  for (int i = 0; i < 4; ++i) {
    probes.push_back(std::make_unique<ResetProbe>(log, i));
    opt.MemberTag(i)->Listeners().AddLink(*probes.back()->GetMaster());
  }
  // Moves all four values off their defaults. The probes are already linked, and the exact log
  // below shows that these calls add no entry.
  opt.SetMode(1);
  opt.SetDiv(512);
  opt.SetShowIso(1);
  opt.MemberValue<DblCell>(FreezeOpt::kAngle)->Set(1.0);
  opt.ResetDefaults();
  // "ShowIso", "Angle", "Div", "Mode".
  EXPECT_EQ(log, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(opt.GetMode(), 0);
  EXPECT_EQ(opt.GetDiv(), 8);
  EXPECT_EQ(opt.GetAngle(), 0.17453292519943295);
  EXPECT_EQ(opt.GetShowIso(), 0);
  // A reset marks every member as changed again.
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_TRUE(opt.GetMember(i)->IsChanged()) << i;
}

// Builds the expected bytes by hand: the member count, then for each member its name, the checksum
// of its class name and its value. The count drops to 3 when the angle is left out.
std::vector<std::uint8_t> FreezeStream(bool withAngle, std::int32_t mode, std::int32_t div,
                                       double angle, std::int32_t showIso) {
  StreamBytes s;
  s.I32(withAngle ? 4 : 3);
  s.Entry("Mode", TestCrc64We("ec_FreezeDelete"), StreamBytes().I32(mode));
  s.Entry("Div", TestCrc64We("IntCell"), StreamBytes().I32(div));
  if (withAngle) s.Entry("Angle", TestCrc64We("DblCell"), StreamBytes().F64(angle));
  s.Entry("ShowIso", TestCrc64We("IntCell"), StreamBytes().I32(showIso));
  return s.data;
}

TEST(FreezeOptions, StreamKeepsTheFourValues) {
  FreezeOpt opt;
  EXPECT_EQ(WriteCell(opt), FreezeStream(true, 0, 8, 0.17453292519943295, 0));
  opt.SetMode(1);
  opt.SetDiv(512);
  opt.SetShowIso(1);
  opt.MemberValue<DblCell>(FreezeOpt::kAngle)->Set(0.5);
  const std::vector<std::uint8_t> bytes = WriteCell(opt);
  EXPECT_EQ(bytes, FreezeStream(true, 1, 512, 0.5, 1));
  FreezeOpt back;
  ASSERT_TRUE(ReadCell(back, bytes, 2027.0));
  EXPECT_EQ(back.GetMode(), 1);
  EXPECT_EQ(back.GetDiv(), 512);
  EXPECT_EQ(back.GetAngle(), 0.5);
  EXPECT_EQ(back.GetShowIso(), 1);

  // Older data without "Angle" leaves it where it was.
  FreezeOpt older;
  // 0.25 is neither the default nor the 0.0 passed below, so finding it afterwards proves that the
  // read left it alone.
  older.MemberValue<DblCell>(FreezeOpt::kAngle)->Set(0.25);
  ASSERT_TRUE(ReadCell(older, FreezeStream(false, 1, 3, 0.0, 1), 2026.0));
  EXPECT_EQ(older.GetMode(), 1);
  EXPECT_EQ(older.GetDiv(), 3);
  EXPECT_EQ(older.GetAngle(), 0.25);
  EXPECT_EQ(older.GetShowIso(), 1);
  // The current version wants all four.
  FreezeOpt strict;
  // The same three-member bytes that version 2026 accepts are refused at 2027.
  EXPECT_FALSE(ReadCell(strict, FreezeStream(false, 1, 3, 0.0, 1), 2027.0));
}

}  // namespace
