// Chunk files and their checksum, each beside a baseline measured in the same
// run: plain fread/fwrite of the same bytes (with a rename for the write, as
// the gate replaces its file), and a byte sum and the byte-wise CRC for the
// checksum.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include "AllocCounter.h"
#include "cell/ClassId.h"
#include "cell/IntCell.h"
#include "cell/RegisterCellClasses.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"
#include "system/RegisterSystemClasses.h"

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// Runs during static initialization, so both sets of classes are registered before a benchmark
// starts.
const bool registered = RegisterCellClasses() && RegisterSystemClasses();

// Named after the process: two benchmark runs at once must not share files.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name))
      .string();
}

// One chunk with a payload of the given size.
void OneChunk(ChunkList& records, std::int64_t payloadBytes) {
  auto* record = new ChunkRecord;
  record->classId = IntCell::kClassId;
  record->version.Set("2020.0000");
  MemWriter writer(&record->payload);
  std::vector<std::uint8_t> piece(64 * 1024);
  // The cast keeps the low 8 bits: i = 9 gives 279, stored as 23. As 31 is odd, each run of 256
  // bytes holds every byte value once.
  for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<std::uint8_t>(i * 31);
  // Whole 64 KiB pieces are written, so the payload has exactly the requested size only for
  // multiples of 64 KiB. The callers pass whole MiB; 1 MiB takes 16 pieces.
  for (std::int64_t at = 0; at < payloadBytes; at += static_cast<std::int64_t>(piece.size()))
    writer.Write(piece.data(), piece.size());
  records.Append(record);
}

// The buffer is sized from the file system and then cut to what fread delivered, so a short read
// shows up as a shorter vector.
std::vector<char> FreadAll(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
  const std::size_t n = file != nullptr ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
  if (file != nullptr) std::fclose(file);
  bytes.resize(n);
  return bytes;
}

// Gathers the block's chained chunks into one contiguous vector, which can then be compared with
// the file's bytes by a plain !=.
std::vector<char> PayloadBytes(const MemBlock& block) {
  std::vector<char> bytes(static_cast<std::size_t>(block.GetSize()));
  MemReader reader(&block);
  if (!bytes.empty()) reader.Read(bytes.data(), bytes.size());
  return bytes;
}

// A chunk file read, checksum included; the target is within 3x the fread
// of the same file below.
void BM_ReadChunkFile(benchmark::State& state) {
  const std::string path = TempPath("valdo-bench-read.nurbs");
  {
    ChunkList records;
    OneChunk(records, state.range(0) * kMiB);
    HddGate gate(path.c_str());
    WriteChunkFile(gate, records);
  }
  {
    // The payload read must be the bytes a plain fread finds at its end.
    ChunkList records;
    HddGate gate(path.c_str());
    const std::vector<char> plain = FreadAll(path);
    const std::uint64_t n = static_cast<std::uint64_t>(state.range(0) * kMiB);
    // The order of the tests matters: records[0] is touched only once exactly one record is known
    // to exist, and the payload is copied out only when its size is right. With argument 1 the
    // last 1048576 bytes of the file are compared.
    if (!ReadChunkFile(gate, records) || records.GetCount() != 1 ||
        records[0]->payload.GetSize() != n ||
        PayloadBytes(records[0]->payload) !=
            std::vector<char>(plain.end() - static_cast<std::ptrdiff_t>(n), plain.end())) {
      state.SkipWithError("the read payload differs from the file's bytes");
      return;
    }
  }
  // Declared outside the loop so that the counters below can report it; it holds the figures of
  // the last iteration, not a sum or a mean.
  AllocCount count;
  for (auto _ : state) {
    ChunkList records;
    HddGate gate(path.c_str());
    // The count starts after the list and the gate are constructed and stops before they are
    // destroyed, so it covers the read alone. The measured time covers the whole loop body, with
    // the release of the records.
    StartAllocCount();
    const bool ok = ReadChunkFile(gate, records);
    count = StopAllocCount();
    if (!ok) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(records.GetCount());
  }
  // Payload bytes only, so the rate leaves out whatever else the file holds. The fread baseline
  // uses the same figure, which keeps the two rates comparable.
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
  state.counters["alloc_bytes"] = static_cast<double>(count.allocated);
  state.counters["peak_bytes"] = static_cast<double>(count.peak);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadChunkFile)->Arg(1)->Arg(3)->Arg(32)->Unit(benchmark::kMillisecond);

