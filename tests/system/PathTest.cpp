/*
 * Runs tables of path texts through the static join, compare, parent and stem helpers, then lists
 * real entries that the tests make in a temporary folder. The table tests touch no disk, so they
 * can name folders that need not exist, and rows that depend on drive letters or backslashes are
 * chosen by platform. The listing tests go through Listed, which turns the entries into plain
 * values that can be sorted and compared. The last test asks for the path of the running module
 * and checks it against the test program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "system/SysIO.h"
#include "system/TempFolder.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

// JoinPath edits its first argument in place, so the folder is copied into a local string first.
// The result is returned as a std::string, which makes the caller's EXPECT_EQ compare characters
// and not pointers.
std::string Joined(const char* folder, const char* name) {
  DynamicString<char> path(folder);
  SysIO::JoinPath(path, name);
  return path.GetText();
}

TEST(Path, JoinPlacesRelativeNamesUnderTheFolderAndAbsoluteOnesInstead) {
  struct Row {
    const char* folder;
    const char* name;
    const char* joined;
  };
  // A separator is added only where one is needed: "/lib/WallsOpt/" and "/" already end in one, an
  // empty folder must leave "Presets" relative, and an empty name must leave "/lib" without a
  // trailing one.
  const Row rows[] = {
    {"/lib/WallsOpt", "My Walls", "/lib/WallsOpt/My Walls"},
    {"/lib/WallsOpt/", "25[cm].opt", "/lib/WallsOpt/25[cm].opt"},
    {"/lib", "a/b", "/lib/a/b"},           // a sub-folder of the folder
    {"/lib", "/etc/other", "/etc/other"},  // an absolute name replaces it
    {"", "Presets", "Presets"},
    {"Presets", "WallsOpt", "Presets/WallsOpt"},
    {"/lib", "", "/lib"},
    {"/", "x", "/x"},
#if defined(_WIN32)
    {"C:\\Plug", "Presets", "C:\\Plug/Presets"},
    {"C:\\", "Presets", "C:\\Presets"},
    {"C:\\Plug", "D:\\x", "D:\\x"},
    {"C:\\Plug", "d:x", "d:x"},
    {"C:\\Plug", "\\x", "\\x"},
#else
    {"/lib", "C:x", "/lib/C:x"},  // no drives here
    {"/lib", "a\\b", "/lib/a\\b"},
#endif
  };
  for (const Row& row : rows)
    EXPECT_EQ(Joined(row.folder, row.name), row.joined) << row.folder << " + " << row.name;
  // A name inside the path's own storage.
  DynamicString<char> path("/a");
  // The name is the "a" at index 1 of path's own text. Growing path from "/a" to "/a/a" may move
  // that storage, so the join must not read the name through a stale pointer.
  SysIO::JoinPath(path, path.GetText() + 1);
  EXPECT_STREQ(path.GetText(), "/a/a");
}

TEST(Path, SameComparesComponentByComponentWithCase) {
  struct Row {
    const char* a;
    const char* b;
    bool same;
  };
  // "/lib/ab" and "/lib/a/b" differ only in where a component ends, and "/lib/a" is a whole prefix
  // of "/lib/a/b"; neither pair may count as the same. Doubled and trailing separators add no
  // component.
  const Row rows[] = {
    {"/lib/a.opt", "/lib/a.opt", true},
    {"/lib//a.opt", "/lib/a.opt", true},
    {"/lib/a/", "/lib/a", true},
    {"/lib/A.opt", "/lib/a.opt", false},
    {"lib/a", "/lib/a", false},
    {"/lib/ab", "/lib/a/b", false},
    {"/lib/a", "/lib/a/b", false},
    {"/lib/a.opt", "/lib/a.op", false},
    {"", "", true},
    {"/", "/", true},
#if defined(_WIN32)
    {"C:\\lib\\a", "C:/lib/a", true},
    {"C:\\lib", "D:\\lib", false},
    {"c:\\lib", "C:\\lib", false},
#else
    {"/lib\\a", "/lib/a", false},
#endif
  };
  // Both orders are asked because a comparison that stopped at the end of its first path would
  // accept "/lib/a" against "/lib/a/b" one way round only.
  for (const Row& row : rows) {
    EXPECT_EQ(SysIO::SamePath(row.a, row.b), row.same) << row.a << " vs " << row.b;
    EXPECT_EQ(SysIO::SamePath(row.b, row.a), row.same) << row.b << " vs " << row.a;
  }
}

TEST(Path, ParentAndStem) {
  // A trailing separator does not count as an empty last component, so "/p/lib/" gives "/p". The
  // root keeps its separator, since "/valdo.so" lies in "/" while a bare "valdo.so" has no folder
  // at all.
  const std::pair<const char*, const char*> parents[] = {
    {"/p/lib/valdo.so", "/p/lib"},
    {"/p/lib/", "/p"},
    {"/valdo.so", "/"},
    {"valdo.so", ""},
    {"", ""},
    {"a//b", "a"},
#if defined(_WIN32)
    {"C:\\Plug\\valdo.dll", "C:\\Plug"},
    {"C:\\valdo.dll", "C:\\"},
#endif
  };
  for (const auto& [path, parent] : parents)
    EXPECT_STREQ(SysIO::ParentFolder(path).GetText(), parent) << path;
  // Only the last dot of the last component starts an extension: "Set.old.opt" keeps "Set.old",
  // and the dot in the folder "l.b" is ignored. A dot at the very start belongs to the name, so
  // ".hidden" stays whole.
  const std::pair<const char*, const char*> stems[] = {
      {"/lib/My Walls", "My Walls"},
      {"/lib/25[cm].opt", "25[cm]"},
      {"/lib/Set.old.opt", "Set.old"},
      {"/lib/.hidden", ".hidden"},
      {"/lib/.hidden.opt", ".hidden"},
      {"/l.b/Old", "Old"},
      {"name.", "name"},
      {"", ""},
  };
  for (const auto& [path, stem] : stems)
    EXPECT_STREQ(SysIO::PathStem(path).GetText(), stem) << path;
}

// Pairs of string and kind have the equality and ordering that the comparisons and sorts below
// rely on.
std::vector<std::pair<std::string, EntryKind>> Listed(const std::string& folder) {
  Container<FolderEntry> entries;
  SysIO::ListFolder(folder.c_str(), entries);
  std::vector<std::pair<std::string, EntryKind>> out;
  for (const FolderEntry* e : entries) out.emplace_back(e->name.GetText(), e->kind);
  return out;
}

TEST(Path, ListGivesEveryEntryWithItsKindInTheSystemsOrder) {
  TempFolder folder;
  WriteFileBytes(folder / "file.opt", {1, 2});
  WriteFileBytes(folder / ".hidden", {});
  std::filesystem::create_directory(folder.path / "Old");
  std::vector<std::pair<std::string, EntryKind>> expected = {
      {"file.opt", EntryKind::kFile}, {".hidden", EntryKind::kFile}, {"Old", EntryKind::kFolder}};
#if !defined(_WIN32)
  // A link is expected to report the kind of its target. "none" is not created, so "dangling" has
  // no target to take a kind from and is kOther, as is the pipe, which is neither file nor folder.
  std::filesystem::create_directory_symlink(folder.path / "Old", folder.path / "to-folder");
  std::filesystem::create_symlink(folder.path / "file.opt", folder.path / "to-file");
  std::filesystem::create_symlink(folder.path / "none", folder.path / "dangling");
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  expected.insert(expected.end(), {{"to-folder", EntryKind::kFolder},
                                   {"to-file", EntryKind::kFile},
                                   {"dangling", EntryKind::kOther},
                                   {"pipe", EntryKind::kOther}});
#endif
  const auto listed = Listed(folder.Text());
  // The order is the system's: the one its own listing gives.
  std::vector<std::string> names;
  // Names() walks the same unchanged folder with the standard iterator, so both listings should
  // meet the entries in one order.
  for (const auto& [name, kind] : listed) names.push_back(name);
  EXPECT_EQ(names, folder.Names());
  // The sort works on a copy because listed must keep the system's order for the last comparison.
  auto sorted = listed;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
  // A trailing separator lists the same.
  EXPECT_EQ(Listed(folder.Text() + "/"), listed);
}

TEST(Path, ListOfNothingIsEmpty) {
  TempFolder folder;
  WriteFileBytes(folder / "file", {1});
  Container<FolderEntry> entries;
  // One entry is put in beforehand, so a count of 0 after the first call shows that the container
  // was emptied and not just left alone.
  entries.Append(new FolderEntry);
  SysIO::ListFolder((folder / "none").c_str(), entries);
  EXPECT_EQ(entries.GetCount(), 0);
  SysIO::ListFolder((folder / "file").c_str(), entries);
  EXPECT_EQ(entries.GetCount(), 0);
  SysIO::ListFolder("", entries);  // not the working folder
  EXPECT_EQ(entries.GetCount(), 0);
  // A folder that does exist still lists after the three failures, and its single entry shows that
  // nothing was carried over.
  SysIO::ListFolder(folder.Text().c_str(), entries);
  EXPECT_EQ(entries.GetCount(), 1);
}

TEST(Path, PluginFolderPathNamesTheFileHoldingThisCode) {
  // The preset text would fail the file check below if the call returned true without writing a
  // path.
  DynamicString<char> path("unchanged");
  ASSERT_TRUE(PluginFolderPath(path));
  const std::filesystem::path file(path.GetText());
  EXPECT_TRUE(std::filesystem::is_regular_file(file)) << path.GetText();
#if defined(__linux__)
  // The modules are linked into the test program.
  EXPECT_TRUE(std::filesystem::equivalent(file, "/proc/self/exe")) << path.GetText();
#endif
  // Taking the stem drops an extension such as ".exe", so one name serves all platforms.
  EXPECT_EQ(file.stem().string(), "system_tests");
}

}  // namespace
