#pragma once
// The non-rational freeform surface (element type 6): a B-spline surface of
// degree 0 to 3 in each direction, clamped or closed, whose control grid
// holds plain point references (rows = U control points, columns = V). The
// name does not mean a single Bezier patch.
//
// Invariant once built or read: the U knots serve the grid's rows and the V
// knots its columns (count = points + degree + 1); the cached positions are
// those of the model points the references name (a read copies them from
// the model's points table). Evaluation of a surface that breaks it (an
// empty one, say) answers zeros and false.
//
// Stream body after the element header: int32 cntU, int32 cntV, cntU x cntV
// entries row by row (int32 point index, int32 UV first, int32 UV count),
// then the U and the V knot vector (int32 degree, int32 count, f64 knots).
// Trimming loops, iso tables and bounds are not stored. The reader refuses,
// before it sizes or reads anything through them, counts below 1 or more
// entries than the bytes left hold, a point index outside -1 ... count - 1,
// a UV range outside the model's entries and knots that do not make a curve
// of the grid's rows (columns).
//
// Answers: New*, Clone and NewTransformed make a new surface in the named
// model that the caller owns; null means none was made.
#include <cstdint>

#include "base/ObjectGrid.h"
#include "geom/PRef.h"
#include "surface/GSur.h"

class BezierSurface : public GSur {
 public:
  using Entry = PntPos<double>;
  using Grid = ObjectGrid<Entry>;

  explicit BezierSurface(Nurbs* owner = nullptr) : GSur(owner) {}
  ~BezierSurface() override;

  // Bytes one stored grid entry takes.
  static constexpr std::uint64_t kEntryBytes = 12;

  // --- making elements
  Element* New(Nurbs* owner) const override;
  Element* NewCopy(Nurbs* owner) const override;
  // Ids, material, attribute, link id, box, trimming loops, both knot
  // vectors and the grid; no bubble, remap, edge segments, iso tables or
  // patch tree.
  Element* Clone(Nurbs* owner) const override;
  // As Clone into this surface's model, each reference mapped out of the
  // frame (mode 1 keeps ids and UV ranges); bounds updated.
  Element* NewTransformed(Nurbs* owner, const Frame& frame, int mode) const override;
  void CopyFrom(const Element& other) override;

  // --- bounds and references
  void UpdateBox() override;
  void RemapPoints(Remap& remap) override;
  bool IsEqual(const Element& other) const override;
  void CollectFreePoints(Points<double>& table) override;
  void WriteLog(DynamicString<char>& out) const override;

  // --- stream body
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // --- kind constants
  std::int32_t GetTypeId() const override { return kTypeBezierSurface; }
  std::uint32_t GetKindBit() const override { return 64; }
  std::uint32_t GetClassMask() const override { return 48; }

  // --- references at cursors
  using GSur::GetPointIndex;
  std::int32_t GetPointIndex(const PntTopo& at) const override;
  const Ref* GetPointRef(const PntTopo& at) const override;
  Ref* GetPointRefMut(const PntTopo& at) override;

  // --- freeform operations
  bool CopyGridBlock(const GSur& source, Interval rows, Interval columns) override;
  bool LoftSections(const Segs& sections, bool closed, const Vecs* startDerivs,
                    const Vecs* endDerivs) override;
  bool BuildFromBoundaries(const Segs& pairA, const Segs& pairB) override;
  bool BuildFromCurveLists(const Segs& listA, const Segs& listB) override;
  bool BuildFromNetwork(const Segs& familyA, const Segs& familyB, const DynamicGrid<Vec>& crossings,
                        bool attachRefs, double tol) override;
  GSur* NewEmpty() const override;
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

 private:
  // After a construction: flags and the box from the new grid; passes made on.
  bool Built(bool made);
  // Both knot vectors serve the grid.
  bool CanEvaluate() const {
    return KnotsServe(knotU, grid.GetRowCount()) && KnotsServe(knotV, grid.GetColumnCount());
  }
  // The derivative table of orders up to R - 1 (orderU, orderV at most).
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
