#pragma once
// One typed parameter value or container entry. Text and byte blocks live on
// the host heap, so a value may be made on one side and freed on the other.
#include <cstdint>

#include "cinema/SdkRelease.h"
#include "maxon/HMatrix.h"
#include "maxon/HString.h"
#include "maxon/HVec3.h"

namespace cinema {

enum class ParamKind : std::int32_t {
  kNone = 0,
  kBool = 1,
  kInt32 = 2,
  kInt64 = 3,
  kReal = 4,
  kVec = 5,
  kMatrix = 6,
  kText = 7,
  kLink = 8,        // an object by its stable id; 0 is no object
  kBlock = 9,       // a memory block of bytes
  kContainer = 10,  // a parameter set of its own (a description's choice items)
};

class ParamSet;

class ParamValue {
 public:
  ParamValue() = default;
  ParamValue(const ParamValue& other);
  ParamValue(ParamValue&& other) noexcept;
  ParamValue& operator=(const ParamValue& other);
  // Values that hold no storage (every scalar parameter answer) move and
  // drop without a call: nothing to free or hand over.
  ParamValue& operator=(ParamValue&& other) noexcept {
    if (HoldsStorage() || other.HoldsStorage()) return MoveAssign(other);
    if (this != &other) {
      kind_ = other.kind_;
      u_ = other.u_;
      blockSize_ = other.blockSize_;
      other.kind_ = ParamKind::kNone;
      other.blockSize_ = 0;
    }
    return *this;
  }
  ~ParamValue() {
    if (HoldsStorage()) Clear();
  }

  static ParamValue Bool(bool v);
  static ParamValue Int32(std::int32_t v) {
    ParamValue p;
    p.kind_ = ParamKind::kInt32;
    p.u_.i32 = v;
    return p;
  }
  static ParamValue Int64(std::int64_t v);
  static ParamValue Real(double v) {
    ParamValue p;
    p.kind_ = ParamKind::kReal;
    p.u_.real = v;
    return p;
  }
  static ParamValue Vec(const maxon::HVec3& v);
  static ParamValue Matrix(const maxon::HMatrix& v);
  static ParamValue Text(const maxon::HString& v);
  static ParamValue Link(std::uint64_t stableId);
  // A deep copy of set; none when storage fails.
  static ParamValue Container(const ParamSet& set);

  ParamKind GetKind() const { return kind_; }
  bool IsNone() const { return kind_ == ParamKind::kNone; }

  // Numeric reads convert between bool, integers and reals; other kinds give 0.
  bool GetBool() const;
  std::int32_t GetInt32() const;
  std::int64_t GetInt64() const;
  double GetReal() const;
  maxon::HVec3 GetVec() const;
  maxon::HMatrix GetMatrix() const;
  const maxon::HString& GetText() const { return text_; }
  std::uint64_t GetLink() const { return kind_ == ParamKind::kLink ? u_.link : 0; }
  const void* GetBlockData() const { return kind_ == ParamKind::kBlock ? block_ : nullptr; }
  BlockCount GetBlockSize() const { return kind_ == ParamKind::kBlock ? blockSize_ : 0; }
  // The set of a container value; null for other kinds.
  const ParamSet* GetContainer() const { return kind_ == ParamKind::kContainer ? set_ : nullptr; }

  // Takes over a block from the host heap (null with size 0 is the empty
  // block). Refuses a negative size and a null block with a size; the block
  // is then freed and the value left unchanged.
  bool AdoptBlock(void* hostBlock, BlockCount size);
  // Copies size bytes into a new host-heap block.
  bool SetBlockCopy(const void* data, BlockCount size);

  void Clear();
  // Deep copy; false when storage fails (the value is then none).
  bool CopyFrom(const ParamValue& other);

  friend bool operator==(const ParamValue& a, const ParamValue& b);

 private:
  bool HoldsStorage() const {
    return block_ != nullptr || set_ != nullptr || text_.GetUnits() != nullptr;
  }
  ParamValue& MoveAssign(ParamValue& other) noexcept;

  ParamKind kind_ = ParamKind::kNone;
  union Scalar {
    bool b;
    std::int32_t i32;
    std::int64_t i64;
    double real;
    maxon::HVec3 vec;
    maxon::HMatrix matrix;
    std::uint64_t link;
    Scalar() : i64(0) {}
  } u_;
  maxon::HString text_;
  void* block_ = nullptr;
  BlockCount blockSize_ = 0;
  ParamSet* set_ = nullptr;  // on the host heap
};

}  // namespace cinema
