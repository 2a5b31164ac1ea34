// The curve edits: the chains they build (as signatures of segment kinds,
// degrees and point indices), shared joints, numbers from the counter, free
// cut ends, the source left as it was, tables indexed past their end, and
// the shapes the splitting edits must keep against a plain evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "element/CurveFixture.h"
#include "geom/DeBoorRef.h"
#include "geom/NSeg3.h"

namespace {

using namespace curvefix;
using Ref = PRef<double>;
using Flags = DynamicArray<std::uint8_t>;
using Ints = DynamicArray<std::int32_t>;
using Build = std::function<std::unique_ptr<NurbsCurve>(Nurbs&)>;

// SetCount fixes the length first, then the loop clears the bytes, so the table doesn't depend on
// what SetCount leaves in them. Each listed index must be below count, as nothing checks it.
// ByteFlags(10, {1}) gives ten bytes with a 1 in slot 1 alone.
Flags ByteFlags(std::int32_t count, std::initializer_list<std::int32_t> set) {
  Flags f;
  f.SetCount(count);
  for (std::int32_t i = 0; i < count; ++i) f[i] = 0;
  for (std::int32_t i : set) f[i] = 1;
  return f;
}

Ints IntList(const std::vector<std::int32_t>& values) {
  Ints out;
  for (std::int32_t v : values) out.Add(v);
  return out;
}

// A counter whose next number is 100.
struct Counter100 : NewPntCnt {
  Counter100() { count = 100; }
};

std::vector<std::int32_t> Vector(const Ints& a) {
  return {a.begin(), a.end()};
}

// A rational segment of the degree over model points, clamped uniform.
Seg* Rational(const Nurbs& m, int degree, std::initializer_list<std::int32_t> ids,
              std::initializer_list<double> weights) {
  // Weights pair with ids by position, so both lists need the same length: {4, 5, 6} with {1, 2,
  // 1} gives point 5 the weight 2. The result is a raw pointer whose ownership passes to the
  // caller; the builders below hand it on to Curve.
  Ints idx = IntList(ids);
  DynamicArray<double> w;
  for (double x : weights) w.Add(x);
  auto* s = new NSeg3<double>(m.points, idx, &w, degree, false);
  s->UpdateBounds();
  return s;
}

// Kind letter, degree for splines, then the point indices:
// "L 0 1 | B3 1 2 3 4", " closed" when the curve says so.
std::string Sig(const NurbsCurve& c) {
  std::string out;
  for (const Seg* s : c.segments) {
    if (!out.empty()) out += " | ";
    // A rational spline gets N, a plain one B. A free reference prints as -1, and a joint shows up
    // twice, as the end of one segment and the start of the next, so a torn joint is visible in
    // the string.
    out += s->IsLine() ? "L" : s->IsRational() ? "N" : "B";
    if (!s->IsLine()) out += std::to_string(s->GetDegree());
    for (int i = 0; i < s->GetPointCount(); ++i) out += " " + std::to_string(s->GetPoint(i)->index);
  }
  return c.closed ? out + " closed" : out;
}

// Needs a segment with at least one point; Last has the same precondition, since with a count of 0
// it would ask for index -1.
const Ref& First(const Seg& s) {
  return *s.GetPoint(0);
}
const Ref& Last(const Seg& s) {
  return *s.GetPoint(s.GetPointCount() - 1);
}

// Every joint (with wrap, also the closing one) is one numbered point: same
// index and kind on both sides, same position.
void ExpectJointsShared(const NurbsCurve& c, bool wrap) {
  const int n = c.GetSegmentCount();
  // Without wrap three segments give joints 0 and 1. With wrap i also takes n - 1 and the modulo
  // pairs the last segment with segment 0; for a single segment that compares its end with its own
  // start.
  for (int i = 0; i + 1 < n || (wrap && i < n); ++i) {
    const Ref& a = Last(*c.segments[i]);
    const Ref& b = First(*c.segments[(i + 1) % n]);
    // A free end has index -1 and fails here even if both sides agree, so chains that hold free
    // ends at their joints must not be passed in.
    EXPECT_GE(a.index, 0) << "joint " << i;
    EXPECT_EQ(a.index, b.index) << "joint " << i;
    EXPECT_EQ(a.kind, b.kind) << "joint " << i;
    EXPECT_LT(Length(a.Pos() - b.Pos()), 1e-12) << "joint " << i;
  }
}

// Everything a reference carries, and the knots, in one comparable list.
std::vector<double> Deep(const NurbsCurve& c) {
  // Integers and flags are widened to double so that one == compares the lot exactly. A curve of
  // one line without knots gives 2 + 4 + 2 * 8 = 22 numbers. A field added to the references or
  // segments has to be added here too, or the tests won't notice an edit that changes it in the
  // source.
  std::vector<double> out{c.closed ? 1.0 : 0.0, double(c.GetSegmentCount())};
  for (const Seg* s : c.segments) {
    out.insert(out.end(), {double(s->GetKind()), double(s->tag0), double(s->Id), double(s->tag1)});
    for (int i = 0; i < s->GetPointCount(); ++i) {
      const Ref& r = *s->GetPoint(i);
      const Vec4<double> w = r.PosW();
      out.insert(out.end(), {double(r.kind), double(r.index), double(r.uvFirst), double(r.uvCount),
                             w.x, w.y, w.z, w.w});
    }
    // GetKnots returns null for a segment that has no knot vector, which then contributes its
    // points alone.
    if (const BKnot<double>* k = s->GetKnots()) out.insert(out.end(), k->begin(), k->end());
  }
  return out;
}

// Each segment's weighted points and knots, sorted: which shapes a set of
// segments holds, whatever their order and point ids.
std::vector<std::vector<double>> Shapes(const std::vector<const Seg*>& segs) {
  // Leaves out indices, kinds and tags, so a segment whose ends were freed still matches its
  // source. Point order within a segment does count, and equal segments stay as separate entries,
  // so a lost or doubled segment shows.
  std::vector<std::vector<double>> out;
  for (const Seg* s : segs) {
    std::vector<double> shape{double(s->GetKind())};
    for (int i = 0; i < s->GetPointCount(); ++i) {
      const Vec4<double> w = s->GetPoint(i)->PosW();
      shape.insert(shape.end(), {w.x, w.y, w.z, w.w});
    }
    if (const BKnot<double>* k = s->GetKnots()) shape.insert(shape.end(), k->begin(), k->end());
    out.push_back(shape);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Sorted distinct indices of kind 3.
std::vector<std::int32_t> NewIndices(const NurbsCurve& c) {
  // The two references of a joint carry the same index, and the set folds them into one, so a new
  // joint counts once.
  std::set<std::int32_t> seen;
  for (const Seg* s : c.segments)
    for (int i = 0; i < s->GetPointCount(); ++i)
      if (s->GetPoint(i)->kind == 3) seen.insert(s->GetPoint(i)->index);
  return {seen.begin(), seen.end()};
}

// The source segment at t by a plain de Boor run on the homogeneous points
// (a line as the degree-1 spline over {0, 0, 1, 1}); a periodic parameter is
// first brought into the range.
V3 Plain(const Seg& s, double t) {
  // These knots make the line run from its first point at 0 to its second at 1, so the evaluation
  // below needs no branch for lines.
  std::vector<double> knots{0, 0, 1, 1};
  int p = 1;
  if (!s.IsLine()) {
    knots.assign(s.GetKnots()->begin(), s.GetKnots()->end());
    p = s.GetDegree();
  }
  const double a = s.StartParam(), b = s.EndParam();
  // The inner fmod may be negative, hence the added period and the second fmod. With a = 2 and b =
  // 5, t = 5.5 becomes 2.5 and t = 1 becomes 4; t = 5 lands on 2, the same point of a periodic
  // curve.
  if (s.IsPeriodic()) t = a + std::fmod(std::fmod(t - a, b - a) + (b - a), b - a);
  // A deboor::Pt holds three values, so the weight travels in the first slot of a second list and
  // gets its own run over the same knots. The division at the end relies on x, y and z being
  // already multiplied by w.
  std::vector<deboor::Pt> xyz, w;
  for (int i = 0; i < s.GetPointCount(); ++i) {
    const Vec4<double> q = s.GetPoint(i)->PosW();
    xyz.push_back({q.x, q.y, q.z});
    w.push_back({q.w, 0, 0});
  }
  const deboor::Pt h = deboor::Point(knots, xyz, p, t);
  const double wt = deboor::Point(knots, w, p, t)[0];
  return {h[0] / wt, h[1] / wt, h[2] / wt};
}

// A piece of source lies on it: a spline piece at its own parameters, a line
// piece (of a line) with both ends on the source line.
void ExpectOnSource(const Seg& piece, const Seg& source, double tol = 1e-9) {
  // The cross product's length is the end's distance from the line times the length of d, so the
  // bound grows with that length. The test is against the infinite line: it says nothing about
  // where along it the ends lie.
  if (source.IsLine()) {
    const V3 a = First(source).Pos(), d = Last(source).Pos() - a;
    for (const Ref* r : {&First(piece), &Last(piece)})
      EXPECT_LT(Length(Cross(r->Pos() - a, d)), tol * (1 + Length(d)));
    return;
  }
  // Nine samples, both ends included. The piece must keep the parameters of its source, because
  // the same t goes into both evaluations; a piece of a periodic curve may run past the source's
  // range, which Plain wraps back.
  const double t0 = piece.StartParam(), t1 = piece.EndParam();
  for (int k = 0; k <= 8; ++k) {
    const double t = t0 + (t1 - t0) * k / 8;
    V3 got;
    piece.PointAt(got, t);
    EXPECT_LT(Length(got - Plain(source, t)), tol) << "t " << t;
  }
}

// A line between model points; an index of -1 gives a free end at (9, 9, 9).
Seg* FreeLine(const Nurbs& m, std::int32_t a, std::int32_t b) {
  PntPos<double> ends[2];
  const std::int32_t ids[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    ends[i].SetFree(ids[i] >= 0 ? PosOf(m, ids[i]) : V3{9, 9, 9});
    // Written after SetFree, so this is the index that stays, whatever SetFree put there. The end
    // of a model point is thus still a free position that merely carries the point's number.
    ends[i].index = ids[i];
  }
  auto* l = new LSeg3<double>();
  l->InitLine(ends[0], ends[1]);
  return l;
}

// The input for the rule that a curve without segments yields null from most edits, while Minimize
// answers with an empty curve.
std::unique_ptr<NurbsCurve> Empty(Nurbs& m) {
  return Curve(m, {}, false);
}

// Closed: line 0-1, cubic 1-2-3-4, rational quadratic 4-5-6, line 6-0.
std::unique_ptr<NurbsCurve> FourClosed(Nurbs& m) {
  return Curve(
      m, {Line(m, 0, 1), Cubic(m, 1, 2, 3, 4), Rational(m, 2, {4, 5, 6}, {1, 2, 1}), Line(m, 6, 0)},
      true);
}

// Closed: cubic 0-1-2-3, line 3-4, rational quadratic 4-5-6-0.
std::unique_ptr<NurbsCurve> ClosedWithRational(Nurbs& m) {
  // Four points of degree 2 need 4 + 2 + 1 = 7 knots, so the clamped rational segment has one
  // inner knot, and its unequal inner weights make a mix-up of weighted and plain coordinates
  // visible.
  return Curve(
      m, {Cubic(m, 0, 1, 2, 3), Line(m, 3, 4), Rational(m, 2, {4, 5, 6, 0}, {1, 2, 0.5, 1})}, true);
}

template <class T>
std::unique_ptr<T> Own(T* p) {
  // The edits return raw pointers that the caller must delete. Wrapping them at once also frees
  // them when an ASSERT leaves the test early, and a null result becomes an empty pointer that
  // compares equal to nullptr.
  return std::unique_ptr<T>(p);
}

NurbsCurve& CurveAt(Container<Element>& list, int i) {
  // The cast is unchecked, so the list may hold nothing but NurbsCurve objects.
  return static_cast<NurbsCurve&>(*list[i]);
}

// --- dropping points

TEST(CurveEdit, NewWithoutPointsBridgesOverDroppedPointsAndKeepsJoints) {
  struct Case {
    const char* name;
    Build build;
    // Indexed by model point, not by position in the chain: a set byte drops the point wherever
    // the curve refers to it.
    Flags flags;
    const char* sig;  // null: no curve
  };
  // When a joint goes, the next segment starts at the last point kept before it: without point 4,
  // B3 1 2 3 4 | L 4 5 becomes B2 1 2 3 | L 3 5. A spline loses a degree once fewer than degree +
  // 1 points are left. The periodic cubic needs three distinct points, which its signature lists
  // twice; with two left there is no curve.
  const Case cases[] = {
      {"joint B of A-B, B-C",
       [](Nurbs& m) {
         return Curve(m, {Line(m, 0, 1), Line(m, 1, 2)}, false);
       },
       ByteFlags(10, {1}), "L 0 2"},
      {"middle of a quadratic",
       [](Nurbs& m) {
         // Two of three points remain, so degree 2 falls to 1. The letter stays B: the segment is
         // still a spline and is not turned into a line.
         return Curve(m, {Spline(m, 2, {0, 1, 2}, {0, 0, 0, 1, 1, 1})}, false);
       },
       ByteFlags(10, {1}), "B1 0 2"},
      {"two of a quadratic",
       [](Nurbs& m) {
         return Curve(m, {Spline(m, 2, {0, 1, 2}, {0, 0, 0, 1, 1, 1})}, false);
       },
       ByteFlags(10, {1, 2}), nullptr},
      {"inner point of the open chain's cubic", OpenChain, ByteFlags(10, {2}),
       "L 0 1 | B2 1 3 4 | L 4 5"},
      {"joint of cubic and line", OpenChain, ByteFlags(10, {4}), "L 0 1 | B2 1 2 3 | L 3 5"},
      {"closed chain keeps closing", ClosedChain, ByteFlags(10, {3}),
       "B2 0 1 2 | L 2 4 | B3 4 5 6 0 closed"},
      {"rational keeps its kind",
       [](Nurbs& m) {
         // Three points are left, exactly what degree 2 needs, so the degree holds and the segment
         // stays rational.
         return Curve(m, {Rational(m, 2, {0, 1, 2, 3}, {1, 2, 2, 1})}, false);
       },
       ByteFlags(10, {1}), "N2 0 2 3"},
      {"periodic with three left", PeriodicChain, ByteFlags(10, {1}), "B3 0 2 3 0 2 3 closed"},
      {"periodic with two left", PeriodicChain, ByteFlags(10, {1, 2}), nullptr},
      {"everything", OpenChain, ByteFlags(10, {0, 1, 2, 3, 4, 5}), nullptr},
      // A free end and an index past the two-entry table are not flagged.
      {"free reference and short table",
       [](Nurbs& m) {
         // Index 7 is beyond the two flags and -1 is below them, so point 1 is the one dropped and
         // the bridge runs from the free end to point 7.
         return Curve(m, {FreeLine(m, -1, 1), FreeLine(m, 1, 7)}, false);
       },
       ByteFlags(2, {1}), "L -1 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = TenPoints();
    auto curve = c.build(*m);
    const std::vector<double> before = Deep(*curve);
    auto out = Own(static_cast<NurbsCurve*>(curve->NewWithoutPoints(m.get(), c.flags)));
    // Compared before the null branch, so that the source is also checked in the cases that
    // produce no curve.
    EXPECT_EQ(Deep(*curve), before);
    if (c.sig == nullptr) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Sig(*out), c.sig);
    EXPECT_EQ(out->nurbs, m.get());
    for (int i = 0; i + 1 < out->GetSegmentCount(); ++i)
      EXPECT_EQ(Last(*out->segments[i]).index, First(*out->segments[i + 1]).index);
  }
}

TEST(CurveEdit, NewWithoutPointsBridgeRunsBetweenTheKeptPositions) {
  auto m = TenPoints();
  auto curve = Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2)}, false);
  auto out = Own(static_cast<NurbsCurve*>(curve->NewWithoutPoints(m.get(), ByteFlags(10, {1}))));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(First(*out->segments[0]).Pos(), PosOf(*m, 0));
  EXPECT_EQ(Last(*out->segments[0]).Pos(), PosOf(*m, 2));
  // The box must come filled in with the result: the test reads it without computing bounds
  // itself.
  ASSERT_TRUE(out->box.IsValid());
  EXPECT_EQ(out->box.max, (V3{2, 1, 0}));
}

