// The vault save: the case-name check, the files of a profile object's
// save, the questions asked, and the saves that stop before writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/MemBlock.h"
#include "base/SObject.h"
#include "model/VaultObj.h"
#include "objects/ProfileOnRail.h"
#include "objects/VaultSave.h"
#include "support/BlockBytes.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"
#include "system/Platform.h"
#include "system/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Kept in sorted order, because the tests compare it directly with Sorted() listings; a new name
// has to go in at its sorted place ("scene_in.nurbs" before "sel.cell").
const Names kProfileFiles = {"opt.hcell", "scene_in.nurbs", "scene_out.nurbs", "sel.cell",
                             "vault_obj.cell"};

// Directory iteration has no specified order, so listings are sorted before they are compared.
Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The path as UTF-8, the encoding the gates take on every flavour.
std::string Utf8(const fs::path& p) {
  // The generic form uses "/" on every platform, which lets Tree() results be compared with fixed
  // strings. In C++20 the text is of char8_t and has to be copied byte by byte into a std::string.
  const std::u8string text = p.generic_u8string();
  return std::string(text.begin(), text.end());
}

// Every entry below the folder, as UTF-8 paths relative to it.
Names Tree(const fs::path& folder) {
  // Folders are listed as well as files, so an expected tree has to name each folder on the way
  // down.
  Names all;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    all.push_back(Utf8(fs::relative(e.path(), folder)));
  return Sorted(all);
}

class VaultSave : public ProfileOnRailTest {
 protected:
  // The folder of a case below a vault path, with the flavour's separator.
  static std::string CaseFolder(const std::string& vault, const std::string& name) {
    // The vault path must come without a trailing separator here, since one is always added.
    const std::string s(1, platform::PrefsSeparator());
    return vault + s + "PROFNURBD" + s + name;
  }

  TempFolder temp;
};

}  // namespace

TEST(VaultCaseName, RefusesNamesThatLeaveTheFolderOrNameADevice) {
  // Device names are refused in either case and also with an extension: "NUL.tar.gz" fails because
  // of what stands before its first dot. A trailing dot or space is refused too.
  for (const char* bad : {"", ".", "..", "..\\x", "../x", "a/b", "a\\b", "C:x", "C:\\x", "a*b",
                          "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb", "a\x7f", "x.", "x ",
                          "con", "CON", "Prn", "aux", "nul.txt", "NUL.tar.gz", "com1", "COM9.x",
                          "lpt1", "LpT5"})
    EXPECT_FALSE(IsVaultCaseName(bad)) << bad;
  // The near misses: the device number is a single digit from 1, so "com0" and "lpt10" pass.
  // Leading dots and UTF-8 bytes above 0x7f pass as well.
  for (const char* good : {"Case", "a.b", "con1", "com0", "lpt10", "comx", "x.y z", ".hidden",
                           "...a", "V\xc3\xb6"})
    EXPECT_TRUE(IsVaultCaseName(good)) << good;
  EXPECT_FALSE(IsVaultCaseName(nullptr));
}

TEST_F(VaultSave, ProfileSaveWritesFiveOneChunkFilesThatReadBack) {
  ProfileNObj& e = Profile();
  SetPath(temp.Text());
  io->inputs = {"Case"};
  SaveVaultCommand(e, *io);
  // The log holds the text the dialog was opened with, not the answer; the test with "First" and
  // "Second" tells the two apart.
  EXPECT_EQ(io->inputLog, Names{"Case"});
  EXPECT_TRUE(io->questions.empty());
  EXPECT_TRUE(io->folderLog.empty());
  const std::string folder = CaseFolder(temp.Text(), "Case");
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Sorted(TempFolder::Names(folder)), kProfileFiles);

  // Each file holds its cell as a ".nurbs" export does.
  SObject<Nurbs> builder(e.BuildNurbs());
  // The expected cells are built a second time from the same object, independently of the files
  // just written.
  ASSERT_NE(builder.Get(), nullptr);
  SObject<VaultObj> snapshot(builder.Get()->NewVaultObj());
  ASSERT_NE(snapshot.Get(), nullptr);
  // Paired by index with the file names below: the snapshot itself, then four of its holders.
  // Holder 2 has no file, so the indices jump from 1 to 3.
  const Cell* cells[] = {snapshot.Get(), snapshot.Get()->holders[0].Get(),
                         snapshot.Get()->holders[1].Get(), snapshot.Get()->holders[3].Get(),
                         snapshot.Get()->holders[4].Get()};
  const char* files[] = {"vault_obj.cell", "opt.hcell", "sel.cell", "scene_in.nurbs",
                         "scene_out.nurbs"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(cells[i], nullptr) << files[i];
    HddGate gate((fs::path(folder) / files[i]).string().c_str());
    ChunkList records;
    ASSERT_TRUE(ReadChunkFile(gate, records)) << files[i];
    ASSERT_EQ(records.GetCount(), 1) << files[i];
    EXPECT_EQ(records[0]->classId, cells[i]->ClassId()) << files[i];
    char version[32];
    // The record keeps the version as text with four decimals, so 1.5 would read "1.5000".
    std::snprintf(version, sizeof version, "%.4f", cells[i]->SinceVersion());
    EXPECT_STREQ(records[0]->version.GetText(), version) << files[i];
    MemBlock expected(1024);
    MemWriter writer(&expected);
    ASSERT_TRUE(cells[i]->Write(writer));
    EXPECT_EQ(BlockBytes(records[0]->payload), BlockBytes(expected)) << files[i];
  }
}

