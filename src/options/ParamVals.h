#pragma once
// The parameter values that tag the edges of drawn curves for the parametric
// objects, one class per kind. Patch, profile, floor and window-frame values
// carry no data and are all equal within their class; walls carry a side and
// a width, roofs a slope, stairs a level, window lines a low level and a
// height. The key is the kind word and the rounded number that matters to the
// user ("wall3", "roof45", "stairs-1").
//
// Payloads: none for the data-less kinds; wall 24 bytes (8 reserved, int32
// side, 4 reserved, f64 width); roof f64 slope; stairs int32 level; window
// line f64 low, f64 height. Reserved bytes are written as zero and ignored
// when read; the key is never stored.
#include <cstdint>

#include "model/ParamVal.h"
#include "options/OptionEnums.h"

// The kind numbers of the values and of their cache parameters.
enum ParamKind : std::int32_t {
  kProfileKind = 1,
  kPatchKind = 3,
  kWallKind = 4,
  kFloorKind = 5,
  kRoofKind = 6,
  kStairsKind = 7,
  kWinLineKind = 8,
  kWinFrameKind = 9,
};

// x rounded half up (x + 0.5 truncated toward zero), clamped to the int32
// range; NaN gives 0.
std::int32_t RoundKeyNumber(double x);

// The cell as a T when its class is T or derived from it, else null.
template <class T>
const T* AsParamVal(const Cell& cell) {
  return cell.ClassId() == T::kClassId ? static_cast<const T*>(&cell)
                                       : KindCast<T>(&cell, T::kClassId);
}

// A value without data: a fixed key, equal to every value of its class.
template <class Self, std::int32_t Kind, const char* Word>
class PlainParamVal : public ParamVal {
 public:
  PlainParamVal() { MakeKey(); }
  bool MakeKey() override {
    key.Set(Word);
    return true;
  }
  ParamVal* Clone() const override { return new Self; }
  std::int32_t GetKind() const override { return Kind; }
  bool IsEqual(const Cell& other) const override { return AsParamVal<Self>(other) != nullptr; }
  bool Read(MemReader&, double) override { return MakeKey(); }
  bool Write(MemWriter&) const override { return true; }
};

inline constexpr char kPatchWord[] = "patch";
inline constexpr char kProfileWord[] = "prof";
inline constexpr char kFloorWord[] = "floor";
inline constexpr char kWinFrameWord[] = "win";

class PatchParamVal : public PlainParamVal<PatchParamVal, kPatchKind, kPatchWord> {
  CELL_CLASS(PatchParamVal, ParamVal)
};

class ProfileParamVal : public PlainParamVal<ProfileParamVal, kProfileKind, kProfileWord> {
  CELL_CLASS(ProfileParamVal, ParamVal)
};

class FloorParamVal : public PlainParamVal<FloorParamVal, kFloorKind, kFloorWord> {
  CELL_CLASS(FloorParamVal, ParamVal)
};

class WinFrameParamVal : public PlainParamVal<WinFrameParamVal, kWinFrameKind, kWinFrameWord> {
  CELL_CLASS(WinFrameParamVal, ParamVal)
};

class WallParamVal : public ParamVal {
  CELL_CLASS(WallParamVal, ParamVal)
  // Side not set, width 0: "wall0".
  WallParamVal() { MakeKey(); }
  WallParamVal(std::int32_t sideValue, double widthValue);

  // Takes the cell's value unchanged and the width; makes the key.
  WallParamVal& FromSideWidth(const ec_LRC& sideCell, double widthValue);

  bool MakeKey() override;
  ParamVal* Clone() const override;
  // WallFlipSide, WallChangeSide and WallChangeWidht change it; any other
  // cell gives a clone.
  ParamVal* ApplyChange(const Cell& change) const override;
  // Side set and width above 0.
  bool IsValid() const override;
  std::int32_t GetKind() const override { return kWallKind; }
  // Sides and widths equal; the side cells' own equality is not asked.
  bool IsEqual(const Cell& other) const override;
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // 0 or 1: the whole width on one side of the line; 2 centred; -1 not set.
  ec_LRC side{-1};
  double width = 0.0;
};

class RoofParamVal : public ParamVal {
  CELL_CLASS(RoofParamVal, ParamVal)
  RoofParamVal() { MakeKey(); }
  explicit RoofParamVal(double slopeValue) : slope(slopeValue) { MakeKey(); }

  // "roof" and the slope in whole degrees.
  bool MakeKey() override;
  ParamVal* Clone() const override;
  // RoofChangeSlope changes it; any other cell gives a clone.
  ParamVal* ApplyChange(const Cell& change) const override;
  std::int32_t GetKind() const override { return kRoofKind; }
  bool IsEqual(const Cell& other) const override;
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  // Radians.
  double slope = 0.0;
};

class StairsParamVal : public ParamVal {
  CELL_CLASS(StairsParamVal, ParamVal)
  StairsParamVal() { MakeKey(); }
  explicit StairsParamVal(std::int32_t levelValue) : level(levelValue) { MakeKey(); }

  bool MakeKey() override;
  ParamVal* Clone() const override;
  // Level + n, saturating at the int32 range.
  ParamVal* CloneStep(std::int32_t n) const override;
  std::int32_t GetKind() const override { return kStairsKind; }
  bool IsEqual(const Cell& other) const override;
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  std::int32_t level = 0;
};

class WinLineParamVal : public ParamVal {
  CELL_CLASS(WinLineParamVal, ParamVal)
  // All zero: "win0".
  WinLineParamVal() { MakeKey(); }

  // Sets low and height, high 0; makes the key.
  WinLineParamVal& FromValues(double lowValue, double heightValue);

  // "win" and the rounded height.
  bool MakeKey() override;
  ParamVal* Clone() const override;
  // WinLineChangeLow, WinLineChangeHigh and WinLineChangeHeight change it;
  // any other cell gives a clone.
  ParamVal* ApplyChange(const Cell& change) const override;
  // Height above 0.
  bool IsValid() const override;
  std::int32_t GetKind() const override { return kWinLineKind; }
  // Lows and heights equal.
  bool IsEqual(const Cell& other) const override;
  bool Read(MemReader& reader, double version) override;
  bool Write(MemWriter& writer) const override;

  double low = 0.0;
  double height = 0.0;
  // Only a WinLineChangeHigh carries it; not stored.
  double high = 0.0;
};

// The eight value classes (creating one by id gives a plain Cell).
#define VALDO_PARAM_VALS(X) \
  X(PatchParamVal)          \
  X(ProfileParamVal)        \
  X(FloorParamVal)          \
  X(WinFrameParamVal)       \
  X(WallParamVal)           \
  X(RoofParamVal)           \
  X(StairsParamVal)         \
  X(WinLineParamVal)
