// The option store: its default tree, the stored tree through the load and
// save functions, values kept as stored, reset and links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"
#include "cell/TestCrc.h"
#include "cell/ToolMessages.h"
#include "options/BlockExpect.h"
#include "options/ChainToolOpt.h"
#include "options/CreateNToolOpt.h"
#include "options/DebugOpt.h"
#include "options/GlobalOpt.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/PortAxisOpt.h"
#include "options/SnapOpt.h"
#include "options/UnwritableCell.h"
#include "options/WallsToolOpt.h"
#include "support/MemBudget.h"

namespace {

// One expected member: its name and the name of its value's class. ExpectRows turns the class name
// into an id with TestCrc64We and compares that with the stored value's ClassId, so the tables
// hold readable names and no ids.
struct Row {
  const char* name;
  const char* valueClass;
};

// The store's top level in member order. ExpectRows compares by position, so a row moved, added or
// dropped fails DefaultTree. The 38 rows match the member count that DefaultTree and
// ATreeOfAnotherBuildGivesDefaults write out, and the positions in the silent list of DefaultTree
// count from 0 in this table.
const Row kStore[] = {
    {"NurbsObj", "NurbsObjOpt"},
    {"Global", "GlobalOpt"},
    {"Vault", "VaultOpt"},
    {"Snap", "SnapOpt"},
    {"AutoLock", "IntCell"},
    {"Fix", "IntCell"},
    {"CreatePolysNurbs", "ec_CreatePolysNurbs"},
    {"NurbsDiv", "IntCell"},
    {"ShapeEnabled", "IntCell"},
    {"ShapeObjI", "IntCell"},
    {"CreateButtons", "IntCell"},
    {"ToolButtons", "IntCell"},
    {"Line", "ChainToolOpt"},
    {"Rect", "RectToolOpt"},
    {"RectSize", "RectToolSize"},
    {"Arc", "ArcToolOpt"},
    {"ArcSize", "ArcToolSize"},
    {"Circ", "CircToolOpt"},
    {"CircSize", "CircToolSize"},
    {"CreateOpt", "CreateNToolOpt"},
    {"ToolWalls", "WallsToolOpt"},
    {"ToolFloorDepth", "FloorDepthDistCell"},
    {"ToolRoof", "RoofNurbsOpt"},
    {"ToolStairs", "StairsToolOpt"},
    {"ToolWindows", "WindowsToolOpt"},
    {"Modify", "ModifyOpt"},
    {"RmbSel", "e_MouseSelect"},
    {"SelButtons", "IntCell"},
    {"CpButtons", "IntCell"},
    {"EditButtons", "IntCell"},
    {"Join", "JoinOpt"},
    {"Explode", "ExplodeOpt"},
    {"Refine", "RefineOpt"},
    {"DivEdg", "DivEdgOpt"},
    {"ReduceEdg", "MinimizeOpt"},
    {"Freeze", "FreezeOpt"},
    {"Offset", "OffsetOpt"},
    {"Round", "RoundOpt"},
};

// The Global block's members in order. The table is used twice: for the block inside a store and
// for one made by its class id, so both ways of making it must give the same members.
const Row kGlobal[] = {
    {"Debug", "DebugOpt"},  {"PresetPathType", "ec_PresetPath"}, {"PresetPath", "StringCell"},
    {"LibRows", "IntCell"}, {"PickPortAxis", "PortAxisOpt"},
};

// Answers false for null, so callers can pass GetValue() straight in. The class is asked through
// the registry by id, and a true answer is what makes the casts to HCell in the helpers below
// valid.
bool IsBlock(const Cell* value) {
  return value != nullptr && ClassRegistry::IsKindOf(value->ClassId(), HCell::kClassId);
}

// Typed access to the value of member i. A wrong class is reported with EXPECT, which does not
// stop the call, so the cast still runs. Neither the tag nor its value is checked for null: the
// caller must pass an index that holds a C. The reference is writable even when the block is
// const.
template <class C>
C& At(const HCell& block, std::int32_t i) {
  Cell* value = block.GetPersistentMember(i)->GetValue();
  EXPECT_TRUE(ClassRegistry::IsKindOf(value->ClassId(), C::kClassId)) << i;
  return *static_cast<C*>(value);
}

GlobalOpt& Global(const Opt& store) {
  return At<GlobalOpt>(store, Opt::kGlobal);
}

// The size is asserted first because the loop indexes members by row. A failed ASSERT leaves this
// helper but not the test that called it, so the checks after the call still run.
void ExpectRows(const HCell& block, std::span<const Row> rows, const std::string& where) {
  ASSERT_EQ(block.GetMemberCount(), static_cast<std::int32_t>(rows.size())) << where;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Tag* tag = block.GetPersistentMember(static_cast<std::int32_t>(i));
    ASSERT_NE(tag, nullptr) << where << " #" << i;
    EXPECT_STREQ(tag->GetName().GetText(), rows[i].name) << where << " #" << i;
    ASSERT_NE(tag->GetValue(), nullptr) << rows[i].name;
    EXPECT_EQ(tag->GetValue()->ClassId(), TestCrc64We(rows[i].valueClass)) << rows[i].name;
  }
}

