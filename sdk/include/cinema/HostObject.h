#pragma once
// A host object in (or outside) a document's object tree.
#include <cstdint>

#include "cinema/HostGeometry.h"
#include "cinema/HostNode.h"
#include "maxon/HMatrix.h"
#include "maxon/HString.h"

namespace cinema {

class HostTag;
class PointHostObject;
class PolygonHostObject;
class SplineHostObject;

class HostObject : public HostNode {
 public:
  // The plug-in id for plug-in objects, else the host type.
  virtual std::int32_t GetType() const = 0;
  virtual bool IsInstanceOf(std::int32_t type) const = 0;
  // The registered info word (host types: their own).
  virtual std::int32_t GetInfo() const = 0;
  // Unique for the host's life and kept in document files.
  virtual std::uint64_t GetStableId() const = 0;

  virtual maxon::HString GetName() const = 0;
  virtual void SetName(const maxon::HString& name) = 0;
  virtual maxon::HMatrix GetMg() const = 0;
  virtual void SetMg(const maxon::HMatrix& m) = 0;

  // Tree walk; the parent of a top-level object is null (never the document).
  virtual HostObject* GetUp() const = 0;
  virtual HostObject* GetDown() const = 0;
  virtual HostObject* GetNext() const = 0;
  virtual HostObject* GetPred() const = 0;
  // Takes the object (with its children) out of its document's tree; the
  // caller owns it afterwards.
  virtual void Remove() = 0;
  // Inserts as the first child of parent, in parent's document. False when
  // the object is still in a tree or parent is null.
  virtual bool InsertUnder(HostObject* parent) = 0;

  virtual std::uint32_t GetDirty(std::int32_t flags) const = 0;
  virtual void SetDirty(std::int32_t flags) = 0;

  // The script can hide an object from the editor.
  virtual bool IsEditorVisible() const = 0;
  virtual void SetBit(std::int32_t bit) = 0;
  virtual void DelBit(std::int32_t bit) = 0;
  virtual bool GetBit(std::int32_t bit) const = 0;
  // Host bits are masks. A host node call with two integers is recorded.
  virtual void NodeCall(std::int32_t a, std::int32_t b) = 0;

  // The object's geometry interfaces; null when its type has no such data.
  virtual PointHostObject* ToPoint() = 0;
  virtual PolygonHostObject* ToPolygon() = 0;
  virtual SplineHostObject* ToSpline() = 0;
  // Centre and half size in object space: from the points, else the cache,
  // else the plug-in's GetDimension; zero when none gives any.
  virtual void GetBoundingBox(maxon::HVec3* centre, maxon::HVec3* halfSize) = 0;
  // A generator's last result; null for none. The host owns it.
  virtual HostObject* GetCache(HierarchyHelp* help) const = 0;
  // The spline that a host spline generator stands for; null for others.
  virtual SplineHostObject* GetRealSpline() = 0;
  // An instance object's referenced object (kParamInstanceLink) in its
  // document; null for other objects.
  virtual HostObject* GetReferencedObject() const = 0;
  virtual void SetColorProperties(const ObjectColorProperties& properties) = 0;
  virtual ObjectColorProperties GetColorProperties() const = 0;
  // Phong shading with an optional angle limit (radians).
  virtual void SetPhong(bool on, bool angleLimit, double angle) = 0;

  // Tags in order; a new tag goes last. Null for an unknown type or a failure.
  virtual HostTag* GetFirstTag() const = 0;
  virtual HostTag* MakeTag(std::int32_t type) = 0;

 protected:
  ~HostObject() = default;
};

}  // namespace cinema
