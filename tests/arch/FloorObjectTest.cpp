#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arch/ArchCheck.h"
#include "arch/FloorNObj.h"
#include "arch/FloorNurbs.h"
#include "arch/PresetLib.h"
#include "cell/ClassRegistry.h"
#include "cell/DistCell.h"
#include "cell/IntCell.h"
#include "objects/EngraverNObj.h"
#include "objects/EngraverNurbs.h"
#include "objects/FlatPatchNObj.h"
#include "objects/ObjectsFixture.h"
#include "options/FloorDepthDistCell.h"
#include "options/ObjectEnums.h"
#include "options/ParamVals.h"
#include "support/Plans.h"
#include "support/PresetButtons.h"
#include "support/RecordingControls.h"
#include "system/SysIO.h"

namespace {

using archcheck::V3;

class FloorObject : public objfix::ObjectsTest {
 protected:
  // A plain parent holding a w x h rectangle plan in the xy plane, raised
  // to z = level.
  ObjWrap& Parent(double w, double h, double level = 0,
                  std::int32_t kind = Wrap<double>::kPlainNurbs) {
    plans::Plan plan = plans::Rectangle(w, h);
    if (level != 0) plan.model->FlattenToAxis(2, level);
    ObjWrap& p = Plain("Plan");
    p.kind = kind;
    NObj::SetSourceNurbs(p.obj->cache, plan.model.release(), nullptr, nullptr, nullptr);
    return p;
  }
  // A floor under parent on the plan's plane (axis 2), not following its
  // parent's frame.
  FloorNObj& Floor(ObjWrap* parent, const char* name = "F") {
    ObjWrap& w = scene.tree.AddObject(name, new FloorNObj, parent, &scene);
    auto& f = static_cast<FloorNObj&>(*w.obj);
    f.SetInt(NObj::kParentFix, 0);
    f.SetInt(NObj::kPortAxis, 2);
    return f;
  }
  static void Set(FloorNObj& f, std::int32_t id, double v) {
    RecordingControls c;
    c.inLong = static_cast<std::int32_t>(v);
    c.inReal = v;
    EXPECT_TRUE(f.SetParameter(c, id)) << id;
  }
  // Floor tags on every edge of the parent's first curve.
  static void TagFloor(ObjWrap& p, std::int32_t edges) {
    auto* tags = static_cast<CacheParam*>(ClassRegistry::Create(ClassIdOf("FloorCacheParam")));
    ASSERT_NE(tags, nullptr);
    tags->values.Append(new FloorParamVal);
    for (std::int32_t j = 0; j < edges; ++j) tags->entries.Add(IdEtp{0, 0, j, 0});
    p.obj->cache.params.Append(tags);
    ++p.obj->cache.paramCounter;
  }
  ObjWrap* Made(const std::string& name) { return scene.tree.Find(name); }
};

double LargestFaceArea(const Nurbs& m) {
  double best = 0;
  for (const Element* e : m.elements)
    if (e != nullptr && IsFlatType(e->GetTypeId())) best = std::max(best, archcheck::XyArea(*e));
  return best;
}

TEST_F(FloorObject, ClassMembersAndDefaults) {
  // CRC-64/WE of "FloorNObj" and "TreeNObj", computed outside the code.
  EXPECT_EQ(FloorNObj::kClassId, 0xA8006EF2DE790105ull);
  EXPECT_EQ(FloorNObj::kParentClassId, 0x7C3E730553ECA455ull);
  EXPECT_TRUE(ClassRegistry::IsKindOf(FloorNObj::kClassId, NObj::kTreeNObjId));
  EXPECT_EQ(ClassRegistry::Create(ClassIdOf("FloorNObj")), nullptr);
  std::unique_ptr<Cell> made(new FloorNObj);
  EXPECT_STREQ(made->ClassName(), "FloorNObj");
  auto& f = static_cast<FloorNObj&>(*made);
  EXPECT_STREQ(f.GetDisplayName(), "Floor Object");
  EXPECT_EQ(f.ParamKindMask(), 32);
  ASSERT_EQ(f.GetMemberCount(), 10);
  EXPECT_STREQ(f.GetMember(9)->GetName().GetText(), "Floor");
  f.BuildMembers();
  EXPECT_EQ(f.GetMemberCount(), 10);
  FloorNurbsOpt* opt = f.Options();
  ASSERT_NE(opt, nullptr);
  EXPECT_EQ(opt->MemberValue<IntCell>(FloorNurbsOpt::kAxis)->value, 1);
  EXPECT_EQ(opt->MemberValue<ec_FloorType>(FloorNurbsOpt::kLevel)->Get(), 1);
  EXPECT_EQ(opt->MemberValue<ec_FloorLoops>(FloorNurbsOpt::kOutIn)->Get(), 0);
  EXPECT_EQ(opt->MemberValue<DistCell>(FloorNurbsOpt::kOffset)->value, 0.0);
  // The source cache starts empty, with an id of its own.
  EXPECT_EQ(f.source.model.Get(), nullptr);
  EXPECT_NE(f.source.serial, f.cache.serial);
  // A reset brings the options and the common members back.
  opt->MemberValue<ec_FloorType>(FloorNurbsOpt::kLevel)->Set(0);
  f.SetInt(NObj::kPortAxis, 4);
  f.ResetDefaults();
  EXPECT_EQ(opt->MemberValue<ec_FloorType>(FloorNurbsOpt::kLevel)->Get(), 1);
  EXPECT_EQ(f.GetInt(NObj::kPortAxis), 1);
}

TEST_F(FloorObject, ParametersWrapCyclesAndPickTheParentsPart) {
  FloorNObj& f = Floor(nullptr);
  RecordingControls c;
  struct Row {
    std::int32_t id;
    std::int32_t in;
    std::int32_t stored;
  };
  // (v + 2) mod 2 for the two cycles.
  for (const Row& r : {Row{FloorNObj::kIdLevel, -1, 1}, Row{FloorNObj::kIdLevel, 2, 0},
                       Row{FloorNObj::kIdOutIn, -1, 1}, Row{FloorNObj::kIdOutIn, 2, 0},
                       Row{FloorNObj::kIdOutIn, 1, 1}}) {
    SCOPED_TRACE(r.id * 100 + r.in);
    Set(f, r.id, r.in);
    ASSERT_TRUE(f.GetParameter(c, r.id));
    EXPECT_EQ(c.setLongs[r.id], r.stored);
  }
  Set(f, FloorNObj::kIdOffset, 0.25);
  Set(f, FloorNObj::kIdDepth, -0.75);
  ASSERT_TRUE(f.GetParameter(c, FloorNObj::kIdOffset));
  EXPECT_EQ(c.setReals[FloorNObj::kIdOffset], 0.25);
  ASSERT_TRUE(f.GetParameter(c, FloorNObj::kIdDepth));
  EXPECT_EQ(c.setReals[FloorNObj::kIdDepth], -0.75);
  // The undeclared id answers the depth too; setting it is the core's.
  ASSERT_TRUE(f.GetParameter(c, FloorNObj::kIdDepthValue));
  EXPECT_EQ(c.setReals[FloorNObj::kIdDepthValue], -0.75);
  c.inReal = 5;
  f.SetParameter(c, FloorNObj::kIdDepthValue);
  EXPECT_EQ(f.Options()->MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)->value, -0.75);
  // Other ids stay the core object's.
  ASSERT_TRUE(f.GetParameter(c, NObj::kIdPortAxis));
  EXPECT_EQ(c.setLongs[NObj::kIdPortAxis], 2);

