#pragma once
// The base of every modelling operation and builder: a model (the result)
// that keeps a weak link to the model it is made from, an owned result cell
// and the indexes of the source elements and points it worked on. A rebuild
// fills the result's elements with references into the source (or free
// ones) and ends with RemapFromSource, which turns them into result points.
#include <cstdint>

#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/SSlave.h"
#include "element/Nurbs.h"

// What the last rebuild of an edit gave, for the tools to tell the user.
// kBuilt: the result stands. kGap: the result stands, with pieces the
// operation could not build left out. Every other value is a refusal: the
// result holds nothing of the edit's own and the source is to be kept as it
// is. Operations add a reason here when a caller must tell it apart.
enum class EditStatus : std::int32_t {
  kBuilt = 0,
  kGap,
  kNoSource,       // no source model, or no element of it to work on
  kNoAnswer,       // the geometry has none (an inward offset past the inradius)
  kSelfCrossing,   // an operand outline crosses itself
  kNonFinite,      // an option value or a point is not finite
  kTooLarge,       // the result would pass the operation's size budget
  kFailed,         // a stage of the operation failed on this input
};

class EditNurbs : public Nurbs {
  CELL_CLASS_NAMED(EditNurbs, "EDITNURBD", Nurbs::kClassId)
  static Cell* New() { return new EditNurbs; }

  // Flags of RemapFromSource: compact the UV map names afterwards.
  static constexpr int kCompactNames = 1;

  EditNurbs() = default;
  // Over source: its incidence is built when it has none.
  explicit EditNurbs(Nurbs& source);
  ~EditNurbs() override { Destroy(); }

  // A model cell becomes the source unless a live source is held already.
  // Answers an empty link.
  SSlave<Cell> ProcessObj(const Cell* input) override;
  // The operations' binding of their option block: a cell of class O links
  // through its master (the linked cell again changes nothing, a cell
  // without one empties the link) and answers true; any other cell answers
  // false and leaves the link.
  template <class O>
  static bool BindOptionLink(SSlave<O, Cell>& link, const Cell* input) {
    if (input == nullptr || input->ClassId() != O::kClassId) return false;
    if (const SMaster<Cell>* m = input->GetMaster())
      link.Assign(*m);
    else
      link.Release();
    return true;
  }

  virtual bool HasSource() const { return source.Get() != nullptr; }
  virtual bool DeletesSource() const { return true; }
  // Callers test HasSource first.
  virtual Nurbs* GetSource() const { return source.Get(); }
  virtual Nurbs* GetResultStage() { return this; }
  virtual EditNurbs* GetEdit() { return this; }
  virtual Cell* GetOwnedResult() const { return ownedResult.Get(); }
  virtual DynamicArray<std::int32_t>& GetSourceElements() { return sourceElements; }
  virtual DynamicArray<std::int32_t>& GetSourcePoints() { return sourcePoints; }

  // Maps every element's references from the source into this model (flags
  // as Remap::Apply's, bit 0: CompactNames afterwards).
  void RemapFromSource(int flags);
  // Without UV map names of its own, and with a source that has some: the
  // UV entries' map indexes are renumbered in order of first use and the
  // names become copies of the used source names (empty for an index the
  // source does not name).
  void CompactNames();

  // Appends e (when given; taken over, deleted when it cannot be stored) to
  // the result's elements and value to the source element list. Both grow
  // by step when full; the source list by the source's element count for
  // a step below 1 (the elements then grow as Container::Add does).
  void AddResultElement(Element* e, std::int32_t value, std::int32_t step);

  // An undo record of this edit, owned by the caller: the class id, the
  // tolerance, a copy of the source (holder 3, when there is one) and of the
  // result (holder 4). Kinds with options add them.
  VaultObj* NewEditVaultObj() const;
  // The same with a clone of the options (holder 0, when given) and the
  // operation's selection (holder 1, taken over; may be null).
  VaultObj* NewEditVaultObj(const Cell* options, Cell* selection) const;

  // Before a second rebuild: the result's elements, points, UV entries and
  // map names, its element tree and the source element and point lists go,
  // and the status is kBuilt again; the source, the owned result cell and
  // the tolerance stay.
  void ClearResult();

  // The last rebuild's outcome (kBuilt before any); not stored.
  EditStatus Status() const { return status; }
  bool Refused() const { return status != EditStatus::kBuilt && status != EditStatus::kGap; }
  void SetStatus(EditStatus s) { status = s; }

  // Lists, owned result and source link go, then the model.
  void Destroy();

 protected:
  // Takes the model as the source: incidence built when empty, link set.
  void TakeSource(Nurbs& model);

  SSlave<Nurbs, Cell> source;
  SObject<Cell> ownedResult;
  DynamicArray<std::int32_t> sourceElements;
  DynamicArray<std::int32_t> sourcePoints;
  EditStatus status = EditStatus::kBuilt;
};