// --- splitting at points

TEST(CurveEdit, SplitAtPointsCutsJointsIntoFreeEndsAndReportsTheirPoints) {
  struct Case {
    const char* name;
    Build build;
    Flags flags;
    const char* sigs;  // result curves joined by " / "; null: no result
    // Indices of the points the freed ends came from, one entry per end, so a cut joint appears
    // twice: the end before the cut, then the start after it.
    std::vector<std::int32_t> origins;
    // False for a chain whose joints are themselves free ends, which ExpectJointsShared would
    // reject for their index -1.
    bool linked = true;
  };
  const Case cases[] = {
      {"closed single segment, nothing flagged",
       [](Nurbs& m) { return Curve(m, {Cubic(m, 0, 1, 2, 0)}, true); },
       ByteFlags(10, {}),
       "B3 -1 1 2 -1",
       {0, 0}},
      {"open chain at a joint",
       OpenChain,
       ByteFlags(10, {4}),
       "L 0 1 | B3 1 2 3 -1 / L -1 5",
       {4, 4}},
      {"a point inside a segment splits nothing",
       OpenChain,
       ByteFlags(10, {2}),
       "L 0 1 | B3 1 2 3 4 | L 4 5",
       {}},
      {"closed chain at two joints",
       ClosedChain,
       ByteFlags(10, {0, 3}),
       "B3 -1 1 2 -1 / L -1 4 | B3 4 5 6 -1",
       {3, 3, 0, 0}},
      {"closed chain starts after its last flagged end",
       ClosedChain,
       ByteFlags(10, {4}),
       "B3 -1 5 6 0 | B3 0 1 2 3 | L 3 -1",
       {4, 4}},
      {"periodic curve", PeriodicChain, ByteFlags(10, {}), "B3 -1 1 2 3 0 1 -1", {2, 0}},
      // Free ends and an index past the table are not split points.
      {"free reference and short table",
       [](Nurbs& m) {
         return Curve(m, {FreeLine(m, 0, -1), FreeLine(m, -1, 1), FreeLine(m, 1, 7)}, false);
       },
       ByteFlags(2, {}),
       "L 0 -1 | L -1 1 | L 1 7",
       {},
       false},
      {"no segments", Empty, ByteFlags(10, {0}), nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = TenPoints();
    auto curve = c.build(*m);
    const std::vector<double> before = Deep(*curve);
    Ints origins;
    // The -9 placed beforehand proves that the edit appends to the list and doesn't clear it; in
    // the cases without a cut it must remain the sole entry.
    origins.Add(-9);
    auto out = Own(curve->SplitAtPoints(m.get(), origins, c.flags));
    EXPECT_EQ(Deep(*curve), before);
    std::vector<std::int32_t> expected{-9};
    expected.insert(expected.end(), c.origins.begin(), c.origins.end());
    EXPECT_EQ(Vector(origins), expected);
    if (c.sigs == nullptr) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    std::string sigs;
    for (int i = 0; i < out->GetCount(); ++i) {
      NurbsCurve& piece = CurveAt(*out, i);
      sigs += (i > 0 ? " / " : "") + Sig(piece);
      EXPECT_EQ(piece.nurbs, m.get());
      // Cut ends are wholly free; joints within a piece stay shared.
      for (const Seg* s : piece.segments) {
        for (const Ref* r : {&First(*s), &Last(*s)}) {
          if (r->index != -1) continue;
          EXPECT_EQ(r->kind, -1);
          EXPECT_EQ(r->uvFirst, -1);
        }
      }
      if (c.linked) ExpectJointsShared(piece, false);
    }
    EXPECT_EQ(sigs, c.sigs);
    // The pieces hold every segment once, shape unchanged.
    std::vector<const Seg*> pieces;
    // The pointers are borrowed; the list in out keeps owning the segments, so it has to outlive
    // this comparison.
    for (int i = 0; i < out->GetCount(); ++i)
      for (const Seg* s : CurveAt(*out, i).segments) pieces.push_back(s);
    // An exact comparison: a freed end must carry the very coordinates and weight of the model
    // point it replaces.
    EXPECT_EQ(Shapes(pieces), Shapes({curve->segments.begin(), curve->segments.end()}));
  }
}

TEST(CurveEdit, SplitAtPointsFreesTheUvRangeOfACutEnd) {
  auto m = TenPoints();
  auto curve = OpenChain(*m);
  // Give the reference a uv range unlike that of a free end, so the checks below can tell a reset
  // from a value that was never set.
  curve->segments[1]->GetPointRef(3)->uvFirst = 2;
  curve->segments[1]->GetPointRef(3)->uvCount = 1;
  Ints origins;
  auto out = Own(curve->SplitAtPoints(m.get(), origins, ByteFlags(10, {4})));
  ASSERT_NE(out, nullptr);
  // Flag 4 ends the first curve after the cubic, which is segment 1 there. Its last reference
  // loses the uv range but stays where point 4 is.
  const Ref& cut = Last(*CurveAt(*out, 0).segments[1]);
  EXPECT_EQ(cut.uvFirst, -1);
  EXPECT_EQ(cut.uvCount, 0);
  EXPECT_EQ(cut.Pos(), PosOf(*m, 4));
}

// --- deleting segments

TEST(CurveEdit, DeleteSegmentsKeepsConnectedRunsTogether) {
  struct Case {
    const char* name;
    Build build;
    // One byte per segment here, not per model point as in the two edits above.
    Flags flags;
    std::vector<std::int32_t> equiv;  // empty: no map
    const char* sigs;
  };
  auto threeLines = [](Nurbs& m) {
    return Curve(m, {Line(m, 0, 1), Line(m, 1, 2), Line(m, 2, 7)}, true);
  };
  auto gap = [](Nurbs& m) { return Curve(m, {Line(m, 0, 1), Line(m, 8, 2)}, false); };
  // Entry i names the point that i counts as: 7 stands for 0 and 8 for 1, the others for
  // themselves. So a line ending in 7 meets one starting in 0, and one starting in 8 meets one
  // ending in 1.
  const std::vector<std::int32_t> map{0, 1, 2, 3, 4, 5, 6, 0, 1, 9};
  // In a closed chain the run after a gap goes on through the closing joint, so without segment 1
  // the result is segments 2, 3, 0 as one open curve. An end that closes the curve by the map
  // takes over the first point (L 2 0), but a joint inside the chain that matches by the map keeps
  // both indices (L 0 1 | L 8 2).
  const Case cases[] = {
      {"closed, segment 1 gone", FourClosed, ByteFlags(4, {1}), {}, "N2 4 5 6 | L 6 0 | L 0 1"},
      {"closed, all gone", FourClosed, ByteFlags(4, {0, 1, 2, 3}), {}, nullptr},
      {"closed, none gone",
       FourClosed,
       ByteFlags(4, {}),
       {},
       "L 0 1 | B3 1 2 3 4 | N2 4 5 6 | L 6 0 closed"},
      {"closed, two apart gone", FourClosed, ByteFlags(4, {1, 3}), {}, "L 0 1 / N2 4 5 6"},
      {"open, middle gone", OpenChain, ByteFlags(3, {1}), {}, "L 0 1 / L 4 5"},
      {"closed by the map", threeLines, ByteFlags(3, {}), map, "L 0 1 | L 1 2 | L 2 0 closed"},
      {"not closed without it", threeLines, ByteFlags(3, {}), {}, "L 0 1 | L 1 2 | L 2 7"},
      {"joined by the map", gap, ByteFlags(2, {}), map, "L 0 1 | L 8 2"},
      {"apart without it", gap, ByteFlags(2, {}), {}, "L 0 1 / L 8 2"},
      {"no segments", Empty, ByteFlags(1, {0}), {}, nullptr},
      // Segments past the table are kept; free ends and indices past the
      // map are never one point.
      {"short tables",
       [](Nurbs& m) {
         // The joint is -1 on both sides, which doesn't count as a match, so the result falls into
         // two curves. The flag table covers segment 0 alone, and index 9 lies beyond the
         // two-entry map.
         return Curve(m, {FreeLine(m, 0, -1), FreeLine(m, -1, 9)}, false);
       },
       ByteFlags(1, {}),
       {0, 1},
       "L 0 -1 / L -1 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = TenPoints();
    auto curve = c.build(*m);
    const std::vector<double> before = Deep(*curve);
    Ints equiv = IntList(c.equiv);
    // An empty list in the case means a null map, so the edit is run here either without a map or
    // with one that has entries.
    auto out = Own(curve->DeleteSegments(m.get(), c.flags, c.equiv.empty() ? nullptr : &equiv));
    EXPECT_EQ(Deep(*curve), before);
    if (c.sigs == nullptr) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    std::string sigs;
    for (int i = 0; i < out->GetCount(); ++i) {
      const auto& piece = static_cast<const NurbsCurve&>(*(*out)[i]);
      sigs += (i > 0 ? " / " : "") + Sig(piece);
      EXPECT_EQ(piece.nurbs, m.get());
    }
    EXPECT_EQ(sigs, c.sigs);
  }
}

TEST(CurveEdit, DeleteSegmentsClosesOnACopyOfTheFirstReference) {
  auto m = TenPoints();
  auto curve = Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 7)}, true);
  // A uv range set on the first reference alone lets the test tell a full copy of that reference
  // from a mere change of the index.
  curve->segments[0]->GetPointRef(0)->uvFirst = 3;
  curve->segments[0]->GetPointRef(0)->uvCount = 2;
  Ints equiv = IntList({0, 1, 2, 3, 4, 5, 6, 0});
  auto out = Own(curve->DeleteSegments(m.get(), ByteFlags(3, {}), &equiv));
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->GetCount(), 1);
  const auto& only = static_cast<const NurbsCurve&>(*(*out)[0]);
  // The last line ended in 7, which the map turns into 0. Its end must now match the first
  // reference in index, uv range and position, so the curve closes without a gap.
  const Ref& last = Last(*only.segments[2]);
  EXPECT_EQ(last.index, 0);
  EXPECT_EQ(last.uvFirst, 3);
  EXPECT_EQ(last.uvCount, 2);
  EXPECT_EQ(last.Pos(), PosOf(*m, 0));
  EXPECT_TRUE(only.closed);
}

