// One 800 x 600 check png (render the view's pass, read and decode the
// baseline, compare) against libpng encoding the same picture alone.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "ScenarioRunner.h"
#include "cinema/Document.h"
#include "cinema/HostBitmap.h"
#include "cinema/HostIds.h"
#include "cinema/PluginEntry.h"
#include "cinema/View.h"
#include "headless/Host.h"
#include "headless/PathText.h"

namespace {

// A view of 800 x 600 with a busy pass: lines, markers and labels.
struct PictureHost {
  // The picture is rendered once here, at the end, so both benchmarks work from the same fixed
  // drawing and the baseline can read its pixels straight from picture.rgba.
  PictureHost() {
    host.Attach(&c4d_main, "");
    host.Start();
    host.SetCallLogEnabled(false);
    doc = host.NewDocument("pictures");
    view = doc->GetView(1);
    host.SetViewSize(view, 800, 600);
    host.DrawViews();
    cinema::HostBitmap* label = cinema::AllocBitmap(112, 22, 32, 1);
    for (std::int32_t y = 0; y < 22; ++y) {
      for (std::int32_t x = 0; x < 112; ++x) {
        label->SetPixel(x, y, 255, 255, 255);
        // The opacity runs through 0 to 255 in a slanted pattern, so blending can't take one value
        // for the whole label: pixel (1, 0) gets 7, and (111, 21) gets 1050 % 256 = 26.
        label->SetAlpha(x, y, static_cast<std::uint8_t>((x * 7 + y * 13) % 256));
      }
    }
    const maxon::HVec3 uv[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // 200 steps of 0.0314159 make one full turn. Line ends stay within 10..790 by 10..590, inside
    // the 800 x 600 view.
    for (int i = 0; i < 200; ++i) {
      const double t = i * 0.0314159;
      view->SetPen({0.5 + 0.5 * std::sin(t), 0.5, 0.5 + 0.5 * std::cos(t)}, 0);
      view->DrawLine2D({400.0, 300.0, 0.0},
                       {400.0 + 390.0 * std::cos(t), 300.0 + 290.0 * std::sin(t), 0.0});
      view->DrawMarker2D({400.0 + 200.0 * std::cos(t), 300.0 + 150.0 * std::sin(t), 0.0}, i % 4);
    }
    for (int i = 0; i < 20; ++i) {
      // Boxes are 56 wide but start 36 apart, so neighbours overlap by 20 and blend over each
      // other. The last one spans 704..760. Each shows the 112 x 22 label at half size.
      const double x = 20.0 + 36.0 * i;
      const maxon::HVec3 box[4] = {
          {x, 500.0, 0}, {x + 56.0, 500.0, 0}, {x + 56.0, 511.0, 0}, {x, 511.0, 0}};
      view->DrawTexture(label, box, nullptr, nullptr, uv, 4, cinema::kAlphaModeBlend,
                        cinema::kTextureScreen);
    }
    cinema::FreeBitmap(label);
    host.RenderView(view, &picture, &error);
  }
  headless::Host host;
  cinema::Document* doc = nullptr;
  cinema::View* view = nullptr;
  headless::Picture picture;
  std::string error;
};

// The baseline png is dumped once before timing; each iteration then runs the check command
// through the scenario runner and must find the picture unchanged.
void BM_CheckPng800x600(benchmark::State& state) {
  PictureHost h;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "host_picture_bench";
  std::filesystem::create_directories(folder);
  std::ostringstream out;
  std::ostringstream err;
  headless::ScenarioRunner runner(h.host, out, err);
  const std::string base = headless::PathToUtf8(folder);
  if (runner.RunText("dump png Top base.png\n", "bench.scn", base) != 0) {
    state.SkipWithError(err.str().c_str());
    return;
  }
  for (auto _ : state) {
    // The output is compared as a whole, so text left from the previous iteration would make the
    // second check fail.
    out.str("");
    if (runner.RunText("check png Top base.png\n", "bench.scn", base) != 0 ||
        out.str() != "png Top: same\n") {
      state.SkipWithError((out.str() + err.str()).c_str());
      break;
    }
  }
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing out of the benchmark.
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_CheckPng800x600)->Unit(benchmark::kMillisecond);

void BM_PngWriteToMemoryBaseline(benchmark::State& state) {
  PictureHost h;
  // Room for the worst case: no call measures first.
  std::vector<std::uint8_t> memory(2 * h.picture.rgba.size() + 4096);
  for (auto _ : state) {
    png_image image;
    // libpng's simplified API wants the whole struct zeroed, its opaque pointer included, before
    // version is set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 800;
    image.height = 600;
    image.format = PNG_FORMAT_RGBA;
    // The size goes in as the buffer's capacity and comes back as the bytes written, so it must be
    // reset for each encode.
    png_alloc_size_t size = memory.size();
    if (!png_image_write_to_memory(&image, memory.data(), &size, 0, h.picture.rgba.data(), 0,
                                   nullptr)) {
      state.SkipWithError(image.message);
      break;
    }
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(BM_PngWriteToMemoryBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
