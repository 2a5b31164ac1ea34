// The model stream and the incidence build against plain code in the same
// run.
//
// Stream: a shared point grid with UV entries of one map on half the points,
// 70 % triangles over its cells and 30 % cubic curves of three segments, and
// three material names. Nurbs::Write and Nurbs::Read against the same field
// values appended to a std::vector with no framing and read back with
// memcpy; the plain bytes must equal the model stream. The cache read adds
// the load's fix-ups.
//
// Incidence: Nurbs::BuildPointTopology on the 10^5-element mesh against a
// counting sort of the same (point, position) pairs into std::vectors; both
// must give the same entries. Repeated builds must not allocate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../../tests/element/CurveFixture.h"
#include "../../tests/element/TriangleFixture.h"
#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "element/Nurbs.h"
#include "model/NurbsCache.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The grid is the smallest one whose cells, at two elements each, can hold the requested count:
// 1000 elements give side 24, as 22 * 22 * 2 = 968 is too few and 23 * 23 * 2 = 1058 is enough.
// Nothing here is random, so every benchmark called with the same count works on the same model.
std::unique_ptr<Nurbs> Mesh(std::int32_t elements) {
  std::int32_t side = 2;
  while ((side - 1) * (side - 1) * 2 < elements) ++side;
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t i = 0; i < side * side; ++i) {
    Pnt<double> p = Pnt<double>::New(i % side, i / side, (i * 7) % 5 * 0.1);
    if (i % 2 == 0) {
      // The entry's index is the count before Add, so this line has to come first. Even points
      // alone get an entry, which gives point 4 the entry 2; odd points keep what New set.
      p.firstUv = m->points.uvs.GetCount();
      p.uvCount = 1;
      m->points.uvs.Add(PntUv<double>{0, (i % side) * 0.01, (i / side) * 0.01});
    }
    m->points.points.Add(p);
  }
  const Nurbs& c = *m;
  for (std::int32_t e = 0; e < elements; ++e) {
    // Elements 2k and 2k + 1 share cell k. The loop above made 2 * cells >= elements, so e / 2
    // stays below the cell count.
    const std::int32_t cell = e / 2 % ((side - 1) * (side - 1));
    // Lower corner of the cell as a point index, from its row and column among side - 1 cells per
    // row. With side 24, cell 25 is row 1, column 2, so a = 26. The column is at most side - 2 and
    // the row too, which keeps a + 1, a + side and a + side + 1 on the grid.
    const std::int32_t a = cell / (side - 1) * side + cell % (side - 1);
    Element* made = nullptr;
    if (e % 10 < 7) {
      made = e % 2 == 0 ? trifix::Tri(*m, a, a + 1, a + side).release()
                        : trifix::Tri(*m, a + 1, a + side + 1, a + side).release();
    } else {
      // Three rows further on, wrapped by whole rows, so b keeps the column of a. With side 24, a
      // = 528 gives 600 % 576 = 24. The three segments then chain by shared points: a to a + side,
      // back to a, then on to a + side + 1.
      const std::int32_t b = (a + 3 * side) % (side * side);
      made = curvefix::Curve(*m,
                             {curvefix::Cubic(c, a, a + 1, a + side + 1, a + side),
                              curvefix::Cubic(c, a + side, b, b + 1 < side * side ? b + 1 : b, a),
                              curvefix::Cubic(c, a, a + side, a + 1, a + side + 1)},
                             false)
                 .release();
    }
    // Cycles through the indices 0 to 2, one for each of the three names appended below.
    made->matI = e % 3;
    m->elements.Append(made);
  }
  for (const char* name : {"steel", "glass", "wood"}) {
    auto* s = new DynamicString<char>;
    s->Set(name);
    m->materialNames.Append(s);
  }
  return m;
}

// Writes the model into a memory block and copies the block out through a reader, so that the
// result can be compared with a plain vector. The vector is sized from the block after the write,
// when its size is known.
Bytes Stream(const Nurbs& m) {
  MemBlock block(1 << 16);
  MemWriter w(&block);
  m.Write(w);
  Bytes out(block.GetSize());
  MemReader r(&block);
  r.Read(out.data(), out.size());
  return out;
}

// The plain form: the same values in std::vectors.
struct PlainRef {
  std::int32_t index, uvFirst, uvCount;
};
struct PlainSeg {
  std::vector<PlainRef> refs;
  std::int32_t degree;
  std::vector<double> knots;
};
struct PlainElem {
  std::int32_t type, matI, attr;
  std::vector<PlainRef> corners;  // triangles
  std::vector<PlainSeg> segs;     // curves
};
struct PlainPoint {
  double x, y, z;
  std::int32_t firstUv, uvCount;
};
struct PlainUv {
  double u, v;
  std::int32_t map;
};
struct Plain {
  std::vector<PlainPoint> points;
  std::vector<PlainUv> uvs;
  std::vector<PlainElem> elems;
  std::vector<std::vector<char>> materials;
};

