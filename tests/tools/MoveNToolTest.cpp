// The move tool: identity, members and buttons, its panel with parameters
// and enabling, and the vector drawn in the top view applied to the
// targets' snapshots: element and object mode, typed distances, clones, a
// zero vector and the delete key. Activation and gestures run inside the
// rig's open undo step, as the host plug-in drives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/BoolCell.h"
#include "cell/ClassRegistry.h"
#include "cell/PntTopo.h"
#include "cell/TagInt.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "support/EditToolRig.h"
#include "support/EditToolRigOf.h"
#include "support/TransformFixtures.h"
#include "support/TransformTargets.h"
#include "tools/HndLeg.h"
#include "tools/MoveNTool.h"
#include "tools/VectorTool.h"

namespace {

using V3 = Vec3<double>;

using xformtargets::PointOf;
using xformtargets::SharedLines;
using xformtargets::StoreModify;

// The move tool in the top view (plane y = 0) over selected objects of unit
// lines (x, 0, 0) to (x, 1, 0), in element mode.
struct MoveRig : editrig::ToolRigOf<MoveNTool> {
  MoveRig() {
    scene.editMode = 1;
    createrig::UseTopView(scene, tool.SubTool());
  }
  CreateTargetWrap& AddLines(int n) { return AddObject(SharedLines(n)); }
  // Base and tip by two clicks: the targets follow the tip.
  void Vector(const V3& base, const V3& tip) {
    createrig::Click(scene, tool, base);
    createrig::Click(scene, tool, tip);
  }
  void SetOption(std::int32_t id, std::int32_t v) { ASSERT_TRUE(Set(id, v)); }
};


}  // namespace

