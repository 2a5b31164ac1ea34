// Completes SelNTool: the parameter-edge panel and the command and
// forwarding routines it shares with the selection tool's ProcessObj.
#include <cstdint>

#include "objects/Controls.h"
#include "tools/SelNTool.h"

void SelNTool::AddParamDescription(Controls&) {}

bool SelNTool::GetParamParameter(Controls& controls, std::int32_t id) {
  return Choice::GetParameter(controls, id);
}

bool SelNTool::SetParamParameter(Controls& controls, std::int32_t id) {
  return Choice::SetParameter(controls, id);
}

bool SelNTool::ParamButtonCommand(std::int32_t id) { return EditToolButtonCommand(*this, id); }

void SelNTool::WriteParamCmd(Cell&) {}

void SelNTool::ForwardSetParameter(Controls&, std::int32_t, std::int32_t) {}

bool SelNTool::ForwardCommand(std::int32_t, std::int32_t) { return false; }
