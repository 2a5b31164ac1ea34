#pragma once
// The patch tree of a freeform surface: a bounding-volume tree over the knot
// spans whose leaves stand for spans, and below each span a tree over its
// grid cells (four per knot span and direction), split until no boundary
// edge of a leaf turns by more than 5 degrees at its parametric midpoint.
// A span node of a plain or weighted grid surface is bounded from its control
// points (by the span's Bezier points), so its cells are made only when a
// walk first opens it. The
// queries build the tree on first use (GetSurSpace); the surface drops it
// whenever its grid or knots change (Update, Reverse). A surface without a
// knot span in either direction gets a tree without patches: a root without
// children and with an invalid box, which every walk passes over.
#include <atomic>
#include <bit>
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/IdT.h"
#include "base/Vec3.h"
#include "geom/BBtree.h"
#include "geom/Box2.h"
#include "geom/Box3.h"

class GSur;

// The turn above which a patch edge splits (5 degrees).
inline constexpr double kPatchTurn = 0.08726646259971647;
// Chord halves shorter than this in every coordinate are not measured.
inline constexpr double kPatchChordSlack = 1e-10;
// A patch is not split across a parameter width below this fraction of the
// parameter's magnitude (at least 1): its halves would no longer differ
// beyond rounding.
inline constexpr double kPatchParamFloor = 1e-12;
// Levels of splits below a grid patch at most; a smooth surface needs a few,
// so this only bounds the recursion for surfaces that turn at every scale.
inline constexpr int kPatchMaxDepth = 40;

// The oriented box of one patch: X along the longest edge from the origin
// corner, Y towards the opposite edge, Z = Y x X; the local box bounds the
// corners in those axes, enlarged to cover the surface between them.
struct GSurObb3 {
  std::uint8_t valid = 0;
  Vec3<double> x{0, 0, 0};
  Vec3<double> y{0, 0, 0};
  Vec3<double> z{0, 0, 0};
  Vec3<double> origin{0, 0, 0};
  Box3<double> local;

  // From the corners counter-clockwise round the patch; angle is the turn
  // the surface may take between them.
  static void Build(GSurObb3& obb, const Vec3<double> c[4], double angle);
  // p lies within r of the box on every axis.
  bool Near(const Vec3<double>& p, double r) const;
  // The eight corners: 0-3 the face at the local minimum in z, 4-7 the one
  // at the maximum, in the same order.
  void Corners(Vec3<double> out[8]) const;
};

// One patch over [u0, u1] x [v0, v1] with its corners at (u0, v0), (u1, v0),
// (u1, v1), (u0, v1).
struct SurSpace {
  double u0 = 0;
  double v0 = 0;
  double u1 = 0;
  double v1 = 0;
  std::uint8_t made = 0;
  Vec3<double> c0{0, 0, 0};
  Vec3<double> c1{0, 0, 0};
  Vec3<double> c2{0, 0, 0};
  Vec3<double> c3{0, 0, 0};
  Box3<double> box;

  // box = bounds of the four corners, valid.
  static void UpdateBox(SurSpace& patch);
  // The oriented box, made from the corners (SurTree::PatchObb keeps those
  // a query reads).
  GSurObb3 Obb() const;
};

// The turn at b between the chords a-b and b-c (not clamped: a NaN turn
// never splits); false when either chord is below tol in every coordinate
// or not finite. Each chord is scaled by the power of two of its largest
// coordinate before it is made a unit vector, so that long chords do not
// overflow.
bool ChordTurnAngle(double& angle, const Vec3<double>& a, const Vec3<double>& b,
                    const Vec3<double>& c, double tol);

class SurTree {
 public:
  using Node = BBtree<double>;

  SurTree() = default;
  SurTree(const SurTree&) = delete;
  SurTree& operator=(const SurTree&) = delete;
  virtual ~SurTree();

  // One node while a tree is built: its leaf (a patch, or for the tree over
  // the spans the mark of a span, -1 for an inner node), the patch it splits
  // (-1 above the grid and for a leaf) and its children, consecutive records
  // from first on, all later than it.
  struct Draft {
    std::int32_t index;
    std::int32_t split;
    std::int32_t first;
    std::int32_t count;
  };
  using Drafts = DynamicArray<Draft>;

