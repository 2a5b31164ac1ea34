#pragma once
// The common base of the planar booleans between a target model A (the
// edit's source) and an operand B: one points table merging A's and B's,
// copies of B's elements on it, and the cut records of every curve and face
// of either side that meets the other. The subclasses decide which pieces
// reach the result; the result model that the user sees is A without the
// replaced elements, plus the result's elements.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "element/BaseCurve.h"
#include "geom/NewPntCnt.h"
#include "geom/Points.h"
#include "model/CutCurve.h"
#include "model/EditNurbs.h"
#include "surface/SurCurveCut.h"

// Segments of curves, banded by their boxes, for "does p lie within tol of
// any of them" (the tolerance of Build at most).
struct NearSegments {
  void AddCurve(const BaseCurve& c);
  void Build(double tol);
  // picked is scratch.
  bool Near(const Vec3<double>& p, double tol, DynamicArray<std::int32_t>& picked) const;

  DynamicArray<const Seg3<double>*> segs;
  BoxBands bands;
  bool banded = false;
};

// Addresses of segments, for "is this one of them": open addressing in a
// table kept at most half full.
class SegAddressSet {
 public:
  // Empty, with room for expected addresses.
  void Reset(std::size_t expected);
  void Insert(const Seg3<double>* s);
  bool Holds(const Seg3<double>* s) const;

 private:
  std::size_t Slot(const Seg3<double>* s) const;
  std::vector<const Seg3<double>*> slots;
  std::size_t mask = 0;
};

class BoolNurbs : public EditNurbs {
 public:
  // Over source a with operand b (its incidence built when it has none).
  // The excluded list (indices of a's elements that take no part) is kept
  // as an own copy, sorted, without repeats and without indices outside a,
  // so the caller's list need not outlive the operation.
  BoolNurbs(Nurbs& a, Nurbs& b, const DynamicArray<std::int32_t>* excluded, std::int32_t mode);
  ~BoolNurbs() override;

  void DrawAnnotations(Vpt<double>& vpt) override;

  // Fills the cut records, numbering new points from counter. False only
  // when there is no source.
  bool CutSurfaces(NewPntCnt& counter);

  bool IsExcluded(std::int32_t i) const;
  // Whether a record holds at least one cut.
  static bool HasCut(const CutCurve& rec);
  // Splits each record that holds a cut at its cuts into out; on the A side
  // an element that yields pieces is replaced. On the B side the copies'
  // uncut segments move into the pieces: a split copy is used no more.
  // With lend (A's side), the uncut segments are lent (kSplitLendUncut):
  // every piece must then pass through SettleLent before it is kept or
  // deleted.
  void SplitCutCurves(Container<CutCurve>& records, Container<BaseCurve>& out, bool sideA,
                      bool lend = false);
  // The lent segments of a piece of A's lent split become its own copies
  // (own) or leave it (its slots null, before it is deleted). False when a
  // copy failed; the lent segments left are then out of the piece.
  bool SettleLent(BaseCurve& piece, bool own);
  // Rebuilds each cut face into out; faces without pieces go to the side's
  // untouched list, A's faces with pieces are replaced.
  void RebuildCutFaces(Container<CutSurface>& records, Container<Element>& out, bool sideA);
  // Moves every element of the list into the result (slots become null).
  template <class E>
  void MoveElements(Container<E>& list) {
    for (std::int32_t i = 0; i < list.GetCount(); ++i) {
      if (list[i] == nullptr) continue;
      if (elements.Add(list[i], 0)) list[i] = nullptr;
    }
    list.Clear();
  }
  // A copy of B's element j (its copy on the merged points), bound to the
  // result, every reference with an index of kind 0.
  Element* CopyOfOperand(std::int32_t j);
  // Appends i to the replaced-element list unless it is listed already.
  void Replace(std::int32_t i);
  // The result's references into the merged points become result points.
  void RemapResult();

  Nurbs* operand;
  DynamicArray<std::int32_t> excluded;
  Points<double> merged;
  Container<Element> operandCopies;
  Container<CutCurve> operandCurves;
  Container<CutCurve> sourceCurves;
  // The segments of A's records after a lent split: the lent ones are
  // among them.
  SegAddressSet lendable;
  Container<CutSurface> operandFaces;
  Container<CutSurface> sourceFaces;
  DynamicArray<std::int32_t> operandUntouched;
  DynamicArray<std::int32_t> sourceUntouched;
  std::int32_t mode;
};

// Every reference of the element with an index takes kind; with clearUv its
// own UV range becomes (-1, 0).
void SetIndexedRefKinds(Element& e, std::int32_t kind, std::int32_t shift, bool clearUv);
