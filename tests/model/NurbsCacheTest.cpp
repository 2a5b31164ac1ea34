// The model cache: fix-ups after a load, versions, the parameter list, edge
// ids, and a failed read that leaves the cache as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "../cell/TestCrc.h"
#include "cell/ClassRegistry.h"
#include "cell/IntCell.h"
#include "geom/Seg3.h"
#include "model/EdgeIdCounter.h"
#include "model/ModelFixture.h"
#include "model/NurbsCache.h"
#include "model/TestCacheParam.h"

namespace {

using curvefix::Bytes;
using Stream = std::vector<unsigned char>;

const std::uint64_t kTestParamId = TestCrc64We("TestCacheParam");

// Selections, then the parameter list, field by field.
struct Tail {
  std::vector<std::int32_t> points;
  std::vector<EdgTopo> edges;
  std::vector<std::int32_t> elements;
  // Per parameter cache: its class id and its entries, over two values.
  std::vector<std::pair<std::uint64_t, std::vector<IdEtp>>> params;
};

// Builds the bytes by hand and not through NurbsCache::Write, so the reader is tested against a
// fixed layout: the model, three selections behind their counts, then the parameter list. Keys and
// indices are not checked here, which lets tests pass bad ones.
Stream CacheStream(const Stream& model, const Tail& t) {
  Bytes b;
  b.data = model;
  b.I32(static_cast<std::int32_t>(t.points.size()));
  for (std::int32_t p : t.points) b.I32(p);
  b.I32(static_cast<std::int32_t>(t.edges.size()));
  for (const EdgTopo& e : t.edges) b.I32(e.elemI).I32(e.loopI).I32(e.edgI);
  b.I32(static_cast<std::int32_t>(t.elements.size()));
  for (std::int32_t e : t.elements) b.I32(e);
  b.I32(static_cast<std::int32_t>(t.params.size()));
  for (const auto& [id, keys] : t.params) {
    // The 64-bit class id goes out as two 32-bit halves, the low half first.
    for (int half = 0; half < 2; ++half) b.I32(static_cast<std::int32_t>(id >> (32 * half)));
    b.I32(2);
    // Two values, each a presence byte 1 with no bytes after it. Entries may therefore name value
    // 0 or 1.
    b.data.push_back(1);
    b.data.push_back(1);
    b.I32(static_cast<std::int32_t>(keys.size()));
    for (const IdEtp& k : keys) b.I32(k.elemI).I32(k.loopI).I32(k.edgI).I32(k.value);
  }
  return b.data;
}

bool ReadCache(NurbsCache& c, const Stream& bytes, double version) {
  MemBlock block(64);
  curvefix::Fill(block, bytes);
  MemReader reader(&block);
  return c.Read(reader, version);
}

// Two triangles over points 0 to 3 and a closed curve of four lines.
std::unique_ptr<Nurbs> TrianglesAndCurve() {
  // The triangles become elements 0 and 1 with edges 0 to 2, the curve element 2 with edges 0 to
  // 3. The keys and selections in the tests below rely on these numbers.
  auto m = modelfix::TwoTriangles();
  m->elements.Append(modelfix::FourLines(*m).release());
  return m;
}

// The key must name an existing edge of the loaded model, since the result is followed without a
// check.
std::int32_t Tag1(NurbsCache& c, const EdgTopo& e) {
  return c.model.Get()->elements[e.elemI]->GetEdgeSegMut(e)->tag1;
}

TEST(NurbsCache, StartsEmptyWithAFreshSerialNumberAndCellIdentity) {
  NurbsCache a;
  NurbsCache c;
  EXPECT_NE(a.serial, c.serial);
  EXPECT_EQ(c.changeCounter, 0);
  EXPECT_EQ(c.selectionCounter, 0);
  EXPECT_EQ(c.model.Get(), nullptr);
  EXPECT_EQ(c.ClassId(), Cell::kClassId);
  EXPECT_STREQ(c.ClassName(), "Cell");
  EXPECT_EQ(c.SinceVersion(), 0.0);
  EXPECT_EQ(c.GetMaster()->Get(), &c);
}

TEST(NurbsCache, ALoadMakesPointsAndElementsTheirOwnOrigins) {
  auto m = curvefix::Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->elements.Append(trifix::Tri(*m, 0, 1, 2).release());
  m->elements.Append(trifix::Tri(*m, 2, 1, 0).release());
  // An empty Tail still writes four zero counts: three for the selections and one for the
  // parameter list.
  const Stream bytes = CacheStream(modelfix::Written(*m), {});
  NurbsCache c;
  ASSERT_TRUE(ReadCache(c, bytes, 2027));
  const Nurbs& got = *c.model.Get();
  ASSERT_EQ(got.points.GetCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    // The bare stream read leaves origin -1 and state 2. The cache sets each point's origin to its
    // own index and the state to -1 after loading.
    EXPECT_EQ(got.points.points[i].origin, i);
    EXPECT_EQ(got.points.points[i].state, -1);
  }
  for (std::int32_t j = 0; j < 2; ++j) {
    EXPECT_EQ(got.elements[j]->id, j);
    EXPECT_EQ(got.elements[j]->srcI, j);
  }
  // One load advances both counters by one, however many fix-ups it makes.
  EXPECT_EQ(c.changeCounter, 1);
  EXPECT_EQ(c.selectionCounter, 1);
  const Nurbs* first = c.model.Get();
  ASSERT_TRUE(ReadCache(c, bytes, 2027));
  EXPECT_EQ(c.changeCounter, 2);
  // The old address is compared and not followed, since the second load has replaced that model.
  EXPECT_NE(c.model.Get(), first);
}

TEST(NurbsCache, ParameterListOnlyFromVersion202501) {
  const Stream bytes =
      CacheStream(modelfix::Written(*TrianglesAndCurve()), {{1}, {}, {0}, {{kTestParamId, {}}}});
  struct Row {
    double version;
    std::int32_t params;
  };
  // The limit lies above 2025.0 and no later than 2025.01. For older versions the list bytes stay
  // unread behind the selections, and the read still succeeds.
  for (const Row& r : {Row{2024, 0}, Row{2025.0, 0}, Row{2025.01, 1}, Row{2027, 1}}) {
    SCOPED_TRACE(r.version);
    NurbsCache c;
    ASSERT_TRUE(ReadCache(c, bytes, r.version));
    EXPECT_EQ(c.params.GetCount(), r.params);
    ASSERT_EQ(c.pointSelection.array.GetCount(), 1);
    ASSERT_EQ(c.elementSelection.array.GetCount(), 1);
  }
  // Older data leaves the cache's own list in place and draws no ids.
  const Stream keyed = CacheStream(modelfix::Written(*TrianglesAndCurve()),
                                   {{}, {}, {}, {{kTestParamId, {{2, 0, 1, 0}}}}});
  NurbsCache c;
  ASSERT_TRUE(ReadCache(c, keyed, 2027));
  const CacheParam* kept = c.params[0];
  // The id counter is shared by all caches, so the test compares it before and after and expects
  // no fixed number.
  const std::int32_t ids = EdgeIdCounter::Peek();
  ASSERT_TRUE(ReadCache(c, keyed, 2024));
  ASSERT_EQ(c.params.GetCount(), 1);
  EXPECT_EQ(c.params[0], kept);
  EXPECT_EQ(EdgeIdCounter::Peek(), ids);
  // The second read did load the model, so the unchanged list comes from the version rule and not
  // from a read that gave up.
  EXPECT_EQ(c.changeCounter, 2);
}

TEST(NurbsCache, KeysDrawConsecutiveIdsInListOrderAndOutsideKeysNone) {
  // Five keys, of which {9, 0, 0} names a missing element and {2, 0, 7} a missing edge. The other
  // three draw ids in list order, across both lists: before, before + 1 and before + 2.
  const Tail tail{{},
                  {},
                  {},
                  {{kTestParamId, {{2, 0, 3, 0}, {9, 0, 0, 0}, {0, 0, 1, 0}}},
                   {kTestParamId, {{2, 0, 0, 1}, {2, 0, 7, 0}}}}};
  const Stream bytes = CacheStream(modelfix::Written(*TrianglesAndCurve()), tail);
  NurbsCache c;
  const std::int32_t before = EdgeIdCounter::Peek();
  ASSERT_TRUE(ReadCache(c, bytes, 2027));
  EXPECT_EQ(EdgeIdCounter::Peek() - before, 3);
  EXPECT_EQ(Tag1(c, {2, 0, 3}), before);
  EXPECT_EQ(Tag1(c, {0, 0, 1}), before + 1);
  EXPECT_EQ(Tag1(c, {2, 0, 0}), before + 2);
  ASSERT_EQ(c.params.GetCount(), 2);
  // Keys that match no edge draw no id but stay in their list, so the entry counts equal those in
  // the stream.
  EXPECT_EQ(c.params[0]->entries.GetCount(), 3);
  EXPECT_EQ(c.params[1]->entries.GetCount(), 2);
}

TEST(NurbsCache, SelectionEntriesOutsideTheModelAreDropped) {
  // Points 5 and -1 are outside 0 to 3. Among the edges, {0, 0, 3} is past a triangle's three
  // edges, {5, 0, 0} names no element and {2, 1, 0} no loop. Elements 7 and -2 are outside 0 to 2.
  // What is left keeps its order: elements 1, 0, 2 are not sorted.
  const Tail tail{{0, 5, 2, -1, 3},
                  {{0, 0, 2}, {0, 0, 3}, {5, 0, 0}, {2, 1, 0}, {2, 0, 3}},
                  {1, 7, 0, -2, 2},
                  {}};
  NurbsCache c;
  ASSERT_TRUE(ReadCache(c, CacheStream(modelfix::Written(*TrianglesAndCurve()), tail), 2027));
  const auto& pts = c.pointSelection.array;
  ASSERT_EQ(pts.GetCount(), 3);
  EXPECT_EQ(pts[0], 0);
  EXPECT_EQ(pts[1], 2);
  EXPECT_EQ(pts[2], 3);
  const auto& edges = c.edgeSelection.array;
  ASSERT_EQ(edges.GetCount(), 2);
  EXPECT_EQ(edges[0].edgI, 2);
  EXPECT_EQ(edges[1].elemI, 2);
  EXPECT_EQ(edges[1].edgI, 3);
  const auto& elems = c.elementSelection.array;
  ASSERT_EQ(elems.GetCount(), 3);
  EXPECT_EQ(elems[0], 1);
  EXPECT_EQ(elems[1], 0);
  EXPECT_EQ(elems[2], 2);
}

TEST(NurbsCache, AFailedReadLeavesTheCacheAsItWas) {
  const Stream model = modelfix::Written(*TrianglesAndCurve());
  const Tail good{{1, 2}, {{0, 0, 1}}, {0}, {{kTestParamId, {{2, 0, 1, 0}}}, {kTestParamId, {}}}};
  Stream badModel = modelfix::Written(*TrianglesAndCurve());
  // The offset is 4 for the point count, 4 * 32 for the points, 4 for the UV count and 4 for the
  // element count, which makes 140. It holds because this model has no UV entries, and must follow
  // any change of the layout.
  badModel[4 + 4 * 32 + 4 + 4] = 8;  // the first element's type id
  Tail notAParam = good;
  // The fault sits in the second parameter cache, so the model, the selections and the first
  // parameter cache have been read before it is found. None of that may have reached the cache
  // yet.
  notAParam.params[1].first = Nurbs::kClassId;
  Tail unregistered = good;
  unregistered.params[1].first = TestCrc64We("NoSuchParam");
  Tail theBase = good;
  theBase.params[1].first = CacheParam::kClassId;
  const Stream full = CacheStream(model, good);
  std::vector<std::pair<const char*, Stream>> bad = {
      {"model body", CacheStream(badModel, good)},
      {"model id as parameter", CacheStream(model, notAParam)},
      {"unregistered id", CacheStream(model, unregistered)},
      {"the abstract base id", CacheStream(model, theBase)},
  };
  // Steps of three keep the list short while still cutting inside the four-byte fields. The full
  // length is not reached, so all the prefixes are true failures.
  for (std::size_t n = 0; n < full.size(); n += 3)
    bad.push_back({"prefix", Stream(full.begin(), full.begin() + n)});

  NurbsCache c;
  ASSERT_TRUE(ReadCache(c, full, 2027));
  // These addresses and the tag are from the good load. Each failed read must leave the same
  // objects in place, not equal copies of them.
  const Nurbs* model0 = c.model.Get();
  const CacheParam* p0 = c.params[0];
  const std::int32_t tag = Tag1(c, {2, 0, 1});
  for (const auto& [what, bytes] : bad) {
    SCOPED_TRACE(what);
    const std::int32_t ids = EdgeIdCounter::Peek();
    EXPECT_FALSE(ReadCache(c, bytes, 2027));
    EXPECT_EQ(c.model.Get(), model0);
    EXPECT_EQ(c.changeCounter, 1);
    EXPECT_EQ(c.selectionCounter, 1);
    EXPECT_EQ(c.pointSelection.array.GetCount(), 2);
    EXPECT_EQ(c.edgeSelection.array.GetCount(), 1);
    EXPECT_EQ(c.elementSelection.array.GetCount(), 1);
    ASSERT_EQ(c.params.GetCount(), 2);
    EXPECT_EQ(c.params[0], p0);
    // Ids must be drawn after the whole stream has been accepted; drawing them while reading would
    // use some up for a load that then fails.
    EXPECT_EQ(EdgeIdCounter::Peek(), ids);
    EXPECT_EQ(Tag1(c, {2, 0, 1}), tag);
  }
}

// A registered cell of another kind that reads the bytes after its id
// cleanly is still no parameter cache: the list read fails and keeps what it
// held.
TEST(NurbsCache, ParameterListRefusesCellsOfOtherKinds) {
  for (std::uint64_t id : {IntCell::kClassId, CacheParam::kClassId, Nurbs::kClassId}) {
    SCOPED_TRACE(id);
    Bytes list;
    list.I32(1);
    for (int half = 0; half < 2; ++half) list.I32(static_cast<std::int32_t>(id >> (32 * half)));
    // One more 32-bit value after the id gives the IntCell something to read, so that the refusal
    // has to come from its kind and not from missing bytes.
    list.I32(7);
    Container<CacheParam> out;
    // The cast is valid because this id creates a TestCacheParam, which derives from CacheParam.
    auto* held = static_cast<CacheParam*>(ClassRegistry::Create(kTestParamId));
    ASSERT_NE(held, nullptr);
    // The list takes over the object, which is why the same address is expected in it after the
    // refused read.
    out.Append(held);
    MemBlock block(64);
    curvefix::Fill(block, list.data);
    MemReader reader(&block);
    EXPECT_FALSE(NurbsCache::ReadCacheParams(out, reader, 2027));
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out[0], held);
  }
}

