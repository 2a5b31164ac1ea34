#pragma once
// The commands that set, step, clear and change the parameter tags of a
// model's edges, handed to NurbsCache::ApplyParamCmd with the scene's edit
// mode. Each carries at most one value (a value kind or, for CmdEdit, a change
// cell), which it owns. They live for one request: they read, write and copy
// nothing, and weak handles on them read none once they are gone.
#include "base/SMaster.h"
#include "base/SObject.h"
#include "cell/Cell.h"
#include "model/ParamVal.h"

class ParamCmdCell : public Cell {
 public:
  ParamCmdCell() : master(SelfOwned, this) {}
  ~ParamCmdCell() override {
    payload.Clear();
    master.Release();
  }

  SMaster<Cell>* GetMaster() override { return &master; }
  const SMaster<Cell>* GetMaster() const override { return &master; }

  // Owned; may be empty.
  SObject<ParamVal> payload;

 private:
  SMaster<Cell> master;
};

#define VALDO_PARAM_CMD_CLASS(Name)         \
  class Name final : public ParamCmdCell {  \
    CELL_CLASS(Name, Cell)                  \
    static Cell* New() { return new Name; } \
  };

// Set the value on the target edges; set it stepped by each target's place
// in the selection; clear the tags of the value's kind (every kind without a
// value); change the tagged values with a change cell.
#define VALDO_PARAM_CMDS(X) \
  X(CmdSel)                 \
  X(CmdSelPlus)             \
  X(CmdClr)                 \
  X(CmdEdit)

VALDO_PARAM_CMDS(VALDO_PARAM_CMD_CLASS)

bool RegisterParamCmds();
