#pragma once
// Obj binds a choice to one host object through the wrap the scene sees it
// by. NObj is the core object of every host object plug-in: the nine common
// options as members, the output model in its cache, the common host
// description with its parameters and commands, and the switch between the
// automatic and the 2D workplane. The parametric objects derive from it.
// Beside it, the operations that install a model into a cache and that find
// the parametric child serving a kind of edge tag.
#include <array>
#include <cstdint>

#include "base/Container.h"
#include "base/DynamicString.h"
#include "cell/LabelTables.h"
#include "geom/Box3.h"
#include "model/NurbsCache.h"
#include "objects/Choice.h"
#include "objects/FrameLines.h"
#include "objects/ToolIds.h"

class Obj : public Choice {
  CELL_CLASS(Obj, Choice)
  // The core objects are made by their host object plug-ins, never by id.
  static Cell* New() { return nullptr; }

  Obj() = default;
  ~Obj() override;

  // The flag as for any structured cell, and in every case the change
  // notice to the host through a live wrap.
  void SetChanged() override;
  // Make, and clear, the focus buffers of the object, its parent and its
  // children.
  std::int32_t Activate() override;
  void Deactivate() override;
  // The box of the output model; false without one.
  virtual bool GetBox(Box3<double>& box) const = 0;

  void BindWrap(const WrapLink& link) { wrap = link; }
  // The wrap while it is alive, else null.
  Wrap<double>* GetLiveWrap() const;

 private:
  WrapLink wrap;
};

class NObj;
using NObjLink = SSlave<NObj, Cell>;

// A child object found under an object: its wrap and its core object.
struct ChildNObj {
  WrapLink wrap;
  NObjLink obj;
};

// The used axis plane of a stored axis: (axis + 8) mod 8 in 64 bits, 6 (no
// plane) for a negative remainder; 0 to 5 name planes, 6 and 7 none.
constexpr std::int32_t AxisPlaneIndex(std::int32_t axis) {
  const std::int64_t r = (std::int64_t{axis} + 8) % 8;
  return r < 0 ? 6 : static_cast<std::int32_t>(r);
}

// The ten creation-mode labels, by create mode.
extern const LabelTable ParamKindLabels;

class NObj : public Obj {
  CELL_CLASS(NObj, Obj)
  static Cell* New() { return nullptr; }

  // Member positions, in member order.
  static constexpr std::int32_t kCurSur = 0;
  static constexpr std::int32_t kNurbsDiv = 1;
  static constexpr std::int32_t kNGon = 2;
  static constexpr std::int32_t kPhong = 3;
  static constexpr std::int32_t kPhongLimit = 4;
  static constexpr std::int32_t kPhongAngle = 5;
  static constexpr std::int32_t kParentFix = 6;
  static constexpr std::int32_t kPortAxisFlat = 7;
  static constexpr std::int32_t kPortAxis = 8;
  static constexpr std::int32_t kMemberCount = 9;

  // Description ids.
  static constexpr std::int32_t kDescParent = 802;
  static constexpr std::int32_t kIdCurSur = 1002;
  static constexpr std::int32_t kIdNurbsDiv = 1003;
  static constexpr std::int32_t kIdParentFix = 1004;
  static constexpr std::int32_t kIdPortAxis = 1006;
  static constexpr std::int32_t kIdNGon = 1008;
  static constexpr std::int32_t kIdPhong = 1016;
  static constexpr std::int32_t kIdPhongLimit = 1017;
  static constexpr std::int32_t kIdPhongAngle = 1018;
  static constexpr std::int32_t kIdPortAxisFlat = 1020;
  static constexpr std::int32_t kIdFlatten = 1021;
  static constexpr std::int32_t kIdAnalyze = 1040;
  static constexpr std::int32_t kIdDebug = 1050;
  static constexpr std::int32_t kCmdWindowsSave = 1202;
  static constexpr std::int32_t kCmdVaultFolder = 1203;
  static constexpr std::int32_t kCmdSceneLog = 1204;

  // The creation tools' root class; its class lives with the tools.
  static constexpr std::uint64_t kCreateNToolId = ::kCreateNToolId;
  // The parametric objects' root class.
  static constexpr std::uint64_t kTreeNObjId = ClassIdOf("TreeNObj");

  NObj();
  ~NObj() override;

  // The object stream: the members, then the output cache when it holds a
  // model.
  bool Write(MemWriter& writer) const override;
  // The members; then the cache part, when the stream goes on past them. A
  // stream that ends after the members, or a cache part that fails, leaves
  // the cache as it was. False only when the members fail.
  bool Read(MemReader& reader, double version) override;
  // A plain object first follows its parent when fixed to it.
  void ClearChangedRec() override;
  // ClearChangedRec, where live is the object's wrap the caller has just
  // found live with nothing between (its refresh then asks no second time);
  // null: asked as usual.
  void ClearChangedWithLiveWrap(Wrap<double>* live);
  // The nine members, unless the object has more than eight already.
  void BuildMembers() override;
  void ResetDefaults() override;
  void Draw(Vpt<double>& vpt, std::int32_t context) override;
  void AddDescription(Controls& controls) override;
  bool GetEnabling(std::int32_t id) const override;
  bool GetParameter(Controls& controls, std::int32_t id) override;
  bool SetParameter(Controls& controls, std::int32_t id) override;
  bool ButtonCommand(std::int32_t id) override;
  const char* GetDisplayName() const override;
  bool GetBox(Box3<double>& box) const override;

