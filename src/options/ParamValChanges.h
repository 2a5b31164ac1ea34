#pragma once
// The requested changes to stored parameter values: each is a value of the
// class it changes, carrying the request in that class's fields (its key plays
// no part), and is told apart only by its class id. ApplyChange of a stored
// value reads the one field its change names.
#include "options/ParamVals.h"

#define VALDO_PARAM_CHANGE_CLASS(Name, Base) \
  class Name final : public Base {           \
    CELL_CLASS(Name, Base)                   \
    using Base::Base;                        \
  };

// Each change with the value class it changes. WallChangeWidht keeps the
// spelling stored data and callers know it by.
#define VALDO_PARAM_CHANGES(X)          \
  X(WallFlipSide, WallParamVal)         \
  X(WallChangeSide, WallParamVal)       \
  X(WallChangeWidht, WallParamVal)      \
  X(RoofChangeSlope, RoofParamVal)      \
  X(WinLineChangeLow, WinLineParamVal)  \
  X(WinLineChangeHigh, WinLineParamVal) \
  X(WinLineChangeHeight, WinLineParamVal)

VALDO_PARAM_CHANGES(VALDO_PARAM_CHANGE_CLASS)
