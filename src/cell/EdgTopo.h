#pragma once
// Edge references into a model: element, loop within the element, edge
// within the loop. The indices are not checked here (a cell does not know the
// model): every consumer checks them against its own tables before indexing.
#include <cstdint>
#include <type_traits>

#include "base/DynamicArray.h"
#include "base/SortOrder.h"

// 12 bytes, the same in memory and in the stream.
struct EdgTopo {
  std::int32_t elemI;
  std::int32_t loopI;
  std::int32_t edgI;
};

// Edge lists sort by element, then loop, then edge index.
template <>
struct SortOrder<EdgTopo> {
  static bool Less(const EdgTopo& x, const EdgTopo& y) {
    if (x.elemI != y.elemI) return x.elemI < y.elemI;
    if (x.loopI != y.loopI) return x.loopI < y.loopI;
    return x.edgI < y.edgI;
  }
};

// An edge reference with a parameter on that edge. Stored as 24 bytes: the
// three indices, 4 bytes written as zeros and ignored on read, then t.
template <class T>
struct EdgTopoT {
  std::int32_t elemI;
  std::int32_t loopI;
  std::int32_t edgI;
  T t;
};

// An edge reference with an int32 value (the index of that edge's value in a
// parameter cache). 16 bytes, the same in memory and in the stream.
struct IdEtp {
  std::int32_t elemI;
  std::int32_t loopI;
  std::int32_t edgI;
  std::int32_t value;
};

static_assert(std::is_trivially_copyable_v<IdEtp> && sizeof(IdEtp) == 16 &&
                  std::has_unique_object_representations_v<IdEtp>,
              "keyed edge records are stored as their bytes");
static_assert(sizeof(EdgTopo) == 12 && std::has_unique_object_representations_v<EdgTopo>,
              "edge records are stored as their bytes");
static_assert(std::is_trivially_copyable_v<EdgTopoT<double>> && sizeof(EdgTopoT<double>) == 24);

// The padding must not reach a file: written field by field.
template <>
bool DynamicArray<EdgTopoT<double>>::Read(MemReader& reader);
template <>
bool DynamicArray<EdgTopoT<double>>::Write(MemWriter& writer) const;
