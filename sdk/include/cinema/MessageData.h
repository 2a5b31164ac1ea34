#pragma once
// A message plug-in: sees the host's core messages.
#include <cstdint>

#include "cinema/BaseData.h"
#include "cinema/HostTypes.h"

namespace cinema {

class MessageData : public BaseData {
 public:
  virtual bool CoreMessage(std::int32_t id, const ParamSet& message);
};

}  // namespace cinema
