/*
 * Checks a byte store made of linked chunks of equal size, filled by MemWriter and read by
 * MemReader. Writers append at the end of the data, whichever writer wrote last, and can patch
 * bytes already there; readers keep their own position and can seek anywhere. Sizes and offsets
 * are picked so that reads, writes and patches end just before, on and just after a chunk
 * boundary. The block's chunk size can change only while it holds no chunk.
 */
#include "base/MemBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The values wrap at 256, and 7 * i alone would repeat every 256 bytes. The i / 251 term breaks
// that, so bytes one 1024-byte chunk apart differ by 4 or 5 and a read from the wrong chunk is
// noticed.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed = 0) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

// A block of chunk size 1024 holding 1500 bytes: a full chunk and one of 476.
class TwoChunkBlock : public ::testing::Test {
 protected:
  // The writer is a temporary; the bytes stay in the block, and each test makes the readers and
  // writers it needs.
  void SetUp() override { ASSERT_TRUE(MemWriter(&block).Write(data.data(), data.size())); }
  MemBlock block{1024};
  std::vector<std::uint8_t> data = Pattern(1500);
};

}  // namespace

// Even a write of nothing, with a null source, creates the first chunk. Size 0 therefore does not
// imply that the block has no chunk.
TEST(MemBlock, ZeroByteWriteLinksTheFirstChunk) {
  MemBlock block;
  EXPECT_EQ(block.GetChunkSize(), 1024u);
  EXPECT_EQ(block.GetFirstChunk(), nullptr);
  MemWriter writer(&block);
  EXPECT_TRUE(writer.Write(nullptr, 0));
  EXPECT_NE(block.GetFirstChunk(), nullptr);
  EXPECT_EQ(block.GetChunkCount(), 1u);
  EXPECT_EQ(block.GetSize(), 0u);
}

// GetFill is the number of bytes in the last chunk. After exactly 1024 bytes it is full and still
// the last; byte 1025 opens the second chunk and the fill restarts at 1.
TEST(MemBlock, AFullChunkStaysLastUntilAByteNeedsRoom) {
  MemBlock block(1024);
  MemWriter writer(&block);
  const auto bytes = Pattern(1025);
  ASSERT_TRUE(writer.Write(bytes.data(), 1024));
  EXPECT_EQ(block.GetChunkCount(), 1u);
  EXPECT_EQ(block.GetFill(), 1024u);
  EXPECT_EQ(block.GetSize(), 1024u);
  ASSERT_TRUE(writer.Write(bytes.data() + 1024, 1));
  EXPECT_EQ(block.GetChunkCount(), 2u);
  EXPECT_EQ(block.GetFill(), 1u);
  EXPECT_EQ(block.GetSize(), 1025u);
}

TEST_F(TwoChunkBlock, OneWriteSplitsIntoAFullChunkAndTheRest) {
  EXPECT_EQ(block.GetChunkCount(), 2u);
  // 1500 - 1024 = 476 bytes are left for the second chunk.
  EXPECT_EQ(block.GetFill(), 476u);
  EXPECT_EQ(block.GetSize(), 1500u);
}

TEST_F(TwoChunkBlock, AReadCrossesTheChunkBoundaryAndTheNextByteFails) {
  MemReader reader(&block);
  std::vector<std::uint8_t> back(1500);
  ASSERT_TRUE(reader.Read(back.data(), back.size()));
  EXPECT_EQ(back, data);
  // A marker value that shows a failed read at the end writes nothing to the target.
  std::uint8_t extra = 0xAB;
  EXPECT_FALSE(reader.Read(&extra, 1));
  EXPECT_EQ(extra, 0xAB);
  // Failing once does not change the reader: the next byte fails again, while a read of zero bytes
  // still succeeds at the end.
  EXPECT_FALSE(reader.Read(&extra, 1));
  EXPECT_TRUE(reader.Read(&extra, 0));
}

