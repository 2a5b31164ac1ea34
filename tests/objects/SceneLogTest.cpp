// The scene log through a recording backend, and the routing of commands
// 1202 and 1204 in the flavour at hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/SObject.h"
#include "element/NurbsLog.h"
#include "objects/ProfileOnRail.h"
#include "objects/SceneLog.h"
#include "support/ProfileRails.h"
#include "support/RecordingLog.h"
#include "system/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// "[YYYY-MM-DD hh:mm:ss] Valdomere version: 2027.00"
bool IsVersionLine(const std::string& line) {
  const std::string stamp = "[####-##-## ##:##:##] ";
  if (line.size() < stamp.size()) return false;
  for (std::size_t i = 0; i < stamp.size(); ++i)
    if (stamp[i] == '#' ? line[i] < '0' || line[i] > '9' : line[i] != stamp[i]) return false;
  return line.substr(stamp.size()) == "Valdomere version: 2027.00";
}

// A model whose freeing is seen.
class WatchedNurbs : public Nurbs {
 public:
  explicit WatchedNurbs(int* freed) : freed(freed) {}
  ~WatchedNurbs() override { ++*freed; }

 private:
  int* freed;
};

// An object that counts its builds and hands out a one-curve model.
class CountingObj : public NObj {
 public:
  Nurbs* BuildNurbs() override {
    ++builds;
    auto* m = new WatchedNurbs(&freed);
    railfix::AddPolyline(*m, {{0, 0, 0}, {1, 0, 0}}, false);
    return m;
  }
  int builds = 0;
  int freed = 0;
};

class SceneLog : public ProfileOnRailTest {
 protected:
  // The dump of the model the object builds, as DumpNurbsLog writes it.
  static Lines DumpOf(NObj& e) {
    SObject<Nurbs> model(e.BuildNurbs());
    RecordingLog log;
    DumpNurbsLog(*model.Get(), "scene");
    return log.Lines("scene.log");
  }
};

}  // namespace

TEST_F(SceneLog, VersionLineThenTheModelDumpThenTheFileIsOpened) {
  ProfileNObj& e = Profile();
  const Lines dump = DumpOf(e);
  ASSERT_GT(dump.size(), 21u);
  RecordingLog log;
  log.files["scene.log"] = "an earlier run\n";
  WriteSceneLog(e);
  const Lines lines = log.Lines("scene.log");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(IsVersionLine(lines[0])) << lines[0];
  EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), dump);
  EXPECT_EQ(log.empties, 1);
  EXPECT_EQ(log.opened, Lines{"scene.log"});
  // A second run starts the file afresh.
  WriteSceneLog(e);
  EXPECT_EQ(log.Lines("scene.log").size(), lines.size());
  EXPECT_EQ(log.opened.size(), 2u);
}

