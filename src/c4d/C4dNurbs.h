#pragma once
// A model made from a host polygon object or spline. Each point made from a
// host point keeps that point's index (Pnt::origin; -1 for points of our
// own), and each host polygon the index of the element that holds it, so
// that selections travel between host and model and edited positions can be
// written back.
//
// Host data is not trusted: edge codes, corners, segment runs and selection
// indices are checked against the counts the host reports. A polygon with a
// corner outside the point count converts to nothing (its map entry stays
// -1); n-gon edge codes marked invalid or naming no polygon are passed over.
#include <cstdint>

#include "base/DynamicArray.h"
#include "element/Nurbs.h"

class Cell;
class DArElemICell;
class DArEtpCell;
class DArPntICell;

namespace cinema {

class HostObject;

class C4dNurbs : public Nurbs {
 public:
  C4dNurbs() = default;
  ~C4dNurbs() override;

  // A new model owned by the caller, or null when nothing converts: a
  // spline (or a spline generator's real spline) of linear, B-spline or
  // Bezier interpolation, else the polygon object itself or the polygon
  // object its cache is. Points are mapped from the frame into the world
  // when one is given. sharedPoints: spline curves reference model points
  // made from the host points; else they own free copies and the model has
  // no points.
  static C4dNurbs* FromObject(HostObject* object, const CSys<double>* frame, bool sharedPoints);

  // Mode 1: a new DArElemICell from the polygon selection; 2: a DArEtpCell
  // from the edge selection (needs the model's point topology); 3: a
  // DArPntICell from the point selection. Null for another mode, an object
  // that is neither a polygon object nor a spline, modes 1 and 2 on a
  // spline, or no model. The caller owns the cell.
  static Cell* ReadHostSelection(const C4dNurbs* model, HostObject* object, std::int32_t mode);

  // Each replaces the host selection with the listed indices (null or empty:
  // none). Polygon and edge selections need a polygon object; an edge
  // selection is taken whole or not at all.
  static void WritePointSelection(const DArPntICell* list, HostObject* object);
  static void WriteEdgeSelection(const DArEtpCell* list, HostObject* object, const Nurbs* model);
  static void WritePolygonSelection(const DArElemICell* list, HostObject* object);
  // Writes every model point that has a host index still inside the host's
  // point count, then sends the update message.
  static void WritePointPositions(HostObject* object, const Nurbs* model);

  // Per host polygon: the element holding it, -1 for none. Empty for a
  // spline.
  DynamicArray<std::int32_t> polygonMap;
};

}  // namespace cinema
