// ".nurbs" files of models with 10^4 and 10^5 points:
// - the export (WriteNurbsChunk through a file gate: stream, temporary,
//   flush, rename), against std::fwrite of the same bytes to a plain file;
// - the import's read (ReadChunkFile with its checksum) and its cache read
//   (the plain object's ReadCache of the bare model from block 1000),
//   against std::fread of the same bytes.
// Counters: the file size and the time per point.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchHost.h"
#include "c4d/EditNurbsData.h"
#include "c4d/NurbsData.h"
#include "cinema/Document.h"
#include "cinema/HostObject.h"
#include "cinema/ObjectAllocation.h"
#include "cinema/ParamSet.h"
#include "cinema/ParamValue.h"
#include "element/Nurbs.h"
#include "model/NurbsCache.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"

namespace {

// The initializer of a function-local static runs once per process, so the directory is created on
// the first call and later calls only copy the path. create_directories accepts a folder that is
// already there.
std::string Folder() {
  static const std::string folder = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "valdo-nurbs-bench";
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return folder;
}

// Lays the points out in rows of 100 with a height that cycles through seven steps: i = 1234 gives
// x = 34, y = 12 and z = 0.25 * 2 = 0.5. The result depends on n alone, so every case with the
// same count works on the same model.
std::unique_ptr<Nurbs> Points(std::int64_t n) {
  auto m = std::make_unique<Nurbs>();
  for (std::int64_t i = 0; i < n; ++i)
    m->points.points.Add(Pnt<double>::New(static_cast<double>(i % 100), static_cast<double>(i / 100),
                                          0.25 * static_cast<double>(i % 7)));
  return m;
}

// The ".nurbs" file of n points, written once; its path. The product's
// start registers the model class the reader looks up.
std::string File(std::int64_t n) {
  BenchHost();
  const std::string path = Folder() + "/points" + std::to_string(n) + ".nurbs";
  // The name carries nothing but the point count, so a file left by an earlier run is taken as it
  // is. After a change to Points or to the format, empty the folder to measure the new content.
  if (!std::filesystem::exists(path)) {
    HddGate gate(path.c_str());
    WriteNurbsChunk(gate, *Points(n));
  }
  return path;
}

std::vector<std::uint8_t> Bytes(std::int64_t n) {
  const std::string path = File(n);
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f != nullptr) {
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
  }
  return bytes;
}

void Finish(benchmark::State& state, std::uint64_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["per point"] = PerItem(static_cast<double>(state.range(0)));
}

void Export(benchmark::State& state) {
  // Built ahead of the loop, so the time covers the gate and the write but not the making of the
  // model.
  const std::unique_ptr<Nurbs> model = Points(state.range(0));
  const std::string path = Folder() + "/export.nurbs";
  for (auto _ : state) {
    // A new gate on the same path each time: from the second iteration on, the export replaces an
    // existing file.
    HddGate gate(path.c_str());
    if (!WriteNurbsChunk(gate, *model)) state.SkipWithError("export failed");
  }
  Finish(state, std::filesystem::file_size(path));
}

void ExportFwrite(benchmark::State& state) {
  // These bytes come from a file that WriteNurbsChunk made of the same model, which keeps the
  // baseline's amount of data equal to the export's.
  const std::vector<std::uint8_t> bytes = Bytes(state.range(0));
  const std::string path = Folder() + "/plain.bin";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
      state.SkipWithError("fwrite failed");
    // Closing flushes the stdio buffer, and it stays inside the timed loop so that the baseline
    // pays for handing over all its bytes.
    if (f != nullptr) std::fclose(f);
  }
  Finish(state, bytes.size());
}

void ImportRead(benchmark::State& state) {
  const std::string path = File(state.range(0));
  for (auto _ : state) {
    HddGate gate(path.c_str());
    // A fresh list per iteration, so the count of 1 tested below speaks for this read alone. Its
    // release is timed too.
    ChunkList chunks;
    if (!ReadChunkFile(gate, chunks) || chunks.GetCount() != 1) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(chunks.GetCount());
  }
  Finish(state, std::filesystem::file_size(path));
}

void ImportFread(benchmark::State& state) {
  const std::string path = File(state.range(0));
  // Allocated once and overwritten by each read, so the baseline holds no buffer allocation of its
  // own.
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
      state.SkipWithError("fread failed");
    if (f != nullptr) std::fclose(f);
    benchmark::DoNotOptimize(bytes.data());
  }
  Finish(state, bytes.size());
}

// The plain object's cache read of an imported block: the cache stream
// refused, the bare model read.
void ImportCacheRead(benchmark::State& state) {
  const std::string name = "nurbs file " + std::to_string(state.range(0));
  // The library may call this function several times for one Arg while it settles the iteration
  // count. The lookup by name keeps that to one document per count, though each call inserts a new
  // object.
  cinema::Document* doc = BenchHost().FindDocument(name);
  if (doc == nullptr) doc = BenchHost().NewDocument(name);
  cinema::HostObject* object = cinema::AllocObject(cinema::kPlainNurbsType);
  if (doc == nullptr || object == nullptr) {
    state.SkipWithError("no document or object");
    return;
  }
  doc->InsertObject(object, nullptr, nullptr, false);
  auto* data = dynamic_cast<cinema::EditNurbsData*>(cinema::NurbsData::Of(object));
  HddGate gate(File(state.range(0)).c_str());
  ChunkList chunks;
  if (data == nullptr || !ReadChunkFile(gate, chunks) || chunks.GetCount() != 1) {
    state.SkipWithError("no object or file");
    return;
  }
  // SetBlockCopy takes a pointer and a count, so the payload is first read out into one contiguous
  // buffer.
  std::vector<std::uint8_t> payload(chunks[0]->payload.GetSize());
  MemReader reader(&chunks[0]->payload);
  reader.Read(payload.data(), payload.size());
  cinema::ParamValue block;
  block.SetBlockCopy(payload.data(), static_cast<cinema::BlockCount>(payload.size()));
  // Set once before the loop: each ReadCache call then works from this parameter, and no file
  // access is timed.
  object->GetParams().Set(cinema::EditNurbsData::kCacheBlock, block);
  for (auto _ : state) {
    data->ReadCache(object);
    benchmark::DoNotOptimize(data->core.cache.model.Get());
  }
  const Nurbs* read = data->core.cache.model.Get();
  // Checked after the loop to keep it out of the time. Comparing the point count with the Arg
  // shows that the model really came from the block.
  if (read == nullptr || read->points.points.GetCount() != state.range(0))
    state.SkipWithError("model not read");
  // Here the "bytes" counter is the size of the chunk's payload, not that of the whole file as in
  // ImportRead.
  Finish(state, payload.size());
}

}  // namespace

BENCHMARK(Export)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ExportFwrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ImportRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ImportFread)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ImportCacheRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
