// The settings files: both saves (serialising the store, the temporaries,
// the renames), paid at every handled object parameter change and tool
// deactivation, and the load at start, beside plain std::fwrite/std::fread of
// the same byte counts to files in the same folder in the same run. The
// gate's writes reach the disk before the rename; a second baseline adds
// that sync to the plain writes. The files live in a home of the run's own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "options/C4Options.h"
#include "options/Opt.h"
#include "support/FakeSysIO.h"
#include "support/TestHome.h"
#include "system/SysIO.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// The home, the services and the folder, made at the first use.
struct Settings {
  Settings() {
    SysIOHolder().Set(new FakeSysIO("H"));
    DynamicString<char> path;
    if (!GetOptionsPath(SysIOHolder().Get(), path, true)) std::abort();
    record = path.GetText();
    tree = record + "g";
    plainRecord = record + ".plain";
    plainTree = tree + ".plain";
    SObject<s_C4Options> r(new s_C4Options);
    SObject<Opt> s(new Opt);
    if (!SaveOptions(r, s)) std::abort();
    treeBytes = Size(tree.c_str());
  }
  static std::uint64_t Size(const char* path) {
    std::uint64_t size = 0;
    if (SysIO::GetFileSize(path, size) != 0) std::abort();
    return size;
  }
  TempHome home;
  std::string record;
  std::string tree;
  std::string plainRecord;
  std::string plainTree;
  std::uint64_t treeBytes = 0;
};

Settings& Files() {
  static Settings settings;
  return settings;
}

void Counters(benchmark::State& state) {
  state.counters["record_bytes"] = static_cast<double>(s_C4Options::kSize);
  state.counters["tree_bytes"] = static_cast<double>(Files().treeBytes);
}

void SettingsSaveOptions(benchmark::State& state) {
  Files();
  SObject<s_C4Options> record(new s_C4Options);
  SObject<Opt> store(new Opt);
  for (auto _ : state)
    if (!SaveOptions(record, store)) state.SkipWithError("save failed");
  Counters(state);
}

void SettingsSaveOptionsTree(benchmark::State& state) {
  Files();
  SObject<Opt> store(new Opt);
  for (auto _ : state)
    if (!SaveOptionsTree(store)) state.SkipWithError("save failed");
  Counters(state);
}

void WritePlain(const std::string& path, const std::vector<std::uint8_t>& bytes, bool sync) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    std::abort();
#if !defined(_WIN32)
  if (sync && (std::fflush(file) != 0 || fsync(fileno(file)) != 0)) std::abort();
#else
  (void)sync;
#endif
  if (std::fclose(file) != 0) std::abort();
}

// arg 0: the tree file alone; 1: both files. arg 1: synced.
void SettingsBaselineWrite(benchmark::State& state) {
  const Settings& files = Files();
  const std::vector<std::uint8_t> record(s_C4Options::kSize, 0);
  const std::vector<std::uint8_t> tree(files.treeBytes, 7);
  const bool both = state.range(0) != 0;
  const bool sync = state.range(1) != 0;
  for (auto _ : state) {
    if (both) WritePlain(files.plainRecord, record, sync);
    WritePlain(files.plainTree, tree, sync);
  }
  Counters(state);
}

void SettingsLoadOptions(benchmark::State& state) {
  Files();
  for (auto _ : state) {
    SObject<s_C4Options> record;
    SObject<Opt> store;
    if (!LoadOptions(record, store)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(store.Get());
  }
  Counters(state);
}

void ReadPlain(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
    std::abort();
  std::fclose(file);
}

void SettingsBaselineRead(benchmark::State& state) {
  const Settings& files = Files();
  std::vector<std::uint8_t> record(s_C4Options::kSize);
  std::vector<std::uint8_t> tree(files.treeBytes);
  for (auto _ : state) {
    ReadPlain(files.record, record);
    ReadPlain(files.tree, tree);
    benchmark::DoNotOptimize(tree.data());
  }
  Counters(state);
}

}  // namespace

BENCHMARK(SettingsSaveOptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsSaveOptionsTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsBaselineWrite)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"both", "sync"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsLoadOptions)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsBaselineRead)->Unit(benchmark::kMicrosecond);
