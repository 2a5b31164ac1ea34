#pragma once
// The walls pipeline as the walls object runs it, for the tests and the
// benchmarks: a plan's 2D wall outline, automatic window frames on its outer
// lines, and the 3D walls over both. Each maker answers an owned builder,
// rebuilt once.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "arch/AutoFrameLines.h"
#include "arch/FramesNurbs.h"
#include "arch/Walls2dNurbs.h"
#include "arch/WallsNurbs.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "options/AutoFrameLinesOpt.h"
#include "options/WallWindowEnums.h"

namespace wallsfix {

// The builders' tolerance: 1e-5 as the float it is stored as.
inline const double kTol = static_cast<double>(1e-5f);

struct Run {
  std::int32_t type = 2;
  double outVal = 0.2;
  double inVal = 0.1;
  std::int32_t axis = 2;
  double height = 2.6;
};

inline void SetOptions(WallsOpt& opt, const Run& r) {
  opt.MemberValue<IntCell>(WallsOpt::kAxis)->value = r.axis;
  opt.MemberValue<ec_WallsType>(WallsOpt::kType)->Set(r.type);
  opt.MemberValue<DistCell>(WallsOpt::kOutVal)->value = r.outVal;
  opt.MemberValue<DistCell>(WallsOpt::kInVal)->value = r.inVal;
  opt.MemberValue<DistCell>(WallsOpt::kHeight)->value = r.height;
}

inline std::unique_ptr<Walls2dNurbs> Outline(Nurbs& plan, WallsOpt& opt,
                                             const WallCacheParam* param = nullptr) {
  auto w = std::make_unique<Walls2dNurbs>();
  w->tolerance = kTol;
  w->ProcessObj(&opt);
  w->ProcessObj(&plan);
  if (param != nullptr) w->ProcessObj(param);
  w->Rebuild();
  return w;
}

// Windows of width 0.5 (at least 0.3), wallGap from the line ends and 0.5
// apart, from 0.9 to 2.1 up, on every outer line of walls.
inline std::unique_ptr<FramesNurbs> AutoWindows(const Walls2dNurbs& walls, std::int32_t axis,
                                                double wallGap = 0.5) {
  AutoFrameLinesOpt opt;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kWidth)->value = 0.5;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kWidthMin)->value = 0.3;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kWallGap)->value = wallGap;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kWinGap)->value = 0.5;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kBottom)->value = 0.9;
  opt.MemberValue<DblCell>(AutoFrameLinesOpt::kHeight)->value = 1.2;
  FrameLinesD lines;
  AutoFrameLines(lines, opt, walls);
  return std::make_unique<FramesNurbs>(lines, walls, axis, kTol);
}

inline std::unique_ptr<WallsNurbs> Raise(Nurbs& outline, WallsOpt& opt,
                                         std::initializer_list<const FramesNurbs*> frames = {}) {
  auto w = std::make_unique<WallsNurbs>();
  w->tolerance = kTol;
  w->ProcessObj(&outline);
  w->ProcessObj(&opt);
  for (const FramesNurbs* f : frames)
    if (f != nullptr) w->ProcessObj(f);
  w->Rebuild();
  return w;
}

}  // namespace wallsfix
