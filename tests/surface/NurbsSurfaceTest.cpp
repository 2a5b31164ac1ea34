// The rational surface as an element: bounds, comparison, grid accessors,
// the hash of its stored values, copies that keep weights, the operations
// still to come, and skinning through weighted sections with the homogeneous
// chord parameters and interpolation.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "geom/NSeg3.h"
#include "surface/ChordParams.h"
#include "surface/GridInterpolate.h"
#include "surface/SurfaceFixture.h"

namespace {

using namespace surffix;
using V4 = Vec4<double>;

// Weights cycle through 0.5, 0.75 and 1, so neighbouring entries differ and none is zero, which
// keeps the division from stored to Cartesian values defined. Uneven(2, 1) is 0.5 + 0.25 * (4 % 3)
// = 0.75.
double Uneven(int i, int j) {
  return 0.5 + 0.25 * ((i + 2 * j) % 3);
}

// A single clamped span of degree 3 by 2, hence 4 x 3 entries: 8 knots less degree 3 less 1 in U,
// 6 less 2 less 1 in V. The entries refer to the fixture's model points, numbered row by row.
RationalFixture Patch43() {
  return RationalFixture(Knots(3, {0, 0, 0, 0, 1, 1, 1, 1}), Knots(2, {0, 0, 0, 1, 1, 1}), Wave,
                         Uneven);
}

// The homogeneous values as held, without dividing by w, so that a comparison also catches a
// change that leaves the Cartesian position alone.
V4 Stored(const PntPw4<double>& r) {
  return {r.wx, r.wy, r.wz, r.w};
}

// With no entries to bound, min stays at the largest double and max at its negative, so the first
// point merged in would set both. The valid flag is set all the same, so it does not tell that the
// box holds anything.
TEST(NurbsSurface, AnEmptyNetHasAnInvertedValidBox) {
  NurbsSurface s;
  s.UpdateBox();
  EXPECT_TRUE(s.box.valid);
  EXPECT_EQ(s.box.min, P3(DBL_MAX, DBL_MAX, DBL_MAX));
  EXPECT_EQ(s.box.max, P3(-DBL_MAX, -DBL_MAX, -DBL_MAX));
  // A filled one bounds the Cartesian positions, not the stored values.
  RationalFixture f = Patch43();
  EXPECT_EQ(f.surf->box.max.x, 3 + 0.1 * 4);
}

TEST(NurbsSurface, EqualNetsOfFreeReferencesAreNotTheSame) {
  RationalFixture f = Patch43();
  std::unique_ptr<Element> copy(f.surf->Clone(f.model.get()));
  EXPECT_TRUE(copy->IsEqual(*f.surf));
  auto& c = static_cast<NurbsSurface&>(*copy);
  // Another weight at the same position differs.
  c.grid(2, 1).SetWeight(4);
  EXPECT_EQ(c.grid(2, 1).Pos(), f.surf->grid(2, 1).Pos());
  EXPECT_FALSE(copy->IsEqual(*f.surf));
  // 0.75 is the weight the fixture gave this entry; putting it back makes the nets equal again, so
  // the weight was the sole difference.
  c.grid(2, 1).SetWeight(Uneven(2, 1));
  EXPECT_TRUE(copy->IsEqual(*f.surf));
  // Unlinking both nets leaves positions and weights as they were, yet they no longer compare
  // equal. A net of free references is not even equal to itself, so IsEqual cannot serve as an
  // identity check there.
  for (NurbsSurface* s : {f.surf.get(), &c})
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) s->grid(i, j).Unlink();
  EXPECT_FALSE(copy->IsEqual(*f.surf));
  EXPECT_FALSE(f.surf->IsEqual(*f.surf));
}

