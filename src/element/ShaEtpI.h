#pragma once
// One edge of an element in a shared-edge builder's per-element table, one
// record per edge in running order (the edges of loop 0, then of loop 1, ...).
// Division reads only the group and the reversed flag.
#include <cstdint>
#include <type_traits>

struct ShaEtpI {
  // Position of the edge in the builder's edge list; -1 when not selected.
  std::int32_t listI;
  std::int32_t state;
  // Shared-edge group; -1 when the edge belongs to none.
  std::int32_t group;
  // Non-zero when the edge runs against its group's pieces.
  std::int32_t reversed;
};

static_assert(sizeof(ShaEtpI) == 16 && std::is_trivially_copyable_v<ShaEtpI>);
