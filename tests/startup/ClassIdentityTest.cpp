// The classes behind the listed names answer the listed identity, also
// where the registry makes only a base (or nothing) by their id; the
// classes without an entry of their own answer their base's.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "arch/FloorNObj.h"
#include "arch/FramesNurbs.h"
#include "arch/ParamWinNurbs.h"
#include "arch/RoofNObj.h"
#include "arch/StairsNObj.h"
#include "arch/WallsNObj.h"
#include "arch/WindowsNObj.h"
#include "c4d/C4dNurbs.h"
#include "c4d/C4dScene.h"
#include "cell/BTag.h"
#include "cell/ClassContCell.h"
#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "cell/TestCrc.h"
#include "element/Constr.h"
#include "element/Nurbs.h"
#include "element/Ucs.h"
#include "model/MergeNurbs.h"
#include "model/ParamVal.h"
#include "objects/Choice.h"
#include "objects/EngraverNObj.h"
#include "objects/FlatPatchNObj.h"
#include "objects/FrameLines.h"
#include "objects/JoinNurbs.h"
#include "objects/NObj.h"
#include "objects/ProfileNObj.h"
#include "objects/Scene.h"
#include "objects/Shape1dNurbs.h"
#include "objects/Shape2dNurbs.h"
#include "objects/Tool.h"
#include "objects/TreeNObj.h"
#include "ops/AddSubNurbs.h"
#include "ops/BoolNurbs.h"
#include "ops/IntCutNurbs.h"
#include "options/Opt.h"
#include "options/ParamValChanges.h"
#include "options/ParamVals.h"
#include "scene/BScene.h"
#include "scene/Clipboard.h"
#include "scene/DeleteNurbs.h"
#include "scene/Focus.h"
#include "scene/GridConstr.h"
#include "scene/UcsConstr.h"
#include "scene/WrapFocusBuff.h"
#include "scene/WrapNurbsFocusBuff.h"
#include "startup/ListedClasses.h"
#include "startup/StartedPlugin.h"
#include "system/GateKey.h"
#include "system/HddGate.h"
#include "system/VirtualGate.h"
#include "tools/BTool.h"
#include "tools/ChainUcsConstr.h"
#include "tools/CreateNTool.h"
#include "tools/CsTool.h"
#include "tools/EdgZone.h"
#include "tools/EditNTool.h"
#include "tools/EditTool.h"
#include "tools/EditWraps.h"
#include "tools/ElemZone.h"
#include "tools/ExTag.h"
#include "tools/ModifyNTool.h"
#include "tools/ModifyNurbs.h"
#include "tools/ModifyNurbsWrap.h"
#include "tools/MoveNurbs.h"
#include "tools/ObjZone.h"
#include "tools/PivUcsConstr.h"
#include "tools/PntZone.h"
#include "tools/RotNurbs.h"
#include "tools/ScaleNurbs.h"
#include "tools/ScreenTool.h"
#include "tools/Zone.h"

namespace {

using startup::ListedClass;

// Finds a row by its exact name, or returns null. The rows are read on the first call and kept
// until the program ends, so the returned pointers stay valid between calls.
const ListedClass* Row(const std::string& name) {
  static const std::vector<ListedClass> rows = [] {
    // The error text is dropped here. A row that could not be read shows up as a null result,
    // which ExpectIdentity reports under the class name.
    std::string error;
    return startup::ReadListedClasses(&error);
  }();
  for (const ListedClass& row : rows)
    if (row.name == name) return &row;
  return nullptr;
}

// T's static identity is the row of name; an instance, where one can be made
// plainly, answers the same through its virtual operations.
template <class T>
void ExpectIdentity(const char* name) {
  // The same checks run for many classes, so the name is added to each failure message to tell
  // them apart.
  SCOPED_TRACE(name);
  const ListedClass* row = Row(name);
  // A fatal failure leaves this helper, not the test that called it: the row is not dereferenced
  // and the next class is still checked.
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(T::StaticClassName(), name);
  // The row is the reference for both ids, so a class that moves to another parent fails here
  // until the list agrees.
  EXPECT_EQ(T::kClassId, row->Id());
  EXPECT_EQ(T::kParentClassId, row->ParentId());
  // In a template the untaken branch is not instantiated, so abstract classes and those without a
  // default constructor still compile and have just their static identity checked.
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    // Being const, the object can call the three operations below only while they are const
    // members. A class that declares its own static identity but forgets to override one of them
    // would answer its base's here.
    const T made;
    EXPECT_STREQ(made.ClassName(), name);
    EXPECT_EQ(made.ClassId(), row->Id());
    EXPECT_EQ(made.ParentClassId(), row->ParentId());
  }
}

