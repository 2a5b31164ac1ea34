#pragma once
// The base of the sub-tools that show handle legs and buttons: the
// construction sub-tools and the selection sub-tool. It owns its button set,
// keeps a weak link on the leg under the cursor or being dragged (the hot
// handle), counts its refreshes, and answers the button handling by default.
// Every kind has "Fix" as its first member. Each concrete kind's
// constructor ends with BuildMembers (a base constructor cannot reach the
// kind's), which adds only the members still missing.
#include <cstdint>

#include "base/SSlave.h"
#include "cell/Tag.h"
#include "objects/Tool.h"
#include "scene/Buttons.h"
#include "scene/Wraps.h"
#include "tools/HndLeg.h"

class BTool : public Tool<double> {
  CELL_CLASS_NAMED(BTool, "BTool", Tool<double>::kClassId)
  // By id the registry makes a plain structured cell: the entry serves the
  // parent-chain tests only.
  static Cell* New() { return HCell::New(); }

  static constexpr std::int32_t kFix = 0;
  // Leg marker styles: every leg, the hot handle, a hot handle that snapped.
  static constexpr int kLegStyle = 3;
  static constexpr int kHotStyle = 7;
  static constexpr int kHotSnappedStyle = 11;

  BTool() = default;
  // The kind's parts go first (its own destructor), then the buttons and
  // the links here, then the structured base.
  ~BTool() override;

  // "Fix", an IntCell holding 0, when the tool has no members yet.
  void BuildMembers() override;
  // "Fix" back to 0 through editing access: the tag and the tool changed.
  void ResetDefaults() override;
  // A changed tool counts one more refresh, then clears as the base does.
  void ClearChangedRec() override;

  // Bit 0 with content: every enumerated leg in the leg style, then the hot
  // handle on top.
  void Draw(Vpt<double>& vpt, std::int32_t flags) override;
  // The next leg into leg, false after the last; state starts all zero and
  // is the caller's to keep; base raises the count when a kind forwards.
  virtual bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) = 0;
  std::int32_t OnMove(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnPress(Event<double>& event, Scene<double>& scene) override;
  // 2 after a button press, with every pressed and held flag lowered;
  // otherwise 0. The event is not read.
  std::int32_t OnRelease(Event<double>& event, Scene<double>& scene) override;
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;

  std::int32_t GetSerial() const { return serial; }
  Tag* FixTag() const { return fix; }
  std::int32_t GetFix() const;

  // The wraps the sub-tool works on: set by the selection tools when they
  // bind it; never stored.
  WrapsLink wraps;
  // The leg under the cursor or being dragged; the kinds set and empty it.
  HndLegLink hot;
  // Owned, with its groups and pressed flag; never stored.
  BarButtons buttons;

 private:
  std::int32_t serial = 0;
  Tag* fix = nullptr;
};
