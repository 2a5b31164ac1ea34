#include "element/GeomPick.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "base/ThreadLocal.h"

// GCC names the address sanitizer with a macro, Clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define VALDO_STORE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALDO_STORE_ASAN 1
#endif
#endif
#if defined(VALDO_STORE_ASAN)
#include <sanitizer/asan_interface.h>
#define VALDO_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VALDO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VALDO_POISON(p, n) ((void)(p), (void)(n))
#define VALDO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Every item is preceded by a header naming its block (null for an item
// with storage of its own: too large for a block, or made while its thread
// ends). The size is not kept: the delete passes it. Items and headers are
// 8 bytes apart: the store holds doubles, integers and pointers, nothing
// aligned wider.
constexpr std::size_t kStoreAlign = 8;
constexpr std::size_t kStoreHeader = 8;
constexpr std::size_t kStoreBlockBytes = 65536;
constexpr std::size_t kStoreLargest = 1024;

struct StoreBlock {
  // Minus the items deleted so far, until the making thread leaves the
  // block and adds the count it made; the delete that takes it from 1 to 0
  // (or the leaving, when all are gone by then) frees the block.
  std::atomic<std::int64_t> live{0};
};
static_assert(sizeof(StoreBlock) <= kStoreHeader);

struct StoreHeader {
  StoreBlock* block;
};
static_assert(sizeof(StoreHeader) <= kStoreHeader);

std::size_t Rounded(std::size_t bytes) {
  return (bytes + kStoreAlign - 1) / kStoreAlign * kStoreAlign;
}

void FreeBlock(StoreBlock* b) {
  VALDO_UNPOISON(b, kStoreBlockBytes);
  b->~StoreBlock();
  ::operator delete(b);
}

// Counts gone deletes against b.
void Drop(StoreBlock* b, std::int64_t gone) {
  if (b->live.fetch_sub(gone, std::memory_order_acq_rel) == gone) FreeBlock(b);
}

void* Stamp(char* at, StoreBlock* b, std::size_t bytes) {
  VALDO_UNPOISON(at, kStoreHeader + bytes);
  reinterpret_cast<StoreHeader*>(at)->block = b;
  return at + kStoreHeader;
}

// The block a thread carves from. It lives behind a ThreadLocal, which
// leaves the block when the thread ends (MinGW gives a thread's thread_local
// storage back before any thread_local destructor would run).
struct StoreCursor {
  StoreBlock* block = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::int64_t made = 0;
  ~StoreCursor();
};
thread_local ThreadLocal<StoreCursor> cursor;
// The thread's cursor is gone: items come from the heap from here on.
thread_local bool closed = false;
// The thread's cursor once made, null before and once it is gone: an item
// that fits its block is carved without the ThreadLocal's checks.
thread_local StoreCursor* fast = nullptr;
// The innermost batch of the thread's deletes.
thread_local PickStoreBatch* batchTop = nullptr;

void Retire(StoreCursor& c) {
  StoreBlock* b = c.block;
  if (b == nullptr) return;
  const std::int64_t made = c.made;
  c.block = nullptr;
  c.next = c.end = nullptr;
  c.made = 0;
  if (b->live.fetch_add(made, std::memory_order_acq_rel) + made == 0) FreeBlock(b);
}

StoreCursor::~StoreCursor() {
  Retire(*this);
  closed = true;
  fast = nullptr;
}

bool Fits(const StoreCursor& c, std::size_t n) {
  return static_cast<std::size_t>(c.end - c.next) >= kStoreHeader + n;
}

void* Carve(StoreCursor& c, std::size_t n) {
  char* at = c.next;
  c.next += kStoreHeader + n;
  ++c.made;
  return Stamp(at, c.block, n);
}

}  // namespace

void* PickStoreAlloc(std::size_t bytes) {
  const std::size_t n = Rounded(bytes);
  if (StoreCursor* f = fast; f != nullptr && n <= kStoreLargest && Fits(*f, n)) return Carve(*f, n);
  if (n > kStoreLargest || closed)
    return Stamp(static_cast<char*>(::operator new(kStoreHeader + n)), nullptr, n);
  StoreCursor& c = *cursor;
  fast = &c;
  if (c.block == nullptr || !Fits(c, n)) {
    Retire(c);
    char* raw = static_cast<char*>(::operator new(kStoreBlockBytes));
    c.block = new (raw) StoreBlock;
    c.next = raw + kStoreHeader;
    c.end = raw + kStoreBlockBytes;
    VALDO_POISON(c.next, kStoreBlockBytes - kStoreHeader);
  }
  return Carve(c, n);
}