  // (Level, OutIn) -> part kind; a value out of the items asks for all.
  struct Kind {
    std::int32_t level, outIn, kind;
  };
  for (const Kind& k : {Kind{0, 0, 9}, Kind{0, 1, 8}, Kind{1, 0, 7}, Kind{1, 1, 6}, Kind{2, 0, -1},
                        Kind{0, -1, -1}, Kind{-1, 1, -1}}) {
    SCOPED_TRACE(k.level * 10 + k.outIn);
    *f.Options()->MemberValue<ec_FloorType>(FloorNurbsOpt::kLevel)->ValuePtr() = k.level;
    *f.Options()->MemberValue<ec_FloorLoops>(FloorNurbsOpt::kOutIn)->ValuePtr() = k.outIn;
    EXPECT_EQ(f.SourcePartKind(), k.kind);
  }
}

TEST_F(FloorObject, OffsetKeepsTheSourceAndTheOtherChoicesEmptyIt) {
  ObjWrap& p = Parent(4, 3);
  FloorNObj& f = Floor(&p);
  struct Row {
    std::int32_t id;
    double v;
    bool keeps;
  };
  for (const Row& r : {Row{FloorNObj::kIdOffset, 0.5, true}, Row{FloorNObj::kIdDepth, 0.3, false},
                       Row{FloorNObj::kIdLevel, 0, false}, Row{FloorNObj::kIdOutIn, 1, false}}) {
    SCOPED_TRACE(r.id);
    f.ClearChangedRec();
    ASSERT_NE(f.source.model.Get(), nullptr);
    const std::int32_t serial = f.source.serial;
    ASSERT_EQ(serial, p.obj->cache.serial);
    Set(f, r.id, r.v);
    EXPECT_EQ(f.source.model.Get() != nullptr, r.keeps);
    EXPECT_EQ(f.source.serial == serial, r.keeps);
    if (!r.keeps) {
      EXPECT_EQ(f.source.changeCounter, 0);
      EXPECT_EQ(f.source.params.GetCount(), 0);
    }
  }
  // The next refresh takes the parent again.
  f.ClearChangedRec();
  EXPECT_EQ(f.source.serial, p.obj->cache.serial);
  EXPECT_NE(f.source.model.Get(), nullptr);
}