// --- dividing

TEST(CurveEdit, DivideSegmentsOfOneCopiesAndWrongCountsGiveNothing) {
  auto m = TenPoints();
  auto curve = Curve(*m, {Line(*m, 0, 1), Cubic(*m, 1, 2, 3, 4)}, false);
  const std::vector<double> before = Deep(*curve);
  NewPntCnt counter;
  // Starting at 40 shows a counter that is reset as well as one that is advanced.
  counter.count = 40;
  auto out = Own(curve->DivideSegments(m.get(), counter, IntList({1, 1}), 0.5));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Sig(static_cast<NurbsCurve&>(*out)), "L 0 1 | B3 1 2 3 4");
  EXPECT_EQ(counter.count, 40);
  for (const Seg* s : static_cast<NurbsCurve&>(*out).segments)
    for (int i = 0; i < s->GetPointCount(); ++i) {
      EXPECT_EQ(s->GetPoint(i)->kind, 0);
      // The curve holds one line and one cubic, so the segment's kind is enough to find its
      // source.
      EXPECT_EQ(s->GetPoint(i)->Pos(), curve->segments[s->IsLine() ? 0 : 1]->GetPoint(i)->Pos());
    }
  EXPECT_EQ(Deep(*curve), before);

  // The counts need exactly one entry per segment. For these two segments, lists of one, three and
  // no entries are refused.
  for (auto counts : {IntList({1}), IntList({1, 1, 1}), IntList({})})
    EXPECT_EQ(Own(curve->DivideSegments(m.get(), counter, counts, 0.5)), nullptr);
  // Here the empty list does match the number of segments, and the answer is still null: there is
  // nothing to divide.
  auto empty = Empty(*m);
  EXPECT_EQ(Own(empty->DivideSegments(m.get(), counter, IntList({}), 0.5)), nullptr);
  EXPECT_EQ(counter.count, 40);
}