// Only offsets 1498 and 1499 are left for a read of four. A false result therefore does not mean
// the target is untouched: the bytes that existed are copied and the rest stays as it was.
TEST_F(TwoChunkBlock, AShortReadCopiesWhatIsLeftAndStaysAtTheEnd) {
  MemReader reader(&block);
  reader.Seek(1498);
  std::uint8_t four[4] = {0, 0, 0, 0};
  EXPECT_FALSE(reader.Read(four, 4));
  EXPECT_EQ(four[0], data[1498]);
  EXPECT_EQ(four[1], data[1499]);
  EXPECT_EQ(four[2], 0);
  EXPECT_EQ(reader.Tell(), 1500u);
  EXPECT_EQ(reader.Remaining(), 0u);
}

TEST_F(TwoChunkBlock, TellAndRemainingCountReadBytesAcrossChunks) {
  // Covers the start, both sides of the boundary at 1024 and the end. For k = 0 nothing is read,
  // which checks a new reader.
  for (std::uint64_t k : {0u, 1u, 1023u, 1024u, 1025u, 1499u, 1500u}) {
    SCOPED_TRACE(k);
    MemReader reader(&block);
    std::vector<std::uint8_t> sink(k);
    // In pieces of 100 bytes, so that several reads end inside and at chunks.
    for (std::uint64_t done = 0; done < k; done += 100)
      ASSERT_TRUE(reader.Read(sink.data() + done, std::min<std::uint64_t>(100, k - done)));
    EXPECT_EQ(reader.Tell(), k);
    EXPECT_EQ(reader.Remaining(), 1500 - k);
  }
}

// Offsets past the data are held at its end, so 9999 places the reader at 1500, where no byte can
// be read.
TEST_F(TwoChunkBlock, SeekPlacesTheReaderAtAbsoluteOffsets) {
  struct Case {
    std::uint64_t offset;
    bool readable;
  };
  // Forward and backward seeks on one reader, at and around the boundary.
  const Case cases[] = {{1024, true}, {0, true},     {1023, true},  {1025, true},
                        {1499, true}, {1500, false}, {9999, false}, {1024, true}};
  // One reader serves all cases, so each seek starts from where the last left off. The final 1024
  // follows a failed read at the end and shows that the reader can still go back.
  MemReader reader(&block);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    reader.Seek(c.offset);
    const std::uint64_t at = std::min<std::uint64_t>(c.offset, 1500);
    EXPECT_EQ(reader.Tell(), at);
    EXPECT_EQ(reader.Remaining(), 1500 - at);
    std::uint8_t byte = 0;
    EXPECT_EQ(reader.Read(&byte, 1), c.readable);
    if (c.readable) {
      EXPECT_EQ(byte, data[c.offset]);
    }
  }
}

// Offset 8 is both the end of the second 4-byte chunk and the start of the third. The reader has
// to deliver data[8] from the third and then stand at 10.
TEST(MemBlock, SeekToAChunkBoundaryStartsTheFollowingChunk) {
  MemBlock block(4);
  const auto data = Pattern(12);
  MemWriter(&block).Write(data.data(), data.size());
  MemReader reader(&block);
  reader.Seek(8);
  std::uint8_t two[2];
  ASSERT_TRUE(reader.Read(two, 2));
  EXPECT_EQ(two[0], data[8]);
  EXPECT_EQ(reader.Tell(), 10u);
}

TEST(MemBlock, ABlockWithoutChunksHasNoData) {
  MemBlock block;
  MemReader reader(&block);
  std::uint8_t byte = 0;
  EXPECT_FALSE(reader.Read(&byte, 1));
  // With no data the seek is held at 0. Unlike a zero-byte write, neither reading nor seeking
  // creates a chunk.
  reader.Seek(5);
  EXPECT_EQ(reader.Tell(), 0u);
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(block.GetSize(), 0u);
  EXPECT_EQ(block.GetFirstChunk(), nullptr);
}

