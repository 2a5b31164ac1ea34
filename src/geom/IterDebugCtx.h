#pragma once
// What the analysis display asks of a search that it watches: the viewport
// to draw in and the integer settings of its "Iter" block, filled once per
// call by its maker. Searches outside the analysis display get none.
#include <cstdint>

#include "geom/Vpt.h"

struct IterDebugCtx {
  Vpt<double>* vpt = nullptr;
  // "Single": show the search's state.
  std::int32_t single = 0;
  // "SingleBBTreeId", "SingleRangeId": which tree and range to watch.
  std::int32_t singleBBTreeId = -1;
  std::int32_t singleRangeId = -1;
  // "SingleShowChord": draw the bracket; "SingleShowOBB": the boxes.
  std::int32_t singleShowChord = 0;
  std::int32_t singleShowOBB = 0;
  // "MaxIterCnt": the step at which the search stops and shows its state.
  std::int32_t maxIterCnt = 0;
  // "DrawMultiply": drawing scale.
  std::int32_t drawMultiply = 1;
};
