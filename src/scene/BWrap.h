#pragma once
// The host-independent part of every wrap: the kind read from the core
// object, and the three buffers the wrap owns (focus buffer, snap buffer,
// model cache), each made on first request and dropped by ClearBuffers. The
// host wrap derives from it and answers everything that reads or changes the
// host object.
//
// Kinds from the core object: none (a host object) 0; exactly NObj 7; a class
// derived from NObj 6; any other core object -1 (unsupported). The host wrap
// refines 0 and -1 from the host object.
#include <cstdint>

#include "base/SObject.h"
#include "base/SSlave.h"
#include "element/Wrap.h"
#include "geom/CSys.h"
#include "model/NurbsCache.h"
#include "scene/NurbsSnapBuff.h"
#include "scene/WrapFocusBuff.h"
#include "objects/ToolIds.h"

class BScene;
class Obj;

using ObjLink = SSlave<Obj, Cell>;

class BWrap : public Wrap<double> {
 public:
  // Bound to scene (not owned; may be null), its kind read from the core
  // object, whose wrap link then names this wrap.
  BWrap(BScene* owner, const ObjLink& core);
  // The model cache, the snap buffer, the focus buffer go, in that order.
  ~BWrap() override;

  bool HasFocusBuff() const override { return focusBuff.Get() != nullptr; }
  bool HasNurbsFocusBuff() const override;
  bool HasFocusNurbs() const override;
  bool HasSnapBuff() const override { return snapBuff.Get() != nullptr; }
  bool HasSnapNurbs() const override;
  // Makes the focus buffer when there is none, then asks the parent and
  // every live child: one call reaches the whole hierarchy, and a wrap that
  // already has one ends the walk there.
  void MakeFocusBuff() override;
  // Drops the three buffers, then asks the parent and the live children; a
  // wrap without buffers ends the walk there.
  void ClearBuffers() override;
  NurbsCache* GetFocusCache() override;
  Nurbs* GetFocusNurbs() override;
  const CSys<double>* GetFocusCSys() const override;
  // Kinds 2 to 7: the snap buffer's world model, brought up to date.
  NurbsLink& GetWorldNurbs(NurbsLink& link) override;
  // Both wraps alive: a full-change record for each, then true. The host
  // wrap moves the object after this part.
  bool MakeChild(Wrap& other) override;
  // A parent and a live wrap: a full-change record for this wrap and the
  // parent, then true.
  bool MakeTopLevel() override;

  // A new focus buffer for wrap, owned by the caller: with a copy of the
  // model cache for kinds 3, 5, 6 and 7 (none when the copy holds no model),
  // the frames only for the others.
  static WrapFocusBuff* NewFocusBuff(BWrap& wrap);
  // The snap buffer, made for kinds 2 and up when there is none; null for
  // the others. It is not brought up to date here.
  NurbsSnapBuff* GetSnapBuff();
  // The object's working plane. Own objects: the frame turned to the axis of
  // its "PortAxis" ((value + 8) mod 8; 6, 7 and negative remainders a zero
  // frame), used when "PortAxisFlat" is set and no move tool is active in
  // object mode. Other objects: the frame's axis plane in which the model is
  // flat, always used; false when the model is empty or flat in no axis.
  bool GetWorkplane(CSys<double>& frame, std::int32_t& axisMode, bool& useWorkplane);

  SObject<WrapFocusBuff> focusBuff;
  SObject<WrapSnapBuff> snapBuff;
  // The conversion of a host object's geometry; own objects never use it.
  SObject<NurbsCache> modelCache;
};

// The class id of the move tool's base class: in object mode with it active
// own objects do not offer their working plane.
