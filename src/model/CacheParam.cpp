#include "model/CacheParam.h"

#include "model/EdgeKeys.h"

ParamVal* CacheParam::NewValue(std::int32_t) const {
  return nullptr;
}

CacheParam* CacheParam::CloneValues() const {
  CacheParam* copy = NewInstance();
  if (copy == nullptr) return nullptr;
  for (const ParamVal* v : values) copy->values.Append(v != nullptr ? v->Clone() : nullptr);
  return copy;
}

void CacheParam::CopyFrom(const Cell& source) {
  if (&source == this || source.ClassId() != ClassId()) return;
  const auto& other = static_cast<const CacheParam&>(source);
  values.Clear();
  for (const ParamVal* v : other.values) values.Append(v != nullptr ? v->Clone() : nullptr);
  entries.Assign(other.entries);
}

bool CacheParam::Read(MemReader& reader, double version) {
  values.Clear();
  std::int32_t n = 0;
  if (!reader.Read(&n, sizeof n)) return false;
  if (n < 0 || static_cast<std::uint64_t>(n) > reader.Remaining()) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint8_t present = 0;
    if (!reader.Read(&present, sizeof present)) return false;
    if (present == 0) {
      values.Append(nullptr);
      continue;
    }
    ParamVal* v = NewEmptyValue();
    if (v == nullptr || !values.Append(v)) {
      delete v;
      return false;
    }
    if (!v->Read(reader, version)) return false;
  }
  // Counts, sizes and the records themselves as the array reader takes them.
  return entries.Read(reader);
}

bool CacheParam::Write(MemWriter& writer) const {
  const std::int32_t n = values.GetCount();
  if (!writer.Write(&n, sizeof n)) return false;
  for (const ParamVal* v : values) {
    const std::uint8_t present = v != nullptr ? 1 : 0;
    if (!writer.Write(&present, sizeof present)) return false;
    if (v != nullptr && !v->Write(writer)) return false;
  }
  return entries.Write(writer);
}

void CacheParam::SetKey(Nurbs& model, const IdEtp& key, std::int32_t step) {
  for (IdEtp& e : entries) {
    if (e.elemI == key.elemI && e.loopI == key.loopI && e.edgI == key.edgI) {
      e.value = key.value;
      return;
    }
  }
  if (!entries.Add(key, step)) return;
  GiveEdgeId(model, key.elemI, key.loopI, key.edgI);
}