  // The midpoints of a patch's edges (bottom, top, left, right); edge e's
  // is taken when bit 1 << e of known is set.
  struct EdgeMids {
    Vec3<double> at[4];
    std::uint8_t known = 0;
  };

  // The tree of s, built from its current geometry, in the storage of the
  // last dropped tree when there is one. The tree over the knot spans is
  // made here; a span's patches and the nodes below it are made the first
  // time a walk opens its node (Open), or here for a surface whose
  // spans cannot be bounded from its control points. The tree reads s until
  // it is dropped.
  static SurTree* Build(const GSur& s);
  // Keeps t's storage for the next build (one tree for the whole process,
  // the one dropped last; the one kept before is deleted). Null is ignored.
  static void Drop(SurTree* t);

  // A node that stands for a knot span: its leaf mark is kSpanMark - span.
  static constexpr std::int32_t kSpanMark = -2;
  static bool IsSpan(const Node& n) { return n.index <= kSpanMark; }
  // A leaf that names a patch (or the root of a tree without patches).
  static bool IsPatchLeaf(const Node& n) { return n.IsLeaf() && n.index > kSpanMark; }

  // For a span node, the span's own root, made on the first call: an inner
  // node bounded by the span's patches, whose children are the span's.
  // Any other node is its own. Safe while queries run on several threads:
  // the thread that claims a span makes it, one that finds it claimed waits
  // until it is made.
  const Node& Open(const Node& n) const;
  // Open(n) for a span node already made, else n itself: the tighter
  // bounds where they are known.
  const Node* Made(const Node& n) const { return IsSpan(n) ? MadeSpan(n) : &n; }
  // Calls f(child) for every child of Open(n).
  template <class F>
  void ForChildren(const Node& n, F&& f) const {
    for (const Node* c : Open(n).children) f(*c);
  }
  // Whether n is the root or a node of the tree over the spans (made at
  // build), not one of a span's.
  bool IsUpper(const Node* n) const {
    const auto at = reinterpret_cast<std::uintptr_t>(n);
    const auto first = reinterpret_cast<std::uintptr_t>(block_);
    return n == &root || (at >= first && at < first + sizeof(Node) * blockCount_);
  }
  // For a node of IsUpper, a bound on the sphere radius of every patch leaf
  // below it: the largest sphere of a span node below.
  double UpperLeafBound(const Node* n) const;
  // Bounds the sphere radius of every patch leaf of the spans made so far.
  double MadeLeafRadius() const {
    return std::bit_cast<double>(madeLeafRadius_.load(std::memory_order_relaxed));
  }

  // The patch a leaf names: grid patches are numbered row by row (four
  // columns per span along U), the patches of the splits after them, span
  // by span. Null for a number that names no patch, or one of a span not
  // made yet.
  const SurSpace* Patch(std::int32_t id) const;
  // The oriented box of Patch(id) (as its Obb; an invalid one without the
  // patch), for grid patches made on first read and kept for this build: a
  // query reads those of a few patches, a build would make hundreds of
  // thousands, and kept in the patch they would double its record. Safe
  // while queries run on several threads: the thread that claims an entry
  // makes it, one that finds it claimed but not yet made makes its own
  // copy.
  GSurObb3 PatchObb(std::int32_t id) const;

