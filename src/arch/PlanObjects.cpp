/*
 * Gives plan-based objects their common page rows, checks whether an input can serve as a floor
 * plan, makes a flattened copy of a plan model, adds a model as a child at a height, and moves
 * single option values between page and cells. The functions share no state of their own.
 */
#include "arch/PlanObjects.h"

#include <numbers>

#include "cell/DistCell.h"
#include "cell/EnumICell.h"
#include "cell/LabelTables.h"
#include "cell/Tag.h"
#include "element/Wrap.h"
#include "objects/Controls.h"
#include "options/NurbsObjOpt.h"

namespace {

constexpr const char* kCurSurTexts[] = {"Curves", "Surfaces"};
constexpr LabelTable kCurSurLabels{kCurSurTexts, 2};

}  // namespace

void AddPlanObjectPage(const NObj& object, Controls& c, bool outputGeometry, bool groundAxis) {
  const std::int32_t P = NObj::kDescParent;
  c.AddSeparator(1001, P);
  if (outputGeometry) c.AddCycle(NObj::kIdCurSur, P, "Output Geometry : ", kCurSurLabels, false);
  c.AddLong(NObj::kIdNurbsDiv, P, "Nurbs Detail", 1, 512, 1, true);
  c.AddSeparator(1014, P);
  c.AddGroup(1015, P, "", 3);
  c.AddBool(NObj::kIdPhong, 1015, "Enable Phong", false);
  c.AddBool(NObj::kIdPhongLimit, 1015, "Angle Limit", false);
  c.AddReal(NObj::kIdPhongAngle, 1015, "Phong Angle", kUnitDegrees, 1, 0.0, std::numbers::pi);
  if (groundAxis) {
    c.AddSeparator(1019, P);
    c.AddCycleList(NObj::kIdPortAxis, P, "Ground Axis", ViewAxisNames, false);
  }
  c.AddSeparator(1030, P);
  c.AddBool(NObj::kIdAnalyze, P, "Analyze Nurbs", false);
  if (NObj::StoreSwitchOn(NurbsObjOpt::kShowAnalyze)) object.AddAnalyzeDescription(c);
}

bool TakesFloorPlan(Wrap<double>& p) {
  // A dead wrapper is refused before its kind is read.
  if (!p.IsAlive()) return false;
  const std::int32_t k = p.kind;
  if (k == Wrap<double>::kLineCache || k == Wrap<double>::kHostSpline ||
      k == Wrap<double>::kPlainNurbs)
    return true;
  // Live already: the parametric object's class is read once.
  constexpr std::uint64_t kWalls = ClassIdOf("WallsNObj");
  constexpr std::uint64_t kFloor = ClassIdOf("FloorNObj");
  // Only a parametric input is asked for its object; the other kinds leave obj null and are
  // refused.
  const NObj* obj = k == Wrap<double>::kParametric ? p.GetNObj() : nullptr;
  return obj != nullptr && (obj->ClassId() == kWalls || obj->ClassId() == kFloor);
}

double ModelLevel(const NurbsCache& cache) {
  const Nurbs* m = cache.model.Get();
  // A cache without a model counts as level 0.
  return m != nullptr ? m->level : 0.0;
}

Nurbs* FlatPlanCopy(const Nurbs* from, std::int32_t axisValue) {
  const std::int32_t a = AxisPlaneIndex(axisValue);
  // Indices above 5 name no plane to flatten onto. The returned model is new and the source is
  // left unflattened.
  if (a > 5 || from == nullptr) return nullptr;
  auto* model = new Nurbs;
  model->CopyFrom(*from);
  model->FlattenToAxis(a, 0.0);
  return model;
}

void AddPlanChild(TreeNObj& object, Wrap<double>& w, const char* name, Nurbs* model, double along) {
  // The up direction is the host object's second axis.
  const Vec3<double> up = w.GetCSysSwapYZ().zAxis;
  CSys<double> frame = w.GetCSys();
  // Only the local copy of the frame moves: along 300 puts the child 300 up from the host's
  // origin.
  frame.origin = frame.origin + up * along;
  object.AddChildNObj(name, model, TreeNObj::kChildBeside | TreeNObj::kChildFlat, &frame, true);
}

bool GetOptionValue(Controls& c, std::int32_t id, const EnumICell* e, const DistCell* d) {
  // The enum cell wins when both are given; false means neither was.
  if (e != nullptr) {
    c.SetLong(id, e->Get());
    return true;
  }
  if (d != nullptr) {
    c.SetReal(id, d->value);
    return true;
  }
  return false;
}

bool SetOptionValue(Controls& c, std::int32_t id, Tag& block, Tag* member, EnumICell* e,
                    DistCell* d) {
  // Returns before anything is marked as edited when there is no cell to write.
  if (e == nullptr && d == nullptr) return false;
  block.EditValue();
  if (member != nullptr) member->EditValue();
  // Wrapped once into the items, as every host cycle value is.
  if (e != nullptr)
    e->Set(c.GetLong(id));
  else
    d->value = c.GetReal(id);
  return true;
}
