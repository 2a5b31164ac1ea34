#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cell/AngleCell.h"
#include "cell/BTag.h"
#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/FlagsCell.h"
#include "cell/FloatCell.h"
#include "cell/HCell.h"
#include "cell/IdxCell.h"
#include "cell/IntCell.h"
#include "cell/LegacyTag.h"
#include "cell/MoreTestCells.h"
#include "cell/RegisterCellClasses.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"
#include "cell/TestCells.h"
#include "cell/TestCrc.h"
#include "cell/U64Cell.h"

namespace {

struct Expected {
  std::uint64_t id;
  std::uint64_t parent;
  bool makes;  // the factory makes an object of the class itself
};

const Expected kCellClasses[] = {
    {Cell::kClassId, 0, true},
    {HCell::kClassId, Cell::kClassId, true},
    {BTag::kClassId, Cell::kClassId, false},
    {Tag::kClassId, BTag::kClassId, false},
    {LegacyTag::kClassId, Tag::kClassId, false},
    {FlagsCell::kClassId, Cell::kClassId, false},
    {IdxCell::kClassId, Cell::kClassId, true},
    {IntCell::kClassId, Cell::kClassId, true},
    {U64Cell::kClassId, Cell::kClassId, true},
    {FloatCell::kClassId, Cell::kClassId, true},
    {DblCell::kClassId, Cell::kClassId, true},
    {BoolCell::kClassId, Cell::kClassId, true},
    {DistCell::kClassId, DblCell::kClassId, true},
    {AngleCell::kClassId, DblCell::kClassId, true},
    {StringCell::kClassId, Cell::kClassId, true},
};

TEST(ClassRegistry, HoldsTheCellClassesAsTheClassesAnswer) {
  // 15 core and scalar classes, 21 vector, list, array and path cells, 53
  // messages, 4 enumeration cells (EnumICell and the three of the cell
  // layer).
  EXPECT_EQ(ClassRegistry::Count(), 15 + 21 + 53 + 4 + kTestCellClasses + kMoreTestCellClasses);
  for (const Expected& e : kCellClasses) {
    const ClassEntry* entry = ClassRegistry::Find(e.id);
    ASSERT_NE(entry, nullptr);
    const char* name = ClassRegistry::GetName(e.id);
    SCOPED_TRACE(name);
    EXPECT_EQ(entry->classId, e.id);
    EXPECT_EQ(TestCrc64We(name), e.id);
    EXPECT_EQ(entry->parentId, e.parent);
    ASSERT_NE(entry->factory, nullptr);
    std::unique_ptr<Cell> made(ClassRegistry::Create(e.id));
    EXPECT_EQ(made != nullptr, e.makes);
    if (made) {
      EXPECT_EQ(made->ClassId(), e.id);
      EXPECT_EQ(made->ParentClassId(), e.parent);
      EXPECT_STREQ(made->ClassName(), name);
    }
  }
  EXPECT_STREQ(ClassRegistry::GetName(LegacyTag::kClassId), "LegacyTag");
  EXPECT_STREQ(ClassRegistry::GetName(FlagsCell::kClassId), "FlagsCell");
}

TEST(ClassRegistry, RegisteringAgainChangesNothing) {
  const ClassEntry* before = ClassRegistry::Find(DistCell::kClassId);
  const ClassEntry copy = *before;
  const int count = ClassRegistry::Count();
  EXPECT_TRUE(DistCell::Register());
  EXPECT_TRUE(RegisterCellClasses());
  // An entry of another class under a registered id keeps the first.
  EXPECT_TRUE(
      ClassRegistry::Insert(ClassEntry{&Cell::New, &Cell::StaticClassName, 0, DistCell::kClassId}));
  EXPECT_EQ(ClassRegistry::Count(), count);
  const ClassEntry* after = ClassRegistry::Find(DistCell::kClassId);
  EXPECT_EQ(after, before);
  EXPECT_EQ(after->factory, copy.factory);
  EXPECT_EQ(after->name, copy.name);
  EXPECT_EQ(after->parentId, copy.parentId);
}

TEST(ClassRegistry, UnknownIdsFindNothing) {
  EXPECT_EQ(ClassRegistry::Find(UnregisteredCell::kClassId), nullptr);
  EXPECT_EQ(ClassRegistry::GetName(UnregisteredCell::kClassId), nullptr);
  EXPECT_EQ(ClassRegistry::Create(UnregisteredCell::kClassId), nullptr);
  EXPECT_EQ(ClassRegistry::Find(0), nullptr);
}

TEST(ClassRegistry, KindTestsWalkTheRegisteredParents) {
  struct Case {
    std::uint64_t id, ancestor;
    bool kind;
  } cases[] = {
      {HCell::kClassId, HCell::kClassId, true},
      {0, Cell::kClassId, false},
      {0, 0, false},
      {HCell::kClassId, Cell::kClassId, true},
      {HCell::kClassId, Tag::kClassId, false},
      {DistCell::kClassId, DblCell::kClassId, true},
      {DistCell::kClassId, Cell::kClassId, true},
      {DistCell::kClassId, AngleCell::kClassId, false},
      {AngleCell::kClassId, DistCell::kClassId, false},
      {LegacyTag::kClassId, BTag::kClassId, true},
      {HCell::kClassId, IntCell::kClassId, false},
      {UnregisteredCell::kClassId, Cell::kClassId, false},
      {UnregisteredCell::kClassId, UnregisteredCell::kClassId, true},  // itself, before any lookup
      {UnderAbstractCell::kClassId, HCell::kClassId, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassRegistry::IsKindOf(c.id, c.ancestor), c.kind)
        << std::hex << c.id << " of " << c.ancestor;
}

TEST(ClassRegistry, CreatesAndClonesByTheFactoryRule) {
  std::unique_ptr<Cell> i(ClassRegistry::Create(IntCell::kClassId));
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->ClassId(), IntCell::kClassId);
  std::unique_ptr<Cell> d(ClassRegistry::Create(DistCell::kClassId));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ClassId(), DistCell::kClassId);

