#pragma once
// The host-independent input event: the ray through the cursor, the cursor's
// screen and view-plane positions, the region a selection drag sweeps
// (rectangle and lasso, bounded both on the view plane and in the world),
// and the weak link on the viewport of the last fill. The host event fills
// it from host input and then calls UpdateSelectRegion, before any tool sees
// it; tests fill it the same way. The scene's focus owns it.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "element/Event.h"
#include "element/ScreenPick.h"
#include "geom/Box3.h"
#include "scene/Viewport.h"

// The world length of one pixel, and the pixel tolerance, while the event has
// no live viewport: the values of a view 6300 pixels per unit wide.
inline constexpr double kDeadPixelSize = 1.0 / 6300;
inline constexpr double kDeadPixelTolerance = 1.0 / 630000;
// How far a view plane's Z may be from an axis and still name that axis
// view: the single-precision 1e-5 the host's own view check uses.
inline constexpr double kAxisViewSlack = static_cast<double>(1e-5f);
// The lasso's storage is made, and grows, this many points at a time.
inline constexpr std::int32_t kLassoStep = 1024;

using ViewportLink = SSlave<Viewport, Vpt<double>>;

// TestBox with what it reads of the event taken once: the view's two plane
// components, the select mode, the cursor and the region box. A pass over
// many boxes asks Hits, or HitsOn with the components as constants, for
// each; the answers are TestBox's, bit for bit.
struct AxisBoxTest {
  // World components compared: the view tables' in the axis views, x twice
  // in every other view.
  int i = 0, j = 0;
  // A region select mode: the box overlapping the region box; else the
  // cursor within the box widened by tol.
  bool region = false;
  // A region mode without a valid region box: no box hits.
  bool none = false;
  // The ray origin's components i and j, and the tolerance.
  double u = 0, v = 0, tol = 0;
  // The region box along i and along j.
  double uLo = 0, uHi = 0, vLo = 0, vHi = 0;

  template <int I, int J>
  bool HitsOn(const Box3<double>& b) const {
    if (none) return false;
    const double bi0 = Coord<I>(b.min), bi1 = Coord<I>(b.max);
    const double bj0 = Coord<J>(b.min), bj1 = Coord<J>(b.max);
    if (region) return bi0 <= uHi && uLo <= bi1 && bj0 <= vHi && vLo <= bj1;
    return u >= bi0 - tol && u <= bi1 + tol && v >= bj0 - tol && v <= bj1 + tol;
  }
  // f.template operator()<i, j>(): a pass over many boxes with the
  // components as constants.
  template <class F>
  decltype(auto) OnAxes(F&& f) const {
    switch (i * 3 + j) {
      case 0: return f.template operator()<0, 0>();
      case 1: return f.template operator()<0, 1>();
      case 2: return f.template operator()<0, 2>();
      case 3: return f.template operator()<1, 0>();
      case 4: return f.template operator()<1, 1>();
      case 5: return f.template operator()<1, 2>();
      case 6: return f.template operator()<2, 0>();
      case 7: return f.template operator()<2, 1>();
      default: return f.template operator()<2, 2>();
    }
  }

  bool Hits(const Box3<double>& b) const {
    return OnAxes([&]<int I, int J>() { return HitsOn<I, J>(b); });
  }

  template <int A>
  static double Coord(const Vec3<double>& p) {
    static_assert(A >= 0 && A <= 2);
    if constexpr (A == 0) return p.x;
    if constexpr (A == 1) return p.y;
    return p.z;
  }
};

// The grid and ruler step for a world length l: 1, 2 or 5 times the power
// of ten at or below l (l over that power below 1.5, below 3.5, else); 0
// when l is not positive and finite.
double OneTwoFiveStep(double l);

class BEvent;

// TestBubble with what it reads of the event taken once: the select mode,
// the region rectangle widened by tol and the view plane, or the ray and the
// view. Its answers are TestBubble's, bit for bit, while the event stays as
// it was.
struct BubbleTest {
  bool Hits(const Bubble3<double>& sphere, const Box3<double>& box) const;

  const BEvent* event = nullptr;
  bool region = false;
  // A region mode without a valid rectangle or a viewport: nothing hits.
  bool none = false;
  double tol = 0;
  // The widened rectangle and the view plane (region modes).
  double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
  CSys<double> frame;
  // The squared length of the ray direction, and the view the sphere
  // point nearest the ray is projected in (point mode).
  double dd = 0;
  PickView view;
};

class BEvent : public Event<double> {
 public:
  BEvent() = default;
  // The rays, the optional records, the lasso, the viewport link and the
  // self link go before the base's snap result and constraint.
  ~BEvent() override;

