// Descriptions: the base description, single-element requests, the host's
// checks of added elements, and container values.
#include <gtest/gtest.h>

#include <functional>

#include "InProcessPlugin.h"
#include "cinema/Description.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/Registration.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;

constexpr std::int32_t kDescribed = 2000101;

// Builds a one-level id with an explicit data type. Passing 0 leaves the type open, which the
// tests do for parent ids.
cinema::ElemId Elem(std::int32_t id, std::int32_t dataType) {
  return cinema::ElemId(cinema::ElemLevel{id, dataType, 0});
}

// What the object's GetDDescription does, set by each test.
std::function<bool(cinema::Description*, std::int32_t&)> g_describe;

class Described final : public cinema::ObjectData {
 public:
  // Hands flags on by reference and returns the callback's answer, so a test controls the two
  // separately. A callback must be set before the host describes this object, because calling an
  // empty std::function throws.
  bool GetDDescription(cinema::HostNode*, cinema::Description* d, std::int32_t& flags) override {
    return g_describe(d, flags);
  }
};

cinema::NodeData* AllocDescribed() {
  return cinema::HostNew<Described>();
}

class Descriptions : public ::testing::Test {
 protected:
  // The start callback has to be in place before Start, since it registers kDescribed, and the
  // object is allocated after that. The log is cleared last so that tests comparing the whole log
  // see just their own lines.
  void SetUp() override {
    Plugin().start = [] {
      return cinema::RegisterObjectPlugin(kDescribed, "Described", 0, &AllocDescribed, "", nullptr,
                                          0);
    };
    ASSERT_TRUE(f.host.Start());
    doc = f.host.NewDocument("d");
    object = cinema::AllocObject(kDescribed);
    ASSERT_TRUE(doc->InsertObject(object, nullptr, nullptr, false));
    f.host.ClearCallLog();
  }
  // The callback is global, so a lambda left in it would outlive its test and could be run by the
  // next one.
  void TearDown() override { g_describe = nullptr; }

  HostFixture f;
  cinema::Document* doc = nullptr;
  cinema::HostObject* object = nullptr;
};

// The left id must be a prefix of the right one, level by level. {5} is part of {5, 7} when the
// data types of level 0 agree, but {5, 7} is not part of {5}, and an id with no levels is not part
// of {5} either.
TEST(ElemIdTest, PartOfMatchesLeadingLevelsAndDataTypes) {
  cinema::ElemId two(5, 7);
  two.levels[0].dataType = cinema::kDescReal;
  struct Case {
    cinema::ElemId part;
    cinema::ElemId whole;
    bool expected;
  } cases[] = {
      {Elem(5, cinema::kDescReal), cinema::ElemId(5), true},  // type 0 matches any type
      {Elem(5, cinema::kDescReal), Elem(5, cinema::kDescReal), true},
      {Elem(5, cinema::kDescReal), Elem(5, cinema::kDescLong), false},
      {Elem(6, cinema::kDescReal), cinema::ElemId(5), false},
      {Elem(5, cinema::kDescReal), two, true},   // a leading level
      {two, Elem(5, cinema::kDescReal), false},  // longer than the whole
      {cinema::ElemId(), cinema::ElemId(5), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.part.IsPartOf(c.whole), c.expected)
        << c.part.First() << " in " << c.whole.First() << " depth " << c.whole.depth;
  }
}

