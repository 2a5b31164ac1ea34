// Splitting curves at the cuts of their segments.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/CutCurve.h"
#include "model/ModelFixture.h"

namespace {

using curvefix::Line;
using Cut = SegCutEdg<double>::Cut;

// A cut at t on segment k, numbered point index (kind 3).
void AddCut(CutCurve& rec, std::int32_t k, double t, std::int32_t index) {
  Seg3<double>* seg = rec.curve->EditSegments()[k];
  while (rec.edges.GetCount() <= k) rec.edges.Append(nullptr);
  if (rec.edges[k] == nullptr) rec.edges[k] = new SegCutEdg<double>(seg);
  Cut c = Cut::Fresh();
  seg->PointAt(c.point, t);
  c.param = t;
  c.vertex = {3, index};
  SegCutEdg<double>& e = *rec.edges[k];
  std::int32_t at = 0;
  while (at < e.cuts.GetCount() && e.cuts[at].param < t) ++at;
  SegCutEdg<double>::InsertCut(e, c, at);
}

std::string RefText(const PRef<double>* r) {
  if (r == nullptr) return "?";
  if (r->kind == 3) return "c" + std::to_string(r->index);
  if (r->kind == 0) return "s" + std::to_string(r->index);
  return std::to_string(r->index);
}

// Each new curve as its segments' end references ("c" a cut point, "s" a
// source point), curves apart by " | ", a closed one marked "()", a null
// entry "-".
std::string Describe(const Container<BaseCurve>& out) {
  std::string text;
  for (std::int32_t j = 0; j < out.GetCount(); ++j) {
    if (j > 0) text += " | ";
    if (out[j] == nullptr) {
      text += "-";
      continue;
    }
    const BaseCurve& c = *out[j];
    for (std::int32_t i = 0; i < c.GetSegmentCount(); ++i) {
      const Seg3<double>& s = *c.GetSegments()[i];
      if (i > 0) text += " ";
      text += RefText(s.GetPoint(0)) + ">" + RefText(s.GetPoint(s.GetPointCount() - 1));
    }
    if (c.IsClosed()) text += " ()";
  }
  return text;
}

// Points 0 (0,0,0), 1 (2,0,0), 2 (2,2,0), 3 (0,2,0).
std::unique_ptr<Nurbs> Corners() {
  return curvefix::Model({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
}

// Two closed squares 0>1>2>3>0 on m's corners with the same cuts (segment,
// parameter, point number): one split by copying, one by the split under
// test.
struct SquarePair {
  struct At {
    std::int32_t seg;
    double t;
    std::int32_t index;
  };
  SquarePair(Nurbs& m, std::initializer_list<At> cuts) {
    for (std::unique_ptr<NurbsCurve>* c : {&copied, &tried})
      *c = curvefix::Curve(m, {Line(m, 0, 1), Line(m, 1, 2), Line(m, 2, 3), Line(m, 3, 0)}, true);
    a.curve = copied.get();
    b.curve = tried.get();
    for (CutCurve* rec : {&a, &b})
      for (const At& c : cuts) AddCut(*rec, c.seg, c.t, c.index);
  }
  std::unique_ptr<NurbsCurve> copied, tried;
  CutCurve a, b;
};

}  // namespace

TEST(CutCurve, SplitAtCuts) {
  struct Cuts {
    std::int32_t seg;
    double t;
    std::int32_t index;
  };
  struct Row {
    const char* name;
    bool closed;
    std::vector<Cuts> cuts;
    std::int32_t flags;
    std::string expect;
  };
  const std::vector<Row> rows = {
      {"open, one cut, every cut", false, {{0, 0.5, 7}}, 1, "0>c7 | c7>1 1>2"},
      {"open, one cut, runs", false, {{0, 0.5, 7}}, 0, "0>c7 c7>1 1>2"},
      {"closed, cut inside segment 2", true, {{1, 0.5, 5}}, 1, "c5>2 2>3 3>0 0>1 1>c5 ()"},
      {"closed, cut inside, runs", true, {{1, 0.5, 5}}, 0, "0>1 1>c5 c5>2 2>3 3>0 ()"},
      // A cut on an end of a segment: no zero-length piece, and the other
      // side of the junction takes the cut point.
      {"cut at a segment start", false, {{1, 0, 9}}, 1, "0>c9 | c9>2"},
      {"cut at a segment end", false, {{0, 1, 9}}, 1, "0>c9 | c9>2"},
      {"closed, cut at the seam", true, {{0, 0, 4}, {2, 0.5, 6}}, 1, "c4>1 1>2 2>c6 | c6>3 3>c4"},
      {"two cuts in one segment",
       false,
       {{1, 0.25, 1}, {1, 0.75, 2}},
       1,
       "0>1 1>c1 | c1>c2 | c2>2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto m = Corners();
    std::unique_ptr<NurbsCurve> curve =
        row.closed ? curvefix::Curve(
                         *m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 3), Line(*m, 3, 0)}, true)
                   : curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2)}, false);
    curve->id = 42;
    CutCurve rec;
    rec.curve = curve.get();
    for (const Cuts& c : row.cuts) AddCut(rec, c.seg, c.t, c.index);
    Container<BaseCurve> out;
    ASSERT_TRUE(CutCurve::SplitAtCuts(rec, m.get(), out, &row.flags, 1e-9));
    EXPECT_EQ(Describe(out), row.expect);
    // Every segment has an entry now, null where it has no cuts (no empty
    // cut edge is made), the source is untouched, and the new curves keep
    // the source's id.
    ASSERT_EQ(rec.edges.GetCount(), curve->GetSegmentCount());
    for (std::int32_t k = 0; k < rec.edges.GetCount(); ++k) {
      bool listed = false;
      for (const Cuts& c : row.cuts) listed = listed || c.seg == k;
      EXPECT_EQ(rec.edges[k] != nullptr, listed) << k;
    }
    EXPECT_EQ(curve->GetSegmentCount(), row.closed ? 4 : 2);
    for (const BaseCurve* c : out) {
      EXPECT_EQ(c->id, 42);
      EXPECT_EQ(c->nurbs, m.get());
      for (const Seg3<double>* s : c->GetSegments()) EXPECT_GT(s->Length(), 0.1);
    }
  }
}

