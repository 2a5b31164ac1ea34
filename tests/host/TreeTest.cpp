// The object tree: frames stored relative to the parent, the counts a move
// reaches, undo of a move, files of turned trees, and the script's tree edits.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "InProcessPlugin.h"
#include "ScenarioRunner.h"
#include "cinema/Document.h"
#include "cinema/HostIds.h"
#include "cinema/HostMaterial.h"
#include "cinema/HostObject.h"
#include "cinema/HostTag.h"
#include "cinema/ObjectAllocation.h"
#include "headless/HostMatrix.h"

namespace {

using hosttest::HostFixture;

// Builds small object trees and checks that world frames, change counts, undo and saved files
// agree after moves and reparents. The fixture tests work on the objects directly: Add hangs a
// null object in the document, SetMg gives it a world frame, and GetMg has to return that frame
// through the parents. The script tests go through RunScript instead, which runs text on a host of
// its own and returns exit code, output and errors. Frames are compared exactly where their
// entries are whole numbers, and with Distance and Largest where sines and cosines round.
maxon::HMatrix Frame(maxon::HVec3 off, maxon::HVec3 v1, maxon::HVec3 v2, maxon::HVec3 v3) {
  maxon::HMatrix m;
  m.off = off;
  m.v1 = v1;
  m.v2 = v2;
  m.v3 = v3;
  return m;
}

// The largest absolute component of the offset and the three axes, used as the scale of a relative
// tolerance. For the frame (1, 2, 3) with unit axes it is 3, so a tolerance of 1e-12 allows a
// difference of 3e-12.
double Largest(const maxon::HMatrix& m) {
  double big = 0.0;
  for (const maxon::HVec3& v : {m.off, m.v1, m.v2, m.v3}) {
    big = std::max({big, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
  }
  return big;
}

// The largest difference in any single component, not a sum or a length, so one wrong entry cannot
// be hidden by eleven right ones.
double Distance(const maxon::HMatrix& a, const maxon::HMatrix& b) {
  const maxon::HVec3 pa[] = {a.off, a.v1, a.v2, a.v3};
  const maxon::HVec3 pb[] = {b.off, b.v1, b.v2, b.v3};
  double d = 0.0;
  for (int i = 0; i < 4; ++i) {
    d = std::max({d, std::fabs(pa[i].x - pb[i].x), std::fabs(pa[i].y - pb[i].y),
                  std::fabs(pa[i].z - pb[i].z)});
  }
  return d;
}

// GoogleTest makes a new fixture for each test, so every test starts with its own host and an
// empty document. The document pointer is not freed here.
class Tree : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs with a null doc.
  void SetUp() override {
    ASSERT_TRUE(f.host.Start());
    doc = f.host.NewDocument("d");
  }
  // A null parent puts the object at the top level. The check is an EXPECT because ASSERT returns
  // without a value and cannot stand in a function that returns one.
  cinema::HostObject* Add(cinema::HostObject* parent, const char* name) {
    cinema::HostObject* o = cinema::AllocObject(cinema::kTypeHostNull);
    o->SetName(name);
    EXPECT_TRUE(doc->InsertObject(o, parent, nullptr, false));
    return o;
  }
  HostFixture f;
  cinema::Document* doc = nullptr;
};

TEST_F(Tree, PrintTreeWalksAChainOfAnyDepth) {
  // Deeper than a recursion over the levels would go on the stack.
  constexpr int kLevels = 9000;
  cinema::HostObject* top = Add(nullptr, "top");
  // Only the top gets a frame, a quarter turn about z at (1, 2, 3). The objects below keep the
  // relative frame they were made with, so the deepest one must show the same world frame,
  // exactly.
  top->SetMg(Frame({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}));
  cinema::HostObject* o = top;
  for (int level = 2; level <= kLevels; ++level) o = Add(o, "n");
  EXPECT_EQ(o->GetMg(), top->GetMg());
  const std::string text = f.host.TreeText(doc);
  std::istringstream lines(text);
  std::string line, last;
  int count = 0;
  for (; std::getline(lines, line); ++count) last = line;
  // One line per object and one more that belongs to no object. The indent is two spaces a level,
  // so the last line starts with 18000 of them.
  EXPECT_EQ(count, kLevels + 1);
  // The deepest object, indented by its level, in its world frame.
  EXPECT_EQ(last, std::string(2 * kLevels, ' ') + "\"n\" type " +
                      std::to_string(cinema::kTypeHostNull) + " id " +
                      std::to_string(o->GetStableId()) +
                      " mg (1, 2, 3) (0, 1, 0) (-1, 0, 0) (0, 0, 1)");
}

TEST_F(Tree, AChildsWorldFrameComesBackFromItsParentsFrame) {
  // Cosine and sine of 30 degrees. They are rounded, which is why the case that uses them has a
  // tolerance while the quarter turn is compared exactly. Its axes also have length 2, so the
  // inverse of the parent must undo the scale and not just the rotation.
  const double c = std::cos(3.14159265358979323846 / 6.0);
  const double s = std::sin(3.14159265358979323846 / 6.0);
  struct Case {
    const char* what;
    maxon::HMatrix parent;
    double tolerance;  // relative; 0: exact
  } cases[] = {
      {"quarter turned, mirrored", Frame({10, -4, 2}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}), 0.0},
      {"turned 30 degrees, axes of length 2",
       Frame({3, 7, -5}, {2 * c, 2 * s, 0}, {-2 * s, 2 * c, 0}, {0, 0, 2}), 1e-12},
  };
  const maxon::HMatrix wanted = Frame({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  for (const Case& k : cases) {
    cinema::HostObject* parent = Add(nullptr, "parent");
    cinema::HostObject* child = Add(parent, "child");
    // The parent's frame has to be set first: the child's is stored relative to the parent as it
    // stands at that moment. In the other order the child would be carried along by the parent's
    // move.
    parent->SetMg(k.parent);
    child->SetMg(wanted);
    const maxon::HMatrix got = child->GetMg();
    if (k.tolerance == 0.0) {
      EXPECT_TRUE(got == wanted) << k.what;
    } else {
      EXPECT_LE(Distance(got, wanted), k.tolerance * Largest(wanted)) << k.what;
    }
    // The parent moves: the child keeps its place relative to it.
    maxon::HMatrix moved = k.parent;
    // Only the offset changes, not the axes, so the child must shift by the same 100 in world x
    // whatever the parent's rotation and scale.
    moved.off.x += 100.0;
    parent->SetMg(moved);
    EXPECT_NEAR(child->GetMg().off.x, got.off.x + 100.0, 1e-9) << k.what;
    // Taken out of the document before it is freed, so that the next case does not meet it in the
    // tree.
    parent->Remove();
    cinema::FreeObject(parent);
  }
}

TEST_F(Tree, EveryLevelOfATwentyLevelChainKeepsTheFrameSetOnIt) {
  // Level k: k quarter turns about z at (k, k * k, -k); exact in doubles,
  // so a level composed out of order or skipped shows.
  const maxon::HVec3 turns[4][2] = {{{1, 0, 0}, {0, 1, 0}},
                                    {{0, 1, 0}, {-1, 0, 0}},
                                    {{-1, 0, 0}, {0, -1, 0}},
                                    {{0, -1, 0}, {1, 0, 0}}};
  // For k = 6 this gives the offset (6, 36, -6) and, as 6 % 4 is 2, the half turn with axes (-1,
  // 0, 0) and (0, -1, 0).
  const auto wanted = [&](int k) {
    const double d = k;
    return Frame({d, d * d, -d}, turns[k % 4][0], turns[k % 4][1], {0, 0, 1});
  };
  std::vector<cinema::HostObject*> chain;
  // Built from the top down, so each frame is set when all frames above it are final.
  for (int k = 0; k < 20; ++k) {
    chain.push_back(Add(chain.empty() ? nullptr : chain.back(), "n"));
    chain.back()->SetMg(wanted(k));
  }
  // A loop of its own, after the whole chain is set: reading each frame right after setting it
  // would miss a later set that disturbs a level above.
  for (int k = 0; k < 20; ++k)
    EXPECT_TRUE(chain[static_cast<std::size_t>(k)]->GetMg() == wanted(k)) << k;
}

TEST_F(Tree, AMoveReachesCountFourOfTheSubtreeOnly) {
  cinema::HostObject* a = Add(nullptr, "a");
  cinema::HostObject* b = Add(a, "b");
  cinema::HostObject* c = Add(b, "c");
  cinema::HostObject* sibling = Add(nullptr, "sibling");
  cinema::HostObject* cousin = Add(sibling, "cousin");
  // The order fixes the indexes used below: 0 is a, 1 is b, 2 is c, 3 is sibling and 4 is cousin.
  cinema::HostObject* all[] = {a, b, c, sibling, cousin};
  auto counts = [&] {
    std::vector<std::uint32_t> out;
    for (cinema::HostObject* o : all) out.push_back(o->GetDirty(cinema::kDirtyData));
    return out;
  };
  auto selections = [&] {
    std::vector<std::uint32_t> out;
    for (cinema::HostObject* o : all) out.push_back(o->GetDirty(cinema::kDirtySelection));
    return out;
  };
  // Taken once and compared at the end: neither the move nor the reparent may touch the selection
  // counts.
  const std::vector<std::uint32_t> selected = selections();
  std::vector<std::uint32_t> before = counts();
  maxon::HMatrix m;
  m.off = {0, 5, 0};
  b->SetMg(m);
  std::vector<std::uint32_t> after = counts();
  EXPECT_EQ(after[0], before[0]);
  // Greater, not plus one: a move has to raise the count, but by how much is left open.
  EXPECT_GT(after[1], before[1]);
  EXPECT_GT(after[2], before[2]);
  EXPECT_EQ(after[3], before[3]);
  EXPECT_EQ(after[4], before[4]);
  // A reparent moves the world frame of the object and what hangs below it.
  before = after;
  // The counts in before were taken ahead of the removal, so the check covers removal and
  // insertion together. Neither the old parent a nor the new parent cousin may count the change as
  // its own.
  b->Remove();
  ASSERT_TRUE(doc->InsertObject(b, cousin, nullptr, false));
  after = counts();
  EXPECT_EQ(after[0], before[0]);
  EXPECT_GT(after[1], before[1]);
  EXPECT_GT(after[2], before[2]);
  EXPECT_EQ(after[3], before[3]);
  EXPECT_EQ(after[4], before[4]);
  EXPECT_EQ(selections(), selected);
}

TEST_F(Tree, UndoOfAChangeRestoresPlaceAndWorldFrame) {
  cinema::HostObject* p = Add(nullptr, "p");
  cinema::HostObject* q = Add(nullptr, "q");
  cinema::HostObject* o = Add(p, "o");
  maxon::HMatrix pm;
  pm.off = {10, 0, 0};
  p->SetMg(pm);
  const maxon::HMatrix world = o->GetMg();
  ASSERT_TRUE(doc->StartUndo());
  // Recorded before the object is removed, since the undo has to bring back the state from before
  // the edit.
  ASSERT_TRUE(doc->AddUndo(cinema::kUndoChange, o, true));
  ASSERT_TRUE(doc->EndUndo());
  maxon::HMatrix qm;
  qm.off = {0, 0, 50};
  q->SetMg(qm);
  o->Remove();
  ASSERT_TRUE(doc->InsertObject(o, q, nullptr, false));
  // The reparented object keeps its frame relative to the parent and not its place in the world,
  // so it now sits at the 50 of q.
  EXPECT_EQ(o->GetMg().off.z, 50.0);
  // The undo must put it back under p, and with that its world frame returns as well. The move of
  // q was not recorded and takes no part.
  ASSERT_TRUE(doc->DoUndo());
  EXPECT_EQ(o->GetUp(), p);
  EXPECT_TRUE(o->GetMg() == world);
}

TEST_F(Tree, ASetUnderASingularParentChangesNothing) {
  cinema::HostObject* p = Add(nullptr, "p");
  cinema::HostObject* o = Add(p, "o");
  maxon::HMatrix flat;
  // With one axis of zero length the determinant is 0 and the matrix has no inverse, so no
  // relative frame can yield a wanted world frame below it.
  flat.v3 = {0, 0, 0};
  p->SetMg(flat);
  const maxon::HMatrix world = o->GetMg();
  const std::uint32_t count = o->GetDirty(cinema::kDirtyData);
  // Cleared after the setup, so the single entry expected below can come only from the refused
  // set.
  f.host.ClearCallLog();
  maxon::HMatrix m;
  m.off = {1, 1, 1};
  o->SetMg(m);
  EXPECT_TRUE(o->GetMg() == world);
  EXPECT_EQ(o->GetDirty(cinema::kDirtyData), count);
  ASSERT_EQ(f.host.CallLog().size(), 1u);
  EXPECT_EQ(f.host.CallLog()[0],
            "set-matrix refused: the parent's matrix cannot be inverted on \"o\"");
  // Not finite is as singular as flat.
  maxon::HMatrix wild;
  // A NaN determinant is not equal to zero, so a test against zero alone would let this matrix
  // through.
  wild.v1.x = std::nan("");
  EXPECT_FALSE(headless::Invert(wild, &m));
}

TEST(Matrix, QuarterTurnsAreExact) {
  struct Case {
    int axis;
    // -270 about z must give the very frame that 90 gives. Through radians the cosine of 90
    // degrees comes out near 6e-17 and not 0, so quarter turns need exact values to pass the
    // comparison below.
    double degrees;
    maxon::HVec3 v1, v2, v3;
  } cases[] = {
      {0, 90, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {1, 90, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {2, 90, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},   {2, -270, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {0, 180, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    maxon::HMatrix m;
    // An offset that is not zero shows that turning the axes leaves the position alone.
    m.off = {4, 5, 6};
    headless::TurnAxes(&m, c.axis, c.degrees);
    EXPECT_TRUE(m == Frame({4, 5, 6}, c.v1, c.v2, c.v3)) << c.axis << " " << c.degrees;
    // No negative zero: the frame prints as written.
    for (const maxon::HVec3& v : {m.v1, m.v2, m.v3}) {
      // The comparison above takes -0.0 and 0.0 as equal, so only the sign bit reveals a negative
      // zero.
      EXPECT_FALSE(std::signbit(v.x) && v.x == 0.0);
      EXPECT_FALSE(std::signbit(v.y) && v.y == 0.0);
      EXPECT_FALSE(std::signbit(v.z) && v.z == 0.0);
    }
  }
}

// Runs a script on a fresh host; its output, or the error.
struct ScriptRun {
  int code;
  std::string out;
  std::string err;
};

// The shared plug-in is reset and the host is local, so two runs have in common only what the
// first one saved to files in folder.
ScriptRun RunScript(const std::string& script, const std::string& folder = std::string()) {
  hosttest::Plugin() = hosttest::InProcessPlugin();
  headless::Host host;
  EXPECT_EQ(host.Attach(&c4d_main, ""), headless::LoadStatus::kOk);
  std::ostringstream out;
  std::ostringstream err;
  headless::ScenarioRunner runner(host, out, err);
  const int code = runner.RunText(script, "s.scn", folder);
  return {code, out.str(), err.str()};
}

TEST(TreeScript, ASavedTurnedTreeOpensUnchanged) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("host_tree-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directory(folder);
  // The frame of p is replaced after c was hung under it, and m is added below the turned p. The
  // tags cover three kinds of name: plain text, one that cannot be converted, and an empty one.
  const std::string build =
      "new d\nadd null as p at 10 0 0\nadd cube as c under p\n"
      "matrix p at 0 0 0 turn z 90 turn x 30\nadd polygon as m under c\n"
      "material \"Brick\"\nmaterial unconvertible\n"
      "tag m texture \"Brick\" material \"Brick\" restrict \"Brick Selection\"\n"
      "tag m texture unconvertible material unconvertible\ntag m texture \"\"\n";
  // The same commands run before the save and after the load, so the two outputs can be compared
  // as whole texts.
  const std::string show = "redraw\nprint tree\nexport obj -\n";
  const ScriptRun made = RunScript(build + show + "save t.doc\n", folder.string());
  ASSERT_EQ(made.code, 0) << made.err;
  const ScriptRun opened = RunScript("open t.doc as d\n" + show, folder.string());
  ASSERT_EQ(opened.code, 0) << opened.err;
  EXPECT_EQ(opened.out, made.out);
  // Equal outputs alone would also pass if both runs had lost this tag, so its presence is checked
  // as well.
  EXPECT_NE(made.out.find("tag 5616 unconvertible material unconvertible"), std::string::npos)
      << made.out;

  // In process: the names keep their kind.
  hosttest::Plugin() = hosttest::InProcessPlugin();
  headless::Host host;
  ASSERT_EQ(host.Attach(&c4d_main, ""), headless::LoadStatus::kOk);
  std::ostringstream out;
  headless::ScenarioRunner runner(host, out, out);
  ASSERT_EQ(runner.RunText("open t.doc as d\n", "s.scn", folder.string()), 0) << out.str();
  cinema::HostObject* p = host.ActiveDocument()->GetFirstObject();
  ASSERT_NE(p, nullptr);
  // The tree is p, then c, then m, so m is two steps down; the check on the first step avoids a
  // call on null.
  cinema::HostObject* m = p->GetDown() ? p->GetDown()->GetDown() : nullptr;
  ASSERT_NE(m, nullptr);
  cinema::HostTag* tag = m->GetFirstTag();
  ASSERT_NE(tag, nullptr);
  // The assignment inside the macro steps to the next tag. Tags come in the order the script made
  // them: Brick, the unconvertible name, the empty name.
  ASSERT_NE(tag = tag->GetNext(), nullptr);
  // A null buffer asks only for the length. -1 stands for a name without a UTF-8 form and 0 for an
  // empty one, and a saved file must not turn one into the other.
  EXPECT_EQ(tag->GetName().ToUtf8(nullptr, 0), -1);
  ASSERT_NE(tag = tag->GetNext(), nullptr);
  EXPECT_EQ(tag->GetName().ToUtf8(nullptr, 0), 0);
  std::filesystem::remove_all(folder);
}

TEST(TreeScript, BrokenTreeEditsNameTheLine) {
  const std::string base = "new d\nadd null as p\nadd null as c under p\nadd polygon as m\n";
  struct Case {
    std::string script;
    std::string error;  // at line 5
  } cases[] = {
      {"find \"Walls\" as w\n", "no object named \"Walls\""},
      {"find active as w\n", "no active object"},
      {"find \"Null\" under ghost as w\n", "unknown object \"ghost\""},
      {"find \"Null\" as c\n", "object \"c\" exists"},
      {"find \"Null\" x as w\n", "extra argument to find"},
      {"rename ghost \"x\"\n", "unknown object \"ghost\""},
      {"reparent ghost top\n", "unknown object \"ghost\""},
      {"reparent p under c\n", "cannot put \"c\" under itself"},
      {"reparent p under p\n", "cannot put \"p\" under itself"},
      {"reparent m under p after m\n", "\"m\" is not under \"p\""},
      {"reparent c top after c\n", "\"c\" is not under \"top\""},
      {"reparent m top last\n", "extra argument to reparent"},
      {"clone ghost as g\n", "unknown object \"ghost\""},
      {"clone p as m\n", "object \"m\" exists"},
      {"matrix p at 1 2\n", "missing argument to matrix"},
      {"matrix p turn w 90\n", "expected x, y or z"},
      {"matrix p turn x ninety\n", "bad number \"ninety\""},
      {"matrix p axes 1 0 0 0 1 0 0 0 0\nmatrix c at 1 1 1\n",
       "the parent's matrix cannot be inverted"},
      {"point ghost 0 1 2 3\n", "unknown object \"ghost\""},
      {"point p 0 1 2 3\n", "\"p\" has no points"},
      {"material\n", "missing argument to material"},
      {"tag ghost texture \"x\"\n", "unknown object \"ghost\""},
      {"tag m texture \"x\" material \"Tile\"\n", "unknown material \"Tile\""},
      {"tag p selection \"Top\" 0\n", "\"p\" has no polygons"},
  };
  for (const Case& c : cases) {
    const ScriptRun run = RunScript(base + c.script);
    EXPECT_EQ(run.code, 2) << c.script;
    const std::size_t line = c.script.find("\nmatrix c") != std::string::npos ? 6 : 5;
    EXPECT_EQ(run.err, "s.scn:" + std::to_string(line) + ": error: " + c.error + "\n") << c.script;
  }
}

TEST(TreeScript, FailedHostCallsAreOutputNotErrors) {
  // Each fail stands right before the command it should hit. The exit code of 0 also shows that
  // all of them were used up, since a failure left over at the end is a script error.
  const ScriptRun run = RunScript(
      "new d\nadd polygon as m\nfail clone\nclone m as n\nfail material\nmaterial \"Brick\"\n"
      "fail alloc\ntag m texture \"x\"\nfail alloc\ntag m selection \"s\"\n");
  EXPECT_EQ(run.code, 0) << run.err;
  // A failed call is reported on the output stream and the script goes on, so all four lines
  // appear in script order.
  EXPECT_EQ(run.out, "clone m: failed\nmaterial \"Brick\": failed\ntag m: failed\ntag m: failed\n");
}

}  // namespace
