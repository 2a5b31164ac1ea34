#pragma once
// The bits of a pick's flag word: what kind of hit it is. Element picks set
// one of the element, edge or point bits; snapping adds the construction
// bits. The same bits make up the word of kinds a caller asks for.
#include <cstdint>

inline constexpr std::int32_t kPickSurface = 0x20;
inline constexpr std::int32_t kPickPolygon = 0x40;
inline constexpr std::int32_t kPickCurve = 0x80;
inline constexpr std::int32_t kPickSurEdge = 0x400;
inline constexpr std::int32_t kPickPolEdge = 0x800;
inline constexpr std::int32_t kPickCurEdge = 0x1000;
// Any edge hit.
inline constexpr std::int32_t kPickEdgeMask = kPickSurEdge | kPickPolEdge | kPickCurEdge;
inline constexpr std::int32_t kPickRuled = 0x2000;
inline constexpr std::int32_t kPickSurPoint = 0x8000;
// A corner of a linear surface.
inline constexpr std::int32_t kPickPolPoint = 0x10000;
// A control point of a curve.
inline constexpr std::int32_t kPickCurPoint = 0x20000;
inline constexpr std::int32_t kPickModelPoint = 0x40000;
// Any point hit.
inline constexpr std::int32_t kPickPointMask =
    kPickSurPoint | kPickPolPoint | kPickCurPoint | kPickModelPoint;
// The pivot of the host object.
inline constexpr std::int32_t kPickPivot = 0x80000;
inline constexpr std::int32_t kPickPerpendicular = 0x400000;
inline constexpr std::int32_t kPickTangent = 0x800000;
inline constexpr std::int32_t kPickIntersection = 0x1000000;

static_assert(kPickEdgeMask == 0x1c00 && kPickPointMask == 0x78000);