TEST(ParamValueContainer, CopiesDeeplyComparesAndMoves) {
  HostFixture f;  // the host heap
  cinema::ParamSet items(9);
  items.Set(0, cinema::ParamValue::Text("a"));
  items.Set(1, cinema::ParamValue::Bool(true));
  cinema::ParamValue v = cinema::ParamValue::Container(items);
  ASSERT_EQ(v.GetKind(), cinema::ParamKind::kContainer);
  items.Set(0, cinema::ParamValue::Text("changed"));
  // The value holds its own copy.
  EXPECT_EQ(v.GetContainer()->GetId(), 9);
  EXPECT_EQ(v.GetContainer()->Find(0)->GetText(), maxon::HString("a"));
  EXPECT_EQ(v.GetContainer()->Find(1)->GetKind(), cinema::ParamKind::kBool);
  cinema::ParamValue copy = v;
  EXPECT_TRUE(copy == v);
  // By now items holds "changed" at 0 where copy still has "a", so equality looks at the entries
  // and not just at the shared id 9.
  EXPECT_FALSE(copy == cinema::ParamValue::Container(items));
  EXPECT_NE(copy.GetContainer(), v.GetContainer());
  // The cast has the effect of std::move: the new value takes over the container and copy is left
  // as None.
  cinema::ParamValue moved = static_cast<cinema::ParamValue&&>(copy);
  EXPECT_TRUE(copy.IsNone());
  EXPECT_TRUE(moved == v);
  // A getter for another kind gives a neutral answer instead of failing: 0 for a container here,
  // and a null container for the Int32 below.
  EXPECT_EQ(moved.GetInt32(), 0);
  moved = cinema::ParamValue::Int32(3);  // the set is freed (LSan)
  EXPECT_EQ(moved.GetContainer(), nullptr);
}

// LoadBase supplies three elements and AddElement appends the fourth at index 3. The callback
// answers false yet sets the handled flag, which checks that the host reports answer and flags
// independently. The refused kTypePolygon request leaves a log line and no element.
TEST_F(Descriptions, BaseAndElementsAreRecordedWithTheirEntryTypes) {
  g_describe = [](cinema::Description* d, std::int32_t& flags) {
    EXPECT_EQ(d->GetSingleElement(), nullptr);
    EXPECT_FALSE(d->LoadBase(cinema::kTypePolygon));
    if (!d->LoadBase(cinema::kTypeBaseObject)) return false;
    cinema::ParamSet s;
    EXPECT_TRUE(d->GetDefaults(cinema::kDescCheckBox, s));
    s.Set(cinema::kDescScaleH, cinema::ParamValue::Bool(true));
    EXPECT_TRUE(d->AddElement(s, Elem(10, cinema::kDescCheckBox), Elem(cinema::kDescBaseGroup, 0)));
    flags |= cinema::kParamFlagHandled;
    return false;
  };
  const headless::DescribeResult r = f.host.DescribeObject(object, nullptr);
  EXPECT_TRUE(r.called);
  EXPECT_FALSE(r.answer);
  EXPECT_EQ(r.flags, cinema::kParamFlagHandled);
  ASSERT_EQ(r.elements.size(), 4u);
  EXPECT_EQ(r.elements[0].id.First(), cinema::kDescBaseGroup);
  EXPECT_EQ(r.elements[2].id.First(), cinema::kParamEnabled);
  EXPECT_EQ(r.elements[3].parent.First(), cinema::kDescBaseGroup);
  // A bool stays a bool; the defaults' entries come first.
  const cinema::ParamSet& s = r.elements[3].settings;
  EXPECT_EQ(s.Find(cinema::kDescScaleH)->GetKind(), cinema::ParamKind::kBool);
  EXPECT_EQ(s.GetIdAt(0), cinema::kDescAnimate);
  EXPECT_EQ(f.host.CallLog(),
            std::vector<std::string>{"description: no base description of type 5100"});
}

