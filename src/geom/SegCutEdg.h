#pragma once
// Cut edges: a segment with the ordered list of the points where other
// curves cut it. Intersecting two cut edges records a cut on each for every
// meeting point; the two cuts of one point carry the same vertex {3, n}, so
// that the pieces cut there can later be joined through one model point.
// Two straight segments meet in closed form; curved ones through their range
// trees, starting boxes per range pair and the pair search. One template
// serves 3D segments (V = Vec3<T>, on Seg3) and planar ones (V = Vec2<T>,
// on Seg2).
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/Approx.h"
#include "geom/Box2.h"
#include "geom/Box3.h"
#include "geom/CurFootPnt.h"
#include "geom/IterDebugCtx.h"
#include "geom/NewPntCnt.h"
#include "geom/PRef.h"
#include "geom/SegBB.h"

template <class T>
class Seg3;
template <class T>
class Seg2;

// What a cut edge takes from its dimension: the segment, its box, range
// tree and oriented box, and a reference's position.
template <class V>
struct CutSpace;

template <class T>
struct CutSpace<Vec3<T>> {
  using Ray = BRay3<T>;
  using Box = Box3<T>;
  using Bubble = Bubble3<T>;
  using Seg = Seg3<T>;
  using Obb = SegObb3<T>;
  using Tree = SegBB<T>;
  static constexpr int kDim = 3;
  static Vec3<T> RefPos(const PRef<T>& r) { return r.Pos(); }
};

template <class T>
struct CutSpace<Vec2<T>> {
  using Ray = BRay2<T>;
  using Box = Box2<T>;
  using Bubble = Bubble2<T>;
  using Seg = Seg2<T>;
  using Obb = SegObb2<T>;
  using Tree = SegBB2<T>;
  static constexpr int kDim = 2;
  static Vec2<T> RefPos(const PRef<T>& r) { return r.XY(); }
};

// Gives two references (a cut's vertex, or a surface point's kind and index)
// one model point: a numbered one (kind 3) is kept, else a new number is
// taken; both end as {3, n}. Returns n, or -1 when the two already name the
// same point and it is no number.
std::int32_t ShareVertex(NewPntCnt& counter, std::int32_t& kindA, std::int32_t& indexA,
                         std::int32_t& kindB, std::int32_t& indexB);

template <class T, class V = Vec3<T>>
class CutEdg {
 public:
  using Cut = CurFootPnt<T, V>;
  using Space = CutSpace<V>;

  CutEdg() = default;
  CutEdg(const CutEdg&) = delete;
  CutEdg& operator=(const CutEdg&) = delete;
  virtual ~CutEdg() = default;

  // The number of meeting points with other within tol; cuts are added to
  // both edges.
  virtual int Intersect(NewPntCnt& counter, CutEdg& other, T tol) = 0;
  virtual int IntersectNoBox(NewPntCnt& counter, CutEdg& other, T tol) = 0;
  virtual bool IsPeriodic() const = 0;
  virtual T StartParam() const = 0;
  virtual T EndParam() const = 0;
  virtual const PRef<T>* FirstPoint() const = 0;
  virtual const PRef<T>* LastPoint() const = 0;
  virtual const typename Space::Box& GetBox() const = 0;
  virtual typename Space::Tree* GetSegBB() const = 0;

  // Ascending param.
  DynamicArray<Cut> cuts;
};

// Up to two starting boxes {s lo, s hi, u lo, u hi} of a pair search, s on
// the first segment and u on the second; parameters only, so one type
// serves both dimensions.
template <class T>
struct StartBoxes {
  std::int32_t count = 0;
  T box[2][4];

  void Add(T sl, T sh, T ul, T uh) {
    if (count >= 2) return;
    T* b = box[count++];
    b[0] = sl;
    b[1] = sh;
    b[2] = ul;
    b[3] = uh;
  }
};

