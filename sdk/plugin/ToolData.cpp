// The host's default answers for tools.
#include "cinema/ToolData.h"

#include "cinema/CommandData.h"
#include "cinema/HostIds.h"

namespace cinema {

bool ToolData::InitTool(Document*, ParamSet&, HostThread*) {
  return true;
}

void ToolData::FreeTool(Document*, ParamSet&) {}

// Answers false without starting a drag; a tool that works with the mouse overrides this.
bool ToolData::MouseInput(Document*, ParamSet&, View*, ViewWindow*, const ParamSet&) {
  return false;
}

bool ToolData::KeyboardInput(Document*, ParamSet&, View*, ViewWindow*, const ParamSet&) {
  return false;
}

// Answers true but leaves the last set, the one for the answer, unfilled.
bool ToolData::GetCursorInfo(Document*, ParamSet&, View*, double, double, ParamSet&) {
  return true;
}

std::int32_t ToolData::GetState(Document*) {
  return kCommandEnabled;
}

bool ToolData::GetDDescription(Document*, ParamSet&, Description*, std::int32_t&) {
  return false;
}

// The answer depends on the flags passed in: true only if kParamFlagHandled is already set. An
// override can set that flag for the ids it serves and then return this default's answer.
bool ToolData::GetDParameter(Document*, ParamSet&, const ElemId&, ParamValue&,
                             std::int32_t& flags) {
  return (flags & kParamFlagHandled) != 0;
}

// Follows the same flag rule as GetDParameter; the value is not stored anywhere.
bool ToolData::SetDParameter(Document*, ParamSet&, const ElemId&, const ParamValue&,
                             std::int32_t& flags) {
  return (flags & kParamFlagHandled) != 0;
}

bool ToolData::GetDEnabling(Document*, ParamSet&, const ElemId&, const ParamValue&, std::int32_t,
                            const ParamSet*) {
  return true;
}

// Answers false, unlike NodeData::Message, whose default is true.
bool ToolData::Message(Document*, ParamSet&, std::int32_t, void*) {
  return false;
}

}  // namespace cinema
