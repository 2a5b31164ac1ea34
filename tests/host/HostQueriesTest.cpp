// The host's questions (enabling, state), view parameter 1892, the Alt key,
// console flags and the injected failures a script can arm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "InProcessPlugin.h"
#include "ScenarioRunner.h"
#include "cinema/CommandData.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostObject.h"
#include "cinema/HostSelection.h"
#include "cinema/KeyboardState.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ObjectData.h"
#include "cinema/ParamSet.h"
#include "cinema/PolygonHostObject.h"
#include "cinema/Registration.h"
#include "cinema/SplineHostObject.h"
#include "cinema/ToolData.h"
#include "cinema/View.h"
#include "maxon/Console.h"
#include "maxon/HostHeap.h"

namespace {

using hosttest::Record;

// The scripts address these plug-ins by name, but the state command prints the id, so 2600002 and
// 2600003 turn up again in the expected output.
constexpr std::int32_t kPicky = 2600001;
constexpr std::int32_t kAsker = 2600002;
constexpr std::int32_t kCmd = 2600003;
// The parameter id that Picky answers false for. The scripts spell it out as 1110, so both have to
// change together.
constexpr std::int32_t kDisabled = 1110;

// Tests for "none" first, so a parameter that was never set is told apart from one that holds 0.
std::string ValueText(const cinema::ParamValue& v) {
  return v.IsNone() ? "none" : std::to_string(v.GetInt32());
}

// Disables one id, records what it was asked with, logs 1892 when drawn.
class Picky final : public cinema::ObjectData {
 public:
  // Records the question before answering it, so a test can check both the answer the script
  // prints and the arguments the host passed. The item suffix appears only when a parameter set
  // comes along.
  bool GetDEnabling(cinema::HostNode*, const cinema::ElemId& id, const cinema::ParamValue& value,
                    std::int32_t flags, const cinema::ParamSet* item) override {
    Record("enabling " + std::to_string(id.First()) + " value " + ValueText(value) + " flags " +
           std::to_string(flags) + (item ? " item" : ""));
    return id.First() != kDisabled;
  }
  std::int32_t Draw(cinema::HostObject*, std::int32_t pass, cinema::View* view,
                    cinema::DrawInfo*) override {
    cinema::ParamValue v;
    // Limited to the object pass, so other passes leave no event. The value read is the host-draw
    // setting of the view being drawn.
    if (pass == cinema::kDrawPassObject && view->GetParameter(cinema::ElemId(1892), v)) {
      Record("draw 1892 = " + std::to_string(v.GetInt32()));
    }
    return 1;
  }
};

class Asker final : public cinema::ToolData {
 public:
  std::int32_t GetState(cinema::Document* d) override {
    Record(std::string("tool state ") + (d ? "document" : "none"));
    // A distinctive value that the host has to hand on unchanged; the script prints it as
    // 0x12345678.
    return 0x12345678;
  }
  // Reached through the script's move command. It records whether Alt is down at that moment and
  // writes one console line with flags 14 and source tool/a:3, which the full console print must
  // show again.
  bool GetCursorInfo(cinema::Document*, cinema::ParamSet&, cinema::View*, double, double,
                     cinema::ParamSet&) override {
    Record(std::string("alt ") + (cinema::IsKeyDown(cinema::kKeyLeftAlt) ? "down" : "up"));
    maxon::ConsoleOutput(maxon::HString("cursor"), 14, "tool/a", 3);
    return true;
  }
  bool GetDEnabling(cinema::Document*, cinema::ParamSet&, const cinema::ElemId& id,
                    const cinema::ParamValue&, std::int32_t, const cinema::ParamSet*) override {
    return id.First() != 7;
  }
};

class Cmd final : public cinema::CommandData {
 public:
  std::int32_t GetState(cinema::Document* d, cinema::GeModalDialog* parent) override {
    Record(std::string("command state ") + (d ? "document" : "none") + (parent ? " dialog" : ""));
    return cinema::kCommandEnabled;
  }
};

cinema::NodeData* AllocPicky() {
  return cinema::HostNew<Picky>();
}

// Stops at the first registration that fails and reports false. The object plug-in is registered
// with an allocation function, the tool and the command with one ready instance each.
bool StartQueries() {
  return cinema::RegisterObjectPlugin(kPicky, "Picky", 0, &AllocPicky, "", nullptr, 0) &&
         cinema::RegisterToolPlugin(kAsker, "Asker", 0, nullptr, "", cinema::HostNew<Asker>()) &&
         cinema::RegisterCommandPlugin(kCmd, "Cmd", 0, nullptr, "", cinema::HostNew<Cmd>());
}

// A host, two text streams and a script runner for one test. Members are built in the order they
// are declared, so the host and both streams must stay above the runner, which is constructed from
// them.
struct Scripted {
  Scripted() : runner(f.host, out, err) { hosttest::Plugin().start = &StartQueries; }
  // The name s.scn is what error messages begin with, as in "s.scn:1: error: ...". The return
  // value is the script's exit code, 0 on success.
  int Run(const std::string& script) { return runner.RunText(script, "s.scn", ""); }
  hosttest::HostFixture f;
  std::ostringstream out, err;
  headless::ScenarioRunner runner;
};

// Compares whole events, not parts. An expected "flags 0" therefore also proves that no item
// suffix followed.
bool Has(const std::string& event) {
  const std::vector<std::string>& e = hosttest::Plugin().events;
  return std::find(e.begin(), e.end(), event) != e.end();
}

// Id 1110 is set to 7 first, so the question carries that value, while id 5 was never set and
// arrives as none. The null object is a host type without plug-in code, so even 1110 is enabled
// there.
TEST(HostQueries, EnablingPassesTheReadValueAndHostTypesAnswerTrue) {
  Scripted s;
  ASSERT_EQ(s.Run("new d\nadd Picky as o\nadd null as n\nset o 1110 int 7\n"
                  "enabling o 1110\nenabling o 5\nenabling n 1110\n"
                  "tool Asker\nenabling tool 7\nenabling tool 8\n"),
            0)
      << s.err.str();
  EXPECT_EQ(s.out.str(),
            "enabling o 1110: false\nenabling o 5: true\nenabling n 1110: true\n"
            "enabling tool 7: false\nenabling tool 8: true\n");
  EXPECT_TRUE(Has("enabling 1110 value 7 flags 0"));
  EXPECT_TRUE(Has("enabling 5 value none flags 0"));
}

TEST(HostQueries, StateAsksWithTheActiveDocumentAndNoDialog) {
  Scripted s;
  ASSERT_EQ(s.Run("new d\nstate tool Asker\nstate command \"Cmd\"\n"), 0) << s.err.str();
  EXPECT_EQ(s.out.str(), "state 2600002: 0x12345678\nstate 2600003: 0x40000000\n");
  EXPECT_TRUE(Has("tool state document"));
  // The event has no dialog suffix, so the command was asked with a null parent.
  EXPECT_TRUE(Has("command state document"));
}

// Picky logs what it reads in each view, so one run shows both values: 1 in Persp, where the
// script turned host-draw on, and 0 elsewhere. The rest checks the axes after the turns and the
// printed list of views.
TEST(HostQueries, ViewHostDrawReachesTheDrawAndTurnsKeepTheAxesOrthonormal) {
  Scripted s;
  ASSERT_EQ(s.Run("new d\nview Persp perspective turn y 30 turn x -20 host-draw 1\n"
                  "view Top top turn z 90\nadd Picky as o\nprint views\n"),
            0)
      << s.err.str();
  EXPECT_TRUE(Has("draw 1892 = 1"));
  EXPECT_TRUE(Has("draw 1892 = 0"));  // the other views
  cinema::View* persp = s.f.host.FindView(s.f.host.ActiveDocument(), "Persp");
  ASSERT_NE(persp, nullptr);
  const maxon::HMatrix m = persp->GetMg();
  auto dot = [](const maxon::HVec3& a, const maxon::HVec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  };
  // Three unit lengths and three right angles together make the axes orthonormal. The turns of 30
  // and -20 degrees involve rounding, hence the tolerance.
  EXPECT_NEAR(dot(m.v1, m.v1), 1.0, 1e-12);
  EXPECT_NEAR(dot(m.v2, m.v2), 1.0, 1e-12);
  EXPECT_NEAR(dot(m.v3, m.v3), 1.0, 1e-12);
  EXPECT_NEAR(dot(m.v1, m.v2), 0.0, 1e-12);
  EXPECT_NEAR(dot(m.v2, m.v3), 0.0, 1e-12);
  EXPECT_NEAR(dot(m.v1, m.v3), 0.0, 1e-12);
  // Without this, a view that ignored its turns would pass the checks above as well.
  EXPECT_NE(m.v3.x, 0.0);  // the turns took
  // A quarter turn about z of the top view's axes is exact.
  const maxon::HMatrix top = s.f.host.FindView(s.f.host.ActiveDocument(), "Top")->GetMg();
  for (const maxon::HVec3& v : {top.v1, top.v2, top.v3}) {
    // Compared exactly on purpose: a cosine of 90 degrees computed in floating point comes out
    // near 6e-17, not 0, and would fail here. Negative zero passes, since it equals 0.0.
    for (double c : {v.x, v.y, v.z}) EXPECT_TRUE(c == 0.0 || c == 1.0 || c == -1.0) << c;
  }
  EXPECT_NE(s.out.str().find("\" projection 0 size"), std::string::npos);
  EXPECT_NE(s.out.str().find(" host-draw 1"), std::string::npos) << s.out.str();
  // The setting is printed just for views that have it on, so no line may say host-draw 0.
  EXPECT_EQ(s.out.str().find("host-draw 0"), std::string::npos);
}

TEST(HostQueries, AltIsDownOnlyDuringItsLineAndConsoleFullShowsFlagsAndSource) {
  Scripted s;
  ASSERT_EQ(s.Run("new d\ntool Asker\nmove Top 40 30 alt\nmove Top 40 30\nprint console full\n"), 0)
      << s.err.str();
  std::vector<std::string> seen;
  for (const std::string& x : hosttest::Plugin().events) {
    // Keeps the events that begin with "alt ", in the order they came. The two moves must give
    // down and then up, which shows that the key does not stay down for the next line.
    if (x.rfind("alt ", 0) == 0) seen.push_back(x);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"alt down", "alt up"}));
  EXPECT_EQ(s.out.str(),
            "move Top: true\nmove Top: true\n"
            "console: cursor | flags 14 | tool/a:3\nconsole: cursor | flags 14 | tool/a:3\n");
  EXPECT_FALSE(cinema::IsKeyDown(cinema::kKeyLeftAlt));
}

