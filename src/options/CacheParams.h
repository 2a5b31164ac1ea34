#pragma once
// The cache parameter kinds, one per value class: the tags of one kind in one
// model. They share the stored form and the list operations of CacheParam and
// add only their value class and kind number; made by class id, each is empty.
#include "model/CacheParam.h"
#include "options/ParamVals.h"

template <class Self, class Value, std::int32_t Kind>
class KindCacheParam : public CacheParam {
 public:
  static Cell* New() { return new Self; }
  CacheParam* NewInstance() const override { return new Self; }
  std::int32_t GetKind() const override { return Kind; }
  ParamVal* NewEmptyValue() const override { return new Value; }
};

#define VALDO_CACHE_PARAM_CLASS(Name, Value, Kind)                    \
  class Name final : public KindCacheParam<Name, Value, Kind> {       \
    CELL_CLASS(Name, CacheParam)                                      \
    static_assert(ClassIdOf(#Name) == CacheParamKindId(Kind),         \
                  "the model makes each kind by the id of its name"); \
  };

#define VALDO_CACHE_PARAMS(X)                         \
  X(ProfileCacheParam, ProfileParamVal, kProfileKind) \
  X(PatchCacheParam, PatchParamVal, kPatchKind)       \
  X(WallCacheParam, WallParamVal, kWallKind)          \
  X(FloorCacheParam, FloorParamVal, kFloorKind)       \
  X(RoofCacheParam, RoofParamVal, kRoofKind)          \
  X(WinLineCacheParam, WinLineParamVal, kWinLineKind) \
  X(WinFrameCacheParam, WinFrameParamVal, kWinFrameKind)

VALDO_CACHE_PARAMS(VALDO_CACHE_PARAM_CLASS)

// Stairs values are numbered: item n of a selection gets level n.
class StairsCacheParam final
    : public KindCacheParam<StairsCacheParam, StairsParamVal, kStairsKind> {
  CELL_CLASS(StairsCacheParam, CacheParam)
  static_assert(ClassIdOf("StairsCacheParam") == CacheParamKindId(kStairsKind));
  ParamVal* NewValue(std::int32_t n) const override { return new StairsParamVal(n); }
};

// Registers the value classes, the change cells and the kinds.
bool RegisterParamClasses();
