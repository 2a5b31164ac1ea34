/*
 * Answers a view's camera and conversion queries from its projection and turns drawing calls into
 * records in the context's drawing log. Those records go under the slot the constructor obtained
 * for the view's name, and are made only while that log is on. The space switches set a flag that
 * later textures carry with them. Refused input is reported through the context's own log and
 * changes nothing else.
 */
#include "ViewNode.h"

#include "BitmapImpl.h"
#include "HostContext.h"
#include "cinema/HostIds.h"
#include "cinema/ParamValue.h"
#include "headless/HostText.h"

namespace headless {

namespace {

std::string Point3(const maxon::HVec3& p) {
  return "(" + FormatFixed3(p.x) + " " + FormatFixed3(p.y) + " " + FormatFixed3(p.z) + ")";
}

std::string MatrixText(const maxon::HMatrix& m) {
  return Point3(m.off) + " " + Point3(m.v1) + " " + Point3(m.v2) + " " + Point3(m.v3);
}

}  // namespace

// The slot is looked up through this->name because the parameter of the same name has been moved
// from by then. This relies on the header declaring drawLog and name before drawSlot, since
// members are initialised in declaration order.
ViewNode::ViewNode(HostContext& context, std::string name, std::int32_t projectionType,
                   std::int32_t index)
    : context(context),
      drawLog(context.drawLog),
      name(std::move(name)),
      index(index),
      drawSlot(drawLog.Slot(this->name)) {
  projection.projection = projectionType;
  projection.camera = DefaultCamera(projectionType);
}

// A refused camera leaves the previous one in place. ScreenToWorld sums along the axes to undo
// WorldToScreen's dot products, which works only for an orthonormal matrix.
void ViewNode::SetMg(const maxon::HMatrix& camera) {
  // The conversions need unit axes at right angles.
  if (!IsOrthonormal(camera)) {
    context.Log("view " + Quote(name) + " camera refused");
    return;
  }
  projection.camera = camera;
  context.Log("view " + Quote(name) + " camera " + MatrixText(camera));
}

// A null pointer skips that edge. Right and bottom are the sizes themselves, one past the last
// pixel: an 800 by 600 frame gives 0, 0, 800, 600.
void ViewNode::GetFrame(std::int32_t* left, std::int32_t* top, std::int32_t* right,
                        std::int32_t* bottom) const {
  if (left) *left = 0;
  if (top) *top = 0;
  if (right) *right = projection.width;
  if (bottom) *bottom = projection.height;
}

// For an id other than the host-draw one, out stays untouched.
bool ViewNode::GetParameter(const cinema::ElemId& id, cinema::ParamValue& out) const {
  if (id.First() != cinema::kViewParamHostDraw) return false;
  out = cinema::ParamValue::Int32(hostDraw);
  return true;
}

bool ViewNode::GetHostValues(std::int64_t* a, std::int64_t* b) const {
  // Fixed per view.
  if (a) *a = 1000 + index;
  // The view with index 2 answers 1002 and 2002.
  if (b) *b = 2000 + index;
  return true;
}

void ViewNode::SetWorkingPlane(const maxon::HMatrix& m) {
  hasPlane = true;
  plane = m;
  context.Log("view " + Quote(name) + " working plane " + MatrixText(m));
}

maxon::HVec3 ViewNode::ScreenToWorld(const maxon::HVec3& screen) const {
  return projection.ScreenToWorld(screen);
}

maxon::HVec3 ViewNode::WorldToScreen(const maxon::HVec3& world) const {
  return projection.WorldToScreen(world);
}

double ViewNode::PixelsPerUnit(const maxon::HVec3& world) const {
  return projection.PixelsPerUnit(world);
}

void ViewNode::Draw(const std::string& text) {
  drawLog.AddText(drawSlot, text);
}

// The colour is stored unclamped; Channel limits it when the picture is drawn.
void ViewNode::SetPen(const maxon::HVec3& colour, std::int32_t flags) {
  if (!Logging()) return;
  DrawRecord& r = Record(DrawKind::kPen);
  r.values[0] = colour.x;
  r.values[1] = colour.y;
  r.values[2] = colour.z;
  r.ints[0] = flags;
}

bool ViewNode::ClipLine2D(maxon::HVec3* a, maxon::HVec3* b) const {
  // Clip dereferences both ends, so the null tests must come first.
  return a && b && projection.Clip(a, b);
}

void ViewNode::DrawLine2D(const maxon::HVec3& a, const maxon::HVec3& b) {
  if (!Logging()) return;
  DrawRecord& r = Record(DrawKind::kLine);
  r.values[0] = a.x;
  r.values[1] = a.y;
  r.values[2] = b.x;
  r.values[3] = b.y;
}

// The size is checked before the log state, so a refusal is reported even while drawing is not
// logged.
void ViewNode::DrawMarker2D(const maxon::HVec3& at, std::int32_t size) {
  if (size < 0 || size > 3) {
    context.Log("view " + Quote(name) + " marker size " + std::to_string(size) + " refused");
    return;
  }
  if (!Logging()) return;
  DrawRecord& r = Record(DrawKind::kMarker);
  r.values[0] = at.x;
  r.values[1] = at.y;
  r.ints[0] = size;
}

void ViewNode::DrawTexture(const cinema::HostBitmap* bitmap, const maxon::HVec3* points,
                           const maxon::HVec3* colours, const maxon::HVec3* normals,
                           const maxon::HVec3* uvw, std::int32_t count, std::int32_t alphaMode,
                           std::int32_t flags) {
  if (!bitmap || !points || !uvw || (count != 3 && count != 4)) {
    context.Log("view " + Quote(name) + " texture refused");
    return;
  }
  if (!Logging()) return;
  const auto* b = static_cast<const BitmapImpl*>(bitmap);
  DrawQuad q;
  q.world = worldSpace;
  q.count = static_cast<std::uint8_t>(count);
  // Bit 0 tells that colours were given, bit 1 normals, so both make 3; their values are not
  // recorded.
  q.extras = static_cast<std::uint8_t>((colours ? 1 : 0) | (normals ? 2 : 0));
  q.serial = b->Serial();
  q.width = b->GetWidth();
  q.height = b->GetHeight();
  q.alpha = alphaMode;
  q.flags = flags;
  // The count was checked to be 3 or 4 above, which bounds the writes into the quad's arrays.
  for (std::int32_t i = 0; i < count; ++i) {
    q.points[i] = points[i];
    q.uv[i][0] = uvw[i].x;
    q.uv[i][1] = uvw[i].y;
  }
  drawLog.AddQuad(drawSlot, q, *b);
}

void ViewNode::SetWorldSpace() {
  // The flag changes even with the log off, so that a texture drawn after it is switched on still
  // bears the right space.
  worldSpace = true;
  if (Logging()) Record(DrawKind::kWorldSpace);
}

void ViewNode::SetScreenSpace() {
  worldSpace = false;
  if (Logging()) Record(DrawKind::kScreenSpace);
}

void ViewNode::Prepare() {
  if (Logging()) Record(DrawKind::kPrepare);
}

// The result is true whether or not the message is logged, so a caller behaves the same either
// way.
bool ViewNode::SendMessage(std::int32_t id, void*) {
  if (!Logging()) return true;
  Record(DrawKind::kMessage).ints[0] = id;
  return true;
}

std::string ViewNode::Text(bool active) const {
  const ViewProjection& p = projection;
  std::string out = "view " + Quote(name) + " projection " + std::to_string(p.projection) +
                    " size " + std::to_string(p.width) + " " + std::to_string(p.height) +
                    " camera " + MatrixText(p.camera);
  out += p.IsPerspective() ? " focal " + FormatReal(p.focal) : " zoom " + FormatReal(p.zoom);
  if (hasPlane) out += " plane " + MatrixText(plane);
  if (hostDraw != 0) out += " host-draw " + std::to_string(hostDraw);
  if (active) out += " active";
  return out;
}

}  // namespace headless
