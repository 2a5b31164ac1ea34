#pragma once
// A surface-edge reference: element, loop, edge, and the orientation flag (0
// or 1) of the surface-edge search. 16 bytes, the same in memory and in the
// stream. The indices are not checked here: every consumer checks them
// against its own tables before indexing.
#include <cstdint>
#include <type_traits>

struct SurfEtp {
  std::int32_t elemI;
  std::int32_t loopI;
  std::int32_t edgI;
  std::int32_t orient;
};

static_assert(sizeof(SurfEtp) == 16 && std::has_unique_object_representations_v<SurfEtp>,
              "surface-edge records are stored as their bytes");
