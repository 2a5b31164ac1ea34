#pragma once
// The flat wall face of a straight outline segment. It takes openings, is
// split at their points, traced into closed chains (an opening reached from
// the boundary becomes part of the outline, one inside becomes a hole) and
// joined to its partner by the faces along paired segments.
#include <cstdint>

#include "arch/WallSur.h"

struct WallLink {
  // 1: an opening segment, b its boundary segment; 0: a boundary segment,
  // a and b its opening loop and segment.
  std::int32_t kind;
  std::int32_t a;
  std::int32_t b;
};

template <class T>
class WallFSur : public WallSur<T> {
 public:
  using typename WallSur<T>::Seg;
  using typename WallSur<T>::CutList;

  WallFSur(const Seg& bottomSeg, const Seg& topSeg, const EdgTopo& partnerAt, std::int32_t axis)
      : WallSur<T>(bottomSeg, topSeg, partnerAt, axis) {}

  void CutOpening(const Frame& frame, NewPntCnt& counter, DynamicArray<std::int32_t>& pointMap,
                  std::int32_t firstId) override;
  void CutPartnerOpening(const Frame& frame, NewPntCnt& counter,
                         DynamicArray<std::int32_t>& pointMap, std::int32_t firstId,
                         const WallSur<T>& primary, T tol) override;
  // Bottom, up the end line, back along the top, down the start line, each
  // split at consecutive entries of its sorted cut list.
  void BuildBoundary() override;
  // Links each opening segment to the first boundary segment of the same
  // points in the same or reverse order.
  void LinkOpenings() override;
  // The first point of every opening segment found on curve within tol
  // (snapped to an end within tol), then the ends when addEnds.
  void CollectCutPoints(CutList& list, const Seg& curve, bool addEnds, T tol) override;
  bool BuildFaces(Nurbs& model, std::int32_t step) override;
  void BuildPartnerFaces(Nurbs& model, WallSur<T>& partnerFace, std::int32_t step) override;
  Container<Seg>* GetBoundary() override { return &boundary; }
  IdT<std::int32_t> GetEndRun() const override { return endRun; }
  IdT<std::int32_t> GetStartRun() const override { return startRun; }

  // Closed loops in loop order.
  Container<Container<Seg>> openings;
  // Per opening: 1 once tracing ran into it from the boundary.
  DynamicArray<std::uint8_t> openingFlags;
  Container<Seg> boundary;
  IdT<std::int32_t> endRun{-1, 0};
  IdT<std::int32_t> startRun{-1, 0};
  DynamicArray<WallLink> links;

 private:
  // A new empty opening with flag 0, filled from the frame; null when it
  // could not be added.
  Container<Seg>* AddOpeningCopy(const Frame& frame, NewPntCnt& counter,
                                 DynamicArray<std::int32_t>& pointMap, std::int32_t firstId);
  // Appends one piece per consecutive pair of list, forwards or backwards.
  void AddRun(const Seg& curve, const CutList& list, bool backwards, IdT<std::int32_t>* run);
  // Traces on from boundary (opening < 0) or opening loop segment index j;
  // true when the chain closed.
  bool Trace(Container<Seg>& chain, std::int32_t opening, std::int32_t j);
  // The face between seg and its paired segment among others, or null.
  Element* NewConnectingFace(Nurbs& model, Container<Seg>& others, Seg& seg) const;
};

extern template class WallFSur<double>;
