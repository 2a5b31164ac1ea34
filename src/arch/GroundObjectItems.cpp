/*
 * Adds the shared settings of floor-plan objects to a controls page in display order, with
 * separators between the blocks.
 */
#include "arch/GroundObjectItems.h"

#include <numbers>

#include "cell/LabelTables.h"
#include "objects/Controls.h"
#include "objects/NObj.h"
#include "options/NurbsObjOpt.h"

void AddGroundObjectItems(const NObj& object, Controls& c) {
  const std::int32_t P = NObj::kDescParent;
  c.AddSeparator(1001, P);
  c.AddLong(NObj::kIdNurbsDiv, P, "Nurbs Detail", 1, 512, 1, true);
  c.AddSeparator(1014, P);
  // The three Phong items below name this group as their parent.
  c.AddGroup(1015, P, "", 3);
  c.AddBool(NObj::kIdPhong, 1015, "Enable Phong", false);
  c.AddBool(NObj::kIdPhongLimit, 1015, "Angle Limit", false);
  // The limits are in radians: 0 to pi, or 180 degrees.
  c.AddReal(NObj::kIdPhongAngle, 1015, "Phong Angle", kUnitDegrees, 1, 0.0, std::numbers::pi);
  c.AddSeparator(1019, P);
  c.AddCycleList(NObj::kIdPortAxis, P, "Ground Axis", ViewAxisNames, false);
  c.AddSeparator(1030, P);
  c.AddBool(NObj::kIdAnalyze, P, "Analyze Nurbs", false);
  // This depends on the store's switch, not on the Analyze Nurbs box.
  if (NObj::StoreSwitchOn(NurbsObjOpt::kShowAnalyze)) object.AddAnalyzeDescription(c);
}
