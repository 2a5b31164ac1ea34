// The host's default answers for node data.
#include "cinema/NodeData.h"

namespace cinema {

bool NodeData::Init(HostNode*) {
  return true;
}

void NodeData::Free(HostNode*) {}

// Reads nothing and still reports success. A subclass with data of its own must override Read,
// Write and CopyTo together, or that data is dropped without any error.
bool NodeData::Read(HostNode*, HostFile*, std::int32_t) {
  return true;
}

bool NodeData::Write(HostNode*, HostFile*) {
  return true;
}

bool NodeData::CopyTo(NodeData*, HostNode*, HostNode*, std::int32_t, AliasTranslation*) {
  return true;
}

bool NodeData::Message(HostNode*, std::int32_t, void*) {
  return true;
}

// The one default in this class that answers false; the description is left untouched.
bool NodeData::GetDDescription(HostNode*, Description*, std::int32_t&) {
  return false;
}

// Answers true although neither the value nor the flags are changed.
bool NodeData::GetDParameter(HostNode*, const ElemId&, ParamValue&, std::int32_t&) {
  return true;
}

bool NodeData::SetDParameter(HostNode*, const ElemId&, const ParamValue&, std::int32_t&) {
  return true;
}

bool NodeData::GetDEnabling(HostNode*, const ElemId&, const ParamValue&, std::int32_t,
                            const ParamSet*) {
  return true;
}

}  // namespace cinema
