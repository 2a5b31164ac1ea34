#pragma once
// The array test tool of the scenarios: the test core array tool with typed
// values (parameter 1000 + k for member k of the array sub-tool), writing
// the sub-tool's state to the host console after each gesture and typed
// value.
#include <cstdint>
#include <string>

#include "c4d/plugin/TestPointTool.h"
#include "support/TestArrayTool.h"

namespace c4dplug {

class ArrayNTool : public TestArrayNTool {
 public:
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;

  // "TestArrayNTool: phase p, hot corner|x|y|turn|other|none, corner ...,
  // x ..., y ..., turn ... (each (x, y, z) shown|hidden or none), origin
  // (...), x axis (...), SizeX x, SizeY y, SizeHnd b"
  std::string State() const;
};

using ArrayToolData = StateToolData<ArrayNTool>;

}  // namespace c4dplug
