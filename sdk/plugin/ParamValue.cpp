/*
 * Holds one parameter value of a kind chosen at run time: kind_ tells whether the union, text_,
 * block_ or set_ carries the content. Scalars need no heap, while blocks and nested sets are owned
 * storage on the host heap. Clear releases what is held, and moves hand it over and leave the
 * source as kNone. Copies are deep and may fail, which CopyFrom reports and the factories show by
 * returning a kNone value. Number getters convert between numeric kinds and answer zero for the
 * rest.
 */
#include "cinema/ParamValue.h"

#include <cstring>
#include <new>

#include "cinema/ParamSet.h"
#include "maxon/HostHeap.h"

namespace cinema {

// A failed copy cannot be reported here; it leaves a value of kind kNone.
ParamValue::ParamValue(const ParamValue& other) {
  CopyFrom(other);
}

ParamValue::ParamValue(ParamValue&& other) noexcept
    : kind_(other.kind_),
      u_(other.u_),
      text_(static_cast<maxon::HString&&>(other.text_)),
      block_(other.block_),
      blockSize_(other.blockSize_),
      set_(other.set_) {
  // Resetting the source passes on ownership; otherwise both values would release the same block
  // or set.
  other.kind_ = ParamKind::kNone;
  other.block_ = nullptr;
  other.blockSize_ = 0;
  other.set_ = nullptr;
}

ParamValue& ParamValue::operator=(const ParamValue& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// Empties other although it is a plain reference, so pass only values that are no longer needed.
ParamValue& ParamValue::MoveAssign(ParamValue& other) noexcept {
  if (this != &other) {
    Clear();
    kind_ = other.kind_;
    u_ = other.u_;
    // A scalar holds no text: nothing to hand over (the usual answer).
    if (other.text_.GetUnits() != nullptr) text_ = static_cast<maxon::HString&&>(other.text_);
    block_ = other.block_;
    blockSize_ = other.blockSize_;
    set_ = other.set_;
    other.kind_ = ParamKind::kNone;
    other.block_ = nullptr;
    other.blockSize_ = 0;
    other.set_ = nullptr;
  }
  return *this;
}

void ParamValue::Clear() {
  // Only what is held goes back to the host heap: a scalar value holds
  // nothing, and values are made and dropped at every parameter read.
  if (block_) {
    maxon::HostFree(block_);
    block_ = nullptr;
  }
  blockSize_ = 0;
  if (set_) {
    // The set was built by placement new in host storage, so its destructor is called by hand
    // before the memory goes back. This mirrors Container.
    set_->~ParamSet();
    maxon::HostFree(set_);
    set_ = nullptr;
  }
  if (text_.GetUnits() != nullptr) text_.Clear();
  kind_ = ParamKind::kNone;
  u_.i64 = 0;
}

// On false the value is left as kNone, not with its earlier content.
bool ParamValue::CopyFrom(const ParamValue& other) {
  if (this == &other) return true;
  if (other.kind_ == ParamKind::kBlock) {
    ParamValue copy;
    if (!copy.SetBlockCopy(other.block_, other.blockSize_)) {
      Clear();
      return false;
    }
    *this = static_cast<ParamValue&&>(copy);
    return true;
  }
  if (other.kind_ == ParamKind::kContainer) {
    ParamValue copy = Container(*other.set_);
    // Must be read before the move below, which resets the kind of copy to kNone.
    const bool done = copy.kind_ == ParamKind::kContainer;
    *this = static_cast<ParamValue&&>(copy);
    return done;
  }
  Clear();
  if (other.kind_ == ParamKind::kText &&
      !text_.SetUtf16(other.text_.GetUnits(), other.text_.GetLength())) {
    return false;
  }
  // Set only after the text has been copied, so a kText value never stands for a failed copy.
  kind_ = other.kind_;
  u_ = other.u_;
  return true;
}

ParamValue ParamValue::Bool(bool v) {
  ParamValue p;
  p.kind_ = ParamKind::kBool;
  p.u_.b = v;
  return p;
}

ParamValue ParamValue::Int64(std::int64_t v) {
  ParamValue p;
  p.kind_ = ParamKind::kInt64;
  p.u_.i64 = v;
  return p;
}

ParamValue ParamValue::Vec(const maxon::HVec3& v) {
  ParamValue p;
  p.kind_ = ParamKind::kVec;
  p.u_.vec = v;
  return p;
}

ParamValue ParamValue::Matrix(const maxon::HMatrix& v) {
  ParamValue p;
  p.kind_ = ParamKind::kMatrix;
  p.u_.matrix = v;
  return p;
}

// Stays kNone when the text cannot be copied; check the kind where that matters.
ParamValue ParamValue::Text(const maxon::HString& v) {
  ParamValue p;
  if (p.text_.SetUtf16(v.GetUnits(), v.GetLength())) p.kind_ = ParamKind::kText;
  return p;
}

// Stores only the number given, so it keeps no object alive.
ParamValue ParamValue::Link(std::uint64_t stableId) {
  ParamValue p;
  p.kind_ = ParamKind::kLink;
  p.u_.link = stableId;
  return p;
}

// Answers kNone when memory runs out. A partly filled copy is destroyed and freed rather than
// returned.
ParamValue ParamValue::Container(const ParamSet& set) {
  ParamValue p;
  void* memory = maxon::HostAllocStorage(static_cast<std::int64_t>(sizeof(ParamSet)));
  if (!memory) return p;
  ParamSet* copy = new (memory) ParamSet();
  if (!copy->CopyFrom(set)) {
    copy->~ParamSet();
    maxon::HostFree(memory);
    return p;
  }
  p.kind_ = ParamKind::kContainer;
  p.set_ = copy;
  return p;
}

// Reals need the second test because GetInt64 truncates: 0.5 becomes 0 there, yet counts as true
// here.
bool ParamValue::GetBool() const {
  return GetInt64() != 0 || (kind_ == ParamKind::kReal && u_.real != 0.0);
}

// Keeps the low 32 bits without clamping, so 4294967297 gives 1.
std::int32_t ParamValue::GetInt32() const {
  return static_cast<std::int32_t>(GetInt64());
}

std::int64_t ParamValue::GetInt64() const {
  switch (kind_) {
    case ParamKind::kBool:
      return u_.b ? 1 : 0;
    case ParamKind::kInt32:
      return u_.i32;
    case ParamKind::kInt64:
      return u_.i64;
    case ParamKind::kReal:
      // Out-of-range reals would be undefined to convert.
      if (!(u_.real > -9.2e18 && u_.real < 9.2e18)) return 0;
      // Drops the fraction toward zero, so -2.7 gives -2. NaN fails the test above and has already
      // answered 0.
      return static_cast<std::int64_t>(u_.real);
    default:
      return 0;
  }
}

// Integers beyond 2^53 may be rounded, as a double cannot hold each of them.
double ParamValue::GetReal() const {
  return kind_ == ParamKind::kReal ? u_.real : static_cast<double>(GetInt64());
}

maxon::HVec3 ParamValue::GetVec() const {
  return kind_ == ParamKind::kVec ? u_.vec : maxon::HVec3{};
}

maxon::HMatrix ParamValue::GetMatrix() const {
  return kind_ == ParamKind::kMatrix ? u_.matrix : maxon::HMatrix{};
}

// Takes ownership of hostBlock in either case: rejected arguments free it and leave the current
// value alone. Null with size 0 is a valid empty block. The block must come from the host heap,
// since HostFree releases it.
bool ParamValue::AdoptBlock(void* hostBlock, BlockCount size) {
  if (size < 0 || (!hostBlock && size != 0)) {
    maxon::HostFree(hostBlock);
    return false;
  }
  Clear();
  kind_ = ParamKind::kBlock;
  block_ = hostBlock;
  blockSize_ = size;
  return true;
}

// The bytes are copied before AdoptBlock clears the old content, so data may point into this
// value's own block.
bool ParamValue::SetBlockCopy(const void* data, BlockCount size) {
  if (size < 0 || (!data && size != 0)) return false;
  void* block = nullptr;
  if (size > 0) {
    block = maxon::HostAllocStorage(static_cast<std::int64_t>(size));
    if (!block) return false;
    std::memcpy(block, data, static_cast<std::size_t>(size));
  }
  return AdoptBlock(block, size);
}

// Kinds are not converted: an Int32 of 1 differs from an Int64 of 1, though GetInt64 answers 1 for
// both.
bool operator==(const ParamValue& a, const ParamValue& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case ParamKind::kNone:
      return true;
    case ParamKind::kBool:
      return a.u_.b == b.u_.b;
    case ParamKind::kInt32:
      return a.u_.i32 == b.u_.i32;
    case ParamKind::kInt64:
      return a.u_.i64 == b.u_.i64;
    // Plain floating-point comparison, so a NaN value does not equal even itself.
    case ParamKind::kReal:
      return a.u_.real == b.u_.real;
    case ParamKind::kVec:
      return a.u_.vec == b.u_.vec;
    case ParamKind::kMatrix:
      return a.u_.matrix == b.u_.matrix;
    case ParamKind::kText:
      return a.text_ == b.text_;
    case ParamKind::kLink:
      return a.u_.link == b.u_.link;
    case ParamKind::kBlock:
      // The size test keeps memcmp away from the null pointers of empty blocks.
      return a.blockSize_ == b.blockSize_ &&
             (a.blockSize_ == 0 ||
              std::memcmp(a.block_, b.block_, static_cast<std::size_t>(a.blockSize_)) == 0);
    case ParamKind::kContainer:
      return *a.set_ == *b.set_;
  }
  return false;
}

}  // namespace cinema