// Every tag below block is silent exactly when it is listed silent, an
// enclosing tag is silent, or its block makes it silent on its own (as a
// block made by id shows); every nested block's parent is its tag.
void ExpectSilentAndParents(const HCell& block, const std::vector<std::int32_t>& silentAt,
                            bool inherited, const std::string& where) {
  // A fresh block of the same class shows which members are silent on their own. The id of Opt
  // gives a plain HCell (see the Registry test), so for the store itself the ids differ, own stays
  // null and the list passed in decides alone.
  std::unique_ptr<Cell> fresh(ClassRegistry::Create(block.ClassId()));
  const auto* own = fresh != nullptr && fresh->ClassId() == block.ClassId()
                        ? static_cast<const HCell*>(fresh.get())
                        : nullptr;
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    const Tag* tag = block.GetPersistentMember(i);
    ASSERT_NE(tag, nullptr) << where << " #" << i;
    const std::string at = where + "." + tag->GetName().GetText();
    const bool listed = std::find(silentAt.begin(), silentAt.end(), i) != silentAt.end();
    const bool byBlock = own != nullptr && own->GetPersistentMember(i)->IsSilent();
    // Silence is handed down: Modify at position 25 is listed, so every tag below it is expected
    // silent too, whatever its own block says.
    const bool silent = inherited || listed || byBlock;
    EXPECT_EQ(tag->IsSilent(), silent) << at;
    const Cell* value = tag->GetValue();
    if (!IsBlock(value)) continue;
    EXPECT_EQ(static_cast<const HCell*>(value)->GetParent(), tag) << at;
    // The list counts positions of the outer block, so nested blocks get an empty one. What a
    // listed tag means for them arrives through silent.
    ExpectSilentAndParents(static_cast<const HCell&>(*value), {}, silent, at);
  }
}

// Every value below block off its default: numbers moved, items stepped,
// texts replaced.
void SpoilAll(HCell& block) {
  // Members without a tag or value are passed over, and nested blocks are spoilt by recursion, so
  // values at every depth are reached.
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    Tag* tag = block.GetPersistentMember(i);
    Cell* value = tag != nullptr ? tag->GetValue() : nullptr;
    if (value == nullptr) continue;
    if (IsBlock(value)) {
      SpoilAll(static_cast<HCell&>(*value));
    } else if (ClassRegistry::IsKindOf(value->ClassId(), EnumICell::kClassId)) {
      // Steps to the next item and wraps at the end: with 2 items, 0 becomes 1 and 1 becomes 0,
      // while -1 becomes 0. An enum without items has no range to wrap in and gets 5, which also
      // avoids a remainder by zero.
      auto& e = static_cast<EnumICell&>(*value);
      *e.ValuePtr() = e.ItemCount() > 0 ? (e.Get() + 1) % e.ItemCount() : 5;
    } else if (ClassRegistry::IsKindOf(value->ClassId(), DblCell::kClassId)) {
      static_cast<DblCell&>(*value).value += 0.5;
    } else if (ClassRegistry::IsKindOf(value->ClassId(), IntCell::kClassId)) {
      // Later tests rely on this step of 3: NurbsDiv goes from 8 to 11, LibRows from 1 to 4 and
      // AutoLock from 1 to 4.
      static_cast<IntCell&>(*value).value += 3;
    } else if (value->ClassId() == StringCell::kClassId) {
      static_cast<StringCell&>(*value).value.Set("spoilt");
    }
    // The values above are written straight into the cells, so the tag has to be marked here. A
    // nested block's own tag is marked as well, after its members.
    tag->SetChanged();
  }
}

// Every text below block set to text (a reset keeps texts).
void SetTexts(HCell& block, const char* text) {
  // Prepares the expected side of the reset tests: a new block holds the defaults, and its texts
  // are then set to the "spoilt" that SpoilAll wrote. Unlike SpoilAll this marks no tags, which
  // does not matter where just the written bytes are compared.
  for (std::int32_t i = 0; i < block.GetMemberCount(); ++i) {
    Cell* value = block.GetPersistentMember(i)->GetValue();
    if (IsBlock(value))
      SetTexts(static_cast<HCell&>(*value), text);
    else if (value != nullptr && value->ClassId() == StringCell::kClassId)
      static_cast<StringCell&>(*value).value.Set(text);
  }
}

// Returns the saved tree as plain bytes for comparison. A successful save clears the store's
// changed flags, so a test that wants to see the flags as they were must check them before calling
// this. A failed save is reported, and the bytes found in the block are still returned.
std::vector<std::uint8_t> Save(Opt& store) {
  MemBlock block;
  EXPECT_TRUE(SaveOptionStore(store, block));
  std::vector<std::uint8_t> bytes(block.GetSize());
  MemReader reader(&block);
  if (!bytes.empty()) reader.Read(bytes.data(), bytes.size());
  return bytes;
}

