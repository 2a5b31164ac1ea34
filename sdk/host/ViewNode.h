#pragma once
// A view of a host document. Drawing calls go to the drawing log under the
// view's name.
#include <cstdint>
#include <string>

#include "DrawLog.h"
#include "ViewProjection.h"
#include "cinema/View.h"

namespace headless {

class HostContext;

class ViewNode final : public cinema::View {
 public:
  ViewNode(HostContext& context, std::string name, std::int32_t projection, std::int32_t index);

  maxon::HMatrix GetMg() const override { return projection.camera; }
  void SetMg(const maxon::HMatrix& camera) override;
  std::int32_t GetProjection() const override { return projection.projection; }
  void GetFrame(std::int32_t* left, std::int32_t* top, std::int32_t* right,
                std::int32_t* bottom) const override;
  bool GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) const override;
  bool GetHostValues(std::int64_t* a, std::int64_t* b) const override;
  void SetWorkingPlane(const maxon::HMatrix& plane) override;

  maxon::HVec3 ScreenToWorld(const maxon::HVec3& screen) const override;
  maxon::HVec3 WorldToScreen(const maxon::HVec3& world) const override;
  double PixelSize(double depth) const override { return projection.PixelSize(depth); }
  double PixelsPerUnit(const maxon::HVec3& world) const override;
  bool IsVisible(double x, double y) const override { return projection.IsVisible(x, y); }

  void SetPen(const maxon::HVec3& colour, std::int32_t flags) override;
  bool ClipLine2D(maxon::HVec3* a, maxon::HVec3* b) const override;
  void DrawLine2D(const maxon::HVec3& a, const maxon::HVec3& b) override;
  void DrawMarker2D(const maxon::HVec3& at, std::int32_t size) override;
  void DrawTexture(const cinema::HostBitmap* bitmap, const maxon::HVec3* points,
                   const maxon::HVec3* colours, const maxon::HVec3* normals,
                   const maxon::HVec3* uvw, std::int32_t count, std::int32_t alphaMode,
                   std::int32_t flags) override;
  void SetWorldSpace() override;
  void SetScreenSpace() override;
  void Prepare() override;
  bool SendMessage(std::int32_t id, void* data) override;

  // One line for print views.
  std::string Text(bool active) const;
  // A line of the drawing log, when it is on.
  void Draw(const std::string& text);
  // A new record in the view's drawing log; only while Logging.
  DrawRecord& Record(DrawKind kind) { return drawLog.Add(drawSlot, kind); }
  bool Logging() const { return drawLog.IsOn(); }
  // The view's first record of a new pass.
  void BeginPass() { drawLog.BeginPass(drawSlot); }

  HostContext& context;
  DrawLog& drawLog;  // the context's
  const std::string name;
  const std::int32_t index;
  const std::uint32_t drawSlot;  // in the context's drawing log
  ViewProjection projection;
  bool worldSpace = false;
  bool hasPlane = false;
  std::int32_t hostDraw = 0;
  maxon::HMatrix plane;
};

}  // namespace headless
