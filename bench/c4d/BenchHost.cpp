#include "BenchHost.h"

#include <string>

#include "cinema/PluginEntry.h"
#include "support/TestHome.h"

namespace {

// The settings files the product writes go to a home of the run's own.
const TempHome benchHome;

bool made = false;

}  // namespace

bool BenchHostMade() {
  return made;
}

headless::Host& BenchHost() {
  static headless::Host* host = [] {
    made = true;
    auto* h = new headless::Host;
    // The product linked in: its start registers every class and plug-in.
    h->Attach(&c4d_main, std::string());
    h->Start();
    h->SetCallLogEnabled(false);
    h->SetDrawLogMode(headless::DrawLogMode::kOff);
    h->NewDocument("bench");
    return h;
  }();
  return *host;
}
