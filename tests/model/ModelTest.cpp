// The model classes: registry identity, whole-model copy, the consistency
// checks and teardown.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

#include "../cell/TestCrc.h"
#include "base/SSlave.h"
#include "cell/ClassRegistry.h"
#include "element/Nurbs.h"
#include "model/CacheParam.h"
#include "model/FreezeNurbs.h"
#include "model/ModelFixture.h"
#include "model/VaultObj.h"

namespace {

using modelfix::AddUvs;
using modelfix::Name;

TEST(ModelRegistry, IdsAreTheChecksumsOfTheNamesWithTheirParents) {
  struct Row {
    const char* name;
    const char* parent;
    std::uint64_t staticId;
  };
  // The parent column also goes through the checksum, so a class registered under a wrong parent
  // shows up here, as does a name whose spelling no longer matches its constant.
  const Row rows[] = {
      {"BNURBSD", "Cell", BaseNurbs::kClassId},     {"NURBSD", "BNURBSD", Nurbs::kClassId},
      {"EDITNURBD", "NURBSD", EditNurbs::kClassId}, {"FREEZED", "EDITNURBD", FreezeNurbs::kClassId},
      {"FreezeOpt", "HCell", FreezeOpt::kClassId},  {"VaultObj", "Cell", VaultObj::kClassId}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.staticId, TestCrc64We(r.name));
    const ClassEntry* e = ClassRegistry::Find(TestCrc64We(r.name));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->parentId, TestCrc64We(r.parent));
    EXPECT_STREQ(e->name(), r.name);
  }
  // The relation runs from derived to base and not back. It also crosses several levels: FREEZED
  // reaches NURBSD by way of EDITNURBD.
  EXPECT_TRUE(ClassRegistry::IsKindOf(Nurbs::kClassId, BaseNurbs::kClassId));
  EXPECT_FALSE(ClassRegistry::IsKindOf(BaseNurbs::kClassId, Nurbs::kClassId));
  EXPECT_TRUE(ClassRegistry::IsKindOf(FreezeNurbs::kClassId, Nurbs::kClassId));
  // The parameter caches' parent: an id without an entry.
  EXPECT_EQ(CacheParam::kClassId, TestCrc64We("CacheParam"));
  EXPECT_EQ(ClassRegistry::Find(CacheParam::kClassId), nullptr);
  // Made by id, the model base is a plain cell.
  std::unique_ptr<Cell> made(ClassRegistry::Create(Nurbs::kClassId));
  ASSERT_NE(made, nullptr);
  // The object made for this id is not a Nurbs, so a caller must not cast it to one.
  EXPECT_EQ(made->ClassId(), Cell::kClassId);
}

TEST(ModelCopy, TakesTheSourcePlaneOnlyWhenItHasOne) {
  struct Row {
    std::int32_t sourceAxis;
    double sourceLevel;
    std::int32_t axis;
    double level;
  } rows[] = {{-1, 9.0, 4, 2.5}, {1, 3.0, 1, 3.0}};
  // Axis -1 means that the source has no plane. Its level 9.0 is then ignored and the target keeps
  // 4 and 2.5; with axis 1, both values are taken as a pair. The tolerance stays the target's own
  // in both rows.
  for (const Row& r : rows) {
    Nurbs source, target;
    source.axis = r.sourceAxis;
    source.level = r.sourceLevel;
    target.axis = 4;
    target.level = 2.5;
    target.tolerance = 0.5;
    target.CopyFrom(source);
    EXPECT_EQ(target.axis, r.axis);
    EXPECT_EQ(target.level, r.level);
    EXPECT_EQ(target.tolerance, 0.5);
  }
}

