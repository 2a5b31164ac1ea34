#pragma once
// Drawing pieces the construction picks share: the label above a pick, the
// dashed screen line between two world points and the dashed line through
// two world points across the view.
#include "base/Vec3.h"

template <class T>
class Vpt;

// Colours of the construction picks: guides, winners, and the projection
// lines of guides and winners.
inline constexpr int kGuideColour = 10;
inline constexpr int kWinnerColour = 11;
inline constexpr int kProjGuideColour = 12;
inline constexpr int kProjWinnerColour = 13;
// Marker size code of a construction pick.
inline constexpr int kSnapMarker = 3;

// text 6 pixels above p's screen point, centred above, default font, white.
void DrawSnapLabel(Vpt<double>& vpt, const Vec3<double>& p, const char* text);
// The dashed screen line from a's to b's screen point.
void DrawDashedWorld(Vpt<double>& vpt, const Vec3<double>& a, const Vec3<double>& b, int gap,
                     int dash, int colour);
// The dashed line through a's and b's screen points, extended across the
// view; nothing when they land on one point.
void DrawDashedThrough(Vpt<double>& vpt, const Vec3<double>& a, const Vec3<double>& b, int gap,
                       int dash, int colour);
// A foot or tangent point from base: marker and the dashed line (2 on, 6
// off) from base, colour 10 as a guide; as the winner colour 11 and the
// label.
void DrawFromBase(Vpt<double>& vpt, const Vec3<double>& base, const Vec3<double>& p, int mode,
                  const char* label);