// Covers two kinds of injected failure: one that lets a given number of allocations through first,
// and one that refuses the next write access.
TEST(Injections, AllocAfterLetsThatManyThroughAndWriteFailsOnce) {
  hosttest::HostFixture f;
  ASSERT_TRUE(f.host.Start());
  // With 2, the first two calls succeed, the third returns null and the fourth succeeds again. The
  // four calls follow each other directly, so no other host allocation can use up the count.
  f.host.FailAllocAfter(2);
  void* a = maxon::HostAlloc(8);
  void* b = maxon::HostAlloc(8);
  void* c = maxon::HostAlloc(8);
  void* d = maxon::HostAlloc(8);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(d, nullptr);
  for (void* p : {a, b, d}) maxon::HostFree(p);
  EXPECT_TRUE(f.host.PendingFailures().empty());

  cinema::PolygonHostObject* m = cinema::AllocPolygonObject(4, 1);
  ASSERT_NE(m, nullptr);
  // Emptied first, so the single entry expected below can only come from the calls made from here
  // on.
  f.host.ClearCallLog();
  f.host.FailNext(headless::FailKind::kWrite);
  EXPECT_EQ(f.host.PendingFailures(), std::vector<std::string>{"write"});
  const std::uint32_t before = m->GetDirty(cinema::kDirtyData);
  // A refused write access returns null and must leave the dirty count alone, since nothing can
  // have changed. The failure is used up by this call, so the next two accesses succeed, and they
  // add nothing to the log.
  EXPECT_EQ(m->GetPointsW(), nullptr);
  EXPECT_EQ(m->GetDirty(cinema::kDirtyData), before);
  EXPECT_NE(m->GetPolygonsW(), nullptr);
  EXPECT_NE(m->GetPointsW(), nullptr);
  ASSERT_EQ(f.host.CallLog().size(), 1u);
  EXPECT_NE(f.host.CallLog()[0].find("write access to points: injected failure"),
            std::string::npos);
  auto* mo = static_cast<cinema::HostObject*>(m);
  cinema::FreeObject(mo);
}

