#pragma once
// The chunk file: a list of chunks, each the class id and format version of a
// cell with the output of its Write as payload and the payload's CRC-64/WE.
// Layout (little-endian, no padding): int32 chunk count N, then per chunk:
// u64 class id, i32 marker (-2), u64 reserved, i32 reserved, u64 payload size
// P, u64 checksum (0 for an empty payload), u64 version block size V = 4 + 2n,
// the version text as a counted text of n characters, the P payload bytes.
//
// Both functions leave the gate closed whatever happens, except when it could
// not be opened at all.
#include <cstdint>

#include "base/MemBlock.h"
#include "system/ChunkRecord.h"
#include "system/VirtualGate.h"

class Cell;

// Opens the gate for writing unless open and writes the present records (a
// null entry is not written). The result is the gate's Close: a failed save
// reports false even when the failure shows only at the end.
bool WriteChunkFile(VirtualGate& gate, const ChunkList& records);

// A chunk file of one chunk holding cell: its class id, the version text
// printed with "%.4f" (read back with EntryVersion), reserved fields 0 and
// the cell's stream as payload. False, with nothing written, when the cell
// cannot write itself; else WriteChunkFile's answer.
bool WriteCellChunk(VirtualGate& gate, const Cell& cell, double version);
// The same at the cell's own format version (SinceVersion).
bool WriteNurbsChunk(VirtualGate& gate, const Cell& cell);

// Opens the gate for reading unless open and appends one record per chunk.
// Fails on a short file, a negative count, an unregistered class id, a bad
// version block or a checksum that does not match (a stored 0 is not
// checked); the records appended before stay, the failing one with the
// payload read. Nothing is reserved from a stored count or size: memory
// follows the bytes actually there.
bool ReadChunkFile(VirtualGate& gate, ChunkList& records);

// All bytes of the block through the gate, chunk by chunk in place; a failed
// write closes the gate.
bool WriteGateBlock(VirtualGate& gate, const MemBlock& block);
// n bytes from the gate appended to an empty block of chunks of min(n, 1 MiB),
// read in pieces of at most 1 MiB; checked against the checksum unless it is 0.
bool ReadGateBlock(VirtualGate& gate, MemBlock& block, std::uint64_t n, std::uint64_t checksum);

// The CRC-64/WE of the block's bytes, computed over its chunks in place.
std::uint64_t BlockChecksum(const MemBlock& block);
