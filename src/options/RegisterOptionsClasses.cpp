#include "options/RegisterOptionsClasses.h"

bool RegisterOptionsClasses() {
  return true;
}