// Each row is a script, its exit code and the exact error text. The table covers failures still
// armed at the end, malformed arguments, and names the host does not know.
TEST(Injections, ScriptsArmThemAndNameWhatIsLeft) {
  struct Case {
    const char* script;
    int code;
    const char* error;
  } cases[] = {
      {"fail alloc after 2\n", 2, "s.scn:1: error: injected failure left unconsumed: alloc"},
      {"fail write\n", 2, "s.scn:1: error: injected failure left unconsumed: write"},
      {"fail alloc after x\n", 2, "s.scn:1: error: bad number \"x\""},
      {"fail alloc after -1\n", 2, "s.scn:1: error: bad number \"-1\""},
      {"fail alloc before 2\n", 2, "s.scn:1: error: expected after"},
      {"fail alloc after\n", 2, "s.scn:1: error: missing argument to fail"},
      {"fail paint\n", 2, "s.scn:1: error: unknown failure \"paint\""},
      {"new d\nenabling ghost 5\n", 2, "s.scn:2: error: unknown object \"ghost\""},
      {"new d\nadd null as n\nenabling n x\n", 2, "s.scn:3: error: bad number \"x\""},
      {"enabling tool 5\n", 2, "s.scn:1: error: no active document"},
      {"new d\nstate tool \"Nope\"\n", 2, "s.scn:2: error: unknown plug-in \"Nope\""},
      {"new d\nstate command 99\n", 2, "s.scn:2: error: unknown plug-in \"99\""},
      {"state command 99\n", 2, "s.scn:1: error: no active document"},
      {"new d\nview V top turn w 5\n", 2, "s.scn:2: error: expected x, y or z"},
      {"new d\nview V top turn x five\n", 2, "s.scn:2: error: bad number \"five\""},
      {"new d\nview V top host-draw 1.5\n", 2, "s.scn:2: error: bad number \"1.5\""},
      {"new d\nprint console brief\n", 2, "s.scn:2: error: expected full"},
  };
  // A new host and runner for each row, so an armed failure or an open document cannot carry over.
  // The error text is compared whole, which also rules out a second message.
  for (const Case& c : cases) {
    Scripted s;
    EXPECT_EQ(s.Run(c.script), c.code) << c.script;
    EXPECT_EQ(s.err.str(), std::string(c.error) + "\n") << c.script;
  }
}

}  // namespace

