// The host's default answers for commands.
#include "cinema/CommandData.h"

namespace cinema {

bool CommandData::Execute(Document*, GeModalDialog*) {
  return false;
}

std::int32_t CommandData::GetState(Document*, GeModalDialog*) {
  return kCommandEnabled;
}

}  // namespace cinema
