// The roof object: its class and members, description, parameters and
// commands, the parent and the profile child it takes, and its presets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../cell/TestCrc.h"
#include "arch/ArchCheck.h"
#include "arch/PresetFixture.h"
#include "arch/RoofNObj.h"
#include "arch/RoofNurbs.h"
#include "cell/ClassRegistry.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "element/CurveFixture.h"
#include "model/EtpNurbs.h"
#include "objects/FlatPatchNObj.h"
#include "objects/ObjectsFixture.h"
#include "options/ObjectEnums.h"
#include "options/ParamVals.h"
#include "options/RoofSlopeOpt.h"
#include "support/Plans.h"
#include "support/RecordingControls.h"
#include "support/RecordingLog.h"
#include "system/TempFolder.h"

namespace {

class RoofObject : public objfix::ObjectsTest {
 protected:
  // A parent holding a w x h rectangle plan in the xy plane.
  ObjWrap& Parent(double w, double h, std::int32_t kind = Wrap<double>::kPlainNurbs) {
    ObjWrap& p = Plain("Plan");
    p.kind = kind;
    NObj::SetSourceNurbs(p.obj->cache, plans::Rectangle(w, h).model.release(), nullptr, nullptr,
                         nullptr);
    return p;
  }
  // The object is not made by id: the wrap gets one made here, on the
  // plan's plane (axis 2), not following its parent's frame.
  RoofNObj& Roof(ObjWrap* parent) {
    ObjWrap& w = Parametric("R", new RoofNObj, parent);
    w.obj->SetInt(NObj::kParentFix, 0);
    w.obj->SetInt(NObj::kPortAxis, 2);
    roofWrap = &w;
    return static_cast<RoofNObj&>(*w.obj);
  }
  // A child under the roof's wrap with a curve model, answering kind
  // through a cache of the test's (a host object has no core object).
  ObjWrap& Child(Nurbs* model, std::int32_t kind) {
    ObjWrap& c = scene.tree.Add("Slope", 0, roofWrap, &scene, kind);
    NObj::SetSourceNurbs(childCache, model, nullptr, nullptr, nullptr);
    c.cache = &childCache;
    return c;
  }
  // Roof tags with one slope on the first edges of the parent's curve.
  static void TagRoof(ObjWrap& p, std::int32_t edges, double slope) {
    auto* tags = new RoofCacheParam;
    tags->values.Append(new RoofParamVal(slope));
    for (std::int32_t j = 0; j < edges; ++j) tags->entries.Add(IdEtp{0, 0, j, 0});
    p.obj->cache.params.Append(tags);
    ++p.obj->cache.paramCounter;
  }
  static void SetLong(RoofNObj& r, std::int32_t id, std::int32_t v) {
    RecordingControls c;
    c.inLong = v;
    EXPECT_TRUE(r.SetParameter(c, id)) << id;
  }
  static void SetReal(RoofNObj& r, std::int32_t id, double v) {
    RecordingControls c;
    c.inReal = v;
    EXPECT_TRUE(r.SetParameter(c, id)) << id;
  }
  static const RoofNurbs* Out(const RoofNObj& r) {
    const Nurbs* m = r.cache.model.Get();
    return m != nullptr && m->ClassId() == RoofNurbs::kClassId ? static_cast<const RoofNurbs*>(m)
                                                               : nullptr;
  }
  static int FlatFaces(const Nurbs& m) {
    int n = 0;
    for (const Element* e : m.elements) n += IsFlatType(e->GetTypeId()) ? 1 : 0;
    return n;
  }
  // An open arc from (0, 0) over (0.5, 0.5) to (1, 0) in xy: a curved
  // profile.
  static Nurbs* Arc() {
    auto m = std::make_unique<Nurbs>();
    for (Vec3<double> q : {Vec3<double>{0, 0, 0}, Vec3<double>{0.5, 0.5, 0}, Vec3<double>{1, 0, 0}})
      m->points.points.Add(Pnt<double>::New(q.x, q.y, q.z));
    Container<Seg3<double>> segs;
    segs.Append(opsfix::Quarter(*m, 0, 1, 2));
    m->elements.Append(new NurbsCurve(m.get(), segs, false));
    return m.release();
  }

  ObjWrap* roofWrap = nullptr;
  NurbsCache childCache;
};

double Angle(const RoofNObj& r) {
  return r.Options()
      ->MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope)
      ->MemberValue<DblCell>(RoofSlopeOpt::kAngleRad)
      ->value;
}

