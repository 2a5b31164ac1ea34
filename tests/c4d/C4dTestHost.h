#pragma once
// The stand-in host with the test program attached as its plug-in, started,
// and one document.
#include <functional>
#include <string>

#include "cinema/Document.h"
#include "headless/Host.h"

namespace c4dtest {

// What the test program's PluginStart does (reset by each TestHost).
std::function<bool()>& PluginStartHook();
// The product's start as far as it is built: the classes (with the test
// tools'), the store when none is held, the plug-in table.
bool ProductStart();

struct TestHost {
  TestHost();
  // With start run as the test program's PluginStart (its registrations).
  explicit TestHost(std::function<bool()> start);
  // With the plug-in's folder (its resources under "res").
  TestHost(std::function<bool()> start, const std::string& folder);
  headless::Host host;
  bool started = false;
  cinema::Document* doc = nullptr;
};

}  // namespace c4dtest
