#pragma once
// Stand-ins for the scene's event, constraint, UCS and wrap: plain values
// that a test sets, answered as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "base/BRay3.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "element/Constr.h"
#include "element/Event.h"
#include "element/Ucs.h"
#include "element/Wrap.h"
#include "geom/Box2.h"
#include "geom/Box3.h"
#include "geom/CSys.h"
#include "geom/Vpt.h"

class FakeUcs : public Ucs<double> {
 public:
  explicit FakeUcs(const CSys<double>& frame = {}) : frame(frame) {}
  void ToPlane(Vec3<double>& out, const BRay3<double>& ray, std::int32_t) const override {
    out = ray.origin;
  }
  void ToPlane2D(Vec2<double>& out, const BRay3<double>&, std::int32_t) const override {
    out = {0, 0};
  }
  Vec2<std::int32_t> ToPlaneGrid(Vec3<double>& out, const BRay3<double>& ray, std::int32_t,
                                 double) const override {
    out = ray.origin;
    return {0, 0};
  }
  Vec2<std::int32_t> ToPlaneGrid2D(Vec2<double>& out, const BRay3<double>&, std::int32_t,
                                   double) const override {
    out = {0, 0};
    return {0, 0};
  }
  std::int32_t GetViewIndex() const override { return viewIndex; }
  CSys<double> GetCSys() const override { return frame; }

  std::int32_t viewIndex = 0;

  CSys<double> frame;
};

// Bound to a UCS when one is given, else a constraint of no particular kind.
class FakeConstr : public Constr<double> {
 public:
  explicit FakeConstr(Ucs<double>* ucs = nullptr) : ucs(ucs) {}
  Constr* Clone() const override { return new FakeConstr(ucs); }
  bool IsUcs() const override { return ucs != nullptr; }
  Ucs<double>* GetUcs() const override { return ucs; }

  Ucs<double>* ucs;
};

// Answers only the base's defaults apart from the abstract clone.
class PlainConstr : public Constr<double> {
 public:
  Constr* Clone() const override { return new PlainConstr; }
};

// What every fake wrap answers alike from values the test sets: its name,
// liveness, frame and the links on its parent and children. Base is the
// wrap class the fake completes.
template <class Base>
class WrapParts : public Base {
 public:
  using Base::Base;

  bool GetName(DynamicString<char>& out) const override {
    out.Set(name.c_str());
    return true;
  }
  bool GetNameString(std::string& out) const override {
    out = name;
    return true;
  }
  bool IsAlive() const override { return alive; }
  bool IsHidden() const override { return !alive; }
  bool HasParent() const override { return parent.Get() != nullptr; }
  CSys<double> GetCSys() const override { return frame; }
  CSys<double> GetCSysSwapYZ() const override {
    return CSys<double>(frame.xAxis, frame.zAxis, frame.yAxis, frame.origin);
  }
  void SetCSys(const CSys<double>& f, bool) override { frame = f; }
  void SetCSysSwapYZ(const CSys<double>& f, bool) override {
    frame = CSys<double>(f.xAxis, f.zAxis, f.yAxis, f.origin);
  }
  void SetUniqueName(const char* text) override { name = text != nullptr ? text : ""; }
  void Select() override {}
  void AddToSelection() override {}
  void RemoveFromSelection() override {}
  bool GetParentWrap(WrapLink& out) const override {
    out = parent;
    return parent.Get() != nullptr;
  }
  // True when the list ends non-empty, as the host wrap answers.
  bool GetChildWraps(Container<WrapLink>& out) const override {
    for (const WrapLink& child : children)
      if (!out.Append(new WrapLink(child))) return false;
    return out.GetCount() > 0;
  }
  void RunHostCommand() override {}

  // Links each way between a parent and a child.
  static void Adopt(WrapParts& parentWrap, WrapParts& child) {
    child.parent = WrapLink(*parentWrap.GetMaster());
    parentWrap.children.push_back(WrapLink(*child.GetMaster()));
  }

  CSys<double> frame;
  std::string name;
  bool alive = true;
  WrapLink parent;
  std::vector<WrapLink> children;
};

// A wrap of settable parts: name, kind, frame, cache, focus cache and links
// on its parent and children. Core objects are the objects tests' business
// (support/FakeScene.h); here the wrap has none.
class FakeWrap : public WrapParts<Wrap<double>> {
 public:
  explicit FakeWrap(const CSys<double>& f = {}) { frame = f; }