TEST_F(RoofObject, ClassMembersAndDefaults) {
  EXPECT_EQ(RoofNObj::kClassId, TestCrc64We("RoofNObj"));
  EXPECT_EQ(RoofNObj::kParentClassId, TestCrc64We("TreeNObj"));
  const ClassEntry* entry = ClassRegistry::Find(RoofNObj::kClassId);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name(), "RoofNObj");
  EXPECT_EQ(entry->parentId, TreeNObj::kClassId);
  // The registry walks from both roof classes to their bases; the host
  // plug-in class makes the object, the registry does not.
  EXPECT_TRUE(ClassRegistry::IsKindOf(RoofNObj::kClassId, TestCrc64We("TreeNObj")));
  EXPECT_TRUE(ClassRegistry::IsKindOf(RoofNurbs::kClassId, TestCrc64We("ETPNURBD")));
  EXPECT_EQ(ClassRegistry::Create(RoofNObj::kClassId), nullptr);

  RoofNObj r;
  EXPECT_STREQ(r.GetDisplayName(), "Roof Object");
  EXPECT_EQ(r.ParamKindMask(), 64);
  EXPECT_EQ(r.ChildCreateMode(), 1);
  EXPECT_TRUE(r.UsesChildren());
  EXPECT_EQ(r.Profile(), nullptr);
  EXPECT_EQ(r.profileCache.serial, r.parentCache.serial + 1);
  ASSERT_EQ(r.GetMemberCount(), 10);
  EXPECT_STREQ(r.GetMember(RoofNObj::kRoof)->GetName().GetText(), "Roof");
  r.BuildMembers();
  EXPECT_EQ(r.GetMemberCount(), 10);
  RoofNurbsOpt* opt = r.Options();
  ASSERT_NE(opt, nullptr);
  EXPECT_EQ(opt->MemberValue<IntCell>(RoofNurbsOpt::kAxis)->value, 1);
  EXPECT_EQ(opt->MemberValue<ec_HipGable>(RoofNurbsOpt::kType)->Get(), 0);
  EXPECT_EQ(Angle(r), std::numbers::pi / 4);
  EXPECT_EQ(opt->MemberValue<IntCell>(RoofNurbsOpt::kIter)->value, 128);
  // A reset brings the roof block and the common members back.
  SetReal(r, RoofNObj::kIdAngle, 0.3);
  r.SetInt(NObj::kPortAxis, 4);
  r.ResetDefaults();
  EXPECT_EQ(Angle(r), std::numbers::pi / 4);
  EXPECT_EQ(r.GetInt(NObj::kPortAxis), 1);
}

TEST_F(RoofObject, ParametersReadAndWriteTheirMembers) {
  RoofNObj r;
  RecordingControls c;
  struct Row {
    std::int32_t in;
    std::int32_t stored;
  };
  // The non-negative remainder over the two items.
  for (const Row& row : {Row{2, 0}, Row{-1, 1}, Row{1, 1}, Row{3, 1}, Row{-3, 1}, Row{0, 0}}) {
    SCOPED_TRACE(row.in);
    r.ClearChangedRec();
    SetLong(r, RoofNObj::kIdType, row.in);
    EXPECT_TRUE(r.IsChanged());
    ASSERT_TRUE(r.GetParameter(c, RoofNObj::kIdType));
    EXPECT_EQ(c.setLongs[RoofNObj::kIdType], row.stored);
  }
  r.ClearChangedRec();
  SetReal(r, RoofNObj::kIdAngle, 0.6);
  EXPECT_TRUE(r.IsChanged());
  SetReal(r, RoofNObj::kIdRatio, 0.25);
  SetLong(r, RoofNObj::kIdIter, 7);
  ASSERT_TRUE(r.GetParameter(c, RoofNObj::kIdAngle));
  EXPECT_EQ(c.setReals[RoofNObj::kIdAngle], 0.6);
  ASSERT_TRUE(r.GetParameter(c, RoofNObj::kIdRatio));
  EXPECT_EQ(c.setReals[RoofNObj::kIdRatio], 0.25);
  ASSERT_TRUE(r.GetParameter(c, RoofNObj::kIdIter));
  EXPECT_EQ(c.setLongs[RoofNObj::kIdIter], 7);
  EXPECT_EQ(r.Options()
                ->MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope)
                ->MemberValue<DblCell>(RoofSlopeOpt::kRatio)
                ->value,
            0.25);
  // Other ids are the core object's.
  SetLong(r, NObj::kIdPhong, 0);
  ASSERT_TRUE(r.GetParameter(c, NObj::kIdPhong));
  EXPECT_EQ(c.setLongs[NObj::kIdPhong], 0);
  EXPECT_EQ(r.GetInt(NObj::kPhong), 0);
  SetLong(r, NObj::kIdPhong, 1);
  EXPECT_EQ(r.GetInt(NObj::kPhong), 1);
}

