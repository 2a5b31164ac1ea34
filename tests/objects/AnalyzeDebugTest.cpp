// The analysis entries and the debug group with its global values.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cell/IntCell.h"
#include "objects/ObjectsFixture.h"
#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"
#include "options/NurbsObjOpt.h"
#include "support/RecordingControls.h"

namespace {

using objfix::ObjectsTest;
using Ids = std::vector<std::int32_t>;

// The helpers look the blocks up again on each call, so they follow whatever Opt the holder has at
// that moment. They dereference without a check, so an Opt must be in the holder before the first
// call.
NurbsObjOpt& Block() { return *OptHolder().Get()->MemberValue<NurbsObjOpt>(Opt::kNurbsObj); }
DebugNurbsOpt& Debug() { return *Block().MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt); }
void SetSwitch(std::int32_t pos, std::int32_t v) { Block().MemberValue<IntCell>(pos)->Set(v); }

TEST_F(ObjectsTest, AnalysisEntriesFollowTheOutputGeometry) {
  NObj o;
  for (std::int32_t curSur : {0, 1}) {
    o.SetInt(NObj::kCurSur, curSur);
    RecordingControls c;
    o.AddAnalyzeDescription(c);
    // The first four ids come in both lists. Surfaces (curSur 1) then add 1104 to 1106, curves (0)
    // add 1107 to 1114, and the comparison covers the order too.
    const Ids want = curSur == 1 ? Ids{1100, 1101, 1102, 1103, 1104, 1105, 1106}
                                 : Ids{1100, 1101, 1102, 1103, 1107, 1108, 1109, 1110, 1111,
                                       1112, 1113, 1114};
    EXPECT_EQ(c.Ids(), want);
    for (const auto& e : c.entries) EXPECT_EQ(e.parent, NObj::kDescParent);
  }
  // The host keeps the switches: the object answers none of them.
  RecordingControls c;
  EXPECT_FALSE(o.GetParameter(c, 1101));
}

TEST_F(ObjectsTest, DebugIdsAreAnsweredAndAppliedOnlyWithShowDebug) {
  NObj a, b;
  RecordingControls c;
  c.inLong = 1;
  SetSwitch(NurbsObjOpt::kShowDebug, 0);
  EXPECT_FALSE(a.SetParameter(c, 3004));
  EXPECT_FALSE(a.GetParameter(c, 3004));
  // The refused write must leave the shared cell alone, not merely return false.
  EXPECT_EQ(Debug().MemberValue<IntCell>(DebugNurbsOpt::kShowCurvAnglDer)->value, 0);
  RecordingControls none;
  a.AddDescription(none);
  for (std::int32_t id : none.Ids()) EXPECT_LT(id, 3000);

  SetSwitch(NurbsObjOpt::kShowDebug, 1);
  ASSERT_TRUE(a.SetParameter(c, 3004));
  // Global values: set through one object, read through another.
  ASSERT_TRUE(b.GetParameter(c, 3004));
  EXPECT_EQ(c.setLongs[3004], 1);
  // Cycle values are brought into range; integers are kept as sent.
  struct Row {
    std::int32_t id, sent, stored;
  };
  // Wrapping goes by the number of items: with seven, -1 gives 6, -15 + 21 gives 6 and 9 - 7 gives
  // 2; with the three items of 3021, -1 gives 2. Row 3024 is a plain integer, so -5 stays.
  for (const Row& r : {Row{3007, -1, 6}, Row{3007, -15, 6}, Row{3007, 9, 2}, Row{3021, -1, 2},
                       Row{3019, 7, 0}, Row{3024, -5, -5}}) {
    // Id and value are joined in one number, so 3007 with -1 is traced as 300700 - 1 = 300699.
    SCOPED_TRACE(r.id * 100 + r.sent);
    c.inLong = r.sent;
    ASSERT_TRUE(a.SetParameter(c, r.id));
    ASSERT_TRUE(b.GetParameter(c, r.id));
    EXPECT_EQ(c.setLongs[r.id], r.stored);
  }
  c.inReal = 2.5;
  ASSERT_TRUE(a.SetParameter(c, 3013));
  ASSERT_TRUE(b.GetParameter(c, 3013));
  EXPECT_EQ(c.setReals[3013], 2.5);
  // Ids of the group that hold no value, and ids beyond it, are not taken.
  EXPECT_FALSE(a.GetDebugParameter(c, 3001));
  EXPECT_FALSE(a.GetDebugParameter(c, 3047));
}

TEST_F(ObjectsTest, TheDebugGroupShowsWhatItsSwitchesOpen) {
  SetSwitch(NurbsObjOpt::kShowDebug, 1);
  NObj o;
  RecordingControls c;
  o.AddDebugDescription(c);
  EXPECT_EQ(c.Ids(), (Ids{3000, 3001, 3002, 3003, 3004, 3017, 3018}));
  EXPECT_EQ(c.entries[0].parent, 0);
  Debug().MemberValue<IntCell>(DebugNurbsOpt::kShowCurvAnglDer)->Set(1);
  Debug().MemberValue<IntCell>(DebugNurbsOpt::kShowIterTests)->Set(1);
  // Emptied so that the second list is compared without the first.
  c.Clear();
  o.AddDebugDescription(c);
  // Opened entries go in among the old ones and not at the end: 3007 comes before 3005, and both
  // sit ahead of 3017.
  EXPECT_EQ(c.Ids(),
            (Ids{3000, 3001, 3002, 3003, 3004, 3007, 3005, 3006, 3010, 3017, 3018, 3019, 3020,
                 3021, 3023, 3024, 3025, 3026, 3027, 3028, 3029, 3031, 3032, 3038, 3039, 3040,
                 3042, 3043, 3045, 3046}));
  const RecordingControls::Entry* geom = nullptr;
  for (const auto& e : c.entries)
    if (e.id == 3021) geom = &e;
  ASSERT_NE(geom, nullptr);
  EXPECT_EQ(geom->line, "cycle 3021 3000 'Src Geom Type\t\t: ' [Sur|Seg|Pnt]");
}

}  // namespace