TEST_F(SceneLog, PlainObjectLogsTheVersionLineOnlyAndAFileThatWillNotOpenLosesIt) {
  NObj plain;
  RecordingLog log;
  WriteSceneLog(plain);
  const Lines lines = log.Lines("scene.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(IsVersionLine(lines[0]));
  EXPECT_EQ(log.opened, Lines{"scene.log"});

  RecordingLog refused;
  refused.refuse = true;
  CountingObj counted;
  WriteSceneLog(counted);
  // No version line after the failed emptying; every dump line tried.
  EXPECT_TRUE(refused.files.empty());
  EXPECT_GT(refused.appends, 21);
  EXPECT_EQ(refused.opened, Lines{"scene.log"});
  EXPECT_EQ(counted.builds, 1);
  EXPECT_EQ(counted.freed, 1);
}

#if defined(_WIN32)

// The profile object, which has no commands of its own, still hands 1202
// and 1204 to the log and the vault.
TEST_F(SceneLog, WindowsRoutesTheCommandsToTheLogAndTheVault) {
  ProfileNObj& e = Profile();
  TempFolder temp;
  {
    RecordingLog log;
    EXPECT_TRUE(e.ButtonCommand(NObj::kCmdSceneLog));
    EXPECT_TRUE(IsVersionLine(log.Lines("scene.log").at(0)));
    EXPECT_EQ(log.opened, Lines{"scene.log"});
  }
  io->folders = {temp.Text()};
  io->inputs = {"Case"};
  EXPECT_TRUE(e.ButtonCommand(NObj::kCmdWindowsSave));
  EXPECT_EQ(GetPath(), temp.Text());
  EXPECT_EQ(TempFolder::Names(temp.path / "PROFNURBD" / "Case").size(), 5u);
}

TEST_F(SceneLog, WindowsFileIsWrittenInTextModeInTheCurrentFolder) {
  ProfileNObj& e = Profile();
  const Lines dump = DumpOf(e);
  TempFolder temp;
  InCurrentFolder here(temp.path);
  {
    // The system's file, an opener that starts nothing.
    LogBackend mixed = PlatformLogBackend();
    mixed.open = [](const char*) {};
    SetLogBackend(&mixed);
    EXPECT_TRUE(e.ButtonCommand(NObj::kCmdSceneLog));
    EXPECT_TRUE(e.ButtonCommand(NObj::kCmdSceneLog));
    SetLogBackend(nullptr);
  }
  const std::vector<std::uint8_t> bytes = ReadFileBytes((temp.path / "scene.log").string());
  std::string text(bytes.begin(), bytes.end());
  // CR LF line ends; the second run's lines only.
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << i;
    if (text[i] != '\r') plain += text[i];
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < plain.size();) {
    const std::size_t end = plain.find('\n', at);
    lines.push_back(plain.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), dump.size() + 1);
  EXPECT_TRUE(IsVersionLine(lines[0])) << lines[0];
  EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), dump);

  // A folder in the file's place: handled, nothing written.
  fs::remove(temp.path / "scene.log");
  fs::create_directory(temp.path / "scene.log");
  NObj plainObject;
  {
    LogBackend mixed = PlatformLogBackend();
    mixed.open = [](const char*) {};
    SetLogBackend(&mixed);
    EXPECT_TRUE(plainObject.ButtonCommand(NObj::kCmdSceneLog));
    SetLogBackend(nullptr);
  }
  EXPECT_TRUE(fs::is_directory(temp.path / "scene.log"));
  EXPECT_TRUE(fs::is_empty(temp.path / "scene.log"));
}

#else

TEST_F(SceneLog, PosixBuildsOnceWritesNothingAndNeverOpens) {
  TempFolder temp;
  InCurrentFolder here(temp.path);
  CountingObj e;
  EXPECT_TRUE(e.ButtonCommand(NObj::kCmdSceneLog));
  EXPECT_EQ(e.builds, 1);
  EXPECT_EQ(e.freed, 1);
  EXPECT_TRUE(temp.Names().empty());
  {
    // The elements' blocks reach the backend; no file is started or opened.
    RecordingLog log;
    EXPECT_TRUE(e.ButtonCommand(NObj::kCmdSceneLog));
    EXPECT_EQ(log.empties, 0);
    EXPECT_TRUE(log.opened.empty());
  }
  EXPECT_TRUE(e.ButtonCommand(NObj::kCmdWindowsSave));
  EXPECT_EQ(e.builds, 2);
  EXPECT_TRUE(io->folderLog.empty());
  EXPECT_TRUE(io->inputLog.empty());
  EXPECT_TRUE(io->questions.empty());
  EXPECT_EQ(GetPath(), "");
  EXPECT_TRUE(temp.Names().empty());
  // The profile object, which has no commands of its own, likewise.
  ProfileNObj& profile = Profile();
  {
    RecordingLog log;
    EXPECT_TRUE(profile.ButtonCommand(NObj::kCmdSceneLog));
    EXPECT_TRUE(profile.ButtonCommand(NObj::kCmdWindowsSave));
    EXPECT_EQ(log.empties, 0);
    EXPECT_TRUE(log.opened.empty());
  }
  EXPECT_TRUE(io->questions.empty());
  EXPECT_TRUE(io->folderLog.empty());
  EXPECT_EQ(GetPath(), "");
  EXPECT_TRUE(temp.Names().empty());
}

#endif
