/*
 * Keeps a byte stream in a linked list of equal-size chunks, with a directory array that finds a
 * chunk by its position. Writing links a new chunk only once the last one is full, so fill
 * describes the last chunk alone and an offset splits into chunk and position by plain division.
 * The inline Read and Write handle what fits one chunk and pass the rest to ReadAcross and
 * WriteAcross. Readers and writers only borrow the block, which must outlive them.
 */
#include "base/MemBlock.h"

#include <cstring>
#include <utility>

#include "base/Heap.h"

namespace {

// One allocation holds the chunk record and, right after it, its buffer.
MemChunk* NewChunk(std::uint64_t size) {
  void* raw = MemAlloc(sizeof(MemChunk) + static_cast<std::size_t>(size));
  if (!raw) return nullptr;
  auto* chunk = static_cast<MemChunk*>(raw);
  chunk->data = reinterpret_cast<std::uint8_t*>(chunk + 1);
  chunk->next = nullptr;
  return chunk;
}

}  // namespace

MemBlock::MemBlock(std::uint64_t chunkSize) : chunkSize(chunkSize > 0 ? chunkSize : 1) {}

MemBlock::~MemBlock() {
  MemChunk* chunk = first;
  while (chunk) {
    // The link sits in the allocation about to be freed, so it is read first.
    MemChunk* next = chunk->next;
    MemFree(chunk);
    chunk = next;
  }
  MemFree(directory);
}

std::uint64_t MemBlock::GetSize() const {
  return chunkCount > 0 ? (chunkCount - 1) * chunkSize + fill : 0;
}

bool MemBlock::SetChunkSize(std::uint64_t size) {
  // Chunks already linked were allocated with the old size, which every offset calculation relies
  // on.
  if (first) return false;
  chunkSize = size > 0 ? size : 1;
  return true;
}

bool MemBlock::LoadCopy(const void* bytes, std::uint64_t n) {
  if (n == 0 || !bytes || first) return false;
  if (!GrowDirectory()) return false;
  MemChunk* chunk = NewChunk(n);
  if (!chunk) return false;
  std::memcpy(chunk->data, bytes, static_cast<std::size_t>(n));
  // With chunkSize equal to n the chunk counts as full, so a later write links another of n bytes.
  chunkSize = n;
  first = last = chunk;
  directory[0] = chunk;
  chunkCount = 1;
  fill = n;
  return true;
}

// A reader already placed in either block keeps pointing at a chunk that has changed owner.
void MemBlock::Swap(MemBlock& other) {
  std::swap(chunkSize, other.chunkSize);
  std::swap(first, other.first);
  std::swap(fill, other.fill);
  std::swap(last, other.last);
  std::swap(chunkCount, other.chunkCount);
  std::swap(directory, other.directory);
  std::swap(directoryCapacity, other.directoryCapacity);
}

bool MemBlock::GrowDirectory() {
  if (chunkCount < directoryCapacity) return true;
  const std::uint64_t capacity = directoryCapacity ? directoryCapacity * 2 : 16;
  // On failure the old directory stays valid and owned, hence the separate pointer.
  void* grown = MemRealloc(directory, static_cast<std::size_t>(capacity * sizeof(MemChunk*)));
  if (!grown) return false;
  directory = static_cast<MemChunk**>(grown);
  directoryCapacity = capacity;
  return true;
}

MemChunk* MemBlock::AppendChunk() {
  if (!GrowDirectory()) return nullptr;
  MemChunk* chunk = NewChunk(chunkSize);
  if (!chunk) return nullptr;
  directory[chunkCount] = chunk;
  if (last)
    last->next = chunk;
  else
    first = chunk;
  last = chunk;
  ++chunkCount;
  // GetSize now counts the previous chunk as full, so callers append only when it is.
  fill = 0;
  return chunk;
}

bool MemWriter::WriteAcross(const void* source, std::uint64_t n) {
  MemBlock& b = *block;
  if (!b.last && !b.AppendChunk()) return false;
  const auto* from = static_cast<const std::uint8_t*>(source);
  // A chunk that becomes exactly full stays last until a byte needs room.
  while (n > 0) {
    if (b.fill == b.chunkSize && !b.AppendChunk()) return false;
    // With chunks of 4 and fill 3, 6 bytes go out as 1, 4 and 1.
    std::uint64_t part = b.chunkSize - b.fill;
    if (part > n) part = n;
    std::memcpy(b.last->data + b.fill, from, static_cast<std::size_t>(part));
    b.fill += part;
    from += part;
    n -= part;
  }
  return true;
}

std::uint8_t* MemWriter::Extend(std::uint64_t n, std::uint64_t& got) {
  got = 0;
  MemBlock& b = *block;
  if (n == 0) return nullptr;
  if ((!b.last || b.fill == b.chunkSize) && !b.AppendChunk()) return nullptr;
  got = b.chunkSize - b.fill;
  if (got > n) got = n;
  std::uint8_t* at = b.last->data + b.fill;
  // The bytes count as data before the caller has filled them in.
  b.fill += got;
  return at;
}

bool MemReader::ReadAcross(void* destination, std::uint64_t n) {
  if (!current) {
    if (!block->first) return n == 0;
    current = block->first;
    position = 0;
    chunkStart = 0;
  }
  auto* to = static_cast<std::uint8_t*>(destination);
  for (;;) {
    const bool isLast = current == block->last;
    const std::uint64_t end = isLast ? block->fill : block->chunkSize;
    std::uint64_t part = position < end ? end - position : 0;
    if (part > n) part = n;
    if (part > 0) {
      std::memcpy(to, current->data + position, static_cast<std::size_t>(part));
      to += part;
      position += part;
      n -= part;
    }
    if (n == 0) return true;
    // The reader stays on this chunk, so it can continue if more data is appended.
    if (isLast) return false;
    chunkStart += block->chunkSize;
    current = current->next;
    position = 0;
  }
}

void MemReader::Seek(std::uint64_t offset) {
  if (!block->first) return;
  // With 8 bytes in chunks of 4, offset 8 would give index 2, past the last directory entry.
  if (offset >= block->GetSize()) {
    current = block->last;
    position = block->fill;
    chunkStart = (block->chunkCount - 1) * block->chunkSize;
    return;
  }
  const std::uint64_t index = offset / block->chunkSize;
  const MemChunk* chunk = block->ChunkAt(index);
  const std::uint64_t start = index * block->chunkSize;
  current = chunk;
  position = offset - start;
  chunkStart = start;
}

bool MemWriter::Patch(std::uint64_t offset, const void* bytes, std::uint64_t n) {
  const std::uint64_t size = block->GetSize();
  // Testing n first keeps size - n from wrapping, and offset + n, which could overflow, is never
  // formed.
  if (n > size || offset > size - n) return false;
  const std::uint64_t chunkSize = block->chunkSize;
  if (n == 0) return true;
  std::uint64_t index = offset / chunkSize;
  std::uint64_t at = offset - index * chunkSize;
  const auto* from = static_cast<const std::uint8_t*>(bytes);
  while (n > 0) {
    const std::uint64_t take = n < chunkSize - at ? n : chunkSize - at;
    std::memcpy(block->ChunkAt(index)->data + at, from, static_cast<std::size_t>(take));
    from += take;
    n -= take;
    ++index;
    at = 0;
  }
  return true;
}
