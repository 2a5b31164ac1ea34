#pragma once
// The builder of the windows object: one window model per frame of the
// linked frames (groups in order, frames in order), their elements copied
// into this model in that order. The walls reach the frames through it:
// part 13 is a copy of the linked frames.
//
// Use: create, set the tolerance, assign the WindowsNurbsOpt, the frames
// and the 2D walls model (the source), set the profile links; Rebuild.
// Without a live option link nothing is built.
#include <cstdint>

#include "arch/FramesNurbs.h"
#include "arch/ParamWinNurbs.h"
#include "base/Container.h"
#include "base/SSlave.h"
#include "model/EtpNurbs.h"
#include "model/NurbsCache.h"
#include "options/WindowsNurbsOpt.h"

class WindowsNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(WindowsNurbs, "WINNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new WindowsNurbs; }

  WindowsNurbs() = default;
  ~WindowsNurbs() override;

  // Frames replace the frames link, a WindowsNurbsOpt the option link
  // (the linked one again changes nothing); anything else goes to the edge
  // builder (a model becomes the source). Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Drops an earlier result and its window models, builds a window per
  // frame and takes the source's ground axis and level when it records a
  // level other than 0.
  void Rebuild() override;
  // 13 with live frames: their copy; else, and for every other kind, a
  // plain copy of this model.
  Nurbs* NewPart(std::uint32_t kind) const override;
  VaultObj* NewVaultObj() const override;

  // One window per frame, then their elements copied in order.
  void BuildFrames();

  SSlave<WindowsNurbsOpt, Cell> options;
  SSlave<FramesNurbs, Cell> frames;
  SSlave<NurbsCache, Cell> outerProfile;
  SSlave<NurbsCache, Cell> innerProfile;
  SSlave<NurbsCache, Cell> glassProfile;
  SSlave<NurbsCache, Cell> sillProfile;
  Container<ParamWinNurbs> windows;
};
