// Cache parameters of the real kinds: stored form, copies, the list in the
// model cache, merging tags, changing one edge's value and the edge-id map.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"
#include "model/EdgeIdCounter.h"
#include "model/NurbsCache.h"
#include "ops/ModelFixtures.h"
#include "options/CacheParams.h"
#include "options/ParamValChanges.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stored form of one wall value: three ints with the side last, one more int, then the width as a
// double. Returning s lets the caller go on with the next field.
StreamBytes& WallPayload(StreamBytes& s, std::int32_t side, double width) {
  return s.I32(0).I32(0).I32(side).I32(0).F64(width);
}

// Writes the four ints in the order of IdEtp's fields: element, loop, edge, value. Returning s
// allows calls to be nested, the inner entry being written first.
StreamBytes& Entry(StreamBytes& s, std::int32_t e, std::int32_t l, std::int32_t k, std::int32_t v) {
  return s.I32(e).I32(l).I32(k).I32(v);
}

// Positions matter as well as contents, because the removal tests below check where entries end
// up.
bool SameEntries(const DynamicArray<IdEtp>& a, const std::vector<IdEtp>& b) {
  if (a.GetCount() != static_cast<std::int32_t>(b.size())) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const IdEtp& x = a[static_cast<std::int32_t>(i)];
    if (x.elemI != b[i].elemI || x.loopI != b[i].loopI || x.edgI != b[i].edgI ||
        x.value != b[i].value)
      return false;
  }
  return true;
}

// Reads the id that AddParamVals draws for an edge and that the id map uses as its key. The edge
// must exist, since nothing is checked here.
std::int32_t EdgeId(const Nurbs& m, std::int32_t e, std::int32_t l, std::int32_t k) {
  return m.elements[e]->GetEdgeSeg(EdgTopo{e, l, k})->tag1;
}

// A wall cache parameter with a value, an empty item and two entries.
void FillWall(WallCacheParam& p) {
  p.values.Append(new WallParamVal(2, 0.25));
  // An empty item still takes up an index, so the count is 2 and later values would start at index
  // 2.
  p.values.Append(nullptr);
  // Both entries name item 0; an entry naming the empty item would be dropped on reading and the
  // round trip would not match.
  p.entries.Add(IdEtp{0, 0, 1, 0});
  p.entries.Add(IdEtp{2, 1, 3, 0});
}

// An empty parameter is two zero counts, values first and entries second. An empty list in the
// cache is one zero count at the very end, so just the last four bytes are compared.
TEST(CacheParamStoredForm, EmptyKindAndEmptyList) {
  EXPECT_EQ(WriteCell(WallCacheParam()), StreamBytes().I32(0).I32(0).data);
  NurbsCache c;
  c.model.Set(new Nurbs);
  const Bytes bytes = WriteCell(c);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), StreamBytes().I32(0).data);
}