// Reads a file made by the same OneChunk and WriteChunkFile calls as the one in BM_ReadChunkFile,
// so both loops go through the same amount of data.
void BM_FreadBaseline(benchmark::State& state) {
  const std::string path = TempPath("valdo-bench-fread.bin");
  {
    ChunkList records;
    OneChunk(records, state.range(0) * kMiB);
    HddGate gate(path.c_str());
    WriteChunkFile(gate, records);
  }
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // The size query and the zero-filled buffer are made anew in each iteration and are part of
    // the baseline's time.
    std::vector<char> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
  std::filesystem::remove(path);
}
BENCHMARK(BM_FreadBaseline)->Arg(1)->Arg(3)->Arg(32)->Unit(benchmark::kMillisecond);

// The records are built once, outside the timing. Each iteration makes its own gate on the same
// path, so from the second one on the write meets an existing file.
void BM_WriteChunkFile(benchmark::State& state) {
  const std::string path = TempPath("valdo-bench-write.nurbs");
  ChunkList records;
  OneChunk(records, state.range(0) * kMiB);
  for (auto _ : state) {
    HddGate gate(path.c_str());
    if (!WriteChunkFile(gate, records)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteChunkFile)->Arg(1)->Arg(3)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_FwriteRenameBaseline(benchmark::State& state) {
  const std::string path = TempPath("valdo-bench-fwrite.bin");
  const std::string temp = path + ".tmp";
  const std::vector<char> bytes(static_cast<std::size_t>(state.range(0) * kMiB), 'x');
  for (auto _ : state) {
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // Both names lie in the same directory, so this replaces the target without copying data. It
    // also leaves no temporary file, and removing path at the end is enough.
    std::rename(temp.c_str(), path.c_str());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMiB);
  std::filesystem::remove(path);
}
BENCHMARK(BM_FwriteRenameBaseline)->Arg(1)->Arg(3)->Arg(32)->Unit(benchmark::kMillisecond);

// The CRC one byte per table step, as class ids compute it at compile time.
std::uint64_t ByteWiseChecksum(const MemBlock& block) {
  std::uint64_t crc = crc64we::kInit;
  std::uint64_t left = block.GetSize();
  for (const MemChunk* c = block.GetFirstChunk(); c != nullptr && left > 0; c = c->next) {
    // The last chunk may be only partly filled, so the bytes left cap the length: 100 bytes in
    // chunks of 64 would give 64 and then 36.
    const std::uint64_t n = left < block.GetChunkSize() ? left : block.GetChunkSize();
    // The running value is carried from chunk to chunk, so the result does not depend on where the
    // block is split. The inversion must therefore wait until the last chunk is done.
    crc = crc64we::Update(crc, c->data, static_cast<std::size_t>(n));
    left -= n;
  }
  return ~crc;
}

// The chunk checksum; the target is at least 4x the byte-wise CRC below.
void BM_BlockChecksum(benchmark::State& state) {
  ChunkList records;
  OneChunk(records, 32 * kMiB);
  const MemBlock& block = records[0]->payload;
  // Compared once before the timing; on a mismatch the benchmark reports an error and returns
  // without entering its loop.
  if (BlockChecksum(block) != ByteWiseChecksum(block)) {
    state.SkipWithError("the checksum differs from the byte-wise CRC");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(BlockChecksum(block));
  state.SetBytesProcessed(state.iterations() * 32 * kMiB);
}
BENCHMARK(BM_BlockChecksum)->Unit(benchmark::kMillisecond);

// The block has the same size and content as in BM_BlockChecksum, so the ratio of the two rates is
// the speedup over the byte-wise CRC.
void BM_ByteWiseCrcBaseline(benchmark::State& state) {
  ChunkList records;
  OneChunk(records, 32 * kMiB);
  const MemBlock& block = records[0]->payload;
  for (auto _ : state) benchmark::DoNotOptimize(ByteWiseChecksum(block));
  state.SetBytesProcessed(state.iterations() * 32 * kMiB);
}
BENCHMARK(BM_ByteWiseCrcBaseline)->Unit(benchmark::kMillisecond);

void BM_ByteSumBaseline(benchmark::State& state) {
  ChunkList records;
  OneChunk(records, 32 * kMiB);
  const MemBlock& block = records[0]->payload;
  for (auto _ : state) {
    std::uint64_t sum = 0;
    std::uint64_t left = block.GetSize();
    for (const MemChunk* c = block.GetFirstChunk(); c != nullptr && left > 0; c = c->next) {
      const std::uint64_t n = left < block.GetChunkSize() ? left : block.GetChunkSize();
      // std::accumulate adds in the type of its start value, here 64 bits. A narrower sum could
      // overflow: 32 MiB of bytes at 255 make 8556380160, more than 32 bits hold.
      sum = std::accumulate(c->data, c->data + n, sum);
      left -= n;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * 32 * kMiB);
}
BENCHMARK(BM_ByteSumBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
