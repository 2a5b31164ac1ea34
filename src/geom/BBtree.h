#pragma once
// Bounding-volume tree: every node carries a box and a bounding sphere (a
// circle in 2D), and a leaf names one item by its number. The same node type
// holds a model's element tree, a surface's patch tree and a segment's tree
// of parameter ranges. The 2D twin runs over Vec2, Box2 and Bubble2.
//
// The walks prune on the spheres (the ray walk on the boxes); every test
// includes equality, and children are visited in stored order.
#include <cstdint>

#include "base/BRay3.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/IdT.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/BRay2.h"
#include "geom/Box2.h"
#include "geom/Box3.h"
#include "geom/Bubble2.h"
#include "geom/Bubble3.h"
#include "geom/IndexIter.h"

// The children of a tree node: nodes appended one by one, which the list
// owns, or consecutive nodes of one block that a tree built in one go keeps
// (the root's list owns the block and deletes it with the tree).
template <class N>
class BBkids {
 public:
  BBkids() = default;
  BBkids(const BBkids&) = delete;
  BBkids& operator=(const BBkids&) = delete;
  ~BBkids() { Clear(); }

  // Appends a node the list then owns; false for a list lent from a block.
  bool Append(N* child) { return Add(child, 0); }
  bool Add(N* child, std::int32_t step) { return lent == nullptr && owned.Add(child, step); }
  // The children are first[0 .. count - 1]; block, when given, came from
  // new N[] and is deleted with this list.
  void Lend(N* first, std::int32_t count, N* block) {
    Clear();
    lent = first;
    lentCount = count;
    ownBlock = block;
  }
  void Clear() {
    owned.Clear();
    delete[] ownBlock;
    ownBlock = nullptr;
    lent = nullptr;
    lentCount = 0;
  }

  std::int32_t GetCount() const { return lent != nullptr ? lentCount : owned.GetCount(); }
  N* operator[](std::int32_t i) const { return lent != nullptr ? lent + i : owned[i]; }

  using Iter = IndexIter<BBkids>;
  Iter begin() const { return {this, 0}; }
  Iter end() const { return {this, GetCount()}; }

 private:
  Container<N> owned;
  N* lent = nullptr;
  std::int32_t lentCount = 0;
  N* ownBlock = nullptr;
};

// Two leaves that came close, one of each tree.
struct BBpair {
  std::int32_t first;
  std::int32_t second;
};

template <class T, class V = Vec3<T>, class R = BRay3<T>, class B = Box3<T>, class S = Bubble3<T>>
class BBtree {
 public:
  BBtree() = default;
  BBtree(const BBtree&) = delete;
  BBtree& operator=(const BBtree&) = delete;
  // The children go with their node, so deleting the root frees the tree.
  virtual ~BBtree() { index = -1; }

  bool IsLeaf() const { return children.GetCount() == 0; }

  // Every pair of leaves (one from a, one from b) whose spheres come within
  // tol; the larger sphere is opened first, on equal radii b's. Returns the
  // count of pairs.
  static int CollectPairs(DynamicArray<BBpair>& pairs, const BBtree& a, const BBtree& b, T tol);
  // Leaves whose sphere comes within tol of the straight piece p0-p1.
  static int CollectNearSegment(const BBtree& node, DynamicArray<std::int32_t>& out, const V& p0,
                                const V& p1, T tol);
  // Leaves whose sphere comes within maxDist of q, keyed by the squared
  // distance from q to the sphere's centre.
  static void CollectNearPoint(const BBtree& node, DynamicArray<IdT<T>>& out, const V& q,
                               T maxDist);
  // 2D: leaves whose box touches the ray from q towards +x (within tol),
  // keyed by the distance of the box's middle height from q.
  static void CollectNearRay(const BBtree& node, DynamicArray<IdT<T>>& out, const V& q, T tol);
  // Leaves whose box overlaps the query box, every bound widened by tol;
  // the list grows by 16 entries at a time. Invalid boxes meet nothing.
  static void CollectOverlapBox(const BBtree& node, DynamicArray<std::int32_t>& out, const B& query,
                                T tol);

  // Item of a leaf; -1 in inner nodes.
  std::int32_t index = -1;
  B box;
  S bubble;
  BBkids<BBtree> children;
};

template <class T>
using BBtree2 = BBtree<T, Vec2<T>, BRay2<T>, Box2<T>, Bubble2<T>>;

extern template class BBtree<double>;
extern template class BBtree<double, Vec2<double>, BRay2<double>, Box2<double>, Bubble2<double>>;