TEST(MoveNTool, IdentityMembersAndTheButtonRow) {
  SnapStore store;
  const ClassEntry* e = ClassRegistry::Find(TestCrc64We("MoveNTool"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(MoveNTool::kClassId, TestCrc64We("MoveNTool"));
  EXPECT_EQ(e->parentId, TestCrc64We("ModifyNTool"));
  std::unique_ptr<Cell> made(ClassRegistry::Create(MoveNTool::kClassId));
  auto* t = dynamic_cast<MoveNTool*>(made.get());
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->GetDisplayName(), "Move");
  EXPECT_TRUE(t->HasTool());
  ASSERT_EQ(t->GetMemberCount(), 2);
  EXPECT_STREQ(t->GetMember(0)->GetName().GetText(), "Modify");
  EXPECT_STREQ(t->GetMember(1)->GetName().GetText(), "MoveTool");
  ASSERT_NE(t->SubTool(), nullptr);
  EXPECT_EQ(t->GetTool(), t->SubTool());
  EXPECT_EQ(t->SubTool()->GetParent(), t->GetMember(1));
  EXPECT_FALSE(t->SubTool()->HasStart());
  t->BuildMembers();
  EXPECT_EQ(t->GetMemberCount(), 2);

  // "Dim" first, then the clone buttons, in one row.
  const BarButtons& buttons = t->SubTool()->buttons;
  ASSERT_EQ(buttons.groups.GetCount(), 1);
  const ButGroup<double>& row = *buttons.groups[0];
  ASSERT_GE(row.GetCount(), 1);
  const But<double>& dim = *row[0];
  EXPECT_STREQ(dim.label.GetText(), "Dim");
  EXPECT_EQ(dim.cells.min.x, 1);
  EXPECT_EQ(dim.cells.min.y, 0);
  EXPECT_EQ(dim.cells.max.x, 2);
  EXPECT_EQ(row.GetCount(), 5);
}

TEST(MoveNTool, PanelRowsParametersAndEnabling) {
  MoveRig r;
  r.tool.AddDescription(r.controls);
  const std::vector<std::string> rows = {
      "group 3002 0 'Tool' 1",
      "real 3003 3002 'Distance' 666d6574 0 -1.7976931348623157e+308..1.7976931348623157e+308",
      "bool 3004 3002 'Show Dimension'",
      "separator 3013 3002 ''",
      "bool 3014 3002 'Clone <Ctrl>'",
      "long 3015 3002 'Clone Count' 1..2147483647 step 1",
      "cycle 3016 3002 'Clone Spacing' [Object|Instance]",
  };
  EXPECT_EQ(r.controls.LinesFrom(3002, -1), rows);
  // The shared groups come first.
  EXPECT_TRUE(r.controls.Has(1000));
  EXPECT_TRUE(r.controls.Has(1020));

  // No vector: the distance is disabled.
  EXPECT_FALSE(r.tool.GetEnabling(MoveNTool::kDistanceId));
  EXPECT_TRUE(r.tool.GetEnabling(MoveNTool::kShowDistId));

  // "Show Dimension" writes "MoveShowDist" and leaves the tool unchanged.
  r.tool.ClearChangedRec();
  r.controls.inLong = 0;
  EXPECT_TRUE(r.tool.SetParameter(r.controls, MoveNTool::kShowDistId));
  EXPECT_FALSE(r.tool.IsChanged());
  EXPECT_EQ(StoreModify().IntValue(ModifyOpt::kMoveShowDist), 0);
  EXPECT_TRUE(r.tool.GetParameter(r.controls, MoveNTool::kShowDistId));
  EXPECT_EQ(r.controls.setLongs[MoveNTool::kShowDistId], 0);
  // Ids of no group of the tool are not handled.
  EXPECT_FALSE(r.tool.GetParameter(r.controls, 3005));
  EXPECT_FALSE(r.tool.SetParameter(r.controls, 3005));
}

// The selected element follows the vector from its snapshot, never
// cumulatively; a typed distance moves it at once, along the same
// direction; the delete key cancels the vector and keeps what was applied.
TEST(MoveNTool, ElementsFollowTheVectorAndATypedDistance) {
  MoveRig r;
  CreateTargetWrap& w = r.AddLines(2);
  w.nobj->cache.elementSelection.array.Add(0);
  ASSERT_EQ(r.tool.Activate(), 0);
  r.Vector({0, 0, 0}, {3, 0, 4});
  EXPECT_TRUE(r.tool.GetEnabling(MoveNTool::kDistanceId));
  ASSERT_TRUE(r.tool.GetParameter(r.controls, MoveNTool::kDistanceId));
  EXPECT_DOUBLE_EQ(r.controls.setReals[MoveNTool::kDistanceId], 5);
  xformfix::ExpectNear(PointOf(w, 0), {3, 0, 4}, 1e-12, "element 0 start");
  xformfix::ExpectNear(PointOf(w, 1), {3, 1, 4}, 1e-12, "element 0 end");
  xformfix::ExpectNear(PointOf(w, 2), {1, 0, 0}, 0, "element 1 stays");

  // Typed: the tip moves to length 10 and the element with it, with no
  // further input.
  EXPECT_TRUE(r.SetReal(MoveNTool::kDistanceId, 10));
  xformfix::ExpectNear(PointOf(w, 0), {6, 0, 8}, 1e-9, "typed distance");
  xformfix::ExpectNear(PointOf(w, 2), {1, 0, 0}, 0, "typed: element 1 stays");

  // The delete key cancels the vector; the last position stays.
  EXPECT_EQ(r.tool.KeyCommand(MoveNTool::kDeleteKey), 1);
  EXPECT_FALSE(r.tool.SubTool()->HasStart());
  EXPECT_FALSE(r.tool.GetEnabling(MoveNTool::kDistanceId));
  r.tool.SetChanged();
  r.tool.ClearChangedRec();
  xformfix::ExpectNear(PointOf(w, 0), {6, 0, 8}, 1e-9, "after delete");
  ASSERT_NE(w.Model(), nullptr);
  EXPECT_EQ(w.Model()->elements.GetCount(), 2);
  // Without a vector the key is the base's: nothing handled.
  EXPECT_EQ(r.tool.KeyCommand(MoveNTool::kDeleteKey), 0);
}

// "CloneCount" 3: copies at 1, 2 and 3 x v, the selected element in
// place; a zero vector builds none.
TEST(MoveNTool, ClonesInElementModeAndAZeroVector) {
  MoveRig r;
  CreateTargetWrap& w = r.AddLines(2);
  w.nobj->cache.elementSelection.array.Add(1);
  r.SetOption(ModifyNTool::kCloneBoolId, 1);
  r.SetOption(ModifyNTool::kCloneCountId, 3);
  ASSERT_EQ(r.tool.Activate(), 0);
  r.Vector({0, 0, 0}, {0, 0, 0});
  ASSERT_NE(w.Model(), nullptr);
  EXPECT_EQ(w.Model()->elements.GetCount(), 2) << "a zero vector builds no clones";
  r.tool.Deactivate();
  ASSERT_EQ(r.tool.Activate(), 0);
  r.Vector({0, 0, 0}, {2, 0, 0});
  const Nurbs* m = w.Model();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->elements.GetCount(), 5);
  xformfix::ExpectNear(PointOf(w, 2), {1, 0, 0}, 0, "the target stays");
  for (std::int32_t k = 1; k <= 3; ++k) {
    const Element* c = m->elements[1 + k];
    ASSERT_NE(c, nullptr);
    PntTopo at{};
    at.elemI = 1 + k;
    const std::int32_t p = c->GetPointIndex(at);
    ASSERT_GE(p, 0);
    const Pnt<double>& q = m->points.points[p];
    xformfix::ExpectNear({q.x, q.y, q.z}, {1.0 + 2.0 * k, 0, 0}, 1e-12, "copy k at k v");
  }
}

// Object mode: the frame moves by v; clone k of each target lies at
// (k + 1) v while the target keeps its frame; a zero vector moves nothing.
TEST(MoveNTool, ObjectFramesAndObjectClones) {
  MoveRig r;
  r.scene.editMode = 0;
  CreateTargetWrap& w = r.AddLines(1);
  ASSERT_EQ(r.tool.Activate(), 0);
  r.Vector({1, 0, 1}, {1, 0, 1});
  EXPECT_EQ(r.tool.TransformFrame(0, 0), nullptr);
  xformfix::ExpectNear(w.GetCSys().origin, {0, 0, 0}, 0, "zero vector");
  r.tool.Deactivate();

  ASSERT_EQ(r.tool.Activate(), 0);
  r.Vector({1, 0, 1}, {2, 0, 3});
  xformfix::ExpectNear(w.GetCSys().origin, {1, 0, 2}, 1e-12, "moved frame");
  std::unique_ptr<CSys<double>> f(r.tool.TransformFrame(0, 2));
  ASSERT_NE(f, nullptr);
  xformfix::ExpectNear(f->origin, {3, 0, 6}, 1e-12, "clone 2 at 3 v");
  EXPECT_EQ(r.tool.TransformFrame(1, 0), nullptr) << "no such target";
}
