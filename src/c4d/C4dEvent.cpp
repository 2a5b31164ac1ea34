#include "c4d/C4dEvent.h"

#include "c4d/HostVec.h"
#include "cinema/View.h"
#include "scene/DrawBoxEdges.h"

namespace cinema {

namespace {

// The depth of the cursor's far world point: any depth past the near one
// gives the ray's direction.
constexpr double kFarDepth = 1000;
// The debug rays' length in pixels.
constexpr double kDebugRayPixels = 1000000;
// The debug frame's axis length in pixels.
constexpr int kDebugFramePixels = 50;

}  // namespace

void C4dEvent::Set(const Vec3<double>& screen, std::int32_t hostBits, std::int32_t eventType,
                   std::int32_t mode, Document* /*document*/, View* view, Viewport& vpt) {
  Vec3<double> p0{0, 0, 0}, p1{0, 0, 0};
  if (view != nullptr) {
    p0 = FromHost(view->ScreenToWorld({screen.x, screen.y, 0}));
    p1 = FromHost(view->ScreenToWorld({screen.x, screen.y, kFarDepth}));
  }
  Fill(screen.x, screen.y, hostBits, eventType, mode, vpt, p0, p1);
  lastType = type;
}

void C4dEvent::DrawDebug(Vpt<double>& vpt) {
  const double reach = vpt.GetPixelSize() * kDebugRayPixels;
  vpt.DrawPoint3D(ray.origin, 4, 7);
  vpt.DrawLine3D(ray.origin, ray.origin + ray.direction * reach, 7);
  const Viewport* own = viewport.Get();
  if (own == nullptr) return;
  const Vec3<double> eye = own->GetEyePoint();
  vpt.DrawPoint3D(eye, 3, 8);
  vpt.DrawLine3D(eye, eye + own->GetViewDir() * reach, 8);
  DrawBoxEdges(vpt, own->GetViewPlane(), 6, 4, kDebugFramePixels);
}

}  // namespace cinema
