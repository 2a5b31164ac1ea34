#pragma once
// Walks over a surface's patch tree for tests: through the span nodes (whose
// patches the walk makes), the patch leaves near a point as the generic
// leaf collection gives them, and a tree with every span made.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/IdT.h"
#include "base/Sort.h"
#include "base/Vec3.h"
#include "surface/GSur.h"
#include "surface/SurTree.h"

namespace treewalk {

// f(node, depth) for n and every node below it, parents first.
template <class F>
void ForEachNode(const SurTree& t, const SurTree::Node& n, F&& f, int depth = 0) {
  f(n, depth);
  t.ForChildren(n, [&](const SurTree::Node& c) { ForEachNode(t, c, f, depth + 1); });
}

// The patch leaves whose sphere comes within maxDist of q, keyed by the
// squared distance from q to the sphere's centre, in ascending key.
inline void NearLeaves(const SurTree& t, const Vec3<double>& q, double maxDist,
                       DynamicArray<IdT<double>>& out) {
  const auto visit = [&](auto&& self, const SurTree::Node& n) -> void {
    if (!(maxDist >= Length(n.bubble.centre - q) - n.bubble.radius)) return;
    if (SurTree::IsPatchLeaf(n)) {
      out.Add(IdT<double>{n.index, Length2(n.bubble.centre - q)});
      return;
    }
    t.ForChildren(n, [&](const SurTree::Node& c) { self(self, c); });
  };
  visit(visit, t.root);
  SortRange(out.GetItems(), 0, out.GetCount() - 1);
}

// The tree of s with every span made.
inline const SurTree* MadeTree(const GSur& s) {
  const SurTree* t = GetSurSpace(s);
  if (t != nullptr) t->MakeAll();
  return t;
}

}  // namespace treewalk
