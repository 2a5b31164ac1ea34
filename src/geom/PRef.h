#pragma once
// Control points: references into the model's points table that also cache
// the point's position, so that geometry evaluates without the table and
// shared points stay shared through edits, copies, remaps and storage.
//
// kind/index: two references denote the same model point only when both are
// equal. index -1 is a free reference: a position without a model point.
// uvFirst/uvCount: the reference's own UV range (-1/0: none).
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/CSys.h"
#include "geom/Points.h"

template <class T>
class PRef {
 public:
  PRef() = default;
  PRef(const PRef&) = default;
  PRef& operator=(const PRef&) = default;
  virtual ~PRef() = default;

  // Position mapped out of (resp. into) cs. Mode 1 also copies src's ids,
  // mode 0 leaves this free, other modes change nothing.
  virtual void SetTransformed(const PRef& src, const CSys<T>& cs, int mode);
  virtual void SetLocal(const PRef& src, const CSys<T>& cs, int mode);
  virtual void SetFree(const Vec3<T>& p);
  virtual void SetAt(const Vec3<T>& p, int idx);
  virtual PRef* Clone() const { return nullptr; }
  // Ids and the coordinates, read through src's getter of this kind's form.
  virtual void CopyFrom(const PRef& src) { CopyIds(src); }
  virtual void CopyFromSame(const PRef& src) { CopyIds(src); }
  virtual void Swap(PRef& other) { SwapIds(other); }
  virtual void SetXY(const Vec2<T>&) {}
  virtual void SetPos(const Vec3<T>&) {}
  virtual void SetCoord(int, T) {}
  virtual void SetWeight(T) {}
  virtual void SetXYAlso(const Vec2<T>& p) { SetXY(p); }
  virtual void SetPosAlso(const Vec3<T>& p) { SetPos(p); }
  virtual void SetPosIndex(const Vec3<T>&, int idx) { index = idx; }
  virtual void Translate(const Vec3<T>&) {}
  virtual void GetXY(Vec2<T>&) const {}
  virtual void GetPos(Vec3<T>&) const {}
  virtual Vec2<T> XY() const {
    Vec2<T> p{0, 0};
    GetXY(p);
    return p;
  }
  virtual Vec3<T> Pos() const {
    Vec3<T> p{0, 0, 0};
    GetPos(p);
    return p;
  }
  virtual void GetCoords3(Vec3<T>&) const {}
  virtual void GetPosW(Vec4<T>&) const {}
  virtual Vec4<T> PosW() const {
    Vec4<T> p{0, 0, 0, 1};
    GetPosW(p);
    return p;
  }
  virtual bool IsSamePos(const PRef& other) const { return Pos() == other.Pos(); }
  virtual bool IsNear(const PRef& other, T tol) const;
  virtual T Weight() const { return 1.0; }

  // The model point is forgotten; the position stays.
  void Unlink() {
    kind = -1;
    index = -1;
    uvFirst = -1;
    uvCount = 0;
  }
  void CopyIds(const PRef& src) {
    kind = src.kind;
    index = src.index;
    uvFirst = src.uvFirst;
    uvCount = src.uvCount;
  }
  void SwapIds(PRef& other);
  bool IsFree() const { return index < 0; }

  std::int32_t kind = -1;
  std::int32_t index = -1;
  std::int32_t uvFirst = -1;
  std::int32_t uvCount = 0;
};

// a and b name one model point: the same kind and the same index, which is
// set.
template <class T>
bool SameModelPoint(const PRef<T>* a, const PRef<T>* b) {
  return a != nullptr && b != nullptr && a->index >= 0 && a->kind == b->kind &&
         a->index == b->index;
}

// SameModelPoint with the same UV range too: the exact point identity the
// traced boundaries and face chains join on.
template <class T>
bool SamePointRef(const PRef<T>* a, const PRef<T>* b) {
  return SameModelPoint(a, b) && a->uvFirst == b->uvFirst && a->uvCount == b->uvCount;
}

