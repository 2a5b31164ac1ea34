#include "cinema/BaseData.h"

namespace cinema {

BaseData::~BaseData() = default;

}  // namespace cinema
