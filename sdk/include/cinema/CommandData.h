#pragma once
// A command plug-in.
#include <cstdint>

#include "cinema/BaseData.h"
#include "cinema/HostTypes.h"

namespace cinema {

// Command state: enabled.
constexpr std::int32_t kCommandEnabled = 0x40000000;

class CommandData : public BaseData {
 public:
  virtual bool Execute(Document* document, GeModalDialog* parent);
  virtual std::int32_t GetState(Document* document, GeModalDialog* parent);
};

}  // namespace cinema