// The blob's size becomes the chunk size, 37 in place of the default 1024, so the data lies in one
// full chunk.
TEST(MemBlock, LoadCopyMakesOneChunkOfExactlyTheBlob) {
  const auto blob = Pattern(37, 3);
  MemBlock block;
  ASSERT_TRUE(block.LoadCopy(blob.data(), blob.size()));
  EXPECT_EQ(block.GetChunkSize(), 37u);
  EXPECT_EQ(block.GetChunkCount(), 1u);
  EXPECT_EQ(block.GetSize(), 37u);

  std::vector<std::uint8_t> back(37);
  ASSERT_TRUE(MemReader(&block).Read(back.data(), 37));
  EXPECT_EQ(back, blob);

  // One byte too many is asked for: the 37 bytes arrive, the call reports failure and the last
  // element keeps its 0.
  std::vector<std::uint8_t> longer(38, 0);
  EXPECT_FALSE(MemReader(&block).Read(longer.data(), 38));
  EXPECT_TRUE(std::equal(blob.begin(), blob.end(), longer.begin()));
  EXPECT_EQ(longer[37], 0);

  // Only an empty block takes a blob, and never an empty one.
  EXPECT_FALSE(block.LoadCopy(blob.data(), blob.size()));
  MemBlock other;
  EXPECT_FALSE(other.LoadCopy(blob.data(), 0));
  EXPECT_EQ(other.GetFirstChunk(), nullptr);
}

// Several writers in turn, or a block filled in pieces, append in order: each
// new writer continues at the last chunk, not the first.
TEST(MemBlock, ANewWriterContinuesAtTheLastChunk) {
  MemBlock block(1024);
  const auto data = Pattern(3000, 11);
  ASSERT_TRUE(MemWriter(&block).Write(data.data(), 1500));
  ASSERT_TRUE(MemWriter(&block).Write(data.data() + 1500, 600));
  // Both writers are made when the block holds 2100 bytes. After a has added 500, b must go on at
  // 2600; had it kept the end it saw when it was made, it would overwrite a's bytes.
  MemWriter a(&block);
  MemWriter b(&block);
  ASSERT_TRUE(a.Write(data.data() + 2100, 500));
  ASSERT_TRUE(b.Write(data.data() + 2600, 400));
  EXPECT_EQ(block.GetSize(), 3000u);
  EXPECT_EQ(block.GetChunkCount(), 3u);
  std::vector<std::uint8_t> back(3000);
  ASSERT_TRUE(MemReader(&block).Read(back.data(), back.size()));
  EXPECT_EQ(back, data);
}

// A swap exchanges data and chunk sizes; writers and readers made after it
// work on what each block now holds, the empty one included.
TEST(MemBlock, SwapExchangesDataAndChunkSizes) {
  // 250 bytes in chunks of 100 make three chunks holding 100, 100 and 50 bytes. The other block
  // stays empty, so the swap also has to cope with a side that has no chunks.
  MemBlock a(100), b(7);
  const auto data = Pattern(250, 3);
  ASSERT_TRUE(MemWriter(&a).Write(data.data(), data.size()));
  a.Swap(b);
  EXPECT_EQ(a.GetSize(), 0u);
  EXPECT_EQ(a.GetFirstChunk(), nullptr);
  EXPECT_EQ(a.GetChunkSize(), 7u);
  EXPECT_EQ(b.GetSize(), 250u);
  EXPECT_EQ(b.GetChunkCount(), 3u);
  EXPECT_EQ(b.GetChunkSize(), 100u);
  // The first 50 bytes fill the third chunk and the other 10 open a fourth. This works only if the
  // end of the data was exchanged along with the chunks.
  ASSERT_TRUE(MemWriter(&b).Write(data.data(), 60));
  // With the exchanged chunk size of 7, ten bytes take two chunks.
  ASSERT_TRUE(MemWriter(&a).Write(data.data(), 10));
  std::vector<std::uint8_t> back(310);
  ASSERT_TRUE(MemReader(&b).Read(back.data(), back.size()));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 60, back.begin() + 250));
  EXPECT_EQ(a.GetSize(), 10u);
  EXPECT_EQ(a.GetChunkCount(), 2u);
}

