/*
 * Tests a tag that has no value of its own: it hands out the value of a target tag and passes the
 * target's changes on to the cell that owns it. The cases link the tag to a target, write through
 * one side, and check the value or the changed marks on the other. Where marks are checked, they
 * are cleared after the linking, so that a mark found at the end comes from the write under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/MemBlock.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "scene/ButKinds.h"
#include "tools/ExTag.h"

namespace {

// A structured cell with one plain member "A" (an IntCell of 5).
class Owner : public HCell {
 public:
  Owner() { AddMember(a, "A", new IntCell(5)); }
  Tag* a = nullptr;
};

// Tell after the write gives the size, so the result holds just what c wrote, and is empty for a
// cell that writes nothing.
std::vector<std::uint8_t> Stream(const Cell& c) {
  MemBlock block;
  MemWriter writer(&block);
  EXPECT_TRUE(c.Write(writer));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(writer.Tell()));
  MemReader reader(&block);
  EXPECT_TRUE(reader.Read(bytes.data(), bytes.size()));
  return bytes;
}

// The cast is unchecked: c must be non-null and an IntCell.
std::int32_t IntOf(const Cell* c) {
  return static_cast<const IntCell*>(c)->value;
}

TEST(ExTag, IsRegisteredUnderBTagAndNeverMadeById) {
  const ClassEntry* e = ClassRegistry::Find(ClassIdOf("ExTag"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parentId, ClassIdOf("BTag"));
  EXPECT_EQ(ClassRegistry::Create(ClassIdOf("ExTag")), nullptr);
  ExTag t(nullptr, "X");
  EXPECT_TRUE(t.IsAlias());
  EXPECT_FALSE(t.IsPersistent());
}

TEST(ExTag, WithoutALiveTargetHasNoValueAndStreamsNothing) {
  Owner owner;
  auto target = std::make_unique<Tag>(nullptr, "T", new IntCell(3));
  ExTag* linked = ExTag::Add(owner, "L", target.get());
  ExTag* empty = ExTag::Add(owner, "E", nullptr);
  EXPECT_TRUE(linked->HasValue());
  // Leaves linked with a dead link; from here on it must act just like empty, which never had a
  // target.
  target.reset();
  for (ExTag* t : {linked, empty}) {
    EXPECT_FALSE(t->HasValue());
    EXPECT_EQ(t->GetValue(), nullptr);
    EXPECT_EQ(t->EditValue(), nullptr);
    EXPECT_FALSE(t->IsChanged());
  }
  // The owner's stream is that of the same cell without the two entries.
  Owner plain;
  EXPECT_EQ(Stream(owner), Stream(plain));
  EXPECT_TRUE(Stream(*linked).empty());
  // Read takes nothing from the stream and succeeds.
  MemBlock block;
  MemWriter writer(&block);
  // Gives Read a byte it could take by mistake.
  const std::uint8_t byte = 7;
  ASSERT_TRUE(writer.Write(&byte, 1));
  MemReader reader(&block);
  EXPECT_TRUE(empty->Read(reader, 0));
  EXPECT_EQ(reader.Tell(), 0u);
}

TEST(ExTag, AnEditThroughItChangesTheTargetAndMarksTargetAndOwner) {
  Owner owner;
  Tag target(nullptr, "T", new IntCell(3));
  ExTag* t = ExTag::Add(owner, "L", &target);
  owner.ClearChangedRec();
  target.ClearChangedRec();
  ASSERT_FALSE(owner.IsChanged());
  ASSERT_FALSE(target.IsChanged());
  Cell* v = t->EditValue();
  // EditValue hands out the target's own cell, not a copy, so the 9 written through v reads back
  // from both tags.
  ASSERT_EQ(v, target.GetValue());
  static_cast<IntCell*>(v)->value = 9;
  EXPECT_EQ(IntOf(target.GetValue()), 9);
  EXPECT_EQ(IntOf(t->GetValue()), 9);
  EXPECT_TRUE(target.IsChanged());
  EXPECT_TRUE(owner.IsChanged());
  EXPECT_FALSE(t->IsChanged());
}

TEST(ExTag, AButtonWritingTheTargetMarksEveryListeningOwner) {
  // The target silent, as the option store's tags are.
  Tag target(nullptr, "T", new IntCell(0));
  Tag::SetSilentRec(target);
  Owner first, second;
  ExTag::Add(first, "L", &target);
  ExTag::Add(second, "L", &target);
  auto third = std::make_unique<Owner>();
  ExTag::Add(*third, "L", &target);
  third.reset();  // a listener gone: dropped on the walk
  first.ClearChangedRec();
  second.ClearChangedRec();
  BoolBut<double> toggle("T", 0, 0);
  toggle.option = BTagLink(*target.GetMaster());
  toggle.Press();
  EXPECT_EQ(IntOf(target.GetValue()), 1);
  EXPECT_TRUE(first.IsChanged());
  EXPECT_TRUE(second.IsChanged());
  // Three listeners were added and the destroyed one was dropped: 3 - 1 = 2.
  EXPECT_EQ(target.GetListenerCount(), 2);
}

TEST(ExTag, PassesAChangeToItsOwnListeners) {
  Owner owner, follower;
  Tag target(nullptr, "T", new IntCell(0));
  ExTag* t = ExTag::Add(owner, "L", &target);
  // follower listens to t and not to target, so its mark proves that the change went on from t.
  t->Listeners().AddLink(SSlave<Cell>(*follower.GetMaster()));
  follower.ClearChangedRec();
  target.SetChanged();
  EXPECT_TRUE(follower.IsChanged());
}

TEST(ExTag, CopyFromTakesTheNameOnly) {
  Tag x(nullptr, "X", new IntCell(1)), y(nullptr, "Y", new IntCell(2));
  ExTag a(nullptr, "A"), b(nullptr, "B");
  // Different targets, so that a copied link would show as a pointing at y.
  a.LinkTarget(x);
  b.LinkTarget(y);
  a.CopyFrom(b);
  EXPECT_STREQ(a.GetName().GetText(), "B");
  EXPECT_EQ(a.GetTarget(), &x);
  ExTag nameless(nullptr, "");
  a.CopyFrom(nameless);
  EXPECT_TRUE(a.GetName().IsEmpty());
  EXPECT_EQ(a.GetTarget(), &x);
}

}  // namespace
