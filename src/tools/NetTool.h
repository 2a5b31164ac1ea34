#pragma once
// The chain drawing sub-tool: points placed one press at a time on the
// working plane, inserted where the cursor meets the chain, dragged,
// deleted, closed and reopened, with typed length and angle of the last
// segment, four end-tangent handles and a wall-thickness handle. The points
// live in "Points" in plane coordinates; the line tool builds its curve from
// BuildCurve.
//
// The pick curve is rebuilt after every change; for curves through the
// points it keeps the chord parameters it was built with, so that a pick on
// it maps back to the chain span it lies in.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "element/CurveHelpers.h"
#include "tools/CsTool.h"

class ContNetPnt;
class NetPnt;
class NurbsCurve;
class Viewport;

class NetTool : public CsTool {
  CELL_CLASS_NAMED(NetTool, "NetTool", CsTool::kClassId)
  static Cell* New() { return new NetTool; }

  // Member positions after the base's.
  static constexpr std::int32_t kUcsChain = CsTool::kMemberCount;
  static constexpr std::int32_t kLineType = kUcsChain + 1;
  static constexpr std::int32_t kSmoothEnds = kUcsChain + 2;
  static constexpr std::int32_t kLocked = kUcsChain + 3;
  static constexpr std::int32_t kStart = kUcsChain + 4;
  static constexpr std::int32_t kEnd = kUcsChain + 5;
  static constexpr std::int32_t kTangent = kUcsChain + 6;
  static constexpr std::int32_t kDist = kUcsChain + 7;
  static constexpr std::int32_t kAngle = kUcsChain + 8;
  static constexpr std::int32_t kPoints = kUcsChain + 9;
  static constexpr std::int32_t kToolValType = kUcsChain + 10;
  static constexpr std::int32_t kRadius = kUcsChain + 11;
  static constexpr std::int32_t kNetMemberCount = kUcsChain + 12;
  // Tangent handles, in order.
  static constexpr std::int32_t kStartPlus = 0;
  static constexpr std::int32_t kStartMinus = 1;
  static constexpr std::int32_t kEndPlus = 2;
  static constexpr std::int32_t kEndMinus = 3;
  static constexpr std::int32_t kTangentCount = 4;
  // Two plane positions this close in every coordinate are the same point.
  static constexpr double kSamePos = 1e-10;
  // The thickness handle's flags.
  static constexpr std::int32_t kThickFlags = 1024;
  // Overlay colours and sizes.
  static constexpr int kInsertMarkColour = 7;
  static constexpr int kInsertMarkSize = 2;
  static constexpr int kSegmentColour = 2;
  static constexpr int kAngleColour = 3;
  static constexpr int kNumberPixels = 10;
  static constexpr unsigned kSegmentDash = 5;
  // A tangent handle's offset from its end: this share of the end chord.
  static constexpr double kTangentShare = 0.3;
  // Results.
  static constexpr std::int32_t kDragTaken = 8;

  NetTool();
  ~NetTool() override;

  void BuildMembers() override;
  // "Radius", "Angle", "Dist" 0, "Tangent" 0, "End", "Start" 1, "Locked",
  // "UcsChain" 0, the value type's and the list's own reset (the points
  // stay); then the base's. "Dist" and "Angle" are written plainly, so that
  // a reset never moves the last point.
  void ResetDefaults() override;
  // The change hook: typed values, chain update, written back length and
  // angle, handles and the pick curve; then the base's.
  void ClearChangedRec() override;
  // NetTool_DeleteLast deletes, NetTool_Close closes; nothing else.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Adopts a recognised polyline or control-point curve.
  bool Activate(const SSlave<BasePattern<double>>& pattern) override;
  // Empty again: points, handles, pick curve and pending insertion gone.
  void Deactivate() override;
  bool IsConstruction() const override { return GetInt(kUcsChain) != 0; }
  // The thickness slot, the tangent handles, the point handles, then the
  // base's.
  bool NextPick(HndLegLink& leg, PickState& state, std::int32_t base) override;
  std::int32_t OnMove(Event<double>& event, Scene<double>& scene) override;
  // Always 8. While a button press lasts only the buttons see the drag.
  std::int32_t OnDrag(Event<double>& event, Scene<double>& scene) override;
  void ShiftOrigin(const Vec2<double>& offset) override;
  bool HasStart() const override;
  HndLeg* GetStartHandle() const override;
  void OnSnapEvent(BEvent& event, BScene& scene) override;
  void PickHandle(BEvent& event, BScene& scene) override;

