#pragma once
// The records of one roof build: every slope, end point and edge group made
// while the skeleton is traced. The pool owns them all and frees them with
// itself; the links between records are plain pointers and handles that
// never outlive it (the previous/next and successor links form cycles that
// counting could never free). A destroyed end point stays allocated until
// the pool goes, with its serial cleared, so every handle on it reads empty.
#include <cstdint>

#include "base/Container.h"
#include "base/Vec3.h"
#include "arch/RoofEndPnt.h"
#include "arch/RoofSlope.h"
#include "arch/Sets.h"

class RoofPool {
 public:
  // Null when storage runs out.
  RoofSlope* NewSlope() {
    auto* s = new RoofSlope();
    s->number = slopes.GetCount();
    if (!slopes.Append(s)) {
      delete s;
      return nullptr;
    }
    return s;
  }
  // A free end point at p.
  RoofEndPnt* NewEnd(const Vec3<double>& p) {
    auto* e = new RoofEndPnt();
    e->point.SetFree(p);
    e->serial = nextSerial++;
    if (nextSerial == 0) nextSerial = 1;
    if (!ends.Append(e)) {
      delete e;
      return nullptr;
    }
    return e;
  }
  // Empties e for every holder; its number, if it had one, is not reused.
  static void Destroy(RoofEndPnt* e) {
    if (e == nullptr) return;
    e->serial = 0;
    e->recordedA = e->recordedB = nullptr;
  }
  Sets* NewSets() {
    auto* s = new Sets();
    if (!sets.Append(s)) {
      delete s;
      return nullptr;
    }
    return s;
  }

  Container<RoofSlope> slopes;
  Container<RoofEndPnt> ends;
  Container<Sets> sets;

 private:
  std::uint32_t nextSerial = 1;
};