TEST(CurveEdit, DivideSegmentsGivesEqualLengthPiecesOnTheSameShape) {
  struct Case {
    const char* name;
    Build build;
    std::vector<std::int32_t> counts;
    // The sum of count - 1 over the segments: {2, 3, 1} gives 1 + 2 + 0 = 3. A periodic curve adds
    // one for the point where it is opened, so {2} gives 2.
    int newPoints;
  };
  const Case cases[] = {
      {"open line, cubic, line", OpenChain, {2, 3, 1}, 3},
      {"closed with a rational", ClosedWithRational, {2, 1, 3}, 3},
      // Opened at its start: one new point there, one per further cut.
      {"periodic", PeriodicChain, {2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = TenPoints();
    auto curve = c.build(*m);
    const std::vector<double> before = Deep(*curve);
    // Starting at 100 keeps the new numbers apart from the model's indices 0 to 9, so a signature
    // or index alone tells which points were made.
    Counter100 counter;
    Ints counts = IntList(c.counts);
    // The real is not used: NaN changes nothing.
    auto out = Own(static_cast<NurbsCurve*>(
        curve->DivideSegments(m.get(), counter, counts, std::numeric_limits<double>::quiet_NaN())));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Deep(*curve), before);
    EXPECT_EQ(out->closed, curve->closed);
    EXPECT_EQ(counter.count, 100 + c.newPoints);
    // New numbers must be consecutive, with no gap and none used twice for different joints being
    // counted: three new points are 100, 101 and 102.
    std::vector<std::int32_t> numbered;
    for (int k = 0; k < c.newPoints; ++k) numbered.push_back(100 + k);
    EXPECT_EQ(NewIndices(*out), numbered);
    ExpectJointsShared(*out, curve->closed);

    int at = 0;
    for (int i = 0; i < curve->GetSegmentCount(); ++i) {
      const Seg& source = *curve->segments[i];
      // The pieces are equal in arc length, not in parameter range, so on a cubic the cuts
      // generally don't fall at even parameters.
      const double share = source.Length() / c.counts[i];
      for (int k = 0; k < c.counts[i]; ++k, ++at) {
        // Stops the test before it indexes past a result that has too few pieces; the check of at
        // after the loops catches one that has too many.
        ASSERT_LT(at, out->GetSegmentCount());
        const Seg& piece = *out->segments[at];
        EXPECT_EQ(piece.GetKind(), source.GetKind());
        EXPECT_NEAR(piece.Length(), share, 1e-6 * share) << "piece " << at;
        ExpectOnSource(piece, source);
      }
    }
    EXPECT_EQ(at, out->GetSegmentCount());
  }
}

// A joint numbered by an earlier edit (kind 3) is no model point: a piece
// copied whole must not turn it into one, or the joint comes apart.
TEST(CurveEdit, DivideSegmentsKeepsAJointOfNewPointsShared) {
  auto m = TenPoints();
  auto curve = Curve(*m, {Cubic(*m, 0, 1, 2, 3), Line(*m, 3, 4)}, false);
  // Both sides of the joint have to be marked, since the joint check compares the kinds of the two
  // references.
  curve->segments[0]->GetPointRef(3)->kind = 3;
  curve->segments[1]->GetPointRef(0)->kind = 3;
  Counter100 counter;
  // The two lists swap which side of the joint is copied whole: first the cubic, then the line.
  // Either way the divided neighbour must agree with the copy.
  for (auto counts : {IntList({1, 2}), IntList({2, 1})}) {
    auto out = Own(static_cast<NurbsCurve*>(curve->DivideSegments(m.get(), counter, counts, 0)));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetSegmentCount(), 3);
    ExpectJointsShared(*out, false);
    // The piece before the joint is the last one made from the cubic: piece 0 for counts {1, 2},
    // piece 1 for {2, 1}.
    EXPECT_EQ(Last(*out->segments[counts[0] - 1]).kind, 3);
  }
}

