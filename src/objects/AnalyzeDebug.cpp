// The analysis entries of the description and the debug group bound to the
// global debug values, which every object shows and edits alike.
#include <cstdint>

#include "cell/EnumICell.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "objects/Controls.h"
#include "objects/NObj.h"
#include "options/AproxOpt.h"
#include "options/DebugNurbsOpt.h"
#include "options/NurbsObjOpt.h"
#include "options/Opt.h"

namespace {

constexpr std::int32_t kParent = NObj::kDescParent;
constexpr std::int32_t kDebugGroup = 3000;
// The largest finite double: the magnitudes are unbounded above.
constexpr double kMaxReal = 1.7976931348623157e308;

// The store can be absent, so each accessor in this chain passes null on: store, object block,
// debug block, then Iter block. A caller therefore tests only the pointer it ends up with.
NurbsObjOpt* NurbsObjBlock() {
  Opt* store = OptHolder().Get();
  return store != nullptr ? store->MemberValue<NurbsObjOpt>(Opt::kNurbsObj) : nullptr;
}

DebugNurbsOpt* DebugBlock() {
  NurbsObjOpt* block = NurbsObjBlock();
  return block != nullptr ? block->MemberValue<DebugNurbsOpt>(NurbsObjOpt::kDebugOpt) : nullptr;
}

AproxOpt* IterBlock() {
  DebugNurbsOpt* d = DebugBlock();
  return d != nullptr ? d->MemberValue<AproxOpt>(DebugNurbsOpt::kIter) : nullptr;
}

// Gates GetDebugParameter and SetDebugParameter: while the switch is off, both report even a bound
// id as not handled. AddDebugDescription does not ask it.
bool DebugOn() {
  return NObj::StoreSwitchOn(NurbsObjOpt::kShowDebug);
}

// Where a debug id's value lives: the block (0 the debug values, 1 their
// "Iter" block), the member position, and whether it is a real.
struct Binding {
  std::int32_t id;
  std::int32_t block;
  // Indexes both the block's tags (TagOf) and its member table (RowOf), so one number must name
  // the same member in each.
  std::int32_t member;
  bool real;
};

// The separator ids, such as 3001, 3017 and 3020, have no row because they carry no value. In
// block 1 the members run on without a gap while the ids skip the separators: 3019 is member 0,
// 3021 is member 1 and 3046 is member 22. An entry added to AddDebugDescription needs a row here,
// or its value is neither shown nor stored.
constexpr Binding kBindings[] = {
    {3002, 0, DebugNurbsOpt::kSegFlagId, false},     {3004, 0, DebugNurbsOpt::kShowCurvAnglDer, false},
    {3005, 0, DebugNurbsOpt::kAxis, false},          {3006, 0, DebugNurbsOpt::kSampleCnt, false},
    {3007, 0, DebugNurbsOpt::kCurvType, false},      {3008, 0, DebugNurbsOpt::kCosDer, false},
    {3009, 0, DebugNurbsOpt::kNumerical, false},     {3010, 0, DebugNurbsOpt::kMag0, true},
    {3011, 0, DebugNurbsOpt::kMag0 + 1, true},       {3012, 0, DebugNurbsOpt::kMag0 + 2, true},
    {3013, 0, DebugNurbsOpt::kMag0 + 3, true},       {3014, 0, DebugNurbsOpt::kMag0 + 4, true},
    {3015, 0, DebugNurbsOpt::kMag0 + 5, true},       {3016, 0, DebugNurbsOpt::kMag0 + 6, true},
    {3018, 0, DebugNurbsOpt::kShowIterTests, false}, {3019, 1, 0, false},
    {3021, 1, 1, false},                             {3022, 1, 2, false},
    {3023, 1, 3, false},                             {3024, 1, 4, false},
    {3025, 1, 5, false},                             {3026, 1, 6, false},
    {3027, 1, 7, false},                             {3028, 1, 8, false},
    {3029, 1, 9, false},                             {3030, 1, 10, false},
    {3032, 1, 11, false},                            {3033, 1, 12, false},
    {3034, 1, 13, false},                            {3035, 1, 14, false},
    {3036, 1, 15, false},                            {3037, 1, 16, false},
    {3038, 1, 17, false},                            {3040, 1, 18, false},
    {3041, 1, 19, false},                            {3043, 1, 20, false},
    {3044, 1, 21, false},                            {3046, 1, 22, false},
};

// A null result means the id is no debug value, which lets the parameter calls return false for
// it.
const Binding* BindingOf(std::int32_t id) {
  for (const Binding& b : kBindings)
    if (b.id == id) return &b;
  return nullptr;
}

// The member's tag, or null without a store.
Tag* TagOf(const Binding& b) {
  if (b.block == 0) {
    DebugNurbsOpt* d = DebugBlock();
    return d != nullptr ? d->MemberTag(b.member) : nullptr;
  }
  AproxOpt* a = IterBlock();
  return a != nullptr ? a->MemberTag(b.member) : nullptr;
}

// The member's row of its block's table.
const OptionMember& RowOf(const Binding& b) {
  // The position is not checked against the table's size, so a binding may only name a member its
  // block really has.
  if (b.block == 0) return DebugNurbsOpt::Members()[static_cast<std::size_t>(b.member)];
  return AproxOpt::Members()[static_cast<std::size_t>(b.member)];
}

// Integers of plain and enumerated members; 0 for a missing one.
std::int32_t IntAt(const OptionMember& row, const Tag* tag) {
  const Cell* v = tag != nullptr ? tag->GetValue() : nullptr;
  // The static casts below rely on this comparison: a value whose class differs from the one the
  // row declares reads as 0 and is never cast.
  if (v == nullptr || v->ClassId() != row.valueClass) return 0;
  if (row.kind == MemberKind::kInt) return static_cast<const IntCell*>(v)->value;
  if (row.kind == MemberKind::kEnum) return static_cast<const EnumICell*>(v)->Get();
  return 0;
}

// Needs no row, since a real member is recognised by the DblCell class alone; a missing or other
// value reads as 0.0.
double RealAt(const Tag* tag) {
  const Cell* v = tag != nullptr ? tag->GetValue() : nullptr;
  return v != nullptr && v->ClassId() == DblCell::kClassId ? static_cast<const DblCell*>(v)->value
                                                          : 0.0;
}

// Reads a member by position, the way the description needs it, through the same path as the
// host's parameter calls. The binding's id of 0 is only a filler, because RowOf and TagOf look at
// block and member alone.
std::int32_t Debug(std::int32_t member) {
  const Binding b{0, 0, member, false};
  return IntAt(RowOf(b), TagOf(b));
}

std::int32_t Iter(std::int32_t member) {
  const Binding b{0, 1, member, false};
  return IntAt(RowOf(b), TagOf(b));
}

constexpr const char* kCurvTypes[] = {"Curvature",      "Curvature Derivative", "Angle",
                                      "Cos Angle",      "1st Derivative",       "2nd Derivative",
                                      "3rd Derivative"};
constexpr const char* kIterTypes[] = {"Surf Pnt Apx", "Surf Ray Apx", "Seg Pnt Apx",
                                      "Seg RayX Apx", "Seg Seg Apx",  "Surf Seg Apx",
                                      "Surf Surf Apx"};
constexpr const char* kTransfTypes[] = {"no_transf", "transf_1pnt", "transf_2pnt"};
constexpr const char* kAxes[] = {"X", "Y", "Z"};
constexpr const char* kGeomTypes[] = {"Sur", "Seg", "Pnt"};
constexpr const char* kNoiseTypes[] = {"offsetX",  "offsetXm", "offsetY", "offsetYm",
                                       "offsetZ", "offsetZm", "random"};
// The counts are written by hand and must equal the lengths of the arrays above. CycleCount
// repeats them for the ids it wraps, so a label added to one of those lists means changing both
// places.
constexpr LabelTable kCurvTypeLabels{kCurvTypes, 7};
constexpr LabelTable kIterTypeLabels{kIterTypes, 7};
constexpr LabelTable kTransfLabels{kTransfTypes, 3};
constexpr LabelTable kAxisLabels{kAxes, 3};
constexpr LabelTable kGeomLabels{kGeomTypes, 3};
constexpr LabelTable kNoiseLabels{kNoiseTypes, 7};

// Item counts of the cycle ids whose values are brought into range.
std::int32_t CycleCount(std::int32_t id) {
  // Matches the label tables offered under these ids: seven entries for 3007, 3019 and 3023, three
  // for 3021 and 3022. A result of 0 tells SetDebugParameter to store the value as it came.
  switch (id) {
    case 3007:
    case 3019:
    case 3023:
      return 7;
    case 3021:
    case 3022:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

void NObj::AddAnalyzeDescription(Controls& c) const {
  c.AddSeparator(1100, kParent);
  c.AddBool(1101, kParent, "Show Point Id", false);
  c.AddBool(1102, kParent, "Show Edge Id", false);
  c.AddBool(1103, kParent, "Show Element Id", false);
  if (GetInt(kCurSur) == 1) {
    c.AddSeparator(1104, kParent);
    c.AddBool(1105, kParent, "Surface Normals", false);
    c.AddBool(1106, kParent, "Surface Open Edges", false);
  }
  // The selector splits the entries three ways: 1 has added the surface switches above and stops
  // here, 0 goes on to the curve switches, and any other value keeps just the point, edge and
  // element ids.
  if (GetInt(kCurSur) != 0) return;
  c.AddSeparator(1107, kParent);
  c.AddBool(1108, kParent, "Show Iso Points", false);
  c.AddBool(1109, kParent, "Show Knots", false);
  c.AddBool(1110, kParent, "Show Knot Values", false);
  c.AddBool(1111, kParent, "Show Inflex Points", false);
  c.AddSeparator(1112, kParent);
  c.AddBool(1113, kParent, "Show Open Curve Ends", false);
  c.AddBool(1114, kParent, "Show Loop Disconnections", false);
}

// Which entries are added depends on the values stored at the moment of the call, so a switch's
// dependent entries appear only in a description made after it was turned on. Without a store each
// value reads as 0, which leaves the two main switches, the flag entry and the separators.
void NObj::AddDebugDescription(Controls& c) const {
  const std::int32_t G = kDebugGroup;
  c.AddGroup(G, 0, "Debug", 1);
  c.AddSeparator(3001, G);
  c.AddBool(3002, G, "Show Seg Flag-ID", false);
  c.AddSeparator(3003, G);
  c.AddBool(3004, G, "Show Curvature Angles Derivations", false);
  if (Debug(DebugNurbsOpt::kShowCurvAnglDer) != 0) {
    const std::int32_t type = Debug(DebugNurbsOpt::kCurvType);
    const std::int32_t cosDer = Debug(DebugNurbsOpt::kCosDer);
    c.AddCycle(3007, G, "Value Type : ", kCurvTypeLabels, false);
    // Type 3 is "Cos Angle", the one value type with a derivation order, here 0 to 2.
    if (type == 3) c.AddLong(3008, G, "Cos Derivation", 0, 2, 1, false);
    if (type <= 3) c.AddCycle(3005, G, "Object Axis : ", kAxisLabels, false);
    c.AddLong(3006, G, "Sample Count (per knot) ", 2, 512, 1, true);
    // Types 4 to 6 are the three derivatives and qualify at once; "Cos Angle" does so only with a
    // derivation order above 0. Type 3 with order 0 gets no entry, type 3 with order 1 does.
    if ((type == 3 && cosDer > 0) || type >= 4) c.AddBool(3009, G, "Numerical", false);
    static constexpr const char* kMags[] = {"Magnitue curv",   "Magnitue curv_der",
                                            "Magnitue angle",  "Magnitue angle_tan_acc",
                                            "Magnitue der1",   "Magnitue der2",
                                            "Magnitue acc3"};
    // Just the magnitude of the chosen type is offered, its id computed from the type: type 2
    // gives id 3012, labelled by kMags[2] and bound to kMag0 + 2. The range test keeps a stored
    // type outside 0 to 6 from indexing past the labels.
    if (type >= 0 && type < 7) c.AddReal(3010 + type, G, kMags[type], kUnitLength, 0, 0.0, kMaxReal);
  }
  c.AddSeparator(3017, G);
  c.AddBool(3018, G, "Show Iter Tests", false);
  if (Debug(DebugNurbsOpt::kShowIterTests) == 0) return;
  // Member 0 is the value behind id 3019; it decides below whether ids 3022 and 3041 are offered.
  const std::int32_t type = Iter(0);
  c.AddCycle(3019, G, "Value Type : ", kIterTypeLabels, false);
  c.AddSeparator(3020, G);
  c.AddCycle(3021, G, "Src Geom Type\t\t: ", kGeomLabels, false);
  // Types 4 to 6 are the "Seg Seg", "Surf Seg" and "Surf Surf" entries of kIterTypes.
  if (type >= 4 && type <= 6) c.AddCycle(3022, G, "Src Transf Type\t: ", kTransfLabels, false);
  c.AddCycle(3023, G, "Noise Type : ", kNoiseLabels, false);
  c.AddLong(3024, G, "Noise Point Count (per element) ", 1, 1000000, 1, true);
  c.AddLong(3025, G, "Noise Point Thresh", 0, 2147483647, 1, false);
  c.AddLong(3026, G, "Noise Point 0.001", 0, 999, 1, true);
  c.AddLong(3027, G, "Noise Point 0.000001", 0, 999, 1, true);
  c.AddLong(3028, G, "Noise Point 0.000000001", 0, 999, 1, true);
  c.AddBool(3029, G, "Show Src Points", false);
  // Iter takes member positions, not ids: 9 is the switch 3029 just above. Likewise 11 stands for
  // 3032, 18 for 3040 and 20 for 3043.
  if (Iter(9) != 0) c.AddBool(3030, G, "Show Src Points ID", false);
  c.AddSeparator(3031, G);
  c.AddBool(3032, G, "Show Single Iteration", false);
  if (Iter(11) != 0) {
    c.AddLong(3033, G, "Src Id", 0, 1000000, 1, true);
    c.AddLong(3034, G, "BBTree Id", -1, 1024, 1, true);
    c.AddLong(3035, G, "Range Id", -1, 1, 1, true);
    c.AddBool(3036, G, "Show Chords", false);
    c.AddBool(3037, G, "Show OBB", false);
  }
  c.AddLong(3038, G, "Iter Max Count", 1, 64, 1, true);
  c.AddSeparator(3039, G);
  c.AddBool(3040, G, "Show Foot Pnt", false);
  if (Iter(18) != 0 && type >= 4 && type <= 6) c.AddBool(3041, G, "Show Foot Pnt ID", false);
  c.AddSeparator(3042, G);
  c.AddBool(3043, G, "Show BB Tree", false);
  if (Iter(20) != 0) c.AddLong(3044, G, "BB Tree Level", 0, 1000, 1, false);
  c.AddSeparator(3045, G);
  c.AddLong(3046, G, "Draw Multiply", 1, 50000, 1, false);
}

bool NObj::GetDebugParameter(Controls& c, std::int32_t id) const {
  const Binding* b = BindingOf(id);
  if (b == nullptr || !DebugOn()) return false;
  const Tag* tag = TagOf(*b);
  // The binding's flag picks the setter, as the adapter carries one value per call, either real or
  // integer.
  if (b->real)
    c.SetReal(id, RealAt(tag));
  else
    c.SetLong(id, IntAt(RowOf(*b), tag));
  return true;
}

bool NObj::SetDebugParameter(Controls& c, std::int32_t id) {
  const Binding* b = BindingOf(id);
  if (b == nullptr || !DebugOn()) return false;
  Tag* tag = TagOf(*b);
  const Cell* v = tag != nullptr ? tag->GetValue() : nullptr;
  // From here on the id counts as handled even when nothing can be stored, so the caller gets true
  // and not a refusal.
  if (v == nullptr) return true;
  if (b->real) {
    // The class is tested on the value as read, so EditValue is asked for only when a write will
    // follow.
    if (v->ClassId() == DblCell::kClassId) static_cast<DblCell*>(tag->EditValue())->Set(c.GetReal(id));
    return true;
  }
  std::int64_t value = c.GetLong(id);
  // Wraps a cycle value into 0 to n - 1. The second step is needed because % keeps the sign of a
  // negative value: with n = 7, -1 gives -1, then 6; 7 gives 0.
  if (const std::int32_t n = CycleCount(id); n > 0) value = ((value % n) + n) % n;
  const OptionMember& row = RowOf(*b);
  // Guards the casts below, as in IntAt: a value of another class than the row declares is left
  // untouched.
  if (v->ClassId() != row.valueClass) return true;
  if (row.kind == MemberKind::kInt)
    static_cast<IntCell*>(tag->EditValue())->Set(static_cast<std::int32_t>(value));
  else if (row.kind == MemberKind::kEnum)
    *static_cast<EnumICell*>(tag->EditValue())->ValuePtr() = static_cast<std::int32_t>(value);
  return true;
}
