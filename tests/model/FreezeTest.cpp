// Freezing: the driver, its options and snapshot, and names carried over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "base/InstanceCounter.h"
#include "element/ElementMakers.h"
#include "element/PolygonIsland.h"
#include "element/TriangleFixture.h"
#include "geom/RecordingVpt.h"
#include "model/FreezeFixture.h"
#include "model/MapStringIndices.h"
#include "model/ModelFixture.h"
#include "model/VaultObj.h"

namespace {

using freezefix::Frozen;
using modelfix::Name;

// The type ids in element order, so one comparison covers both what was made and where it stands.
std::vector<std::int32_t> Types(const Nurbs& m) {
  std::vector<std::int32_t> t;
  for (const Element* e : m.elements) t.push_back(e->GetTypeId());
  return t;
}

std::vector<std::int32_t> List(const DynamicArray<std::int32_t>& a) {
  return std::vector<std::int32_t>(a.begin(), a.end());
}

TEST(FreezeDriver, ModeZeroDropsLinearSurfacesAndListsWhatItFroze) {
  auto src = freezefix::QuadFaceCurve();
  Frozen f(*src, 0, 8);
  EXPECT_EQ(Types(f.freeze), (std::vector<std::int32_t>{kTypeNurbsCurve, kTypePolygonIsland}));
  // Source indices in the order of the results: the curve, element 2, comes before the face,
  // element 1. The quad, element 0, has no result in this mode and is not listed.
  EXPECT_EQ(List(f.freeze.GetSourceElements()), (std::vector<std::int32_t>{2, 1}));
  EXPECT_TRUE(f.freeze.CheckTopology());
}

TEST(FreezeDriver, ModeOneCarriesTheQuadOverAndListsNothing) {
  auto src = freezefix::QuadFaceCurve();
  Frozen f(*src, 1, 8);
  // Curves and linear surfaces first, in source order; then the islands.
  EXPECT_EQ(Types(f.freeze),
            (std::vector<std::int32_t>{kTypeQuad, kTypeNurbsCurve, kTypePolygonIsland}));
  EXPECT_EQ(f.freeze.GetSourceElements().GetCount(), 0);
  const auto* q = static_cast<const Quad*>(f.freeze.elements[0]);
  // Each corner must refer to a point of the frozen model by index, and the position the corner
  // stores must agree with that point; a corner still using the source's numbering would fail
  // here.
  for (const PntPos<double>& r : q->pnt) {
    EXPECT_EQ(r.kind, -1);
    const Pnt<double>& p = f.freeze.points.points[r.index];
    EXPECT_EQ((curvefix::V3{p.x, p.y, p.z}), r.Pos());
    EXPECT_EQ(p.state, 2);
  }
  EXPECT_EQ(q->id, 8);
  EXPECT_TRUE(f.freeze.CheckTopology());
}

TEST(FreezeDriver, EmptySourceAndMissingInputsLeaveTheResultAlone) {
  Nurbs empty;
  Frozen f(empty, 1, 8);
  EXPECT_EQ(f.freeze.elements.GetCount(), 0);
  EXPECT_EQ(f.freeze.points.GetCount(), 0);

  // Each input is left out in turn. With a source but no options, Rebuild has to return without
  // making elements.
  auto src = freezefix::QuadFaceCurve();
  FreezeNurbs noOptions;
  noOptions.ProcessObj(src.get());
  noOptions.Rebuild();
  EXPECT_EQ(noOptions.elements.GetCount(), 0);

  FreezeOpt opt;
  FreezeNurbs noSource;
  noSource.ProcessObj(&opt);
  {
    // The source dies at the end of this block while the freezer still has its link. Rebuild must
    // then find no source instead of reading a destroyed model.
    auto gone = freezefix::QuadFaceCurve();
    noSource.ProcessObj(gone.get());
  }
  noSource.Rebuild();
  EXPECT_EQ(noSource.elements.GetCount(), 0);
  EXPECT_EQ(noSource.surfaces.GetCount(), 0);
}

TEST(FreezeDriver, EmptyFreeformSurfaceGetsAFreezerThatEmitsNothing) {
  auto src = freezefix::QuadFaceCurve();
  // Becomes element 3, a surface with no geometry filled in.
  src->elements.Append(NewElementOfType(kTypeBezierSurface, src.get()));
  ASSERT_NE(src->elements[3], nullptr);
  Frozen f(*src, 1, 8);
  EXPECT_EQ(Types(f.freeze),
            (std::vector<std::int32_t>{kTypeQuad, kTypeNurbsCurve, kTypePolygonIsland}));
  // The freezers are kept one slot per source element, so there are four although only three
  // elements came out, and slot 3 is filled even though it emitted nothing.
  EXPECT_EQ(f.freeze.surfaces.GetCount(), 4);
  EXPECT_NE(f.freeze.surfaces[3], nullptr);
}

TEST(FreezeDriver, DuplicateMaterialNamesCollapseToTheFirst) {
  auto src = freezefix::QuadFaceCurve();
  src->materialNames.Append(Name("a"));
  src->materialNames.Append(Name("b"));
  src->materialNames.Append(Name("a"));
  // The names a, b, a map to 0, 1, 0, so the quad's index 2 becomes 0 while the face keeps 1.
  src->elements[0]->matI = 2;
  src->elements[1]->matI = 1;
  Frozen f(*src, 1, 8);
  ASSERT_EQ(f.freeze.materialNames.GetCount(), 2);
  EXPECT_STREQ(f.freeze.materialNames[0]->GetText(), "a");
  EXPECT_STREQ(f.freeze.materialNames[1]->GetText(), "b");
  EXPECT_EQ(f.freeze.elements[0]->matI, 0);
  // The face is looked up at 2, not at its source index 1, because islands are placed after the
  // carried quad and the curve. The curve at 1 had no material and stays at -1.
  EXPECT_EQ(f.freeze.elements[2]->matI, 1);
  EXPECT_EQ(f.freeze.elements[1]->matI, -1);
}

TEST(FreezeDriver, MaterialIndexOutsideTheMapBecomesMinusOne) {
  auto src = freezefix::QuadFaceCurve();
  src->materialNames.Append(Name("a"));
  src->materialNames.Append(Name("a"));
  // The name map has two entries, one per source name, so 7 lies beyond it.
  src->elements[0]->matI = 7;
  Frozen f(*src, 1, 8);
  EXPECT_EQ(f.freeze.elements[0]->matI, -1);
}

TEST(FreezeDriver, TwoThreadsGiveTheResultsOfOneAfterTheOther) {
  auto a = freezefix::TwoFacesOneCubic();
  auto b = freezefix::QuadFaceCurve();
  // The serial results are taken as stored bytes, which compare the whole model and outlive the
  // temporary freezer.
  const auto serialA = modelfix::Written(Frozen(*a, 1, 8).freeze);
  const auto serialB = modelfix::Written(Frozen(*b, 1, 16).freeze);
  ASSERT_FALSE(serialA.empty());
  // New sources for the threads, one each, so the two share no model and neither starts from one
  // that was already frozen.
  auto a2 = freezefix::TwoFacesOneCubic();
  auto b2 = freezefix::QuadFaceCurve();
  std::vector<unsigned char> gotA, gotB;
  std::thread ta([&] {
    // Each pass overwrites the last, so the comparison sees only the twentieth result; the earlier
    // passes are there to make the two threads overlap.
    for (int i = 0; i < 20; ++i) gotA = modelfix::Written(Frozen(*a2, 1, 8).freeze);
  });
  std::thread tb([&] {
    for (int i = 0; i < 20; ++i) gotB = modelfix::Written(Frozen(*b2, 1, 16).freeze);
  });
  // Both threads must have ended before their results are read, and before the locals they capture
  // by reference go away.
  ta.join();
  tb.join();
  EXPECT_EQ(gotA, serialA);
  EXPECT_EQ(gotB, serialB);
}

TEST(MapStringIndices, MatchesTextEmptyAndAbsentNames) {
  StringList names;
  names.Append(nullptr);
  names.Append(Name("x"));
  StringList other;
  other.Append(Name("x"));
  other.Append(nullptr);
  other.Append(Name(""));
  other.Append(Name("y"));
  other.Append(Name(""));
  other.Append(Name("y"));
  DynamicArray<std::int32_t> map;
  ASSERT_TRUE(MapStringIndices(names, map, other));
  // "x" is found at 1. The absent name does not match the absent one at 0 and is appended as 2.
  // The empty text is a different case from an absent name and becomes 3, "y" becomes 4, and the
  // repeats of both find the entries just added.
  EXPECT_EQ(List(map), (std::vector<std::int32_t>{1, 2, 3, 4, 3, 4}));
  ASSERT_EQ(names.GetCount(), 5);
  EXPECT_EQ(names[2], nullptr);
  EXPECT_STREQ(names[3]->GetText(), "");
  EXPECT_STREQ(names[4]->GetText(), "y");
}

TEST(FreezeOptions, DefaultsResetAndClone) {
  FreezeOpt opt;
  EXPECT_EQ(opt.GetMode(), 0);
  EXPECT_EQ(opt.GetDiv(), 8);
  // Ten degrees in radians, compared exactly.
  EXPECT_EQ(opt.GetAngle(), 3.14159265358979323846 / 18);
  EXPECT_EQ(opt.GetShowIso(), 0);
  ASSERT_EQ(opt.GetMemberCount(), 4);
  const char* names[] = {"Mode", "Div", "Angle", "ShowIso"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(opt.GetMember(i)->GetName().GetText(), names[i]);
  EXPECT_EQ(opt.GetMember(0)->GetValue()->ClassId(), ec_FreezeDelete::kClassId);
  opt.SetMode(1);
  opt.SetDiv(512);
  std::unique_ptr<Cell> clone(CloneCell(&opt));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(opt));
  EXPECT_EQ(static_cast<FreezeOpt*>(clone.get())->GetDiv(), 512);
  opt.ResetDefaults();
  EXPECT_EQ(opt.GetMode(), 0);
  EXPECT_EQ(opt.GetDiv(), 8);
  // Going back to the defaults counts as a change.
  EXPECT_TRUE(opt.IsChanged());
}

// A triangle whose iso curves are one recorded point with the style values.
class IsoTriangle : public Triangle {
 public:
  using Triangle::Triangle;
  // Records the two style values as coordinates, so comparing recorded calls also checks which
  // width and colour were passed.
  void DrawIsoCurves(Viewport& vpt, double pixels, int colour) const override {
    vpt.DrawPoint3D({pixels, static_cast<double>(colour), 0}, 0, 0);
  }
};

TEST(FreezeOptions, AssignLinksTheBlockAndShowIsoDrawsPerElement) {
  auto src = freezefix::QuadFaceCurve();
  // The other elements of the model add no recorded calls, so the two triangles alone account for
  // the count below.
  for (int i = 0; i < 2; ++i)
    src->elements.Append(
        new IsoTriangle(src.get(), trifix::At(*src, 0), trifix::At(*src, 1), trifix::At(*src, 2)));
  FreezeOpt opt;
  FreezeNurbs f;
  f.ProcessObj(src.get());
  f.ProcessObj(&opt);
  // The freezer links the caller's block and does not copy it; that is why SetShowIso on opt, made
  // after the assignment, still reaches the drawing.
  EXPECT_EQ(f.options.Get(), &opt);
  RecordingVpt off;
  f.DrawAnnotations(off);
  EXPECT_TRUE(off.calls.empty());
  opt.SetShowIso(1);
  RecordingVpt on;
  f.DrawAnnotations(on);
  EXPECT_EQ(on.calls.size(), 2u);
  RecordingVpt each;
  // The drawing must equal calling each source element in order with the value 3 for both width
  // and colour.
  for (const Element* e : src->elements) e->DrawIsoCurves(each, 3, 3);
  EXPECT_EQ(on.calls, each.calls);
}

TEST(VaultObj, StoredFormAndHolders) {
  VaultObj fresh;
  MemBlock block;
  {
    MemWriter w(&block);
    ASSERT_TRUE(fresh.Write(w));
  }
  // 44 bytes: a 4-byte integer, an 8-byte double and four 8-byte class ids. The holders add
  // nothing to the stored form.
  EXPECT_EQ(curvefix::BlockBytes(block), std::vector<unsigned char>(44, 0));

  VaultObj v;
  v.reserved = 3;
  v.tolerance = 0.5;
  v.operationClass = 0x1122334455667788ULL;
  v.optionsClass = 2;
  v.selectionClass = 3;
  v.furtherClass = 4;
  MemBlock out;
  {
    MemWriter w(&out);
    ASSERT_TRUE(v.Write(w));
  }
  const auto bytes = curvefix::BlockBytes(out);
  // Each 64-bit id is stored low half first, so 0x1122334455667788 appears as 0x55667788 and then
  // 0x11223344.
  const auto expected = curvefix::Bytes{}
                            .I32(3)
                            .F64(0.5)
                            .I32(0x55667788)
                            .I32(0x11223344)
                            .I32(2)
                            .I32(0)
                            .I32(3)
                            .I32(0)
                            .I32(4)
                            .I32(0)
                            .data;
  EXPECT_EQ(bytes, expected);
  {
    VaultObj r;
    MemReader reader(&out);
    ASSERT_TRUE(r.Read(reader, 2020));
    EXPECT_EQ(r.reserved, 3);
    EXPECT_EQ(r.tolerance, 0.5);
    EXPECT_EQ(r.operationClass, v.operationClass);
    EXPECT_EQ(r.furtherClass, 4u);
  }
  {
    VaultObj r;
    // Set beforehand because version 2018 does not read the last id: 9 has to survive although the
    // bytes hold 4.
    r.furtherClass = 9;
    MemReader reader(&out);
    ASSERT_TRUE(r.Read(reader, 2018));
    EXPECT_EQ(r.selectionClass, 3u);
    EXPECT_EQ(r.furtherClass, 9u);
  }
  {
    MemBlock shortBlock;
    // Twenty bytes end exactly after the operation id (4 + 8 + 8), so the read fails at the next
    // field.
    curvefix::Fill(shortBlock, std::vector<unsigned char>(bytes.begin(), bytes.begin() + 20));
    VaultObj r;
    MemReader reader(&shortBlock);
    EXPECT_FALSE(r.Read(reader, 2020));
  }
}

// A model that counts its instances.
struct CountedNurbs : Nurbs {
  // Being a member, it is counted as destroyed only if the model's full destructor runs.
  Counted counted;
};

TEST(VaultObj, DeletesTheModelsItHolds) {
  Counted::Reset();
  {
    VaultObj v;
    // The holder takes over the raw pointer; nothing else here deletes the models, so the counts
    // after the block come from the holders alone.
    v.holders[3].Set(new CountedNurbs);
    v.holders[4].Set(new CountedNurbs);
    EXPECT_EQ(Counted::live, 2);
  }
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(Counted::destroyed, 2);
}

TEST(VaultObj, FreezeSnapshotHoldsOptionsSourceAndResult) {
  auto src = freezefix::QuadFaceCurve();
  Frozen f(*src, 1, 8);
  // The snapshot belongs to the caller.
  std::unique_ptr<VaultObj> v(f.freeze.NewVaultObj());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->operationClass, FreezeNurbs::kClassId);
  EXPECT_EQ(v->optionsClass, FreezeOpt::kClassId);
  ASSERT_NE(v->holders[0].Get(), nullptr);
  // The options are a copy, equal in value but a different object.
  EXPECT_NE(v->holders[0].Get(), &f.opt);
  EXPECT_TRUE(v->holders[0].Get()->IsEqual(f.opt));
  EXPECT_EQ(v->holders[1].Get(), nullptr);
  const auto* source = static_cast<const Nurbs*>(v->holders[3].Get());
  const auto* result = static_cast<const Nurbs*>(v->holders[4].Get());
  ASSERT_NE(source, nullptr);
  ASSERT_NE(result, nullptr);
  // The models are compared by stored bytes, as holders 3 and 4 must match the source and the
  // result in content.
  EXPECT_EQ(modelfix::Written(*source), modelfix::Written(*src));
  EXPECT_EQ(modelfix::Written(*result), modelfix::Written(f.freeze));
}

}  // namespace
