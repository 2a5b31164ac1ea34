#pragma once
// The kind of every message cell: a cell without data whose class says what
// is commanded or asked. A command is delivered by handing a message to the
// receiver's ProcessObj, a question by handing its class id to Query. Each
// message class has one shared instance, built on first use (thread-safe)
// and destroyed when the library is unloaded; instances made by the factory
// belong to whoever asked for them. Deleting a message empties the weak
// handles on it, never the message itself through them.
#include "base/SMaster.h"
#include "cell/Cell.h"

template <class Self>
class MessageCell : public Cell {
 public:
  static Cell* New() { return new Self; }
  // The instance every sender of this class hands over.
  static Self& Instance() {
    static Self instance;
    return instance;
  }

  MessageCell() : master(SelfOwned, this) {}
  ~MessageCell() override { master.Release(); }

  std::uint64_t ParentClassId() const override { return Cell::kClassId; }
  std::uint64_t ClassId() const override { return Self::kClassId; }
  const char* ClassName() const override { return Self::StaticClassName(); }
  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

 private:
  SMaster<Cell> master;
};

// A message class named Name: parent Cell, id the CRC-64/WE of "Name".
#define VALDO_MESSAGE_CLASS(Name)               \
  class Name final : public MessageCell<Name> { \
    CELL_IDENTITY(Name, #Name, Cell::kClassId)  \
  };

// Calls Name::Register() for each message of a list.
#define VALDO_REGISTER_MESSAGE(Name) Name::Register();
