#pragma once
// The scene's user coordinate system: the working plane the drawing tools
// place points on and snapping builds its grid on. A frame (origin, X and Y
// in the plane, Z the normal, Z = Y x X for the frames made here), the view
// index it belongs to (0 to 5 an axis view, 1 also the ground plane and view
// aligned frames, 6 picked geometry, -1 none) and the face or edge pick it
// was aligned to. Only the two member tags, "UcsType" and "UcsPol", are
// stored; pick, view index and frame live in memory.
//
// Life cycle: made by its owner (the focus, a sub-tool) or by the registry,
// with its members built; it owns its pick. Calling thread only.
#include <cstdint>

#include "base/SObject.h"
#include "element/EventPick.h"
#include "element/Ucs.h"
#include "geom/Vpt.h"

class UcsScene;

class BUcs : public Ucs<double> {
  CELL_CLASS_NAMED(BUcs, "BUcs", Ucs<double>::kClassId)
  static Cell* New() { return new BUcs; }
  static constexpr std::int32_t kUcsPol = Ucs<double>::kMemberCount;
  static constexpr std::int32_t kMemberCount = kUcsPol + 1;

  // Both members, no pick, view index -1 and an all-zero frame.
  BUcs() { BuildMembers(); }
  ~BUcs() override { pick.Clear(); }

  // "UcsType" and "UcsPol" for a UCS without members, "UcsPol" for one that
  // has only the first; nothing for more.
  void BuildMembers() override;
  // "UcsPol", an IntCell holding 0.
  void AddPolMember();
  // "UcsPol" back to 0 (marked changed), then the structured members;
  // "UcsType" keeps its value.
  void ResetDefaults() override;
  void ResetPol();
  // The member tags position by position, the source's pick when it holds
  // one (a source without keeps this one's), its view index and frame.
  void CopyFrom(const Cell& source) override;
  // The member values tag by tag, then CopyFrom.
  void CopyValues(const Cell& source) override;
  // The flag when it is set, and then every member tag's and attached cell's.
  void ClearChangedRec() override;

  // The frame from the snapping options' "Mode": 0 ("Off") marks the type
  // changed and follows the view when the choice is free; 1 ("Auto")
  // follows the active object's workplane, an axis view or the face under
  // the cursor; 2 ("Fix") keeps the frame. Modes 1 and 2 then align the
  // views.
  void Update(UcsScene& scene);
  // The view's plane: the view-plane frame in the perspective and other
  // views, the axis view's plane derived from it otherwise. Nothing without
  // a viewport.
  void FromView(UcsScene& scene);
  // The automatic update; nothing without a viewport.
  void UpdateAuto(UcsScene& scene);
  // The face or edge under the cursor becomes the pick; whether there is
  // one.
  bool PickUnderCursor(UcsScene& scene);
  // A frame on the picked face: origin at the outline corner "AutoCorner"
  // names, X or Y along the picked edge (the one nearer the screen's), Z
  // the face normal; without an edge, up or right from the view. False,
  // out unchanged, when the pick gives none.
  bool FrameFromPick(UcsScene& scene, CSys<double>& out) const;
  // The picked face's outline point nearest the corner c (0 lower left, 1
  // lower right, 2 upper right, 3 upper left) of its bounds on the view
  // plane.
  bool CornerPoint(UcsScene& scene, std::int32_t corner, Vec3<double>& out) const;
  // Index of the first point nearest the box corner (as CornerPoint);
  // -1 without points.
  static std::int32_t NearestToBoxCorner(const DynamicArray<Vec2<double>>& points,
                                         std::int32_t corner);
  // The plane tinted in four quadrants around the origin, each reaching the
  // screen's width plus height from it, in the tints of the type (1 auto, 2
  // object, 3 fixed); nothing for another type or a view that answers no
  // pixel scale.
  void Draw(Vpt<double>& vpt) const;

  // The UCS type now, and set without marking anything changed.
  std::int32_t GetUcsType() const;
  void SetUcsType(std::int32_t type);

  // Plane operations. The axis branch applies when the view index given
  // equals this UCS's and names an axis view (ToPlane also for -1 equal to
  // -1, along z): the ray origin with the view's axis coordinate replaced by
  // the frame origin's, or its view-plane coordinates from the frame origin.
  // Otherwise the ray meets the frame's plane: ToPlane by the ray and plane
  // intersection (a ray that cannot meet it leaves out as it was),
  // ToPlane2D by the plane equation (a ray exactly parallel hits the world
  // origin).
  void ToPlane(Vec3<double>& out, const BRay3<double>& ray, std::int32_t view) const override;
  void ToPlane2D(Vec2<double>& out, const BRay3<double>& ray, std::int32_t view) const override;
  // The nearest node of a grid of step s on the plane (halves away from
  // zero): out its point (ToPlaneGrid2D its plane coordinates), the answer
  // its indices, saturated at the int32 limits (0 for an index that is no
  // number). A step that is not positive and finite: no rounding, indices
  // (0, 0).
  Vec2<std::int32_t> ToPlaneGrid(Vec3<double>& out, const BRay3<double>& ray,
                                 std::int32_t view, double step) const override;
  Vec2<std::int32_t> ToPlaneGrid2D(Vec2<double>& out, const BRay3<double>& ray,
                                   std::int32_t view, double step) const override;
  std::int32_t GetViewIndex() const override { return viewIndex; }
  CSys<double> GetCSys() const override { return frame; }

  Tag* UcsPolTag() const { return ucsPol; }
  // Frame and view index together.
  void SetFrame(const CSys<double>& f, std::int32_t view) {
    frame = f;
    viewIndex = view;
  }

  // The plane operations over any frame and view index, for the
  // constraints that work on a frame of their own.
  static void PlaneCoords(Vec2<double>& out, const CSys<double>& frame, std::int32_t own,
                          const BRay3<double>& ray, std::int32_t view);
  static Vec2<std::int32_t> PlaneGrid(Vec3<double>& out, const CSys<double>& frame,
                                      std::int32_t own, const BRay3<double>& ray,
                                      std::int32_t view, double step);
  // Rounds (u, v) to the grid of step s (halves away from zero); the indices
  // it answers, saturated.
  static Vec2<std::int32_t> RoundToGrid(Vec2<double>& uv, double step);

  // The face or edge the automatic UCS was aligned to; owned.
  SObject<EventPick> pick;
  std::int32_t viewIndex = -1;
  CSys<double> frame{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

 private:

  Tag* ucsPol = nullptr;
};