TEST(CacheParamStoredForm, WallBytesReadBackAndVersionGate) {
  WallCacheParam p;
  FillWall(p);
  StreamBytes expected;
  // Two values follow. A byte of 1 announces a payload, a byte of 0 an empty item without one;
  // after them come the entry count and the entries.
  expected.I32(2).U8(1);
  WallPayload(expected, 2, 0.25).U8(0).I32(2);
  Entry(Entry(expected, 0, 0, 1, 0), 2, 1, 3, 0);
  EXPECT_EQ(WriteCell(p), expected.data);

  WallCacheParam back;
  ASSERT_TRUE(ReadCell(back, expected.data, 2027));
  ASSERT_EQ(back.values.GetCount(), 2);
  ASSERT_NE(back.values[0], nullptr);
  EXPECT_TRUE(p.values[0]->IsEqual(*back.values[0]));
  // The text is not among the stored bytes, so the key has to be supplied by the object that is
  // read into.
  EXPECT_STREQ(back.values[0]->key.GetText(), "wall0");
  EXPECT_EQ(back.values[1], nullptr);
  EXPECT_TRUE(SameEntries(back.entries, {{0, 0, 1, 0}, {2, 1, 3, 0}}));

  // In the model cache the list follows the selections from 2025.01 on.
  NurbsCache c;
  c.model.Set(opsfix::TwoSquaresAndHoledFace().release());
  auto* held = new WallCacheParam;
  FillWall(*held);
  c.params.Append(held);
  const Bytes cache = WriteCell(c);
  StreamBytes tail;
  // In the list each parameter is preceded by its class id, which tells the reader what kind to
  // make; here one id follows the count of 1.
  tail.I32(1).U64(TestCrc64We("WallCacheParam")).Append(expected);
  ASSERT_GE(cache.size(), tail.data.size());
  EXPECT_EQ(Bytes(cache.end() - static_cast<std::ptrdiff_t>(tail.data.size()), cache.end()),
            tail.data);
  // The same bytes are read at both versions. At 2025.0 the reader must stop exactly where the
  // list starts, leaving the whole tail; at 2025.01 it must use up everything.
  for (double version : {2025.0, 2025.01}) {
    NurbsCache r;
    MemBlock block(64);
    MemWriter w(&block);
    ASSERT_TRUE(w.Write(cache.data(), cache.size()));
    MemReader reader(&block);
    ASSERT_TRUE(r.Read(reader, version));
    const bool withList = version >= 2025.01;
    EXPECT_EQ(r.params.GetCount(), withList ? 1 : 0);
    EXPECT_EQ(reader.Remaining(), withList ? 0u : tail.data.size());
  }
}

TEST(CacheParamStoredForm, BadInputFails) {
  StreamBytes cutValue;
  // One value is announced as present, but its payload ends after the side.
  cutValue.I32(1).U8(1).I32(0).I32(0).I32(2);
  StreamBytes cutEntry;
  // No values and one entry, which has three of its four ints.
  cutEntry.I32(0).I32(1).I32(0).I32(0).I32(0);
  // Covers negative counts, counts larger than the data behind them, a value or entry cut short,
  // and a missing entry count. A huge count such as INT32_MAX must end in a failed read too.
  const Bytes cases[] = {
      StreamBytes().I32(-1).data,
      StreamBytes().I32(100).U8(0).data,
      StreamBytes().I32(INT32_MAX).data,
      cutValue.data,
      StreamBytes().I32(1).data,
      StreamBytes().I32(0).I32(-1).data,
      StreamBytes().I32(0).I32(3).I32(0).data,
      cutEntry.data,
      StreamBytes().I32(0).data,
  };
  for (const Bytes& bytes : cases) {
    WallCacheParam p;
    EXPECT_FALSE(ReadCell(p, bytes, 2027)) << Hex(bytes);
  }

  // The list: only registered kinds of CacheParam are made.
  for (std::uint64_t id : {TestCrc64We("NoSuchCacheParam"), TestCrc64We("CacheParam"),
                           WallParamVal::kClassId, TestCrc64We("Cell")}) {
    StreamBytes list;
    // The two zeros are a valid empty parameter body, so the class id is the sole reason for the
    // read to fail.
    list.I32(1).U64(id).I32(0).I32(0);
    Container<CacheParam> out;
    MemBlock block(64);
    MemWriter w(&block);
    ASSERT_TRUE(w.Write(list.data.data(), list.data.size()));
    MemReader reader(&block);
    EXPECT_FALSE(NurbsCache::ReadCacheParams(out, reader, 2027));
    // A refused kind must not leave a half-made item in the list.
    EXPECT_EQ(out.GetCount(), 0);
  }
}

TEST(CacheParamStoredForm, EntriesWithoutAValueAreDropped) {
  StreamBytes bytes;
  bytes.I32(2).U8(1);
  // Item 0 is a real value and item 1 is empty, so of the six entries below only those with value
  // 0 can stay.
  WallPayload(bytes, 0, 1.0).U8(0).I32(6);
  Entry(bytes, 0, 0, 0, 0);
  Entry(bytes, 0, 0, 1, 1);  // the empty item
  Entry(bytes, 0, 0, 2, 2);  // past the list
  Entry(bytes, 0, 0, 3, -1);
  Entry(bytes, 1, 0, 0, INT32_MIN);
  Entry(bytes, 1, 0, 1, 0);
  WallCacheParam p;
  // Unlike cut data, an entry that names no value does not fail the read. It is left out, and the
  // remaining entries keep their order.
  ASSERT_TRUE(ReadCell(p, bytes.data, 2027));
  EXPECT_TRUE(SameEntries(p.entries, {{0, 0, 0, 0}, {1, 0, 1, 0}}));
}

