// Loading, the plug-in entry, registration and the end of a plug-in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "InProcessPlugin.h"
#include "cinema/AutoBitmap.h"
#include "cinema/CommandData.h"
#include "cinema/HostCallTable.h"
#include "cinema/HostIds.h"
#include "cinema/MessageData.h"
#include "cinema/ObjectData.h"
#include "cinema/PluginEnvironment.h"
#include "cinema/Registration.h"
#include "cinema/SceneHookData.h"
#include "cinema/ToolData.h"

namespace {

using hosttest::HostFixture;
using hosttest::Plugin;
using hosttest::Record;

// Drives the plug-in entry through its whole life: loading, init, start, messages and end,
// including the calls that must be refused. Registrations run inside the start callback, and their
// outcome is read from the host's list and call log. Destructors and PluginEnd write to the shared
// event list, which shows what was freed and in which order. Some tests call c4d_main directly to
// reach states the host wrapper does not produce by itself, such as a second init or a null table.
class CountedTool final : public cinema::ToolData {
 public:
  ~CountedTool() override { Record("tool destroyed"); }
};

// Logs its destruction, so a test can see that a refused command is freed at once and an accepted
// one at the end.
class CountedCommand final : public cinema::CommandData {
 public:
  ~CountedCommand() override { Record("command destroyed"); }
};

cinema::NodeData* AllocObjectData() {
  return cinema::HostNew<cinema::ObjectData>();
}
cinema::NodeData* AllocHook() {
  return cinema::HostNew<cinema::SceneHookData>();
}

TEST(Entry, RegistrationsAreListedInCallOrderWithEveryField) {
  HostFixture f(HOST_TEST_RES_FOLDER);
  Plugin().start = [] {
    cinema::RegisterMessagePlugin(100, "", 0, cinema::HostNew<cinema::MessageData>());
    cinema::RegisterSceneHookPlugin(101, "Hook", 0x30000001, &AllocHook, 1000, 3);
    {
      // The inner scope ends the icon before the list is read; the entry must still show 32x32.
      cinema::AutoBitmap icon("test_object.png");
      cinema::RegisterObjectPlugin(102, "Obj \"q\"", 0x484, &AllocObjectData, "", icon, 2);
    }
    cinema::AutoBitmap missing("missing.png");
    EXPECT_EQ(missing.Get(), nullptr);
    // A missing icon does not refuse the registration.
    cinema::RegisterCommandPlugin(103, "Cmd", 0, missing, "", cinema::HostNew<CountedCommand>());
    cinema::RegisterToolPlugin(104, "Tool", 0, nullptr, "Help 2027.00",
                               cinema::HostNew<CountedTool>());
    // No tool object and, on the next line, no allocation function: both are refused and take no
    // place in the list.
    EXPECT_FALSE(cinema::RegisterToolPlugin(105, "Null", 0, nullptr, "", nullptr));
    EXPECT_FALSE(cinema::RegisterSceneHookPlugin(106, "NoAlloc", 0, nullptr, 1, 0));
    // A taken id is refused; the host still owns (and frees) the object.
    EXPECT_FALSE(cinema::RegisterCommandPlugin(104, "Again", 0, nullptr, "",
                                               cinema::HostNew<CountedCommand>()));
    return true;
  };
  ASSERT_TRUE(f.host.Start());
  // The one command destroyed so far is the refused one with the taken id 104; the command with id
  // 103 lives until the end.
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"command destroyed"});
  // Eight calls, five entries. A dash marks a field that the kind of plug-in does not have, "none"
  // an icon it could have but was not given.
  EXPECT_EQ(f.host.ListText(),
            "plug-ins: 5\n"
            "1 message 100 \"\" info 0x0 icon - help - priority - disk -\n"
            "2 scene-hook 101 \"Hook\" info 0x30000001 icon - help - priority 1000 disk 3\n"
            "3 object 102 \"Obj \\\"q\\\"\" info 0x484 icon 32x32 help - priority - disk 2\n"
            "4 command 103 \"Cmd\" info 0x0 icon none help \"\" priority - disk -\n"
            "5 tool 104 \"Tool\" info 0x0 icon none help \"Help 2027.00\" priority - disk -\n");
  const auto& log = f.host.CallLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "register tool 105 \"Null\": refused, no object"),
            log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "icon \"missing.png\" ratio 1: missing"), log.end());
  // Drops the event of the refused command, so that the next comparison holds the shutdown alone.
  Plugin().events.clear();
  f.host.End();
  // PluginEnd first, then the host frees the objects it owns.
  EXPECT_EQ(Plugin().events,
            (std::vector<std::string>{"end", "command destroyed", "tool destroyed"}));
  EXPECT_FALSE(f.host.IsLoaded());
}