TEST_F(FloorObject, DescriptionInAutoModeAndWithFloorTags) {
  // A depth preset in the depth library's folder: its button shows only in
  // the depth panel.
  Lib<FloorDepthDistCell>& depths = Lib<FloorDepthDistCell>::Get();
  FloorDepthDistCell preset(0.37);
  const SavedPreset<FloorDepthDistCell> saved = SavePreset(preset);
  const std::string& presetFile = saved.file;
  ASSERT_TRUE(std::filesystem::exists(presetFile));
  const std::int32_t presetButton = saved.button;
  ASSERT_GE(presetButton, kLibFirstButton);

  struct Row {
    bool tagged;
    std::vector<std::string> group;
  };
  const Row rows[] = {
      {false,
       {"group 4000 0 'Auto Floor' 1", "cycle 4020 4000 'Level' [Floor|Ceiling]",
        "cycle 4030 4000 'Outline Type' [Outline|Inline]",
        "real 4040 4000 'Offset' 666d6574 2 2.2250738585072014e-308..1.7976931348623157e+308",
        "real 4050 4000 'Depth' 666d6574 2 -1.7976931348623157e+308..1.7976931348623157e+308",
        "separator 4060 4000 ''", "group 4070 4000 'New Floor-plan' 2",
        "button 4080 4070 'Outline Top'", "button 4100 4070 'Outline Bottom'"}},
      {true,
       {"group 4000 0 'Floor' 1",
        "real 4050 4000 'Depth' 666d6574 2 -1.7976931348623157e+308..1.7976931348623157e+308",
        "separator 4060 4000 ''", "group 4070 4000 'New Floor-plan' 2",
        "button 4080 4070 'Outline Top'", "button 4100 4070 'Outline Bottom'"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tagged);
    ObjWrap& p = Parent(4, 3);
    if (r.tagged) TagFloor(p, 4);
    FloorNObj& f = Floor(&p);
    f.ClearChangedRec();
    EXPECT_EQ(f.IsAutoMode(), !r.tagged);
    RecordingControls d;
    f.AddDescription(d);
    EXPECT_EQ(d.LinesFrom(FloorNObj::kIdGroup, kLibGroup), r.group);
    // The host page first, the panel under 5000 last.
    const std::vector<std::int32_t> ids = d.Ids();
    ASSERT_GE(ids.size(), 11u);
    EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.begin() + 11),
              (std::vector<std::int32_t>{1001, 1003, 1014, 1015, 1016, 1017, 1018, 1019, 1006, 1030,
                                         1040}));
    ASSERT_NE(d.LineOf(kLibGroup), nullptr);
    EXPECT_EQ(*d.LineOf(kLibGroup), "group 100000 5000 'Lib' 1");
    EXPECT_EQ(d.Has(presetButton), r.tagged);
    // With an offset the source buttons join the group.
    Set(f, FloorNObj::kIdOffset, 0.5);
    RecordingControls o;
    f.AddDescription(o);
    EXPECT_TRUE(o.Has(FloorNObj::kIdSourceTop) && o.Has(FloorNObj::kIdSourceBottom));
    EXPECT_FALSE(d.Has(FloorNObj::kIdSourceTop) || d.Has(FloorNObj::kIdSourceBottom));
    // The depth panel's button loads the depth only with floor tags; the
    // option set's panel knows no such button.
    EXPECT_EQ(f.ButtonCommand(presetButton), r.tagged);
    EXPECT_EQ(f.Options()->MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)->value == 0.37,
              r.tagged);
    // Enabling is the core object's.
    f.SetInt(NObj::kPhong, 0);
    EXPECT_FALSE(f.GetEnabling(NObj::kIdPhongLimit));
    EXPECT_TRUE(f.GetEnabling(FloorNObj::kIdDepth));
  }
  std::filesystem::remove(presetFile);
  depths.Scan();
}

