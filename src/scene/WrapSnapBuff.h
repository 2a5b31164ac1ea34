#pragma once
// The snap buffer of a wrap: what the snapping searches for one wrap. Owned
// by the wrap; NurbsSnapBuff is the only kind.
class WrapSnapBuff {
 public:
  WrapSnapBuff() = default;
  WrapSnapBuff(const WrapSnapBuff&) = delete;
  WrapSnapBuff& operator=(const WrapSnapBuff&) = delete;
  virtual ~WrapSnapBuff() = default;

  // The buffer holds its world model.
  virtual bool HasModel() const = 0;
};
