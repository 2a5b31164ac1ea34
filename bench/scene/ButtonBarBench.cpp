// The viewport button bar on every move: the hover test of a full bar with
// its menu open, then the bar drawn into a viewport that draws nothing,
// against as many plain point-in-rectangle tests. Once the bar exists a move
// must not touch the heap ("heap/move").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../system/AllocCounter.h"
#include "scene/Buttons.h"
#include "support/NullViewport.h"
#include "support/TestEvent.h"

namespace {

constexpr int kCreateButtons = 12;
constexpr int kRowButtons = 8;
constexpr int kMenuChildren = 10;
constexpr int kAllButtons = kCreateButtons + kRowButtons + 1 + kMenuChildren;

// A creation bar's size: a column of create buttons on the right edge, a
// row of tool buttons bottom-right and the snapping menu bottom-middle, its
// top button opening on hover.
struct Bar {
  Bar() {
    ButGroup<double>& create = *set.AddBarGroup(TagLink());
    for (int i = 0; i < kCreateButtons; ++i) create.AddButton(new But<double>("Crv", 0, i));
    ButGroup<double>& row = *set.AddGroup(TagLink());
    for (int i = 0; i < kRowButtons; ++i) row.AddButton(new But<double>("Fix", i, 0));
    ButGroup<double>& menu = *set.AddMenuGroup(TagLink());
    top = new But<double>("Snap", 0, 0);
    top->SetCellSize(2, 1);
    top->openRule = 0;
    top->hint.Set("Alt-A");
    menu.AddButton(top);
    for (int i = 0; i < kMenuChildren; ++i) {
      auto* b = new But<double>("Pnt", 0, i + 1);
      b->SetCellSize(2, 1);
      b->parent = ButLink(*top->GetMaster());
      menu.AddButton(b);
    }
    // Moves over the menu's buttons, top first: the menu stays open.
    for (int i = 0; i <= kMenuChildren; ++i) {
      auto e = std::make_unique<TestEvent>();
      e->At(3, vpt, {0, 0, 0}, {0, 0, -1}, 0, 0, 400, 600 - 20 - 17 - 34 * i);
      moves.push_back(std::move(e));
    }
  }
  NullViewport vpt;
  BarButtons set;
  But<double>* top = nullptr;
  std::vector<std::unique_ptr<TestEvent>> moves;
};

void BM_BarMoveAndDraw(benchmark::State& state) {
  Bar bar;
  std::size_t k = 0;
  auto move = [&] {
    const std::int32_t r = bar.set.OnMove(*bar.moves[k]);
    bar.set.Draw(bar.vpt);
    k = (k + 1) % bar.moves.size();
    return r;
  };
  // The first round opens the menu and settles the labels.
  for (std::size_t i = 0; i < 2 * bar.moves.size(); ++i) move();
  const std::uint64_t calls = AllocCalls();
  constexpr int kCounted = 1000;
  for (int i = 0; i < kCounted; ++i) move();
  const auto heapCalls = static_cast<double>(AllocCalls() - calls);
  std::int64_t hovered = 0;
  for (auto _ : state) hovered += move();
  benchmark::DoNotOptimize(hovered);
  state.counters["heap/move"] = heapCalls / kCounted;
  state.counters["buttons"] = kAllButtons;
  state.counters["menu open"] = But<double>::OpenButton().Get() == bar.top ? 1 : 0;
}
BENCHMARK(BM_BarMoveAndDraw);

// The floor: as many rectangles in a vector, each tested against the cursor.
void BM_PlainRectTests(benchmark::State& state) {
  struct Rect {
    double l, t, r, b;
  };
  std::vector<Rect> rects;
  for (int i = 0; i < kAllButtons; ++i) rects.push_back({766.0, 34.0 * i, 800.0, 34.0 * i + 34});
  std::vector<std::pair<int, int>> cursors;
  for (int i = 0; i <= kMenuChildren; ++i) cursors.emplace_back(400, 600 - 20 - 17 - 34 * i);
  std::size_t k = 0;
  std::int64_t hits = 0;
  for (auto _ : state) {
    const auto [x, y] = cursors[k];
    k = (k + 1) % cursors.size();
    for (const Rect& rc : rects) {
      benchmark::DoNotOptimize(rc);
      if (x >= rc.l && x <= rc.r && y >= rc.t && y <= rc.b) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["buttons"] = kAllButtons;
}
BENCHMARK(BM_PlainRectTests);

}  // namespace