// 3D control point.
template <class T>
class PntPos final : public PRef<T> {
 public:
  PntPos() = default;
  PntPos(T px, T py, T pz) : pos{px, py, pz} {}
  PntPos(const PntPos&) = default;
  PntPos& operator=(const PntPos&) = default;

  void SetTransformed(const PRef<T>& src, const CSys<T>& cs, int mode) override;
  void SetLocal(const PRef<T>& src, const CSys<T>& cs, int mode) override;
  void SetFree(const Vec3<T>& p) override;
  void SetAt(const Vec3<T>& p, int idx) override;
  PRef<T>* Clone() const override { return new PntPos(*this); }
  void CopyFrom(const PRef<T>& src) override;
  void CopyFromSame(const PRef<T>& src) override { CopyFrom(src); }
  void Swap(PRef<T>& other) override;
  void SetPos(const Vec3<T>& p) override { Store(p); }
  void SetCoord(int i, T v) override;
  void SetPosIndex(const Vec3<T>& p, int idx) override {
    this->index = idx;
    Store(p);
  }
  void Translate(const Vec3<T>& d) override { pos += d; }
  void GetXY(Vec2<T>& out) const override { out = {pos.x, pos.y}; }
  void GetPos(Vec3<T>& out) const override { out = pos; }
  Vec3<T> Pos() const override { return pos; }
  void GetCoords3(Vec3<T>& out) const override { out = pos; }
  void GetPosW(Vec4<T>& out) const override { out = {pos.x, pos.y, pos.z, 1}; }
  Vec4<T> PosW() const override { return {pos.x, pos.y, pos.z, 1}; }

  void Store(const Vec3<T>& p) { pos = p; }

  // x, y, z
  Vec3<T> pos{0, 0, 0};
};

// 2D control point.
template <class T>
class PntP2 final : public PRef<T> {
 public:
  PntP2() = default;
  PntP2(T px, T py) : pos{px, py} {}
  PntP2(const PntP2&) = default;
  PntP2& operator=(const PntP2&) = default;

  void SetTransformed(const PRef<T>&, const CSys<T>&, int) override {}
  void SetLocal(const PRef<T>& src, const CSys<T>& cs, int mode) override;
  void SetFree(const Vec3<T>&) override {}
  void SetAt(const Vec3<T>&, int) override {}
  PRef<T>* Clone() const override { return new PntP2(*this); }
  void CopyFrom(const PRef<T>& src) override;
  void SetXY(const Vec2<T>& p) override { pos = p; }
  void GetXY(Vec2<T>& out) const override { out = pos; }
  Vec2<T> XY() const override { return pos; }
  void GetCoords3(Vec3<T>& out) const override { out = {pos.x, pos.y, 1}; }
  bool IsSamePos(const PRef<T>& other) const override { return XY() == other.XY(); }
  bool IsNear(const PRef<T>& other, T tol) const override;

  // x, y
  Vec2<T> pos{0, 0};
};

// Weighted 3D control point in homogeneous form: each Cartesian coordinate
// already multiplied by the weight w.
template <class T>
class PntPw4 final : public PRef<T> {
 public:
  PntPw4() = default;
  PntPw4(T px, T py, T pz, T pw) : wx(px), wy(py), wz(pz), w(pw) {}
  PntPw4(const PntPw4&) = default;
  PntPw4& operator=(const PntPw4&) = default;

  void SetTransformed(const PRef<T>& src, const CSys<T>& cs, int mode) override;
  void SetLocal(const PRef<T>& src, const CSys<T>& cs, int mode) override;
  void SetFree(const Vec3<T>& p) override;
  void SetAt(const Vec3<T>& p, int idx) override;
  PRef<T>* Clone() const override { return new PntPw4(*this); }
  void CopyFrom(const PRef<T>& src) override;
  void CopyFromSame(const PRef<T>& src) override { CopyFrom(src); }
  void Swap(PRef<T>& other) override;
  void SetPos(const Vec3<T>& p) override { Store(p); }
  void SetCoord(int i, T v) override;
  void SetWeight(T nw) override;
  void SetPosIndex(const Vec3<T>& p, int idx) override {
    this->index = idx;
    Store(p);
  }
  void Translate(const Vec3<T>& d) override;
  void GetXY(Vec2<T>& out) const override { out = {wx / w, wy / w}; }
  void GetPos(Vec3<T>& out) const override { out = Pos(); }
  Vec3<T> Pos() const override { return {wx / w, wy / w, wz / w}; }
  void GetPosW(Vec4<T>& out) const override { out = {wx, wy, wz, w}; }
  Vec4<T> PosW() const override { return {wx, wy, wz, w}; }
  T Weight() const override { return w; }

