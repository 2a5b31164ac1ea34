#pragma once
// One window opening on one wall line: the wall line it sits on, its height
// range, the window outline edges that lie on that line, its plane on the
// wall and the outline of the opening traced over those edges.
#include <cstdint>

#include "arch/FrameCSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "cell/EdgTopo.h"
#include "geom/Seg3.h"
#include "model/PlanarLoops.h"

class FramesNurbs;
class Nurbs;

class Frame {
 public:
  Frame() = default;
  // A copy for owner: everything but the loops and the sill chains.
  Frame(FramesNurbs* owner, const Frame& source);
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame();

  // Appends list to the edges and sorts them; on a straight wall line also
  // sets up the plane and traces the outline of the opening.
  void SetEdges(const Nurbs& walls2d, const DynamicArray<EdgTopo>& list);

  SObject<Seg3<double>> wallSeg;
  double bottom = 0;
  double top = 0;
  // (element, 0, segment) of the wall line in the 2D walls model.
  EdgTopo wallEdge{-1, 0, 0};
  FramesNurbs* owner = nullptr;
  // Outline edges of the owner's model on the wall line, sorted.
  DynamicArray<EdgTopo> edges;
  FrameCSysD plane;
  SObject<PlanarLoops<CSys<double>>> loops;
  // The single outline loop's segments in loop order, owned copies.
  Container<Seg3<double>> outline;
  // Filled by the window frame builder.
  Container<Container<Seg3<double>>> sillChains;

 private:
  void BuildOutline(const Nurbs& walls2d);
};
