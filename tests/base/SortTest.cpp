#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "base/Sort.h"

// A face-like record sorted through a list of pointers by one double key; faces never
// measured keep the lowest finite value.
struct KeyedFace {
  double topHeight = std::numeric_limits<double>::lowest();
};

template <>
struct SortOrder<KeyedFace*> {
  static double Key(const KeyedFace* face) { return face->topHeight; }
};

namespace {

// A record with a key and its input position.
struct Rec {
  int32_t key;
  int32_t id;
};

std::vector<Rec> Numbered(const std::vector<int32_t>& keys) {
  std::vector<Rec> recs;
  for (std::size_t i = 0; i < keys.size(); ++i) recs.push_back({keys[i], int32_t(i)});
  return recs;
}

std::vector<int32_t> Ids(const std::vector<Rec>& recs) {
  std::vector<int32_t> ids;
  for (const Rec& r : recs) ids.push_back(r.id);
  return ids;
}

// An order on Rec that logs every evaluation as the pair of positions (earlier, later) counted
// from the range's first element, and counts reads of array elements outside the range (the
// sort's own held element lives outside the array and may be read).
struct Probe {
  static inline const Rec* begin = nullptr;
  static inline const Rec* end = nullptr;
  static inline const Rec* lo = nullptr;
  static inline const Rec* hi = nullptr;
  static inline std::vector<std::pair<int, int> > log;
  static inline int outside = 0;

  static void Watch(const std::vector<Rec>& recs, int first, int last) {
    begin = recs.data();
    end = recs.data() + recs.size();
    lo = begin + first;
    hi = begin + last;
    log.clear();
    outside = 0;
  }
  static void Read(const Rec* r) {
    if (r >= begin && r < end && (r < lo || r > hi)) ++outside;
  }
  static bool Less(const Rec& x, const Rec& y) {
    Read(&x);
    Read(&y);
    log.emplace_back(int(&y - lo), int(&x - lo));
    return x.key < y.key;
  }
};

// A record that counts every copy and move, to show what the sort moves.
struct Tracked {
  static inline long moves = 0;
  int32_t key = 0;

  Tracked() = default;
  explicit Tracked(int32_t k) : key(k) {}
  Tracked(const Tracked& o) : key(o.key) { ++moves; }
  Tracked& operator=(const Tracked& o) {
    key = o.key;
    ++moves;
    return *this;
  }
};

}  // namespace

// A new element type joins the sort by one specialisation beside it.
template <>
struct SortOrder<Tracked> {
  static bool Less(const Tracked& x, const Tracked& y) { return x.key < y.key; }
};