// Takes a pointer and a length, so that EveryPrefixGivesDefaults can cut the data without copying
// the vector. With n at 0 nothing is written and the load gets an empty block.
bool Load(SObject<Opt>& holder, const std::uint8_t* bytes, std::size_t n) {
  MemBlock block;
  MemWriter writer(&block);
  if (n > 0) writer.Write(bytes, n);
  return LoadOptionStore(holder, block);
}

bool Load(SObject<Opt>& holder, const std::vector<std::uint8_t>& bytes) {
  return Load(holder, bytes.data(), bytes.size());
}

// The bytes of a new store, the yardstick for "everything at its default" after a refused load and
// for "something differs" after spoiling.
std::vector<std::uint8_t> FreshBytes() {
  Opt fresh;
  return Save(fresh);
}

// Counts the notifications of the tags it listens to.
class CountingListener : public HCell {
 public:
  // Counts instead of raising a flag, and does not call the base method, so a notification ends
  // here. IsChanged answers false whatever has been counted.
  void SetChanged() override { ++count; }
  bool IsChanged() const override { return false; }
  int count = 0;
};

TEST(OptionStore, DefaultTree) {
  Opt store;
  ExpectRows(store, kStore, "Opt");
  ExpectRows(Global(store), kGlobal, "Global");
  // The port axis block is one level deeper than ExpectRows looks, so its single member is checked
  // by hand.
  const auto& port = At<PortAxisOpt>(Global(store), GlobalOpt::kPickPortAxis);
  ASSERT_EQ(port.GetMemberCount(), 1);
  EXPECT_STREQ(port.GetPersistentMember(0)->GetName().GetText(), "PortAxis");
  EXPECT_EQ(At<IntCell>(port, PortAxisOpt::kPortAxis).value, 1);

  EXPECT_EQ(At<IntCell>(store, Opt::kNurbsDiv).value, 8);
  EXPECT_EQ(At<EnumICell>(store, Opt::kRmbSel).Get(), 2);
  EXPECT_EQ(At<DblCell>(store, Opt::kToolFloorDepth).value, 0.0);
  EXPECT_EQ(At<IntCell>(Global(store), GlobalOpt::kLibRows).value, 1);
  EXPECT_STREQ(At<StringCell>(Global(store), GlobalOpt::kPresetPath).value.GetText(), "");
  EXPECT_EQ(At<EnumICell>(store, Opt::kCreatePolysNurbs).Get(), 0);
  EXPECT_EQ(At<EnumICell>(Global(store), GlobalOpt::kPresetPathType).Get(), 0);
  const std::int32_t ints[][2] = {
      {Opt::kAutoLock, 1},   {Opt::kFix, 0},           {Opt::kShapeEnabled, 0},
      {Opt::kShapeObjI, 0},  {Opt::kCreateButtons, 1}, {Opt::kToolButtons, 1},
      {Opt::kSelButtons, 1}, {Opt::kCpButtons, 1},     {Opt::kEditButtons, 1}};
  for (const auto& [at, value] : ints) EXPECT_EQ(At<IntCell>(store, at).value, value) << at;

  // Position 5 is Fix, 12 to 18 run from Line to CircSize, and 25 is Modify. Members that a nested
  // block silences on its own, such as PickPortAxis in Global, are not listed here because the
  // helper finds them from a fresh block.
  ExpectSilentAndParents(store, {5, 12, 13, 14, 15, 16, 17, 18, 25}, false, "Opt");
  EXPECT_FALSE(store.GetPersistentMember(Opt::kGlobal)->IsSilent());
  for (std::int32_t i = 0; i < GlobalOpt::kMemberCount; ++i)
    EXPECT_EQ(Global(store).GetPersistentMember(i)->IsSilent(), i == GlobalOpt::kPickPortAxis) << i;

  // Must come before the first Save, since a successful save clears the flags that are expected to
  // be set here.
  ExpectAllChanged(store, true, "new store");
  const std::vector<std::uint8_t> before = Save(store);
  // Building the members of a complete block again must add nothing: the count stays 38 and the
  // bytes stay the same.
  store.BuildMembers();
  Global(store).BuildMembers();
  EXPECT_EQ(store.GetMemberCount(), 38);
  EXPECT_EQ(Save(store), before);
}

TEST(OptionStore, DebugSwitchOfAFreshStore) {
  Opt store;
  // Member 7 of the debug block is on in a new store. ResetKeepsThePresetPathOnly expects the same
  // 1 after a reset.
  const auto& debug = At<DebugOpt>(Global(store), GlobalOpt::kDebug);
  EXPECT_EQ(At<IntCell>(debug, 7).value, 1);
}

