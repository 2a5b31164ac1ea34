#pragma once
// The option block of the freeze operation: "Mode" (0 drop the linear
// surfaces and list the frozen elements, 1 carry them over), "Div" (the
// detail), "Angle" (stored, not read by freezing), "ShowIso" (draw the
// source's iso lines). The freeze operation reads the members by position.
#include <cstdint>

#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"

class FreezeOpt : public HCell {
  CELL_CLASS(FreezeOpt, HCell)
  static Cell* New() { return new FreezeOpt; }
  static constexpr double kSinceVersion = 2020.0;
  // Ten degrees, in radians.
  static constexpr double kDefaultAngle = 0.17453292519943295;
  static constexpr std::int32_t kDefaultDiv = 8;
  static constexpr std::int32_t kMemberCount = 4;

  FreezeOpt() { BuildMembers(); }

  double SinceVersion() const override { return kSinceVersion; }
  void BuildMembers() override;
  void ResetDefaults() override;
  // "Mode", "Div", "Angle", "ShowIso", in this order, with their defaults.
  void AddMembers();

  // The member values by position; the defaults when a member is missing.
  std::int32_t GetMode() const;
  std::int32_t GetDiv() const;
  double GetAngle() const;
  std::int32_t GetShowIso() const;
  void SetMode(std::int32_t v);
  void SetDiv(std::int32_t v);
  void SetShowIso(std::int32_t v);

  Tag* mode = nullptr;
  Tag* div = nullptr;
  Tag* angle = nullptr;
  Tag* showIso = nullptr;
};