TEST_F(VaultSave, FolderCommandJoinsPathAndBuilderClassWithTheFlavoursSeparator) {
#if defined(_WIN32)
  // Spelled out per platform instead of taken from PrefsSeparator(), so the expectation does not
  // depend on that function.
  const std::string s = "\\";
#else
  const std::string s = "/";
#endif
  ProfileNObj& e = Profile();
  struct Case {
    std::string path, folder;
  };
  // A separator already at the end is kept and not doubled, and "/" counts as one on Windows too.
  // An empty path gives a relative folder, not one at the root.
  const Case cases[] = {{"V", "V" + s + "PROFNURBD"},
                        {"V" + s, "V" + s + "PROFNURBD"},
                        {"V/", "V/PROFNURBD"},
                        {"", "PROFNURBD"}};
  for (const Case& c : cases) {
    SetPath(c.path);
    DynamicString<char> folder;
    ASSERT_TRUE(e.VaultFolder(folder)) << c.path;
    EXPECT_EQ(std::string(folder.GetText()), c.folder) << c.path;
  }
  // The folder opened is the one the save writes its cases into.
  SetPath(temp.Text());
  io->inputs = {"Case"};
  SaveVaultCommand(e, *io);
  DynamicString<char> folder;
  ASSERT_TRUE(e.VaultFolder(folder));
  EXPECT_TRUE(fs::is_directory(fs::path(folder.GetText()) / "Case"));

  // An object without a vault folder answers false and leaves the caller's string as it was.
  NObj plain;
  DynamicString<char> untouched("x");
  EXPECT_FALSE(plain.VaultFolder(untouched));
  EXPECT_STREQ(untouched.GetText(), "x");
}

TEST_F(VaultSave, EmptyPathAsksForTheFolderOnceThenSavesGoStraightToTheCase) {
  ProfileNObj& e = Profile();
  io->folders = {temp.Text()};
  io->inputs = {"First", "Second"};
  // Cleared first, so that the flag checked below can only come from the save storing the chosen
  // path.
  OptHolder().Get()->ClearChangedRec();
  SaveVaultCommand(e, *io);
  EXPECT_EQ(io->folderLog, Names{"Set Vault Path!"});
  EXPECT_EQ(GetPath(), temp.Text());
  EXPECT_TRUE(OptHolder().Get()->IsChanged());
  SaveVaultCommand(e, *io);
  // The second save finds the stored path, so the count of folder dialogs stays at one.
  EXPECT_EQ(io->folderLog.size(), 1u);
  EXPECT_EQ(io->inputLog, (Names{"Case", "Case"}));
  EXPECT_EQ(Sorted(TempFolder::Names(CaseFolder(temp.Text(), "First"))), kProfileFiles);
  EXPECT_EQ(Sorted(TempFolder::Names(CaseFolder(temp.Text(), "Second"))), kProfileFiles);
}

TEST_F(VaultSave, AnExistingCaseFolderIsReplacedOnlyWhenTheUserSaysYes) {
  ProfileNObj& e = Profile();
  // A path that ends in a separator gets no second one.
  SetPath(temp.Text() + std::string(1, platform::PrefsSeparator()));
  io->inputs = {"Case", "Case", "Case"};
  SaveVaultCommand(e, *io);
  const std::string folder = CaseFolder(temp.Text(), "Case");
  const std::string opt = (fs::path(folder) / "opt.hcell").string();
  const std::vector<std::uint8_t> junk = {1, 2, 3};
  // Junk in one of the save's own files shows whether it was rewritten; the foreign "notes.txt"
  // shows whether the folder was emptied.
  WriteFileBytes(opt, junk);
  WriteFileBytes((fs::path(folder) / "notes.txt").string(), junk);

  io->yesNo = {false};
  SaveVaultCommand(e, *io);
  // The folder in the question has single separators although the path set above ends in one.
  EXPECT_EQ(io->questions, Names{"Vault path already exit. Override?|" + folder});
  EXPECT_EQ(ReadFileBytes(opt), junk);

  io->yesNo = {true};
  SaveVaultCommand(e, *io);
  // Three saves but two questions: the first save found no folder and had nothing to ask.
  EXPECT_EQ(io->questions.size(), 2u);
  EXPECT_NE(ReadFileBytes(opt), junk);
  // A yes rewrites the save's own files in place; other files in the folder survive.
  EXPECT_EQ(ReadFileBytes((fs::path(folder) / "notes.txt").string()), junk);
  Names all = kProfileFiles;
  all.push_back("notes.txt");
  EXPECT_EQ(Sorted(TempFolder::Names(folder)), Sorted(all));
}

