#pragma once
// Host mouse input into the scene: the viewport adapter brought up to the
// view, the scene's event filled, and the event handed to the focus. A
// drag at exactly the position last dispatched (by any scene, in any view)
// is dropped; presses, releases and moves always pass.
#include <cstdint>

#include "base/Vec2.h"

namespace cinema {

class C4dScene;
class View;

// Mouse channel 1 left, 2 right, anything else no button; event type 0
// press, 1 release, 2 drag, 3 move, read through the pointer; the cursor in
// view pixels. The focus's result, or 0 for a dropped drag. Without an
// event type nothing happens.
std::uint32_t DispatchSceneEvent(C4dScene& scene, View* view, std::int32_t hostBits,
                                 std::int32_t channel, const std::int32_t* eventType, double x,
                                 double y);

// The select mode an input gets from the focus's active class: with a
// selection tool the right button gives "RmbSel", the left button the
// rectangle and lasso tools' own modes; 0 otherwise.
std::int32_t SelectModeOf(std::uint64_t activeClassId, std::int32_t channel);

// The last dispatched cursor position, shared by every scene; (0, 0) when
// the library is loaded.
Vec2<double>& LastDispatchedPosition();

}  // namespace cinema
