/*
 * Keeps a copy of the parent's cache and turns its model into flat faces on request, with two
 * switches of its own stored as integer members behind the inherited ones. UpdateFromParent has to
 * fill the source first; without a model in it BuildNurbs returns null. BuildNurbs then carries
 * the member values into the option block, feeds a new builder and returns that builder as the
 * finished model.
 */
#include "objects/FlatPatchNObj.h"

#include <memory>

#include "cell/IntCell.h"
#include "cell/LabelTables.h"
#include "cell/Tag.h"
#include "objects/Controls.h"
#include "objects/FlatPatchNurbs.h"
#include "options/NurbsObjOpt.h"
#include "options/Opt.h"

namespace {

// The tolerance of the builder: 1e-5 as the float it is stored as.
const double kPatchTolerance = static_cast<double>(1e-5f);
// Part kind 7 of the parent: the outline as the parent holds it.
constexpr std::int32_t kSourcePart = 7;
// Parametric kind bit of the patch tags (kind 3).
constexpr std::int32_t kPatchKindBit = 8;

constexpr std::int32_t kCurveKinds = 2;

// Null for a missing tag, an empty one or a value of another class, so callers need a single test.
IntCell* IntIn(Tag* tag) {
  Cell* v = tag != nullptr ? tag->GetValue() : nullptr;
  return v != nullptr && v->ClassId() == IntCell::kClassId ? static_cast<IntCell*>(v) : nullptr;
}

}  // namespace

FlatPatchNObj::FlatPatchNObj() {
  BuildMembers();
}

void FlatPatchNObj::BuildMembers() {
  if (GetMemberCount() <= 8) NObj::BuildMembers();
  // The order of adding fixes the positions: behind nine common members AutoFlatten lands at 9 and
  // Holes at 10, matching kAutoFlatten and kHoles. With 11 present a further call adds nothing.
  if (GetMemberCount() > 10) return;
  AddMember(autoFlatten, "AutoFlatten", new IntCell(1));
  AddMember(holes, "Holes", new IntCell(1));
}

void FlatPatchNObj::ResetDefaults() {
  SetOwnInt(kHoles, 1);
  SetOwnInt(kAutoFlatten, 1);
  NObj::ResetDefaults();
}

std::int32_t FlatPatchNObj::GetOwnInt(std::int32_t member) const {
  const IntCell* c = IntIn(member == kAutoFlatten ? autoFlatten : member == kHoles ? holes : nullptr);
  // A member that can't be read counts as 0, which is off, although both are created as 1.
  return c != nullptr ? c->value : 0;
}

void FlatPatchNObj::SetOwnInt(std::int32_t member, std::int32_t v) {
  Tag* tag = member == kAutoFlatten ? autoFlatten : member == kHoles ? holes : nullptr;
  // An unknown position leaves the tag null and ends here too; the cast below relies on this class
  // check.
  if (IntIn(tag) == nullptr) return;
  static_cast<IntCell*>(tag->EditValue())->Set(v);
}

void FlatPatchNObj::AddDescription(Controls& c) {
  const std::int32_t P = kDescParent;
  c.AddSeparator(1019, P);
  c.AddCycleList(kIdPortAxis, P, "Ground Axis", ViewAxisNames, false);
  c.AddGroup(kIdGroup, 0, "Flat Patch", 1);
  c.AddBool(kIdAutoFlatten, P, "Auto Flatten", false);
  c.AddBool(kIdHoles, P, "Holes", false);
  c.AddSeparator(1030, P);
  c.AddBool(kIdAnalyze, P, "Analyze Nurbs", false);
  if (StoreSwitchOn(NurbsObjOpt::kShowAnalyze)) AddAnalyzeDescription(c);
}

bool FlatPatchNObj::GetParameter(Controls& c, std::int32_t id) {
  if (id == kIdAutoFlatten || id == kIdHoles) {
    c.SetLong(id, GetOwnInt(id == kIdAutoFlatten ? kAutoFlatten : kHoles));
    return true;
  }
  return TreeNObj::GetParameter(c, id);
}

bool FlatPatchNObj::SetParameter(Controls& c, std::int32_t id) {
  if (id == kIdAutoFlatten || id == kIdHoles) {
    // Stored as given, without clamping; the build treats any nonzero value as on.
    SetOwnInt(id == kIdAutoFlatten ? kAutoFlatten : kHoles, c.GetLong(id));
    return true;
  }
  return TreeNObj::SetParameter(c, id);
}

const char* FlatPatchNObj::GetDisplayName() const {
  return "Flat Patch";
}

std::int32_t FlatPatchNObj::ParamKindMask() const {
  return kPatchKindBit;
}

bool FlatPatchNObj::UpdateFromParent(const WrapLink& parent) {
  const NurbsCache* from = ChangedParentCache(parent, kCurveParentKinds, source);
  if (from == nullptr) return false;
  source.Assign(*from, kSourcePart);
  return true;
}

Nurbs* FlatPatchNObj::BuildNurbs() {
  Nurbs* model = source.model.Get();
  if (model == nullptr) return nullptr;
  // The option block must hold the current values before Rebuild reads them.
  options.MemberValue<IntCell>(FlatPatchOpt::kAxis)->Set(GetInt(kPortAxis));
  options.MemberValue<IntCell>(FlatPatchOpt::kHoles)->Set(GetOwnInt(kHoles));
  auto* builder = new FlatPatchNurbs;
  builder->tolerance = kPatchTolerance;
  builder->ProcessObj(&options);
  // Declared outside the branch so that the flattened copy lives through the Rebuild below.
  std::unique_ptr<Nurbs> flat;
  if (GetOwnInt(kAutoFlatten) != 0) {
    flat = std::make_unique<Nurbs>();
    flat->CopyFrom(*model);
    flat->FlattenToAxis(AxisPlaneIndex(GetInt(kPortAxis)), 0.0);
    builder->ProcessObj(flat.get());
  } else {
    builder->ProcessObj(model);
  }
  // Only the first patch parameter is passed on.
  for (const CacheParam* p : source.params) {
    if (p != nullptr && p->GetKind() == ::kPatchKind) {
      builder->ProcessObj(p);
      break;
    }
  }
  builder->kindMask = kCurveKinds;
  // Needs the source bound above, and must precede Rebuild, which builds no faces from an empty
  // edge list.
  builder->GetSource()->CollectEdgTopo(builder->edges, &builder->kindMask);
  builder->Rebuild();
  return builder;
}