TEST(OptionStore, Registry) {
  for (const char* name : {"Opt", "GlobalOpt", "PortAxisOpt"}) {
    const ClassEntry* entry = ClassRegistry::Find(TestCrc64We(name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_STREQ(entry->name(), name);
    EXPECT_EQ(entry->parentId, TestCrc64We("HCell")) << name;
  }
  // The store is made by its constructor only: its id gives a plain block.
  std::unique_ptr<Cell> made(ClassRegistry::Create(Opt::kClassId));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassId(), HCell::kClassId);
  std::unique_ptr<HCell> global = MakeBlock("GlobalOpt");
  ASSERT_NE(global, nullptr);
  ExpectRows(*global, kGlobal, "GlobalOpt by id");
  for (const char* name : {"ec_CreatePolysNurbs", "ec_PresetPath"}) {
    std::unique_ptr<Cell> e(ClassRegistry::Create(TestCrc64We(name)));
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->ParentClassId(), TestCrc64We("EnumICell")) << name;
    // Made by id, these enums stand at -1, while DefaultTree finds both at 0. The 0 therefore
    // comes from the block that holds them and not from the class.
    EXPECT_EQ(static_cast<EnumICell&>(*e).Get(), -1) << name;
    EXPECT_EQ(static_cast<EnumICell&>(*e).ItemCount(), 2) << name;
  }
}

const Expect kPortAxis[] = {{"PortAxis", "IntCell", Kind::kInt, 1}};
const BlockRow kPortAxisRow{"PortAxisOpt", 0.0, kPortAxis};

// Runs the shared block checks on a table with one row: PortAxis, an IntCell whose default is 1.
TEST(GlobalOptions, PortAxisBlockLikeEveryBlock) {
  ExpectMadeByClassId(kPortAxisRow);
  ExpectResetRestoresDefaults(kPortAxisRow);
  ExpectStreamKeepsValues(kPortAxisRow);
  ExpectRegisteredAndCloned(kPortAxisRow);
}

// Reset from the last member to the first: the port axis block, the rows,
// the preset path kept, the debug block.
TEST(GlobalOptions, ResetKeepsThePresetPathOnly) {
  std::unique_ptr<HCell> made = MakeBlock("GlobalOpt");
  ASSERT_NE(made, nullptr);
  auto& global = static_cast<GlobalOpt&>(*made);
  SpoilAll(global);
  // Spoiling marked every tag, so the flags are cleared before the reset. Whatever is changed
  // afterwards was marked by the reset itself.
  global.ClearChangedRec();
  global.ResetDefaults();
  EXPECT_EQ(At<IntCell>(global, GlobalOpt::kLibRows).value, 1);
  EXPECT_EQ(At<EnumICell>(global, GlobalOpt::kPresetPathType).Get(), 0);
  EXPECT_STREQ(At<StringCell>(global, GlobalOpt::kPresetPath).value.GetText(), "spoilt");
  // The kept text is not marked either, because a reset marks the members it sets.
  EXPECT_FALSE(global.GetPersistentMember(GlobalOpt::kPresetPath)->IsChanged());
  const auto& port = At<PortAxisOpt>(global, GlobalOpt::kPickPortAxis);
  EXPECT_EQ(At<IntCell>(port, PortAxisOpt::kPortAxis).value, 1);
  EXPECT_TRUE(port.GetPersistentMember(PortAxisOpt::kPortAxis)->IsChanged());
  EXPECT_EQ(At<IntCell>(At<DebugOpt>(global, GlobalOpt::kDebug), 7).value, 1);

  // The checks above look at chosen members. Comparing the bytes with a new block that differs in
  // its texts alone covers all the other members as well.
  GlobalOpt expected;
  SetTexts(expected, "spoilt");
  EXPECT_EQ(WriteCell(global), WriteCell(expected));
}

TEST(GlobalOptions, StreamKeepsEveryValue) {
  GlobalOpt source;
  SpoilAll(source);
  const std::vector<std::uint8_t> bytes = WriteCell(source);
  std::unique_ptr<HCell> back = MakeBlock("GlobalOpt");
  ASSERT_TRUE(ReadCell(*back, bytes, 2027.0));
  // Equal bytes cover every member at once. The two checks after it tie the result to known spoilt
  // values (LibRows is 1 + 3 = 4), so a pair of blocks that both stayed at their defaults could
  // not pass.
  EXPECT_EQ(WriteCell(*back), bytes);
  EXPECT_STREQ(At<StringCell>(*back, GlobalOpt::kPresetPath).value.GetText(), "spoilt");
  EXPECT_EQ(At<IntCell>(*back, GlobalOpt::kLibRows).value, 4);
}

