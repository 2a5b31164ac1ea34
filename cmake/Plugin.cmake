# The plug-in library: every module linked whole into one shared library.
# valdomere is built against the current host SDK release, quarn2020 (POSIX
# only) against the older one.
function(valdo_plugin name)
  set(stub ${CMAKE_BINARY_DIR}/plugin_${name}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// generated: the plug-in is made of its modules\n")
  endif()
  add_library(${name} SHARED ${stub})
  set_target_properties(${name} PROPERTIES PREFIX "")
  foreach(m ${VALDO_MODULES})
    get_target_property(type valdo_${m} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,valdo_${m}>")
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE valdo_allocator valdo_allocator_new)
endfunction()

valdo_plugin(valdomere)
if(NOT WIN32)
  valdo_plugin(quarn2020)
endif()