  // Makes every span not made yet.
  void MakeAll() const;
  // The patches of the spans made so far.
  std::int32_t PatchCount() const;
  // Calls f(id, patch) for the patches of the spans made so far: the grid
  // patches by number, then those of the splits span by span.
  template <class F>
  void ForEachPatch(F&& f) const {
    for (std::int32_t id = 0; id < cellCount_; ++id)
      if (const SurSpace* p = Patch(id)) f(id, *p);
    for (std::int32_t sp = 0; sp < spanCount_; ++sp) {
      const std::int32_t n = SplitPatchCount(sp);
      for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t id = cellCount_ + (sp << splitBits_) + k;
        if (const SurSpace* p = Patch(id)) f(id, *p);
      }
    }
  }

  // Leaves whose box comes within tol of box on every axis, keyed by the
  // squared distance between the box centres.
  void CollectBoxHits(DynamicArray<IdT<double>>& out, const Box3<double>& box, double tol) const;
  // Every pair of a patch leaf and a leaf of other whose spheres come within
  // tol, as BBtree::CollectPairs pairs two trees. Returns the count.
  int CollectPairs(DynamicArray<BBpair>& pairs, const Node& other, double tol) const;

  Node root;
  // Bounds the sphere radius of every patch leaf (0 without leaves): the
  // largest sphere of a span node (its box from the control points, or
  // from its patches where those do not bound it).
  double leafRadius = 0;

  // The per-span state, public for the build's helpers in the source.
  struct SpanSlot;
  struct Layout;

 private:
  // Back to a tree without patches, its storage kept.
  void Reset();
  // Made(n) for a span node.
  const Node* MadeSpan(const Node& n) const;
  // The root of span sp, made on the first call.
  const Node& OpenSpan(std::int32_t sp) const;
  // Makes span sp's patches and nodes in its slot; answers its box.
  Box3<double> MakeSpan(std::int32_t sp) const;
  std::int32_t SplitPatchCount(std::int32_t sp) const;
  void CollectBoxHits(const Node& node, DynamicArray<IdT<double>>& out, const Box3<double>& box,
                      double tol) const;
  void CollectPairs(DynamicArray<BBpair>& pairs, const Node& a, const Node& b, double tol) const;
  // Room for a slot per span, the grid patches and an oriented box per grid
  // patch, kept across builds; false without the first two.
  bool ReserveSlots();

  const GSur* surface_ = nullptr;
  // Cells per row (four per span along U), spans along U, spans in all,
  // grid patches in all, and the bits of a split patch's number within its
  // span.
  std::int32_t columns_ = 0;
  std::int32_t spansU_ = 0;
  std::int32_t spanCount_ = 0;
  std::int32_t cellCount_ = 0;
  std::int32_t splitBits_ = 0;
  // How the grid points are taken, and what they are taken from.
  Layout* layout_ = nullptr;

  // The nodes of the tree over the spans, lent to their parents' lists.
  Node* block_ = nullptr;
  std::int32_t blockCount_ = 0;
  SpanSlot* slots_ = nullptr;
  std::int32_t slotCount_ = 0;
  // The grid patches by number, and per patch the stamp of the build that
  // made it (as the oriented boxes').
  SurSpace* cells_ = nullptr;
  std::atomic<std::uint32_t>* cellStamps_ = nullptr;
  std::int32_t cellRoom_ = 0;
  // The kept oriented boxes of the grid patches and, per entry, its stamp:
  // 2 * build made, one less while it is being made, anything else stale
  // (span slots are stamped alike).
  GSurObb3* obbs_ = nullptr;
  std::atomic<std::uint32_t>* obbStamps_ = nullptr;
  std::int32_t obbCount_ = 0;
  // The drafts of the tree over the spans with an UpperLeafBound.
  std::int32_t boundCount_ = 0;
  // MadeLeafRadius's bits.
  mutable std::atomic<std::uint64_t> madeLeafRadius_{0};
  // Counts the builds in this storage, from 1 (stamps start at 0).
  std::uint32_t build_ = 0;
};

// The holder of a surface's patch tree, as SObject but for the tree it drops
// (Set, Clear and its own end), whose storage goes to the next build: a
// tree of a large surface is hundreds of thousands of records that would be
// given back to the system and taken again page by page at every edit.
class SurTreeSlot {
 public:
  SurTreeSlot() = default;
  SurTreeSlot(const SurTreeSlot&) = delete;
  SurTreeSlot& operator=(const SurTreeSlot&) = delete;
  ~SurTreeSlot() { Clear(); }

  SurTree* Get() const { return tree_; }
  void Set(SurTree* t) {
    if (t == tree_) return;
    SurTree* old = tree_;
    tree_ = t;
    SurTree::Drop(old);
  }
  void Clear() { Set(nullptr); }

 private:
  SurTree* tree_ = nullptr;
};

// The patch tree of s, built on the first call and kept until s's next
// Update or Reverse.
const SurTree* GetSurSpace(const GSur& s);
