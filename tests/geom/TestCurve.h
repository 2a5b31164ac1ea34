/*
 * Evaluates a clamped B-spline behind the segment interface, so that search code can run on a real
 * curve. The constructor keeps the control points in three forms: vectors for lookup, coordinate
 * triples for the de Boor routines, and references handed out by address. Point, derivative and
 * unit tangent queries pass through PointAt, which counts them, so a test can read how many
 * evaluations were spent.
 */
#pragma once
// A curved stand-in segment for the search tests: any clamped B-spline,
// evaluated by the de Boor reference, answering the interface through a line
// for everything the searches do not read.
#include <cmath>
#include <vector>

#include "geom/DeBoorRef.h"
#include "geom/LSeg3.h"

class TestCurve : public LSeg3<double> {
 public:
  using V3 = Vec3<double>;

  TestCurve(int p, std::vector<double> knotValues, std::vector<V3> points) : pts(points) {
    for (double k : knotValues) knots.Add(k);
    knots.degree = p;
    for (const V3& v : points) ref.push_back({v.x, v.y, v.z});
    for (const V3& v : points) refs.emplace_back(v.x, v.y, v.z);
  }
  // A cubic Bezier.
  explicit TestCurve(std::vector<V3> points)
      : TestCurve(3, {0, 0, 0, 0, 1, 1, 1, 1}, std::move(points)) {}

  bool IsLine() const override { return false; }
  int GetPointCount() const override { return static_cast<int>(pts.size()); }
  const BKnot<double>* GetKnots() const override { return &knots; }
  int GetDegree() const override { return knots.degree; }
  double StartParam() const override { return knots.StartParam(); }
  double EndParam() const override { return knots.EndParam(); }
  double MidParam() const override { return (StartParam() + EndParam()) * 0.5; }
  // The qualified call runs the Seg3 version directly, without virtual dispatch, as do the two
  // foot searches below.
  int GrevilleIntervalCount() const override { return Seg3<double>::GrevilleIntervalCount(); }
  bool TangentsFrom(FootList& list, const V3& p, int view) const override {
    return Seg3<double>::TangentsFrom(list, p, view);
  }
  bool PerpendicularsFrom(FootList& list, const V3& p, int view) const override {
    return Seg3<double>::PerpendicularsFrom(list, p, view);
  }

  V3* PointAt(V3& out, double t) const override {
    ++evaluations;
    deboor::Pt p = deboor::Point(Knots(), ref, knots.degree, t);
    out = {p[0], p[1], p[2]};
    return &out;
  }
  // Adds one to evaluations, like PointDerivAt, through the single PointAt call made there.
  void PointTangentAt(PntVec<double>& out, double t) const override {
    PointDerivAt(out, t);
    out.v = Unit(out.v);
  }
  void PointDerivAt(PntVec<double>& out, double t) const override {
    PointAt(out.p, t);
    deboor::Pt d = deboor::Deriv(Knots(), ref, knots.degree, t);
    out.v = V3{d[0], d[1], d[2]};
  }
  // An index outside the control points leaves out as it was, whereas GetPoint answers null for
  // it.
  void GetControlPoint(V3& out, int i) const override {
    if (i >= 0 && i < GetPointCount()) out = pts[i];
  }
  const PRef<double>* GetPoint(int i) const override {
    return i >= 0 && i < GetPointCount() ? &refs[i] : nullptr;
  }
  // Measures from the first control point, and a distance of exactly tol still counts as
  // degenerate. With no points the loop never runs and the answer is true.
  bool IsDegenerate(double tol) const override {
    for (const V3& p : pts)
      if (::Length(p - pts[0]) > tol) return false;
    return true;
  }

  mutable int evaluations = 0;

 private:
  std::vector<double> Knots() const { return {knots.begin(), knots.end()}; }

  BKnot<double> knots;
  std::vector<V3> pts;
  std::vector<deboor::Pt> ref;

 public:
  // The control points as references (free unless a test numbers them).
  std::vector<PntPos<double>> refs;
};
