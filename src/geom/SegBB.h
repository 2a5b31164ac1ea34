#pragma once
// A segment's tree of parameter ranges: the ranges in increasing parameter
// order, each with its end rays, chord sphere and oriented box, and a
// balanced tree of bounding spheres over them. Built on first use
// (Seg3::GetSegBB) and released by every change of the segment's geometry.
// The planar twin runs over Vec2, BRay2, Box2, Bubble2 and SegObb2.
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

template <class T, class V = Vec3<T>, class R = BRay3<T>, class B = Box3<T>, class S = Bubble3<T>,
          class O = SegObb3<T>>
class SegBB {
 public:
  using Range = SegRange<T, V, R, S, O>;
  using Ranges = RecordArray<Range>;
  using Node = BBtree<T, V, R, B, S>;

  SegBB() = default;
  SegBB(const SegBB&) = delete;
  SegBB& operator=(const SegBB&) = delete;

  // The build of a 3D segment's tree, step by step.
  //
  // Cuts the segment into pieces per knot span (one for two control points,
  // else eight) and adds each; a segment collapsed onto one model point gets
  // one point range.
  static void CollectRanges(Ranges& ranges, const Seg3<T>& seg);
  // Appends [t0, t1], halved while its tangent turns by more than 5 degrees
  // in one sense.
  static void AddRange(Ranges& ranges, const Seg3<T>& seg, const R& s, const R& e, T t0, T t1);
  // One range over the whole segment at its first control point.
  static void AddPointRange(Ranges& ranges, const Seg3<T>& seg);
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
  static SMBuff<DynamicArray<Piece>>& PieceScratch();
  // Appends [t0, t1] to list, halved while its tangent turns by more than 5
  // degrees in one sense.
  static void SplitPiece(DynamicArray<Piece>& list, const Seg3<T>& seg, const R& s, const R& e,
                         T t0, T t1);
  // A range per piece, in storage grown once.
  static void AppendRanges(Ranges& ranges, const DynamicArray<Piece>& list);
  // One node of the split; the children take the next two nodes of block.
  static const S& FillNode(Node& node, Node* block, int& used, const Ranges& ranges, int first,
                           int last);
};

template <class T>
using SegBB2 = SegBB<T, Vec2<T>, BRay2<T>, Box2<T>, Bubble2<T>, SegObb2<T>>;

extern template class SegBB<double>;
