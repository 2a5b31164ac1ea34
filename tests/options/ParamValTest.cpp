// Parameter values and their change cells: identity, keys, changes,
// validity, stepping and payloads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "options/CacheParams.h"
#include "options/ParamValChanges.h"

namespace {

using Val = std::unique_ptr<ParamVal>;

Val Wall(std::int32_t side, double width) {
  return Val(new WallParamVal(side, width));
}
Val WinLine(double low, double height) {
  // FromValues has to return the very object made by new, because its address is what the
  // unique_ptr later deletes.
  return Val(&(new WinLineParamVal)->FromValues(low, height));
}
Val Stairs(std::int32_t level) {
  return Val(new StairsParamVal(level));
}
Val Roof(double slope) {
  return Val(new RoofParamVal(slope));
}

TEST(ParamValIdentity, IdsParentsAndMadeById) {
  struct Row {
    const char* name;
    const char* parent;
    bool kind;  // a cache parameter kind: made empty by id, since 2025
  };
  // Both names in a row are hashed into ids, so they must be spelled exactly as the classes
  // register them.
  const Row rows[] = {
      {"ParamVal", "Cell", false},
      {"PatchParamVal", "ParamVal", false},
      {"ProfileParamVal", "ParamVal", false},
      {"FloorParamVal", "ParamVal", false},
      {"WinFrameParamVal", "ParamVal", false},
      {"WallParamVal", "ParamVal", false},
      {"RoofParamVal", "ParamVal", false},
      {"StairsParamVal", "ParamVal", false},
      {"WinLineParamVal", "ParamVal", false},
      {"WallFlipSide", "WallParamVal", false},
      {"WallChangeSide", "WallParamVal", false},
      {"WallChangeWidht", "WallParamVal", false},
      {"RoofChangeSlope", "RoofParamVal", false},
      {"WinLineChangeLow", "WinLineParamVal", false},
      {"WinLineChangeHigh", "WinLineParamVal", false},
      {"WinLineChangeHeight", "WinLineParamVal", false},
      {"ProfileCacheParam", "CacheParam", true},
      {"PatchCacheParam", "CacheParam", true},
      {"WallCacheParam", "CacheParam", true},
      {"FloorCacheParam", "CacheParam", true},
      {"RoofCacheParam", "CacheParam", true},
      {"StairsCacheParam", "CacheParam", true},
      {"WinLineCacheParam", "CacheParam", true},
      {"WinFrameCacheParam", "CacheParam", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::uint64_t id = TestCrc64We(r.name);
    const ClassEntry* entry = ClassRegistry::Find(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parentId, TestCrc64We(r.parent));
    EXPECT_STREQ(ClassRegistry::GetName(id), r.name);
    std::unique_ptr<Cell> made(ClassRegistry::Create(id));
    ASSERT_NE(made, nullptr);
    if (!r.kind) {
      // Values and change cells are registered with a name and a parent, but creating one by id
      // gives only a plain Cell. Code that needs a real value gets it from its cache parameter, as
      // the payload test does.
      EXPECT_EQ(made->ClassId(), Cell::kClassId);
      continue;
    }
    EXPECT_EQ(made->ClassId(), id);
    EXPECT_EQ(made->ParentClassId(), TestCrc64We("CacheParam"));
    EXPECT_EQ(made->SinceVersion(), 2025.0);
    const auto& p = static_cast<const CacheParam&>(*made);
    EXPECT_EQ(p.values.GetCount(), 0);
    EXPECT_EQ(p.entries.GetCount(), 0);
  }
  // CacheParam has no registry entry of its own, yet its id still counts as an ancestor because
  // the kinds name it as their parent.
  EXPECT_EQ(ClassRegistry::Find(TestCrc64We("CacheParam")), nullptr);
  EXPECT_TRUE(ClassRegistry::IsKindOf(RoofCacheParam::kClassId, TestCrc64We("CacheParam")));
  // This needs two steps up the chain: WallFlipSide to WallParamVal to ParamVal.
  EXPECT_TRUE(ClassRegistry::IsKindOf(WallFlipSide::kClassId, TestCrc64We("ParamVal")));
}

TEST(ParamValKey, KindWordAndRoundedNumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    std::function<Val()> make;
    const char* key;
  };
  // The expected numbers follow from adding one half and cutting toward zero: 2.5 gives 3, -0.7
  // gives -0.2 and so 0, and -1.6 gives -1.1 and so -1. Rounding to nearest would give -1 and -2
  // for the last two. Roof keys count degrees, so pi / 4 gives 45, and a window line uses its
  // height: 1.6 gives 2.
  const Row rows[] = {
      {[] { return Wall(0, 2.5); }, "wall3"},
      {[] { return Wall(0, 2.4999); }, "wall2"},
      {[] { return Wall(0, -0.7); }, "wall0"},
      {[] { return Wall(0, -1.6); }, "wall-1"},
      {[] { return Val(new WallParamVal); }, "wall0"},
      // Beyond the int32 range, and NaN: clamped, no undefined conversion.
      {[] { return Wall(0, 1e300); }, "wall2147483647"},
      {[] { return Wall(0, -1e300); }, "wall-2147483648"},
      {[nan] { return Wall(0, nan); }, "wall0"},
      {[] { return Roof(std::numbers::pi / 4); }, "roof45"},
      {[] { return Roof(1e300); }, "roof2147483647"},
      {[] { return Stairs(-1); }, "stairs-1"},
      {[] { return Stairs(12); }, "stairs12"},
      {[] { return WinLine(0.9, 1.6); }, "win2"},
      {[] { return Val(new WinLineParamVal); }, "win0"},
      {[] { return Val(new PatchParamVal); }, "patch"},
      {[] { return Val(new ProfileParamVal); }, "prof"},
      {[] { return Val(new FloorParamVal); }, "floor"},
      {[] { return Val(new WinFrameParamVal); }, "win"},
  };
  for (const Row& r : rows) {
    const Val v = r.make();
    EXPECT_STREQ(v->key.GetText(), r.key);
    // The clone must carry the same class and key as its source, also for values built without
    // arguments.
    const Val c(v->Clone());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ClassId(), v->ClassId());
    EXPECT_STREQ(c->key.GetText(), r.key);
  }
}

