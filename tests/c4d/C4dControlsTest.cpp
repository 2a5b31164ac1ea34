// The description adapter against a recording description: the elements it
// adds with their settings in order, single-element requests, and the one
// value of parameter calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c4d/C4dControls.h"
#include "c4d/C4dTestHost.h"
#include "cell/IntCell.h"
#include "cell/LabelTables.h"
#include "cinema/Description.h"
#include "cinema/HostIds.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"

namespace {

using cinema::C4dControls;
using cinema::ElemId;
using cinema::ParamKind;
using cinema::ParamSet;
using cinema::ParamValue;

// Key of the one default setting the recording description hands out.
constexpr std::int32_t kDefaultKey = 4242;

struct Added {
  ElemId id;
  ElemId parent;
  ParamSet settings;
};

class RecordingDescription final : public cinema::Description {
 public:
  bool LoadBase(std::int32_t) override { return false; }
  const ElemId* GetSingleElement() const override { return hasSingle ? &single : nullptr; }
  bool GetDefaults(std::int32_t dataType, ParamSet& settings) const override {
    settings = ParamSet();
    settings.SetInt32(kDefaultKey, dataType);
    return true;
  }
  bool AddElement(const ParamSet& settings, const ElemId& id, const ElemId& parent) override {
    added.push_back({id, parent, settings});
    return true;
  }
  bool hasSingle = false;
  ElemId single;
  std::vector<Added> added;
};

// The settings' keys in order after the default one, with each value's
// kind and number ("k=i:v", "k=r:v", "k=b:v", "k=t", "k=c:n").
std::string Keys(const ParamSet& s) {
  std::string text;
  for (std::int32_t i = 0; i < s.GetCount(); ++i) {
    const std::int32_t key = s.GetIdAt(i);
    if (key == kDefaultKey) continue;
    const ParamValue& v = *s.GetValueAt(i);
    text += (text.empty() ? "" : " ") + std::to_string(key) + "=";
    switch (v.GetKind()) {
      case ParamKind::kInt32:
        text += "i:" + std::to_string(v.GetInt32());
        break;
      case ParamKind::kReal:
        text += "r:" + std::to_string(v.GetReal());
        break;
      case ParamKind::kBool:
        text += std::string("b:") + (v.GetBool() ? "1" : "0");
        break;
      case ParamKind::kText:
        text += "t";
        break;
      case ParamKind::kContainer:
        text += "c:" + std::to_string(v.GetContainer()->GetCount());
        break;
      default:
        text += "?";
    }
  }
  return text;
}

const char* const kItemTexts[] = {"Off", "On", "Auto"};
const LabelTable kItems{kItemTexts, 3};
const LabelTable kNoItems{nullptr, 0};

// Every add operation once, under group 10 of the root.
void AddEach(Controls& c) {
  c.AddGroup(10, 0, "Group", 2);
  c.AddSeparator(11, 10);
  c.AddButton(12, 10, "Button");
  c.AddBool(13, 10, "Bool", true);
  c.AddLong(14, 10, "Long", -3, 9, 5, true);
  c.AddCycle(15, 10, "Cycle", kItems, false);
  c.AddCycleList(16, 10, "List", kNoItems, true);
  c.AddReal(17, 10, "Real", kUnitLength, 1, -2.0, 8.0);
  c.AddText(18, 10, "Text");
  c.AddLong(19, 10, "Plain", 0, 4, 1, false);
  c.AddReal(20, 10, "Anim", kUnitPercent, 2, 0.0, 1.0);
}

TEST(C4dControlsTest, EachElementWithItsSettingsInOrder) {
  // Settings and values live on the host heap.
  c4dtest::TestHost host;
  RecordingDescription d;
  C4dControls c = C4dControls::Describing(&d);
  AddEach(c);
  const struct {
    std::int32_t id;
    std::int32_t type;
    std::int32_t parent;
    const char* keys;
  } rows[] = {
      {10, 1, 0, "1=t 22=i:2 16=b:1 30=b:1 10=i:0"},
      {11, 11, 10, "21=i:11 18=b:1 10=i:0"},
      {12, 8, 10, "21=i:8 1=t 30=i:1 10=i:0"},
      {13, 400006001, 10, "1=t 30=i:1 10=i:1"},
      {14, 15, 10, "12=i:1718382183 1=t 30=i:1 5=i:-3 6=i:9 9=i:1 21=i:1000490 27=i:-3 28=i:9 10=i:0"},
      {15, 15, 10, "21=i:200000281 1=t 30=i:1 10=i:0 14=c:3"},
      {16, 15, 10, "21=i:200000180 1=t 30=i:1 10=i:1 14=c:0"},
      {17, 19, 10,
       "12=i:1718445428 1=t 30=i:1 5=r:-2.000000 6=r:8.000000 9=r:1.000000 21=i:1000490 "
       "27=r:-2.000000 28=r:8.000000 10=i:0"},
      {18, 12, 10, "1=t 30=i:1 10=i:0"},
      {19, 15, 10, "12=i:1718382183 1=t 30=i:1 5=i:0 6=i:4 9=i:1 10=i:0"},
      {20, 19, 10, "12=i:1718641524 1=t 30=i:1 5=r:0.000000 6=r:1.000000 9=r:0.010000 10=i:1"},
  };
  ASSERT_EQ(d.added.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Added& a = d.added[i];
    SCOPED_TRACE(rows[i].id);
    ASSERT_EQ(a.id.depth, 1);
    EXPECT_EQ(a.id.levels[0].id, rows[i].id);
    EXPECT_EQ(a.id.levels[0].dataType, rows[i].type);
    EXPECT_EQ(a.id.levels[0].creator, 0);
    ASSERT_EQ(a.parent.depth, 1);
    EXPECT_EQ(a.parent.levels[0].id, rows[i].parent);
    EXPECT_EQ(a.parent.levels[0].dataType, 0);
    // Built from the type's defaults.
    EXPECT_EQ(a.settings.GetInt32(kDefaultKey), rows[i].type);
    EXPECT_EQ(Keys(a.settings), rows[i].keys);
  }
  // The item texts under keys 0..n-1; the name as the host's text.
  const ParamSet* items = d.added[5].settings.Find(cinema::kDescCycle)->GetContainer();
  ASSERT_NE(items, nullptr);
  const char* texts[] = {"Off", "On", "Auto"};
  for (std::int32_t i = 0; i < 3; ++i) {
    ASSERT_NE(items->Find(i), nullptr);
    EXPECT_EQ(items->Find(i)->GetText(), maxon::HString(texts[i]));
  }
  EXPECT_EQ(d.added[1 + 1].settings.Find(cinema::kDescName)->GetText(), maxon::HString("Button"));
}

// A request for one element adds neither groups nor separators, and of the
// rest only the element named, by id with a matching or open data type.
TEST(C4dControlsTest, SingleElementRequestsAddOnlyThatElement) {
  // Settings and values live on the host heap.
  c4dtest::TestHost host;
  const struct {
    ElemId single;
    std::vector<std::int32_t> added;
  } rows[] = {
      {ElemId(cinema::ElemLevel{14, 15, 0}), {14}},
      {ElemId(cinema::ElemLevel{17, 0, 0}), {17}},
      {ElemId(cinema::ElemLevel{17, 15, 0}), {}},
      {ElemId(10), {}},
      {ElemId(11), {}},
      {ElemId(99), {}},
  };
  for (const auto& row : rows) {
    RecordingDescription d;
    d.hasSingle = true;
    d.single = row.single;
    C4dControls c = C4dControls::Describing(&d);
    AddEach(c);
    std::vector<std::int32_t> ids;
    for (const Added& a : d.added) ids.push_back(a.id.levels[0].id);
    EXPECT_EQ(ids, row.added) << row.single.First();
  }
}

// The degree step follows the snap block's angle precision; the other units
// step by their fixed amounts.
TEST(C4dControlsTest, RealStepsByUnit) {
  // Settings and values live on the host heap.
  c4dtest::TestHost host;
  OptHolder().Set(new Opt);
  auto* snap = OptHolder().Get()->MemberValue<SnapOpt>(Opt::kSnap);
  ASSERT_NE(snap, nullptr);
  auto* prec = snap->MemberValue<IntCell>(SnapOpt::kDeltaAnglePrec);
  ASSERT_NE(prec, nullptr);
  const struct {
    std::int32_t unit;
    std::int32_t precision;
    double step;
  } rows[] = {{kUnitDegrees, 0, 0.017453292519943295},
              {kUnitDegrees, 2, 0.00017453292519943296},
              {kUnitLength, 2, 1.0},
              {kUnitPercent, 0, 0.01},
              {kUnitReal, 0, 0.001},
              {kUnitInteger, 0, 1.0}};
  for (const auto& row : rows) {
    prec->value = row.precision;
    RecordingDescription d;
    C4dControls c = C4dControls::Describing(&d);
    c.AddReal(5, 0, "R", row.unit, 0, 0.0, 1.0);
    ASSERT_EQ(d.added.size(), 1u);
    EXPECT_EQ(d.added[0].settings.Find(cinema::kDescStep)->GetReal(), row.step)
        << row.unit << " " << row.precision;
  }
  OptHolder().Clear();
}

// Without a description nothing is added; the value operations address the
// call's one value whatever the id.
TEST(C4dControlsTest, ValuesOfParameterCalls) {
  // Settings and values live on the host heap.
  c4dtest::TestHost host;
  C4dControls none = C4dControls::Describing(nullptr);
  AddEach(none);

  const ParamValue in = ParamValue::Real(2.75);
  C4dControls reading = C4dControls::Reading(in);
  EXPECT_EQ(reading.GetLong(1), 2);
  EXPECT_EQ(reading.GetReal(999), 2.75);

  ParamValue out = ParamValue::Text(maxon::HString("old"));
  C4dControls answering = C4dControls::Answering(out);
  answering.SetLong(7, -4);
  EXPECT_EQ(out, ParamValue::Int32(-4));
  answering.SetReal(8, 0.5);
  EXPECT_EQ(out, ParamValue::Real(0.5));
}

}  // namespace
