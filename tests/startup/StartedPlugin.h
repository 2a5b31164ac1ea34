#pragma once
// The product attached to a fresh stand-in host and started through the
// host's plug-in entry, as a host load starts it; ended with the host.
#include <string>

#include "cinema/PluginEntry.h"
#include "headless/Host.h"

namespace startup {

struct StartedPlugin {
  explicit StartedPlugin(const std::string& folder = std::string()) {
    attached = host.Attach(&c4d_main, folder) == headless::LoadStatus::kOk;
    started = attached && host.Start();
  }
  headless::Host host;
  bool attached = false;
  bool started = false;
};

}  // namespace startup
