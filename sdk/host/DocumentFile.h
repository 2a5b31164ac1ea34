#pragma once
// The document file: little-endian, field by field. Magic, format version,
// SDK release, then sections with byte sizes: document parameters, unit,
// materials, objects (depth first), selection.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ByteStream.h"
#include "cinema/HostFile.h"

namespace headless {

class DocumentNode;
class HostContext;

// A node's blocks: written straight into the document's bytes (each with its
// size, after a count that Finish fills in), or read from the loaded bytes.
class HostFileImpl final : public cinema::HostFile {
 public:
  HostFileImpl() = default;
  explicit HostFileImpl(ByteWriter* writer);
  bool WriteMemory(const void* data, cinema::BlockCount count) override;
  bool ReadMemory(void** data, cinema::BlockCount* count) override;
  // Writing: the block count into its place.
  void Finish();
  // Reading: the next block, which the loaded bytes keep.
  void Add(const std::uint8_t* data, std::size_t size) { blocks_.push_back({data, size}); }

 private:
  struct Block {
    const std::uint8_t* data;
    std::size_t size;
  };
  ByteWriter* writer_ = nullptr;
  std::size_t countAt_ = 0;
  std::uint32_t written_ = 0;
  std::vector<Block> blocks_;
  std::size_t next_ = 0;
};

// The document's bytes; empty, with the reason in *error, when an object's
// geometry is unsound (see ObjectNode::GeometryFault).
std::vector<std::uint8_t> SaveDocumentBytes(const DocumentNode& document,
                                            std::string* error = nullptr);
// A new document named name (made active) from the bytes; null with a
// message naming the offset for bad data.
DocumentNode* LoadDocumentBytes(HostContext& context, const std::string& name,
                                const std::uint8_t* data, std::size_t size, std::string* error);

}  // namespace headless
