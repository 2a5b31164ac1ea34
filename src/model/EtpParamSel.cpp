/*
 * Fills, compares and streams an edge selection held as three parallel arrays: edges, runs and
 * values. Run i is tied to edge i and names a stretch of the value list, so code that changes one
 * array has to keep the other two in step. SetFromOp takes finished runs from an operation, while
 * SetUniform derives them from a model by counting points. Reading depends on the stream version
 * only for the edges.
 */
#include "model/EtpParamSel.h"

#include <cstring>

#include "cell/SurfEtp.h"
#include "element/Nurbs.h"
#include "model/EdgeKeys.h"

namespace {

// The older edge list: int32 n, then n surface-edge records whose flag is
// dropped.
bool ReadWideEdges(DynamicArray<EdgTopo>& edges, MemReader& reader) {
  edges.Clear();
  std::int32_t n = 0;
  if (!reader.Read(&n, sizeof n)) return false;
  // The product is taken in 64 bits so that a huge n cannot wrap past the test, and it is tested
  // before anything is allocated. With 16-byte records, n = 3 needs 48 bytes left.
  if (n < 0 || static_cast<std::uint64_t>(n) * sizeof(SurfEtp) > reader.Remaining()) return false;
  if (!edges.SetCount(n)) return false;
  for (EdgTopo& e : edges) {
    SurfEtp wide;
    if (!reader.Read(&wide, sizeof wide)) {
      edges.Clear();
      return false;
    }
    e = EdgTopo{wide.elemI, wide.loopI, wide.edgI};
  }
  return true;
}

template <class T>
bool SameBytes(const DynamicArray<T>& a, const DynamicArray<T>& b) {
  return a.GetCount() == b.GetCount() &&
         (a.GetCount() == 0 ||
          std::memcmp(a.GetItems(), b.GetItems(), sizeof(T) * a.GetCount()) == 0);
}

}  // namespace

void EtpParamSel::CopyFrom(const Cell& source) {
  const EtpParamSel* other = KindCast<EtpParamSel>(&source, kClassId);
  if (other == nullptr || other == this) return;
  edges.Assign(other->edges);
  ranges.Assign(other->ranges);
  values.Assign(other->values);
}

bool EtpParamSel::IsEqual(const Cell& other) const {
  if (other.ClassId() != ClassId()) return false;
  const auto& o = static_cast<const EtpParamSel&>(other);
  if (!SameBytes(edges, o.edges) || !SameBytes(ranges, o.ranges)) return false;
  // Because the values are compared with ==, a NaN makes a selection unequal even to its own copy.
  if (values.GetCount() != o.values.GetCount()) return false;
  // By value: 0 and -0 are the same number.
  for (std::int32_t i = 0; i < values.GetCount(); ++i)
    if (!(values[i] == o.values[i])) return false;
  return true;
}

bool EtpParamSel::Read(MemReader& reader, double version) {
  // A read replaces the whole selection, also when it stops early.
  edges.Clear();
  ranges.Clear();
  values.Clear();
  const bool ok = version > kWideEdgesUntil ? edges.Read(reader) : ReadWideEdges(edges, reader);
  return ok && ranges.Read(reader) && values.Read(reader);
}

bool EtpParamSel::Write(MemWriter& writer) const {
  return edges.Write(writer) && ranges.Write(writer) && values.Write(writer);
}

void EtpParamSel::SetFromOp(const DynamicArray<EdgTopo>& edgeList,
                            const DynamicArray<Interval>& valueRanges,
                            const DynamicArray<double>& valueList) {
  edges.Assign(edgeList);
  ranges.Clear();
  if (ranges.SetCount(valueRanges.GetCount())) {
    for (std::int32_t i = 0; i < valueRanges.GetCount(); ++i)
      ranges[i] = IntrEtpI{i, -1, valueRanges[i].first, valueRanges[i].count};
  }
  values.Assign(valueList);
}

void EtpParamSel::SetUniform(double value, EtpParamSel& sel, const Nurbs& model,
                             const DynamicArray<EdgTopo>& edges) {
  sel.edges.Assign(edges);
  sel.ranges.Clear();
  sel.values.Clear();
  const std::int32_t n = sel.edges.GetCount();
  if (!sel.ranges.SetCount(n)) return;
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const EdgTopo& e = sel.edges[i];
    const std::int32_t k =
        ModelHoldsEdge(model, e) ? model.elements[e.elemI]->EdgeUniquePointCount(e) : 0;
    // An edge whose run would push the total past the int range gets an empty run. Point counts 4,
    // 0 and 3 give runs (0, 4), (4, 0) and (4, 3), with a total of 7.
    const std::int32_t count = k > 0 && total + k <= INT32_MAX ? k : 0;
    sel.ranges[i] = IntrEtpI{i, -1, static_cast<std::int32_t>(total), count};
    total += count;
  }
  // Without values the runs would point at nothing, so they are dropped while the edge list stays.
  if (!sel.values.SetCount(static_cast<std::int32_t>(total))) {
    sel.ranges.Clear();
    return;
  }
  for (double& v : sel.values) v = value;
}
