#pragma once
// A position (-1 for none) that weak handles can follow: it carries its own
// self master, so a link on it reads null once the Index is destroyed.
#include <cstdint>

#include "base/SMaster.h"

class Index {
 public:
  explicit Index(std::int32_t index = -1) : master(SelfOwned, this), index(index) {}
  // A copy takes the position only and gets a master of its own.
  Index(const Index& other) : master(SelfOwned, this), index(other.index) {}
  Index& operator=(const Index& other) {
    index = other.index;
    return *this;
  }

  virtual SMaster<Index>* GetMaster();
  virtual const SMaster<Index>* GetMaster() const;
  virtual ~Index();

  SMaster<Index> master;
  std::int32_t index;
};
