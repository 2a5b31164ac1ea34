/*
 * Links the stairs' option block to the parameter panel on one side and to the geometry builder on
 * the other. A table maps parameter ids to option members; reads and writes go through it, and ids
 * it does not hold pass on to TreeNObj. UpdateFromParent brings the outline into parentCache, from
 * which the panel takes the levels and BuildNurbs the model, so a build without a cached model
 * returns null. Which rows the panel shows depends on the option values at that moment.
 */
#include "arch/StairsNObj.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "arch/OutlineObjects.h"
#include "arch/PlanObjects.h"
#include "arch/StairsNurbs.h"
#include "cell/DblCell.h"
#include "cell/EnumICell.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "element/Wrap.h"
#include "objects/Controls.h"
#include "options/CacheParams.h"
#include "options/ObjectEnums.h"

namespace {

using O = StairsNurbsOpt;
using S = StairsNObj;

// The tolerance of the builder: 1e-5 as the float it is stored as.
const double kStairsTolerance = static_cast<double>(1e-5f);
// Parametric kind bit of the stairs parameters (kind 7).
constexpr std::int32_t kStairsKindBit = 128;
// Every length is offered from 0 up; animatable.
constexpr std::int32_t kLengthFlags = 2;
constexpr double kMaxLength = std::numeric_limits<double>::max();
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// A parameter of the block: its member and, for a choice, its item count.
struct Param {
  std::int32_t id;
  std::int32_t member;
  // 0 for a member that is not a choice. SetParameter divides by this count for enum members, so a
  // choice must have it filled in.
  std::int32_t items;
};

// A new block parameter needs a row here, placed by ascending id; without one its id falls through
// to TreeNObj in both GetParameter and SetParameter.
constexpr Param kParams[] = {
    {S::kIdMaterials, O::kMaterials, 0},
    {S::kIdType, O::kType, 3},
    {S::kIdStepDepthMode, O::kStepDepthMode, 2},
    {S::kIdStepCount, O::kStepCount, 0},
    {S::kIdStepDepth, O::kStepDepth, 0},
    {S::kIdStepHeightMode, O::kStepHeightMode, 2},
    {S::kIdStepHeight, O::kStepHeight, 0},
    {S::kIdTreads, O::kTreads, 0},
    {S::kIdTreadThick, O::kTreadThick, 0},
    {S::kIdTreadExtendFront, O::kTreadExtendFront, 0},
    {S::kIdTreadExtendBack, O::kTreadExtendBack, 0},
    {S::kIdTreadExtendSide, O::kTreadExtendSide, 0},
    {S::kIdRisers, O::kRisers, 0},
    {S::kIdRiserType, O::kRiserType, 2},
    {S::kIdRiserThick, O::kRiserThick, 0},
    {S::kIdRiserExtendSide, O::kRiserExtendSide, 0},
    {S::kIdOpenStringers, O::kOpenStringers, 0},
    {S::kIdOpenStrCnt, O::kOpenStrCnt, 0},
    {S::kIdOpenStrThick, O::kOpenStrThick, 0},
    {S::kIdOpenStrSideOffset, O::kOpenStrSideOffset, 0},
};
static_assert(std::is_sorted(std::begin(kParams), std::end(kParams),
                             [](const Param& a, const Param& b) { return a.id < b.id; }),
              "the block parameters are looked up by id in order");

// The block parameter of id; the levels by their offset. Null for the ids
// of the common members.
const Param* ParamOf(std::int32_t id, Param& level) {
  // Levels have no table rows: id kIdStepLevel0 + 3 becomes member kStepLevel0 + 3. The row is
  // written into the caller's variable, so the returned pointer is good only as long as that
  // variable lives.
  if (id >= S::kIdStepLevel0 && id < S::kIdStepLevel0 + O::kLevels) {
    level = Param{id, O::kStepLevel0 + (id - S::kIdStepLevel0), 0};
    return &level;
  }
  // Asked for every parameter the host reads, the common ones included:
  // those lie outside the block's ids and need no search.
  if (id < kParams[0].id || id > kParams[std::size(kParams) - 1].id) return nullptr;
  const Param* p =
      std::lower_bound(std::begin(kParams), std::end(kParams), id,
                       [](const Param& row, std::int32_t key) { return row.id < key; });
  // The search stops at the first row whose id is not smaller, which for an id in a gap is a
  // different parameter; hence the test for equality.
  return p != std::end(kParams) && p->id == id ? p : nullptr;
}

const StairsCacheParam* StairsParam(const NurbsCache& cache) {
  // The kind is tested before the cast because static_cast checks nothing itself. The first
  // matching record wins.
  for (const CacheParam* p : cache.params)
    if (p != nullptr && p->GetKind() == kStairsKind) return static_cast<const StairsCacheParam*>(p);
  return nullptr;
}

// The level items shown: 1 + the highest level an edge names (negative
// ones name none), in 64 bits, at most all of them.
std::int32_t ShownLevels(const StairsCacheParam* levels) {
  if (levels == nullptr) return 0;
  // Starting at -1 makes a record without entries, or with negative ones only, end at c = 0 and
  // one item, while a missing record gives none.
  std::int64_t top = -1;
  for (std::int32_t i = 0; i < levels->entries.GetCount(); ++i)
    top = std::max<std::int64_t>(top, levels->entries[i].value);
  // A highest level of 2 gives c = 3 and four items.
  const std::int64_t c = top + 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(c, O::kLevels - 1)) + 1;
}

