// What the registry makes of the tool, builder and cell ids after start-up,
// and which ids are kinds of which: every id typed as a name and computed
// here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arch/FloorNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/HCell.h"
#include "cell/TestCrc.h"
#include "model/EtpParamSel.h"
#include "model/MergeNurbs.h"
#include "ops/IntCutNurbs.h"
#include "startup/StartedPlugin.h"
#include "tools/AngleTool.h"

namespace {

// Computes the id from the text and not from a class's kClassId, so a wrong constant in a class
// cannot make both sides of a comparison agree.
std::uint64_t Id(const char* name) {
  return TestCrc64We(name);
}

// Keeps the members' order. A null cell, or one that is not an HCell, gives an empty list, so an
// empty result does not by itself prove that the cell can hold members.
std::vector<std::string> MemberNames(const Cell* cell) {
  std::vector<std::string> names;
  const auto* h = dynamic_cast<const HCell*>(cell);
  if (h == nullptr) return names;
  for (std::int32_t i = 0; i < h->GetMemberCount(); ++i)
    names.emplace_back(h->GetMember(i)->GetName().GetText());
  return names;
}

TEST(RegistryFactories, ToolsByIdComeWithTheirMembers) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  const std::unique_ptr<Cell> angle(ClassRegistry::Create(Id("AngleTool")));
  ASSERT_NE(angle, nullptr);
  const AngleTool built;
  // Without this, two empty lists would pass the comparison below.
  EXPECT_GT(built.GetMemberCount(), 0);
  // The expected names come from a tool built directly, so this check follows changes to the
  // constructor, while the cases below spell their members out.
  EXPECT_EQ(MemberNames(angle.get()), MemberNames(&built));
  struct Case {
    const char* tool;
    std::vector<std::string> members;
  };
  // The names are compared in order, so adding or moving a member in one of these tools means
  // changing its row.
  const Case cases[] = {
      {"PointNTool", {"CreateOpt", "PointT"}},
      {"SelNTool", {"ObjT", "ElemT", "EdgesT", "PntsT"}},
      {"PntSelNTool", {"ObjT", "ElemT", "EdgesT", "PntsT"}},
      {"JoinNTool", {"Join"}},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Cell> made(ClassRegistry::Create(Id(c.tool)));
    ASSERT_NE(made, nullptr) << c.tool;
    EXPECT_EQ(made->ClassId(), Id(c.tool));
    EXPECT_EQ(MemberNames(made.get()), c.members) << c.tool;
  }
}

// An id can lead to three results: the real class, as for FLOORNURBD; a plain Cell, as for NURBSD;
// or an empty HCell, as for SCENED. The last two answer the id of what was made, not the id that
// was asked for.
TEST(RegistryFactories, BuildersAndBasesByTag) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  const std::unique_ptr<Cell> floor(ClassRegistry::Create(Id("FLOORNURBD")));
  // The cast proves the C++ type, which the class name alone would not.
  const auto* f = dynamic_cast<const FloorNurbs*>(floor.get());
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->ClassName(), "FLOORNURBD");
  EXPECT_EQ(f->ParentClassId(), Id("ETPNURBD"));
  EXPECT_EQ(f->points.GetCount(), 0);
  EXPECT_EQ(f->elements.GetCount(), 0);
  for (const char* plain : {"NURBSD", "MOVENURBSD"}) {
    const std::unique_ptr<Cell> made(ClassRegistry::Create(Id(plain)));
    ASSERT_NE(made, nullptr) << plain;
    EXPECT_EQ(made->ClassId(), Id("Cell")) << plain;
  }
  for (const char* base : {"SCENED", "TOOLD"}) {
    const std::unique_ptr<Cell> made(ClassRegistry::Create(Id(base)));
    ASSERT_NE(made, nullptr) << base;
    // Checked before the members, since a plain Cell would give an empty list too.
    EXPECT_EQ(made->ClassId(), Id("HCell")) << base;
    EXPECT_TRUE(MemberNames(made.get()).empty()) << base;
  }
}

