/*
 * Forwards the host's entry points to the functions and event list of one shared plug-in object,
 * which a test fills in.
 */
#include "InProcessPlugin.h"

#include "cinema/HostIds.h"
#include "cinema/PluginEntry.h"
#include "cinema/PluginEnvironment.h"

namespace hosttest {

InProcessPlugin& Plugin() {
  static InProcessPlugin plugin;
  return plugin;
}

void Record(const std::string& event) {
  Plugin().events.push_back(event);
}

HostFixture::HostFixture(const std::string& folder) {
  // Drops the previous test's functions and events, so a test sets start only after its fixture
  // exists.
  Plugin() = InProcessPlugin();
  host.Attach(&c4d_main, folder);
}

}  // namespace hosttest

bool PluginStart() {
  return hosttest::Plugin().start();
}

bool PluginMessage(std::int32_t id, void*) {
  if (id == cinema::kPluginMsgStartup) return true;
  if (id == cinema::kPluginMsgLoadResources) return cinema::LoadPluginResources();
  return false;
}

void PluginEnd() {
  hosttest::Record("end");
  hosttest::Plugin().end();
}