// Up to ModifyNurbsWrap the listed name is the C++ class name. From BaseNurbs on the two differ,
// and the string is the name that counts. A new class with an identity of its own needs its row in
// the list before it can be added here.
TEST(ClassIdentity, ClassesBehindBaseMadeOrNullEntries) {
  // Some constructors make their members by id.
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  ExpectIdentity<ClassContCell>("ClassContCell");
  ExpectIdentity<BTag>("BTag");
  ExpectIdentity<Tag>("Tag");
  ExpectIdentity<ExTag>("ExTag");
  ExpectIdentity<GateKey>("GateKey");
  ExpectIdentity<VirtualGate>("VirtualGate");
  ExpectIdentity<HddGate>("HddGate");
  ExpectIdentity<EnumICell>("EnumICell");
  ExpectIdentity<ParamVal>("ParamVal");
  ExpectIdentity<PatchParamVal>("PatchParamVal");
  ExpectIdentity<ProfileParamVal>("ProfileParamVal");
  ExpectIdentity<WallParamVal>("WallParamVal");
  ExpectIdentity<FloorParamVal>("FloorParamVal");
  ExpectIdentity<RoofParamVal>("RoofParamVal");
  ExpectIdentity<StairsParamVal>("StairsParamVal");
  ExpectIdentity<WinLineParamVal>("WinLineParamVal");
  ExpectIdentity<WinFrameParamVal>("WinFrameParamVal");
  ExpectIdentity<WallFlipSide>("WallFlipSide");
  ExpectIdentity<WallChangeSide>("WallChangeSide");
  // The name is compared letter by letter with the list, so the class name and the string must
  // keep this spelling.
  ExpectIdentity<WallChangeWidht>("WallChangeWidht");
  ExpectIdentity<RoofChangeSlope>("RoofChangeSlope");
  ExpectIdentity<WinLineChangeLow>("WinLineChangeLow");
  ExpectIdentity<WinLineChangeHigh>("WinLineChangeHigh");
  ExpectIdentity<WinLineChangeHeight>("WinLineChangeHeight");
  ExpectIdentity<Opt>("Opt");
  ExpectIdentity<BScene>("BScene");
  ExpectIdentity<Choice>("Choice");
  ExpectIdentity<Clipboard>("Clipboard");
  ExpectIdentity<Focus>("Focus");
  ExpectIdentity<WrapFocusBuff>("WrapFocusBuff");
  ExpectIdentity<WrapNurbsFocusBuff>("WrapNurbsFocusBuff");
  ExpectIdentity<BTool>("BTool");
  ExpectIdentity<CsTool>("CsTool");
  ExpectIdentity<EditTool>("EditTool");
  ExpectIdentity<PivUcsConstr>("PivUcsConstr");
  ExpectIdentity<ChainUcsConstr>("ChainUcsConstr");
  ExpectIdentity<Zone>("Zone");
  ExpectIdentity<ObjZone>("ObjZone");
  ExpectIdentity<ElemZone>("ElemZone");
  ExpectIdentity<EdgZone>("EdgZone");
  ExpectIdentity<PntZone>("PntZone");
  ExpectIdentity<Obj>("Obj");
  ExpectIdentity<NObj>("NObj");
  ExpectIdentity<TreeNObj>("TreeNObj");
  ExpectIdentity<FlatPatchNObj>("FlatPatchNObj");
  ExpectIdentity<ProfileNObj>("ProfileNObj");
  ExpectIdentity<EngraverNObj>("EngraverNObj");
  ExpectIdentity<WallsNObj>("WallsNObj");
  ExpectIdentity<FloorNObj>("FloorNObj");
  ExpectIdentity<RoofNObj>("RoofNObj");
  ExpectIdentity<WindowsNObj>("WindowsNObj");
  ExpectIdentity<StairsNObj>("StairsNObj");
  ExpectIdentity<NTool>("NTool");
  ExpectIdentity<CreateNTool>("CreateNTool");
  ExpectIdentity<EditNTool>("EditNTool");
  ExpectIdentity<ModifyNTool>("ModifyNTool");
  ExpectIdentity<EditWraps>("EditWraps");
  ExpectIdentity<ModifyNurbsWrap>("ModifyNurbsWrap");
  // The listed name is what ClassName answers and what a row is looked up by, so renaming the C++
  // class alone does not change its identity.
  ExpectIdentity<BaseNurbs>("BNURBSD");
  ExpectIdentity<Nurbs>("NURBSD");
  ExpectIdentity<Shape2dNurbs>("SHP2DNURBD");
  ExpectIdentity<Shape1dNurbs>("SHP1DNURBD");
  ExpectIdentity<FramesNurbs>("FRAMES_NURBSD");
  ExpectIdentity<ParamWinNurbs>("PARAMWIN_NURBSD");
  ExpectIdentity<ModifyNurbs>("MODIFNURBSD");
  ExpectIdentity<MoveNurbs>("MOVENURBSD");
  ExpectIdentity<RotNurbs>("ROTNURBSD");
  ExpectIdentity<ScaleNurbs>("SCALENURBSD");
  // Each instantiation of a template is a class of its own; the listed row is checked against the
  // one for double.
  ExpectIdentity<FrameLines<double>>("FRAME_LINED");
  ExpectIdentity<Constr<double>>("CONSTR_D");
  ExpectIdentity<GridConstr<double>>("GRID_CONSTR_D");
  ExpectIdentity<UcsConstr<double>>("UCS_CONSTR_D");
  ExpectIdentity<Ucs<double>>("UCSD");
  ExpectIdentity<Tool<double>>("TOOLD");
  ExpectIdentity<Scene<double>>("SCENED");
  ExpectIdentity<ScreenTool<double>>("SCR_TOOLD");
}