// CloneValues copies the values without the entries, while CopyFrom and the registry's clone copy
// both. None of them carries the id map over.
TEST(CacheParamCopy, CloneValuesAndCopyFrom) {
  StairsCacheParam p;
  p.values.Append(new StairsParamVal(0));
  p.values.Append(new StairsParamVal(1));
  p.entries.Add(IdEtp{0, 0, 0, 1});
  p.idMap[5] = 1;
  std::unique_ptr<CacheParam> values(p.CloneValues());
  ASSERT_EQ(values->ClassId(), StairsCacheParam::kClassId);
  ASSERT_EQ(values->values.GetCount(), 2);
  // Different pointers with equal contents: the values are copied, not shared, so a change to one
  // parameter cannot reach the other.
  EXPECT_NE(values->values[1], p.values[1]);
  EXPECT_TRUE(values->values[1]->IsEqual(*p.values[1]));
  EXPECT_EQ(values->entries.GetCount(), 0);

  StairsCacheParam into;
  // This id marks the target's own map: after CopyFrom it must still be there, and the source's id
  // 5 must not have come across.
  into.idMap[9] = 0;
  into.CopyFrom(p);
  ASSERT_EQ(into.values.GetCount(), 2);
  EXPECT_NE(into.values[0], p.values[0]);
  EXPECT_TRUE(SameEntries(into.entries, {{0, 0, 0, 1}}));
  ASSERT_EQ(into.idMap.size(), 1u);
  EXPECT_EQ(into.idMap.count(9), 1u);

  // Through the registry, as the builders copy.
  std::unique_ptr<Cell> clone(CloneCell(&p));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->ClassId(), StairsCacheParam::kClassId);
  EXPECT_TRUE(SameEntries(static_cast<CacheParam&>(*clone).entries, {{0, 0, 0, 1}}));
  EXPECT_TRUE(static_cast<CacheParam&>(*clone).idMap.empty());
}

TEST(ParamMerge, GetCacheParamMakesEachKindOnce) {
  Container<CacheParam> list;
  // These are the eight kinds that can be made; 0, 2 and 10 lie between or beside them and give
  // null below.
  for (std::int32_t kind : {1, 3, 4, 5, 6, 7, 8, 9}) {
    CacheParam* p = NurbsCache::GetCacheParam(list, kind);
    ASSERT_NE(p, nullptr) << kind;
    EXPECT_EQ(p->ClassId(), CacheParamKindId(kind));
    EXPECT_EQ(p->GetKind(), kind);
    // Asking again finds the existing parameter instead of appending a second one of the same
    // kind.
    EXPECT_EQ(NurbsCache::GetCacheParam(list, kind), p);
  }
  EXPECT_EQ(list.GetCount(), 8);
  // The list doubles from one slot.
  EXPECT_EQ(list.GetCapacity(), 8);
  for (std::int32_t kind : {0, 2, 10, -1, INT32_MAX})
    EXPECT_EQ(NurbsCache::GetCacheParam(list, kind), nullptr) << kind;
  // A refused kind must not add an empty item.
  EXPECT_EQ(list.GetCount(), 8);
}