TEST_F(FloorObject, BuildsFromAcceptedParentsOnlyAndOnlyWhenTheStampMoves) {
  ObjWrap& p = Parent(4, 3);
  FloorNObj& f = Floor(&p);
  Set(f, FloorNObj::kIdDepth, 0);
  f.ClearChangedRec();
  const Nurbs* built = f.cache.model.Get();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->ClassId(), FloorNurbs::kClassId);
  EXPECT_NEAR(LargestFaceArea(*built), 12, 1e-9);
  f.ClearChangedRec();
  EXPECT_EQ(f.cache.model.Get(), built);

  // A floor under that floor takes its part 7 (the ceiling outline) and
  // builds the same slab.
  ObjWrap* fw = Made("F");
  ASSERT_NE(fw, nullptr);
  fw->kind = Wrap<double>::kParametric;
  FloorNObj& g = Floor(fw, "G");
  Set(g, FloorNObj::kIdDepth, 0);
  g.ClearChangedRec();
  ASSERT_NE(g.cache.model.Get(), nullptr);
  EXPECT_NEAR(LargestFaceArea(*g.cache.model.Get()), 12, 1e-9);

  // A parametric parent of another class, and a host polygon, are ignored.
  ObjWrap& patch = scene.tree.AddObject("Patch", new FlatPatchNObj, nullptr, &scene);
  NObj::SetSourceNurbs(patch.obj->cache, plans::Rectangle(4, 3).model.release(), nullptr, nullptr,
                       nullptr);
  ASSERT_EQ(patch.kind, Wrap<double>::kParametric);
  ObjWrap& polygon = Parent(4, 3, 0, Wrap<double>::kHostPolygon);
  for (ObjWrap* parent : {&patch, &polygon}) {
    FloorNObj& h = Floor(parent, "H");
    h.ClearChangedRec();
    EXPECT_EQ(h.source.model.Get(), nullptr);
    EXPECT_EQ(h.cache.model.Get(), nullptr);
  }
}