// The same resource message is sent with and without a folder; only the first may succeed.
TEST(Entry, MessagesReachThePluginAndResourcesNeedTheResFolder) {
  {
    // Scoped, so this host is gone before the second one below loads the plug-in anew.
    HostFixture f(HOST_TEST_RES_FOLDER);
    ASSERT_TRUE(f.host.Start());
    EXPECT_TRUE(f.host.PluginMessage(cinema::kPluginMsgStartup, nullptr));
    EXPECT_TRUE(f.host.PluginMessage(cinema::kPluginMsgLoadResources, nullptr));
    for (std::int32_t id : {2, 3, 6, -1}) EXPECT_FALSE(f.host.PluginMessage(id, nullptr)) << id;
    EXPECT_EQ(cinema::GetHostVersion(), 2027000);
  }
  HostFixture f;  // no folder
  ASSERT_TRUE(f.host.Start());
  EXPECT_FALSE(f.host.PluginMessage(cinema::kPluginMsgLoadResources, nullptr));
  EXPECT_TRUE(cinema::GetPluginFolder().IsEmpty());
}

TEST(Entry, EndRunsPluginEndOnceAndOnlyAfterStart) {
  {
    HostFixture f;
    // No start has run, so no "end" may be logged, however often End is called.
    f.host.End();  // never started
    EXPECT_TRUE(Plugin().events.empty());
    f.host.End();
  }
  HostFixture f;
  ASSERT_TRUE(f.host.Start());
  EXPECT_FALSE(f.host.Start());  // once per load
  f.host.End();
  f.host.End();
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"end"});
}

TEST(Entry, TwoInitsStartOnceAndEndAtTheSecondEnd) {
  HostFixture f;  // the first init
  // A second init with the table already in use. The cast is needed because the entry takes a
  // pointer to a non-const table.
  EXPECT_EQ(c4d_main(cinema::kEntryInit, 0,
                     const_cast<cinema::HostCallTable*>(cinema::detail::HostCalls())),
            cinema::kInitAccepted);
  ASSERT_TRUE(f.host.Start());
  EXPECT_EQ(c4d_main(cinema::kEntryStart, 0, nullptr), 0);  // started already
  // The end is accepted and returns 1, but it only pays back one of the two inits, so PluginEnd
  // does not run yet.
  EXPECT_EQ(c4d_main(cinema::kEntryEnd, 0, nullptr), 1);
  EXPECT_TRUE(Plugin().events.empty());  // one init is left
  f.host.End();
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"end"});
  // Ended: nothing more reaches the plug-in.
  EXPECT_EQ(c4d_main(cinema::kEntryEnd, 0, nullptr), 0);
  EXPECT_EQ(Plugin().events, std::vector<std::string>{"end"});
}

TEST(Entry, TheEntryRefusesAHostOfTheOtherRelease) {
  HostFixture f;
  // Gives back the init made by the fixture; otherwise the start at the end of this test could
  // rest on that one.
  f.host.End();
  // A copy, so the changes below do not reach the host's own table.
  cinema::HostCallTable table = *cinema::detail::HostCalls();
  // Picks whichever release this build is not: 2020 for a build against 2027, otherwise 2027.
  table.release = cinema::kSdkRelease == 2027 ? 2020 : 2027;
  EXPECT_EQ(c4d_main(cinema::kEntryInit, 0, &table), cinema::kInitRefused);
  EXPECT_EQ(c4d_main(cinema::kEntryInit, 0, nullptr), cinema::kInitRefused);
  // The release is right again, so the size, now 8 bytes short, is the only reason left to refuse.
  table.release = cinema::kSdkRelease;
  table.size -= 8;
  EXPECT_EQ(c4d_main(cinema::kEntryInit, 0, &table), cinema::kInitRefused);
  // Nothing reaches the plug-in without an accepted init.
  EXPECT_EQ(c4d_main(cinema::kEntryStart, 0, nullptr), 0);
  EXPECT_TRUE(Plugin().events.empty());
}

TEST(Entry, LoadFailuresAreTold) {
  headless::Host host;
  std::string error;
  EXPECT_EQ(host.Load("/no/such/library.so", &error), headless::LoadStatus::kCannotOpen);
  EXPECT_NE(error.find("cannot load library"), std::string::npos);
  // The clock value in the name keeps test runs from sharing one file.
  const std::filesystem::path text =
      std::filesystem::temp_directory_path() /
      ("host_not_a_lib.so-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens it.
  std::ofstream(text) << "not a library";
  // A file that exists but is no library gives the same status as a missing one.
  EXPECT_EQ(host.Load(text.string(), &error), headless::LoadStatus::kCannotOpen);
  std::filesystem::remove(text);
  EXPECT_FALSE(host.IsLoaded());
  // After failed loads there is nothing to start, and Start says so instead of calling into a
  // library.
  EXPECT_FALSE(host.Start());
}

}  // namespace
