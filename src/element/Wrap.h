#pragma once
// The core's handle on one host object seen as NURBS: its frame, name, model
// cache, place in the host's object tree and core object. A wrap owns itself;
// everyone else holds weak links on its self master (SSlave<Wrap<double>,
// Cell>), and a wrap is living while such a link is not empty. The scene
// derives the living wraps; slots with a body here are those some wraps never
// need.
//
// Every wrap constructed takes the next serial of one process-wide counter
// (the first wrap 0); serials are never reused, so a serial names one wrap
// for the life of the process. Wraps live on the host's calling thread.
#include <atomic>
#include <cstdint>
#include <string>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/SSlave.h"
#include "cell/Cell.h"
#include "geom/CSys.h"

class BScene;
class NObj;
class Nurbs;
class NurbsCache;
class Wraps;
struct PointMoves;
template <class T>
class Box3;

template <class T>
class Wrap;

using WrapLink = SSlave<Wrap<double>, Cell>;
using NurbsLink = SSlave<Nurbs, Cell>;

// The source of wrap serials: the next wrap constructed takes this value.
// Relaxed: only distinctness matters.
inline std::atomic<std::int32_t> wrapSerialCounter{0};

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
  // The selected-list link goes before the self master.
  ~Wrap() override {
    selectionList.Release();
    master.Release();
  }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // Tells the host that the object changed.
  virtual void Touch() {}
  virtual bool GetName(DynamicString<char>& out) const = 0;
  virtual bool GetNameString(std::string& out) const = 0;
  // The object's bounds in world coordinates; false when it has none.
  virtual bool GetWorldBox(Box3<double>& box) = 0;
  virtual bool IsAlive() const = 0;
  // Hidden objects take no part in snapping; a dead wrap is hidden.
  virtual bool IsHidden() const = 0;
  virtual bool HasParent() const { return false; }
  virtual bool HasFocusBuff() const = 0;
  // The focus buffer is the kind that keeps a model copy.
  virtual bool HasNurbsFocusBuff() const = 0;
  // That buffer holds a model.
  virtual bool HasFocusNurbs() const = 0;
  virtual bool HasSnapBuff() const = 0;
  // The snap buffer holds its world model.
  virtual bool HasSnapNurbs() const = 0;
  // The object's model cache: the output of an own object, a conversion of a
  // host object's geometry; null when there is nothing.
  virtual NurbsCache* GetNurbsCache() = 0;
  // Installs a new model with an optional selection and cache parameter;
  // ownership of the model and the parameter passes (the selection stays the
  // caller's); wraps that take no model delete both.
  virtual void SetNurbs(Nurbs* model, Cell* selection, Cell* param, bool undo);
  // Rebuilds the object's parametric items of a kind from its geometry.
  virtual void RebuildParamItems(Cell* param, std::int32_t kind);
  // Moves points of the object's model.
  virtual void SetPoints(const PointMoves& moves);
  // Gives the object back the model its focus buffer took (SetNurbs of a
  // copy); host objects whose conversion reorders their data take back
  // their own layout, so that the focus model's indices name their points
  // again. Nothing without a focus model.
  virtual void RestoreFocusNurbs(bool undo);
  virtual void SetIntParameter(std::int32_t id, std::int32_t value);
  // The host object's frame in world coordinates.
  virtual CSys<double> GetCSys() const = 0;
  // The same frame with its second and third axes exchanged.
  virtual CSys<double> GetCSysSwapYZ() const = 0;
  virtual void SetCSys(const CSys<double>& frame, bool undo) = 0;
  virtual void SetCSysSwapYZ(const CSys<double>& frame, bool undo) = 0;
  // Renames the object, appending "_" and a number while the name is taken.
  virtual void SetUniqueName(const char* name) = 0;
  // The object alone selected; added to, removed from the selection.
  virtual void Select() = 0;
  virtual void AddToSelection() = 0;
  virtual void RemoveFromSelection() = 0;
  virtual bool GetParentWrap(WrapLink& out) const;
  virtual bool GetFirstChildWrap(WrapLink& out) const;
  // Appends links on the direct children's wraps.
  virtual bool GetChildWraps(Container<WrapLink>& out) const;
  // Focus buffers of the object, its parent and its children.
  virtual void MakeFocusBuff() {}
  virtual void ClearBuffers() {}
  virtual const NObj* GetNObj() const = 0;
  virtual NObj* GetNObjForEdit() = 0;
  // The core object when its class is exactly classId.
  virtual NObj* GetNObjOfClass(std::uint64_t classId) = 0;
  virtual NObj* GetNObjOfClassForEdit(std::uint64_t classId) = 0;
  // The core object when its class is classId or derives from it.
  virtual NObj* GetNObjKindOf(std::uint64_t classId) = 0;
  // The cache copy taken when the focus buffer was made; null without one.
  virtual NurbsCache* GetFocusCache() { return nullptr; }
  // The model of that copy; null in the same cases.
  virtual Nurbs* GetFocusNurbs() { return nullptr; }
  // The frame the focus buffer took; asked only while it exists.
  virtual const CSys<double>* GetFocusCSys() const = 0;
  // Sets link on the object's model in world coordinates and answers it;
  // empty when there is none.
  virtual NurbsLink& GetWorldNurbs(NurbsLink& link) = 0;
  // A new model of the object's geometry mapped through frame (none: its
  // own coordinates), owned by the caller; null when there is none.
  virtual Nurbs* ConvertNurbs(const CSys<double>* frame) = 0;
  // Moves other's object under this one; false when either is dead.
  virtual bool MakeChild(Wrap& other) = 0;
  // Moves the object to the top of the tree; false without a parent.
  virtual bool MakeTopLevel() = 0;
  virtual void RunHostCommand() = 0;
  // Counters that move with every change of the object's geometry and of its
  // selections; 0 for a dead wrap.
  virtual std::int32_t GetNurbsChangeCount() = 0;
  virtual std::int32_t GetSelectionChangeCount() = 0;

  // Whether the object lies in an axis plane, and which (0 to 5, 6 none).
  // Bodies with the core objects.
  bool GetAxisMode(std::int32_t& axis);
  // The axis of the object's own coordinates (0 x, 1 y, 2 z, first match)
  // in which the model of its cache is flat; false for a missing or empty
  // model or one flat in none. Computes the model's box when it is not valid.
  bool GetModelAxisMode(std::int32_t& axis);
  // Live, an own object (kind 6 or 7) whose core object's class is exactly
  // classId.
  bool IsNObjOfClass(std::uint64_t classId);

  // -1 unsupported; see the kinds above.
  std::int32_t kind = -1;
  const std::int32_t serial = wrapSerialCounter.fetch_add(1, std::memory_order_relaxed);
  // The scene the wrap belongs to; not owned.
  BScene* scene = nullptr;
  // The undo step in which the scene last recorded a full change of the
  // object (-1 none): the scene records one per wrap and step. No wrap
  // operation reads it.
  std::int32_t lastFullChangeStep = -1;
  // The selected-wraps list that last took this wrap.
  SSlave<Wraps, Cell> selectionList;

 private:
  SMaster<Cell> master;
};
