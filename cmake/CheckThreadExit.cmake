# Fails when an object of the plug-in's own module archives registers a
# thread_local destructor (a reference to __cxa_thread_atexit). Under MinGW a
# thread's thread_local storage is given back before those destructors run, so
# they would read freed memory; objects with a destructor go behind a
# ThreadLocal (base/ThreadLocal.h) instead.
#   cmake -DNM=<nm> -DARCHIVES=<a|b|...> -P CheckThreadExit.cmake
string(REPLACE "|" ";" archives "${ARCHIVES}")
set(found "")
foreach(archive ${archives})
  execute_process(COMMAND ${NM} -A ${archive} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${archive}")
  endif()
  string(REGEX MATCHALL "[^\n]*: +U __cxa_thread_atexit\n" hits "${symbols}")
  foreach(hit ${hits})
    string(REGEX REPLACE ": +U __cxa_thread_atexit\n" "" object "${hit}")
    list(APPEND found "${object}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " lines)
  message(FATAL_ERROR "thread_local objects with a destructor (use ThreadLocal):\n  ${lines}")
endif()
list(LENGTH archives n)
message(STATUS "no thread_local destructors in ${n} archives")
