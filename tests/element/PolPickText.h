#pragma once
// The pick records of a linear face as one line of text: per record its
// flags in hex, then loop:edge:edge point@t of its PolPick ("max" for an
// unset t).
#include <cfloat>
#include <cstdio>
#include <string>

#include "base/Container.h"
#include "element/EventPick.h"
#include "element/GeomPick.h"

inline std::string PolPickText(const Container<EventPick>& picks) {
  std::string out;
  char buf[96];
  for (const EventPick* p : picks) {
    const auto* g = static_cast<const PolPick*>(p->GetGeomPick());
    std::snprintf(buf, sizeof buf, "%x %d:%d:%d@%s ", static_cast<unsigned>(p->flags), g->polIh,
                  g->poledgI, g->edgpntI, g->t == DBL_MAX ? "max" : std::to_string(g->t).c_str());
    out += buf;
  }
  return out;
}
