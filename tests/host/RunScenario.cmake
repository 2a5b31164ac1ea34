# Runs headless-host on a scenario and compares its output byte for byte.
#   -DHOST=<program> [-DEMULATOR=<runner>] [-DPLUGIN=<library>] -DSCENARIO=<file>
#   -DEXPECTED=<file with the expected stdout> [-DCODE=<exit code, default 0>]
#   [-DERROR=<expected stderr text>] [-DWORKDIR=<the host's current folder>]
#   [-DPROFILE_GLOB=<settings folders removed before the run>]
# stderr is the one line ending in ERROR when given, otherwise empty: a
# flavour that writes anything else there fails as a stdout difference does.
set(command ${HOST})
if(EMULATOR)
  set(command ${EMULATOR} ${HOST})
endif()
if(PLUGIN)
  list(APPEND command --plugin ${PLUGIN})
endif()
list(APPEND command ${SCENARIO})
set(where)
if(WORKDIR)
  set(where WORKING_DIRECTORY ${WORKDIR})
endif()
if(PROFILE_GLOB)
  file(GLOB profiles LIST_DIRECTORIES true ${PROFILE_GLOB})
  if(profiles)
    file(REMOVE_RECURSE ${profiles})
  endif()
endif()
execute_process(COMMAND ${command} ${where} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT DEFINED CODE)
  set(CODE 0)
endif()
if(NOT code STREQUAL CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${CODE}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "stdout differs from ${EXPECTED}\n"
                        "--- actual:\n${out}\n--- stderr:\n${err}")
  endif()
endif()
if(DEFINED ERROR)
  # The line names the scenario by the path it was given; the rest must match.
  string(FIND "${err}" "${ERROR}\n" at REVERSE)
  string(LENGTH "${err}" length)
  string(LENGTH "${ERROR}\n" tail)
  math(EXPR end "${at} + ${tail}")
  string(FIND "${err}" "\n" first)
  set(path "")
  if(at GREATER 0)
    string(SUBSTRING "${err}" 0 ${at} path)
  endif()
  if(at EQUAL -1 OR NOT end EQUAL length OR first LESS at OR
     NOT (path STREQUAL "" OR path MATCHES "[/\\]$"))
    message(FATAL_ERROR "stderr is not the one line ending in \"${ERROR}\":\n${err}")
  endif()
elseif(NOT err STREQUAL "")
  message(FATAL_ERROR "stderr not empty:\n${err}")
endif()