  for (std::uint64_t id : {BTag::kClassId, Tag::kClassId, LegacyTag::kClassId, FlagsCell::kClassId,
                           UnregisteredCell::kClassId})
    EXPECT_EQ(ClassRegistry::Create(id), nullptr) << std::hex << id;

  HCell owner;
  Tag tag(&owner, "T", new IntCell);
  EXPECT_EQ(CloneCell(&tag), nullptr);
  UnregisteredCell unregistered;
  EXPECT_EQ(CloneCell(&unregistered), nullptr);
  EXPECT_EQ(CloneCell(nullptr), nullptr);

  PlainSubCell plainSub;
  std::unique_ptr<Cell> plain(CloneCell(&plainSub));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->ClassId(), HCell::kClassId);
  UnderAbstractCell underAbstract;
  EXPECT_EQ(CloneCell(&underAbstract), nullptr);
}

TEST(ClassRegistry, ClonesAStructuredCellIntoAnEqualOne) {
  HCell plain;
  std::unique_ptr<Cell> plainCopy(CloneCell(&plain));
  ASSERT_NE(plainCopy, nullptr);
  EXPECT_EQ(plainCopy->ClassId(), HCell::kClassId);
  EXPECT_TRUE(plainCopy->IsEqual(plain));

  NestedCell source;
  source.Count().value = 5;
  source.Flat().A().value = 9;
  source.Scalars().Fill();
  std::unique_ptr<Cell> copy(CloneCell(&source));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ClassId(), NestedCell::kClassId);
  EXPECT_TRUE(copy->IsEqual(source));
  EXPECT_EQ(static_cast<NestedCell&>(*copy).Flat().A().value, 9);
  source.Flat().B().value = 1;
  EXPECT_FALSE(copy->IsEqual(source));
}

TEST(CellDefaults, EqualByClassAndFullCopyThroughCopyValues) {
  Cell a, b;
  CopyOnlyCell c, d;
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_TRUE(c.IsEqual(d));  // default IsEqual: the class only
  EXPECT_FALSE(a.IsEqual(c));
  EXPECT_FALSE(c.IsEqual(a));

  c.value = 42;
  d.CopyValues(c);
  EXPECT_EQ(d.value, 42);

  // The defaults of a plain cell.
  EXPECT_EQ(a.ParentClassId(), 0u);
  EXPECT_STREQ(a.ClassName(), "Cell");
  EXPECT_FALSE(a.IsChanged());
  EXPECT_FALSE(a.IsContainer());
  EXPECT_EQ(a.GetMaster(), nullptr);
  EXPECT_EQ(a.GetParent(), nullptr);
  EXPECT_EQ(a.ProcessObj(&b).Get(), nullptr);
  EXPECT_EQ(a.SinceVersion(), 0.0);
}

}  // namespace
