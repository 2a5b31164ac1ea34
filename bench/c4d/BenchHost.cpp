#include "BenchHost.h"

#include <string>

#include "cinema/PluginEntry.h"

headless::Host& BenchHost() {
  static headless::Host* host = [] {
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