// Elements 1 and 2 are accepted first because later calls build on them: 2 is then a taken id, and
// as a kDescLong it is a parent that exists but is no group. Parent 99 does not exist and gets the
// same reason. The failed GetDefaults leaves the set empty and writes nothing to the log, so five
// lines remain for five refused elements.
TEST_F(Descriptions, BadElementsAreRefusedAndLogged) {
  g_describe = [](cinema::Description* d, std::int32_t&) {
    cinema::ParamSet s;
    EXPECT_FALSE(d->GetDefaults(4242, s));
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_TRUE(d->GetDefaults(cinema::kDescGroup, s));
    EXPECT_TRUE(d->AddElement(s, Elem(1, cinema::kDescGroup), cinema::ElemId()));
    EXPECT_TRUE(d->GetDefaults(cinema::kDescLong, s));
    EXPECT_TRUE(d->AddElement(s, Elem(2, cinema::kDescLong), Elem(1, 0)));
    EXPECT_FALSE(d->AddElement(s, Elem(2, cinema::kDescLong), Elem(1, 0)));
    EXPECT_FALSE(d->AddElement(s, Elem(0, cinema::kDescLong), Elem(1, 0)));
    EXPECT_FALSE(d->AddElement(s, Elem(3, 4242), Elem(1, 0)));
    EXPECT_FALSE(d->AddElement(s, Elem(4, cinema::kDescLong), Elem(2, 0)));  // not a group
    EXPECT_FALSE(d->AddElement(s, Elem(5, cinema::kDescLong), Elem(99, 0)));
    return false;
  };
  const headless::DescribeResult r = f.host.DescribeObject(object, nullptr);
  EXPECT_EQ(r.elements.size(), 2u);
  EXPECT_EQ(f.host.CallLog(), (std::vector<std::string>{
                                  "description: element 2 refused: id taken",
                                  "description: element 0 refused: no id",
                                  "description: element 3 refused: unknown data type",
                                  "description: element 4 refused: parent no group",
                                  "description: element 5 refused: parent no group",
                              }));
}

// With a single id given, LoadBase contributes just the requested element instead of three, and
// element 8 brings the total to two. Its parent 7 was never added, which a full description would
// refuse and log.
TEST_F(Descriptions, ASingleRequestNamesItsElementAndAddsNoBaseGroup) {
  g_describe = [](cinema::Description* d, std::int32_t&) {
    const cinema::ElemId* single = d->GetSingleElement();
    EXPECT_NE(single, nullptr);
    // EXPECT_NE does not stop the callback, so the null case must leave before single is read.
    // ASSERT_NE cannot stand in for it, since it returns without a value and this lambda returns
    // bool.
    if (!single) return false;
    EXPECT_EQ(single->First(), cinema::kParamEnabled);
    if (!d->LoadBase(cinema::kTypeBaseObject)) return false;
    // Parents are not checked: the request adds no groups.
    cinema::ParamSet s;
    d->GetDefaults(cinema::kDescReal, s);
    EXPECT_TRUE(d->AddElement(s, Elem(8, cinema::kDescReal), Elem(7, 0)));
    return true;
  };
  // The request carries no data type, yet the result has kDescCheckBox, so the type is filled in
  // from the base description.
  const cinema::ElemId single(cinema::kParamEnabled);
  const headless::DescribeResult r = f.host.DescribeObject(object, &single);
  ASSERT_EQ(r.elements.size(), 2u);
  EXPECT_EQ(r.elements[0].id.First(), cinema::kParamEnabled);
  EXPECT_EQ(r.elements[0].id.levels[0].dataType, cinema::kDescCheckBox);
  EXPECT_TRUE(r.answer);
  EXPECT_TRUE(f.host.CallLog().empty());
}

// A host null has no plug-in callback; the host describes it itself and still reports called, with
// the three base elements. A null object and a tool id that nothing registered here are reported
// as not called.
TEST_F(Descriptions, HostObjectsAndMissingTargetsGetTheHostAnswer) {
  cinema::HostObject* null = cinema::AllocObject(cinema::kTypeHostNull);
  ASSERT_TRUE(doc->InsertObject(null, nullptr, nullptr, false));
  const headless::DescribeResult host = f.host.DescribeObject(null, nullptr);
  EXPECT_TRUE(host.called);
  EXPECT_EQ(host.elements.size(), 3u);
  EXPECT_FALSE(f.host.DescribeObject(nullptr, nullptr).called);
  EXPECT_FALSE(f.host.DescribeTool(12345, nullptr).called);
}

}  // namespace