// Copies the values out of the model in the order the stream holds them, so PlainWrite needs no
// access to the model and its timing covers the appending alone.
Plain ToPlain(const Nurbs& m) {
  Plain p;
  for (const Pnt<double>& q : m.points.points)
    p.points.push_back({q.x, q.y, q.z, q.firstUv, q.uvCount});
  for (const PntUv<double>& u : m.points.uvs) p.uvs.push_back({u.u, u.v, u.map});
  for (const Element* e : m.elements) {
    PlainElem pe{e->GetTypeId(), e->matI, e->attr, {}, {}};
    if (pe.type == kTypeTriangle) {
      for (std::int32_t k = 0; k < 3; ++k) {
        const PRef<double>* r = e->GetPointRef(PntTopo{-1, 0, k, 0, -1});
        pe.corners.push_back({r->index, r->uvFirst, r->uvCount});
      }
    } else {
      // The casts are unchecked. They hold because Mesh makes nothing but triangles and curves of
      // cubic segments; another element type in Mesh needs its own branch here, in PlainWrite and
      // in PlainRead.
      for (const Seg3<double>* s : static_cast<const NurbsCurve*>(e)->segments) {
        const auto* b = static_cast<const BSeg3<double>*>(s);
        PlainSeg ps{{}, b->knots.degree, {b->knots.begin(), b->knots.end()}};
        for (const PntPos<double>& r : b->points)
          ps.refs.push_back({r.index, r.uvFirst, r.uvCount});
        pe.segs.push_back(ps);
      }
    }
    p.elems.push_back(pe);
  }
  for (const DynamicString<char>* s : m.materialNames)
    p.materials.emplace_back(s->GetText(), s->GetText() + std::strlen(s->GetText()));
  return p;
}

// Appends the object's bytes as they lie in memory, so V has to be a plain number. Structs go
// field by field, because padding would get into the stream: the fields of a PlainUv take 20
// bytes, while the struct is usually 24 bytes long.
template <class V>
void Put(Bytes& out, const V& v) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
  out.insert(out.end(), b, b + sizeof v);
}
void PutRefs(Bytes& out, const std::vector<PlainRef>& refs) {
  for (const PlainRef& r : refs) {
    Put(out, r.index);
    Put(out, r.uvFirst);
    Put(out, r.uvCount);
  }
}

// Every list is preceded by its 32-bit count, except the corners of a triangle, which are always
// three. The order of the Put calls is the format: PlainRead has to follow it step by step, and
// SameBytes compares it with Nurbs::Write.
void PlainWrite(Bytes& out, const Plain& p) {
  out.clear();
  Put(out, static_cast<std::int32_t>(p.points.size()));
  for (const PlainPoint& q : p.points) {
    Put(out, q.x);
    Put(out, q.y);
    Put(out, q.z);
    Put(out, q.firstUv);
    Put(out, q.uvCount);
  }
  Put(out, static_cast<std::int32_t>(p.uvs.size()));
  for (const PlainUv& u : p.uvs) {
    Put(out, u.u);
    Put(out, u.v);
    Put(out, u.map);
  }
  Put(out, static_cast<std::int32_t>(p.elems.size()));
  for (const PlainElem& e : p.elems) {
    Put(out, e.type);
    Put(out, e.matI);
    Put(out, e.attr);
    if (e.type == kTypeTriangle) {
      PutRefs(out, e.corners);
      continue;
    }
    Put(out, static_cast<std::int32_t>(e.segs.size()));
    for (const PlainSeg& s : e.segs) {
      Put(out, std::int32_t{1});
      Put(out, static_cast<std::int32_t>(s.refs.size()));
      PutRefs(out, s.refs);
      Put(out, s.degree);
      Put(out, static_cast<std::int32_t>(s.knots.size()));
      for (double k : s.knots) Put(out, k);
    }
  }
  Put(out, std::int32_t{0});
  Put(out, static_cast<std::int32_t>(p.materials.size()));
  for (const std::vector<char>& name : p.materials) {
    out.push_back(1);
    Put(out, static_cast<std::int32_t>(name.size()));
    // Each character takes 16 bits. Going through signed char extends the sign the same way
    // whether plain char is signed or not: byte 0xE9 becomes -23. "steel" takes 1 + 4 + 5 * 2 = 15
    // bytes in all.
    for (char c : name) Put(out, static_cast<std::int16_t>(static_cast<signed char>(c)));
  }
}

