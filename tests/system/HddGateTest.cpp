/*
 * Checks the file gate and its key, first as registered classes and values, then against real
 * files. The key tests cover class ids, generated names, equality, copying, hashing and streaming.
 * The gate tests share one pattern: a TempFolder is filled, a gate is opened with 0 to read or 1
 * to write, and the folder is inspected afterwards. Written bytes reach the target name only when
 * the gate closes, so several tests look at the target before and after Close. Counting the
 * folder's entries shows whether a temporary was left behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "cell/TestCrc.h"
#include "system/HddGate.h"
#include "system/HddGateKey.h"
#include "system/MemGate.h"
#include "system/TempFolder.h"

namespace {

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};

TEST(GateClasses, IdsParentsAndFactories) {
  struct Case {
    const char* name;
    std::uint64_t id;
    std::uint64_t parent;
    bool made;
  };
  // The last column tells whether the registry can make an object from the id. Of these four
  // classes only HddGateKey can be made that way; for the others Create must return null although
  // the entry exists.
  const Case cases[] = {
      {"GateKey", GateKey::kClassId, Cell::kClassId, false},
      {"HddGateKey", HddGateKey::kClassId, GateKey::kClassId, true},
      {"VirtualGate", VirtualGate::kClassId, Cell::kClassId, false},
      {"HddGate", HddGate::kClassId, VirtualGate::kClassId, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.id, TestCrc64We(c.name));
    const ClassEntry* entry = ClassRegistry::Find(c.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name(), c.name);
    EXPECT_EQ(entry->parentId, c.parent);
    std::unique_ptr<Cell> made(ClassRegistry::Create(c.id));
    EXPECT_EQ(made != nullptr, c.made);
  }
  HddGate gate;
  EXPECT_STREQ(gate.ClassName(), "HddGate");
  EXPECT_EQ(gate.ParentClassId(), VirtualGate::kClassId);
  EXPECT_EQ(HddGateKey().ParentClassId(), GateKey::kClassId);
}

// Runs first in a child that starts afresh, so the counter starts at 0 there.
TEST(HddGateKeyDeathTest, GeneratedNamesCountFromOneInAFreshProcess) {
  // The four numbers drawn before k5 are 1, 2, 3 for the keys and 4 for the clone. The clone's own
  // name is then overwritten with document01, so 4 shows up in no name and k5 gets document05. The
  // child reports the result through its exit code, since a failed expectation inside it would not
  // reach the parent.
  EXPECT_EXIT(
      {
        std::unique_ptr<Cell> k1(ClassRegistry::Create(HddGateKey::kClassId));
        std::unique_ptr<Cell> k2(ClassRegistry::Create(HddGateKey::kClassId));
        std::unique_ptr<Cell> k3(ClassRegistry::Create(HddGateKey::kClassId));
        // A clone draws a number too, then takes the source's name.
        std::unique_ptr<Cell> clone(CloneCell(k1.get()));
        std::unique_ptr<Cell> k5(ClassRegistry::Create(HddGateKey::kClassId));
        const auto name = [](const std::unique_ptr<Cell>& k) {
          return static_cast<const HddGateKey&>(*k).name.GetText();
        };
        const bool ok = std::string(name(k1)) == "document01.quarn" &&
                        std::string(name(k2)) == "document02.quarn" &&
                        std::string(name(k3)) == "document03.quarn" &&
                        std::string(name(clone)) == "document01.quarn" &&
                        std::string(name(k5)) == "document05.quarn";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(HddGateKey, EqualityByName) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Names compare byte by byte: case counts, and a name that is only the start of the other is
  // different.
  const Case cases[] = {
      {"x/y.quarn", "x/y.quarn", true},
      {"", "", true},
      {"", "a", false},
      {"a", "", false},
      {"a", "A", false},
      {"ab", "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(HddGateKey(c.a).IsEqual(HddGateKey(c.b)), c.equal);
  }
  // An empty name with and without storage.
  HddGateKey stored("abc");
  stored.name.Clear();
  EXPECT_TRUE(stored.IsEqual(HddGateKey()));
  HddGateKey copy;
  copy.CopyFrom(HddGateKey("p/q"));
  EXPECT_STREQ(copy.name.GetText(), "p/q");
  // Copying an empty name has to clear the "p/q" taken before, not leave it in place.
  copy.CopyFrom(HddGateKey(""));
  EXPECT_TRUE(copy.name.IsEmpty());
}

TEST(HddGateKey, CopyFromAnotherKindChangesNothing) {
  const MemGateKey otherKey;
  const Cell plain;
  const HddGate gate;
  // CopyFrom accepts any Cell, so the key must check the source's class before reading a name from
  // it. These three have other classes, and the kept name must survive each of them.
  const Cell* const sources[] = {&otherKey, &plain, &gate};
  for (const Cell* source : sources) {
    SCOPED_TRACE(source->ClassName());
    HddGateKey key("kept/name.quarn");
    key.CopyFrom(*source);
    EXPECT_STREQ(key.name.GetText(), "kept/name.quarn");
  }
}

TEST(HddGateKey, HashIsFnv1aOfTheSignExtendedBytes) {
  // The hash mixes the ids of the gate class and the key class into the name's hash by XOR, so the
  // expected values below are the plain FNV-1a results combined with this constant.
  const std::uint64_t kinds = TestCrc64We("HddGate") ^ TestCrc64We("HddGateKey");
  EXPECT_EQ(HddGateKey("abc").KeyHash(), kinds ^ 0xE71FA2190541574Bull);
  // With no bytes to mix in, the name's part stays at the FNV-1a 64-bit offset basis.
  EXPECT_EQ(HddGateKey("").KeyHash(), kinds ^ 0xCBF29CE484222325ull);
  // Worked out by hand: bytes 0xE9 and 0x80 enter as 0xFFFFFFFFFFFFFFE9 and
  // 0xFFFFFFFFFFFFFF80.
  EXPECT_EQ(HddGateKey("x\xE9\x80").KeyHash(), kinds ^ 0xBE85B0197EEF369Eull);
  EXPECT_EQ(HddGateKey().GateKind(), HddGate::kClassId);
}

TEST(HddGateKey, StreamsItsName) {
  HddGateKey key("a\xE9");
  MemBlock block;
  MemWriter writer(&block);
  ASSERT_TRUE(key.Write(writer));
  ASSERT_EQ(block.GetSize(), 8u);
  MemReader reader(&block);
  HddGateKey back;
  ASSERT_TRUE(back.Read(reader, 2027.0));
  EXPECT_TRUE(back.IsEqual(key));
}

TEST(HddGate, CreatesMissingFoldersOnWrite) {
  TempFolder folder;
  const std::string path = folder / "a/b/c/file.quarn";
  HddGate gate(path.c_str());
  ASSERT_TRUE(gate.Open(1));
  EXPECT_TRUE(gate.IsOpen());
  // The mode is 1 while the gate is open for writing and goes to 2 once it is closed.
  EXPECT_EQ(gate.mode, 1);
  ASSERT_TRUE(gate.WriteBytes("abc", 3));
  // A write of no bytes succeeds even with a null pointer, as long as the gate is open for
  // writing.
  EXPECT_TRUE(gate.WriteBytes(nullptr, 0));
  EXPECT_FALSE(gate.ReadBytes(nullptr, 0));  // not open for reading
  ASSERT_TRUE(gate.Close());
  EXPECT_EQ(gate.mode, 2);
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(TempFolder::Names(std::filesystem::path(path).parent_path()).size(), 1u);
}

TEST(HddGate, ReadsAndRefusesWhatItIsNotOpenFor) {
  TempFolder folder;
  const std::string path = folder / "f.bin";
  WriteFileBytes(path, {1, 2, 3, 4});
  HddGate gate;
  char buffer[8] = {};
  // The mode is checked before the size: even a transfer of 0 bytes fails on a closed gate, while
  // closing one that was never opened succeeds.
  EXPECT_FALSE(gate.ReadBytes(buffer, 0));  // closed
  EXPECT_FALSE(gate.WriteBytes(buffer, 0));
  EXPECT_TRUE(gate.Close());
  gate.SetKey(HddGateKey(path.c_str()));
  ASSERT_TRUE(gate.Open(0));
  EXPECT_FALSE(gate.Open(0));  // already open
  EXPECT_FALSE(gate.Open(1));
  EXPECT_TRUE(gate.ReadBytes(buffer, 0));
  EXPECT_FALSE(gate.WriteBytes(buffer, 1));
  ASSERT_TRUE(gate.ReadBytes(buffer, 3));
  EXPECT_EQ(buffer[2], 3);
  // Three of the four bytes are gone, so a request for two cannot be met in full and fails. The
  // failure does not close the gate.
  EXPECT_FALSE(gate.ReadBytes(buffer, 2));  // one byte left
  EXPECT_TRUE(gate.IsOpen());
  EXPECT_TRUE(gate.Close());
  EXPECT_FALSE(gate.IsOpen());
  // A closed gate opens again, in either mode; the key applies from then on.
  gate.SetKey(HddGateKey((folder / "missing").c_str()));
  EXPECT_FALSE(gate.Open(0));
  EXPECT_FALSE(gate.IsOpen());
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(HddGate, WritesReplaceTheFileOnlyAtClose) {
  TempFolder folder;
  const std::string path = folder / "target.quarn";
  WriteFileBytes(path, kOld);
  {
    HddGate gate(path.c_str());
    ASSERT_TRUE(gate.Open(1));
    ASSERT_TRUE(gate.WriteBytes("new bytes", 9));
    // Until Close the new bytes are kept apart from the target, so a reader still sees the old
    // contents.
    EXPECT_EQ(ReadFileBytes(path), kOld);
    // The key changes the next open, not this one.
    gate.SetKey(HddGateKey((folder / "other").c_str()));
    ASSERT_TRUE(gate.Close());
  }
  EXPECT_EQ(ReadFileBytes(path).size(), 9u);
  // One entry means that neither a temporary nor a file named "other" was made: Close used the
  // path the gate was opened with.
  EXPECT_EQ(folder.Names().size(), 1u);
  // The destructor closes and keeps the write too.
  {
    HddGate gate(path.c_str());
    ASSERT_TRUE(gate.Open(1));
    ASSERT_TRUE(gate.WriteBytes("xy", 2));
  }
  EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{'x', 'y'}));
  EXPECT_EQ(folder.Names().size(), 1u);
}

TEST(HddGate, RefusesOtherModesAndNamelessWrites) {
  TempFolder folder;
  const std::string path = folder / "target.quarn";
  WriteFileBytes(path, kOld);
  HddGate gate(path.c_str());
  // Only 0 and 1 open a gate. The value 2 is what mode holds when closed, and it is refused like
  // any other number, before the target is touched.
  for (int mode : {2, -1, 3}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(gate.Open(mode));
    EXPECT_FALSE(gate.IsOpen());
  }
  EXPECT_EQ(ReadFileBytes(path), kOld);
  EXPECT_EQ(folder.Names().size(), 1u);
  HddGate nameless;
  EXPECT_FALSE(nameless.Open(1));
  EXPECT_FALSE(nameless.Open(0));
}

TEST(HddGate, AFolderAsTargetFailsAtCloseAndStays) {
  TempFolder folder;
  const std::string path = folder / "dir";
  std::filesystem::create_directory(path);
  WriteFileBytes(folder / "dir/inside", kOld);
  HddGate gate(path.c_str());
  // Opening works because the bytes do not go to the folder's own name. The clash shows only at
  // Close, when a file would have to take the place of a folder.
  ASSERT_TRUE(gate.Open(1));
  ASSERT_TRUE(gate.WriteBytes("abc", 3));
  EXPECT_FALSE(gate.Close());
  // A failed Close still leaves the gate closed, so the caller cannot retry it with the same
  // bytes.
  EXPECT_FALSE(gate.IsOpen());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(ReadFileBytes(folder / "dir/inside"), kOld);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"dir"});  // no temporary left
}

TEST(HddGate, AFileInThePathFailsTheFolderCreation) {
  TempFolder folder;
  WriteFileBytes(folder / "plain", kOld);
  HddGate gate((folder / "plain/sub/file").c_str());
  // Here Open itself fails: "plain" is a file, so the folder "plain/sub" cannot be made beneath
  // it.
  EXPECT_FALSE(gate.Open(1));
  EXPECT_FALSE(gate.IsOpen());
  EXPECT_EQ(ReadFileBytes(folder / "plain"), kOld);
}

}  // namespace
