# Runs a scenario in a fresh copy of its folder: the folder's files are
# copied into COPY (emptied first), HOME becomes a fresh folder inside it
# (POSIX), and RunScenario.cmake runs the copy's scenario there, so nothing
# is written into the checkout or a home. Then, for each line
# "# obj <file> <vertices> <faces> <lines>" of the scenario, the OBJ file it
# wrote into the copy holds exactly those counts.
#   -DFOLDER=<scenario folder> -DCOPY=<scratch folder> -DNAME=<scenario file name>
#   and the other arguments of RunScenario.cmake
file(REMOVE_RECURSE ${COPY})
file(MAKE_DIRECTORY ${COPY}/home)
file(GLOB entries ${FOLDER}/*)
file(COPY ${entries} DESTINATION ${COPY})
if(NOT CMAKE_HOST_WIN32)
  set(ENV{HOME} ${COPY}/home)
endif()
set(SCENARIO ${COPY}/${NAME})
include(${CMAKE_CURRENT_LIST_DIR}/../host/RunScenario.cmake)
file(STRINGS ${SCENARIO} pins REGEX "^# obj ")
foreach(pin IN LISTS pins)
  if(NOT pin MATCHES "^# obj ([^ ]+) ([0-9]+) ([0-9]+) ([0-9]+)$")
    message(FATAL_ERROR "bad obj line: ${pin}")
  endif()
  set(obj ${CMAKE_MATCH_1})
  set(want "${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4}")
  file(STRINGS ${COPY}/${obj} lines)
  set(v 0)
  set(f 0)
  set(l 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^v ")
      math(EXPR v "${v} + 1")
    elseif(line MATCHES "^f ")
      math(EXPR f "${f} + 1")
    elseif(line MATCHES "^l ")
      math(EXPR l "${l} + 1")
    endif()
  endforeach()
  if(NOT "${v} ${f} ${l}" STREQUAL want)
    message(FATAL_ERROR "${obj}: vertices, faces, lines ${v} ${f} ${l}; expected ${want}")
  endif()
endforeach()
