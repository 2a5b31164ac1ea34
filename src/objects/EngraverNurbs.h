#pragma once
// The engraver builder: finds rectangular grids of connected quads among
// the listed ones, decides per grid where the profile starts and which way
// it runs, lays a cross-section along the cell edges of every grid line,
// places the 1D shape's profile on each (across by its x, along the merged
// face normals by its depth) and joins consecutive cross-sections with
// quads, with flat caps on open grids. The result holds only the new faces
// and their points.
//
// Degenerate input gives a bounded, finite result: walks are bounded by
// the candidates, collapsed edges and zero normals add nothing, and the
// face count is counted in 64 bits.
//
// Class tree: EtpNurbs <- EngraverNurbs ("ENGRNURBD", since 2020). Used by
// one thread at a time.
#include <cstdint>

#include "base/Container.h"
#include "base/SSlave.h"
#include "geom/NewPntCnt.h"
#include "model/EtpNurbs.h"
#include "objects/EngraverRecords.h"
#include "objects/Shape1dNurbs.h"
#include "options/EngraverOpt.h"

template <class T>
class CSys;
template <class T>
class Vpt;

class EngraverNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(EngraverNurbs, "ENGRNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new EngraverNurbs; }

  // Straightness of a cap's base line (model units): 1e-5 as a float.
  static constexpr double kBaseLineTol = static_cast<double>(1e-5f);

  EngraverNurbs();
  ~EngraverNurbs() override { Destroy(); }

  // A shape binds the shape link, an EngraverOpt the option link; anything
  // else goes to the base. Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Builds with a live shape, a bound option block and a source; else
  // leaves an empty result. A second rebuild starts from nothing again.
  void Rebuild() override;
  // The first cross-section of every grid with two arrows at its end,
  // placed by the frame when given.
  void DrawAnnotations(Vpt<double>& vpt) override { DrawAnnotations(vpt, nullptr); }
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame) const;

  // Grids, candidates, links, then the base.
  void Destroy();

  SSlave<Shape1dNurbs, Cell> shape;
  SSlave<EngraverOpt, Cell> options;
  Container<EngrQuad> candidates;
  Container<EngrQrid> grids;
  // The last build's count of the faces its grids make before it made them:
  // quads between consecutive cross-sections and the two caps each open
  // grid may get (64 bits; above the int32 range no face is made).
  std::int64_t expectedFaces = 0;

 private:
  void ClearBuild();
  std::int64_t CountFaces(const Shape1dNurbs& s) const;
  void CollectCandidates(const Nurbs& src);
  // Grows grid g from candidate q0; the three corners, or false when a
  // walk ran past the candidates.
  bool Grow(const Nurbs& src, std::int32_t q0, std::int32_t g, std::int32_t rotation,
            std::int32_t corners[3]);
  bool FillCells(EngrQrid& grid, const std::int32_t corners[3]) const;
  void Orient(EngrQrid& grid) const;
  void BuildSections(EngrQrid& grid, const Shape1dNurbs& s, bool shapeOk);
  void PlaceProfile(EngrLoftCur& cs, const Shape1dNurbs& s);
  void EmitFaces(const EngrQrid& grid, const Shape1dNurbs& s, std::int32_t step);
  bool CapPolygon(const EngrLoftCur& cs, std::int32_t multiply,
                  ObjectArray<PntPos<double>>& out) const;
  // The candidate of a source edge's element, -1 none.
  std::int32_t CandidateOf(std::int32_t element) const;
  // The one coincident edge of another surface across a candidate's edge.
  bool OneCoincident(const Nurbs& src, const EdgTopo& edge, EdgTopo& found) const;

  NewPntCnt newPoints;
  // The row a candidate was last found for: a mark, not a search of the row.
  DynamicArray<std::int32_t> rowMarks;
  std::int32_t rowStamp = 0;
  double scale = 1;
  double offset = 0;
  std::int32_t absRel = 1;
  std::int32_t multiply = 1;
  bool caps = true;
};
