/*
 * Stores a chain point in plane coordinates and mirrors it into a draggable handle. The tool must
 * be bound before the handle is made, because the world position comes from the tool's working
 * plane. Setters write through the member tags and so leave change marks; ClearChanged later
 * carries those marks to the handle and to the tool's radius, then clears them. ProcessObj moves
 * points between planes by way of the inherited world vector.
 */
#include "tools/NetPnt.h"

#include <cstring>

#include "cell/BoolCell.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/Tag.h"
#include "cell/TagInt.h"
#include "cell/Vec3DCell.h"
#include "options/SnapOpt.h"
#include "options/ValType.h"
#include "scene/BUcs.h"
#include "scene/Focus.h"
#include "tools/CsTool.h"

namespace {

// A working plane counts as set once it belongs to a view or a pick.
constexpr std::int32_t kNoView = -1;
// Snapping modes that place points on the working plane.
constexpr std::int32_t kUcsAuto = 1;
constexpr std::int32_t kUcsFix = 2;
// Value types of the tool: the handle edits the weight or the radius.
constexpr std::int32_t kEditWeight = 0;
constexpr std::int32_t kEditRadius = 1;
constexpr std::int32_t kPointRank = 1;

// A value that is no BoolCell falls back to the tag's integer, with 0 read as off.
bool IsSet(const Tag& tag) {
  if (const BoolCell* b = KindCast<BoolCell>(tag.GetValue(), BoolCell::kClassId)) return b->value;
  return GetTagInt(tag) != 0;
}

// Gives null for an absent tag as well as for a value of another kind, so callers test a single
// pointer.
DblCell* NumberOf(Tag* tag) {
  return tag != nullptr ? const_cast<DblCell*>(KindCast<DblCell>(tag->GetValue(), DblCell::kClassId))
                        : nullptr;
}

}  // namespace

NetPnt::NetPnt() { BuildMembers(); }

NetPnt::NetPnt(CsTool& tool, const Vec3<double>& world) {
  BuildMembers();
  BindTool(tool);
  // Written through GetValue rather than SetPos, so placing a new point does not mark "Pos" as
  // changed. The tool is bound first because MakeHandle returns early without one.
  static_cast<Vec3DCell*>(pos->GetValue())->value = tool.WorkUcs().GetCSys().ToLocal(world);
  MakeHandle();
  if (const DblCell* r = NumberOf(ToolMember("Radius")); r != nullptr && r->value != 0)
    static_cast<DistCell*>(radius->GetValue())->value = r->value;
}

NetPnt::~NetPnt() {
  handle.Clear();
  tool.Release();
}

// Looks members up by name, so a point works with any CsTool whatever its member layout. Callers
// treat null as "this tool has no such setting" and skip the step.
Tag* NetPnt::ToolMember(const char* name) const {
  const CsTool* t = GetTool();
  if (t == nullptr) return nullptr;
  for (std::int32_t i = 0; i < t->GetMemberCount(); ++i) {
    Tag* m = t->GetPersistentMember(i);
    if (m != nullptr && std::strcmp(m->GetName().GetText(), name) == 0) return m;
  }
  return nullptr;
}

void NetPnt::MakeHandle() {
  CsTool* t = GetTool();
  if (t == nullptr) return;
  const Vec3<double> w = WorldPos();
  const Tag* ucsChain = ToolMember("UcsChain");
  const std::int32_t mode = Focus::SnapInt(SnapOpt::kMode);
  HndLeg* leg = nullptr;
  if ((ucsChain != nullptr && IsSet(*ucsChain)) || mode == kUcsAuto || mode == kUcsFix)
    leg = new CsHnd(*t, w, CsHnd::kNoNearest, kPointRank);
  else
    leg = new HndLeg(w);
  leg->position = w;
  leg->basePosition = w;
  // The limits are the largest finite doubles of either sign, so no ordinary value is cut off.
  leg->minValue = -1.7976931348623157e308;
  leg->maxValue = 1.7976931348623157e308;
  handle.Set(leg);
  if (Tag* valType = ToolMember("ToolValType")) {
    leg->valueTypeLink = TagLink(*valType->GetMaster());
    // The returned value is dropped; the call is made only for the change mark it leaves.
    valType->EditValue();
  }
}

