#pragma once
// A parameter cache kind for the tests only: its value has no data and no
// payload, its key is "test". Registered by the test executables that use it
// (parent "CacheParam"), never by the library.
#include <cstdint>

#include "model/CacheParam.h"

class TestParamVal : public ParamVal {
  CELL_CLASS(TestParamVal, ParamVal)
  static Cell* New() { return new TestParamVal; }

  TestParamVal() { MakeKey(); }
  bool MakeKey() override {
    key.Set("test");
    return true;
  }
  ParamVal* Clone() const override { return new TestParamVal; }
  std::int32_t GetKind() const override { return 99; }
  bool IsEqual(const Cell& other) const override { return other.ClassId() == kClassId; }
  bool Read(MemReader&, double) override { return MakeKey(); }
  bool Write(MemWriter&) const override { return true; }
};

class TestCacheParam : public CacheParam {
  CELL_CLASS(TestCacheParam, CacheParam)
  static Cell* New() { return new TestCacheParam; }

  CacheParam* NewInstance() const override { return new TestCacheParam; }
  std::int32_t GetKind() const override { return 99; }
  ParamVal* NewEmptyValue() const override { return new TestParamVal; }
};

inline bool RegisterTestCacheParam() {
  return TestParamVal::Register() && TestCacheParam::Register();
}
