/*
 * Builds, changes, compares and stores the values that tag edges. Constructors, the From methods
 * and a successful Read all end by remaking the key, so code that assigns a field directly has to
 * call MakeKey itself. ApplyChange leaves the stored value alone: it picks the request by class
 * id, takes one field from the change and returns a new value. Equality compares fields, because
 * different values can round to the same key.
 */
#include "options/ParamVals.h"

#include <cmath>
#include <cstring>

#include "options/ParamValChanges.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Appends the number in decimal to the word.
void SetKey(DynamicString<char>& key, const char* word, std::int32_t n) {
  key.Set(word);
  key.AppendFormat(16, "%d", static_cast<int>(n));
}

bool ReadF64(MemReader& reader, double& v) {
  return reader.Read(&v, sizeof v);
}
bool WriteF64(MemWriter& writer, double v) {
  return writer.Write(&v, sizeof v);
}

}  // namespace

std::int32_t RoundKeyNumber(double x) {
  const double y = x + 0.5;
  // NaN has to go first: both range tests below are false for it, and it would reach the cast.
  if (std::isnan(y)) return 0;
  // The limits are tested before the cast, since converting an out-of-range double to int32 is
  // undefined.
  if (y >= 2147483647.0) return INT32_MAX;
  if (y <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(y);
}

// --- walls

WallParamVal::WallParamVal(std::int32_t sideValue, double widthValue)
    : side(sideValue), width(widthValue) {
  MakeKey();
}

WallParamVal& WallParamVal::FromSideWidth(const ec_LRC& sideCell, double widthValue) {
  *side.ValuePtr() = sideCell.Get();
  width = widthValue;
  MakeKey();
  return *this;
}

bool WallParamVal::MakeKey() {
  SetKey(key, "wall", RoundKeyNumber(width));
  return true;
}

ParamVal* WallParamVal::Clone() const {
  return new WallParamVal(side.Get(), width);
}

ParamVal* WallParamVal::ApplyChange(const Cell& change) const {
  const std::uint64_t id = change.ClassId();
  // Read only under the ids below, whose classes derive from WallParamVal.
  const auto& c = static_cast<const WallParamVal&>(change);
  if (id == WallFlipSide::kClassId) {
    const std::int32_t s = side.Get();
    // Sides 0 and 1 swap; a centred wall stays 2, and any other side also becomes 2.
    return new WallParamVal(s == 0 ? 1 : s == 1 ? 0 : 2, width);
  }
  if (id == WallChangeSide::kClassId) return new WallParamVal(c.side.Get(), width);
  if (id == WallChangeWidht::kClassId) return new WallParamVal(side.Get(), c.width);
  return Clone();
}

bool WallParamVal::IsValid() const {
  return side.Get() != -1 && width > 0;
}

bool WallParamVal::IsEqual(const Cell& other) const {
  const auto* o = AsParamVal<WallParamVal>(other);
  return o != nullptr && o->side.Get() == side.Get() && o->width == width;
}

bool WallParamVal::Read(MemReader& reader, double) {
  std::uint8_t block[16];
  // Both parts are read before the side is assigned, so a short read keeps the old side and key.
  if (!reader.Read(block, sizeof block) || !ReadF64(reader, width)) return false;
  std::int32_t s = 0;
  std::memcpy(&s, block + 8, sizeof s);
  *side.ValuePtr() = s;
  return MakeKey();
}

bool WallParamVal::Write(MemWriter& writer) const {
  std::uint8_t block[16] = {};
  const std::int32_t s = side.Get();
  std::memcpy(block + 8, &s, sizeof s);
  return writer.Write(block, sizeof block) && WriteF64(writer, width);
}

// --- roofs

bool RoofParamVal::MakeKey() {
  // A slope of 0.785398 is 45 degrees and gives "roof45"; 45.3 degrees gives the same key, though
  // the values are not equal.
  SetKey(key, "roof", RoundKeyNumber(slope * 180.0 / kPi));
  return true;
}

ParamVal* RoofParamVal::Clone() const {
  return new RoofParamVal(slope);
}

ParamVal* RoofParamVal::ApplyChange(const Cell& change) const {
  if (change.ClassId() == RoofChangeSlope::kClassId)
    return new RoofParamVal(static_cast<const RoofParamVal&>(change).slope);
  return Clone();
}

bool RoofParamVal::IsEqual(const Cell& other) const {
  const auto* o = AsParamVal<RoofParamVal>(other);
  return o != nullptr && o->slope == slope;
}

bool RoofParamVal::Read(MemReader& reader, double) {
  return ReadF64(reader, slope) && MakeKey();
}

bool RoofParamVal::Write(MemWriter& writer) const {
  return WriteF64(writer, slope);
}

// --- stairs

bool StairsParamVal::MakeKey() {
  SetKey(key, "stairs", level);
  return true;
}

ParamVal* StairsParamVal::Clone() const {
  return new StairsParamVal(level);
}

ParamVal* StairsParamVal::CloneStep(std::int32_t n) const {
  // Added in 64 bits so the sum cannot overflow before it is clamped. Level 2 stepped by places 0,
  // 1 and 2 gives levels 2, 3 and 4.
  const std::int64_t stepped = std::int64_t{level} + n;
  return new StairsParamVal(static_cast<std::int32_t>(stepped > INT32_MAX   ? INT32_MAX
                                                      : stepped < INT32_MIN ? INT32_MIN
                                                                            : stepped));
}

bool StairsParamVal::IsEqual(const Cell& other) const {
  const auto* o = AsParamVal<StairsParamVal>(other);
  return o != nullptr && o->level == level;
}

bool StairsParamVal::Read(MemReader& reader, double) {
  return reader.Read(&level, sizeof level) && MakeKey();
}

bool StairsParamVal::Write(MemWriter& writer) const {
  return writer.Write(&level, sizeof level);
}

// --- window lines

WinLineParamVal& WinLineParamVal::FromValues(double lowValue, double heightValue) {
  low = lowValue;
  height = heightValue;
  // Clears any requested top, so a change cell needs its high set after this call.
  high = 0.0;
  MakeKey();
  return *this;
}

bool WinLineParamVal::MakeKey() {
  // The low level is not in the key: lines at lows 0 and 0.9 with height 1.2 are both "win1".
  SetKey(key, "win", RoundKeyNumber(height));
  return true;
}

ParamVal* WinLineParamVal::Clone() const {
  return &(new WinLineParamVal)->FromValues(low, height);
}

ParamVal* WinLineParamVal::ApplyChange(const Cell& change) const {
  const std::uint64_t id = change.ClassId();
  const auto& c = static_cast<const WinLineParamVal&>(change);
  auto* out = new WinLineParamVal;
  // Keeps the height, so the top moves along with the low level.
  if (id == WinLineChangeLow::kClassId) return &out->FromValues(c.low, height);
  if (id == WinLineChangeHigh::kClassId) {
    // A requested top becomes a height above the current low: top 2.0 over low 0.5 gives 1.5. A
    // top below the low gives 0, which IsValid rejects.
    const double h = c.high - low;
    return &out->FromValues(low, h < 0 ? 0.0 : h);
  }
  if (id == WinLineChangeHeight::kClassId) return &out->FromValues(low, c.height);
  return &out->FromValues(low, height);
}

bool WinLineParamVal::IsValid() const {
  return height > 0;
}

bool WinLineParamVal::IsEqual(const Cell& other) const {
  const auto* o = AsParamVal<WinLineParamVal>(other);
  return o != nullptr && o->low == low && o->height == height;
}

bool WinLineParamVal::Read(MemReader& reader, double) {
  // Low precedes height, matching Write. The key is remade only after both reads succeed, so a
  // false result can leave a new low beside the old height.
  return ReadF64(reader, low) && ReadF64(reader, height) && MakeKey();
}

bool WinLineParamVal::Write(MemWriter& writer) const {
  return WriteF64(writer, low) && WriteF64(writer, height);
}
