#pragma once
// The host object plug-in class of all our objects: each embeds one core
// object (an NObj) and hands it out; the scene's wrap of the host object is
// made through it on first use. The plug-in object owns itself: weak links
// on its master read null once the host freed it.
#include <cstdint>

#include "base/SMaster.h"
#include "cinema/ObjectData.h"
#include "scene/BScene.h"
#include "scene/BWrap.h"

class NObj;

namespace cinema {

class C4dScene;

// The host types of our own objects: the plain NURBS object, three object
// plug-ins and the parametric range.
constexpr std::int32_t kPlainNurbsType = 1060016;
constexpr std::int32_t kParamTypeFirst = 1060424;
constexpr std::int32_t kParamTypeLast = 1060436;
constexpr bool IsOwnObjectType(std::int32_t type) {
  return type == kPlainNurbsType || type == 1059950 || type == 1059951 || type == 1061133 ||
         (type >= kParamTypeFirst && type <= kParamTypeLast);
}

class NurbsData : public ObjectData {
 public:
  NurbsData() : master(SelfOwned, this) {}
  ~NurbsData() override { master.Release(); }

  virtual const NurbsData* GetNurbsData() const { return this; }
  virtual NurbsData* GetNurbsData() { return this; }
  virtual const NObj* GetNObj() const = 0;
  virtual NObj* GetNObj() = 0;
  // The core object wherever it is changed or asked to act.
  virtual NObj* EditNObj() = 0;

  // The wrap of object (this plug-in object's host object) in scene: made
  // and added to the scene's list when the core object has no live wrap;
  // the core object is attached to the scene when it is not.
  BWrapLink GetWrap(HostObject* object, C4dScene& scene);

  // Our plug-in data of a host object; null for any other object.
  static NurbsData* Of(HostObject* object);

  SMaster<NurbsData> master;
};

}  // namespace cinema
