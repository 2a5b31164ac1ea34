#pragma once
// Triangulation of a frozen model: a result of triangles and quads only.
// Triangles and quads are copied; a polygon island of three or four corners
// with a winding becomes one triangle or quad; every other island, holes
// included, is cut into triangles by bridging its holes into one ring with
// its outline and clipping ears. Islands cut into more than two triangles
// are listed (first result element, count), so that the host conversion
// can hand each run to the host as one n-gon. Curves and curved surfaces
// are not carried over.
//
// Life cycle: made, source assigned (ProcessObj), Rebuild run, result and
// polygon list read. Rebuild replaces what an earlier run made.
//
// Threads: the 2D point list is the calling thread's (the island
// projection's); the hole records belong to the call, so islands may be
// triangulated on several threads at once, each into its own edit.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "model/EditNurbs.h"

class PolygonIsland;

// A ring entry: model point index, loop (0 outline, k hole k) and the
// point's position in its loop.
struct PntIhPntI {
  std::int32_t point;
  std::int32_t loop;
  std::int32_t position;
};

// The working record of one hole while its bridge is chosen.
template <class T>
struct HConnect {
  // Bit 0: tried for the current point; bit 1: its points have been used as
  // bridge starts; bit 2: bridge walked once; bit 3: walked twice.
  std::int32_t flags = 0;
  // The bridge from (startLoop, startPos) to (endLoop, endPos); -1 none.
  std::int32_t startLoop = -1;
  std::int32_t startPos = -1;
  std::int32_t endLoop = -1;
  std::int32_t endPos = -1;
  // Centre of the hole's 2D box and the circle through its corners.
  T u = 0;
  T v = 0;
  T radius = 0;
  T radius2 = 0;
  // The largest double while the hole has no bridge.
  T length = 0;

  bool HasBridge() const { return endPos >= 0; }
};

class TripleNurbs : public EditNurbs {
  CELL_CLASS_NAMED(TripleNurbs, "TRINURBD", EditNurbs::kClassId)
  static Cell* New() { return new TripleNurbs; }

  // Degeneracy tolerance of the ring and the clipping (model units in the
  // island's plane).
  static constexpr double kTol = 1e-10;

  TripleNurbs() = default;
  ~TripleNurbs() override = default;

  double SinceVersion() const override { return kSinceVersion; }
  // The result from the source: its points and UV entries (no incidence),
  // its triangles and quads, its islands as triangles and quads, its names.
  // Status kGap when some island, or part of one, got no triangles, or the
  // source holds a face of another kind (curve-bounded, freeform). Without
  // a source (none given, or a cell whose class the registry does not place
  // under Nurbs) the result is emptied and the status is kNoSource.
  void Rebuild() override;
  // The class id, copies of source and result.
  VaultObj* NewVaultObj() const override;

  // Adds the island's triangles (or the quad two of them make) to edit, and
  // the island's origin to its source element list; the list grows by
  // sourceCount. The ring is made clockwise from the outline's turn in the
  // plane frame; the winding is read only where the outline has no turn.
  // An island without a plane, with a loop or reference that names nothing
  // there, or with a point that has no finite place in its plane, adds
  // nothing at all. Any of that, or a part left unclipped, sets edit's
  // status to kGap (unless it is a refusal).
  static void TriangulateIsland(TripleNurbs& edit, const PolygonIsland& island,
                                std::int32_t sourceCount);
  // One ring over all the island's loops, holes joined by bridges walked
  // there and back, with points2d (indexed by model point) the island's
  // projection. False when the walk found no bridge to go on with: the
  // ring then holds what was walked.
  static bool BuildRing(DynamicArray<PntIhPntI>& ring, const PolygonIsland& island,
                        const DynamicArray<Vec2<double>>& points2d, double tol);
  // Ear clipping of the clockwise ring whose 2D points are pts (ring order):
  // each triangle as three ring entries. Nodes within kTol of each other are
  // one point: zero-length edges and spikes (the ring running out and back)
  // are dropped, and a node in the place of an ear's corner blocks it by an
  // edge into the ear, or when the ear's middle is not inside the ring.
  // Straight and reflex corners are never clipped; clipping stops when no
  // ear is left. False when what is left then still bounds an area.
  static bool EarClip(DynamicArray<Vec3<PntIhPntI>>& triangles,
                      const DynamicArray<Vec2<double>>& pts, const DynamicArray<PntIhPntI>& ring);
  // Whether segments PQ and RS come within tol of each other at the
  // crossing of their lines; parallel lines never meet.
  static bool SegmentsMeet2D(const Vec2<double>& p, const Vec2<double>& q, const Vec2<double>& r,
                             const Vec2<double>& s, double tol);

  // One record per island cut into more than two triangles: its run of
  // result elements.
  DynamicArray<Interval> polygons;
};
