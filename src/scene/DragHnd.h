#pragma once
// The drag tool's handle, made from a hover event: it collects what lies
// under the cursor by the scene's edit mode (objects, elements, edges or
// points), starts at the grabbed point and, until it has moved, highlights
// what a drag would take.
#include <cstdint>

#include "base/Container.h"
#include "element/EventPick.h"
#include "element/Wrap.h"
#include "scene/PosHnd.h"

template <class T>
class DragHnd;

template <>
class DragHnd<double> : public PosHnd<double> {
 public:
  // Edit modes: 0 objects, 1 elements, 2 edges, 3 points. With collect set
  // and a snap result, the candidates of live wraps are gathered; the grab
  // pick is the first gathered pick, else the best snap pick, and both
  // positions start at its point. Points on an edge give way to model
  // points.
  DragHnd(Event<double>& event, std::int32_t editMode, bool collect);
  // The lists and their picks, the grab link, then the own master, the
  // snapped-pick link and the constraint.
  ~DragHnd() override;

  // The marker; while unmoved, also the objects, elements, edges and points
  // a drag would take, in highlight colour 1.
  bool Draw(Vpt<double>& vpt, int colour) override;

  // The control point of a segment that a drag at t moves most: the
  // weighted basis of t's span decides between its neighbours. -1 for a
  // segment without knots or of a degree above 3.
  static std::int32_t MostMovedPoint(const Seg3<double>& seg, double t);

  SSlave<EventPick> grab;
  Container<WrapLink> wraps;
  Container<EventPick> elementPicks;
  Container<EventPick> edgePicks;
  Container<EventPick> onEdgePicks;
  Container<EventPick> pointPicks;
};