TEST(NurbsSurface, CornersEdgesAndGridAccessors) {
  RationalFixture f = Patch43();
  const NurbsSurface& s = *f.surf;
  // The corners run round the patch, not row by row: U's last index 3 comes in before V's last
  // index 2. Addresses are compared, so the accessor has to return the grid's own entry and not a
  // copy.
  const int corner[4][2] = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.GetCornerRef(k), &s.grid(corner[k][0], corner[k][1]));
  EXPECT_EQ(s.GetCornerRef(4), nullptr);
  EXPECT_EQ(s.GetCornerRef(-1), nullptr);
  EXPECT_EQ(s.GetEdgeRef(5, 1, 2), &s.grid(0, 0));
  EXPECT_EQ(s.GetEdgeRef(2, 1, 1), &s.grid(2, 1));
  EXPECT_EQ(s.GetWeight(GridPos{1, 2}), Uneven(1, 2));
  // Rows have 3 entries, so entry (1, 2) refers to point 1 * 3 + 2 = 5.
  EXPECT_EQ(s.GetPointIndex(GridPos{1, 2}), 5);
  PntPw4<double> out;
  s.CopyGridRef(out, GridPos{1, 2});
  EXPECT_EQ(out.index, 5);
  EXPECT_EQ(Stored(out), Stored(s.grid(1, 2)));
  // The position of a referenced entry is its model point's; a free entry
  // answers its own.
  f.model->points.points[5].x = 42;
  V3 p{0, 0, 0};
  s.GetPosition(p, GridPos{1, 2});
  EXPECT_EQ(p, P3(42, Wave(1, 2).y, Wave(1, 2).z));
  f.surf->grid(1, 2).Unlink();
  s.GetPosition(p, GridPos{1, 2});
  EXPECT_EQ(p, s.grid(1, 2).Pos());
}

// The hash of one entry, folded as the stored values are: each of w·x, w·y,
// w·z, w as a 32-bit float's bits, mixed, then h = rotl(h, 1) + key.
std::uint32_t HashOf(std::uint32_t h, const V4& v) {
  // The order x, y, z, w is part of the hash, since the running value is rotated before each key
  // is added.
  for (double x : {v.x, v.y, v.z, v.w}) {
    // Narrowing to float comes before the mixing, so doubles that round to the same float give the
    // same key. The steps below rely on unsigned arithmetic wrapping at 32 bits.
    std::uint32_t k = std::bit_cast<std::uint32_t>(static_cast<float>(x));
    k += ~(k << 15);
    k ^= k >> 10;
    k += k << 3;
    k ^= k >> 6;
    k += ~(k << 11);
    k ^= k >> 16;
    h = ((h << 1) | (h >> 31)) + k;
  }
  return h;
}

TEST(NurbsSurface, HashFoldsTheStoredValuesAboveFloatResolution) {
  RationalFixture f = Patch43();
  NurbsSurface& s = *f.surf;
  // A seed other than zero checks that HashGrid continues from the value passed in instead of
  // starting afresh. Entries are folded with j running fastest.
  std::uint32_t want = 7;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) want = HashOf(want, Stored(s.grid(i, j)));
  std::uint32_t h = 7;
  s.HashGrid(h);
  EXPECT_EQ(h, want);
  auto hash = [&s] {
    std::uint32_t x = 0;
    s.HashGrid(x);
    return x;
  };
  const std::uint32_t base = hash();
  PntPw4<double>& r = s.grid(2, 1);
  const double wx = r.wx;
  // A relative change of 1e-12 is far below a float's spacing of roughly 1e-7, so the rounded
  // value stays put; the 1e-5 further down spans many float steps.
  r.wx = wx * (1 + 1e-12);
  EXPECT_EQ(hash(), base) << "below float resolution";
  r.wx = wx * (1 + 1e-5);
  EXPECT_NE(hash(), base) << "above it";
  // The saved value is put back exactly, so the last check sees a change in w alone.
  r.wx = wx;
  r.w = r.w * 2;  // only the weight changes
  EXPECT_NE(hash(), base);
}