TEST(OptionStoreStream, SavedStoreLoadsBackWithItsValues) {
  Opt source;
  SpoilAll(source);
  const std::vector<std::uint8_t> bytes = Save(source);
  // Shows that the spoilt tree really differs from a new one. Without this, a load that merely
  // made a default store could satisfy the comparison below.
  EXPECT_NE(bytes, FreshBytes());
  ExpectAllChanged(source, false, "saved");
  // The holder starts empty: the load itself has to put a store into it.
  SObject<Opt> holder;
  ASSERT_TRUE(Load(holder, bytes));
  ASSERT_NE(holder.Get(), nullptr);
  EXPECT_EQ(Save(*holder.Get()), bytes);
  EXPECT_EQ(At<IntCell>(*holder.Get(), Opt::kNurbsDiv).value, 11);
  ExpectAllChanged(*holder.Get(), false, "loaded");
}

// Reads through a reader of its own, so the caller's block can be looked at after each save
// attempt and still be appended to.
std::vector<std::uint8_t> BlockBytes(const MemBlock& block) {
  std::vector<std::uint8_t> bytes(block.GetSize());
  if (!bytes.empty()) MemReader(&block).Read(bytes.data(), bytes.size());
  return bytes;
}

// A failed save leaves the caller's block as it was, and the store changed:
// with every flag when the tree cannot be written, marked unsaved when only
// the tree of the settled store fails. The next save that succeeds appends
// the whole tree and clears the flags.
TEST(OptionStoreStream, AFailedSaveKeepsTheBlockAndTheFlags) {
  Opt store;
  // Starts from clean flags, so the ones checked after a failed save come from the edit and the
  // added member below.
  store.ClearChangedRec();
  At<IntCell>(store, Opt::kNurbsDiv).value = 11;
  store.GetPersistentMember(Opt::kNurbsDiv)->SetChanged();
  Tag* broken = nullptr;
  store.AddMember(broken, "Broken", new UnwritableCell);
  auto& cell = static_cast<UnwritableCell&>(*broken->GetValue());
  MemBlock block(64);
  const std::vector<std::uint8_t> head{1, 2, 3};
  // Three bytes of the caller's own data. A failed save must leave exactly these, and a successful
  // one must put the tree after them.
  MemWriter(&block).Write(head.data(), head.size());

  // The first write of the cell fails, so the tree cannot be written even once. Nothing has been
  // settled by then, and each flag must still stand.
  cell.failWrite = 1;
  EXPECT_FALSE(SaveOptionStore(store, block));
  EXPECT_EQ(BlockBytes(block), head);
  EXPECT_TRUE(store.IsChanged());
  EXPECT_TRUE(store.GetPersistentMember(Opt::kNurbsDiv)->IsChanged());
  EXPECT_TRUE(broken->IsChanged());

  // The write counter starts again so that the failure falls on the second write. The first tree
  // is written, the store is settled, and then the tree of the settled store fails. Single flags
  // may be gone at that point, so the test asks just whether the store as a whole is still
  // changed.
  cell.writes = 0;
  cell.failWrite = 2;
  EXPECT_FALSE(SaveOptionStore(store, block));
  EXPECT_EQ(BlockBytes(block), head);
  EXPECT_TRUE(store.IsChanged());

  // With 0 no write fails. This also shows that the two failures before it left the store fit to
  // be saved.
  cell.failWrite = 0;
  ASSERT_TRUE(SaveOptionStore(store, block));
  std::vector<std::uint8_t> whole = head;
  // Taken after the save, so it is the tree of the settled store, which is what the block must
  // hold behind the head.
  const std::vector<std::uint8_t> tree = WriteCell(store);
  whole.insert(whole.end(), tree.begin(), tree.end());
  EXPECT_EQ(BlockBytes(block), whole);
  EXPECT_FALSE(store.IsChanged());
  EXPECT_FALSE(store.GetPersistentMember(Opt::kNurbsDiv)->IsChanged());
}

// Storage running out anywhere in a save into a block that already holds
// data: the save fails with the block as it was and the store as changed as
// before, or it succeeds with the whole tree appended. Budgets run from none
// to the first that is enough, for an unchanged and for a changed store.
TEST(OptionStoreStream, StorageRunningOutKeepsANonEmptyBlock) {
  const std::vector<std::uint8_t> head{1, 2, 3};
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed store" : "unchanged store");
    bool saved = false;
    // The budget grows in steps of 97, with a new store and block for each try, until a save
    // succeeds. The limit of 2^24 ends the loop when no budget is enough, and the check after the
    // loop then fails.
    for (std::size_t budget = 0; !saved && budget < (std::size_t{1} << 24); budget += 97) {
      Opt store;
      store.ClearChangedRec();
      if (changed) {
        At<IntCell>(store, Opt::kNurbsDiv).value = 11;
        store.GetPersistentMember(Opt::kNurbsDiv)->SetChanged();
      }
      // The expected tree and the filled block are made before the cap is set, so that their
      // storage does not count against the budget.
      const std::vector<std::uint8_t> tree = WriteCell(store);
      MemBlock block(64);
      MemWriter(&block).Write(head.data(), head.size());
      {
        // The cap lasts for this inner scope alone. The checks below allocate vectors of their own
        // and need memory again.
        ScopedMemBudget cap(budget);
        saved = SaveOptionStore(store, block);
      }
      if (!saved) {
        SCOPED_TRACE(budget);
        ASSERT_EQ(BlockBytes(block), head);
        // Checked in both directions: a failed save may neither lose the changed state nor mark a
        // store that was unchanged.
        ASSERT_EQ(store.IsChanged(), changed);
        continue;
      }
      std::vector<std::uint8_t> whole = head;
      whole.insert(whole.end(), tree.begin(), tree.end());
      EXPECT_EQ(BlockBytes(block), whole);
      EXPECT_FALSE(store.IsChanged());
    }
    EXPECT_TRUE(saved);
  }
}

