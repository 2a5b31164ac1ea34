#pragma once
// Small cells for the cell tests: structured cells (flat, nested one level,
// one with every scalar kind), a value cell that records the version it was
// read with, classes that show the factory rule, and a settable OsSys.
#include <cstdint>
#include <vector>

#include "cell/AngleCell.h"
#include "cell/BoolCell.h"
#include "cell/DblCell.h"
#include "cell/DistCell.h"
#include "cell/FloatCell.h"
#include "cell/HCell.h"
#include "cell/IdxCell.h"
#include "cell/IntCell.h"
#include "cell/OsSys.h"
#include "cell/StringCell.h"
#include "cell/Tag.h"
#include "cell/U64Cell.h"

// A value cell whose body is an int32 and which keeps the version it was read
// with.
class RecordingCell : public Cell {
  CELL_CLASS_NAMED(RecordingCell, "TestRecordingCell", Cell::kClassId)
  static Cell* New() { return new RecordingCell; }

  bool Read(MemReader& reader, double version) override {
    readVersion = version;
    ++reads;
    return reader.Read(&value, sizeof value);
  }
  bool Write(MemWriter& writer) const override { return writer.Write(&value, sizeof value); }
  bool IsEqual(const Cell& other) const override {
    return other.ClassId() == ClassId() && static_cast<const RecordingCell&>(other).value == value;
  }
  void CopyFrom(const Cell& source) override {
    value = static_cast<const RecordingCell&>(source).value;
  }

  std::int32_t value = 0;
  double readVersion = -1.0;
  int reads = 0;
};

// Two int members and a text: the smallest structured cell.
class FlatCell : public HCell {
  CELL_CLASS_NAMED(FlatCell, "TestFlatCell", HCell::kClassId)
  static Cell* New() { return new FlatCell; }

  FlatCell() { FlatCell::BuildMembers(); }
  void BuildMembers() override {
    if (GetMemberCount() != 0) return;
    AddMember(a, "A", new IntCell);
    AddMember(b, "B", new IntCell);
    AddMember(text, "Text", new StringCell);
  }
  // Counts every SetChanged that reaches the cell.
  void SetChanged() override {
    ++setChangedCalls;
    HCell::SetChanged();
  }

  IntCell& A() { return *static_cast<IntCell*>(a->GetValue()); }
  IntCell& B() { return *static_cast<IntCell*>(b->GetValue()); }
  StringCell& Text() { return *static_cast<StringCell*>(text->GetValue()); }

  Tag* a = nullptr;
  Tag* b = nullptr;
  Tag* text = nullptr;
  int setChangedCalls = 0;
};

// One member of every scalar kind.
class ScalarsCell : public HCell {
  CELL_CLASS_NAMED(ScalarsCell, "TestScalarsCell", HCell::kClassId)
  static Cell* New() { return new ScalarsCell; }

  ScalarsCell() { ScalarsCell::BuildMembers(); }
  void BuildMembers() override {
    if (GetMemberCount() != 0) return;
    AddMember(idx, "Idx", new IdxCell);
    AddMember(i32, "Int", new IntCell);
    AddMember(u64, "U64", new U64Cell);
    AddMember(f32, "Float", new FloatCell);
    AddMember(f64, "Dbl", new DblCell);
    AddMember(flag, "Bool", new BoolCell);
    AddMember(dist, "Dist", new DistCell);
    AddMember(angle, "Angle", new AngleCell);
    AddMember(str, "Str", new StringCell);
  }
  // Distinct values in every member.
  void Fill() {
    static_cast<IdxCell*>(idx->GetValue())->value.index = 7;
    static_cast<IntCell*>(i32->GetValue())->value = -123456;
    static_cast<U64Cell*>(u64->GetValue())->value = 0x0123456789ABCDEFull;
    static_cast<FloatCell*>(f32->GetValue())->value = 1.5f;
    static_cast<DblCell*>(f64->GetValue())->value = -2.25;
    static_cast<BoolCell*>(flag->GetValue())->value = true;
    static_cast<DistCell*>(dist->GetValue())->value = 3.75;
    static_cast<AngleCell*>(angle->GetValue())->value = 0.5;
    static_cast<StringCell*>(str->GetValue())->value.Set("h\xE9llo");
  }