namespace {

// The pair lists as published, one string per length from 2 to 15.
const char* const kNetworks[] = {
    "(0,1)",
    "(1,2) (0,2) (0,1)",
    "(0,1) (2,3) (0,2) (1,3) (1,2)",
    "(0,1) (3,4) (2,4) (2,3) (0,3) (0,2) (1,4) (1,3) (1,2)",
    "(1,2) (0,2) (0,1) (4,5) (3,5) (3,4) (0,3) (1,4) (2,5) (2,4) (1,3) (2,3)",
    "(1,2) (0,2) (0,1) (3,4) (5,6) (3,5) (4,6) (4,5) (0,4) (0,3) (1,5) (2,6) (2,5) (1,3) (2,4) "
    "(2,3)",
    "(0,1) (2,3) (0,2) (1,3) (1,2) (4,5) (6,7) (4,6) (5,7) (5,6) (0,4) (1,5) (1,4) (2,6) (3,7) "
    "(3,6) (2,4) (3,5) (3,4)",
    "(0,1) (3,4) (6,7) (1,2) (4,5) (7,8) (0,1) (3,4) (6,7) (0,3) (3,6) (0,3) (1,4) (4,7) (1,4) "
    "(2,5) (5,8) (2,5) (1,3) (5,7) (2,6) (4,6) (2,4) (2,3) (5,6)",
    "(4,9) (3,8) (2,7) (1,6) (0,5) (1,4) (6,9) (0,3) (5,8) (0,2) (3,6) (7,9) (0,1) (2,4) (5,7) "
    "(8,9) (1,2) (4,6) (7,8) (3,5) (2,5) (6,8) (1,3) (4,7) (2,3) (6,7) (3,4) (5,6) (4,5)",
    "(0,1) (2,3) (4,5) (6,7) (8,9) (1,3) (5,7) (0,2) (4,6) (8,10) (1,2) (5,6) (9,10) (1,5) "
    "(6,10) (5,9) (2,6) (1,5) (6,10) (0,4) (3,7) (4,8) (0,4) (1,4) (7,10) (3,8) (2,3) (8,9) "
    "(2,4) (7,9) (3,5) (6,8) (3,4) (5,6) (7,8)",
    "(0,1) (2,3) (4,5) (6,7) (8,9) (10,11) (1,3) (5,7) (9,11) (0,2) (4,6) (8,10) (1,2) (5,6) "
    "(9,10) (1,5) (6,10) (5,9) (2,6) (1,5) (6,10) (0,4) (7,11) (3,7) (4,8) (0,4) (7,11) (1,4) "
    "(7,10) (3,8) (2,3) (8,9) (2,4) (7,9) (3,5) (6,8) (3,4) (5,6) (7,8)",
    "(1,7) (9,11) (3,4) (5,8) (0,12) (2,6) (0,1) (2,3) (4,6) (8,11) (7,12) (5,9) (0,2) (3,7) "
    "(10,11) (1,4) (6,12) (7,8) (11,12) (4,9) (6,10) (3,4) (5,6) (8,9) (10,11) (1,7) (2,6) "
    "(9,11) (1,3) (4,7) (8,10) (0,5) (2,5) (6,8) (9,10) (1,2) (3,5) (7,8) (4,6) (2,3) (4,5) "
    "(6,7) (8,9) (3,4) (5,6)",
    "(0,1) (2,3) (4,5) (6,7) (8,9) (10,11) (12,13) (0,2) (4,6) (8,10) (1,3) (5,7) (9,11) (0,4) "
    "(8,12) (1,5) (9,13) (2,6) (3,7) (0,8) (1,9) (2,10) (3,11) (4,12) (5,13) (5,10) (6,9) "
    "(3,12) (7,11) (1,2) (4,8) (1,4) (7,13) (2,8) (2,4) (5,6) (9,10) (11,13) (3,8) (7,12) "
    "(6,8) (10,12) (3,5) (7,9) (3,4) (5,6) (7,8) (9,10) (11,12) (6,7) (8,9)",
    "(0,1) (2,3) (4,5) (6,7) (8,9) (10,11) (12,13) (0,2) (4,6) (8,10) (12,14) (1,3) (5,7) "
    "(9,11) (0,4) (8,12) (1,5) (9,13) (2,6) (10,14) (3,7) (0,8) (1,9) (2,10) (3,11) (4,12) "
    "(5,13) (6,14) (5,10) (6,9) (3,12) (13,14) (7,11) (1,2) (4,8) (1,4) (7,13) (2,8) (11,14) "
    "(2,4) (5,6) (9,10) (11,13) (3,8) (7,12) (6,8) (10,12) (3,5) (7,9) (3,4) (5,6) (7,8) "
    "(9,10) (11,12) (6,7) (8,9)",
};

std::vector<std::pair<int, int> > ParsePairs(const char* text) {
  std::vector<std::pair<int, int> > pairs;
  int i = 0;
  int j = 0;
  int used = 0;
  while (std::sscanf(text, " (%d,%d)%n", &i, &j, &used) == 2) {
    pairs.emplace_back(i, j);
    text += used;
  }
  return pairs;
}

// Every network sorts all 2^n inputs of zeros and ones, evaluating the order exactly once per
// listed pair, and on every input performs exactly the listed pairs in the listed order.
TEST(SortSmall, NetworksSortEveryZeroOneInputWithTheListedPairs) {
  const int kCompares[] = {1, 3, 5, 9, 12, 16, 19, 25, 29, 35, 39, 45, 51, 56};
  for (int n = 2; n <= 15; ++n) {
    SCOPED_TRACE(n);
    const auto listed = ParsePairs(kNetworks[n - 2]);
    ASSERT_EQ(int(listed.size()), kCompares[n - 2]);
    int unsorted = 0;
    int offList = 0;
    for (uint32_t bits = 0; bits < (1u << n); ++bits) {
      std::vector<Rec> recs(n);
      for (int p = 0; p < n; ++p) recs[p] = {int32_t((bits >> p) & 1), p};
      Probe::Watch(recs, 0, n - 1);
      SortRange<Rec, Probe>(recs.data(), 0, n - 1);
      if (Probe::log != listed) ++offList;
      if (!std::is_sorted(recs.begin(), recs.end(),
                          [](const Rec& x, const Rec& y) { return x.key < y.key; })) {
        ++unsorted;
      }
      std::vector<int32_t> ids = Ids(recs);
      std::sort(ids.begin(), ids.end());
      for (int p = 0; p < n; ++p) ASSERT_EQ(ids[p], p);
    }
    EXPECT_EQ(unsorted, 0);
    EXPECT_EQ(offList, 0);
  }
}

std::vector<int> Lengths(int from, int to, std::initializer_list<int> more) {
  std::vector<int> lengths;
  for (int n = from; n <= to; ++n) lengths.push_back(n);
  lengths.insert(lengths.end(), more);
  return lengths;
}

struct TieCase {
  std::vector<int32_t> keys;
  std::vector<int32_t> expected;  // input positions in output order
};

std::vector<int32_t> Repeat(int n, std::vector<int32_t> pattern, std::vector<int32_t> head = {}) {
  std::vector<int32_t> keys = std::move(head);
  while (int(keys.size()) < n) keys.push_back(pattern[keys.size() % pattern.size()]);
  return keys;
}

// Up to 15 elements go through the networks, 16 through smoothsort; each fixes where equal
// keys end.
const std::vector<TieCase>& TieCases() {
  static const std::vector<TieCase> cases = {
      {{1, 0, 0}, {2, 1, 0}},
      {{1, 0, 0, 0, 0}, {1, 4, 2, 3, 0}},
      {{0, 1, 0, 1, 0}, {0, 4, 2, 1, 3}},
      {Repeat(15, {0}, {1}), {1, 3, 2, 7, 4, 5, 6, 11, 8, 9, 10, 14, 12, 13, 0}},
      {Repeat(15, {0, 1}), {0, 2, 8, 12, 4, 10, 6, 14, 1, 9, 5, 11, 3, 7, 13}},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
       {14, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 8, 13, 12}},
      {Repeat(16, {0}, {1}), {2, 1, 4, 3, 8, 5, 6, 7, 14, 9, 10, 11, 12, 13, 15, 0}},
      {Repeat(16, {1, 0}), {13, 1, 9, 3, 11, 5, 7, 15, 0, 2, 4, 6, 8, 10, 12, 14}},
      {Repeat(16, {0, 1}), {0, 2, 14, 4, 10, 8, 6, 12, 1, 3, 5, 7, 9, 11, 13, 15}},
      {Repeat(16, {0}, {1, 1}), {4, 2, 8, 3, 14, 5, 6, 7, 15, 9, 10, 11, 12, 13, 0, 1}},
  };
  return cases;
}