TEST(ParamMerge, EqualValuesMergeAndIdsAreDrawnOnlyForNewEdges) {
  std::unique_ptr<Nurbs> m = opsfix::TwoSquaresAndHoledFace();
  WallCacheParam p;
  DynamicArray<IdEtp> square;
  // The value field of a pair is an index into the container passed along with it, not into
  // p.values; AddParamVals translates it.
  for (std::int32_t k = 0; k < 4; ++k) square.Add(IdEtp{0, 0, k, 0});
  Container<ParamVal> wall;
  wall.Append(new WallParamVal(0, 0.3));

  // The counter is shared by the whole process, so the test measures differences from this point
  // rather than fixed ids.
  const std::int32_t first = EdgeIdCounter::Peek();
  NurbsCache::AddParamVals(p, *m, square, wall);
  EXPECT_EQ(EdgeIdCounter::Peek() - first, 4);
  // Ids are handed out in the order of the pairs, so edge k gets first + k.
  for (std::int32_t k = 0; k < 4; ++k) EXPECT_EQ(EdgeId(*m, 0, 0, k), first + k);
  ASSERT_EQ(p.values.GetCount(), 1);
  // The parameter holds its own copy; the caller's container keeps its value.
  EXPECT_NE(p.values[0], wall[0]);

  // The same tags again: nothing new, no ids.
  Container<ParamVal> again;
  again.Append(new WallParamVal(0, 0.3));
  NurbsCache::AddParamVals(p, *m, square, again);
  EXPECT_EQ(EdgeIdCounter::Peek() - first, 4);
  EXPECT_EQ(p.values.GetCount(), 1);
  EXPECT_EQ(p.entries.GetCount(), 4);

  // Another value on two tagged edges and the hole's first edge; a pair
  // naming no value is skipped.
  Container<ParamVal> other;
  other.Append(new WallParamVal(1, 0.3));
  DynamicArray<IdEtp> pairs;
  pairs.Add(IdEtp{0, 0, 1, 0});
  pairs.Add(IdEtp{0, 0, 3, 0});
  pairs.Add(IdEtp{2, 1, 0, 0});
  // The container has one value, so index 1 names nothing; the pair adds no entry and draws no id.
  pairs.Add(IdEtp{1, 0, 0, 1});
  NurbsCache::AddParamVals(p, *m, pairs, other);
  // Of the three usable pairs just the hole's edge is new, so the total goes from 4 to 5. The two
  // square edges keep their ids.
  EXPECT_EQ(EdgeIdCounter::Peek() - first, 5);
  EXPECT_EQ(EdgeId(*m, 0, 0, 1), first + 1);
  EXPECT_EQ(EdgeId(*m, 2, 1, 0), first + 4);
  // The new value lands at index 1, so pairs that said 0 are stored as 1. Entries already present
  // change in place and the hole's edge goes to the end.
  EXPECT_EQ(p.values.GetCount(), 2);
  EXPECT_TRUE(SameEntries(p.entries,
                          {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 2, 0}, {0, 0, 3, 1}, {2, 1, 0, 1}}));

  // Every patch value equals every other.
  PatchCacheParam patch;
  Container<ParamVal> patches;
  patches.Append(new PatchParamVal);
  patches.Append(new PatchParamVal);
  DynamicArray<IdEtp> two;
  two.Add(IdEtp{1, 0, 0, 0});
  two.Add(IdEtp{1, 0, 1, 1});
  NurbsCache::AddParamVals(patch, *m, two, patches);
  NurbsCache::AddParamVals(patch, *m, two, patches);
  // Merging also works inside one batch: the second patch equals the first, so the pair that named
  // index 1 is stored with 0.
  EXPECT_EQ(patch.values.GetCount(), 1);
  EXPECT_TRUE(SameEntries(patch.entries, {{1, 0, 0, 0}, {1, 0, 1, 0}}));
}

