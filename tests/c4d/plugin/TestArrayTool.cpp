/*
 * Passes typed values in both directions to the shared helpers for the array sub-tool, and builds
 * its state line from the handles, frame and sizes.
 */
#include "c4d/plugin/TestArrayTool.h"

#include "support/TypedValues.h"

namespace c4dplug {

bool ArrayNTool::GetParameter(Controls& controls, std::int32_t id) {
  return typedvalues::Get(&sub, controls, id);
}

bool ArrayNTool::SetParameter(Controls& controls, std::int32_t id) {
  return typedvalues::Set(&sub, controls, id);
}

std::string ArrayNTool::State() const {
  // Indexed by handle number, so the order must match ArrayTool's handles, with one name for each
  // of the kHandleCount slots.
  static const char* const kNames[] = {"corner", "x", "y", "turn"};
  const HndLeg* h = sub.hot.Get();
  // Stays "other" when the hot handle is none of the tool's own slots.
  std::string hot = h == nullptr ? "none" : "other";
  std::string slots;
  for (std::int32_t s = 0; s < ArrayTool::kHandleCount; ++s) {
    if (h != nullptr && sub.Handle(s) == h) hot = kNames[s];
    slots += std::string(", ") + kNames[s] + " " + LegText(sub.Handle(s));
  }
  return "TestArrayNTool: phase " + std::to_string(sub.GetPhase()) + ", hot " + hot + slots + ", " +
         FrameText(sub) + ", SizeX " + Num(sub.GetSizeX()) + ", SizeY " + Num(sub.GetSizeY()) +
         ", SizeHnd " + std::to_string(sub.HasSizeHandles() ? 1 : 0);
}

}  // namespace c4dplug