TEST_F(RoofObject, DescriptionAutoRoofGableAndTaggedFootprint) {
  const std::vector<std::string> autoRoof = {
      "group 4000 0 'Auto Roof' 1", "separator 4002 4000 ''",
      "cycle 4003 4000 'Roof Type' [Hip|Gable]",
      "real 4004 4000 'Slope Angle' 66646772 0 0.017453292519943295..1.5533430342749532"};
  const std::vector<std::string> gable = {"group 4005 4000 '' 2",
                                          "real 4006 4005 'Gable Ratio' 66706374 0 0..1"};
  struct Row {
    bool tagged;
    std::int32_t type;
    std::vector<std::string> group;
  };
  std::vector<std::string> withGable = autoRoof;
  withGable.insert(withGable.end(), gable.begin(), gable.end());
  const Row rows[] = {
      {false, 0, autoRoof},
      {false, 1, withGable},
      {true,
       1,
       {"group 4000 0 'Roof' 1",
        "text 4001 4000 'The roof uses edge parameters from the parent object!'"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tagged * 10 + row.type);
    ObjWrap& p = Parent(10, 4);
    if (row.tagged) TagRoof(p, 4, 0.5);
    RoofNObj& r = Roof(&p);
    SetLong(r, RoofNObj::kIdType, row.type);
    r.ClearChangedRec();
    EXPECT_EQ(r.HasTaggedEdges(), row.tagged);
    RecordingControls d;
    r.AddDescription(d);
    EXPECT_EQ(d.LinesFrom(RoofNObj::kIdGroup, kLibGroup), row.group);
    const std::vector<std::int32_t> ids = d.Ids();
    ASSERT_GE(ids.size(), 11u);
    EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.begin() + 11),
              (std::vector<std::int32_t>{1001, 1003, 1014, 1015, 1016, 1017, 1018, 1019, 1006, 1030,
                                         1040}));
    // The presets panel under 5000 only for the auto roof.
    ASSERT_EQ(d.LineOf(kLibGroup) != nullptr, !row.tagged);
    if (!row.tagged) {
      EXPECT_EQ(*d.LineOf(kLibGroup), "group 100000 5000 'Lib' 1");
    }
    // With tags every edge keeps its own slope: the 0.5 radian planes.
    const RoofNurbs* out = Out(r);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->rings.GetCount(), 1);
    for (const RoofEdge* e : *out->rings[0])
      EXPECT_EQ(e->slope, row.tagged ? 0.5
                          : row.type == 1 && archcheck::Length(*e->segment.Get(), 1) < 5
                              ? 1.5707963267948966
                              : std::numbers::pi / 4);
  }
}

TEST_F(RoofObject, EnablingAndCommands) {
  RoofNObj r;
  r.SetInt(NObj::kCurSur, 0);
  r.SetInt(NObj::kPhong, 1);
  r.SetInt(NObj::kPhongLimit, 0);
  r.SetInt(NObj::kPortAxisFlat, 1);
  EXPECT_FALSE(r.GetEnabling(NObj::kIdNGon));
  EXPECT_TRUE(r.GetEnabling(NObj::kIdPhongLimit));
  EXPECT_FALSE(r.GetEnabling(NObj::kIdPhongAngle));
  EXPECT_TRUE(r.GetEnabling(NObj::kIdFlatten));
  EXPECT_TRUE(r.GetEnabling(RoofNObj::kIdRatio));
  r.SetInt(NObj::kPhong, 0);
  r.SetInt(NObj::kPortAxisFlat, 0);
  EXPECT_FALSE(r.GetEnabling(NObj::kIdPhongLimit));
  EXPECT_FALSE(r.GetEnabling(NObj::kIdFlatten));
  // The Windows flavour's scene log goes to a recorder, not the current folder.
  RecordingLog log;
  for (std::int32_t id : {1021, 1202, 1203, 1204}) EXPECT_TRUE(r.ButtonCommand(id)) << id;
  for (std::int32_t id : {0, 1, 1020, 1205, 4003, 5000, kLibFirstButton + 100000})
    EXPECT_FALSE(r.ButtonCommand(id)) << id;
}

