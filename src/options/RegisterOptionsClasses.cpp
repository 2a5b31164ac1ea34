#include "options/RegisterOptionsClasses.h"

#include "options/OptionEnums.h"

bool RegisterOptionsClasses() {
  VALDO_OPTION_ENUMS(VALDO_REGISTER_ENUM)
  return true;
}
