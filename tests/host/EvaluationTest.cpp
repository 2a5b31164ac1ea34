// User edits that report a change, and the settling evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "InProcessPlugin.h"
#include "ScenarioRunner.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/MessageData.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/Registration.h"

namespace {

using hosttest::Record;

constexpr std::int32_t kGen = 2500001;
constexpr std::int32_t kWatcher = 2500002;
constexpr std::int32_t kFollow = 2500003;
constexpr std::int32_t kSum = 2500004;
constexpr std::int32_t kPusher = 2500005;
// Host-side parameters the settling generators read and write.
constexpr std::int32_t kInput = 10;
constexpr std::int32_t kOutput = 11;

std::string NameOf(const cinema::HostObject* o) {
  char buffer[64];
  const std::int64_t n = o->GetName().ToUtf8(buffer, sizeof buffer);
  return n >= 0 && n < 64 ? std::string(buffer, static_cast<std::size_t>(n)) : "?";
}

// A generator that records each request and returns nothing.
class Gen final : public cinema::ObjectData {
 public:
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* o, cinema::HierarchyHelp*) override {
    Record("gvo " + NameOf(o));
    return nullptr;
  }
};

class Watcher final : public cinema::MessageData {
 public:
  bool CoreMessage(std::int32_t id, const cinema::ParamSet&) override {
    Record("core " + std::to_string(id));
    return true;
  }
};

// Writes its output parameter; a changed output moves its own count, as a
// changed result does.
void Output(cinema::HostObject* o, std::int32_t value) {
  if (o->GetParams().GetInt32(kOutput) == value) return;
  o->GetParams().SetInt32(kOutput, value);
  o->SetDirty(cinema::kDirtyData);
}

// Reads its parent: output = the parent's input + 1.
class Follow final : public cinema::ObjectData {
 public:
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* o, cinema::HierarchyHelp*) override {
    Record("gvo " + NameOf(o));
    if (o->GetUp()) Output(o, o->GetUp()->GetParams().GetInt32(kInput) + 1);
    return nullptr;
  }
};

// Reads its children: output = the sum of their outputs.
class Sum final : public cinema::ObjectData {
 public:
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* o, cinema::HierarchyHelp*) override {
    Record("gvo " + NameOf(o));
    std::int32_t sum = 0;
    for (cinema::HostObject* c = o->GetDown(); c; c = c->GetNext()) {
      sum += c->GetParams().GetInt32(kOutput);
    }
    Output(o, sum);
    return nullptr;
  }
};

// Moves its parent's count on every call: never settles.
class Pusher final : public cinema::ObjectData {
 public:
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* o, cinema::HierarchyHelp*) override {
    Record("gvo " + NameOf(o));
    if (o->GetUp()) o->GetUp()->SetDirty(cinema::kDirtyData);
    return nullptr;
  }
};

template <typename T>
cinema::NodeData* Alloc() {
  return cinema::HostNew<T>();
}

bool StartEditPlugin() {
  const std::int32_t gen = cinema::kInfoGenerator;
  return cinema::RegisterObjectPlugin(kGen, "Gen", gen, &Alloc<Gen>, "", nullptr, 0) &&
         cinema::RegisterObjectPlugin(kFollow, "Follow", gen, &Alloc<Follow>, "", nullptr, 0) &&
         cinema::RegisterObjectPlugin(kSum, "Sum", gen, &Alloc<Sum>, "", nullptr, 0) &&
         cinema::RegisterObjectPlugin(kPusher, "Pusher", gen, &Alloc<Pusher>, "", nullptr, 0) &&
         cinema::RegisterMessagePlugin(kWatcher, "Watcher", 0, cinema::HostNew<Watcher>());
}

std::size_t CountOf(const std::vector<std::string>& events, const std::string& what) {
  return static_cast<std::size_t>(std::count(events.begin(), events.end(), what));
}

