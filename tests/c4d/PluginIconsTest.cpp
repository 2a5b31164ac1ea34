// The plug-in's icon files: every icon name the plug-in registers is a PNG in
// its resources, and the product started beside them gets an icon for every
// row that takes one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "c4d/C4dTestHost.h"
#include "cinema/HostIds.h"
#include "headless/Host.h"
#include "headless/Picture.h"
#include "options/Opt.h"
#include "system/TempFolder.h"

namespace {

const std::filesystem::path kResources = std::filesystem::path(VALDO_SOURCE_DIR) / "res";

// The icon file names of the plug-in table, each once, and the plain NURBS
// object's workplane icon.
const char* const kIconFiles[] = {
    "quarn_nurbs.png",     "quarn_nurbs2d.png",    "quarn_flatpatch.png",
    "quarn_profile.png",   "quarn_engraver.png",   "quarn_spline_to_nurbs.png",
    "quarn_floor.png",     "quarn_wall.png",       "quarn_window.png",
    "quarn_ngon_roof.png", "quarn_rect_stair.png", "quarn_point.png",
    "quarn_line.png",      "quarn_rect.png",       "quarn_circle.png",
    "quarn_arc.png",       "quarn_pnt_sel.png",    "quarn_rect_sel.png",
    "quarn_lasso_sel.png", "quarn_join.png",       "quarn_explode.png",
    "quarn_divide.png",    "quarn_minimize.png",   "quarn_refine.png",
    "quarn_offset.png",    "quarn_fillet.png",     "quarn_drag.png",
    "quarn_move.png",      "quarn_rotate.png",     "quarn_scale.png",
};

TEST(PluginIcons, EveryIconFileIsAPngTheHostReads) {
  EXPECT_EQ(std::size(kIconFiles), 30u);
  for (const char* name : kIconFiles) {
    SCOPED_TRACE(name);
    std::ifstream in(kResources / name, std::ios::binary);
    ASSERT_TRUE(in);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    headless::Picture picture;
    std::string error;
    ASSERT_TRUE(headless::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size(), &picture, &error))
        << error;
    EXPECT_EQ(picture.width, 32);
    EXPECT_EQ(picture.height, 32);
    // Something is drawn: not every pixel is transparent.
    bool drawn = false;
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) drawn = drawn || picture.rgba[i] != 0;
    EXPECT_TRUE(drawn);
  }
  // Nothing else ships.
  EXPECT_EQ(TempFolder::Names(kResources).size(), std::size(kIconFiles));
}

// A name of the table without its file would register that row without an icon.
TEST(PluginIcons, BesideTheResourcesEveryRowWithAnIconFieldHasOne) {
  TempFolder plugin;
  std::filesystem::copy(kResources, plugin.path / "res");
  {
    c4dtest::TestHost t(&c4dtest::ProductStart, plugin.Text());
    ASSERT_TRUE(t.started);
    int withIcons = 0;
    for (const headless::Registration& r : t.host.Registrations()) {
      const bool hasField = r.pluginType == cinema::kPluginTypeObject ||
                            r.pluginType == cinema::kPluginTypeCommand ||
                            r.pluginType == cinema::kPluginTypeTool;
      if (!hasField) continue;
      ++withIcons;
      EXPECT_TRUE(r.hasIcon) << r.id << " " << r.name;
    }
    EXPECT_GT(withIcons, 0);
  }
  OptHolder().Clear();
}

}  // namespace