TEST(SortRange, EqualKeysEndInTheFixedOrderForEveryKindOfElement) {
  for (const TieCase& c : TieCases()) {
    const int last = int(c.keys.size()) - 1;
    SCOPED_TRACE(testing::PrintToString(c.keys));

    std::vector<Rec> recs = Numbered(c.keys);
    Probe::Watch(recs, 0, last);
    SortRange<Rec, Probe>(recs.data(), 0, last);
    EXPECT_EQ(Ids(recs), c.expected);

    std::vector<IdT<double> > ids;
    for (int p = 0; p <= last; ++p) ids.push_back({int32_t(p), double(c.keys[p])});
    SortRange(ids.data(), 0, last);
    std::vector<int32_t> idOrder;
    for (const IdT<double>& e : ids) idOrder.push_back(e.id);
    EXPECT_EQ(idOrder, c.expected);

    std::vector<KeyedFace > faces(c.keys.size());
    std::vector<KeyedFace*> list;
    for (int p = 0; p <= last; ++p) {
      faces[p].topHeight = c.keys[p];
      list.push_back(&faces[p]);
    }
    SortRange(list.data(), 0, last);
    std::vector<int32_t> faceOrder;
    for (KeyedFace* f : list) faceOrder.push_back(int32_t(f - faces.data()));
    EXPECT_EQ(faceOrder, c.expected);
    for (int p = 0; p <= last; ++p) EXPECT_EQ(faces[p].topHeight, c.keys[p]);
  }
}

TEST(SortRange, UnmeasuredPointerKeysSortBeforeMeasuredOnes) {
  KeyedFace face;
  EXPECT_EQ(face.topHeight, -std::numeric_limits<double>::max());
  std::vector<KeyedFace > faces(20);
  std::vector<KeyedFace*> list;
  for (int p = 0; p < 20; ++p) {
    if (p % 3 != 0) faces[p].topHeight = -1e300 * (p % 2 ? 1 : -1);
    list.push_back(&faces[p]);
  }
  SortRange(list.data(), 0, 19);
  for (int p = 0; p < 7; ++p) EXPECT_EQ(list[p]->topHeight, face.topHeight);
  EXPECT_LT(list[7]->topHeight, list[19]->topHeight);
}

