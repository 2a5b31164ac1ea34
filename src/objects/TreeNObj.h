#pragma once
// The parametric object: a core object that takes its input from where it
// sits in the host's object tree (its parent, for some kinds its children)
// and rebuilds its output through a fresh builder whenever that input or
// its own options changed. The refresh is the change clearing: it follows
// a fixed parent, asks the subclass whether the parent or the children
// changed, and when they or the options did, installs BuildNurbs's model
// with the tags carried over from the focus copy, and tells the host.
//
// Subclasses decide what they accept and build (UpdateFromParent,
// UpdateFromChildren, BuildNurbs); this class decides when.
#include <cstdint>

#include "base/Container.h"
#include "objects/NObj.h"

class EtpNurbs;

class TreeNObj : public NObj {
  CELL_CLASS(TreeNObj, NObj)
  // Never made by id, as every core object.
  static Cell* New() { return nullptr; }

  // Flags of AddChildNObj: beside the object (under its own parent), fixed
  // to its parent, and 2D.
  static constexpr std::int32_t kChildBeside = 1;
  static constexpr std::int32_t kChildParentFix = 2;
  static constexpr std::int32_t kChildFlat = 4;

  // Surface output, fixed to the parent, both changed: a new parametric
  // object builds on its first refresh.
  TreeNObj();

  // The refresh; see above. Without a live wrap only the options count.
  void ClearChangedRec() override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;

  // With UsesParent and a live wrap that has a parent (both from the
  // refresh's wraps): UpdateFromParent on it; else false.
  virtual bool UpdateParent(RefreshWraps& wraps);
  // Whether the parent is an accepted source that changed (and was taken).
  virtual bool UpdateFromParent(const WrapLink& parent);
  // With UsesChildren and a live wrap (the refresh's own): UpdateFromChildren
  // on the direct children's wraps; else false.
  virtual bool UpdateChildren(RefreshWraps& wraps);
  virtual bool UpdateFromChildren(const Container<WrapLink>& children);
  virtual bool UsesParent() const;
  virtual bool UsesChildren() const;

  // A plain object named name, under this object or (kChildBeside) beside
  // it, in frame (null: this object's), holding model (ownership passes;
  // deleted when nothing is created); its wrap, empty without a live scene
  // and wrap or when the scene creates nothing.
  WrapLink AddChildNObj(const char* name, Nurbs* model, std::int32_t flags,
                        const CSys<double>* frame, bool select);

  // The first live direct child named name whose core object is exactly a
  // plain one; a new one (AddChildNObj with flags, selected) only when there
  // is none.
  WrapLink NamedChildOrNew(const char* name, std::int32_t flags);
  // The builder's edge list from the cache's selections: the edge
  // selection when it is not empty; else, without an element selection,
  // every edge of the builder's source whose element shares a bit with
  // kinds (which becomes the builder's kind mask); else the element
  // selection.
  static void AssignSelection(EtpNurbs& builder, const NurbsCache& source, std::int32_t kinds);

  // Whether the cache's stamp equals the one the copy carries.
  static bool SameStamp(const NurbsCache& a, const NurbsCache& b);
  // The cache of a live parent whose wrap kind k has bit 1 << k set in
  // kinds and whose stamp differs from copy's; null otherwise.
  static const NurbsCache* ChangedParentCache(const WrapLink& parent, std::uint32_t kinds,
                                              const NurbsCache& copy);
  // Kind bits for ChangedParentCache.
  static constexpr std::uint32_t KindBit(std::int32_t kind) { return 1u << kind; }
  // The parents that hand over curves: a host polygon (3), a point object
  // with a line cache (4), a host spline (5), a plain NURBS object (7).
  static constexpr std::uint32_t kCurveParentKinds =
      (1u << 3) | (1u << 4) | (1u << 5) | (1u << 7);

 protected:
  // The nine common members when fewer are present, then own holding a new
  // block from make when exactly nine are; nothing beyond. AddMember points
  // the block's parent link at the tag, so its changes reach the object.
  void BuildMembersWith(Tag*& own, const char* name, Cell* (*make)());
  // The own block to its defaults, then the common members.
  void ResetDefaultsWith(Tag* own);

 private:
  // UpdateChildren's list of links: empty outside it, its storage kept for
  // the next refresh; a refresh nested in that step takes a list of its own.
  Container<WrapLink> childLinks;
  bool childLinksBusy = false;
};