TEST(UserEdits, EachEditEvaluatesOnceAndQueriesNothing) {
  // Every line runs after the same setup: a generator g, a polygon m, a spline s.
  const std::string setup =
      "new d\nadd Gen as g\nadd polygon as m\nadd spline as s\nspline s 0 0 0 0 1 0 0\n"
      "save edits.doc\n";
  struct Case {
    const char* line;
    std::size_t evaluations;
  } cases[] = {
      {"add null as n", 1},
      {"delete m", 1},
      {"spline s 0 0 0 0 2 0 0", 1},
      {"segments s 1 1", 1},
      {"tangents s 0 0 0 1 0 0 0 0 0 1 0 0", 1},
      {"select m", 1},
      {"select-points s 0", 1},
      {"select-edges m", 1},
      {"select-polygons m", 1},
      {"set g 5 int 3", 1},
      {"hide g", 1},
      {"show g", 1},
      {"mode points", 1},
      {"new e", 1},
      {"use d", 1},
      {"open edits.doc as f", 1},
      {"undo", 1},
      // Queries, tools, views and logs mark nothing.
      {"get g 5", 0},
      {"print tree", 0},
      {"describe g", 0},
      {"tool 200000083", 0},
      {"set tool 5 int 1", 0},
      {"view V top", 0},
      {"active-view Top", 0},
      {"log calls on", 0},
      {"dump drawlog", 0},
  };
  const std::string folder = ::testing::TempDir();
  for (const Case& c : cases) {
    hosttest::HostFixture f;
    hosttest::Plugin().start = &StartEditPlugin;
    std::ostringstream out, err;
    headless::ScenarioRunner runner(f.host, out, err);
    ASSERT_EQ(runner.RunText(setup, "s.scn", folder), 0) << err.str();
    hosttest::Plugin().events.clear();
    ASSERT_EQ(runner.RunText(std::string(c.line) + "\n", "s.scn", folder), 0)
        << c.line << ": " << err.str();
    const std::vector<std::string>& events = hosttest::Plugin().events;
    // The generator is asked once per evaluation (no count moves); the new
    // document of "new e" holds no generator.
    const bool generatorThere = std::string(c.line) != "new e";
    EXPECT_EQ(CountOf(events, "core 604"), c.evaluations) << c.line;
    EXPECT_EQ(CountOf(events, "gvo Gen"), generatorThere ? c.evaluations : 0) << c.line;
  }
}

TEST(UserEdits, CachesShowWithoutRedraw) {
  hosttest::HostFixture f;
  std::ostringstream out, err;
  headless::ScenarioRunner runner(f.host, out, err);
  ASSERT_EQ(runner.RunText("new d\nadd cube as c\nprint tree\n", "s.scn", ""), 0) << err.str();
  EXPECT_NE(out.str().find("cache \"Cube\" type 5100 points 8 polygons 6"), std::string::npos)
      << out.str();
}

}  // namespace