TEST(NurbsSurface, CopiesKeepTheWeights) {
  RationalFixture f = Patch43();
  const NurbsSurface& s = *f.surf;
  // Moved by (1, 2, 3): every position moves, every weight stays.
  const CSys<double> frame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3});
  for (int mode : {0, 1}) {
    std::unique_ptr<Element> t(s.NewTransformed(f.model.get(), frame, mode));
    ASSERT_NE(t, nullptr);
    const auto& m = static_cast<const NurbsSurface&>(*t);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) {
        const V3 want = Wave(i, j) + P3(1, 2, 3);
        EXPECT_LE(Dist(m.grid(i, j).Pos(), want), 1e-14);
        EXPECT_EQ(m.grid(i, j).w, Uneven(i, j));
        // Mode 1 keeps the reference to the model point although the copy's position has moved;
        // mode 0 leaves the entries free, with index -1.
        EXPECT_EQ(m.grid(i, j).index, mode == 1 ? i * 3 + j : -1);
      }
    EXPECT_LE(m.box.min.x, 1 + 1e-14);
  }
  NurbsSurface c(f.model.get());
  c.CopyFrom(s);
  EXPECT_TRUE(c.IsEqual(s));
  // Another kind copies nothing.
  BezierSurface plain(f.model.get());
  c.CopyFrom(plain);
  EXPECT_TRUE(c.IsEqual(s));
}

TEST(NurbsSurface, ConstructionsFromEmptyListsAnswerFalseAndChangeNothing) {
  RationalFixture f = Patch43();
  NurbsSurface& s = *f.surf;
  // A copy taken beforehand, to compare the whole net after the refused constructions.
  NurbsSurface before(f.model.get());
  before.CopyFrom(s);
  Container<Seg3<double>> list;
  EXPECT_FALSE(s.BuildFromBoundaries(list, list));
  EXPECT_FALSE(s.BuildFromCurveLists(list, list));
  DynamicGrid<V3> crossings;
  EXPECT_FALSE(s.BuildFromNetwork(list, list, crossings, true, 1e-9));
  EXPECT_TRUE(s.IsEqual(before));
  EXPECT_EQ(s.knotU.GetCount(), 8);
  EXPECT_EQ(s.knotV.degree, 2);
  // The new surface belongs to the caller and has no points, even though the one it is asked of
  // holds 4 x 3.
  std::unique_ptr<GSur> empty(s.NewEmpty());
  EXPECT_EQ(empty->GetTypeId(), 7);
  EXPECT_EQ(empty->GetPointCountU(), 0);
}

TEST(NurbsSurface, FreePointsOfAClosedNetShareTheirWrappedEntriesWithWeights) {
  // Closed in U, degree 2: rows 4 and 5 repeat rows 0 and 1.
  RationalFixture f(
      Knots(2, {-2, -1, 0, 1, 2, 3, 4, 5, 6}), Knots(1, {0, 0, 1, 1}),
      [](int i, int j) { return Wave(i % 4, j); }, Uneven);
  NurbsSurface& s = *f.surf;
  // The entries must be free first, as only then are there points to collect.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j) s.grid(i, j).Unlink();
  Points<double> table;
  s.CollectFreePoints(table);
  // 12 entries, of which rows 4 and 5 wrap onto rows 0 and 1, leave 4 * 2 = 8 distinct points.
  EXPECT_EQ(table.GetCount(), 8);
  for (int i = 4; i < 6; ++i)
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(s.grid(i, j).index, s.grid(i - 4, j).index);
      // Uneven is given the unwrapped row, so the weights start out different: 0.75 at (4, 0)
      // against 0.5 at (0, 0). Equal stored values afterwards show that the wrapped entries share
      // the weight as well as the index.
      EXPECT_EQ(Stored(s.grid(i, j)), Stored(s.grid(i - 4, j))) << i << j;
    }
}

// --- skinning

// Section k: a rational quadratic over three points whose middle weight and
// spread change with k, in the plane z = k * k / 2.
Seg3<double>* Section(int k, int firstId = -1) {
  auto* s = new NSeg3<double>();
  for (double x : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) s->knots.Add(x);
  s->knots.degree = 2;
  s->points.SetCount(3);
  // The heights 0, 0.5, 2, 4.5 are unevenly spaced, so parameters spread evenly over the sections
  // would not match the chord parameters.
  const double z = 0.5 * k * k, spread = 1 + 0.3 * k;
  const V3 p[3] = {{0, 0, z}, {spread, 1 + 0.2 * k, z}, {2 * spread, 0, z}};
  for (int i = 0; i < 3; ++i) {
    s->points[i].SetFree(p[i]);
    // SetWeight keeps the position, so the point is placed first and weighted after. The middle
    // weight is 0.6 for k = 0 and 0.9 for k = 2.
    s->points[i].SetWeight(i == 1 ? 0.6 + 0.15 * k : 1);
    if (firstId >= 0) s->points[i].index = firstId + i;
  }
  s->UpdateBounds();
  return s;
}