TEST_F(RoofObject, BuildsFromUsableParentsOnlyAndOnlyWhenSomethingChanged) {
  // A plain parent: the 10 x 4 hip roof under the straight default profile.
  ObjWrap& p = Parent(10, 4);
  RoofNObj& r = Roof(&p);
  r.ClearChangedRec();
  ASSERT_NE(r.Profile(), nullptr);
  EXPECT_EQ(r.Profile()->elements.GetCount(), 1);
  EXPECT_EQ(r.Profile()->straight, 1);
  const RoofNurbs* built = Out(r);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->elements.GetCount(), 4);
  EXPECT_EQ(FlatFaces(*built), 4);
  // Its frame follows the ground axis.
  EXPECT_EQ(r.Options()->MemberValue<IntCell>(RoofNurbsOpt::kAxis)->value, 2);
  // Nothing changed: nothing is built.
  r.ClearChangedRec();
  EXPECT_EQ(r.cache.model.Get(), built);
  // The parent's model changes: a new roof.
  NObj::SetSourceNurbs(p.obj->cache, plans::Rectangle(6, 6).model.release(), nullptr, nullptr,
                       nullptr);
  r.ClearChangedRec();
  ASSERT_NE(Out(r), nullptr);
  EXPECT_NE(r.cache.model.Get(), built);

  // A host spline is usable; a host polygon, another parametric object and
  // no parent at all are not.
  NurbsCache splineCache;
  NObj::SetSourceNurbs(splineCache, plans::Rectangle(10, 4).model.release(), nullptr, nullptr,
                       nullptr);
  ObjWrap& spline = scene.tree.Add("Spline", 0, nullptr, &scene, Wrap<double>::kHostSpline);
  spline.cache = &splineCache;
  RoofNObj& s = Roof(&spline);
  s.ClearChangedRec();
  ASSERT_NE(Out(s), nullptr);
  EXPECT_EQ(Out(s)->elements.GetCount(), 4);

  ObjWrap& patch = scene.tree.AddObject("Patch", new FlatPatchNObj, nullptr, &scene);
  NObj::SetSourceNurbs(patch.obj->cache, plans::Rectangle(4, 3).model.release(), nullptr, nullptr,
                       nullptr);
  ObjWrap& polygon = Parent(4, 3, Wrap<double>::kHostPolygon);
  for (ObjWrap* parent : {&patch, &polygon, static_cast<ObjWrap*>(nullptr)}) {
    RoofNObj& h = Roof(parent);
    h.ClearChangedRec();
    EXPECT_EQ(h.parentCache.model.Get(), nullptr);
    EXPECT_EQ(h.cache.model.Get(), nullptr);
  }
}

TEST_F(RoofObject, MovedUnderAnUnusableParentTheRoofGoes) {
  ObjWrap& p = Parent(10, 4);
  RoofNObj& r = Roof(&p);
  r.ClearChangedRec();
  ASSERT_NE(Out(r), nullptr);
  ObjWrap& polygon = Parent(4, 3, Wrap<double>::kHostPolygon);
  roofWrap->parent = WrapLink(*polygon.GetMaster());
  r.ClearChangedRec();
  EXPECT_EQ(r.parentCache.model.Get(), nullptr);
  EXPECT_EQ(r.cache.model.Get(), nullptr);
  // Back under a usable parent it builds again; at the top of the tree it
  // has no parent and no roof.
  roofWrap->parent = WrapLink(*p.GetMaster());
  r.ClearChangedRec();
  EXPECT_NE(Out(r), nullptr);
  roofWrap->parent = WrapLink();
  r.ClearChangedRec();
  EXPECT_EQ(r.cache.model.Get(), nullptr);
}

