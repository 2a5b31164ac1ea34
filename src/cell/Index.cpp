#include "cell/Index.h"

SMaster<Index>* Index::GetMaster() {
  return &master;
}
const SMaster<Index>* Index::GetMaster() const {
  return &master;
}

// Links read null from the start of the destruction on.
Index::~Index() {
  master.Release();
}
