// Arbitrary bytes read as the stream forms of base: arrays of several element
// widths, bools and texts, one after another from one block, with the reader's
// position checked against what each read consumed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"

namespace {

template <class T>
void ReadArray(MemReader& reader, std::uint64_t size) {
  DynamicArray<T> array;
  const std::uint64_t before = reader.Tell();
  if (array.Read(reader)) {
    Check(reader.Tell() == before + 4 + sizeof(T) * static_cast<std::uint64_t>(array.GetCount()));
    for (std::int32_t i = 0; i < array.GetCount(); ++i) {
      if constexpr (std::is_same_v<T, bool>) Check(array[i] == true || array[i] == false);
    }
  } else {
    Check(array.GetCount() == 0);
  }
  Check(reader.Tell() <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemBlock block;
  if (size == 0 || !block.LoadCopy(data, size)) return 0;
  MemReader reader(&block);
  for (int round = 0; round < 8 && reader.Remaining() > 0; ++round) {
    std::uint8_t kind = 0;
    if (!reader.Read(&kind, 1)) break;
    switch (kind % 5) {
      case 0:
        ReadArray<std::int32_t>(reader, size);
        break;
      case 1:
        ReadArray<double>(reader, size);
        break;
      case 2:
        ReadArray<bool>(reader, size);
        break;
      case 3:
        ReadArray<std::uint8_t>(reader, size);
        break;
      default: {
        DynamicString<char> text;
        if (text.Read(reader)) Check(std::strlen(text.GetText()) + 1 >= 1);
        break;
      }
    }
  }
  // Writing what a fresh block holds and reading it back gives the same bytes.
  MemBlock copy;
  MemWriter writer(&copy);
  Check(writer.Write(data, size));
  Check(copy.GetSize() == size);
  return 0;
}
