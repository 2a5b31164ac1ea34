# The plug-in library: the SDK's plug-in side, the host layer (src/c4d) and
# every module linked whole into one shared library that exports only
# c4d_main. valdomere is built against the current host SDK release; the
# quarn2020 preset builds the same library against the older one under the
# name quarn2020.
function(valdo_plugin name)
  valdo_plugin_library(${name} ${PROJECT_SOURCE_DIR}/src/c4d/PluginStart.cpp)
  # The plug-in's resources (its icons) in a res folder beside the library.
  add_custom_command(TARGET ${name} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/res
                             $<TARGET_FILE_DIR:${name}>/res)
endfunction()

# A plug-in library of every module, whole, beside its own start (and any
# further sources of its own).
function(valdo_plugin_library name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  # The entry lives in sdk_plugin, which the host layer links; keep it.
  target_link_libraries(${name} PRIVATE sdk_plugin)
  target_link_options(${name} PRIVATE "LINKER:-u,c4d_main")
  # Dependents before their dependencies, so that no archive has to be
  # repeated (a repeated whole archive defines every symbol twice).
  set(modules ${VALDO_MODULES})
  list(REVERSE modules)
  foreach(m ${modules})
    get_target_property(type valdo_${m} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,valdo_${m}>")
      # Modules also reach the link through each other's DEPS; link them whole everywhere.
      set_property(TARGET ${name} PROPERTY LINK_LIBRARY_OVERRIDE_valdo_${m} WHOLE_ARCHIVE)
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE valdo_allocator valdo_allocator_new)
  valdo_plugin_exports(${name})
endfunction()

# Only c4d_main leaves the library: a version script on ELF; on Windows the
# one dllexport turns automatic exporting off.
function(valdo_plugin_exports target)
  if(NOT WIN32 AND NOT APPLE)
    set(script ${CMAKE_BINARY_DIR}/plugin_exports.map)
    file(WRITE ${script} "{\n  global: c4d_main;\n  local: *;\n};\n")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
endfunction()

if(HOST_SDK_RELEASE STREQUAL "older")
  valdo_plugin(quarn2020)
else()
  valdo_plugin(valdomere)
endif()
