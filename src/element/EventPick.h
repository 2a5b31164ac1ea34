#pragma once
// Pick records: one candidate of an input event, where it lies in the world,
// how far it is from the cursor on the screen and from the eye, and what
// kind of hit it is (PickFlags.h). A GeomEventPick is a hit on model
// geometry and holds the GeomPick that names the element part.
//
// Life cycle: element Pick operations make them (MakeGeomEventPick) into the
// event's result lists, which own them; snapping compares and draws them
// after picking has finished. Others hold weak links on a pick's self link,
// which read empty once the pick is gone.
#include <cstddef>
#include <cstdint>

#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "base/Vec3.h"
#include "cell/Cell.h"
#include "element/GeomPick.h"

class Nurbs;
template <class T>
class CSys;
template <class T>
class Seg3;
template <class T>
class Vpt;
template <class T>
class Wrap;

using WrapLink = SSlave<Wrap<double>, Cell>;
using NurbsLink = SSlave<Nurbs, Cell>;

// What a pick names, as its maker handed it over with the pick, so a caller
// can key picks by item without asking the record: the element of a hit on
// an element, the loop (0 on a curve) and edge of an edge hit, the model
// point of a model-point hit. -1 where the maker handed nothing over: the
// record answers then.
struct PickItem {
  std::int32_t element = -1;
  std::int32_t loop = -1;
  std::int32_t edge = -1;
  std::int32_t point = -1;
};

class EventPick;
// A pick's self-link block, as every self-owned one, but from the pick store
// like the pick: a region selection makes one per pick.
template <>
class ThisRefCounter<EventPick> : public SRefCounter<EventPick> {
 public:
  static void* operator new(std::size_t bytes) { return PickStoreAlloc(bytes); }
  static void operator delete(void* p, std::size_t bytes) { PickStoreFree(p, bytes); }

  explicit ThisRefCounter(EventPick* self) : SRefCounter<EventPick>(self) {}

  bool IsThis() const override { return true; }
};

class EventPick {
 public:
  // From the pick store (GeomPick.h), as the records.
  static void* operator new(std::size_t bytes) { return PickStoreAlloc(bytes); }
  static void operator delete(void* p, std::size_t bytes) { PickStoreFree(p, bytes); }

  EventPick() : master(LazyBlock) {}
  EventPick(std::int32_t flags, const Vec3<double>& pos, const Vec3<double>& normal, double scrDist,
            double depth)
      : master(LazyBlock),
        flags(flags),
        pos(pos),
        normal(normal),
        scrDist(scrDist),
        depth(depth) {}
  EventPick(const EventPick&) = delete;
  EventPick& operator=(const EventPick&) = delete;

  // The self link's block is made by the first link taken: a region
  // selection makes picks by the million that nothing links to. Links are
  // taken on one thread, as every handle on a block (SRefCounter.h).
  SMaster<EventPick>& GetLink() { return master.Own(this); }
  const SMaster<EventPick>& GetLinkConst() const {
    return master.Own(const_cast<EventPick*>(this));
  }

  // Weak links read empty from here on.
  virtual ~EventPick() { master.Release(); }

  // A new pick with its own self link and the same values; the caller owns
  // it.
  virtual EventPick* Clone() const;
  virtual bool HasGeomPick() const { return false; }
  // Highlight 1 draws in the highlight colour.
  virtual void Draw(Vpt<double>& vpt, int highlight) const;
  virtual WrapLink GetWrap() const { return WrapLink(); }
  virtual NurbsLink GetNurbs() const { return NurbsLink(); }
  virtual GeomPick* GetGeomPick() const { return nullptr; }

 private:
  mutable SMaster<EventPick> master;

 public:
  std::int32_t flags = 0;
  Vec3<double> pos{0, 0, 0};
  // Surface normal at the hit, or zero.
  Vec3<double> normal{0, 0, 0};
  // Screen distance from the cursor, in view-plane units.
  double scrDist = 0;
  // Distance from the eye; 0 under a UCS constraint.
  double depth = 0;
  PickItem item;
};

class GeomEventPick : public EventPick {
 public:
  using EventPick::EventPick;
  // The record goes first, then the two links, then the self link.
  ~GeomEventPick() override;

  GeomEventPick* Clone() const override;
  bool HasGeomPick() const override { return geomPick.Get() != nullptr; }
  // Nothing without a living wrap. Then the first construction label of the
  // flags (int, perp, tan, rul with a marker; the pivot's axis cross), and,
  // with a record and a living model, the first hit label (pnt, edg with a
  // tangent tick on the hit edge, pol, sur) with its marker. Labels sit 6
  // pixels above the hit, colour 10 (11 highlighted).
  void Draw(Vpt<double>& vpt, int highlight) const override;
  WrapLink GetWrap() const override { return wrap; }
  NurbsLink GetNurbs() const override { return nurbs; }
  GeomPick* GetGeomPick() const override { return geomPick.Get(); }

  // Empty until the caller sets them.
  WrapLink wrap;
  NurbsLink nurbs;
  SObject<GeomPick> geomPick;
};

// The segment of the picked edge when the model still holds that element,
// loop and edge (the model may have been rebuilt since the pick), else null.
const Seg3<double>* PickedEdgeSeg(const Nurbs& model, const GeomPick& pick);

// Three lines through p, pixels long to each side at p, along the frame's
// axes (the world axes without a frame).
void DrawAxisCross(Vpt<double>& vpt, const Vec3<double>& p, int pixels, int style,
                   const CSys<double>* frame);

// A screen line through the segment's point at t along its projected
// tangent, pixels long to each side; the point and tangent are mapped
// through the transform when one is given. A tangent that projects to
// nothing gives a line of no length.
void DrawTangentTick(const Seg3<double>& seg, Vpt<double>& vpt, int pixels, int style,
                     const CSys<double>* transform, double t);
