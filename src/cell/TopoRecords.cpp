// Stream forms of the topology records whose memory layout is not their
// stored layout: encoded and decoded field by field through a small buffer,
// with the stored lead and padding bytes written as zeros.
#include <cstring>

#include "cell/EdgTopo.h"
#include "cell/PntTopo.h"

namespace {

constexpr std::int32_t kBatch = 256;  // records per stream call

template <class T, std::size_t kSize, class Decode>
bool ReadRecords(DynamicArray<T>& array, MemReader& reader, Decode decode) {
  array.Clear();
  std::int32_t n = 0;
  if (!reader.Read(&n, sizeof n)) return false;
  // A count the rest of the stream cannot hold is refused before anything is
  // allocated.
  if (n < 0 || static_cast<std::uint64_t>(n) * kSize > reader.Remaining()) return false;
  if (!array.SetCount(n)) return false;
  std::uint8_t buffer[kBatch * kSize];
  for (std::int32_t at = 0; at < n; at += kBatch) {
    const std::int32_t k = n - at < kBatch ? n - at : kBatch;
    if (!reader.Read(buffer, static_cast<std::uint64_t>(k) * kSize)) {
      array.SetCount(at);
      return false;
    }
    for (std::int32_t i = 0; i < k; ++i) decode(buffer + i * kSize, array[at + i]);
  }
  return true;
}

template <class T, std::size_t kSize, class Encode>
bool WriteRecords(const DynamicArray<T>& array, MemWriter& writer, Encode encode) {
  const std::int32_t n = array.GetCount();
  if (!writer.Write(&n, sizeof n)) return false;
  std::uint8_t buffer[kBatch * kSize];
  for (std::int32_t at = 0; at < n; at += kBatch) {
    const std::int32_t k = n - at < kBatch ? n - at : kBatch;
    std::memset(buffer, 0, sizeof buffer);
    for (std::int32_t i = 0; i < k; ++i) encode(array[at + i], buffer + i * kSize);
    if (!writer.Write(buffer, static_cast<std::uint64_t>(k) * kSize)) return false;
  }
  return true;
}

template <class V>
void Put(std::uint8_t* at, const V& v) {
  std::memcpy(at, &v, sizeof v);
}
template <class V>
void Get(const std::uint8_t* at, V& v) {
  std::memcpy(&v, at, sizeof v);
}

// elemI, loopI, edgI, 4 zero bytes, t.
constexpr std::size_t kEdgTopoTSize = 24;
void EncodeEdgTopoT(const EdgTopoT<double>& r, std::uint8_t* at) {
  Put(at, r.elemI);
  Put(at + 4, r.loopI);
  Put(at + 8, r.edgI);
  Put(at + 16, r.t);
}
void DecodeEdgTopoT(const std::uint8_t* at, EdgTopoT<double>& r) {
  Get(at, r.elemI);
  Get(at + 4, r.loopI);
  Get(at + 8, r.edgI);
  Get(at + 16, r.t);
}

// 8 zero bytes, elemI, loopI, edgI, pntI, auxI, 4 zero bytes.
constexpr std::size_t kPntTopoSize = 32;
void EncodePntTopo(const PntTopo& r, std::uint8_t* at) {
  Put(at + 8, r.elemI);
  Put(at + 12, r.loopI);
  Put(at + 16, r.edgI);
  Put(at + 20, r.pntI);
  Put(at + 24, r.auxI);
}
void DecodePntTopo(const std::uint8_t* at, PntTopo& r) {
  r = PntTopo{};  // fields that are not stored keep their defaults
  Get(at + 8, r.elemI);
  Get(at + 12, r.loopI);
  Get(at + 16, r.edgI);
  Get(at + 20, r.pntI);
  Get(at + 24, r.auxI);
}

}  // namespace

template <>
bool DynamicArray<EdgTopoT<double>>::Read(MemReader& reader) {
  return ReadRecords<EdgTopoT<double>, kEdgTopoTSize>(*this, reader, DecodeEdgTopoT);
}
template <>
bool DynamicArray<EdgTopoT<double>>::Write(MemWriter& writer) const {
  return WriteRecords<EdgTopoT<double>, kEdgTopoTSize>(*this, writer, EncodeEdgTopoT);
}
template <>
bool DynamicArray<PntTopo>::Read(MemReader& reader) {
  return ReadRecords<PntTopo, kPntTopoSize>(*this, reader, DecodePntTopo);
}
template <>
bool DynamicArray<PntTopo>::Write(MemWriter& writer) const {
  return WriteRecords<PntTopo, kPntTopoSize>(*this, writer, EncodePntTopo);
}
