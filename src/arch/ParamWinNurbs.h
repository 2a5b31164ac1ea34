#pragma once
// The geometry of one window: for one frame (one opening in one wall line)
// the casing around the opening through the wall, the bars between the
// window outline and its panes, a bead inside each pane, the glass and the
// sill, each a rectangular section extruded to its depth range or a profile
// swept along the opening. The whole build runs in the constructor.
//
// Depths are measured from the frame plane against the frame normal: 0 at
// the wall face that holds the outline, the wall thickness T at the other.
//
// The frame's model (shared with the walls) is never written: the build
// reads copies of its segments, fills only the frame's sill chains and
// takes the open loops it adds to the frame's loop set out again.
//
// Made by id, the class is a plain cell: it is only built for a frame.
#include <cstdint>

#include "base/Container.h"
#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/NewPntCnt.h"
#include "options/LoftRailOpt.h"
#include "options/LoftShapeOpt.h"
#include "options/ParamWinOpt.h"

class Frame;
class NurbsCache;

class ParamWinNurbs : public Nurbs {
  CELL_CLASS_NAMED(ParamWinNurbs, "PARAMWIN_NURBSD", Nurbs::kClassId)
  static Cell* New() { return Cell::New(); }

  // The material names of the parts, in build order.
  static constexpr const char* kMatOutFrame = "OutFrame";
  static constexpr const char* kMatInFrame = "InFrame";
  static constexpr const char* kMatGlassFrame = "GlassFrame";
  static constexpr const char* kMatGlass = "Glass";
  static constexpr const char* kMatSill = "Sill";

  // Builds every part that options turns on for frame. A profile cache
  // (outer, inner, glass frame, sill) may be null or hold no model: its
  // part then takes the rectangle; a present but empty profile builds
  // nothing for its part.
  ParamWinNurbs(Frame& frame, const ParamWinOpt& options, const NurbsCache* outerProfile,
                const NurbsCache* innerProfile, const NurbsCache* glassProfile,
                const NurbsCache* sillProfile);
  ~ParamWinNurbs() override;

  // The outline kinds of frame, its sill chains (with sill: the straight,
  // level outline edges that run against the frame's x axis, chained where
  // they share a point, their ends away from the wall line's ends moved out
  // by sideExtend) and, when the free edges do not go all round, one open
  // loop per run of free edges in the frame's loop set. Answers the number
  // of open loops added (the last ones of the set's loop and open lists).
  static std::int32_t PrepareFrameEdges(Frame& frame, bool sill, double sideExtend);

  // Not owned.
  Frame* frame = nullptr;
  const ParamWinOpt* options = nullptr;
  LoftRailOpt railOpt;
  LoftShapeOpt shapeOpt;
  // The pane openings handed from stage to stage during the build; owned,
  // empty once built.
  Container<NurbsCurve> paneCurves;

 private:
  ParamWinNurbs() = default;

  void BuildOutFrame(const Nurbs* profile);
  void BuildInFrame(const Nurbs* profile);
  void BuildGlassFrame(const Nurbs* profile);
  void BuildGlass();
  void BuildSill(const Nurbs* profile);

  // Names the stage's material and gives it to the elements from first on,
  // when "Materials" is on.
  void NameMaterial(const char* name, std::int32_t first);
  // The face of the loops (first outer), unlinked, numbered, turned to the
  // frame normal, extruded from normal offset start by extent with corner
  // reach; the loops are taken.
  void AddExtrudedFace(Container<Container<Seg3<double>>>& loops, std::int32_t winding,
                       double start, double extent, double reach);
  void AddExtrudedChain(const Container<Seg3<double>>& chain, std::int32_t winding, double start,
                        double extent, double reach);
  void ExtrudeFace(Element* face, double start, double extent, double reach);
  // Every element of profile placed in the section plane and swept along
  // every rail.
  void SweepProfile(const Nurbs& profile, const Container<NurbsCurve>& rails);
  // The pane curves from the outline when no inner frame made them.
  void FillPaneCurves();
  // The distance of the glass frame and glass corners from the wall's
  // corners.
  double PaneReach() const;

  NewPntCnt counter;
  double tol = 0;
  double thickness = 0;
};