namespace {

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(DrawingRecord, LastKeepsEachViewsLatestPassAndAllKeepsEveryPassUntilDumped) {
  struct Case {
    const char* mode;
    std::size_t first;   // passes of view Top in the first dump
    std::size_t second;  // and in a second dump right after
  } cases[] = {{"last", 1, 1}, {"all", 3, 0}};
  for (const Case& c : cases) {
    hosttest::HostFixture f;
    hosttest::Plugin().start = &StartEditPlugin;
    std::ostringstream out, err;
    headless::ScenarioRunner runner(f.host, out, err);
    const std::string script = std::string("new d\nlog draw ") + c.mode +
                               "\nadd Gen as g\nselect g\nselect none\n"
                               "dump drawlog Top\nprint tree\ndump drawlog Top\n";
    ASSERT_EQ(runner.RunText(script, "s.scn", ""), 0) << err.str();
    const std::string text = out.str();
    const std::size_t split = text.find("document \"d\"");
    ASSERT_NE(split, std::string::npos);
    EXPECT_EQ(Occurrences(text.substr(0, split), "Top: draw \"Gen\" pass 0"), c.first) << c.mode;
    EXPECT_EQ(Occurrences(text.substr(split), "Top: draw \"Gen\" pass 0"), c.second) << c.mode;
    EXPECT_EQ(Occurrences(text, "Front:"), 0u) << c.mode;
  }
}

TEST(DrawingRecord, StaysBoundedUnderLastAndGrowsUnderAll) {
  std::size_t bytes[2] = {0, 0};
  for (int all = 0; all < 2; ++all) {
    hosttest::HostFixture f;
    hosttest::Plugin().start = &StartEditPlugin;
    std::ostringstream out, err;
    headless::ScenarioRunner runner(f.host, out, err);
    std::string script = std::string("new d\nlog draw ") + (all ? "all" : "last") + "\n";
    ASSERT_EQ(runner.RunText(script + "add Gen as g\n", "s.scn", ""), 0) << err.str();
    const std::size_t once = f.host.DrawLogBytes();
    ASSERT_EQ(runner.RunText("select g\nselect none\nselect g\n", "s.scn", ""), 0);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(runner.RunText("select g\n", "s.scn", ""), 0);
    bytes[all] = f.host.DrawLogBytes();
    if (!all) {
      EXPECT_LE(bytes[all], 2 * once);
    }
  }
  EXPECT_GT(bytes[1], 10 * bytes[0]);
}

TEST(DrawingRecord, OffAndCallLogOffRefuseTheirPrints) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"new d\nlog draw off\ndump drawlog\n", "s.scn:3: error: the drawing record is off"},
      {"new d\nlog calls off\nprint calls\n", "s.scn:3: error: the call log is off"},
      {"new d\nlog draw some\n", "s.scn:2: error: expected off, last or all"},
      {"new d\nlog calls maybe\n", "s.scn:2: error: expected on or off"},
      {"new d\nlog frames on\n", "s.scn:2: error: unknown log \"frames\""},
      {"new d\nlog draw\n", "s.scn:2: error: missing argument to log"},
  };
  for (const Case& c : cases) {
    hosttest::HostFixture f;
    std::ostringstream out, err;
    headless::ScenarioRunner runner(f.host, out, err);
    EXPECT_EQ(runner.RunText(c.script, "s.scn", ""), 2) << c.script;
    EXPECT_EQ(err.str(), std::string(c.error) + "\n");
  }
}

}  // namespace

namespace {

struct ScriptRun {
  int code = 0;
  std::string err;
  std::vector<std::string> events;  // of the last script
  // The last script's settling passes, and the most one evaluation took.
  std::uint64_t passes = 0;
  int peak = 0;
};

// Runs the setup, then the script, on one host; full asks every generator in
// every pass.
ScriptRun RunScripts(const std::string& setup, const std::string& script, bool full = false) {
  hosttest::HostFixture f;
  hosttest::Plugin().start = &StartEditPlugin;
  f.host.SetFullEvaluation(full);
  std::ostringstream out, err;
  headless::ScenarioRunner runner(f.host, out, err);
  ScriptRun r;
  r.code = runner.RunText(setup, "s.scn", "");
  if (r.code == 0) {
    hosttest::Plugin().events.clear();
    const std::uint64_t before = f.host.SettlePasses();
    f.host.ClearSettlePeak();
    r.code = runner.RunText(script, "s.scn", "");
    r.events = hosttest::Plugin().events;
    r.passes = f.host.SettlePasses() - before;
    r.peak = f.host.SettlePeak();
  }
  r.err = err.str();
  return r;
}

std::string Calls(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& e : events) {
    if (e.rfind("gvo ", 0) == 0) text += e.substr(4) + ";";
  }
  return text;
}

