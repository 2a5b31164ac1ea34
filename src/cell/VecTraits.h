#pragma once
// How the vector values compare and stream: their components in order,
// compared exactly (NaN never equals, 0.0 equals -0.0), each component read
// whole or not at all, so that a cut body keeps the components before the cut.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/BRay3.h"
#include "base/MemBlock.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "cell/ValueCell.h"

// Reads x, y and z into xyz[0..2]. False as soon as the stream ends inside
// one of them; the components read before stay.
bool ReadVec3(double* xyz, MemReader& reader);

// Traits of a record V made of N components of S, without padding: the
// record's bytes are its components in order.
template <class V, class S, int N>
struct VecValueTraits {
  static_assert(sizeof(V) == N * sizeof(S) && std::is_trivially_copyable_v<V>);
  static bool Equal(const V& a, const V& b) {
    S ca[N], cb[N];
    std::memcpy(ca, &a, sizeof a);
    std::memcpy(cb, &b, sizeof b);
    for (int i = 0; i < N; ++i)
      if (!(ca[i] == cb[i])) return false;
    return true;
  }
  static bool Read(MemReader& reader, V& v) {
    S c[N];
    int k = 0;
    while (k < N && reader.Read(&c[k], sizeof(S))) ++k;
    std::memcpy(static_cast<void*>(&v), c, static_cast<std::size_t>(k) * sizeof(S));
    return k == N;
  }
  static bool Write(MemWriter& writer, const V& v) { return writer.Write(&v, sizeof v); }
};

template <>
struct ValueTraits<Vec2<std::int32_t>> : VecValueTraits<Vec2<std::int32_t>, std::int32_t, 2> {};
template <>
struct ValueTraits<Vec2<float>> : VecValueTraits<Vec2<float>, float, 2> {};
template <>
struct ValueTraits<Vec2<double>> : VecValueTraits<Vec2<double>, double, 2> {};
template <>
struct ValueTraits<Vec3<double>> : VecValueTraits<Vec3<double>, double, 3> {};
template <>
struct ValueTraits<Vec4<double>> : VecValueTraits<Vec4<double>, double, 4> {};
template <>
struct ValueTraits<BRay3<double>> : VecValueTraits<BRay3<double>, double, 6> {};