  double SnapRadius() const override;
  double SelectRadius() const override;
  // "GridFixDist" in fixed mode; otherwise "GridAutoPix" pixels at the
  // viewport's scale where the camera ray meets the plane, to 1, 2 or 5
  // times a power of ten. 0 when the scale is not positive and finite.
  double GridStep(const CSys<double>& plane) const override;
  // Halves go away from zero; nothing with "Grid" off or a step of 0.
  void SnapToGrid(double& value, const CSys<double>& plane) const override;
  bool HasViewport() const override { return viewport.Get() != nullptr; }
  // The same view type.
  bool IsSameView(const Vpt<double>& vpt) const override;
  bool IsShift() const override { return (qualifiers & 1) != 0; }
  bool IsCtrl() const override { return (qualifiers & 2) != 0; }
  bool TestBubble(const Bubble3<double>& sphere, const Box3<double>& box,
                  double tol) const override;
  bool TestBox(const Box3<double>& box, double tol) const override;
  // TestBubble's test for tolerance tol, read once for many items.
  BubbleTest SphereTest(double tol) const;
  // TestBox's test for tolerance tol, read once for many boxes.
  AxisBoxTest BoxTest(double tol) const;
  bool TestBox2(const Box2<double>& rect, double tol) const override;
  // The snap result as the base draws it, then, during a region drag in
  // the same view, the rectangle or the lasso on vpt's view plane.
  void Draw(Vpt<double>& vpt) override;
  std::int32_t Reserved() const override { return 0; }
  // Null once the viewport is gone.
  Vpt<double>* GetViewport() const override { return viewport.Get(); }
  // Zero, the world frame and the dead-link values without a viewport.
  Vec3<double> GetEyePos() const override;
  BRay3<double> GetCameraRay() const override;
  CSys<double> GetViewFrame() const override;
  double GetPixelSize() const override;
  double GetPixelTolerance() const override;
  Vec2<std::int32_t> GetScreenPos() const override { return screenPos; }
  Vec2<double> GetPlanePos() const override { return planePos; }
  Box2<double> GetRegionRect() const override { return regionRect; }
  const DynamicArray<Vec2<double>>& GetLassoPoints() const override { return lasso; }
  BRay3<double> GetPickRay() const override { return ray; }
  Box3<double> GetRegionBox() const override { return regionBox; }
  Vec2<double> GetPressPos() const override { return pressPos; }
  BRay3<double> GetPressRay() const override { return pressRay; }
  virtual SMaster<BEvent>* GetMaster() { return &master; }
  virtual const SMaster<BEvent>* GetMaster() const { return &master; }

  // Fills the event from one host input, all but the host's conversions:
  // the cursor (x, y) in view pixels, the host qualifier bits (1 Shift, 2
  // Control, 4 Alt), the event type and select mode, the viewport adapter
  // (linked unless it is already), and p0 and p1, the host view's world
  // points under the cursor at depths 0 and 1000. Ends with
  // UpdateSelectRegion.
  void Fill(double x, double y, std::int32_t hostBits, std::int32_t eventType, std::int32_t mode,
            Viewport& vpt, const Vec3<double>& p0, const Vec3<double>& p1);
  // Exactly Shift 1, exactly Control 2, anything else 0.
  static std::int32_t QualifiersOf(std::int32_t hostBits);
  // The viewport's view type checked against its view plane: an axis view
  // stays only when the plane's Z lies within kAxisViewSlack of that view's
  // axis and its X and Y name the view's plane components with exactly the
  // tables' signs; otherwise 7. Other view types stay.
  static std::int32_t CheckViewType(std::int32_t view, const CSys<double>& plane);
  // The cursor's plane position for view type view from the pick ray and the
  // view plane f: the view tables' components of the ray origin in the axis
  // views, the ray's hit on the plane in the others (the world origin when
  // it runs parallel).
  static Vec2<double> PlanePosition(std::int32_t view, const BRay3<double>& ray,
                                    const CSys<double>& f);
  // Links vpt unless it is linked already.
  void LinkViewport(Viewport& vpt);
  // The region after a fill: a press starts it at the cursor, a drag widens
  // it by the select mode, a release clears it; drags and releases drop the
  // snap result and the constraint.
  void UpdateSelectRegion();
  // The best snap pick's position (brought onto the active constraint's
  // plane), else where the ray meets the active constraint's UCS plane or
  // the view plane; the ray origin where it meets neither.
  Vec3<double> GetSnapPos();

 protected:
  SMaster<BEvent> master{SelfOwned, this};
  ViewportLink viewport;
  BRay3<double> ray{{0, 0, 0}, {0, 0, 0}};
  Box3<double> regionBox;
  BRay3<double> pressRay{{0, 0, 0}, {0, 0, 0}};
  // Truncated toward zero.
  Vec2<std::int32_t> screenPos{0, 0};
  Vec2<double> planePos{0, 0};
  Box2<double> regionRect;
  DynamicArray<Vec2<double>> lasso;
  Vec2<double> pressPos{0, 0};
  // Kept for the host event's own use; nothing reads them.
  SObject<BRay3<double>> extraRay1;
  SObject<CSys<double>> extraFrame;
  SObject<BRay3<double>> extraRay2;
  SObject<BRay3<double>> extraRay3;
  std::int32_t counter1 = 0;
  std::int32_t counter2 = 0;
  DynamicArray<BRay3<double>> rays;

 private:
  friend struct BubbleTest;
  // The UCS of an active constraint (one bound to a UCS), else null.
  const Ucs<double>* ActiveUcs() const;
};
