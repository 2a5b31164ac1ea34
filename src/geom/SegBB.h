#pragma once
// A segment's tree of parameter ranges: the ranges in increasing parameter
// order, each with its end rays, chord sphere and oriented box (made when
// the range is first read), and a balanced tree of bounding spheres over
// them. Built on first use (Seg3::GetSegBB) and released by every change of
// the segment's geometry.
// The planar twin (SegBB2, Seg2::GetSegBB) runs over Vec2, BRay2, Box2,
// Bubble2 and SegObb2.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SMBuff.h"
#include "geom/BBtree.h"
#include "geom/BRay2.h"
#include "geom/Box2.h"
#include "geom/Bubble2.h"
#include "geom/RecordArray.h"
#include "geom/SegObb2.h"
#include "geom/SegObb3.h"
#include "geom/SegRange.h"

template <class T>
class Seg3;
template <class T>
class Seg2;
template <class T>
struct PntVec;
template <class T>
struct PntVec2;

// What the tree and the searches on it take from the dimension: the segment
// and evaluation types, the unit tangent and the merge of two bounding
// spheres (circles).
template <class V>
struct SegSpace;

template <class T>
struct SegSpace<Vec3<T>> {
  using Seg = Seg3<T>;
  using PV = PntVec<T>;
  static constexpr int kDim = 3;
  static Vec3<T> Dir(const Vec3<T>& d) { return Unit(d); }
  static void MarkSphere(Bubble3<T>& b) { b.kind = 6; }
  static void Enclose(Bubble3<T>& a, const Bubble3<T>& b) { Bubble3<T>::Enclose(a, b); }
};

template <class T>
struct SegSpace<Vec2<T>> {
  using Seg = Seg2<T>;
  using PV = PntVec2<T>;
  static constexpr int kDim = 2;
  // Zero when at most 1e-10 long.
  static Vec2<T> Dir(const Vec2<T>& d) {
    const T l = Length(d);
    return l > T(1e-10) ? d / l : Vec2<T>{0, 0};
  }
  // A circle has no kind.
  static void MarkSphere(Bubble2<T>&) {}
  // The smallest circle around both; centres closer than 1e-10 keep a's.
  static void Enclose(Bubble2<T>& a, const Bubble2<T>& b);
};

template <class T, class V = Vec3<T>, class R = BRay3<T>, class B = Box3<T>, class S = Bubble3<T>,
          class O = SegObb3<T>>
class SegBB {
 public:
  using Range = SegRange<T, V, R, S, O>;
  using Ranges = SegRanges<Range>;
  using Node = BBtree<T, V, R, B, S>;
  using Space = SegSpace<V>;
  using Seg = typename Space::Seg;

  SegBB() = default;
  SegBB(const SegBB&) = delete;
  SegBB& operator=(const SegBB&) = delete;
  ~SegBB() {
    root.children.Clear();
    delete[] nodeBlock;
  }

  // The whole tree of seg, never empty: a segment without a span of
  // positive length is answered as its first point. A released tree given
  // as reuse is built again in its own storage (ranges and nodes), which
  // spares the heap and fresh pages; the result is then reuse.
  static SegBB* Build(const Seg& seg, SegBB* reuse = nullptr);

  // The build, step by step.
  //
  // Cuts the segment into pieces per knot span (one for two control points,
  // else eight) and adds each; a segment collapsed onto one model point gets
  // one point range.
  static void CollectRanges(Ranges& ranges, const Seg& seg);
  // Appends [t0, t1], halved while its tangent turns by more than 5 degrees
  // in one sense.
  static void AddRange(Ranges& ranges, const Seg& seg, const R& s, const R& e, T t0, T t1);
  // One range over the whole segment at its first control point.
  static void AddPointRange(Ranges& ranges, const Seg& seg);
  // Balanced split of the ranges first ... last by index; returns the
  // node's sphere. The nodes below `node` come in one block that node owns.
  static const S& BuildNode(Node& node, const Ranges& ranges, int first, int last);

  Ranges ranges;
  Node root;

 private:
  // A piece's parameters and end rays, before its range is made.
  struct Piece {
    T t0, t1;
    R s, e;
  };
  // Where the pieces go: the ranges while they have records to fill in
  // place, else the list.
  struct Sink {
    Ranges& ranges;
    DynamicArray<Piece>& list;
    void Add(T t0, T t1, const R& s, const R& e);
  };
  static SMBuff<DynamicArray<Piece>>& PieceScratch();
  // The root over all ranges, its nodes in block (grown, never shrunk).
  void BuildRoot();
  // Appends [t0, t1] to out, halved while its tangent turns by more than 5
  // degrees in one sense.
  static void SplitPiece(Sink& out, const Seg& seg, const R& s, const R& e, T t0, T t1);
  // The same with the unit tangents us and ue of s and e already at hand,
  // and the knot span the piece lies in (-1: not known).
  static void SplitUnits(Sink& out, const Seg& seg, const R& s, const R& e, const V& us,
                         const V& ue, T t0, T t1, int span);
  // A range per piece, in storage grown once.
  static void AppendRanges(Ranges& ranges, const DynamicArray<Piece>& list);
  // Sets every member of r for [t0, t1] between the rays s and e, its box
  // left for later.
  static void FillRange(Range& r, T t0, T t1, const R& s, const R& e);
  // One node of the split; the children take the next two nodes of block.
  static const S& FillNode(Node& node, Node* block, int& used, const Ranges& ranges, int first,
                           int last);
  // The spheres and boxes of the tree FillNode linked, for as many ranges.
  void Refit();
  // One node's sphere and box from its range or its two fitted children.
  void RefitNode(Node& node) const;
  // node's box around its sphere.
  static void BoxSphere(Node& node);

  // The nodes below root, owned here so that a rebuild keeps them.
  Node* nodeBlock = nullptr;
  std::int32_t nodeBlockSize = 0;
  // The last index of the ranges the links below root were made for; -2
  // while they are to be made.
  std::int32_t linkedLast = -2;
};

template <class T>
using SegBB2 = SegBB<T, Vec2<T>, BRay2<T>, Box2<T>, Bubble2<T>, SegObb2<T>>;

extern template class SegBB<double>;
extern template class SegBB<double, Vec2<double>, BRay2<double>, Box2<double>, Bubble2<double>,
                            SegObb2<double>>;
extern template struct SegSpace<Vec2<double>>;
