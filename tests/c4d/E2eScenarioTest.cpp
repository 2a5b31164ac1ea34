// The end-to-end scenarios in process: each script runs through the
// scenario driver against this program as the plug-in, with the product's
// plug-in table, in a fresh copy of its folder under the build tree. Its
// printout must equal the expected file byte for byte, and the OBJ file it
// writes holds the drawn vertices (within 1e-9) and the counts of faces and
// lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioRunner.h"
#include "base/Vec3.h"
#include "c4d/C4dTestHost.h"
#include "cinema/PluginEntry.h"
#include "headless/Host.h"
#include "options/Opt.h"

namespace {

namespace fs = std::filesystem;
using V3 = Vec3<double>;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ObjCounts {
  std::vector<V3> vertices;
  int faces = 0;
  int lines = 0;
};

ObjCounts ReadObj(const fs::path& path) {
  ObjCounts obj;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "v") {
      V3 v{0, 0, 0};
      words >> v.x >> v.y >> v.z;
      obj.vertices.push_back(v);
    } else if (kind == "f") {
      ++obj.faces;
    } else if (kind == "l") {
      ++obj.lines;
    }
  }
  return obj;
}

// Every vertex of want is met by one of got within 1e-9, and the other way.
bool SameVertexSet(const std::vector<V3>& got, const std::vector<V3>& want) {
  auto near = [](const V3& a, const V3& b) {
    return std::abs(a.x - b.x) <= 1e-9 && std::abs(a.y - b.y) <= 1e-9 &&
           std::abs(a.z - b.z) <= 1e-9;
  };
  auto covered = [&near](const std::vector<V3>& a, const std::vector<V3>& b) {
    for (const V3& p : a) {
      bool found = false;
      for (const V3& q : b) found = found || near(p, q);
      if (!found) return false;
    }
    return true;
  };
  return covered(got, want) && covered(want, got);
}

struct ScenarioRun {
  int code = -1;
  std::string out;
  std::string err;
  fs::path copy;
};

ScenarioRun RunInCopy(const fs::path& folder, const std::string& name) {
  ScenarioRun run;
  run.copy = fs::path(VALDO_TEST_BINARY_DIR) / "e2e_in_process" / fs::path(name).stem();
  fs::remove_all(run.copy);
  fs::create_directories(run.copy / "home");
  // Entry by entry: not every library copies a folder into one that exists.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    fs::copy(entry.path(), run.copy / entry.path().filename(), fs::copy_options::recursive);
  // The product's resources beside the plug-in, as the build puts them
  // beside the library.
  const fs::path plugin = run.copy / "plugin";
  fs::create_directories(plugin);
  fs::copy(fs::path(VALDO_SOURCE_DIR) / "res", plugin / "res", fs::copy_options::recursive);
  c4dtest::PluginStartHook() = &c4dtest::ProductStart;
  {
    headless::Host host;
    host.Attach(&c4d_main, plugin.string());
    std::ostringstream out;
    std::ostringstream err;
    headless::ScenarioRunner runner(host, out, err);
    run.code = runner.RunText(ReadText(run.copy / name), name, run.copy.string());
    run.out = out.str();
    run.err = err.str();
  }
  OptHolder().Clear();
  return run;
}

const fs::path kSource = VALDO_SOURCE_DIR;

// The unit circle of the top view as its spline samples it: per rational
// quarter (corner weight sqrt(1/2)) 16 equal parameter steps, from
// (0, 0, -1) counter-clockwise in the drawing plane (world x, z).
std::vector<V3> TopCircleSamples() {
  const double w = std::sqrt(0.5);
  const double corners[4][3][2] = {{{0, -1}, {1, -1}, {1, 0}},
                                   {{1, 0}, {1, 1}, {0, 1}},
                                   {{0, 1}, {-1, 1}, {-1, 0}},
                                   {{-1, 0}, {-1, -1}, {0, -1}}};
  std::vector<V3> out;
  for (const auto& q : corners)
    for (int k = 0; k < 16; ++k) {
      const double t = k / 16.0;
      const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * w, b2 = t * t;
      const double d = b0 + b1 + b2;
      out.push_back({(b0 * q[0][0] + b1 * q[1][0] + b2 * q[2][0]) / d, 0,
                     (b0 * q[0][1] + b1 * q[1][1] + b2 * q[2][1]) / d});
    }
  return out;
}