TEST_F(VaultSave, RefusedOrEmptyCaseNamesWriteNothingAndAskNothing) {
  ProfileNObj& e = Profile();
  SetPath(temp.Text());
  // With the temp folder as current folder, a file written to a relative path would show up in the
  // listing too.
  InCurrentFolder here(temp.path);
  for (const char* name : {"", "..", "..\\x", "a/b", "C:x", "con", "nul.txt", "x.", "x "}) {
    io->inputs = {name};
    SaveVaultCommand(e, *io);
    // Not even the class folder may be left behind by a refused name.
    EXPECT_TRUE(temp.Names().empty()) << name;
  }
  EXPECT_TRUE(io->questions.empty());
  // One dialog for each of the nine names: a refused name ends the save without a second prompt.
  EXPECT_EQ(io->inputLog.size(), 9u);
}

TEST_F(VaultSave, CancelledFolderDialogStopsBeforeAnythingAndAsksAgain) {
  ProfileNObj& e = Profile();
  InCurrentFolder here(temp.path);
  // No folder answer is scripted, which stands for a cancelled dialog; the case name is there but
  // must stay unused.
  io->inputs = {"Case"};
  SaveVaultCommand(e, *io);
  EXPECT_EQ(GetPath(), "");
  EXPECT_TRUE(io->inputLog.empty());
  EXPECT_TRUE(temp.Names().empty());
  SaveVaultCommand(e, *io);
  // The path stayed empty after the cancel, so the next save has to ask again.
  EXPECT_EQ(io->folderLog, (Names{"Set Vault Path!", "Set Vault Path!"}));
  EXPECT_TRUE(temp.Names().empty());
}

TEST_F(VaultSave, ObjectsWithoutBuilderOrSnapshotAskNoCaseName) {
  SetPath(temp.Text());
  // A plain object builds nothing; a plain model gives no snapshot.
  NObj plain;
  SaveVaultCommand(plain, *io);
  EXPECT_TRUE(io->inputLog.empty());
  EXPECT_TRUE(temp.Names().empty());
  SObject<Nurbs> model(new Nurbs);
  EXPECT_EQ(model.Get()->NewVaultObj(), nullptr);
}

TEST_F(VaultSave, AFileThatCannotBeWrittenIsSkippedAndTheAnswerIsFalse) {
  ProfileNObj& e = Profile();
  SObject<Nurbs> builder(e.BuildNurbs());
  SObject<VaultObj> snapshot(builder.Get()->NewVaultObj());
  ASSERT_NE(snapshot.Get(), nullptr);
  const fs::path folder = temp.path / fs::path(u8"V\u00f6") / "Case";
  // A folder in the place of "opt.hcell" makes that one file impossible to write on any platform.
  fs::create_directories(folder / "opt.hcell");
  // The folder exists: both writes ask, and are told yes.
  io->yesNo = {true, true};
  // One failure turns the answer to false but does not stop the rest: the other four files are
  // still written.
  EXPECT_FALSE(WriteVault(*snapshot.Get(), Utf8(folder).c_str(), *io));
  EXPECT_EQ(Sorted(TempFolder::Names(folder)), kProfileFiles);
  EXPECT_TRUE(fs::is_directory(folder / "opt.hcell"));
  // Works without a recursive remove because the blocking folder is still empty.
  fs::remove(folder / "opt.hcell");
  EXPECT_TRUE(WriteVault(*snapshot.Get(), Utf8(folder).c_str(), *io));
  EXPECT_EQ(Tree(temp.path), Sorted({"V\xc3\xb6", "V\xc3\xb6/Case", "V\xc3\xb6/Case/opt.hcell",
                                     "V\xc3\xb6/Case/scene_in.nurbs",
                                     "V\xc3\xb6/Case/scene_out.nurbs", "V\xc3\xb6/Case/sel.cell",
                                     "V\xc3\xb6/Case/vault_obj.cell"}));
}
