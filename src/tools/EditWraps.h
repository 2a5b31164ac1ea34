#pragma once
// The executor base of the edit tools. An executor is the value of its
// tool's member 0; it keeps one record (ModifyNurbsWrap) per selected wrap
// of kind 7 or 3, each rebuilt from the wrap's snapshot (its focus cache)
// whenever the executor is changed or stale, and writes every record into
// its object with a full-change undo record in the open step.
//
// One frame (AddWrap) serves every executor: the snapshot and its filtered
// selections, the kind mask, the curve- and surface-object tests, the
// record without result for a zero or non-finite value, the dispatch on the
// run edit mode with the whole model for an empty selection, the record
// append (growth by the selection size) and the bounds. An executor
// supplies its operation per mode through the Build hooks.
//
// Made by id, "EditWraps" is an empty structured cell.
#include <cstdint>

#include "base/Container.h"
#include "cell/HCell.h"
#include "element/Wrap.h"
#include "geom/Box3.h"
#include "geom/Vpt.h"
#include "model/SnapshotSelection.h"
#include "tools/ModifyNurbsWrap.h"

class EditNTool;
class EditNurbs;
class Nurbs;
class NurbsCache;

// One wrap's snapshot as the builds see it.
struct EditSource {
  EditSource() = default;
  EditSource(const EditSource&) = delete;
  EditSource& operator=(const EditSource&) = delete;

  // Alive and of kind 7 or 3.
  Wrap<double>* wrap = nullptr;
  // The selection position; in object mode the position among all wraps
  // (-1 when it is not listed there).
  std::int32_t index = -1;
  std::int32_t selectedCount = 0;
  // The run edit mode: 0 object, 1 element, 2 edge, 3 point.
  std::int32_t mode = -1;
  // 3 for a curve object, else 252 (every surface kind).
  std::int32_t kindMask = 0;
  // Alive, kind 7 and "CurSur" 0.
  bool curveObject = false;
  // Alive and kind 3, or alive, kind 7 and "CurSur" 1.
  bool surfaceObject = false;
  // The wrap's focus cache and its model: never null in a build.
  NurbsCache* snapshot = nullptr;
  Nurbs* model = nullptr;
  // The snapshot's selections without entries that name nothing of model.
  SnapshotSelection selection;
};

// What a build hands the frame.
struct EditBuild {
  enum class Outcome : std::int32_t {
    kNone,        // no record, bounds unchanged
    kBoundsOnly,  // no record, bounds grown by the wrap
    kRecord,      // a record (with or without operation), bounds grown
  };
  // A record taking op (null: a record without result) and the result's
  // selection the executor made (null: the operation's own, if any).
  static EditBuild Record(EditNurbs* op, Cell* selection = nullptr) {
    return EditBuild{Outcome::kRecord, op, selection};
  }
  static EditBuild None() { return EditBuild{Outcome::kNone, nullptr, nullptr}; }
  static EditBuild BoundsOnly() { return EditBuild{Outcome::kBoundsOnly, nullptr, nullptr}; }

  Outcome outcome = Outcome::kNone;
  // Owned by the frame from here.
  EditNurbs* op = nullptr;
  Cell* selection = nullptr;
};

class EditWraps : public HCell {
  CELL_CLASS(EditWraps, HCell)
  static Cell* New() { return HCell::New(); }

  // Element kind masks handed to the operations.
  static constexpr std::int32_t kCurveMask = 3;
  static constexpr std::int32_t kSurfaceMask = 252;
  // The single-precision 1e-5 the operations take as their tolerance.
  static constexpr double kTolerance = static_cast<double>(1e-5f);

  // Empty: run edit mode -1, count 0, no records, invalid bounds.
  EditWraps() = default;
  ~EditWraps() override;

  // Forwarded to the owning tool (which asks the scene); false without one.
  bool Query(std::uint64_t classId) const override;
  // The refresh: nothing while the records are current, else Reset,
  // CollectWraps, the change flags cleared, Apply.
  void ClearChangedRec() override;

  // Run edit mode -1, count 0, no records, invalid bounds.
  virtual void Reset();
  // Every record with a result and a live wrap draws its annotations.
  virtual void Draw(Vpt<double>& vpt);

  // The frame for one wrap: the snapshot, the hooks, the record, the
  // bounds.
  virtual void AddWrap(Wrap<double>& wrap, std::int32_t index, std::int32_t selectedCount);

  // ---- The executor's hooks, called by AddWrap ----
  // Before the snapshot is looked at, for every collected wrap (the join
  // writes its options, the offset its axis). The snapshot fields of the
  // source may be null here.
  virtual void PrepareWrap(EditSource& source);
  // The executor's value ("OffsetVal", "Val"): true with the value when it
  // has one. A value of 0 or not finite makes a record without result.
  virtual bool GetEditValue(double& value) const;
  // The whole model: object mode, and the modes 1 to 3 whose selection is
  // empty (unless TakesEmptySelection says otherwise).
  virtual EditBuild BuildWhole(EditSource& source) = 0;
  // The modes 1, 2 and 3 with their selection; by default the whole model.
  virtual EditBuild BuildElements(EditSource& source);
  virtual EditBuild BuildEdges(EditSource& source);
  virtual EditBuild BuildPoints(EditSource& source);
  // The mode's build runs even with an empty selection (the offset's point
  // mode).
  virtual bool TakesEmptySelection(std::int32_t mode) const;

  // ---- Shared by the executors ----
  // Stores the edit mode; fills the records from the tool's selected
  // wraps. False without the tool's lists, or when records exist already.
  bool CollectWraps();
  // Writes every record into its object; true.
  bool Apply();
  // Grows the bounds by the wrap's world box.
  void AddWrapBounds(Wrap<double>& wrap);
  // Appends a record, the list growing by selectedCount when full.
  void AddRecord(ModifyNurbsWrap* record, std::int32_t selectedCount);

  // The owning tool: the parent tag's owner, when it is an edit tool.
  EditNTool* GetTool() const;

  // A new element selection of every element of model (0 to n - 1).
  static DArElemICell* NewAllElements(const Nurbs& model);
  // A new edge selection holding a copy of edges.
  static DArEtpCell* NewEdgeSelection(const DynamicArray<EdgTopo>& edges);
  // Curve object: alive, kind 7, its object's "CurSur" 0.
  static bool IsCurveObject(Wrap<double>& wrap);
  // Surface object: alive and kind 3, or alive, kind 7 and "CurSur" 1.
  static bool IsSurfaceObject(Wrap<double>& wrap);

  std::int32_t runEditMode = -1;
  std::int32_t runSelectionCount = 0;
  // Owning; one record per collected wrap, in selection order.
  Container<ModifyNurbsWrap> records;
  Box3<double> bounds;

 private:
  // The build of the source's mode, with the empty-selection fallback.
  EditBuild Dispatch(EditSource& source);
};