// --- minimizing

TEST(CurveEdit, MinimizeWithoutTolerancesClonesWithKindZero) {
  auto m = TenPoints();
  auto curve = ClosedChain(*m);
  // A joint of kind 3 in the source, so that the reset to kind 0 in the result has something to
  // change.
  curve->segments[1]->GetPointRef(0)->kind = 3;
  curve->segments[0]->GetPointRef(3)->kind = 3;
  const std::vector<double> before = Deep(*curve);
  // These words are both input and output: a 1 from the caller selects a point, and the edit adds
  // 2 to the points in use.
  Ints flags = IntList({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  DynamicArray<KnotTopo<double>> log;
  auto out = Own(curve->Minimize(m.get(), flags, &log, 0, 0));
  ASSERT_NE(out, nullptr);
  auto& c = static_cast<NurbsCurve&>(*out);
  EXPECT_EQ(Sig(c), "B3 0 1 2 3 | L 3 4 | B3 4 5 6 0 closed");
  for (const Seg* s : c.segments)
    for (int i = 0; i < s->GetPointCount(); ++i) EXPECT_EQ(s->GetPoint(i)->kind, 0);
  EXPECT_EQ(log.GetCount(), 0);
  EXPECT_EQ(Deep(*curve), before);
  // Every point the result uses is marked in use.
  EXPECT_EQ(Vector(flags), (std::vector<std::int32_t>{2, 2, 2, 2, 2, 2, 2, 0, 0, 0}));
}

// Collinear model points 0 to 3 along x, point 4 off the line, point 5 on
// point 1's position.
std::unique_ptr<Nurbs> LineModel() {
  return Model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 0, 0}});
}

