/*
 * Exercises the system services: path appending, file and folder queries, modifier keys, the
 * preferences folder, the holder of the installed instance and the opening of documents. Real
 * files are made in temporary folders, and a fake instance stands in where an object is needed.
 * Much of what is tested is process-wide, such as environment variables, the current folder, the
 * key source, the document opener and the holder. The tests therefore put such state back when
 * they end, by scoped objects, by TearDown or by an explicit last call, so that the next one
 * starts from the defaults.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FakeSysIO.h"
#include "support/TestHome.h"
#include "system/SysIO.h"
#include "system/TempFolder.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied because the pointer from getenv may become invalid once the variable
  // is changed. hadOld keeps "was unset" apart from "was set to an empty text".
  ScopedEnv(const char* name, const char* value) : name(name) {
    const char* old = std::getenv(name);
    hadOld = old != nullptr;
    if (hadOld) oldValue = old;
    Set(value);
  }
  // Locals are destroyed in reverse order, so two nested objects for one variable unwind to the
  // value that was there first.
  ~ScopedEnv() { Set(hadOld ? oldValue.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Null removes the variable. On Windows an empty value given to _putenv_s removes it as well, so
  // unset and empty are the same state there.
  void Set(const char* value) {
#if defined(_WIN32)
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
#endif
  }
  // Only the pointer is kept and the destructor uses it again, so the name must outlive the
  // object; the callers pass literals.
  const char* name;
  bool hadOld = false;
  std::string oldValue;
};

TEST(SysIO, AppendPathJoinsWithOneSeparator) {
  struct Case {
    const char* path;
    const char* name;
    const char* joined;
  };
  // Unlike JoinPath, a name with a leading separator does not replace the path: "a" and "/b" give
  // "a/b". An empty path takes the name as it stands, so "/b" stays absolute, and a null name adds
  // nothing, just like an empty one.
  const Case cases[] = {
      {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"a/", "b", "a/b"},  {"a", "/b", "a/b"},
      {"", "/b", "/b"},    {"a", "", "a"},    {"a", nullptr, "a"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    // Adding a null pointer to a std::string is undefined, so the null row needs a text of its own
    // in the trace.
    SCOPED_TRACE(std::string(c.path) + " + " + (c.name != nullptr ? c.name : "null"));
    DynamicString<char> path(c.path);
    SysIO::AppendPath(path, c.name);
    EXPECT_STREQ(path.GetText(), c.joined);
  }
}

TEST(SysIO, AppendPathTakesANameInsideThePath) {
  struct Case {
    const char* path;
    int at;  // where the name starts in the path's own text
    const char* joined;
  };
  // In "ab/" at 2 the name is the path's own final separator; it merges with itself and the text
  // stays "ab/". In "a/b" at 1 the name is "/b", whose separator serves as the joint, giving
  // "a/b/b".
  const Case cases[] = {
      {"abc", 0, "abc/abc"}, {"abc", 2, "abc/c"}, {"ab/", 2, "ab/"}, {"a/b", 1, "a/b/b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " @" + std::to_string(c.at));
    // Storage that fits the text exactly, so the first append moves it.
    DynamicString<char> path(c.path);
    SysIO::AppendPath(path, path.GetText() + c.at);
    EXPECT_STREQ(path.GetText(), c.joined);
  }
}

// Type 0 answers null while numbers outside 0 to 6 answer an empty text, so a caller must check
// for null before using the result. Type i from 1 to 6 matches expected[i - 1].
TEST(SysIO, FileTypeExtensions) {
  const FakeSysIO io;
  EXPECT_EQ(io.GetFileTypeExt(0), nullptr);
  const char* const expected[] = {"txt", "s1d", "s2d", "s3d", "quarn", "nurbs"};
  for (int i = 1; i <= 6; ++i) EXPECT_STREQ(io.GetFileTypeExt(i), expected[i - 1]);
  EXPECT_STREQ(io.GetFileTypeExt(7), "");
  EXPECT_STREQ(io.GetFileTypeExt(-1), "");
  EXPECT_STREQ(io.GetOptionsFile(), "");
}

TEST(SysIO, FileSizeStatus) {
  TempFolder folder;
  const std::string file = folder / "f.bin";
  WriteFileBytes(file, std::vector<std::uint8_t>(1234, 7));
  // 99 is neither of the sizes the file will have, so it shows whether a call wrote the size. It
  // must change on success, even to 0 for an empty file, and stay 99 on failure.
  std::uint64_t size = 99;
  EXPECT_EQ(SysIO::GetFileSize(file.c_str(), size), 0);
  EXPECT_EQ(size, 1234u);
  WriteFileBytes(file, {});
  EXPECT_EQ(SysIO::GetFileSize(file.c_str(), size), 0);
  EXPECT_EQ(size, 0u);
  size = 99;
  // A missing file, a folder and an empty path share status 1, so that value alone does not tell a
  // caller that nothing exists there.
  EXPECT_EQ(SysIO::GetFileSize((folder / "missing").c_str(), size), 1);
  EXPECT_EQ(SysIO::GetFileSize(folder.Text().c_str(), size), 1);
  EXPECT_EQ(SysIO::GetFileSize("", size), 1);
  EXPECT_EQ(size, 99u);
#if !defined(_WIN32)
  EXPECT_EQ(SysIO::GetFileSize((file + "/x").c_str(), size), 2);  // through a file
  EXPECT_EQ(size, 99u);
  // Links are followed.
  ASSERT_EQ(symlink(file.c_str(), (folder / "link").c_str()), 0);
  // The file is rewritten after the link is made, so 3 can only be the target's current size.
  WriteFileBytes(file, {1, 2, 3});
  EXPECT_EQ(SysIO::GetFileSize((folder / "link").c_str(), size), 0);
  EXPECT_EQ(size, 3u);
#endif
}

TEST(SysIO, IsFolder) {
  TempFolder folder;
  const std::string file = folder / "f.bin";
  WriteFileBytes(file, {1});
  EXPECT_TRUE(SysIO::IsFolder(folder.Text().c_str()));
  EXPECT_FALSE(SysIO::IsFolder(file.c_str()));
  EXPECT_FALSE(SysIO::IsFolder((folder / "missing").c_str()));
  // Empty and null paths are valid questions with the answer no; callers need not test for them
  // first.
  EXPECT_FALSE(SysIO::IsFolder(""));
  EXPECT_FALSE(SysIO::IsFolder(nullptr));
#if !defined(_WIN32)
  ASSERT_EQ(symlink(folder.Text().c_str(), (folder / "link").c_str()), 0);
  EXPECT_TRUE(SysIO::IsFolder((folder / "link").c_str()));  // followed
#endif
}

TEST(SysIO, CreateFolders) {
  TempFolder folder;
  EXPECT_FALSE(SysIO::CreateFolders(""));
  EXPECT_FALSE(SysIO::CreateFolders(nullptr));
  // A folder that already exists counts as success, so the call can be repeated freely. The same
  // holds for the deep path below, once its three missing levels have been made.
  EXPECT_TRUE(SysIO::CreateFolders(folder.Text().c_str()));
  const std::string deep = folder / "a/b/c";
  EXPECT_TRUE(SysIO::CreateFolders(deep.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(SysIO::CreateFolders(deep.c_str()));
  WriteFileBytes(folder / "file", {1});
  // A regular file stands where a parent folder would be needed, so the chain cannot be completed.
  EXPECT_FALSE(SysIO::CreateFolders((folder / "file/sub").c_str()));
#if defined(_WIN32)
  const std::string backslashed = folder.Text() + "\\x\\y";
  EXPECT_TRUE(SysIO::CreateFolders(backslashed.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path / "x" / "y"));
#endif
}

// Records what IsModifierDown asks.
std::vector<int> asked;
// The source is a plain function pointer and can carry no state, so the calls are recorded in the
// shared vector. Only index 1 is reported as down, which shows that the answer is passed through
// and not fixed.
bool RecordingKeys(std::int32_t index) {
  asked.push_back(index);
  return index == 1;
}

TEST(SysIO, ModifierKeysAskTheInstalledSourceForZeroToTwo) {
  // The vector outlives the test, so a repeated run in the same process would otherwise start with
  // old entries.
  asked.clear();
  SysIO::SetKeyStateSource(&RecordingKeys);
  // Indexes outside 0 to 2 are answered with false before the source is reached, which is why
  // nothing has been recorded yet.
  EXPECT_FALSE(SysIO::IsModifierDown(3));
  EXPECT_FALSE(SysIO::IsModifierDown(-1));
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(SysIO::IsModifierDown(0));
  EXPECT_TRUE(SysIO::IsModifierDown(1));
  EXPECT_FALSE(SysIO::IsModifierDown(2));
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  // Null takes the recording function out again, so later queries no longer reach it.
  SysIO::SetKeyStateSource(nullptr);
#if !defined(_WIN32)
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(SysIO::IsModifierDown(i));  // headless: up
#endif
}

TEST(SysIO, VersionFolder) {
  EXPECT_STREQ(SysIO::GetVersionFolder().GetText(), "ver2027.0");
}

#if !defined(_WIN32)
TEST(SysIO, PrefsFolderUnderHome) {
  // The folder is declared before the variable that points to it, so HOME is restored before the
  // folder is removed.
  TempFolder home;
  ScopedEnv env("HOME", home.Text().c_str());
  const FakeSysIO io;
  DynamicString<char> path;
  // With false the path is only composed; the empty listing below shows that nothing was made on
  // disk.
  io.GetPrefsFolder(path, false);
  EXPECT_EQ(std::string(path.GetText()), home.Text() + "/Library/Preferences/Holmvane/H/ver2027.0");
  EXPECT_TRUE(home.Names().empty());
  // The earlier text must be replaced, not appended to, for the two results to match.
  DynamicString<char> created("old content");
  io.GetPrefsFolder(created, true);
  EXPECT_STREQ(created.GetText(), path.GetText());
  EXPECT_TRUE(std::filesystem::is_directory(home / "Library/Preferences/Holmvane"));
  EXPECT_TRUE(std::filesystem::is_directory(home / "Library/Preferences/Holmvane/H"));
  EXPECT_TRUE(std::filesystem::is_directory(path.GetText()));
  DynamicString<char> root;
  SysIO::GetPrefsRoot(root, false);
  EXPECT_EQ(std::string(root.GetText()), home.Text() + "/Library/Preferences/Holmvane");
}

#endif

// Without a home there is no preferences folder, at the root or anywhere
// else: nothing is composed or created.
TEST(SysIO, NoHomeNoPrefsFolder) {
  TempFolder work;
  const std::filesystem::path before = std::filesystem::current_path();
  // A path built from an empty or relative home would land in the current folder. Working from a
  // new, empty one makes any such folder visible in the final check.
  std::filesystem::current_path(work.path);
  // The cast is needed because a braced list of a bare nullptr and texts has no single element
  // type to deduce.
  for (const char* home : {static_cast<const char*>(nullptr), "", "rel"}) {
    SCOPED_TRACE(home != nullptr ? home : "unset");
    const ScopedHome scoped(home);
    const FakeSysIO io;
    for (const bool create : {false, true}) {
      // The preset text shows that a failed call leaves the caller's string as it was, whether or
      // not creation was asked for.
      DynamicString<char> root("kept");
      EXPECT_FALSE(SysIO::GetPrefsRoot(root, create));
      EXPECT_STREQ(root.GetText(), "kept");
      DynamicString<char> folder("kept");
      EXPECT_FALSE(io.GetPrefsFolder(folder, create));
      EXPECT_STREQ(folder.GetText(), "kept");
    }
  }
  // This must come before work is destroyed, or the process would be left in a removed folder;
  // some systems also refuse to remove a current folder.
  std::filesystem::current_path(before);
  EXPECT_TRUE(work.Names().empty());
}

TEST(SysIO, TheHolderServesTheInstalledFake) {
  // The holder is shared by the whole program, so this holds only while no earlier test leaves an
  // instance installed.
  ASSERT_EQ(SysIOHolder().Get(), nullptr);  // nothing before start-up
  TempFolder home;
#if !defined(_WIN32)
  ScopedEnv env("HOME", home.Text().c_str());
#endif
  bool firstGone = false;
  // The holder takes over the new object. Each flag is declared before its fake is installed and
  // outlives it, because it is reported through a pointer when the fake goes.
  SysIOHolder().Set(new FakeSysIO("First", &firstGone));
  bool secondGone = false;
  SysIOHolder().Set(new FakeSysIO("Second", &secondGone));
  EXPECT_TRUE(firstGone);  // replacing deletes the one installed before
  DynamicString<char> path;
#if !defined(_WIN32)
  const bool create = true;
#else
  const bool create = false;  // the real profile folder: leave it alone
#endif
  SysIOHolder().Get()->GetPrefsFolder(path, create);
  DynamicString<char> root;
  SysIO::GetPrefsRoot(root, false);
  // The character just after the root is the separator the system code chose. Reading it from the
  // result lets one expected text serve both "/" and "\".
  const std::string separator(1, path.GetText()[std::strlen(root.GetText())]);
  EXPECT_EQ(std::string(path.GetText()),
            std::string(root.GetText()) + separator + "Second" + separator + "ver2027.0");
#if !defined(_WIN32)
  EXPECT_EQ(std::string(root.GetText()), home.Text() + "/Library/Preferences/Holmvane");
  EXPECT_TRUE(std::filesystem::is_directory(path.GetText()));
#endif
  // Clearing deletes the second fake and leaves the holder as this test found it.
  SysIOHolder().Clear();
  EXPECT_TRUE(secondGone);
  EXPECT_EQ(SysIOHolder().Get(), nullptr);
}

#if defined(_WIN32)
// The length is checked first because the subtraction is unsigned: a text of 2 against a tail of 3
// would wrap to a huge position and make compare throw.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(SysIO, PrefsFolderUnderTheProfile) {
  const FakeSysIO io;
  {
    // The system's answer, without the source of a test.
    DynamicString<char> path;
    // No home is substituted in this block, so the path is the user's real one; false keeps the
    // test from creating anything there.
    ASSERT_TRUE(io.GetPrefsFolder(path, false));
    const std::string text = path.GetText();
    EXPECT_TRUE(EndsWith(text, "\\.Holmvane\\H\\ver2027.0")) << text;
    // The variable may be unset, in which case only the tail of the path can be checked.
    if (const char* profile = std::getenv("USERPROFILE")) {
      EXPECT_EQ(text, std::string(profile) + "\\.Holmvane\\H\\ver2027.0");
    }
  }
  TempFolder profile;
  const ScopedHome home(profile.Text().c_str());
  DynamicString<char> path;
  ASSERT_TRUE(io.GetPrefsFolder(path, false));
  EXPECT_EQ(std::string(path.GetText()), profile.Text() + "\\.Holmvane\\H\\ver2027.0");
  // Composing the path left the temporary profile empty, so the folders found after the next call
  // were made by it.
  EXPECT_TRUE(profile.Names().empty());
  ASSERT_TRUE(io.GetPrefsFolder(path, true));
  EXPECT_TRUE(std::filesystem::is_directory(profile.path / ".Holmvane" / "H" / "ver2027.0"));
}
#endif

#if !defined(_WIN32)
// The test opener writes its arguments, each ended by a zero byte, to a file.
class OpenDocumentTest : public ::testing::Test {
 protected:
  // The output lies in the fixture's own folder, which is new for each test, so no arguments from
  // an earlier test can be read by mistake.
  void SetUp() override {
    out = folder / "args";
    SysIO::SetDocumentOpener(VALDO_WRITE_ARGS_TOOL);
  }
  // The opener is process-wide; null brings back the default one.
  void TearDown() override { SysIO::SetDocumentOpener(nullptr); }
  // An argument cannot contain a zero byte, so splitting there is exact: the bytes a, b, 0, c, 0
  // give "ab" and "c". Text after the last zero is dropped, so an argument cut short does not
  // appear.
  std::vector<std::string> Args() const {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(out);
    std::vector<std::string> args;
    std::string current;
    for (std::uint8_t b : bytes) {
      if (b == 0) {
        args.push_back(current);
        current.clear();
      } else {
        current += static_cast<char>(b);
      }
    }
    return args;
  }
  TempFolder folder;
  std::string out;
};

TEST_F(OpenDocumentTest, HandsThePathOverAsOneAbsoluteArgument) {
  // The opener is a separate program that inherits the environment, so the variable must be set
  // before the document is opened.
  ScopedEnv env("VALDO_ARGS_OUT", out.c_str());
  // A shell would run the parts in $( ) and backquotes and split the text at spaces, and a leading
  // "-x" could be taken for an option. Arriving as one argument behind the current folder, the
  // text has none of these effects.
  const std::string tricky = "-x $(touch pwned) 'q' \"z\"; rm -rf y `id` \\ end";
  // The test opener pauses 200 ms before it writes, so reading the file straight after this call
  // works only if the call waits for the opener to end.
  ASSERT_TRUE(SysIO::OpenDocument(tricky.c_str()));
  // The opener has finished: its file is complete.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(Args(), std::vector<std::string>{std::string(cwd) + "/" + tricky});
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  // A path that is already absolute is handed over unchanged; neither the space nor the "http:"
  // inside its last part alters it.
  const std::string absolute = folder / "with space/http:x.txt";
  ASSERT_TRUE(SysIO::OpenDocument(absolute.c_str()));
  EXPECT_EQ(Args(), std::vector<std::string>{absolute});
}

TEST_F(OpenDocumentTest, ExitStatusDoesNotMatterButAMissingOpenerDoes) {
  ScopedEnv env("VALDO_ARGS_OUT", out.c_str());
  // The opener will end with code 3, yet the call still succeeds: the result tells whether the
  // opener could be run, not what it made of the document.
  ScopedEnv code("VALDO_ARGS_EXIT", "3");
  EXPECT_TRUE(SysIO::OpenDocument("/tmp"));
  EXPECT_EQ(Args(), std::vector<std::string>{"/tmp"});
  // Two ways of not being found are tried: a full path to a missing file, and below it a bare name
  // for which a search finds nothing.
  SysIO::SetDocumentOpener("/nonexistent/valdo-opener");
  EXPECT_FALSE(SysIO::OpenDocument("/tmp"));
  SysIO::SetDocumentOpener("valdo-no-such-opener-on-path");
  EXPECT_FALSE(SysIO::OpenDocument("/tmp"));
  SysIO::SetDocumentOpener(nullptr);
  EXPECT_STREQ(SysIO::GetDocumentOpener(), "xdg-open");
}
#endif

}  // namespace
