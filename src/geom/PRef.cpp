/*
 * Lets control points take over each other's position and ids whatever form each stores: plain or
 * weighted, 2D or 3D. A mapped copy reads the source's Cartesian position, transforms it, stores
 * it in the receiver's own form and settles the ids last. CopyFrom instead asks the source for
 * coordinates in the receiver's form. The closing functions tie references to a points table: one
 * carries an index into a new table through a map shared by the calls, another gives a free
 * reference its own record.
 */
#include "geom/PRef.h"

#include <cmath>
#include <utility>

template <class T>
void PRef<T>::SetTransformed(const PRef&, const CSys<T>&, int) {}
template <class T>
void PRef<T>::SetLocal(const PRef&, const CSys<T>&, int) {}
template <class T>
void PRef<T>::SetFree(const Vec3<T>&) {}
template <class T>
void PRef<T>::SetAt(const Vec3<T>&, int) {}

template <class T>
bool PRef<T>::IsNear(const PRef& other, T tol) const {
  // Each axis is tested on its own and strictly, so the tolerance is a box and a tol of 0 matches
  // nothing, not even equal points.
  Vec3<T> a = Pos(), b = other.Pos();
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

template <class T>
void PRef<T>::SwapIds(PRef& other) {
  std::swap(kind, other.kind);
  std::swap(index, other.index);
  std::swap(uvFirst, other.uvFirst);
  std::swap(uvCount, other.uvCount);
}

namespace {

// Ids after a mapped copy: mode 1 keeps src's, mode 0 leaves the point free.
template <class T>
void TakeIds(PRef<T>& ref, const PRef<T>& src, int mode) {
  if (mode == 1)
    ref.CopyIds(src);
  else
    ref.Unlink();
}

}  // namespace

// --- PntPos

template <class T>
void PntPos<T>::SetTransformed(const PRef<T>& src, const CSys<T>& cs, int mode) {
  if (mode != 0 && mode != 1) return;
  Store(cs.ToGlobal(src.Pos()));
  TakeIds(*this, src, mode);
}

template <class T>
void PntPos<T>::SetLocal(const PRef<T>& src, const CSys<T>& cs, int mode) {
  if (mode != 0 && mode != 1) return;
  Store(cs.ToLocal(src.Pos()));
  TakeIds(*this, src, mode);
}

template <class T>
void PntPos<T>::SetFree(const Vec3<T>& p) {
  Store(p);
  this->Unlink();
}

template <class T>
void PntPos<T>::SetAt(const Vec3<T>& p, int idx) {
  Store(p);
  // Unlink resets index to -1, so the new index has to follow it; kind stays -1.
  this->Unlink();
  this->index = idx;
}

template <class T>
void PntPos<T>::CopyFrom(const PRef<T>& src) {
  this->CopyIds(src);
  // Seeded with the present position because the 2D kinds do not override GetPos: from such a
  // source only the ids change.
  Vec3<T> p = pos;
  src.GetPos(p);
  Store(p);
}

template <class T>
void PntPos<T>::Swap(PRef<T>& other) {
  this->SwapIds(other);
  if (auto* same = dynamic_cast<PntPos*>(&other)) {
    std::swap(pos, same->pos);
    return;
  }
  // Unlike kinds exchange Cartesian positions, so a weighted partner keeps its own weight.
  Vec3<T> mine = Pos();
  Store(other.Pos());
  other.SetPos(mine);
}

template <class T>
void PntPos<T>::SetCoord(int i, T v) {
  if (i >= 0 && i <= 2) pos[i] = v;
}

// --- PntP2

template <class T>
void PntP2<T>::SetLocal(const PRef<T>& src, const CSys<T>& cs, int mode) {
  if (mode != 0 && mode != 1) return;
  Vec3<T> l = cs.ToLocal(src.Pos());
  pos = {l.x, l.y};
  TakeIds(*this, src, mode);
}

template <class T>
void PntP2<T>::CopyFrom(const PRef<T>& src) {
  this->CopyIds(src);
  Vec2<T> p = pos;
  src.GetXY(p);
  pos = p;
}

template <class T>
bool PntP2<T>::IsNear(const PRef<T>& other, T tol) const {
  // Only x and y count; the z of a 3D point plays no part.
  Vec2<T> a = XY(), b = other.XY();
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

// --- PntPw4

template <class T>
void PntPw4<T>::SetTransformed(const PRef<T>& src, const CSys<T>& cs, int mode) {
  if (mode != 0 && mode != 1) return;
  // The weight comes first because Store multiplies by it: weight 2 and a mapped x of 3 give wx 6.
  w = src.Weight();
  Store(cs.ToGlobal(src.Pos()));
  TakeIds(*this, src, mode);
}

template <class T>
void PntPw4<T>::SetLocal(const PRef<T>& src, const CSys<T>& cs, int mode) {
  if (mode != 0 && mode != 1) return;
  w = src.Weight();
  Store(cs.ToLocal(src.Pos()));
  TakeIds(*this, src, mode);
}

template <class T>
void PntPw4<T>::SetFree(const Vec3<T>& p) {
  w = 1;
  Store(p);
  this->Unlink();
}

template <class T>
void PntPw4<T>::SetAt(const Vec3<T>& p, int idx) {
  w = 1;
  Store(p);
  this->Unlink();
  this->index = idx;
}

template <class T>
void PntPw4<T>::CopyFrom(const PRef<T>& src) {
  this->CopyIds(src);
  // A plain 3D source fills in weight 1; a 2D one leaves all four values as they were.
  Vec4<T> p{wx, wy, wz, w};
  src.GetPosW(p);
  wx = p.x;
  wy = p.y;
  wz = p.z;
  w = p.w;
}

template <class T>
void PntPw4<T>::Swap(PRef<T>& other) {
  this->SwapIds(other);
  if (auto* same = dynamic_cast<PntPw4*>(&other)) {
    std::swap(wx, same->wx);
    std::swap(wy, same->wy);
    std::swap(wz, same->wz);
    std::swap(w, same->w);
    return;
  }
  Vec3<T> mine = Pos();
  Store(other.Pos());
  other.SetPos(mine);
}

template <class T>
void PntPw4<T>::SetCoord(int i, T v) {
  if (i == 0) wx = v * w;
  if (i == 1) wy = v * w;
  if (i == 2) wz = v * w;
}

template <class T>
void PntPw4<T>::SetWeight(T nw) {
  // Dividing by the old weight, which must not be 0, keeps the position still: wx 6 at w 2 is x 3,
  // and weight 4 turns it into wx 12. w is replaced last since all three lines need the old value.
  wx = (wx / w) * nw;
  wy = (wy / w) * nw;
  wz = (wz / w) * nw;
  w = nw;
}

template <class T>
void PntPw4<T>::Translate(const Vec3<T>& d) {
  wx += w * d.x;
  wy += w * d.y;
  wz += w * d.z;
}

// --- PntPw3

template <class T>
void PntPw3<T>::SetLocal(const PRef<T>& src, const CSys<T>& cs, int mode) {
  if (mode != 0 && mode != 1) return;
  Vec3<T> l = cs.ToLocal(src.Pos());
  w = src.Weight();
  wx = w * l.x;
  wy = w * l.y;
  TakeIds(*this, src, mode);
}

template <class T>
void PntPw3<T>::CopyFrom(const PRef<T>& src) {
  this->CopyIds(src);
  Vec3<T> c{wx, wy, w};
  src.GetCoords3(c);
  wx = c.x;
  wy = c.y;
  w = c.z;
}

template <class T>
bool PntPw3<T>::IsNear(const PRef<T>& other, T tol) const {
  Vec2<T> a = XY(), b = other.XY();
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

// --- free functions

template <class T>
void RemapPointRef(Points<T>& newTable, PRef<T>& ref, DynamicArray<std::int32_t>& map,
                   const Points<T>& oldTable, int growBy) {
  const std::int32_t i = ref.index;
  if (i < 0) return;
  // An index the tables do not hold has nothing to copy.
  if (i >= map.GetCount() || i >= oldTable.GetCount()) return;
  // With an empty new table, references to old points 5, 2 and 5 get indices 0, 1 and 0, so shared
  // points stay shared.
  if (map[i] == -1) {
    newTable.points.Add(oldTable.points[i], growBy);
    map[i] = newTable.points.GetCount() - 1;
  }
  ref.index = map[i];
  ref.kind = -1;
}

template <class T>
void CollectFreePoint(Points<T>& table, PRef<T>& ref, int growBy) {
  if (ref.index >= 0) return;
  Vec3<T> p = ref.Pos();
  // No search for an equal position is made: two free references at one spot get two records.
  table.points.Add(Pnt<T>::New(p.x, p.y, p.z), growBy);
  ref.index = table.points.GetCount() - 1;
}

bool ReadIntPair(MemReader& reader, std::int32_t out[2]) {
  return reader.Read(&out[0], 4) && reader.Read(&out[1], 4);
}

// The bodies live here and the header declares these instantiations extern, so another T needs its
// own lines.
template class PRef<double>;
template class PntPos<double>;
template class PntP2<double>;
template class PntPw4<double>;
template class PntPw3<double>;
template void RemapPointRef(Points<double>&, PRef<double>&, DynamicArray<std::int32_t>&,
                            const Points<double>&, int);
template void CollectFreePoint(Points<double>&, PRef<double>&, int);