// Clearing the flags settles coupled values: a typed snap angle makes the
// choice "user". The tree holds the settled store, so it loads back equal.
TEST(OptionStoreStream, TheSavedTreeHoldsTheSettledValues) {
  Opt store;
  store.ClearChangedRec();
  auto& snap = At<SnapOpt>(store, Opt::kSnap);
  // The choice and the typed angle disagree on purpose, 90 against 30. The typed value's tag is
  // then marked, and the settling inside the save has to turn the choice to "user" while the 30
  // stays.
  snap.MemberValue<ec_SnapAngle>(SnapOpt::kAngleMode)->Set(SnapOpt::kAngle90);
  snap.MemberValue<IntCell>(SnapOpt::kAngleIntVal)->value = 30;
  snap.MemberTag(SnapOpt::kAngleIntVal)->SetChanged();
  const std::vector<std::uint8_t> bytes = Save(store);
  EXPECT_EQ(snap.MemberValue<ec_SnapAngle>(SnapOpt::kAngleMode)->Get(), SnapOpt::kAngleUser);
  SObject<Opt> holder;
  ASSERT_TRUE(Load(holder, bytes));
  const auto& loaded = At<SnapOpt>(*holder.Get(), Opt::kSnap);
  EXPECT_EQ(loaded.MemberValue<ec_SnapAngle>(SnapOpt::kAngleMode)->Get(), SnapOpt::kAngleUser);
  EXPECT_EQ(loaded.MemberValue<IntCell>(SnapOpt::kAngleIntVal)->value, 30);
  // Saving the loaded store gives the same bytes, so a settled tree is not changed by being
  // settled again.
  EXPECT_EQ(Save(*holder.Get()), bytes);
}

// The tree's top level: a count, then one entry per member.
std::vector<std::uint8_t> WithTopCount(std::vector<std::uint8_t> bytes, std::int32_t count) {
  // The count is the first four bytes of the tree, so the data must be at least that long. The
  // vector is taken by value, and the caller's bytes stay as they are.
  std::memcpy(bytes.data(), &count, 4);
  return bytes;
}

TEST(OptionStoreStream, ATreeOfAnotherBuildGivesDefaults) {
  Opt source;
  SpoilAll(source);
  const std::vector<std::uint8_t> bytes = Save(source);
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  // Confirms that the first four bytes are the member count before the test starts to change them.
  ASSERT_EQ(count, 38);
  for (std::int32_t other : {37, 39}) {
    SObject<Opt> holder;
    holder.Set(new Opt);
    // The holder starts with a spoilt store, so the comparison below proves that a refused load
    // replaces it with defaults. If the old store were left in place, its spoilt values would
    // show.
    SpoilAll(*holder.Get());
    // The entries themselves are untouched. A count one below or one above 38 is enough for the
    // whole tree to be refused.
    EXPECT_FALSE(Load(holder, WithTopCount(bytes, other))) << other;
    EXPECT_EQ(Save(*holder.Get()), FreshBytes()) << other;
    ExpectAllChanged(*holder.Get(), false, "replaced");
  }
}

TEST(OptionStoreStream, AMemberUnderAnotherNameKeepsItsDefault) {
  Opt source;
  SpoilAll(source);
  const std::vector<std::uint8_t> bytes = Save(source);
  // "NurbsDiv" is stored as a counted 16-bit text; rename it in place.
  std::vector<std::uint8_t> name;
  // Each character is followed by a zero byte, so the search looks for 'N', 0, 'u', 0 and so on.
  for (char c : std::string("NurbsDiv")) name.insert(name.end(), {std::uint8_t(c), 0});
  auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  std::vector<std::uint8_t> renamed = bytes;
  // Turns the name into "MurbsDiv". The length stays the same, so the stored text count and
  // everything behind it keep their places, and the name is all that differs.
  renamed[static_cast<std::size_t>(at - bytes.begin())] = 'M';
  SObject<Opt> holder;
  ASSERT_TRUE(Load(holder, renamed));
  // The unmatched entry is passed over and NurbsDiv keeps its default of 8, while members before
  // it still get their stored values: 1 + 3 = 4 for both AutoLock and LibRows.
  EXPECT_EQ(At<IntCell>(*holder.Get(), Opt::kNurbsDiv).value, 8);
  EXPECT_EQ(At<IntCell>(*holder.Get(), Opt::kAutoLock).value, 4);
  EXPECT_EQ(At<IntCell>(Global(*holder.Get()), GlobalOpt::kLibRows).value, 4);
}

