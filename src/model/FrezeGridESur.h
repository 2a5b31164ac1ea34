#pragma once
// The frozen freeform surface: the surface evaluated on a grid of
// parameters (detail steps between consecutive Greville abscissae of each
// direction), each grid cell a quad (a triangle where two corners are one
// point). A trimmed surface's cells are cut along its trim loops first and
// the cells outside the trimmed region left out.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "model/FreezePnt.h"
#include "model/FreezeQuad.h"
#include "model/FrezeESur.h"

class GSur;

class FrezeGridESur : public FrezeESur<double> {
 public:
  FrezeGridESur(const GSur& surface, std::int32_t sourceIndex, Container<ShaEdg<double>>* shared,
                std::int32_t detail);

  bool IsGrid() const override { return true; }
  // Numbers the free grid points but those trimmed away, then the cuts.
  void NumberPoints(NewPntCnt& counter) override;
  std::int32_t PointCount() const override;
  void Emit(Container<Element>& elements, Nurbs* owner, std::int32_t step) override;
  // 0 on a trimmed surface, whose boundary is its trim loops.
  std::int32_t EdgePointCount(std::int32_t flatEdge) const override;
  PntPos<double>* EdgePoint(std::int32_t loop, std::int32_t flatEdge, std::int32_t k,
                            bool reversed) override;

  // The cell of (u, v) per direction: k with sample k <= value < sample
  // k + 1 (the first of equal samples), the last cell at the last sample,
  // -1 below the first or without cells.
  FreezeCellPos FindCell(double u, double v) const;
  // A trim edge without pieces along the border of the parameter rectangle
  // marks the grid points it covers as kept.
  void MarkBorderEdge(const TrimSeg& edge);
  // Each row from its first point: unknown points take the state before
  // them, a first point unknown is trimmed.
  void PropagateStates();
  // Every grid point kept or trimmed by its winding number about the trim
  // loops (kept when positive), whatever the cells' cuts made of it; a grid
  // point on the curve is kept.
  void ClassifyGridPoints();
  // Whether (u, v) lies in what the trim loops keep: winding number > 0.
  bool Inside(double u, double v) const;
  // The corner of the cell within 1e-10 of the cut in u and v, or null.
  FreezePnt<double>* CornerAt(const FreezeQuad<double>& cell, const FreezePntCut<double>& cut);
  // Whether a cut of the cell lies within 1e-10 of p in u and v.
  bool OnCut(const FreezeQuad<double>& cell, const FreezePnt<double>& p) const;

  std::int32_t CellsU() const { return cellsU; }
  std::int32_t CellsV() const { return cellsV; }
  FreezeQuad<double>* CellAt(FreezeCellPos c) {
    return c.i >= 0 && c.i < cellsU && c.j >= 0 && c.j < cellsV ? &cells[c.i + c.j * cellsU]
                                                                : nullptr;
  }
  FreezePnt<double>& Point(Vec2<std::int32_t> at) { return grid(at.x, at.y); }
  const FreezePnt<double>& Point(Vec2<std::int32_t> at) const { return grid(at.x, at.y); }

  const GSur* surface;
  // One row per U sample, one column per V sample.
  ObjectGrid<FreezePnt<double>> grid;
  DynamicArray<double> samplesU;
  DynamicArray<double> samplesV;
  // Cell (i, j) at i + j x CellsU().
  ObjectArray<FreezeQuad<double>> cells;
  bool trimmed = false;

 private:
  void BuildSamples();
  void BuildGrid();
  void BuildCells();
  void Trim();
  // Cut points take numbers too, a crossing's two cuts (one in each cell
  // beside the side) the same, so that the pieces on both sides share it.
  void NumberCutPoints(NewPntCnt& counter);
  // The element of one cell from its corners (i, j + 1), (i + 1, j + 1),
  // (i + 1, j), (i, j); null when fewer than three are distinct.
  Element* MakeCellElement(Nurbs* owner, const FreezeQuad<double>& cell) const;
  // Surface id, source, material and attribute; appended or deleted.
  void Append(Container<Element>& elements, Element* e, std::int32_t step) const;

  std::int32_t cellsU = 0;
  std::int32_t cellsV = 0;
};
