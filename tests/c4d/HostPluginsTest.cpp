// The product's plug-in table as the host lists it after the registrations:
// rows in table order with their ids, names, info words, icons and help
// texts; each tool object is made once and serves every document.
#include <gtest/gtest.h>

#include <string>

#include "c4d/C4dTestHost.h"
#include "c4d/HostPlugins.h"
#include "c4d/plugin/TestTools.h"
#include "options/Opt.h"

namespace {

TEST(HostPluginsTest, TheTableInItsOrder) {
  c4dtest::TestHost t([] {
    c4dplug::RegisterTestToolClasses();
    OptHolder().Set(new Opt);
    return cinema::RegisterHostPlugins();
  });
  ASSERT_TRUE(t.started);
  const std::string expected =
      "plug-ins: 3\n"
      "1 scene-hook 1057872 \"QuarnSceneHook\" info 0x30000001 icon - help - priority 1000 disk 0\n"
      "2 object 1060016 \"#$00 Nurbs\" info 0x484 icon none help - priority - disk 0\n"
      "3 tool 1056589 \"#$20 Point\" info 0x0 icon none help \"Create Point 2027.00 c4d BETA\" "
      "priority - disk -\n";
  EXPECT_EQ(t.host.ListText(), expected);
  OptHolder().Clear();
}

}  // namespace
