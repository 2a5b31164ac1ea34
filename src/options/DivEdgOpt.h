#pragma once
// The option block of the divide operation: "Mode" (0 a fixed "Count" of
// pieces per edge, 1 pieces of about "Distance" in document units, any other
// value one piece), "ConMode" (connect, count mode only) and the label
// switches. Query answers the two mode messages of DivEdgOptMessages.h, which
// the divide tool's controls ask; PieceCount holds the division rule that the
// divide operation applies to each edge.
#include <cstdint>
#include <span>

#include "cell/OptionBlock.h"

class DivEdgOpt : public OptionBlock<DivEdgOpt, 7> {
  CELL_CLASS(DivEdgOpt, HCell)
  static constexpr double kSinceVersion = 2020.0;
  static constexpr std::int32_t kDefaultCount = 4;
  // The most pieces an edge gets: the largest count the tool accepts.
  static constexpr std::int32_t kMaxPieces = 2147483647;
  // Member positions.
  static constexpr std::int32_t kMode = 0;
  static constexpr std::int32_t kConMode = 1;
  static constexpr std::int32_t kCount = 2;
  static constexpr std::int32_t kDistance = 3;
  static constexpr std::int32_t kShowCount = 4;
  static constexpr std::int32_t kShowDist = 5;
  static constexpr std::int32_t kShowButtons = 6;
  // Items of "Mode".
  static constexpr std::int32_t kCountMode = 0;
  static constexpr std::int32_t kDistMode = 1;

  static std::span<const OptionMember, kMemberCount> Members();

  double SinceVersion() const override { return kSinceVersion; }
  // True for the count message in count mode and for the distance message in
  // distance mode; false for every other message, and for both when "Mode"
  // holds no item.
  bool Query(std::uint64_t classId) const override;

  // Pieces for an edge of the given length (document units), 1 to
  // kMaxPieces: "Count" in count mode, length / "Distance" rounded half up in
  // distance mode while "Distance" is above 0, else one piece.
  std::int32_t PieceCount(double length) const;

 private:
  // "Mode" when it names an item, else -1.
  std::int32_t ModeItem() const;
};