  void Touch() override { ++touches; }
  bool GetWorldBox(Box3<double>&) override { return false; }
  bool HasFocusBuff() const override { return false; }
  bool HasNurbsFocusBuff() const override { return false; }
  bool HasFocusNurbs() const override { return false; }
  bool HasSnapBuff() const override { return false; }
  bool HasSnapNurbs() const override { return false; }
  NurbsCache* GetNurbsCache() override { return cache; }
  void MakeFocusBuff() override { ++focusMade; }
  void ClearBuffers() override { ++focusCleared; }
  NurbsCache* GetFocusCache() override { return focusCache; }
  const NObj* GetNObj() const override { return nullptr; }
  NObj* GetNObjForEdit() override { return nullptr; }
  NObj* GetNObjOfClass(std::uint64_t) override { return nullptr; }
  NObj* GetNObjOfClassForEdit(std::uint64_t) override { return nullptr; }
  NObj* GetNObjKindOf(std::uint64_t) override { return nullptr; }
  const CSys<double>* GetFocusCSys() const override { return &frame; }
  NurbsLink& GetWorldNurbs(NurbsLink& link) override {
    link = NurbsLink();
    return link;
  }
  Nurbs* ConvertNurbs(const CSys<double>*) override { return nullptr; }
  bool MakeChild(Wrap&) override { return false; }
  bool MakeTopLevel() override { return false; }
  std::int32_t GetNurbsChangeCount() override { return 0; }
  std::int32_t GetSelectionChangeCount() override { return 0; }

  NurbsCache* cache = nullptr;       // not owned
  NurbsCache* focusCache = nullptr;  // not owned
  int touches = 0;
  int focusMade = 0;
  int focusCleared = 0;
};

// Answers the values a test sets; the radii, grid and region questions
// answer fixed values (grid step 0, every test true).
class FakeEvent : public Event<double> {
 public:
  double SnapRadius() const override { return 0; }
  double SelectRadius() const override { return 0; }
  double GridStep(const CSys<double>&) const override { return 0; }
  void SnapToGrid(double&, const CSys<double>&) const override {}
  bool HasViewport() const override { return viewport != nullptr; }
  // Same view: the event's own viewport.
  bool IsSameView(const Vpt<double>& vpt) const override {
    return viewport != nullptr && viewport == &vpt;
  }
  bool IsShift() const override { return qualifiers == 1; }
  bool IsCtrl() const override { return qualifiers == 2; }
  bool TestBubble(const Bubble3<double>&, const Box3<double>&, double) const override {
    return true;
  }
  bool TestBox(const Box3<double>&, double) const override { return true; }
  bool TestBox2(const Box2<double>&, double) const override { return true; }
  std::int32_t Reserved() const override { return 0; }
  Vpt<double>* GetViewport() const override { return viewport; }
  Vec3<double> GetEyePos() const override { return eye; }
  BRay3<double> GetCameraRay() const override { return {eye, {0, 0, -1}}; }
  CSys<double> GetViewFrame() const override {
    return viewport != nullptr ? viewport->GetViewPlane() : CSys<double>();
  }
  double GetPixelSize() const override {
    return viewport != nullptr ? viewport->GetPixelSize() : 0.0;
  }
  double GetPixelTolerance() const override { return GetPixelSize() * 0.01; }
  Vec2<std::int32_t> GetScreenPos() const override { return {0, 0}; }
  BRay3<double> GetPickRay() const override { return ray; }
  Vec2<double> GetPlanePos() const override { return planePos; }
  Box2<double> GetRegionRect() const override { return {}; }
  const DynamicArray<Vec2<double>>& GetLassoPoints() const override { return lasso; }
  Box3<double> GetRegionBox() const override { return {}; }
  Vec2<double> GetPressPos() const override { return {0, 0}; }
  BRay3<double> GetPressRay() const override { return ray; }

  Vpt<double>* viewport = nullptr;
  Vec3<double> eye{0, 0, 100};
  BRay3<double> ray{{0, 0, 0}, {0, 0, -1}};
  Vec2<double> planePos{0, 0};
  DynamicArray<Vec2<double>> lasso;
};
