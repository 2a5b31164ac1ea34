#pragma once
// The debug displays' test bench: a model, the debug settings as a fresh
// block (every member settable to any stored value), a recording viewport
// and the object frame; and the test's own copy of the kernel's random rule.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/DynamicArray.h"
#include "c4d/NurbsDebug.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "element/Nurbs.h"
#include "geom/CSys.h"
#include "geom/RecordingVpt.h"
#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"

namespace debugrig {

// The kernel's random sequence as its rule states it: s -> s * a + c
// (mod 2^64) from the seed, the draw the upper 32 bits.
struct RefRandom {
  std::uint64_t s = 0x9e3779b97f4a7c15ull;
  std::uint32_t Bits() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(s >> 32);
  }
  double Uniform() { return Bits() / 4294967296.0; }
};

// A recording viewport that also keeps the 3D lines and markers at full
// precision.
class CaptureVpt : public RecordingVpt {
 public:
  struct Line {
    Vec3<double> from;
    Vec3<double> to;
    int colour;
  };
  struct Marker {
    Vec3<double> at;
    int size;
    int colour;
  };
  void DrawLine3D(const Vec3<double>& a, const Vec3<double>& b, int colour) override {
    lines.push_back({a, b, colour});
    RecordingVpt::DrawLine3D(a, b, colour);
  }
  void DrawPoint3D(const Vec3<double>& p, int size, int colour) override {
    markers.push_back({p, size, colour});
    RecordingVpt::DrawPoint3D(p, size, colour);
  }
  void Clear() {
    calls.clear();
    lines.clear();
    markers.clear();
  }
  std::vector<Line> lines;
  std::vector<Marker> markers;
};

// Stores v in an integer or enumeration member as it stands, unwrapped.
template <class Block>
void StoreInt(Block& block, std::int32_t member, std::int32_t v) {
  Cell* cell = block.MemberTag(member)->GetValue();
  if (cell->ClassId() == IntCell::kClassId)
    static_cast<IntCell*>(cell)->value = v;
  else
    *static_cast<EnumICell*>(cell)->ValuePtr() = v;
}

struct Rig {
  explicit Rig(std::unique_ptr<Nurbs> m) : model(std::move(m)) {}

  cinema::NurbsDebugCtx Ctx() { return cinema::NurbsDebugCtx{vpt, *model, options, frame}; }
  AproxOpt& Iter() { return *options.MemberValue<AproxOpt>(DebugNurbsOpt::kIter); }
  void SetDebug(std::int32_t member, std::int32_t v) { StoreInt(options, member, v); }
  void SetIter(std::int32_t member, std::int32_t v) { StoreInt(Iter(), member, v); }
  void SetReal(std::int32_t member, double v) {
    options.MemberValue<DblCell>(member)->value = v;
  }
  // n sources on element 0.
  VectorArray<Vec3<double>> Sources(std::int32_t type, std::int32_t n, bool noise,
                                    bool show = false, std::int32_t element = 0) {
    VectorArray<Vec3<double>> out;
    out.SetCount(n);
    cinema::GenerateSourcePoints(Ctx(), out, *model->elements[element], type, noise, show);
    return out;
  }

  std::unique_ptr<Nurbs> model;
  DebugNurbsOpt options;
  CaptureVpt vpt;
  CSys<double> frame;
};

}  // namespace debugrig
