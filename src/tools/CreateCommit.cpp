/*
 * Turns a drawn chain of points into curves of a model, tagged as the create mode asks, and works
 * out how far the faces of a drawn shape reach from the drawing plane. TagChainCurve picks the
 * route: a plain curve, one curve with a single keyed value, or a stairs outline. NewModeParam
 * makes the parameter of the single-value route, and BuildChainCurve makes the geometry for all
 * three. Parameters go back as raw pointers that the caller owns, and a null answer may still mean
 * that a plain curve was added.
 */
#include "tools/CreateCommit.h"

#include <algorithm>
#include <cmath>

#include <memory>

#include "element/Nurbs.h"
#include "element/NurbsCurve.h"
#include "geom/NewPntCnt.h"
#include "ops/StairsOutline.h"
#include "options/CacheParams.h"
#include "options/ChainToolOpt.h"
#include "options/CreateNToolOpt.h"
#include "options/Opt.h"
#include "options/OptionEnums.h"
#include "options/RoofNurbsOpt.h"
#include "options/RoofSlopeOpt.h"
#include "options/WindowsToolOpt.h"

namespace {

// Spans from the plane to d on whichever side d lies: -3 gives [-3, 0] and 3 gives [0, 3]. The
// argument order matters for NaN, because std::min and std::max return their first argument when
// the comparison is false.
DepthRange Around(double d) {
  // A NaN depth (non-zero) comes out as [NaN, NaN].
  return {std::min(d, 0.0), std::max(d, 0.0)};
}

using M = CreateNToolOpt;

// The stairs outline's tolerance: 1e-5 in single precision.
constexpr double kStairsTol = 9.999999747378752e-6;

// One tagged curve: every edge of the added curve keyed to value 0.
CacheParam* TagOneCurve(const ChainToolOpt& line, const ChainTagValues& in, Nurbs& model,
                        NewPntCnt& counter, const CurvePoints& points,
                        const DynamicArray<double>* weights) {
  std::int32_t attr = 0;
  ModeValues values;
  values.side = in.side;
  // Only wall mode uses the width, and TagChainCurve lets that mode in only with a width linked,
  // so this 0 never reaches a wall value.
  values.width = in.width != nullptr ? *in.width : 0.0;
  values.roofSlope = in.roofSlope;
  values.windowLow = in.windowLow;
  values.windowHeight = in.windowHeight;
  // Made before the curve, so a mode without a parameter returns while the model is still
  // untouched.
  std::unique_ptr<CacheParam> param(NewModeParam(in.createMode, values, attr));
  if (param == nullptr) return nullptr;
  const std::int32_t index = model.AddCurve(
      counter, BuildChainCurve(line, &model, points, weights, in.closed), nullptr, in.target);
  if (index < 0) return nullptr;
  auto* curve = static_cast<NurbsCurve*>(model.elements[index]);
  curve->attr = attr;
  const std::int32_t edges = curve->segments.GetCount();
  // Each segment gets its own key: a curve of 4 segments is keyed for e = 0 to 3, with 4 passed as
  // the count each time.
  for (std::int32_t e = 0; e < edges; ++e) param->SetKey(model, IdEtp{index, 0, e, 0}, edges);
  return param.release();
}

// Dereferences side, width and orientation without a test; TagChainCurve calls it only when all
// three are linked.
CacheParam* TagStairs(const ChainToolOpt& line, const ChainTagValues& in, Nurbs& model,
                      NewPntCnt& counter, const CurvePoints& points,
                      const DynamicArray<double>* weights) {
  // The chain only guides the outline; it is never added.
  std::unique_ptr<NurbsCurve> curve(BuildChainCurve(line, &model, points, weights, in.closed));
  if (curve == nullptr) return nullptr;
  DynamicArray<IdEtp> keys;
  std::unique_ptr<Container<Element>> outline(
      BuildStairsOutline(&model, counter, keys, *curve, in.side->Get(), *in.orientation, *in.width,
                         kStairsTol, in.drawing));
  if (outline == nullptr) return nullptr;
  const Interval added = model.AddElements(counter, *outline, nullptr, in.target);
  if (added.count == 0) return nullptr;
  auto param = std::make_unique<StairsCacheParam>();
  // Level 0 has to go in first, since the outline's keys refer to the two values by index. When
  // Add answers false the value is still ours to delete.
  for (std::int32_t level : {0, 1}) {
    auto* value = new StairsParamVal(level);
    if (!param->values.Add(value, 2)) delete value;
  }
  // The keys name the outline's positions from its first element on.
  for (IdEtp& k : keys) k.elemI += added.first;
  // Must follow the shift above: with added.first = 10, a key on outline element 2 now names model
  // element 12.
  param->SetKeys(model, keys);
  return param.release();
}

}  // namespace

void ReadStoreModeValues(const Opt* store, ModeValues& out) {
  if (store == nullptr) return;
  if (const auto* roof = store->MemberValue<RoofNurbsOpt>(Opt::kToolRoof))
    if (const auto* slope = roof->MemberValue<RoofSlopeOpt>(RoofNurbsOpt::kSlope))
      out.roofSlope = slope->RealValue(RoofSlopeOpt::kAngleRad);
  // Read independently of the roof, so a store without a roof block still yields the window
  // values.
  if (const auto* windows = store->MemberValue<WindowsToolOpt>(Opt::kToolWindows)) {
    out.windowLow = windows->RealValue(WindowsToolOpt::kLow);
    out.windowHeight = windows->RealValue(WindowsToolOpt::kHeight);
  }
}