// Reads values one after another and moves on by their size. It knows no end, so the input must be
// a complete stream in PlainWrite's order. The copy by memcpy matters because values are not
// aligned: the first coordinate follows a 4-byte count.
struct Cursor {
  const std::uint8_t* at;
  template <class V>
  V Get() {
    V v;
    std::memcpy(&v, at, sizeof v);
    at += sizeof v;
    return v;
  }
  void Refs(std::vector<PlainRef>& refs, std::int32_t n) {
    refs.resize(n);
    // A braced list is evaluated from left to right, which function arguments are not, so the
    // three reads match the order in PutRefs.
    for (PlainRef& r : refs) r = {Get<std::int32_t>(), Get<std::int32_t>(), Get<std::int32_t>()};
  }
};

void PlainRead(Plain& p, const Bytes& in) {
  Cursor c{in.data()};
  p.points.resize(c.Get<std::int32_t>());
  for (PlainPoint& q : p.points)
    q = {c.Get<double>(), c.Get<double>(), c.Get<double>(), c.Get<std::int32_t>(),
         c.Get<std::int32_t>()};
  p.uvs.resize(c.Get<std::int32_t>());
  for (PlainUv& u : p.uvs) u = {c.Get<double>(), c.Get<double>(), c.Get<std::int32_t>()};
  p.elems.resize(c.Get<std::int32_t>());
  for (PlainElem& e : p.elems) {
    e.type = c.Get<std::int32_t>();
    e.matI = c.Get<std::int32_t>();
    e.attr = c.Get<std::int32_t>();
    if (e.type == kTypeTriangle) {
      c.Refs(e.corners, 3);
      continue;
    }
    e.segs.resize(c.Get<std::int32_t>());
    for (PlainSeg& s : e.segs) {
      // The value is not used, but it has to be read to bring the cursor to the point count. The
      // same goes for the two other bare Get calls below.
      c.Get<std::int32_t>();
      c.Refs(s.refs, c.Get<std::int32_t>());
      s.degree = c.Get<std::int32_t>();
      s.knots.resize(c.Get<std::int32_t>());
      for (double& k : s.knots) k = c.Get<double>();
    }
  }
  c.Get<std::int32_t>();
  p.materials.resize(c.Get<std::int32_t>());
  for (std::vector<char>& name : p.materials) {
    c.Get<std::uint8_t>();
    name.resize(c.Get<std::int32_t>());
    for (char& ch : name) ch = static_cast<char>(c.Get<std::int16_t>());
  }
}

