// The house: the default scenario (host/scenarios/default.scn, whatever it
// holds) run in process by the headless host's scenario runner, with the
// product linked in and the host's call log off; the drawing record keeps
// each view's last pass only, the least the scenario's pictures need. Each
// run works in a fresh copy of the scenario folder, so the files it writes
// go there, and starts a host of its own (the stand-in serves one at a
// time, hence a program of its own).
// - HouseSettling (one run): the scenario in pieces of whole lines (a
//   gesture from down to up, answers and injected failures with the line
//   after them). Counters: the most settling passes one evaluation took
//   ("most passes", at "most at line"), every piece's deepest evaluation
//   ("line N", lines without one left out), the total passes and
//   evaluations. A count near the host's cap of 16 is a finding.
// - HouseParts: the baseline, the start-up and the end, and each of the
//   document's own objects' first geometry request timed alone (in tree
//   order, the request its output asks for), on the document as it stood
//   when it held the most of them (saved in the settling run, opened
//   untimed). Counters: the two parts, the objects and how many rebuilt.
// - House: the whole scenario, its start to the host's end; counter: the
//   ratio to HouseParts of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioReader.h"
#include "ScenarioRunner.h"
#include "c4d/NurbsData.h"
#include "cinema/Document.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/PluginEntry.h"
#include "headless/Host.h"
#include "headless/PathText.h"
#include "objects/NObj.h"
#include "support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The settings files the product writes go to a home of the run's own.
const TempHome benchHome;

const fs::path kFolder = VALDO_SCENARIOS_DIR;
const char* const kScenario = "default.scn";

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