TEST(RegistryKinds, TheListedChainsAndTheirExceptions) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  struct Case {
    const char* kind;
    const char* of;
    bool is;
  };
  // The false rows guard against reading kinship from names: OPNTNURBD is no PNTNURBD,
  // PivUcsConstr is a CONSTR_D but no UCS_CONSTR_D, and SCALENURBSD reaches NURBSD without passing
  // EDITNURBD. StairsNObj and FloorNObj are not kinds of each other's line merely by being NObj
  // classes.
  const Case cases[] = {
      {"FLOORNURBD", "ETPNURBD", true},
      {"FLOORNURBD", "EDITNURBD", true},
      {"FLOORNURBD", "NURBSD", true},
      {"FLOORNURBD", "BNURBSD", true},
      {"FLOORNURBD", "Cell", true},
      {"FLOORNURBD", "HCell", false},
      {"StairsNObj", "TreeNObj", true},
      {"StairsNObj", "NObj", true},
      {"StairsNObj", "Obj", true},
      {"StairsNObj", "Choice", true},
      {"StairsNObj", "HCell", true},
      {"StairsNObj", "Cell", true},
      {"StairsNObj", "FloorNObj", false},
      {"SCALENURBSD", "MODIFNURBSD", true},
      {"SCALENURBSD", "NURBSD", true},
      {"SCALENURBSD", "EDITNURBD", false},
      {"OPNTNURBD", "EDITNURBD", true},
      {"OPNTNURBD", "PNTNURBD", false},
      {"PivUcsConstr", "CONSTR_D", true},
      {"PivUcsConstr", "Cell", true},
      {"PivUcsConstr", "UCS_CONSTR_D", false},
      {"NetPnt", "Vec3DIoCell", true},
      {"NetPnt", "HCell", true},
      {"ExplodeNurbsWrap", "NewNurbsWrap", true},
      {"ExplodeNurbsWrap", "ModifyNurbsWrap", true},
      {"DRAG_TOOLD", "SCR_TOOLD", true},
      {"DRAG_TOOLD", "TOOLD", true},
      {"RoundNTool", "EditNTool", true},
      {"RoundNTool", "NTool", true},
      {"RoundNTool", "Choice", true},
      {"ScaleNTool", "ModifyNTool", true},
      {"LassoSelNTool", "SelNTool", true},
      {"WidthDistCell", "DblCell", true},
      {"DistCell", "AngleCell", false},
      {"WallFlipSide", "ParamVal", true},
      {"PatchCacheParam", "CacheParam", true},
      // The walk stops at the unregistered base.
      {"PatchCacheParam", "Cell", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassRegistry::IsKindOf(Id(c.kind), Id(c.of)), c.is) << c.kind << " of " << c.of;
}

// A clone is made by the id the source answers, so its type is whatever the registry makes for
// that id. EtpParamSel comes back as itself, with its lists filled.
TEST(RegistryFactories, ClonesThroughTheRegistry) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  EtpParamSel sel;
  sel.edges.Add(EdgTopo{1, 0, 2});
  sel.ranges.Add(IntrEtpI{0, -1, 0, 2});
  sel.values.Add(0.25);
  sel.values.Add(0.75);
  const std::unique_ptr<Cell> copy(CloneCell(&sel));
  const auto* c = dynamic_cast<const EtpParamSel*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsEqual(sel));
  // Single values are read as well, so the test does not rest on IsEqual alone. In the edge {1, 0,
  // 2} the 2 occurs once, which shows that edgI kept its place.
  ASSERT_EQ(c->values.GetCount(), 2);
  EXPECT_EQ(c->values[1], 0.75);
  EXPECT_EQ(c->edges[0].edgI, 2);

  MergeNurbs merge;
  const std::unique_ptr<Cell> merged(CloneCell(&merge));
  ASSERT_NE(merged, nullptr);
  // MergeNurbs answers its base's id, so the clone is of the base class and the derived type is
  // lost. Code that needs a MergeNurbs cannot get one by cloning.
  EXPECT_EQ(merged->ClassId(), Id("ETPNURBD"));
  EXPECT_EQ(dynamic_cast<const MergeNurbs*>(merged.get()), nullptr);

  // Looking up the shared id gives the base's name, so a registry name does not reveal the derived
  // class.
  EXPECT_STREQ(ClassRegistry::GetName(IntCutNurbs::kClassId), "EDITNURBD");
}

}  // namespace
