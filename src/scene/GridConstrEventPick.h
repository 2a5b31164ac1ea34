#pragma once
// A grid node pick: the node of a constraint's grid nearest the cursor, its
// grid indices and step, and the pick it was crossed with when the grid
// crossing source met a curve there. The crossed pick is not owned: it lives
// in the same snap result, which outlives both.
#include <cstdint>

#include "base/Vec2.h"
#include "element/EventPick.h"

template <class T>
class Event;
template <class T>
class GridConstrEventPick;

// The kind word of a grid pick.
inline constexpr std::int32_t kGridPickKind = 0x100;

template <>
class GridConstrEventPick<double> : public EventPick {
 public:
  using EventPick::EventPick;

  // Every field, the crossed pick included, with a new self link.
  GridConstrEventPick* Clone() const override;
  // The crossed pick's answers; none without one.
  bool HasGeomPick() const override;
  WrapLink GetWrap() const override;
  NurbsLink GetNurbs() const override;
  GeomPick* GetGeomPick() const override;
  // Marker code 2 at the node, colour 11 highlighted, else 10; crossed, the
  // label "edg" 6 pixels above in white. Every mode draws.
  void Draw(Vpt<double>& vpt, int highlight) const override;

  // The node nearest the plane coordinates uv on the grid of step s over
  // plane (kind 0x100, direction the plane normal, the cursor distance of
  // the node in the event's view, depth as given); null when the step is
  // not positive and finite or an index leaves the int32 range.
  static GridConstrEventPick* AtNode(const Event<double>& event, const CSys<double>& plane,
                                     const Vec2<double>& uv, double step, double depth);

  std::int32_t i = 0;
  std::int32_t j = 0;
  double step = 0;
  // Not owned, or null.
  EventPick* crossed = nullptr;
};
