#include "c4d/plugin/TestVectorTool.h"

namespace c4dplug {

namespace {

std::string Vec(const Vec3<double>& v) {
  return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
}

}  // namespace

std::string VectorState(const char* owner, const VectorTool& vector) {
  std::string text = std::string(owner) + ": phase " + std::to_string(vector.GetPhase()) +
                     ", mode " + std::to_string(vector.GetMode()) + ", hot ";
  const HndLeg* h = vector.hot.Get();
  std::string hotName = h == nullptr ? "none" : "other";
  for (std::int32_t s = 0; s < VectorTool::kHandleCount; ++s)
    if (h != nullptr && vector.Handle(s) == h) hotName = "H" + std::to_string(s);
  text += hotName;
  for (std::int32_t s = 0; s < VectorTool::kHandleCount; ++s) {
    const HndLeg* leg = vector.Handle(s);
    text += ", H" + std::to_string(s) + " ";
    text +=
        leg == nullptr ? "none" : Vec(leg->position) + (leg->visible != 0 ? " shown" : " hidden");
  }
  CSys<double> f;
  if (vector.GetFrame(f))
    text += ", origin " + Vec(f.origin) + ", x axis " + Vec(f.xAxis);
  else
    text += ", no frame";
  return text + ", Dist " + Num(vector.GetDist()) + ", Scale " + Num(vector.GetScale()) +
         ", ScaleDist " + Num(vector.GetScaleDist());
}

}  // namespace c4dplug
