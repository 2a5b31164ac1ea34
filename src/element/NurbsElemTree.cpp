// The model's element tree: a box tree over the elements, halving each
// range along its longest axis.
#include "base/SMBuff.h"
#include "base/Sort.h"
#include "element/Nurbs.h"

namespace {

// Unions two boxes where either may be invalid: an invalid other changes nothing, and an invalid
// box is replaced instead of being extended from meaningless corners.
void Widen(Box3<double>& box, const Box3<double>& other) {
  if (!other.IsValid()) return;
  if (!box.IsValid()) {
    box = other;
    return;
  }
  box.Add(other.min);
  box.Add(other.max);
}

void SetSphere(BBtree<double>& node) {
  if (node.box.IsValid()) {
    node.bubble.SetFromBox(node.box, 6);
    return;
  }
  node.bubble = Bubble3<double>();
  node.bubble.kind = 6;
}

const Box3<double>* BoxOf(const Container<Element>& elements, std::int32_t i) {
  return i >= 0 && i < elements.GetCount() && elements[i] != nullptr ? &elements[i]->box : nullptr;
}

}  // namespace

// Builds the subtree over ids[first] to ids[first + count - 1] and returns its box. A leaf's index
// is an element index, while an inner node has -1. Sorting stays inside the given range, so the
// two halves never disturb each other.
Box3<double> BuildElemTreeNode(BBtree<double>& node, const Container<Element>& elements,
                               IdT<double>* ids, std::int32_t first, std::int32_t count) {
  node.box.Invalidate();
  if (count <= 1) {
    node.index = count == 1 ? ids[first].id : -1;
    if (const Box3<double>* box = count == 1 ? BoxOf(elements, ids[first].id) : nullptr)
      node.box = *box;
    SetSphere(node);
    return node.box;
  }
  Box3<double> range;
  for (std::int32_t i = first; i < first + count; ++i)
    if (const Box3<double>* box = BoxOf(elements, ids[i].id)) Widen(range, *box);
  int axis = 0;
  if (range.IsValid()) {
    const Vec3<double> size = range.max - range.min;
    if (size.y > size.x) axis = 1;
    // Compares z with the larger of x and y; ties keep the earlier axis, so a size of (2, 5, 5)
    // splits along y.
    if (size.z > (axis == 0 ? size.x : size.y)) axis = 2;
  }
  for (std::int32_t i = first; i < first + count; ++i) {
    const Box3<double>* box = BoxOf(elements, ids[i].id);
    // The sort key is the box centre on the chosen axis. An element without a valid box sorts as
    // 0, so it still gets a leaf.
    ids[i].value = box != nullptr && box->IsValid() ? (box->min[axis] + box->max[axis]) / 2 : 0;
  }
  SortRange(ids, first, first + count - 1);
  // Five elements split into 2 and 3; from two upwards both halves are non-empty, which ends the
  // recursion.
  const std::int32_t low = count / 2;
  auto* kids = new BBtree<double>[2];
  node.children.Lend(kids, 2, kids);
  node.index = -1;
  Widen(node.box, BuildElemTreeNode(kids[0], elements, ids, first, low));
  Widen(node.box, BuildElemTreeNode(kids[1], elements, ids, first + low, count - low));
  SetSphere(node);
  return node.box;
}

// Builds the tree on first use and returns the stored one afterwards. Null means there are no
// elements to hold or the index list could not grow; nothing is stored then, so a later call tries
// again.
BBtree<double>* Nurbs::BuildElemTree() {
  if (elementTree.Get() == nullptr && elements.GetCount() > 0) {
    static thread_local ThreadLocal<SMBuff<DynamicArray<IdT<double>>>> scratch;
    SSlave<SMBuff<DynamicArray<IdT<double>>>> hold = scratch->Take();
    DynamicArray<IdT<double>>& ids = hold->buffer;
    for (std::int32_t i = 0; i < elements.GetCount(); ++i)
      if (elements[i] != nullptr && !ids.Add(IdT<double>{i, 0})) return nullptr;
    if (ids.GetCount() == 0) return nullptr;
    auto* root = new BBtree<double>;
    elementTree.Set(root);
    BuildElemTreeNode(*root, elements, ids.begin(), 0, ids.GetCount());
  }
  return elementTree.Get();
}
