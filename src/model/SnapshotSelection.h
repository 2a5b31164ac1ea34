#pragma once
// The selections of an object's snapshot as the edit tools use them: copies
// of the cache's three selection cells with every entry that names nothing
// of the snapshot model dropped. Stored selections come from documents:
// their indices flag per-point buffers, index elements and name edges, so
// nothing reads them before they are checked against the model.
#include <cstdint>

#include "base/DynamicArray.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "cell/EdgTopo.h"

class Nurbs;
class NurbsCache;

// Keeps, in order, the points, edges (element, loop, edge) and elements
// that the model holds; an element slot that is empty holds nothing.
void KeepModelSelections(const Nurbs& model, DynamicArray<std::int32_t>& points,
                         DynamicArray<EdgTopo>& edges, DynamicArray<std::int32_t>& elements);

struct SnapshotSelection {
  SnapshotSelection() = default;
  SnapshotSelection(const SnapshotSelection&) = delete;
  SnapshotSelection& operator=(const SnapshotSelection&) = delete;

  // Copies of the cache's selections, filtered against its model; all three
  // empty when the cache holds no model.
  void Take(const NurbsCache& cache);

  // The selection of an edit mode (1 elements, 2 edges, 3 points); null for
  // any other mode.
  Cell* ForMode(std::int32_t mode);
  // Whether that selection has no entry (true for any other mode).
  bool IsEmpty(std::int32_t mode) const;

  DArPntICell points;
  DArEtpCell edges;
  DArElemICell elements;
};
