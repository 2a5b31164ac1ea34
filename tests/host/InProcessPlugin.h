#pragma once
// A plug-in linked into host_tests: each test sets what PluginStart does and
// reads what the host called.
#include <functional>
#include <string>
#include <vector>

#include "headless/Host.h"

namespace hosttest {

struct InProcessPlugin {
  std::function<bool()> start = [] { return true; };
  std::function<void()> end = [] {};
  std::vector<std::string> events;
};

// The plug-in of the running test; reset by HostFixture.
InProcessPlugin& Plugin();
void Record(const std::string& event);

// A host with the in-process plug-in attached (not started).
class HostFixture {
 public:
  explicit HostFixture(const std::string& folder = std::string());
  headless::Host host;
};

}  // namespace hosttest