TEST(ParamMerge, SetParamValRepointsOrAppends) {
  WallCacheParam p;
  p.values.Append(new WallParamVal(0, 0.3));
  p.values.Append(new WallParamVal(1, 0.3));
  p.values.Append(nullptr);
  p.entries.Add(IdEtp{0, 0, 0, 0});
  p.entries.Add(IdEtp{0, 0, 1, 1});
  p.entries.Add(IdEtp{0, 0, 2, 2});

  // Flipping side 0 at width 0.3 gives side 1 at 0.3, which is already item 1. The entry is
  // pointed there and nothing is appended.
  EXPECT_TRUE(p.SetParamVal(EdgTopo{0, 0, 0}, WallFlipSide()));
  EXPECT_EQ(p.values.GetCount(), 3);
  EXPECT_EQ(p.entries[0].value, 1);

  WallChangeWidht wider;
  wider.width = 0.5;
  // Side 1 at width 0.5 is not in the list, so it is appended. It gets index 3, because the empty
  // item at index 2 is not reused.
  EXPECT_TRUE(p.SetParamVal(EdgTopo{0, 0, 1}, wider));
  ASSERT_EQ(p.values.GetCount(), 4);
  EXPECT_EQ(p.entries[1].value, 3);
  EXPECT_TRUE(p.values[3]->IsEqual(WallParamVal(1, 0.5)));
  EXPECT_EQ(p.values[3]->ClassId(), WallParamVal::kClassId);

  // Untagged edges and entries without a value stay as they are.
  EXPECT_FALSE(p.SetParamVal(EdgTopo{0, 0, 3}, WallFlipSide()));
  // This edge has an entry, but it names the empty item, so there is no value to start the change
  // from.
  EXPECT_FALSE(p.SetParamVal(EdgTopo{0, 0, 2}, WallFlipSide()));
  EXPECT_EQ(p.values.GetCount(), 4);
  EXPECT_EQ(p.entries[2].value, 2);

  // A kind without changes keeps its entry and appends nothing.
  FloorCacheParam floor;
  floor.values.Append(new FloorParamVal);
  floor.entries.Add(IdEtp{0, 0, 0, 0});
  // The result is false even though the edge is tagged and has a value, since this kind does not
  // take the change.
  EXPECT_FALSE(floor.SetParamVal(EdgTopo{0, 0, 0}, WallFlipSide()));
  EXPECT_EQ(floor.values.GetCount(), 1);
  EXPECT_EQ(floor.entries[0].value, 0);
}

TEST(ParamMerge, BatchesFollowTheListOrderAlsoWithAnEdgeEnteredTwice) {
  std::unique_ptr<Nurbs> m = opsfix::TwoSquaresAndHoledFace();
  auto batch = [](std::vector<IdEtp> keys) {
    DynamicArray<IdEtp> out;
    for (const IdEtp& k : keys) out.Add(k);
    return out;
  };
  // Removal moves the last entry into the freed place.
  WallCacheParam p;
  p.values.Append(new WallParamVal(0, 0.3));
  for (std::int32_t k = 0; k < 4; ++k) p.entries.Add(IdEtp{0, 0, k, 0});
  // Traced by edge number: 0 1 2 3 loses 1 and becomes 0 3 2, then loses 0 and becomes 2 3. The
  // third pair names an edge that is not listed and does nothing.
  p.RemoveEntries(batch({{0, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}}));
  EXPECT_TRUE(SameEntries(p.entries, {{0, 0, 2, 0}, {0, 0, 3, 0}}));

  // Stored data may enter an edge twice: the first entry goes, then the
  // second; a change reaches the first only.
  WallCacheParam twice;
  twice.values.Append(new WallParamVal(0, 0.3));
  for (const IdEtp& e : std::vector<IdEtp>{{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}})
    twice.entries.Add(e);
  // The flipped value is appended as item 1. The first entry for edge 0 moves to it, while the
  // repeat in third place stays at 0.
  twice.ChangeEntries(batch({{0, 0, 0, 0}}), WallFlipSide());
  EXPECT_TRUE(SameEntries(twice.entries, {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}}));
  // The first entry for edge 0 goes and the last entry, edge 2, takes its place, so the repeat for
  // edge 0 now stands last.
  twice.RemoveEntries(batch({{0, 0, 0, 0}}));
  EXPECT_TRUE(SameEntries(twice.entries, {{0, 0, 2, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}));
  // The first pair removes the remaining entry for edge 0; the second finds none and must leave
  // the others untouched.
  twice.RemoveEntries(batch({{0, 0, 0, 0}, {0, 0, 0, 0}}));
  EXPECT_TRUE(SameEntries(twice.entries, {{0, 0, 2, 0}, {0, 0, 1, 0}}));

  // One batch naming an edge twice: the later pair wins, one id is drawn.
  RoofCacheParam roof;
  Container<ParamVal> slopes;
  slopes.Append(new RoofParamVal(0.1));
  slopes.Append(new RoofParamVal(0.2));
  const std::int32_t first = EdgeIdCounter::Peek();
  // Edge 0 is entered with value 0 and then changed to 1 by the third pair. Its entry keeps the
  // first place, and two ids are drawn for two distinct edges.
  NurbsCache::AddParamVals(roof, *m, batch({{1, 0, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}}), slopes);
  EXPECT_EQ(EdgeIdCounter::Peek() - first, 2);
  EXPECT_TRUE(SameEntries(roof.entries, {{1, 0, 0, 1}, {1, 0, 1, 0}}));
}

