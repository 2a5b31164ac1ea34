#pragma once
// Typed entries by id: an object's container, a tool's settings set, a
// message container. Lookup is hashed by id; entries keep insertion order.
#include <cstdint>

#include "cinema/ParamValue.h"

namespace cinema {

class ParamSet {
 public:
  ParamSet() = default;
  explicit ParamSet(std::int32_t id) : id_(id) {}
  ParamSet(const ParamSet& other);
  ParamSet& operator=(const ParamSet& other);
  ParamSet(ParamSet&& other) noexcept;
  ParamSet& operator=(ParamSet&& other) noexcept;
  ~ParamSet();

  // Deep copy of id and entries; false when storage fails (the set is then
  // left with the entries copied so far).
  bool CopyFrom(const ParamSet& other);

  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }

  // Null when the id has no entry.
  const ParamValue* Find(std::int32_t id) const;
  // False when storage fails.
  bool Set(std::int32_t id, const ParamValue& value);
  bool Set(std::int32_t id, ParamValue&& value);
  bool Remove(std::int32_t id);
  void Clear();

  bool GetBool(std::int32_t id, bool fallback = false) const;
  std::int32_t GetInt32(std::int32_t id, std::int32_t fallback = 0) const;
  double GetReal(std::int32_t id, double fallback = 0.0) const;
  bool SetInt32(std::int32_t id, std::int32_t v) { return Set(id, ParamValue::Int32(v)); }
  bool SetReal(std::int32_t id, double v) { return Set(id, ParamValue::Real(v)); }
  // Takes over a host-heap block; see ParamValue::AdoptBlock.
  bool SetBlock(std::int32_t id, void* hostBlock, BlockCount size);
  // The block of an entry, or false when the id holds no block.
  bool GetBlock(std::int32_t id, const void** data, BlockCount* size) const;

  // Entries in insertion order.
  std::int32_t GetCount() const { return count_; }
  std::int32_t GetIdAt(std::int32_t index) const;
  const ParamValue* GetValueAt(std::int32_t index) const;

  friend bool operator==(const ParamSet& a, const ParamSet& b);

 private:
  struct Entry {
    std::int32_t id;
    ParamValue value;
  };
  std::int32_t Slot(std::int32_t id) const;
  bool Grow();
  void Reindex();
  ParamValue* Insert(std::int32_t id);

  std::int32_t id_ = 0;
  Entry* entries_ = nullptr;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
  std::int32_t* slots_ = nullptr;  // 2 x capacity, -1 when empty
};

}  // namespace cinema
