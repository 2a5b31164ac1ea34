// The log writers through a recording backend, and the flavour's own file
// backend: on Windows the file in text mode, in the POSIX flavours nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RecordingLog.h"
#include "system/LogFile.h"
#include "system/TempFolder.h"

namespace {

using Lines = std::vector<std::string>;

// "[YYYY-MM-DD hh:mm:ss] " at the start of the text.
bool StartsWithStamp(const std::string& text) {
  // A 'd' stands for any digit and every other character for itself. The whole shape is 22
  // characters long, which is where the line's own text begins.
  const std::string shape = "[dddd-dd-dd dd:dd:dd] ";
  if (text.size() < shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = text[i];
    // The cast matters because isdigit is undefined for negative values, which a plain char may
    // hold.
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
      return false;
  }
  return true;
}

}  // namespace

TEST(LogFile, LinesAreFormattedWholeAndEachIsOneAppend) {
  RecordingLog log;
  // Long enough to show that a line is not cut to a small fixed buffer.
  const std::string longText(3000, 'x');
  AppendLogText("a.log", "Pnt %d pos[%.2f, %.2f]", -3, 0.5, 1e6);
  AppendLogRaw("a.log", "%s|", longText.c_str());
  AppendLogText("a.log", "%s", "");
  AppendLogText(nullptr, "lost %d", 1);
  AppendLogRaw(nullptr, "lost %d", 2);
  AppendLogStamp(nullptr, "lost %d", 3);
  // AppendLogText ends its line with a newline and AppendLogRaw does not. The newline after "|"
  // therefore comes from the third call, whose text is empty.
  EXPECT_EQ(log.files["a.log"], "Pnt -3 pos[0.50, 1000000.00]\n" + longText + "|\n");
  // Three calls with a name make three appends; the three with a null name reach no file at all.
  EXPECT_EQ(log.appends, 3);
  EXPECT_EQ(log.files.size(), 1u);
}

TEST(LogFile, StampLineStartsWithTheLocalDateAndTime) {
  RecordingLog log;
  AppendLogStamp("s.log", "Valdomere version: %s", "2027.00");
  const std::string text = log.files["s.log"];
  ASSERT_TRUE(StartsWithStamp(text)) << text;
  EXPECT_EQ(text.substr(22), "Valdomere version: 2027.00\n");
  // The stamp and the line: two appends.
  EXPECT_EQ(log.appends, 2);
}

TEST(LogFile, LogPathIsTheNamePlusLogAndANullNameKeepsTheLastOne) {
  Path<char> path("old.log");
  GetLogPath(path, nullptr);
  EXPECT_STREQ(path.GetText(), "old.log");
  GetLogPath(path, "scene");
  EXPECT_STREQ(path.GetText(), "scene.log");

  RecordingLog log;
  AppendLogLine("first", "%d", 1);
  // The null name goes to the file named last, so "2" lands in first.log. That name is kept
  // between calls, which makes the order of these lines matter.
  AppendLogLine(nullptr, "%d", 2);
  AppendLogLine("second", "%d", 3);
  AppendLogRule("second", '=', 5);
  EXPECT_EQ(log.files["first.log"], "1\n2\n");
  EXPECT_EQ(log.files["second.log"], "3\n=====\n");
}

TEST(LogFile, EmptyingAndOpeningGoThroughTheBackend) {
  RecordingLog log;
  AppendLogText("e.log", "%s", "before");
  EXPECT_TRUE(EmptyLogFile("e.log"));
  OpenLogDocument("e.log");
  // A null name is refused before the backend is asked, so the recorder lists only e.log as
  // opened.
  EXPECT_FALSE(EmptyLogFile(nullptr));
  OpenLogDocument(nullptr);
  EXPECT_EQ(log.files["e.log"], "");
  EXPECT_EQ(log.opened, Lines{"e.log"});
  // With the recorder refusing, EmptyLogFile must pass the backend's failure on to its caller.
  log.refuse = true;
  EXPECT_FALSE(EmptyLogFile("e.log"));
}

TEST(LogFile, RecorderGoneTheFlavoursBackendIsBack) {
  {
    RecordingLog log;
    // The recorder is the current backend only for its lifetime, so each test that needs one keeps
    // it in its own scope.
    EXPECT_NE(&CurrentLogBackend(), &PlatformLogBackend());
  }
  EXPECT_EQ(&CurrentLogBackend(), &PlatformLogBackend());
}

#if defined(_WIN32)

TEST(LogFileWindows, TextModeFileEmptiedAndAppendedLineByLine) {
  TempFolder folder;
  const std::string path = folder / "scene.log";
  const LogBackend& file = PlatformLogBackend();
  ASSERT_TRUE(file.append(path.c_str(), "old\n", 4));
  ASSERT_TRUE(file.empty(path.c_str()));
  EXPECT_TRUE(ReadFileBytes(path).empty());
  ASSERT_TRUE(file.append(path.c_str(), "a\nb", 3));
  ASSERT_TRUE(file.append(path.c_str(), "\n", 1));
  // Text mode writes each "\n" as "\r\n", so the four characters appended become six bytes.
  // Nothing of "old" remains, and the second append continues right after 'b'.
  const std::vector<std::uint8_t> expected = {'a', '\r', '\n', 'b', '\r', '\n'};
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(LogFileWindows, NonAsciiNamesAndRefusedOpens) {
  TempFolder folder;
  // The path in UTF-8, as the backend takes it.
  const std::u8string wide = (folder.path / std::filesystem::path(u8"V\u00f6.log")).u8string();
  // Copies the UTF-8 bytes unchanged from char8_t into the plain char string that the backend's
  // call needs.
  const std::string path(wide.begin(), wide.end());
  ASSERT_TRUE(PlatformLogBackend().append(path.c_str(), "x", 1));
  EXPECT_EQ(TempFolder::Names(folder.path).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder.path / std::filesystem::path(u8"V\u00f6.log")));
  // A folder by that name: every attempt fails.
  std::filesystem::create_directory(folder.path / "busy.log");
  const std::string busy = folder / "busy.log";
  // A folder cannot be opened as a file, so the open gives null and emptying reports false.
  EXPECT_EQ(OpenLogFile(busy.c_str(), "at"), nullptr);
  EXPECT_FALSE(PlatformLogBackend().empty(busy.c_str()));
  EXPECT_EQ(OpenLogFile(nullptr, "at"), nullptr);
}

#else

TEST(LogFilePosix, TheFlavourWritesNoLogs) {
  TempFolder folder;
  const std::string path = folder / "scene.log";
  const LogBackend& none = PlatformLogBackend();
  EXPECT_FALSE(none.empty(path.c_str()));
  EXPECT_FALSE(none.append(path.c_str(), "x\n", 2));
  none.open(path.c_str());
  EXPECT_EQ(OpenLogFile(path.c_str(), "wt"), nullptr);
  // No recorder is alive here, so this goes to the flavour's own backend, and the folder must stay
  // empty.
  AppendLogText(path.c_str(), "%s", "line");
  EXPECT_TRUE(folder.Names().empty());
}

#endif
