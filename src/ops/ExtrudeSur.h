#pragma once
// Prisms from flat faces: the rule says where a base point starts and ends
// along the face normal; Extrude makes the top, the side walls and, when
// asked, the base, and hands them to the output list.
#include "base/Container.h"
#include "base/Vec3.h"
#include "geom/NewPntCnt.h"

class Element;
class Nurbs;

class ExtrudeSur {
 public:
  ExtrudeSur() = default;
  ExtrudeSur(const ExtrudeSur&) = delete;
  ExtrudeSur& operator=(const ExtrudeSur&) = delete;
  virtual ~ExtrudeSur() = default;

  virtual Vec3<double> StartPoint(const Vec3<double>& normal, const Vec3<double>& p) const = 0;
  virtual Vec3<double> EndPoint(const Vec3<double>& normal, const Vec3<double>& p) const = 0;
  virtual double StartOffset() const = 0;
  virtual double Depth() const = 0;

  // Appends the top (reversed for a negative depth) and one ruled wall per
  // edge, then, with keepBase, the base (reversed for a positive depth).
  // Nothing for a surface that is not a flat face.
  void Extrude(Nurbs* model, NewPntCnt& counter, bool keepBase);

  Container<Element> out;
  // The face to extrude; any other element kind gives nothing.
  const Element* surface = nullptr;
};

// The base stays where it is; the top lies depth along the normal.
class ConstExtrudeSur : public ExtrudeSur {
 public:
  explicit ConstExtrudeSur(double d) : depth(d) {}
  Vec3<double> StartPoint(const Vec3<double>&, const Vec3<double>& p) const override { return p; }
  Vec3<double> EndPoint(const Vec3<double>& n, const Vec3<double>& p) const override {
    return p + depth * n;
  }
  double StartOffset() const override { return 0; }
  double Depth() const override { return depth; }

  double depth;
};
