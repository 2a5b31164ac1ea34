/*
 * Pairs each fixed array of texts with its length, so that a table lookup can answer null past the
 * end. The arrays are private here and have static storage, so the exported tables can point into
 * them.
 */
#include "cell/LabelTables.h"

namespace {

// N is deduced from the array, so the count follows when a text is added: kViewNames gives 6.
template <std::int32_t N>
constexpr LabelTable Table(const char* const (&texts)[N]) {
  return LabelTable{texts, N};
}

constexpr const char* kViewNames[] = {"Right", "Top", "Back", "Left", "Bottom", "Front"};
constexpr const char* kViewAxisNames[] = {"Right ZY", "Top XZ",     "Back -XY",
                                          "Left -ZY", "Bottom X-Z", "Front XY"};
constexpr const char* kUcsModeNames[] = {"Off", "Auto<A>", "Fix<F>"};
constexpr const char* kUvWorldNames[] = {"UV", "World"};
// Counter-clockwise from the lower left.
constexpr const char* kCornerNames[] = {"left down", "right down", "right up", "left up"};
constexpr const char* kGridModeNames[] = {"Automatic", "Fixed"};
constexpr const char* kRulerModeNames[] = {"Divide", "Grid Distance"};
constexpr const char* kSnapScopeNames[] = {"All objects", "Selected Objects"};
constexpr const char* kAngleStepNames[] = {" 90 ", " 45 ", "user"};

}  // namespace

// A const at namespace scope is local to its file unless first declared extern, so these
// definitions need the header's declarations to be linkable.
const LabelTable ViewNames = Table(kViewNames);
const LabelTable ViewAxisNames = Table(kViewAxisNames);
const LabelTable UcsModeNames = Table(kUcsModeNames);
const LabelTable UvWorldNames = Table(kUvWorldNames);
const LabelTable CornerNames = Table(kCornerNames);
const LabelTable GridModeNames = Table(kGridModeNames);
const LabelTable RulerModeNames = Table(kRulerModeNames);
const LabelTable SnapScopeNames = Table(kSnapScopeNames);
const LabelTable AngleStepNames = Table(kAngleStepNames);

const int e_PAxis = 2;