// Ranges of no use are left unread: fewer than two elements for the entry and smoothsort, any
// length other than 2..15 for the networks.
TEST(SortRange, ShortOrInvertedRangesAreNeitherReadNorWritten) {
  std::vector<Rec> recs = Numbered(Repeat(40, {3, 1, 2}));
  const std::vector<int32_t> before = Ids(recs);
  const std::pair<int, int> entryRanges[] = {{5, 5}, {5, 4}, {5, 0}, {0, -1}};
  for (auto [first, last] : entryRanges) {
    Probe::Watch(recs, 0, -1);
    SortRange<Rec, Probe>(recs.data(), first, last);
    SmoothSort<Rec, Probe>(recs.data(), first, last);
    SortSmall<Rec, Probe>(recs.data(), first, last);
    EXPECT_TRUE(Probe::log.empty());
  }
  const std::pair<int, int> smallRanges[] = {{0, 15}, {3, 39}, {0, 39}};
  for (auto [first, last] : smallRanges) {
    Probe::Watch(recs, 0, -1);
    SortSmall<Rec, Probe>(recs.data(), first, last);
    EXPECT_TRUE(Probe::log.empty());
  }
  EXPECT_EQ(Ids(recs), before);
}

// A sub-range ends as the same elements sorted on their own, and nothing outside it is read or
// written, through the networks and smoothsort alike.
TEST(SortRange, SubRangeTouchesOnlyItsOwnElements) {
  std::mt19937 rng(7);
  for (int n : {2, 7, 15, 16, 17, 100, 333}) {
    SCOPED_TRACE(n);
    std::vector<int32_t> keys(n);
    for (int32_t& k : keys) k = int32_t(rng() % 10);
    std::vector<Rec> alone = Numbered(keys);
    Probe::Watch(alone, 0, n - 1);
    SortRange<Rec, Probe>(alone.data(), 0, n - 1);

    const int first = 5;
    std::vector<Rec> embedded(first + n + 4, Rec{-7, -1});
    for (int p = 0; p < n; ++p) embedded[first + p] = {keys[p], p};
    Probe::Watch(embedded, first, first + n - 1);
    SortRange<Rec, Probe>(embedded.data(), first, first + n - 1);
    EXPECT_EQ(Probe::outside, 0);
    for (int p = 0; p < n; ++p) EXPECT_EQ(embedded[first + p].id, alone[p].id);
    for (int p : {0, 1, 2, 3, 4, first + n, first + n + 3}) EXPECT_EQ(embedded[p].id, -1);
  }
}

TEST(SmoothSort, SortsRandomInputOfAnyLengthAsAPermutation) {
  std::mt19937 rng(11);
  for (int n : Lengths(2, 80, {255, 256, 1000, 4097})) {
    for (uint32_t range : {3u, 1000000u}) {
      std::vector<int32_t> keys(n);
      for (int32_t& k : keys) k = int32_t(rng() % range) - int32_t(range / 2);
      std::vector<Rec> recs = Numbered(keys);
      Probe::Watch(recs, 0, n - 1);
      SmoothSort<Rec, Probe>(recs.data(), 0, n - 1);
      ASSERT_EQ(Probe::outside, 0);
      std::vector<int32_t> got;
      for (const Rec& r : recs) {
        ASSERT_EQ(r.key, keys[r.id]);
        got.push_back(r.key);
      }
      std::sort(keys.begin(), keys.end());
      ASSERT_EQ(got, keys) << n;
      // Bounded by n log n, not quadratic.
      EXPECT_LE(double(Probe::log.size()), 4.0 * n * std::log2(double(n)) + 2) << n;
    }
  }
}

TEST(SmoothSort, TwoElementsTakeOneCompare) {
  for (auto [a, b] : {std::pair{1, 2}, {2, 1}, {1, 1}}) {
    std::vector<Rec> recs = Numbered({a, b});
    Probe::Watch(recs, 0, 1);
    SmoothSort<Rec, Probe>(recs.data(), 0, 1);
    EXPECT_EQ(Probe::log.size(), 1u);
    EXPECT_EQ(Ids(recs), (a > b ? std::vector<int32_t>{1, 0} : std::vector<int32_t>{0, 1}));
  }
}

