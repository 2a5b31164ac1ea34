#pragma once
// The base of the flat surfaces bounded by straight edges (triangle, quad,
// polygon island): every edge is a line of two points on [0, 1].
#include "element/FSur.h"

class PolygonIsland;

class LinearSurface : public FSur {
 public:
  explicit LinearSurface(Nurbs* owner = nullptr) : FSur(owner) {}
  ~LinearSurface() override;

  // Edges are lines on [0, 1] already.
  void NormalizeParams() override;
  void NormalizeEdgeParams(const EdgTopo& edge) override;
  // Both the distance between the edge's end points.
  double EdgeLength(const EdgTopo& edge) const override;
  double EdgeLengthEstimate(const EdgTopo& edge) const override;
  bool IsEdgeCurved(const EdgTopo& edge) const override;
  // Linear edges carry no knots to mark.
  void DrawEdgeStyled(Viewport& vpt, const KnotTopo<double>& at, const char* text,
                      std::int32_t count, double length, int colour) const override;
  bool IsLinear() const override;

  // A new island of owner with s's id and winding whose loops are s's loops
  // with each edge of division count n > 1 cut into n equal parts by n - 1
  // new free points, which grouped edges join to their group's pieces
  // (ShareDividedEdge). Every copied corner that has a model point is marked
  // as taken from the source (kind 0). s is not changed.
  static PolygonIsland* CutByEdges(Nurbs* owner, NewPntCnt& counter, PieceLists& pieces,
                                   const EdgeGroups& groups, const LinearSurface& s,
                                   const DivCounts& counts);
};