// Expecting the base's row also fixes the parent: IntCutNurbs reports the parent of EDITNURBD and
// not EDITNURBD itself. Several classes here share one id, so an id cannot tell them apart; code
// that needs the exact type has to use the C++ type.
TEST(ClassIdentity, UnlistedClassesAnswerTheirBase) {
  startup::StartedPlugin plugin;
  ASSERT_TRUE(plugin.started);
  // BScene is checked against this same row in the test above, so a scene of either class answers
  // alike.
  ExpectIdentity<cinema::C4dScene>("BScene");
  ExpectIdentity<cinema::C4dNurbs>("NURBSD");
  ExpectIdentity<IntCutNurbs>("EDITNURBD");
  ExpectIdentity<BoolNurbs>("EDITNURBD");
  // Both instantiations are named because each could carry a different identity.
  ExpectIdentity<AddSubNurbs<AxisPlane>>("EDITNURBD");
  ExpectIdentity<AddSubNurbs<CSys<double>>>("EDITNURBD");
  ExpectIdentity<DeleteNurbs<double>>("EDITNURBD");
  // The three classes from here on share the row of ETPNURBD, so a lookup by their id leads to
  // whatever is registered for that base.
  ExpectIdentity<MergeNurbs>("ETPNURBD");
  ExpectIdentity<IntEtpNurbs>("ETPNURBD");
  ExpectIdentity<JoinEtpNurbs>("ETPNURBD");
}

}  // namespace
