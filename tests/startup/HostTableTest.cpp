// The host plug-ins the product registers at start-up, against the table
// typed out here: kind, id, name, info word, icon file and help text of each
// row, in registration order.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cinema/HostIds.h"
#include "cinema/PluginEntry.h"
#include "headless/Host.h"
#include "startup/StartedPlugin.h"

namespace {

struct HostRow {
  std::int32_t type;
  std::int32_t id;
  const char* name;
  std::int32_t info;
  const char* icon;  // null: none
  const char* help;  // null: none
};

constexpr std::int32_t kMsg = cinema::kPluginTypeMessage;
constexpr std::int32_t kHook = cinema::kPluginTypeSceneHook;
constexpr std::int32_t kObj = cinema::kPluginTypeObject;
constexpr std::int32_t kCmd = cinema::kPluginTypeCommand;
constexpr std::int32_t kTool = cinema::kPluginTypeTool;

const HostRow kRows[] = {
    {kMsg, 1039000, "", 0, nullptr, nullptr},
    {kHook, 1057872, "QuarnSceneHook", 0x30000001, nullptr, nullptr},
    {kObj, 1060016, "#$00 Nurbs", 0x484, "quarn_nurbs.png", nullptr},
    {kObj, 1061133, "Flat Patch", 0x10000404, "quarn_flatpatch.png", nullptr},
    {kObj, 1059950, "Profile", 0x10000404, "quarn_profile.png", nullptr},
    {kObj, 1059951, "Engraver", 0x10000404, "quarn_engraver.png", nullptr},
    {kCmd, 1057912, "#$01 Spline To Nurbs", 0, "quarn_spline_to_nurbs.png", ""},
    {kCmd, 1061155, "#$02 Add Flat Patch", 0, "quarn_flatpatch.png", ""},
    {kCmd, 1060320, "#$02 Add Profile", 0, "quarn_profile.png", ""},
    {kCmd, 1060321, "#$03 Add Engraver", 0, "quarn_engraver.png", ""},
    {kObj, 1060426, "Floor", 0x1000040C, "quarn_floor.png", nullptr},
    {kObj, 1060424, "Walls", 0x1000048C, "quarn_wall.png", nullptr},
    {kObj, 1060425, "Windows", 0x1000040C, "quarn_window.png", nullptr},
    {kObj, 1060427, "Roof", 0x1000040C, "quarn_ngon_roof.png", nullptr},
    {kObj, 1060430, "Stairs", 0x1000040C, "quarn_rect_stair.png", nullptr},
    {kCmd, 1060560, "#$04 Add Floor", 0, "quarn_floor.png", ""},
    {kCmd, 1060558, "#$05 Add Walls", 0, "quarn_wall.png", ""},
    {kCmd, 1060559, "#$06 Add Windows", 0, "quarn_window.png", ""},
    {kCmd, 1060561, "#$07 Add Roof", 0, "quarn_ngon_roof.png", ""},
    {kCmd, 1060564, "#$08 Add Stairs", 0, "quarn_rect_stair.png", ""},
    {kTool, 1056589, "#$20 Point", 0, "quarn_point.png", "Create Point 2027.00 c4d BETA"},
    {kTool, 1056290, "#$21 Line", 0, "quarn_line.png", "Create Line 2027.00 c4d BETA"},
    {kTool, 1056590, "#$22 Rectangle", 0, "quarn_rect.png", "Create Rectangle 2027.00 c4d BETA"},
    {kTool, 1056591, "#$23 Circle", 0, "quarn_circle.png", "Create Circle 2027.00 c4d BETA"},
    {kTool, 1056592, "#$24 Arc", 0, "quarn_arc.png", "Create Arc 2027.00 c4d BETA"},
    {kTool, 1060349, "#$30 Point Select NURBS", 0, "quarn_pnt_sel.png",
     "Point Select NURBS 2027.00 c4d BETA"},
    {kTool, 1060350, "#$31 Rectangle Select NURBS", 0, "quarn_rect_sel.png",
     "Rectangle Select NURBS 2027.00 c4d BETA"},
    {kTool, 1060351, "#$32 Lasso Select NURBS", 0, "quarn_lasso_sel.png",
     "Lasso Select NURBS 2027.00 c4d BETA"},
    {kTool, 1058789, "#$41 Connect", 0, "quarn_join.png", "Connect Nurbs 2027.00 c4d BETA"},
    {kTool, 1058790, "#$42 Separate", 0, "quarn_explode.png", "Separate Nurbs 2027.00 c4d BETA"},
    {kTool, 1058783, "#$43 Divide", 0, "quarn_divide.png", "Divide Nurbs 2027.00 c4d BETA"},
    {kTool, 1058785, "#$44 Minimize", 0, "quarn_minimize.png", "Minimize Nurbs 2027.00 c4d BETA"},
    {kTool, 1058786, "#$45 Refine", 0, "quarn_refine.png", "Refine Nurbs 2027.00 c4d BETA"},
    {kTool, 1058784, "#$46 Offset", 0, "quarn_offset.png", "Offset Nurbs 2027.00 c4d BETA"},
    {kTool, 1058787, "#$47 Round", 0, "quarn_fillet.png", "Round Nurbs 2027.00 c4d BETA"},
    {kTool, 1057629, "#$50 Drag Alt-W", 0, "quarn_drag.png", "Drag Tool 2027.00 c4d BETA"},
    {kTool, 1057630, "#$51 Move Alt-E", 0, "quarn_move.png", "Move Tool 2027.00 c4d BETA"},
    {kTool, 1057631, "#$52 Rotate Alt-R", 0, "quarn_rotate.png", "Rotate Tool 2027.00 c4d BETA"},
    {kTool, 1057632, "#$53 Scale Alt-T", 0, "quarn_scale.png", "Scale Tool 2027.00 c4d BETA"},
};

// The listed rows in the order the host holds them, found by id; the row
// with id `absent` (0: none) is left out.
void ExpectListedRows(const std::vector<headless::Registration>& got,
                      const std::filesystem::path& res, std::int32_t absent = 0) {
  ASSERT_EQ(std::size(kRows), 39u);
  std::vector<const HostRow*> listed;
  for (const HostRow& row : kRows)
    if (row.id != absent) listed.push_back(&row);
  EXPECT_EQ(got.size(), listed.size());
  std::size_t next = 0;
  for (const headless::Registration& r : got) {
    std::size_t i = next;
    while (i < listed.size() && listed[i]->id != r.id) ++i;
    ASSERT_LT(i, listed.size()) << "unlisted or out of order: " << r.id << " " << r.name;
    EXPECT_EQ(i, next) << "a row is missing before " << r.name;
    next = i + 1;
    const HostRow& row = *listed[i];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(r.pluginType, row.type);
    EXPECT_EQ(r.name, row.name);
    EXPECT_EQ(r.info, row.info);
    const bool iconFile = row.icon != nullptr && !res.empty() &&
                          std::filesystem::exists(res / row.icon);
    EXPECT_EQ(r.hasIcon, iconFile);
    EXPECT_EQ(r.help, row.help != nullptr ? row.help : "");
    EXPECT_EQ(r.descriptionName, "");
    if (row.type == kObj || row.type == kHook) {
      EXPECT_EQ(r.diskLevel, 0);
    }
    if (row.type == kHook) {
      EXPECT_EQ(r.priority, 1000);
    }
  }
}

TEST(HostTable, TheRowsInTableOrderWithTheirIcons) {
  const std::filesystem::path source = VALDO_STARTUP_SOURCE_DIR;
  startup::StartedPlugin plugin(source.string());
  ASSERT_TRUE(plugin.started);
  ExpectListedRows(plugin.host.Registrations(), source / "res");
}

// Without a resource folder every row still registers, with no icon.
TEST(HostTable, NoResourcesStillRegistersEveryRow) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  ExpectListedRows(plugin.host.Registrations(), {});
}

// The host memory start-up takes before the row with this id: one plug-in
// object for each message, command and tool row registered before it (object
// and hook rows hand over an allocation function and take none).
std::int64_t ObjectsBefore(std::int32_t id) {
  std::int64_t n = 0;
  for (const HostRow& row : kRows) {
    if (row.id == id) return n;
    if (row.type == kMsg || row.type == kCmd || row.type == kTool) ++n;
  }
  ADD_FAILURE() << "no row " << id;
  return n;
}

// When the host refuses one tool object's memory, exactly that row is left
// out and start-up still succeeds; the first, a middle and the last tool.
TEST(HostTable, ARefusedToolObjectLeavesOutOnlyItsRow) {
  for (const std::int32_t id : {1056589, 1058789, 1057632}) {
    SCOPED_TRACE(id);
    headless::Host host;
    ASSERT_EQ(host.Attach(&c4d_main, std::string()), headless::LoadStatus::kOk);
    host.FailAllocAfter(ObjectsBefore(id));
    EXPECT_TRUE(host.Start());
    EXPECT_TRUE(host.PendingFailures().empty());
    EXPECT_EQ(host.FindTool(id), nullptr);
    ExpectListedRows(host.Registrations(), {}, id);
  }
}

}  // namespace
