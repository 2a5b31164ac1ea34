#pragma once
// A ruler pick: a pick on a curve segment, the angle ray or a projection
// line moved to a ruler mark. On a curve the marks divide the segment
// evenly by length (division mode) or lie at whole steps from one of its
// ends (distance mode, the end kept in the segment's flag word while the
// cursor moves along it); on the ray and the projection lines they lie at
// whole steps from the line's origin. The measured pick is not owned: the
// snap result that holds both keeps it alive longer.
#include <cstdint>

#include "base/DynamicArray.h"
#include "element/EventPick.h"

template <class T>
class Seg3;
class ProjEventPick;
class RayConstrEventPick;

// The ruler bit of a pick's kind, and the kind of a mark on the angle ray.
inline constexpr std::int32_t kRulerKind = 0x2000;
inline constexpr std::int32_t kRayRulerKind = 0x102000;
// The measuring-end bits of a segment's flag word.
inline constexpr std::int32_t kRulerFromStart = 0x400000;
inline constexpr std::int32_t kRulerFromEnd = 0x800000;

// The parameters of the division marks of seg: its start, the parameters at
// lengths L·k/divisions for k = 1 to divisions − 1, its end; false when
// storage runs out.
bool RulerDivisionParams(DynamicArray<double>& out, const Seg3<double>& seg,
                         std::int32_t divisions);

class RurEventPick : public EventPick {
 public:
  // Division mode on a curve pick: the position moves to the nearer mark
  // of the hit's interval (the later of two as near), only when the pick's
  // model lives, it hits an edge segment and divisions > 1.
  RurEventPick(const EventPick& inner, std::int32_t showLabel, std::int32_t divisions);
  RurEventPick(const RurEventPick&) = delete;
  RurEventPick& operator=(const RurEventPick&) = delete;
  ~RurEventPick() override;

  // Distance mode on the same curve pick, for a positive finite step.
  void InitDistance(std::int32_t showLabel, double step);
  // Whole steps from the ray's origin along its direction (kind 0x102000),
  // or from the projection point along the line's direction (label on).
  void InitOnRay(const RayConstrEventPick& ray, std::int32_t showLabel, double step);
  void InitOnProjLine(const ProjEventPick& line, double step);

  RurEventPick* Clone() const override;
  bool HasGeomPick() const override { return inner != nullptr && inner->HasGeomPick(); }
  WrapLink GetWrap() const override { return inner != nullptr ? inner->GetWrap() : WrapLink(); }
  NurbsLink GetNurbs() const override { return inner != nullptr ? inner->GetNurbs() : NurbsLink(); }
  GeomPick* GetGeomPick() const override {
    return inner != nullptr ? inner->GetGeomPick() : nullptr;
  }
  // Colour 11 as the winner, 10 otherwise; labels "rul" with the mark
  // number or the distance when showLabel is set. A curve mark draws only
  // as the winner; a ray mark only when it lies off the ray's origin.
  void Draw(Vpt<double>& vpt, int mode) const override;

  const EventPick* inner;
  std::int32_t showLabel = 0;
  std::int32_t divisions = 0;
  DynamicArray<double> marks;
  std::int32_t markIndex = -1;
  double step = 0;
  double distance = 0;
  // Owned: the segment from the measuring end to the mark, or null.
  Seg3<double>* piece = nullptr;
  // -1 not measured, 0 from the segment's start, 1 from its end.
  std::int32_t fromEnd = -1;

 private:
  enum class On { kCurve, kRay, kProjLine };
  RurEventPick(const EventPick& inner, On on);
  // The measured segment and the hit parameter; null unless the model
  // lives and the hit is on an edge with a parameter.
  Seg3<double>* HitSegment(double& t) const;
  // Whole steps of the line o + e·d nearest the position.
  void StepAlong(const Vec3<double>& o, const Vec3<double>& d);
  void DrawCurve(Vpt<double>& vpt) const;
  void DrawLabel(Vpt<double>& vpt, const char* number) const;

  On on = On::kCurve;
};
