#include <gtest/gtest.h>

#include <utility>

#include "c4d/C4dTestHost.h"
#include "c4d/HostPlugins.h"
#include "c4d/RegisterAllClasses.h"
#include "c4d/plugin/TestTools.h"
#include "cinema/HostIds.h"
#include "cinema/PluginEntry.h"
#include "cinema/PluginEnvironment.h"
#include "options/Opt.h"
#include "support/TestHome.h"

namespace {

// The registry is filled once before any test runs, as start-up does.
class RegisterClasses : public ::testing::Environment {
 public:
  void SetUp() override {
    cinema::RegisterAllClasses();
  }
};

}  // namespace

namespace c4dtest {

std::function<bool()>& PluginStartHook() {
  static std::function<bool()> hook = [] { return true; };
  return hook;
}

bool ProductStart() {
  c4dplug::RegisterTestToolClasses();
  if (OptHolder().Get() == nullptr) OptHolder().Set(new Opt);
  return cinema::RegisterHostPlugins();
}

TestHost::TestHost() : TestHost([] { return true; }) {}

TestHost::TestHost(std::function<bool()> start) : TestHost(std::move(start), std::string()) {}

TestHost::TestHost(std::function<bool()> start, const std::string& folder) {
  PluginStartHook() = std::move(start);
  host.Attach(&c4d_main, folder);
  started = host.Start();
  doc = host.NewDocument("d");
}

}  // namespace c4dtest

// The test program's own start; the end is the host layer's.
bool PluginStart() {
  return c4dtest::PluginStartHook()();
}

bool PluginMessage(std::int32_t id, void*) {
  if (id == cinema::kPluginMsgStartup) return true;
  if (id == cinema::kPluginMsgLoadResources) return cinema::LoadPluginResources();
  return false;
}

int main(int argc, char** argv) {
  // Named here so that the host layer's end is linked in from its library,
  // beside our start.
  static void (*volatile end)() = &PluginEnd;
  (void)end;
  ::testing::InitGoogleTest(&argc, argv);
  const TempHome home;  // the settings files of this run
  ::testing::AddGlobalTestEnvironment(new RegisterClasses);
  return RUN_ALL_TESTS();
}