std::string ScenarioText() {
  std::ifstream in(kFolder / kScenario, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh copy of the scenario folder, removed at its end.
class FolderCopy {
 public:
  FolderCopy() {
    static int made = 0;
    dir = fs::temp_directory_path() /
          ("valdo-house-" + std::to_string(Clock::now().time_since_epoch().count()) + "-" +
           std::to_string(++made));
    fs::copy(kFolder, dir, fs::copy_options::recursive);
  }
  ~FolderCopy() {
    std::error_code error;
    fs::remove_all(dir, error);
  }
  FolderCopy(const FolderCopy&) = delete;
  FolderCopy& operator=(const FolderCopy&) = delete;
  std::string Base() const { return headless::PathToUtf8(dir); }

 private:
  fs::path dir;
};

// A host with the product linked in, not started, quiet: the pictures
// read the drawing record's last pass.
std::unique_ptr<headless::Host> QuietHost() {
  auto host = std::make_unique<headless::Host>();
  host->SetCallLogEnabled(false);
  host->SetDrawLogMode(headless::DrawLogMode::kLast);
  host->Attach(&c4d_main, std::string());
  return host;
}

// The host's objects of our plug-ins in tree order.
std::vector<cinema::HostObject*> OwnObjects(cinema::Document* doc) {
  std::vector<cinema::HostObject*> out;
  std::vector<cinema::HostObject*> stack;
  for (cinema::HostObject* o = doc != nullptr ? doc->GetFirstObject() : nullptr; o != nullptr;
       o = o->GetNext())
    stack.insert(stack.begin(), o);
  while (!stack.empty()) {
    cinema::HostObject* o = stack.back();
    stack.pop_back();
    if (cinema::NurbsData::Of(o) != nullptr) out.push_back(o);
    std::vector<cinema::HostObject*> children;
    for (cinema::HostObject* c = o->GetDown(); c != nullptr; c = c->GetNext())
      children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

// Whole lines of the scenario that run on their own.
struct Piece {
  std::size_t line = 0;  // the first
  std::string text;
};

std::vector<Piece> Pieces(const std::string& text) {
  std::vector<Piece> out;
  Piece open;
  bool gesture = false;
  std::istringstream in(text);
  std::string line;
  for (std::size_t n = 1; std::getline(in, line); ++n) {
    open.text += line + "\n";
    std::vector<headless::ScenarioWord> words;
    std::string error;
    const bool split = headless::SplitScenarioLine(line, &words, &error);
    if (open.line == 0 && (!split || !words.empty())) open.line = n;
    // A line that does not split ends its piece; the runner names the fault.
    if (split) {
      if (words.empty()) continue;
      if (words[0].text == "down") gesture = true;
      if (words[0].text == "up") gesture = false;
      if (gesture || words[0].text == "answer" || words[0].text == "fail") continue;
    }
    out.push_back(open);
    open = Piece();
  }
  if (open.line != 0) out.push_back(open);
  return out;
}

struct SettlingRun {
  std::string error;
  // Per piece that evaluated: its first line and its deepest evaluation.
  std::vector<std::pair<std::size_t, int>> deepest;
  int most = 0;
  std::size_t mostLine = 0;
  std::uint64_t passes = 0;
  std::uint64_t evaluations = 0;
  // The active document when it last held the most own objects.
  std::vector<std::uint8_t> document;
  std::size_t objects = 0;
};

SettlingRun RunSettling() {
  SettlingRun r;
  FolderCopy folder;
  std::unique_ptr<headless::Host> host = QuietHost();
  std::ostringstream out, err;
  headless::ScenarioRunner runner(*host, out, err);
  const std::uint64_t passes = host->SettlePasses();
  const std::uint64_t evaluations = host->Evaluations();
  for (const Piece& p : Pieces(ScenarioText())) {
    const std::uint64_t before = host->Evaluations();
    host->ClearSettlePeak();
    if (runner.RunText(p.text, kScenario, folder.Base()) != headless::kExitOk) {
      r.error = "line " + std::to_string(p.line) + ": " + err.str();
      return r;
    }
    if (host->Evaluations() != before) {
      const int deepest = host->SettlePeak();
      r.deepest.emplace_back(p.line, deepest);
      if (deepest > r.most) {
        r.most = deepest;
        r.mostLine = p.line;
      }
    }
    cinema::Document* doc = host->ActiveDocument();
    const std::size_t own = OwnObjects(doc).size();
    if (own > 0 && own >= r.objects) {
      std::string error;
      std::vector<std::uint8_t> bytes = host->SaveDocument(doc, &error);
      if (!bytes.empty()) {
        r.objects = own;
        r.document = std::move(bytes);
      }
    }
  }
  r.passes = host->SettlePasses() - passes;
  r.evaluations = host->Evaluations() - evaluations;
  host->End();
  return r;
}

const SettlingRun& Settling() {
  static const SettlingRun run = RunSettling();
  return run;
}

void HouseSettling(benchmark::State& state) {
  const SettlingRun& r = Settling();
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(r.most);
  state.counters["most passes"] = r.most;
  state.counters["most at line"] = static_cast<double>(r.mostLine);
  state.counters["passes"] = static_cast<double>(r.passes);
  state.counters["evaluations"] = static_cast<double>(r.evaluations);
  for (const auto& [line, deepest] : r.deepest) {
    char name[32];
    std::snprintf(name, sizeof name, "line %03zu", line);
    state.counters[name] = deepest;
  }
}

// Seconds per run of the baseline, for the ratio.
double g_partsSeconds = 0;

void HouseParts(benchmark::State& state) {
  const SettlingRun& r = Settling();
  if (!r.error.empty() || r.document.empty()) {
    state.SkipWithError(r.error.empty() ? "no document held our objects" : r.error.c_str());
    return;
  }
  double startEnd = 0;
  double requests = 0;
  std::size_t objects = 0;
  std::size_t rebuilt = 0;
  for (auto _ : state) {
    std::unique_ptr<headless::Host> host = QuietHost();
    Clock::time_point t = Clock::now();
    const bool started = host->Start();
    const double start = Seconds(t, Clock::now());
    startEnd += start;
    std::string error;
    cinema::Document* doc =
        started ? host->OpenDocument("house", r.document.data(), r.document.size(), &error)
                : nullptr;
    if (doc == nullptr) {
      state.SkipWithError(started ? error.c_str() : "the start failed");
      break;
    }
    double timed = 0;
    const std::vector<cinema::HostObject*> own = OwnObjects(doc);
    objects = own.size();
    rebuilt = 0;
    for (cinema::HostObject* o : own) {
      cinema::NurbsData* data = cinema::NurbsData::Of(o);
      const std::int32_t counter = data->GetNObj()->cache.changeCounter;
      t = Clock::now();
      cinema::HostObject* g = data->OutputsSurfaces(o) ? data->GetVirtualObjects(o, nullptr)
                                                       : data->GetContour(o, doc, 0, nullptr);
      timed += Seconds(t, Clock::now());
      cinema::FreeObject(g);
      rebuilt += data->GetNObj()->cache.changeCounter != counter ? 1 : 0;
    }
    requests += timed;
    t = Clock::now();
    host->End();
    const double end = Seconds(t, Clock::now());
    startEnd += end;
    state.SetIterationTime(start + timed + end);
  }
  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  g_partsSeconds = (startEnd + requests) / n;
  state.counters["start+end us"] = 1e6 * startEnd / n;
  state.counters["requests us"] = 1e6 * requests / n;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["rebuilt"] = static_cast<double>(rebuilt);
}

void House(benchmark::State& state) {
  const std::string text = ScenarioText();
  if (text.empty()) {
    state.SkipWithError("the scenario is empty or missing");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    FolderCopy folder;
    std::unique_ptr<headless::Host> host = QuietHost();
    std::ostringstream out, err;
    headless::ScenarioRunner runner(*host, out, err);
    const Clock::time_point t = Clock::now();
    const int code = runner.RunText(text, kScenario, folder.Base());
    host->End();
    const double s = Seconds(t, Clock::now());
    if (code != headless::kExitOk) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    total += s;
    state.SetIterationTime(s);
  }
  const double n = static_cast<double>(state.iterations());
  if (n > 0 && g_partsSeconds > 0) state.counters["x parts"] = total / n / g_partsSeconds;
}

}  // namespace

BENCHMARK(HouseSettling)->Iterations(1);
BENCHMARK(HouseParts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(House)->UseManualTime()->Unit(benchmark::kMillisecond);
