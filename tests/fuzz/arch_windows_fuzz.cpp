// Arbitrary bytes read as the windows options (the block reader itself is
// fuzzed elsewhere); when the read succeeds, the windows builder builds the
// two-window fixture (a window and a door on one wall) with them. Whatever
// was stored: the build ends, every coordinate is finite, the counts stay
// bounded, the model is consistent, and the frames, which the walls share,
// are not written.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "arch/RegisterArchClasses.h"
#include "arch/WindowsNurbs.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "objects/RegisterObjectsClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "support/WindowFixture.h"
#include "system/RegisterSystemClasses.h"

namespace {

// Far above what two windows of rectangles and swept rails make: the sweep
// caps its samples per span.
constexpr std::int32_t kMostElements = 200000;

winfix::TwoWindowFrames& Fixture() {
  static winfix::TwoWindowFrames fixture;
  return fixture;
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterCellClasses();
  RegisterSystemClasses();
  RegisterModelClasses();
  RegisterOptionsClasses();
  RegisterObjectsClasses();
  RegisterArchClasses();
  Fixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WindowsNurbsOpt opt;
  if (!ReadFrom(opt, data, size, 2027.0)) return 0;
  winfix::TwoWindowFrames& f = Fixture();
  static const std::vector<unsigned char> frames = winfix::ModelBytes(*f.frames);
  WindowsNurbs b;
  b.tolerance = static_cast<float>(1e-5);
  b.ProcessObj(&opt);
  b.ProcessObj(f.frames.get());
  b.ProcessObj(&f.walls.walls);
  b.Rebuild();
  Check(b.elements.GetCount() <= kMostElements);
  Check(winfix::AllFinite(b));
  Check(b.CheckTopology());
  Check(winfix::ModelBytes(*f.frames) == frames);
  return 0;
}