  // Cartesian p at the current weight.
  void Store(const Vec3<T>& p) {
    wx = p.x * w;
    wy = p.y * w;
    wz = p.z * w;
  }

  T wx = 0, wy = 0, wz = 0, w = 1;
};

// Weighted 2D control point (w·x, w·y, w).
template <class T>
class PntPw3 final : public PRef<T> {
 public:
  PntPw3() = default;
  PntPw3(T px, T py, T pw) : wx(px), wy(py), w(pw) {}
  PntPw3(const PntPw3&) = default;
  PntPw3& operator=(const PntPw3&) = default;

  void SetTransformed(const PRef<T>&, const CSys<T>&, int) override {}
  void SetLocal(const PRef<T>& src, const CSys<T>& cs, int mode) override;
  void SetFree(const Vec3<T>&) override {}
  void SetAt(const Vec3<T>&, int) override {}
  PRef<T>* Clone() const override { return new PntPw3(*this); }
  void CopyFrom(const PRef<T>& src) override;
  void SetXY(const Vec2<T>& p) override {
    wx = w * p.x;
    wy = w * p.y;
  }
  void GetXY(Vec2<T>& out) const override { out = {wx / w, wy / w}; }
  Vec2<T> XY() const override { return {wx / w, wy / w}; }
  void GetCoords3(Vec3<T>& out) const override { out = {wx, wy, w}; }
  bool IsSamePos(const PRef<T>& other) const override { return XY() == other.XY(); }
  bool IsNear(const PRef<T>& other, T tol) const override;
  T Weight() const override { return w; }

  T wx = 0, wy = 0, w = 1;
};

// Moves a reference into a new points table: the first reference to an old
// point copies its record (map[index] -1 until then); every one then points
// at the copy, kind -1. Free references, and indices outside the map or the
// old table, are left alone.
template <class T>
void RemapPointRef(Points<T>& newTable, PRef<T>& ref, DynamicArray<std::int32_t>& map,
                   const Points<T>& oldTable, int growBy);
// The same for a weighted reference (its weight stays with it).
template <class T>
void RemapPointRefW(Points<T>& newTable, PntPw4<T>& ref, DynamicArray<std::int32_t>& map,
                    const Points<T>& oldTable, int growBy) {
  RemapPointRef(newTable, ref, map, oldTable, growBy);
}

// Position from the table record at the reference's index; a free
// reference, or one whose index the table does not hold, keeps its own.
template <class T>
inline void PositionFromTable(PntPos<T>& ref, const Points<T>& table) {
  if (ref.index < 0 || ref.index >= table.GetCount()) return;
  const Pnt<T>& p = table.points[ref.index];
  ref.Store({p.x, p.y, p.z});
}

// Gives a free reference a new point record at its position (new-point
// values, no UV entries); a reference with an index is left alone.
template <class T>
void CollectFreePoint(Points<T>& table, PRef<T>& ref, int growBy);

// Two int32 values; false when the stream ends first.
bool ReadIntPair(MemReader& reader, std::int32_t out[2]);

extern template class PRef<double>;
extern template class PntPos<double>;
extern template class PntP2<double>;
extern template class PntPw4<double>;
extern template class PntPw3<double>;

// Weighted references resize as freshly sized ones: ids -1, every
// coordinate 0, the weight included (as SetPointCount makes them).
template <>
inline bool ObjectArray<PntPw4<double>>::Resize(std::int32_t n) {
  const std::int32_t old = count;
  if (!SetCount(n)) return false;
  for (std::int32_t i = old; i < n; ++i) items[i].w = 0;
  return true;
}
