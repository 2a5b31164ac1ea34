#pragma once
// Plug-in data of a host node (object, scene hook). The bodies here are the
// host's default answers.
#include <cstdint>

#include "cinema/BaseData.h"
#include "cinema/HostTypes.h"

namespace cinema {

class NodeData : public BaseData {
 public:
  virtual bool Init(HostNode* node);
  virtual void Free(HostNode* node);
  virtual bool Read(HostNode* node, HostFile* file, std::int32_t level);
  virtual bool Write(HostNode* node, HostFile* file);
  virtual bool CopyTo(NodeData* dest, HostNode* src, HostNode* destNode, std::int32_t flags,
                      AliasTranslation* translation);
  virtual bool Message(HostNode* node, std::int32_t type, void* data);
  virtual bool GetDDescription(HostNode* node, Description* description, std::int32_t& flags);
  // Leaves flags untouched: the host then reads its container. Setting
  // kParamFlagHandled answers the value from here.
  virtual bool GetDParameter(HostNode* node, const ElemId& id, ParamValue& value,
                             std::int32_t& flags);
  // True with flags untouched: the host stores the value in its container.
  // Setting kParamFlagHandled keeps the container as it is.
  virtual bool SetDParameter(HostNode* node, const ElemId& id, const ParamValue& value,
                             std::int32_t& flags);
  virtual bool GetDEnabling(HostNode* node, const ElemId& id, const ParamValue& value,
                            std::int32_t flags, const ParamSet* itemDescription);
};

// What a registered allocation function returns: node data in host memory.
using DataAllocator = NodeData* (*)();

}  // namespace cinema