TEST(NurbsCache, EveryProperPrefixFails) {
  const Tail tail{{0, 3}, {{1, 0, 2}}, {2}, {{kTestParamId, {{1, 0, 1, 0}}}, {kTestParamId, {}}}};
  const Stream full = CacheStream(modelfix::Written(*modelfix::AllKinds()), tail);
  NurbsCache whole;
  // The full stream has to load first; otherwise the failures below could come from a bad stream
  // and not from the cut.
  ASSERT_TRUE(ReadCache(whole, full, 2027));
  for (std::size_t n = 0; n < full.size(); ++n) {
    NurbsCache c;
    EXPECT_FALSE(ReadCache(c, Stream(full.begin(), full.begin() + n), 2027)) << n;
    // A cut in the parameter list comes after a complete model, and even then the new cache must
    // stay without one.
    EXPECT_EQ(c.model.Get(), nullptr);
  }
}

TEST(NurbsCache, WritesFieldByFieldAndNothingWithoutAModel) {
  NurbsCache c;
  MemBlock empty(16);
  MemWriter w0(&empty);
  // The missing model must be noticed before the first byte goes out, so the block stays empty.
  EXPECT_FALSE(c.Write(w0));
  EXPECT_EQ(empty.GetSize(), 0u);

  c.model.Set(new Nurbs);
  // The selections name points, edges and elements that the empty model lacks. Write stores them
  // as they are; it is Read that drops such entries.
  c.pointSelection.array.Add(3);
  c.edgeSelection.array.Add(EdgTopo{1, 2, 3});
  c.elementSelection.array.Add(4);
  auto* p = new TestCacheParam;
  p->values.Append(new TestParamVal);
  p->values.Append(nullptr);
  p->entries.Add(IdEtp{1, 0, 2, 0});
  c.params.Append(p);
  MemBlock block(16);
  MemWriter w(&block);
  ASSERT_TRUE(c.Write(w));
  Bytes expected;
  // The empty model takes 20 zero bytes. Then come count 1 and point 3, count 1 and edge 1, 2, 3,
  // count 1 and element 4, and count 1 for the parameter list.
  expected.data.assign(20, 0);
  expected.I32(1).I32(3).I32(1).I32(1).I32(2).I32(3).I32(1).I32(4).I32(1);
  expected.I32(static_cast<std::int32_t>(kTestParamId))
      .I32(static_cast<std::int32_t>(kTestParamId >> 32));
  expected.I32(2);
  // The present value is the byte 1 and the null one the byte 0, so a null keeps its position and
  // the value numbers in the entries still fit.
  expected.data.push_back(1);
  expected.data.push_back(0);
  expected.I32(1).I32(1).I32(0).I32(2).I32(0);
  EXPECT_EQ(curvefix::BlockBytes(block), expected.data);

  // Just the parameter list is compared after reading back, because the selections point outside
  // the empty model and are dropped on a load.
  NurbsCache back;
  MemReader r(&block);
  ASSERT_TRUE(back.Read(r, 2027));
  ASSERT_EQ(back.params.GetCount(), 1);
  ASSERT_EQ(back.params[0]->values.GetCount(), 2);
  // The key text is not among the bytes above; the value object supplies it when it is created.
  EXPECT_STREQ(back.params[0]->values[0]->key.GetText(), "test");
  EXPECT_EQ(back.params[0]->values[1], nullptr);
}