TEST_F(FloorObject, OutlineButtonsMakeChildrenOneDepthApartAlongTheSecondAxis) {
  // Plan at z = 1.5; the host object's second axis is world (0, 0, 1).
  const double L = 1.5;
  const double D = 0.3;
  ObjWrap& p = Parent(4, 3, L);
  FloorNObj& f = Floor(&p);
  ObjWrap* fw = Made("F");
  fw->frame = CSys<double>({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {10, 20, 30});
  Set(f, FloorNObj::kIdDepth, D);
  Set(f, FloorNObj::kIdOffset, 0.5);
  f.ClearChangedRec();
  ASSERT_NE(f.cache.model.Get(), nullptr);
  ASSERT_EQ(f.cache.model.Get()->level, L);
  struct Row {
    std::int32_t id;
    const char* name;
    double along;  // along the second axis from the host frame's origin
  };
  for (const Row& r : {Row{FloorNObj::kIdOutlineTop, "Floor Top", L + D},
                       Row{FloorNObj::kIdOutlineBottom, "Floor Bottom", L},
                       Row{FloorNObj::kIdSourceTop, "Floor Top", L + D},
                       Row{FloorNObj::kIdSourceBottom, "Floor Bottom", L}}) {
    SCOPED_TRACE(r.id);
    scene.log.clear();
    ASSERT_TRUE(f.ButtonCommand(r.id));
    ASSERT_EQ(scene.log.size(), 1u);
    // Beside the floor: under its parent, selected.
    EXPECT_EQ(scene.log[0], "CreateObject NObj under Plan selected");
    ObjWrap* child = scene.tree.wraps.back().get();
    EXPECT_EQ(child->name, r.name);
    EXPECT_EQ(child->frame.origin.x, 10);
    EXPECT_EQ(child->frame.origin.y, 20);
    EXPECT_EQ(child->frame.origin.z, 30 + r.along);
    EXPECT_EQ(child->obj->GetInt(NObj::kPortAxisFlat), 1);
    const Nurbs* m = child->obj->cache.model.Get();
    ASSERT_NE(m, nullptr);
    // Outline and source both lie on the plane through the origin; the
    // outline is the offset rectangle, the source the plan.
    double maxX = 0;
    for (const Pnt<double>& q : m->points.points) {
      EXPECT_EQ(q.z, 0);
      maxX = std::max(maxX, q.x);
    }
    const bool outline = r.id == FloorNObj::kIdOutlineTop || r.id == FloorNObj::kIdOutlineBottom;
    EXPECT_NEAR(maxX, outline ? 4.5 : 4, 1e-9);
  }
  // The top and bottom outline frames differ by exactly D.
  scene.log.clear();
  f.ButtonCommand(FloorNObj::kIdOutlineTop);
  const double top = scene.tree.wraps.back()->frame.origin.z;
  f.ButtonCommand(FloorNObj::kIdOutlineBottom);
  EXPECT_EQ(top - scene.tree.wraps.back()->frame.origin.z, (30 + L + D) - (30 + L));
  // Without a wrap no button does anything but the core's.
  FloorNObj lone;
  EXPECT_FALSE(lone.ButtonCommand(FloorNObj::kIdOutlineTop));
  EXPECT_FALSE(f.ButtonCommand(4999));
}

TEST_F(FloorObject, ButtonsWithoutAModelMakeAChildWithNone) {
  ObjWrap& p = Parent(4, 3);
  FloorNObj& f = Floor(&p);
  struct Row {
    std::int32_t id;
    bool top;
  };
  // Nothing built yet: no output, no source; level 0.
  const double depth = f.Options()->MemberValue<FloorDepthDistCell>(FloorNurbsOpt::kDepth)->value;
  for (const Row& r :
       {Row{FloorNObj::kIdOutlineTop, true}, Row{FloorNObj::kIdSourceBottom, false}}) {
    SCOPED_TRACE(r.id);
    ASSERT_TRUE(f.ButtonCommand(r.id));
    EXPECT_EQ(scene.tree.wraps.back()->obj->cache.model.Get(), nullptr);
    EXPECT_EQ(scene.tree.wraps.back()->frame.origin.y, r.top ? depth : 0.0);
  }
  f.ClearChangedRec();
  ASSERT_NE(f.cache.model.Get(), nullptr);
  // A "Depth" change empties the source; the output stays until the next
  // refresh.
  Set(f, FloorNObj::kIdDepth, 0.4);
  ASSERT_EQ(f.source.model.Get(), nullptr);
  ASSERT_TRUE(f.ButtonCommand(FloorNObj::kIdSourceTop));
  EXPECT_EQ(scene.tree.wraps.back()->obj->cache.model.Get(), nullptr);
  // An axis without a plane gives no model either.
  f.ClearChangedRec();
  ASSERT_NE(f.source.model.Get(), nullptr);
  f.Options()->MemberValue<IntCell>(FloorNurbsOpt::kAxis)->value = 6;
  ASSERT_TRUE(f.ButtonCommand(FloorNObj::kIdSourceTop));
  EXPECT_EQ(scene.tree.wraps.back()->obj->cache.model.Get(), nullptr);
  EXPECT_EQ(scene.tree.wraps.back()->name, "Floor Top");
}

// The z values of a model's points, lowest and highest.
std::pair<double, double> ZRange(const Nurbs& m) {
  double lo = std::numeric_limits<double>::max();
  double hi = -lo;
  for (const Pnt<double>& q : m.points.points) {
    lo = std::min(lo, q.z);
    hi = std::max(hi, q.z);
  }
  return {lo, hi};
}

TEST_F(FloorObject, AFloorOnAFloorStandsOnTheLevelItChose) {
  // The lower slab spans z = 0 .. D (or D .. 0); the upper floor, flat,
  // lies on its top ("Ceiling") or its bottom ("Floor").
  struct Row {
    double depth;
    std::int32_t level;
    double z;
  };
  for (const Row& r : {Row{0.3, 1, 0.3}, Row{0.3, 0, 0.0}, Row{-0.3, 1, 0.0}, Row{-0.3, 0, -0.3}}) {
    SCOPED_TRACE(r.depth * 10 + r.level);
    scene.tree.wraps.clear();
    ObjWrap& p = Parent(4, 3);
    FloorNObj& lower = Floor(&p, "Lower");
    Set(lower, FloorNObj::kIdDepth, r.depth);
    lower.ClearChangedRec();
    ASSERT_NE(lower.cache.model.Get(), nullptr);
    ObjWrap* lw = Made("Lower");
    lw->kind = Wrap<double>::kParametric;
    FloorNObj& upper = Floor(lw, "Upper");
    Set(upper, FloorNObj::kIdLevel, r.level);
    Set(upper, FloorNObj::kIdDepth, 0);
    upper.ClearChangedRec();
    ASSERT_NE(upper.source.model.Get(), nullptr);
    const Nurbs* m = upper.cache.model.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(LargestFaceArea(*m), 12, 1e-9);
    const auto [lo, hi] = ZRange(*m);
    EXPECT_NEAR(lo, r.z, 1e-12);
    EXPECT_NEAR(hi, r.z, 1e-12);
  }
}

// An engraver takes the floor's model as its source: the slab's four side
// quads form one ring of cells, engraved bottom to top along the vertical
// edges with the default "Slope" (a point one cross-section width out
// along the merged corner normal at the top end). The plan's closed curve
// and a flat floor hold no quads: the source is taken, nothing is engraved.
TEST_F(FloorObject, AnEngraverUnderTheFloorEngravesTheSlabsSideQuads) {
  struct Row {
    const char* name;
    bool floor;
    double depth;
  };
  for (const Row& r : {Row{"plan", false, 0}, Row{"flat floor", true, 0},
                       Row{"slab up", true, 0.3}, Row{"slab down", true, -0.3}}) {
    SCOPED_TRACE(r.name);
    scene.tree.wraps.clear();
    ObjWrap& p = Parent(4, 3);
    ObjWrap* under = &p;
    if (r.floor) {
      FloorNObj& f = Floor(&p, "Slab");
      Set(f, FloorNObj::kIdDepth, r.depth);
      f.ClearChangedRec();
      ASSERT_NE(f.cache.model.Get(), nullptr);
      under = Made("Slab");
      under->kind = Wrap<double>::kParametric;
    }
    ObjWrap& ew = scene.tree.AddObject("E", new EngraverNObj, under, &scene);
    auto& e = static_cast<EngraverNObj&>(*ew.obj);
    // Aligned to the slab's up axis, +Z.
    RecordingControls c;
    c.inLong = 2;
    ASSERT_TRUE(e.SetParameter(c, EngraverNObj::kIdGroundAxis));
    e.ClearChangedRec();
    ASSERT_NE(e.source.model.Get(), nullptr);
    const Nurbs* out = e.cache.model.Get();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->ClassId(), EngraverNurbs::kClassId);
    const auto& engraving = static_cast<const EngraverNurbs&>(*out);
    if (r.depth == 0) {
      EXPECT_EQ(engraving.candidates.GetCount(), 0);
      EXPECT_EQ(engraving.elements.GetCount(), 0);
      continue;
    }
    EXPECT_EQ(engraving.candidates.GetCount(), 4);
    ASSERT_EQ(engraving.grids.GetCount(), 1);
    // A ring: no caps, two quads per cell for the three profile points.
    EXPECT_EQ(engraving.grids[0]->closed, 1);
    ASSERT_EQ(engraving.elements.GetCount(), 8);
    for (const Element* q : engraving.elements) EXPECT_EQ(q->GetTypeId(), kTypeQuad);
    const double top = std::max(r.depth, 0.0);
    const double bottom = std::min(r.depth, 0.0);
    std::vector<V3> want;
    for (const V3 corner : {V3{0, 0, 0}, V3{4, 0, 0}, V3{4, 3, 0}, V3{0, 3, 0}}) {
      const V3 out{corner.x == 0 ? -0.3 : 0.3, corner.y == 0 ? -0.3 : 0.3, 0};
      want.push_back({corner.x, corner.y, bottom});
      want.push_back({corner.x, corner.y, top});
      want.push_back({corner.x + out.x, corner.y + out.y, top});
    }
    ASSERT_EQ(engraving.points.points.GetCount(), 12);
    for (const V3& w : want) {
      int found = 0;
      for (const Pnt<double>& q : engraving.points.points)
        found += std::abs(q.x - w.x) < 1e-9 && std::abs(q.y - w.y) < 1e-9 &&
                         std::abs(q.z - w.z) < 1e-9
                     ? 1
                     : 0;
      EXPECT_EQ(found, 1) << w.x << " " << w.y << " " << w.z;
    }
  }
}