// Filling in place: each extension stops at the end of a chunk, continues
// after bytes written the usual way, and reads back as one stream.
TEST(MemBlock, ExtendHandsOutRoomUpToTheChunkEnd) {
  MemBlock block(100);
  MemWriter writer(&block);
  // Starts at a value other than 0, so the check below proves that Extend sets it even when it
  // returns null.
  std::uint64_t got = 7;
  // Asking for no room creates no chunk, whereas a zero-byte Write does.
  EXPECT_EQ(writer.Extend(0, got), nullptr);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(block.GetFirstChunk(), nullptr);
  const auto data = Pattern(330, 5);
  ASSERT_TRUE(writer.Write(data.data(), 30));
  std::uint64_t at = 30;
  // After 30 bytes the first chunk has 70 left; two whole chunks and 30 bytes of a fourth follow,
  // and 30 + 70 + 100 + 100 + 30 = 330.
  const std::uint64_t expected[] = {70, 100, 100, 30};
  for (std::uint64_t want : expected) {
    // Asks for all that is missing and may get less, so a caller has to loop and advance by got.
    // The bytes handed out already count in the block's size, which is why they are filled right
    // away.
    std::uint8_t* to = writer.Extend(330 - at, got);
    ASSERT_NE(to, nullptr);
    ASSERT_EQ(got, want);
    std::memcpy(to, data.data() + at, static_cast<std::size_t>(got));
    at += got;
  }
  EXPECT_EQ(block.GetSize(), 330u);
  EXPECT_EQ(block.GetChunkCount(), 4u);
  std::vector<std::uint8_t> back(330);
  ASSERT_TRUE(MemReader(&block).Read(back.data(), back.size()));
  EXPECT_EQ(back, data);
}

// A chunk of 0 bytes could never take data, so both the constructor and SetChunkSize raise it to
// 1. Three bytes then need three chunks.
TEST(MemBlock, ChunkSizeZeroIsTakenAsOne) {
  MemBlock block(0);
  EXPECT_EQ(block.GetChunkSize(), 1u);
  ASSERT_TRUE(block.SetChunkSize(0));
  EXPECT_EQ(block.GetChunkSize(), 1u);
  const std::uint8_t bytes[3] = {1, 2, 3};
  ASSERT_TRUE(MemWriter(&block).Write(bytes, 3));
  EXPECT_EQ(block.GetChunkCount(), 3u);
  EXPECT_EQ(block.GetSize(), 3u);
  // Once the block holds a chunk its size is fixed.
  EXPECT_FALSE(block.SetChunkSize(1024));
  EXPECT_EQ(block.GetChunkSize(), 1u);
}

// Values are their raw little-endian bytes, also when a value straddles chunks.
TEST(MemBlock, SmallValuesStraddlingChunksReadBack) {
  // Eight-byte values do not line up with 10-byte chunks: the second one covers offsets 8 to 15
  // and is split after two bytes.
  MemBlock block(10);
  MemWriter writer(&block);
  for (std::uint64_t v = 0; v < 50; ++v) writer.Write(&v, sizeof v);
  // Each byte shows its place: in little-endian order the stream ends in 01 02 03 04.
  const std::uint32_t tail = 0x04030201;
  writer.Write(&tail, sizeof tail);
  EXPECT_EQ(block.GetSize(), 50 * 8 + 4u);

  MemReader reader(&block);
  for (std::uint64_t v = 0; v < 50; ++v) {
    // All bits set, a value outside 0 to 49, so a read that left the target alone could not pass
    // for a match.
    std::uint64_t back = ~0ull;
    ASSERT_TRUE(reader.Read(&back, sizeof back));
    EXPECT_EQ(back, v);
  }
  std::uint8_t bytes[4];
  ASSERT_TRUE(reader.Read(bytes, 4));
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
}

