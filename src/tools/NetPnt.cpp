#include "tools/NetPnt.h"

#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/Tag.h"
#include "cell/Vec3DCell.h"
#include "scene/BUcs.h"
#include "tools/CsTool.h"

namespace {

// A working plane counts as set once it belongs to a view or a pick.
constexpr std::int32_t kNoView = -1;

}  // namespace

NetPnt::NetPnt() { BuildMembers(); }

NetPnt::NetPnt(CsTool& tool, const Vec3<double>& world) {
  BuildMembers();
  BindTool(tool);
  static_cast<Vec3DCell*>(pos->GetValue())->value = tool.WorkUcs().GetCSys().ToLocal(world);
}

void NetPnt::BuildMembers() {
  if (GetMemberCount() >= kMemberCount) return;
  AddMember(pos, "Pos", new Vec3DCell);
  AddMember(norm, "Norm", new Vec3DCell);
  AddMember(weight, "Weight", new DblCell(kDefaultWeight));
  AddMember(radius, "Radius", new DistCell(0.0));
}

void NetPnt::ResetDefaults() {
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
  if (source->ToolOnSetPlane() != nullptr) {
    point = source->WorldPos();
  } else if (const CsTool* t = ToolOnSetPlane()) {
    SetPos(t->WorkUcs().GetCSys().ToLocal(source->point));
  }
  return SSlave<Cell>();
}

void NetPnt::ClearChanged() {
  if (GetTool() == nullptr) return;
  Vec3DIoCell::ClearChangedRec();
}
