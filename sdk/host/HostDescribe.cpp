/*
 * Asks for the parameter description of an object, or of a tool in the active document, and
 * returns the answer, flags and elements. The plug-in's data fills a DescriptionImpl inside a
 * PluginCall, and the elements are taken out afterwards. With no such object, tool or active
 * document the result comes back as constructed.
 */
#include "DescriptionImpl.h"
#include "HostContext.h"
#include "cinema/HostIds.h"
#include "cinema/ToolData.h"
#include "headless/Host.h"

namespace headless {

DescribeResult Host::DescribeObject(cinema::HostObject* object, const cinema::ElemId* single) {
  HostContext& c = *context_;
  DescribeResult result;
  ObjectNode* node = AsNode(object);
  if (!node) return result;
  DescriptionImpl description(c, single);
  result.called = true;
  if (cinema::NodeData* data = node->GetNodeData()) {
    PluginCall call(c);
    result.answer = data->GetDDescription(node, &description, result.flags);
  } else if (description.LoadBase(cinema::kTypeBaseObject)) {
    // Without plug-in data the host describes the object itself, and answer keeps its initial
    // value.
    result.flags |= cinema::kParamFlagHandled;
  }
  result.elements = description.TakeElements();
  return result;
}

DescribeResult Host::DescribeTool(std::int32_t toolId, const cinema::ElemId* single) {
  HostContext& c = *context_;
  DescribeResult result;
  cinema::ToolData* tool = c.Tool(toolId);
  if (!tool || !c.active) return result;
  DescriptionImpl description(c, single);
  result.called = true;
  {
    PluginCall call(c);
    result.answer =
        tool->GetDDescription(c.active, c.active->ToolSettings(toolId), &description, result.flags);
  }
  result.elements = description.TakeElements();
  return result;
}

}  // namespace headless