void AddLength(Controls& c, std::int32_t id, std::int32_t parent, const char* name) {
  c.AddReal(id, parent, name, kUnitLength, kLengthFlags, 0.0, kMaxLength);
}

}  // namespace

StairsNObj::StairsNObj() {
  BuildMembers();
}

void StairsNObj::BuildMembers() {
  BuildMembersWith(stairs, "StairsOpt", &StairsNurbsOpt::New);
}

void StairsNObj::ResetDefaults() {
  ResetDefaultsWith(stairs);
}

StairsNurbsOpt* StairsNObj::Options() const {
  return OwnBlock<StairsNurbsOpt>(stairs);
}

const StairsCacheParam* StairsNObj::Levels() const {
  return StairsParam(parentCache);
}

void StairsNObj::AddDescription(Controls& c) {
  AddPlanObjectPage(*this, c, false);
  const StairsNurbsOpt* opt = Options();
  // Without an option block every member reads as 0, so the panel can still be laid out.
  const auto value = [opt](std::int32_t member) {
    return opt != nullptr ? opt->IntValue(member) : 0;
  };
  const std::int32_t G = kIdGroup;
  // Type 2 adds the rows for the back extension, the riser type and the stringers.
  const bool floating = value(O::kType) == 2;
  c.AddGroup(G, 0, "Stairs", 1);
  c.AddBool(kIdMaterials, G, "Enable Materials", false);
  c.AddSeparator(4004, G);
  c.AddCycle(kIdType, G, "Stairs Type", ec_Stairs::ItemTexts(), true);
  c.AddSeparator(4010, G);
  c.AddCycleList(kIdStepDepthMode, G, "Step Depth Mode", ec_StepDeptMode::ItemTexts(), false);
  // Only one of the two rows is offered, depth for mode 1 and count otherwise. Hiding a row writes
  // nothing, so its member keeps its value for when the mode changes back.
  if (value(O::kStepDepthMode) == 1)
    AddLength(c, kIdStepDepth, G, "Step Depth (aprox)");
  else
    c.AddLong(kIdStepCount, G, "Steps Count", 1, kMaxCount, 1, false);
  c.AddCycleList(kIdStepHeightMode, G, "Step Height Mode", ec_StepHeightMode::ItemTexts(), false);
  if (value(O::kStepHeightMode) == O::kHeightModeLevels) {
    static const char* const kLevelNames[O::kLevels] = {
        "Steps Level 0", "Steps Level 1", "Steps Level 2", "Steps Level 3", "Steps Level 4",
        "Steps Level 5", "Steps Level 6", "Steps Level 7", "Steps Level 8", "Steps Level 9"};
    // The number of rows follows the levels named in the cached outline, not the option block;
    // with no level record no height row appears.
    const std::int32_t shown = ShownLevels(Levels());
    for (std::int32_t k = 0; k < shown; ++k) AddLength(c, kIdStepLevel0 + k, G, kLevelNames[k]);
  } else {
    c.AddGroup(kIdHeightGroup, G, "", 2);
    AddLength(c, kIdStepHeight, kIdHeightGroup, "Step Height");
    c.AddButton(kIdConvertHeights, kIdHeightGroup, "Convert Heights to Levels");
  }
  c.AddSeparator(4050, G);
  c.AddBool(kIdTreads, G, "Enable Treads", true);
  // The riser rows are nested here, so switching the treads off also hides the riser switch
  // without changing its value.
  if (value(O::kTreads) != 0) {
    AddLength(c, kIdTreadThick, G, "Thickness");
    AddLength(c, kIdTreadExtendFront, G, "Front Extension");
    if (floating) AddLength(c, kIdTreadExtendBack, G, "Back Extension");
    AddLength(c, kIdTreadExtendSide, G, "Side Extension");
    c.AddSeparator(4100, G);
    c.AddBool(kIdRisers, G, "Enable Risers", true);
    if (value(O::kRisers) != 0) {
      if (floating) c.AddCycle(kIdRiserType, G, "", ec_RiserType::ItemTexts(), false);
      AddLength(c, kIdRiserThick, G, "Thickness");
      AddLength(c, kIdRiserExtendSide, G, "Side Extension");
    }
  }
  if (floating) {
    c.AddSeparator(4120, G);
    c.AddBool(kIdOpenStringers, G, "Enable Stringers", true);
    if (value(O::kOpenStringers) != 0) {
      c.AddLong(kIdOpenStrCnt, G, "Stringers Count", 1, kMaxCount, 1, false);
      AddLength(c, kIdOpenStrThick, G, "Thickness");
      AddLength(c, kIdOpenStrSideOffset, G, "Side Offset");
    }
  }
  Lib<StairsNurbsOpt>::Get().AddPanel(c, kIdPanelParent, "Lib");
}

