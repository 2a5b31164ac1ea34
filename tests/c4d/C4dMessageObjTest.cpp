// The message plug-in over the stand-in with the product's plug-in table: a
// host change reaches the active tool plug-in as the tool refresh, for the
// tools the table tells and no others.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "c4d/C4dTestHost.h"
#include "c4d/HostPlugins.h"
#include "cinema/Document.h"
#include "cinema/ElemId.h"
#include "cinema/HostIds.h"
#include "cinema/ParamValue.h"
#include "options/Opt.h"
#include "support/HostScene.h"

namespace {

TEST(C4dMessageObjTest, TheNotifiedToolsAreTheToolRowsAndOneHostTool) {
  // The nineteen tools of the plug-in table and the host tool 1037972.
  const std::vector<std::int32_t> expected{
      1037972, 1056290, 1056589, 1056590, 1056591, 1056592, 1057629,
      1057630, 1057631, 1057632, 1058783, 1058784, 1058785, 1058786,
      1058787, 1058789, 1058790, 1060349, 1060350, 1060351};
  std::vector<std::int32_t> found;
  for (std::int32_t id = 1030000; id <= 1070000; ++id)
    if (cinema::IsNotifiedTool(id)) found.push_back(id);
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(cinema::IsNotifiedTool(1058788));
  EXPECT_FALSE(cinema::IsNotifiedTool(cinema::kHostToolDefault));
  EXPECT_FALSE(cinema::IsNotifiedTool(cinema::kMessagePluginId));
}

// The plug-in messages of the call log since mark.
std::vector<std::string> PluginMessages(const headless::Host& host, std::size_t mark) {
  std::vector<std::string> out;
  for (const std::string& line : hostscene::LogSince(host, mark))
    if (line.rfind("plug-in message", 0) == 0) out.push_back(line);
  return out;
}

TEST(C4dMessageObjTest, AChangeRefreshesANotifiedActiveToolOnce) {
  c4dtest::TestHost t(&c4dtest::ProductStart);
  ASSERT_TRUE(t.started);
  struct Row {
    std::int32_t tool;
    std::int32_t message;
    std::vector<std::string> sent;
  };
  const Row rows[] = {
      {1058789, cinema::kCoreMsgChange, {"plug-in message 7 to 1058789"}},
      {1060351, cinema::kCoreMsgChange, {"plug-in message 7 to 1060351"}},
      // Another message, and host tools without a plug-in object.
      {1058789, 100004, {}},
      {cinema::kHostToolDefault, cinema::kCoreMsgChange, {}},
      {cinema::kHostToolSecond, cinema::kCoreMsgChange, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.tool) + " " + std::to_string(r.message));
    ASSERT_TRUE(
        t.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool), cinema::ParamValue::Int32(r.tool)));
    const std::size_t mark = t.host.CallLog().size();
    EXPECT_TRUE(t.host.SendCoreMessage(r.message));
    EXPECT_EQ(PluginMessages(t.host, mark), r.sent);
  }
  // No active document: nothing, and still true.
  ASSERT_TRUE(t.doc->SetParameter(cinema::ElemId(cinema::kDocActiveTool),
                                  cinema::ParamValue::Int32(1058789)));
  ASSERT_TRUE(t.host.CloseDocument(t.doc));
  const std::size_t mark = t.host.CallLog().size();
  EXPECT_TRUE(t.host.SendCoreMessage(cinema::kCoreMsgChange));
  EXPECT_TRUE(PluginMessages(t.host, mark).empty());
  OptHolder().Clear();
}

}  // namespace
