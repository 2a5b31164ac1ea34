#pragma once
// One side face of a wall between its bottom and top levels, made from an
// outline segment copied at both levels. The face whose segment id occurs
// on the other side of the same wall is its partner. Straight segments
// give a flat face that takes openings (WallFSur), any other a ruled face
// (WallGSur). Faces live for one rebuild of the walls builder, which owns
// them.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/IdT.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "cell/EdgTopo.h"
#include "geom/LSeg3.h"
#include "geom/NewPntCnt.h"
#include "geom/Seg3.h"

class Frame;
class Nurbs;

// Segment flag bits of the wall faces.
inline constexpr std::int32_t kSegPaired = 0x8000;  // id pairs with the partner face
inline constexpr std::int32_t kSegTraced = 0x4000;  // taken by boundary tracing
inline constexpr std::int32_t kSegLinked = 0x2000;  // id is a link record index

template <class T>
class WallSur {
 public:
  using Seg = Seg3<T>;
  using CutList = DynamicArray<IdT<T>>;

  // Copies of bottom and top, the end and start lines from the bottom's
  // last (first) control point up to the top's, and the normal.
  WallSur(const Seg& bottomSeg, const Seg& topSeg, const EdgTopo& partnerAt, std::int32_t axis);
  WallSur(const WallSur&) = delete;
  WallSur& operator=(const WallSur&) = delete;
  virtual ~WallSur() = default;
  // The line from a to b, both references copied.
  static Seg* NewLine(const PRef<T>& a, const PRef<T>& b);
  // The face of the kind bottomSeg asks for: flat for a segment of exactly
  // two control points, else ruled.
  static WallSur* New(const Seg& bottomSeg, const Seg& topSeg, const EdgTopo& partnerAt,
                      std::int32_t axis);

  // The frame's opening added to this face (reversed), or moved onto it
  // from primary, its opposite face; faces without openings ignore both.
  // pointMap[model point] holds the temporary number given to it (-1 for
  // none; grown as needed); the opening's segments take ids from firstId.
  virtual void CutOpening(const Frame&, NewPntCnt&, DynamicArray<std::int32_t>&, std::int32_t) {}
  virtual void CutPartnerOpening(const Frame&, NewPntCnt&, DynamicArray<std::int32_t>&,
                                 std::int32_t, const WallSur&, T) {}
  virtual void BuildBoundary() {}
  virtual void LinkOpenings() {}
  // Curve ends only, when addEnds: (first point number, start), (last, end).
  virtual void CollectCutPoints(CutList& list, const Seg& curve, bool addEnds, T tol);
  // Appends the face's output elements to model; false when the boundary
  // did not close.
  virtual bool BuildFaces(Nurbs& model, std::int32_t step) = 0;
  virtual void BuildPartnerFaces(Nurbs& model, WallSur& partnerFace, std::int32_t step) = 0;
  virtual Container<Seg>* GetBoundary() { return nullptr; }
  virtual IdT<std::int32_t> GetEndRun() const { return {-1, 0}; }
  virtual IdT<std::int32_t> GetStartRun() const { return {-1, 0}; }

  SObject<Seg> bottom;
  SObject<Seg> top;
  LSeg3<T> endLine;
  LSeg3<T> startLine;
  EdgTopo partner;
  std::int32_t groundAxis = 2;
  // Unit T x U: T the bottom's tangent at its end, U the end line's
  // direction; zero when the product is.
  Vec3<T> normal{0, 0, 0};
  CutList bottomCuts;
  CutList topCuts;
  CutList endCuts;
  CutList startCuts;
  // Set on both faces of a pair by the first that makes the faces between
  // them, where only one of the two may.
  bool pairFacesMade = false;

 protected:
  // The end entries of CollectCutPoints, each only when no entry has
  // exactly its parameter (check) or always.
  static void AddEnds(CutList& list, const Seg& curve, bool check);
  // Appends to loop the frame's outline as paired segments numbered from
  // firstId, its model points renumbered as temporaries through pointMap,
  // clamped into the frame's height range when it has one.
  static void CopyFrameOutline(Container<Seg>& loop, const Frame& frame, NewPntCnt& counter,
                               DynamicArray<std::int32_t>& pointMap, std::int32_t firstId);
  // Moves every control point of loop from primary onto this face.
  void ProjectToFace(Container<Seg>& loop, const WallSur& primary, T tol) const;
};

extern template class WallSur<double>;