TEST(ModelCopy, CopiesNamesPointsAndClonesAfterTheTargetsOwnElements) {
  auto source = modelfix::AllKinds();
  // One incidence entry is added by hand, so that the copy of this table can be seen in the count
  // below.
  source->points.topo.Add(PntTopo{});
  auto target = curvefix::Model({{9, 9, 9}});
  Triangle* own = trifix::Tri(*target, 0, 0, 0).release();
  target->elements.Append(own);
  // The tables are treated differently: clones of the source's elements go behind the target's
  // own, while the point count afterwards equals the source's, so the target's single point does
  // not add to it.
  target->CopyFrom(*source);
  ASSERT_EQ(target->elements.GetCount(), source->elements.GetCount() + 1);
  EXPECT_EQ(target->elements[0], own);
  for (std::int32_t i = 0; i < source->elements.GetCount(); ++i) {
    // Index 0 is taken by the target's own triangle, which shifts the clones by one.
    const Element* c = target->elements[i + 1];
    EXPECT_NE(c, source->elements[i]);
    EXPECT_EQ(c->nurbs, target.get());
    EXPECT_TRUE(c->IsEqual(*source->elements[i]));
    EXPECT_EQ(c->id, source->elements[i]->id);
  }
  EXPECT_EQ(target->points.GetCount(), source->points.GetCount());
  EXPECT_EQ(target->points.uvs.GetCount(), source->points.uvs.GetCount());
  EXPECT_EQ(target->points.topo.GetCount(), 1);
  ASSERT_EQ(target->uvMapNames.GetCount(), 3);
  EXPECT_STREQ(target->uvMapNames[0]->GetText(), "uvA");
  // The names are copied as separate objects, so neither model depends on the other's lifetime. An
  // absent name stays null and keeps its place, because the position is the map index.
  EXPECT_NE(target->uvMapNames[0], source->uvMapNames[0]);
  EXPECT_EQ(target->uvMapNames[1], nullptr);
  ASSERT_EQ(target->materialNames.GetCount(), 2);
  EXPECT_EQ(target->materialNames[0], nullptr);
  EXPECT_STREQ(target->materialNames[1]->GetText(), "steel");
}

TEST(ModelCopy, NewPartIsASeparateEqualModel) {
  auto source = modelfix::AllKinds();
  // The caller owns the returned model, hence the unique_ptr.
  std::unique_ptr<Nurbs> part(source->NewPart(7));
  ASSERT_NE(part, nullptr);
  EXPECT_NE(part.get(), source.get());
  EXPECT_EQ(modelfix::Written(*part), modelfix::Written(*source));
  EXPECT_EQ(part->elements[0]->nurbs, part.get());
  EXPECT_EQ(source->NewVaultObj(), nullptr);
}

// Two triangles over four points, one UV map with entries at point 0 and
// one material used by the first triangle: consistent.
std::unique_ptr<Nurbs> Consistent() {
  auto m = modelfix::TwoTriangles();
  AddUvs(*m, 0, {0});
  m->uvMapNames.Append(Name("uv"));
  m->materialNames.Append(Name("m"));
  // The second triangle keeps index -1. The first one has to use the name, because a material name
  // without a user already fails CheckTopology.
  m->elements[0]->matI = 0;
  return m;
}

