#pragma once
// The vector test tool of the scenarios: a test core move or scale tool
// with typed values (1000 + k for member k of the vector sub-tool), writing
// the vector's state to the host console after each gesture and typed
// value.
#include <cstdint>
#include <string>

#include "c4d/plugin/TestTools.h"
#include "support/TestVectorTool.h"

namespace c4dplug {

// "<owner>: phase p, mode m, hot Hn|none, H0 (x, y, z) shown|hidden ... H3
// ..., origin (...), x axis (...), Dist d, Scale s, ScaleDist sd"
std::string VectorState(const char* owner, const VectorTool& vector);

template <bool Scaling>
class VectorToolData : public TypedToolData {
 public:
  using Core = TestVectorNToolOf<Scaling>;

  const Choice& ToolForRead() const override { return core; }
  Choice& ToolForEdit() override { return core; }
  bool MouseInput(cinema::Document* document, cinema::ParamSet& settings, cinema::View* view,
                  cinema::ViewWindow* window, const cinema::ParamSet& input) override {
    return Shown(TypedToolData::MouseInput(document, settings, view, window, input));
  }
  bool SetDParameter(cinema::Document* document, cinema::ParamSet& settings,
                     const cinema::ElemId& id, const cinema::ParamValue& value,
                     std::int32_t& flags) override {
    const bool took = TypedToolData::SetDParameter(document, settings, id, value, flags);
    return took && Shown(took);
  }

  Core core;

 private:
  bool Shown(bool result) const {
    Say(VectorState(Core::kName, core.Vector()));
    return result;
  }
};

using ScaleToolData = VectorToolData<true>;
using MoveToolData = VectorToolData<false>;

}  // namespace c4dplug