TEST(CacheParamPayload, EmptyKindIsTwoZeroCountsAndCopiesClone) {
  TestCacheParam p;
  MemBlock block(16);
  MemWriter w(&block);
  ASSERT_TRUE(p.Write(w));
  EXPECT_EQ(curvefix::BlockBytes(block), modelfix::FromHex("00000000 00000000"));

  p.values.Append(new TestParamVal);
  p.values.Append(nullptr);
  p.entries.Add(IdEtp{0, 0, 1, 0});
  // CloneValues makes a new cache of the same kind with copies of the values but without the
  // entries, while CloneCell further down takes both. Null values stay null in either case.
  std::unique_ptr<CacheParam> values(p.CloneValues());
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->ClassId(), TestCacheParam::kClassId);
  ASSERT_EQ(values->values.GetCount(), 2);
  EXPECT_NE(values->values[0], p.values[0]);
  EXPECT_EQ(values->values[1], nullptr);
  EXPECT_EQ(values->entries.GetCount(), 0);
  std::unique_ptr<Cell> copy(CloneCell(&p));
  ASSERT_NE(copy, nullptr);
  const auto& c = static_cast<const CacheParam&>(*copy);
  EXPECT_EQ(c.values.GetCount(), 2);
  EXPECT_EQ(c.entries.GetCount(), 1);
  EXPECT_EQ(p.SinceVersion(), 2025.0);
}

