// Option blocks built from their member tables: defaults, changed states,
// reset, nesting, silent members and the cell stream form, on a test block
// with a member of every kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cell/StreamBytes.h"
#include "cell/TestCells.h"
#include "cell/TestCrc.h"
#include "options/TestBlocks.h"

namespace {

// 1e-5 in single precision, widened.
const double kSingleTol = static_cast<double>(1e-5f);

// One expected member of TestOpt: name, class name and silence. The rows stand in member order, so
// an index such as TestOpt::kInner also finds its row, which the reset test uses to name a failing
// member.
struct MemberRow {
  const char* name;
  const char* valueClass;
  bool silent;
};

const MemberRow kTestMembers[] = {
    {"Count", "IntCell", false},      {"On", "BoolCell", false},
    {"Tol", "DblCell", false},        {"Width", "DistCell", false},
    {"Label", "StringCell", false},   {"UcsType", "ec_UcsType", false},
    {"Inner", "TestInnerOpt", false}, {"Quiet", "TestNoteOpt", true},
};

// Every tag of a block and of the blocks nested in it.
void CollectTags(const HCell& block, std::vector<const Tag*>& tags) {
  // A nested block's tag goes in ahead of the tags of its members. For TestOpt this gives 8 of its
  // own, 2 of Inner and 1 of Quiet, 11 in all. A failed ASSERT ends just the current call, so the
  // test checks the size of the list afterwards.
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    const Tag* tag = block.GetPersistentMember(i);
    ASSERT_NE(tag, nullptr);
    tags.push_back(tag);
    const Cell* value = tag->GetValue();
    if (ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId))
      CollectTags(static_cast<const HCell&>(*value), tags);
  }
}

TEST(OptionBlock, NewBlockHoldsItsTableInOrderWithDefaults) {
  TestOpt block;
  ASSERT_EQ(block.GetMemberCount(), 8);
  for (std::int32_t i = 0; i < 8; ++i) {
    const MemberRow& row = kTestMembers[i];
    const Tag* tag = block.GetPersistentMember(i);
    ASSERT_NE(tag, nullptr) << row.name;
    // Both ways of reaching a member must give the same tag, because the tests mix them freely.
    EXPECT_EQ(tag, block.MemberTag(i)) << row.name;
    EXPECT_STREQ(tag->GetName().GetText(), row.name);
    EXPECT_EQ(tag->GetValue()->ClassId(), TestCrc64We(row.valueClass)) << row.name;
    EXPECT_EQ(tag->IsSilent(), row.silent) << row.name;
    EXPECT_EQ(tag->GetOwner(), &block) << row.name;
  }
  EXPECT_EQ(block.Count().value, 3);
  EXPECT_TRUE(block.On().value);
  EXPECT_EQ(block.Tol().value, kSingleTol);
  // 1e-5 has no exact binary form, so the widened single precision value is a different double
  // from the literal. A default kept in full double precision would fail here.
  EXPECT_NE(block.Tol().value, 1e-5);
  EXPECT_EQ(block.Width().value, 0.25);
  EXPECT_STREQ(block.Label().value.GetText(), "abc");
  EXPECT_EQ(block.Ucs().Get(), -1);
  EXPECT_EQ(block.Inner().MemberValue<IntCell>(0)->value, 2);
  EXPECT_EQ(block.Inner().MemberValue<ec_LRC>(1)->Get(), 1);
  EXPECT_STREQ(block.Quiet().MemberValue<StringCell>(0)->value.GetText(), "n");

  // Nested blocks hang on their tags; the silent one's members are silent.
  EXPECT_EQ(block.Inner().GetParent(), block.MemberTag(TestOpt::kInner));
  EXPECT_EQ(block.Quiet().GetParent(), block.MemberTag(TestOpt::kQuiet));
  EXPECT_FALSE(block.Inner().MemberTag(0)->IsSilent());
  EXPECT_TRUE(block.Quiet().MemberTag(0)->IsSilent());
  // This block stands alone and hangs on no tag, unlike the two nested ones above.
  EXPECT_FALSE(block.HasParentLink());

  // Complete blocks take no second set of members.
  block.BuildMembers();
  block.Inner().BuildMembers();
  EXPECT_EQ(block.GetMemberCount(), 8);
  EXPECT_EQ(block.Inner().GetMemberCount(), 2);

  std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("TestOpt")));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ParentClassId(), TestCrc64We("HCell"));
  // A block made by id must equal one made by its constructor.
  EXPECT_TRUE(made->IsEqual(block));
}