TEST(Settling, RepeatsAskOnlyGeneratorsNextToAMove) {
  // A sum over a child that follows it, beside an unrelated generator.
  const std::string setup = "new d\nadd Sum as p\nadd Follow as c under p\nadd Gen as g\n";
  struct Case {
    bool full;
    const char* calls;
  } cases[] = {
      // Pass 1 asks all; c moved in its own call, so only p (its parent)
      // repeats; p moved, so c repeats; c's output stays: settled.
      {false, "Sum;Follow;Gen;Sum;Follow;"},
      // The plain rule asks everyone in each of the three passes.
      {true, "Sum;Follow;Gen;Sum;Follow;Gen;Sum;Follow;Gen;"},
  };
  for (const Case& c : cases) {
    const ScriptRun r = RunScripts(setup, "set p 10 int 5\n", c.full);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Calls(r.events), c.calls) << c.full;
    EXPECT_EQ(CountOf(r.events, "core 604"), 1u);
    // One evaluation of three passes under both rules.
    EXPECT_EQ(r.passes, 3u) << c.full;
    EXPECT_EQ(r.peak, 3) << c.full;
  }
  // Both rules reach the same values.
  hosttest::HostFixture f;
  hosttest::Plugin().start = &StartEditPlugin;
  std::ostringstream out, err;
  headless::ScenarioRunner runner(f.host, out, err);
  ASSERT_EQ(runner.RunText(setup + "set p 10 int 5\nget c 11\nget p 11\n", "s.scn", ""), 0);
  EXPECT_NE(out.str().find("6"), std::string::npos) << out.str();
}

TEST(Settling, HostCubesRebuildOnlyOnTheirOwnMove) {
  hosttest::HostFixture f;
  hosttest::Plugin().start = &StartEditPlugin;
  std::ostringstream out, err;
  headless::ScenarioRunner runner(f.host, out, err);
  ASSERT_EQ(runner.RunText("new d\nadd cube as c\nadd Gen as g\n", "s.scn", ""), 0);
  cinema::Document* doc = f.host.ActiveDocument();
  cinema::HostObject* cube = doc->GetFirstObject();
  ASSERT_NE(cube, nullptr);
  ASSERT_NE(cube->GetCache(nullptr), nullptr);
  const std::uint64_t first = cube->GetCache(nullptr)->GetStableId();
  ASSERT_EQ(runner.RunText("set g 10 int 1\n", "s.scn", ""), 0);
  EXPECT_EQ(cube->GetCache(nullptr)->GetStableId(), first);
  ASSERT_EQ(runner.RunText("set c 10 int 1\n", "s.scn", ""), 0);
  EXPECT_NE(cube->GetCache(nullptr)->GetStableId(), first);
}

TEST(Settling, AGeneratorThatNeverSettlesFailsTheLineAfterSixteenPasses) {
  const ScriptRun r = RunScripts("new d\nadd null as n\n", "add Pusher as p under n\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err,
            "s.scn:1: error: evaluation did not settle after 16 passes: \"Null\" still moving "
            "(asked: \"Pusher\")\n");
  EXPECT_EQ(CountOf(r.events, "gvo Pusher"), 16u);
  EXPECT_EQ(CountOf(r.events, "core 604"), 0u);
  EXPECT_EQ(r.passes, 16u);
  EXPECT_EQ(r.peak, 16);
}

TEST(Settling, PassesAddUpOverTheScriptAndThePeakKeepsItsDeepestEvaluation) {
  const std::string tree = "new d\nadd Sum as p\nadd Follow as c under p\nadd Gen as g\n";
  struct Case {
    const char* script;
    std::uint64_t passes;
    int peak;
  } cases[] = {
      // Three passes (as above), then a change nobody reads: one pass.
      {"set p 10 int 5\nset g 10 int 1\n", 4, 3},
      // The setup's deeper evaluations are cleared from the peak.
      {"set g 10 int 1\n", 1, 1},
      {"get g 10\n", 0, 0},
  };
  for (const Case& c : cases) {
    const ScriptRun r = RunScripts(tree, c.script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.passes, c.passes) << c.script;
    EXPECT_EQ(r.peak, c.peak) << c.script;
  }
}

}  // namespace

