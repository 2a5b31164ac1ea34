#pragma once
// The window openings of one windows object with respect to one 2D walls
// model: the joined window outline curves, grouped into connected groups,
// each with one frame per wall line it touches. Built once from its inputs
// and replaced whole; no registry entry, recognised by class id.
#include <cstdint>

#include "arch/FramesGroup.h"
#include "base/Container.h"
#include "element/Nurbs.h"
#include "objects/FrameLines.h"

class WinFrameCacheParam;

class FramesNurbs : public Nurbs {
  CELL_CLASS_NAMED(FramesNurbs, "FRAMES_NURBSD", Nurbs::kClassId)
  // Made by id a plain cell, as the model bases.
  static Cell* New() { return Cell::New(); }

  FramesNurbs() = default;
  // From window lines: each line a closed rectangle at the walls' level on
  // the axis plane; the lines kept as open curves.
  FramesNurbs(const FrameLinesD& lines, const Nurbs& walls2d, std::int32_t axis, double tol);
  // From the edges of source that a frame parameter's keys name; keys
  // naming no edge of source are skipped.
  FramesNurbs(const Nurbs& source, const CacheParam& param, const Nurbs& walls2d,
              std::int32_t axis, double tol);
  // The model and every group; the lines model stays empty.
  explicit FramesNurbs(const FramesNurbs& source);
  ~FramesNurbs() override;

  // Joins the outline curves of outlines into this model, groups them and
  // builds one group of frames per connected group.
  void Build(Nurbs& outlines, const Nurbs& walls2d, std::int32_t axis);
  // A copy of this model with its groups, whatever the kind.
  Nurbs* NewPart(std::uint32_t kind) const override;

  Nurbs lines;
  Container<FramesGroup> groups;
};
