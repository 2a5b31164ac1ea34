/*
 * Walks one tree, or a pair of trees, from the top down and appends the leaves whose bounding
 * volumes come within reach of a query. A subtree is dropped as soon as its own volume is out of
 * reach, which loses nothing as long as each node's box and sphere enclose those of its children.
 * The walks append to the caller's list without emptying it, so a returned count includes entries
 * that were there before. Hits are candidates by volume, not exact contacts.
 */
#include "geom/BBtree.h"

namespace {

// Each of the bounds compared with the slack; both boxes valid.
template <class T>
bool BoxesOverlap(const Box3<T>& a, const Box3<T>& b, T tol) {
  return a.min.x <= b.max.x + tol && a.max.x >= b.min.x - tol && a.min.y <= b.max.y + tol &&
         a.max.y >= b.min.y - tol && a.min.z <= b.max.z + tol && a.max.z >= b.min.z - tol;
}
template <class T>
bool BoxesOverlap(const Box2<T>& a, const Box2<T>& b, T tol) {
  return a.min.x <= b.max.x + tol && a.max.x >= b.min.x - tol && a.min.y <= b.max.y + tol &&
         a.max.y >= b.min.y - tol;
}

}  // namespace

template <class T, class V, class R, class B, class S>
int BBtree<T, V, R, B, S>::CollectPairs(DynamicArray<BBpair>& pairs, const BBtree& a,
                                        const BBtree& b, T tol) {
  if (a.bubble.radius + b.bubble.radius + tol >= Length(a.bubble.centre - b.bubble.centre)) {
    // A leaf has nothing to open, so the other node is opened whatever the radii: a leaf a of
    // radius 5 against an inner b of radius 3 ends in the last branch.
    if (!a.IsLeaf() && (a.bubble.radius > b.bubble.radius || b.IsLeaf())) {
      for (const BBtree* child : a.children) CollectPairs(pairs, *child, b, tol);
    } else if (a.IsLeaf() && b.IsLeaf()) {
      pairs.Add(BBpair{a.index, b.index});
    } else {
      for (const BBtree* child : b.children) CollectPairs(pairs, a, *child, tol);
    }
  }
  return pairs.GetCount();
}

template <class T, class V, class R, class B, class S>
int BBtree<T, V, R, B, S>::CollectNearSegment(const BBtree& node, DynamicArray<std::int32_t>& out,
                                              const V& p0, const V& p1, T tol) {
  const V& c = node.bubble.centre;
  const V d = p1 - p0;
  const T d2 = Length2(d);
  V q = p0;
  // A piece of zero length has no direction to divide by, so q stays p0. Otherwise q is the
  // centre's foot on the line, held to the piece by clamping s to 0..1.
  if (d2 != 0) {
    T s = Dot(c - p0, d) / d2;
    if (s < 0) s = 0;
    if (s > 1) s = 1;
    q = p0 + d * s;
  }
  if (tol >= Length(c - q) - node.bubble.radius) {
    if (node.IsLeaf())
      out.Add(node.index);
    else
      for (const BBtree* child : node.children) CollectNearSegment(*child, out, p0, p1, tol);
  }
  return out.GetCount();
}

template <class T, class V, class R, class B, class S>
void BBtree<T, V, R, B, S>::CollectNearPoint(const BBtree& node, DynamicArray<IdT<T>>& out,
                                             const V& q, T maxDist) {
  const T d = Length(node.bubble.centre - q);
  // Written negated so that a NaN distance drops the node instead of descending.
  if (!(maxDist >= d - node.bubble.radius)) return;
  if (node.IsLeaf()) {
    out.Add(IdT<T>{node.index, Length2(node.bubble.centre - q)});
    return;
  }
  for (const BBtree* child : node.children) CollectNearPoint(*child, out, q, maxDist);
}

template <class T, class V, class R, class B, class S>
void BBtree<T, V, R, B, S>::CollectNearRay(const BBtree& node, DynamicArray<IdT<T>>& out,
                                           const V& q, T tol) {
  const B& box = node.box;
  // The ray has no end towards +x, so min.x is not tested: a box far to the right still counts.
  if (!(box.max.x >= q.x - tol && box.min.y <= q.y + tol && box.max.y >= q.y - tol)) return;
  if (node.IsLeaf()) {
    // A box from height 2 to 6 and q.y = 3 give the middle 4 and key 1.
    T key = (box.min.y + box.max.y) / 2 - q.y;
    if (key < 0) key = -key;
    out.Add(IdT<T>{node.index, key});
    return;
  }
  for (const BBtree* child : node.children) CollectNearRay(*child, out, q, tol);
}

template <class T, class V, class R, class B, class S>
void BBtree<T, V, R, B, S>::CollectOverlapBox(const BBtree& node, DynamicArray<std::int32_t>& out,
                                              const B& query, T tol) {
  if (!node.box.IsValid() || !query.IsValid() || !BoxesOverlap(node.box, query, tol)) return;
  if (node.IsLeaf()) {
    out.Add(node.index, 16);
    return;
  }
  for (const BBtree* child : node.children) CollectOverlapBox(*child, out, query, tol);
}

template class BBtree<double>;
template class BBtree<double, Vec2<double>, BRay2<double>, Box2<double>, Bubble2<double>>;
