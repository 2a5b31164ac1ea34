#include "BenchHost.h"

#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "system/RegisterSystemClasses.h"

headless::Host& BenchHost() {
  static headless::Host* host = [] {
    RegisterCellClasses();
    RegisterSystemClasses();
    RegisterModelClasses();
    RegisterOptionsClasses();
    auto* h = new headless::Host;
    h->SetCallLogEnabled(false);
    h->SetDrawLogMode(headless::DrawLogMode::kOff);
    h->NewDocument("bench");
    return h;
  }();
  return *host;
}
