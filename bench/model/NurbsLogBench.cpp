// The model dump of the scene log against plain formatting in the same run.
//
// A model of n points (every other one with a UV entry) and n triangles
// over them is dumped by DumpNurbsLog into a counting backend (each line is
// one append: the Windows file backend opens and closes the file there),
// against Snprintf of the same lines, with the same formats, into one
// std::string. Both must give the same bytes (checked before timing);
// time per line stays flat, and both report it over the same line count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

#include "base/DynamicString.h"
#include "element/Nurbs.h"
#include "element/NurbsLog.h"
#include "element/Triangle.h"
#include "system/LogFile.h"

namespace {

std::unique_ptr<Nurbs> Model(std::int32_t n) {
  auto m = std::make_unique<Nurbs>();
  for (std::int32_t i = 0; i < n; ++i) {
    Pnt<double> p = Pnt<double>::New(i * 0.25, i * 0.5, -i * 0.125);
    if (i % 2 == 0) {
      p.firstUv = m->points.uvs.GetCount();
      p.uvCount = 1;
      m->points.uvs.Add(PntUv<double>{0, i * 0.01, i * 0.02});
    }
    m->points.points.Add(p);
  }
  for (std::int32_t e = 0; e < n; ++e) {
    auto* t = new Triangle(m.get());
    for (int k = 0; k < 3; ++k) t->pnt[k].index = (e + k) % n;
    m->elements.Append(t);
  }
  return m;
}

std::uint64_t bytes = 0;
std::uint64_t lines = 0;
bool CountEmpty(const char*) {
  return true;
}
bool CountAppend(const char*, const char*, std::size_t count) {
  bytes += count;
  ++lines;
  return true;
}
void CountOpen(const char*) {}
constexpr LogBackend kCounting{CountEmpty, CountAppend, CountOpen};

std::string recorded;
bool RecordAppend(const char*, const char* text, std::size_t count) {
  recorded.append(text, count);
  return true;
}
constexpr LogBackend kRecording{CountEmpty, RecordAppend, CountOpen};

// The dump's text, as the backend receives it.
std::string DumpText(const Nurbs& m) {
  recorded.clear();
  const LogBackend* before = SetLogBackend(&kRecording);
  DumpNurbsLog(m, "bench");
  SetLogBackend(before);
  return recorded;
}

// Every line ends in "\n".
double LineCount(const std::string& text) {
  return static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}

void PerLine(benchmark::State& state, double lines) {
  state.counters["lines"] = lines;
  state.counters["per_line"] = benchmark::Counter(
      lines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Line(std::string& out, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = VSnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  out.append(buffer, static_cast<std::size_t>(n));
  out += '\n';
}

// The same lines as DumpNurbsLog writes for the model above.
void PlainDump(const Nurbs& m, std::string& out) {
  const std::string eq(71, '='), dash54(54, '-'), dash70(70, '-');
  auto header = [&](const char* title) {
    out += "\n" + eq + "\n" + title + "\n" + eq + "\n\n";
  };
  header("    Points Points Points Points Points Points Points Points Points     ");
  for (std::int32_t i = 0; i < m.points.points.GetCount(); ++i) {
    const Pnt<double>& p = m.points.points[i];
    Line(out, "Pnt %d pos[%.2f, %.2f, %.2f]", i, p.x, p.y, p.z);
    if (p.firstUv >= 0 && p.uvCount > 0) Line(out, "Pnt %d\tcuv %d(%d)", i, p.firstUv, p.uvCount);
  }
  out += dash54 + "\n";
  for (std::int32_t j = 0; j < m.points.uvs.GetCount(); ++j) {
    const PntUv<double>& uv = m.points.uvs[j];
    Line(out, "Uv %d\t- MapI %d [%.2f, %.2f]", j, uv.map, uv.u, uv.v);
  }
  header("    Elements Elements Elements Elements Elements Elements Elements     ");
  for (std::int32_t j = 0; j < m.elements.GetCount(); ++j) {
    const auto& t = static_cast<const Triangle&>(*m.elements[j]);
    out += dash70 + "\n";
    Line(out, "Tri %d\tpnt[%d, %d, %d]\tMat:%d", j, t.pnt[0].index, t.pnt[1].index, t.pnt[2].index,
         t.matI);
    out += "\n";
  }
  header("    UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps UV Maps    ");
  header("      Materials Materials Materials Materials Materials Materials      ");
}

void BM_DumpNurbsLog(benchmark::State& state) {
  const auto m = Model(static_cast<std::int32_t>(state.range(0)));
  std::string plain;
  PlainDump(*m, plain);
  if (DumpText(*m) != plain) {
    state.SkipWithError("the dump and the plain lines differ");
    return;
  }
  const LogBackend* before = SetLogBackend(&kCounting);
  for (auto _ : state) {
    lines = 0;
    DumpNurbsLog(*m, "bench");
    benchmark::DoNotOptimize(bytes);
  }
  SetLogBackend(before);
  if (static_cast<double>(lines) != LineCount(plain))
    state.SkipWithError("the dump wrote another number of lines");
  PerLine(state, LineCount(plain));
}
BENCHMARK(BM_DumpNurbsLog)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlainSnprintf(benchmark::State& state) {
  const auto m = Model(static_cast<std::int32_t>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    out.clear();
    PlainDump(*m, out);
    benchmark::DoNotOptimize(out.data());
  }
  PerLine(state, LineCount(out));
}
BENCHMARK(BM_PlainSnprintf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