TEST(ParamValChange, WallSides) {
  const WallFlipSide flip;
  // Sides 0 and 1 swap, 2 stays 2, and the unset side -1 becomes 2.
  for (auto [from, to] : std::vector<std::pair<int, int>>{{-1, 2}, {2, 2}, {0, 1}, {1, 0}}) {
    const Val v(Wall(from, 0.3)->ApplyChange(flip));
    ASSERT_NE(v, nullptr);
    // The result is an ordinary wall and not an object of the change's class, although
    // WallFlipSide derives from WallParamVal.
    EXPECT_EQ(v->ClassId(), WallParamVal::kClassId);
    const auto& w = static_cast<const WallParamVal&>(*v);
    EXPECT_EQ(w.side.Get(), to) << from;
    EXPECT_EQ(w.width, 0.3);
  }
  // Flipping is its own undo for sides 0 and 1: 0 becomes 1 and then 0 again.
  const Val once(Wall(0, 0.3)->ApplyChange(flip));
  const Val twice(once->ApplyChange(flip));
  EXPECT_EQ(static_cast<const WallParamVal&>(*twice).side.Get(), 0);

  WallChangeSide side;
  *side.side.ValuePtr() = 2;
  WallChangeWidht width;
  width.width = 2.5;
  const Val sided(Wall(0, 0.3)->ApplyChange(side));
  const Val widened(Wall(1, 0.3)->ApplyChange(width));
  // Each change replaces one field and keeps the other: the side change keeps the width 0.3, and
  // the width change keeps side 1.
  EXPECT_TRUE(sided->IsEqual(*Wall(2, 0.3)));
  EXPECT_TRUE(widened->IsEqual(*Wall(1, 2.5)));
  // The key is made anew from the changed width; a key copied from the old wall would still read
  // wall0.
  EXPECT_STREQ(widened->key.GetText(), "wall3");
  EXPECT_EQ(widened->ClassId(), WallParamVal::kClassId);
  // Any other cell gives a clone; a roof change is no wall change.
  const Val same(Wall(1, 0.3)->ApplyChange(RoofChangeSlope()));
  EXPECT_TRUE(same->IsEqual(*Wall(1, 0.3)));
}

