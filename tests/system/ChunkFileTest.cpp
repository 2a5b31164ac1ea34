/*
 * Tests saving lists of class-tagged records to a gate and loading them back, over memory and over
 * real files. A typical test builds a ChunkList, passes it through WriteChunkFile, compares the
 * bytes with a StreamBytes stream laid out by hand, then loads them with ReadChunkFile. Other
 * tests feed the reader damaged streams, or make a write, the open or the final replacement fail,
 * and check that the gate ends closed and the earlier content survives. The last part does the
 * same for a single cell saved as one chunk under its own version text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "cell/CellStream.h"
#include "cell/DblCell.h"
#include "cell/IntCell.h"
#include "cell/StreamBytes.h"
#include "support/ChunkBytes.h"
#include "system/ChunkFile.h"
#include "system/HddGate.h"
#include "system/MemGate.h"
#include "system/TempFolder.h"

namespace {

// The reader test relies on no registered class having this id.
constexpr std::uint64_t kUnregistered = 0x0123456789ABCDEFull;
constexpr std::uint64_t kMiB = 1024 * 1024;

std::vector<std::uint8_t> kOldFile() {
  return {'o', 'l', 'd'};
}

// The record comes back as a raw pointer that callers append straight to a ChunkList; no test
// deletes it. The reserved fields keep their defaults, which the byte-for-byte test expects to be
// zero. An empty payload skips the write, as data() of an empty vector may be null.
ChunkRecord* Record(std::uint64_t classId, const char* version,
                    const std::vector<std::uint8_t>& payload) {
  auto* record = new ChunkRecord;
  record->classId = classId;
  record->version.Set(version);
  MemWriter writer(&record->payload);
  if (!payload.empty()) writer.Write(payload.data(), payload.size());
  return record;
}

// Flattens the block through a reader, so comparisons do not depend on how its bytes are split
// into chunks.
std::vector<std::uint8_t> Bytes(const MemBlock& block) {
  std::vector<std::uint8_t> bytes(block.GetSize());
  MemReader reader(&block);
  if (!bytes.empty()) reader.Read(bytes.data(), bytes.size());
  return bytes;
}

// i * 7 alone repeats after 256 bytes; adding i >> 8 shifts each following run by one, so index 0
// gives 0 and index 256 gives 1. A mix-up of neighbouring 256-byte runs therefore shows.
std::vector<std::uint8_t> Payload(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  return bytes;
}

TEST(ChunkChecksum, IsTheClassIdCrcOverTheChunksInPlace) {
  const std::vector<std::uint8_t> check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // The nine bytes fall into nine chunks, an uneven split (4 + 4 + 1 for size 4), one exact chunk,
  // or one with room to spare; the checksum must not depend on it.
  for (std::uint64_t chunk : {1, 2, 4, 9, 1024}) {
    SCOPED_TRACE(chunk);
    MemBlock block(chunk);
    FillBlock(block, check);
    EXPECT_EQ(BlockChecksum(block), 0x62EC59E3F1A4F00Aull);
  }
  EXPECT_EQ(BlockChecksum(MemBlock()), 0u);
  const std::vector<std::uint8_t> name = {'H', 'C', 'e', 'l', 'l'};
  // Chunks of three split the name 3 + 2. A class id is the same checksum taken over the class
  // name.
  MemBlock block(3);
  FillBlock(block, name);
  EXPECT_EQ(BlockChecksum(block), HCell::kClassId);
  const std::vector<std::uint8_t> payload = Payload(5000);
  MemBlock big(1000);
  FillBlock(big, payload);
  EXPECT_EQ(BlockChecksum(big), ChunkCrc(payload));
}

TEST(ChunkFile, ZeroRecordsAreFourBytes) {
  MemGate gate;
  ChunkList none;
  ASSERT_TRUE(WriteChunkFile(gate, none));
  EXPECT_EQ(Hex(gate.data), "00 00 00 00");
  EXPECT_FALSE(gate.IsOpen());
  // The gate keeps its data after closing, so the same one can be reopened for reading.
  ChunkList back;
  ASSERT_TRUE(ReadChunkFile(gate, back));
  EXPECT_EQ(back.GetCount(), 0);
  EXPECT_FALSE(gate.IsOpen());
}

TEST(ChunkFile, OneRecordByteForByte) {
  ChunkList records;
  records.Append(Record(IntCell::kClassId, "2027.0000", Payload(10)));
  MemGate gate;
  ASSERT_TRUE(WriteChunkFile(gate, records));
  StreamBytes expected;
  expected.I32(1);
  AppendChunk(expected, IntCell::kClassId, -2, "2027.0000", Payload(10), ChunkCrc(Payload(10)));
  // 4 for the count, 48 of fixed fields (class id 8, marker 4, reserved 8 + 4, payload size 8,
  // checksum 8, version block size 8), 22 for the version block (4 for the length, 2 for each of 9
  // characters) and 10 of payload.
  ASSERT_EQ(gate.data.size(), 84u);
  EXPECT_EQ(Hex(gate.data), Hex(expected.data));

  ChunkList back;
  ASSERT_TRUE(ReadChunkFile(gate, back));
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back[0]->classId, IntCell::kClassId);
  EXPECT_STREQ(back[0]->version.GetText(), "2027.0000");
  EXPECT_EQ(back[0]->reserved64, 0u);
  EXPECT_EQ(back[0]->reserved32, 0);
  EXPECT_EQ(Bytes(back[0]->payload), Payload(10));
  // A payload below 1 MiB is held in one chunk of its exact size.
  EXPECT_EQ(back[0]->payload.GetChunkSize(), 10u);
}

TEST(ChunkFile, EmptyPayloadAndReservedFields) {
  ChunkList records;
  records.Append(Record(DblCell::kClassId, "", {}));
  records.Append(nullptr);  // not written
  records[0]->reserved64 = 0x1122334455667788;
  records[0]->reserved32 = -7;
  MemGate gate;
  ASSERT_TRUE(WriteChunkFile(gate, records));
  StreamBytes expected;
  // The count is 1 although the list has two entries: it leaves out the null one.
  expected.I32(1).U64(DblCell::kClassId).I32(-2).U64(0x1122334455667788).I32(-7);
  // Payload size 0, checksum 0 for no bytes, then a version block of 4 bytes that holds just the
  // character count 0.
  expected.U64(0).U64(0).U64(4).I32(0);
  EXPECT_EQ(Hex(gate.data), Hex(expected.data));
  ChunkList back;
  ASSERT_TRUE(ReadChunkFile(gate, back));
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(back[0]->payload.GetSize(), 0u);
  EXPECT_EQ(back[0]->reserved32, -7);
  EXPECT_TRUE(back[0]->version.IsEmpty());
}

TEST(ChunkFile, ChecksumCatchesAChangedPayloadUnlessZero) {
  ChunkList records;
  records.Append(Record(IntCell::kClassId, "2027.0000", Payload(10)));
  MemGate gate;
  ASSERT_TRUE(WriteChunkFile(gate, records));
  const std::size_t payloadAt = gate.data.size() - 10;
  // Skips the count, class id, marker, both reserved fields and the payload size, which puts the
  // checksum at offset 36.
  const std::size_t checksumAt = 4 + 8 + 4 + 8 + 4 + 8;
  gate.data[payloadAt + 3] ^= 0x01;
  ChunkList bad;
  EXPECT_FALSE(ReadChunkFile(gate, bad));
  EXPECT_FALSE(gate.IsOpen());
  ASSERT_EQ(bad.GetCount(), 1);  // the record stays with the payload read
  EXPECT_EQ(bad[0]->payload.GetSize(), 10u);
  // A stored checksum of zero turns the comparison off, so the same changed payload now loads.
  std::memset(gate.data.data() + checksumAt, 0, 8);
  ChunkList unchecked;
  EXPECT_TRUE(ReadChunkFile(gate, unchecked));
  EXPECT_EQ(Bytes(unchecked[0]->payload)[3], Payload(10)[3] ^ 0x01);
}

TEST(ChunkFile, MarkersOtherThanMinusTwo) {
  const std::vector<std::uint8_t> payload = {1, 2, 3};
  struct Case {
    std::int32_t marker;
    const char* block;  // the stored version block, or none
  };
  // Whatever the marker, the version reads as the same fixed text. With -1 a version block is in
  // the file but its text is not used; the payload check shows that the reader still steps over
  // it.
  const Case cases[] = {{0, nullptr}, {5, nullptr}, {-3, nullptr}, {-1, "2026.0000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    StreamBytes file;
    file.I32(1);
    AppendChunk(file, IntCell::kClassId, c.marker, c.block, payload, 0);
    MemGate gate(file.data);
    ChunkList back;
    ASSERT_TRUE(ReadChunkFile(gate, back));
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_STREQ(back[0]->version.GetText(), "5.2036");
    EXPECT_EQ(Bytes(back[0]->payload), payload);
  }
}

TEST(ChunkFile, UnregisteredClassStopsWithTheRecordsBefore) {
  StreamBytes file;
  file.I32(2);
  AppendChunk(file, IntCell::kClassId, -2, "1", {9}, ChunkCrc({9}));
  AppendChunk(file, kUnregistered, -2, "1", {9}, ChunkCrc({9}));
  MemGate gate(file.data);
  ChunkList back;
  EXPECT_FALSE(ReadChunkFile(gate, back));
  // The refused record is not added, unlike one with a wrong checksum, which stays in the list.
  EXPECT_EQ(back.GetCount(), 1);
  EXPECT_FALSE(gate.IsOpen());
}

TEST(ChunkFile, BigPayloadsArriveInPiecesOfOneMiB) {
  const std::vector<std::uint8_t> payload = Payload(3 * kMiB);
  ChunkList records;
  records.Append(Record(IntCell::kClassId, "2027.0000", payload));
  MemGate gate;
  ASSERT_TRUE(WriteChunkFile(gate, records));
  ChunkList back;
  ASSERT_TRUE(ReadChunkFile(gate, back));
  ASSERT_EQ(back.GetCount(), 1);
  const MemBlock& block = back[0]->payload;
  EXPECT_EQ(block.GetChunkSize(), kMiB);
  EXPECT_EQ(block.GetChunkCount(), 3u);
  EXPECT_EQ(Bytes(block), payload);
  // The header fields, the version block in one read, then three pieces.
  ASSERT_GE(gate.reads.size(), 3u);
  // Three exact MiB leave no remainder, so the last three reads must be full pieces. The read
  // before them is the version block, 22 bytes for nine characters.
  const std::vector<std::uint64_t> last(gate.reads.end() - 3, gate.reads.end());
  EXPECT_EQ(last, (std::vector<std::uint64_t>{kMiB, kMiB, kMiB}));
  EXPECT_EQ(gate.reads[gate.reads.size() - 4], 4u + 2 * 9);
}

// A file of one chunk up to its checksum, with the given payload size.
StreamBytes Header(std::uint64_t payloadSize) {
  StreamBytes s;
  // The zero checksum switches the payload check off, so a failure must come from the sizes. The
  // version block size is left for the caller to add.
  s.I32(1).U64(IntCell::kClassId).I32(-2).U64(0).I32(0).U64(payloadSize).U64(0);
  return s;
}

TEST(ChunkFile, DamagedFilesFailClosed) {
  StreamBytes good;
  good.I32(1);
  AppendChunk(good, IntCell::kClassId, -2, "2027.0000", Payload(10), ChunkCrc(Payload(10)));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The huge payload size follows a well-formed version block (6 = 4 + 2 for one character), so
  // the payload itself must fail. In the last entry the block has 6 bytes but claims 5 characters,
  // which need 10 bytes where 2 remain.
  std::vector<Case> cases = {
      {"empty file", {}},
      {"negative count", StreamBytes().I32(-1).data},
      {"huge count, short file", StreamBytes().I32(0x7FFFFFFF).U64(IntCell::kClassId).data},
      {"huge payload size", Header(~0ull >> 1).U64(6).Text("1").data},
      {"huge version block", Header(0).U64(~0ull).data},
      {"version text longer than its block", Header(0).U64(6).I32(5).U8(0).U8(0).data},
  };
  // Cuts the 84-byte file at 1, 8, 15 and so on to 78, which ends it inside the count, the fixed
  // fields, the version block and finally the payload, with 4 of its 10 bytes left.
  for (std::size_t cut = 1; cut < good.data.size(); cut += 7)
    cases.push_back({"cut", std::vector<std::uint8_t>(good.data.begin(), good.data.begin() + cut)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(c.bytes.size());
    MemGate gate(c.bytes);
    ChunkList back;
    EXPECT_FALSE(ReadChunkFile(gate, back));
    EXPECT_FALSE(gate.IsOpen());
    EXPECT_LE(back.GetCapacity(), 1);  // nothing reserved from a stored count
  }
}

TEST(ChunkFile, GateThatCannotOpen) {
  MemGate gate;
  gate.refuseOpen = true;
  ChunkList list;
  EXPECT_FALSE(ReadChunkFile(gate, list));
  EXPECT_FALSE(WriteChunkFile(gate, list));
  // A gate that did not open must not be closed either.
  EXPECT_EQ(gate.closes, 0);
}

// Every write of a save failing in turn: false, the gate closed and the
// previous "file" unchanged.
TEST(ChunkFile, AnyFailedWriteFailsTheSaveAndKeepsTheOldFile) {
  ChunkList records;
  records.Append(Record(IntCell::kClassId, "2027.0000", Payload(3000)));
  records.Append(Record(DblCell::kClassId, "2020.0000", Payload(10)));
  // A clean run counts the writes, so the loop below can fail them one by one, whatever their
  // number.
  MemGate counting;
  ASSERT_TRUE(WriteChunkFile(counting, records));
  const int total = counting.writes;
  ASSERT_GT(total, 10);
  for (int k = 1; k <= total; ++k) {
    SCOPED_TRACE(k);
    MemGate gate(kOldFile());
    gate.failWrite = k;
    EXPECT_FALSE(WriteChunkFile(gate, records));
    EXPECT_FALSE(gate.IsOpen());
    // The failing write is itself counted, hence k and not k - 1.
    EXPECT_EQ(gate.writes, k);  // nothing written after the failure
    EXPECT_EQ(gate.data, kOldFile());
  }
}

TEST(ChunkFile, ThroughAFileGate) {
  TempFolder folder;
  const std::string path = folder / "presets/Opt/a.opt";
  ChunkList records;
  records.Append(Record(IntCell::kClassId, "2027.0000", Payload(2500)));
  HddGate writer(path.c_str());
  ASSERT_TRUE(WriteChunkFile(writer, records));
  EXPECT_FALSE(writer.IsOpen());
  // The same sum as in memory: the file holds nothing beyond the chunk stream.
  EXPECT_EQ(ReadFileBytes(path).size(), 4u + 48 + 22 + 2500);
  HddGate reader(path.c_str());
  ChunkList back;
  ASSERT_TRUE(ReadChunkFile(reader, back));
  EXPECT_FALSE(reader.IsOpen());
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(Bytes(back[0]->payload), Payload(2500));
  HddGate missing((folder / "none.opt").c_str());
  EXPECT_FALSE(ReadChunkFile(missing, back));
  // The failed open leaves the list as the earlier read filled it.
  EXPECT_EQ(back.GetCount(), 1);
}

// Every write succeeds and only the replacement at the close fails: the save
// must report it.
TEST(ChunkFile, AnExistingFolderAsTargetFailsTheSave) {
  TempFolder folder;
  const std::string path = folder / "taken";
  std::filesystem::create_directory(path);
  // The file inside keeps the folder from being empty and lets the checks below show that its
  // contents were not touched.
  WriteFileBytes(folder / "taken/inside", kOldFile());
  ChunkList records;
  records.Append(Record(IntCell::kClassId, "2027.0000", Payload(100)));
  HddGate gate(path.c_str());
  EXPECT_FALSE(WriteChunkFile(gate, records));
  EXPECT_FALSE(gate.IsOpen());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(TempFolder::Names(path), std::vector<std::string>{"inside"});
  EXPECT_EQ(ReadFileBytes(folder / "taken/inside"), kOldFile());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken"});  // no temporary left
}

// A cell with its own format version whose stream is a few fixed bytes, or
// a write that fails.
class ChunkTestCell : public Cell {
  CELL_CLASS(ChunkTestCell, Cell)
  static Cell* New() { return new ChunkTestCell; }
  double SinceVersion() const override { return since; }
  bool Write(MemWriter& writer) const override {
    // With fails set, the write returns before a byte reaches the writer.
    return !fails && writer.Write(body.data(), body.size());
  }
  double since = 2020.0;
  bool fails = false;
  std::vector<std::uint8_t> body = {0x10, 0x20, 0x30, 0x40, 0x50};
};

TEST(CellChunk, OneChunkAtTheCellsOwnVersionByteForByte) {
  // ReadChunkFile refuses classes that are not registered, so the read-back below depends on this.
  ChunkTestCell::Register();
  struct Case {
    double since;
    const char* text;
    double readBack;
  };
  // The version is written with four decimals, so 2025.01 becomes "2025.0100". A version of 0 is
  // stored as "0.0000" but is read back as the oldest stream version.
  const Case cases[] = {{2020.0, "2020.0000", 2020.0},
                        {2025.01, "2025.0100", 2025.01},
                        {0.0, "0.0000", kCellStreamOldestVersion}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ChunkTestCell cell;
    cell.since = c.since;
    MemGate gate;
    ASSERT_TRUE(WriteNurbsChunk(gate, cell));
    EXPECT_FALSE(gate.IsOpen());
    StreamBytes expected;
    expected.I32(1).U64(ChunkTestCell::kClassId).I32(-2).U64(0).I32(0).U64(cell.body.size());
    // The block size follows the text: 22 for "2020.0000", 16 for "0.0000".
    expected.U64(ChunkCrc(cell.body)).U64(4 + 2 * std::strlen(c.text)).Text(c.text);
    expected.Raw(cell.body.data(), cell.body.size());
    EXPECT_EQ(Hex(gate.data), Hex(expected.data));
    ChunkList back;
    ASSERT_TRUE(ReadChunkFile(gate, back));
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_DOUBLE_EQ(EntryVersion(back[0]->version), c.readBack);
    EXPECT_EQ(Bytes(back[0]->payload), cell.body);
  }
}

TEST(CellChunk, ACellThatCannotWriteLeavesTheFileUnopened) {
  ChunkTestCell cell;
  cell.fails = true;
  MemGate gate(kOldFile());
  EXPECT_FALSE(WriteNurbsChunk(gate, cell));
  // The cell is turned into bytes before the gate is used, so its failure costs the old file
  // nothing. The second half repeats this on disk, where a leftover temporary would show in the
  // folder listing.
  EXPECT_EQ(gate.writes, 0);
  EXPECT_EQ(gate.data, kOldFile());
  TempFolder folder;
  const std::string path = folder / "kept.nurbs";
  WriteFileBytes(path, kOldFile());
  HddGate file(path.c_str());
  EXPECT_FALSE(WriteCellChunk(file, cell, kCellStreamVersion));
  EXPECT_EQ(ReadFileBytes(path), kOldFile());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.nurbs"});
}

#if !defined(_WIN32)
// A file-size limit makes a write fail part-way in a child process.
TEST(ChunkFile, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder / "target.nurbs";
  WriteFileBytes(path, kOldFile());
  ChunkList records;
  records.Append(Record(IntCell::kClassId, "2020.0000", Payload(200000)));
  // The limit applies to the whole process and cannot simply be raised again, so it is set in a
  // child.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // By default this signal ends the process. Ignored, it lets the write past the limit return an
    // error that the save can report.
    signal(SIGXFSZ, SIG_IGN);
    // 8192 bytes are far below the 200000 of the payload, so the save cannot complete.
    const rlimit limit{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    HddGate gate(path.c_str());
    const bool saved = WriteChunkFile(gate, records);
    // 0 means the save failed and closed its gate, 1 that it claimed success, 2 that the gate
    // stayed open. _exit skips destructors and exit handlers, so the child does not clean up the
    // folder that the parent still inspects.
    _exit(saved ? 1 : gate.IsOpen() ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(path), kOldFile());
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"target.nurbs"});
}
#endif

}  // namespace
