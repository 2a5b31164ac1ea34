#pragma once
// The transform tools' clone toggle: switches "CloneBool" and names what a
// clone is in the scene's edit mode ("Clone Obj" or "Clone Inst" by
// "CloneMode" in object mode, "Clone Elem", "Clone Edg", "Clone Pnt"; with
// no scene or in any other mode "Clone").
#include "scene/ButKinds.h"

class ModifyNTool;

template <class T>
class CloneBut;

template <>
class CloneBut<double> : public BoolBut<double> {
 public:
  // cloneMode: the tag of the tool's "CloneMode".
  CloneBut(ModifyNTool& tool, const BTagLink& cloneMode, std::int32_t x, std::int32_t y)
      : BoolBut("", x, y), tool(&tool), cloneMode(cloneMode) {}

  const char* Label() const override;

  // Not owned; outlives the button.
  ModifyNTool* tool;
  BTagLink cloneMode;
};