TEST(OptionBlock, StartsChangedEverywhereAndClearsEverywhere) {
  TestOpt block;
  std::vector<const Tag*> tags;
  CollectTags(block, tags);
  // Guards the two loops below, which would pass without checking anything if the list were empty.
  ASSERT_EQ(tags.size(), 11u);
  EXPECT_TRUE(block.IsChanged());
  EXPECT_TRUE(block.Inner().IsChanged());
  EXPECT_TRUE(block.Quiet().IsChanged());
  for (const Tag* tag : tags) EXPECT_TRUE(tag->IsChanged()) << tag->GetName().GetText();

  block.ClearChangedRec();
  EXPECT_FALSE(block.IsChanged());
  EXPECT_FALSE(block.Inner().IsChanged());
  EXPECT_FALSE(block.Quiet().IsChanged());
  for (const Tag* tag : tags) EXPECT_FALSE(tag->IsChanged()) << tag->GetName().GetText();

  // A change deep inside runs up through the nested block's link.
  block.Inner().MemberTag(1)->SetChanged();
  EXPECT_TRUE(block.Inner().IsChanged());
  EXPECT_TRUE(block.MemberTag(TestOpt::kInner)->IsChanged());
  EXPECT_TRUE(block.IsChanged());
  // The change goes up through Inner's tag to the block, and not sideways to a neighbouring
  // member.
  EXPECT_FALSE(block.MemberTag(TestOpt::kCount)->IsChanged());
}

TEST(OptionBlock, ResetRestoresDefaultsKeepsTextsAndMarksWhatItSet) {
  TestOpt block;
  block.Count().Set(9);
  block.On().Set(false);
  block.Tol().Set(0.5);
  block.Width().value = 7.0;
  block.Label().value.Set("xyz");
  block.Ucs().Set(2);
  block.Inner().MemberValue<IntCell>(0)->Set(5);
  block.Inner().MemberValue<ec_LRC>(1)->Set(0);
  block.Quiet().MemberValue<StringCell>(0)->value.Set("kept");
  // The setup may have raised flags, so they are cleared here. The marks checked below then come
  // from the reset alone.
  block.ClearChangedRec();

  block.ResetDefaults();
  EXPECT_EQ(block.Count().value, 3);
  EXPECT_TRUE(block.On().value);
  EXPECT_EQ(block.Tol().value, kSingleTol);
  EXPECT_EQ(block.Width().value, 0.25);
  EXPECT_STREQ(block.Label().value.GetText(), "xyz");
  // Stored as -1, not wrapped to the last item.
  EXPECT_EQ(block.Ucs().Get(), -1);
  EXPECT_EQ(block.Inner().MemberValue<IntCell>(0)->value, 2);
  EXPECT_EQ(block.Inner().MemberValue<ec_LRC>(1)->Get(), 1);
  EXPECT_STREQ(block.Quiet().MemberValue<StringCell>(0)->value.GetText(), "kept");

  struct Mark {
    std::int32_t at;
    bool changed;
  };
  // Values are marked; texts are not; a nested tag is raised only by its
  // block's change: Quiet's block holds only a text, so nothing raises it.
  const Mark marks[] = {{TestOpt::kCount, true}, {TestOpt::kOn, true},     {TestOpt::kTol, true},
                        {TestOpt::kWidth, true}, {TestOpt::kLabel, false}, {TestOpt::kUcs, true},
                        {TestOpt::kInner, true}, {TestOpt::kQuiet, false}};
  // The reset runs twice in this test, and the same table of marks must hold both times, since
  // marking does not depend on whether a value really moved.
  for (const Mark& m : marks)
    EXPECT_EQ(block.MemberTag(m.at)->IsChanged(), m.changed) << kTestMembers[m.at].name;
  EXPECT_TRUE(block.IsChanged());
  EXPECT_TRUE(block.Inner().MemberTag(0)->IsChanged());
  EXPECT_FALSE(block.Quiet().IsChanged());

  // Already at its defaults: values stay, members are marked all the same.
  block.ClearChangedRec();
  block.ResetDefaults();
  EXPECT_EQ(block.Count().value, 3);
  EXPECT_EQ(block.Ucs().Get(), -1);
  for (const Mark& m : marks)
    EXPECT_EQ(block.MemberTag(m.at)->IsChanged(), m.changed) << kTestMembers[m.at].name;
}

