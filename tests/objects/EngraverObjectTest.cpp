// The engraver object: its class, description, parameters and button, the
// parent and child it takes, the shape it keeps, and its stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "../cell/TestCrc.h"
#include "base/MemBlock.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/Tag.h"
#include "element/CurveFixture.h"
#include "objects/EngraverNObj.h"
#include "objects/EngraverNurbs.h"
#include "objects/ObjectsFixture.h"
#include "objects/ShapeOptions.h"
#include "options/NurbsObjOpt.h"
#include "support/BlockBytes.h"
#include "support/QuadGrids.h"
#include "support/RecordingControls.h"

namespace {

using S = Shape1dNurbs;

// An open curve of two lines, (0, 0) to (0.5, 0.5) to (1, 0), in XY.
Nurbs* Roof() {
  // The two lines share vertex 1, the peak at (0.5, 0.5), which later checks find again as the
  // middle profile point.
  auto m = curvefix::Model({{0, 0, 0}, {0.5, 0.5, 0}, {1, 0, 0}});
  using curvefix::Line;
  m->elements.Append(curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2)}, false).release());
  // Ownership leaves the smart pointer here, so the caller must pass the model on to something
  // that keeps it.
  return m.release();
}

// ShapeOptions() gives a more general pointer, and the static cast relies on the block being a
// Shape1dOpt. OptInt does the same for the engraver's own block; a member index belongs to one of
// the two and must not be used with the other.
std::int32_t ShapeInt(const EngraverNObj& e, std::int32_t member) {
  return shapeopt::Int(static_cast<const Shape1dOpt*>(e.ShapeOptions()), member);
}
std::int32_t OptInt(const EngraverNObj& e, std::int32_t member) {
  return shapeopt::Int(static_cast<const EngraverOpt*>(e.Options()), member);
}

// The base fixture supplies the tree, with Parent, Child and Out; this class adds the name "E" for
// engraver wraps and a short way to the object inside one.
class EngraverObject : public objfix::TreeObjectTest<EngraverNObj, EngraverNurbs> {
 protected:
  ObjWrap& Engraver(ObjWrap* parent) { return Object(parent, "E"); }
  static EngraverNObj& E(ObjWrap& w) { return Of(w); }
};

TEST_F(EngraverObject, ClassIdentityAndANewObject) {
  EXPECT_EQ(EngraverNObj::kClassId, TestCrc64We("EngraverNObj"));
  EXPECT_EQ(EngraverNObj::kParentClassId, TestCrc64We("TreeNObj"));
  const ClassEntry* entry = ClassRegistry::Find(EngraverNObj::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name(), "EngraverNObj");
  EXPECT_EQ(entry->parentId, TreeNObj::kClassId);
  // The host plug-in class makes it; the registry does not.
  EXPECT_EQ(ClassRegistry::Create(EngraverNObj::kClassId), nullptr);

  EngraverNObj e;
  EXPECT_STREQ(e.GetDisplayName(), "Extrude Object");
  EXPECT_EQ(e.ParamKindMask(), 4);
  EXPECT_EQ(e.ChildCreateMode(), 1);
  EXPECT_TRUE(e.UsesChildren());
  EXPECT_TRUE(e.BuiltIn());
  EXPECT_FALSE(e.ChildDetail());
  EXPECT_EQ(e.Shape(), nullptr);
  // The two serials start one apart, so an object that was never refreshed cannot look up to date.
  EXPECT_EQ(e.shapeCache.serial, e.source.serial + 1);
  // Ten members put the engraver's own block last, at index 9. The stream test relies on the same
  // count and position.
  ASSERT_EQ(e.GetMemberCount(), 10);
  Tag* tag = e.GetPersistentMember(9);
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag->GetName().GetText(), "Engraver");
  ASSERT_NE(e.Options(), nullptr);
  ASSERT_NE(e.ShapeOptions(), nullptr);
  // A second member build adds nothing.
  e.BuildMembers();
  EXPECT_EQ(e.GetMemberCount(), 10);
  // The option block's changes reach the object.
  e.ClearChangedRec();
  EXPECT_FALSE(e.IsChanged());
  SetLong(e, EngraverNObj::kIdMultiply, 2);
  EXPECT_TRUE(e.IsChanged());
}