TEST_F(FloorObject, FloorTagsNamingNoEdgeOfThePlanBuildNothing) {
  // Keys beyond the elements, the loops and the edges of the one curve.
  ObjWrap& p = Parent(4, 3);
  auto* tags = static_cast<CacheParam*>(ClassRegistry::Create(ClassIdOf("FloorCacheParam")));
  ASSERT_NE(tags, nullptr);
  tags->values.Append(new FloorParamVal);
  for (const IdEtp& k : {IdEtp{7, 0, 0, 0}, IdEtp{0, 3, 0, 0}, IdEtp{0, 0, 9, 0},
                         IdEtp{-1, 0, 0, 0}, IdEtp{0, 0, -2, 0}})
    tags->entries.Add(k);
  p.obj->cache.params.Append(tags);
  FloorNObj& f = Floor(&p);
  f.ClearChangedRec();
  // The tags still rule: no auto floor of every loop.
  EXPECT_FALSE(f.IsAutoMode());
  const Nurbs* m = f.cache.model.Get();
  if (m != nullptr) {
    EXPECT_EQ(LargestFaceArea(*m), 0);
  }
  // The buttons still make their children.
  EXPECT_TRUE(f.ButtonCommand(FloorNObj::kIdOutlineTop));
}

}  // namespace
