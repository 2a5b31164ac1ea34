#pragma once
// The base of the flat surfaces (the linear kinds and the curve-bounded
// face): one normal for the whole face, so the point and edge normals are
// that normal, and the centre is the box centre dropped onto the plane.
#include "element/Surface.h"

class CurSurface;
class FSurObb3;

class FSur : public Surface {
 public:
  explicit FSur(Nurbs* owner = nullptr) : Surface(owner) {}
  ~FSur() override;

  // The box centre projected onto the plane (Surface::GetPlane); out
  // untouched when the surface has no plane.
  void GetCenter(Vec& out) const override;
  // GetCenter, then GetNormal; answers GetNormal's answer.
  bool GetCenterNormal(Vec& center, Vec& normal) const override;
  bool NormalAtPoint(Vec& normal, const PntTopo& at) const override;
  bool EdgePointNormal(Vec& point, Vec& normal, const EdgSide& edge, double t) const override;
  // GetPointPos, then GetNormal.
  bool PointNormal(Vec& point, Vec& normal, const PntTopo& at) const override;
  // Whether Surface::GetPlane finds the face's plane.
  bool IsPlanar() const override;
  // Control point at.pntI of an edge and the edge's own unit direction
  // there (first point towards last; a curved edge's tangent at the
  // point), alike for every flat kind: not a kind's PointTangent, which on
  // some kinds answers the next edge's direction at an end point. False
  // outside the edge or for a zero direction.
  bool EdgeDirAtPoint(Vec& point, Vec& dir, const PntTopo& at) const;
  // The face's 2D projection cache, made on first use and kept until
  // ClearCaches; null for a kind without one.
  virtual const FSurObb3* Get2dCache() const;

  // Turns s so that its normal makes an angle of at most 90 degrees with d:
  // reversed where that helps, and rotated by one corner of loop 0 (the
  // normal comes from the first corner, which may be reflex or straight)
  // before each further try, at most once per edge of loop 0. With update,
  // the box follows each change. False when no try succeeds (s may be left
  // reversed or rotated) or s has no edge in loop 0. A caller that has made
  // the first tries' rotations already (each without a normal) starts at
  // try from.
  static bool FaceToward(FSur& s, const Vec& d, bool update, std::int32_t from = 0);
  // Stores s's winding: 1 when its first loop runs counter-clockwise in its
  // plane frame (also with fewer than three points), else 0. Loop 0 is
  // rotated by one edge until the face gives a normal, and the rotation
  // that worked stays; after one try per edge the winding stays as it was.
  // Nothing without a loop or an edge. Uses a list of the calling thread.
  static void UpdateOrientation(CurSurface& s);
  // The simplest linear face holding face, when every boundary segment is
  // straight: a Triangle for one loop of three segments, a Quad for one
  // loop of four, with corners on the same model points as the segments'
  // first control points and the face's header fields; any other
  // curve-bounded face a PolygonIsland of its loops (model and material of
  // the face, attribute -1, the face's winding). Null for a curved face;
  // the caller owns the answer and puts it in the face's place.
  static Element* ToLinearSurface(const FSur& face);
};