TEST(OptionStoreStream, EveryPrefixGivesDefaults) {
  const std::vector<std::uint8_t> fresh = FreshBytes();
  Opt source;
  SpoilAll(source);
  const std::vector<std::uint8_t> bytes = Save(source);
  // One holder serves all cuts, so from the second cut on each load finds the store left by the
  // load before it.
  SObject<Opt> holder;
  // Ensures that the data is long enough for both step sizes of the loop below to be used.
  ASSERT_GT(bytes.size(), 4096u);
  // Every cut inside the header and the first entries, then one cut in
  // thirteen (each failed load builds a whole new store).
  for (std::size_t n = 0; n < bytes.size(); n += n < 1024 ? 1 : 13) {
    EXPECT_FALSE(Load(holder, bytes.data(), n)) << n;
    ASSERT_NE(holder.Get(), nullptr);
    // Has to come before the Save below, which would clear the flags and hide a changed store.
    ASSERT_FALSE(holder.Get()->IsChanged()) << n;
    // Comparing the whole tree costs another save, so it is done just for cuts at multiples of 97,
    // beginning with the empty input.
    if (n % 97 == 0) {
      ASSERT_EQ(Save(*holder.Get()), fresh) << n;
    }
  }
}

// Values no block offers are loaded and saved as they were stored.
TEST(OptionStoreStream, ValuesAreKeptAsStored) {
  Opt source;
  // The values are written straight into the cells, so no setter comes between the odd number and
  // the stored one.
  auto& create = At<CreateNToolOpt>(source, Opt::kCreateOpt);
  *At<EnumICell>(create, CreateNToolOpt::kCreateMode).ValuePtr() = 12;
  *At<EnumICell>(source, Opt::kRmbSel).ValuePtr() = 3;
  auto& modify = At<ModifyOpt>(source, Opt::kModify);
  *At<EnumICell>(modify, ModifyOpt::kScaleType).ValuePtr() = -1;
  At<IntCell>(modify, ModifyOpt::kCloneCount).value = 0;
  At<IntCell>(Global(source), GlobalOpt::kLibRows).value = 0;
  At<IntCell>(source, Opt::kNurbsDiv).value = 400;
  At<IntCell>(At<ChainToolOpt>(source, Opt::kLine), ChainToolOpt::kDegree).value = 7;
  const std::vector<std::uint8_t> bytes = Save(source);

  SObject<Opt> holder;
  ASSERT_TRUE(Load(holder, bytes));
  const Opt& back = *holder.Get();
  EXPECT_EQ(
      At<EnumICell>(At<CreateNToolOpt>(back, Opt::kCreateOpt), CreateNToolOpt::kCreateMode).Get(),
      12);
  EXPECT_EQ(At<EnumICell>(back, Opt::kRmbSel).Get(), 3);
  EXPECT_EQ(At<EnumICell>(At<ModifyOpt>(back, Opt::kModify), ModifyOpt::kScaleType).Get(), -1);
  EXPECT_EQ(At<IntCell>(At<ModifyOpt>(back, Opt::kModify), ModifyOpt::kCloneCount).value, 0);
  EXPECT_EQ(At<IntCell>(Global(back), GlobalOpt::kLibRows).value, 0);
  EXPECT_EQ(At<IntCell>(back, Opt::kNurbsDiv).value, 400);
  EXPECT_EQ(At<IntCell>(At<ChainToolOpt>(back, Opt::kLine), ChainToolOpt::kDegree).value, 7);
  // Saving again gives the same bytes, so none of the values was adjusted on the way in or out.
  EXPECT_EQ(Save(*holder.Get()), bytes);
}

TEST(OptionStore, ResetKeepsFloorDepthAndPresetPath) {
  Opt store;
  SpoilAll(store);
  // Spoiling adds 0.5 to the default of 0.0, so the depth that the reset must keep is 0.5.
  const double depth = At<DblCell>(store, Opt::kToolFloorDepth).value;
  // Cleared so that the two checks after the reset tell a member it set, which is marked, from one
  // it left alone.
  store.ClearChangedRec();
  store.ResetDefaults();
  EXPECT_TRUE(store.GetPersistentMember(Opt::kNurbsDiv)->IsChanged());
  EXPECT_FALSE(store.GetPersistentMember(Opt::kToolFloorDepth)->IsChanged());

  // A new store with the kept values put back in: the depth and the texts. Any other member that
  // the reset missed would make the bytes differ.
  Opt expected;
  At<DblCell>(expected, Opt::kToolFloorDepth).value = depth;
  SetTexts(expected, "spoilt");
  EXPECT_EQ(Save(store), Save(expected));
  EXPECT_EQ(At<DblCell>(store, Opt::kToolFloorDepth).value, depth);
}

