#pragma once
// The body both freeform surface kinds share: everything that reads, writes,
// copies, evaluates or edits the control grid, written once over the grid
// entry E. BezierSurface holds plain references (PntPos), NurbsSurface
// weighted ones (PntPw4, stored as w·x, w·y, w·z, w); the routines run on
// the entry's point form (PointForm) and a weighted grid adds the quotient
// rule where a Cartesian result is asked.
//
// Stream body after the element header: int32 cntU, int32 cntV, cntU x cntV
// entries row by row (int32 point index, for a weighted grid f64 weight,
// int32 UV first, int32 UV count), then the U and the V knot vector (int32
// degree, int32 count, f64 knots). Trimming loops, iso tables, bounds and
// coordinates are not stored: positions come from the model's points. The
// reader refuses, before it sizes or reads anything through them, counts
// below 1 or more entries than the bytes left hold, a point index outside
// -1 ... count - 1, a UV range outside the model's entries, a weight that
// is not finite, and knots that do not make a curve of the grid's rows
// (columns); a weight of exactly 0 reads as 1e-10.
//
// Invariant once built or read: the U knots serve the grid's rows and the V
// knots its columns; evaluation of a surface that breaks it (an empty one,
// say) answers zeros and false.
#include <cstdint>

#include "base/ObjectGrid.h"
#include "geom/PRef.h"
#include "geom/PointForm.h"
#include "surface/GSur.h"

template <class E>
class GridSurf : public GSur {
 public:
  using Entry = E;
  using Grid = ObjectGrid<Entry>;
  using Form = PointForm<Entry>;

  // Bytes one stored grid entry takes.
  static constexpr std::uint64_t kEntryBytes = Form::kWeighted ? 20 : 12;

  explicit GridSurf(Nurbs* owner = nullptr) : GSur(owner) {}
  ~GridSurf() override;

  // --- making elements
  // Ids, material, attribute, link id, box, trimming loops, both knot
  // vectors and the grid; no bubble, remap, edge segments, iso tables or
  // patch tree.
  Element* Clone(Nurbs* owner) const override;
  // As Clone into this surface's model, each reference mapped out of the
  // frame with its weight (mode 1 keeps ids and UV ranges); bounds updated.
  Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const override;
  // From a surface of the same kind only.
  void CopyFrom(const Element& other) override;

  // --- bounds and references
  // The Cartesian positions' bounds; an empty grid leaves the box inverted
  // and valid.
  void UpdateBox() override;
  void RemapPoints(Remap& remap) override;
  bool IsEqual(const Element& other) const override;
  void CollectFreePoints(Points<double>& table) override;
  void WriteLog(const char* name, std::int32_t index) const override;

  // --- stream body
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // --- references at cursors
  using GSur::GetPointIndex;
  std::int32_t GetPointIndex(const PntTopo& at) const override;
  const Ref* GetPointRef(const PntTopo& at) const override;
  Ref* GetPointRefMut(const PntTopo& at) override;

  // --- freeform operations
  bool CopyGridBlock(const GSur& source, Interval rows, Interval columns) override;
  bool LoftSections(const Segs& sections, bool closed, const Vecs* startDerivs,
                    const Vecs* endDerivs) override;
  // Knot and degree edits; each keeps the shape, and entries it computes
  // come out free. NewElevated*: null for a degree above 3 or below the
  // current one, for a closed direction (knots unclamped at either end) or
  // knots that do not serve the grid; the copy for the current one. NewWithKnots inserts every listed value in range that
  // does not overfill its run; NewWithoutKnots removes the listed indices
  // from the last down, refused ones left. MatchKnots* leave a closed
  // direction or target, or a target degree outside 0 to 3, unchanged.
  GSur* NewElevatedU(std::int32_t degree) const override;
  GSur* NewElevatedV(std::int32_t degree) const override;
  GSur* NewWithKnots(const DynamicArray<double>* uParams,
                     const DynamicArray<double>* vParams) const override;
  GSur* NewWithoutKnots(std::int32_t direction,
                        const DynamicArray<std::int32_t>& knots) const override;
  void MatchKnotsU(const BKnot<double>& target) override;
  void MatchKnotsV(const BKnot<double>& target) override;
  double MovePointTo(const SurfTarget& drag) override;
  void MoveControlPointTo(const SurfControlTarget& drag) override;
  // Only a closed direction moves its seam, and only for k >= 1.
  std::int32_t ShiftSeamU(std::int32_t k) override;
  std::int32_t ShiftSeamV(std::int32_t k) override;
  void PointAt(Vec& out, double u, double v) const override;
  void DerivativesAt(Vec out[4], double u, double v) const override;
  void DerivativeUAt(Vec out[2], double u, double v) const override;
  void DerivativeVAt(Vec out[2], double u, double v) const override;
  void SecondDerivativesAt(Vec out[9], double u, double v) const override;
  bool NormalAt(Vec& point, Vec& normal, double u, double v) const override;
  void HashGrid(std::uint32_t& hash) const override;
  std::int32_t GetPointCountU() const override { return grid.GetRowCount(); }
  std::int32_t GetPointCountV() const override { return grid.GetColumnCount(); }
  const Ref* GetGridRef(std::int32_t row, std::int32_t column) const override;
  Ref* GetGridRefEdit(std::int32_t row, std::int32_t column) override;

  // The basis record at (u, v); false when the knots do not serve the grid.
  bool BasisAt(SurfBasis& out, double u, double v) const;

  Grid grid;

 protected:
  // After a construction: flags and the box from the new grid; passes made on.
  bool Built(bool made);
  // Both knot vectors serve the grid.
  bool CanEvaluate() const {
    return KnotsServe(knotU, grid.GetRowCount()) && KnotsServe(knotV, grid.GetColumnCount());
  }

 private:
  // The Cartesian derivative table of orders up to R - 1 (orderU, orderV at
  // most); zeros and false when the knots do not serve the grid.
  template <int R>
  bool DerivTable(Vec* out, double u, double v, int orderU, int orderV) const;
  // The pole normal at a collapsed boundary, when one applies.
  bool PoleNormal(Vec& point, Vec& normal, double u, double v) const;
  // The copy with U (alongU) or V raised to degree.
  GSur* NewElevated(bool alongU, std::int32_t degree) const;
  // Rotates the seam of U (alongU) or V by k spans.
  std::int32_t ShiftSeam(bool alongU, std::int32_t k);
  bool ReadGrid(MemReader& reader);
};

extern template class GridSurf<PntPos<double>>;
extern template class GridSurf<PntPw4<double>>;