TEST(CurveEdit, MinimizeMergesLinesAndDropsDegenerateSegments) {
  struct Case {
    const char* name;
    Build build;
    // Input words per model point; 1 selects a point, which then survives as a joint. A selected
    // point that is in use ends as 1 + 2 = 3 in flagsAfter.
    std::vector<std::int32_t> flags;
    double angleTol, knotTol;
    // Null means no curve comes back, while an empty string means a curve without segments: a
    // chain that vanishes gives the first, an empty source the second.
    const char* sig;
    std::vector<std::int32_t> flagsAfter;
  };
  // The first three lines are collinear and the fourth turns by a right angle at point 3, so an
  // angle tolerance of 0.01 merges up to that point and no further.
  auto four = [](Nurbs& m) {
    return Curve(m, {Line(m, 0, 1), Line(m, 1, 2), Line(m, 2, 3), Line(m, 3, 4)}, false);
  };
  // Points 1 and 5 share a position, so the middle line has no length.
  auto withDegenerate = [](Nurbs& m) {
    return Curve(m, {Line(m, 0, 1), Line(m, 1, 5), Line(m, 5, 2)}, false);
  };
  const Case cases[] = {
      {"collinear run", four, {0, 0, 0, 0, 0, 0}, 0.01, 0, "L 0 3 | L 3 4", {2, 0, 0, 2, 2, 0}},
      {"selected joint stays",
       four,
       {0, 0, 1, 0, 0, 0},
       0.01,
       0,
       "L 0 2 | L 2 3 | L 3 4",
       {2, 0, 3, 2, 2, 0}},
      {"degenerate line goes, neighbours joined",
       withDegenerate,
       {0, 0, 0, 0, 0, 0},
       0,
       1e-6,
       "L 0 5 | L 5 2",
       {2, 0, 2, 0, 0, 2}},
      {"only a degenerate line",
       [](Nurbs& m) { return Curve(m, {Line(m, 1, 5)}, false); },
       {0, 0, 0, 0, 0, 0},
       0,
       1e-6,
       nullptr,
       {0, 0, 0, 0, 0, 0}},
      {"merging drops it too",
       [](Nurbs& m) { return Curve(m, {Line(m, 1, 5)}, false); },
       {0, 0, 0, 0, 0, 0},
       0.01,
       0,
       nullptr,
       {0, 2, 0, 0, 0, 2}},
      {"no segments", Empty, {0}, 0.01, 1e-6, "", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = LineModel();
    auto curve = c.build(*m);
    const std::vector<double> before = Deep(*curve);
    Ints flags = IntList(c.flags);
    auto out = Own(curve->Minimize(m.get(), flags, nullptr, c.angleTol, c.knotTol));
    EXPECT_EQ(Deep(*curve), before);
    // Checked ahead of the null branch, because the words are defined even where no curve comes
    // back.
    EXPECT_EQ(Vector(flags), c.flagsAfter);
    if (c.sig == nullptr) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);
    auto& got = static_cast<NurbsCurve&>(*out);
    EXPECT_EQ(Sig(got), c.sig);
    ExpectJointsShared(got, false);
    for (const Seg* s : got.segments)
      for (int i = 0; i < s->GetPointCount(); ++i) EXPECT_EQ(s->GetPoint(i)->kind, 0);
  }
}

// A cubic Bezier over points 0-3 with the knot 0.5 inserted: five points,
// the inner three without model points unless named.
std::unique_ptr<NurbsCurve> Refined(Nurbs& m) {
  // The Bezier is a temporary that dies here; CopyInserted returns a new segment, whose ownership
  // goes to the curve.
  std::unique_ptr<Seg> bezier(Cubic(m, 0, 1, 2, 3));
  DynamicArray<double> at;
  at.Add(0.5);
  Seg* refined = bezier->CopyInserted(at);
  refined->UpdateBounds();
  return Curve(m, {refined}, false);
}

TEST(CurveEdit, MinimizeRemovesKnotsWithinToleranceAndLogsThem) {
  auto m = TenPoints();
  auto curve = Refined(*m);
  // A source number other than the default, to be found again as the element in the log entry.
  curve->srcI = 5;
  // One inner reference free, one past the flag table: neither is selected.
  curve->segments[0]->GetPointRef(1)->index = -1;
  curve->segments[0]->GetPointRef(2)->index = 60;
  curve->segments[0]->GetPointRef(3)->index = -1;
  ASSERT_EQ(curve->segments[0]->GetPointCount(), 5);
  const std::vector<double> before = Deep(*curve);
  std::unique_ptr<Seg> original(curve->segments[0]->Clone());

  // Four words cover points 0 to 3, which puts index 60 beyond the table; the edit must treat that
  // point as not selected and not read its word.
  Ints flags = IntList({0, 0, 0, 0});
  DynamicArray<KnotTopo<double>> log;
  auto out = Own(static_cast<NurbsCurve*>(curve->Minimize(m.get(), flags, &log, 0, 1e-6)));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Deep(*curve), before);
  ASSERT_EQ(out->GetSegmentCount(), 1);
  const Seg& reduced = *out->segments[0];
  // Taking out the single inner knot undoes the insertion and leaves the four points of a cubic
  // Bezier.
  EXPECT_EQ(reduced.GetPointCount(), 4);
  EXPECT_EQ(First(reduced).index, 0);
  EXPECT_EQ(Last(reduced).index, 3);
  ExpectOnSource(reduced, *original, 1e-9);
  ASSERT_EQ(log.GetCount(), 1);
  EXPECT_EQ(log[0].element, 5);
  EXPECT_EQ(log[0].loop, 0);
  EXPECT_EQ(log[0].edge, 0);
  EXPECT_EQ(log[0].reserved, -1);
  // A position in the knot vector before removal, counted from zero: in {0, 0, 0, 0, 0.5, 1, 1, 1,
  // 1} the value 0.5 stands at 4.
  EXPECT_EQ(log[0].knotIndex, 4);
  EXPECT_EQ(log[0].knot, 0.5);

  // A selected inner point keeps the segment whole.
  curve->segments[0]->GetPointRef(2)->index = 2;
  // The first run wrote its use marks into the words, so they are set afresh with point 2
  // selected; the log is emptied too, so that a count of 0 proves no knot was removed.
  flags = IntList({0, 0, 1, 0});
  log.SetCount(0);
  out = Own(static_cast<NurbsCurve*>(curve->Minimize(m.get(), flags, &log, 0, 1e-6)));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->segments[0]->GetPointCount(), 5);
  EXPECT_EQ(log.GetCount(), 0);
}