  // --- what the line tool calls
  // The "LCK" toggle bound to "Locked" in the tool's button row; then
  // Deactivate.
  void AddLockButton();
  // With content, 3 or more points and open: closed.
  void Close();
  void ToggleClose();
  // The point of the active handle, else the last one.
  void DeletePoint();
  void SetLastLength(double length);
  void SetLastAngle(double angle);
  // 0 to pi at the second-to-last point in the plane; -1 for a segment of
  // no length there.
  double GetLastAngle() const;
  // The world points (exact repeats skipped), the values their handles
  // edit and the two end tangents; false, nothing appended, below 2
  // distinct points or without content.
  bool BuildCurve(CurvePoints& points, DynamicArray<double>* values,
                  CurvePoints* tangents) const;
  void DrawDims(Viewport& vpt, bool modifier, bool showDist, bool showAngles, bool showAll,
                bool showNumbers, bool showSegments);
  void DrawPreview(Vpt<double>& vpt, std::int32_t lineType, int degree, bool smoothEnds,
                   int colour, bool segmented);

  // --- the chain
  // Inserts at the pending insertion or appends; the index it ended at.
  std::int32_t AddPoint(const Vec3<double>& world);
  void UpdateChain();
  bool EndsCoincide() const;
  void FindInsertPosition(Event<double>& event);
  void MoveActivePoint(const Vec3<double>& world);
  std::int32_t ActivePointIndex() const;
  double LastSegmentLength() const;

  ContNetPnt& Points() const;
  std::int32_t PointCount() const;
  NetPnt* Point(std::int32_t i) const;
  // The linked "LineType" and "SmoothEnds", else the store's "Line" block.
  std::int32_t GetLineType() const;
  bool GetSmoothEnds() const;
  std::int32_t GetInt(std::int32_t member) const;
  double GetNumber(std::int32_t member) const;
  bool HasPending() const { return pending.Get() != nullptr; }
  std::int32_t PendingIndex() const;
  const NurbsCurve* GetPickCurve() const { return pickCurve.Get(); }
  const DynamicArray<double>& PickParams() const { return pickParams; }
  CsHnd* GetThicknessHandle() const { return thickHandle.Get(); }
  CsHnd* GetTangentHandle(std::int32_t i) const;
  bool HasTangentHandles() const { return tangents.GetCount() == kTangentCount; }

  // Weak links whose enabled flags the chain keeps: "LCK"; the two span
  // buttons and the open-chain and momentary buttons the owner fills.
  ButLink lockButton;
  ButLink spanButtons[2];
  ButLink openButton;
  ButLink momentaryButton;

 private:
  struct Insertion {
    std::int32_t index;
    Vec3<double> at;
  };

  void UpdateThicknessHandle();
  void UpdateTangentHandles();
  void UpdatePickCurve();
  // The curve the commit would build, or null.
  NurbsCurve* BuildPreviewCurve(std::int32_t lineType, int degree, bool smoothEnds) const;
  // The chain index to insert at for a pick at parameter t of the pick
  // curve, or for a picked polyline segment.
  std::int32_t InsertIndexAt(double t) const;
  std::int32_t InsertIndexAfterSpan(std::int32_t span) const;
  void SetInt(std::int32_t member, std::int32_t v, bool edited);
  void SetNumber(std::int32_t member, double v, bool edited);
  // Point k's constraint by its place in the chain.
  void ConstrainPoint(std::int32_t k, bool closed);
  void ShowPointHandles(bool shown);
  HndLeg* HandleOf(std::int32_t i) const;
  HndLegLink LinkOf(std::int32_t i) const;
  // The unit direction of the first segment and its normal on the plane.
  bool FirstSegmentFrame(Vec3<double>& d, Vec3<double>& n) const;
  bool UsesConstraints() const;

  Tag* ucsChain = nullptr;
  BTag* lineType = nullptr;
  BTag* smoothEnds = nullptr;
  Tag* locked = nullptr;
  Tag* start = nullptr;
  Tag* end = nullptr;
  Tag* tangent = nullptr;
  Tag* dist = nullptr;
  Tag* angle = nullptr;
  Tag* points = nullptr;
  Tag* toolValType = nullptr;
  Tag* radius = nullptr;
  Container<CsHnd> tangents;
  SObject<CsHnd> thickHandle;
  SObject<NurbsCurve> pickCurve;
  SObject<Insertion> pending;
  // The chord parameters the pick curve was built on (line type 2), and
  // the chain index of every point BuildCurve collected.
  DynamicArray<double> pickParams;
  DynamicArray<std::int32_t> pickChainIndex;
  bool pickSmoothed = false;
};
