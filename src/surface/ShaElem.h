#pragma once
// The per-element work records of the operations that treat boundary edges
// shared by two surfaces (divide, minimise, freeze, edge offset): one
// record per processed element, with one shared-edge link per boundary edge,
// and the operation's list of shared-edge records that the links index.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "element/Element.h"

template <class T>
class Vpt;

// The link of one boundary edge: the index of its shared-edge record (-1
// none) and 1 when the edge was linked against the element's winding, 0 when
// along it (-1 until linked).
struct FwdEdgI {
  std::int32_t edgeI;
  std::int32_t reversed;
};

// One shared edge of an operation; the kinds carry what they share.
template <class T>
class ShaEdg {
 public:
  ShaEdg() = default;
  ShaEdg(const ShaEdg&) = delete;
  ShaEdg& operator=(const ShaEdg&) = delete;
  virtual ~ShaEdg() = default;
  virtual void Unused() {}
};

template <class T>
class ShaElem {
 public:
  // One unlinked entry per boundary edge of element, loops in order. The
  // shared-edge list stays the operation's.
  ShaElem(const Element& element, Container<ShaEdg<T>>* shared) : sharedEdges(shared) {
    std::int64_t n = 0;
    for (std::int32_t l = 0; l < element.LoopCount(); ++l)
      n += element.EdgeCount(l) > 0 ? element.EdgeCount(l) : 0;
    if (n <= INT32_MAX && edgeLinks.SetCount(static_cast<std::int32_t>(n)))
      for (FwdEdgI& f : edgeLinks) f = FwdEdgI{-1, -1};
  }
  ShaElem(const ShaElem&) = delete;
  ShaElem& operator=(const ShaElem&) = delete;
  virtual ~ShaElem() = default;

  virtual bool IsFlat() const { return false; }
  virtual bool IsGrid() const { return false; }
  virtual void Draw(Vpt<T>&) const {}

  Container<ShaEdg<T>>* sharedEdges;
  DynamicArray<FwdEdgI> edgeLinks;
};

// A work record made from a source element.
template <class T>
class SrcShaElem : public ShaElem<T> {
 public:
  using ShaElem<T>::ShaElem;
};
