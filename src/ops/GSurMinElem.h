#pragma once
// The minimizer of one freeform surface. A surface loses interior knots only
// together with its neighbours: the surfaces joined across shared listed
// edges form strips, from one four-sided surface across opposite edges to
// the next, and a knot along the shared edges goes from every surface of a
// strip or from none, as every iso curve of the strip in that direction
// allows within the knot threshold. The shared edges of the results are
// joined again afterwards; a flat face beside a freeform surface takes over
// the surface's new boundary curve.
//
// Life cycle: made by the operation, which runs Collect, Process, the knot
// strips of every freeform minimizer, then the joins of its shared-edge
// records, and takes the result. The working copy stays for drawing.
#include <cstdint>

#include "base/DynamicArray.h"
#include "ops/CollectQuadStrip.h"
#include "ops/MinElem.h"

class GSur;
class MinimizeEdge;
class MinimizeEdgeNet;
class NewPntCnt;

class GSurMinElem;

// One surface of a knot strip: the edge number (0 to 3) by which the strip
// enters it, and 1 when the surface runs against the strip there.
struct GSurShaFwdEdgI {
  GSurMinElem* minimizer;
  std::int32_t edge;
  std::int32_t reversed;
};

class GSurMinElem : public MinElem {
 public:
  GSurMinElem(const Element& surface, std::int32_t elemI, MinimizeNurbs& op);
  ~GSurMinElem() override;

  bool IsGrid() const override { return true; }
  // Marks at the ends of the iso line of every removed knot, in colour 7.
  void Draw(Vpt<double>& vpt) const override;
  void Collect() override;
  // The working copy in the result's points, its listed edges marked and
  // registered with the shared-edge records.
  void Process(const MinimizeOpt& options) override;
  bool HasResult() const override { return work != nullptr; }
  Element* TakeResult() override;
  std::int32_t SourceCount() const override { return 1; }
  std::int32_t SourceElement(std::int32_t) const override { return srcI; }
  Element* WorkResult() const override;
  const Element* Result() const override { return result; }

  // Runs the strips through every shared edge of this surface that no strip
  // has passed yet, handing every surface of each strip its removals, then
  // builds this surface's result. A threshold that is not above 0 removes
  // nothing.
  void RunKnotStrips(double threshold);
  // One loop of four grid edges: what a strip can cross.
  bool IsFourSided() const;
  // The kinds a freeform minimizer takes.
  static bool IsFreeformSurface(const Element* e);

  // Joins the two sides of a record a strip has passed: a flat side takes
  // over the freeform side's boundary curve, then the edges are linked to
  // the same points. Nothing for a record without two working results or
  // without a freeform side.
  static void JoinSharedEdge(MinimizeEdge& record, NewPntCnt& counter);
  // The surfaces of a strip in order, each once, with the edge by which the
  // strip enters it.
  static void CollectStripEntries(DynamicArray<GSurShaFwdEdgI>& out,
                                  const DynamicArray<FwdEdgI>& strip, const MinimizeEdgeNet& net);
  // The knot indices every iso curve of every entry can lose within the
  // threshold, in the numbering of the first entry's first iso curve.
  static void FindStripKnots(DynamicArray<std::int32_t>& out,
                             const DynamicArray<GSurShaFwdEdgI>& entries, double threshold);

  std::int32_t srcI;
  // Knot indices of the working copy to remove, ascending.
  DynamicArray<std::int32_t> uRemovals;
  DynamicArray<std::int32_t> vRemovals;
  // Owned: the source copied into the result's points, and the surface
  // without its removed knots until taken.
  GSur* work = nullptr;
  Element* result = nullptr;

 private:
  void BuildResult();
};

// The operation's shared-edge records as a strip net: side d of a record
// names the surface registered there, and a surface's side flag 0 on an
// edge leads to side 1 of that edge's record.
class MinimizeEdgeNet : public QuadStripNet {
 public:
  explicit MinimizeEdgeNet(const Container<ShaEdg<double>>& edges) : edges_(edges) {}
  std::int32_t EdgeCount() const override;
  // A freeform minimizer of one loop of four grid edges.
  const Face* FaceOn(std::int32_t e, std::int32_t d) const override;
  std::int32_t EdgeNumberOn(std::int32_t e, std::int32_t d) const override;
  FwdEdgI SharedEdgeOf(const Face& face, std::int32_t b) const override;

  // The record at e; null outside the list or for an unused slot.
  MinimizeEdge* Edge(std::int32_t e) const;

 private:
  const Container<ShaEdg<double>>& edges_;
};