// Seeded lists where edges repeat (as stored data may have them), cleared by
// batches that repeat edges and name edges the list lacks, against a plain
// search of the list for each edge in turn.
TEST(ParamMerge, RemovalMatchesAPlainSearchOverListsWithRepeatedEdges) {
  // The families run from short lists to long ones, and from nearly distinct edges to a single
  // edge number. With two elements, the last spreads 300 entries over just two edges.
  const struct {
    std::uint32_t seeds;
    std::int32_t entries, edges, batch;
  } families[] = {{40, 12, 3, 8}, {40, 60, 20, 40}, {10, 400, 400, 300}, {10, 300, 1, 320}};
  for (const auto& f : families) {
    for (std::uint32_t seed = 1; seed <= f.seeds; ++seed) {
      SCOPED_TRACE(testing::Message() << f.entries << " entries, seed " << seed);
      // The sequence depends on the seed alone, so the entry count and seed in the trace are
      // enough to repeat a failing case.
      std::uint32_t state = seed * 2654435761u;
      auto next = [&state](std::int32_t n) {
        state = state * 1664525u + 1013904223u;
        // The low eight bits are dropped because in a generator of this form, modulo a power of
        // two, they repeat after short periods.
        return static_cast<std::int32_t>((state >> 8) % static_cast<std::uint32_t>(n));
      };
      WallCacheParam p;
      std::vector<IdEtp> plain;
      for (std::int32_t i = 0; i < f.entries; ++i) {
        // The index i serves as a unique value, so the comparison shows which of several entries
        // for one edge was removed, not merely how many.
        const IdEtp e{next(2), 0, next(f.edges), i};
        p.entries.Add(e);
        plain.push_back(e);
      }
      DynamicArray<IdEtp> batch;
      // Drawing from two more edge numbers than the list uses makes some pairs miss.
      for (std::int32_t i = 0; i < f.batch; ++i) batch.Add(IdEtp{next(2), 0, next(f.edges + 2), 0});
      for (const IdEtp& t : batch) {
        for (std::size_t j = 0; j < plain.size(); ++j) {
          if (plain[j].elemI != t.elemI || plain[j].loopI != t.loopI || plain[j].edgI != t.edgI)
            continue;
          // The reference does what RemoveEntries must match: the last entry fills the gap, and
          // the break limits each pair to one removal.
          plain[j] = plain.back();
          plain.pop_back();
          break;
        }
      }
      p.RemoveEntries(batch);
      EXPECT_TRUE(SameEntries(p.entries, plain));
    }
  }
}

