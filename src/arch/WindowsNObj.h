#pragma once
// The "Windows Object": a parametric object that finds its windows through
// its parent and builds their frames, sills and glass. Under a walls object
// it spreads windows evenly along the outer walls; under a plain NURBS
// object (itself under a walls object) whose curves carry window-line or
// window-frame tags it builds exactly those windows. The walls take the
// frames back from its output (part 13) to cut their openings. Each part's
// section is a rectangle or a custom profile taken from a child object
// named after the part.
#include <cstdint>

#include "arch/FramesNurbs.h"
#include "base/SObject.h"
#include "model/NurbsCache.h"
#include "objects/TreeNObj.h"
#include "options/WindowsNurbsOpt.h"

class AutoFrameLinesOpt;
class ParamWinOpt;

class WindowsNObj : public TreeNObj {
  CELL_CLASS(WindowsNObj, TreeNObj)
  // Not made by id: the host plug-in class makes it.
  static Cell* New() { return nullptr; }

  // The own member's position after the nine common ones.
  static constexpr std::int32_t kWindows = 9;

  // Window kinds, as ParamKindMask answers them.
  static constexpr std::int32_t kKindNone = 1;
  static constexpr std::int32_t kKindLines = 0x100;
  static constexpr std::int32_t kKindFrames = 0x200;
  static constexpr std::int32_t kKindAuto = 0x400;

  // Description ids.
  static constexpr std::int32_t kIdAutoGroup = 4000;
  static constexpr std::int32_t kIdBottom = 4020;
  static constexpr std::int32_t kIdHeight = 4030;
  static constexpr std::int32_t kIdWidth = 4050;
  static constexpr std::int32_t kIdWidthMin = 4060;
  static constexpr std::int32_t kIdWallGap = 4070;
  static constexpr std::int32_t kIdWinGap = 4080;
  static constexpr std::int32_t kIdProfiles = 4500;
  static constexpr std::int32_t kIdMaterials = 4520;
  static constexpr std::int32_t kIdOutFrame = 4611;
  static constexpr std::int32_t kIdInFrame = 4581;
  static constexpr std::int32_t kIdGlassFrame = 4706;
  static constexpr std::int32_t kIdGlass = 4751;
  static constexpr std::int32_t kIdSill = 4811;
  static constexpr std::int32_t kIdOutFrameMode = 4612;
  static constexpr std::int32_t kIdInFrameMode = 4582;
  static constexpr std::int32_t kIdGlassFrameMode = 4707;
  static constexpr std::int32_t kIdSillMode = 4812;

  // The custom profile children's names, outer, inner, glass, sill.
  static constexpr const char* kProfileNames[4] = {"Outer Profile", "Inner Profile",
                                                   "Glass Profile", "Sill Profile"};

  WindowsNObj();
  ~WindowsNObj() override;

  // The nine common members when fewer are present, then "Windows" when
  // exactly nine are; nothing beyond.
  void BuildMembers() override;
  void ResetDefaults() override;
  void AddDescription(Controls& controls) override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  // The presets panel first, then the common commands.
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override;
  // The windows builder over the source, the frames of the current kind and
  // the profile caches; none without a source or such frames.
  Nurbs* BuildNurbs() override;
  // kKindAuto under a walls object; kKindLines and/or kKindFrames under a
  // plain NURBS object whose cache carries such tags; kKindNone otherwise.
  std::int32_t ParamKindMask() const override;
  std::int32_t AcceptedParamKinds() const override;
  // The refresh's step: UpdateFromParent on the parent it found, with the
  // kinds read from that parent instead of looking it up again.
  bool UpdateParent(RefreshWraps& wraps) override;
  // Takes the walls' 2D model and renews the frames of the current kind;
  // true when frames or the source changed.
  bool UpdateFromParent(const WrapLink& parent) override;
  // The custom profiles from the children named after their parts; a part
  // whose child is gone falls back to the rectangle. True when a profile
  // changed or was dropped.
  bool UpdateFromChildren(const Container<WrapLink>& children) override;
  bool UsesChildren() const override;

  // The walls object's 2D model into the source when its stamp moved (the
  // walls' axis becomes the workplane, every derived frame is dropped);
  // false for anything but a live walls object.
  bool TakeWallsModel(Wrap<double>& walls);
  // Empties both parent copies and deletes every frames model.
  void ClearDerived();
  // ParamKindMask for the parent p, known live.
  static std::int32_t KindsUnder(Wrap<double>& p);
  // UpdateFromParent with the parent's kinds already known.
  bool TakeParent(const WrapLink& parent, std::int32_t mask);

  // The option blocks; null when a member holds something else.
  WindowsNurbsOpt* Options() const;
  AutoFrameLinesOpt* AutoOptions() const;
  ParamWinOpt* WinOptions() const;
  // The used workplane axis plane (0 to 5, 6 and 7 none).
  std::int32_t WorkplaneAxis() const;
  // The frames the current kind builds from; null when there are none.
  FramesNurbs* CurrentFrames() const;

  // In construction order: the caches take consecutive serial numbers.
  NurbsCache source;
  NurbsCache lineParent;
  NurbsCache frameParent;
  SObject<FramesNurbs> autoFrames;
  SObject<FramesNurbs> lineFrames;
  SObject<FramesNurbs> taggedFrames;
  // Outer, inner, glass, sill.
  NurbsCache profiles[4];

 private:
  void AddWindowsMember();
  // The default model of profile part into its cache, and a child named
  // after the part holding a copy, when the cache holds no model yet.
  void CreateCustomProfile(std::int32_t part);
  double WallThickness() const;

  Tag* windows = nullptr;
};
