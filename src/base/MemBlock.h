#pragma once
// The chunked memory stream every serialised form of the plug-in goes through.
// A MemBlock keeps its bytes in a singly linked list of equal-size chunks; a
// MemWriter appends at the end, a MemReader reads in order across chunks. The
// stream adds nothing to the bytes: no header, no length, no checksum.
#include <cstdint>
#include <cstring>

struct MemChunk {
  std::uint8_t* data;  // chunk-size bytes, owned by the block
  MemChunk* next;      // null for the last chunk
};

class MemBlock {
 public:
  // A chunk size of 0 is taken as 1: a block whose chunks hold nothing would
  // make every later write loop for ever.
  explicit MemBlock(std::uint64_t chunkSize = 1024);
  virtual ~MemBlock();
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;

  // Bytes of data: (chunks - 1) * chunk size + fill; 0 without chunks.
  std::uint64_t GetSize() const;
  std::uint64_t GetChunkSize() const { return chunkSize; }
  // Changes the chunk size of a block that holds no chunk yet (0 is taken as
  // 1); false, and nothing changed, once the block has a chunk.
  bool SetChunkSize(std::uint64_t size);
  std::uint64_t GetFill() const { return fill; }
  std::uint64_t GetChunkCount() const { return chunkCount; }
  const MemChunk* GetFirstChunk() const { return first; }
  // Hands each run of data bytes, chunk by chunk in order, to
  // visit(const std::uint8_t*, std::uint64_t n); stops and answers false at
  // the first run visit answers false for.
  template <class Visit>
  bool ForEachRun(Visit&& visit) const {
    std::uint64_t left = GetSize();
    for (const MemChunk* c = first; c != nullptr && left > 0; c = c->next) {
      const std::uint64_t n = left < chunkSize ? left : chunkSize;
      if (!visit(static_cast<const std::uint8_t*>(c->data), n)) return false;
      left -= n;
    }
    return true;
  }

  // Wraps a copy of n bytes as one chunk of exactly n bytes. Only for n > 0 on
  // a block without chunks; false otherwise, or when storage runs out.
  bool LoadCopy(const void* bytes, std::uint64_t n);
  // Exchanges the data and chunk sizes of two blocks; nothing is allocated.
  void Swap(MemBlock& other);

 private:
  friend class MemWriter;
  friend class MemReader;

  // A new chunk of chunk-size bytes linked after the last one (or as the
  // first); null when storage runs out.
  MemChunk* AppendChunk();
  // Room in the directory for one more chunk; false when storage runs out.
  bool GrowDirectory();

  std::uint64_t chunkSize;
  MemChunk* first = nullptr;
  std::uint64_t fill = 0;
  // The chunk at a position in the list: a patch or a seek goes straight to
  // its chunk instead of walking the list (a cell stream patches every
  // entry's size, which would otherwise cost a walk per entry).
  MemChunk* ChunkAt(std::uint64_t index) const { return directory[index]; }

  // Kept beside the list so that the size and the end of the data are found
  // without walking the chunks.
  MemChunk* last = nullptr;
  std::uint64_t chunkCount = 0;
  MemChunk** directory = nullptr;
  std::uint64_t directoryCapacity = 0;
};

// Appends at the end of a block. Every write continues at the block's last
// chunk, so a writer made on a block that already holds data, or several
// writers in turn, append in order.
class MemWriter {
 public:
  explicit MemWriter(MemBlock* block) : block(block) {}

  // Appends n bytes (a 0-byte write still links the block's first chunk).
  // False only when storage runs out; the bytes before that stay written.
  bool Write(const void* source, std::uint64_t n) {
    // Small values mostly fit the last chunk: copy them here, without a call.
    MemBlock& b = *block;
    if (b.last && n <= b.chunkSize - b.fill) {
      if (n > 0) std::memcpy(b.last->data + b.fill, source, static_cast<std::size_t>(n));
      b.fill += n;
      return true;
    }
    return WriteAcross(source, n);
  }
  // Appends up to n bytes that the caller fills in place: answers where they
  // start and sets got to how many (the room left in the last chunk, or a new
  // chunk's size, at most n). Saves a copy when a reader fills the block
  // straight from a file. Null, and got 0, when n is 0 or storage runs out.
  std::uint8_t* Extend(std::uint64_t n, std::uint64_t& got);
  // Absolute offset of the next byte to append: the size of the data.
  std::uint64_t Tell() const { return block->GetSize(); }
  // Overwrites n bytes of data already written at an absolute offset, across
  // chunk boundaries, to fill in a length once what it measures is written.
  // False, and nothing changed, when the range does not lie inside the data.
  bool Patch(std::uint64_t offset, const void* bytes, std::uint64_t n);

 private:
  bool WriteAcross(const void* source, std::uint64_t n);

  MemBlock* block;
};

// Reads a block from its first byte on. Any number of readers may read one
// block at a time, each with its own position.
class MemReader {
 public:
  explicit MemReader(const MemBlock* block) : block(block) {}

  // Copies the next n bytes to the destination. False when the data ends
  // first: the bytes before the end stay copied and the reader stands at the
  // end of the data.
  bool Read(void* destination, std::uint64_t n) {
    // Reads inside the current chunk are copied here, without a call.
    if (current) {
      const std::uint64_t end = current == block->last ? block->fill : block->chunkSize;
      if (position <= end && n <= end - position) {
        if (n > 0) std::memcpy(destination, current->data + position, static_cast<std::size_t>(n));
        position += n;
        return true;
      }
    }
    return ReadAcross(destination, n);
  }
  // Absolute offset of the next byte to read.
  std::uint64_t Tell() const { return current ? chunkStart + position : 0; }
  // Bytes not yet read.
  std::uint64_t Remaining() const { return block->GetSize() - Tell(); }
  // Places the reader at an absolute offset; at or past the end of the data it
  // stands at the end, so that every later read fails.
  void Seek(std::uint64_t offset);

 private:
  bool ReadAcross(void* destination, std::uint64_t n);

  const MemBlock* block;
  const MemChunk* current = nullptr;
  std::uint64_t position = 0;
  // Offset of the current chunk's first byte, so that Tell need not walk.
  std::uint64_t chunkStart = 0;
};