template <class T, class V = Vec3<T>>
class SegCutEdg : public CutEdg<T, V> {
 public:
  using typename CutEdg<T, V>::Cut;
  using typename CutEdg<T, V>::Space;
  using Seg = typename Space::Seg;
  using Box = typename Space::Box;
  using Tree = typename Space::Tree;
  using Range = typename Tree::Range;
  using Strategy = IntSegApprox<T, V>;

  // An empty cut list around seg, which it does not own.
  explicit SegCutEdg(Seg* segment) : seg(segment) {}

  // Refuses the pair when both boxes are valid and lie more than tol apart
  // on an axis; otherwise IntersectNoBox. Other kinds of edge: 0.
  int Intersect(NewPntCnt& counter, CutEdg<T, V>& other, T tol) override;
  int IntersectNoBox(NewPntCnt& counter, CutEdg<T, V>& other, T tol) override;
  bool IsPeriodic() const override;
  T StartParam() const override;
  T EndParam() const override;
  const PRef<T>* FirstPoint() const override;
  const PRef<T>* LastPoint() const override;
  const Box& GetBox() const override;
  Tree* GetSegBB() const override;

  // The driver: lines in closed form, curves through their trees. numbers,
  // when given, collects every new or shared vertex number, ascending and
  // without repeats. A debug context with "Single" on watches the curve
  // case (one candidate, one seed) and draws its discs and hulls. Returns
  // the number of meeting points.
  static int IntersectPair(Strategy& strategy, NewPntCnt& counter,
                           DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b,
                           const IterDebugCtx* debug = nullptr);
  // Two straight segments. Segments that share a numbered end are not cut;
  // end points within tol of the other segment are cut there, and only
  // when none is, the crossing.
  static int IntersectLines(Strategy& strategy, NewPntCnt& counter,
                            DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b);
  // Curved segments (or a curve and a line).
  static int IntersectCurves(Strategy& strategy, NewPntCnt& counter,
                             DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b,
                             const IterDebugCtx* debug = nullptr);
  // Records the cuts of one meeting point, p on a and q on b, sharing one
  // vertex; nothing when they lie more than tol apart.
  static void RecordCutPair(Strategy& strategy, NewPntCnt& counter,
                            DynamicArray<std::int32_t>* numbers, SegCutEdg& a, SegCutEdg& b,
                            const V& p, const V& q, T s, T t);
  // Starting boxes of the pair search on ranges ra and rb (either null for
  // a line); false when the pair is dropped.
  static bool RangeCandidates(const Strategy& strategy, StartBoxes<T>& out, const Range* ra,
                              const Range* rb, const Seg& a, const Seg& b);
  // Prepares the cut for point p at parameter t (tol <= 0: 1e-10): -1 with
  // the existing cut copied into out when p coincides with one, else the
  // position that keeps the list ordered. Ends of an open segment take the
  // end's parameter and point reference.
  static int AddCutAtPoint(const SegCutEdg& edge, Cut& out, const V& p, T t, T tol);
  // Inserts a copy of cut at position (0 to count).
  static void InsertCut(SegCutEdg& edge, const Cut& cut, int position);
  // Appends division points at n equal arc lengths (k = 1 .. n - 1) to the
  // edge's cut list, unnumbered; nothing for n < 2. A segment without length
  // is divided by parameter. 3D only.
  static void DivideByLength(SegCutEdg& edge, std::int32_t n) requires(CutSpace<V>::kDim == 3);

  Seg* seg;
};

// Whether two planar pieces' oriented boxes (or a chord against one) are
// not separated within tol. With a null hull b, b0-b1 is the other chord.
template <class T>
bool Obb2Overlaps(const SegObb2<T>& a, const SegObb2<T>* b, const Vec2<T>& b0, const Vec2<T>& b1,
                  T tol);

extern template class CutEdg<double>;
extern template class SegCutEdg<double>;
extern template class CutEdg<double, Vec2<double>>;
extern template class SegCutEdg<double, Vec2<double>>;