// --- cutting beside marked points

// Points 0 (0,0,0), 1 (1,0,0), 2 (2,1,0): two lines.
std::unique_ptr<Nurbs> CornerModel() {
  return Model({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
}
std::unique_ptr<NurbsCurve> Corner(Nurbs& m) {
  return Curve(m, {Line(m, 0, 1), Line(m, 1, 2)}, false);
}

TEST(CurveEdit, OffsetPointsCutsAtTheDistanceAndExtendsOpenEnds) {
  struct Case {
    const char* name;
    // One slot per point reference, running through the segments in order: slots 0 and 1 are the
    // first line's ends, 2 and 3 the second's. 0 marks a reference and -1 leaves it alone.
    std::vector<std::int32_t> marks;
    // A bit set: 1 cuts after a marked point, 2 before it, and 3 does both.
    std::int32_t sides;
    bool extend;
    const char* sig;
    std::vector<std::int32_t> extensions;  // segments flagged as extensions
  };
  // In the first case both chain ends are marked. Point 0 gets an extension to 100 before it and a
  // cut at 101 after it, point 2 a cut at 102 before it and an extension to 103 after it, which
  // makes six lines. Marking the middle joint on both its segments doesn't double the cuts: one
  // falls on either side of it.
  const Case cases[] = {
      {"both sides, extended",
       {0, -1, -1, 0},
       3,
       true,
       "L 100 0 | L 0 101 | L 101 1 | L 1 102 | L 102 2 | L 2 103",
       {0, 5}},
      {"after only", {0, -1, -1, 0}, 1, true, "L 0 100 | L 100 1 | L 1 2 | L 2 101", {3}},
      {"before only, not extended", {0, -1, -1, 0}, 2, false, "L 0 1 | L 1 100 | L 100 2", {}},
      {"joint marked on both of its segments",
       {-1, 0, 0, -1},
       3,
       true,
       "L 0 100 | L 100 1 | L 1 101 | L 101 2",
       {}},
      // Marks past the table are not marks.
      {"short mark table", {0}, 3, true, "L 100 0 | L 0 101 | L 101 1 | L 1 2", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = CornerModel();
    auto curve = Corner(*m);
    const std::vector<double> before = Deep(*curve);
    Counter100 counter;
    Ints marks = IntList(c.marks);
    auto out = Own(static_cast<NurbsCurve*>(
        curve->OffsetPoints(m.get(), counter, marks, c.sides, c.extend, 0.25)));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Deep(*curve), before);
    EXPECT_EQ(Sig(*out), c.sig);
    EXPECT_FALSE(out->closed);
    ExpectJointsShared(*out, false);
    const std::vector<std::int32_t> made = NewIndices(*out);
    // The counter must advance by exactly the number of new points in the result, so no number is
    // drawn and then left unused.
    EXPECT_EQ(counter.count, 100 + static_cast<int>(made.size()));
    for (std::size_t k = 0; k < made.size(); ++k) EXPECT_EQ(made[k], 100 + static_cast<int>(k));
    for (int i = 0; i < out->GetSegmentCount(); ++i) {
      const Seg& s = *out->segments[i];
      const bool ext = std::count(c.extensions.begin(), c.extensions.end(), i) > 0;
      EXPECT_EQ((s.tag0 & Seg::kExtensionFlag) != 0, ext) << "segment " << i;
      // Relies on the counter starting at 100: from there on an index is a new point with kind 3,
      // and below it a model point with kind 0.
      for (const Ref* r : {&First(s), &Last(s)}) EXPECT_EQ(r->kind, r->index >= 100 ? 3 : 0);
    }
  }
}

TEST(CurveEdit, OffsetPointsKeepsAJointOfNewPointsShared) {
  auto m = CornerModel();
  auto curve = Corner(*m);
  curve->segments[0]->GetPointRef(1)->kind = 3;
  curve->segments[1]->GetPointRef(0)->kind = 3;
  Counter100 counter;
  // The first line is copied whole, the second cut before its end.
  auto out = Own(static_cast<NurbsCurve*>(
      curve->OffsetPoints(m.get(), counter, IntList({-1, -1, -1, 0}), 2, false, 0.25)));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Sig(*out), "L 0 1 | L 1 100 | L 100 2");
  ExpectJointsShared(*out, false);
  EXPECT_EQ(Last(*out->segments[0]).kind, 3);
  // The kind is kept per reference: the other end of the same copied line still counts as a model
  // point.
  EXPECT_EQ(First(*out->segments[0]).kind, 0);
}

TEST(CurveEdit, OffsetPointsPlacesNewPointsAtTheDistance) {
  auto m = CornerModel();
  auto curve = Corner(*m);
  NewPntCnt counter;
  auto out = Own(static_cast<NurbsCurve*>(
      curve->OffsetPoints(m.get(), counter, IntList({0, -1, -1, 0}), 3, true, 0.25)));
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->GetSegmentCount(), 6);
  // The second line runs along (1, 1), so a distance of 0.25 moves x and y by 0.25 / sqrt(2),
  // about 0.177. The cut before point 2 is near (1.823, 0.823) and the extension ends near (2.177,
  // 1.177).
  const double r = 0.25 / std::sqrt(2.0);
  const V3 expected[] = {{-0.25, 0, 0}, {0.25, 0, 0}, {2 - r, 1 - r, 0}, {2 + r, 1 + r, 0}};
  // In the order of expected: the start of the first extension, the cut after point 0, the cut
  // before point 2 and the end of the last extension.
  const V3 got[] = {First(*out->segments[0]).Pos(), Last(*out->segments[1]).Pos(),
                    Last(*out->segments[3]).Pos(), Last(*out->segments[5]).Pos()};
  for (int i = 0; i < 4; ++i) EXPECT_LT(Length(got[i] - expected[i]), 1e-12) << i;
}

