// Where the window parts sit along the wall thickness: the pane slot, the
// carrier part, the placement by offset mode (stored modes outside the
// items included), stored reals that are not finite, and which blocks ask
// for a custom profile. Expected intervals are worked out by hand from the
// placement rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "options/ParamWinOpt.h"
#include "options/WallWindowEnums.h"

namespace {

using P = ParamWinOpt;

// The table stores this in member reals and passes it as a thickness, to pin down when a read that
// is not finite makes a range call return false.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// How an edit reaches its member: an int flag, an enumeration through its
// wrapping Set, an enumeration value stored as it is (as a document may
// hold it), or a real.
enum class How { kInt, kEnumSet, kEnumRaw, kReal };

// One number type serves all four kinds of edit. A double holds every int32 exactly, so even the
// least int survives the cast back in Apply.
struct Edit {
  std::int32_t member;
  How how;
  double value;
};

// Edits run in list order, so a later edit of the same member wins. The table test relies on this
// when it applies kAllOff first and then the row's own edits.
void Apply(P& opt, const std::vector<Edit>& edits) {
  for (const Edit& e : edits) {
    switch (e.how) {
      case How::kInt:
        opt.MemberValue<IntCell>(e.member)->value = static_cast<std::int32_t>(e.value);
        break;
      case How::kEnumSet:
        // The cast is unchecked, so this kind may only name a member whose tag holds an EnumICell.
        // Set brings a value outside the items back among them: the rows expect -1 to end up as
        // the last item.
        static_cast<EnumICell*>(opt.MemberTag(e.member)->GetValue())
            ->Set(static_cast<std::int32_t>(e.value));
        break;
      // Writing through the pointer goes round Set and its wrapping, so 3, -1 or the least int
      // stays in the member as given.
      case How::kEnumRaw:
        *static_cast<EnumICell*>(opt.MemberTag(e.member)->GetValue())->ValuePtr() =
            static_cast<std::int32_t>(e.value);
        break;
      case How::kReal:
        opt.MemberValue<DblCell>(e.member)->value = e.value;
        break;
    }
  }
}

// An expected interval, or none (ok false) when a real read or an end is
// not finite.
struct Want {
  // The expected return value of the range call. When false, start and end below are not compared
  // with anything.
  bool ok;
  // Positions along the thickness, with the wall itself running from 0 to t. An outer frame that
  // widens the wall gives a negative start.
  double start, end;
};
constexpr Want kNone{false, 0, 0};

// Every part switched off: the rows switch on what they need.
const std::vector<Edit> kAllOff = {{P::kOutFrame, How::kInt, 0},
                                   {P::kInFrame, How::kInt, 0},
                                   {P::kGlassFrame, How::kInt, 0},
                                   {P::kGlass, How::kInt, 0},
                                   {P::kSill, How::kInt, 0}};

// One case: the starting state, the edits made to it, and what the three queries must then answer.
struct Row {
  const char* what;
  // False keeps the defaults of a new P, where the inner frame is on, centred and 5 deep: in a
  // wall of 20 it lies at (20 - 5) / 2 = 7.5 up to 12.5.
  bool fromAllOff;
  std::vector<Edit> edits;
  double t;
  // The two differ by design. The pane slot starts as the wall, widened by the outer frame, and
  // narrows through the inner frame and then the glass frame. The carrier is the first part that
  // is on among inner frame, glass frame and glass, or else the plain wall. With a glass frame 2
  // deep at the back, offset 0.5, inside an inner frame at [7.5, 12.5], the slot ends at 12.5 -
  // 0.5 = 12 and starts at 10, while the carrier stays [7.5, 12.5].
  Want pane, carrier;
  bool custom;
};

const std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// The outer frame's extrusion widens the wall on both sides: its default of 2 turns [0, 20] into
// [-2, 22], and 3 gives [-3, 23]. A back part of depth 5 and offset 1 then ends at 23 - 1 = 22 and
// starts at 17. In the overflow row both values are finite, but 1e308 + 1e308 exceeds the largest
// double, so the end is infinite.
const Row kRows[] = {
    {"defaults: inner frame centred in the wall",
     false,
     {},
     20,
     {true, 7.5, 12.5},
     {true, 7.5, 12.5},
     false},
    {"outer frame widens to [-2, 22]; centred inner frame of 5, its offset unused",
     true,
     {{P::kOutFrame, How::kInt, 1},
      {P::kInFrame, How::kInt, 1},
      {P::kInFrameOffsetMode, How::kEnumSet, 2},
      {P::kInFrameOffset, How::kReal, 3},
      {P::kInFrameDepth, How::kReal, 5}},
     20,
     {true, 7.5, 12.5},
     {true, 7.5, 12.5},
     false},
    // The carrier is the inner frame placed in the widened wall too: in
    // [0, 20] it would be [1, 6].
    {"front inner frame in the widened wall",
     true,
     {{P::kOutFrame, How::kInt, 1},
      {P::kInFrame, How::kInt, 1},
      {P::kInFrameOffsetMode, How::kEnumSet, 0},
      {P::kInFrameOffset, How::kReal, 1},
      {P::kInFrameDepth, How::kReal, 5}},
     20,
     {true, -1, 4},
     {true, -1, 4},
     false},
    {"back inner frame in the widened wall",
     true,
     {{P::kOutFrame, How::kInt, 1},
      {P::kOutFrameExtrude, How::kReal, 3},
      {P::kInFrame, How::kInt, 1},
      {P::kInFrameOffsetMode, How::kEnumSet, 1},
      {P::kInFrameOffset, How::kReal, 1},
      {P::kInFrameDepth, How::kReal, 5}},
     20,
     {true, 17, 22},
     {true, 17, 22},
     false},
    {"glass frame at the back of the inner frame; the carrier stays the inner frame",
     true,
     {{P::kInFrame, How::kInt, 1},
      {P::kInFrameOffsetMode, How::kEnumSet, 2},
      {P::kInFrameDepth, How::kReal, 5},
      {P::kGlassFrame, How::kInt, 1},
      {P::kGlassFrameOffMode, How::kEnumSet, 1},
      {P::kGlassFrameOffset, How::kReal, 0.5},
      {P::kGlassFrameDepth, How::kReal, 2},
      {P::kGlass, How::kInt, 1}},
     20,
     {true, 10, 12},
     {true, 7.5, 12.5},
     false},
    {"glass frame alone carries: the pane slot",
     true,
     {{P::kGlassFrame, How::kInt, 1},
      {P::kGlassFrameOffMode, How::kEnumSet, 2},
      {P::kGlassFrameDepth, How::kReal, 2},
      {P::kGlass, How::kInt, 1}},
     20,
     {true, 9, 11},
     {true, 9, 11},
     false},
    {"double-side glass alone, front, offset 1",
     true,
     {{P::kGlass, How::kInt, 1},
      {P::kGlassMode, How::kEnumSet, 1},
      {P::kGlassOffsetMode, How::kEnumSet, 0},
      {P::kGlassOffset, How::kReal, 1},
      {P::kGlassThick, How::kReal, 0.4}},
     20,
     {true, 0, 20},
     {true, 1, 1.4},
     false},
    {"single-side glass alone, back, offset 1: no depth",
     true,
     {{P::kGlass, How::kInt, 1},
      {P::kGlassMode, How::kEnumSet, 0},
      {P::kGlassOffsetMode, How::kEnumSet, 1},
      {P::kGlassOffset, How::kReal, 1},
      {P::kGlassThick, How::kReal, 0.4}},
     20,
     {true, 0, 20},
     {true, 19, 19},
     false},
    {"a stored glass type outside the items is one face",
     true,
     {{P::kGlass, How::kInt, 1},
      {P::kGlassMode, How::kEnumRaw, 2},
      {P::kGlassOffsetMode, How::kEnumSet, 0},
      {P::kGlassOffset, How::kReal, 1}},
     20,
     {true, 0, 20},
     {true, 1, 1},
     false},
    {"everything off: the wall", true, {}, 20, {true, 0, 20}, {true, 0, 20}, false},
    {"everything off but the outer frame: the carrier is the wall",
     true,
     {{P::kOutFrame, How::kInt, 1}},
     20,
     {true, -2, 22},
     {true, 0, 20},
     false},
    {"inner offset mode 3 places at 0",
     true,
     {{P::kInFrame, How::kInt, 1},
      {P::kInFrameOffsetMode, How::kEnumRaw, 3},
      {P::kInFrameOffset, How::kReal, 1},
      {P::kInFrameDepth, How::kReal, 5}},
     20,
     {true, 0, 5},
     {true, 0, 5},
     false},
    {"inner offset mode -1 places at 0, also in the widened wall",
     true,
     {{P::kOutFrame, How::kInt, 1},
      {P::kInFrame, How::kInt, 1},
      {P::kInFrameOffsetMode, How::kEnumRaw, -1},
      {P::kInFrameDepth, How::kReal, 5}},
     20,
     {true, 0, 5},
     {true, 0, 5},
     false},
    {"glass offset mode of the least int places at 0",
     true,
     {{P::kGlass, How::kInt, 1},
      {P::kGlassMode, How::kEnumSet, 1},
      {P::kGlassOffsetMode, How::kEnumRaw, kMin32},
      {P::kGlassOffset, How::kReal, 4}},
     20,
     {true, 0, 20},
     {true, 0, 0.4},
     false},
    {"an offset mode set to -1 takes the last item, centre",
     true,
     {{P::kInFrame, How::kInt, 1},
      {P::kInFrameOffsetMode, How::kEnumSet, -1},
      {P::kInFrameDepth, How::kReal, 4}},
     10,
     {true, 3, 7},
     {true, 3, 7},
     false},

    // Stored reals that are not finite, read on the way or not.
    {"a thickness that is not finite", false, {}, kNaN, kNone, kNone, false},
    {"an infinite thickness with everything off", true, {}, kInf, kNone, kNone, false},
    {"an infinite extrusion of the outer frame",
     false,
     {{P::kOutFrame, How::kInt, 1}, {P::kOutFrameExtrude, How::kReal, kInf}},
     20,
     kNone,
     kNone,
     false},
    {"an extrusion read only with the outer frame on",
     false,
     {{P::kOutFrame, How::kInt, 0}, {P::kOutFrameExtrude, How::kReal, kNaN}},
     20,
     {true, 7.5, 12.5},
     {true, 7.5, 12.5},
     false},
    {"a centred part's offset is read all the same",
     false,
     {{P::kInFrameOffset, How::kReal, kNaN}},
     20,
     kNone,
     kNone,
     false},
    {"a depth that is not finite",
     false,
     {{P::kInFrameDepth, How::kReal, -kInf}},
     20,
     kNone,
     kNone,
     false},
    {"the glass thickness is read only for a slab",
     false,
     {{P::kGlassMode, How::kEnumSet, 0},
      {P::kInFrame, How::kInt, 0},
      {P::kGlassThick, How::kReal, kNaN}},
     20,
     {true, 0, 20},
     {true, 10, 10},
     false},
    {"an infinite slab",
     false,
     {{P::kGlassMode, How::kEnumSet, 1},
      {P::kInFrame, How::kInt, 0},
      {P::kGlassThick, How::kReal, kInf}},
     20,
     {true, 0, 20},
     kNone,
     false},
    {"finite values whose sum overflows",
     false,
     {{P::kOutFrame, How::kInt, 1}, {P::kOutFrameExtrude, How::kReal, 1e308}},
     1e308,
     kNone,
     kNone,
     false},

    // Custom profiles: only mode 1 of a part that is on.
    {"a custom mode with its part off",
     true,
     {{P::kOutFrameMode, How::kEnumSet, 1}},
     20,
     {true, 0, 20},
     {true, 0, 20},
     false},
    {"only the sill pair",
     true,
     {{P::kSill, How::kInt, 1}, {P::kSillMode, How::kEnumSet, 1}},
     20,
     {true, 0, 20},
     {true, 0, 20},
     true},
    {"a mode set to -1 is the last item, custom",
     false,
     {{P::kGlassFrame, How::kInt, 1}, {P::kGlassFrameMode, How::kEnumSet, -1}},
     20,
     {true, 9, 11},
     {true, 7.5, 12.5},
     true},
    {"stored modes outside the items are the rectangle",
     false,
     {{P::kOutFrame, How::kInt, 1},
      {P::kOutFrameMode, How::kEnumRaw, 2},
      {P::kInFrameMode, How::kEnumRaw, -1},
      {P::kSill, How::kInt, 1},
      {P::kSillMode, How::kEnumRaw, kMin32}},
     20,
     {true, 7.5, 12.5},
     {true, 7.5, 12.5},
     false},
};

// The ASSERT below leaves only this helper, so a wrong result in one row does not stop the
// remaining checks or rows.
void ExpectRange(bool ok, const DepthRange& got, const Want& want, const char* what,
                 const char* which) {
  ASSERT_EQ(ok, want.ok) << what << ": " << which;
  if (!ok) {
    // Untouched on failure.
    EXPECT_EQ(got.start, -99) << what << ": " << which;
    EXPECT_EQ(got.end, -99) << what << ": " << which;
    return;
  }
  // Compares within a few units in the last place, because ends such as 1 + 0.4 are rounded sums.
  EXPECT_DOUBLE_EQ(got.start, want.start) << what << ": " << which;
  EXPECT_DOUBLE_EQ(got.end, want.end) << what << ": " << which;
}

TEST(WinDepth, PaneSlotCarrierAndCustomProfileByTable) {
  for (const Row& r : kRows) {
    // A new block for each row, so no edit carries over into the next.
    P opt;
    if (r.fromAllOff) Apply(opt, kAllOff);
    Apply(opt, r.edits);
    // No row expects -99, so finding it afterwards shows that a failed call wrote nothing.
    DepthRange pane{-99, -99}, carrier{-99, -99};
    const bool paneOk = opt.PaneSlotRange(r.t, pane);
    // Has its own result flag because one call can fail while the other succeeds: an infinite slab
    // spoils the carrier but leaves the pane slot at [0, 20].
    const bool carrierOk = opt.CarrierRange(r.t, carrier);
    ExpectRange(paneOk, pane, r.pane, r.what, "pane slot");
    ExpectRange(carrierOk, carrier, r.carrier, r.what, "carrier");
    EXPECT_EQ(opt.UsesCustomProfile(), r.custom) << r.what;
  }
}

// Calls the placement rule directly, without a block. Front gives -2 + 1 = -1, back gives 22 - 1 -
// 5 = 16, and centre gives 10 - 2.5 = 7.5 with the offset ignored.
TEST(WinDepth, PlacementRuleByMode) {
  // Starts at -2 rather than 0, so that placing at 0 for an unknown mode can be told from placing
  // at the front of the interval.
  const DepthRange in{-2, 22};
  struct Case {
    std::int32_t mode;
    double start;
  };
  // Offset 1, depth 5.
  const Case cases[] = {{0, -1},
                        {1, 16},
                        {2, 7.5},
                        {3, 0},
                        {-1, 0},
                        {kMin32, 0},
                        {std::numeric_limits<std::int32_t>::max(), 0}};
  for (const Case& c : cases) {
    const DepthRange got = PlaceDepth(in, c.mode, 1, 5);
    // Exact comparison holds here because all the inputs and results are exact in binary.
    EXPECT_EQ(got.start, c.start) << c.mode;
    // The depth is kept in every mode, the unknown ones included.
    EXPECT_EQ(got.end, c.start + 5) << c.mode;
  }
}

}  // namespace