bool StairsNObj::GetParameter(Controls& c, std::int32_t id) {
  Param level{};
  const Param* p = ParamOf(id, level);
  // The block is fetched only for an id the table or the level range knows. A null opt therefore
  // covers both a foreign id and a missing block, and both go to the base class.
  const StairsNurbsOpt* opt = p != nullptr ? Options() : nullptr;
  if (opt == nullptr) return TreeNObj::GetParameter(c, id);
  // The member's declared kind picks the type handed over: doubles go as reals, while choices,
  // switches and counts go as integers.
  if (O::Members()[static_cast<std::size_t>(p->member)].kind == MemberKind::kDouble)
    c.SetReal(id, opt->RealValue(p->member));
  else
    c.SetLong(id, opt->IntValue(p->member));
  return true;
}

bool StairsNObj::SetParameter(Controls& c, std::int32_t id) {
  Param level{};
  const Param* p = ParamOf(id, level);
  StairsNurbsOpt* opt = Options();
  if (p == nullptr || opt == nullptr) return TreeNObj::SetParameter(c, id);
  const OptionMember& row = O::Members()[static_cast<std::size_t>(p->member)];
  Tag* tag = opt->MemberTag(p->member);
  // The value is first looked at without editing. Its class must match the declared one because
  // the casts in the switch below rely on it.
  const Cell* held = tag != nullptr ? tag->GetValue() : nullptr;
  // A damaged block keeps what it holds.
  if (held == nullptr || held->ClassId() != row.valueClass) return true;
  // Editing begins only after the checks, so a refused write leaves the block untouched.
  stairs->EditValue();
  Cell* v = tag->EditValue();
  switch (row.kind) {
    case MemberKind::kEnum: {
      // The non-negative remainder over the items: -1 is the last item.
      const std::int64_t n = p->items;
      // The remainder keeps the sign of the dividend, so n is added and the remainder taken again.
      // With three items -1 gives 2, 3 gives 0 and -4 gives 2.
      const std::int64_t r = (std::int64_t{c.GetLong(id)} % n + n) % n;
      static_cast<EnumICell*>(v)->Set(static_cast<std::int32_t>(r));
      break;
    }
    case MemberKind::kDouble:
      static_cast<DblCell*>(v)->value = c.GetReal(id);
      break;
    default:
      // Counts and switches as given: the builders read them safely.
      static_cast<IntCell*>(v)->value = c.GetLong(id);
      break;
  }
  return true;
}