TEST(CutCurve, TagsOwnersAndEmptyRecords) {
  auto m = Corners();
  std::unique_ptr<NurbsCurve> curve =
      curvefix::Curve(*m, {Line(*m, 0, 1), Line(*m, 1, 2), Line(*m, 2, 3)}, false);
  for (std::int32_t k = 0; k < 3; ++k) curve->segments[k]->tag1 = 100 + k;
  // No cut edge at all: nothing.
  CutCurve empty;
  empty.curve = curve.get();
  empty.edges.Append(nullptr);
  Container<BaseCurve> out;
  const std::int32_t every = 3;
  EXPECT_FALSE(CutCurve::SplitAtCuts(empty, m.get(), out, &every, 1e-9));
  EXPECT_EQ(out.GetCount(), 0);

  // Flags 3, cut twice: every piece is tagged with its source segment and
  // keeps its edge id; pieces for another model refer to the source's
  // points.
  Container<CutCurve> records;
  auto* rec = new CutCurve;
  records.Append(rec);
  rec->curve = curve.get();
  AddCut(*rec, 0, 0.5, 0);
  AddCut(*rec, 2, 0.5, 1);
  Nurbs other;
  out.Append(nullptr);
  ASSERT_TRUE(CutCurve::SplitAtCuts(*rec, &other, out, &every, 1e-9));
  ASSERT_EQ(out.GetCount(), 4);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(Describe(out), "- | s0>c0 | c0>s1 s1>s2 s2>c1 | c1>s3");
  const std::int32_t sources[] = {0, 0, 1, 2, 2};
  int piece = 0;
  for (std::int32_t j = 1; j < 4; ++j) {
    EXPECT_EQ(out[j]->nurbs, &other);
    for (const Seg3<double>* s : out[j]->GetSegments()) {
      EXPECT_EQ(s->tag0, kSegTagDivSource);
      EXPECT_EQ(s->Id, sources[piece]);
      EXPECT_EQ(s->tag1, 100 + sources[piece]);
      ++piece;
    }
  }
  EXPECT_EQ(piece, 5);
  // Flags 0 keeps the pieces' header as the source's.
  Container<BaseCurve> plain;
  const std::int32_t none = 0;
  ASSERT_TRUE(CutCurve::SplitAtCuts(*rec, m.get(), plain, &none, 1e-9));
  ASSERT_EQ(plain.GetCount(), 1);
  for (const Seg3<double>* s : plain[0]->GetSegments()) {
    EXPECT_EQ(s->tag0, 0);
    EXPECT_EQ(s->Id, -1);
  }
}