TEST(ParamIdMap, RebuildsOnlyWhenShortLaterEntryWinsMissingEdgesSkipped) {
  std::unique_ptr<Nurbs> m = opsfix::TwoSquaresAndHoledFace();
  for (std::int32_t k = 0; k < 4; ++k) {
    // Ids are set by hand, so the expected map can be read off: edge k of the square has 100 + k,
    // edge k of the hole 200 + k.
    m->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, k})->tag1 = 100 + k;
    m->elements[2]->GetEdgeSegMut(EdgTopo{2, 1, k})->tag1 = 200 + k;
  }
  RoofCacheParam p;
  p.entries.Add(IdEtp{0, 0, 0, 0});
  p.entries.Add(IdEtp{2, 1, 3, 1});
  p.entries.Add(IdEtp{7, 0, 0, 1});  // no such element
  p.entries.Add(IdEtp{0, 1, 0, 1});  // no such loop
  // Of four entries two can be resolved: edge 0 of the square gives 100 and edge 3 of the hole
  // 203. The other two are skipped without an error.
  const auto& map = p.RebuildIdMap(*m);
  EXPECT_EQ(&map, &p.idMap);
  EXPECT_EQ(p.idMap.max_load_factor(), 1.0f);
  EXPECT_EQ(p.idMap, (std::unordered_map<std::int32_t, std::int32_t>{{100, 0}, {203, 1}}));

  // Enough ids for the entries: the second call rebuilds nothing.
  p.entries.SetCount(2);
  // The map has two ids for two entries and is not short, so this new id goes unnoticed and 100
  // stays in the map.
  m->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, 0})->tag1 = 150;
  p.RebuildIdMap(*m);
  EXPECT_EQ(p.idMap, (std::unordered_map<std::int32_t, std::int32_t>{{100, 0}, {203, 1}}));

  // Short again: refilled, and the later of two entries on one id wins.
  m->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, 2})->tag1 = 150;
  // Three entries against two ids make the map short. The refill drops 100, and since edges 0 and
  // 2 now share id 150, the later entry's value 2 replaces 0.
  p.entries.Add(IdEtp{0, 0, 2, 2});
  p.RebuildIdMap(*m);
  EXPECT_EQ(p.idMap, (std::unordered_map<std::int32_t, std::int32_t>{{150, 2}, {203, 1}}));
}

// Edits through the entry operations leave no map that still gives what
// they changed; a failed read leaves no entry naming a lost value.
TEST(CacheParamIdMap, EditsForgetAMapBuiltBefore) {
  auto m = opsfix::TwoSquaresAndHoledFace();
  m->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, 0})->tag1 = 100;
  m->elements[0]->GetEdgeSegMut(EdgTopo{0, 0, 1})->tag1 = 101;
  WallCacheParam p;
  p.values.Append(new WallParamVal(1, 2.0));
  p.values.Append(new WallParamVal(1, 3.0));
  p.entries.Add(IdEtp{0, 0, 0, 0});
  p.entries.Add(IdEtp{0, 0, 1, 0});
  EXPECT_EQ(p.RebuildIdMap(*m),
            (std::unordered_map<std::int32_t, std::int32_t>{{100, 0}, {101, 0}}));

  // Two ids for two entries would pass as complete, so unless SetKey forgets the map, the rebuild
  // would still give 0 for id 101.
  p.SetKey(*m, IdEtp{0, 0, 1, 1}, 1);
  EXPECT_EQ(p.RebuildIdMap(*m),
            (std::unordered_map<std::int32_t, std::int32_t>{{100, 0}, {101, 1}}));

  DynamicArray<IdEtp> gone;
  gone.Add(IdEtp{0, 0, 0, 0});
  // One entry is left against two ids, which is not short either; without forgetting, id 100 would
  // live on after its entry is gone.
  p.RemoveEntries(gone);
  EXPECT_EQ(p.RebuildIdMap(*m), (std::unordered_map<std::int32_t, std::int32_t>{{101, 1}}));

  p.ClearEntries();
  EXPECT_TRUE(p.RebuildIdMap(*m).empty());

  p.entries.Add(IdEtp{0, 0, 1, 1});
  // Fills the map again, so that the failed read below has something to clear.
  p.RebuildIdMap(*m);
  // A count of 1 and the byte announcing a value, with no payload after it.
  const std::vector<std::uint8_t> cut = {1, 0, 0, 0, 1};  // one value, cut short
  EXPECT_FALSE(ReadCell(p, cut, 2025.01));
  // The old entry named item 1 of the list being replaced; kept after the failure, it would point
  // at a value that is no longer there.
  EXPECT_EQ(p.entries.GetCount(), 0);
  EXPECT_TRUE(p.idMap.empty());
}

}  // namespace
