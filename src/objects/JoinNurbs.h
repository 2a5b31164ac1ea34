#pragma once
// The join operation: turns loose curve pieces of a model into joined
// curves. It runs up to three stages, each on the previous stage's result
// and result edge list: an intersection stage (IntEtpNurbs) that splits the
// listed curves where they cross, a merge stage (MergeNurbs) that fuses
// coincident points, segments and surfaces, and a join stage (JoinEtpNurbs)
// that chains curves meeting end to end. The operation owns its stages and
// its result is the last stage's (GetResultStage).
//
// Class tree: EditNurbs <- JoinNurbs ("JOINNURBD", since 2020). The two
// stages of its own report the class of their base, EtpNurbs. Used by one
// thread at a time.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/KeyItem.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "cell/EdgTopo.h"
#include "geom/NewPntCnt.h"
#include "model/CutCurve.h"
#include "model/EtpNurbs.h"
#include "model/MergeNurbs.h"
#include "options/JoinOpt.h"

template <class T>
class CSys;
template <class T>
class Vpt;

// The intersection stage: every listed curve is split where it crosses a
// listed curve (itself included); other listed elements are copied. Only
// elements with a listed edge reach the result.
class IntEtpNurbs : public EtpNurbs {
 public:
  IntEtpNurbs() = default;
  // Over the given edges of source (every kind), tolerance tol; the caller
  // calls Intersect.
  IntEtpNurbs(Nurbs& source, const DynamicArray<EdgTopo>& edgeList, double tol);
  ~IntEtpNurbs() override { Destroy(); }

  // The edges of the source elements of the kind mask, then Intersect.
  void Rebuild() override;
  // Cuts, splits and remaps into the result; the listed edges as they
  // reappear in resultEdges. Each unordered pair of listed segments whose
  // boxes meet within the tolerance is intersected once (never a segment
  // with itself); the cut lists merge a repeated cut, so visiting each pair
  // both ways would record the same cuts.
  void Intersect();
  // A cross of three axis-parallel lines, 6 pixels to either side, at every
  // cut point, placed by the frame when given.
  void DrawAnnotations(Vpt<double>& vpt) override { DrawAnnotations(vpt, nullptr); }
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame);

  // The records, then the builder.
  void Destroy();

  // One slot per source element: a record for each curve with a listed
  // edge, null otherwise. Kept for the annotations.
  Container<CutCurve> cutCurves;
  NewPntCnt newPoints;
};

// The join stage: chains the source's curves that meet end to end, exactly
// two curve ends at a point, into single curves; everything else is copied.
// Needs the source's point incidence (built on construction when missing).
class JoinEtpNurbs : public EtpNurbs {
 public:
  // Direction of a curve in a chain.
  enum e_FwdRev : std::int32_t { kForward = 0, kReversed = 1 };
  using ChainItem = KeyItem<std::int32_t, e_FwdRev>;
  // A joint of a chain: a point and the direction of a curve there.
  struct JointMark {
    double p[3];
    double d[3];
  };

  JoinEtpNurbs() = default;
  // Over the given edges of source (every kind); the caller calls Join.
  JoinEtpNurbs(Nurbs& source, const DynamicArray<EdgTopo>& edgeList);
  ~JoinEtpNurbs() override { Destroy(); }

  // Chains and writes the result; the listed segments as they reappear in
  // resultEdges. Runs once; the base's Rebuild does not join again.
  void Join(Nurbs& source);
  // Extends the chain at its end by the one unvisited curve whose end lies
  // there, when exactly two curve ends meet at the point; false otherwise.
  bool ExtendChain(DynamicArray<ChainItem>& chain, DynamicArray<std::uint8_t>& visited,
                   const Nurbs& source);
  // Whether the source edge is a listed one.
  bool IsSelectedEdge(std::int32_t element, std::int32_t loop, std::int32_t edge) const;
  // A short line along each joint mark (10 pixels at its point) and the
  // unlisted segments of the listed curves, placed by the frame when given.
  void DrawAnnotations(Vpt<double>& vpt) override { DrawAnnotations(vpt, nullptr); }
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame);

  // The chain records, then the builder.
  void Destroy();

  // Result element index of every assembled curve, in order of assembly.
  DynamicArray<std::int32_t> joinedCurves;
  // Two per joint: the chain end's, then the added curve's.
  DynamicArray<JointMark> jointMarks;

 private:
  bool done = false;
};