bool StairsNObj::ButtonCommand(std::int32_t id) {
  StairsNurbsOpt* opt = Options();
  if (id == kIdConvertHeights) {
    // The command counts as handled even when there is no block to convert.
    if (opt != nullptr) opt->ConvertHeightsToLevels();
    return true;
  }
  return OptionObjectCommand(*this, id, opt);
}

const char* StairsNObj::GetDisplayName() const {
  return "Stairs Object";
}

std::int32_t StairsNObj::ParamKindMask() const {
  return kStairsKindBit;
}

bool StairsNObj::UpdateParent(RefreshWraps& wraps) {
  return UpdateOutlineParent(*this, wraps);
}

bool StairsNObj::UpdateFromParent(const WrapLink& parent) {
  // The link is stored before any test, so it is kept even when the parent is unusable or the
  // method returns false.
  parentLink = parent;
  Wrap<double>* p = parent.Get();
  // IsAlive and the kind are read only after the null test. An unusable parent does not end the
  // method here: TakeOutlineParent is still called and told so.
  const bool usable = p != nullptr && p->IsAlive() && IsCurveKind(p->kind);
  const StairsNurbsOpt* opt = Options();
  // A missing block counts as changed, which also keeps opt from being dereferenced. Otherwise a
  // change in the block or in the member that holds it is enough.
  const bool optionsChanged = opt == nullptr || opt->IsChanged() || stairs->IsChanged();
  // On false the method ends before the detail is copied, so kNurbsDiv keeps its value.
  if (!TakeOutlineParent(parentCache, parent, usable, optionsChanged, -1)) return false;
  // A plain NURBS outline hands over its detail.
  if (usable && p->kind == Wrap<double>::kPlainNurbs) {
    // This overwrites the object's own detail each time it is reached, so a value set by hand
    // lasts only until then. p cannot be null here, as usable implies it.
    if (const NObj* po = p->GetNObjOfClass(NObj::kClassId)) SetInt(kNurbsDiv, po->GetInt(kNurbsDiv));
  }
  return true;
}

Nurbs* StairsNObj::BuildNurbs() {
  // The model is borrowed from the cache; the method only passes it to the builder and does not
  // release it.
  Nurbs* model = parentCache.model.Get();
  StairsNurbsOpt* opt = Options();
  if (model == nullptr || opt == nullptr) return nullptr;
  // The ground axis decides the stairs' up direction.
  if (auto* axis = opt->MemberValue<IntCell>(O::kAxis)) axis->value = GetInt(kPortAxis);
  // By now the axis has been written into the option block, which must happen before the builder
  // is given the block below.
  auto* builder = new StairsNurbs;
  builder->tolerance = kStairsTolerance;
  builder->ProcessObj(opt);
  builder->ProcessObj(model);
  // Levels are optional input: with no record in the cache the builder goes ahead with the options
  // and the outline alone.
  if (const StairsCacheParam* levels = Levels()) builder->ProcessObj(levels);
  // Runs last, once the tolerance and all inputs are set.
  builder->Rebuild();
  // Each call makes a new object and keeps no pointer to it, so it is the caller's to hold and
  // release.
  return builder;
}