void NetPnt::ClearChanged() {
  if (GetTool() == nullptr) return;
  // A handle made here leaves "ToolValType" marked, so the next block links its value within the
  // same pass.
  if (handle.Get() == nullptr) MakeHandle();
  HndLeg* leg = handle.Get();
  Tag* valType = ToolMember("ToolValType");
  if (leg != nullptr && valType != nullptr && valType->IsChanged()) {
    const ValType* vt = KindCast<ValType>(valType->GetValue(), ValType::kClassId);
    // An absent or too short value type yields -1, which matches neither kind below, and the
    // handle keeps the link it had.
    const std::int32_t type = vt != nullptr && vt->GetMemberCount() > ValType::kType
                                  ? GetTagInt(*vt->GetMember(ValType::kType))
                                  : -1;
    if (type == kEditWeight) leg->valueLink = TagLink(*weight->GetMaster());
    if (type == kEditRadius) leg->valueLink = TagLink(*radius->GetMaster());
  }
  // The copy is unmarked on purpose: when the tool's radius changes to 5, the point takes 5 but
  // does not enter the write-back block further down.
  DblCell* toolRadius = NumberOf(ToolMember("Radius"));
  Tag* toolRadiusTag = ToolMember("Radius");
  // A radius typed at this point wins over a tool radius changed in the
  // same pass; it is handed to the tool below.
  if (toolRadius != nullptr && toolRadiusTag->IsChanged() && !radius->IsChanged())
    static_cast<DistCell*>(radius->GetValue())->value = toolRadius->value;
  if (IsChanged()) {
    if (pos->IsChanged()) {
      pos->ClearChangedRec();
      if (leg != nullptr) leg->position = WorldPos();
    }
    // EditValue marks the tool's radius in turn, so points whose hook runs while that mark stands
    // take the new value too, unless their own radius changed.
    if (radius->IsChanged()) {
      radius->ClearChangedRec();
      if (toolRadiusTag != nullptr && NumberOf(toolRadiusTag) != nullptr)
        static_cast<DblCell*>(toolRadiusTag->EditValue())->value = GetRadius();
    }
    Vec3DIoCell::ClearChangedRec();
  }
}

void NetPnt::BuildMembers() {
  // The AddMember calls must keep the order of kPos to kRadius, since the members are also known
  // by those positions.
  if (GetMemberCount() >= kMemberCount) return;
  AddMember(pos, "Pos", new Vec3DCell);
  AddMember(norm, "Norm", new Vec3DCell);
  AddMember(weight, "Weight", new DblCell(kDefaultWeight));
  AddMember(radius, "Radius", new DistCell(0.0));
}

void NetPnt::ResetDefaults() {
  // Values are replaced without edit access, so a reset leaves no member marked.
  static_cast<DistCell*>(radius->GetValue())->value = 0.0;
  static_cast<DblCell*>(weight->GetValue())->value = kDefaultWeight;
  static_cast<Vec3DCell*>(norm->GetValue())->value = {0, 0, 0};
  static_cast<Vec3DCell*>(pos->GetValue())->value = {0, 0, 0};
}

void NetPnt::BindTool(CsTool& owner) { tool.Assign(*owner.GetMaster()); }

CsTool* NetPnt::GetTool() const { return static_cast<CsTool*>(tool.Get()); }

const CsTool* NetPnt::ToolOnSetPlane() const {
  const CsTool* t = GetTool();
  return t != nullptr && t->WorkUcs().GetViewIndex() != kNoView ? t : nullptr;
}

Vec3<double> NetPnt::GetPos() const { return static_cast<const Vec3DCell*>(pos->GetValue())->value; }

void NetPnt::SetPos(const Vec3<double>& local) {
  static_cast<Vec3DCell*>(pos->EditValue())->value = local;
}

double NetPnt::GetWeight() const { return static_cast<const DblCell*>(weight->GetValue())->value; }

void NetPnt::SetWeight(double w) { static_cast<DblCell*>(weight->EditValue())->value = w; }

double NetPnt::GetRadius() const {
  return static_cast<const DistCell*>(radius->GetValue())->value;
}

void NetPnt::SetRadius(double r) { static_cast<DistCell*>(radius->EditValue())->value = r; }

Vec3<double> NetPnt::WorldPos() const {
  const CsTool* t = GetTool();
  return t != nullptr ? t->WorkUcs().GetCSys().ToGlobal(GetPos()) : GetPos();
}

SSlave<Cell> NetPnt::ProcessObj(const Cell* input) {
  const NetPnt* source = KindCast<NetPnt>(input, kClassId);
  if (source == nullptr || source == this) return SSlave<Cell>();
  // A bound source only fills the exchange vector, so a transfer between tools takes two steps
  // through an unbound point. Local (1,0,0) on an axis-aligned plane with origin (10,0,0) becomes
  // (11,0,0) there, and a target plane with origin (5,0,0) then stores (6,0,0). The result is
  // empty either way; the effect is on this point.
  if (source->ToolOnSetPlane() != nullptr) {
    point = source->WorldPos();
  } else if (const CsTool* t = ToolOnSetPlane()) {
    SetPos(t->WorkUcs().GetCSys().ToLocal(source->point));
  }
  return SSlave<Cell>();
}
