#pragma once
// The core's handle on one host object seen as NURBS: its frame, name, model
// cache, place in the host's object tree and core object. A wrap owns itself;
// everyone else holds weak links on its self master (SSlave<Wrap<double>,
// Cell>), and a wrap is living while such a link is not empty. The scene
// derives the living wraps; slots with a body here are those some wraps never
// need.
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "cell/Cell.h"
#include "geom/CSys.h"

class NObj;
class Nurbs;
class NurbsCache;

template <class T>
class Wrap;

using WrapLink = SSlave<Wrap<double>, Cell>;

template <>
class Wrap<double> : public Cell {
 public:
  // Wrap kinds.
  static constexpr std::int32_t kOtherPoints = 0;
  static constexpr std::int32_t kHostType5126 = 1;
  static constexpr std::int32_t kPolygonCache = 2;
  static constexpr std::int32_t kHostPolygon = 3;
  static constexpr std::int32_t kLineCache = 4;
  static constexpr std::int32_t kHostSpline = 5;
  static constexpr std::int32_t kParametric = 6;
  static constexpr std::int32_t kPlainNurbs = 7;

  Wrap() : master(SelfOwned, this) {}
  ~Wrap() override { master.Release(); }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // Tells the host that the object changed.
  virtual void Touch() {}
  virtual bool GetName(DynamicString<char>& out) const = 0;
  virtual bool IsAlive() const = 0;
  virtual bool HasParent() const { return false; }
  // The object's model cache: the output of an own object, a conversion of a
  // host object's geometry; null when there is nothing.
  virtual NurbsCache* GetNurbsCache() = 0;
  // Installs a new model (ownership passes) with an optional selection and
  // cache parameter; wraps that take no model delete it.
  virtual void SetNurbs(Nurbs* model, Cell* selection, Cell* param, bool undo);
  // The host object's frame in world coordinates.
  virtual CSys<double> GetCSys() const = 0;
  // The same frame with its second and third axes exchanged.
  virtual CSys<double> GetCSysSwapYZ() const = 0;
  virtual void SetCSys(const CSys<double>& frame, bool undo) = 0;
  // Renames the object, appending "_" and a number while the name is taken.
  virtual void SetUniqueName(const char* name) = 0;
  virtual bool GetParentWrap(WrapLink& out) const;
  // Appends links on the direct children's wraps.
  virtual bool GetChildWraps(Container<WrapLink>& out) const;
  // Focus buffers of the object, its parent and its children.
  virtual void MakeFocusBuff() {}
  virtual void ClearBuffers() {}
  // The cache copy taken when the focus buffer was made; null without one.
  virtual NurbsCache* GetFocusCache() { return nullptr; }
  virtual const NObj* GetNObj() const = 0;
  virtual NObj* GetNObjForEdit() = 0;
  // The core object when its class is exactly classId.
  virtual NObj* GetNObjOfClass(std::uint64_t classId) = 0;
  // The core object when its class is classId or derives from it.
  virtual NObj* GetNObjKindOf(std::uint64_t classId) = 0;

  // Whether the object lies in an axis plane, and which (0 to 5, 6 none).
  // Bodies with the core objects.
  bool GetAxisMode(std::int32_t& axis);
  // Live, an own object (kind 6 or 7) whose core object's class is exactly
  // classId.
  bool IsNObjOfClass(std::uint64_t classId);

  // -1 unsupported; see the kinds above.
  std::int32_t kind = -1;

 private:
  SMaster<Cell> master;
};
