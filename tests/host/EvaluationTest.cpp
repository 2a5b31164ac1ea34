// User edits that report a change, and the settling evaluation.
#include <gtest/gtest.h>

#include <algorithm>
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

cinema::NodeData* AllocGen() {
  return cinema::HostNew<Gen>();
}

bool StartEditPlugin() {
  return cinema::RegisterObjectPlugin(kGen, "Gen", cinema::kInfoGenerator, &AllocGen, "", nullptr,
                                      0) &&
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
