#pragma once
// The cell in which an object keeps its model: the owned model, the point,
// edge and element selections, and the parameter caches that key per-edge
// values to the model's edges. It answers Cell's identity (class "Cell",
// since-version 0) and has no registry entry.
//
// Stream: the model stream; the point, edge and element selections (int32
// count and records each); from version 2025.01 int32 P and P times a u64
// class id and that cache parameter's payload.
#include <atomic>
#include <cstdint>

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "cell/Cell.h"
#include "cell/DArElemICell.h"
#include "cell/DArEtpCell.h"
#include "cell/DArPntICell.h"
#include "element/Nurbs.h"
#include "model/CacheParam.h"

// The process-wide source of cache ids: every cache constructed, and every
// emptied one, takes the current value and advances it, wrapping past the
// largest int32 as edge ids do. Ids are compared, never stored. Relaxed:
// caches are made on any thread, and only distinctness matters.
inline std::atomic<std::int32_t> nurbsCacheSerial{0};

inline std::int32_t NextNurbsCacheSerial() {
  return nurbsCacheSerial.fetch_add(1, std::memory_order_relaxed);
}

class NurbsCache : public Cell {
 public:
  // The first version whose caches carry the parameter list.
  static constexpr double kParamsSinceVersion = 2025.01;

  NurbsCache() : master(SelfOwned, this), serial(NextNurbsCacheSerial()) {}
  ~NurbsCache() override { Destroy(); }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // Reads model, selections and (from 2025.01) the parameter list into fresh
  // objects. Only when all of it reads: every point becomes its own origin
  // (state -1), every element its own id and source, selection entries the
  // model does not hold are dropped, the three parts replace the cache's,
  // the change counter grows by one, the selection counter is 1, and every
  // parameter key the model holds draws a fresh edge id, in list and key
  // order. On any failure the cache is left exactly as it was.
  bool Read(MemReader& reader, double version) override;
  // False, nothing written, without a model.
  bool Write(MemWriter& writer) const override;

  // Appends the stored parameter caches to list. P < 1 is an empty list; an
  // id that is not a registered, creatable kind of CacheParam, or a failed
  // payload, fails.
  static bool ReadCacheParams(Container<CacheParam>& list, MemReader& reader, double version);

  // The list's cache parameter of a kind: the first whose kind equals, else
  // a new empty one of that kind (made through the registry) appended, the
  // list doubling from one slot. None for a kind other than 1 and 3 to 9, or
  // one whose class is not registered.
  static CacheParam* GetCacheParam(Container<CacheParam>& list, std::int32_t kind);

  // Merges tags into param: each value of values is matched to the first
  // equal stored one or appended as a clone; each pair (an edge and an index
  // into values) is then set by SetKey, so a tagged edge only changes its
  // value index and a new one draws a fresh edge id. Pairs naming no value
  // of values are skipped.
  static void AddParamVals(CacheParam& param, Nurbs& model, const DynamicArray<IdEtp>& pairs,
                           const Container<ParamVal>& values);

  // Sets, steps, clears or changes the parameter tags of the model's edges
  // (the command cells CmdSel, CmdSelPlus, CmdClr, CmdEdit and their value)
  // that the edit mode (0 object, 1 element, 2 edge, 3 point) and the
  // selections name. Nothing without a model, for any other cell, or for an
  // edit mode outside 0 to 3. True when the parameter counter moved. The
  // commands live above the model, and so does the body.
  bool ApplyParamCmd(Cell& command, int editMode);

  // This cache becomes a copy of source: its stamp (serial and the three
  // counters); its model a full plain copy of source's for mode -1, else
  // the part source's model answers for that kind (none when source has no
  // model); copies of the three selections; clones of source's parameter
  // caches in order, an empty slot staying empty. Keys are copied as they
  // are: readers check them against the model they use. Assigning a cache
  // to itself changes nothing.
  void Assign(const NurbsCache& source, std::int32_t mode);

  // A new plain model copied from this cache's model (Nurbs::CopyFrom),
  // owned by the caller; none when the cache holds no model.
  Nurbs* CopyModel() const;
  // Installs model (owned from here; null leaves the cache without one) with
  // its change counter, drops every cache parameter, and takes the serial of
  // serialSource when one is given (the constructor already numbered this
  // cache). Given selections are copied and the kinds not given cleared,
  // with selectionCounter; with none given all three are cleared and the
  // selection counter is 0.
  void SetModel(Nurbs* newModel, std::int32_t newChangeCounter, const DArPntICell* points,
                const DArEtpCell* edges, const DArElemICell* elements,
                std::int32_t newSelectionCounter, const NurbsCache* serialSource);
  // Whether a point, edge or element selection cell holds the same entries,
  // in the same order, as this cache's selection of that kind; false for a
  // cell of any other class.
  bool SelectionEquals(const Cell& selection) const;

  // Parameters, then the element, edge and point selections, then the model
  // go; the self master last.
  void Destroy();

  // No model, counters 0, selections and parameter lists empty, and a fresh
  // id: the stamp differs from every other cache's, this one's before
  // included.
  void MakeEmpty();

  // Numbers a model as a loaded one: every point its own origin (state -1),
  // every element its own id and source.
  static void NumberAsLoaded(Nurbs& model);

  // Carries the tags of oldLists (keyed on oldModel) over to newModel by
  // edge id: newLists gets, per old list in order, a list of the same kind
  // with its values, whose keys are the new edges that carry the id of an
  // old tagged edge (every such edge, in model order) with that key's value
  // index. Old keys naming no edge of oldModel carry nothing.
  static void CarryOverParams(Nurbs& newModel, const Nurbs& oldModel,
                              Container<CacheParam>& newLists,
                              const Container<CacheParam>& oldLists);

 private:
  SMaster<Cell> master;

 public:
  std::int32_t serial;
  // +1 for each model read into the cache.
  std::int32_t changeCounter = 0;
  // 1 once selections have been read.
  std::int32_t selectionCounter = 0;
  // +1 for each parameter command that changed the tags; in memory only.
  std::int32_t paramCounter = 0;
  SObject<Nurbs> model;
  DArPntICell pointSelection;
  DArEtpCell edgeSelection;
  DArElemICell elementSelection;
  // Owning.
  Container<CacheParam> params;
};