TEST(OptionStore, SilentMembersDoNotNotifyTheirListeners) {
  Opt store;
  store.ClearChangedRec();
  CountingListener modifyListener, divListener;
  // One listener sits on a silent member and one on a member that is not, so the same kind of edit
  // can be compared on both.
  store.GetPersistentMember(Opt::kModify)->Listeners().AddLink(*modifyListener.GetMaster());
  store.GetPersistentMember(Opt::kNurbsDiv)->Listeners().AddLink(*divListener.GetMaster());
  auto& modify = At<ModifyOpt>(store, Opt::kModify);
  At<IntCell>(modify, ModifyOpt::kCloneCount).value = 5;
  modify.GetPersistentMember(ModifyOpt::kCloneCount)->SetChanged();
  EXPECT_EQ(modifyListener.count, 0);
  At<IntCell>(store, Opt::kNurbsDiv).value = 9;
  store.GetPersistentMember(Opt::kNurbsDiv)->SetChanged();
  // Exactly one notification for one change. This also shows that the listener works, so the 0
  // above is due to the silence.
  EXPECT_EQ(divListener.count, 1);
}

TEST(OptionStore, AToolsBlockLinkedWithTheStoreFollowsIt) {
  Opt store;
  auto& stored = At<ModifyOpt>(store, Opt::kModify);
  // Set before the link is made, so the 6 found in the tool's block afterwards can only have come
  // through the link.
  At<IntCell>(stored, ModifyOpt::kCloneCount).value = 6;

  // A tool's own block, held by a tag of the tool.
  HCell tool;
  Tag* toolTag = nullptr;
  tool.AddMember(toolTag, "Modify", new ModifyOpt);
  // The values go from the second tag to the first: the tool's block takes over those of the
  // store.
  Tag::Link(*toolTag, *store.GetPersistentMember(Opt::kModify));
  auto& mine = static_cast<ModifyOpt&>(*toolTag->GetValue());
  EXPECT_EQ(At<IntCell>(mine, ModifyOpt::kCloneCount).value, 6);

  // Flags are cleared on both sides before each direction is tried, here and below. Otherwise a
  // mark left by an earlier step could satisfy the next check.
  store.ClearChangedRec();
  tool.ClearChangedRec();
  mine.GetPersistentMember(ModifyOpt::kCloneCount)->SetChanged();
  EXPECT_TRUE(stored.GetPersistentMember(ModifyOpt::kCloneCount)->IsChanged());
  // The store's member is silent: its own edits tell no partner.
  store.ClearChangedRec();
  tool.ClearChangedRec();
  stored.GetPersistentMember(ModifyOpt::kCloneMode)->SetChanged();
  EXPECT_FALSE(mine.GetPersistentMember(ModifyOpt::kCloneMode)->IsChanged());

  // A member that is not silent tells its partner both ways.
  HCell other;
  Tag* wallsTag = nullptr;
  other.AddMember(wallsTag, "ToolWalls", new WallsToolOpt);
  Tag::Link(*wallsTag, *store.GetPersistentMember(Opt::kToolWalls));
  auto& myWalls = static_cast<HCell&>(*wallsTag->GetValue());
  // Read as a plain HCell because the steps below address its members by position.
  auto& storedWalls = At<HCell>(store, Opt::kToolWalls);
  store.ClearChangedRec();
  other.ClearChangedRec();
  storedWalls.GetPersistentMember(0)->SetChanged();
  EXPECT_TRUE(myWalls.GetPersistentMember(0)->IsChanged());
  store.ClearChangedRec();
  other.ClearChangedRec();
  myWalls.GetPersistentMember(1)->SetChanged();
  EXPECT_TRUE(storedWalls.GetPersistentMember(1)->IsChanged());
}

TEST(OptionStore, AnswersNoMessages) {
  Opt store;
  // The store is moved off its defaults first. If the message caused a reset, the bytes would
  // differ from those saved before it.
  SpoilAll(store);
  const std::vector<std::uint8_t> before = Save(store);
  Opt_SetDefault message;
  store.ProcessObj(&message);
  EXPECT_EQ(Save(store), before);
}

}  // namespace

// Without a preferences folder the tree file cannot be written: nothing is
// settled and the store stays unsaved.
TEST(OptionStore, SavingTheTreeWithoutAPreferencesFolderFails) {
  // A holder without a store is refused as well.
  SObject<Opt> empty;
  EXPECT_FALSE(SaveOptionsTree(empty));

  SObject<Opt> holder(new Opt);
  holder.Get()->GetPersistentMember(Opt::kNurbsDiv)->SetChanged();
  EXPECT_FALSE(SaveOptionsTree(holder));
  EXPECT_TRUE(holder.Get()->IsChanged());
  EXPECT_TRUE(holder.Get()->GetPersistentMember(Opt::kNurbsDiv)->IsChanged());
}