TEST_F(EngraverObject, TheFirstRefreshMakesTheBuiltInShapeAndEngravesEveryQuad) {
  quadgrids::Mesh m = quadgrids::Grid(2, 3);
  ObjWrap& p = Parent(m.model.release());
  ObjWrap& w = Engraver(&p);
  EngraverNObj& e = E(w);
  // This call does the refresh: it takes the parent's model, makes the shape and builds the
  // output. Shape and output are read after it throughout these tests.
  e.ClearChangedRec();
  ASSERT_NE(e.Shape(), nullptr);
  EXPECT_TRUE(e.BuiltIn());
  // The default "Slope": three profile points.
  EXPECT_EQ(e.Shape()->profile.GetCount(), 3);
  const EngraverNurbs* out = Out(e);
  ASSERT_NE(out, nullptr);
  // A grid of 2 by 3 has six quads, and with no selection on the parent each one is a candidate.
  EXPECT_EQ(out->candidates.GetCount(), 6);
  EXPECT_GT(out->elements.GetCount(), 0);
  // This is 1e-5 held as a float and widened to double, so comparing with the double 1e-5 would
  // fail.
  EXPECT_EQ(out->tolerance, 9.999999747378752e-6);
  // An unchanged parent and child, no rebuild.
  const std::int32_t counter = e.cache.changeCounter;
  const Shape1dNurbs* shape = e.Shape();
  e.ClearChangedRec();
  EXPECT_EQ(Out(e), out);
  EXPECT_EQ(e.cache.changeCounter, counter);
  EXPECT_EQ(e.Shape(), shape);
}

TEST_F(EngraverObject, DescriptionWithAndWithoutAnalysis) {
  const std::vector<std::int32_t> head = {1014, 1015, 1016, 1017, 1018, 4010, 4011, 4012, 4013,
                                          4014, 4020, 4021, 4022, 4023, 4030, 4031, 1030, 1040};
  const std::vector<std::int32_t> tail = {5000, 5001, 5002, 5003, 5004,
                                          5005, 5006, 5007, 5008, 5009};
  EngraverNObj e;
  // Counting down leaves the analysis switch at 0, so the description made after the loop has no
  // analysis entries.
  for (int show = 1; show >= 0; --show) {
    SCOPED_TRACE(show);
    auto* store = OptHolder().Get()->MemberValue<NurbsObjOpt>(Opt::kNurbsObj);
    static_cast<IntCell*>(store->MemberTag(NurbsObjOpt::kShowAnalyze)->GetValue())->Set(show);
    RecordingControls c;
    e.AddDescription(c);
    std::vector<std::int32_t> want = head;
    // Surfaces: the analysis entries for surfaces.
    if (show == 1)
      for (std::int32_t id : {1100, 1101, 1102, 1103, 1104, 1105, 1106}) want.push_back(id);
    // The shape group comes last whether or not the analysis entries stand before it.
    want.insert(want.end(), tail.begin(), tail.end());
    EXPECT_EQ(c.Ids(), want);
  }
  RecordingControls c;
  e.AddDescription(c);
  // The largest double as it prints with 17 digits. Depth runs from minus to plus this value, so
  // it is unbounded in practice, while Scale starts at 0.
  const std::string max = "1.7976931348623157e+308";
  const std::pair<std::int32_t, std::string> lines[] = {
      {1015, "group 1015 802 '' 3"},
      {1018, "real 1018 1015 'Phong Angle' 66646772 1 0..3.1415926535897931"},
      {4010, "separator 4010 802 ''"},
      {4011, "button 4011 802 'Rotate Orientation 90 degree'"},
      {4012, "group 4012 802 '' 3"},
      {4013, "bool 4013 4012 'Align To Object Plane:'"},
      {4014, "cyclelist 4014 4012 '' [Right ZY|Top XZ|Back -XY|Left -ZY|Bottom X-Z|Front XY]"},
      {4021, "cycle 4021 802 'Engrave by:' [Depth|Scale]"},
      {4022, "real 4022 802 'Depth' 666d6574 2 -" + max + ".." + max},
      {4023, "real 4023 802 'Scale' 66706374 2 0.." + max},
      {4031, "bool 4031 802 'Cap Ends'"},
      {1040, "bool 1040 802 'Analyze Nurbs'"},
      {5000, "group 5000 0 'Shape 1D' 1"},
      {5001, "long 5001 5000 'Shape 1D Detail' 1..64 step 1 slider"},
      {5002, "cycle 5002 5000 'Shape 1D' [Line|Slope|Arc]"},
      {5003, "real 5003 5000 'Slope' 66646772 2 0..1.5707963267948966"},
      {5004, "real 5004 5000 'End Slope' 66646772 2 0..1.5707963267948966"},
      {5005, "separator 5005 5000 ''"},
      {5006, "long 5006 5000 'Multiply' 1..2147483647 step 1"},
      {5008, "bool 5008 5000 'Invert Orientation'"},
      {5009, "bool 5009 5000 'Invert Depth'"},
  };
  for (const auto& [id, line] : lines) {
    ASSERT_NE(c.LineOf(id), nullptr) << id;
    EXPECT_EQ(*c.LineOf(id), line);
  }
}

