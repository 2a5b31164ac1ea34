#pragma once
// A parameter selection: a list of model edges and, per edge, a run of
// numbers in one value list (one number per distinct control point of the
// edge, edge after edge). Edge executors and the snapshots of the edge
// operations fill it; the edge-topology builders take it as an input cell.
// The records are not checked here (a cell does not know the model): the
// consumer ignores edges the model lacks and runs that leave the values.
//
// Stored form: int32 n, n edges of 12 bytes; int32 m, m range records of 16
// bytes; int32 k, k f64 values. Streams of version 2023 and older hold the
// edges as 16-byte surface-edge records whose fourth int32 is dropped.
#include <cstdint>
#include <type_traits>

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "cell/Cell.h"
#include "cell/EdgTopo.h"

class Nurbs;

// The run of one edge's values. 16 bytes, the same in memory and in the
// stream.
struct IntrEtpI {
  // Position of the edge in the selection's edge list.
  std::int32_t edge;
  // Written as -1, never read.
  std::int32_t reserved;
  std::int32_t first;
  std::int32_t count;
};

static_assert(sizeof(IntrEtpI) == 16 && std::has_unique_object_representations_v<IntrEtpI>,
              "range records are stored as their bytes");

class EtpParamSel : public Cell {
  CELL_CLASS_NAMED(EtpParamSel, "ETPSELD", Cell::kClassId)
  static Cell* New() { return new EtpParamSel; }
  static constexpr double kSinceVersion = 2025.0;
  // Last version whose edges are stored as 16-byte records.
  static constexpr double kWideEdgesUntil = 2023.0;

  // From a selection: copies of its three arrays. Anything else changes
  // nothing.
  void CopyFrom(const Cell& source) override;
  // Same class and equal arrays, record for record.
  bool IsEqual(const Cell& other) const override;
  // The three arrays in order, replacing all three; false at the first one
  // that fails (a count below 0 or beyond the bytes left), the arrays read
  // before it kept and the others empty.
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;
  double SinceVersion() const override { return kSinceVersion; }

  // From an operation: its edge list, one record (i, -1, first, count) per
  // entry i of its value ranges, and its values, all in order.
  void SetFromOp(const DynamicArray<EdgTopo>& edgeList, const DynamicArray<Interval>& valueRanges,
                 const DynamicArray<double>& valueList);

  // One value for every distinct control point of each listed edge, all
  // equal to value: sel's edge list becomes a copy of edges (nothing copied
  // when edges is that list), record i is (i, -1, first, k) with k the
  // edge's unique control-point count in model (0 for an edge the model
  // does not hold) and first the sum of the k before it.
  static void SetUniform(double value, EtpParamSel& sel, const Nurbs& model,
                         const DynamicArray<EdgTopo>& edges);

  DynamicArray<EdgTopo> edges;
  DynamicArray<IntrEtpI> ranges;
  DynamicArray<double> values;
};
