#pragma once
// A draggable handle of a sub-tool: a point of a shape being drawn, or a
// number (a length, an angle) that a horizontal drag changes. The sub-tool
// owns its legs and hands them out through NextPick; everyone else holds weak
// links from the leg's own master. Picking takes the highest-ranked leg in
// the grip radius, else the nearest eligible one.
#include <array>
#include <cmath>
#include <cstdint>

#include "base/SMaster.h"
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "cell/Tag.h"
#include "element/Event.h"
#include "geom/Vpt.h"
#include "scene/Hnd.h"

class BEvent;
class BTool;
class BUcs;
class ValType;

class HndLeg;
using HndLegLink = SSlave<HndLeg>;
using TagLink = SSlave<Tag, Cell>;
// The state a NextPick enumeration carries from call to call; all zero at
// the start.
using PickState = std::array<std::int32_t, 3>;

// Two handle positions, or two pick distances, count as the same when they
// differ by less than 1e-5 held in single precision, as the host keeps it.
inline constexpr double kSameHandleTol = static_cast<double>(1e-5f);
// Whether two handle positions are one, axis by axis.
inline bool SameHandlePos(const Vec3<double>& a, const Vec3<double>& b) {
  return std::fabs(a.x - b.x) < kSameHandleTol && std::fabs(a.y - b.y) < kSameHandleTol &&
         std::fabs(a.z - b.z) < kSameHandleTol;
}
// Whether a position holds only finite numbers: nothing else goes into a
// handle.
inline bool FinitePos(const Vec3<double>& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
// A drag increment smaller than this (in the value's own unit) changes
// nothing: the cursor has not really moved.
inline constexpr double kNoIncrement = 1e-10;
// Precisions of the value drag and label, as read from the snapping options,
// are held to what a double can show.
inline constexpr std::int32_t kMaxPrecision = 15;
// The longest fixed-point text of a double at the largest precision: sign,
// 309 integer digits, the point and 15 decimals.
inline constexpr int kMaxFixedDoubleChars = 326;
// Pixel sizes of the label offsets.
inline constexpr int kDistanceLabelRight = 30;
inline constexpr int kAngleLabelAbove = 10;
// The leg marker's size code.
inline constexpr int kLegMarker = 3;

class HndLeg : public Hnd<double> {
 public:
  HndLeg() = default;
  explicit HndLeg(const Vec3<double>& at) : position(at), basePosition(at) {}
  // Weak links read empty first, then the value links go.
  ~HndLeg() override;

  void Reset() override;
  Vec3<double> GetPos() const override { return position; }
  virtual SMaster<HndLeg>& GetPickLink() { return selfMaster; }
  virtual const SMaster<HndLeg>& GetPickLink() const { return selfMaster; }
  // A point leg: the Z axis of its plane; another: the normal of the pick
  // the last snap landed on; zero without one.
  virtual Vec3<double> Normal() const;
  // By the plane relation: 1 face-on, 0 edge-on, 2 otherwise.
  virtual bool IsHidden(std::int32_t) const { return visible == 0; }
  virtual bool SkipNearest(std::int32_t) const { return true; }
  virtual bool FollowsValue() const { return false; }
  virtual bool IsOrigin() const { return false; }
  // The leg marker in the style (a palette index) when shown; whether it
  // drew.
  virtual bool Draw(Vpt<double>& vpt, int style);
  virtual void StartDrag();
  // Shown again, at the event's snapped point; an axis view moves only the
  // two coordinates across the view axis.
  virtual void DragTo(BEvent& event);
  // The linked number from the horizontal cursor travel since the press;
  // whether it was written.
  virtual bool DragValue(Event<double>& event);

  // The leg to take under the cursor, empty when the tool has none: the
  // first pass, else the second. Nothing without a viewport.
  static HndLegLink Pick(BTool& tool, Event<double>& event, const BUcs& plane);
  // The highest priority within the grip radius; of equal priorities the
  // first enumerated.
  static HndLegLink PickInRadius(BTool& tool, Event<double>& event, std::int32_t relation);
  // The nearest eligible leg, however far; near-ties go to the higher
  // priority.
  static HndLegLink PickNearest(BTool& tool, Event<double>& event, std::int32_t relation,
                                const BUcs& plane);
  // v held by the leg's "Range": 1 not below 0, 2 not above 0, 3 within
  // [minValue, maxValue]; unchanged without a value type or for -1 and 0.
  static double ClampToRange(const HndLeg& leg, double v);
  // The label of the linked number: a distance without sign to the right,
  // an angle in degrees above.
  static void DrawValue(const HndLeg& leg, Vpt<double>& vpt);
  // 1, 2 or 5 times a power of ten near x; 0 for x not positive and finite.
  static double NiceStep(double x);

  // The linked number now; false without a live link or a number in it.
  bool GetValue(double& out) const;
  // Writes v through editing access (marking it changed); false without one.
  bool SetValue(double v) const;
  // The value type cell, null without a live link to one.
  const ValType* GetValType() const;

  std::uint8_t suppressed = 0;
  Vec3<double> position{0, 0, 0};
  Vec3<double> basePosition{0, 0, 0};
  TagLink valueLink;
  double startValue = 0;
  TagLink valueTypeLink;
  double minValue = -1.7976931348623157e308;
  double maxValue = 1.7976931348623157e308;

 private:
  SMaster<HndLeg> selfMaster{SelfOwned, this};
};