TEST(OptionBlock, DistanceTakesTheUnitScaleAtCreationAndAtReset) {
  // The scale has to be in place before the block is made, because the default distance is divided
  // by it at creation: 0.25 / 0.01 is 25.
  ScopedOsSys centimetres(0.01);
  TestOpt block;
  EXPECT_EQ(block.Width().value, 0.25 / 0.01);
  // Changing the scale alone leaves the block at 25. The reset works the default out again with
  // the new scale: 0.25 / 0.001 is 250.
  centimetres.sys->scale = 0.001;
  EXPECT_EQ(block.Width().value, 0.25 / 0.01);
  block.ResetDefaults();
  EXPECT_EQ(block.Width().value, 0.25 / 0.001);
  // Only the distance follows the unit.
  EXPECT_EQ(block.Tol().value, kSingleTol);
}

// The stream of a default TestOpt at unit scale 1, field by field.
StreamBytes InnerBody(std::int32_t level, std::int32_t side) {
  // A block is written as its member count followed by one entry per member, and each entry holds
  // a name, a class id and the value's own bytes. Nested blocks use the same form, so this body
  // goes whole into the entry for Inner.
  StreamBytes body;
  body.I32(2);
  body.Entry("Level", TestCrc64We("IntCell"), StreamBytes().I32(level));
  body.Entry("Side", TestCrc64We("ec_LRC"), StreamBytes().I32(side));
  return body;
}

StreamBytes QuietBody(const char* note) {
  StreamBytes body;
  body.I32(1);
  body.Entry("Note", TestCrc64We("StringCell"), StreamBytes().Text(note));
  return body;
}

// The entries of TestOpt, one per member, in member order.
std::vector<StreamBytes> DefaultEntries() {
  std::vector<StreamBytes> e(8);
  e[0].Entry("Count", TestCrc64We("IntCell"), StreamBytes().I32(3));
  e[1].Entry("On", TestCrc64We("BoolCell"), StreamBytes().U8(1));
  e[2].Entry("Tol", TestCrc64We("DblCell"), StreamBytes().F64(kSingleTol));
  // A DistCell writes two doubles where the DblCell above writes one. A BoolCell takes one byte,
  // and an IntCell or enum takes four.
  e[3].Entry("Width", TestCrc64We("DistCell"), StreamBytes().F64(0.25).F64(1.0));
  e[4].Entry("Label", TestCrc64We("StringCell"), StreamBytes().Text("abc"));
  e[5].Entry("UcsType", TestCrc64We("ec_UcsType"), StreamBytes().I32(-1));
  e[6].Entry("Inner", TestCrc64We("TestInnerOpt"), InnerBody(2, 1));
  e[7].Entry("Quiet", TestCrc64We("TestNoteOpt"), QuietBody("n"));
  return e;
}

// With the default of -1 the count is the real number of entries. Any count from 0 up is written
// as given, even when it does not match, which lets a test state a wrong one.
std::vector<std::uint8_t> Stream(const std::vector<StreamBytes>& entries, std::int32_t count = -1) {
  StreamBytes s;
  s.I32(count >= 0 ? count : static_cast<std::int32_t>(entries.size()));
  for (const StreamBytes& e : entries) s.Append(e);
  return s.data;
}

