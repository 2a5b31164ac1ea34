#pragma once
// The bytes of chunk-file chunks typed field by field, as the chunk file's
// layout lists them, for tests that state a stored file independently of the
// writer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "cell/StreamBytes.h"
#include "cell/TestCrc.h"

inline std::uint64_t ChunkCrc(const std::vector<std::uint8_t>& bytes) {
  return TestCrc64We(bytes.data(), bytes.size());
}

// One chunk: class id, marker, the two reserved fields (0), payload size,
// checksum, the version block (none for a null version) and the payload.
inline StreamBytes& AppendChunk(StreamBytes& s, std::uint64_t classId, std::int32_t marker,
                                const char* version, const std::vector<std::uint8_t>& payload,
                                std::uint64_t checksum) {
  s.U64(classId).I32(marker).U64(0).I32(0).U64(payload.size()).U64(checksum);
  if (version != nullptr) s.U64(4 + 2 * std::strlen(version)).Text(version);
  return s.Raw(payload.data(), payload.size());
}