TEST(ParamValChange, RoofsWindowLinesAndKindsWithout) {
  RoofChangeSlope slope;
  slope.slope = std::numbers::pi / 6;
  const Val roof(Roof(std::numbers::pi / 4)->ApplyChange(slope));
  EXPECT_EQ(roof->ClassId(), RoofParamVal::kClassId);
  EXPECT_STREQ(roof->key.GetText(), "roof30");

  WinLineChangeLow low;
  low.low = 0.5;
  WinLineChangeHigh high;
  high.high = 2.0;
  // This top lies under the low edge of 0.9 used below, to reach the case where the height would
  // be negative.
  WinLineChangeHigh below;
  below.high = 0.2;
  WinLineChangeHeight height;
  height.height = 1.25;
  struct Row {
    const Cell* change;
    double low, height;
  };
  // All rows start from low 0.9 and height 1.0. A new low keeps the height, so the top moves with
  // it. A new high keeps the low and gives height 2.0 - 0.9 = 1.1; for 0.2 the difference is -0.7
  // and the height stops at 0.
  for (const Row& r : {Row{&low, 0.5, 1.0}, Row{&high, 0.9, 1.1}, Row{&below, 0.9, 0.0},
                       Row{&height, 0.9, 1.25}}) {
    const Val v(WinLine(0.9, 1.0)->ApplyChange(*r.change));
    ASSERT_EQ(v->ClassId(), WinLineParamVal::kClassId);
    const auto& w = static_cast<const WinLineParamVal&>(*v);
    EXPECT_EQ(w.low, r.low);
    // The height may come from a subtraction, so it is compared with a small tolerance, while low
    // is only copied and must match exactly.
    EXPECT_DOUBLE_EQ(w.height, r.height);
    // The requested top is turned into a height and is not kept in the result's high field.
    EXPECT_EQ(w.high, 0.0);
    EXPECT_EQ(w.IsValid(), r.height > 0);
  }

  // These kinds return null for a change, unlike a wall, which answers a foreign change with a
  // clone. A caller has to expect both. The loop binds by reference because a Val cannot be
  // copied.
  for (const Val& v : {Val(new PatchParamVal), Val(new ProfileParamVal), Val(new FloorParamVal),
                       Val(new WinFrameParamVal), Stairs(2)})
    EXPECT_EQ(v->ApplyChange(WallFlipSide()), nullptr) << v->ClassName();
}

TEST(ParamValValidityAndEquality, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A wall needs both a set side and a width above zero; lacking either one makes it invalid.
  EXPECT_FALSE(Wall(-1, 0)->IsValid());
  EXPECT_FALSE(Wall(0, 0)->IsValid());
  EXPECT_FALSE(Wall(-1, 1)->IsValid());
  EXPECT_TRUE(Wall(0, 0.3)->IsValid());
  EXPECT_TRUE(Wall(2, 0.3)->IsValid());
  EXPECT_FALSE(WinLine(1, 0)->IsValid());
  EXPECT_TRUE(WinLine(1, 0.5)->IsValid());
  // Zero slope and negative levels are ordinary values, so validity must not be read as being
  // above zero for each kind.
  EXPECT_TRUE(Roof(0)->IsValid());
  EXPECT_TRUE(Stairs(-3)->IsValid());

  struct Row {
    Val stored, other;
    bool equal;
  };
  // Fields are compared exactly, so a NaN width makes a wall unequal even to one built the same
  // way. The last rows pair different classes, which must give false and not compare one class's
  // fields as another's.
  Row rows[] = {
      {Wall(0, 0.3), Wall(0, 0.3), true},
      {Wall(0, 0.3), Wall(1, 0.3), false},
      {Wall(0, 0.3), Wall(0, 0.4), false},
      {Wall(0, nan), Wall(0, nan), false},
      {Roof(0.5), Roof(0.5), true},
      {Roof(0.5), Roof(0.6), false},
      {Stairs(1), Stairs(1), true},
      {Stairs(1), Stairs(2), false},
      {WinLine(1, 2), WinLine(1, 2), true},
      {WinLine(1, 2), WinLine(0, 2), false},
      {WinLine(1, 2), WinLine(1, 3), false},
      {Val(new PatchParamVal), Val(new PatchParamVal), true},
      {Val(new PatchParamVal), Val(new FloorParamVal), false},
      {Val(new WinFrameParamVal), Wall(0, 1), false},
      {Wall(0, 1), Stairs(0), false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.stored->IsEqual(*r.other), r.equal)
        << r.stored->key.GetText() << " " << r.other->key.GetText();
}

TEST(ParamValStep, StairsStepOthersClone) {
  const struct {
    std::int32_t level, n, stepped;
  } rows[] = {
      {3, 0, 3}, {3, 2, 5}, {-1, 1, 0}, {INT32_MAX, 1, INT32_MAX}, {INT32_MIN, -1, INT32_MIN}};
  for (const auto& r : rows) {
    const Val v(Stairs(r.level)->CloneStep(r.n));
    ASSERT_EQ(v->ClassId(), StairsParamVal::kClassId);
    EXPECT_EQ(static_cast<const StairsParamVal&>(*v).level, r.stepped);
    EXPECT_EQ(v->key.GetText(), "stairs" + std::to_string(r.stepped));
  }
  // For these kinds the step count has no effect and the result is an equal value of the same
  // class.
  for (const Val& v : {Wall(2, 0.3), Roof(0.2), WinLine(1, 2), Val(new FloorParamVal)}) {
    const Val s(v->CloneStep(4));
    EXPECT_EQ(s->ClassId(), v->ClassId());
    EXPECT_TRUE(v->IsEqual(*s));
  }

  // A stairs parameter can make a value from a bare number, here level 4; the wall and patch
  // parameters return null.
  const Val level(StairsCacheParam().NewValue(4));
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level->key.GetText(), "stairs4");
  EXPECT_EQ(WallCacheParam().NewValue(4), nullptr);
  EXPECT_EQ(PatchCacheParam().NewValue(0), nullptr);
  // The base value stands for no kind: it cannot be cloned and reports -1.
  EXPECT_EQ(ParamVal().Clone(), nullptr);
  EXPECT_EQ(ParamVal().GetKind(), -1);
}

