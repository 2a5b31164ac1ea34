// The host's default answer for message plug-ins.
#include "cinema/MessageData.h"

namespace cinema {

bool MessageData::CoreMessage(std::int32_t, const ParamSet&) {
  return true;
}

}  // namespace cinema