// Bytes and elements are per iteration. The first two rates need the totals, hence the
// multiplication; the counter's flag makes the library scale by the iterations itself.
void Report(benchmark::State& state, std::size_t bytes, std::int32_t elements) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(state.iterations() * elements);
  state.counters["elements/s"] = benchmark::Counter(static_cast<double>(elements),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// The plain bytes are the model stream, or the run is refused.
bool SameBytes(benchmark::State& state, const Nurbs& m, Bytes& stream) {
  stream = Stream(m);
  Bytes plain;
  PlainWrite(plain, ToPlain(m));
  if (plain != stream) {
    state.SkipWithError("plain bytes differ from the model stream");
    return false;
  }
  return true;
}

void ModelWrite(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto m = Mesh(n);
  Bytes stream;
  if (!SameBytes(state, *m, stream)) return;
  for (auto _ : state) {
    // A new block for each iteration, so getting and freeing its memory is timed, as it is for the
    // vector in PlainWriteBaseline.
    MemBlock block(1 << 16);
    MemWriter w(&block);
    benchmark::DoNotOptimize(m->Write(w));
  }
  Report(state, stream.size(), n);
}

void PlainWriteBaseline(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto m = Mesh(n);
  Bytes stream;
  if (!SameBytes(state, *m, stream)) return;
  const Plain p = ToPlain(*m);
  for (auto _ : state) {
    Bytes out;
    PlainWrite(out, p);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, stream.size(), n);
}

void ModelRead(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const bool cache = state.range(1) != 0;
  auto m = Mesh(n);
  Bytes stream;
  if (!SameBytes(state, *m, stream)) return;
  // The block is filled once, outside the timing. Each iteration puts a new reader on it and reads
  // into a new object, whose construction and destruction are therefore part of the time.
  MemBlock block(1 << 16);
  MemWriter w(&block);
  m->Write(w);
  if (cache) {
    // An empty tail after the model: no selections, no parameters.
    const std::int32_t zeros[4] = {0, 0, 0, 0};
    w.Write(zeros, sizeof zeros);
  }
  for (auto _ : state) {
    MemReader r(&block);
    if (cache) {
      NurbsCache c;
      if (!c.Read(r, 2027)) state.SkipWithError("cache read failed");
    } else {
      Nurbs back;
      if (!back.Read(r, 2027)) state.SkipWithError("read failed");
    }
  }
  Report(state, stream.size(), n);
}

void PlainReadBaseline(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto m = Mesh(n);
  Bytes stream;
  if (!SameBytes(state, *m, stream)) return;
  for (auto _ : state) {
    // A new object each time, as in ModelRead. Reusing it would keep the capacity of its vectors
    // and hide the allocations.
    Plain p;
    PlainRead(p, stream);
    benchmark::DoNotOptimize(p.elems.data());
  }
  Report(state, stream.size(), n);
}

// The (element, position, point) walk of the incidence build, as plain
// triples in walk order.
struct Pair {
  std::int32_t point, elem, edge, pos;
};
// Starts each element at the position a fresh PntTopo stands for and steps until NextBoundaryPoint
// reports no further one. It reads the elements only, so it works before the incidence table is
// built.
std::vector<Pair> Walk(const Nurbs& m) {
  std::vector<Pair> out;
  for (std::int32_t i = 0; i < m.elements.GetCount(); ++i) {
    const Element* e = m.elements[i];
    PntTopo at;
    at.elemI = i;
    do out.push_back({e->GetPointIndex(at), i, at.edgI, at.pntI});
    while (e->NextBoundaryPoint(at));
  }
  return out;
}

// Counts go one place up, so the running sum turns first[p] into the start of point p, and
// first[points] into the total. For the points 2, 0, 2 out of 3 the counts 0, 1, 0, 2 become 0, 1,
// 1, 3: point 0 has slot 0, point 1 none, point 2 slots 1 and 2. Every point index must lie in 0
// to points - 1.
void CountingSort(const std::vector<Pair>& pairs, std::int32_t points,
                  std::vector<std::int32_t>& first, std::vector<Pair>& out) {
  first.assign(points + 1, 0);
  for (const Pair& p : pairs) ++first[p.point + 1];
  for (std::int32_t i = 0; i < points; ++i) first[i + 1] += first[i];
  out.resize(pairs.size());
  // A copy, because placing an entry advances its point's slot while first has to keep the starts.
  // Entries of one point stay in walk order, which SameIncidence relies on.
  std::vector<std::int32_t> fill(first.begin(), first.end() - 1);
  for (const Pair& p : pairs) out[fill[p.point]++] = p;
}

// Compares entry by entry, so the order within a point counts too. The length check comes first
// and keeps the index below in range.
bool SameIncidence(const Nurbs& m, const std::vector<Pair>& sorted) {
  if (static_cast<std::size_t>(m.points.topo.GetCount()) != sorted.size()) return false;
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const PntTopo& t = m.points.topo[static_cast<std::int32_t>(k)];
    if (t.auxI != sorted[k].point || t.elemI != sorted[k].elem || t.edgI != sorted[k].edge ||
        t.pntI != sorted[k].pos)
      return false;
  }
  return true;
}

void BuildPointTopology(benchmark::State& state) {
  auto m = Mesh(static_cast<std::int32_t>(state.range(0)));
  std::vector<std::int32_t> first;
  std::vector<Pair> sorted;
  CountingSort(Walk(*m), m->points.GetCount(), first, sorted);
  // This untimed build provides the table for the check and lets the model acquire its storage
  // before the allocation counters are read, so that allocs/iter shows repeated builds only.
  m->BuildPointTopology();
  if (!SameIncidence(*m, sorted)) {
    state.SkipWithError("incidence differs from the counting sort");
    return;
  }
  const std::int64_t news = OperatorNewCalls();
  const std::uint64_t mallocs = AllocCalls();
  for (auto _ : state) m->BuildPointTopology();
  state.counters["allocs/iter"] =
      static_cast<double>(AllocCalls() - mallocs + (OperatorNewCalls() - news)) /
      static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * m->points.topo.GetCount());
}

void CountingSortBaseline(benchmark::State& state) {
  auto m = Mesh(static_cast<std::int32_t>(state.range(0)));
  // Both vectors outlive the iterations and keep their capacity; only the list from Walk and the
  // fill copy are allocated anew each time.
  std::vector<std::int32_t> first;
  std::vector<Pair> sorted;
  for (auto _ : state) {
    // The walk is part of the work, as it is of the build.
    CountingSort(Walk(*m), m->points.GetCount(), first, sorted);
    benchmark::DoNotOptimize(sorted.data());
  }
  // The check comes after the timing here and uses the result of the last iteration.
  m->BuildPointTopology();
  if (!SameIncidence(*m, sorted)) state.SkipWithError("incidence differs from the counting sort");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sorted.size()));
}

}  // namespace

BENCHMARK(ModelWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Six runs: each size once as a bare model read and once through NurbsCache.
BENCHMARK(ModelRead)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"elements", "cache"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildPointTopology)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CountingSortBaseline)->Arg(100000)->Unit(benchmark::kMillisecond);
