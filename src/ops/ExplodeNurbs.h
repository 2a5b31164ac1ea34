#pragma once
// The explode operation: separates the source elements along listed edges.
// A curve is cut into pieces at segment boundaries chosen by the option
// block's "ExplCurTo"; a surface gets its own copies of its points, shared
// only with neighbours reached across unlisted edges. Every separated source
// point is recorded with the new point numbers it received, and the count is
// drawn at the point while the edit is previewed.
//
// Complete when a constructor returns; Rebuild starts again from an empty
// result. Without a source or a linked option block nothing is made.
//
// Class tree: EditNurbs <- EtpNurbs <- ExplodeNurbs ("EXPLNURBD", since
// 2020). Used by one thread at a time.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SSlave.h"
#include "geom/NewPntCnt.h"
#include "model/EtpNurbs.h"
#include "options/ExplodeOpt.h"

template <class T>
class CSys;
template <class T>
class Vpt;

// The new points one source point received: numbers first .. first + count
// - 1 of the operation's counter.
struct ExplPnt {
  std::int32_t point;
  std::int32_t first;
  std::int32_t count;
};

// The explode counter: hands out new point numbers and keeps one record per
// separated source point.
class ExplPntNewPntCnt : public NewPntCnt {
 public:
  void Reset() override {
    count = 0;
    records.Clear();
  }
  // Hands out n numbers for source point p and records them; the first.
  std::int32_t TakeFor(std::int32_t p, std::int32_t n);

  DynamicArray<ExplPnt> records;
};

class ExplodeNurbs : public EtpNurbs {
  CELL_CLASS_NAMED(ExplodeNurbs, "EXPLNURBD", EtpNurbs::kClassId)
  static Cell* New() { return new ExplodeNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  // Where a curve is cut ("ExplCurTo"): each listed segment alone, at every
  // change between listed and unlisted runs, after every segment, nowhere.
  enum class CurCut : std::int32_t { kListed = 0, kRuns = 1, kEvery = 2, kNone = 3 };

  ExplodeNurbs() = default;
  // Every edge of the source elements whose kind bit is in *kindMask (all
  // without a mask); no selection is left.
  ExplodeNurbs(Nurbs& source, const std::int32_t* kindMask, const ExplodeOpt& options, double tol);
  // Every edge of the listed elements of a matching kind; leaves a
  // DArElemICell of every result element.
  ExplodeNurbs(Nurbs& source, const std::int32_t* kindMask,
               const DynamicArray<std::int32_t>& elementList, const ExplodeOpt& options,
               double tol);
  // The given edges whose element kind matches; leaves a DArEtpCell of the
  // output edges.
  ExplodeNurbs(Nurbs& source, const std::int32_t* kindMask, const DynamicArray<EdgTopo>& edgeList,
               const ExplodeOpt& options, double tol);
  ~ExplodeNurbs() override;

  // An ExplodeOpt becomes the option block; anything else goes to the
  // builder.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  double SinceVersion() const override { return kSinceVersion; }
  // Empties the result, the records and the lists, then explodes the edge
  // list again.
  void Rebuild() override;
  void DrawAnnotations(Vpt<double>& vpt) override;
  // A marker (size 3, colour 3) and the count at every source point that
  // received more than one new point, placed by the frame when given.
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame);
  // Tolerance, class id, a clone of the options, a DArEtpCell copy of the
  // edge list, copies of source and result.
  VaultObj* NewVaultObj() const override;

  // The cut rule the linked block asks for; a value outside the items cuts
  // as the default.
  CurCut CutRule() const;

  SSlave<ExplodeOpt, Cell> options;
  ExplPntNewPntCnt newPoints;

 private:
  // Links the block, stores the tolerance, and explodes.
  void Start(const ExplodeOpt& opt, double tol);
  void Explode();
  void ExplodeSurface(std::int32_t c, DynamicArray<std::int32_t>& groups,
                      DynamicArray<std::uint8_t>& formed);
  void ExplodeCurve(std::int32_t c, CurCut rule);
  // Numbers the groups of the uses of source point p (once per point).
  void FormGroups(std::int32_t p, DynamicArray<std::int32_t>& groups,
                  DynamicArray<std::uint8_t>& formed);
};
