/*
 * Builds window geometry from linked frames and options. ProcessObj binds the inputs, and Rebuild
 * reads those links afresh and has BuildFrames fill the owned window list before copying its
 * elements into this model. The profile links are passed on as they stand, so they must be set
 * before Rebuild.
 */
#include "arch/WindowsNurbs.h"

#include <algorithm>

#include "arch/Frame.h"
#include "arch/FramesGroup.h"

WindowsNurbs::~WindowsNurbs() {
  windows.Clear();
  sillProfile.Release();
  glassProfile.Release();
  innerProfile.Release();
  outerProfile.Release();
  frames.Release();
  options.Release();
}

SSlave<Cell> WindowsNurbs::ProcessObj(const Cell* input) {
  if (BindOptionLink(options, input) || BindOptionLink(frames, input)) return SSlave<Cell>();
  return EtpNurbs::ProcessObj(input);
}

void WindowsNurbs::Rebuild() {
  // Leaving before the clear keeps the earlier result and windows when the option link is empty.
  if (options.Get() == nullptr) return;
  // A second rebuild starts from nothing.
  ClearResult();
  windows.Clear();
  BuildFrames();
  const Nurbs* src = source.Get();
  if (src != nullptr && src->axis != -1 && src->level != 0) {
    axis = src->axis;
    level = src->level;
  }
}

void WindowsNurbs::BuildFrames() {
  const WindowsNurbsOpt* opt = options.Get();
  FramesNurbs* f = frames.Get();
  const ParamWinOpt* param =
      opt != nullptr ? opt->MemberValue<ParamWinOpt>(WindowsNurbsOpt::kParamWin) : nullptr;
  // Rebuild has already cleared by now, so a missing input here leaves no windows.
  if (f == nullptr || param == nullptr) return;
  for (FramesGroup* g : f->groups) {
    if (g == nullptr) continue;
    for (Frame* frame : g->frames) {
      if (frame == nullptr) continue;
      auto* win = new ParamWinNurbs(*frame, *param, outerProfile.Get(), innerProfile.Get(),
                                    glassProfile.Get(), sillProfile.Get());
      // The step doubles a full table: capacities run 1, 2, 4, 8. A refused window is still owned
      // here, hence the delete.
      if (!windows.Add(win, std::max(windows.GetCount(), 1))) delete win;
    }
  }
  for (const ParamWinNurbs* win : windows)
    if (win != nullptr) AddCopiesOfElements(*win, nullptr, nullptr);
}

Nurbs* WindowsNurbs::NewPart(std::uint32_t kind) const {
  if (kind == 13)
    if (const FramesNurbs* f = frames.Get()) return f->NewPart(13);
  auto* copy = new Nurbs;
  copy->CopyFrom(*this);
  return copy;
}

VaultObj* WindowsNurbs::NewVaultObj() const { return NewEditVaultObj(options.Get(), nullptr); }