TEST(CacheParamPayload, CountsPastTheBytesFail) {
  // Each count fails in two ways: negative, or larger than the bytes behind it allow. The last two
  // streams begin with zero values, so that the entry count is reached.
  for (const Stream& bytes : {Bytes().I32(-1).data, Bytes().I32(5).data,
                              Bytes().I32(0).I32(-1).data, Bytes().I32(0).I32(2).data}) {
    TestCacheParam p;
    MemBlock block(16);
    curvefix::Fill(block, bytes);
    MemReader r(&block);
    EXPECT_FALSE(p.Read(r, 2027));
    // No room may be reserved for entries that the stream does not hold.
    EXPECT_LE(p.entries.GetCapacity(), 0);
  }
}

}  // namespace

namespace {

// Five lines over points 0..5 as one open curve.
std::unique_ptr<Nurbs> FiveLines() {
  auto m = curvefix::Model({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}});
  using curvefix::Line;
  // Line i joins points i and i + 1, and the curve is element 0, so its edges carry the numbers 0
  // to 4.
  m->elements.Append(
      curvefix::Curve(
          *m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 3), Line(*m, 3, 4), Line(*m, 4, 5)},
          false)
          .release());
  return m;
}

std::int32_t& EdgeId(Nurbs& m, std::int32_t elemI, std::int32_t edgI) {
  // Returns a reference, so a test can both read an edge's id and set it. The edge must exist.
  return m.elements[elemI]->GetEdgeSegMut({elemI, 0, edgI})->tag1;
}