TEST(ModelChecks, EachTableCheckCatchesItsFault) {
  struct Row {
    const char* what;
    std::function<void(Nurbs&)> change;
    bool uvRanges, topology;
  };
  // CheckUvRanges covers the ranges that points hold into the UV and incidence tables.
  // CheckTopology also compares names, material indices and element references. In these rows a
  // failed range check goes with a failed CheckTopology, but not the other way round.
  const Row rows[] = {
      {"consistent", [](Nurbs&) {}, true, true},
      {"maps 0 and 0 at one point",
       [](Nurbs& m) {
         m.points.points[0].uvCount = 0;
         AddUvs(m, 1, {0, 0});
       },
       false, false},
      {"maps 0 and 1 at one point",
       [](Nurbs& m) {
         AddUvs(m, 1, {0, 1});
         // The second map needs a name of its own; otherwise the row would fail for the missing
         // name and say nothing about two maps at one point.
         m.uvMapNames.Append(Name("second"));
       },
       true, true},
      {"UV range overflowing int32",
       [](Nurbs& m) {
         // INT32_MAX + 2 does not fit in an int32, so the check must not rely on a 32-bit sum of
         // start and count.
         m.points.points[1].firstUv = INT32_MAX;
         m.points.points[1].uvCount = 2;
       },
       false, false},
      {"UV range from -1 with a count",
       [](Nurbs& m) {
         m.points.points[1].firstUv = -1;
         m.points.points[1].uvCount = 1;
       },
       false, false},
      {"incidence range overflowing int32",
       [](Nurbs& m) {
         m.points.points[1].firstTopo = INT32_MAX;
         m.points.points[1].topoCount = 2;
       },
       false, false},
      {"empty incidence passes whatever the elements",
       [](Nurbs& m) { m.elements.Append(trifix::Tri(m, 0, 3, 2).release()); }, true, true},
      {"incidence built", [](Nurbs& m) { m.BuildPointTopology(); }, true, true},
      {"incidence with one entry too few",
       [](Nurbs& m) {
         m.BuildPointTopology();
         m.points.topo.SetCount(m.points.topo.GetCount() - 1);
         // Point 3 gives up its range together with the removed entry, so the row is about the
         // total number of entries and not about a range that leaves the table.
         m.points.points[3].topoCount = 0;
       },
       false, false},
      {"incidence without elements",
       [](Nurbs& m) {
         m.BuildPointTopology();
         m.elements.Clear();
         // With all counts at zero no point refers to the table any more. What remains wrong is
         // that entries exist while there are no elements.
         for (Pnt<double>& p : m.points.points) p.topoCount = 0;
       },
       false, false},
      {"unused material name", [](Nurbs& m) { m.materialNames.Append(Name("spare")); }, true,
       false},
      {"material index past the names", [](Nurbs& m) { m.elements[1]->matI = 1; }, true, false},
      {"no material and no names",
       [](Nurbs& m) {
         // The use and the name go together: index -1 needs no name, and an empty name list then
         // has no unused entry.
         m.elements[0]->matI = -1;
         m.materialNames.Clear();
       },
       true, true},
      {"UV map name without entries", [](Nurbs& m) { m.uvMapNames.Append(Name("empty")); }, true,
       false},
      {"UV entry of a map without a name", [](Nurbs& m) { m.points.uvs[0].map = 1; }, true, false},
      {"element reference past the points", [](Nurbs& m) { m.points.points.SetCount(2); }, true,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A new model for each row keeps one row's fault out of the next.
    auto m = Consistent();
    r.change(*m);
    EXPECT_EQ(m->points.CheckUvRanges(m->elements), r.uvRanges);
    EXPECT_EQ(m->CheckTopology(), r.topology);
  }
}

// Counts how often triangles of this kind are deleted.
struct CountedTriangle : Triangle {
  static inline int deleted = 0;
  using Triangle::Triangle;
  // The elements are deleted through their base type, so this counts only because the base
  // destructor is virtual, as override requires.
  ~CountedTriangle() override { ++deleted; }
};

TEST(ModelTeardown, DeletesEachElementOnceAndEmptiesWeakLinks) {
  // The counter is static and would carry over when the test is repeated in one process.
  CountedTriangle::deleted = 0;
  auto* m = new Nurbs;
  for (int i = 0; i < 3; ++i) m->points.points.Add(Pnt<double>::New(i, 0, 0));
  for (int i = 0; i < 4; ++i)
    m->elements.Append(
        new CountedTriangle(m, trifix::At(*m, 0), trifix::At(*m, 1), trifix::At(*m, 2)));
  // Four triangles on the same three points occur several times in the incidence table, yet the
  // teardown must delete each of them once.
  m->BuildPointTopology();
  // The link is declared outside the model's lifetime on purpose: it must turn null when the model
  // goes, not keep an address that no longer holds one.
  const SSlave<Nurbs, Cell> link(*m->GetMaster());
  ASSERT_EQ(link.Get(), m);
  delete m;
  EXPECT_EQ(link.Get(), nullptr);
  EXPECT_EQ(CountedTriangle::deleted, 4);
}

}  // namespace