class JoinNurbs : public EditNurbs {
  CELL_CLASS_NAMED(JoinNurbs, "JOINNURBD", EditNurbs::kClassId)
  static Cell* New() { return new JoinNurbs; }
  static constexpr double kSinceVersion = 2020.0;

  JoinNurbs() = default;
  // Over every edge of the source elements whose kind bits share a bit with
  // *kindMask (every element without a mask), at the option block's
  // tolerance; builds at once. The edge list handed to the stages is not
  // kept: the operation's own list stays empty.
  JoinNurbs(Nurbs& source, const std::int32_t* kindMask, const JoinOpt& options);

  // The selection constructors: the join of one object's selected parts, at
  // the block's tolerance, built at once over the edges of the elements whose
  // kind bits share a bit with *kindMask (every element without a mask).
  // Entries naming no element, edge or point of the source are passed over.
  // Each leaves its result selection (GetOwnedResult); when the options
  // build no stage the result is the untouched source (HasSource answers it,
  // nothing replaced) and the selection names the same parts of it, points
  // excepted.
  enum class IndexKind { kElements, kPoints };
  // kElements: every edge of the listed elements, in list order; leaves a
  // DArElemICell of every result element. kPoints: every edge on which a
  // listed point lies, each once, in element and edge order; leaves a
  // DArPntICell of the result points that descend from listed points
  // (SelectPointsBySourceId).
  JoinNurbs(Nurbs& source, const std::int32_t* kindMask, IndexKind kind,
            const DynamicArray<std::int32_t>& list, const JoinOpt& options);
  // The listed edges, in list order; leaves a DArEtpCell copy of the last
  // stage's result edges.
  JoinNurbs(Nurbs& source, const std::int32_t* kindMask, const DynamicArray<EdgTopo>& edgeList,
            const JoinOpt& options);
  ~JoinNurbs() override { Destroy(); }

  double SinceVersion() const override { return kSinceVersion; }
  // An EtpsCell (each record's edge) or a DArEtpCell replaces the edge
  // list, a JoinOpt the option link; anything else goes to the edit (a
  // model becomes the source). Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // Build over the assigned source, the edge list, the linked block and the
  // stored tolerance. Without an assigned source or a block nothing changes
  // (an operation built by the constructor keeps its stages).
  void Rebuild() override;
  // Replaces any earlier stages: the intersection stage when "IntCur" is
  // on, the merge stage when "MergePnt" is on, then the join stage when
  // "JoinCur" is on, another stage was built and the list holds a curve
  // edge. Each stage works on the previous one's result and result edges.
  void Build(Nurbs& source, const DynamicArray<EdgTopo>& edgeList, const JoinOpt& options,
             double tol);

  // The built stages in chain order, placed by the frame when given (the
  // merge stage draws without one).
  void DrawAnnotations(Vpt<double>& vpt) override { DrawAnnotations(vpt, nullptr); }
  void DrawAnnotations(Vpt<double>& vpt, const CSys<double>* frame);
  // Tolerance, class id and a clone of the options; with a stage also the
  // first stage's input edges, a copy of its source and of the last stage's
  // result; without one an empty edge list and no models.
  VaultObj* NewVaultObj() const override;

  // The queries answer for the chain: the first stage's source and maps,
  // the last stage's result; without a stage the operation's own source,
  // result (empty) and selection.
  bool HasSource() const override;
  Nurbs* GetSource() const override;
  Nurbs* GetResultStage() override;
  Cell* GetOwnedResult() const override;
  // The first stage's maps; the operation's own (empty) lists without one.
  DynamicArray<std::int32_t>& GetSourceElements() override;
  DynamicArray<std::int32_t>& GetSourcePoints() override;

  EtpNurbs* FirstStage() const { return firstStage.Get(); }
  EtpNurbs* LastStage() const { return lastStage.Get(); }

  // Stages and links, then the edit.
  void Destroy();

  SSlave<JoinOpt, Cell> options;
  DynamicArray<EdgTopo> edges;
  SObject<IntEtpNurbs> intStage;
  SObject<MergeNurbs> mergeStage;
  SObject<JoinEtpNurbs> joinStage;
  SSlave<EtpNurbs, Cell> firstStage;
  SSlave<EtpNurbs, Cell> lastStage;

 private:
  void ClearStages();
  void LinkStage(EtpNurbs& stage);
  // Links the block and builds over the list at its tolerance; without a
  // stage the source becomes the operation's own.
  void Start(Nurbs& source, const DynamicArray<EdgTopo>& edgeList, const JoinOpt& options);
};