namespace {

// Reads the whole block through a reader of its own, so the content can be compared after each
// change.
std::vector<std::uint8_t> ReadAll(const MemBlock& block) {
  std::vector<std::uint8_t> bytes(block.GetSize());
  MemReader reader(&block);
  EXPECT_TRUE(reader.Read(bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace

// A new writer stands at the end of the existing data, not at 0.
TEST_F(TwoChunkBlock, WriterTellIsTheSizeOfTheData) {
  MemBlock empty;
  EXPECT_EQ(MemWriter(&empty).Tell(), 0u);
  EXPECT_EQ(MemWriter(&block).Tell(), 1500u);
}

TEST_F(TwoChunkBlock, PatchOverwritesInsideTheDataOnly) {
  struct Case {
    std::uint64_t offset, n;
    bool ok;
  };
  // Values that stand out from the pattern around them. The case with n = 1501 asks for more than
  // this array holds, so Patch must refuse it before reading the source.
  const std::uint8_t bytes[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
  // The range check must not add offset and n: UINT64_MAX - 3 plus 8 wraps around to 4, which
  // would look like a valid end.
  const Case cases[] = {
      {1020, 8, true},             // straddles the chunk boundary
      {0, 8, true},                // first bytes
      {1492, 8, true},             // last bytes
      {1500, 0, true},             // empty range at the end
      {1493, 8, false},            // one byte past the end
      {UINT64_MAX - 3, 8, false},  // offset + n wraps around
      {0, 1501, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // Taken anew for each case, because the patches of earlier cases remain in the block.
    std::vector<std::uint8_t> expected = ReadAll(block);
    MemWriter writer(&block);
    EXPECT_EQ(writer.Patch(c.offset, bytes, c.n), c.ok);
    if (c.ok)
      std::copy(bytes, bytes + c.n, expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
    // A refused patch must leave every byte alone; a range that is partly inside is not written in
    // part.
    EXPECT_EQ(ReadAll(block), expected);
    EXPECT_EQ(block.GetSize(), 1500u);
  }
}

// Many small chunks: every seek and every patch lands on the right chunk,
// whatever the chunk count (the directory grows past its first size).
TEST(MemBlock, SeekAndPatchReachEveryChunkOfALongBlock) {
  // 300 bytes in chunks of 3 give 100 chunks.
  MemBlock block(3);
  const std::vector<std::uint8_t> data = Pattern(300, 11);
  ASSERT_TRUE(MemWriter(&block).Write(data.data(), data.size()));
  ASSERT_EQ(block.GetChunkCount(), 100u);
  // A new reader for each offset makes every seek start from the beginning instead of a nearby
  // chunk.
  for (std::uint64_t offset = 0; offset < data.size(); ++offset) {
    MemReader reader(&block);
    reader.Seek(offset);
    std::uint8_t byte = 0;
    ASSERT_TRUE(reader.Read(&byte, 1));
    ASSERT_EQ(byte, data[offset]) << offset;
  }
  std::vector<std::uint8_t> expected = data;
  MemWriter writer(&block);
  // Five bytes never fit one 3-byte chunk, so each patch spans two or three chunks. Steps of 7
  // leave two bytes untouched between patches, where a write past the range would show.
  for (std::uint64_t offset = 0; offset + 5 <= data.size(); offset += 7) {
    // The last byte carries the low part of the offset and differs between patches, so one landing
    // in another's place is found.
    const std::uint8_t bytes[5] = {1, 2, 3, 4, static_cast<std::uint8_t>(offset)};
    ASSERT_TRUE(writer.Patch(offset, bytes, 5));
    std::copy(bytes, bytes + 5, expected.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  EXPECT_EQ(ReadAll(block), expected);
}