// A block whose every value differs from the defaults.
void Spoil(TestOpt& block) {
  block.Count().Set(-4);
  block.On().Set(false);
  block.Tol().Set(0.5);
  block.Width().value = 9.0;
  block.Label().value.Set("spoilt");
  block.Ucs().Set(0);
  block.Inner().MemberValue<IntCell>(0)->Set(77);
  block.Quiet().MemberValue<StringCell>(0)->value.Set("q");
}

TEST(OptionBlockStream, WritesItsMembersByteForByteAndReadsThemBack) {
  const std::vector<std::uint8_t> expected = Stream(DefaultEntries());
  const TestOpt block;
  // Compared as hex text so that a failure shows the differing bytes in readable form.
  EXPECT_EQ(Hex(WriteCell(block)), Hex(expected));

  // Chunks of 7 are shorter than an eight-byte double, so values have to be put together across
  // chunk ends.
  for (std::uint64_t chunk : {std::uint64_t{1024}, std::uint64_t{7}}) {
    TestOpt back;
    Spoil(back);
    // Cleared so that the check below shows that reading itself marks the block as changed.
    back.ClearChangedRec();
    ASSERT_TRUE(ReadCell(back, expected, 2027.0, chunk)) << chunk;
    EXPECT_TRUE(back.IsEqual(block));
    EXPECT_STREQ(back.Label().value.GetText(), "abc");
    EXPECT_EQ(back.Ucs().Get(), -1);
    EXPECT_EQ(back.Inner().MemberValue<IntCell>(0)->value, 2);
    EXPECT_TRUE(back.IsChanged());
    EXPECT_EQ(WriteCell(back), expected) << chunk;
  }
}

TEST(OptionBlockStream, CurrentVersionWantsOneEntryPerMember) {
  std::vector<StreamBytes> entries = DefaultEntries();
  // All eight entries are present each time and only the stated count is wrong: one too few, one
  // too many, and none.
  for (std::int32_t count : {7, 9, 0}) {
    TestOpt block;
    EXPECT_FALSE(ReadCell(block, Stream(entries, count), 2027.0)) << count;
  }
  // A stored count of 7 over seven entries is still one short.
  entries.pop_back();
  TestOpt block;
  EXPECT_FALSE(ReadCell(block, Stream(entries), 2027.0));
}

TEST(OptionBlockStream, EntryOfAnotherClassOrNameIsSkipped) {
  struct Case {
    const char* what;
    StreamBytes entry;
  };
  const Case cases[] = {
      {"name matches, class differs",
       StreamBytes().Entry("Count", TestCrc64We("DblCell"), StreamBytes().F64(9.0))},
      {"class matches, name differs",
       StreamBytes().Entry("Counts", TestCrc64We("IntCell"), StreamBytes().I32(9))},
      {"name differs in case",
       StreamBytes().Entry("count", TestCrc64We("IntCell"), StreamBytes().I32(9))},
  };
  for (const Case& c : cases) {
    // Both ways of reading are covered: the current version, which wants one entry per member, and
    // the older one, which looks entries up by name and class.
    for (double version : {2027.0, 2026.0}) {
      std::vector<StreamBytes> entries = DefaultEntries();
      // Replaces the entry for Count and keeps the total at eight, so the current version does not
      // refuse the data for its count.
      entries[0] = c.entry;
      TestOpt block;
      // Starting values that are neither the default nor in the stream. Count at -4 afterwards
      // means that its entry was skipped, since reading it would give 9. Tol going from 0.5 to the
      // stored value means that reading went on behind it.
      block.Count().Set(-4);
      block.Tol().Set(0.5);
      ASSERT_TRUE(ReadCell(block, Stream(entries), version)) << c.what << " " << version;
      EXPECT_EQ(block.Count().value, -4) << c.what << " " << version;
      // The entries after it are read.
      EXPECT_EQ(block.Tol().value, kSingleTol) << c.what << " " << version;
    }
  }
}