TEST(ParamValPayload, BytesByKind) {
  StreamBytes wall;
  // A wall takes 24 bytes: four 32-bit integers, of which the third is the side, followed by the
  // width as a double.
  wall.I32(0).I32(0).I32(2).I32(0).F64(0.25);
  StreamBytes winLine;
  winLine.F64(0.75).F64(1.5);
  struct Row {
    Val v;
    std::vector<std::uint8_t> bytes;
    std::int32_t kind;
  };
  Row rows[] = {
      {Wall(2, 0.25), wall.data, 4},
      {Roof(0.5), StreamBytes().F64(0.5).data, 6},
      {Stairs(-7), StreamBytes().I32(-7).data, 7},
      {WinLine(0.75, 1.5), winLine.data, 8},
      {Val(new ProfileParamVal), {}, 1},
      {Val(new PatchParamVal), {}, 3},
      {Val(new FloorParamVal), {}, 5},
      {Val(new WinFrameParamVal), {}, 9},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.v->ClassName());
    EXPECT_EQ(r.v->GetKind(), r.kind);
    EXPECT_EQ(WriteCell(*r.v), r.bytes);
    // Goes the way a reader would: the kind number gives the class id, the id gives an empty cache
    // parameter, and that makes the empty value which the bytes are read into.
    std::unique_ptr<Cell> blank(ClassRegistry::Create(CacheParamKindId(r.kind)));
    const Val back(static_cast<CacheParam&>(*blank).NewEmptyValue());
    ASSERT_TRUE(ReadCell(*back, r.bytes, 2027));
    EXPECT_TRUE(r.v->IsEqual(*back));
    // The bytes hold no key, so reading has to rebuild it from the values.
    EXPECT_STREQ(back->key.GetText(), r.v->key.GetText());
    // Kinds with an empty payload have no byte to lose, so only the others are tested one byte
    // short.
    if (!r.bytes.empty()) {
      // Cut short.
      std::vector<std::uint8_t> cut(r.bytes.begin(), r.bytes.end() - 1);
      const Val again(static_cast<CacheParam&>(*blank).NewEmptyValue());
      EXPECT_FALSE(ReadCell(*again, cut, 2027));
    }
  }

  // The side comes from bytes 8-11 only: the reserved bytes are ignored.
  StreamBytes noisy;
  noisy.I32(-1).I32(0x12345678).I32(1).I32(-1).F64(3.0);
  WallParamVal read;
  ASSERT_TRUE(ReadCell(read, noisy.data, 2027));
  EXPECT_EQ(read.side.Get(), 1);
  EXPECT_EQ(read.width, 3.0);
  EXPECT_STREQ(read.key.GetText(), "wall3");
  // Writing puts zeros in the reserved places whatever was read there, so these bytes differ from
  // the noisy input although the side and width are the same.
  EXPECT_EQ(WriteCell(read), StreamBytes().I32(0).I32(0).I32(1).I32(0).F64(3.0).data);

  ParamVal base;
  // The base class has no payload format, so reading fails even on empty input, where a floor or
  // patch succeeds, and writing fails as well.
  EXPECT_FALSE(ReadCell(base, {}, 2027));
  MemBlock block(16);
  MemWriter w(&block);
  EXPECT_FALSE(base.Write(w));
}

}  // namespace