namespace {

// Settling asks fewer generators than the plain rule, never with another result.
TEST(Settling, EveryScenarioGivesTheSameOutputUnderThePlainRule) {
  std::vector<std::filesystem::path> scenarios;
  for (const auto& entry : std::filesystem::directory_iterator(HOST_SCENARIOS)) {
    if (entry.path().extension() == ".scn") scenarios.push_back(entry.path());
  }
  ASSERT_GE(scenarios.size(), 10u);
  for (const std::filesystem::path& scn : scenarios) {
    std::string outputs[2];
    int codes[2] = {0, 0};
    for (int full = 0; full < 2; ++full) {
      headless::Host host;
      std::string error;
      ASSERT_EQ(host.Load(HOST_TEST_PLUGIN, &error), headless::LoadStatus::kOk) << error;
      host.SetFullEvaluation(full == 1);
      std::ostringstream out, err;
      headless::ScenarioRunner runner(host, out, err);
      codes[full] = runner.RunFile(scn.string());
      outputs[full] = out.str() + err.str();
    }
    EXPECT_EQ(codes[0], codes[1]) << scn;
    EXPECT_EQ(outputs[0], outputs[1]) << scn;
  }
}

}  // namespace

namespace {

// Frees its next neighbour from inside the cache pass and the draw pass.
class FreeNext final : public cinema::ObjectData {
 public:
  cinema::HostObject* GetVirtualObjects(cinema::HostObject* o, cinema::HierarchyHelp*) override {
    FreeVictim(o, "cache");
    return nullptr;
  }
  std::int32_t Draw(cinema::HostObject* o, std::int32_t pass, cinema::View* view,
                    cinema::DrawInfo* info) override {
    if (pass == cinema::kDrawPassObject) FreeVictim(o, "draw");
    return ObjectData::Draw(o, pass, view, info);
  }

 private:
  static void FreeVictim(cinema::HostObject* o, const char* pass) {
    cinema::HostObject* victim = o->GetNext();
    if (!victim) return;
    Record(std::string(pass) + " frees " + NameOf(victim));
    victim->Remove();
    cinema::FreeObject(victim);
  }
};

constexpr std::int32_t kFreeNext = 2500006;

// Objects inserted without a script line (no evaluation between them): the
// settling passes and the draw pass go on with the objects left.
TEST(Settling, PassesGoOnWhenAGeneratorFreesItsNeighbour) {
  hosttest::HostFixture f;
  hosttest::Plugin().start = [] {
    return cinema::RegisterObjectPlugin(kFreeNext, "Free Next", cinema::kInfoGenerator,
                                        &Alloc<FreeNext>, "", nullptr, 0);
  };
  ASSERT_TRUE(f.host.Start());
  cinema::Document* doc = f.host.NewDocument("d");
  cinema::HostObject* pred = nullptr;
  for (const char* name : {"a", "b", "c", "e", "f", "g"}) {
    cinema::HostObject* o = cinema::AllocObject(kFreeNext);
    ASSERT_NE(o, nullptr);
    o->SetName(maxon::HString(name));
    ASSERT_TRUE(doc->InsertObject(o, nullptr, pred, false));
    pred = o;
  }
  cinema::HostObject* tail = cinema::AllocObject(cinema::kTypeHostNull);
  tail->SetName(maxon::HString("tail"));
  ASSERT_TRUE(doc->InsertObject(tail, nullptr, pred, false));
  hosttest::Plugin().events.clear();
  ASSERT_TRUE(f.host.Evaluate());
  // The cache pass: a frees b, c frees e, f frees g. The first view's draw
  // pass: a frees c, c is skipped, f frees tail; the second view's: a frees
  // f. a is left alone.
  const std::vector<std::string> expected = {"cache frees b", "cache frees e",   "cache frees g",
                                             "draw frees c",  "draw frees tail", "draw frees f"};
  EXPECT_EQ(hosttest::Plugin().events, expected);
  ASSERT_NE(doc->GetFirstObject(), nullptr);
  EXPECT_EQ(doc->GetFirstObject()->GetNext(), nullptr);
}

}  // namespace
