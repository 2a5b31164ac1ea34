/*
 * Renders a vector sub-tool as one state line, with its handle slots, its frame and its three
 * numbers, for the move and scale plug-ins to print.
 */
#include "c4d/plugin/TestVectorTool.h"

namespace c4dplug {

std::string VectorState(const char* owner, const VectorTool& vector) {
  std::string text = std::string(owner) + ": phase " + std::to_string(vector.GetPhase()) +
                     ", mode " + std::to_string(vector.GetMode()) + ", hot " +
                     HotText(vector, VectorTool::kHandleCount) +
                     SlotsText(vector, VectorTool::kHandleCount) + ", " + FrameText(vector);
  return text + ", Dist " + Num(vector.GetDist()) + ", Scale " + Num(vector.GetScale()) +
         ", ScaleDist " + Num(vector.GetScaleDist());
}

}  // namespace c4dplug