TEST_F(EngraverObject, EnablingFollowsTheOptionsAndTheShapeSource) {
  // The table sets three options and the kind of child, then lists just the ids that matter for
  // that row. With child false, childIsNObj has no effect.
  struct Case {
    const char* name;
    std::int32_t selAlign, absRel, prim;
    bool child, childIsNObj;
    std::vector<std::pair<std::int32_t, bool>> want;
  };
  // An absRel of 1 opens Scale and 0 opens Depth. The slopes follow prim: 0 (Line) uses neither, 1
  // (Slope) both and 2 (Arc) the first one. A child curve replaces the primitive, so prim and
  // slopes close; the detail closes as well if the child is an NObj, which brings its own.
  const Case cases[] = {
      {"defaults",
       1,
       1,
       1,
       false,
       false,
       {{4014, true},
        {4022, false},
        {4023, true},
        {5001, true},
        {5002, true},
        {5003, true},
        {5004, true},
        {4011, true}}},
      {"depth, line, no align",
       0,
       0,
       0,
       false,
       false,
       {{4014, false}, {4022, true}, {4023, false}, {5003, false}, {5004, false}}},
      {"arc", 1, 1, 2, false, false, {{5003, true}, {5004, false}}},
      // Stored values outside the two tested ones enable neither.
      {"absRel 2", 1, 2, 1, false, false, {{4022, false}, {4023, false}}},
      {"plain child",
       1,
       1,
       1,
       true,
       true,
       {{5001, false}, {5002, false}, {5003, false}, {5004, false}}},
      {"line-cache child",
       1,
       1,
       1,
       true,
       false,
       {{5001, true}, {5002, false}, {5003, false}, {5004, false}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ObjWrap& p = Parent(quadgrids::Grid(1, 1).model.release());
    ObjWrap& w = Engraver(&p);
    EngraverNObj& e = E(w);
    SetLong(e, EngraverNObj::kIdSelAlign, k.selAlign);
    SetLong(e, EngraverNObj::kIdAbsRel, k.absRel);
    SetLong(e, EngraverNObj::kIdPrim, k.prim);
    if (k.child) {
      // Child makes a wrap with a core object of its own. The other branch gives the engraver a
      // line cache that holds the same curve, so the rows differ in the kind of child and not in
      // its shape.
      if (k.childIsNObj) {
        Child(w, Roof());
      } else {
        ObjWrap& c = scene.tree.Add("Shape 1D", 0, &w, &scene, Wrap<double>::kLineCache);
        NObj::SetSourceNurbs(lineCache, Roof(), nullptr, nullptr, nullptr);
        c.cache = &lineCache;
      }
    }
    // The source of the shape is settled during the refresh, so enabling can be asked for a child
    // only after this call.
    e.ClearChangedRec();
    EXPECT_EQ(e.BuiltIn(), !k.child);
    for (const auto& [id, on] : k.want) EXPECT_EQ(e.GetEnabling(id), on) << id;
  }
}

TEST_F(EngraverObject, ParametersReachTheirMembers) {
  EngraverNObj e;
  // Two flags choose how a row is checked: real picks the control's value type, and inShape picks
  // the option block that must hold the value.
  struct Case {
    std::int32_t id;
    bool real, inShape;
    std::int32_t member;
    double value;
  };
  // Where a value equals the default, a lost write would go unseen. Cap Ends is therefore set to 0
  // against a default of 1, and Multiply to 5 against 1.
  const Case cases[] = {
      {4011, false, false, EngraverOpt::kSelRot90, 3},
      {4013, false, false, EngraverOpt::kSelAlign, 0},
      {4014, false, false, EngraverOpt::kGroundPAxis, 4},
      {4031, false, false, EngraverOpt::kCapEnds, 0},
      {4021, false, true, S::kAbsRel, 0},
      {4022, true, true, S::kOffset, -0.25},
      {4023, true, true, S::kScale, 1.5},
      {5001, false, true, S::kShapeDiv, 12},
      {5002, false, true, S::kPrim, 2},
      {5003, true, true, S::kSlopeA, 0.3},
      {5004, true, true, S::kSlopeB, 0.4},
      {5006, false, true, S::kMultiply, 5},
      {5008, false, true, S::kInvertOrient, 1},
      {5009, false, true, S::kInvertDepth, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    if (k.real)
      SetReal(e, k.id, k.value);
    else
      SetLong(e, k.id, static_cast<std::int32_t>(k.value));
    // Rows outside the shape block are all integers, so two block choices and one type choice need
    // just three branches. Integers widen to double without loss, which keeps the comparison below
    // exact.
    const double stored =
        !k.inShape ? OptInt(e, k.member)
        : k.real   ? shapeopt::Double(static_cast<const Shape1dOpt*>(e.ShapeOptions()), k.member)
                   : ShapeInt(e, k.member);
    EXPECT_EQ(stored, k.value);
    // A new recorder for each row, so a value left by an earlier id cannot pass for this one.
    RecordingControls c;
    ASSERT_TRUE(e.GetParameter(c, k.id));
    if (k.real)
      EXPECT_EQ(c.setReals[k.id], k.value);
    else
      EXPECT_EQ(c.setLongs[k.id], k.value);
  }
  // "Shape 1D" cycles through its three items.
  SetLong(e, EngraverNObj::kIdPrim, 3);
  EXPECT_EQ(ShapeInt(e, S::kPrim), 0);
  SetLong(e, EngraverNObj::kIdPrim, -1);
  EXPECT_EQ(ShapeInt(e, S::kPrim), 2);
  // The core object's ids go on.
  RecordingControls c;
  c.inLong = 0;
  EXPECT_TRUE(e.SetParameter(c, NObj::kIdPhong));
  EXPECT_EQ(e.GetInt(NObj::kPhong), 0);
}

TEST_F(EngraverObject, RotateButtonTurnsAQuarterAndNeedsALiveWrap) {
  ObjWrap& w = Engraver(nullptr);
  EngraverNObj& e = E(w);
  // Starts at one quarter turn, so the four presses store 2, 3, 0 and 1. The third press shows the
  // wrap from 3 to 0.
  SetLong(e, EngraverNObj::kIdRotate, 1);
  for (int press = 1; press <= 4; ++press) {
    // Each press clears the alignment, so it is switched on again to let the next press show the
    // same.
    SetLong(e, EngraverNObj::kIdSelAlign, 1);
    ASSERT_TRUE(e.ButtonCommand(EngraverNObj::kIdRotate));
    EXPECT_EQ(OptInt(e, EngraverOpt::kSelRot90), (1 + press) % 4);
    EXPECT_EQ(OptInt(e, EngraverOpt::kSelAlign), 0);
  }
  // No other id, not even the core object's commands.
  EXPECT_FALSE(e.ButtonCommand(NObj::kIdFlatten));
  EXPECT_FALSE(e.ButtonCommand(NObj::kCmdVaultFolder));
  // With the wrap dead the button is refused and the rotation keeps the 1 left by the fourth
  // press. An object that never had a wrap is refused too.
  w.alive = false;
  EXPECT_FALSE(e.ButtonCommand(EngraverNObj::kIdRotate));
  EXPECT_EQ(OptInt(e, EngraverOpt::kSelRot90), 1);
  EngraverNObj loose;
  EXPECT_FALSE(loose.ButtonCommand(EngraverNObj::kIdRotate));
}

TEST_F(EngraverObject, SelectionsPickTheQuadsAndOnlySomeParentKindsAreTaken) {
  // Element selection of two quads of six: only those two are candidates.
  {
    quadgrids::Mesh m = quadgrids::Grid(2, 3);
    ObjWrap& p = Parent(m.model.release());
    p.obj->cache.elementSelection.array.Add(m.quads[0][0]);
    p.obj->cache.elementSelection.array.Add(m.quads[1][2]);
    // A key that names no element adds no candidate, so the count stays at two.
    p.obj->cache.elementSelection.array.Add(1000000);
    ObjWrap& w = Engraver(&p);
    E(w).ClearChangedRec();
    ASSERT_NE(Out(E(w)), nullptr);
    EXPECT_EQ(Out(E(w))->candidates.GetCount(), 2);
  }
  // An edge selection wins over the element selection.
  {
    quadgrids::Mesh m = quadgrids::Grid(2, 3);
    // Both valid edges, 0 and 2, lie on the same quad. A quad is taken once however many of its
    // edges are selected, so the result is one candidate and not two.
    DynamicArray<EdgTopo> one;
    one.Add(EdgTopo{m.quads[1][1], 0, 0});
    one.Add(EdgTopo{m.quads[1][1], 0, 2});
    // A stored key naming no element of the source is passed over.
    one.Add(EdgTopo{1000000, 0, 0});
    ObjWrap& p = Parent(m.model.release());
    p.obj->cache.edgeSelection.array.Assign(one);
    // Two other quads are selected as elements. Were they used, alone or together with the edge's
    // quad, the count would be 2 or 3.
    p.obj->cache.elementSelection.array.Add(m.quads[0][0]);
    p.obj->cache.elementSelection.array.Add(m.quads[0][1]);
    ObjWrap& w = Engraver(&p);
    E(w).ClearChangedRec();
    ASSERT_NE(Out(E(w)), nullptr);
    EXPECT_EQ(Out(E(w))->candidates.GetCount(), 1);
  }
  struct Kind {
    std::int32_t kind;
    bool taken;
  };
  // The line cache and the host spline are refused, while the polygon and Nurbs kinds are taken. A
  // refused parent leaves no source model, and so no output either.
  for (const Kind k :
       {Kind{Wrap<double>::kPolygonCache, true}, Kind{Wrap<double>::kHostPolygon, true},
        Kind{Wrap<double>::kLineCache, false}, Kind{Wrap<double>::kHostSpline, false},
        Kind{Wrap<double>::kParametric, true}, Kind{Wrap<double>::kPlainNurbs, true}}) {
    SCOPED_TRACE(k.kind);
    ObjWrap& p = Parent(quadgrids::Grid(1, 2).model.release(), k.kind);
    ObjWrap& w = Engraver(&p);
    E(w).ClearChangedRec();
    // Source and output are checked apart, which tells a parent that was not taken from one that
    // was taken but could not be engraved.
    EXPECT_EQ(E(w).source.model.Get() != nullptr, k.taken);
    EXPECT_EQ(Out(E(w)) != nullptr, k.taken);
  }
}

TEST_F(EngraverObject, AChildShapeTakesOverAndGivesWayAgain) {
  ObjWrap& p = Parent(quadgrids::Grid(1, 2).model.release());
  ObjWrap& w = Engraver(&p);
  EngraverNObj& e = E(w);
  e.ClearChangedRec();
  ASSERT_TRUE(e.BuiltIn());
  // A plain child: its detail becomes the shape's, and its curve the shape.
  ObjWrap& c = Child(w, Roof());
  // A detail of 9 that nobody set on the engraver can only have come from the child.
  c.obj->SetInt(NObj::kNurbsDiv, 9);
  e.ClearChangedRec();
  EXPECT_FALSE(e.BuiltIn());
  EXPECT_TRUE(e.ChildDetail());
  EXPECT_EQ(ShapeInt(e, S::kShapeDiv), 9);
  EXPECT_FALSE(e.GetEnabling(EngraverNObj::kIdShapeDiv));
  ASSERT_NE(e.Shape(), nullptr);
  // The profile has three points in spite of the detail of 9: straight lines give their end points
  // and nothing between.
  EXPECT_EQ(e.Shape()->profile.GetCount(), 3);
  EXPECT_NEAR(e.Shape()->profile[1].y, 0.5, 1e-12);
  // Kept to show further down that the inverted shape led to a new output as well.
  const std::int32_t builtBefore = e.cache.changeCounter;
  // Options the builder does not read still remake the shape from the
  // same child model.
  SetLong(e, EngraverNObj::kIdInvertDepth, 1);
  e.ClearChangedRec();
  ASSERT_NE(e.Shape(), nullptr);
  EXPECT_FALSE(e.BuiltIn());
  // Inverting the depth flips the sign of the peak, from 0.5 to -0.5, while the shape still comes
  // from the child.
  EXPECT_NEAR(e.Shape()->profile[1].y, -0.5, 1e-12);
  EXPECT_NE(e.cache.changeCounter, builtBefore);
  // The child gone for a refresh: the built-in shape; back unchanged: the
  // child's again.
  c.alive = false;
  e.ClearChangedRec();
  EXPECT_TRUE(e.BuiltIn());
  c.alive = true;
  e.ClearChangedRec();
  EXPECT_FALSE(e.BuiltIn());
  // Deleting the child brings back the primitive.
  scene.tree.Remove(&c);
  e.ClearChangedRec();
  EXPECT_TRUE(e.BuiltIn());
  EXPECT_TRUE(e.GetEnabling(EngraverNObj::kIdPrim));
}

TEST_F(EngraverObject, NewChildWrapCreatesOnceAndReusesThePlainChild) {
  ObjWrap& w = Engraver(nullptr);
  EngraverNObj& e = E(w);
  // The first call has to create the wrap, since the engraver has no children yet. The second
  // finds it by name and kind and returns the same one.
  const WrapLink first = e.NewChildWrap();
  ASSERT_NE(first.Get(), nullptr);
  const WrapLink second = e.NewChildWrap();
  EXPECT_EQ(second.Get(), first.Get());
  // Counting by name over the whole tree also catches a second wrap that was made but never linked
  // to this engraver.
  int named = 0;
  for (const auto& made : scene.tree.wraps) named += made->name == "Shape 1D" ? 1 : 0;
  EXPECT_EQ(named, 1);
  ASSERT_EQ(w.children.size(), 1u);
  // Made 2D.
  EXPECT_EQ(static_cast<ObjWrap*>(first.Get())->obj->GetInt(NObj::kPortAxisFlat), 1);
  // A child of that name whose core object is not a plain one is not reused.
  ObjWrap& other = Engraver(nullptr);
  ObjWrap& odd = scene.tree.Add("Shape 1D", 0, &other, &scene, Wrap<double>::kPlainNurbs);
  // The name still fits, but the core object is now an engraver. Reusing it would make one
  // engraver the shape of another, so a new wrap is expected.
  odd.obj.reset(new EngraverNObj);
  const WrapLink made = E(other).NewChildWrap();
  ASSERT_NE(made.Get(), nullptr);
  EXPECT_NE(made.Get(), &odd);
}

TEST_F(EngraverObject, AParentThatLosesItsModelClearsTheOutput) {
  ObjWrap& p = Parent(quadgrids::Grid(1, 2).model.release());
  ObjWrap& w = Engraver(&p);
  EngraverNObj& e = E(w);
  e.ClearChangedRec();
  ASSERT_NE(Out(e), nullptr);
  // Passing null for the model empties the parent's cache while its wrap stays alive and in place.
  // The next refresh must drop both the source and the old output, or the engraving of a model
  // that is gone would remain.
  NObj::SetSourceNurbs(p.obj->cache, nullptr, nullptr, nullptr, nullptr);
  e.ClearChangedRec();
  EXPECT_EQ(e.source.model.Get(), nullptr);
  EXPECT_EQ(e.cache.model.Get(), nullptr);
}

TEST_F(EngraverObject, MembersAndOutputStreamBackEqual) {
  ObjWrap& p = Parent(quadgrids::Grid(2, 2).model.release());
  ObjWrap& w = Engraver(&p);
  EngraverNObj& e = E(w);
  // Three options are moved off their defaults, so that a reader which skipped the block could not
  // pass by leaving a new object as it was.
  SetLong(e, EngraverNObj::kIdMultiply, 3);
  SetReal(e, EngraverNObj::kIdScale, 0.5);
  SetLong(e, EngraverNObj::kIdCapEnds, 0);
  e.ClearChangedRec();
  ASSERT_NE(e.cache.model.Get(), nullptr);
  // Members and output go into separate blocks, because the object and its cache are written and
  // read by separate calls.
  MemBlock members;
  MemWriter mw(&members);
  ASSERT_TRUE(e.Write(mw));
  MemBlock output;
  MemWriter ow(&output);
  ASSERT_TRUE(e.cache.Write(ow));

  EngraverNObj back;
  MemReader mr(&members);
  ASSERT_TRUE(back.Read(mr, 2027.0));
  // The object had its ten members before reading, so the count shows that the stream fills them
  // and does not add a second set.
  ASSERT_EQ(back.GetMemberCount(), 10);
  EXPECT_STREQ(back.GetPersistentMember(9)->GetName().GetText(), "Engraver");
  EXPECT_EQ(ShapeInt(back, S::kMultiply), 3);
  EXPECT_EQ(OptInt(back, EngraverOpt::kCapEnds), 0);
  // Writing the read object again and comparing bytes covers every member the stream holds, not
  // just the two looked at above.
  MemBlock again;
  MemWriter aw(&again);
  ASSERT_TRUE(back.Write(aw));
  EXPECT_EQ(BlockBytes(again), BlockBytes(members));

  MemReader orr(&output);
  ASSERT_TRUE(back.cache.Read(orr, 2027.0));
  ASSERT_NE(back.cache.model.Get(), nullptr);
  // The models are compared through their streams for the same reason: equal bytes mean that all
  // the written data agrees.
  MemBlock m1, m2;
  MemWriter w1(&m1), w2(&m2);
  ASSERT_TRUE(e.cache.model.Get()->Write(w1));
  ASSERT_TRUE(back.cache.model.Get()->Write(w2));
  EXPECT_EQ(BlockBytes(m2), BlockBytes(m1));
}

TEST_F(EngraverObject, ResetRestoresTheOptionDefaults) {
  EngraverNObj e;
  // Each option is moved off its default first: rotation 3 goes back to 0, cap ends 0 to 1,
  // Multiply 7 to 1 and depth 2.5 to 0.
  SetLong(e, EngraverNObj::kIdRotate, 3);
  SetLong(e, EngraverNObj::kIdCapEnds, 0);
  SetLong(e, EngraverNObj::kIdMultiply, 7);
  SetReal(e, EngraverNObj::kIdDepth, 2.5);
  e.ResetDefaults();
  EXPECT_EQ(OptInt(e, EngraverOpt::kSelRot90), 0);
  EXPECT_EQ(OptInt(e, EngraverOpt::kCapEnds), 1);
  EXPECT_EQ(ShapeInt(e, S::kMultiply), 1);
  EXPECT_EQ(shapeopt::Double(static_cast<const Shape1dOpt*>(e.ShapeOptions()), S::kOffset), 0.0);
  // The core object's reset follows: curves.
  EXPECT_EQ(e.GetInt(NObj::kCurSur), 0);
}

// Stored values out of range, entered through the parameters, still give a
// bounded, finite engraving.
TEST_F(EngraverObject, OutOfRangeValuesGiveABoundedFiniteEngraving) {
  ObjWrap& p = Parent(quadgrids::Grid(1, 1).model.release());
  ObjWrap& w = Engraver(&p);
  EngraverNObj& e = E(w);
  // The ranges in the description belong to the control, and a value sent by SetLong can lie
  // outside them. Repeating even the three-point slope this often would overflow a 32-bit count,
  // so the shape has to limit the repeats itself.
  SetLong(e, EngraverNObj::kIdMultiply, std::numeric_limits<std::int32_t>::max());
  // Negative turns and axes are stored values that later choose an orientation, so they must be
  // brought into range before use.
  SetLong(e, EngraverNObj::kIdRotate, -9);
  SetLong(e, EngraverNObj::kIdGroundAxis, -20);
  SetLong(e, EngraverNObj::kIdShapeDiv, std::numeric_limits<std::int32_t>::max());
  e.ClearChangedRec();
  ASSERT_NE(e.Shape(), nullptr);
  // The limit holds for the whole repeated profile, so large values of Multiply and detail
  // together cannot get past it.
  EXPECT_LE(e.Shape()->profile.GetCount(), S::kMaxRepeatedPoints);
  const EngraverNurbs* out = Out(e);
  ASSERT_NE(out, nullptr);
  // Some faces must exist, or the bounds and the loop below would hold for an empty result as
  // well.
  EXPECT_GT(out->elements.GetCount(), 0);
  // The count sizes the container before the faces are made; a cap may
  // still be left out.
  EXPECT_LE(out->elements.GetCount(), out->expectedFaces);
  // Each coordinate is tested, since one infinite or undefined value would spoil the mesh. The
  // assertion stops at the first bad point and so does not report thousands.
  for (const Pnt<double>& q : out->points.points)
    ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
}

}  // namespace
