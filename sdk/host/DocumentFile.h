#pragma once
// The document file: little-endian, field by field. Magic, format version,
// SDK release, then sections with byte sizes: document parameters, unit,
// materials, objects (depth first), selection.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cinema/HostFile.h"

namespace headless {

class DocumentNode;
class HostContext;

// The blocks a node writes and reads back.
class HostFileImpl final : public cinema::HostFile {
 public:
  bool WriteMemory(const void* data, cinema::BlockCount count) override;
  bool ReadMemory(void** data, cinema::BlockCount* count) override;

  std::vector<std::vector<std::uint8_t>> blocks;
  std::size_t next = 0;
};

std::vector<std::uint8_t> SaveDocumentBytes(const DocumentNode& document);
// A new document named name (made active) from the bytes; null with a
// message naming the offset for bad data.
DocumentNode* LoadDocumentBytes(HostContext& context, const std::string& name,
                                const std::uint8_t* data, std::size_t size, std::string* error);

}  // namespace headless
