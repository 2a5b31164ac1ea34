#pragma once
// The patch tree of a freeform surface: a flat array of patches and a
// bounding-volume tree whose leaves name patches of that array. Grid cells
// (four per knot span and direction) are split until no boundary edge of a
// leaf turns by more than 5 degrees at its parametric midpoint. The queries
// build it on first use (GetSurSpace); the surface drops it whenever its grid
// or knots change (Update, Reverse). A surface without a knot span in either
// direction gets a tree without patches: a root without children and with
// an invalid box, which every walk passes over.
#include <atomic>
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

  // One node while the tree is built: its leaf patch (-1 for an inner
  // node), the patch it splits (-1 above the grid and for a leaf) and its
  // children, consecutive records from first on, all later than it. The
  // nodes and their boxes are made from these at the end, in one block.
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
  // The edge midpoints of a grid patch that splits, as the grid took them.
  struct GridMids {
    std::int32_t cell;
    EdgeMids mids;
  };

  // The tree of s, built from its current geometry, in the storage of the
  // last dropped tree when there is one.
  static SurTree* Build(const GSur& s);
  // Keeps t's storage for the next build (one tree for the whole process,
  // the one dropped last; the one kept before is deleted). Null is ignored.
  static void Drop(SurTree* t);
  // The grid patches, four per span and direction; columns run along U.
  // splits gets each grid patch's first split (1 across U, 2 across V, 3
  // both, 0 none; row-major as the patches): the edge midpoints it takes
  // are shared with the neighbouring patches, and kept (gridMids_, by cell)
  // for the patches that split.
  static void BuildGrid(SurTree& tree, const GSur& s, std::int32_t& columns, std::int32_t& rows,
                        DynamicArray<std::uint8_t>& splits);
  // The subtree of draft at over the cells [cells.min.x, cells.max.x] x
  // [cells.min.y, cells.max.y]; splits as BuildGrid gives them.
  static void BuildNode(Drafts& drafts, std::int32_t at, SurTree& tree, std::int32_t columns,
                        const Box2<int>& cells, const GSur& s, const std::uint8_t* splits);
  // Splits patch a (depth levels below its grid patch) below draft at until
  // every edge keeps within the turn. Splitting stops at a corner or edge
  // midpoint that is not finite, across a width below kPatchParamFloor, and
  // at kPatchMaxDepth. decided, when not negative, is the patch's first
  // split as BuildGrid gives it, already measured. mids holds the edge
  // midpoints already taken and gets all four when the patch is measured:
  // children share those of the edges between them.
  static void Subdivide(Drafts& drafts, std::int32_t at, SurTree& tree, std::int32_t a,
                        const GSur& s, EdgeMids& mids, int depth = 0, int decided = -1);
  // Makes the root and the nodes below it from the drafts (draft 0 is the
  // root), the boxes from the patches up; the nodes below come in one block
  // that the tree owns and keeps for its next build. Answers the largest
  // sphere radius of a leaf.
  static double MakeNodes(SurTree& tree, const Drafts& drafts);
  // Leaves whose box comes within tol of box on every axis, keyed by the
  // squared distance between the box centres.
  static void CollectBoxHits(const Node& node, DynamicArray<IdT<double>>& out,
                             const Box3<double>& box, double tol);

  // The oriented box of patches[i] (as its Obb), made on first read and kept
  // for this build: a query reads those of a few patches, a build would make
  // hundreds of thousands, and kept in the patch they would double its
  // record. Safe while queries run on several threads: the thread that
  // claims an entry makes it, one that finds it claimed but not yet made
  // makes its own copy.
  GSurObb3 PatchObb(std::int32_t i) const;

  // Every patch made: the grid first, then the children of every split.
  DynamicArray<SurSpace> patches;
  Node root;
  // The largest sphere radius of a leaf (0 without leaves).
  double leafRadius = 0;

 private:
  // Back to a tree without patches, its storage kept.
  void Reset();

  // The edge midpoints of the grid patches that split, by cell, kept for
  // the next build.
  DynamicArray<GridMids> gridMids_;

  // Room for an oriented box per patch, kept across builds; raw storage,
  // written only where a query claims an entry.
  void ReserveObbs();

  // The nodes below the root, lent to their parents' child lists.
  Node* block_ = nullptr;
  std::int32_t blockCount_ = 0;
  // The kept oriented boxes and, per entry, its stamp: 2 * build made, one
  // less while it is being made, anything else stale.
  GSurObb3* obbs_ = nullptr;
  std::atomic<std::uint32_t>* obbStamps_ = nullptr;
  std::int32_t obbCount_ = 0;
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
