#pragma once
// A node the host keeps for a plug-in: an object, or a scene hook's node in a
// document. The host implements it; plug-ins only call it.
#include <cstdint>

#include "cinema/ElemId.h"
#include "cinema/HostTypes.h"

namespace cinema {

class NodeData;

class HostNode {
 public:
  // The plug-in's data of this node; null for host types.
  virtual NodeData* GetNodeData() const = 0;
  // The document the node lives in; null while it is outside any document.
  virtual Document* GetDocument() const = 0;
  // The node's own container.
  virtual ParamSet& GetParams() = 0;
  // Parameters go to the node data first, then to the container.
  virtual bool GetParameter(const ElemId& id, ParamValue& out) = 0;
  virtual bool SetParameter(const ElemId& id, const ParamValue& value) = 0;
  // Sends a message to the node's data; answers its result (true without data).
  virtual bool SendMessage(std::int32_t type, void* data) = 0;

 protected:
  ~HostNode() = default;
};

}  // namespace cinema
