#pragma once
// A view and its event for the viewport-button tests: the front view of an
// 800 x 600 test viewport (resizable), with events at a cursor pixel and a
// view-plane x (the world x of the front view), and option tags without an
// owner. Drawn records land in vpt.calls.
#include <cstdint>
#include <string>
#include <vector>

#include "cell/Tag.h"
#include "support/TestEvent.h"
#include "support/TestViewport.h"

struct ButtonRig {
  ButtonRig() { vpt.SetAxisView(5); }

  // An event of the type at screen pixel (sx, sy), view-plane x planeX.
  Event<double>& At(std::int32_t type, double sx, double sy, double planeX = 0) {
    event.At(type, vpt, {planeX, 0, 0}, {0, 0, -1}, 0, 0, sx, sy);
    return event;
  }
  Event<double>& Move(double sx, double sy) { return At(3, sx, sy); }
  Event<double>& Press(double sx, double sy, double planeX = 0) { return At(0, sx, sy, planeX); }
  Event<double>& Drag(double sx, double sy, double planeX) { return At(2, sx, sy, planeX); }

  // The drawn records whose text starts with prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : vpt.calls)
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
  }

  TestViewport vpt;
  TestEvent event;
};

// A tag without an owner holding value (owned).
inline Tag* NewOptionTag(Cell* value, const char* name = "Opt") {
  return new Tag(nullptr, name, value);
}
