# Clipper 1, the second library the tests and benchmarks compare polygon
# offsets and booleans with; never linked into the plug-in. Built from
# Debian's source package (./dev fetches it) so the cross build has it too.
if(TARGET valdo_clipper_ref)
  return()
endif()
set(VALDO_CLIPPER_DIR "${PROJECT_SOURCE_DIR}/.deps/libpolyclipping" CACHE PATH
    "Clipper 1 source tree (the libpolyclipping source package)")
if(NOT EXISTS ${VALDO_CLIPPER_DIR}/cpp/clipper.cpp)
  message(FATAL_ERROR "The tests need the Clipper 1 source: set VALDO_CLIPPER_DIR (./dev fetches it).")
endif()
# Callers include <polyclipping/clipper.hpp>, the installed package's path.
set(_clipper_inc ${CMAKE_BINARY_DIR}/clipper_ref/include)
configure_file(${VALDO_CLIPPER_DIR}/cpp/clipper.hpp ${_clipper_inc}/polyclipping/clipper.hpp COPYONLY)
add_library(valdo_clipper_ref STATIC ${VALDO_CLIPPER_DIR}/cpp/clipper.cpp)
target_include_directories(valdo_clipper_ref SYSTEM PUBLIC ${_clipper_inc})
target_include_directories(valdo_clipper_ref PRIVATE ${VALDO_CLIPPER_DIR}/cpp)
target_compile_options(valdo_clipper_ref PRIVATE -w)