namespace {

// The raw setters check which slot is written but not what goes into it, so tests can build
// damaged objects that the normal calls would refuse. Each part below stores one bad value and
// then tries a slot that does not exist.
TEST(RawSetters, StoreBadHostDataUnchanged) {
  hosttest::HostFixture f;
  ASSERT_TRUE(f.host.Start());
  cinema::PolygonHostObject* m = cinema::AllocPolygonObject(4, 2);
  ASSERT_NE(m, nullptr);
  auto* o = static_cast<cinema::HostObject*>(m);
  // A corner past the point count.
  ASSERT_TRUE(f.host.RawSetPolygon(o, 1, cinema::HostPolygon{0, 1, 9, 3}));
  EXPECT_EQ(m->GetPolygonsR()[1].c, 9);
  EXPECT_FALSE(f.host.RawSetPolygon(o, 2, cinema::HostPolygon{0, 1, 2, 3}));
  // Edge codes with bit 30 set.
  const std::int32_t bit30 = 1 << 30;
  // The object has no n-gons yet, so writing to index 0 adds the first one. Index 2 is refused
  // further down, since with one n-gon it would leave a gap.
  ASSERT_TRUE(f.host.RawSetNgon(o, 0, {0, 1}, {bit30 | 1, 2, bit30 | 6}));
  std::int32_t count = 0;
  const std::int32_t* edges = m->GetNgonEdges(0, &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(edges[0], bit30 | 1);
  EXPECT_EQ(edges[2], bit30 | 6);
  EXPECT_FALSE(f.host.RawSetNgon(o, 2, {0}, {1}));
  // Selection indices past the count.
  ASSERT_TRUE(f.host.RawSetSelection(m->GetPolygonSelection(), {0, 7}));
  EXPECT_TRUE(m->GetPolygonSelection()->IsSelected(7));
  EXPECT_EQ(m->GetPolygonSelection()->GetCount(), 2);
  EXPECT_FALSE(f.host.RawSetSelection(m->GetPolygonSelection(), {-1}));
  cinema::FreeObject(o);

  cinema::SplineHostObject* s = cinema::AllocSplineObject(3, 0);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->Resize(3, 1));
  // A segment run past the point count.
  ASSERT_TRUE(f.host.RawSetSegment(s, 0, cinema::HostSegment{5, 1}));
  EXPECT_EQ(s->GetSegmentsR()[0].count, 5);
  EXPECT_FALSE(f.host.RawSetSegment(s, 1, cinema::HostSegment{1, 0}));
  auto* so = static_cast<cinema::HostObject*>(s);
  cinema::FreeObject(so);
}

}  // namespace
