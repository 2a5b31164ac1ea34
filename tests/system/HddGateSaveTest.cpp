// How a save through the file gate treats what it replaces: the file's mode,
// links, write permission, long names and the temporaries of writers that
// died.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include "system/HddGate.h"
#include "system/TempFolder.h"

namespace {

const std::vector<std::uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', '!'};

bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes = kNew) {
  HddGate gate(path.c_str());
  const bool opened = gate.Open(1);
  const bool written = opened && gate.WriteBytes(bytes.data(), bytes.size());
  return gate.Close() && written;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::uint64_t OwnProcess() {
#if defined(_WIN32)
  return GetCurrentProcessId();
#else
  return static_cast<std::uint64_t>(getpid());
#endif
}

#if !defined(_WIN32)
mode_t ModeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(HddGateSave, TheNewFileKeepsTheModeOfTheOldOne) {
  const mode_t mask = umask(022);
  for (mode_t mode : {0600, 0640, 0604, 0755, 0444}) {
    SCOPED_TRACE(mode);
    TempFolder folder;
    const std::string path = folder / "t.quarn";
    WriteFileBytes(path, kOld);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    // 0444: only a writer the system lets write it (as root) gets here.
    if (mode == 0444 && geteuid() != 0) continue;
    ASSERT_TRUE(Save(path));
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(ReadFileBytes(path), kNew);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.quarn"});
  }
  // A new file gets the default that the umask leaves.
  TempFolder folder;
  ASSERT_TRUE(Save(folder / "fresh.quarn"));
  EXPECT_EQ(ModeOf(folder / "fresh.quarn"), 0644u);
  umask(mask);
}

TEST(HddGateSave, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, link text
    const char* saved;                                       // the name the save is given
    const char* replaced;                                    // the file that takes the bytes
  };
  const Case cases[] = {
      {"relative", {{"link.quarn", "real.quarn"}}, "link.quarn", "real.quarn"},
      {"absolute", {{"link.quarn", "@/real.quarn"}}, "link.quarn", "real.quarn"},
      {"chain", {{"a.quarn", "b.quarn"}, {"b.quarn", "real.quarn"}}, "a.quarn", "real.quarn"},
      {"into a folder", {{"link.quarn", "sub/real.quarn"}}, "link.quarn", "sub/real.quarn"},
      {"from a folder", {{"sub/link.quarn", "../real.quarn"}}, "sub/link.quarn", "real.quarn"},
      {"dangling", {{"link.quarn", "made.quarn"}}, "link.quarn", "made.quarn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::filesystem::create_directory(folder.path / "sub");
    for (const char* real : {"real.quarn", "sub/real.quarn"}) {
      WriteFileBytes(folder / real, kOld);
      ASSERT_EQ(chmod((folder / real).c_str(), 0600), 0);
    }
    for (const auto& [name, text] : c.links) {
      const std::string target = text[0] == '@' ? folder.Text() + text.substr(1) : text;
      ASSERT_EQ(symlink(target.c_str(), (folder / name).c_str()), 0);
    }
    ASSERT_TRUE(Save(folder / c.saved));
    for (const auto& [name, text] : c.links)
      EXPECT_TRUE(std::filesystem::is_symlink(folder / name));
    EXPECT_EQ(ReadFileBytes(folder / c.replaced), kNew);
    EXPECT_EQ(ReadFileBytes(folder / c.saved), kNew);
    if (std::string(c.what) != "dangling") {
      EXPECT_EQ(ModeOf(folder / c.replaced), 0600u);
    }
    // No temporary left anywhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
  // A loop of links names no file: refused, nothing made.
  TempFolder folder;
  ASSERT_EQ(symlink("b", (folder / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (folder / "b").c_str()), 0);
  EXPECT_FALSE(Save(folder / "a"));
  EXPECT_EQ(Sorted(folder.Names()), (std::vector<std::string>{"a", "b"}));
}
#else
std::wstring WidePath(const std::string& path) {
  return std::filesystem::path(path).wstring();
}

TEST(HddGateSave, TheNewFileKeepsTheHiddenAndSystemAttributes) {
  TempFolder folder;
  const std::string path = folder / "t.quarn";
  WriteFileBytes(path, kOld);
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if (SetFileAttributesW(WidePath(path).c_str(), kept) == 0 ||
      (GetFileAttributesW(WidePath(path).c_str()) & kept) != kept)
    GTEST_SKIP() << "the file system keeps no hidden or system attribute";
  ASSERT_TRUE(Save(path));
  EXPECT_EQ(GetFileAttributesW(WidePath(path).c_str()) & kept, kept);
  EXPECT_EQ(ReadFileBytes(path), kNew);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.quarn"});
}

TEST(HddGateSave, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
  TempFolder folder;
  const std::string real = folder / "real.quarn";
  const std::string link = folder / "link.quarn";
  WriteFileBytes(real, kOld);
  if (CreateSymbolicLinkW(WidePath(link).c_str(), WidePath(real).c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) == 0)
    GTEST_SKIP() << "no symbolic links here (error " << GetLastError() << ")";
  // Wine answers success and makes no link that can be opened.
  if ((GetFileAttributesW(WidePath(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
      GetFileAttributesW(WidePath(link).c_str()) == INVALID_FILE_ATTRIBUTES ||
      ReadFileBytes(link) != kOld)
    GTEST_SKIP() << "symbolic links are made but do not work here";
  ASSERT_TRUE(Save(link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), kNew);
  EXPECT_EQ(Sorted(folder.Names()), (std::vector<std::string>{"link.quarn", "real.quarn"}));
}
#endif

// Runs the saves of the table as a writer without privileges: as uid and gid
// 65534 in a child when this process runs as root, else in this process.
// Each row: the file's mode, whether the save must go through.
TEST(HddGateSave, AFileTheUserMayNotWriteIsRefused) {
  TempFolder folder;
  struct Case {
    const char* name;
    int mode;
    bool saved;
  };
#if !defined(_WIN32)
  const bool root = geteuid() == 0;
  // The folder lets anyone make and rename files in it, so only the file's
  // own permission stands in the way.
  ASSERT_EQ(chmod(folder.Text().c_str(), 0777), 0);
  std::vector<Case> cases = {{"locked.quarn", 0444, false}, {"open.quarn", 0666, true}};
  // Another user's file that only its owner may write.
  if (root) cases.push_back({"others.quarn", 0644, false});
#else
  const bool root = false;
  const std::vector<Case> cases = {{"locked.quarn", 0444, false}, {"open.quarn", 0666, true}};
#endif
  for (const Case& c : cases) {
    WriteFileBytes(folder / c.name, kOld);
    std::filesystem::permissions(folder / c.name, static_cast<std::filesystem::perms>(c.mode));
  }
  // A bit per row whose result is wrong.
  const auto run = [&]() {
    int wrong = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
      if (Save(folder / cases[i].name) != cases[i].saved) wrong |= 1 << i;
    return wrong;
  };
  int wrong = 0;
  if (!root) {
    wrong = run();
  } else {
#if !defined(_WIN32)
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
      _exit(run());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "cannot run as an unprivileged user";
    wrong = WEXITSTATUS(status);
#endif
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ((wrong >> i) & 1, 0);
    EXPECT_EQ(ReadFileBytes(folder / cases[i].name), cases[i].saved ? kNew : kOld);
  }
  std::vector<std::string> names;
  for (const Case& c : cases) names.push_back(c.name);
  EXPECT_EQ(Sorted(folder.Names()), Sorted(names));  // no temporary left
  // Writable again, so that the folder can go.
  for (const Case& c : cases)
    std::filesystem::permissions(folder / c.name, std::filesystem::perms::owner_all);
}

// Read through the gate: on Windows the test's own file helpers take 8-bit
// names in the code page and no paths past MAX_PATH.
std::vector<std::uint8_t> ReadThroughGate(const std::string& path) {
  HddGate gate(path.c_str());
  std::vector<std::uint8_t> bytes(16);
  if (!gate.Open(0)) return {};
  std::size_t n = 0;
  while (n < bytes.size() && gate.ReadBytes(&bytes[n], 1)) ++n;
  bytes.resize(n);
  return bytes;
}

// The entries of the folder as UTF-8.
std::vector<std::string> Utf8Names(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  return Sorted(names);
}

// Names as long as a folder entry may be; the temporaries' names then start
// with as much of the name as leaves room for their suffix.
TEST(HddGateSave, NamesUpToTheLongestSave) {
  std::string accented = "a";
  for (int i = 0; i < 127; ++i) accented += "\xC3\xA9";  // é, cut inside below
  const std::string cases[] = {std::string(200, 'n'), std::string(246, 'n'), std::string(255, 'n'),
                               accented};
  for (const std::string& name : cases) {
    SCOPED_TRACE(name.size());
    TempFolder folder;
    const std::string path = folder.Text() + "/" + name;
    ASSERT_TRUE(Save(path, kOld));
    EXPECT_EQ(ReadThroughGate(path), kOld);
    // A dead writer's temporary of this name, then a save over the file.
    const std::size_t stem = name.size() <= 208 ? name.size() : name == accented ? 207 : 208;
    const std::string stale = name.substr(0, stem) + ".~999999999-7.tmp";
    ASSERT_TRUE(Save(folder.Text() + "/" + stale, kOld));
    EXPECT_EQ(Utf8Names(folder), Sorted({name, stale}));
    ASSERT_TRUE(Save(path));
    EXPECT_EQ(ReadThroughGate(path), kNew);
    EXPECT_EQ(Utf8Names(folder), std::vector<std::string>{name});
  }
}

TEST(HddGateSave, TemporariesOfWritersThatEndedAreRemoved) {
  TempFolder folder;
  const std::string path = folder / "t.quarn";
  WriteFileBytes(path, kOld);
  const std::string own = "t.quarn.~" + std::to_string(OwnProcess()) + "-999999.tmp";
  const std::vector<std::string> removed = {
      "t.quarn.~999999999-1.tmp",
      "t.quarn.~999999999-18446744073709551615.tmp",
  };
  std::vector<std::string> kept = {
      "t.quarn",
      own,                                       // a gate of this process may still write it
      "u.quarn.~999999999-1.tmp",                // another file's
      "t.quarnx.~999999999-1.tmp",               // another file's
      "t.quarn.~99999999999999999999999-1.tmp",  // no process number
      "t.quarn.~999999999x-1.tmp",
      "t.quarn.~-1.tmp",
      "t.quarn.~999999999-.tmp",
      "t.quarn.~999999999-1.tmp.bak",
      "t.quarn~999999999-1.tmp",
  };
#if !defined(_WIN32)
  kept.push_back("t.quarn.~1-1.tmp");  // process 1 runs
#endif
  for (const std::string& name : removed) WriteFileBytes(folder / name, kOld);
  for (const std::string& name : kept)
    if (name != "t.quarn") WriteFileBytes(folder / name, kOld);
  ASSERT_TRUE(Save(path));
  EXPECT_EQ(ReadFileBytes(path), kNew);
  EXPECT_EQ(Sorted(folder.Names()), Sorted(kept));
  EXPECT_EQ(ReadFileBytes(folder / own), kOld);
}

}  // namespace