  // Parametric objects create child objects of their own.
  virtual WrapLink NewChildWrap();
  // A fresh output model, owned by the caller; none for a plain object.
  virtual Nurbs* BuildNurbs();
  virtual bool Is2D() const;
  // An ec_CreateChild value.
  virtual std::int32_t ChildCreateMode() const;
  // Bit k for cache parameter kind k.
  virtual std::int32_t ParamKindMask() const;
  virtual std::int32_t AcceptedParamKinds() const;

  // The detail, spread up the chain of plain parents (toParent) and down
  // through every plain descendant (toChildren); nothing without a live wrap.
  void SetNurbsDiv(std::int32_t value, bool toParent, bool toChildren);
  // Kept while the object is 2D and a creation tool is active; the UCS is
  // refreshed in both cases.
  void SetPortAxis(std::int32_t axis);
  // 0 automatic, 1 2D; true when switched.
  bool SetWorkplaneMode(std::int32_t mode);
  // The output model flattened onto the workplane, handed to the wrap.
  bool Flatten();
  // The folder command 1203 opens: the store's vault path joined with the
  // class name of a fresh builder (AppendVaultName); false, folder
  // untouched, when nothing is built.
  bool VaultFolder(DynamicString<char>& folder);
  bool OpenVaultFolder();

  // Whether the store's "NurbsObj" switch at member (NurbsObjOpt's
  // "ShowAnalyze", "ShowDebug") is on; off without a store.
  static bool StoreSwitchOn(std::int32_t member);
  // The analysis entries (1100 to 1114) for the output geometry.
  void AddAnalyzeDescription(Controls& controls) const;
  // The debug group 3000 over the global debug values.
  void AddDebugDescription(Controls& controls) const;
  // A debug id answered or applied (cycle values brought into range) while
  // "ShowDebug" is on; false, nothing done, otherwise.
  bool GetDebugParameter(Controls& controls, std::int32_t id) const;
  bool SetDebugParameter(Controls& controls, std::int32_t id);

  // Appends the direct children whose core object's class is classId, or
  // derives from it when derived is set. The list is the caller's.
  void CollectChildNObjs(Container<ChildNObj>& out, std::uint64_t classId, bool derived) const;

  std::int32_t GetInt(std::int32_t member) const;
  double GetReal(std::int32_t member) const;
  // Through the tag's editing access: the member and the object change.
  void SetInt(std::int32_t member, std::int32_t v);
  void SetReal(std::int32_t member, double v);
  // Without raising any flag.
  void SetIntSilent(std::int32_t member, std::int32_t v);
  Tag* MemberTag(std::int32_t member) const { return tags[static_cast<std::size_t>(member)]; }

  // Installs model (ownership passes; none empties the cache unless a
  // selection is given) into cache: numbered as a loaded model, tags carried
  // over from previous by edge id or dropped, counters moved; then the
  // selection replaces its kind's, and cacheParam's tags are merged in.
  static void SetSourceNurbs(NurbsCache& cache, Nurbs* model, const Cell* selection,
                             NurbsCache* previous, const CacheParam* cacheParam);
  // The parametric child that consumes tags of kind, created when missing;
  // on the way, children that serve no kind the object carries are deleted
  // with undo records. Kinds 0 and 2 create nothing.
  static WrapLink FindParamWrap(NObj& object, std::int32_t kind);
  // One closed rectangle per valued window line appended to model, the
  // line flattened onto the axis plane at level, its sides at B and B + H
  // along the plane's normal.
  static void BuildFrameOutlines(const FrameLinesD& lines, Nurbs& model, std::int32_t axis,
                                 double level);

  // The live wrap and its parent wrap for one refresh, each asked once, when
  // a step first needs it, and kept for the steps after it (none of which
  // moves the object in the tree).
  class RefreshWraps {
   public:
    // Takes the live wrap the caller of the refresh handed, if any.
    explicit RefreshWraps(NObj& object)
        : object(object), own(object.liveHint), ownAsked(own != nullptr) {
      object.liveHint = nullptr;
    }
    Wrap<double>* Own();
    // The link the wrap gives for its parent (set, maybe dead, even when
    // false) and whether that parent is live; false without a live wrap.
    bool Parent();
    const WrapLink& ParentLink() const { return parent; }

   private:
    const Obj& object;
    Wrap<double>* own = nullptr;
    WrapLink parent;
    bool ownAsked = false;
    bool parentAsked = false;
    bool parentFound = false;
  };

  NurbsCache cache;

 protected:
  // With "ParentFix" 1: the parent's frame, set without undo, and its axis
  // mode written into "PortAxis" silently. Parametric objects run it from
  // their own change clearing.
  void FollowParent(RefreshWraps& wraps);

 private:
  std::array<Tag*, kMemberCount> tags{};
  // Set only during ClearChangedWithLiveWrap, until the refresh takes it.
  Wrap<double>* liveHint = nullptr;
};