TEST(NurbsCacheIds, CachesMadeOnSeveralThreadsNeverShareAnId) {
  constexpr int kThreads = 4, kEach = 500;
  // The outer vector has its full size before the threads start, and each thread appends to its
  // own inner list, so the test needs no lock.
  std::vector<std::vector<std::int32_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&ids, t] {
      // The cache is destroyed right after its number is read, so this also shows that numbers of
      // destroyed caches are not handed out again.
      for (int i = 0; i < kEach; ++i) ids[t].push_back(NurbsCache().serial);
    });
  for (std::thread& th : threads) th.join();
  std::set<std::int32_t> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  // A set drops duplicates, so 4 * 500 = 2000 distinct numbers remain only if no two caches had
  // the same one.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(NurbsCacheIds, EmptyingDropsEverythingAndTakesAFreshId) {
  NurbsCache a, b;
  a.model.Set(TrianglesAndCurve().release());
  // The counters are set by hand to values other than zero, so that the reset can be seen.
  a.changeCounter = 3;
  a.selectionCounter = 2;
  a.paramCounter = 5;
  a.pointSelection.array.Add(1);
  a.edgeSelection.array.Add({0, 0, 0});
  a.elementSelection.array.Add(0);
  a.params.Append(new TestCacheParam);
  const std::int32_t before = a.serial;
  a.MakeEmpty();
  b.MakeEmpty();
  EXPECT_EQ(a.model.Get(), nullptr);
  EXPECT_EQ(a.changeCounter, 0);
  EXPECT_EQ(a.selectionCounter, 0);
  EXPECT_EQ(a.paramCounter, 0);
  EXPECT_EQ(a.pointSelection.array.GetCount(), 0);
  EXPECT_EQ(a.edgeSelection.array.GetCount(), 0);
  EXPECT_EQ(a.elementSelection.array.GetCount(), 0);
  EXPECT_EQ(a.params.GetCount(), 0);
  // Two emptied caches no longer share the all-zero stamp.
  EXPECT_NE(a.serial, before);
  EXPECT_NE(a.serial, b.serial);
  // Emptying must not replace the master, or weak links to the cache would lose it although it
  // still exists.
  EXPECT_EQ(a.GetMaster()->Get(), &a);
}