// Input already in order, with or without equal keys, moves no element, through the networks
// and smoothsort alike, and smoothsort then compares about n times.
TEST(SortRange, OrderedInputMovesNothing) {
  const int kBig = 100000;
  for (int n : Lengths(2, 40, {kBig})) {
    for (int dup : {1, 3, n}) {
      std::vector<Tracked> items;
      items.reserve(n);
      for (int p = 0; p < n; ++p) items.emplace_back(p / dup);
      Tracked::moves = 0;
      SortRange(items.data(), 0, n - 1);
      EXPECT_EQ(Tracked::moves, 0) << n << " " << dup;
    }
  }
  std::vector<Rec> recs(kBig);
  for (int p = 0; p < kBig; ++p) recs[p] = {p / 2, p};
  Probe::Watch(recs, 0, kBig - 1);
  SortRange<Rec, Probe>(recs.data(), 0, kBig - 1);
  EXPECT_LE(Probe::log.size(), 5u * kBig);  // about 4n here
}

TEST(SortRange, FloatAndIntegerEdgeKeys) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // -0.0 equals 0.0: no exchange.
  double zeros[] = {0.0, -0.0};
  SortRange(zeros, 0, 1);
  EXPECT_FALSE(std::signbit(zeros[0]));
  EXPECT_TRUE(std::signbit(zeros[1]));

  // NaN takes part in no exchange.
  IdT<double> withNan[] = {{0, 3.0}, {1, nan}, {2, 1.0}, {3, 0.0}};
  SortRange(withNan, 0, 3);
  const int32_t nanOrder[] = {3, 1, 0, 2};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(withNan[p].id, nanOrder[p]);

  // Signed 32-bit comparison.
  int32_t extremes[] = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  SortRange(extremes, 0, 1);
  EXPECT_EQ(extremes[0], std::numeric_limits<int32_t>::min());
  EXPECT_EQ(extremes[1], std::numeric_limits<int32_t>::max());
}

// Plain doubles take a branch-free exchange; it must end exactly as records keyed by the same
// doubles do, bit for bit, with NaN and both zeros among the keys.
TEST(SortRange, PlainDoublesEndAsKeyedRecordsDo) {
  const double keys[] = {-0.0, 0.0,  std::numeric_limits<double>::quiet_NaN(),
                         1.0,  -1.0, -std::numeric_limits<double>::infinity()};
  std::mt19937 rng(5);
  for (int n : Lengths(2, 20, {})) {
    for (int round = 0; round < 2000; ++round) {
      std::vector<double> plain(n);
      std::vector<IdT<double> > keyed(n);
      for (int p = 0; p < n; ++p) {
        plain[p] = keys[rng() % std::size(keys)];
        keyed[p] = {p, plain[p]};
      }
      SortRange(plain.data(), 0, n - 1);
      SortRange(keyed.data(), 0, n - 1);
      for (int p = 0; p < n; ++p) {
        ASSERT_EQ(std::bit_cast<uint64_t>(plain[p]), std::bit_cast<uint64_t>(keyed[p].value)) << n;
      }
    }
  }
}

// Smoothsort tests key(x) >= key(y) on float64 keys, false with a NaN, where a general order
// reads !(x < y): the NaN moves right, unlike in the network.
TEST(SmoothSort, FloatKeysUseThePlainComparisons) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double pair[] = {nan, 1.0};
  SmoothSort(pair, 0, 1);
  EXPECT_EQ(pair[0], 1.0);
  EXPECT_TRUE(std::isnan(pair[1]));
  double net[] = {nan, 1.0};
  SortRange(net, 0, 1);
  EXPECT_TRUE(std::isnan(net[0]));

  std::mt19937 rng(3);
  std::vector<IdT<double> > items;
  for (int p = 0; p < 500; ++p) {
    items.push_back({p, p % 17 == 0 ? nan : double(int(rng() % 50) - 25) * (p % 2 ? 1 : -1)});
  }
  const std::vector<IdT<double> > before = items;
  SortRange(items.data(), 0, 499);
  std::vector<int> seen(500, 0);
  for (const IdT<double>& e : items) {
    ASSERT_GE(e.id, 0);
    ASSERT_LT(e.id, 500);
    ++seen[e.id];
    if (std::isnan(before[e.id].value)) {
      EXPECT_TRUE(std::isnan(e.value));
    } else {
      EXPECT_EQ(e.value, before[e.id].value);
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 500);
}

}  // namespace
