// A cache taking a copy of another: stamp, model or part, selections and
// parameter lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/ModelFixture.h"
#include "model/NurbsCache.h"
#include "model/TestCacheParam.h"

namespace {

// A builder-like model whose part for a kind is a full copy whose level
// names the kind asked for.
class PartModel : public Nurbs {
 public:
  Nurbs* NewPart(std::uint32_t kind) const override {
    auto* m = new Nurbs;
    m->CopyFrom(*this);
    m->level = kind;
    return m;
  }
};

// A source cache: stamp (41, 5, 3, 2), two triangles and a four-line curve
// (or no model), selections, a parameter list of a tagged cache, an empty
// slot and an untagged one.
void FillSource(NurbsCache& c, bool withModel) {
  c.serial = 41;
  c.changeCounter = 5;
  c.selectionCounter = 3;
  c.paramCounter = 2;
  if (withModel) {
    auto m = modelfix::TwoTriangles();
    m->elements.Append(modelfix::FourLines(*m).release());
    c.model.Set(m.release());
  }
  c.pointSelection.array.Add(2);
  c.pointSelection.array.Add(0);
  c.edgeSelection.array.Add(EdgTopo{2, 0, 1});
  c.elementSelection.array.Add(1);
  auto* tagged = new TestCacheParam;
  tagged->values.Append(new TestParamVal);
  tagged->entries.Add(IdEtp{2, 0, 3, 0});
  // A stored key naming no edge: copied as it is, readers check it.
  tagged->entries.Add(IdEtp{9, 4, 7, 0});
  c.params.Append(tagged);
  c.params.Append(nullptr);
  c.params.Append(new TestCacheParam);
}

void ExpectCopied(const NurbsCache& c, const NurbsCache& source) {
  EXPECT_EQ(c.serial, 41);
  EXPECT_EQ(c.changeCounter, 5);
  EXPECT_EQ(c.selectionCounter, 3);
  EXPECT_EQ(c.paramCounter, 2);
  ASSERT_EQ(c.pointSelection.array.GetCount(), 2);
  EXPECT_EQ(c.pointSelection.array[0], 2);
  EXPECT_EQ(c.pointSelection.array[1], 0);
  ASSERT_EQ(c.edgeSelection.array.GetCount(), 1);
  EXPECT_EQ(c.edgeSelection.array[0].elemI, 2);
  EXPECT_EQ(c.edgeSelection.array[0].edgI, 1);
  ASSERT_EQ(c.elementSelection.array.GetCount(), 1);
  EXPECT_EQ(c.elementSelection.array[0], 1);
  ASSERT_EQ(c.params.GetCount(), 3);
  ASSERT_NE(c.params[0], nullptr);
  EXPECT_NE(c.params[0], source.params[0]);
  EXPECT_EQ(c.params[0]->ClassId(), TestCacheParam::kClassId);
  EXPECT_EQ(c.params[0]->values.GetCount(), 1);
  ASSERT_EQ(c.params[0]->entries.GetCount(), 2);
  EXPECT_EQ(c.params[0]->entries[0].edgI, 3);
  EXPECT_EQ(c.params[0]->entries[1].elemI, 9);
  EXPECT_EQ(c.params[1], nullptr);
  ASSERT_NE(c.params[2], nullptr);
  EXPECT_NE(c.params[2], source.params[2]);
  EXPECT_EQ(c.params[2]->entries.GetCount(), 0);
}

// A cache with content of its own that the copy must replace.
void FillTarget(NurbsCache& c) {
  c.model.Set(modelfix::TwoTriangles().release());
  c.pointSelection.array.Add(7);
  c.edgeSelection.array.Add(EdgTopo{0, 0, 0});
  c.params.Append(new TestCacheParam);
}

TEST(CacheAssign, FullCopyTakesStampModelSelectionsAndListClones) {
  NurbsCache source, c;
  FillSource(source, true);
  FillTarget(c);
  c.Assign(source, -1);
  ExpectCopied(c, source);
  ASSERT_NE(c.model.Get(), nullptr);
  EXPECT_NE(c.model.Get(), source.model.Get());
  EXPECT_EQ(c.model.Get()->ClassId(), Nurbs::kClassId);
  EXPECT_EQ(c.model.Get()->elements.GetCount(), 3);
  EXPECT_EQ(c.model.Get()->points.points.GetCount(), 4);
  // The copy is the target's own: the source's edits do not reach it.
  source.params[0]->entries.Clear();
  EXPECT_EQ(c.params[0]->entries.GetCount(), 2);
}

TEST(CacheAssign, WithoutASourceModelTheModelGoesAndTheRestIsCopied) {
  for (std::int32_t mode : {-1, 7}) {
    NurbsCache source, c;
    FillSource(source, false);
    FillTarget(c);
    c.Assign(source, mode);
    EXPECT_EQ(c.model.Get(), nullptr) << mode;
    ExpectCopied(c, source);
  }
}

TEST(CacheAssign, OtherModesTakeTheSourceModelsPartOfThatKind) {
  NurbsCache source, c;
  auto* m = new PartModel;
  m->points.points.Add(Pnt<double>{});
  source.model.Set(m);
  c.Assign(source, 7);
  ASSERT_NE(c.model.Get(), nullptr);
  EXPECT_EQ(c.model.Get()->level, 7.0);
  EXPECT_EQ(c.model.Get()->points.points.GetCount(), 1);
  // Mode -1 is always a plain full copy, never the part.
  c.Assign(source, -1);
  EXPECT_EQ(c.model.Get()->level, 0.0);
  EXPECT_EQ(c.model.Get()->ClassId(), Nurbs::kClassId);
}

TEST(CacheAssign, CopyModelIsAPlainCopyOfTheModelOrNone) {
  NurbsCache c;
  EXPECT_EQ(c.CopyModel(), nullptr);
  auto* m = new PartModel;
  m->CopyFrom(*modelfix::TwoTriangles());
  m->elements.Append(modelfix::FourLines(*m).release());
  m->axis = 2;
  m->level = 3.5;
  c.model.Set(m);
  const std::vector<unsigned char> before = modelfix::Written(*m);
  ASSERT_FALSE(before.empty());
  std::unique_ptr<Nurbs> copy(c.CopyModel());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), m);
  // The plain class, never the builder's part, and the same stream.
  EXPECT_EQ(copy->ClassId(), Nurbs::kClassId);
  EXPECT_EQ(modelfix::Written(*copy), before);
  EXPECT_EQ(copy->axis, 2);
  ASSERT_EQ(copy->elements.GetCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_NE(copy->elements[i], m->elements[i]);
  // The cache keeps its own model untouched.
  EXPECT_EQ(c.model.Get(), m);
  EXPECT_EQ(modelfix::Written(*m), before);
}

TEST(CacheAssign, ACacheAssignedToItselfKeepsItsContent) {
  NurbsCache c;
  FillSource(c, true);
  const Nurbs* model = c.model.Get();
  const CacheParam* tagged = c.params[0];
  c.Assign(c, -1);
  EXPECT_EQ(c.model.Get(), model);
  EXPECT_EQ(c.params.GetCount(), 3);
  EXPECT_EQ(c.params[0], tagged);
  EXPECT_EQ(c.params[0]->entries.GetCount(), 2);
  EXPECT_EQ(c.pointSelection.array.GetCount(), 2);
}

}  // namespace