Container<Seg3<double>> Sections(int n) {
  Container<Seg3<double>> list;
  for (int k = 0; k < n; ++k) list.Append(Section(k));
  return list;
}

// The averaged chord parameters of the sections' stored values, as the
// skinning takes them.
std::vector<double> Params(const Container<Seg3<double>>& list) {
  // Each row gets its own chord parameters, and the three are averaged. For three sections row 0
  // has steps 0.5 and 1.5, giving 0, 0.25, 1. A row whose points all coincide would divide by
  // zero, so the sections must differ in every row.
  const int n = list.GetCount();
  std::vector<double> t(n, 0);
  for (int row = 0; row < 3; ++row) {
    std::vector<double> d(n, 0);
    double total = 0;
    for (int k = 1; k < n; ++k) {
      const V4 a = list[k - 1]->GetPoint(row)->PosW(), b = list[k]->GetPoint(row)->PosW();
      d[k] = Length(b - a);
      total += d[k];
    }
    double run = 0;
    for (int k = 1; k < n; ++k) {
      run += d[k] / total;
      t[k] += run / 3;
    }
  }
  return t;
}

TEST(RationalLoft, TheSurfacePassesThroughEverySection) {
  struct Case {
    int sections;
    int degree;
  };
  // The degree is 3, or one less than the number of sections where that is smaller.
  for (const Case& c : {Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{6, 3}}) {
    Container<Seg3<double>> list = Sections(c.sections);
    NurbsSurface s;
    ASSERT_TRUE(s.LoftSections(list, false, nullptr, nullptr)) << c.sections;
    EXPECT_EQ(s.knotV.degree, c.degree) << c.sections;
    EXPECT_EQ(s.GetPointCountU(), 3);
    EXPECT_EQ(s.GetPointCountV(), c.sections);
    const std::vector<double> t = Params(list);
    const double tol = 1e-12 * (1 + Length(s.box.max - s.box.min));
    for (int k = 0; k < c.sections; ++k)
      for (double u : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        V3 p{0, 0, 0}, q{0, 0, 0};
        // A section is met only at the parameter it was interpolated at, so Params has to repeat
        // the skinning's own computation. Between the control points the match holds at any u
        // because section and surface share the same U knots and homogeneous values.
        s.PointAt(p, u, t[k]);
        list[k]->PointAt(q, u);
        EXPECT_LE(Dist(p, q), tol) << c.sections << " section " << k << " u " << u;
      }
  }
}

TEST(RationalLoft, TangentsRaiseTheDegreeAndEqualSectionsRefuse) {
  Container<Seg3<double>> two = Sections(2);
  DynamicArray<V3> tangents;
  for (int i = 0; i < 3; ++i) tangents.Add(P3(0, 0, 1));
  NurbsSurface s;
  // The start tangents add one condition per row, hence a third column and degree 2 from only two
  // sections.
  ASSERT_TRUE(s.LoftSections(two, false, &tangents, nullptr));
  EXPECT_EQ(s.knotV.degree, 2);
  EXPECT_EQ(s.GetPointCountV(), 3);
  // The tangent is a direction: the second column less the first, weight 0.
  for (int i = 0; i < 3; ++i) {
    const V4 d = Stored(s.grid(i, 1)) - Stored(s.grid(i, 0));
    EXPECT_NEAR(d.x, 0, 1e-12);
    EXPECT_NEAR(d.z, 1, 1e-12);
    // The second column keeps the first section's weight, 0.6 in the middle row, because the
    // tangent brings none of its own.
    EXPECT_NEAR(d.w, 0, 1e-12);
  }
  // Two equal consecutive sections give two equal parameters.
  Container<Seg3<double>> twice;
  for (int k : {0, 1, 1, 2}) twice.Append(Section(k));
  NurbsSurface t;
  EXPECT_FALSE(t.LoftSections(twice, false, nullptr, nullptr));
  EXPECT_EQ(t.GetPointCountU(), 0);
}