TEST(OptionBlockStream, OlderDataMatchesEntriesByNameAndClass) {
  std::vector<StreamBytes> defaults = DefaultEntries();
  // Reordered, without "Tol", with an entry no member has, and Count and the
  // nested Level changed.
  std::vector<StreamBytes> entries;
  entries.push_back(defaults[6]);
  // Replaces the default entry just added with one that holds Level 12 and Side 2, so a nested
  // value that was really read can be told from the default 2 and 1.
  entries[0] = StreamBytes().Entry("Inner", TestCrc64We("TestInnerOpt"), InnerBody(12, 2));
  entries.push_back(StreamBytes().Entry("Extra", TestCrc64We("IntCell"), StreamBytes().I32(1)));
  entries.push_back(defaults[5]);
  entries.push_back(StreamBytes().Entry("Count", TestCrc64We("IntCell"), StreamBytes().I32(11)));
  // Adds On, Width, Label and Quiet. Index 2, Tol, is left out. Together with Inner, Extra,
  // UcsType and Count that makes eight entries again, so it is the older version, not the count,
  // that lets them match out of order.
  for (int i : {1, 3, 4, 7}) entries.push_back(defaults[static_cast<std::size_t>(i)]);

  TestOpt block;
  Spoil(block);
  // The block was spoilt first, so a member without an entry shows its spoilt value and not a
  // default.
  ASSERT_TRUE(ReadCell(block, Stream(entries), 2026.0));
  EXPECT_EQ(block.Count().value, 11);
  EXPECT_TRUE(block.On().value);
  EXPECT_EQ(block.Tol().value, 0.5);  // no entry: kept
  EXPECT_EQ(block.Width().value, 0.25);
  EXPECT_STREQ(block.Label().value.GetText(), "abc");
  EXPECT_EQ(block.Ucs().Get(), -1);
  EXPECT_EQ(block.Inner().MemberValue<IntCell>(0)->value, 12);
  EXPECT_EQ(block.Inner().MemberValue<ec_LRC>(1)->Get(), 2);
  EXPECT_STREQ(block.Quiet().MemberValue<StringCell>(0)->value.GetText(), "n");
  // The entry for Extra was passed over and did not become a new member.
  EXPECT_EQ(block.GetMemberCount(), 8);
}

TEST(OptionBlockStream, RefusesNewerDataAndMapsNoLegacyNames) {
  const std::vector<std::uint8_t> bytes = Stream(DefaultEntries());
  // The same bytes are accepted at 2027.0 in the tests above, so it is the higher version that
  // makes the read fail here.
  for (double version : {2027.5, 2028.0}) {
    TestOpt block;
    EXPECT_FALSE(ReadCell(block, bytes, version)) << version;
  }
  const TestOpt block;
  // Names of real members, an empty name and an unknown one all give -1, so this block offers no
  // mapping for older names.
  for (const char* name : {"Count", "Tol", "", "Missing"})
    EXPECT_EQ(block.FindLegacyEntry(name, TestCrc64We("IntCell"), 2026.0, 2027.0), -1) << name;
  EXPECT_EQ(block.FindLegacyName("Count", 2026.0, 2027.0), -1);
}

TEST(OptionBlockStream, EveryCutOfAValidStreamFails) {
  const std::vector<std::uint8_t> bytes = Stream(DefaultEntries());
  for (double version : {2027.0, 2026.0}) {
    // Runs from empty input to one byte short of the full stream. The older version may lack
    // members, but it too must find every entry that its count announces.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      TestOpt block;
      const std::vector<std::uint8_t> cut(bytes.begin(),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(n));
      // Chunks of 5 let the cuts fall both inside a chunk and exactly at its end, as with 10
      // bytes.
      EXPECT_FALSE(ReadCell(block, cut, version, 5)) << version << " " << n;
    }
  }
}

}  // namespace