TEST(NurbsCacheCarry, TagsFollowEdgeIdsOntoTheNewModel) {
  auto old = FiveLines();
  TestCacheParam param;
  param.values.Append(new TestParamVal);
  param.values.Append(new TestParamVal);
  param.SetKey(*old, {0, 0, 0, 0}, 0);
  param.SetKey(*old, {0, 0, 2, 1}, 0);
  // Stored keys need not name an edge: another element, another edge.
  param.entries.Add({7, 0, 0, 0});
  param.entries.Add({0, 0, 9, 1});
  param.entries.Add({0, 3, 0, 1});
  // The ids are read after SetKey, because tagging an edge gives it a new id and an earlier value
  // would not match.
  const std::int32_t id0 = EdgeId(*old, 0, 0), id2 = EdgeId(*old, 0, 2);
  Container<CacheParam> oldLists;
  oldLists.Append(static_cast<CacheParam*>(param.NewInstance()));
  // The old list gets its own copy, since the container owns what it holds and param is a local
  // object.
  oldLists[0]->CopyFrom(param);

  // Old edge 0 split in two pieces that keep its id, old edge 2 kept, the
  // rest fresh or untagged ids.
  auto fresh = FiveLines();
  EdgeId(*fresh, 0, 0) = id0;
  EdgeId(*fresh, 0, 1) = id0;
  EdgeId(*fresh, 0, 2) = EdgeIdCounter::Next();
  EdgeId(*fresh, 0, 3) = id2;
  // This edge has an id known from the old model, but no key names it there, so it must end up
  // without an entry.
  EdgeId(*fresh, 0, 4) = EdgeId(*old, 0, 4);
  Container<CacheParam> newLists;
  NurbsCache::CarryOverParams(*fresh, *old, newLists, oldLists);
  ASSERT_EQ(newLists.GetCount(), 1);
  const CacheParam& carried = *newLists[0];
  EXPECT_EQ(carried.ClassId(), TestCacheParam::kClassId);
  EXPECT_EQ(carried.values.GetCount(), 2);
  ASSERT_EQ(carried.entries.GetCount(), 3);
  // Pairs of new edge and value. Both pieces of old edge 0 take its value 0, and old edge 2 hands
  // its value 1 to new edge 3. Five old keys become three entries: the three that name no old edge
  // are dropped.
  const std::int32_t want[3][2] = {{0, 0}, {1, 0}, {3, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(carried.entries[i].elemI, 0);
    EXPECT_EQ(carried.entries[i].edgI, want[i][0]);
    EXPECT_EQ(carried.entries[i].value, want[i][1]);
  }
  // A tagged edge draws a fresh id, as every new tag does.
  EXPECT_NE(EdgeId(*fresh, 0, 0), id0);
  // The two pieces came in with the same id. They must leave with different ones, or a later
  // carry-over could not tell them apart.
  EXPECT_NE(EdgeId(*fresh, 0, 0), EdgeId(*fresh, 0, 1));
}

TEST(NurbsCacheCarry, NoOldKeysGiveEmptyListsOfTheSameKinds) {
  auto old = FiveLines();
  auto fresh = FiveLines();
  Container<CacheParam> oldLists, newLists;
  auto* p = new TestCacheParam;
  p->values.Append(new TestParamVal);
  oldLists.Append(p);
  // An old list without entries still has its counterpart in the result, with the values copied,
  // so positions in the parameter list stay the same.
  NurbsCache::CarryOverParams(*fresh, *old, newLists, oldLists);
  ASSERT_EQ(newLists.GetCount(), 1);
  EXPECT_EQ(newLists[0]->values.GetCount(), 1);
  EXPECT_EQ(newLists[0]->entries.GetCount(), 0);
}

}  // namespace
