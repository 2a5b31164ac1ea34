#pragma once
// The developer displays of an object's model: segment flag labels,
// curvature combs, surface derivatives and the timed kernel tests, as the
// option block "DebugOpt" of the objects' settings asks. Host-free: the
// displays draw through the core viewport only.
//
// The options are read at every draw as stored (a settings file or a
// parameter may hold any value), so every member is checked where it is
// used. Source generation restarts the kernel's random sequence, so two
// draws with the same options make the same points; the displays run on
// the draw thread only.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/BBtree.h"
#include "geom/CSys.h"

class AproxOpt;
class DebugNurbsOpt;
class Element;
class Nurbs;
class SurTree;
template <class C>
class DynamicString;
template <class T>
class Vpt;

namespace cinema {

// What every debug display draws with: the draw's viewport, the object's
// output model, the debug settings and the frame from model to world.
struct NurbsDebugCtx {
  Vpt<double>& viewport;
  const Nurbs& model;
  const DebugNurbsOpt& options;
  CSys<double> frame;
};

// Source geometry types of the "Iter" block's "SrcPntGeomType".
enum SourceGeomTypes : std::int32_t { kSourceSur = 0, kSourceSeg = 1, kSourcePnt = 2 };

// The most sources a display makes per element (the description's
// maximum of "NoisePntCount").
inline constexpr std::int32_t kMaxSourceCount = 1000000;

// Colour indices of the displays.
enum DebugColours : int {
  kDebugOrange = 1,
  kDebugGreen = 2,
  kDebugWhite = 4,
  kDebugDarkRed = 6,
  kDebugRed = 7,
  kDebugGrey = 8,
  kDebugSlateBlue = 10,
  kDebugLightBlue = 11,
};

// The entry point of the object draw.
void DrawNurbsDebug(const NurbsDebugCtx& ctx);

// Appends the texts of the set bits of a segment flag word, in the table's
// order, each with its leading blank.
void GetElemTagText(std::int32_t flags, DynamicString<char>& text);

// The "Iter" block of the settings; null when the block is missing.
const AproxOpt* IterBlock(const DebugNurbsOpt& options);
// Member i of the "Iter" block as stored; the table's default without the
// block.
std::int32_t IterInt(const AproxOpt* iter, std::int32_t member);
// "NoisePntCount" as a count: 0 for a stored value of 0 or below, at most
// kMaxSourceCount.
std::int32_t SourceCount(const AproxOpt* iter);
// "DrawMultiply" as the factor the displays draw positions at.
double DrawMultiply(const AproxOpt* iter);
// Point i passes the "Single" filter: every point without it, else only
// i = "SingleSrcId".
bool PassesSingle(const AproxOpt* iter, std::int32_t i);

// Fills points (whose count the caller has set) with source points on the
// element: geometryType 0 random surface points, 1 points on its edge
// segments, 2 their ends. A type that does not apply, an element without
// edges or an edge without segments empties the array. With addNoise every
// point gets a noise offset; with show the points are drawn as "ShowSrcPnt"
// asks.
void GenerateSourcePoints(const NurbsDebugCtx& ctx, VectorArray<Vec3<double>>& points,
                          const Element& element, std::int32_t geometryType, bool addNoise,
                          bool show);

// The noise magnitude of the block (model units, computed in double).
double SourceNoiseMagnitude(const AproxOpt* iter);
// The noise offset of one source point; "random" draws three numbers.
Vec3<double> SourceNoiseOffset(const AproxOpt* iter);
// The same for noise type and magnitude m as read from the block.
Vec3<double> NoiseOffset(std::int32_t type, double m);

// Draws the nodes of a segment's bounding tree at depth (a deeper level
// than the tree draws its leaves): circles and ids, no frame.
void DrawSegBBLevel(const BBtree<double>& node, Vpt<double>& vpt, std::int32_t depth);
// Draws the nodes of a surface's patch tree at depth: boxes and ids.
void DrawSurSpaceLevel(const SurTree& tree, const BBtree<double>& node, Vpt<double>& vpt,
                       std::int32_t depth);
// The twelve edges of the box (min, max) in screen lines, through the frame
// when one is given.
void DrawBoxWire(Vpt<double>& vpt, const Vec3<double>& min, const Vec3<double>& max, int colour,
                 const CSys<double>* frame);

}  // namespace cinema
