// The product's start and end in the host: the two services, the settings
// record and store with their saved contents, the plug-in messages, and
// what the end deletes and keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/DynamicString.h"
#include "c4d/C4dScene.h"
#include "c4d/C4dSys.h"
#include "c4d/C4dSysIO.h"
#include "c4d/ToolPlugins.h"
#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "cell/OsSys.h"
#include "cell/Tag.h"
#include "cell/TestCrc.h"
#include "options/C4Options.h"
#include "options/Opt.h"
#include "scene/Buttons.h"
#include "startup/StartedPlugin.h"
#include "support/TestHome.h"
#include "system/SysIO.h"
#include "tools/PointCsTool.h"
#include "tools/PointNTool.h"

namespace {

// An operating-system object of the test's own, to see it replaced.
class TestOsSys : public OsSys {};

// The point tool plug-in's bar group, or null.
const ButGroup<double>* PointToolBarGroup(const headless::Host& host) {
  auto* data = dynamic_cast<cinema::PointNToolData*>(host.FindTool(1056589));
  if (data == nullptr || data->core.pointTag == nullptr) return nullptr;
  const auto* tool = dynamic_cast<const PointCsTool*>(data->core.pointTag->GetValue());
  return tool != nullptr ? tool->buttons.groupLinks[BarButtons::kBarGroup].Get() : nullptr;
}

std::int32_t CreateButtons(const Opt& store) {
  const Tag* t = store.MemberTag(Opt::kCreateButtons);
  const auto* v = t != nullptr ? dynamic_cast<const IntCell*>(t->GetValue()) : nullptr;
  return v != nullptr ? v->value : -1;
}

TEST(StartUp, WithoutSettingsTheRecordIsNewAndTheStoreDefault) {
  const TempHome empty;
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  ASSERT_NE(C4OptionsHolder().Get(), nullptr);
  EXPECT_EQ(C4OptionsHolder().Get()->version, 2027.0);
  ASSERT_NE(OptHolder().Get(), nullptr);
  const Opt defaults;
  EXPECT_TRUE(OptHolder().Get()->IsEqual(defaults));
  EXPECT_FALSE(plugin.host.Registrations().empty());
  // With the store's default, the point tool's bar group is drawn.
  const ButGroup<double>* group = PointToolBarGroup(plugin.host);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->visibility.Get(), OptHolder().Get()->MemberTag(Opt::kCreateButtons));
  EXPECT_TRUE(group->Allows(1));
}

// A saved pair whose "CreateButtons" is 0: the point tool is built after the
// load, so its bar group follows the loaded member and is not drawn.
TEST(StartUp, ThePointToolReadsTheLoadedStore) {
  const TempHome home;
  {
    startup::StartedPlugin first;  // the classes, for the store to save
    ASSERT_TRUE(first.started);
    SObject<s_C4Options> record;
    record.Set(new s_C4Options);
    SObject<Opt> store;
    store.Set(new Opt);
    auto* v = dynamic_cast<IntCell*>(store.Get()->MemberTag(Opt::kCreateButtons)->GetValue());
    ASSERT_NE(v, nullptr);
    v->value = 0;
    ASSERT_TRUE(SaveOptions(record, store));
  }
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  ASSERT_NE(OptHolder().Get(), nullptr);
  EXPECT_EQ(CreateButtons(*OptHolder().Get()), 0);
  const ButGroup<double>* group = PointToolBarGroup(plugin.host);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->visibility.Get(), OptHolder().Get()->MemberTag(Opt::kCreateButtons));
  EXPECT_FALSE(group->Allows(1));
}

TEST(StartUp, KeepsAPrefilledServicesObjectAndMakesANewOsSysEveryTime) {
  auto* io = new C4dSysIO;
  SysIOHolder().Set(io);
  OsSysHolder().Set(new TestOsSys);
  const OsSys* first = nullptr;
  {
    startup::StartedPlugin plugin;
    ASSERT_TRUE(plugin.started);
    EXPECT_EQ(SysIOHolder().Get(), io);
    first = OsSysHolder().Get();
    EXPECT_NE(dynamic_cast<const C4dSys*>(first), nullptr);
  }
  startup::StartedPlugin again;
  ASSERT_TRUE(again.started);
  EXPECT_EQ(SysIOHolder().Get(), io);
  EXPECT_NE(dynamic_cast<const C4dSys*>(OsSysHolder().Get()), nullptr);
  EXPECT_NE(OsSysHolder().Get(), first);
}

TEST(StartUp, PluginMessages) {
  const std::filesystem::path source = VALDO_STARTUP_SOURCE_DIR;
  startup::StartedPlugin withRes(source.string());
  ASSERT_TRUE(withRes.started);
  struct Case {
    std::int32_t id;
    bool answer;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false},
                        Case{6, false}, Case{99, false}})
    EXPECT_EQ(withRes.host.PluginMessage(c.id, nullptr), c.answer) << c.id;
  withRes.host.End();
  startup::StartedPlugin withoutRes;
  ASSERT_TRUE(withoutRes.started);
  EXPECT_TRUE(withoutRes.host.PluginMessage(0, nullptr));
  EXPECT_FALSE(withoutRes.host.PluginMessage(1, nullptr));
}

// With no store held, a point tool made by id (or cloned) still gets its
// bar group, without a link: always drawn.
TEST(StartUp, APointToolWithoutAStoreHasAnUnlinkedBarGroup) {
  {
    startup::StartedPlugin plugin;  // the classes
    ASSERT_TRUE(plugin.started);
  }
  OptHolder().Clear();
  const std::unique_ptr<Cell> made(ClassRegistry::Create(TestCrc64We("PointNTool")));
  auto* tool = dynamic_cast<PointNTool*>(made.get());
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->pointTag, nullptr);
  const auto* sub = dynamic_cast<const PointCsTool*>(tool->pointTag->GetValue());
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->buttons.groups.GetCount(), 1);
  const ButGroup<double>* group = sub->buttons.groupLinks[BarButtons::kBarGroup].Get();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->visibility.Get(), nullptr);
  EXPECT_TRUE(group->Allows(1));
  const std::unique_ptr<Cell> clone(CloneCell(tool));
  EXPECT_NE(dynamic_cast<PointNTool*>(clone.get()), nullptr);
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The end deletes every scene, skipping an empty slot, and leaves the
// count at 0; it writes no settings.
TEST(ShutDown, DeletesTheScenesAndWritesNoSettings) {
  const TempHome home;
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  ASSERT_NE(cinema::GetScene(plugin.host.NewDocument("a")), nullptr);
  ASSERT_NE(cinema::GetScene(plugin.host.NewDocument("b")), nullptr);
  Container<cinema::C4dScene>& scenes = cinema::SceneArray();
  ASSERT_EQ(scenes.GetCount(), 2);
  ASSERT_TRUE(scenes.Insert(nullptr, 1, 1));
  ASSERT_TRUE(SaveOptions(C4OptionsHolder(), OptHolder()));
  DynamicString<char> path;
  ASSERT_TRUE(GetOptionsPath(SysIOHolder().Get(), path, false));
  const std::string record = path.GetText();
  const std::string tree = record + "g";
  const std::string recordBytes = FileBytes(record);
  const std::string treeBytes = FileBytes(tree);
  ASSERT_EQ(recordBytes.size(), s_C4Options::kSize);
  ASSERT_FALSE(treeBytes.empty());
  plugin.host.End();
  EXPECT_EQ(scenes.GetCount(), 0);
  EXPECT_EQ(FileBytes(record), recordBytes);
  EXPECT_EQ(FileBytes(tree), treeBytes);
}

}  // namespace