TEST(RationalLoft, BoundaryColumnsTakeTheSectionReferences) {
  Container<Seg3<double>> list;
  // The outer sections carry indices 0 to 2 and 20 to 22, the middle one is free. Clamped
  // interpolation leaves the end columns equal to the end sections, so they can take over the
  // references.
  for (int k = 0; k < 3; ++k) list.Append(Section(k, k == 1 ? -1 : 10 * k));
  NurbsSurface s;
  ASSERT_TRUE(s.LoftSections(list, false, nullptr, nullptr));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.grid(i, 0).index, i);
    EXPECT_EQ(s.grid(i, 1).index, -1);
    EXPECT_EQ(s.grid(i, 2).index, 20 + i);
    EXPECT_EQ(s.grid(i, 2).w, list[2]->GetWeight(i));
  }
}

// One row of homogeneous points.
struct Row : DynamicGrid<V4> {
  explicit Row(const std::vector<V4>& points) {
    SetSize(1, static_cast<int>(points.size()));
    for (int j = 0; j < GetColumnCount(); ++j) (*this)(0, j) = points[j];
  }
};

TEST(RationalLoft, ChordParametersRunOverAllFourValues) {
  DynamicArray<double> t;
  // Steps 1 (in the weight alone) and 3: a Cartesian chord would differ.
  const Row open({{0, 0, 0, 1}, {0, 0, 0, 2}, {3, 0, 0, 2}});
  ASSERT_TRUE(RowChordParams(t, open, 0, false));
  EXPECT_EQ(std::vector<double>(t.begin(), t.end()), (std::vector<double>{0, 0.25, 1}));
  const Row square({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}});
  // Closed, the step back to the first point counts too: four points give five parameters, with
  // four unit steps out of a total of 4.
  ASSERT_TRUE(RowChordParams(t, square, 0, true));
  EXPECT_EQ(std::vector<double>(t.begin(), t.end()), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  DynamicGrid<V4> column;
  column.SetSize(3, 1);
  column(0, 0) = {0, 0, 0, 1};
  column(1, 0) = {0, 0, 0, 2};
  column(2, 0) = {3, 0, 0, 2};
  ASSERT_TRUE(ColumnChordParams(t, column, 0, false));
  EXPECT_EQ(t[1], 0.25);
  const Row same({{1, 2, 3, 1}, {1, 2, 3, 1}});
  // A total chord of zero is refused, open or closed, as there is nothing to divide the steps by.
  EXPECT_FALSE(RowChordParams(t, same, 0, false));
  EXPECT_FALSE(RowChordParams(t, same, 0, true));
}

TEST(RationalLoft, ARepeatedParameterMakesTheSystemSingular) {
  const Row data({{0, 0, 0, 1}, {1, 0, 0, 2}, {2, 1, 0, 1}});
  DynamicArray<double> t;
  for (double x : {0.0, 0.5, 0.5}) t.Add(x);
  // Degree 0 over one span is a single constant function, so U has one row and only V is solved
  // for.
  const BKnot<double> ku = Knots(0, {0, 1});
  const BKnot<double> kv = Knots(2, {0, 0, 0, 1, 1, 1});
  DynamicGrid<V4> out;
  // A size and value that no solution would give, to show that a failed solve leaves the output
  // alone. The repeated 0.5 makes two rows of the system equal.
  out.SetSize(1, 1);
  out(0, 0) = {7, 7, 7, 7};
  EXPECT_FALSE(InterpolateGridV(out, t, ku, kv, data, nullptr, nullptr));
  ASSERT_EQ(out.GetColumnCount(), 1);
  EXPECT_EQ(out(0, 0), (V4{7, 7, 7, 7}));
  // Distinct parameters solve, the weights interpolated with the rest.
  t[2] = 1;
  ASSERT_TRUE(InterpolateGridV(out, t, ku, kv, data, nullptr, nullptr));
  ASSERT_EQ(out.GetColumnCount(), 3);
  // At parameters 0 and 1 a clamped basis has one nonzero function, so the end columns are the
  // data itself.
  EXPECT_EQ(out(0, 0), data(0, 0));
  EXPECT_EQ(out(0, 2), data(0, 2));
}

}  // namespace