// Writes attr only for a mode it knows; the default case returns before anything is allocated and
// leaves attr as it was.
CacheParam* NewModeParam(std::int32_t createMode, const ModeValues& in, std::int32_t& attr) {
  CacheParam* param = nullptr;
  ParamVal* value = nullptr;
  switch (createMode) {
    case M::kModePatch:
      attr = 100;
      param = new PatchCacheParam;
      value = new PatchParamVal;
      break;
    case M::kModeProf:
      attr = 101;
      param = new ProfileCacheParam;
      value = new ProfileParamVal;
      break;
    case M::kModeWall:
      attr = 1000;
      param = new WallCacheParam;
      if (in.side != nullptr) {
        value = &(new WallParamVal)->FromSideWidth(*in.side, in.width);
      } else {
        auto* wall = new WallParamVal;
        wall->width = in.width;
        // The width is written by hand on this path, so the key has to be made by hand too, after
        // the width is in place.
        wall->MakeKey();
        value = wall;
      }
      break;
    case M::kModeFloor:
      attr = 1002;
      param = new FloorCacheParam;
      value = new FloorParamVal;
      break;
    case M::kModeRoof:
      attr = 1001;
      param = new RoofCacheParam;
      value = new RoofParamVal(in.roofSlope);
      break;
    case M::kModeLines:
      attr = 1100;
      param = new WinLineCacheParam;
      value = &(new WinLineParamVal)->FromValues(in.windowLow, in.windowHeight);
      break;
    case M::kModeFrame:
      attr = 1101;
      param = new WinFrameCacheParam;
      value = new WinFrameParamVal;
      break;
    default:
      return nullptr;
  }
  // A refused value is deleted here; the parameter is returned either way.
  if (!param->values.Add(value, 1)) delete value;
  return param;
}

CacheParam* TagChainCurve(const ChainToolOpt& line, const ChainTagValues& in, Nurbs& model,
                          NewPntCnt& counter, const CurvePoints& points,
                          const DynamicArray<double>* weights) {
  CacheParam* param = nullptr;
  switch (in.createMode) {
    case M::kModeCur:
      // The index is dropped and param stays null, so the caller can't tell from the answer
      // whether a curve went in.
      model.AddCurve(counter, BuildChainCurve(line, &model, points, weights, in.closed), nullptr,
                     in.target);
      break;
    case M::kModeWall:
      if (in.side != nullptr && in.width != nullptr)
        param = TagOneCurve(line, in, model, counter, points, weights);
      break;
    case M::kModeStairs:
      if (in.side != nullptr && in.width != nullptr && in.orientation != nullptr)
        param = TagStairs(line, in, model, counter, points, weights);
      break;
    default:
      // Surface mode also lands here; NewModeParam gives it no parameter, so nothing is added.
      param = TagOneCurve(line, in, model, counter, points, weights);
      break;
  }
  // Reached on every route, including those that added nothing, and only after the keys are set.
  model.CheckTopology();
  return param;
}

DepthRange ComputeDepthRange(const CreateNToolOpt& options, const CSys<double>& drawing,
                             const CSys<double>& target, bool polygonTarget,
                             const Box3<double>* targetBox, double depth) {
  const std::int32_t mode = options.IntValue(CreateNToolOpt::kCreateMode);
  const bool nonZero = depth != 0;  // true for NaN
  if (!polygonTarget && mode != M::kModeSur) return {};
  if (options.IntValue(CreateNToolOpt::kSurBoolMode) == 0)
    return nonZero && mode == M::kModeSur ? Around(depth) : DepthRange{};
  if (nonZero) return Around(depth);
  if (targetBox == nullptr) return {};
  const Vec3<double>& n = drawing.zAxis;
  const Vec3<double> nt = target.ToLocalDir(n);
  const Vec3<double> v = target.ToLocalDir(drawing.origin - target.origin);
  // Box centre relative to the drawing origin, in target coordinates. With identity axes, a box
  // from (0,0,0) to (4,4,2) and a drawing origin at z = 2, c is (2,2,-1), s is -1, r is 3 and the
  // range is [-4, 2].
  const Vec3<double> c = (targetBox->min + targetBox->max) * 0.5 - v;
  const double nn = Dot(nt, nt);
  // Dividing by nn makes s a multiple of nt whatever its length; a zero normal would divide by
  // zero, so s becomes 0.
  const double s = nn != 0 ? Dot(c, nt) / nn : 0.0;
  const double r = Length(targetBox->max - targetBox->min) * 0.5;
  return {s - r, s + r};
}

NurbsCurve* BuildChainCurve(const ChainToolOpt& line, Nurbs* model, const CurvePoints& points,
                            const DynamicArray<double>* weights, bool closed) {
  switch (line.IntValue(ChainToolOpt::kLineType)) {
    case 0: {
      auto* curve = new NurbsCurve(model);
      curve->SetPolyline(points, closed);
      return curve;
    }
    case 1:
      // Any stored degree other than 3 is taken as 2. This is the only line type that uses the
      // weights.
      return MakeCurveFromPoints(model, points, weights,
                                 line.IntValue(ChainToolOpt::kDegree) == 3 ? 3 : 2, closed);
    case 2: {
      auto* curve = new NurbsCurve(model);
      BuildSplineCurve(*curve, points, closed, line.IntValue(ChainToolOpt::kSmoothEnds) != 0);
      return curve;
    }
    default:
      return nullptr;
  }
}