// An arc of radius r about the origin of the top view from angle 0 (the
// point (r, 0, 0)) counter-clockwise in the drawing plane (world x, z) over
// the given number of rational quarters, each as its spline samples it: 16
// equal parameter steps, then the end. On a rational quadratic arc the
// tangent of the half angle from the piece's middle grows linearly with the
// parameter: the sample at t lies at pi/4 + 2 atan((2t - 1) tan(pi/8)) into
// its quarter.
std::vector<V3> TopArcSamples(double r, int quarters) {
  const double pi = std::acos(-1.0);
  std::vector<V3> out;
  for (int q = 0; q < quarters; ++q)
    for (int k = 0; k < 16; ++k) {
      const double a = q * pi / 2 + pi / 4 + 2 * std::atan((2 * (k / 16.0) - 1) * std::tan(pi / 8));
      out.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
  const double end = quarters * pi / 2;
  out.push_back({r * std::cos(end), 0, r * std::sin(end)});
  return out;
}

// The prism of the unit circle between the drawing plane and y = 1: each of
// the four cubic quarters (handles 4/3 tan(pi/8) long, counter-clockwise
// from (1, 0, 0) in the plane of world x and z) in 24 equal parameter steps,
// on both rings.
std::vector<V3> TopCubicPrismVertices() {
  const double h = 4.0 / 3.0 * std::tan(std::acos(-1.0) / 8);
  const double quarters[4][4][2] = {{{1, 0}, {1, h}, {h, 1}, {0, 1}},
                                    {{0, 1}, {-h, 1}, {-1, h}, {-1, 0}},
                                    {{-1, 0}, {-1, -h}, {-h, -1}, {0, -1}},
                                    {{0, -1}, {h, -1}, {1, -h}, {1, 0}}};
  std::vector<V3> out;
  for (const double y : {0.0, 1.0})
    for (const auto& c : quarters)
      for (int k = 0; k < 24; ++k) {
        const double t = k / 24.0, u = 1 - t;
        const double b[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
        V3 p{0, y, 0};
        for (int i = 0; i < 4; ++i) {
          p.x += b[i] * c[i][0];
          p.z += b[i] * c[i][1];
        }
        out.push_back(p);
      }
  return out;
}

struct Scenario {
  fs::path folder;
  const char* name;
  fs::path expected;
  // The OBJ file written (empty: none) and what it holds.
  const char* obj;
  std::vector<V3> vertices;
  int faces;
  int lines;
};

TEST(E2eScenarioTest, ScenariosInProcess) {
  const fs::path e2e = kSource / "tests" / "e2e";
  const fs::path scenarios = e2e / "scenarios";
  // The rectangle (0,0,0)-(2,0,1) as a closed line repeats its first point.
  const std::vector<V3> rect{{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}};
  std::vector<V3> box;
  for (const double y : {0.0, -2.0})
    for (const V3& p : rect) box.push_back({p.x, y, p.z});
  std::vector<V3> two = rect;
  for (const V3& p : std::vector<V3>{{3, 0, 0}, {4, 0, 0}, {4, 0, 1}, {3, 0, 1}}) two.push_back(p);
  // The rectangle beside a unit circle about (5, 0, 0).
  std::vector<V3> switched = rect;
  for (const V3& p : TopCircleSamples()) switched.push_back({p.x + 5, p.y, p.z});
  const Scenario rows[] = {
      {scenarios, "rect_face.scn", scenarios / "rect_face.out", "rect_face.obj", rect, 1, 0},
      {scenarios, "rect_e1.scn", scenarios / "rect_e1.out", "rect_e1.obj", rect, 0, 1},
      {scenarios, "rect_e2.scn", scenarios / "rect_e2.out", "rect_e2.obj", rect, 1, 0},
      {scenarios, "rect_e3.scn", scenarios / "rect_e3.out", "rect_e3.obj", box, 6, 0},
      {scenarios, "rect_e9.scn", scenarios / "rect_e9.out", "rect_e9.obj", two, 0, 2},
      {scenarios, "line.scn", scenarios / "line.out", "line.obj", {{0, 0, 0}, {1, 0, 0}}, 0, 1},
      {scenarios, "circle.scn", scenarios / "circle.out", "circle.obj", TopCircleSamples(), 0, 1},
      // Half a turn of radius 2: two rational quarters, (2, 0, 0) to (-2, 0, 0).
      {scenarios, "arc.scn", scenarios / "arc.out", "arc.obj", TopArcSamples(2, 2), 0, 1},
      {scenarios, "point.scn", scenarios / "point.out", "point.obj", {}, 0, 0},
      // 96 side quads and the two caps of 96 corners, each in 94 triangles.
      {scenarios, "circle_prism.scn", scenarios / "circle_prism.out", "circle_prism.obj",
       TopCubicPrismVertices(), 96 + 2 * 94, 0},
      // The box of a 2 x 1 rectangle with a depth of 1 along the top view's +y.
      {scenarios, "rect_box.scn", scenarios / "rect_box.out", "rect_box.obj",
       {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {2, 1, 1}, {2, 1, 0}},
       6, 0},
      {scenarios, "tool_switch.scn", scenarios / "tool_switch.out", "tool_switch.obj", switched, 0,
       2},
      {scenarios, "sel_click.scn", scenarios / "sel_click.out", "", {}, 0, 0},
      {scenarios, "sel_rect.scn", scenarios / "sel_rect.out", "", {}, 0, 0},
      {scenarios, "sel_ctrl_a.scn", scenarios / "sel_ctrl_a.out", "", {}, 0, 0},
      {scenarios, "sel_delete.scn", scenarios / "sel_delete.out", "", {}, 0, 0},
      {scenarios, "sel_cursur.scn", scenarios / "sel_cursur.out", "", {}, 0, 0},
      {scenarios, "clear_walls.scn", scenarios / "clear_walls.out", "", {}, 0, 0},
      // The edit tools' undo round trips: the command-line run compares the
      // saved documents.
      {scenarios, "join.scn", scenarios / "join.out", "", {}, 0, 0},
      {scenarios, "explode_edges.scn", scenarios / "explode_edges.out", "", {}, 0, 0},
      {scenarios, "minimize.scn", scenarios / "minimize.out", "", {}, 0, 0},
      // Edit tools: the command-line runs compare the saved documents.
      {scenarios, "divide_count.scn", scenarios / "divide_count.out", "", {}, 0, 0},
      {scenarios, "divide_cube.scn", scenarios / "divide_cube.out", "", {}, 0, 0},
      {scenarios, "refine_angle.scn", scenarios / "refine_angle.out", "", {}, 0, 0},
      {scenarios, "divide_surface.scn", scenarios / "divide_surface.out", "", {}, 0, 0},
      {scenarios, "round_box.scn", scenarios / "round_box.out", "", {}, 0, 0},
      // Transform tools: the printed OBJ pins the exact points.
      {scenarios, "move_snap.scn", scenarios / "move_snap.out", "", {}, 0, 0},
      {scenarios, "move_clone.scn", scenarios / "move_clone.out", "", {}, 0, 0},
      {scenarios, "move_clone_ngon.scn", scenarios / "move_clone_ngon.out", "", {}, 0, 0},
      {scenarios, "move_clone_ctrl.scn", scenarios / "move_clone_ctrl.out", "", {}, 0, 0},
      {scenarios, "drag_touch.scn", scenarios / "drag_touch.out", "", {}, 0, 0},
      {scenarios, "drag_undo.scn", scenarios / "drag_undo.out", "", {}, 0, 0},
      {scenarios, "drag_spline.scn", scenarios / "drag_spline.out", "", {}, 0, 0},
      {scenarios, "drag_undo_change.scn", scenarios / "drag_undo_change.out", "", {}, 0, 0},
      {scenarios, "move_objects.scn", scenarios / "move_objects.out", "", {}, 0, 0},
      // The rotate tool: a quarter turn about (1, 0, 0) takes world x to z.
      {scenarios, "rotate.scn", scenarios / "rotate.out", "rotate.obj",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, -1}}, 1, 0},
      {scenarios, "rotate_clones.scn", scenarios / "rotate_clones.out", "rotate_clones.obj",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {1, 0, -1}, {0, 0, -1}, {2, 0, 0}, {2, 0, -1},
        {2, 0, 1}},
       4, 0},
      // Point copies stay as points of no polygon: (1, 0, 1) turned to
      // (0, 0, 0), (1, 0, -1) and (2, 0, 0); the pivot's copies stay on it.
      {scenarios, "rotate_points.scn", scenarios / "rotate_points.out", "rotate_points.obj",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {1, 0, -1}, {2, 0, 0}},
       1, 0},
      {scenarios, "rotate_object.scn", scenarios / "rotate_object.out", "rotate_object.obj",
       {{2, 0, -2}, {2, 0, -1}, {1, 0, -1}, {1, 0, -2}}, 1, 0},
      // The scale tool: 2.5 times along x from the base; nothing for a tip on
      // the base; in object mode the second square's origin only.
      {scenarios, "scale.scn", scenarios / "scale.out", "scale.obj",
       {{0, 0, 0}, {5, 0, 0}, {5, 0, 1}, {0, 0, 1}}, 1, 0},
      {scenarios, "scale_zero.scn", scenarios / "scale_zero.out", "scale_zero.obj",
       {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}}, 1, 0},
      {scenarios, "scale_object.scn", scenarios / "scale_object.out", "scale_object.obj",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {6, 0, 0}, {6, 0, 1}, {5, 0, 1}, {5, 0, 0}},
       2, 0},
      // A spline with children and a host cube into plain NURBS objects and
      // back by one undo: the command-line run compares the saved documents.
      {scenarios, "spline_to_nurbs.scn", scenarios / "spline_to_nurbs.out", "", {}, 0, 0},
      // Host changes reach the active tool through the message plug-in.
      {scenarios, "message_plugin.scn", scenarios / "message_plugin.out", "", {}, 0, 0},
      {scenarios, "tool_refresh.scn", scenarios / "tool_refresh.out", "", {}, 0, 0},
  };
  for (const Scenario& row : rows) {
    SCOPED_TRACE(row.name);
    const ScenarioRun run = RunInCopy(row.folder, row.name);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, ReadText(row.expected));
    if (*row.obj == 0) continue;
    const ObjCounts obj = ReadObj(run.copy / row.obj);
    EXPECT_TRUE(SameVertexSet(obj.vertices, row.vertices));
    EXPECT_EQ(obj.faces, row.faces);
    EXPECT_EQ(obj.lines, row.lines);
  }
}

}  // namespace