void PickStoreFree(void* p, std::size_t bytes) {
  if (p == nullptr) return;
  char* at = static_cast<char*>(p) - kStoreHeader;
  StoreBlock* b = reinterpret_cast<const StoreHeader*>(at)->block;
  if (b == nullptr) {
    ::operator delete(at);
    return;
  }
  VALDO_POISON(at, kStoreHeader + Rounded(bytes));
  PickStoreBatch* batch = batchTop;
  if (batch == nullptr) {
    Drop(b, 1);
    return;
  }
  if (batch->block != b) {
    batch->Settle();
    batch->block = b;
  }
  ++batch->pending;
}

PickStoreBatch::PickStoreBatch() : outer(batchTop) {
  batchTop = this;
}

PickStoreBatch::~PickStoreBatch() {
  Settle();
  batchTop = outer;
}

void PickStoreBatch::Settle() {
  if (pending > 0) Drop(static_cast<StoreBlock*>(block), pending);
  block = nullptr;
  pending = 0;
}

void GeomPick::SetParam(double) {}
void GeomPick::SetEdgePoint(std::int32_t) {}
bool GeomPick::IsElementPick() const {
  return false;
}
bool GeomPick::IsEdge() const {
  return false;
}
bool GeomPick::IsEdgePoint() const {
  return false;
}
bool GeomPick::IsFirstEdgePoint() const {
  return false;
}
bool GeomPick::IsLastEdgePoint(std::int32_t) const {
  return false;
}
bool GeomPick::IsEdgeParam() const {
  return false;
}
bool GeomPick::IsPntPick() const {
  return false;
}
bool GeomPick::IsOtherKind1() const {
  return false;
}
bool GeomPick::IsOtherKind2() const {
  return false;
}
bool GeomPick::IsCurPick() const {
  return false;
}
bool GeomPick::IsPolPick() const {
  return false;
}
bool GeomPick::IsOtherKind3() const {
  return false;
}
bool GeomPick::IsESurPick() const {
  return false;
}
bool GeomPick::IsFSurPick() const {
  return false;
}
bool GeomPick::IsGSurPick() const {
  return false;
}
bool GeomPick::IsCurEdge() const {
  return false;
}
bool GeomPick::IsCurPoint() const {
  return false;
}
bool GeomPick::IsCurParam() const {
  return false;
}
bool GeomPick::IsPolEdge() const {
  return false;
}
bool GeomPick::IsPolEdgePoint() const {
  return false;
}
bool GeomPick::IsPolEdgeParam() const {
  return false;
}
bool GeomPick::IsSurLoop() const {
  return false;
}
bool GeomPick::IsSurEdge() const {
  return false;
}
bool GeomPick::IsSurEdgePoint() const {
  return false;
}
bool GeomPick::IsSurEdgeParam() const {
  return false;
}
bool GeomPick::IsGridPoint() const {
  return false;
}
bool GeomPick::IsSurPos() const {
  return false;
}
bool GeomPick::IsUIso() const {
  return false;
}
bool GeomPick::IsVIso() const {
  return false;
}
bool GeomPick::IsSameElement(const GeomPick& other) const {
  return IsSameKind(other) && GetElementIndex() == other.GetElementIndex();
}
bool GeomPick::IsSameEdge(const GeomPick&) const {
  return false;
}
double GeomPick::GetParam() const {
  return DBL_MAX;
}

void PolPick::CopyFrom(const GeomPick& other) {
  if (other.IsPolPick()) *this = static_cast<const PolPick&>(other);
}
bool PolPick::IsPolEdge() const {
  return polI != -1 && polIh != -1 && poledgI != -1;
}
bool PolPick::IsPolEdgePoint() const {
  return IsPolEdge() && edgpntI != -1;
}
bool PolPick::IsPolEdgeParam() const {
  return IsPolEdge() && t != DBL_MAX;
}
bool PolPick::IsSameEdge(const GeomPick& other) const {
  return IsSameElement(other) && poledgI == other.GetEdgeIndex();
}

void CurPick::CopyFrom(const GeomPick& other) {
  if (other.IsCurPick()) *this = static_cast<const CurPick&>(other);
}
bool CurPick::IsSameEdge(const GeomPick& other) const {
  return IsSameElement(other) && m_seg == other.GetEdgeIndex();
}

void ESurPick::CopyFrom(const GeomPick& other) {
  // From a flat or freeform pick, only the fields this kind holds.
  if (other.IsESurPick()) ESurPick::operator=(static_cast<const ESurPick&>(other));
}
bool ESurPick::IsSameEdge(const GeomPick& other) const {
  return surfI == other.GetElementIndex() && ih == other.GetLoopIndex() &&
         edgI == other.GetEdgeIndex();
}

void FSurPick::CopyFrom(const GeomPick& other) {
  if (other.IsFSurPick()) *this = static_cast<const FSurPick&>(other);
}

void GSurPick::CopyFrom(const GeomPick& other) {
  if (other.IsGSurPick()) *this = static_cast<const GSurPick&>(other);
}

void PntPick::CopyFrom(const GeomPick& other) {
  if (other.IsPntPick()) pntI = static_cast<const PntPick&>(other).pntI;
}
