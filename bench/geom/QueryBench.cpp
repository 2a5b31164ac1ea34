// Tree-driven queries against plain loops in the same run: curve/curve
// intersection (3D and planar) through the two range trees against every
// pair of ranges,
// and the nearest point over many segments through one sphere tree against
// a scan of all segments. Each pair is checked to find the same before it is
// timed; a difference is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "../system/AllocCounter.h"
#include "base/SMBuff.h"
#include "geom/BSeg3.h"
#include "geom/BSplineSegment2D.h"
#include "geom/LSeg3.h"
#include "geom/NSeg3.h"
#include "geom/SegCutEdg.h"
#include "geom/SegRefine.h"

namespace {

using SegPtr = std::unique_ptr<Seg3<double>>;
constexpr double kTol = 1e-7;

// --- curve/curve intersection

// A degree-3 zigzag of n control points, shifted by `shift` in x; as NSeg3
// with weights alternating 1 and 0.5 when rational.
SegPtr Zigzag(int n, double shift, bool rational) {
  auto b = std::make_unique<BSeg3<double>>();
  b->SetPointCount(n);
  for (int i = 0; i < n; ++i) b->points[i].SetFree({i + shift, i % 2 == 0 ? -1.0 : 1.0, 0});
  b->knots.Init(3, false, n);
  b->UpdateBounds();
  if (!rational) return b;
  SegPtr r(Seg3<double>::CopyAsKind(*b, 2, 0));
  for (int i = 0; i < n; ++i) r->SetPointWeight(i, i % 2 == 0 ? 1.0 : 0.5);
  r->UpdateBounds();
  return r;
}

// The planar zigzag, non-rational.
std::unique_ptr<Seg2<double>> Zigzag2D(int n, double shift) {
  auto b = std::make_unique<BSplineSegment2D<double>>();
  b->points.SetCount(n);
  for (int i = 0; i < n; ++i) b->points[i] = PntP2<double>(i + shift, i % 2 == 0 ? -1.0 : 1.0);
  b->knots.Init(3, false, n);
  b->UpdateBounds();
  return b;
}

// Two zigzags half a step apart, 3D (V = Vec3) or planar (V = Vec2).
template <class V>
struct ZigzagPair {
  using Seg = typename CutSpace<V>::Seg;
  std::unique_ptr<Seg> a, b;
  ZigzagPair(int n, bool rational) {
    if constexpr (CutSpace<V>::kDim == 3) {
      a = Zigzag(n, 0, rational);
      b = Zigzag(n, 0.5, rational);
    } else {
      a = Zigzag2D(n, 0);
      b = Zigzag2D(n, 0.5);
    }
  }
};

template <class V>
int TreeCrossings(const ZigzagPair<V>& z) {
  SegCutEdg<double, V> ea(z.a.get()), eb(z.b.get());
  NewPntCnt counter;
  IntSegApprox<double, V> strategy(kTol);
  return SegCutEdg<double, V>::IntersectPair(strategy, counter, nullptr, ea, eb);
}

// The same per-candidate work over every pair of ranges, without a tree
// walk; meeting points counted once, as the tree-driven driver does.
template <class V>
int LoopCrossings(const ZigzagPair<V>& z, std::vector<V>& found) {
  using Edge = SegCutEdg<double, V>;
  using Foot = CurFootPnt<double, V>;
  const auto* ta = z.a->GetSegBB();
  const auto* tb = z.b->GetSegBB();
  IntSegApprox<double, V> strategy(kTol);
  found.clear();
  for (int i = 0; i < ta->ranges.GetCount(); ++i) {
    for (int j = 0; j < tb->ranges.GetCount(); ++j) {
      StartBoxes<double> boxes;
      if (!Edge::RangeCandidates(strategy, boxes, &ta->ranges[i], &tb->ranges[j], *z.a, *z.b))
        continue;
      for (int k = 0; k < boxes.count; ++k) {
        Foot pa = Foot::Fresh();
        Foot pb = pa;
        if (!SegRefine<double, V>::RefinePair(strategy.point, pa, z.a.get(), &ta->ranges[i],
                                              boxes.box[k], pb, z.b.get(), &tb->ranges[j],
                                              boxes.box[k] + 2, strategy))
          continue;
        if (Length2(pa.point - pb.point) > strategy.tol2) continue;
        const V m = (pa.point + pb.point) / 2.0;
        bool again = false;
        for (const V& f : found) again = again || Length2(f - m) <= strategy.tol2;
        if (!again) found.push_back(m);
      }
    }
  }
  return static_cast<int>(found.size());
}

// The crossings both find, compared once per size and kind.
template <class V>
void CheckCrossings(benchmark::State& state, const ZigzagPair<V>& z) {
  static std::map<std::pair<int, bool>, std::pair<int, int>> checked;
  const std::pair<int, bool> key{z.a->GetPointCount(), z.a->IsRational()};
  auto it = checked.find(key);
  if (it == checked.end()) {
    std::vector<V> found;
    it = checked.emplace(key, std::make_pair(TreeCrossings(z), LoopCrossings(z, found))).first;
  }
  state.counters["crossings"] = it->second.first;
  state.counters["difference"] = it->second.first - it->second.second;
}

// args: control points, rational, cold trees (released every iteration).
template <class V>
void IntersectTree(benchmark::State& state) {
  ZigzagPair<V> z(static_cast<int>(state.range(0)), state.range(1) != 0);
  const bool cold = state.range(2) != 0;
  CheckCrossings(state, z);
  z.a->GetSegBB();
  z.b->GetSegBB();
  int crossings = 0;
  for (auto _ : state) {
    if (cold) {
      z.a->UpdateBounds();
      z.b->UpdateBounds();
    }
    crossings = TreeCrossings(z);
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["per crossing"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * crossings,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Building one segment's range tree: per range, time and heap calls. The
// box update that releases the tree is timed with it.
void RangeTreeBuild(benchmark::State& state) {
  ZigzagPair<Vec3<double>> z(static_cast<int>(state.range(0)), state.range(1) != 0);
  const int ranges = z.a->GetSegBB()->ranges.GetCount();
  const std::uint64_t before = AllocCalls();
  for (auto _ : state) {
    z.a->UpdateBounds();
    benchmark::DoNotOptimize(z.a->GetSegBB());
  }
  const double built = static_cast<double>(state.iterations()) * ranges;
  state.counters["ranges"] = ranges;
  state.counters["heap calls/range"] = static_cast<double>(AllocCalls() - before) / built;
  state.counters["per range"] =
      benchmark::Counter(built, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class V>
void IntersectLoops(benchmark::State& state) {
  ZigzagPair<V> z(static_cast<int>(state.range(0)), state.range(1) != 0);
  CheckCrossings(state, z);
  std::vector<V> found;
  int crossings = 0;
  for (auto _ : state) {
    crossings = LoopCrossings(z, found);
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["per crossing"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * crossings,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// --- nearest point over many segments

constexpr int kQueries = 1000;
constexpr double kMaxDist = 3;

struct Scene {
  std::vector<SegPtr> segs;
  BBtree<double> root;
  std::vector<Vec3<double>> queries;

  explicit Scene(int n) {
    std::mt19937 rng(4321);
    const double side = std::cbrt(static_cast<double>(n)) * 4;
    std::uniform_real_distribution<double> at(0, side), off(-1, 1);
    for (int i = 0; i < n; ++i) {
      const Vec3<double> o{at(rng), at(rng), at(rng)};
      auto p = [&] { return o + Vec3<double>{off(rng), off(rng), off(rng)}; };
      if (i % 3 == 0) {
        segs.push_back(std::make_unique<LSeg3<double>>(p(), p()));
        continue;
      }
      auto b = std::make_unique<BSeg3<double>>();
      b->SetPointCount(4);
      for (int k = 0; k < 4; ++k) b->points[k].SetFree(p());
      b->knots.Init(3, false, 4);
      b->UpdateBounds();
      if (i % 3 == 1) {
        segs.push_back(std::move(b));
        continue;
      }
      SegPtr r(Seg3<double>::CopyAsKind(*b, 2, 0));
      r->SetPointWeight(1, 0.5);
      r->UpdateBounds();
      segs.push_back(std::move(r));
    }
    for (const SegPtr& s : segs) s->bubble.SetFromBox(s->box, 6);
    // Segments in Morton order of their centres, so that the split by index
    // halves space, as the ranges along a curve do.
    std::vector<std::pair<std::uint64_t, int>> keyed;
    for (int i = 0; i < n; ++i) keyed.push_back({Morton(segs[i]->bubble.centre, side), i});
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> order;
    for (const auto& k : keyed) order.push_back(k.second);
    Build(root, order, 0, n - 1);
    for (int q = 0; q < kQueries; ++q) queries.push_back({at(rng), at(rng), at(rng)});
  }

  static std::uint64_t Morton(const Vec3<double>& c, double side) {
    std::uint64_t code = 0;
    for (int axis = 0; axis < 3; ++axis) {
      double f = c[axis] / side;
      f = f < 0 ? 0 : (f > 1 ? 1 : f);
      const auto q = static_cast<std::uint64_t>(f * 1023);
      for (int bit = 0; bit < 10; ++bit) code |= ((q >> bit) & 1u) << (3 * bit + axis);
    }
    return code;
  }

  // The balanced split of the range trees: halves by index, each node's
  // sphere around its children's.
  const Bubble3<double>& Build(BBtree<double>& node, const std::vector<int>& order, int first,
                               int last) {
    if (first == last) {
      node.index = order[first];
      node.bubble = segs[order[first]]->bubble;
      node.box = segs[order[first]]->box;
      return node.bubble;
    }
    const int mid = (first + last) / 2;
    auto* left = new BBtree<double>();
    auto* right = new BBtree<double>();
    node.children.Append(left);
    node.children.Append(right);
    node.bubble = Build(*left, order, first, mid);
    Bubble3<double>::Enclose(node.bubble, Build(*right, order, mid + 1, last));
    node.box = left->box;
    node.box.Add(right->box.min);
    node.box.Add(right->box.max);
    return node.bubble;
  }

  // A foot on the segment itself (a line's foot may lie beyond its ends).
  static void Closer(const Seg3<double>& seg, const Vec3<double>& q, double& best) {
    Seg3<double>::Foot foot = Seg3<double>::Foot::Fresh();
    if (seg.FootPoint(foot, q, kMaxDist, 1e-9) && foot.dist < best &&
        foot.param >= seg.StartParam() && foot.param <= seg.EndParam())
      best = foot.dist;
  }

  double TreeNearest(const Vec3<double>& q, DynamicArray<IdT<double>>& leaves) const {
    VecApprox<double, Vec3<double>> strategy(q, kMaxDist);
    leaves.Clear();
    strategy.CollectLeaves(leaves, root);
    double best = kMaxDist;
    for (const IdT<double>& leaf : leaves) Closer(*segs[leaf.id], q, best);
    return best;
  }

  double ScanNearest(const Vec3<double>& q) const {
    double best = kMaxDist;
    for (const SegPtr& s : segs) Closer(*s, q, best);
    return best;
  }
};

// Scenes and their check are made once per size: the benchmark library
// calls a benchmark more than once.
struct CheckedScene {
  std::unique_ptr<Scene> scene;
  int differ = 0;
};

const CheckedScene& GetScene(int n) {
  static std::map<int, CheckedScene> scenes;
  CheckedScene& c = scenes[n];
  if (c.scene == nullptr) {
    c.scene = std::make_unique<Scene>(n);
    DynamicArray<IdT<double>> leaves;
    for (const Vec3<double>& q : c.scene->queries)
      c.differ +=
          std::fabs(c.scene->TreeNearest(q, leaves) - c.scene->ScanNearest(q)) > 1e-9 ? 1 : 0;
  }
  return c;
}

// One query per iteration, cycling through the fixed queries.
void NearestTree(benchmark::State& state) {
  const CheckedScene& checked = GetScene(static_cast<int>(state.range(0)));
  const Scene& scene = *checked.scene;
  state.counters["differing queries"] = checked.differ;
  DynamicArray<IdT<double>> leaves;
  std::size_t q = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.TreeNearest(scene.queries[q], leaves));
    q = (q + 1) % scene.queries.size();
  }
}

void NearestScan(benchmark::State& state) {
  const CheckedScene& checked = GetScene(static_cast<int>(state.range(0)));
  const Scene& scene = *checked.scene;
  state.counters["differing queries"] = checked.differ;
  std::size_t q = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.ScanNearest(scene.queries[q]));
    q = (q + 1) % scene.queries.size();
  }
}

}  // namespace

BENCHMARK_TEMPLATE(IntersectTree, Vec3<double>)->ArgsProduct({{16, 64, 256}, {0, 1}, {0, 1}});
BENCHMARK(RangeTreeBuild)->ArgsProduct({{16, 64, 256}, {0, 1}});
BENCHMARK_TEMPLATE(IntersectLoops, Vec3<double>)->ArgsProduct({{16, 64, 256}, {0, 1}});
// Planar zigzags: the same pair search on the planar trees and hulls.
BENCHMARK_TEMPLATE(IntersectTree, Vec2<double>)->ArgsProduct({{16, 64, 256}, {0}, {0, 1}});
BENCHMARK_TEMPLATE(IntersectLoops, Vec2<double>)->ArgsProduct({{16, 64, 256}, {0}});
BENCHMARK(NearestTree)->Arg(1024)->Arg(4096)->Arg(16384);
BENCHMARK(NearestScan)->Arg(1024)->Arg(4096)->Arg(16384);