TEST_F(RoofObject, ASplineChildIsTheProfileAPolygonChildIsNot) {
  ObjWrap& p = Parent(10, 4);
  RoofNObj& r = Roof(&p);
  r.ClearChangedRec();
  const Shape1dNurbs* straight = r.Profile();
  ASSERT_NE(straight, nullptr);
  // A host polygon child changes nothing.
  ObjWrap& polygon = Child(Arc(), Wrap<double>::kHostPolygon);
  r.ClearChangedRec();
  EXPECT_EQ(r.Profile(), straight);
  ASSERT_NE(Out(r), nullptr);
  EXPECT_EQ(FlatFaces(*Out(r)), 4);
  scene.tree.Remove(&polygon);
  // A spline child becomes the profile: curved faces.
  ObjWrap& spline = Child(Arc(), Wrap<double>::kHostSpline);
  r.ClearChangedRec();
  ASSERT_NE(r.Profile(), nullptr);
  EXPECT_NE(r.Profile(), straight);
  EXPECT_EQ(r.Profile()->straight, 0);
  EXPECT_NE(r.profileCache.model.Get(), nullptr);
  ASSERT_NE(Out(r), nullptr);
  EXPECT_EQ(Out(r)->elements.GetCount(), 4);
  EXPECT_EQ(FlatFaces(*Out(r)), 0);
  // The same child again: nothing is built.
  const Nurbs* curved = r.cache.model.Get();
  const Shape1dNurbs* fromChild = r.Profile();
  r.ClearChangedRec();
  EXPECT_EQ(r.cache.model.Get(), curved);
  EXPECT_EQ(r.Profile(), fromChild);
  // New shape options (a preset loaded, say) remake the child's profile.
  Shape1dOpt* shape = r.Options()->MemberValue<Shape1dOpt>(RoofNurbsOpt::kShape);
  r.Options()->MemberTag(RoofNurbsOpt::kShape)->EditValue();
  static_cast<IntCell*>(shape->MemberTag(Shape1dNurbs::kMultiply)->EditValue())->value = 2;
  r.ClearChangedRec();
  EXPECT_NE(r.Profile(), fromChild);
  ASSERT_NE(r.Profile(), nullptr);
  EXPECT_EQ(r.Profile()->straight, 0);
  EXPECT_NE(r.cache.model.Get(), curved);
  curved = r.cache.model.Get();
  // Removing it brings back the straight default and rebuilds.
  scene.tree.Remove(&spline);
  r.ClearChangedRec();
  EXPECT_EQ(r.profileCache.model.Get(), nullptr);
  ASSERT_NE(r.Profile(), nullptr);
  EXPECT_EQ(r.Profile()->straight, 1);
  ASSERT_NE(Out(r), nullptr);
  EXPECT_NE(r.cache.model.Get(), curved);
  EXPECT_EQ(FlatFaces(*Out(r)), 4);
}

TEST_F(RoofObject, StoredKeysOnAMissingElementArePassedOver) {
  // A roof tag on element 10^6 beside the rectangle's four.
  ObjWrap& p = Parent(10, 4);
  TagRoof(p, 4, 0.5);
  p.obj->cache.params[0]->entries.Add(IdEtp{1000000, 0, 0, 0});
  RoofNObj& r = Roof(&p);
  r.ClearChangedRec();
  ASSERT_NE(Out(r), nullptr);
  EXPECT_EQ(Out(r)->elements.GetCount(), 4);
}

TEST_F(RoofObject, SavedPresetIsOneChunkAndItsButtonLoadsIt) {
  Lib<RoofNurbsOpt>& lib = Lib<RoofNurbsOpt>::Get();
  ObjWrap& p = Parent(10, 4);
  RoofNObj& r = Roof(&p);
  SetReal(r, RoofNObj::kIdAngle, 0.5);
  SetLong(r, RoofNObj::kIdType, 1);
  r.ClearChangedRec();
  io->inputs = {"roof-object-test-preset"};
  EXPECT_TRUE(r.ButtonCommand(kLibSave));
  DynamicString<char> path;
  path.Set(lib.Folder().GetText());
  SysIO::JoinPath(path, "roof-object-test-preset");
  const std::string file = path.GetText();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadFileBytes(file),
            PresetFile(RoofNurbsOpt::kClassId, "2027.0000", WriteCell(*r.Options())));
  const std::int32_t entry = EntryOf(lib, "roof-object-test-preset");
  ASSERT_GE(entry, 0);
  ASSERT_TRUE(lib.Entries()[entry]->IsLoaded());
  // Changed away, then loaded back through the entry's button.
  SetReal(r, RoofNObj::kIdAngle, 0.9);
  SetLong(r, RoofNObj::kIdType, 0);
  r.ClearChangedRec();
  EXPECT_TRUE(r.ButtonCommand(kLibFirstButton + entry));
  EXPECT_TRUE(r.IsChanged());
  EXPECT_EQ(Angle(r), 0.5);
  EXPECT_EQ(r.Options()->MemberValue<ec_HipGable>(RoofNurbsOpt::kType)->Get(), 1);
  r.ClearChangedRec();
  ASSERT_NE(Out(r), nullptr);
  EXPECT_EQ(Out(r)->rings[0]->GetCount(), 4);
  std::filesystem::remove(file);
  lib.Scan();
}

}  // namespace
