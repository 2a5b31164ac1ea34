// Listing a presets folder: a walls library over 10, 100 and 1,000 saved
// presets (list the folder, read every file as a chunk file, build each
// preset), against reading the same files whole with std::fread in the same
// run. Counters: time per file, heap calls per file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../../tests/support/FakeSysIO.h"
#include "../geom/NewCount.h"
#include "../system/AllocCounter.h"
#include "arch/PresetLib.h"
#include "cell/DistCell.h"
#include "cell/RegisterCellClasses.h"
#include "model/RegisterModelClasses.h"
#include "options/RegisterOptionsClasses.h"
#include "options/WallsOpt.h"
#include "system/RegisterSystemClasses.h"

namespace {

namespace fs = std::filesystem;

// A folder of n saved walls presets, made once per n for the program's run.
struct PresetFolder {
  fs::path folder;
  std::vector<std::string> files;
};

// The returned reference stays usable after folders for other counts are added, because a std::map
// never moves its elements. Callers take it before their timed loop, so making the folder costs no
// measured time.
const PresetFolder& FolderOf(std::int64_t n) {
  // Registration comes before the first Lib is built and runs once per process; the && chain stops
  // at the first call that returns false.
  static const bool registered = RegisterCellClasses() && RegisterSystemClasses() &&
                                 RegisterModelClasses() && RegisterOptionsClasses();
  (void)registered;
  static std::map<std::int64_t, PresetFolder> made;
  // Declared after the map, so at exit it is destroyed first and deletes the whole tree. The
  // process id in the root keeps two simultaneous runs apart, and the error_code overload keeps a
  // failed delete from throwing out of a destructor.
  static const struct Cleanup {
    fs::path root = fs::temp_directory_path() / ("valdo-arch-bench-" + std::to_string(::getpid()));
    ~Cleanup() {
      std::error_code error;
      fs::remove_all(root, error);
    }
  } cleanup;
  // The library may call a benchmark function several times to settle its iteration count; later
  // calls find the folder here instead of saving again.
  auto found = made.find(n);
  if (found != made.end()) return found->second;
  PresetFolder& f = made[n];
  f.folder = cleanup.root / std::to_string(n);
  Lib<WallsOpt> lib(f.folder.string().c_str());
  FakeSysIO names;
  WallsOpt walls;
  for (std::int64_t i = 0; i < n; ++i) {
    // Each preset differs in height: number 0 gets 2.00, number 999 gets 11.99.
    walls.MemberValue<DistCell>(WallsOpt::kHeight)->value = 2.0 + 0.01 * static_cast<double>(i);
    names.inputs.push_back("Walls " + std::to_string(i));
    lib.Save(walls, &names);
  }
  // The paths are copied into strings because the lib that owns the entries ends with this
  // function.
  for (const Dir* entry : lib.Entries()) f.files.push_back(entry->path.GetText());
  return f;
}

void Report(benchmark::State& state, std::int64_t files, std::uint64_t mallocs, std::int64_t news) {
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsIterationInvariantRate);
  // Both counters only grow, so the starting values are subtracted. With 100 files, 50 iterations
  // and 10,000 calls in between, the result is 2 per file.
  state.counters["heap/file"] =
      static_cast<double>(AllocCalls() - mallocs +
                          static_cast<std::uint64_t>(OperatorNewCalls() - news)) /
      static_cast<double>(files * static_cast<std::int64_t>(state.iterations()));
}

void LibScan(benchmark::State& state) {
  const PresetFolder& f = FolderOf(state.range(0));
  const std::uint64_t mallocs = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  for (auto _ : state) {
    const Lib<WallsOpt> lib(f.folder.string().c_str());
    // The count is compared first, so entry 0 is read only when the list has the expected,
    // non-zero length.
    if (lib.Entries().GetCount() != state.range(0) || !lib.Entries()[0]->IsLoaded()) {
      state.SkipWithError("the folder did not list as saved");
      return;
    }
    benchmark::DoNotOptimize(lib.Entries().GetItems());
  }
  Report(state, state.range(0), mallocs, news);
}

// The same files read whole, each into a buffer of its size.
void FreadFiles(benchmark::State& state) {
  const PresetFolder& f = FolderOf(state.range(0));
  // Kept across files and iterations: resize allocates only when a file exceeds the capacity
  // reached so far.
  std::vector<unsigned char> buffer;
  const std::uint64_t mallocs = AllocCalls();
  const std::int64_t news = OperatorNewCalls();
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& path : f.files) {
      std::FILE* file = std::fopen(path.c_str(), "rb");
      if (file == nullptr) {
        state.SkipWithError("a file did not open");
        return;
      }
      // Seeking to the end makes ftell give the file size; the seek back is needed before reading.
      std::fseek(file, 0, SEEK_END);
      const long size = std::ftell(file);
      std::fseek(file, 0, SEEK_SET);
      buffer.resize(static_cast<std::size_t>(size));
      total += std::fread(buffer.data(), 1, buffer.size(), file);
      std::fclose(file);
    }
    benchmark::DoNotOptimize(total);
  }
  Report(state, state.range(0), mallocs, news);
}

BENCHMARK(LibScan)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FreadFiles)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