// With kSplitTakeUncut the segments without cuts move into the pieces:
// the same pieces as a copying split, the moved segments themselves in
// them, their slots in the source null, the cut ones left in place.
TEST(CutCurve, TakeUncutMovesSegments) {
  for (std::int32_t every : {0, 1}) {
    SCOPED_TRACE(every);
    auto m = Corners();
    SquarePair pair(*m, {{1, 0.5, 5}, {3, 0.25, 6}});
    CutCurve &a = pair.a, &b = pair.b;
    NurbsCurve* copied = pair.copied.get();
    NurbsCurve* taken = pair.tried.get();
    const Seg3<double>* uncut[] = {taken->segments[0], taken->segments[2]};
    Container<BaseCurve> outA, outB;
    const std::int32_t flags = every | kSplitTakeUncut;
    ASSERT_TRUE(CutCurve::SplitAtCuts(a, m.get(), outA, &every, 1e-9));
    ASSERT_TRUE(CutCurve::SplitAtCuts(b, m.get(), outB, &flags, 1e-9));
    EXPECT_EQ(Describe(outB), Describe(outA));
    EXPECT_EQ(Describe(outB), every != 0 ? "c6>0 0>1 1>c5 | c5>2 2>3 3>c6"
                                         : "0>1 1>c5 c5>2 2>3 3>c6 c6>0 ()");
    ASSERT_EQ(taken->GetSegmentCount(), 4);
    EXPECT_EQ(taken->segments[0], nullptr);
    EXPECT_EQ(taken->segments[2], nullptr);
    EXPECT_NE(taken->segments[1], nullptr);
    EXPECT_NE(taken->segments[3], nullptr);
    for (const Seg3<double>* moved : uncut) {
      bool found = false;
      for (const BaseCurve* c : outB)
        for (const Seg3<double>* s : c->GetSegments()) found = found || s == moved;
      EXPECT_TRUE(found);
    }
    for (const Seg3<double>* s : copied->GetSegments()) EXPECT_NE(s, nullptr);
  }
}

// With kSplitLendUncut the pieces hold the source's uncut segments
// themselves, the source untouched (a junction that renumbers a piece's end
// copies that segment first, as at the cut on segment 0's end); once the
// lent segments are copied (OwnLent), the pieces equal a copying split's,
// also for another owner, whose pieces refer to the source's points.
TEST(CutCurve, LendUncutLeavesTheSourceAlone) {
  for (std::int32_t every : {0, 1}) {
    for (bool otherOwner : {false, true}) {
      SCOPED_TRACE(std::to_string(every) + (otherOwner ? " other owner" : ""));
      auto m = Corners();
      Nurbs other;
      Nurbs* owner = otherOwner ? &other : m.get();
      SquarePair pair(*m, {{0, 1, 9}, {3, 0.25, 6}});
      CutCurve &a = pair.a, &b = pair.b;
      NurbsCurve* lent = pair.tried.get();
      // A view of the source for Describe; it owns nothing.
      Container<BaseCurve> source;
      source.Append(lent);
      struct Unowned {
        Container<BaseCurve>& list;
        ~Unowned() { list.Take(0); }
      } view{source};
      const std::string before = Describe(source);
      Container<BaseCurve> outA, outB;
      const std::int32_t flags = every | kSplitLendUncut;
      ASSERT_TRUE(CutCurve::SplitAtCuts(a, owner, outA, &every, 1e-9));
      ASSERT_TRUE(CutCurve::SplitAtCuts(b, owner, outB, &flags, 1e-9));
      EXPECT_EQ(Describe(source), before);
      ASSERT_EQ(lent->GetSegmentCount(), 4);
      // Segment 1 starts at the renumbered junction: copied; 2 is lent.
      auto holds = [&](const Seg3<double>* s) {
        for (const BaseCurve* c : outB)
          for (const Seg3<double>* t : c->GetSegments())
            if (t == s) return true;
        return false;
      };
      EXPECT_EQ(holds(lent->segments[1]), every == 0);
      EXPECT_TRUE(holds(lent->segments[2]));
      for (BaseCurve* c : outB)
        for (std::int32_t i = 0; i < c->GetSegmentCount(); ++i)
          for (const Seg3<double>* s : lent->GetSegments())
            if (c->GetSegments()[i] == s) {
              EXPECT_TRUE(CutCurve::OwnLent(*c, i, owner, m.get()));
            }
      for (const Seg3<double>* s : lent->GetSegments()) EXPECT_FALSE(holds(s));
      EXPECT_EQ(Describe(outB), Describe(outA));
      EXPECT_EQ(Describe(source), before);
    }
  }
}