  Tag* idx = nullptr;
  Tag* i32 = nullptr;
  Tag* u64 = nullptr;
  Tag* f32 = nullptr;
  Tag* f64 = nullptr;
  Tag* flag = nullptr;
  Tag* dist = nullptr;
  Tag* angle = nullptr;
  Tag* str = nullptr;
};

// A structured cell nested one level: a count, a flat cell, every scalar kind
// and a recording cell.
class NestedCell : public HCell {
  CELL_CLASS_NAMED(NestedCell, "TestNestedCell", HCell::kClassId)
  static Cell* New() { return new NestedCell; }

  NestedCell() { NestedCell::BuildMembers(); }
  void BuildMembers() override {
    if (GetMemberCount() != 0) return;
    AddMember(count, "Count", new IntCell);
    AddMember(flat, "Flat", new FlatCell);
    AddMember(scalars, "Scalars", new ScalarsCell);
    AddMember(recording, "Rec", new RecordingCell);
  }
  void SetChanged() override {
    ++setChangedCalls;
    HCell::SetChanged();
  }

  IntCell& Count() { return *static_cast<IntCell*>(count->GetValue()); }
  FlatCell& Flat() { return *static_cast<FlatCell*>(flat->GetValue()); }
  ScalarsCell& Scalars() { return *static_cast<ScalarsCell*>(scalars->GetValue()); }
  RecordingCell& Rec() { return *static_cast<RecordingCell*>(recording->GetValue()); }

  Tag* count = nullptr;
  Tag* flat = nullptr;
  Tag* scalars = nullptr;
  Tag* recording = nullptr;
  int setChangedCalls = 0;
};

// Registered under HCell without a factory of its own: made by id as a plain
// HCell.
class PlainSubCell : public HCell {
  CELL_CLASS_NAMED(PlainSubCell, "TestPlainSubCell", HCell::kClassId)
};

// An abstract structured class and a class under it without a factory.
class AbstractCell : public HCell {
  CELL_CLASS_NAMED(AbstractCell, "TestAbstractCell", HCell::kClassId)
  static Cell* New() { return nullptr; }
};
class UnderAbstractCell : public AbstractCell {
  CELL_CLASS_NAMED(UnderAbstractCell, "TestUnderAbstractCell", AbstractCell::kClassId)
};

// Keeps the default IsEqual; overrides only CopyFrom.
class CopyOnlyCell : public Cell {
  CELL_CLASS_NAMED(CopyOnlyCell, "TestCopyOnlyCell", Cell::kClassId)
  static Cell* New() { return new CopyOnlyCell; }
  void CopyFrom(const Cell& source) override {
    value = static_cast<const CopyOnlyCell&>(source).value;
  }
  int value = 0;
};

// A listener that logs its id each time a tag it follows is marked changed;
// it never counts as changed itself, so every mark reaches it.
class ResetProbe : public HCell {
 public:
  ResetProbe(std::vector<int>& log, int id) : log(log), id(id) {}
  void SetChanged() override { log.push_back(id); }
  bool IsChanged() const override { return false; }

 private:
  std::vector<int>& log;
  int id;
};

// Never registered.
class UnregisteredCell : public Cell {
  CELL_CLASS_NAMED(UnregisteredCell, "TestUnregisteredCell", Cell::kClassId)
  static Cell* New() { return new UnregisteredCell; }
};

inline void RegisterTestCells() {
  RecordingCell::Register();
  FlatCell::Register();
  ScalarsCell::Register();
  NestedCell::Register();
  PlainSubCell::Register();
  AbstractCell::Register();
  UnderAbstractCell::Register();
  CopyOnlyCell::Register();
}

// Every test class registered above.
inline constexpr int kTestCellClasses = 8;

// An OsSys with a settable unit scale, installed for the life of the object.
class FakeOsSys : public OsSys {
 public:
  explicit FakeOsSys(double scale) : scale(scale) {}
  double UnitScale() const override { return scale; }
  double scale;
};

class ScopedOsSys {
 public:
  explicit ScopedOsSys(double scale) : sys(new FakeOsSys(scale)) { OsSysHolder().Set(sys); }
  ~ScopedOsSys() { OsSysHolder().Clear(); }
  ScopedOsSys(const ScopedOsSys&) = delete;
  ScopedOsSys& operator=(const ScopedOsSys&) = delete;
  FakeOsSys* sys;
};