TEST(CurveEdit, OffsetPointsOnCurvedChainsKeepsTheShape) {
  struct Case {
    const char* name;
    Build build;
    // The closed chain has 4 + 2 + 4 = 10 slots, and the first and the last both refer to point 0.
    // The cubic is therefore cut after its start and the rational before its end, which with the
    // whole line makes five pieces.
    std::vector<std::int32_t> marks;
    int pieces;
  };
  const Case cases[] = {
      // Cubic: 4 marks, line: 2, rational: 4. First and last chain point.
      {"closed: no extensions", ClosedWithRational, {0, -1, -1, -1, -1, -1, -1, -1, -1, 0}, 5},
      {"periodic opened beside its start", PeriodicChain, {0, -1, -1, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = TenPoints();
    auto curve = c.build(*m);
    const std::vector<double> before = Deep(*curve);
    Counter100 counter;
    Ints marks = IntList(c.marks);
    auto out = Own(
        static_cast<NurbsCurve*>(curve->OffsetPoints(m.get(), counter, marks, 1 | 2, true, 0.25)));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(Deep(*curve), before);
    ASSERT_EQ(out->GetSegmentCount(), c.pieces);
    EXPECT_TRUE(out->closed);
    ExpectJointsShared(*out, true);
    // Extensions were asked for, but a closed curve has no open end to extend, so no piece may
    // carry the flag.
    for (const Seg* s : out->segments) EXPECT_EQ(s->tag0 & Seg::kExtensionFlag, 0);
    // Every piece lies on the segment it came from; the first piece of the
    // closed chain is d long.
    const Seg& source0 = *curve->segments[0];
    ExpectOnSource(*out->segments[0], source0);
    // Pieces 0 and 1 come from the cubic, 2 is the line, 3 and 4 come from the rational. The two
    // short ones, 0 and 4, meet at point 0.
    if (c.pieces == 5) {
      EXPECT_NEAR(out->segments[0]->Length(), 0.25, 1e-6);
      ExpectOnSource(*out->segments[1], source0);
      ExpectOnSource(*out->segments[3], *curve->segments[2]);
      ExpectOnSource(*out->segments[4], *curve->segments[2]);
      EXPECT_NEAR(out->segments[4]->Length(), 0.25, 1e-6);
    }
  }
}

TEST(CurveEdit, OffsetPointsCopiesShortSegmentsWithResetHeader) {
  auto m = CornerModel();
  auto curve = Curve(*m, {Line(*m, 0, 1)}, false);
  // Header values that differ from the reset ones: the copy must clear tag0 and set Id to -1 but
  // keep tag1, while the source keeps its own.
  curve->segments[0]->tag0 = Seg::kExtensionFlag;
  curve->segments[0]->Id = 9;
  curve->segments[0]->tag1 = 4;
  NewPntCnt counter;
  auto out = Own(static_cast<NurbsCurve*>(
      curve->OffsetPoints(m.get(), counter, IntList({0, 0}), 3, false, 2.0)));
  ASSERT_NE(out, nullptr);
  // The line is 1 long and the distance is 2, so neither cut fits on it; with extension off it
  // comes back in one piece and no number is drawn.
  EXPECT_EQ(Sig(*out), "L 0 1");
  const Seg& copy = *out->segments[0];
  EXPECT_EQ(copy.tag0, 0);
  EXPECT_EQ(copy.Id, -1);
  EXPECT_EQ(copy.tag1, 4);
  EXPECT_EQ(First(copy).kind, 0);
  EXPECT_EQ(counter.count, 0);
  EXPECT_EQ(curve->segments[0]->Id, 9);

  // A distance of 0 gives no curve. The empty curve below is tried with a distance of 1, so there
  // the missing segments are what leads to null.
  EXPECT_EQ(Own(curve->OffsetPoints(m.get(), counter, IntList({0, 0}), 3, true, 0)), nullptr);
  auto empty = Empty(*m);
  EXPECT_EQ(Own(empty->OffsetPoints(m.get(), counter, IntList({}), 3, true, 1)), nullptr);
}

// A segment without points (an empty body) is no chain to edit: every edit
// answers null without reading past its references.
TEST(CurveEdit, SegmentsWithoutPointsAreSurvived) {
  auto m = TenPoints();
  // The segment without points sits between two ordinary lines, so an edit has good references on
  // both sides of it and meets the empty one in mid-chain.
  auto curve = Curve(*m, {Line(*m, 0, 1), Seg::NewOfKind(1), Line(*m, 1, 2)}, false);
  Flags flags = ByteFlags(10, {1});
  Ints words = IntList({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Ints origins;
  NewPntCnt counter;
  EXPECT_EQ(Own(curve->NewWithoutPoints(m.get(), flags)), nullptr);
  EXPECT_EQ(Own(curve->SplitAtPoints(m.get(), origins, flags)), nullptr);
  EXPECT_EQ(Own(curve->DeleteSegments(m.get(), ByteFlags(3, {0}), nullptr)), nullptr);
  // Three counts for three segments, so the null comes from the empty segment and not from a wrong
  // count.
  EXPECT_EQ(Own(curve->DivideSegments(m.get(), counter, IntList({2, 2, 2}), 0)), nullptr);
  EXPECT_EQ(Own(curve->Minimize(m.get(), words, nullptr, 0.1, 1e-6)), nullptr);
  // Four mark slots for the two lines; the empty segment has no references and takes none.
  EXPECT_EQ(Own(curve->OffsetPoints(m.get(), counter, IntList({0, 0, 0, 0}), 3, true, 0.25)),
            nullptr);
  EXPECT_EQ(origins.GetCount(), 0);
  EXPECT_EQ(counter.count, 0);
  // Point 0 is used by the first line, so a run of Minimize that marked points before giving up
  // would have turned this 1 into 3.
  EXPECT_EQ(Vector(words)[0], 1);
}

// Lists grow by the fixed steps, never one at a time: curves of deleted
// segments by the segment count, cut chains by twice it, the origins by
// twice the flag table.
TEST(CurveEdit, ListsGrowByTheirSteps) {
  auto m = TenPoints();
  auto four = FourClosed(*m);
  auto kept = Own(four->DeleteSegments(m.get(), ByteFlags(4, {1}), nullptr));
  ASSERT_NE(kept, nullptr);
  // Three segments remain, but the first append reserves room for the source's four.
  EXPECT_EQ(static_cast<const NurbsCurve&>(*(*kept)[0]).segments.GetCapacity(), 4);

  auto corner = CornerModel();
  auto curve = Corner(*corner);
  NewPntCnt counter;
  auto cut = Own(static_cast<NurbsCurve*>(
      curve->OffsetPoints(corner.get(), counter, IntList({0, -1, -1, 0}), 3, true, 0.25)));
  ASSERT_NE(cut, nullptr);
  // The cut chain has six lines and grows by 2 * 2 = 4 at a time, so its capacity goes from 4 to
  // 8.
  EXPECT_EQ(cut->segments.GetCapacity(), 8);

  auto open = OpenChain(*m);
  Ints origins;
  origins.Add(-9);
  // The final figure depends on this start: the first append finds the list full and adds 2 * 10
  // slots for the ten flags, giving 21, and the second origin fits without growing.
  ASSERT_EQ(origins.GetCapacity(), 1);
  auto split = Own(open->SplitAtPoints(m.get(), origins, ByteFlags(10, {4})));
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(origins.GetCapacity(), 21);
}

}  // namespace
